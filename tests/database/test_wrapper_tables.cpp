// Record sets and tables on a plain temporary database.
#include <gtest/gtest.h>

#include <memory>

#include "DbTestSupport.h"
#include "database/Table.h"

using namespace db;

namespace {
// Exercises Table and its record sets against a real SQLite file. The fixture opens the connection
// and builds the Table object from this column list, but the table itself appears in the database
// only once a test calls create(). Rows go in as Records built on the table's own fields; query()
// and open() load their results into the Table, where getRecord() reads them. Tests clear the
// captured log and statements midway so that later checks see only what follows.
const char kDrawingColumns[] =
    "_ID INTEGER PRIMARY KEY AUTOINCREMENT,id INTEGER,type TEXT,data TEXT,shared INTEGER,updated TEXT";
}

class WrapperTables : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_TRUE(connection.open(folder + "plain.db"));
        drawing.reset(Table::createFromDefinition(connection.getHandle(), "drawing", kDrawingColumns));
        ASSERT_TRUE(drawing);
    }
    void TearDown() override
    {
        // The table was built on the connection's raw handle, so it is released before the
        // connection closes.
        drawing.reset();
        connection.close();
        DbTest::TearDown();
    }
    // Leaves _ID, shared and updated unset, so SQLite numbers the rows from 1 in a new table. A
    // failed ASSERT here ends only this helper; the calling test carries on.
    void addDrawing(const char* id, const char* data)
    {
        Record r(drawing->fields());
        r.setString("id", id);
        r.setString("type", "drawing");
        r.setString("data", data);
        ASSERT_TRUE(drawing->addRecord(&r)) << allLog();
    }

    Database connection;
    std::unique_ptr<Table> drawing;
};

TEST_F(WrapperTables, ExistenceCreationAndCounts)
{
    EXPECT_FALSE(drawing->exists());
    // -1 means the count query failed, here because the table does not exist yet. An empty table
    // gives 0, as checked after create().
    EXPECT_EQ(drawing->totalRecordCount(), -1);
    EXPECT_TRUE(logged("RecordSet::query: no such table: drawing sql: select count(*) from drawing")) << allLog();
    // The definition is rebuilt from the parsed fields, and AUTOINCREMENT is not carried over.
    EXPECT_EQ(drawing->getDefinition(),
              "CREATE TABLE drawing (_ID INTEGER PRIMARY KEY, id INTEGER, type TEXT, data TEXT, shared INTEGER, "
              "updated TEXT)");
    ASSERT_TRUE(drawing->create());
    EXPECT_TRUE(drawing->exists());
    EXPECT_TRUE(drawing->create()) << "an existing table is not created again";
    EXPECT_EQ(drawing->totalRecordCount(), 0);

    // An index and a view also have entries in SQLite's schema, so exists() must accept only real
    // tables of that name.
    ASSERT_TRUE(drawing->query("create index drawing_idx on drawing(id); create view v as select * from drawing;"));
    for (const char* other : {"drawing_idx", "v", "nothing"}) {
        Table t(connection.getHandle(), other, *drawing->fields());
        EXPECT_FALSE(t.exists()) << other;
    }
    log.clear();
    Table odd(connection.getHandle(), "it's", *drawing->fields());
    EXPECT_FALSE(odd.exists());
    EXPECT_TRUE(logged("RecordSet::query: ")) << "an apostrophe in a table name breaks the existence query";
}

TEST_F(WrapperTables, QueriesTypeColumnsByPosition)
{
    ASSERT_TRUE(drawing->create());
    addDrawing("5", "{\"a\":1}");
    // Result columns get their types by position, not by name: data is column 0 of this result, so
    // it takes the type of _ID.
    ASSERT_TRUE(drawing->query("select data from drawing where id = 5"));
    ASSERT_EQ(drawing->recordCount(), 1);
    const Value* v = drawing->getRecord(0)->getValue(0);
    EXPECT_EQ(v->asString(), "{\"a\":1}");
    EXPECT_EQ(v->getType(), TYPE_INTEGER) << "typed by field 0, the key field";

    // Six table columns plus two constants make eight. Position 7 has no field behind it and reads
    // as a null of TYPE_NONE, although the query selected 2 there.
    ASSERT_TRUE(drawing->query("select *, 1, 2 from drawing"));
    Record* wide = drawing->getRecord(0);
    ASSERT_EQ(wide->columnCount(), 8);
    EXPECT_TRUE(wide->getValue(7)->isNull());
    EXPECT_EQ(wide->getValue(7)->getType(), TYPE_NONE);

    int before = drawing->recordCount();
    addDrawing("6", "x");
    EXPECT_EQ(drawing->recordCount(), before) << "an insert runs on a record set of its own";
    EXPECT_EQ(drawing->totalRecordCount(), 2);
    // The second insert received row id 2, so the lookup by key finds the drawing whose id column
    // is 6.
    ASSERT_NE(drawing->getRecordByKeyId(2), nullptr);
    EXPECT_EQ(drawing->getRecordByKeyId(2)->getValue("id")->asString(), "6");
    EXPECT_EQ(drawing->getRecordByKeyId(99), nullptr);
}

TEST_F(WrapperTables, FailuresAreReportedWithTheWholeText)
{
    ASSERT_TRUE(drawing->create());
    // SQLite compiles one statement at a time, so the insert has already run when the syntax error
    // in the second is met. Without a surrounding transaction it stays applied, and the logged
    // text still quotes both statements.
    const std::string two = "insert into drawing (id) values (1); selec nonsense";
    EXPECT_FALSE(drawing->query(two));
    EXPECT_EQ(drawing->totalRecordCount(), 1) << "the first statement was applied";
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "SQLite Error: RecordSet::query: near \"selec\": syntax error sql: " + two + " \n");

    log.clear();
    EXPECT_FALSE(drawing->addRecord(nullptr));
    EXPECT_TRUE(log.empty()) << allLog();

    Table orphan(nullptr, "drawing", *drawing->fields());
    EXPECT_FALSE(orphan.query("select 1"));
    ASSERT_EQ(log.size(), 1u);
    // With no connection there is no SQLite message to insert, which leaves the two spaces before
    // "sql:".
    EXPECT_EQ(log[0], "SQLite Error: RecordSet::query:  sql: select 1 \n");
}

TEST_F(WrapperTables, NumericColumnsRefuseWords)
{
    ASSERT_TRUE(drawing->create());
    Record r(drawing->fields());
    // addRecord turns the text away before any insert. SQLite itself would not: an INTEGER column
    // accepts text it cannot convert and stores it as text.
    r.setString("id", "1); drop table drawing; --");
    r.setString("data", "x");
    EXPECT_FALSE(drawing->addRecord(&r));
    EXPECT_TRUE(logged("Table::addRecord: column 'id' of drawing takes a number")) << allLog();
    EXPECT_TRUE(drawing->exists());
    EXPECT_EQ(drawing->totalRecordCount(), 0);

    Record empty(drawing->fields());
    empty.setString("id", "");
    EXPECT_FALSE(drawing->addRecord(&empty)) << "an empty text is not a number either";

    addDrawing("3", "it's \"quoted\"");
    Record update(drawing->fields());
    // An empty key is refused like a missing one; the query below confirms that the stored row
    // kept its data, both kinds of quotes included.
    update.setString("_ID", "");
    update.setString("data", "changed");
    EXPECT_FALSE(drawing->updateRecord(&update)) << "no row id: nothing to update";
    ASSERT_TRUE(drawing->query("select * from drawing"));
    EXPECT_EQ(drawing->getRecord(0)->getValue("data")->asString(), "it's \"quoted\"");
}

TEST_F(WrapperTables, OpenVariantsAndCopies)
{
    ASSERT_TRUE(drawing->create());
    addDrawing("1", "a");
    addDrawing("2", "b");
    statements.clear();
    // Empty arguments drop the where and order by clauses altogether.
    EXPECT_TRUE(drawing->open("", ""));
    EXPECT_EQ(statements.back(), "select * from drawing");
    EXPECT_TRUE(drawing->open("id = 2", "_ID desc"));
    EXPECT_EQ(statements.back(), "select * from drawing where id = 2 order by _ID desc");
    EXPECT_EQ(drawing->recordCount(), 1);
    // Values follow column order: _ID 2, id 2, type, data, then the unset shared and updated as
    // null.
    EXPECT_EQ(drawing->getTopRecord()->toString(), "2|2|drawing|b|null|null");

    Table copy(connection.getHandle(), "drawing_copy", *drawing->fields());
    // The target table was not created beforehand; copyFrom creates it and then fills it with both
    // rows.
    EXPECT_TRUE(copy.copyFrom(*drawing));
    EXPECT_EQ(copy.totalRecordCount(), 2);
    EXPECT_TRUE(drawing->deleteRecords("id = 1"));
    EXPECT_EQ(drawing->totalRecordCount(), 1);
    EXPECT_TRUE(drawing->truncate());
    EXPECT_EQ(drawing->totalRecordCount(), 0);
    EXPECT_TRUE(copy.drop());
    EXPECT_FALSE(copy.exists());
    // 27 characters reach just past the first field's line, up to and including its \r.
    EXPECT_EQ(drawing->toString().substr(0, 27), "1. _ID INTEGER PRIMARY KEY\r");

    // The truncate above left the table empty, so a count of 0 after the rollback proves that the
    // insert inside the transaction was undone.
    EXPECT_TRUE(connection.transactionBegin());
    addDrawing("9", "t");
    EXPECT_TRUE(connection.transactionRollback());
    EXPECT_EQ(drawing->totalRecordCount(), 0);
}
