// "sys.db": its place, its encryption and the lazy creation of its tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>

#include "DbTestSupport.h"
#include "database/Table.h"
#include "database/sqlite.h"
#include "../support/OlderDatabase.h"

namespace {

// The string is cut to the bytes really read, so a short file gives a short string and a missing
// one an empty string. Callers must therefore check the size before they compare.
std::string firstBytes(const std::string& path, size_t n)
{
    std::ifstream in(path, std::ios::binary);
    std::string out(n, '\0');
    in.read(&out[0], static_cast<std::streamsize>(n));
    out.resize(static_cast<size_t>(in.gcount()));
    return out;
}

// Names of sqlite_master entries of a kind, read through a keyed connection.
std::set<std::string> schemaNames(const std::string& kind)
{
    // The connection is opened through the service because a connection without the key can't read
    // the file. It bypasses the table operations, so looking at the schema creates no table
    // itself. The kind goes into the SQL as it is, so pass only fixed words such as 'table' or
    // 'index'. The set makes the comparison independent of the order in which SQLite lists the
    // entries.
    DBService service;
    service.open();
    db::RecordSet rs(service.getHandle(), db::FieldSet(std::vector<db::Field>{db::Field("name", db::TYPE_TEXT)}));
    rs.query("select name from sqlite_master where type = '" + kind + "'");
    std::set<std::string> names;
    for (int i = 0; i < rs.count(); ++i) names.insert(rs.getRecord(i)->getValue(0)->asString());
    service.close();
    return names;
}

// Runs one statement on the file with a given key; returns SQLite's message.
std::string tryWithKey(const std::string& path, const char* key)
{
    // A null key means that no key is set at all, which is a different case from a wrong one.
    sqlite3* handle = nullptr;
    sqlite3_open(path.c_str(), &handle);
    // The key has to be set before the first statement, since that is when SQLite first reads the
    // file. Opening and setting a wrong key report nothing, so the select on sqlite_master is what
    // brings the error out.
    if (key) sqlite3_key(handle, key, static_cast<int>(strlen(key)));
    char* message = nullptr;
    int rc = sqlite3_exec(handle, "select count(*) from sqlite_master;", nullptr, nullptr, &message);
    // The message is copied into a string before sqlite3_free releases it.
    std::string text = rc == SQLITE_OK ? "ok" : (message ? message : "?");
    sqlite3_free(message);
    sqlite3_close(handle);
    return text;
}

}  // namespace

class ServiceFile : public DbTest {};

TEST_F(ServiceFile, LivesInTheWritableFolder)
{
    DBService service;
    EXPECT_EQ(service.path(), folder + "sys.db");
    EXPECT_FALSE(service.isOpen());
    // What remains is the text between the outer brackets: the column list without the table name
    // and the closing semicolon.
    EXPECT_EQ(DBService::fieldsFromCreateSql("CREATE TABLE IF NOT EXISTS t(_ID INTEGER,a TEXT);"),
              "_ID INTEGER,a TEXT");
    // Bytes that are already valid UTF-8, here two accented letters of two bytes each, have to
    // come through unchanged and not be encoded a second time.
    EXPECT_EQ(DBService::toUtf8("/tmp/\xC3\xA9t\xC3\xA9/"), "/tmp/\xC3\xA9t\xC3\xA9/");
}

TEST_F(ServiceFile, FreshFileIsEncryptedAndHoldsOnlyTouchedTables)
{
    // These are only lookups, yet each one creates its own table if it is missing. They find
    // nothing and log nothing, so an empty result on a new file is not an error.
    EXPECT_EQ(DBService::practice_info_getRowId("1", "1", "1", "1", "1"), "");
    EXPECT_EQ(DBService::drawing_getLatestIdOfType("drawing"), "0");
    EXPECT_TRUE(log.empty()) << allLog();

    std::string header = firstBytes(dbPath(), 16);
    ASSERT_EQ(header.size(), 16u);
    // A plain SQLite file starts with these 16 bytes, the last of them zero. The length is given
    // because a string built from the literal alone would stop before that zero.
    EXPECT_NE(header, std::string("SQLite format 3\0", 16)) << "sys.db must not be a plain SQLite file";

    // sqlite_sequence is SQLite's own table. It appears along with the first table that has an
    // AUTOINCREMENT column, so it belongs in the expected set although no operation names it.
    EXPECT_EQ(schemaNames("table"), (std::set<std::string>{"practice_info", "drawing", "sqlite_sequence"}));
    EXPECT_EQ(schemaNames("index"),
              (std::set<std::string>{"practice_info_idx", "drawing_id_idx", "drawing_updated_idx"}));

    // One call for each of the four tables checked below. The results don't matter here; the calls
    // are made only for the tables and indices they create.
    DBService::syn_courseware_practice_isDone("1", "2", "3");
    DBService::syn_getMaxValue("1", "assignment_updated", "syn_assignment", "", "");
    DBService::syn_practice_getData("1");
    DBService::syn_courseware_getName("1", "2");
    EXPECT_TRUE(log.empty()) << allLog();
    std::set<std::string> tables = schemaNames("table");
    // None of the calls so far uses network_cache, so it must not have been created along with the
    // others.
    EXPECT_EQ(tables.count("network_cache"), 0u);
    for (const char* t : {"syn_courseware_practice", "syn_assignment", "syn_practice", "syn_courseware"})
        EXPECT_EQ(tables.count(t), 1u) << t;
    std::set<std::string> indexes = schemaNames("index");
    for (const char* i : {"courseware_practice_id_idx", "assignment_id_idx", "practice_id_idx", "courseware_id_idx"})
        EXPECT_EQ(indexes.count(i), 1u) << i;
}

TEST_F(ServiceFile, WrongOrMissingKeyCannotReadIt)
{
    // There has to be a stored row first: a file that is still empty has nothing to decrypt, so
    // any key would seem to work.
    ASSERT_GT(DBService::practice_info_insert({{"account_id", "1"},
                                               {"book_id", "2"},
                                               {"chapter_id", "3"},
                                               {"section_id", "4"},
                                               {"practice_id", "5"},
                                               {"star", "3"},
                                               {"time", "07"}}),
              0);
    EXPECT_EQ(tryWithKey(dbPath(), nullptr), "file is encrypted or is not a database");
    EXPECT_EQ(tryWithKey(dbPath(), "not-the-key"), "file is encrypted or is not a database");
}

TEST_F(ServiceFile, AFileWithAnotherKeyFailsEveryStatementAndReadsAsEmpty)
{
    {
        db::Database other;
        ASSERT_TRUE(other.open(dbPath()));
        // The length is that of "another-key", 11 bytes. The key is set before the create
        // statement, so the first pages written to the file are already encrypted with it.
        sqlite3_key(other.getHandle(), "another-key", 11);
        db::RecordSet rs(other.getHandle());
        ASSERT_TRUE(rs.query("create table practice_info(_ID INTEGER PRIMARY KEY, account_id INTEGER);"));
    }
    // With the wrong key the lookups don't throw or stop the program. They answer as if there were
    // no row, so only the log tells this from an empty table.
    EXPECT_EQ(DBService::practice_info_getRowId("1", "1", "1", "1", "1"), "");
    EXPECT_TRUE(DBService::practice_info_getRecord("1", "1", "1", "1", "1").empty());
    EXPECT_TRUE(logged("SQLite Error: RecordSet::query: file is encrypted or is not a database sql: ")) << allLog();
}

TEST_F(ServiceFile, ExistingTablesGetNoCreationTexts)
{
    DBService::syn_assignment_exists("1", "1");
    DBService::resetTableChecks();  // as a second run of the program
    // The statements of the first call hold the CREATE texts, so they are thrown away and only
    // those of the second run are examined.
    statements.clear();
    DBService::syn_assignment_exists("1", "1");
    DBService::syn_assignment_exists("1", "2");
    int existence = 0;
    for (const std::string& s : statements) {
        EXPECT_EQ(s.find("CREATE"), std::string::npos) << s;
        if (s.find("sqlite_master") != std::string::npos) ++existence;
    }
    // Two operations on the same table ran after the reset. The first asks sqlite_master, the
    // second relies on that answer, so the count is 1 and not 2.
    EXPECT_EQ(existence, 1) << "the existence check runs once per table per run:\n" << allStatements();
}

// A file written before the lists' indices were added gets them when its
// tables are first used, its rows kept; the run after finds them there.
TEST_F(ServiceFile, AFileFromBeforeTheListIndicesGetsThemOnFirstUse)
{
    {
        // The old tables are made by a direct statement on a service connection. This gives the
        // file the right key without going through an operation, which would have added the
        // indices already.
        DBService service;
        service.open();
        db::RecordSet rs(service.getHandle());
        ASSERT_TRUE(rs.query(
            std::string(test_support::kListTablesBeforeTheirIndices) +
            "INSERT INTO syn_courseware(user_id, courseware_id, courseware_type, courseware_updated, courseware_name) "
            "VALUES (5, 1, 'courseware', '2026-12-01', 'Kept');"))
            << allLog();
        service.close();
    }
    // Each of these two lookups is the first use of its table, and both are needed: the first
    // brings the courseware indices, the second the assignment ones. "Kept" shows that the
    // existing row survived.
    EXPECT_EQ(DBService::syn_courseware_getName("5", "1", "courseware"), "Kept");
    EXPECT_FALSE(DBService::syn_assignment_exists("5", "1"));
    const std::set<std::string> indexes = schemaNames("index");
    for (const char* name :
         {"courseware_list_idx", "courseware_key_idx", "assignment_list_idx", "assignment_updated_idx"})
        EXPECT_EQ(indexes.count(name), 1u) << name << " was not made";
    EXPECT_TRUE(log.empty()) << allLog();

    DBService::resetTableChecks();  // as a second run of the program
    statements.clear();
    EXPECT_EQ(DBService::syn_courseware_getName("5", "1", "courseware"), "Kept");
    DBService::syn_assignment_exists("5", "1");
    // The indices are found in place, so the second run sends no CREATE text, neither for a table
    // nor for an index.
    for (const std::string& s : statements) EXPECT_EQ(s.find("CREATE"), std::string::npos) << s;
}

// Before: the table's check was marked done even when its creation failed, so
// it stayed missing for the whole run.
TEST_F(ServiceFile, FailedCreationIsTriedAgainByTheNextOperation)
{
    {
        // 4096 bytes of 'x' are no database, so each statement on the file fails. The inner block
        // closes the stream, which writes the bytes out before the insert opens the file.
        std::ofstream junk(dbPath(), std::ios::binary);
        junk << std::string(4096, 'x');
    }
    EXPECT_EQ(DBService::practice_info_insert({{"account_id", "1"},
                                               {"book_id", "1"},
                                               {"chapter_id", "1"},
                                               {"section_id", "1"},
                                               {"practice_id", "1"},
                                               {"star", "1"},
                                               {"time", "1"}}),
              0);
    EXPECT_TRUE(logged("file is encrypted or is not a database")) << allLog();
    // The file is replaced but the table checks are deliberately not reset. The insert below can
    // then succeed only if the failed creation was not remembered as done.
    std::remove(dbPath().c_str());
    log.clear();
    int id = DBService::practice_info_insert({{"account_id", "1"},
                                              {"book_id", "1"},
                                              {"chapter_id", "1"},
                                              {"section_id", "1"},
                                              {"practice_id", "1"},
                                              {"star", "1"},
                                              {"time", "1"}});
    EXPECT_EQ(id, 1) << allLog();
    EXPECT_EQ(DBService::practice_info_getRowId("1", "1", "1", "1", "1"), "1");
}

TEST_F(ServiceFile, ADroppedTableStaysDroppedUntilTheNextRun)
{
    DBService::drawing_addPainting({{"id", "1"}, {"type", "drawing"}, {"shared", "0"}, {"data", "{}"}});
    // Dropping the table leaves its check marked as done. The next add therefore doesn't create it
    // again, fails with "no such table" and returns 0.
    DBService::drawing_dropTable();
    log.clear();
    EXPECT_EQ(DBService::drawing_addPainting({{"id", "2"}, {"type", "drawing"}, {"shared", "0"}, {"data", "{}"}}), 0);
    EXPECT_TRUE(logged("no such table: drawing")) << allLog();
    // Forgetting the checks stands for a new start of the program, after which the same add
    // creates the table and stores the row.
    DBService::resetTableChecks();
    EXPECT_GT(DBService::drawing_addPainting({{"id", "2"}, {"type", "drawing"}, {"shared", "0"}, {"data", "{}"}}), 0);
}

TEST_F(ServiceFile, EveryOperationClosesItsConnection)
{
    // A connection left open would keep the file locked against this writer.
    DBService::practice_info_insert({{"account_id", "1"},
                                     {"book_id", "1"},
                                     {"chapter_id", "1"},
                                     {"section_id", "1"},
                                     {"practice_id", "1"},
                                     {"star", "1"},
                                     {"time", "1"}});
    DBService::practice_info_update({{"account_id", "1"},
                                     {"book_id", "1"},
                                     {"chapter_id", "1"},
                                     {"section_id", "1"},
                                     {"practice_id", "1"},
                                     {"star", "5"},
                                     {"time", "2"}});
    DBService writer;
    writer.open();
    db::RecordSet rs(writer.getHandle());
    // SQLite grants an exclusive transaction only when no other connection holds a lock on the
    // file, so this fails if the insert or the update above left one behind.
    EXPECT_TRUE(rs.query("BEGIN EXCLUSIVE; COMMIT;")) << allLog();
    // SQLite keeps the last insert id per connection. This one has inserted nothing, so it is 0
    // although another connection has just added a row.
    EXPECT_EQ(writer.lastInsertId(), 0);
}

// Before: the table was created, then its index in a separate step; when the
// index step did not happen (a kill in between, here a name already taken),
// the table stayed without its index for good.
TEST_F(ServiceFile, ATableAppearsOnlyTogetherWithItsIndices)
{
    {
        DBService service;
        service.open();
        db::RecordSet rs(service.getHandle());
        // Tables and indices share one set of names in SQLite. A table that has the index's name
        // makes the index step fail after the table step has worked.
        ASSERT_TRUE(rs.query("create table practice_info_idx(x INTEGER);")) << allLog();
        service.close();
    }
    const DBService::Row row = {{"account_id", "1"},  {"book_id", "1"}, {"chapter_id", "1"}, {"section_id", "1"},
                                {"practice_id", "1"}, {"star", "1"},    {"time", "1"}};
    // The insert gives 0, and the table created just before the failing index step is undone with
    // it. Otherwise a later run would find the table and take it to be complete.
    EXPECT_EQ(DBService::practice_info_insert(row), 0);
    EXPECT_TRUE(logged("practice_info_idx")) << allLog();
    EXPECT_EQ(schemaNames("table").count("practice_info"), 0u) << "a table without its index was left behind";

    // Once the name is free, the next operation makes both.
    {
        DBService service;
        service.open();
        db::RecordSet rs(service.getHandle());
        ASSERT_TRUE(rs.query("drop table practice_info_idx;"));
        service.close();
    }
    // No reset of the checks comes before this call, so it also shows that the failed attempt
    // wasn't recorded as done. The row gets id 1.
    EXPECT_EQ(DBService::practice_info_insert(row), 1) << allLog();
    EXPECT_EQ(schemaNames("table").count("practice_info"), 1u);
    EXPECT_EQ(schemaNames("index").count("practice_info_idx"), 1u);
}

// A sync stores hundreds of rows; with a file write per row the screen stalls
// for seconds. Inside a batch the operations share one transaction: nothing
// is on the file until the batch ends, then everything is, tables made inside
// the batch included, and a nested batch joins the outer one.
TEST_F(ServiceFile, ABatchWritesItsOperationsTogetherWhenItEnds)
{
    const DBService::Row row = {{"account_id", "1"},  {"book_id", "1"}, {"chapter_id", "1"}, {"section_id", "1"},
                                {"practice_id", "1"}, {"star", "1"},    {"time", "1"}};
    // Gives the number of rows that another connection can see, or -1 when the query fails, as it
    // does while the table isn't on the file. That keeps a missing table apart from an empty one,
    // which would give 0.
    auto rowsOnFile = [] {
        // Read through a connection of its own, as another program would.
        DBService reader;
        reader.open();
        db::RecordSet rs(reader.getHandle(), db::FieldSet(std::vector<db::Field>{db::Field("n", db::TYPE_INTEGER)}));
        const bool ok = rs.query("select count(*) as n from practice_info");
        const int n = ok && rs.count() == 1 ? rs.getRecord(0)->getValue(0)->asInteger() : -1;
        reader.close();
        return n;
    };
    {
        // The batch lasts as long as this object. Leaving the block ends it and puts its work on
        // the file, so the checks of the finished state have to stand after the closing brace.
        DBService::Batch batch;
        ASSERT_NE(DBService::batchConnection(), nullptr);
        EXPECT_EQ(DBService::practice_info_insert(row), 1) << allLog();
        {
            // The end of this inner object must not commit or close anything. The second id, 2,
            // shows that it continues in the outer batch's table, and the check after the block
            // that the connection is still there.
            DBService::Batch inner;
            EXPECT_EQ(DBService::practice_info_insert(row), 2) << "the inner batch shares the outer connection";
        }
        ASSERT_NE(DBService::batchConnection(), nullptr) << "the inner batch closed the outer one";
        EXPECT_EQ(DBService::practice_info_getChapterRecords("1", "1", "1").size(), 2u)
            << "reads inside see the batch's rows";
        // A service opened directly gets its own connection even during a batch. It can't see
        // uncommitted work, not even the table, hence -1 while the batch itself already reads two
        // rows.
        EXPECT_EQ(rowsOnFile(), -1) << "the table made inside the batch is on the file before the batch ends";
    }
    EXPECT_EQ(DBService::batchConnection(), nullptr);
    EXPECT_EQ(rowsOnFile(), 2) << allLog();
    EXPECT_EQ(schemaNames("index").count("practice_info_idx"), 1u);
    // After the batch every operation has its own connection again.
    EXPECT_EQ(DBService::practice_info_insert(row), 3) << allLog();
    // Read at once with no batch around it, the third row is already on the file, so a single
    // operation commits on its own.
    EXPECT_EQ(rowsOnFile(), 3);
}
