// Paintings of the gallery (table drawing).
#include "database/DBService.h"
#include "database/DBServiceDetail.h"
#include "database/DatabaseEnvironment.h"

#include <cstdio>

using db::service::number;
using db::service::Operation;
using db::service::quoted;
using db::service::valueOf;

namespace {

// A painting counts as stored when any row has its id, whatever its document
// holds: an empty document must not lead to a second row for the same id.
bool paintingIsStored(const std::string& id)
{
    // This Operation ends with the function, so outside a batch its connection is closed before
    // drawing_addPainting opens one for the insert.
    Operation op(&DBService::drawingTable);
    if (!op.table) return false;
    // Only _ID is selected, so the painting's document is not read just to learn that the row
    // exists.
    op.table->query("select _ID from drawing where id = " + number(id) + ";");
    return op.table->recordCount() > 0;
}

}  // namespace

// Stores a painting under the id it already carries; drawing_insert is the way for one without an
// id. An id that is stored already gives 0 and leaves the old row as it is.
int DBService::drawing_addPainting(const Row& painting)
{
    if (paintingIsStored(valueOf(painting, "id"))) return 0;
    Operation op(&DBService::drawingTable);
    if (!op.table) return 0;
    db::Record record(op.table->fields());
    // A key missing from `painting` is written as an empty string. The "updated" value is the
    // caller's own here, while drawing_insert and drawing_updatePainting set the current time.
    for (const char* column : {"id", "type", "shared", "data", "updated"}) {
        record.setString(std::string(column), valueOf(painting, column));
    }
    op.table->addRecord(&record);
    return op.connection.lastInsertId();
}

std::string DBService::drawing_getLatestIdOfType(const std::string& type)
{
    Operation op(&DBService::drawingTable);
    if (!op.table) return "0";
    // "like" ignores the case of ASCII letters and takes % and _ in `type` as wildcards, so a type
    // holding an underscore can match more than itself. The highest _ID decides which row is the
    // latest.
    op.table->query("select id from drawing where type like " + quoted(type) + " order by _ID desc limit 1;");
    if (op.table->recordCount() != 1) return "0";
    return op.table->getRecord(0)->getValue(0)->asString();
}

std::vector<std::string> DBService::drawing_getIdsOfTypeExcept(const std::string& type,
                                                               const std::vector<std::string>& except)
{
    std::vector<std::string> ids;
    Operation op(&DBService::drawingTable);
    if (!op.table) return ids;
    std::string condition = "where type like " + quoted(type);
    if (!except.empty()) {
        // With except = {"7", "9"} the condition ends in "and id not in(7,9)". The first id is
        // written apart from the loop so that commas stand only between ids.
        condition += " and id not in(" + number(except[0]);
        for (size_t i = 1; i < except.size(); ++i) condition += "," + number(except[i]);
        condition += ")";
    }
    op.table->query("select _ID,id from drawing " + condition + " order by _ID desc;");
    for (int i = 0; i < op.table->recordCount(); ++i) {
        // Index 1 is the id, because the select names _ID first. A null value still adds an empty
        // string, so the list has one entry per row.
        const db::Value* id = op.table->getRecord(i)->getValue(1);
        ids.push_back(id ? id->asString() : std::string());
    }
    return ids;
}

std::string DBService::drawing_getPaintingDataFromID(const std::string& id)
{
    Operation op(&DBService::drawingTable);
    if (!op.table) return std::string();
    op.table->query("select data from drawing where id = " + number(id) + ";");
    // Exactly one row is accepted. None or several give an empty string, and the log line tells
    // the two apart by its count.
    if (op.table->recordCount() == 1) return op.table->getRecord(0)->getValue(0)->asString();
    char line[128];
    std::snprintf(line, sizeof line,
                  "DBG->DBService::drawing_getPaintingDataFromID : ERROR !!!!drawing->recordCount()=%d",
                  op.table->recordCount());
    db::writeLogLine(line);
    return std::string();
}

void DBService::drawing_deletePainting(const std::string& id)
{
    Operation op(&DBService::drawingTable);
    if (op.table) op.table->query("delete from drawing where id = " + number(id) + ";");
}

// Loads the stored row, changes it and writes it back, so columns that are not set here keep what
// they hold.
bool DBService::drawing_updatePainting(const Row& painting)
{
    const std::string id = valueOf(painting, "id");
    // Ids come from the service's replies: only a number names a row.
    if (!db::isSqlNumber(id)) return false;
    Operation op(&DBService::drawingTable);
    if (!op.table) return false;
    // If several rows share the id, the one with the lowest _ID is changed.
    op.table->query("select * from drawing where id = " + number(id) + " order by _ID limit 1;");
    if (op.table->recordCount() != 1) return false;
    db::Record* record = op.table->getRecord(0);
    // The data is replaced even by an empty value, while an empty type or shared leaves the stored
    // one in place.
    record->setString(std::string("data"), valueOf(painting, "data"));
    if (!valueOf(painting, "type").empty()) record->setString(std::string("type"), valueOf(painting, "type"));
    if (!valueOf(painting, "shared").empty()) record->setString(std::string("shared"), valueOf(painting, "shared"));
    record->setTime(std::string("updated"), db::Time::now());
    return op.table->updateRecord(record);
}

// Sets no "id" column; the caller gets the new row's _ID and can use it to refer to the row.
int DBService::drawing_insert(const Row& painting)
{
    Operation op(&DBService::drawingTable);
    if (!op.table) return 0;
    db::Record record(op.table->fields());
    record.setString(std::string("type"), valueOf(painting, "type"));
    record.setString(std::string("data"), valueOf(painting, "data"));
    record.setTime(std::string("updated"), db::Time::now());
    op.table->addRecord(&record);
    return op.connection.lastInsertId();
}

DBService::Rows DBService::drawing_getPaintings(int offset, int count)
{
    static const char* const kColumns[] = {"_ID", "id", "data", "updated", nullptr};
    Rows rows;
    Operation op(&DBService::drawingTable);
    if (!op.table) return rows;
    // SQLite reads "limit 20, 10" as skip 20 rows, then give 10, so the offset has to come first.
    op.table->query("select * from drawing order by _ID desc limit " + db::intToStr(offset) + ", " +
                    db::intToStr(count));
    for (int i = 0; i < op.table->recordCount(); ++i)
        rows.push_back(db::service::rowOf(*op.table->getRecord(i), kColumns));
    return rows;
}

int DBService::drawing_countOfType(const std::string& type)
{
    Operation op(&DBService::drawingTable);
    if (!op.table) return 0;
    // count(*) gives one row even when nothing matches, so another record count means the query
    // brought no answer.
    op.table->query("select count(*) from drawing where type like " + quoted(type) + ";");
    if (op.table->recordCount() != 1) return 0;
    return static_cast<int>(op.table->getRecord(0)->getValue(0)->asInteger());
}

void DBService::drawing_deleteAll()
{
    Operation op(&DBService::drawingTable);
    // The condition 1 is true for each row: the table is emptied but stays, unlike in
    // drawing_dropTable.
    if (op.table) op.table->query("delete from drawing where 1;");
}

void DBService::drawing_dropTable()
{
    Operation op(&DBService::drawingTable);
    if (op.table) op.table->query("drop table drawing;");
}
