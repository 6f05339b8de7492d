// Painting rows of the gallery.
#include <gtest/gtest.h>

#include "DbTestSupport.h"

namespace {
// The shared flag and the updated time are the same for each row made here, so an order seen in a
// test can't come from them.
DBService::Row painting(const std::string& id, const std::string& type, const std::string& data)
{
    return {{"id", id}, {"type", type}, {"shared", "1"}, {"data", data}, {"updated", "2026-12-01 10:00:00"}};
}
}  // namespace

class ServiceDrawing : public DbTest {};

TEST_F(ServiceDrawing, StoresEachPaintingOnce)
{
    EXPECT_EQ(DBService::drawing_addPainting(painting("10", "drawing", "{\"lines\":[]}")), 1);
    // The same painting id a second time gives 0 and adds no row, which the count of 1 below
    // confirms.
    EXPECT_EQ(DBService::drawing_addPainting(painting("10", "drawing", "{\"lines\":[]}")), 0);
    EXPECT_EQ(DBService::drawing_countOfType("drawing"), 1);
    EXPECT_EQ(DBService::drawing_getPaintingDataFromID("10"), "{\"lines\":[]}");
}

// Before: a painting whose document was empty counted as not stored, so it was
// stored again and its lookup found two rows and returned "" from then on.
TEST_F(ServiceDrawing, AnEmptyDocumentIsNotStoredTwice)
{
    EXPECT_EQ(DBService::drawing_addPainting(painting("11", "coloring", "")), 1);
    EXPECT_EQ(DBService::drawing_addPainting(painting("11", "coloring", "")), 0);
    EXPECT_EQ(DBService::drawing_countOfType("coloring"), 1);
    // The lookup gives "" both for a stored empty document and for a failed lookup. Only its log
    // line tells them apart, so the log is emptied first and then searched for a count of two
    // rows.
    log.clear();
    EXPECT_EQ(DBService::drawing_getPaintingDataFromID("11"), "");
    EXPECT_FALSE(logged("recordCount()=2")) << allLog();
}

TEST_F(ServiceDrawing, NewestIdsByStoringOrder)
{
    // With no row of the type the answer is "0", not an empty string.
    EXPECT_EQ(DBService::drawing_getLatestIdOfType("shared"), "0");
    // The four calls store 30, 7, 12 and 9 in that order, so they get _ID 1 to 4. Of the "shared"
    // ones, 9 is newest although 30 is the highest id, which separates storing order from id
    // order.
    DBService::drawing_addPainting(painting("30", "shared", "a"));
    DBService::drawing_addPainting(painting("7", "shared", "b"));
    DBService::drawing_addPainting(painting("12", "drawing", "c"));
    DBService::drawing_addPainting(painting("9", "shared", "d"));
    EXPECT_EQ(DBService::drawing_getLatestIdOfType("shared"), "9") << "the one stored last, not the highest id";
    EXPECT_EQ(DBService::drawing_getLatestIdOfType("SHARED"), "9") << "kinds match whatever their case";

    // The ids come newest first: 9 (_ID 4), 7 (_ID 2), 30 (_ID 1). Painting 12 is missing because
    // it is of another type.
    EXPECT_EQ(DBService::drawing_getIdsOfTypeExcept("shared", {}), (std::vector<std::string>{"9", "7", "30"}));
    EXPECT_EQ(DBService::drawing_getIdsOfTypeExcept("Shared", {"7", "30"}), (std::vector<std::string>{"9"}));
    // Put into a list in brackets as it stands, this entry would close the bracket and add a
    // condition that is true for each row. It is dropped instead, so the result equals the one for
    // an empty list.
    EXPECT_EQ(DBService::drawing_getIdsOfTypeExcept("shared", {"1) or (1=1"}),
              (std::vector<std::string>{"9", "7", "30"}))
        << "an id that is not a number leaves nothing out and adds no SQL";
    // The type is text, so it can't be checked for being a number. The quote in it has to stay
    // part of the compared value, and no row has such a type.
    EXPECT_TRUE(DBService::drawing_getIdsOfTypeExcept("shared' or '1'='1", {}).empty());

    // The arguments are how many rows to skip and how many to return. Newest first over all types
    // the order is 9, 12, 7, 30, so skipping one and taking two gives 12 and then 7, whose data is
    // "b".
    DBService::Rows page = DBService::drawing_getPaintings(1, 2);
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0].at("id"), "12");
    EXPECT_EQ(page[0].at("_ID"), "3");
    EXPECT_EQ(page[1].at("data"), "b");
    // A page row doesn't carry the type, so callers can't read it from here.
    EXPECT_EQ(page[1].count("type"), 0u);
}

TEST_F(ServiceDrawing, DeletingAPaintingAndItsLogLine)
{
    // The document holds a single quote as well as escaped double quotes; it must come back byte
    // for byte from the SQL text it was written with.
    DBService::drawing_addPainting(painting("5", "user_drawing", "{\"name\":\"Ann's \\\"cat\\\"\"}"));
    EXPECT_EQ(DBService::drawing_getPaintingDataFromID("5"), "{\"name\":\"Ann's \\\"cat\\\"\"}");
    DBService::drawing_deletePainting("5 or 1=1");  // not a number: deletes nothing
    EXPECT_EQ(DBService::drawing_countOfType("user_drawing"), 1);
    DBService::drawing_deletePainting("5");
    // Emptied so that the one line expected below can only come from the lookup that follows.
    log.clear();
    EXPECT_EQ(DBService::drawing_getPaintingDataFromID("5"), "");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "DBG->DBService::drawing_getPaintingDataFromID : ERROR !!!!drawing->recordCount()=0");
}

TEST_F(ServiceDrawing, UnreachableHelpersStillWork)
{
    // No id and no updated value are given here. The insert fills in updated itself, as a plain
    // number and not in the date form that painting() uses.
    int id = DBService::drawing_insert({{"type", "drawing"}, {"data", "x"}});
    EXPECT_EQ(id, 1);
    DBService::Rows rows = DBService::drawing_getPaintings(0, 10);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(db::isSqlNumber(rows[0].at("updated"))) << "updated holds the seconds: " << rows[0].at("updated");
    DBService::drawing_deleteAll();
    EXPECT_EQ(DBService::drawing_countOfType("drawing"), 0);
}

// An accepted update replaces the stored data: the gallery and the views
// never show the old one. A painting the table does not hold yet gets no row:
// its id would move the start of the next list download past paintings the
// service holds below it.
TEST_F(ServiceDrawing, AnAcceptedUpdateReplacesTheRowAndAddsNone)
{
    // The result tells whether a stored row was changed. With an empty table there is none, so it
    // is false, and the newest id stays "0".
    EXPECT_FALSE(
        DBService::drawing_updatePainting({{"id", "57"}, {"type", "user_drawing"}, {"shared", "2"}, {"data", "v1"}}));
    EXPECT_EQ(DBService::drawing_countOfType("user_drawing"), 0) << "no row for a painting not stored";
    EXPECT_EQ(DBService::drawing_getLatestIdOfType("user_drawing"), "0");

    DBService::drawing_addPainting(painting("57", "user_drawing", "v1"));
    // An update without a share value keeps the row's.
    ASSERT_TRUE(DBService::drawing_updatePainting({{"id", "57"}, {"data", "v2 'quoted'"}}));
    EXPECT_EQ(DBService::drawing_getPaintingDataFromID("57"), "v2 'quoted'");
    EXPECT_EQ(DBService::drawing_countOfType("user_drawing"), 1) << "still one row";
    // The count above looks at one type only. Asking for up to five rows of any type shows that
    // the update added no row under another type either.
    DBService::Rows rows = DBService::drawing_getPaintings(0, 5);
    ASSERT_EQ(rows.size(), 1u);

    ASSERT_TRUE(DBService::drawing_updatePainting({{"id", "57"}, {"shared", "0"}, {"data", "v3"}}));
    EXPECT_EQ(DBService::drawing_getPaintingDataFromID("57"), "v3");

    EXPECT_FALSE(DBService::drawing_updatePainting({{"id", ""}, {"data", "x"}})) << "no id, nothing stored";
    // Used unchecked in a where clause, this id would match each row and overwrite painting 57.
    // The lookup below still finds "v3".
    EXPECT_FALSE(DBService::drawing_updatePainting({{"id", "57 or 1=1"}, {"data", "x"}})) << "not a number";
    EXPECT_EQ(DBService::drawing_getPaintingDataFromID("57"), "v3");
}
