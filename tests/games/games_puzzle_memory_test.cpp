// The puzzle and memory games with seeded deals: the board and pieces of the
// puzzle, its snap rules and the solved picture; the memory cards' deal,
// flips, matches and the end after the sixteenth card.
#include <algorithm>

#include "games_support.h"
#include "games/Game_Memory.h"
#include "games/Game_Puzzle.h"
#include "games/ShuffleSource.h"

using namespace cocos2d;
using games::GamesTest;
using numiko::testing::EngineDriver;

namespace {

// Builds n questions without chance matches: question i asks "i+(i+1)" and its answer is 2i+1, so
// question 2 is "2+3" with the answer "5", and the answers are distinct odd numbers. With n = 0
// the result is an empty array, not a null value.
Json::Value facts(int n)
{
    Json::Value list(Json::arrayValue);
    for (int i = 0; i < n; ++i) {
        Json::Value q;
        q["content"] = std::to_string(i) + "+" + std::to_string(i + 1);
        q["answer"] = std::to_string(2 * i + 1);
        list.append(q);
    }
    return list;
}

// The puzzle shuffles two global orders of nine question indices, so the fixture puts both back to
// 0..8 and fixes the seed before a test body runs. Without that, a test's deal would depend on
// which tests ran before it.
class PuzzleTest : public GamesTest {
protected:
    PuzzleTest()
    {
        for (int k = 0; k < 9; ++k) puzzleCellOrder[k] = puzzlePieceOrder[k] = k;
        ShuffleSource::seed(42);
    }
    Game_Puzzle* start(const Json::Value& questions) { return play<Game_Puzzle>(Game_Puzzle::scene(questions, 0)); }
    // Pieces are tagged by the order in which they fall, not by question, and piece n has no node
    // until it is dropped. A null result therefore means "not fallen yet", which the tests use to
    // show that one piece comes at a time.
    CCNode* piece(Game_Puzzle* game, int n) { return game->getChildByTag(Game_Puzzle::kTagPieceBase + n); }
    // Lets the newest piece fall to the floor and stop bouncing.
    void land(Game_Puzzle*, int) { driver.advanceSeconds(5.f); }
    void dragTo(Game_Puzzle* game, int n, const CCPoint& to)
    {
        CCNode* p = piece(game, n);
        ASSERT_NE(p, nullptr) << "no piece " << n;
        driver.drag(p->getPosition(), to, 6);
        driver.advanceSeconds(0.3f);
    }
    static std::string pieceText(CCNode* piece)
    {
        CCNode* found = EngineDriver::findIf(piece, [](CCNode* n) { return dynamic_cast<CCLabelTTF*>(n) != nullptr; });
        return found ? EngineDriver::labelText(found) : "<none>";
    }
};

// Puts the global deal back to a known start and fixes the seed, so that a test's deal does not
// depend on earlier games. Tests address cards by value through cardOf, since the position of a
// value changes with the shuffle.
class MemoryTest : public GamesTest {
protected:
    MemoryTest()
    {
        // A value below 10 is the content card of that question, and 10 + q is the answer card of
        // question q: 2 shows "2+3" and 12 shows "5" when the questions come from facts.
        const int start[16] = {0, 10, 1, 11, 2, 12, 3, 13, 4, 14, 5, 15, 6, 16, 7, 17};
        std::copy(start, start + 16, memoryCardOrder);
        ShuffleSource::seed(7);
    }
    Game_Memory* start(const Json::Value& questions) { return play<Game_Memory>(Game_Memory::scene(questions, 0)); }
    CCNode* card(Game_Memory* game, int k) { return game->getChildByTag(Game_Memory::kTagCardBase + k); }
    // The card index that carries value v.
    static int cardOf(int v)
    {
        // Reads the deal as it is now, so call it after start, which reshuffles. A value that is
        // not in the deal gives 16, one past the last card.
        return static_cast<int>(std::find(memoryCardOrder, memoryCardOrder + 16, v) - memoryCardOrder);
    }
    void tapCard(Game_Memory* game, int k)
    {
        CCNode* c = card(game, k);
        ASSERT_NE(c, nullptr) << "no card " << k;
        driver.tap(c->getPosition());
    }
    static std::string face(CCNode* card)
    {
        CCNode* found = EngineDriver::findIf(card, [](CCNode* n) { return dynamic_cast<CCLabelTTF*>(n) != nullptr; });
        return found ? EngineDriver::labelText(found) : "<none>";
    }
};

}  // namespace

TEST_F(PuzzleTest, BoardAndPiecesFollowTheSeededOrders)
{
    Game_Puzzle* game = start(facts(9));
    ASSERT_NE(game, nullptr);
    std::vector<int> cells(puzzleCellOrder, puzzleCellOrder + 9), pieces(puzzlePieceOrder, puzzlePieceOrder + 9);
    EXPECT_NE(cells, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8})) << "the cells were not shuffled";
    for (int k = 0; k < 9; ++k) {
        CCNode* label = game->getChildByTag(Game_Puzzle::kTagLabelBase + k);
        ASSERT_NE(label, nullptr) << k;
        EXPECT_EQ(EngineDriver::labelText(label), game->getContents()[puzzleCellOrder[k]]) << "cell " << k;
        EXPECT_TRUE(label->getPosition().equals(Game_Puzzle::cellPoint(k))) << k;
    }
    CCSprite* first = dynamic_cast<CCSprite*>(piece(game, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pieceText(first), game->getAnswers()[puzzlePieceOrder[0]]);
    // The home cell of a piece is the one that holds the same question: if puzzlePieceOrder[0] is
    // 4 and puzzleCellOrder[7] is 4, piece 0 belongs on cell 7.
    const int d = Game_Puzzle::cellOfPiece(0);
    EXPECT_EQ(puzzleCellOrder[d], puzzlePieceOrder[0]);
    EXPECT_TRUE(first->getTextureRect().equals(Game_Puzzle::cellRect(d, CCSize(579, 453)))) << "cell " << d;
    EXPECT_EQ(piece(game, 1), nullptr) << "one piece falls at a time";

    // A second game starts from the reshuffled orders.
    driver.run(CCScene::create());
    driver.advance(2);
    ASSERT_NE(start(facts(9)), nullptr);
    EXPECT_TRUE(std::vector<int>(puzzleCellOrder, puzzleCellOrder + 9) != cells ||
                std::vector<int>(puzzlePieceOrder, puzzlePieceOrder + 9) != pieces);
}

TEST(PuzzleCells, TextureRowsCountFromTheTopAndBoardRowsFromTheBottom)
{
    const CCSize size(579, 453);
    struct Case {
        int d;
        float x, y;
    };
    // Cell d lies in column d % 3 and in row d / 3 from the bottom, while texture y grows
    // downwards, so y is (2 - d / 3) * 151. Cell 2 gives x = 2 * 193 = 386 and y = 2 * 151 = 302;
    // cell 6 starts the top row and gives 0, 0.
    for (const Case& c : {Case{0, 0, 302}, Case{2, 386, 302}, Case{4, 193, 151}, Case{6, 0, 0}, Case{8, 386, 0}}) {
        const CCRect r = Game_Puzzle::cellRect(c.d, size);
        EXPECT_FLOAT_EQ(r.origin.x, c.x) << "cell " << c.d;
        EXPECT_FLOAT_EQ(r.origin.y, c.y) << "cell " << c.d;
        EXPECT_FLOAT_EQ(r.size.width, 193) << "cell " << c.d;
        EXPECT_FLOAT_EQ(r.size.height, 151) << "cell " << c.d;
    }
}

// Follows pieces 0 and 1 through the states a piece can have. A body means that physics still
// moves the piece; a snap takes the body away and lets the next piece fall, so bodyOf and
// getPiecesDropped together show whether a release was accepted.
TEST_F(PuzzleTest, PiecesSnapToFreeCellsAndFallElsewhere)
{
    Game_Puzzle* game = start(facts(9));
    ASSERT_NE(game, nullptr);
    land(game, 0);
    EXPECT_LT(piece(game, 0)->getPositionY(), 100) << "the piece fell to the floor";

    // Released in the air: it falls again.
    dragTo(game, 0, ccp(300, 700));
    ASSERT_NE(game->bodyOf(piece(game, 0)), nullptr);
    driver.advance(5);
    EXPECT_LT(piece(game, 0)->getPositionY(), 700) << "an unsnapped piece falls again";
    land(game, 0);

    // Onto a wrong cell: it snaps anyway, loses its body, the next piece falls.
    const int right = Game_Puzzle::cellOfPiece(0);
    const int wrong = (right + 1) % 9;
    dragTo(game, 0, Game_Puzzle::cellPoint(wrong));
    EXPECT_TRUE(piece(game, 0)->getPosition().equals(Game_Puzzle::cellPoint(wrong)));
    EXPECT_EQ(game->bodyOf(piece(game, 0)), nullptr);
    ASSERT_NE(piece(game, 1), nullptr);
    EXPECT_EQ(game->getPiecesDropped(), 2);
    EXPECT_FALSE(game->isFinished());

    // The next piece onto the taken cell counts as released over no cell.
    land(game, 1);
    dragTo(game, 1, Game_Puzzle::cellPoint(wrong));
    EXPECT_NE(game->bodyOf(piece(game, 1)), nullptr) << "a taken cell does not take a second piece";
    EXPECT_EQ(game->getPiecesDropped(), 2);

    // A snapped piece dragged into the air stays there.
    land(game, 1);
    dragTo(game, 0, ccp(1000, 650));
    driver.advance(30);
    EXPECT_FLOAT_EQ(piece(game, 0)->getPositionY(), 650);
    // And it can move on to its own cell.
    dragTo(game, 0, Game_Puzzle::cellPoint(right));
    EXPECT_TRUE(piece(game, 0)->getPosition().equals(Game_Puzzle::cellPoint(right)));
}

TEST_F(PuzzleTest, NinePiecesOnTheirOwnCellsShowThePictureAndEndAfterASecond)
{
    Game_Puzzle* game = start(facts(12));
    ASSERT_NE(game, nullptr);
    for (int n = 0; n < 9; ++n) {
        land(game, n);
        dragTo(game, n, Game_Puzzle::cellPoint(Game_Puzzle::cellOfPiece(n)));
        ASSERT_EQ(game->bodyOf(piece(game, n)), nullptr) << "piece " << n << " did not snap";
    }
    EXPECT_TRUE(game->isFinished());
    EXPECT_TRUE(driver.logContains("Game_Puzzle: solved"));
    CCNode* whole = EngineDriver::findIf(game, [&](CCNode* n) {
        return n->getZOrder() == 10 && EngineDriver::textureFile(n).find(game->getPicture()) != std::string::npos;
    });
    EXPECT_NE(whole, nullptr) << "the whole picture";
    // dragTo has already let 0.3 s pass since the last snap, so this look falls inside the second
    // of waiting, and the 1.1 s below ends at about 1.4 s.
    EXPECT_EQ(resultLayer(), nullptr) << "the result waits a second";
    driver.advanceSeconds(1.1f);
    ASSERT_NE(resultLayer(), nullptr);
    EXPECT_EQ(resultLayer()->getScore(), 10);
}

TEST_F(PuzzleTest, EightQuestionsMakeNoBoardAndNoPiece)
{
    for (int n : {0, 8}) {
        Game_Puzzle* game = start(facts(n));
        ASSERT_NE(game, nullptr) << n;
        EXPECT_EQ(game->getChildByTag(Game_Puzzle::kTagLabelBase), nullptr) << n;
        EXPECT_EQ(piece(game, 0), nullptr) << n;
        driver.drag(ccp(683, 700), ccp(683, 300));
        // A solved puzzle shows its result after a second, so this wait gives an empty board the
        // time to be taken for a solved one.
        driver.advanceSeconds(1.f);
        EXPECT_EQ(game->getPiecesDropped(), 0) << n;
        EXPECT_EQ(resultLayer(), nullptr) << n;
    }
}

TEST_F(MemoryTest, DealsSixteenCardsFaceDownAndReshufflesEachGame)
{
    Game_Memory* game = start(facts(8));
    ASSERT_NE(game, nullptr);
    std::vector<int> deal(memoryCardOrder, memoryCardOrder + 16);
    // Sorting a copy shows that each of the sixteen values was dealt once, whatever the shuffle
    // did, and leaves deal in its own order for the comparison at the end.
    std::vector<int> sorted = deal;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16, 17}));
    const CCSize size = card(game, 0)->getContentSize();
    for (int k = 0; k < 16; ++k) {
        CCNode* c = card(game, k);
        ASSERT_NE(c, nullptr) << k;
        EXPECT_FALSE(Game_Memory::isFaceUp(c)) << k;
        // Four cards to a row, counted from the top left: card 6 is in column 2 and row 1, so it
        // stands two card widths plus 6 to the right of card 0 and one card height plus 1 below
        // it.
        EXPECT_FLOAT_EQ(c->getPositionX(), screenWidth * 0.5f - 256 + (k % 4) * (size.width + 3)) << k;
        EXPECT_FLOAT_EQ(c->getPositionY(), screenHeight * 0.7f - (k / 4) * (size.height + 1)) << k;
    }
    driver.run(CCScene::create());
    driver.advance(2);
    ASSERT_NE(start(facts(8)), nullptr);
    EXPECT_NE(std::vector<int>(memoryCardOrder, memoryCardOrder + 16), deal);
}

TEST_F(MemoryTest, AContentCardAndItsAnswerBlinkAndVanish)
{
    Game_Memory* game = start(facts(8));
    const int content = cardOf(2), answer = cardOf(12);
    tapCard(game, content);
    EXPECT_TRUE(game->isBusy());
    // The game is busy while a card turns. At 0.6 s the new face is already showing, yet the turn
    // ends later, so both moments are checked.
    driver.advanceSeconds(0.6f);
    EXPECT_TRUE(Game_Memory::isFaceUp(card(game, content)));
    EXPECT_EQ(face(card(game, content)), "2+3");
    EXPECT_NE(EngineDriver::textureFile(card(game, content)).find("game_memory_open.png"), std::string::npos);
    driver.advanceSeconds(0.5f);
    EXPECT_FALSE(game->isBusy());
    tapCard(game, answer);
    driver.advanceSeconds(1.1f);
    EXPECT_EQ(face(card(game, answer)), "5");
    EXPECT_TRUE(game->isBusy()) << "the pair holds the game while it blinks";
    driver.advanceSeconds(1.0f);
    EXPECT_EQ(card(game, content), nullptr);
    EXPECT_EQ(card(game, answer), nullptr);
    EXPECT_EQ(game->getCardsLeft(), 14);
    EXPECT_FALSE(game->isBusy());
}

TEST_F(MemoryTest, ContentCardsWithEqualAnswersMatchToo)
{
    Json::Value questions = facts(8);
    // The index is written 0u because a plain 0 could also be taken as a null const char* key,
    // which makes the call ambiguous in jsoncpp.
    questions[0u]["content"] = "1+3";
    questions[0u]["answer"] = "4";
    questions[1u]["content"] = "2+2";
    questions[1u]["answer"] = "4";
    Game_Memory* game = start(questions);
    tapCard(game, cardOf(0));
    driver.advanceSeconds(1.1f);
    tapCard(game, cardOf(1));
    driver.advanceSeconds(2.2f);
    EXPECT_EQ(game->getCardsLeft(), 14) << "1+3 and 2+2 both make 4";
}

TEST_F(MemoryTest, ADifferentPairTurnsBackAndASingleCardTurnsDown)
{
    Game_Memory* game = start(facts(8));
    // Value 0 is "0+1" with the answer 1, and value 13 is the answer 7 of question 3, so the two
    // do not match.
    const int a = cardOf(0), b = cardOf(13), c = cardOf(5);
    tapCard(game, a);
    driver.advanceSeconds(1.1f);
    // The single open card turns face down when tapped again.
    tapCard(game, a);
    driver.advanceSeconds(1.1f);
    EXPECT_FALSE(Game_Memory::isFaceUp(card(game, a)));

    tapCard(game, a);
    driver.advanceSeconds(1.1f);
    tapCard(game, b);
    driver.advanceSeconds(1.02f);  // compared: both turn back now
    EXPECT_TRUE(game->isBusy()) << "the game took taps while the pair turned back";
    tapCard(game, c);  // a third card during the turn-back: ignored
    // After 0.6 s a card that had accepted the tap would show its face, as in the blink test, so a
    // card still face down shows that the tap was ignored.
    driver.advanceSeconds(0.6f);
    EXPECT_FALSE(Game_Memory::isFaceUp(card(game, c))) << "a card opened while the pair turned back";
    driver.advanceSeconds(0.5f);
    EXPECT_FALSE(game->isBusy());
    EXPECT_FALSE(Game_Memory::isFaceUp(card(game, a)));
    EXPECT_FALSE(Game_Memory::isFaceUp(card(game, b)));
    tapCard(game, c);
    driver.advanceSeconds(1.1f);
    EXPECT_TRUE(Game_Memory::isFaceUp(card(game, c))) << "the third card is the next first card";
    EXPECT_EQ(face(card(game, c)), "5+6");
    EXPECT_EQ(game->getCardsLeft(), 16);
}

TEST_F(MemoryTest, FastTapsNeverLeaveWrongFacesOpen)
{
    // A wrong pair turns back; a third tap comes half-way through the
    // turn-back and a fourth just after it: whatever is open shows its own
    // face, and never more than two cards are open.
    Game_Memory* game = start(facts(8));
    // The four cards stand for the answers 1, 7, 11 and 13, so no two of them match. That keeps
    // all sixteen cards on the table, which check needs because it looks up every card.
    const int a = cardOf(0), b = cardOf(13), c = cardOf(5), d = cardOf(16);
    auto check = [&](const std::string& when) {
        int open = 0;
        for (int k = 0; k < Game_Memory::kCards; ++k) {
            CCNode* shown = card(game, k);
            if (!Game_Memory::isFaceUp(shown)) continue;
            ++open;
            EXPECT_EQ(face(shown), game->faceText(k)) << "card " << k << " " << when;
        }
        EXPECT_LE(open, 2) << when;
    };
    tapCard(game, a);
    driver.advanceSeconds(1.1f);
    tapCard(game, b);
    driver.advanceSeconds(1.0f);  // compared: both start to turn back
    for (float third : {0.3f, 0.55f, 0.8f}) {
        for (float fourth : {1.02f, 1.1f, 1.3f}) {
            driver.advanceSeconds(third);
            tapCard(game, c);
            // Both times are measured from the start of the turn-back: with 0.3 and 1.1 the fourth
            // tap comes 0.8 s after the third.
            driver.advanceSeconds(fourth - third);
            tapCard(game, d);
            for (int step = 0; step < 30; ++step) {
                driver.advanceSeconds(0.1f);
                check("after taps at " + std::to_string(third) + " and " + std::to_string(fourth) + " s");
            }
            // Back to a wrong pair turning back for the next timing.
            driver.advanceSeconds(2.f);
            // Depending on the timing, c or d may have stayed open as a single card; tapping it
            // turns it down again, so that the next round starts with no card open.
            for (int k : {c, d})
                if (Game_Memory::isFaceUp(card(game, k))) {
                    tapCard(game, k);
                    driver.advanceSeconds(1.1f);
                }
            ASSERT_FALSE(game->isBusy());
            tapCard(game, a);
            driver.advanceSeconds(1.1f);
            tapCard(game, b);
            driver.advanceSeconds(1.0f);
        }
    }
    EXPECT_EQ(game->getCardsLeft(), 16);
}

TEST_F(MemoryTest, TapsDuringABlinkNeitherOpenNorRemoveACard)
{
    // Questions 0 and 1 share the answer, so any two of their cards match.
    Json::Value questions = facts(8);
    questions[1u]["answer"] = questions[0u]["answer"];
    Game_Memory* game = start(questions);
    tapCard(game, cardOf(0));
    driver.advanceSeconds(1.1f);
    tapCard(game, cardOf(10));
    driver.advanceSeconds(1.1f);  // blinking
    // The value 1 would also match the blinking pair, so if the tap were taken this card could be
    // removed along with them.
    const int third = cardOf(1);
    tapCard(game, third);
    driver.advanceSeconds(0.6f);
    EXPECT_FALSE(Game_Memory::isFaceUp(card(game, third))) << "a third card opened beside the blinking pair";
    driver.advanceSeconds(1.0f);
    EXPECT_EQ(game->getCardsLeft(), 14);
    EXPECT_NE(card(game, third), nullptr);
}

TEST_F(MemoryTest, TheSixteenthCardEndsTheGame)
{
    Game_Memory* game = start(facts(8));
    for (int q = 0; q < 8; ++q) {
        tapCard(game, cardOf(q));
        driver.advanceSeconds(1.1f);
        tapCard(game, cardOf(10 + q));
        driver.advanceSeconds(2.2f);
        ASSERT_EQ(game->getCardsLeft(), 14 - 2 * q) << "question " << q;
    }
    ASSERT_NE(resultLayer(), nullptr);
    EXPECT_EQ(resultLayer()->getScore(), 10);
    EXPECT_TRUE(driver.logContains("Game_Gameover: score 10, success"));
}

TEST_F(MemoryTest, PictureModePairsByQuestionAndMissingQuestionsShowBlankCards)
{
    Json::Value pictures(Json::arrayValue);
    for (int i = 0; i < 8; ++i) {
        Json::Value q;
        // Odd questions share one picture and even ones the other, so questions 1 and 3 look alike
        // and must still not pair.
        q["images"] = i % 2 ? "game_memory_open.png" : "game_memory_default.png";
        pictures.append(q);
    }
    Game_Memory* game = start(pictures);
    EXPECT_TRUE(game->isPictureMode());
    tapCard(game, cardOf(3));
    driver.advanceSeconds(1.1f);
    EXPECT_EQ(card(game, cardOf(3))->getChildrenCount(), 1u) << "the picture";
    tapCard(game, cardOf(1));  // same picture, other question: no pair
    driver.advanceSeconds(2.2f);
    EXPECT_EQ(game->getCardsLeft(), 16);

    driver.run(CCScene::create());
    driver.advance(2);
    game = start(facts(3));
    // Questions 3 to 7 are missing: their cards open blank and pair up.
    tapCard(game, cardOf(5));
    driver.advanceSeconds(1.1f);
    EXPECT_EQ(face(card(game, cardOf(5))), "");
    // Values 5 and 16 belong to two different questions, 5 and 6, both past the three given; as
    // blank cards they count as equal and leave the table.
    tapCard(game, cardOf(16));
    driver.advanceSeconds(2.2f);
    EXPECT_EQ(game->getCardsLeft(), 14);
}
