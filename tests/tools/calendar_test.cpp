// The calendar: month layouts, tap selection with the drag cancel, the
// weekday numbering and refused months.
#include <string>

#include <gtest/gtest.h>

#include "testing/EngineDriver.h"
#include "tools/CalenderWidget.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

// Checks the calendar first as plain functions, the month table and the column rule, then as a
// widget on a running scene. The scene tests go through open, which sets a month and runs a few
// frames, and then look up labels and markers by tag on the widget's sheet. Taps aim at a label's
// place on screen, while layout checks read positions within the sheet. Weekday data runs from
// Monday 1 to Sunday 7, but headings are tagged from Sunday 0, so a tap on Sunday reads back as 7.
TEST(CalendarRules, MonthsOf2012)
{
    struct {
        int month;
        const char* name;
        int days;
        // Weekday of the 1st, Monday 1 to Sunday 7. The rows fit each other: January starts on 7
        // and has 31 days, and (7 + 31) % 7 = 3, February's first.
        int first;
    } months[] = {{1, "January", 31, 7}, {2, "February", 29, 3}, {9, "September", 30, 6}, {12, "December", 31, 6}};
    for (const auto& m : months) {
        const CalendarRules::Month* got = CalendarRules::month2012(m.month);
        ASSERT_NE(got, nullptr) << m.month;
        EXPECT_STREQ(got->name, m.name);
        EXPECT_EQ(got->days, m.days) << m.name;
        EXPECT_EQ(got->firstWeekday, m.first) << m.name;
    }
    // 0 and 13 lie just outside the valid range. A refused number yields a null pointer, so
    // callers must test the result before reading it.
    for (int bad : {0, 13, -1, 100}) EXPECT_EQ(CalendarRules::month2012(bad), nullptr) << bad;
    // Columns count from 1 at Sunday to 7 at Saturday. Both 7 and 0 must land in column 1; a plain
    // weekday + 1 would send 7 to column 8.
    EXPECT_EQ(CalendarRules::headerColumn(7), 1) << "Sunday";
    EXPECT_EQ(CalendarRules::headerColumn(0), 1) << "Sunday as 0";
    EXPECT_EQ(CalendarRules::headerColumn(1), 2) << "Monday";
    EXPECT_EQ(CalendarRules::headerColumn(6), 7) << "Saturday";
}

namespace {

class CalendarScene : public ::testing::Test {
protected:
    CalendarScene() : driver(options()) {}
    static EngineDriver::Options options()
    {
        EngineDriver::Options o;
        o.softwareRenderer = true;
        return o;
    }
    // The scene holds the widget, so the returned pointer is good only while that scene lives.
    // Opening another calendar replaces the scene; don't use earlier pointers after that.
    CalenderWidget* open(int mode, int month, int weekday, int day)
    {
        CCScene* scene = CCScene::create();
        CalenderWidget* c = CalenderWidget::create();
        c->setMonth(mode, month, weekday, day);
        scene->addChild(c, 0, 900);
        driver.run(scene);
        driver.advance(2);
        return c;
    }
    static CCPoint at(CalenderWidget* c, int tag) { return c->sheet()->getChildByTag(tag)->getPosition(); }
    // The middle of a label on screen.
    CCPoint middle(CalenderWidget* c, int tag) { return EngineDriver::worldCenter(c->sheet()->getChildByTag(tag)); }
    EngineDriver driver;
};

std::string title(CalenderWidget* c)
{
    return EngineDriver::labelText(c->sheet()->getChildByTag(CalenderWidget::kTagTitle));
}

// The tags of a day's label and of a weekday's heading (0 Sunday ... 6 Saturday).
int dayTag(int day) { return CalenderWidget::kTagDayBase + day; }
int weekdayTag(int weekday) { return CalenderWidget::kTagHeaderBase + weekday; }

}  // namespace

TEST_F(CalendarScene, FebruaryStartsOnWednesdayWithTheDayMarked)
{
    CalenderWidget* c = open(2, 2, 0, 14);
    EXPECT_EQ(title(c), "February");
    EXPECT_EQ(c->days(), 29);
    EXPECT_NE(c->sheet()->getChildByTag(dayTag(29)), nullptr);
    EXPECT_EQ(c->sheet()->getChildByTag(dayTag(30)), nullptr);
    // Columns are 77 apart from x = 100, rows 60 apart down from y = 300. Day 14 has 3 blank cells
    // and 13 days before it, index 16: row 16 / 7 = 2 and column 16 % 7 = 2, giving x = 100 + 2 *
    // 77 = 254 and y = 300 - 2 * 60 = 180.
    struct {
        int day;
        float x, y;
    } cells[] = {{1, 331, 300}, {4, 562, 300}, {5, 100, 240}, {14, 254, 180}, {29, 331, 60}};
    for (const auto& cell : cells) {
        EXPECT_FLOAT_EQ(at(c, dayTag(cell.day)).x, cell.x) << "day " << cell.day;
        EXPECT_FLOAT_EQ(at(c, dayTag(cell.day)).y, cell.y) << "day " << cell.day;
    }
    EXPECT_EQ(at(c, CalenderWidget::kTagDayMarker).x, 254);
    EXPECT_EQ(at(c, CalenderWidget::kTagDayMarker).y, 180);
    EXPECT_FALSE(c->sheet()->getChildByTag(CalenderWidget::kTagWeekdayMarker)->isVisible())
        << "no weekday marker in mode 2";
    EXPECT_TRUE(c->sheet()->getChildByTag(CalenderWidget::kTagDayMarker)->isVisible());
}

TEST_F(CalendarScene, SeptemberStartsOnSaturdayWithMondayMarked)
{
    CalenderWidget* c = open(1, 9, 1, 0);
    EXPECT_EQ(title(c), "September");
    EXPECT_FLOAT_EQ(at(c, dayTag(1)).x, 562);
    EXPECT_FLOAT_EQ(at(c, dayTag(2)).x, 100) << "day 2 starts the next row";
    EXPECT_FLOAT_EQ(at(c, dayTag(2)).y, 240);
    // The 1st sits in the last column, so day 30 has index 6 + 29 = 35, the start of row 5
    // counting from 0: 300 - 5 * 60 = 0.
    EXPECT_FLOAT_EQ(at(c, dayTag(30)).y, 0) << "day 30 in the sixth row";
    EXPECT_FLOAT_EQ(at(c, CalenderWidget::kTagWeekdayMarker).x, at(c, weekdayTag(1)).x) << "on Mon";
    EXPECT_EQ(c->selectedWeekday(), 1);
    EXPECT_TRUE(c->isRightAnswer(1));
}

TEST_F(CalendarScene, TapsPickAndDragsDoNot)
{
    CalenderWidget* weekdays = open(1, 3, 3, 0);
    driver.tap(middle(weekdays, weekdayTag(0)));
    driver.advance(1);
    EXPECT_EQ(weekdays->selectedWeekday(), 7) << "Sunday is stored as 7";
    EXPECT_FLOAT_EQ(at(weekdays, CalenderWidget::kTagWeekdayMarker).x, at(weekdays, weekdayTag(0)).x);
    EXPECT_TRUE(driver.logContains("7------------week"));
    driver.tap(middle(weekdays, weekdayTag(1)));
    driver.advance(1);
    EXPECT_EQ(weekdays->selectedWeekday(), 1) << "Monday";
    EXPECT_TRUE(weekdays->isRightAnswer(1));
    EXPECT_FALSE(weekdays->isRightAnswer(7));

    CalenderWidget* days = open(2, 5, 0, 3);
    driver.tap(middle(days, dayTag(17)));
    driver.advance(1);
    EXPECT_EQ(days->selectedDay(), 17);
    EXPECT_FLOAT_EQ(at(days, CalenderWidget::kTagDayMarker).y, at(days, dayTag(17)).y);
    // Press on 20, move, release: nothing changes.
    driver.drag(middle(days, dayTag(20)), middle(days, dayTag(21)));
    driver.advance(1);
    // Neither the pressed day nor the one under the release is taken.
    EXPECT_EQ(days->selectedDay(), 17);
    EXPECT_FLOAT_EQ(at(days, CalenderWidget::kTagDayMarker).x, at(days, dayTag(17)).x);
    // A tap between the labels changes nothing either.
    driver.tap(ccp(5, 5));
    driver.advance(1);
    EXPECT_EQ(days->selectedDay(), 17);
}

TEST_F(CalendarScene, SundayGivenAsZeroIsSundayWhenJudged)
{
    CalenderWidget* c = open(1, 7, 0, 0);
    EXPECT_FLOAT_EQ(at(c, CalenderWidget::kTagWeekdayMarker).x, at(c, weekdayTag(0)).x) << "on Sun";
    // The 0 given to setMonth is judged as 7, so the caller has to pass 7 for Sunday here.
    EXPECT_TRUE(c->isRightAnswer(7));
    EXPECT_FALSE(c->isRightAnswer(0));
}

TEST_F(CalendarScene, AMonthOutsideTheYearIsRefused)
{
    for (int month : {0, 13, -4}) {
        CalenderWidget* c = open(2, month, 0, 5);
        EXPECT_EQ(title(c), "") << month;
        EXPECT_EQ(c->sheet()->getChildByTag(dayTag(1)), nullptr) << month << ": no days";
        // Day 5 was passed in with the bad month, yet it must not count as a selection.
        EXPECT_FALSE(c->isRightAnswer(5)) << month;
        EXPECT_TRUE(driver.logContains("is not a month")) << month;
    }
}
