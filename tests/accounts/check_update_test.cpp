// The start-up check against the stand-in service: auto-login, the version
// dialogs, the assigned book, the book's version and its download, and the
// assignment synchronisation into a temporary database with its reminder.
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "../support/AssignmentReplies.h"
#include "StandinServer.h"
#include "accounts/CheckUpdate.h"
#include "accounts_support.h"
#include "app/MEMessageBox.h"
#include "classroom/TaskSelect.h"
#include "database/DBService.h"
#include "learning/ExerciseImageLoader.h"
#include "learning/SlicedStore.h"

using namespace cocos2d;
using namespace startscreens;

namespace {

// The screen under the checker: counts the touches that reach it.
class TouchCounter : public CCLayer {
public:
    // The created layer is autoreleased, so it must go into a scene before the pool is next
    // drained. The scene then owns it.
    CREATE_FUNC(TouchCounter);
    void onEnter() override
    {
        CCLayer::onEnter();
        // Lower priority numbers are asked first, so a swallowing delegate with a negative
        // priority takes a touch before this one at 0 counts it. The third argument makes this
        // layer swallow the touches it claims.
        CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
    }
    void onExit() override
    {
        // Pairs with the registration in onEnter. Without it the dispatcher would keep a handler
        // for a layer that has left the screen and go on sending it touches.
        CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
        CCLayer::onExit();
    }
    bool ccTouchBegan(CCTouch*, CCEvent*) override
    {
        // A touch counts when it goes down, so one tap adds exactly 1 however it ends. Returning
        // true claims it.
        ++touches;
        return true;
    }
    int touches = 0;
};

// Builds the sign-in answer as JSON text in which every value is a string, numbers included. The
// defaults for book, syllabus and version equal those of signInAs, so a test that passes only the
// two program versions gets neither the assigned-book dialog nor the book update.
std::string autologinReply(const std::string& app, const std::string& minimum, const std::string& book = "101",
                           const std::string& syllabus = "1", const std::string& version = "1.0")
{
    Json::Value v(Json::objectValue);
    v["status"] = "1";
    v["message"] = "";
    v["data_version"] = version;
    v["app_version"] = app;
    v["min_app_version"] = minimum;
    v["book_id"] = book;
    v["syllabus_id"] = syllabus;
    v["syllabus_name"] = "Numbers ";
    v["book_name"] = "Counting";
    return Json::FastWriter().write(v);
}

// The returned item can still be extended: tests append to its "practices" and "practices_link"
// arrays before wrapping it in a reply.
Json::Value assignment(const std::string& id, const std::string& updated, const std::string& end,
                       const std::string& submitted = "0", const std::string& action = "")
{
    return replies::assignmentItem(id, updated, end, submitted, action);
}

Json::Value practice(const std::string& id, const std::string& name) { return replies::practiceItem(id, name); }

Json::Value listOf(const Json::Value& item)
{
    Json::Value list(Json::arrayValue);
    list.append(item);
    return list;
}

// Takes the envelope with the server time from the shared helper, built with no assignments, then
// overwrites "assignments" with the finished JSON array. An empty array is a valid list and means
// that there is no homework.
std::string assignmentsReply(const std::string& timenow, const Json::Value& list)
{
    Json::Value v = replies::assignmentsReply(timenow, {});
    v["assignments"] = list;
    return Json::FastWriter().write(v);
}

// Each value is followed by a semicolon, so one string comparison checks values, number and order
// of the rows together: ids 609 and 608 give "609;608;", and no rows give an empty string.
std::string describe(const DBService::Rows& rows, const char* column)
{
    std::string out;
    for (const DBService::Row& r : rows) out += r.at(column) + ";";
    return out;
}

// Runs the checker over a scene that counts touches. A test signs a pupil in, prepares the
// replies, calls start(), steps frames with settled() or until(), and calls drop() before it
// starts the next run. Users, books and database rows stay between the runs of one test, so a
// later run begins from what the earlier one stored.
class CheckUpdateTest : public StartTest {
protected:
    CheckUpdateTest()
    {
        DBService::resetTableChecks();
        setenv("BROWSER", "true", 1);  // a download page must not open a browser here
        // Only the scene keeps this layer alive. Once a button has replaced the scene, as "back"
        // does with the main menu, the pointer must no longer be read.
        below = TouchCounter::create();
        CCScene* scene = CCScene::create();
        scene->addChild(below);
        driver.run(scene);
        driver.advance(1);
    }
    // Runs before the base class takes down the service and the engine, so the checker leaves
    // while both still exist. It does no harm after a test that has already dropped its checker.
    ~CheckUpdateTest() override { drop(); }

    // Signs a stand-in pupil in as the login does: globals, a one-entry
    // user list and the book file of their book.
    void signInAs(const std::string& name, const std::string& book = "101", const std::string& syllabus = "1",
                  const std::string& bookVersion = "1.0")
    {
        const standin::Account a = server->account(name);
        // A failed ASSERT returns from this helper only. The test itself goes on, with the globals
        // still at their reset values.
        ASSERT_FALSE(a.userId.empty()) << name;
        loginName = name;
        currentUserId = a.userId;
        // Requests carry this key, not the one in the stored entry: for mia the account's key is
        // "k-mia-0001", while userEntry writes "k-mia". The expected queries hold the longer one.
        sessionKey = a.key;
        currentBookId = book;
        currentSyllabusId = syllabus;
        // The same 1 goes into this global, the entry's id and the stored default_user_index. The
        // three have to agree for the entry to count as the current user's.
        currentUserIndex = 1;
        Json::Value list(Json::arrayValue);
        // The entry has book 101 and syllabus 1 whatever book was passed in. A different book,
        // such as 201 for ivy, is only in the globals and in the book file.
        list.append(userEntry(1, std::atoi(a.userId.c_str()), name, 1));
        storeUsers(list, 1);
        storeBook(syllabus, book, bookVersion);
    }
    void storeBook(const std::string& syllabus, const std::string& book, const std::string& version)
    {
        // Writes the smallest book the tests need, for example
        // {"book_version":"1.10","chapters":[]} to syllabus_2/book_201.json. The version is pasted
        // in unescaped, so it must not contain quotes or backslashes.
        Utils::saveToWritablePath(R"({"book_version":")" + version + R"(","chapters":[]})",
                                  "syllabus_" + syllabus + "/book_" + book + ".json");
    }
    CheckUpdate* start()
    {
        // create() returns null unless a check is pending, and it clears the flag when it takes
        // the check. The flag therefore has to be raised again for every run.
        checkUpdatePending = true;
        CheckUpdate* checker = CheckUpdate::create();
        // The director retains the node and releases the one it held before, but does not call
        // onExit on it. Call drop() first when a checker is already installed.
        CCDirector::sharedDirector()->setNotificationNode(checker);
        return checker;
    }
    void drop()
    {
        CCDirector* director = CCDirector::sharedDirector();
        if (CCNode* node = director->getNotificationNode()) {
            // The director does not send onExit to a notification node, so it is called by hand,
            // and before the node is cleared: clearing can release the last reference. Pointers to
            // the checker that a test still holds are invalid afterwards unless it retained it.
            node->onExit();
            director->setNotificationNode(nullptr);
        }
    }
    bool until(const std::function<bool()>& done, float seconds = 10.f) { return stepUntil(driver, done, seconds); }
    // A not-done assignment of the pupil as an earlier store left it.
    void storeOpenAssignment(const std::string& id, const std::string& end, const std::string& updated)
    {
        // The row belongs to currentUserId, so signInAs must come first. Submitted "0" with
        // overdue "0" is the state that brings up the reminder, and the updated time can become
        // the max_updated of the next request.
        DBService::Row row;
        row["assignment_id"] = id;
        row["assignment_end_time"] = end;
        row["assignment_submitted"] = "0";
        row["assignment_updated"] = updated;
        row["user_id"] = currentUserId;
        row["overdue"] = "0";
        DBService::syn_assignment_insert(row);
    }
    // Steps frames for a while of wall-clock time, for replies that are late on purpose.
    void waitWall(float seconds)
    {
        // The condition is never met, so the call uses up its whole time while frames keep running
        // and late replies are still delivered. The result is ignored because running out of time
        // is the purpose.
        stepUntil(
            driver, [] { return false; }, seconds);
    }
    // The stand-in's homework for this pupil is left out, so that no reminder follows.
    void noHomework()
    {
        // Only the reply is empty. Open rows that are already in the database would still bring up
        // the reminder.
        server->faults().replaceReply("/get_assignments",
                                      assignmentsReply("2026-12-10 00:00:00", Json::Value(Json::arrayValue)));
    }
    // True when a label of the checker shows the language-pack text of key.
    static bool shows(CCNode* checker, const std::string& key)
    {
        const std::string text = LanguagePack::getStringForKey(key);
        // Searches below the checker because a notification node is not part of the running scene,
        // where showsText looks. Part of a label's text is enough for a match, and whether the
        // label is visible is not checked.
        return EngineDriver::findIf(checker, [&](CCNode* n) {
                   return EngineDriver::labelText(n).find(text) != std::string::npos;
               }) != nullptr;
    }
    // The message box hangs on the checker itself and not on the dialog, so one can be present
    // while getDialog() is null.
    static MEMessageBox* messageBox(CCNode* checker) { return childOfType<MEMessageBox>(checker); }
    // The dialog's menu items, in the order they were added.
    static std::vector<CCNode*> buttons(CheckUpdate* checker)
    {
        // Tests pick buttons by position: install then back in a version dialog, keep then take in
        // the assigned-book dialog, and update first in the book-update dialog. A dialog without a
        // menu gives an empty vector.
        std::vector<CCNode*> out;
        CCNode* menu = childOfType<CCMenu>(checker->getDialog());
        for (CCNode* item : childrenOf(menu)) out.push_back(item);
        return out;
    }
    // Waits until the run has ended or stopped at a dialog or a message.
    bool settled(CheckUpdate* c)
    {
        // A run that ends quietly, as after a refused request or a missing book file, meets none
        // of these three conditions and gives false after the timeout. Tests of such endings wait
        // for a log line instead.
        return until([&] { return c->getDialog() || messageBox(c) || c->reachedReminderCheck(); });
    }

    TouchCounter* below = nullptr;
};

}  // namespace

TEST(CheckUpdateRules, VersionDecisionTable)
{
    struct Case {
        int running, server, minimum;
        AppVersionVerdict want;
    };
    // The minimum is compared first: 120 is below both 121 and 125, and the answer is Overdue.
    // With minimum 100 only the 125 counts, which gives NewVersion. A server version of 100 lies
    // behind the running 120 and still gives Current, so an older program is not offered.
    const Case cases[] = {
        {120, 125, 121, AppVersionVerdict::Overdue},  // overdue wins over new
        {120, 125, 100, AppVersionVerdict::NewVersion},
        {120, 120, 120, AppVersionVerdict::Current},
        {120, 100, 1, AppVersionVerdict::Current},
        {120, 0, 0, AppVersionVerdict::Current},  // texts that are no numbers read as 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(appVersionVerdict(c.running, c.server, c.minimum), c.want)
            << "running " << c.running << ", server " << c.server << ", minimum " << c.minimum;
}

TEST(CheckUpdateRules, BookVersionsCompareAsNumbers)
{
    struct Case {
        const char* stored;
        const char* server;
        bool older;
    };
    // Only a strictly smaller stored version is older, so equal versions bring no update. An empty
    // server version or "abc" does not make a stored 1.0 look old, which means that a damaged
    // reply starts no download.
    const Case cases[] = {
        {"1.10", "1.9", true},                                            // 1.1 < 1.9: numbers, not dotted parts
        {"1.2", "1.2", false}, {"1.3", "1.2", false}, {"", "1.0", true},  // a missing version reads as 0
        {"1.0", "", false},    {"1.0", "abc", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isBookOlder(c.stored, c.server), c.older) << "stored " << c.stored << ", server " << c.server;
}

TEST(CheckUpdateRules, DownloadPageByDevice)
{
    // The two addresses differ so that the expected texts show which one is used: download pages
    // come from the second, the site, and not from the first. "windows" maps to the page "pc" and
    // "iphone" to "ios".
    configureEndpoints("http://api.test", "http://site.test");
    EXPECT_EQ(downloadPageFor("android"), "http://site.test/download/android");
    EXPECT_EQ(downloadPageFor("windows"), "http://site.test/download/pc");
    EXPECT_EQ(downloadPageFor("iphone"), "http://site.test/download/ios");
    // The endpoints are global and this test has no fixture to restore them. The checks above are
    // EXPECTs, so this line is reached even when one of them fails.
    configureEndpointsFromEnvironment();
}

TEST_F(CheckUpdateTest, NothingIsMadeWithoutAPendingCheckAndNothingSentWithoutAPupil)
{
    checkUpdatePending = false;
    EXPECT_EQ(CheckUpdate::create(), nullptr);

    CheckUpdate* checker = start();
    ASSERT_NE(checker, nullptr);
    EXPECT_FALSE(checkUpdatePending) << "the checker takes the pending check";
    EXPECT_TRUE(checker->isRunning()) << "it enters itself: the director never does";
    // Half a second of frames gives a request that should not exist the time to reach the service
    // before its list is read.
    driver.advanceSeconds(0.5f);
    EXPECT_TRUE(server->requests("/user_autologin").empty());
    EXPECT_EQ(checker->getDialog(), nullptr);
    EXPECT_EQ(CCDirector::sharedDirector()->getNotificationNode(), checker) << "installed and idle";
}

TEST_F(CheckUpdateTest, VersionDialogsFollowTheServersVersions)
{
    struct Case {
        const char* app;
        const char* minimum;
        const char* shownKey;
    };
    const Case cases[] = {
        {"125", "121", "version_overdue"},
        {"125", "100", "new_version"},
        {"120", "120", nullptr},
        {"abc", "", nullptr},
    };
    signInAs("mia");
    // The two cases without a dialog go on to the assignments. An empty list keeps a reminder out,
    // so getDialog() stays null there.
    noHomework();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("app_version ") + c.app + ", min_app_version " + c.minimum);
        server->faults().replaceReply("/user_autologin", autologinReply(c.app, c.minimum));
        // Forgets the requests of the previous case, so the count of one below belongs to this run
        // alone.
        server->clearRequests();
        CheckUpdate* checker = start();
        ASSERT_TRUE(settled(checker));
        const auto sent = server->requests("/user_autologin");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].query, "key=k-mia-0001&user_id=1&");
        // atoi turns "abc" into 0, the same value the checker is expected to keep. With 0 for both
        // version numbers the verdict is Current and the run goes on.
        EXPECT_EQ(checker->getServerAppVersion(), std::atoi(c.app));
        if (c.shownKey) {
            EXPECT_TRUE(shows(checker, c.shownKey));
            EXPECT_FALSE(shows(checker, std::string(c.shownKey) == "new_version" ? "version_overdue" : "new_version"));
            EXPECT_TRUE(checker->hasTouchBarrier());
            EXPECT_FALSE(checker->reachedAssignments()) << "a version dialog ends the run";
        } else {
            EXPECT_EQ(checker->getDialog(), nullptr);
            EXPECT_TRUE(checker->reachedAssignments());
        }
        drop();
    }
}

// The sign-in's answer of the check is read beside the frames: its bytes are
// taken from the response, and what it says shows once it has been read.
TEST_F(CheckUpdateTest, TheSignInAnswerIsReadBesideTheFrames)
{
    // With nobody signed in the checker sends no request of its own, so the answer handed over
    // below is the only one it gets.
    CheckUpdate* checker = start();  // nobody signed in: nothing is asked for
    ASSERT_NE(checker, nullptr);
    std::string answer = autologinReply("125", "100");
    answer.insert(answer.size() - 1, R"(,"news":")" + std::string(2 << 20, 'n') + "\"");
    DeliveredReply reply(answer, "Login");
    // Calls the checker's callback directly. The two checks that follow must come before any frame
    // is stepped: they show that the bytes were taken but the dialog not yet made when the
    // callback returned. The until() after them then lets the reading finish.
    checker->autoLoginOnFinished(nullptr, reply.response);
    EXPECT_TRUE(reply.bytesTaken()) << "the answer was copied";
    EXPECT_EQ(checker->getDialog(), nullptr) << "read in the answer's frame";
    ASSERT_TRUE(until([&] { return checker->getDialog() != nullptr; })) << "the answer was never read";
    EXPECT_TRUE(shows(checker, "new_version"));
}

TEST_F(CheckUpdateTest, VersionDialogButtonsEndTheRunAndFreeTheScreen)
{
    signInAs("mia");
    server->faults().replaceReply("/user_autologin", autologinReply("125", "121"));
    CheckUpdate* checker = start();
    ASSERT_TRUE(settled(checker));
    ASSERT_NE(checker->getDialog(), nullptr);
    // This point lies outside the dialog's buttons. The same tap is repeated after the dialog has
    // closed and then counts 1, which shows that the 0 here is due to the barrier and not to a
    // point nobody listens at.
    driver.tap(ccp(100, 100));
    EXPECT_EQ(below->touches, 0) << "the barrier keeps touches from the screen below";

    std::vector<CCNode*> items = buttons(checker);
    ASSERT_EQ(items.size(), 2u);
    ASSERT_TRUE(driver.tap(items[0]));  // install
    driver.advance(2);
    // The fixture sets deviceType to "windows", so the page for the PC is the one expected. The
    // log is the evidence, since no browser opens here.
    EXPECT_TRUE(driver.logContains("openUrl: " + URL_DOWNLOAD_PC));
    EXPECT_EQ(checker->getDialog(), nullptr);
    EXPECT_FALSE(checker->hasTouchBarrier());
    EXPECT_TRUE(checker->isRunning()) << "installed and idle, still able to show things";
    driver.tap(ccp(100, 100));
    EXPECT_EQ(below->touches, 1);

    drop();
    server->faults().replaceReply("/user_autologin", autologinReply("125", "100"));
    checker = start();
    ASSERT_TRUE(settled(checker));
    items = buttons(checker);
    ASSERT_EQ(items.size(), 2u);
    ASSERT_TRUE(driver.tap(items[1]));  // back
    // The main menu replaces the scene that held the touch counter, so "below" is not read from
    // here on. The checker can still be asked because the director holds it outside the scene.
    EXPECT_NE(waitFor<Main>(), nullptr) << "back opens the main menu";
    EXPECT_FALSE(checker->hasTouchBarrier());
}

TEST_F(CheckUpdateTest, BookIdsCompareAsNumbers)
{
    signInAs("mia", "5", "1");
    noHomework();
    // Compared as text, "05" and "5" or "001" and "1" would differ and bring up the assigned-book
    // dialog. The version is left at the default 1.0, which is what signInAs stored, so no update
    // dialog can appear instead.
    server->faults().replaceReply("/user_autologin", autologinReply("120", "1", "05", "001"));
    CheckUpdate* checker = start();
    ASSERT_TRUE(settled(checker));
    EXPECT_EQ(checker->getDialog(), nullptr) << "05 and 5 are the same book";
    EXPECT_TRUE(checker->reachedAssignments());
}

TEST_F(CheckUpdateTest, KeepingTheOwnBookAsksTheServerAndGoesOn)
{
    signInAs("ben");
    CheckUpdate* checker = start();
    ASSERT_TRUE(settled(checker));
    ASSERT_NE(checker->getDialog(), nullptr);
    // Ben is signed in with book 101 while the service assigns him 201. The tag tells this dialog
    // apart from the other ones getDialog() can return.
    EXPECT_EQ(checker->getDialog()->getTag(), CheckUpdate::kTagAssignedBookDialog);
    EXPECT_EQ(checker->getServerBookId(), "201");
    EXPECT_EQ(checker->getServerBookTitle(), "Time, shapes and fractionsClocks and shapes");
    ASSERT_TRUE(driver.tap(buttons(checker)[0]));  // keep the current book
    ASSERT_TRUE(until([&] { return checker->reachedReminderCheck(); }));
    const auto keeps = server->requests("/set_user_book");
    ASSERT_EQ(keeps.size(), 1u);
    // The request names the book being kept, 101, and not the assigned 201 that the sign-in reply
    // brought.
    EXPECT_EQ(keeps[0].query, "book_id=101&key=k-ben-0023&user_id=23&");
    EXPECT_EQ(checker->getDataVersion(), "1.0") << "the kept book's version replaces the assigned one's";
    EXPECT_FALSE(checker->hasTouchBarrier());
}

TEST_F(CheckUpdateTest, KeepBookFailuresAsTheirKindSays)
{
    signInAs("ben");
    // Transfer failed: a message, and the run goes on with the assignments,
    // whose reminder (if any) and the message still take touches.
    server->faults().closeConnection("/set_user_book", 1);
    CheckUpdate* checker = start();
    ASSERT_TRUE(settled(checker));
    ASSERT_TRUE(driver.tap(buttons(checker)[0]));
    ASSERT_TRUE(until([&] { return checker->reachedReminderCheck(); }));
    MEMessageBox* box = messageBox(checker);
    // The box is still there after the run has passed the reminder check, so the message does not
    // hold up the assignments and the later steps do not remove it.
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(shows(checker, "NCFCATA"));
    ASSERT_TRUE(driver.tap(box->getOkButton()));
    driver.advanceSeconds(0.5f);
    EXPECT_EQ(messageBox(checker), nullptr) << "the message box can be dismissed";
    drop();

    // Refused: the run ends quietly.
    server->faults().statusZero("/set_user_book", "no", 1);
    checker = start();
    ASSERT_TRUE(settled(checker));
    ASSERT_TRUE(driver.tap(buttons(checker)[0]));
    // A refusal leaves neither dialog nor message, so the log line is the only sign that the reply
    // was handled. The five frames after it give a run that wrongly continued the time to show
    // itself.
    ASSERT_TRUE(until([&] { return driver.logContains("CheckUpdate::changeDefaultBookOnFinished(), line:"); }));
    driver.advance(5);
    EXPECT_FALSE(checker->reachedAssignments());
    EXPECT_EQ(messageBox(checker), nullptr);
}

TEST_F(CheckUpdateTest, TheAssignedBookIsDownloadedAndStored)
{
    signInAs("ben");
    CheckUpdate* checker = start();
    ASSERT_TRUE(settled(checker));
    ASSERT_TRUE(driver.tap(buttons(checker)[1]));  // take the teacher's book
    ASSERT_TRUE(until([&] { return checker->reachedReminderCheck(); }, 20.f));

    EXPECT_EQ(currentBookId, "201");
    EXPECT_EQ(currentSyllabusId, "2");
    EXPECT_TRUE(isFileInWritablePath("syllabus_2/book_201.json"));
    // For ben, whose user id is 23, the key is "is_book_selected_23": the choice is kept for each
    // user, while "book", "syllabus" and "syllabus_name" below are shared keys.
    EXPECT_TRUE(Utils::base_bool_decode(("is_book_selected_" + currentUserId).c_str(), false));
    EXPECT_EQ(Utils::base_int_decode("book", 0), 201);
    EXPECT_EQ(Utils::base_int_decode("syllabus", 0), 2);
    EXPECT_EQ(Utils::base_string_decode("syllabus_name"), "Time, shapes and fractionsClocks and shapes");
    const Json::Value list = Utils::readUserList();
    ASSERT_EQ(list.size(), 1u);
    // Json::Value compares the type as well as the value, so the text "201" would fail here. The
    // ids arrive as strings and must be written back to the list as numbers, the way userEntry has
    // them.
    EXPECT_EQ(list[0]["book_id"], Json::Value(201)) << list.toStyledString();
    EXPECT_EQ(list[0]["syllabus"], Json::Value(2)) << list.toStyledString();
    EXPECT_EQ(list[0]["syllabus_name"].asString(), "Time, shapes and fractionsClocks and shapes");
    EXPECT_NE(waitFor<ChapterScene>(), nullptr) << "the chapter list opens on the new book";
    EXPECT_EQ(checker->getDialog(), nullptr);
    EXPECT_FALSE(checker->hasTouchBarrier());
}

TEST_F(CheckUpdateTest, DownloadFailuresOfTheAssignedBook)
{
    signInAs("ben");
    // Transfer failed: message, dialog gone, the assignments still come, and
    // the message box still takes its tap.
    server->faults().closeConnection("/get_book_content", 1);
    CheckUpdate* checker = start();
    ASSERT_TRUE(settled(checker));
    ASSERT_TRUE(driver.tap(buttons(checker)[1]));
    ASSERT_TRUE(until([&] { return checker->reachedReminderCheck(); }));
    EXPECT_TRUE(shows(checker, "TBDFC"));
    EXPECT_EQ(checker->getDialog(), nullptr);
    ASSERT_TRUE(driver.tap(messageBox(checker)->getOkButton()));
    driver.advanceSeconds(0.5f);
    EXPECT_EQ(messageBox(checker), nullptr);
    EXPECT_EQ(currentBookId, "101");
    drop();

    // Refused: message, the run ends.
    server->faults().statusZero("/get_book_content", "no", 1);
    checker = start();
    ASSERT_TRUE(settled(checker));
    ASSERT_TRUE(driver.tap(buttons(checker)[1]));
    // Waits for the message and not for the reminder check, because a refused download ends the
    // run before that check is reached.
    ASSERT_TRUE(until([&] { return messageBox(checker) != nullptr; }));
    driver.advance(5);
    EXPECT_TRUE(shows(checker, "TBDFC"));
    EXPECT_FALSE(checker->reachedAssignments());
    EXPECT_FALSE(checker->hasTouchBarrier());
    drop();

    // Its pictures fail: message, no book file, the run ends.
    server->setBookContent(201, R"({"book_version":"1.2","book_name":"Clocks","chapters":[],"pic":"7654321.png"})");
    server->faults().refuse("/loadfiles");
    checker = start();
    ASSERT_TRUE(settled(checker));
    ASSERT_TRUE(driver.tap(buttons(checker)[1]));
    ASSERT_TRUE(until([&] { return messageBox(checker) != nullptr; }));
    EXPECT_TRUE(shows(checker, "TBDFR"));
    EXPECT_FALSE(isFileInWritablePath("syllabus_2/book_201.json"));
    EXPECT_FALSE(checker->reachedAssignments());
    EXPECT_EQ(checker->getDialog(), nullptr);
    EXPECT_FALSE(checker->hasTouchBarrier());
}

TEST_F(CheckUpdateTest, ANewerBookVersionIsOfferedAndStored)
{
    signInAs("ivy", "201", "2", "1.10");
    CheckUpdate* checker = start();
    ASSERT_TRUE(settled(checker));
    ASSERT_NE(checker->getDialog(), nullptr) << "1.10 reads as 1.1, older than 1.9";
    EXPECT_TRUE(checker->isUpdatingBook());
    EXPECT_TRUE(shows(checker, "update_syllabus_remind"));
    ASSERT_TRUE(driver.tap(buttons(checker)[0]));
    // Checked straight after the tap, while the download is still under way. Once the run goes on,
    // the dialog with this text and its progress timer is gone.
    EXPECT_TRUE(shows(checker, "update_syllabus")) << "the message says the update runs";
    EXPECT_NE(childOfType<CCProgressTimer>(checker->getDialog()), nullptr);
    ASSERT_TRUE(until([&] { return checker->reachedReminderCheck(); }, 20.f));
    EXPECT_FALSE(checker->isUpdatingBook());
    Json::Value book;
    ASSERT_TRUE(Json::Reader().parse(readFile(driver.dataDir() + "syllabus_2/book_201.json"), book));
    // The stored version comes from the downloaded book, 1.2, and not from the 1.9 that the
    // sign-in reply announced.
    EXPECT_EQ(book["book_version"].asString(), "1.2") << "the server's book replaced the stored one";
    EXPECT_EQ(checker->getDialog(), nullptr);
    drop();

    // A failed update shows nothing and goes on with the assignments.
    storeBook("2", "201", "1.0");
    // The program versions 120 and 1 avoid a version dialog, and book 201 with syllabus 2 matches
    // the signed-in pupil. What is left is 1.0 against 1.5, so the only dialog possible is the
    // update.
    server->faults().replaceReply("/user_autologin", autologinReply("120", "1", "201", "2", "1.5"));
    server->faults().closeConnection("/get_book_content", 1);
    checker = start();
    ASSERT_TRUE(settled(checker));
    ASSERT_TRUE(driver.tap(buttons(checker)[0]));
    ASSERT_TRUE(until([&] { return checker->reachedReminderCheck(); }));
    EXPECT_EQ(messageBox(checker), nullptr);
    EXPECT_FALSE(checker->isUpdatingBook());
}

TEST_F(CheckUpdateTest, AMissingBookFileEndsTheRun)
{
    signInAs("mia");
    // Must follow signInAs, which writes this very file.
    std::remove((driver.dataDir() + "syllabus_1/book_101.json").c_str());
    CheckUpdate* checker = start();
    ASSERT_TRUE(until([&] { return driver.logContains("no readable book file"); }));
    driver.advance(5);
    EXPECT_FALSE(checker->reachedAssignments());
}

TEST_F(CheckUpdateTest, RepliesAfterABackgroundToggleOrToAReplacedCheckerAreDropped)
{
    signInAs("mia");
    // This reply would bring up the new-version dialog if it were accepted, so a missing dialog
    // below means that it was dropped.
    server->faults().replaceReply("/user_autologin", autologinReply("125", "100"));
    server->faults().slow("/user_autologin", 400, 1);
    CheckUpdate* checker = start();
    // create() has already cleared the flag. Raising it again before the delayed reply arrives is
    // how the running check learns that it was interrupted.
    checkUpdatePending = true;  // the program went to the background meanwhile
    waitWall(1.2f);
    // Makes sure the request really went out. Without it the missing dialog could just as well
    // mean that nothing had been asked.
    ASSERT_EQ(server->requests("/user_autologin").size(), 1u);
    EXPECT_EQ(checker->getDialog(), nullptr) << "the reply of a run the background interrupted is dropped";
    EXPECT_FALSE(checker->hasTouchBarrier());

    // A newer checker took over: the old one's late reply changes nothing.
    drop();
    server->faults().slow("/user_autologin", 400, 1);
    checkUpdatePending = true;
    CheckUpdate* old = CheckUpdate::create();
    // Clearing the notification node releases the director's reference, and the one from create()
    // goes with the autorelease pool. This extra reference keeps the object readable for the
    // checks after its late reply. It is given back at the end of the test.
    old->retain();
    CCDirector::sharedDirector()->setNotificationNode(old);
    old->onExit();
    CCDirector::sharedDirector()->setNotificationNode(nullptr);
    // Cleared only after the old checker has been created and has entered, since a checker without
    // a login name sends nothing. That is why two requests are expected: one from the first run
    // and one from "old".
    loginName.clear();  // the newer run stays idle
    CheckUpdate* newer = start();
    // The newer checker has taken the pending flag by now, so the flag is false when the late
    // reply arrives. What makes the old one ignore it is that it was replaced.
    waitWall(1.2f);
    ASSERT_EQ(server->requests("/user_autologin").size(), 2u);
    EXPECT_EQ(old->getDialog(), nullptr);
    EXPECT_FALSE(old->hasTouchBarrier());
    EXPECT_EQ(old->getChildrenCount(), 0u);
    EXPECT_EQ(newer->getDialog(), nullptr);
    old->release();
}

// ---- assignment synchronisation ----

TEST_F(CheckUpdateTest, AssignmentsAreStoredByTheirRules)
{
    signInAs("zoe");
    // A stored cancelled one, and one whose end passed since the last run.
    storeOpenAssignment("525", "2030-12-31 18:00:00", "2026-11-01 08:00:00");
    storeOpenAssignment("520", "2026-12-01 00:00:00", "2026-11-01 08:00:00");
    // Both stored assignments get a practice link, so that the checks further down can tell
    // whether the links go together with their assignment.
    for (const char* id : {"525", "520"}) {
        DBService::Row link;
        link["courseware_id"] = id;
        link["practice_id"] = "10101";
        link["status"] = "0";
        link["type"] = "assignment";
        link["user_id"] = currentUserId;
        DBService::syn_courseware_practice_insert(link);
    }

    CheckUpdate* checker = start();
    ASSERT_TRUE(until([&] { return checker->reachedReminderCheck(); }, 20.f));
    const auto syncs = server->requests("/get_assignments");
    ASSERT_EQ(syncs.size(), 1u);
    // max_updated is the latest update time among the stored rows, here the same for both, so the
    // service has to send only what changed since then. The query is compared in its encoded form:
    // %20 is the space and %3A the colon.
    EXPECT_EQ(syncs[0].query, "user_id=25&key=k-zoe-0025&max_updated=2026-11-01%2008%3A00%3A00");

    const DBService::Rows rows = DBService::syn_assignment_getAssignments(currentUserId, "", "");
    EXPECT_EQ(describe(rows, "assignment_id"), "526;522;521;")
        << "523 ended, 524 has no end, 525 was cancelled, 52x is no id, 520 went overdue";
    const DBService::Rows zoe = DBService::syn_assignment_getAssignments(currentUserId, "", "521");
    ASSERT_EQ(zoe.size(), 1u);
    EXPECT_EQ(zoe[0].at("assignment_name"), "Zoe's \"big\" sums") << "quotes survive";
    EXPECT_EQ(zoe[0].at("overdue"), "0");
    EXPECT_EQ(describe(DBService::syn_courseware_practice_getRows(currentUserId, "521", "assignment"), "status"), "0;");
    EXPECT_EQ(describe(DBService::syn_courseware_practice_getRows(currentUserId, "522", "assignment"), "status"), "1;")
        << "submitted 2 marks the links done";
    EXPECT_EQ(describe(DBService::syn_courseware_practice_getRows(currentUserId, "526", "assignment"), "practice_id"),
              "10103;")
        << "the practice whose id is a path is passed over";
    EXPECT_TRUE(DBService::syn_courseware_practice_getRows(currentUserId, "520", "assignment").empty());
    EXPECT_TRUE(DBService::syn_courseware_practice_getRows(currentUserId, "525", "assignment").empty());
    for (const char* id : {"10101", "10103", "10105"})
        EXPECT_FALSE(DBService::syn_practice_getData(id).empty()) << "practice " << id;
    // A line break followed by three spaces is the mark of JsonCpp's styled output. Its fast
    // writer would put everything on one line.
    EXPECT_NE(DBService::syn_practice_getData("10101").find("\n   "), std::string::npos) << "stored indented";

    ASSERT_NE(checker->getDialog(), nullptr) << "521 is open: the reminder";
    EXPECT_TRUE(shows(checker, "TaskAlert"));
}

TEST_F(CheckUpdateTest, AnAssignmentSentAgainIsUpdatedInPlace)
{
    signInAs("mia");
    Json::Value first = assignment("601", "2026-12-01 08:00:00", "2030-01-01 00:00:00");
    first["practices"].append(practice("7001", "Old"));
    first["practices"].append(practice("7002", "Kept"));
    server->faults().replaceReply("/get_assignments", assignmentsReply("2026-12-10 00:00:00", listOf(first)));
    CheckUpdate* checker = start();
    ASSERT_TRUE(until([&] { return checker->reachedReminderCheck(); }));
    // Only the checker goes. The rows of the first reply stay in the database and are what the
    // second run updates.
    drop();

    Json::Value second = assignment("601", "2026-12-05 08:00:00", "2030-01-01 00:00:00", "1");
    second["name"] = "Renamed";
    second["practices"].append(practice("7002", "Kept, renamed"));
    // A practice in "practices_link" has its data stored but gets no link row, which is why only
    // "7002;" is expected from the link table below.
    second["practices_link"].append(practice("7003", "Linked"));
    server->faults().replaceReply("/get_assignments", assignmentsReply("2026-12-10 00:00:00", listOf(second)));
    server->clearRequests();
    checker = start();
    ASSERT_TRUE(until([&] { return checker->reachedReminderCheck(); }));
    // The second run asks from the update time that the first reply stored, 1 December, and not
    // from the 5 December of the reply it is about to get. Params hold the decoded text, unlike
    // the raw query.
    EXPECT_EQ(server->requests("/get_assignments")[0].params["max_updated"], "2026-12-01 08:00:00");

    const DBService::Rows rows = DBService::syn_assignment_getAssignments(currentUserId, "", "");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("assignment_name"), "Renamed");
    EXPECT_EQ(describe(DBService::syn_courseware_practice_getRows(currentUserId, "601", "assignment"), "practice_id"),
              "7002;")
        << "the old links are replaced";
    // The assignment came with submitted "1", and its new link takes over the done state.
    EXPECT_EQ(describe(DBService::syn_courseware_practice_getRows(currentUserId, "601", "assignment"), "status"), "1;");
    Json::Value data;
    ASSERT_TRUE(Json::Reader().parse(DBService::syn_practice_getData("7002"), data));
    EXPECT_EQ(data["practice_name"].asString(), "Kept, renamed") << "updated, not duplicated";
    EXPECT_FALSE(DBService::syn_practice_getData("7003").empty()) << "a linked practice is stored";
    EXPECT_FALSE(DBService::syn_practice_getData("7001").empty()) << "practices stay when their link goes";
    EXPECT_EQ(checker->getDialog(), nullptr) << "submitted: nothing to remind";
}

TEST_F(CheckUpdateTest, EndTimesAgainstTheServersTime)
{
    struct Case {
        const char* timenow;
        const char* end;
        bool stored;
    };
    // An assignment is passed over only when its end lies strictly before the server's time: one
    // second earlier drops it, the same second keeps it. The last case has no end either and is
    // still stored, so the rule about a missing end applies only when the server sends a time.
    const Case cases[] = {
        {"2026-12-10 00:00:00", "2026-12-09 23:59:59", false},
        {"2026-12-10 00:00:00", "2026-12-10 00:00:00", true},
        {"2026-12-10 00:00:00", "", false},  // no end: always passed over
        {"", "", true},                      // no server time: nothing is passed over
    };
    signInAs("mia");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("timenow '") + c.timenow + "', end '" + c.end + "'");
        // Removes the row a previous case may have stored. Otherwise the second case's row would
        // still be there in the third and hide that its assignment was passed over.
        DBService::syn_deleteRows(currentUserId, "syn_assignment", "assignment_id", "602", "");
        server->faults().replaceReply("/get_assignments",
                                      assignmentsReply(c.timenow, listOf(assignment("602", "2026-12-01", c.end))));
        CheckUpdate* checker = start();
        ASSERT_TRUE(until([&] { return checker->reachedReminderCheck(); }));
        EXPECT_EQ(DBService::syn_assignment_exists(currentUserId, "602"), c.stored);
        drop();
    }
}

TEST_F(CheckUpdateTest, ALongListIsStoredASliceAFrameBeforeTheReminder)
{
    signInAs("mia");
    const double slice = SlicedStore::sliceSeconds;
    // With no time allowed for a slice, each frame stores one assignment and stops. The value is
    // static and shared by the whole test program, so the old one is kept above and put back
    // afterwards.
    SlicedStore::sliceSeconds = 0;  // one assignment a frame
    Json::Value list(Json::arrayValue);
    for (int i = 0; i < 30; ++i) {
        Json::Value a = assignment(std::to_string(900 + i), "2026-12-01 08:00:00", "2030-01-01");
        a["practices"].append(practice(std::to_string(9900 + i), "Sums"));
        list.append(a);
    }
    server->faults().replaceReply("/get_assignments", assignmentsReply("2026-12-10", list));
    CheckUpdate* checker = start();
    std::set<size_t> partial;  // counts of stored rows seen between frames
    const bool checked = until([&] {
        // The condition is evaluated between frames, so it sees the table while the reply is only
        // partly written. Counts from 1 to 29 are kept; 0 and 30 say nothing about slicing.
        const size_t stored = DBService::syn_assignment_getListing(currentUserId).size();
        if (stored > 0 && stored < 30) partial.insert(stored);
        return checker->reachedReminderCheck();
    });
    // Restored before the ASSERT, which returns from the test when it fails and would leave the
    // zero in place for the tests that follow.
    SlicedStore::sliceSeconds = slice;
    ASSERT_TRUE(checked);
    // Up to 29 different counts are possible. Asking for 10 proves that the work is spread over
    // frames without requiring that every single one was observed.
    EXPECT_GE(partial.size(), 10u) << "the reply was written in " << partial.size() + 1 << " frames";
    EXPECT_EQ(DBService::syn_assignment_getListing(currentUserId).size(), 30u);
    EXPECT_NE(checker->getDialog(), nullptr) << "reminded of the open work once it was stored";
}

TEST_F(CheckUpdateTest, TheReminderShowsExactlyForOpenWork)
{
    struct Case {
        const char* submitted;
        const char* overdue;
        bool reminded;
    };
    // Only a row that is neither submitted nor overdue calls for a reminder. The null case inserts
    // nothing and covers an empty table.
    const Case cases[] = {{"0", "0", true}, {"1", "0", false}, {"0", "1", false}, {nullptr, nullptr, false}};
    signInAs("mia");
    // The reminder checks stored rows even when the sync fails.
    server->faults().http500("/get_assignments");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.submitted ? std::string("submitted ") + c.submitted + ", overdue " + c.overdue : "no rows");
        // The rows of the previous case have to go first, or the open pair of the first case would
        // keep bringing up the reminder in the others.
        DBService::syn_deleteRows(currentUserId, "syn_assignment", "assignment_id", "603", "");
        DBService::syn_deleteRows(currentUserId, "syn_assignment", "assignment_id", "604", "");
        if (c.submitted) {
            for (const char* id : {"603", "604"}) {  // two of a kind: still one reminder
                DBService::Row row;
                row["assignment_id"] = id;
                row["assignment_submitted"] = c.submitted;
                row["overdue"] = c.overdue;
                row["user_id"] = currentUserId;
                DBService::syn_assignment_insert(row);
            }
        }
        CheckUpdate* checker = start();
        ASSERT_TRUE(until([&] { return checker->reachedReminderCheck(); }));
        EXPECT_EQ(checker->getDialog() != nullptr, c.reminded);
        // One child for two open rows means one dialog, not one for each row. Zero children in the
        // other cases also shows that the failed synchronisation puts up no message box.
        EXPECT_EQ(checker->getChildrenCount(), c.reminded ? 1u : 0u);
        drop();
    }
}

TEST_F(CheckUpdateTest, FailedPicturesKeepTheReplyOutButStillRemind)
{
    signInAs("mia");
    DBService::Row row;
    row["assignment_id"] = "605";
    row["assignment_submitted"] = "0";
    row["overdue"] = "0";
    row["user_id"] = currentUserId;
    DBService::syn_assignment_insert(row);
    Json::Value a = assignment("606", "2026-12-01", "2030-01-01");
    Json::Value p = practice("7010", "With a picture");
    // This picture is refused below, so the synchronisation fails after its reply has arrived.
    // Assignment 605, stored beforehand, is the open work that the reminder can still find.
    p["images"] = "7654321.png";
    a["practices"].append(p);
    server->faults().replaceReply("/get_assignments", assignmentsReply("2026-12-10", listOf(a)));
    server->faults().refuse("/loadfiles");
    CheckUpdate* checker = start();
    ASSERT_TRUE(until([&] { return checker->reachedReminderCheck(); }));
    EXPECT_FALSE(DBService::syn_assignment_exists(currentUserId, "606")) << "stored only with all its pictures";
    EXPECT_NE(checker->getDialog(), nullptr) << "reminded of the stored open work";
}

TEST_F(CheckUpdateTest, TheRemindersButtonDropsTheCheckerAndAsksForTheList)
{
    signInAs("zoe");
    CheckUpdate* checker = start();
    ASSERT_TRUE(until([&] { return checker->getDialog() != nullptr; }, 20.f));
    driver.tap(ccp(100, 100));
    EXPECT_EQ(below->touches, 0) << "no close button: the screen below waits";
    CCMenuItem* open = childOfType<CCMenuItem>(checker->getDialog());
    ASSERT_NE(open, nullptr);
    // Cleared after the check's own synchronisation and before the tap, so that a request found
    // later can only come from the list screen.
    server->clearRequests();
    ASSERT_TRUE(driver.tap(open));
    driver.advance(2);
    // The tap has released the checker, so its pointer must not be used after this. The drop() in
    // the fixture's destructor finds no node and does nothing.
    EXPECT_EQ(CCDirector::sharedDirector()->getNotificationNode(), nullptr);
    TaskSelect* list = driver.findRunning<TaskSelect>();
    ASSERT_NE(list, nullptr) << "the assignment list replaces the screen";
    EXPECT_TRUE(list->closesToMainMenu()) << "opened by the reminder";
    // Ten frames give the list screen time to send a request if it were going to.
    driver.advance(10);
    EXPECT_TRUE(server->requests("/get_assignments").empty()) << "just synchronised: the list does not ask again";
    EXPECT_EQ(list->getRows().size(), 3u) << "it lists what the check stored";
}

TEST_F(CheckUpdateTest, ACheckThatAsksFromTheStartKeepsOnlyTheAssignmentsTheServiceSends)
{
    signInAs("mia");
    // A store cut short by the program's end left 607 and 608 and the stamp
    // it began from: nothing. The service has removed 607 since, and now
    // holds 608 and 609.
    DBService::syn_storeBegins(DBService::syn_listName(currentUserId, "syn_assignment", "", ""), "0");
    for (const char* id : {"607", "608"}) storeOpenAssignment(id, "2030-12-31 18:00:00", "2026-12-01 08:00:00");
    Json::Value list(Json::arrayValue);
    for (const char* id : {"608", "609"}) list.append(assignment(id, "2026-12-01 08:00:00", "2030-01-01"));
    server->faults().replaceReply("/get_assignments", assignmentsReply("2026-12-10", list));
    CheckUpdate* checker = start();
    ASSERT_TRUE(until([&] { return checker->reachedReminderCheck(); }));
    ASSERT_EQ(server->requests("/get_assignments").size(), 1u);
    // The stored rows carry 1 December 2026 as their update time, which would normally be sent
    // here. The recorded start of the unfinished store, "0", takes its place, so the service is
    // asked for everything.
    EXPECT_EQ(server->requests("/get_assignments")[0].params["max_updated"], "0");
    // A full answer is treated as complete: 607 is missing from it and is removed, 608 is there
    // once and not twice, and 609 is new.
    EXPECT_EQ(describe(DBService::syn_assignment_getAssignments(currentUserId, "", ""), "assignment_id"), "609;608;");
}
