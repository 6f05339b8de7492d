// Clocks: where the faces stand, how the pupil's clock is judged, which hand
// a touch grabs and where a drag puts it, and the clock's touches across a
// pushed tool scene.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Globals.h"
#include "testing/EngineDriver.h"
#include "tools/ClockWidgets.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

TEST(ClockRules, FacesStandWhereTheyFit)
{
    const float W = 1366;
    struct {
        int count;
        std::vector<float> x;
    } cases[] = {
        {1, {0.5f * W}},
        {2, {0.35f * W, 0.65f * W}},
        {3, {0.25f * W, 0.5f * W, 0.75f * W}},  // spread evenly, none off the window
        {4, {0.2f * W, 0.4f * W, 0.6f * W, 0.8f * W}},
    };
    for (const auto& c : cases)
        for (int i = 0; i < c.count; ++i)
            EXPECT_NEAR(ClockRules::faceX(i, c.count, W), c.x[i], 0.01) << "face " << i << " of " << c.count;
    EXPECT_FLOAT_EQ(ClockRules::faceScale(2, 500, W, 0.75f), 0.75f);
    EXPECT_LT(ClockRules::faceScale(2, 500, 1024, 0.75f) * 500, 0.3f * 1024) << "two faces in a 4:3 window";
    EXPECT_FLOAT_EQ(ClockRules::faceScale(1, 500, 1024, 1.f), 1.f);
    EXPECT_LT(ClockRules::faceScale(4, 500, W, 0.75f) * 500, W / 5) << "four faces must not overlap";
}

TEST(ClockRules, ParsesClocksWithMissingFieldsAsZero)
{
    const auto clocks = ClockRules::parseClocks("7&5&0|12&30|x");
    ASSERT_EQ(clocks.size(), 3u);
    EXPECT_EQ(clocks[0].hour, 7);
    EXPECT_EQ(clocks[0].minute, 5);
    EXPECT_EQ(clocks[1].minute, 30);
    EXPECT_EQ(clocks[1].second, 0);
    EXPECT_EQ(clocks[2].hour, 0);
}

TEST(ClockRules, CheckTime)
{
    struct Case {
        float hour, minute;
        std::vector<std::string> answer;
        bool right;
    } cases[] = {
        {90, 0, {"3", "0"}, true},
        {112, 270, {"3", "45"}, true},
        {114, 270, {"3", "45"}, true},
        {124, 270, {"3", "45"}, false},  // the hour hand past four
        {90, 30, {"3", "0"}, false},     // five past three
        {90, 18, {"3", "0"}, true},      // three minutes off is still right
        {15, 180, {"12", "30"}, true},   // half past twelve
        {15, 180, {"0", "30"}, true},
        {375, 540, {"12", "30"}, true},    // rotations past a full turn
        {-345, -180, {"12", "30"}, true},  // and below zero
        {0, 353, {"12", "0"}, true},       // 58.8 minutes is close to the hour
        {359.5f, 354, {"11", "59"}, true},
        {0, 0, {"11", "59"}, true},  // a minute early, across twelve
        {0, 0, {"11", "57"}, true},  // minutes round the dial: 57 is three from 0
        {0, 0, {"11", "56"}, false},
        {180, 0, {"6"}, false},  // no minute part
        {180, 0, {}, false},
        {180, 0, {"six", "0"}, false},  // not a number: hour 0
        {0, 0, {"six", "0"}, true},
        {330, 0, {"11", "0"}, true},
        {225, 180, {"7", "30"}, true},
        {210, 180, {"7", "30"}, false},  // the hour hand of seven o'clock
        {195, 180, {"6", "30"}, true},
        {195, 180, {"7", "30"}, false},
    };
    for (const Case& c : cases) {
        std::string answer;
        for (const std::string& p : c.answer) answer += p + "|";
        EXPECT_EQ(ClockRules::checkTime(c.hour, c.minute, c.answer), c.right)
            << "hour hand " << c.hour << ", minute hand " << c.minute << ", answer " << answer;
    }
}

TEST(ClockRules, TouchPicksTheNearerHandWithinFifteenDegrees)
{
    const CCPoint centre(100, 100);
    struct {
        CCPoint at;
        float angle;
    } angles[] = {{ccp(100, 200), 0}, {ccp(200, 100), 90}, {ccp(100, 0), 180}, {ccp(0, 100), -90}, {ccp(200, 200), 45}};
    for (const auto& a : angles)
        EXPECT_NEAR(ClockRules::touchAngle(a.at, centre), a.angle, 0.01) << a.at.x << "," << a.at.y;

    using ClockRules::Hand;
    struct {
        float hour, minute, touch;
        Hand want;
    } picks[] = {
        {90, 0, 85, Hand::Hour},     {90, 0, 5, Hand::Minute},
        {0, 0, 3, Hand::Minute},                                  // a tie goes to the minute hand
        {10, 0, 9, Hand::Hour},                                   // both near: the nearer one
        {10, 0, 4, Hand::Minute},    {90, 0, 45, Hand::None},     // 45 degrees from both
        {90, 0, 105.5f, Hand::None}, {170, 0, -176, Hand::Hour},  // 14 degrees apart across six
        {90, 370, 10, Hand::Minute},                              // a minute hand that ran past a full turn
    };
    for (const auto& p : picks)
        EXPECT_EQ(ClockRules::pickHand(p.hour, p.minute, p.touch), p.want)
            << "hour " << p.hour << ", minute " << p.minute << ", touch at " << p.touch;
}

TEST(ClockRules, DragAngles)
{
    const CCPoint c(150, 146);
    struct {
        CCPoint at;
        float want;
    } drags[] = {
        {ccp(250, 146), 90}, {ccp(50, 146), -90}, {ccp(250, 246), 45}, {ccp(50, 246), -45},
        {ccp(250, 46), 135}, {ccp(50, 46), -135}, {ccp(150, 300), 0},  {ccp(150, 20), 180},
    };
    for (const auto& d : drags)
        EXPECT_NEAR(ClockRules::dragAngle(d.at, c), d.want, 0.05) << "drag to " << d.at.x << "," << d.at.y;
}

namespace {

class ClockScene : public ::testing::Test {
protected:
    ClockScene() : driver(options()) {}
    static EngineDriver::Options options()
    {
        EngineDriver::Options o;
        o.softwareRenderer = true;
        return o;
    }
    // The pupil's clock on a page of its own, placed as a question page does.
    WidgetContent_AnalogClock* openClock()
    {
        CCScene* scene = CCScene::create();
        CCLayer* page = CCLayer::create();
        scene->addChild(page);
        WidgetContent_AnalogClock* clock = WidgetContent_AnalogClock::create();
        clock->startClock();
        clock->setPosition(ccp(0.25f * screenWidth, 0.3f * screenHeight));
        page->addChild(clock, 0, 900);
        driver.run(scene);
        driver.advance(2);
        return clock;
    }
    // A point at `angle` degrees clockwise from twelve, `radius` from the pivot, in design points.
    CCPoint onDial(WidgetContent_AnalogClock* clock, float angle, float radius)
    {
        const CCPoint pivot = clock->dial()->convertToWorldSpace(clock->pivot());
        const float a = angle * 3.14159265f / 180;
        return ccp(pivot.x + radius * std::sin(a), pivot.y + radius * std::cos(a));
    }
    void drag(WidgetContent_AnalogClock* clock, float from, float to, float radius = 90)
    {
        driver.touchDown(onDial(clock, from, radius));
        driver.advance(1);
        const int steps = 6;
        for (int i = 1; i <= steps; ++i) {
            driver.touchMove(onDial(clock, from + (to - from) * i / steps, radius));
            driver.advance(1);
        }
        driver.touchUp(onDial(clock, to, radius));
        driver.advance(1);
    }
    EngineDriver driver;
};

}  // namespace

TEST_F(ClockScene, DraggingTheHandsSetsTheTime)
{
    WidgetContent_AnalogClock* clock = openClock();
    ASSERT_NE(clock, nullptr);
    EXPECT_FLOAT_EQ(clock->hourHand()->getRotation(), 0);
    EXPECT_FLOAT_EQ(clock->minuteHand()->getRotation(), 0);
    // Both hands on twelve: the minute hand comes first.
    drag(clock, 0, 170);
    EXPECT_NEAR(clock->minuteHand()->getRotation(), 170, 1.0);
    EXPECT_FLOAT_EQ(clock->hourHand()->getRotation(), 0);
    drag(clock, 0, 75, 60);
    EXPECT_NEAR(clock->hourHand()->getRotation(), 75, 1.0) << "the hour hand follows the finger";
    EXPECT_TRUE(clock->checkTime({"2", "30"}));
    EXPECT_FALSE(clock->checkTime({"3", "0"}));

    // A touch far from both hands is left for others.
    driver.touchDown(onDial(clock, 300, 90));
    driver.advance(1);
    EXPECT_EQ(clock->draggedHand(), nullptr);
    driver.touchUp(onDial(clock, 300, 90));
}

TEST_F(ClockScene, TheMinuteHandCreepsWhileThePageIsShown)
{
    WidgetContent_AnalogClock* clock = openClock();
    driver.advanceSeconds(60.5f);
    EXPECT_NEAR(clock->minuteHand()->getRotation(), 6.0, 0.05) << "0.1 degree a second";
    EXPECT_NEAR(clock->hourHand()->getRotation(), 0.5, 0.01) << "0.5 degree every minute";
}

TEST_F(ClockScene, TakesDragsAgainAfterAPushedScenePops)
{
    WidgetContent_AnalogClock* clock = openClock();
    CCTouchDispatcher* touches = CCDirector::sharedDirector()->getTouchDispatcher();
    ASSERT_NE(touches->findHandler(clock), nullptr);
    CCDirector::sharedDirector()->pushScene(CCScene::create());
    driver.advance(3);
    EXPECT_EQ(touches->findHandler(clock), nullptr) << "a covered clock takes no touches";
    CCDirector::sharedDirector()->popScene();
    driver.advance(3);
    ASSERT_NE(touches->findHandler(clock), nullptr) << "registered again on return";
    drag(clock, 0, 90);
    EXPECT_NEAR(clock->minuteHand()->getRotation(), 90, 1.0);
}
