// Fill-in and drag practices through the real program: Mia signs in, opens
// the chapter "Drag and type", types the answers of "Fill in the gaps" on
// the keypad (one of them wrong) and, in a second run, drags chips into the
// rows of "Make the sum"; both reach the summary, whose answer history
// reaches the stand-in service. Screenshots go to $NUMIKO_SHOTS_DIR when set.
#include "e2e_support.h"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

// The drag rows stand at 0.6 H, the chips at 0.4 H, 1.4 chip widths apart.
const float rowY = 0.6f * H, chipY = 0.4f * H;
float chipX(int i) { return W / 2 - 3 * 240 / 2.f + 1.4f * 240 * i; }

// Key i of the keypad: three columns of 80, rows 0.08 H apart from 0.6 H.
float keyX(int i) { return W + 45 - (3 - i % 3) * 80 - 40; }
float keyY(int i) { return H * (0.6f - 0.08f * (i / 3)); }

Script& key(Script& s, char symbol)
{
    const int i = static_cast<int>(std::string("1234567890.").find(symbol));
    return s.tap(keyX(i), keyY(i));
}

Script& typeKeys(Script& s, const std::string& text)
{
    for (char c : text) key(s, c);
    return s;
}

// Signs Mia in and opens chapter 5 of the first book.
void openDragAndType(Script& s)
{
    s.signIn("mia", "apple1")
        .wait(150)
        .tap(621, 336)  // chapter 5
        .wait(40);
}

struct Practice {
    std::string root, shots;
    std::unique_ptr<standin::Server> server;
    Practice(const char* name)
    {
        std::string pattern = std::string("/tmp/numiko-e2e-") + name + "-XXXXXX";
        root = mkdtemp(pattern.data());
        shots = root + "/shots";
        fs::create_directories(shots);
        server = std::make_unique<standin::Server>(root + "/standin");
        server->start(0);
        quietStartupChecks(*server);
    }
    ~Practice()
    {
        server.reset();
        fs::remove_all(root);
    }
    // Runs the script and returns the one uploaded answer history.
    Json::Value run(const Script& s)
    {
        std::ofstream(root + "/input.txt") << s.text();
        const ProgramRun run = runProgram(root + "/data", server->baseUrl(), root + "/input.txt", s.frames());
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
        keepShots(shots);
        auto uploads = server->requests("/student_history");
        Json::Value doc;
        if (uploads.size() != 1u) {
            ADD_FAILURE() << uploads.size() << " uploads\n" << run.output;
            return doc;
        }
        EXPECT_TRUE(Json::Reader().parse(uploads[0].params["data"], doc)) << uploads[0].params["data"];
        return doc;
    }
};

struct Want {
    const char* id;
    const char* answer;
    const char* score;
};

void expectAnswers(const Json::Value& doc, const char* practiceId, const std::vector<Want>& want)
{
    const Json::Value& practice = doc["practices"][0];
    EXPECT_EQ(practice["practice_id"].asString(), practiceId);
    const Json::Value& answers = practice["questions"];
    ASSERT_EQ(answers.size(), want.size()) << doc.toStyledString();
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(answers[static_cast<int>(i)]["question_id"].asString(), want[i].id) << i;
        EXPECT_EQ(answers[static_cast<int>(i)]["answer"].asString(), want[i].answer) << "question " << i + 1;
        EXPECT_EQ(answers[static_cast<int>(i)]["score"].asString(), want[i].score) << "question " << i + 1;
    }
}

bool programBuilt() { return fs::exists(std::string(NUMIKO_BINARY_DIR) + "/classes/numiko"); }

}  // namespace

TEST(InputPractice, KeypadAnswersToTheSummary)
{
    if (!programBuilt()) GTEST_SKIP() << "the program is not built";
    Practice p("input");
    Script s(p.shots);
    openDragAndType(s);
    s.shot("in-01-sections").tap(918, 496).wait(40).shot("in-02-line");  // "Fill in the gaps"
    // 12 + 5: a third key finds the blank full.
    typeKeys(s, "179")
        .shot("in-03-typed")
        .tap(submitX, submitY)
        .wait(70)
        .shot("in-04-right")
        .tap(submitX, submitY)
        .wait(40)
        .shot("in-05-two-lines");
    // Two lines: 7 into the first blank, then a tap on the second blank and 4.
    typeKeys(s, "7").tap(615, 0.5f * H + 75 - 150);  // the second line's blank
    typeKeys(s, "4")
        .shot("in-06-two-typed")
        .tap(submitX, submitY)
        .wait(70)
        .tap(submitX, submitY)
        .wait(40)
        .shot("in-07-fractions");
    // Two halves make one: a 2 is wrong.
    typeKeys(s, "2")
        .tap(submitX, submitY)
        .wait(70)
        .shot("in-08-wrong")
        .tap(submitX, submitY)
        .wait(40)
        .shot("in-09-fraction-blank");
    typeKeys(s, "4").tap(submitX, submitY).wait(70).tap(submitX, submitY).wait(40).shot("in-10-decimal");
    // One half as ".5": the second alternative.
    typeKeys(s, ".5")
        .shot("in-11-decimal-typed")
        .tap(submitX, submitY)
        .wait(70)
        .tap(submitX, submitY)
        .wait(150)
        .shot("in-12-summary");
    const Json::Value doc = p.run(s);
    expectAnswers(doc, "10401",
                  {{"1040101", "17", "1"},
                   {"1040102", "7|4", "1"},
                   {"1040103", "2", "0"},
                   {"1040104", "4", "1"},
                   {"1040105", ".5", "1"}});
    expectShotsMoveOn(p.shots, {"in-02-line", "in-04-right", "in-08-wrong", "in-12-summary"});
}

TEST(DragPractice, DraggedChipsToTheSummary)
{
    if (!programBuilt()) GTEST_SKIP() << "the program is not built";
    Practice p("drag");
    Script s(p.shots);
    openDragAndType(s);
    s.tap(950, 30).wait(40).shot("dr-01-row");  // "Make the sum"
    // 5 + 5 with the second "5" chip first: the other alternative.
    s.drag(chipX(2), chipY, 487, rowY)
        .drag(chipX(0), chipY, 771, rowY)
        .shot("dr-02-filled")
        .tap(submitX, submitY)
        .wait(70)
        .shot("dr-03-right")
        .tap(submitX, submitY)
        .wait(40);
    // 7 + 3: dropping 2 beside the row sends it home; 3 fills the blank.
    s.drag(chipX(0), chipY, 683, 200)
        .drag(chipX(1), chipY, 667, rowY)
        .shot("dr-04-filled")
        .tap(submitX, submitY)
        .wait(70)
        .tap(submitX, submitY)
        .wait(40);
    // 5 − 3 = 2 with one blank left empty: wrong.
    s.drag(chipX(0), chipY, 503, rowY)
        .shot("dr-05-one-empty")
        .tap(submitX, submitY)
        .wait(70)
        .shot("dr-06-wrong")
        .tap(submitX, submitY)
        .wait(150)
        .shot("dr-07-summary");
    const Json::Value doc = p.run(s);
    expectAnswers(doc, "10404", {{"1040401", "3|1", "1"}, {"1040402", "2", "1"}, {"1040403", "1|0", "0"}});
}
