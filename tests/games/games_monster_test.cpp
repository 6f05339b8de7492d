// The monster game: spawning, hits and misses, losing at the goal, winning
// after the last question.
#include "games_support.h"

using namespace cocos2d;
using games::GamesTest;
using numiko::testing::EngineDriver;

namespace {

// Runs the monster game on the stepped clock and checks it against its timetable: a new monster
// every six seconds, about twenty seconds for one to reach the child, and fixed delays for a hit
// or a miss. start() puts a scene on screen and returns its layer, and tapPlate() answers by
// tapping a plate. Waits stop just short of a deadline and then step just past it, so both sides
// are pinned. The kind of the next monster is static state shared by successive games.
class MonsterTest : public GamesTest {
protected:
    GameMonster* start(const Json::Value& questions)
    {
        driver.run(GameMonster::scene(questions));
        driver.advance(1);
        return driver.findRunning<GameMonster>();
    }
    void tapPlate(GameMonster* game, int i)
    {
        // Guards the index below; on failure this helper returns without a tap and the test goes
        // on.
        ASSERT_LT(i, static_cast<int>(game->getSelectors().size()));
        driver.tap(EngineDriver::worldCenter(game->getSelectors()[i]));
    }
};

}  // namespace

TEST_F(MonsterTest, PlatesAreCentredInARow)
{
    struct Case {
        int n;
        float w;
        int xs[4];
    };
    // Plates stand 40 apart around the middle, 1366 / 2 = 683: with width 140 the step is 180, so
    // three plates give 503, 683 and 863. With width 131 the step is 171, and 597.5 and 768.5 are
    // cut to 597 and 768.
    for (const Case& c : {Case{1, 140, {683}}, Case{3, 140, {503, 683, 863}}, Case{4, 140, {413, 593, 773, 953}},
                          Case{2, 131, {597, 768}}})
        for (int i = 0; i < c.n; ++i)
            EXPECT_EQ(GameMonster::plateX(i, c.n, c.w, 1366), c.xs[i]) << c.n << " plates, plate " << i;
    GameMonster* game = start(games::questions(3));
    ASSERT_EQ(game->getSelectors().size(), 3u);
    EXPECT_FLOAT_EQ(game->getSelectors()[0]->getPositionY(), 70.f);
}

TEST_F(MonsterTest, MonstersSpawnEverySixSecondsWithAKindThatOutlivesTheGame)
{
    // The counter is static, so it is set before the scene starts; otherwise the kinds would
    // depend on the tests that ran earlier.
    GameMonster::setNextKind(2);
    GameMonster* game = start(games::questions(3));
    ASSERT_EQ(game->getMonsters().size(), 1u);
    EXPECT_NE(EngineDriver::textureFile(game->getMonsters()[0]).find("monster1"), std::string::npos)
        << "the first monster is always of kind 0";
    EXPECT_FLOAT_EQ(game->getMonsters()[0]->getPositionY(), 200.f);
    driver.advanceSeconds(5.9f);
    EXPECT_EQ(game->getMonsters().size(), 1u);
    driver.advanceSeconds(0.2f);
    ASSERT_EQ(game->getMonsters().size(), 2u);
    // The clock now stands near 18.1 s, past the spawns at 6, 12 and 18 s but before the first
    // monster arrives at 20 s and ends the game.
    driver.advanceSeconds(12.f);
    ASSERT_EQ(game->getMonsters().size(), 4u);
    const char* kinds[3] = {"monster3", "monster1", "monster2"};  // kinds 2, 0, 1
    for (int m = 1; m < 4; ++m) {
        EXPECT_NE(EngineDriver::textureFile(game->getMonsters()[m]).find(kinds[m - 1]), std::string::npos)
            << "monster " << m;
    }
    EXPECT_EQ(GameMonster::nextKind(), 2);
    // The next game goes on counting where this one stopped.
    GameMonster* next = start(games::questions(3));
    // Again the first monster does not use up the counter, so the second takes the stored kind 2.
    driver.advanceSeconds(6.1f);
    ASSERT_EQ(next->getMonsters().size(), 2u);
    EXPECT_NE(EngineDriver::textureFile(next->getMonsters()[1]).find("monster3"), std::string::npos);
}

TEST_F(MonsterTest, TheFirstMonsterReachingTheChildLoses)
{
    GameMonster* game = start(games::questions(5));
    driver.advanceSeconds(19.9f);
    EXPECT_FALSE(game->isOver());
    driver.advanceSeconds(0.2f);
    EXPECT_TRUE(game->isOver());
    EXPECT_TRUE(driver.logContains("Game_Gameover: score 0, fail"));
    EXPECT_FALSE(game->isTouchRegistered());
    // The newest monster appeared at about 18 s and is still far from the goal, so a stopped
    // position shows that the end froze it. Keep this a copy, to compare with the later position.
    const CCPoint held = game->getMonsters().back()->getPosition();
    driver.advanceSeconds(1.f);
    EXPECT_EQ(game->getMonsters().back()->getPosition().x, held.x) << "monsters walk on after the end";
}

TEST_F(MonsterTest, RightHitsRemoveTheOldestAndWrongOnesCostTime)
{
    GameMonster* game = start(games::questions(5));  // answer 2
    driver.advanceSeconds(6.1f);
    ASSERT_EQ(game->getMonsters().size(), 2u);
    CCSprite* second = game->getMonsters()[1];
    tapPlate(game, 1);
    EXPECT_FALSE(game->isTouchRegistered());
    // 0.2 s to throw, 0.3 s of flight, 0.6 s of the hit.
    driver.advanceSeconds(1.2f);
    ASSERT_EQ(game->getMonsters().size(), 1u);
    EXPECT_EQ(game->getMonsters()[0], second);
    EXPECT_EQ(game->getScore(), 1);
    EXPECT_EQ(game->getQuestionIndex(), 1);
    EXPECT_TRUE(game->isTouchRegistered());

    tapPlate(game, 0);  // wrong
    driver.advanceSeconds(2.4f);
    EXPECT_EQ(game->getQuestionIndex(), 1) << "a miss moves on after 0.2 + 0.3 + 2 s";
    driver.advanceSeconds(0.2f);
    EXPECT_EQ(game->getQuestionIndex(), 2);
    // About 10 s have passed, short of the spawn at 12 s, so a count of 1 shows that the miss
    // removed nobody.
    EXPECT_EQ(game->getMonsters().size(), 1u);
    EXPECT_EQ(game->getScore(), 1);
}

TEST_F(MonsterTest, TheLastAnswerWinsAndMoreThanTenQuestionsAreSafe)
{
    GameMonster* game = start(games::questions(12));
    for (int q = 0; q < 12; ++q) {
        // Wait for a monster when none is left to hit.
        for (int f = 0; f < 400 && game->getMonsters().empty(); ++f) driver.advance(1);
        tapPlate(game, 1);
        driver.advanceSeconds(1.3f);
    }
    EXPECT_TRUE(game->isOver());
    EXPECT_TRUE(driver.logContains("Game_Gameover: score 12, success"));
    // The index stays on the last question, 12 - 1 = 11, instead of moving past the list.
    EXPECT_EQ(game->getQuestionIndex(), 11);
    EXPECT_FALSE(game->isTouchRegistered());
}

TEST_F(MonsterTest, LeavingTheScreenUnregistersTouches)
{
    GameMonster* game = start(games::questions(3));
    // Replacing the scene releases its layer; the extra reference keeps the pointer valid for the
    // check afterwards and is given back at the end.
    game->retain();
    ASSERT_TRUE(game->isTouchRegistered());
    driver.run(CCScene::create());
    driver.advance(1);
    EXPECT_FALSE(game->isTouchRegistered()) << "the layer takes touches after it left the screen";
    game->release();
}
