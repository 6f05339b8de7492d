#pragma once
// Shared pieces of the DBService operations: the shape of one operation and
// the way caller values enter SQL text.
#include <string>

#include "database/DBService.h"

namespace db {
namespace service {

// One operation: its own connection, opened and keyed, and one table object;
// both are released in the order the service requires (table, then close).
// Inside a batch the operation borrows the batch's connection instead.
struct Operation {
    explicit Operation(Table* (DBService::*getter)())
        : connection(DBService::batchConnection() ? *DBService::batchConnection() : own)
    {
        if (&connection == &own) own.open();
        table = (connection.*getter)();
    }
    ~Operation()
    {
        delete table;
        if (&connection == &own) own.close();
    }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    DBService own;
    DBService& connection;
    Table* table = nullptr;
};

// A caller value between apostrophes, inner apostrophes doubled.
inline std::string quoted(const std::string& value) { return "'" + escapeQuotes(value) + "'"; }

// A value the statement compares as a number: written as it is when it is a
// plain number, otherwise quoted, so it matches nothing instead of becoming SQL.
inline std::string number(const std::string& value) { return isSqlNumber(value) ? value : quoted(value); }

inline std::string valueOf(const DBService::Row& row, const std::string& key)
{
    auto it = row.find(key);
    return it == row.end() ? std::string() : it->second;
}

// The values of the named columns of a record, read by column name.
DBService::Row rowOf(Record& record, const char* const* columns);

// The named columns of the rows a statement "select <columns> <rest>" gives,
// read straight from SQLite: lists of thousands of rows read several times
// faster than through Table records. `rest` is "from ... where ... order by ...;".
DBService::Rows selectColumns(DBService& connection, const char* const* columns, const std::string& rest);

// True when name is a column of the table (callers name columns in some
// lookups; anything else is refused before it reaches SQL).
bool isColumn(Table& table, const std::string& name, const char* operation);

}  // namespace service
}  // namespace db
