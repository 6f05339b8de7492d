// How room items answer, with the scheduler ticked frame by frame: doors
// swing with their skew and lids flip, a shut "f0" door runs the "d1"
// appliances, lamps light the room, a toy goes into an appliance, characters
// eat food and play with toys and give them back.
#include <algorithm>
#include <sstream>

#include "../tools/tools_support.h"
#include "playhouse_test_support.h"
#include "base/CCJsonText.h"
#include "playhouse/PH_Base.h"
#include "playhouse/PH_RoomScenes.h"
#include "playhouse/PlayHouseDocuments.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;
using playhouse_test::parse;
using tools_test::ToolSceneTest;

namespace {

// A door 200 above the middle of a 768-high screen (k = 2.5), a lid, an "f0"
// door; two "d1" appliances and a plain switch between them; a lamp; a "d0"
// machine; a switch without an "on" picture; a cat (h0), a dog (h1), an
// apple (a1), a teddy (a2) and a duck that goes into machines ("a2" in its
// response).
const char* kRepliedRoom = R"({
  "limitingImgs": [
    {"close_name": "ph_parlour_cupboard_door.png", "open_name": "ph_parlour_cupboard_door_open.png",
     "anchor": [0, 0], "pos": [100, 584], "zorder": 10},
    {"close_name": "ph_parlour_cupboard_door.png", "anchor": [0.5, 0], "pos": [400, 584], "zorder": 10,
     "response": "f0"},
    {"close_name": "ph_kitchen_microwave_door.png", "open_name": "ph_kitchen_microwave_door_open.png",
     "anchor": [0, 0], "pos": [700, 600], "zorder": 10, "response": "f0a0",
     "voice": ["ph_door_open.mp3", "ph_door_close.mp3"]}
  ],
  "replaceableImgs": [
    {"close_name": "ph_kitchen_microwave_off.png", "open_name": "ph_kitchen_microwave_on.png", "anchor": [0.5, 0],
     "pos": [900, 600], "zorder": 5, "response": "d1a0", "voice": ["ph_microwave_hum.mp3"]},
    {"close_name": "ph_computer_off.png", "open_name": "ph_computer_on.png", "anchor": [0.5, 0],
     "pos": [1100, 600], "zorder": 5, "response": ""},
    {"close_name": "ph_kitchen_microwave_off.png", "open_name": "ph_kitchen_microwave_on.png", "anchor": [0.5, 0],
     "pos": [1250, 600], "zorder": 5, "response": "d1"},
    {"close_name": "ph_parlour_lamp_off.png", "open_name": "ph_parlour_lamp_on.png", "anchor": [0.5, 0],
     "pos": [1250, 300], "zorder": 5, "response": "b0a0", "voice": ["ph_switch.mp3"], "move": true},
    {"close_name": "ph_bashroom_washer_off.png", "open_name": "ph_bashroom_washer_on.png", "anchor": [0.5, 0],
     "pos": [900, 100], "zorder": 5, "response": "d0a0", "voice": ["ph_washer.mp3"]},
    {"close_name": "ph_computer_off.png", "anchor": [0.5, 0], "pos": [1100, 300], "zorder": 5, "response": ""}
  ],
  "freeImgs": [
    {"name": "ph_cat_stand.png", "type": "h0", "anchor": [0.5, 0], "pos": [300, 100], "zorder": 1, "response": "a0",
     "imgNames": ["ph_cat_stand.png", "ph_cat_stand.png", "ph_cat_eat1.png", "ph_cat_eat2.png", "ph_cat_lie.png",
                  "ph_cat_lie.png", "ph_cat_sit.png"],
     "voice": ["ph_cat_purr.mp3", "ph_cat_eat.mp3", "ph_cat_meow.mp3"]},
    {"name": "ph_dog_stand.png", "type": "h1", "anchor": [0.5, 0], "pos": [600, 100], "zorder": 1, "response": "a0",
     "imgNames": ["ph_dog_stand.png", "ph_dog_stand.png", "ph_dog_stand.png", "ph_dog_stand.png",
                  "ph_dog_stand.png", "ph_dog_stand.png", "ph_dog_sit.png"],
     "voice": ["ph_dog_woof.mp3", "ph_dog_play.mp3", "ph_dog_woof.mp3"]},
    {"name": "ph_thing_apple.png", "type": "a1", "anchor": [0.5, 0], "pos": [100, 40], "zorder": 1},
    {"name": "ph_thing_teddy.png", "type": "a2", "anchor": [0.5, 0], "pos": [450, 40], "zorder": 1},
    {"name": "ph_thing_duck.png", "anchor": [0.5, 0], "pos": [750, 40], "zorder": 1, "response": "a2a0",
     "voice": ["ph_duck.mp3"]}
  ],
  "surfaces": [
    {"id": 0, "type": "a0", "limitedby": -1, "height": 740, "points": [0, 20, 80, 290, 1286, 290, 1366, 20]}
  ]
})";

// Fixture for these tests: it shows the room built from kRepliedRoom as the running scene and
// reaches its items by tag. Items are driven either by calling toggleLimitingItem directly or by
// simulated taps and drags, and then frames are advanced by hand, so a wait here is simulated
// time, not real time.
class ResponseTest : public ToolSceneTest {
protected:
    void SetUp() override
    {
        // Asserted before the scene is built, so a failed install ends the set-up here.
        ASSERT_TRUE(playhouse::installIfNeeded());
        driver.run(PH_Room::scene(0, parse(kRepliedRoom), "ph_bedroom.json"));
        room = driver.findRunning<PH_Base>();
        ASSERT_NE(room, nullptr);
    }
    // A tag is the group's base plus the item's index in its JSON array, so kTagFree + 2 is the
    // apple, the third entry of "freeImgs". Reordering kRepliedRoom therefore breaks the tests.
    // The result is null when no child has the tag, which the tests use to see that a thing has
    // left the room.
    PH_MYSprite* item(int tag) { return dynamic_cast<PH_MYSprite*>(room->getChildByTag(tag)); }
    std::string picture(CCNode* n) { return EngineDriver::textureFile(n); }
    // Matches part of the file name, so the fragment must tell the pictures apart:
    // "cupboard_door.png" does not match "cupboard_door_open.png", because the extension follows
    // directly.
    bool shows(CCNode* n, const char* name) { return picture(n).find(name) != std::string::npos; }
    PH_Base* room = nullptr;
};

}  // namespace

TEST_F(ResponseTest, ADoorSwingsWithItsSkewAndChangesItsPictureHalfWay)
{
    // The stored y of 584 is 200 above 384, the middle of a 768-high screen; the swing's strength
    // k follows from that distance.
    PH_MYSprite* door = item(PH_Base::kTagLimiting + 0);
    ASSERT_FLOAT_EQ(door->getPositionY(), screenHeight / 2 + 200) << "k = 0.5 * 200 / 40 = 2.5";
    room->toggleLimitingItem(door);
    EXPECT_EQ(door->state, 1) << "the state changes at once";
    // Zero stands for "no swap seen yet", so only the first frame with the open picture is
    // recorded.
    float skewAtSwap = 0, previous = 0;
    // Thirty frames are 0.6 s, at the 50 frames a second used throughout, which is enough for the
    // whole swing.
    for (int f = 0; f < 30; ++f) {
        driver.advance();
        // Takes the skew of the frame before the swap, because the swap frame may already belong
        // to the second half of the swing. That is why previous is updated only after this check.
        if (skewAtSwap == 0 && shows(door, "door_open")) skewAtSwap = previous;
        previous = door->getSkewY();
    }
    EXPECT_NEAR(skewAtSwap, 0.5f, 0.01f) << "the first half swings to k / 5, then the open picture comes";
    EXPECT_FLOAT_EQ(door->getSkewY(), 2.5f);
    EXPECT_FLOAT_EQ(door->getScaleX(), -0.5f) << "an open door is drawn mirrored at half width";

    room->toggleLimitingItem(door);
    EXPECT_EQ(door->state, 0);
    // Starts above any skew of the swing, which begins at 2.5, so the first frame already replaces
    // it. The lowest value expected is -0.8 * 2.5 = -2.
    float lowest = 10;
    for (int f = 0; f < 30; ++f) {
        driver.advance();
        lowest = std::min(lowest, door->getSkewY());
    }
    EXPECT_NEAR(lowest, -2.0f, 0.01f) << "closing swings through -0.8 k";
    EXPECT_FLOAT_EQ(door->getSkewY(), 0);
    EXPECT_FLOAT_EQ(door->getScaleX(), 1);
    EXPECT_TRUE(shows(door, "cupboard_door.png")) << picture(door);
}

TEST_F(ResponseTest, ALidFlipsAndNeverStartsAppliancesEvenWithF0)
{
    // This item has its anchor at the middle, 0.5, where the two doors have 0, and it has no
    // "open_name".
    PH_MYSprite* lid = item(PH_Base::kTagLimiting + 1);
    room->toggleLimitingItem(lid);  // open
    driver.advanceSeconds(0.6f);
    EXPECT_FLOAT_EQ(lid->getScaleY(), -0.5f) << "an open lid is drawn mirrored at half height";
    EXPECT_FLOAT_EQ(lid->getSkewY(), 0);
    EXPECT_TRUE(shows(lid, "cupboard_door.png")) << "no open picture: the closed one, got " << picture(lid);
    room->toggleLimitingItem(lid);  // shut
    driver.advanceSeconds(0.6f);
    EXPECT_FLOAT_EQ(lid->getScaleY(), 1);
    // The wait is the same 0.6 s after which an "f0" door has its appliances running, so state 0
    // here means that nothing was started, not that it is too early to tell.
    EXPECT_EQ(item(PH_Base::kTagReplaceable + 0)->state, 0) << "a lid never calls back, so its f0 starts nothing";
}

// The responses are codes joined in one string: the door has "f0a0", one appliance "d1a0" and the
// other plain "d1". The plain switch stands between the two appliances, so a search that ended at
// the first match or the first mismatch would fail here.
TEST_F(ResponseTest, ShuttingAnF0DoorRunsEveryD1ApplianceAndOpeningItStopsThemAll)
{
    PH_MYSprite* door = item(PH_Base::kTagLimiting + 2);
    room->toggleLimitingItem(door);  // open: nothing runs yet
    driver.advanceSeconds(0.6f);
    EXPECT_EQ(item(PH_Base::kTagReplaceable + 0)->state, 0);
    room->toggleLimitingItem(door);  // shut
    driver.advanceSeconds(0.6f);
    EXPECT_EQ(item(PH_Base::kTagReplaceable + 0)->state, 1) << "the first d1 appliance runs";
    EXPECT_EQ(item(PH_Base::kTagReplaceable + 2)->state, 1) << "so does the second";
    EXPECT_EQ(item(PH_Base::kTagReplaceable + 1)->state, 0) << "a switch without d1 is left alone";
    EXPECT_TRUE(shows(item(PH_Base::kTagReplaceable + 0), "microwave_on"));
    // Together with the 0.6 s above, this ends 10.6 s after the door was told to shut, so a 10 s
    // run that began during the swing is over.
    driver.advanceSeconds(10.0f);
    EXPECT_EQ(item(PH_Base::kTagReplaceable + 0)->state, 0) << "after 10 s it is off again";
    EXPECT_EQ(item(PH_Base::kTagReplaceable + 2)->state, 0);

    room->toggleLimitingItem(door);  // open
    driver.advanceSeconds(0.6f);
    room->toggleLimitingItem(door);  // shut again: both run
    driver.advanceSeconds(0.6f);
    // Both must be running before the door opens; otherwise the zeros checked below would prove
    // nothing.
    ASSERT_EQ(item(PH_Base::kTagReplaceable + 0)->state + item(PH_Base::kTagReplaceable + 2)->state, 2);
    room->toggleLimitingItem(door);  // open while they run
    // Only about a second of the 10 s run has passed by now, so a state of 0 comes from opening
    // the door and not from the run ending by itself.
    driver.advanceSeconds(0.6f);
    EXPECT_EQ(item(PH_Base::kTagReplaceable + 0)->state, 0) << "opening stops the first";
    EXPECT_EQ(item(PH_Base::kTagReplaceable + 2)->state, 0) << "and every other one it started";
    // Waits past the moment when the interrupted run would have ended, so a timer left over from
    // it would show its effect.
    driver.advanceSeconds(10.0f);
    EXPECT_EQ(item(PH_Base::kTagReplaceable + 0)->state, 0) << "and nothing switches them on later";
    EXPECT_EQ(item(PH_Base::kTagReplaceable + 2)->state, 0);
}

TEST_F(ResponseTest, ALampLightsTheRoomAndAMovableSwitchDraggedIsNotSwitched)
{
    // The lamp stands at y 300 with its anchor at the bottom middle, so this point is 30 above its
    // foot, on the picture.
    const CCPoint lamp(1250, 330);
    driver.tap(lamp);
    driver.advance();
    EXPECT_EQ(item(PH_Base::kTagReplaceable + 3)->state, 1);
    EXPECT_EQ(room->shadeLayer->getOpacity(), 0) << "lit";
    driver.tap(lamp);
    driver.advance();
    EXPECT_EQ(item(PH_Base::kTagReplaceable + 3)->state, 0);
    // The lamp is the only item with "b0" in its response, so switching it off leaves no other
    // light and the shade returns to 20.
    EXPECT_EQ(room->shadeLayer->getOpacity(), 20) << "dark again with no other light";

    // Starts on the same point that the taps switched, so only the movement makes the difference.
    // The lamp is off beforehand, and a drag wrongly taken as a tap would leave it at state 1.
    driver.drag(lamp, ccp(1150, 330), 6);
    driver.advanceSeconds(0.5f);
    EXPECT_EQ(item(PH_Base::kTagReplaceable + 3)->state, 0) << "dragged, not switched";
    EXPECT_EQ(room->shadeLayer->getOpacity(), 20);
}

TEST_F(ResponseTest, ASwitchWithoutAnOnPictureKeepsItsOffPicture)
{
    driver.tap(ccp(1100, 320));
    driver.advance();
    // The state still changes although the picture cannot, so the state and not the picture tells
    // whether such a switch is on.
    EXPECT_EQ(item(PH_Base::kTagReplaceable + 5)->state, 1);
    EXPECT_TRUE(shows(item(PH_Base::kTagReplaceable + 5), "ph_computer_off.png"))
        << picture(item(PH_Base::kTagReplaceable + 5));
}

TEST_F(ResponseTest, AThingWithA2GoesIntoAD0ApplianceWhichRunsFor10Seconds)
{
    PH_MYSprite* washer = item(PH_Base::kTagReplaceable + 4);
    // Picks the duck up 15 above its foot and drops it on the washer, 60 above the washer's foot.
    // The duck does not stay where it was let go: it is placed from the washer's position, so a
    // stored y of 100 gives 128.
    driver.drag(ccp(750, 55), ccp(900, 160), 8);
    driver.advanceSeconds(0.5f);
    PH_MYSprite* duck = item(PH_Base::kTagFree + 4);
    EXPECT_FLOAT_EQ(duck->getPositionX(), washer->getPositionX());
    EXPECT_FLOAT_EQ(duck->getPositionY(), washer->getPositionY() + 28) << "28 above the appliance's position";
    EXPECT_EQ(washer->state, 1) << "the appliance runs";
    EXPECT_TRUE(duck->active) << "the thing's sound plays";
    driver.advanceSeconds(10.0f);
    EXPECT_EQ(washer->state, 0) << "and stops after 10 s";
    EXPECT_FALSE(duck->active);

    // The teddy's "type" is "a2", but that is a different field from "response", and only the
    // response opens the machine. The washer has stopped by now, so state 0 shows that the teddy
    // did not start it again.
    driver.drag(ccp(450, 60), ccp(900, 160), 8);  // the teddy has no "a2" response
    driver.advanceSeconds(0.5f);
    EXPECT_EQ(washer->state, 0) << "a toy without the response does not go in";
}

TEST_F(ResponseTest, FoodIsEatenByTheCatOnlyAndToysArePlayedWithByTheDogOnly)
{
    // The pairs are crossed on purpose: food of type "a1" goes to the dog and a toy of type "a2"
    // to the cat. Both cases run in the same room, one after the other.
    struct Case {
        CCPoint from, to;
        int thing;
        bool taken;
    } cases[] = {
        {ccp(100, 55), ccp(600, 140), 3002, false},  // apple onto the dog
        {ccp(450, 60), ccp(300, 140), 3003, false},  // teddy onto the cat
    };
    for (const Case& c : cases) {
        driver.drag(c.from, c.to, 8);
        driver.advanceSeconds(0.5f);
        EXPECT_NE(item(c.thing), nullptr) << "thing " << c.thing << " stays in the room";
        // A character holds a toy as its child node, so a count of zero on both shows that neither
        // has taken anything.
        EXPECT_TRUE(room->getChildByTag(PH_Base::kTagFree + 0)->getChildrenCount() == 0 &&
                    room->getChildByTag(PH_Base::kTagFree + 1)->getChildrenCount() == 0)
            << "thing " << c.thing;
    }
}

TEST_F(ResponseTest, TheCatEatsForSixSecondsAndTheAppleLeavesTheRoom)
{
    PH_MYSprite* cat = item(PH_Base::kTagFree + 0);
    driver.drag(ccp(100, 55), ccp(300, 140), 8);
    driver.advance();
    EXPECT_EQ(item(PH_Base::kTagFree + 2), nullptr) << "the apple is gone";
    // The entry is marked and not erased at once, so the entries after it keep their indexes,
    // which the tags are built from. saveRoom then drops it, as checked at the end.
    EXPECT_EQ(room->roomDocument["freeImgs"][2]["del"].asInt(), 1) << "and leaves the document at the next save";
    // The apple was the item being dragged, so a selection left behind would still refer to a
    // thing that is no longer in the room.
    EXPECT_EQ(room->selectedItem, nullptr);
    bool chewed = false;
    for (int f = 0; f < 250; ++f) {  // 5 s
        driver.advance();
        // One frame with either eating picture is enough, so the test does not depend on how the
        // two take turns.
        chewed = chewed || shows(cat, "ph_cat_eat");
    }
    EXPECT_TRUE(chewed) << "the cat shows its eating pictures";
    EXPECT_TRUE(cat->active) << "its eating sound plays for 6 s";
    // Brings the total to just over 6.5 s, past the end of the meal; the check before it was made
    // at about 5 s, still inside.
    driver.advanceSeconds(1.5f);
    EXPECT_TRUE(shows(cat, "ph_cat_stand.png")) << "after 6 s it stands again: " << picture(cat);
    EXPECT_FALSE(cat->active);
    room->saveRoom();
    for (const Json::Value& e : room->roomDocument["freeImgs"])
        EXPECT_NE(e["name"].asString(), "ph_thing_apple.png") << "eaten food is not saved";
}

TEST_F(ResponseTest, TheDogHoldsTheToyForSixSecondsThenItReturnsToItsPlace)
{
    PH_MYSprite* dog = item(PH_Base::kTagFree + 1);
    driver.drag(ccp(450, 60), ccp(600, 140), 8);
    driver.advance();
    EXPECT_EQ(item(PH_Base::kTagFree + 3), nullptr) << "the teddy left the floor";
    // Asserted, because the next line reads the child at index 0.
    ASSERT_EQ(dog->getChildrenCount(), 1u) << "the dog holds it";
    CCNode* held = static_cast<CCNode*>(dog->getChildren()->objectAtIndex(0));
    // A child's position is relative to its parent, so 65 and 45 are measured within the dog and
    // not in the room.
    EXPECT_EQ(held->getPosition().x, 65);
    EXPECT_EQ(held->getPosition().y, 45);
    EXPECT_TRUE(shows(held, "ph_thing_teddy.png"));
    driver.advanceSeconds(6.2f);
    EXPECT_EQ(dog->getChildrenCount(), 0u);
    // Looked up again by tag instead of reusing held, because the toy that comes back need not be
    // the same object. Its kind and type are checked since it must again behave as a toy.
    PH_MYSprite* back = item(PH_Base::kTagFree + 3);
    ASSERT_NE(back, nullptr) << "the teddy is back";
    EXPECT_EQ(back->kind, 1);
    EXPECT_EQ(back->type, "a2");
    EXPECT_EQ(back->getPosition().x, 450) << "at its stored place";
    EXPECT_EQ(back->getPosition().y, 40);
    // The drag moves 50 to the right at the same height, so x goes from 450 to 500.
    driver.drag(ccp(450, 60), ccp(500, 60), 6);
    driver.advanceSeconds(0.5f);
    EXPECT_EQ(item(PH_Base::kTagFree + 3)->getPosition().x, 500) << "and can be carried again";
}

TEST_F(ResponseTest, CharactersLieOnBedsAndSitOnSeatsWhenReleased)
{
    // Works on its own copy of the room, with a bed ("b1") and a seat ("c0") added, each with a
    // "line" that gives the height at which a character is placed.
    Json::Value doc = parse(kRepliedRoom);
    doc["surfaces"].append(parse(R"({"type": "b1", "limitedby": -1, "height": 740,
        "points": [100, 400, 110, 450, 500, 450, 510, 400], "line": [150, 420, 450, 420]})"));
    doc["surfaces"].append(parse(R"({"type": "c0", "limitedby": -1, "height": 740,
        "points": [700, 400, 710, 450, 1000, 450, 1010, 400], "line": [720, 410, 990, 410]})"));
    // The two anchors get different heights, 0.2 and 0, so that mixing them up would change the
    // cat's position.
    doc["freeImgs"][0]["sitAnchor"] = parse("[0.5, 0.2]");
    doc["freeImgs"][0]["lieAnchor"] = parse("[0.5, 0]");
    driver.run(PH_Room::scene(0, doc, "ph_bedroom.json"));
    // The scene from SetUp has been replaced, and item() searches through room, so the pointer
    // must be renewed before any item is looked up.
    room = driver.findRunning<PH_Base>();
    PH_MYSprite* cat = item(PH_Base::kTagFree + 0);
    struct Case {
        CCPoint to;
        int state;
        const char* picture;
        float line, anchorY;  // a bed places by "sitAnchor", a seat by "lieAnchor"
    } cases[] = {
        {ccp(300, 425), 4, "ph_cat_lie.png", 420, 0.2f},
        {ccp(850, 425), 5, "ph_cat_sit.png", 410, 0},
    };
    CCPoint at = ccp(300, 115);
    for (const Case& c : cases) {
        driver.drag(at, c.to, 8);
        driver.advanceSeconds(0.5f);
        // The state is not an index into "imgNames": state 5 shows the sitting picture, which is
        // at index 6, while index 5 holds a lying one.
        EXPECT_EQ(cat->state, c.state) << c.picture;
        EXPECT_TRUE(shows(cat, c.picture)) << c.picture << ", got " << picture(cat);
        // The foot sinks below the line by the anchor's share of the picture's height: a cat 100
        // high would stand at 420 - 0.2 * 100 = 400 on the bed, and at 410 on the seat.
        EXPECT_NEAR(cat->getPositionY(), c.line - c.anchorY * cat->getContentSize().height, 0.01) << c.picture;
        // The next drag starts where the cat now is, 15 above its foot, so the second case carries
        // it straight from the bed to the seat.
        at = ccp(cat->getPositionX(), cat->getPositionY() + 15);
    }
}
