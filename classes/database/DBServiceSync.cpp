// Practices, coursewares and courseware practices synchronised from the
// server, and the lookups shared by all synchronised tables.
#include "database/DBService.h"
#include "database/DBServiceDetail.h"

#include <cstdlib>
#include "base/CCJsonText.h"

using db::service::isColumn;
using db::service::number;
using db::service::Operation;
using db::service::quoted;
using db::service::valueOf;

namespace {

const char* const kPracticeColumns[] = {"practice_id",     "practice_name", "practice_icon",
                                        "practice_target", "data",          nullptr};
const char* const kCoursewareColumns[] = {"user_id",
                                          "courseware_id",
                                          "courseware_name",
                                          "courseware_target",
                                          "courseware_updated",
                                          "courseware_icon",
                                          "book_id",
                                          "courseware_type",
                                          "courseware_level",
                                          "courseware_note",
                                          nullptr};
const char* const kCoursewareReadColumns[] = {"user_id",           "courseware_id",      "courseware_name",
                                              "courseware_target", "courseware_icon",    "courseware_level",
                                              "courseware_note",   "courseware_updated", nullptr};
const char* const kCoursewarePracticeColumns[] = {"user_id", "courseware_id", "practice_id", "status", "type", nullptr};

typedef db::Table* (DBService::*TableGetter)();

// The getter of a synchronised table named by a caller; null for any other name.
TableGetter getterOf(const std::string& table)
{
    if (table == "syn_practice") return &DBService::synPracticeTable;
    if (table == "syn_courseware") return &DBService::synCoursewareTable;
    if (table == "syn_courseware_practice") return &DBService::synCoursewarePracticeTable;
    if (table == "syn_assignment") return &DBService::synAssignmentTable;
    return nullptr;
}

void refuseTable(const char* operation, const std::string& table)
{
    db::reportError(std::string("DBService::") + operation + ": not a synchronised table: '" + table + "'");
}

int insertRow(TableGetter getter, const DBService::Row& row, const char* const* columns)
{
    Operation op(getter);
    if (!op.table) return 0;
    db::Record record(op.table->fields());
    for (const char* const* column = columns; *column; ++column)
        record.setString(std::string(*column), valueOf(row, *column));
    op.table->addRecord(&record);
    return op.connection.lastInsertId();
}

// Rewrites the row whose _ID is rowId (found by the caller's own lookup).
int updateRow(TableGetter getter, const DBService::Row& row, const char* const* columns, const std::string& rowId)
{
    Operation op(getter);
    if (!op.table) return 0;
    db::Record record(op.table->fields());
    for (const char* const* column = columns; *column; ++column)
        record.setString(std::string(*column), valueOf(row, *column));
    record.setString(std::string("_ID"), rowId);
    op.table->updateRecord(&record);
    return op.connection.lastInsertId();
}

DBService::Rows readRows(db::Table& table, const char* const* columns)
{
    DBService::Rows rows;
    for (int i = 0; i < table.recordCount(); ++i) rows.push_back(db::service::rowOf(*table.getRecord(i), columns));
    return rows;
}

std::string firstRowId(db::Table& table)
{
    if (table.recordCount() < 1) return std::string();
    db::Value* key = table.getRecord(0)->getKeyIdValue();
    return key ? key->toSql(db::TYPE_INTEGER) : std::string();
}

// The _ID of the first row of a synchronised table that belongs to the user
// and matches every (column, value) pair; "" when none does.
std::string findRowId(const std::string& user, const std::string& table,
                      const std::vector<std::pair<std::string, std::string>>& match)
{
    TableGetter getter = getterOf(table);
    if (!getter) {
        refuseTable("syn_findRowValue", table);
        return std::string();
    }
    Operation op(getter);
    if (!op.table) return std::string();
    std::string sql = "select * from " + table + " where ";
    if (table != "syn_practice") sql += "user_id = " + quoted(user) + " and ";
    for (size_t i = 0; i < match.size(); ++i) {
        if (!isColumn(*op.table, match[i].first, "syn_findRowValue")) return std::string();
        const db::Field* field = op.table->fields()->getByName(match[i].first);
        if (i) sql += " and ";
        sql += match[i].first + " = " +
               (field->getType() == db::TYPE_TEXT ? quoted(match[i].second) : number(match[i].second));
    }
    op.table->query(sql + ";");
    return firstRowId(*op.table);
}

}  // namespace

int DBService::syn_practice_insert(const Row& row)
{
    return insertRow(&DBService::synPracticeTable, row, kPracticeColumns);
}

int DBService::syn_practice_update(const Row& row)
{
    std::string rowId =
        syn_findRowValue(valueOf(row, "user_id"), "syn_practice", "practice_id", valueOf(row, "practice_id"), "", "");
    return updateRow(&DBService::synPracticeTable, row, kPracticeColumns, rowId);
}

int DBService::syn_courseware_insert(const Row& row)
{
    return insertRow(&DBService::synCoursewareTable, row, kCoursewareColumns);
}

// The same courseware id can be stored under two list types; the type is part
// of what names the row, so one list's update never overwrites the other's.
int DBService::syn_courseware_update(const Row& row)
{
    std::string rowId = findRowId(
        valueOf(row, "user_id"), "syn_courseware",
        {{"courseware_id", valueOf(row, "courseware_id")}, {"courseware_type", valueOf(row, "courseware_type")}});
    return updateRow(&DBService::synCoursewareTable, row, kCoursewareColumns, rowId);
}

int DBService::syn_courseware_practice_insert(const Row& row)
{
    return insertRow(&DBService::synCoursewarePracticeTable, row, kCoursewarePracticeColumns);
}

// Courseware ids and assignment ids share the courseware_id column; the type
// tells them apart.
int DBService::syn_courseware_practice_update(const Row& row)
{
    std::string rowId = findRowId(valueOf(row, "user_id"), "syn_courseware_practice",
                                  {{"courseware_id", valueOf(row, "courseware_id")},
                                   {"practice_id", valueOf(row, "practice_id")},
                                   {"type", valueOf(row, "type")}});
    return updateRow(&DBService::synCoursewarePracticeTable, row, kCoursewarePracticeColumns, rowId);
}

std::string DBService::syn_practice_getData(const std::string& practiceId)
{
    Operation op(&DBService::synPracticeTable);
    if (!op.table) return std::string();
    op.table->query("select * from syn_practice where practice_id = " + number(practiceId) + ";");
    if (op.table->recordCount() < 1) return std::string();
    const db::Value* data = op.table->getRecord(0)->getValue(std::string("data"));
    return data ? data->asString() : std::string();
}

DBService::Rows DBService::syn_practice_getPracticesOfCourseware(const std::string& user,
                                                                 const std::string& coursewareId,
                                                                 const std::string& type)
{
    Operation op(&DBService::synPracticeTable);
    if (!op.table) return Rows();
    op.table->query(
        "select * from syn_practice where practice_id in (select practice_id from syn_courseware_practice where "
        "user_id = " +
        quoted(user) + " and courseware_id = " + number(coursewareId) + " and type = " + quoted(type) +
        ") order by _ID asc ;");
    return readRows(*op.table, kPracticeColumns);
}

std::string DBService::syn_courseware_getName(const std::string& user, const std::string& coursewareId,
                                              const std::string& coursewareType)
{
    Operation op(&DBService::synCoursewareTable);
    if (!op.table) return std::string();
    std::string sql = "select courseware_name from syn_courseware where user_id = " + quoted(user) +
                      " and courseware_id = " + number(coursewareId);
    if (!coursewareType.empty()) sql += " and courseware_type = " + quoted(coursewareType);
    op.table->query(sql + ";");
    if (op.table->recordCount() < 1) return std::string();
    return op.table->getRecord(0)->getValue(0)->asString();
}

DBService::Rows DBService::syn_courseware_getCoursewares(const std::string& user, const std::string& coursewareType,
                                                         const std::string& bookId)
{
    Operation op(&DBService::synCoursewareTable);
    if (!op.table) return Rows();
    std::string sql = "select * from syn_courseware where user_id = " + quoted(user) +
                      " and courseware_type = " + quoted(coursewareType);
    if (coursewareType == "classroom") {
        sql += " and book_id =" + quoted(bookId) + " order by courseware_id desc;";
    } else {
        sql += " order by courseware_updated desc;";
    }
    // A school's list holds thousands of rows: read straight, not as records.
    return db::service::selectColumns(op.connection, kCoursewareReadColumns,
                                      sql.substr(std::string("select * ").size()));
}

DBService::Rows DBService::syn_courseware_practice_getRows(const std::string& user, const std::string& coursewareId,
                                                           const std::string& type)
{
    Operation op(&DBService::synCoursewarePracticeTable);
    if (!op.table) return Rows();
    op.table->query("select * from syn_courseware_practice where user_id = " + quoted(user) +
                    " and courseware_id = " + quoted(coursewareId) + " and type = " + quoted(type) + ";");
    return readRows(*op.table, kCoursewarePracticeColumns);
}

bool DBService::syn_courseware_practice_isDone(const std::string& user, const std::string& coursewareId,
                                               const std::string& practiceId, const std::string& type)
{
    Operation op(&DBService::synCoursewarePracticeTable);
    if (!op.table) return false;
    std::string sql = "select * from syn_courseware_practice where user_id = " + quoted(user) +
                      " and courseware_id = " + quoted(coursewareId) + " and practice_id = " + quoted(practiceId);
    if (!type.empty()) sql += " and type = " + quoted(type);
    op.table->query(sql + ";");
    if (op.table->recordCount() < 1) return false;
    const db::Value* status = op.table->getRecord(0)->getValue(std::string("status"));
    return !status || status->asString() != "0";
}

std::string DBService::syn_findRowValue(const std::string& user, const std::string& table, const std::string& key1,
                                        const std::string& value1, const std::string& key2, const std::string& value2)
{
    std::vector<std::pair<std::string, std::string>> match = {{key1, value1}};
    if (table != "syn_practice" && !key2.empty() && !value2.empty()) match.push_back({key2, value2});
    return findRowId(user, table, match);
}

bool DBService::syn_exists(const std::string& user, const std::string& id, const std::string& table,
                           const std::string& coursewareType)
{
    std::string sql;
    TableGetter getter = nullptr;
    if (table == "syn_practice") {
        getter = &DBService::synPracticeTable;
        sql = "select * from syn_practice where practice_id = " + quoted(id) + ";";
    } else if (table == "syn_courseware") {
        getter = &DBService::synCoursewareTable;
        sql = "select * from syn_courseware where user_id = " + quoted(user) + " and courseware_id = " + quoted(id) +
              " and courseware_type = " + quoted(coursewareType) + ";";
    } else if (table == "syn_courseware_practice") {
        getter = &DBService::synCoursewarePracticeTable;
        sql = "select * from syn_courseware_practice where user_id = " + quoted(user) +
              " and courseware_id = " + quoted(id) + ";";
    } else {
        refuseTable("syn_exists", table);
        return false;
    }
    Operation op(getter);
    if (!op.table) return false;
    op.table->query(sql);
    return op.table->recordCount() > 0;
}

std::string DBService::syn_getMaxValue(const std::string& user, const std::string& column, const std::string& table,
                                       const std::string& bookId, const std::string& coursewareType)
{
    if (table != "syn_courseware" && table != "syn_courseware_practice" && table != "syn_assignment") {
        refuseTable("syn_getMaxValue", table);
        return "0";
    }
    const std::string held = syn_heldStamp(syn_listName(user, table, bookId, coursewareType));
    if (!held.empty()) return held;
    Operation op(getterOf(table));
    if (!op.table || !isColumn(*op.table, column, "syn_getMaxValue")) return "0";
    std::string sql = "select max(" + column + ") from " + table +
                      " where user_id =" + (table == "syn_assignment" ? "" : " ") + number(user);
    if (!bookId.empty()) sql += " and book_id =" + number(bookId);
    if (!coursewareType.empty()) sql += " and courseware_type = " + quoted(coursewareType);
    op.table->query(sql + ";");
    std::string result;
    if (op.table->recordCount() > 0) {
        const db::Value* value = op.table->getRecord(0)->getValue(0);
        if (value) result = value->asString();
    }
    for (size_t blank = result.find(' '); blank != std::string::npos; blank = result.find(' ', blank + 1)) {
        result[blank] = '+';
    }
    return result.empty() ? "0" : result;
}

std::string DBService::syn_listName(const std::string& user, const std::string& table, const std::string& bookId,
                                    const std::string& coursewareType)
{
    // Each part is quoted, so no two lists share a name.
    return quoted(user) + " " + quoted(table) + " " + quoted(bookId) + " " + quoted(coursewareType);
}

void DBService::syn_storeBegins(const std::string& list, const std::string& stamp)
{
    Operation op(&DBService::synPendingStoreTable);
    if (!op.table) return;
    op.table->query("insert into syn_pending_store(list, stamp) select " + quoted(list) + ", " + quoted(stamp) +
                    " where not exists (select 1 from syn_pending_store where list = " + quoted(list) + ");");
}

void DBService::syn_storeEnds(const std::string& list)
{
    Operation op(&DBService::synPendingStoreTable);
    if (!op.table) return;
    op.table->deleteRecords("list = " + quoted(list));
}

std::string DBService::syn_heldStamp(const std::string& list)
{
    Operation op(&DBService::synPendingStoreTable);
    if (!op.table) return "";
    static const char* const columns[] = {"stamp", nullptr};
    const Rows rows = db::service::selectColumns(
        op.connection, columns, "from syn_pending_store where list = " + quoted(list) + " order by _ID;");
    return rows.empty() ? std::string() : valueOf(rows.front(), "stamp");
}

void DBService::syn_deleteRows(const std::string& user, const std::string& table, const std::string& key,
                               const std::string& value, const std::string& coursewareType)
{
    TableGetter getter = getterOf(table);
    if (!getter) {
        refuseTable("syn_deleteRows", table);
        return;
    }
    Operation op(getter);
    if (!op.table || !isColumn(*op.table, key, "syn_deleteRows")) return;
    std::string sql;
    if (table == "syn_practice") {
        sql = "delete from " + table + " where " + key + " = " + number(value) + ";";
    } else if (coursewareType.empty()) {
        sql = "delete from " + table + " where user_id = " + quoted(user) + " and " + key + " = " + quoted(value) + ";";
    } else {
        // Practice links name their list in "type": an assignment and a courseware
        // may share an id, and deleting one's links must leave the other's.
        const std::string kindColumn = table == "syn_courseware_practice" ? "type" : "courseware_type";
        sql = "delete from " + table + " where user_id = " + quoted(user) + " and " + key + " = " + quoted(value) +
              " and " + kindColumn + " = " + quoted(coursewareType) + " ;";
    }
    op.table->query(sql);
}

int DBService::syn_countOfCoursewareType(db::Table* table, const std::string& tableName,
                                         const std::string& coursewareType)
{
    if (!table || !getterOf(tableName)) return 0;
    table->query("select count(*) from " + tableName + " where courseware_type = " + quoted(coursewareType) + " ;");
    if (table->recordCount() < 1) return 0;
    const db::Value* value = table->getRecord(0)->getValue(0);
    return value ? cocos2d::textToIntClamped(value->toSql(db::TYPE_INTEGER)) : 0;
}
