// Colour conversions of the colour picker, and the squeeze of the orbit
// camera's flips.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/CCOrbitCamera.h"
#include "extensions/control/CCControlUtils.h"

using namespace cocos2d;
using namespace cocos2d::extension;

// Table-driven checks of pure functions, with no window or scene. HSV conversion is compared with
// known values and then run there and back, and the orbit squeeze is checked at angles whose
// cosines are easy to verify. Hue is in degrees, saturation and value run from 0 to 1, and the
// tolerances absorb rounding.
TEST(RenderingColourMath, HsvOfKnownColours)
{
    struct Case {
        ccColor3B rgb;
        double h, s, v;
    } cases[] = {
        {{255, 0, 0}, 0, 1, 1},     {{0, 255, 0}, 120, 1, 1},
        {{0, 0, 255}, 240, 1, 1},   {{255, 255, 0}, 60, 1, 1},
        {{255, 0, 255}, 300, 1, 1}, {{255, 255, 255}, 0, 0, 1},
        {{0, 0, 0}, 0, 0, 0},       {{128, 64, 64}, 0, 0.5, 128 / 255.0},
    };
    // For (128, 64, 64) the value is 128/255 and the saturation (128 - 64)/128 = 0.5. Greys have
    // no hue and black no saturation either; both are expected as 0.
    for (const Case& c : cases) {
        const HSV hsv = CCControlUtils::HSVfromColor(c.rgb);
        EXPECT_NEAR(hsv.h, c.h, 0.5) << "rgb " << (int)c.rgb.r << "," << (int)c.rgb.g << "," << (int)c.rgb.b;
        EXPECT_NEAR(hsv.s, c.s, 0.01) << "rgb " << (int)c.rgb.r << "," << (int)c.rgb.g << "," << (int)c.rgb.b;
        EXPECT_NEAR(hsv.v, c.v, 0.01) << "rgb " << (int)c.rgb.r << "," << (int)c.rgb.g << "," << (int)c.rgb.b;
    }
}

TEST(RenderingColourMath, RgbSurvivesARoundTripThroughHsv)
{
    // Steps of 51 hit 0 and 255 exactly, giving 6 levels a channel and 216 colours, greys
    // included.
    for (int r = 0; r < 256; r += 51)
        for (int g = 0; g < 256; g += 51)
            for (int b = 0; b < 256; b += 51) {
                const ccColor3B in = ccc3((GLubyte)r, (GLubyte)g, (GLubyte)b);
                const ccColor3B out = CCControlUtils::colorFromHSV(CCControlUtils::HSVfromColor(in));
                EXPECT_TRUE(std::abs(out.r - in.r) <= 1 && std::abs(out.g - in.g) <= 1 && std::abs(out.b - in.b) <= 1)
                    << "in " << r << "," << g << "," << b << " out " << (int)out.r << "," << (int)out.g << ","
                    << (int)out.b;
            }
}

TEST(RenderingColourMath, OrbitSqueezeTurnsANodeEdgeOnAndMirrorsItsBack)
{
    // z is how far the node has turned and x tilts the axis: at x 0 the width follows cos z, at x
    // 90 the height does. So z 60 halves the width, and z 180 with x 90 flips the height.
    struct Case {
        float z, x, sx, sy;
    } cases[] = {
        {0, 0, 1, 1},   {90, 0, 0, 1},    {180, 0, -1, 1}, {270, 0, 0, 1},
        {360, 0, 1, 1}, {60, 0, 0.5f, 1}, {90, 90, 1, 0},  {180, 90, 1, -1},
    };
    for (const Case& c : cases) {
        const CCPoint s = CCOrbitCamera::squeeze(c.z, c.x);
        EXPECT_NEAR(s.x, c.sx, 1e-4) << "angleZ " << c.z << " angleX " << c.x;
        EXPECT_NEAR(s.y, c.sy, 1e-4) << "angleZ " << c.z << " angleX " << c.x;
    }
}
