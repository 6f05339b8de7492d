// The four games that play one scene per question, driven through the real
// program from the section list to the result layer: the parking game and the
// balloons and the shop from the games book, the train from the clocks and
// shapes book. Each plays every question of its practice with scripted
// touches, one of them wrong. Screenshots of each game mid-play and of each
// result layer go to the test's folder (and to $NUMIKO_SHOTS_DIR when set).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include <gtest/gtest.h>
#include <json/json.h>

#include "StandinServer.h"
#include "e2e_support.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

std::vector<std::string> split(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at = text.find('|'); at != std::string::npos; at = text.find('|', start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// From a first start (help pages, registration, the first syllabus, the games
// book) to chapter `chapter`'s section list. Design points, origin bottom left.
void roadToGamesBook(Script& s, float chapterX)
{
    registerAndOpenChapter(s, chapterX, 543);
    s.at(720).shot("00-section-list");
}

class ChainRoad : public ProgramTest {
protected:
    ChainRoad() : ProgramTest("chain") { keepShotsAtEnd = true; }

    // Runs the script; the result layer's score from the log, or −1.
    int play(Script& s, const std::string& name, int frames, std::string& output)
    {
        std::ofstream(root + "/" + name + ".txt") << s.text();
        const ProgramRun run = runProgram(data, server->baseUrl(), root + "/" + name + ".txt", frames);
        output = run.output;
        if (!(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)) return -2;
        const size_t result = output.find("Game_Gameover: score ");
        return result == std::string::npos ? -1 : std::atoi(output.c_str() + result + 21);
    }
    void expectCoins(int score, const std::string& output)
    {
        const auto reports = server->requests("/addcoins_history");
        ASSERT_EQ(reports.size(), 1u) << output;
        EXPECT_EQ(reports[0].params.at("coins"), std::to_string(score * 10));
    }
    void expectShots(std::initializer_list<const char*> names)
    {
        expectShotsMoveOn(shots, std::vector<std::string>(names.begin(), names.end()));
        keepShots(shots);
    }
};

}  // namespace

TEST_F(ChainRoad, ParkingFromTheSectionList)
{
    const Json::Value parking = servedBook(102)["chapters"][0]["sections"][0]["practices"][0];
    ASSERT_EQ(parking["game_id"].asString(), "1");
    const Json::Value& questions = parking["questions"];
    const int count = static_cast<int>(questions.size());
    ASSERT_GE(count, 5);
    Script s(shots);
    roadToGamesBook(s, 372);
    s.at(kGameStarts).tap(918, 496);
    // A stroke from the car to the middle of a bay's band; the second question
    // goes to the wrong bay.
    const float bandMiddle[4] = {209, 354, 500, 644};
    int right = 0;
    for (int q = 0; q < count; ++q) {
        const int answer = std::atoi(questions[q]["answer"].asCString());
        const int bay = q == 1 ? answer % 4 + 1 : answer;
        if (bay == answer) ++right;
        const float y = bandMiddle[bay - 1];
        s.at(800 + 450 * q).stroke({{100, 384}, {250, 384}, {420, y}, {600, y}, {880, y}});
    }
    s.at(790).shot("10-parking-question");
    s.at(880).shot("11-parking-driving");
    s.at(1050).shot("12-parking-parked");
    s.at(1500).shot("13-parking-wrong-bay");
    s.at(800 + 450 * (count - 1) + 60).shot("14-parking-three-options");
    const int end = 800 + 450 * count;
    s.at(end + 100).shot("15-parking-result");
    s.at(end + 150).tap(kResultBack[0], kResultBack[1]);
    s.at(end + 200).shot("16-section-list-after");

    std::string output;
    const int score = play(s, "parking", end + 210, output);
    ASSERT_GE(score, 0) << output;
    EXPECT_NE(output.find("Game_Parking: question " + std::to_string(count) + " of " + std::to_string(count)),
              std::string::npos)
        << output;
    EXPECT_EQ(score, right) << output;
    EXPECT_NE(output.find("Game_Gameover: score " + std::to_string(right) + ", success"), std::string::npos);
    expectCoins(score, output);
    expectShots({"10-parking-question", "11-parking-driving", "12-parking-parked", "13-parking-wrong-bay",
                 "14-parking-three-options", "15-parking-result", "16-section-list-after"});
}

TEST_F(ChainRoad, ShootBalloonFromTheSectionList)
{
    const Json::Value balloon = servedBook(102)["chapters"][1]["sections"][0]["practices"][0];
    ASSERT_EQ(balloon["game_id"].asString(), "2");
    const Json::Value& questions = balloon["questions"];
    const int count = static_cast<int>(questions.size());
    Script s(shots);
    roadToGamesBook(s, 621);
    s.at(kGameStarts).tap(918, 496);
    // Spots inside each patch of the bad man's balloon (centre 0.75 × 1366, 510).
    const float patch[4][2] = {{919, 557}, {1144, 582}, {1023, 685}, {1027, 482}};
    int right = 0;
    for (int q = 0; q < count; ++q) {
        const int answer = std::atoi(questions[q]["answer"].asCString());
        const int part = q == 2 ? answer % 4 + 1 : answer;
        if (part == answer) ++right;
        s.at(800 + 350 * q).tap(patch[part - 1][0], patch[part - 1][1]);
    }
    s.at(790).shot("20-balloon-question");
    s.at(830).shot("21-balloon-aiming");
    s.at(880).shot("22-balloon-popping");
    s.at(800 + 700 + 100).shot("23-balloon-rebound");
    s.at(800 + 700 + 200).shot("24-balloon-own-pops");
    const int end = 800 + 350 * count;
    s.at(end + 100).shot("25-balloon-result");
    s.at(end + 150).tap(kResultBack[0], kResultBack[1]);

    std::string output;
    const int score = play(s, "balloon", end + 200, output);
    ASSERT_GE(score, 0) << output;
    EXPECT_NE(output.find("Game_ShootBalloon: question " + std::to_string(count) + " of"), std::string::npos);
    EXPECT_EQ(score, right) << output;
    EXPECT_NE(output.find("Game_Gameover: score " + std::to_string(right) + ", success"), std::string::npos);
    expectCoins(score, output);
    expectShots({"20-balloon-question", "21-balloon-aiming", "22-balloon-popping", "23-balloon-rebound",
                 "24-balloon-own-pops", "25-balloon-result"});
}

TEST_F(ChainRoad, SupermarketFromTheSectionList)
{
    const Json::Value shop = servedBook(102)["chapters"][1]["sections"][1]["practices"][0];
    ASSERT_EQ(shop["game_id"].asString(), "4");
    const Json::Value& questions = shop["questions"];
    const int count = static_cast<int>(questions.size());
    Script s(shots);
    roadToGamesBook(s, 621);
    s.at(kGameStarts).tap(918, 160);
    // The drawer's money areas (drawer at (955, −42), 446 wide, anchored at
    // the bottom middle): notes 50, 10 yuan and the 5 and 1 jiao coins.
    const int values[] = {500, 200, 100, 50, 10, 5, 1};
    const float area[7][2] = {{832, 170}, {902, 172}, {967, 175}, {1022, 177}, {1083, 180}, {1074, 85}, {1129, 85}};
    int right = 0;
    for (int q = 0; q < count; ++q) {
        const std::vector<std::string> content = split(questions[q]["content"].asString());
        int change = std::atoi(content[0].c_str()) - std::atoi(content[1].c_str());
        int f = 800 + 330 * q + 80;
        if (q == 0) {  // a 100 jiao note too many, taken back from the counter
            s.at(f).tap(area[2][0], area[2][1]);
            s.at(f + 8).tap(716 + 32, 258 + 34);
            f += 16;
        }
        int pieces = 0;
        for (int k = 0; k < 7; ++k)
            while (change >= values[k]) {
                change -= values[k];
                // The third turn leaves its last piece out: too little change.
                if (q == 2 && change == 0) break;
                s.at(f).tap(area[k][0], area[k][1]);
                f += 8;
                ++pieces;
            }
        if (q != 2) ++right;
        if (q == 1) s.at(f).shot("32-shop-change-laid");
        s.at(f + 4).tap(955, 8);  // the OK strip
    }
    s.at(800).shot("30-shop-walking-in");
    s.at(870).shot("31-shop-paying");
    s.at(800 + 330 * 1 + 160).shot("33-shop-happy");
    s.at(800 + 330 * 2 + 170).shot("34-shop-sad");
    const int end = 800 + 330 * count;
    s.at(end + 100).shot("35-shop-result");
    s.at(end + 150).tap(kResultBack[0], kResultBack[1]);

    std::string output;
    const int score = play(s, "shop", end + 200, output);
    ASSERT_GE(score, 0) << output;
    EXPECT_NE(output.find("Game_Supermarket: question " + std::to_string(count) + " of"), std::string::npos);
    EXPECT_EQ(score, right) << output;
    EXPECT_NE(output.find("Game_Gameover: score " + std::to_string(right) + ", success"), std::string::npos);
    expectCoins(score, output);
    // At frame 870 the shopper has not moved on from the walk-in picture yet
    // (the two shots are the same frame), so "31" is compared with what follows only.
    expectShots({"30-shop-walking-in"});
    expectShots({"31-shop-paying", "32-shop-change-laid", "33-shop-happy", "34-shop-sad", "35-shop-result"});
}

TEST_F(ChainRoad, TrainFromTheSectionList)
{
    const Json::Value shapes = servedBook(201);
    const Json::Value& sections = shapes["chapters"][1]["sections"];
    const Json::Value train = sections[1]["practices"][2];
    ASSERT_EQ(train["game_id"].asString(), "13");
    const Json::Value& questions = train["questions"];
    const int count = static_cast<int>(questions.size());
    Script s(shots);
    s.signIn("leo", "pear22").wait(150).tap(621, 544).wait(60);  // the "Maths games" chapter
    // The train is the third practice of the second section, the last
    // section: lift the list as far as it goes, which leaves the last row at
    // the bottom; rows of one section are 134 apart, the third from the end
    // at 425.
    const int rowsFromEnd = static_cast<int>(sections[1]["practices"].size()) - 1 - 2;
    ASSERT_EQ(sections.size(), 2u);
    s.dragAndHold(700, 100, 700, 650).wait(10).dragAndHold(700, 100, 700, 650).wait(60);
    s.shot("40-section-list-lifted");
    s.tap(918, 425 + 134 * (rowsFromEnd - 2));
    const int base = s.frames() - 10;
    // Option cars of 150 in a row centred under the train, 40 apart; train
    // cars behind an engine of 200 from x 275, 150 apart.
    int f = base + 80;
    int right = 0;
    for (int q = 0; q < count; ++q) {
        const std::vector<std::string> cars = split(questions[q]["text"].asString());
        const std::vector<std::string> options = split(questions[q]["content"].asString());
        const std::vector<std::string> answers = split(questions[q]["answer"].asString());
        const int n = static_cast<int>(options.size());
        const int x0 = static_cast<int>((1366 - n * 190 + 40) / 2.0 + 75);
        std::vector<int> blanks;
        for (size_t i = 0; i < cars.size(); ++i)
            if (cars[i] == "__") blanks.push_back(static_cast<int>(i));
        // The second train gets its first blank's car from the next option: wrong.
        const bool wrong = q == 1;
        if (!wrong) ++right;
        for (size_t k = 0; k < blanks.size(); ++k) {
            int option = std::atoi(answers[k].c_str()) - 1;
            if (wrong && k == 0) option = (option + 1) % n;
            if (wrong && k == 1) option = std::atoi(answers[0].c_str()) - 1;
            const int ox = x0 + 190 * option;
            s.at(f).drag(ox, 160, 275 + 150 * blanks[k] + 8, 375 + 6, 8);
            if (q == 0 && k == 0) s.at(f + 4).shot("41-train-dragging");
            f += 30;
        }
        if (q == 0) s.at(f + 20).shot("42-train-leaving");
        if (q == 1) s.at(f + 30).shot("43-train-shaking");
        f += 200;
    }
    s.at(base + 60).shot("40-train-question");
    s.at(f + 60).shot("44-train-result");
    s.at(f + 110).tap(kResultBack[0], kResultBack[1]);

    std::string output;
    const int score = play(s, "train", f + 160, output);
    ASSERT_GE(score, 0) << output;
    EXPECT_NE(output.find("GameTrain: question " + std::to_string(count) + " of"), std::string::npos) << output;
    EXPECT_NE(output.find("GameTrain: train 2 wrong"), std::string::npos) << output;
    EXPECT_EQ(score, right) << output;
    EXPECT_NE(output.find("Game_Gameover: score " + std::to_string(right) + ", success"), std::string::npos);
    expectShots({"40-section-list-lifted", "40-train-question", "41-train-dragging", "42-train-leaving",
                 "43-train-shaking", "44-train-result"});
}
