// The real program against a service that sends hostile replies: a
// registration refusal of 100,000 characters (it froze the screen) and a
// syllabus list nested 1,200 levels deep (the parser threw and the program
// aborted). Both must end in a readable message box and a program that goes
// on. Screenshots go to the test's folder (and to $NUMIKO_E2E_SHOTS).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "StandinServer.h"

namespace fs = std::filesystem;

namespace {

struct ProgramRun {
    int status = -1;
    std::string output;
};

ProgramRun runProgram(const std::string& data, const std::string& api, const std::string& input, int frames)
{
    const std::string program = std::string(NUMIKO_BINARY_DIR) + "/classes/numiko";
    const std::string command = "NUMIKO_HEADLESS=1 SDL_AUDIODRIVER=dummy NUMIKO_RUN_FRAMES=" + std::to_string(frames) +
                                " NUMIKO_INPUT='" + input + "' NUMIKO_DATA_DIR='" + data + "' NUMIKO_API_BASE='" + api +
                                "' '" + program + "' 2>&1";
    ProgramRun run;
    FILE* out = popen(command.c_str(), "r");
    if (!out) return run;
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, out)) run.output += buffer;
    run.status = pclose(out);
    return run;
}

bool isPng(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char head[8] = {};
    in.read(head, 8);
    return in && std::string(head + 1, 3) == "PNG" && fs::file_size(path) > 1000;
}

std::string readFixture(const std::string& relative)
{
    std::ifstream in(std::string(NUMIKO_SOURCE_DIR) + "/tests/" + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void keepShots(const std::string& folder)
{
    const char* keep = std::getenv("NUMIKO_E2E_SHOTS");
    if (!keep || !*keep) return;
    fs::create_directories(keep);
    for (const auto& entry : fs::directory_iterator(folder))
        fs::copy_file(entry.path(), fs::path(keep) / entry.path().filename(), fs::copy_options::overwrite_existing);
}

// The help pages passed and the registration form filled and sent, as a
// family does it on the first start (design points of the family road).
std::string registrationInput()
{
    std::ostringstream in;
    for (int i = 0; i < 4; ++i) in << 10 + 30 * i << " down 1229 75\n" << 11 + 30 * i << " up 1229 75\n";
    in << "150 down 1229 75\n151 up 1229 75\n"
       << "205 down 519 499\n206 up 519 499\n210 text Van Dijk\n"
       << "215 down 519 415\n216 up 519 415\n220 text Lin\n"
       << "225 down 519 330\n226 up 519 330\n230 text lin.family@example.org\n"
       << "240 down 437 154\n241 up 437 154\n";
    return in.str();
}

class HostileReplies : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string program = std::string(NUMIKO_BINARY_DIR) + "/classes/numiko";
        if (!fs::exists(program)) GTEST_SKIP() << "the program is not built: " << program;
        char pattern[] = "/tmp/numiko-e2e-hostile-XXXXXX";
        root = mkdtemp(pattern);
        shots = root + "/shots";
        fs::create_directories(shots);
        server = std::make_unique<standin::Server>(root + "/standin");
        server->start(0);
    }
    void TearDown() override
    {
        server.reset();
        if (!root.empty()) fs::remove_all(root);
    }
    std::string root, shots;
    std::unique_ptr<standin::Server> server;
};

}  // namespace

TEST_F(HostileReplies, AHugeRefusalIsShownCutAndTheProgramGoesOn)
{
    const std::string refusal = readFixture("accounts/fixtures/hostile/login-refusal-100000-characters.json");
    ASSERT_GT(refusal.size(), 100000u);
    server->faults().replaceReply("/user_register", refusal, 200, 1);
    std::ostringstream in;
    in << registrationInput() << "300 shot " << shots << "/11-huge-refusal.png\n";
    std::ofstream(root + "/refusal.txt") << in.str();
    const ProgramRun run = runProgram(root + "/data", server->baseUrl(), root + "/refusal.txt", 320);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output.substr(0, 2000);
    EXPECT_EQ(server->requests("/user_register").size(), 1u);
    EXPECT_TRUE(isPng(shots + "/11-huge-refusal.png"));
    keepShots(shots);
}

TEST_F(HostileReplies, ASyllabusListNestedTooDeepIsAFailedReply)
{
    const std::string deep = readFixture("engine/fixtures/hostile/nested-1200-objects.json");
    ASSERT_GT(deep.size(), 7000u);
    server->faults().replaceReply("/get_syllabus", deep);
    std::ostringstream in;
    in << registrationInput() << "330 shot " << shots << "/12-deep-syllabus-reply.png\n";
    std::ofstream(root + "/deep.txt") << in.str();
    const ProgramRun run = runProgram(root + "/data", server->baseUrl(), root + "/deep.txt", 340);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
        << "the program did not end normally\n" << run.output.substr(run.output.size() > 3000 ? run.output.size() - 3000 : 0);
    EXPECT_FALSE(server->requests("/get_syllabus").empty()) << "the syllabus list was never asked for";
    EXPECT_TRUE(isPng(shots + "/12-deep-syllabus-reply.png"));
    keepShots(shots);
}
