// The parking game and its path follower, driven with scripted strokes and
// the stepped clock.
#include <cmath>

#include "games_support.h"
#include "games/MovableAlong.h"
#include "games/SceneChain.h"
#include "games/SheetAnimation.h"

using namespace cocos2d;
using games::GamesTest;
using numiko::testing::EngineDriver;

namespace {

class ParkingTest : public GamesTest {
protected:
    Game_Parking* start(const Json::Value& questions, int index = 0, int score = 0)
    {
        return play<Game_Parking>(Game_Parking::scene(questions, index, score));
    }
    // Steps until the car parks (false when it never does within 10 s).
    bool untilParked(Game_Parking* game)
    {
        for (int i = 0; i < 500 && !game->isParking(); ++i) driver.advance();
        return game->isParking();
    }
    // A stroke from the car's centre through the given points, one frame each.
    void stroke(Game_Parking* game, std::initializer_list<CCPoint> points)
    {
        driver.touchDown(game->car()->getPosition());
        driver.advance();
        CCPoint last = game->car()->getPosition();
        for (const CCPoint& p : points) {
            driver.touchMove(p);
            driver.advance();
            last = p;
        }
        driver.touchUp(last);
        driver.advance();
    }
    // Drives the car into bay `bay` along a straight line at the band's middle.
    void driveInto(Game_Parking* game, int bay)
    {
        const float y = Game_Parking::optionPoint(bay).y;
        stroke(game, {ccp(300, y), ccp(Game_Parking::bayAreaX() + 60, y)});
    }
};

// Four-option questions "n + 1 = ?" whose answer is bay `answer`.
Json::Value parkingQuestions(int n, const std::string& answer = "2") { return games::questions(n, answer, "4|5|6|7"); }

}  // namespace

TEST(MovableAlongMaths, HeadingFacesTheNextPoint)
{
    struct Case {
        CCPoint from, to;
        float degrees;
    };
    // 0 faces right; the engine turns clockwise for positive angles, so up is −90 (or 270).
    const Case cases[] = {{ccp(0, 0), ccp(10, 0), 0.f},
                          {ccp(0, 0), ccp(0, 10), -90.f},
                          {ccp(0, 0), ccp(-10, 0), -180.f},
                          {ccp(0, 0), ccp(0, -10), -270.f},
                          {ccp(5, 5), ccp(15, 15), -45.f}};
    for (const Case& c : cases) {
        const float got = MovableAlong::headingTowards(c.from, c.to);
        // Compare as directions: the same angle modulo 360.
        const float diff = std::fmod(std::fabs(got - c.degrees), 360.f);
        EXPECT_TRUE(diff < 0.01f || diff > 359.99f)
            << "from (" << c.from.x << "," << c.from.y << ") to (" << c.to.x << "," << c.to.y << "): " << got;
    }
}

TEST(ParkingRules, SplitOptionsKeepsEmptyPieces)
{
    struct Case {
        const char* text;
        std::vector<std::string> parts;
    };
    const Case cases[] = {{"4|5|6|7", {"4", "5", "6", "7"}},
                          {"4||6", {"4", "", "6"}},
                          {"", {""}},
                          {"4|5|", {"4", "5", ""}},
                          {"single", {"single"}}};
    for (const Case& c : cases) EXPECT_EQ(Game_Parking::splitOptions(c.text, "|"), c.parts) << c.text;
}

TEST_F(ParkingTest, BandTestMatchesStrictlyInsideTheBayArea)
{
    const float x = Game_Parking::bayAreaX() + 1;
    struct Case {
        CCPoint at;
        int bay;
    };
    const Case cases[] = {
        {ccp(x, 138), 1}, {ccp(x, 281), 1},
        {ccp(x, 282), 0}, {ccp(x, 283), 2},
        {ccp(x, 300), 2}, {ccp(x, 427), 0},
        {ccp(x, 500), 3}, {ccp(x, 572), 0},
        {ccp(x, 716), 4}, {ccp(x, 717), 0},
        {ccp(x, 137), 0}, {ccp(x, 100), 0},
        {ccp(x, 760), 0}, {ccp(Game_Parking::bayAreaX(), 300), 0},  // on the area's edge: not yet in
    };
    for (const Case& c : cases)
        EXPECT_EQ(Game_Parking::bayAt(c.at), c.bay) << "at (" << c.at.x << ", " << c.at.y << ")";
    EXPECT_EQ(Game_Parking::parkingTarget(2).x, designOffsetX + 770);
    EXPECT_EQ(Game_Parking::parkingTarget(2).y, 364);
}

TEST_F(ParkingTest, CarFollowsThePathAtItsSpeedAndStopsAtItsEnd)
{
    Game_Parking* game = start(parkingQuestions(3));
    ASSERT_NE(game, nullptr);
    MovableAlong* car = game->car();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(EngineDriver::labelText(static_cast<CCNode*>(car->getChildren()->objectAtIndex(0))), "1 + 6 = ?");
    // A stroke that starts beside the car draws nothing and moves nothing.
    driver.drag(ccp(400, 600), ccp(500, 600));
    EXPECT_EQ(game->getChildByTag(Game_Parking::kTagStreak), nullptr);
    EXPECT_EQ(car->getPosition().x, 100);
    EXPECT_FALSE(car->isMoving());

    // 200 points right at 200 points per second: one second.
    stroke(game, {ccp(300, 384)});
    ASSERT_NE(game->getChildByTag(Game_Parking::kTagStreak), nullptr) << "no streak for a stroke from the car";
    EXPECT_TRUE(car->isMoving());
    EXPECT_NEAR(std::fmod(car->getRotation() + 720.f, 360.f), 0.f, 0.01f) << car->getRotation();
    driver.advanceSeconds(0.4f);
    EXPECT_GT(car->getPosition().x, 150);
    EXPECT_LT(car->getPosition().x, 260);
    driver.advanceSeconds(0.8f);
    EXPECT_FLOAT_EQ(car->getPosition().x, 300);
    EXPECT_FALSE(car->isMoving()) << "the car should stand at the path's end";
    EXPECT_FALSE(game->isParking());

    // Upwards: a new stroke replaces the rest of an old one. The move under
    // way ends first and uses up the new stroke's first point.
    stroke(game, {ccp(300, 484), ccp(300, 584)});
    EXPECT_EQ(car->pointCount(), 2u);
    driver.advanceSeconds(0.1f);
    const float y = car->getPosition().y;
    stroke(game, {ccp(350, y), ccp(450, y)});
    EXPECT_EQ(car->pointCount(), 2u) << "the new stroke did not replace the old path";
    driver.advanceSeconds(3.f);
    EXPECT_FLOAT_EQ(car->getPosition().x, 450);
    EXPECT_LT(car->getPosition().y, 584) << "the car drove on along the replaced path";
    EXPECT_FALSE(car->isMoving());
}

TEST_F(ParkingTest, CrossingAtY300ParksInBayTwo)
{
    Game_Parking* game = start(parkingQuestions(3, "2"));
    // Straight to the bay area at y = 300, then on downwards: the car parks in bay 2.
    stroke(game, {ccp(300, 300), ccp(Game_Parking::bayAreaX() + 20, 300), ccp(Game_Parking::bayAreaX() + 20, 150)});
    ASSERT_TRUE(untilParked(game)) << "the car never entered a bay";
    EXPECT_TRUE(game->wasRight());
    EXPECT_EQ(game->getScore(), 1);
    driver.advanceSeconds(1.4f);  // 0.3 s to the bay's mouth and 1.0 s into the bay, and a frame
    EXPECT_FLOAT_EQ(game->car()->getPosition().x, designOffsetX + 770);
    EXPECT_FLOAT_EQ(game->car()->getPosition().y, 364);
    EXPECT_EQ(game->car()->getRotation(), 0.f);
    // Touches on the parked car are ignored.
    driver.drag(game->car()->getPosition(), ccp(200, 200));
    EXPECT_FLOAT_EQ(game->car()->getPosition().y, 364);
}

TEST_F(ParkingTest, ScoreSurvivesFiveScenesAndReachesTheEndRule)
{
    Game_Parking* game = start(parkingQuestions(5, "3"));
    const int bays[] = {3, 1, 3, 4, 3};  // three right
    for (int q = 0; q < 5; ++q) {
        game = driver.findRunning<Game_Parking>();
        ASSERT_NE(game, nullptr) << "question " << q;
        EXPECT_EQ(game->getIndex(), q);
        driveInto(game, bays[q]);
        ASSERT_TRUE(untilParked(game)) << "question " << q;
        driver.advanceSeconds(4.5f);  // parking 1.3 s, result 2 s, fade 1 s
    }
    ASSERT_NE(resultLayer(), nullptr) << "no result layer after the fifth question";
    EXPECT_EQ(resultLayer()->getScore(), 3);
    EXPECT_TRUE(driver.logContains("Game_Gameover: score 3, success"));
}

TEST_F(ParkingTest, FewerThanFourOptionsLeaveBlankBays)
{
    Game_Parking* game = start(games::questions(1, "1", "8|9"));
    const char* texts[] = {"8", "9", "", ""};
    for (int bay = 1; bay <= 4; ++bay) {
        ASSERT_NE(game->optionLabel(bay), nullptr) << "bay " << bay;
        EXPECT_EQ(EngineDriver::labelText(game->optionLabel(bay)), texts[bay - 1]) << "bay " << bay;
    }
    // A blank bay is simply wrong; the single question then ends the game.
    driveInto(game, 4);
    ASSERT_TRUE(untilParked(game));
    EXPECT_FALSE(game->wasRight());
    driver.advanceSeconds(3.5f);
    ASSERT_NE(resultLayer(), nullptr);
    EXPECT_EQ(resultLayer()->getScore(), 0);
}

TEST_F(ParkingTest, BackDuringParkingLeavesAtOnce)
{
    Game_Parking* game = start(parkingQuestions(3));
    driveInto(game, 2);
    ASSERT_TRUE(untilParked(game));
    game->onBack(nullptr);
    driver.advanceSeconds(5.f);
    EXPECT_EQ(driver.findRunning<Game_Parking>(), nullptr) << "still in the game after back";
    EXPECT_EQ(resultLayer(), nullptr);
    EXPECT_FALSE(driver.logContains("Game_Parking: question 2"));
}

TEST_F(ParkingTest, SheetAnimationsLeaveNoFramesBehind)
{
    struct Case {
        const char* plist;
        int frames;
    };
    for (const Case& c : {Case{"game_carport_right.plist", 3}, Case{"game_carport_wrong.plist", 4},
                          Case{"game_ballon_ballon1_plist.plist", 19}}) {
        CCAnimation* animation = SheetAnimation::build(c.frames, c.plist, 0.1f);
        ASSERT_NE(animation, nullptr) << c.plist;
        EXPECT_EQ(animation->getFrames()->count(), static_cast<unsigned>(c.frames)) << c.plist;
        EXPECT_EQ(CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("1.png"), nullptr)
            << c.plist << " left its frames in the cache";
    }
    EXPECT_EQ(SheetAnimation::createSprite(3, "no_such_sheet.plist", SheetAnimation::Play::Once, 0.1f), nullptr);
}

TEST(SceneChainRules, CountsQuestionsOfAnyValue)
{
    Json::Value list(Json::arrayValue);
    list.append(Json::Value());
    list.append(Json::Value());
    EXPECT_EQ(SceneChain::questionCount(list), 2);
    EXPECT_TRUE(SceneChain::hasNext(list, 0));
    EXPECT_FALSE(SceneChain::hasNext(list, 1));
    EXPECT_EQ(SceneChain::questionCount(Json::Value("text")), 0);
    EXPECT_FALSE(SceneChain::hasNext(Json::Value(), 0));
}
