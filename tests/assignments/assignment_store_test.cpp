// The rules that bring the stored assignments up to date from one
// "/get_assignments" reply, shared by the start-up check and the list: the
// request's stamp, end times against the server's time, done states, deletes,
// replies that come twice, and values of the wrong JSON type.
#include "assignments_support.h"
#include "learning/AssignmentStore.h"

using namespace homework;

namespace {

// Tests feed replies to AssignmentStore::applyReply and read the outcome back through DBService.
// The helpers join one column of the rows, with ";" after each value, so a single comparison
// covers content, count and order.
class AssignmentStoreTest : public HomeworkTest {
protected:
    // Signing in supplies the currentUserId and sessionKey that the tests pass on; the expected
    // URL below shows them as 1 and k-mia-0001.
    AssignmentStoreTest() { signInAs("mia"); }
    // The empty last argument leaves out the filter by assignment id, which other calls here fill
    // with a single id.
    static std::string storedIds() { return ids(DBService::syn_assignment_getAssignments(currentUserId, "", "")); }
    // Assignments and coursewares share one table of links, so an id alone is ambiguous and the
    // type has to be given. Passing "status" as the column shows the done state in place of the
    // practice ids.
    static std::string links(const std::string& id, const char* column = "practice_id",
                             const std::string& type = "assignment")
    {
        return ids(DBService::syn_courseware_practice_getRows(currentUserId, id, type), column);
    }
};

}  // namespace

// The stamp tells the server what is already stored, so it has to be the newest among the stored
// rows, or "0" when there are none.
TEST_F(AssignmentStoreTest, TheRequestCarriesTheNewestStoredStamp)
{
    const std::string base = API_BASE_URL + "/get_assignments?user_id=1&key=k-mia-0001&max_updated=";
    EXPECT_EQ(AssignmentStore::requestUrl(currentUserId, sessionKey), base + "0") << "nothing stored yet";

    Json::Value older = assignment("601");
    older["updated"] = "2026-12-01 08:00:00";
    Json::Value newer = assignment("602");
    newer["updated"] = "2026-12-05 09:30:00";
    AssignmentStore::applyReply(currentUserId, reply("2026-12-10", {older, newer}));
    EXPECT_EQ(AssignmentStore::requestUrl(currentUserId, sessionKey), base + "2026-12-05%2009%3A30%3A00")
        << "the newest stamp, its blank encoded rather than sent as '+'";

    // Left raw, the "&" in this id would start a second parameter x. Nothing is stored under this
    // id, so the stamp is "0" again.
    EXPECT_EQ(AssignmentStore::requestUrl("7&x=1", "k y"),
              API_BASE_URL + "/get_assignments?user_id=7%26x%3D1&key=k%20y&max_updated=0")
        << "values cannot add parameters";
}

// An assignment is passed over when its end lies before the reply's own time, so the device clock
// plays no part in the cases. A missing end counts as earlier than a given time, but without a
// server time there is nothing to compare and even an end in 2020 is stored.
TEST_F(AssignmentStoreTest, EndTimesAgainstTheServersTime)
{
    struct Case {
        const char* timenow;
        const char* end;  // nullptr: no "end_time" member at all
        bool stored;
    };
    const Case cases[] = {
        {"2026-12-10 00:00:00", "2026-12-09 23:59:59", false},  // before: passed over
        {"2026-12-10 00:00:00", "2026-12-10 00:00:00", true},   // equal: still open
        {"2026-12-10 00:00:00", "2026-12-10 00:00:01", true},   // after
        {"2026-12-10 00:00:00", nullptr, false},                // no end: sorts before any time
        {"", nullptr, true},                                    // no server time: nothing is passed over
        {"", "2020-01-01 00:00:00", true},
    };
    for (const Case& c : cases) {
        const std::string label = std::string("timenow '") + c.timenow + "', end " + (c.end ? c.end : "(none)");
        // The cases reuse id 610, so a row left by the case before would make a passed-over
        // assignment look stored.
        DBService::syn_deleteRows(currentUserId, "syn_assignment", "assignment_id", "610", "");
        Json::Value a = assignment("610");
        if (c.end)
            a["end_time"] = c.end;
        else
            a.removeMember("end_time");
        Json::Value r = reply(c.timenow, {a});
        // An empty timenow in the table stands for a reply without that member, so it is taken out
        // rather than sent as empty text.
        if (!*c.timenow) r.removeMember("timenow");
        AssignmentStore::applyReply(currentUserId, r);
        EXPECT_EQ(DBService::syn_assignment_exists(currentUserId, "610"), c.stored) << label;
    }

    // A stored assignment whose end has passed goes with its links, whatever
    // the reply says; the reply cannot bring it back.
    Json::Value kept = assignment("611", "2026-12-09 00:00:00");
    kept["practices"].append(practice("7101"));
    AssignmentStore::applyReply(currentUserId, reply("2026-12-01 00:00:00", {kept}));
    ASSERT_TRUE(DBService::syn_assignment_exists(currentUserId, "611"));
    // The server time is now one second past the end. The reply still offers the assignment, so
    // removing the old row is not enough: the incoming copy must be passed over too.
    AssignmentStore::applyReply(currentUserId, reply("2026-12-09 00:00:01", {kept}));
    EXPECT_FALSE(DBService::syn_assignment_exists(currentUserId, "611"));
    EXPECT_EQ(links("611"), "");
    EXPECT_FALSE(DBService::syn_practice_getData("7101").empty()) << "the practice itself stays cached";
}

// The leading number of the submitted text decides: above zero gives "1", anything else gives "0".
// "12abc" reads as 12 and so gives "1", while "abc" has no number and gives "0".
TEST_F(AssignmentStoreTest, SubmittedGivesTheLinksTheirStatus)
{
    const std::pair<const char*, const char*> cases[] = {
        {"2", "1"}, {"1", "1"}, {"12abc", "1"}, {" 3", "1"},                                 // leading digits count
        {"0", "0"}, {"", "0"},  {"abc", "0"},   {"-1", "0"}, {"99999999999999999999", "1"},  // clamped, not undefined
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AssignmentStore::linkStatus(c.first), c.second) << "submitted '" << c.first << "'";
    }
    // And as stored: one assignment per case.
    int id = 620;
    // The nine cases take ids 620 to 628. They share practice 7200, so each status has to be read
    // through its own assignment id.
    for (const auto& c : cases) {
        Json::Value a = assignment(std::to_string(id), "2030-01-01", c.first);
        a["practices"].append(practice("7200"));
        AssignmentStore::applyReply(currentUserId, reply("2026-12-10", {a}));
        EXPECT_EQ(links(std::to_string(id), "status"), std::string(c.second) + ";") << "submitted '" << c.first << "'";
        ++id;
    }
}

// Follows one assignment through an update, a delete and its end, next to a courseware with the
// same id 630.
TEST_F(AssignmentStoreTest, DeletesRemoveOnlyWhatTheyName)
{
    Json::Value a = assignment("630");
    a["practices"].append(practice("7300"));
    AssignmentStore::applyReply(currentUserId, reply("2026-12-10", {a}));

    // An id nobody stored: nothing happens, nothing is reported.
    AssignmentStore::applyReply(currentUserId, reply("2026-12-10", {assignment("639", "2030-01-01", "0", "deleted")}));
    EXPECT_EQ(storedIds(), "630;");
    EXPECT_EQ(links("630"), "7300;");

    // A courseware that happens to share the id keeps its own links through
    // the assignment's update, its delete and its end.
    DBService::Row courseware;
    // This link differs from the assignment's in its type, which is what every removal of links
    // has to filter on besides the id.
    courseware["user_id"] = currentUserId;
    courseware["courseware_id"] = "630";
    courseware["practice_id"] = "7301";
    courseware["status"] = "0";
    courseware["type"] = "staying";
    DBService::syn_courseware_practice_insert(courseware);
    // An update replaces the assignment's links, so it deletes link rows as well and could take
    // the courseware's link with it.
    AssignmentStore::applyReply(currentUserId, reply("2026-12-10", {a}));
    EXPECT_EQ(links("630", "practice_id", "staying"), "7301;") << "after an update";
    AssignmentStore::applyReply(currentUserId, reply("2026-12-10", {assignment("630", "2030-01-01", "0", "deleted")}));
    EXPECT_EQ(storedIds(), "");
    EXPECT_EQ(links("630"), "");
    EXPECT_EQ(links("630", "practice_id", "staying"), "7301;") << "after a delete";
    // The delete above removed the assignment, so it is stored again to give removeEnded a row to
    // work on. A delete does not block a later reply from bringing the same id back.
    AssignmentStore::applyReply(currentUserId, reply("2026-12-10", {a}));
    AssignmentStore::removeEnded(currentUserId, "2031-01-01");
    EXPECT_EQ(links("630", "practice_id", "staying"), "7301;") << "after the end";
    EXPECT_FALSE(DBService::syn_practice_getData("7300").empty()) << "practices stay when their links go";
}

// A reply can arrive twice because the start-up check and the list both apply it, so applying it
// must give the same rows however often it is done.
TEST_F(AssignmentStoreTest, TheSameReplyTwiceChangesNothingTheSecondTime)
{
    Json::Value a = assignment("640");
    a["practices"].append(practice("7400"));
    a["practices"].append(practice("7401"));
    // Entries under practices_link are saved as practices but get no link row, so 7402 can be
    // looked up by id without appearing among the assignment's practices.
    a["practices_link"].append(practice("7402"));
    const Json::Value r = reply("2026-12-10", {a});
    AssignmentStore::applyReply(currentUserId, r);
    AssignmentStore::applyReply(currentUserId, r);
    EXPECT_EQ(storedIds(), "640;");
    EXPECT_EQ(links("640"), "7400;7401;") << "links written again, not doubled";
    EXPECT_EQ(ids(DBService::syn_practice_getPracticesOfCourseware(currentUserId, "640", "assignment"), "practice_id"),
              "7400;7401;")
        << "practices rewritten in place";
    EXPECT_FALSE(DBService::syn_practice_getData("7402").empty()) << "a linked practice is cached";
    EXPECT_EQ(links("640").find("7402"), std::string::npos) << "but not listed";

    // Sent again with changes: the row is rewritten and the links follow.
    a["name"] = "Renamed";
    // The new list drops 7400. Links must be replaced as a set, since adding the new ones to the
    // old would leave 7400 behind.
    a["practices"] = Json::Value(Json::arrayValue);
    a["practices"].append(practice("7401"));
    AssignmentStore::applyReply(currentUserId, reply("2026-12-10", {a}));
    const DBService::Rows rows = DBService::syn_assignment_getAssignments(currentUserId, "", "640");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("assignment_name"), "Renamed");
    EXPECT_EQ(links("640"), "7401;");
}

// One malformed value must not cost the rest of the reply: a bad text field becomes empty, and an
// entry without a usable id is skipped alone.
TEST_F(AssignmentStoreTest, ValuesOfTheWrongTypeAreReadAsTextOrPassedOver)
{
    Json::Value odd = assignment("650");
    odd["name"] = Json::Value(Json::arrayValue);
    odd["name"].append("not a name");
    odd["note"] = Json::Value(Json::objectValue);
    odd["note"]["nested"] = "object";
    odd["submitted"] = 2;         // a number reads as its decimal text
    odd["updated"] = true;        // a boolean as "1"
    odd["practices"] = "a text";  // not an array: no practices
    odd["practices_link"] = 5;
    Json::Value noId = assignment("x");
    // An object cannot serve as an id, so this assignment has nothing to be stored under and is
    // left out.
    noId["assignment_id"] = Json::Value(Json::objectValue);
    Json::Value practices = assignment("651");
    practices["practices"].append("a text");
    practices["practices"].append(Json::Value(Json::arrayValue));
    Json::Value badPractice = practice("7500");
    badPractice["practice_id"] = Json::Value(Json::arrayValue);
    practices["practices"].append(badPractice);
    practices["practices"].append(practice("7501"));
    // The sound assignment 651 comes last on purpose of order: it is stored only if the loop
    // carries on past the bad entries before it.
    Json::Value r = reply("2026-12-10", {odd, noId, Json::Value("a text"), Json::Value(7), practices});
    AssignmentStore::applyReply(currentUserId, r);
    // 650 came first in the reply, so this order is the query's and not the order of arrival.
    EXPECT_EQ(storedIds(), "651;650;");
    const DBService::Rows rows = DBService::syn_assignment_getAssignments(currentUserId, "", "650");
    ASSERT_EQ(rows.size(), 1u);
    // An array or object has no text form here and is stored as an empty string, while the number
    // and the boolean below keep a value.
    EXPECT_EQ(rows[0].at("assignment_name"), "");
    EXPECT_EQ(rows[0].at("assignment_note"), "");
    EXPECT_EQ(rows[0].at("assignment_submitted"), "2");
    EXPECT_EQ(rows[0].at("assignment_updated"), "1");
    EXPECT_EQ(links("650"), "");
    EXPECT_EQ(links("651"), "7501;") << "only the practice with an id";

    // Whole replies of the wrong shape store nothing and delete nothing.
    for (const char* body : {"[1,2]", "\"text\"", "{\"timenow\":{},\"assignments\":{\"a\":1}}",
                             "{\"timenow\":[],\"assignments\":\"none\"}", "null"}) {
        Json::Value value;
        // The bodies must parse, so that the step below tests a wrong shape and not broken JSON.
        ASSERT_TRUE(Json::Reader().parse(body, value)) << body;
        // A timenow that is an object or array must not act as a server time, since that could end
        // assignments already stored.
        AssignmentStore::applyReply(currentUserId, value);
        EXPECT_EQ(storedIds(), "651;650;") << body;
    }
}
