// Dynamic pages that run through the real program: a new pupil chooses the
// book "First fractions" and opens its chapter "Fraction pages". The lesson
// is a courseware: steps shown by swiping down, a widget script, a link to
// page 3, names with quotes, a counter, the tool panel, a link to a stored
// practice and the way back. The puzzles are judged: a script drags the
// ball, the page is judged and the summary appears. Screenshots go to
// $NUMIKO_SHOTS_DIR when set.
#include "cocos2d.h"
#include "database/DBService.h"
#include "e2e_support.h"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

class FractionPages : public ProgramTest {
protected:
    FractionPages() : ProgramTest("fractions") {}

    // What the classroom sync would have stored: the practices the lesson's
    // links open.
    void storeLinkedPractices()
    {
        cocos2d::CCFileUtils::sharedFileUtils()->setWritablePath(data + "/");
        fs::create_directories(data);
        DBService::resetTableChecks();
        std::ifstream in(std::string(NUMIKO_SOURCE_DIR) + "/tools/standin/content/courseware.json");
        Json::Value doc;
        ASSERT_TRUE(Json::Reader().parse(in, doc));
        for (const Json::Value& c : doc["courseware"])
            for (const Json::Value& p : c["practices"])
                DBService::syn_practice_insert({{"practice_id", p["practice_id"].asString()},
                                                {"practice_name", p["practice_name"].asString()},
                                                {"data", Json::FastWriter().write(p)}});
        ASSERT_FALSE(DBService::syn_practice_getData("20201").empty());
    }

    std::string run(const Script& s)
    {
        std::ofstream(root + "/input.txt") << s.text();
        const ProgramRun r = runProgram(data, server->baseUrl(), root + "/input.txt", s.frames());
        EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << r.output;
        keepShots(shots);
        return r.output;
    }
};

}  // namespace

TEST_F(FractionPages, LessonStepsLinksToolsAndTheWayBack)
{
    storeLinkedPractices();
    Script s(shots);
    s.registerToFractionsChapter().tap(918, 496).wait(80).shot("fp-01-lesson-step0");
    // Swipe down on no element: the next step fades in.
    s.drag(1000, 650, 1000, 540).wait(12).shot("fp-02-step1-mid-fade").wait(30);
    s.tap(pageX(512), pageY(240)).wait(15).shot("fp-03-disc-spinning").wait(40);  // the script spins the disc
    s.drag(1000, 650, 1000, 540).wait(40).shot("fp-04-step2");
    s.drag(1000, 540, 1000, 650).wait(40).shot("fp-05-step-back");  // up: the step back
    s.drag(1000, 650, 1000, 540).wait(40);
    s.tap(pageX(512), pageY(589)).wait(60).shot("fp-06-page3");         // "Go to page 3"
    s.tap(pageX(352), pageY(495)).wait(10).shot("fp-07-secret-shown");  // the trigger with quotes
    s.tap(pageX(402), pageY(250)).wait(40).shot("fp-08-pie-moved");     // the pie with quotes
    s.drag(1000, 650, 1150, 650).wait(60).shot("fp-09-page2");          // finger right: page 2
    s.tap(pageX(410), pageY(410)).wait(10).tap(pageX(410), pageY(410)).wait(20).shot("fp-10-counter");
    s.tap(18, 150).wait(40).shot("fp-11-tools-open");  // the panel's arrow
    s.tap(120, 150).wait(30).shot("fp-12-calculator");
    s.tap(558, 625).wait(10).tap(278, 150).wait(40);                      // calculator and panel away
    s.tap(pageX(306), pageY(201)).wait(100).shot("fp-13-linked-choice");  // "Choose a fraction"
    s.tap(48, 720).wait(90).shot("fp-14-back-on-page2");                  // the template's back button
    s.tap(48, 720).wait(60).shot("fp-15-sections");                       // the courseware's back button
    const std::string log = run(s);

    expectShotsMoveOn(shots, {"fp-01-lesson-step0", "fp-02-step1-mid-fade", "fp-06-page3", "fp-10-counter",
                              "fp-11-tools-open", "fp-13-linked-choice", "fp-14-back-on-page2", "fp-15-sections"});
    EXPECT_NE(log.find("Data from js: pie 1000044.png"), std::string::npos) << "the quoted names reached the script\n"
                                                                            << log;
    EXPECT_NE(log.find("Data from js: quarters 2"), std::string::npos) << log;
    EXPECT_EQ(log.find("JS: "), std::string::npos) << "no script errors\n" << log;
    EXPECT_EQ(log.find("Tem_Dynamic is not part of this build"), std::string::npos) << log;
    EXPECT_EQ(log.find("demonstrations are not part"), std::string::npos) << "no stray tool taps\n" << log;
}

TEST_F(FractionPages, ScriptDragsTheBallAndThePageIsJudged)
{
    Script s(shots);
    s.registerToFractionsChapter().tap(918, 362).wait(80).shot("fp-21-puzzle-page1");
    s.drag(pageX(175), pageY(355), pageX(330), pageY(560), 8).wait(10).shot("fp-22-ball-dragged");
    s.tap(pageX(480), pageY(360)).wait(5).tap(submitX, submitY).wait(70).shot("fp-23-right-board");
    s.tap(submitX, submitY).wait(60).shot("fp-24-every-role");
    s.tap(pageX(75), pageY(115))
        .tap(pageX(275), pageY(115))  // both halves
        .drag(pageX(440), pageY(105), pageX(640), pageY(200))
        .drag(pageX(440), pageY(195), pageX(640), pageY(100))  // both lines
        .drag(pageX(100), pageY(560), pageX(120), pageY(400))
        .drag(pageX(200), pageY(560), pageX(240), pageY(420))  // two halves
        .drag(pageX(300), pageY(560), pageX(430), pageY(400))  // a third snaps
        .tap(pageX(100), pageY(655))
        .wait(5)
        .shot("fp-25-every-role-answered");
    s.tap(submitX, submitY).wait(70).tap(submitX, submitY).wait(150).shot("fp-26-summary");
    const std::string log = run(s);

    EXPECT_NE(log.find("Data from js: ball "), std::string::npos) << "the script moved the ball\n" << log;
    auto uploads = server->requests("/student_history");
    ASSERT_EQ(uploads.size(), 1u) << log;
    Json::Value doc;
    ASSERT_TRUE(Json::Reader().parse(uploads[0].params["data"], doc)) << uploads[0].params["data"];
    const Json::Value& answers = doc["practices"][0]["questions"];
    ASSERT_EQ(answers.size(), 2u) << doc.toStyledString();
    EXPECT_EQ(doc["practices"][0]["practice_id"].asString(), "20212");
    EXPECT_EQ(answers[0]["score"].asString(), "1") << "the half was chosen";
    EXPECT_EQ(answers[1]["score"].asString(), "0") << "the box is still empty";
    EXPECT_EQ(shotProblem(shots + "/fp-26-summary.png"), "");
}

TEST_F(FractionPages, LinkOpensAGameUnderAFade)
{
    storeLinkedPractices();
    Script s(shots);
    s.registerToFractionsChapter().tap(918, 496).wait(80);
    s.drag(1150, 650, 1000, 650).wait(60).shot("fp-31-page2");  // finger left: the next page
    s.tap(pageX(748), pageY(201)).wait(30).shot("fp-32-fading-to-the-game").wait(90).shot("fp-33-greedy-cat");
    const std::string log = run(s);
    EXPECT_EQ(log.find("refused"), std::string::npos) << log;
    EXPECT_EQ(log.find("GreedyCat is not part of this build"), std::string::npos) << log;
    expectShotsMoveOn(shots, {"fp-31-page2", "fp-32-fading-to-the-game", "fp-33-greedy-cat"});
}
