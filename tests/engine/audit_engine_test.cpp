// Engine behaviours the other engine tests leave out: the desktop's platform
// answers, the director's coordinate flips and animation switch, a touch's
// previous location and view location, replacing a menu item's picture, the
// flip actions and the boxed numbers.
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <vector>
#include "testing/EngineDriver.h"
#include "../support/ScopedEnv.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {

// Paths start at NUMIKO_SOURCE_DIR, so the pictures are found without relying on the folder the
// test is started in. The result is a temporary string: callers take c_str() inside the same full
// expression as the engine call, and must not keep that pointer afterwards.
std::string fixture(const char* name)
{
    return std::string(NUMIKO_SOURCE_DIR) + "/tests/engine/fixtures/interaction/" + name;
}

// CCApplication leaves these three callbacks abstract, so an object of it needs this concrete
// class. The test using it asks questions of the object and never calls run(), so the empty bodies
// are enough.
class NullApp : public CCApplication {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

}  // namespace

TEST(AuditPlatform, TheDesktopIsTheWindowsTargetWithA50FpsIntervalAndTheLocaleLanguage)
{
    EngineDriver drv;
    NullApp app;
    EXPECT_EQ(CCApplication::sharedApplication(), &app);
    EXPECT_EQ(app.getTargetPlatform(), kTargetWindows) << "the desktop build takes the Windows paths";
    // 0.02 s a frame is 1 / 50, the 50 FPS of the test's name.
    EXPECT_NEAR(CCDirector::sharedDirector()->getAnimationInterval(), 0.02, 1e-9);

    // A null lcAll stands for an unset LC_ALL, in which case LANG decides. In the third row both
    // are set and disagree: LC_ALL says zh_TW and LANG says en_US, so the expected answer is
    // Chinese. zh_CN and zh_TW share one language value, as the region is not told apart.
    struct Case {
        const char* lcAll;
        const char* lang;
        ccLanguageType expected;
    } cases[] = {
        {nullptr, "zh_CN.UTF-8", kLanguageChinese},
        {nullptr, "en_GB.UTF-8", kLanguageEnglish},
        {"zh_TW.UTF-8", "en_US.UTF-8", kLanguageChinese},  // LC_ALL wins
        {nullptr, "de_DE.UTF-8", kLanguageGerman},
    };
    for (const Case& c : cases) {
        ScopedEnv all("LC_ALL", c.lcAll);
        // POSIX ranks LC_MESSAGES between LC_ALL and LANG. One inherited from the shell that
        // starts the tests could hide the LANG of the rows without LC_ALL.
        ScopedEnv messages("LC_MESSAGES", nullptr);
        ScopedEnv lang("LANG", c.lang);
        // The same app object is asked in every row, so the answer has to follow the environment
        // at the time of the call; a language remembered from the first row would fail the second.
        EXPECT_EQ(app.getCurrentLanguage(), c.expected)
            << "LC_ALL=" << (c.lcAll ? c.lcAll : "(unset)") << " LANG=" << c.lang;
    }
}

TEST(AuditDirector, ConvertToGlAndUiFlipAroundTheDesignHeight)
{
    EngineDriver drv;
    CCDirector* d = CCDirector::sharedDirector();
    const float h = d->getWinSize().height;
    // The expected values below are computed from h, so the height is pinned first; otherwise a
    // wrong design size would go unnoticed.
    ASSERT_FLOAT_EQ(h, 768.f);
    const CCPoint points[] = {ccp(0, 0), ccp(100, 668), ccp(1366, 768), ccp(12.5f, 300.25f)};
    for (const CCPoint& p : points) {
        // Only y changes, to 768 - y: (100, 668) becomes (100, 100), and (12.5, 300.25) becomes
        // (12.5, 467.75). Flipping twice gives back the start, which the convertToUI step checks.
        CCPoint gl = d->convertToGL(p);
        EXPECT_FLOAT_EQ(gl.x, p.x) << "(" << p.x << "," << p.y << ")";
        EXPECT_FLOAT_EQ(gl.y, h - p.y) << "(" << p.x << "," << p.y << ")";
        CCPoint back = d->convertToUI(gl);
        EXPECT_FLOAT_EQ(back.x, p.x) << "round trip of (" << p.x << "," << p.y << ")";
        EXPECT_FLOAT_EQ(back.y, p.y) << "round trip of (" << p.x << "," << p.y << ")";
    }
}

namespace {
// Counts its own updates, so a test can tell how many frames reached the scene's nodes.
class Ticker : public CCNode {
public:
    CREATE_FUNC(Ticker);
    void update(float) override { ++ticks; }
    int ticks = 0;
};
}  // namespace

TEST(AuditDirector, StoppedAnimationRunsNoFramesUntilStartedAgain)
{
    EngineDriver drv;
    CCScene* scene = CCScene::create();
    Ticker* t = Ticker::create();
    // The node is not in a running scene yet, so its updates stay paused until drv.run() makes the
    // scene enter.
    t->scheduleUpdate();
    scene->addChild(t);
    drv.run(scene);
    drv.advance(2);
    CCDirector* d = CCDirector::sharedDirector();
    // Taken as a baseline, since only the difference matters from here on, not how many frames the
    // driver ran to get this far.
    const int before = t->ticks;
    ASSERT_GT(before, 0) << "the node updates while the director animates";

    d->stopAnimation();
    EXPECT_FALSE(d->isAnimating());
    // The loop is turned directly, so that only the director's own stopped state can keep the node
    // from ticking.
    for (int i = 0; i < 5; ++i) d->mainLoop();
    EXPECT_EQ(t->ticks, before) << "a stopped director neither ticks nor draws";

    d->startAnimation();
    EXPECT_TRUE(d->isAnimating());
    for (int i = 0; i < 3; ++i) d->mainLoop();
    // Exactly one update for each of the three turns: the five turns made while stopped are not
    // caught up.
    EXPECT_EQ(t->ticks, before + 3) << "frames run again after startAnimation";
}

namespace {
// Holds copies of the values rather than the CCTouch, because the engine updates one touch object
// as the finger moves and a kept pointer would show only its latest state.
struct TouchSeen {
    std::string phase;
    int id;
    CCPoint location, previous, delta, inView;
};

class TouchRecorder : public CCLayer {
public:
    CREATE_FUNC(TouchRecorder);
    // CCLayer calls this when an enabled layer enters the scene. Registering as a targeted
    // delegate is what brings the single-touch callbacks below into play, instead of the ones that
    // take a CCSet.
    void registerWithTouchDispatcher() override
    {
        CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
    }
    bool ccTouchBegan(CCTouch* t, CCEvent*) override
    {
        record("began", t);
        // Claims the touch; a targeted delegate that returns false here gets no moved or ended
        // call for it.
        return true;
    }
    void ccTouchMoved(CCTouch* t, CCEvent*) override { record("moved", t); }
    void ccTouchEnded(CCTouch* t, CCEvent*) override { record("ended", t); }
    void record(const char* phase, CCTouch* t)
    {
        // The values are listed in the order of TouchSeen's fields, so a change to that struct
        // must be made here too.
        seen.push_back(
            {phase, t->getID(), t->getLocation(), t->getPreviousLocation(), t->getDelta(), t->getLocationInView()});
    }
    std::vector<TouchSeen> seen;
};
}  // namespace

TEST(AuditTouch, PreviousLocationDeltaAndViewLocationFollowTheMouse)
{
    EngineDriver drv;
    CCScene* scene = CCScene::create();
    TouchRecorder* rec = TouchRecorder::create();
    rec->setTouchEnabled(true);
    scene->addChild(rec);
    drv.run(scene);

    drv.touchDown(ccp(100, 100));
    drv.advance();
    drv.touchMove(ccp(110, 105));
    drv.advance();
    drv.touchMove(ccp(130, 95));
    drv.advance();
    drv.touchUp(ccp(130, 95));
    drv.advance();

    ASSERT_EQ(rec->seen.size(), 4u);
    const int id = rec->seen[0].id;
    struct Expect {
        const char* phase;
        CCPoint location, previous, delta;
    } expected[] = {
        {"began", ccp(100, 100), ccp(100, 100), ccp(0, 0)},
        {"moved", ccp(110, 105), ccp(100, 100), ccp(10, 5)},
        {"moved", ccp(130, 95), ccp(110, 105), ccp(20, -10)},
        {"ended", ccp(130, 95), ccp(130, 95), ccp(0, 0)},
    };
    for (size_t i = 0; i < 4; ++i) {
        const TouchSeen& s = rec->seen[i];
        const Expect& e = expected[i];
        const std::string what = "event " + std::to_string(i) + " (" + e.phase + ")";
        EXPECT_EQ(s.phase, e.phase) << what;
        EXPECT_EQ(s.id, id) << what << ": the mouse keeps one touch id";
        EXPECT_NEAR(s.location.x, e.location.x, 0.01) << what;
        EXPECT_NEAR(s.location.y, e.location.y, 0.01) << what;
        // The view location is the same point with a top-left origin.
        EXPECT_NEAR(s.inView.x, e.location.x, 0.01) << what;
        // For the first move, y = 105 from the bottom is 663 from the top.
        EXPECT_NEAR(s.inView.y, 768 - e.location.y, 0.01) << what;
        // Previous location and delta are compared for the two moves only; those columns of the
        // began and ended rows are not checked.
        if (i == 1 || i == 2) {
            EXPECT_NEAR(s.previous.x, e.previous.x, 0.01) << what;
            EXPECT_NEAR(s.previous.y, e.previous.y, 0.01) << what;
            EXPECT_NEAR(s.delta.x, e.delta.x, 0.01) << what;
            EXPECT_NEAR(s.delta.y, e.delta.y, 0.01) << what;
        }
    }
}

namespace {
// Derives from CCObject because menu_selector needs a CCObject member that takes the sender. The
// senders are kept just to be counted and compared by address.
class Clicks : public CCObject {
public:
    void onClick(CCObject* sender) { senders.push_back(sender); }
    std::vector<CCObject*> senders;
};
}  // namespace

TEST(AuditMenu, SetNormalImageShowsTheNewPictureAndTheItemStillFires)
{
    EngineDriver drv;
    Clicks clicks;
    CCScene* scene = CCScene::create();
    CCMenuItemImage* item = CCMenuItemImage::create(
        fixture("button.png").c_str(), fixture("button_pressed.png").c_str(), &clicks, menu_selector(Clicks::onClick));
    ASSERT_NE(item, nullptr);
    CCMenu* menu = CCMenu::create(item, nullptr);
    menu->setPosition(ccp(400, 300));
    scene->addChild(menu);
    drv.run(scene);

    CCNode* oldNormal = item->getNormalImage();
    ASSERT_NE(oldNormal, nullptr);
    // The item may hold the last reference to its old picture, so the test takes its own before
    // the swap; without it the getParent() check below could read a deleted node.
    oldNormal->retain();
    CCSprite* star = CCSprite::create(fixture("star.png").c_str());
    ASSERT_NE(star, nullptr);
    item->setNormalImage(star);
    drv.advance();

    EXPECT_EQ(item->getNormalImage(), star);
    EXPECT_EQ(star->getParent(), item) << "the new picture is shown inside the item";
    EXPECT_EQ(oldNormal->getParent(), nullptr) << "the old picture is taken out";
    EXPECT_TRUE(EngineDriver::isShown(star));
    EXPECT_TRUE(item->getContentSize().equals(star->getContentSize())) << "the item takes the new picture's size";
    oldNormal->release();

    ASSERT_TRUE(drv.tap(item));
    ASSERT_EQ(clicks.senders.size(), 1u) << "the item still fires once";
    EXPECT_EQ(clicks.senders[0], item);
    EXPECT_TRUE(EngineDriver::isShown(star)) << "after release the normal picture shows again";
}

TEST(AuditActions, FlipActionsFlipTheSpriteAndReverseUndoes)
{
    EngineDriver drv;
    CCScene* scene = CCScene::create();
    CCSprite* s = CCSprite::create(fixture("star.png").c_str());
    ASSERT_NE(s, nullptr);
    scene->addChild(s);
    drv.run(scene);

    CCFlipX* fx = CCFlipX::create(true);
    CCFlipY* fy = CCFlipY::create(true);
    CCFiniteTimeAction* undoX = fx->reverse();
    CCFiniteTimeAction* undoY = fy->reverse();
    // reverse() hands back autoreleased actions, which would be gone after the next frame's pool
    // is drained. They are held until the second sequence has taken its own references, then
    // released.
    undoX->retain();
    undoY->retain();
    s->runAction(CCSequence::create(fx, fy, nullptr));
    drv.advance();
    EXPECT_TRUE(s->isFlipX());
    EXPECT_TRUE(s->isFlipY());

    s->runAction(CCSequence::create(undoX, undoY, nullptr));
    undoX->release();
    undoY->release();
    drv.advance();
    EXPECT_FALSE(s->isFlipX()) << "the reverse of a flip-on is a flip-off";
    EXPECT_FALSE(s->isFlipY());

    // On a node that is not a sprite the flip does nothing and does not crash.
    CCNode* plain = CCNode::create();
    scene->addChild(plain);
    // The finished action must also leave the node, hence the count of 0 below.
    plain->runAction(CCFlipX::create(true));
    drv.advance();
    EXPECT_EQ(plain->numberOfRunningActions(), 0u);
}

TEST(AuditObjects, BoxedNumbersKeepTheirValuesThroughDictionariesAndCopies)
{
    EngineDriver drv;
    CCDictionary* dict = CCDictionary::create();
    dict->setObject(CCInteger::create(-7), "int");
    dict->setObject(CCFloat::create(2.5f), "float");
    dict->setObject(CCBool::create(true), "bool");
    // The dynamic casts check the type as well as the presence of each entry: a missing key or
    // another class gives null and stops the test before the values are read.
    auto* i = dynamic_cast<CCInteger*>(dict->objectForKey("int"));
    auto* f = dynamic_cast<CCFloat*>(dict->objectForKey("float"));
    auto* b = dynamic_cast<CCBool*>(dict->objectForKey("bool"));
    ASSERT_TRUE(i && f && b);
    EXPECT_EQ(i->getValue(), -7);
    EXPECT_FLOAT_EQ(f->getValue(), 2.5f);
    EXPECT_TRUE(b->getValue());
    auto* copy = static_cast<CCBool*>(b->copy());
    EXPECT_NE(copy, b);
    EXPECT_TRUE(copy->getValue());
    // copy() returns an object the caller owns, unlike the entries fetched from the dictionary,
    // which are not released here.
    copy->release();
}

namespace {
class HandDelegate : public CCObject, public CCTargetedTouchDelegate {
public:
    HandDelegate() { ++alive; }
    ~HandDelegate() override { --alive; }
    bool ccTouchBegan(CCTouch*, CCEvent*) override
    {
        ++began;
        return true;
    }
    void ccTouchEnded(CCTouch*, CCEvent*) override { ++ended; }
    // Static, so that it can still be read once the delegate itself has been deleted.
    static int alive;
    int began = 0, ended = 0;
};
int HandDelegate::alive = 0;
}  // namespace

TEST(AuditTouch, ADelegateRegisteredByHandIsKeptAliveUntilRemoved)
{
    EngineDriver drv;
    drv.run(CCScene::create());
    HandDelegate::alive = 0;
    CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher();

    HandDelegate* d = new HandDelegate();
    dispatcher->addTargetedDelegate(d, -10, true);
    // The count goes from 1 at new to 2 with the handler and back to 1 here. From now on d is
    // valid only while it stays registered; after removeDelegate the test looks at alive and no
    // longer at d.
    d->release();  // the dispatcher's handler is now the only owner
    drv.advance();
    ASSERT_EQ(HandDelegate::alive, 1) << "the handler retains its delegate";

    drv.tap(ccp(50, 50));
    EXPECT_EQ(d->began, 1);
    EXPECT_EQ(d->ended, 1);

    dispatcher->removeDelegate(d);
    drv.advance();
    EXPECT_EQ(HandDelegate::alive, 0) << "removing the delegate lets it go";
}

namespace {
// One log shared by all the layers, so that the order of calls between them can be checked. It
// must point to a live vector before any touch is sent.
std::vector<std::string>* g_cancelLog = nullptr;

class CancelCatcher : public CCLayer {
public:
    // Written out because CREATE_FUNC makes a create() without arguments. The layer comes back
    // autoreleased, so it has to be added to a parent before the pool is next drained.
    static CancelCatcher* make(const char* name, bool claims)
    {
        CancelCatcher* c = new CancelCatcher();
        c->init();
        c->m_name = name;
        c->m_claims = claims;
        c->autorelease();
        return c;
    }
    void registerWithTouchDispatcher() override
    {
        // The last argument turns swallowing off: a touch claimed here still goes on to the
        // standard handlers.
        CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, false);
    }
    bool ccTouchBegan(CCTouch*, CCEvent*) override
    {
        g_cancelLog->push_back(m_name + ".began");
        return m_claims;
    }
    void ccTouchEnded(CCTouch*, CCEvent*) override { g_cancelLog->push_back(m_name + ".ended"); }
    void ccTouchCancelled(CCTouch*, CCEvent*) override { g_cancelLog->push_back(m_name + ".cancelled"); }
    std::string m_name;
    bool m_claims = false;
};

// Keeps CCLayer's default registration as a standard delegate, which gets touches in sets and has
// no claim to make.
class CancelStandard : public CCLayer {
public:
    CREATE_FUNC(CancelStandard);
    void ccTouchesBegan(CCSet*, CCEvent*) override { g_cancelLog->push_back("standard.began"); }
    void ccTouchesEnded(CCSet*, CCEvent*) override { g_cancelLog->push_back("standard.ended"); }
    void ccTouchesCancelled(CCSet*, CCEvent*) override { g_cancelLog->push_back("standard.cancelled"); }
};
}  // namespace

TEST(AuditTouch, ACancelledTouchReachesOnlyItsClaimerAndTheStandardHandlers)
{
    EngineDriver drv;
    std::vector<std::string> log;
    g_cancelLog = &log;
    CCScene* scene = CCScene::create();
    CancelStandard* standard = CancelStandard::create();
    standard->setTouchEnabled(true);
    scene->addChild(standard);
    CancelCatcher* claimer = CancelCatcher::make("claimer", true);
    claimer->setTouchEnabled(true);
    scene->addChild(claimer);
    CancelCatcher* passer = CancelCatcher::make("passer", false);
    passer->setTouchEnabled(true);
    scene->addChild(passer);
    drv.run(scene);

    drv.touchDown(ccp(200, 200));
    drv.advance();
    drv.touchCancel(ccp(200, 200));
    drv.advance();
    std::string joined;
    for (const std::string& e : log) joined += (joined.empty() ? "" : " ") + e;
    // All three layers have priority 0. The passer, added last, is asked first and declines, so it
    // hears no more; the claimer accepts, and the standard layer follows the targeted ones. The
    // cancel then goes to the claimer and the standard layer, and no ".ended" appears.
    EXPECT_EQ(joined, "passer.began claimer.began standard.began claimer.cancelled standard.cancelled")
        << "newest first among equals; a non-swallowing claim leaves the touch to the standard handlers";
    // The log is local to this test, so the shared pointer must not outlive it.
    g_cancelLog = nullptr;
}
