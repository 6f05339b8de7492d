// The fraction diagram's drawing commands for the shapes it knows, and the
// texts it refuses to draw.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "app/LanguagePack.h"
#include "tools/FractionDiagram.h"

using namespace cocos2d;

namespace {

// Every plan in these tests is laid out for this one window size, so the centres below and all
// expected coordinates hold only for 1366 x 768.
const CCSize kWindow(1366, 768);
// Expected centres: C0 (633, 484) for a lone circle, square, rectangle, triangle or cuboid, C1
// (483, 484) and C2 (883, 484) for a pair of circles, C3 (633, 384) for a cone or cylinder.
const CCPoint C0(1366 / 2 - 50, 768 / 2 + 100), C1(1366 / 2 - 200, 768 / 2 + 100), C2(1366 / 2 + 200, 768 / 2 + 100),
    C3(1366 / 2 - 50, 768 / 2);

// Splits the short form "values|type" at the first bar, so "1,2&3,4|4" becomes the values
// "1,2&3,4" and type 4. Text without a bar is passed whole with type 100, which the tests expect
// to give a single circle.
FractionPlan planOf(const std::string& text)
{
    const size_t bar = text.find('|');
    if (bar == std::string::npos) return FractionDiagram::plan(text, 100, kWindow);
    return FractionDiagram::plan(text.substr(0, bar), std::atoi(text.substr(bar + 1).c_str()), kWindow);
}

::testing::AssertionResult near(CCPoint got, CCPoint want, float tolerance = 0.01f)
{
    if (std::fabs(got.x - want.x) <= tolerance && std::fabs(got.y - want.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ") instead of (" << want.x << ", "
                                         << want.y << ")";
}

// The margin absorbs float rounding in channels such as 100 / 255.
bool sameColour(ccColor4F a, ccColor4F b)
{
    return std::fabs(a.r - b.r) < 1e-3 && std::fabs(a.g - b.g) < 1e-3 && std::fabs(a.b - b.b) < 1e-3 &&
           std::fabs(a.a - b.a) < 1e-3;
}

// One fraction circle: spokes, rim, filled fan.
void expectCircle(const FractionPlan& plan, size_t first, CCPoint centre, float radius, int denominator, int numerator,
                  const std::string& text)
{
    // The ASSERT guards the three indexed reads that follow. It leaves only this helper, not the
    // calling test, so callers also assert the exact command count themselves.
    ASSERT_GE(plan.commands.size(), first + 3) << text;
    const FractionDrawCommand& spokes = plan.commands[first];
    const FractionDrawCommand& rim = plan.commands[first + 1];
    const FractionDrawCommand& fan = plan.commands[first + 2];
    EXPECT_EQ(spokes.mode, (unsigned)GL_LINES) << text;
    // GL_LINES takes two vertices per segment, so a denominator of 4 needs 8.
    EXPECT_EQ(spokes.vertices.size(), size_t(2 * denominator)) << text << ": one spoke per sector";
    EXPECT_TRUE(sameColour(spokes.colour, {1, 1, 0, 1})) << text;
    EXPECT_EQ(spokes.lineWidth, 2.f) << text;
    // Each spoke is stored rim point first, then centre.
    EXPECT_TRUE(near(spokes.vertices[1], centre)) << text << ": spokes end at the centre";
    // The angle really is in radians: -50 plus eight full turns is about 0.27, or 15 degrees above
    // the positive x axis. With radius 150 the first point lies about (144.7, 39.4) from the
    // centre.
    EXPECT_TRUE(
        near(spokes.vertices[0], ccp(centre.x + radius * std::cos(-50.f), centre.y + radius * std::sin(-50.f)), 0.05f))
        << text << ": the first spoke starts at -50 radians";
    EXPECT_EQ(rim.mode, (unsigned)GL_LINE_LOOP) << text;
    EXPECT_EQ(rim.vertices.size(), 200u) << text;
    EXPECT_TRUE(sameColour(rim.colour, {0, 1, 0, 1})) << text;
    EXPECT_EQ(fan.mode, (unsigned)GL_TRIANGLE_FAN) << text;
    EXPECT_TRUE(sameColour(fan.colour, {0, 1, 0, 0.5f})) << text;
    // The rim has 200 steps and a partial step is rounded up: 3/4 gives 150, while 1/3 would give
    // 67. The 200.0 keeps the division in floating point; integer division would cut the fraction
    // off before ceil sees it.
    const size_t rimSteps = static_cast<size_t>(std::ceil(200.0 * numerator / denominator));
    // Both ends of the arc are included, so 150 steps need 151 rim points plus the centre, 152
    // vertices in all.
    EXPECT_EQ(fan.vertices.size(), rimSteps + 2) << text << ": centre and rim points 0.." << rimSteps;
    EXPECT_TRUE(near(fan.vertices[0], centre)) << text;
    // The filled share has to begin on the rim's own first point, or fill and outline would not
    // line up.
    EXPECT_TRUE(near(fan.vertices[1], rim.vertices[0])) << text;
}

}  // namespace

TEST(FractionDiagramPlan, OneCircleWithoutTypeIsThreeQuarters)
{
    const FractionPlan plan = planOf("3,4");
    ASSERT_EQ(plan.commands.size(), 3u);
    expectCircle(plan, 0, C0, 150, 4, 3, "3,4");
    EXPECT_TRUE(plan.labels.empty());
}

TEST(FractionDiagramPlan, TwoCirclesShowTheirFractions)
{
    const FractionPlan plan = planOf("1,2&3,4|4");
    ASSERT_EQ(plan.commands.size(), 6u);
    expectCircle(plan, 0, C1, 100, 2, 1, "1/2 of 1,2&3,4|4");
    // Each circle takes three commands in a row, so the second one starts at index 3.
    expectCircle(plan, 3, C2, 100, 4, 3, "3/4 of 1,2&3,4|4");
}

TEST(FractionDiagramPlan, SquareAndRectangleWithTheirLabels)
{
    const FractionPlan square = planOf("5|1");
    ASSERT_EQ(square.commands.size(), 1u);
    const FractionDrawCommand& s = square.commands[0];
    EXPECT_TRUE(s.solidPolygon);
    EXPECT_TRUE(sameColour(s.colour, {1, 1, 0, 1}));
    ASSERT_EQ(s.vertices.size(), 4u);
    EXPECT_TRUE(near(s.vertices[0], ccp(C0.x - 150, C0.y - 150))) << "a 300-unit square";
    EXPECT_TRUE(near(s.vertices[2], ccp(C0.x + 150, C0.y + 150)));
    ASSERT_EQ(square.labels.size(), 4u);
    // Labels sit 16 units outside the edges, 150 + 16 = 166, in the order top, left, bottom,
    // right.
    const CCPoint squareLabels[] = {ccp(C0.x, C0.y + 166), ccp(C0.x - 166, C0.y), ccp(C0.x, C0.y - 166),
                                    ccp(C0.x + 166, C0.y)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(square.labels[i].text, "5") << i;
        EXPECT_TRUE(near(square.labels[i].position, squareLabels[i])) << "label " << i;
    }

    // The larger value spans 300 units, so one unit of value is 300 / 4 = 75 and the side of 2
    // becomes 150.
    const FractionPlan rect = planOf("4,2|2");
    ASSERT_EQ(rect.commands.size(), 1u);
    EXPECT_TRUE(near(rect.commands[0].vertices[0], ccp(C0.x - 150, C0.y - 75))) << "300 wide, 150 high";
    EXPECT_TRUE(near(rect.commands[0].vertices[2], ccp(C0.x + 150, C0.y + 75)));
    ASSERT_EQ(rect.labels.size(), 4u);
    // The order here differs from the square's: top, bottom, left, right. Top and bottom carry the
    // width 4, left and right the height 2, with 75 + 16 = 91 above and below.
    struct {
        const char* text;
        CCPoint at;
    } want[] = {{"4", ccp(C0.x, C0.y + 91)},
                {"4", ccp(C0.x, C0.y - 91)},
                {"2", ccp(C0.x - 166, C0.y)},
                {"2", ccp(C0.x + 166, C0.y)}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rect.labels[i].text, want[i].text) << i;
        EXPECT_TRUE(near(rect.labels[i].position, want[i].at)) << "label " << i;
    }
}

TEST(FractionDiagramPlan, RightAngledTriangleHasItsApexAboveTheLeftEnd)
{
    const FractionPlan plan = planOf("3,4,5|3");
    ASSERT_EQ(plan.commands.size(), 1u);
    const FractionDrawCommand& strip = plan.commands[0];
    EXPECT_EQ(strip.mode, (unsigned)GL_LINE_STRIP);
    EXPECT_EQ(strip.lineWidth, 5.f);
    EXPECT_TRUE(sameColour(strip.colour, {0, 1, 100.f / 255.f, 1}));
    // s = 30: base 90 long, the apex above its left end, side 5 from the right end.
    ASSERT_EQ(strip.vertices.size(), 5u);
    // The strip starts in the middle of the base, then runs to the left end, the apex and the
    // right end.
    EXPECT_TRUE(near(strip.vertices[0], C0));
    EXPECT_TRUE(near(strip.vertices[1], ccp(C0.x - 45, C0.y)));
    EXPECT_TRUE(near(strip.vertices[2], ccp(C0.x - 45, C0.y + 120), 0.05f));
    EXPECT_TRUE(near(strip.vertices[3], ccp(C0.x + 45, C0.y)));
    // Side 5 at scale 30 is 150, which also follows from the legs of 90 and 120.
    EXPECT_NEAR(ccpDistance(strip.vertices[3], strip.vertices[2]), 150, 0.05);
    ASSERT_EQ(plan.labels.size(), 3u);
    EXPECT_EQ(plan.labels[0].text, "3");
    // Each label is 36 units away from the midpoint of its side: below the base, left of the
    // upright and right of the sloping side, whose midpoint is (C0.x, C0.y + 60).
    EXPECT_TRUE(near(plan.labels[0].position, ccp(C0.x, C0.y - 36)));
    EXPECT_TRUE(near(plan.labels[1].position, ccp(C0.x - 45 - 36, C0.y + 60), 0.05f));
    EXPECT_TRUE(near(plan.labels[2].position, ccp(C0.x + 36, C0.y + 60), 0.05f));
}

TEST(FractionDiagramPlan, CuboidConeAndCylinder)
{
    const FractionPlan cuboid = planOf("4,2,3|11");
    ASSERT_EQ(cuboid.commands.size(), 3u);
    const ccColor4F faces[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(cuboid.commands[i].solidPolygon) << i;
        EXPECT_TRUE(sameColour(cuboid.commands[i].colour, faces[i])) << "face " << i;
    }
    const float d = 75 / 1.7f;
    EXPECT_TRUE(near(cuboid.commands[0].vertices[0], ccp(C0.x - d, C0.y - d), 0.05f));
    // At 300 / 4 = 75 per unit, the values 4 and 3 give 300 by 225, and half of each is 150 and
    // 112.5.
    EXPECT_TRUE(near(cuboid.commands[1].vertices[2], ccp(C0.x + 150, C0.y + 112.5f), 0.05f));
    ASSERT_EQ(cuboid.labels.size(), 3u);
    EXPECT_EQ(cuboid.labels[1].text, "2");

    // A cone of diameter 2 and one of radius 1 are the same cone.
    const FractionPlan diameter = planOf("2,4,1|12");
    // The third value tells how to read the first: 1 means a diameter, 0 a radius.
    const FractionPlan radius = planOf("1,4,0|12");
    ASSERT_EQ(diameter.commands.size(), 1u);
    ASSERT_EQ(radius.commands.size(), 1u);
    EXPECT_EQ(diameter.commands[0].vertices.size(), 104u);
    EXPECT_EQ(diameter.commands[0].mode, (unsigned)GL_LINE_STRIP);
    // Samples eight vertices, 0 to 91, which leaves out the apex at index 102; that one is checked
    // next.
    for (size_t i = 0; i < 104; i += 13)
        EXPECT_TRUE(near(diameter.commands[0].vertices[i], radius.commands[0].vertices[i], 0.05f)) << "vertex " << i;
    EXPECT_TRUE(near(diameter.commands[0].vertices[102], ccp(C3.x, C3.y + 150))) << "the apex";
    ASSERT_EQ(diameter.labels.size(), 2u);
    // The expected text goes through the same LanguagePack lookup, so the test does not depend on
    // the wording of one language.
    EXPECT_EQ(diameter.labels[0].text, LanguagePack::getStringForKey("Diameter") + "2");
    EXPECT_EQ(radius.labels[0].text, LanguagePack::getStringForKey("Radius") + "1") << "the radius as given";
    EXPECT_EQ(radius.labels[1].text, LanguagePack::getStringForKey("Height") + "4");

    const FractionPlan cylinder = planOf("2,3,1|13");
    ASSERT_EQ(cylinder.commands.size(), 3u);
    EXPECT_EQ(cylinder.commands[0].mode, (unsigned)GL_LINE_LOOP);
    EXPECT_EQ(cylinder.commands[1].vertices.size(), 100u);
    // The largest value, 3, spans 300, so a diameter of 2 gives a radius of 100, and the top lies
    // 150 above C3.
    EXPECT_TRUE(near(cylinder.commands[1].vertices[0], ccp(C3.x + 100, C3.y + 150))) << "top ellipse raised by H";
    EXPECT_EQ(cylinder.commands[2].mode, (unsigned)GL_LINES);
    // Four vertices make two separate segments.
    EXPECT_EQ(cylinder.commands[2].vertices.size(), 4u);
}

TEST(FractionDiagramPlan, TextsThatCannotBeDrawnDrawNothing)
{
    // Entries without a bar run as type 100. For the triangles, 1 + 1 is less than 5, and 1 + 2
    // equals 3, which leaves no height.
    const char* refused[] = {
        "5,4&1,2|4",  // a numerator above its denominator
        "2,3|13",     // two values for a cylinder
        "1,0",        // denominator 0
        "1,2&1,0|4",  // the second denominator 0
        "-1,4",       // a negative share
        "0|1",        // a zero largest value
        "0,0|2",     "0,0,0|11",
        "1,1,5|3",  // sides that cannot meet
        "1,2,3|3",  // a flat triangle
        "3,4|3",    // too few sides
        "",
        "1,2,3",  // three values for a circle
    };
    // EXPECT rather than ASSERT, so one text that draws does not hide the results for the rest.
    for (const char* text : refused) EXPECT_TRUE(planOf(text).empty()) << "\"" << text << "\" drew something";
}

TEST(FractionDiagramPlan, LongTextsAreReadWhole)
{
    // Far past any fixed buffer: empty fields vanish, so this is still 1/2 and 3/4.
    const std::string text = "1,2&3,4" + std::string(300, '&') + "|4";
    const FractionPlan plan = planOf(text);
    ASSERT_EQ(plan.commands.size(), 6u);
    expectCircle(plan, 3, C2, 100, 4, 3, "long text");
    // No bar, so this is a single circle at C0; the zeros must not change the values 1 and 4,
    // which fill 50 of the 200 rim steps.
    const FractionPlan wide = planOf("0000000000000000000000000000001,00000000000000000000000000000004");
    ASSERT_EQ(wide.commands.size(), 3u) << "leading zeros of a long value";
    expectCircle(wide, 0, C0, 150, 4, 1, "long values");
}
