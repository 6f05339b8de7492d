/*
 * Plain HSV and RGBA values with stateless conversions between them and byte colours; doubles keep
 * the fractions that bytes would round away.
 */
#pragma once
#include "base/ccTypes.h"
#include "extensions/control/CCControl.h"

NS_CC_EXT_BEGIN

// Hue in degrees [0, 360), saturation and value in [0, 1].
struct HSV {
    double h;
    double s;
    double v;
};
// Components in [0, 1].
struct RGBA {
    double r;
    double g;
    double b;
    double a;
};

class CCControlUtils {
public:
    static HSV HSVfromRGB(RGBA value);
    static RGBA RGBfromHSV(HSV value);
    static cocos2d::ccColor3B colorFromHSV(HSV value);
    static HSV HSVfromColor(const cocos2d::ccColor3B& color);
};

NS_CC_EXT_END
