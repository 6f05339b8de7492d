// Render textures: drawing into them, the eraser, saving and reading back,
// one drawn into another, and the texture cache forgetting a rewritten file.
#include <gtest/gtest.h>

#include <fstream>

#include "rendering_test_util.h"
#include "render/CCRenderTexture.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;
using namespace rendering_test;

namespace {
// Draws small solid sprites into render textures and compares single pixels, saved files or whole
// frames with known colours. The fixture starts an engine driver on an empty scene before each
// case, and every test runs once per renderer name. Drawing into a texture goes clear, begin,
// visit, end, and the result is read back after end. Tests that show a canvas on screen add it to
// the driver's scene and advance a frame before reading. Colours are packed as red, green, blue,
// alpha from the top byte down.
const unsigned kRed = 0xFF0000FF, kBlue = 0x0000FFFF, kWhite = 0xFFFFFFFF;

// Every case on both renderers: the software one is what machines without a
// graphics card draw with.
class RenderTextureTest : public ::testing::TestWithParam<const char*> {
protected:
    // Static because it is called to initialise the driver member, while the fixture object is
    // still being constructed.
    static numiko::testing::EngineDriver::Options options(const char* renderer)
    {
        numiko::testing::EngineDriver::Options o;
        o.renderer = renderer;
        return o;
    }
    numiko::testing::EngineDriver driver{options(GetParam())};
    void SetUp() override { driver.run(CCScene::create()); }

    // Reads the whole texture back on each call and releases the image before returning, so
    // callers own nothing. Node positions count y upwards but image rows count from the top: in a
    // texture 100 high, y 30 is row 69. If no image can be made the result is 0, transparent
    // black.
    static unsigned pixel(CCRenderTexture* rt, int x, int yFromBottom)
    {
        CCImage* img = rt->newCCImage();
        if (!img) return 0;
        const unsigned p = img->pixelAt(x, img->getHeight() - 1 - yFromBottom);
        img->release();
        return p;
    }
};
}  // namespace

TEST_P(RenderTextureTest, ASpriteDrawnInLandsAtItsWorldPosition)
{
    CCRenderTexture* rt = CCRenderTexture::create(200, 100);
    ASSERT_NE(rt, nullptr);
    rt->clear(1, 1, 1, 1);
    CCSprite* red = solidSprite(20, 20, ccc4(255, 0, 0, 255));
    red->setPosition(CCPoint(50, 30));  // covers x 40..60, y 20..40
    rt->begin();
    red->visit();
    rt->end();
    // The red probes sit one or two pixels inside the square's edges and two of the white ones two
    // pixels outside, so a small shift or a flipped y shows up.
    struct Probe {
        int x, y;
        unsigned expected;
    } probes[] = {{50, 30, kRed},   {41, 21, kRed},   {58, 38, kRed},
                  {38, 30, kWhite}, {50, 42, kWhite}, {150, 80, kWhite}};
    for (const Probe& p : probes) {
        const unsigned got = pixel(rt, p.x, p.y);
        EXPECT_TRUE(near(got, p.expected))
            << "at (" << p.x << "," << p.y << ") got " << hex(got) << " expected " << hex(p.expected);
    }
}

TEST_P(RenderTextureTest, TheEraserClearsAlphaWhereItPasses)
{
    CCRenderTexture* rt = CCRenderTexture::create(100, 100);
    ASSERT_NE(rt, nullptr);
    rt->clear(0, 0, 1, 1);
    CCSprite* pen = solidSprite(40, 40, ccc4(255, 0, 0, 255));
    // The source is added whole and the destination scaled by one minus the source alpha; the
    // opaque pen therefore replaces the blue instead of mixing with it.
    pen->setBlendFunc(ccBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
    pen->setPosition(CCPoint(30, 50));  // x 10..50
    CCSprite* eraser = solidSprite(20, 100, ccc4(255, 255, 255, 255));
    // The source factor is zero, so the eraser's white never lands. What is there is multiplied by
    // one minus the eraser's alpha, and an opaque eraser leaves 0 in colour and alpha alike.
    eraser->setBlendFunc(ccBlendFunc{GL_ZERO, GL_ONE_MINUS_SRC_ALPHA});
    eraser->setPosition(CCPoint(40, 50));  // x 30..50, the right half of the red square
    rt->begin();
    pen->visit();
    eraser->visit();
    rt->end();
    // The pen covers y 30..70 and the eraser the full height, so (40, 50) had red under the
    // eraser, (40, 5) only the blue clear colour, and (80, 50) was touched by neither.
    const unsigned stillRed = pixel(rt, 20, 50), erasedRed = pixel(rt, 40, 50), erasedBlue = pixel(rt, 40, 5),
                   blue = pixel(rt, 80, 50);
    EXPECT_TRUE(near(stillRed, kRed)) << hex(stillRed);
    EXPECT_EQ(A(erasedRed), 0) << "erased over red: " << hex(erasedRed);
    EXPECT_EQ(A(erasedBlue), 0) << "erased over the background: " << hex(erasedBlue);
    EXPECT_TRUE(near(blue, kBlue)) << hex(blue);
}

TEST_P(RenderTextureTest, ATurnedOrFaintEraserTakesOffOnlyItsShare)
{
    // The alpha left is 255 minus the eraser's opacity: 128 leaves 127 and 64 leaves 191. Turned
    // by 45 degrees, the 20 x 20 square reaches about 14 from its centre, so up to y 64 and well
    // short of 80.
    struct Case {
        float rotation;
        GLubyte opacity;
        int x, y;           // a pixel under the eraser, from the bottom left
        int expectedAlpha;  // of an opaque red underneath
    } cases[] = {{0, 255, 50, 50, 0},
                 {45, 255, 50, 50, 0},
                 {0, 128, 50, 50, 127},
                 {30, 64, 50, 50, 191},
                 {45, 255, 50, 80, 255}};  // the turned eraser does not reach (50, 80)
    for (const Case& c : cases) {
        // A new texture for each case, since erasing adds up and an earlier case would lower the
        // alpha of the next.
        CCRenderTexture* rt = CCRenderTexture::create(100, 100);
        ASSERT_NE(rt, nullptr);
        rt->clear(1, 0, 0, 1);
        CCSprite* eraser = solidSprite(20, 20, ccc4(255, 255, 255, 255));
        eraser->setBlendFunc(ccBlendFunc{GL_ZERO, GL_ONE_MINUS_SRC_ALPHA});
        eraser->setPosition(CCPoint(50, 50));
        eraser->setRotation(c.rotation);
        eraser->setOpacity(c.opacity);
        rt->begin();
        eraser->visit();
        rt->end();
        const unsigned got = pixel(rt, c.x, c.y);
        EXPECT_NEAR(A(got), c.expectedAlpha, 2) << "rotation " << c.rotation << ", opacity " << (int)c.opacity
                                                << " at (" << c.x << "," << c.y << "): " << hex(got);
    }
}

TEST_P(RenderTextureTest, PngAndJpegAreWrittenUnderTheWritablePathAndReadBack)
{
    CCRenderTexture* rt = CCRenderTexture::create(64, 48);
    ASSERT_NE(rt, nullptr);
    rt->clear(0, 0, 1, 1);
    CCSprite* red = solidSprite(32, 48, ccc4(255, 0, 0, 255));
    red->setPosition(CCPoint(16, 24));  // the left half
    rt->begin();
    red->visit();
    rt->end();
    // PNG is lossless, so no pixel may differ at all. For JPEG a pixel counts as different beyond
    // a tolerance of 40, and 5% of the 3072 pixels, about 153, may do so.
    struct Case {
        const char* name;
        tCCImageFormat format;
        int tolerance;
        double maxShare;  // JPEG smears the red/blue border a little
    } cases[] = {{"snap.png", kCCImageFormatPNG, 0, 0.0}, {"snap.jpg", kCCImageFormatJPEG, 40, 0.05}};
    // Taken once before saving, so both files are compared with the same pixels.
    CCImage* original = rt->newCCImage();
    ASSERT_NE(original, nullptr);
    for (const Case& c : cases) {
        ASSERT_TRUE(rt->saveToFile(c.name, c.format)) << c.name;
        const std::string path = CCFileUtils::sharedFileUtils()->getWritablePath() + c.name;
        EXPECT_EQ(path, CCRenderTexture::pathForSavedFile(c.name));
        CCImage* back = new CCImage();
        ASSERT_TRUE(back->initWithImageFile(path.c_str())) << "reading back " << path;
        EXPECT_EQ(back->getWidth(), 64) << c.name;
        EXPECT_EQ(back->getHeight(), 48) << c.name;
        const double diff = numiko::testing::EngineDriver::differenceRatio(original, back, c.tolerance);
        EXPECT_LE(diff, c.maxShare) << c.name << ": share of differing pixels " << diff;
        back->release();
    }
    original->release();
}

TEST_P(RenderTextureTest, ASavedFileIsReloadedFreshAfterItIsWrittenAgain)
{
    CCRenderTexture* rt = CCRenderTexture::create(16, 16);
    ASSERT_NE(rt, nullptr);
    rt->clear(1, 0, 0, 1);
    ASSERT_TRUE(rt->saveToFile("thumb.png", kCCImageFormatPNG));
    const std::string path = CCRenderTexture::pathForSavedFile("thumb.png");
    CCTexture2D* first = CCTextureCache::sharedTextureCache()->addImage(path.c_str());
    ASSERT_NE(first, nullptr);
    // Holds the first texture past the rewrite. Were it freed, the second could be given the same
    // address and the pointer comparison below would mean nothing.
    first->retain();
    rt->clear(0, 0, 1, 1);
    ASSERT_TRUE(rt->saveToFile("thumb.png", kCCImageFormatPNG));
    CCTexture2D* second = CCTextureCache::sharedTextureCache()->addImage(path.c_str());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second) << "the cache still served the picture from before the rewrite";
    CCImage* img = second->newImage();
    ASSERT_NE(img, nullptr);
    EXPECT_TRUE(near(img->pixelAt(8, 8), kBlue)) << hex(img->pixelAt(8, 8));
    img->release();
    first->release();
}

TEST_P(RenderTextureTest, ARenderTextureDrawnIntoAnother)
{
    CCRenderTexture* inner = CCRenderTexture::create(40, 40);
    CCRenderTexture* outer = CCRenderTexture::create(100, 100);
    ASSERT_TRUE(inner && outer);
    inner->clear(1, 0, 0, 1);
    outer->clear(1, 1, 1, 1);
    inner->setPosition(CCPoint(70, 70));  // shown centred: x 50..90
    inner->setScale(0.5f);                // 20 x 20: x 60..80
    outer->begin();
    inner->visit();
    outer->end();
    EXPECT_TRUE(near(pixel(outer, 70, 70), kRed)) << hex(pixel(outer, 70, 70));
    // Two pixels inside the corner of the scaled square. The two white probes that follow lie
    // within the unscaled 50..90, so they would turn red if the scale were ignored.
    EXPECT_TRUE(near(pixel(outer, 62, 78), kRed)) << hex(pixel(outer, 62, 78));
    EXPECT_TRUE(near(pixel(outer, 57, 70), kWhite)) << hex(pixel(outer, 57, 70));
    EXPECT_TRUE(near(pixel(outer, 70, 83), kWhite)) << hex(pixel(outer, 70, 83));
}

TEST_P(RenderTextureTest, ShownAsANodeItIsCentredOnItsPosition)
{
    CCRenderTexture* rt = CCRenderTexture::create(100, 60);
    ASSERT_NE(rt, nullptr);
    rt->clear(0, 0, 1, 1);
    rt->setPosition(CCPoint(400, 300));
    driver.scene()->addChild(rt);
    driver.advance();
    // The picture is 100 x 60 around (400, 300), so it covers x 350..450 and y 270..330. The
    // second probe is two units inside the lower left corner; the last two are four units outside.
    EXPECT_TRUE(near(driver.pixelAt(CCPoint(400, 300)), kBlue));
    EXPECT_TRUE(near(driver.pixelAt(CCPoint(352, 272)), kBlue));
    EXPECT_FALSE(near(driver.pixelAt(CCPoint(346, 300)), kBlue)) << "left of the picture";
    EXPECT_FALSE(near(driver.pixelAt(CCPoint(400, 334)), kBlue)) << "above the picture";
}

TEST_P(RenderTextureTest, BadSizesAndNamesAreRefused)
{
    EXPECT_EQ(CCRenderTexture::create(0, 10), nullptr);
    EXPECT_EQ(CCRenderTexture::create(10, -1), nullptr);
    CCRenderTexture* big = CCRenderTexture::create(2048, 1536);
    ASSERT_NE(big, nullptr) << "the largest canvas the program uses";
    CCRenderTexture* rt = CCRenderTexture::create(8, 8);
    ASSERT_NE(rt, nullptr);
    EXPECT_FALSE(rt->saveToFile("", kCCImageFormatPNG));
    // Has to succeed first: it puts a file where the next save would need a folder.
    ASSERT_TRUE(rt->saveToFile("plain.png", kCCImageFormatPNG));
    EXPECT_FALSE(rt->saveToFile("plain.png/x.png", kCCImageFormatPNG)) << "a folder that is a file";
}

// The lambda makes the renderer's name the suffix of each test name. The test defined below is
// covered too, because gtest expands the parameters only when the tests are registered at run
// time.
INSTANTIATE_TEST_SUITE_P(Renderers, RenderTextureTest, ::testing::Values("opengl", "software"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

// A canvas shows only the part drawn into since it was cleared (the rest is
// transparent): a large canvas with two marks far apart, shown at its own
// size, at half size and mirrored, gives the same frame as the whole picture
// shown; cleared, it shows nothing again.
TEST_P(RenderTextureTest, ALargeCanvasShowsTheSameAsItsWholePicture)
{
    // An opaque backdrop behind the canvases, so that wrongly drawn transparent parts would alter
    // the frame.
    driver.scene()->addChild(CCLayerColor::create(ccc4(90, 120, 150, 255)), -1);
    struct Placement {
        const char* name;
        CCPoint position;
        float scaleX, scaleY;
    } placements[] = {
        {"own size", CCPoint(1024, 0), 1.f, 1.f},
        {"half size", CCPoint(683, 384), 0.5f, 0.5f},
        {"mirrored", CCPoint(683, 384), -1.f, 1.f},
    };
    for (const Placement& p : placements) {
        // The canvas is centred on its position. At own size around (1024, 0) its lower 768 rows
        // fall below the screen, which puts the red mark's centre at (900, 300). Mirrored around
        // (683, 384) it moves to x 683 + 124 = 807.
        CCRenderTexture* canvas = CCRenderTexture::create(2048, 1536);
        ASSERT_NE(canvas, nullptr);
        canvas->clear(0, 0, 0, 0);
        CCSprite* red = solidSprite(30, 30, ccc4(255, 0, 0, 255));
        CCSprite* blue = solidSprite(12, 40, ccc4(0, 0, 255, 128));
        red->setPosition(CCPoint(900, 1068));
        blue->setPosition(CCPoint(1000, 900));
        canvas->begin();
        red->visit();
        blue->visit();
        canvas->end();
        canvas->setPosition(p.position);
        canvas->setScaleX(p.scaleX);
        canvas->setScaleY(p.scaleY);
        driver.scene()->addChild(canvas);
        driver.advance();
        CCImage* shown = driver.captureFrame();
        // Marked as drawn all over: the whole picture is shown.
        canvas->getTexture()->noteDrawn(0, 0, 2048, 1536);
        // No node has changed since the last frame, so a redraw is asked for explicitly.
        CCDirector::markDirty();
        driver.advance();
        CCImage* whole = driver.captureFrame();
        ASSERT_TRUE(shown && whole) << p.name;
        EXPECT_EQ(numiko::testing::EngineDriver::differenceRatio(shown, whole, 0), 0.0) << p.name;
        // Two frames that both lacked the marks would also be equal, so the red pixels are
        // counted. At half size the mark is still 15 x 15, or 225, in the scene's units.
        int reds = 0;
        for (int y = 0; y < shown->getHeight(); ++y)
            for (int x = 0; x < shown->getWidth(); ++x) reds += near(shown->pixelAt(x, y), kRed) ? 1 : 0;
        EXPECT_GT(reds, 100) << p.name << ": the red mark shows";
        shown->release();
        whole->release();

        // Cleared while still in the scene, then compared with a frame where the canvas is hidden:
        // a leftover of either mark would make the two differ.
        canvas->clear(0, 0, 0, 0);
        driver.advance();
        CCImage* cleared = driver.captureFrame();
        canvas->setVisible(false);
        CCDirector::markDirty();
        driver.advance();
        CCImage* without = driver.captureFrame();
        EXPECT_EQ(numiko::testing::EngineDriver::differenceRatio(cleared, without, 0), 0.0) << p.name;
        cleared->release();
        without->release();
        // Leaves only the backdrop for the next placement, which makes its own canvas.
        canvas->removeFromParent();
    }
}
