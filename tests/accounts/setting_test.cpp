// The settings layer against the stand-in service: the save button follows
// the difference from the stored profile, the checks run in order, the exact
// requests for a pupil and a guest, what a success stores and what a failure
// puts back, the class row, the medal board, the web-page pop-up and the
// book update.
#include <filesystem>

#include "accounts/Setting.h"
#include "accounts_support.h"
#include "app/ForbidTouchLayer.h"
#include "app/MEMessageBox.h"
#include "app/MyTextField.h"
#include "app/ReplyBounds.h"
#include "app/Tools_SelectScroll.h"
#include "base/CCJsonText.h"
#include "learning/ExerciseImageLoader.h"
#include "learning/SyllabusSelection.h"

using namespace cocos2d;
using namespace startscreens;

namespace {

// The pure rules first.

TEST(SettingRules, ChecksRunInOrderAndTheFirstFailureWins)
{
    // The nick column holds the first row of the form, which is the parent's e-mail for a guest;
    // that is why only guest rows carry an address there. An empty expected value means that all
    // checks passed.
    struct Case {
        bool guest;
        const char* nick;
        const char* first;
        const char* last;
        const char* login;
        const char* password;
        const char* expected;
    } cases[] = {
        {false, "Mimi", "Mia", "Wong", "mia", "apple", ""},
        {false, "", "Mia", "Wong", "mia", "apple", ""},     // a pupil may leave the nickname empty
        {false, "Mi mi", "Mia", "Wong", "mia", "a p", ""},  // blanks in nickname and password are fine
        {true, "", "Mia", "Wong", "mia", "apple", "emailNull"},
        {true, "", "", "", "", "", "emailNull"},
        {true, "mum@example.org", "", "Wong", "mia", "apple", "name_empty"},
        {false, "Mimi", "Mia", "", "mia", "apple", "name_empty"},
        {false, "Mimi", "", "", "", "", "name_empty"},
        {false, "Mimi", "M ia", "Wong", "", "", "name_space"},
        {false, "Mimi", "Mia", "Wo\tng", "mia", "apple", "name_space"},
        {false, "Mimi", "Mia", "Wong", "", "", "WUsername"},
        {false, "Mimi", "Mia", "Wong", "m ia", "", "username_space"},
        {false, "Mimi", "Mia", "Wong", "mia", "", "WPassword"},
    };
    // The blank rows carry several faults at once to pin the order. For a pupil with first name "M
    // ia" and an empty login and password the answer is name_space, so the names are judged before
    // the login name, and the login name before the password.
    for (const Case& c : cases) {
        Json::Value p(Json::objectValue);
        p["nickname"] = c.nick;
        p["firstname"] = c.first;
        p["lastname"] = c.last;
        p["loginname"] = c.login;
        p["password"] = c.password;
        // The second argument alone decides how the nickname value is judged: with the same empty
        // nickname a pupil passes and a guest gets emailNull.
        EXPECT_EQ(settings::profileCheckFailure(p, c.guest), c.expected)
            << "guest " << c.guest << " nick '" << c.nick << "' first '" << c.first << "' last '" << c.last
            << "' login '" << c.login << "' password '" << c.password << "'";
    }
}

// Pins how a reply's status is read when the service sends it as a boolean, a number or text. Text
// counts only as a number, so "1" is true while "yes" is false, and null, an array, a missing
// member or a body that is no object is false.
TEST(SettingRules, StatusIsATruthValueWhateverItsType)
{
    const std::pair<const char*, bool> cases[] = {
        {R"({"status":true})", true},
        {R"({"status":1})", true},
        {R"({"status":"1"})", true},
        {R"({"status":2.5})", true},
        {R"({"status":false})", false},
        {R"({"status":0})", false},
        {R"({"status":"0"})", false},
        {R"({"status":""})", false},
        {R"({"status":"yes"})", false},
        {R"({"status":null})", false},
        {R"({"status":[1]})", false},
        {R"({"message":"x"})", false},
        {R"([1])", false},
    };
    for (const auto& [body, expected] : cases) {
        Json::Value v;
        // Parsing has to succeed first; otherwise an expected false could come from an unread body
        // and not from the rule under test.
        ASSERT_TRUE(parseJsonText(body, v)) << body;
        EXPECT_EQ(settings::replyStatusTrue(v), expected) << body;
    }
}

// Covers the split of the bronze count into three kinds of medal, with the cap for large counts
// and the reading of text that is not a plain number.
TEST(SettingRules, MedalsAreTheDigitsOfTheCount)
{
    // Gold is the number of whole hundreds, held at 9; silver and copper are the last two digits.
    // So 12345 has 123 hundreds and gives 9, 4, 5, and 1000 gives 9, 0, 0. Negative counts and
    // text without leading digits give no medals, while "56x" is read as 56.
    struct Case {
        const char* count;
        int gold, silver, copper;
    } cases[] = {{"234", 2, 3, 4}, {"0", 0, 0, 0},   {"", 0, 0, 0},     {"7", 0, 0, 7},
                 {"90", 0, 9, 0},  {"999", 9, 9, 9}, {"1000", 9, 0, 0}, {"12345", 9, 4, 5},
                 {"-5", 0, 0, 0},  {"abc", 0, 0, 0}, {"56x", 0, 5, 6}};
    for (const Case& c : cases) {
        const settings::MedalCounts m = settings::medalCounts(c.count);
        EXPECT_EQ(m.gold, c.gold) << "'" << c.count << "'";
        EXPECT_EQ(m.silver, c.silver) << "'" << c.count << "'";
        EXPECT_EQ(m.copper, c.copper) << "'" << c.count << "'";
    }
}

TEST(SettingRules, RequestTextKeepsTheOrderAndHasNoTrailingAmpersand)
{
    // The values are picked so that encoding shows: the blank in the nickname has to become %20,
    // and the ampersand in the password %26, or it would end the password and start another
    // parameter.
    Json::Value p(Json::objectValue);
    p["nickname"] = "Mi mi";
    p["firstname"] = "Mia";
    p["lastname"] = "Wong";
    p["birthyear"] = "2018";
    p["loginname"] = "mia";
    p["password"] = "a&b";
    p["userphoto"] = "3";
    EXPECT_EQ(settings::profileRequestText(p, false, "7", "k7"),
              "user_id=7&key=k7&nickname=Mi%20mi&firstname=Mia&lastname=Wong&year=2018&username=mia&"
              "password=a%26b&avatar_id=3");
    // The first 31 characters reach just past "parent_email=" to the first letter of its value.
    // That is enough to show that a guest's request puts the nickname entry under another
    // parameter name, in the same place.
    EXPECT_EQ(settings::profileRequestText(p, true, "7", "k7").substr(0, 31), "user_id=7&key=k7&parent_email=M");
    // The cap counts characters, not bytes: each of these takes three bytes in UTF-8, so a cut
    // after two bytes would leave a broken character. Text shorter than the cap comes back
    // unchanged.
    EXPECT_EQ(settings::capText("李李李", 2), "李李");
    EXPECT_EQ(settings::capText("abc", 5), "abc");
}

// The layer on a screen of its own, for a signed-in pupil of the stand-in.
class SettingScreen : public StartTest {
protected:
    SettingScreen()
    {
        // Fixes the year for the year picker, so the results do not depend on the day the tests
        // run. The hook is static and is not put back here, so it stays set for tests that run
        // later in the same process.
        Tools_SelectScroll::currentYear = [] { return 2026; };
    }
    // Mia, user 1 of the stand-in, second in a list of two.
    void signInMia(bool guest = false)
    {
        const standin::Account mia = server->account("mia");
        currentUserId = mia.userId;
        sessionKey = mia.key;
        loginName = "mia";
        loginPassword = mia.password;
        firstName = "Mia";
        lastName = "Wong";
        nickName = "";
        // An empty parent's e-mail is what makes the signed-in user a guest; nothing else differs
        // between the two kinds of sign-in.
        parentEmail = guest ? "" : "mum@example.org";
        birthYear = "2018";
        currentAvatarId = 2;
        myUid = "MIA-77";
        className = "";
        classUid = "";
        // Three different digits, so that the medal board test can tell gold, silver and copper
        // apart.
        bronzeCount = "234";
        coinBalance = "";
        currentBookId = "101";
        // Another user comes first, so a save that wrote to the wrong entry would show. Positions
        // count from 1: current user 2 is element 1 of the array, the one miaEntry() reads.
        Json::Value list(Json::arrayValue);
        list.append(userEntry(1, 2, "leo", 1));
        Json::Value e = userEntry(2, std::atoi(mia.userId.c_str()), "mia", 2);
        e["password"] = mia.password;
        list.append(e);
        storeUsers(list, 2);
        // The position is kept twice, in the stored settings here and in currentUserIndex below. A
        // test that wants another stored position has to write it after this method and before
        // open().
        Utils::base_int_encode("current_user", 2);
        Utils::base_int_encode("syllabus", 1);
        Utils::base_string_encode("syllabus_name", "Numbers");
        CCUserDefault::sharedUserDefault()->flush();
        currentUserIndex = 2;
    }
    // Builds a fresh scene around a new layer and makes it the running one. Everything signInMia()
    // sets has to be in place before this call, as the layer takes its fields from the globals.
    // Tests that loop over cases call it once a round.
    Setting* open()
    {
        CCScene* scene = CCScene::create();
        host = CCLayer::create();
        scene->addChild(host);
        setting = Setting::create();
        host->addChild(setting, 150, 255);
        driver.run(scene);
        driver.advanceSeconds(0.6f);  // the drop-in
        return setting;
    }
    MyTextField* field(int tag) { return setting->field(tag); }
    // Lets one frame pass before it reads the button, so a test can change a field and ask at
    // once.
    bool saveEnabled()
    {
        driver.advance(1);
        return setting->saveButton()->isEnabled();
    }
    int messageBoxes()
    {
        // Counts direct children of the settings layer only; a message box placed elsewhere in the
        // scene is not seen.
        int n = 0;
        for (CCNode* child : childrenOf(setting))
            if (dynamic_cast<MEMessageBox*>(child)) ++n;
        return n;
    }
    bool waitForReply()
    {
        // The end of a request is told by its blocker leaving the layer. Call this only after the
        // step that puts the blocker up, since without one the condition holds at once.
        return stepUntil(driver, [&] { return !setting->getChildByTag(Setting::kTagRequestBlocker); });
    }
    CCMenuItem* arrow(int which)
    {
        // The arrows are told apart by a small number kept in the user data pointer itself: 1 for
        // left, 2 for right. The pointer is only compared as an integer and never followed. A null
        // result means that no item carries the number.
        for (CCNode* item : childrenOf(setting->getChildByTag(Setting::kTagMenu)))
            if (reinterpret_cast<intptr_t>(item->getUserData()) == which) return static_cast<CCMenuItem*>(item);
        return nullptr;
    }
    Json::Value miaEntry() { return Utils::readUserList()[1]; }

    // Neither pointer owns its node; the scene does. Both are set by open() and are stale once
    // another scene has replaced theirs.
    CCLayer* host = nullptr;
    Setting* setting = nullptr;
};

TEST_F(SettingScreen, ShowsTheProfileAndDropsIn)
{
    signInMia();
    ASSERT_NE(open(), nullptr);
    // The drop-in has to end exactly at 0, and open() has already waited for it.
    EXPECT_FLOAT_EQ(setting->getPositionY(), 0) << "the layer did not drop into place";
    EXPECT_EQ(field(Setting::kTagFirstRow)->getString(), "");
    EXPECT_EQ(field(Setting::kTagFirstName)->getString(), "Mia");
    EXPECT_EQ(field(Setting::kTagLastName)->getString(), "Wong");
    EXPECT_EQ(field(Setting::kTagLoginName)->getString(), "mia");
    EXPECT_EQ(setting->yearPicker()->getValue(), 2018);
    EXPECT_EQ(setting->getAvatarId(), 2);
    EXPECT_EQ(setting->getFirstRowCaption()->getString(), LanguagePack::getStringForKey("Nickname"));
    // This holds only if each field was filled with exactly the stored value; a default that
    // differs from the profile would enable saving on an untouched form.
    EXPECT_FALSE(saveEnabled()) << "nothing changed yet";
    EXPECT_TRUE(showsText(driver, "Numbers")) << "the book name is not shown";
}

TEST_F(SettingScreen, SaveButtonFollowsTheDifferenceFromTheStoredProfile)
{
    signInMia();
    open();
    CCMenuItem* right = arrow(2);
    CCMenuItem* left = arrow(1);
    ASSERT_TRUE(right && left);
    // The handler is called directly with the arrow item as its sender, from which it learns the
    // direction.
    setting->onAvatarArrow(right);
    EXPECT_TRUE(saveEnabled()) << "changing only the avatar must enable saving";
    setting->onAvatarArrow(left);
    EXPECT_FALSE(saveEnabled()) << "stepping back to the saved avatar must disable saving";
    // Stepping wraps round, so the comparison has to be with the avatar id itself and not with
    // whether an arrow was ever pressed.
    for (int i = 0; i < 6; ++i) setting->onAvatarArrow(right);  // a full turn
    EXPECT_FALSE(saveEnabled()) << "six steps come back to the same avatar";

    const std::pair<int, std::string> edits[] = {{Setting::kTagFirstRow, "Mimi"},
                                                 {Setting::kTagFirstName, "Mio"},
                                                 {Setting::kTagLastName, "Wang"},
                                                 {Setting::kTagLoginName, "mia2"},
                                                 {Setting::kTagPassword, "pear"}};
    // Each field is changed and put back alone, so a difference left in one cannot hide that
    // another is not compared.
    for (const auto& [tag, text] : edits) {
        const std::string before = field(tag)->getString();
        field(tag)->setString(text);
        EXPECT_TRUE(saveEnabled()) << "field " << tag << " changed to " << text;
        field(tag)->setString(before);
        EXPECT_FALSE(saveEnabled()) << "field " << tag << " back to " << before;
    }
    setting->yearPicker()->setValue(2017);
    EXPECT_TRUE(saveEnabled()) << "another birth year";
    // The picker holds a number, but the pending profile carries the year as text, the form in
    // which it goes into the request.
    EXPECT_EQ(setting->getPendingProfile()["birthyear"].asString(), "2017");
}

TEST_F(SettingScreen, FailedChecksShowTheirMessageAndSendNothing)
{
    signInMia();
    open();
    field(Setting::kTagFirstName)->setString("M ia");
    setting->onSave(nullptr);
    driver.advance(1);
    EXPECT_TRUE(showsMessage(driver, "name_space"));
    // The first name is mended before the next fault is set, because the name check comes earlier
    // and would win again.
    field(Setting::kTagFirstName)->setString("Mia");
    field(Setting::kTagLoginName)->setString("");
    setting->onSave(nullptr);
    driver.advance(1);
    EXPECT_TRUE(showsMessage(driver, "WUsername"));
    // A failed check has to stop before anything starts: no request reaches the service, and no
    // blocker is left to lock the form.
    EXPECT_TRUE(server->requests("/user_update").empty());
    EXPECT_EQ(setting->getChildByTag(Setting::kTagRequestBlocker), nullptr);
}

TEST_F(SettingScreen, PupilSaveSendsTheProfileAndStoresIt)
{
    signInMia();
    open();
    field(Setting::kTagFirstRow)->setString("Lulu Bear");
    field(Setting::kTagLoginName)->setString("mia2");
    field(Setting::kTagPassword)->setString("pear tree");
    setting->yearPicker()->setValue(2017);
    setting->onAvatarArrow(arrow(2));  // avatar 3
    driver.advance(1);
    setting->onSave(nullptr);
    // Checked before any frame runs, so the blocker has to go up inside onSave() itself; a gap
    // would let a second press send the profile twice.
    EXPECT_NE(setting->getChildByTag(Setting::kTagRequestBlocker), nullptr) << "no blocker while saving";
    ASSERT_TRUE(waitForReply());

    auto requests = server->requests("/user_update");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    // The whole body is compared, so the order of the parameters counts too. Unchanged fields such
    // as the first name are sent along with the changed ones.
    EXPECT_EQ(requests[0].body, "user_id=" + currentUserId + "&key=" + sessionKey +
                                    "&nickname=Lulu%20Bear&firstname=Mia&lastname=Wong&year=2017&username=mia2&"
                                    "password=pear%20tree&avatar_id=3");
    EXPECT_TRUE(server->requests("/guestupdate").empty());
    const standin::Account stored = server->account("mia2");
    EXPECT_EQ(stored.nickname, "Lulu Bear");
    EXPECT_EQ(stored.avatarId, "3");

    EXPECT_EQ(nickName, "Lulu Bear");
    EXPECT_EQ(loginName, "mia2");
    EXPECT_EQ(loginPassword, "pear tree");
    EXPECT_EQ(birthYear, "2017");
    EXPECT_EQ(currentAvatarId, 3);
    const Json::Value e = miaEntry();
    EXPECT_EQ(e["nick_name"].asString(), "Lulu Bear");
    EXPECT_EQ(e["name"].asString(), "mia2");
    EXPECT_EQ(e["password"].asString(), "pear tree");
    // The avatar is kept in the list as a number, while the birth year next to it is text; the
    // comparison is with an integer on purpose.
    EXPECT_EQ(e["image_id"], 3);
    EXPECT_EQ(e["birth_year"].asString(), "2017");
    EXPECT_EQ(Utils::readUserList()[0]["name"].asString(), "leo") << "another user's entry changed";
    EXPECT_FALSE(saveEnabled()) << "after a save the fields match the stored profile";
    EXPECT_EQ(messageBoxes(), 0);
}

TEST_F(SettingScreen, RefusedOrFailedSavePutsTheStoredProfileBack)
{
    struct Case {
        const char* name;
        std::function<void(standin::Server&)> fault;
        const char* messageKey;  // "" for none
    } cases[] = {
        {"login name taken",
         [](standin::Server& s) { s.faults().statusZero("/user_update", "username has been used"); }, "username_used"},
        {"refused", [](standin::Server& s) { s.faults().refuse("/user_update"); }, ""},
        {"not JSON", [](standin::Server& s) { s.faults().nonJson("/user_update"); }, ""},
        {"HTTP 500", [](standin::Server& s) { s.faults().http500("/user_update"); }, ""},
        {"connection closed", [](standin::Server& s) { s.faults().closeConnection("/user_update"); }, ""},
        {"status false", [](standin::Server& s) { s.faults().replaceReply("/user_update", R"({"status":false})"); },
         ""},
    };
    // Each round signs in again, which resets the globals and the list. The old faults are cleared
    // before the new one is set, as the reverse order would remove the fault under test.
    for (const Case& c : cases) {
        signInMia();
        server->faults().clearAll();
        c.fault(*server);
        open();
        // Taken after open() and before the edits, so the comparison below covers the whole list,
        // not just the current user's entry.
        const Json::Value listBefore = Utils::readUserList();
        field(Setting::kTagFirstRow)->setString("Lulu");
        field(Setting::kTagFirstName)->setString("Mio");
        field(Setting::kTagPassword)->setString("pear");
        setting->yearPicker()->setValue(2016);
        // One step to the left leaves avatar 2, so the check for avatar 2 after the reply proves a
        // real restore.
        setting->onAvatarArrow(arrow(1));
        setting->onSave(nullptr);
        ASSERT_TRUE(waitForReply()) << c.name;
        EXPECT_EQ(field(Setting::kTagFirstRow)->getString(), "") << c.name;
        EXPECT_EQ(field(Setting::kTagFirstName)->getString(), "Mia") << c.name;
        EXPECT_EQ(field(Setting::kTagPassword)->getString(), loginPassword) << c.name;
        EXPECT_EQ(setting->yearPicker()->getValue(), 2018) << c.name;
        EXPECT_EQ(setting->getAvatarId(), 2) << c.name;
        EXPECT_EQ(firstName, "Mia") << c.name;
        EXPECT_EQ(currentAvatarId, 2) << c.name;
        EXPECT_EQ(Utils::readUserList(), listBefore) << c.name;
        EXPECT_FALSE(saveEnabled()) << c.name;
        // An empty key stands for a failure that resets the form silently; then no message box may
        // appear on the layer.
        if (*c.messageKey)
            EXPECT_TRUE(showsMessage(driver, c.messageKey)) << c.name;
        else
            EXPECT_EQ(messageBoxes(), 0) << c.name;
    }
}

// The reply's status is text here, which a plain boolean or number test would take for a failure;
// the new nickname must still reach the global and the list.
TEST_F(SettingScreen, AStatusSentAsTextStillCountsAsSuccess)
{
    signInMia();
    server->faults().replaceReply("/user_update", R"({"status":"1","message":""})");
    open();
    field(Setting::kTagFirstRow)->setString("Lulu");
    setting->onSave(nullptr);
    ASSERT_TRUE(waitForReply());
    EXPECT_EQ(nickName, "Lulu");
    EXPECT_EQ(miaEntry()["nick_name"].asString(), "Lulu");
}

TEST_F(SettingScreen, GuestSavesTheParentsEmailAndBecomesRegistered)
{
    // A guest account of the stand-in.
    Json::Value guest;
    {
        // Signs in as Mia without an e-mail, then swaps in the account of a new pupil. The user
        // list keeps Mia's entry with her user id, so the check on miaEntry() below shows that the
        // save finds its entry by position.
        signInMia(true);
        const standin::Account g = server->addPupil("guest1", "g1");
        currentUserId = g.userId;
        sessionKey = g.key;
        loginName = "guest1";
        loginPassword = "g1";
    }
    open();
    EXPECT_EQ(setting->getFirstRowCaption()->getString(), LanguagePack::getStringForKey("parentmail1"));
    // The first row is still empty, so the form's own check answers. No request goes out, which
    // the count of two further down confirms.
    setting->onSave(nullptr);
    driver.advance(1);
    EXPECT_TRUE(showsMessage(driver, "emailNull")) << "a guest must give the parent's e-mail first";

    // The stand-in refuses an address that is none: nothing is stored.
    field(Setting::kTagFirstRow)->setString("not-a-mail");
    setting->onSave(nullptr);
    ASSERT_TRUE(waitForReply());
    EXPECT_TRUE(showsMessage(driver, "email_error_format"));
    // A refused address may reach neither the stored settings nor the global; a filled parentEmail
    // would turn the guest into a registered pupil.
    EXPECT_EQ(Utils::base_string_decode("e-mail"), "") << "a refused address was stored";
    EXPECT_TRUE(parentEmail.empty());

    // The plus sign matters: sent as it is, it would commonly be read as a blank in a query, so it
    // has to arrive as %2B, and the at sign as %40.
    field(Setting::kTagFirstRow)->setString("mum+1@example.org");
    setting->onSave(nullptr);
    ASSERT_TRUE(waitForReply());
    auto requests = server->requests("/guestupdate");
    // One request for the refused address and one for the accepted one. A guest's save is a GET
    // with its values in the query, unlike the pupil's POST.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].query, "user_id=" + currentUserId + "&key=" + sessionKey +
                                     "&parent_email=mum%2B1%40example.org&firstname=Mia&lastname=Wong&year=2018&"
                                     "username=guest1&password=g1&avatar_id=2");
    EXPECT_TRUE(server->requests("/user_update").empty());
    EXPECT_EQ(server->account("guest1").parentEmail, "mum+1@example.org");
    EXPECT_EQ(parentEmail, "mum+1@example.org");
    EXPECT_EQ(Utils::base_string_decode("e-mail"), "mum+1@example.org");
    EXPECT_EQ(miaEntry()["e-mail"].asString(), "mum+1@example.org");
    // The first row held an address, not a nickname, so the save must not copy it into the
    // nickname as a pupil's save does.
    EXPECT_EQ(nickName, "");
    EXPECT_EQ(setting->getFirstRowCaption()->getString(), LanguagePack::getStringForKey("Nickname"))
        << "the registered pupil's first row is the nickname";
    // The first row now means the nickname, so it has to be compared with the empty nickname; an
    // address left in the field would count as a change.
    EXPECT_FALSE(saveEnabled()) << "after a successful save the button is disabled again";

    // The next save is a pupil's.
    field(Setting::kTagFirstRow)->setString("Lulu");
    setting->onSave(nullptr);
    ASSERT_TRUE(waitForReply());
    ASSERT_EQ(server->requests("/user_update").size(), 1u);
    EXPECT_NE(server->requests("/user_update")[0].body.find("&nickname=Lulu&"), std::string::npos);
}

TEST_F(SettingScreen, ASaveWithoutACurrentUserEntryKeepsTheList)
{
    signInMia();
    // Only the stored position is changed; currentUserIndex stays 2. That the list is still
    // untouched shows that the stored value picks the entry, and that a position past the end is
    // skipped instead of adding an entry.
    Utils::base_int_encode("current_user", 7);  // beyond the list
    open();
    const Json::Value before = Utils::readUserList();
    field(Setting::kTagFirstRow)->setString("Lulu");
    setting->onSave(nullptr);
    ASSERT_TRUE(waitForReply());
    EXPECT_EQ(nickName, "Lulu");
    EXPECT_EQ(Utils::readUserList(), before);
}

// Walks the class row through its states: no class, unknown code, joined, and changing again. Face
// 1 of the toggle joins and face 0 changes.
TEST_F(SettingScreen, ClassRowJoinsAndKeepsTheClass)
{
    signInMia();
    open();
    CCMenuItemToggle* toggle = setting->classToggle();
    MyTextField* classField = field(Setting::kTagClassField);
    ASSERT_TRUE(toggle && classField);
    driver.advance(1);
    EXPECT_EQ(toggle->getSelectedIndex(), 1u) << "no class: the join face";
    EXPECT_FALSE(toggle->isEnabled()) << "nothing typed: joining is disabled";
    EXPECT_EQ(classField->getLabel()->getPlaceHolder(), LanguagePack::getStringForKey("class_str") + "UID");

    // An unknown code: message, the field shows the old class again.
    classField->setString("NOPE");
    // The frame is needed before the press: the toggle is enabled only once it has noticed the
    // typed code, and activate() does nothing on a disabled item.
    driver.advance(1);
    EXPECT_TRUE(toggle->isEnabled());
    // activate() moves the toggle to its next face before it calls the handler, so the handler
    // sees the face after the pressed one: 0 means that join was pressed.
    toggle->activate();  // join face pressed: index 1 -> 0
    EXPECT_NE(setting->getChildByTag(Setting::kTagRequestBlocker), nullptr);
    ASSERT_TRUE(waitForReply());
    EXPECT_TRUE(showsMessage(driver, "classuid_erro"));
    EXPECT_EQ(classField->getString(), "");
    EXPECT_EQ(className, "");

    classField->setString("moon1a");
    driver.advance(1);
    toggle->activate();
    ASSERT_TRUE(waitForReply());
    auto requests = server->requests("/update_class");
    // The refused code and the accepted one each sent a single request.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].body, "user_id=" + currentUserId + "&key=" + sessionKey + "&class_uid=moon1a");
    EXPECT_EQ(className, "Class 1A Moonbeams");
    EXPECT_EQ(classUid, "moon1a");
    // After joining the field shows the name of the class, while the code typed there lives on in
    // classUid.
    EXPECT_EQ(classField->getString(), "Class 1A Moonbeams");
    EXPECT_EQ(miaEntry()["class_name"].asString(), "Class 1A Moonbeams");
    EXPECT_EQ(miaEntry()["class_uid"].asString(), "moon1a");
    EXPECT_EQ(Utils::base_string_decode("class_name"), "Class 1A Moonbeams");
    EXPECT_EQ(Utils::base_string_decode("class_uid"), "moon1a");
    driver.advance(1);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u) << "in a class: the change face";
    EXPECT_TRUE(toggle->isEnabled());

    // The change face empties the field for a new code and keeps it empty.
    toggle->activate();
    EXPECT_EQ(classField->getString(), "");
    EXPECT_TRUE(classField->editRequested);
    // A few frames run because the row is refreshed while the layer is shown; a refresh that wrote
    // the current class name back would wipe out the empty field the pupil is about to type into.
    driver.advance(3);
    EXPECT_EQ(classField->getString(), "") << "the emptied field was refilled";
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    EXPECT_EQ(server->requests("/update_class").size(), 2u) << "the change face sends nothing";
}

TEST_F(SettingScreen, AGuestCannotJoinAClass)
{
    signInMia(true);
    open();
    field(Setting::kTagClassField)->setString("moon1a");
    driver.advance(1);
    // The toggle may be pressed by a guest; the refusal comes from the handler, which asks for the
    // parent's e-mail before it sends anything.
    setting->classToggle()->activate();
    driver.advance(1);
    EXPECT_TRUE(showsMessage(driver, "emailNull"));
    EXPECT_TRUE(server->requests("/update_class").empty());
}

TEST_F(SettingScreen, MedalBoardAndCoins)
{
    signInMia();
    coinBalance = "";
    open();
    CCNode* board = setting->getChildByTag(Setting::kTagMedalBoard);
    ASSERT_NE(board, nullptr);
    auto slots = childrenOf(board);
    // The board has three kinds of medal with up to nine each, so 27 slots. For the count 234 that
    // makes 2 + 3 + 4 = 9 medals and 18 empty slots.
    ASSERT_EQ(slots.size(), 27u);
    // The texture cache returns the same texture for the same file, so comparing pointers tells
    // which picture a slot shows. A node that is no sprite counts as none of them.
    auto shows = [](CCNode* n, const char* file) {
        CCSprite* s = dynamic_cast<CCSprite*>(n);
        return s && s->getTexture() == CCTextureCache::sharedTextureCache()->addImage(file);
    };
    int gold = 0, silver = 0, copper = 0, empty = 0;
    for (CCNode* s : slots) {
        gold += shows(s, "Setting_golden.png");
        silver += shows(s, "Setting_silver.png");
        copper += shows(s, "Setting_copper.png");
        empty += shows(s, "Setting_noMedal.png");
    }
    EXPECT_EQ(gold, 2);
    EXPECT_EQ(silver, 3);
    EXPECT_EQ(copper, 4);
    EXPECT_EQ(empty, 18);
    // An empty balance is shown as "0", not as a blank label.
    EXPECT_EQ(EngineDriver::labelText(setting->getChildByTag(Setting::kTagCoinLabel)), "0");
}

TEST_F(SettingScreen, WebPagePopupOpensAndCloses)
{
    signInMia();
    open();
    // Both buttons share one handler, which tells them apart by the item it is given. Closing has
    // to remove the pop-up and its blocker together, or the blocker would go on taking the
    // touches.
    for (int button : {Setting::kTagParentPage, Setting::kTagTeacherPage}) {
        setting->onWebPageButton(setting->menuItem(button));
        driver.advance(1);
        ASSERT_NE(setting->getChildByTag(Setting::kTagPopup), nullptr) << button;
        EXPECT_NE(setting->getChildByTag(Setting::kTagBookBlocker), nullptr) << button;
        EXPECT_TRUE(
            showsText(driver, LanguagePack::getStringForKey(button == Setting::kTagParentPage ? "setting_url_parent"
                                                                                              : "setting_url_teacher")))
            << button;
        driver.tap(ccp(40, 40));  // outside the pop-up: the blocker closes it
        EXPECT_EQ(setting->getChildByTag(Setting::kTagPopup), nullptr) << button;
        EXPECT_EQ(setting->getChildByTag(Setting::kTagBookBlocker), nullptr) << button;
    }
    setting->onWebPageButton(setting->menuItem(Setting::kTagParentPage));
    driver.advance(1);
    // The cancel item sits somewhere below the pop-up, so it is searched for in the whole subtree
    // and then tapped like a real touch.
    CCNode* cancel = EngineDriver::findIf(setting->getChildByTag(Setting::kTagPopup),
                                          [](CCNode* n) { return n->getTag() == Setting::kTagPopupCancel; });
    ASSERT_TRUE(driver.tap(cancel));
    EXPECT_EQ(setting->getChildByTag(Setting::kTagPopup), nullptr);
    EXPECT_EQ(setting->getChildByTag(Setting::kTagBookBlocker), nullptr);
}

TEST_F(SettingScreen, MyIdButtonShowsThePupilsId)
{
    signInMia();
    open();
    setting->onMyUid(setting->menuItem(Setting::kTagMyUid));
    driver.advance(1);
    EXPECT_TRUE(showsText(driver, LanguagePack::getStringForKey("MyUid") + ": MIA-77"));
}

TEST_F(SettingScreen, ChangeBookOpensTheSyllabusChoice)
{
    signInMia();
    open();
    setting->onChangeBook(nullptr);
    EXPECT_NE(waitFor<SyllabusSelection>(), nullptr) << "the syllabus choice did not open";
}

// Adds the stored book file to the signed-in layer. The tests below plant a recognisable old book
// and check whether an update replaced it.
class SettingBook : public SettingScreen {
protected:
    // The path follows from signInMia(): syllabus 1 names the folder and the current book 101 the
    // file.
    std::string bookPath() { return driver.dataDir() + "syllabus_1/book_101.json"; }
    void oldBook()
    {
        std::filesystem::create_directories(driver.dataDir() + "syllabus_1");
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement, before the layer can read it.
        std::ofstream(bookPath()) << "{\"old\":1}";
    }
    bool waitForBook()
    {
        // The update counts as finished when its waiting node is gone. It takes a request and then
        // the pictures, so it gets a limit of its own.
        return stepUntil(
            driver, [&] { return !setting->getChildByTag(Setting::kTagBookWaiting); }, 20.f);
    }
};

TEST_F(SettingBook, UpdateWritesTheBookOnlyWhenItsPicturesArrived)
{
    signInMia();
    oldBook();
    // Only the picture download is cut, before its first byte; the book's content still arrives.
    // This separates having received a book from being allowed to store it.
    server->faults().loadfilesCutAfter(0);
    open();
    setting->onUpdateBook(nullptr);
    EXPECT_NE(setting->getChildByTag(Setting::kTagBookBlocker), nullptr);
    ASSERT_TRUE(waitForBook());
    EXPECT_TRUE(showsMessage(driver, "book_update_failed"));
    EXPECT_EQ(readFile(bookPath()), "{\"old\":1}") << "a failed image download replaced the book";
    EXPECT_EQ(setting->getChildByTag(Setting::kTagBookBlocker), nullptr);

    server->faults().clearAll();
    setting->onUpdateBook(nullptr);
    ASSERT_TRUE(waitForBook());
    EXPECT_TRUE(showsMessage(driver, "book_update_success"));
    auto requests = server->requests("/get_book_content");
    ASSERT_EQ(requests.size(), 2u);
    // Unlike the profile requests this query puts the key before the user id and ends with an
    // ampersand.
    EXPECT_EQ(requests[1].query, "book_id=101&key=" + sessionKey + "&user_id=" + currentUserId + "&");
    const std::string book = readFile(bookPath());
    Json::Value doc;
    ASSERT_TRUE(parseJsonText(book, doc)) << book.substr(0, 200);
    EXPECT_EQ(Utils::getReplyStatus(book), 1);
    // No temporary file may stay next to the book once the update has succeeded.
    EXPECT_FALSE(std::filesystem::exists(bookPath() + ".tmp"));
}

TEST_F(SettingBook, FailedOrRefusedBookRequestsKeepTheOldBook)
{
    // A broken transfer and an answer that cannot be used have different messages: a closed
    // connection gives the first key, while a refusal and a reply that is not JSON share the
    // second.
    const std::pair<std::function<void(standin::Server&)>, const char*> cases[] = {
        {[](standin::Server& s) { s.faults().closeConnection("/get_book_content"); }, "TBDFR"},
        {[](standin::Server& s) { s.faults().statusZero("/get_book_content", "no"); }, "URPE"},
        {[](standin::Server& s) { s.faults().nonJson("/get_book_content"); }, "URPE"},
    };
    for (const auto& [fault, key] : cases) {
        signInMia();
        oldBook();
        server->faults().clearAll();
        fault(*server);
        open();
        setting->onUpdateBook(nullptr);
        ASSERT_TRUE(waitForBook()) << key;
        EXPECT_TRUE(showsMessage(driver, key)) << key;
        EXPECT_EQ(readFile(bookPath()), "{\"old\":1}") << key;
        EXPECT_EQ(setting->getChildByTag(Setting::kTagBookBlocker), nullptr) << key;
    }
}

// A book's reply longer than its bound (far above a real book) fails as a
// failed transfer does, and the stored book stays.
TEST_F(SettingBook, ABookReplyPastItsBoundFailsAndKeepsTheOldBook)
{
    signInMia();
    oldBook();
    Json::Value book;
    book["status"] = "1";
    book["book_name"] = "Counting";
    book["chapters"] = Json::Value(Json::arrayValue);
    // The member is present but empty when the bare length is measured, so its name and quotes are
    // already counted.
    book["notes"] = "";
    const size_t bare = Json::FastWriter().write(book).size();
    // Each filler letter adds one byte, as none needs escaping. With a bound of 1000 and a bare
    // length of 100, say, 901 letters give a text of 1001 bytes, one past the bound.
    book["notes"] = std::string(reply_bounds::kBook + 1 - bare, 'n');
    const std::string text = Json::FastWriter().write(book);
    ASSERT_EQ(text.size(), reply_bounds::kBook + 1);
    server->faults().replaceReply("/get_book_content", text, 200, 1);
    open();
    setting->onUpdateBook(nullptr);
    ASSERT_TRUE(waitForBook());
    EXPECT_TRUE(showsMessage(driver, "TBDFR"));
    EXPECT_EQ(readFile(bookPath()), "{\"old\":1}") << "the stored book was replaced";
}

// The book runs to megabytes: its reply is taken from the response and read
// beside the frames; what it says shows once it has been read.
TEST_F(SettingBook, TheBookIsReadBesideTheFrames)
{
    signInMia();
    oldBook();
    open();
    // The filler is 2 << 20, or 2097152 bytes, so the reply is as heavy as a large book. It is a
    // refusal, so the end of the reading shows as a message and no pictures are fetched.
    DeliveredReply refusal(R"({"status":"0","message":"no","notes":")" + std::string(2 << 20, 'b') + "\"}");
    // The handler is called directly, without a request, so the test knows exactly in which frame
    // the reply arrives.
    setting->onBookContentReply(nullptr, refusal.response);
    EXPECT_TRUE(refusal.bytesTaken()) << "the book was copied";
    // No frame has run since the handler returned, so a message here would mean that the text was
    // parsed inside it and held up the drawing.
    EXPECT_FALSE(showsMessage(driver, "URPE")) << "read in the reply's frame";
    EXPECT_TRUE(stepUntil(driver, [&] { return showsMessage(driver, "URPE"); }));
    EXPECT_EQ(readFile(bookPath()), "{\"old\":1}");
}

TEST_F(SettingBook, LeavingDuringADownloadStopsTheLoader)
{
    signInMia();
    oldBook();
    // The slow rate keeps the pictures from arriving before the scene is replaced.
    server->faults().loadfilesBytesPerSecond(200);
    open();
    setting->onUpdateBook(nullptr);
    ASSERT_TRUE(stepUntil(driver, [&] { return !server->requests("/get_book_content").empty(); }));
    driver.advance(5);
    driver.run(CCScene::create());  // the layer goes while the loader may run
    // These frames give late callbacks a chance to run after the layer has gone; one that still
    // reached it would touch freed memory. The old book has to survive the broken-off update.
    driver.advance(2);
    EXPECT_EQ(readFile(bookPath()), "{\"old\":1}");
}

}  // namespace

namespace {

// Pictures of the layer as the program draws it; with NUMIKO_SHOTS_DIR set
// they are kept there for looking at. Each must show the panel's cream face.
class SettingShots : public SettingScreen {
protected:
    void shoot(const std::string& name, unsigned cream = 0xfff6e0)
    {
        driver.advance(3);
        ASSERT_FALSE(driver.saveShot(name + ".png").empty()) << name;
        // Left of the caption column, inside the panel.
        const unsigned got = driver.pixelAt(ccp(screenWidth / 2 - 440, 0.7f * screenHeight)) >> 8;
        // Only green and red are compared; blue, the lowest byte, is left out. The casts to int
        // keep the difference from wrapping round as an unsigned value would.
        for (int shift : {8, 16})
            EXPECT_NEAR(int((got >> shift) & 0xff), int((cream >> shift) & 0xff), 40) << name << std::hex << " " << got;
    }
};

TEST_F(SettingShots, PupilGuestAndPopup)
{
    signInMia();
    // These values have to follow signInMia(), which clears the class, the nickname and the coins.
    className = "Class 1A Moonbeams";
    nickName = "Lulu";
    coinBalance = "125";
    open();
    shoot("setting-pupil");
    setting->onWebPageButton(setting->menuItem(Setting::kTagParentPage));
    // The dimmed colour differs enough to matter: red falls from 0xff to 0xbf, a drop of 64, which
    // is more than the tolerance of 40, so a missing blocker fails the check.
    shoot("setting-parent-popup", 0xbfbaaf);  // dimmed by the blocker
    signInMia(true);
    // Set after signing in, which puts the count back to 234. By the medal rule 1005 gives the
    // capped 9 gold, no silver and 5 copper, so the picture shows a full row beside an empty one.
    bronzeCount = "1005";
    open();
    shoot("setting-guest");
}

}  // namespace
