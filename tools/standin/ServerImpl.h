// Internals of the stand-in service shared by its source files: reply
// helpers and the server's state. Not for use outside tools/standin.
#pragma once

#include <httplib.h>
#include <json/json.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>

#include "StandinServer.h"
#include "Storage.h"
#include "Text.h"

namespace standin {

namespace fs = std::filesystem;

// The end of a "/loadfiles" stream: fourteen literal characters.
inline constexpr const char* kStreamEndMark = ":-)/r/n/r/n(-:";
inline constexpr const char* kWrongLogin = "username or password is incorrect";
// Sent both for an unknown user and for a wrong key, so the caller cannot tell which it was.
inline constexpr const char* kBadKey = "key is not right, please sign in again";

// An unreadable file and an empty one both give "", and only "ok" tells them apart. Binary mode
// keeps line ends as they are stored, which matters for pictures whose byte count is announced.
inline std::string readFile(const fs::path& path, bool* ok = nullptr)
{
    std::ifstream in(path, std::ios::binary);
    if (ok) *ok = bool(in);
    if (!in) return "";
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The error text is dropped; callers learn only whether parsing worked. A bare number or string
// parses as well, so callers that need an object test for one.
inline bool parseJson(const std::string& text, Json::Value& value)
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    return reader->parse(text.data(), text.data() + text.size(), &value, &errors);
}

inline std::string compact(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

// A missing file and one that does not parse both give the fallback, so a content folder without
// some of the files still loads. The kind of value found is not compared with the fallback's.
inline Json::Value loadJson(const fs::path& path, const Json::Value& fallback)
{
    bool ok = false;
    std::string text = readFile(path, &ok);
    Json::Value value;
    if (!ok || !parseJson(text, value)) return fallback;
    return value;
}

// Lets content files and clients write ids and counts as numbers or as strings: 7 and "7" both
// give "7". A missing member, null, a list or an object gives "". The object test comes first
// because isMember may only be asked of an object or null.
inline std::string text(const Json::Value& value, const char* member)
{
    if (!value.isObject() || !value.isMember(member)) return "";
    const Json::Value& v = value[member];
    if (v.isString()) return v.asString();
    if (v.isIntegral()) return std::to_string(v.asLargestInt());
    if (v.isNumeric() || v.isBool()) return v.asString();
    return "";
}

// A password of six digits that is easy for a child to type.
inline std::string sixDigits()
{
    // Needs a key that starts with eight hexadecimal digits. The remainder lies in 0 to 899999, so
    // the sum always has six digits: "0000000a" is 10 and gives 100010.
    return std::to_string(100000 + std::stoul(randomKey().substr(0, 8), nullptr, 16) % 900000);
}

// What a handler hands back to be sent. The helpers for refusals leave the status at 200, so a
// client has to read the body's "status" to see a failure.
struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    bool stream = false;  // body is a "/loadfiles" stream, sent under the stream faults
};

inline Reply json(const Json::Value& value)
{
    Reply reply;
    reply.body = compact(value);
    return reply;
}

// Most paths carry "status" as text; the profile paths read it as a truth value.
inline Reply refusal(const std::string& message, bool numericStatus = false)
{
    Json::Value value(Json::objectValue);
    if (numericStatus)
        value["status"] = 0;
    else
        value["status"] = "0";
    value["message"] = message;
    return json(value);
}

// The starting point for good replies; handlers add their own members to it.
inline Json::Value success()
{
    Json::Value value(Json::objectValue);
    value["status"] = "1";
    value["message"] = "";
    return value;
}

// Image names the program's loader looks for in a text.
inline std::vector<std::string> exerciseImageNames(const std::string& source)
{
    // Static, so the pattern is compiled once. It has no boundary at the front: from
    // "12345678.png" it takes "2345678.png", the last seven digits. The second form matches names
    // such as "s1_2_3.png".
    static const std::regex pattern("([0-9]{7})(\\.png)|s[0-9]+_[0-9]+_[0-9]+\\.png");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(source.begin(), source.end(), pattern); it != std::sregex_iterator(); ++it) {
        std::string name = it->str();
        // A picture used on several pages is listed once, at the place where it first appears.
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    return names;
}

// Holds the service's state and the logic that the route files share. The constructor opens
// storage, loads the content folder, seeds a new data folder and fills the handler table. Handlers
// refer back to this object, so it has to stay at one address; its mutexes already prevent copying
// and moving. Overrides are read under overrideMutex, and the choice of an own book is recorded
// under startupMutex.
struct Server::Impl {
    std::string dataDir;
    std::string contentDir;
    std::unique_ptr<Storage> storage;
    Faults faults;

    std::unique_ptr<httplib::Server> http;  // a fresh one for every start()
    std::thread listener;
    // Goes into the picture address that "/get_book_content" sends, so that address is usable only
    // once a real port has replaced the -1.
    std::atomic<int> boundPort{-1};
    std::atomic<bool> stopping{false};
    // Paintings in a page of "/get_drawing" and "/get_newdrawing".
    std::atomic<int> drawingPage{8};
    // Pairs with waitSignal and "stopping". A change of the flag made outside this mutex could
    // fall between a waiter's test and its sleep, and its signal would be lost.
    std::mutex waitMutex;
    std::condition_variable waitSignal;

    mutable std::mutex logMutex;
    std::vector<LoggedRequest> log;
    // Requests held by the LandLate fault, per path, oldest first.
    std::mutex lateMutex;
    std::map<std::string, std::vector<LoggedRequest>> lateRequests;

    // Seeded world, read once from the content folder.
    Json::Value syllabuses, books, classes, assignments, courseware;
    std::mutex overrideMutex;
    // Keyed by number, so "007" and "7" reach the same entry. An empty text counts as no override
    // and the file is read instead.
    std::map<int, std::string> bookOverrides;
    // Keyed by file name. Unlike a book override, an empty entry here still counts and serves a
    // file of zero bytes.
    std::map<std::string, std::string> fileOverrides;
    // Start-up check content: per user id, what "/user_autologin" reports in
    // place of the account's own values (startup.json). A pupil who keeps their
    // own book ("/set_user_book") no longer hears of the assigned one, and a
    // one-time book version is reported once per run of the service.
    Json::Value startupChecks;
    std::mutex startupMutex;
    std::set<std::string> keptOwnBook;
    std::set<std::string> bookVersionReported;

    using Handler = std::function<Reply(const LoggedRequest&)>;
    // One function per path. Registering a path a second time replaces the earlier function.
    std::map<std::string, Handler> handlers;

    // The body uses the members and not the parameters, whose contents have been moved away by
    // then.
    Impl(std::string data, std::string content) : dataDir(std::move(data)), contentDir(std::move(content))
    {
        storage = std::make_unique<Storage>(dataDir);
        fs::path root(contentDir);
        // Each fallback has the kind its readers expect: objects where members are looked up by
        // name, lists where entries are walked through.
        syllabuses = loadJson(root / "syllabuses.json", Json::Value(Json::arrayValue));
        books = loadJson(root / "books.json", Json::Value(Json::objectValue));
        classes = loadJson(root / "classes.json", Json::Value(Json::arrayValue));
        assignments = loadJson(root / "assignments.json", Json::Value(Json::arrayValue));
        courseware = loadJson(root / "courseware.json", Json::Value(Json::objectValue));
        startupChecks = loadJson(root / "startup.json", Json::Value(Json::objectValue));
        // Seeding happens once per data folder, all or nothing.
        if (storage->query("SELECT value FROM meta WHERE name = 'seeded'").empty()) {
            storage->exec("BEGIN");
            try {
                seed(root);
                // Written inside the same transaction as the seeded rows. If seeding throws, the
                // mark is rolled back with them and the next start tries again.
                storage->exec("INSERT INTO meta (name, value) VALUES ('seeded', ?)", {timestampNow()});
                storage->exec("COMMIT");
            } catch (...) {
                storage->exec("ROLLBACK");
                throw;
            }
        }
        registerHandlers();
    }

    // ---- waiting that stop() can cut short ----
    bool pause(int ms)
    {
        // True means the full time passed; false means the service is stopping. wait_for returns
        // the predicate's value, hence the negation, and a pause begun after "stopping" is set
        // returns at once.
        std::unique_lock<std::mutex> lock(waitMutex);
        return !waitSignal.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping.load(); });
    }

    // ---- seeding ----
    void seed(const fs::path& root)
    {
        Json::Value accounts = loadJson(root / "accounts.json", Json::Value(Json::arrayValue));
        for (const Json::Value& a : accounts) {
            // Values are matched to columns by position, so a new column needs its name, its "?"
            // and its value at the same place. Members missing from the file become "", except
            // coins and bronze, which become "0" because they are counts.
            storage->exec(
                "INSERT INTO accounts (user_id, login_name, password, key, type, firstname, lastname, nickname, year,"
                " avatar_id, email, parent_email, parent_firstname, parent_lastname, parent_password, class_id, "
                "book_id,"
                " syllabus_id, coins, bronze) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                {text(a, "user_id"),
                 text(a, "login_name"),
                 text(a, "password"),
                 text(a, "key"),
                 text(a, "type"),
                 text(a, "firstname"),
                 text(a, "lastname"),
                 text(a, "nickname"),
                 text(a, "year"),
                 text(a, "avatar_id"),
                 text(a, "email"),
                 text(a, "parent_email"),
                 text(a, "parent_firstname"),
                 text(a, "parent_lastname"),
                 text(a, "parent_password"),
                 text(a, "class_id"),
                 text(a, "book_id"),
                 text(a, "syllabus_id"),
                 text(a, "coins").empty() ? "0" : text(a, "coins"),
                 text(a, "bronze").empty() ? "0" : text(a, "bronze")});
        }
        Json::Value drawings = loadJson(root / "drawings.json", Json::Value(Json::arrayValue));
        for (const Json::Value& d : drawings) {
            // The file may hold a painting as ready text or as plain JSON. Text is stored
            // untouched; JSON is packed onto one line and given a closing newline.
            std::string data = d["data"].isString() ? d["data"].asString() : compact(d["data"]) + "\n";
            // A drawing without an owner goes to user 0, which is where the painting routes look
            // for models.
            storage->exec("INSERT INTO drawings (id, user_id, type, shared, data, updated) VALUES (?,?,?,?,?,?)",
                          {text(d, "id"), text(d, "user_id").empty() ? "0" : text(d, "user_id"), text(d, "type"),
                           text(d, "shared").empty() ? "0" : text(d, "shared"), data, text(d, "updated")});
        }
        Json::Value demos = loadJson(root / "demos.json", Json::Value(Json::arrayValue));
        for (const Json::Value& d : demos) {
            // Ready text or plain JSON, treated like the drawings above; each of these rows is
            // stored under user 0.
            std::string demo = d["demo"].isString() ? d["demo"].asString() : compact(d["demo"]) + "\n";
            storage->exec("INSERT INTO demos (user_id, question_id, demo, created) VALUES (0,?,?,?)",
                          {text(d, "question_id"), demo, text(d, "created")});
        }
    }

    // ---- accounts ----
    std::optional<Row> accountById(const std::string& userId)
    {
        // An id that is not a number gets the same empty result as an unknown one, without a
        // query.
        if (!isNumber(userId)) return std::nullopt;
        auto rows = storage->query("SELECT * FROM accounts WHERE user_id = ?", {userId});
        if (rows.empty()) return std::nullopt;
        return rows.front();
    }

    std::optional<Row> accountByLogin(const std::string& loginName)
    {
        auto rows = storage->query("SELECT * FROM accounts WHERE login_name = ?", {loginName});
        if (rows.empty()) return std::nullopt;
        return rows.front();
    }

    // Checks "user_id" and "key"; on failure fills the refusal to send.
    bool authenticate(const std::map<std::string, std::string>& params, Row& account, Reply& refused,
                      bool numericStatus = false)
    {
        // An absent parameter and an empty one are refused alike, and the message names the first
        // of the two that is lacking.
        for (const char* name : {"user_id", "key"}) {
            auto it = params.find(name);
            if (it == params.end() || it->second.empty()) {
                refused = refusal(std::string("missing parameter: ") + name, numericStatus);
                return false;
            }
        }
        // at() cannot throw here, since the loop above has shown that both names are present.
        auto found = accountById(params.at("user_id"));
        if (!found || (*found)["key"] != params.at("key")) {
            refused = refusal(kBadKey, numericStatus);
            return false;
        }
        // Filled only on success; after a refusal the caller's row is as it was.
        account = *found;
        return true;
    }

    static std::string param(const LoggedRequest& req, const char* name)
    {
        // An absent parameter and an empty one both give "". Code that must tell them apart has to
        // look in req.params, as "/update_drawing" does.
        auto it = req.params.find(name);
        return it == req.params.end() ? "" : it->second;
    }

    // A numeric id parameter in its plain form ("007" → "7"); false when it is
    // not digits.
    static bool idParam(const LoggedRequest& req, const char* name, std::string& id)
    {
        // The plain form matters because catalogue ids are compared as text, where "007" and "7"
        // differ. On failure "id" holds the raw parameter.
        id = param(req, name);
        if (!isNumber(id)) return false;
        id = std::to_string(std::atoi(id.c_str()));
        return true;
    }

    static bool missing(const LoggedRequest& req, std::initializer_list<const char*> names, Reply& refused,
                        bool numericStatus = false)
    {
        // Returns true when something is lacking, the opposite sense to authenticate, and reports
        // the first such name in the order given.
        for (const char* name : names) {
            if (param(req, name).empty()) {
                refused = refusal(std::string("missing parameter: ") + name, numericStatus);
                return true;
            }
        }
        return false;
    }

    // The "data" document of a form body. When the program left an "&" inside
    // the document unencoded, the form split it; the whole rest of the body after
    // "data=" is then the document.
    static bool dataDocument(const LoggedRequest& req, Json::Value& doc)
    {
        // With the body data={"t":"a&b"} the form yields only {"t":"a, which does not parse, and
        // the next line then reads the rest of the body after its first five characters. That
        // works only when "data" is the first field, and the body is taken as it stands, without
        // decoding.
        if (parseJson(param(req, "data"), doc) && doc.isObject()) return true;
        if (req.body.rfind("data=", 0) == 0 && parseJson(req.body.substr(5), doc) && doc.isObject()) return true;
        return false;
    }

    Account toAccount(const Row& row) const
    {
        Account account;
        account.userId = row.at("user_id");
        account.loginName = row.at("login_name");
        account.password = row.at("password");
        account.key = row.at("key");
        account.type = std::atoi(row.at("type").c_str());
        account.classId = row.at("class_id");
        // For columns a row may lack: these give "", whereas at() above throws when a column is
        // absent.
        auto member = [&row](const char* key) {
            auto it = row.find(key);
            return it == row.end() ? std::string() : it->second;
        };
        account.nickname = member("nickname");
        account.avatarId = member("avatar_id");
        account.parentEmail = member("parent_email");
        return account;
    }

    Account createAccount(const std::string& loginName, const std::string& password, int type,
                          const std::string& classId)
    {
        std::string key = randomKey();
        long long id = storage->exec(
            "INSERT INTO accounts (login_name, password, key, type, class_id, book_id, syllabus_id) "
            "VALUES (?,?,?,?,?,'','')",
            {loginName, password, key, std::to_string(type), classId});
        // The row is read back by its new id, so the result holds what the database stored and not
        // just the values passed in. The new account starts with no book and no syllabus.
        return toAccount(*accountById(std::to_string(id)));
    }

    // ---- books ----
    std::string syllabusOfBook(const std::string& bookId) const
    {
        // The first syllabus that lists the book wins. Ids are compared as text, so the caller has
        // to pass the plain form that idParam makes.
        for (const std::string& sid : books.getMemberNames())
            for (const Json::Value& b : books[sid])
                if (text(b, "book_id") == bookId) return sid;
        return "";
    }

    std::string syllabusName(const std::string& syllabusId) const
    {
        for (const Json::Value& s : syllabuses)
            if (text(s, "id") == syllabusId) return text(s, "name");
        return "";
    }

    // The book document, or null when there is no such book.
    Json::Value bookDocument(const std::string& bookId)
    {
        // Only the number is used from here on, so no other part of the parameter can get into the
        // file name below. Text that does not start with a number becomes 0.
        int id = std::atoi(bookId.c_str());
        std::string source;
        {
            // The text is copied under the lock, and reading the disk and parsing happen after it
            // is released.
            std::lock_guard<std::mutex> lock(overrideMutex);
            auto it = bookOverrides.find(id);
            if (it != bookOverrides.end()) source = it->second;
        }
        if (source.empty()) {
            bool ok = false;
            source = readFile(fs::path(contentDir) / "books" / ("book_" + std::to_string(id) + ".json"), &ok);
            if (!ok) return Json::Value();
        }
        Json::Value doc;
        // A document that does not parse, or is not an object, looks to callers the same as a
        // missing book.
        if (!parseJson(source, doc) || !doc.isObject()) return Json::Value();
        insertScripts(doc);
        return doc;
    }

    // A string "@script:<file>" anywhere in a document becomes that widget script's code,
    // so pages always carry the scripts that are in the content folder right now.
    void insertScripts(Json::Value& value)
    {
        if (value.isString()) {
            std::string s = value.asString();
            Json::Value nested;
            // The search for the mark comes before the parse, so ordinary strings are not parsed
            // at all. A sentence that merely mentions the mark does not parse as a list or object
            // and stays as it is. After the change the value is packed into a string again,
            // because its reader expects text there.
            if (s.rfind("@script:", 0) != 0 && s.find("@script:") != std::string::npos && parseJson(s, nested) &&
                (nested.isArray() || nested.isObject())) {
                // A page's element list travels as JSON text inside the question.
                insertScripts(nested);
                value = compact(nested);
            } else if (s.rfind("@script:", 0) == 0) {
                // The mark is eight characters long, so "@script:clock.js" leaves "clock.js".
                std::string name = s.substr(8);
                bool ok = false;
                std::string code;
                if (isPlainFileName(name)) code = readFile(fs::path(contentDir) / "scripts" / name, &ok);
                // A script that cannot be read leaves a one-line script comment in its place, so
                // the rest of the book still loads. Inserted code is not searched for further
                // marks.
                value = ok ? code : std::string("// widget script ") + name + " is not available\n";
            }
        } else if (value.isArray()) {
            // The reference is needed: a copy of each item would be changed and thrown away.
            for (Json::Value& item : value) insertScripts(item);
        } else if (value.isObject()) {
            for (const std::string& name : value.getMemberNames()) insertScripts(value[name]);
        }
    }

    bool fileBytes(const std::string& name, std::string& bytes)
    {
        {
            // Overrides come first, before both the name test and the disk, so a picture can be
            // replaced or added without touching the content folder.
            std::lock_guard<std::mutex> lock(overrideMutex);
            auto it = fileOverrides.find(name);
            if (it != fileOverrides.end()) {
                bytes = it->second;
                return true;
            }
        }
        // The name is joined to the images folder below, so only a plain file name may go further.
        if (!isPlainFileName(name)) return false;
        bool ok = false;
        bytes = readFile(fs::path(contentDir) / "images" / name, &ok);
        return ok;
    }

    Reply imageStream(const std::vector<std::string>& wanted)
    {
        std::vector<std::pair<std::string, std::string>> files;
        // The bytes are gathered before anything is written because the stream opens with its
        // count. Names without a file are left out silently: three wanted with one missing gives
        // "Total:2".
        for (const std::string& name : wanted) {
            std::string bytes;
            if (fileBytes(name, bytes)) files.emplace_back(name, bytes);
        }
        Reply reply;
        reply.stream = true;
        reply.contentType = "application/octet-stream";
        reply.body = "Total:" + std::to_string(files.size()) + "\n\n";
        for (const auto& [name, bytes] : files) {
            // The length counts the raw bytes that follow the blank line. Nothing separates one
            // file's bytes from the next "File:" line, so a reader depends on this number to find
            // it.
            reply.body += "File:" + name + "\nPath:/exerciseImgs/" + name +
                          "\nContent-Length: " + std::to_string(bytes.size()) + "\r\n\r\n";
            reply.body += bytes;
        }
        reply.body += kStreamEndMark;
        return reply;
    }

    // Rebuilds the stream as the switched-on stream faults want it.
    std::string faultyStream(const std::vector<std::pair<std::string, std::string>>& files,
                             const Faults::StreamFaults& f, bool& cut)
    {
        // A negative "announce" means the true count; zero or more is sent as the count, whatever
        // number of files follows.
        std::string out = "Total:" + std::to_string(f.announce >= 0 ? f.announce : int(files.size())) + "\n\n";
        cut = false;
        int index = 0;
        for (const auto& [name, bytes] : files) {
            // With cutAfter 1 and three files, the first is written whole and the stream stops
            // there without its end mark. With 0 only the "Total" line is left. A value at or
            // above the number of files cuts nothing, and a negative one switches the fault off.
            if (f.cutAfter >= 0 && index >= f.cutAfter) {
                cut = true;
                return out;
            }
            // This fault touches the first file only: its header opens with "Name:" in place of
            // "File:", and the path, length and bytes stay right.
            if (index == 0 && f.headerWithoutFile)
                out += "Name:" + name + "\nPath:/exerciseImgs/" + name + "\nContent-Length: ";
            else
                out += "File:" + name + "\nPath:/exerciseImgs/" + name + "\nContent-Length: ";
            out += std::to_string(bytes.size()) + "\r\n\r\n" + bytes;
            ++index;
        }
        if (f.cutAfter >= 0 && index >= f.cutAfter && f.cutAfter < int(files.size())) cut = true;
        if (!cut) out += kStreamEndMark;
        return out;
    }

    // ---- handlers ----
    void registerHandlers()
    {
        registerAccountRoutes();
        registerLearningRoutes();
        registerClassroomRoutes();
        registerPaintingRoutes();
    }
    void registerAccountRoutes();    // AccountRoutes.cpp
    void registerLearningRoutes();   // LearningRoutes.cpp
    void registerClassroomRoutes();  // ClassroomRoutes.cpp
    void registerPaintingRoutes();   // PaintingRoutes.cpp
    Reply loadfiles(const LoggedRequest& req);
    Reply courseList(const LoggedRequest& req, const char* source, const char* member, bool byBook);
    void applyStartupChecks(const std::string& userId, Json::Value& reply);

    Json::Value loginReply(const Row& a)
    {
        // Needs a complete accounts row, such as accountById returns, since at() throws for a
        // column that is not there.
        Json::Value v = success();
        v["id"] = a.at("user_id");
        v["key"] = a.at("key");
        v["firstname"] = a.at("firstname");
        v["lastname"] = a.at("lastname");
        v["nickname"] = a.at("nickname");
        v["year"] = a.at("year");
        v["avatar_id"] = a.at("avatar_id");
        v["bronze"] = a.at("bronze");
        v["coins"] = a.at("coins");
        v["book_id"] = a.at("book_id");
        v["syllabus_id"] = a.at("syllabus_id");
        v["syllabus_name"] = syllabusName(a.at("syllabus_id"));
        v["book_name"] = bookName(a.at("book_id"));
        v["parent_firstname"] = a.at("parent_firstname");
        v["parent_lastname"] = a.at("parent_lastname");
        v["parent_password"] = a.at("parent_password");
        // Type 3 accounts get an empty parent id. For the others it is worked out from the user id
        // and not stored: user 12 gets "5012".
        v["parent_id"] = a.at("type") == "3" ? "" : std::to_string(5000 + std::atoi(a.at("user_id").c_str()));
        v["parent_email"] = a.at("parent_email");
        v["email"] = a.at("email");
        v["uid"] = a.at("login_name");
        // An account whose class is unknown gets an empty object here, so both class members below
        // come out as "".
        Json::Value cls = classById(a.at("class_id"));
        v["class_name"] = text(cls, "name");
        v["class_uid"] = text(cls, "uid");
        return v;
    }

    std::string bookName(const std::string& bookId) const
    {
        // Searches in the same order as syllabusOfBook, so a book listed twice gets its name and
        // its syllabus from the same place.
        for (const std::string& sid : books.getMemberNames())
            for (const Json::Value& b : books[sid])
                if (text(b, "book_id") == bookId) return text(b, "book_name");
        return "";
    }

    Json::Value classById(const std::string& classId) const
    {
        for (const Json::Value& c : classes)
            if (text(c, "class_id") == classId) return c;
        // An empty object and not null, so callers can treat the result as a class without testing
        // it.
        return Json::Value(Json::objectValue);
    }

    void handle(const httplib::Request& req, const std::string& body, httplib::Response& res);
};

}  // namespace standin
