// The drawing pad: one brush stamp per unit of a stroke's length, a new
// stroke when the finger comes back into the canvas, points closer than 0.99
// dropped, pen colours, and the eraser clearing the canvas to transparent on
// the OpenGL renderer and on the software renderer.
#include <gtest/gtest.h>

#include <cmath>

#include "render/CCRenderer.h"
#include "tools/DraftPad.h"
#include "tools_support.h"

using namespace cocos2d;
using namespace tools_test;

namespace {

// Stroke geometry is checked first as plain arithmetic through the static segmentStamps, then in a
// running scene where the driver sends touches to a pad and the tests read back the stamp count,
// canvas pixels and window pixels. Canvas and window use different coordinates, so a screen point
// goes through canvasPoint before a canvas pixel is read. Touches are followed by an advanced
// frame before results are checked. The eraser check is one shared function run by two fixtures
// that differ just in the renderer they ask for.
TEST(DraftPadStamps, OneStampPerUnitOfLength)
{
    // The count is the whole part of the length: (0,0) to (1,1) is 1.41 long and gives 1, and
    // (300,200) to (290,190) is 14.14 long and gives 14.
    struct Case {
        int px, py, x, y;
        size_t count;
    } cases[] = {
        {100, 100, 140, 130, 50},  // a fast stroke 50 long
        {0, 0, 10, 0, 10},        {0, 0, 0, 7, 7}, {10, 10, 0, 10, 10},
        {10, 10, 10, 0, 10},      {5, 5, 5, 5, 0},  // no length, no stamp
        {0, 0, 1, 1, 1},                            // 1.41 long: one stamp
        {300, 200, 290, 190, 14},                   // 14.1 long, down and to the left
    };
    for (const Case& c : cases) {
        const auto stamps = DraftPad::segmentStamps(c.px, c.py, c.x, c.y);
        const std::string which = "(" + std::to_string(c.px) + "," + std::to_string(c.py) + ")->(" +
                                  std::to_string(c.x) + "," + std::to_string(c.y) + ")";
        // A wrong count ends the test here, since the position checks below would then only add
        // noise.
        ASSERT_EQ(stamps.size(), c.count) << which;
        // Every stamp lies on the line, each within about a unit of the one
        // before (no gaps), walking from the start toward the end.
        const double len = std::hypot(c.x - c.px, c.y - c.py);
        // Starting from the segment's own start point puts the first stamp under the same distance
        // limit as the later ones.
        int lastX = c.px, lastY = c.py;
        // With no stamps the body is skipped, so the zero-length case never divides by its zero
        // len.
        for (size_t i = 0; i < stamps.size(); ++i) {
            // The cross product divided by the length is the distance from the line. Dropping the
            // fraction of both coordinates can move a stamp by up to about 1.41, hence the limit
            // of 1.5.
            const double cross =
                std::abs((c.x - c.px) * double(stamps[i].y - c.py) - (c.y - c.py) * double(stamps[i].x - c.px));
            EXPECT_LE(cross / len, 1.5) << which << " stamp " << i << " off the line";
            EXPECT_LE(std::abs(stamps[i].x - lastX), 2) << which << " stamp " << i;
            EXPECT_LE(std::abs(stamps[i].y - lastY), 2) << which << " stamp " << i;
            lastX = stamps[i].x;
            lastY = stamps[i].y;
        }
        // The case without length has no last stamp to look at.
        if (!stamps.empty()) {
            EXPECT_LE(std::abs(stamps.back().x - c.x), 1) << which << " ends at " << stamps.back().x;
            EXPECT_LE(std::abs(stamps.back().y - c.y), 1) << which << " ends at " << stamps.back().y;
        }
    }
    // Stamps sit at the end of each unit with fractions cut off, not rounded: the first is at
    // (100.8, 100.6) and becomes (100, 100), the fifth is at exactly (104, 103).
    const auto first = DraftPad::segmentStamps(100, 100, 140, 130);
    EXPECT_EQ(first.front(), (DraftPad::Stamp{100, 100})) << "0.8, 0.6 along the first unit";
    EXPECT_EQ(first[4], (DraftPad::Stamp{104, 103}));
}

// Fixture with one pad covering the whole window. Derived fixtures pick the renderer through the
// constructors, because the engine is set up in the base before SetUp builds the scene.
class DraftPadTest : public ToolSceneTest {
protected:
    explicit DraftPadTest(bool software = false) : ToolSceneTest(software) {}
    explicit DraftPadTest(const EngineDriver::Options& options) : ToolSceneTest(options) {}
    void SetUp() override
    {
        CCScene* scene = CCScene::create();
        pad = DraftPad::createWithRect(CCRect(0, 0, screenWidth, screenHeight));
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use pad
        // and its canvas without checking them again.
        ASSERT_NE(pad, nullptr);
        ASSERT_NE(pad->getCanvas(), nullptr);
        scene->addChild(pad);
        driver.run(scene);
    }
    // The canvas pixel under a screen point.
    unsigned pixelUnder(const CCPoint& screen)
    {
        // The casts cut off the fraction, giving the whole pixel that contains the point.
        const CCPoint c = pad->canvasPoint(screen);
        return canvasPixel(pad->getCanvas(), (int)c.x, (int)c.y);
    }
    // Not owned here: the scene retains the pad as its child.
    DraftPad* pad = nullptr;
};

TEST_F(DraftPadTest, ATouchStrokeStampsAlongItsLengthInThePenColour)
{
    EXPECT_EQ(pad->getBrush(), 6) << "the pad starts with pen 6";
    EXPECT_TRUE(driver.logContains("DraftPad-->  Point:(0.000000:0.000000)  Size:(1366.000000:768.000000)"));
    // The canvas sits with its lower half below the window: screen (100, 100)
    // is canvas pixel (100, 868).
    EXPECT_EQ(pad->canvasPoint(ccp(100, 100)).x, 100);
    // The canvas is 1536 high and centred on the window's bottom edge, so 768 rows lie below it
    // and screen y 100 is row 768 + 100.
    EXPECT_EQ(pad->canvasPoint(ccp(100, 100)).y, 868);

    pad->setBrush(5);
    driver.touchDown(ccp(100, 100));
    driver.advance();
    EXPECT_EQ(pad->stampCount(), 1u) << "a stroke starts with one stamp";
    driver.touchMove(ccp(140, 130));
    driver.advance();
    // The stamp of the touch down plus one for each of the 50 units moved.
    EXPECT_EQ(pad->stampCount(), 51u) << "50 stamps from (100,100) to (140,130)";
    driver.touchUp(ccp(140, 130));
    driver.advance();
    EXPECT_EQ(pad->stampCount(), 51u) << "lifting at the last point adds nothing";

    // (120, 115) is the exact midpoint of the stroke. The point (120, 140) used further down is 20
    // units from the line, beyond the reach of the brush.
    const unsigned mid = pixelUnder(ccp(120, 115));
    EXPECT_GT(alphaOf(mid), 200u) << "middle of the stroke: " << hex(mid);
    EXPECT_GT(redOf(mid), 200u) << "pen 5 is red: " << hex(mid);
    EXPECT_LT(greenOf(mid), 120u) << "pen 5 is red: " << hex(mid);
    const unsigned away = pixelUnder(ccp(120, 140));
    EXPECT_EQ(alphaOf(away), 0u) << "beside the stroke: " << hex(away);
}

TEST_F(DraftPadTest, PointsCloserThanTheStepAreDropped)
{
    driver.touchDown(ccp(200, 200));
    driver.advance();
    const unsigned start = pad->stampCount();
    // Distance is measured from the last point accepted, not the last one received. 200.9 is
    // dropped, so 201 is a full unit from 200 and adds a stamp; 201.5 is dropped, so 203 is two
    // units from 201 and adds two.
    struct Step {
        float x, y;
        unsigned added;
    } steps[] = {{200.5f, 200.5f, 0}, {200.9f, 200.f, 0}, {201.f, 200.f, 1}, {201.5f, 200.f, 0}, {203.f, 200.f, 2}};
    unsigned expected = start;
    for (const Step& s : steps) {
        driver.touchMove(ccp(s.x, s.y));
        driver.advance();
        expected += s.added;
        EXPECT_EQ(pad->stampCount(), expected) << "move to (" << s.x << "," << s.y << ")";
    }
    driver.touchUp(ccp(203, 200));
    driver.advance();
}

TEST_F(DraftPadTest, ComingBackIntoTheCanvasStartsANewStroke)
{
    // At half size in the middle of the window the canvas leaves a margin on
    // both sides, outside which nothing is drawn.
    CCRenderTexture* canvas = pad->getCanvas();
    // Half of 2048 is 1024, so centred in a 1366 wide window the canvas spans x 171 to 1195: 300
    // is inside, 100 is in the margin.
    canvas->setScale(0.5f);
    canvas->setPosition(ccp(screenWidth / 2, screenHeight / 2));
    ASSERT_TRUE(pad->isInside(pad->canvasPoint(ccp(300, 384)).x, pad->canvasPoint(ccp(300, 384)).y));
    ASSERT_FALSE(pad->isInside(pad->canvasPoint(ccp(100, 384)).x, pad->canvasPoint(ccp(100, 384)).y));

    driver.touchDown(ccp(300, 384));
    driver.advance();
    EXPECT_EQ(pad->stampCount(), 1u);
    for (CCPoint p : {ccp(100, 384), ccp(100, 300)}) {  // out, along the margin
        driver.touchMove(p);
        driver.advance();
    }
    // Read after the finger has left, so the test does not depend on how many stamps the way out
    // made.
    const unsigned before = pad->stampCount();
    driver.touchMove(ccp(300, 300));  // back in
    driver.advance();
    EXPECT_EQ(pad->stampCount(), before + 1) << "re-entry stamps once instead of joining the exit point";
    driver.touchMove(ccp(310, 300));
    driver.advance();
    EXPECT_EQ(pad->stampCount(), before + 1 + 20) << "then the stroke goes on: 10 points at half size are 20 pixels";
    driver.touchUp(ccp(310, 300));
    driver.advance();

    // Nothing joins the exit and the re-entry points.
    const unsigned between = pixelUnder(ccp(300, 342));
    // This point is halfway between (300, 384), the last touch inside, and (300, 300), where the
    // finger returns. A stroke resumed from the old point would cross it.
    EXPECT_EQ(alphaOf(between), 0u) << "between exit and re-entry: " << hex(between);
    EXPECT_GT(alphaOf(pixelUnder(ccp(305, 300))), 0u) << "the new stroke is drawn";
}

TEST_F(DraftPadTest, TheClipRectangleBoundsWhatIsShown)
{
    // This test needs a pad smaller than the window, so it runs its own scene and leaves the
    // fixture's pad alone.
    CCScene* scene = CCScene::create();
    DraftPad* small = DraftPad::createWithRect(CCRect(100, 100, 200, 150));
    ASSERT_NE(small, nullptr);
    scene->addChild(small);
    driver.run(scene);
    // Draw a line right across the screen straight into the canvas.
    for (int x = 0; x <= 1300; x += 50) small->drawStroke(small->canvasPoint(ccp((float)x, 150)), x == 0);
    // The flag is true just for the first point, which starts the stroke; later points, this one
    // too, continue it.
    small->drawStroke(small->canvasPoint(ccp(1300, 151)), false);
    driver.advance();
    EXPECT_GT(alphaOf(canvasPixel(small->getCanvas(), (int)small->canvasPoint(ccp(600, 150)).x,
                                  (int)small->canvasPoint(ccp(600, 150)).y)),
              0u)
        << "the canvas holds the line outside the clip too";
    // The clip spans x 100 to 300 and y 100 to 250, so the line at y 150 is inside it at x 200 and
    // outside at x 600.
    const unsigned inside = driver.pixelAt(ccp(200, 150)), outside = driver.pixelAt(ccp(600, 150));
    EXPECT_LT(redOf(inside) + greenOf(inside) + blueOf(inside), 150u) << "black line inside the clip: " << hex(inside);
    // Compared with a spot the line never touches, so the test need not know the background
    // colour.
    EXPECT_EQ(outside, driver.pixelAt(ccp(600, 400))) << "outside the clip the line is not shown: " << hex(outside);
}

// The eraser, drawn across a pen stroke, leaves transparent pixels.
void eraseAcrossAStroke(EngineDriver& driver, DraftPad* pad)
{
    pad->setBrush(3);
    driver.drag(ccp(100, 300), ccp(400, 300), 6);
    driver.advance();
    pad->setBrush(0);
    // Brush 0 is the eraser. Its vertical path meets the green stroke at (250, 300) and stays 100
    // units away from the kept spot at (150, 300).
    driver.drag(ccp(250, 200), ccp(250, 400), 4);
    driver.advance();
    const CCPoint erased = pad->canvasPoint(ccp(250, 300)), kept = pad->canvasPoint(ccp(150, 300));
    const unsigned e = canvasPixel(pad->getCanvas(), (int)erased.x, (int)erased.y);
    const unsigned k = canvasPixel(pad->getCanvas(), (int)kept.x, (int)kept.y);
    EXPECT_EQ(alphaOf(e), 0u) << "where the eraser passed: " << hex(e);
    EXPECT_GT(alphaOf(k), 200u) << "the rest of the stroke: " << hex(k);
    EXPECT_GT(greenOf(k), 120u) << "pen 3 is green: " << hex(k);
    // Both points have nothing drawn on them by now, so they must look the same in the window.
    const unsigned shown = driver.pixelAt(ccp(250, 300)), empty = driver.pixelAt(ccp(250, 600));
    EXPECT_EQ(shown, empty) << "the erased spot shows what lies below: " << hex(shown) << " vs " << hex(empty);
}

class DraftPadOpenGlTest : public DraftPadTest {
protected:
    // Static because it runs to supply the base constructor's argument, before the object itself
    // exists.
    static EngineDriver::Options openGl()
    {
        EngineDriver::Options o;
        o.renderer = "opengl";
        return o;
    }
    DraftPadOpenGlTest() : DraftPadTest(openGl()) {}
};

TEST_F(DraftPadOpenGlTest, TheEraserClearsToTransparentOnOpenGL)
{
    // Asking for OpenGL does not guarantee it, so the renderer in use is checked and the test
    // skipped instead of passing on another one.
    if (rendererName() != "opengl")
        GTEST_SKIP() << "OpenGL is not available on this machine; the software test covers the eraser";
    eraseAcrossAStroke(driver, pad);
}

class DraftPadSoftwareTest : public DraftPadTest {
protected:
    DraftPadSoftwareTest() : DraftPadTest(true) {}
};

TEST_F(DraftPadSoftwareTest, TheEraserClearsToTransparentOnTheSoftwareRenderer)
{
    // No skip here: the software renderer has to be the one running, or the check would say
    // nothing about it.
    ASSERT_EQ(rendererName(), "software");
    eraseAcrossAStroke(driver, pad);
}

}  // namespace
