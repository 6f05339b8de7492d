// The clear-ball, puzzle and memory games driven through the real program:
// Leo opens each from the "Maths games" chapter, plays it with scripted taps
// and drags to its result layer, and the coins reach the stand-in service.
// The puzzle and memory deals come from NUMIKO_SHUFFLE_SEED, which the test
// deals again to know where each piece and card goes; the clear-ball taps are
// planned by playing the same game in this process first: the physics runs a
// fixed step a frame and the program a fixed 0.02 s a frame, so the balls
// fall the same way when every tap comes at the same frame of the game.
// Screenshots mid-play and of each result go to the test's folder (and to
// $NUMIKO_SHOTS_DIR when set, for looking at them).
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include <gtest/gtest.h>
#include <json/json.h>

#include "StandinServer.h"
#include "app/Globals.h"
#include "e2e_support.h"
#include "games/Game_Clearball.h"
#include "games/Game_Memory.h"
#include "games/Game_Puzzle.h"
#include "games/ShuffleSource.h"
#include "learning/PracticeState.h"
#include "testing/EngineDriver.h"

using namespace e2e;
using namespace cocos2d;

namespace {

Json::Value practice(const std::string& id)
{
    std::ifstream in(std::string(NUMIKO_SOURCE_DIR) + "/tools/standin/content/books/book_201.json");
    Json::Value book;
    Json::CharReaderBuilder reader;
    std::string errors;
    if (!Json::parseFromStream(reader, in, &book, &errors)) return Json::Value();
    for (const Json::Value& chapter : book["chapters"])
        for (const Json::Value& section : chapter["sections"])
            for (const Json::Value& p : section["practices"])
                if (p["practice_id"].asString() == id) return p;
    return Json::Value();
}

// Leo signs in and opens the "Maths games" chapter; `scroll` lifts the
// section list by that many points (held, so it does not glide).
void openChapter(Script& s, float scroll, const std::string& shot)
{
    s.signIn("leo", "pear22").wait(150).tap(621, 544).wait(40);
    if (scroll > 0) s.dragAndHold(600, 100, 600, 100 + scroll).wait(30);
    s.shot(shot);
}

// One tap at a point, as the in-process plan found it, at a frame counted
// from the game's start.
struct PlannedTap {
    int frame;
    CCPoint at;
};

class BallPuzzleMemoryRoad : public ProgramTest {
protected:
    BallPuzzleMemoryRoad() : ProgramTest("ball-puzzle-memory") { keepShotsAtEnd = true; }
    void TearDown() override
    {
        unsetenv("NUMIKO_SHUFFLE_SEED");
        ProgramTest::TearDown();
    }
    ProgramRun run(const Script& s, const std::string& name)
    {
        std::ofstream(root + "/" + name + ".txt") << s.text();
        return runProgram(data, server->baseUrl(), root + "/" + name + ".txt", s.frames());
    }
    void expectResult(const ProgramRun& run)
    {
        ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
        EXPECT_NE(run.output.find("Game_Gameover: score 10, success"), std::string::npos) << run.output;
        const auto reports = server->requests("/addcoins_history");
        ASSERT_EQ(reports.size(), 1u) << run.output;
        EXPECT_EQ(reports[0].params.at("coins"), "100");
    }
};

// Plays the clear-ball game in this process as the program will: each
// question's balls (`first` and `second` tags of question i) are tapped once
// every ball has come to rest. Returns the taps, frames counted from the
// game's first frame.
std::vector<PlannedTap> planClearball(const Json::Value& questions, bool token)
{
    std::vector<PlannedTap> taps;
    numiko::testing::EngineDriver driver;
    setScreenMetrics(1366, 768);
    isTeacherEdition = false;
    isInClass = false;
    driver.run(CCScene::create());
    driver.run(CCTransitionMoveInR::create(0.5f, Game_Clearball::scene(questions, 0)));
    int frame = 1;
    auto wait = [&](int frames) {
        driver.advance(frames);
        frame += frames;
    };
    auto tap = [&](CCNode* ball) {
        if (!ball) return;
        taps.push_back({frame, ball->getPosition()});
        driver.tap(ball->getPosition());
        frame += 2;
    };
    wait(200);
    Game_Clearball* game = driver.findRunning<Game_Clearball>();
    if (!game) return taps;
    for (int i = 0; i < 10 && game->getRightCount() == i; ++i) {
        if (!token) {
            tap(game->getChildByTag(500 + i));
            wait(4);
            tap(game->getChildByTag(600 + i));
        } else {
            // The pieces of question i: the first balls tagged 700 + j that
            // show them and are not selected yet.
            const std::vector<std::string> pieces = Game_Clearball::tokenPieces(questions[i]["content"].asString());
            for (size_t j = 0; j < pieces.size(); ++j) {
                CCNode* found = nullptr;
                for (unsigned c = 0; c < game->getChildren()->count() && !found; ++c) {
                    CCNode* n = static_cast<CCNode*>(game->getChildren()->objectAtIndex(c));
                    CCNode* label = n->getChildByTag(300 + static_cast<int>(j));
                    if (n->getTag() == 700 + static_cast<int>(j) && label && !game->isSelected(n) &&
                        numiko::testing::EngineDriver::labelText(label) == pieces[j])
                        found = n;
                }
                tap(found);
                wait(4);
            }
        }
        wait(60);
    }
    return taps;
}

}  // namespace

TEST_F(BallPuzzleMemoryRoad, ClearBallsUsualAndTokenModes)
{
    struct Mode {
        const char* id;
        bool token;
        float scroll, startY;
        const char* prefix;
    };
    for (const Mode& mode : {Mode{"20104", false, 300, 492, "1"}, Mode{"20112", true, 700, 308, "2"}}) {
        SCOPED_TRACE(mode.id);
        const Json::Value questions = practice(mode.id)["questions"];
        ASSERT_EQ(questions.size(), 10u);
        const std::vector<PlannedTap> taps = planClearball(questions, mode.token);
        ASSERT_GE(taps.size(), 20u);

        TearDown();
        SetUp();
        const std::string p = mode.prefix;
        Script s(shots);
        openChapter(s, mode.scroll, p + "0-sections");
        s.tap(918, mode.startY);
        // The frame of the tap's release, when the game's scene replaces the
        // list: the plan counts its frames from there.
        const int start = s.frames() - 11;
        for (const PlannedTap& t : taps) s.at(start + t.frame).tap(t.at.x, t.at.y);
        s.at(start + 100).shot(p + "1-balls-falling");
        s.at(start + 199).shot(p + "2-balls-resting");
        s.at(start + taps[2].frame + 1).shot(p + "3-balls-selected");
        s.at(start + taps.back().frame + 100).shot(p + "4-balls-result");
        s.at(start + taps.back().frame + 140).tap(kResultBack[0], kResultBack[1]).wait(60);
        const ProgramRun r = run(s, std::string("balls") + mode.id);
        expectResult(r);
        EXPECT_NE(r.output.find("10+++++++++"), std::string::npos) << r.output;
        keepShots(shots);
    }
}

TEST_F(BallPuzzleMemoryRoad, PuzzleFromTheGardenGames)
{
    for (int k = 0; k < 9; ++k) puzzleCellOrder[k] = puzzlePieceOrder[k] = k;
    ShuffleSource::seed(kSeed);
    Game_Puzzle::dealOrders();
    setenv("NUMIKO_SHUFFLE_SEED", std::to_string(kSeed).c_str(), 1);
    setScreenMetrics(1366, 768);

    Script s(shots);
    openChapter(s, 0, "30-sections");
    s.tap(918, 95);
    const int start = s.frames();
    for (int n = 0; n < 9; ++n) {
        const CCPoint cell = Game_Puzzle::cellPoint(Game_Puzzle::cellOfPiece(n));
        s.at(start + 200 + 200 * n).drag(683, 75, cell.x, cell.y, 8);
    }
    s.at(start + 100).shot("31-puzzle-falling");
    s.at(start + 200 + 200 * 3 + 5).shot("32-puzzle-dragging");
    s.at(start + 200 + 200 * 5 + 100).shot("33-puzzle-half-done");
    s.at(start + 200 + 200 * 8 + 30).shot("34-puzzle-solved");
    s.at(start + 200 + 200 * 8 + 200).shot("35-puzzle-result");
    s.at(start + 200 + 200 * 8 + 240).tap(kResultBack[0], kResultBack[1]).wait(60);
    const ProgramRun r = run(s, "puzzle");
    expectResult(r);
    EXPECT_NE(r.output.find("Game_Puzzle: solved"), std::string::npos) << r.output;
}

TEST_F(BallPuzzleMemoryRoad, MemoryCardsAndPicturePairs)
{
    struct Mode {
        const char* id;
        float startY;
        const char* prefix;
    };
    for (const Mode& mode : {Mode{"20110", 576, "4"}, Mode{"20111", 442, "5"}}) {
        SCOPED_TRACE(mode.id);
        const int initial[16] = {0, 10, 1, 11, 2, 12, 3, 13, 4, 14, 5, 15, 6, 16, 7, 17};
        std::copy(initial, initial + 16, memoryCardOrder);
        ShuffleSource::seed(kSeed);
        Game_Memory::deal();
        auto cardAt = [](int v) {
            const int k = static_cast<int>(std::find(memoryCardOrder, memoryCardOrder + 16, v) - memoryCardOrder);
            return CCPoint(683 - 256 + (k % 4) * 171, 768 * 0.7f - (k / 4) * 121);
        };

        TearDown();
        SetUp();
        setenv("NUMIKO_SHUFFLE_SEED", std::to_string(kSeed).c_str(), 1);
        const std::string p = mode.prefix;
        Script s(shots);
        openChapter(s, 700, p + "0-sections");
        s.tap(918, mode.startY);
        int f = s.frames() + 60;
        // First a pair that does not belong together, then every pair.
        s.at(f).tap(cardAt(0).x, cardAt(0).y).at(f + 60).tap(cardAt(1).x, cardAt(1).y);
        s.at(f + 30).shot(p + "1-memory-turning");
        s.at(f + 115).shot(p + "2-memory-two-open");
        f += 180;
        for (int q = 0; q < 8; ++q) {
            s.at(f).tap(cardAt(q).x, cardAt(q).y).at(f + 60).tap(cardAt(10 + q).x, cardAt(10 + q).y);
            if (q == 3) s.at(f + 120).shot(p + "3-memory-blinking");
            f += 180;
        }
        s.at(f + 60).shot(p + "4-memory-result");
        s.at(f + 100).tap(kResultBack[0], kResultBack[1]).wait(60);
        const ProgramRun r = run(s, std::string("memory") + mode.id);
        expectResult(r);
        EXPECT_NE(r.output.find("Game_Memory: all cards cleared"), std::string::npos) << r.output;
        keepShots(shots);
    }
}
