// The shoot-balloon game: one shot per scene, the aim points, and the score
// carried from scene to scene to the result layer.
#include "games_support.h"

using namespace cocos2d;
using games::GamesTest;
using numiko::testing::EngineDriver;

namespace {

// Plays the shooting game through scripted taps and simulated time, then reads back what the
// running scene recorded. The helpers address the four patches by the numbers 1 to 4 under the bad
// man's balloon, and a tap goes from the balloon's own coordinates through world space into the
// driver. A scene takes a single shot, so a test that needs another one starts a new game or waits
// until the next question's scene is running. The aim a tapped game chose is checked against the
// static aim points, which need no scene.
class BalloonTest : public GamesTest {
protected:
    Game_ShootBalloon* start(const Json::Value& questions)
    {
        return play<Game_ShootBalloon>(Game_ShootBalloon::scene(questions, 0, 0));
    }
    // Patch k carries the tag kTagPartBase + k - 1, so patch 1 has the base tag itself. The cast
    // to CCMenuItem keeps out a node of another kind that happens to share the number. Null means
    // that the balloon is gone or that it has no such patch.
    CCNode* part(Game_ShootBalloon* game, int k)
    {
        CCNode* balloon = game->getChildByTag(Game_ShootBalloon::kTagBadBalloon);
        if (!balloon) return nullptr;
        return EngineDriver::findIf(balloon, [k](CCNode* n) {
            return n->getTag() == Game_ShootBalloon::kTagPartBase + k - 1 && dynamic_cast<CCMenuItem*>(n);
        });
    }
    // Taps the middle of a part where no other part covers it.
    void tapPart(Game_ShootBalloon* game, int k)
    {
        // Indexed by k - 1, so k must be 1 to 4. The points are in the balloon's coordinates and
        // stay right wherever the balloon stands on the screen.
        static const CCPoint inside[] = {ccp(75, 297), ccp(300, 322), ccp(179, 425), ccp(183, 222)};
        CCNode* balloon = game->getChildByTag(Game_ShootBalloon::kTagBadBalloon);
        // A failed ASSERT leaves only this helper; the calling test runs on without a tap having
        // been made.
        ASSERT_NE(balloon, nullptr);
        driver.tap(balloon->convertToWorldSpace(inside[k - 1]));
    }
};

// The answer is the number of an option, not its text: "3" means the third option, which reads 5,
// while the option reading 3 is number 1.
Json::Value balloonQuestions(int n, const std::string& answer = "3") { return games::questions(n, answer, "3|4|5|6"); }

}  // namespace

TEST_F(BalloonTest, PatchesCarryTheOptionsAndBlanksForMissingOnes)
{
    Game_ShootBalloon* game = start(games::questions(2, "1", "3|4|5|6|7"));
    ASSERT_NE(game, nullptr);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_NE(part(game, k), nullptr) << "part " << k;
        EXPECT_EQ(EngineDriver::labelText(game->optionLabel(k)), std::string(1, "3456"[k - 1])) << "part " << k;
    }
    // The fifth option has no patch.
    EXPECT_EQ(part(game, 5), nullptr);

    // One option for four patches: the first label reads 8 and the other three must read as empty.
    Game_ShootBalloon* short_ = play<Game_ShootBalloon>(Game_ShootBalloon::scene(games::questions(1, "1", "8"), 0, 0));
    const char* texts[] = {"8", "", "", ""};
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(EngineDriver::labelText(short_->optionLabel(k)), texts[k - 1]) << k;
}

TEST_F(BalloonTest, AimPointsFollowThePatches)
{
    const float left = 100;
    struct Case {
        int part;
        float x, y;
    };
    // With the left edge at 100, the horizontal offsets of the four parts are 20, 258, 150 and
    // 150.
    for (const Case& c : {Case{1, 120, 580}, Case{2, 358, 600}, Case{3, 250, 650}, Case{4, 250, 530}}) {
        const CCPoint p = Game_ShootBalloon::aimPointFor(c.part, left);
        EXPECT_EQ(p.x, c.x) << "part " << c.part;
        EXPECT_EQ(p.y, c.y) << "part " << c.part;
    }
    Game_ShootBalloon* game = start(balloonQuestions(2));
    tapPart(game, 2);
    // The picture is centred at three quarters of the screen width, so its left edge lies half a
    // picture further left. Part 2 then aims 258 to the right of that edge, the same offset as 358
    // - 100 above.
    const float expectedLeft = 0.75f * screenWidth -
                               CCSprite::create("game_ballon_ballon2.png")->getContentSize().width / 2;
    EXPECT_FLOAT_EQ(game->getAimPoint().x, expectedLeft + 258);
    EXPECT_FLOAT_EQ(game->getAimPoint().y, 600);
}

TEST_F(BalloonTest, ATapShootsThePatchDrawnUnderTheFinger)
{
    // Points on the bad man's balloon: each option's label (its centre) and
    // the visible edges of its patch, where the neighbouring pictures'
    // boxes overlap it; and a corner of a picture that shows no patch.
    struct Case {
        CCPoint at;
        int part;
        const char* where;
    };
    const Case cases[] = {
        {ccp(70, 297), 1, "option 1's label"},
        {ccp(54, 297), 1, "patch 1, left edge"},
        {ccp(120, 213), 1, "patch 1, bottom"},
        {ccp(62, 340), 1, "patch 1, upper left"},
        {ccp(300, 322), 2, "option 2's label"},
        {ccp(326, 322), 2, "patch 2, right edge"},
        {ccp(300, 250), 2, "patch 2, lower right"},
        {ccp(310, 380), 2, "patch 2, upper right"},
        {ccp(179, 378), 3, "option 3's label"},
        {ccp(179, 440), 3, "patch 3, top"},
        {ccp(71, 378), 3, "patch 3, left end"},
        {ccp(287, 378), 3, "patch 3, right end"},
        {ccp(183, 258), 4, "option 4's label"},
        {ccp(183, 206), 4, "patch 4, bottom"},
        {ccp(101, 258), 4, "patch 4, left end"},
        {ccp(265, 258), 4, "patch 4, right end"},
        {ccp(50, 215), 0, "the corner of patch 1's picture"},
    };
    const float left = 0.75f * screenWidth - CCSprite::create("game_ballon_ballon2.png")->getContentSize().width / 2;
    for (const Case& c : cases) {
        // A fresh game for each point, because the shot of the previous case has used up its
        // scene.
        Game_ShootBalloon* game = start(balloonQuestions(2));
        ASSERT_NE(game, nullptr);
        CCNode* balloon = game->getChildByTag(Game_ShootBalloon::kTagBadBalloon);
        ASSERT_NE(balloon, nullptr);
        driver.tap(balloon->convertToWorldSpace(c.at));
        // Part 0 stands for a point that hits nothing: the shot must still be available, and there
        // is no aim point to compare.
        if (c.part == 0) {
            EXPECT_TRUE(game->canShootNow()) << "a shot at " << c.where;
            continue;
        }
        // Stops at the first missing shot, since the aim and the verdict below mean something only
        // after one.
        ASSERT_FALSE(game->canShootNow()) << "no shot at " << c.where;
        const CCPoint aim = Game_ShootBalloon::aimPointFor(c.part, left);
        EXPECT_TRUE(game->getAimPoint().equals(aim))
            << c.where << " (" << c.at.x << ", " << c.at.y << ") shot at (" << game->getAimPoint().x << ", "
            << game->getAimPoint().y << ") instead of part " << c.part;
        // balloonQuestions answers "3" by default, so a hit on patch 3 is the right one and a hit
        // on any other patch is wrong.
        EXPECT_EQ(game->wasRight(), c.part == 3) << c.where;
    }
}

TEST_F(BalloonTest, OnlyOneShotPerQuestion)
{
    Game_ShootBalloon* game = start(balloonQuestions(2, "3"));
    tapPart(game, 1);  // wrong
    EXPECT_FALSE(game->canShootNow());
    EXPECT_FALSE(game->wasRight());
    tapPart(game, 3);  // right, but too late
    EXPECT_FALSE(game->wasRight()) << "a second tap was judged";
    EXPECT_EQ(game->getScore(), 0);
    driver.advanceSeconds(0.5f);
    EXPECT_NE(game->getChildByTag(Game_ShootBalloon::kTagAim), nullptr) << "no aim marker while shooting";
    EXPECT_NE(game->getChildByTag(Game_ShootBalloon::kTagArrow), nullptr) << "no arrow while shooting";
    // The arrow rebounds (1 s + 0.6 s + 1 s) and pops the boy's balloon.
    driver.advanceSeconds(2.3f);
    // 0.5 s and 2.3 s make 2.8 s since the tap, just past the 2.6 s that the arrow needs for its
    // whole way.
    EXPECT_EQ(game->getChildByTag(Game_ShootBalloon::kTagBoyBalloon), nullptr) << "the boy's balloon did not pop";
    EXPECT_NE(game->getChildByTag(Game_ShootBalloon::kTagBadBalloon), nullptr);
}

TEST_F(BalloonTest, EveryQuestionPlaysAndTheScoreEndsWithSuccess)
{
    start(balloonQuestions(4, "3"));
    const int parts[] = {3, 3, 1, 3};  // three right
    for (int q = 0; q < 4; ++q) {
        // Looked up again in each round, because the next question runs in a scene of its own and
        // the old pointer no longer stands for the running game.
        Game_ShootBalloon* game = driver.findRunning<Game_ShootBalloon>();
        ASSERT_NE(game, nullptr) << "question " << q;
        EXPECT_EQ(game->getIndex(), q);
        // The score on entering a question counts the earlier hits: 0, 1, 2 and again 2, as the
        // third shot (q = 2) misses.
        EXPECT_EQ(game->getScore(), q < 3 ? q : 2) << "score carried into question " << q;
        tapPart(game, parts[q]);
        // A wrong shot needs the longer wait, since its arrow first rebounds to the boy's balloon
        // before the game moves on.
        driver.advanceSeconds(parts[q] == 3 ? 4.5f : 7.f);
    }
    ASSERT_NE(resultLayer(), nullptr) << "no result after the last question";
    EXPECT_EQ(resultLayer()->getScore(), 3);
    EXPECT_TRUE(driver.logContains("Game_Gameover: score 3, success"));

    // All wrong still ends with success.
    start(balloonQuestions(1, "3"));
    tapPart(driver.findRunning<Game_ShootBalloon>(), 4);
    driver.advanceSeconds(7.f);
    ASSERT_NE(resultLayer(), nullptr);
    EXPECT_EQ(resultLayer()->getScore(), 0);
    EXPECT_TRUE(driver.logContains("Game_Gameover: score 0, success"));
}
