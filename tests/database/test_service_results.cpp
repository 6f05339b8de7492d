// Practice results (practice_info).
#include <gtest/gtest.h>

#include <functional>

#include "DbTestSupport.h"

namespace {
// Account 5, book 2, chapter 1 and section 3 are the same for each row made here. Two calls with
// the same practice therefore describe the same result, and another practice number makes a
// different one.
DBService::Row result(const std::string& practice, const std::string& star, const std::string& time)
{
    return {{"account_id", "5"},       {"book_id", "2"}, {"chapter_id", "1"}, {"section_id", "3"},
            {"practice_id", practice}, {"star", star},   {"time", time}};
}
}  // namespace

class ServiceResults : public DbTest {};

TEST_F(ServiceResults, InsertThenLookUp)
{
    EXPECT_EQ(DBService::practice_info_getRowId("5", "2", "1", "3", "4"), "");
    EXPECT_TRUE(DBService::practice_info_getRecord("5", "2", "1", "3", "4").empty());
    // The call returns the new row's _ID, which is 1 in a new table; 0 means that nothing was
    // stored.
    EXPECT_EQ(DBService::practice_info_insert(result("4", "3", "07")), 1);
    // The text must match exactly. The insert writes the values without quotes, so 07 stands in
    // the SQL as given and SQLite reads it as the number 7.
    EXPECT_TRUE(
        ran("insert into practice_info (_ID, account_id, book_id, chapter_id, section_id, practice_id, star, "
            "time) values (null, 5, 2, 1, 3, 4, 3, 07)"))
        << allStatements();
    EXPECT_TRUE(
        ran("select * from practice_info where account_id = '5' and book_id = '2' and chapter_id = '1' and "
            "section_id = '3' and practice_id = '4';"))
        << allStatements();
    EXPECT_EQ(DBService::practice_info_getRowId("5", "2", "1", "3", "4"), "1");
    // The record holds the seven data columns but not _ID; getRowId is the way to that.
    DBService::Row row = DBService::practice_info_getRecord("5", "2", "1", "3", "4");
    EXPECT_EQ(row, (DBService::Row{{"account_id", "5"},
                                   {"book_id", "2"},
                                   {"chapter_id", "1"},
                                   {"section_id", "3"},
                                   {"practice_id", "4"},
                                   {"star", "3"},
                                   {"time", "7"}}))
        << "the day written as 07 reads back as 7";
    // The lookup puts its values in quotes, but the columns turn them into numbers before
    // comparing: '05' matches 5 and '002' matches 2.
    EXPECT_EQ(DBService::practice_info_getRowId("05", "002", "1", "3", "4"), "1") << "values compare as numbers";
}

TEST_F(ServiceResults, UpdateChangesTheFirstMatchingRowOnly)
{
    DBService::practice_info_insert(result("4", "1", "01"));
    // The insert doesn't look for an existing result, so the same practice now has two rows, with
    // _ID 1 and 2.
    DBService::practice_info_insert(result("4", "2", "02"));
    // The update gives 0 even though it changes a row, and also when it finds none, as another
    // test here shows. The return value therefore says nothing about success, and the statement
    // and the row are checked instead.
    EXPECT_EQ(DBService::practice_info_update(result("4", "5", "12")), 0);
    EXPECT_TRUE(
        ran("update practice_info set account_id=5, book_id=2, chapter_id=1, section_id=3, practice_id=4, "
            "star=5, time=12 where _ID = 1"))
        << allStatements();
    EXPECT_EQ(DBService::practice_info_getRecord("5", "2", "1", "3", "4").at("star"), "5");
    // getRecord gives only one row for a practice, so the second one has to be read through the
    // table object itself.
    DBService service;
    service.open();
    db::Table* table = service.practiceInfoTable();
    table->query("select star from practice_info order by _ID;");
    ASSERT_EQ(table->recordCount(), 2);
    // Records count from 0, so this is the row with _ID 2, which still has its star of 2.
    EXPECT_EQ(table->getRecord(1)->getValue(0)->asString(), "2");
    // The table object is the caller's to delete, and this is done while the connection it works
    // on is still open.
    delete table;
    service.close();
}

TEST_F(ServiceResults, BadValuesStoreNothing)
{
    log.clear();
    EXPECT_EQ(DBService::practice_info_update(result("9", "5", "12")), 0) << "no row to update";
    EXPECT_TRUE(logged("Table::updateRecord")) << allLog();
    struct Case {
        const char* key;
        const char* value;
    };
    // Three ways of not being a number: nothing at all, a text that only starts with a digit, and
    // a text that would end the value list and add a statement. Since values go into the insert
    // without quotes, each must be refused before the SQL is run.
    for (const Case& c :
         {Case{"star", ""}, Case{"time", "7th"}, Case{"star", "3, 99); drop table practice_info; --"}}) {
        DBService::Row row = result("4", "3", "07");
        row[c.key] = c.value;
        EXPECT_EQ(DBService::practice_info_insert(row), 0) << c.key << " = [" << c.value << "]";
    }
    EXPECT_EQ(DBService::practice_info_getRowId("5", "2", "1", "3", "4"), "");
    EXPECT_EQ(DBService::practice_info_getRowId("5' or '1'='1", "2", "1", "3", "4"), "");
    // The id is 1, so the refused inserts neither used up a row id nor dropped the table.
    EXPECT_EQ(DBService::practice_info_insert(result("4", "3", "07")), 1) << "the table is intact";
}

// The section list reads a whole chapter's results with one operation: only
// that user's, book's and chapter's rows, oldest first, every column named.
TEST_F(ServiceResults, ChapterRecordsAreOneChapterOfOneUserAndBookOldestFirst)
{
    struct Stored {
        const char* account;
        const char* book;
        const char* chapter;
        const char* section;
        const char* practice;
        const char* star;
    };
    // Rows 1, 2 and 6 belong to account 5, book 2, chapter 1. Each of the others differs in
    // exactly one of the three: row 3 in the chapter, row 4 in the account, row 5 in the book. A
    // filter left out of the query would thus let one extra row in.
    const Stored stored[] = {
        {"5", "2", "1", "1", "1", "3"}, {"5", "2", "1", "2", "1", "5"}, {"5", "2", "2", "1", "1", "4"},
        {"6", "2", "1", "1", "2", "1"}, {"5", "3", "1", "1", "3", "2"}, {"5", "2", "1", "1", "1", "1"},
    };
    for (const Stored& s : stored)
        ASSERT_GT(DBService::practice_info_insert({{"account_id", s.account},
                                                   {"book_id", s.book},
                                                   {"chapter_id", s.chapter},
                                                   {"section_id", s.section},
                                                   {"practice_id", s.practice},
                                                   {"star", s.star},
                                                   {"time", "9"}}),
                  0)
            << allLog();

    const DBService::Rows rows = DBService::practice_info_getChapterRecords("5", "2", "1");
    ASSERT_EQ(rows.size(), 3u) << allStatements();
    // Section, practice and star of rows 1, 2 and 6, in storing order. The first and the last are
    // the same practice with stars 3 and 1: repeated results are all returned, and sorting by
    // section would put them next to each other.
    const char* expected[][3] = {{"1", "1", "3"}, {"2", "1", "5"}, {"1", "1", "1"}};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].at("section_id"), expected[i][0]) << "row " << i;
        EXPECT_EQ(rows[i].at("practice_id"), expected[i][1]) << "row " << i;
        EXPECT_EQ(rows[i].at("star"), expected[i][2]) << "row " << i;
        EXPECT_EQ(rows[i].at("account_id"), "5") << "row " << i;
        EXPECT_EQ(rows[i].at("time"), "9") << "row " << i;
    }
    EXPECT_TRUE(DBService::practice_info_getChapterRecords("5", "2", "7").empty());
    EXPECT_TRUE(DBService::practice_info_getChapterRecords("5' or '1'='1", "2", "1").empty());
    // Neither an empty chapter nor an account that is not a number counts as an error, so nothing
    // is logged for them.
    EXPECT_TRUE(log.empty()) << allLog();
}

TEST_F(ServiceResults, AZeroByteInAValueRefusesTheStatementInsteadOfCuttingIt)
{
    // A book id from a reply once carried a zero byte: SQLite read the
    // statement only up to it and failed on what was left.
    EXPECT_EQ(DBService::practice_info_insert(result("4", "3", "07")), 1);
    // The length covers all 13 characters including the zero. Without it the string would end at
    // the zero and be a harmless "2", which matches the stored row.
    const std::string bookWithZero("2\0' or '1'='1", 13);
    struct Case {
        const char* name;
        // The lookups return different types, a string, a row or a list of rows. Each case reduces
        // its result to whether it is empty, so one loop can check them all.
        std::function<bool()> lookUp;
    };
    const Case cases[] = {
        {"practice_info_getRowId",
         [&] { return DBService::practice_info_getRowId("5", bookWithZero, "1", "3", "4").empty(); }},
        {"practice_info_getRecord",
         [&] { return DBService::practice_info_getRecord("5", bookWithZero, "1", "3", "4").empty(); }},
        {"syn_courseware_getCoursewares",
         [&] { return DBService::syn_courseware_getCoursewares("5", "classroom", bookWithZero).empty(); }},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that a log line from an earlier lookup can't satisfy the check
        // of a later one.
        clearCaptures();
        EXPECT_TRUE(c.lookUp()) << c.name << ": a value with a zero byte matches nothing";
        EXPECT_TRUE(logged("the statement holds a zero byte")) << c.name << "\n" << allLog();
        EXPECT_FALSE(logged("unrecognized token")) << c.name << ": the cut statement reached SQLite\n" << allLog();
    }
    // Writes with such a value store nothing either.
    DBService::Row row = result("6", "3", "07");
    // Only the book id is bad here. The practice is 6 and not 4, so the last lookup can tell
    // whether this row was stored under the part before the zero, book 2.
    row["book_id"] = bookWithZero;
    EXPECT_EQ(DBService::practice_info_insert(row), 0);
    // Nothing else was stored or harmed.
    EXPECT_EQ(DBService::practice_info_getRowId("5", "2", "1", "3", "4"), "1");
    EXPECT_EQ(DBService::practice_info_getRowId("5", "2", "1", "3", "6"), "");
}
