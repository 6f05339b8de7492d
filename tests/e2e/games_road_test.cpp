// The three option games driven through the real program: a new pupil picks
// the games book, opens the pirate ship, the greedy cat and the woodpecker
// from the section list, plays each with scripted taps to its result layer
// and goes back; every result's coins reach the stand-in service.
// Screenshots of each game mid-play and of each result layer go to the
// test's folder (and to $NUMIKO_SHOTS_DIR when set, for looking at them).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>

#include <gtest/gtest.h>
#include <json/json.h>

#include "StandinServer.h"
#include "e2e_support.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

// The practices of the games book's first section, as the stand-in serves them.
Json::Value gamesSection()
{
    std::ifstream in(std::string(NUMIKO_SOURCE_DIR) + "/tools/standin/content/books/book_102.json");
    Json::Value book;
    Json::CharReaderBuilder reader;
    std::string errors;
    if (!Json::parseFromStream(reader, in, &book, &errors)) return Json::Value();
    return book["chapters"][0]["sections"][0]["practices"];
}

class GamesRoad : public ProgramTest {
protected:
    GamesRoad() : ProgramTest("games") {}
};

}  // namespace

// The road from a first start to the games book's section list: help
// pages, registration, the first syllabus, the games book, its first chapter.
// Design points (1366 x 768, origin bottom left).
void roadToSectionList(Script& s)
{
    registerAndOpenChapter(s, 372, 543);
    s.at(720).shot("00-section-list");
}

TEST_F(GamesRoad, PirateShipFromTheSectionList)
{
    ASSERT_EQ(gamesSection()[1]["game_id"].asString(), "5");
    Script s(shots);
    roadToSectionList(s);
    s.at(kGameStarts).tap(918, 362);
    // A grid of taps over the sea shoots whichever ship is under it first;
    // further taps wait for the next question.
    for (int q = 0; q < 10; ++q) {
        int f = 860 + 250 * q;
        for (double x : {120.0, 320.0, 520.0, 720.0, 920.0})
            for (double y : {340.0, 420.0, 500.0, 580.0}) {
                s.at(f).tap(x, y);
                f += 2;
            }
    }
    s.at(905).shot("01-ship-aiming");
    s.at(940).shot("02-ship-firing");
    s.at(1110).shot("03-ship-next-question");
    s.at(3400).shot("04-ship-result");
    s.at(3450).tap(kResultBack[0], kResultBack[1]);
    s.at(3500).shot("05-section-list-after");
    std::ofstream(root + "/ship.txt") << s.text();

    const ProgramRun run = runProgram(data, server->baseUrl(), root + "/ship.txt", 3510);
    const int status = run.status;
    const std::string& output = run.output;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("PirateShip: question 10 of 10"), std::string::npos) << output;
    const size_t result = output.find("Game_Gameover: score ");
    ASSERT_NE(result, std::string::npos) << "no result layer\n" << output;
    const int score = std::atoi(output.c_str() + result + 21);
    const auto reports = server->requests("/addcoins_history");
    ASSERT_EQ(reports.size(), 1u) << output;
    EXPECT_EQ(reports[0].version, "HTTP/1.0");
    EXPECT_EQ(reports[0].params.at("coins"), std::to_string(score * 10));
    expectShotsMoveOn(shots, {"00-section-list", "01-ship-aiming", "02-ship-firing", "03-ship-next-question",
                              "04-ship-result", "05-section-list-after"});
    keepShots(shots);
}

TEST_F(GamesRoad, GreedyCatFromTheSectionList)
{
    const Json::Value cat = gamesSection()[2];
    ASSERT_EQ(cat["game_id"].asString(), "6");
    Script s(shots);
    roadToSectionList(s);
    s.at(kGameStarts).tap(918, 228);
    // The right fish to the bowl, except in the fourth question.
    const double bowl[2] = {831, 70};
    int right = 0;
    for (int q = 0; q < 10; ++q) {
        const int answer = std::atoi(cat["questions"][q]["answer"].asCString());
        const int fish = q == 3 ? answer % 3 : answer - 1;
        if (fish == answer - 1) ++right;
        s.at(790 + 200 * q).drag(1161, 576 - 100 * fish, bowl[0], bowl[1], 4);
    }
    s.at(780).shot("11-cat-question");
    s.at(793).shot("12-cat-dragging");
    s.at(880).shot("13-cat-eating");
    s.at(1500).shot("14-cat-poisoned");
    s.at(2950).shot("15-cat-result");
    s.at(3000).tap(kResultBack[0], kResultBack[1]);
    std::ofstream(root + "/cat.txt") << s.text();

    const ProgramRun run = runProgram(data, server->baseUrl(), root + "/cat.txt", 3040);
    const int status = run.status;
    const std::string& output = run.output;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_EQ(right, 9);
    EXPECT_NE(output.find("Game_Gameover: score 9, success"), std::string::npos) << output;
    const auto reports = server->requests("/addcoins_history");
    ASSERT_EQ(reports.size(), 1u) << output;
    EXPECT_EQ(reports[0].params.at("coins"), "90");
    expectShotsMoveOn(shots,
                      {"11-cat-question", "12-cat-dragging", "13-cat-eating", "14-cat-poisoned", "15-cat-result"});
    keepShots(shots);
}

TEST_F(GamesRoad, WoodpeckerFromTheSectionList)
{
    const Json::Value bird = gamesSection()[3];
    ASSERT_EQ(bird["game_id"].asString(), "7");
    Script s(shots);
    roadToSectionList(s);
    s.at(kGameStarts).tap(918, 94);
    // The right hole, except in the second question.
    const double holes[4][2] = {{746, 612}, {979, 618}, {713, 359}, {1141, 450}};
    int right = 0;
    for (int q = 0; q < 10; ++q) {
        const int answer = std::atoi(bird["questions"][q]["answer"].asCString());
        const int hole = q == 1 ? answer % 4 : answer - 1;
        if (hole == answer - 1) ++right;
        s.at(790 + 240 * q).tap(holes[hole][0], holes[hole][1]);
    }
    s.at(780).shot("21-woodpecker-question");
    s.at(820).shot("22-woodpecker-flying");
    s.at(920).shot("23-woodpecker-right");
    s.at(1165).shot("24-woodpecker-snake");
    s.at(3260).shot("25-woodpecker-result");
    s.at(3300).tap(kResultBack[0], kResultBack[1]);
    std::ofstream(root + "/bird.txt") << s.text();

    const ProgramRun run = runProgram(data, server->baseUrl(), root + "/bird.txt", 3340);
    const int status = run.status;
    const std::string& output = run.output;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_EQ(right, 9);
    EXPECT_NE(output.find("Game_Gameover: score 9, success"), std::string::npos) << output;
    const auto reports = server->requests("/addcoins_history");
    ASSERT_EQ(reports.size(), 1u) << output;
    EXPECT_EQ(reports[0].params.at("coins"), "90");
    expectShotsMoveOn(shots, {"21-woodpecker-question", "22-woodpecker-flying", "23-woodpecker-right",
                              "24-woodpecker-snake", "25-woodpecker-result"});
    keepShots(shots);
}
