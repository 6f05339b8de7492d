// Director: scene stack, notification node, transition contract, idle rule.
#include <gtest/gtest.h>
#include <SDL.h>
#include <string>
#include <vector>
#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {
std::vector<std::string>* g_log = nullptr;

class NamedScene : public CCScene {
public:
    static NamedScene* make(const std::string& name)
    {
        NamedScene* s = new NamedScene();
        s->m_name = name;
        s->init();
        s->autorelease();
        return s;
    }
    void onEnter() override
    {
        add("enter");
        CCScene::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        add("finish");
        CCScene::onEnterTransitionDidFinish();
    }
    void onExit() override
    {
        add("exit");
        CCScene::onExit();
    }
    void cleanup() override
    {
        add("cleanup");
        CCScene::cleanup();
    }
    ~NamedScene() override { add("deleted"); }

protected:
    void add(const char* what)
    {
        if (g_log) g_log->push_back(m_name + "." + what);
    }
    std::string m_name;
};

// The smallest scene transition that honours the director's contract: it
// enters the incoming scene itself, and on finishing replaces itself with it
// and exits (and cleans up) the outgoing one.
class FakeTransition : public NamedScene {
public:
    static FakeTransition* make(CCScene* in)
    {
        FakeTransition* t = new FakeTransition();
        t->m_name = "transition";
        t->init();
        t->m_in = in;
        in->retain();
        t->m_out = CCDirector::sharedDirector()->getRunningScene();
        t->m_out->retain();
        t->autorelease();
        return t;
    }
    ~FakeTransition() override
    {
        m_in->release();
        m_out->release();
    }
    bool isTransition() const override { return true; }
    void onEnter() override
    {
        NamedScene::onEnter();
        m_in->onEnter();
    }
    void finish()
    {
        // How the transition itself was shown (replaced: true, pushed: false)
        // decides whether the outgoing scene is cleaned up.
        m_cleanupOut = CCDirector::sharedDirector()->isSendCleanupToScene();
        CCDirector::sharedDirector()->replaceScene(m_in);
    }
    void onExit() override
    {
        NamedScene::onExit();
        m_out->onExit();
        m_in->onEnterTransitionDidFinish();
    }
    void cleanup() override
    {
        NamedScene::cleanup();
        if (m_cleanupOut) m_out->cleanup();
    }
    CCScene* m_in = nullptr;
    CCScene* m_out = nullptr;
    bool m_cleanupOut = false;
};

std::string joinLog(const std::vector<std::string>& v)
{
    std::string s;
    for (const auto& e : v) s += (s.empty() ? "" : " ") + e;
    return s;
}

class CoreDirector : public ::testing::Test {
protected:
    void SetUp() override { g_log = &log; }
    void TearDown() override { g_log = nullptr; }
    std::vector<std::string> log;
    EngineDriver drv;
};
}  // namespace

TEST_F(CoreDirector, ReplacePushAndPop)
{
    drv.run(NamedScene::make("a"));
    EXPECT_EQ(joinLog(log), "a.enter a.finish");
    log.clear();
    CCDirector::sharedDirector()->pushScene(NamedScene::make("b"));
    drv.advance(1);
    EXPECT_EQ(joinLog(log), "a.exit b.enter b.finish") << "a pushed-over scene exits but is not cleaned up";
    log.clear();
    CCDirector::sharedDirector()->popScene();
    drv.advance(1);
    EXPECT_EQ(joinLog(log), "b.exit b.cleanup b.deleted a.enter a.finish");
    log.clear();
    CCDirector::sharedDirector()->replaceScene(NamedScene::make("c"));
    drv.advance(1);
    EXPECT_EQ(joinLog(log), "a.exit a.cleanup a.deleted c.enter c.finish");
    log.clear();
    CCDirector::sharedDirector()->popScene();
    drv.advance(1);
    EXPECT_TRUE(CCDirector::sharedDirector()->isEnded()) << "popping the last scene ends the program";
}

TEST_F(CoreDirector, TransitionsRunTheSceneCallbacksThemselves)
{
    drv.run(NamedScene::make("old"));
    log.clear();
    NamedScene* incoming = NamedScene::make("new");
    FakeTransition* t = FakeTransition::make(incoming);
    CCDirector::sharedDirector()->replaceScene(t);
    drv.advance(1);
    EXPECT_EQ(joinLog(log), "transition.enter new.enter transition.finish")
        << "the director leaves the outgoing scene to the transition";
    log.clear();
    t->finish();
    drv.advance(1);
    EXPECT_EQ(joinLog(log),
              "transition.exit old.exit new.finish transition.cleanup old.cleanup old.deleted transition.deleted")
        << "the incoming scene is not entered twice";
    EXPECT_EQ(CCDirector::sharedDirector()->getRunningScene(), incoming);
}

TEST_F(CoreDirector, NotificationNodeIsDrawnAndScheduledButNeverEntered)
{
    drv.run(NamedScene::make("a"));
    CCLayerColor* note = CCLayerColor::create(ccc4(0, 255, 0, 255), 50, 50);
    CCDirector::sharedDirector()->setNotificationNode(note);
    EXPECT_FALSE(note->isRunning());
    note->onEnter();  // the owner enters it by hand
    note->runAction(CCActionInterval::create(0.1f));
    drv.advance(10);
    EXPECT_EQ(note->numberOfRunningActions(), 0u) << "its actions run";
    EXPECT_EQ(drv.pixelAt(ccp(25, 25)), 0x00FF00FFu) << "drawn over the scene";
    CCDirector::sharedDirector()->replaceScene(NamedScene::make("b"));
    drv.advance(1);
    EXPECT_TRUE(note->isRunning()) << "scene changes do not touch it";
    note->onExit();
    CCDirector::sharedDirector()->setNotificationNode(nullptr);
}

TEST_F(CoreDirector, IdleFramesAreNotDrawn)
{
    CCScene* scene = CCScene::create();
    CCLayerColor* box = CCLayerColor::create(ccc4(255, 0, 0, 255), 10, 10);
    scene->addChild(box);
    drv.run(scene);
    drv.advance(2);
    unsigned int drawn = CCDirector::sharedDirector()->getDrawnFrames();
    drv.advance(50);
    EXPECT_EQ(CCDirector::sharedDirector()->getDrawnFrames(), drawn) << "nothing changed, nothing drawn";
    box->setPosition(ccp(5, 5));
    drv.advance(3);
    EXPECT_EQ(CCDirector::sharedDirector()->getDrawnFrames(), drawn + 1) << "one change, one frame";
    box->runAction(CCActionInterval::create(0.1f));
    drv.advance(10);
    EXPECT_GE(CCDirector::sharedDirector()->getDrawnFrames(), drawn + 6) << "running actions redraw every frame";
}

namespace {
class HalfSecondTicker : public CCObject {
public:
    void tick(float) { ++ticks; }
    int ticks = 0;
};
}  // namespace

// The loop's idle rule: how long it may block, and that a blocked loop still
// fires the timer that woke it.
TEST_F(CoreDirector, IdleWaitFollowsChangesActionsAndTimers)
{
    CCDirector* d = CCDirector::sharedDirector();
    CCScene* scene = CCScene::create();
    CCLayerColor* box = CCLayerColor::create(ccc4(255, 0, 0, 255), 10, 10);
    scene->addChild(box);
    drv.run(scene);
    drv.advance(2);
    EXPECT_DOUBLE_EQ(d->getIdleWait(), -1.0) << "a still scene with nothing scheduled";

    box->setPosition(ccp(3, 3));
    EXPECT_DOUBLE_EQ(d->getIdleWait(), 0.0) << "a change must be drawn";
    drv.advance(1);
    box->runAction(CCActionInterval::create(0.1f));
    drv.advance(1);
    EXPECT_DOUBLE_EQ(d->getIdleWait(), 0.0) << "a running action";
    drv.advance(10);
    EXPECT_DOUBLE_EQ(d->getIdleWait(), -1.0) << "the action is over";

    HalfSecondTicker* t = new HalfSecondTicker();
    d->getScheduler()->scheduleSelector(schedule_selector(HalfSecondTicker::tick), t, 0.5f, false);
    EXPECT_DOUBLE_EQ(d->getIdleWait(), 0.0) << "a new timer starts its clock next frame";
    drv.advance(2);
    EXPECT_NEAR(d->getIdleWait(), 0.48, 1e-4) << "0.5 s timer, one 0.02 s frame after its start";
    d->pause();
    EXPECT_DOUBLE_EQ(d->getIdleWait(), -1.0) << "a paused director ticks nothing";
    d->resume();
    drv.advance(1);
    d->getScheduler()->unscheduleAllForTarget(t);

    // The real loop: one wait blocks until the timer is due and fires it.
    d->getScheduler()->scheduleSelector(schedule_selector(HalfSecondTicker::tick), t, 0.06f, false);
    drv.advance(2);  // clock started, 0.02 s passed
    d->setFixedDeltaTime(0);
    d->mainLoop();  // measured time from here on
    int before = t->ticks;
    unsigned int frames = d->getTotalFrames();
    CCApplication::waitForNextFrame(SDL_GetPerformanceCounter());
    EXPECT_EQ(t->ticks, before + 1) << "the timer that ended the wait fired";
    EXPECT_LE(d->getTotalFrames() - frames, 1u) << "no frames ran while waiting";
    d->setFixedDeltaTime(0.02f);
    d->getScheduler()->unscheduleAllForTarget(t);
    t->release();
}

// A node holds the director's action manager and scheduler, and they hold the
// nodes they work for. A scene built and dropped without ever running (a
// screen made, then replaced before its first frame) must still be freed when
// the director goes, or every such screen stays in memory for good.
TEST(CoreDirectorPurge, NodesWithActionsOrTimersThatNeverRanAreFreed)
{
    std::vector<std::string> events;
    g_log = &events;
    {
        EngineDriver own;
        own.run(NamedScene::make("shown"));
        NamedScene* never = NamedScene::make("never");
        never->runAction(CCRepeatForever::create(CCRotateBy::create(1.f, 90.f)));
        NamedScene* timed = NamedScene::make("timed");
        timed->scheduleUpdate();
        // Dropped without entering: only the engine's own references remain.
        own.advance(1);
    }
    g_log = nullptr;
    const std::string all = joinLog(events);
    for (const char* name : {"never", "timed", "shown"})
        EXPECT_NE(all.find(std::string(name) + ".deleted"), std::string::npos) << name << " not freed: " << all;
}
