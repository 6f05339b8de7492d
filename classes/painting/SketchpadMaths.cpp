#include "painting/SketchpadMaths.h"

#include <algorithm>
#include <cmath>

namespace sketchpad {

std::vector<std::pair<int, int>> strokeSteps(float prevX, float prevY, float x, float y)
{
    std::vector<std::pair<int, int>> steps;
    const double dx = double(x) - prevX, dy = double(y) - prevY;
    const double length = std::sqrt(dx * dx + dy * dy);
    // Touches lie on the canvas; anything else (a NaN from a broken
    // conversion, a jump across the screen) stamps at most one canvas-long run.
    if (!(length >= 1)) return steps;
    const int d = static_cast<int>(std::min(length, double(PaintingData::kLongestSegment)));
    // x difference first: sin gives the x step and cos the y step.
    const float a = atan2f(x - prevX, y - prevY);
    const float sa = sinf(a), ca = cosf(a);
    steps.reserve(d);
    for (int s = 1; s <= d; ++s) steps.emplace_back(static_cast<int>(prevX + sa * s), static_cast<int>(prevY + ca * s));
    return steps;
}

int nextBrushSize(int size, int delta)
{
    if (delta > 0 && size < kLargestBrushSize) return size + 1;
    if (delta < 0 && size > kSmallestBrushSize) return size - 1;
    return size;
}

float brushScale(int size) { return 1 + 0.1f * size; }

bool lineSuitsMode(int type, int mode)
{
    return (mode == 0 && type < PaintingData::kBrushTypeBase) || (mode == 1 && type > PaintingData::kBrushTypeBase);
}

int bakedLineCountAfterRefresh(int bakedLineCount, int lineCount)
{
    return bakedLineCount < lineCount - kRecentLines ? lineCount - kRecentLines : bakedLineCount;
}

float stampSpacing(float stampWidth, float scale)
{
    if (!(scale < 1)) return 1;
    return std::max(1.0f, stampWidth / 7);
}

float replaySeconds(int densePointCount)
{
    return kReplayStepSeconds * std::max(densePointCount, 0) + kReplayPauseSeconds;
}

std::pair<float, float> pictureScale(int width, int height, const PaintingData& painting)
{
    const cocos2d::CCSize canvas = paintingCanvasSize(painting);
    return {width / canvas.width, height / canvas.height};
}

}  // namespace sketchpad
