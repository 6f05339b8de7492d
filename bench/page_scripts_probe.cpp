// How soon the real program stops a page whose scripts take it over, as its
// user meets it: a new pupil opens the counter page of the lesson in "First
// fractions", whose widget is replaced by one that keeps the program busy
// (a loop on the clock) on every frame or on every few, and the run goes on
// until the program says the page's scripts were stopped. The program runs
// on its own clock (each frame gets the time the one before really took),
// its input replayed at its frames; BM_PageScriptStop/<case>/1 runs it
// counted instead (NUMIKO_RUN_FRAMES: a fixed 0.02 s a frame).
//
//   case 0  1.5 s on every frame          case 4  1.5 s on every 20th frame
//   case 1  150 ms on every frame         case 5  1.9 s on every 31st frame
//   case 2  800 ms on every 4th frame     case 8  1.9 s on every 21st frame
//   case 3  1 s on every 11th frame
//
// and pages that are slow but fair, which must go on:
//
//   case 6  50 ms on every frame
//   case 7  a slow start in steps: 600 ms in each of the page's first three
//           frames (1.8 s)
//   case 9  two slow taps: 600 ms for each of the page's first two taps,
//           20 frames (about 0.4 s) between them, 1 s from tap to tap
//   case 10 the same taps 35 frames (about 0.7 s, 1.3 s from tap to tap)
//           apart
//
// Counters: stopped (1 when the scripts were stopped), stop_s (seconds by
// the clock from the first busy frame (or tap) to the stop, or to the end of
// the watch when they were not stopped), stop_cpu_s (the main thread's CPU time
// over the same span), busy_frames (busy frames before the stop) and
// longest_ms (the main thread's CPU time of the longest frame from the tap
// that opens the page on, NUMIKO_FRAME_CPU). A run watches the page for at
// most NUMIKO_PAGE_SCRIPTS_WATCH seconds (default 60; a counted run of the
// first case needs about 160 on a program that counts only frame time).
// NUMIKO_PAGE_SCRIPTS_PROGRAM=path runs another build of the program, and
// NUMIKO_PAGE_SCRIPTS_LOGS=dir keeps the runs' logs. Pin it to a core for
// figures that compare:
//
//   taskset -c 7 build/bench/numiko-page-scripts-probe [--benchmark_filter=BM_PageScriptStop/0/1]
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "StandinServer.h"
#include "road_input.h"

namespace fs = std::filesystem;

namespace {

struct BusyCase {
    // A busy frame every `every` frames, or in the first `firstFrames` only,
    // or in the handler of the first `taps` taps, `tapGap` frames apart,
    // busy for `ms` each.
    int every;
    int ms;
    int firstFrames = 0;
    int taps = 0;
    int tapGap = 0;
};
const BusyCase kCases[] = {{1, 1500}, {1, 150},    {4, 800},   {11, 1000},         {20, 1500},        {31, 1900},
                           {1, 50},   {1, 600, 3}, {21, 1900}, {0, 600, 0, 2, 20}, {0, 600, 0, 2, 35}};

const char* const kStopLines[] = {
    "JS: scripts took more than 100 ms a frame for two seconds and were stopped",
    "JS: scripts held the program more than half a second again and again and were stopped",
    "JS: scripts held the program more than 2000 ms at a stretch and were stopped",
};

// The main thread's CPU time of a process (its first task), in seconds.
double mainThreadCpu(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    // Fields from the third on: state is the first here; utime the 12th.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) user = std::stoull(field);
        if (i == 15) system = std::stoull(field);
    }
    return static_cast<double>(user + system) / sysconf(_SC_CLK_TCK);
}

struct Watch {
    bool stopped = false;
    double seconds = 0;
    double cpuSeconds = 0;
    int busyFrames = 0;
    double longestMs = 0;
    std::string output;
};

// Runs the program with `environment` (NAME=value each) and reads its log:
// from the first busy frame on, until a stop line or `watchSeconds`; then
// ends it as a closed session does and waits for its last lines.
Watch watchProgram(const std::string& program, const std::vector<std::string>& environment, double watchSeconds)
{
    Watch watch;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return watch;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        dup2(pipeFds[1], 2);
        close(pipeFds[0]);
        close(pipeFds[1]);
        for (const std::string& e : environment) putenv(const_cast<char*>(e.c_str()));
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    using Clock = std::chrono::steady_clock;
    Clock::time_point firstBusy{}, stopAt{};
    double firstBusyCpu = 0;
    bool busySeen = false, ending = false;
    std::string pending;
    char buffer[4096];
    for (;;) {
        const auto now = Clock::now();
        if (!ending && busySeen && std::chrono::duration<double>(now - firstBusy).count() > watchSeconds) {
            stopAt = now;
            watch.cpuSeconds = mainThreadCpu(pid) - firstBusyCpu;
            kill(pid, SIGTERM);
            ending = true;
        }
        pollfd p{pipeFds[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        pending.append(buffer, static_cast<size_t>(n));
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, end + 1);
            pending.erase(0, end + 1);
            watch.output += line;
            if (line.find("Data from js: busy") != std::string::npos && !watch.stopped) {
                if (!busySeen) {
                    busySeen = true;
                    firstBusy = Clock::now();
                    firstBusyCpu = mainThreadCpu(pid);
                }
                ++watch.busyFrames;
            }
            for (const char* stop : kStopLines)
                if (!watch.stopped && line.find(stop) != std::string::npos) {
                    watch.stopped = true;
                    stopAt = Clock::now();
                    watch.cpuSeconds = mainThreadCpu(pid) - firstBusyCpu;
                }
            if (watch.stopped && !ending) {
                kill(pid, SIGTERM);
                ending = true;
            }
        }
    }
    if (!ending && busySeen) {
        // The program ended on its own before a stop or the watch's end.
        stopAt = Clock::now();
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(pipeFds[0]);
    if (busySeen) watch.seconds = std::chrono::duration<double>(stopAt - firstBusy).count();
    std::smatch m;
    if (std::regex_search(watch.output, m, std::regex("frame cpu: longest ([0-9.]+) ms")))
        watch.longestMs = std::stod(m[1]);
    return watch;
}

void BM_PageScriptStop(benchmark::State& state)
{
    const BusyCase& busy = kCases[state.range(0)];
    const bool counted = state.range(1) != 0;
    std::string pattern = "/tmp/numiko-page-scripts-XXXXXX";
    const std::string root = mkdtemp(pattern.data());
    const std::string shots = root + "/shots", data = root + "/data";
    fs::create_directories(shots);
    standin::Server server(root + "/standin");
    server.start(0);
    server.faults().replaceReply("/get_assignments",
                                 R"({"status":"1","message":"","timenow":"2026-12-12 00:00:00","assignments":[]})");
    std::ifstream in(std::string(NUMIKO_SOURCE_DIR) + "/tools/standin/content/books/book_202.json");
    std::string book((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string marker = "@script:tap_counter.js";
    const size_t at = book.find(marker);
    if (at == std::string::npos) {
        state.SkipWithError("the book has no counter page");
        return;
    }
    const std::string hold = "var t = Date.now(); while (Date.now() - t < " + std::to_string(busy.ms) + ") {}";
    std::string widget;
    if (busy.taps > 0)
        widget = "var n = 0; Numiko.on('touchesBegan', function () { if (++n > " + std::to_string(busy.taps) +
                 ") return; sendToProgram('busy tap ' + n); " + hold + " });";
    else if (busy.firstFrames > 0)
        widget = "var n = 0; Numiko.on('update', function () { if (++n > " + std::to_string(busy.firstFrames) +
                 ") return; sendToProgram('busy ' + n); " + hold + " });";
    else
        widget = "var n = 0; Numiko.on('update', function () { if (++n % " + std::to_string(busy.every) +
                 ") return; sendToProgram('busy ' + n); " + hold + " });";
    book.replace(at, marker.size(), widget);
    server.setBookContent(202, book);

    // The way to the counter page: a new pupil, the book "First fractions",
    // its chapter 2 and the lesson; a swipe then opens page 2.
    // Timed from a frame number on, against older builds too: every frame counts.
    e2e::Script road(shots);
    road.countEveryFrame();
    road.registerToFractionsChapter().tap(918, 496).wait(80);
    const int pageAt = road.current();
    road.drag(1150, 650, 1000, 650);
    // The counter in the middle of the page.
    if (busy.taps > 0) {
        road.wait(60);
        for (int i = 0; i < busy.taps; ++i) road.wait(i ? busy.tapGap : 0).tap(581, 358);
    }
    const std::string input = root + "/input.txt";
    std::ofstream(input) << road.text();

    const char* other = std::getenv("NUMIKO_PAGE_SCRIPTS_PROGRAM");
    const std::string program = other && *other ? other : NUMIKO_PROGRAM;
    const char* watchText = std::getenv("NUMIKO_PAGE_SCRIPTS_WATCH");
    const double watchSeconds = watchText && *watchText ? std::atof(watchText) : 60;
    std::vector<std::string> environment = {
        "NUMIKO_HEADLESS=1",     "SDL_AUDIODRIVER=dummy",   "NUMIKO_FRAME_CPU=" + std::to_string(pageAt),
        "NUMIKO_INPUT=" + input, "NUMIKO_DATA_DIR=" + data, "NUMIKO_API_BASE=" + server.baseUrl(),
        "BROWSER=true"};
    if (counted) environment.push_back("NUMIKO_RUN_FRAMES=1000000");
    Watch watch;
    for (auto _ : state) watch = watchProgram(program, environment, watchSeconds);
    if (const char* keep = std::getenv("NUMIKO_PAGE_SCRIPTS_LOGS")) {
        fs::create_directories(keep);
        std::ofstream(std::string(keep) + "/" + std::to_string(state.range(0)) + (counted ? "-counted" : "-free") +
                      ".log")
            << watch.output;
    }
    state.counters["stopped"] = watch.stopped;
    state.counters["stop_s"] = watch.seconds;
    state.counters["stop_cpu_s"] = watch.cpuSeconds;
    state.counters["busy_frames"] = watch.busyFrames;
    state.counters["longest_ms"] = watch.longestMs;
    if (watch.busyFrames == 0) state.SkipWithError("the counter page was not reached");
    server.stop();
    fs::remove_all(root);
}
BENCHMARK(BM_PageScriptStop)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 10, 1), {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
