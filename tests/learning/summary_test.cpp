// The practice summary over a question scene: stored stars, coins, the
// history report at the stand-in service, assignment bookkeeping, routing.
#include "screens_support.h"
#include "learning/Tem_Dynamic.h"
#include "classroom/TeacherCoursewareList.h"

#include "app/MEMessageBox.h"
#include "learning/Coins.h"
#include "cocos-ext.h"

using namespace cocos2d;
using screens::EngineDriver;

namespace {

class SummaryTest : public screens::ScreenFixture {
protected:
    // A plain scene standing for the last question's scene, with the summary on it.
    Summary* openSummary(int typeId = 1, int practiceId = 10101)
    {
        // The summary needs a running scene under it, so the question scene is started first. The
        // one frame after show lets it settle before a test looks at it or taps.
        CCScene* question = CCScene::create();
        CCLayer* layer = CCLayer::create();
        question->addChild(layer);
        driver.run(question);
        Summary* summary = Summary::show(layer, typeId, practiceId, {0, 0, 0});
        driver.advance(1);
        return summary;
    }

    std::vector<standin::LoggedRequest> uploads() { return server->requests("/student_history"); }

    // Waits for at least n requests, counted when they reach the service. The reply may still be
    // on its way, so a test on balances has to wait for its own sign after this.
    bool waitForUploads(size_t n)
    {
        return screens::stepUntil(driver, [&] { return uploads().size() >= n; });
    }

    // The key comes from the current globals, not from the practice id given to openSummary, so a
    // test that changes currentPractice reads another row.
    DBService::Row storedRow()
    {
        return DBService::practice_info_getRecord(currentUserId, currentBookId, std::to_string(currentChapter),
                                                  std::to_string(currentSection), std::to_string(currentPractice));
    }

    // Looks for a message box anywhere in the running scene, whatever its text.
    bool messageShown()
    {
        return EngineDriver::findIf(driver.scene(), [](CCNode* n) { return dynamic_cast<MEMessageBox*>(n); });
    }

    // Writes the assignment and its practices under the one id 555, which is also stored as
    // global_task_id; tests pass the same number to openSummary as typeId. In each pair, first is
    // the practice id and second its status, "1" for done.
    void seedAssignment(const std::string& type, const std::vector<std::pair<std::string, std::string>>& practices,
                        const std::string& submitted = "0", const std::string& overdue = "0")
    {
        Utils::base_int_encode("global_task_id", 555);
        DBService::syn_assignment_insert({{"user_id", currentUserId},
                                          {"assignment_id", "555"},
                                          {"assignment_name", "Week 3"},
                                          {"assignment_type", type},
                                          {"assignment_submitted", submitted},
                                          {"overdue", overdue}});
        for (const auto& p : practices)
            DBService::syn_courseware_practice_insert({{"user_id", currentUserId},
                                                       {"courseware_id", "555"},
                                                       {"practice_id", p.first},
                                                       {"status", p.second},
                                                       {"type", "assignment"}});
    }

    std::string practiceStatus(const std::string& practiceId)
    {
        for (const auto& row : DBService::syn_courseware_practice_getRows(currentUserId, "555", "assignment"))
            if (row.at("practice_id") == practiceId) return row.at("status");
        // No row gives "?", which equals neither "0" nor "1", so a missing practice fails the
        // comparison instead of passing for an open one.
        return "?";
    }
};

}  // namespace

TEST_F(SummaryTest, NineOfTenStoresFourStarsReportsAndGrantsOnStatusOne)
{
    answersArray = screens::answers(10, 9, 5);  // 9 × 15 coins
    Summary* summary = openSummary(1, 10101);
    ASSERT_NE(summary, nullptr);
    // Nine of ten is 4.5 on a scale of five and counts as 4 stars. Each star adds 5 coins, hence
    // the 20 on top of 9 × 15.
    EXPECT_EQ(summary->getStars(), 4);
    EXPECT_EQ(summary->getCoins(), 135 + 20);

    const DBService::Row row = storedRow();
    ASSERT_FALSE(row.empty()) << "no result row was inserted";
    EXPECT_EQ(row.at("star"), "4");
    // This "time" is the date of the result, while "time" in the report below is the seconds
    // spent, 10 × 5 = 50.
    EXPECT_EQ(row.at("time"), screens::kToday);

    ASSERT_TRUE(waitForUploads(1));
    const standin::LoggedRequest req = uploads().front();
    EXPECT_EQ(req.method, "POST");
    // Byte for byte: "data=" and the form-encoded one-line document.
    Json::Value expected;
    // The members may be set in any order, as the writer puts them out sorted by key. Their types
    // do matter: "155" is a string and submitted a number, and the bodies are compared as text.
    expected["bronze"] = "3";
    expected["coins"] = "155";
    expected["key"] = "k-mia-0001";
    Json::Value practice;
    practice["practice_id"] = "10101";
    practice["questions"] = answersArray;
    practice["score"] = "9";
    practice["time"] = "50";
    expected["practices"].append(practice);
    expected["submitted"] = 0;
    expected["type"] = "section";
    expected["type_id"] = "1";
    expected["user_id"] = "1";
    const std::string json = Json::FastWriter().write(expected);
    EXPECT_EQ(req.body, "data=" + formEncodeValue(json));
    EXPECT_EQ(req.params.at("data"), json) << "the server decodes the document it was sent";

    // The coins are added only when the reply has been handled, some frames after the request was
    // logged, so the balance is waited for: 40 + 155 = 195. After that the user list and the
    // service must show the same sum.
    ASSERT_TRUE(screens::stepUntil(driver, [] { return coinBalance == "195"; })) << "balance " << coinBalance;
    EXPECT_EQ(Utils::readUserList()[0]["coins_counts"].asString(), "195");
    EXPECT_EQ(server->coins("1"), 40 + 155);
}

TEST_F(SummaryTest, AnswersWithFormCharactersReachTheServerIntact)
{
    answersArray = screens::answers(2, 2, 1);
    // In a form body a bare "&" would end the field, "+" would be read as a space and "%" as the
    // start of an escape, so each has to be encoded to come back unchanged.
    answersArray[0]["answer"] = "3+4 & 50% = ?";
    openSummary();
    ASSERT_TRUE(waitForUploads(1));
    Json::Value doc;
    ASSERT_TRUE(Json::Reader().parse(uploads().front().params.at("data"), doc));
    EXPECT_EQ(doc["practices"][0]["questions"][0]["answer"].asString(), "3+4 & 50% = ?");
    // An answer given in 1 second earns 19 coins, so 2 × 19 + 25 for five stars = 63, on top of
    // 40.
    EXPECT_TRUE(screens::stepUntil(driver, [] { return coinBalance == "103"; })) << "balance " << coinBalance;
}

TEST_F(SummaryTest, RefusedReportGrantsNoCoinsAndSaysSo)
{
    server->faults().statusZero("/student_history", "refused");
    answersArray = screens::answers(3, 3, 0);
    Summary* summary = openSummary();
    // The summary still works out its 85 coins; the refusal only keeps them from being added to
    // the balance.
    EXPECT_EQ(summary->getCoins(), 60 + 25);
    ASSERT_TRUE(waitForUploads(1));
    // The message is the sign that the reply has been handled. Comparing the balances before it
    // would pass even if the coins were added a moment later.
    ASSERT_TRUE(screens::stepUntil(driver, [&] { return messageShown(); })) << "no upload_failed message";
    EXPECT_EQ(coinBalance, "40");
    EXPECT_EQ(Utils::readUserList()[0]["coins_counts"].asString(), "40");
}

TEST_F(SummaryTest, FailedRequestGrantsNothing)
{
    // Here the HTTP request itself fails, where the test above gets a reply with a refusing
    // status. Both must end with the message and an unchanged balance.
    server->faults().http500("/student_history");
    answersArray = screens::answers(1, 1, 0);
    openSummary();
    ASSERT_TRUE(waitForUploads(1));
    ASSERT_TRUE(screens::stepUntil(driver, [&] { return messageShown(); }));
    EXPECT_EQ(coinBalance, "40");
}

TEST_F(SummaryTest, SameDayFiveStarsGrantsNothingShowsNoRainAndKeepsTheRow)
{
    // A five-star row with today's date means this practice has already paid out in full today.
    storeStars(1, 1, 1, 5, screens::kToday);
    answersArray = screens::answers(4, 4, 2);
    Summary* summary = openSummary();
    // The stars still tell how this run went; only the coins and their animation are dropped.
    EXPECT_EQ(summary->getStars(), 5);
    EXPECT_EQ(summary->getCoins(), 0);
    EXPECT_EQ(summary->getAnimatedCoins(), 0);
    driver.advanceSeconds(4.f);
    EXPECT_EQ(EngineDriver::labelText(summary->getChildByTag(Summary::kTagCoinLabel)), "0");
    EXPECT_EQ(summary->getChildByTag(Summary::kTagStarBase), nullptr) << "a star was shown";
    EXPECT_EQ(storedRow().at("time"), screens::kToday) << "the row was rewritten";
}

TEST_F(SummaryTest, StoredResultRowRules)
{
    struct Case {
        int stored;
        const char* day;
        int right;
        const char* star;
        bool grants;
        const char* what;
    };
    // With five answers each right one is worth a star, so the third column is also the new star
    // count. The last three rows test the date: comparing the day of the month alone would take 07
    // of another month for today and pay nothing.
    const Case cases[] = {
        {2, "20260307", 4, "4", true, "better replaces"},
        {3, "20260307", 3, "3", true, "equal keeps, grants"},
        {4, "20260307", 1, "4", true, "worse keeps, grants"},
        {5, "20260306", 5, "5", true, "five again on another day rewrites"},
        {5, "20260207", 5, "5", true, "five on the same day of another month rewrites"},
        {5, "07", 5, "5", true, "a row stored with the day alone pays once more"},
    };
    int practice = 1;
    for (const Case& c : cases) {
        // Each case gets a practice number of its own, so no row left by an earlier case is found.
        // The summary is opened with the same id each time, as the row follows currentPractice.
        currentPractice = practice++;
        storeStars(1, 1, currentPractice, c.stored, c.day);
        answersArray = screens::answers(5, c.right, 3);
        Summary* summary = openSummary();
        EXPECT_EQ(storedRow().at("star"), c.star) << c.what;
        EXPECT_EQ(summary->getCoins() > 0, c.grants) << c.what;
    }
    // This reads the row of the last case, which was stored with the day alone.
    EXPECT_EQ(storedRow().at("time"), screens::kToday) << "the five-star rewrite stores today's full date";
}

TEST_F(SummaryTest, CoinRainEndsAtTheGrantedCoinsThenStarsAppear)
{
    // Two of three right is 3.3 on a scale of five, so 3 stars, and 2 × 5 + 3 × 5 = 25 coins.
    answersArray = screens::answers(3, 2, 15);  // 2 × 5 coins, 3 stars
    Summary* summary = openSummary();
    ASSERT_EQ(summary->getStars(), 3);
    ASSERT_EQ(summary->getCoins(), 10 + 15);
    driver.advanceSeconds(6.f);  // three moves of at most 1.4 s and a 0.5 s pause, then 3 × 0.5 s of stars
    EXPECT_EQ(EngineDriver::labelText(summary->getChildByTag(Summary::kTagCoinLabel)), "25");
    // Stars are tagged upward from kTagStarBase, so with three stars the tags +0 to +2 exist and
    // +3 and +4 must not.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(summary->getChildByTag(Summary::kTagStarBase + i) != nullptr, i < 3) << "star " << i;
}

TEST_F(SummaryTest, EmptyPracticeGivesNoStarsAndNoCrash)
{
    // answersArray is not filled here, so the share of right answers has nothing to divide by. The
    // result is 0 stars, and a row is stored all the same.
    Summary* summary = openSummary();
    EXPECT_EQ(summary->getStars(), 0);
    EXPECT_EQ(summary->getCoins(), 0);
    EXPECT_EQ(storedRow().at("star"), "0");
}

namespace {
// The question page under the summary: a button and a plain touch layer that
// count what reaches them.
class PageBelow : public CCLayer {
public:
    static PageBelow* create()
    {
        // Cocos two-step creation: after autorelease the page lives on only if a parent retains
        // it, so the caller must add it to a scene before the frame ends.
        PageBelow* page = new PageBelow();
        page->init();
        page->autorelease();
        return page;
    }
    bool init() override
    {
        if (!CCLayer::init()) return false;
        setTouchEnabled(true);
        button = CCMenuItemImage::create("back.png", "back-act.png", this, menu_selector(PageBelow::onButton));
        CCMenu* menu = CCMenu::createWithItem(button);
        // A menu starts at the centre of the window. At the origin, the button's position is the
        // same as the screen point that is tapped.
        menu->setPosition(CCPointZero);
        addChild(menu);
        return true;
    }
    // The layer listens as a standard touch delegate and the menu as a targeted one. Cocos serves
    // targeted delegates first, so the two counters watch two different ways a touch could slip
    // through.
    void ccTouchesBegan(CCSet*, CCEvent*) override { ++touches; }
    void onButton(CCObject*) { ++presses; }

    CCMenuItemImage* button = nullptr;
    int touches = 0;
    int presses = 0;
};
}  // namespace

TEST_F(SummaryTest, SummaryTakesEveryTouchButItsOwnButtons)
{
    answersArray = screens::answers(1, 1, 0);
    CCScene* question = CCScene::create();
    PageBelow* page = PageBelow::create();
    question->addChild(page);
    driver.run(question);
    // Without the summary the page below takes touches: the probes work.
    const CCPoint spots[] = {ccp(screenWidth * 0.1f, screenHeight * 0.1f), ccp(screenWidth * 0.9f, screenHeight * 0.5f),
                             screenCenter};
    page->button->setPosition(spots[0]);
    ASSERT_TRUE(driver.tap(page->button));
    ASSERT_EQ(page->presses, 1);
    driver.tap(spots[1]);
    ASSERT_GT(page->touches, 0);

    Summary* summary = Summary::show(page, 1, 10101, {0, 0, 0});
    driver.advance(1);
    ASSERT_NE(summary->getDoAgainButton(), nullptr);
    for (const CCPoint& at : spots) {
        page->presses = page->touches = 0;
        // The button is moved under each spot, so every tap has both the button and the layer
        // beneath it.
        page->button->setPosition(at);
        driver.tap(at);
        EXPECT_EQ(page->presses, 0) << "the button below was pressed at (" << at.x << ", " << at.y << ")";
        EXPECT_EQ(page->touches, 0) << "the page below was touched at (" << at.x << ", " << at.y << ")";
    }
    // Back and do again both clear the answers, so the one entry still being there shows that none
    // of the taps set off either.
    EXPECT_EQ(answersArray.size(), 1u) << "a touch on the summary's background did something";
    // Do again with a game that does not open again from here: the records
    // are cleared, the summary stays.
    practiceDocument = screens::practice("P", 0, 15);
    ASSERT_TRUE(driver.tap(summary->getDoAgainButton()));
    EXPECT_EQ(answersArray.size(), 0u) << "do again did not run";
    EXPECT_NE(screens::runningLayer<Summary>(driver), nullptr);
}

TEST_F(SummaryTest, BackInBookModeOpensTheSectionList)
{
    // Going back builds the section list from the chapter document, so one has to be in place
    // before the tap.
    chapterDocument = screens::chapter("Shapes", {2});
    answersArray = screens::answers(2, 1, 0);
    Summary* summary = openSummary();
    ASSERT_TRUE(driver.tap(summary->getBackButton()));
    // Leaves time for the change of scene before the running one is searched.
    driver.advanceSeconds(0.8f);
    EXPECT_NE(screens::runningLayer<SectionScene>(driver), nullptr) << "the section list is not shown";
    EXPECT_EQ(answersArray.size(), 0u);
}

TEST_F(SummaryTest, NothingIsReportedFromACoursewarePage)
{
    isCoursewarePage = true;
    answersArray = screens::answers(2, 2, 0);
    openSummary();
    // A request that must not come can't be waited for, so half a second of frames gives a wrong
    // one time to show up.
    driver.advanceSeconds(0.5f);
    EXPECT_TRUE(uploads().empty());
}

TEST_F(SummaryTest, StayingCoursewareShowsTheVerdictAndGrantsNothing)
{
    PracticeMode = PRACTICE_MODE_STAYING_COURSEWARE;
    answersArray = screens::answers(5, 5, 0);
    // This mode still reports the result, as type "task", but stores no row and shows a verdict
    // where the coin counter would be.
    Summary* summary = openSummary(9, 10101);
    EXPECT_EQ(summary->getCoins(), 0);
    EXPECT_TRUE(storedRow().empty()) << "a result row was stored";
    CCNode* verdict = summary->getChildByTag(Summary::kTagVerdict);
    ASSERT_NE(verdict, nullptr);
    EXPECT_EQ(EngineDriver::textureFile(verdict).find("Summary_practiceOk.png") != std::string::npos, true);
    EXPECT_EQ(summary->getChildByTag(Summary::kTagCoinCounter), nullptr);
    ASSERT_TRUE(waitForUploads(1));
    Json::Value doc;
    Json::Reader().parse(uploads().front().params.at("data"), doc);
    EXPECT_EQ(doc["type"].asString(), "task");
}

TEST_F(SummaryTest, AssignmentPracticeMarkedWithFourStarsCompletesTheAssignment)
{
    PracticeMode = PRACTICE_MODE_ASSIGNMENT;
    // 10102 is already done, so marking 10101 leaves no practice open and the whole assignment
    // becomes submitted. The report then carries submitted = 1, and its coins are "0".
    seedAssignment("practice", {{"10101", "0"}, {"10102", "1"}});
    answersArray = screens::answers(10, 9, 1);
    Summary* summary = openSummary(555, 10101);
    EXPECT_FALSE(summary->getIsTest());
    EXPECT_NE(summary->getDoAgainButton(), nullptr) << "a practice assignment offers do again";
    EXPECT_EQ(practiceStatus("10101"), "1");
    const DBService::Rows assignment = DBService::syn_assignment_getAssignments(currentUserId, "", "555");
    ASSERT_EQ(assignment.size(), 1u);
    EXPECT_EQ(assignment[0].at("assignment_submitted"), "1");
    ASSERT_TRUE(waitForUploads(1));
    Json::Value doc;
    Json::Reader().parse(uploads().front().params.at("data"), doc);
    EXPECT_EQ(doc["submitted"].asInt(), 1);
    EXPECT_EQ(doc["assignment_id"].asString(), "555");
    EXPECT_EQ(doc["coins"].asString(), "0");
}

TEST_F(SummaryTest, AssignmentPracticeWithThreeStarsStaysOpenButIsReported)
{
    PracticeMode = PRACTICE_MODE_ASSIGNMENT;
    seedAssignment("practice", {{"10101", "0"}});
    // Seven of ten is 3.5 on a scale of five and counts as 3 stars, one short of the 4 that mark a
    // practice as done.
    answersArray = screens::answers(10, 7, 1);
    openSummary(555, 10101);
    EXPECT_EQ(practiceStatus("10101"), "0");
    ASSERT_TRUE(waitForUploads(1));
    Json::Value doc;
    Json::Reader().parse(uploads().front().params.at("data"), doc);
    EXPECT_EQ(doc["submitted"].asInt(), 0);
}

TEST_F(SummaryTest, TestAssignmentIsMarkedWhateverTheStarsAndOffersNoDoAgain)
{
    PracticeMode = PRACTICE_MODE_ASSIGNMENT;
    seedAssignment("test", {{"10101", "0"}, {"10102", "0"}});
    // Two of ten is 1 star. In a test the practice is marked even so, but 10102 is still open, so
    // the assignment itself stays unsubmitted.
    answersArray = screens::answers(10, 2, 1);
    Summary* summary = openSummary(555, 10101);
    EXPECT_TRUE(summary->getIsTest());
    EXPECT_EQ(summary->getDoAgainButton(), nullptr);
    EXPECT_EQ(practiceStatus("10101"), "1");
    EXPECT_EQ(DBService::syn_assignment_getAssignments(currentUserId, "", "555")[0].at("assignment_submitted"), "0");
    CCNode* verdict = summary->getChildByTag(Summary::kTagVerdict);
    ASSERT_NE(verdict, nullptr);
    EXPECT_NE(EngineDriver::textureFile(verdict).find("Summary_testNo.png"), std::string::npos);
    ASSERT_TRUE(waitForUploads(1));
}

TEST_F(SummaryTest, OverdueOrSubmittedTestOrMissingAssignmentReportsNothing)
{
    PracticeMode = PRACTICE_MODE_ASSIGNMENT;
    answersArray = screens::answers(2, 2, 1);
    // Missing from the database: no crash, buttons, nothing reported.
    Utils::base_int_encode("global_task_id", 999);
    Summary* summary = openSummary(999, 10101);
    EXPECT_NE(summary->getBackButton(), nullptr);

    seedAssignment("practice", {{"10101", "0"}}, "0", "1");  // overdue
    openSummary(555, 10101);
    EXPECT_EQ(practiceStatus("10101"), "0");
    driver.advanceSeconds(0.5f);
    // One check covers both summaries, the one for the unknown assignment and the one for the
    // overdue one.
    EXPECT_TRUE(uploads().empty()) << "an overdue or unknown assignment was reported";
}

TEST_F(SummaryTest, SubmittedTestIsMarkedOverdueWithoutReport)
{
    PracticeMode = PRACTICE_MODE_ASSIGNMENT;
    // The assignment is already submitted when the summary opens, so opening it again changes its
    // overdue flag from "0" to "1" and sends nothing.
    seedAssignment("test", {{"10101", "1"}}, "1");
    answersArray = screens::answers(2, 2, 1);
    openSummary(555, 10101);
    EXPECT_EQ(DBService::syn_assignment_getAssignments(currentUserId, "", "555")[0].at("overdue"), "1");
    driver.advanceSeconds(0.5f);
    EXPECT_TRUE(uploads().empty());
}

TEST_F(SummaryTest, UserListIndexOutsideTheListKeepsTheListIntact)
{
    // The list has one user, so index 5 points past its end. Writing through a JSON array at such
    // an index would add empty entries up to it, which the size check below would show. The
    // balance in memory still grows: 40 + 20 + 25 = 85.
    Utils::base_int_encode("current_user", 5);
    answersArray = screens::answers(1, 1, 0);
    openSummary();
    ASSERT_TRUE(screens::stepUntil(driver, [] { return coinBalance == "85"; })) << "balance " << coinBalance;
    const Json::Value list = Utils::readUserList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["coins_counts"].asString(), "40");
}

TEST_F(SummaryTest, BackAndDoAgainRouteByModeAndPractice)
{
    // Outside the book the way back is the practice list the practice came from.
    PracticeMode = PRACTICE_MODE_OWN_COURSEWARE;
    Utils::base_int_encode("global_task_id", 77);
    answersArray = screens::answers(2, 2, 0);
    Summary* summary = openSummary(12, 10101);
    ASSERT_TRUE(driver.tap(summary->getBackButton()));
    driver.advance(2);
    TeacherCoursewareList* list = driver.findRunning<TeacherCoursewareList>();
    ASSERT_NE(list, nullptr) << "back did not open the practice list";
    // The list is opened for global_task_id, 77, and not for the 12 given to openSummary as
    // typeId.
    EXPECT_EQ(list->getCoursewareId(), 77);
    EXPECT_EQ(answersArray.size(), 0u);

    // Do again opens games 1 to 14 (15 and 16 open nothing from here); a game
    // wins over its template.
    struct Case {
        int game;
        int templ;
        const char* log;
    };
    for (const Case& c : {Case{15, 1, "game 15 is not opened again"}, Case{16, 0, "game 16 is not opened again"},
                          Case{3, 2, "unknown game id 3"}, Case{0, 12, "unknown template id 12"}}) {
        // The log is emptied for each case, so a message from an earlier one can't satisfy the
        // check. Game 3 comes with template 2 and is still refused as a game: the template is
        // looked at only when the game is 0.
        driver.clearLog();
        EXPECT_FALSE(Summary::openPracticeAgain(screens::practice("P", c.templ, c.game))) << c.log;
        EXPECT_TRUE(driver.logContains(c.log)) << c.log;
    }
    EXPECT_TRUE(Summary::openPracticeAgain(screens::practice("P", 1, 14))) << "game 14 opens again from here";
    // Lets the change to the new scene finish before the next one is opened.
    driver.advanceSeconds(1.2f);
    // A dynamic page opens again.
    EXPECT_TRUE(Summary::openPracticeAgain(screens::practice("P", 8, 0)));
    driver.advanceSeconds(1.2f);
    EXPECT_NE(driver.findRunning<Tem_Dynamic>(), nullptr) << "do again did not open the dynamic page";
}

// The program ends after the service took the history and before its reply:
// the next start brings both balances to the same sum, counted once.
TEST_F(SummaryTest, CoinsOfAHistoryWhoseReplyNeverCameAreSettledAtTheNextStart)
{
    answersArray = screens::answers(10, 9, 5);  // 155 coins
    ASSERT_NE(openSummary(), nullptr);
    // No frame runs from here on, so the reply is never read: the program has ended.
    for (int i = 0; i < 1000 && server->coins("1") != 195; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(server->coins("1"), 195) << "the service did not take the history";
    EXPECT_EQ(coinBalance, "40");

    // The next start.
    CoinGrants::forgetRun();
    coinBalance = Utils::readUserList()[0]["coins_counts"].asString();
    CoinGrants::settle();
    ASSERT_TRUE(waitForCoinReports(5.0));
    EXPECT_EQ(coinBalance, "195") << "the program stays below the service";
    EXPECT_EQ(Utils::readUserList()[0]["coins_counts"].asString(), "195");
    // Settling must not add the coins at the service again: 195 + 155 would give 350.
    EXPECT_EQ(server->coins("1"), 195);

    // Should the reply still come, nothing is counted twice.
    driver.advanceSeconds(1.f);
    EXPECT_EQ(coinBalance, "195");
    EXPECT_EQ(server->coins("1"), 195);
    EXPECT_TRUE(DBService::coin_grant_getRows("1").empty());
}

// The reply is lost on the way while the program runs: it says the upload
// failed, grants nothing, and the service, which had counted the coins, is
// set back to the program's balance.
TEST_F(SummaryTest, AHistoryReplyLostOnTheWayLeavesBothBalancesEqual)
{
    // The service adds the 155 coins and stands at 195 while the program stays at 40, so after the
    // message the two are brought together by a coin report, which has to be waited for.
    server->faults().loseReply("/student_history", 1);
    answersArray = screens::answers(10, 9, 5);
    openSummary();
    ASSERT_TRUE(screens::stepUntil(driver, [&] { return messageShown(); })) << "no upload_failed message";
    ASSERT_TRUE(waitForCoinReports(5.0));
    EXPECT_EQ(coinBalance, "40");
    EXPECT_EQ(server->coins("1"), 40) << "the service keeps coins the program never granted";
}

TEST_F(SummaryTest, BalancesAtTheTopOfIntAreCapped)
{
    struct Case {
        const char* balance;
        const char* after;
    };
    // 2147483600 + 155 would pass the top of int by 108, and 99999999999 doesn't fit even before
    // the grant; both end at the cap. A negative balance is added to as it is: -20 + 155 = 135.
    const Case cases[] = {
        {"2147483647", "2147483647"}, {"99999999999", "2147483647"}, {"2147483600", "2147483647"}, {"-20", "135"}};
    for (const Case& c : cases) {
        // A new practice number gives each case a practice without a stored row, so all four earn
        // the same 155 coins.
        ++currentPractice;
        coinBalance = c.balance;
        answersArray = screens::answers(10, 9, 5);  // 155 coins
        // Earlier requests would otherwise satisfy the wait for one upload at once.
        server->clearRequests();
        openSummary();
        ASSERT_TRUE(waitForUploads(1)) << c.balance;
        // The wait is for the open grant to be gone, not for a new balance, since in the first
        // case the balance is the same before and after.
        ASSERT_TRUE(screens::stepUntil(driver, [&] { return DBService::coin_grant_getRows("1").empty(); }))
            << c.balance << ": the coins were not granted";
        EXPECT_EQ(coinBalance, c.after) << c.balance << " + 155";
    }
}
