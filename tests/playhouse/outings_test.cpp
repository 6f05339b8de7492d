// The play-house outings with the pupil's coins: the car ride and its
// fishing fee, the adoption shop, and the fishing game played with a seeded
// shuffle source (fish kinds, spawning, one catch per cast, the clock, the
// casts too short for a rope, paying for another game).
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "../learning/screens_support.h"
#include "../tools/tools_support.h"
#include "playhouse_test_support.h"
#include "app/MEMessageBox.h"
#include "base/CCJsonText.h"
#include "games/ShuffleSource.h"
#include "learning/Coins.h"
#include "app/Utils.h"
#include "database/DBService.h"
#include "playhouse/PH_Adopt.h"
#include "playhouse/PH_Base.h"
#include "playhouse/PH_Fishing.h"
#include "playhouse/PH_OnTheWay.h"
#include "playhouse/PH_OverView.h"
#include "playhouse/PH_Supermarket.h"
#include "playhouse/PlayHouseDocuments.h"
#include "playhouse/VRope.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;
using playhouse_test::nextStart;
using playhouse_test::storedCoins;

namespace {

// A missing or unreadable file gives an empty string, not a failure, so a caller that must tell
// "missing" from "has text" checks for the file itself. The text is returned unparsed, which lets
// tests put a document back exactly or prove it was not rewritten.
std::string outingFileText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The document of a text; null when it is not JSON.
Json::Value documentOrNull(const std::string& text)
{
    // The failing path returns a fresh null value, so anything the parser may have left in v stays
    // out of the comparison.
    Json::Value v;
    if (!cocos2d::parseJsonText(text, v)) return Json::Value();
    return v;
}

// The result of readDocument is not passed on: a failed read shows only in the content that comes
// back. A test that depends on the document being there has to check a member or a size.
Json::Value fileJson(const std::string& path)
{
    Json::Value v;
    playhouse::readDocument(path, v);
    return v;
}

class OutingsTest : public screens::ScreenFixture {
protected:
    OutingsTest() : ScreenFixture(false) {}
    // Purchases report coins in the background. This destructor runs before the base fixture's, so
    // reports still under way get up to 5 s to finish while the fixture they use exists. The
    // result is ignored because a test that needs the reports settled asserts the wait itself.
    ~OutingsTest() override { waitForCoinReports(5.0); }
    // The documents are installed here and not in the constructor because a fatal assertion needs
    // a void function. When it fails in SetUp, the test body is skipped.
    void SetUp() override { ASSERT_TRUE(playhouse::installIfNeeded()); }

    std::string parlourPath() { return playhouse::documentPath("ph_parlour.json"); }
    std::string adoptPath() { return playhouse::documentPath("ph_adopt.json"); }
    // A message box on the layer where the screens put theirs (the shop's menu
    // has the same tag).
    static bool messageShown(CCNode* layer)
    {
        // Only direct children are looked at, and getChildren may be null for a node that never
        // had one, hence the test in the loop condition. Type, tag and z-order must all match,
        // since the tag alone also fits the shop's menu.
        for (unsigned i = 0; layer->getChildren() && i < layer->getChildren()->count(); ++i) {
            CCNode* child = static_cast<CCNode*>(layer->getChildren()->objectAtIndex(i));
            if (dynamic_cast<MEMessageBox*>(child) && child->getTag() == MEMessageBox::kScreenTag &&
                child->getZOrder() == MEMessageBox::kScreenZOrder)
                return true;
        }
        return false;
    }
    // The running room's house index, -1 when no room runs.
    int runningRoom()
    {
        PH_Base* room = driver.findRunning<PH_Base>();
        return room ? room->roomId : -1;
    }
    // Runs the item's callback without a touch, then advances twice, because a scene change asked
    // for in a callback takes effect on a later frame. The cast is unchecked, so the caller must
    // pass a menu item. The assertion ends only this helper: after a null item the calling test
    // goes on.
    void press(CCNode* menuItem)
    {
        ASSERT_NE(menuItem, nullptr);
        static_cast<CCMenuItem*>(menuItem)->activate();
        driver.advance(2);
    }
};

// ------------------------------------------------------------------ trips

TEST_F(OutingsTest, FishingFeeIsTakenOnlyWhenTheBalanceCoversIt)
{
    // The fee is 200 and the limit is inclusive: 200 rides and leaves 0, 199 is refused and stays
    // 199, 1000 rides and leaves 800.
    struct Case {
        const char* balance;
        bool rides;
        const char* after;
    } cases[] = {{"200", true, "0"}, {"199", false, "199"}, {"1000", true, "800"}};
    for (const Case& c : cases) {
        coinBalance = c.balance;
        driver.run(PH_OnTheWay::scene(PH_OnTheWay::kToFishing));
        PH_OnTheWay* trip = driver.findRunning<PH_OnTheWay>();
        ASSERT_NE(trip, nullptr);
        // Opening the trip to the fishing only asks the question. The car is made once the fee is
        // paid, so a null car is the sign that nothing has started yet.
        EXPECT_EQ(trip->car, nullptr) << "the ride waits for the answer; balance " << c.balance;
        // The tag is not enough here: press casts its argument to a menu item without checking, so
        // the search also demands that type.
        CCNode* sure = EngineDriver::findIf(
            trip, [](CCNode* n) { return n->getTag() == PH_OnTheWay::kTagConfirm && dynamic_cast<CCMenuItem*>(n); });
        press(sure);
        EXPECT_EQ(coinBalance, c.after) << "balance " << c.balance;
        EXPECT_EQ(trip->car != nullptr, c.rides) << "balance " << c.balance;
        EXPECT_EQ(messageShown(trip), !c.rides) << "balance " << c.balance;
        if (!c.rides) {
            // After a refusal both the message and the cancel item must be there, otherwise the
            // pupil could neither pay nor leave. The round ends here because there is no ride to
            // time.
            EXPECT_NE(EngineDriver::findIf(trip, [](CCNode* n) { return n->getTag() == PH_OnTheWay::kTagCancel; }),
                      nullptr)
                << "the question stays, so the pupil may decline";
            continue;
        }
        // The ride's end is bracketed from both sides: at 4.8 s the same trip still runs, 0.4 s
        // later the fishing game has replaced it. The pointer trip is not used after that second
        // step.
        driver.advanceSeconds(PH_OnTheWay::kRideSeconds - 0.2f);
        EXPECT_EQ(driver.findRunning<PH_OnTheWay>(), trip) << "a ride lasts 5 s";
        driver.advanceSeconds(0.4f);
        EXPECT_NE(driver.findRunning<PH_Fishing>(), nullptr) << "balance " << c.balance;
    }
}

TEST_F(OutingsTest, DecliningTheFeeLeadsToTheGarageForFree)
{
    // The balance would cover the fee, so an unchanged 500 shows that declining is free and not
    // that the payment was refused.
    coinBalance = "500";
    driver.run(PH_OnTheWay::scene(PH_OnTheWay::kToFishing));
    PH_OnTheWay* trip = driver.findRunning<PH_OnTheWay>();
    press(EngineDriver::findIf(
        trip, [](CCNode* n) { return n->getTag() == PH_OnTheWay::kTagCancel && dynamic_cast<CCMenuItem*>(n); }));
    EXPECT_EQ(runningRoom(), 6);
    EXPECT_EQ(coinBalance, "500");
}

TEST_F(OutingsTest, RidesEndByKindAndNeverFreezeWithoutTheParlour)
{
    struct Case {
        int kind;
        bool parlour;
        // With the parlour document a ride home ends in room 2. Without it the room cannot be
        // opened, and the overview is expected in its place, so runningRoom gives -1.
        int room;       // house index of the room reached, -1 for none
        bool overview;  // the overview is reached
        bool fishing;
        // The two directions differ in start and in picture: home from fishing starts at the right
        // edge unmirrored, home from the market starts at x = 0 with the picture flipped.
        CCPoint carStart;
        bool mirrored;
    } cases[] = {
        {PH_OnTheWay::kHomeFromFishing, true, 2, false, false, ccp(screenWidth, 100), false},
        {PH_OnTheWay::kHomeFromMarket, true, 2, false, false, ccp(0, 100), true},
        {PH_OnTheWay::kHomeFromFishing, false, -1, true, false, ccp(screenWidth, 100), false},
        {PH_OnTheWay::kHomeFromMarket, false, -1, true, false, ccp(0, 100), true},
    };
    // Read once before the first round, because later rounds delete the file and this text is then
    // the only copy to restore it from.
    const std::string parlour = outingFileText(parlourPath());
    for (const Case& c : cases) {
        const std::string what = "kind " + std::to_string(c.kind) + (c.parlour ? " with" : " without") + " parlour";
        if (c.parlour)
            std::ofstream(parlourPath()) << parlour;
        else
            std::filesystem::remove(parlourPath());
        driver.run(PH_OnTheWay::scene(c.kind));
        PH_OnTheWay* trip = driver.findRunning<PH_OnTheWay>();
        ASSERT_NE(trip, nullptr) << what;
        ASSERT_NE(trip->car, nullptr) << what;
        EXPECT_EQ(trip->car->getTag(), c.kind) << what;
        EXPECT_FLOAT_EQ(trip->car->getPositionX(), c.carStart.x) << what;
        EXPECT_EQ(trip->car->isFlipX(), c.mirrored) << what;
        EXPECT_EQ(trip->car->getChildrenCount(), 2u) << what << ": two wheels";
        // These rides home ask no question, so the car is there at once and the whole ride is
        // waited for from the start, with 0.2 s to spare for the change of scene.
        driver.advanceSeconds(PH_OnTheWay::kRideSeconds + 0.2f);
        EXPECT_EQ(runningRoom(), c.room) << what;
        EXPECT_EQ(driver.findRunning<PH_OverView>() != nullptr, c.overview) << what;
    }
}

// ---------------------------------------------------------------- adoption

class AdoptTest : public OutingsTest {
protected:
    // Each call runs a new shop, which reads its documents as it opens. Files must therefore be
    // changed before the call to be seen, and a pointer from an earlier call belongs to the scene
    // that was replaced.
    PH_Adopt* open()
    {
        driver.run(PH_Adopt::scene());
        return driver.findRunning<PH_Adopt>();
    }
    // A badge has no tag to search for, so it is recognised by the picture file of its texture.
    // Only direct children of the shop are counted.
    static int badges(PH_Adopt* shop)
    {
        int n = 0;
        for (unsigned i = 0; shop->getChildren() && i < shop->getChildren()->count(); ++i) {
            const std::string file =
                EngineDriver::textureFile(static_cast<CCNode*>(shop->getChildren()->objectAtIndex(i)));
            if (file.find("ph_adopt_already.png") != std::string::npos) ++n;
        }
        return n;
    }
};

TEST_F(AdoptTest, AdoptingForTheExactPriceAddsTheChildToTheParlourOnce)
{
    const Json::Value parlourBefore = fileJson(parlourPath());
    PH_Adopt* shop = open();
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(shop->documentsRead);
    ASSERT_EQ(shop->catalogue.size(), 3u);
    EXPECT_EQ(badges(shop), 0);
    // Cards are chosen by tag, and the offset from the first child's tag is the index in the
    // catalogue: + 1 here goes with catalogue[1] and childrens[1] below.
    shop->showCard(PH_Adopt::kTagFirstChild + 1);
    const int price = shop->catalogue[1]["price"].asInt();
    // The balance is exactly the price, the lowest that may pass, so a comparison that demanded
    // more than the price would fail here.
    coinBalance = std::to_string(price);

    // Through the buttons: adopt, then the question's tick.
    CCMenu* menu = static_cast<CCMenu*>(shop->getChildByTag(PH_Adopt::kTagShopMenu));
    press(menu->getChildByTag(PH_Adopt::kTagAdopt));
    CCNode* question = shop->getChildByTag(PH_Adopt::kTagConfirmation);
    ASSERT_NE(question, nullptr);
    press(menu->getChildByTag(PH_Adopt::kTagBack));
    EXPECT_EQ(driver.findRunning<PH_Adopt>(), shop) << "the back button waits while the question is open";
    press(EngineDriver::findIf(question, [](CCNode* n) { return n->getTag() == PH_Adopt::kTagConfirm; }));

    EXPECT_EQ(shop->getChildByTag(PH_Adopt::kTagConfirmation), nullptr);
    EXPECT_EQ(coinBalance, "0");
    EXPECT_EQ(EngineDriver::labelText(shop->getChildByTag(PH_Adopt::kTagCoins)), "0");
    EXPECT_EQ(badges(shop), 1);
    const Json::Value parlour = fileJson(parlourPath());
    // One entry more, and the new one at the end: the adoption appends to the free pictures and
    // leaves the room's earlier entries in front of it.
    ASSERT_EQ(parlour["freeImgs"].size(), parlourBefore["freeImgs"].size() + 1);
    EXPECT_EQ(parlour["freeImgs"][parlour["freeImgs"].size() - 1]["name"].asString(), "ph_pet_bunny_stand.png");
    // The mark must reach the file and not only the open shop, and it must land on the chosen
    // child alone, so its neighbour is checked as well.
    EXPECT_EQ(fileJson(adoptPath())["childrens"][1]["adopt"].asInt(), 1);
    EXPECT_EQ(fileJson(adoptPath())["childrens"][0]["adopt"].asInt(), 0);

    // The same child again: refused before any question, nothing spent.
    coinBalance = "1000";
    shop->askToAdopt();
    EXPECT_TRUE(messageShown(shop));
    EXPECT_EQ(shop->getChildByTag(PH_Adopt::kTagConfirmation), nullptr);
    // adoptSelected is called past the question on purpose. It has to refuse an adopted child by
    // itself, not rely on askToAdopt having stopped earlier.
    EXPECT_FALSE(shop->adoptSelected());
    EXPECT_EQ(coinBalance, "1000");
    EXPECT_EQ(fileJson(parlourPath()), parlour);

    // A later visit shows the badge; the parlour opened by the back button
    // holds the new character.
    shop = open();
    EXPECT_EQ(badges(shop), 1);
    press(static_cast<CCMenu*>(shop->getChildByTag(PH_Adopt::kTagShopMenu))->getChildByTag(PH_Adopt::kTagBack));
    driver.advanceSeconds(0.6f);
    EXPECT_EQ(runningRoom(), 2);
    EXPECT_EQ(driver.findRunning<PH_Base>()->roomDocument["freeImgs"].size(), parlour["freeImgs"].size());
}

TEST_F(AdoptTest, TheNewCharacterIsShiftedByTheSideMarginLikeInstalledEntries)
{
    ScreenMetricsGuard guard;
    struct Case {
        float margin;
    } cases[] = {{0}, {171}, {-120}};
    for (const Case& c : cases) {
        // The margin is set before the shop opens and stays in force through the adoption, so
        // reading and writing see the same value.
        sideMarginX = c.margin;
        coinBalance = "1000";
        PH_Adopt* shop = open();
        // The index is the position of the case in the array, which works because c is a reference
        // into it. Margin 0 adopts child 0, 171 child 1 and -120 child 2. Each round needs another
        // child, as an adopted one is refused.
        const int index = static_cast<int>(&c - cases);
        shop->showCard(PH_Adopt::kTagFirstChild + index);
        const double x = shop->catalogue[index]["freeImgs"]["pos"][0].asDouble();
        ASSERT_TRUE(shop->adoptSelected()) << "margin " << c.margin;
        const Json::Value freeImgs = fileJson(parlourPath())["freeImgs"];
        const Json::Value added = freeImgs[freeImgs.size() - 1];
        // Only x moves, by minus the margin: 171 stores a value 171 smaller than the catalogue's,
        // -120 one that is 120 larger. The y value must stay as the catalogue has it.
        EXPECT_DOUBLE_EQ(added["pos"][0].asDouble(), x - c.margin) << "margin " << c.margin;
        EXPECT_EQ(added["pos"][1], shop->catalogue[index]["freeImgs"]["pos"][1]) << "margin " << c.margin;
    }
}

TEST_F(AdoptTest, NothingIsSpentWhenADocumentCannotBeReadOrWritten)
{
    const int price = fileJson(adoptPath())["childrens"][0]["price"].asInt();
    const std::string parlour = outingFileText(parlourPath());
    const std::string adopt = outingFileText(adoptPath());
    struct Case {
        const char* what;
        std::function<void()> before;  // before the shop opens
        std::function<void()> after;   // after it read its documents
    } cases[] = {
        {"parlour damaged", [&] { std::ofstream(parlourPath()) << "{ \"freeImgs\": [ "; }, [] {}},
        {"parlour missing", [&] { std::filesystem::remove(parlourPath()); }, [] {}},
        {"catalogue damaged", [&] { std::ofstream(adoptPath()) << "not json"; }, [] {}},
        // Read fine, then the catalogue cannot be replaced: the parlour,
        // already written, is put back.
        {"catalogue unwritable", [] {},
         [&] {
             // A directory with something in it takes the place of the file, so neither writing to
             // the path nor replacing it can succeed. create_directories makes the parent, which
             // is the catalogue's own path, together with the entry inside.
             std::filesystem::remove(adoptPath());
             std::filesystem::create_directories(adoptPath() + "/kept");
         }},
    };
    for (const Case& c : cases) {
        // remove_all and not remove, because the path may be a filled directory. Both documents
        // are then written anew, so a round starts from the same state whatever the one before it
        // did.
        std::filesystem::remove_all(adoptPath());
        std::ofstream(parlourPath()) << parlour;
        std::ofstream(adoptPath()) << adopt;
        c.before();
        // Taken after the damage and before the shop opens, so the later comparison is with what
        // the shop found and not with the intact document. No text stands for a missing file.
        const std::string parlourSeen = std::filesystem::exists(parlourPath()) ? outingFileText(parlourPath()) : "";
        coinBalance = std::to_string(price + 5);
        PH_Adopt* shop = open();
        c.after();
        shop->askToAdopt();
        // Without a catalogue there is no card to adopt from.
        if (!shop->documentsRead && shop->catalogue.isArray() && shop->catalogue.size() > 0) {
            EXPECT_TRUE(messageShown(shop)) << c.what;
            EXPECT_EQ(shop->getChildByTag(PH_Adopt::kTagConfirmation), nullptr) << c.what;
        }
        // Called directly although the question may have been refused, so the adoption itself must
        // fail on bad documents. In the last case it gets as far as the parlour's write and has to
        // undo it.
        EXPECT_FALSE(shop->adoptSelected()) << c.what;
        EXPECT_EQ(coinBalance, std::to_string(price + 5)) << c.what;
        if (!parlourSeen.empty()) {
            // Compared as documents and not as text, since a parlour that was written and put back
            // may be laid out differently. A damaged text counts as null on the expected side.
            EXPECT_EQ(fileJson(parlourPath()), documentOrNull(parlourSeen)) << c.what;
        }
        EXPECT_EQ(std::filesystem::exists(parlourPath()), !parlourSeen.empty()) << c.what << ": nothing was created";
        EXPECT_EQ(badges(shop), 0) << c.what;
    }
    // The last round leaves a directory where the catalogue belongs. It is removed so that it does
    // not stand in the way of a later install.
    std::filesystem::remove_all(adoptPath());
}

TEST_F(AdoptTest, ShortOfCoinsTheQuestionClosesAndNothingChanges)
{
    const std::string parlour = outingFileText(parlourPath());
    PH_Adopt* shop = open();
    // One coin below the price is the highest balance that must still be refused.
    coinBalance = std::to_string(shop->catalogue[0]["price"].asInt() - 1);
    shop->askToAdopt();
    CCNode* question = shop->getChildByTag(PH_Adopt::kTagConfirmation);
    // The question opens even though the coins do not suffice: the balance is looked at when the
    // tick is pressed, not when the question is asked.
    ASSERT_NE(question, nullptr);
    press(EngineDriver::findIf(question, [](CCNode* n) { return n->getTag() == PH_Adopt::kTagConfirm; }));
    EXPECT_TRUE(messageShown(shop));
    EXPECT_EQ(shop->getChildByTag(PH_Adopt::kTagConfirmation), nullptr);
    // The raw text is compared, which is stricter than equal content: the parlour must not have
    // been rewritten at all.
    EXPECT_EQ(outingFileText(parlourPath()), parlour);
    EXPECT_EQ(fileJson(adoptPath())["childrens"][0]["adopt"].asInt(), 0);
}

// ---------------------------------------------------- purchases and an end

namespace {

// Stands for the program ending at one point of a purchase.
struct Ended : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// The point at which the next purchase ends, shared by all tests of the fixture. Null means that
// every point is passed.
const char* endAt = nullptr;
// Called with the name of each point the purchase code passes. It compares the text and not the
// pointers, and throws only at the chosen point. The throw unwinds the stack, so the steps behind
// that point do not run while what was written before it stays on disk.
void endThere(const char* where)
{
    if (endAt && std::string(where) == endAt) throw Ended(where);
}

class PurchaseEndTest : public OutingsTest {
protected:
    PurchaseEndTest()
    {
        // Both places that announce points get the same function, so one name in endAt can stop
        // the goods' side or the coins' side of a purchase.
        playhouse::killPoint = &endThere;
        CoinGrants::killPoint = &endThere;
    }
    ~PurchaseEndTest() override
    {
        // Also runs after a failed test, so no armed point leaks into the next one. The hooks get
        // a function that does nothing, not null, before the base fixture waits for the remaining
        // coin reports.
        endAt = nullptr;
        playhouse::killPoint = [](const char*) {};
        CoinGrants::killPoint = [](const char*) {};
    }
    struct Case {
        const char* where;  // where the program ends; null: it does not
    };
    // The round without an end comes last and must meet the same checks, so an interrupted
    // purchase is held to the result of a plain one.
    static constexpr Case kEnds[] = {{"goods written"}, {"grant applied"}, {nullptr}};
    // Runs `buy` ended at each point, then the next start (twice): the goods
    // counted by `goodsCount` are there once and paid for once.
    void checkEveryEnd(const char* what, int price, const std::function<void()>& buy,
                       const std::function<int()>& goodsCount)
    {
        for (const Case& c : kEnds) {
            const std::string where = std::string(what) + ", ended at " + (c.where ? c.where : "no point");
            coinBalance = "1000";
            // The balance lives in memory and in the stored user. Both are set, because a next
            // start that read an older stored value would make the expected balance wrong.
            Utils::setCurrentUserMember("coins_counts", Json::Value(coinBalance));
            // Goods may pile up over the rounds, so each round compares with its own beginning:
            // with one cup from the first round, the second must end with two.
            const int goodsBefore = goodsCount();
            endAt = c.where;
            bool ended = false;
            try {
                buy();
            } catch (const Ended&) {
                ended = true;
            }
            // Disarmed before the next start, which may pass the same points while it settles the
            // purchase. A throw there would be outside the try block.
            endAt = nullptr;
            // Proves that the chosen point was really reached. Without it, a point renamed in the
            // purchase code would turn its round into a plain purchase that passes unnoticed.
            EXPECT_EQ(ended, c.where != nullptr) << where;
            ASSERT_TRUE(waitForCoinReports(5.0)) << where;
            // The first start settles what was left open, the second must find nothing to do.
            // Paying twice would show only there: a cup for 10 has to leave 990 both times, not
            // 980.
            for (int start = 1; start <= 2; ++start) {
                nextStart();
                EXPECT_EQ(goodsCount(), goodsBefore + 1) << where << ", start " << start << ": the goods are there";
                EXPECT_EQ(coinBalanceValue(), 1000 - price)
                    << where << ", start " << start << ": paid for exactly once, expected " << 1000 - price;
                // The balance is kept in three places, in memory, in the stored user and at the
                // service, and a settled purchase must leave them equal.
                EXPECT_EQ(storedCoins(), coinBalance) << where;
                EXPECT_EQ(server->coins("1"), coinBalanceValue()) << where << ": the service's balance differs";
            }
        }
        EXPECT_TRUE(DBService::coin_grant_getRows("1").empty()) << what << ": every purchase settled";
    }
};

}  // namespace

TEST_F(PurchaseEndTest, AMarketPurchaseEndedAnywhereIsThereAndPaidOnceAfterTheNextStart)
{
    PH_Supermarket* market = nullptr;
    const std::string kitchen = playhouse::documentPath("ph_kitchen.json");
    checkEveryEnd(
        "a cup for the kitchen", 10,
        [&] {
            driver.run(PH_Supermarket::scene(0));
            market = driver.findRunning<PH_Supermarket>();
            ASSERT_NE(market, nullptr);
            bool shown = false;
            // The cup is searched for page by page, as showPage refills currentGoods and the index
            // for showDetail counts within the page on show. The loops stop at the first hit so
            // that this page stays the current one.
            for (int page = 1; page <= 6 && !shown; ++page) {
                market->showPage(page);
                for (Json::ArrayIndex i = 0; i < market->currentGoods.size() && !shown; ++i)
                    if (market->currentGoods[i]["goodsName"].asString() == "Cup") {
                        market->showDetail(static_cast<int>(i));
                        shown = true;
                    }
            }
            ASSERT_TRUE(shown) << "the catalogue sells a cup";
            // Called directly and not through a button, so the exception goes straight to
            // checkEveryEnd and not through the engine's event code.
            market->buyGoods();
        },
        [&] {
            int cups = 0;
            // The document is kept in a local value because the loop walks a reference into it.
            // Looping over a member of the returned temporary would leave that reference dangling.
            const Json::Value room = fileJson(kitchen);
            for (const Json::Value& e : room["freeImgs"]) cups += e["name"].asString() == "ph_thing_cup.png";
            return cups;
        });
}

TEST_F(PurchaseEndTest, AnAdoptionEndedAnywhereIsThereAndPaidOnceAfterTheNextStart)
{
    // Read before the first round, so it holds the catalogue with the pet still on offer. It is
    // written back each round, as a marked pet would be refused.
    const Json::Value adopt = fileJson(adoptPath());
    const int price = adopt["childrens"][0]["price"].asInt();
    const std::string pet = adopt["childrens"][0]["freeImgs"]["name"].asString();
    checkEveryEnd(
        "the first pet", price,
        [&] {
            // Each round adopts the same pet from a fresh catalogue.
            ASSERT_TRUE(playhouse::writeDocument(adoptPath(), adopt));
            driver.run(PH_Adopt::scene());
            PH_Adopt* shop = driver.findRunning<PH_Adopt>();
            ASSERT_NE(shop, nullptr);
            shop->showCard(PH_Adopt::kTagFirstChild);
            // The result is dropped: in the rounds that end early the call does not return, and
            // the count of pets and the balance decide in all of them.
            shop->adoptSelected();
        },
        [&] {
            int pets = 0;
            const Json::Value parlour = fileJson(parlourPath());
            for (const Json::Value& e : parlour["freeImgs"]) pets += e["name"].asString() == pet;
            return pets;
        });
}

// Before: a run that ended between the adoption's parlour write and its
// catalogue write left the pet in the parlour and paid at the next start,
// while the shop still offered it: a second adoption took the price again.
// The catalogue follows the house also when the adoption was paid in full and
// the catalogue was then put back as it was before it.
TEST_F(PurchaseEndTest, APetInTheParlourIsNoLongerOfferedAfterTheNextStart)
{
    const Json::Value catalogue = fileJson(adoptPath());
    const int price = catalogue["childrens"][1]["price"].asInt();
    const std::string pet = catalogue["childrens"][1]["freeImgs"]["name"].asString();
    const auto petsInParlour = [&] {
        int pets = 0;
        const Json::Value parlour = fileJson(parlourPath());
        for (const Json::Value& e : parlour["freeImgs"]) pets += e["name"].asString() == pet;
        return pets;
    };
    // It returns a value, so a fatal assertion cannot be used inside. The missing shop is reported
    // and then left by hand before the pointer is used.
    const auto adoptFrom = [&](int child) {
        driver.run(PH_Adopt::scene());
        PH_Adopt* shop = driver.findRunning<PH_Adopt>();
        EXPECT_NE(shop, nullptr);
        if (!shop) return false;
        shop->showCard(PH_Adopt::kTagFirstChild + child);
        return shop->adoptSelected();
    };
    const std::string parlour = outingFileText(parlourPath());
    struct Case {
        const char* what;
        const char* endAt;   // null: the adoption runs to its end and is paid
        // In the first case the program ends before the catalogue's write, so the pet is still on
        // offer by itself. In the other two the mark is already written and has to be taken back
        // to reach the same state.
        bool catalogueBack;  // the catalogue put back as it was before the adoption
    } cases[] = {
        {"ended after the parlour's write", "parlour written", false},
        {"ended after both writes, the catalogue as before", "goods written", true},
        {"adopted and paid, the catalogue as before", nullptr, true},
    };
    for (const Case& c : cases) {
        // Removes the pets of the round before. Otherwise the count of exactly one pet in the
        // parlour would fail from the second round on.
        std::ofstream(parlourPath()) << parlour;
        ASSERT_TRUE(playhouse::writeDocument(adoptPath(), catalogue));
        coinBalance = "1000";
        Utils::setCurrentUserMember("coins_counts", Json::Value(coinBalance));
        // Another pet, adopted to the end before: its mark stays as it is.
        ASSERT_TRUE(adoptFrom(0)) << c.what;
        // Taken after the first pet was paid, so the expected balance below falls by the second
        // pet's price alone.
        const int balance = coinBalanceValue();
        // Holds the mark of the first pet but not of the second. Putting this state back, and not
        // the untouched catalogue, shows that a start adds the missing mark and leaves the other
        // one alone.
        const Json::Value before = fileJson(adoptPath());
        endAt = c.endAt;
        if (c.endAt) {
            EXPECT_THROW(adoptFrom(1), Ended) << c.what;
        } else {
            EXPECT_TRUE(adoptFrom(1)) << c.what;
        }
        endAt = nullptr;
        if (c.catalogueBack) {
            ASSERT_TRUE(playhouse::writeDocument(adoptPath(), before));
        }
        // Checks the starting point itself: pet in the parlour, shop still offering it. Without it
        // the marks found after the start could have been there all along.
        ASSERT_EQ(fileJson(adoptPath())["childrens"][1]["adopt"].asInt(), 0) << c.what << ": still offered";
        ASSERT_TRUE(waitForCoinReports(5.0));

        for (int start = 1; start <= 2; ++start) {
            const std::string where = std::string(c.what) + ", start " + std::to_string(start);
            nextStart();
            const Json::Value after = fileJson(adoptPath());
            EXPECT_EQ(after["childrens"][0]["adopt"].asInt(), 1) << where;
            EXPECT_EQ(after["childrens"][1]["adopt"].asInt(), 1) << where << ": the shop still offers the pet";
            // The third pet is not in the parlour, so a start that simply marked the whole
            // catalogue would fail here.
            EXPECT_EQ(after["childrens"][2]["adopt"].asInt(), 0) << where << ": another pet was marked";
            EXPECT_EQ(petsInParlour(), 1) << where;
            EXPECT_EQ(coinBalanceValue(), balance - price) << where << ": the coins fell once";
        }
        // The shop shows the badge and refuses the pet, at no cost.
        driver.run(PH_Adopt::scene());
        PH_Adopt* shop = driver.findRunning<PH_Adopt>();
        ASSERT_NE(shop, nullptr);
        shop->showCard(PH_Adopt::kTagFirstChild + 1);
        shop->askToAdopt();
        EXPECT_TRUE(messageShown(shop)) << c.what << ": \"PH_CannotAdopt\"";
        EXPECT_EQ(shop->getChildByTag(PH_Adopt::kTagConfirmation), nullptr) << c.what;
        // Both ways in are tried, the question and the adoption itself, and neither may take the
        // price again or add a second pet.
        EXPECT_FALSE(shop->adoptSelected()) << c.what;
        EXPECT_EQ(coinBalanceValue(), balance - price) << c.what;
        EXPECT_EQ(petsInParlour(), 1) << c.what;
        ASSERT_TRUE(waitForCoinReports(5.0));
        EXPECT_EQ(server->coins("1"), balance - price) << c.what;
    }
    EXPECT_TRUE(DBService::coin_grant_getRows("1").empty()) << "every purchase settled";
}

TEST_F(PurchaseEndTest, APurchaseWhoseGoodsWereNeverWrittenIsForgottenUnpaid)
{
    coinBalance = "1000";
    Utils::setCurrentUserMember("coins_counts", Json::Value(coinBalance));
    // Only the record of a purchase for 30 is made, with no goods written after it. The next start
    // must drop it and keep 1000, where settling it would leave 970.
    const std::string id = CoinGrants::recordPurchase(30);
    ASSERT_FALSE(id.empty());
    nextStart();
    EXPECT_EQ(coinBalance, "1000") << "no goods, no charge";
    EXPECT_TRUE(DBService::coin_grant_getRows("1").empty());
}

// ----------------------------------------------------------------- fishing

class FishingTest : public OutingsTest {
protected:
    PH_Fishing* start(unsigned seed)
    {
        // The seed has to be set before the scene is made, because the game spawns its first fish
        // at once and draws for it from this source.
        ShuffleSource::seed(seed);
        driver.run(PH_Fishing::scene());
        return driver.findRunning<PH_Fishing>();
    }
    // Empties the pond of the fish the clock spawned.
    static void emptyPond(PH_Fishing* game)
    {
        // Leaving the list does not destroy the fish, since its parent still holds it, so the
        // pointer stays good until the last call. Cleanup also stops its running actions.
        while (game->fishList->count() > 0) {
            CCNode* fish = static_cast<CCNode*>(game->fishList->lastObject());
            game->fishList->removeLastObject();
            fish->removeFromParentAndCleanup(true);
        }
    }
    // A fish standing still at p (its long wait stands for its path).
    static FishSprite* still(PH_Fishing* game, CCPoint p)
    {
        FishSprite* fish = game->makeFish("ph_fishing_redfish.png", 6, 0.1f);
        fish->setPosition(p);
        // Set to the same point as the position, so the fish does not seem to have moved since its
        // last step.
        fish->lastPosition = p;
        CCAction* wait = CCSequence::create(CCDelayTime::create(600), nullptr);
        // The wait carries the swim tag, so the game's catch finds and stops it like a real path,
        // and the tests can tell a caught fish from a free one by it. Its 600 s outlast every test
        // that uses it.
        wait->setTag(PH_Fishing::kActionSwim);
        fish->runAction(wait);
        // Both steps are needed: the cast looks for fish in the list, while the node tree draws
        // them and runs their actions.
        game->fishList->addObject(fish);
        game->addChild(fish, 2);
        return fish;
    }
};

TEST(FishingKinds, KindsComeWithWeightsOneTwoThreeThreeTwoOneOfTwelve)
{
    std::mt19937 source(42);
    std::map<int, int> counts;
    const int draws = 120000;
    for (int i = 0; i < draws; ++i) ++counts[PH_Fishing::drawFishKind(source)];
    // The weights add up to 12. Kind 0 is expected in 1/12 of 120000 draws, which is 10000, and
    // the tolerance of 0.005 allows 600 either way. The fixed seed makes the outcome repeatable.
    const int weights[6] = {1, 2, 3, 3, 2, 1};
    for (int kind = 0; kind < 6; ++kind)
        EXPECT_NEAR(counts[kind] / double(draws), weights[kind] / 12.0, 0.005) << "kind " << kind;
    // Reading counts[kind] in the loop adds a missing kind with 0, so a size of 6 means that no
    // draw fell outside 0 to 5.
    EXPECT_EQ(counts.size(), 6u);
}

TEST(FishingClock, MinutesAndSeconds)
{
    // Covers the change of minute, the leading zero of the seconds and values below zero, which
    // show as 0:00 and not as a negative time.
    const std::pair<int, const char*> cases[] = {{180, "3:00"}, {179, "2:59"}, {61, "1:01"}, {60, "1:00"},
                                                 {9, "0:09"},   {0, "0:00"},   {-3, "0:00"}};
    for (const auto& c : cases) EXPECT_EQ(PH_Fishing::clockText(c.first), c.second) << c.first;
}

TEST_F(FishingTest, ThreeMinutesOfPlaySpawnAFishEveryEightSecondsThenTheTimeOverPanelDrops)
{
    PH_Fishing* game = start(7);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->fishSpawned, 1) << "one fish at once";
    EXPECT_EQ(EngineDriver::labelText(game->clockLabel), "3:00");
    driver.advanceSeconds(1.01f);
    EXPECT_EQ(EngineDriver::labelText(game->clockLabel), "2:59");
    // 180.01 s have now passed in all, just beyond the last tick of the clock.
    driver.advanceSeconds(179.0f);
    EXPECT_EQ(EngineDriver::labelText(game->clockLabel), "0:00");
    EXPECT_TRUE(game->over);
    // The first fish comes at 0 s and one more every 8 s: 180 / 8 gives 22 whole steps, the last
    // at 176 s, and 1 + 22 = 23.
    EXPECT_EQ(game->fishSpawned, 23) << "the first and 22 more";
    CCNode* panel = game->getChildByTag(PH_Fishing::kTagTimeOverPanel);
    ASSERT_NE(panel, nullptr);
    driver.advanceSeconds(1.2f);
    EXPECT_NEAR(panel->getPositionY() + panel->getContentSize().height / 2, screenHeight, 1)
        << "the panel's top edge meets the top of the screen";
    EXPECT_FALSE(game->cast(ccp(600, 400))) << "no casting after time is over";
    // Brings the time to about 189.2 s. The spawn at 184 s falls into this stretch and the next,
    // at 192 s, does not, so exactly one fish is added.
    driver.advanceSeconds(8.0f);
    EXPECT_EQ(game->fishSpawned, 24) << "fish go on spawning behind the panel";
    EXPECT_EQ(EngineDriver::labelText(game->clockLabel), "0:00");
}

TEST_F(FishingTest, SameSeedSameFish)
{
    std::vector<std::string> first;
    for (int run = 0; run < 2; ++run) {
        PH_Fishing* game = start(99);
        // Long enough for the spawns at 0, 8 and 16 s, so the comparison covers several draws and
        // the paths swum so far, not just the first fish. Positions are cut to whole units.
        driver.advanceSeconds(16.5f);
        std::vector<std::string> seen;
        for (unsigned i = 0; i < game->fishList->count(); ++i) {
            CCNode* fish = static_cast<CCNode*>(game->fishList->objectAtIndex(i));
            seen.push_back(EngineDriver::textureFile(fish) + " " + std::to_string(int(fish->getPositionX())) + "," +
                           std::to_string(int(fish->getPositionY())));
        }
        if (run == 0)
            first = seen;
        else
            EXPECT_EQ(seen, first);
    }
}

TEST_F(FishingTest, ACastCatchesTheFirstFishUnderTheHookAndTheOthersSwimOn)
{
    PH_Fishing* game = start(3);
    // The fish spawned at the start could swim under the hook and be caught in place of the ones
    // set up below.
    emptyPond(game);
    const CCPoint p(screenWidth / 2 + 200, 420);
    FishSprite* first = still(game, p);
    // Only 10 units from the first, so both are under the hook. The first one was added to the
    // list earlier and must be the one caught, while the third is far from the cast.
    FishSprite* second = still(game, ccp(p.x + 10, p.y));
    FishSprite* away = still(game, ccp(100, 650));
    ASSERT_TRUE(game->cast(p));
    EXPECT_FALSE(game->cast(ccp(300, 300))) << "one cast at a time";
    // The hook starts at the middle of the bottom edge, so the way to p is 200 across and 420 up,
    // about 465 units. Divided by the hook's speed this is the time of one way, and 0.05 s more
    // lets the catch happen.
    const float d = std::sqrt(200.f * 200.f + 420.f * 420.f);
    driver.advanceSeconds(d / PH_Fishing::kHookSpeed + 0.05f);
    EXPECT_EQ(game->score, 1);
    EXPECT_EQ(EngineDriver::labelText(game->scoreLabel), "1");
    EXPECT_EQ(game->caughtFish, first);
    EXPECT_EQ(first->getActionByTag(PH_Fishing::kActionSwim), nullptr) << "the caught fish stops swimming";
    EXPECT_NE(second->getActionByTag(PH_Fishing::kActionSwim), nullptr) << "the second keeps its path";
    driver.advanceSeconds(0.5f);
    CCNode* hook = game->getChildByTag(PH_Fishing::kTagHook);
    ASSERT_NE(hook, nullptr);
    EXPECT_TRUE(first->getPosition().equals(hook->getPosition())) << "the fish rides the hook";
    // The way back is as long as the way out and 0.5 s of it has passed, so one more full way is
    // enough to bring the hook home.
    driver.advanceSeconds(d / PH_Fishing::kHookSpeed);
    EXPECT_FALSE(game->casting);
    EXPECT_EQ(game->caughtFish, nullptr);
    EXPECT_EQ(game->rope, nullptr);
    EXPECT_EQ(game->getChildByTag(PH_Fishing::kTagHook), nullptr);
    EXPECT_EQ(game->getChildByTag(PH_Fishing::kTagRope), nullptr);
    EXPECT_FALSE(game->fishList->containsObject(first));
    EXPECT_TRUE(game->fishList->containsObject(second));
    EXPECT_TRUE(game->fishList->containsObject(away));
    EXPECT_EQ(second->getParent(), game);

    // A cast where no fish swims catches nothing.
    ASSERT_TRUE(game->cast(ccp(200, 200)));
    // The time for the way out and back. 483 is the distance across from the middle of a screen
    // 1366 wide to x = 200, and with 200 up the way is about 523 units.
    driver.advanceSeconds(2 * std::sqrt(483.f * 483.f + 200.f * 200.f) / PH_Fishing::kHookSpeed + 0.1f);
    EXPECT_EQ(game->score, 1);
    EXPECT_FALSE(game->casting);
}

TEST_F(FishingTest, CastsOfEveryLengthMakeTheirRopeAndEndCleanly)
{
    const float W = screenWidth;
    struct Case {
        CCPoint p;
        // The counts fit a rope half as long as the cast with one point per 12 units, rounded
        // down, which is the distance divided by 24: 500 / 24 gives 20, 30 / 24 gives 1 and 23 /
        // 24 gives 0. The cast at the anchor has its own length of 80, and 80 / 12 gives 6.
        int points;
    } cases[] = {
        {ccp(W / 2, 0), 6},   // at the anchor: the rope spans hook to anchor, 80 units
        {ccp(W / 2, 10), 0},  // within 24 units: no rope to draw or step
        {ccp(W / 2 + 23, 0), 0},
        {ccp(W / 2, 30), 1},          // one point, no stick
        {ccp(W / 2 + 300, 400), 20},  // 500 away: 250 units of rope
        {ccp(0, 300), static_cast<int>(std::sqrt(W / 2 * W / 2 + 300 * 300) / 24)},
    };
    PH_Fishing* game = start(5);
    emptyPond(game);
    // Stops new fish for the whole test, so none is caught during the many casts.
    game->unschedule(schedule_selector(PH_Fishing::spawnFish));
    for (const Case& c : cases) {
        const std::string what = "cast to (" + std::to_string(c.p.x) + "," + std::to_string(c.p.y) + ")";
        ASSERT_TRUE(game->cast(c.p)) << what;
        // Even a cast too short for any point makes a rope object, so code that holds it may ask
        // for its points and gets none.
        ASSERT_NE(game->rope, nullptr) << what;
        EXPECT_EQ(game->rope->getPointCount(), c.points) << what;
        if (c.p.x == 0) {
            EXPECT_EQ(game->getChildByTag(PH_Fishing::kTagHook)->getRotation(), 0) << what << ": unrotated";
        }
        // The limit of 400 frames turns a cast that does not end into a failed check below and not
        // into a test that hangs.
        for (int frame = 0; frame < 400 && game->casting; ++frame) {
            driver.advance();
            // The frame that ends the cast also removes the rope, so it must be looked at again
            // after each step before its points are read.
            if (!game->rope) break;
            for (const VPoint* point : game->rope->getPoints())
                ASSERT_TRUE(std::isfinite(point->x) && std::isfinite(point->y)) << what << " frame " << frame;
        }
        EXPECT_FALSE(game->casting) << what;
        driver.advance(2);
    }
}

TEST_F(FishingTest, AnotherGameCostsTwoHundredCoins)
{
    struct Case {
        const char* balance;
        bool again;
        const char* after;
    } cases[] = {{"199", false, "199"}, {"200", true, "0"}};
    for (const Case& c : cases) {
        coinBalance = c.balance;
        PH_Fishing* game = start(11);
        // Opens the panel directly, which saves playing three minutes, and the wait after it lets
        // the panel drop before its button is pressed.
        game->showTimeOver();
        driver.advanceSeconds(1.1f);
        press(EngineDriver::findIf(game, [](CCNode* n) { return n->getTag() == PH_Fishing::kTagTryAgain; }));
        EXPECT_EQ(game->getChildByTag(PH_Fishing::kTagTimeOverPanel), nullptr) << c.balance;
        ASSERT_NE(game->retryPanel, nullptr) << c.balance;
        press(EngineDriver::findIf(game, [](CCNode* n) { return n->getTag() == PH_Fishing::kTagPayRetry; }));
        EXPECT_EQ(coinBalance, c.after) << c.balance;
        PH_Fishing* now = driver.findRunning<PH_Fishing>();
        ASSERT_NE(now, nullptr) << c.balance;
        // A paid game is a new scene, a refused one stays the same object. The addresses alone
        // tell them apart, and the old game is read below only when it was kept.
        EXPECT_EQ(now != game, c.again) << c.balance;
        if (c.again) {
            EXPECT_FALSE(now->over);
            // The new game must start with its full time and not carry over the finished clock.
            EXPECT_EQ(now->secondsLeft, PH_Fishing::kGameSeconds);
        } else {
            EXPECT_TRUE(messageShown(game)) << c.balance;
            EXPECT_EQ(game->retryPanel->getParent(), game) << "the offer stays";
        }
    }
}

TEST_F(FishingTest, GoingHomeIsTheFreeRideBack)
{
    // Less than the fee for the way out, so a ride home that charged anything like it would be
    // refused or change the balance.
    coinBalance = "50";
    PH_Fishing* game = start(13);
    press(EngineDriver::findIf(game, [](CCNode* n) { return n->getTag() == PH_Fishing::kTagBack; }));
    PH_OnTheWay* trip = driver.findRunning<PH_OnTheWay>();
    ASSERT_NE(trip, nullptr);
    EXPECT_EQ(trip->tripKind, PH_OnTheWay::kHomeFromFishing);
    driver.advanceSeconds(PH_OnTheWay::kRideSeconds + 0.2f);
    EXPECT_EQ(runningRoom(), 2);
    EXPECT_EQ(coinBalance, "50");
}

}  // namespace
