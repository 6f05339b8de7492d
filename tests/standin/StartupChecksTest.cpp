// The stand-in's content for the program's start-up check: per-pupil
// versions, an assigned book that stands until the pupil keeps their own, a
// newer book version reported once, and homework states the content gives.
#include <map>

#include "StandinTestSupport.h"

using namespace standin_test;

namespace {

class StandinStartupChecks : public StandinTest {};

TEST_F(StandinStartupChecks, AutoLoginReportsEachPupilsCase)
{
    struct Case {
        const char* query;
        const char* app;
        const char* minimum;
        const char* book;
        const char* version;
    };
    // Each row is one pupil's login and the exact strings expected back. For user 22 the minimum
    // is 121 against an app version of 125, while user 21 has the same version with a minimum of
    // 100.
    const Case cases[] = {
        {"key=k-nova-0021&user_id=21&", "125", "100", "101", "1.0"},
        {"key=k-olga-0022&user_id=22&", "125", "121", "101", "1.0"},
        {"key=k-ben-0023&user_id=23&", "120", "1", "201", "1.2"},
        {"key=k-mia-0001&user_id=1&", "120", "1", "101", "1.0"},
    };
    for (const Case& c : cases) {
        Json::Value r = getJson(std::string("/user_autologin?") + c.query);
        // Non-fatal checks let the remaining rows run, and the query in the message tells which
        // pupil failed.
        EXPECT_EQ(r["status"].asString(), "1") << c.query;
        EXPECT_EQ(r["app_version"].asString(), c.app) << c.query;
        EXPECT_EQ(r["min_app_version"].asString(), c.minimum) << c.query;
        EXPECT_EQ(r["book_id"].asString(), c.book) << c.query;
        EXPECT_EQ(r["data_version"].asString(), c.version) << c.query;
    }
}

TEST_F(StandinStartupChecks, TheAssignedBookStandsUntilThePupilKeepsTheirOwn)
{
    const std::string ben = "key=k-ben-0023&user_id=23&";
    Json::Value first = getJson("/user_autologin?" + ben);
    EXPECT_EQ(first["book_id"].asString(), "201");
    EXPECT_EQ(first["syllabus_id"].asString(), "2");
    EXPECT_EQ(first["book_name"].asString(), "Clocks and shapes");
    // The second login shows that logging in does not itself change the book.
    EXPECT_EQ(getJson("/user_autologin?" + ben)["book_id"].asString(), "201") << "still assigned";
    // Keeping book 101 must move the syllabus too, from 2 to 1, as the next login shows.
    EXPECT_EQ(getJson("/set_user_book?book_id=101&" + ben)["status"].asString(), "1");
    Json::Value kept = getJson("/user_autologin?" + ben);
    EXPECT_EQ(kept["book_id"].asString(), "101");
    EXPECT_EQ(kept["syllabus_id"].asString(), "1");
}

TEST_F(StandinStartupChecks, ANewerBookVersionIsReportedOnce)
{
    const std::string ivy = "key=k-ivy-0024&user_id=24&";
    // The order matters: the first login is answered with 1.9, and having been answered changes
    // the next reply to 1.2. Another login for this pupil before this line would use up the first
    // answer.
    EXPECT_EQ(getJson("/user_autologin?" + ivy)["data_version"].asString(), "1.9");
    EXPECT_EQ(getJson("/user_autologin?" + ivy)["data_version"].asString(), "1.2") << "the book's own version next";
}

TEST_F(StandinStartupChecks, HomeworkOfClass3CoversEveryStoringRule)
{
    Json::Value r = getJson("/get_assignments?user_id=25&key=k-zoe-0025&max_updated=0");
    ASSERT_EQ(r["status"].asString(), "1");
    std::map<std::string, Json::Value> byId;
    // Keyed by id, so repeated ids would collapse into one entry; the size check below therefore
    // counts distinct ids.
    for (const Json::Value& a : r["assignments"]) byId[a["assignment_id"].asString()] = a;
    ASSERT_EQ(byId.size(), 7u) << r.toStyledString();
    // The apostrophe and the quotes must come through JSON escaping unchanged.
    EXPECT_EQ(byId["521"]["name"].asString(), "Zoe's \"big\" sums");
    EXPECT_EQ(byId["521"]["submitted"].asString(), "0");
    EXPECT_EQ(byId["522"]["submitted"].asString(), "2") << "the content's own state";
    EXPECT_EQ(byId["524"]["end_time"].asString(), "");
    EXPECT_EQ(byId["525"]["action"].asString(), "deleted");
    // An id shaped like a relative path must arrive exactly as the content gives it.
    EXPECT_EQ(byId["526"]["practices"][0]["practice_id"].asString(), "../10103");
    // count() looks the id up without inserting it, which byId["52x"] would do. This id is not a
    // number, so ids must be handled as text.
    EXPECT_TRUE(byId.count("52x"));
}

}  // namespace
