// Large pictures on both renderers: a full-screen 1366-wide background and
// big sprites must land column for column where they are placed. The
// software rasteriser used to shift such pictures and wrap them around.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {

EngineDriver::Options options(bool software)
{
    EngineDriver::Options o;
    o.frameWidth = 1366;
    o.frameHeight = 768;
    o.designWidth = 1366;
    o.designHeight = 768;
    o.renderer = software ? "software" : "opengl";
    return o;
}

// Column x of a w-wide picture: red encodes x in steps of 8 columns (so a
// shift of a few columns or more shows), green marks the left half, blue is
// the row band (top/bottom half).
void columnColour(int x, int y, int w, int h, unsigned char* px)
{
    px[0] = (unsigned char)((x * 255) / (w - 1));
    px[1] = x < w / 2 ? 255 : 0;
    px[2] = y < h / 2 ? 200 : 60;
    px[3] = 255;
}

CCSprite* codedSprite(int w, int h)
{
    std::vector<unsigned char> px((size_t)w * (size_t)h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) columnColour(x, y, w, h, &px[((size_t)y * w + x) * 4]);
    CCTexture2D* tex = new CCTexture2D();
    tex->initWithData(px.data(), kCCTexture2DPixelFormat_RGBA8888, (unsigned)w, (unsigned)h,
                      CCSize((float)w, (float)h));
    tex->autorelease();
    CCSprite* s = CCSprite::createWithTexture(tex);
    s->setAnchorPoint(CCPointZero);
    return s;
}

struct Case {
    int w, h;      // picture size
    float x0, y0;  // bottom-left corner in design points
};

class SoftwareWidePicture : public ::testing::TestWithParam<bool> {};

TEST_P(SoftwareWidePicture, ColumnsLandWherePlaced)
{
    const bool software = GetParam();
    const Case cases[] = {{1366, 768, 0, 0}, {1000, 700, 100, 40}, {940, 620, 200, 70}, {1366, 400, 0, 200}};
    for (const Case& c : cases) {
        EngineDriver drv(options(software));
        CCScene* scene = CCScene::create();
        CCSprite* s = codedSprite(c.w, c.h);
        s->setPosition(ccp(c.x0, c.y0));
        scene->addChild(s);
        drv.run(scene);
        CCImage* frame = drv.captureFrame();
        ASSERT_NE(frame, nullptr);
        const std::string where = std::string(software ? "software" : "opengl") + " " + std::to_string(c.w) + "x" +
                                  std::to_string(c.h);
        // Columns across the whole width (both halves, past 1024), rows in both
        // bands; probes stay two pixels inside the edges.
        const int xs[] = {2, 100, 341, 342, c.w / 2 - 3, c.w / 2 + 2, 700, 1023, 1024, 1200, c.w - 3};
        const int ys[] = {3, c.h / 4, c.h / 2 - 3, c.h / 2 + 2, (3 * c.h) / 4, c.h - 4};
        int bad = 0;
        for (int x : xs) {
            if (x < 2 || x > c.w - 3) continue;
            for (int y : ys) {
                unsigned char want[4];
                columnColour(x, y, c.w, c.h, want);
                // Frame pixel: design equals frame here; the picture's row y is
                // counted from its top.
                const int fx = (int)c.x0 + x, fy = 768 - ((int)c.y0 + c.h) + y;
                const unsigned int p = frame->pixelAt(fx, fy);
                const int r = (int)(p >> 24) & 255, g = (int)(p >> 16) & 255, b = (int)(p >> 8) & 255;
                if (std::abs(r - want[0]) > 3 || g != want[1] || std::abs(b - want[2]) > 3) {
                    if (++bad <= 5)
                        ADD_FAILURE() << where << ": picture column " << x << " row " << y << " (frame " << fx << ","
                                      << fy << ") is " << std::hex << p << std::dec << ", expected r=" << (int)want[0]
                                      << " g=" << (int)want[1] << " b=" << (int)want[2];
                }
            }
        }
        EXPECT_EQ(bad, 0) << where;
        frame->release();
    }
}

// A cross-fade draws the incoming scene as one frame-sized picture over the
// outgoing one; half-way the left half is an even mix of red and green and
// the right half of red and blue, column for column.
TEST_P(SoftwareWidePicture, CrossFadeHalfWayMixesEveryColumn)
{
    const bool software = GetParam();
    EngineDriver drv(options(software));
    CCScene* from = CCScene::create();
    from->addChild(CCLayerColor::create(ccc4(240, 40, 20, 255)));
    drv.run(from);
    CCScene* to = CCScene::create();
    to->addChild(CCLayerColor::create(ccc4(20, 60, 240, 255)));
    to->addChild(CCLayerColor::create(ccc4(30, 230, 30, 255), 683, 768));
    CCDirector::sharedDirector()->replaceScene(CCTransitionCrossFade::create(1.0f, to));
    drv.advance(26);  // about half of 1 s
    CCImage* frame = drv.captureFrame();
    ASSERT_NE(frame, nullptr);
    const char* where = software ? "software" : "opengl";
    const unsigned int left = frame->pixelAt(300, 384), right = frame->pixelAt(1000, 384);
    auto ch = [](unsigned int p, int shift) { return (int)(p >> shift) & 255; };
    EXPECT_TRUE(ch(left, 24) > 60 && ch(left, 24) < 200 && ch(left, 16) > 60 && ch(left, 16) < 200)
        << where << ": left half is " << std::hex << left << ", not a mix of red and green";
    EXPECT_TRUE(ch(right, 24) > 60 && ch(right, 24) < 200 && ch(right, 8) > 60 && ch(right, 8) < 200)
        << where << ": right half is " << std::hex << right << ", not a mix of red and blue";
    // Every pixel, so that a seam where a large picture is drawn in pieces
    // (a gap or a doubly blended line) shows too.
    int bad = 0;
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1366; ++x) {
            if (x >= 682 && x <= 684) continue;  // the green layer's edge
            const unsigned int p = frame->pixelAt(x, y);
            if (p != (x < 683 ? left : right) && ++bad <= 5)
                ADD_FAILURE() << where << " at " << x << "," << y << ": " << std::hex << p << " instead of "
                              << (x < 683 ? left : right);
        }
    EXPECT_EQ(bad, 0) << where << ": pixels that differ from their half";
    frame->release();
    drv.advanceSeconds(0.7f);
}

INSTANTIATE_TEST_SUITE_P(BothRenderers, SoftwareWidePicture, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "software" : "opengl"; });

// A page may ask for a picture of 100000 x 100000 points. On the software
// renderer SDL scaled a mirrored picture into a scratch picture of its whole
// size first (40 GB), into the frame and into the page turn's render target
// alike. Such a drawing is refused; a mirrored picture a few times the
// target's size is still drawn (through triangles, no scratch of its size).
TEST(SoftwareHugePicture, FarLargerThanTheTargetIsRefusedLargerIsDrawn)
{
    struct Case {
        float scale;  // of a 16 x 16 picture
        bool refused;
    } cases[] = {{6250.f, true}, {4.f * 1366 / 16, false}};
    for (const Case& c : cases) {
        EngineDriver drv(options(true));
        CCRenderer* renderer = CCRenderer::sharedRenderer();
        CCScene* scene = CCScene::create();
        CCSprite* s = codedSprite(16, 16);
        s->setAnchorPoint(ccp(0.5f, 0.5f));
        s->setPosition(ccp(683, 384));
        s->setScale(c.scale);
        s->setFlipX(true);
        scene->addChild(s);
        const unsigned int before = renderer->getRefusedDraws();
        drv.run(scene);
        CCRenderTexture* target = CCRenderTexture::create(1366, 768);
        ASSERT_NE(target, nullptr);
        target->begin();
        s->visit();
        target->end();
        const unsigned int refused = renderer->getRefusedDraws() - before;
        EXPECT_EQ(refused, c.refused ? 2u : 0u) << "scale " << c.scale << ": into the frame and into a target";
        if (!c.refused) {
            // The picture's middle columns (mirrored) cover the whole frame.
            const unsigned int p = drv.pixelAt(ccp(683, 384));
            EXPECT_EQ((p >> 0) & 255, 255u) << "scale " << c.scale << ": pixel " << std::hex << p;
            EXPECT_GT(((p >> 24) & 255) + ((p >> 16) & 255) + ((p >> 8) & 255), 0u)
                << "scale " << c.scale << ": nothing drawn, pixel " << std::hex << p;
        }
    }
}

// The software rasteriser used to read past the end of the frame's pixels
// for such pictures, which only a memory checker shows reliably: run the
// software column probes above again under valgrind when it is installed.
TEST(SoftwareWidePictureMemory, NoReadsOutsideTheFrameUnderValgrind)
{
#if defined(__SANITIZE_ADDRESS__)
    // The probes run under AddressSanitizer in such a build, which checks the
    // same reads; valgrind cannot run a sanitized executable.
    GTEST_SKIP() << "built with AddressSanitizer";
#endif
    if (std::system("command -v valgrind >/dev/null 2>&1") != 0) GTEST_SKIP() << "valgrind is not installed";
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = 0;
    const std::string cmd =
        std::string("valgrind -q --error-exitcode=97 '") + self +
        "' --gtest_filter='BothRenderers/SoftwareWidePicture.ColumnsLandWherePlaced/software' >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << cmd;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "97 means valgrind found memory errors; run: " << cmd;
}

}  // namespace
