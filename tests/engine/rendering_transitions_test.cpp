// Scene transitions: who is told what and when, touches off meanwhile, the
// effect half-way, and the last frame showing only the new scene.
#include <gtest/gtest.h>

#include <functional>
#include <iomanip>
#include <string>
#include <vector>

#include "rendering_test_util.h"
#include "testing/EngineDriver.h"
#include "transitions/CCTransition.h"
#include "transitions/CCTransitionPageTurn.h"
#include "transitions/CCTransitionProgress.h"
#include "effects/CCPageTurn3D.h"

using namespace cocos2d;
using namespace rendering_test;

namespace {

// One log for all scenes, so calls to different scenes keep their relative order. It lives on from
// test to test, and a test has to clear it just before the step it wants to examine.
std::vector<std::string>& callLog()
{
    static std::vector<std::string> log;
    return log;
}

// A scene that writes its life-cycle calls to the log, filled with one colour
// and a pattern of squares so that a moving or bending scene shows.
class LoggingScene : public CCScene {
public:
    static LoggingScene* create(const std::string& name, ccColor3B colour, ccColor3B squares)
    {
        LoggingScene* s = new LoggingScene();
        s->init();
        // The caller gets no reference of its own. A scene that is looked at after the director
        // may have dropped it must be retained by the test.
        s->autorelease();
        s->m_name = name;
        // The layout depends on the window size, so the tests set up an EngineDriver before they
        // create a scene.
        const CCSize win = CCDirector::sharedDirector()->getWinSize();
        // Added before the squares so that it is drawn beneath them and is the scene's first
        // child, which backgroundOf relies on.
        s->addChild(CCLayerColor::create(ccc4(colour.r, colour.g, colour.b, 255)));
        for (int i = 0; i < 8; ++i) {
            for (int j = 0; j < 5; ++j) {
                // Leaves out every other cell like a chessboard, so 20 of the 40 cells get a
                // square. The squares sit at cell centres, which keeps the cell borders, at
                // multiples of 1/8 and 1/5 of the window, in the background colour.
                if ((i + j) % 2) continue;
                CCSprite* sq = solidSprite(60, 60, ccc4(squares.r, squares.g, squares.b, 255));
                sq->setPosition(CCPoint(win.width * (i + 0.5f) / 8, win.height * (j + 0.5f) / 5));
                s->addChild(sq);
            }
        }
        return s;
    }
    void onEnter() override
    {
        // Written before the base class runs, here and in the other overrides, so the log shows
        // the order in which the calls arrived. The base call must still follow, as isRunning and
        // the children depend on it.
        callLog().push_back(m_name + ".enter");
        CCScene::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        callLog().push_back(m_name + ".finish");
        CCScene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        callLog().push_back(m_name + ".exitStart");
        CCScene::onExitTransitionDidStart();
    }
    void onExit() override
    {
        callLog().push_back(m_name + ".exit");
        CCScene::onExit();
    }
    void cleanup() override
    {
        callLog().push_back(m_name + ".cleanup");
        CCScene::cleanup();
    }

private:
    std::string m_name;
};

// Takes the duration in seconds and the incoming scene. The result is typed as the common base
// class so that all kinds fit in one list.
typedef std::function<CCScene*(float, CCScene*)> Factory;
struct Kind {
    const char* name;
    Factory make;
};

// Other tests pick entries by position, such as 8 for the cross-fade and 13 and 14 for the page
// turns, so a new kind belongs at the end of the list.
std::vector<Kind> everyTransition()
{
    return {
        {"MoveInL", [](float t, CCScene* s) { return (CCScene*)CCTransitionMoveInL::create(t, s); }},
        {"MoveInR", [](float t, CCScene* s) { return (CCScene*)CCTransitionMoveInR::create(t, s); }},
        {"MoveInT", [](float t, CCScene* s) { return (CCScene*)CCTransitionMoveInT::create(t, s); }},
        {"MoveInB", [](float t, CCScene* s) { return (CCScene*)CCTransitionMoveInB::create(t, s); }},
        {"SlideInL", [](float t, CCScene* s) { return (CCScene*)CCTransitionSlideInL::create(t, s); }},
        {"SlideInR", [](float t, CCScene* s) { return (CCScene*)CCTransitionSlideInR::create(t, s); }},
        {"Fade", [](float t, CCScene* s) { return (CCScene*)CCTransitionFade::create(t, s); }},
        {"FadeWhite", [](float t, CCScene* s) { return (CCScene*)CCTransitionFade::create(t, s, ccWHITE); }},
        {"CrossFade", [](float t, CCScene* s) { return (CCScene*)CCTransitionCrossFade::create(t, s); }},
        {"ProgressInOut", [](float t, CCScene* s) { return (CCScene*)CCTransitionProgressInOut::create(t, s); }},
        {"ProgressOutIn", [](float t, CCScene* s) { return (CCScene*)CCTransitionProgressOutIn::create(t, s); }},
        {"ProgressHorizontal",
         [](float t, CCScene* s) { return (CCScene*)CCTransitionProgressHorizontal::create(t, s); }},
        {"ProgressVertical", [](float t, CCScene* s) { return (CCScene*)CCTransitionProgressVertical::create(t, s); }},
        {"PageTurn", [](float t, CCScene* s) { return (CCScene*)CCTransitionPageTurn::create(t, s, false); }},
        {"PageTurnBack", [](float t, CCScene* s) { return (CCScene*)CCTransitionPageTurn::create(t, s, true); }},
    };
}

// Comparing the whole log as one string checks order, missing calls and repeats together, and
// makes a failure readable.
std::string joinedCalls(const std::vector<std::string>& v)
{
    std::string s;
    for (const auto& e : v) s += (s.empty() ? "" : " ") + e;
    return s;
}

bool touchesOn() { return CCDirector::sharedDirector()->getTouchDispatcher()->isDispatchEvents(); }

// The two backgrounds must stay well apart in their channels. Even the closest, green with 230
// against 190, differ by 40, so at the largest tolerance used, 10, no pixel can pass for both.
const ccColor3B kOldColour = {250, 230, 140}, kOldSquares = {220, 90, 60};
const ccColor3B kNewColour = {120, 190, 250}, kNewSquares = {40, 80, 160};

}  // namespace

TEST(RenderingTransitions, EveryTransitionTellsTheScenesInOrderAndEndsOnTheNewScene)
{
    numiko::testing::EngineDriver driver;
    // The new scene alone, as the reference for the last frame.
    driver.run(LoggingScene::create("ref", kNewColour, kNewSquares));
    // The image belongs to the test, which releases it after the last kind has been compared with
    // it.
    CCImage* reference = driver.captureFrame();
    ASSERT_NE(reference, nullptr);
    for (const Kind& kind : everyTransition()) {
        LoggingScene* a = LoggingScene::create("A", kOldColour, kOldSquares);
        a->retain();  // looked at after the director lets it go
        driver.run(a);
        LoggingScene* b = LoggingScene::create("B", kNewColour, kNewSquares);
        // Drops what starting A, and leaving the scene of the round before, have written, so the
        // log begins with the transition.
        callLog().clear();
        CCScene* transition = kind.make(0.5f, b);
        ASSERT_NE(transition, nullptr) << kind.name;
        CCDirector::sharedDirector()->replaceScene(transition);
        driver.advance();
        // In the first frame the old scene hears that it is leaving before the new one enters, and
        // it has not exited yet.
        EXPECT_EQ(joinedCalls(callLog()), "A.exitStart B.enter") << kind.name << " at the start";
        EXPECT_FALSE(touchesOn()) << kind.name << ": touches must be off during the transition";
        EXPECT_TRUE(a->isRunning() && b->isRunning()) << kind.name << ": both scenes live meanwhile";
        driver.advance(20);  // 0.42 s in: not done yet
        EXPECT_EQ(driver.scene(), transition) << kind.name << " ended early";
        // Still the two calls from the first frame: nothing may be told to either scene while the
        // effect runs.
        EXPECT_EQ(callLog().size(), 2u) << kind.name << ": " << joinedCalls(callLog());
        // Makes 29 frames in all. At 0.02 s each that is 0.58 s, safely beyond the 0.5 s of the
        // transition.
        driver.advance(8);
        EXPECT_EQ(driver.scene(), b) << kind.name << " did not hand over to the new scene";
        // The old scene exits before the new one learns that it has arrived, and the cleanup comes
        // last because a replaced scene is not coming back.
        EXPECT_EQ(joinedCalls(callLog()), "A.exitStart B.enter A.exit B.finish A.cleanup") << kind.name;
        EXPECT_TRUE(touchesOn()) << kind.name << ": touches must be back on";
        EXPECT_FALSE(a->isRunning()) << kind.name;
        // Effects may move, scale, hide or bend the incoming scene. All of that has to be undone,
        // or the scene would go on being drawn wrongly after the hand-over.
        EXPECT_TRUE(b->isVisible() && b->getPosition().equals(CCPointZero) && b->getScale() == 1.f &&
                    b->getGrid() == nullptr)
            << kind.name << ": the new scene must be left as it was";
        CCImage* last = driver.captureFrame();
        ASSERT_NE(last, nullptr);
        const double diff = numiko::testing::EngineDriver::differenceRatio(reference, last, 2);
        // Exactly zero, since even a small remainder would mean that a trace of the old scene or
        // the effect is left.
        EXPECT_EQ(diff, 0.0) << kind.name << ": the last frame differs from the new scene alone";
        last->release();
        a->release();
    }
    reference->release();
}

TEST(RenderingTransitions, APushedTransitionKeepsTheOldSceneForPop)
{
    numiko::testing::EngineDriver driver;
    LoggingScene* a = LoggingScene::create("A", kOldColour, kOldSquares);
    driver.run(a);
    callLog().clear();
    LoggingScene* b = LoggingScene::create("B", kNewColour, kNewSquares);
    CCDirector::sharedDirector()->pushScene(CCTransitionProgressInOut::create(0.3f, b));
    // Longer than the 0.3 s of the transition, so the hand-over to B is complete.
    driver.advanceSeconds(0.5f);
    EXPECT_EQ(driver.scene(), b);
    EXPECT_EQ(joinedCalls(callLog()), "A.exitStart B.enter A.exit B.finish") << "a pushed scene is not cleaned up";
    callLog().clear();
    // A was never retained by this test; it is still usable because the director's stack has kept
    // it under B.
    CCDirector::sharedDirector()->popScene();
    driver.advance(2);
    EXPECT_EQ(driver.scene(), a);
    EXPECT_TRUE(a->isRunning());
}

TEST(RenderingTransitions, ReplacedBeforeItsEndTheNewSceneLeavesToo)
{
    numiko::testing::EngineDriver driver;
    LoggingScene* a = LoggingScene::create("A", kOldColour, kOldSquares);
    driver.run(a);
    LoggingScene* b = LoggingScene::create("B", kNewColour, kNewSquares);
    // B is asked about after another scene has replaced the transition, when nothing else need be
    // holding it.
    b->retain();
    CCDirector::sharedDirector()->replaceScene(CCTransitionFade::create(1.0f, b));
    // At 0.02 s a frame this is 0.1 s into a fade of 1 s, so B has entered but not arrived.
    driver.advance(5);
    callLog().clear();
    LoggingScene* c = LoggingScene::create("C", kOldColour, kNewSquares);
    CCDirector::sharedDirector()->replaceScene(c);
    driver.advance(2);
    EXPECT_EQ(driver.scene(), c);
    // The director only knows the transition as its running scene. B was entered by the
    // transition, so the transition also has to make it exit when it is cut short.
    EXPECT_FALSE(b->isRunning()) << "the scene that never arrived must not stay running: " << joinedCalls(callLog());
    EXPECT_TRUE(c->isRunning()) << "the new scene never entered: " << joinedCalls(callLog());
    EXPECT_TRUE(touchesOn());
    b->release();
}

TEST(RenderingTransitions, ATransitionAskedForDuringAnotherStartsFromTheSceneComingIn)
{
    // A scene that moves on while it is still coming in (a screen whose
    // first frames already have somewhere to go): its own transition cuts
    // the running one short and runs to its end. At every moment of the
    // first transition, and for replaced and pushed scenes.
    numiko::testing::EngineDriver driver;
    // The first frame, an early one, the middle and the last frame before the end: 49 frames of
    // 0.02 s make 0.98 s of the 1 s fade.
    for (int frame : {1, 10, 25, 49}) {
        for (bool pushed : {false, true}) {
            SCOPED_TRACE(testing::Message() << "at frame " << frame << (pushed ? ", pushed" : ", replaced"));
            // A pushed round ends with two scenes on the stack. They are brought down to one
            // first, because the scene count checked below depends on it.
            while (CCDirector::sharedDirector()->getSceneCount() > 1) {
                CCDirector::sharedDirector()->popScene();
                driver.advance(1);
            }
            LoggingScene* a = LoggingScene::create("A", kOldColour, kOldSquares);
            // A and B are both looked at after the director may have let go of them.
            a->retain();
            driver.run(a);
            LoggingScene* b = LoggingScene::create("B", kNewColour, kNewSquares);
            b->retain();
            CCTransitionScene* fade = CCTransitionFade::create(1.0f, b);
            if (pushed)
                CCDirector::sharedDirector()->pushScene(fade);
            else
                CCDirector::sharedDirector()->replaceScene(fade);
            driver.advance(frame);
            // If the fade had already ended, the round would no longer test a transition that
            // interrupts another.
            ASSERT_EQ(driver.scene(), fade);
            callLog().clear();
            LoggingScene* c = LoggingScene::create("C", kOldColour, kNewSquares);
            CCDirector::sharedDirector()->replaceScene(CCTransitionPageTurn::create(0.5f, c, false));
            driver.advance(2);
            // Cutting the fade short completes A's exit, with a cleanup only if A was replaced and
            // not pushed over. B then starts to leave without ever having been told that it
            // arrived, so there is no B.finish in the log.
            EXPECT_EQ(joinedCalls(callLog()),
                      pushed ? "A.exit B.exitStart C.enter" : "A.exit A.cleanup B.exitStart C.enter")
                << "the fade must let the old scene go and the page turn start from the new one";
            EXPECT_FALSE(touchesOn());
            // Three times the page turn's 0.5 s, so a turn that has not finished by now never
            // will.
            driver.advanceSeconds(1.5f);
            EXPECT_EQ(driver.scene(), c) << "the page turn never arrived: " << joinedCalls(callLog());
            EXPECT_TRUE(c->isRunning());
            EXPECT_FALSE(b->isRunning());
            EXPECT_FALSE(a->isRunning());
            EXPECT_TRUE(touchesOn());
            // C takes the place of B at the top of the stack. After a push A is still below it,
            // which makes two; otherwise C is alone.
            EXPECT_EQ(CCDirector::sharedDirector()->getSceneCount(), pushed ? 2u : 1u);
            // The fade, cut short, never puts its scene back.
            driver.advanceSeconds(1.f);
            EXPECT_EQ(driver.scene(), c);
            b->release();
            a->release();
        }
    }
}

namespace {
// What a scene's own action asks for when it moves on.
enum class Change { Replace, ReplaceWithFade, Push };

// A CCObject, because CCCallFunc calls a member function of such a target. It holds a reference to
// the next scene, which belongs to no parent or director until the change is made.
class SceneChanger : public CCObject {
public:
    // The scene must not be null. Its reference is given back in the destructor, so the changer
    // has to live until its action has fired.
    SceneChanger(Change how, CCScene* next) : how(how), next(next) { next->retain(); }
    ~SceneChanger() override { next->release(); }
    void change()
    {
        CCDirector* director = CCDirector::sharedDirector();
        if (how == Change::Replace) director->replaceScene(next);
        // The fade is created only now, because a transition takes the scene running at its
        // creation as the one to leave.
        if (how == Change::ReplaceWithFade) director->replaceScene(CCTransitionFade::create(0.3f, next));
        if (how == Change::Push) director->pushScene(next);
    }

private:
    Change how;
    CCScene* next;
};

const char* nameOf(Change how)
{
    return how == Change::Replace ? "replaced" : how == Change::ReplaceWithFade ? "replaced with a fade" : "pushed";
}
}  // namespace

TEST(RenderingTransitions, ASceneChangeAskedForAroundTheEndOfATransitionIsNeverLost)
{
    // The new scene moves on by an action of its own after a delay, as a
    // screen with somewhere to go does. The action manager runs before the
    // transition's own update, so with a delay near the transition's length
    // the change is asked for in the very frame the transition ends; it must
    // win over the transition's own hand-over then as at any other moment.
    //
    // Every delay from 0.94 s to 1.04 s for a plain change; the other kinds
    // of change around the last frame (0.98 s and 0.99 s reach it: the
    // delay's clock starts one frame after the fade's).
    numiko::testing::EngineDriver driver;
    for (Change how : {Change::Replace, Change::ReplaceWithFade, Change::Push}) {
        // In hundredths of a second: 94 to 104 gives eleven delays for a plain replacement, and 97
        // to 100 gives four for each of the other two kinds, so there are 19 rounds in all.
        const int first = how == Change::Replace ? 94 : 97, last = how == Change::Replace ? 104 : 100;
        // Counted in whole numbers so that rounding errors do not add up from step to step and the
        // last delay is certain to be tried.
        for (int hundredths = first; hundredths <= last; ++hundredths) {
            const float delay = hundredths / 100.f;
            SCOPED_TRACE(testing::Message() << nameOf(how) << " after " << std::fixed << std::setprecision(2) << delay
                                            << " s of a 1 s fade");
            while (CCDirector::sharedDirector()->getSceneCount() > 1) {
                CCDirector::sharedDirector()->popScene();
                driver.advance(1);
            }
            driver.run(LoggingScene::create("A", kOldColour, kOldSquares));
            LoggingScene* b = LoggingScene::create("B", kNewColour, kNewSquares);
            // B and C are compared and asked for their state after the change, when the director
            // may have released either of them.
            b->retain();
            LoggingScene* c = LoggingScene::create("C", kOldColour, kNewSquares);
            c->retain();
            SceneChanger* changer = new SceneChanger(how, c);
            // Gives up the creator's reference, so from here on the callback action is what keeps
            // the changer alive.
            changer->autorelease();
            // B is not running yet, so its action waits. The delay starts to count when the fade
            // lets B enter.
            b->runAction(CCSequence::create(CCDelayTime::create(delay),
                                            CCCallFunc::create(changer, callfunc_selector(SceneChanger::change)),
                                            nullptr));
            CCDirector::sharedDirector()->replaceScene(CCTransitionFade::create(1.0f, b));
            callLog().clear();
            // Leaves time for the slowest round: a change asked for at 1.00 s followed by its own
            // fade of 0.3 s ends at about 1.3 s.
            driver.advanceSeconds(1.4f);
            EXPECT_EQ(driver.scene(), c) << "the screen stayed on " << (driver.scene() == b ? "B" : "another scene")
                                         << ": " << joinedCalls(callLog());
            EXPECT_TRUE(c->isRunning()) << joinedCalls(callLog());
            EXPECT_FALSE(b->isRunning()) << joinedCalls(callLog());
            EXPECT_TRUE(touchesOn());
            // Only a push keeps B on the stack beneath C.
            EXPECT_EQ(CCDirector::sharedDirector()->getSceneCount(), how == Change::Push ? 2u : 1u);
            if (how == Change::Push) {
                // The pushed scene comes back to B, not to the fade.
                CCDirector::sharedDirector()->popScene();
                driver.advance(2);
                // The stack has to hold B itself. Had the push stored the transition, popping
                // would bring back a fade that is already over.
                EXPECT_EQ(driver.scene(), b);
                EXPECT_TRUE(b->isRunning());
            }
            b->release();
            c->release();
        }
    }
}

TEST(RenderingTransitions, NoTransitionToANullOrTheRunningScene)
{
    numiko::testing::EngineDriver driver;
    LoggingScene* a = LoggingScene::create("A", kOldColour, kOldSquares);
    driver.run(a);
    // Null is the answer in both cases, so a caller has to check the result before handing it to
    // the director.
    EXPECT_EQ(CCTransitionFade::create(0.5f, nullptr), nullptr);
    // The running scene would be both the one that leaves and the one that arrives.
    EXPECT_EQ(CCTransitionPageTurn::create(0.5f, a, false), nullptr);
}

namespace {
struct HalfWay {
    const char* name;
    Factory make;
    // Design points (as shares of the window) and which scene shows there.
    std::vector<std::pair<CCPoint, char>> probes;
};

// 'A' the old scene's colour, 'B' the new one's; probes avoid the squares.
unsigned colourOf(char which)
{
    const ccColor3B c = which == 'A' ? kOldColour : kNewColour;
    // Packed as 0xRRGGBBAA with full alpha, the layout that near and hex work on. The old colour
    // 250, 230, 140 becomes FAE68CFF.
    return ((unsigned)c.r << 24) | ((unsigned)c.g << 16) | ((unsigned)c.b << 8) | 0xFF;
}
}  // namespace

TEST(RenderingTransitions, HalfWayEachEffectShowsBothScenesWhereExpected)
{
    numiko::testing::EngineDriver driver;
    // The pictures saved below are for a person to look at; the checks work on the captured frame
    // in memory.
    const std::string folder = lookFolder();
    // Probe points sit between the squares: x at multiples of 1/8, y of 1/5.
    const std::vector<HalfWay> cases = {
        {"MoveInL", everyTransition()[0].make, {{CCPoint(0.25f, 0.4f), 'B'}, {CCPoint(0.875f, 0.4f), 'A'}}},
        {"MoveInR", everyTransition()[1].make, {{CCPoint(0.125f, 0.4f), 'A'}, {CCPoint(0.875f, 0.4f), 'B'}}},
        {"MoveInT", everyTransition()[2].make, {{CCPoint(0.25f, 0.8f), 'B'}, {CCPoint(0.25f, 0.2f), 'A'}}},
        {"MoveInB", everyTransition()[3].make, {{CCPoint(0.25f, 0.2f), 'B'}, {CCPoint(0.25f, 0.8f), 'A'}}},
        {"ProgressInOut", everyTransition()[9].make, {{CCPoint(0.5f, 0.4f), 'B'}, {CCPoint(0.0f, 0.0f), 'A'}}},
        {"ProgressOutIn", everyTransition()[10].make, {{CCPoint(0.5f, 0.4f), 'A'}, {CCPoint(0.0f, 0.0f), 'B'}}},
        {"ProgressHorizontal", everyTransition()[11].make, {{CCPoint(0.25f, 0.4f), 'B'}, {CCPoint(0.875f, 0.4f), 'A'}}},
        {"ProgressVertical", everyTransition()[12].make, {{CCPoint(0.25f, 0.8f), 'B'}, {CCPoint(0.25f, 0.2f), 'A'}}},
        {"PageTurn", everyTransition()[13].make, {{CCPoint(0.99f, 0.01f), 'B'}, {CCPoint(0.01f, 0.99f), 'A'}}},
        {"PageTurnBack", everyTransition()[14].make, {{CCPoint(0.99f, 0.01f), 'A'}, {CCPoint(0.01f, 0.99f), 'B'}}},
    };
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    for (const HalfWay& c : cases) {
        driver.run(LoggingScene::create("A", kOldColour, kOldSquares));
        CCDirector::sharedDirector()->replaceScene(c.make(1.0f, LoggingScene::create("B", kNewColour, kNewSquares)));
        driver.advance(26);  // about half of 1 s
        CCImage* frame = driver.captureFrame();
        ASSERT_NE(frame, nullptr) << c.name;
        frame->saveToFile((folder + "/halfway_" + c.name + ".png").c_str(), false);
        for (const auto& probe : c.probes) {
            // The shares become design points, whose y grows upwards: 0.2 of the height is near
            // the bottom, where MoveInB must already show the new scene.
            const CCPoint at(probe.first.x * win.width, probe.first.y * win.height);
            const CCPoint f = CCEGLView::sharedOpenGLView()->designToFrame(at);
            // Rows of the image run downwards, so a probe at design height 0 lands on the row
            // number equal to the height, one past the last. The upper limit pulls it back into
            // the picture.
            const int fx = std::min((int)f.x, frame->getWidth() - 1), fy = std::min((int)f.y, frame->getHeight() - 1);
            // The lower limit does the same for a position that comes out slightly negative.
            const unsigned got = frame->pixelAt(std::max(0, fx), std::max(0, fy));
            // Ten steps per channel leave room for rounding and smoothing, yet are far less than
            // the distance between the two backgrounds.
            EXPECT_TRUE(near(got, colourOf(probe.second), 10))
                << c.name << " at (" << at.x << "," << at.y << "): got " << hex(got) << ", expected the "
                << (probe.second == 'A' ? "old" : "new") << " scene";
        }
        frame->release();
        // Together with the 26 frames, or 0.52 s, this passes the 1 s mark, so the transition is
        // over before the next case starts.
        driver.advanceSeconds(0.6f);
    }
}

TEST(RenderingTransitions, APageTurnBendsThePageRatherThanFading)
{
    // Along the bottom edge, mid-turn, the old page ends abruptly where it
    // rolls up and the new scene is uncovered behind it: there is a sharp
    // border, not a blend of both colours.
    numiko::testing::EngineDriver driver;
    // Scenes without squares, so a pixel on the examined row that has neither background colour
    // can come only from the effect.
    driver.run(colourScene(kOldColour));
    CCDirector::sharedDirector()->replaceScene(CCTransitionPageTurn::create(1.0f, colourScene(kNewColour), false));
    // About 0.4 s at 0.02 s a frame, when the fold is somewhere along the bottom edge and both
    // scenes can be seen there.
    driver.advance(20);
    CCImage* frame = driver.captureFrame();
    ASSERT_NE(frame, nullptr);
    int oldPixels = 0, newPixels = 0, other = 0;
    // Rows count from the top, so this is just above the lower edge and clear of the outermost
    // rows.
    const int y = frame->getHeight() - 3;
    // Every second column is enough: more than 20 hits mean that a colour covers over 40 pixels of
    // the row. A plain blend would give neither colour in such numbers.
    for (int x = 0; x < frame->getWidth(); x += 2) {
        const unsigned p = frame->pixelAt(x, y);
        if (near(p, colourOf('A'), 6))
            ++oldPixels;
        else if (near(p, colourOf('B'), 6))
            ++newPixels;
        else
            ++other;
    }
    EXPECT_GT(oldPixels, 20) << "old page at the bottom edge";
    EXPECT_GT(newPixels, 20) << "uncovered new scene at the bottom edge";
    frame->release();
}

namespace {
// Valid only for scenes made by LoggingScene::create or colourScene, which add the colour layer
// first. The cast is not checked, so another kind of first child would be misread.
CCLayerColor* backgroundOf(CCScene* scene) { return static_cast<CCLayerColor*>(scene->getChildren()->getVector()[0]); }
}  // namespace

TEST(RenderingTransitions, KeptScenePicturesDrawTheSamePixelsAndChangedScenesAreDrawnAgain)
{
    // While neither scene changes, the cross-fade and the page turn show
    // pictures of the scenes taken earlier. Their frames must match frames for
    // which everything is drawn again (markDirty from outside the transition
    // on every frame), also on the frame after both scenes changed colour.
    const ccColor3B kChanged = {60, 200, 90};
    // Counts pixels that differ in the slightest, with no tolerance. The loops use the size of the
    // first image, so both must be equally large, as two frames of one driver are.
    auto differing = [](CCImage* a, CCImage* b) {
        int n = 0;
        for (int y = 0; y < a->getHeight(); ++y)
            for (int x = 0; x < a->getWidth(); ++x) n += a->pixelAt(x, y) != b->pixelAt(x, y);
        return n;
    };
    const std::vector<Kind> cases = {everyTransition()[8], everyTransition()[13], everyTransition()[14]};
    for (const char* renderer : {"software", "opengl"}) {
        // Each renderer gets a driver of its own, which is destroyed at the end of the round
        // before the next one starts.
        numiko::testing::EngineDriver::Options options;
        options.renderer = renderer;
        numiko::testing::EngineDriver driver(options);
        for (const Kind& c : cases) {
            // [run][0]: half-way; [run][1]: the next frame, after the change.
            CCImage* frames[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}};
            // The first run lets the transition use its kept pictures; the second forces the
            // scenes to be drawn again and serves as the reference. Apart from that both take the
            // same steps, so their frames can be compared one to one.
            for (int redraw = 0; redraw < 2; ++redraw) {
                driver.run(LoggingScene::create("A", kOldColour, kOldSquares));
                CCDirector::sharedDirector()->replaceScene(
                    c.make(1.0f, LoggingScene::create("B", kNewColour, kNewSquares)));
                // Advances one frame at a time because the request to redraw has to be made again
                // before each of them.
                for (int i = 0; i < 26; ++i) {
                    if (redraw) CCDirector::markDirty();
                    driver.advance(1);
                }
                frames[redraw][0] = driver.captureFrame();
                // The cast holds because only about 0.52 s of the 1 s transition have passed, so
                // the director's scene is still the transition.
                CCTransitionScene* t = static_cast<CCTransitionScene*>(driver.scene());
                // Only the layer is changed and the transition is not told, so it has to find out
                // for itself that its picture of the scene is out of date.
                backgroundOf(t->getInScene())->setColor(kChanged);
                backgroundOf(t->getOutScene())->setColor(kChanged);
                driver.advance(1);
                frames[redraw][1] = driver.captureFrame();
                // Runs the transition to its end, so the next run starts from an ordinary scene.
                // The pointer to the transition must not be used after this.
                driver.advanceSeconds(1.1f);
                ASSERT_TRUE(frames[redraw][0] && frames[redraw][1]) << c.name << " " << renderer;
            }
            EXPECT_EQ(differing(frames[0][0], frames[1][0]), 0) << c.name << " " << renderer << ": half-way";
            EXPECT_EQ(differing(frames[0][1], frames[1][1]), 0) << c.name << " " << renderer << ": after the change";
            // Most of the window is background, which is now green in both scenes.
            const unsigned green = ((unsigned)kChanged.r << 24) | ((unsigned)kChanged.g << 16) |
                                   ((unsigned)kChanged.b << 8) | 255;
            int greenPixels = 0;
            for (int y = 0; y < frames[0][1]->getHeight(); ++y)
                for (int x = 0; x < frames[0][1]->getWidth(); ++x)
                    greenPixels += near(frames[0][1]->pixelAt(x, y), green, 3);
            // The comparison of the two runs would also succeed if both went on showing the old
            // colours. This check makes sure that the new colour really reached the screen.
            EXPECT_GT(greenPixels, frames[0][1]->getWidth() * frames[0][1]->getHeight() / 3)
                << c.name << " " << renderer << ": the change shows on the next frame";
            // Both runs captured two frames each, and all four images belong to the test.
            for (auto& run : frames)
                for (CCImage* f : run) f->release();
        }
    }
}

namespace {
class TurnWatcher : public CCObject {
public:
    // A count rather than a flag, so a callback that fires twice in one sequence is noticed: 1 is
    // expected after the turn and 2 after the reverse.
    int done = 0;
    void onTurned() { ++done; }
};
}  // namespace

TEST(RenderingPageTurn3D, APageTurnsAwayAndTheReverseLaysItBackDown)
{
    // As the chapter book does: a page sprite turns in a sequence, then a
    // callback runs; the other page comes back with the reverse.
    numiko::testing::EngineDriver driver;
    CCScene* scene = colourScene(kNewColour);
    CCSprite* page = solidSprite(800, 600, ccc4(kOldColour.r, kOldColour.g, kOldColour.b, 255));
    // The page is 800 by 600 around this point, so it covers x from 200 to 1000 and y from 84 to
    // 684. The middle shows the page while it lies flat and the scene behind it once it has turned
    // away.
    page->setPosition(CCPoint(600, 384));
    scene->addChild(page, 100);
    driver.run(scene);
    // It lives on the stack, so both sequences that call it have to be finished before the test
    // returns.
    TurnWatcher watcher;
    const CCPoint middle(600, 384);
    ASSERT_TRUE(near(driver.pixelAt(middle), colourOf('A'), 4)) << hex(driver.pixelAt(middle));

    CCPageTurn3D* turn = CCPageTurn3D::create(0.5f, CCSize(64, 120));
    turn->retain();  // kept to make its reverse later
    page->runAction(
        CCSequence::create(turn, CCCallFunc::create(&watcher, callfunc_selector(TurnWatcher::onTurned)), nullptr));
    // About 0.24 s of the 0.5 s turn, so the callback must still be waiting and the page must be
    // drawn through its grid.
    driver.advance(12);
    EXPECT_EQ(watcher.done, 0);
    EXPECT_NE(page->getGrid(), nullptr) << "turning through a grid";
    // Brings the total to about 0.64 s, past the end of the turn and the callback behind it.
    driver.advanceSeconds(0.4f);
    EXPECT_EQ(watcher.done, 1) << "the callback after the turn";
    EXPECT_TRUE(near(driver.pixelAt(middle), colourOf('B'), 4))
        << "the turned page must be gone: " << hex(driver.pixelAt(middle));

    page->runAction(CCSequence::create(
        turn->reverse(), CCCallFunc::create(&watcher, callfunc_selector(TurnWatcher::onTurned)), nullptr));
    // Just after its start the reverse must still have the page out of sight. If it began with a
    // flat page, the page would flash up here for a moment.
    driver.advance(2);
    EXPECT_TRUE(near(driver.pixelAt(middle), colourOf('B'), 4)) << "the page starts turned away";
    driver.advanceSeconds(0.6f);
    EXPECT_EQ(watcher.done, 2);
    // The last step of the reverse has to remove the grid, so that the page is drawn as an
    // ordinary sprite again and its middle shows the page colour.
    EXPECT_EQ(page->getGrid(), nullptr) << "a page laid flat needs no grid";
    EXPECT_TRUE(near(driver.pixelAt(middle), colourOf('A'), 4)) << hex(driver.pixelAt(middle));
    turn->release();
}
