// Scene graph: running state, children order, tags, transforms and
// conversions.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {
// Builds small node trees, runs them under an EngineDriver and checks life-cycle calls, child
// order and coordinate conversions. Probe nodes append their calls to the list g_events points to,
// which the CoreNode fixture sets before each test and resets to null after it. Tests compare the
// list as one string from joinEvents and clear it between steps. Nodes start out autoreleased, so
// a test that keeps one outside a running tree while frames pass retains it and releases it later.
std::vector<std::string>* g_events = nullptr;

// Records its life-cycle calls as "<name>.<call>".
class Probe : public CCNode {
public:
    // The name is set before init so that any logged call carries it. The caller must add or
    // retain the probe before the autorelease pool drains.
    static Probe* make(const char* name)
    {
        Probe* p = new Probe();
        p->m_name = name;
        p->init();
        p->autorelease();
        return p;
    }
    void onEnter() override
    {
        log("enter");
        CCNode::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        log("finish");
        CCNode::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        log("exitStart");
        CCNode::onExitTransitionDidStart();
    }
    void onExit() override
    {
        log("exit");
        CCNode::onExit();
    }
    void cleanup() override
    {
        log("cleanup");
        CCNode::cleanup();
    }
    // Has the float parameter a schedule selector requires; only the number of calls matters to
    // the tests.
    void tick(float) { ++ticks; }
    int ticks = 0;

private:
    void log(const char* what)
    {
        if (g_events) g_events->push_back(m_name + "." + what);
    }
    std::string m_name;
};

std::string joinEvents(const std::vector<std::string>& v)
{
    std::string s;
    // The space goes in front of every entry but the first, and an empty list gives "", which the
    // cases without expected calls rely on.
    for (const auto& e : v) s += (s.empty() ? "" : " ") + e;
    return s;
}

class CoreNode : public ::testing::Test {
protected:
    void SetUp() override { g_events = &events; }
    // Members are destroyed in reverse order, so events goes before drv. With the pointer null, a
    // probe that exits while the driver shuts down does not write into a dead vector.
    void TearDown() override { g_events = nullptr; }
    EngineDriver drv;
    std::vector<std::string> events;
};
}  // namespace

TEST_F(CoreNode, EnterAndExitReachChildrenInOrder)
{
    CCScene* scene = CCScene::create();
    Probe* parent = Probe::make("parent");
    parent->addChild(Probe::make("a"));
    parent->addChild(Probe::make("b"));
    scene->addChild(parent);
    drv.run(scene);
    // Children enter before their parent's own enter completes (the engine's
    // order: the override logs first, then the base walks the children).
    EXPECT_EQ(joinEvents(events), "parent.enter a.enter b.enter parent.finish a.finish b.finish");
    events.clear();
    // Each phase covers the whole subtree before the next begins: every exitStart, then every
    // exit, then every cleanup.
    parent->removeFromParentAndCleanup(true);
    EXPECT_EQ(joinEvents(events),
              "parent.exitStart a.exitStart b.exitStart parent.exit a.exit b.exit parent.cleanup a.cleanup b.cleanup");
}

TEST_F(CoreNode, RunningStateRules)
{
    // Enter and exit calls depend on the parent running, cleanup only on the flag given to
    // removeChild. Hence the second case logs c.cleanup with no exit before it, and the third
    // exits without cleanup.
    struct Case {
        const char* name;
        bool parentRunning;
        bool cleanup;
        const char* expectedOnAdd;
        const char* expectedOnRemove;
    } cases[] = {
        {"child added to a running parent", true, true, "c.enter c.finish", "c.exitStart c.exit c.cleanup"},
        {"child added to a parent not running", false, true, "", "c.cleanup"},
        {"removed without cleanup", true, false, "c.enter c.finish", "c.exitStart c.exit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCScene* scene = CCScene::create();
        CCNode* parent = CCNode::create();
        parent->retain();  // the detached parent has no other owner across frames
        if (c.parentRunning) scene->addChild(parent);
        drv.run(scene);
        events.clear();
        Probe* child = Probe::make("c");
        parent->addChild(child);
        EXPECT_EQ(joinEvents(events), c.expectedOnAdd);
        EXPECT_EQ(child->isRunning(), c.parentRunning);
        events.clear();
        // removeChild drops the parent's reference, and the child is still examined afterwards.
        child->retain();
        parent->removeChild(child, c.cleanup);
        EXPECT_EQ(joinEvents(events), c.expectedOnRemove);
        EXPECT_FALSE(child->isRunning());
        EXPECT_EQ(child->getParent(), nullptr);
        child->release();
        parent->release();
    }
}

TEST_F(CoreNode, ScheduleMadeBeforeEnterStartsOnEnterAndCleanupStopsEverything)
{
    CCScene* scene = CCScene::create();
    scene->retain();  // shown only later
    Probe* p = Probe::make("p");
    // p has no parent while the first frames run, so this reference keeps it alive until it joins
    // the scene.
    p->retain();
    p->schedule(schedule_selector(Probe::tick));
    p->runAction(CCActionInterval::create(10.f));
    // An empty scene lets frames pass while p stays outside the tree, which shows that its
    // schedule is held back.
    drv.run(CCScene::create());
    drv.advance(3);
    EXPECT_EQ(p->ticks, 0) << "a node that is not running is paused";
    scene->addChild(p);
    drv.run(scene);
    drv.advance(3);
    // Asks for two ticks out of three steps, leaving room for one step without a tick around the
    // scene change.
    EXPECT_GE(p->ticks, 2) << "the schedule starts when the node enters";
    EXPECT_EQ(p->numberOfRunningActions(), 1u);
    p->retain();
    p->removeFromParentAndCleanup(true);
    int ticks = p->ticks;
    EXPECT_EQ(p->numberOfRunningActions(), 0u) << "cleanup stops actions";
    EXPECT_FALSE(p->isScheduled(schedule_selector(Probe::tick))) << "cleanup stops schedules";
    // Entering again would resume a schedule that was merely paused. The unchanged count shows
    // that cleanup removed it.
    scene->addChild(p);
    drv.advance(3);
    EXPECT_EQ(p->ticks, ticks);
    // The two releases pair with the two retains of p above.
    p->release();
    p->release();
    scene->release();
}

TEST_F(CoreNode, ZOrderThenArrivalOrderAndFirstTagWins)
{
    CCScene* scene = CCScene::create();
    CCNode* parent = CCNode::create();
    scene->addChild(parent);
    struct Add {
        const char* name;
        int z;
        int tag;
    } adds[] = {{"a", 0, 1}, {"b", -1, 2}, {"c", 0, 1}, {"d", 5, 3}, {"e", 0, 4}};
    for (const Add& a : adds) {
        Probe* p = Probe::make(a.name);
        // The names are string literals, so the raw pointers stay valid for as long as the nodes
        // use them.
        p->setUserData((void*)a.name);
        parent->addChild(p, a.z, a.tag);
    }
    drv.run(scene);  // sorts on the first visit
    auto order = [&]() {
        std::string s;
        CCObject* o = nullptr;
        CCARRAY_FOREACH(parent->getChildren(), o) { s += (const char*)static_cast<CCNode*>(o)->getUserData(); }
        return s;
    };
    // b has z -1 and comes first, a, c and e share z 0 in the order they were added, and d with z
    // 5 is last.
    EXPECT_EQ(order(), "baced");
    EXPECT_STREQ((const char*)parent->getChildByTag(1)->getUserData(), "a") << "the first child with the tag";
    // Reordering to an equal z puts the child last among its equals.
    parent->reorderChild(parent->getChildByTag(1), 0);
    // The new order is read only after another frame, since sorting happens on a visit.
    drv.advance(1);
    EXPECT_EQ(order(), "bcead");
    // setZOrder goes through the parent too.
    parent->getChildByTag(3)->setZOrder(-5);
    drv.advance(1);
    // d moves from z 5 to -5, ahead of b at -1; the others keep their places.
    EXPECT_EQ(order(), "dbcea");
    // Small integers as user data survive the round trip.
    CCNode* n = CCNode::create();
    n->setUserData((void*)(intptr_t)12345);
    EXPECT_EQ((intptr_t)n->getUserData(), 12345);
}

TEST_F(CoreNode, ConversionsUnderRotationScaleAndFlip)
{
    CCScene* scene = CCScene::create();
    CCNode* parent = CCNode::create();
    parent->setPosition(ccp(100, 50));
    parent->setScale(2.f);
    parent->setRotation(90.f);  // clockwise
    CCNode* child = CCNode::create();
    child->setContentSize(CCSizeMake(20, 10));
    child->setAnchorPoint(ccp(0.5f, 0.5f));
    child->setPosition(ccp(10, 0));
    child->setScaleX(-1.f);
    parent->addChild(child);
    scene->addChild(parent);
    drv.run(scene);

    // A clockwise quarter turn maps (x, y) to (y, -x). Local (10, 10) lies (0, 5) from the anchor,
    // so it is (10, 5) in the parent, (20, 10) scaled, (10, -20) turned and (110, 30) after the
    // parent's position is added. Each pair is also checked backwards.
    struct Case {
        CCPoint local;
        CCPoint world;
    } cases[] = {
        // Child centre: (10,0) in the parent, scaled by 2 and turned clockwise.
        {ccp(10, 5), ccp(100, 30)},
        // The child's local x runs backwards (flip), y runs with the parent's.
        {ccp(20, 5), ccp(100, 50)},
        {ccp(10, 10), ccp(110, 30)},
    };
    for (const Case& c : cases) {
        CCPoint w = child->convertToWorldSpace(c.local);
        EXPECT_NEAR(w.x, c.world.x, 1e-3) << "local " << c.local.x << "," << c.local.y;
        EXPECT_NEAR(w.y, c.world.y, 1e-3) << "local " << c.local.x << "," << c.local.y;
        CCPoint back = child->convertToNodeSpace(c.world);
        EXPECT_NEAR(back.x, c.local.x, 1e-3);
        EXPECT_NEAR(back.y, c.local.y, 1e-3);
    }
    // This variant measures from the anchor point, and world (100, 30) is where the child's centre
    // lands.
    CCPoint ar = child->convertToNodeSpaceAR(ccp(100, 30));
    EXPECT_NEAR(ar.x, 0, 1e-3);
    EXPECT_NEAR(ar.y, 0, 1e-3);
    CCRect box = child->boundingBox();
    // The mirrored scale of -1 must not give a negative width; the box is in the parent's space.
    EXPECT_NEAR(box.size.width, 20, 1e-3);
    EXPECT_NEAR(box.getMidX(), 10, 1e-3);
}

TEST_F(CoreNode, LayersIgnoreTheirAnchorUnlessToldAndSkewShears)
{
    CCLayer* layer = CCLayer::create();
    layer->setContentSize(CCSizeMake(100, 100));
    layer->setPosition(ccp(10, 10));
    EXPECT_TRUE(layer->convertToWorldSpace(CCPointZero).equals(ccp(10, 10)));
    layer->ignoreAnchorPointForPosition(false);
    // With the anchor in force, half of the 100 by 100 size is taken off the position: 10 - 50 =
    // -40 on both axes.
    EXPECT_TRUE(layer->convertToWorldSpace(CCPointZero).equals(ccp(-40, -40)));

    CCNode* n = CCNode::create();
    n->setSkewX(45.f);
    CCPoint p = n->convertToWorldSpace(ccp(0, 10));
    EXPECT_NEAR(p.x, 10, 1e-3) << "skew X of 45 degrees moves x by y";
    EXPECT_NEAR(p.y, 10, 1e-3);
}
