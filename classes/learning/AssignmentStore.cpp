#include "learning/AssignmentStore.h"

#include <memory>
#include <unordered_set>

#include "app/Globals.h"
#include "app/Utils.h"
#include "base/CCJsonText.h"
#include "database/DBService.h"
#include "learning/BookDocument.h"
#include "network/UrlEncode.h"

using namespace cocos2d;

namespace {

const char* const kLinkType = "assignment";

// Texts of a reply that end up on screen or in the database.
std::string cappedText(const Json::Value& object, const char* key)
{
    return Utils::capReplyText(jsonText(jsonMember(object, key)));
}

// An id member as decimal text; "" (with a log line) for anything that is
// not a plain non-negative integer, since ids name rows and files.
std::string idText(const Json::Value& object, const char* key)
{
    const std::string text = jsonText(jsonMember(object, key));
    int id = 0;
    if (parseDecimalId(text, id)) return std::to_string(id);
    if (!text.empty()) CCLog("AssignmentStore: \"%s\" is no id; the entry is passed over", key);
    return "";
}

void deleteAssignment(const std::string& userId, const std::string& id)
{
    DBService::syn_deleteRows(userId, "syn_assignment", "assignment_id", id, "");
    DBService::syn_deleteRows(userId, "syn_courseware_practice", "courseware_id", id, kLinkType);
}

std::string requestStamp(const std::string& userId)
{
    return DBService::syn_getMaxValue(userId, "assignment_updated", "syn_assignment", "", "");
}

}  // namespace

namespace AssignmentStore {

std::string requestUrl(const std::string& userId, const std::string& key)
{
    // The stamp comes back with its blanks made "+" for the wire; the value
    // is percent-encoded as a whole instead, so the blanks go back.
    std::string stamp = requestStamp(userId);
    for (char& c : stamp)
        if (c == '+') c = ' ';
    return API_BASE_URL + "/get_assignments?" +
           formBody({{"user_id", userId}, {"key", key}, {"max_updated", stamp}}, ValueEncoding::Query);
}

bool asksForWholeList(const std::string& userId) { return requestStamp(userId) == "0"; }

std::string linkStatus(const std::string& submitted) { return textToIntClamped(submitted) > 0 ? "1" : "0"; }

bool hasEnded(const std::string& endTime, const std::string& timenow) { return endTime < timenow; }

std::string timeNow(const Json::Value& reply) { return Utils::capReplyText(jsonText(jsonMember(reply, "timenow"))); }

int removeEnded(const std::string& userId, const std::string& timenow)
{
    // In SQL: a school's thousands of stored rows are not read for it.
    return DBService::syn_assignment_removeEnded(userId, timenow);
}

void storeAssignments(const std::string& userId, const Json::Value& reply, const std::string& timenow)
{
    const Json::Value& list = jsonMember(reply, "assignments");
    if (!list.isArray()) return;
    for (const Json::Value& assignment : list) storeAssignment(userId, assignment, timenow);
}

std::string storeAssignment(const std::string& userId, const Json::Value& a, const std::string& timenow)
{
    if (!a.isObject()) return "";
    if (hasEnded(jsonText(jsonMember(a, "end_time")), timenow)) return "";
    const std::string id = idText(a, "assignment_id");
    if (id.empty()) return "";
    if (jsonText(jsonMember(a, "action")) == "deleted") {
        deleteAssignment(userId, id);
        return "";
    }
    DBService::Row row;
    row["assignment_id"] = id;
    row["assignment_name"] = cappedText(a, "name");
    row["assignment_target"] = cappedText(a, "target");
    row["assignment_note"] = cappedText(a, "note");
    row["assignment_type"] = cappedText(a, "type");
    row["assignment_updated"] = cappedText(a, "updated");
    row["assignment_timelimit"] = cappedText(a, "time_limit");
    row["assignment_end_time"] = cappedText(a, "end_time");
    row["assignment_start_time"] = cappedText(a, "start_time");
    row["assignment_submitted"] = cappedText(a, "submitted");
    row["assignment_taskid"] = cappedText(a, "task_id");
    row["assignment_themeid"] = cappedText(a, "theme_id");
    row["user_id"] = userId;
    row["overdue"] = "0";
    if (!DBService::syn_assignment_exists(userId, id)) {
        DBService::syn_assignment_insert(row);
    } else {
        // The links are written again below, so none is left twice.
        DBService::syn_deleteRows(userId, "syn_courseware_practice", "courseware_id", id, kLinkType);
        DBService::syn_assignment_update(row);
    }

    const std::string status = linkStatus(row["assignment_submitted"]);
    const Json::Value& practices = jsonMember(a, "practices");
    if (practices.isArray()) {
        for (const Json::Value& p : practices) {
            const std::string practiceId = p.isObject() ? idText(p, "practice_id") : std::string();
            if (practiceId.empty()) continue;
            DBService::Row link;
            link["courseware_id"] = id;
            link["practice_id"] = practiceId;
            link["status"] = status;
            link["type"] = kLinkType;
            link["user_id"] = userId;
            DBService::syn_courseware_practice_insert(link);
            storePractice(p);
        }
    }
    const Json::Value& cached = jsonMember(a, "practices_link");
    if (cached.isArray())
        for (const Json::Value& p : cached) storePractice(p);
    return id;
}

void storePractice(const Json::Value& p)
{
    if (!p.isObject()) return;
    DBService::Row row;
    row["practice_id"] = idText(p, "practice_id");
    if (row["practice_id"].empty()) return;
    row["practice_name"] = cappedText(p, "practice_name");
    row["practice_icon"] = cappedText(p, "icon");
    row["practice_target"] = cappedText(p, "target");
    row["data"] = Json::StyledWriter().write(p);
    if (DBService::syn_exists("", row["practice_id"], "syn_practice", ""))
        DBService::syn_practice_update(row);
    else
        DBService::syn_practice_insert(row);
}

SlicedStore::Steps storeSteps(const std::string& userId, bool wholeList, std::function<void(int)> endedRemoved)
{
    SlicedStore::Steps steps;
    steps.list = DBService::syn_listName(userId, "syn_assignment", "", "");
    steps.stamp = [userId] { return requestStamp(userId); };
    steps.prepare = SlicedStore::overStoredRows(
        "syn_assignment", [userId, endedRemoved](const Json::Value& reply, long long after, long long through) {
            const int removed = DBService::syn_assignment_removeEnded(userId, timeNow(reply), after, through);
            if (endedRemoved) endedRemoved(removed);
        });
    steps.listMember = "assignments";
    if (!wholeList) {
        steps.storeElement = [userId](const Json::Value& reply, const Json::Value& assignment) {
            storeAssignment(userId, assignment, timeNow(reply));
        };
        return steps;
    }
    // The ids the reply left stored; any other stored assignment is no
    // longer on the service (a store cut short may have left some that were
    // removed since), and goes once the reply is stored.
    auto listed = std::make_shared<std::unordered_set<std::string>>();
    steps.storeElement = [userId, listed](const Json::Value& reply, const Json::Value& assignment) {
        const std::string id = storeAssignment(userId, assignment, timeNow(reply));
        if (!id.empty()) listed->insert(id);
    };
    const auto removeUnlisted = SlicedStore::overStoredRows(
        "syn_assignment", [userId, listed](const Json::Value&, long long after, long long through) {
            for (const DBService::Row& row : DBService::syn_assignment_getStretch(userId, after, through)) {
                const std::string& id = row.at("assignment_id");
                if (listed->count(id)) continue;
                DBService::syn_deleteRowId("syn_assignment", row.at("_ID"));
                DBService::syn_deleteRows(userId, "syn_courseware_practice", "courseware_id", id, kLinkType);
            }
        });
    // A reply without its list says nothing of what the service holds.
    steps.finish = [removeUnlisted](const Json::Value& reply) {
        return jsonMember(reply, "assignments").isArray() && removeUnlisted(reply);
    };
    return steps;
}

void applyReply(const std::string& userId, const Json::Value& reply)
{
    // Hundreds of small writes: one transaction keeps the screen from
    // stalling on a write of the file per row.
    SlicedStore::storeNow(reply, storeSteps(userId));
}

}  // namespace AssignmentStore
