// Show-all letterboxing, touch coordinates and the dispatcher's core rules.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

// Show-all takes the smaller of the width and height ratios as the one scale and splits the space
// left over into two equal bars. A 1366 x 768 frame showing 1024 x 768 has ratios 1.33 and 1, so
// the scale is 1 and (1366 - 1024) / 2 = 171 pixels remain on each side.
TEST(CoreView, ShowAllLetterboxing)
{
    struct Case {
        float frameW, frameH, designW, designH;
        float scale, vpX, vpY;
    } cases[] = {
        {1024, 768, 1024, 768, 1.f, 0, 0},
        {1366, 768, 1024, 768, 1.f, 171, 0},  // bars left and right
        {1366, 768, 1366, 768, 1.f, 0, 0},
        {1725, 970, 1366, 768, 1725.f / 1366.f, 0, (970 - 768 * 1725.f / 1366.f) / 2},
        {1725, 970, 1024, 768, 970.f / 768.f, (1725 - 1024 * 970.f / 768.f) / 2, 0},
        {1024, 768, 1366, 768, 1024.f / 1366.f, 0, (768 - 768 * 1024.f / 1366.f) / 2},  // bars top and bottom
    };
    for (const Case& c : cases) {
        // The sizes are passed in when the driver is built, so each row fills in its options first
        // and gets a driver of its own.
        EngineDriver::Options o;
        o.frameWidth = c.frameW;
        o.frameHeight = c.frameH;
        o.designWidth = c.designW;
        o.designHeight = c.designH;
        EngineDriver drv(o);
        std::string what = std::to_string((int)c.frameW) + "x" + std::to_string((int)c.frameH) + " showing " +
                           std::to_string((int)c.designW) + "x" + std::to_string((int)c.designH);
        CCEGLView* view = CCEGLView::sharedOpenGLView();
        EXPECT_NEAR(view->getScaleX(), c.scale, 1e-4) << what;
        EXPECT_FLOAT_EQ(view->getScaleX(), view->getScaleY()) << what;
        EXPECT_NEAR(view->getViewPortRect().origin.x, c.vpX, 0.01) << what;
        EXPECT_NEAR(view->getViewPortRect().origin.y, c.vpY, 0.01) << what;
        EXPECT_TRUE(CCDirector::sharedDirector()->getWinSize().equals(CCSizeMake(c.designW, c.designH))) << what;
        // Design corners land on the viewport's corners, and back.
        CCPoint topLeft = view->designToFrame(ccp(0, c.designH));
        // Design points have their origin at the bottom left and frame points at the top left, so
        // the design's top left corner (0, designH) must land on the viewport's origin.
        EXPECT_NEAR(topLeft.x, c.vpX, 0.01) << what;
        EXPECT_NEAR(topLeft.y, c.vpY, 0.01) << what;
        CCPoint back = view->frameToDesign(view->designToFrame(ccp(100, 200)));
        EXPECT_NEAR(back.x, 100, 1e-3) << what;
        EXPECT_NEAR(back.y, 200, 1e-3) << what;

        // What is drawn lands in the viewport, with black bars beside it.
        CCScene* scene = CCScene::create();
        // A colour layer made without a size covers the whole design area, so any pixel that is
        // not white lies outside the viewport.
        scene->addChild(CCLayerColor::create(ccc4(255, 255, 255, 255)));
        drv.run(scene);
        CCImage* frame = drv.captureFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getWidth(), (int)c.frameW);
        EXPECT_EQ(frame->pixelAt((int)c.frameW / 2, (int)c.frameH / 2), 0xFFFFFFFFu) << what;
        // Thin bars are not sampled. The 1725 x 970 frame showing 1366 x 768 leaves about 0.08
        // pixels above and below, too little to own a pixel.
        if (c.vpX >= 2) {
            EXPECT_EQ(frame->pixelAt(0, (int)c.frameH / 2), 0x000000FFu) << what << ": left bar";
        }
        if (c.vpY >= 2) {
            EXPECT_EQ(frame->pixelAt((int)c.frameW / 2, 0), 0x000000FFu) << what << ": top bar";
        }
        // The caller owns the captured image.
        frame->release();
    }
}

namespace {
// The handlers write through this without checking it, so a test points it at a live vector before
// it sends a touch and clears it at the end.
std::vector<std::string>* g_touchLog = nullptr;

// A targeted touch handler whose priority, swallowing, claiming and self-removal are set by the
// test. It logs each call as its name plus the phase, so the log shows the order of the handlers.
class Catcher : public CCLayer {
public:
    // Priority and swallowing are read when the layer registers, so they are set here, before
    // touch is enabled. The result is autoreleased and needs a parent to keep it.
    static Catcher* make(const char* name, int priority, bool swallows, bool claims)
    {
        Catcher* c = new Catcher();
        c->init();
        c->m_name = name;
        c->m_priority = priority;
        c->m_swallows = swallows;
        c->m_claims = claims;
        c->autorelease();
        return c;
    }
    // Replaces the layer's default registration, which would make it a standard handler, with a
    // targeted one that gets touches one at a time.
    void registerWithTouchDispatcher() override
    {
        CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, m_priority, m_swallows);
    }
    bool ccTouchBegan(CCTouch* t, CCEvent*) override
    {
        g_touchLog->push_back(m_name + ".began");
        last = t->getLocation();
        // This gives up the parent's reference, yet m_claims is read afterwards, so the dispatcher
        // has to keep the handler alive until the call returns.
        if (m_removeSelf) removeFromParentAndCleanup(true);
        // True claims the touch. A handler that answers false gets no moved or ended call for it.
        return m_claims;
    }
    void ccTouchMoved(CCTouch* t, CCEvent*) override
    {
        g_touchLog->push_back(m_name + ".moved");
        delta = t->getDelta();
    }
    void ccTouchEnded(CCTouch*, CCEvent*) override { g_touchLog->push_back(m_name + ".ended"); }
    std::string m_name;
    int m_priority = 0;
    bool m_swallows = false, m_claims = false, m_removeSelf = false;
    CCPoint last, delta;
};

// Keeps the layer's default registration, so it is a standard handler: it gets all touches of an
// event in one set and logs how many there were.
class Everything : public CCLayer {
public:
    CREATE_FUNC(Everything);
    void ccTouchesBegan(CCSet* touches, CCEvent*) override
    {
        g_touchLog->push_back("standard.began" + std::to_string(touches->count()));
    }
};

std::string joinTouchLog(const std::vector<std::string>& v)
{
    std::string s;
    for (const auto& e : v) s += (s.empty() ? "" : " ") + e;
    return s;
}
}  // namespace

// The standard layer is added first and still hears last. The targeted ones go by rising priority
// number, and "new" comes before "old" at -5 because it was added later.
TEST(CoreTouch, TargetedBeforeStandardLowerNumbersFirstNewestFirstAmongEquals)
{
    EngineDriver drv;
    std::vector<std::string> log;
    g_touchLog = &log;
    CCScene* scene = CCScene::create();
    Everything* standard = Everything::create();
    standard->setTouchEnabled(true);
    scene->addChild(standard);
    struct Def {
        const char* name;
        int priority;
        bool swallows, claims;
    } defs[] = {{"late", 10, false, false}, {"old", -5, false, true}, {"new", -5, false, false}};
    for (const Def& d : defs) {
        Catcher* c = Catcher::make(d.name, d.priority, d.swallows, d.claims);
        c->setTouchEnabled(true);
        scene->addChild(c);
    }
    drv.run(scene);
    drv.touchDown(ccp(100, 100));
    EXPECT_EQ(joinTouchLog(log), "new.began old.began late.began standard.began1");
    log.clear();
    drv.touchMove(ccp(110, 105));
    drv.touchUp(ccp(110, 105));
    EXPECT_EQ(joinTouchLog(log), "old.moved old.ended") << "only the claimer follows the touch";

    // A swallowing claimer hides the touch from everyone after it.
    log.clear();
    // Added while the scene is running, and it takes part in the very next touch. Priority -100
    // puts it ahead of all the others, so its claim keeps the touch from them and from the
    // standard layer.
    Catcher* top = Catcher::make("top", -100, true, true);
    top->setTouchEnabled(true);
    scene->addChild(top);
    drv.touchDown(ccp(1, 1));
    drv.touchUp(ccp(1, 1));
    EXPECT_EQ(joinTouchLog(log), "top.began top.ended");
    g_touchLog = nullptr;
}

// The quitter leaves the scene inside its own began call. The handler after it must still get that
// same touch, and the quitter must be gone from the dispatcher afterwards.
TEST(CoreTouch, AHandlerMayRemoveItselfAndItsNodeDuringTheDispatch)
{
    EngineDriver drv;
    std::vector<std::string> log;
    g_touchLog = &log;
    CCScene* scene = CCScene::create();
    Catcher* quitter = Catcher::make("quitter", -10, false, false);
    quitter->m_removeSelf = true;
    quitter->setTouchEnabled(true);
    scene->addChild(quitter);
    Catcher* next = Catcher::make("next", 0, false, true);
    next->setTouchEnabled(true);
    scene->addChild(next);
    drv.run(scene);
    drv.touchDown(ccp(5, 5));
    drv.touchUp(ccp(5, 5));
    drv.advance(1);
    EXPECT_EQ(joinTouchLog(log), "quitter.began next.began next.ended");
    log.clear();
    drv.touchDown(ccp(5, 5));
    EXPECT_EQ(joinTouchLog(log), "next.began") << "the removed handler is gone for the next touch";
    drv.touchUp(ccp(5, 5));
    EXPECT_EQ(CCDirector::sharedDirector()->getTouchDispatcher()->targetedHandlerCount(), 1u);
    g_touchLog = nullptr;
}

TEST(CoreTouch, LocationsAreDesignPointsWithABottomLeftOriginUnderLetterboxing)
{
    EngineDriver::Options o;
    o.frameWidth = 1366;
    o.frameHeight = 768;
    // The design height keeps the driver's default. The 171 pixel bars depend on it being 768,
    // which makes the scale 1.
    o.designWidth = 1024;  // bars of 171 px each side
    EngineDriver drv(o);
    std::vector<std::string> log;
    g_touchLog = &log;
    CCScene* scene = CCScene::create();
    Catcher* c = Catcher::make("c", 0, true, true);
    c->setTouchEnabled(true);
    scene->addChild(c);
    drv.run(scene);
    // A click at frame pixel (171 + 100, 768 - 50), top-left origin.
    int id = 0;
    float x = 271, y = 718;
    // Frame pixels go straight into the view, so its own conversion to design points is what gets
    // tested.
    CCEGLView::sharedOpenGLView()->handleTouchesBegin(1, &id, &x, &y);
    EXPECT_NEAR(c->last.x, 100, 1e-3);
    EXPECT_NEAR(c->last.y, 50, 1e-3);
    x += 10;
    // Frame y shrinks on the way up while design y grows: 718 to 698 in the frame is 50 to 70 in
    // the design.
    y -= 20;
    CCEGLView::sharedOpenGLView()->handleTouchesMove(1, &id, &x, &y);
    EXPECT_NEAR(c->delta.x, 10, 1e-3);
    EXPECT_NEAR(c->delta.y, 20, 1e-3) << "moving up on screen is a positive delta";
    CCEGLView::sharedOpenGLView()->handleTouchesEnd(1, &id, &x, &y);
    g_touchLog = nullptr;
}

TEST(CoreTouch, DisabledDispatchDropsTouches)
{
    EngineDriver drv;
    std::vector<std::string> log;
    g_touchLog = &log;
    CCScene* scene = CCScene::create();
    Catcher* c = Catcher::make("c", 0, true, true);
    c->setTouchEnabled(true);
    scene->addChild(c);
    drv.run(scene);
    CCDirector::sharedDirector()->getTouchDispatcher()->setDispatchEvents(false);
    drv.tap(ccp(10, 10));
    // The tap made while dispatch was off is dropped, not queued: the log is still empty after
    // this and then holds the second tap alone.
    CCDirector::sharedDirector()->getTouchDispatcher()->setDispatchEvents(true);
    EXPECT_EQ(joinTouchLog(log), "");
    drv.tap(ccp(10, 10));
    EXPECT_EQ(joinTouchLog(log), "c.began c.ended");
    g_touchLog = nullptr;
}
