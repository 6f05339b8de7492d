// The dig-carrots game: judging, hops, the grid and the ten questions.
#include "games_support.h"

using namespace cocos2d;
using games::GamesTest;
using numiko::testing::EngineDriver;

namespace {

// Checks the digging game in two layers: the static rules for judging, hit testing and hop counts
// are called directly, and the running scene is then driven with taps and simulated time. A tap on
// a bed is judged at once, but the question advances only after the rabbit has gone out, dug and
// come back. Tests therefore wait longer than a full trip before they tap again. The scene stays
// in place through all its questions, so one game pointer serves a whole test, while the rabbit is
// replaced.
class CarrotsTest : public GamesTest {
protected:
    Json::Value questions(int n, const std::string& answer)
    {
        // Created as an array so that n = 0 gives an empty list and not a null value. Every
        // question is the same, which lets a test tap the same bed in each round; the answer names
        // a bed and is unrelated to the sum in the text.
        Json::Value list(Json::arrayValue);
        for (int i = 0; i < n; ++i) {
            Json::Value q;
            q["text"] = "3+4";
            q["answer"] = answer;
            list.append(q);
        }
        return list;
    }
    Game_Digcarrots* start(const Json::Value& qs)
    {
        driver.run(Game_Digcarrots::scene(qs));
        driver.advance(1);
        return driver.findRunning<Game_Digcarrots>();
    }
    // The column comes first and the row second, the reverse of an answer such as "C7", where the
    // letter gives the row.
    CCPoint bedCentre(int i, int j)
    {
        const CCRect bed = Game_Digcarrots::bedRect(i, j);
        return ccp(bed.getMidX(), bed.getMidY());
    }
};

}  // namespace

TEST_F(CarrotsTest, JudgingNamesOneBed)
{
    struct Case {
        const char* answer;
        int column;
        int row;
        bool right;
    };
    // The letter counts rows from A = 0 and the digit is the column, so "C7" is column 7, row 2. K
    // would be row 10, outside the field, and a lower-case letter matches nothing. Characters
    // after the first digit are ignored, as "C77" shows. With the digit missing or unreadable,
    // even column 0 in the letter's row is wrong.
    const Case cases[] = {{"C7", 7, 2, true}, {"C7", 2, 7, false},  {"C7", 7, 3, false}, {"A0", 0, 0, true},
                          {"J9", 9, 9, true}, {"K1", 1, 10, false}, {"c7", 7, 2, false}, {"CX", 0, 2, false},
                          {"C", 0, 2, false}, {"", 0, 0, false},    {"C77", 7, 2, true}};
    for (const Case& c : cases)
        EXPECT_EQ(Game_Digcarrots::isRightBed(c.answer, c.column, c.row), c.right)
            << "answer \"" << c.answer << "\" bed (" << c.column << ", " << c.row << ")";
    EXPECT_EQ(Game_Digcarrots::signRow("C7"), 2);
    // The letter alone would give row 2, but an answer without its digit falls back to row 0.
    EXPECT_EQ(Game_Digcarrots::signRow("C"), 0) << "a short answer must not place the sign off the field";
    EXPECT_EQ(Game_Digcarrots::signRow(""), 0);
}

TEST_F(CarrotsTest, GridHitsIncludeEdgesAndTheFirstBedWins)
{
    struct Case {
        CCPoint p;
        bool inside;
        int column;
        int row;
    };
    const CCRect first = Game_Digcarrots::bedRect(0, 0);
    const CCRect last = Game_Digcarrots::bedRect(9, 9);
    const Case cases[] = {
        {ccp(first.getMidX(), first.getMidY()), true, 0, 0},
        {ccp(first.getMinX(), first.getMinY()), true, 0, 0},
        {ccp(first.getMaxX(), first.getMidY()), true, 0, 0},  // the border with column 1
        {ccp(last.getMaxX(), last.getMaxY()), true, 9, 9},
        {ccp(first.getMinX() - 1, first.getMidY()), false, 0, 0},
        {ccp(last.getMaxX() + 1, last.getMidY()), false, 0, 0},
        {ccp(last.getMidX(), last.getMaxY() + 1), false, 0, 0},
        {ccp(Game_Digcarrots::bedRect(4, 6).getMidX(), Game_Digcarrots::bedRect(4, 6).getMidY()), true, 4, 6},
    };
    for (const Case& c : cases) {
        // -1 is no bed, so a hit that leaves an output unwritten fails the comparison below. After
        // a miss the outputs are not looked at.
        int column = -1;
        int row = -1;
        EXPECT_EQ(Game_Digcarrots::bedAt(c.p, column, row), c.inside) << "(" << c.p.x << ", " << c.p.y << ")";
        if (c.inside) {
            EXPECT_EQ(column, c.column) << "(" << c.p.x << ", " << c.p.y << ")";
            EXPECT_EQ(row, c.row) << "(" << c.p.x << ", " << c.p.y << ")";
        }
    }
    struct Hop {
        CCPoint from;
        CCPoint to;
        int hops;
    };
    // Standing still takes no hop, and the count rises with the straight distance: 160 is one hop,
    // 168 already two, and (300, 400) lies 500 away and takes three.
    for (const Hop& h : {Hop{ccp(0, 0), ccp(0, 0), 0}, Hop{ccp(0, 0), ccp(160, 0), 1}, Hop{ccp(0, 0), ccp(168, 0), 2},
                         Hop{ccp(0, 0), ccp(300, 400), 3}})
        EXPECT_EQ(Game_Digcarrots::hopsBetween(h.from, h.to), h.hops) << "to (" << h.to.x << ", " << h.to.y << ")";
}

TEST_F(CarrotsTest, ATapSendsTheRabbitOutAndBackAndMarksACarrot)
{
    Game_Digcarrots* game = start(questions(10, "C7"));
    CCSprite* rabbit = game->getRabbit();
    ASSERT_NE(rabbit, nullptr);
    // Rows are 59.8 apart starting at 125, so row C (2) puts both the rabbit and the sign at
    // 244.6.
    EXPECT_FLOAT_EQ(rabbit->getPositionY(), 125 + 59.8f * 2);
    EXPECT_FLOAT_EQ(game->getChildByTag(Game_Digcarrots::kTagSign)->getPositionY(), 125 + 59.8f * 2);
    driver.tap(ccp(10, 10));  // outside the field
    driver.advance(2);
    EXPECT_EQ(rabbit->numberOfRunningActions(), 0u) << "a tap outside the field moved the rabbit";

    const int hops = Game_Digcarrots::hopsBetween(rabbit->getPosition(), Game_Digcarrots::standPoint(7, 2));
    EXPECT_EQ(hops, 2);
    driver.tap(bedCentre(7, 2));
    driver.advance(1);
    driver.tap(bedCentre(1, 2));  // ignored while the rabbit is out
    // Out (2 hops, 1.8 s), dig (6 × 0.3 s), mark, back (1.8 s).
    driver.advanceSeconds(3.5f);
    // About 3.5 s have passed, and the mark is due at 1.8 + 1.8 = 3.6 s. The 0.3 s that follow
    // step just over that moment.
    EXPECT_EQ(game->getChildByTag(Game_Digcarrots::kTagCarrotBase), nullptr) << "marked before the digging ended";
    driver.advanceSeconds(0.3f);
    CCNode* carrot = game->getChildByTag(Game_Digcarrots::kTagCarrotBase);
    ASSERT_NE(carrot, nullptr);
    EXPECT_NE(EngineDriver::textureFile(carrot).find("rightcarrot"), std::string::npos);
    EXPECT_EQ(game->getChildByTag(Game_Digcarrots::kTagIconBase), nullptr);
    // The carrot is there, yet the question still counts as the current one until the rabbit is
    // home at about 5.4 s. The next wait brings the time to 5.7 s.
    EXPECT_EQ(game->getIndex(), 0);
    driver.advanceSeconds(1.9f);
    EXPECT_EQ(game->getIndex(), 1);
    EXPECT_EQ(game->getRightCount(), 1);
    // Only the two pointers are compared; the old rabbit must not be used once the question has
    // changed.
    EXPECT_NE(game->getRabbit(), rabbit) << "the next question keeps the old rabbit";
}

TEST_F(CarrotsTest, TwoTapsInOneFrameDigOnce)
{
    // Two fingers, or a double tap the frame loop delivers together: the
    // second must neither be judged nor counted.
    Game_Digcarrots* game = start(questions(10, "C7"));
    for (int q = 0; q < 10; ++q) {
        // Both touches go down before either is lifted and no frame runs in between, so the game
        // cannot rely on a later update to lock out the second one.
        driver.touchDown(bedCentre(7, 2), 0);
        driver.touchDown(bedCentre(7, 2), 1);
        driver.touchUp(bedCentre(7, 2), 0);
        driver.touchUp(bedCentre(7, 2), 1);
        EXPECT_TRUE(game->isDigging()) << "question " << q;
        // Counted at the tap itself, before any time has passed for the digging.
        EXPECT_EQ(game->getRightCount(), q + 1) << "question " << q << " was counted twice";
        driver.advanceSeconds(6.f);
    }
    // Indexes run from 0 to 9, so 10 means that the last question is over.
    EXPECT_EQ(game->getIndex(), 10);
    EXPECT_EQ(game->getRightCount(), 10);
    EXPECT_TRUE(driver.logContains("Game_Gameover: score 10, success"));
}

TEST_F(CarrotsTest, TenQuestionsEndWithSuccess)
{
    Game_Digcarrots* game = start(questions(10, "B7"));
    for (int q = 0; q < 10; ++q) {
        // "B7" is column 7, row 1. The first six taps hit it and the last four dig one column
        // beside it, which gives the score of 6.
        driver.tap(bedCentre(q < 6 ? 7 : 8, 1));
        driver.advanceSeconds(6.f);
    }
    EXPECT_EQ(game->getIndex(), 10);
    EXPECT_TRUE(driver.logContains("Game_Gameover: score 6, success"));
    // Wrong digs leave a marker as well, each tagged with the base plus its question number.
    for (int q = 0; q < 10; ++q) EXPECT_NE(game->getChildByTag(Game_Digcarrots::kTagCarrotBase + q), nullptr) << q;
}

TEST_F(CarrotsTest, AShortAnswerIsUnanswerableAtTheFirstRow)
{
    Game_Digcarrots* game = start(questions(1, "C"));
    EXPECT_FLOAT_EQ(game->getRabbit()->getPositionY(), 125.f);
    driver.tap(bedCentre(8, 0));
    driver.advanceSeconds(4.f);
    EXPECT_TRUE(driver.logContains("Game_Gameover: score 0, success")) << "one question, judged wrong";
}
