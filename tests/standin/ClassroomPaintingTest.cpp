#include <functional>
#include <map>
#include <set>

#include "StandinTestSupport.h"

using namespace standin_test;

namespace {

class StandinClassroom : public StandinTest {};

TEST_F(StandinClassroom, AssignmentsAreIncrementalAndPerClass)
{
    // A max_updated of 0 asks for the whole list, whatever the age of the entries.
    Json::Value all = getJson("/get_assignments?user_id=1&key=k-mia-0001&max_updated=0");
    ASSERT_EQ(all["status"].asString(), "1");
    // Nineteen characters is the length of a stamp like "2026-12-01 08:00:00": ten for the date,
    // one blank and eight for the time.
    EXPECT_EQ(all["timenow"].asString().size(), 19u) << all["timenow"];
    // Collected in a set, so the order of the reply does not matter.
    std::set<std::string> ids;
    for (const Json::Value& a : all["assignments"]) {
        ids.insert(a["assignment_id"].asString());
        for (const char* member : {"action", "assignment_id", "name", "target", "note", "type", "updated", "time_limit",
                                   "end_time", "start_time", "submitted", "task_id", "theme_id"})
            EXPECT_TRUE(a[member].isString()) << a["assignment_id"] << " " << member;
        EXPECT_TRUE(a["practices"].isArray());
        EXPECT_TRUE(a["practices_link"].isArray());
        EXPECT_FALSE(a.isMember("class_id"));
    }
    EXPECT_EQ(ids, (std::set<std::string>{"500", "501", "502", "503", "504", "505"}))
        << "class 1 only, the deleted one included";

    // The stamp travels with "+" for blanks; both that and a percent-encoded blank mean the same.
    for (const char* stamp : {"2026-12-01+08:00:00", "2026-12-01%2008:00:00"}) {
        Json::Value newer = getJson(std::string("/get_assignments?user_id=1&key=k-mia-0001&max_updated=") + stamp);
        std::set<std::string> later;
        for (const Json::Value& a : newer["assignments"]) later.insert(a["assignment_id"].asString());
        // 501 and 503 drop out because they are not newer than the stamp; the other four remain.
        EXPECT_EQ(later, (std::set<std::string>{"500", "502", "504", "505"})) << stamp;
    }
    Json::Value other = getJson("/get_assignments?user_id=2&key=k-leo-0002&max_updated=0");
    // Leo gets as many entries as Mia did with the same request.
    EXPECT_EQ(other["assignments"].size(), 6u);
    Json::Value none = getJson("/get_assignments?user_id=3&key=k-sam-0003&max_updated=0");
    EXPECT_EQ(none["assignments"].size(), 0u) << "a pupil without a class has no assignments";
    EXPECT_EQ(getJson("/get_assignments?user_id=1&key=bad&max_updated=0")["status"].asString(), "0");
}

TEST_F(StandinClassroom, CoursewareLists)
{
    // Each row gives a request, the member that holds the list and the number of entries expected.
    // Rows with a count of 0 still demand status "1" and a real array, so "nothing new" is a
    // success and not a refusal.
    struct Case {
        std::string request;
        const char* member;
        size_t count;
    } cases[] = {
        {"/updatetask?user_id=10&key=k-lin-0010&max_updated=0&book_id=301", "tasks", 3},
        {"/updatetask?user_id=10&key=k-lin-0010&max_updated=2026-12-01+07:00:00&book_id=301", "tasks", 0},
        {"/updatetask?user_id=10&key=k-lin-0010&max_updated=0&book_id=101", "tasks", 1},
        {"/update_nowcourseware?user_id=10&key=k-lin-0010&max_updated=0", "courseware", 2},
        {"/get_class_courseware?user_id=1&key=k-mia-0001&max_updated=0", "courseware", 2},
        {"/updateteachertask?key=k-lin-0010&max_updated=0&type=user&user_id=10&", "tasks", 3},
        {"/updatefavorite?user_id=10&key=k-lin-0010&max_updated=0", "favorites", 2},
        {"/updatefavorite?user_id=10&key=k-lin-0010&max_updated=2030-01-01+00:00:00", "favorites", 0},
    };
    for (const Case& c : cases) {
        Json::Value r = getJson(c.request);
        EXPECT_EQ(r["status"].asString(), "1") << c.request;
        ASSERT_TRUE(r[c.member].isArray()) << c.request;
        EXPECT_EQ(r[c.member].size(), c.count) << c.request;
        // Checks nothing when the list is empty; rows with entries need a practices array in every
        // one of them.
        for (const Json::Value& item : r[c.member]) EXPECT_TRUE(item["practices"].isArray()) << c.request;
    }
    Json::Value classroom = getJson("/updatetask?user_id=10&key=k-lin-0010&max_updated=0&book_id=301");
    EXPECT_FALSE(classroom["previous"].asString().empty());
    EXPECT_FALSE(classroom["next"].asString().empty());
    // Book 101's class has notices of its own, as long as the program keeps one.
    Json::Value counting = getJson("/updatetask?user_id=1&key=k-mia-0001&max_updated=0&book_id=101");
    // Both notices must be exactly 300 bytes long, so editing the seeded text changes this result.
    EXPECT_EQ(counting["previous"].asString().size(), 300u);
    EXPECT_EQ(counting["next"].asString().size(), 300u);
    EXPECT_NE(counting["previous"], classroom["previous"]);
    EXPECT_EQ(classroom["tasks"][0]["practices"][0]["is_courseware"].asString(), "1");
    // Leaving out book_id is answered with the message for a wrong book, not with one about a
    // missing parameter.
    EXPECT_EQ(getJson("/updatetask?user_id=10&key=k-lin-0010&max_updated=0")["message"].asString(),
              "book_id is not right");
    EXPECT_EQ(getJson("/updatefavorite?user_id=10&key=zzz&max_updated=0")["status"].asString(), "0");
}

TEST_F(StandinClassroom, DemonstrationsSaveListDelete)
{
    // One demonstration exists for this question before anything is saved; the counts below build
    // on that.
    Json::Value seeded = postJson("/get_demo", mia + "&question_id=1010101");
    ASSERT_EQ(seeded["status"].asString(), "1");
    ASSERT_EQ(seeded["demos"].size(), 1u);
    EXPECT_TRUE(parse(seeded["demos"][0]["demo"].asString()).isObject()) << "\"demo\" is a document as text";

    // The closing newline is part of the saved text, so the comparison further down also notices a
    // server that trims or reformats. The text goes into the body unescaped and therefore holds no
    // "&", "+" or "%".
    std::string demo = R"({"countSteps":1,"drawlines":[{"offsetX":0,"offsetY":0,"points":[1,2,3,4],"step":0,)"
                       R"("text":"","type":6}],"height":768,"maxOffsetX":0,"maxOffsetY":0,"width":1366})"
                       "\n";
    Json::Value saved = postJson("/save_demos", mia + "&question_id=1010101&demo=" + demo);
    ASSERT_EQ(saved["status"].asString(), "1");
    Json::Value list = postJson("/get_demo", mia + "&question_id=1010101");
    ASSERT_EQ(list["demos"].size(), 2u);
    EXPECT_EQ(list["demos"][1]["demo"].asString(), demo) << "stored byte for byte";
    // Leo still sees one entry, the seeded one, while Mia sees two.
    EXPECT_EQ(postJson("/get_demo", "user_id=2&key=k-leo-0002&question_id=1010101")["demos"].size(), 1u)
        << "one pupil's recordings are not shown to another";

    // Index 1 is the recording just saved, because the seeded one comes first in the list.
    std::string id = list["demos"][1]["id"].asString();
    // The two refused deletions must run before the real one; afterwards the row would be gone and
    // the first refusal would prove nothing about ownership.
    EXPECT_EQ(
        postJson("/delete_demo", "user_id=2&key=k-leo-0002&question_id=1010101&demo_id=" + id)["status"].asString(),
        "0")
        << "only the owner deletes";
    EXPECT_EQ(
        postJson("/delete_demo", mia + "&question_id=1010101&demo_id=" + seeded["demos"][0]["id"].asString())["status"]
            .asString(),
        "0")
        << "seeded demonstrations stay";
    EXPECT_EQ(postJson("/delete_demo", mia + "&question_id=1010101&demo_id=" + id)["status"].asString(), "1");
    EXPECT_EQ(postJson("/get_demo", mia + "&question_id=1010101")["demos"].size(), 1u);

    // Valid pupil, valid question, broken document: the refusal has to come from the JSON check.
    EXPECT_EQ(postJson("/save_demos", mia + "&question_id=1010101&demo=[broken")["message"].asString(),
              "demo is not valid JSON");
    EXPECT_EQ(postJson("/get_demo", mia)["message"].asString(), "missing parameter: question_id");
}

// Fetches one type the way the program does: "/get_drawing" while nothing of
// the type is stored, then "/get_newdrawing" with the id of the last row stored
// under that type, until a reply's status is not "1". Returns the stored ids of
// the type, or stops after 20 rounds (a chain that never ends).
std::vector<std::string> fetchLikeTheProgram(StandinTest& t, const std::string& ids, const std::string& type,
                                             int& rounds,
                                             std::function<Json::Value(const std::string&, const std::string&)> post)
{
    std::map<std::string, std::string> stored;  // id -> type, as the program's table keeps them
    std::vector<std::string> order;             // insertion order
    // The counter includes the last request, the one that is refused. It leaves the loop as 21
    // when no reply ever ended the chain.
    for (rounds = 1; rounds <= 20; ++rounds) {
        // "0" stands for nothing stored yet and selects the first address below, so no real row
        // may have that id.
        std::string latest = "0";
        // The last match wins, which makes this the most recently stored id and not the highest
        // one. The order in which the server lists its rows therefore decides where the next
        // request starts.
        for (const std::string& id : order)
            if (stored[id] == type) latest = id;
        Json::Value reply = latest == "0" ? post("/get_drawing", ids + "&type=" + type)
                                          : post("/get_newdrawing", ids + "&type=" + type + "&maxid=" + latest);
        // Leaves before the rows are read, so a refusal adds nothing.
        if (reply["status"].asString() != "1") break;
        for (const Json::Value& d : reply["drawings"]) {
            EXPECT_TRUE(parse(d["data"].asString()).isObject()) << type << ": \"data\" is a painting as text";
            // emplace reports false for an id already stored, so a repeated row neither moves in
            // the order nor changes its type. The type kept is the one in the row, not the one
            // asked for: rows labelled differently would leave latest at "0" and the first request
            // would repeat until the limit.
            if (stored.emplace(d["id"].asString(), d["type"].asString()).second) order.push_back(d["id"].asString());
        }
    }
    std::vector<std::string> result;
    for (const std::string& id : order)
        if (stored[id] == type) result.push_back(id);
    return result;
}

TEST_F(StandinClassroom, PaintingFetchChainsEnd)
{
    // Wraps the fixture's postJson so that the free function can send requests through it.
    auto post = [this](const std::string& path, const std::string& body) { return postJson(path, body); };
    const std::string leo = "user_id=2&key=k-leo-0002";
    // The expected ids are compared as a vector, so their order counts too.
    struct Case {
        std::string who, ids, type;
        std::vector<std::string> expected;
    } cases[] = {
        {"mia", mia, "drawing", {"1", "2", "5", "6", "7", "8"}},
        {"mia", mia, "coloring", {"3", "9", "10"}},
        {"mia", mia, "user_drawing", {"4"}},
        {"mia", mia, "shared", {"11", "12", "13", "14"}},  // leo's, not her own
        {"leo", leo, "shared", {"4"}},
        {"leo", leo, "user_drawing", {"11", "12", "13", "14"}},
    };
    for (const Case& c : cases) {
        int rounds = 0;
        std::vector<std::string> got = fetchLikeTheProgram(*this, c.ids, c.type, rounds, post);
        EXPECT_EQ(got, c.expected) << c.who << " " << c.type;
        // One round brings all the rows and the next is refused. For Mia's "drawing", round 1
        // stores 1 to 8 without 3 and 4, round 2 asks with maxid=8, gets no more, and the counter
        // stands at 2.
        EXPECT_LE(rounds, 2) << c.who << " " << c.type << ": the chain must end";
    }
    // The closing request of that chain on its own, to pin down its message.
    Json::Value last = postJson("/get_newdrawing", mia + "&type=drawing&maxid=8");
    EXPECT_EQ(last["status"].asString(), "0");
    EXPECT_EQ(last["message"].asString(), "no more");
    EXPECT_EQ(postJson("/get_drawing", mia + "&type=poster")["message"].asString(), "type is not right");
    EXPECT_EQ(postJson("/get_newdrawing", mia + "&type=drawing&maxid=x")["message"].asString(),
              "maxid is not a number");
}

TEST_F(StandinClassroom, PaintingSaveUpdateDelete)
{
    std::string painting = R"({"drawlines":[{"B":0,"G":0,"R":255,"points":[1,2,3,4],"size":0,"type":1}],)"
                           R"("height":768,"width":1024})"
                           "\n";
    Json::Value saved = postJson("/save_drawing", mia + "&data=" + painting + "&type=user_drawing&shared=0");
    ASSERT_EQ(saved["status"].asString(), "1");
    std::string id = saved["id"].asString();
    ASSERT_FALSE(id.empty());

    // Mia's seeded user_drawing has id 4, so asking for what follows 4 returns just the new
    // painting.
    Json::Value mine = postJson("/get_newdrawing", mia + "&type=user_drawing&maxid=4");
    ASSERT_EQ(mine["drawings"].size(), 1u);
    EXPECT_EQ(mine["drawings"][0]["data"].asString(), painting);
    EXPECT_EQ(mine["drawings"][0]["shared"].asString(), "0");

    // Changes the shared value and sends the painting along again; the next request looks at the
    // result as Leo.
    EXPECT_EQ(postJson("/update_drawing", mia + "&id=" + id + "&shared=2&data=" + painting)["status"].asString(), "1");
    Json::Value shared = postJson("/get_newdrawing", "user_id=2&key=k-leo-0002&type=shared&maxid=4");
    ASSERT_EQ(shared["drawings"].size(), 1u) << "a shared painting shows to the others";
    // Saved as user_drawing, the row reaches another pupil under the type "shared". The client
    // files rows by this label, so it has to match the type that was requested.
    EXPECT_EQ(shared["drawings"][0]["type"].asString(), "shared");
    EXPECT_EQ(
        postJson("/update_drawing", "user_id=2&key=k-leo-0002&id=" + id + "&data=" + painting)["status"].asString(),
        "0");
    EXPECT_EQ(postJson("/update_drawing", mia + "&id=" + id + "&data={oops")["status"].asString(), "0");
    EXPECT_EQ(postJson("/delete_drawing", mia + "&id=1")["status"].asString(), "0") << "models are not the pupil's";
    EXPECT_EQ(postJson("/delete_drawing", mia + "&id=" + id)["status"].asString(), "1");
    // The same deletion a second time must fail, since the row no longer exists.
    EXPECT_EQ(postJson("/delete_drawing", mia + "&id=" + id)["status"].asString(), "0");
    EXPECT_EQ(postJson("/save_drawing", mia + "&data=nope&type=user_drawing&shared=0")["status"].asString(), "0");
}

}  // namespace

namespace {

TEST_F(StandinClassroom, LargePaintingsArriveWhole)
{
    std::string points;
    // The values run from 100 to 899 and so have three digits each. 40000 of them with 39999
    // commas make 159999 characters, which is what carries the text past the 150000 checked below.
    for (int i = 0; i < 40000; ++i) points += (i ? "," : "") + std::to_string(100 + i % 800);
    std::string painting = R"({"drawlines":[{"B":9,"G":9,"R":9,"points":[)" + points +
                           R"(],"size":3,"type":101}],"height":768,"width":1024})" + "\n";
    ASSERT_GT(painting.size(), 150000u);
    Json::Value saved = postJson("/save_drawing", mia + "&data=" + painting + "&type=user_drawing&shared=0");
    ASSERT_EQ(saved["status"].asString(), "1") << saved.toStyledString();
    Json::Value list = postJson("/get_newdrawing", mia + "&type=user_drawing&maxid=4");
    ASSERT_EQ(list["drawings"].size(), 1u);
    // Comparing the whole text catches a body cut short or altered anywhere along the way, in
    // either direction.
    EXPECT_EQ(list["drawings"][0]["data"].asString(), painting);
}

}  // namespace
