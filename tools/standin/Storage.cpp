/*
 * Opens the SQLite database, creates its tables and runs parameterised SQL, returning rows as maps
 * from column name to text. exec() goes through query(), and both hold dbMutex_, so one connection
 * can serve many threads. That lock covers a single call; callers that need several statements to
 * stay together hold mutex() around them.
 */
#include "Storage.h"

#include <sqlcipher/sqlite3.h>

#include <filesystem>
#include <stdexcept>

namespace standin {

namespace {
// This runs at each opening, and IF NOT EXISTS leaves present tables as they are, so a column
// added here does not reach an existing database file. An INTEGER PRIMARY KEY left out of an
// INSERT is numbered by SQLite.
const char* kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS meta (name TEXT PRIMARY KEY, value TEXT);
CREATE TABLE IF NOT EXISTS accounts (
  user_id INTEGER PRIMARY KEY, login_name TEXT UNIQUE, password TEXT, key TEXT, type INTEGER,
  firstname TEXT DEFAULT '', lastname TEXT DEFAULT '', nickname TEXT DEFAULT '', year TEXT DEFAULT '',
  avatar_id TEXT DEFAULT '1', email TEXT DEFAULT '', parent_email TEXT DEFAULT '',
  parent_firstname TEXT DEFAULT '', parent_lastname TEXT DEFAULT '', parent_password TEXT DEFAULT '',
  class_id TEXT DEFAULT '', book_id TEXT DEFAULT '', syllabus_id TEXT DEFAULT '',
  coins INTEGER DEFAULT 0, bronze INTEGER DEFAULT 0);
CREATE TABLE IF NOT EXISTS histories (
  id INTEGER PRIMARY KEY, user_id INTEGER, type TEXT, type_id TEXT, assignment_id TEXT,
  submitted TEXT, coins INTEGER, body TEXT, created TEXT);
CREATE TABLE IF NOT EXISTS coin_reports (id INTEGER PRIMARY KEY, user_id INTEGER, coins INTEGER, created TEXT);
CREATE TABLE IF NOT EXISTS drawings (
  id INTEGER PRIMARY KEY, user_id INTEGER, type TEXT, shared TEXT, data TEXT, updated TEXT);
CREATE TABLE IF NOT EXISTS demos (
  id INTEGER PRIMARY KEY, user_id INTEGER, question_id TEXT, demo TEXT, created TEXT);
CREATE TABLE IF NOT EXISTS submissions (
  user_id INTEGER, assignment_id TEXT, updated TEXT, PRIMARY KEY (user_id, assignment_id));
)SQL";

// Finalizes the statement on every way out of query(), including the throws. A null statement, as
// after a failed prepare, is a harmless no-op.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};
}  // namespace

Storage::Storage(const std::string& dataDir)
{
    std::filesystem::create_directories(dataDir);
    std::string path = (std::filesystem::path(dataDir) / "standin.db").string();
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        // A failed open usually still yields a handle, which carries the message and must be
        // closed here, as the destructor does not run when a constructor throws.
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("cannot open " + path + ": " + message);
    }
    // Waits up to two seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(db_, 2000);
    char* error = nullptr;
    if (sqlite3_exec(db_, kSchema, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("cannot prepare " + path + ": " + message);
    }
}

Storage::~Storage() { sqlite3_close(db_); }

std::vector<Row> Storage::query(const std::string& sql, const std::vector<std::string>& params)
{
    std::lock_guard<std::recursive_mutex> lock(dbMutex_);
    Statement st;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st.stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("SQL error: ") + sqlite3_errmsg(db_));
    // SQLite numbers parameters from 1. A placeholder without a matching value stays NULL.
    for (size_t i = 0; i < params.size(); ++i)
        sqlite3_bind_text(st.stmt, int(i) + 1, params[i].data(), int(params[i].size()), SQLITE_TRANSIENT);
    std::vector<Row> rows;
    int rc;
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
        Row row;
        int n = sqlite3_column_count(st.stmt);
        for (int c = 0; c < n; ++c) {
            // The text is fetched before its size because that call may convert the value, and the
            // size must be that of the converted text. NULL becomes "", so callers cannot tell the
            // two apart.
            const unsigned char* text = sqlite3_column_text(st.stmt, c);
            int size = sqlite3_column_bytes(st.stmt, c);
            row[sqlite3_column_name(st.stmt, c)] = text ? std::string(reinterpret_cast<const char*>(text), size) : "";
        }
        rows.push_back(std::move(row));
    }
    // The loop also ends on errors such as a broken UNIQUE rule; rows read so far are then
    // discarded.
    if (rc != SQLITE_DONE) throw std::runtime_error(std::string("SQL error: ") + sqlite3_errmsg(db_));
    return rows;
}

long long Storage::exec(const std::string& sql, const std::vector<std::string>& params)
{
    // Held across both calls so that no other thread inserts between them and changes the id;
    // query() locks it again, hence the recursive mutex. After an UPDATE the result is merely the
    // id of an earlier insert.
    std::lock_guard<std::recursive_mutex> lock(dbMutex_);
    query(sql, params);
    return sqlite3_last_insert_rowid(db_);
}

}  // namespace standin
