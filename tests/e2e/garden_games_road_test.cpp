// The catch-the-rabbit, cross-river, dig-carrots, lotus-leaf and monster
// games through the real program: each is opened from its section list,
// played with scripted taps to its result layer, and its coins reach the
// stand-in service. Screenshots of each game mid-play and of each result go
// to the test's folder (and to $NUMIKO_SHOTS_DIR when set).
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/wait.h>

#include <gtest/gtest.h>
#include <json/json.h>

#include "StandinServer.h"
#include "e2e_support.h"

using namespace e2e;

namespace {

const float kOffsetX = (W - 1024) / 2;

Json::Value practiceOf(int bookId, int chapter, int section, int index)
{
    return servedBook(bookId)["chapters"][chapter]["sections"][section]["practices"][index];
}

int count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Leo (book 201) signs in and opens the chapter "Maths games".
void leoOpensMathsGames(Script& s) { s.signIn("leo", "pear22").wait(150).tap(621, 544).wait(40); }

// Drags the section list up as far as it goes (the last practice then
// stands at the bottom of the screen).
void scrollToEnd(Script& s) { s.drag(1200, 100, 1200, 640, 12).wait(40); }

class GardenGamesRoad : public ProgramTest {
protected:
    GardenGamesRoad() : ProgramTest("garden-games") {}

    // Runs the script and checks the one result layer and its coin report.
    std::string play(Script& s, const std::string& name, int frames)
    {
        std::ofstream(root + "/" + name + ".txt") << s.text();
        const ProgramRun run = runProgram(data, server->baseUrl(), root + "/" + name + ".txt", frames);
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
        return run.output;
    }
    int resultScore(const std::string& output, bool success)
    {
        const std::string line = "Game_Gameover: score ";
        const size_t at = output.find(line);
        EXPECT_NE(at, std::string::npos) << "no result layer\n" << output;
        if (at == std::string::npos) return -1;
        const int score = std::atoi(output.c_str() + at + line.size());
        EXPECT_NE(output.find(line + std::to_string(score) + (success ? ", success" : ", fail")), std::string::npos)
            << output;
        const auto reports = server->requests("/addcoins_history");
        EXPECT_EQ(reports.size(), 1u) << output;
        if (!reports.empty()) {
            EXPECT_EQ(reports[0].params.at("coins"), std::to_string(score * 10));
        }
        return score;
    }
    void expectShots(std::initializer_list<const char*> names)
    {
        expectShotsMoveOn(shots, std::vector<std::string>(names.begin(), names.end()));
        keepShots(shots);
    }
};

}  // namespace

TEST_F(GardenGamesRoad, CatchTheRabbitEscapesToTheCave)
{
    const Json::Value rabbit = practiceOf(102, 0, 0, 4);
    ASSERT_EQ(rabbit["game_id"].asString(), "8");
    Script s(shots);
    registerAndOpenChapter(s, 372, 543);
    s.at(720);
    scrollToEnd(s);
    s.shot("30-section-list-end").tap(918, 155);
    // Every answer when its question shows (every 2 s), the fourth one wrong.
    int right = 0;
    for (int q = 0; q < 10; ++q) {
        const int answer = std::atoi(rabbit["questions"][q]["answer"].asCString());
        const int option = q == 3 ? answer % 3 : answer - 1;
        if (option == answer - 1) ++right;
        s.at(880 + 105 * q).tap(888 + 94.6f * option, 77);
    }
    s.at(870).shot("31-rabbit-question");
    s.at(1300).shot("32-rabbit-chase");
    s.at(1860).shot("33-rabbit-cave");
    s.at(1960).shot("34-rabbit-run");
    s.at(2600).shot("35-rabbit-result");
    s.at(2650).tap(561, 246);
    s.at(2700).shot("36-section-list-after");
    const std::string output = play(s, "rabbit", 2710);
    EXPECT_NE(output.find("Game_CatchRabbit: escaped after 10 answers"), std::string::npos) << output;
    EXPECT_EQ(resultScore(output, true), right);
    expectShots({"31-rabbit-question", "32-rabbit-chase", "33-rabbit-cave", "34-rabbit-run", "35-rabbit-result"});
}

TEST_F(GardenGamesRoad, CrossTheRiverTenTurns)
{
    const Json::Value river = practiceOf(102, 1, 0, 1);
    ASSERT_EQ(river["game_id"].asString(), "9");
    Script s(shots);
    registerAndOpenChapter(s, 621, 544);
    s.at(720).shot("40-section-list").tap(918, 362);
    static const float layouts[3][4][2] = {{{0.4f, 0.34f}, {0.65f, 0.36f}},
                                           {{0.25f, 0.32f}, {0.5f, 0.36f}, {0.75f, 0.31f}},
                                           {{0.14f, 0.32f}, {0.4f, 0.36f}, {0.6f, 0.25f}, {0.85f, 0.31f}}};
    int frame = 800;
    int right = 0;
    for (int turn = 0; turn < 10; ++turn) {
        const Json::Value& q = river["questions"][turn];
        const int n = count(q["content"].asString(), "|") + 1;
        const int answer = std::atoi(q["answer"].asCString());
        const int k = turn == 2 ? answer % n + 1 : answer;  // the third turn on a wrong stone
        if (k == answer) ++right;
        s.at(frame).tap(layouts[n - 2][k - 1][0] * W, layouts[n - 2][k - 1][1] * H);
        if (turn == 0) s.at(frame + 30).shot("41-river-walk");
        if (turn == 1) s.at(frame + static_cast<int>(50 * (4 - k) * 1.2f) + 70).shot("42-river-leap");
        if (turn == 2) s.at(frame + static_cast<int>(50 * ((4 - k) * 1.2f + 1.2f)) + 25).shot("43-river-splash");
        frame += static_cast<int>(50 * ((4 - k) * 1.2f + 1.2f + (k == answer ? 3.4f : 0.8f))) + 20;
    }
    s.at(frame + 150).shot("44-river-result");
    s.at(frame + 400).tap(561, 246);
    const std::string output = play(s, "river", frame + 460);
    EXPECT_NE(output.find("Game_CrossRiver: turn 10 of 10"), std::string::npos) << output;
    EXPECT_EQ(resultScore(output, true), right);
    EXPECT_EQ(right, 9);
    expectShots({"41-river-walk", "42-river-leap", "43-river-splash", "44-river-result"});
}

TEST_F(GardenGamesRoad, DigTheCarrots)
{
    const Json::Value carrots = practiceOf(201, 1, 0, 0);
    ASSERT_EQ(carrots["game_id"].asString(), "10");
    Script s(shots);
    leoOpensMathsGames(s);
    s.shot("50-maths-games").tap(918, 496).wait(60);
    const float rabbitX = W / 2 + 468;
    int right = 0;
    for (int q = 0; q < 10; ++q) {
        const std::string answer = carrots["questions"][q]["answer"].asString();
        const int row = answer[0] - 'A';
        int column = answer[1] - '0';
        if (q == 4)
            column = (column + 1) % 10;  // the fifth question dug in the wrong bed
        else
            ++right;
        const float standX = kOffsetX + 149 + 83.7f * column;
        const int hops = static_cast<int>(std::ceil(2 * std::fabs(rabbitX - standX) / 334.8f));
        s.tap(kOffsetX + 107 + 83.7f * (column + 0.5f), 65 + 59.8f * (row + 0.5f));
        if (q == 0)
            s.wait(40).shot("51-carrots-hop").wait(int(50 * 0.9f * hops)).shot("52-carrots-dig");
        else
            s.wait(40 + int(50 * 0.9f * hops));
        s.wait(int(50 * (0.9f * hops + (q == 4 ? 1.2f : 1.8f))) + 20);
        if (q == 4) s.shot("53-carrots-after-wrong");
    }
    s.wait(150).shot("54-carrots-result").wait(250).tap(561, 246).wait(50);
    const std::string output = play(s, "carrots", s.frames());
    EXPECT_EQ(resultScore(output, true), right);
    expectShots({"51-carrots-hop", "52-carrots-dig", "53-carrots-after-wrong", "54-carrots-result"});
}

// The leaves carry their labels in a shuffled order the script cannot know:
// in each pair it first takes the leaf with the lower tag and then the other
// one, which is right whenever the first was. The game reaches its result
// layer either way; the score is the number of right landings.
void hopThePath(Script& s, int from, int steps)
{
    const float leaves[10][2] = {{0.7f, 0.8f},  {0.77f, 0.73f}, {0.55f, 0.72f}, {0.65f, 0.6f}, {0.38f, 0.71f},
                                 {0.48f, 0.6f}, {0.2f, 0.6f},   {0.35f, 0.52f}, {0.18f, 0.4f}, {0.34f, 0.33f}};
    for (int step = from; step < steps; ++step) {
        const int tag = step + 1;
        // Leaf 10 is tapped left of its centre, away from the result's back button.
        const float x = tag == 10 ? 425 : leaves[tag - 1][0] * W;
        const float y = tag == 10 ? 275 : leaves[tag - 1][1] * H;
        s.tap(x, y).wait(60);
    }
}

TEST_F(GardenGamesRoad, LotusLeavesInAnswerMode)
{
    ASSERT_EQ(practiceOf(201, 1, 0, 1)["game_id"].asString(), "14");
    Script s(shots);
    leoOpensMathsGames(s);
    s.tap(918, 362).wait(60).shot("60-lotus-question");
    s.tap(0.7f * W, 0.8f * H).wait(25).shot("61-lotus-jump").wait(35);
    hopThePath(s, 1, 10);
    s.wait(200).shot("62-lotus-result").wait(250).tap(561, 246).wait(50);
    const std::string output = play(s, "lotus", s.frames());
    const int right = count(output, "Right Answer");
    const bool crossed = right == 10;
    EXPECT_EQ(resultScore(output, crossed), right) << output;
    EXPECT_LE(count(output, "Wrong Answer"), 1) << output;
    expectShots({"60-lotus-question", "61-lotus-jump", "62-lotus-result"});
}

TEST_F(GardenGamesRoad, LotusLeavesInSequenceMode)
{
    const Json::Value hops = practiceOf(201, 1, 0, 2);
    ASSERT_EQ(hops["game_id"].asString(), "14");
    ASSERT_EQ(hops["questions"].size(), 4u);
    Script s(shots);
    leoOpensMathsGames(s);
    s.tap(918, 228).wait(60).shot("70-hops-first");
    for (int q = 0; q < 4; ++q) {
        hopThePath(s, 0, 10);
        s.wait(150);
        if (q == 2) s.shot("71-hops-short-list");
    }
    s.wait(150).shot("72-hops-result").wait(250).tap(561, 246).wait(50);
    const std::string output = play(s, "hops", s.frames());
    const int right = count(output, "Right Answer");
    EXPECT_NE(output.find("Game_LotusLeaf: question 4"), std::string::npos) << output;
    EXPECT_EQ(resultScore(output, true), right / 10) << output;
    expectShots({"70-hops-first", "71-hops-short-list", "72-hops-result"});
}

TEST_F(GardenGamesRoad, MonsterGameWonAfterTheLastQuestion)
{
    const Json::Value monster = practiceOf(201, 1, 1, 1);
    ASSERT_EQ(monster["game_id"].asString(), "12");
    Script s(shots);
    leoOpensMathsGames(s);
    scrollToEnd(s);
    // At the end of the list the monster's row stands at 557 when three rows
    // follow it; with more it is hidden under the title, so the list is
    // lowered again, which leaves its row at 424.
    const int rowsAfter = static_cast<int>(servedBook(201)["chapters"][1]["sections"][1]["practices"].size()) - 1 - 1;
    int monsterY = 557;
    if (rowsAfter > 3) {
        s.dragAndHold(1200, 600, 1200, 600 - 134 * (rowsAfter - 3)).wait(40);
        monsterY = 424;
    }
    s.shot("80-maths-games-end").tap(918, monsterY).wait(60).shot("81-monster-question");
    int right = 0;
    const int questions = static_cast<int>(monster["questions"].size());
    for (int q = 0; q < questions; ++q) {
        const std::string content = monster["questions"][q]["content"].asString();
        const int n = count(content, "|") + 1;
        const int answer = std::atoi(monster["questions"][q]["answer"].asCString());
        const int plate = q == 2 ? answer % n : answer - 1;  // the third throw misses
        if (plate == answer - 1) ++right;
        const int x0 = static_cast<int>((W - 180 * n + 40) / 2 + 70);
        // One monster sets out every 6 s: each question waits for the next.
        s.tap(x0 + 180 * plate, 70);
        if (q == 0)
            s.wait(14).shot("82-monster-throw").wait(286);
        else if (q == 2)
            s.wait(140).shot("83-monster-after-miss").wait(160);
        else
            s.wait(300);
    }
    s.wait(150).shot("84-monster-result").wait(250).tap(561, 246).wait(50);
    const std::string output = play(s, "monster", s.frames());
    EXPECT_NE(output.find("GameMonster: every question answered"), std::string::npos) << output;
    EXPECT_EQ(resultScore(output, true), right);
    expectShots({"81-monster-question", "82-monster-throw", "83-monster-after-miss", "84-monster-result"});
}
