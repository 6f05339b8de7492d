// Page scripts are untrusted: one that never returns or keeps growing is
// stopped by the host, the stop is logged once, nothing more of that script
// runs, and the next runtime works as before. The same holds for the quota
// of localStorage.
#include <chrono>
#include <string>
#include <thread>

#include "ScriptTestSupport.h"
#include "script/jsb_local_storage.h"

using namespace cocos2d;
using scripttest::ScriptTest;

namespace {

class ScriptLimitsTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // The memory tests must meet the heap limit before the clock runs out,
        // also on a loaded machine; the loop tests shorten the clock.
        core->setRunTimeLimit(std::chrono::seconds(30));
        core->setHeapLimit(size_t(32) << 20);
    }
    void TearDown() override
    {
        core->setRunTimeLimit(ScriptingCore::kDefaultRunTimeLimit);
        core->setHeapLimit(ScriptingCore::kDefaultHeapLimitBytes);
        ScriptTest::TearDown();
    }
    // After a stop: nothing runs until a reset, then everything does again.
    void expectStoppedThenUsableAfterReset(const std::string& what)
    {
        EXPECT_TRUE(core->isStopped()) << what;
        EXPECT_EQ(eval("__sendDataToCpp('ran after the stop'); 1"), "<error>") << what;
        EXPECT_FALSE(logHas("ran after the stop")) << what;
        core->reset();
        EXPECT_FALSE(core->isStopped()) << what;
        EXPECT_EQ(eval("[1, 2, 3].map(function (x) { return x * 2; }).join()"), "2,4,6") << what << "\n" << logText();
        EXPECT_LT(core->scriptHeapBytes(), core->heapLimit() / 2) << what << ": the stopped script's memory was freed";
    }
};

TEST_F(ScriptLimitsTest, ScriptsThatNeverReturnAreStopped)
{
    core->setRunTimeLimit(std::chrono::milliseconds(400));
    const char* loops[] = {
        "while (true) {}",
        "for (;;) { try { while (true) {} } catch (e) {} }",  // the stop cannot be caught
        "function f() { return f() + f(); } while (true) { try { f(); } catch (e) {} }",
        "var n = 0; while (true) { n = (n + 1) % 7; }",
    };
    for (const char* loop : loops) {
        EXPECT_EQ(eval(std::string(loop) + "; 'returned'"), "<error>") << loop;
        EXPECT_EQ(core->stopReason(), ScriptingCore::StopReason::TimeLimit) << loop << "\n" << logText();
        EXPECT_TRUE(logHas("JS: a script ran longer than 400 ms and was stopped")) << loop << "\n" << logText();
        expectStoppedThenUsableAfterReset(loop);
    }
    // An ordinary script that takes a moment is not a runaway.
    EXPECT_EQ(eval("var s = 0; for (var i = 0; i < 1e5; i++) s += i; s"), "4999950000");
    EXPECT_FALSE(core->isStopped());
}

TEST_F(ScriptLimitsTest, ScriptsThatGrowPastTheHeapLimitAreStopped)
{
    const char* growers[] = {
        // Numbers live outside the collector's own heap.
        "var a = []; while (true) a.push(a.length);",
        // Objects and strings fill the collector's heap; its out-of-memory
        // error may be caught, the script is stopped all the same.
        "var a = []; while (true) { try { a.push({n: a.length}); } catch (e) {} }",
        "var a = []; while (true) a.push('text ' + a.length);",
        "var b = []; while (true) b.push(new Float64Array(100000));",
    };
    for (const char* grower : growers) {
        EXPECT_EQ(eval(std::string(grower) + "; 'returned'"), "<error>") << grower;
        EXPECT_EQ(core->stopReason(), ScriptingCore::StopReason::MemoryLimit) << grower << "\n" << logText();
        EXPECT_TRUE(logHas("JS: a script needed more than 32 MiB and was stopped")) << grower << "\n" << logText();
        expectStoppedThenUsableAfterReset(grower);
    }
}

TEST_F(ScriptLimitsTest, AScriptThatGrowsALittleOnEveryCallIsStopped)
{
    // Each call returns quickly; what it keeps adds up.
    ASSERT_EQ(eval("var kept = []; function grow() { var part = []; for (var i = 0; i < 250000; i++) part.push(i);"
                   " kept.push(part); return kept.length; } 0"),
              "0");
    int calls = 0;
    while (!core->isStopped() && calls < 100) {
        eval("grow()");
        ++calls;
        // The host looks at the heap at most every 50 ms after short runs.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    EXPECT_EQ(core->stopReason(), ScriptingCore::StopReason::MemoryLimit) << calls << " calls\n" << logText();
    EXPECT_LT(calls, 40) << "each call keeps 2 MB; the limit is 32 MiB";
    expectStoppedThenUsableAfterReset("growing by calls");

    // Garbage is not growth: a script that makes and drops as much every call
    // is never stopped.
    ASSERT_EQ(
        eval(
            "function churn() { var part = []; for (var i = 0; i < 250000; i++) part.push(i); return part.length; } 0"),
        "0");
    for (int i = 0; i < 40; ++i) {
        ASSERT_EQ(eval("churn()"), "250000") << "call " << i << "\n" << logText();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(core->isStopped()) << logText();
}

TEST_F(ScriptLimitsTest, TimersAndActionsOfAStoppedScriptNeverRunAgain)
{
    core->setRunTimeLimit(std::chrono::milliseconds(400));
    CCScene* scene = scripttest::makePageScene();
    scripttest::currentScriptScene = scene;
    driver->run(scene);
    ASSERT_EQ(eval("var layer = __getCppCurrentScene().getChildByTag(11223344);"
                   "var ticks = 0; layer.schedule(function () { ticks++; __sendDataToCpp('tick ' + ticks);"
                   "  if (ticks == 3) while (true) {} }, 0); 1"),
              "1")
        << logText();
    driver->advance(10);
    EXPECT_TRUE(logHas("Data from js: tick 3")) << logText();
    EXPECT_FALSE(logHas("Data from js: tick 4")) << "the timer ran on after its stop\n" << logText();
    EXPECT_EQ(core->stopReason(), ScriptingCore::StopReason::TimeLimit) << logText();
    expectStoppedThenUsableAfterReset("a timer");
}

TEST_F(ScriptLimitsTest, LocalStorageHasABrowsersQuota)
{
    ASSERT_EQ(eval("localStorage.clear(); var mb = new Array(1024 * 1024 + 1).join('x');"
                   "localStorage.setItem('a', mb + mb + mb); localStorage.getItem('a').length"),
              "3145728");
    // Past the quota: a QuotaExceededError, and the store stays as it was.
    EXPECT_EQ(eval("var caught = ''; try { localStorage.setItem('b', mb + mb + mb); } catch (e) { caught = e.name; }"
                   "caught + ' ' + localStorage.getItem('b') + ' ' + localStorage.getItem('a').length"),
              "QuotaExceededError null 3145728")
        << logText();
    // Replacing an item counts the old value out; removing one makes room.
    EXPECT_EQ(eval("localStorage.setItem('a', mb + mb + mb + mb); localStorage.getItem('a').length"), "4194304");
    EXPECT_EQ(eval("try { localStorage.setItem('a', mb + mb + mb + mb + mb + 'x'); 'stored' } catch (e) { e.name }"),
              "QuotaExceededError")
        << "one item alone may not pass the quota either";
    EXPECT_EQ(
        eval("localStorage.removeItem('a'); localStorage.setItem('b', mb + mb + mb); localStorage.getItem('b').length"),
        "3145728");
    // The quota holds across a restart too.
    localStorageForget();
    EXPECT_EQ(eval("try { localStorage.setItem('c', mb + mb + mb); 'stored' } catch (e) { e.name }"),
              "QuotaExceededError");
    EXPECT_EQ(eval("localStorage.setItem('c', mb); localStorage.getItem('c').length"), "1048576");
    EXPECT_EQ(kLocalStorageQuotaBytes, size_t(5) << 20);
}

}  // namespace
