/*
 * Fills the shared handler table with the routes for syllabuses, books, practice histories, coins
 * and picture streams. Routes that act for an account check its user_id and key before touching
 * its data; where a form carries a "data" document, both are read from inside it, so parsing comes
 * first. Catalogue answers come from the JSON loaded at start-up, while book contents are read
 * again through bookDocument on each request. Balances, histories and hand-ins go to storage. Both
 * picture routes end in imageStream, one with names the caller lists and one with names found in a
 * book.
 */
#include "ServerImpl.h"

// Syllabuses, books, practice histories, coins and the exercise-picture streams.

namespace standin {

void Server::Impl::registerLearningRoutes()
{
    auto& h = handlers;
    // The handlers keep a bare "this", so they are valid only as long as the Impl that owns the
    // table.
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
        std::string sid;
        if (!idParam(req, "syllabus_id", sid)) return refusal("syllabus_id is not right");
        // Tested before the lookup because operator[] on a non-const Json::Value adds a null
        // member for a name it does not find, which would change the shared catalogue.
        if (!books.isMember(sid)) return refusal("syllabus not found");
        Json::Value v = success();
        v["books"] = books[sid];
        return json(v);
    };

    h["/get_book_content"] = [this](const LoggedRequest& req) {
        Row a;
        Reply refused;
        if (!authenticate(req.params, a, refused)) return refused;
        std::string bid;
        if (!idParam(req, "book_id", bid)) return refusal("book_id is not right");
        // This is a fresh copy made for the request, so the members written below do not reach the
        // content files or a later reply.
        Json::Value doc = bookDocument(bid);
        if (!doc.isObject()) return refusal("book not found");
        doc["status"] = "1";
        doc["message"] = "";
        // "self" asks the program to fetch this book's pictures from the per-book address.
        if (text(doc, "images_url") == "self")
            doc["images_url"] = "http://127.0.0.1:" + std::to_string(boundPort.load()) + "/book_images?book_id=" + bid;
        else if (!doc.isMember("images_url"))
            doc["images_url"] = "";
        // The document's own name wins over the catalogue's. A book that is in neither place gets
        // an empty name.
        if (!doc.isMember("book_name")) doc["book_name"] = bookName(bid);
        return json(doc);
    };

    h["/set_user_book"] = [this](const LoggedRequest& req) {
        Row a;
        Reply refused;
        if (!authenticate(req.params, a, refused)) return refused;
        std::string bid;
        if (!idParam(req, "book_id", bid)) return refusal("book_id is not right");
        Json::Value doc = bookDocument(bid);
        if (!doc.isObject()) return refusal("book not found");
        // Both columns change in one statement, so the account does not show the new book with the
        // old syllabus. The syllabus becomes empty when the book has a document but no catalogue
        // entry.
        storage->exec("UPDATE accounts SET book_id = ?, syllabus_id = ? WHERE user_id = ?",
                      {bid, syllabusOfBook(bid), a["user_id"]});
        {
            // The pupil chose their own book over the one the teacher assigned.
            std::lock_guard<std::mutex> lock(startupMutex);
            // A set, so choosing a book again changes nothing. It lives in memory only and is
            // empty again after a restart.
            keptOwnBook.insert(a["user_id"]);
        }
        Json::Value v = success();
        v["book_version"] = text(doc, "book_version").empty() ? "1.0" : text(doc, "book_version");
        return json(v);
    };

    h["/student_history"] = [this](const LoggedRequest& req) {
        Reply refused;
        if (missing(req, {"data"}, refused)) return refused;
        Json::Value doc;
        if (!dataDocument(req, doc)) return refusal("data is not valid JSON");
        // The credentials sit inside the document, not beside it as in the other routes, so they
        // are copied into a map that authenticate can read.
        std::map<std::string, std::string> ids{{"user_id", text(doc, "user_id")}, {"key", text(doc, "key")}};
        Row a;
        if (!authenticate(ids, a, refused)) return refused;
        // An empty list is accepted; a missing member or one of another kind is not.
        if (!doc["practices"].isArray()) return refusal("practices are missing");
        std::string coins = text(doc, "coins");
        // Coins that are absent or not a number count as 0, so the practice is still recorded.
        int gained = isNumber(coins) ? std::atoi(coins.c_str()) : 0;
        std::string now = timestampNow();
        // Held until the reply, so that other code taking the storage mutex does not run between
        // the history row, the balance and the hand-in mark.
        std::lock_guard<std::mutex> lock(storage->mutex());
        storage->exec(
            "INSERT INTO histories (user_id, type, type_id, assignment_id, submitted, coins, body, created) "
            "VALUES (?,?,?,?,?,?,?,?)",
            {a["user_id"], text(doc, "type"), text(doc, "type_id"), text(doc, "assignment_id"), text(doc, "submitted"),
             std::to_string(gained), compact(doc), now});
        // The gain is added to the balance: 120 coins and a practice worth 15 make 135.
        // "/addcoins_history" replaces the balance instead.
        storage->exec("UPDATE accounts SET coins = coins + ? WHERE user_id = ?",
                      {std::to_string(gained), a["user_id"]});
        std::string bronze = text(doc, "bronze");
        // Bronze arrives as a new total and overwrites the old one; without a usable number the
        // old total stays.
        if (isNumber(bronze)) storage->exec("UPDATE accounts SET bronze = ? WHERE user_id = ?", {bronze, a["user_id"]});
        // Only a finished task that names its assignment counts as handed in. The comparison
        // accepts both 1 and "1", because text() turns whole numbers into digits.
        if (text(doc, "type") == "task" && !text(doc, "assignment_id").empty() && text(doc, "submitted") == "1")
            storage->exec("INSERT OR REPLACE INTO submissions (user_id, assignment_id, updated) VALUES (?,?,?)",
                          {a["user_id"], text(doc, "assignment_id"), now});
        return json(success());
    };

    // Despite its path, this sets the balance to the reported number and adds nothing to it. Each
    // accepted report is also kept as a row of its own.
    h["/addcoins_history"] = [this](const LoggedRequest& req) {
        Row a;
        Reply refused;
        if (!authenticate(req.params, a, refused)) return refused;
        std::string coins = param(req, "coins");
        // A balance is a signed 32-bit number: any from 0 to 2147483647.
        bool inRange = !coins.empty() && coins.size() <= 10 &&
                       coins.find_first_not_of("0123456789") == std::string::npos && std::stoll(coins) <= 2147483647LL;
        // The length and digit tests have to stay ahead of stoll: ten digits are at most
        // 9999999999, which fits a long long, so the conversion cannot throw. 2147483647 passes
        // and 2147483648 is refused.
        if (!inRange) return refusal("coins is not a number");
        storage->exec("UPDATE accounts SET coins = ? WHERE user_id = ?", {coins, a["user_id"]});
        storage->exec("INSERT INTO coin_reports (user_id, coins, created) VALUES (?,?,?)",
                      {a["user_id"], coins, timestampNow()});
        return json(success());
    };

    h["/loadfiles"] = [this](const LoggedRequest& req) { return loadfiles(req); };

    // Takes a book_id alone, because the address that "/get_book_content" writes into images_url
    // carries no user_id or key.
    h["/book_images"] = [this](const LoggedRequest& req) {
        std::string bid = param(req, "book_id");
        if (!isNumber(bid)) return refusal("book_id is not right");
        Json::Value doc = bookDocument(bid);
        if (!doc.isObject()) return refusal("book not found");
        // The whole document is searched as text, so names inside nested JSON strings and inserted
        // scripts are found too.
        return imageStream(exerciseImageNames(compact(doc)));
    };
}

Reply Server::Impl::loadfiles(const LoggedRequest& req)
{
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
    // The "<=" gives the last name its turn. For "a,b" start goes 0, 2, 4 and the loop ends, since
    // 4 is past the size of 3. Empty text makes one round with an empty name.
    while (start <= files.size()) {
        size_t end = files.find(',', start);
        if (end == std::string::npos) end = files.size();
        std::string name = files.substr(start, end - start);
        // Repeats are dropped and the order of first mention is kept, so "a.png,b.png,a.png" asks
        // for two files. The name test also covers overrides, which fileBytes looks up before its
        // own test.
        if (isPlainFileName(name) && std::find(wanted.begin(), wanted.end(), name) == wanted.end())
            wanted.push_back(name);
        start = end + 1;
    }
    return imageStream(wanted);
}

}  // namespace standin
