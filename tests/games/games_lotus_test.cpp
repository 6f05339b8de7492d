// The lotus-leaf game: jump directions, the pair shuffle and both modes.
#include "games_support.h"

#include <set>

using namespace cocos2d;
using games::GamesTest;
using numiko::testing::EngineDriver;

namespace {

// Plays the lotus-leaf game with scripted taps on a stepped clock and reads the outcome from the
// layer's getters, its child nodes and the log. start() puts a scene on screen and returns its
// layer; which question builder feeds it decides the mode, because the list with a "content"
// string and empty answers plays as sequences. hop() turns the game's current step into a tap on
// the matching leaf, so a test need not know on which side the shuffle put a label. The direction
// table and the shuffle are checked through static functions, without a scene.
class LotusTest : public GamesTest {
protected:
    Game_LotusLeaf* start(const Json::Value& questions)
    {
        driver.run(Game_LotusLeaf::scene(questions));
        driver.advance(1);
        return driver.findRunning<Game_LotusLeaf>();
    }
    // Answer mode: question i asks for the answer "a<i>".
    Json::Value answerQuestions()
    {
        Json::Value list(Json::arrayValue);
        for (int i = 0; i < 10; ++i) {
            Json::Value q;
            q["text"] = "q" + std::to_string(i);
            q["answer"] = "a" + std::to_string(i);
            list.append(q);
        }
        return list;
    }
    // The leaf labels come from content, split at "|"; the ten default pieces fill all ten leaves.
    // The answer is left empty because the order of the pieces is the solution.
    Json::Value sequenceQuestions(int n, const std::string& content = "1|2|3|4|5|6|7|8|9|10")
    {
        Json::Value list(Json::arrayValue);
        for (int i = 0; i < n; ++i) {
            Json::Value q;
            q["text"] = "hop " + std::to_string(i);
            q["content"] = content;
            q["answer"] = "";
            list.append(q);
        }
        return list;
    }
    // Leaves are numbered 1 to 10, while labels and steps count from 0.
    CCNode* leaf(Game_LotusLeaf* game, int tag) { return game->getChildByTag(Game_LotusLeaf::kTagLeafBase + tag); }
    // Taps the leaf carrying the label of the step (right) or the next label
    // (wrong: the other leaf of the pair, or of the next pair after an odd
    // step) and lets the jump finish.
    void hop(Game_LotusLeaf* game, bool right, float wait = 1.1f)
    {
        // The step doubles as the 0-based index of the label due next. At step 2 a wrong hop looks
        // for label 3, the partner of 2; at step 1 it looks for label 2, which lies in the next
        // pair. Step 9 has no next label, so do not ask for a wrong hop there.
        const int tag = game->leafCarrying(right ? game->getStep() : game->getStep() + 1);
        // A failed ASSERT returns from this helper alone; the calling test runs on.
        ASSERT_GT(tag, 0) << "step " << game->getStep();
        driver.tap(EngineDriver::worldCenter(leaf(game, tag)));
        driver.advanceSeconds(wait);
    }
};

}  // namespace

TEST_F(LotusTest, JumpImageForTheDirectionTable)
{
    const CCPoint from = ccp(600, 400);
    struct Case {
        float dx;
        float dy;
        const char* image;
    };
    // dx, dy: from − to.
    const Case cases[] = {
        {-100, 0, "Game_LotusLeaf_jumpR.png"},
        {-100, -100, "Game_LotusLeaf_jumpBR.png"},
        {0, -100, "Game_LotusLeaf_jumpBaBL.png"},
        {100, -100, "Game_LotusLeaf_jumpBaBL.png"},
        {100, 0, "Game_LotusLeaf_jumpL.png"},
        {100, 100, "Game_LotusLeaf_jumpFaFL.png"},
        {0, 100, "Game_LotusLeaf_jumpFaFL.png"},
        {-100, 100, "Game_LotusLeaf_jumpFR.png"},
        {0, 0, ""},
        {29, -29, ""},
        {29, 100, "Game_LotusLeaf_jumpFaFL.png"},
        {-100, 29.9f, "Game_LotusLeaf_jumpR.png"},
        {-30, 0, "Game_LotusLeaf_jumpR.png"},
        {400, 200, ""},  // out of reach (> 0.4 × W)
    };
    // The target is from minus the difference: dx -100 puts it at x 700, to the right, and dy -100
    // at y 500, above, since y grows upwards. The rows with 29 and 29.9 pin a difference just
    // under 30 as no movement on that axis, while 30 already counts.
    for (const Case& c : cases)
        EXPECT_EQ(Game_LotusLeaf::jumpImageFor(from, ccp(from.x - c.dx, from.y - c.dy)), c.image)
            << "dx " << c.dx << " dy " << c.dy;
    // From the bank only the first pair is within reach; the far bank from the last.
    for (int tag = 1; tag <= 10; ++tag)
        EXPECT_EQ(
            Game_LotusLeaf::jumpImageFor(Game_LotusLeaf::startPosition(), Game_LotusLeaf::leafPosition(tag)).empty(),
            tag > 2)
            << "leaf " << tag << " from the start";
    for (int tag : {9, 10})
        EXPECT_FALSE(
            Game_LotusLeaf::jumpImageFor(Game_LotusLeaf::leafPosition(tag), Game_LotusLeaf::bankPosition()).empty())
            << "the far bank from leaf " << tag;
}

TEST_F(LotusTest, ShuffleKeepsEveryLabelInItsPair)
{
    std::set<std::vector<int>> seen;
    int swapped[5] = {};
    for (unsigned seed = 0; seed < 200; ++seed) {
        std::mt19937 random(seed);
        const std::vector<int> order = Game_LotusLeaf::shuffledOrder(random);
        ASSERT_EQ(order.size(), 10u);
        for (int p = 0; p < 5; ++p) {
            // Sets ignore order, so 1, 0 passes for pair 0 just as 0, 1 does. A repeated label
            // such as 0, 0 shrinks to one element and fails.
            const std::set<int> pair = {order[2 * p], order[2 * p + 1]};
            EXPECT_EQ(pair, (std::set<int>{2 * p, 2 * p + 1})) << "seed " << seed << " pair " << p;
            if (order[2 * p] == 2 * p + 1) ++swapped[p];
        }
        seen.insert(order);
    }
    // Each pair's two labels change sides in about half the games: a pair
    // that never (or always) swaps would let the pupil learn the side.
    for (int p = 0; p < 5; ++p) {
        // Fair swapping gives about 100 of 200, so the limits 50 and 150 catch a biased pair
        // without being sensitive to chance. The seeds are fixed, so the counts do not change from
        // run to run.
        EXPECT_GE(swapped[p], 50) << "pair " << p << " swapped in " << swapped[p] << " of 200 games";
        EXPECT_LE(swapped[p], 150) << "pair " << p << " swapped in " << swapped[p] << " of 200 games";
    }
    // Five pairs that swap independently allow 2^5 = 32 orders, which leaves more than 10 well
    // within reach.
    EXPECT_GT(seen.size(), 10u) << "the shuffle hardly varies";
    std::mt19937 a(7), b(7);
    EXPECT_EQ(Game_LotusLeaf::shuffledOrder(a), Game_LotusLeaf::shuffledOrder(b)) << "a seed must repeat its order";
}

TEST_F(LotusTest, AnswerModeCrossesOnTenRightLeaves)
{
    Game_LotusLeaf* game = start(answerQuestions());
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->isSequenceMode());
    for (int j = 1; j <= 10; ++j) {
        // The user data pointer holds the label's index itself, not an address. Going by it, the
        // text can be checked although the shuffle moved the labels.
        const int label = static_cast<int>(reinterpret_cast<intptr_t>(leaf(game, j)->getUserData()));
        EXPECT_EQ(EngineDriver::labelText(leaf(game, j)->getChildByTag(Game_LotusLeaf::kTagLeafLabel)),
                  "a" + std::to_string(label))
            << "leaf " << j;
    }
    for (int q = 0; q < 10; ++q) {
        EXPECT_EQ(EngineDriver::labelText(game->getChildByTag(Game_LotusLeaf::kTagQuestion)), "q" + std::to_string(q));
        hop(game, true);
    }
    driver.advanceSeconds(2.5f);  // the jump to the far bank
    EXPECT_TRUE(driver.logContains("Game_Gameover: score 10, success"));
    EXPECT_FLOAT_EQ(game->getChildByTag(Game_LotusLeaf::kTagSquirrel)->getPositionX(),
                    Game_LotusLeaf::bankPosition().x);
}

TEST_F(LotusTest, AnswerModeEndsOnAWrongLeaf)
{
    Game_LotusLeaf* game = start(answerQuestions());
    hop(game, true);
    hop(game, true);
    // A leaf out of reach is refused: nothing is selected, the step stays.
    driver.tap(EngineDriver::worldCenter(leaf(game, 10)));
    driver.advance(2);
    EXPECT_EQ(game->getSelectedLeaf(), -1);
    EXPECT_EQ(game->getStep(), 2);
    // Step 2 makes this a tap on label 3, within reach but wrong. The longer wait covers the end
    // of the game as well as the jump.
    hop(game, false, 2.2f);
    EXPECT_TRUE(driver.logContains("Game_Gameover: score 2, fail"));
}

TEST_F(LotusTest, SequenceModeScoresAllPathsDividedByTen)
{
    Game_LotusLeaf* game = start(sequenceQuestions(10));
    ASSERT_TRUE(game->isSequenceMode());
    int right = 0;
    for (int q = 0; q < 10; ++q) {
        EXPECT_EQ(game->getQuestionIndex(), q);
        // Questions 1, 2, 4, 5, 7 and 8 give one right step each, and 0, 3, 6 and 9 give ten: 6 +
        // 40 = 46. Divided by ten and cut to a whole number, that scores 4. Sinking ends the
        // question here, not the game.
        if (q % 3 != 0) {  // sink on the second step
            hop(game, true);
            hop(game, false, 2.2f);
            right += 1;
        } else {
            for (int s = 0; s < 10; ++s) hop(game, true);
            driver.advanceSeconds(2.2f);
            right += 10;
        }
        // After the tenth question the game is over, so the reset to step 0 with all leaves back
        // is checked for the first nine.
        if (q < 9) {
            EXPECT_EQ(game->getStep(), 0) << "question " << q;
            for (int j = 1; j <= 10; ++j) EXPECT_TRUE(leaf(game, j)->isVisible()) << "leaf " << j << " after " << q;
        }
    }
    EXPECT_EQ(right, 46);
    EXPECT_TRUE(driver.logContains("Game_Gameover: score 4, success")) << "46 right steps";
}

TEST_F(LotusTest, ShortSequencesArePaddedAndFewQuestionsEndAfterTheLast)
{
    Game_LotusLeaf* game = start(sequenceQuestions(2, "1|2|3|"));
    std::set<std::string> labels;
    for (int j = 1; j <= 10; ++j)
        labels.insert(EngineDriver::labelText(leaf(game, j)->getChildByTag(Game_LotusLeaf::kTagLeafLabel)));
    // The seven leaves without a number all carry an empty text, which the set keeps once. hop()
    // still finds the right one, as it goes by label index and not by text.
    EXPECT_EQ(labels, (std::set<std::string>{"", "1", "2", "3"}));
    for (int q = 0; q < 2; ++q) {
        for (int s = 0; s < 10; ++s) hop(game, true);
        driver.advanceSeconds(2.2f);
    }
    EXPECT_TRUE(driver.logContains("Game_Gameover: score 2, success"));
}
