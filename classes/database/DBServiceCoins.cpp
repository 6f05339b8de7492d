// Coin grants of results (coin_grant).
#include "database/DBService.h"
#include "database/DBServiceDetail.h"

using db::service::number;
using db::service::Operation;
using db::service::quoted;
using db::service::valueOf;

namespace {

// Keeps coin grants as rows of coin_grant: a row is inserted, listed by account, given a new state
// and deleted. Each method holds one Operation until it returns, and gives 0, false or no rows
// when the table object is null. The _ID that a listing returns is what the state change and the
// delete take to name a row.
const char* const kCoinGrantColumns[] = {"account_id", "coins", "state", nullptr};
const char* const kCoinGrantReadColumns[] = {"_ID", "account_id", "coins", "state", nullptr};

}  // namespace

int DBService::coin_grant_insert(const Row& values, long long above)
{
    Operation op(&DBService::coinGrantTable);
    if (!op.table) return 0;
    if (above > 0) {
        // The table counts its ids in sqlite_sequence (AUTOINCREMENT); the
        // count is moved past `above` before the row takes the next id.
        const std::string floor = std::to_string(above);
        // The two statements cover both cases: a lower count is raised, a missing one is created.
        // With above = 40 and seq = 12 the new row gets _ID 41; with seq = 55 nothing changes.
        op.table->query("update sqlite_sequence set seq = " + floor + " where name = 'coin_grant' and seq < " + floor +
                        ";");
        op.table->query("insert into sqlite_sequence(name, seq) select 'coin_grant', " + floor +
                        " where not exists (select 1 from sqlite_sequence where name = 'coin_grant');");
    }
    db::Record record(op.table->fields());
    for (const char* const* column = kCoinGrantColumns; *column; ++column)
        record.setString(std::string(*column), valueOf(values, *column));
    // Tested before lastInsertId is asked, so a failed insert is told to the caller as 0.
    if (!op.table->addRecord(&record)) return 0;
    return op.connection.lastInsertId();
}

DBService::Rows DBService::coin_grant_getRows(const std::string& account)
{
    Rows rows;
    Operation op(&DBService::coinGrantTable);
    if (!op.table) return rows;
    op.table->query("select * from coin_grant where account_id = " + quoted(account) + " order by _ID;");
    for (int i = 0; i < op.table->recordCount(); ++i)
        rows.push_back(db::service::rowOf(*op.table->getRecord(i), kCoinGrantReadColumns));
    return rows;
}

bool DBService::coin_grant_setState(const std::string& id, const std::string& state)
{
    Operation op(&DBService::coinGrantTable);
    if (!op.table) return false;
    return op.table->query("update coin_grant set state = " + quoted(state) + " where _ID = " + number(id) + ";");
}

bool DBService::coin_grant_delete(const std::string& id)
{
    Operation op(&DBService::coinGrantTable);
    if (!op.table) return false;
    return op.table->deleteRecords("_ID = " + number(id));
}
