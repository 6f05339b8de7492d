// Page scripts that each return in time but take the program over are
// stopped; ordinary pages are not, however busy or slow the machine. The rule
// counts the scripts' own CPU time per frame and in single frames: a CPU
// clock the tests drive shows the rule on a busy core, a slow disk, a slow
// start, a page that only answers taps, freezes with motion between and a
// counted run, without depending on this machine's speed, and scripts that
// really burn the processor or really wait show that the host reads the
// thread's own clock.
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <js/Conversions.h>

#include "ScriptTestSupport.h"

using namespace cocos2d;
using scripttest::ScriptTest;

namespace {

// The frame a page's scripts run in, as the program would have lived it:
// the CPU time its scripts took and the time they waited, which make the
// next frame's dt.
struct ModelFrame {
    double cpuMs = 0;
    double waitMs = 0;
    double idleMs = 0;
};
ModelFrame gFrame;
std::atomic<long long> gFakeCpuNs{0};
// The clock's time, which runs slower than the script's own on a shared core.
std::atomic<long long> gFakeWallNs{0};
double gCoreShare = 1.0;

// __spendCpu(ms): the script takes ms of its own CPU time (the driven clock).
bool js_spendCpu(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    double ms = 0;
    if (!JS::ToNumber(cx, args.get(0), &ms)) return false;
    gFakeCpuNs += static_cast<long long>(ms * 1e6);
    gFakeWallNs += static_cast<long long>(ms / gCoreShare * 1e6);
    gFrame.cpuMs += ms;
    args.rval().setUndefined();
    return true;
}

// __waitIo(ms): the script waits ms on storage; its CPU clock stands still.
bool js_waitIo(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    double ms = 0;
    if (!JS::ToNumber(cx, args.get(0), &ms)) return false;
    gFakeWallNs += static_cast<long long>(ms * 1e6);
    gFrame.waitMs += ms;
    args.rval().setUndefined();
    return true;
}

// __idleAfter(ms): nothing to draw after this frame: the program waits ms for
// the next input before it draws again.
bool js_idleAfter(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    double ms = 0;
    if (!JS::ToNumber(cx, args.get(0), &ms)) return false;
    gFrame.idleMs += ms;
    args.rval().setUndefined();
    return true;
}

// __ownCpuMs(): the calling thread's real CPU time in milliseconds.
bool js_ownCpuMs(JSContext*, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    args.rval().setDouble(now.tv_sec * 1e3 + now.tv_nsec / 1e6);
    return true;
}

// __waitMs(ms): really sleeps, as a save to a slow disk waits.
bool js_waitMs(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    double ms = 0;
    if (!JS::ToNumber(cx, args.get(0), &ms)) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(ms * 1000)));
    args.rval().setUndefined();
    return true;
}

void registerTimeNatives(JSContext* cx, JS::HandleObject global)
{
    ScriptingCore::defineNativeFunction(cx, global, "__spendCpu", js_spendCpu, 1);
    ScriptingCore::defineNativeFunction(cx, global, "__waitIo", js_waitIo, 1);
    ScriptingCore::defineNativeFunction(cx, global, "__idleAfter", js_idleAfter, 1);
    ScriptingCore::defineNativeFunction(cx, global, "__ownCpuMs", js_ownCpuMs, 0);
    ScriptingCore::defineNativeFunction(cx, global, "__waitMs", js_waitMs, 1);
}

const char* const kSharedStop = "JS: scripts took more than 100 ms a frame for two seconds and were stopped";
const char* const kFreezeStop = "JS: scripts held the program more than half a second again and again and were stopped";
const char* const kLongFreezeStop = "JS: scripts held the program more than 2000 ms at a stretch and were stopped";

class ScriptTimeShareTest : public ScriptTest {
protected:
    void SetUp() override
    {
        static bool registered = false;
        if (!registered) {
            ScriptingCore::getInstance()->addRegisterCallback(registerTimeNatives);
            registered = true;
        }
        ScriptTest::SetUp();
        gFrame = ModelFrame();
    }
    void TearDown() override
    {
        core->setCpuClock(nullptr);
        core->setWallClock(nullptr);
        core->setRunTimeLimit(ScriptingCore::kDefaultRunTimeLimit);
        ScriptTest::TearDown();
    }
    void useDrivenClock()
    {
        core->setCpuClock([] { return std::chrono::nanoseconds(gFakeCpuNs.load()); });
        core->setWallClock([] { return std::chrono::nanoseconds(gFakeWallNs.load()); });
    }
    // A page whose layer runs `handler` on every frame, after `start` ran as
    // its script's start.
    void startPage(const std::string& start, const std::string& handler)
    {
        CCScene* scene = scripttest::makePageScene();
        scripttest::currentScriptScene = scene;
        driver->run(scene);
        core->reset();
        gFrame = ModelFrame();
        ASSERT_EQ(eval("var frame = 0; " + start +
                       "; __getCppCurrentScene().getChildByTag(11223344).schedule(function () { frame++; " + handler +
                       " }, 0); 1"),
                  "1")
            << logText();
    }
    // Runs frames as the program lives them: a frame lasts what its scripts
    // took of the processor, which the core gives them `coreShare` of, plus
    // what they waited and 4 ms of the program's own work; at least the 20 ms
    // frame interval, and longer when the program waits for input after it.
    // A counted run (NUMIKO_RUN_FRAMES) gives every frame 20 ms instead,
    // whatever its scripts took. Returns the frames run before the scripts
    // were stopped.
    int liveFrames(int frames, double coreShare, bool counted = false)
    {
        gCoreShare = coreShare;
        for (int i = 0; i < frames; ++i) {
            double ms = std::max(20.0, (gFrame.cpuMs + 4) / coreShare + gFrame.waitMs) + gFrame.idleMs;
            if (counted) ms = 20.0;
            gFrame = ModelFrame();
            CCDirector::sharedDirector()->stepFrame(static_cast<float>(ms / 1000));
            if (core->isStopped()) return i + 1;
        }
        return frames;
    }
};

TEST_F(ScriptTimeShareTest, ScriptsThatTakeTheProgramOverAreStoppedAndABusyOrSlowMachineIsNot)
{
    useDrivenClock();
    const bool counted = true;
    struct Case {
        const char* what;
        std::string start;
        std::string handler;
        double coreShare;
        // Frames until the stop at the latest (about two seconds of them, or
        // three freezes: two could be two slow taps), 0: never stopped.
        int stopWithin;
        // Every frame lasts 20 ms, as in a run of NUMIKO_RUN_FRAMES frames.
        bool counted = false;
    } cases[] = {
        // 1.5 s on every 4th frame: the program draws two frames a second,
        // one a second when another process shares the core.
        {"busy every 4th frame", "", "if (frame % 4 == 0) __spendCpu(1500);", 1.0, 12},
        {"busy every 4th frame with the core shared", "", "if (frame % 4 == 0) __spendCpu(1500);", 0.5, 12},
        {"150 ms every frame", "", "__spendCpu(150);", 1.0, 20},
        {"150 ms every frame with the core shared", "", "__spendCpu(150);", 0.5, 20},
        // Freezes of one to two seconds with a blink of motion between: the
        // scripts take less than 100 ms a frame on average, but the child
        // sees the page stand still most of the time.
        {"1 s every 11th frame", "", "if (frame % 11 == 0) __spendCpu(1000);", 1.0, 36},
        {"1.5 s every 20th frame", "", "if (frame % 20 == 0) __spendCpu(1500);", 1.0, 63},
        {"1.5 s every 20th frame with the core shared", "", "if (frame % 20 == 0) __spendCpu(1500);", 0.5, 63},
        {"1.9 s every 31st frame", "", "if (frame % 31 == 0) __spendCpu(1900);", 1.0, 96},
        {"1.9 s every 21st frame", "", "if (frame % 21 == 0) __spendCpu(1900);", 1.0, 66},
        {"1.9 s every 21st frame with the core shared", "", "if (frame % 21 == 0) __spendCpu(1900);", 0.5, 66},
        // A counted run stops them as soon as the program running freely
        // does, though its frames' time hardly moves.
        {"1.5 s every frame", "", "__spendCpu(1500);", 1.0, 4},
        {"800 ms every 4th frame", "", "if (frame % 4 == 0) __spendCpu(800);", 1.0, 18},
        {"1.5 s every frame in a counted run", "", "__spendCpu(1500);", 1.0, 4, counted},
        {"150 ms every frame in a counted run", "", "__spendCpu(150);", 1.0, 20, counted},
        {"800 ms every 4th frame in a counted run", "", "if (frame % 4 == 0) __spendCpu(800);", 1.0, 18, counted},
        {"1.5 s every 20th frame in a counted run", "", "if (frame % 20 == 0) __spendCpu(1500);", 1.0, 63, counted},
        {"1 s every 11th frame in a counted run", "", "if (frame % 11 == 0) __spendCpu(1000);", 1.0, 36, counted},
        {"1.9 s every 21st frame in a counted run", "", "if (frame % 21 == 0) __spendCpu(1900);", 1.0, 66, counted},
        // The twins of the fair start and taps below. A start that goes on
        // after a long first run holds the program longer than one run may;
        // slow taps that keep coming as soon after each other are freezes
        // that recur, also where the program waits for input between them.
        {"a 1.9 s start and a first frame of 0.6 s", "__spendCpu(1900)", "if (frame == 1) __spendCpu(600);", 1.0, 3},
        {"a 1.9 s start and a first frame of 0.6 s in a counted run", "__spendCpu(1900)",
         "if (frame == 1) __spendCpu(600);", 1.0, 3, counted},
        {"a start in four frames of 0.6 s", "", "if (frame <= 4) __spendCpu(600);", 1.0, 6},
        {"a start in four frames of 0.6 s in a counted run", "", "if (frame <= 4) __spendCpu(600);", 1.0, 6, counted},
        {"0.6 s taps every second", "", "if (frame % 21 == 10) __spendCpu(600);", 1.0, 56},
        {"0.6 s taps every second in a counted run", "", "if (frame % 21 == 10) __spendCpu(600);", 1.0, 56, counted},
        {"0.6 s taps every second on a page that waits for input", "", "__spendCpu(600); __idleAfter(400);", 1.0, 6},
        // About twenty frames a second: slow, but the page works, on its own
        // core and when another process shares it (the page's frames take
        // twice as long, its own time stays the same).
        {"50 ms a frame", "", "__spendCpu(50);", 1.0, 0},
        {"50 ms a frame with the core shared", "", "__spendCpu(50);", 0.5, 0},
        {"50 ms a frame in a counted run", "", "__spendCpu(50);", 1.0, 0, counted},
        // A page that only answers taps: a quarter of a second for each, once
        // a second; the program waits for input in between.
        {"a slow tap once a second", "", "if (frame % 2 == 0) { __spendCpu(250); } else { __idleAfter(750); }", 1.0, 0},
        {"a slow tap once a second in a counted run", "", "if (frame % 50 == 0) __spendCpu(250);", 1.0, 0, counted},
        // A slow start in steps: three frames of 0.6 s, 1.8 s in all, as
        // much as one slow run may take.
        {"a start in three frames of 0.6 s", "", "if (frame <= 3) __spendCpu(600);", 1.0, 0},
        {"a start in three frames of 0.6 s with the core shared", "", "if (frame <= 3) __spendCpu(600);", 0.5, 0},
        {"a start in three frames of 0.6 s in a counted run", "", "if (frame <= 3) __spendCpu(600);", 1.0, 0, counted},
        // Two slow taps, 0.6 s each, 1 s, 1.3 s and 2 s apart: on a page that
        // draws every frame (the second at frame 31, 46 or 81), and on one
        // that waits for input between them.
        {"two slow taps 1 s apart", "", "if (frame == 10 || frame == 31) __spendCpu(600);", 1.0, 0},
        {"two slow taps 1.3 s apart", "", "if (frame == 10 || frame == 46) __spendCpu(600);", 1.0, 0},
        {"two slow taps 2 s apart", "", "if (frame == 10 || frame == 81) __spendCpu(600);", 1.0, 0},
        {"two slow taps 1.3 s apart with the core shared", "", "if (frame == 10 || frame == 46) __spendCpu(600);", 0.5,
         0},
        {"two slow taps 1 s apart in a counted run", "", "if (frame == 10 || frame == 31) __spendCpu(600);", 1.0, 0,
         counted},
        {"two slow taps 1.3 s apart in a counted run", "", "if (frame == 10 || frame == 46) __spendCpu(600);", 1.0, 0,
         counted},
        {"two slow taps 2 s apart in a counted run", "", "if (frame == 10 || frame == 81) __spendCpu(600);", 1.0, 0,
         counted},
        {"two slow taps 1 s apart on a page that waits for input", "",
         "if (frame <= 2) __spendCpu(600); __idleAfter(frame == 1 ? 400 : 1000);", 1.0, 0},
        {"two slow taps 1.3 s apart on a page that waits for input", "",
         "if (frame <= 2) __spendCpu(600); __idleAfter(frame == 1 ? 700 : 1000);", 1.0, 0},
        {"two slow taps 2 s apart on a page that waits for input", "",
         "if (frame <= 2) __spendCpu(600); __idleAfter(frame == 1 ? 1400 : 1000);", 1.0, 0},
        // A long run now and then, seconds of motion between.
        {"a long run every three seconds", "", "if (frame % 150 == 75) __spendCpu(1000);", 1.0, 0},
        {"a long run every three seconds in a counted run", "", "if (frame % 150 == 75) __spendCpu(1000);", 1.0, 0,
         counted},
        // Three saves a frame, each held 120 ms by a slow disk.
        {"slow storage", "",
         "for (var i = 0; i < 3; i++) { localStorage.setItem('k' + i, 'v' + frame); __waitIo(120); __spendCpu(1); }",
         1.0, 0},
        // Just under the single-run limit, then ordinary frames and then
        // frames that use less than half.
        {"a slow start", "__spendCpu(1900)", "__spendCpu(frame < 100 ? 2 : 40);", 1.0, 0},
        {"a slow start on a shared core", "__spendCpu(1900)", "__spendCpu(20);", 0.5, 0},
        {"a slow start in a counted run", "__spendCpu(1900)", "__spendCpu(frame < 100 ? 2 : 40);", 1.0, 0, counted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        driver->clearLog();
        gCoreShare = c.coreShare;
        startPage(c.start, c.handler);
        ASSERT_FALSE(core->isStopped()) << logText();
        const int frames = liveFrames(300, c.coreShare, c.counted);
        EXPECT_EQ(core->isStopped(), c.stopWithin > 0) << "after " << frames << " frames\n" << logText();
        if (c.stopWithin == 0 || !core->isStopped()) continue;
        EXPECT_EQ(core->stopReason(), ScriptingCore::StopReason::TimeShare);
        EXPECT_TRUE(logHas(kSharedStop) || logHas(kFreezeStop) || logHas(kLongFreezeStop)) << logText();
        // The program is not left crawling for long.
        EXPECT_LE(frames, c.stopWithin) << "stopped only after " << frames << " frames";
        EXPECT_EQ(eval("frame"), "<error>") << "the stopped runtime runs nothing";
        liveFrames(10, 1.0);
        core->reset();
        EXPECT_FALSE(core->isStopped()) << "the next page's scripts run";
    }
}

TEST_F(ScriptTimeShareTest, RunsOutsideTheFrameLoopAreNeverASharedStop)
{
    // A page's start, or a test, that evaluates script after script without
    // a frame in between adds no frame time.
    useDrivenClock();
    startPage("", "");
    for (int i = 0; i < 40; ++i) ASSERT_EQ(eval("__spendCpu(500); " + std::to_string(i)), std::to_string(i));
    EXPECT_FALSE(core->isStopped()) << logText();
}

TEST_F(ScriptTimeShareTest, AScriptThatBurnsTheProcessorOnEveryFourthFrameIsStopped)
{
    // The thread's own clock: 800 ms of real CPU time on every 4th frame,
    // 200 ms a frame. Each burn takes its 800 ms of the processor however
    // loaded the machine is; the frames last what they really took. The
    // third burn, three quick frames after the second, is a freeze that
    // recurs; two windows over the share come a burn later.
    startPage("", "if (frame % 4 == 0) { var t = __ownCpuMs(); while (__ownCpuMs() - t < 800) {} }");
    int frames = 0;
    auto last = std::chrono::steady_clock::now();
    while (!core->isStopped() && frames < 40) {
        const auto now = std::chrono::steady_clock::now();
        const double took = std::chrono::duration<double>(now - last).count();
        last = now;
        CCDirector::sharedDirector()->stepFrame(static_cast<float>(std::max(0.02, took)));
        ++frames;
    }
    EXPECT_EQ(core->stopReason(), ScriptingCore::StopReason::TimeShare) << frames << " frames\n" << logText();
    EXPECT_TRUE(logHas(kSharedStop) || logHas(kFreezeStop)) << logText();
    EXPECT_LE(frames, 20) << "about two seconds of frames";
}

TEST_F(ScriptTimeShareTest, TimeAScriptSpendsWaitingDoesNotCount)
{
    // Three saves held 120 ms each by a slow disk, in the first frames of a
    // page, then ordinary frames for more than two seconds of frame time.
    startPage("", "if (frame <= 3) __waitMs(120);");
    driver->advance(120);
    EXPECT_FALSE(core->isStopped()) << logText();

    // One run that waits longer than the run-time limit returns as usual.
    core->setRunTimeLimit(std::chrono::milliseconds(200));
    core->reset();
    EXPECT_EQ(eval("for (var i = 0; i < 3; i++) __waitMs(120); 'saved'"), "saved") << logText();
    EXPECT_FALSE(core->isStopped());

    // A run that never returns, however little of the processor it uses, is
    // stopped once the clock passes five times the limit.
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(eval("while (true) __waitMs(20); 'returned'"), "<error>");
    const auto waited = std::chrono::steady_clock::now() - before;
    EXPECT_EQ(core->stopReason(), ScriptingCore::StopReason::TimeLimit) << logText();
    EXPECT_TRUE(logHas("JS: a script did not return in 1000 ms and was stopped")) << logText();
    EXPECT_GE(waited, std::chrono::milliseconds(1000));

    // And one that spins is stopped by its own time.
    core->reset();
    EXPECT_EQ(eval("while (true) {} 'returned'"), "<error>");
    EXPECT_TRUE(logHas("JS: a script ran longer than 200 ms and was stopped")) << logText();
}

}  // namespace
