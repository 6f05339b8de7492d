// The draw rule: frames are drawn only when something changed, except while a
// running node asks for its draw() on every frame.
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {
// Counts its draws and, when given a log, writes "d" on each draw and "u" on
// each scheduled update, so the order within a frame shows.
class CountingNode : public CCNode {
public:
    static CountingNode* make(bool everyFrame, std::string* trace = nullptr)
    {
        CountingNode* n = new CountingNode();
        n->init();
        n->autorelease();
        n->setDrawsEveryFrame(everyFrame);
        n->m_trace = trace;
        return n;
    }
    void draw() override
    {
        ++draws;
        if (m_trace) *m_trace += "d";
    }
    void update(float) override
    {
        ++updates;
        if (m_trace) *m_trace += "u";
    }
    int draws = 0;
    int updates = 0;

private:
    std::string* m_trace = nullptr;
};

unsigned int drawnFrames() { return CCDirector::sharedDirector()->getDrawnFrames(); }

CCScene* sceneHolding(CCNode* child)
{
    CCScene* s = CCScene::create();
    CCNode* holder = CCNode::create();  // a level between, as in real screens
    holder->addChild(child);
    s->addChild(holder, 0, 1);
    return s;
}
}  // namespace

// Every way a node stops running ends the every-frame drawing, and the screen
// is idle again: no frames drawn, nothing for the loop to wake for.
TEST(CoreDrawRule, EveryFrameNodeDrawsWhileRunningAndTheScreenIdlesOnceItStops)
{
    struct Case {
        const char* how;
        std::function<void(CountingNode*)> stop;
    };
    const std::vector<Case> cases = {
        {"removed from its parent", [](CountingNode* n) { n->removeFromParentAndCleanup(true); }},
        {"its parent removed", [](CountingNode* n) { n->getParent()->removeFromParentAndCleanup(true); }},
        {"flag cleared", [](CountingNode* n) { n->setDrawsEveryFrame(false); }},
        {"scene replaced", [](CountingNode*) { CCDirector::sharedDirector()->replaceScene(CCScene::create()); }},
        {"scene pushed over it", [](CountingNode*) { CCDirector::sharedDirector()->pushScene(CCScene::create()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        EngineDriver drv;
        CCDirector* d = CCDirector::sharedDirector();
        CountingNode* node = CountingNode::make(true);
        node->retain();
        drv.run(sceneHolding(node));
        drv.advance(2);
        int draws = node->draws;
        unsigned int frames = drawnFrames();
        drv.advance(10);
        EXPECT_EQ(node->draws - draws, 10) << "draw() runs on every frame of a still screen";
        EXPECT_EQ(drawnFrames() - frames, 10u);
        EXPECT_DOUBLE_EQ(d->getIdleWait(), 0.0) << "the loop must not block while such a node runs";

        c.stop(node);
        drv.advance(2);  // the change itself is drawn
        draws = node->draws;
        frames = drawnFrames();
        drv.advance(20);
        EXPECT_EQ(node->draws, draws) << "no more draws once it stopped";
        EXPECT_EQ(drawnFrames(), frames) << "an idle screen draws nothing";
        EXPECT_DOUBLE_EQ(d->getIdleWait(), -1.0) << "an idle screen lets the loop block";
        EXPECT_EQ(CCDirector::getEveryFrameDrawerCount(), 0u);
        node->release();
    }
}

TEST(CoreDrawRule, ScenePoppedBackToStartsDrawingAgain)
{
    EngineDriver drv;
    CountingNode* node = CountingNode::make(true);
    drv.run(sceneHolding(node));
    CCDirector::sharedDirector()->pushScene(CCScene::create());
    drv.advance(3);
    unsigned int frames = drawnFrames();
    drv.advance(10);
    EXPECT_EQ(drawnFrames(), frames) << "the covered scene does not keep the director drawing";
    CCDirector::sharedDirector()->popScene();
    drv.advance(2);
    int draws = node->draws;
    drv.advance(10);
    EXPECT_EQ(node->draws - draws, 10);
}

// Setting the flag twice, or on a node that is not running yet, counts the
// node once, from the moment it enters.
TEST(CoreDrawRule, FlagCountsEachRunningNodeOnce)
{
    EngineDriver drv;
    drv.run(CCScene::create());
    CountingNode* a = CountingNode::make(true);
    a->setDrawsEveryFrame(true);
    EXPECT_EQ(CCDirector::getEveryFrameDrawerCount(), 0u) << "not running yet";
    CountingNode* b = CountingNode::make(false);
    drv.scene()->addChild(a);
    drv.scene()->addChild(b);
    EXPECT_EQ(CCDirector::getEveryFrameDrawerCount(), 1u);
    b->setDrawsEveryFrame(true);
    b->setDrawsEveryFrame(true);
    EXPECT_EQ(CCDirector::getEveryFrameDrawerCount(), 2u);
    a->removeFromParentAndCleanup(true);
    EXPECT_EQ(CCDirector::getEveryFrameDrawerCount(), 1u);
    b->setDrawsEveryFrame(false);
    EXPECT_EQ(CCDirector::getEveryFrameDrawerCount(), 0u);
}

// A per-frame update ticks on every frame but draws nothing by itself; with
// the flag, each frame runs the update first and then the draw.
TEST(CoreDrawRule, ScheduledUpdatesTickWithoutDrawingUnlessTheNodeAsks)
{
    EngineDriver drv;
    CCDirector* d = CCDirector::sharedDirector();
    CountingNode* ticking = CountingNode::make(false);
    drv.run(sceneHolding(ticking));
    ticking->scheduleUpdate();
    drv.advance(2);
    unsigned int frames = drawnFrames();
    int updates = ticking->updates;
    drv.advance(10);
    EXPECT_EQ(ticking->updates - updates, 10) << "the update runs every frame";
    EXPECT_EQ(drawnFrames(), frames) << "but a still screen is not drawn for it";
    EXPECT_DOUBLE_EQ(d->getIdleWait(), 0.0) << "a per-frame update keeps the loop running";

    std::string trace;
    CountingNode* game = CountingNode::make(true, &trace);
    drv.scene()->addChild(game);
    game->scheduleUpdate();
    drv.advance(1);  // the update starts on the next tick
    trace.clear();
    drv.advance(3);
    EXPECT_EQ(trace, "ududud") << "update, then draw, on each frame";
}

// Minimised (animation stopped), nothing is drawn and the loop may block,
// whatever the nodes ask for; coming back resumes the every-frame drawing.
TEST(CoreDrawRule, StoppedAnimationDrawsNothing)
{
    EngineDriver drv;
    CCDirector* d = CCDirector::sharedDirector();
    CountingNode* node = CountingNode::make(true);
    drv.run(sceneHolding(node));
    drv.advance(2);
    d->stopAnimation();
    EXPECT_DOUBLE_EQ(d->getIdleWait(), -1.0);
    int draws = node->draws;
    for (int i = 0; i < 5; ++i) d->mainLoop();
    EXPECT_EQ(node->draws, draws);
    d->startAnimation();
    for (int i = 0; i < 5; ++i) d->mainLoop();
    EXPECT_EQ(node->draws - draws, 5);
}

// A node entered by hand and never exited (a test's leftover) does not make
// the next director draw every frame.
TEST(CoreDrawRule, NextDirectorStartsIdle)
{
    CCNode* leftover = nullptr;
    {
        EngineDriver drv;
        leftover = CountingNode::make(true);
        leftover->retain();
        leftover->onEnter();
        EXPECT_EQ(CCDirector::getEveryFrameDrawerCount(), 1u);
    }
    {
        EngineDriver drv;
        EXPECT_EQ(CCDirector::getEveryFrameDrawerCount(), 0u);
        CountingNode* node = CountingNode::make(true);
        drv.run(sceneHolding(node));
        leftover->release();  // freed while "running": must not cancel the live node
        EXPECT_EQ(CCDirector::getEveryFrameDrawerCount(), 1u);
    }
}
