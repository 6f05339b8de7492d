// The login panel and the book downloads of the start screens against the
// stand-in service: the request, the reply mapping into the globals, the
// user defaults and the user list, refusals, the forgotten password, and
// the book with its pictures ending in the chapter list.
#include "accounts/AccountsCommon.h"
#include "accounts/Login.h"
#include "accounts/Register.h"
#include "accounts_support.h"
#include "app/MEMessageBox.h"
#include "app/MyTextField.h"
#include "learning/ExerciseImageLoader.h"
#include "learning/SyllabusSelection.h"

using namespace cocos2d;
using namespace startscreens;

// The fixture keeps the menu under the panel, because a finished or failed download is recognised
// by which scene runs afterwards. The panel's calls only start work. A test has to step the driver
// until the reply has been handled before it reads the globals, the user defaults or the user
// list.
class LoginPanel : public StartTest {
protected:
    // Reaches the login panel the way a pupil does, through the registration panel. With firstRun
    // the registration panel must already be on the menu. Otherwise one pupil, Leo, is stored
    // first and the menu's login button opens it. Returns null when a panel is missing, so callers
    // assert on the result before using it.
    Login* openLogin(bool firstRun)
    {
        if (!firstRun) {
            Json::Value list(Json::arrayValue);
            // Leo's place in the list (id 1) differs from his user id (2) on purpose. Mia's user
            // id is 1, so code that mixed up the two numbers would overwrite Leo when she signs
            // in.
            list.append(userEntry(1, 2, "leo", 4));
            list[0]["syllabus_name"] = "kept name";
            storeUsers(list, 1);
            startHintPending = false;
        }
        menu = openMenu();
        if (!menu) return nullptr;
        if (!firstRun) menu->onLoginButton(nullptr);
        Register* reg = childOfType<Register>(menu);
        if (!reg) return nullptr;
        reg->onLoginButton(nullptr);
        driver.advance(1);
        return childOfType<Login>(menu);
    }
    // Returns as soon as the button has been handled. The reply arrives in later frames, so what
    // can be checked at once is limited to the immediate effects, such as the disabled menu.
    void signIn(Login* login, const std::string& user, const std::string& password)
    {
        login->getUsernameField()->setString(user);
        login->getPasswordField()->setString(password);
        login->onLoginButton(nullptr);
    }
    // Removes one box per round until none is left, since several may be stacked. A box left open
    // would let the next case find its text at once and pass without a message of its own.
    void closeMessages(CCNode* parent)
    {
        while (CCNode* box = childOfType<MEMessageBox>(parent)) box->removeFromParentAndCleanup(true);
    }
    // Also serves as the mark of the old menu: a refused or broken download ends in a new Main,
    // which differs from this pointer.
    Main* menu = nullptr;
};

// Follows one sign-in from the button to the chapter list: the login reply supplies the ids and
// the key, these go into the book request, and the chapter list opens after the book and its
// pictures. Waiting for that last scene means all the stores checked below have been written.
TEST_F(LoginPanel, FirstLoginReplacesThePlaceholderAndDownloadsTheBook)
{
    Login* login = openLogin(true);
    ASSERT_NE(login, nullptr);
    EXPECT_NE(login->getChildByTag(Login::kTagUsernameCaption), nullptr);
    // Set before the sign-in because the token is part of the login query. The log is emptied at
    // the same point, so the password search below covers the sign-in and the download that
    // follows it.
    pushToken = "tok";
    driver.clearLog();
    signIn(login, "mia", "apple1");
    EXPECT_FALSE(static_cast<CCMenu*>(login->getChildByTag(Login::kTagMenu))->isEnabled());
    ASSERT_NE(waitFor<ChapterScene>(20), nullptr) << "the chapter list did not open";

    auto requests = server->requests("/user_login");
    ASSERT_EQ(requests.size(), 1u);
    // The parameters are expected in name order, each followed by an ampersand, so a new parameter
    // has to be added at its sorted place in this text.
    EXPECT_EQ(requests[0].query, "device_type=windows&password=apple1&push_token=tok&username=mia&");
    for (const std::string& line : driver.log())
        EXPECT_EQ(line.find("apple1"), std::string::npos) << "the password reached the log: " << line;
    auto books = server->requests("/get_book_content");
    ASSERT_EQ(books.size(), 1u);
    // All three values come from the login reply: nothing was stored for Mia before this sign-in.
    EXPECT_EQ(books[0].query, "book_id=101&key=k-mia-0001&user_id=1&");

    EXPECT_EQ(loginName, "mia");
    EXPECT_EQ(loginPassword, "apple1");
    EXPECT_EQ(currentUserId, "1");
    EXPECT_EQ(sessionKey, "k-mia-0001");
    EXPECT_EQ(firstName, "Mia");
    EXPECT_EQ(lastName, "Wong");
    EXPECT_EQ(nickName, "Mimi");
    EXPECT_EQ(birthYear, "2019");
    EXPECT_EQ(bronzeCount, "3");
    EXPECT_EQ(coinBalance, "40");
    EXPECT_EQ(currentAvatarId, 2);
    EXPECT_EQ(currentBookId, "101");
    EXPECT_EQ(currentSyllabusId, "1");
    EXPECT_EQ(parentEmail, "wong.family@example.org");
    EXPECT_EQ(Utils::base_string_decode("parent_firstname"), "Jade");
    EXPECT_EQ(Utils::base_string_decode("parent_password"), "parent1");
    EXPECT_EQ(Utils::base_string_decode("e-mail"), "wong.family@example.org");

    const Json::Value list = Utils::readUserList();
    // One entry with id 1 means the account took the first place in the list. An appended account
    // would have made the size 2, as the next test shows.
    ASSERT_EQ(list.size(), 1u);
    const Json::Value& e = list[0];
    EXPECT_EQ(e["id"], 1);
    EXPECT_EQ(e["user_id"], 1);
    EXPECT_EQ(e["name"], "mia");
    EXPECT_EQ(e["book_id"], 101);
    EXPECT_EQ(e["syllabus"], 1);
    EXPECT_EQ(e["image_id"], 2);
    EXPECT_EQ(e["coins_counts"], "40");
    // The syllabus name followed directly by the book name, in the defaults and the entry.
    const std::string name = Utils::base_string_decode("syllabus_name");
    EXPECT_NE(name.find("Counting to 20"), std::string::npos) << name;
    EXPECT_EQ(e["syllabus_name"], name);
    // The defaults given to the decode calls here are the opposite of what is expected, so a value
    // that was never stored fails the check instead of passing by chance.
    EXPECT_FALSE(Utils::base_bool_decode("first_login", true));
    EXPECT_EQ(Utils::base_int_decode("default_user_index", 0), 1);
    EXPECT_EQ(Utils::base_int_decode("book", 0), 101);
    EXPECT_TRUE(Utils::base_bool_decode("is_book_selected_1", false));
    // The path is built from the reply's syllabus id and book id: 1 and 101 give
    // syllabus_1/book_101.json.
    const std::string book = readFile(driver.dataDir() + "syllabus_1/book_101.json");
    EXPECT_NE(book.find("Counting to 20"), std::string::npos) << "book file missing or wrong";
    EXPECT_NE(Utils::base_string_decode("ExerciseImgNames"), "") << "the fetched image names were not stored";
}

// An account is matched by its user id, not by its place. Mia (user 1) does not match Leo (id 1,
// user 2) and is appended as id 2. When Leo signs in again he matches his own entry, although Mia
// now holds id 2.
TEST_F(LoginPanel, SecondPupilIsAppendedAndTheSameOneOverwritten)
{
    Login* login = openLogin(false);
    ASSERT_NE(login, nullptr);
    signIn(login, "mia", "apple1");
    ASSERT_NE(waitFor<ChapterScene>(20), nullptr);
    Json::Value list = Utils::readUserList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1]["id"], 2);
    EXPECT_EQ(list[1]["user_id"], 1);
    EXPECT_EQ(Utils::base_int_decode("current_user", 0), 2);
    EXPECT_EQ(Utils::base_int_decode("default_user_index", 0), 2);

    // Leo (user 2, first in the list) signs in again: his entry is rewritten in place.
    menu = openMenu();
    // The panels are opened by hand here. Calling openLogin(false) would store the list with Leo
    // alone again and wipe out Mia's entry, which this half of the test depends on.
    menu->onLoginButton(nullptr);
    childOfType<Register>(menu)->onLoginButton(nullptr);
    driver.advance(1);
    login = childOfType<Login>(menu);
    ASSERT_NE(login, nullptr);
    // A book that arrives writes its own name into the entry, so the book is refused once to show
    // that the sign-in alone leaves syllabus_name as it was.
    server->faults().statusZero("/get_book_content", "book not found", 1);  // keep the stored name
    signIn(login, "leo", "pear22");
    ASSERT_TRUE(stepUntil(driver, [&] { return runningLayer<Main>(driver) && runningLayer<Main>(driver) != menu; }));
    list = Utils::readUserList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["id"], 1);
    EXPECT_EQ(list[0]["user_id"], 2);
    EXPECT_EQ(list[0]["name"], "leo");
    EXPECT_EQ(list[0]["password"], "pear22");
    EXPECT_EQ(list[0]["nick_name"], "Leo");
    EXPECT_EQ(list[0]["syllabus_name"], "kept name");
    // The index goes back from 2 to Leo's place, 1, while the book flag checked next carries his
    // user id, 2. Were that flag numbered by place, it would be Mia's and true, since her book did
    // arrive.
    EXPECT_EQ(currentUserIndex, 1);
    // A refused book leaves the account stored but no book selected.
    EXPECT_FALSE(Utils::base_bool_decode("is_book_selected_2", true));
}

// Runs every case on the same open panel, so each failure must also leave the panel fit for
// another try: no waiting sign, an enabled menu and an unchanged user list.
TEST_F(LoginPanel, RefusalsAndFailuresShowTheirMessages)
{
    Login* login = openLogin(false);
    ASSERT_NE(login, nullptr);
    const Json::Value before = Utils::readUserList();
    struct Case {
        const char* user;
        const char* password;
        // Arms the server for this case's single request. An empty function leaves the server to
        // its ordinary answer.
        std::function<void()> fault;
        // A leading "=" marks text expected word for word, used where the service's own refusal is
        // shown. Anything else is a language pack key: "=account locked" looks for "account
        // locked", while "URPE" is looked up first.
        std::string message;
        bool sent;
    };
    // The blank checks come before any request, with the username first: two empty fields ask for
    // the username. The last case holds characters with a meaning in a query. Sent unescaped, the
    // "&" would end the username at "a b", so the comparison with the raw text would fail.
    const Case cases[] = {
        {"", "", nullptr, "WUsername", false},
        {"mia", "", nullptr, "WPassword", false},
        {"", "apple1", nullptr, "WUsername", false},
        {"mia", "wrong", nullptr, "URPE", true},
        {"mia", "apple1", [&] { server->faults().statusZero("/user_login", "account locked", 1); }, "=account locked",
         true},
        // Before: an unreadable answer said the password was wrong.
        {"mia", "apple1", [&] { server->faults().nonJson("/user_login", 1); }, "service_error", true},
        {"mia", "apple1", [&] { server->faults().statusZero("/user_login", "", 1); }, "request_refused", true},
        {"mia", "apple1", [&] { server->faults().closeConnection("/user_login", 1); }, "NCFCATA", true},
        {"a b&c#d", "p%+ &", nullptr, "URPE", true},
    };
    // The server keeps its requests for the whole test, so the count runs on: 0 after the three
    // blank cases, 1 after the wrong password, 6 at the end. A closed connection still counts as a
    // request.
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "user '" << c.user << "' password '" << c.password << "' expecting "
                                        << c.message);
        if (c.fault) c.fault();
        signIn(login, c.user, c.password);
        const std::string text = c.message[0] == '=' ? c.message.substr(1) : LanguagePack::getStringForKey(c.message);
        EXPECT_TRUE(stepUntil(
            driver, [&] { return showsText(driver, text); }, 5))
            << "no message";
        if (c.sent) ++sent;
        auto requests = server->requests("/user_login");
        ASSERT_EQ(requests.size(), sent);
        // The last request is read only when this case sent one. In the blank cases the list is
        // still empty and back() would have no element to return.
        if (c.sent) {
            EXPECT_EQ(requests.back().params["username"], c.user);
            EXPECT_EQ(requests.back().params["password"], c.password);
        }
        EXPECT_EQ(login->getChildByTag(Login::kTagWaiting), nullptr);
        EXPECT_TRUE(static_cast<CCMenu*>(login->getChildByTag(Login::kTagMenu))->isEnabled());
        EXPECT_EQ(Utils::readUserList(), before);
        closeMessages(login);
    }
}

// The form lies over the panel and uses the tags from kTagFormFirst to kTagFormFirst + 4. While it
// is open, the panel's own menu and username field are off, and success must turn them on again.
TEST_F(LoginPanel, ForgottenPasswordForm)
{
    Login* login = openLogin(false);
    ASSERT_NE(login, nullptr);
    login->onForgotPasswordButton(nullptr);
    EXPECT_EQ(login->getForgotMenuTag(), Login::kTagFormFirst + 2);
    EXPECT_FALSE(static_cast<CCMenu*>(login->getChildByTag(Login::kTagMenu))->isEnabled());
    EXPECT_FALSE(login->getUsernameField()->isEnabled());
    ASSERT_NE(login->getParentEmailField(), nullptr);
    EXPECT_EQ(login->getChildByTag(Login::kTagFormFirst + 4), login->getParentEmailField());

    struct Case {
        const char* email;
        std::string message;
    };
    // The successful address has to stay last: it closes the form, and the loop writes into the
    // form's email field at the start of each round.
    const Case cases[] = {{"", "emailNull"},
                          {"nobody@example.org", "parentmail_null"},
                          {"not an address", "email_error_format"},
                          {"wong.family@example.org", "get_pwd_done"}};
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email);
        login->getParentEmailField()->setString(c.email);
        login->onForgotPasswordSubmit(nullptr);
        EXPECT_TRUE(stepUntil(
            driver, [&] { return showsMessage(driver, c.message); }, 5))
            << c.message;
        // Only the empty address is stopped in the panel. The malformed one is sent as well and
        // counted, so the total reaches 3 for four cases.
        if (*c.email) ++sent;
        EXPECT_EQ(server->requests("/get_password").size(), sent);
        EXPECT_EQ(login->getChildByTag(Login::kTagWaiting), nullptr);
        closeMessages(login);
    }
    EXPECT_EQ(server->requests("/get_password").back().query, "parent_email=wong.family%40example.org&");
    // Success closed the form and gave the panel back.
    EXPECT_EQ(login->getForgotMenuTag(), 0);
    for (int tag = Login::kTagFormFirst; tag <= Login::kTagFormFirst + 4; ++tag)
        EXPECT_EQ(login->getChildByTag(tag), nullptr) << tag;
    EXPECT_TRUE(static_cast<CCMenu*>(login->getChildByTag(Login::kTagMenu))->isEnabled());
    EXPECT_TRUE(login->getUsernameField()->isEnabled());
}

// The panel lies on the menu, so closing must do two things: remove the panel and let the menu
// take touches again. Without the second the menu would stay visible but dead.
TEST_F(LoginPanel, CloseGivesTheMenuItsTouchesBack)
{
    Login* login = openLogin(false);
    ASSERT_NE(login, nullptr);
    ASSERT_NE(login->getChildByTag(Login::kTagMenu), nullptr);
    login->onCloseButton(nullptr);
    driver.advance(1);
    EXPECT_EQ(childOfType<Login>(menu), nullptr);
    EXPECT_TRUE(menu->isTouchEnabled());
}

// The login and the book's text succeed and only the pictures break off. The book file and the
// selected flag must therefore wait for the pictures, while the account is stored regardless of
// them.
TEST_F(LoginPanel, ImagesThatFailReturnToTheMenuWithoutABookFile)
{
    Login* login = openLogin(true);
    ASSERT_NE(login, nullptr);
    server->faults().loadfilesCutAfter(1);
    signIn(login, "mia", "apple1");
    ASSERT_TRUE(stepUntil(
        driver, [&] { return runningLayer<Main>(driver) && runningLayer<Main>(driver) != menu; }, 20));
    EXPECT_FALSE(std::filesystem::exists(driver.dataDir() + "syllabus_1/book_101.json"));
    EXPECT_FALSE(Utils::base_bool_decode("is_book_selected_1", true));
    EXPECT_EQ(Utils::readUserList()[0]["name"], "mia") << "the account was not kept";
}

// ---- the main menu's repair of a failed book download ----

class Redownload : public StartTest {
protected:
    // Leaves the state of an earlier failed download: Mia is signed in, and the marks ending in
    // her number 1 name book 201 of syllabus 2. No login runs in these tests, so the session key
    // has to be put into her entry for the book request to carry it.
    Main* menuWithFailureMark()
    {
        Json::Value list(Json::arrayValue);
        list.append(userEntry(1, 1, "mia", 2));
        list[0]["key"] = "k-mia-0001";
        storeUsers(list, 1);
        startHintPending = false;
        Utils::base_bool_encode("is_download_error_1", true);
        Utils::base_string_encode("download_error_path_1", "syllabus_2/book_201.json");
        Utils::base_int_encode("download_error_syllabus_id_1", 2);
        Utils::base_int_encode("download_error_book_id_1", 201);
        Utils::base_string_encode("download_error_book_name_id_1", "Clocks and shapes");
        return openMenu();
    }
};

TEST_F(Redownload, CompletedRepairStoresTheBookAndOpensTheChapters)
{
    Main* menu = menuWithFailureMark();
    ASSERT_NE(menu, nullptr);
    // Slows the pictures down so that the download spans many frames. The bar and the book file
    // can then be watched while it is still going on.
    server->faults().loadfilesBytesPerSecond(16000);
    // The title of the book that was current before the failed download.
    Utils::base_string_encode("syllabus_name", "Numbers and countingCounting to 20");
    menu->onStartButton(nullptr);
    ASSERT_NE(menu->getChildByTag(Main::kTagDialog), nullptr);
    EXPECT_TRUE(showsText(driver, "Clocks and shapes"));
    CCProgressTimer* bar = static_cast<CCProgressTimer*>(menu->getChildByTag(Main::kTagBar));
    ASSERT_NE(bar, nullptr);
    // The bar is removed with the dialog, and the condition below still asks for its parent
    // afterwards. The extra reference keeps the pointer valid until the release after the loop.
    bar->retain();
    float last = 0;
    bool fileEarly = false;
    const bool done = stepUntil(
        driver,
        [&] {
            if (runningLayer<Main>(driver) == menu && bar->getParent()) {
                EXPECT_GE(bar->getPercentage(), last) << "the bar moved back";
                last = bar->getPercentage();
                // Notes a book file that exists while the loader's state is -1, which this test
                // takes as pictures still outstanding. A file written that early would be left
                // without its pictures if the download then broke off.
                if (std::filesystem::exists(driver.dataDir() + "syllabus_2/book_201.json") && menu->getImageLoader() &&
                    menu->getImageLoader()->getState() == -1)
                    fileEarly = true;
            }
            return runningLayer<ChapterScene>(driver) != nullptr;
        },
        30);
    // Released before the assertion, because a failing ASSERT_TRUE leaves the function at once and
    // would skip the release.
    bar->release();
    ASSERT_TRUE(done) << "the chapter list did not open";
    EXPECT_FALSE(fileEarly) << "the book file was written before the images were complete";
    // A bar that stayed at 0 would also pass the check that it does not move back, so real
    // progress is asked for here.
    EXPECT_GT(last, 3.f);
    // The book id comes from the failure mark, the key and the user id from the stored entry.
    EXPECT_EQ(server->requests("/get_book_content")[0].query, "book_id=201&key=k-mia-0001&user_id=1&");
    EXPECT_NE(readFile(driver.dataDir() + "syllabus_2/book_201.json").find("Clocks and shapes"), std::string::npos);
    const Json::Value e = Utils::readUserList()[0];
    EXPECT_EQ(e["syllabus"], 2);
    EXPECT_EQ(e["book_id"], 201);
    EXPECT_EQ(e["syllabus_name"], "Clocks and shapes");
    EXPECT_EQ(currentSyllabusId, "2");
    EXPECT_EQ(currentBookId, "201");
    EXPECT_EQ(Utils::base_int_decode("book", 0), 201);
    EXPECT_TRUE(Utils::base_bool_decode("is_book_selected_1", false));
    EXPECT_FALSE(Utils::base_bool_decode("is_download_error_1", true));
    // Before: only the user list got the repaired book's name; the chapter
    // list's title kept the old book's.
    EXPECT_EQ(Utils::base_string_decode("syllabus_name"), "Clocks and shapes");
    driver.advance(2);
    EXPECT_TRUE(showsText(driver, "Clocks and shapes")) << "the chapter list's title names another book";
    EXPECT_FALSE(showsText(driver, "Numbers and countingCounting to 20"));
}

// The repaired book runs to megabytes: its reply is taken from the response
// and read beside the frames; what it says shows once it has been read.
TEST_F(Redownload, TheBookIsReadBesideTheFrames)
{
    Main* menu = menuWithFailureMark();
    ASSERT_NE(menu, nullptr);
    // A refusal is used because its message makes the moment of reading visible. The notes add 2
    // << 20, that is 2097152, characters to give it the size of a real book.
    DeliveredReply refusal(R"({"status":"0","message":"book not found","notes":")" + std::string(2 << 20, 'b') + "\"}");
    menu->onBookRedownloadReply(nullptr, refusal.response);
    EXPECT_TRUE(refusal.bytesTaken()) << "the book was copied";
    EXPECT_FALSE(showsMessage(driver, "TBDFC")) << "read in the reply's frame";
    EXPECT_TRUE(stepUntil(driver, [&] { return showsMessage(driver, "TBDFC"); }));
}

// Whichever step fails, the dialog, the mask and both parts of the bar must go so that the menu
// can be used, and the mark must stay so that the start button can offer the repair again. A
// refusal by the service has its own message; a broken book transfer and broken pictures share
// one.
TEST_F(Redownload, FailuresCloseTheDialogAndKeepTheMark)
{
    struct Case {
        const char* name;
        std::function<void(standin::Server&)> fault;
        const char* message;
    };
    const Case cases[] = {
        {"refused", [](standin::Server& s) { s.faults().statusZero("/get_book_content", "book not found", 1); },
         "TBDFC"},
        {"transfer", [](standin::Server& s) { s.faults().http500("/get_book_content", 1); }, "NCFCATA"},
        {"images", [](standin::Server& s) { s.faults().loadfilesCutAfter(1); }, "NCFCATA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case writes the marks anew and opens a fresh menu, so a message or a changed mark
        // from the case before cannot decide this one.
        Main* menu = menuWithFailureMark();
        ASSERT_NE(menu, nullptr);
        c.fault(*server);
        menu->onStartButton(nullptr);
        EXPECT_TRUE(stepUntil(
            driver, [&] { return showsMessage(driver, c.message); }, 20));
        for (int tag : {Main::kTagDialog, Main::kTagMask, Main::kTagBarBackground, Main::kTagBar})
            EXPECT_EQ(menu->getChildByTag(tag), nullptr) << "tag " << tag;
        EXPECT_TRUE(Utils::base_bool_decode("is_download_error_1", false));
        EXPECT_FALSE(std::filesystem::exists(driver.dataDir() + "syllabus_2/book_201.json"));
        // A fault that was not used up would otherwise reach the next case's download.
        server->faults().clearAll();
    }
}

// The panel is closed while its request is still under way. The reply then finds no panel and must
// not store the account, ask for the book or change the scene.
TEST_F(LoginPanel, AReplyThatArrivesAfterTheCloseChangesNothing)
{
    Login* login = openLogin(false);
    ASSERT_NE(login, nullptr);
    const Json::Value before = Utils::readUserList();
    server->faults().slow("/user_login", 400);
    signIn(login, "mia", "apple1");
    login->onCloseButton(nullptr);
    driver.advance(1);
    // Waits until the server has seen the request, and then long enough for the delayed answer to
    // come in. Without this, an unchanged list could simply mean that nothing had been sent or
    // answered yet.
    ASSERT_TRUE(stepUntil(
        driver, [&] { return !server->requests("/user_login").empty(); }, 5));
    driver.advanceSeconds(1.5f);
    EXPECT_EQ(Utils::readUserList(), before) << "a closed panel stored the account";
    EXPECT_TRUE(server->requests("/get_book_content").empty());
    EXPECT_EQ(runningLayer<Main>(driver), menu);
}
