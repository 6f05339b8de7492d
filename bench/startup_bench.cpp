// The real program's start, as a whole process: from exec to the end of a
// run of one frame (NUMIKO_RUN_FRAMES=1: the first complete frame, then a
// clean exit), for the first screens a pupil meets: the help pages of a first
// start, the main menu (under its registration panel) of a pupil who has read
// them, and the main menu of a pupil registered on this machine (under the
// start hint that opens every run). The time is
// the wall time from the spawn to the child's end; the counters are the
// child's own CPU seconds (user + system, as the kernel accounts them), the
// lever under load, when wall time is CPU time stretched by the other work.
//
// BM_StartupFirstScenesInTurn runs the three in turn and compares them.
//
// Arg 0 runs headless; arg 1 in a window on $DISPLAY (skipped without one),
// e.g. under `xvfb-run -a -s "-screen 0 1366x768x24"`. The renderer is the
// one the machine suits unless NUMIKO_RENDERER says otherwise.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <json/json.h>

#include "app/Utils.h"
#include "cocos2d.h"
#include "testing/EngineDriver.h"

extern char** environ;

namespace {

struct ChildRun {
    bool ok = false;
    double wall = 0, user = 0, sys = 0;
};

double seconds(const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; }

// Runs the program once with its output thrown away.
ChildRun runProgram(const std::string& dataDir, bool window)
{
    auto setHere = [](const std::string& var) {
        for (const char* name : {"NUMIKO_DATA_DIR=", "NUMIKO_RUN_FRAMES=", "NUMIKO_HEADLESS=", "NUMIKO_INPUT="})
            if (var.rfind(name, 0) == 0) return true;
        return false;
    };
    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e)
        if (!setHere(*e)) vars.push_back(*e);
    vars.push_back("NUMIKO_DATA_DIR=" + dataDir);
    vars.push_back("NUMIKO_RUN_FRAMES=1");
    if (!window) vars.push_back("NUMIKO_HEADLESS=1");
    std::vector<char*> env;
    for (std::string& v : vars) env.push_back(&v[0]);
    env.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(NUMIKO_PROGRAM), nullptr};
    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    const int rc = posix_spawn(&pid, NUMIKO_PROGRAM, &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.user = seconds(usage.ru_utime);
    run.sys = seconds(usage.ru_stime);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

enum class Pupil { New, HelpRead, Registered };

// A writable folder of the state the first screen needs, stored the way the
// program stores it: empty for a new pupil; the help marked as read; or also
// one pupil in the user list, signed in.
std::string prepareDataDir(Pupil pupil)
{
    char pattern[] = "/tmp/numiko-bench-start-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) return std::string();
    const std::string dir = std::string(made) + "/";
    if (pupil == Pupil::New) return dir;
    numiko::testing::EngineDriver driver;
    Utils::base_bool_encode("IS_READED_HELPINFO", true);
    if (pupil == Pupil::Registered) {
        Json::Value entry(Json::objectValue);
        entry["id"] = 1;
        entry["user_id"] = 11;
        entry["name"] = "mia";
        entry["password"] = "apple1";
        entry["key"] = "k-mia";
        entry["book_id"] = 101;
        entry["syllabus"] = 1;
        entry["syllabus_name"] = "Numbers and counting";
        entry["first_name"] = "Mia";
        entry["last_name"] = "Wong";
        entry["image_id"] = 2;
        entry["nick_name"] = "Mia";
        Json::Value list(Json::arrayValue);
        list.append(entry);
        Utils::base_bool_encode("IS_FILE_EXISTED", true);
        Utils::base_bool_encode("first_login", false);
        Utils::base_json_encode(list, "setting");
        Utils::base_int_encode("default_user_index", 1);
    }
    cocos2d::CCUserDefault::sharedUserDefault()->flush();
    std::filesystem::copy_file(cocos2d::CCUserDefault::getXMLFilePath(), dir + "UserDefault.xml");
    return dir;
}

// The data folder of a pupil, after one untimed run of the program in it:
// the main menu's very first start stores its defaults, and the timed runs
// are those of a returning pupil (with warm file caches). "" after telling
// the state why there is none (the window run needs a display).
std::string readyDataDir(benchmark::State& state, Pupil pupil, bool window)
{
    if (window && !std::getenv("DISPLAY")) {
        state.SkipWithError("no DISPLAY for the window run (start it under xvfb-run)");
        return std::string();
    }
    const std::string dir = prepareDataDir(pupil);
    if (dir.empty()) {
        state.SkipWithError("no temporary folder");
        return std::string();
    }
    if (!runProgram(dir, window).ok) {
        state.SkipWithError("the program did not run cleanly");
        std::filesystem::remove_all(dir);
        return std::string();
    }
    return dir;
}

void startToFirstFrame(benchmark::State& state, Pupil pupil)
{
    const bool window = state.range(0) != 0;
    const std::string dir = readyDataDir(state, pupil, window);
    if (dir.empty()) return;
    double user = 0, sys = 0;
    for (auto _ : state) {
        const ChildRun run = runProgram(dir, window);
        if (!run.ok) {
            state.SkipWithError("the program did not run cleanly");
            break;
        }
        state.SetIterationTime(run.wall);
        user += run.user;
        sys += run.sys;
    }
    std::filesystem::remove_all(dir);
    const double n = static_cast<double>(state.iterations());
    if (n > 0) {
        state.counters["cpu_s"] = (user + sys) / n;
        state.counters["user_s"] = user / n;
        state.counters["sys_s"] = sys / n;
    }
    state.SetLabel(window ? "window" : "headless");
}

void BM_StartupFirstFrameHelpPages(benchmark::State& state) { startToFirstFrame(state, Pupil::New); }
void BM_StartupFirstFrameMainMenu(benchmark::State& state) { startToFirstFrame(state, Pupil::HelpRead); }
void BM_StartupFirstFrameRegisteredPupil(benchmark::State& state) { startToFirstFrame(state, Pupil::Registered); }
BENCHMARK(BM_StartupFirstFrameHelpPages)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK(BM_StartupFirstFrameMainMenu)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_StartupFirstFrameRegisteredPupil)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

// The three first scenes run in turn, round after round, so that a machine
// whose speed drifts (other work, a display server warming up) weighs on
// each alike: the medians of each scene's wall and CPU time, and how far the
// slowest is above the fastest (the ratio counters, 1.00 = level).
void BM_StartupFirstScenesInTurn(benchmark::State& state)
{
    const bool window = state.range(0) != 0;
    const Pupil pupils[] = {Pupil::New, Pupil::HelpRead, Pupil::Registered};
    const char* const names[] = {"help", "menu", "registered"};
    std::string dirs[3];
    for (int i = 0; i < 3; ++i) {
        dirs[i] = readyDataDir(state, pupils[i], window);
        if (dirs[i].empty()) {
            for (const std::string& d : dirs)
                if (!d.empty()) std::filesystem::remove_all(d);
            return;
        }
    }
    std::vector<double> wall[3], cpu[3];
    for (auto _ : state) {
        double round = 0;
        for (int i = 0; i < 3; ++i) {
            const ChildRun run = runProgram(dirs[i], window);
            if (!run.ok) {
                state.SkipWithError("the program did not run cleanly");
                break;
            }
            wall[i].push_back(run.wall);
            cpu[i].push_back(run.user + run.sys);
            round += run.wall;
        }
        state.SetIterationTime(round);
    }
    for (const std::string& d : dirs) std::filesystem::remove_all(d);
    auto median = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    double wallMin = 1e9, wallMax = 0, cpuMin = 1e9, cpuMax = 0;
    for (int i = 0; i < 3; ++i) {
        const double w = median(wall[i]), c = median(cpu[i]);
        state.counters[std::string(names[i]) + "_wall_ms"] = w * 1e3;
        state.counters[std::string(names[i]) + "_cpu_ms"] = c * 1e3;
        wallMin = std::min(wallMin, w);
        wallMax = std::max(wallMax, w);
        cpuMin = std::min(cpuMin, c);
        cpuMax = std::max(cpuMax, c);
    }
    if (wallMin > 0) state.counters["wall_ratio"] = wallMax / wallMin;
    if (cpuMin > 0) state.counters["cpu_ratio"] = cpuMax / cpuMin;
    state.SetLabel(window ? "window" : "headless");
}
BENCHMARK(BM_StartupFirstScenesInTurn)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
