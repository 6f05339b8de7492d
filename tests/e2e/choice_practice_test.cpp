// A pupil's practice through the real program: Mia signs in, opens the
// chapter "More choosing" and its first practice (three choice questions),
// gets the first one wrong twice and looks up the answer, answers the other
// two right, and reaches the summary, whose answer history reaches the
// stand-in service. Screenshots go to $NUMIKO_SHOTS_DIR when set.
#include "e2e_support.h"

using namespace e2e;
namespace fs = std::filesystem;

class ChoicePractice : public ProgramTest {
protected:
    ChoicePractice() : ProgramTest("choice") {}
};

TEST_F(ChoicePractice, SignInAnswerLookUpAndSummary)
{
    // Design points, origin bottom left (1366 × 768).
    const float boardLeft = W / 2 - 380, boardBottom = H - 320;    // the dropped feedback board
    auto column = [&](int i) { return (i % 2 + 1) * 0.35f * W; };  // style 3: two columns
    Script s(shots);
    s.signIn("mia", "apple1")
        .wait(150)
        .shot("01-chapters")
        .tap(871, 544)  // chapter 3
        .wait(40)
        .shot("02-sections")
        .tap(918, 496)  // its first practice
        .wait(40)
        .shot("03-question-1");
    // Question 1 (answer: options 2 and 3): option 1 alone is wrong.
    s.tap(column(0), 0.65f * H)
        .tap(submitX, submitY)
        .wait(70)
        .shot("04-wrong-board")
        .tap(boardLeft + 0.6f * 760, boardBottom + 100)  // try again
        .wait(10)
        .tap(column(3), 0.65f * H - 150)
        .tap(submitX, submitY)
        .wait(70)
        .shot("05-wrong-again")
        .tap(boardLeft + 0.8f * 760, boardBottom + 100)  // look up the answer
        .wait(70)
        .shot("06-looked-up")
        .tap(submitX, submitY)
        .wait(40)
        .shot("07-question-2");
    // Questions 2 and 3 (with a picture above): option 2 is right.
    s.tap(column(1), 0.33f * H)
        .tap(submitX, submitY)
        .wait(70)
        .shot("08-right-board")
        .tap(submitX, submitY)
        .wait(40)
        .shot("09-question-3")
        .tap(column(1), 0.33f * H)
        .tap(submitX, submitY)
        .wait(60)
        .tap(submitX, submitY)
        .wait(150)
        .shot("10-summary");
    std::ofstream(root + "/input.txt") << s.text();

    const ProgramRun run = runProgram(root + "/data", server->baseUrl(), root + "/input.txt", s.frames());
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    keepShots(shots);

    auto uploads = server->requests("/student_history");
    ASSERT_EQ(uploads.size(), 1u) << run.output;
    Json::Value doc;
    ASSERT_TRUE(Json::Reader().parse(uploads[0].params["data"], doc)) << uploads[0].params["data"];
    EXPECT_EQ(doc["type"].asString(), "section");
    EXPECT_EQ(doc["type_id"].asString(), "1") << "the section number within chapter 3";
    const Json::Value& practice = doc["practices"][0];
    EXPECT_EQ(practice["practice_id"].asString(), "10301");
    const Json::Value& answers = practice["questions"];
    ASSERT_EQ(answers.size(), 3u) << doc.toStyledString();
    struct Want {
        const char* id;
        const char* answer;
        const char* score;
    };
    const Want want[] = {{"1030101", "4", "0"}, {"1030102", "2", "1"}, {"1030103", "2", "1"}};
    int coinSum = 0;
    for (int i = 0; i < 3; ++i) {
        const Json::Value& a = answers[i];
        EXPECT_EQ(a["question_id"].asString(), want[i].id) << i;
        EXPECT_EQ(a["answer"].asString(), want[i].answer) << "question " << i + 1 << ": looking up never changes it";
        EXPECT_EQ(a["score"].asString(), want[i].score) << i;
        const int seconds = std::atoi(a["time"].asCString());
        const int coin = std::atoi(a["coin"].asCString());
        EXPECT_EQ(coin, want[i].score[0] == '1' ? std::max(1, 20 - seconds) : 0) << "question " << i + 1;
        coinSum += coin;
    }
    // Two of three right: three stars, 5 coins each on top of the answers' coins.
    EXPECT_EQ(doc["coins"].asString(), std::to_string(coinSum + 15)) << doc.toStyledString();

    expectShotsMoveOn(shots, {"03-question-1", "04-wrong-board", "06-looked-up", "08-right-board", "10-summary"});
}
