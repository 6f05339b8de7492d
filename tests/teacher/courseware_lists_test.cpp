// The courseware lists against the stand-in service with a fresh database:
// the request of each list kind, how replies become rows (deletions, updates,
// repeats, ids shared by two kinds, pictures that never arrive), and the
// screens over stored rows: order, scrolling bounds, where a tap leads, and
// the practice tabs' push or replace.
#include <algorithm>
#include <cmath>
#include <set>

#include "../accounts/accounts_support.h"
#include "../support/NodeBoxes.h"
#include "app/MEMessageBox.h"
#include "base/CCJsonText.h"
#include "base/PendingWork.h"
#include "classroom/CoursewareRules.h"
#include "classroom/Synchronous_Courseware.h"
#include "learning/SlicedStore.h"
#include "classroom/Synchronous_Practice.h"
#include "classroom/TeacherMain.h"
#include "database/DBService.h"
#include "database/sqlite.h"
#include "learning/ClassroomWayBack.h"
#include "learning/PracticeState.h"
#include "learning/Tem_Dynamic.h"

using namespace cocos2d;
using namespace startscreens;
namespace cw = courseware;

namespace {

// Reads text through the program's own JSON reader. A failure is recorded with EXPECT_TRUE and
// does not stop the test, so the caller goes on with whatever v holds by then; the failing text is
// printed with it.
Json::Value parse(const std::string& text)
{
    Json::Value v;
    EXPECT_TRUE(parseJsonText(text, v)) << text;
    return v;
}

// Builds one practice document as text. `extra` goes in straight after the questions array, so it
// has to bring its own leading comma, as in `,"image":"1000031.png"`; left empty, the object
// closes as it is.
std::string practiceJson(const std::string& id, const std::string& isCourseware = "0", const std::string& extra = "")
{
    return "{\"practice_id\":\"" + id + "\",\"practice_name\":\"Practice " + id +
           "\",\"icon\":\"\",\"target\":\"t\",\"template_id\":\"8\",\"game_id\":\"0\",\"is_courseware\":\"" +
           isCourseware + "\",\"questions\":[]" + extra + "}";
}

// One element of a reply of the given kind.
std::string element(int mode, const std::string& id, const std::string& updated, const std::string& practices,
                    const std::string& action = "", const std::string& links = "")
{
    // The id and name members are called differently in each kind, so their keys come from the
    // kind's own record. Icon, level and note are written whatever the kind, which lets a test see
    // which of them a kind leaves out of its row.
    const cw::Kind& kind = cw::kindOf(mode);
    return std::string("{\"") + kind.idKey + "\":\"" + id + "\",\"" + kind.nameKey + "\":\"Courseware " + id +
           "\",\"target\":\"target " + id + "\",\"updated\":\"" + updated +
           "\",\"icon\":\"icon.png\",\"level\":\"3\",\"note\":\"note " + id + "\",\"action\":\"" + action +
           "\",\"practices\":[" + practices + "],\"practices_link\":[" + links + "]}";
}

// Wraps elements, already joined with commas and without brackets, in a successful reply whose
// array is named after the kind. The status is written as the bare number 1, and
// OnlyStatusOneCountsAsSuccess searches for exactly that text to turn it into a refusal.
std::string reply(int mode, const std::string& elements)
{
    return std::string("{\"status\":1,\"previous\":\"Today: shapes\",\"next\":\"Next: clocks\",\"") +
           cw::kindOf(mode).array + "\":[" + elements + "]}";
}

// Pulls one column out of the rows and keeps their order, so comparing the result with a list
// checks the order as well as the content. A column missing from a row makes at() throw rather
// than yield an empty text.
std::vector<std::string> ids(const DBService::Rows& rows, const char* column)
{
    std::vector<std::string> out;
    for (const DBService::Row& r : rows) out.push_back(r.at(column));
    return out;
}

class CoursewareLists : public StartTest {
protected:
    CoursewareLists()
    {
        // Each case has a database of its own.
        DBService::resetTableChecks();
        // These globals outlive a single test, so they are set afresh for each one. The expected
        // queries below spell out the same values: user_id=10, key=k-lin-0010 and book_id=301.
        isTeacherEdition = true;
        currentUserId = "10";
        sessionKey = "k-lin-0010";
        currentBookId = "301";
        currentCoursewareId.clear();
        // The index of the middle card is static and survives its screen. Several tests expect the
        // first card in the middle of a newly opened strip, which holds only when the index starts
        // at 0.
        Synchronous_Courseware::centredCardIndex = 0;
    }
    ~CoursewareLists() override
    {
        // Puts back what the screens and the tests changed. Opening a list sets PracticeMode and
        // may install a notification node on the shared director; without this, the next test
        // would begin with both.
        isTeacherEdition = false;
        PracticeMode = PRACTICE_MODE_BOOK;
        CCDirector::sharedDirector()->setNotificationNode(nullptr);
    }

    // Stores a reply in one go, with no screen and no request. User and book are read at the
    // moment of the call, which is why some tests switch currentBookId just around it to give a
    // row to another book.
    void store(int mode, const std::string& body) { cw::storeReply(mode, parse(body), currentUserId, currentBookId); }

    // Shows the list and runs two frames. With `fetch` false the screen lists what is stored and
    // sends no request; with true it also asks the service, and the reply is still to come when
    // this returns.
    Synchronous_Courseware* open(int mode, bool fetch)
    {
        driver.run(Synchronous_Courseware::scene(mode, fetch));
        driver.advance(2);
        return runningLayer<Synchronous_Courseware>(driver);
    }
    // Opens a list with fetch and waits until its reply is stored or refused
    // (for at most `seconds`, a bound for a hang: a reply of megabytes is
    // read on a worker, which a busy machine may keep waiting).
    Synchronous_Courseware* sync(int mode, float seconds = 10.f)
    {
        // A fetch goes through several stages: the request, a possible download of pictures, then
        // the storing. No single flag covers them all, so the wait asks for no request, no image
        // loader and no loading indicator at once. A timeout is recorded as a failure, yet the
        // list is still returned.
        Synchronous_Courseware* list = open(mode, true);
        EXPECT_TRUE(stepUntil(
            driver,
            [&] {
                return !list->isFetching() && !list->holdsImageLoader() &&
                       !list->getChildByTag(Synchronous_Courseware::kTagLoading);
            },
            seconds))
            << "mode " << mode;
        driver.advance(2);
        return list;
    }
    // Steps frames until a layer of type T is running and returns it. The outcome of the wait is
    // not checked here: on a timeout `found` is still null, and callers assert on that.
    template <class T>
    T* waitFor(float seconds = 3)
    {
        T* found = nullptr;
        stepUntil(
            driver, [&] { return (found = runningLayer<T>(driver)) != nullptr; }, seconds);
        driver.advance(2);
        return found;
    }
    // Link rows of one courseware of the current user. The type is needed next to the id because
    // coursewares of different kinds, and assignments, may carry the same number.
    DBService::Rows links(const std::string& id, const std::string& type)
    {
        return DBService::syn_courseware_practice_getRows(currentUserId, id, type);
    }
};

}  // namespace

// ---- the request ---------------------------------------------------------------------

TEST_F(CoursewareLists, NoticesOfAnyLengthAreCutBeforeTheyAreKept)
{
    // Ten megabytes of text in each notice.
    const std::string huge(10 * 1024 * 1024, 'n');
    // This local variable hides the helper function of the same name, so the document is put
    // together by hand. The status is the text "1", which counts as success just like the number,
    // and the empty tasks array leaves the notices as the reply's only content.
    Json::Value reply;
    reply["status"] = "1";
    reply["previous"] = huge;
    reply["next"] = huge;
    reply["tasks"] = Json::Value(Json::arrayValue);
    server->faults().replaceReply("/updatetask", Json::FastWriter().write(reply));
    // The body is over twenty megabytes, so the usual bound of ten seconds is raised to 120. It is
    // a limit for a hang, not a time the sync is expected to take.
    sync(0, 120.f);
    for (const char* key : {"classroom_current_notice", "classroom_next_notice"}) {
        // The kept text has to be there and may pass the limit by at most three bytes, which is
        // the length of an ellipsis character in UTF-8.
        const std::string kept = Utils::base_string_decode(key);
        EXPECT_FALSE(kept.empty()) << key;
        EXPECT_LE(kept.size(), Utils::kReplyTextLimit + 3) << key << " kept " << kept.size() << " bytes";
    }
    // The settings are written out first, so that the size is taken from a file holding what was
    // just kept. Two uncut notices would bring it to some twenty megabytes, far over the 100000
    // bytes allowed.
    CCUserDefault::sharedUserDefault()->flush();
    const std::string file = readFile(CCUserDefault::sharedUserDefault()->getXMLFilePath());
    EXPECT_LT(file.size(), 100000u) << "the user defaults grew to " << file.size() << " bytes";
}

TEST_F(CoursewareLists, EachKindAsksItsOwnAddressFromZeroThenFromTheNewestStoredChange)
{
    // The order of the rows matters. The last one, the pupil's staying list, has no first request
    // from zero: it expects the stamp that the teacher's staying list stored in row two. Only kind
    // 0 names a book in its query, and the stamps are percent-encoded, a space as %20 and a colon
    // as %3A.
    struct Case {
        int mode;
        bool teacher;
        const char* path;
        const char* firstQuery;
        const char* laterQuery;  // after the first reply is stored
    } cases[] = {
        {0, true, "/updatetask", "user_id=10&key=k-lin-0010&max_updated=0&book_id=301",
         "user_id=10&key=k-lin-0010&max_updated=2026-12-01%2007%3A00%3A00&book_id=301"},
        {1, true, "/update_nowcourseware", "user_id=10&key=k-lin-0010&max_updated=0",
         "user_id=10&key=k-lin-0010&max_updated=2026-12-06%2010%3A00%3A00"},
        {2, true, "/updateteachertask", "key=k-lin-0010&max_updated=0&type=user&user_id=10&",
         "key=k-lin-0010&max_updated=2026-12-04%2018%3A00%3A00&type=user&user_id=10&"},
        {3, true, "/updatefavorite", "user_id=10&key=k-lin-0010&max_updated=0",
         "user_id=10&key=k-lin-0010&max_updated=2026-12-03%2012%3A00%3A00"},
        // The pupil's staying list is the same kind: it goes on from the stored stamp.
        {1, false, "/get_class_courseware", "user_id=10&key=k-lin-0010&max_updated=2026-12-06%2010%3A00%3A00", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.teacher ? " teacher" : " pupil"));
        isTeacherEdition = c.teacher;
        // Counted before the screen opens, so that the check is on the growth: one opened list
        // must send exactly one request to its address.
        const size_t before = server->requests(c.path).size();
        sync(c.mode);
        ASSERT_EQ(server->requests(c.path).size(), before + 1);
        EXPECT_EQ(server->requests(c.path).back().query, c.firstQuery);
        // The log must show that an address was written but must not contain the session key that
        // is part of the query.
        EXPECT_TRUE(driver.logContains(std::string("courseware_url====")));
        EXPECT_FALSE(driver.logContains("k-lin-0010")) << "the session key reached the log";
        // A null laterQuery ends the case after its first request. The other kinds are fetched a
        // second time and must then ask from the newest stamp their first reply left behind.
        if (!c.laterQuery) continue;
        sync(c.mode);
        EXPECT_EQ(server->requests(c.path).back().query, c.laterQuery);
        // Kinds keep their own stamps: the first request of the next kind
        // still asks from zero (checked by the next case's firstQuery).
    }
}

TEST_F(CoursewareLists, TheClassroomStampBelongsToTheBookAndTheNoticesAreKept)
{
    // Stores the service's own reply for book 301, which leaves a stamp for that book. Switching
    // to book 101 must bring max_updated back to 0: with the stamp of 301, older coursewares of
    // the new book would not be asked for.
    sync(0);
    EXPECT_EQ(Utils::base_string_decode("classroom_next_notice"), "Next lesson: halves and quarters.");
    EXPECT_EQ(Utils::base_string_decode("classroom_current_notice"), "Today: telling the time.");
    currentBookId = "101";
    sync(0);
    EXPECT_EQ(server->requests("/updatetask").back().query, "user_id=10&key=k-lin-0010&max_updated=0&book_id=101")
        << "another book starts from zero";
    EXPECT_EQ(ids(DBService::syn_courseware_getCoursewares("10", "classroom", "101"), "courseware_id"),
              std::vector<std::string>{"702"});
}

TEST_F(CoursewareLists, OnlyStatusOneCountsAsSuccess)
{
    // Success is exactly one, as a number or as text. The values 2 and -1 are there because a
    // plain test for "not zero" would let them through; a missing status, a body that is no JSON
    // and an array at the top all count as failure.
    const struct {
        const char* body;
        bool success;
    } cases[] = {
        {"{\"status\":1}", true},
        {"{\"status\":\"1\"}", true},
        {"{\"status\":2}", false},
        {"{\"status\":-1}", false},
        {"{\"status\":0}", false},
        {"{\"status\":\"yes\"}", false},
        {"{}", false},
        {"not json", false},
        {"[1]", false},
    };
    for (const auto& c : cases) EXPECT_EQ(cw::replySucceeded(c.body), c.success) << c.body;

    // A refused reply stores nothing and tells the teacher the list is empty.
    std::string refused = reply(3, element(3, "1", "2026-01-01", practiceJson("5")));
    // The text `"status":1` is ten characters long, and only its digit changes. The reply still
    // carries a well-formed courseware, so the empty table below can only come from the status.
    refused.replace(refused.find("\"status\":1"), 10, "\"status\":2");
    server->faults().replaceReply("/updatefavorite", refused);
    Synchronous_Courseware* list = sync(3);
    EXPECT_TRUE(DBService::syn_courseware_getCoursewares("10", "collection", "").empty());
    EXPECT_TRUE(showsMessage(driver, "teacher_no_teachingplan"));
    EXPECT_EQ(list->getChildByTag(Synchronous_Courseware::kTagProgress), nullptr);
}

// ---- replies into rows ----------------------------------------------------------------

TEST_F(CoursewareLists, EachKindFillsItsOwnColumns)
{
    // The element always carries an icon, a level 3 and a note; an empty text here marks a column
    // that the kind does not take over. The classroom keeps the icon alone, the staying list the
    // note alone, and the other two keep level and note.
    const struct {
        int mode;
        const char* type;
        const char* icon;
        const char* level;
        const char* note;
    } cases[] = {
        {0, "classroom", "icon.png", "", ""},
        {1, "staying", "", "", "note 7"},
        {2, "courseware", "", "3", "note 7"},
        {3, "collection", "", "3", "note 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const DBService::Row row =
            cw::coursewareRow(c.mode, parse(element(c.mode, "7", "2026-12-01 08:00:00", "")), "10", "301");
        const DBService::Row expected = {
            {"user_id", "10"},
            {"courseware_id", "7"},
            {"courseware_name", "Courseware 7"},
            {"courseware_target", "target 7"},
            {"courseware_updated", "2026-12-01 08:00:00"},
            {"courseware_icon", c.icon},
            {"courseware_level", c.level},
            {"courseware_note", c.note},
            {"courseware_type", c.type},
            {"book_id", "301"},
        };
        // The whole row is compared, so a column too many fails as surely as a wrong value.
        EXPECT_EQ(row, expected);
    }
    // Members of the wrong shape read as empty, and an id that is no number
    // leaves the element out.
    const DBService::Row odd = cw::coursewareRow(
        2, parse("{\"task_id\":\"../7\",\"task_name\":[1],\"target\":{},\"updated\":5}"), "10", "301");
    // "../7" is no number and gives an empty id. The array given as a name and the object given as
    // a target read as empty too, while the bare number 5 is turned into the text "5".
    EXPECT_EQ(odd.at("courseware_id"), "");
    EXPECT_EQ(odd.at("courseware_name"), "");
    EXPECT_EQ(odd.at("courseware_target"), "");
    EXPECT_EQ(odd.at("courseware_updated"), "5");
    // None of the three entries can become a row: an object with an unusable id, a number and an
    // empty array. The count of 0 also shows that they are passed over without stopping the store.
    EXPECT_EQ(cw::storeReply(2, parse(reply(2, "{\"task_id\":\"../7\"},5,[]")), "10", "301"), 0);
}

TEST_F(CoursewareLists, PracticesAreLinkedAndLinkedPagesOnlyKept)
{
    // Practices 11 and 12 come in `practices`, 13 in `practices_link`. The first two are stored
    // and linked to courseware 40. The third is stored as a document but gets no link, so there
    // are two links, not three, and its data can still be found by id.
    store(2, reply(2, element(2, "40", "2026-12-01", practiceJson("11") + "," + practiceJson("12"), "",
                              practiceJson("13"))));
    EXPECT_EQ(ids(DBService::syn_practice_getPracticesOfCourseware("10", "40", "courseware"), "practice_id"),
              (std::vector<std::string>{"11", "12"}));
    EXPECT_EQ(links("40", "courseware").size(), 2u);
    for (const DBService::Row& link : links("40", "courseware")) EXPECT_EQ(link.at("status"), "0");
    EXPECT_NE(DBService::syn_practice_getData("13"), "") << "a linked practice is kept for lookup";
    const Json::Value stored = parse(DBService::syn_practice_getData("11"));
    EXPECT_EQ(stored["template_id"].asString(), "8") << "the whole practice document is stored";
}

TEST_F(CoursewareLists, TheSameReplyTwiceLeavesOneRowAndOneSetOfLinks)
{
    // Storing the same body twice must replace and not add. Row, links and joined practices are
    // counted separately, because a duplicate in either table could show up in just one of the
    // counts.
    const std::string body = reply(1, element(1, "50", "2026-12-01", practiceJson("21") + "," + practiceJson("22")));
    store(1, body);
    store(1, body);
    EXPECT_EQ(DBService::syn_courseware_getCoursewares("10", "staying", "").size(), 1u);
    EXPECT_EQ(links("50", "staying").size(), 2u);
    EXPECT_EQ(DBService::syn_practice_getPracticesOfCourseware("10", "50", "staying").size(), 2u);

    // A later version replaces name and practices; no practices means no links.
    store(1, reply(1, element(1, "50", "2026-12-02", practiceJson("23"))));
    // Practice 23 takes the place of both 21 and 22: the links of a courseware are rewritten from
    // its newest version, not merged with the old ones.
    EXPECT_EQ(ids(DBService::syn_practice_getPracticesOfCourseware("10", "50", "staying"), "practice_id"),
              std::vector<std::string>{"23"});
    // An empty practices array is a real answer and clears the links, while the courseware's own
    // row stays and takes the new stamp.
    store(1, reply(1, element(1, "50", "2026-12-03", "")));
    EXPECT_TRUE(links("50", "staying").empty());
    EXPECT_EQ(DBService::syn_courseware_getCoursewares("10", "staying", "")[0].at("courseware_updated"), "2026-12-03");
}

TEST_F(CoursewareLists, ADeletedCoursewareGoesWithItsLinksButItsPracticesStay)
{
    store(3, reply(3, element(3, "60", "2026-12-01", practiceJson("31")) + "," +
                          element(3, "61", "2026-12-01", practiceJson("32"))));
    // Courseware 60 is removed by its action alone, without practices in the element. The id 999
    // was never stored; deleting it has to pass quietly and must not disturb 61, which this reply
    // does not mention.
    store(3, reply(3, element(3, "60", "2026-12-05", "", "deleted") + "," +
                          element(3, "999", "2026-12-05", "", "deleted")));
    EXPECT_EQ(ids(DBService::syn_courseware_getCoursewares("10", "collection", ""), "courseware_id"),
              std::vector<std::string>{"61"});
    EXPECT_TRUE(links("60", "collection").empty());
    EXPECT_EQ(links("61", "collection").size(), 1u);
    // Practice documents are looked up by their own id, apart from any courseware, so removing 60
    // drops the link to 31 but not the document.
    EXPECT_NE(DBService::syn_practice_getData("31"), "");
}

TEST_F(CoursewareLists, CoursewaresOfTwoKindsAndAnAssignmentWithOneIdStayApart)
{
    // The id 70 is used three times: in the classroom with practice 41, in the staying list with
    // 42 and for an assignment with 43. The assignment's link is inserted by hand because
    // assignments are not one of the four courseware kinds.
    store(0, reply(0, element(0, "70", "2026-12-01", practiceJson("41"))));
    store(1, reply(1, element(1, "70", "2026-12-01", practiceJson("42"))));
    DBService::syn_courseware_practice_insert(
        {{"user_id", "10"}, {"courseware_id", "70"}, {"practice_id", "43"}, {"status", "1"}, {"type", "assignment"}});

    // Rewriting the classroom's links means removing its old ones first. If that removal went by
    // the id without the type, 42 and 43 would vanish together with 41.
    store(0, reply(0, element(0, "70", "2026-12-02", practiceJson("44"))));  // update the classroom one
    EXPECT_EQ(ids(links("70", "classroom"), "practice_id"), std::vector<std::string>{"44"});
    EXPECT_EQ(ids(links("70", "staying"), "practice_id"), std::vector<std::string>{"42"});
    EXPECT_EQ(ids(links("70", "assignment"), "practice_id"), std::vector<std::string>{"43"});
    EXPECT_EQ(DBService::syn_courseware_getCoursewares("10", "staying", "")[0].at("courseware_updated"), "2026-12-01");

    // The same separation is checked for a deletion, which removes the links and the row of the
    // classroom and must leave one staying row and the two foreign links standing.
    store(0, reply(0, element(0, "70", "2026-12-03", "", "deleted")));
    EXPECT_TRUE(links("70", "classroom").empty());
    EXPECT_EQ(links("70", "staying").size(), 1u);
    EXPECT_EQ(links("70", "assignment").size(), 1u);
    EXPECT_EQ(DBService::syn_courseware_getCoursewares("10", "staying", "").size(), 1u);
}

TEST_F(CoursewareLists, PicturesThatNeverArriveLeaveTheDatabaseAsItWas)
{
    // The state that has to survive: courseware 80 with practice 51 and the stamp 2026-12-01. The
    // reply that follows changes 80 and adds 81.
    store(2, reply(2, element(2, "80", "2026-12-01", practiceJson("51"))));
    // The reply names a picture the program does not have; its download breaks off.
    server->faults().replaceReply(
        "/updateteachertask",
        reply(2, element(2, "80", "2026-12-09", practiceJson("52", "0", ",\"image\":\"1000031.png\"")) + "," +
                     element(2, "81", "2026-12-09", practiceJson("53"))));
    // The download breaks off before its first byte. Only courseware 80 names a picture, yet 81
    // must not be stored either: a reply is written whole or not at all.
    server->faults().loadfilesCutAfter(0);
    Synchronous_Courseware* list = sync(2);
    EXPECT_TRUE(showsMessage(driver, "network_problems"));
    EXPECT_EQ(list->getChildByTag(Synchronous_Courseware::kTagLoading), nullptr);
    EXPECT_EQ(ids(DBService::syn_courseware_getCoursewares("10", "courseware", ""), "courseware_id"),
              std::vector<std::string>{"80"});
    EXPECT_EQ(ids(links("80", "courseware"), "practice_id"), std::vector<std::string>{"51"});
    EXPECT_EQ(DBService::syn_practice_getData("52"), "");
    // Had the stamp moved on to 2026-12-09, the next request would ask for later changes only, and
    // the two coursewares lost here would not be sent again.
    EXPECT_EQ(cw::changeStamp(2, "10", ""), "2026-12-01") << "the next fetch asks from the old stamp";
}

TEST_F(CoursewareLists, NoServiceTakesTheIndicatorAwayAndSaysSo)
{
    configureEndpoints("http://127.0.0.1:9", "http://127.0.0.1:9");
    Synchronous_Courseware* list = open(0, true);
    ASSERT_TRUE(stepUntil(driver, [&] { return showsMessage(driver, "network_problems"); }));
    EXPECT_EQ(list->getChildByTag(Synchronous_Courseware::kTagLoading), nullptr);
    EXPECT_EQ(list->getChildByTag(Synchronous_Courseware::kTagProgress), nullptr);
    EXPECT_FALSE(list->isFetching());
    EXPECT_FALSE(list->holdsImageLoader());
    EXPECT_TRUE(showsMessage(driver, "teacher_no_classroom")) << "the empty list says so under the message";
}

TEST_F(CoursewareLists, LeavingWhilePicturesDownloadStopsTheDownloadAndStoresNothing)
{
    // The reply names a picture the program does not have, which makes the list start a download
    // before it stores anything.
    server->faults().replaceReply(
        "/updatefavorite", reply(3, element(3, "90", "2026-12-09", practiceJson("61", "0", ",\"i\":\"1000032.png\""))));
    // At 64 bytes a second the picture is still on its way when the scene changes, so the test
    // leaves in the middle of the download and not after it.
    server->faults().loadfilesBytesPerSecond(64);
    Synchronous_Courseware* list = open(3, true);
    // Replacing the scene releases the list. The extra reference keeps the object alive so that it
    // can still be asked about its loader afterwards; the release() below gives it back.
    list->retain();
    ASSERT_TRUE(stepUntil(driver, [&] { return !server->requests("/loadfiles").empty(); }));
    EXPECT_TRUE(list->holdsImageLoader());
    driver.run(CCScene::create());
    driver.advance(3);
    EXPECT_FALSE(list->holdsImageLoader()) << "the download outlived its screen";
    list->release();
    driver.advance(3);
    EXPECT_TRUE(DBService::syn_courseware_getCoursewares("10", "collection", "").empty());
}

// ---- the screens ------------------------------------------------------------------------

TEST_F(CoursewareLists, ListsShowTheirKindInItsOrderAndSetThePracticeMode)
{
    // The stamps run against the ids here: by change the order would be 5, 9, 12, and with ids
    // compared as text 9 would come first. The expected 12, 9, 5 therefore proves that the
    // classroom is sorted by id as a number.
    store(0, reply(0, element(0, "5", "2026-12-09", practiceJson("1")) + "," + element(0, "12", "2026-12-01", "") +
                          "," + element(0, "9", "2026-12-05", "")));
    // Courseware 30 belongs to book 101. It has the highest id, so it would head the classroom
    // list if the book were not taken into account. The own coursewares stored after it are sorted
    // by change instead: 6 from the 7th, 7 from the 3rd, 5 from the 1st.
    currentBookId = "101";
    store(0, reply(0, element(0, "30", "2026-12-09", "")));
    currentBookId = "301";
    store(2, reply(2, element(2, "5", "2026-12-01", "") + "," + element(2, "6", "2026-12-07", "") + "," +
                          element(2, "7", "2026-12-03", "")));
    const struct {
        int mode;
        int practiceMode;
        std::vector<std::string> order;
    } cases[] = {
        {0, PRACTICE_MODE_CLASSROOM_COURSEWARE, {"12", "9", "5"}},  // this book's, highest id first
        {1, PRACTICE_MODE_STAYING_COURSEWARE, {}},
        {2, PRACTICE_MODE_OWN_COURSEWARE, {"6", "7", "5"}},  // newest change first
        {3, PRACTICE_MODE_COLLECTED_COURSEWARE, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        Synchronous_Courseware* list = open(c.mode, false);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(ids(list->getRows(), "courseware_id"), c.order);
        EXPECT_EQ(PracticeMode, c.practiceMode);
        // The notice and the rows exclude each other: it must appear exactly when the expected
        // order is empty. Its text depends on the kind, the classroom having one of its own.
        EXPECT_EQ(showsMessage(driver, c.mode == 0 ? "teacher_no_classroom" : "teacher_no_teachingplan"),
                  c.order.empty());
    }
    // The cards stand 1.1 card widths apart, the first one in the middle.
    Synchronous_Courseware* strip = open(0, false);
    // A card's tag is its courseware id. The strip runs to the left: 12, the first card, stands in
    // the middle and 9 stands at a smaller x, which is why the difference below is positive.
    CCNode* first = strip->listContainer()->getChildByTag(12);
    CCNode* second = strip->listContainer()->getChildByTag(9);
    ASSERT_TRUE(first && second);
    EXPECT_FLOAT_EQ(first->getPositionX(), screenWidth / 2);
    EXPECT_NEAR(first->getPositionX() - second->getPositionX(), 1.1f * first->getContentSize().width, 0.01f);
    EXPECT_GT(first->getScale(), 1.06f) << "the centred card is drawn largest";
    EXPECT_LT(second->getScale(), first->getScale());
}

TEST_F(CoursewareLists, ScrollBoundsFollowTheRowCount)
{
    // At 768 points a list of up to four rows never scrolls; five rest up to 58.8 higher.
    const float H = 768;
    // The bound is how far the rows reach below the start of the screen. 0.9 × 768 is 691.2; four
    // rows of 150 leave 91.2 to spare, so the bound is 0, while five give 691.2 − 750 = −58.8 and
    // a bound of 58.8. Six give 208.8.
    const struct {
        int rows;
        float bound;
    } cases[] = {{0, 0}, {1, 0}, {4, 0}, {5, 58.8f}, {6, 208.8f}};
    for (const auto& c : cases)
        EXPECT_NEAR(cw::scrollBound(0.9f * H - 150 * c.rows), c.bound, 0.01f) << c.rows << " rows";
    // The position is held between 0 and the bound, both included. With a bound of 0 any position
    // becomes 0, so a short list cannot rest anywhere else.
    const struct {
        float y, bound, expected;
    } clamps[] = {{-10, 58.8f, 0}, {0, 0, 0}, {30, 58.8f, 30}, {80, 58.8f, 58.8f}, {5, 0, 0}};
    for (const auto& c : clamps)
        EXPECT_FLOAT_EQ(cw::clampedListY(c.y, c.bound), c.expected) << "y " << c.y << " bound " << c.bound;

    // On the screen: five own coursewares overflow by exactly their fifth row's excess.
    std::string five;
    for (int i = 1; i <= 5; ++i)
        five += (i > 1 ? "," : "") + element(2, std::to_string(i), "2026-12-0" + std::to_string(i), "");
    store(2, reply(2, five));
    Synchronous_Courseware* list = open(2, false);
    // The same sum on a real screen, whatever its height: five rows take 750 points, and what
    // exceeds 0.9 of the height is the way the list may be lifted.
    EXPECT_NEAR(cw::scrollBound(list->getListY()), std::max(0.f, 750 - 0.9f * screenHeight), 0.01f);
    // A downward drag past the top springs back to 0.
    driver.drag(ccp(screenWidth / 2, 400), ccp(screenWidth / 2, 300), 5);
    // The drag went from y 400 to y 300, and y grows upwards, so it pulled the list down below its
    // resting place. The second gives the way back time to finish.
    driver.advanceSeconds(1);
    EXPECT_FLOAT_EQ(list->listContainer()->getPositionY(), 0);
}

TEST_F(CoursewareLists, TheStripSnapsToACardAndAnEmptyStripIgnoresDrags)
{
    // The middle is at 683 and cards stand 330 apart, the first one furthest right. With the first
    // card at 600 the strip was pulled too far, and +83 brings it back; with the last one at 800
    // it takes −117. The fifth case shows that the swipe wins over nearness: a card is only 0.2 of
    // a spacing from the middle, but swiping right moves on by 0.8 to the next.
    const float W = 1366, s = 330;
    const struct {
        float firstX, lastX, swipe, move;
    } cases[] = {
        {600, -400, -50, 83},                            // pulled past the first card: it comes back to the middle
        {1800, 800, 50, -117},                           // pulled past the last card
        {683 + 2.5f * s, 683 - 1.5f * s, 40, 0.5f * s},  // halfway: the swipe's direction decides
        {683 + 2.5f * s, 683 - 1.5f * s, -40, -0.5f * s},
        {683 + 2.2f * s, 683 - 1.8f * s, 40, 0.8f * s},
        {683 + 2 * s, 683 - 2 * s, 40, 0},  // a card already centred stays
    };
    for (const auto& c : cases)
        EXPECT_NEAR(cw::snapDistance(c.firstX, c.lastX, s, W, c.swipe), c.move, 0.01f)
            << "first " << c.firstX << " last " << c.lastX << " swipe " << c.swipe;
    // A card in the very middle is drawn at 1.07. The limit for counting as centred lies between
    // 0.06 and 0.08 of the width, that is between about 82 and 109 points on this screen.
    EXPECT_FLOAT_EQ(cw::cardScale(W / 2, W), 1.07f);
    EXPECT_TRUE(cw::isCentredCard(W / 2 + 0.06f * W, W));
    EXPECT_FALSE(cw::isCentredCard(W / 2 + 0.08f * W, W));

    Synchronous_Courseware* strip = open(0, false);
    ASSERT_NE(strip->listContainer(), nullptr);
    // The empty strip opens with its notice on top. It is taken away first so that the drag
    // reaches the strip itself and not the message box.
    strip->removeChildByTag(MEMessageBox::kScreenTag, true);
    driver.drag(ccp(800, 384), ccp(400, 384), 6);
    driver.advanceSeconds(0.5f);
    EXPECT_EQ(runningLayer<Synchronous_Courseware>(driver), strip);
}

TEST_F(CoursewareLists, AClassroomCardOpensItsOnePracticeOrItsTabsOrSaysItIsEmpty)
{
    // Three coursewares for three outcomes: 31 has a single practice and opens it directly, 32 has
    // two and opens the tabs, 33 has none and shows a notice on the strip.
    store(0, reply(0, element(0, "31", "2026-12-01", practiceJson("71", "1")) + "," +
                          element(0, "32", "2026-12-01", practiceJson("72") + "," + practiceJson("73", "1")) + "," +
                          element(0, "33", "2026-12-01", "")));
    struct Case {
        int id;
        bool page, tabs, notice;
    } cases[] = {{31, true, false, false}, {32, false, true, false}, {33, false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "courseware " << c.id);
        Synchronous_Courseware* strip = open(0, false);
        // The opening method is called directly with the id instead of tapping the card, so the
        // test does not depend on which card stands in the middle. The 0.6 seconds leave room for
        // a change of scene.
        strip->openClassroomCourseware(c.id);
        driver.advanceSeconds(0.6f);
        // The id is set in all three cases, even for the empty courseware that opens nothing.
        EXPECT_EQ(currentCoursewareId, std::to_string(c.id));
        EXPECT_EQ(runningLayer<Tem_Dynamic>(driver) != nullptr, c.page);
        Synchronous_Practice* tabs = runningLayer<Synchronous_Practice>(driver);
        EXPECT_EQ(tabs != nullptr, c.tabs);
        EXPECT_EQ(showsMessage(driver, "teacher_classroom_null"), c.notice);
        if (tabs) {
            EXPECT_EQ(tabs->getTitle(), "Courseware 32");
        }
    }
    EXPECT_EQ(PracticeMode, PRACTICE_MODE_CLASSROOM_COURSEWARE) << "the templates' way back reads it";

    // A stored practice whose document does not read is refused, not opened empty.
    store(0, reply(0, element(0, "34", "2026-12-01", "")));
    // The document breaks off in the middle of an array. It is written straight into the tables
    // together with its link, since the store helper takes only replies that parse.
    DBService::syn_practice_insert({{"practice_id", "74"}, {"practice_name", "Torn"}, {"data", "{\"questions\": ["}});
    DBService::syn_courseware_practice_insert(
        {{"user_id", "10"}, {"courseware_id", "34"}, {"practice_id", "74"}, {"status", "0"}, {"type", "classroom"}});
    Synchronous_Courseware* strip = open(0, false);
    strip->openClassroomCourseware(34);
    driver.advanceSeconds(0.6f);
    EXPECT_EQ(runningLayer<Synchronous_Courseware>(driver), strip);
    EXPECT_TRUE(showsMessage(driver, "practice_data_broken"));
}

TEST_F(CoursewareLists, TheTabsTitleIsTheClassroomCoursewaresNameWhenAnotherListSharesItsId)
{
    // The teacher's own courseware 40 was stored first; the classroom's 40
    // is the one whose tabs open.
    for (const auto& [type, name] : {std::pair<const char*, const char*>{"courseware", "Own forty"},
                                     {"collection", "Collected forty"},
                                     {"classroom", "Classroom forty"}})
        DBService::syn_courseware_insert({{"user_id", currentUserId},
                                          {"courseware_id", "40"},
                                          {"courseware_name", name},
                                          {"courseware_type", type},
                                          {"book_id", currentBookId}});
    // The tabs screen finds its title through this id, and three lists now hold a courseware 40.
    // The practice rows are handed in directly and have no part in the title.
    currentCoursewareId = "40";
    DBService::Rows rows = {{{"practice_id", "81"}, {"practice_name", "Plain"}, {"data", practiceJson("81", "0")}}};
    driver.run(Synchronous_Practice::scene(rows));
    driver.advance(2);
    EXPECT_TRUE(showsText(driver, "Classroom forty")) << "the title is not the classroom courseware's name";
    EXPECT_FALSE(showsText(driver, "Own forty")) << "the title is another list's name";
}

TEST_F(CoursewareLists, TabsPushAPlainPracticeAndReplaceForAPageAndRefuseABrokenOne)
{
    currentCoursewareId = "40";
    DBService::Rows rows = {
        {{"practice_id", "81"}, {"practice_name", "Plain"}, {"data", practiceJson("81", "0")}},
        {{"practice_id", "82"}, {"practice_name", "Page"}, {"data", practiceJson("82", "1")}},
        {{"practice_id", "83"}, {"practice_name", "Broken"}, {"data", "{\"practice_id\": "}},
    };
    // A plain practice is pushed over the tabs, so two scenes are on the stack and back can return
    // to the tabs. A page replaces them and leaves one. The broken document opens nothing, and the
    // one scene is still the tabs.
    const struct {
        size_t index;
        bool opens;
        unsigned scenes;  // scenes on the director's stack afterwards
    } cases[] = {{0, true, 2}, {1, true, 1}, {2, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tab " << c.index);
        driver.run(Synchronous_Practice::scene(rows));
        driver.advance(2);
        Synchronous_Practice* tabs = runningLayer<Synchronous_Practice>(driver);
        ASSERT_NE(tabs, nullptr);
        const unsigned before = CCDirector::sharedDirector()->getSceneCount();
        EXPECT_EQ(tabs->openPractice(c.index), c.opens);
        driver.advanceSeconds(0.6f);
        // Measured against the count before opening and shifted by one, so the expected numbers
        // read as if the tabs had been the only scene on the stack.
        EXPECT_EQ(CCDirector::sharedDirector()->getSceneCount() - before + 1, c.scenes);
        EXPECT_EQ(runningLayer<Tem_Dynamic>(driver) != nullptr, c.opens);
        if (!c.opens) {
            EXPECT_TRUE(showsMessage(driver, "practice_data_broken"));
        }
        // A pushed practice would stay on the stack under the next case, so the stack is brought
        // down to one scene before the loop goes on.
        while (CCDirector::sharedDirector()->getSceneCount() > 1) {
            CCDirector::sharedDirector()->popScene();
            driver.advance(2);
        }
    }
}

TEST_F(CoursewareLists, TabsAreNumberedAndATouchOnTheTitleBarNeitherPressesNorScrolls)
{
    currentCoursewareId = "40";
    DBService::Rows rows;
    for (int i = 0; i < 8; ++i)
        rows.push_back({{"practice_id", std::to_string(90 + i)},
                        {"practice_name", "Tab " + std::to_string(i)},
                        {"data", practiceJson(std::to_string(90 + i))}});
    driver.run(Synchronous_Practice::scene(rows));
    driver.advance(2);
    Synchronous_Practice* tabs = runningLayer<Synchronous_Practice>(driver);
    ASSERT_NE(tabs, nullptr);
    EXPECT_TRUE(showsText(driver, "Tab 0"));
    CCNode* first = tabs->getChildByTag(Synchronous_Practice::kTagFirstTab);
    ASSERT_NE(first, nullptr);
    const float h = first->getContentSize().height;
    // The column starts at 0.78 of the screen height and each tab takes 1.2 times its own height,
    // so eight tabs end 9.6 tab heights below that line. A negative result means that the column
    // reaches below the screen.
    EXPECT_NEAR(tabs->getListY(), 0.78f * screenHeight - 1.2f * h * 8, 0.01f);

    // A touch starting on the title bar presses nothing and does not scroll.
    driver.drag(ccp(screenWidth / 2, 0.9f * screenHeight), ccp(screenWidth / 2, 0.5f * screenHeight), 5);
    // The drag began at 0.9 of the height, above the column's start at 0.78, and ended far down
    // among the tabs. Where a touch begins decides what it may do, so neither a scroll nor a
    // pressed tab may result.
    driver.advanceSeconds(1);
    EXPECT_FLOAT_EQ(tabs->getPositionY(), 0);
    EXPECT_EQ(runningLayer<Synchronous_Practice>(driver), tabs);

    // Pressing a tab and dragging lets go of it and opens nothing; the column
    // stays inside its bounds.
    const CCPoint onFirst = EngineDriver::worldCenter(first);
    // The press is checked before any movement: the tab is held and enlarged to 1.1. The moves of
    // 40 and 80 points that follow turn the touch into a drag, so letting go must not open the
    // practice.
    driver.touchDown(onFirst);
    EXPECT_EQ(tabs->pressed(), first);
    EXPECT_FLOAT_EQ(first->getScale(), 1.1f);
    driver.touchMove(ccpAdd(onFirst, ccp(0, 40)));
    driver.touchMove(ccpAdd(onFirst, ccp(0, 80)));
    driver.touchUp(ccpAdd(onFirst, ccp(0, 80)));
    driver.advanceSeconds(1.5f);
    EXPECT_FLOAT_EQ(first->getScale(), 1);
    EXPECT_EQ(runningLayer<Synchronous_Practice>(driver), tabs);
    // The column may have moved with the drag, so its place is not fixed here; after the time to
    // settle it only has to lie between 0 and the scroll bound.
    const float y = tabs->getPositionY();
    EXPECT_GE(y, 0);
    EXPECT_LE(y, cw::scrollBound(tabs->getListY()) + 0.01f);
}

TEST_F(CoursewareLists, BackLeadsToTheHomeOfEachEdition)
{
    for (bool teacher : {true, false}) {
        SCOPED_TRACE(teacher ? "teacher" : "pupil");
        isTeacherEdition = teacher;
        // Set to something other than 0 on purpose, so that the check after going back shows that
        // onBack itself resets the index.
        Synchronous_Courseware::centredCardIndex = 2;
        Synchronous_Courseware* list = open(1, false);
        list->onBack(nullptr);
        driver.advanceSeconds(0.6f);
        EXPECT_EQ(Synchronous_Courseware::centredCardIndex, 0);
        EXPECT_EQ(PracticeMode, PRACTICE_MODE_BOOK);
        // Both screens are looked for in both rounds, so that reaching the wrong edition's home
        // fails as well as reaching none.
        EXPECT_EQ(runningLayer<TeacherMain>(driver) != nullptr, teacher);
        EXPECT_EQ(runningLayer<ChapterScene>(driver) != nullptr, !teacher);
    }
}

TEST_F(CoursewareLists, TheListInstallsANotificationNodeOnlyWhenThereIsNone)
{
    CCDirector* director = CCDirector::sharedDirector();
    // Starts without a node, so the first list has to install one. The second list must find it
    // and leave the very same object in place: replacing it would drop a node that other code may
    // be using.
    director->setNotificationNode(nullptr);
    open(3, false);
    CCNode* installed = director->getNotificationNode();
    EXPECT_NE(installed, nullptr);
    open(2, false);
    EXPECT_EQ(director->getNotificationNode(), installed);
}

TEST_F(CoursewareLists, AnEmptyListWaitsForTheReplyBeforeSayingItIsEmpty)
{
    // The answer is held back so that there are frames in which the list is empty and the reply
    // still open. In those the indicators must show and the notice must not, since an empty table
    // says nothing yet about what the service will send.
    server->faults().slow("/updatefavorite", 1500);
    Synchronous_Courseware* list = open(3, true);
    EXPECT_NE(list->getChildByTag(Synchronous_Courseware::kTagLoading), nullptr);
    EXPECT_NE(list->getChildByTag(Synchronous_Courseware::kTagProgress), nullptr);
    EXPECT_FALSE(showsMessage(driver, "teacher_no_teachingplan")) << "the notice came before the reply";
    // Two rows come with the service's own reply. Once they are listed the indicator has to be
    // gone, and the notice must not have been left behind.
    ASSERT_TRUE(stepUntil(driver, [&] { return list->getRows().size() == 2; }));
    EXPECT_EQ(list->getChildByTag(Synchronous_Courseware::kTagLoading), nullptr);
    EXPECT_TRUE(showsText(driver, "Clocks and a cat"));
    EXPECT_FALSE(showsMessage(driver, "teacher_no_teachingplan"));
}

TEST_F(CoursewareLists, AReplyIsReadBesideTheFramesAndTheListSaysItIsLoadingUntilItsRowsAreThere)
{
    const std::string loading = LanguagePack::getStringForKey("list_loading");
    // Through the web client: 40 coursewares, written one a frame.
    const double slice = SlicedStore::sliceSeconds;
    // With no time allowed per frame the store still writes one courseware in each, so the forty
    // take about forty frames and the stage between reply and rows lasts long enough to be
    // watched.
    SlicedStore::sliceSeconds = 0;
    std::string elements;
    for (int i = 0; i < 40; ++i)
        elements += (i ? "," : "") +
                    element(2, std::to_string(300 + i), "2026-12-01", practiceJson("9" + std::to_string(i)));
    server->faults().replaceReply("/updateteachertask", reply(2, elements));
    Synchronous_Courseware* list = open(2, true);
    ASSERT_NE(list, nullptr);
    int loadingFrames = 0, silentFrames = 0;
    // Each step sorts one frame: once the reply has arrived and no row is listed yet, the frame
    // counts as loading if the text is shown and as silent if not. The wait ends when all forty
    // rows are there.
    const bool listed = stepUntil(driver, [&] {
        const bool arrived = !list->isFetching();
        if (arrived && list->getRows().empty()) (showsText(driver, loading) ? loadingFrames : silentFrames)++;
        return list->getRows().size() == 40;
    });
    // Put back before the assertion, because a failing ASSERT leaves the test at once and the
    // setting, being static, would stay for the tests after it.
    SlicedStore::sliceSeconds = slice;
    ASSERT_TRUE(listed);
    EXPECT_GT(loadingFrames, 10) << "the list said it was loading in " << loadingFrames << " frames";
    EXPECT_EQ(silentFrames, 0) << "frames in which the reply was read or stored with nothing said";
    EXPECT_FALSE(showsText(driver, loading)) << "the list still says it is loading";
    EXPECT_TRUE(showsText(driver, "Courseware 3")) << "no row is drawn";

    // The reply handler itself only hands the bytes to a worker: even a
    // refusal is known in a later frame, once the worker has read "status".
    server->faults().slow("/updatefavorite", 1000, 1);
    list = open(3, true);
    ASSERT_NE(list, nullptr);
    DeliveredReply refusal(R"({"status":0,"favorites":[]})", "GET_COURSEWARE");
    // The reply is handed to the handler by hand while the list's own request is still held back.
    // The refusal's bytes must be taken over and not copied, and nothing may be decided yet:
    // indicator and loading text stay, and the notice comes in a later frame.
    list->onCoursewareReply(nullptr, refusal.response);
    EXPECT_TRUE(refusal.bytesTaken()) << "the reply was copied";
    EXPECT_NE(list->getChildByTag(Synchronous_Courseware::kTagLoading), nullptr) << "decided in the reply's frame";
    EXPECT_FALSE(showsMessage(driver, "teacher_no_teachingplan")) << "decided in the reply's frame";
    EXPECT_TRUE(showsText(driver, loading));
    EXPECT_TRUE(stepUntil(driver, [&] { return showsMessage(driver, "teacher_no_teachingplan"); }));
    EXPECT_EQ(list->getChildByTag(Synchronous_Courseware::kTagLoading), nullptr);
    EXPECT_FALSE(showsText(driver, loading));
    EXPECT_TRUE(DBService::syn_courseware_getCoursewares(currentUserId, "collection", currentBookId).empty());
    // The slowed request's own answer comes after the one the list took,
    // and is dropped (a list fetches once).
    stepUntil(
        driver, [] { return false; }, 1.5f);
    // The condition of the wait above is never true, so it runs for its full 1.5 seconds and gives
    // the held-back answer time to arrive. No row may come from it.
    EXPECT_TRUE(list->getRows().empty());
}

// Opened again while it stores a reply, a list shows the rows it stored
// before; its loading text lies where no row does, in each kind's layout
// (the classroom's strip of cards and the three lists of rows).
TEST_F(CoursewareLists, AReopenedListSaysItIsLoadingWhereNoRowLies)
{
    const double slice = SlicedStore::sliceSeconds;
    SlicedStore::sliceSeconds = 0;  // a courseware a frame
    // Indexed by mode, so the order has to follow the kinds 0 to 3.
    const char* const paths[] = {"/updatetask", "/update_nowcourseware", "/updateteachertask", "/updatefavorite"};
    for (int mode = 0; mode <= 3; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        std::string before, after;
        // The two sets must not share an id, or an update would take the place of a new row. In
        // mode 0 the stored ones are 1 to 4 and the new ones 100 to 139; in mode 3 they are 31 to
        // 34 and 400 to 439. That is how 4 and 40 add up to the 44 rows awaited at the end.
        for (int i = 0; i < 4; ++i)
            before += (i ? "," : "") + element(mode, std::to_string(10 * mode + i + 1),
                                               "2026-11-0" + std::to_string(i + 1),
                                               practiceJson(std::to_string(500 + 10 * mode + i)));
        store(mode, reply(mode, before));
        for (int i = 0; i < 40; ++i)
            after += (i ? "," : "") + element(mode, std::to_string(100 * (mode + 1) + i), "2026-12-01",
                                              practiceJson(std::to_string(900 + 50 * mode + i)));
        server->faults().replaceReply(paths[mode], reply(mode, after));
        // The classroom shows the book's name above its board.
        Utils::base_string_encode("syllabus_name", "Numbers to twenty, book one");
        Synchronous_Courseware* list = open(mode, true);
        ASSERT_NE(list, nullptr);
        // Stops while the reply is being written. At that point the four earlier rows and the
        // loading text are on the screen together, which is the moment when one could cover the
        // other.
        ASSERT_TRUE(stepUntil(driver, [&] {
            return list->getStore() && list->getStore()->state() == SlicedStore::State::Storing;
        })) << "the reply is not being stored";
        EXPECT_EQ(list->getRows().size(), 4u) << "the rows stored before are shown";
        CCNode* loading = list->getChildByTag(Synchronous_Courseware::kTagLoadingText);
        ASSERT_NE(loading, nullptr) << "the list does not say it is loading";
        const CCRect box = test_support::screenBox(loading);
        // Testing two opposite corners is enough for an upright box: if both lie on the screen, so
        // does everything between them.
        EXPECT_TRUE(CCRect(0, 0, screenWidth, screenHeight).containsPoint(box.origin) &&
                    CCRect(0, 0, screenWidth, screenHeight).containsPoint(ccp(box.getMaxX(), box.getMaxY())))
            << "the loading text at " << test_support::describeBox(box) << " leaves the screen";
        std::string covered;
        // Gathers whatever the list draws beneath the text's box, one line for each node, so that
        // a failure names the nodes and not just their number.
        for (const std::string& line : test_support::shownNodesUnder(list->listContainer(), loading))
            covered += "\n  " + line;
        EXPECT_TRUE(covered.empty()) << "rows under the loading text:" << covered;
        if (mode == 0) {
            CCNode* book = EngineDriver::findIf(
                list, [](CCNode* n) { return EngineDriver::labelText(n) == "Numbers to twenty, book one"; });
            ASSERT_NE(book, nullptr);
            EXPECT_FALSE(test_support::screenBox(book).intersectsRect(box))
                << "the book's name at " << test_support::describeBox(test_support::screenBox(book))
                << " under the loading text at " << test_support::describeBox(box);
        }
        driver.saveShot("courseware_list_" + std::to_string(mode) + "_reopened_loading.png");
        ASSERT_TRUE(stepUntil(driver, [&] { return list->getRows().size() == 44; })) << "the reply was not listed";
    }
    SlicedStore::sliceSeconds = slice;
}

TEST_F(CoursewareLists, ALongListWritesItsRowsAsTheyComeOnScreen)
{
    std::string many;
    for (int i = 1; i <= 30; ++i)
        many += (i > 1 ? "," : "") + element(3, std::to_string(i), "2026-11-" + std::to_string(10 + i % 10), "");
    store(3, reply(3, many));
    Synchronous_Courseware* list = open(3, false);
    ASSERT_EQ(list->getRows().size(), 30u);
    // The list's lower end is computed from all thirty rows at once, although most are not built
    // yet. If it grew with the built rows, the list could not be scrolled to those that are
    // missing.
    EXPECT_NEAR(list->getListY(), 0.9f * screenHeight - 30 * 150, 0.01f) << "the bound counts every row";
    // At a height of 768 points 0.9 × 768 / 150 gives about 4.6 rows on the screen. Between four
    // and nine built rows leaves room for a few kept ready below the edge.
    const size_t first = list->getBuiltRowCount();
    EXPECT_GE(first, 4u);
    EXPECT_LT(first, 10u) << "rows far below the screen were written at once";
    // The name is taken from the last row in the list's own order, not from the highest id, since
    // the stamps repeat and do not rise with the ids.
    const std::string lastName = "Courseware " + list->getRows().back().at("courseware_id");
    EXPECT_FALSE(showsText(driver, lastName));
    // Lifted to its end, the list has written every row, the last one on screen.
    list->listContainer()->setPositionY(cw::scrollBound(list->getListY()));
    driver.advance(2);
    EXPECT_EQ(list->getBuiltRowCount(), 30u);
    EXPECT_TRUE(showsText(driver, lastName));
}

TEST_F(CoursewareLists, APracticeOfAClassroomCoursewareGoesBackToItsTabsOrStrip)
{
    store(0, reply(0, element(0, "35", "2026-12-01", practiceJson("75") + "," + practiceJson("76", "1")) + "," +
                          element(0, "36", "2026-12-01", practiceJson("77", "1"))));
    // Two practices: the plain one was pushed over the tabs, and back shows
    // those very tabs again without growing the scene stack.
    Synchronous_Courseware* strip = open(0, false);
    // Courseware 35 has two practices and so goes through the tabs. Practice 75 is no page and is
    // pushed over them, which accounts for the two scenes on the stack.
    strip->openClassroomCourseware(35);
    Synchronous_Practice* tabs = waitFor<Synchronous_Practice>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_TRUE(tabs->openPractice(0));
    ASSERT_NE(waitFor<Tem_Dynamic>(), nullptr);
    ASSERT_EQ(CCDirector::sharedDirector()->getSceneCount(), 2u);
    ASSERT_TRUE(leaveClassroomPractice());
    driver.advanceSeconds(0.6f);
    EXPECT_EQ(CCDirector::sharedDirector()->getSceneCount(), 1u);
    // Comparing the pointers shows that the practice was taken off the stack and the tabs beneath
    // came back as they were; a newly built tabs screen would be another object.
    EXPECT_EQ(runningLayer<Synchronous_Practice>(driver), tabs);

    // One practice: back is the strip, without a new request.
    const size_t asked = server->requests("/updatetask").size();
    strip = open(0, false);
    strip->openClassroomCourseware(36);
    ASSERT_NE(waitFor<Tem_Dynamic>(), nullptr);
    ASSERT_TRUE(leaveClassroomPractice());
    driver.advanceSeconds(0.6f);
    EXPECT_NE(runningLayer<Synchronous_Courseware>(driver), nullptr);
    // The strip is a new screen here, since the single practice was not opened from tabs. It must
    // fill itself from the stored rows, so the number of requests stays where it was.
    EXPECT_EQ(server->requests("/updatetask").size(), asked);
}

TEST_F(CoursewareLists, LongNamesAndTargetsEndWithAnEllipsisInsideTheirCells)
{
    const std::string longText(300, 'W');
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        const cw::Kind& kind = cw::kindOf(mode);
        // The reply is parsed first and then changed in place, so that name, target and note are
        // each overlong while the rest of the element stays as the kind expects it.
        Json::Value r = parse(reply(mode, element(mode, "77", "2026-12-01", practiceJson("7701"))));
        Json::Value& e = r[kind.array][0];
        e[kind.nameKey] = longText;
        e["target"] = longText;
        e["note"] = longText;
        cw::storeReply(mode, r, currentUserId, currentBookId);
        Synchronous_Courseware* list = open(mode, false);
        ASSERT_NE(list, nullptr);
        CCNode* container = list->listContainer();
        ASSERT_NE(container, nullptr);
        // The start buttons (lists) or the card (strip) the texts must stay left of.
        float limit = screenWidth;
        int cut = 0;
        // The visitor always returns false, so the search never stops early and passes over the
        // whole tree. What it leaves behind is the smallest left edge of any menu item, in world
        // coordinates; with no item found the limit stays at the screen's width.
        driver.findIf(container, [&](CCNode* n) {
            if (dynamic_cast<CCMenuItem*>(n))
                limit = std::min(limit, n->getParent()->convertToWorldSpace(n->boundingBox().origin).x);
            return false;
        });
        driver.findIf(container, [&](CCNode* n) {
            CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(n);
            if (!label) return false;
            const std::string shown = EngineDriver::labelText(label);
            // The ellipsis takes three bytes in UTF-8, so the last three bytes of the shown text
            // are compared with it.
            if (shown.size() > 3 && shown.substr(shown.size() - 3) == "\u2026") ++cut;
            CCNode* parent = label->getParent();
            const CCRect box = label->boundingBox();
            // A label's box is given in its parent's coordinates. On a card that is enough, as the
            // card's width is the limit; in a list the right edge is turned into world coordinates
            // first, to be comparable with the start buttons.
            if (mode == 0) {
                EXPECT_LE(box.getMaxX(), parent->getContentSize().width) << "'" << shown << "' runs off its card";
                EXPECT_GE(box.getMinX(), 0.f) << "'" << shown << "' runs off its card";
            } else {
                const float right = parent->convertToWorldSpace(ccp(box.getMaxX(), 0)).x;
                EXPECT_LE(right, limit) << "'" << shown << "' runs under the start button";
            }
            return false;
        });
        // Guards against a check that passes because nothing was long: at least one text on a
        // card, and at least two in a row, must really have been shortened.
        EXPECT_GE(cut, mode == 0 ? 1 : 2) << "the long texts are cut";
        driver.saveShot("courseware_long_texts_" + std::to_string(mode) + ".png");
    }
}

TEST_F(CoursewareLists, ClassroomNoticesAreCutToTheirBoxesWithAnEllipsisAndStayOnTheirNotes)
{
    // Notices as long as the program keeps one.
    auto notice = [](const std::string& start) {
        // Repeats a sentence until the limit is reached and then cuts to exactly that length. The
        // text is plain ASCII, so the cut cannot fall inside a character.
        std::string text = start;
        while (text.size() < Utils::kReplyTextLimit) text += " Bring your counting book and two pencils.";
        return text.substr(0, Utils::kReplyTextLimit);
    };
    const std::string next = notice("Next lesson:"), today = notice("Today:");
    store(0, reply(0, element(0, "77", "2026-12-01", practiceJson("7701"))));
    // Writes the texts straight under the keys from which a newly opened classroom screen takes
    // its notices, without a reply in between.
    auto showNotices = [](const std::string& nextText, const std::string& todayText) {
        Utils::base_string_encode("classroom_next_notice", nextText);
        Utils::base_string_encode("classroom_current_notice", todayText);
    };
    // Checks both labels: the text has to end with an ellipsis, what stands before it has to be
    // the beginning of the full notice, and more than 80 bytes of it have to be left, so that
    // cutting too much fails too. The ASSERT inside leaves only this lambda, not the test.
    auto expectCut = [&](Synchronous_Courseware* screen, const std::string& nextText, const std::string& todayText) {
        const std::pair<int, const std::string*> labels[] = {{Synchronous_Courseware::kTagNextNotice, &nextText},
                                                             {Synchronous_Courseware::kTagCurrentNotice, &todayText}};
        for (const auto& [tag, full] : labels) {
            const std::string shown = EngineDriver::labelText(screen->getChildByTag(tag));
            ASSERT_GT(shown.size(), 3u) << "tag " << tag;
            EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026") << "tag " << tag << " shows '" << shown << "'";
            const std::string kept = shown.substr(0, shown.size() - 3);
            EXPECT_EQ(full->compare(0, kept.size(), kept), 0) << "'" << shown << "' is not how the notice begins";
            EXPECT_GT(kept.size(), 80u) << "the box holds more than '" << shown << "'";
        }
    };

    // The first picture is the same screen with empty notices. Whatever differs in the second one
    // was drawn by the notices, so no other part of the screen needs to be known.
    showNotices("", "");
    ASSERT_NE(open(0, false), nullptr);
    CCImage* bare = driver.captureFrame();
    showNotices(next, today);
    Synchronous_Courseware* screen = open(0, false);
    ASSERT_NE(screen, nullptr);
    expectCut(screen, next, today);
    // Every pixel the notices draw lies on the note made for it, inside its
    // frame.
    std::vector<CCRect> notes;
    driver.findIf(screen, [&](CCNode* n) {
        const std::string file = EngineDriver::textureFile(n);
        if (file.find("syn_classroom_bar") != std::string::npos ||
            file.find("syn_classroom_detail") != std::string::npos) {
            const CCRect box = n->boundingBox();
            // Ten points are taken off each side, so a text that touches the note's frame already
            // counts as outside.
            notes.push_back(CCRect(box.getMinX() + 10, box.getMinY() + 10, box.size.width - 20, box.size.height - 20));
        }
        return false;
    });
    ASSERT_EQ(notes.size(), 2u);
    CCImage* shown = driver.captureFrame();
    ASSERT_TRUE(bare && shown);
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    int outside = 0, drawn = 0;
    CCPoint firstOutside;
    for (int y = 0; y < shown->getHeight(); ++y)
        for (int x = 0; x < shown->getWidth(); ++x) {
            const unsigned a = bare->pixelAt(x, y), b = shown->pixelAt(x, y);
            // Three of the pixel's four bytes are compared one by one and the lowest is left out.
            // A difference of up to 16 is allowed, so slight variations between two captures do
            // not count as drawn text.
            bool differs = false;
            for (int shift = 8; shift < 32; shift += 8)
                differs |= std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 16;
            if (!differs) continue;
            ++drawn;
            // The middle of the pixel is converted from frame to design coordinates, the ones in
            // which the notes' boxes are measured.
            const CCPoint at = view->frameToDesign(ccp(x + 0.5f, y + 0.5f));
            if (std::none_of(notes.begin(), notes.end(), [&](const CCRect& r) { return r.containsPoint(at); })) {
                if (!outside) firstOutside = at;
                ++outside;
            }
        }
    // The captured images belong to the test, which has to release them when the comparison is
    // done.
    bare->release();
    shown->release();
    // With nothing drawn there would be nothing outside either, and the next check would pass
    // without having tested anything.
    EXPECT_GT(drawn, 1000) << "the notices drew nothing";
    EXPECT_EQ(outside, 0) << "a notice runs off its note, first at (" << firstOutside.x << ", " << firstOutside.y
                          << ")";
    driver.saveShot("classroom_long_notices.png");

    // Notices of a reply are shown cut too.
    Json::Value r;
    r["status"] = "1";
    // The two texts are exchanged compared with before, and the kept ones are emptied below. What
    // the labels then show can only come from this reply: `previous` fills the current notice and
    // `next` the next one.
    r["previous"] = next;
    r["next"] = today;
    r["tasks"] = Json::Value(Json::arrayValue);
    server->faults().replaceReply("/updatetask", Json::FastWriter().write(r));
    showNotices("", "");
    expectCut(sync(0), today, next);
}

TEST_F(CoursewareLists, ALongListIsStoredOverManyFramesAndOnlyCardsNearTheScreenAreDressed)
{
    const double slice = SlicedStore::sliceSeconds;
    SlicedStore::sliceSeconds = 0;  // one courseware a frame
    std::string elements;
    for (int i = 0; i < 60; ++i)
        elements += (i ? "," : "") +
                    element(0, std::to_string(100 + i), "2026-12-01", practiceJson(std::to_string(5000 + i)));
    Synchronous_Courseware* strip = open(0, false);
    ASSERT_NE(strip, nullptr);
    // Gives the text to an open, empty strip, which stores it through the same sliced store that a
    // fetched reply uses, without any request.
    strip->storeReplyText(reply(0, elements));
    // Collects the different row counts seen between frames, leaving out 0 and 60. Ten or more of
    // them prove that the rows came in many portions and that a reader can see a store half done.
    std::set<size_t> partial;
    const bool done = stepUntil(driver, [&] {
        const size_t stored = DBService::syn_courseware_getCoursewares("10", "classroom", "301").size();
        if (stored > 0 && stored < 60) partial.insert(stored);
        return strip->getStore() == nullptr;
    });
    SlicedStore::sliceSeconds = slice;
    ASSERT_TRUE(done);
    EXPECT_GE(partial.size(), 10u) << "the reply was written in " << partial.size() + 1 << " frames";
    ASSERT_EQ(strip->getRows().size(), 60u);
    // Opened again (no empty-list notice over it now): only the cards within
    // a screen of the view stand in the strip, each with its name, the
    // highest id (159) in the middle.
    strip = open(0, false);
    ASSERT_NE(strip, nullptr);
    CCNode* cards = strip->listContainer();
    // The ids of the cards that exist as nodes at this moment, read from their tags. A card
    // without children would be a bare one, so each is also checked for content.
    auto standing = [&] {
        std::set<int> ids;
        for (CCNode* card : childrenOf(cards)) {
            EXPECT_GT(card->getChildrenCount(), 0u) << "card " << card->getTag() << " has no name";
            ids.insert(card->getTag());
        }
        return ids;
    };
    std::set<int> first = standing();
    EXPECT_EQ(first.count(159), 1u);
    EXPECT_EQ(first.count(100), 0u) << "the card 59 places left of the middle was made";
    EXPECT_LT(first.size(), 20u) << first.size() << " of 60 cards stand in the strip";
    // Dragging the strip brings the cards it passes and lets those far
    // behind it go: at its far end the last card (id 100) is there and the
    // first is not.
    const float spacing = 1.1f * cards->getChildByTag(159)->getContentSize().width;
    // Drags the strip 900 points to the right. Card 152 is the eighth; with cards 363 apart on a
    // 1366-wide screen it moves from about −1858 to −958 and so comes within one screen of the
    // left edge, where cards are made.
    driver.drag(ccp(200, 400), ccp(1100, 400), 8);
    driver.advance(2);
    EXPECT_EQ(standing().count(152), 1u) << "the cards the drag brought near were not made";
    // The drag may have left a movement running that would go on changing the strip's place, so it
    // is stopped before the position is set by hand.
    cards->stopAllActions();
    // Card number 59, counted from 0, stands 59 spacings left of the middle, so moving the strip
    // right by that much centres it.
    cards->setPositionX(59 * spacing);
    driver.advance(2);
    const std::set<int> last = standing();
    EXPECT_EQ(last.count(100), 1u);
    EXPECT_EQ(last.count(159), 0u) << "a card far behind the view was kept";
    EXPECT_LT(last.size(), 20u) << last.size() << " of 60 cards stand in the strip";
    EXPECT_EQ(Synchronous_Courseware::centredCardIndex, 59) << "the last card stands in the middle";
    driver.saveShot("classroom_strip_dragged.png");
}

TEST_F(CoursewareLists, AListThatAsksFromTheStartKeepsOnlyTheCoursewaresTheServiceSends)
{
    // 9999 was stored by an earlier store; the service does not hold it any
    // more. The same id in the collection, and a classroom courseware of
    // another book, belong to other lists.
    const struct {
        // Two kinds, each with an unfinished store that asked from the start and with a finished
        // one. Only in the first situation is the reply the complete list, so that a row missing
        // from it is known to be gone.
        int mode;
        bool heldFromStart;  // that store was cut short and began from nothing
    } cases[] = {{2, true}, {2, false}, {0, true}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode
                                        << (c.heldFromStart ? ", a store cut short that began from nothing"
                                                            : ", a finished store: only changes are asked for"));
        const cw::Kind& kind = cw::kindOf(c.mode);
        // A list is identified by user, table, book and kind. Only the classroom is kept per book;
        // for the other kinds the book is left empty, and the name has to be formed the same way
        // here for the mark to reach the right list.
        const std::string book = c.mode == 0 ? currentBookId : std::string();
        const std::string listName = DBService::syn_listName(currentUserId, "syn_courseware", book, kind.text);
        DBService::syn_deleteRows(currentUserId, "syn_courseware", "user_id", currentUserId, "");
        // Clears any mark an earlier round left on this list, so that the rounds without one
        // really begin with a finished store.
        DBService::syn_storeEnds(listName);
        store(c.mode, reply(c.mode, element(c.mode, "9999", "2026-11-01", practiceJson("99"))));
        store(3, reply(3, element(3, "9999", "2026-11-01", "")));
        currentBookId = "101";
        store(0, reply(0, element(0, "9998", "2026-11-01", "")));
        currentBookId = "301";
        // Marks a store as begun from stamp 0 and does not end it, which is the state left by a
        // program stopped halfway. The next fetch then has to start from the beginning although a
        // stamp is already stored.
        if (c.heldFromStart) DBService::syn_storeBegins(listName, "0");

        Synchronous_Courseware* list = sync(c.mode);
        ASSERT_TRUE(stepUntil(driver, [&] { return list->isListingRead(); }));
        const std::vector<std::string> listed = ids(list->getRows(), "courseware_id");
        EXPECT_FALSE(listed.empty());
        // After a complete listing 9999 is gone, and its links with it. After a request for
        // changes it has to stay, because a reply of changes says nothing about the coursewares it
        // leaves out.
        EXPECT_EQ(std::count(listed.begin(), listed.end(), "9999"), c.heldFromStart ? 0 : 1);
        EXPECT_EQ(links("9999", kind.text).empty(), c.heldFromStart);
        // The clearing must keep to its own list: the collection's 9999 and the classroom
        // courseware of book 101 are there in all four rounds.
        EXPECT_EQ(DBService::syn_courseware_getName(currentUserId, "9999", "collection"), "Courseware 9999");
        EXPECT_EQ(ids(DBService::syn_courseware_getCoursewares(currentUserId, "classroom", "101"), "courseware_id"),
                  std::vector<std::string>{"9998"});
    }
}

TEST_F(CoursewareLists, ThousandsOfStoredCoursewaresAreReadAPageAFrameNoneSkippedOrTwice)
{
    const double budget = Synchronous_Courseware::listingSeconds;
    Synchronous_Courseware::listingSeconds = 0;  // one page a frame
    // Five full pages and a part of a sixth, so the reading has to cross several page borders and
    // end on a page that is not full.
    const int count = 5 * Synchronous_Courseware::kListingPage + 50;
    for (int mode : {2, 0}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        DBService::syn_deleteRows(currentUserId, "syn_courseware", "user_id", currentUserId, "");
        {
            // Stamps repeat (a hundred rows share each), so pages also part rows of one stamp.
            DBService::Batch batch;
            for (int i = 0; i < count; ++i)
                DBService::syn_courseware_insert(cw::coursewareRow(
                    mode,
                    parse(element(mode, std::to_string(20000 + i), "2026-11-" + std::to_string(10 + i / 100), "")),
                    currentUserId, currentBookId));
        }
        // A row without a change stamp (written by an older program) comes last.
        {
            // Written with plain SQL so that the change stamp is not given at all and stays NULL;
            // a row made from a reply would have a text there.
            DBService db;
            db.open();
            sqlite3_exec(
                db.getHandle(),
                ("insert into syn_courseware(user_id, courseware_id, courseware_type, book_id) values (10, 5, '" +
                 std::string(cw::kindOf(mode).text) + "', '301');")
                    .c_str(),
                nullptr, nullptr, nullptr);
            db.close();
        }
        Synchronous_Courseware* list = open(mode, false);
        ASSERT_NE(list, nullptr);
        // Two frames have passed and at one page a frame most rows are still to be read. The empty
        // notice must not appear in the meantime.
        EXPECT_FALSE(list->isListingRead()) << "every stored row was read in the list's first frames";
        EXPECT_LT(list->getRows().size(), static_cast<size_t>(count));
        EXPECT_FALSE(showsMessage(driver, mode == 0 ? "teacher_no_classroom" : "teacher_no_teachingplan"));
        // Whatever waits for the screen to rest (the replay's idle hold, settle) waits for the rest.
        EXPECT_NE(numiko::PendingWork::describe().find("list reading"), std::string::npos)
            << "pending: " << numiko::PendingWork::describe();
        // Written between two pages, at the top of the list and at its end.
        store(mode, reply(mode, element(mode, "99999", "2026-12-31", "") + "," + element(mode, "1", "2026-01-01", "")));
        ASSERT_TRUE(stepUntil(
            driver, [&] { return list->isListingRead(); }, 15.f));
        EXPECT_EQ(numiko::PendingWork::describe().find("list reading"), std::string::npos)
            << "pending once read: " << numiko::PendingWork::describe();
        // insert() reports false for an id that is already in the set, so a row delivered by two
        // pages is caught at its second appearance.
        std::set<std::string> seen;
        for (const DBService::Row& row : list->getRows())
            EXPECT_TRUE(seen.insert(row.at("courseware_id")).second)
                << "courseware " << row.at("courseware_id") << " listed twice";
        // The two beyond the batch are the row without a stamp, 5, and the row written between the
        // pages, 1. Courseware 99999 sorts before the pages already read, in both kinds, so this
        // reading does not come past it.
        EXPECT_EQ(seen.size(), static_cast<size_t>(count + 2)) << "rows were skipped";
        EXPECT_EQ(seen.count("1"), 1u) << "the row written below the pages read was skipped";
        // The order is the stored lists' own, whatever the pages.
        std::vector<std::string> all =
            ids(DBService::syn_courseware_getCoursewares(currentUserId, cw::kindOf(mode).text, currentBookId),
                "courseware_id");
        // Courseware 99999 is in the tables but not among the listed rows, so it is taken out
        // before comparing. It is removed from both sides, which leaves a comparison of the order
        // of all the others.
        all.erase(std::remove(all.begin(), all.end(), "99999"), all.end());
        std::vector<std::string> listed = ids(list->getRows(), "courseware_id");
        listed.erase(std::remove(listed.begin(), listed.end(), "99999"), listed.end());
        EXPECT_EQ(listed, all);
        // A row without a stamp comes last in the list by change; the
        // classroom's goes by id.
        EXPECT_EQ(listed.back(), mode == 2 ? "5" : "1");
        if (mode == 2) {
            EXPECT_NEAR(list->getListY(), 0.9f * screenHeight - 150.f * (count + 2), 0.5f)
                << "the bound counts every row";
        }
    }
    Synchronous_Courseware::listingSeconds = budget;
}

TEST(CoursewareStrip, TheCardsNearTheViewAreFoundFromTheStripsPlace)
{
    // A 1366-wide screen, cards 363 apart; card i stands at x + 683 + 363 (origin − i).
    const struct {
        // `origin` is the card that stood in the middle when the strip was built, `x` how far the
        // strip has moved since, and `margin` the width added on each side, in screens. In the
        // first row card 5 stands at 683 − 1815 = −1132, within one screen of the left edge, and
        // card 6 at −1495 is too far. The centre of a card decides, not its edges.
        size_t count;
        int origin;
        float x, margin;
        long first, last;
    } cases[] = {
        {60, 0, 0, 1, 0, 5},           // the first card in the middle, a screen to each side
        {3, 0, 0, 1, 0, 2},            // a short strip
        {60, 0, 0, 0, 0, 1},           // on the screen only
        {60, 3, 0, 0, 2, 4},           // rebuilt with card 3 in the middle
        {60, 0, 59 * 363, 1, 54, 59},  // dragged to its end
        {60, 0, -10000, 1, 0, -1},     // dragged past its first card: none near
        {0, 0, 0, 1, 0, -1},           // no cards
    };
    for (const auto& c : cases) {
        const courseware::CardRange range = courseware::stripCardsNear(c.count, c.origin, c.x, 1366, 363, c.margin);
        // An empty range is told by first lying after last, as in 0 to −1, so a loop from first to
        // last simply does nothing. The test accepts any such pair when no card is expected.
        const bool none = range.first > range.last;
        if (c.first > c.last)
            EXPECT_TRUE(none) << "count " << c.count << " x " << c.x << ": cards " << range.first << ".." << range.last;
        else
            EXPECT_TRUE(!none && range.first == c.first && range.last == c.last)
                << "count " << c.count << " origin " << c.origin << " x " << c.x << " margin " << c.margin << ": cards "
                << range.first << ".." << range.last << ", expected " << c.first << ".." << c.last;
    }
}
