// The pupil's class screens: the search for the teacher, the waiting
// screen's dots, which screen a started practice opens (and what happens
// when the book cannot open it), and both ways out of the class.
#include <vector>

#include "class_screens_support.h"
#include "accounts/Setting.h"
#include "classroom/ClassScreenRules.h"
#include "classroom/ConnectTeacher.h"
#include "classroom/StudentWaiting.h"
#include "learning/PracticeTargets.h"

using namespace cocos2d;
using namespace classtest;

namespace {

// Stand-in templates and games that note what was opened: a template by its
// id, a game by the "marker" of its first question (the practice's game id).
std::vector<std::string> opened;
// Every template row ends up here, so one log line format covers all eight. The empty scene
// returned gives the caller something real to switch to, which lets the tests see the waiting
// screen being replaced.
CCScene* noteTemplate(int id, int question)
{
    opened.push_back("template " + std::to_string(id) + " question " + std::to_string(question));
    return CCScene::create();
}
// A table row's function receives only the question, so the template id is baked in at compile
// time. Each instantiation is a separate plain function that can stand in its own row.
template <int Id>
CCScene* noteTemplateRow(int question)
{
    return noteTemplate(Id, question);
}
// A game's function is handed the questions and no id, so the id has to travel inside them:
// practice() writes it as the first question's marker.
CCScene* noteGame(const Json::Value& questions)
{
    opened.push_back("game " + questions[0]["marker"].asString());
    return CCScene::create();
}

// A book whose chapter 1, section 1 holds one practice per case, and whose
// chapter 2, section 1 holds three plain practices.
Json::Value practice(const std::string& templateId, const std::string& gameId)
{
    Json::Value p;
    // An empty id leaves the member out altogether, so a case can tell a practice without the
    // field from one that holds "0". The marker is written either way.
    if (!templateId.empty()) p["template_id"] = templateId;
    if (!gameId.empty()) p["game_id"] = gameId;
    p["questions"][0]["marker"] = gameId;
    return p;
}

class PupilScreens : public ClassScreenTest {
protected:
    PupilScreens()
    {
        saved = PracticeTargets::table();
        PracticeTargets::Table table = saved;
        table.templates.clear();
        table.templates = {{1, "t1", noteTemplateRow<1>}, {2, "t2", noteTemplateRow<2>}, {3, "t3", noteTemplateRow<3>},
                           {4, "t4", noteTemplateRow<4>}, {5, "t5", noteTemplateRow<5>}, {6, "t6", noteTemplateRow<6>},
                           {7, "t7", noteTemplateRow<7>}, {8, "t8", noteTemplateRow<8>}};
        // Only the scene function of each game row is replaced. The ids stay those of the real
        // table, so the tests still check which game ids exist.
        for (PracticeTargets::GameRow& row : table.games) row.scene = noteGame;
        PracticeTargets::install(table);
        // The log is a global shared by the tests in this process, so entries from an earlier test
        // must go first.
        opened.clear();
    }
    ~PupilScreens() override { PracticeTargets::install(saved); }

    // Needs an installed service, because the tests go on to set the link's state. The single
    // frame lets the new scene start before the screen is looked up. The pointer belongs to the
    // running scene, so it must not be used once another scene has replaced it.
    StudentWaiting* openWaiting()
    {
        driver.run(StudentWaiting::scene());
        driver.advance(1);
        return driver.findRunning<StudentWaiting>();
    }
    // Either field left set counts as a start not yet consumed. Both are read under the link's
    // mutex, as the writers do.
    bool pendingStart()
    {
        std::lock_guard<std::mutex> lock(pupilLink()->mutex);
        return pupilLink()->practiceStarted || pupilLink()->practice != 0;
    }
    PracticeTargets::Table saved;
};

}  // namespace

TEST(ClassLaunchRules, TheStartedPracticeOpensItsGameOrTemplateOrNothing)
{
    struct Case {
        // Null in either id means "use the case's id here", while an empty string means the
        // practice lacks that field. So {null, "0", Template, 4} is tested as template "4", game
        // "0".
        const char* templateId;
        const char* gameId;
        classscreens::LaunchTarget::Kind kind;
        int id;
    };
    using K = classscreens::LaunchTarget;
    std::vector<Case> cases;
    for (int t = 1; t <= 8; ++t) cases.push_back({nullptr, "0", K::Template, t});
    // Template "1" is valid in each of these, so they also show that a non-zero game id wins over
    // the template. Game 3 is left out because it belongs to the cases that open nothing.
    for (int g : {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}) cases.push_back({"1", nullptr, K::Game, g});
    // An unknown game id does not fall back to the template: template "3" with game "17" opens
    // nothing, although template 3 alone would open.
    const Case others[] = {
        {"0", "0", K::Nothing, 0},  {"9", "0", K::Nothing, 0},  {"-1", "", K::Nothing, 0},
        {"abc", "", K::Nothing, 0}, {"", "", K::Nothing, 0},    {"3", "3", K::Nothing, 0},  // game 3 is no game
        {"3", "17", K::Nothing, 0}, {"3", "-2", K::Nothing, 0}, {"2", " 7", K::Game, 7},    // read as atoi reads
    };
    cases.insert(cases.end(), std::begin(others), std::end(others));
    for (Case c : cases) {
        std::string gameText = c.gameId ? c.gameId : "";
        std::string templateText = c.templateId ? c.templateId : "";
        if (c.kind == K::Template && !c.templateId) templateText = std::to_string(c.id);
        if (c.kind == K::Game && !c.gameId) gameText = std::to_string(c.id);
        const classscreens::LaunchTarget got = classscreens::launchTargetFor(practice(templateText, gameText));
        EXPECT_EQ(got.kind, c.kind) << "template \"" << templateText << "\" game \"" << gameText << "\"";
        EXPECT_EQ(got.id, c.id) << "template \"" << templateText << "\" game \"" << gameText << "\"";
    }
}

TEST(ClassLaunchRules, TheStartedPracticeIsLookedUpInThePupilsOwnBook)
{
    Json::Value book;
    // Starts count from 1 and the JSON arrays from 0, so the start 2/1/3 means chapters[1],
    // sections[0], practices[2]. Filling only index 1 leaves chapter 1 as a null entry, which the
    // 1/1/1 case below relies on.
    for (int p = 1; p <= 3; ++p)
        book["chapters"][1]["sections"][0]["practices"][p - 1]["name"] = "p" + std::to_string(p);
    const Json::Value* found = classscreens::startedPractice(book, 2, 1, 3);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ((*found)["name"].asString(), "p3");
    // Covers one step past the end, zero and a negative number. Zero matters because subtracting 1
    // from it would give index -1.
    const int missing[][3] = {{3, 1, 1}, {2, 2, 1}, {2, 1, 4}, {0, 1, 1}, {2, 0, 1}, {2, 1, 0}, {-1, 1, 1}, {1, 1, 1}};
    for (const auto& m : missing)
        EXPECT_EQ(classscreens::startedPractice(book, m[0], m[1], m[2]), nullptr) << m[0] << "/" << m[1] << "/" << m[2];
    // A document that is not an object must give null as well, without an exception from the JSON
    // library.
    EXPECT_EQ(classscreens::startedPractice(Json::Value("not a book"), 1, 1, 1), nullptr);
}

TEST_F(PupilScreens, EachStartOpensThePracticesTemplateOrGameAndTheRestKeepWaiting)
{
    struct Case {
        std::string templateId, gameId;
        std::string opens;  // "" : nothing opens, the pupil keeps waiting
    };
    std::vector<Case> cases;
    for (int t = 1; t <= 8; ++t)
        cases.push_back({std::to_string(t), "0", "template " + std::to_string(t) + " question 1"});
    for (int g : {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})
        cases.push_back({"1", std::to_string(g), "game " + std::to_string(g)});
    for (const char* g : {"3", "17"}) cases.push_back({"1", g, ""});
    cases.push_back({"0", "0", ""});
    cases.push_back({"9", "", ""});
    bookDocument = Json::Value();
    // Case i is stored as practice i + 1 of chapter 1, section 1, so the start sent below picks
    // exactly that case.
    for (size_t i = 0; i < cases.size(); ++i)
        bookDocument["chapters"][0]["sections"][0]["practices"][static_cast<int>(i)] =
            practice(cases[i].templateId, cases[i].gameId);
    ASSERT_NE(install(false), nullptr);

    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << "template \"" << c.templateId << "\" game \"" << c.gameId << "\"");
        opened.clear();
        // A fresh screen for each case, since a practice that opened has replaced the last one. It
        // must be open before the start is set, because the waiting screen drops starts that came
        // earlier.
        StudentWaiting* waiting = openWaiting();
        ASSERT_NE(waiting, nullptr);
        startPractice(1, 1, static_cast<int>(i) + 1);
        driver.advance(2);
        // The current practice is set even for a start that opens nothing.
        EXPECT_EQ(currentPractice, static_cast<int>(i) + 1);
        if (!c.opens.empty()) {
            // Stops the test here on a mismatch, because the next line reads the first entry.
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0], c.opens);
            // Long enough for the change of scene to finish; until then the old screen may still
            // be found.
            driver.advanceSeconds(0.6f);
            EXPECT_EQ(driver.findRunning<StudentWaiting>(), nullptr) << "the practice did not replace the screen";
        } else {
            EXPECT_TRUE(opened.empty()) << opened[0];
            // Comparing the pointers shows that the same screen stayed, not that a new waiting
            // screen took its place.
            EXPECT_EQ(driver.findRunning<StudentWaiting>(), waiting);
            EXPECT_TRUE(waiting->isPolling()) << "the poll was not re-armed";
            EXPECT_FALSE(pendingStart()) << "the link still holds the start, so the next one would be ignored";
            EXPECT_TRUE(showsKey(driver, "classmode_practice_missing"));
        }
    }
}

TEST_F(PupilScreens, AStartTheBookDoesNotHaveLeavesThePupilWaitingForTheNextStart)
{
    bookDocument = Json::Value();
    for (int p = 0; p < 3; ++p) bookDocument["chapters"][1]["sections"][0]["practices"][p] = practice("3", "0");
    // Only the third practice has template 5, so the final check tells a correct lookup from one
    // that is off by one.
    bookDocument["chapters"][1]["sections"][0]["practices"][2]["template_id"] = "5";
    ASSERT_NE(install(false), nullptr);
    StudentWaiting* waiting = openWaiting();
    ASSERT_NE(waiting, nullptr);
    // In turn: no such chapter, section or practice, then all zeros, then a negative practice.
    // They run against one screen without reopening it, so each start also proves that the one
    // before left the poll working.
    const int outOfRange[][3] = {{9, 1, 1}, {2, 4, 1}, {2, 1, 7}, {0, 0, 0}, {2, 1, -3}};
    for (const auto& start : outOfRange) {
        SCOPED_TRACE(testing::Message() << "start " << start[0] << "/" << start[1] << "/" << start[2]);
        startPractice(start[0], start[1], start[2]);
        driver.advance(3);
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(driver.findRunning<StudentWaiting>(), waiting);
        EXPECT_TRUE(waiting->isPolling());
        EXPECT_FALSE(pendingStart());
    }
    // One message, however many starts it answered.
    int boxes = 0;
    // The predicate counts and then returns false, so the search never stops early and visits the
    // whole tree under the waiting screen.
    driver.findIf(waiting, [&](CCNode* n) {
        boxes += dynamic_cast<MEMessageBox*>(n) != nullptr;
        return false;
    });
    EXPECT_EQ(boxes, 1);
    // The teacher's next start, chapter 2, section 1, practice 3, opens.
    startPractice(2, 1, 3);
    driver.advance(2);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "template 5 question 1");
    EXPECT_EQ(currentChapter, 2);
    EXPECT_EQ(currentSection, 1);
    EXPECT_EQ(currentPractice, 3);
    EXPECT_EQ(practiceDocument["template_id"].asString(), "5");
}

TEST_F(PupilScreens, TheWaitingScreenForgetsAnEarlierStartAndSetsTheClassFlag)
{
    bookDocument["chapters"][0]["sections"][0]["practices"][0] = practice("3", "0");
    ASSERT_NE(install(false), nullptr);
    // A start that came while the pupil was still searching.
    startPractice(1, 1, 1);
    StudentWaiting* waiting = openWaiting();
    ASSERT_NE(waiting, nullptr);
    driver.advance(5);
    EXPECT_TRUE(opened.empty()) << "an earlier start opened " << opened[0];
    EXPECT_TRUE(isInClass);
    startPractice(1, 1, 1);
    driver.advance(2);
    EXPECT_EQ(opened.size(), 1u);

    // Back from the practice, the next start opens again.
    driver.advanceSeconds(0.6f);
    opened.clear();
    ASSERT_NE(openWaiting(), nullptr);
    startPractice(1, 1, 1);
    driver.advance(2);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(PupilScreens, AStartThatComesDuringTheFadeToTheWaitingScreenOpensThePractice)
{
    bookDocument = Json::Value();
    bookDocument["chapters"][0]["sections"][0]["practices"][0] = practice("3", "0");
    // Seconds after the teacher's Joined: during the 1 s fade from the search
    // to the waiting screen, at its very end, and after it.
    for (float delay : {0.1f, 0.4f, 0.8f, 0.98f, 1.5f}) {
        SCOPED_TRACE(testing::Message() << "start " << delay << " s after the join");
        opened.clear();
        // A new service for each delay brings a new link, so the connected flag and the start of
        // the previous round cannot leak into this one.
        ASSERT_NE(install(false), nullptr);
        driver.run(ConnectTeacher::scene());
        driver.advance(2);
        {
            // The inner block frees the lock before any frame runs. The mutex is not recursive, so
            // holding it while the screen's own code asks for it on this thread would hang the
            // test.
            std::lock_guard<std::mutex> lock(pupilLink()->mutex);
            pupilLink()->connected = true;
        }
        driver.advance(1);  // the search sees the join: the fade begins
        ASSERT_NE(dynamic_cast<CCTransitionScene*>(driver.scene()), nullptr) << "no fade to the waiting screen";
        driver.advanceSeconds(delay);
        startPractice(1, 1, 1);
        // Covers what is left of the fade and the practice's own change of scene. With a delay of
        // 0.1 s, about 0.9 s of fade remains and 1.1 s is left for the rest.
        driver.advanceSeconds(2.f);
        ASSERT_EQ(opened.size(), 1u) << "the start opened nothing";
        EXPECT_EQ(opened[0], "template 3 question 1");
        EXPECT_EQ(dynamic_cast<CCTransitionScene*>(driver.scene()), nullptr) << "a transition never ended";
        EXPECT_EQ(driver.findRunning<StudentWaiting>(), nullptr) << "the pupil was left on the waiting screen";
        EXPECT_EQ(driver.findRunning<ConnectTeacher>(), nullptr);
    }
}

TEST_F(PupilScreens, TheOrangeDotWalksAlongTheFiveDots)
{
    ASSERT_NE(install(false), nullptr);
    StudentWaiting* waiting = openWaiting();
    ASSERT_NE(waiting, nullptr);
    CCNode* orange = waiting->getChildByTag(StudentWaiting::kTagOrangeDot);
    ASSERT_NE(orange, nullptr);
    // Twelve checks, 0.2 s apart, take the index through 0 to 4 twice and on to 0 and 1, so the
    // wrap from the last dot to the first is seen at steps 5 and 10.
    for (int step = 0; step <= 11; ++step) {
        const int expected = step % 5;
        EXPECT_EQ(waiting->orangeDotIndex(), expected) << "after " << step << " steps";
        // The five dots carry consecutive tags from kTagFirstDot on, so the expected index leads
        // straight to the dot that the orange one must cover.
        const CCPoint dot = waiting->getChildByTag(StudentWaiting::kTagFirstDot + expected)->getPosition();
        EXPECT_TRUE(orange->getPosition().equals(dot)) << "after " << step << " steps";
        driver.advanceSeconds(0.2f);
    }
    EXPECT_FLOAT_EQ(waiting->getChildByTag(StudentWaiting::kTagFirstDot)->getPositionX(), screenWidth / 2 - 100);
    EXPECT_FLOAT_EQ(waiting->getChildByTag(StudentWaiting::kTagFirstDot + 4)->getPositionY(), 0.45f * screenHeight);
}

TEST_F(PupilScreens, TheSearchOpensTheWaitingScreenOnceTheTeacherAnswers)
{
    ASSERT_NE(install(false), nullptr);
    driver.run(ConnectTeacher::scene());
    // With no answer from a teacher, a full second of searching must not leave the search screen.
    driver.advanceSeconds(1);
    ASSERT_NE(driver.findRunning<ConnectTeacher>(), nullptr);
    {
        std::lock_guard<std::mutex> lock(pupilLink()->mutex);
        pupilLink()->connected = true;
    }
    // Longer than the 1 s fade, so the waiting screen is the running one by the time it is looked
    // up.
    driver.advanceSeconds(1.5f);
    EXPECT_NE(driver.findRunning<StudentWaiting>(), nullptr);
    EXPECT_TRUE(isInClass);
}

TEST_F(PupilScreens, BothExitsEndTheClass)
{
    for (int screen = 0; screen < 2; ++screen) {
        SCOPED_TRACE(screen == 0 ? "searching" : "waiting");
        // Installed anew in each round, because leaving the class removes the service.
        ASSERT_NE(install(false), nullptr);
        // Set by hand for both screens, so that the false expected below can only come from the
        // exit.
        isInClass = true;
        driver.run(screen == 0 ? ConnectTeacher::scene() : StudentWaiting::scene());
        driver.advance(2);
        CCMenuItem* exit = nullptr;
        // The assignment inside the predicate keeps the first menu item met, already cast, and its
        // non-null result ends the search there.
        driver.findIf(driver.scene(), [&](CCNode* n) { return (exit = dynamic_cast<CCMenuItem*>(n)) != nullptr; });
        ASSERT_NE(exit, nullptr);
        exit->activate();
        // Checked before another frame runs: the service must be gone and the flag cleared by the
        // time the button's handler returns.
        EXPECT_EQ(CCDirector::sharedDirector()->getNotificationNode(), nullptr);
        EXPECT_FALSE(isInClass);
        driver.advance(40);
        EXPECT_EQ(driver.findRunning<ConnectTeacher>(), nullptr);
        EXPECT_EQ(driver.findRunning<StudentWaiting>(), nullptr);
    }
}

TEST_F(PupilScreens, TheSettingsClassButtonStartsTheSearchOrSaysThePortIsBusy)
{
    isTeacherEdition = false;
    // Only the port is chosen here. The install helper is not used, because creating and
    // installing the service is what the button itself has to do.
    setenv("NUMIKO_CLASS_PORT", std::to_string(freePort()).c_str(), 1);
    CCScene* scene = CCScene::create();
    Setting* settings = Setting::create();
    scene->addChild(settings);
    driver.run(scene);
    driver.advance(2);
    CCNode* button = driver.findIf(scene, [](CCNode* n) { return n->getTag() == Setting::kTagClassMode; });
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(EngineDriver::isShown(button));
    settings->onClassMode(button);
    ASSERT_NE(ClassModeService::installed(), nullptr);
    EXPECT_NE(ClassModeService::installed()->student, nullptr);
    driver.advanceSeconds(0.7f);
    EXPECT_NE(driver.findRunning<ConnectTeacher>(), nullptr);

    // The port taken by another program: a message, and the settings stay.
    CCDirector::sharedDirector()->setNotificationNode(nullptr);
    // Binding to port 0 lets the system pick a free UDP port, which is then read back for the
    // service to collide with. The socket must stay alive to the end of the test, or the port
    // would be free again.
    boost::asio::io_context io;
    boost::asio::ip::udp::socket holder(io, boost::asio::ip::udp::endpoint(boost::asio::ip::udp::v4(), 0));
    setenv("NUMIKO_CLASS_PORT", std::to_string(holder.local_endpoint().port()).c_str(), 1);
    scene = CCScene::create();
    settings = Setting::create();
    scene->addChild(settings);
    driver.run(scene);
    driver.advance(2);
    // Called without a sender this time, so the handler must not depend on the button it is given.
    settings->onClassMode(nullptr);
    driver.advance(2);
    // A failed start must leave no half-made service behind as the notification node.
    EXPECT_EQ(ClassModeService::installed(), nullptr);
    EXPECT_TRUE(showsKey(driver, "classmode_port_busy"));
    EXPECT_NE(driver.findRunning<Setting>(), nullptr);
}
