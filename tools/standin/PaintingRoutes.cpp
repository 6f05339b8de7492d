/*
 * Serves lists of paintings and lets pupils save, change and delete their own. Both list routes
 * share one function that picks the rows by type and sends them in pages; they differ only in
 * whether the page starts after a given id. The routes that write first check the account and then
 * store the painting's JSON as the text that was sent. Updating and deleting look up the owner and
 * write under one hold of the storage mutex.
 */
#include "ServerImpl.h"

// Drawing models, the pupils' paintings and sharing.

namespace standin {

void Server::Impl::registerPaintingRoutes()
{
    auto& h = handlers;
    // Shared by the two list routes below, which capture it by value because this local is gone
    // once registration returns. With "newer" set, the page starts after "maxid".
    auto drawingList = [this](const LoggedRequest& req, bool newer) {
        Row a;
        Reply refused;
        if (!authenticate(req.params, a, refused)) return refused;
        std::string type = param(req, "type");
        std::string sql;
        std::vector<std::string> args;
        // The reply calls these rows 'shared' whatever type they are stored under, so the type
        // sent back matches the type asked for.
        if (type == "shared") {
            // Others' shared paintings only: the pupil's own come with "user_drawing", and the
            // program keeps one row per id, so listing them twice would stall its fetch loop.
            sql =
                "SELECT id, 'shared' AS type, shared, data, updated FROM drawings WHERE shared = '2' AND user_id <> ?";
            args.push_back(a["user_id"]);
        } else if (type == "user_drawing") {
            sql = "SELECT * FROM drawings WHERE type = 'user_drawing' AND user_id = ?";
            args.push_back(a["user_id"]);
        } else if (type == "drawing" || type == "coloring") {
            // Models belong to user 0, the owner that seeding gives a drawing without a user_id.
            sql = "SELECT * FROM drawings WHERE type = ? AND user_id = 0";
            args.push_back(type);
        } else {
            return refusal("type is not right");
        }
        // With pages of 8 and ids 1 to 20, "/get_drawing" sends 1 to 8; "/get_newdrawing" with
        // maxid 8 sends 9 to 16, with 16 sends 17 to 20, and with 20 answers "no more". The ORDER
        // BY id below is what keeps this chain from skipping rows.
        if (newer) {
            std::string maxid = param(req, "maxid");
            if (maxid.empty()) maxid = "0";
            if (!isNumber(maxid)) return refusal("maxid is not a number");
            // This placeholder comes last in the text, so its value has to be appended after those
            // pushed above.
            sql += " AND id > ?";
            args.push_back(maxid);
        }
        // Pages of a few paintings, oldest first, so the program fetches a long
        // list as a chain of requests.
        auto rows = storage->query(sql + " ORDER BY id LIMIT " + std::to_string(drawingPage.load()), args);
        // The program asks again after every page until the status is not "1",
        // so an empty page must say so or it would ask forever.
        if (rows.empty()) return refusal("no more");
        Json::Value v = success();
        v["drawings"] = Json::Value(Json::arrayValue);
        for (auto& row : rows) {
            Json::Value d(Json::objectValue);
            // The query for shared paintings names exactly these five columns, so a member added
            // here has to be added there as well.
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
        // "2" is the value the shared list selects; anything else is stored as "0", not shared.
        std::string shared = param(req, "shared") == "2" ? "2" : "0";
        std::string type = param(req, "type").empty() ? "user_drawing" : param(req, "type");
        // Pupils can store only their own kind of painting; the types used for models are refused.
        if (type != "user_drawing") return refusal("type is not right");
        // The data is parsed above only to check it. What gets stored is the text as received, so
        // its spacing and member order survive.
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
        // Covers the owner check and the write together. "/delete_drawing" takes the same mutex,
        // so the row cannot be deleted between the two.
        std::lock_guard<std::mutex> lock(storage->mutex());
        auto rows = storage->query("SELECT shared FROM drawings WHERE id = ? AND user_id = ?",
                                   {param(req, "id"), a["user_id"]});
        // A painting of another pupil gets the same answer as one that does not exist.
        if (rows.empty()) return refusal("drawing not found");
        std::string shared = rows.front()["shared"];
        // Looks for the parameter itself, not its value: leaving it out keeps the present setting,
        // while sending it empty stops the sharing.
        if (req.params.count("shared")) shared = param(req, "shared") == "2" ? "2" : "0";
        // The condition names only the id, so it relies on the query above having shown that the
        // painting belongs to this account.
        storage->exec("UPDATE drawings SET data = ?, shared = ?, updated = ? WHERE id = ?",
                      {param(req, "data"), shared, timestampNow(), param(req, "id")});
        return json(success());
    };

    h["/delete_drawing"] = [this](const LoggedRequest& req) {
        Row a;
        Reply refused;
        if (!authenticate(req.params, a, refused)) return refused;
        if (missing(req, {"id"}, refused)) return refused;
        // As in "/update_drawing", the owner check and the write share one lock, and the DELETE by
        // id alone depends on that check.
        std::lock_guard<std::mutex> lock(storage->mutex());
        auto rows =
            storage->query("SELECT id FROM drawings WHERE id = ? AND user_id = ?", {param(req, "id"), a["user_id"]});
        if (rows.empty()) return refusal("drawing not found");
        storage->exec("DELETE FROM drawings WHERE id = ?", {param(req, "id")});
        return json(success());
    };
}

}  // namespace standin
