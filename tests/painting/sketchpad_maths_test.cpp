// The sketchpad's stamping arithmetic: live strokes, brush sizes, layers,
// baking, replay time and picture scale.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "painting/SketchpadMaths.h"

using Steps = std::vector<std::pair<int, int>>;

// Whole vectors are compared, so the count and order of the steps are pinned along with their
// positions. The last step lands on the new point, which is why the next segment can start from it
// without stamping it twice.
TEST(SketchpadMaths, LiveStrokeStampsStepsOneToD)
{
    struct Case {
        float px, py, x, y;
        Steps steps;
    } cases[] = {
        {0, 0, 3, 0, {{1, 0}, {2, 0}, {3, 0}}},      // the previous point is not stamped again
        {5.5f, 5.5f, 5.5f, 3.2f, {{5, 4}, {5, 3}}},  // d = 2, truncated toward zero
        {1, 1, 1.5f, 1.5f, {}},                      // shorter than one unit
        {0, 0, -2, 0, {{-1, 0}, {-2, 0}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sketchpad::strokeSteps(c.px, c.py, c.x, c.y), c.steps)
            << "(" << c.px << "," << c.py << ") to (" << c.x << "," << c.y << ")";
    }
    // A NaN length has no defined conversion to an integer, so it has to be caught before any step
    // count is made from it.
    EXPECT_TRUE(sketchpad::strokeSteps(0, 0, std::numeric_limits<float>::quiet_NaN(), 0).empty());
    // The cap keeps one wild touch from asking for a billion steps.
    EXPECT_EQ(sketchpad::strokeSteps(0, 0, 1e9f, 0).size(), size_t(PaintingData::kLongestSegment));
}

TEST(SketchpadMaths, BrushSizeStaysInItsSteps)
{
    // The sizes run from -6 to 15. The second argument counts by its sign: 0 with -2 gives -1, not
    // -2.
    EXPECT_EQ(sketchpad::nextBrushSize(15, 1), 15);
    EXPECT_EQ(sketchpad::nextBrushSize(14, 3), 15);
    EXPECT_EQ(sketchpad::nextBrushSize(-6, -1), -6);
    EXPECT_EQ(sketchpad::nextBrushSize(0, -2), -1);
    EXPECT_EQ(sketchpad::nextBrushSize(4, 0), 4);
    // The three values fit 1 + size / 10: 15 gives 2.5, -6 gives 0.4.
    EXPECT_FLOAT_EQ(sketchpad::brushScale(15), 2.5f);
    EXPECT_FLOAT_EQ(sketchpad::brushScale(-6), 0.4f);
    EXPECT_FLOAT_EQ(sketchpad::brushScale(0), 1.0f);
}

TEST(SketchpadMaths, LayersBakingReplayAndScale)
{
    for (int type : {1, 21, 99}) EXPECT_TRUE(sketchpad::lineSuitsMode(type, 0)) << type;
    for (int type : {101, 121}) EXPECT_TRUE(sketchpad::lineSuitsMode(type, 1)) << type;
    // Type 100 is the gap between the two layers and suits neither mode.
    for (int mode : {-1, 0, 1}) EXPECT_FALSE(sketchpad::lineSuitsMode(100, mode)) << mode;
    EXPECT_FALSE(sketchpad::lineSuitsMode(5, 1));
    EXPECT_FALSE(sketchpad::lineSuitsMode(105, 0));
    EXPECT_FALSE(sketchpad::lineSuitsMode(5, -1));

    // All but the last five lines are baked, but the count never falls: 6 lines would give 1, and
    // the 3 already baked stay.
    EXPECT_EQ(sketchpad::bakedLineCountAfterRefresh(0, 7), 2) << "7 lines: 2 baked, 5 recent";
    EXPECT_EQ(sketchpad::bakedLineCountAfterRefresh(0, 5), 0);
    EXPECT_EQ(sketchpad::bakedLineCountAfterRefresh(3, 6), 3) << "never unbakes";

    // 100 points at 2 ms each plus the 0.5 s pause make 0.7 s.
    EXPECT_NEAR(sketchpad::replaySeconds(100), 0.7f, 1e-5);
    EXPECT_NEAR(sketchpad::replaySeconds(0), 0.5f, 1e-5);

    const auto thumb = sketchpad::pictureScale(260, 195, PaintingData("{\"height\":768,\"width\":1024}", true));
    EXPECT_FLOAT_EQ(thumb.first, 260.f / 1024);
    EXPECT_FLOAT_EQ(thumb.second, 195.f / 768);
    const auto broken = sketchpad::pictureScale(260, 195, PaintingData("not a painting", true));
    EXPECT_TRUE(std::isfinite(broken.first) && std::isfinite(broken.second)) << "no division by zero";
    EXPECT_FLOAT_EQ(broken.first, 260.f / 1024);
}
