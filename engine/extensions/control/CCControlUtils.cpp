/*
 * Converts colours between HSV and RGB, keeping no state. The work is done on doubles, and the two
 * ccColor3B helpers wrap it by scaling bytes to and from [0, 1].
 */
#include "extensions/control/CCControlUtils.h"

#include <algorithm>
#include <cmath>

NS_CC_EXT_BEGIN

HSV CCControlUtils::HSVfromRGB(RGBA in)
{
    const double mx = std::max(in.r, std::max(in.g, in.b));
    const double mn = std::min(in.r, std::min(in.g, in.b));
    const double delta = mx - mn;
    HSV out{0.0, 0.0, mx};
    if (mx <= 0.0 || delta <= 0.0) return out;  // black or grey: no hue
    out.s = delta / mx;
    double h;
    // The largest component picks a 120 degree span and the other two give the offset in it. (1,
    // 0.5, 0) gives 0.5, so 30 degrees; (1, 0, 0.5) gives -0.5, so -30, wrapped to 330.
    if (in.r >= mx)
        h = (in.g - in.b) / delta;
    else if (in.g >= mx)
        h = 2.0 + (in.b - in.r) / delta;
    else
        h = 4.0 + (in.r - in.g) / delta;
    h *= 60.0;
    if (h < 0.0) h += 360.0;
    out.h = h >= 360.0 ? h - 360.0 : h;
    return out;
}

RGBA CCControlUtils::RGBfromHSV(HSV in)
{
    RGBA out{in.v, in.v, in.v, 1.0};
    if (in.s <= 0.0) return out;
    double h = std::fmod(in.h, 360.0);
    if (h < 0.0) h += 360.0;
    h /= 60.0;
    // Each sector spans 60 degrees and f is the way through it. Hue 30 at full saturation and
    // value gives sector 0, f = 0.5, t = 0.5: orange (1, 0.5, 0).
    const int sector = (int)h;
    const double f = h - sector;
    const double p = in.v * (1.0 - in.s);
    const double q = in.v * (1.0 - in.s * f);
    const double t = in.v * (1.0 - in.s * (1.0 - f));
    switch (sector) {
    case 0:
        out = {in.v, t, p, 1.0};
        break;
    case 1:
        out = {q, in.v, p, 1.0};
        break;
    case 2:
        out = {p, in.v, t, 1.0};
        break;
    case 3:
        out = {p, q, in.v, 1.0};
        break;
    case 4:
        out = {t, p, in.v, 1.0};
        break;
    default:
        out = {in.v, p, q, 1.0};
        break;
    }
    return out;
}

cocos2d::ccColor3B CCControlUtils::colorFromHSV(HSV value)
{
    const RGBA c = RGBfromHSV(value);
    // Clamps first, then rounds to nearest: 0.5 gives 127.5, so 128.
    auto byte = [](double x) { return (GLubyte)std::lround(std::min(1.0, std::max(0.0, x)) * 255.0); };
    return cocos2d::ccc3(byte(c.r), byte(c.g), byte(c.b));
}

HSV CCControlUtils::HSVfromColor(const cocos2d::ccColor3B& color)
{
    return HSVfromRGB(RGBA{color.r / 255.0, color.g / 255.0, color.b / 255.0, 1.0});
}

NS_CC_EXT_END
