// The furnishing rules on plain documents: the quad test, where released
// things come to rest, lines of beds and seats, carried furniture, storage
// and the save's clean-up.
#include <cmath>

#include <gtest/gtest.h>

#include <json/json.h>

#include "base/CCJsonText.h"
#include "playhouse/PlayHouseGeometry.h"

using namespace playhouse;

namespace {

Json::Value parseGeometry(const std::string& text)
{
    Json::Value v;
    EXPECT_TRUE(cocos2d::parseJsonText(text, v)) << text;
    return v;
}

// std::to_string gives six decimals. Besides labelling failures, the text serves for comparing two
// points in later tests: equal text means agreement to those six decimals.
std::string show(Point p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

}  // namespace

// The table's corners are x, y pairs running front-left, back-left, back-right, front-right, and a
// point on an edge counts as outside. Its left edge climbs from (100, 100) to (120, 140): at y 130
// it stands at x 115, so (110, 130) is outside, and at y 101 it stands at 100.5, so (105, 101) is
// inside.
TEST(PlayHouseQuad, AcceptsTheInsideOfConvexQuadsWhicheverCornerIsLower)
{
    // A table top seen in perspective, a rising front edge (P0 below P3),
    // which the arc-tangent form of the test rejected below P3, and the same
    // quad listed the other way round.
    const std::vector<float> table = {100, 100, 120, 140, 280, 140, 300, 100};
    // The front edge runs from (100, 100) to (300, 160), rising 0.3 per unit of x. At x 250 it is
    // at y 145, between the tested 120 and 150; at x 120 it is at y 106, just under the tested
    // 110.
    const std::vector<float> rising = {100, 100, 100, 200, 300, 240, 300, 160};
    // The table's corners taken backwards from the front-right one, so the edges turn the other
    // way. A test that accepted one sign of the turn would call this inside outside.
    const std::vector<float> reversed = {300, 100, 280, 140, 120, 140, 100, 100};
    struct Case {
        const std::vector<float>* quad;
        Point p;
        bool inside;
        const char* what;
    } cases[] = {
        {&table, {200, 120}, true, "middle"},
        {&table, {105, 101}, true, "near the front-left corner"},
        {&table, {110, 130}, false, "left of the slanted left edge"},
        {&table, {200, 100}, false, "on the front edge"},
        {&table, {200, 140}, false, "on the back edge"},
        {&table, {200, 141}, false, "above"},
        {&table, {50, 120}, false, "far left"},
        {&rising, {250, 150}, true, "inside, below the front-right corner's height"},
        {&rising, {120, 110}, true, "inside near the low corner"},
        {&rising, {250, 120}, false, "under the rising front edge"},
        {&reversed, {200, 120}, true, "corners listed counter-clockwise"},
    };
    for (const Case& c : cases) EXPECT_EQ(isPointInQuad(*c.quad, c.p), c.inside) << c.what << " " << show(c.p);

    EXPECT_FALSE(isPointInQuad({0, 0, 0, 0, 0, 0, 0, 0}, {0, 0})) << "a flat quad holds nothing";
    EXPECT_FALSE(isPointInQuad({0, 0, 0, 10, 10}, {1, 1})) << "fewer than 8 numbers";
}

namespace {

// A room with a floor, a table (id 200), a shelf behind door 301 and a hang
// point; free thing 0 is a 40 x 30 cup.
const char* kRoom = R"({
  "freeImgs": [ {"name": "cup.png", "pos": [0, 0], "zorder": 1},
                {"name": "cat.png", "type": "h0", "pos": [0, 0]} ],
  "limitingImgs": [ {"id": 301, "close_name": "door.png"} ],
  "replaceableImgs": [ {"close_name": "lamp.png", "open_name": "lamp_on.png", "pos": [5, 5]} ],
  "surfaces": [
    {"id": 0, "type": "a0", "limitedby": -1, "height": 740, "points": [0, 20, 80, 290, 1286, 290, 1366, 20]},
    {"id": 200, "type": "x", "limitedby": -1, "height": 600, "points": [885, 205, 900, 221, 1120, 221, 1135, 205]},
    {"id": 300, "type": "a0", "limitedby": 301, "hasboundary": true, "height": 290,
     "points": [205, 161, 215, 181, 385, 181, 395, 161]}
  ],
  "hangPoints": [ {"pos": [600, 600]} ]
})";

DropItem cup(Point at)
{
    DropItem item;
    item.kind = DropItem::Free;
    item.index = 0;
    item.position = at;
    item.width = 40;
    item.height = 30;
    // The position is the bottom centre: half of the width 40 lies to the left, so a cup at (300,
    // 170) covers x 280 to 320 and y 170 to 200.
    item.bounds = {at.x - 20, at.y, 40, 30};
    item.grabOrigin = {50, 50};
    return item;
}

}  // namespace

TEST(PlayHouseDrop, ReleasesComeToRestOnTheRightSurfaceOrGoBack)
{
    struct Case {
        const char* what;
        Point release;
        // The table and the floor have limitedby -1, so the answer matters just to the shelf. The
        // point (300, 170) is also inside the floor's quad, so the shut and the open case expect
        // the same place; the z-order in the next test tells the two surfaces apart.
        int doorState;  // of door 301
        // For the release at y 402.5 the table gives bottom 205, top 221 and H 600. That is
        // halfway between 205 and 600, so the thing lands halfway up the quad, at 205 + 8 = 213.
        Point expected;
    } cases[] = {
        {"inside the table's quad keeps the point", {1000, 210}, 0, {1000, 210}},
        // Above a flat-fronted table: bottom + (y - bottom) * (top - bottom) / (H - bottom).
        {"above the table falls onto it, further back", {1000, 402.5f}, 0, {1000, 205 + 197.5f * 16 / 395}},
        {"on the floor", {700, 100}, 0, {700, 100}},
        {"outside every surface goes back", {700, 10}, 0, {50, 50}},
        {"inside the shelf while its door is shut: the floor takes it", {300, 170}, 0, {300, 170}},
        {"inside the shelf with the door open: the shelf takes it", {300, 170}, 1, {300, 170}},
    };
    for (const Case& c : cases) {
        // The drop writes into the room, so each case parses a fresh one; otherwise an earlier
        // position would still stand when a refused thing is expected to keep [0, 0].
        Json::Value room = parseGeometry(kRoom);
        const Point p = dropPosition(room, cup(c.release), 1, [&](int) { return c.doorState; });
        EXPECT_NEAR(p.x, c.expected.x, 0.01) << c.what << " " << show(c.release);
        EXPECT_NEAR(p.y, c.expected.y, 0.01) << c.what << " " << show(c.release);
        const bool moved = !(c.expected.x == 50 && c.expected.y == 50);
        if (moved) {
            EXPECT_NEAR(room["freeImgs"][0]["pos"][0].asDouble(), c.expected.x, 0.01) << c.what;
            EXPECT_NEAR(room["freeImgs"][0]["pos"][1].asDouble(), c.expected.y, 0.01) << c.what;
        } else {
            EXPECT_EQ(room["freeImgs"][0]["pos"], parseGeometry("[0, 0]"))
                << c.what << ": the document keeps its place";
        }
    }
}

// The cup starts with z-order 1 in kRoom, and the drop on the shelf changes it to 0. The last
// release, at y 10, lies below the floor's front edge at y 20: the cup goes back, yet the search
// has still written a z-order, so the field is no proof that a surface took the thing.
TEST(PlayHouseDrop, TheSurfaceSearchWritesTheLastExaminedSurfacesZOrder)
{
    Json::Value room = parseGeometry(kRoom);
    dropPosition(room, cup({1000, 210}), 1, [](int) { return 1; });
    EXPECT_EQ(room["freeImgs"][0]["zorder"].asInt(), 1) << "the table (no door) took it";
    room = parseGeometry(kRoom);
    dropPosition(room, cup({300, 170}), 1, [](int) { return 1; });
    EXPECT_EQ(room["freeImgs"][0]["zorder"].asInt(), 0) << "the shelf behind the open door took it";
    room = parseGeometry(kRoom);
    dropPosition(room, cup({700, 10}), 1, [](int) { return 1; });
    EXPECT_EQ(room["freeImgs"][0]["zorder"].asInt(), 1) << "nothing took it; the floor was examined last";
}

TEST(PlayHouseDrop, BoundariesHeightsCharactersAndHangPoints)
{
    Json::Value room = parseGeometry(kRoom);
    DropItem tall = cup({300, 170});
    // The space is 129, from the front edge at 161 to the ceiling at 290. The cup's usual height
    // of 30 fits there, as the test before this one shows.
    tall.height = 290 - 161;  // exactly the shelf's space: refused (strict)
    Point p = dropPosition(room, tall, 1, [](int) { return 1; });
    EXPECT_NEAR(p.y, 170, 0.01) << "refused by the shelf, it lands on the floor at the same place";
    EXPECT_EQ(room["freeImgs"][0]["zorder"].asInt(), 1) << "the floor took it";

    DropItem wide = cup({300, 170});
    // The shelf is 190 wide at its front edge (205 to 395) and 170 at the back (215 to 385), so
    // 200 is too wide by either measure. The floor has no "hasboundary" and takes the thing.
    wide.width = 200;  // wider than the shelf
    room = parseGeometry(kRoom);
    dropPosition(room, wide, 1, [](int) { return 1; });
    EXPECT_EQ(room["freeImgs"][0]["zorder"].asInt(), 1) << "a thing wider than a bounded shelf is refused";

    DropItem cat = cup({1000, 210});
    cat.index = 1;
    cat.character = true;
    room = parseGeometry(kRoom);
    p = dropPosition(room, cat, 1, [](int) { return 1; });
    EXPECT_NEAR(p.y, 210, 0.01) << "the table's type has no a, b or c: a character passes it for the floor";

    DropItem picture = cup({590, 580});
    picture.hang = true;
    picture.bounds = {560, 560, 80, 60};
    room = parseGeometry(kRoom);
    p = dropPosition(room, picture, 1, [](int) { return 1; });
    EXPECT_EQ(show(p), show({600, 600})) << "snaps onto the hang point inside its bounds";
    // JsonCpp compares the type before the value, so the literal needs its decimals: an integer
    // 600 would not equal the real 600.0 that the drop writes.
    EXPECT_EQ(room["freeImgs"][0]["pos"], parseGeometry("[600.0, 600.0]"));
}

TEST(PlayHouseDrop, ASteepFrontEdgeNeverDividesByZero)
{
    // Released above this surface at x 120, the front edge's y measured
    // from its lower end is 100 + |(120 - 210) * (100 - 150) / (210 - 200)|
    // = 550, exactly the ceiling: there is no height to scale by, so the
    // surface is passed over instead of placing the thing at infinity.
    Json::Value room = parseGeometry(R"({"freeImgs": [{"pos": [0, 0]}], "surfaces": [
        {"type": "a0", "limitedby": -1, "height": 550, "points": [200, 150, 100, 200, 400, 210, 210, 100]}]})");
    DropItem item = cup({120, 300});
    item.width = 10;
    item.height = 10;
    const Point p = dropPosition(room, item, 0, nullptr);
    EXPECT_EQ(show(p), show(item.grabOrigin)) << "passed over: back to where it was picked up";
    // A ceiling of 600 leaves 50 above the edge's 550, so the divisor is no longer zero. The x
    // stays 120, because a fall changes y alone.
    room["surfaces"][0]["height"] = 600;  // now there is room above the edge
    const Point q = dropPosition(room, item, 0, nullptr);
    EXPECT_TRUE(std::isfinite(q.y)) << show(q);
    EXPECT_NEAR(q.x, 120, 0.01);
}

TEST(PlayHouseLine, CharactersComeToRestOnTheLine)
{
    // Point, vertical and horizontal lines are cases of their own. On a slanted line, a y below
    // the start or above the end gives that end point. Otherwise a point above the line keeps its
    // x and one below it keeps its y: on the line y = x / 2, (10, 40) drops to (10, 5) and (60,
    // 10) moves to (20, 10).
    struct Case {
        const char* what;
        const char* line;
        Point p;
        Point expected;
    } cases[] = {
        {"a point line", "[10, 20, 10, 20]", {50, 60}, {10, 20}},
        {"a vertical line keeps y", "[10, 20, 10, 80]", {50, 60}, {10, 60}},
        {"a horizontal line keeps x", "[10, 20, 90, 20]", {50, 60}, {50, 20}},
        {"below the start", "[0, 0, 100, 100]", {50, -5}, {0, 0}},
        {"above the end", "[0, 0, 100, 100]", {50, 120}, {100, 100}},
        {"above a rising line drops onto it", "[0, 0, 100, 50]", {10, 40}, {10, 5}},
        {"below a rising line moves across onto it", "[0, 0, 100, 50]", {60, 10}, {20, 10}},
        {"straight above the start", "[0, 0, 100, 50]", {0, 10}, {0, 0}},
        {"not four numbers", "[0, 0, 100]", {7, 8}, {7, 8}},
    };
    for (const Case& c : cases) {
        const Point p = lineProjection(c.p, parseGeometry(c.line));
        EXPECT_NEAR(p.x, c.expected.x, 0.01) << c.what << " " << c.line << " " << show(c.p);
        EXPECT_NEAR(p.y, c.expected.y, 0.01) << c.what << " " << c.line << " " << show(c.p);
    }
    // Beds place the character by "sitAnchor", seats by "lieAnchor".
    const Json::Value cat = parseGeometry(R"({"sitAnchor": [0.5, 0.25], "lieAnchor": [0.25, 0]})");
    // The horizontal line first gives (50, 20). In x the anchors are both 0.5, so x stays; in y, 0
    // - 0.25 over the height 40 takes 10 away. For the seat, 0.5 - 0.25 over the width 100 adds 25
    // to x.
    Point bed = linePosition({50, 60}, parseGeometry("[10, 20, 90, 20]"), 0, cat, 100, 40, {0.5f, 0});
    EXPECT_EQ(show(bed), show({50, 10})) << "lying: 0.25 of 40 lower";
    Point seat = linePosition({50, 60}, parseGeometry("[10, 20, 90, 20]"), 1, cat, 100, 40, {0.5f, 0});
    EXPECT_EQ(show(seat), show({75, 20})) << "sitting: 0.25 of 100 to the right";
}

namespace {

// Furniture 150 with doors 101 and 160 (group 1), door 50 and an id-less
// door (group 0), shelves 150 and an id-less floor; a lamp with id 50 and
// things with ids 0 and 1.
const char* kLinked = R"({
  "freeImgs": [ {"name": "ball.png", "id": 0, "delete": 0}, {"name": "teddy.png", "id": 1, "delete": 1} ],
  "stableImgs": [ {"name": "cupboard.png", "id": 150, "pos": [300, 100], "zorder": 10} ],
  "replaceableImgs": [ {"close_name": "lamp.png", "open_name": "lamp_on.png", "id": 50} ],
  "limitingImgs": [ {"id": 101, "pos": [210.7, 130.2]}, {"id": 160, "pos": [300, 130]},
                    {"id": 50, "pos": [20, 20]}, {"pos": [40, 40]} ],
  "surfaces": [ {"type": "a0", "points": [0, 20, 80, 290, 1286, 290, 1366, 20], "height": 740},
                {"id": 150, "points": [205, 161, 215, 181, 385, 181, 395, 161], "line": [1, 2, 3, 4],
                 "height": 290.6},
                {"id": 50, "points": [1, 1, 1, 2, 2, 2, 2, 1], "height": 9} ]
})";

// An entry without "del" reads as null, which asInt turns into 0, so it does not count. The
// indices come out ascending, as the cases list them.
std::vector<int> marked(const Json::Value& list)
{
    std::vector<int> out;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i)
        if (list[i]["del"].asInt() == 1) out.push_back(static_cast<int>(i));
    return out;
}

}  // namespace

TEST(PlayHouseStorage, LinkedDoorsAndShelvesGoOnlyWithTheirFurniture)
{
    struct Case {
        const char* what;
        // The table pairs kind 1 with freeImgs, 6 with stableImgs and 7 with replaceableImgs.
        // Doors go by the hundreds of their id (101 and 160 with 150) and group 0 links none,
        // while a shelf needs the very same id, which is why lamp 50 takes shelf 50 but not door
        // 50.
        int kind, index;
        std::vector<int> doors, shelves;
        const char* list;
    } cases[] = {
        {"a thing with id 0 goes alone", 1, 0, {}, {}, "freeImgs"},
        {"a thing with id 1 goes alone", 1, 1, {}, {}, "freeImgs"},
        {"furniture 150 takes doors 101 and 160 and shelf 150", 6, 0, {0, 1}, {1}, "stableImgs"},
        {"a lamp with id 50 takes shelf 50 but no door of group 0", 7, 0, {}, {2}, "replaceableImgs"},
    };
    for (const Case& c : cases) {
        Json::Value room = parseGeometry(kLinked);
        const Json::Value stored = makeStorageEntry(room, c.kind, c.index, 4, {1300, 60}, "");
        ASSERT_TRUE(stored.isObject()) << c.what;
        EXPECT_EQ(marked(room["limitingImgs"]), c.doors) << c.what;
        EXPECT_EQ(marked(room["surfaces"]), c.shelves) << c.what;
        EXPECT_EQ(stored["limitingImgs"].size(), c.doors.size()) << c.what;
        EXPECT_EQ(stored["surfaces"].size(), c.shelves.size()) << c.what;
        EXPECT_EQ(stored[c.list].size(), 1u) << c.what;
        EXPECT_FALSE(stored[c.list][0].isMember("del")) << c.what << ": the stored copy is taken before marking";
        EXPECT_EQ(room[c.list][c.index]["del"].asInt(), 1) << c.what;
        EXPECT_EQ(stored["pos"], parseGeometry("[1300.0, 60.0]")) << c.what;
    }
    Json::Value room = parseGeometry(kLinked);
    Json::Value teddy = makeStorageEntry(room, 1, 1, 4, {0, 0}, "");
    EXPECT_EQ(teddy["imgName"].asString(), "teddy.png");
    EXPECT_EQ(teddy["delete"].asInt(), 1);
    Json::Value cat = makeStorageEntry(room, 1, 0, 4, {0, 0}, "cat_stand.png");
    EXPECT_EQ(cat["imgName"].asString(), "cat_stand.png") << "a character is stored with its standing picture";
    EXPECT_TRUE(makeStorageEntry(room, 2, 0, 4, {0, 0}, "").isNull()) << "doors are not stored on their own";
}

TEST(PlayHouseSettle, CarriedFurnitureTakesItsDoorsAndShelvesAlong)
{
    Json::Value room = parseGeometry(kLinked);
    // The move is (40.5, -9.75). A door takes it exactly, while a shelf takes it cut to (40, -9):
    // 205 becomes 245, 161 becomes 152, and the line's 2 becomes -7. The returned indices are
    // those of the linked doors.
    const std::vector<int> doors = settleStableEntry(room, 0, 4, {340.5f, 90.25f}, {300, 100});
    EXPECT_EQ(doors, (std::vector<int>{0, 1}));
    EXPECT_EQ(room["stableImgs"][0]["pos"], parseGeometry("[340.5, 90.25]"));
    // Doors: trunc(old) + exact difference.
    EXPECT_NEAR(room["limitingImgs"][0]["pos"][0].asDouble(), 210 + 40.5, 1e-4);
    EXPECT_NEAR(room["limitingImgs"][0]["pos"][1].asDouble(), 130 - 9.75, 1e-4);
    EXPECT_EQ(room["limitingImgs"][2]["pos"], parseGeometry("[20, 20]")) << "door 50 has no group";
    EXPECT_EQ(room["limitingImgs"][3]["pos"], parseGeometry("[40, 40]")) << "an id-less door has no group";
    // Shelves: trunc(old) + trunc(difference), as whole numbers; height real.
    EXPECT_EQ(room["surfaces"][1]["points"], parseGeometry("[245, 152, 255, 172, 425, 172, 435, 152]"));
    EXPECT_EQ(room["surfaces"][1]["line"], parseGeometry("[41, -7, 43, -5]"));
    EXPECT_NEAR(room["surfaces"][1]["height"].asDouble(), 290 - 9.75, 1e-4);
    EXPECT_EQ(room["surfaces"][0]["points"][0].asInt(), 0) << "the id-less floor stays";
}

// A shelf whose coordinates a hand left beyond int's range moves with its
// piece to the range's ends, as whole numbers; the others move as ever.
TEST(PlayHouseSettle, ShelfCoordinatesOutOfRangeStopAtTheRangesEnds)
{
    // The shift is again (40, -9): 205 and 162 become 245 and 153, while 2147483647 + 40 and
    // -2147483648 - 9 leave int's range and stop at its ends. Clamping has to come before the
    // conversion, since converting a double such as 1e308 to int is undefined in C++.
    Json::Value room = parseGeometry(R"({
      "stableImgs": [ {"id": 300, "name": "cupboard.png", "pos": [300, 100]} ],
      "surfaces": [ {"id": 300, "points": [4e16, -4e16, 1e308, -1e308, 205, 162, 2147483647, -2147483648],
                     "line": [3e10, 1, 2, -3e10], "height": 5} ]
    })");
    settleStableEntry(room, 0, 0, {340.5f, 90.25f}, {300, 100});
    EXPECT_EQ(room["surfaces"][0]["points"],
              parseGeometry("[2147483647, -2147483648, 2147483647, -2147483648, 245, 153, 2147483647, -2147483648]"));
    EXPECT_EQ(room["surfaces"][0]["line"], parseGeometry("[2147483647, -8, 42, -2147483648]"));
}

TEST(PlayHouseSave, MarkedEntriesLeaveTheDocument)
{
    Json::Value room = parseGeometry(R"({
      "freeImgs": [ {"n": 0}, {"n": 1, "del": 1}, {"n": 2, "del": 0}, {"n": 3} ],
      "stableImgs": [ {"n": 0, "del": 1.0} ],
      "limitingImgs": [ {"n": 0}, {"n": 1, "del": 1} ],
      "replaceableImgs": [ {"n": 0, "del": 1}, {"n": 1} ],
      "surfaces": [ {"n": 0, "del": 2}, {"n": 1, "del": 1} ],
      "hangPoints": [ {"del": 1} ]
    })");
    // The 3 counts the free things that were built: the entry with n 3 sits at index 3, so it goes
    // though it has no mark. A mark of 1.0 counts as 1; a 2 does not count.
    const Json::Value saved = dropDeletedEntries(room, 3, 1, 2);
    EXPECT_EQ(saved["freeImgs"], parseGeometry(R"([{"n": 0}, {"n": 2, "del": 0}])"))
        << "entries past the built count go too";
    EXPECT_EQ(saved["stableImgs"], parseGeometry("[]"));
    EXPECT_EQ(saved["limitingImgs"], parseGeometry(R"([{"n": 0}])"));
    EXPECT_EQ(saved["replaceableImgs"], parseGeometry(R"([{"n": 1}])"));
    EXPECT_EQ(saved["surfaces"], parseGeometry(R"([{"n": 0, "del": 2}])"));
    EXPECT_EQ(saved["hangPoints"].size(), 1u) << "other lists are left alone";
    EXPECT_FALSE(saved.isMember("groupImgs")) << "no list is made up";
}

TEST(PlayHouseRules, ZOrdersAndCurtainScale)
{
    // The build order is the y cut to a whole number, 200.9 giving 200, plus 768 when the second
    // argument is 1. A drop's order is 1000 higher with 1 than with 0.
    EXPECT_EQ(freeBuildZOrder(200, 1), 968);
    EXPECT_EQ(freeBuildZOrder(200.9f, 0), 200);
    EXPECT_EQ(freeDropZOrder(200, 1), 1568);
    EXPECT_EQ(freeDropZOrder(200, 0), 568);
    EXPECT_FLOAT_EQ(curtainScale(3, 250, 100, 150), 1.0f) << "stretched past its width: fully drawn";
    // 145 and 55 both lie 45 from the curtain's position 100, on opposite sides, so kinds 3 and 4
    // mirror each other and give the same 0.4.
    EXPECT_FLOAT_EQ(curtainScale(3, 145, 100, 150), 0.4f);
    EXPECT_FLOAT_EQ(curtainScale(4, 55, 100, 150), 0.4f) << "kind 4 extends to the left";
    EXPECT_FLOAT_EQ(curtainScale(3, 0, 100, 150), 0.2f) << "never thinner than 0.2";
    EXPECT_FLOAT_EQ(curtainScale(3, 0, 100, 0), 1.0f) << "a curtain without a picture";
}
