// The sketchpad's arithmetic, apart from its textures and touches: where a
// live stroke stamps, how large the brush is, which lines a layer draws,
// which lines are baked, how long a replay takes, how a painting is scaled
// onto a picture of another size.
#pragma once

#include <utility>
#include <vector>

#include "painting/PaintingData.h"

namespace sketchpad {

// Brush size steps, each 10% of the stamp.
constexpr int kSmallestBrushSize = -6;
constexpr int kLargestBrushSize = 15;
// Lines redrawn after every stroke; older ones are baked.
constexpr int kRecentLines = 5;
// Replay: seconds per dense point, then a pause before the next line.
constexpr float kReplayStepSeconds = 0.002f;
constexpr float kReplayPauseSeconds = 0.5f;

// Stamp points of a live stroke from the previous touch to this one, about
// one unit apart, without the previous point (already stamped): steps 1..d
// of the segment, truncated toward zero. At most PaintingData::kLongestSegment.
std::vector<std::pair<int, int>> strokeSteps(float prevX, float prevY, float x, float y);

// The size after one press of the size buttons (delta's sign), kept in range.
int nextBrushSize(int size, int delta);
float brushScale(int size);

// Mode 0 draws pencil lines (type below 100), mode 1 brush lines (above);
// type 100 and mode -1 draw nothing.
bool lineSuitsMode(int type, int mode);

// The first line not yet baked once a stroke has ended with lineCount lines.
int bakedLineCountAfterRefresh(int bakedLineCount, int lineCount);

float replaySeconds(int densePointCount);

// How far apart stamps of a line need to be, in picture pixels: one pixel
// on a full-size canvas; on a picture drawn smaller (thumbnails, gallery
// frames) a seventh of the stamp, since the many stamps that overlap there
// already give the same colour.
float stampSpacing(float stampWidth, float scale);

// Canvas units to picture pixels for a width x height picture.
std::pair<float, float> pictureScale(int width, int height, const PaintingData& painting);

// Picks the stamps of one line that change the picture. A stamp closer than
// `spacing` (on both axes) to the one before adds nothing; one whose brush
// lies wholly off the picture shows nothing; and a line that passes the
// same place again and again (a scribble, or a hostile line run to and fro a
// thousand times) stamps each place a few times only: after that the
// stamps there give the colour they already gave.
class StampFilter {
public:
    // Stamps a place (a cell `spacing` wide) takes from one line at most.
    static constexpr int kMostStampsPerPlace = 4;

    // A picture of width x height pixels and a stamp reaching `stampRadius`
    // from its centre; forgets the line before.
    void startLine(float width, float height, float stampRadius, float spacing);
    // Whether a stamp at (x, y), in picture pixels, is kept (and counted).
    bool keep(float x, float y);
    // Lets go of the memory of the places.
    void release();

private:
    float left = 0, bottom = 0, cell = 1;
    int columns = 0, rows = 0;
    float spacing = 1;
    bool hasLast = false;
    float lastX = 0, lastY = 0;
    std::vector<unsigned char> counts;
    // Cells counted in this line, cleared when the next starts.
    std::vector<int> touched;
};

}  // namespace sketchpad
