// The cross-river game: stone layouts, selection codes, walk times and the
// ways the game ends.
#include "games_support.h"

#include "learning/SectionScene.h"

using namespace cocos2d;
using games::GamesTest;
using numiko::testing::EngineDriver;

namespace {

// Stones and marks are found by tag alone: stones count from 1, as the answers in the questions
// do, while marks count from 0, as turns do. The first turn's mark is therefore mark(game, 0).
class RiverTest : public GamesTest {
protected:
    Game_CrossRiver* start(const Json::Value& questions)
    {
        driver.run(Game_CrossRiver::scene(questions));
        driver.advance(1);
        return driver.findRunning<Game_CrossRiver>();
    }
    CCNode* stone(Game_CrossRiver* game, int k) { return game->getChildByTag(Game_CrossRiver::kTagStoneBase + k); }
    std::string mark(Game_CrossRiver* game, int turn)
    {
        return EngineDriver::textureFile(game->getChildByTag(Game_CrossRiver::kTagMarkBase + turn));
    }
};

// The size check must come first: with a tail longer than the text the unsigned subtraction would
// wrap round and compare would throw. Only the end is compared, so the folder in front of a
// texture's name does not matter.
bool hasSuffix(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

TEST_F(RiverTest, StonesFollowTheLayoutOfTheirCount)
{
    struct Case {
        const char* content;
        int count;
        float xs[4];
        float ys[4];
    };
    // Positions are fractions of the screen. Rows with fewer than four stones leave their last
    // entries zero, and the loop below reads only the first count of them.
    const Case cases[] = {
        {"1|2", 2, {0.4f, 0.65f}, {0.34f, 0.36f}},
        {"1|2|3|", 3, {0.25f, 0.5f, 0.75f}, {0.32f, 0.36f, 0.31f}},  // a trailing "|" adds no stone
        {"1|2|3|4", 4, {0.14f, 0.4f, 0.6f, 0.85f}, {0.32f, 0.36f, 0.25f, 0.31f}},
    };
    for (const Case& c : cases) {
        Game_CrossRiver* game = start(games::questions(10, "2", c.content));
        ASSERT_NE(game, nullptr) << c.content;
        EXPECT_EQ(game->getOptionCount(), c.count) << c.content;
        for (int k = 1; k <= c.count; ++k) {
            CCNode* s = stone(game, k);
            ASSERT_NE(s, nullptr) << c.content << " stone " << k;
            EXPECT_NEAR(s->getPositionX(), c.xs[k - 1] * screenWidth, 0.01f) << c.content << " stone " << k;
            EXPECT_NEAR(s->getPositionY(), c.ys[k - 1] * screenHeight, 0.01f) << c.content << " stone " << k;
            // The stone's user data is a flag stored in the pointer itself, 1 for the right stone
            // and 0 for the others. The answer is "2" in each row, so only k == 2 carries it.
            EXPECT_EQ(reinterpret_cast<intptr_t>(s->getUserData()), k == 2 ? 1 : 0) << c.content << " stone " << k;
        }
        // The tag after the last stone must be free, which catches an extra stone made from an
        // empty piece of the content.
        EXPECT_EQ(stone(game, c.count + 1), nullptr) << c.content;
    }
    // The three values fit 1.2 s for each place short of the fourth: (4 - 1) * 1.2 = 3.6, (4 - 3)
    // * 1.2 = 1.2, and 0 for stone 4.
    EXPECT_FLOAT_EQ(Game_CrossRiver::walkSeconds(1), 3.6f);
    EXPECT_FLOAT_EQ(Game_CrossRiver::walkSeconds(3), 1.2f);
    EXPECT_FLOAT_EQ(Game_CrossRiver::walkSeconds(4), 0.f);
}

TEST_F(RiverTest, SelectionCodesAndATouchThatLeavesTheStone)
{
    Game_CrossRiver* game = start(games::questions(10, "2", "5|7|9"));
    const CCPoint right = EngineDriver::worldCenter(stone(game, 2));
    const CCPoint wrong = EngineDriver::worldCenter(stone(game, 3));
    driver.touchDown(wrong);
    // A selection is ten times the stone's number, plus 1 if it is the right one: wrong stone 3
    // gives 30 and right stone 2 gives 21. 0 means nothing is selected.
    EXPECT_EQ(game->getSelection(), 30);
    driver.touchUp(ccp(wrong.x, wrong.y + 200));  // ends away from the stone
    EXPECT_EQ(game->getSelection(), 0);
    EXPECT_TRUE(game->isTouchRegistered());
    driver.touchDown(right);
    EXPECT_EQ(game->getSelection(), 21);
    driver.touchUp(right);
    EXPECT_FALSE(game->isTouchRegistered()) << "touches still count while the figure jumps";
}

TEST_F(RiverTest, RightAndWrongTurnsMarkAndTimeTheirJumps)
{
    Game_CrossRiver* game = start(games::questions(10, "4", "1|2|3|4"));
    CCNode* figure = game->getChildByTag(Game_CrossRiver::kTagFigure);
    // Stone 4 of 4 is right below the figure: no walk, 0.6 s crouch, 0.6 s leap.
    driver.tap(EngineDriver::worldCenter(stone(game, 4)));
    // The tap's crouch and leap end at 1.2 s, so the mark is read 0.1 s after the landing.
    driver.advanceSeconds(1.3f);
    EXPECT_TRUE(hasSuffix(mark(game, 0), "Game_CrossRiver_markRight.png")) << mark(game, 0);
    EXPECT_EQ(game->getRightCount(), 1);
    driver.advanceSeconds(3.6f);  // 0.3 + 0.3 + 0.6 + 0.2 + 2 s on the bank
    EXPECT_EQ(game->getTurn(), 1);
    EXPECT_TRUE(game->isTouchRegistered());
    EXPECT_FLOAT_EQ(figure->getPositionX(), Game_CrossRiver::homePosition().x) << "the figure did not go home";

    // Stone 1 is wrong and 3.6 s away.
    driver.tap(EngineDriver::worldCenter(stone(game, 1)));
    // One tenth of a second short of the 3.6 s walk, so the mark must still be the neutral one.
    driver.advanceSeconds(3.5f);
    EXPECT_TRUE(hasSuffix(mark(game, 1), "Game_CrossRiver_mark.png")) << "marked before the figure got there";
    // Now 4.9 s after the tap: room for the 3.6 s walk and the 1.2 s that crouch and leap took
    // above.
    driver.advanceSeconds(1.4f);
    EXPECT_TRUE(hasSuffix(mark(game, 1), "Game_CrossRiver_markWrong.png")) << mark(game, 1);
    driver.advanceSeconds(1.f);
    EXPECT_EQ(game->getTurn(), 2);
    EXPECT_EQ(game->getRightCount(), 1);
}

TEST_F(RiverTest, TenTurnsEndWithSuccessAndTheRightCount)
{
    // Two questions more than are played, so it is the limit of ten turns that ends the game and
    // not the end of the list.
    Game_CrossRiver* game = start(games::questions(12, "4", "1|2|3|4"));
    for (int turn = 0; turn < 10; ++turn) {
        // Turns 0 to 6 take the right stone 4 and turns 7 to 9 the wrong stone 3, which gives the
        // score of 7.
        driver.tap(EngineDriver::worldCenter(stone(game, turn < 7 ? 4 : 3)));
        driver.advanceSeconds(turn < 7 ? 5.f : 4.f);
    }
    EXPECT_TRUE(driver.logContains("Game_Gameover: score 7, success"));
    ASSERT_NE(resultLayer(), nullptr);
}

TEST_F(RiverTest, QuestionsRunningOutEndThroughTheResultLayer)
{
    Game_CrossRiver* game = start(games::questions(2, "4", "1|2|3|4"));
    for (int turn = 0; turn < 2; ++turn) {
        driver.tap(EngineDriver::worldCenter(stone(game, 4)));
        driver.advanceSeconds(5.f);
    }
    ASSERT_NE(resultLayer(), nullptr) << "no result after the last question";
    EXPECT_TRUE(driver.logContains("Game_Gameover: score 2, success"));
    // Running out of questions must not be taken for a question with a bad number of options,
    // which leaves for the section list without a result.
    EXPECT_FALSE(driver.logContains("2-4 options is fine"));
}

TEST_F(RiverTest, AWrongOptionCountLeavesForTheSectionList)
{
    for (const char* content : {"", "1", "1|2|3|4|5"}) {
        // Without this, the message logged for an earlier content would satisfy the check for the
        // next one.
        driver.clearLog();
        start(games::questions(10, "1", content));
        driver.advanceSeconds(1.f);
        EXPECT_TRUE(driver.logContains("2-4 options is fine ,the others amount of options would be out of control"))
            << "content \"" << content << "\"";
        EXPECT_NE(driver.findRunning<SectionScene>(), nullptr) << "content \"" << content << "\"";
        EXPECT_EQ(resultLayer(), nullptr);
    }
}
