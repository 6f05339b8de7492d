// Decorative nodes: their actions step together at the director's decorative
// rate, the screen is drawn only on those steps while nothing else moves, and
// each drawn frame shows exactly what drawing every frame would have shown.
#include <gtest/gtest.h>

#include <cmath>

#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {
const char* kPicture = "tests/engine/fixtures/core/core_scene.png";

EngineDriver::Options softwareOptions()
{
    EngineDriver::Options o;
    o.softwareRenderer = true;
    o.resourceDir = NUMIKO_SOURCE_DIR;
    return o;
}

// A picture larger than the screen turning about its centre, as the summary's
// sunburst does.
CCSprite* turningPicture(bool decorative)
{
    CCSprite* s = CCSprite::create(kPicture);
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    s->setPosition(ccp(win.width / 2, win.height / 2));
    s->setScale(win.width * 1.4f / s->getContentSize().width);
    s->setDecorative(decorative);
    s->runAction(CCRepeatForever::create(CCRotateBy::create(10.f, 360.f)));
    return s;
}

CCScene* sceneWith(CCNode* child)
{
    CCScene* scene = CCScene::create();
    scene->addChild(child);
    return scene;
}
}  // namespace

TEST(CoreDecorative, StepsAtTheDecorativeRateAndTheLoopSleepsBetween)
{
    EngineDriver drv(softwareOptions());
    CCDirector* d = CCDirector::sharedDirector();
    ASSERT_DOUBLE_EQ(d->getDecorativeInterval(), 0.08);
    CCSprite* rays = turningPicture(true);
    drv.run(sceneWith(rays));
    drv.advance(8);  // settled on the step rhythm
    const unsigned drawn = d->getDrawnFrames();
    float last = rays->getRotation();
    int steps = 0;
    for (int frame = 0; frame < 40; ++frame) {
        drv.advance(1);
        if (rays->getRotation() != last) {
            ++steps;
            // Every step catches up the whole time since the one before.
            EXPECT_NEAR(rays->getRotation() - last, 36.f * 0.08f, 1e-3f) << "frame " << frame;
            last = rays->getRotation();
        }
        const double wait = d->getIdleWait();
        EXPECT_GT(wait, 0.0) << "frame " << frame << ": nothing but decoration moves";
        EXPECT_LE(wait, 0.08 + 1e-9) << "frame " << frame;
    }
    EXPECT_EQ(steps, 10) << "40 frames of 0.02 s at 0.08 s a step";
    EXPECT_EQ(d->getDrawnFrames() - drawn, 10u) << "drawn only when the decoration stepped";

    // The same node without the flag steps and draws on every frame.
    rays->setDecorative(false);
    drv.advance(1);
    const unsigned drawnBefore = d->getDrawnFrames();
    drv.advance(10);
    EXPECT_EQ(d->getDrawnFrames() - drawnBefore, 10u);
    EXPECT_DOUBLE_EQ(d->getIdleWait(), 0.0);

    // Gone from the screen, nothing is left to wake for.
    rays->removeFromParentAndCleanup(true);
    drv.advance(2);
    EXPECT_DOUBLE_EQ(d->getIdleWait(), -1.0);
}

TEST(CoreDecorative, OrdinaryMovementStillDrawsEveryFrameWhileTheDecorationKeepsItsRate)
{
    EngineDriver drv(softwareOptions());
    CCDirector* d = CCDirector::sharedDirector();
    CCSprite* rays = turningPicture(true);
    CCScene* scene = sceneWith(rays);
    CCSprite* coin = CCSprite::create(kPicture);
    coin->setScale(0.1f);
    scene->addChild(coin);
    drv.run(scene);
    coin->runAction(CCMoveBy::create(2.f, ccp(400, 0)));
    drv.advance(1);
    const unsigned drawn = d->getDrawnFrames();
    int rayChanges = 0;
    float last = rays->getRotation();
    for (int frame = 0; frame < 20; ++frame) {
        drv.advance(1);
        EXPECT_DOUBLE_EQ(d->getIdleWait(), 0.0) << "frame " << frame;
        if (rays->getRotation() != last) ++rayChanges;
        last = rays->getRotation();
    }
    EXPECT_EQ(d->getDrawnFrames() - drawn, 20u) << "the moving coin is drawn on every frame";
    EXPECT_EQ(rayChanges, 5) << "the decoration keeps its own rate meanwhile";
}

// What the child sees: on the frames it draws, a decorative picture stands
// exactly where it would stand if it were stepped and drawn on every frame.
TEST(CoreDecorative, DrawnFramesMatchEveryFrameDrawing)
{
    CCImage* frames[2][3] = {};
    int shotFrames[3] = {};
    for (int run = 0; run < 2; ++run) {
        EngineDriver drv(softwareOptions());
        if (run == 1) CCDirector::sharedDirector()->setDecorativeInterval(0);  // every frame, as before
        CCSprite* rays = turningPicture(true);
        drv.run(sceneWith(rays));
        int frame = 0;
        for (int shot = 0; shot < 3; ++shot) {
            if (run == 0) {
                // A frame on which the decoration stepped (and so was drawn).
                drv.advance(10);
                frame += 10;
                for (float last = rays->getRotation(); rays->getRotation() == last && frame < 200; ++frame)
                    drv.advance(1);
                shotFrames[shot] = frame;
            } else {
                drv.advance(shotFrames[shot] - frame);
                frame = shotFrames[shot];
            }
            frames[run][shot] = drv.captureFrame();
            ASSERT_NE(frames[run][shot], nullptr);
        }
    }
    for (int shot = 0; shot < 3; ++shot)
        EXPECT_EQ(EngineDriver::differenceRatio(frames[0][shot], frames[1][shot], 0), 0.0)
            << "shot " << shot << " at frame " << shotFrames[shot];
    EXPECT_GT(EngineDriver::differenceRatio(frames[0][0], frames[0][2], 8), 0.1) << "the picture turned";
    for (auto& run : frames)
        for (CCImage* image : run) CC_SAFE_RELEASE(image);
}
