/*
 * Works out where strokes and lines leave stamps, and the sizes, times and scales that go with
 * them. The free functions keep no state. StampFilter does: startLine sets up a grid of places for
 * one line, keep then judges its stamps in drawing order, and after release the next startLine
 * builds the grid anew.
 */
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
    // Capped before the cast, so a huge length cannot overflow int. From (0, 0) to (3, 4), d is 5,
    // and step 2 at (1.2, 1.6) becomes (1, 1).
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

// Size 0 gives 1, the smallest size -6 gives 0.4 and the largest, 15, gives 2.5.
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

void StampFilter::startLine(float width, float height, float stampRadius, float spacingApart)
{
    // Clears just the cells the last line used, and before any resize, since these indices belong
    // to the old grid.
    for (int c : touched) counts[static_cast<size_t>(c)] = 0;
    touched.clear();
    hasLast = false;
    spacing = spacingApart;
    cell = std::max(1.0f, spacingApart);
    // The margin takes in stamps centred off the picture that still overlap it. Width 100, radius
    // 9 and spacing 2 give a reach of 10 and 60 columns.
    const float reach = std::max(0.0f, stampRadius) + 1;
    left = -reach;
    bottom = -reach;
    const int newColumns = static_cast<int>(std::ceil((std::max(0.0f, width) + 2 * reach) / cell));
    const int newRows = static_cast<int>(std::ceil((std::max(0.0f, height) + 2 * reach) / cell));
    if (newColumns != columns || newRows != rows) {
        columns = newColumns;
        rows = newRows;
        counts.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), 0);
    }
}

bool StampFilter::keep(float x, float y)
{
    if (!(x == x) || !(y == y)) return false;
    // Measured from the last kept stamp, so small moves add up: at spacing 5 after x = 10, 14 is
    // dropped and 15 kept.
    if (hasLast && std::fabs(x - lastX) < spacing && std::fabs(y - lastY) < spacing) return false;
    const float cx = (x - left) / cell, cy = (y - bottom) / cell;
    if (cx < 0 || cy < 0 || cx >= columns || cy >= rows) return false;
    const int c = static_cast<int>(cy) * columns + static_cast<int>(cx);
    unsigned char& count = counts[static_cast<size_t>(c)];
    if (count >= kMostStampsPerPlace) return false;
    if (count++ == 0) touched.push_back(c);
    hasLast = true;
    lastX = x;
    lastY = y;
    return true;
}

void StampFilter::release()
{
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<unsigned char>().swap(counts);
    std::vector<int>().swap(touched);
    columns = rows = 0;
    hasLast = false;
}

std::pair<float, float> pictureScale(int width, int height, const PaintingData& painting)
{
    const cocos2d::CCSize canvas = paintingCanvasSize(painting);
    return {width / canvas.width, height / canvas.height};
}

}  // namespace sketchpad
