// The registration panel against the stand-in service: the exact requests,
// what a success stores, the list slot, validation and failure messages.
#include "accounts/Login.h"
#include "accounts/Register.h"
#include "accounts_support.h"
#include "app/MEMessageBox.h"
#include "app/MyTextField.h"
#include "app/Tools_SelectScroll.h"
#include "learning/SyllabusSelection.h"

using namespace cocos2d;
using namespace startscreens;

class Registration : public StartTest {
protected:
    // The main menu of a first run, with its registration panel open.
    Register* firstRunPanel()
    {
        // A fixed year keeps the default birth year at 2018 whenever the tests run. It is set
        // before the menu opens because the panel is built along with it.
        Tools_SelectScroll::currentYear = [] { return 2026; };
        menu = openMenu();
        // A menu that failed to open gives null here, so the caller's ASSERT reports it instead of
        // a crash.
        return menu ? childOfType<Register>(menu) : nullptr;
    }
    // An ordinary look: an existing list, the panel opened by the login button.
    Register* ordinaryPanel(const Json::Value& list)
    {
        Tools_SelectScroll::currentYear = [] { return 2026; };
        storeUsers(list, 1);
        // Without this the menu would open under the start hint, since the stored list has a
        // current user.
        startHintPending = false;
        menu = openMenu();
        // The menu's login button opens the registration panel, not the Login one; that is reached
        // from inside the panel.
        menu->onLoginButton(nullptr);
        driver.advance(1);
        return childOfType<Register>(menu);
    }
    // Sets the texts directly, without touches or a keyboard, and replaces what an earlier call
    // left in the fields.
    void fill(Register* panel, const std::string& last, const std::string& first, const std::string& email)
    {
        panel->getLastNameField()->setString(last);
        panel->getFirstNameField()->setString(first);
        panel->getEmailField()->setString(email);
    }
    // Set by the helpers and null before them. Tests use it to look for the panels, which are
    // children of the menu.
    Main* menu = nullptr;
};

TEST_F(Registration, SubmitSendsTheSixParametersAndStoresTheAccount)
{
    Register* panel = firstRunPanel();
    ASSERT_NE(panel, nullptr);
    // A null sender must be ignored: the two right steps below lead from avatar 1 to 3, and an
    // extra step would end elsewhere.
    panel->onAvatarArrow(static_cast<CCNode*>(nullptr));
    // The values need escaping in different ways: a space, a character outside ASCII, and a plus
    // sign that a form decoder would turn into a space if it were sent bare.
    fill(panel, "Van Dijk", "李 Lin", "mum+kids@example.org");
    CCMenuItem* right = nullptr;
    // The arrows have no tags of their own; their user data tells them apart, 1 for left and 2 for
    // right.
    for (CCNode* item : childrenOf(panel->getChildByTag(Register::kTagMenu)))
        if (reinterpret_cast<intptr_t>(item->getUserData()) == 2) right = static_cast<CCMenuItem*>(item);
    ASSERT_NE(right, nullptr);
    panel->onAvatarArrow(right);
    panel->onAvatarArrow(right);  // avatar 3
    panel->onSubmit(nullptr);
    // Checked before any frame is stepped, so the waiting node has to be put up by onSubmit
    // itself.
    EXPECT_NE(panel->getChildByTag(Register::kTagWaiting), nullptr);
    ASSERT_NE(waitFor<SyllabusSelection>(), nullptr) << "the syllabus choice did not open";

    auto requests = server->requests("/user_register");
    ASSERT_EQ(requests.size(), 1u);
    // The parameters are sorted by name and each one ends in an ampersand, the last included. A
    // space becomes %20 and not a plus, and the one Chinese character becomes its three UTF-8
    // bytes.
    EXPECT_EQ(requests[0].query,
              "avatar_id=3&birth_year=2018&device_type=windows&email_add=mum%2Bkids%40example.org&"
              "first_name=%E6%9D%8E%20Lin&last_name=Van%20Dijk&");
    EXPECT_EQ(requests[0].params["first_name"], "李 Lin") << "the name did not arrive intact";
    EXPECT_EQ(requests[0].params["email_add"], "mum+kids@example.org");

    EXPECT_EQ(firstName, "李 Lin");
    EXPECT_EQ(lastName, "Van Dijk");
    EXPECT_EQ(parentEmail, "mum+kids@example.org");
    EXPECT_EQ(currentAvatarId, 3);
    EXPECT_EQ(birthYear, "2018");
    // The service chooses the account id and key, so only their presence can be checked.
    EXPECT_FALSE(currentUserId.empty());
    EXPECT_FALSE(sessionKey.empty());
    EXPECT_EQ(bronzeCount, "0");
    EXPECT_EQ(coinBalance, "0");
    EXPECT_EQ(currentUserIndex, 1);
    const Json::Value list = Utils::readUserList();
    ASSERT_EQ(list.size(), 1u) << "the placeholder was not replaced";
    EXPECT_EQ(list[0]["id"], 1);
    // The list stores the account id as a number while the global holds text, hence the
    // conversion.
    EXPECT_EQ(list[0]["user_id"], std::atoi(currentUserId.c_str()));
    EXPECT_EQ(list[0]["name"], loginName);
    EXPECT_EQ(list[0]["image_id"], 3);
    EXPECT_EQ(list[0]["e-mail"], "mum+kids@example.org");
    EXPECT_EQ(list[0]["birth_year"], "2018");
    // The syllabus value comes from the placeholder entry, so the new account has to be written
    // into that entry rather than replace it whole.
    EXPECT_EQ(list[0]["syllabus"], 1) << "a key the registration does not write was lost";
    // The fallback is true here, so a missing key would fail the check.
    EXPECT_FALSE(Utils::base_bool_decode("first_login", true));
    EXPECT_EQ(Utils::base_int_decode("default_user_index", 0), 1);
    EXPECT_EQ(Utils::base_int_decode("current_user", 0), 1);
    EXPECT_EQ(Utils::base_string_decode("e-mail"), "mum+kids@example.org");
}

TEST_F(Registration, GuestSendsOnlyDeviceTypeAndGuest)
{
    Register* panel = firstRunPanel();
    ASSERT_NE(panel, nullptr);
    panel->onGuest(nullptr);
    ASSERT_NE(waitFor<SyllabusSelection>(), nullptr);
    auto requests = server->requests("/user_register");
    ASSERT_EQ(requests.size(), 1u);
    // Names, e-mail, avatar and birth year are not sent for a guest; the globals checked below are
    // filled with defaults on this side.
    EXPECT_EQ(requests[0].query, "device_type=windows&guest=1&");
    EXPECT_EQ(firstName, LanguagePack::getStringForKey("guest_str"));
    EXPECT_EQ(lastName, "");
    EXPECT_EQ(currentAvatarId, 1);
    EXPECT_EQ(birthYear, "2018");
    // A search limited to position 0 tests for a prefix; what follows "guest" in the name is left
    // open.
    EXPECT_EQ(loginName.rfind("guest", 0), 0u) << loginName;
    EXPECT_EQ(Utils::readUserList()[0]["first_name"], firstName);
}

TEST_F(Registration, NewAccountGoesAfterTheLastOccupiedEntry)
{
    Json::Value list(Json::arrayValue);
    list.append(userEntry(1, 0, "", 1));  // a free slot before an occupied one is not reused
    list.append(userEntry(2, 5, "old", 2));
    Register* panel = ordinaryPanel(list);
    ASSERT_NE(panel, nullptr);
    // Ordinary look: the e-mail may stay empty; the known parent's address is used.
    parentEmail = "home@example.org";
    fill(panel, "Ng", "Tam", "");
    panel->onSubmit(nullptr);
    ASSERT_NE(waitFor<SyllabusSelection>(), nullptr);
    EXPECT_EQ(server->requests("/user_register")[0].params["email_add"], "home@example.org");
    const Json::Value stored = Utils::readUserList();
    // The last occupied entry is the second, so the account becomes entry 3 and the list grows,
    // although entry 1 is free.
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0]["user_id"], 0);
    EXPECT_EQ(stored[1]["name"], "old");
    EXPECT_EQ(stored[2]["id"], 3);
    EXPECT_EQ(stored[2]["first_name"], "Tam");
    EXPECT_EQ(currentUserIndex, 3);
}

TEST_F(Registration, ValidationAndRefusalsKeepEverythingStored)
{
    Register* panel = firstRunPanel();
    ASSERT_NE(panel, nullptr);
    const Json::Value before = Utils::readUserList();
    struct Case {
        const char* last;
        const char* first;
        const char* email;
        // Prepares the service's answer for this row just before the submit; null where the row
        // needs no special reply.
        std::function<void()> fault;
        std::string message;  // language key, or "=text" for a server text
        // False when the panel stops the input itself, so that no request may reach the service.
        bool sent;
    };
    // The first three rows are stopped by the panel. A badly formed address is not: it goes out
    // and the refusal comes back from the service. The remaining rows send valid input and spoil
    // the reply.
    const Case cases[] = {
        {"", "Tam", "a@b.org", nullptr, "realName", false},
        {"Ng", "", "a@b.org", nullptr, "realName", false},
        {"Ng", "Tam", "", nullptr, "emailNull", false},  // required on the first start
        {"Ng", "Tam", "not-an-address", nullptr, "email_error_format", true},
        {"Ng", "Tam", "a@b.org", [&] { server->faults().statusZero("/user_register", "server is busy", 1); },
         "=server is busy", true},
        {"Ng", "Tam", "a@b.org", [&] { server->faults().nonJson("/user_register", 1); }, "regFaiAga", true},
        // JSON that is no object says nothing about the registration.
        {"Ng", "Tam", "a@b.org",
         [&] { server->faults().replaceReply("/user_register", R"([{"status":"1"}])", 200, 1); }, "service_error",
         true},
        {"Ng", "Tam", "a@b.org", [&] { server->faults().replaceReply("/user_register", R"("registered")", 200, 1); },
         "service_error", true},
        {"Ng", "Tam", "a@b.org", [&] { server->faults().http500("/user_register", 1); }, "NCFCATA", true},
        // An account no service would name: a key of megabytes.
        {"Ng", "Tam", "a@b.org",
         [&] {
             // The reply is complete and reports success; only the key, 10 * 1024 * 1024 =
             // 10485760 characters, makes it unacceptable.
             Json::Value r;
             r["status"] = "1";
             r["user_id"] = "31";
             r["username"] = "tam31";
             r["password"] = "pw";
             r["key"] = std::string(10 * 1024 * 1024, 'k');
             server->faults().replaceReply("/user_register", Json::FastWriter().write(r), 200, 1);
         },
         "regFaiAga", true},
    };
    // A running total, because the panel and the service's request record are shared by all rows.
    // A second request from one row would show at once, and so would one sent by a row that should
    // be stopped.
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "last '" << c.last << "' first '" << c.first << "' email '" << c.email
                                        << "' expecting " << c.message);
        if (c.fault) c.fault();
        fill(panel, c.last, c.first, c.email);
        panel->onSubmit(nullptr);
        // "=server is busy" is compared as "server is busy", the service's own words; other
        // entries are looked up in the language pack.
        const std::string text = c.message[0] == '=' ? c.message.substr(1) : LanguagePack::getStringForKey(c.message);
        EXPECT_TRUE(stepUntil(
            driver, [&] { return showsText(driver, text); }, 5))
            << "no message";
        if (c.sent) ++sent;
        EXPECT_EQ(server->requests("/user_register").size(), sent);
        EXPECT_EQ(panel->getChildByTag(Register::kTagWaiting), nullptr);
        // Waiting node gone and menu enabled again: the user can correct the input and submit once
        // more. The next row relies on it too.
        EXPECT_TRUE(static_cast<CCMenu*>(panel->getChildByTag(Register::kTagMenu))->isEnabled());
        EXPECT_EQ(Utils::readUserList(), before);
        EXPECT_TRUE(Utils::base_bool_decode("first_login", false));
        EXPECT_TRUE(sessionKey.empty()) << "a key of " << sessionKey.size() << " bytes was taken";
        // Written out first, so that the size is measured on a file holding the current settings.
        // The limit of 100000 bytes would be broken by the oversized key.
        CCUserDefault::sharedUserDefault()->flush();
        EXPECT_LT(readFile(CCUserDefault::sharedUserDefault()->getXMLFilePath()).size(), 100000u);
        // Close the message box.
        while (CCNode* box = childOfType<MEMessageBox>(panel)) box->removeFromParentAndCleanup(true);
    }
}

// A reply of megabytes (a key no service would give, names of megabytes) is
// read beside the frames, and only a short excerpt of it reaches the log,
// without its secrets.
TEST_F(Registration, AReplyIsReadBesideTheFramesAndLoggedShort)
{
    struct Case {
        const char* name;
        // Alters the ordinary successful reply built in the loop, so each row differs from a good
        // answer only in what it sets here.
        std::function<void(Json::Value&)> change;
        bool registered;
    };
    const Case cases[] = {
        {"a key of 10 MB", [](Json::Value& r) { r["key"] = std::string(10 << 20, 'k'); }, false},
        {"5 MB of names",
         [](Json::Value& r) {
             // Each of the three names gets 5 << 20 = 5242880 characters, over 15 million in all,
             // and the account is still accepted: long names do not cause a refusal, an oversized
             // key does.
             for (const char* name : {"parent_firstname", "parent_lastname", "username"})
                 r[name] = std::string(5 << 20, 'n');
         },
         true},
    };
    // The refused row has to come first. A registration sets currentUserId to "31", and the check
    // right after the handler call wants it empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Register* panel = firstRunPanel();
        ASSERT_NE(panel, nullptr);
        Json::Value r;
        r["status"] = "1";
        r["user_id"] = "31";
        r["username"] = "tam31";
        r["password"] = "secret-pw";
        r["key"] = "k-tam-31";
        c.change(r);
        DeliveredReply reply(Json::FastWriter().write(r), "Register");
        // Emptied so that the lines examined below belong to this reply and not to the opening of
        // the menu.
        driver.clearLog();
        panel->onRegisterReply(nullptr, reply.response);
        // The handler must take over the reply's buffer, since copying megabytes would itself hold
        // up the frame.
        EXPECT_TRUE(reply.bytesTaken()) << "the reply was copied";
        // No frame has been stepped since the handler returned, so neither a success nor a refusal
        // may be visible yet. The result arrives in a later frame, which the waits below allow
        // for.
        EXPECT_TRUE(currentUserId.empty() && !showsMessage(driver, "regFaiAga")) << "read in the reply's frame";
        if (c.registered) {
            EXPECT_NE(waitFor<SyllabusSelection>(), nullptr) << "the syllabus choice did not open";
            EXPECT_EQ(currentUserId, "31");
        } else {
            EXPECT_TRUE(stepUntil(driver, [&] { return showsMessage(driver, "regFaiAga"); }));
            EXPECT_TRUE(sessionKey.empty());
        }
        size_t longest = 0;
        bool logged = false;
        for (const std::string& line : driver.log()) {
            longest = std::max(longest, line.size());
            // A line that starts with two asterisks counts as the logged reply. Without this check
            // the search for secrets would also pass if nothing had been logged.
            if (line.rfind("**", 0) == 0) logged = true;
            EXPECT_EQ(line.find("secret-pw"), std::string::npos) << "the password reached the log";
            // This has weight in the row with long names; in the other one the key was replaced by
            // the oversized one.
            EXPECT_EQ(line.find("k-tam-31"), std::string::npos) << "the key reached the log";
        }
        EXPECT_TRUE(logged) << "the reply was not logged";
        EXPECT_LT(longest, 8000u) << "a log line of " << longest << " bytes";
    }
}

TEST_F(Registration, AvatarArrowsWrapAndPlaceholdersNameTheirFields)
{
    // Set before the panel is built, because the captions beside the fields are made for Windows
    // only; elsewhere the placeholders name the fields.
    deviceType = "other";
    Register* panel = firstRunPanel();
    ASSERT_NE(panel, nullptr);
    // Indexed by the arrows' user data, 1 and 2, so element 0 stays unused.
    CCMenuItem* arrows[3] = {};
    for (CCNode* item : childrenOf(panel->getChildByTag(Register::kTagMenu))) {
        const intptr_t which = reinterpret_cast<intptr_t>(item->getUserData());
        if (which == 1 || which == 2) arrows[which] = static_cast<CCMenuItem*>(item);
    }
    ASSERT_TRUE(arrows[1] && arrows[2]);
    // There are six avatars in a ring: left from 1 gives 6, and right from 6 gives 1 again.
    panel->onAvatarArrow(arrows[1]);
    EXPECT_EQ(panel->getAvatarId(), 6);
    EXPECT_NE(EngineDriver::textureFile(panel->getAvatarSprite()).find("registe_image6.png"), std::string::npos);
    panel->onAvatarArrow(arrows[2]);
    EXPECT_EQ(panel->getAvatarId(), 1);
    EXPECT_EQ(panel->getLastNameField()->getLabel()->placeholder, LanguagePack::getStringForKey("lastName"));
    EXPECT_EQ(panel->getFirstNameField()->getLabel()->placeholder, LanguagePack::getStringForKey("firstName"));
    EXPECT_EQ(panel->getEmailField()->getLabel()->placeholder, LanguagePack::getStringForKey("parentmail"));
    for (int tag : {Register::kTagCaptionLast, Register::kTagCaptionFirst, Register::kTagCaptionEmail})
        EXPECT_EQ(panel->getChildByTag(tag), nullptr) << "caption " << tag << " off Windows";
}

TEST_F(Registration, SwitchingToLoginAndBack)
{
    Register* panel = firstRunPanel();
    ASSERT_NE(panel, nullptr);
    // Login takes the panel's place under the same menu. The panel is gone after the next frame,
    // so its pointer must not be used from there on.
    panel->onLoginButton(nullptr);
    driver.advance(1);
    EXPECT_EQ(childOfType<Register>(menu), nullptr);
    Login* login = childOfType<Login>(menu);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->getZOrder(), 6);
    login->onRegisterButton(nullptr);
    driver.advance(1);
    EXPECT_EQ(childOfType<Login>(menu), nullptr);
    EXPECT_NE(childOfType<Register>(menu), nullptr);
}

// Every button of the panel has its pressed picture once the panel has been
// shown (they come a tick after its first frame), on a first run and in the
// ordinary look.
TEST_F(Registration, EveryButtonHasItsPressedPictureAfterTheFirstFrame)
{
    // The first run has to come first: the ordinary look stores a user, after which the menu no
    // longer counts as new.
    for (bool firstRun : {true, false}) {
        SCOPED_TRACE(firstRun ? "first run" : "ordinary");
        Json::Value list(Json::arrayValue);
        list.append(userEntry(1, 1, "mia", 2));
        Register* panel = firstRun ? firstRunPanel() : ordinaryPanel(list);
        ASSERT_NE(panel, nullptr);
        driver.advance(2);
        int buttons = 0;
        for (CCNode* node : childrenOf(panel->getChildByTag(Register::kTagMenu))) {
            CCMenuItemImage* item = dynamic_cast<CCMenuItemImage*>(node);
            if (!item || !item->getNormalImage()) continue;  // the first run's blank close item
            ++buttons;
            // The normal picture's file name serves as the button's name in the failure messages.
            const std::string normal = EngineDriver::textureFile(item->getNormalImage());
            ASSERT_NE(item->getSelectedImage(), nullptr) << normal;
            EXPECT_NE(EngineDriver::textureFile(item->getSelectedImage()), "") << normal;
            // The pressed picture is loaded ahead but must stay hidden while the button is not
            // touched.
            EXPECT_FALSE(item->getSelectedImage()->isVisible()) << normal;
        }
        // Either look gives 1 + 1 + 1 + 2 = 5: guest on the first run or close in the ordinary
        // look, then submit, login and the arrows. The count also catches a loop that skipped
        // buttons.
        EXPECT_EQ(buttons, 5) << "guest or close, submit, login, two arrows";
    }
}
