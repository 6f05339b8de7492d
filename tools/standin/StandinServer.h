// The stand-in web service: a real HTTP server on 127.0.0.1 with its own
// SQLite storage, answering every request the program sends. Tests start it
// in-process; the numiko-standin executable serves local runs.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#ifndef NUMIKO_STANDIN_CONTENT
#define NUMIKO_STANDIN_CONTENT "tools/standin/content"
#endif

namespace standin {

// One request as it arrived, for tests that assert the exact wire form.
struct LoggedRequest {
    std::string method;   // "GET" / "POST"
    std::string path;     // "/get_books"
    std::string query;    // raw text after "?", e.g. "key=K&syllabus_id=3&user_id=7&"
    std::string body;     // raw body bytes, e.g. "data={...}\n"
    std::string version;  // "HTTP/1.0" or "HTTP/1.1"
    std::string contentType;
    // Decoded parameters from the query and (for form bodies) the body.
    std::map<std::string, std::string> params;
    // The same, in the order they appeared on the wire (query first, then body).
    std::vector<std::pair<std::string, std::string>> paramList;
};

enum class FaultKind {
    None,
    Refuse,      // HTTP 404 with an empty body: the path is not served
    StatusZero,  // HTTP 200 {"status":"0","message":<message>}
    NonJson,     // HTTP 200 with a body that is not JSON
    Http500,     // HTTP 500 with a short text body
    Close,       // headers announce a body, the connection closes before any of it
    Slow,        // the normal reply after delayMs milliseconds
    Replace,     // HTTP <httpStatus> with <body> as given (any canned reply)
    LoseReply,   // the request is served (its changes stay), then the connection closes before the reply,
                 // as when the program ends or the network fails while the reply is on its way
    LandLate,    // the connection closes before the reply and the request is served only after the next
                 // request of the path that carries other values: a busy service that answers after the
                 // caller gave up, its change landing over a newer one
};

struct FaultRule {
    FaultKind kind = FaultKind::None;
    std::string message;   // StatusZero
    int delayMs = 0;       // Slow
    std::string body;      // Replace
    int httpStatus = 200;  // Replace
    int remaining = -1;    // how many more requests it applies to; -1 = until cleared
};

// Switches that make the service misbehave on purpose. Every method is
// thread-safe and takes effect for the next request.
class Faults {
public:
    // Per path ("/get_books"); a later switch for the same path replaces the earlier one.
    void refuse(const std::string& path, int times = -1);
    void statusZero(const std::string& path, const std::string& message, int times = -1);
    void nonJson(const std::string& path, int times = -1);
    void http500(const std::string& path, int times = -1);
    void closeConnection(const std::string& path, int times = -1);
    void slow(const std::string& path, int delayMs, int times = -1);
    void replaceReply(const std::string& path, const std::string& body, int httpStatus = 200, int times = -1);
    void loseReply(const std::string& path, int times = -1);
    void landLate(const std::string& path, int times = 1);
    void set(const std::string& path, const FaultRule& rule);
    void clear(const std::string& path);
    void clearAll();  // also resets the "/loadfiles" switches below

    // "/loadfiles" and book "images_url" streams.
    void loadfilesCutAfter(int files);         // close the stream after this many files; -1 = off
    void loadfilesOneByteWrites(bool on);      // every byte in its own write
    void loadfilesBytesPerSecond(int bps);     // throttle the stream; 0 = off
    void loadfilesAnnounce(int total);         // override the "Total:" count; -1 = off
    void loadfilesHeaderWithoutFile(bool on);  // first file header lacks "File:"

    // Used by the server: the rule for this request (consumes one use).
    std::optional<FaultRule> take(const std::string& path);
    struct StreamFaults {
        int cutAfter = -1;
        bool oneByteWrites = false;
        int bytesPerSecond = 0;
        int announce = -1;
        bool headerWithoutFile = false;
    };
    StreamFaults stream() const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, FaultRule> rules_;
    StreamFaults stream_;
};

// A seeded or registered account.
struct Account {
    std::string userId;  // decimal text, as the replies carry it
    std::string loginName;
    std::string password;
    std::string key;      // session key to send as "key"
    int type = 1;         // 1 pupil, 2 guest, 3 teacher
    std::string classId;  // decimal text, "" when none
    std::string nickname;
    std::string avatarId;  // decimal text
    std::string parentEmail;
};

class Storage;

class Server {
public:
    // dataDir: writable folder for the database (created when missing).
    // contentDir: the seeded world (syllabuses, books, exercise images, ...).
    explicit Server(std::string dataDir, std::string contentDir = NUMIKO_STANDIN_CONTENT);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Serves on 127.0.0.1 in a background thread; port 0 picks a free port.
    // Returns the bound port, or -1 when the port could not be bound.
    int start(int port = 0);
    void stop();  // idempotent; interrupts slow replies
    int port() const;
    std::string baseUrl() const;  // "http://127.0.0.1:<port>"

    std::vector<LoggedRequest> requests() const;
    std::vector<LoggedRequest> requests(const std::string& path) const;  // only this path
    void clearRequests();

    Faults& faults();

    // Seeding and inspection for tests.
    Account account(const std::string& loginName) const;  // empty userId when unknown
    Account addPupil(const std::string& loginName, const std::string& password, const std::string& classId = "1");
    Account addTeacher(const std::string& loginName, const std::string& password, const std::string& classId = "1");
    // Replaces the JSON a book's "/get_book_content" reply is built from.
    void setBookContent(int bookId, const std::string& json);
    // An exercise image served by "/loadfiles" (overrides the content folder).
    void addExerciseFile(const std::string& name, const std::string& bytes);
    int coins(const std::string& userId) const;
    void setCoins(const std::string& userId, int coins);
    // A painting on the service (user "0" for the models of "drawing" and
    // "coloring"); returns its id.
    std::string addDrawing(const std::string& userId, const std::string& type, const std::string& shared,
                           const std::string& data);
    // The ids of a user's paintings of a type, in id order.
    std::vector<std::string> drawingIds(const std::string& userId, const std::string& type) const;
    // Paintings a page of the painting lists holds (8 unless set; at least 1).
    void setDrawingPageSize(int paintings);
    std::string dataDir() const;
    std::string contentDir() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace standin
