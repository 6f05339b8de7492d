/*
 * Answers the classroom requests: demonstrations live in the database, while assignments and
 * course lists come from content held in memory. All handlers authenticate the caller first. The
 * lists are incremental: the client sends the newest stamp it has as max_updated and gets just the
 * items with a later one. The course list routes share courseList and differ in the list they
 * read, the member they fill and whether they filter by book.
 */
#include "ServerImpl.h"

// Demonstrations, assignments and courseware lists.

namespace standin {

void Server::Impl::registerClassroomRoutes()
{
    auto& h = handlers;
    h["/get_demo"] = [this](const LoggedRequest& req) {
        Row a;
        Reply refused;
        if (!authenticate(req.params, a, refused)) return refused;
        if (missing(req, {"question_id"}, refused)) return refused;
        // Demos stored under user 0 are common to all; the rest are seen by their owner alone.
        auto rows = storage->query(
            "SELECT id, demo, created FROM demos WHERE question_id = ? AND (user_id = 0 OR user_id = ?) ORDER BY id",
            {param(req, "question_id"), a["user_id"]});
        Json::Value v = success();
        // Set before the loop so that the reply has an empty array, not a missing member, when
        // there are no demos.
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
        // Parsed only to make sure it is a JSON object; the text is stored exactly as sent.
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
        // Keeps the ownership check and the delete together.
        std::lock_guard<std::mutex> lock(storage->mutex());
        // The user id is part of the search, so another user's demo is reported as not found, and
        // so is a common one.
        auto rows = storage->query("SELECT id FROM demos WHERE id = ? AND user_id = ? AND question_id = ?",
                                   {param(req, "demo_id"), a["user_id"], param(req, "question_id")});
        if (rows.empty()) return refusal("demo not found");
        storage->exec("DELETE FROM demos WHERE id = ?", {param(req, "demo_id")});
        return json(success());
    };

    h["/get_assignments"] = [this](const LoggedRequest& req) {
        Row a;
        Reply refused;
        if (!authenticate(req.params, a, refused)) return refused;
        std::string since = param(req, "max_updated");
        // Stamps are compared as text, character by character, so they must share one format and
        // length: "9" would sort after "10".
        if (since.empty()) since = "0";
        auto done = storage->query("SELECT assignment_id, updated FROM submissions WHERE user_id = ?", {a["user_id"]});
        Json::Value v = success();
        v["timenow"] = timestampNow();
        v["assignments"] = Json::Value(Json::arrayValue);
        // Copied on purpose: the changes below are for this pupil and must not reach the shared
        // content.
        for (Json::Value item : assignments) {
            if (text(item, "class_id") != a["class_id"]) continue;
            item.removeMember("class_id");
            // A state the content gives (e.g. "2", marked by the teacher) stands
            // until the pupil hands the work in.
            if (text(item, "submitted").empty()) item["submitted"] = "0";
            for (auto& row : done) {
                if (row["assignment_id"] == text(item, "assignment_id")) {
                    item["submitted"] = "1";
                    // Handing in counts as a change. With content stamped "100", a submission at
                    // "300" and max_updated "200", the item is sent with stamp "300"; without this
                    // line the client would not learn of it.
                    if (row["updated"] > text(item, "updated")) item["updated"] = row["updated"];
                }
            }
            // Has to follow the loop above, which may have raised the stamp.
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
    h["/updatefavorite"] = [this](const LoggedRequest& req) {
        return courseList(req, "favorites", "favorites", false);
    };
}

// Copies the items of courseware[source] newer than max_updated into the reply's member. With
// byBook set, a numeric book_id is required, other books' items are left out and the notices are
// added.
Reply Server::Impl::courseList(const LoggedRequest& req, const char* source, const char* member, bool byBook)
{
    Row a;
    Reply refused;
    if (!authenticate(req.params, a, refused)) return refused;
    std::string since = param(req, "max_updated");
    if (since.empty()) since = "0";
    std::string bookId = param(req, "book_id");
    if (byBook && !isNumber(bookId)) return refusal("book_id is not right");
    Json::Value v = success();
    if (byBook) {
        // A book's own notices, else the common ones.
        const Json::Value& all = courseware;
        // Going through a number drops leading zeros, so "007" finds the entry "7".
        const Json::Value& own = all["notices"][std::to_string(std::atoi(bookId.c_str()))];
        // The choice is for the whole entry: a book with its own notices but no "next" gets an
        // empty text, not the common one.
        const Json::Value& notices = own.isObject() ? own : all;
        v["previous"] = notices["previous"].isString() ? notices["previous"] : Json::Value("");
        v["next"] = notices["next"].isString() ? notices["next"] : Json::Value("");
    }
    v[member] = Json::Value(Json::arrayValue);
    for (Json::Value item : courseware[source]) {
        if (byBook && text(item, "book_id") != std::to_string(std::atoi(bookId.c_str()))) continue;
        // Strictly later, so an item with the very stamp the client sent is not repeated.
        if (text(item, "updated") > since) v[member].append(item);
    }
    return json(v);
}

}  // namespace standin
