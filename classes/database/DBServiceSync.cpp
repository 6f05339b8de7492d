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

// Stores practices, coursewares and the links between them, and offers lookups, deletes and counts
// that take the table's name as an argument. getterOf turns such a name into the method that gives
// the table, and a name it does not know leads to no statement. Updates find the row's _ID first
// and then rewrite that row through updateRow. Long lists can be read in pages or in stretches of
// _ID. Between syn_storeBegins and syn_storeEnds a list has a stamp in syn_pending_store, and
// syn_getMaxValue answers with it instead of asking the table.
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
// Leaves out book_id and courseware_type, which the caller of syn_courseware_getCoursewares has
// passed in to choose the list.
const char* const kCoursewareReadColumns[] = {"user_id",           "courseware_id",      "courseware_name",
                                              "courseware_target", "courseware_icon",    "courseware_level",
                                              "courseware_note",   "courseware_updated", nullptr};
const char* const kCoursewarePracticeColumns[] = {"user_id", "courseware_id", "practice_id", "status", "type", nullptr};

// A pointer to a member of DBService, so Operation can call it on whichever connection it uses,
// its own or the batch's.
typedef db::Table* (DBService::*TableGetter)();

// The getter of a synchronised table named by a caller; null for any other name.
TableGetter getterOf(const std::string& table)
{
    // Names are compared whole and with their case. Callers below put the table name into SQL
    // unquoted, which relies on only these four passing; a new synchronised table has to be added
    // here.
    if (table == "syn_practice") return &DBService::synPracticeTable;
    if (table == "syn_courseware") return &DBService::synCoursewareTable;
    if (table == "syn_courseware_practice") return &DBService::synCoursewarePracticeTable;
    if (table == "syn_assignment") return &DBService::synAssignmentTable;
    return nullptr;
}

// Only reports the refusal; the caller still has to return its own empty result.
void refuseTable(const char* operation, const std::string& table)
{
    db::reportError(std::string("DBService::") + operation + ": not a synchronised table: '" + table + "'");
}

// Shared by the inserts of the three tables. `columns` must end in nullptr, and a column that
// `row` lacks is written as an empty string.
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
    // The key is not in the column lists, so it is set after the loop; updateRecord needs it to
    // know the row.
    record.setString(std::string("_ID"), rowId);
    op.table->updateRecord(&record);
    return op.connection.lastInsertId();
}

// Copies the values into plain rows, because the table object is deleted when the caller's
// Operation ends while the result lives on.
DBService::Rows readRows(db::Table& table, const char* const* columns)
{
    DBService::Rows rows;
    for (int i = 0; i < table.recordCount(); ++i) rows.push_back(db::service::rowOf(*table.getRecord(i), columns));
    return rows;
}

// Expects a table whose query has been run. The key is given as integer text that can go back into
// a record or a statement.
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
    // The name is settled before an Operation begins, so a refused table opens no connection.
    TableGetter getter = getterOf(table);
    if (!getter) {
        refuseTable("syn_findRowValue", table);
        return std::string();
    }
    Operation op(getter);
    if (!op.table) return std::string();
    // The text already ends in "where " or "and " when the loop starts, so `match` must hold at
    // least one pair.
    std::string sql = "select * from " + table + " where ";
    // Practices are written without a user_id, so for syn_practice the pairs alone decide and
    // `user` is not used.
    if (table != "syn_practice") sql += "user_id = " + quoted(user) + " and ";
    for (size_t i = 0; i < match.size(); ++i) {
        // A column name cannot be quoted like a value, so it must be a real column of the table
        // before it is joined to the text. This also has to come before the field is looked up and
        // used below.
        if (!isColumn(*op.table, match[i].first, "syn_findRowValue")) return std::string();
        const db::Field* field = op.table->fields()->getByName(match[i].first);
        if (i) sql += " and ";
        // The field's type chooses how the value is written: "12" becomes '12' for a text column
        // and 12 for another. Plain numbers are thus compared as numbers where the column holds
        // them.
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
    // The user_id passed here has no effect, since the lookup skips it for syn_practice; the
    // practice_id alone names the row.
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
    // The lookup's Operation has ended by now, so outside a batch updateRow opens a fresh
    // connection.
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
    // The practice_id is enough, as practices are not kept per user. No row and a row without data
    // both lead to an empty string.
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
    // The inner select collects the practice ids linked to the courseware for this user and type.
    // A practice comes once even if two links name it, and the order is that of the practice rows,
    // not of the links.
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
    // Without a type, a row of any list may supply the name; with one, only that list's row
    // counts.
    if (!coursewareType.empty()) sql += " and courseware_type = " + quoted(coursewareType);
    op.table->query(sql + ";");
    if (op.table->recordCount() < 1) return std::string();
    return op.table->getRecord(0)->getValue(0)->asString();
}

namespace {

// The coursewares of a kind, in their list's order: the classroom's by id,
// highest first, of one book; the others by their change, newest first, of
// every book. Ties go by the row's _ID, the last written first, so that a
// page can start exactly after the row that ended the one before.
struct CoursewareOrder {
    // Holds the conditions without the word "where", so that the paged read can add its own with
    // "and".
    std::string where;
    // Set only to column names written in this code, which is why it can be joined to SQL without
    // a check.
    const char* key;  // the column the list is ordered by
};

CoursewareOrder coursewareOrder(const std::string& user, const std::string& coursewareType, const std::string& bookId)
{
    // `key` has no starting value, so each branch below has to set it.
    CoursewareOrder order;
    order.where = "user_id = " + quoted(user) + " and courseware_type = " + quoted(coursewareType);
    if (coursewareType == "classroom") {
        order.where += " and book_id = " + quoted(bookId);
        order.key = "courseware_id";
    } else {
        order.key = "courseware_updated";
    }
    return order;
}

}  // namespace

// Gives the whole list at once, in the same order as syn_courseware_getCoursewaresPage; the two
// share coursewareOrder, so a change of order there reaches both.
DBService::Rows DBService::syn_courseware_getCoursewares(const std::string& user, const std::string& coursewareType,
                                                         const std::string& bookId)
{
    Operation op(&DBService::synCoursewareTable);
    if (!op.table) return Rows();
    const CoursewareOrder order = coursewareOrder(user, coursewareType, bookId);
    // A school's list holds thousands of rows: read straight, not as records.
    return db::service::selectColumns(
        op.connection, kCoursewareReadColumns,
        "from syn_courseware where " + order.where + " order by " + order.key + " desc, _ID desc;");
}

// Pass an empty `after` for the first page, then the last row of the page before, unchanged: its
// _ID, its order column and its "is null" entry are read again here. With a count above 0, a page
// shorter than count is the end of the list.
DBService::Rows DBService::syn_courseware_getCoursewaresPage(const std::string& user, const std::string& coursewareType,
                                                             const std::string& bookId, const Row& after, int count)
{
    // The two "is null" expressions come back under that same text as their key, which is how
    // `after` is read below. A Row holds strings only, so these entries tell a NULL from an empty
    // value.
    static const char* const kPageColumns[] = {"user_id",
                                               "courseware_id",
                                               "courseware_name",
                                               "courseware_target",
                                               "courseware_icon",
                                               "courseware_level",
                                               "courseware_note",
                                               "courseware_updated",
                                               "_ID",
                                               "courseware_id is null",
                                               "courseware_updated is null",
                                               nullptr};
    Operation op(&DBService::synCoursewareTable);
    if (!op.table) return Rows();
    const CoursewareOrder order = coursewareOrder(user, coursewareType, bookId);
    const std::string key = order.key;
    // A count of 0 or less is taken as 1, so the limit is never zero or negative.
    const size_t wanted = count > 0 ? static_cast<size_t>(count) : 1;
    // Both passes below use this one select, so they share the list's conditions and order and
    // differ only in the added condition and the limit.
    auto select = [&](const std::string& where, size_t limit) {
        return db::service::selectColumns(op.connection, kPageColumns,
                                          "from syn_courseware where " + order.where + " and " + where + " order by " +
                                              key + " desc, _ID desc limit " + std::to_string(limit) + ";");
    };
    // The rows with a value first, each page starting right after the row
    // that ended the one before (the list's index finds it at once); the
    // rows without one (NULL sorts last) after them.
    const std::string afterRow = valueOf(after, "_ID");
    // True when the page before ended among the rows without a value. Those with a value have all
    // been given by then, and the first pass is skipped.
    const bool afterNull = !afterRow.empty() && valueOf(after, key + " is null") == "1";
    Rows page;
    if (!afterNull) {
        std::string where = key + " is not null";
        if (!afterRow.empty()) {
            // Ids are written as numbers and change stamps as text, to suit the column that is
            // compared.
            const std::string value = key == "courseware_id" ? number(valueOf(after, key))
                                                             : quoted(valueOf(after, key));
            where += " and (" + key + ", _ID) < (" + value + ", " + number(afterRow) + ")";
        }
        page = select(where, wanted);
    }
    // Fills the page from the rows without a value. With keys 8, 5, NULL (_ID 6), NULL (_ID 2) and
    // count 3, the first pass gives 8 and 5 and this one adds _ID 6 with limit 1; the next page
    // then starts here with _ID below 6 and gives _ID 2.
    if (page.size() < wanted) {
        std::string where = key + " is null";
        // Only _ID is compared, as a comparison with NULL is never true in SQL and the pair used
        // above would find nothing.
        if (afterNull) where += " and _ID < " + number(afterRow);
        for (Row& row : select(where, wanted - page.size())) page.push_back(std::move(row));
    }
    return page;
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

// Tells whether the user has finished a practice of a courseware or an assignment. No link row
// means not done.
bool DBService::syn_courseware_practice_isDone(const std::string& user, const std::string& coursewareId,
                                               const std::string& practiceId, const std::string& type)
{
    Operation op(&DBService::synCoursewarePracticeTable);
    if (!op.table) return false;
    std::string sql = "select * from syn_courseware_practice where user_id = " + quoted(user) +
                      " and courseware_id = " + quoted(coursewareId) + " and practice_id = " + quoted(practiceId);
    // With an empty type a link of either kind is accepted, and the first row found decides.
    if (!type.empty()) sql += " and type = " + quoted(type);
    op.table->query(sql + ";");
    if (op.table->recordCount() < 1) return false;
    const db::Value* status = op.table->getRecord(0)->getValue(std::string("status"));
    // Only the status "0" means not done; any other text, or no value at all, counts as done.
    return !status || status->asString() != "0";
}

// Despite the general name, the result is the _ID of the matching row, as text, or an empty
// string.
std::string DBService::syn_findRowValue(const std::string& user, const std::string& table, const std::string& key1,
                                        const std::string& value1, const std::string& key2, const std::string& value2)
{
    std::vector<std::pair<std::string, std::string>> match = {{key1, value1}};
    // The second pair counts only when both its column and its value are given, and it is dropped
    // for syn_practice.
    if (table != "syn_practice" && !key2.empty() && !value2.empty()) match.push_back({key2, value2});
    return findRowId(user, table, match);
}

bool DBService::syn_exists(const std::string& user, const std::string& id, const std::string& table,
                           const std::string& coursewareType)
{
    // The statement and the getter are chosen together before the Operation begins, so an unknown
    // table is refused without opening a connection.
    std::string sql;
    TableGetter getter = nullptr;
    if (table == "syn_practice") {
        getter = &DBService::synPracticeTable;
        // Looks at the practice_id alone; the user and the type play no part for this table.
        sql = "select * from syn_practice where practice_id = " + quoted(id) + ";";
    } else if (table == "syn_courseware") {
        getter = &DBService::synCoursewareTable;
        sql = "select * from syn_courseware where user_id = " + quoted(user) + " and courseware_id = " + quoted(id) +
              " and courseware_type = " + quoted(coursewareType) + ";";
    } else if (table == "syn_courseware_practice") {
        getter = &DBService::synCoursewarePracticeTable;
        // The type is not asked, so one link of either kind under this id is enough.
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
    // syn_practice is refused too, although getterOf knows it: the statement below asks for a
    // user_id, which practices are not written with.
    if (table != "syn_courseware" && table != "syn_courseware_practice" && table != "syn_assignment") {
        refuseTable("syn_getMaxValue", table);
        return "0";
    }
    // Asked before the table is read. Rows already written by an unfinished store could raise the
    // maximum past rows still to come, so the stamp kept when the store began is the answer until
    // syn_storeEnds.
    const std::string held = syn_heldStamp(syn_listName(user, table, bookId, coursewareType));
    if (!held.empty()) return held;
    Operation op(getterOf(table));
    if (!op.table || !isColumn(*op.table, column, "syn_getMaxValue")) return "0";
    std::string sql = "select max(" + column + ") from " + table +
                      " where user_id =" + (table == "syn_assignment" ? "" : " ") + number(user);
    if (!bookId.empty()) sql += " and book_id =" + number(bookId);
    if (!coursewareType.empty()) sql += " and courseware_type = " + quoted(coursewareType);
    // The list's index gives the greatest value at once, however many rows
    // the list holds.
    op.table->query(sql + ";");
    // max() over no rows still gives one row, holding NULL. The result then stays empty and is
    // returned as "0".
    std::string result;
    if (op.table->recordCount() > 0) {
        const db::Value* value = op.table->getRecord(0)->getValue(0);
        if (value) result = value->asString();
    }
    // Each blank becomes a plus sign, so "a b c" is returned as "a+b+c". The search goes on from
    // the place after the last one found.
    for (size_t blank = result.find(' '); blank != std::string::npos; blank = result.find(' ', blank + 1)) {
        result[blank] = '+';
    }
    return result.empty() ? "0" : result;
}

// Whoever begins or ends a store has to build the name from the same four values that
// syn_getMaxValue is given, or the stamp is not found. User 5, table syn_courseware, book 3 and
// type classroom give '5' 'syn_courseware' '3' 'classroom'; an empty part stays visible as ''.
std::string DBService::syn_listName(const std::string& user, const std::string& table, const std::string& bookId,
                                    const std::string& coursewareType)
{
    // Each part is quoted, so no two lists share a name.
    return quoted(user) + " " + quoted(table) + " " + quoted(bookId) + " " + quoted(coursewareType);
}

// To be called before the first row of a list is written, with the stamp that held until then.
void DBService::syn_storeBegins(const std::string& list, const std::string& stamp)
{
    Operation op(&DBService::synPendingStoreTable);
    if (!op.table) return;
    // A list that already has an entry keeps it. When a store broke off and begins again, the
    // stamp from the first beginning stays in force and not one taken from half-written rows.
    op.table->query("insert into syn_pending_store(list, stamp) select " + quoted(list) + ", " + quoted(stamp) +
                    " where not exists (select 1 from syn_pending_store where list = " + quoted(list) + ");");
}

// To be called once all rows of the list are written: from here on syn_getMaxValue reads the table
// again.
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
    // An empty stamp looks the same as none to syn_getMaxValue, which then goes on to ask the
    // table.
    return rows.empty() ? std::string() : valueOf(rows.front(), "stamp");
}

// Deletes the rows whose `key` column equals `value`, within the user's rows except for
// syn_practice. An empty coursewareType means no limit to one list.
void DBService::syn_deleteRows(const std::string& user, const std::string& table, const std::string& key,
                               const std::string& value, const std::string& coursewareType)
{
    TableGetter getter = getterOf(table);
    if (!getter) {
        refuseTable("syn_deleteRows", table);
        return;
    }
    Operation op(getter);
    // `key` is joined to the statement unquoted, so it has to be a column of the table first.
    if (!op.table || !isColumn(*op.table, key, "syn_deleteRows")) return;
    std::string sql;
    // Practices belong to no user, so the delete takes effect for all of them.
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

// Gives the highest _ID of the whole table, over all users and lists.
long long DBService::syn_lastRowId(const std::string& table)
{
    TableGetter getter = getterOf(table);
    if (!getter) {
        refuseTable("syn_lastRowId", table);
        return 0;
    }
    static const char* const kColumns[] = {"max(_ID)", nullptr};
    Operation op(getter);
    if (!op.table) return 0;
    const Rows last = db::service::selectColumns(op.connection, kColumns, "from " + table + ";");
    // On an empty table the maximum has no digits to read, and atoll turns an empty text into 0.
    return last.empty() ? 0 : std::atoll(valueOf(last.front(), "max(_ID)").c_str());
}

// Finds where a stretch of at most `count` rows ends. The result is meant as throughRowId of a
// stretch and as afterRowId of the next one. Getting afterRowId back means that no row is left,
// and a refused or null table gives the same, so a loop that stops there also ends on failure.
long long DBService::syn_stretchEnd(const std::string& table, long long afterRowId, int count)
{
    TableGetter getter = getterOf(table);
    if (!getter) {
        refuseTable("syn_stretchEnd", table);
        return afterRowId;
    }
    // The same text is the selected expression and the key under which its value is read from the
    // row.
    static const char* const kColumns[] = {"max(_ID)", nullptr};
    Operation op(getter);
    if (!op.table) return afterRowId;
    // Along the rowid, however far apart the ids of the rows left are.
    const Rows end = db::service::selectColumns(op.connection, kColumns,
                                                "from (select _ID from " + table + " where _ID > " +
                                                    std::to_string(afterRowId) + " order by _ID limit " +
                                                    std::to_string(count > 0 ? count : 1) + ");");
    const std::string last = end.empty() ? std::string() : valueOf(end.front(), "max(_ID)");
    // With _IDs 3, 8, 20 and 21, afterRowId 3 and count 2, the inner select gives 8 and 20 and the
    // end is 20. Rows of all users are counted, so a stretch may hold few or none of one user's.
    return last.empty() ? afterRowId : std::atoll(last.c_str());
}

// Reads one user's rows of a kind with _ID above afterRowId and up to throughRowId. The upper end
// is taken as it is: a negative one gives no rows here, unlike in the assignments' stretch, where
// it lifts the limit.
DBService::Rows DBService::syn_courseware_getStretch(const std::string& user, const std::string& coursewareType,
                                                     const std::string& bookId, long long afterRowId,
                                                     long long throughRowId)
{
    static const char* const kColumns[] = {"_ID", "courseware_id", nullptr};
    Operation op(&DBService::synCoursewareTable);
    if (!op.table) return Rows();
    // Along the rowid: the list's index would visit every row of the kind.
    std::string where = "user_id = " + quoted(user) + " and courseware_type = " + quoted(coursewareType) +
                        " and _ID > " + std::to_string(afterRowId) + " and _ID <= " + std::to_string(throughRowId);
    // The book counts only for the classroom list, the same rule as in coursewareOrder; the two
    // must stay alike for both to see the same rows.
    if (coursewareType == "classroom") where += " and book_id = " + quoted(bookId);
    return db::service::selectColumns(op.connection, kColumns,
                                      "from syn_courseware not indexed where " + where + " order by _ID;");
}

// Deletes by the key alone, without asking for a user, so rowId must come from a read of this same
// table.
void DBService::syn_deleteRowId(const std::string& table, const std::string& rowId)
{
    TableGetter getter = getterOf(table);
    if (!getter) {
        refuseTable("syn_deleteRowId", table);
        return;
    }
    Operation op(getter);
    if (!op.table) return;
    // An id that is not a plain number is quoted by number() and matches no row.
    op.table->query("delete from " + table + " where _ID = " + number(rowId) + ";");
}

// Works on a table object the caller owns and has open, so it begins no Operation and releases
// nothing.
int DBService::syn_countOfCoursewareType(db::Table* table, const std::string& tableName,
                                         const std::string& coursewareType)
{
    // getterOf serves only to check the name before it enters the statement; an unknown one gives
    // 0 without a report.
    if (!table || !getterOf(tableName)) return 0;
    table->query("select count(*) from " + tableName + " where courseware_type = " + quoted(coursewareType) + " ;");
    if (table->recordCount() < 1) return 0;
    const db::Value* value = table->getRecord(0)->getValue(0);
    return value ? cocos2d::textToIntClamped(value->toSql(db::TYPE_INTEGER)) : 0;
}
