#include "StandinTestSupport.h"

using namespace standin_test;

namespace {

// Adds nothing to the shared fixture; it exists so that these tests run under a suite name of
// their own.
class StandinAccounts : public StandinTest {};

TEST_F(StandinAccounts, PupilLoginFillsEveryMemberTheProgramReads)
{
    // The blank push_token is sent on purpose: a parameter that is present but empty must not make
    // the login fail.
    Json::Value r = getJson("/user_login?device_type=windows&password=apple1&push_token=&username=mia&");
    EXPECT_EQ(r["status"].asString(), "1");
    EXPECT_EQ(r["id"].asString(), "1");
    EXPECT_EQ(r["key"].asString(), "k-mia-0001");
    EXPECT_EQ(r["book_id"].asString(), "101");
    EXPECT_EQ(r["syllabus_name"].asString(), "Numbers and counting");
    EXPECT_EQ(r["class_name"].asString(), "Class 2B Sunflowers");
    EXPECT_EQ(r["coins"].asString(), "40");
    // These members are checked for presence and type but not for content, so the seeded values
    // may change freely while the shape of the reply may not.
    for (const char* member :
         {"parent_firstname", "parent_lastname", "parent_password", "parent_id", "parent_email", "uid", "class_uid",
          "firstname", "lastname", "syllabus_id", "nickname", "year", "bronze", "avatar_id", "book_name"}) {
        // Presence has to be asserted before the value is read. On a non-const Json::Value,
        // operator[] adds a null member when the name is absent, so reading first would make
        // isMember true for a member the server never sent.
        ASSERT_TRUE(r.isMember(member)) << "login reply lacks " << member;
        EXPECT_TRUE(r[member].isString()) << member << " must travel as text";
    }
}

TEST_F(StandinAccounts, LoginRefusals)
{
    // Each row pairs a query with the exact message expected. A wrong password and an unknown name
    // share one message, so the reply does not tell which of the two was wrong. The empty query
    // names username and not password, which fixes the order in which missing parameters are
    // reported.
    struct Case {
        const char* query;
        const char* message;
    } cases[] = {
        {"device_type=windows&password=wrong&push_token=&username=mia&", "username or password is incorrect"},
        {"device_type=windows&password=apple1&push_token=&username=nobody&", "username or password is incorrect"},
        // A teacher account is not a pupil, and a pupil is not a teacher.
        {"device_type=windows&password=teach1&push_token=&username=mslin&", "username or password is incorrect"},
        {"device_type=windows&password=apple1&type=3&username=mia&", "username or password is incorrect"},
        {"device_type=windows&username=mia&", "missing parameter: password"},
        {"", "missing parameter: username"},
    };
    for (const Case& c : cases) {
        // The query text is also streamed into each failure message, because all rows fail on the
        // same source lines.
        Json::Value r = getJson(std::string("/user_login?") + c.query);
        EXPECT_EQ(r["status"].asString(), "0") << c.query;
        EXPECT_EQ(r["message"].asString(), c.message) << c.query;
    }
}

TEST_F(StandinAccounts, TeacherLoginWithType3)
{
    // The same address serves teachers; type=3 is what selects them. The refusal table sends this
    // name and password without it and is turned away.
    Json::Value r = getJson("/user_login?device_type=windows&password=teach1&type=3&username=mslin&");
    EXPECT_EQ(r["status"].asString(), "1");
    EXPECT_EQ(r["id"].asString(), "10");
    EXPECT_EQ(r["key"].asString(), "k-lin-0010");
    EXPECT_EQ(r["book_id"].asString(), "301");
    EXPECT_EQ(r["syllabus_name"].asString(), "Ms Lin's class");
    EXPECT_EQ(r["book_name"].asString(), "Class 2 revision");
}

TEST_F(StandinAccounts, RegisterPupilThenSignIn)
{
    // Neither a username nor a password is sent. The server makes up both, and the sign-in below
    // has to use the ones from the reply.
    Json::Value r = getJson(
        "/user_register?avatar_id=3&birth_year=2019&device_type=windows&email_add=kim.family@example.org&"
        "first_name=Kim&last_name=Park&");
    // A fatal check, since the rest of the test is built from members of this reply.
    ASSERT_EQ(r["status"].asString(), "1") << r.toStyledString();
    for (const char* member : {"parent_firstname", "parent_lastname", "parent_password", "parent_id", "user_id",
                               "username", "password", "key"})
        EXPECT_TRUE(r.isMember(member)) << member;
    // rfind with position 0 can match only at the start, so this is a prefix test: "kim7" gives 0,
    // while "akim" gives npos. The remainder of the name is left open.
    EXPECT_EQ(r["username"].asString().rfind("kim", 0), 0u) << r["username"].asString();
    // The generated name and password are pasted into the query without escaping, so they must not
    // contain characters such as "&" or "+" that have a meaning there.
    Json::Value login = getJson("/user_login?device_type=windows&password=" + r["password"].asString() +
                                "&push_token=&username=" + r["username"].asString() + "&");
    EXPECT_EQ(login["status"].asString(), "1");
    // Registration calls the new id user_id and login calls it id; both must name the same
    // account.
    EXPECT_EQ(login["id"].asString(), r["user_id"].asString());
    EXPECT_EQ(login["avatar_id"].asString(), "3");
    EXPECT_EQ(login["parent_email"].asString(), "kim.family@example.org");
}

TEST_F(StandinAccounts, RegisterGuestAndRefusals)
{
    Json::Value guest = getJson("/user_register?device_type=windows&guest=1&");
    ASSERT_EQ(guest["status"].asString(), "1");
    // The guest name is derived from the id, so guest 57 would be called "guest57".
    EXPECT_EQ(guest["username"].asString(), "guest" + guest["user_id"].asString());
    Json::Value second = getJson("/user_register?device_type=windows&guest=1&");
    EXPECT_NE(second["user_id"].asString(), guest["user_id"].asString()) << "every guest is a new account";

    Json::Value badMail = getJson(
        "/user_register?avatar_id=1&birth_year=2019&device_type=windows&email_add=not-an-address&first_name=Kim&"
        "last_name=Park&");
    EXPECT_EQ(badMail["status"].asString(), "0");
    EXPECT_EQ(badMail["message"].asString(), "email is not format");
    // The address is well formed here, so the refusal can only come from the missing name.
    Json::Value noName = getJson("/user_register?device_type=windows&email_add=a@b.org&birth_year=2019&");
    EXPECT_EQ(noName["message"].asString(), "missing parameter: first_name");
}

TEST_F(StandinAccounts, AutoLoginNeedsTheRightKey)
{
    Json::Value r = getJson("/user_autologin?" + miaQuery);
    EXPECT_EQ(r["status"].asString(), "1");
    EXPECT_EQ(r["book_id"].asString(), "101");
    EXPECT_EQ(r["syllabus_id"].asString(), "1");
    EXPECT_EQ(r["data_version"].asString(), "1.0");
    EXPECT_EQ(r["app_version"].asString(), "120");
    EXPECT_EQ(r["min_app_version"].asString(), "1");
    // In turn: another pupil's key with this id, an id that is not a number, an id without a key,
    // and no parameters at all. The message wording is left open, but it may not be empty.
    for (const char* query : {"key=k-leo-0002&user_id=1&", "key=k-mia-0001&user_id=abc&", "user_id=1&", ""}) {
        Json::Value bad = getJson(std::string("/user_autologin?") + query);
        EXPECT_EQ(bad["status"].asString(), "0") << query;
        EXPECT_FALSE(bad["message"].asString().empty()) << query;
    }
}

TEST_F(StandinAccounts, ProfileUpdatesAnswerWithATruthValue)
{
    Json::Value r = postJson("/user_update", mia +
                                                 "&nickname=Mimi&firstname=Mia&lastname=Wong&year=2019&"
                                                 "username=mia2&password=apple2&avatar_id=5");
    // The JSON type is checked before the value because asInt and asString convert between numbers
    // and text, and a comparison alone would accept a status of "1" as well as 1.
    ASSERT_TRUE(r["status"].isInt()) << r.toStyledString();
    EXPECT_EQ(r["status"].asInt(), 1);
    // Signing in with the new name and password shows that both were stored together with the
    // avatar.
    EXPECT_EQ(
        getJson("/user_login?device_type=windows&password=apple2&push_token=&username=mia2&")["avatar_id"].asString(),
        "5");

    // "leo" already belongs to another pupil, so the change must be refused with status 0 and
    // still as a number.
    Json::Value taken = postJson("/user_update", mia +
                                                     "&nickname=&firstname=Mia&lastname=Wong&year=2019&"
                                                     "username=leo&password=x&avatar_id=1");
    EXPECT_TRUE(taken["status"].isInt());
    EXPECT_EQ(taken["status"].asInt(), 0);
    EXPECT_EQ(taken["message"].asString(), "username has been used");

    Json::Value badKey = postJson("/user_update", "user_id=1&key=nope&username=x");
    EXPECT_EQ(badKey["status"].asInt(), 0);
}

TEST_F(StandinAccounts, GuestBecomesAPupilThroughGuestUpdate)
{
    Json::Value guest = getJson("/user_register?device_type=windows&guest=1&");
    std::string ids = "user_id=" + guest["user_id"].asString() + "&key=" + guest["key"].asString();
    // The refused attempt uses the same username as the good one that follows. If it had reserved
    // "ada" or changed the guest, the second call could not succeed.
    Json::Value badMail = getJson("/guestupdate?" + ids +
                                  "&parent_email=nope&firstname=Ada&lastname=Li&year=2019&"
                                  "username=ada&password=ada123&avatar_id=2");
    EXPECT_EQ(badMail["status"].asInt(), 0);
    EXPECT_EQ(badMail["message"].asString(), "email is not format");
    Json::Value r = getJson("/guestupdate?" + ids +
                            "&parent_email=li@example.org&firstname=Ada&lastname=Li&"
                            "year=2019&username=ada&password=ada123&avatar_id=2");
    EXPECT_EQ(r["status"].asInt(), 1) << r.toStyledString();
    Json::Value login = getJson("/user_login?device_type=windows&password=ada123&push_token=&username=ada&");
    EXPECT_EQ(login["status"].asString(), "1");
    EXPECT_EQ(login["firstname"].asString(), "Ada");
    // Type 1 is the type addPupil also gives, so the guest has turned into an ordinary pupil.
    EXPECT_EQ(server->account("ada").type, 1);
}

TEST_F(StandinAccounts, JoinAClass)
{
    // The code is sent in lower case and must come back as "MOON1A", the stored spelling.
    Json::Value r = postJson("/update_class", "user_id=3&key=k-sam-0003&class_uid=moon1a");
    EXPECT_EQ(r["status"].asInt(), 1);
    EXPECT_EQ(r["class_name"].asString(), "Class 1A Moonbeams") << "codes are typed in any letter case";
    EXPECT_EQ(r["class_uid"].asString(), "MOON1A");
    // Read from the server and not from the reply, so an answer that merely claims success is not
    // enough.
    EXPECT_EQ(server->account("sam").classId, "2");
    Json::Value unknown = postJson("/update_class", "user_id=3&key=k-sam-0003&class_uid=NOPE");
    EXPECT_EQ(unknown["status"].asInt(), 0);
    EXPECT_EQ(unknown["message"].asString(), "uid not exist");
    EXPECT_EQ(server->account("sam").classId, "2") << "a refused change keeps the class";
}

TEST_F(StandinAccounts, PasswordReminders)
{
    struct Case {
        const char* request;
        const char* status;
        const char* message;
    } cases[] = {
        {"/get_password?parent_email=wong.family@example.org&", "1", ""},
        {"/get_password?parent_email=nobody@example.org&", "0", "the parent_email is not right"},
        {"/get_password?parent_email=wong.family&", "0", "email is not format"},
        {"/get_password?", "0", "email is not format"},
        {"/get_teacher_password?teacher_email=mei.lin@example.org", "1", ""},
        {"/get_teacher_password?teacher_email=wong.family@example.org", "0", "the parent_email is not right"},
        {"/get_teacher_password?teacher_email=mei", "0", "email is not format"},
    };
    for (const Case& c : cases) {
        Json::Value r = getJson(c.request);
        EXPECT_EQ(r["status"].asString(), c.status) << c.request;
        // An empty expected message means that the row makes no claim about it; rows with status
        // "1" use this.
        if (*c.message) {
            EXPECT_EQ(r["message"].asString(), c.message) << c.request;
        }
    }
}

TEST_F(StandinAccounts, SeedHelpersMakeUsableAccounts)
{
    // The third argument is the class id; the later call leaves it out, so it has a default.
    standin::Account pupil = server->addPupil("tia", "pw1", "2");
    ASSERT_FALSE(pupil.userId.empty());
    EXPECT_EQ(pupil.type, 1);
    Json::Value r = getJson("/user_autologin?key=" + pupil.key + "&user_id=" + pupil.userId + "&");
    EXPECT_EQ(r["status"].asString(), "1");
    standin::Account teacher = server->addTeacher("mrbo", "pw2");
    EXPECT_EQ(teacher.type, 3);
    EXPECT_EQ(getJson("/user_login?device_type=windows&password=pw2&type=3&username=mrbo&")["status"].asString(), "1");
    // The second call passes another password, yet the same id must come back, so a login name
    // never gets a second account.
    EXPECT_EQ(server->addPupil("tia", "other").userId, pupil.userId) << "adding a known login returns it unchanged";
    // Looking up an unknown name yields an account with an empty userId, which is how callers
    // recognise a miss.
    EXPECT_TRUE(server->account("nobody").userId.empty());
}

}  // namespace
