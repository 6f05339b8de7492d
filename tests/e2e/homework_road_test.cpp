// A pupil's homework through the real program against the stand-in service.
// Mia signs in and the start-up reminder opens her assignment list; she looks
// at its tabs, opens the "Maths games" homework, solves its picture puzzle
// and its one-question practice, coming back to the homework's practices
// after each, and goes back to the list. In a second run she opens the list
// from the chapter list, where it synchronises first, opens the clock test
// and leaves. Screenshots go to the test's folder (and to $NUMIKO_SHOTS_DIR
// when set, for looking at them).
#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/wait.h>

#include <gtest/gtest.h>
#include <json/json.h>

#include "StandinServer.h"
#include "app/Globals.h"
#include "e2e_support.h"
#include "games/Game_Puzzle.h"
#include "games/ShuffleSource.h"

using namespace e2e;
using namespace cocos2d;

namespace {

// Design points, origin bottom left (1366 × 768).
// The list: tabs left of the 900-wide panel, start buttons at its right.
const float kTabX = W / 2 - 0.48f * 900 - 75;
const float kUndoneTabY = 0.7f * H, kDoneTabY = 0.5f * H, kAllTabY = 0.3f * H;
const float kStartX = W / 2 + 0.4f * 900 - 85;
const float kFirstRowY = 0.86f * H, kRowStep = 0.3f * H;
const float kCloseX = W / 2 + 450, kCloseY = H - 38;
// The practice list: row i around 650 − 130 i (its back arrow is kBackX, kBackY).
auto practiceRow = [](int i) { return 650 - 130.f * i; };
// The summary's way back.
const float kSummaryBack[2] = {W / 2 - 110 - 15, 0.3f * H};
// The one-question practice: two options in two columns, then submit.
const float kSecondOptionX = 0.7f * W, kOptionY = 0.65f * H;
// The chapter list's class toggle and the homework button in the menu it opens.
const float kClassToggleX = 1121.7f, kClassToggleY = H - 48, kTaskButtonX = 1068, kTaskButtonY = H - 238;

class HomeworkRoad : public ProgramTest {
protected:
    HomeworkRoad() : ProgramTest("homework") { keepShotsAtEnd = true; }
    void SetUp() override
    {
        ProgramTest::SetUp();
        server->faults().clear("/get_assignments");
    }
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
    static bool exitedCleanly(const ProgramRun& r) { return WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0; }
};

}  // namespace

TEST_F(HomeworkRoad, FromTheReminderThroughAGameAndAPracticeAndBack)
{
    // The puzzle deals from the seed; dealing it here tells where each piece goes.
    for (int k = 0; k < 9; ++k) puzzleCellOrder[k] = puzzlePieceOrder[k] = k;
    ShuffleSource::seed(kSeed);
    Game_Puzzle::dealOrders();
    setenv("NUMIKO_SHUFFLE_SEED", std::to_string(kSeed).c_str(), 1);
    setScreenMetrics(W, H);

    Script s(shots);
    s.signIn("mia", "apple1")
        .wait(260)
        .shot("01-reminder")
        .tap(W / 2, kReminderButtonY)
        .wait(60)
        .shot("02-list-not-done")
        .tap(kTabX, kDoneTabY)
        .wait(20)
        .shot("03-list-done")
        .tap(kTabX, kAllTabY)
        .wait(20)
        .shot("04-list-all")
        .tap(kTabX, kUndoneTabY)
        .wait(20)
        .tap(kStartX, kFirstRowY)
        .wait(30)
        .shot("05-maths-games-practices")
        .tap(683, practiceRow(0));  // the picture puzzle
    const int start = s.frames();
    for (int n = 0; n < 9; ++n) {
        const CCPoint cell = Game_Puzzle::cellPoint(Game_Puzzle::cellOfPiece(n));
        s.at(start + 200 + 200 * n).drag(683, 75, cell.x, cell.y, 8);
    }
    s.at(start + 100).shot("06-puzzle");
    s.at(start + 200 + 200 * 8 + 200).shot("07-puzzle-result");
    s.at(start + 200 + 200 * 8 + 240)
        .tap(kResultBack[0], kResultBack[1])
        .wait(60)
        .shot("08-back-from-the-puzzle")
        .tap(683, practiceRow(1))
        .wait(60)
        .shot("09-question")  // the one-question practice
        .tap(kSecondOptionX, kOptionY)
        .tap(submitX, submitY)
        .wait(70)
        .shot("10-right")
        .tap(submitX, submitY)
        .wait(150)
        .shot("11-summary")
        .tap(kSummaryBack[0], kSummaryBack[1])
        .wait(60)
        .shot("12-back-from-the-practice")
        .tap(kBackX, kBackY)
        .wait(90)
        .shot("13-list-again")
        .tap(kCloseX, kCloseY)
        .wait(60)
        .shot("14-main-menu");
    const ProgramRun r = run(s, "reminder");
    ASSERT_TRUE(exitedCleanly(r)) << r.output;

    EXPECT_NE(r.output.find("Game_Puzzle: solved"), std::string::npos) << r.output;
    const auto syncs = server->requests("/get_assignments");
    ASSERT_EQ(syncs.size(), 2u) << "the start-up check, then the list reached from the practices: " << r.output;
    EXPECT_EQ(syncs[0].params.at("max_updated"), "0");
    EXPECT_EQ(syncs[1].params.at("max_updated"), "2026-12-04 08:00:00") << "only what changed since";
    // The practice's answers reach the service as homework.
    bool homework = false;
    for (const auto& upload : server->requests("/student_history")) {
        Json::Value doc;
        if (Json::Reader().parse(upload.params.at("data"), doc) && doc["type"].asString() == "task") homework = true;
    }
    EXPECT_TRUE(homework) << r.output;
    expectShotsMoveOn(
        shots, {"01-reminder", "02-list-not-done", "03-list-done", "04-list-all", "05-maths-games-practices",
                "06-puzzle", "07-puzzle-result", "08-back-from-the-puzzle", "09-question", "10-right", "11-summary",
                "12-back-from-the-practice", "13-list-again", "14-main-menu"});
}

TEST_F(HomeworkRoad, FromTheChapterListTheListSynchronisesFirst)
{
    // The start-up check finds nothing, so no reminder stands in the way.
    server->faults().replaceReply("/get_assignments",
                                  R"({"status":"1","timenow":"2026-12-12 00:00:00","assignments":[]})", 200, 1);
    Script s(shots);
    s.signIn("mia", "apple1")
        .wait(260)
        .shot("21-chapters")
        .tap(kClassToggleX, kClassToggleY)
        .wait(20)
        .shot("22-class-menu")
        .tap(kTaskButtonX, kTaskButtonY)
        .wait(90)
        .shot("23-list-synchronised")
        .dragAndHold(683, 150, 683, 450)
        .wait(5)
        .shot("24-list-dragged")
        .wait(30)
        .tap(kStartX, kFirstRowY - kRowStep)
        .wait(30)
        .shot("25-clock-test-practices")
        .tap(kBackX, kBackY)
        .wait(90)
        .shot("26-list-again");
    const ProgramRun r = run(s, "chapters");
    ASSERT_TRUE(exitedCleanly(r)) << r.output;
    const auto syncs = server->requests("/get_assignments");
    ASSERT_EQ(syncs.size(), 3u) << r.output;
    EXPECT_EQ(syncs[1].query, "user_id=1&key=k-mia-0001&max_updated=0") << "nothing was stored by the check";
    expectShotsMoveOn(
        shots, {"21-chapters", "22-class-menu", "23-list-synchronised", "24-list-dragged", "25-clock-test-practices"});
}
