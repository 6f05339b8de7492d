// Scoring a traced stroke against the model stroke: samples, hits, the pass
// mark that drops with each failed try, and the model strokes a pupil is
// asked to trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "painting/StrokeJudge.h"
#include "painting_support.h"

namespace {

// A painting of pencil lines, each given as its touch points.
PaintingData paintingOf(const std::vector<std::vector<int>>& lines)
{
    PaintingData p(false);
    p.setWidth(1024);
    p.setHeight(768);
    for (const auto& points : lines) {
        p.newLine(1, 0, 0, 0, 0);
        for (size_t k = 0; k + 1 < points.size(); k += 2) p.addPoint(points[k], points[k + 1]);
    }
    p.rebuildDense(true);
    return p;
}

}  // namespace

TEST(StrokeJudge, NinetyFivePointStrokeTracedAlongItsLengthPasses)
{
    // 94 units long: 95 dense points, so ten samples (0, 10, ..., 90).
    const PaintingData model = paintingOf({{100, 300, 193, 300}});
    ASSERT_EQ(model.getDensePointCount(0), 95) << model.denseToString();
    const PaintingData trace = paintingOf({{102, 305, 195, 305}});
    const stroke_judge::StrokeScore s = stroke_judge::judgeStroke(model, 0, trace, 0, 0);
    EXPECT_EQ(s.modelPoints, 95);
    EXPECT_EQ(s.hits1, 10);
    EXPECT_NEAR(s.score1, 10.0f / 95 * 10, 1e-5);
    EXPECT_EQ(s.hits2, 10);
    EXPECT_NEAR(s.score, 1.05, 0.01);
    EXPECT_TRUE(s.passed);

    // The same stroke traced 20 units away: nothing within 15.
    const stroke_judge::StrokeScore far = stroke_judge::judgeStroke(model, 0, paintingOf({{100, 320, 193, 320}}), 0, 0);
    EXPECT_EQ(far.hits1, 0);
    EXPECT_EQ(far.hits2, 0);
    EXPECT_FALSE(far.passed);
}

TEST(StrokeJudge, PassMarkDropsWithEveryFailedTry)
{
    // Half the stroke traced: score1 = 5/95*10, score2 = 5/46*10 -> about 0.81.
    const PaintingData model = paintingOf({{100, 300, 193, 300}});
    const PaintingData half = paintingOf({{100, 300, 145, 300}});
    struct Case {
        const PaintingData* trace;
        int failedTries;
        double mark;
        bool passes;
    } cases[] = {
        {&half, 0, 0.8, true}, {&model, 0, 0.8, true}, {&half, 3, 0.5, true},
        {&half, 8, 0.0, true}, {&half, 9, -0.1, true},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(stroke_judge::passMark(c.failedTries), c.mark, 1e-9) << c.failedTries;
        EXPECT_EQ(stroke_judge::judgeStroke(model, 0, *c.trace, 0, c.failedTries).passed, c.passes)
            << "tries " << c.failedTries << " trace " << c.trace->toString();
    }

    // A stroke that touches the model at one end only: score about 0.15,
    // failed until the mark has dropped below it.
    const PaintingData touching = paintingOf({{100, 300, 100, 200}});
    const stroke_judge::StrokeScore s = stroke_judge::judgeStroke(model, 0, touching, 0, 0);
    ASSERT_GT(s.score, 0.0f);
    ASSERT_LT(s.score, 0.3f) << s.score;
    for (int tries = 0; tries <= 9; ++tries) {
        EXPECT_EQ(stroke_judge::judgeStroke(model, 0, touching, 0, tries).passed, double(s.score) > 0.8 - 0.1 * tries)
            << "tries " << tries << " score " << s.score;
    }
    EXPECT_TRUE(stroke_judge::judgeStroke(model, 0, touching, 0, 8).passed) << "any score above 0 passes at 8";
}

TEST(StrokeJudge, MissingOrEmptyLinesFailWhateverTheTries)
{
    const PaintingData model = paintingOf({{100, 300, 193, 300}, {}});
    const PaintingData trace = paintingOf({{100, 300, 193, 300}});
    struct Case {
        const PaintingData* model;
        const PaintingData* trace;
        int line;
    } cases[] = {
        {&model, &trace, 1},  // no traced line at index 1 (t = 0)
        {&trace, &model, 1},  // traced line without points, model has no line 1
        {&model, &model, 1},  // model line without points (m = 0)
        {&model, &trace, 7},  // beyond both
        {&model, &trace, -1},
    };
    for (const Case& c : cases) {
        const stroke_judge::StrokeScore s = stroke_judge::judgeStroke(*c.model, c.line, *c.trace, c.line, 9);
        EXPECT_FALSE(s.passed) << "line " << c.line << " model " << c.model->toString() << " trace "
                               << c.trace->toString();
        EXPECT_EQ(s.score, 0.0f) << c.line;
    }
    // After a skipped model stroke the trace of model line 2 is line 1.
    const PaintingData skipped = paintingOf({{100, 300, 193, 300}, {}, {100, 500, 193, 500}});
    const PaintingData traced = paintingOf({{100, 300, 193, 300}, {100, 500, 193, 500}});
    EXPECT_TRUE(stroke_judge::judgeStroke(skipped, 2, traced, 1, 0).passed);
    EXPECT_FALSE(stroke_judge::judgeStroke(skipped, 2, traced, 0, 0).passed);
}

TEST(StrokeJudge, StrokesWithoutPointsAreNeverAskedFor)
{
    // A model whose second and last strokes have no points: a pupil who has
    // paid for the lesson finishes after the first and third.
    const PaintingData model = paintingOf({{10, 10, 50, 10}, {}, {10, 40, 50, 40}, {}});
    struct Case {
        int from, next;
    } cases[] = {{0, 0}, {1, 2}, {2, 2}, {3, 4}, {4, 4}, {9, 4}, {-3, 0}};
    for (const Case& c : cases) EXPECT_EQ(stroke_judge::nextStrokeToLearn(model, c.from), c.next) << "from " << c.from;
    EXPECT_EQ(stroke_judge::nextStrokeToLearn(PaintingData(false), 0), 0) << "an empty model has nothing to trace";
}

TEST(StrokeJudge, TrimmingKeepsOneLinePerPassedStroke)
{
    PaintingData tracing = paintingOf({{1, 1, 9, 9}, {2, 2, 8, 8}, {3, 3, 7, 7}});
    stroke_judge::trimLines(tracing, 1);
    EXPECT_EQ(tracing.getLineCount(), 1);
    EXPECT_EQ(tracing.getPointX(0, 0), 1) << "the oldest line stays";
    stroke_judge::trimLines(tracing, 5);
    EXPECT_EQ(tracing.getLineCount(), 1) << "nothing is added";
    stroke_judge::trimLines(tracing, 0);
    EXPECT_EQ(tracing.getLineCount(), 0);
}

// A model is worth its price only with a pencil line a finger can follow: one
// that spans at least 30 design points of the sheet. A dot, or a line whose
// points all lie off the sheet, is passed (or never seen) with one tap.
TEST(StrokeJudge, AModelNeedsAPencilLineLongEnoughToTrace)
{
    const auto text = [](const std::vector<std::vector<int>>& lines, int type = 1) {
        return painting_test::modelText(lines, type);
    };
    struct Case {
        const char* what;
        std::string model;
        bool traceable;
        float extent;  // of the first line
    } cases[] = {
        {"a line of two equal points and a step of 6", text({{0, 0, 0, 0, 0, 6}}), false, 6},
        {"a single point", text({{500, 400}}), false, 0},
        {"a straight line of 29", text({{100, 100, 129, 100}}), false, 29},
        {"a straight line of 30", text({{100, 100, 130, 100}}), true, 30},
        {"a slant of 23 by 23 (its dense points span 22 by 22)", text({{100, 100, 123, 123}}), true, 31.11f},
        {"a scribble on one spot", text({{300, 300, 310, 305, 300, 300, 310, 305, 300, 300}}), false, 11.1803f},
        {"a long line off the sheet", text({{2000, 100, 2500, 100}}), false, 0},
        {"a line half on the sheet", text({{1000, 100, 1100, 100}}), false, 24},
        {"a line running onto the sheet", text({{1000, 100, 1200, 100, 900, 100}}), true, 124},
        {"a long brush line only", text({{100, 100, 900, 700}}, 105), false, -1},
        {"a dot, then a real line", text({{5, 5, 5, 8}, {100, 100, 400, 100}}), true, 3},
        {"no data", "", false, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stroke_judge::hasStrokesToTrace(c.model), c.traceable) << c.what;
        if (c.extent >= 0) {
            PaintingData model(c.model, true);
            EXPECT_NEAR(stroke_judge::lineExtentOnSheet(model, 0), c.extent, 1.0) << c.what;
        }
    }
}
