// The clock, writing, calendar and fraction widgets on real question pages:
// what the catalogue makes and where, how the page judges them, their
// touches after the page is gone, and pictures of each (saved to
// $NUMIKO_SHOTS_DIR when set).
#include <cmath>

#include "../learning/templates_support.h"
#include "tools/CalenderWidget.h"
#include "tools/ClockWidgets.h"
#include "tools/FractionDiagram.h"
#include "tools/WidgetCatalogue.h"
#include "tools/WriteNumbersWidgetContect.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {

// Puts the widgets on question pages and checks the whole path: widgetPractice builds a
// one-question practice naming the widget ids, open shows it as a page, the test finds the content
// widget by its tag and works it with touches, and pressSubmit leads to the verdict in getIsRight.
// Other tests count or look up touch handlers as scenes are replaced, pushed and popped, or
// compare captured frames. Page and widget pointers are fetched anew for each case, and frames are
// advanced after a submission before the verdict is read.
Json::Value widgetPractice(int templateId, int descriptionId, int contentId, const std::string& text,
                           const std::string& answer = "1", const std::string& content = "4|5|6")
{
    templates::Q q{content, answer, "", text};
    return templates::practiceOf(
        templateId, {q},
        {{"widget_description_id", std::to_string(descriptionId)}, {"widget_content_id", std::to_string(contentId)}});
}

class WidgetPages : public templates::TemplateTest {
protected:
    // The pending clear is not tied to one widget, so it could carry over from one test to the
    // next. gtest builds a fresh fixture for each test, which makes the constructor the place to
    // reset it.
    WidgetPages() : templates::TemplateTest(false) { WriteNumbersWidgetContect::resetClearPending(); }

    // The angle runs clockwise from twelve, hence sine for x and cosine for y: 90 degrees at
    // radius 100 is the pivot moved 100 to the right. The pivot is converted to world space
    // because the driver's touches are points on screen.
    CCPoint onDial(WidgetContent_AnalogClock* clock, float angle, float radius)
    {
        const CCPoint pivot = clock->dial()->convertToWorldSpace(clock->pivot());
        const float a = angle * 3.14159265f / 180;
        return ccp(pivot.x + radius * std::sin(a), pivot.y + radius * std::cos(a));
    }
    // A touch grabs a hand near its own angle, so "from" must be where the wanted hand stands at
    // that moment. The move is cut into 8 steps with a frame after each; from 0 to 175 that is
    // about 21.9 degrees a step, and the last step lands on "to".
    void dragHand(WidgetContent_AnalogClock* clock, float from, float to, float radius)
    {
        driver.touchDown(onDial(clock, from, radius));
        driver.advance(1);
        for (int i = 1; i <= 8; ++i) {
            driver.touchMove(onDial(clock, from + (to - from) * i / 8, radius));
            driver.advance(1);
        }
        driver.touchUp(onDial(clock, to, radius));
        driver.advance(1);
    }
    void shoot(const char* name)
    {
        const std::string dir = screens::shotsDir();
        if (dir.empty()) return;
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(driver.saveFrame(dir + "/" + name)) << name;
    }
    unsigned handlers()
    {
        CCTouchDispatcher* d = CCDirector::sharedDirector()->getTouchDispatcher();
        return d->targetedHandlerCount() + d->standardHandlerCount();
    }
};

}  // namespace

TEST_F(WidgetPages, TheCatalogueMakesAndPlacesEachWidget)
{
    const float W = screenWidth, H = screenHeight;
    // The templateId column only steers the direct call to the catalogue; the page itself is
    // opened as template 3 in each case. The expected kind is 1 for a row with just a description
    // widget, otherwise the content id.
    struct {
        int description, content, templateId;
        std::string text;
        int kind;
        CCPoint position;
    } cases[] = {
        {3, 0, 3, "7&5&0", 1, ccp(0, 0)},
        {3, 0, 1, "7&5&0", 1, ccp(-0.05f * W, 0)},
        {4, 0, 3, "3&0&0|9&30&0", 1, ccp(0, 0)},
        {4, 0, 6, "3&0&0", 1, ccp(-0.05f * W, -0.05f * H)},
        {13, 0, 3, "3,4", 1, ccp(0, 0)},
        {0, 5, 3, "-3", 5, ccp(0, 0)},
        {0, 6, 3, "", 6, ccp(0.25f * W, 0.3f * H)},
        {0, 7, 3, "2&2&0&14", 7, ccp((W - 700) / 2, 0.11f * H)},
        {3, 6, 3, "7&5&0", 6, ccp(0.25f * W, 0.3f * H)},  // both: the content widget's kind wins
    };
    for (const auto& c : cases) {
        if (c.content == 0) {
            const WidgetCatalogue::DescriptionWidget w =
                WidgetCatalogue::createDescriptionWidget(c.description, c.text, c.templateId);
            ASSERT_NE(w.node, nullptr) << "description " << c.description;
            EXPECT_FLOAT_EQ(w.node->getPositionX(), c.position.x) << c.description << " on template " << c.templateId;
            EXPECT_FLOAT_EQ(w.node->getPositionY(), c.position.y) << c.description << " on template " << c.templateId;
        }
        SelectTextLayer* page = open<SelectTextLayer>(widgetPractice(3, c.description, c.content, c.text));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->getWidgetKind(), c.kind) << c.description << "/" << c.content;
        if (c.content) {
            CCNode* w = page->getChildByTag(DescriptionLayer::kTagContentWidget);
            ASSERT_NE(w, nullptr) << "content " << c.content;
            EXPECT_FLOAT_EQ(w->getPositionX(), c.position.x) << "content " << c.content;
            EXPECT_FLOAT_EQ(w->getPositionY(), c.position.y) << "content " << c.content;
        }
    }
    // The digital face shows the time with leading zeros.
    DigitalClockWidget* digital =
        static_cast<DigitalClockWidget*>(WidgetCatalogue::createDescriptionWidget(3, "7&5&0", 3).node);
    // The label is reached by child order, the first child of the first child, and the casts are
    // unchecked. A child added ahead of either would make this read the wrong node.
    CCNode* face = static_cast<CCNode*>(digital->getChildren()->objectAtIndex(0));
    EXPECT_EQ(screens::EngineDriver::labelText(static_cast<CCNode*>(face->getChildren()->objectAtIndex(0))),
              "07:05:00");
    EXPECT_FLOAT_EQ(face->getScale(), 1.f) << "one clock is not scaled";
}

TEST_F(WidgetPages, AClockQuestionIsJudgedByItsHands)
{
    // The hour hand turns 30 degrees an hour and the minute hand 6 a minute. Half past twelve puts
    // the hour hand at 15, and 175 is about 29.2 minutes, near enough to 30 to pass. At 120 the
    // hour hand says four, so 3|0 is wrong.
    struct {
        const char* answer;
        float minute, hour;
        bool right;
    } cases[] = {
        {"3|0", 0, 90, true},
        {"12|30", 175, 15, true},  // half past twelve
        {"3|0", 0, 120, false},
        {"3", 0, 90, false},  // an answer without a minute
    };
    for (const auto& c : cases) {
        SelectTextLayer* page = open<SelectTextLayer>(widgetPractice(3, 0, 6, "", c.answer, ""));
        auto* clock =
            dynamic_cast<WidgetContent_AnalogClock*>(page->getChildByTag(DescriptionLayer::kTagContentWidget));
        ASSERT_NE(clock, nullptr);
        dragHand(clock, 0, 175, 100);    // the minute hand out of the way first (it wins ties)
        // With the minute hand now at 175, a touch at 0 finds just the hour hand near it.
        dragHand(clock, 0, c.hour, 60);  // the hour hand
        // Zero becomes 1 degree, a sixth of a minute and well inside the tolerance. On the way
        // back from 175 the finger passes the hour hand at 90, so this also relies on the drag
        // keeping the hand it first grabbed.
        dragHand(clock, 175, c.minute == 0 ? 1 : c.minute, 100);
        page->pressSubmit();
        driver.advance(2);
        EXPECT_EQ(page->getIsRight(), c.right)
            << "answer " << c.answer << " with the hour hand at " << clock->hourHand()->getRotation()
            << " and the minute hand at " << clock->minuteHand()->getRotation();
        if (c.right && std::string(c.answer) == "3|0") shoot("w2_06_clock_set.png");
    }
}

TEST_F(WidgetPages, AWrittenDigitIsJudged)
{
    SelectTextLayer* page = open<SelectTextLayer>(widgetPractice(3, 0, 5, "-7", "", ""));
    auto* writing = dynamic_cast<WriteNumbersWidgetContect*>(page->getChildByTag(DescriptionLayer::kTagContentWidget));
    ASSERT_NE(writing, nullptr);
    page->pressSubmit();
    driver.advance(2);
    EXPECT_FALSE(page->getIsRight()) << "nothing written";

    page = open<SelectTextLayer>(widgetPractice(3, 0, 5, "-7", "", ""));
    writing = dynamic_cast<WriteNumbersWidgetContect*>(page->getChildByTag(DescriptionLayer::kTagContentWidget));
    ASSERT_NE(writing, nullptr);
    // The template points lie one band, a fifth of the screen height, below where the touches must
    // go, so each y is raised by it.
    const float band = screenHeight / 5;
    const auto points = writing->templatePoints();
    driver.touchDown(ccp(points[0].x, points[0].y + band));
    // Each segment is walked in quarters with one frame per move, and k = 4 lands on the next
    // point. The finger stays down throughout, so the seven is a single stroke; n points give 4 *
    // (n - 1) moves.
    for (size_t i = 1; i < points.size(); ++i)
        for (int k = 1; k <= 4; ++k) {
            const CCPoint p = ccpLerp(points[i - 1], points[i], k / 4.f);
            driver.touchMove(ccp(p.x, p.y + band));
            driver.advance(1);
        }
    driver.touchUp(ccp(points.back().x, points.back().y + band));
    driver.advance(2);
    shoot("w2_07_writing.png");
    page->pressSubmit();
    driver.advance(2);
    EXPECT_TRUE(page->getIsRight()) << "a traced seven";
}

TEST_F(WidgetPages, ACalendarPickIsJudgedByTheNumberTheAnswerNames)
{
    // "text" is mode & month & weekday & day; the answer names a day (mode 2)
    // or a weekday, Monday 1 ... Sunday 7 or 0 (mode 1).
    struct Case {
        const char* text;
        const char* answer;
        // The day or weekday number to tap, with Sunday as 7; 0 means submit without touching.
        int tap;
        bool right;
    };
    // The untouched rows fail even where the preset equals the answer, so the page wants a real
    // pick, although the widget's own isRightAnswer accepts a preset. An answer that isn't a
    // number, such as x1, fails even when day 1 is tapped.
    const Case cases[] = {
        {"2&12&0&25", "25", 0, false},  // untouched, though the preset marks the answer
        {"2&12&0&25", "25", 25, true},  // the pupil's own pick of the preset day
        {"2&12&0&25", "25", 9, false},  // the pupil moved it away
        {"1&9&0&0", "7", 0, false},     // no weekday reads as Sunday: untouched is wrong
        {"1&9&0&0", "7", 7, true},     {"2&2&0&1", "14", 14, true}, {"2&2&0&1", "14", 0, false},
        {"2&2&0&0", "", 0, false},  // no answer and no pick is never right
        {"2&2&0&0", "0", 0, false},    {"2&2&0&1", "x1", 1, false}, {"1&9&3&0", "1", 1, true},  // tap "Mon"
        {"1&9&3&0", "1", 0, false},                                                             // left on Wednesday
        {"1&9&3&0", "7", 7, true},                                                              // tap "Sun"
        {"1&9&3&0", "0", 7, true},                                                              // Sunday as 0
        {"1&9&3&0", "3|5", 3, true},  // the first piece counts
        {"1&9&3&0", "9", 0, false},
    };
    for (const Case& c : cases) {
        SelectTextLayer* page = open<SelectTextLayer>(widgetPractice(3, 0, 7, c.text, c.answer, ""));
        auto* calendar = dynamic_cast<CalenderWidget*>(page->getChildByTag(DescriptionLayer::kTagContentWidget));
        ASSERT_NE(calendar, nullptr) << c.text;
        if (c.tap) {
            // Headings are tagged from Sunday 0, so tap % 7 turns 7 into heading 0 and leaves 1 to
            // 6 alone. Days use their number as it stands.
            const int tag = calendar->mode() == 1 ? CalenderWidget::kTagHeaderBase + c.tap % 7
                                                  : CalenderWidget::kTagDayBase + c.tap;
            driver.tap(screens::EngineDriver::worldCenter(calendar->sheet()->getChildByTag(tag)));
            driver.advance(1);
        }
        if (std::string(c.text) == "2&2&0&1" && c.tap == 14) shoot("w2_08_calendar_days.png");
        page->pressSubmit();
        driver.advance(2);
        EXPECT_EQ(page->getIsRight(), c.right) << "text " << c.text << ", answer \"" << c.answer << "\", tap " << c.tap;
    }
}

TEST_F(WidgetPages, ShowMarksTheCalendarsAnswer)
{
    struct Case {
        const char* text;
        const char* answer;
        int markerTag, cellTag;
    };
    // Each preset differs from its answer, so the marker has to move for the test to pass: from
    // day 1 to 14, or from Wednesday to Sunday or Monday.
    const Case cases[] = {
        {"2&2&0&1", "14", CalenderWidget::kTagDayMarker, CalenderWidget::kTagDayBase + 14},
        {"1&9&3&0", "7", CalenderWidget::kTagWeekdayMarker, CalenderWidget::kTagHeaderBase + 0},
        {"1&9&3&0", "1", CalenderWidget::kTagWeekdayMarker, CalenderWidget::kTagHeaderBase + 1},
    };
    for (const Case& c : cases) {
        SelectTextLayer* page = open<SelectTextLayer>(widgetPractice(3, 0, 7, c.text, c.answer, ""));
        auto* calendar = dynamic_cast<CalenderWidget*>(page->getChildByTag(DescriptionLayer::kTagContentWidget));
        ASSERT_NE(calendar, nullptr) << c.text;
        page->pressSubmit();
        driver.advance(2);
        ASSERT_FALSE(page->getIsRight()) << c.text;
        EXPECT_EQ(calendar->sheet()->getChildByTag(CalenderWidget::kTagAnswerMark), nullptr)
            << "the answer is shown before the pupil asks for it";
        page->onLookUpAnswer(nullptr);
        driver.advanceSeconds(1.2f);
        CCNode* marker = calendar->sheet()->getChildByTag(c.markerTag);
        CCNode* cell = calendar->sheet()->getChildByTag(c.cellTag);
        ASSERT_NE(marker, nullptr);
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(marker->isVisible()) << c.text;
        EXPECT_TRUE(marker->getPosition().equals(cell->getPosition())) << "text " << c.text << ", answer " << c.answer;
        EXPECT_NE(calendar->sheet()->getChildByTag(CalenderWidget::kTagAnswerMark), nullptr) << c.text;
        if (c.markerTag == CalenderWidget::kTagDayMarker) shoot("w2_08b_calendar_shown.png");
    }
}

TEST_F(WidgetPages, NoTouchHandlerOutlivesItsPage)
{
    driver.run(CCScene::create());
    driver.advance(3);
    const unsigned bare = handlers();
    for (int content : {5, 6, 7}) {
        SelectTextLayer* page = open<SelectTextLayer>(widgetPractice(3, 0, content, content == 7 ? "1&3&2&0" : "-2"));
        ASSERT_NE(page->getChildByTag(DescriptionLayer::kTagContentWidget), nullptr) << content;
        // Without this, the final check would also pass for a widget that took no touches at all.
        EXPECT_GT(handlers(), bare) << content;
        driver.run(CCScene::create());
        driver.advance(3);
        // The dispatcher's handler retains its delegate, so one left behind would keep the old
        // page's widget alive and still receiving touches.
        EXPECT_EQ(handlers(), bare) << "content widget " << content << " left a touch handler behind";
    }
}

TEST_F(WidgetPages, AnswerWidgetsTakeTouchesAgainAfterAToolScenePops)
{
    // 7 has to stay last: the tap after the loop expects the calendar's page to be the running
    // one.
    for (int content : {5, 6, 7}) {
        SelectTextLayer* page = open<SelectTextLayer>(widgetPractice(3, 0, content, content == 7 ? "2&2&0&1" : "-2"));
        CCNode* widget = page->getChildByTag(DescriptionLayer::kTagContentWidget);
        // A cast across base classes: the dispatcher finds handlers by the delegate pointer, which
        // need not equal the node pointer.
        auto* delegate = dynamic_cast<CCTouchDelegate*>(widget);
        ASSERT_NE(delegate, nullptr) << content;
        CCTouchDispatcher* touches = CCDirector::sharedDirector()->getTouchDispatcher();
        ASSERT_NE(touches->findHandler(delegate), nullptr) << content;
        // What the toolbox does when it opens the scratch pad or the demonstrations.
        CCDirector::sharedDirector()->pushScene(CCScene::create());
        // A scene change takes effect on a following frame. The push makes the page exit but the
        // director keeps it on its stack, so widget and delegate stay valid until the pop.
        driver.advance(3);
        EXPECT_EQ(touches->findHandler(delegate), nullptr) << "content widget " << content << " under a pushed scene";
        CCDirector::sharedDirector()->popScene();
        driver.advance(3);
        EXPECT_NE(touches->findHandler(delegate), nullptr) << "content widget " << content << " after the pop";
    }
    // And the calendar still answers a tap.
    auto* calendar = dynamic_cast<CalenderWidget*>(
        driver.findRunning<SelectTextLayer>()->getChildByTag(DescriptionLayer::kTagContentWidget));
    ASSERT_NE(calendar, nullptr);
    driver.tap(screens::EngineDriver::worldCenter(calendar->sheet()->getChildByTag(CalenderWidget::kTagDayBase + 9)));
    driver.advance(1);
    // The preset was day 1, so a 9 has to come from the tap.
    EXPECT_EQ(calendar->selectedDay(), 9);
}

TEST_F(WidgetPages, PicturesOfEachWidget)
{
    // Each widget draws on its page: its picture differs from the same page
    // without a widget, and from the widget pictured before it.
    open<SelectTextLayer>(widgetPractice(3, 0, 0, "7&5&0"));
    driver.advance(2);
    CCImage* bare = driver.captureFrame();
    ASSERT_NE(bare, nullptr);
    CCImage* previous = nullptr;
    std::string previousShot = "the page without a widget";
    // Captured images are released by this test: the new frame becomes previous, the one before it
    // is released, and the last goes after the final check. ASSERT_NE inside the lambda returns
    // from the lambda alone, so a null frame skips that picture and the test goes on.
    auto check = [&](const char* shot) {
        CCImage* frame = driver.captureFrame();
        ASSERT_NE(frame, nullptr) << shot;
        const double fromBare = EngineDriver::differenceRatio(frame, bare, 16);
        EXPECT_GT(fromBare, 0.003) << shot << ": the widget draws nothing (" << fromBare << " of the frame changed)";
        if (previous) {
            const double fromPrevious = EngineDriver::differenceRatio(frame, previous, 16);
            EXPECT_GT(fromPrevious, 0.001)
                << shot << " looks like " << previousShot << " (" << fromPrevious << " of the frame differs)";
            previous->release();
        }
        previous = frame;
        previousShot = shot;
        shoot(shot);
    };
    // Row order counts, since each picture is compared with the one just before it: two rows that
    // draw the same thing fail side by side, but would go unnoticed further apart.
    struct {
        int templateId, description;
        const char* text;
        const char* shot;
    } pages[] = {
        {3, 3, "7&5&0", "w2_01_digital_one.png"},       {3, 3, "7&5&0|12&30&15", "w2_02_digital_two.png"},
        {6, 4, "3&0&0|9&30&0", "w2_03_analog_two.png"}, {3, 4, "3&0&0|6&30&0|10&10&0", "w2_04_analog_three.png"},
        {3, 13, "3,4", "w2_05a_fraction_circle.png"},   {3, 13, "1,2&3,4|4", "w2_05b_fraction_two.png"},
        {3, 13, "4,2|2", "w2_05c_rectangle.png"},       {3, 13, "3,4,5|3", "w2_05d_triangle.png"},
        {3, 13, "4,2,3|11", "w2_05e_cuboid.png"},       {3, 13, "2,4,1|12", "w2_05f_cone.png"},
        {3, 13, "2,3,1|13", "w2_05g_cylinder.png"},
    };
    for (const auto& p : pages) {
        if (p.templateId == 6)
            open<SelectVerticalTextLayer>(widgetPractice(6, p.description, 0, p.text));
        else
            open<SelectTextLayer>(widgetPractice(3, p.description, 0, p.text));
        driver.advance(2);
        check(p.shot);
    }
    open<SelectTextLayer>(widgetPractice(3, 0, 7, "1&9&1&0", "", ""));
    check("w2_09_calendar_weekday.png");
    open<SelectTextLayer>(widgetPractice(3, 0, 5, "5,-10", "", ""));
    check("w2_10_writing_given.png");
    if (previous) previous->release();
    bare->release();
}
