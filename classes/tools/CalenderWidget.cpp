/*
 * Builds a calendar sheet and lets a weekday or a day be picked on it. init() makes the fixed
 * parts, then setMonth() fills in the days and chooses the mode; until then the mode is 0 and taps
 * select nothing. Cells are found by tag, so the tag ranges tie together layout, touches, markers
 * and the shown answer. The functions in CalendarRules hold the date arithmetic and need no
 * widget.
 */
#include "CalenderWidget.h"
#include "base/CCJsonText.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

using namespace cocos2d;

namespace {

// Each first weekday follows from the row before: January starts on 7 and has 31 days, 3 more than
// four weeks, so February starts on 3.
const CalendarRules::Month kMonths[12] = {
    {"January", 31, 7},   {"February", 29, 3}, {"March", 31, 4},    {"April", 30, 7},
    {"May", 31, 2},       {"June", 30, 5},     {"July", 31, 7},     {"August", 31, 3},
    {"September", 30, 6}, {"October", 31, 1},  {"November", 30, 4}, {"December", 31, 6},
};
// Sunday comes first, so weekday % 7 is the index here and also the offset from kTagHeaderBase.
const char* kWeekdayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const ccColor3B kInk = {40, 83, 94};
const CCPoint kHidden = ccp(-100, -100);

}  // namespace

namespace CalendarRules {

const Month* month2012(int month) { return month >= 1 && month <= 12 ? &kMonths[month - 1] : nullptr; }

// Sunday as 7 or 0 gives column 1, Monday 2 and Saturday 7.
int headerColumn(int weekday) { return weekday % 7 + 1; }

CCPoint dayPosition(int firstWeekday, int day)
{
    // Cells count from 0 at the first row's Sunday. February 2012 starts on Wednesday (3), so day
    // 1 is cell 3 at (331, 300) and day 5 is cell 7, which opens the second row at (100, 240).
    const int cell = headerColumn(firstWeekday) - 1 + (day - 1);
    return ccp(100.f + 77.f * (cell % 7), 300.f - 60.f * (cell / 7));
}

int answerValue(int mode, const std::string& answer)
{
    if (answer.empty() || answer.size() > 2) return -1;
    // Signs, blanks and decimal points are refused. The cast is needed because isdigit() is
    // undefined for negative char values.
    for (char c : answer)
        if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    const int value = textToIntClamped(answer);
    if (mode == 1) {
        // Sunday becomes 7, the form selectedWeekday_ is stored in, so isRightAnswer() can compare
        // directly.
        if (value == 0) return 7;
        return value <= 7 ? value : -1;
    }
    if (mode == 2) return value >= 1 && value <= 31 ? value : -1;
    return -1;
}

}  // namespace CalendarRules

bool CalenderWidget::init()
{
    if (!CCLayer::init()) return false;
    buildCalendar();
    // The other methods use the sheet without a null check, so a missing picture has to fail the
    // creation here.
    if (!background) return false;
    setContentSize(background->getContentSize());
    background->setAnchorPoint(ccp(0, 0));
    background->setPosition(CCPointZero);
    addChild(background);
    // Registered while on stage only: a calendar claims every touch, so it
    // must never outlive its page.
    setTouchMode(kCCTouchesOneByOne);
    // cocos2d-x asks lower priorities first, so the calendar gets a touch before layers at the
    // default 0.
    setTouchPriority(-127);
    setTouchEnabled(true);
    return true;
}

void CalenderWidget::buildCalendar()
{
    background = CCSprite::create("calender.png");
    if (!background) return;
    CCLabelTTF* title = CCLabelTTF::create("", "Arial", 32);
    title->setColor(kInk);
    title->setPosition(ccp(350, 450));
    background->addChild(title, 0, kTagTitle);
    for (int tag : {kTagWeekdayMarker, kTagDayMarker}) {
        CCSprite* marker = CCSprite::create("calender_sel.png");
        if (!marker) continue;
        marker->setAnchorPoint(ccp(0, 0));
        marker->setPosition(kHidden);
        // Off the sheet is not off the page once the sheet is placed, so an
        // unplaced marker is hidden as well.
        marker->setVisible(false);
        // The day marker shares z-order 3 with the day labels. Those are added later by
        // layoutDays(), so the numbers are drawn over the marker.
        background->addChild(marker, tag == kTagWeekdayMarker ? 0 : 3, tag);
    }
    for (int i = 0; i < 7; ++i) {
        CCLabelTTF* header = CCLabelTTF::create(kWeekdayNames[i], "Arial", 20);
        header->setColor(kInk);
        header->setAnchorPoint(ccp(0, 0));
        header->setPosition(ccp(100.f + 77.f * i, 350));
        background->addChild(header, 1, kTagHeaderBase + i);
    }
}

void CalenderWidget::setMonth(int mode, int month, int weekday, int day)
{
    const CalendarRules::Month* m = CalendarRules::month2012(month);
    if (!m) {
        CCLog("CalenderWidget: month %d is not a month; nothing to show", month);
        // Mode 0 makes taps, isRightAnswer() and showAnswer() match nothing.
        mode_ = 0;
        return;
    }
    mode_ = mode;
    pupilPicked_ = false;
    selectedWeekday_ = weekday == 0 ? 7 : weekday;
    selectedDay_ = day;
    static_cast<CCLabelTTF*>(background->getChildByTag(kTagTitle))->setString(m->name);
    if (mode == 1 && weekday >= 0 && weekday <= 7) {
        CCNode* header = background->getChildByTag(kTagHeaderBase + weekday % 7);
        placeMarker(kTagWeekdayMarker, header);
    }
    // The days must be laid out before the day marker is placed, because this replaces the labels
    // the marker takes its position from.
    layoutDays(m->firstWeekday, m->days);
    days_ = m->days;
    if (mode == 2 && day >= 1 && day <= days_) {
        CCNode* label = background->getChildByTag(kTagDayBase + day);
        placeMarker(kTagDayMarker, label);
    }
}

void CalenderWidget::layoutDays(int firstWeekday, int days)
{
    // Goes up to 31 whatever the last month was, so changing from January to February leaves no 30
    // or 31 behind.
    for (int d = 1; d <= 31; ++d)
        if (CCNode* old = background->getChildByTag(kTagDayBase + d)) old->removeFromParent();
    for (int d = 1; d <= days; ++d) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", d);
        CCLabelTTF* label = CCLabelTTF::create(text, "Arial", 20);
        label->setColor(kInk);
        label->setAnchorPoint(ccp(0, 0));
        label->setPosition(CalendarRules::dayPosition(firstWeekday, d));
        background->addChild(label, 3, kTagDayBase + d);
    }
}

void CalenderWidget::placeMarker(int markerTag, CCNode* cell)
{
    CCNode* marker = background->getChildByTag(markerTag);
    if (!marker || !cell) return;
    marker->setPosition(cell->getPosition());
    marker->setVisible(true);
}

bool CalenderWidget::isRightAnswer(int value) const
{
    // The stored value may still be the preset from setMonth(); hasPupilPick() tells whether a tap
    // has replaced it.
    if (mode_ == 1) return value == selectedWeekday_;
    if (mode_ == 2) return value == selectedDay_;
    return false;
}

// Moves the marker but leaves the selection and pupilPicked_ alone, so a shown answer does not
// count as the pupil's pick.
bool CalenderWidget::showAnswer(int value)
{
    CCNode* cell = nullptr;
    int marker = 0;
    if (mode_ == 1 && value >= 1 && value <= 7) {
        cell = background->getChildByTag(kTagHeaderBase + value % 7);
        marker = kTagWeekdayMarker;
    } else if (mode_ == 2 && value >= 1 && value <= days_) {
        cell = background->getChildByTag(kTagDayBase + value);
        marker = kTagDayMarker;
    }
    if (!cell) return false;
    placeMarker(marker, cell);
    // Removing the old tick first keeps repeated calls from stacking ticks.
    background->removeChildByTag(kTagAnswerMark, true);
    if (CCSprite* tick = CCSprite::create("right-answer.png")) {
        // Above the cell, so that it covers neither the cell nor its row.
        const CCSize size = cell->getContentSize();
        tick->setScale(0.6f);
        tick->setPosition(ccp(cell->getPositionX() + size.width / 2, cell->getPositionY() + size.height + 18));
        background->addChild(tick, 4, kTagAnswerMark);
    }
    return true;
}

bool CalenderWidget::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    moved = false;
    selected = nullptr;
    const CCPoint p = background->convertTouchToNodeSpace(touch);
    // This empty range stays in mode 0, so the loop below does not run.
    int first = 0, last = -1;
    if (mode_ == 1) {
        first = kTagHeaderBase;
        last = kTagHeaderBase + 6;
    } else if (mode_ == 2) {
        first = kTagDayBase + 1;
        last = kTagDayBase + days_;
    }
    for (int tag = first; tag <= last; ++tag) {
        CCNode* node = background->getChildByTag(tag);
        if (node && node->boundingBox().containsPoint(p)) {
            selected = node;
            break;
        }
    }
    // The touch is claimed even when no cell was hit; ccTouchEnded() then finds selected null and
    // does nothing.
    return true;
}

void CalenderWidget::ccTouchMoved(CCTouch*, CCEvent*) { moved = true; }

void CalenderWidget::ccTouchEnded(CCTouch*, CCEvent*)
{
    // There is no distance threshold: one move event is enough to cancel the pick.
    if (moved || !selected) return;
    if (mode_ == 1) {
        placeMarker(kTagWeekdayMarker, selected);
        const int weekday = selected->getTag() - kTagHeaderBase;
        selectedWeekday_ = weekday == 0 ? 7 : weekday;
        pupilPicked_ = true;
        CCLog("%d------------week", selectedWeekday_);
    } else if (mode_ == 2) {
        placeMarker(kTagDayMarker, selected);
        selectedDay_ = selected->getTag() - kTagDayBase;
        pupilPicked_ = true;
        CCLog("%d------------day", selectedDay_);
    }
}
