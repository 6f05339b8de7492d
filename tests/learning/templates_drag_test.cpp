// The drag questions: the drop rule, judging with and without alternatives,
// the row and tray layouts, review-mode corrections and data that does not
// fit together.
#include "learning/DragTemplates.h"
#include "learning/PracticeTargets.h"
#include "templates_support.h"
#include "tools/CalenderWidget.h"

using namespace cocos2d;
using templates::Q;

namespace {

std::string commaList(const std::vector<int>& v)
{
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) out += (i ? "," : "") + std::to_string(v[i]);
    return out;
}

class DragTest : public templates::TemplateTest {
protected:
    // Drags option i onto blank k (centre to centre).
    void dragTo(DragLayer* page, int option, int blank)
    {
        driver.drag(screens::EngineDriver::worldCenter(page->option(option)),
                    screens::EngineDriver::worldCenter(page->blank(blank)));
    }
    void dragTo(DragLayer* page, int option, CCPoint at)
    {
        driver.drag(screens::EngineDriver::worldCenter(page->option(option)), at);
    }
};

}  // namespace

TEST(DragRules, DropRule)
{
    // Two blanks side by side that touch at x = 100, a third far away.
    const std::vector<CCRect> blanks = {CCRectMake(0, 0, 100, 100), CCRectMake(100, 0, 100, 100),
                                        CCRectMake(500, 0, 100, 100)};
    struct Case {
        const char* what;
        std::vector<int> before;
        int option;
        CCRect box;
        int target;
        std::vector<int> after;
    };
    const Case cases[] = {
        {"over two touching blanks: the lower index", {-1, -1, -1}, 0, CCRectMake(60, 10, 80, 80), 0, {0, -1, -1}},
        {"the first blank taken: home, occupant stays", {1, -1, -1}, 0, CCRectMake(60, 10, 80, 80), -1, {1, -1, -1}},
        {"on a free blank", {1, -1, -1}, 0, CCRectMake(510, 10, 80, 80), 2, {1, -1, 0}},
        {"elsewhere: home", {-1, -1, -1}, 2, CCRectMake(300, 300, 80, 80), -1, {-1, -1, -1}},
        {"moved from one blank to another", {-1, -1, 0}, 0, CCRectMake(110, 10, 80, 80), 1, {-1, 0, -1}},
        {"back onto its own blank", {-1, 0, -1}, 0, CCRectMake(110, 10, 80, 80), 1, {-1, 0, -1}},
        {"taken out and dropped beside: the blank empties",
         {-1, 0, -1},
         0,
         CCRectMake(300, 300, 80, 80),
         -1,
         {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        std::vector<int> contents = c.before;
        EXPECT_EQ(DragRules::drop(contents, c.option, c.box, blanks), c.target) << c.what;
        EXPECT_EQ(contents, c.after) << c.what << ": " << commaList(contents);
    }

    // Touching picks the lowest option under the point, even where two overlap.
    const std::vector<CCRect> options = {CCRectMake(0, 0, 100, 100), CCRectMake(50, 0, 100, 100)};
    EXPECT_EQ(DragRules::firstHit(options, ccp(75, 50)), 0);
    EXPECT_EQ(DragRules::firstHit(options, ccp(125, 50)), 1);
    EXPECT_EQ(DragRules::firstHit(options, ccp(300, 50)), -1);
}

TEST(DragRules, JudgingTable)
{
    struct Case {
        std::vector<int> blanks;  // option index in every blank, -1 empty
        const char* answer;
        int options;
        bool review;
        bool rightSingle;  // template 4: "answer" as one sequence
        bool rightAlts;    // template 2: "&" alternatives
        const char* text;
    };
    const Case cases[] = {
        {{1, 0}, "2|1", 2, false, true, true, "2|1"},
        {{1, -1}, "2|1", 2, false, false, false, "2|0"},
        {{1, 0, 2}, "2|1|3", 3, false, true, true, "2|1|3"},
        // Alternatives: both orders right outside review mode, only the first in it.
        {{1, 0}, "1|2&2|1", 2, false, false, true, "2|1"},
        {{1, 0}, "1|2&2|1", 2, true, false, false, "2|1"},
        {{0, 1}, "1|2&2|1", 2, true, true, true, "1|2"},  // template 4 reads "2&2" as 2
        // Fewer entries than blanks: the blank without an entry is never right,
        // not even when empty.
        {{0, -1}, "1", 2, false, false, false, "1|0"},
        // An entry naming no option, or naming 0, never matches.
        {{-1}, "0", 2, false, false, false, "0"},
        {{1}, "7", 2, false, false, false, "2"},
        // More entries than blanks: the blanks decide.
        {{0}, "1|2", 2, false, true, true, "1"},
        // No blanks at all (a row that is not there): nothing to be right about.
        {{}, "1", 2, false, false, false, ""},
        {{}, "", 0, false, false, false, ""},
    };
    for (const Case& c : cases) {
        const std::string what = "blanks " + commaList(c.blanks) + ", answer \"" + c.answer + "\"" +
                                 (c.review ? " in review mode" : "");
        EXPECT_EQ(DragRules::compare(c.blanks, DescriptionLayer::split(c.answer, "|"), c.options).right, c.rightSingle)
            << what;
        EXPECT_EQ(DragRules::judgeAlternatives(c.blanks, c.answer, c.options, c.review).right, c.rightAlts) << what;
        EXPECT_EQ(DragRules::answerTextOf(c.blanks), c.text) << what;
    }
    // The corrections refer to the alternative compared last.
    const auto review = DragRules::judgeAlternatives({1, 0}, "1|2&2|1", 2, true);
    ASSERT_EQ(review.missed.size(), 2u);
    EXPECT_EQ(review.missed[0], std::make_pair(0, 1));
    EXPECT_EQ(review.missed[1], std::make_pair(1, 2));
    const auto outOfRange = DragRules::compare({-1, -1}, {"5", "1"}, 2);
    EXPECT_EQ(outOfRange.missed[0], std::make_pair(0, 0)) << "an option that does not exist is not shown";
}

TEST(DragRules, LayoutNumbers)
{
    const float W = 1366;
    // Template 4: four pieces in slots of 140, 30 apart, from W/2 − 2 × 140.
    EXPECT_FLOAT_EQ(DragRules::imageRowX(0, 4, 140, W), 683 - 280);
    EXPECT_FLOAT_EQ(DragRules::imageRowX(3, 4, 140, W), 683 - 280 + 420 + 90);
    // Two options in equal halves of a 400 tray.
    EXPECT_FLOAT_EQ(DragRules::trayOptionX(0, 2, 400, W), 683 - 100);
    EXPECT_FLOAT_EQ(DragRules::trayOptionX(1, 2, 400, W), 683 + 100);
    // Template 2: items of 240, 30 and 240, each followed by 10, centred.
    const std::vector<float> centres = DragRules::textRowX({240, 30, 240}, W);
    ASSERT_EQ(centres.size(), 3u);
    EXPECT_FLOAT_EQ(centres[0], 683 - 270 + 120);
    EXPECT_FLOAT_EQ(centres[1], 683 - 270 + 250 + 15);
    EXPECT_FLOAT_EQ(centres[2], 683 - 270 + 290 + 120);
    // Chips 1.4 chip widths apart from W/2 − m × cw / 2.
    EXPECT_FLOAT_EQ(DragRules::chipX(0, 3, 240, W), 683 - 360);
    EXPECT_FLOAT_EQ(DragRules::chipX(2, 3, 240, W), 683 - 360 + 672);
}

TEST(DragRules, ChipsStayOnThePageHoweverMany)
{
    const float cw = 240, ch = 96, y = 0.4f * 768;
    for (float W : {1024.f, 1366.f}) {
        for (int m = 1; m <= 12; ++m) {
            std::vector<CCRect> boxes;
            for (int i = 0; i < m; ++i) {
                const DragRules::ChipPlace p = DragRules::chipPlace(i, m, cw, ch, W, y);
                const CCRect box(p.x - cw * p.scale / 2, p.y - ch * p.scale / 2, cw * p.scale, ch * p.scale);
                EXPECT_GE(box.getMinX(), 0) << "chip " << i << " of " << m << " on " << W;
                EXPECT_LE(box.getMaxX(), W) << "chip " << i << " of " << m << " on " << W;
                EXPECT_GE(box.getMinY(), 0.1f * 768) << "chip " << i << " of " << m << " on " << W;
                EXPECT_GE(p.scale, 0.5f) << "chip " << i << " of " << m << " on " << W;
                for (const CCRect& other : boxes)
                    EXPECT_FALSE(box.intersectsRect(other)) << "chip " << i << " of " << m << " on " << W;
                boxes.push_back(box);
                if (W == 1366 && m <= 4) {
                    EXPECT_FLOAT_EQ(p.x, DragRules::chipX(i, m, cw, W)) << "a row that fits keeps its places";
                    EXPECT_FLOAT_EQ(p.y, y);
                    EXPECT_FLOAT_EQ(p.scale, 1);
                }
            }
        }
    }
}

TEST_F(DragTest, EveryChipOfAManyOptionQuestionCanBeDragged)
{
    DragTextLayer* page =
        open<DragTextLayer>(templates::practiceOf(2, {{"1|__|3", "7", "", "Fill the gap.", "1|2|3|4|5|6|7|8|9"}}));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->countOptions(), 9);
    for (int i = 0; i < 9; ++i) {
        CCNode* chip = page->option(i);
        ASSERT_NE(chip, nullptr) << i;
        const CCRect box = chip->boundingBox();
        EXPECT_GE(box.getMinX(), 0) << "chip " << i;
        EXPECT_LE(box.getMaxX(), screenWidth) << "chip " << i;
        EXPECT_GE(box.getMinY(), 0) << "chip " << i;
    }
    if (!screens::shotsDir().empty()) {
        std::filesystem::create_directories(screens::shotsDir());
        driver.saveFrame(screens::shotsDir() + "/drag_nine_chips.png");
    }
    dragTo(page, 6, 0);
    EXPECT_EQ(page->getBlankContents(), (std::vector<int>{6})) << "the seventh chip did not reach the blank";
    page->pressSubmit();
    EXPECT_TRUE(page->getIsRight());
}

TEST_F(DragTest, PicturesDraggedIntoTheRow)
{
    // Row a|__|b|__, options x|y, answer 2|1.
    const Json::Value p = templates::practiceOf(
        4, {{"1000021.png|__|1000022.png|__", "2|1", "", "Fill the gaps.", "1000023.png|1000024.png"}});
    DragImageLayer* page = open<DragImageLayer>(p);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->countBlanks(), 2);
    ASSERT_EQ(page->countOptions(), 2);
    ASSERT_NE(page->blank(1), nullptr);
    EXPECT_EQ(page->blank(0)->getTag(), 222);
    EXPECT_EQ(page->option(1)->getTag(), 334);
    EXPECT_FLOAT_EQ(page->getBlankPositions()[0].y, 0.6f * screenHeight);
    EXPECT_FLOAT_EQ(page->getOptionHomes()[0].y, 0.4f * screenHeight);

    dragTo(page, 1, 0);
    EXPECT_EQ(page->getBlankContents(), (std::vector<int>{1, -1}));
    EXPECT_TRUE(page->option(1)->getPosition().equals(page->getBlankPositions()[0])) << "snapped onto the blank";
    // Touching an option in a blank takes it out at once.
    driver.touchDown(screens::EngineDriver::worldCenter(page->option(1)));
    driver.advance(1);
    EXPECT_EQ(page->getBlankContents(), (std::vector<int>{-1, -1}));
    driver.touchUp(screens::EngineDriver::worldCenter(page->option(1)));
    driver.advance(1);
    EXPECT_EQ(page->getBlankContents(), (std::vector<int>{1, -1})) << "dropped back on the same blank";
    // Onto the occupied blank: home again, the occupant stays.
    dragTo(page, 0, 0);
    EXPECT_EQ(page->getBlankContents(), (std::vector<int>{1, -1}));
    EXPECT_TRUE(page->option(0)->getPosition().equals(page->getOptionHomes()[0])) << "not back on the tray";

    dragTo(page, 0, 1);
    page->pressSubmit();
    EXPECT_TRUE(page->getIsRight());
    EXPECT_EQ(page->getAnswerText(), "2|1");
    EXPECT_FALSE(page->takesTouches());
    // After judging the options stay where they are.
    const CCPoint before = page->option(0)->getPosition();
    driver.drag(screens::EngineDriver::worldCenter(page->option(0)), ccp(100, 100));
    EXPECT_TRUE(page->option(0)->getPosition().equals(before));

    DragImageLayer* half = open<DragImageLayer>(p);
    dragTo(half, 1, 0);
    dragTo(half, 0, ccp(100, 650));  // beside the row: back to the tray
    EXPECT_TRUE(half->option(0)->getPosition().equals(half->getOptionHomes()[0]));
    half->pressSubmit();
    EXPECT_FALSE(half->getIsRight());
    EXPECT_EQ(half->getAnswerText(), "2|0");
}

TEST_F(DragTest, ReviewModeShowsTheCorrectOptionsAboveTheBlanks)
{
    PracticeMode = PRACTICE_MODE_ASSIGNMENT;
    struct Case {
        int templateId;
        const char* content;
        const char* options;
        const char* answer;
        float rise;
    };
    const Case cases[] = {
        {4, "1000021.png|__|__", "1000023.png|1000024.png", "1|2", 100},
        // Template 2 in review mode compares the first alternative only.
        {2, "__|+|__|=|10", "3|7", "1|2&2|1", 90},
    };
    for (const Case& c : cases) {
        const Json::Value p = templates::practiceOf(c.templateId, {{c.content, c.answer, "", "Drag.", c.options}});
        DragLayer* page = c.templateId == 4 ? static_cast<DragLayer*>(open<DragImageLayer>(p))
                                            : static_cast<DragLayer*>(open<DragTextLayer>(p));
        ASSERT_NE(page, nullptr) << c.templateId;
        ASSERT_TRUE(page->getIsReviewMode());
        // Second option into the first blank, the second blank empty.
        dragTo(page, 1, 0);
        page->pressSubmit();
        EXPECT_FALSE(page->getIsRight()) << c.templateId;
        EXPECT_EQ(page->getAnswerText(), "2|0") << c.templateId;
        for (int k = 0; k < 2; ++k) {
            CCNode* shown = page->correction(k);
            ASSERT_NE(shown, nullptr) << "template " << c.templateId << " blank " << k;
            EXPECT_FLOAT_EQ(shown->getPositionX(), page->getBlankPositions()[k].x);
            EXPECT_FLOAT_EQ(shown->getPositionY(), page->getBlankPositions()[k].y + c.rise) << c.templateId;
        }
        if (c.templateId == 2) {
            EXPECT_EQ(screens::EngineDriver::labelText(page->correction(1)), "7");
        }
        // A second judging (look-up) shows each correction once.
        const unsigned children = page->getChildrenCount();
        page->checkAnswer();
        EXPECT_EQ(page->getChildrenCount(), children) << c.templateId;
    }
}

TEST_F(DragTest, TextChipsWithAlternativesAndAReusedValue)
{
    // Two "5" chips: either may go first.
    const Json::Value p = templates::practiceOf(2, {{"__|+|__|=|10", "1|3&3|1", "", "Make 10.", "5|3|5"}});
    for (const auto& order : {std::make_pair(0, 2), std::make_pair(2, 0), std::make_pair(0, 1)}) {
        DragTextLayer* page = open<DragTextLayer>(p);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->option(0)->getTag(), 111);
        EXPECT_EQ(page->blank(1)->getTag(), 12);
        dragTo(page, order.first, 0);
        dragTo(page, order.second, 1);
        page->pressSubmit();
        const bool want = order.second != 1;
        EXPECT_EQ(page->getIsRight(), want) << "chips " << order.first << " then " << order.second;
        EXPECT_EQ(page->getChildByTag(DragLayer::kTagCorrectionBase), nullptr) << "corrections outside review mode";
    }
}

TEST_F(DragTest, ContentWidgetAndBrokenDataNeverCountAsRight)
{
    // The drag templates with a content widget judge through the widget
    // instead of an empty comparison: a calendar on which the pupil picked
    // the 14th is right for the answer 14 and wrong for 15.
    for (int templateId : {2, 4}) {
        for (const char* answer : {"14", "15"}) {
            practiceDocument =
                templates::practiceOf(templateId, {{"", answer, "", "2&2&0&14"}}, {{"widget_content_id", "7"}});
            CCScene* scene = PracticeTargets::templateScene(templateId, 1);
            ASSERT_NE(scene, nullptr) << templateId;
            driver.run(scene);
            DragLayer* page = driver.findRunning<DragLayer>();
            ASSERT_NE(page, nullptr) << templateId;
            EXPECT_EQ(page->option(0), nullptr) << "an empty chip on template " << templateId;
            EXPECT_EQ(page->blank(0), nullptr) << templateId;
            auto* calendar = dynamic_cast<CalenderWidget*>(page->getChildByTag(DescriptionLayer::kTagContentWidget));
            ASSERT_NE(calendar, nullptr) << templateId;
            driver.tap(numiko::testing::EngineDriver::worldCenter(
                calendar->sheet()->getChildByTag(CalenderWidget::kTagDayBase + 14)));
            driver.advance(1);
            page->pressSubmit();
            EXPECT_EQ(page->getIsRight(), std::string(answer) == "14")
                << "template " << templateId << " with a calendar, answer " << answer;
        }
    }
    // Answers that name missing options or miss blanks, in review mode so the
    // corrections are looked up too.
    PracticeMode = PRACTICE_MODE_ASSIGNMENT;
    const Q broken[] = {
        {"__|__|__", "9|1", "", "Drag.", "1|2"}, {"__", "", "", "Drag.", ""}, {"a|b", "1", "", "Drag.", "1|2"}};
    for (const Q& q : broken) {
        DragTextLayer* page = open<DragTextLayer>(templates::practiceOf(2, {q}));
        ASSERT_NE(page, nullptr) << q.content;
        if (page->option(1)) dragTo(page, 1, 0);
        page->pressSubmit();
        EXPECT_FALSE(page->getIsRight()) << q.content << " / " << q.answer;
    }
}

TEST_F(DragTest, LauncherOpensTheDragAndInputTemplates)
{
    struct Case {
        int id;
        const char* content;
        const char* options;
    };
    const Case cases[] = {{1, "3|+|4|=|__", ""}, {2, "__|+|1", "1|2"}, {4, "1000021.png|__", "1000022.png"}};
    for (const Case& c : cases) {
        practiceDocument = templates::practiceOf(c.id, {{c.content, "1", "", "Go.", c.options}});
        driver.clearLog();
        CCScene* scene = PracticeTargets::templateScene(c.id, 1);
        ASSERT_NE(scene, nullptr) << c.id;
        EXPECT_FALSE(driver.logContains("is not part of this build")) << c.id;
        driver.run(scene);
        DescriptionLayer* page = driver.findRunning<DescriptionLayer>();
        ASSERT_NE(page, nullptr) << c.id;
        EXPECT_EQ(page->getTemplateId(), c.id);
    }
}
