// The answer widgets through the real program: Leo signs in and opens the
// chapter "Clocks and calendars". In the alarm-clock practice he drags the
// hands to 3 o'clock and to half past twelve; in the writing practice he
// writes a four, a six after a given five, and a zero over their templates.
// Every answer is judged right in the answer history the stand-in receives.
// Screenshots go to $NUMIKO_SHOTS_DIR when set.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>

#include <gtest/gtest.h>
#include <json/json.h>

#include "StandinServer.h"
#include "e2e_support.h"

namespace fs = std::filesystem;
using namespace e2e;

// Signs Leo in and opens practice `row` (1-based) of chapter 3's first section.
void openPractice(Script& s, int row)
{
    s.signIn("leo", "pear22")
        .wait(150)
        .shot("01-chapters")
        .tap(871, 544)  // chapter 3
        .wait(40)
        .shot("02-sections")
        .tap(918, 496 - 134 * (row - 1))  // the practice's start button
        .wait(40);
}

// The practice's answer history as the stand-in received it.
Json::Value uploadedPractice(standin::Server& server, const std::string& output)
{
    auto uploads = server.requests("/student_history");
    EXPECT_EQ(uploads.size(), 1u) << output;
    Json::Value doc;
    if (uploads.size() != 1 || !Json::Reader().parse(uploads[0].params["data"], doc)) return Json::Value();
    return doc["practices"][0];
}

class ClockPractice : public ProgramTest {
protected:
    ClockPractice() : ProgramTest("clock") {}
};

class WritingPractice : public ProgramTest {
protected:
    WritingPractice() : ProgramTest("writing") {}
};

TEST_F(ClockPractice, DragTheHandsAndBeJudgedRight)
{
    // Design points, origin bottom left (1366 × 768). The clock's lower-left
    // corner stands at (0.25·W, 0.3·H); its hands turn at (150, 0.43 · 340)
    // of the 300 × 340 dial.
    const float pivotX = 0.25f * W + 150, pivotY = 0.3f * H + 0.43f * 340;
    Script s(shots);
    openPractice(s, 1);
    s.shot("03-clock");
    // 3 o'clock: both hands start on twelve and the minute hand wins the tie,
    // so it goes round first, then the hour hand to three, then the minute
    // hand back to twelve.
    s.turn(pivotX, pivotY, 90, {0, 30, 60, 90, 120, 150, 170})
        .wait(3)
        .turn(pivotX, pivotY, 55, {0, 30, 60, 90})
        .wait(3)
        .turn(pivotX, pivotY, 90, {170, 120, 60, 20, 5, 1})
        .wait(3)
        .shot("04-three-oclock")
        .tap(submitX, submitY)
        .wait(70)
        .shot("05-right")
        .tap(submitX, submitY)
        .wait(40)
        .shot("06-second-question");
    // Half past twelve: the minute hand to six, the hour hand half-way to one.
    s.turn(pivotX, pivotY, 90, {0, 40, 80, 120, 160, 178})
        .wait(3)
        .turn(pivotX, pivotY, 55, {0, 8, 15})
        .wait(3)
        .shot("07-half-past-twelve")
        .tap(submitX, submitY)
        .wait(70)
        .shot("08-right-again")
        .tap(submitX, submitY)
        .wait(150)
        .shot("09-summary");
    std::ofstream(root + "/input.txt") << s.text();

    const ProgramRun run = runProgram(root + "/data", server->baseUrl(), root + "/input.txt", s.frames());
    const int status = run.status;
    const std::string& output = run.output;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    keepShots(shots);

    const Json::Value practice = uploadedPractice(*server, output);
    EXPECT_EQ(practice["practice_id"].asString(), "20301") << practice.toStyledString();
    const Json::Value& answers = practice["questions"];
    ASSERT_EQ(answers.size(), 2u) << practice.toStyledString();
    EXPECT_EQ(answers[0]["score"].asString(), "1") << "3 o'clock\n" << practice.toStyledString();
    EXPECT_EQ(answers[1]["score"].asString(), "1") << "half past twelve\n" << practice.toStyledString();
    for (const char* shot : {"03-clock", "04-three-oclock", "05-right", "07-half-past-twelve"})
        EXPECT_TRUE(fs::exists(shots + "/" + shot + ".png")) << shot;
}

TEST_F(WritingPractice, WriteOverTheTemplatesAndBeJudgedRight)
{
    // A template of box k (1 to 4) has its lower-left corner at
    // (230·k + 171 − 50 − 135, 384 − 129) on a 1366-wide page; strokes go
    // through its picture's units × 1.5 from there.
    auto in = [](int box, std::vector<std::pair<float, float>> units) {
        const float ox = 230.f * box + 171 - 50 - 135, oy = 384 - 129;
        for (auto& p : units) p = {ox + 1.5f * p.first, oy + 1.5f * p.second};
        return units;
    };
    Script s(shots);
    openPractice(s, 2);
    s.shot("11-write-four");
    s.stroke(in(1, {{107, 146}, {90, 118}, {72, 90}, {55, 62}, {90, 62}, {134, 62}}))
        .stroke(in(1, {{116, 118}, {115, 90}, {115, 60}, {114, 24}}))
        .wait(3)
        .shot("12-four-written")
        .tap(submitX, submitY)
        .wait(70)
        .shot("13-right")
        .tap(submitX, submitY)
        .wait(40)
        .shot("14-after-five");
    s.stroke(in(2, {{103, 147},
                    {86, 126},
                    {66, 97},
                    {54, 70},
                    {61, 41},
                    {91, 24},
                    {118, 36},
                    {128, 60},
                    {119, 86},
                    {92, 94},
                    {70, 88}}))
        .wait(3)
        .shot("15-six-written")
        .tap(submitX, submitY)
        .wait(70)
        .tap(submitX, submitY)
        .wait(40);
    s.stroke(in(1, {{88, 25},
                    {120, 41},
                    {128, 69},
                    {130, 99},
                    {115, 128},
                    {92, 149},
                    {64, 134},
                    {53, 106},
                    {52, 72},
                    {60, 42},
                    {88, 25}}))
        .wait(3)
        .shot("16-zero-written")
        .tap(submitX, submitY)
        .wait(70)
        .tap(submitX, submitY)
        .wait(150)
        .shot("17-summary");
    std::ofstream(root + "/input.txt") << s.text();

    const ProgramRun run = runProgram(root + "/data", server->baseUrl(), root + "/input.txt", s.frames());
    const int status = run.status;
    const std::string& output = run.output;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    keepShots(shots);

    const Json::Value practice = uploadedPractice(*server, output);
    EXPECT_EQ(practice["practice_id"].asString(), "20305") << practice.toStyledString();
    const Json::Value& answers = practice["questions"];
    ASSERT_EQ(answers.size(), 3u) << practice.toStyledString();
    const char* digits[] = {"four", "six", "zero"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(answers[i]["score"].asString(), "1") << digits[i] << "\n" << output;
    EXPECT_NE(output.find("score = "), std::string::npos) << "the judge logs its scores";
}

class CalendarPractice : public ProgramTest {
protected:
    CalendarPractice() : ProgramTest("calendar") { keepShotsAtEnd = true; }
};

TEST_F(CalendarPractice, PickTheDayAndTheWeekdayAndBeJudgedRight)
{
    // The 700-wide sheet stands centred at 0.11·H; its cells are labels
    // anchored at their lower-left corner (days of February 2012 from the
    // Wednesday column, 77 apart, rows 60 apart from 300; weekday names at 350).
    const float sheetX = (W - 700) / 2, sheetY = 0.11f * H;
    Script s(shots);
    openPractice(s, 3);
    s.shot("21-calendar-days");
    s.tap(sheetX + 100 + 77 * 2 + 11, sheetY + 300 - 60 * 2 + 11)
        .wait(3)
        .shot("22-fourteenth-picked")
        .tap(submitX, submitY)
        .wait(70)
        .shot("23-right")
        .tap(submitX, submitY)
        .wait(40)
        .shot("24-weekdays");
    s.tap(sheetX + 100 + 77 + 18, sheetY + 350 + 11)
        .wait(3)
        .shot("25-monday-picked")
        .tap(submitX, submitY)
        .wait(70)
        .tap(submitX, submitY)
        .wait(150)
        .shot("26-summary");
    std::ofstream(root + "/input.txt") << s.text();

    const ProgramRun run = runProgram(root + "/data", server->baseUrl(), root + "/input.txt", s.frames());
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    keepShots(shots);

    const Json::Value practice = uploadedPractice(*server, run.output);
    EXPECT_EQ(practice["practice_id"].asString(), "20306") << practice.toStyledString();
    const Json::Value& answers = practice["questions"];
    ASSERT_EQ(answers.size(), 2u) << practice.toStyledString();
    EXPECT_EQ(answers[0]["score"].asString(), "1") << "the 14th of February\n" << run.output;
    EXPECT_EQ(answers[1]["score"].asString(), "1") << "Monday\n" << run.output;
}
