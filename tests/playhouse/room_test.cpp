// A room built from a small fixture document and furnished by touches: the
// node tree (kinds, tags, z-orders, groups), the one-second long press, the
// drag tolerance, releases onto surfaces, curtains, and leaving through the
// home icon with a thing in hand.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../tools/tools_support.h"
#include "playhouse_test_support.h"
#include "base/CCJsonText.h"
#include "playhouse/PH_Base.h"
#include "playhouse/PH_OverView.h"
#include "playhouse/PH_RoomScenes.h"
#include "playhouse/PlayHouseDocuments.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;
using playhouse_test::parse;
using playhouse_test::readFile;
using tools_test::ToolSceneTest;

namespace {

// Free: a cup (zorder 1) and a ball (zorder 0); a cupboard (id 300) with
// door 301 and a shelf; a sofa (id 100); a curtain and a never-reacting
// transformable; a still and a moving fish tank; a lamp; a table surface and
// the floor. One picture is missing on purpose.
const char* kFixture = R"({
  "settledImgs": [ {"name": "ph_parlour_bg.png", "anchor": [0, 0], "pos": [0, 0], "zorder": -10} ],
  "freeImgs": [
    {"name": "ph_thing_cup.png", "anchor": [0.5, 0], "pos": [700, 100], "zorder": 1},
    {"name": "ph_thing_ball.png", "anchor": [0.5, 0], "pos": [400, 200], "zorder": 0},
    {"name": "no_such_picture.png", "anchor": [0.5, 0], "pos": [900, 60], "zorder": 1}
  ],
  "limitingImgs": [ {"id": 301, "close_name": "ph_parlour_cupboard_door.png", "anchor": [0, 0], "pos": [202, 134],
                     "zorder": 780} ],
  "transformableImgs": [
    {"close_name": "ph_parlour_curtain_l.png", "anchor": [0, 1], "pos": [664, 690], "zorder": 5, "scaleType": 0},
    {"close_name": "ph_parlour_curtain_r.png", "anchor": [1, 1], "pos": [944, 690], "zorder": 5, "scaleType": 2}
  ],
  "groupImgs": [
    {"imgs": ["ph_parlour_fishtank.png", "ph_parlour_fish_a.png"], "anchor": [0.5, 0], "pos": [420, 492], "moveType": 0},
    {"imgs": ["ph_parlour_fishtank.png", "ph_parlour_fish_a.png", "ph_parlour_fish_b.png"], "anchor": [0.5, 0],
     "pos": [1200, 492], "moveType": 1, "points": [50, 90, 85, 60]}
  ],
  "stableImgs": [
    {"id": 300, "name": "ph_parlour_cupboard.png", "anchor": [0.5, 0], "pos": [300, 120], "zorder": 10},
    {"id": 100, "name": "ph_parlour_sofa.png", "anchor": [0.5, 0], "pos": [620, 150], "zorder": 20}
  ],
  "replaceableImgs": [ {"close_name": "ph_parlour_lamp_off.png", "open_name": "ph_parlour_lamp_on.png",
                        "anchor": [0.5, 0], "pos": [840, 150], "zorder": 40, "response": "b0", "move": true} ],
  "surfaces": [
    {"id": 0, "type": "a0", "limitedby": -1, "height": 740, "points": [0, 20, 80, 290, 1286, 290, 1366, 20]},
    {"id": 300, "type": "a0", "limitedby": 301, "hasboundary": true, "height": 290,
     "points": [205, 161, 215, 181, 385, 181, 395, 161]},
    {"id": 200, "type": "a0", "limitedby": -1, "height": 600, "points": [885, 205, 900, 221, 1120, 221, 1135, 205]}
  ]
})";

// Every test gets a freshly built room. The room pointer belongs to the running scene, so the
// tests that leave through the home icon look at the written files and the newly running scene
// afterwards and no longer touch it.
class RoomTest : public ToolSceneTest {
protected:
    void SetUp() override
    {
        // Installing comes first, because the saving tests read the room file and the hub from the
        // document folder. The room itself is built from kFixture; "ph_parlour.json" names the
        // file it is saved to when the child leaves. A failed assertion in SetUp keeps the test
        // body from running on a null room.
        ASSERT_TRUE(playhouse::installIfNeeded());
        // The bedroom adds nothing to the base layer (no weather, no areas).
        driver.run(PH_Room::scene(0, parse(kFixture), "ph_parlour.json"));
        room = driver.findRunning<PH_Base>();
        ASSERT_NE(room, nullptr);
    }
    // Yields null both for a tag that is not there and for a child of another class. Only the
    // building test asserts each item first; the others rely on the fixture's lists keeping their
    // order.
    PH_MYSprite* item(int tag) { return dynamic_cast<PH_MYSprite*>(room->getChildByTag(tag)); }
    std::string roomFile() { return playhouse::documentPath("ph_parlour.json"); }
    std::string hubFile() { return playhouse::documentPath("ph_homeview.json"); }
    PH_Base* room = nullptr;
};

}  // namespace

TEST_F(RoomTest, BuildsOneItemPerEntryWithItsKindTagAndZOrder)
{
    // A tag is the base of the entry's list plus its index in that list. A free thing's z-order is
    // its y, with 768 added when its "zorder" is 1: the cup at y 100 gets 868, the ball with
    // zorder 0 at y 200 gets 200. The other kinds take "zorder" as written, and the groups, which
    // give none, get 0. The two curtains differ in kind because their scaleType is 0 and 2.
    struct Case {
        int tag, kind, z;
    } cases[] = {
        {PH_Base::kTagFree + 0, 1, 100 + 768},  {PH_Base::kTagFree + 1, 1, 200},
        {PH_Base::kTagFree + 2, 1, 60 + 768},   {PH_Base::kTagLimiting + 0, 2, 780},
        {PH_Base::kTagTransformable + 0, 3, 5}, {PH_Base::kTagTransformable + 1, 0, 5},
        {PH_Base::kTagGroup + 0, 5, 0},         {PH_Base::kTagGroup + 1, 5, 0},
        {PH_Base::kTagStable + 0, 6, 10},       {PH_Base::kTagStable + 1, 6, 20},
        {PH_Base::kTagReplaceable + 0, 7, 40},
    };
    for (const Case& c : cases) {
        PH_MYSprite* it = item(c.tag);
        // Fatal, since the next lines dereference the item; the streamed tag tells which row of
        // the table failed.
        ASSERT_NE(it, nullptr) << "tag " << c.tag;
        EXPECT_EQ(it->kind, c.kind) << "tag " << c.tag;
        EXPECT_EQ(it->getZOrder(), c.z) << "tag " << c.tag;
    }
    // The entry with the missing picture is counted as well, so the indices of the document and
    // the tags stay in step.
    EXPECT_EQ(room->freeCount, 3);
    EXPECT_EQ(room->stableCount, 2);
    EXPECT_EQ(room->limitingCount, 1);
    // cocos2d creates the array of children with the first child, so a node without children may
    // return null here instead of an empty array.
    EXPECT_TRUE(item(PH_Base::kTagStable + 1)->getChildren() == nullptr ||
                item(PH_Base::kTagStable + 1)->getChildrenCount() == 0);
    EXPECT_EQ(item(PH_Base::kTagGroup + 0)->getChildrenCount(), 0u) << "a group that does not move has no members";
    // The first of the three pictures is the tank itself, which leaves two members. The group with
    // moveType 0 also lists a fish, yet gets no member for it.
    ASSERT_EQ(item(PH_Base::kTagGroup + 1)->getChildrenCount(), 2u);
    for (unsigned i = 0; i < 2; ++i) {
        CCNode* fish = static_cast<CCNode*>(item(PH_Base::kTagGroup + 1)->getChildren()->objectAtIndex(i));
        EXPECT_NE(dynamic_cast<CCSpeed*>(fish->getActionByTag(PH_Base::kActionMemberSpeed)), nullptr)
            << "member " << i << " swims";
    }
    EXPECT_TRUE(item(PH_Base::kTagReplaceable + 0)->movable);
    ASSERT_NE(room->shadeLayer, nullptr);
    // At 3000 the shade lies above lifted furniture, which goes to 2000. Its opacity is 20 while
    // no curtain is open and 0 once one is.
    EXPECT_EQ(room->shadeLayer->getZOrder(), 3000);
    EXPECT_EQ(room->shadeLayer->getOpacity(), 20);
    CCNode* home = room->getChildByTag(PH_Base::kTagHomeIcon);
    ASSERT_NE(home, nullptr);
    // Tests further down aim at this spot with the literal point (screenWidth - 60, 55), so moving
    // the icon means changing them too.
    EXPECT_EQ(home->getPosition().x, screenWidth - 60);
    EXPECT_EQ(home->getPosition().y, 55);
    const std::string placeholder = EngineDriver::textureFile(item(PH_Base::kTagFree + 2));
    EXPECT_NE(placeholder.find("ph_placeholder.png"), std::string::npos)
        << "a missing picture shows the placeholder, got " << placeholder;
}

TEST_F(RoomTest, HoldingFurnitureForASecondLiftsItWithItsDoor)
{
    // The door's left edge is at x 202, so x 195 is 7 points clear of it and the touch meets the
    // cupboard itself.
    const CCPoint side(195, 300);  // on the cupboard, beside its door
    driver.touchDown(side);
    driver.advanceSeconds(0.9f);
    // The 30 points come 0.1 s before the press would count as long. The further 0.5 s brings the
    // touch to 1.4 s in all, so a timer that the movement had not stopped would show up as a
    // lifted cupboard.
    driver.touchMove(ccp(side.x + 30, side.y));
    driver.advanceSeconds(0.5f);
    EXPECT_EQ(item(PH_Base::kTagStable + 0)->getZOrder(), 10) << "a move at 0.9 s lifts nothing";
    EXPECT_EQ(item(PH_Base::kTagStable + 0)->getPosition().x, 300);
    // The first touch has to end before the second press, which must be timed from its own start.
    driver.touchUp(ccp(side.x + 30, side.y));
    driver.advance();

    driver.touchDown(side);
    driver.advanceSeconds(1.0f);
    driver.advance(2);  // an action's first frame counts no time
    EXPECT_EQ(item(PH_Base::kTagStable + 0)->getZOrder(), 2000) << "held still for 1.0 s: lifted";
    EXPECT_EQ(item(PH_Base::kTagLimiting + 0)->getZOrder(), 2000) << "its door comes along";
    // Five steps of 20 to the right and 4 down add up to (100, -20). The cupboard goes from (300,
    // 120) to (400, 100), the door from (202, 134) to (302, 114), and the shelf's first corner
    // from (205, 161) to (305, 141).
    for (int k = 1; k <= 5; ++k) {
        driver.touchMove(ccp(side.x + 20 * k, side.y - 4 * k));
        driver.advance();
    }
    // Released exactly where the last step ended, so the release adds no distance of its own.
    driver.touchUp(ccp(side.x + 100, side.y - 20));
    driver.advance();
    EXPECT_EQ(item(PH_Base::kTagStable + 0)->getPosition().x, 400);
    EXPECT_EQ(item(PH_Base::kTagLimiting + 0)->getPosition().x, 302);
    EXPECT_EQ(item(PH_Base::kTagStable + 0)->getZOrder(), 10) << "back to its own z-order when put down";
    EXPECT_EQ(item(PH_Base::kTagLimiting + 0)->getZOrder(), 780);
    const Json::Value& doc = room->roomDocument;
    // Json::Value tells a real number from a whole one when comparing, so the expected text
    // matters: moved positions are stored as reals (400.0), while shifted surface points stay
    // whole numbers (305). Changing the number type in the document breaks these lines even if the
    // values agree.
    EXPECT_EQ(doc["stableImgs"][0]["pos"], parse("[400.0, 100.0]"));
    EXPECT_EQ(doc["limitingImgs"][0]["pos"], parse("[302.0, 114.0]"));
    EXPECT_EQ(doc["surfaces"][1]["points"], parse("[305, 141, 315, 161, 485, 161, 495, 141]")) << "its shelf moved";
    // Surface 200 is not in the cupboard's hundred, so its first x is still 885. Door 301 and
    // shelf 300 are, and moved along.
    EXPECT_EQ(doc["surfaces"][2]["points"][0].asInt(), 885) << "another piece's surface stayed";
}

TEST_F(RoomTest, HoldingAThingStillChangesNothingAndJitterIsATap)
{
    // The cup's anchor is the middle of its bottom edge at (700, 100). Touching 15 higher takes
    // hold of the picture itself; the drags below use the same grip.
    const CCPoint cup(700, 115);
    driver.touchDown(cup);
    driver.touchMove(ccp(cup.x + 1.9f, cup.y));
    driver.advance();
    // Checked before the release, because hasMoved is what separates a tap from a drag while the
    // finger is still down. The position must not have followed the finger by 1.9 either.
    EXPECT_FALSE(room->hasMoved) << "a step of 1.9 is no movement";
    EXPECT_EQ(item(PH_Base::kTagFree + 0)->getPosition().x, 700);
    driver.touchUp(ccp(cup.x + 1.9f, cup.y));
    driver.advanceSeconds(0.5f);
    EXPECT_EQ(item(PH_Base::kTagFree + 0)->getPosition().x, 700);

    driver.touchDown(ccp(300, 250));  // on the door
    driver.advanceSeconds(1.2f);
    // The door is what the finger touches, but the furniture it belongs to becomes the selected
    // item. Lifting the door alone would tear it off the cupboard.
    EXPECT_EQ(room->selectedItem, item(PH_Base::kTagStable + 0)) << "the long press lifts the cupboard under the door";
    driver.touchUp(ccp(300, 250));
    driver.advance();
}

TEST_F(RoomTest, ReleasedThingsRestOnSurfacesOrFlyBack)
{
    // Onto the table from above: it lands on the table top, further back.
    driver.drag(ccp(700, 115), ccp(1000, 400), 6);
    // The release only starts the fall or the flight back, so half a second passes before the
    // resting place is read.
    driver.advanceSeconds(0.5f);
    const CCPoint onTable = item(PH_Base::kTagFree + 0)->getPosition();
    EXPECT_EQ(onTable.x, 1000);
    // The finger lets go at y 400, which holds the cup's bottom at 385, high above the table. The
    // table's surface runs from y 205 at the front edge to 221 at the back, and the cup has to
    // come to rest strictly between the two.
    EXPECT_GT(onTable.y, 205);
    EXPECT_LT(onTable.y, 221);
    EXPECT_EQ(room->roomDocument["freeImgs"][0]["pos"][0].asDouble(), 1000);
    // After a drop the order is counted from the top of the 768-high screen: resting at y 210
    // would give 558 + 1000 = 1558. A thing standing lower on the screen thus gets a higher number
    // and covers the ones behind it.
    EXPECT_EQ(item(PH_Base::kTagFree + 0)->getZOrder(), static_cast<int>(768 - onTable.y) + 1000)
        << "re-ordered after the drop";

    // Into the shut cupboard: the floor under it takes the ball instead; out
    // of every surface: back to where it was picked up.
    driver.drag(ccp(400, 215), ccp(400, 10), 6);
    // The ball's bottom is let go at y -5, below the floor's lowest edge at 20, so no surface can
    // take it and it returns to (400, 200).
    driver.advanceSeconds(0.5f);
    EXPECT_EQ(item(PH_Base::kTagFree + 1)->getPosition().x, 400);
    EXPECT_EQ(item(PH_Base::kTagFree + 1)->getPosition().y, 200);
    // Whole numbers are expected here: a moved position would have been stored as reals, so
    // equality also shows that the entry was left as it was read.
    EXPECT_EQ(room->roomDocument["freeImgs"][1]["pos"], parse("[400, 200]")) << "the document keeps its place";
}

TEST_F(RoomTest, StretchingACurtainLightsTheRoomInSunshine)
{
    // This curtain hangs from its top left corner at (664, 690), so pulling its cloth to the left
    // narrows it. The whole test is one single touch, drawn open first and shut afterwards.
    PH_MYSprite* curtain = item(PH_Base::kTagTransformable + 0);
    driver.touchDown(ccp(700, 600));
    for (int x = 690; x >= 600; x -= 10) {
        driver.touchMove(ccp(x, 600));
        driver.advance();
    }
    EXPECT_LT(curtain->getScaleX(), 0.99f);
    EXPECT_EQ(curtain->state, 1);
    // lightsOn is a count and not a switch. The shade disappears as soon as the count is above 0
    // and returns with opacity 20 when it is back at 0.
    EXPECT_EQ(room->lightsOn, 1);
    EXPECT_EQ(room->shadeLayer->getOpacity(), 0);
    // The finger goes to 900, 200 points past where it took hold of the cloth. The scale has to
    // stop at 1.0 on the way, however far it is pulled.
    for (int x = 610; x <= 900; x += 10) {
        driver.touchMove(ccp(x, 600));
        driver.advance();
    }
    EXPECT_FLOAT_EQ(curtain->getScaleX(), 1.0f);
    EXPECT_EQ(curtain->state, 0);
    EXPECT_EQ(room->lightsOn, 0);
    EXPECT_EQ(room->shadeLayer->getOpacity(), 20);
    driver.touchUp(ccp(900, 600));
    driver.advance();
    // All curtains are shut here. A count allowed to fall to -1 would swallow the next opening,
    // which would bring it to 0 and leave the room dim.
    room->adjustLightCount(-1);
    EXPECT_EQ(room->lightsOn, 0) << "never below 0";
}

TEST_F(RoomTest, TheHomeIconStoresTheCarriedThingOnceAndSavesBothDocuments)
{
    // Fetched before the touch starts, because the icon goes away with the room.
    const CCPoint home = room->getChildByTag(PH_Base::kTagHomeIcon)->getPosition();
    driver.touchDown(ccp(400, 215));  // the ball
    // The last two steps both lie on the icon and the release follows there, which gives the
    // storing code three chances to store the ball. One stored entry is allowed.
    const CCPoint steps[] = {ccp(700, 150), ccp(1100, 90), ccp(home.x - 10, home.y), ccp(home.x, home.y)};
    for (const CCPoint& p : steps) {
        driver.touchMove(p);
        driver.advance();
    }
    driver.touchUp(home);
    driver.advance(2);

    const Json::Value hub = readFile(hubFile());
    ASSERT_EQ(hub["temporaryThings"].size(), 1u) << "stored once, though two steps and the release were on the icon";
    EXPECT_EQ(hub["temporaryThings"][0]["imgName"].asString(), "ph_thing_ball.png");
    EXPECT_EQ(hub["temporaryThings"][0]["freeImgs"][0]["name"].asString(), "ph_thing_ball.png");
    const Json::Value saved = readFile(roomFile());
    // Taking the ball out closes the gap: the list was cup, ball, missing picture, so the missing
    // picture moves from index 2 to index 1.
    ASSERT_EQ(saved["freeImgs"].size(), 2u) << "the ball left the room file";
    EXPECT_EQ(saved["freeImgs"][1]["name"].asString(), "no_such_picture.png");
    EXPECT_NE(driver.findRunning<PH_OverView>(), nullptr) << "the overview is open";
}

TEST_F(RoomTest, TappingTheHomeIconSavesTheRoomWithoutStoring)
{
    // Held 15 above its bottom, the cup is let go with its bottom at 225 - 15 = 210. That is
    // already on the table, between 205 and 221, so it stays there and the saved position is
    // exactly (1000, 210).
    driver.drag(ccp(700, 115), ccp(1000, 225), 6);  // the cup onto the table
    driver.advanceSeconds(0.5f);
    driver.tap(room->getChildByTag(PH_Base::kTagHomeIcon)->getPosition());
    driver.advance(2);
    EXPECT_EQ(readFile(hubFile())["temporaryThings"].size(), 0u);
    const Json::Value saved = readFile(roomFile());
    EXPECT_EQ(saved["freeImgs"][0]["pos"], parse("[1000.0, 210.0]"));
    EXPECT_EQ(saved["freeImgs"].size(), 3u);
    EXPECT_NE(driver.findRunning<PH_OverView>(), nullptr);
}

TEST_F(RoomTest, WithoutAReadableStorageTheCarriedThingStaysInTheRoom)
{
    // Removed after the room is open and before the ball is picked up, so the attempt to store it
    // finds no hub to add to.
    std::filesystem::remove(hubFile());
    driver.touchDown(ccp(400, 215));  // the ball
    for (const CCPoint& p : {ccp(800, 120), ccp(screenWidth - 60, 55)}) {
        driver.touchMove(p);
        driver.advance();
    }
    driver.touchUp(ccp(screenWidth - 60, 55));
    driver.advance(2);
    EXPECT_FALSE(std::filesystem::exists(hubFile())) << "no hub is made up";
    // The room is saved although the storing failed, and the ball still has index 1 between the
    // cup and the missing picture.
    const Json::Value saved = readFile(roomFile());
    ASSERT_EQ(saved["freeImgs"].size(), 3u) << "the ball was not thrown away";
    EXPECT_EQ(saved["freeImgs"][1]["name"].asString(), "ph_thing_ball.png");
}

namespace {

// There is no shared SetUp: each test installs the documents and runs its own scene, since one
// begins in the overview and the others in a room.
class HouseTest : public ToolSceneTest {};

}  // namespace

TEST_F(HouseTest, EveryRoomOpensFromTheOverviewWithItsOwnPictures)
{
    ASSERT_TRUE(playhouse::installIfNeeded());
    Json::Value hub;
    ASSERT_TRUE(playhouse::HomeViewDocument::read(hub));
    // With this variable set, a picture of each opened room is kept in the named directory; unset
    // or empty, nothing is written.
    const char* keep = std::getenv("NUMIKO_SHOTS_DIR");
    for (int house = 0; house < 7; ++house) {
        // Tapping a house replaces the overview, so every round needs a new one.
        driver.run(PH_OverView::scene(hub));
        PH_OverView* overview = driver.findRunning<PH_OverView>();
        ASSERT_NE(overview, nullptr);
        const Json::Value& area = hub["houses"][house]["areas"][0];
        // An area lists its corners as x, y pairs. The middle is taken between the x of corners 0
        // and 2 and the y of corners 0 and 1: corners (10, 20), (10, 60), (90, 60), (90, 20) give
        // (50, 40).
        const CCPoint middle((area[0].asFloat() + area[4].asFloat()) / 2, (area[1].asFloat() + area[3].asFloat()) / 2);
        // Asked before the tap, so a wrong hit area can be told from a room that fails to open.
        EXPECT_EQ(overview->houseAt(middle), house) << "house " << house;
        driver.tap(middle);
        driver.advance(2);
        PH_Base* room = driver.findRunning<PH_Base>();
        ASSERT_NE(room, nullptr) << "house " << house << " did not open";
        EXPECT_EQ(room->roomId, house);
        CCNode* placeholder = EngineDriver::findIf(room, [](CCNode* n) {
            return EngineDriver::textureFile(n).find("ph_placeholder.png") != std::string::npos;
        });
        EXPECT_EQ(placeholder, nullptr) << "house " << house << " shows a missing picture";
        if (keep && *keep) {
            std::filesystem::create_directories(keep);
            driver.saveFrame(std::string(keep) + "/room-" + std::to_string(house) + ".png");
        }
    }
}

TEST_F(HouseTest, ACharacterBuiltOnASeatOrBedSitsOrLiesOnItsLine)
{
    ASSERT_TRUE(playhouse::installIfNeeded());
    // The cats stand at (600, 230) and (1000, 230), inside the seat (type c0) and the bed (type
    // b0). Apart from that they are alike, so the surface alone decides what each does. Of their
    // seven pictures, index 4 is the lying one and index 6 the sitting one.
    const Json::Value room = parse(R"({
      "freeImgs": [
        {"name": "ph_cat_stand.png", "type": "h0", "anchor": [0.5, 0], "pos": [600, 230], "zorder": 1,
         "imgNames": ["ph_cat_stand.png", "ph_cat_stand.png", "ph_cat_eat1.png", "ph_cat_eat2.png", "ph_cat_lie.png",
                      "ph_cat_lie.png", "ph_cat_sit.png"],
         "sitAnchor": [0.5, 0.15], "lieAnchor": [0.5, 0]},
        {"name": "ph_cat_stand.png", "type": "h0", "anchor": [0.5, 0], "pos": [1000, 230], "zorder": 1,
         "imgNames": ["ph_cat_stand.png", "ph_cat_stand.png", "ph_cat_eat1.png", "ph_cat_eat2.png", "ph_cat_lie.png",
                      "ph_cat_lie.png", "ph_cat_sit.png"],
         "sitAnchor": [0.5, 0.15], "lieAnchor": [0.5, 0]}
      ],
      "surfaces": [
        {"type": "c0", "limitedby": -1, "height": 330, "points": [465, 215, 475, 250, 765, 250, 775, 215],
         "line": [480, 222, 760, 222]},
        {"type": "b0", "limitedby": -1, "height": 420, "points": [880, 215, 890, 250, 1190, 250, 1200, 215],
         "line": [920, 230, 1160, 230]}
      ]
    })");
    driver.run(PH_Room::scene(0, room, "ph_bedroom.json"));
    PH_Base* layer = driver.findRunning<PH_Base>();
    ASSERT_NE(layer, nullptr);
    auto* seated = dynamic_cast<PH_MYSprite*>(layer->getChildByTag(PH_Base::kTagFree + 0));
    auto* lying = dynamic_cast<PH_MYSprite*>(layer->getChildByTag(PH_Base::kTagFree + 1));
    ASSERT_TRUE(seated && lying);
    EXPECT_EQ(seated->state, 5);
    EXPECT_NE(EngineDriver::textureFile(seated).find("ph_cat_sit.png"), std::string::npos);
    EXPECT_EQ(seated->getPosition().y, 222) << "seated on the seat's line by its lieAnchor (the bottom)";
    EXPECT_EQ(lying->state, 4);
    EXPECT_NE(EngineDriver::textureFile(lying).find("ph_cat_lie.png"), std::string::npos);
    const float h = lying->getContentSize().height;
    // The picture is placed so that the anchor's height falls on the line at 230. With 0.15 as the
    // share below the anchor, a picture 100 high would stand at 215. The height has to be read
    // after the change to the lying picture.
    EXPECT_FLOAT_EQ(lying->getPosition().y, 230 - h * 0.15f) << "lying on the bed's line by its sitAnchor";
    EXPECT_EQ(layer->characters.size(), 2u);
    // The cats were seated while the room was built, without a touch, so nothing may be left in
    // the hand.
    EXPECT_EQ(layer->selectedItem, nullptr);
}

TEST_F(HouseTest, ARoomOfOddEntriesOpensAndIsFurnishedWithoutHarm)
{
    ASSERT_TRUE(playhouse::installIfNeeded());
    // Each list mixes entries that are no objects with objects whose fields have the wrong type.
    // The ball, the table and the last surface are sound enough to be used, so the odd neighbours
    // are passed over during real handling and not just while loading.
    const Json::Value room = parse(R"({
      "settledImgs": [7, {"name": 3, "pos": "here"}],
      "freeImgs": [5, "x", {"name": "ph_thing_ball.png", "pos": [300, 100], "anchor": [0.5, 0], "type": 9,
                            "imgNames": {"a": 1}, "voice": "meow", "response": "a4"}],
      "limitingImgs": [[], {"id": "door", "close_name": "ph_parlour_cupboard_door.png", "pos": [600, 100]}],
      "stableImgs": [{"id": 150, "name": "ph_parlour_table.png", "pos": [800, 90], "anchor": [0.5, 0]}],
      "groupImgs": [{"imgs": "tank", "moveType": 1, "points": "x"}],
      "surfaces": [1, {"points": "x", "height": "high"}, {"id": 150, "points": [0, 20, 80, 290, 1286, 290, 1366, 20],
                    "height": 740, "limitedby": -1, "line": "x"}],
      "hangPoints": [null, {"pos": 4}]
    })");
    driver.run(PH_Room::scene(2, room, "ph_parlour.json"));
    PH_Base* layer = driver.findRunning<PH_Base>();
    ASSERT_NE(layer, nullptr);
    // The number and the string count as entries too, which leaves the ball at index 2 as in the
    // document.
    EXPECT_EQ(layer->freeCount, 3);
    driver.drag(ccp(300, 110), ccp(500, 150), 6);  // the ball, over the odd surfaces
    driver.advanceSeconds(0.5f);
    driver.tap(ccp(600, 150));        // the odd door
    driver.touchDown(ccp(800, 150));  // lift the table (and its odd door group)
    driver.advanceSeconds(1.1f);
    driver.drag(ccp(800, 150), ccp(820, 160), 3);
    driver.advanceSeconds(0.5f);
    driver.drag(ccp(500, 160), ccp(screenWidth - 60, 55), 6);  // store the ball
    driver.advance(2);
    // Nothing in between is checked: reaching the overview shows that every gesture got through
    // the odd entries.
    EXPECT_NE(driver.findRunning<PH_OverView>(), nullptr);
}
