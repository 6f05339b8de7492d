// The catch-the-rabbit game driven frame by frame with scripted answers.
#include "games_support.h"

#include <cmath>

using namespace cocos2d;
using games::GamesTest;
using numiko::testing::EngineDriver;

namespace {

// Drives the race through the game's own calls instead of touches: start puts the scene on screen,
// and the helper answer picks option 1 or 0 and then waits out the pause between questions, so
// that the next answer counts.
class RabbitTest : public GamesTest {
protected:
    // The default of 12 leaves questions over when the tenth answer brings the cave, so that the
    // cave is due to the count and not to the end of the list.
    Game_CatchRabbit* start(int questions = 12)
    {
        driver.run(Game_CatchRabbit::scene(games::questions(questions)));
        return driver.findRunning<Game_CatchRabbit>();
    }
    float x(Game_CatchRabbit* game, int tag) { return game->getChildByTag(tag)->getPositionX(); }
    // Answers right (option 1, "7") or wrong and waits for the next question.
    void answer(Game_CatchRabbit* game, bool right)
    {
        game->answer(right ? 1 : 0);
        // An answer locks the game for 2 s and answers in that time are ignored; 2.1 s is just
        // long enough to be past it.
        driver.advanceSeconds(2.1f);
    }
};

}  // namespace

TEST_F(RabbitTest, SpeedsRampEveryFrameAndAnswersMoveOnlyTheRabbit)
{
    Game_CatchRabbit* game = start();
    ASSERT_NE(game, nullptr);
    const float rabbit0 = game->getRabbitSpeed();
    const float wolf0 = game->getWolfSpeed();
    const float scroll0 = game->getScrollSpeed();
    driver.advance(100);
    // The wolf gains 0.001 a frame more than the rabbit: after 100 frames 0.9 against 0.8. That
    // small lead is what lets it catch a rabbit that answers badly.
    EXPECT_NEAR(game->getWolfSpeed() - wolf0, 100 * 0.009f, 1e-3f);
    EXPECT_NEAR(game->getRabbitSpeed() - rabbit0, 100 * 0.008f, 1e-3f);
    EXPECT_NEAR(game->getScrollSpeed() - scroll0, 100 * 0.003f, 1e-3f);

    // Read again, and compared with no frame in between, so that the step of 1 comes from the
    // answer alone and not from the ramp.
    const float before = game->getRabbitSpeed();
    game->answer(1);  // right
    EXPECT_NEAR(game->getRabbitSpeed() - before, 1.f, 1e-4f);
    EXPECT_TRUE(game->isAnswerLocked());
    game->answer(0);  // ignored while locked
    EXPECT_EQ(game->getAnsweredCount(), 1);
    driver.advanceSeconds(2.1f);
    EXPECT_FALSE(game->isAnswerLocked()) << "the next question did not come after 2 s";
    const float speed = game->getRabbitSpeed();
    game->answer(2);  // wrong
    EXPECT_NEAR(game->getRabbitSpeed() - speed, -1.f, 1e-4f);
    EXPECT_EQ(game->getRightCount(), 1);
    EXPECT_EQ(EngineDriver::labelText(game->getChildByTag(Game_CatchRabbit::kTagScore)), "1 / 2");
    EXPECT_EQ(game->getChildByTag(Game_CatchRabbit::kTagOptionBase), nullptr) << "option labels stay after a tap";
}

TEST_F(RabbitTest, ChaseKeepsTheAnimalsInTheirWindow)
{
    Game_CatchRabbit* game = start();
    const float left = screenWidth / 5;
    const float right = 4 * screenWidth / 5;
    // A fast rabbit: neither leaves its clamp.
    game->setSpeeds(9.f, 5.f, 5.f);
    driver.advance(20);
    EXPECT_FLOAT_EQ(x(game, Game_CatchRabbit::kTagWolf), left);
    EXPECT_FLOAT_EQ(x(game, Game_CatchRabbit::kTagRabbit), right);
    // A faster wolf closes in from both sides by the difference each frame.
    game->setSpeeds(5.f, 7.f, 5.f);
    driver.advance(1);
    const float wolfX = x(game, Game_CatchRabbit::kTagWolf);
    const float rabbitX = x(game, Game_CatchRabbit::kTagRabbit);
    // One frame at speeds 5 and 7: the difference of 2, plus 0.009 - 0.008 from the ramp, makes
    // 2.001. The wolf moves right and the rabbit left by that amount.
    EXPECT_NEAR(wolfX - left, 2.001f, 0.01f);
    EXPECT_NEAR(right - rabbitX, 2.001f, 0.01f);
}

TEST_F(RabbitTest, TilesScrollAndWrapInOrder)
{
    Game_CatchRabbit* game = start();
    game->setSpeeds(5.f, 5.f, 300.f);  // a fast landscape: a tile leaves every few frames
    for (int frame = 0; frame < 40; ++frame) {
        driver.advance(1);
        float xs[4];
        for (int k = 0; k < 4; ++k) xs[k] = x(game, Game_CatchRabbit::kTagBackgroundBase + k);
        // The background tiles always lie edge to edge, in a ring 0, 1, 2, 3.
        int first = 0;
        for (int k = 1; k < 4; ++k)
            if (xs[k] < xs[first]) first = k;
        for (int step = 1; step < 4; ++step) {
            const int k = (first + step) % 4;
            // Adding 3 before the modulo is the same as stepping back one without a negative
            // value: with first = 2 and step = 2, k is 0 and before is 3.
            const int before = (first + step + 3) % 4;
            EXPECT_NEAR(xs[k] - xs[before], Game_CatchRabbit::kTileWidth, 0.5f)
                << "frame " << frame << " tile " << k << " after tile " << before;
        }
        for (int k = 0; k < 4; ++k) {
            EXPECT_GT(xs[k], -Game_CatchRabbit::kTileWidth) << "frame " << frame << " tile " << k;
            EXPECT_GT(x(game, Game_CatchRabbit::kTagGroundBase + k), -Game_CatchRabbit::kTileWidth)
                << "ground tile " << k << " frame " << frame;
        }
    }
}

TEST_F(RabbitTest, CaughtBelowFiftyLosesWithTheRightCount)
{
    Game_CatchRabbit* game = start();
    answer(game, true);
    // One right and two wrong answers leave the rabbit 1 slower than with no answers, so the wolf
    // closes in; the single right answer is the score expected at the end.
    for (int q = 0; q < 2; ++q) answer(game, false);
    ASSERT_FALSE(game->isFinished()) << "caught before the chase was watched";
    // The wolf gains on the rabbit until it is within 50.
    float gap = 1e9f;
    for (int frame = 0; frame < 1500 && !game->isFinished(); ++frame) {
        // Measured before the frame that ends the race, so the last value may still be a little
        // above the catching distance of 50; the check against 60 leaves room for that step.
        gap = x(game, Game_CatchRabbit::kTagRabbit) - x(game, Game_CatchRabbit::kTagWolf);
        driver.advance(1);
    }
    EXPECT_TRUE(game->isFinished());
    EXPECT_LT(gap, 60.f) << "caught while still " << gap << " apart";
    EXPECT_FALSE(game->hasWon());
    EXPECT_EQ(game->getChildByTag(Game_CatchRabbit::kTagWolf), nullptr) << "the wolf stays after the catch";
    EXPECT_TRUE(driver.logContains("caught"));
    // Answers after the race is decided are ignored.
    game->answer(1);
    EXPECT_EQ(game->getAnsweredCount(), 3);
    driver.advanceSeconds(2.1f);
    Game_Gameover* result = resultLayer();
    ASSERT_NE(result, nullptr) << "no result layer 2 s after the catch";
    EXPECT_TRUE(driver.logContains("Game_Gameover: score 1, fail"));
    EXPECT_FALSE(game->drawsEveryFrame()) << "the finished race still draws every frame";
}

TEST_F(RabbitTest, TenAnswersBringTheCaveWhichStopsAndTheWolfEscapes)
{
    Game_CatchRabbit* game = start();
    for (int q = 0; q < 9; ++q) answer(game, true);
    EXPECT_EQ(game->getChildByTag(Game_CatchRabbit::kTagCaveBack), nullptr) << "the cave came before ten answers";
    // The tenth answer is given without the helper's wait, so that the cave is seen at its
    // starting place, 1.5 × W, before a frame has moved it.
    game->answer(1);
    CCNode* cave = game->getChildByTag(Game_CatchRabbit::kTagCaveBack);
    ASSERT_NE(cave, nullptr) << "no cave after ten answers";
    EXPECT_FLOAT_EQ(cave->getPositionX(), 1.5f * screenWidth);
    // The cave scrolls in and stops at 0.9 × W; the animals then run.
    while (game->isScrolling() && !game->isFinished()) driver.advance(1);
    EXPECT_LE(cave->getPositionX(), 0.9f * screenWidth);
    // The cave stops on the first frame at or below 0.9 × W, so it can overshoot by at most one
    // frame's scroll; 0.1 covers rounding and the ramp.
    EXPECT_GT(cave->getPositionX(), 0.9f * screenWidth - game->getScrollSpeed() - 0.1f);
    EXPECT_FLOAT_EQ(game->getChildByTag(Game_CatchRabbit::kTagCaveFront)->getPositionX(), cave->getPositionX());
    const float stopped = cave->getPositionX();
    int frames = 0;
    while (!game->isFinished() && frames < 2000) {
        driver.advance(1);
        ++frames;
    }
    EXPECT_TRUE(game->hasWon());
    EXPECT_FLOAT_EQ(cave->getPositionX(), stopped) << "the cave moved after it stopped";
    CCNode* wolf = game->getChildByTag(Game_CatchRabbit::kTagWolf);
    EXPECT_LT(ccpDistance(wolf->getPosition(), cave->getPosition()), 150.f);
    // 3.9 s and then 0.2 s put the two looks on either side of the 4 s wait.
    driver.advanceSeconds(3.9f);
    EXPECT_EQ(resultLayer(), nullptr) << "the result came before 4 s";
    driver.advanceSeconds(0.2f);
    ASSERT_NE(resultLayer(), nullptr);
    EXPECT_TRUE(driver.logContains("Game_Gameover: score 10, success"));
}

TEST_F(RabbitTest, RaceRunsOnFramesWhereNothingElseChanges)
{
    Game_CatchRabbit* game = start();
    ASSERT_TRUE(game->drawsEveryFrame());
    // With the animals' animations stopped nothing else on screen moves; the
    // race must still advance on every frame.
    game->getChildByTag(Game_CatchRabbit::kTagWolf)->stopAllActions();
    game->getChildByTag(Game_CatchRabbit::kTagRabbit)->stopAllActions();
    driver.advance(2);
    const float tile = x(game, Game_CatchRabbit::kTagBackgroundBase + 1);
    const float wolf = game->getWolfSpeed();
    driver.advance(50);
    EXPECT_NEAR(game->getWolfSpeed() - wolf, 50 * 0.009f, 1e-3f) << "the race skipped frames";
    // Tile 1 has to move left by more than 5 a frame, 250 in 50 frames, and must not wrap
    // meanwhile, as a wrap would put it back on the right.
    EXPECT_LT(x(game, Game_CatchRabbit::kTagBackgroundBase + 1), tile - 50 * 5.f);
}

TEST_F(RabbitTest, FewerQuestionsBringTheCaveAfterTheLast)
{
    Game_CatchRabbit* game = start(3);
    for (int q = 0; q < 3; ++q) answer(game, true);
    EXPECT_NE(game->getChildByTag(Game_CatchRabbit::kTagCaveBack), nullptr);
    EXPECT_EQ(game->getChildByTag(Game_CatchRabbit::kTagAnswerMenu), nullptr) << "a question past the end is shown";
    game->answer(0);
    EXPECT_EQ(game->getAnsweredCount(), 3);
}
