// The numiko-standin command line: the port on the first line, the data folder, bad options.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "StandinTestSupport.h"

using namespace standin_test;

// POSIX leaves it to the program to declare this variable. It is handed to posix_spawn so that the
// child runs with the same environment as the test.
extern char** environ;

namespace {

struct Child {
    pid_t pid = -1;
    int out = -1;  // the child's standard output and error
};

// Starts the program with both output streams joined into one pipe. On success the caller owns the
// read end in out and must reap pid. If no pipe can be made both members stay -1; if only the
// spawn fails, pid is -1, so callers check pid before going on.
Child spawnStandin(const std::vector<std::string>& args)
{
    std::string exe = std::string(NUMIKO_BINARY_DIR) + "/tools/standin/numiko-standin";
    // The array holds bare pointers into exe and args, so both must stay alive and unchanged until
    // posix_spawn returns.
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    Child child;
    if (posix_spawn(&child.pid, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0) child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop its copy of the write end. While it stayed open, readAll would never
    // see the end of the output, even after the child had exited.
    close(fds[1]);
    child.out = fds[0];
    return child;
}

// Takes one byte per read so that nothing after the line feed is swallowed and the rest stays in
// the pipe. The line feed is dropped; if the output ends first, whatever came before is returned,
// possibly an empty string.
std::string readLine(int fd)
{
    std::string line;
    char c;
    while (read(fd, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

// Reads until the child closes its output; a child still running after
// timeoutMs is ended so that a fault cannot hang the test.
std::string readAll(const Child& child, int timeoutMs = 10000)
{
    std::string text;
    char buffer[256];
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        // The time left is worked out afresh on each pass, so the limit covers the whole output
        // and a child that keeps printing cannot extend it.
        int left = int(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        pollfd p{child.out, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, left) <= 0) {
            kill(child.pid, SIGKILL);
            text += "\n[still running after " + std::to_string(timeoutMs) + " ms]";
            break;
        }
        ssize_t n = read(child.out, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, size_t(n));
    }
    return text;
}

// Waits for the child and reaps it. A child ended by a signal, such as the SIGKILL from readAll,
// gives -1, which matches none of the exit codes expected below.
int waitExit(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class StandinExecutable : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(std::string(NUMIKO_BINARY_DIR) + "/tools/standin/numiko-standin"))
            GTEST_SKIP() << "numiko-standin is not built in " << NUMIKO_BINARY_DIR;
        dataDir = makeTempDir("standin-exe");
    }
    void TearDown() override
    {
        // The overload with an error code does not throw, so a failed clean-up cannot turn a
        // passed test into a failed one.
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }
    std::filesystem::path dataDir;
};

TEST_F(StandinExecutable, PrintsItsPortFirstAndServesFromTheDataFolder)
{
    Child child = spawnStandin({"--port", "0", "--data", dataDir.string()});
    ASSERT_GT(child.pid, 0);
    std::string first = readLine(child.out);
    ASSERT_EQ(first.rfind("port ", 0), 0u) << first;
    // The offset 5 skips "port ". Text that is not a number becomes 0, which the next check
    // rejects.
    int port = std::atoi(first.c_str() + 5);
    ASSERT_GT(port, 0) << first;
    HttpResult r = http("http://127.0.0.1:" + std::to_string(port) +
                        "/user_login?device_type=windows&password=apple1&push_token=&username=mia&");
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(parse(r.body)["key"].asString(), "k-mia-0001");
    EXPECT_TRUE(std::filesystem::exists(dataDir / "standin.db"));
    // An exit code of 0 shows that the program caught SIGTERM and ended by itself; dying from the
    // signal would give -1.
    kill(child.pid, SIGTERM);
    EXPECT_EQ(waitExit(child.pid), 0);
    close(child.out);
}

TEST_F(StandinExecutable, BadOptionsAreExplained)
{
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--port", "seventy"}, "--port needs a number from 0 to 65535, got \"seventy\""},
        {{"--port", "70000"}, "--port needs a number"},
        {{"--colour"}, "unknown or incomplete option \"--colour\""},
        {{"--data"}, "unknown or incomplete option \"--data\""},
    };
    for (const Case& c : cases) {
        Child child = spawnStandin(c.args);
        ASSERT_GT(child.pid, 0);
        // The output is read to its end before waiting. A child that wrongly kept running would be
        // killed here after the time limit, whereas waitExit alone would block for ever.
        std::string output = readAll(child);
        EXPECT_EQ(waitExit(child.pid), 2) << c.args[0];
        EXPECT_NE(output.find(c.says), std::string::npos) << c.args[0] << ": " << output;
        close(child.out);
    }
}

TEST_F(StandinExecutable, ABusyPortIsReported)
{
    standin::Server holder(dataDir.string());
    int port = holder.start(0);
    ASSERT_GT(port, 0);
    // The second process gets a data folder of its own, so the port is the only thing the two
    // share. Its exit code is 1, apart from the 2 used for bad options.
    Child child = spawnStandin({"--port", std::to_string(port), "--data", (dataDir / "other").string()});
    ASSERT_GT(child.pid, 0);
    std::string output = readAll(child);
    EXPECT_EQ(waitExit(child.pid), 1);
    EXPECT_NE(output.find("cannot listen on 127.0.0.1:" + std::to_string(port)), std::string::npos) << output;
    close(child.out);
}

}  // namespace
