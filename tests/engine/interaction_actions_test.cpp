// Actions: value tables at t = 0, 1/2, 1 and after the end, composition
// (sequences, spawns, repeats), callbacks, tags and frame catch-up.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {

// Checks how actions change a node over time. A table-driven test steps single actions by hand and
// compares one probed float with the expected value at the start, halfway, at the end and after
// stopping. The later tests mostly hand actions to a node in a running scene and let the driver
// advance frames, reading results from the node or from a shared call log. The first step of an
// action only starts its clock, so n driver frames of 0.02 s give (n - 1) * 0.02 s of action time;
// expected values depend on that offset.
struct ActionCase {
    const char* name;
    // A factory rather than a finished action, so the action is created only when its row runs,
    // after the node has been set up.
    std::function<CCFiniteTimeAction*()> make;
    // May be null, in which case the node keeps the state addSprite gives it; the loop tests for
    // that before calling.
    std::function<void(CCNode*)> setup;
    // Reduces the checked property to one float, so positions, angles, colours and visibility
    // share one comparison. An action with two interesting properties gets two rows.
    std::function<float(CCNode*)> probe;
    float at0, atHalf, at1;
};

float posX(CCNode* n) { return n->getPositionX(); }
float posY(CCNode* n) { return n->getPositionY(); }
// CCNode itself has no opacity, hence the cross-cast to the colour interface. The node must
// implement CCRGBAProtocol, as the sprites made by addSprite do.
float opacity(CCNode* n) { return dynamic_cast<CCRGBAProtocol*>(n)->getOpacity(); }

// Absolute points for a curve that starts at the sprite's (100, 100). Halfway the weights are 1/8,
// 3/8, 3/8, 1/8, so y = (100 + 3 * 300 + 3 * 300 + 100) / 8 = 250 and x = (100 + 3 * 100 + 3 * 300
// + 300) / 8 = 200, the values the BezierTo rows expect.
ccBezierConfig bezier()
{
    ccBezierConfig c;
    c.controlPoint_1 = ccp(100, 300);
    c.controlPoint_2 = ccp(300, 300);
    c.endPosition = ccp(300, 100);
    return c;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own driver and an
// empty scene, and no running action carries over.
class InteractionActions : public ::testing::Test {
protected:
    EngineDriver driver;
    CCScene* scene = nullptr;

    void SetUp() override
    {
        scene = CCScene::create();
        // The scene has to be handed to the driver before a test adds nodes and runs actions:
        // cocos2d keeps the actions of a node paused while the node is not in a running scene.
        driver.run(scene);
    }

    // The position (100, 100) is the base of the expected coordinates throughout these tests;
    // changing it shifts the tables and the literal results alike. Scale 1, rotation 0, white and
    // full opacity are the sprite's defaults, and the table relies on those too.
    CCSprite* addSprite()
    {
        CCSprite* s = CCSprite::create();
        s->setPosition(ccp(100, 100));
        scene->addChild(s);
        return s;
    }
};

}  // namespace

TEST_F(InteractionActions, ValuesAtStartHalfEndAndAfter)
{
    // The numbers follow from the sprite's defaults. RotateTo 270 goes the short way, 270 - 360 =
    // -90. EaseIn at rate 2 gives 0.5^2 = 0.25 of 100, so 125; EaseOut gives 0.5^(1/2) = 0.7071,
    // so 170.7107. ElasticOut at one half is 1 + 2^-5 * 0.5 = 1.015625, so 201.5625, already past
    // its target. In the spawn, the 1 s fade is over when the 2 s move is halfway.
    std::vector<ActionCase> cases = {
        {"MoveTo x", [] { return CCMoveTo::create(2, ccp(300, 50)); }, nullptr, posX, 100, 200, 300},
        {"MoveTo y", [] { return CCMoveTo::create(2, ccp(300, 50)); }, nullptr, posY, 100, 75, 50},
        {"MoveBy x", [] { return CCMoveBy::create(2, ccp(50, -20)); }, nullptr, posX, 100, 125, 150},
        {"MoveBy reverse x", [] { return CCMoveBy::create(2, ccp(50, -20))->reverse(); }, nullptr, posX, 100, 75, 50},
        {"MoveBy reverse y", [] { return CCMoveBy::create(2, ccp(50, -20))->reverse(); }, nullptr, posY, 100, 110, 120},
        {"ScaleTo", [] { return CCScaleTo::create(2, 3); }, nullptr, [](CCNode* n) { return n->getScaleX(); }, 1, 2, 3},
        {"ScaleTo y of (x, y)", [] { return CCScaleTo::create(2, 1, 0.55f); }, nullptr,
         [](CCNode* n) { return n->getScaleY(); }, 1, 0.775f, 0.55f},
        {"ScaleTo negative (mirror)", [] { return CCScaleTo::create(2, -1, 1); }, nullptr,
         [](CCNode* n) { return n->getScaleX(); }, 1, 0, -1},
        {"ScaleBy from 2", [] { return CCScaleBy::create(2, 0.5f); }, [](CCNode* n) { n->setScale(2); },
         [](CCNode* n) { return n->getScaleX(); }, 2, 1.5f, 1},
        {"ScaleBy reverse", [] { return CCScaleBy::create(2, 2)->reverse(); }, nullptr,
         [](CCNode* n) { return n->getScaleX(); }, 1, 0.75f, 0.5f},
        {"RotateTo short way", [] { return CCRotateTo::create(2, 270); }, nullptr,
         [](CCNode* n) { return n->getRotation(); }, 0, -45, -90},
        {"RotateBy 360", [] { return CCRotateBy::create(2, 360); }, nullptr, [](CCNode* n) { return n->getRotation(); },
         0, 180, 360},
        {"RotateBy reverse", [] { return CCRotateBy::create(2, 90)->reverse(); }, nullptr,
         [](CCNode* n) { return n->getRotation(); }, 0, -45, -90},
        {"SkewTo", [] { return CCSkewTo::create(2, 30, 0); }, nullptr, [](CCNode* n) { return n->getSkewX(); }, 0, 15,
         30},
        {"FadeIn", [] { return CCFadeIn::create(2); }, nullptr, opacity, 0, 127, 255},
        {"FadeOut", [] { return CCFadeOut::create(2); }, nullptr, opacity, 255, 127, 0},
        {"FadeTo", [] { return CCFadeTo::create(2, 55); }, nullptr, opacity, 255, 155, 55},
        {"FadeIn reverse", [] { return CCFadeIn::create(2)->reverse(); }, nullptr, opacity, 255, 127, 0},
        {"TintTo red", [] { return CCTintTo::create(2, 0, 100, 200); }, nullptr,
         [](CCNode* n) { return (float)dynamic_cast<CCRGBAProtocol*>(n)->getColor().r; }, 255, 127, 0},
        {"TintTo blue", [] { return CCTintTo::create(2, 0, 100, 200); }, nullptr,
         [](CCNode* n) { return (float)dynamic_cast<CCRGBAProtocol*>(n)->getColor().b; }, 255, 227, 200},
        {"Blink hides, then restores", [] { return CCBlink::create(2, 2); }, nullptr,
         [](CCNode* n) { return n->isVisible() ? 1.f : 0.f; }, 0, 0, 1},
        {"JumpBy x", [] { return CCJumpBy::create(2, ccp(100, 0), 50, 1); }, nullptr, posX, 100, 150, 200},
        {"JumpBy y peaks halfway", [] { return CCJumpBy::create(2, ccp(100, 0), 50, 1); }, nullptr, posY, 100, 150,
         100},
        {"BezierTo x", [] { return CCBezierTo::create(2, bezier()); }, nullptr, posX, 100, 200, 300},
        {"BezierTo y", [] { return CCBezierTo::create(2, bezier()); }, nullptr, posY, 100, 250, 100},
        {"DelayTime keeps the node", [] { return CCDelayTime::create(2); }, nullptr, posX, 100, 100, 100},
        {"EaseIn rate 2", [] { return CCEaseIn::create(CCMoveBy::create(2, ccp(100, 0)), 2); }, nullptr, posX, 100, 125,
         200},
        {"EaseOut rate 2", [] { return CCEaseOut::create(CCMoveBy::create(2, ccp(100, 0)), 2); }, nullptr, posX, 100,
         170.7107f, 200},
        {"EaseElasticOut overshoots", [] { return CCEaseElasticOut::create(CCMoveBy::create(2, ccp(100, 0))); },
         nullptr, posX, 100, 201.5625f, 200},
        {"EaseElasticInOut halfway", [] { return CCEaseElasticInOut::create(CCMoveBy::create(2, ccp(100, 0))); },
         nullptr, posX, 100, 150, 200},
        {"Sequence x",
         [] { return CCSequence::create(CCMoveBy::create(1, ccp(100, 0)), CCMoveBy::create(1, ccp(0, 100)), nullptr); },
         nullptr, posX, 100, 200, 200},
        {"Sequence y",
         [] { return CCSequence::create(CCMoveBy::create(1, ccp(100, 0)), CCMoveBy::create(1, ccp(0, 100)), nullptr); },
         nullptr, posY, 100, 100, 200},
        {"Sequence reverse x",
         [] {
             // Reversing swaps the order as well as the directions: the vertical move now runs
             // first, so x is still 100 at half time and only then falls to 0.
             return CCSequence::create(CCMoveBy::create(1, ccp(100, 0)), CCMoveBy::create(1, ccp(0, 100)), nullptr)
                 ->reverse();
         },
         nullptr, posX, 100, 100, 0},
        {"Spawn move",
         [] { return CCSpawn::create(CCMoveBy::create(2, ccp(100, 0)), CCFadeTo::create(1, 0), nullptr); }, nullptr,
         posX, 100, 150, 200},
        {"Spawn short fade done at half",
         [] { return CCSpawn::create(CCMoveBy::create(2, ccp(100, 0)), CCFadeTo::create(1, 0), nullptr); }, nullptr,
         opacity, 255, 0, 0},
        {"Repeat 4 moves", [] { return CCRepeat::create(CCMoveBy::create(0.5f, ccp(10, 0)), 4); }, nullptr, posX, 100,
         120, 140},
        {"Repeat 0 times", [] { return CCRepeat::create(CCMoveBy::create(0.5f, ccp(10, 0)), 0); }, nullptr, posX, 100,
         100, 100},
        {"Copy of a move",
         [] {
             // copy() returns a reference the caller owns, while the create() factories return
             // autoreleased actions. Autoreleasing the copy gives this row the same ownership as
             // the others, so the loop's own retain and release balance for it too.
             CCObject* c = CCMoveBy::create(2, ccp(20, 0))->copy();
             c->autorelease();
             return static_cast<CCFiniteTimeAction*>(c);
         },
         nullptr, posX, 100, 110, 120},
    };

    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.name);
        CCSprite* node = addSprite();
        // Must come before startWithTarget, where relative actions read their starting values:
        // ScaleBy from 2 expects 2, 1.5 and 1 only because the scale is already 2 by then.
        if (c.setup) c.setup(node);
        CCFiniteTimeAction* action = c.make();
        ASSERT_NE(action, nullptr);
        // Stepping by hand bypasses the action manager, which would otherwise hold a reference, so
        // the loop keeps its own until after stop().
        action->retain();
        float d = action->getDuration();
        action->startWithTarget(node);
        action->step(0);  // the first step starts the clock
        // The tolerance of 0.6 absorbs byte rounding, such as an opacity of 127.5 stored as 127,
        // yet still tells visible (1) from hidden (0) in the Blink row.
        EXPECT_NEAR(c.probe(node), c.at0, 0.6f) << c.name << " at t=0";
        action->step(d / 2);
        EXPECT_NEAR(c.probe(node), c.atHalf, 0.6f) << c.name << " at t=1/2";
        // A repeat of 0 lasts no time, so it may rightly be done before the second half step; the
        // check applies only to actions with a real duration.
        if (d > 0.001f) {
            EXPECT_FALSE(action->isDone()) << c.name << " done at t=1/2";
        }
        action->step(d / 2);
        EXPECT_NEAR(c.probe(node), c.at1, 0.6f) << c.name << " at t=1";
        EXPECT_TRUE(action->isDone()) << c.name << " not done at t=1";
        action->stop();
        // Probed again because stop() can itself change the node, for instance by restoring a
        // saved state; the end value has to survive it.
        EXPECT_NEAR(c.probe(node), c.at1, 0.6f) << c.name << " after the end";
        action->release();
        node->removeFromParent();
    }
}

namespace {

// Records callbacks in order.
class CallLog : public CCObject {
public:
    std::vector<std::string> calls;
    // Filled by both withNode and withData, so its indices follow the order of those two calls
    // together, while data and objects each count only their own callback.
    std::vector<CCNode*> nodes;
    std::vector<void*> data;
    std::vector<CCObject*> objects;
    void a() { calls.push_back("a"); }
    void b() { calls.push_back("b"); }
    void c() { calls.push_back("c"); }
    void withNode(CCNode* n)
    {
        calls.push_back("n");
        nodes.push_back(n);
    }
    void withData(CCNode* n, void* d)
    {
        calls.push_back("nd");
        nodes.push_back(n);
        data.push_back(d);
    }
    void withObject(CCObject* o)
    {
        calls.push_back("o");
        objects.push_back(o);
    }
    // Each entry is followed by a comma, the last one included, so three calls read "a,b,c," and
    // an empty log gives an empty string.
    std::string joined() const
    {
        std::string s;
        for (const auto& c : calls) s += c + ",";
        return s;
    }
};

}  // namespace

// With frames of 0.02 s, the second frame alone crosses the first move (to 0.01), callback a, the
// delay (to 0.015), callback b and half of the second move. The third frame, at 0.04, finishes the
// rest. Steps that begin and end inside one frame must still take full effect.
TEST_F(InteractionActions, OneLongFrameRunsEveryStepOfASequenceInOrderOnce)
{
    CallLog* log = new CallLog();
    CCSprite* node = addSprite();
    node->runAction(CCSequence::create(
        CCMoveBy::create(0.01f, ccp(10, 0)), CCCallFunc::create(log, callfunc_selector(CallLog::a)),
        CCDelayTime::create(0.005f), CCCallFunc::create(log, callfunc_selector(CallLog::b)),
        CCMoveBy::create(0.01f, ccp(0, 10)), CCCallFunc::create(log, callfunc_selector(CallLog::c)), nullptr));
    driver.advance(3);  // 0.04 s after the first step covers all 0.025 s
    EXPECT_EQ(log->joined(), "a,b,c,");
    EXPECT_FLOAT_EQ(node->getPositionX(), 110);
    EXPECT_FLOAT_EQ(node->getPositionY(), 110);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    // Extra frames after the end would expose a callback that is fired again by a finished
    // sequence.
    driver.advance(5);
    EXPECT_EQ(log->joined(), "a,b,c,") << "callbacks must fire exactly once";
    log->release();
}

TEST_F(InteractionActions, CallbacksGetTheirNodeDataAndObject)
{
    CallLog* log = new CallLog();
    CCSprite* node = addSprite();
    CCString* payload = CCString::create("payload");
    // The value 7 is passed as a bare pointer value and never dereferenced; it only has to arrive
    // unchanged.
    node->runAction(
        CCSequence::create(CCDelayTime::create(0.1f), CCCallFuncN::create(log, callfuncN_selector(CallLog::withNode)),
                           CCCallFuncND::create(log, callfuncND_selector(CallLog::withData), (void*)7),
                           CCCallFuncO::create(log, callfuncO_selector(CallLog::withObject), payload), nullptr));
    driver.advanceSeconds(0.06f);
    EXPECT_TRUE(log->calls.empty()) << "fired before its delay: " << log->joined();
    driver.advanceSeconds(0.1f);
    ASSERT_EQ(log->joined(), "n,nd,o,");
    // Only addresses are compared from here on. Entry 0 comes from withNode and entry 1 from
    // withData, matching the order just asserted; that assertion is fatal, so the indexing below
    // cannot run past the end.
    EXPECT_EQ(log->nodes[0], node);
    EXPECT_EQ(log->nodes[1], node);
    EXPECT_EQ(log->data[0], (void*)7);
    EXPECT_EQ(log->objects[0], payload);
    log->release();
}

TEST_F(InteractionActions, RepeatZeroForeverAndInstants)
{
    CallLog* log = new CallLog();
    CCSprite* zero = addSprite();
    zero->runAction(
        CCRepeat::create(CCSequence::create(CCMoveBy::create(0.1f, ccp(10, 0)),
                                            CCCallFunc::create(log, callfunc_selector(CallLog::a)), nullptr),
                         0));
    CCSprite* thrice = addSprite();
    thrice->runAction(CCRepeat::create(CCCallFunc::create(log, callfunc_selector(CallLog::b)), 3));
    CCSprite* forever = addSprite();
    forever->runAction(CCRepeatForever::create(CCSequence::create(
        CCDelayTime::create(0.1f), CCCallFunc::create(log, callfunc_selector(CallLog::c)), nullptr)));

    driver.advance(51);  // one second after the first step
    int a = 0, b = 0, c = 0;
    // Everything that is neither "a" nor "b" counts as "c", which holds because only those three
    // callbacks are used in this test.
    for (const auto& s : log->calls) (s == "a" ? a : s == "b" ? b : c)++;
    EXPECT_EQ(a, 0) << "a repeat of 0 must not run its action";
    EXPECT_FLOAT_EQ(zero->getPositionX(), 100);
    EXPECT_EQ(zero->numberOfRunningActions(), 0u) << "a repeat of 0 ends at once";
    EXPECT_EQ(b, 3) << "an instant repeated 3 times";
    // Ten rounds of 0.1 s end exactly at one second, so float rounding may push the tenth call
    // into the next frame; both 9 and 10 are accepted.
    EXPECT_GE(c, 9);
    EXPECT_LE(c, 10) << "forever: one call per 0.1 s";
    EXPECT_EQ(forever->numberOfRunningActions(), 1u);
    log->release();
}

TEST_F(InteractionActions, ForeverCatchesUpWhenAFrameSpansSeveralRounds)
{
    CallLog* log = new CallLog();
    CCSprite* node = addSprite();
    CCRepeatForever* forever = CCRepeatForever::create(CCSequence::create(
        CCDelayTime::create(0.01f), CCCallFunc::create(log, callfunc_selector(CallLog::a)), nullptr));
    forever->retain();
    forever->startWithTarget(node);
    // Without this zero step the 0.055 s would be taken as the first step, which only starts the
    // clock, and no round would be counted.
    forever->step(0);
    // Five rounds take 0.05 s and a sixth would need 0.06 s; stopping between the two keeps
    // rounding from changing the count. The time left over from each round has to carry into the
    // next for all five to fire.
    forever->step(0.055f);  // five whole rounds
    EXPECT_EQ(log->calls.size(), 5u) << log->joined();
    forever->stop();
    forever->release();
    log->release();
}

// Both moves write the same position, so each has to add its own progress to where the node is
// now, not set a point computed from its start. That gives x = 100 + 100 and y = 100 + 100 + 1000.
TEST_F(InteractionActions, MovesStackAndKeepOutsideRepositioning)
{
    CCSprite* node = addSprite();
    node->runAction(CCMoveBy::create(1, ccp(100, 0)));
    node->runAction(CCMoveBy::create(1, ccp(0, 100)));
    driver.advance(26);  // half way
    node->setPosition(node->getPosition() + ccp(0, 1000));
    driver.advance(30);
    EXPECT_NEAR(node->getPositionX(), 200, 0.01f);
    EXPECT_NEAR(node->getPositionY(), 1200, 0.01f) << "a reposition during a move is kept";
}

TEST_F(InteractionActions, ZeroDurationActionsComplete)
{
    CCSprite* node = addSprite();
    node->runAction(CCMoveTo::create(0, ccp(40, 60)));
    CCSprite* turner = addSprite();
    // The turn has no length, so a whole round is the 0.1 s delay and the 90 degrees must be added
    // in full each time.
    turner->runAction(
        CCRepeatForever::create(CCSequence::create(CCDelayTime::create(0.1f), CCRotateBy::create(0, 90), nullptr)));
    CCSprite* scaled = addSprite();
    scaled->runAction(CCScaleTo::create(0, 0));
    driver.advance(3);
    EXPECT_FLOAT_EQ(node->getPositionX(), 40);
    EXPECT_FLOAT_EQ(node->getPositionY(), 60);
    EXPECT_FLOAT_EQ(scaled->getScale(), 0);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    driver.advance(50);
    // Counts rounds from the accumulated angle, which works because rotation is not wrapped at
    // 360: ten rounds read 900 degrees. The 53 frames give 1.04 s, and the lower bound of 9 leaves
    // room for rounding.
    float turns = turner->getRotation() / 90;
    EXPECT_GE(turns, 9);
    EXPECT_LE(turns, 10);
}

TEST_F(InteractionActions, TagsStopAndSpeed)
{
    CCSprite* node = addSprite();
    CCAction* tagged = CCMoveBy::create(1, ccp(100, 0));
    tagged->setTag(6789);
    node->runAction(tagged);
    CCSpeed* speed = CCSpeed::create(CCRotateBy::create(1, 90), 2);
    speed->setTag(3);
    node->runAction(speed);
    EXPECT_EQ(node->getActionByTag(6789), tagged);
    EXPECT_EQ(node->getActionByTag(3), speed);
    driver.advance(27);  // 0.52 s after the first step
    EXPECT_FLOAT_EQ(node->getRotation(), 90) << "speed 2 finishes a 1 s turn in 0.5 s";
    EXPECT_EQ(node->getActionByTag(3), nullptr);
    // At 0.52 s the 1 s move is only about half done, so this interrupts a live action, and the
    // ten frames after it would show any further movement.
    node->stopAction(tagged);
    float x = node->getPositionX();
    driver.advance(10);
    EXPECT_FLOAT_EQ(node->getPositionX(), x) << "a stopped action must not move the node";
    node->runAction(CCMoveBy::create(1, ccp(100, 0)));
    node->runAction(CCFadeOut::create(1));
    // Called before any frame runs, so it must also clear actions that have not taken their first
    // step.
    node->stopAllActions();
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(InteractionActions, RemoveSelfEndsTheSequence)
{
    CallLog* log = new CallLog();
    CCSprite* node = addSprite();
    // Removal drops the scene's reference to the node; this one keeps the node valid for the
    // checks afterwards and is given back at the end.
    node->retain();
    node->runAction(CCSequence::create(CCDelayTime::create(0.05f), CCRemoveSelf::create(), CCDelayTime::create(0.1f),
                                       CCCallFunc::create(log, callfunc_selector(CallLog::a)), nullptr));
    // Fifteen frames give 0.28 s, well past the 0.15 s the whole sequence would need, so an empty
    // log means the sequence was cut off and not merely still waiting.
    driver.advance(15);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_TRUE(log->calls.empty()) << "cleanup stops the rest of the sequence";
    node->release();
    log->release();
}

TEST_F(InteractionActions, AnimateShowsFramesAndRestoresTheOriginal)
{
    std::string dir = std::string(NUMIKO_SOURCE_DIR) + "/tests/engine/fixtures/interaction/";
    CCSprite* sprite = CCSprite::create((dir + "panel.png").c_str());
    ASSERT_NE(sprite, nullptr);
    scene->addChild(sprite);
    CCAnimation* anim = CCAnimation::create();
    anim->addSpriteFrameWithFileName((dir + "star.png").c_str());
    anim->addSpriteFrameWithFileName((dir + "button.png").c_str());
    anim->setDelayPerUnit(0.1f);
    anim->setRestoreOriginalFrame(true);
    sprite->runAction(CCAnimate::create(anim));
    // Two frames of 0.1 s make a 0.2 s animation. The three checks fall at 0.02 s (first picture),
    // 0.12 s (second) and 0.32 s (finished, original back).
    driver.advance(2);
    EXPECT_NE(EngineDriver::textureFile(sprite).find("star.png"), std::string::npos)
        << EngineDriver::textureFile(sprite);
    driver.advance(5);
    EXPECT_NE(EngineDriver::textureFile(sprite).find("button.png"), std::string::npos)
        << EngineDriver::textureFile(sprite);
    driver.advance(10);
    EXPECT_NE(EngineDriver::textureFile(sprite).find("panel.png"), std::string::npos)
        << "restore-original-frame: " << EngineDriver::textureFile(sprite);
}

TEST_F(InteractionActions, ProgressToDrivesATimer)
{
    std::string dir = std::string(NUMIKO_SOURCE_DIR) + "/tests/engine/fixtures/interaction/";
    CCProgressTimer* bar = CCProgressTimer::create(CCSprite::create((dir + "bar_fill.png").c_str()));
    ASSERT_NE(bar, nullptr);
    bar->setType(kCCProgressTimerTypeBar);
    // Midpoint x = 0 with a change rate of (1, 0) makes the bar grow from its left edge in width
    // only. The percentage checked below does not depend on either.
    bar->setMidpoint(ccp(0, 0));
    bar->setBarChangeRate(ccp(1, 0));
    scene->addChild(bar);
    bar->runAction(CCProgressTo::create(1, 90));
    driver.advance(26);
    // After 0.5 s the bar is halfway from 0 to 90, hence 45; the later check runs past the end and
    // must read exactly 90, with no overshoot.
    EXPECT_NEAR(bar->getPercentage(), 45, 1);
    driver.advance(30);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 90);
}
