/*
 * Draws digital and still analog clock faces from a text of times, and runs an analog clock whose
 * hands can be dragged. ClockRules does the arithmetic without any node: parsing, spacing, angles
 * and judging an answer. The widgets feed it their sizes, touches and hand rotations. Rotations
 * are in degrees clockwise from 12 o'clock and may run past 360 or below 0, so comparisons go
 * round the dial.
 */
#include "ClockWidgets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/Globals.h"
#include "app/Utils.h"
#include "base/CCJsonText.h"

using namespace cocos2d;

namespace {

const char* kDigitalFace = "widget_digitalclock_bg.png";
const char* kDial = "widget_analogclock_dial.png";
const char* kHourHand = "widget_analogclock_hour.png";
const char* kMinuteHand = "widget_analogclock_minute.png";
const char* kCap = "widget_analogclock_center.png";

// Both kinds of face turn their hands about the same point of the dial
// picture, so one set of pictures serves the still faces and the clock the
// pupil sets: 0.43 of the dial's height, the hands pivoting at their foot.
const float kPivotHeight = 0.43f;
const CCPoint kHandAnchor = ccp(0.5f, 0.01f);

// Takes the shorter way round: with period 360, 350 and 10 are 20 apart, not 340.
float circularDistance(float a, float b, float period)
{
    float d = std::fmod(std::fabs(a - b), period);
    return std::min(d, period - d);
}

float wrap(float value, float period)
{
    // fmod() keeps the sign of its input, so -90 comes out as -90 and the next line lifts it to
    // 270.
    float v = std::fmod(value, period);
    if (v < 0) v += period;
    return v;
}

// The hands become children of the dial, so they move and scale with it. If a picture is missing,
// that reference is set to null and callers must check it.
void addHands(CCSprite* dial, CCSprite*& hour, CCSprite*& minute, float hourRotation, float minuteRotation)
{
    const CCSize size = dial->getContentSize();
    const CCPoint pivot = ccp(size.width / 2, kPivotHeight * size.height);
    hour = CCSprite::create(kHourHand);
    minute = CCSprite::create(kMinuteHand);
    if (hour) {
        hour->setAnchorPoint(kHandAnchor);
        hour->setPosition(pivot);
        hour->setRotation(hourRotation);
        dial->addChild(hour, 1);
    }
    if (minute) {
        minute->setAnchorPoint(kHandAnchor);
        minute->setPosition(pivot);
        minute->setRotation(minuteRotation);
        dial->addChild(minute, 2);
    }
}

}  // namespace

namespace ClockRules {

std::vector<ClockTime> parseClocks(const std::string& text)
{
    std::vector<ClockTime> clocks;
    // Clocks are separated by | and their fields by &, and missing fields count as 0:
    // "3&30|12&5&9" gives 3:30:00 and 12:05:09.
    for (const std::string& clock : splitString(text, "|")) {
        const std::vector<std::string> f = splitString(clock, "&");
        ClockTime t;
        t.hour = f.size() > 0 ? textToIntClamped(f[0]) : 0;
        t.minute = f.size() > 1 ? textToIntClamped(f[1]) : 0;
        t.second = f.size() > 2 ? textToIntClamped(f[2]) : 0;
        clocks.push_back(t);
    }
    return clocks;
}

float faceX(int index, int count, float W)
{
    // One face sits at 0.5 W, since count - 1 is 0; two sit at 0.35 W and 0.65 W. From three on
    // they are spread evenly, for three at a quarter, a half and three quarters.
    if (count <= 2) return 0.5f * W + (count - 1) * (index - 0.5f) * 0.3f * W;
    return W * (index + 1) / (count + 1);
}

float faceScale(int count, float faceWidth, float W, float preferred)
{
    if (count <= 1 || faceWidth <= 0) return preferred;
    // The spacing must match faceX(). With W 1000 and two faces it is 300, leaving 285 of room, so
    // a face 400 wide is scaled to at most 0.7125.
    const float spacing = count == 2 ? 0.3f * W : W / (count + 1);
    const float room = 0.95f * spacing;
    return std::min(preferred, room / faceWidth);
}

float touchAngle(const CCPoint& p, const CCPoint& c)
{
    // atan2 measures anticlockwise from the right, and the next lines turn that into clockwise
    // from the top, above -180 and up to 180. Straight left is 180 here and becomes -90.
    float a = std::atan2(p.y - c.y, p.x - c.x) * 57.29578f;
    a = -(a - 90);
    if (a > 180) a -= 360;
    return a;
}

float dragAngle(const CCPoint& p, const CCPoint& c)
{
    // Directly above or below the pivot the slope would divide by zero.
    if (p.x == c.x) return p.y < c.y ? 180.f : 0.f;
    const float slope = -(p.y - c.y) / (p.x - c.x);
    const float a = std::atan(slope) * 180.f / 3.1415f;
    // atan alone cannot tell left from right, so the side decides the quarter turn: a point up and
    // right at equal distances gives -45 + 90 = 45.
    return p.x < c.x ? a - 90 : a + 90;
}

Hand pickHand(float hourRotation, float minuteRotation, float angle)
{
    // Hands keep their rotation unreduced (the clock runs on past 360), so
    // distances are measured round the dial.
    const float dMinute = circularDistance(minuteRotation, angle, 360);
    const float dHour = circularDistance(hourRotation, angle, 360);
    // A hand can be caught within 15 degrees. On a tie the minute hand wins, so at 12:00, with
    // both hands at 0, a drag from the top takes the minute hand.
    if (dHour < 15 && (dMinute >= 15 || dHour < dMinute)) return Hand::Hour;
    if (dMinute < 15) return Hand::Minute;
    return Hand::None;
}

float hourValue(float hourRotation) { return wrap(hourRotation, 360) / 30; }
float minuteValue(float minuteRotation) { return wrap(minuteRotation, 360) / 6; }

bool checkTime(float hourRotation, float minuteRotation, const std::vector<std::string>& answer)
{
    if (answer.size() < 2) return false;
    const int h = textToIntClamped(answer[0]);
    const int m = textToIntClamped(answer[1]);
    // The hour hand is expected to have moved on with the minutes: 3 and 30 want 3.5, a rotation
    // of 105 degrees.
    const float wantHour = h + m / 60.f;
    // Allows 0.3 of an hour (9 degrees) and 3 minutes (18 degrees), with a little extra for float
    // rounding at the limit. Measured round the dial, minute 59 is 1 away from 0, and hour 15
    // matches 3.
    return circularDistance(hourValue(hourRotation), wantHour, 12) <= 0.3f + 1e-4f &&
           circularDistance(minuteValue(minuteRotation), static_cast<float>(m), 60) <= 3.f + 1e-4f;
}

}  // namespace ClockRules

// ---------------------------------------------------------------- digital

void DigitalClockWidget::setParameters(std::string text)
{
    const std::vector<ClockRules::ClockTime> clocks = ClockRules::parseClocks(text);
    const int n = static_cast<int>(clocks.size());
    for (int i = 0; i < n; ++i) {
        CCSprite* face = CCSprite::create(kDigitalFace);
        // A face that cannot be made leaves its place empty; the others keep theirs, as positions
        // come from i and n.
        if (!face) continue;
        face->setPosition(ccp(ClockRules::faceX(i, n, screenWidth), 0.6f * screenHeight));
        addChild(face);
        char time[48];
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", clocks[i].hour, clocks[i].minute, clocks[i].second);
        CCLabelTTF* label = CCLabelTTF::create(time, "DS-Digital", 80);
        if (label) {
            label->setColor(ccc3(0, 0, 0));
            const CCSize size = face->getContentSize();
            label->setPosition(ccp(size.width / 2, size.height / 2));
            face->addChild(label);
        }
        // A single face keeps its natural size, while two or more are drawn at 0.75 or smaller.
        if (n >= 2) face->setScale(ClockRules::faceScale(n, face->getContentSize().width, screenWidth, 0.75f));
    }
}

// ---------------------------------------------------------------- still analog faces

Widget_AnalogClock* Widget_AnalogClock::createWithParameters(std::string text)
{
    Widget_AnalogClock* node = create();
    if (!node) return nullptr;
    const std::vector<ClockRules::ClockTime> clocks = ClockRules::parseClocks(text);
    const int n = static_cast<int>(clocks.size());
    for (int i = 0; i < n; ++i) {
        CCSprite* face = node->makeFace(clocks[i].hour, clocks[i].minute, clocks[i].second);
        if (!face) continue;
        face->setPosition(ccp(ClockRules::faceX(i, n, screenWidth), 0.65f * screenHeight));
        face->setScale(ClockRules::faceScale(n, face->getContentSize().width, screenWidth, 1.f));
        node->addChild(face);
    }
    return node;
}

CCSprite* Widget_AnalogClock::makeFace(int hour, int minute, int second)
{
    CCSprite* dial = CCSprite::create(kDial);
    if (!dial) return nullptr;
    // 3:30:00 turns the hour hand to 105 degrees and the minute hand to 180. The members are
    // overwritten for each face, so after several they point to the last one's hands.
    addHands(dial, hourHand_, minuteHand_, 30.f * hour + 0.5f * minute, 6.f * minute + 0.1f * second);
    return dial;
}

// ---------------------------------------------------------------- the clock the pupil sets

bool WidgetContent_AnalogClock::init()
{
    if (!CCLayer::init()) return false;
    dial_ = buildFace();
    // A clock without a dial is refused, but missing hands are tolerated, which is why the methods
    // below check for them.
    if (!dial_) return false;
    dragging = false;
    setContentSize(dial_->getContentSize());
    dial_->setAnchorPoint(ccp(0, 0));
    dial_->setPosition(CCPointZero);
    addChild(dial_);
    // Registered on entering and dropped on leaving the stage (the layer's
    // own rule), so the clock takes drags again after a pushed tool scene
    // pops, and leaves nothing behind when its page goes.
    setTouchMode(kCCTouchesOneByOne);
    setTouchPriority(-127);
    setTouchEnabled(true);
    return true;
}

CCSprite* WidgetContent_AnalogClock::buildFace()
{
    CCSprite* dial = CCSprite::create(kDial);
    if (!dial) return nullptr;
    addHands(dial, hourHand_, minuteHand_, 0.f, 0.f);
    cap = CCSprite::create(kCap);
    if (cap) {
        const CCSize size = dial->getContentSize();
        cap->setPosition(ccp(size.width / 2, kPivotHeight * size.height));
        dial->addChild(cap, 3);
    }
    return dial;
}

// Given in the dial's own space, the same space the touch points are converted to.
CCPoint WidgetContent_AnalogClock::pivot() const
{
    const CCSize size = dial_->getContentSize();
    return ccp(size.width / 2, kPivotHeight * size.height);
}

void WidgetContent_AnalogClock::startClock() { schedule(schedule_selector(WidgetContent_AnalogClock::tick), 1.0f); }

void WidgetContent_AnalogClock::tick(float)
{
    // A tick comes once a second: 0.1 degrees each makes 6 a minute, and 0.5 degrees every 60
    // ticks makes 30 an hour for the hour hand.
    if (minuteHand_) minuteHand_->setRotation(minuteHand_->getRotation() + 0.1f);
    if (++ticks % 60 == 0 && hourHand_) hourHand_->setRotation(hourHand_->getRotation() + 0.5f);
}

bool WidgetContent_AnalogClock::checkTime(const std::vector<std::string>& answer) const
{
    if (!hourHand_ || !minuteHand_) return false;
    return ClockRules::checkTime(hourHand_->getRotation(), minuteHand_->getRotation(), answer);
}

bool WidgetContent_AnalogClock::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    if (!hourHand_ || !minuteHand_) return false;
    const CCPoint p = dial_->convertTouchToNodeSpace(touch);
    const float a = ClockRules::touchAngle(p, pivot());
    // Just the direction from the pivot is compared, so how far out the finger lands does not
    // matter.
    switch (ClockRules::pickHand(hourHand_->getRotation(), minuteHand_->getRotation(), a)) {
    case ClockRules::Hand::Hour:
        dragged_ = hourHand_;
        break;
    case ClockRules::Hand::Minute:
        dragged_ = minuteHand_;
        break;
    case ClockRules::Hand::None:
        dragging = false;
        // Refusing the touch means no move or end call follows for it, and others may take it.
        return false;
    }
    dragging = true;
    return true;
}

void WidgetContent_AnalogClock::ccTouchMoved(CCTouch* touch, CCEvent*)
{
    if (!dragging || !dragged_) return;
    // Measured about the hands' own pivot, so the hand follows the finger.
    const CCPoint p = dial_->convertTouchToNodeSpace(touch);
    // The other hand does not follow, so the pupil sets both and checkTime() judges both.
    dragged_->setRotation(ClockRules::dragAngle(p, pivot()));
}

// Nothing is left to finish: the hand already has its last rotation, and the next ccTouchBegan()
// sets the drag state anew.
void WidgetContent_AnalogClock::ccTouchEnded(CCTouch*, CCEvent*) {}
