// Drawing: a screenshot against a stored picture, render targets, clipping,
// blend functions.
#include <gtest/gtest.h>
#include <cstdio>
#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {
// Draws scenes and simple shapes through the software and OpenGL renderers and checks the
// resulting pixels. Whole-scene tests build the same picture with buildScene and compare captured
// frames by the share of differing pixels; the others read single pixels whose colour follows from
// the geometry. renderOptions picks the renderer and must reach the driver before anything is
// drawn. Captured frames and images read from a target belong to the test, which releases them.
const std::string kCoreFixtures = std::string(NUMIKO_SOURCE_DIR) + "/tests/engine/fixtures/core";

// The frame is exactly half the design on both axes (512/1024 and 384/768), so the picture fills
// it without bars.
EngineDriver::Options renderOptions(bool software)
{
    EngineDriver::Options o;
    o.resourceDir = kCoreFixtures;
    o.frameWidth = 512;
    o.frameHeight = 384;
    o.designWidth = 1024;
    o.designHeight = 768;
    o.renderer = software ? "software" : "opengl";
    return o;
}

// Background, a tinted rotated ball, a flipped half-transparent frame from the
// sheet, a skewed block and a translucent colour layer on top.
CCScene* buildScene()
{
    CCScene* scene = CCScene::create();
    CCSprite* bg = CCSprite::create("core_scene.png");
    bg->setAnchorPoint(CCPointZero);
    // Scales of 4 and 6 stretch a 256 by 128 picture over the 1024 by 768 design.
    bg->setScaleX(1024.f / 256.f);
    bg->setScaleY(768.f / 128.f);
    scene->addChild(bg, -1);
    // The sheet has to be loaded first: star.png and block.png are looked up by frame name, not as
    // files.
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("core_shapes.plist");
    CCSprite* ball = CCSprite::create("core_ball.png");
    ball->setPosition(ccp(200, 500));
    ball->setScale(3.f);
    ball->setRotation(30.f);
    ball->setColor(ccc3(120, 255, 120));
    scene->addChild(ball);
    CCSprite* star = CCSprite::createWithSpriteFrameName("star.png");
    star->setPosition(ccp(520, 420));
    star->setScale(4.f);
    star->setFlipX(true);
    star->setOpacity(160);
    scene->addChild(star);
    CCSprite* block = CCSprite::createWithSpriteFrameName("block.png");
    block->setPosition(ccp(820, 300));
    block->setScale(3.f);
    block->setSkewX(20.f);
    scene->addChild(block);
    CCLayerColor* shade = CCLayerColor::create(ccc4(0, 0, 80, 90), 1024, 150);
    scene->addChild(shade, 5);
    return scene;
}
}  // namespace

TEST(CoreRender, SceneMatchesTheStoredPicture)
{
    EngineDriver drv(renderOptions(true));
    drv.run(buildScene());
    CCImage* frame = drv.captureFrame();
    ASSERT_NE(frame, nullptr);
    // Kept in the build folder when it differs, for a look.
    const std::string actualPath = std::string(NUMIKO_BINARY_DIR) + "/core_scene_actual.png";
    CCImage expected;
    std::string goldenPath = kCoreFixtures + "/core_golden_scene.png";
    bool haveGolden = expected.initWithImageFile(goldenPath.c_str());
    // A missing stored picture counts as a full difference of 1.0, so the drawn frame is still
    // saved before the checks fail.
    double diff = haveGolden ? EngineDriver::differenceRatio(frame, &expected, 24) : 1.0;
    if (diff >= 0.01) frame->saveToFile(actualPath.c_str(), false);
    EXPECT_TRUE(haveGolden) << "missing " << goldenPath;
    EXPECT_LT(diff, 0.01) << "compare " << goldenPath << " with " << actualPath;
    frame->release();
}

TEST(CoreRender, OpenGlAndSoftwareDrawTheSameScene)
{
    CCImage* pictures[2] = {nullptr, nullptr};
    for (int software = 0; software < 2; ++software) {
        // The driver lives for one pass only, so the first renderer is shut down before the second
        // starts; the captured pictures outlive it. Index 0 is OpenGL, 1 is software.
        EngineDriver drv(renderOptions(software == 1));
        drv.run(buildScene());
        pictures[software] = drv.captureFrame();
        ASSERT_NE(pictures[software], nullptr);
    }
    EXPECT_LT(EngineDriver::differenceRatio(pictures[0], pictures[1], 40), 0.02)
        << "the renderers differ only on edge pixels";
    pictures[0]->release();
    pictures[1]->release();
}

TEST(CoreRender, RenderTargetsClipsAndTheEraserBlend)
{
    for (const bool software : {false, true}) {
        SCOPED_TRACE(software ? "software renderer" : "OpenGL renderer");
        EngineDriver drv(renderOptions(software));
        CCRenderer* r = CCRenderer::sharedRenderer();
        ASSERT_TRUE(r->isReady());
        CCTexture2D* target = new CCTexture2D();
        ASSERT_TRUE(target->initAsRenderTarget(64, 32));

        r->pushRenderTarget(target);
        // Starts from full transparency, so a pixel nothing has drawn on reads as 0.
        r->clear(ccc4f(0, 0, 0, 0));
        // Red over the left half only: clip in target pixels, bottom-left origin.
        r->pushClipRect(CCRectMake(0, 0, 32, 32));
        // The rectangle spans all 64 pixels; only the clip stops it at x 32.
        r->drawSolidRect(ccp(0, 0), ccp(64, 32), ccc4f(1, 0, 0, 1));
        r->popClipRect();
        // A green square at the bottom right: origin bottom-left.
        r->drawSolidRect(ccp(48, 0), ccp(64, 8), ccc4f(0, 1, 0, 1));
        r->popRenderTarget();

        CCImage* img = target->newImage();
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->pixelAt(5, 5), 0xFF0000FFu) << "inside the clip";
        EXPECT_EQ(img->pixelAt(40, 5), 0x00000000u) << "outside the clip stays clear";
        // Image rows count from the top: row 30 of 32 is one row above the bottom edge, inside the
        // 8 pixel high green square.
        EXPECT_EQ(img->pixelAt(60, 30), 0x00FF00FFu) << "the bottom of the target is its last row";
        img->release();

        // The eraser (ZERO, ONE_MINUS_SRC_ALPHA) clears alpha where it draws, on
        // either renderer (the software one has no custom blend modes of its own).
        {
            r->pushRenderTarget(target);
            ccColor4B opaque = {255, 255, 255, 255};
            ccV2F_C4B_T2F v[4] = {{{0, 0}, opaque, {0, 0}},
                                  {{8, 0}, opaque, {0, 0}},
                                  {{0, 32}, opaque, {0, 0}},
                                  {{8, 32}, opaque, {0, 0}}};
            // Two triangles with the same winding share the edge from corner 1 to corner 2 and
            // cover the strip from x 0 to 8 at full height.
            const int idx[6] = {0, 1, 2, 1, 3, 2};
            // The source adds nothing and the target is multiplied by one minus the source alpha.
            // With alpha 255 that factor is 0, so the strip is emptied whatever it held.
            r->drawTriangles(nullptr, v, 4, idx, 6, ccBlendFunc{GL_ZERO, GL_ONE_MINUS_SRC_ALPHA});
            r->popRenderTarget();
            img = target->newImage();
            EXPECT_EQ(img->pixelAt(2, 5) & 0xFF, 0u) << "erased";
            EXPECT_EQ(img->pixelAt(20, 5), 0xFF0000FFu) << "not erased";
            img->release();
        }
        target->release();
    }
}

TEST(CoreRender, ScissorInPointsFollowsTheLetterbox)
{
    EngineDriver::Options o = renderOptions(true);
    o.frameWidth = 600;  // 1024x768 design shown at 0.5 with 44 px bars each side
    EngineDriver drv(o);
    class Clipped : public CCLayerColor {
    public:
        void visit() override
        {
            // The limits are in design points: 512 points become 256 frame pixels, so with the 44
            // pixel bar the clip ends at x 300. It is switched off after the visit so that later
            // drawing is not cut.
            CCEGLView::sharedOpenGLView()->setScissorInPoints(0, 0, 512, 768);
            CCLayerColor::visit();
            CCEGLView::sharedOpenGLView()->disableScissor();
        }
    };
    CCScene* scene = CCScene::create();
    Clipped* layer = new Clipped();
    layer->initWithColor(ccc4(255, 255, 255, 255));
    layer->autorelease();
    scene->addChild(layer);
    drv.run(scene);
    EXPECT_EQ(drv.pixelAt(ccp(100, 100)), 0xFFFFFFFFu) << "inside the left half";
    EXPECT_EQ(drv.pixelAt(ccp(900, 100)), 0x000000FFu) << "right half clipped";
    CCImage* frame = drv.captureFrame();
    // Pixel 299 is the last one inside the clip and 301 lies just past it; a clip that ignored the
    // bar would end at 256 and fail here.
    EXPECT_EQ(frame->pixelAt(44 + 255, 100), 0xFFFFFFFFu);
    EXPECT_EQ(frame->pixelAt(44 + 257, 100), 0x000000FFu) << "the clip edge in frame pixels";
    frame->release();
}
