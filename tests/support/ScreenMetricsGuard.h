// Keeps the program's screen metrics (and the device type) for a test and
// puts them back when it ends, so a test that changes them does not leak into
// the next one.
#pragma once

#include <string>

#include "app/Globals.h"
#include "cocos2d.h"

class ScreenMetricsGuard {
public:
    ScreenMetricsGuard()
        : width(screenWidth),
          height(screenHeight),
          offset(designOffsetX),
          margin(sideMarginX),
          scale(wideScreenScale),
          centre(screenCenter),
          left(topLeftCorner),
          right(topRightCorner),
          device(deviceType)
    {}
    ~ScreenMetricsGuard()
    {
        screenWidth = width;
        screenHeight = height;
        designOffsetX = offset;
        sideMarginX = margin;
        wideScreenScale = scale;
        screenCenter = centre;
        topLeftCorner = left;
        topRightCorner = right;
        deviceType = device;
    }
    ScreenMetricsGuard(const ScreenMetricsGuard&) = delete;
    ScreenMetricsGuard& operator=(const ScreenMetricsGuard&) = delete;

private:
    float width, height, offset, margin, scale;
    cocos2d::CCPoint centre, left, right;
    std::string device;
};
