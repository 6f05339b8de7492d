/*
 * Turns the service's courseware replies into database rows, builds the requests for them and does
 * the arithmetic of the card strip. The mode picks a Kind, which names the reply's list, its id
 * and name keys and the type text stored with each row. storeReply writes a whole reply in one
 * batch, while storeSteps gives SlicedStore the same element storing as callbacks; both go through
 * storeListed. Courseware and practices are separate tables joined by link rows, and a practice
 * row is shared by whatever links to it.
 */
#include "classroom/CoursewareRules.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_set>

#include "accounts/AccountsCommon.h"
#include "app/Globals.h"
#include "app/Utils.h"
#include "learning/PracticeState.h"
#include "network/UrlEncode.h"

namespace courseware {

bool isOwnPicturePath(const std::string& path) { return !path.empty() && Utils::isSafeRelativePath(path); }

namespace {

// A row's position is its mode, since kindOf indexes by it, so the order must match the mode
// constants. The first text is also stored as the type and used in lookups; changing it would cut
// off rows already stored.
const Kind kKinds[] = {
    {"classroom", "tasks", "task_id", "task_name", true, false, false, PRACTICE_MODE_CLASSROOM_COURSEWARE},
    {"staying", "courseware", "assignment_id", "name", false, false, true, PRACTICE_MODE_STAYING_COURSEWARE},
    {"courseware", "tasks", "task_id", "task_name", false, true, true, PRACTICE_MODE_OWN_COURSEWARE},
    {"collection", "favorites", "task_id", "task_name", false, true, true, PRACTICE_MODE_COLLECTED_COURSEWARE},
};

const Json::Value& arrayMember(const Json::Value& object, const char* key)
{
    if (object.isObject() && object.isMember(key) && object[key].isArray()) return object[key];
    // Iterating the shared null value yields nothing, so the loops need no check of their own.
    // isArray still tells a missing list from an empty one, which the finish step of storeSteps
    // relies on.
    return Json::Value::nullSingleton();
}

// The stamp as stored: the "+" the database put for blanks are blanks again,
// so that the value can be encoded as a whole.
std::string storedStamp(std::string stamp)
{
    for (char& c : stamp)
        if (c == '+') c = ' ';
    return stamp;
}

void removeLinks(const std::string& userId, const std::string& id, const Kind& kind)
{
    // The type goes along with the id because three kinds take their id from task_id, and one id
    // could then occur under more than one of them.
    DBService::syn_deleteRows(userId, "syn_courseware_practice", "courseware_id", id, kind.text);
}

void storePractice(const DBService::Row& row)
{
    // Looked up by practice id alone, without user or type, so one row serves all the courseware
    // that links to it and the latest reply overwrites it. That is why removing courseware deletes
    // its links but leaves its practices.
    if (DBService::syn_exists("", row.at("practice_id"), "syn_practice", ""))
        DBService::syn_practice_update(row);
    else
        DBService::syn_practice_insert(row);
}

// What storing one element of a reply did.
enum class Stored { Nothing, Deleted, Written };

// Applies one element: "deleted" removes the courseware and its links, anything else writes its
// row and builds the links anew. The caller must have checked that the element has an id.
Stored storeElement(int mode, const Json::Value& element, const std::string& userId, const std::string& bookId)
{
    const Kind& kind = kindOf(mode);
    const DBService::Row row = coursewareRow(mode, element, userId, bookId);
    const std::string& id = row.at("courseware_id");
    if (accounts::replyText(element, "action") == "deleted") {
        removeLinks(userId, id, kind);
        DBService::syn_deleteRows(userId, "syn_courseware", "courseware_id", id, kind.text);
        return Stored::Deleted;
    }
    if (DBService::syn_exists(userId, id, "syn_courseware", kind.text)) {
        // The old links go before the new ones are written. With links to 1 and 2 stored and a
        // reply naming 2 and 3, keeping them would leave 1 linked and 2 linked twice.
        removeLinks(userId, id, kind);
        DBService::syn_courseware_update(row);
    } else {
        DBService::syn_courseware_insert(row);
    }
    for (const Json::Value& practice : arrayMember(element, "practices")) {
        const DBService::Row practiceValues = practiceRow(practice);
        if (practiceValues.at("practice_id").empty()) continue;
        DBService::Row link;
        link["user_id"] = userId;
        link["courseware_id"] = id;
        link["practice_id"] = practiceValues.at("practice_id");
        link["status"] = "0";
        link["type"] = kind.text;
        DBService::syn_courseware_practice_insert(link);
        storePractice(practiceValues);
    }
    // Practices a courseware page links to: kept for lookup by id only.
    for (const Json::Value& practice : arrayMember(element, "practices_link")) {
        const DBService::Row practiceValues = practiceRow(practice);
        if (!practiceValues.at("practice_id").empty()) storePractice(practiceValues);
    }
    return Stored::Written;
}

}  // namespace

// A mode outside kClassroom to kCollected is treated as kClassroom instead of being used as an
// index.
const Kind& kindOf(int mode) { return kKinds[mode >= kClassroom && mode <= kCollected ? mode : kClassroom]; }

std::string changeStamp(int mode, const std::string& userId, const std::string& bookId)
{
    // Only classroom courseware is narrowed to a book; the other kinds have one stamp across all
    // books. storeSteps names its list by the same rule, and the two must stay in agreement.
    return DBService::syn_getMaxValue(userId, "courseware_updated", "syn_courseware",
                                      mode == kClassroom ? bookId : std::string(), kindOf(mode).text);
}

std::string requestUrl(int mode, bool teacherEdition, const std::string& userId, const std::string& key,
                       const std::string& stamp, const std::string& bookId)
{
    const std::string common =
        "?" + formBody({{"user_id", userId}, {"key", key}, {"max_updated", storedStamp(stamp)}}, ValueEncoding::Query);
    // teacherEdition matters only for kStaying and bookId only for the default case. An unknown
    // mode ends up in the classroom request, in line with kindOf.
    switch (mode) {
    case kStaying:
        return API_BASE_URL + (teacherEdition ? "/update_nowcourseware" : "/get_class_courseware") + common;
    case kOwn:
        return Utils::buildGetUrl(
            URL_UPDATETEACHERTASK,
            {{"user_id", userId}, {"key", key}, {"max_updated", storedStamp(stamp)}, {"type", "user"}});
    case kCollected:
        return URL_UPDATEFAVORITE + common;
    default:
        return URL_UPDATETASK + common + "&" + formBody("book_id", bookId, ValueEncoding::Query);
    }
}

bool replySucceeded(const std::string& body) { return Utils::getReplyStatus(body) == 1; }

// Fills the same columns for every kind and leaves icon, level or note empty where the kind has
// none, so later reads with at() find each key.
DBService::Row coursewareRow(int mode, const Json::Value& element, const std::string& userId, const std::string& bookId)
{
    const Kind& kind = kindOf(mode);
    DBService::Row row;
    row["user_id"] = userId;
    row["courseware_id"] = accounts::replyId(element, kind.idKey);
    row["courseware_name"] = accounts::cappedReplyText(element, kind.nameKey);
    row["courseware_target"] = accounts::cappedReplyText(element, "target");
    row["courseware_updated"] = accounts::cappedReplyText(element, "updated");
    row["courseware_icon"] = kind.icon ? accounts::cappedReplyText(element, "icon") : std::string();
    row["courseware_level"] = kind.level ? accounts::cappedReplyText(element, "level") : std::string();
    row["courseware_note"] = kind.note ? accounts::cappedReplyText(element, "note") : std::string();
    row["courseware_type"] = kind.text;
    row["book_id"] = bookId;
    return row;
}

DBService::Row practiceRow(const Json::Value& practice)
{
    DBService::Row row;
    row["practice_id"] = practice.isObject() ? accounts::replyId(practice, "practice_id") : std::string();
    row["practice_name"] = accounts::cappedReplyText(practice, "practice_name");
    row["practice_icon"] = accounts::cappedReplyText(practice, "icon");
    row["practice_target"] = accounts::cappedReplyText(practice, "target");
    // The whole practice is kept as JSON beside the few columns. Without an id both stay empty,
    // and callers test practice_id to skip such a row.
    row["data"] = row["practice_id"].empty() ? std::string() : Json::StyledWriter().write(practice);
    return row;
}

namespace {

// Stores one element of a reply; nothing for one that is no courseware.
Stored storeListed(int mode, const Json::Value& element, const std::string& userId, const std::string& bookId)
{
    // Without this test an element lacking its id would be written, or have rows deleted, under an
    // empty id.
    if (!element.isObject() || accounts::replyId(element, kindOf(mode).idKey).empty()) return Stored::Nothing;
    return storeElement(mode, element, userId, bookId);
}

}  // namespace

int storeReply(int mode, const Json::Value& reply, const std::string& userId, const std::string& bookId)
{
    // Hundreds of small writes: one transaction writes the file once.
    DBService::Batch batch;
    // Counts deleted elements as well as written ones, so the result is the number of elements
    // applied and not of rows left.
    int stored = 0;
    for (const Json::Value& element : arrayMember(reply, kindOf(mode).array))
        if (storeListed(mode, element, userId, bookId) != Stored::Nothing) ++stored;
    return stored;
}

SlicedStore::Steps storeSteps(int mode, const std::string& userId, const std::string& bookId, bool wholeList)
{
    const Kind& kind = kindOf(mode);
    SlicedStore::Steps steps;
    steps.list =
        DBService::syn_listName(userId, "syn_courseware", mode == kClassroom ? bookId : std::string(), kind.text);
    // The callbacks run after this function has returned, so they hold the user and book ids by
    // value.
    steps.stamp = [mode, userId, bookId] { return changeStamp(mode, userId, bookId); };
    steps.listMember = kind.array;
    if (!wholeList) {
        // For a partial reply nothing is removed except what the reply itself marks as deleted.
        steps.storeElement = [mode, userId, bookId](const Json::Value&, const Json::Value& element) {
            storeListed(mode, element, userId, bookId);
        };
        return steps;
    }
    // The ids the reply left stored; any other stored courseware of the list
    // is no longer on the service (a store cut short may have left some that
    // were removed since), and goes once the reply is stored.
    auto listed = std::make_shared<std::unordered_set<std::string>>();
    // Shares the set of ids with removeUnlisted, which reads it after the elements are stored.
    // Only Written counts, as a deleted element leaves no row to keep.
    steps.storeElement = [mode, userId, bookId, listed](const Json::Value&, const Json::Value& element) {
        if (storeListed(mode, element, userId, bookId) == Stored::Written)
            listed->insert(accounts::replyId(element, kindOf(mode).idKey));
    };
    // Goes through the stored rows a stretch at a time: with 1, 2 and 3 stored and a reply listing
    // 1 and 3, row 2 goes together with its links.
    const auto removeUnlisted = SlicedStore::overStoredRows(
        "syn_courseware", [mode, userId, bookId, listed](const Json::Value&, long long after, long long through) {
            const Kind& kind = kindOf(mode);
            for (const DBService::Row& row :
                 DBService::syn_courseware_getStretch(userId, kind.text, bookId, after, through)) {
                const std::string& id = row.at("courseware_id");
                if (listed->count(id)) continue;
                DBService::syn_deleteRowId("syn_courseware", row.at("_ID"));
                removeLinks(userId, id, kind);
            }
        });
    // A reply without its list says nothing of what the service holds.
    steps.finish = [removeUnlisted, array = kind.array](const Json::Value& reply) {
        // An empty list passes the test, and then nothing counts as listed and the stored rows
        // visited are removed. A missing list gives false before any row is touched.
        return arrayMember(reply, array).isArray() && removeUnlisted(reply);
    };
    return steps;
}

// Gives the amount by which listY lies below 0, else 0: -100 gives (100 + 100) / 2 = 100, and 40
// gives 0.
float scrollBound(float listY) { return (std::fabs(listY) - listY) / 2; }

float clampedListY(float y, float bound)
{
    if (y < 0) return 0;
    if (y > bound) return bound;
    return y;
}

// Largest at the middle, 1.07, and falling evenly to about 0.9986 at either edge, where the
// distance is half the width.
float cardScale(float x, float width) { return 1.07f - std::fabs(x - width / 2) / (7 * width); }

// Over 1.06 means less than 0.07 of the width from the middle: within 70 points for a width of
// 1000. Changing cardScale's factors shifts this limit too.
bool isCentredCard(float x, float width) { return cardScale(x, width) > 1.06f; }

// Gives the first and last index, both included; a last below the first means no card, as in the
// early return.
CardRange stripCardsNear(size_t count, int origin, float stripX, float width, float spacing, float margin)
{
    if (count == 0 || spacing <= 0) return {0, -1};
    // card i's x within [−margin × width, (1 + margin) × width]
    const double centre = stripX + width / 2.0;
    // A card's x is stripX + width / 2 - (i - origin) · spacing, so higher indices lie further
    // left and the right edge gives the lowest index. With width 1000, spacing 250 and origin,
    // stripX and margin all 0, the bounds are -2 and 2, which clamp to cards 0 to 2 at x 500, 250
    // and 0.
    const double lowest = origin + (centre - (1 + margin) * width) / spacing;
    const double highest = origin + (centre + margin * width) / spacing;
    const long first = static_cast<long>(std::max(0.0, std::ceil(lowest)));
    const long last = static_cast<long>(std::min(static_cast<double>(count) - 1, std::floor(highest)));
    return {first, last};
}

float snapDistance(float firstX, float lastX, float spacing, float width, float swipeX)
{
    const float centre = width / 2;
    // The first card is the rightmost. When it is left of the middle, or the last one right of it,
    // the strip has run past its end and that end card is centred whatever the swipe.
    if (firstX < centre) return centre - firstX;
    if (lastX > centre) return centre - lastX;
    if (spacing <= 0) return 0;
    // With the centre at 500, firstX 850 and spacing 250, o is -1.4. A swipe to the right gives
    // 0.6 · 250 = 150 and centres card 2; otherwise the result is -100 and centres card 1. A swipe
    // of 0 counts as leftward.
    const float o = (centre - firstX) / spacing;
    return (swipeX > 0 ? o - std::floor(o) : o - std::ceil(o)) * spacing;
}

}  // namespace courseware
