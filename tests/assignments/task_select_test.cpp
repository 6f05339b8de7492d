// The assignment list against the stand-in service: the synchronisation it
// starts (request, waiting indicator, pictures, failures), its tabs and rows,
// the empty-tab messages, scrolling, the start buttons and the way back.
#include <algorithm>
#include <set>

#include "app/MEMessageBox.h"
#include "base/PendingWork.h"
#include "assignments_support.h"
#include "../support/NodeBoxes.h"
#include "classroom/TaskSelect.h"
#include "classroom/TeacherCoursewareList.h"
#include "learning/AssignmentStore.h"
#include "learning/ExerciseImageLoader.h"
#include "learning/SlicedStore.h"

using namespace cocos2d;
using namespace homework;

namespace {

// Signs in one pupil for every test here, so rows are stored and looked up under the same
// currentUserId. The helpers judge the list by the nodes on its screen (tags, font size, texture
// names), so a change of those in TaskSelect must be followed here.
class TaskSelectTest : public HomeworkTest {
protected:
    TaskSelectTest() { signInAs("mia"); }
    TaskSelect* open(bool fromReminder)
    {
        // A fresh scene replaces the running one, so a list pointer from an earlier open() must
        // not be used after the next call. The two frames let the scene enter before it is
        // searched for; callers check the result for null.
        driver.run(TaskSelect::scene(fromReminder));
        driver.advance(2);
        return driver.findRunning<TaskSelect>();
    }
    // Waits until the list has applied a reply (or given up with a message).
    bool synced(TaskSelect* list)
    {
        // The indicator goes after a failure as well as after a stored reply, so true says nothing
        // about success; false means 15 seconds passed. A list that never showed the indicator
        // returns true at once.
        return driver.stepUntil([&] { return !list->getChildByTag(TaskSelect::kTagWaiting); }, 15.f);
    }
    // The titles of the rows shown, top first.
    static std::vector<std::string> titles(TaskSelect* list)
    {
        std::vector<std::pair<float, std::string>> found;
        // Titles are told from the other labels only by their font size of 32. The y position is
        // negated so that the ascending sort puts the highest row first: rows at y 400 and 170
        // become -400 and -170, and -400 sorts first.
        for (CCNode* n : startscreens::childrenOf(list->getContent())) {
            CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(n);
            if (label && label->getFontSize() == 32) found.push_back({-n->getPositionY(), EngineDriver::labelText(n)});
        }
        std::sort(found.begin(), found.end());
        std::vector<std::string> out;
        for (auto& f : found) out.push_back(f.second);
        return out;
    }
    static std::vector<CCNode*> startButtons(TaskSelect* list)
    {
        // The buttons of all rows hang in one menu, apart from their rows, so a button is matched
        // to its row by its index only.
        return startscreens::childrenOf(list->getContent()->getChildByTag(TaskSelect::kTagStartMenu));
    }
    static CCNode* tabItem(TaskSelect* list, int tag)
    {
        return list->getChildByTag(TaskSelect::kTagTabs)->getChildByTag(tag);
    }
    int countShown(const std::string& texture)
    {
        int n = 0;
        // Counts the direct children of the content whose texture path contains the name. It looks
        // up the running list itself, so it follows whichever list is on screen at the call.
        for (CCNode* c : startscreens::childrenOf(driver.findRunning<TaskSelect>()->getContent()))
            if (EngineDriver::textureFile(c).find(texture) != std::string::npos) ++n;
        return n;
    }
    std::string emptyMessage(TaskSelect* list)
    {
        // Gives the language key of the message shown, which keeps the tests free of the wording.
        // No box gives an empty string, and a box with some other text gives "?", so a wrong
        // message is not mistaken for none.
        MEMessageBox* box = dynamic_cast<MEMessageBox*>(list->getChildByTag(TaskSelect::kTagEmptyMessage));
        if (!box) return "";
        for (const char* key : {"task_all", "task_done", "task_undone"})
            if (EngineDriver::findIf(box, [&](CCNode* n) {
                    return EngineDriver::labelText(n).find(LanguagePack::getStringForKey(key)) != std::string::npos;
                }))
                return key;
        return "?";
    }
};

}  // namespace

TEST_F(TaskSelectTest, FromTheChapterListItSynchronisesThenLists)
{
    TaskSelect* list = open(false);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(PracticeMode, PRACTICE_MODE_ASSIGNMENT);
    EXPECT_NE(list->getChildByTag(TaskSelect::kTagWaiting), nullptr) << "waiting for the reply";
    ASSERT_TRUE(synced(list));
    const auto requests = server->requests("/get_assignments");
    ASSERT_EQ(requests.size(), 1u);
    // With nothing stored yet the request carries max_updated=0, which asks for the whole list.
    EXPECT_EQ(requests[0].query, "user_id=1&key=k-mia-0001&max_updated=0");
    driver.advance(2);
    // 503 ended last month and 500 was cancelled; 505 is done.
    EXPECT_EQ(ids(list->getRows()), "505;504;502;501;");
    // Three titles stand against four rows: getRows() holds the assignments of every tab, while
    // the screen opens on the undone tab and leaves out 505.
    EXPECT_EQ(titles(list), (std::vector<std::string>{"Maths games", "Clock quiz", "Adding homework"}));
    EXPECT_EQ(list->getChildByTag(TaskSelect::kTagEmptyMessage), nullptr);
    EXPECT_EQ(ids(DBService::syn_practice_getPracticesOfCourseware(currentUserId, "504", "assignment"), "practice_id"),
              "20109;50401;20110;20107;10203;10102;");
    EXPECT_FALSE(DBService::syn_practice_getData("20111").empty()) << "the linked practice is cached";

    // The test's row has its time line and icon; every row takes 0.3 H.
    EXPECT_TRUE(startscreens::showsText(driver, LanguagePack::getStringForKey("TestTime") + "600"));
    EXPECT_EQ(countShown("TaskSelect_test.png"), 1);
    EXPECT_EQ(countShown("TaskSelect_practice.png"), 2);
    // getNextY() is where a fourth row would go: 660.48 for the top, less three rows of 230.4,
    // plus 15, makes -15.72. It counts the rows of the selected tab, not all four.
    EXPECT_NEAR(list->getNextY(), 768 * 0.86f - 3 * 768 * 0.3f + 15, 0.01f);

    // Opened again, it asks only for what changed since.
    server->clearRequests();
    list = open(false);
    ASSERT_TRUE(synced(list));
    // The requests were cleared before the second opening, so index 0 is the request of that
    // opening and not the earlier one with 0.
    EXPECT_EQ(server->requests("/get_assignments")[0].params["max_updated"], "2026-12-04 08:00:00");
}

TEST_F(TaskSelectTest, FromTheReminderItListsWhatIsStoredWithoutAsking)
{
    storeRow(currentUserId, "701", "0");
    TaskSelect* list = open(true);
    ASSERT_NE(list, nullptr);
    // A request that should not come can only be shown missing after it had time to come, hence
    // the twenty frames before the checks.
    driver.advance(20);
    EXPECT_TRUE(server->requests("/get_assignments").empty());
    EXPECT_EQ(list->getChildByTag(TaskSelect::kTagWaiting), nullptr);
    EXPECT_EQ(titles(list), std::vector<std::string>{"Homework 701"});
}

TEST_F(TaskSelectTest, TabsListRowsByTheirDoneState)
{
    struct Case {
        const char* submitted;
        bool undone, done;
    };
    // The state is judged by its text: "00" counts as done although its number is 0, while the
    // empty text and "-1" belong to no tab at all.
    const Case cases[] = {{"0", true, false}, {"1", false, true},   {"2", false, true}, {"10", false, true},
                          {"", false, false}, {"-1", false, false}, {"00", false, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(TaskSelect::listedInTab(TaskSelect::kTabUndone, c.submitted), c.undone) << "'" << c.submitted << "'";
        EXPECT_EQ(TaskSelect::listedInTab(TaskSelect::kTabDone, c.submitted), c.done) << "'" << c.submitted << "'";
        EXPECT_EQ(TaskSelect::listedInTab(TaskSelect::kTabAll, c.submitted), c.undone || c.done)
            << "'" << c.submitted << "'";
    }

    // On screen: ids 801.. carry the cases in order.
    int id = 801;
    // The ids follow the order of the cases, so 801 holds "0", 802 "1", 803 "2", 804 "10", 805 the
    // empty text, 806 "-1" and 807 "00". Inserting a case shifts the ids expected below.
    for (const Case& c : cases) storeRow(currentUserId, std::to_string(id++), c.submitted);
    TaskSelect* list = open(true);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->selectedTab(), TaskSelect::kTabUndone);
    EXPECT_EQ(titles(list), std::vector<std::string>{"Homework 801"});
    EXPECT_EQ(countShown("TaskSelect_done.png"), 0);

    ASSERT_TRUE(driver.tap(tabItem(list, TaskSelect::kTabDone)));
    EXPECT_EQ(list->selectedTab(), TaskSelect::kTabDone);
    // The highest id comes first, whatever the state's value: 807 with "00" stands above 804 with
    // "10".
    EXPECT_EQ(titles(list), (std::vector<std::string>{"Homework 807", "Homework 804", "Homework 803", "Homework 802"}));
    EXPECT_EQ(countShown("TaskSelect_done.png"), 4) << "done rows carry the stamp";

    ASSERT_TRUE(driver.tap(tabItem(list, TaskSelect::kTabAll)));
    // One undone row and four done ones make five; 805 and 806 are stored but stay out.
    EXPECT_EQ(titles(list).size(), 5u) << "each listed once; '' and '-1' in no tab";

    // The selected tab is disabled: tapping it again changes nothing.
    auto* all = dynamic_cast<CCMenuItemToggle*>(tabItem(list, TaskSelect::kTabAll));
    EXPECT_FALSE(all->isEnabled());
    // Index 1 is the toggle's selected face. An enabled CCMenuItemToggle moves on to its next face
    // when activated, so without the disabling a second tap would turn the tab back to its
    // unselected look.
    EXPECT_EQ(all->getSelectedIndex(), 1u);
    ASSERT_TRUE(driver.tap(all));
    EXPECT_EQ(list->selectedTab(), TaskSelect::kTabAll);
}

TEST_F(TaskSelectTest, AnEmptyTabSaysSoOneMessageAtATime)
{
    // The only row is done, so the undone tab the list opens on is empty from the start. That
    // makes the check for no message on entering a real one.
    storeRow(currentUserId, "901", "1");
    TaskSelect* list = open(true);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(emptyMessage(list), "") << "entering shows no message";
    ASSERT_TRUE(driver.tap(tabItem(list, TaskSelect::kTabDone)));
    EXPECT_EQ(emptyMessage(list), "");
    // The row goes from the database behind the open list's back. The done tab, which showed it a
    // moment ago, must then report itself empty, so choosing a tab has to look at the stored rows
    // again.
    DBService::syn_deleteRows(currentUserId, "syn_assignment", "assignment_id", "901", "");
    ASSERT_TRUE(driver.tap(tabItem(list, TaskSelect::kTabUndone)));
    EXPECT_EQ(emptyMessage(list), "task_undone");
    // The handler is called directly while the message of the tab before is still up, so each new
    // message has to take the place of the last one. The count of boxes below would be above 1 if
    // they piled up.
    list->onTabSelected(tabItem(list, TaskSelect::kTabDone));
    EXPECT_EQ(emptyMessage(list), "task_done");
    list->onTabSelected(tabItem(list, TaskSelect::kTabAll));
    EXPECT_EQ(emptyMessage(list), "task_all");
    int boxes = 0;
    for (CCNode* c : startscreens::childrenOf(list))
        if (dynamic_cast<MEMessageBox*>(c)) ++boxes;
    EXPECT_EQ(boxes, 1);
}

TEST_F(TaskSelectTest, TheCloseButtonLeadsWhereTheListCameFrom)
{
    struct Case {
        const char* label;
        bool fromReminder;
        const char* stored;  // submitted of the one stored row, or nullptr
        bool toMainMenu;
    };
    // The way back leads to the main menu if the list came from the reminder or if an undone row
    // is stored; otherwise it leads to the chapters. A stored row that is done counts like no row.
    const Case cases[] = {{"open work", false, "0", true},
                          {"nothing open", false, "1", false},
                          {"nothing at all", false, nullptr, false},
                          {"from the reminder", true, nullptr, true}};
    server->faults().replaceReply("/get_assignments", text(reply("2026-12-10", {})));
    for (const Case& c : cases) {
        // The row of the case before must go first, or "nothing at all" would still find the done
        // row of "nothing open".
        DBService::syn_deleteRows(currentUserId, "syn_assignment", "assignment_id", "902", "");
        if (c.stored) storeRow(currentUserId, "902", c.stored);
        TaskSelect* list = open(c.fromReminder);
        ASSERT_NE(list, nullptr) << c.label;
        // For the reminder case there is no indicator to wait for and this returns at once, so one
        // loop serves both ways of opening.
        synced(list);
        driver.advance(2);
        EXPECT_EQ(list->closesToMainMenu(), c.toMainMenu) << c.label;
        list->onClose(nullptr);
        // Gives the next scene time to take over before it is looked for among the running ones.
        driver.advanceSeconds(0.8f);
        if (c.toMainMenu)
            EXPECT_NE(driver.findRunning<Main>(), nullptr) << c.label;
        else
            EXPECT_NE(driver.findRunning<ChapterScene>(), nullptr) << c.label;
    }
}

TEST_F(TaskSelectTest, FifteenRowsScrollWithinTheirRange)
{
    // Ids 300 to 314 alternate between undone and done, so the full fifteen are listed only in the
    // all tab chosen below.
    for (int i = 0; i < 15; ++i) storeRow(currentUserId, std::to_string(300 + i), i % 2 ? "1" : "0");
    TaskSelect* list = open(true);
    ASSERT_NE(list, nullptr);
    list->onTabSelected(tabItem(list, TaskSelect::kTabAll));
    // 660.48 less fifteen rows of 230.4, plus 15, gives -2780.52. The same number with its sign
    // turned is the furthest the content may rest scrolled.
    EXPECT_NEAR(list->getNextY(), -2780.52f, 0.05f);
    EXPECT_LE(titles(list).size(), 6u) << "rows far from the screen are made when they come near";
    CCLayer* content = list->getContent();

    // A drag beside the panel moves nothing.
    driver.drag(ccp(40, 200), ccp(40, 500));
    EXPECT_FLOAT_EQ(content->getPositionY(), 0);
    // Dragged far up and let go: springs back to the last row.
    driver.drag(ccp(683, 100), ccp(683, 700), 10);
    driver.drag(ccp(683, 100), ccp(683, 700), 10);
    driver.drag(ccp(683, 100), ccp(683, 700), 10);
    driver.drag(ccp(683, 100), ccp(683, 700), 10);
    driver.drag(ccp(683, 100), ccp(683, 700), 10);
    EXPECT_GT(content->getPositionY(), 2780.52f);
    // Half a second is allowed for the spring back; checked earlier, the position would still lie
    // beyond the last row.
    driver.advanceSeconds(0.5f);
    EXPECT_NEAR(content->getPositionY(), 2780.52f, 0.05f);
    const std::vector<std::string> shown = titles(list);
    // Rows made while scrolling stay in the content, so after the way down all fifteen titles are
    // there, not only those near the screen.
    ASSERT_EQ(shown.size(), 15u);
    EXPECT_EQ(shown.back(), "Homework 300") << "the last row is there once scrolled to";
    // Pulled down past the top: back to 0.
    driver.drag(ccp(683, 100), ccp(683, 700), 10);
    driver.advanceSeconds(0.5f);
    // Six drags the other way make 3600 points, enough to pass the top from anywhere in the range
    // of 2780.52.
    driver.drag(ccp(683, 700), ccp(683, 100), 10);
    driver.drag(ccp(683, 700), ccp(683, 100), 10);
    driver.drag(ccp(683, 700), ccp(683, 100), 10);
    driver.drag(ccp(683, 700), ccp(683, 100), 10);
    driver.drag(ccp(683, 700), ccp(683, 100), 10);
    driver.drag(ccp(683, 700), ccp(683, 100), 10);
    driver.advanceSeconds(0.5f);
    EXPECT_FLOAT_EQ(content->getPositionY(), 0);
}

TEST_F(TaskSelectTest, AStartButtonOpensThePracticesOfItsAssignment)
{
    // The ids 17 and 9 tell numeric order from text order: as text "9" would come before "17", and
    // the first button would open the wrong assignment.
    storeRow(currentUserId, "17", "0");
    storeRow(currentUserId, "9", "0");
    storePracticeOf(currentUserId, "17", practice("7017"));
    TaskSelect* list = open(true);
    ASSERT_NE(list, nullptr);
    const auto buttons = startButtons(list);
    ASSERT_EQ(buttons.size(), 2u);
    ASSERT_TRUE(driver.tap(buttons[0]));  // the first row: highest id first
    driver.advance(2);
    TeacherCoursewareList* practices = driver.findRunning<TeacherCoursewareList>();
    ASSERT_NE(practices, nullptr);
    // Both the id and the practice are checked. Only assignment 17 was given practice 7017, so a
    // list opened for 9 could not show it.
    EXPECT_EQ(practices->getCoursewareId(), 17);
    EXPECT_EQ(ids(practices->getRows(), "practice_id"), "7017;");
}

TEST_F(TaskSelectTest, FailuresSayNetworkProblemsAndKeepWhatIsStored)
{
    struct Case {
        const char* label;
        std::function<void()> fault;
    };
    const Case cases[] = {
        {"the service fails", [&] { server->faults().http500("/get_assignments"); }},
        {"the body is no JSON", [&] { server->faults().replaceReply("/get_assignments", "<html>busy</html>"); }},
        {"a picture does not arrive",
         [&] {
             // Here the reply itself is good and only its picture is refused. Assignment 910 must
             // still not be stored, which holds the list to fetching the pictures before it writes
             // any row.
             Json::Value a = assignment("910");
             Json::Value p = practice("7910");
             p["questions"][0]["images"] = "7654321.png";
             a["practices"].append(p);
             server->faults().replaceReply("/get_assignments", text(reply("2026-12-10", {a})));
             server->faults().refuse("/loadfiles");
         }},
    };
    storeRow(currentUserId, "911", "0", "homework", "2026-12-01 00:00:00");
    for (const Case& c : cases) {
        // The faults of the case before are lifted first, so each case fails for its own reason
        // alone.
        server->faults().clear("/get_assignments");
        server->faults().clear("/loadfiles");
        c.fault();
        TaskSelect* list = open(false);
        ASSERT_NE(list, nullptr) << c.label;
        // Waits for the message rather than for the indicator to go, because synced() would be
        // true for a success too.
        ASSERT_TRUE(driver.stepUntil([&] { return startscreens::showsMessage(driver, "network_problems"); }, 15.f))
            << c.label;
        EXPECT_EQ(list->getChildByTag(TaskSelect::kTagWaiting), nullptr) << c.label << ": the indicator goes";
        // 911 alone proves both halves: the row stored before is still there, and 910 of the
        // picture case was not added.
        EXPECT_EQ(ids(DBService::syn_assignment_getAssignments(currentUserId, "", "")), "911;")
            << c.label << ": nothing stored, nothing removed";
        EXPECT_EQ(titles(list), std::vector<std::string>{"Homework 911"}) << c.label;
    }
}

TEST_F(TaskSelectTest, TheDownloaderGoesWithTheScreenAndKeepsItsNames)
{
    Json::Value a = assignment("920");
    Json::Value p = practice("7920");
    p["questions"][0]["images"] = "1000001.png";
    a["practices"].append(p);
    server->faults().replaceReply("/get_assignments", text(reply("2026-12-10", {a})));
    TaskSelect* list = open(false);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(synced(list));
    EXPECT_EQ(titles(list), std::vector<std::string>{"Homework 920"});
    // Replacing the scene lets the list go, and the frames after it give the list time to be
    // destroyed. Only then are the names looked for among the kept settings.
    driver.run(CCScene::create());
    driver.advance(3);
    EXPECT_NE(Utils::base_string_decode("ExerciseImgNames").find("1000001"), std::string::npos)
        << "the fetched names were kept when the list went: " << Utils::base_string_decode("ExerciseImgNames");
}

TEST_F(TaskSelectTest, ALongReplyIsStoredOverManyFramesASliceAFrameAndThenListed)
{
    // One assignment a frame: the frames go on while the reply is written.
    const double slice = SlicedStore::sliceSeconds;
    SlicedStore::sliceSeconds = 0;
    std::vector<Json::Value> items;
    for (int i = 0; i < 40; ++i) items.push_back(assignment(std::to_string(900 + i)));
    server->faults().replaceReply("/get_assignments", text(reply("2026-12-10", items)));
    TaskSelect* list = open(false);
    ASSERT_NE(list, nullptr);
    std::set<size_t> partial;  // counts of stored rows seen between frames
    const bool done = driver.stepUntil(
        [&] {
            const size_t stored = DBService::syn_assignment_getListing(currentUserId).size();
            // Only counts strictly between nothing and everything show a store in progress. The
            // set takes a count seen in several frames once, so its size is the number of
            // different halfway states.
            if (stored > 0 && stored < items.size()) partial.insert(stored);
            return !list->getChildByTag(TaskSelect::kTagWaiting);
        },
        15.f);
    // Put back before the assertion, since a failed ASSERT leaves the test at once and later tests
    // would run with a slice of 0.
    SlicedStore::sliceSeconds = slice;
    ASSERT_TRUE(done);
    EXPECT_GE(partial.size(), 10u) << "the reply was written in " << partial.size() + 1
                                   << " frames, not a slice a frame";
    EXPECT_EQ(list->getRows().size(), items.size());
    EXPECT_EQ(titles(list).front(), "Homework 939");
}

TEST_F(TaskSelectTest, AReplysBytesGoToAWorkerAndTheListSaysItIsLoadingUntilItsRowsAreThere)
{
    const std::string loading = LanguagePack::getStringForKey("list_loading");
    const double slice = SlicedStore::sliceSeconds;
    SlicedStore::sliceSeconds = 0;  // one assignment a frame
    std::vector<Json::Value> items;
    for (int i = 0; i < 30; ++i) items.push_back(assignment(std::to_string(700 + i)));
    server->faults().replaceReply("/get_assignments", text(reply("2026-12-10", items)));
    TaskSelect* list = open(false);
    ASSERT_NE(list, nullptr);
    int loadingFrames = 0, silentFrames = 0;
    const bool done = driver.stepUntil(
        [&] {
            // A frame counts while the list holds a store, that is while the reply is parsed or
            // written. Each such frame falls in one of the two counters, so a single frame without
            // the text shows up in silentFrames.
            if (list->getStore()) (startscreens::showsText(driver, loading) ? loadingFrames : silentFrames)++;
            return !list->getChildByTag(TaskSelect::kTagWaiting);
        },
        15.f);
    SlicedStore::sliceSeconds = slice;
    ASSERT_TRUE(done);
    EXPECT_GT(loadingFrames, 10) << "the list said it was loading in " << loadingFrames << " frames";
    EXPECT_EQ(silentFrames, 0) << "frames in which the reply was read or stored with nothing said";
    EXPECT_FALSE(startscreens::showsText(driver, loading)) << "the list still says it is loading";
    // The indicator may go before the stored rows have been read back, so the titles are looked at
    // only after the listing is complete.
    ASSERT_TRUE(driver.stepUntil([&] { return list->isListingRead(); }, 5.f));
    EXPECT_EQ(titles(list).front(), "Homework 729");

    // The handler takes the reply's bytes as they are, without a copy.
    startscreens::DeliveredReply again(text(reply("2026-12-10", items)), "GET Task data");
    // The reply is handed to the handler without a request, so the test still holds the response
    // afterwards and can see whether its bytes were moved out.
    list->onAssignmentsReply(nullptr, again.response);
    EXPECT_TRUE(again.bytesTaken()) << "the reply was copied";
    EXPECT_TRUE(startscreens::showsText(driver, loading));
    // Lets this second store finish before the test ends, so it does not run on into the next one.
    EXPECT_TRUE(driver.stepUntil([&] { return !list->getStore(); }, 15.f));
}

// Opened again while it stores a reply, the list shows the assignments it
// stored before; its loading text lies in the title band beside the waiting
// indicator, over none of them and clear of the close button, in either
// language (the English text is the longer).
TEST_F(TaskSelectTest, AReopenedListSaysItIsLoadingInTheTitleBandOverNoRow)
{
    // The language is global. A destructor puts it back even when an ASSERT leaves the test
    // halfway.
    struct ChineseAfterwards {
        ~ChineseAfterwards() { LanguagePack::setLanguage("cn"); }
    } chinese;
    for (int i = 0; i < 4; ++i) storeRow(currentUserId, std::to_string(600 + i), i % 2 ? "1" : "0");
    const double slice = SlicedStore::sliceSeconds;
    SlicedStore::sliceSeconds = 0;  // one assignment a frame
    std::vector<Json::Value> items;
    // At one assignment a frame, 120 of them keep the store busy for long enough to look at both
    // tabs before it finishes.
    for (int i = 0; i < 120; ++i) items.push_back(assignment(std::to_string(700 + i)));
    server->faults().replaceReply("/get_assignments", text(reply("2026-12-10", items)));
    for (const char* language : {"cn", "en"}) {
        LanguagePack::setLanguage(language);
        TaskSelect* list = open(false);
        ASSERT_NE(list, nullptr);
        CCNode* close = EngineDriver::findIf(
            list, [](CCNode* n) { return EngineDriver::textureFile(n).find("login_close.png") != std::string::npos; });
        ASSERT_NE(close, nullptr);
        // Each tab's rows in turn: the all tab shows every stored row.
        for (int tab : {TaskSelect::kTabUndone, TaskSelect::kTabAll}) {
            const std::string where = std::string(language) + ", tab " + std::to_string(tab);
            // The undone tab is the one a list opens on, so only the other one needs a tap.
            if (tab != TaskSelect::kTabUndone) ASSERT_TRUE(driver.tap(tabItem(list, tab)));
            // Both conditions are needed: without a store under way there is no loading text, and
            // without rows on screen the check that none is covered would pass for nothing.
            ASSERT_TRUE(driver.stepUntil(
                [&] {
                    return list->getStore() && list->getStore()->state() == SlicedStore::State::Storing &&
                           !titles(list).empty();
                },
                15.f))
                << where << ": the reply is not being stored over the stored rows";
            CCNode* loading = list->getChildByTag(TaskSelect::kTagLoadingText);
            ASSERT_NE(loading, nullptr) << where << ": the list does not say it is loading";
            std::string covered;
            for (const std::string& line : test_support::shownNodesUnder(list->getContent(), loading))
                covered += "\n  " + line;
            EXPECT_TRUE(covered.empty()) << where << ", rows under the loading text:" << covered;
            // In the title band, as the waiting indicator is, before the close button.
            CCNode* waiting = list->getChildByTag(TaskSelect::kTagWaiting);
            ASSERT_NE(waiting, nullptr);
            const CCRect box = test_support::screenBox(loading);
            const CCRect indicator = test_support::screenBox(waiting);
            const CCRect closeBox = test_support::screenBox(close);
            // The text must cross the middle height of the indicator, begin at or after its right
            // edge and end at or before the left edge of the close button.
            EXPECT_TRUE(box.getMinY() <= indicator.getMidY() && indicator.getMidY() <= box.getMaxY() &&
                        box.getMinX() >= indicator.getMaxX() && box.getMaxX() <= closeBox.getMinX())
                << where << ": the loading text at " << test_support::describeBox(box) << ", the indicator at "
                << test_support::describeBox(indicator) << ", the close button at "
                << test_support::describeBox(closeBox);
            driver.saveShot("task_select_reopened_loading_" + std::string(language) +
                            (tab == TaskSelect::kTabAll ? "_all" : "_undone") + ".png");
        }
        // The store must be over before the next language opens a new list, or that list would
        // meet the writes of this one.
        ASSERT_TRUE(driver.stepUntil([&] { return !list->getStore(); }, 15.f));
        EXPECT_EQ(list->getChildByTag(TaskSelect::kTagLoadingText), nullptr);
    }
    SlicedStore::sliceSeconds = slice;
}

TEST_F(TaskSelectTest, ThousandsOfStoredRowsAreReadAPageAFrameNoneSkippedOrTwice)
{
    const double budget = TaskSelect::listingSeconds;
    TaskSelect::listingSeconds = 0;  // one page a frame
    // Four full pages and a part of a fifth. With pages of 500 this makes 2100 rows, ids 10000 to
    // 12099, the even ones undone.
    const int count = 4 * TaskSelect::kListingPage + 100;
    {
        // The batch gathers the inserts into one transaction, and its block ends before the list
        // opens, so the list finds all of them written.
        DBService::Batch batch;
        for (int i = 0; i < count; ++i) storeRow(currentUserId, std::to_string(10000 + i), i % 2 ? "1" : "0");
    }
    TaskSelect* list = open(true);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isListingRead()) << "every stored row was read in the list's first frames";
    EXPECT_LT(list->getRows().size(), static_cast<size_t>(count));
    // Whatever waits for the screen to rest (the replay's idle hold, settle) waits for the rest.
    EXPECT_NE(numiko::PendingWork::describe().find("list reading"), std::string::npos)
        << "pending: " << numiko::PendingWork::describe();
    // Written between two pages, above and below the rows read so far.
    storeRow(currentUserId, "99999", "0");
    storeRow(currentUserId, "5", "0");
    const bool read = driver.stepUntil([&] { return list->isListingRead(); }, 15.f);
    TaskSelect::listingSeconds = budget;
    ASSERT_TRUE(read);
    std::set<std::string> seen;
    // Starts at the highest id stored, so the first row passes whichever it is; after that each id
    // may not exceed the one before.
    std::string previous = "99999";
    for (const DBService::Row& row : list->getRows()) {
        const std::string id = row.at("assignment_id");
        EXPECT_TRUE(seen.insert(id).second) << "assignment " << id << " listed twice";
        EXPECT_LE(std::stoi(id), std::stoi(previous)) << "out of order after " << previous;
        previous = id;
    }
    // Two rows were added but one more is expected: 5 is still ahead of the reading, while 99999
    // came in behind it and is not listed this time.
    EXPECT_EQ(seen.size(), static_cast<size_t>(count + 1)) << "rows were skipped";
    EXPECT_EQ(seen.count("5"), 1u) << "the row written below the pages read was skipped";
    // 12099 is odd and therefore done, so the undone tab begins with 12098.
    EXPECT_EQ(titles(list).front(), "Homework 12098") << "the newest open one tops the open tab";
    EXPECT_EQ(numiko::PendingWork::describe().find("list reading"), std::string::npos)
        << "pending once read: " << numiko::PendingWork::describe();
}

TEST_F(TaskSelectTest, AStoreLeftUnfinishedByItsListStillStoresTheWholeReply)
{
    const double slice = SlicedStore::sliceSeconds;
    SlicedStore::sliceSeconds = 0;
    std::vector<Json::Value> items;
    for (int i = 0; i < 30; ++i) items.push_back(assignment(std::to_string(800 + i)));
    TaskSelect* list = open(true);
    ASSERT_NE(list, nullptr);
    // A list opened from the reminder asks for nothing, so the reply is put in by hand and no
    // other one can interfere.
    list->takeReplyText(text(reply("2026-12-10", items)));
    // Leaves only after at least five assignments are written, so the list goes in the middle of
    // the store and not before it began.
    ASSERT_TRUE(driver.stepUntil([&] { return list->getStore() && list->getStore()->storedCount() >= 5; }, 15.f));
    driver.run(CCScene::create());  // the pupil leaves while it is written
    // At one assignment a frame, at most 25 of the 30 are left, so forty frames are enough if the
    // store goes on without its list.
    driver.advance(40);
    SlicedStore::sliceSeconds = slice;
    EXPECT_EQ(DBService::syn_assignment_getListing(currentUserId).size(), items.size())
        << "rows of the reply were lost";
    EXPECT_EQ(DBService::batchConnection(), nullptr) << "the transaction was left open";
}

TEST(SlicedStoreTest, TextThatIsNoJsonObjectFailsAndStoresNothing)
{
    EngineDriver driver;
    // Some of these are valid JSON and must fail all the same: an array and a bare string are no
    // object, so there is nothing to look up assignments in.
    for (const char* text : {"<html>busy</html>", "[1,2]", "", "{\"assignments\":[", "\"text\""}) {
        SlicedStore* store = SlicedStore::parse(text);
        // The test holds its own reference because the store is used over many frames, and an
        // autoreleased cocos2d object may be gone after the first. The release at the end of the
        // loop pairs with it.
        store->retain();
        ASSERT_TRUE(driver.stepUntil([&] { return store->state() != SlicedStore::State::Parsing; }, 10.f)) << text;
        EXPECT_EQ(store->state(), SlicedStore::State::Failed) << "for input '" << text << "'";
        store->release();
    }
}

TEST_F(TaskSelectTest, LongServiceTextsEndWithAnEllipsisInsideTheirCells)
{
    const std::string longName(300, 'N');
    Json::Value a = assignment("990");
    a["name"] = longName;
    a["target"] = std::string(300, 'T');
    // The single space gives the remark one place to wrap; each half alone is still far too long
    // for a line.
    a["note"] = std::string(300, 'r') + " " + std::string(300, 'e');
    TaskSelect* list = open(true);
    ASSERT_NE(list, nullptr);
    list->takeReplyText(text(reply("2026-12-10", {a})));
    ASSERT_TRUE(driver.stepUntil([&] { return list->getStore() == nullptr; }, 15.f));
    driver.advance(2);
    const std::vector<CCNode*> starts = startButtons(list);
    ASSERT_EQ(starts.size(), 1u);
    const float startLeft = starts[0]->boundingBox().getMinX();
    CCNode* panel = list->getChildByTag(TaskSelect::kTagPanel);
    const float panelRight = panel->boundingBox().getMaxX();
    int cut = 0;
    for (CCNode* n : startscreens::childrenOf(list->getContent())) {
        CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(n);
        if (!label) continue;
        const std::string shown = EngineDriver::labelText(label);
        const CCRect box = label->boundingBox();
        EXPECT_LE(box.getMaxX(), panelRight) << "'" << shown << "' runs past the panel";
        // A label that reaches above the bottom edge of the start button shares its height and
        // must end left of it. Labels lower down may use the full width of the panel.
        const bool besideStart = box.getMaxY() > starts[0]->boundingBox().getMinY();
        if (besideStart) {
            EXPECT_LE(box.getMaxX(), startLeft) << "'" << shown << "' runs under the start button";
        }
        // The ellipsis takes three bytes in UTF-8, so the last three bytes are compared, and the
        // length check keeps substr within the text.
        if (shown.size() > 3 && shown.substr(shown.size() - 3) == "\u2026") ++cut;
        // A label without a set height has no box to overflow. For the others the height is
        // estimated at 1.3 times the font size per line, with 12 points to spare.
        if (label->getDimensions().height > 0) {
            EXPECT_LE(label->getLineCount() * label->getFontSize() * 1.3f, label->getDimensions().height + 12)
                << "the remark overflows its box";
        }
    }
    EXPECT_EQ(cut, 3) << "the name, the topic and the remark are cut";
    driver.saveShot("assignment_long_texts.png");
}

TEST_F(TaskSelectTest, AListThatAsksFromTheStartKeepsOnlyTheAssignmentsTheServiceSends)
{
    // 450 was stored by an earlier store; the service does not hold it any
    // more (its whole list is 500 to 505).
    const struct {
        const char* label;
        bool heldFromStart;  // that store was cut short and began from nothing
    } cases[] = {
        {"a store cut short that began from nothing: the whole list is asked for", true},
        {"a finished store: only changes are asked for, and 450 stays", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Both cases begin alike: the pupil's rows are removed and the mark of an unfinished store
        // is cleared, so the second case does not inherit what the first left.
        DBService::syn_deleteRows(currentUserId, "syn_assignment", "user_id", currentUserId, "");
        const std::string listName = DBService::syn_listName(currentUserId, "syn_assignment", "", "");
        DBService::syn_storeEnds(listName);
        storeRow(currentUserId, "450", "0");
        // A beginning without its end is what a store cut short leaves behind. The "0" says it had
        // started from nothing, so the rows it stored cannot be taken as a complete list.
        if (c.heldFromStart) DBService::syn_storeBegins(listName, "0");
        server->clearRequests();
        TaskSelect* list = open(false);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(synced(list));
        ASSERT_TRUE(driver.stepUntil([&] { return list->isListingRead(); }, 5.f));
        // In the finished case the time sent is that of the only stored row, 450. In the other
        // case that time is passed over, since asking from it could miss assignments that were
        // never written.
        EXPECT_EQ(server->requests("/get_assignments").at(0).params["max_updated"],
                  c.heldFromStart ? "0" : "2026-12-01 08:00:00");
        // Only an answer to 0 is the whole list, so only then may a row the service does not send
        // be dropped. An answer with changes says nothing about 450, and it has to stay.
        const std::string listed = ids(list->getRows());
        if (c.heldFromStart)
            EXPECT_EQ(listed, "505;504;502;501;");
        else
            EXPECT_NE(listed.find("450;"), std::string::npos) << listed;
    }
}
