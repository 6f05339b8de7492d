// The teacher's sign-in and home against the stand-in service: the sign-in
// request as sent, what a successful sign-in stores, the refusals, the
// password panel, the home's routing, the class toggle and signing out.
#include <filesystem>
#include <fstream>

#include "../accounts/accounts_support.h"
#include "accounts/AccountsCommon.h"
#include "app/MyTextField.h"
#include "classroom/Synchronous_Courseware.h"
#include "classroom/TeacherLogin.h"
#include "classroom/SelecteClassBG.h"
#include "classroom/TeacherMain.h"
#include "learning/ChapterScene.h"
#include "learning/PracticeState.h"
#include "learning/SyllabusSelection.h"

using namespace cocos2d;
using namespace startscreens;

namespace {

// Each test opens a real scene, calls its button handlers or taps it, and then steps frames until
// an answer from the local server has shown its effect. Sending a request and seeing its result
// are separate steps, so what must hold while waiting is checked before the first stepping call.
// The scenes and tests share process-wide state: the signed-in user, key and book, the edition and
// class flags, the service endpoints and the stored user defaults. A test that changes the
// endpoints or a server fault inside a loop has to undo it before the next part that needs normal
// answers.
class TeacherScreens : public StartTest {
protected:
    // The flags are globals read by the scenes, so they are set here, before a test body opens
    // one. With a class left running, the home would open with its toggle on index 1.
    TeacherScreens()
    {
        isTeacherEdition = true;
        isInClass = false;
    }
    // The director is a singleton and would carry a notification node set by one test into the
    // next.
    ~TeacherScreens() override
    {
        isTeacherEdition = false;
        isInClass = false;
        CCDirector::sharedDirector()->setNotificationNode(nullptr);
    }
    // Two frames are stepped so that the new scene is running before its layer is looked up. The
    // result is null when another kind of layer runs. The scene owns the layer, so the pointer is
    // of use only while that scene lives.
    TeacherLogin* openLogin()
    {
        driver.run(TeacherLogin::scene());
        driver.advance(2);
        return runningLayer<TeacherLogin>(driver);
    }
    TeacherMain* openHome()
    {
        driver.run(TeacherMain::scene());
        driver.advance(2);
        return runningLayer<TeacherMain>(driver);
    }
    // Calls the button's handler directly, so no touch is involved and neither a disabled menu nor
    // a covering panel would stop it. It returns before the answer is in, and callers step frames
    // to see the outcome.
    void signIn(TeacherLogin* login, const std::string& name, const std::string& password)
    {
        login->getUsernameField()->setString(name);
        login->getPasswordField()->setString(password);
        login->onLogin(nullptr);
    }
    // Yields null when the tag is absent or belongs to something other than a menu. The helpers
    // below use the result unchecked, so they may be called only on layers that have this menu.
    static CCMenu* menuOf(CCNode* layer, int tag) { return dynamic_cast<CCMenu*>(layer->getChildByTag(tag)); }
    // The buttons are children of the menu, not of the layer. A missing button gives null, which
    // the layout test relies on to tell that there is no exit button.
    static CCNode* homeItem(TeacherMain* home, int tag)
    {
        return menuOf(home, TeacherMain::kTagMenu)->getChildByTag(tag);
    }
    // True while the sign-in form takes input.
    static bool formEnabled(TeacherLogin* login)
    {
        // The menu and both boxes must be enabled together. A false result therefore means that at
        // least one of the three is shut, not that each of them is.
        return menuOf(login, TeacherLogin::kTagMenu)->isEnabled() && login->getUsernameField()->isEnabled() &&
               login->getPasswordField()->isEnabled();
    }
    // Points the program at a port where nothing answers.
    void serviceUnreachable() { configureEndpoints("http://127.0.0.1:9", "http://127.0.0.1:9"); }
};

}  // namespace

// The name and password are chosen for their blanks, "&" and "=", which would split or corrupt the
// query if sent raw. The account is not one the server accepts, so the test ends with the refusal
// message.
TEST_F(TeacherScreens, SignInSendsTheEncodedQueryAndKeepsThePasswordOutOfTheLog)
{
    TeacherLogin* login = openLogin();
    ASSERT_NE(login, nullptr);
    EXPECT_NE(childOfType<MyTextField>(login), nullptr);
    // Drops the lines written while the scene opened, so the log checks below see only this
    // sign-in.
    driver.clearLog();
    signIn(login, "ms lin&co", "pa ss&word=1");
    EXPECT_NE(login->getChildByTag(TeacherLogin::kTagWaiting), nullptr);
    EXPECT_FALSE(formEnabled(login)) << "the form waits for the answer";
    ASSERT_TRUE(stepUntil(
        driver, [&] { return !server->requests("/user_login").empty(); }, 5));
    // The parameters stand in alphabetical order and each ends with "&", the last one too. In the
    // password the blank becomes %20, "&" becomes %26 and "=" becomes %3D, so "pa ss&word=1" stays
    // one value.
    EXPECT_EQ(server->requests("/user_login")[0].query,
              "device_type=windows&password=pa%20ss%26word%3D1&type=3&username=ms%20lin%26co&");
    ASSERT_TRUE(stepUntil(
        driver, [&] { return showsMessage(driver, "URPE"); }, 5));
    // This line must be in the log for the next two checks to mean anything, since an empty log
    // would pass them as well.
    EXPECT_TRUE(driver.logContains("TeacherLogin: url = "));
    EXPECT_FALSE(driver.logContains("pa ss")) << "the password reached the log";
    EXPECT_FALSE(driver.logContains("pa%20ss")) << "the encoded password reached the log";
}

TEST_F(TeacherScreens, SuccessStoresTheSignInAndOpensTheHome)
{
    TeacherLogin* login = openLogin();
    ASSERT_NE(login, nullptr);
    signIn(login, "mslin", "teach1");
    // The home appears only after the reply has been read, so the globals and stored values can be
    // checked from here on without further stepping.
    ASSERT_NE(waitFor<TeacherMain>(5), nullptr);
    EXPECT_EQ(currentUserId, "10");
    EXPECT_EQ(sessionKey, "k-lin-0010");
    EXPECT_EQ(currentBookId, "301");
    // The fallback is 0, so an entry that was never written fails the check.
    EXPECT_EQ(Utils::base_int_decode("teacher_autologin", 0), 1);
    EXPECT_EQ(Utils::base_string_decode("teacher_user_id"), "10");
    EXPECT_EQ(Utils::base_string_decode("book"), "301");
    EXPECT_EQ(Utils::base_int_decode("book", 0), 301) << "read back as an integer by the book screens";
    EXPECT_EQ(Utils::base_string_decode("teacher_usr"), "mslin");
    EXPECT_EQ(Utils::base_string_decode("teacher_pwd"), "teach1");
    EXPECT_EQ(Utils::base_string_decode("teacher_key"), "k-lin-0010");
    // The syllabus name and the book name run together.
    EXPECT_EQ(Utils::base_string_decode("syllabus_name"), "Ms Lin's classClass 2 revision");
    // Flushed: the file on disk holds the remembered sign-in.
    const std::string file = readFile(CCUserDefault::sharedUserDefault()->getXMLFilePath());
    EXPECT_NE(file.find("teacher_autologin"), std::string::npos);
}

// Calls the static function alone, without a scene or a request. Comparing a vector of pairs fixes
// the order as well as the values, and the positions used further down depend on it: 2 is the book
// and 6 the joined name.
TEST_F(TeacherScreens, TheSevenDefaultsAreStoredInTheirOrder)
{
    Json::Value reply;
    reply["status"] = "1";
    // The id is a JSON integer here and a string in other tests; both forms are accepted and come
    // out as text, "10".
    reply["id"] = 10;
    reply["key"] = "k-1";
    reply["book_id"] = "301";
    // The trailing blank is kept. The names are joined with nothing between them, so "Grade 2 "
    // and "Book A" give "Grade 2 Book A".
    reply["syllabus_name"] = "Grade 2 ";
    reply["book_name"] = "Book A";
    const auto stored = TeacherLogin::rememberedSignIn(reply, "ms lin", "p&w");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"teacher_autologin", "1"},         {"teacher_user_id", "10"}, {"book", "301"},
        {"teacher_usr", "ms lin"},          {"teacher_pwd", "p&w"},    {"teacher_key", "k-1"},
        {"syllabus_name", "Grade 2 Book A"}};
    EXPECT_EQ(stored, expected);
    // A missing book is kept as none.
    reply.removeMember("book_id");
    EXPECT_EQ(TeacherLogin::rememberedSignIn(reply, "a", "b").at(2).second, "");
    // Names of any length are cut before they are kept.
    reply["syllabus_name"] = std::string(100000, 'n');
    const std::string name = TeacherLogin::rememberedSignIn(reply, "a", "b").at(6).second;
    // Two names share this entry, so the bound is twice the limit for one reply text, with ten
    // bytes to spare for each.
    EXPECT_LT(name.size(), 2 * (Utils::kReplyTextLimit + 10)) << "a syllabus name of 100000 bytes kept whole";
}

// Each case spoils either the id or the key and leaves the other plausible, so a failure points to
// one check. The rule is tried twice: on the static function, which answers with an empty list,
// and then through the whole sign-in, where the user gets the same message as for a wrong
// password.
TEST_F(TeacherScreens, ASignInReplyWithAnImplausibleIdOrKeyFailsAndStoresNothing)
{
    struct Case {
        const char* what;
        std::string id, key, book;
    };
    const Case cases[] = {
        {"a 10 MB key", "10", std::string(10 * 1024 * 1024, 'k'), "301"},
        {"a key one past the longest", "10", std::string(accounts::kMaxTokenLength + 1, 'k'), "301"},
        {"a key with a blank", "10", "k lin", "301"},
        {"a key with a line break", "10", "k\nlin", "301"},
        {"a key with a non-ASCII letter", "10", "k\xc3\xa9lin", "301"},
        {"an empty key", "10", "", "301"},
        {"an id that is no number", "ten", "k-lin-0010", "301"},
        {"an id of a million digits", std::string(1000000, '7'), "k-lin-0010", "301"},
        {"an empty id", "", "k-lin-0010", "301"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json::Value reply;
        reply["status"] = "1";
        reply["id"] = c.id;
        reply["key"] = c.key;
        reply["book_id"] = c.book;
        reply["syllabus_name"] = "S";
        reply["book_name"] = "B";
        EXPECT_TRUE(TeacherLogin::rememberedSignIn(reply, "mslin", "teach1").empty());
        // The replaced reply stays in force for this path until it is replaced again or cleared
        // after the loop.
        server->faults().replaceReply("/user_login", Json::FastWriter().write(reply));
        // Recognisable values show that a failed sign-in neither overwrites the globals nor
        // empties them.
        currentUserId = "1";
        sessionKey = "before";
        TeacherLogin* login = openLogin();
        ASSERT_NE(login, nullptr);
        signIn(login, "mslin", "teach1");
        EXPECT_TRUE(stepUntil(
            driver, [&] { return showsMessage(driver, "URPE"); }, 10));
        // The message could be followed by a scene change a frame later, so two more frames pass
        // before the home is ruled out.
        driver.advance(2);
        EXPECT_EQ(runningLayer<TeacherMain>(driver), nullptr) << "the home opened";
        EXPECT_TRUE(formEnabled(login));
        EXPECT_EQ(currentUserId, "1");
        EXPECT_EQ(sessionKey, "before");
        for (const char* key : {"teacher_autologin", "teacher_user_id", "teacher_key", "book", "teacher_usr"})
            EXPECT_EQ(Utils::base_string_decode(key), "") << "\"" << key << "\" was stored";
        const std::string file = readFile(CCUserDefault::sharedUserDefault()->getXMLFilePath());
        // A million-digit id or a 10 MB key written under any name would push the file far beyond
        // this bound, so it also catches entries that the list of keys above does not name.
        EXPECT_LT(file.size(), 100000u) << "the user defaults grew to " << file.size() << " bytes";
    }
    // A reply with plausible values still signs in.
    server->faults().clear("/user_login");
    signIn(openLogin(), "mslin", "teach1");
    EXPECT_NE(waitFor<TeacherMain>(5), nullptr);
    EXPECT_EQ(Utils::base_string_decode("teacher_key"), "k-lin-0010");
}

// A bad book id is treated more mildly than a bad user id or key: the sign-in goes through and the
// book is stored as empty. Keys may hold any printable ASCII used here, including characters with
// a meaning in URLs, JSON or XML.
TEST_F(TeacherScreens, KeysOfAnyPrintableCharactersSignInAndABookThatIsNoNumberIsNone)
{
    struct Case {
        const char* what;
        std::string key, book, storedBook;
    };
    const Case cases[] = {
        {"a key with ':' and '%'", "k:lin%2F0010", "301", "301"},
        {"a key with a quote and '&'", "k\"lin&x=1", "301", "301"},
        {"a book id that is a path", "k-lin-0010", "../9", ""},
        {"a book id that is a word", "k-lin-0010", "none", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json::Value reply;
        reply["status"] = "1";
        reply["id"] = "10";
        reply["key"] = c.key;
        reply["book_id"] = c.book;
        reply["syllabus_name"] = "S";
        reply["book_name"] = "B";
        server->faults().replaceReply("/user_login", Json::FastWriter().write(reply));
        signIn(openLogin(), "mslin", "teach1");
        ASSERT_NE(waitFor<TeacherMain>(10), nullptr) << "the sign-in failed";
        EXPECT_EQ(sessionKey, c.key);
        EXPECT_EQ(Utils::base_string_decode("teacher_key"), c.key);
        // The first two cases store "301", so the empty value expected in the later ones also
        // proves that an old book is replaced and not left standing.
        EXPECT_EQ(currentBookId, c.storedBook);
        EXPECT_EQ(Utils::base_string_decode("book"), c.storedBook);
        // Wherever the key is sent it is encoded: it comes back whole.
        server->clearRequests();
        // Opening the list in mode 2 makes it send its own request, which carries the key just
        // stored by the sign-in.
        driver.run(Synchronous_Courseware::scene(2, true));
        ASSERT_TRUE(stepUntil(
            driver, [&] { return !server->requests("/updateteachertask").empty(); }, 10));
        // The server's decoded parameter is compared. Sent raw, "k:lin%2F0010" would arrive as
        // "k:lin/0010", and the key holding "&x=1" would be cut off at the "&".
        EXPECT_EQ(server->requests("/updateteachertask")[0].params.at("key"), c.key);
    }
}

// Hands the layer a reply built by the test while its real request is still on the way. This makes
// the frame in which the reply arrives known exactly, so the state just after the handler returns
// can be checked before a frame passes.
TEST_F(TeacherScreens, TheSignInReplyIsReadBesideTheFramesWhileTheIndicatorTurns)
{
    // The sign-in's own request is slowed; a refusal reaches the handler first.
    server->faults().slow("/user_login", 1500, 1);
    TeacherLogin* login = openLogin();
    ASSERT_NE(login, nullptr);
    signIn(login, "mslin", "teach1");
    DeliveredReply refusal(R"({"status":0,"message":"username or password is incorrect"})", "Login");
    login->onSignInReply(nullptr, refusal.response);
    // The handler takes over the response's bytes, so a large reply is not duplicated in the frame
    // that delivers it.
    EXPECT_TRUE(refusal.bytesTaken()) << "the reply was copied";
    // Nothing is decided in the reply's frame: a worker reads it.
    EXPECT_NE(login->getChildByTag(TeacherLogin::kTagWaiting), nullptr);
    EXPECT_FALSE(showsMessage(driver, "URPE"));
    EXPECT_FALSE(formEnabled(login));
    ASSERT_TRUE(stepUntil(driver, [&] { return showsMessage(driver, "URPE"); }));
    EXPECT_EQ(login->getChildByTag(TeacherLogin::kTagWaiting), nullptr);
    EXPECT_TRUE(formEnabled(login));
    // The refusal must have stored nothing; this has to be checked before the slowed success
    // arrives and writes the key.
    EXPECT_TRUE(Utils::base_string_decode("teacher_key").empty());
    // The slowed answer, a success, then signs the teacher in.
    EXPECT_NE(waitFor<TeacherMain>(10), nullptr);
}

// The request count tells the refusals apart. Empty boxes are turned down before anything is sent,
// so the count is 0; a wrong password reaches the server once; with the service unreachable this
// server sees nothing. When both boxes are empty, the name is the one complained about.
TEST_F(TeacherScreens, RefusalsShowTheirMessageAndLeaveTheFormUsable)
{
    struct Case {
        const char* name;
        const char* password;
        bool unreachable;
        const char* message;
        size_t requests;
    };
    const Case cases[] = {
        {"mslin", "wrong", false, "URPE", 1},  {"mslin", "teach1", true, "NCFCATA", 0},
        {"", "teach1", false, "WUsername", 0}, {"mslin", "", false, "WPassword", 0},
        {"", "", false, "WUsername", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "name \"" << c.name << "\" password \"" << c.password << "\""
                                        << (c.unreachable ? " service unreachable" : ""));
        // Requests pile up on the server across cases, so the count would otherwise include the
        // previous ones.
        server->clearRequests();
        if (c.unreachable) serviceUnreachable();
        TeacherLogin* login = openLogin();
        ASSERT_NE(login, nullptr);
        signIn(login, c.name, c.password);
        EXPECT_TRUE(stepUntil(
            driver, [&] { return showsMessage(driver, c.message); }, 10));
        EXPECT_EQ(server->requests("/user_login").size(), c.requests);
        EXPECT_EQ(login->getChildByTag(TeacherLogin::kTagWaiting), nullptr);
        EXPECT_TRUE(formEnabled(login));
        EXPECT_EQ(login->getUsernameField()->getString(), c.name) << "the boxes keep their texts";
        EXPECT_EQ(runningLayer<TeacherLogin>(driver), login);
        EXPECT_EQ(Utils::base_int_decode("teacher_autologin", 0), 0);
        EXPECT_EQ(currentUserId, "");
        // Undoes the unreachable address, which would otherwise turn the next case into a
        // connection failure.
        configureEndpoints(server->baseUrl(), server->baseUrl());
    }
}

// Only a success closes the panel. After any of the other answers in the table it stays open with
// the form behind it still shut, so the user can correct the address and submit again.
TEST_F(TeacherScreens, PasswordRecoveryMapsEachAnswer)
{
    struct Case {
        const char* email;
        bool unreachable;
        // Holds the translated text itself, not its key, because the last part of the test shows
        // wording that comes from the service and has no key.
        std::string shown;
        bool panelOpen;
    };
    const Case cases[] = {
        {"mei.lin@example.org", false, LanguagePack::getStringForKey("get_pwd_done"), false},
        {"wong.family@example.org", false, LanguagePack::getStringForKey("parentmail_null"), true},
        {"mei", false, LanguagePack::getStringForKey("email_error_format"), true},
        {"mei.lin@example.org", true, LanguagePack::getStringForKey("NCFCATA"), true},
        {"", false, LanguagePack::getStringForKey("emailNull"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "e-mail \"" << c.email << "\"" << (c.unreachable ? " unreachable" : ""));
        server->clearRequests();
        if (c.unreachable) serviceUnreachable();
        TeacherLogin* login = openLogin();
        ASSERT_NE(login, nullptr);
        login->showRecoveryPanel(nullptr);
        ASSERT_NE(login->getChildByTag(TeacherLogin::kTagRecoveryPanel), nullptr);
        EXPECT_FALSE(formEnabled(login));
        login->getEmailField()->setString(c.email);
        login->onRecoverySubmit(nullptr);
        EXPECT_TRUE(stepUntil(
            driver, [&] { return showsText(driver, c.shown); }, 10));
        EXPECT_EQ(login->getChildByTag(TeacherLogin::kTagRecoveryPanel) != nullptr, c.panelOpen);
        // The form behind the panel stays shut while the panel is open,
        // whatever the answer was.
        EXPECT_EQ(formEnabled(login), !c.panelOpen);
        EXPECT_EQ(login->getChildByTag(TeacherLogin::kTagWaiting), nullptr);
        // "mei" falls under this check too: a badly formed address is still sent, and only an
        // empty one is stopped before the request.
        if (!c.unreachable && *c.email) {
            ASSERT_EQ(server->requests("/get_teacher_password").size(), 1u);
            std::string encoded = c.email;
            if (const auto at = encoded.find('@'); at != std::string::npos) encoded.replace(at, 1, "%40");
            EXPECT_EQ(server->requests("/get_teacher_password")[0].query, "teacher_email=" + encoded + "&");
        }
        // After a success the panel is already gone, so closing is tried only where it is still
        // open.
        if (c.panelOpen) {
            login->onCloseRecoveryPanel(nullptr);
            EXPECT_TRUE(formEnabled(login)) << "closing the panel frees the form";
        }
        configureEndpoints(server->baseUrl(), server->baseUrl());
    }
    // Any other refusal is shown as the service words it; "&" and blanks in
    // the address are encoded.
    server->faults().statusZero("/get_teacher_password", "try again tomorrow");
    TeacherLogin* login = openLogin();
    login->showRecoveryPanel(nullptr);
    login->getEmailField()->setString("a b&c@example.org");
    login->onRecoverySubmit(nullptr);
    EXPECT_TRUE(stepUntil(
        driver, [&] { return showsText(driver, "try again tomorrow"); }, 5));
    // The newest request is read, so earlier ones on this path do not matter.
    EXPECT_EQ(server->requests("/get_teacher_password").back().query, "teacher_email=a%20b%26c%40example.org&");
}

// Both boxes are filled first. With an empty box, a tap that got through would be refused without
// a request, and the test would pass for the wrong reason.
TEST_F(TeacherScreens, TheOpenPanelTakesTouchesMeantForTheFormBehindIt)
{
    TeacherLogin* login = openLogin();
    ASSERT_NE(login, nullptr);
    login->getUsernameField()->setString("mslin");
    login->getPasswordField()->setString("teach1");
    login->showRecoveryPanel(nullptr);
    // Even with the form enabled behind it, a tap on the login button is
    // taken by the panel.
    login->setFormEnabled(true);
    // The login button is taken to be the menu's first child. An empty menu gives null and fails
    // the assertion below instead of reading past the array.
    CCNode* loginButton =
        menuOf(login, TeacherLogin::kTagMenu)->getChildren()->count()
            ? static_cast<CCNode*>(menuOf(login, TeacherLogin::kTagMenu)->getChildren()->objectAtIndex(0))
            : nullptr;
    ASSERT_NE(loginButton, nullptr);
    driver.tap(loginButton);
    // Gives a request that should not exist enough time to reach the server before its absence is
    // checked.
    driver.advanceSeconds(1);
    EXPECT_TRUE(server->requests("/user_login").empty()) << "the login button behind the panel answered";
    EXPECT_NE(login->getChildByTag(TeacherLogin::kTagRecoveryPanel), nullptr);
}

// The button has two targets: the chapters when the file for the current book exists, and the
// syllabus choice otherwise. The three parts run in order and share the folder, so the file
// written in the second is still there in the third.
TEST_F(TeacherScreens, TheHomesBookButtonFollowsTheBookFile)
{
    currentBookId = "301";
    TeacherMain* home = openHome();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->getTag(), TeacherMain::kTagLayer);
    // No book yet: the syllabus choice, whose download writes the file.
    home->onBookMenu(homeItem(home, TeacherMain::kTagBook));
    EXPECT_EQ(home->getBookFilePath(), "teacherbooks/book_301.json");
    EXPECT_NE(waitFor<SyllabusSelection>(3), nullptr);

    const std::string folder = CCFileUtils::sharedFileUtils()->getWritablePath() + "teacherbooks";
    std::filesystem::create_directories(folder);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the home looks for it.
    std::ofstream(folder + "/book_301.json")
        << readFile(std::string(NUMIKO_SOURCE_DIR) + "/tools/standin/content/books/book_301.json");
    home = openHome();
    home->onBookMenu(homeItem(home, TeacherMain::kTagBook));
    EXPECT_NE(waitFor<ChapterScene>(3), nullptr);

    // A stored id that is not a number never becomes part of a path.
    currentBookId = "../301";
    home = openHome();
    home->onBookMenu(homeItem(home, TeacherMain::kTagBook));
    EXPECT_NE(waitFor<SyllabusSelection>(3), nullptr);
}

// The globals are set by hand in place of a sign-in. Each button has a path of its own, so
// requests left over from an earlier case cannot satisfy a later one.
TEST_F(TeacherScreens, EachCoursewareButtonOpensItsListAndSyncsIt)
{
    currentUserId = "10";
    sessionKey = "k-lin-0010";
    currentBookId = "301";
    const struct {
        int tag, mode;
        const char* path;
    } cases[] = {{TeacherMain::kTagStaying, 1, "/update_nowcourseware"},
                 {TeacherMain::kTagOwn, 2, "/updateteachertask"},
                 {TeacherMain::kTagCollected, 3, "/updatefavorite"},
                 {TeacherMain::kTagClassroom, 0, "/updatetask"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.tag);
        TeacherMain* home = openHome();
        ASSERT_NE(home, nullptr);
        home->onBookMenu(homeItem(home, c.tag));
        Synchronous_Courseware* list = waitFor<Synchronous_Courseware>(3);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->getMode(), c.mode);
        EXPECT_TRUE(stepUntil(
            driver, [&] { return !server->requests(c.path).empty(); }, 5));
    }
}

TEST_F(TeacherScreens, TheHomeLayoutFollowsThePlatform)
{
    for (const char* device : {"windows", "ipad"}) {
        SCOPED_TRACE(device);
        deviceType = device;
        TeacherMain* home = openHome();
        ASSERT_NE(home, nullptr);
        const bool windows = deviceType == "windows";
        EXPECT_EQ(homeItem(home, TeacherMain::kTagExit) != nullptr, windows);
        EXPECT_FLOAT_EQ(homeItem(home, TeacherMain::kTagSignOut)->getPositionX(),
                        (windows ? 0.825f : 0.95f) * screenWidth);
        EXPECT_FLOAT_EQ(homeItem(home, TeacherMain::kTagHelp)->getPositionX(), (windows ? 0.7f : 0.825f) * screenWidth);
        EXPECT_NE(homeItem(home, TeacherMain::kTagClassToggle), nullptr) << "the class toggle is in the menu";
    }
}

TEST_F(TeacherScreens, TheClassToggleOpensThePickerOrEndsTheClass)
{
    TeacherMain* home = openHome();
    ASSERT_NE(home, nullptr);
    auto* toggle = dynamic_cast<CCMenuItemToggle*>(homeItem(home, TeacherMain::kTagClassToggle));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    // No class: the class picker opens over the home; the toggle stays "no
    // class" until a class really starts.
    driver.tap(toggle);
    driver.advance(2);
    SelecteClassBG* picker = runningLayer<SelecteClassBG>(driver);
    ASSERT_NE(picker, nullptr) << "no class picker";
    EXPECT_EQ(picker->getParent(), home->getParent()) << "the picker stands over the home, in its scene";
    EXPECT_EQ(picker->getZOrder(), 10);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);

    // A class runs: the home shows it, and a tap asks before ending it.
    isInClass = true;
    // The director retains the notification node, so the autoreleased node stays valid for the
    // comparison further down, until ending the class drops it.
    CCNode* service = CCNode::create();
    CCDirector::sharedDirector()->setNotificationNode(service);
    // A new home is opened because the first one was built while no class was running.
    home = openHome();
    toggle = dynamic_cast<CCMenuItemToggle*>(homeItem(home, TeacherMain::kTagClassToggle));
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    // Calling the handler directly does not advance the toggle, so it stays on index 1 while the
    // question is shown.
    home->onMenu(toggle);
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    EXPECT_TRUE(showsMessage(driver, "teacher_end_class_ask"));
    home->onRightButtonClicked();  // keep the class
    EXPECT_TRUE(isInClass);
    EXPECT_EQ(CCDirector::sharedDirector()->getNotificationNode(), service);
    home->onLeftButtonClicked();  // end it
    EXPECT_FALSE(isInClass);
    EXPECT_EQ(CCDirector::sharedDirector()->getNotificationNode(), nullptr);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
}

TEST_F(TeacherScreens, SignOutForgetsTheSignInAndOpensTheSignIn)
{
    // The remembered sign-in is written to disk first, so the 0 found in the file later can only
    // come from signing out.
    Utils::base_int_encode("teacher_autologin", 1);
    CCUserDefault::sharedUserDefault()->flush();
    TeacherMain* home = openHome();
    ASSERT_NE(home, nullptr);
    home->onMenu(homeItem(home, TeacherMain::kTagSignOut));
    // The fallback is 1 here, so a merely missing entry would fail: signing out has to store a 0.
    EXPECT_EQ(Utils::base_int_decode("teacher_autologin", 1), 0);
    // Flushed at once: the file on disk says so too.
    const std::string file = readFile(CCUserDefault::sharedUserDefault()->getXMLFilePath());
    const std::string::size_type at = file.find("<teacher_autologin>");
    ASSERT_NE(at, std::string::npos) << file;
    // The 26 characters are 19 for the opening tag, 4 for the value and 3 for the start of the
    // closing tag. Including "</t" shows that nothing follows the value.
    EXPECT_EQ(file.substr(at, 26), "<teacher_autologin>MA==</t") << "0, base64-encoded";
    EXPECT_NE(waitFor<TeacherLogin>(3), nullptr);
}
