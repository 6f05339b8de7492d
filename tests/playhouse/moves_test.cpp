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
// Null lets moves run to their end. It is a global because the hook receives the name of the point
// and nothing else, so the test has to tell it here where to act.
const char* moveEndsAt = nullptr;
// What happens at moveEndsAt instead of an end (a write that fails).
std::function<void()> moveMishap;
// The program calls this hook at named points of a move. At the chosen point it either runs the
// mishap and returns, so the move goes on and meets the failure itself, or throws, so no later
// write of the move is made. Names are compared as strings, since two equal literals may have
// different addresses.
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
    // Counts the entry itself and then goes down through its members. "imgName" is not among the
    // keys, so a stored thing is counted once, through the part inside it: the stored cup of
    // kMovesStorage gives 1, not 2.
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
    // Looks at any depth and takes a mark of any type or value, so even a leftover inside a stored
    // thing's parts is found.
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

// Starts each test from a house with a known bedroom and storage, and offers the carries and the
// purchase as steps that check themselves. The hook into the program's moves is shared by the
// whole process, so it is installed with the fixture and taken out again with it.
class MoveEndTest : public screens::ScreenFixture {
protected:
    MoveEndTest() : ScreenFixture(false) { playhouse::killPoint = &atMovePoint; }
    ~MoveEndTest() override
    {
        // An end point or mishap left over from a test that stopped at a fatal assertion would
        // strike in the next one. The hook becomes a function that does nothing, so code that
        // calls it still has something to call.
        moveEndsAt = nullptr;
        moveMishap = nullptr;
        playhouse::killPoint = [](const char*) {};
        waitForCoinReports(5.0);
    }
    void SetUp() override
    {
        // The house is installed first so that its documents exist. The bedroom is then
        // overwritten whole, while the hub is read back and has just its storage replaced, which
        // keeps its other members. A fatal failure here keeps the test body from running.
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
        // Raw text rather than parsed values, so that a comparison also notices a document
        // rewritten with the same content in another layout.
        std::map<std::string, std::string> texts;
        for (const std::string& name : playhouse::houseFileNames()) texts[name] = fileText(path(name));
        return texts;
    }
    static void putBack(const std::map<std::string, std::string>& texts)
    {
        for (const auto& [name, text] : texts) {
            // The case of an unwritable destination puts a directory in a document's place, which
            // remove_all clears and an ofstream could not open. The stream is a temporary, closed
            // and flushed at the end of its statement.
            std::filesystem::remove_all(path(name));
            std::ofstream(path(name)) << text;
        }
    }
    // Per document of the house, how many entries show `picture`.
    static std::map<std::string, int> copiesByFile(const std::string& picture)
    {
        // A document without the picture still gets an entry, of 0, so comparing two of these maps
        // checks the whole house and finds a stray copy in a room the move has nothing to do with.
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
        // Puts the thing in hand by setting the room's fields directly, then calls the release
        // with the icon's position. A fatal assertion leaves this helper alone: the caller goes
        // on, and its own checks report the consequences.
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
        // -1 names the last stored thing. With the two of kMovesStorage and a bought soap behind
        // them, 3 - 1 gives index 2.
        if (index < 0) index += static_cast<int>(hub["temporaryThings"].size());
        overview->carriedThing = overview->getChildByTag(PH_OverView::kTagStoredThing + index);
        overview->carriedIndex = index;
        ASSERT_NE(overview->carriedThing, nullptr) << "stored thing " << index;
        // openHouse has to answer true even when the destination cannot be written; an end thrown
        // by the hook passes through here to the test.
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
        // buyGoods takes no argument, so showDetail has to come first to choose the good. The wait
        // lets the purchase's coin reports finish before the test takes its snapshot of the house.
        market->showDetail(soap);
        market->buyGoods();
        ASSERT_TRUE(waitForCoinReports(5.0));
    }
};

}  // namespace

// Runs each of five moves with each of four ends. Going by the ends, a move marks the source's
// copy, writes the destination and then drops the source's copy. An end after the mark leaves the
// thing at the source; an end after the arrival leaves two copies, of which the next start must
// drop the source's.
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
        // Both "thing leaving" rows act at the same moment: one throws there, the other damages
        // the destination there and lets the move go on to find it so.
        bool destinationFails;  // at `at` the destination becomes unwritable instead
        bool arrives;           // whether the next start finds it in the destination
    };
    const End ends[] = {
        {"ended once the source marks it as leaving", "thing leaving", false, false},
        {"ended once the destination holds it", "thing arrived", false, true},
        {"not ended", nullptr, false, true},
        {"the destination cannot be written", "thing leaving", true, false},
    };
    // Taken once before the loops; putting it back undoes the writes of the case before, so the
    // twenty cases do not depend on their order.
    const std::map<std::string, std::string> start = houseTexts();
    for (const Move& m : moves) {
        for (const End& e : ends) {
            const std::string what = std::string(m.what) + ", " + e.what;
            putBack(start);
            // The balance is set both in memory and in the stored user, so that the checks after a
            // start, which look at the two of them, begin from an equal 1000.
            coinBalance = "1000";
            Utils::setCurrentUserMember("coins_counts", Json::Value(coinBalance));
            m.prepare();
            // Taken after prepare, so that a bought soap belongs to the state the move starts from
            // and to the text used for restoring the destination.
            const std::map<std::string, std::string> before = houseTexts();
            std::map<std::string, std::map<std::string, int>> expected;
            // The counts come from the house as it is instead of assuming 0 elsewhere, because
            // another room may show the same picture. The source must hold exactly one. An arrival
            // moves one across: a source with 1 and a destination with n become 0 and n + 1.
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
                    // A directory with something in it takes the document's name, so a file can be
                    // neither opened at that path nor renamed onto it.
                    std::filesystem::remove(destination);
                    std::filesystem::create_directories(destination + "/kept");
                };
            bool ended = false;
            try {
                m.move();
            } catch (const MoveEnded&) {
                ended = true;
            }
            // Cleared before the starts below, so that the repair is not cut short by the same
            // point.
            moveEndsAt = nullptr;
            moveMishap = nullptr;
            EXPECT_EQ(ended, e.at && !e.destinationFails) << what;
            if (e.destinationFails) {
                // The destination gets its text back before the next start, because the failure
                // belongs to the move alone. The leaving mark must be gone already at this point,
                // taken back by the move itself and not by the start's repair.
                std::filesystem::remove_all(destination);
                std::ofstream(destination) << before.at(m.destination);
                EXPECT_FALSE(houseHoldsLeavingMark()) << what << ": the source is written back as it was";
            }

            // The second start finds a house already repaired and must give the same result:
            // dropping or paying twice would show here.
            for (int startCount = 1; startCount <= 2; ++startCount) {
                const std::string where = what + ", start " + std::to_string(startCount);
                nextStart();
                for (const std::string& picture : m.pictures)
                    EXPECT_EQ(copiesByFile(picture), expected[picture])
                        << where << ": " << picture << " should be only in " << (e.arrives ? m.destination : m.source);
                EXPECT_FALSE(houseHoldsLeavingMark()) << where << ": a move is left half done";
                // After the soap, 1000 - 5 = 995 is expected at both starts, and 1000 for the
                // moves without a price. The next check compares the balance in memory with the
                // stored one.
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
    // The cup now stands in the garage and in the storage under the same name, with no mark on
    // either. The start has to leave both, and comparing texts also shows that no document was
    // laid out anew.
    Json::Value garage = readFile(path("ph_garage.json"));
    garage["freeImgs"].append(parse(R"({"name": "ph_thing_cup.png", "pos": [600, 60], "anchor": [0.5, 0]})"));
    ASSERT_TRUE(playhouse::RoomDocument::write(path("ph_garage.json"), garage));
    const std::map<std::string, std::string> before = houseTexts();
    const std::string catalogue = fileText(path(playhouse::kAdoptFileName));
    playhouse::settleHouseAtStart();
    EXPECT_EQ(houseTexts(), before);
    EXPECT_EQ(fileText(path(playhouse::kAdoptFileName)), catalogue);
}

// A hand-edited house whose storage cannot be read, while a room holds another
// thing marked with the move of the ball leaving the bedroom: the start keeps
// the ball, marked, and says so. Once the storage reads again and holds the
// ball as the move wrote it, the next start drops the bedroom's copy.
TEST_F(MoveEndTest, ABallWhoseStorageCannotBeReadStaysUntilTheStorageHoldsIt)
{
    const Json::Value ball = parse(R"({"name": "ph_thing_ball.png", "anchor": [0.5, 0], "pos": [400, 60]})");
    Json::Value bedroom = readFile(path(kMovesBedroomFile));
    // The bedroom's ball carries "m1" as leaving, and the same id is put on the kitchen's cup as
    // arrived. A repair that compared ids alone would take the cup for the ball's arrival and drop
    // the ball although the storage is unreadable.
    bedroom["freeImgs"][0u] = ball;
    bedroom["freeImgs"][0u][playhouse::kMovingOutKey] = "m1";
    ASSERT_TRUE(playhouse::RoomDocument::write(path(kMovesBedroomFile), bedroom));
    Json::Value kitchen = readFile(path("ph_kitchen.json"));
    kitchen["freeImgs"].append(
        parse(R"({"name": "ph_thing_cup.png", "anchor": [0.5, 0], "pos": [600, 60], "movedIn": "m1"})"));
    ASSERT_TRUE(playhouse::RoomDocument::write(path("ph_kitchen.json"), kitchen));
    const int kitchenCups = copiesIn(kitchen, "ph_thing_cup.png");
    Json::Value hub = readFile(path(kMovesHub));
    // The mark of arrival sits on the stored thing, not on the ball inside it, and the part is the
    // ball as it was without its leaving mark.
    Json::Value stored = parse(R"({"imgName": "ph_thing_ball.png", "delete": 0, "pos": [1300, 60], "movedIn": "m1"})");
    stored["freeImgs"].append(ball);
    hub["temporaryThings"] = Json::Value(Json::arrayValue);
    hub["temporaryThings"].append(stored);
    // The full text is kept so that the same storage can be written whole later; half of it leaves
    // the JSON open, so it cannot be parsed.
    const std::string hubText = playhouse::styledText(hub);
    std::ofstream(path(kMovesHub)) << hubText.substr(0, hubText.size() / 2);  // cut short by hand
    const std::map<std::string, std::string> before = houseTexts();

    driver.clearLog();
    playhouse::settleHouseAtStart();
    EXPECT_EQ(houseTexts(), before) << "nothing is written while the storage cannot be read";
    std::string logText;
    for (const std::string& line : driver.log()) logText += line + "\n";
    EXPECT_TRUE(driver.logContains("ph_bedroom.json keeps 1 thing(s) marked as leaving")) << logText;

    // Now the storage answers for "m1" with a ball, so the bedroom's copy goes. The storage counts
    // 1, since imgName is not counted, and the kitchen's cups, including the one marked "m1", stay
    // at their earlier number.
    std::ofstream(path(kMovesHub)) << hubText;
    playhouse::settleHouseAtStart();
    EXPECT_EQ(copiesByFile("ph_thing_ball.png")[kMovesBedroomFile], 0) << fileText(path(kMovesBedroomFile));
    EXPECT_EQ(copiesByFile("ph_thing_ball.png")[kMovesHub], 1) << fileText(path(kMovesHub));
    EXPECT_EQ(copiesByFile("ph_thing_cup.png")["ph_kitchen.json"], kitchenCups) << "the kitchen's cups stay";
    EXPECT_FALSE(houseHoldsLeavingMark());
}

// Works on parsed documents without files or screens. A leaving mark has three outcomes: the copy
// is dropped when another document holds the arrival, the mark alone is removed when every
// document was read and none holds it, and both stay when a document could not be read.
TEST(PlayHouseMoves, TheStartDropsOnlyTheCopyWhoseMoveArrivedAndKeepsWhatItCannotTell)
{
    const Json::Value leavingBall = parse(R"({"name": "ball", "movingOut": "m1"})");
    const Json::Value arrivedBall = parse(R"({"name": "ball", "movedIn": "m1"})");
    const Json::Value storedBall = parse(R"({"imgName": "ball", "freeImgs": [{"name": "ball"}], "movedIn": "m1"})");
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
        // True when every document could be read. With one unread, a null value in its place, the
        // arrival may be in there, so the mark has to stay for a later start.
        bool clearUnanswered;
        std::vector<Json::Value> after;
    } cases[] = {
        {"a room's thing whose move the storage holds",
         {room({leavingBall}), hub({storedBall})},
         true,
         {room({}), hub({storedBall})}},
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

namespace {

// Works on a copy and returns it, so calls can be nested and the shared ball, cup and box entries
// stay unchanged between cases.
Json::Value withMember(Json::Value v, const char* key, const Json::Value& value)
{
    v[key] = value;
    return v;
}

Json::Value listOf(const std::vector<Json::Value>& entries)
{
    Json::Value list(Json::arrayValue);
    for (const Json::Value& e : entries) list.append(e);
    return list;
}

// A document of the house made of lists of entries.
Json::Value houseDocument(const std::vector<std::pair<const char*, std::vector<Json::Value>>>& lists)
{
    Json::Value doc(Json::objectValue);
    for (const auto& [name, entries] : lists) {
        doc[name] = listOf(entries);
    }
    return doc;
}

// Every picture named anywhere in `v`, with how many entries name it.
void picturesIn(const Json::Value& v, std::map<std::string, int>& pictures)
{
    // Unlike copiesIn this also counts imgName, so a stored ball counts twice, by its own picture
    // and by the part inside it. The result tells whether a picture is left at all, not how many
    // things there are.
    if (v.isObject()) {
        for (const char* key : {"name", "close_name", "imgName"})
            if (v.isMember(key) && v[key].isString()) ++pictures[v[key].asString()];
        for (const std::string& member : v.getMemberNames()) picturesIn(v[member], pictures);
    } else if (v.isArray()) {
        for (const Json::Value& e : v) picturesIn(e, pictures);
    }
}

// How many entries of list `list` of `doc` show `picture`.
int entriesShowing(const Json::Value& doc, const char* list, const std::string& picture)
{
    // A document that could not be read, or a list of another shape, counts as 0. The entries are
    // looked at one level deep, and isObject is asked before the members, since a string in the
    // list has none to look up.
    if (!doc.isObject() || !doc[list].isArray()) return 0;
    int n = 0;
    for (const Json::Value& e : doc[list])
        for (const char* key : {"name", "close_name", "imgName"})
            if (e.isObject() && e[key].isString() && e[key].asString() == picture) ++n;
    return n;
}

// Narrower than holdsLeavingMark: it looks at the entries of the document's own lists and takes a
// non-empty string as a mark. The case with an empty id expects its ball to be kept, and such a
// mark is not counted as a move left open.
bool holdsStringLeavingMark(const Json::Value& doc)
{
    if (!doc.isObject()) return false;
    for (const std::string& list : doc.getMemberNames())
        if (doc[list].isArray())
            for (const Json::Value& e : doc[list])
                if (e.isObject() && e[playhouse::kMovingOutKey].isString() &&
                    !e[playhouse::kMovingOutKey].asString().empty())
                    return true;
    return false;
}

}  // namespace

// Documents edited by hand: a leaving copy goes only where another document
// the start could read holds the same thing arrived by the same move, as the
// move writes it; every other shape keeps it, and nothing is lost.
TEST(PlayHouseMoves, AHandEditedHouseLosesNothingAtTheStart)
{
    const Json::Value ball =
        parse(R"({"name": "ph_thing_ball.png", "type": "a2", "anchor": [0.5, 0], "pos": [400, 60], "zorder": 1})");
    const Json::Value leavingBall = withMember(ball, "movingOut", "m1");
    // The storage's entry as a carry onto the home icon writes it.
    const auto storedBallBy = [&](const Json::Value& move, const Json::Value& part) {
        // imgName stays the ball's whatever part is passed, so a case can store a cup under the
        // ball's picture. The move is a Json::Value, so a case can also give a number instead of a
        // string.
        Json::Value stored = parse(R"({"imgName": "ph_thing_ball.png", "delete": 0, "pos": [1300, 60]})");
        stored["freeImgs"].append(part);
        return withMember(stored, "movedIn", move);
    };
    const Json::Value storedBall = storedBallBy("m1", ball);
    const Json::Value cup = parse(R"({"name": "ph_thing_cup.png", "anchor": [0.5, 0], "pos": [600, 60]})");
    const Json::Value leavingCup =
        withMember(withMember(parse(R"({"imgName": "ph_thing_cup.png", "pos": [300, 700], "delete": 0})"), "freeImgs",
                              listOf({cup})),
                   "movingOut", "m2");
    // As a carry onto a house writes it: a thing without an id gets a null one.
    const Json::Value arrivedCup = withMember(withMember(cup, "movedIn", "m2"), "id", Json::Value());
    // A box with its lid and the shelf inside, stored and leaving; in a room
    // that already has a group 3 it arrives as group 4.
    const Json::Value leavingBox = parse(R"({"imgName": "ph_thing_box.png", "pos": [500, 700], "movingOut": "m3",
      "stableImgs": [{"id": 100, "name": "ph_thing_box.png", "pos": [700, 60]}],
      "limitingImgs": [{"id": 101, "close_name": "ph_thing_box_lid.png", "pos": [600, 60]}],
      "surfaces": [{"id": 100, "name": "box shelf", "type": "a0", "limitedby": 101,
                    "points": [0, 0, 0, 1, 1, 1, 1, 0], "height": 500}]})");
    // Renumbering keeps the place inside the group: 100 becomes 400, 101 becomes 401, and the
    // shelf's limitedby follows its door from 101 to 401. Each of the three carries the move's
    // mark.
    const Json::Value boxInRoom =
        parse(R"({"id": 400, "name": "ph_thing_box.png", "pos": [700, 60], "movedIn": "m3"})");
    const Json::Value lidInRoom =
        parse(R"({"id": 401, "close_name": "ph_thing_box_lid.png", "pos": [600, 60], "movedIn": "m3"})");
    const Json::Value shelfInRoom = parse(R"({"id": 400, "name": "box shelf", "type": "a0", "limitedby": 401,
      "points": [0, 0, 0, 1, 1, 1, 1, 0], "height": 500, "movedIn": "m3"})");

    using D = std::vector<std::pair<const char*, std::vector<Json::Value>>>;
    // A default Json::Value is null; it takes the place of a document that was not read, so
    // positions in the vector stay the same.
    const Json::Value unreadable;
    const auto house = [&](const D& bedroom, const D& hub, const D& kitchen) {
        return std::vector<Json::Value>{houseDocument(bedroom), houseDocument(hub), houseDocument(kitchen)};
    };
    enum { Bedroom, Hub, Kitchen };
    struct Source {
        int doc;
        const char* list;
        const char* picture;
        // A count and not a flag, as one move id can be on several copies. It is 0 in the sources
        // below, meaning kept, and goes() returns a copy with 1.
        int dropped;  // copies the start drops
    };
    const Source ballInBedroom{Bedroom, "freeImgs", "ph_thing_ball.png", 0};
    const Source cupInStorage{Hub, "temporaryThings", "ph_thing_cup.png", 0};
    const Source boxInStorage{Hub, "temporaryThings", "ph_thing_box.png", 0};
    const auto goes = [](Source s) {
        s.dropped = 1;
        return s;
    };
    struct Case {
        const char* what;
        std::vector<Json::Value> docs;
        bool clearUnanswered;
        // Two are needed when two rooms hold a ball leaving by one move and the storage holds one:
        // the bedroom's, first in the vector, goes and the kitchen's stays.
        std::vector<Source> sources;
    };
    // A drop needs several things together: the same non-empty string id, another document, the
    // shape a move writes there, and the same thing inside it, whole and in one document. Place
    // and z-order are not part of what a thing is, so a ball standing elsewhere matches, while one
    // of another type does not. A box may change its group, but a lid at 402 instead of 401 does
    // not match. A vector is used because one more case is added below.
    std::vector<Case> cases = {
        // What the moves write: the repair holds.
        {"the storage holds the ball as the move wrote it",
         house({{"freeImgs", {leavingBall}}}, {{"temporaryThings", {storedBall}}}, {}),
         true,
         {goes(ballInBedroom)}},
        {"the stored ball stands elsewhere than the leaving one",
         house({{"freeImgs", {leavingBall}}},
               {{"temporaryThings",
                 {storedBallBy("m1", withMember(withMember(ball, "pos", parse("[90, 300]")), "zorder", 0))}}},
               {}),
         true,
         {goes(ballInBedroom)}},
        {"the kitchen holds the stored cup as the move wrote it",
         house({}, {{"temporaryThings", {leavingCup}}}, {{"freeImgs", {arrivedCup}}}),
         true,
         {goes(cupInStorage)}},
        {"the kitchen holds the stored box, lid and shelf renumbered into a new group",
         house({}, {{"temporaryThings", {leavingBox}}},
               {{"stableImgs", {boxInRoom}}, {"limitingImgs", {lidInRoom}}, {"surfaces", {shelfInRoom}}}),
         true,
         {goes(boxInStorage)}},
        {"two documents hold the ball arrived",
         house({{"freeImgs", {leavingBall}}}, {{"temporaryThings", {storedBall}}},
               {{"freeImgs", {withMember(ball, "movedIn", "m1")}}}),
         true,
         {goes(ballInBedroom)}},
        {"a document cannot be read, the storage holds the ball arrived",
         {houseDocument({{"freeImgs", {leavingBall}}}), houseDocument({{"temporaryThings", {storedBall}}}), unreadable},
         false,
         {goes(ballInBedroom)}},
        // Shapes no move writes: the leaving copy stays.
        {"the move's arrival is marked on the leaving entry itself",
         house({{"freeImgs", {withMember(leavingBall, "movedIn", "m1")}}}, {{"temporaryThings", {}}}, {}),
         true,
         {ballInBedroom}},
        {"the arrival is marked on the stored thing's own part",
         house({}, {{"temporaryThings", {withMember(leavingCup, "freeImgs", listOf({arrivedCup}))}}}, {}),
         true,
         {cupInStorage}},
        {"a different thing in another room arrived by the move",
         house({{"freeImgs", {leavingBall}}}, {}, {{"freeImgs", {withMember(cup, "movedIn", "m1")}}}),
         true,
         {ballInBedroom}},
        {"a stored thing of another picture arrived by the move",
         house({{"freeImgs", {leavingBall}}}, {{"temporaryThings", {storedBallBy("m1", cup)}}}, {}),
         true,
         {ballInBedroom}},
        {"the stored ball differs from the leaving one in what it is",
         house({{"freeImgs", {leavingBall}}},
               {{"temporaryThings", {storedBallBy("m1", withMember(ball, "type", "a1"))}}}, {}),
         true,
         {ballInBedroom}},
        {"the move's id sits deep in unrelated lists",
         house({{"freeImgs", {leavingBall}}},
               {{"houses", {parse(R"({"filePath": "ph_bedroom.json", "movedIn": "m1"})")}}},
               {{"customArea", {parse(R"({"name": "faucet", "area": [0, 0, 0, 1, 1, 1, 1, 0], "movedIn": "m1"})")}},
                {"groupImgs", {withMember(parse("{}"), "imgs", listOf({withMember(ball, "movedIn", "m1")}))}}}),
         true,
         {ballInBedroom}},
        {"the storage holds the ball bare, not as a stored thing",
         house({{"freeImgs", {leavingBall}}}, {{"temporaryThings", {withMember(ball, "movedIn", "m1")}}}, {}),
         true,
         {ballInBedroom}},
        {"the stored ball's move is a number",
         house({{"freeImgs", {withMember(ball, "movingOut", "1")}}}, {{"temporaryThings", {storedBallBy(1, ball)}}},
               {}),
         true,
         {ballInBedroom}},
        {"the storage is an object",
         {houseDocument({{"freeImgs", {leavingBall}}}),
          withMember(parse("{}"), "temporaryThings", withMember(parse("{}"), "0", storedBall)), houseDocument({})},
         true,
         {ballInBedroom}},
        {"the stored ball's list is an object",
         house({{"freeImgs", {leavingBall}}}, {{"temporaryThings", {withMember(storedBall, "freeImgs", ball)}}}, {}),
         true,
         {ballInBedroom}},
        {"the stored cup's list is a string",
         house({}, {{"temporaryThings", {withMember(leavingCup, "freeImgs", "ph_thing_cup.png")}}},
               {{"freeImgs", {arrivedCup}}}),
         true,
         {cupInStorage}},
        {"the stored cup's part is a string",
         house({}, {{"temporaryThings", {withMember(leavingCup, "freeImgs", parse(R"(["ph_thing_cup.png"])"))}}},
               {{"freeImgs", {arrivedCup}}}),
         true,
         {cupInStorage}},
        {"the stored cup holds nothing but its picture",
         house({}, {{"temporaryThings", {parse(R"({"imgName": "ph_thing_cup.png", "movingOut": "m2"})")}}},
               {{"freeImgs", {arrivedCup}}}),
         true,
         {cupInStorage}},
        {"the destination cannot be read",
         {houseDocument({{"freeImgs", {leavingBall}}}), unreadable, houseDocument({})},
         false,
         {ballInBedroom}},
        {"the stored cup's destination cannot be read",
         {houseDocument({}), houseDocument({{"temporaryThings", {leavingCup}}}), unreadable},
         false,
         {cupInStorage}},
        {"the same document holds the stored cup leaving and arrived",
         house({}, {{"temporaryThings", {leavingCup}}, {"freeImgs", {arrivedCup}}}, {}),
         true,
         {cupInStorage}},
        {"the same room holds the ball leaving and stored",
         house({{"freeImgs", {leavingBall}}, {"temporaryThings", {storedBall}}}, {}, {}),
         true,
         {ballInBedroom}},
        {"the stored box arrived without its lid",
         house({}, {{"temporaryThings", {leavingBox}}}, {{"stableImgs", {boxInRoom}}, {"surfaces", {shelfInRoom}}}),
         true,
         {boxInStorage}},
        {"the stored box's lid arrived at another place in its group",
         house({}, {{"temporaryThings", {leavingBox}}},
               {{"stableImgs", {boxInRoom}},
                {"limitingImgs", {withMember(lidInRoom, "id", 402)}},
                {"surfaces", {shelfInRoom}}}),
         true,
         {boxInStorage}},
        {"the stored box arrived split between two rooms",
         house({{"stableImgs", {boxInRoom}}, {"surfaces", {shelfInRoom}}}, {{"temporaryThings", {leavingBox}}},
               {{"limitingImgs", {lidInRoom}}}),
         true,
         {boxInStorage}},
        {"the stored cup arrived as furniture",
         house({}, {{"temporaryThings", {leavingCup}}}, {{"stableImgs", {arrivedCup}}}),
         true,
         {cupInStorage}},
        {"two rooms hold the ball leaving by one move, the storage one",
         house({{"freeImgs", {leavingBall}}}, {{"temporaryThings", {storedBall}}}, {{"freeImgs", {leavingBall}}}),
         true,
         {goes(ballInBedroom), {Kitchen, "freeImgs", "ph_thing_ball.png", 0}}},
        {"two stored cups leave by one move, the kitchen holds one",
         house({}, {{"temporaryThings", {leavingCup, leavingCup}}}, {{"freeImgs", {arrivedCup}}}),
         true,
         {goes(cupInStorage)}},
        // Hostile shapes.
        {"every entry of another room and the hub's houses carry the move",
         house({{"freeImgs", {leavingBall}}},
               {{"houses", {parse(R"({"movedIn": "m1"})")}}, {"temporaryThings", {parse(R"({"movedIn": "m1"})")}}},
               {{"freeImgs",
                 {withMember(cup, "movedIn", "m1"), withMember(withMember(ball, "type", "h0"), "movedIn", "m1")}},
                {"stableImgs", {withMember(boxInRoom, "movedIn", "m1")}},
                {"surfaces", {withMember(shelfInRoom, "movedIn", "m1")}}}),
         true,
         {ballInBedroom}},
        {"empty move ids on both sides",
         house({{"freeImgs", {withMember(ball, "movingOut", "")}}}, {{"temporaryThings", {storedBallBy("", ball)}}},
               {}),
         true,
         {ballInBedroom}},
    };
    // Many copies of one ball leaving by one move, half of them stored.
    {
        // One arrival answers for one leaving copy: 2,000 leaving and 1,000 stored must leave
        // 1,000 in the bedroom. A repair that let a single arrival answer for them all would lose
        // the rest.
        std::vector<Json::Value> leaving(2000, leavingBall), stored(1000, storedBall);
        Source manyBalls = ballInBedroom;
        manyBalls.dropped = 1000;
        cases.push_back({"2,000 balls leave by one move, 1,000 are stored",
                         house({{"freeImgs", leaving}}, {{"temporaryThings", stored}}, {}),
                         true,
                         {manyBalls}});
    }

    for (const Case& c : cases) {
        std::vector<Json::Value> docs = c.docs;
        const std::vector<bool> changed = playhouse::settleMoves(docs, c.clearUnanswered);
        ASSERT_EQ(docs.size(), c.docs.size()) << c.what;
        for (const Source& s : c.sources) {
            const int before = entriesShowing(c.docs[s.doc], s.list, s.picture);
            EXPECT_EQ(entriesShowing(docs[s.doc], s.list, s.picture), before - s.dropped)
                << c.what << ": " << s.picture << " in " << s.list << " of document " << s.doc << " ("
                << (s.dropped ? "dropped" : "kept") << "), was " << c.docs[s.doc] << "\nnow " << docs[s.doc];
        }
        std::map<std::string, int> was, now;
        for (size_t i = 0; i < docs.size(); ++i) {
            picturesIn(c.docs[i], was);
            picturesIn(docs[i], now);
            EXPECT_EQ(changed[i], docs[i] != c.docs[i]) << c.what << ", document " << i;
            // With every document read, no string mark may be left, on kept copies as well: the
            // move is over either way. With one unread the mark may stay, so nothing is checked.
            if (c.clearUnanswered) {
                EXPECT_FALSE(holdsStringLeavingMark(docs[i])) << c.what << ": a move left half done in " << docs[i];
            }
        }
        // Numbers are not compared, as a dropped copy lowers them: in the first case the ball is
        // named three times before, in the bedroom, as imgName and in the stored part, and twice
        // after. A picture that has gone altogether reads as 0 through now[picture] and fails.
        for (const auto& [picture, copies] : was)
            EXPECT_GT(now[picture], 0) << c.what << ": " << picture << " is lost (" << copies << " copies before)";
    }
}
