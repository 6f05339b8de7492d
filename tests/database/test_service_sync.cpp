// Synchronised practices, coursewares, courseware practices and assignments.
#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "database/sqlite.h"

namespace {

// The name is repeated inside data exactly as given, so a test can tell whose data came back,
// awkward characters included.
DBService::Row practice(const std::string& id, const std::string& name)
{
    return {{"practice_id", id},
            {"practice_name", name},
            {"practice_icon", "icon.png"},
            {"practice_target", "add"},
            {"data", "{\"name\":\"" + name + "\"}"}};
}

// All six parameters are strings, so swapped arguments still compile: the order is user, id, list
// type, book, change time, name. The other columns are fixed because the tests do not depend on
// their values.
DBService::Row courseware(const std::string& user, const std::string& id, const std::string& type,
                          const std::string& book, const std::string& updated, const std::string& name)
{
    return {{"user_id", user},        {"courseware_id", id},           {"courseware_type", type},
            {"book_id", book},        {"courseware_updated", updated}, {"courseware_name", name},
            {"courseware_icon", "i"}, {"courseware_target", "t"},      {"courseware_level", "1"},
            {"courseware_note", "n"}};
}

// cw also takes an assignment's id, with "assignment" as the type; the two kinds share the
// courseware_id column.
DBService::Row link(const std::string& user, const std::string& cw, const std::string& practiceId,
                    const std::string& status, const std::string& type)
{
    return {{"user_id", user}, {"courseware_id", cw}, {"practice_id", practiceId}, {"status", status}, {"type", type}};
}

// With submitted "0" this is an open assignment, as overdue is "0". Tests that need another
// overdue mark or end time change the returned row.
DBService::Row assignment(const std::string& user, const std::string& id, const std::string& submitted,
                          const std::string& updated)
{
    return {{"user_id", user},
            {"assignment_id", id},
            {"assignment_name", "Week " + id},
            {"assignment_target", "t"},
            {"assignment_note", "n"},
            {"assignment_type", "1"},
            {"assignment_updated", updated},
            {"assignment_timelimit", "30"},
            {"assignment_end_time", "2026-12-20"},
            {"assignment_start_time", "2026-12-01"},
            {"assignment_submitted", submitted},
            {"assignment_taskid", "77"},
            {"assignment_themeid", "3"},
            {"overdue", "0"}};
}

// Keeps the order of the rows, so comparing one column checks both which rows came and how they
// were sorted. A row without the column makes at() throw, which fails the test.
std::vector<std::string> column(const DBService::Rows& rows, const std::string& name)
{
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(row.at(name));
    return out;
}

}  // namespace

// The tests call DBService's static functions, which take and return every value as text, and
// check results through a second lookup. The log, statements and clearCaptures() from DbTest show
// what was reported and which SQL ran. Where a test needs a connection of its own, for a table
// object or a raw SQLite handle, it opens a DBService and closes it again.
class ServiceSync : public DbTest {};

TEST_F(ServiceSync, PracticesInsertReadUpdate)
{
    // Both kinds of quote, a semicolon and a comment start: pasted unescaped into SQL, it would
    // end the text early or cut the statement.
    const std::string tricky = "Tom's \"big\" sums; --";
    EXPECT_EQ(DBService::syn_practice_insert(practice("12", tricky)), 1);
    EXPECT_TRUE(DBService::syn_exists("", "12", "syn_practice", ""));
    EXPECT_FALSE(DBService::syn_exists("", "13", "syn_practice", ""));
    EXPECT_EQ(DBService::syn_practice_getData("12"), "{\"name\":\"" + tricky + "\"}");
    EXPECT_EQ(DBService::syn_practice_getData("99"), "");

    // The same practice_id is stored a second time, not refused or merged, so lookups by id have
    // to cope with duplicates.
    DBService::syn_practice_insert(practice("12", "Second copy"));
    // With two rows for practice 12 the lookup gives the _ID of the first one, and the update
    // below changes that same row.
    EXPECT_EQ(DBService::syn_findRowValue("", "syn_practice", "practice_id", "12", "", ""), "1");
    // An update returns 0 on success, whereas an insert returns the new row id and 0 when nothing
    // was stored.
    EXPECT_EQ(DBService::syn_practice_update(practice("12", "Renamed")), 0);
    // Practices carry no user or courseware of their own; the listing reaches them through this
    // link row.
    DBService::syn_courseware_practice_insert(link("5", "40", "12", "0", "courseware"));
    DBService::Rows rows = DBService::syn_practice_getPracticesOfCourseware("5", "40", "courseware");
    EXPECT_EQ(column(rows, "practice_name"), (std::vector<std::string>{"Renamed", "Second copy"}))
        << "the update changes the first row only; both rows are listed in storing order";
    EXPECT_EQ(rows[0].count("_ID"), 0u);
    // The type must match the link's type, so the same user and courseware under "classroom" list
    // nothing.
    EXPECT_TRUE(DBService::syn_practice_getPracticesOfCourseware("5", "40", "classroom").empty());
}

TEST_F(ServiceSync, CoursewareListsAndNames)
{
    // Ids, dates and storing order disagree on purpose: courseware 2 is older than 1 though stored
    // later. A listing in id or storing order would give a different result.
    DBService::syn_courseware_insert(courseware("5", "1", "classroom", "3", "2026-01-01 08:00:00", "One"));
    DBService::syn_courseware_insert(courseware("5", "2", "classroom", "3", "2025-01-01 08:00:00", "Two"));
    DBService::syn_courseware_insert(courseware("5", "3", "classroom", "4", "2027-01-01 08:00:00", "Three"));
    DBService::syn_courseware_insert(courseware("5", "4", "staying", "3", "2026-06-01 08:00:00", "Four"));
    DBService::syn_courseware_insert(courseware("5", "5", "staying", "9", "2026-07-01 08:00:00", "Five"));
    DBService::syn_courseware_insert(courseware("6", "6", "staying", "3", "2026-08-01 08:00:00", "Other user"));

    // Classroom lists are held to the book and run from the oldest change to the newest, so 2
    // (2025) precedes 1 (2026), and 3 is left out for its book 4.
    EXPECT_EQ(column(DBService::syn_courseware_getCoursewares("5", "classroom", "3"), "courseware_id"),
              (std::vector<std::string>{"2", "1"}));
    // The book is not applied to this type: 5 has book 9 and is still listed. The order is also
    // reversed, newest first, July before June.
    DBService::Rows staying = DBService::syn_courseware_getCoursewares("5", "staying", "3");
    EXPECT_EQ(column(staying, "courseware_id"), (std::vector<std::string>{"5", "4"}));
    // Eight of the ten columns that courseware() fills in come back.
    ASSERT_EQ(staying[0].size(), 8u);
    EXPECT_EQ(staying[0].count("courseware_type"), 0u);

    EXPECT_EQ(DBService::syn_courseware_getName("5", "2"), "Two");
    EXPECT_EQ(DBService::syn_courseware_getName("6", "2"), "");
    // The largest value comes back with its space turned into a plus sign. Book 3 keeps courseware
    // 3, changed in 2027, out of the answer.
    EXPECT_EQ(DBService::syn_getMaxValue("5", "courseware_updated", "syn_courseware", "3", "classroom"),
              "2026-01-01+08:00:00");
    // An empty book means no book filter, so courseware 5 with book 9 counts.
    EXPECT_EQ(DBService::syn_getMaxValue("5", "courseware_updated", "syn_courseware", "", "staying"),
              "2026-07-01+08:00:00");
    // User 7 has no rows, and the answer is "0", not an empty string.
    EXPECT_EQ(DBService::syn_getMaxValue("7", "courseware_updated", "syn_courseware", "", "staying"), "0");
    EXPECT_TRUE(DBService::syn_exists("5", "4", "syn_courseware", "staying"));
    EXPECT_FALSE(DBService::syn_exists("5", "4", "syn_courseware", "classroom"));
}

// Before: the name lookup took its table object from syn_courseware_practice,
// so on a fresh database syn_courseware was never made and the lookup failed.
TEST_F(ServiceSync, CoursewareNameWorksOnAFreshDatabase)
{
    // Must stay the first call of the test: an insert before it would create the table and hide
    // what is checked.
    EXPECT_EQ(DBService::syn_courseware_getName("5", "1"), "");
    // The empty name alone would not tell a missing row from a failed statement; the empty log
    // does.
    EXPECT_TRUE(log.empty()) << allLog();
}

// Before: the update found the row by user and id only, so the same id stored
// under another list type could be overwritten.
TEST_F(ServiceSync, CoursewareUpdateKeepsOtherListTypes)
{
    // Two rows with the same user and id, apart only in type. The update names "collection", so
    // the "staying" row has to keep its name.
    DBService::syn_courseware_insert(courseware("5", "8", "staying", "", "2026-01-01", "Staying eight"));
    DBService::syn_courseware_insert(courseware("5", "8", "collection", "", "2026-01-01", "Collected eight"));
    DBService::syn_courseware_update(courseware("5", "8", "collection", "", "2026-02-02", "Collected, renamed"));
    EXPECT_EQ(column(DBService::syn_courseware_getCoursewares("5", "staying", ""), "courseware_name"),
              (std::vector<std::string>{"Staying eight"}));
    EXPECT_EQ(column(DBService::syn_courseware_getCoursewares("5", "collection", ""), "courseware_name"),
              (std::vector<std::string>{"Collected, renamed"}));
}

// Before: a courseware-practice row was found without its type, and assignment
// ids share the courseware_id column with coursewares.
TEST_F(ServiceSync, CoursewarePracticeUpdateMatchesTheType)
{
    DBService::syn_courseware_practice_insert(link("5", "20", "12", "0", "courseware"));
    DBService::syn_courseware_practice_insert(link("5", "20", "12", "0", "assignment"));
    // Fetched by type, so the row handed to the update carries "assignment" and the update can
    // tell it from the courseware row with the same three ids.
    DBService::Rows rows = DBService::syn_courseware_practice_getRows("5", "20", "assignment");
    ASSERT_EQ(rows.size(), 1u);
    rows[0]["status"] = "1";
    DBService::syn_courseware_practice_update(rows[0]);
    EXPECT_EQ(DBService::syn_courseware_practice_getRows("5", "20", "assignment")[0].at("status"), "1");
    // Checks the row that must not change; without the type in the match, this status could have
    // become "1".
    EXPECT_EQ(DBService::syn_courseware_practice_getRows("5", "20", "courseware")[0].at("status"), "0");
}

TEST_F(ServiceSync, DoneStatusAndRows)
{
    // No row at all counts as not done, the same answer as a row with status "0".
    EXPECT_FALSE(DBService::syn_courseware_practice_isDone("5", "20", "12"));
    DBService::syn_courseware_practice_insert(link("5", "20", "12", "0", "courseware"));
    DBService::syn_courseware_practice_insert(link("5", "20", "13", "1", "courseware"));
    EXPECT_FALSE(DBService::syn_courseware_practice_isDone("5", "20", "12"));
    EXPECT_TRUE(DBService::syn_courseware_practice_isDone("5", "20", "13"));
    EXPECT_TRUE(DBService::syn_exists("5", "20", "syn_courseware_practice", ""));
    EXPECT_EQ(DBService::syn_courseware_practice_getRows("5", "20", "courseware").size(), 2u);
    // The user text holds quotes and an "or" that is true for every row. It has to be compared as
    // one value, which matches nobody.
    EXPECT_TRUE(DBService::syn_courseware_practice_getRows("5' or '1'='1", "20", "courseware").empty());
    EXPECT_EQ(DBService::syn_courseware_practice_insert(link("5", "20", "14", "", "courseware")), 0)
        << "an empty status is not a number: nothing stored";
}

TEST_F(ServiceSync, DeletingRows)
{
    // The three coursewares share id 1 and differ in user or type, so each deletion below shows
    // which of the two it respects.
    DBService::syn_practice_insert(practice("12", "a"));
    DBService::syn_courseware_insert(courseware("5", "1", "staying", "", "1", "x"));
    DBService::syn_courseware_insert(courseware("5", "1", "collection", "", "1", "y"));
    DBService::syn_courseware_insert(courseware("6", "1", "staying", "", "1", "z"));

    DBService::syn_deleteRows("5", "syn_courseware", "courseware_id", "1", "staying");
    EXPECT_FALSE(DBService::syn_exists("5", "1", "syn_courseware", "staying"));
    EXPECT_TRUE(DBService::syn_exists("5", "1", "syn_courseware", "collection"));
    // An empty type drops the type condition. The "staying" row is gone by now, so what this
    // removes is the "collection" row; user 6 keeps his.
    DBService::syn_deleteRows("5", "syn_courseware", "courseware_id", "1", "");
    EXPECT_FALSE(DBService::syn_exists("5", "1", "syn_courseware", "collection"));
    EXPECT_TRUE(DBService::syn_exists("6", "1", "syn_courseware", "staying"));

    // Taken as a value this matches no practice id, so practice 12 survives; taken as SQL it would
    // empty the table.
    DBService::syn_deleteRows("", "syn_practice", "practice_id", "12 or 1=1", "");
    EXPECT_TRUE(DBService::syn_exists("", "12", "syn_practice", ""));
    // Practices belong to no user, so the user argument has no effect on this table.
    DBService::syn_deleteRows("anyone", "syn_practice", "practice_id", "12", "");
    EXPECT_FALSE(DBService::syn_exists("", "12", "syn_practice", ""));
}

TEST_F(ServiceSync, LookupsRefuseUnknownTablesAndColumns)
{
    struct Case {
        std::string table;
        std::string column;
    };
    // One unknown table, one column name with a statement inside it, and one plain name that the
    // known table does not have. Table and column names cannot be bound as values, so they have to
    // be checked against what exists.
    for (const Case& c : {Case{"users", "id"}, Case{"syn_courseware", "id; drop table syn_courseware"},
                          Case{"syn_courseware", "nope"}}) {
        // Cleared for each case, so that a report or statement of an earlier case cannot satisfy
        // or fail the checks of this one.
        log.clear();
        statements.clear();
        // A refusal gives the same answer as finding nothing: "" here and "0" for the maximum. The
        // log is what tells the two apart.
        EXPECT_EQ(DBService::syn_findRowValue("5", c.table, c.column, "1", "", ""), "") << c.table << "/" << c.column;
        EXPECT_EQ(DBService::syn_getMaxValue("5", c.column, c.table, "", ""), "0") << c.table << "/" << c.column;
        DBService::syn_deleteRows("5", c.table, c.column, "1", "");
        EXPECT_FALSE(log.empty()) << "refusals are reported: " << c.table << "/" << c.column;
        // The refused name followed by a space may not occur in any statement. For the column "id"
        // that also rules out a filter such as "user_id =5", so no such query may run on the
        // unknown table.
        for (const std::string& s : statements) EXPECT_EQ(s.find(c.column + " "), std::string::npos) << s;
    }
    EXPECT_FALSE(DBService::syn_exists("5", "1", "users", ""));
}

TEST_F(ServiceSync, CountOfCoursewareTypeOnACallersTable)
{
    DBService::syn_courseware_insert(courseware("5", "1", "staying", "", "1", "x"));
    DBService::syn_courseware_insert(courseware("5", "2", "staying", "", "1", "y"));
    // The count takes a table object from the caller, which needs an open service. The caller owns
    // the table and deletes it while the service is still open.
    DBService service;
    service.open();
    db::Table* table = service.synCoursewareTable();
    EXPECT_EQ(DBService::syn_countOfCoursewareType(table, "syn_courseware", "staying"), 2);
    // A quote in the type is part of the value: the count is 0, not a failed statement.
    EXPECT_EQ(DBService::syn_countOfCoursewareType(table, "syn_courseware", "it's"), 0);
    delete table;
    service.close();
}

TEST_F(ServiceSync, AssignmentsListFilterAndUpdate)
{
    // On an empty table the maximum is "0". This call also produces the statement that is looked
    // for below.
    EXPECT_EQ(DBService::syn_getMaxValue("5", "assignment_updated", "syn_assignment", "", ""), "0");
    // Stored as 100, 102, 101, so that newest first (102, 101, 100) is neither the storing order
    // nor its reverse.
    DBService::syn_assignment_insert(assignment("5", "100", "0", "2026-12-01 09:00:00"));
    DBService::syn_assignment_insert(assignment("5", "102", "1", "2026-12-03 09:00:00"));
    DBService::syn_assignment_insert(assignment("5", "101", "0", "2026-12-02 09:00:00"));
    DBService::syn_assignment_insert(assignment("6", "103", "0", "2026-12-09 09:00:00"));
    EXPECT_TRUE(ran("select max(assignment_updated) from syn_assignment where user_id =5;")) << allStatements();
    EXPECT_EQ(DBService::syn_getMaxValue("5", "assignment_updated", "syn_assignment", "", ""), "2026-12-03+09:00:00");

    // "0" keeps the assignments not handed in; 102 is submitted and drops out.
    EXPECT_EQ(column(DBService::syn_assignment_getAssignments("5", "0", ""), "assignment_id"),
              (std::vector<std::string>{"101", "100"}));
    // "1" does not mean submitted ones alone: like the empty text, it lists all of the user's
    // assignments.
    for (const char* submitted : {"1", ""}) {
        EXPECT_EQ(column(DBService::syn_assignment_getAssignments("5", submitted, ""), "assignment_id"),
                  (std::vector<std::string>{"102", "101", "100"}))
            << "submitted filter [" << submitted << "]";
    }
    // A given id overrides the submitted filter: 102 is submitted, yet it is found although "0"
    // was asked for.
    DBService::Rows one = DBService::syn_assignment_getAssignments("5", "0", "102");
    ASSERT_EQ(one.size(), 1u);
    // As many columns as assignment() fills in.
    EXPECT_EQ(one[0].size(), 14u);
    EXPECT_EQ(one[0].at("assignment_name"), "Week 102");
    EXPECT_TRUE(DBService::syn_assignment_exists("5", "102"));
    EXPECT_FALSE(DBService::syn_assignment_exists("6", "102"));
    EXPECT_FALSE(DBService::syn_assignment_exists("5", "102 or 1=1 --"));

    // The usual way to change an assignment: read the whole row, alter two columns and hand it all
    // back. The update finds the stored row by the ids inside it.
    DBService::Row row = DBService::syn_assignment_getAssignments("5", "", "100")[0];
    row["assignment_submitted"] = "1";
    row["assignment_note"] = "Don't forget the \"units\"";
    EXPECT_EQ(DBService::syn_assignment_update(row), 0);
    EXPECT_EQ(column(DBService::syn_assignment_getAssignments("5", "0", ""), "assignment_id"),
              (std::vector<std::string>{"101"}));
    EXPECT_EQ(DBService::syn_assignment_getAssignments("5", "", "100")[0].at("assignment_note"),
              "Don't forget the \"units\"");
    // Another user's assignment stays as it was after the update.
    EXPECT_EQ(DBService::syn_assignment_getAssignments("6", "", "103")[0].at("assignment_submitted"), "0");

    DBService::syn_deleteRows("5", "syn_assignment", "assignment_id", "101", "");
    EXPECT_FALSE(DBService::syn_assignment_exists("5", "101"));
    DBService::Row bad = assignment("5", "104", "0", "x");
    // The column wants a number, and an empty text is none: the insert returns 0 and leaves no row
    // behind.
    bad["overdue"] = "";
    EXPECT_EQ(DBService::syn_assignment_insert(bad), 0);
    EXPECT_FALSE(DBService::syn_assignment_exists("5", "104"));
}

// A list of thousands is read a page at a time, its newest change looked up,
// its rows found by id and gone over a stretch of rows at a time: a
// statement doing that which reads or sorts the whole table makes a frame
// that grows with the list.
TEST_F(ServiceSync, ListStatementsFindTheirRowsThroughAnIndex)
{
    {
        // The inner block ends the batch before the captures are cleared, so nothing that the
        // filling runs gets among the statements checked below.
        DBService::Batch batch;
        // The day is built as "2026-12-0" plus i, so the dates stay valid and sort correctly up to
        // 9.
        for (int i = 1; i <= 6; ++i) {
            const std::string id = std::to_string(i);
            DBService::syn_courseware_insert(courseware("5", id, "courseware", "", "2026-12-0" + id, "c" + id));
            DBService::syn_courseware_insert(courseware("5", id, "classroom", "3", "2026-12-0" + id, "k" + id));
            DBService::syn_assignment_insert(assignment("5", id, "0", "2026-12-0" + id));
            DBService::syn_courseware_practice_insert(link("5", id, "9" + id, "0", "assignment"));
        }
    }
    clearCaptures();
    for (const char* kind : {"courseware", "classroom"}) {
        // The empty row asks for the first page. The last row of that page is then the place where
        // the next page continues, so both forms of the query are captured for each kind.
        const DBService::Rows first = DBService::syn_courseware_getCoursewaresPage("5", kind, "3", {}, 2);
        ASSERT_EQ(first.size(), 2u) << kind;
        DBService::syn_courseware_getCoursewaresPage("5", kind, "3", first.back(), 2);
    }
    DBService::syn_getMaxValue("5", "courseware_updated", "syn_courseware", "", "courseware");
    DBService::syn_getMaxValue("5", "courseware_updated", "syn_courseware", "3", "classroom");
    DBService::syn_getMaxValue("5", "assignment_updated", "syn_assignment", "", "");
    DBService::syn_exists("5", "2", "syn_courseware", "courseware");
    // The update itself is skipped by the filter below; it is called for the lookup that finds its
    // row.
    DBService::syn_courseware_update(courseware("5", "2", "courseware", "", "2026-12-09", "c2"));
    DBService::syn_deleteRows("5", "syn_courseware", "courseware_id", "3", "courseware");
    // Here the place to continue from is a pair, assignment id and _ID, both empty for the first
    // page.
    const DBService::Rows listing = DBService::syn_assignment_getListingPage("5", "", "", 2);
    ASSERT_EQ(listing.size(), 2u);
    DBService::syn_assignment_getListingPage("5", listing.back().at("assignment_id"), listing.back().at("_ID"), 2);
    DBService::syn_assignment_exists("5", "4");
    // Walks on from row 0 by three rows and returns the last _ID reached. A stretch runs from
    // after its start up to and including its end, so 0 to 3 holds rows 1, 2 and 3.
    const long long end = DBService::syn_stretchEnd("syn_assignment", 0, 3);
    EXPECT_EQ(end, 3);
    EXPECT_EQ(DBService::syn_assignment_getStretch("5", 0, end).size(), 3u);
    // The two kinds were stored in turn: rows 1 and 3 are courseware, 2 and 4 classroom. Rows 1 to
    // 4 therefore give two classroom entries.
    EXPECT_EQ(DBService::syn_courseware_getStretch("5", "classroom", "3", 0, 4).size(), 2u);
    // The fixed end time 2026-12-20 sorts before "2027", so all three assignments of the stretch
    // have ended and are removed.
    EXPECT_EQ(DBService::syn_assignment_removeEnded("5", "2027", 0, end), 3);

    // A copy, so that anything captured from here on cannot change the list while the loop goes
    // through it.
    const std::vector<std::string> observed = statements;
    DBService service;
    service.open();
    int explained = 0;
    for (const std::string& sql : observed) {
        // Also lets through statements on syn_courseware_practice, whose name begins the same way.
        if (sql.find("from syn_courseware") == std::string::npos &&
            sql.find("from syn_assignment") == std::string::npos)
            continue;
        if (sql.compare(0, 6, "select") != 0 && sql.compare(0, 6, "delete") != 0) continue;
        std::string plan;
        // SQLite calls this once per plan row. The description is the last column, hence n - 1,
        // and returning 0 asks for the next row.
        auto keep = [](void* out, int n, char** texts, char**) {
            *static_cast<std::string*>(out) += std::string(texts[n - 1] ? texts[n - 1] : "") + "\n";
            return 0;
        };
        ASSERT_EQ(sqlite3_exec(service.getHandle(), ("explain query plan " + sql).c_str(), keep, &plan, nullptr),
                  SQLITE_OK)
            << sql;
        ++explained;
        // "SCAN" is SQLite's word for going through everything, a whole index included, where
        // "SEARCH" goes straight to the matching rows. The check depends on the linked library's
        // wording.
        EXPECT_EQ(plan.find("SCAN TABLE syn_"), std::string::npos) << sql << "\n" << plan;
        // A temporary B-tree means that SQLite sorts the rows itself, so an index in the wanted
        // order is missing and even a short page costs the whole list.
        EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << sql << "\n" << plan;
    }
    service.close();
    // Without this the test would pass with nothing examined, for example if the captured text no
    // longer matched the filters above.
    EXPECT_GE(explained, 18) << allStatements();
}

// The start-up reminder's question: has the pupil an assignment not
// submitted and not marked overdue? Its end time is not asked (the check
// removes the ended ones before it asks), and only the exact texts count.
TEST_F(ServiceSync, AnOpenAssignmentIsOneNeitherSubmittedNorOverdue)
{
    const struct {
        const char* what;
        std::vector<DBService::Row> rows;  // of the pupil "100", unless they say otherwise
        bool deleted;                      // the service then reported them deleted
        bool open;
    } cases[] = {
        {"none at all", {}, false, false},
        {"one open", {assignment("100", "1", "0", "2026-12-01")}, false, true},
        {"one submitted", {assignment("100", "1", "1", "2026-12-01")}, false, false},
        {"one marked overdue",
         {[] {
             // Starts from an open assignment and changes one column, so the expected answer rests
             // on the overdue mark alone.
             DBService::Row row = assignment("100", "1", "0", "2026-12-01");
             row["overdue"] = "1";
             return row;
         }()},
         false,
         false},
        {"one past its end time, not removed yet",
         {[] {
             DBService::Row row = assignment("100", "1", "0", "2026-12-01");
             // Long past, and still open: hasOpen() does not look at the end time, so its caller
             // has to remove ended rows first.
             row["assignment_end_time"] = "2000-01-01";
             return row;
         }()},
         false,
         true},
        {"another pupil's open one", {assignment("101", "1", "0", "2026-12-01")}, false, false},
        {"one deleted by the service", {assignment("100", "1", "0", "2026-12-01")}, true, false},
        {"one whose submitted text is empty", {assignment("100", "1", "", "2026-12-01")}, false, false},
        {"one whose submitted text is 00", {assignment("100", "1", "00", "2026-12-01")}, false, false},
        {"one whose overdue reads 0 though written 00",
         {[] {
             DBService::Row row = assignment("100", "1", "0", "2026-12-01");
             // The overdue column holds a number, so "00" is stored as 0 and the row counts as
             // open. The submitted text in the case above stays "00", which is not "0".
             row["overdue"] = "00";
             return row;
         }()},
         false,
         true},
        {"an open one among done ones",
         {assignment("100", "1", "1", "2026-12-01"), assignment("100", "2", "0", "2026-12-02"),
          assignment("100", "3", "1", "2026-12-03")},
         false,
         true},
    };
    for (const auto& c : cases) {
        // The cases share one database, so the rows of the previous case are removed first. This
        // covers pupils 100 and 101 and ids 1 to 3; a case using others needs them added here.
        for (const char* user : {"100", "101"})
            for (const char* id : {"1", "2", "3"})
                DBService::syn_deleteRows(user, "syn_assignment", "assignment_id", id, "");
        for (const DBService::Row& row : c.rows) ASSERT_GT(DBService::syn_assignment_insert(row), 0) << c.what;
        // Deleted after the insert, so the case checks that hasOpen() does not go on counting a
        // row it could have found a moment before.
        if (c.deleted) DBService::syn_deleteRows("100", "syn_assignment", "assignment_id", "1", "");
        EXPECT_EQ(DBService::syn_assignment_hasOpen("100"), c.open) << c.what << "\n" << allLog();
    }
}

// A pupil keeps thousands of done assignments: the reminder's question is
// answered by the rows that are open, not by a pass over every row of the
// pupil (SQLite's own count of the steps its statement took).
TEST_F(ServiceSync, TheReminderQuestionVisitsOnlyOpenRows)
{
    // Large enough that a pass over the rows stands far above the limit of 100 steps.
    const int rows = 20000;
    {
        DBService::Batch batch;
        for (int i = 1; i <= rows; ++i) {
            // Odd rows are closed by being submitted, even ones by being overdue. An index on just
            // one of the two columns would still leave about 10000 rows to visit, so both have to
            // narrow the search.
            DBService::Row row = assignment("5", std::to_string(i), i % 2 ? "1" : "0", "2026-12-01");
            if (i % 2 == 0) row["overdue"] = "1";
            ASSERT_GT(DBService::syn_assignment_insert(row), 0);
        }
        // Pupil 6 has the one open row, so the test covers the answer yes as well as the costly
        // no.
        ASSERT_GT(DBService::syn_assignment_insert(assignment("6", "1", "0", "2026-12-01")), 0);
    }
    for (const char* user : {"5", "6"}) {
        clearCaptures();
        const bool open = DBService::syn_assignment_hasOpen(user);
        EXPECT_EQ(open, std::string(user) == "6") << "pupil " << user;
        std::string question;
        // Picks the SQL that hasOpen() really ran, so the measurement follows the program when its
        // query changes.
        for (const std::string& sql : statements)
            if (sql.compare(0, 6, "select") == 0 && sql.find("from syn_assignment") != std::string::npos)
                question = sql;
        ASSERT_FALSE(question.empty()) << allStatements();

        DBService service;
        service.open();
        // SQLite counts steps per prepared statement, so the captured text is prepared again here,
        // where the test holds the statement.
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(service.getHandle(), question.c_str(), -1, &statement, nullptr), SQLITE_OK)
            << question;
        // Steps to the end, so the count covers the full search and not just the first row found.
        while (sqlite3_step(statement) == SQLITE_ROW) {
        }
        // Read before finalizing, which destroys the counter; the last argument 0 leaves it
        // without a reset.
        const int steps = sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_VM_STEP, 0);
        sqlite3_finalize(statement);
        service.close();
        // A visit costs at least one step per row, so passing over the pupil's 20000 rows would
        // take over 20000 steps. The limit leaves room for the fixed cost of a lookup.
        EXPECT_LT(steps, 100) << "pupil " << user << ": \"" << question << "\" took " << steps << " steps over " << rows
                              << " rows none of which is open";
    }
}
