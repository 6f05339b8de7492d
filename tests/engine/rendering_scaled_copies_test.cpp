// Pictures in a window that is not the design size, on the software
// renderer: a picture drawn at the same scaled size on two frames running is
// drawn from a kept scaled copy, and the frame must come out exactly as SDL
// scaled it on every draw (opaque, blended, tinted and faded pictures, one
// reaching past the window's edge, one partly clipped), and a copy must never
// outlive its picture's pixels.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "render/CCClipNode.h"
#include "render/CCRenderTexture.h"
#include "rendering_test_util.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;
using rendering_test::patternTexture;

namespace {

CCSprite* placed(CCNode* parent, CCTexture2D* tex, float x, float y)
{
    CCSprite* s = CCSprite::createWithTexture(tex);
    s->setPosition(ccp(x, y));
    parent->addChild(s);
    return s;
}

class ScaledCopies : public ::testing::Test {
protected:
    // Frames are drawn whole here, as a changing screen draws them: the
    // copies are what is tested, not the frames that redraw only changes.
    ScaledCopies() : driver(options()) { CCRenderer::sharedRenderer()->setRedrawsOnlyChanges(false); }
    ~ScaledCopies() override { CCRenderer::sharedRenderer()->setRedrawsOnlyChanges(true); }
    static EngineDriver::Options options()
    {
        EngineDriver::Options o;
        // The window a 1366x768 screen leaves: everything drawn at 0.94.
        o.frameWidth = 1284;
        o.frameHeight = 722;
        o.renderer = "software";
        return o;
    }
    // One drawn frame's pixels.
    std::vector<unsigned char> frame()
    {
        CCDirector::markDirty();
        driver.advance(1);
        std::vector<unsigned char> out;
        if (CCImage* img = CCRenderer::sharedRenderer()->readFrame()) {
            out.assign(img->getData(), img->getData() + img->getDataLen());
            img->release();
        }
        return out;
    }
    static size_t differingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
    {
        if (a.size() != b.size()) return (size_t)-1;
        size_t n = 0;
        for (size_t i = 0; i + 3 < a.size(); i += 4) {
            const bool diff = a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] || a[i + 3] != b[i + 3];
            n += diff;
        }
        return n;
    }
    EngineDriver driver;
};

TEST_F(ScaledCopies, FramesFromKeptCopiesAreThoseSDLScales)
{
    CCRenderer* r = CCRenderer::sharedRenderer();
    ASSERT_EQ(r->getName(), "software");
    CCScene* scene = rendering_test::colourScene(ccc3(30, 90, 160));
    placed(scene, patternTexture(300, 200, false, 1), 300, 500);                                // opaque
    placed(scene, patternTexture(240, 180, true, 2), 700, 420);                                 // blended
    placed(scene, patternTexture(200, 150, true, 3), 1000, 600)->setColor(ccc3(255, 140, 60));  // tinted
    placed(scene, patternTexture(220, 160, true, 4), 500, 200)->setOpacity(120);                // faded
    placed(scene, patternTexture(260, 200, true, 5), 20, 90);  // past the left and bottom edges
    CCTexture2D* shared = patternTexture(64, 64, true, 6);
    for (int i = 0; i < 6; ++i) placed(scene, shared, 850.f + 70.f * (float)i, 150);  // one copy for all
    CCClipNode* clip = CCClipNode::create();
    clip->setClipRect(CCRect(1000, 300, 120, 120));
    scene->addChild(clip);
    placed(clip, patternTexture(200, 200, true, 7), 1080, 360);  // partly clipped: stays with SDL
    driver.run(scene);
    r->releaseScaledCopies();  // the frame drawn on entering does not count

    const std::vector<unsigned char> scaledBySDL = frame();
    ASSERT_FALSE(scaledBySDL.empty());
    EXPECT_EQ(r->getScaledCopyCount(), 0u) << "a picture drawn once is not copied";
    const std::vector<unsigned char> second = frame();
    EXPECT_EQ(r->getScaledCopyCount(), 6u) << "six pictures drawn whole on two frames running";
    const std::vector<unsigned char> third = frame();
    EXPECT_EQ(differingPixels(scaledBySDL, second), 0u) << "the frame that made the copies";
    EXPECT_EQ(differingPixels(scaledBySDL, third), 0u) << "a frame drawn from the copies";

    r->releaseScaledCopies();
    EXPECT_EQ(r->getScaledCopyCount(), 0u);
    EXPECT_EQ(r->getScaledCopyPixels(), 0u);
}

TEST_F(ScaledCopies, ACopyGoesWithItsPictureAndWithTheFramesThatDrawIt)
{
    CCRenderer* r = CCRenderer::sharedRenderer();
    CCScene* scene = rendering_test::colourScene(ccc3(0, 0, 0));
    CCSprite* sprite = placed(scene, patternTexture(300, 200, true, 1), 600, 400);
    driver.run(scene);
    frame();
    frame();
    ASSERT_EQ(r->getScaledCopyCount(), 1u);

    // A new picture of the same size (a label with new text) may get the
    // freed texture's address: it must show its own pixels.
    sprite->setTexture(patternTexture(300, 200, true, 9));
    CCTextureCache::sharedTextureCache()->removeUnusedTextures();
    CCPoolManager::sharedPoolManager()->pop();
    const std::vector<unsigned char> withNewPicture = frame();
    frame();
    const std::vector<unsigned char> fromItsCopy = frame();
    r->releaseScaledCopies();
    const std::vector<unsigned char> scaledBySDL = frame();
    EXPECT_EQ(differingPixels(withNewPicture, scaledBySDL), 0u);
    EXPECT_EQ(differingPixels(fromItsCopy, scaledBySDL), 0u);

    // Hidden, the picture's copy goes with the next frame.
    frame();
    ASSERT_EQ(r->getScaledCopyCount(), 1u);
    sprite->setVisible(false);
    frame();
    EXPECT_EQ(r->getScaledCopyCount(), 0u) << "a copy the last frame did not draw is freed";
    EXPECT_EQ(r->getScaledCopyPixels(), 0u);
}

// An opaque picture turned and larger than the window (the summary's rays)
// that comes back unchanged on the next frame is copied back from the rows
// it wrote; each step of its turn is drawn afresh. Every frame must be the
// one drawing it would make.
TEST_F(ScaledCopies, ATurnedOpaquePictureDrawnAgainUnchangedIsCopiedBackExactly)
{
    CCRenderer* r = CCRenderer::sharedRenderer();
    CCScene* scene = rendering_test::colourScene(ccc3(30, 90, 160));
    CCSprite* rays = CCSprite::create("Summary_BG.png");
    ASSERT_NE(rays, nullptr);
    rays->setPosition(ccp(642, 361));
    rays->setScale(1284.f * 1.4f / rays->getContentSize().width);
    rays->setRotation(17.f);
    scene->addChild(rays);
    placed(scene, patternTexture(240, 180, true, 2), 700, 420);  // blended over it
    driver.run(scene);

    for (float angle : {17.f, 53.5f, 135.f, 301.25f}) {
        rays->setRotation(angle);
        r->releaseScaledCopies();  // nothing kept: drawn
        const std::vector<unsigned char> drawn = frame();
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(r->getKeptTurnPixels(), 0u) << "a turn drawn once is not kept, at " << angle;
        const std::vector<unsigned char> keeping = frame();
        EXPECT_GT(r->getKeptTurnPixels(), 0u) << "drawn on two frames running, at " << angle;
        const std::vector<unsigned char> copied = frame();
        EXPECT_EQ(differingPixels(drawn, keeping), 0u) << "the frame that kept the rows, at " << angle;
        EXPECT_EQ(differingPixels(drawn, copied), 0u) << "a frame copied from them, at " << angle;
    }

    // A step of the turn after frames that repeated it: kept at once, and
    // still the pixels drawing makes.
    frame();
    rays->setRotation(45.f);
    const std::vector<unsigned char> stepped = frame();
    EXPECT_GT(r->getKeptTurnPixels(), 0u) << "a step after repeated frames is kept at once";
    const std::vector<unsigned char> afterStep = frame();
    r->releaseScaledCopies();
    const std::vector<unsigned char> drawn = frame();
    EXPECT_EQ(differingPixels(drawn, stepped), 0u);
    EXPECT_EQ(differingPixels(drawn, afterStep), 0u);

    // Hidden, its rows go with the next frame.
    frame();
    frame();
    ASSERT_GT(r->getKeptTurnPixels(), 0u);
    rays->setVisible(false);
    frame();
    EXPECT_EQ(r->getKeptTurnPixels(), 0u) << "rows the last frame did not draw are freed";
}

// A canvas (a render target) shown scaled is drawn from a copy, made at once
// and brought up to date only where a stroke stamped into the canvas changed
// it. The copy reads only the blocks of the canvas drawn into (reading the
// rest would bring the memory of its untouched pages back): every frame must
// still be what SDL draws of the canvas's whole picture, as the painting pads
// show their canvases in such a window.
TEST_F(ScaledCopies, ACanvasCopyIsWhatSDLScalesAndFollowsItsStrokes)
{
    CCRenderer* r = CCRenderer::sharedRenderer();
    CCScene* scene = rendering_test::colourScene(ccc3(250, 250, 240));
    CCRenderTexture* canvas = CCRenderTexture::create(700, 500);
    ASSERT_NE(canvas, nullptr);
    canvas->clear(0, 0, 0, 0);
    canvas->setPosition(ccp(683, 384));
    // Above the background: a render texture's visit forgets its order of
    // arrival, as in 2.x, so at the background's z it would sort below it.
    scene->addChild(canvas, 1);
    CCSprite* picture = CCSprite::createWithTexture(patternTexture(300, 200, true, 3));
    picture->retain();
    CCSprite* brush = CCSprite::createWithTexture(patternTexture(20, 20, true, 8));
    brush->retain();
    auto stamp = [&](CCSprite* s, float x, float y) {
        s->setPosition(ccp(x, y));
        canvas->begin();
        s->visit();
        canvas->end();
    };
    // What SDL draws of the canvas's pixels as an ordinary picture in the
    // canvas's own layout, on the first frame that shows it (no copy yet).
    std::vector<CCTexture2D*> pictures;
    auto scaledBySDL = [&]() {
        CCImage* pixels = canvas->newCCImage();
        const int w = pixels->getWidth(), h = pixels->getHeight();
        std::vector<uint32_t> argb((size_t)w * h);
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ABGR8888, pixels->getData(), w * 4, SDL_PIXELFORMAT_ARGB8888,
                          argb.data(), w * 4);
        pixels->release();
        SDL_Texture* sdl =
            SDL_CreateTexture(r->getSDLRenderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        SDL_UpdateTexture(sdl, nullptr, argb.data(), w * 4);
        SDL_SetTextureBlendMode(sdl, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(sdl, SDL_ScaleModeLinear);
        CCTexture2D* texture = new CCTexture2D();
        texture->adoptSDLTexture(sdl, (unsigned)w, (unsigned)h);
        // Kept to the end: a picture made where a freed one was must not pass
        // for it.
        pictures.push_back(texture);
        CCSprite* same = CCSprite::createWithTexture(texture);
        same->setPosition(canvas->getPosition());
        canvas->setVisible(false);
        scene->addChild(same, 1);
        const std::vector<unsigned char> out = frame();
        same->removeFromParent();
        canvas->setVisible(true);
        return out;
    };
    // Marks in two far corners: the canvas shows all of itself, and the
    // blocks between them and the picture were never drawn into.
    CCSprite* mark = CCSprite::createWithTexture(patternTexture(6, 6, false, 5));
    stamp(mark, 4, 4);
    stamp(mark, 696, 496);
    stamp(picture, 350, 250);
    driver.run(scene);
    r->releaseScaledCopies();

    const std::vector<unsigned char> first = frame();
    EXPECT_EQ(r->getScaledCopyCount(), 1u) << "the canvas copied on the first frame that shows it scaled";
    const std::vector<unsigned char> second = frame();
    const std::vector<unsigned char> expected = scaledBySDL();
    EXPECT_EQ(differingPixels(expected, first), 0u) << "the frame that made the canvas's copy";
    EXPECT_EQ(differingPixels(expected, second), 0u) << "a frame drawn from it";

    // Strokes across the picture and out to the canvas's drawn part's edge,
    // one stamp a frame; then the eraser's blend.
    for (int k = 0; k < 12; ++k) {
        if (k == 8) brush->setBlendFunc(ccBlendFunc{GL_ZERO, GL_ONE_MINUS_SRC_ALPHA});
        stamp(brush, 220.f + 23.f * (float)k, 180.f + 9.f * (float)k);
        const std::vector<unsigned char> followed = frame();
        EXPECT_EQ(r->getScaledCopyCount(), 1u) << "the copy stays through the stroke, stamp " << k;
        EXPECT_EQ(differingPixels(scaledBySDL(), followed), 0u) << "stamp " << k;
        frame();  // the copy again, for the next stamp
    }
    for (CCTexture2D* t : pictures) t->release();
    picture->release();
    brush->release();
}

}  // namespace
