#include "StandinServer.h"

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

#include "Storage.h"
#include "Text.h"

namespace fs = std::filesystem;

namespace standin {

namespace {

// The end of a "/loadfiles" stream: fourteen literal characters.
const char* kStreamEndMark = ":-)/r/n/r/n(-:";
const char* kWrongLogin = "username or password is incorrect";
const char* kBadKey = "key is not right, please sign in again";

std::string readFile(const fs::path& path, bool* ok = nullptr) {
  std::ifstream in(path, std::ios::binary);
  if (ok) *ok = bool(in);
  if (!in) return "";
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool parseJson(const std::string& text, Json::Value& value) {
  Json::CharReaderBuilder builder;
  builder["collectComments"] = false;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  return reader->parse(text.data(), text.data() + text.size(), &value, &errors);
}

std::string compact(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, value);
}

Json::Value loadJson(const fs::path& path, const Json::Value& fallback) {
  bool ok = false;
  std::string text = readFile(path, &ok);
  Json::Value value;
  if (!ok || !parseJson(text, value)) return fallback;
  return value;
}

std::string text(const Json::Value& value, const char* member) {
  if (!value.isObject() || !value.isMember(member)) return "";
  const Json::Value& v = value[member];
  if (v.isString()) return v.asString();
  if (v.isIntegral()) return std::to_string(v.asLargestInt());
  if (v.isNumeric() || v.isBool()) return v.asString();
  return "";
}

// A password of six digits that is easy for a child to type.
std::string sixDigits() { return std::to_string(100000 + std::stoul(randomKey().substr(0, 8), nullptr, 16) % 900000); }

struct Reply {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  bool stream = false;  // body is a "/loadfiles" stream, sent under the stream faults
};

Reply json(const Json::Value& value) {
  Reply reply;
  reply.body = compact(value);
  return reply;
}

// Most paths carry "status" as text; the profile paths read it as a truth value.
Reply refusal(const std::string& message, bool numericStatus = false) {
  Json::Value value(Json::objectValue);
  if (numericStatus)
    value["status"] = 0;
  else
    value["status"] = "0";
  value["message"] = message;
  return json(value);
}

Json::Value success() {
  Json::Value value(Json::objectValue);
  value["status"] = "1";
  value["message"] = "";
  return value;
}

// Image names the program's loader looks for in a text.
std::vector<std::string> exerciseImageNames(const std::string& source) {
  static const std::regex pattern("([0-9]{7})(\\.png)|s[0-9]+_[0-9]+_[0-9]+\\.png");
  std::vector<std::string> names;
  for (auto it = std::sregex_iterator(source.begin(), source.end(), pattern); it != std::sregex_iterator(); ++it) {
    std::string name = it->str();
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

}  // namespace

struct Server::Impl {
  std::string dataDir;
  std::string contentDir;
  std::unique_ptr<Storage> storage;
  Faults faults;

  std::unique_ptr<httplib::Server> http;  // a fresh one for every start()
  std::thread listener;
  std::atomic<int> boundPort{-1};
  std::atomic<bool> stopping{false};
  std::mutex waitMutex;
  std::condition_variable waitSignal;

  mutable std::mutex logMutex;
  std::vector<LoggedRequest> log;

  // Seeded world, read once from the content folder.
  Json::Value syllabuses, books, classes, assignments, courseware;
  std::mutex overrideMutex;
  std::map<int, std::string> bookOverrides;
  std::map<std::string, std::string> fileOverrides;

  using Handler = std::function<Reply(const LoggedRequest&)>;
  std::map<std::string, Handler> handlers;

  Impl(std::string data, std::string content) : dataDir(std::move(data)), contentDir(std::move(content)) {
    storage = std::make_unique<Storage>(dataDir);
    fs::path root(contentDir);
    syllabuses = loadJson(root / "syllabuses.json", Json::Value(Json::arrayValue));
    books = loadJson(root / "books.json", Json::Value(Json::objectValue));
    classes = loadJson(root / "classes.json", Json::Value(Json::arrayValue));
    assignments = loadJson(root / "assignments.json", Json::Value(Json::arrayValue));
    courseware = loadJson(root / "courseware.json", Json::Value(Json::objectValue));
    // Seeding happens once per data folder, all or nothing.
    if (storage->query("SELECT value FROM meta WHERE name = 'seeded'").empty()) {
      storage->exec("BEGIN");
      try {
        seed(root);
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
  bool pause(int ms) {
    std::unique_lock<std::mutex> lock(waitMutex);
    return !waitSignal.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping.load(); });
  }

  // ---- seeding ----
  void seed(const fs::path& root) {
    Json::Value accounts = loadJson(root / "accounts.json", Json::Value(Json::arrayValue));
    for (const Json::Value& a : accounts) {
      storage->exec(
          "INSERT INTO accounts (user_id, login_name, password, key, type, firstname, lastname, nickname, year,"
          " avatar_id, email, parent_email, parent_firstname, parent_lastname, parent_password, class_id, book_id,"
          " syllabus_id, coins, bronze) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
          {text(a, "user_id"), text(a, "login_name"), text(a, "password"), text(a, "key"), text(a, "type"),
           text(a, "firstname"), text(a, "lastname"), text(a, "nickname"), text(a, "year"), text(a, "avatar_id"),
           text(a, "email"), text(a, "parent_email"), text(a, "parent_firstname"), text(a, "parent_lastname"),
           text(a, "parent_password"), text(a, "class_id"), text(a, "book_id"), text(a, "syllabus_id"),
           text(a, "coins").empty() ? "0" : text(a, "coins"), text(a, "bronze").empty() ? "0" : text(a, "bronze")});
    }
    Json::Value drawings = loadJson(root / "drawings.json", Json::Value(Json::arrayValue));
    for (const Json::Value& d : drawings) {
      std::string data = d["data"].isString() ? d["data"].asString() : compact(d["data"]) + "\n";
      storage->exec("INSERT INTO drawings (id, user_id, type, shared, data, updated) VALUES (?,?,?,?,?,?)",
                    {text(d, "id"), text(d, "user_id").empty() ? "0" : text(d, "user_id"), text(d, "type"),
                     text(d, "shared").empty() ? "0" : text(d, "shared"), data, text(d, "updated")});
    }
    Json::Value demos = loadJson(root / "demos.json", Json::Value(Json::arrayValue));
    for (const Json::Value& d : demos) {
      std::string demo = d["demo"].isString() ? d["demo"].asString() : compact(d["demo"]) + "\n";
      storage->exec("INSERT INTO demos (user_id, question_id, demo, created) VALUES (0,?,?,?)",
                    {text(d, "question_id"), demo, text(d, "created")});
    }
  }

  // ---- accounts ----
  std::optional<Row> accountById(const std::string& userId) {
    if (!isNumber(userId)) return std::nullopt;
    auto rows = storage->query("SELECT * FROM accounts WHERE user_id = ?", {userId});
    if (rows.empty()) return std::nullopt;
    return rows.front();
  }

  std::optional<Row> accountByLogin(const std::string& loginName) {
    auto rows = storage->query("SELECT * FROM accounts WHERE login_name = ?", {loginName});
    if (rows.empty()) return std::nullopt;
    return rows.front();
  }

  // Checks "user_id" and "key"; on failure fills the refusal to send.
  bool authenticate(const std::map<std::string, std::string>& params, Row& account, Reply& refused,
                    bool numericStatus = false) {
    for (const char* name : {"user_id", "key"}) {
      auto it = params.find(name);
      if (it == params.end() || it->second.empty()) {
        refused = refusal(std::string("missing parameter: ") + name, numericStatus);
        return false;
      }
    }
    auto found = accountById(params.at("user_id"));
    if (!found || (*found)["key"] != params.at("key")) {
      refused = refusal(kBadKey, numericStatus);
      return false;
    }
    account = *found;
    return true;
  }

  static std::string param(const LoggedRequest& req, const char* name) {
    auto it = req.params.find(name);
    return it == req.params.end() ? "" : it->second;
  }

  static bool missing(const LoggedRequest& req, std::initializer_list<const char*> names, Reply& refused,
                      bool numericStatus = false) {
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
  static bool dataDocument(const LoggedRequest& req, Json::Value& doc) {
    if (parseJson(param(req, "data"), doc) && doc.isObject()) return true;
    if (req.body.rfind("data=", 0) == 0 && parseJson(req.body.substr(5), doc) && doc.isObject()) return true;
    return false;
  }

  Account toAccount(const Row& row) const {
    Account account;
    account.userId = row.at("user_id");
    account.loginName = row.at("login_name");
    account.password = row.at("password");
    account.key = row.at("key");
    account.type = std::atoi(row.at("type").c_str());
    account.classId = row.at("class_id");
    return account;
  }

  Account createAccount(const std::string& loginName, const std::string& password, int type,
                        const std::string& classId) {
    std::string key = randomKey();
    long long id = storage->exec(
        "INSERT INTO accounts (login_name, password, key, type, class_id, book_id, syllabus_id) "
        "VALUES (?,?,?,?,?,'','')",
        {loginName, password, key, std::to_string(type), classId});
    return toAccount(*accountById(std::to_string(id)));
  }

  // ---- books ----
  std::string syllabusOfBook(const std::string& bookId) const {
    for (const std::string& sid : books.getMemberNames())
      for (const Json::Value& b : books[sid])
        if (text(b, "book_id") == bookId) return sid;
    return "";
  }

  std::string syllabusName(const std::string& syllabusId) const {
    for (const Json::Value& s : syllabuses)
      if (text(s, "id") == syllabusId) return text(s, "name");
    return "";
  }

  // The book document, or null when there is no such book.
  Json::Value bookDocument(const std::string& bookId) {
    int id = std::atoi(bookId.c_str());
    std::string source;
    {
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
    if (!parseJson(source, doc) || !doc.isObject()) return Json::Value();
    insertScripts(doc);
    return doc;
  }

  // A string "@script:<file>" anywhere in a document becomes that widget script's code,
  // so pages always carry the scripts that are in the content folder right now.
  void insertScripts(Json::Value& value) {
    if (value.isString()) {
      std::string s = value.asString();
      Json::Value nested;
      if (s.rfind("@script:", 0) != 0 && s.find("@script:") != std::string::npos && parseJson(s, nested) &&
          (nested.isArray() || nested.isObject())) {
        // A page's element list travels as JSON text inside the question.
        insertScripts(nested);
        value = compact(nested);
      } else if (s.rfind("@script:", 0) == 0) {
        std::string name = s.substr(8);
        bool ok = false;
        std::string code;
        if (isPlainFileName(name)) code = readFile(fs::path(contentDir) / "scripts" / name, &ok);
        value = ok ? code : std::string("// widget script ") + name + " is not available\n";
      }
    } else if (value.isArray()) {
      for (Json::Value& item : value) insertScripts(item);
    } else if (value.isObject()) {
      for (const std::string& name : value.getMemberNames()) insertScripts(value[name]);
    }
  }

  bool fileBytes(const std::string& name, std::string& bytes) {
    {
      std::lock_guard<std::mutex> lock(overrideMutex);
      auto it = fileOverrides.find(name);
      if (it != fileOverrides.end()) {
        bytes = it->second;
        return true;
      }
    }
    if (!isPlainFileName(name)) return false;
    bool ok = false;
    bytes = readFile(fs::path(contentDir) / "images" / name, &ok);
    return ok;
  }

  Reply imageStream(const std::vector<std::string>& wanted) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& name : wanted) {
      std::string bytes;
      if (fileBytes(name, bytes)) files.emplace_back(name, bytes);
    }
    Reply reply;
    reply.stream = true;
    reply.contentType = "application/octet-stream";
    reply.body = "Total:" + std::to_string(files.size()) + "\n\n";
    for (const auto& [name, bytes] : files) {
      reply.body += "File:" + name + "\nPath:/exerciseImgs/" + name + "\nContent-Length: " +
                    std::to_string(bytes.size()) + "\r\n\r\n";
      reply.body += bytes;
    }
    reply.body += kStreamEndMark;
    return reply;
  }

  // Rebuilds the stream as the switched-on stream faults want it.
  std::string faultyStream(const std::vector<std::pair<std::string, std::string>>& files,
                           const Faults::StreamFaults& f, bool& cut) {
    std::string out = "Total:" + std::to_string(f.announce >= 0 ? f.announce : int(files.size())) + "\n\n";
    cut = false;
    int index = 0;
    for (const auto& [name, bytes] : files) {
      if (f.cutAfter >= 0 && index >= f.cutAfter) {
        cut = true;
        return out;
      }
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
  void registerHandlers();
  Reply loadfiles(const LoggedRequest& req);
  Reply courseList(const LoggedRequest& req, const char* source, const char* member, bool byBook);

  Json::Value loginReply(const Row& a) {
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
    v["parent_id"] = a.at("type") == "3" ? "" : std::to_string(5000 + std::atoi(a.at("user_id").c_str()));
    v["parent_email"] = a.at("parent_email");
    v["email"] = a.at("email");
    v["uid"] = a.at("login_name");
    Json::Value cls = classById(a.at("class_id"));
    v["class_name"] = text(cls, "name");
    v["class_uid"] = text(cls, "uid");
    return v;
  }

  std::string bookName(const std::string& bookId) const {
    for (const std::string& sid : books.getMemberNames())
      for (const Json::Value& b : books[sid])
        if (text(b, "book_id") == bookId) return text(b, "book_name");
    return "";
  }

  Json::Value classById(const std::string& classId) const {
    for (const Json::Value& c : classes)
      if (text(c, "class_id") == classId) return c;
    return Json::Value(Json::objectValue);
  }

  void handle(const httplib::Request& req, const std::string& body, httplib::Response& res);
};

void Server::Impl::registerHandlers() {
  auto& h = handlers;

  // ---- accounts ----
  h["/user_login"] = [this](const LoggedRequest& req) {
    Reply refused;
    if (missing(req, {"username", "password"}, refused)) return refused;
    auto account = accountByLogin(param(req, "username"));
    bool teacher = param(req, "type") == "3";
    if (!account || (*account)["password"] != param(req, "password") || ((*account)["type"] == "3") != teacher)
      return refusal(kWrongLogin);
    return json(loginReply(*account));
  };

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
  h["/get_password"] = [passwordReminder](const LoggedRequest& req) {
    return passwordReminder(req, "parent_email", false);
  };
  h["/get_teacher_password"] = [passwordReminder](const LoggedRequest& req) {
    return passwordReminder(req, "teacher_email", true);
  };

  h["/user_register"] = [this](const LoggedRequest& req) {
    Reply refused;
    std::lock_guard<std::mutex> lock(storage->mutex());
    if (param(req, "guest") == "1") {
      Account a = createAccount("guest-" + randomKey().substr(0, 8), sixDigits(), 2,
                                "");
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
    if (!isNumber(avatar) || std::atoi(avatar.c_str()) < 1 || std::atoi(avatar.c_str()) > 6) avatar = "1";
    std::string password = sixDigits();
    std::string parentPassword = sixDigits();
    Account a = createAccount("new-" + randomKey(), password, 1, "");
    std::string base;
    for (unsigned char c : param(req, "first_name"))
      if (std::isalnum(c)) base += char(std::tolower(c));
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
    v["parent_id"] = std::to_string(5000 + std::atoi(a.userId.c_str()));
    return json(v);
  };

  h["/user_autologin"] = [this](const LoggedRequest& req) {
    Row a;
    Reply refused;
    if (!authenticate(req.params, a, refused)) return refused;
    Json::Value v = success();
    Json::Value doc = bookDocument(a["book_id"]);
    v["data_version"] = doc.isObject() && !text(doc, "book_version").empty() ? text(doc, "book_version") : "1.0";
    v["app_version"] = "120";
    v["min_app_version"] = "1";
    v["book_id"] = a["book_id"];
    v["syllabus_id"] = a["syllabus_id"];
    v["syllabus_name"] = syllabusName(a["syllabus_id"]);
    v["book_name"] = bookName(a["book_id"]);
    return json(v);
  };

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
    std::lock_guard<std::mutex> lock(storage->mutex());
    auto other = accountByLogin(param(req, "username"));
    if (other && (*other)["user_id"] != a["user_id"]) return refusal("username has been used", true);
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
      for (char& ch : t) ch = char(std::toupper(static_cast<unsigned char>(ch)));
      return t;
    };
    std::string uid = upper(param(req, "class_uid"));
    for (const Json::Value& c : classes) {
      if (!uid.empty() && upper(text(c, "uid")) == uid) {
        storage->exec("UPDATE accounts SET class_id = ? WHERE user_id = ?", {text(c, "class_id"), a["user_id"]});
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

  // ---- learning path ----
  h["/get_syllabus"] = [this](const LoggedRequest& req) {
    Row a;
    Reply refused;
    if (!authenticate(req.params, a, refused)) return refused;
    Json::Value v = success();
    v["syllabus"] = syllabuses;
    return json(v);
  };

  h["/get_books"] = [this](const LoggedRequest& req) {
    Row a;
    Reply refused;
    if (!authenticate(req.params, a, refused)) return refused;
    std::string sid = param(req, "syllabus_id");
    if (!isNumber(sid)) return refusal("syllabus_id is not right");
    sid = std::to_string(std::atoi(sid.c_str()));
    if (!books.isMember(sid)) return refusal("syllabus not found");
    Json::Value v = success();
    v["books"] = books[sid];
    return json(v);
  };

  h["/get_book_content"] = [this](const LoggedRequest& req) {
    Row a;
    Reply refused;
    if (!authenticate(req.params, a, refused)) return refused;
    std::string bid = param(req, "book_id");
    if (!isNumber(bid)) return refusal("book_id is not right");
    bid = std::to_string(std::atoi(bid.c_str()));
    Json::Value doc = bookDocument(bid);
    if (!doc.isObject()) return refusal("book not found");
    doc["status"] = "1";
    doc["message"] = "";
    // "self" asks the program to fetch this book's pictures from the per-book address.
    if (text(doc, "images_url") == "self")
      doc["images_url"] = "http://127.0.0.1:" + std::to_string(boundPort.load()) + "/book_images?book_id=" + bid;
    else if (!doc.isMember("images_url"))
      doc["images_url"] = "";
    if (!doc.isMember("book_name")) doc["book_name"] = bookName(bid);
    return json(doc);
  };

  h["/set_user_book"] = [this](const LoggedRequest& req) {
    Row a;
    Reply refused;
    if (!authenticate(req.params, a, refused)) return refused;
    std::string bid = param(req, "book_id");
    if (!isNumber(bid)) return refusal("book_id is not right");
    bid = std::to_string(std::atoi(bid.c_str()));
    Json::Value doc = bookDocument(bid);
    if (!doc.isObject()) return refusal("book not found");
    storage->exec("UPDATE accounts SET book_id = ?, syllabus_id = ? WHERE user_id = ?",
                  {bid, syllabusOfBook(bid), a["user_id"]});
    Json::Value v = success();
    v["book_version"] = text(doc, "book_version").empty() ? "1.0" : text(doc, "book_version");
    return json(v);
  };

  h["/student_history"] = [this](const LoggedRequest& req) {
    Reply refused;
    if (missing(req, {"data"}, refused)) return refused;
    Json::Value doc;
    if (!dataDocument(req, doc)) return refusal("data is not valid JSON");
    std::map<std::string, std::string> ids{{"user_id", text(doc, "user_id")}, {"key", text(doc, "key")}};
    Row a;
    if (!authenticate(ids, a, refused)) return refused;
    if (!doc["practices"].isArray()) return refusal("practices are missing");
    std::string coins = text(doc, "coins");
    int gained = isNumber(coins) ? std::atoi(coins.c_str()) : 0;
    std::string now = timestampNow();
    std::lock_guard<std::mutex> lock(storage->mutex());
    storage->exec(
        "INSERT INTO histories (user_id, type, type_id, assignment_id, submitted, coins, body, created) "
        "VALUES (?,?,?,?,?,?,?,?)",
        {a["user_id"], text(doc, "type"), text(doc, "type_id"), text(doc, "assignment_id"), text(doc, "submitted"),
         std::to_string(gained), compact(doc), now});
    storage->exec("UPDATE accounts SET coins = coins + ? WHERE user_id = ?", {std::to_string(gained), a["user_id"]});
    std::string bronze = text(doc, "bronze");
    if (isNumber(bronze)) storage->exec("UPDATE accounts SET bronze = ? WHERE user_id = ?", {bronze, a["user_id"]});
    if (text(doc, "type") == "task" && !text(doc, "assignment_id").empty() && text(doc, "submitted") == "1")
      storage->exec("INSERT OR REPLACE INTO submissions (user_id, assignment_id, updated) VALUES (?,?,?)",
                    {a["user_id"], text(doc, "assignment_id"), now});
    return json(success());
  };

  h["/addcoins_history"] = [this](const LoggedRequest& req) {
    Row a;
    Reply refused;
    if (!authenticate(req.params, a, refused)) return refused;
    std::string coins = param(req, "coins");
    if (!isNumber(coins)) return refusal("coins is not a number");
    storage->exec("UPDATE accounts SET coins = ? WHERE user_id = ?", {coins, a["user_id"]});
    storage->exec("INSERT INTO coin_reports (user_id, coins, created) VALUES (?,?,?)",
                  {a["user_id"], coins, timestampNow()});
    return json(success());
  };

  h["/loadfiles"] = [this](const LoggedRequest& req) { return loadfiles(req); };

  h["/book_images"] = [this](const LoggedRequest& req) {
    std::string bid = param(req, "book_id");
    if (!isNumber(bid)) return refusal("book_id is not right");
    Json::Value doc = bookDocument(bid);
    if (!doc.isObject()) return refusal("book not found");
    return imageStream(exerciseImageNames(compact(doc)));
  };

  // ---- demonstrations ----
  h["/get_demo"] = [this](const LoggedRequest& req) {
    Row a;
    Reply refused;
    if (!authenticate(req.params, a, refused)) return refused;
    if (missing(req, {"question_id"}, refused)) return refused;
    auto rows = storage->query(
        "SELECT id, demo, created FROM demos WHERE question_id = ? AND (user_id = 0 OR user_id = ?) ORDER BY id",
        {param(req, "question_id"), a["user_id"]});
    Json::Value v = success();
    v["demos"] = Json::Value(Json::arrayValue);
    for (auto& row : rows) {
      Json::Value d(Json::objectValue);
      d["id"] = row["id"];
      d["demo"] = row["demo"];
      d["created"] = row["created"];
      v["demos"].append(d);
    }
    return json(v);
  };

  h["/save_demos"] = [this](const LoggedRequest& req) {
    Row a;
    Reply refused;
    if (!authenticate(req.params, a, refused)) return refused;
    if (missing(req, {"question_id", "demo"}, refused)) return refused;
    Json::Value demo;
    if (!parseJson(param(req, "demo"), demo) || !demo.isObject()) return refusal("demo is not valid JSON");
    long long id = storage->exec("INSERT INTO demos (user_id, question_id, demo, created) VALUES (?,?,?,?)",
                                 {a["user_id"], param(req, "question_id"), param(req, "demo"), timestampNow()});
    Json::Value v = success();
    v["id"] = std::to_string(id);
    return json(v);
  };

  h["/delete_demo"] = [this](const LoggedRequest& req) {
    Row a;
    Reply refused;
    if (!authenticate(req.params, a, refused)) return refused;
    if (missing(req, {"question_id", "demo_id"}, refused)) return refused;
    std::lock_guard<std::mutex> lock(storage->mutex());
    auto rows = storage->query("SELECT id FROM demos WHERE id = ? AND user_id = ? AND question_id = ?",
                               {param(req, "demo_id"), a["user_id"], param(req, "question_id")});
    if (rows.empty()) return refusal("demo not found");
    storage->exec("DELETE FROM demos WHERE id = ?", {param(req, "demo_id")});
    return json(success());
  };

  // ---- assignments and courseware ----
  h["/get_assignments"] = [this](const LoggedRequest& req) {
    Row a;
    Reply refused;
    if (!authenticate(req.params, a, refused)) return refused;
    std::string since = param(req, "max_updated");
    if (since.empty()) since = "0";
    auto done = storage->query("SELECT assignment_id, updated FROM submissions WHERE user_id = ?", {a["user_id"]});
    Json::Value v = success();
    v["timenow"] = timestampNow();
    v["assignments"] = Json::Value(Json::arrayValue);
    for (Json::Value item : assignments) {
      if (text(item, "class_id") != a["class_id"]) continue;
      item.removeMember("class_id");
      item["submitted"] = "0";
      for (auto& row : done) {
        if (row["assignment_id"] == text(item, "assignment_id")) {
          item["submitted"] = "1";
          if (row["updated"] > text(item, "updated")) item["updated"] = row["updated"];
        }
      }
      if (text(item, "updated") > since) v["assignments"].append(item);
    }
    return json(v);
  };

  h["/updatetask"] = [this](const LoggedRequest& req) { return courseList(req, "tasks", "tasks", true); };
  h["/update_nowcourseware"] = [this](const LoggedRequest& req) {
    return courseList(req, "courseware", "courseware", false);
  };
  h["/get_class_courseware"] = [this](const LoggedRequest& req) {
    return courseList(req, "courseware", "courseware", false);
  };
  h["/updateteachertask"] = [this](const LoggedRequest& req) {
    return courseList(req, "teacher_tasks", "tasks", false);
  };
  h["/updatefavorite"] = [this](const LoggedRequest& req) { return courseList(req, "favorites", "favorites", false); };

  // ---- paintings ----
  auto drawingList = [this](const LoggedRequest& req, bool newer) {
    Row a;
    Reply refused;
    if (!authenticate(req.params, a, refused)) return refused;
    std::string type = param(req, "type");
    std::string sql;
    std::vector<std::string> args;
    if (type == "shared") {
      // Others' shared paintings only: the pupil's own come with "user_drawing", and the
      // program keeps one row per id, so listing them twice would stall its fetch loop.
      sql = "SELECT id, 'shared' AS type, shared, data, updated FROM drawings WHERE shared = '2' AND user_id <> ?";
      args.push_back(a["user_id"]);
    } else if (type == "user_drawing") {
      sql = "SELECT * FROM drawings WHERE type = 'user_drawing' AND user_id = ?";
      args.push_back(a["user_id"]);
    } else if (type == "drawing" || type == "coloring") {
      sql = "SELECT * FROM drawings WHERE type = ? AND user_id = 0";
      args.push_back(type);
    } else {
      return refusal("type is not right");
    }
    if (newer) {
      std::string maxid = param(req, "maxid");
      if (maxid.empty()) maxid = "0";
      if (!isNumber(maxid)) return refusal("maxid is not a number");
      sql += " AND id > ?";
      args.push_back(maxid);
    }
    auto rows = storage->query(sql + " ORDER BY id", args);
    // The program asks again after every page until the status is not "1",
    // so an empty page must say so or it would ask forever.
    if (rows.empty()) return refusal("no more");
    Json::Value v = success();
    v["drawings"] = Json::Value(Json::arrayValue);
    for (auto& row : rows) {
      Json::Value d(Json::objectValue);
      for (const char* m : {"id", "type", "shared", "data", "updated"}) d[m] = row[m];
      v["drawings"].append(d);
    }
    return json(v);
  };
  h["/get_drawing"] = [drawingList](const LoggedRequest& req) { return drawingList(req, false); };
  h["/get_newdrawing"] = [drawingList](const LoggedRequest& req) { return drawingList(req, true); };

  h["/save_drawing"] = [this](const LoggedRequest& req) {
    Row a;
    Reply refused;
    if (!authenticate(req.params, a, refused)) return refused;
    if (missing(req, {"data"}, refused)) return refused;
    Json::Value data;
    if (!parseJson(param(req, "data"), data) || !data.isObject()) return refusal("data is not valid JSON");
    std::string shared = param(req, "shared") == "2" ? "2" : "0";
    std::string type = param(req, "type").empty() ? "user_drawing" : param(req, "type");
    if (type != "user_drawing") return refusal("type is not right");
    long long id = storage->exec("INSERT INTO drawings (user_id, type, shared, data, updated) VALUES (?,?,?,?,?)",
                                 {a["user_id"], type, shared, param(req, "data"), timestampNow()});
    Json::Value v = success();
    v["id"] = std::to_string(id);
    return json(v);
  };

  h["/update_drawing"] = [this](const LoggedRequest& req) {
    Row a;
    Reply refused;
    if (!authenticate(req.params, a, refused)) return refused;
    if (missing(req, {"id", "data"}, refused)) return refused;
    Json::Value data;
    if (!parseJson(param(req, "data"), data) || !data.isObject()) return refusal("data is not valid JSON");
    std::lock_guard<std::mutex> lock(storage->mutex());
    auto rows = storage->query("SELECT shared FROM drawings WHERE id = ? AND user_id = ?", {param(req, "id"), a["user_id"]});
    if (rows.empty()) return refusal("drawing not found");
    std::string shared = rows.front()["shared"];
    if (req.params.count("shared")) shared = param(req, "shared") == "2" ? "2" : "0";
    storage->exec("UPDATE drawings SET data = ?, shared = ?, updated = ? WHERE id = ?",
                  {param(req, "data"), shared, timestampNow(), param(req, "id")});
    return json(success());
  };

  h["/delete_drawing"] = [this](const LoggedRequest& req) {
    Row a;
    Reply refused;
    if (!authenticate(req.params, a, refused)) return refused;
    if (missing(req, {"id"}, refused)) return refused;
    std::lock_guard<std::mutex> lock(storage->mutex());
    auto rows = storage->query("SELECT id FROM drawings WHERE id = ? AND user_id = ?", {param(req, "id"), a["user_id"]});
    if (rows.empty()) return refusal("drawing not found");
    storage->exec("DELETE FROM drawings WHERE id = ?", {param(req, "id")});
    return json(success());
  };
}

Reply Server::Impl::courseList(const LoggedRequest& req, const char* source, const char* member, bool byBook) {
  Row a;
  Reply refused;
  if (!authenticate(req.params, a, refused)) return refused;
  std::string since = param(req, "max_updated");
  if (since.empty()) since = "0";
  std::string bookId = param(req, "book_id");
  if (byBook && !isNumber(bookId)) return refusal("book_id is not right");
  Json::Value v = success();
  if (byBook) {
    v["previous"] = courseware["previous"].isString() ? courseware["previous"] : Json::Value("");
    v["next"] = courseware["next"].isString() ? courseware["next"] : Json::Value("");
  }
  v[member] = Json::Value(Json::arrayValue);
  for (Json::Value item : courseware[source]) {
    if (byBook && text(item, "book_id") != std::to_string(std::atoi(bookId.c_str()))) continue;
    if (text(item, "updated") > since) v[member].append(item);
  }
  return json(v);
}

Reply Server::Impl::loadfiles(const LoggedRequest& req) {
  Reply refused;
  if (missing(req, {"data"}, refused)) return refused;
  Json::Value doc;
  if (!dataDocument(req, doc)) return refusal("data is not valid JSON");
  std::map<std::string, std::string> ids{{"user_id", text(doc, "user_id")}, {"key", text(doc, "key")}};
  Row a;
  if (!authenticate(ids, a, refused)) return refused;
  std::vector<std::string> wanted;
  std::string files = text(doc, "files");
  size_t start = 0;
  while (start <= files.size()) {
    size_t end = files.find(',', start);
    if (end == std::string::npos) end = files.size();
    std::string name = files.substr(start, end - start);
    if (isPlainFileName(name) && std::find(wanted.begin(), wanted.end(), name) == wanted.end())
      wanted.push_back(name);
    start = end + 1;
  }
  return imageStream(wanted);
}

void Server::Impl::handle(const httplib::Request& req, const std::string& body, httplib::Response& res) {
  LoggedRequest entry;
  entry.method = req.method;
  entry.path = req.path;
  size_t q = req.target.find('?');
  if (q != std::string::npos) entry.query = req.target.substr(q + 1);
  entry.body = body;
  entry.version = req.version;
  entry.contentType = req.get_header_value("Content-Type");
  entry.paramList = parsePairs(entry.query);
  if (!body.empty() && entry.contentType.find("multipart/") == std::string::npos) {
    auto bodyPairs = parsePairs(body);
    entry.paramList.insert(entry.paramList.end(), bodyPairs.begin(), bodyPairs.end());
  }
  for (const auto& [name, value] : entry.paramList) entry.params.emplace(name, value);
  {
    std::lock_guard<std::mutex> lock(logMutex);
    log.push_back(entry);
  }

  std::optional<FaultRule> rule = faults.take(entry.path);
  if (rule) {
    switch (rule->kind) {
      case FaultKind::Refuse:
        res.status = 404;
        return;
      case FaultKind::StatusZero: {
        Reply r = refusal(rule->message);
        res.set_content(r.body, r.contentType.c_str());
        return;
      }
      case FaultKind::NonJson:
        res.set_content("<html><body>The service is busy, please try again later.</body></html>", "text/html");
        return;
      case FaultKind::Http500:
        res.status = 500;
        res.set_content("Internal Server Error", "text/plain");
        return;
      case FaultKind::Close:
        // Announce a body, then drop the connection before any of it is sent.
        res.set_content_provider(
            64, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
        return;
      case FaultKind::Replace:
        res.status = rule->httpStatus;
        res.set_content(rule->body, "application/json");
        return;
      case FaultKind::Slow:
        if (!pause(rule->delayMs)) {
          res.status = 503;
          return;
        }
        break;
      case FaultKind::None:
        break;
    }
  }

  auto it = handlers.find(entry.path);
  Reply reply;
  if (it == handlers.end()) {
    reply = refusal("unknown request " + entry.path);
    reply.status = 404;
  } else {
    try {
      reply = it->second(entry);
    } catch (const std::exception& error) {
      reply = refusal(std::string("server error: ") + error.what());
      reply.status = 500;
    }
  }
  res.status = reply.status;
  Faults::StreamFaults sf = faults.stream();
  bool plainStream = sf.cutAfter < 0 && !sf.oneByteWrites && sf.bytesPerSecond == 0 && sf.announce < 0 &&
                     !sf.headerWithoutFile;
  if (!reply.stream || plainStream) {
    res.set_content(reply.body, reply.contentType.c_str());
    return;
  }

  // Re-split the stream into its files to rebuild it the way the faults ask.
  std::vector<std::pair<std::string, std::string>> files;
  {
    const std::string& body = reply.body;
    size_t pos = body.find("\n\n") + 2;
    while (true) {
      size_t f = body.find("File:", pos);
      if (f == std::string::npos) break;
      size_t nameEnd = body.find('\n', f);
      size_t lenStart = body.find("Content-Length:", nameEnd) + 15;
      size_t headerEnd = body.find("\r\n\r\n", lenStart);
      size_t length = std::strtoul(body.c_str() + lenStart, nullptr, 10);
      files.emplace_back(body.substr(f + 5, nameEnd - f - 5), body.substr(headerEnd + 4, length));
      pos = headerEnd + 4 + length;
    }
  }
  bool cut = false;
  auto data = std::make_shared<std::string>(faultyStream(files, sf, cut));
  // A cut stream announces the full length, so the reader sees the connection close early.
  size_t announced = cut ? data->size() + 1024 : data->size();
  res.set_content_provider(
      announced, "application/octet-stream",
      [this, data, sf, cut](size_t offset, size_t length, httplib::DataSink& sink) {
        if (offset >= data->size()) return !cut;
        size_t chunk = data->size() - offset;
        if (sf.oneByteWrites) chunk = 1;
        int stepMs = 0;
        if (sf.bytesPerSecond > 0) {
          size_t perStep = std::max<size_t>(1, size_t(sf.bytesPerSecond) / 10);
          chunk = std::min(chunk, perStep);
          stepMs = int(1000 * chunk / size_t(sf.bytesPerSecond));
        }
        if (stepMs > 0 && !pause(stepMs)) return false;
        if (stopping) return false;
        return sink.write(data->data() + offset, chunk);
      });
}

// ---------------------------------------------------------------------------

Server::Server(std::string dataDir, std::string contentDir)
    : impl_(std::make_unique<Impl>(std::move(dataDir), std::move(contentDir))) {}

Server::~Server() { stop(); }

int Server::start(int port) {
  if (impl_->boundPort >= 0) return impl_->boundPort;
  Impl* impl = impl_.get();
  impl->stopping = false;
  impl->http = std::make_unique<httplib::Server>();
  httplib::Server& http = *impl->http;
  http.set_tcp_nodelay(true);
  // The library's default also sets SO_REUSEPORT, which would let a second
  // service share a busy port silently; a busy port must be an error.
  http.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<void*>(&yes), sizeof(yes));
  });
  http.set_keep_alive_timeout(1);
  http.set_read_timeout(5);
  http.set_write_timeout(5);
  http.Get(R"(/.*)", [impl](const httplib::Request& req, httplib::Response& res) {
    impl->handle(req, req.body, res);
  });
  // POST bodies are read here rather than by the library, which refuses form
  // bodies above 8 KiB; paintings and practice histories are often larger.
  http.Post(R"(/.*)", [impl](const httplib::Request& req, httplib::Response& res,
                             const httplib::ContentReader& reader) {
    std::string body;
    reader([&body](const char* data, size_t length) {
      body.append(data, length);
      return true;
    });
    impl->handle(req, body, res);
  });
  int bound = -1;
  if (port == 0) {
    bound = http.bind_to_any_port("127.0.0.1");
  } else if (http.bind_to_port("127.0.0.1", port)) {
    bound = port;
  }
  if (bound <= 0) {
    impl->http.reset();
    return -1;
  }
  impl->boundPort = bound;
  impl->listener = std::thread([&http] { http.listen_after_bind(); });
  for (int i = 0; i < 500 && !http.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return bound;
}

void Server::stop() {
  if (!impl_) return;
  {
    std::lock_guard<std::mutex> lock(impl_->waitMutex);
    impl_->stopping = true;
  }
  impl_->waitSignal.notify_all();
  if (impl_->listener.joinable()) {
    // The listening loop must have begun, or stop() would be lost and join() would wait forever.
    for (int i = 0; i < 500 && !impl_->http->is_running(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    impl_->http->stop();
    impl_->listener.join();
  }
  impl_->http.reset();
  impl_->boundPort = -1;
}

int Server::port() const { return impl_->boundPort; }

std::string Server::baseUrl() const { return "http://127.0.0.1:" + std::to_string(impl_->boundPort.load()); }

std::vector<LoggedRequest> Server::requests() const {
  std::lock_guard<std::mutex> lock(impl_->logMutex);
  return impl_->log;
}

std::vector<LoggedRequest> Server::requests(const std::string& path) const {
  std::lock_guard<std::mutex> lock(impl_->logMutex);
  std::vector<LoggedRequest> out;
  for (const auto& r : impl_->log)
    if (r.path == path) out.push_back(r);
  return out;
}

void Server::clearRequests() {
  std::lock_guard<std::mutex> lock(impl_->logMutex);
  impl_->log.clear();
}

Faults& Server::faults() { return impl_->faults; }

Account Server::account(const std::string& loginName) const {
  auto row = impl_->accountByLogin(loginName);
  return row ? impl_->toAccount(*row) : Account();
}

Account Server::addPupil(const std::string& loginName, const std::string& password, const std::string& classId) {
  std::lock_guard<std::mutex> lock(impl_->storage->mutex());
  if (impl_->accountByLogin(loginName)) return account(loginName);
  return impl_->createAccount(loginName, password, 1, classId);
}

Account Server::addTeacher(const std::string& loginName, const std::string& password, const std::string& classId) {
  std::lock_guard<std::mutex> lock(impl_->storage->mutex());
  if (impl_->accountByLogin(loginName)) return account(loginName);
  return impl_->createAccount(loginName, password, 3, classId);
}

void Server::setBookContent(int bookId, const std::string& json) {
  std::lock_guard<std::mutex> lock(impl_->overrideMutex);
  impl_->bookOverrides[bookId] = json;
}

void Server::addExerciseFile(const std::string& name, const std::string& bytes) {
  std::lock_guard<std::mutex> lock(impl_->overrideMutex);
  impl_->fileOverrides[name] = bytes;
}

int Server::coins(const std::string& userId) const {
  auto row = impl_->accountById(userId);
  return row ? std::atoi((*row)["coins"].c_str()) : -1;
}

std::string Server::dataDir() const { return impl_->dataDir; }
std::string Server::contentDir() const { return impl_->contentDir; }

}  // namespace standin
