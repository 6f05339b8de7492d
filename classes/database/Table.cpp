/*
 * Runs SQL text on a SQLite connection and gathers the result rows as Records. RecordSet::query()
 * clears the previous result, runs the statement, and SQLite calls onRow() for each row before the
 * call returns. Table builds its statements from its name and fields. Those that load rows or
 * change the table as a whole go through its own record set and replace the loaded rows, while
 * adding, updating, deleting by condition and counting use a temporary set and leave them alone.
 */
#include "database/Table.h"

#include "database/DatabaseEnvironment.h"
#include "database/sqlite.h"

namespace db {

RecordSet::RecordSet(sqlite3* handle) : handle_(handle) {}

RecordSet::RecordSet(sqlite3* handle, const FieldSet& fields) : handle_(handle), fields_(fields) {}

RecordSet::RecordSet(sqlite3* handle, const Field* definition) : handle_(handle), fields_(definition) {}

RecordSet::~RecordSet() { close(); }

void RecordSet::close()
{
    error_.clear();
    records_.clear();
    resultCode_ = 1;
}

bool RecordSet::query(const std::string& sql)
{
    // Clearing first means a refused or failed statement cannot leave the rows of an earlier one
    // behind.
    close();
    notifyStatement(sql);
    // SQLite reads the statement as C text: a zero byte inside a quoted value
    // would cut it there and run what is left. Such a statement is refused.
    const size_t zero = sql.find('\0');
    if (zero != std::string::npos) {
        resultCode_ = SQLITE_MISUSE;
        error_ = "the statement holds a zero byte";
        reportError("RecordSet::query: " + error_ + " sql: " + sql.substr(0, zero) + "\\0...");
        return false;
    }
    char* message = nullptr;
    // SQLite would dereference a null connection; refuse it the way SQLite
    // refuses a misused one, with no error text.
    resultCode_ = handle_ ? sqlite3_exec(handle_, sql.c_str(), &RecordSet::onRow, this, &message) : SQLITE_MISUSE;
    if (resultCode_ == SQLITE_OK) return true;
    // SQLite allocates the message, so it is copied and then released with sqlite3_free().
    if (message) {
        if (*message) error_ = message;
        sqlite3_free(message);
    }
    reportError("RecordSet::query: " + error_ + " sql: " + sql);
    return false;
}

int RecordSet::onRow(void* self, int columns, char** texts, char** /*names*/)
{
    RecordSet* set = static_cast<RecordSet*>(self);
    // The record points to this set's fields_, so it must not be used after the RecordSet is gone.
    Record record(&set->fields_);
    record.initColumnCount(columns);
    for (int i = 0; i < columns; ++i) {
        // Columns are matched by position, not by name: the single column of a count(*) takes the
        // type of the first field. A column beyond the last field stays null.
        if (const Field* field = set->fields_.getByIndex(i)) record.setValue(i, texts[i], field->getType());
    }
    set->records_.push_back(record);
    // Any other value would make sqlite3_exec() stop and report an abort.
    return 0;
}

// The pointer is valid until the next query() or close(). Unlike getTopRecord(), this does not
// check the result code, so rows delivered before a statement failed can still be reached.
Record* RecordSet::getRecord(int index)
{
    if (index < 0 || index >= count()) return nullptr;
    return &records_[static_cast<size_t>(index)];
}

Record* RecordSet::getTopRecord() { return isResult() ? getRecord(0) : nullptr; }

Value* RecordSet::getTopRecordFirstValue()
{
    Record* record = getTopRecord();
    return record ? record->getValue(0) : nullptr;
}

std::string RecordSet::toString() const
{
    std::string out;
    for (size_t i = 0; i < records_.size(); ++i) {
        out += intToStr(static_cast<int>(i) + 1) + ". " + records_[i].toString() + "\r\n";
    }
    return out;
}

Table::Table(sqlite3* handle, const std::string& name, const FieldSet& fields)
    : handle_(handle), name_(name), recordSet_(handle, fields)
{}

Table::Table(sqlite3* handle, const std::string& name, const Field* definition)
    : handle_(handle), name_(name), recordSet_(handle, definition)
{}

Table* Table::createFromDefinition(sqlite3* handle, const std::string& name, const std::string& definition)
{
    FieldSet* fields = FieldSet::createFromDefinition(definition);
    if (!fields) return nullptr;
    Table* table = new Table(handle, name, *fields);
    // The table's record set holds its own copy of the fields, so the parsed set can go. The
    // caller owns the table.
    delete fields;
    return table;
}

std::string Table::getDefinition() const
{
    return "CREATE TABLE " + name_ + " (" + recordSet_.fields().getDefinition() + ")";
}

bool Table::runSeparately(const std::string& sql)
{
    // An error stays with this temporary set and goes to reportError(); the table's errMsg() does
    // not show it.
    RecordSet rs(handle_, recordSet_.fields());
    return rs.query(sql);
}

bool Table::exists()
{
    RecordSet rs(handle_, recordSet_.fields());
    // A failed query also gives false, so false does not prove that the table is absent.
    if (!rs.query("select count(*) from sqlite_master where type = 'table' and name = '" + name_ + "'")) return false;
    Value* value = rs.getTopRecordFirstValue();
    return value && value->asInteger() > 0;
}

bool Table::create()
{
    // Only the name is checked; an existing table with other columns counts as created.
    if (exists()) return true;
    return recordSet_.query(getDefinition());
}

bool Table::query(const std::string& sql) { return recordSet_.query(sql); }

bool Table::open() { return recordSet_.query("select * from " + name_); }

bool Table::open(const std::string& where) { return open(where, std::string()); }

// Both texts go into the statement as raw SQL, so the caller must quote any values in them. An
// empty text leaves its clause out.
bool Table::open(const std::string& where, const std::string& order)
{
    std::string sql = "select * from " + name_;
    if (!where.empty()) sql += " where " + where;
    if (!order.empty()) sql += " order by " + order;
    return recordSet_.query(sql);
}

bool Table::truncate() { return recordSet_.query("delete from " + name_); }

bool Table::drop() { return recordSet_.query("drop table " + name_); }

bool Table::deleteRecords(const std::string& where)
{
    std::string sql = "delete from " + name_;
    // An empty condition deletes every row. Rows already loaded stay in memory either way, unlike
    // after truncate().
    if (!where.empty()) sql += " where " + where;
    return runSeparately(sql);
}

int64_t Table::totalRecordCount()
{
    RecordSet rs(handle_, recordSet_.fields());
    if (!rs.query("select count(*) from " + name_)) return -1;
    Value* value = rs.getTopRecordFirstValue();
    return value ? value->asInteger() : -1;
}

// Replaces the loaded rows with at most one. Null means either that the query failed or that no
// row has this id.
Record* Table::getRecordByKeyId(int64_t id)
{
    if (!recordSet_.query("select * from " + name_ + " where _ID = " + int64ToStr(id))) return nullptr;
    return recordSet_.getRecord(0);
}

bool Table::addRecord(Record* record)
{
    if (!record) return false;
    // The check runs first because toSql() would quote a word and SQLite would store it as text
    // even in an INTEGER column.
    if (const Field* field = record->firstInvalidField()) {
        reportError("Table::addRecord: column '" + field->getName() + "' of " + name_ + " takes a number, not " +
                    record->getValue(field->getIndex())->toSql(TYPE_TEXT));
        return false;
    }
    return runSeparately(record->toSqlInsert(name_));
}

bool Table::updateRecord(Record* record)
{
    if (!record) return false;
    if (const Field* field = record->firstInvalidField()) {
        reportError("Table::updateRecord: column '" + field->getName() + "' of " + name_ + " takes a number, not " +
                    record->getValue(field->getIndex())->toSql(TYPE_TEXT));
        return false;
    }
    // True means the statement ran, not that a row matched the key.
    return runSeparately(record->toSqlUpdate(name_));
}

// Copies the rows the source has loaded, ids included, so an id already present here makes the
// insert fail. Copying stops at the first failure and keeps the rows added before it.
bool Table::copyRecords(Table& source)
{
    for (int i = 0; i < source.recordCount(); ++i) {
        Record* record = source.getRecord(i);
        if (record && !addRecord(record)) return false;
    }
    return true;
}

bool Table::copyFrom(Table& source)
{
    // The old table is dropped first because create() would otherwise keep it with its old
    // columns. The source must therefore be a different table. A later failure leaves this one
    // empty or partly filled.
    if (exists() && !drop()) return false;
    if (!create()) return false;
    if (!source.open()) return false;
    if (!copyRecords(source)) return false;
    return totalRecordCount() == source.totalRecordCount();
}

std::string Table::toString() const
{
    std::string out;
    const FieldSet& set = recordSet_.fields();
    for (int i = 0; i < set.count(); ++i) {
        if (i) out += "\r\n";
        out += intToStr(i + 1) + ". " + set.getByIndex(i)->getDefinition();
    }
    return out;
}

}  // namespace db
