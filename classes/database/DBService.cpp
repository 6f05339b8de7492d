#include "database/DBService.h"

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "database/DBServiceDetail.h"
#include "database/DatabaseEnvironment.h"
#include "database/sqlite.h"

namespace {

// The page-encryption key of "sys.db" and the codec setting the file was
// created with. The key is stored in the program, so stretching it with the
// codec's default 64,000-round derivation protects nothing and costs ~27 ms on
// every open; one round keeps each operation well under a millisecond. A file
// is readable only with both settings, so they live here together.
const char kDatabaseKey[] = "q7wm2xr8b5nlpcv6yta1oeu";
const int kDatabaseKeyLength = 23;
const char kCodecSettings[] = "PRAGMA kdf_iter = 1;";

const char kFileName[] = "sys.db";

struct TableSchema {
    const char* name;
    const char* createSql;
    const char* indexSql;
};

enum TableId {
    DRAWING,
    NETWORK_CACHE,
    SYN_PRACTICE,
    SYN_COURSEWARE,
    SYN_COURSEWARE_PRACTICE,
    SYN_ASSIGNMENT,
    PRACTICE_INFO,
    COIN_GRANT,
    SYN_PENDING_STORE,
    TABLE_COUNT
};

const TableSchema kTables[TABLE_COUNT] = {
    {"drawing",
     "CREATE TABLE IF NOT EXISTS drawing(_ID INTEGER PRIMARY KEY AUTOINCREMENT,id INTEGER,type TEXT,data TEXT,"
     "shared INTEGER,updated TEXT);",
     "CREATE INDEX IF NOT EXISTS drawing_id_idx ON drawing(id);"
     "CREATE INDEX IF NOT EXISTS drawing_updated_idx ON drawing(updated);"},
    {"network_cache",
     "CREATE TABLE IF NOT EXISTS network_cache(_ID INTEGER PRIMARY KEY AUTOINCREMENT,api TEXT,method TEXT,"
     "params TEXT,api_type TEXT,tag INTEGER,failed_count INTEGER,updated INTEGER,created INTEGER);",
     "CREATE INDEX IF NOT EXISTS updated_idx ON network_cache(updated);"
     "CREATE INDEX IF NOT EXISTS created_idx ON network_cache(created);"},
    {"syn_practice",
     "CREATE TABLE IF NOT EXISTS syn_practice(_ID INTEGER PRIMARY KEY AUTOINCREMENT,practice_id INTEGER,"
     "practice_name TEXT,practice_icon TEXT,practice_target TEXT,data TEXT);",
     "CREATE INDEX IF NOT EXISTS practice_id_idx ON syn_practice(practice_id);"},
    {"syn_courseware",
     "CREATE TABLE IF NOT EXISTS syn_courseware(_ID INTEGER PRIMARY KEY AUTOINCREMENT,user_id         INTEGER,"
     "courseware_id INTEGER,courseware_updated TEXT,book_id TEXT,courseware_icon TEXT,courseware_name TEXT,"
     "courseware_target TEXT,courseware_type TEXT,courseware_level TEXT,courseware_note TEXT);",
     "CREATE INDEX IF NOT EXISTS courseware_id_idx ON syn_courseware(courseware_id);"
     // A list of thousands is read a page at a time in its order, its
     // newest change looked up and its rows found by id, without visiting
     // every row: the lists by change, the classroom's by id.
     "CREATE INDEX IF NOT EXISTS courseware_list_idx ON syn_courseware(user_id, courseware_type, courseware_updated);"
     "CREATE INDEX IF NOT EXISTS courseware_key_idx ON syn_courseware(user_id, courseware_type, courseware_id);"},
    {"syn_courseware_practice",
     "CREATE TABLE IF NOT EXISTS syn_courseware_practice(_ID INTEGER PRIMARY KEY AUTOINCREMENT,"
     "user_id         INTEGER,courseware_id   INTEGER,practice_id     INTEGER,status          INTEGER,"
     "type            TEXT);",
     // Every lookup of this table names the user and the courseware, then the
     // practice or the list type.
     "CREATE INDEX IF NOT EXISTS courseware_practice_id_idx ON "
     "syn_courseware_practice(user_id, courseware_id, practice_id);"},
    {"syn_assignment",
     "CREATE TABLE IF NOT EXISTS syn_assignment(_ID INTEGER PRIMARY KEY AUTOINCREMENT,user_id    INTEGER,"
     "assignment_id INTEGER,assignment_updated  TEXT,assignment_name  TEXT,assignment_target TEXT,"
     "assignment_note TEXT,assignment_type TEXT,assignment_timelimit TEXT,assignment_end_time TEXT,"
     "assignment_start_time TEXT,assignment_submitted TEXT,assignment_taskid TEXT,assignment_themeid TEXT,"
     "overdue INTEGER);",
     "CREATE INDEX IF NOT EXISTS assignment_id_idx ON syn_assignment(assignment_id);"
     // A pupil's thousands are listed a page at a time, and the newest change
     // is looked up, without visiting every row.
     "CREATE INDEX IF NOT EXISTS assignment_list_idx ON syn_assignment(user_id, assignment_id);"
     "CREATE INDEX IF NOT EXISTS assignment_updated_idx ON syn_assignment(user_id, assignment_updated);"
     // Only a pupil's open work (not submitted, not overdue): the start-up
     // reminder's question is one look-up however many done rows a pupil
     // keeps. Its terms are those of syn_assignment_hasOpen's statement.
     "CREATE INDEX IF NOT EXISTS assignment_open_idx ON syn_assignment(user_id) "
     "WHERE assignment_submitted = '0' AND cast(overdue as text) = '0';"},
    {"practice_info",
     "CREATE TABLE IF NOT EXISTS practice_info(_ID INTEGER PRIMARY KEY AUTOINCREMENT,account_id      INTEGER,"
     "book_id         INTEGER,chapter_id      INTEGER,section_id      INTEGER,practice_id     INTEGER,"
     "star            INTEGER,time            INTEGER);",
     "CREATE INDEX IF NOT EXISTS practice_info_idx ON practice_info(practice_id);"},
    // Coins of a result until the pupil's balance holds them and the service
    // acknowledged it; see classes/games/Coins.h.
    {"coin_grant",
     "CREATE TABLE IF NOT EXISTS coin_grant(_ID INTEGER PRIMARY KEY AUTOINCREMENT,account_id TEXT,coins INTEGER,"
     "state TEXT);",
     "CREATE INDEX IF NOT EXISTS coin_grant_account_idx ON coin_grant(account_id);"},
    // Stores of synchronised lists that began and have not ended, each with
    // the change stamp its list had before it (DBService.h).
    {"syn_pending_store",
     "CREATE TABLE IF NOT EXISTS syn_pending_store(_ID INTEGER PRIMARY KEY AUTOINCREMENT,list TEXT,stamp TEXT);",
     "CREATE INDEX IF NOT EXISTS syn_pending_store_list_idx ON syn_pending_store(list);"},
};

// The names of the indices an index text makes ("CREATE INDEX IF NOT EXISTS
// <name> ON ...;", one after another).
std::vector<std::string> indexNames(const std::string& indexSql)
{
    static const std::string kLead = "CREATE INDEX IF NOT EXISTS ";
    std::vector<std::string> names;
    for (size_t at = indexSql.find(kLead); at != std::string::npos; at = indexSql.find(kLead, at)) {
        at += kLead.size();
        names.push_back(indexSql.substr(at, indexSql.find(' ', at) - at));
    }
    return names;
}

// Per process: whether a table is known to exist. Set once the table was
// found or made; a failed creation leaves it clear so the next operation
// tries again.
bool gTableChecked[TABLE_COUNT] = {};

}  // namespace

DBService::DBService()
{
    path_ = toUtf8((db::writableFolder() + kFileName).c_str());
    key_.assign(kDatabaseKey, kDatabaseKeyLength);
}

DBService::~DBService() = default;

bool DBService::open()
{
    // A connection whose open failed has no file to key; its statements fail
    // and are reported like any other.
    if (db::Database::open(path_)) {
        sqlite3* handle = getHandle();
        sqlite3_key(handle, key_.data(), static_cast<int>(key_.size()));
        sqlite3_exec(handle, kCodecSettings, nullptr, nullptr, nullptr);
    }
    return true;
}

namespace {
// The connection of the batch open on this thread, if any.
thread_local DBService* tBatchConnection = nullptr;
}  // namespace

DBService::Batch::Batch()
{
    if (tBatchConnection) return;  // joins the batch already open
    tBatchConnection = new DBService();
    tBatchConnection->open();
    outer_ = tBatchConnection->transactionBegin();
    if (!outer_) {
        // No transaction (no file, locked): the operations go their usual way.
        tBatchConnection->close();
        delete tBatchConnection;
        tBatchConnection = nullptr;
    }
}

DBService::Batch::~Batch()
{
    if (!outer_) return;
    // Rows written inside stay even when one statement failed, as they would
    // have without the batch. If the commit itself fails nothing was written,
    // including tables made inside: check them again next time.
    if (!tBatchConnection->transactionCommit()) {
        tBatchConnection->transactionRollback();
        resetTableChecks();
    }
    tBatchConnection->close();
    delete tBatchConnection;
    tBatchConnection = nullptr;
}

DBService* DBService::batchConnection() { return tBatchConnection; }

int DBService::lastInsertId()
{
    sqlite3* handle = getHandle();
    return handle ? static_cast<int>(sqlite3_last_insert_rowid(handle)) : 0;
}

// Paths are already UTF-8 on this platform.
std::string DBService::toUtf8(const char* text) { return text ? std::string(text) : std::string(); }

std::string DBService::fieldsFromCreateSql(const std::string& createSql)
{
    size_t open = createSql.find('(');
    size_t close = createSql.find(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return std::string();
    return createSql.substr(open + 1, close - open - 1);
}

void DBService::resetTableChecks()
{
    for (bool& checked : gTableChecked) checked = false;
}

db::Table* DBService::tableFor(int which)
{
    const TableSchema& schema = kTables[which];
    db::Table* table = db::Table::createFromDefinition(getHandle(), schema.name, fieldsFromCreateSql(schema.createSql));
    if (!table || gTableChecked[which]) return table;
    // One look at the schema tells whether the table is there and whether it
    // has every index (a file written before an index was added has not).
    std::set<std::string> found;
    {
        db::RecordSet rs(getHandle(), db::FieldSet(std::vector<db::Field>{db::Field("name", db::TYPE_TEXT)}));
        if (rs.query(std::string("select name from sqlite_master where tbl_name = '") + schema.name + "'"))
            for (int i = 0; i < rs.count(); ++i) found.insert(rs.getRecord(i)->getValue(0)->asString());
    }
    bool ready = found.count(schema.name) > 0;
    if (!ready) {
        // The table and its indices appear together or not at all: a program
        // killed in between would otherwise leave a table without its index for
        // good, since an existing table is never created again.
        // A savepoint, so that this also holds inside a batch's transaction.
        const bool begun = table->query("SAVEPOINT create_table");
        ready = begun && table->query(schema.createSql) && table->query(schema.indexSql) &&
                table->query("RELEASE create_table");
        if (begun && !ready) {
            table->query("ROLLBACK TO create_table");
            table->query("RELEASE create_table");
        }
    } else {
        // The start makes the indices an older file lacks (completeIndices);
        // when it could not, the table gets them now.
        for (const std::string& index : indexNames(schema.indexSql))
            if (!found.count(index)) {
                table->query(schema.indexSql);
                break;
            }
    }
    gTableChecked[which] = ready;
    return table;
}

void DBService::completeIndices()
{
    DBService service;
    // Without a file this is a first start: each table comes with its indices.
    std::error_code error;
    if (!std::filesystem::is_regular_file(service.path(), error)) return;
    service.open();
    std::set<std::string> found;
    {
        db::RecordSet rs(service.getHandle(), db::FieldSet(std::vector<db::Field>{db::Field("name", db::TYPE_TEXT)}));
        if (rs.query("select name from sqlite_master"))
            for (int i = 0; i < rs.count(); ++i) found.insert(rs.getRecord(i)->getValue(0)->asString());
    }
    std::vector<const TableSchema*> lacking;
    for (const TableSchema& schema : kTables) {
        if (!found.count(schema.name)) continue;
        for (const std::string& index : indexNames(schema.indexSql))
            if (!found.count(index)) {
                lacking.push_back(&schema);
                break;
            }
    }
    if (!lacking.empty()) {
        // All of them or none, so that a program ended meanwhile leaves the
        // file as it was and the next start makes them again.
        const auto start = std::chrono::steady_clock::now();
        db::RecordSet rs(service.getHandle());
        const bool begun = service.transactionBegin();
        bool made = begun;
        for (const TableSchema* schema : lacking) made = made && rs.query(schema->indexSql);
        made = made && service.transactionCommit();
        if (begun && !made) service.transactionRollback();
        const long long ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        db::writeLogLine(made ? "DBService: the indices of " + std::to_string(lacking.size()) +
                                    " table(s) of an older sys.db made in " + std::to_string(ms) + " ms"
                              : std::string("DBService: the indices of an older sys.db could not be made; each "
                                            "table gets them when it is first used"));
    }
    service.close();
}

db::Table* DBService::drawingTable() { return tableFor(DRAWING); }
db::Table* DBService::networkCacheTable() { return tableFor(NETWORK_CACHE); }
db::Table* DBService::synPracticeTable() { return tableFor(SYN_PRACTICE); }
db::Table* DBService::synCoursewareTable() { return tableFor(SYN_COURSEWARE); }
db::Table* DBService::synCoursewarePracticeTable() { return tableFor(SYN_COURSEWARE_PRACTICE); }
db::Table* DBService::synAssignmentTable() { return tableFor(SYN_ASSIGNMENT); }
db::Table* DBService::practiceInfoTable() { return tableFor(PRACTICE_INFO); }
db::Table* DBService::coinGrantTable() { return tableFor(COIN_GRANT); }
db::Table* DBService::synPendingStoreTable() { return tableFor(SYN_PENDING_STORE); }

namespace db {
namespace service {

DBService::Row rowOf(Record& record, const char* const* columns)
{
    DBService::Row row;
    for (const char* const* column = columns; *column; ++column) {
        const Value* value = record.getValue(std::string(*column));
        row[*column] = value ? value->asString() : std::string();
    }
    return row;
}

DBService::Rows selectColumns(DBService& connection, const char* const* columns, const std::string& rest)
{
    std::string sql = "select ";
    for (const char* const* column = columns; *column; ++column)
        sql += (column == columns ? "" : ", ") + std::string(*column);
    sql += " " + rest;
    notifyStatement(sql);
    // As in RecordSet::query: SQLite would stop at a zero byte inside a value.
    const size_t zero = sql.find('\0');
    if (zero != std::string::npos) {
        reportError("DBService: the statement holds a zero byte sql: " + sql.substr(0, zero) + "\\0...");
        return {};
    }
    struct Read {
        const char* const* columns;
        DBService::Rows rows;
    } read{columns, {}};
    auto onRow = [](void* out, int count, char** texts, char**) {
        Read& r = *static_cast<Read*>(out);
        DBService::Row row;
        for (int i = 0; i < count && r.columns[i]; ++i) row[r.columns[i]] = texts[i] ? texts[i] : "";
        r.rows.push_back(std::move(row));
        return 0;
    };
    char* message = nullptr;
    if (sqlite3_exec(connection.getHandle(), sql.c_str(), onRow, &read, &message) != SQLITE_OK) {
        reportError("DBService: " + std::string(message ? message : "no connection") + " sql: " + sql);
        read.rows.clear();
    }
    if (message) sqlite3_free(message);
    return std::move(read.rows);
}

bool isColumn(Table& table, const std::string& name, const char* operation)
{
    if (table.fields()->getByName(name)) return true;
    reportError(std::string("DBService::") + operation + ": no column '" + name + "' in " + table.name());
    return false;
}

}  // namespace service
}  // namespace db
