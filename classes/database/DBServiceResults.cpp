// Synchronised assignments (syn_assignment) and practice results (practice_info).
#include "database/DBService.h"
#include "database/DBServiceDetail.h"

#include "base/CCJsonText.h"

using db::service::number;
using db::service::Operation;
using db::service::quoted;
using db::service::valueOf;

namespace {

// Keeps a user's assignments and the star and time of practices, and reads them back by user or
// account. An update first looks up the row's _ID and then rewrites the row under that key.
// Assignments can be read whole, as a short listing, in pages, or in stretches of _ID, so that
// long work can go piece by piece. Removing ended assignments also removes their links in
// syn_courseware_practice. Reads of long lists go through selectColumns, the others through table
// records.
const char* const kAssignmentColumns[] = {"assignment_id",
                                          "assignment_name",
                                          "assignment_target",
                                          "assignment_note",
                                          "assignment_type",
                                          "assignment_updated",
                                          "assignment_timelimit",
                                          "assignment_end_time",
                                          "assignment_start_time",
                                          "assignment_submitted",
                                          "assignment_taskid",
                                          "assignment_themeid",
                                          "user_id",
                                          "overdue",
                                          nullptr};
// Names the same fourteen columns as the list for writing. _ID is not among them, so rows from
// syn_assignment_getAssignments carry no row key.
const char* const kAssignmentReadColumns[] = {"user_id",
                                              "assignment_id",
                                              "assignment_name",
                                              "assignment_target",
                                              "assignment_note",
                                              "assignment_type",
                                              "assignment_timelimit",
                                              "assignment_end_time",
                                              "assignment_updated",
                                              "assignment_start_time",
                                              "assignment_submitted",
                                              "assignment_taskid",
                                              "assignment_themeid",
                                              "overdue",
                                              nullptr};
// Serves both writing and reading. The first five columns are the ones practiceInfoLookup matches;
// star and time are the result kept under them.
const char* const kPracticeInfoColumns[] = {"account_id",  "book_id", "chapter_id", "section_id",
                                            "practice_id", "star",    "time",       nullptr};

// `columns` must end in nullptr, which stops the loop. A key that `row` lacks is set to an empty
// string, so a caller who updates has to pass all the columns and not just the changed ones.
void fill(db::Record& record, const DBService::Row& row, const char* const* columns)
{
    for (const char* const* column = columns; *column; ++column)
        record.setString(std::string(*column), valueOf(row, *column));
}

// One text for both practice_info_getRecord and practice_info_getRowId, so that with the same five
// values they look for the same row. Each part is compared as quoted text.
std::string practiceInfoLookup(const std::string& account, const std::string& book, const std::string& chapter,
                               const std::string& section, const std::string& practice)
{
    return "select * from practice_info where account_id = " + quoted(account) + " and book_id = " + quoted(book) +
           " and chapter_id = " + quoted(chapter) + " and section_id = " + quoted(section) +
           " and practice_id = " + quoted(practice) + ";";
}

}  // namespace

int DBService::syn_assignment_insert(const Row& row)
{
    Operation op(&DBService::synAssignmentTable);
    if (!op.table) return 0;
    db::Record record(op.table->fields());
    fill(record, row, kAssignmentColumns);
    op.table->addRecord(&record);
    return op.connection.lastInsertId();
}

// `row` must hold user_id and assignment_id, since these two find the stored row; the other
// columns are then rewritten from it.
int DBService::syn_assignment_update(const Row& row)
{
    // Looked up before the Operation below begins, so outside a batch the lookup's connection is
    // closed again before this one opens.
    std::string rowId = syn_findRowValue(valueOf(row, "user_id"), "syn_assignment", "assignment_id",
                                         valueOf(row, "assignment_id"), "", "");
    Operation op(&DBService::synAssignmentTable);
    if (!op.table) return 0;
    db::Record record(op.table->fields());
    fill(record, row, kAssignmentColumns);
    // kAssignmentColumns does not hold the key, so it is set on its own to tell updateRecord which
    // row is meant.
    record.setString(std::string("_ID"), rowId);
    op.table->updateRecord(&record);
    return op.connection.lastInsertId();
}

DBService::Rows DBService::syn_assignment_getAssignments(const std::string& user, const std::string& submitted,
                                                         const std::string& assignmentId)
{
    Rows rows;
    Operation op(&DBService::synAssignmentTable);
    if (!op.table) return rows;
    // The statement is chosen in steps, and a later match replaces the text built before it. This
    // first form gives all the user's assignments, highest assignment_id first.
    std::string sql = "select * from syn_assignment where user_id = " + quoted(user) + " order by assignment_id desc;";
    // Only "0" narrows the list, to assignments not yet submitted. With "1" or an empty string,
    // open and submitted rows both come.
    if (submitted == "0") {
        sql = "select * from syn_assignment where user_id = " + quoted(user) +
              " and assignment_submitted = " + quoted(submitted) + " order by assignment_id desc;";
    }
    // Built anew and not added to, so asking for one assignment finds it whether it is submitted
    // or not.
    if (!assignmentId.empty()) {
        sql = "select * from syn_assignment where user_id = " + quoted(user) +
              " and assignment_id = " + quoted(assignmentId) + ";";
    }
    op.table->query(sql);
    for (int i = 0; i < op.table->recordCount(); ++i) {
        rows.push_back(db::service::rowOf(*op.table->getRecord(i), kAssignmentReadColumns));
    }
    return rows;
}

DBService::Rows DBService::syn_assignment_getListing(const std::string& user)
{
    static const char* const kListingColumns[] = {"assignment_id", "assignment_submitted", nullptr};
    Operation op(&DBService::synAssignmentTable);
    if (!op.table) return Rows();
    // op.table is only tested here: the rows come over the connection, without a record being made
    // for each.
    return db::service::selectColumns(
        op.connection, kListingColumns,
        "from syn_assignment where user_id = " + quoted(user) + " order by assignment_id desc;");
}

// Pass an empty afterRow for the first page, then the assignment_id and _ID of the last row
// received. afterId is not looked at while afterRow is empty.
DBService::Rows DBService::syn_assignment_getListingPage(const std::string& user, const std::string& afterId,
                                                         const std::string& afterRow, int count)
{
    static const char* const kPageColumns[] = {"assignment_id", "assignment_submitted", "_ID", nullptr};
    Operation op(&DBService::synAssignmentTable);
    if (!op.table) return Rows();
    std::string where = "user_id = " + quoted(user);
    // A row value: the index on assignment_id starts each page right after
    // the row that ended the one before, however far down the list it is.
    if (!afterRow.empty()) where += " and (assignment_id, _ID) < (" + number(afterId) + ", " + number(afterRow) + ")";
    // The order has to be the same pair as in the comparison above. With rows (9, 4), (9, 2), (7,
    // 5) and count 2, the first page ends at (9, 2) and the next starts at (7, 5); the tie on 9
    // neither repeats nor skips a row. A count below 1 reads one row.
    return db::service::selectColumns(op.connection, kPageColumns,
                                      "from syn_assignment where " + where +
                                          " order by assignment_id desc, _ID desc limit " +
                                          std::to_string(count > 0 ? count : 1) + ";");
}

bool DBService::syn_assignment_hasOpen(const std::string& user)
{
    static const char* const kColumns[] = {"_ID", nullptr};
    Operation op(&DBService::synAssignmentTable);
    if (!op.table) return false;
    // The terms are those of the index of open rows (assignment_open_idx),
    // which SQLite takes only for a statement naming them all: the answer
    // is then one look-up, not a pass over the pupil's done rows.
    return !db::service::selectColumns(op.connection, kColumns,
                                       "from syn_assignment where user_id = " + quoted(user) +
                                           " and assignment_submitted = '0' and cast(overdue as text) = '0' limit 1;")
                .empty();
}

namespace {
// The user's assignments whose _ID lies in the stretch, read along the
// rowid: an index on the user's rows would visit all of them.
std::string assignmentStretch(const std::string& user, long long afterRowId, long long throughRowId)
{
    // The lower end is left out and the upper end is included, so stretches can follow one
    // another: after 0 through 100, then after 100 through 200, with row 100 met once.
    std::string where = "user_id = " + quoted(user) + " and _ID > " + std::to_string(afterRowId);
    // A negative throughRowId means no upper end.
    if (throughRowId >= 0) where += " and _ID <= " + std::to_string(throughRowId);
    // The text starts with the table's name and ends inside the where clause, so callers put
    // "from" before it and may add " and ..." after it.
    return "syn_assignment not indexed where " + where;
}
}  // namespace

// Removes the user's ended assignments of one stretch together with their practice links, and
// returns how many assignments were found. The three statements run on one connection and share
// the text in `ended`, so count, links and rows go by the same condition.
int DBService::syn_assignment_removeEnded(const std::string& user, const std::string& timenow, long long afterRowId,
                                          long long throughRowId)
{
    static const char* const kColumns[] = {"count(*)", nullptr};
    Operation op(&DBService::synAssignmentTable);
    if (!op.table) return 0;
    // End times are compared as text, so timenow must be written the way the stored times are. A
    // missing end time counts as an empty string, which sorts before any other text and so counts
    // as ended. The cast lets overdue match whether 1 is stored as a number or as text.
    const std::string ended = assignmentStretch(user, afterRowId, throughRowId) +
                              " and (ifnull(assignment_end_time, '') < " + quoted(timenow) +
                              " or cast(overdue as text) = '1')";
    const Rows counted = db::service::selectColumns(op.connection, kColumns, "from " + ended + ";");
    // No counted row is treated like a count of 0, and then nothing is deleted.
    const int count = counted.empty() ? 0 : cocos2d::textToIntClamped(valueOf(counted.front(), "count(*)"));
    if (count == 0) return 0;
    // The getter is called for what it does to the database; the object it returns is not needed
    // and is released at once.
    delete op.connection.synCoursewarePracticeTable();  // made if it is missing
    // The links must go first: the inner select takes the ids from assignments that the next
    // statement deletes. The type condition spares links of a courseware that has the same id.
    op.table->query("delete from syn_courseware_practice where user_id = " + quoted(user) +
                    " and type = 'assignment' and courseware_id in (select assignment_id from " + ended + ");");
    op.table->query("delete from " + ended + ";");
    return count;
}

DBService::Rows DBService::syn_assignment_getStretch(const std::string& user, long long afterRowId,
                                                     long long throughRowId)
{
    static const char* const kColumns[] = {"_ID", "assignment_id", nullptr};
    Operation op(&DBService::synAssignmentTable);
    if (!op.table) return Rows();
    // Rows come in rising _ID, so the _ID of the last one can serve as afterRowId for the next
    // stretch.
    return db::service::selectColumns(op.connection, kColumns,
                                      "from " + assignmentStretch(user, afterRowId, throughRowId) + " order by _ID;");
}

bool DBService::syn_assignment_exists(const std::string& user, const std::string& assignmentId)
{
    Operation op(&DBService::synAssignmentTable);
    if (!op.table) return false;
    op.table->query("select * from syn_assignment where user_id = " + quoted(user) +
                    " and assignment_id = " + number(assignmentId) + ";");
    return op.table->recordCount() > 0;
}

int DBService::practice_info_insert(const Row& values)
{
    Operation op(&DBService::practiceInfoTable);
    if (!op.table) return 0;
    db::Record record(op.table->fields());
    fill(record, values, kPracticeInfoColumns);
    op.table->addRecord(&record);
    return op.connection.lastInsertId();
}

int DBService::practice_info_update(const Row& values)
{
    Operation op(&DBService::practiceInfoTable);
    if (!op.table) return 0;
    db::Record record(op.table->fields());
    fill(record, values, kPracticeInfoColumns);
    // The lookup runs an Operation of its own while `op` is still open, so outside a batch two
    // connections are open during it.
    record.setString(
        std::string("_ID"),
        practice_info_getRowId(valueOf(values, "account_id"), valueOf(values, "book_id"), valueOf(values, "chapter_id"),
                               valueOf(values, "section_id"), valueOf(values, "practice_id")));
    op.table->updateRecord(&record);
    return op.connection.lastInsertId();
}

DBService::Row DBService::practice_info_getRecord(const std::string& account, const std::string& book,
                                                  const std::string& chapter, const std::string& section,
                                                  const std::string& practice)
{
    Operation op(&DBService::practiceInfoTable);
    if (!op.table) return Row();
    op.table->query(practiceInfoLookup(account, book, chapter, section, practice));
    // An empty Row stands for both a null table object and no match, so a caller cannot tell them
    // apart by the result.
    if (op.table->recordCount() < 1) return Row();
    return db::service::rowOf(*op.table->getRecord(0), kPracticeInfoColumns);
}

// Gives the _ID as text, ready to be set as the key of a record, which is how practice_info_update
// uses it. An empty string means that no row was found or that it has no key.
std::string DBService::practice_info_getRowId(const std::string& account, const std::string& book,
                                              const std::string& chapter, const std::string& section,
                                              const std::string& practice)
{
    Operation op(&DBService::practiceInfoTable);
    if (!op.table) return std::string();
    op.table->query(practiceInfoLookup(account, book, chapter, section, practice));
    if (op.table->recordCount() < 1) return std::string();
    db::Value* key = op.table->getRecord(0)->getKeyIdValue();
    return key ? key->toSql(db::TYPE_INTEGER) : std::string();
}

DBService::Rows DBService::practice_info_getChapterRecords(const std::string& account, const std::string& book,
                                                           const std::string& chapter)
{
    Rows rows;
    Operation op(&DBService::practiceInfoTable);
    if (!op.table) return rows;
    // The book and chapter are fixed and the section is left open, so practices of all the
    // chapter's sections come in one list, in the order of their _ID.
    op.table->query("select * from practice_info where account_id = " + quoted(account) +
                    " and book_id = " + quoted(book) + " and chapter_id = " + quoted(chapter) + " order by _ID;");
    for (int i = 0; i < op.table->recordCount(); ++i)
        rows.push_back(db::service::rowOf(*op.table->getRecord(i), kPracticeInfoColumns));
    return rows;
}
