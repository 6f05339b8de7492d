// The local database opens, keys and closes "sys.db" for every operation.
// These measure whole operations end to end, encrypted (DBService) against the
// same work on an unencrypted file through the same wrapper.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

#include "database/DBService.h"
#include "database/DatabaseEnvironment.h"
#include "database/Table.h"
#include "platform/CCFileUtils.h"

namespace {

// Used twice: as the body of CREATE TABLE in Fixture and as the definition given to
// createFromDefinition, so the file's table and the table object cannot drift apart. The fixture's
// plain inserts give values by position, so a column moved here must move there too.
const char kPracticeInfoColumns[] =
    "_ID INTEGER PRIMARY KEY AUTOINCREMENT,account_id      INTEGER,book_id         INTEGER,"
    "chapter_id      INTEGER,section_id      INTEGER,practice_id     INTEGER,star            INTEGER,"
    "time            INTEGER";
// The type column is TEXT, which is why the plain inserts quote 'courseware' while the other
// values go in as bare numbers.
const char kCoursewarePracticeColumns[] =
    "_ID INTEGER PRIMARY KEY AUTOINCREMENT,user_id         INTEGER,courseware_id   INTEGER,"
    "practice_id     INTEGER,status          INTEGER,type            TEXT";

// A fresh folder with "sys.db" seeded as a user's database might look after
// some weeks: 600 practice results and 400 courseware practice rows.
struct Fixture {
    // Ends with a slash, because file names are appended to it directly.
    std::string folder;
    Fixture()
    {
        // mkdtemp writes the generated name over the X's, so the pattern must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/numiko-dbbench-XXXXXX";
        folder = std::string(mkdtemp(pattern)) + "/";
        // Must come before the first DBService call. plainOperation builds the path of "plain.db"
        // from this setting too, so it has to keep pointing here while the benchmarks run.
        cocos2d::CCFileUtils::sharedFileUtils()->setWritablePath(folder);
        DBService::resetTableChecks();
        // The three numbers are the digits of i, so a chapter, section and practice together name
        // one row: i = 246 gives chapter 3, section 5, practice 7, the row both lookups ask for.
        for (int i = 1; i <= 600; ++i) {
            DBService::practice_info_insert({{"account_id", "5"},
                                             {"book_id", "2"},
                                             {"chapter_id", std::to_string(i / 100 + 1)},
                                             {"section_id", std::to_string(i / 10 % 10 + 1)},
                                             {"practice_id", std::to_string(i % 10 + 1)},
                                             {"star", "3"},
                                             {"time", "07"}});
        }
        // Integer division puts 20 rows in a courseware: number 7 gets i = 140 to 159. The ends
        // are shorter, with 19 rows for courseware 0 and a single one for 20.
        for (int i = 1; i <= 400; ++i) {
            DBService::syn_courseware_practice_insert({{"user_id", "5"},
                                                       {"courseware_id", std::to_string(i / 20)},
                                                       {"practice_id", std::to_string(i)},
                                                       {"status", "0"},
                                                       {"type", "courseware"}});
        }
        // The same rows in an unencrypted file.
        db::Database plain;
        plain.open(folder + "plain.db");
        db::RecordSet rs(plain.getHandle());
        // One call runs all four statements. The second index begins with user_id and
        // courseware_id, the columns the row query filters on; the first covers practice_id alone,
        // which 60 of the 600 seeded rows share for any one value.
        rs.query(
            std::string("CREATE TABLE practice_info(") + kPracticeInfoColumns +
            ");"
            "CREATE INDEX practice_info_idx ON practice_info(practice_id);"
            "CREATE TABLE syn_courseware_practice(" +
            kCoursewarePracticeColumns +
            ");"
            "CREATE INDEX courseware_practice_id_idx ON syn_courseware_practice(user_id, courseware_id, practice_id);");
        // Without the surrounding transaction SQLite would commit each of the 1,000 inserts on its
        // own, which makes seeding much slower.
        plain.transactionBegin();
        for (int i = 1; i <= 600; ++i) {
            // null in the _ID column lets SQLite number the row; the bare 07 is read as the
            // integer 7.
            rs.query("insert into practice_info values (null, 5, 2, " + std::to_string(i / 100 + 1) + ", " +
                     std::to_string(i / 10 % 10 + 1) + ", " + std::to_string(i % 10 + 1) + ", 3, 07);");
        }
        for (int i = 1; i <= 400; ++i) {
            rs.query("insert into syn_courseware_practice values (null, 5, " + std::to_string(i / 20) + ", " +
                     std::to_string(i) + ", 0, 'courseware');");
        }
        plain.transactionCommit();
    }
    // The fixture is a function-local static, so this runs at program exit, after the last
    // benchmark.
    ~Fixture()
    {
        std::string command = "rm -rf '" + folder + "'";
        (void)std::system(command.c_str());
    }
};

Fixture& fixture()
{
    // Built on the first call and then shared. The library calls a benchmark function several
    // times while it looks for an iteration count, and again for each repetition; a local fixture
    // would seed both databases anew every time. Rows added by the insert benchmarks therefore
    // stay for whatever runs later.
    static Fixture f;
    return f;
}

// One operation on the unencrypted file, shaped like a DBService operation:
// open, table object from its column list, one statement, rows read, close.
template <typename Work>
void plainOperation(const char* table, const char* columns, Work work)
{
    db::Database connection;
    connection.open(cocos2d::CCFileUtils::sharedFileUtils()->getWritablePath() + "plain.db");
    std::unique_ptr<db::Table> t(db::Table::createFromDefinition(connection.getHandle(), table, columns));
    work(*t, connection);
    // The table was made from the connection's handle, so it is destroyed before the connection
    // closes.
    t.reset();
    connection.close();
}

void BM_DbPracticeInfoLookup(benchmark::State& state)
{
    // Called before the loop so that seeding is not timed, as in the other benchmarks here.
    fixture();
    for (auto _ : state) {
        benchmark::DoNotOptimize(DBService::practice_info_getRecord("5", "2", "3", "5", "7"));
    }
}

void BM_DbPracticeInfoLookupPlain(benchmark::State& state)
{
    fixture();
    for (auto _ : state) {
        plainOperation("practice_info", kPracticeInfoColumns, [](db::Table& t, db::Database&) {
            t.query(
                "select * from practice_info where account_id = '5' and book_id = '2' and chapter_id = '3' and "
                "section_id = '5' and practice_id = '7';");
            DBService::Row row;
            // getRecord(0) is reached only when a record was found; otherwise the row stays empty.
            if (t.recordCount() > 0) row["star"] = t.getRecord(0)->getValue(std::string("star"))->asString();
            benchmark::DoNotOptimize(row);
        });
    }
}

// Account 6 keeps these rows apart from the seeded ones of account 5, so the lookups still match
// one row however many inserts have run.
const DBService::Row kResult = {{"account_id", "6"},  {"book_id", "2"}, {"chapter_id", "1"}, {"section_id", "1"},
                                {"practice_id", "1"}, {"star", "4"},    {"time", "12"}};

void BM_DbPracticeInfoInsert(benchmark::State& state)
{
    fixture();
    for (auto _ : state) benchmark::DoNotOptimize(DBService::practice_info_insert(kResult));
}

void BM_DbPracticeInfoInsertPlain(benchmark::State& state)
{
    fixture();
    for (auto _ : state) {
        plainOperation("practice_info", kPracticeInfoColumns, [](db::Table& t, db::Database& c) {
            // Values are set by field name, so the map's order does not matter. kResult has no
            // _ID, so that field is left unset.
            db::Record record(t.fields());
            for (const auto& kv : kResult) record.setString(kv.first, kv.second);
            t.addRecord(&record);
            (void)c;
        });
    }
}

void BM_DbSynCoursewarePracticeRows(benchmark::State& state)
{
    fixture();
    // Courseware 7 of user 5 matches 20 seeded rows.
    for (auto _ : state) benchmark::DoNotOptimize(DBService::syn_courseware_practice_getRows("5", "7", "courseware"));
}

void BM_DbSynCoursewarePracticeRowsPlain(benchmark::State& state)
{
    fixture();
    for (auto _ : state) {
        plainOperation("syn_courseware_practice", kCoursewarePracticeColumns, [](db::Table& t, db::Database&) {
            t.query(
                "select * from syn_courseware_practice where user_id = '5' and courseware_id = '7' and "
                "type = 'courseware';");
            DBService::Rows rows;
            for (int i = 0; i < t.recordCount(); ++i) {
                DBService::Row row;
                // _ID is left out, so a row holds the five named columns, all as strings.
                for (const char* c : {"user_id", "courseware_id", "practice_id", "status", "type"})
                    row[c] = t.getRecord(i)->getValue(std::string(c))->asString();
                rows.push_back(row);
            }
            benchmark::DoNotOptimize(rows);
        });
    }
}

}  // namespace

// Repeats a benchmark five times and prints only the aggregates, such as mean and median, not the
// single runs.
#define NUMIKO_DB_BENCH(fn) BENCHMARK(fn)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true)
NUMIKO_DB_BENCH(BM_DbPracticeInfoLookup);
NUMIKO_DB_BENCH(BM_DbPracticeInfoLookupPlain);
NUMIKO_DB_BENCH(BM_DbPracticeInfoInsert);
NUMIKO_DB_BENCH(BM_DbPracticeInfoInsertPlain);
NUMIKO_DB_BENCH(BM_DbSynCoursewarePracticeRows);
NUMIKO_DB_BENCH(BM_DbSynCoursewarePracticeRowsPlain);
