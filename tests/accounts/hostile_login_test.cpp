// Login replies a hostile service could send (kept under fixtures/hostile/):
// ids that would put the book file outside the writable folder, a refusal
// text long enough to freeze the screen, and accounts no service would name
// (a key of megabytes) or with names of any length.
#include <cstdio>
#include <filesystem>

#include "accounts/Login.h"
#include "accounts/Register.h"
#include "accounts_support.h"
#include "app/MEMessageBox.h"
#include "app/ReplyBounds.h"
#include "app/MyTextField.h"
#include "labels/CCTextLayout.h"

using namespace cocos2d;
using namespace startscreens;

namespace {

std::string hostileFixture(const std::string& name)
{
    const std::string text = readFile(std::string(NUMIKO_SOURCE_DIR) + "/tests/accounts/fixtures/hostile/" + name);
    EXPECT_FALSE(text.empty()) << "fixture missing: " << name;
    return text;
}

}  // namespace

class HostileLogin : public StartTest {
protected:
    Login* openLogin()
    {
        menu = openMenu();
        if (!menu) return nullptr;
        // The first run shows the registration panel by itself; later runs on a press.
        if (!childOfType<Register>(menu)) menu->onLoginButton(nullptr);
        Register* reg = childOfType<Register>(menu);
        if (!reg) return nullptr;
        reg->onLoginButton(nullptr);
        driver.advance(1);
        return childOfType<Login>(menu);
    }
    void signIn(Login* login)
    {
        login->getUsernameField()->setString("mia");
        login->getPasswordField()->setString("apple1");
        login->onLoginButton(nullptr);
    }
    Main* menu = nullptr;
};

TEST_F(HostileLogin, IdsThatAreNotNumbersNeverNameTheBookFile)
{
    const std::filesystem::path data = driver.dataDir();
    const std::filesystem::path outside = data.parent_path().parent_path();
    struct Case {
        const char* fixture;
        std::vector<std::filesystem::path> mustNotExist;
    };
    const Case cases[] = {
        {"login-syllabus-id-climbs.json", {outside / "h14-outside-syllabus" / "book_101.json"}},
        {"login-book-id-climbs.json", {outside / "h14-outside-book.json", data / "syllabus_1" / "book_101"}},
        {"login-book-id-nul.json", {data / "syllabus_1" / "book_101", data / "syllabus_1" / "book_101.json"}},
        {"login-ids-absolute.json", {data / "syllabus_" / "tmp", "/tmp/h14-absolute/book_101.json"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        std::error_code ignored;
        for (const auto& path : c.mustNotExist) std::filesystem::remove_all(path, ignored);  // an earlier failed run
        server->faults().replaceReply("/user_login", hostileFixture(c.fixture), 200, 1);
        // The service also answers the book request, so only the ids decide.
        server->faults().replaceReply("/get_book_content", hostileFixture("book-without-pictures.json"), 200, 1);
        Login* login = openLogin();
        ASSERT_NE(login, nullptr);
        signIn(login);
        auto backAtMenu = [&] { return runningLayer<Main>(driver) && runningLayer<Main>(driver) != menu; };
        ASSERT_TRUE(stepUntil(
            driver, [&] { return backAtMenu() || runningLayer<ChapterScene>(driver); }, 20))
            << "the login never ended";
        for (const auto& path : c.mustNotExist) {
            EXPECT_FALSE(std::filesystem::exists(path)) << path << " was written";
            std::filesystem::remove_all(path, ignored);  // a failing run cleans up after itself
        }
        // A book without usable ids is handled like a refused book: back to the menu.
        EXPECT_TRUE(backAtMenu()) << "the book was taken";
        EXPECT_FALSE(Utils::base_bool_decode("is_book_selected_1", true));
        EXPECT_TRUE(currentBookId.find('/') == std::string::npos && currentBookId.find('\0') == std::string::npos)
            << "the id was kept as sent";
        server->faults().clearAll();
    }
    std::error_code ignored;
    std::filesystem::remove_all(outside / "h14-outside-syllabus", ignored);
    // An ordinary login still stores its book where it belongs.
    Login* login = openLogin();
    ASSERT_NE(login, nullptr);
    signIn(login);
    ASSERT_NE(waitFor<ChapterScene>(20), nullptr);
    EXPECT_TRUE(std::filesystem::exists(data / "syllabus_1" / "book_101.json"));
}

TEST_F(HostileLogin, AHundredThousandCharacterRefusalIsShownCut)
{
    Login* login = openLogin();
    ASSERT_NE(login, nullptr);
    server->faults().replaceReply("/user_login", hostileFixture("login-refusal-100000-characters.json"), 200, 1);
    signIn(login);
    MEMessageBox* box = nullptr;
    ASSERT_TRUE(stepUntil(
        driver, [&] { return (box = childOfType<MEMessageBox>(login)) != nullptr; }, 20))
        << "no message box";
    driver.advance(2);
    const CCNode* label = EngineDriver::findIf(
        box, [](CCNode* n) { return EngineDriver::labelText(n).find("WWWW") != std::string::npos; });
    ASSERT_NE(label, nullptr);
    const std::string shown = EngineDriver::labelText(const_cast<CCNode*>(label));
    const size_t characters = decodeUtf8(shown).size();
    EXPECT_LE(characters, Utils::kReplyTextLimit + 2) << "the whole refusal was shown";
    EXPECT_GE(characters, 100u);
    EXPECT_NE(shown.find("\xE2\x80\xA6"), std::string::npos) << "the cut is marked";
    EXPECT_TRUE(static_cast<CCMenu*>(login->getChildByTag(Login::kTagMenu))->isEnabled());
}

TEST_F(HostileLogin, ALoginWithAnImplausibleAccountFailsAndKeepsNothing)
{
    // What the service would normally answer, with one value spoilt.
    const auto loginReply = [](const std::string& id, const std::string& key) {
        Json::Value r;
        r["status"] = "1";
        r["id"] = id;
        r["key"] = key;
        r["book_id"] = "101";
        r["syllabus_id"] = "1";
        r["firstname"] = "Mia";
        return r;
    };
    struct Case {
        const char* what;
        std::string id, key;
    };
    const Case cases[] = {
        {"a 10 MB key", "1", std::string(10 * 1024 * 1024, 'k')},
        {"a key with a blank", "1", "k mia"},
        {"an id that is no number", "one", "k-mia-0001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server->faults().replaceReply("/user_login", Json::FastWriter().write(loginReply(c.id, c.key)), 200, 1);
        Login* login = openLogin();
        ASSERT_NE(login, nullptr);
        signIn(login);
        EXPECT_TRUE(stepUntil(
            driver, [&] { return showsMessage(driver, "service_error"); }, 20));
        EXPECT_EQ(Utils::readUserList().toStyledString().find("k mia"), std::string::npos);
        const std::string file = readFile(CCUserDefault::sharedUserDefault()->getXMLFilePath());
        EXPECT_LT(file.size(), 100000u) << "the user defaults grew to " << file.size() << " bytes";
        EXPECT_EQ(runningLayer<ChapterScene>(driver), nullptr) << "signed in";
    }

    // Names of any length are kept cut; a key with ":" and "%" is a key.
    Json::Value r = loginReply("1", "k:mia%25-1");
    r["firstname"] = std::string(100000, 'M');
    r["nickname"] = std::string(100000, 'n');
    r["class_name"] = std::string(100000, 'c');
    server->faults().replaceReply("/user_login", Json::FastWriter().write(r), 200, 1);
    Login* login = openLogin();
    ASSERT_NE(login, nullptr);
    signIn(login);
    ASSERT_TRUE(stepUntil(
        driver, [&] { return server->requests("/get_book_content").size() > 0; }, 20));
    EXPECT_EQ(sessionKey, "k:mia%25-1");
    EXPECT_EQ(server->requests("/get_book_content").back().params.at("key"), "k:mia%25-1") << "the key travels encoded";
    EXPECT_LT(firstName.size(), 2 * (Utils::kReplyTextLimit + 10));
    EXPECT_LT(nickName.size(), 2 * (Utils::kReplyTextLimit + 10));
    const std::string file = readFile(CCUserDefault::sharedUserDefault()->getXMLFilePath());
    EXPECT_LT(file.size(), 100000u) << "the user defaults grew to " << file.size() << " bytes";
}

// A sign-in's reply longer than its bound (far above a real one; a reply of
// 10 MB still comes and is refused by what it says, above) fails as a failed
// transfer does, and nothing of it is kept.
TEST_F(HostileLogin, ASignInReplyPastItsBoundFailsAndKeepsNothing)
{
    const standin::Account mia = server->account("mia");
    ASSERT_FALSE(mia.userId.empty());
    Json::Value r;
    r["status"] = "1";
    r["id"] = mia.userId;
    r["key"] = mia.key;
    r["book_id"] = "101";
    r["syllabus_id"] = "1";
    r["firstname"] = "Mia";
    r["classes"] = "";
    const size_t bare = Json::FastWriter().write(r).size();
    r["classes"] = std::string(reply_bounds::kSignIn + 1 - bare, 'c');
    const std::string reply = Json::FastWriter().write(r);
    ASSERT_EQ(reply.size(), reply_bounds::kSignIn + 1);
    server->faults().replaceReply("/user_login", reply, 200, 1);
    Login* login = openLogin();
    ASSERT_NE(login, nullptr);
    const std::string listBefore = Utils::readUserList().toStyledString();
    signIn(login);
    ASSERT_TRUE(stepUntil(
        driver, [&] { return showsMessage(driver, "NCFCATA"); }, 30))
        << "no transfer failure shown";
    EXPECT_TRUE(server->requests("/get_book_content").empty()) << "the sign-in went on";
    EXPECT_EQ(Utils::readUserList().toStyledString(), listBefore) << "the user list changed";
    EXPECT_NE(sessionKey, mia.key) << "the key was kept";
    EXPECT_TRUE(static_cast<CCMenu*>(login->getChildByTag(Login::kTagMenu))->isEnabled());
}

// The book that follows a sign-in runs to megabytes: it is read beside the
// frames, taken from its response, and its pictures are fetched once read.
TEST_F(HostileLogin, TheBookAfterTheSignInIsReadBesideTheFrames)
{
    Login* login = openLogin();
    ASSERT_NE(login, nullptr);
    currentSyllabusId = "1";
    currentBookId = "101";
    Json::Value book;
    book["status"] = "1";
    book["book_name"] = "Counting";
    book["chapters"] = Json::Value(Json::arrayValue);
    book["notes"] = std::string(2 << 20, 'b');
    DeliveredReply reply(Json::FastWriter().write(book), "GET Book data");
    login->onServerReply(nullptr, reply.response);
    EXPECT_TRUE(reply.bytesTaken()) << "the book was copied";
    EXPECT_EQ(login->getImageLoader(), nullptr) << "read in the reply's frame";
    EXPECT_TRUE(stepUntil(driver, [&] { return login->getImageLoader() != nullptr; }))
        << "the book's pictures were never asked for";
}

TEST_F(HostileLogin, ALoginReplyIsReadBesideTheFrames)
{
    Login* login = openLogin();
    ASSERT_NE(login, nullptr);
    DeliveredReply refusal(R"({"status":"0","message":"username or password is incorrect"})", "Login");
    login->onServerReply(nullptr, refusal.response);
    EXPECT_TRUE(refusal.bytesTaken()) << "the reply was copied";
    EXPECT_FALSE(showsMessage(driver, "URPE")) << "read in the reply's frame";
    EXPECT_TRUE(stepUntil(driver, [&] { return showsMessage(driver, "URPE"); }));
}
