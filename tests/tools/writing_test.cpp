// The number-writing widget: reading its text, the template points, the two
// scores of the judge, and clearing the canvas with the finger.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Globals.h"
#include "testing/EngineDriver.h"
#include "tools/WriteNumbersWidgetContect.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

// Shows how a bad piece of the text is read: "x" and the gap in "0,,3" both count as 0, so later
// numbers keep their box, while an empty text gives no numbers at all. A fifth number is dropped
// without an error. When an overlong piece ends the reading, the numbers before it are kept, as
// the 7 in the last case.
TEST(WritingRules, ReadsUpToFourNumbers)
{
    struct {
        const char* text;
        std::vector<int> want;
    } cases[] = {
        {"-3", {-3}},
        {"5,-10", {5, -10}},
        {"1,2,3,4,5", {1, 2, 3, 4}},
        {"", {}},
        {"x,-4", {0, -4}},
        {"0,,3", {0, 0, 3}},
        {"12345678901,2", {}},  // ten characters without a "," end the reading
        {"7,123456789012", {7}},
    };
    for (const auto& c : cases) EXPECT_EQ(WritingRules::parseValues(c.text), c.want) << "\"" << c.text << "\"";
}

// A template point is scaled by 1.5, moved by the given corner and then lowered by a fifth of the
// screen height. For digit 3 the first point (54, 46) becomes x = 81 + 100 = 181 and y = 69 + 200
// - 153.6 = 115.4.
TEST(WritingRules, TemplatePointsAreScaledFromTheTemplateCorner)
{
    const auto points = WritingRules::templatePoints(3, 100, 200, 768);
    ASSERT_EQ(points.size(), 10u);
    EXPECT_FLOAT_EQ(points[0].x, 1.5f * 54 + 100);
    EXPECT_FLOAT_EQ(points[0].y, 1.5f * 46 + 200 - 0.2f * 768);
    EXPECT_FLOAT_EQ(points[9].x, 1.5f * 100 + 100);
    // A digit outside 0 to 9 gives an empty list, so callers must check before they take the first
    // point.
    EXPECT_TRUE(WritingRules::templatePoints(10, 0, 0, 768).empty());
    EXPECT_TRUE(WritingRules::templatePoints(-1, 0, 0, 768).empty());
}

// score1 is the share of template points with a written point close by, score2 the share of
// written points close to the template. The first catches missing strokes, the second scribbles,
// and an answer must pass both.
TEST(WritingRules, BothScoresDecide)
{
    const auto templ = WritingRules::templatePoints(7, 300, 255, 768);
    // Takes the first n template points as the writing; n must not exceed the 10 points of the
    // template.
    auto firstOf = [&](int n) { return std::vector<CCPoint>(templ.begin(), templ.begin() + n); };
    // Adds points near the window's corner, far from a template that starts at x = 300. They leave
    // score1 alone and lower score2: 9 near points plus 2 far ones give 9/11.
    auto plus = [](std::vector<CCPoint> v, int far) {
        for (int i = 0; i < far; ++i) v.push_back(ccp(5 + i, 5));
        return v;
    };
    struct {
        const char* what;
        std::vector<CCPoint> written;
        float s1, s2;
        // The rows close in on the limits from both sides: a score1 of 0.9 passes and 0.8 fails, a
        // score2 of 10/14 (about 0.71) passes and 10/15 (about 0.67) fails.
        bool right;
    } cases[] = {
        {"nine of ten covered, 9 of 11 near", plus(firstOf(9), 2), 0.9f, 9.f / 11, true},
        {"eight of ten covered, however neat", firstOf(8), 0.8f, 1.f, false},
        {"all covered, 70 % near", plus(firstOf(10), 4) /* 10 of 14 */, 1.f, 10.f / 14, true},
        {"all covered, 10 of 15 near", plus(firstOf(10), 5), 1.f, 10.f / 15, false},
        {"nothing written", {}, 0.f, 0.f, false},
    };
    for (const auto& c : cases) {
        const WritingRules::Scores s = WritingRules::score(templ, c.written);
        EXPECT_FLOAT_EQ(s.score1, c.s1) << c.what;
        EXPECT_FLOAT_EQ(s.score2, c.s2) << c.what;
        EXPECT_EQ(s.right, c.right) << c.what;
    }
    // Distances are strict: 19.9 covers a template point, 20 does not.
    const std::vector<CCPoint> one{ccp(0, 0)};
    EXPECT_FLOAT_EQ(WritingRules::score(one, {ccp(19.9f, 0)}).score1, 1.f);
    EXPECT_FLOAT_EQ(WritingRules::score(one, {ccp(20, 0)}).score1, 0.f);
    // The second score uses a wider radius, 25 instead of 20, and is strict as well.
    EXPECT_FLOAT_EQ(WritingRules::score(one, {ccp(24.9f, 0)}).score2, 1.f);
    EXPECT_FLOAT_EQ(WritingRules::score(one, {ccp(25, 0)}).score2, 0.f);
    EXPECT_FALSE(WritingRules::score({}, {ccp(0, 0)}).right) << "no template";
}

namespace {

// Runs the widget in a real scene with simulated touches. The pending-clear flag is static, so it
// outlives a widget; the constructor resets it to keep one test's scribble from wiping the canvas
// in the next.
class WritingScene : public ::testing::Test {
protected:
    WritingScene() : driver(options()) { WriteNumbersWidgetContect::resetClearPending(); }
    // Static because it runs in the initialiser list, before the driver member exists.
    static EngineDriver::Options options()
    {
        EngineDriver::Options o;
        o.softwareRenderer = true;
        return o;
    }
    // Puts a new widget on a page in a scene of its own and runs that scene. The page owns the
    // widget, so the returned pointer is good only as long as that page lives.
    WriteNumbersWidgetContect* open(const std::string& text)
    {
        CCScene* scene = CCScene::create();
        CCLayer* page = CCLayer::create();
        scene->addChild(page);
        WriteNumbersWidgetContect* w = WriteNumbersWidgetContect::create();
        w->setParameters(text, page);
        page->addChild(w, 0, 900);
        driver.run(scene);
        driver.advance(2);
        return w;
    }
    // Traces the template's points in order with the finger (window points).
    void trace(WriteNumbersWidgetContect* w)
    {
        // The template points are stored a fifth of the screen height lower than the window
        // points, so the finger has to add that band back: 153.6 at a height of 768.
        const float band = screenHeight / 5;
        const auto& points = w->templatePoints();
        // Needs a widget with a template, that is, one opened with a negative number; otherwise
        // there is no first point.
        driver.touchDown(ccp(points[0].x, points[0].y + band));
        driver.advance(1);
        for (size_t i = 1; i < points.size(); ++i) {
            // Four steps per gap; the step k = 4 lands exactly on the next template point, so the
            // finger passes through all ten.
            for (int k = 1; k <= 4; ++k) {
                const CCPoint p = ccpLerp(points[i - 1], points[i], k / 4.f);
                driver.touchMove(ccp(p.x, p.y + band));
                driver.advance(1);
            }
        }
        driver.touchUp(ccp(points.back().x, points.back().y + band));
        driver.advance(1);
    }
    // Draws a zigzag from x = 40 to 280, with y going between 200 and 260, and lifts the finger
    // where the last move ended.
    void scribbleOutside()
    {
        driver.touchDown(ccp(40, 200));
        driver.advance(1);
        for (int i = 1; i <= 8; ++i) {
            driver.touchMove(ccp(40 + 30 * i, 200 + (i % 2) * 60));
            driver.advance(1);
        }
        driver.touchUp(ccp(280, 200));
        driver.advance(1);
    }
    EngineDriver driver;
};

}  // namespace

TEST_F(WritingScene, BoxesShowNumbersOrTheTemplate)
{
    // A negative number asks for writing and brings a template picture, a positive one is shown as
    // a label. -10 has the picture of 10 but the digit 0. The -1 in the last row is not compared,
    // as that row has no template.
    struct {
        const char* text;
        const char* file;
        int digit;
        int labels;
    } cases[] = {
        {"-3", "widget_writenum_number_3.png", 3, 0},
        {"5,-10", "widget_writenum_number_10.png", 0, 1},
        {"1,2,3,4", nullptr, -1, 4},
    };
    for (const auto& c : cases) {
        WriteNumbersWidgetContect* w = open(c.text);
        CCNode* templ = w->getChildByTag(WriteNumbersWidgetContect::kTagTemplate);
        if (c.file) {
            ASSERT_NE(templ, nullptr) << c.text;
            EXPECT_NE(EngineDriver::textureFile(templ).find(c.file), std::string::npos) << c.text;
            EXPECT_EQ(w->templateDigit(), c.digit) << c.text;
            EXPECT_EQ(w->templatePoints().size(), 10u) << c.text;
        } else {
            EXPECT_EQ(templ, nullptr) << c.text;
            EXPECT_TRUE(w->templatePoints().empty()) << c.text;
        }
        int labels = 0;
        for (unsigned i = 0; i < w->getChildrenCount(); ++i)
            if (dynamic_cast<CCLabelTTF*>(static_cast<CCNode*>(w->getChildren()->objectAtIndex(i)))) ++labels;
        EXPECT_EQ(labels, c.labels) << c.text;
    }
    // Box 1 of "5,-10" shows the number 5 in its place.
    WriteNumbersWidgetContect* w = open("5,-10");
    CCNode* five = EngineDriver::findIf(w, [](CCNode* n) { return EngineDriver::labelText(n) == "5"; });
    ASSERT_NE(five, nullptr);
    EXPECT_FLOAT_EQ(five->getPositionX(), WritingRules::boxX(1, designOffsetX));
}

TEST_F(WritingScene, ATracedDigitIsRightAndTheLogShowsTheScores)
{
    WriteNumbersWidgetContect* w = open("-7");
    trace(w);
    // The trace sends just 37 different finger positions, so the widget must fill in points
    // between them to get past 100.
    EXPECT_GT(w->writtenPoints().size(), 100u);
    EXPECT_TRUE(w->checkWriting());
    EXPECT_TRUE(driver.logContains("score = ")) << "the judge logs its scores";
    EXPECT_TRUE(driver.logContains("(score1 = 1.000000"));
}

TEST_F(WritingScene, ClearingWithATouchOutsideForgetsTheScribble)
{
    WriteNumbersWidgetContect* w = open("-7");
    scribbleOutside();
    EXPECT_TRUE(WriteNumbersWidgetContect::clearPending());
    trace(w);  // starts inside the template: the canvas is wiped first
    EXPECT_FALSE(WriteNumbersWidgetContect::clearPending());
    EXPECT_TRUE(w->checkWriting()) << "the wiped scribble must not count against the digit";

    // Without wiping, the scribble stays and lowers the second score.
    WriteNumbersWidgetContect* again = open("-7");
    trace(again);
    // Calls drawSegment directly, without a touch, so no clearing is set off. The six long lines
    // add many points away from the digit and pull score2 down, while score1 stays as traced.
    for (int i = 0; i < 6; ++i) again->drawSegment(ccp(40, 150 + 40 * i), ccp(300, 170 + 40 * i));
    EXPECT_FALSE(again->checkWriting());
}

TEST_F(WritingScene, NothingWrittenIsWrong)
{
    WriteNumbersWidgetContect* w = open("-4");
    EXPECT_FALSE(w->checkWriting());
    // A positive number has no template, so even a drawn line cannot be right.
    WriteNumbersWidgetContect* none = open("4");
    none->drawSegment(ccp(300, 300), ccp(400, 400));
    EXPECT_FALSE(none->checkWriting()) << "no digit to write";
}
