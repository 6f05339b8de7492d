// Scheduler: intervals, catch-up, pausing, targets that are not nodes.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {
// Counter::update adds its name here while this is set. A test that points it at a local vector
// puts it back to null before that vector goes away, because later tests run update too.
std::vector<std::string>* g_calls = nullptr;

// A scheduler target that is a plain CCObject rather than a node. It counts its calls, so a test
// can compare frames stepped with calls received.
class Counter : public CCObject {
public:
    explicit Counter(const char* name = "") : m_name(name) {}
    void tick(float dt)
    {
        ++ticks;
        total += dt;
    }
    void update(float dt) override
    {
        ++updates;
        if (g_calls) g_calls->push_back(m_name);
    }
    // Removes its own timer while the scheduler is still calling it. It asks the director's
    // scheduler, so it has to be scheduled there and not on a scheduler the test made itself.
    void selfStop(float)
    {
        ++ticks;
        CCDirector::sharedDirector()->getScheduler()->unscheduleSelector(schedule_selector(Counter::selfStop), this);
    }
    int ticks = 0;
    int updates = 0;
    float total = 0;
    std::string m_name;
};
}  // namespace

// Each row steps a fixed number of equal frames and counts the calls. With 51 frames of 0.02 s the
// first starts the clock and the other 50 add up to 1 s, which gives ten calls at 0.1 s. The last
// row reaches only 9 x 0.02 = 0.18 s, short of its 0.3 s delay.
TEST(CoreScheduler, IntervalsRepeatsDelaysAndCatchUp)
{
    EngineDriver drv;
    drv.run(CCScene::create());
    CCScheduler* s = CCDirector::sharedDirector()->getScheduler();
    struct Case {
        const char* name;
        float interval;
        // Counts the calls after the first one, so 2 means three calls and 0 means one.
        unsigned int repeat;
        float delay;
        float frameDt;
        int frames;
        int expectedTicks;
    } cases[] = {
        // The first tick after scheduling only starts the clock.
        {"every frame", 0.f, kCCRepeatForever, 0.f, 0.02f, 10, 9},
        {"every 0.1 s over 1 s", 0.1f, kCCRepeatForever, 0.f, 0.02f, 51, 10},
        {"one frame of 0.5 s spans five intervals", 0.1f, kCCRepeatForever, 0.f, 0.5f, 2, 5},
        {"repeat 2 = three calls", 0.1f, 2, 0.f, 0.02f, 100, 3},
        {"once after 0.3 s", 0.f, 0, 0.3f, 0.02f, 100, 1},
        {"not before its delay", 0.f, 0, 0.3f, 0.02f, 10, 0},
    };
    for (const Case& c : cases) {
        Counter* counter = new Counter();
        s->scheduleSelector(schedule_selector(Counter::tick), counter, c.interval, c.repeat, c.delay, false);
        for (int i = 0; i < c.frames; ++i) CCDirector::sharedDirector()->stepFrame(c.frameDt);
        EXPECT_EQ(counter->ticks, c.expectedTicks) << c.name;
        // Rows that repeat forever would otherwise keep their counter alive and ticking through
        // the frames of the rows below.
        s->unscheduleAllForTarget(counter);
        counter->release();
    }
}

TEST(CoreScheduler, NonNodeTargetsAreRetainedWhileScheduledAndMayUnscheduleThemselves)
{
    EngineDriver drv;
    drv.run(CCScene::create());
    CCScheduler* s = CCDirector::sharedDirector()->getScheduler();
    Counter* c = new Counter();
    s->scheduleSelector(schedule_selector(Counter::selfStop), c, 0, false);
    s->scheduleUpdateForTarget(c, 0, false);
    // One reference from new, one for the selector and one for the update.
    EXPECT_EQ(c->retainCount(), 3u) << "a scheduled target is kept alive";
    c->release();  // the scheduler now owns it
    drv.advance(4);
    EXPECT_EQ(c->ticks, 1) << "a selector that unschedules itself runs once";
    // An update entry has no clock to start, so all four frames call it, unlike a selector, whose
    // first frame is silent.
    EXPECT_EQ(c->updates, 4);
    // By now the update entry holds the last reference. Without this retain, unscheduling would
    // free the object before its count is read.
    c->retain();
    s->unscheduleAllForTarget(c);
    EXPECT_EQ(c->retainCount(), 1u);
    c->release();
}

TEST(CoreScheduler, UpdatesRunByPriorityThenArrivalAndPauseWithTheirTarget)
{
    EngineDriver drv;
    drv.run(CCScene::create());
    std::vector<std::string> calls;
    g_calls = &calls;
    CCScheduler* s = CCDirector::sharedDirector()->getScheduler();
    Counter a("a"), b("b"), c("c"), d("d");
    // The count goes from 1 to 2, so when the scheduler drops its own reference it cannot reach
    // zero and delete an object on the stack.
    a.retain(), b.retain(), c.retain(), d.retain();  // stack objects: never freed by the scheduler
    s->scheduleUpdateForTarget(&a, 5, false);
    s->scheduleUpdateForTarget(&b, -3, false);
    s->scheduleUpdateForTarget(&c, 0, false);
    s->scheduleUpdateForTarget(&d, 0, false);
    drv.advance(1);
    std::string order;
    for (auto& x : calls) order += x;
    // Lower priority numbers run first: b at -3, then c and d at 0 in the order they were added,
    // then a at 5.
    EXPECT_EQ(order, "bcda");
    s->pauseTarget(&c);
    calls.clear();
    drv.advance(1);
    order.clear();
    for (auto& x : calls) order += x;
    EXPECT_EQ(order, "bda") << "a paused target is skipped";
    // The counters and the vector are locals, so the scheduler and g_calls must let go of them
    // before the test returns.
    s->unscheduleAll();
    g_calls = nullptr;
}

TEST(CoreScheduler, DirectorPauseStopsTheClock)
{
    EngineDriver drv;
    drv.run(CCScene::create());
    Counter* c = new Counter();
    CCScheduler* s = CCDirector::sharedDirector()->getScheduler();
    s->scheduleSelector(schedule_selector(Counter::tick), c, 0, false);
    drv.advance(3);
    int before = c->ticks;
    CCDirector::sharedDirector()->pause();
    drv.advance(5);
    EXPECT_EQ(c->ticks, before);
    CCDirector::sharedDirector()->resume();
    drv.advance(2);
    // Both frames after the resume count, so the timer does not start its clock afresh.
    EXPECT_EQ(c->ticks, before + 2);
    s->unscheduleAllForTarget(c);
    c->release();
}

// How long the idle loop may sleep: 0 when the next tick calls something,
// the time left until the soonest timer, -1 when nothing is scheduled.
TEST(CoreScheduler, SecondsUntilNextRunFollowsTheSoonestTimer)
{
    EngineDriver drv;
    drv.run(CCScene::create());
    // A scheduler of the test's own, stepped by hand, so that just the entries made here matter
    // and time moves by exactly the dt passed in.
    CCScheduler* s = new CCScheduler();
    Counter* a = new Counter("a");
    Counter* b = new Counter("b");
    EXPECT_DOUBLE_EQ(s->secondsUntilNextRun(), -1.0) << "empty scheduler";

    s->scheduleSelector(schedule_selector(Counter::tick), a, 1.0f, false);
    EXPECT_DOUBLE_EQ(s->secondsUntilNextRun(), 0.0) << "a new timer starts its clock on the next tick";
    s->update(0.02f);  // starts the clock
    s->update(0.3f);
    EXPECT_NEAR(s->secondsUntilNextRun(), 0.7, 1e-4) << "1 s timer after 0.3 s";

    s->scheduleSelector(schedule_selector(Counter::tick), b, 0.5f, kCCRepeatForever, 0.2f, false);
    s->update(0.02f);
    EXPECT_NEAR(s->secondsUntilNextRun(), 0.2, 1e-4) << "a delay comes before the first interval";
    s->update(0.25f);
    EXPECT_EQ(b->ticks, 1);
    // a has run 0.3 + 0.02 + 0.25 = 0.57 s of its 1 s. b used 0.2 s of the last step for its delay
    // and carries 0.05 s into its 0.5 s interval.
    EXPECT_NEAR(s->secondsUntilNextRun(), 0.43, 1e-3) << "a is due in 0.43 s, b's next interval in 0.45 s";

    s->setTimeScale(2.f);
    EXPECT_NEAR(s->secondsUntilNextRun(), 0.215, 1e-3) << "time scale 2 halves the real wait";
    s->setTimeScale(1.f);

    s->pauseTarget(a);
    s->pauseTarget(b);
    EXPECT_DOUBLE_EQ(s->secondsUntilNextRun(), -1.0) << "paused timers never come due";
    s->resumeTarget(a);
    s->resumeTarget(b);

    s->unscheduleAll();
    s->scheduleUpdateForTarget(a, 0, false);
    EXPECT_DOUBLE_EQ(s->secondsUntilNextRun(), 0.0) << "a per-frame update";
    // The argument names a target whose per-frame update is left out of the answer. Nothing else
    // is scheduled, so the result is that of an empty scheduler.
    EXPECT_DOUBLE_EQ(s->secondsUntilNextRun(a), -1.0) << "the ignored update does not count";
    s->pauseTarget(a);
    EXPECT_DOUBLE_EQ(s->secondsUntilNextRun(), -1.0) << "paused update";
    s->unscheduleAll();
    s->release();
    a->release();
    b->release();
}
