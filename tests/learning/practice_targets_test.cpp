// The practice-target table: the program's rows cover every template and
// game once, an empty row gives null and a log line naming the screen, and an
// installed row is what the callers reach.
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "learning/LearningRoutes.h"
#include "learning/PracticeTargets.h"
#include "program/PracticeTargetTable.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;

namespace {

// Checks the table that maps template ids, game ids and named screens to the functions that open
// them. The installed table is shared by the whole process, so each test starts by keeping a copy
// and ends by putting it back; without that, an empty or made-up table would leak into later
// tests. One test reads the program's rows directly, and the other two install their own table and
// go through the public calls.
class PracticeTargetsTest : public ::testing::Test {
protected:
    void SetUp() override { saved = PracticeTargets::table(); }
    // GoogleTest runs this even when a fatal assertion ended the test body, so the table comes
    // back after a failure too.
    void TearDown() override { PracticeTargets::install(saved); }

    PracticeTargets::Table saved;
};

}  // namespace

TEST_F(PracticeTargetsTest, TheProgramHasOneRowPerTemplateAndGame)
{
    const PracticeTargets::Table table = practiceTargetTable();
    // Counts rows by id, so a doubled row shows as 2 instead of vanishing in the map.
    std::map<int, int> templates;
    for (const PracticeTargets::TemplateRow& row : table.templates) {
        ++templates[row.id];
        EXPECT_NE(row.scene, nullptr) << "template " << row.id;
        EXPECT_STRNE(row.name, "") << "template " << row.id;
    }
    // Together with the loop below this pins the set: eight distinct ids, with 1 to 8 present once
    // each, leave no room for a ninth.
    EXPECT_EQ(templates.size(), 8u);
    // Looks with count() first because operator[] would insert a missing id.
    for (int id = 1; id <= 8; ++id) EXPECT_EQ(templates.count(id) ? templates[id] : 0, 1) << "rows for template " << id;

    std::map<int, int> games;
    for (const PracticeTargets::GameRow& row : table.games) {
        ++games[row.id];
        EXPECT_NE(row.scene, nullptr) << "game " << row.id;
        EXPECT_STRNE(row.name, "") << "game " << row.id;
    }
    EXPECT_EQ(games.size(), 15u);
    // Ids run to 16 with a gap at 3, which gives the 15 distinct games above.
    for (int id = 1; id <= 16; ++id)
        EXPECT_EQ(games.count(id) ? games[id] : 0, id == 3 ? 0 : 1) << "rows for game " << id;

    EXPECT_NE(table.screens.mainMenu, nullptr);
    EXPECT_NE(table.screens.settingLayer, nullptr);
    EXPECT_NE(table.screens.checkUpdateNode, nullptr);
}

TEST_F(PracticeTargetsTest, AnEmptyRowGivesNullAndNamesTheScreen)
{
    numiko::testing::EngineDriver driver;
    // A default-made table has no rows and no screens, so the calls below find nothing to open.
    PracticeTargets::install(PracticeTargets::Table());
    struct Case {
        const char* logged;
        // The openers return different pointer types; std::function turns each result into a bool,
        // so null reads as false and one loop can serve them all.
        std::function<bool()> opens;
    };
    const Case cases[] = {
        {"unknown template id 2", [] { return PracticeTargets::templateScene(2, 1); }},
        {"unknown game id 5", [] { return PracticeTargets::gameScene(5, Json::Value(Json::arrayValue)); }},
        {"TeacherCoursewareList is not part of this build",
         [] { return PracticeTargets::teacherCoursewareListScene(1); }},
        {"Synchronous_Courseware is not part of this build",
         [] { return PracticeTargets::synchronousCoursewareScene(0, false); }},
        {"TaskSelect is not part of this build", [] { return PracticeTargets::taskSelectScene(true); }},
        {"ResolvingQuestion is not part of this build", [] { return PracticeTargets::resolvingQuestionScene(); }},
        {"StudentWaiting is not part of this build", [] { return PracticeTargets::studentWaitingScene(); }},
        {"Synchronous_Practice is not part of this build",
         [] { return PracticeTargets::synchronousPracticeScene({}); }},
        {"the play-house is not part of this build", [] { return PracticeTargets::playHouseScene(); }},
        {"Setting is not part of this build", [] { return PracticeTargets::settingLayer(); }},
        {"CheckUpdate is not part of this build", [] { return PracticeTargets::checkUpdateNode(); }},
        {"the main menu is not part of this build", [] { return LearningRoutes::mainScene(); }},
        {"TeacherMain is not part of this build", [] { return LearningRoutes::teacherMainScene(); }},
        {"TeacherLogin is not part of this build", [] { return PracticeTargets::teacherLoginScene(); }},
    };
    for (const Case& c : cases) {
        // Cleared for each case, otherwise a line logged by an earlier one could satisfy the
        // check.
        driver.clearLog();
        EXPECT_FALSE(c.opens()) << c.logged;
        EXPECT_TRUE(driver.logContains(c.logged)) << "expected the log line \"" << c.logged << "\"";
    }
    // Both ids are in the program's own rows, so "known" depends on the installed table and not on
    // a fixed range.
    EXPECT_FALSE(PracticeTargets::isKnownTemplate(2));
    EXPECT_FALSE(PracticeTargets::isKnownGame(5));

    // A plain node is enough to make the service argument non-null; the calls with nullptr cover
    // the other case.
    CCNode* service = CCNode::create();
    driver.clearLog();
    EXPECT_FALSE(PracticeTargets::sendStartPractice(service, 1, 2, 3, 4));
    EXPECT_TRUE(driver.logContains("cannot start practice 1/2/3/4"));
    EXPECT_FALSE(PracticeTargets::sendStartPractice(nullptr, 1, 2, 3, 4)) << "no service node";
    driver.clearLog();
    EXPECT_FALSE(PracticeTargets::reportClassAnswer(service, 3, 1));
    // The log names the answer before the question, the reverse of the argument order (question 3,
    // answer 1).
    EXPECT_TRUE(driver.logContains("cannot report answer 1 of question 3"));
    EXPECT_FALSE(PracticeTargets::reportClassAnswer(nullptr, 3, 1)) << "no service node";
}

TEST_F(PracticeTargetsTest, AnInstalledRowIsWhatTheCallersReach)
{
    numiko::testing::EngineDriver driver;
    // Static, so the row functions can set it without a capture. Neither a question count nor the
    // page passed below can be -1, so that value means the row was not called.
    static int questionsSeen = -1;
    static int pageSeen = -1;
    PracticeTargets::Table table;
    // Ids 17 and 9 lie just past the program's ranges, so only the rows installed here can answer
    // for them.
    table.games = {{17, "Game_Kites", [](const Json::Value& q) {
                        questionsSeen = static_cast<int>(q.size());
                        return CCScene::create();
                    }}};
    table.templates = {{9, "Tem_Cards", [](int page) {
                            pageSeen = page;
                            return CCScene::create();
                        }}};
    PracticeTargets::install(table);

    Json::Value questions(Json::arrayValue);
    questions.append("a");
    questions.append("b");
    EXPECT_TRUE(PracticeTargets::isKnownGame(17));
    EXPECT_NE(PracticeTargets::gameScene(17, questions), nullptr);
    EXPECT_EQ(questionsSeen, 2) << "the row gets the practice's questions";
    EXPECT_TRUE(PracticeTargets::isKnownTemplate(9));
    EXPECT_NE(PracticeTargets::templateScene(9, 3), nullptr);
    EXPECT_EQ(pageSeen, 3);
    // Game 1 exists in the program's table, so this shows that install() replaces the rows and
    // does not merge them.
    EXPECT_FALSE(PracticeTargets::isKnownGame(1)) << "the installed table replaces the program's rows";
}
