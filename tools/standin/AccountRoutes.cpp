/*
 * Fills the handler table with the account requests, which read and write the accounts table
 * through the storage and answer in JSON. A handler first checks its fields or authenticates the
 * caller; these helpers fill a refusal that the handler returns at once. Handlers that create an
 * account or change a login name hold the storage mutex across their steps. The automatic sign-in
 * builds a normal reply and then lets applyStartupChecks replace parts of it with values set for
 * that user.
 */
#include "ServerImpl.h"

// Sign-in, registration, profiles, classes and password reminders.

namespace standin {

// The handlers keep a pointer to this object, so it must outlive their last call.
void Server::Impl::registerAccountRoutes()
{
    auto& h = handlers;
    h["/user_login"] = [this](const LoggedRequest& req) {
        Reply refused;
        if (missing(req, {"username", "password"}, refused)) return refused;
        auto account = accountByLogin(param(req, "username"));
        bool teacher = param(req, "type") == "3";
        // An unknown name, a wrong password and the wrong kind of account get the same refusal.
        // Only type "3" is told apart: a request with type "3" needs an account of type 3, and any
        // other value, or none, needs an account of another type.
        if (!account || (*account)["password"] != param(req, "password") || ((*account)["type"] == "3") != teacher)
            return refusal(kWrongLogin);
        return json(loginReply(*account));
    };

    // Shared by both reminder routes. Teachers are looked up by their own address, other accounts
    // by the parent's; the rows serve just to tell whether such an account exists.
    auto passwordReminder = [this](const LoggedRequest& req, const char* member, bool teacher) {
        std::string email = param(req, member);
        if (!isEmailAddress(email)) return refusal("email is not format");
        auto rows = storage->query(teacher ? "SELECT user_id FROM accounts WHERE type = 3 AND email = ?"
                                           : "SELECT user_id FROM accounts WHERE type <> 3 AND parent_email = ?",
                                   {email});
        if (rows.empty()) return refusal("the parent_email is not right");
        Json::Value v = success();
        v["message"] = "the password has been sent to " + email;
        return json(v);
    };
    // The helper is captured by value because it is a local that is gone once registration
    // returns.
    h["/get_password"] = [passwordReminder](const LoggedRequest& req) {
        return passwordReminder(req, "parent_email", false);
    };
    h["/get_teacher_password"] = [passwordReminder](const LoggedRequest& req) {
        return passwordReminder(req, "teacher_email", true);
    };

    h["/user_register"] = [this](const LoggedRequest& req) {
        Reply refused;
        // Held to the end of the handler, so that creating the account under a temporary name and
        // renaming it stay one step for others that take this mutex.
        std::lock_guard<std::mutex> lock(storage->mutex());
        // Comes before the check for missing fields, since a guest sends none of them.
        if (param(req, "guest") == "1") {
            // The final name contains the user id, which is known only after the insert. The
            // account therefore starts with a random name and is renamed at once: id 12 becomes
            // "guest12".
            Account a = createAccount("guest-" + randomKey().substr(0, 8), sixDigits(), 2, "");
            storage->exec("UPDATE accounts SET login_name = ? WHERE user_id = ?", {"guest" + a.userId, a.userId});
            a.loginName = "guest" + a.userId;
            Json::Value v = success();
            v["user_id"] = a.userId;
            v["username"] = a.loginName;
            v["password"] = a.password;
            v["key"] = a.key;
            v["parent_firstname"] = "";
            v["parent_lastname"] = "";
            v["parent_password"] = "";
            v["parent_id"] = "";
            return json(v);
        }
        if (missing(req, {"first_name", "email_add", "birth_year"}, refused)) return refused;
        std::string email = param(req, "email_add");
        if (!isEmailAddress(email)) return refusal("email is not format");
        std::string avatar = param(req, "avatar_id");
        // Avatars run from 1 to 6. A missing value, "abc", "0" or "7" falls back to "1" instead of
        // refusing the registration.
        if (!isNumber(avatar) || std::atoi(avatar.c_str()) < 1 || std::atoi(avatar.c_str()) > 6) avatar = "1";
        std::string password = sixDigits();
        std::string parentPassword = sixDigits();
        Account a = createAccount("new-" + randomKey(), password, 1, "");
        std::string base;
        // The login name is the first name in lower case, without spaces and signs, plus the user
        // id, which keeps two pupils of the same name apart: "Anna-Lee" with id 57 becomes
        // "annalee57". The characters are read as unsigned char because isalnum and tolower are
        // undefined for negative values.
        for (unsigned char c : param(req, "first_name"))
            if (std::isalnum(c)) base += char(std::tolower(c));
        // A first name without a usable character, such as "--", would leave the bare id as the
        // name.
        if (base.empty()) base = "pupil";
        a.loginName = base + a.userId;
        storage->exec(
            "UPDATE accounts SET login_name = ?, firstname = ?, lastname = ?, year = ?, avatar_id = ?, "
            "parent_email = ?, parent_password = ? WHERE user_id = ?",
            {a.loginName, param(req, "first_name"), param(req, "last_name"), param(req, "birth_year"), avatar, email,
             parentPassword, a.userId});
        Json::Value v = success();
        v["user_id"] = a.userId;
        v["username"] = a.loginName;
        v["password"] = password;
        v["key"] = a.key;
        v["parent_firstname"] = "";
        v["parent_lastname"] = param(req, "last_name");
        v["parent_password"] = parentPassword;
        // Worked out from the user id and not written to the account: id 57 gives 5057.
        v["parent_id"] = std::to_string(5000 + std::atoi(a.userId.c_str()));
        return json(v);
    };

    h["/user_autologin"] = [this](const LoggedRequest& req) {
        Row a;
        Reply refused;
        if (!authenticate(req.params, a, refused)) return refused;
        Json::Value v = success();
        Json::Value doc = bookDocument(a["book_id"]);
        // A book without a document or without a version counts as "1.0".
        v["data_version"] = doc.isObject() && !text(doc, "book_version").empty() ? text(doc, "book_version") : "1.0";
        v["app_version"] = "120";
        v["min_app_version"] = "1";
        v["book_id"] = a["book_id"];
        v["syllabus_id"] = a["syllabus_id"];
        v["syllabus_name"] = syllabusName(a["syllabus_id"]);
        v["book_name"] = bookName(a["book_id"]);
        // Must come last, because it overwrites members set above.
        applyStartupChecks(a["user_id"], v);
        return json(v);
    };

    // Serves pupils and guests. A guest must send a valid parent address and becomes an account of
    // type 1; for others the stored address and type are kept.
    auto profileUpdate = [this](const LoggedRequest& req, bool guest) {
        Row a;
        Reply refused;
        if (!authenticate(req.params, a, refused, true)) return refused;
        if (missing(req, {"username"}, refused, true)) return refused;
        std::string parentEmail = a["parent_email"];
        if (guest) {
            parentEmail = param(req, "parent_email");
            if (!isEmailAddress(parentEmail)) return refusal("email is not format", true);
        }
        // Taken before the name is looked up and held until the update, so two requests cannot
        // both find the same name free.
        std::lock_guard<std::mutex> lock(storage->mutex());
        auto other = accountByLogin(param(req, "username"));
        // Finding the caller's own account is fine: it means the name stays as it is.
        if (other && (*other)["user_id"] != a["user_id"]) return refusal("username has been used", true);
        // An empty password or a non-numeric avatar keeps the stored value. The names, nickname
        // and year are written as sent, so an empty one replaces the old text.
        std::string password = param(req, "password").empty() ? a["password"] : param(req, "password");
        std::string avatar = isNumber(param(req, "avatar_id")) ? param(req, "avatar_id") : a["avatar_id"];
        storage->exec(
            "UPDATE accounts SET login_name = ?, password = ?, nickname = ?, firstname = ?, lastname = ?, year = ?, "
            "avatar_id = ?, parent_email = ?, type = ? WHERE user_id = ?",
            {param(req, "username"), password, param(req, "nickname"), param(req, "firstname"), param(req, "lastname"),
             param(req, "year"), avatar, parentEmail, guest ? "1" : a["type"], a["user_id"]});
        Json::Value v(Json::objectValue);
        v["status"] = 1;
        v["message"] = "";
        return json(v);
    };
    h["/user_update"] = [profileUpdate](const LoggedRequest& req) { return profileUpdate(req, false); };
    h["/guestupdate"] = [profileUpdate](const LoggedRequest& req) { return profileUpdate(req, true); };

    h["/update_class"] = [this](const LoggedRequest& req) {
        Row a;
        Reply refused;
        if (!authenticate(req.params, a, refused, true)) return refused;
        // Class codes are read off a sheet by children: letter case does not matter.
        auto upper = [](std::string t) {
            // The cast is needed because toupper is undefined for negative char values.
            for (char& ch : t) ch = char(std::toupper(static_cast<unsigned char>(ch)));
            return t;
        };
        std::string uid = upper(param(req, "class_uid"));
        for (const Json::Value& c : classes) {
            // An empty code must not match a class that has no uid. Otherwise the first match
            // wins, so "ab12" joins the class "AB12", and the reply gives the code in the class's
            // own spelling.
            if (!uid.empty() && upper(text(c, "uid")) == uid) {
                storage->exec("UPDATE accounts SET class_id = ? WHERE user_id = ?",
                              {text(c, "class_id"), a["user_id"]});
                Json::Value v(Json::objectValue);
                v["status"] = 1;
                v["message"] = "";
                v["class_name"] = text(c, "name");
                v["class_uid"] = text(c, "uid");
                return json(v);
            }
        }
        return refusal("uid not exist", true);
    };
}

// Overrides parts of a finished sign-in reply with the settings for this user; without an entry
// the reply stays untouched.
void Server::Impl::applyStartupChecks(const std::string& userId, Json::Value& reply)
{
    const Json::Value& checks = startupChecks[userId];
    if (!checks.isObject()) return;
    std::lock_guard<std::mutex> lock(startupMutex);
    for (const char* key : {"app_version", "min_app_version"})
        if (checks.isMember(key)) reply[key] = checks[key];
    std::string bookId = text(checks, "assigned_book_id");
    // Users in keptOwnBook are not moved to the assigned book. For the others all book members
    // change together, so that name, syllabus and version fit the same book.
    if (!bookId.empty() && !keptOwnBook.count(userId)) {
        reply["book_id"] = bookId;
        reply["syllabus_id"] = syllabusOfBook(bookId);
        reply["syllabus_name"] = syllabusName(syllabusOfBook(bookId));
        reply["book_name"] = bookName(bookId);
        Json::Value doc = bookDocument(bookId);
        reply["data_version"] = doc.isObject() && !text(doc, "book_version").empty() ? text(doc, "book_version")
                                                                                     : "1.0";
    }
    std::string version = text(checks, "newer_book_version");
    // insert reports true just the first time, so the newer version is announced once per user and
    // later sign-ins get the normal one. An empty version is tested first so that it does not use
    // up this one announcement. The step follows the assigned book because it has the last word on
    // data_version.
    if (!version.empty() && bookVersionReported.insert(userId).second) reply["data_version"] = version;
}

}  // namespace standin
