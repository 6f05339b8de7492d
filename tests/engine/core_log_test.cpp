// The engine log and the test driver's capture of it, with workers logging:
// a sink removed is never called afterwards, and the driver's capture may be
// read while other threads write to it. (Also run under ThreadSanitizer.)
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "cocos2d.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {

// A gate a test thread waits at until the test opens it (at most a minute).
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    void wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, std::chrono::minutes(1), [this] { return open; });
    }
    void openIt()
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
};

}  // namespace

// A line being logged on a worker may have taken the sink just before it is
// removed: the removal waits for that call, so an owner that removes its
// sink and goes is never called into afterwards. A sink may log and remove
// itself from inside its own call.
TEST(CoreLog, ARemovedSinkIsNeverCalledOnceItsRemovalReturns)
{
    Gate entered, release;
    std::atomic<int> calls{0};
    std::atomic<bool> inCall{false};
    const int id = CCLogAddSink([&](const std::string& line) {
        if (line != "core log test: slow line") return;
        inCall = true;
        ++calls;
        entered.openIt();
        release.wait();
        inCall = false;
    });
    std::thread worker([] { CCLog("core log test: slow line"); });
    entered.wait();
    std::atomic<bool> removed{false};
    std::atomic<bool> callWasOverAtRemoval{false};
    std::thread remover([&] {
        CCLogRemoveSink(id);
        callWasOverAtRemoval = !inCall;
        removed = true;
    });
    // The removal cannot end while the call goes on; give it the chance.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(removed) << "the removal returned while the sink was still being called";
    release.openIt();
    remover.join();
    worker.join();
    EXPECT_TRUE(callWasOverAtRemoval) << "the sink's call was still under way when its removal returned";
    CCLog("core log test: slow line");
    EXPECT_EQ(calls, 1) << "the sink was called after its removal";

    // From inside its own call: a sink that logs, and one that removes itself.
    std::vector<std::string> heard;
    int self = -1;
    self = CCLogAddSink([&](const std::string& line) {
        heard.push_back(line);
        if (line == "core log test: echo") CCLog("core log test: echoed");
        if (line == "core log test: leave") CCLogRemoveSink(self);
    });
    CCLog("core log test: echo");
    CCLog("core log test: leave");
    CCLog("core log test: after leaving");
    EXPECT_EQ(heard,
              (std::vector<std::string>{"core log test: echo", "core log test: echoed", "core log test: leave"}));
}

// Workers log while the test reads the driver's capture, and drivers come and
// go meanwhile: the capture takes the workers' lines, and no line reaches a
// driver that is gone.
TEST(CoreLog, TheDriversCaptureTakesWorkersLinesWhileTheTestReadsIt)
{
    std::atomic<bool> stop{false};
    std::atomic<long> logged{0};
    std::thread worker([&] {
        while (!stop) {
            CCLog("core log test: worker line %ld", logged.load());
            ++logged;
        }
    });
    for (int round = 0; round < 3; ++round) {
        EngineDriver driver;
        const long before = logged;
        for (int reads = 0; logged < before + 2000; ++reads) {
            (void)driver.logContains("worker line");
            (void)driver.log().size();
            (void)driver.logCount("core log test: worker line 0");
            if (reads % 50 == 49) driver.clearLog();
        }
        const long seen = logged;
        while (logged < seen + 10) std::this_thread::yield();
        EXPECT_TRUE(driver.logContains("core log test: worker line")) << "round " << round;
    }
    stop = true;
    worker.join();
}
