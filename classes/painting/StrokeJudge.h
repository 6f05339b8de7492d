// How a traced stroke is scored against the model stroke it copies, apart
// from the screen that shows them: every tenth dense point of each line is
// looked for near the other line, and the pass mark drops with every failed
// try so a pupil who keeps trying always gets through.
#pragma once

#include <string>

#include "painting/PaintingData.h"

namespace stroke_judge {

// Sampled points closer than this count as a hit.
constexpr float kHitDistance = 15.0f;
// Only every tenth dense point is compared.
constexpr int kSampleStep = 10;

struct StrokeScore {
    int hits1 = 0;  // sampled model points near the trace
    int modelPoints = 0;
    int hits2 = 0;  // sampled traced points near the model
    int tracedPoints = 0;
    float score1 = 0;
    float score2 = 0;
    float score = 0;
    bool passed = false;
};

// The score a stroke must exceed after this many failed tries.
double passMark(int failedTries);

// Line `tracedLine` of the tracing against line `modelLine` of the model (the
// same index unless model strokes without points were skipped). A missing
// or empty line on either side fails.
StrokeScore judgeStroke(const PaintingData& model, int modelLine, const PaintingData& tracing, int tracedLine,
                        int failedTries);

// The first model line at or after `from` that has points to trace; the line
// count when none is left. A line without points could never be passed.
int nextStrokeToLearn(const PaintingData& model, int from);

// A line whose points on the sheet span less than this (the diagonal of the
// box round them, in design points) is passed with a single tap: there is
// nothing to follow with a finger.
constexpr float kLeastTraceableExtent = 2 * kHitDistance;

// The diagonal of the box round line `line`'s dense points that lie on the
// 1024 x 768 sheet; 0 when none does.
float lineExtentOnSheet(const PaintingData& painting, int line);

// True when the model painting's text has a pencil line a child can trace
// (at least kLeastTraceableExtent long on the sheet), one to learn from or
// to colour in. Text that does not parse, text refused as too long, a model
// of brush lines alone and one of dots have none.
bool hasStrokesToTrace(const std::string& modelText);

// Removes lines from the end until the painting holds `count` (a failed
// attempt, or extra lines drawn by leaving and re-entering the sheet).
void trimLines(PaintingData& painting, int count);

}  // namespace stroke_judge
