// Clocks on question pages: rows of digital or analog faces that show fixed
// times (description widgets), and one analog clock whose hands the pupil
// drags to set a time (a content widget, judged by `checkTime`).
//
// Hand angles are engine rotations in degrees, clockwise, 0 at twelve.
#pragma once

#include <string>
#include <vector>

#include "cocos2d.h"

namespace ClockRules {

struct ClockTime {
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// "h&m&s|h&m&s|..."; missing or non-numeric fields count as 0.
std::vector<ClockTime> parseClocks(const std::string& text);

// The centre x of face i (0-based) of n faces in a window W wide: one face in
// the middle, two at 0.35·W and 0.65·W, three or more spread evenly.
float faceX(int index, int count, float windowWidth);

// The scale that keeps n faces of the given width apart in the window:
// `preferred` unless the faces would overlap (two faces in a 4:3 window,
// three or more anywhere).
float faceScale(int count, float faceWidth, float windowWidth, float preferred);

// Angle of a point around a centre, clockwise from twelve, in (-180, 180].
float touchAngle(const cocos2d::CCPoint& point, const cocos2d::CCPoint& centre);

// The angle a dragged hand takes: right half 0..180, left half -180..0;
// straight above is 0 and straight below 180.
float dragAngle(const cocos2d::CCPoint& point, const cocos2d::CCPoint& centre);

// Which hand a touch at `angle` grabs: the nearer within 15 degrees; the
// minute hand wins ties.
enum class Hand { None, Hour, Minute };
Hand pickHand(float hourRotation, float minuteRotation, float angle);

// The hour (0 up to 12) and minute (0 up to 60) that hands at these
// rotations show.
float hourValue(float hourRotation);
float minuteValue(float minuteRotation);

// Right when the hour hand is within 0.3 hours of hour + minute / 60 and the
// minute hand within 3 minutes of minute, both measured round the dial (so
// 12:30 and 11:59 can be right). `answer` is the question's "answer" split at
// "|": hour, minute; fewer parts are wrong.
bool checkTime(float hourRotation, float minuteRotation, const std::vector<std::string>& answer);

}  // namespace ClockRules

class DigitalClockWidget : public cocos2d::CCLayer {
public:
    CREATE_FUNC(DigitalClockWidget);
    void setParameters(std::string text);
};

class Widget_AnalogClock : public cocos2d::CCNode {
public:
    CREATE_FUNC(Widget_AnalogClock);
    static Widget_AnalogClock* createWithParameters(std::string text);
    cocos2d::CCSprite* makeFace(int hour, int minute, int second);

private:
    cocos2d::CCSprite* hourHand_ = nullptr;
    cocos2d::CCSprite* minuteHand_ = nullptr;
};

class WidgetContent_AnalogClock : public cocos2d::CCLayer {
public:
    CREATE_FUNC(WidgetContent_AnalogClock);
    bool init() override;

    cocos2d::CCSprite* buildFace();
    void startClock();
    void tick(float dt);
    bool checkTime(const std::vector<std::string>& answer) const;

    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchMoved(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchEnded(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;

    cocos2d::CCSprite* dial() const { return dial_; }
    cocos2d::CCSprite* hourHand() const { return hourHand_; }
    cocos2d::CCSprite* minuteHand() const { return minuteHand_; }
    cocos2d::CCSprite* draggedHand() const { return dragging ? dragged_ : nullptr; }
    // The point the hands turn about, in the dial's space.
    cocos2d::CCPoint pivot() const;

private:
    cocos2d::CCSprite* dial_ = nullptr;
    cocos2d::CCSprite* hourHand_ = nullptr;
    cocos2d::CCSprite* minuteHand_ = nullptr;
    cocos2d::CCSprite* cap = nullptr;
    cocos2d::CCSprite* dragged_ = nullptr;
    bool dragging = false;
    int ticks = 0;
};
