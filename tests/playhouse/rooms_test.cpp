// What each room adds to the base layer: the taps, the shower, the bath and
// the toilet of the bathroom, the weather behind the curtains, the garage's
// trip buttons, the parlour's sketchpad and the backyard's panning; and the
// overview: throwing stored things away, things that cannot be thrown away,
// carrying a thing into a house, opening a house.
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "../tools/tools_support.h"
#include "playhouse_test_support.h"
#include "app/MEMessageBox.h"
#include "base/CCJsonText.h"
#include "games/ShuffleSource.h"
#include "learning/ChapterScene.h"
#include "painting/PH_StepDraw_Gallery.h"
#include "playhouse/PH_OverView.h"
#include "playhouse/PH_Adopt.h"
#include "playhouse/PH_OnTheWay.h"
#include "playhouse/PH_RoomScenes.h"
#include "playhouse/PH_Supermarket.h"
#include "playhouse/PlayHouseDocuments.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;
using playhouse_test::parse;
using playhouse_test::readFile;
using tools_test::ToolSceneTest;

namespace {

// Characters: a cat (h0, 7 pictures, 3 voices), a cat with only its standing
// picture and one voice, a dog (h1); a duck that is no character. Areas:
// one the rooms do not know, lying over the tap, then the tap, shower, bath
// and toilet.
const char* kBathroom = R"({
  "freeImgs": [
    {"name": "ph_cat_stand.png", "type": "h0", "anchor": [0.5, 0], "pos": [500, 40], "zorder": 1, "response": "a0",
     "imgNames": ["ph_cat_stand.png", "ph_cat_stand.png", "ph_cat_eat1.png", "ph_cat_eat2.png", "ph_cat_lie.png",
                  "ph_cat_lie.png", "ph_cat_sit.png"],
     "voice": ["ph_cat_purr.mp3", "ph_cat_eat.mp3", "ph_cat_meow.mp3"]},
    {"name": "ph_cat_stand.png", "type": "h0", "anchor": [0.5, 0], "pos": [700, 40], "zorder": 1, "response": "a0",
     "imgNames": ["ph_cat_stand.png"], "voice": ["ph_cat_purr.mp3"]},
    {"name": "ph_dog_stand.png", "type": "h1", "anchor": [0.5, 0], "pos": [900, 40], "zorder": 1,
     "imgNames": ["ph_dog_stand.png"]},
    {"name": "ph_thing_duck.png", "anchor": [0.5, 0], "pos": [1100, 40], "zorder": 1}
  ],
  "surfaces": [
    {"id": 0, "type": "a0", "limitedby": -1, "height": 740, "points": [0, 20, 80, 290, 1286, 290, 1366, 20]}
  ],
  "customArea": [
    {"name": "mirror", "area": [600, 400, 600, 500, 720, 500, 720, 400]},
    {"name": "faucet", "area": [640, 430, 640, 480, 700, 480, 700, 430]},
    {"name": "shower", "area": [1060, 520, 1060, 610, 1150, 610, 1150, 520]},
    {"name": "bashtub", "area": [820, 180, 820, 340, 1180, 340, 1180, 180]},
    {"name": "stinkpot", "area": [240, 60, 240, 320, 360, 320, 360, 60]}
  ]
})";

// Points in the document's areas and things are used as written, while the places the bathroom
// itself decides (curtain, water, bath, toilet seat) are expected at their x minus sideMarginX.
// Keep the two apart when adding a check.
class BathroomTest : public ToolSceneTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(playhouse::installIfNeeded());
        driver.run(PH_Bashroom::scene(parse(kBathroom), "ph_bashroom.json"));
        room = driver.findRunning<PH_Bashroom>();
        ASSERT_NE(room, nullptr);
    }
    PH_MYSprite* item(int tag) { return dynamic_cast<PH_MYSprite*>(room->getChildByTag(tag)); }
    // Looks for the name inside the texture's path, so the directory does not matter. Give names
    // long enough to tell two pictures apart, as curtainA from curtainB.
    bool shows(CCNode* n, const char* name) { return EngineDriver::textureFile(n).find(name) != std::string::npos; }
    // Drops thing `tag` (picked 15 above its anchor) at `to`.
    void carry(int tag, CCPoint to)
    {
        // The grip is worked out from where the thing stands now, so a thing can be carried
        // several times. Its anchor ends 15 below the target: carried to (1000, 260), it is let go
        // at y 245, and the room may then move it on.
        const CCPoint at = item(tag)->getPosition();
        driver.drag(ccp(at.x, at.y + 15), to, 8);
        driver.advance();
    }
    PH_Bashroom* room = nullptr;
};

}  // namespace

TEST_F(BathroomTest, TheBathroomIsBuiltWithItsCurtainAndHouseIndex)
{
    // scene() takes no house index here, unlike PH_Room::scene, so the room has to supply its own
    // 5.
    EXPECT_EQ(room->roomId, 5);
    EXPECT_FALSE(room->bathing);
    CCNode* curtain = room->getChildByTag(PH_Bashroom::kTagCurtain);
    ASSERT_NE(curtain, nullptr);
    EXPECT_EQ(curtain->getZOrder(), 2000);
    EXPECT_TRUE(shows(curtain, "ph_bashroom_curtainA.png"));
    EXPECT_EQ(curtain->getPosition().x, 1200 - sideMarginX);
}

TEST_F(BathroomTest, TheTapRunsForTenSecondsOrUntilTappedAgain)
{
    // The mirror's area (x 600 to 720, y 400 to 500) comes first in the list and covers the tap's.
    // A search that stopped at the first area hit, known or not, would leave the tap dead.
    const CCPoint tap(670, 450);  // inside an unknown area too: only the tap answers
    driver.tap(tap);
    driver.advance();
    CCNode* water = room->getChildByTag(PH_Bashroom::kTagWater);
    ASSERT_NE(water, nullptr) << "the water runs";
    EXPECT_EQ(water->getPosition().x, 661 - sideMarginX);
    // Anchored at its top edge, the water hangs down from the tap's mouth whatever the height of
    // its picture.
    EXPECT_EQ(water->getAnchorPoint().y, 1);
    driver.tap(tap);
    driver.advance();
    EXPECT_EQ(room->getChildByTag(PH_Bashroom::kTagWater), nullptr) << "a second tap turns it off";
    driver.tap(tap);
    // The third tap starts a new run. At 9.5 s the water must still be there; 0.7 s later, at 10.2
    // s, it must have stopped by itself.
    driver.advanceSeconds(9.5f);
    EXPECT_NE(room->getChildByTag(PH_Bashroom::kTagWater), nullptr);
    driver.advanceSeconds(0.7f);
    EXPECT_EQ(room->getChildByTag(PH_Bashroom::kTagWater), nullptr) << "untouched, it stops after 10 s";
}

TEST_F(BathroomTest, ABathLastsTenSecondsBehindTheCurtainAndRestartsTheShower)
{
    driver.tap(ccp(1100, 560));  // the shower first
    // This uses up half of the shower's ten seconds, so that the restart by the bath can be
    // noticed further down.
    driver.advanceSeconds(5.0f);
    ASSERT_NE(room->getChildByTag(PH_Bashroom::kTagShower), nullptr);

    // The release lies in the bath's area, x 820 to 1180 and y 180 to 340.
    carry(PH_Base::kTagFree + 0, ccp(1000, 260));
    PH_MYSprite* cat = item(PH_Base::kTagFree + 0);
    EXPECT_TRUE(room->bathing);
    EXPECT_EQ(cat->state, 1);
    // The bath puts the cat in its own fixed place, not where it was let go.
    EXPECT_EQ(cat->getPosition().x, 950 - sideMarginX);
    EXPECT_EQ(cat->getPosition().y, 310);
    EXPECT_TRUE(shows(room->getChildByTag(PH_Bashroom::kTagCurtain), "ph_bashroom_curtainB.png"));

    driver.tap(ccp(1100, 560));  // the shower area does nothing during a bath
    driver.advance();
    EXPECT_NE(room->getChildByTag(PH_Bashroom::kTagShower), nullptr);
    driver.touchDown(ccp(cat->getPositionX(), cat->getPositionY() + 20));
    EXPECT_EQ(room->selectedItem, nullptr) << "the bathing cat cannot be picked up";
    // The same rule as for a dropped thing: 768 - 310 + 1000 = 1458. A touch that picked up the
    // cat would have raised it.
    EXPECT_EQ(cat->getZOrder(), 1768 - 310);
    driver.touchUp(ccp(cat->getPositionX(), cat->getPositionY() + 20));
    // More than 12 s have passed since the shower was tapped, so without a restart it would have
    // ended during the bath.
    driver.advanceSeconds(7.0f);
    EXPECT_NE(room->getChildByTag(PH_Bashroom::kTagShower), nullptr) << "the shower restarted for its own 10 s";

    // Together with the 7 s before, 10.2 s of bathing are over, just past the limit.
    driver.advanceSeconds(3.2f);
    EXPECT_FALSE(room->bathing);
    EXPECT_EQ(cat->state, 0);
    EXPECT_EQ(cat->getPosition().y, 180) << "out of the bath";
    EXPECT_TRUE(shows(room->getChildByTag(PH_Bashroom::kTagCurtain), "ph_bashroom_curtainA.png"));
    EXPECT_EQ(room->getChildByTag(PH_Bashroom::kTagCurtain)->getZOrder(), 2000);

    // The duck's entry has no "type", which is what sets it apart from the cats and the dog.
    carry(PH_Base::kTagFree + 3, ccp(1000, 260));  // the duck is no character
    EXPECT_FALSE(room->bathing) << "only characters bathe";
}

TEST_F(BathroomTest, OnlyACatOfTypeH0SitsOnTheToiletOthersHearTheFlush)
{
    // Sitting depends on the type alone, so the second cat sits although its lists are too short.
    // The lying picture is entry 4 of imgNames and the sound entry 2 of voice; a list that does
    // not reach that far has to leave picture and sound alone.
    struct Case {
        int tag;
        bool sits;
        const char* picture;  // what it shows afterwards
    } cases[] = {
        {PH_Base::kTagFree + 0, true, "ph_cat_lie.png"},  // its fifth picture, and its third voice
        // Too few pictures and voices: keeps its picture, stays quiet.
        {PH_Base::kTagFree + 1, true, "ph_cat_stand.png"},
        {PH_Base::kTagFree + 2, false, "ph_dog_stand.png"},
        {PH_Base::kTagFree + 3, false, "ph_thing_duck.png"},
    };
    for (const Case& c : cases) {
        carry(c.tag, ccp(300, 200));
        PH_MYSprite* it = item(c.tag);
        // State 3 stands for sitting on the toilet, and it must be absent for the dog and the
        // duck.
        EXPECT_EQ(it->state == 3, c.sits) << "thing " << c.tag;
        EXPECT_TRUE(shows(it, c.picture)) << "thing " << c.tag << ": " << EngineDriver::textureFile(it);
        if (c.sits) {
            EXPECT_EQ(it->getPosition().x, 300 - sideMarginX) << "thing " << c.tag;
            EXPECT_EQ(it->getPosition().y, 180) << "thing " << c.tag;
            EXPECT_EQ(it->active, c.tag == PH_Base::kTagFree + 0)
                << "thing " << c.tag << " speaks only with a third voice";
            // Clears the toilet for the next thing. The first cat goes to (500, 60), the second to
            // (600, 60), so they do not end up on one spot. The grip at y 200 is 20 above the
            // seated cat's anchor at 180.
            driver.drag(ccp(300, 200), ccp(500 + 100 * (c.tag - PH_Base::kTagFree), 60), 8);  // off again
        }
        driver.advanceSeconds(0.5f);
    }
}

namespace {

// The first two curtains hang at x 560 and 790, either side of 675, where the weather is expected;
// the third at x 100 has no partner. The two sketchpad areas overlap between x 1150 and 1210, so
// one tap can hit both.
const char* kWeatherRoom = R"({
  "transformableImgs": [
    {"close_name": "ph_parlour_curtain_l.png", "anchor": [0, 1], "pos": [560, 690], "zorder": 5, "scaleType": 0},
    {"close_name": "ph_parlour_curtain_r.png", "anchor": [1, 1], "pos": [790, 690], "zorder": 5, "scaleType": 1},
    {"close_name": "ph_parlour_curtain_l.png", "anchor": [0, 1], "pos": [100, 690], "zorder": 5, "scaleType": 0}
  ],
  "customArea": [
    {"name": "sketchpad", "area": [1070, 250, 1070, 450, 1210, 450, 1210, 250]},
    {"name": "sketchpad", "area": [1150, 250, 1150, 450, 1300, 450, 1300, 250]}
  ]
})";

// The tests run different rooms, so each installs and starts its own; the shared part is the
// gesture for drawing a curtain.
class WeatherTest : public ToolSceneTest {
protected:
    void stretch(PH_Base* room, float fromX, float toX)
    {
        driver.touchDown(ccp(fromX, 600));
        // Ten equal steps at a height of 600, which crosses the cloth: from 600 to 520 the finger
        // goes 8 points a step. A single jump would test less than a real pull does.
        for (int k = 1; k <= 10; ++k) {
            driver.touchMove(ccp(fromX + (toX - fromX) * k / 10, 600));
            driver.advance();
        }
        driver.touchUp(ccp(toX, 600));
        driver.advance();
        (void)room;
    }
};

}  // namespace

TEST_F(WeatherTest, DrawingACurtainShowsTheWeatherUntilThePairIsClosed)
{
    ASSERT_TRUE(playhouse::installIfNeeded());
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        ShuffleSource::seed(seed);
        // The expectation comes from a second generator with the same seed: an even first number
        // means sun. This holds only while the weather is the first number drawn after seeding, so
        // a new draw from ShuffleSource while the room is built would upset it.
        const bool sunny = std::mt19937(seed)() % 2 == 0;
        driver.run(PH_ComputerRoom::scene(parse(kWeatherRoom), "ph_computerroom.json"));
        PH_Base* room = driver.findRunning<PH_Base>();
        ASSERT_NE(room, nullptr);
        // Takes hold of the left curtain 40 points from its fixed edge at 560 and pulls 80 to the
        // left.
        stretch(room, 600, 520);  // the left curtain drawn back
        CCNode* window = room->getChildByTag(PH_WeatherRoom::kTagWeather);
        ASSERT_NE(window, nullptr) << "seed " << seed;
        EXPECT_EQ(room->weather, sunny ? 0 : 1) << "seed " << seed;
        EXPECT_NE(EngineDriver::textureFile(window).find(sunny ? "window_sun" : "window_rain"), std::string::npos)
            << "seed " << seed;
        EXPECT_EQ(window->getPosition().x, 675 - sideMarginX);
        // The opened curtain is narrow, so it is taken hold of at 565, just beside its fixed edge.
        // The right curtain was not touched at all, so closing the left one shuts the pair and the
        // weather goes.
        stretch(room, 565, 800);  // drawn again: both of the pair are closed
        EXPECT_EQ(room->getChildByTag(PH_WeatherRoom::kTagWeather), nullptr) << "seed " << seed;
        stretch(room, 140, 60);  // a curtain without a partner
        // The single curtain is open and shut again by now, yet the weather has to stay, because
        // there is no second one to be closed with it.
        stretch(room, 105, 300);
        EXPECT_NE(room->getChildByTag(PH_WeatherRoom::kTagWeather), nullptr) << "a missing partner counts as open";
    }
}

TEST_F(WeatherTest, TheParlourSketchpadSavesTheRoomAndOpensThePaintingGallery)
{
    ASSERT_TRUE(playhouse::installIfNeeded());
    driver.run(PH_Parlour::scene(parse(kWeatherRoom), "ph_parlour.json"));
    PH_Parlour* room = driver.findRunning<PH_Parlour>();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->roomId, 2);
    EXPECT_EQ(room->getChildByTag(PH_WeatherRoom::kTagWeather), nullptr);
    // The installed file is removed first, so that finding it afterwards proves a save. The garage
    // test below uses the same means to prove the opposite.
    std::filesystem::remove(playhouse::documentPath("ph_parlour.json"));
    // Both sketchpad areas contain x 1180; the room must still be left once, into one gallery.
    driver.tap(ccp(1180, 300));  // in both areas
    driver.advance(2);
    EXPECT_TRUE(std::filesystem::exists(playhouse::documentPath("ph_parlour.json"))) << "the room was saved";
    PH_StepDraw_Gallery* gallery = driver.findRunning<PH_StepDraw_Gallery>();
    ASSERT_NE(gallery, nullptr) << "the sketchpad opens the gallery";
    EXPECT_EQ(gallery->getTab(), 0) << "on the shared paintings";
}

TEST_F(WeatherTest, TheGarageButtonsOpenTheOutingsAndLeaveTheRoomUnsaved)
{
    ASSERT_TRUE(playhouse::installIfNeeded());
    Json::Value garage;
    // The garage is read into memory before its file is removed, because every round builds the
    // room from this value.
    ASSERT_TRUE(playhouse::RoomDocument::read(playhouse::documentPath("ph_garage.json"), garage));
    driver.run(PH_Garage::scene(garage, "ph_garage.json"));
    PH_Garage* room = driver.findRunning<PH_Garage>();
    ASSERT_NE(room, nullptr);
    std::filesystem::remove(playhouse::documentPath("ph_garage.json"));
    // The heights are shares of the screen height. Each predicate asks for the kind of screen that
    // must be running, and since two buttons lead to PH_OnTheWay, it does not tell those two
    // apart.
    const struct {
        float y;
        std::function<bool()> opened;
    } outings[] = {{0.9f, [&] { return driver.findRunning<PH_OnTheWay>() != nullptr; }},
                   {0.8f, [&] { return driver.findRunning<PH_Adopt>() != nullptr; }},
                   {0.7f, [&] { return driver.findRunning<PH_OnTheWay>() != nullptr; }}};
    for (const auto& o : outings) {
        // The first round uses the garage that is already running; comparing addresses tells
        // whether this is the first element. Later rounds need a new garage, as the button before
        // has left it.
        if (&o != outings) driver.run(PH_Garage::scene(garage, "ph_garage.json"));
        driver.tap(ccp(1000 - sideMarginX, o.y * screenHeight));
        driver.advance(2);
        EXPECT_TRUE(o.opened()) << "button at " << o.y;
    }
    EXPECT_FALSE(std::filesystem::exists(playhouse::documentPath("ph_garage.json"))) << "the trip buttons do not save";
}

TEST_F(WeatherTest, TheBackyardPansOneScreenLeftAndUp)
{
    driver.run(PH_Backyard::scene(parse("{}"), "ph_backyard.json"));
    PH_Backyard* yard = driver.findRunning<PH_Backyard>();
    ASSERT_NE(yard, nullptr);
    // The rows build on each other, as the yard keeps its position. From (0, 0) a move of (100,
    // -50) is refused on both axes, then (-300, 200) is taken. The last row asks for (-300, 700):
    // x goes on to -600, while y would reach 900 and stays at 200. Each axis is judged by itself.
    struct Case {
        CCPoint from, to, expected;
    } cases[] = {
        {ccp(600, 300), ccp(700, 250), ccp(0, 0)},       // right and down: out of bounds both ways
        {ccp(700, 300), ccp(400, 500), ccp(-300, 200)},  // left and up
        {ccp(400, 200), ccp(100, 900), ccp(-600, 200)},  // up past a screen: y stays
    };
    for (const Case& c : cases) {
        // A single step hands over the whole distance at once, so the 700 points upwards are
        // refused as one move.
        driver.drag(c.from, c.to, 1);
        driver.advance();
        EXPECT_EQ(yard->getPosition().x, c.expected.x) << c.to.x << "," << c.to.y;
        EXPECT_EQ(yard->getPosition().y, c.expected.y) << c.to.x << "," << c.to.y;
    }
}

// ---- The parlour's fish tank, idle ----

namespace {

// The parlour in the program's window (1284 x 722 for the design's 1366 x
// 768, so every picture is scaled), on the software renderer.
EngineDriver::Options programWindow()
{
    EngineDriver::Options o;
    o.frameWidth = 1284;
    o.frameHeight = 722;
    o.softwareRenderer = true;
    return o;
}

// Uses the installed parlour and not a fixture, so the tank, the lamp and everything standing near
// them are the ones the child sees. The options are a constructor argument so that a derived class
// can run the same SetUp on another renderer.
class IdleParlourTest : public ToolSceneTest {
protected:
    explicit IdleParlourTest(const EngineDriver::Options& options = programWindow()) : ToolSceneTest(options) {}
    // The renderer is shared between tests, so the setting is put back here, even when a test
    // ended early at an assertion.
    ~IdleParlourTest() override { CCRenderer::sharedRenderer()->setRedrawsOnlyChanges(true); }
    void SetUp() override
    {
        ASSERT_TRUE(playhouse::installIfNeeded());
        Json::Value parlour;
        ASSERT_TRUE(playhouse::readDocument(playhouse::documentPath("ph_parlour.json"), parlour));
        driver.run(PH_Room::scene(2, parlour, "ph_parlour.json"));
        room = driver.findRunning<PH_Base>();
        ASSERT_NE(room, nullptr);
        // The bare base tag means index 0: the tank has to be the first group of the parlour's
        // file.
        tank = room->getChildByTag(PH_Base::kTagGroup);
        ASSERT_NE(tank, nullptr);
        // fish() reaches for the first child without a check, so an empty tank has to end the test
        // here.
        ASSERT_GT(tank->getChildrenCount(), 0u) << "the tank has fish";
    }
    CCNode* fish() { return static_cast<CCNode*>(tank->getChildren()->objectAtIndex(0)); }
    // Frames drawn over `seconds`, and how many of them were drawn whole.
    struct Drawn {
        unsigned frames = 0, whole = 0;
        // Largest number of pixels redrawn in a frame drawn in part; whole frames are counted
        // apart and do not enter it.
        size_t largestPart = 0;
    };
    Drawn advanceCounting(float seconds)
    {
        CCDirector* director = CCDirector::sharedDirector();
        CCRenderer* renderer = CCRenderer::sharedRenderer();
        Drawn drawn;
        // Adding 0.5 rounds to the nearest count of frames, since a division that comes out just
        // below a whole number would otherwise lose one. With frames of 0.02 s, 3 s make 150
        // rounds.
        for (int i = 0; i < static_cast<int>(seconds / EngineDriver::kFrameDt + 0.5f); ++i) {
            const unsigned before = director->getDrawnFrames();
            driver.advance(1);
            // No new frame was drawn in this round. The renderer would still describe the last one
            // drawn, which would then be counted twice.
            if (director->getDrawnFrames() == before) continue;
            ++drawn.frames;
            if (renderer->lastFrameWasWhole())
                ++drawn.whole;
            else
                drawn.largestPart = std::max(drawn.largestPart, renderer->getRedrawnPixels());
        }
        return drawn;
    }
    PH_Base* room = nullptr;
    CCNode* tank = nullptr;
};

// Where the renderer cannot draw parts of a frame again (OpenGL, or the room
// drawn into a picture), the room is pictured once without its fish, and
// each swim step copies the picture and draws the fish's places.
EngineDriver::Options openGLWindow()
{
    EngineDriver::Options o;
    o.renderer = "opengl";
    return o;
}

// Takes over SetUp and the helpers unchanged; the options alone send the room through its still
// picture.
class PicturedParlourTest : public IdleParlourTest {
protected:
    PicturedParlourTest() : IdleParlourTest(openGLWindow()) {}
};

}  // namespace

// Before: the room's picture, copied over the whole window at every swim
// step, made every step of the idle parlour draw the whole window.
TEST_F(IdleParlourTest, InTheWindowOnlyWhereTheFishSwimIsDrawnAgain)
{
    // Each of the sketchpad's four pictures has been shown once.
    driver.advanceSeconds(2.5f);
    const CCPoint swam = fish()->getPosition();
    const Drawn idle = advanceCounting(3.0f);
    EXPECT_NE(fish()->getPosition().x, swam.x) << "the fish swim on";
    // At 12.5 steps a second, 3 s bring about 37 frames; asking for 30 leaves room for the steps
    // at either end.
    EXPECT_GE(idle.frames, 30u) << "each swim step is shown, 12.5 a second";
    EXPECT_EQ(idle.whole, 0u) << "of " << idle.frames << " swim steps";
    // A twentieth of the window: 1284 x 722 is 927048 pixels, so the largest redrawn part must
    // stay below 46352.
    EXPECT_LT(idle.largestPart, static_cast<size_t>(1284 * 722 / 20));
    EXPECT_EQ(room->stillPicture().pictureFrames(), 0u) << "no picture of the room is kept";

    // A step drawn in part is the room drawn whole, wherever the fish are.
    CCRenderer* renderer = CCRenderer::sharedRenderer();
    for (int step = 0; step < 4; ++step) {
        driver.advanceSeconds(0.7f);
        CCImage* part = driver.captureFrame();
        // Makes sure that the first capture really was drawn in part; otherwise the comparison
        // would set one whole frame against another and prove nothing.
        ASSERT_FALSE(renderer->lastFrameWasWhole()) << "step " << step;
        // Nothing advances between the two captures, so the fish stand still and the way of
        // drawing is the only difference. The setting goes back on at once, because the next step
        // needs a frame drawn in part again.
        renderer->setRedrawsOnlyChanges(false);
        CCImage* whole = driver.captureFrame();
        renderer->setRedrawsOnlyChanges(true);
        EXPECT_EQ(EngineDriver::differenceRatio(part, whole, 0), 0.0)
            << "step " << step << ": fish at " << fish()->getPosition().x << "," << fish()->getPosition().y;
        // The captures belong to the test, which releases both in every round.
        part->release();
        whole->release();
    }

    // Anything else that changes is drawn, then the room holds still again.
    driver.tap(ccp(840 - sideMarginX, 250));  // the lamp
    // The second after the tap takes in the frames of the lamp's own change; counting starts when
    // just the idle movement should be left.
    driver.advanceSeconds(1.0f);
    const Drawn lit = advanceCounting(1.0f);
    EXPECT_EQ(lit.whole, 0u);
    EXPECT_GT(lit.frames, 8u);
}

TEST_F(PicturedParlourTest, WhileOnlyTheFishSwimTheRoomIsNotComposedAgain)
{
    driver.advanceSeconds(0.5f);
    // Two counters are compared: composedFrames grows when the whole room is drawn, pictureFrames
    // when a frame is made from the kept picture. Both are read after half a second, so that
    // opening the room does not count.
    const unsigned composed = room->stillPicture().composedFrames();
    const unsigned shown = room->stillPicture().pictureFrames();
    const CCPoint swam = fish()->getPosition();
    driver.advanceSeconds(2.0f);
    EXPECT_NE(fish()->getPosition().x, swam.x) << "the fish swim on";
    EXPECT_EQ(room->stillPicture().composedFrames(), composed) << "the room is not composed for the fish";
    // Two seconds hold about 25 swim steps, of which 20 are asked for.
    EXPECT_GE(room->stillPicture().pictureFrames(), shown + 20) << "each swim step is shown, 12.5 a second";

    // Anything else that changes is composed whole, then held still again.
    driver.tap(ccp(840 - sideMarginX, 250));  // the lamp
    driver.advanceSeconds(1.0f);
    const unsigned afterLamp = room->stillPicture().composedFrames();
    EXPECT_GT(afterLamp, composed) << "the lamp's change is drawn";
    driver.advanceSeconds(1.0f);
    // Equality over a full second shows that the lamp's change led back to the picture and did not
    // leave the room composing every frame.
    EXPECT_EQ(room->stillPicture().composedFrames(), afterLamp) << "and the room holds still again";
}

TEST_F(PicturedParlourTest, AFrameFromThePictureEqualsTheWholeRoomComposed)
{
    // Several positions of the fish, one of them behind whatever lies in
    // front of the tank.
    for (int step = 0; step < 4; ++step) {
        driver.advanceSeconds(0.7f);
        const unsigned shown = room->stillPicture().pictureFrames();
        CCImage* fromPicture = driver.captureFrame();
        // One more picture frame shows that the capture came from the kept picture.
        ASSERT_EQ(room->stillPicture().pictureFrames(), shown + 1) << "step " << step;
        // Dropping the picture forces the next capture to compose the room, which the second
        // counter confirms. The fish do not move in between, so both images show the same moment.
        room->stillPicture().release();
        const unsigned composed = room->stillPicture().composedFrames();
        CCImage* whole = driver.captureFrame();
        ASSERT_EQ(room->stillPicture().composedFrames(), composed + 1) << "step " << step;
        EXPECT_EQ(EngineDriver::differenceRatio(fromPicture, whole, 0), 0.0)
            << "step " << step << ": fish at " << fish()->getPosition().x << "," << fish()->getPosition().y;
        fromPicture->release();
        whole->release();
    }
}

namespace {

// Every fifth frame of the parlour over 2.5 s, in a window of the given size
// on the software renderer, redrawing only what changed or drawing whole
// frames; the cupboard door is swung open after half a second. The fish swim
// as the seeded shuffle says, alike in both runs.
std::vector<std::vector<unsigned char>> parlourFrames(int width, int height, bool onlyChanges)
{
    EngineDriver::Options o;
    o.frameWidth = (float)width;
    o.frameHeight = (float)height;
    o.softwareRenderer = true;
    // Declared before the driver, so it is destroyed after it; keep them in this order.
    ScreenMetricsGuard guard;
    EngineDriver driver(o);
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    setScreenMetrics(win.width, win.height);
    deviceType = "windows";
    CCRenderer* renderer = CCRenderer::sharedRenderer();
    renderer->setRedrawsOnlyChanges(onlyChanges);
    // Both runs have to start from the same seed. With different draws the fish would swim
    // differently, and the frames could not be compared pixel by pixel.
    ShuffleSource::seed(7);
    std::vector<std::vector<unsigned char>> frames;
    Json::Value parlour;
    // The empty list reaches the test as a size other than 25, which fails there with the window's
    // size in the message.
    if (!playhouse::installIfNeeded() || !playhouse::readDocument(playhouse::documentPath("ph_parlour.json"), parlour))
        return frames;
    driver.run(PH_Room::scene(2, parlour, "ph_parlour.json"));
    for (int frame = 1; frame <= 125; ++frame) {
        driver.advance();
        // Opens the door after frame 25 has been drawn, so its swing shows from the following
        // frames on. The door is the first entry of limitingImgs.
        if (frame == 25) driver.tap(driver.findRunning<PH_Base>()->getChildByTag(PH_Base::kTagLimiting));
        if (frame % 5 != 0) continue;
        CCImage* image = renderer->readFrame();
        // The pixels are copied out, because the image is released right after.
        frames.emplace_back(image->getData(), image->getData() + image->getDataLen());
        image->release();
    }
    renderer->setRedrawsOnlyChanges(true);
    return frames;
}

}  // namespace

// Drawn whole, the parlour was composed into a picture of its own while it
// held still, in which SDL drew the scaled things under the easel and the
// open door (mirrored, slanted, at another size) otherwise than they are
// drawn into the window: those frames differed from the ones that redraw only
// what changed, under the easel in every frame.
TEST(ParlourFrames, FramesDrawnWholeAreTheFramesThatRedrawOnlyChanges)
{
    // One window smaller than the 1366 x 768 design (scale about 0.94), one equal to it and one
    // larger (about 1.05), so pictures are shrunk, left alone and enlarged.
    const int sizes[][2] = {{1284, 722}, {1366, 768}, {1440, 810}};
    for (const auto& size : sizes) {
        const auto changes = parlourFrames(size[0], size[1], true);
        const auto whole = parlourFrames(size[0], size[1], false);
        // 125 frames with every fifth one kept make 25. These checks are fatal, because the loop
        // uses one index for both lists.
        ASSERT_EQ(changes.size(), 25u) << "the parlour opens, window " << size[0] << "x" << size[1];
        ASSERT_EQ(whole.size(), changes.size());
        for (size_t i = 0; i < whole.size(); ++i) {
            size_t differing = 0;
            // Compares four bytes at a time, so it counts differing pixels and not bytes. It
            // relies on both buffers being equally long, which the shared window size gives.
            for (size_t p = 0; p + 3 < whole[i].size(); p += 4)
                differing += std::memcmp(&whole[i][p], &changes[i][p], 4) != 0;
            EXPECT_EQ(differing, 0u) << "frame " << 5 * (i + 1) << ", window " << size[0] << "x" << size[1];
        }
    }
}

// ---- The overview ----

namespace {

// The houses come from the installed hub and only the stored things are replaced, so tests can
// count on three known things at known places. hub is the starting state that tests run again
// from; what the overview has changed is read from overview->homeView or from the written file.
class OverViewTest : public ToolSceneTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(playhouse::installIfNeeded());
        ASSERT_TRUE(playhouse::HomeViewDocument::read(hub));
        // Three stored things: a cup, a ball that cannot be thrown away, and
        // a cupboard (id 100) with its door (101) and shelf (100).
        hub["temporaryThings"] = parse(R"([
          {"imgName": "ph_thing_cup.png", "pos": [300, 700], "delete": 0,
           "freeImgs": [{"name": "ph_thing_cup.png", "pos": [600, 60], "anchor": [0.5, 0]}]},
          {"imgName": "ph_thing_ball.png", "pos": [400, 700], "delete": 1,
           "freeImgs": [{"name": "ph_thing_ball.png", "pos": [650, 60], "anchor": [0.5, 0]}]},
          {"imgName": "ph_thing_box.png", "pos": [500, 700],
           "stableImgs": [{"id": 100, "name": "ph_parlour_cupboard.png", "pos": [700, 60]}],
           "limitingImgs": [{"id": 101, "close_name": "ph_parlour_cupboard_door.png", "pos": [600, 60]}],
           "surfaces": [{"id": 100, "type": "a0", "limitedby": 101, "points": [0, 0, 0, 1, 1, 1, 1, 0],
                         "height": 500}]}
        ])");
        driver.run(PH_OverView::scene(hub));
        overview = driver.findRunning<PH_OverView>();
        ASSERT_NE(overview, nullptr);
    }
    // Read from the running overview, as its place depends on the screen's width.
    CCPoint bin() { return overview->getChildByTag(PH_OverView::kTagBin)->getPosition(); }
    // Middle of the house's first area, taken from corners 0, 1 and 2; houses may have further
    // areas, which are not considered.
    CCPoint houseMiddle(int k)
    {
        const Json::Value& a = hub["houses"][k]["areas"][0];
        return ccp((a[0].asFloat() + a[4].asFloat()) / 2, (a[1].asFloat() + a[3].asFloat()) / 2);
    }
    Json::Value savedHub() { return readFile(playhouse::documentPath("ph_homeview.json")); }
    Json::Value hub;
    PH_OverView* overview = nullptr;
};

}  // namespace

TEST_F(OverViewTest, TheOverviewShowsItsPicturesButtonsAndStoredThings)
{
    CCNode* binNode = overview->getChildByTag(PH_OverView::kTagBin);
    ASSERT_NE(binNode, nullptr);
    EXPECT_NE(EngineDriver::textureFile(binNode).find("ph_homeview_bt_del_N.png"), std::string::npos);
    EXPECT_FLOAT_EQ(bin().x, 0.92f * screenWidth);
    for (int i = 0; i < 3; ++i) {
        CCNode* thing = overview->getChildByTag(PH_OverView::kTagStoredThing + i);
        ASSERT_NE(thing, nullptr) << "stored thing " << i;
        EXPECT_EQ(thing->getZOrder(), 100);
        // The "delete" field travels in the node's user data as a number dressed as a pointer, not
        // as an address to follow. The ball has 1, the cup 0, and the box, which has no such
        // field, gets 0 as well.
        EXPECT_EQ(thing->getUserData(), reinterpret_cast<void*>(i == 1 ? 1 : 0)) << "stored thing " << i;
    }
    CCMenu* menu = dynamic_cast<CCMenu*>(
        EngineDriver::findIf(overview, [](CCNode* n) { return dynamic_cast<CCMenu*>(n) != nullptr; }));
    ASSERT_NE(menu, nullptr);
    // The four outings and the back button.
    EXPECT_EQ(menu->getChildrenCount(), 5u);
    CCNode* placeholder = EngineDriver::findIf(overview, [](CCNode* n) {
        return EngineDriver::textureFile(n).find("ph_placeholder.png") != std::string::npos;
    });
    EXPECT_EQ(placeholder, nullptr) << "every picture of the overview exists";
}

TEST_F(OverViewTest, ThrowingAwayKeepsEveryRemainingSpriteMatchedToItsEntry)
{
    // Small steps: the first movement of the overview's life picks up
    // whatever lies under it.
    driver.drag(ccp(300, 700), bin(), 40);
    driver.advance();
    Json::Value saved = savedHub();
    ASSERT_EQ(saved["temporaryThings"].size(), 2u) << "the cup is thrown away and the hub written";
    EXPECT_EQ(saved["temporaryThings"][0]["imgName"].asString(), "ph_thing_ball.png");
    // With the cup gone, ball and box move down to indices 0 and 1 and their tags with them, which
    // leaves the third tag unused. A sprite with its old tag would edit its neighbour's entry in
    // the next drag.
    EXPECT_EQ(overview->getChildByTag(PH_OverView::kTagStoredThing + 2), nullptr) << "re-tagged";
    EXPECT_NE(
        EngineDriver::textureFile(overview->getChildByTag(PH_OverView::kTagStoredThing + 1)).find("ph_thing_box.png"),
        std::string::npos);

    // The box is now entry 1: dragging it moves and keeps that entry.
    driver.drag(ccp(500, 700), ccp(520, 650), 4);
    driver.advance();
    EXPECT_FLOAT_EQ(overview->homeView["temporaryThings"][1]["pos"][0].asFloat(), 520);
    EXPECT_FLOAT_EQ(overview->homeView["temporaryThings"][0]["pos"][0].asFloat(), 400) << "the ball did not move";
}

TEST_F(OverViewTest, AThingThatCannotBeThrownAwayLeavesTheBinAloneAndStays)
{
    // Moved by hand instead of with drag(), because the bin has to be looked at while the ball is
    // still held over it.
    driver.touchDown(ccp(400, 700));
    const CCPoint b = bin();
    for (int k = 1; k <= 40; ++k) {
        driver.touchMove(ccp(400 + (b.x - 400) * k / 40, 700 + (b.y - 700) * k / 40));
        driver.advance();
    }
    EXPECT_NE(EngineDriver::textureFile(overview->getChildByTag(PH_OverView::kTagBin)).find("_del_N"),
              std::string::npos)
        << "the bin does not light up";
    driver.touchUp(b);
    driver.advance();
    ASSERT_EQ(overview->homeView["temporaryThings"].size(), 3u);
    // Being let go over the bin counts as an ordinary move for this thing: all three entries
    // remain, and the ball's records the bin's x.
    EXPECT_FLOAT_EQ(overview->homeView["temporaryThings"][1]["pos"][0].asFloat(), b.x) << "kept at its new place";

    driver.touchDown(ccp(300, 700));  // the cup lights the bin
    for (int k = 1; k <= 6; ++k) {
        driver.touchMove(ccp(300 + (b.x - 300) * k / 6, 700 + (b.y - 700) * k / 6));
        driver.advance();
    }
    // The cup may be thrown away, so here the bin changes from its _N to its _S picture. This
    // shows that the ball's check above did not pass merely because the bin cannot light up.
    EXPECT_NE(EngineDriver::textureFile(overview->getChildByTag(PH_OverView::kTagBin)).find("_del_S"),
              std::string::npos);
    driver.touchUp(ccp(300, 700));
}

TEST_F(OverViewTest, CarryingAThingIntoAHouseAppendsItWithFreshLinkIdsAndWritesTheHub)
{
    // Read before the drag, as carrying the thing in changes the bedroom's file. The counts below
    // are the indices at which the new entries must appear.
    const Json::Value bedroomBefore = readFile(playhouse::documentPath("ph_bedroom.json"));
    ASSERT_TRUE(bedroomBefore.isObject());
    const int stableBefore = static_cast<int>(bedroomBefore["stableImgs"].size());
    const int surfacesBefore = static_cast<int>(bedroomBefore["surfaces"].size());
    driver.drag(ccp(500, 700), houseMiddle(0), 40);
    driver.advance(2);
    PH_Bedroom* bedroom = driver.findRunning<PH_Bedroom>();
    ASSERT_NE(bedroom, nullptr) << "the bedroom opened";
    const Json::Value& room = bedroom->roomDocument;
    ASSERT_EQ(static_cast<int>(room["stableImgs"].size()), stableBefore + 1);
    ASSERT_EQ(static_cast<int>(room["surfaces"].size()), surfacesBefore + 1);
    const Json::Value& cupboard = room["stableImgs"][stableBefore];
    EXPECT_EQ(cupboard["name"].asString(), "ph_parlour_cupboard.png") << "appended after the room's own";
    const int id = cupboard["id"].asInt();
    // Linked pieces share the hundreds of their ids. The box arrives with 100 and 101, which may
    // be taken in the bedroom: beside an own 200, an id of 201 would fail here (both give 2),
    // while 300 would pass.
    for (const Json::Value& own : bedroomBefore["stableImgs"])
        EXPECT_NE(own["id"].asInt() / 100, id / 100) << "a link group of its own: " << id;
    EXPECT_EQ(room["limitingImgs"][room["limitingImgs"].size() - 1]["id"].asInt(), id + 1) << "its door follows it";
    EXPECT_EQ(room["surfaces"][surfacesBefore]["id"].asInt(), id) << "and its shelf";
    // limitedby is a link as well and has to be renumbered with the ids. Left at 101, the shelf
    // would wait for a door of some other piece, or for none.
    EXPECT_EQ(room["surfaces"][surfacesBefore]["limitedby"].asInt(), id + 1)
        << "the shelf stays behind its own door: " << room["surfaces"][surfacesBefore];
    const Json::Value saved = savedHub();
    ASSERT_EQ(saved["temporaryThings"].size(), 2u) << "gone from the storage in the written hub";
    EXPECT_EQ(saved["temporaryThings"][1]["imgName"].asString(), "ph_thing_ball.png");
}

namespace {

// The hub to make unwritable once a carried thing is in its room's file.
std::string hubBrokenOnceArrived;
// Called at named points while a thing changes places. It is handed nothing but the name, so the
// path comes through the variable above; an empty path or another name leaves the hub alone.
void breakHubOnceArrived(const char* where)
{
    if (hubBrokenOnceArrived.empty() || std::string(where) != "thing arrived") return;
    std::filesystem::remove(hubBrokenOnceArrived);
    // A directory with something in it takes the file's place. It can neither be opened for
    // writing as a file nor be removed by a plain remove, so writing the hub fails from here on.
    std::filesystem::create_directories(hubBrokenOnceArrived + "/kept");
}

}  // namespace

// The order under test is room file first, hub second. If the second write fails, the cup is at
// least in the room; the other way round it could be lost from both.
TEST_F(OverViewTest, AThingCarriedIntoAHouseIsInTheRoomFileOrTheStorageWhateverHappensNext)
{
    // The cup (stored thing 0) is carried into the garage, which can be left
    // by its trip buttons without saving the room.
    const std::string garageFile = playhouse::documentPath("ph_garage.json");
    const std::string hubFile = playhouse::documentPath("ph_homeview.json");
    // Counts cups in either kind of list: things in a room carry "name", stored ones "imgName". A
    // missing list counts as 0, and entries that are no objects are passed over before their
    // fields are asked for.
    const auto cupsIn = [](const Json::Value& list) {
        int n = 0;
        if (list.isArray())
            for (const Json::Value& e : list)
                n += e.isObject() &&
                     (e["name"].asString() == "ph_thing_cup.png" || e["imgName"].asString() == "ph_thing_cup.png");
        return n;
    };
    struct Case {
        const char* next;
        std::function<void()> then;  // what happens once the room is open
        bool hubWritable;            // false: it cannot be written once the room holds the cup
    };
    const Case cases[] = {
        {"the program ends while the room is open", [] {}, true},
        {"the pupil rides to the market",
         [&] {
             // Looked up inside the lambda, since the garage does not exist until the round has
             // opened it. A failed assertion here leaves just the lambda, but the test is still
             // marked as failed.
             PH_Garage* garage = driver.findRunning<PH_Garage>();
             ASSERT_NE(garage, nullptr);
             garage->onTripButton(EngineDriver::findIf(
                 garage, [](CCNode* n) { return dynamic_cast<CCMenuItem*>(n) != nullptr && n->getTag() == 0; }));
             driver.advanceSeconds(0.5f);
         },
         true},
        {"the hub cannot be written after the room", [] {}, false},
    };
    // Each round puts a cup into the garage's file, so the untouched text is kept and written back
    // before the next.
    const std::string garageText = playhouse_test::fileText(garageFile);
    for (const Case& c : cases) {
        // A round with a broken hub leaves a directory at this path, which takes remove_all to
        // clear.
        std::filesystem::remove_all(hubFile);
        std::ofstream(garageFile) << garageText;
        ASSERT_TRUE(playhouse::HomeViewDocument::write(hub));
        driver.run(PH_OverView::scene(hub));
        overview = driver.findRunning<PH_OverView>();
        ASSERT_NE(overview, nullptr);
        // Stands for a write that fails between the two.
        hubBrokenOnceArrived = c.hubWritable ? std::string() : hubFile;
        playhouse::killPoint = &breakHubOnceArrived;
        // The garage may own cups already, so the difference is what counts.
        const int before = cupsIn(readFile(garageFile)["freeImgs"]);
        driver.drag(ccp(300, 700), houseMiddle(6), 40);
        driver.advance(2);
        // Put back to a function that does nothing, before the assertion that could end the test,
        // so no later test breaks its hub.
        playhouse::killPoint = [](const char*) {};
        ASSERT_NE(driver.findRunning<PH_Garage>(), nullptr) << c.next << ": the garage opened";
        c.then();
        const int inRoom = cupsIn(readFile(garageFile)["freeImgs"]) - before;
        // With the hub replaced by a directory there is no file to read, so that round is judged
        // by the garage's file alone.
        const int inStorage = c.hubWritable ? cupsIn(readFile(hubFile)["temporaryThings"]) : 0;
        EXPECT_EQ(inRoom, 1) << c.next << ": the cup is in the garage's file";
        EXPECT_EQ(inStorage, 0) << c.next << ": and no longer stored";
    }
    std::filesystem::remove_all(hubFile);
    ASSERT_TRUE(playhouse::HomeViewDocument::write(hub));
}

TEST_F(OverViewTest, ATouchFromEmptyGroundOpensTheHouseItEndsOnAndWritesTheHub)
{
    // With the file gone, the three things read below can only come from a new write.
    std::filesystem::remove(playhouse::documentPath("ph_homeview.json"));
    driver.drag(ccp(60, 200), houseMiddle(4), 6);
    driver.advance(2);
    PH_Kitchen* kitchen = driver.findRunning<PH_Kitchen>();
    ASSERT_NE(kitchen, nullptr);
    EXPECT_EQ(kitchen->roomId, 4);
    EXPECT_EQ(savedHub()["temporaryThings"].size(), 3u) << "nothing moved, the hub written all the same";
}

TEST_F(OverViewTest, APointInTwoHousesOpensTheLowerIndexAndAnUnreadableRoomNothing)
{
    // House 5 gets a second area equal to the first one of house 2, so the point lies in both. The
    // answer must be 2, and -1 where there is no house.
    overview->homeView["houses"][5]["areas"][1] = overview->homeView["houses"][2]["areas"][0];
    EXPECT_EQ(overview->houseAt(houseMiddle(2)), 2);
    EXPECT_EQ(overview->houseAt(ccp(5, 5)), -1);
    // The file exists but cannot be parsed. The pointer comparison below asks for the very same
    // overview, not a new one opened after a failed attempt.
    std::ofstream(playhouse::documentPath("ph_garage.json")) << "{ broken";
    driver.tap(houseMiddle(6));
    driver.advance(2);
    EXPECT_EQ(driver.findRunning<PH_OverView>(), overview) << "the overview stays";
}

TEST_F(OverViewTest, ThePaintingButtonOpensTheGallery)
{
    driver.tap(ccp(0.18f * screenWidth, 0.665f * screenHeight));
    driver.advance(2);
    PH_StepDraw_Gallery* gallery = driver.findRunning<PH_StepDraw_Gallery>();
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->getTab(), 0);
}

TEST_F(OverViewTest, EveryMenuButtonOpensItsScreenAndTheBackButtonSlidesToTheChapterList)
{
    // Positions are shares of the screen, with x the same for the whole column. As in the garage,
    // the first two buttons share a class of screen and are told apart by the message alone.
    const struct {
        float y;
        const char* screen;
        std::function<bool()> opened;
    } buttons[] = {
        {0.815f, "ride to the market", [&] { return driver.findRunning<PH_OnTheWay>() != nullptr; }},
        {0.74f, "fishing trip", [&] { return driver.findRunning<PH_OnTheWay>() != nullptr; }},
        {0.665f, "painting gallery", [&] { return driver.findRunning<PH_StepDraw_Gallery>() != nullptr; }},
        {0.59f, "adoption", [&] { return driver.findRunning<PH_Adopt>() != nullptr; }},
    };
    for (const auto& b : buttons) {
        // The button before has left the overview, so each round starts a new one.
        driver.run(PH_OverView::scene(hub));
        driver.tap(ccp(0.18f * screenWidth, b.y * screenHeight));
        driver.advance(2);
        driver.advanceSeconds(1.0f);
        EXPECT_TRUE(b.opened()) << "the " << b.screen << " button at " << b.y;
    }
    driver.run(PH_OverView::scene(hub));
    overview = driver.findRunning<PH_OverView>();
    ASSERT_NE(overview, nullptr);
    // Finds the back button by its tag and calls the handler directly, so this part does not
    // depend on where the button is drawn.
    overview->onMenuButton(EngineDriver::findIf(overview, [](CCNode* n) {
        return dynamic_cast<CCMenuItem*>(n) != nullptr && n->getTag() == PH_OverView::kTagBack;
    }));
    driver.advance();
    // In cocos2d the transition is itself the running scene until it has finished. It is therefore
    // looked for after one frame, and the chapter list after a further 0.6 s.
    EXPECT_NE(dynamic_cast<CCTransitionMoveInR*>(CCDirector::sharedDirector()->getRunningScene()), nullptr)
        << "a move-in transition";
    driver.advanceSeconds(0.6f);
    EXPECT_NE(driver.findRunning<ChapterScene>(), nullptr);
}
