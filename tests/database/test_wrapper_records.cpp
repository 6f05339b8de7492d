// Values, records and the statements they write.
#include <gtest/gtest.h>

#include <memory>

#include "DbTestSupport.h"
#include "database/Record.h"

using namespace db;

namespace {
// Pins down how a Value turns into SQL text, numbers and flags, and how a Record uses its values
// to write statements, find columns and compare itself with another. The value tests need no
// database. The record tests parse a column list with fieldsOf, build records on the raw pointer
// and compare complete strings, so a changed space or quote fails them. The caller owns the
// returned set, and each test declares it before its records so that it is destroyed after them.
std::unique_ptr<FieldSet> fieldsOf(const char* list)
{
    return std::unique_ptr<FieldSet>(FieldSet::createFromDefinition(list));
}
}  // namespace

TEST(WrapperValues, LiteralRenderingTable)
{
    struct Case {
        const char* text;
        int fieldType;
        const char* literal;
    };
    // The type handed to toSql decides the quoting. Numeric text passes through as written, so
    // "07" stays 07 and is not reduced to 7.
    const Case cases[] = {
        {"it's", TYPE_TEXT, "'it''s'"},
        {"", TYPE_TEXT, "''"},
        {"7", TYPE_INTEGER, "7"},
        {"07", TYPE_INTEGER, "07"},
        {"-2.5", TYPE_REAL, "-2.5"},
        {"Sums", TYPE_TEXT, "'Sums'"},
        // Anything but a number in a numeric column is quoted, never run as SQL.
        {"1); drop table practice_info; --", TYPE_INTEGER, "'1); drop table practice_info; --'"},
        {"o'clock", TYPE_INTEGER, "'o''clock'"},
        {"", TYPE_INTEGER, "''"},
    };
    for (const Case& c : cases) {
        Value v;
        v.setString(c.text);
        EXPECT_EQ(v.toSql(c.fieldType), c.literal) << "value [" << c.text << "] in column type " << c.fieldType;
    }
    // A value that was never set renders as null, which SQL keeps apart from the empty text '' in
    // the table above.
    EXPECT_EQ(Value().toSql(TYPE_TEXT), "null");
    EXPECT_EQ(Value().toSql(TYPE_INTEGER), "null");
    // The argument wins over the value's own type: a TYPE_TIME value rendered for an integer
    // column comes out as bare digits.
    Value time("1700000000", TYPE_TIME);
    EXPECT_EQ(time.toSql(TYPE_INTEGER), "1700000000");
}

TEST(WrapperValues, ConversionsTable)
{
    // One Value goes through the whole test, so each setter also has to replace what the previous
    // one left.
    Value v;
    // Doubles are stored as text with eight decimals, hence the padded zeros.
    v.setDouble(0.1);
    EXPECT_EQ(v.asString(), "0.10000000");
    EXPECT_DOUBLE_EQ(v.asDouble(), 0.1);
    v.setBool(true);
    EXPECT_EQ(v.asString(), "1");
    EXPECT_TRUE(v.asBool());
    // The word "true" does not count as true; setBool(true) stores "1".
    v.setString("true");
    EXPECT_FALSE(v.asBool());
    struct Case {
        const char* text;
        int64_t integer;
    };
    // Reading an integer takes the leading number and ignores the rest: "12abc" gives 12, and text
    // without a leading number gives 0.
    for (const Case& c : {Case{"12abc", 12}, Case{"abc", 0}, Case{" -4", -4}, Case{"+9", 9}}) {
        v.setString(c.text);
        EXPECT_EQ(v.asInteger(), c.integer) << "text [" << c.text << "]";
    }
    v.setNull();
    EXPECT_EQ(v.asInteger(), 0);
    EXPECT_EQ(v.toString(), "null");
    v.setInteger(-5);
    EXPECT_EQ(v.asString(), "-5");
    v.setTime(Time(42));
    EXPECT_EQ(v.asString(), "42") << "setTime keeps the value's own type";
    Value typed("3", TYPE_INTEGER);
    typed.setString("x");
    EXPECT_EQ(typed.getType(), TYPE_INTEGER) << "typed setters never change the type";
}

// The left operand's type picks the comparison. "07" typed as integer equals "7" whatever the
// right side's type, while "07" typed as text differs from it.
TEST(WrapperValues, EqualityByOwnType)
{
    EXPECT_TRUE(Value().equals(Value()));
    // A null integer reads as 0, so it equals a stored "0".
    EXPECT_TRUE(Value(nullptr, TYPE_INTEGER).equals(Value("0", TYPE_INTEGER)));
    EXPECT_TRUE(Value("07", TYPE_INTEGER).equals(Value("7", TYPE_TEXT)));
    EXPECT_FALSE(Value("07", TYPE_TEXT).equals(Value("7", TYPE_TEXT)));
    EXPECT_TRUE(Value("0.5", TYPE_REAL).equals(Value("0.50", TYPE_TEXT)));
    // With TYPE_NONE on the left there is no comparison to apply, so even identical text is
    // unequal.
    EXPECT_FALSE(Value("a", TYPE_NONE).equals(Value("a", TYPE_NONE)));
    EXPECT_TRUE(Value("1", TYPE_BOOL).equals(Value("1", TYPE_NONE)));
    EXPECT_TRUE(Value("60", TYPE_TIME).equals(Value("60", TYPE_NONE)));
}

class WrapperRecords : public DbTest {};

TEST_F(WrapperRecords, InsertAndUpdateTexts)
{
    auto info = fieldsOf("_ID INTEGER PRIMARY KEY AUTOINCREMENT,account_id INTEGER,star INTEGER");
    Record r(info.get());
    r.setString("account_id", "7");
    r.setString("star", "3");
    // The unset key is written as null, which lets SQLite assign the next row id.
    EXPECT_EQ(r.toSqlInsert("practice_info"), "insert into practice_info (_ID, account_id, star) values (null, 7, 3)");
    // In SQL a comparison with null is not true for any row, so this update would change nothing.
    EXPECT_EQ(r.toSqlUpdate("practice_info"), "update practice_info set account_id=7, star=3 where _ID = null");

    auto syn = fieldsOf("_ID INTEGER PRIMARY KEY AUTOINCREMENT,practice_id INTEGER,practice_name TEXT");
    Record u(syn.get());
    u.setString("_ID", "4");
    u.setString("practice_id", "12");
    u.setString("practice_name", "Sums");
    EXPECT_EQ(u.toSqlUpdate("syn_practice"),
              "update syn_practice set practice_id=12, practice_name='Sums' where _ID = 4");

    // Without a key column the update has no where clause and would apply to every row of the
    // table.
    auto keyless = fieldsOf("a INTEGER,b TEXT");
    Record k(keyless.get());
    k.setString("a", "1");
    k.setString("b", "x");
    EXPECT_EQ(k.toSqlUpdate("t"), "update t set a=1, b='x'");
    EXPECT_EQ(k.getKeyIdValue(), nullptr);
}

TEST_F(WrapperRecords, AccessByNamePositionAndMissingNames)
{
    auto set = fieldsOf("_ID INTEGER PRIMARY KEY,a INTEGER,b TEXT");
    Record r(set.get());
    EXPECT_EQ(r.columnCount(), 3);
    // Writing to an unknown name is dropped with one log line. Reading one returns a null pointer
    // silently, so callers must check the pointer.
    r.setString("nope", "1");
    ASSERT_EQ(log.size(), 1u) << allLog();
    EXPECT_EQ(log[0], "SQLite Error: Record::fieldByName: field 'nope' not found \n");
    log.clear();
    EXPECT_EQ(r.getValue("nope"), nullptr);
    // With three columns the valid positions are 0 to 2; both neighbours of that range give a null
    // pointer.
    EXPECT_EQ(r.getValue(3), nullptr);
    EXPECT_EQ(r.getValue(-1), nullptr);
    EXPECT_TRUE(log.empty()) << "reading a missing name says nothing: " << allLog();

    r.setInteger(0, 5);
    r.setString(2, "x");
    EXPECT_EQ(r.toString(), "5|null|x");

    Record narrow(set.get());  // as from a one-column query
    // The field set still knows three names, but the record now holds one value. "a" resolves to
    // position 1, past the end, so the result is a null pointer and not a Value holding null.
    narrow.initColumnCount(1);
    EXPECT_NE(narrow.getValue("_ID"), nullptr);
    EXPECT_EQ(narrow.getValue("a"), nullptr);
    EXPECT_EQ(narrow.getValue("b"), nullptr);
}

TEST_F(WrapperRecords, RecordComparisons)
{
    auto set = fieldsOf("_ID INTEGER PRIMARY KEY,a INTEGER,b TEXT");
    Record x(set.get()), y(set.get());
    x.setValue(0, "1", TYPE_INTEGER);
    x.setValue(1, "07", TYPE_INTEGER);
    x.setValue(2, "q", TYPE_TEXT);
    y.setValue(0, "2", TYPE_INTEGER);
    y.setValue(1, "7", TYPE_INTEGER);
    y.setValue(2, "q", TYPE_TEXT);
    // Keys 1 and 2 differ, yet the records match: "07" and "7" are equal as integers, and "q" is
    // the same text.
    EXPECT_TRUE(x.equalsValues(&y)) << "the key column is not compared";
    EXPECT_FALSE(x.equalsColumnValue(&y, "_ID"));
    EXPECT_TRUE(x.equalsColumnValue(&y, "a"));
    EXPECT_FALSE(x.equalsColumnValue(&y, "missing"));
    EXPECT_FALSE(x.equalsValues(nullptr));
    y.setValue(2, "r", TYPE_TEXT);
    EXPECT_FALSE(x.equalsValues(&y));
}
