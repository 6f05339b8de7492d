// The three option games driven through the real program: a new pupil picks
// the games book, opens the pirate ship, the greedy cat and the woodpecker
// from the section list, plays each with scripted taps to its result layer
// and goes back; every result's coins reach the stand-in service.
// Screenshots of each game mid-play and of each result layer go to the
// test's folder (and to $NUMIKO_E2E_SHOTS when set, for looking at them).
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

namespace fs = std::filesystem;

namespace {

std::string runProgram(const std::string& data, const std::string& api, const std::string& input, int frames,
                       int& status)
{
    const std::string program = std::string(NUMIKO_BINARY_DIR) + "/classes/numiko";
    const std::string command = "NUMIKO_HEADLESS=1 SDL_AUDIODRIVER=dummy NUMIKO_RUN_FRAMES=" + std::to_string(frames) +
                                " NUMIKO_INPUT='" + input + "' NUMIKO_DATA_DIR='" + data + "' NUMIKO_API_BASE='" + api +
                                "' '" + program + "' 2>&1";
    std::string output;
    FILE* out = popen(command.c_str(), "r");
    if (!out) return output;
    char buffer[1024];
    while (fgets(buffer, sizeof buffer, out)) output += buffer;
    status = pclose(out);
    return output;
}

bool isPng(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char head[8] = {};
    in.read(head, 8);
    return in && std::string(head + 1, 3) == "PNG" && fs::file_size(path) > 1000;
}

void keepShots(const std::string& folder)
{
    const char* keep = std::getenv("NUMIKO_E2E_SHOTS");
    if (!keep || !*keep) return;
    fs::create_directories(keep);
    for (const auto& entry : fs::directory_iterator(folder))
        fs::copy_file(entry.path(), fs::path(keep) / entry.path().filename(), fs::copy_options::overwrite_existing);
}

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

// A script of timed input lines for NUMIKO_INPUT.
class Script {
public:
    void tap(int frame, double x, double y)
    {
        out << frame << " down " << x << " " << y << "\n" << frame + 1 << " up " << x << " " << y << "\n";
    }
    void drag(int frame, double x0, double y0, double x1, double y1)
    {
        out << frame << " down " << x0 << " " << y0 << "\n";
        for (int i = 1; i <= 4; ++i)
            out << frame + i << " move " << x0 + (x1 - x0) * i / 4 << " " << y0 + (y1 - y0) * i / 4 << "\n";
        out << frame + 5 << " up " << x1 << " " << y1 << "\n";
    }
    void text(int frame, const std::string& t) { out << frame << " text " << t << "\n"; }
    void shot(int frame, const std::string& path) { out << frame << " shot " << path << "\n"; }
    std::string str() const { return out.str(); }

private:
    std::ostringstream out;
};

class GamesRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string program = std::string(NUMIKO_BINARY_DIR) + "/classes/numiko";
        if (!fs::exists(program)) GTEST_SKIP() << "the program is not built: " << program;
        char pattern[] = "/tmp/numiko-e2e-games-XXXXXX";
        root = mkdtemp(pattern);
        data = root + "/data";
        shots = root + "/shots";
        fs::create_directories(shots);
        server = std::make_unique<standin::Server>(root + "/standin");
        server->start(0);
    }
    void TearDown() override
    {
        server.reset();
        if (!root.empty()) fs::remove_all(root);
    }
    std::string root, data, shots;
    std::unique_ptr<standin::Server> server;
};

}  // namespace

// The road from a first start to the games book's section list: help
// pages, registration, the first syllabus, the games book, its first chapter.
// Design points (1366 x 768, origin bottom left).
void roadToSectionList(Script& s, const std::string& shots)
{
    for (int i = 0; i < 5; ++i) s.tap(10 + 30 * i, 1229, 75);
    s.tap(205, 519, 499);
    s.text(210, "Kim");
    s.tap(215, 519, 415);
    s.text(220, "Lee");
    s.tap(225, 519, 330);
    s.text(230, "kim@example.org");
    s.tap(240, 437, 154);
    s.tap(340, 710, 576);
    s.tap(440, 1010, 614);
    s.tap(650, 372, 543);
    s.shot(720, shots + "/00-section-list.png");
}

const double kBack[2] = {561, 246};  // the result layer's back button
const int kGameStarts = 730;         // the tap on the game's start button

TEST_F(GamesRoad, PirateShipFromTheSectionList)
{
    ASSERT_EQ(gamesSection()[1]["game_id"].asString(), "5");
    Script s;
    roadToSectionList(s, shots);
    s.tap(kGameStarts, 918, 362);
    // A grid of taps over the sea shoots whichever ship is under it first;
    // further taps wait for the next question.
    for (int q = 0; q < 10; ++q) {
        int f = 860 + 250 * q;
        for (double x : {120.0, 320.0, 520.0, 720.0, 920.0})
            for (double y : {340.0, 420.0, 500.0, 580.0}) {
                s.tap(f, x, y);
                f += 2;
            }
    }
    s.shot(905, shots + "/01-ship-aiming.png");
    s.shot(940, shots + "/02-ship-firing.png");
    s.shot(1110, shots + "/03-ship-next-question.png");
    s.shot(3400, shots + "/04-ship-result.png");
    s.tap(3450, kBack[0], kBack[1]);
    s.shot(3500, shots + "/05-section-list-after.png");
    std::ofstream(root + "/ship.txt") << s.str();

    int status = -1;
    const std::string output = runProgram(data, server->baseUrl(), root + "/ship.txt", 3510, status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("PirateShip: question 10 of 10"), std::string::npos) << output;
    const size_t result = output.find("Game_Gameover: score ");
    ASSERT_NE(result, std::string::npos) << "no result layer\n" << output;
    const int score = std::atoi(output.c_str() + result + 21);
    const auto reports = server->requests("/addcoins_history");
    ASSERT_EQ(reports.size(), 1u) << output;
    EXPECT_EQ(reports[0].version, "HTTP/1.0");
    EXPECT_EQ(reports[0].params.at("coins"), std::to_string(score * 10));
    for (const char* shot : {"00-section-list", "01-ship-aiming", "02-ship-firing", "03-ship-next-question",
                             "04-ship-result", "05-section-list-after"})
        EXPECT_TRUE(isPng(shots + "/" + shot + ".png")) << shot;
    keepShots(shots);
}

TEST_F(GamesRoad, GreedyCatFromTheSectionList)
{
    const Json::Value cat = gamesSection()[2];
    ASSERT_EQ(cat["game_id"].asString(), "6");
    Script s;
    roadToSectionList(s, shots);
    s.tap(kGameStarts, 918, 228);
    // The right fish to the bowl, except in the fourth question.
    const double bowl[2] = {831, 70};
    int right = 0;
    for (int q = 0; q < 10; ++q) {
        const int answer = std::atoi(cat["questions"][q]["answer"].asCString());
        const int fish = q == 3 ? answer % 3 : answer - 1;
        if (fish == answer - 1) ++right;
        s.drag(790 + 200 * q, 1161, 576 - 100 * fish, bowl[0], bowl[1]);
    }
    s.shot(780, shots + "/11-cat-question.png");
    s.shot(793, shots + "/12-cat-dragging.png");
    s.shot(880, shots + "/13-cat-eating.png");
    s.shot(1500, shots + "/14-cat-poisoned.png");
    s.shot(2950, shots + "/15-cat-result.png");
    s.tap(3000, kBack[0], kBack[1]);
    std::ofstream(root + "/cat.txt") << s.str();

    int status = -1;
    const std::string output = runProgram(data, server->baseUrl(), root + "/cat.txt", 3040, status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_EQ(right, 9);
    EXPECT_NE(output.find("Game_Gameover: score 9, success"), std::string::npos) << output;
    const auto reports = server->requests("/addcoins_history");
    ASSERT_EQ(reports.size(), 1u) << output;
    EXPECT_EQ(reports[0].params.at("coins"), "90");
    for (const char* shot : {"11-cat-question", "12-cat-dragging", "13-cat-eating", "14-cat-poisoned", "15-cat-result"})
        EXPECT_TRUE(isPng(shots + "/" + shot + ".png")) << shot;
    keepShots(shots);
}

TEST_F(GamesRoad, WoodpeckerFromTheSectionList)
{
    const Json::Value bird = gamesSection()[3];
    ASSERT_EQ(bird["game_id"].asString(), "7");
    Script s;
    roadToSectionList(s, shots);
    s.tap(kGameStarts, 918, 94);
    // The right hole, except in the second question.
    const double holes[4][2] = {{746, 612}, {979, 618}, {713, 359}, {1141, 450}};
    int right = 0;
    for (int q = 0; q < 10; ++q) {
        const int answer = std::atoi(bird["questions"][q]["answer"].asCString());
        const int hole = q == 1 ? answer % 4 : answer - 1;
        if (hole == answer - 1) ++right;
        s.tap(790 + 240 * q, holes[hole][0], holes[hole][1]);
    }
    s.shot(780, shots + "/21-woodpecker-question.png");
    s.shot(820, shots + "/22-woodpecker-flying.png");
    s.shot(920, shots + "/23-woodpecker-right.png");
    s.shot(1165, shots + "/24-woodpecker-snake.png");
    s.shot(3260, shots + "/25-woodpecker-result.png");
    s.tap(3300, kBack[0], kBack[1]);
    std::ofstream(root + "/bird.txt") << s.str();

    int status = -1;
    const std::string output = runProgram(data, server->baseUrl(), root + "/bird.txt", 3340, status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_EQ(right, 9);
    EXPECT_NE(output.find("Game_Gameover: score 9, success"), std::string::npos) << output;
    const auto reports = server->requests("/addcoins_history");
    ASSERT_EQ(reports.size(), 1u) << output;
    EXPECT_EQ(reports[0].params.at("coins"), "90");
    for (const char* shot : {"21-woodpecker-question", "22-woodpecker-flying", "23-woodpecker-right",
                             "24-woodpecker-snake", "25-woodpecker-result"})
        EXPECT_TRUE(isPng(shots + "/" + shot + ".png")) << shot;
    keepShots(shots);
}
