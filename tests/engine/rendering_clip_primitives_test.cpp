// Clipping rectangles under a letterboxed window, and the primitive-drawing
// API (ccDraw* and the "ShaderPosition_uColor" stand-in).
#include <gtest/gtest.h>

#include <cmath>

#include "rendering_test_util.h"
#include "render/CCClipNode.h"
#include "render/CCDrawingPrimitives.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;
using namespace rendering_test;

namespace {
// The tests render small scenes through an EngineDriver, capture the frame as an image and compare
// single pixels with expected colours. The probe tables hold design points, and framePixel turns
// each into a frame pixel, so a table needs no knowledge of the window's scale or bars. Two of the
// tests draw no scene: one looks up the colour program and its uniforms, the other provokes GL
// errors and reads them back. Colours are packed as 0xRRGGBBAA, so opaque black is 0x000000FF
// rather than 0.
const unsigned kClipRed = 0xFF0000FF, kClipBlack = 0x000000FF;

// The frame pixel (top-left origin) of a design point, read from a capture.
unsigned framePixel(CCImage* frame, const CCPoint& design)
{
    // The conversion adds the window's scale and bar offset, and the casts then cut to the pixel
    // holding the point. In the 1725 x 970 frame below, design x 100.5 becomes about 342.77, so
    // column 342 is read.
    const CCPoint f = CCEGLView::sharedOpenGLView()->designToFrame(design);
    return frame->pixelAt((int)f.x, (int)f.y);
}
}  // namespace

TEST(RenderingClip, NestedClipsCutExactlyUnderLetterboxing)
{
    // 1725 x 970 frame, 1024 x 768 design: scale 970/768, bars left and right.
    numiko::testing::EngineDriver::Options opt;
    opt.frameWidth = 1725;
    opt.frameHeight = 970;
    opt.designWidth = 1024;
    opt.designHeight = 768;
    numiko::testing::EngineDriver driver(opt);
    CCScene* scene = CCScene::create();
    scene->addChild(CCLayerColor::create(ccc4(0, 0, 0, 255)));
    CCClipNode* outer = CCClipNode::create(CCSize(400, 300));
    outer->setPosition(CCPoint(100, 100));  // design x 100..500, y 100..400
    scene->addChild(outer);
    CCLayerColor* fill = CCLayerColor::create(ccc4(255, 0, 0, 255), 1024, 768);
    // The offset cancels the outer clip's position, so this layer covers the whole design area and
    // only the clip can end the red. The second fill does the same for the inner clip, whose
    // origin lies at design (300, 350).
    fill->setPosition(CCPoint(-100, -100));
    CCClipNode* inner = CCClipNode::create(CCSize(500, 100));
    inner->setPosition(CCPoint(200, 250));  // design x 300..800 cut to ..500; y 350..450 cut to ..400
    CCLayerColor* fill2 = CCLayerColor::create(ccc4(0, 255, 0, 255), 1024, 768);
    fill2->setPosition(CCPoint(-300, -350));
    outer->addChild(fill);
    // The higher z order draws the inner clip after the red fill; otherwise red would cover the
    // green.
    outer->addChild(inner, 1);
    inner->addChild(fill2);
    driver.run(scene);

    CCImage* frame = driver.captureFrame();
    // A fatal assertion leaves the test here, so the pixel reads below never see a null image.
    ASSERT_NE(frame, nullptr);
    const float s = 970.f / 768.f;
    // Works out as 1024 x 1.263 = 1293.3 pixels of scene, leaving about 215.8 for each bar; the
    // bar check reads the middle of the left one, at column 107.
    const float offsetX = (1725.f - 1024.f * s) / 2.f;
    struct Probe {
        // The points lie close to the edges to catch a clip that is off by a pixel. The outer
        // clip's left edge falls at frame x 342.1: design x 99.2 lands in column 341, just
        // outside, and 100.5 in column 342.
        float x, y;  // design points
        unsigned expected;
        const char* what;
    } probes[] = {
        {100.5f, 100.5f, kClipRed, "outer clip's bottom-left corner"},
        {99.2f, 200, kClipBlack, "just left of the outer clip"},
        {499.2f, 200, kClipRed, "outer clip's right edge"},
        {500.8f, 200, kClipBlack, "just right of the outer clip"},
        {200, 399.2f, kClipRed, "just under the outer clip's top"},
        {200, 400.8f, kClipBlack, "just above the outer clip"},
        {350, 375, 0x00FF00FF, "inside both clips"},
        {299.2f, 375, kClipRed, "left of the inner clip"},
        {450, 349.2f, kClipRed, "under the inner clip"},
        {510, 375, kClipBlack, "inner child beyond the outer clip"},
        {450, 410, kClipBlack, "inner clip above the outer one"},
    };
    for (const Probe& p : probes) {
        const unsigned got = framePixel(frame, CCPoint(p.x, p.y));
        EXPECT_TRUE(near(got, p.expected, 8))
            << p.what << " (design " << p.x << "," << p.y << "): got " << hex(got) << " expected " << hex(p.expected);
    }
    // The letterbox bars stay clear of the scene.
    EXPECT_TRUE(near(frame->pixelAt((int)(offsetX / 2), 400), kClipBlack))
        << hex(frame->pixelAt((int)(offsetX / 2), 400));
    frame->release();
}

TEST(RenderingPrimitives, TheColourProgramAndItsUniformsAreFoundByName)
{
    CCGLProgram* p = CCShaderCache::sharedShaderCache()->programForKey("ShaderPosition_uColor");
    ASSERT_NE(p, nullptr);
    // The literal name and the constant must lead to the same program object, so callers can use
    // either.
    EXPECT_EQ(p, CCShaderCache::sharedShaderCache()->programForKey(kCCShader_Position_uColor));
    EXPECT_GE(p->getUniformLocationForName("u_color"), 0);
    EXPECT_GE(p->getUniformLocationForName("u_pointSize"), 0);
    // Distinct locations matter because the drawing code sets colour and point size separately; a
    // shared one would let each overwrite the other.
    EXPECT_NE(p->getUniformLocationForName("u_color"), p->getUniformLocationForName("u_pointSize"));
    // As in GL, a name the program does not have gives -1, while an unregistered program key gives
    // null.
    EXPECT_EQ(p->getUniformLocationForName("u_texture"), -1);
    EXPECT_EQ(CCShaderCache::sharedShaderCache()->programForKey("ShaderPositionTexture"), nullptr);
}

TEST(RenderingPrimitives, MisuseIsReportedAsGlErrorsInOrder)
{
    // Errors left by earlier code would shift the sequence checked below, so the queue is emptied
    // first.
    while (ccGLGetError() != GL_NO_ERROR) {
    }
    CCGLProgram* p = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_Position_uColor);
    const GLfloat c[4] = {1, 0, 0, 1};
    p->setUniformLocationWith4fv(-1, c, 1);  // location -1 is ignored silently, as in GL
    EXPECT_EQ(ccGLGetError(), (GLenum)GL_NO_ERROR);
    // Four floats do not fit a single-float uniform. This raises the first of four errors, which
    // are read only after all the calls, so their order is tested too.
    p->setUniformLocationWith4fv(p->getUniformLocationForName("u_pointSize"), c, 1);
    p->use();
    const ccVertex2F v[2] = {{0, 0}, {10, 10}};
    // Two vertices and a count of 2 are valid, which leaves the mode as the only fault; the next
    // call likewise has only its count wrong.
    ccGLDrawArrays(0x1234, v, 2);
    ccGLDrawArrays(GL_LINES, v, -1);
    ccGLLineWidth(0);
    EXPECT_EQ(ccGLGetError(), (GLenum)GL_INVALID_OPERATION) << "4 floats into the point size";
    EXPECT_EQ(ccGLGetError(), (GLenum)GL_INVALID_ENUM) << "unknown drawing mode";
    EXPECT_EQ(ccGLGetError(), (GLenum)GL_INVALID_VALUE) << "negative count";
    // The second GL_INVALID_VALUE must be reported by itself: equal errors are queued, not merged
    // into one. The final read then shows that nothing else was raised.
    EXPECT_EQ(ccGLGetError(), (GLenum)GL_INVALID_VALUE) << "line width 0";
    EXPECT_EQ(ccGLGetError(), (GLenum)GL_NO_ERROR);
}

namespace {
// A node that draws with the colour program the way the fraction diagram
// does: wide lines, a line loop, a fan and points.
class PrimitiveNode : public CCNode {
public:
    // Both are read from the global draw counter inside draw(), so their difference leaves out
    // what other nodes draw. They stay 0 if draw() never runs, which fails the test's check for at
    // least 5.
    unsigned drawsBefore = 0, drawsAfter = 0;
    void draw() override
    {
        CCGLProgram* p = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_Position_uColor);
        const GLint color = p->getUniformLocationForName("u_color");
        const GLint size = p->getUniformLocationForName("u_pointSize");
        p->use();
        // Must follow use(), since uniforms go to the program in use. It passes on the current
        // matrices; the node stays at the origin unscaled, so the vertices below are design
        // points.
        p->setUniformsForBuiltins();
        drawsBefore = ccGetNumberOfDraws();
        // A 5 px wide horizontal line at y 100 from x 50 to 250, red.
        p->setUniformLocationWith4f(color, 1, 0, 0, 1);
        // Width 5 centred on y 100 covers 97.5 to 102.5, hence the probes at 102 and 105. The
        // width is GL state that lasts until set again, so the loop sets its own.
        ccGLLineWidth(5);
        const ccVertex2F line[2] = {{50, 100}, {250, 100}};
        ccGLDrawArrays(GL_LINES, line, 2);
        CC_INCREMENT_GL_DRAWS(1);
        // A 2 px line loop around (400..500, 50..150), green.
        p->setUniformLocationWith4f(color, 0, 1, 0, 1);
        ccGLLineWidth(2);
        // Four corners are enough: the loop mode adds the side from (400, 150) back to (400, 50),
        // which the probe at (400, 100) checks.
        const ccVertex2F loop[4] = {{400, 50}, {500, 50}, {500, 150}, {400, 150}};
        ccGLDrawArrays(GL_LINE_LOOP, loop, 4);
        CC_INCREMENT_GL_DRAWS(1);
        // A fan: a filled quarter disc at (600, 50), blue, half transparent.
        GLfloat half[4] = {0, 0, 1, 0.5f};
        // Over the black scene, alpha 0.5 leaves half of the blue, about 0x80, which is what the
        // probe inside the fan expects.
        p->setUniformLocationWith4fv(color, half, 1);
        // One centre and 11 rim points make 10 triangles of 9 degrees each, from (680, 50) round
        // to (600, 130).
        ccVertex2F fan[12];
        fan[0] = {600, 50};
        for (int i = 0; i <= 10; ++i) {
            const float a = 1.5707963f * i / 10.f;
            fan[i + 1] = {600 + 80 * std::cos(a), 50 + 80 * std::sin(a)};
        }
        ccGLDrawArrays(GL_TRIANGLE_FAN, fan, 12);
        CC_INCREMENT_GL_DRAWS(1);
        // A point of size 9 at (800, 100), white.
        p->setUniformLocationWith4f(color, 1, 1, 1, 1);
        // Size 9 reaches 4.5 to each side of (800, 100), so (803, 103) is inside the square point
        // and (806, 100) is outside.
        p->setUniformLocationWith1f(size, 9);
        const ccVertex2F pt[1] = {{800, 100}};
        ccGLDrawArrays(GL_POINTS, pt, 1);
        CC_INCREMENT_GL_DRAWS(1);
        // The ccDraw* level: a solid yellow square.
        const CCPoint sq[4] = {CCPoint(900, 50), CCPoint(1000, 50), CCPoint(1000, 150), CCPoint(900, 150)};
        // Takes its colour as an argument and counts its own draw: only four are counted by hand
        // above, and the test expects five.
        ccDrawSolidPoly(sq, 4, ccc4f(1, 1, 0, 1));
        drawsAfter = ccGetNumberOfDraws();
    }
};
}  // namespace

TEST(RenderingPrimitives, LinesLoopsFansPointsAndPolygonsLandWhereAsked)
{
    numiko::testing::EngineDriver driver;
    CCScene* scene = colourScene(ccc3(0, 0, 0));
    PrimitiveNode* node = new PrimitiveNode();
    // There is no create() here, so the test does its steps itself: init, then autorelease, with
    // the scene keeping the node alive once it is added.
    node->init();
    node->autorelease();
    scene->addChild(node);
    driver.run(scene);
    CCImage* frame = driver.captureFrame();
    ASSERT_NE(frame, nullptr);
    // Valid only after a frame has been drawn, because draw() fills in both counters.
    EXPECT_GE(node->drawsAfter - node->drawsBefore, 5u) << "each draw is counted in the statistics";
    struct Probe {
        float x, y;
        unsigned expected;
        const char* what;
    } probes[] = {
        {150, 100, kClipRed, "middle of the wide line"},
        {150, 102, kClipRed, "2 px off the wide line's centre (5 px wide)"},
        {150, 105, kClipBlack, "5 px off the wide line's centre"},
        {450, 50, 0x00FF00FF, "bottom of the loop"},
        {400, 100, 0x00FF00FF, "the loop's closing side"},
        {450, 100, kClipBlack, "inside the loop"},
        {630, 80, 0x000080FF, "inside the half-transparent fan"},
        {590, 80, kClipBlack, "outside the fan"},
        {803, 103, 0xFFFFFFFF, "within the 9 px point"},
        {806, 100, kClipBlack, "outside the point"},
        {950, 100, 0xFFFF00FF, "inside the solid polygon"},
    };
    for (const Probe& p : probes) {
        const unsigned got = framePixel(frame, CCPoint(p.x, p.y));
        EXPECT_TRUE(near(got, p.expected, 12))
            << p.what << " (" << p.x << "," << p.y << "): got " << hex(got) << " expected " << hex(p.expected);
    }
    // The captured image belongs to the caller, who must release it.
    frame->release();
}
