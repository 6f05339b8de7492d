// Column-definition parsing and writing.
#include <gtest/gtest.h>

#include <memory>

#include "database/Field.h"

using namespace db;

// Each text is parsed and then written out again. The two need not agree: the parser drops some
// words and renames the key column, and the table pins down which.
TEST(WrapperFields, ColumnDefinitionTable)
{
    // For a text that does not parse, the fields after parses are placeholders and are not
    // compared.
    struct Case {
        const char* text;
        bool parses;
        const char* name;
        int type;
        int flags;
        bool key;
        const char* definition;
    };
    // Type names count in capitals only, so "integer" fails. After NOT NULL a following UNIQUE is
    // dropped, while UNIQUE alone is written with PRIMARY KEY NOT NULL as well. An integer primary
    // key becomes "_ID" whatever its name, and AUTOINCREMENT is lost.
    const Case cases[] = {
        {"age integer", false, "", 0, 0, false, ""},
        {"age", false, "", 0, 0, false, ""},
        {"age INT", false, "", 0, 0, false, ""},
        {"price DECIMAL", false, "", 0, 0, false, ""},
        {"", false, "", 0, 0, false, ""},
        {"note TEXT NOT NULL UNIQUE", true, "note", TYPE_TEXT, FLAG_NOT_NULL, false, "note TEXT NOT NULL"},
        {"code TEXT UNIQUE", true, "code", TYPE_TEXT, FLAG_UNIQUE, false, "code TEXT PRIMARY KEY NOT NULL UNIQUE"},
        {"x INTEGER PRIMARY KEY NOT NULL", true, "_ID", TYPE_INTEGER, FLAG_PRIMARY_KEY, true,
         "_ID INTEGER PRIMARY KEY"},
        {"_ID INTEGER PRIMARY KEY AUTOINCREMENT", true, "_ID", TYPE_INTEGER, FLAG_PRIMARY_KEY, true,
         "_ID INTEGER PRIMARY KEY"},
        {"user_id         INTEGER", true, "user_id", TYPE_INTEGER, 0, false, "user_id INTEGER"},
        {"ratio REAL", true, "ratio", TYPE_REAL, 0, false, "ratio REAL"},
        {"n INTEGER NOT NULL", true, "n", TYPE_INTEGER, FLAG_NOT_NULL, false, "n INTEGER NOT NULL"},
    };
    for (const Case& c : cases) {
        // The parser returns null for text it cannot read; otherwise the caller owns the field.
        std::unique_ptr<Field> f(Field::createFromDefinition(c.text));
        ASSERT_EQ(f != nullptr, c.parses) << "column text: [" << c.text << "]";
        if (!f) continue;
        EXPECT_EQ(f->getName(), c.name) << c.text;
        EXPECT_EQ(f->getType(), c.type) << c.text;
        EXPECT_EQ(f->getFlags(), c.flags) << c.text;
        EXPECT_EQ(f->isIdField(), c.key) << c.text;
        EXPECT_EQ(f->getDefinition(), c.definition) << c.text;
    }
}

TEST(WrapperFields, FlagTestsFollowTheBitValues)
{
    // The unique flag contains the bits of the other two, so a unique field answers yes to all
    // three. In reverse, primary key and not null together read as unique.
    Field unique("u", TYPE_TEXT, FLAG_UNIQUE);
    EXPECT_TRUE(unique.isUnique() && unique.isPrimaryKey() && unique.isNotNull());
    Field both("b", TYPE_TEXT, FLAG_PRIMARY_KEY | FLAG_NOT_NULL);
    EXPECT_TRUE(both.isUnique());
    Field none("n", TYPE_NONE);
    EXPECT_EQ(none.getDefinition(), "n");
    EXPECT_EQ(Field(FIELD_KEY).getDefinition(), "_ID INTEGER PRIMARY KEY");
    // Times and booleans have types of their own in the program but are stored as integers.
    EXPECT_EQ(Field("t", TYPE_TIME).getTypeStr(), "INTEGER");
    EXPECT_EQ(Field("b", TYPE_BOOL).getTypeStr(), "INTEGER");
}

TEST(WrapperFields, ColumnListTable)
{
    struct Case {
        const char* text;
        bool parses;
        const char* names;
    };
    // An empty piece between or after commas is skipped, but a single space is a piece and fails
    // the whole list, as does one bad column. An empty text gives an empty set, not null.
    const Case cases[] = {
        {"a INTEGER,,b TEXT", true, "a, b"},
        {"a INTEGER,b TEXT,", true, "a, b"},
        {"a INTEGER,b TEXT, ", false, ""},
        {"a INTEGER,b integer", false, ""},
        {"", true, ""},
        {"_ID INTEGER PRIMARY KEY AUTOINCREMENT,user_id         INTEGER,courseware_id   INTEGER,type            TEXT",
         true, "_ID, user_id, courseware_id, type"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<FieldSet> set(FieldSet::createFromDefinition(c.text));
        ASSERT_EQ(set != nullptr, c.parses) << "list: [" << c.text << "]";
        if (set) {
            EXPECT_EQ(set->getNames(), c.names) << c.text;
        }
    }
}

TEST(WrapperFields, DrawingListLookupAndListings)
{
    std::unique_ptr<FieldSet> set(FieldSet::createFromDefinition(
        "_ID INTEGER PRIMARY KEY AUTOINCREMENT,id INTEGER,type TEXT,data TEXT,shared INTEGER,updated TEXT"));
    ASSERT_TRUE(set);
    EXPECT_EQ(set->getNames(), "_ID, id, type, data, shared, updated");
    EXPECT_EQ(set->getDefinition(),
              "_ID INTEGER PRIMARY KEY, id INTEGER, type TEXT, data TEXT, shared INTEGER, updated TEXT");
    // Names are compared with their case, so "_id" does not find "_ID".
    EXPECT_EQ(set->getByName("_id"), nullptr);
    ASSERT_NE(set->getByName("data"), nullptr);
    // Indexes start at 0 with "_ID", which puts data at 3. An index outside the set gives null.
    EXPECT_EQ(set->getByName("data")->getIndex(), 3);
    EXPECT_EQ(set->getByIndex(-1), nullptr);
    EXPECT_EQ(set->getByIndex(set->count()), nullptr);
    EXPECT_EQ(set->definitionHash().size(), 40u);

    FieldSet copy = *set;  // a copy has its own index
    EXPECT_EQ(copy.getByName("updated")->getIndex(), 5);

    // The array carries no length; the end marker closes it and is not counted.
    const Field list[] = {Field("a", TYPE_INTEGER), Field("a", TYPE_TEXT), Field(FIELD_END_OF_LIST)};
    FieldSet dup(list);
    EXPECT_EQ(dup.count(), 2);
    EXPECT_EQ(dup.getByName("a")->getIndex(), 1) << "the later of two fields of one name is found";
    // The cast selects the array constructor, for which a null list means no fields.
    EXPECT_EQ(FieldSet(static_cast<const Field*>(nullptr)).count(), 0);
}
