// The supermarket: what a purchase adds to the documents (shifted onto the
// screen, twice when bought twice, whole into the storage), that it is on
// disk at once, that unreadable documents are never written and refuse their
// purchases, the coin and cart limits, empty and unreadable catalogues; the
// cart's world (walls, the cart standing on the floor, every sixth item
// emptying the cart, sprites following bodies); the goods list's pages, dots
// and swipes; and that the shipped catalogue's small goods all have bodies.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "../tools/tools_support.h"
#include "app/LanguagePack.h"
#include "app/MEMessageBox.h"
#include "base/CCJsonText.h"
#include "gb2shapecache-x.h"
#include "learning/Coins.h"
#include "playhouse/PH_GoodsLayer.h"
#include "playhouse/PH_Supermarket.h"
#include "playhouse/PlayHouseDocuments.h"
#include "playhouse/SupermarketGoods.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;
using tools_test::ToolSceneTest;

namespace {

// EXPECT is used because gtest's ASSERT macros return without a value and so don't compile in a
// function that returns one. On bad text the test is marked as failed, the text is printed, and
// the caller still gets a value to go on with.
Json::Value parseGoods(const std::string& text)
{
    Json::Value v;
    EXPECT_TRUE(parseJsonText(text, v)) << text;
    return v;
}

// Returns the raw bytes, so damaged files can be compared too. A file that can't be opened gives
// an empty string, the same as an empty file, so a test that cares about the difference has to ask
// the file system.
std::string goodsFileText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Json::Value readGoodsFile(const std::string& path) { return parseGoods(goodsFileText(path)); }

// A goods entry laid out for the 1366-wide design.
const char* kGoods = R"({
  "imgName": "ph_thing_cup.png", "goodsName": "Cup", "price": 10, "introduce": "a cup", "houseId": 4,
  "isLarge": false,
  "freeImgs": [ {"name": "ph_thing_cup.png", "anchor": [0.5, 0], "pos": [1171, 60], "zorder": 1} ],
  "limitingImgs": [ {"id": 101, "close_name": "d.png", "pos": [1271, 70]} ],
  "replaceableImgs": [ {"close_name": "a.png", "open_name": "b.png", "pos": [371, 80]} ],
  "stableImgs": [ {"id": 100, "name": "s.png", "pos": [571, 90]} ],
  "settledImgs": [ {"name": "w.png", "pos": [671, 100]} ],
  "surfaces": [ {"id": 100, "points": [200, 1, 210, 2, 400, 3, 410, 4], "line": [220, 5, 380, 6], "height": 9},
                {"id": 0, "points": [171, 0, 171, 0, 171, 0, 171, 0], "height": 9} ]
})";

// A missing list, or one that isn't an array, counts as 0. The type check matters because size()
// of a JSON object would give its number of members.
int listSize(const Json::Value& doc, const char* list) { return doc[list].isArray() ? doc[list].size() : 0; }

}  // namespace

// ---------------------------------------------------------------- documents

TEST(SupermarketGoods, RoomEntriesAreShiftedOntoTheScreenAndYStays)
{
    // The room starts with one entry in a list the goods also have, and one in a list they lack.
    // The first shows where new entries land, the second that unrelated lists are left alone.
    Json::Value room =
        parseGoods(R"({"freeImgs": [ {"name": "own.png", "pos": [5, 5]} ], "hangPoints": [ {"pos": [9, 9]} ]})");
    // 171 is the side margin taken off each x, and 1024 the visible width: 1366 - 2 * 171 = 1024.
    // The cup's x of 1171 thus becomes 1000, while its y of 60 stays.
    ASSERT_TRUE(playhouse::addGoodsToDocument(room, parseGoods(kGoods), 171, 1024));

    struct Case {
        const char* list;
        Json::ArrayIndex index;
        double x, y;
    };
    // The bought freeImgs entry is at index 1, behind the room's own. The other four lists did not
    // exist in the room, so the purchase has to create them and its entry is at index 0.
    for (const Case& c :
         {Case{"freeImgs", 1, 1000, 60}, Case{"limitingImgs", 0, 1100, 70}, Case{"replaceableImgs", 0, 200, 80},
          Case{"stableImgs", 0, 400, 90}, Case{"settledImgs", 0, 500, 100}}) {
        const Json::Value& pos = room[c.list][c.index]["pos"];
        EXPECT_DOUBLE_EQ(pos[0].asDouble(), c.x) << c.list << ": " << pos;
        EXPECT_DOUBLE_EQ(pos[1].asDouble(), c.y) << c.list << ": " << pos;
        EXPECT_TRUE(pos[0].isDouble()) << c.list << " x is stored as a real: " << pos;
    }
    EXPECT_EQ(room["freeImgs"][0]["pos"], parseGoods("[5, 5]")) << "the room's own entries stay";
    EXPECT_EQ(room["hangPoints"][0]["pos"], parseGoods("[9, 9]"));
    const Json::Value& surface = room["surfaces"][0];
    // Both arrays are flat x, y pairs, so just the even indices lose the margin: 200 - 171 = 29
    // and 380 - 171 = 209, while the odd ones keep their values.
    const double points[8] = {29, 1, 39, 2, 229, 3, 239, 4}, line[4] = {49, 5, 209, 6};
    for (Json::ArrayIndex i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(surface["points"][i].asDouble(), points[i]) << surface;
    for (Json::ArrayIndex i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(surface["line"][i].asDouble(), line[i]) << surface;
    // isMember asks without side effects. The [] operator on a non-const Json::Value would add a
    // null "line" while looking for it.
    EXPECT_FALSE(room["surfaces"][1].isMember("line")) << "a surface without a line gets none";
    EXPECT_FALSE(room["freeImgs"][1].isMember("price")) << "only the lists join a room";
}

TEST(SupermarketGoods, BuyingTwiceAppendsTwiceAfterTheRoomsOwnEntries)
{
    Json::Value room = parseGoods(R"({"freeImgs": [ {"name": "own.png"} ], "surfaces": [ {"id": 0} ]})");
    const Json::Value goods = parseGoods(kGoods);
    // A margin of 0 with the full width of 1366 leaves the positions as they are, so this test is
    // about counts and order alone.
    ASSERT_TRUE(playhouse::addGoodsToDocument(room, goods, 0, 1366));
    ASSERT_TRUE(playhouse::addGoodsToDocument(room, goods, 0, 1366));
    EXPECT_EQ(listSize(room, "freeImgs"), 3);
    EXPECT_EQ(room["freeImgs"][0]["name"].asString(), "own.png");
    EXPECT_EQ(room["freeImgs"][1], room["freeImgs"][2]);
    // The goods bring two surfaces each time: 1 + 2 * 2 = 5. Nothing is merged or skipped as a
    // duplicate, even though surface id 0 then occurs three times.
    EXPECT_EQ(listSize(room, "surfaces"), 5) << "one own surface and two of each purchase";
    EXPECT_EQ(listSize(room, "stableImgs"), 2);
}

TEST(SupermarketGoods, StorageGetsTheWholeEntryWithAPlaceAndShiftedLists)
{
    Json::Value hub = parseGoods(R"({"houses": [], "temporaryThings": [ {"imgName": "old.png", "pos": [1, 2]} ]})");
    Json::Value goods = parseGoods(kGoods);
    // House 7 is the storage. The entry then goes into the hub's temporaryThings as one object
    // instead of being split over the lists of a room.
    goods["houseId"] = 7;
    ASSERT_TRUE(playhouse::addGoodsToDocument(hub, goods, 171, 1024));
    ASSERT_TRUE(playhouse::addGoodsToDocument(hub, goods, 171, 1024));
    ASSERT_EQ(listSize(hub, "temporaryThings"), 3);
    const Json::Value& first = hub["temporaryThings"][1];
    const Json::Value& second = hub["temporaryThings"][2];
    EXPECT_EQ(first["goodsName"].asString(), "Cup") << "the whole entry is stored";
    // The shift is done at the time of purchase (1171 - 171 = 1000). Whoever later moves the thing
    // into a room must not subtract the margin again.
    EXPECT_DOUBLE_EQ(first["freeImgs"][0]["pos"][0].asDouble(), 1000) << "lists enter rooms unchanged later";
    ASSERT_TRUE(first["pos"].isArray()) << first;
    EXPECT_GT(first["pos"][0].asDouble(), 0);
    EXPECT_LT(first["pos"][0].asDouble(), 1024);
    // The two purchases are identical, so the place can't come from the goods alone. It has to
    // depend on what the storage already holds, or the things would cover each other.
    EXPECT_GT(second["pos"][0].asDouble(), first["pos"][0].asDouble()) << "each thing gets its own place";
    EXPECT_EQ(hub["temporaryThings"][0]["pos"], parseGoods("[1, 2]"));
}

TEST(SupermarketGoods, ImpossiblePurchasesChangeNothing)
{
    const Json::Value room = parseGoods(R"({"freeImgs": []})");
    // One value on each side of the range 0 to 7, a number in quotes, a null, and a number too
    // large for a 32-bit int. Each has to be refused before the document is touched.
    for (const char* house : {"-1", "8", "\"2\"", "null", "2.5e10"}) {
        Json::Value goods = parseGoods(kGoods);
        goods["houseId"] = parseGoods(house);
        // A new copy for each case, so that a change made by one bad value can't hide behind or
        // spoil the next comparison.
        Json::Value doc = room;
        EXPECT_FALSE(playhouse::addGoodsToDocument(doc, goods, 0, 1366)) << "houseId " << house;
        EXPECT_EQ(doc, room) << "houseId " << house;
    }
    // Null marks a document that could not be read. Using [] with a key on a null Json::Value
    // turns it into an object, so the check for null has to come before any list is looked up, or
    // the mark is lost.
    Json::Value null;
    EXPECT_FALSE(playhouse::addGoodsToDocument(null, parseGoods(kGoods), 0, 1366));
    EXPECT_TRUE(null.isNull()) << "a document that was not read stays unread";
}

// ---------------------------------------------------------------- the scene

namespace {

// Fixture for tests that run the real scene on real files. The market pointer belongs to the
// running scene, so it has to be fetched again after each change of scene; open() does that.
class SupermarketTest : public ToolSceneTest {
protected:
    void SetUp() override
    {
        install();
        // The balance is a global string shared with other tests. gtest runs TearDown even when a
        // test stops at a failed ASSERT, so the old value is put back in that case too.
        savedCoins = coinBalance;
        coinBalance = "1000";
    }
    void TearDown() override
    {
        coinBalance = savedCoins;
        waitForCoinReports(5);
    }
    // Fresh documents for every test (the writable folder is shared).
    void install() { ASSERT_TRUE(playhouse::installDocuments(playhouse::documentFolder(), sideMarginX).ok); }
    // Page 0 shows the six category tiles and pages 1 to 6 the goods of one category. Running the
    // new scene replaces the old one, so pointers taken from an earlier visit must not be used
    // afterwards.
    PH_Supermarket* open(int page)
    {
        driver.run(PH_Supermarket::scene(page));
        market = driver.findRunning<PH_Supermarket>();
        EXPECT_NE(market, nullptr);
        return market;
    }
    // Selects goods `name` on its category page.
    void select(const std::string& name)
    {
        // showPage refills currentGoods, so an index is valid just for the page now shown. The
        // search therefore stops on the page of the first match and leaves the market there, ready
        // for the buy button.
        for (int page = 1; page <= 6; ++page) {
            market->showPage(page);
            for (Json::ArrayIndex i = 0; i < market->currentGoods.size(); ++i)
                if (market->currentGoods[i]["goodsName"].asString() == name) {
                    market->showDetail(static_cast<int>(i));
                    return;
                }
        }
        FAIL() << "no goods called " << name;
    }
    // Calls the menu handler directly with a bare node that carries nothing but the tag. This
    // works whether or not such a button is on the screen, which one test uses to confirm with no
    // goods shown. The node comes from create(), so it is autoreleased and needs no release here.
    void press(int tag)
    {
        CCNode* item = CCNode::create();
        item->setTag(tag);
        market->onMenu(item);
    }
    // A purchase takes two presses: the first opens the alert, the second carries it out. The
    // ASSERT between them means this helper suits refusals that come on confirming, such as too
    // few coins or an unreadable document. A full cart is refused before the alert, so its test
    // presses the buttons itself.
    void buy(const std::string& name)
    {
        select(name);
        press(PH_Supermarket::kTagBuy);
        ASSERT_NE(market->getChildByTag(PH_Supermarket::kTagBuyAlert), nullptr) << name;
        press(PH_Supermarket::kTagConfirm);
    }
    // Null when no message box is in the running scene, so tests can check for silence as well as
    // for a message.
    MEMessageBox* messageBox() { return driver.findRunning<MEMessageBox>(); }
    // The index is the house number: in these tests 0 is the bedroom, 3 the computer room, 4 the
    // kitchen and 6 the garage.
    std::string roomFile(int house) { return playhouse::documentPath(playhouse::kMarketDocuments[house].fileName); }
    // Looks at freeImgs alone and adds each comparison as 0 or 1. An entry without a name reads as
    // an empty string and is not counted.
    int countNamed(const Json::Value& room, const std::string& picture)
    {
        int n = 0;
        for (const Json::Value& e : room["freeImgs"]) n += e["name"].asString() == picture;
        return n;
    }

    std::string savedCoins;
    PH_Supermarket* market = nullptr;
};

}  // namespace

TEST_F(SupermarketTest, OpeningACategorySelectsItsFirstGoods)
{
    open(0);
    EXPECT_NE(market->getChildByTag(PH_Supermarket::kTagFirstTile + 5), nullptr) << "six tiles";
    // Tiles are numbered from 0 and pages from 1, so the second tile opens page 2. This is a real
    // tap, unlike press(), so it also covers the tile's place on the screen.
    driver.tap(market->getChildByTag(PH_Supermarket::kTagFirstTile + 1));
    driver.advance(2);
    ASSERT_EQ(market->page, 2);
    CCNode* list = market->getChildByTag(PH_Supermarket::kTagGoodsLayer);
    ASSERT_NE(list, nullptr);
    // The selected cell is told apart by its background picture alone, so the file name of the
    // texture is what gets compared.
    EXPECT_NE(EngineDriver::textureFile(list->getChildByTag(PH_GoodsLayer::kTagFirstCell)).find("goodsfocusBg"),
              std::string::npos);
    EXPECT_EQ(EngineDriver::textureFile(list->getChildByTag(PH_GoodsLayer::kTagFirstCell + 1)).find("focus"),
              std::string::npos);
    EXPECT_EQ(market->selectedIndex, 0);
    CCNode* detail = market->getChildByTag(PH_Supermarket::kTagDetail);
    ASSERT_NE(detail, nullptr);
    // The name label is looked for by its text among the direct children of the detail, so the
    // test does not depend on their order or tags.
    bool named = false;
    for (unsigned i = 0; i < detail->getChildrenCount(); ++i)
        named = named || EngineDriver::labelText(static_cast<CCNode*>(detail->getChildren()->objectAtIndex(i))) ==
                             market->currentGoods[0]["goodsName"].asString();
    EXPECT_TRUE(named) << "the detail shows the first goods";
    // A tap on the second cell selects it.
    driver.tap(EngineDriver::worldCenter(list->getChildByTag(PH_GoodsLayer::kTagFirstCell + 1)));
    EXPECT_EQ(market->selectedIndex, 1);
}

TEST_F(SupermarketTest, EachPurchaseIsOnDiskAtOnceAndCoinsAreTaken)
{
    open(0);
    // The installed kitchen may already have cups, so the counts below are compared with this one
    // and not with fixed numbers.
    const Json::Value kitchenBefore = readGoodsFile(roomFile(4));
    buy("Cup");
    buy("Cup");
    // The program could end now: nobody pressed "back", yet the kitchen file
    // already holds both cups.
    const Json::Value kitchen = readGoodsFile(roomFile(4));
    EXPECT_EQ(countNamed(kitchen, "ph_thing_cup.png"), countNamed(kitchenBefore, "ph_thing_cup.png") + 2);
    // Each cup costs 10: 1000 - 2 * 10 = 980. The label is checked separately because it has to be
    // updated along with the balance.
    EXPECT_EQ(coinBalance, "980");
    EXPECT_EQ(EngineDriver::labelText(market->getChildByTag(PH_Supermarket::kTagCoinLabel)), "980");
    EXPECT_EQ(market->cartCount, 2);
    // Purchases are appended, so the last entry is the newest cup. Its x is 900 in the 1366-wide
    // design and is stored less the side margin, for example 729 with a margin of 171.
    const Json::Value& cup = kitchen["freeImgs"][kitchen["freeImgs"].size() - 1];
    EXPECT_DOUBLE_EQ(cup["pos"][0].asDouble(), 900 - sideMarginX) << cup;

    // A new visit reads what was written: a purchase on top keeps both.
    const Json::Value bedroomBefore = readGoodsFile(roomFile(0));
    buy("Teddy");
    // The scene is replaced without pressing "back", so whatever the new visit finds must have
    // been saved by the purchases themselves.
    driver.run(PH_Supermarket::scene(0));
    market = driver.findRunning<PH_Supermarket>();
    buy("Cup");
    EXPECT_EQ(countNamed(readGoodsFile(roomFile(4)), "ph_thing_cup.png"),
              countNamed(kitchenBefore, "ph_thing_cup.png") + 3);
    // The teddy was bought on the first visit and the cup on the second. Both must survive, so the
    // later save must not bring back an older copy of the bedroom.
    EXPECT_EQ(countNamed(readGoodsFile(roomFile(0)), "ph_thing_teddy.png"),
              countNamed(bedroomBefore, "ph_thing_teddy.png") + 1);
    EXPECT_EQ(market->cartCount, 1) << "each visit starts with an empty cart";
}

TEST_F(SupermarketTest, StoragePurchasesReachTheHubSmallOnesStillDrop)
{
    open(0);
    buy("Cake");     // small, storage
    buy("Toy box");  // large, storage: no message
    EXPECT_EQ(messageBox(), nullptr) << "large goods for the storage arrive without a message";
    const Json::Value hub = readGoodsFile(playhouse::documentPath("ph_homeview.json"));
    // A freshly installed hub has no temporaryThings, so exactly the two purchases are expected.
    // ASSERT stops the test before an entry that isn't there is looked at.
    ASSERT_EQ(listSize(hub, "temporaryThings"), 2) << hub;
    EXPECT_EQ(hub["temporaryThings"][0]["imgName"].asString(), "ph_market_cake.png");
    EXPECT_TRUE(hub["temporaryThings"][0]["pos"].isArray());
    EXPECT_EQ(market->cartCount, 1) << "only the small cake fell into the cart";
    EXPECT_NE(market->getChildByTag(PH_Supermarket::kTagInCart), nullptr);
}

TEST_F(SupermarketTest, LargeGoodsAreAnnouncedWithTheirRoom)
{
    open(0);
    buy("Computer");
    MEMessageBox* box = messageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(market->cartCount, 0);
    std::string shown;
    // The search serves as a walk over the nodes: returning false keeps it going, and the first
    // text that isn't empty is kept.
    driver.findIf(box, [&](CCNode* n) {
        if (shown.empty()) shown = EngineDriver::labelText(n);
        return false;
    });
    // The expected text is built from the language pack, the arrival phrase followed directly by
    // the name of the room, so the test holds in whatever language is set.
    EXPECT_NE(
        shown.find(LanguagePack::getStringForKey("GoodsArrive") + LanguagePack::getStringForKey("PH_ComputerRoom")),
        std::string::npos)
        << shown;
}

TEST_F(SupermarketTest, UnreadableDocumentsAreNeverWrittenAndRefuseTheirPurchases)
{
    // The kitchen's file is damaged, the bedroom's is gone.
    std::ofstream(roomFile(4)) << "{ not json";
    // The temporary stream above closes at the end of its statement, so the damaged text is on
    // disk before the scene opens.
    std::filesystem::remove(roomFile(0));
    // Opened after both files were spoilt, so the scene has no good copy of either to fall back
    // on.
    open(0);
    buy("Cup");  // kitchen
    ASSERT_NE(messageBox(), nullptr) << "the pupil is told";
    EXPECT_EQ(coinBalance, "1000") << "nothing is charged";
    EXPECT_EQ(market->cartCount, 0);
    buy("Teddy");  // bedroom
    EXPECT_EQ(coinBalance, "1000");

    buy("Ball");  // garage: fine
    // The ball costs 15: 1000 - 15 = 985. Two bad documents must not block a purchase for a third,
    // readable one.
    EXPECT_EQ(coinBalance, "985");
    press(PH_Supermarket::kTagBack);  // saves every document that was read
    EXPECT_EQ(goodsFileText(roomFile(4)), "{ not json") << "never written over";
    EXPECT_FALSE(std::filesystem::exists(roomFile(0))) << "never written as null";
    // At least one, not exactly one, because the installed garage may already have a ball.
    EXPECT_EQ(countNamed(readGoodsFile(roomFile(6)), "ph_thing_ball.png") >= 1, true);
}

TEST_F(SupermarketTest, NotEnoughCoinsChangesNothing)
{
    coinBalance = "5";
    open(0);
    // Raw text is compared, so even saving the same content again in another layout would be
    // noticed.
    const std::string before = goodsFileText(roomFile(3));
    buy("Computer");
    EXPECT_NE(messageBox(), nullptr);
    EXPECT_EQ(coinBalance, "5");
    EXPECT_EQ(goodsFileText(roomFile(3)), before);
}

TEST_F(SupermarketTest, AFullCartRefusesEveryPurchase)
{
    open(0);
    select("Computer");
    // The counter is set directly instead of making 34 purchases. The limit is 35: at 34 the alert
    // still opens, at 35 it doesn't.
    market->cartCount = PH_Supermarket::kCartLimit - 1;
    press(PH_Supermarket::kTagBuy);
    EXPECT_NE(market->getChildByTag(PH_Supermarket::kTagBuyAlert), nullptr) << "34 still allows one more";
    // The first alert has to be gone before the next try, or the check that no alert appears would
    // find the old one.
    press(PH_Supermarket::kTagCancel);
    EXPECT_EQ(market->getChildByTag(PH_Supermarket::kTagBuyAlert), nullptr);
    market->cartCount = PH_Supermarket::kCartLimit;
    press(PH_Supermarket::kTagBuy);
    EXPECT_EQ(market->getChildByTag(PH_Supermarket::kTagBuyAlert), nullptr) << "large goods too are refused";
    EXPECT_NE(messageBox(), nullptr);
}

TEST_F(SupermarketTest, EmptyOrUnreadableCataloguesSayForAndKeepTheWayBack)
{
    const std::string folder = playhouse::documentFolder() + "/../catalogue-test";
    std::filesystem::create_directories(folder);
    // The search paths belong to a shared object, so they are kept here and put back at the end of
    // the test.
    const std::vector<std::string> paths = CCFileUtils::sharedFileUtils()->getSearchPaths();
    // The first text is valid JSON with an empty list, an object in place of a list, and a list
    // whose entry is a number. The second can't be parsed at all. Both have to end in a message,
    // not a crash.
    for (const char* text : {R"({"dailyuse": [], "foods": {}, "toys": [1]})", "not a catalogue"}) {
        std::ofstream(folder + "/ph_supermarket.json") << text;
        std::vector<std::string> first = {folder + "/"};
        // The test folder comes first and so wins for the catalogue, while the old paths behind it
        // still supply pictures and other files.
        first.insert(first.end(), paths.begin(), paths.end());
        CCFileUtils::sharedFileUtils()->setSearchPaths(first);
        // CCFileUtils remembers the full paths it has resolved. Without the purge the name could
        // still lead to the shipped catalogue.
        CCFileUtils::sharedFileUtils()->purgeCachedEntries();
        open(0);
        for (int page : {1, 2, 3}) {
            market->showPage(page);
            EXPECT_EQ(market->getChildByTag(PH_Supermarket::kTagGoodsLayer), nullptr) << text << " page " << page;
            EXPECT_NE(messageBox(), nullptr) << text << " page " << page;
            // Only the menu among the children with tag 0 holds the back button.
            bool back = false;
            // getChildByTag returns the first child with a matching tag, which need not be the
            // menu, so the children are searched by hand.
            for (unsigned i = 0; i < market->getChildrenCount(); ++i) {
                CCNode* child = static_cast<CCNode*>(market->getChildren()->objectAtIndex(i));
                if (child->getTag() == PH_Supermarket::kTagMenu && child->getChildByTag(PH_Supermarket::kTagBack))
                    back = true;
            }
            EXPECT_TRUE(back) << text << " page " << page;
        }
        // Buying with nothing shown does nothing.
        press(PH_Supermarket::kTagConfirm);
        EXPECT_EQ(coinBalance, "1000");
    }
    // The checks above are EXPECTs, which carry on after a failure, so this line is still reached.
    // A failing ASSERT would return early and leave the broken catalogue in the path for later
    // tests.
    CCFileUtils::sharedFileUtils()->setSearchPaths(paths);
    CCFileUtils::sharedFileUtils()->purgeCachedEntries();
}

// ---------------------------------------------------------------- the cart

namespace {

// Fixture for the physics world, on a fixed 1024 x 768 screen so that positions can be written as
// plain numbers. Box2D works in metres, at 32 screen units to the metre.
class CartTest : public SupermarketTest {
protected:
    void SetUp() override
    {
        SupermarketTest::SetUp();
        // Has to come before open(), because the walls and the cart are placed by the screen size
        // when the scene is built.
        setScreenMetrics(1024, 768);
        open(0);
    }
    // A snapshot of Box2D's linked list. A step may destroy bodies, so the list has to be fetched
    // again after stepping.
    std::vector<b2Body*> bodies()
    {
        std::vector<b2Body*> all;
        for (b2Body* b = market->world->GetBodyList(); b; b = b->GetNext()) all.push_back(b);
        return all;
    }
    // Sprites of bodies with the tag (other children of the layer keep the
    // engine's default tag, which is the same -1).
    int spritesTagged(int tag)
    {
        int n = 0;
        for (b2Body* b : bodies()) {
            CCNode* sprite = reinterpret_cast<CCNode*>(b->GetUserData().pointer);
            // A body without a sprite, such as the ground, has a user pointer of 0 and is passed
            // over. The check of the parent leaves out sprites already taken off the layer.
            n += sprite && sprite->getTag() == tag && sprite->getParent() == market;
        }
        return n;
    }
    void step(int frames)
    {
        // Calls the step directly, without the scheduler. The time passed is 0, yet the world is
        // expected to move on, so the length of a step must not come from this argument.
        for (int i = 0; i < frames; ++i) market->stepWorld(0);
    }
};

}  // namespace

TEST_F(CartTest, WallsBoxTheRightOfTheScreenAndTheCartStandsOnTheFloor)
{
    b2Body* ground = nullptr;
    for (b2Body* b : bodies())
        if (b->GetType() == b2_staticBody) ground = b;
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->GetUserData().pointer, 0u);
    // Zero-thickness boxes: two lines across (the floor and the ceiling),
    // two upright (the walls).
    std::set<int> across, upright;
    int fixtures = 0;
    for (b2Fixture* f = ground->GetFixtureList(); f; f = f->GetNext(), ++fixtures) {
        b2AABB box;
        // Child index 0 is the whole shape here. The box is in world metres, and GetExtents gives
        // half sizes, so centre plus or minus extent gives the ends of a line.
        f->GetShape()->ComputeAABB(&box, ground->GetTransform(), 0);
        const b2Vec2 centre = box.GetCenter(), extent = box.GetExtents();
        if (extent.x > extent.y) {
            // 32 units to the metre times 10 keeps one decimal in a whole number, so exact sets
            // can be compared. The ceiling at 12 m gives 3840, which is 384, half of 768.
            across.insert(static_cast<int>(std::lround(centre.y * 320)));
            EXPECT_NEAR((centre.x + extent.x) * 32, 1024, 0.5f) << "across at y " << centre.y * 32;
            // Floor and ceiling start at 204.8, well to the left of the wall at 614.4. The
            // tolerance of 0.5 leaves room for the thin skin Box2D adds around polygons, 0.01 m or
            // about 0.32 units.
            EXPECT_NEAR((centre.x - extent.x) * 32, 0.2f * 1024, 0.5f) << "across at y " << centre.y * 32;
        } else {
            upright.insert(static_cast<int>(std::lround(centre.x * 320)));
        }
    }
    // Four fixtures, with two different values in each set below, rule out a wall built twice in
    // the same place.
    EXPECT_EQ(fixtures, 4);
    EXPECT_EQ(across, (std::set<int>{0, 3840})) << "the floor at 0, the ceiling at half the height (x10)";
    EXPECT_EQ(upright, (std::set<int>{6144, 10240})) << "walls at 614.4 and 1024 (x10)";

    // Gives the cart time to settle before its place is measured. No item has been dropped yet, so
    // none can be mistaken for the cart in the loop below.
    step(90);
    CCNode* cart = nullptr;
    for (b2Body* b : bodies())
        if (b->GetFixtureList() && b->GetType() == b2_dynamicBody)
            cart = reinterpret_cast<CCNode*>(b->GetUserData().pointer);
    ASSERT_NE(cart, nullptr);
    EXPECT_EQ(cart->getTag(), PH_Supermarket::kTagCart);
    EXPECT_NEAR(cart->getPositionX(), 724, 1);
    EXPECT_NEAR(cart->getPositionY(), 0, 2) << "on the floor";
    EXPECT_NEAR(cart->getRotation(), 0, 1);
}

TEST_F(CartTest, EverySixthItemFillsAnIndicatorAndEmptiesTheCartAtTheNextStep)
{
    step(30);
    // Thirteen items cover two full rounds and the start of a third: the cart empties at items 6
    // and 12 and holds one item at the end.
    for (int item = 1; item <= 13; ++item) {
        market->dropIntoCart(item % 2 ? "ph_thing_ball.png" : "ph_thing_cup.png");
        const bool sixth = item % 6 == 0;
        EXPECT_EQ(spritesTagged(PH_Supermarket::kTagInCart), sixth ? 0 : (item % 6)) << "after item " << item;
        // The sixth item gives all six the "removed" tag at once, but their sprites stay until the
        // next step. Between the two, a removed item still exists and must not be counted as being
        // in the cart.
        EXPECT_EQ(spritesTagged(PH_Supermarket::kTagRemoved), sixth ? 6 : 0) << "after item " << item;
        step(1);
        EXPECT_EQ(spritesTagged(PH_Supermarket::kTagRemoved), 0) << "gone at the next step, item " << item;
        // The bodies have to go too, not just the sprites. After item 6 three are left, and after
        // item 7 there are four.
        EXPECT_EQ(static_cast<int>(bodies().size()), 3 + item % 6)
            << "ground, cart, front and the items, item " << item;
        // Lets the item fall clear before the next one is dropped.
        step(20);
    }
    for (int i = 0; i < 5; ++i) {
        const std::string texture =
            EngineDriver::textureFile(market->getChildByTag(PH_Supermarket::kTagFirstIndicator + i));
        // Two rounds were completed, so indicators 0 and 1 are full and 2 to 4 are still empty.
        EXPECT_NE(texture.find(i < 2 ? "cart_full" : "cart_empty"), std::string::npos) << "indicator " << i;
    }
    // The items rest inside the cart: above its floor, between its sides.
    for (b2Body* b : bodies()) {
        CCNode* sprite = reinterpret_cast<CCNode*>(b->GetUserData().pointer);
        if (!sprite || sprite->getTag() != PH_Supermarket::kTagInCart) continue;
        EXPECT_GT(sprite->getPositionY(), 40) << "item fell through the cart";
        EXPECT_GT(sprite->getPositionX(), 724 - 70);
        EXPECT_LT(sprite->getPositionX(), 724 + 150);
    }
}

TEST_F(CartTest, SpritesFollowTheirBodies)
{
    market->dropIntoCart("ph_thing_teddy.png");
    market->dropIntoCart("ph_thing_books.png");
    // The counts add up, so the check is made after 1, 6 and 46 steps: while the items are falling
    // and again later.
    for (int frames : {1, 5, 40}) {
        step(frames);
        for (b2Body* b : bodies()) {
            CCNode* sprite = reinterpret_cast<CCNode*>(b->GetUserData().pointer);
            if (!sprite) continue;
            EXPECT_NEAR(sprite->getPositionX(), b->GetPosition().x * 32, 1e-3) << "after " << frames;
            EXPECT_NEAR(sprite->getPositionY(), b->GetPosition().y * 32, 1e-3) << "after " << frames;
            // Box2D turns anticlockwise in radians, cocos2d clockwise in degrees, hence the minus
            // sign and 180 / pi. A body at 0.1 is drawn at about -5.73.
            EXPECT_NEAR(sprite->getRotation(), -b->GetAngle() * 57.29578f, 1e-3) << "after " << frames;
        }
    }
}

TEST(MarketShapes, EverySmallGoodsOfTheCatalogueHasABodyAndEveryPictureExists)
{
    EngineDriver driver;
    ShapeCache* shapes = ShapeCache::sharedShapeCache();
    // The cache is shared. Without the reset, a shape left by an earlier test could hide one
    // missing from these four files.
    shapes->reset();
    for (const char* file :
         {"ph_market_dailyuse.plist", "ph_market_foods.plist", "ph_market_plant.plist", "ph_market_toy.plist"})
        ASSERT_TRUE(shapes->addShapesWithFile(file)) << file << ": " << shapes->lastError();
    EXPECT_NE(shapes->bodyDef("ph_market_shoppingCart"), nullptr);
    EXPECT_NE(shapes->bodyDef("ph_market_shoppingCart_front"), nullptr);
    // The scale stored in the files has to match the 32 units to the metre used by the world, or
    // bodies and sprites would differ in size.
    EXPECT_FLOAT_EQ(shapes->getPtmRatio(), 32);

    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    std::string text;
    ASSERT_TRUE(files->readFile(files->fullPathForFilename("ph_supermarket.json"), text));
    const Json::Value catalogue = parseGoods(text);
    for (const playhouse::MarketCategory& category : playhouse::kMarketCategories) {
        // The catalogue is const, so a missing key reads as null instead of being added. Null is
        // not an array and fails the ASSERT below.
        const Json::Value& goods = catalogue[category.key];
        ASSERT_TRUE(goods.isArray() && !goods.empty()) << category.key << " needs goods";
        for (const Json::Value& g : goods) {
            const std::string picture = g["imgName"].asString();
            EXPECT_GE(playhouse::goodsHouse(g), 0) << picture;
            EXPECT_TRUE(files->isFileExist(files->fullPathForFilename(picture.c_str()))) << picture;
            if (!playhouse::goodsIsLarge(g)) {
                // Bodies are named after the picture without its four-character ending:
                // "ph_thing_cup.png" has 16 characters, and the first 12 give "ph_thing_cup".
                // Large goods don't drop into the cart, so they need no body.
                EXPECT_NE(shapes->bodyDef(picture.substr(0, picture.size() - 4)), nullptr) << picture << " has no body";
            }
            for (const char* list : playhouse::kGoodsLists) {
                // A list the goods don't have reads as null, and looping over null does nothing.
                for (const Json::Value& e : g[list]) {
                    for (const char* key : {"name", "close_name", "open_name"}) {
                        // An entry uses just some of these keys, depending on its list, so a key
                        // that is absent is skipped and not reported.
                        if (e[key].isString()) {
                            EXPECT_TRUE(files->isFileExist(files->fullPathForFilename(e[key].asCString())))
                                << picture << " " << list << " " << e[key];
                        }
                    }
                }
            }
        }
    }
}

// ---------------------------------------------------------------- the goods list

namespace {

// Fixture for the goods list without the market around it. The cells are children of the list,
// while the page dots are children of its parent and so stay in place when the list slides.
class GoodsListTest : public ToolSceneTest {
protected:
    PH_GoodsLayer* showGoods(int count)
    {
        CCScene* scene = CCScene::create();
        parent = CCLayer::create();
        scene->addChild(parent);
        driver.run(scene);
        PH_GoodsLayer* list = PH_GoodsLayer::create();
        // Added to the parent before setGoods, because the dots are put on the parent and there
        // has to be one by then.
        parent->addChild(list, 1, PH_Supermarket::kTagGoodsLayer);
        Json::Value goods(Json::arrayValue);
        for (int i = 0; i < count; ++i) {
            Json::Value g;
            g["imgName"] = "ph_thing_ball.png";
            g["goodsName"] = "Ball " + std::to_string(i);
            g["price"] = i;
            goods.append(g);
        }
        list->setGoods(goods);
        driver.advance(1);
        return list;
    }
    // A single finger at a fixed height with one move halfway, so the distance from start to end
    // decides what happens.
    void swipe(float fromX, float toX)
    {
        driver.touchDown(ccp(fromX, 500));
        driver.touchMove(ccp((fromX + toX) / 2, 500));
        driver.touchUp(ccp(toX, 500));
    }
    CCLayer* parent = nullptr;
};

}  // namespace

TEST_F(GoodsListTest, TenToAPageTwoRowsOfFiveAndADotPerPage)
{
    struct Case {
        int goods, pages;
    };
    // The page count rounds up: 10 goods fill one page, the 11th opens a second, and 25 need
    // three.
    for (const Case& c : {Case{1, 1}, Case{10, 1}, Case{11, 2}, Case{25, 3}}) {
        PH_GoodsLayer* list = showGoods(c.goods);
        EXPECT_EQ(list->getPageCount(), c.pages) << c.goods << " goods";
        // Runs one past the last page, so that a dot too many is noticed as well as one too few.
        for (int p = 0; p < c.pages + 1; ++p)
            EXPECT_EQ(parent->getChildByTag(PH_GoodsLayer::kTagFirstDot + p) != nullptr, p < c.pages)
                << c.goods << " goods, dot " << p;
        ASSERT_NE(parent->getChildByTag(PH_GoodsLayer::kTagSelectionDot), nullptr);
        EXPECT_EQ(parent->getChildByTag(PH_GoodsLayer::kTagSelectionDot)->getPosition(),
                  parent->getChildByTag(PH_GoodsLayer::kTagFirstDot)->getPosition())
            << "the selection starts on the first dot, " << c.goods << " goods";
        // Cells are numbered from 0, so this would be the tag of a cell behind the last goods.
        EXPECT_EQ(list->getChildByTag(PH_GoodsLayer::kTagFirstCell + c.goods), nullptr);
    }
    PH_GoodsLayer* list = showGoods(11);
    // Eleven goods are the fewest that reach each kind of break: index 5 starts the second row and
    // index 10 the second page.
    CCNode* first = list->getChildByTag(PH_GoodsLayer::kTagFirstCell + 0);
    CCNode* sixth = list->getChildByTag(PH_GoodsLayer::kTagFirstCell + 5);
    CCNode* eleventh = list->getChildByTag(PH_GoodsLayer::kTagFirstCell + 10);
    const float w = first->getContentSize().width, h = first->getContentSize().height;
    // Columns are 1.1 cell widths apart, with the third of the five at 0.48 of the screen width.
    // The first is two steps to its left, for example 220 units for a cell 100 wide.
    EXPECT_NEAR(first->getPositionX(), 0.48f * screenWidth - 2 * w * 1.1f, 0.01f);
    EXPECT_NEAR(first->getPositionY(), 0.75f * screenHeight, 0.01f);
    EXPECT_NEAR(sixth->getPositionX(), first->getPositionX(), 0.01f) << "row 2, column 0";
    EXPECT_NEAR(sixth->getPositionY(), 0.75f * screenHeight - h * 1.1f, 0.01f);
    EXPECT_NEAR(eleventh->getPositionX(), first->getPositionX() + 900, 0.01f) << "page 2, column 0, row 0";
    EXPECT_NEAR(eleventh->getPositionY(), first->getPositionY(), 0.01f);
}

TEST_F(GoodsListTest, SwipesTurnPagesWithinTheList)
{
    PH_GoodsLayer* list = showGoods(25);
    struct Step {
        float from, to;
        int page;
        const char* what;
    };
    // The steps build on each other, going through pages 1, 1, 2, 3, 3 and 2, so their order
    // matters. A move of 20 units is ignored and one of 21 turns the page.
    for (const Step& s : {Step{700, 680, 1, "20 units is no swipe"}, Step{700, 720, 1, "no page before the first"},
                          Step{700, 679, 2, "right to left: next page"}, Step{700, 500, 3, "and the last"},
                          Step{700, 400, 3, "no page after the last"}, Step{500, 700, 2, "left to right: back"}}) {
        swipe(s.from, s.to);
        EXPECT_EQ(list->getCurrentPage(), s.page) << s.what;
        // No frame is run after the swipe, so the page number and the dot have to change at once,
        // before the list has finished sliding.
        EXPECT_EQ(parent->getChildByTag(PH_GoodsLayer::kTagSelectionDot)->getPosition(),
                  parent->getChildByTag(PH_GoodsLayer::kTagFirstDot + s.page - 1)->getPosition())
            << s.what;
    }
    driver.advanceSeconds(1.2f);
    // The list ended on page 2, one page width of 900 to the left of its start.
    EXPECT_NEAR(list->getPositionX(), -900, 0.5f);
    // Two quick swipes: two moves of 900 each.
    swipe(200, 700);
    // No frames pass between these swipes, so each starts before the last slide is over. From -900
    // the three moves have to add up in full: +900 - 900 - 900 ends at -1800, page 3. A slide cut
    // short by the next one would leave the list between two pages.
    swipe(700, 400);
    swipe(700, 400);
    driver.advanceSeconds(1.2f);
    EXPECT_EQ(list->getCurrentPage(), 3);
    EXPECT_NEAR(list->getPositionX(), -1800, 0.5f);
}
