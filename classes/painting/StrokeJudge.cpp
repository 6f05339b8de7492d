/*
 * Scores a traced line by sampling it and the model line, counting in both directions how many
 * samples lie near the other line, and averaging the two shares. A short trace therefore loses on
 * the model's side and a stray scribble on its own. judgeStroke gets its samples, hits and
 * threshold from the functions above it; the remaining functions find, measure or remove lines in
 * a painting. Nothing is kept between calls, so the caller supplies line indexes and the number of
 * failed tries.
 */
#include "painting/StrokeJudge.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace stroke_judge {

namespace {

struct Sample {
    float x, y;
};

// A line of 25 points is sampled at 0, 10 and 20, matching the 25 / 10 + 1 = 3 places reserved. A
// count of 0 never reads the line, which lets judgeStroke pass an index beyond the last line.
std::vector<Sample> samplesOf(const PaintingData& painting, int line, int count)
{
    std::vector<Sample> samples;
    samples.reserve(count / kSampleStep + 1);
    for (int k = 0; k < count; k += kSampleStep)
        samples.push_back({float(painting.getDensePointX(line, k)), float(painting.getDensePointY(line, k))});
    return samples;
}

int hitsOf(const std::vector<Sample>& from, const std::vector<Sample>& to)
{
    const float reach = kHitDistance * kHitDistance;
    int hits = 0;
    for (const Sample& a : from) {
        for (const Sample& b : to) {
            const float dx = a.x - b.x, dy = a.y - b.y;
            if (dx * dx + dy * dy < reach) {
                ++hits;
                break;
            }
        }
    }
    return hits;
}

}  // namespace

// The first try needs more than 0.8, the fourth more than 0.5. After nine failures the mark is
// negative, so even a score of 0 passes when both lines have points.
double passMark(int failedTries) { return 0.8 - 0.1 * failedTries; }

StrokeScore judgeStroke(const PaintingData& model, int modelLine, const PaintingData& tracing, int tracedLine,
                        int failedTries)
{
    StrokeScore s;
    s.modelPoints = modelLine < model.getLineCount() ? model.getDensePointCount(modelLine) : 0;
    s.tracedPoints = tracedLine < tracing.getLineCount() ? tracing.getDensePointCount(tracedLine) : 0;
    const std::vector<Sample> m = samplesOf(model, modelLine, s.modelPoints);
    const std::vector<Sample> t = samplesOf(tracing, tracedLine, s.tracedPoints);
    s.hits1 = hitsOf(m, t);
    s.hits2 = hitsOf(t, m);
    // Both scores are a tenth of the share of sampled points that hit, times
    // ten: about 0 to 1 with sampling every tenth point.
    if (s.modelPoints > 0) s.score1 = float(s.hits1) / float(s.modelPoints) * 10.0f;
    // Short lines can exceed 1: 25 points give 3 samples, and three hits make 3 / 25 * 10 = 1.2.
    if (s.tracedPoints > 0) s.score2 = float(s.hits2) / float(s.tracedPoints) * 10.0f;
    s.score = (s.score1 + s.score2) * 0.5f;
    s.passed = s.modelPoints > 0 && s.tracedPoints > 0 && double(s.score) > passMark(failedTries);
    return s;
}

int nextStrokeToLearn(const PaintingData& model, int from)
{
    const int count = model.getLineCount();
    int i = from < 0 ? 0 : from;
    while (i < count && model.getDensePointCount(i) == 0) ++i;
    return i < count ? i : count;
}

void trimLines(PaintingData& painting, int count)
{
    while (painting.getLineCount() > count && painting.getLineCount() > 0) {
        // Without this break a refused removal would leave the count unchanged and the loop would
        // never end.
        if (!painting.removeLastLine()) break;
    }
}

float lineExtentOnSheet(const PaintingData& painting, int line)
{
    bool any = false;
    float left = 0, right = 0, bottom = 0, top = 0;
    for (const cocos2d::CCPoint& p : painting.getDensePoints(line)) {
        if (p.x < 0 || p.x > PaintingData::kNewWidth || p.y < 0 || p.y > PaintingData::kNewHeight) continue;
        if (!any) {
            left = right = p.x;
            bottom = top = p.y;
            any = true;
            continue;
        }
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
    return any ? std::hypot(right - left, top - bottom) : 0.0f;
}

bool hasStrokesToTrace(const std::string& modelText)
{
    PaintingData model(modelText, true);
    model.keepPencilLines();
    for (int i = 0; i < model.getLineCount(); ++i)
        if (lineExtentOnSheet(model, i) >= kLeastTraceableExtent) return true;
    return false;
}

}  // namespace stroke_judge
