// A thing that moves between a room and the storage: carried onto the home
// icon, carried out of the storage onto a house, furniture with its door and
// shelf both ways, and a good bought into the storage carried into a house.
// The program ends before, between or after the writes of the move, or the
// destination cannot be written; after the next start the thing is in one
// place, once, no move is left half done, and what it cost was paid once.
// Documents written before moves were marked are left as they are.
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>

#include "../learning/screens_support.h"
#include "playhouse_test_support.h"
#include "app/Utils.h"
#include "database/DBService.h"
#include "learning/Coins.h"
#include "playhouse/PH_Base.h"
#include "playhouse/PH_OverView.h"
#include "playhouse/PH_RoomScenes.h"
#include "playhouse/PH_Supermarket.h"
#include "playhouse/PlayHouseDocuments.h"

using namespace cocos2d;
using playhouse_test::fileText;
using playhouse_test::nextStart;
using playhouse_test::parse;
using playhouse_test::readFile;
using playhouse_test::storedCoins;

namespace {

// Stands for the program ending at one point of a move.
struct MoveEnded : std::runtime_error {
    using std::runtime_error::runtime_error;
};
const char* moveEndsAt = nullptr;
// What happens at moveEndsAt instead of an end (a write that fails).
std::function<void()> moveMishap;
void atMovePoint(const char* where)
{
    if (!moveEndsAt || std::string(where) != moveEndsAt) return;
    if (moveMishap) {
        moveMishap();
        return;
    }
    throw MoveEnded(where);
}

// A ball on the floor and a cupboard (id 300) with its door (301) and a shelf
// behind the door.
const char* kMovesBedroom = R"({
  "freeImgs": [ {"name": "ph_thing_ball.png", "anchor": [0.5, 0], "pos": [400, 60], "zorder": 1} ],
  "stableImgs": [ {"id": 300, "name": "ph_parlour_cupboard.png", "anchor": [0.5, 0], "pos": [300, 120], "zorder": 10} ],
  "limitingImgs": [ {"id": 301, "close_name": "ph_parlour_cupboard_door.png", "anchor": [0, 0], "pos": [202, 134],
                     "zorder": 780} ],
  "surfaces": [
    {"id": 0, "type": "a0", "limitedby": -1, "height": 740, "points": [0, 20, 80, 290, 1286, 290, 1366, 20]},
    {"id": 300, "name": "bedroom cupboard shelf", "type": "a0", "limitedby": 301, "height": 290,
     "points": [205, 161, 215, 181, 385, 181, 395, 161]}
  ]
})";

// A cup, and a box with its lid (101) and the shelf inside (100).
const char* kMovesStorage = R"([
  {"imgName": "ph_thing_cup.png", "pos": [300, 700], "delete": 0,
   "freeImgs": [{"name": "ph_thing_cup.png", "pos": [600, 60], "anchor": [0.5, 0]}]},
  {"imgName": "ph_thing_box.png", "pos": [500, 700],
   "stableImgs": [{"id": 100, "name": "ph_thing_box.png", "pos": [700, 60]}],
   "limitingImgs": [{"id": 101, "close_name": "ph_thing_box_lid.png", "pos": [600, 60]}],
   "surfaces": [{"id": 100, "name": "stored box shelf", "type": "a0", "limitedby": 101,
                 "points": [0, 0, 0, 1, 1, 1, 1, 0], "height": 500}]}
])";

const char* const kMovesHub = "ph_homeview.json";
const char* const kMovesBedroomFile = "ph_bedroom.json";

// How many entries anywhere in `v` show `picture` ("name" of things and
// furniture, "close_name" of doors, the label of a shelf).
int copiesIn(const Json::Value& v, const std::string& picture)
{
    int n = 0;
    if (v.isObject()) {
        for (const char* key : {"name", "close_name"})
            if (v.isMember(key) && v[key].isString() && v[key].asString() == picture) ++n;
        for (const std::string& member : v.getMemberNames()) n += copiesIn(v[member], picture);
    } else if (v.isArray()) {
        for (const Json::Value& e : v) n += copiesIn(e, picture);
    }
    return n;
}

// Whether some entry anywhere in `v` is still marked as leaving.
bool holdsLeavingMark(const Json::Value& v)
{
    if (v.isObject()) {
        if (v.isMember(playhouse::kMovingOutKey)) return true;
        for (const std::string& member : v.getMemberNames())
            if (holdsLeavingMark(v[member])) return true;
    } else if (v.isArray()) {
        for (const Json::Value& e : v)
            if (holdsLeavingMark(e)) return true;
    }
    return false;
}

class MoveEndTest : public screens::ScreenFixture {
protected:
    MoveEndTest() : ScreenFixture(false) { playhouse::killPoint = &atMovePoint; }
    ~MoveEndTest() override
    {
        moveEndsAt = nullptr;
        moveMishap = nullptr;
        playhouse::killPoint = [](const char*) {};
        waitForCoinReports(5.0);
    }
    void SetUp() override
    {
        ASSERT_TRUE(playhouse::installIfNeeded());
        ASSERT_TRUE(playhouse::RoomDocument::write(path(kMovesBedroomFile), parse(kMovesBedroom)));
        Json::Value hub;
        ASSERT_TRUE(playhouse::HomeViewDocument::read(hub));
        hub["temporaryThings"] = parse(kMovesStorage);
        ASSERT_TRUE(playhouse::HomeViewDocument::write(hub));
    }
    static std::string path(const std::string& name) { return playhouse::documentPath(name); }
    // The text of every document of the house, to start each case from.
    static std::map<std::string, std::string> houseTexts()
    {
        std::map<std::string, std::string> texts;
        for (const std::string& name : playhouse::houseFileNames()) texts[name] = fileText(path(name));
        return texts;
    }
    static void putBack(const std::map<std::string, std::string>& texts)
    {
        for (const auto& [name, text] : texts) {
            std::filesystem::remove_all(path(name));
            std::ofstream(path(name)) << text;
        }
    }
    // Per document of the house, how many entries show `picture`.
    static std::map<std::string, int> copiesByFile(const std::string& picture)
    {
        std::map<std::string, int> copies;
        for (const std::string& name : playhouse::houseFileNames())
            copies[name] = copiesIn(readFile(path(name)), picture);
        return copies;
    }
    static bool houseHoldsLeavingMark()
    {
        for (const std::string& name : playhouse::houseFileNames())
            if (holdsLeavingMark(readFile(path(name)))) return true;
        return false;
    }

    // Room `house` opened from its file, with the thing of `tag` in hand,
    // carried onto the home icon.
    void carryOntoHomeIcon(int house, const char* fileName, int tag)
    {
        driver.run(PH_Room::scene(house, readFile(path(fileName)), fileName));
        PH_Base* room = driver.findRunning<PH_Base>();
        ASSERT_NE(room, nullptr) << fileName;
        room->selectedItem = dynamic_cast<PH_MYSprite*>(room->getChildByTag(tag));
        ASSERT_NE(room->selectedItem, nullptr) << fileName << " tag " << tag;
        room->dragEnabled = true;
        room->moveToStorage(room->homeIcon()->getPosition());
    }
    // The overview opened from the hub file, stored thing `index` (from the
    // end when negative) carried onto house `house`.
    void carryOntoHouse(int index, int house)
    {
        Json::Value hub;
        ASSERT_TRUE(playhouse::HomeViewDocument::read(hub));
        driver.run(PH_OverView::scene(hub));
        PH_OverView* overview = driver.findRunning<PH_OverView>();
        ASSERT_NE(overview, nullptr);
        if (index < 0) index += static_cast<int>(hub["temporaryThings"].size());
        overview->carriedThing = overview->getChildByTag(PH_OverView::kTagStoredThing + index);
        overview->carriedIndex = index;
        ASSERT_NE(overview->carriedThing, nullptr) << "stored thing " << index;
        ASSERT_TRUE(overview->openHouse(house)) << "house " << house;
    }
    void buySoapForTheStorage()
    {
        driver.run(PH_Supermarket::scene(0));
        PH_Supermarket* market = driver.findRunning<PH_Supermarket>();
        ASSERT_NE(market, nullptr);
        market->showPage(1);
        int soap = -1;
        for (Json::ArrayIndex i = 0; i < market->currentGoods.size(); ++i)
            if (market->currentGoods[i]["goodsName"].asString() == "Soap") soap = static_cast<int>(i);
        ASSERT_GE(soap, 0) << "the catalogue sells soap";
        ASSERT_EQ(market->currentGoods[soap]["houseId"].asInt(), 7) << "for the storage";
        market->showDetail(soap);
        market->buyGoods();
        ASSERT_TRUE(waitForCoinReports(5.0));
    }
};

}  // namespace

TEST_F(MoveEndTest, AThingMovedAndEndedAnywhereIsInOnePlaceOnceAfterTheNextStart)
{
    const int kFree = PH_Base::kTagFree, kStable = PH_Base::kTagStable;
    struct Move {
        const char* what;
        std::vector<std::string> pictures;  // the entries that make up the thing
        const char* source;
        const char* destination;
        std::function<void()> prepare;  // before the move, run to its end
        std::function<void()> move;
        int price;  // what the thing cost, taken once
    };
    const Move moves[] = {
        {"the ball carried from the bedroom into storage",
         {"ph_thing_ball.png"},
         kMovesBedroomFile,
         kMovesHub,
         [] {},
         [&] { carryOntoHomeIcon(0, kMovesBedroomFile, kFree + 0); },
         0},
        {"the cupboard carried from the bedroom into storage with its door and shelf",
         {"ph_parlour_cupboard.png", "ph_parlour_cupboard_door.png", "bedroom cupboard shelf"},
         kMovesBedroomFile,
         kMovesHub,
         [] {},
         [&] { carryOntoHomeIcon(0, kMovesBedroomFile, kStable + 0); },
         0},
        {"the stored cup carried into the garage",
         {"ph_thing_cup.png"},
         kMovesHub,
         "ph_garage.json",
         [] {},
         [&] { carryOntoHouse(0, 6); },
         0},
        {"the stored box carried into the bedroom with its lid and shelf",
         {"ph_thing_box.png", "ph_thing_box_lid.png", "stored box shelf"},
         kMovesHub,
         kMovesBedroomFile,
         [] {},
         [&] { carryOntoHouse(1, 0); },
         0},
        {"a soap bought into the storage carried into the kitchen",
         {"ph_market_soap.png"},
         kMovesHub,
         "ph_kitchen.json",
         [&] { buySoapForTheStorage(); },
         [&] { carryOntoHouse(-1, 4); },
         5},
    };
    struct End {
        const char* what;
        const char* at;
        bool destinationFails;  // at `at` the destination becomes unwritable instead
        bool arrives;           // whether the next start finds it in the destination
    };
    const End ends[] = {
        {"ended once the source marks it as leaving", "thing leaving", false, false},
        {"ended once the destination holds it", "thing arrived", false, true},
        {"not ended", nullptr, false, true},
        {"the destination cannot be written", "thing leaving", true, false},
    };
    const std::map<std::string, std::string> start = houseTexts();
    for (const Move& m : moves) {
        for (const End& e : ends) {
            const std::string what = std::string(m.what) + ", " + e.what;
            putBack(start);
            coinBalance = "1000";
            Utils::setCurrentUserMember("coins_counts", Json::Value(coinBalance));
            m.prepare();
            const std::map<std::string, std::string> before = houseTexts();
            std::map<std::string, std::map<std::string, int>> expected;
            for (const std::string& picture : m.pictures) {
                expected[picture] = copiesByFile(picture);
                ASSERT_EQ(expected[picture][m.source], 1) << what << ": " << picture << " is in " << m.source;
                if (e.arrives) {
                    --expected[picture][m.source];
                    ++expected[picture][m.destination];
                }
            }

            moveEndsAt = e.at;
            const std::string destination = path(m.destination);
            if (e.destinationFails)
                moveMishap = [&] {
                    std::filesystem::remove(destination);
                    std::filesystem::create_directories(destination + "/kept");
                };
            bool ended = false;
            try {
                m.move();
            } catch (const MoveEnded&) {
                ended = true;
            }
            moveEndsAt = nullptr;
            moveMishap = nullptr;
            EXPECT_EQ(ended, e.at && !e.destinationFails) << what;
            if (e.destinationFails) {
                std::filesystem::remove_all(destination);
                std::ofstream(destination) << before.at(m.destination);
                EXPECT_FALSE(houseHoldsLeavingMark()) << what << ": the source is written back as it was";
            }

            for (int startCount = 1; startCount <= 2; ++startCount) {
                const std::string where = what + ", start " + std::to_string(startCount);
                nextStart();
                for (const std::string& picture : m.pictures)
                    EXPECT_EQ(copiesByFile(picture), expected[picture])
                        << where << ": " << picture << " should be only in " << (e.arrives ? m.destination : m.source);
                EXPECT_FALSE(houseHoldsLeavingMark()) << where << ": a move is left half done";
                EXPECT_EQ(coinBalanceValue(), 1000 - m.price) << where << ": paid once";
                EXPECT_EQ(storedCoins(), coinBalance) << where;
            }
        }
    }
    EXPECT_TRUE(DBService::coin_grant_getRows("1").empty()) << "every purchase settled";
}

// Documents of pupils written before moves were marked: a thing in two places
// there cannot be told from two things, and the start keeps both, writing
// nothing.
TEST_F(MoveEndTest, DocumentsWithoutMoveMarksAreLeftAsTheyAre)
{
    Json::Value garage = readFile(path("ph_garage.json"));
    garage["freeImgs"].append(parse(R"({"name": "ph_thing_cup.png", "pos": [600, 60], "anchor": [0.5, 0]})"));
    ASSERT_TRUE(playhouse::RoomDocument::write(path("ph_garage.json"), garage));
    const std::map<std::string, std::string> before = houseTexts();
    const std::string catalogue = fileText(path(playhouse::kAdoptFileName));
    playhouse::settleHouseAtStart();
    EXPECT_EQ(houseTexts(), before);
    EXPECT_EQ(fileText(path(playhouse::kAdoptFileName)), catalogue);
}

TEST(PlayHouseMoves, TheStartDropsOnlyTheCopyWhoseMoveArrivedAndKeepsWhatItCannotTell)
{
    const Json::Value leavingBall = parse(R"({"name": "ball", "movingOut": "m1"})");
    const Json::Value arrivedBall = parse(R"({"name": "ball", "movedIn": "m1"})");
    const Json::Value otherBall = parse(R"({"name": "ball", "movedIn": "m0"})");
    const Json::Value leavingCup = parse(R"({"imgName": "cup", "freeImgs": [{"name": "cup"}], "movingOut": "m2"})");
    const Json::Value arrivedCup = parse(R"({"name": "cup", "movedIn": "m2"})");
    const auto room = [](std::initializer_list<Json::Value> things) {
        Json::Value r(Json::objectValue);
        r["freeImgs"] = Json::Value(Json::arrayValue);
        for (const Json::Value& t : things) r["freeImgs"].append(t);
        return r;
    };
    const auto hub = [](std::initializer_list<Json::Value> things) {
        Json::Value h(Json::objectValue);
        h["temporaryThings"] = Json::Value(Json::arrayValue);
        for (const Json::Value& t : things) h["temporaryThings"].append(t);
        return h;
    };
    const auto without = [](Json::Value v, const char* key) {
        v.removeMember(key);
        return v;
    };
    struct Case {
        const char* what;
        std::vector<Json::Value> docs;
        bool clearUnanswered;
        std::vector<Json::Value> after;
    } cases[] = {
        {"a room's thing whose move the storage holds",
         {room({leavingBall}), hub({arrivedBall})},
         true,
         {room({}), hub({arrivedBall})}},
        {"a stored thing whose move a room holds",
         {hub({leavingCup}), room({arrivedCup})},
         true,
         {hub({}), room({arrivedCup})}},
        {"a move that never arrived, every document read",
         {room({leavingBall}), hub({otherBall})},
         true,
         {room({without(leavingBall, "movingOut")}), hub({otherBall})}},
        {"a move that never arrived, one document unread",
         {room({leavingBall}), Json::Value()},
         false,
         {room({leavingBall}), Json::Value()}},
        {"marks of finished moves only",
         {room({arrivedBall}), hub({otherBall})},
         true,
         {room({arrivedBall}), hub({otherBall})}},
    };
    for (Case& c : cases) {
        std::vector<Json::Value> docs = c.docs;
        const std::vector<bool> changed = playhouse::settleMoves(docs, c.clearUnanswered);
        ASSERT_EQ(docs.size(), c.after.size()) << c.what;
        for (size_t i = 0; i < docs.size(); ++i) {
            EXPECT_EQ(docs[i], c.after[i]) << c.what << ", document " << i << "\nwas " << c.docs[i];
            EXPECT_EQ(changed[i], docs[i] != c.docs[i]) << c.what << ", document " << i;
        }
    }
}
