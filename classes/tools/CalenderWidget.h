// A content widget that shows one month of 2012 as a calendar sheet: the
// month's name, a row of weekday names and the day numbers in seven columns.
// In mode 1 the pupil taps a weekday, in mode 2 a day; a marker moves onto
// the tapped cell. A press that moves before it ends selects nothing.
//
// Weekdays are numbered Monday 1 ... Saturday 6, Sunday 7 wherever they are
// stored; `setMonth` also takes Sunday as 0.
#pragma once

#include <string>

#include "cocos2d.h"

namespace CalendarRules {

struct Month {
    const char* name;
    int days;
    int firstWeekday;  // Monday 1 ... Sunday 7
};

// The month (1 to 12) of 2012; null outside 1 to 12.
const Month* month2012(int month);

// The header column (1 Sunday ... 7 Saturday) of a weekday (Monday 1 ...
// Sunday 7; Sunday 0 is taken too).
int headerColumn(int weekday);

// Where day d's label goes (lower-left corner, in the sheet's space).
cocos2d::CCPoint dayPosition(int firstWeekday, int day);

// The number a question's "answer" names for a calendar in `mode`: a weekday
// (Monday 1 ... Sunday 7, Sunday 0 taken too) in mode 1, a day of the month
// (1 to 31) in mode 2; -1 when the text is no such number.
int answerValue(int mode, const std::string& answer);

}  // namespace CalendarRules

// Deliberate: `CalenderWidget`, so spelt, is the name the rest of the system uses.
class CalenderWidget : public cocos2d::CCLayer {
public:
    static constexpr int kTagTitle = 0;
    static constexpr int kTagWeekdayMarker = 1;
    static constexpr int kTagDayMarker = 2;
    static constexpr int kTagAnswerMark = 3;   // the tick "Show" puts beside the right cell
    static constexpr int kTagHeaderBase = 10;  // + 0 Sunday ... + 6 Saturday
    static constexpr int kTagDayBase = 20;     // + day of the month

    CREATE_FUNC(CalenderWidget);
    bool init() override;

    void buildCalendar();
    // A month outside 1 to 12 is refused: the sheet stays empty.
    void setMonth(int mode, int month, int weekday, int day);
    void layoutDays(int firstWeekday, int days);
    bool isRightAnswer(int value) const;
    // True once the pupil has picked a cell by a tap. What `setMonth` preset
    // is the question's own, never the pupil's answer.
    bool hasPupilPick() const { return pupilPicked_; }
    // Moves the marker onto the cell of `value` (numbered as `isRightAnswer`
    // takes it) and ticks it; false when the sheet has no such cell.
    bool showAnswer(int value);

    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchMoved(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    // Deliberate: logs "%d------------week" / "%d------------day", the program's own log lines.
    void ccTouchEnded(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;

    cocos2d::CCSprite* sheet() const { return background; }
    int mode() const { return mode_; }
    int days() const { return days_; }
    int selectedDay() const { return selectedDay_; }
    int selectedWeekday() const { return selectedWeekday_; }

private:
    void placeMarker(int markerTag, cocos2d::CCNode* cell);
    cocos2d::CCSprite* background = nullptr;
    cocos2d::CCNode* selected = nullptr;
    bool moved = false;
    bool pupilPicked_ = false;
    int days_ = 0;
    int mode_ = 0;
    int selectedDay_ = 0;
    int selectedWeekday_ = 0;
};
