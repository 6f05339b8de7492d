// The supermarket through the real program: a pupil with 40 coins goes from
// the chapter list through the overview into the market, buys a cup for the
// kitchen and a cake for the storage, and the program ends right after the
// second purchase, without going back. After a restart the cake waits in the
// overview's storage and the cup stands in the kitchen; the coins are spent,
// and the service holds the balance although the cup's report landed late.
// Screenshots go to the test's folder (and to $NUMIKO_SHOTS_DIR when set).
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>

#include <gtest/gtest.h>
#include <json/json.h>

#include "StandinServer.h"
#include "e2e_support.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

class MarketRoad : public ProgramTest {
protected:
    MarketRoad() : ProgramTest("market") { keepShotsAtEnd = true; }

    Json::Value document(const std::string& name) { return playHouseDocument(data, name); }
    static int countNamed(const Json::Value& room, const std::string& picture)
    {
        int n = 0;
        for (const Json::Value& e : room["freeImgs"]) n += e["name"].asString() == picture;
        return n;
    }
};

// Design points (1366 x 768, origin bottom left): the chapter list's
// play-house button (1206, 720); the overview's market button (246, 626) and
// its kitchen (883, 215); in the market the first two category tiles
// (304, 538) and (480, 538), the back button (100, 730), the buy button
// (286, 46), the confirmation's yes (553, 309) and the third goods cell
// (656, 576).
constexpr float kMarketX = 246, kMarketY = 626;
constexpr float kBuyX = 286, kBuyY = 46, kSureX = 553, kSureY = 309;

}  // namespace

TEST_F(MarketRoad, BoughtGoodsAreHomeAfterTheProgramEndsAtOnce)
{
    Script s(shots);
    s.signIn("mia", "apple1").wait(150).shot("01-chapter-list");
    s.tap(kPlayHouseX, kPlayHouseY).wait(40).shot("02-overview");
    s.tap(kMarketX, kMarketY).wait(60).shot("03-ride-to-the-market").wait(330).shot("03-market");
    s.tap(304, 538).wait(10).shot("04-daily-use");
    s.tap(kBuyX, kBuyY).wait(5).shot("05-buy-the-cup");
    s.tap(kSureX, kSureY).wait(8).shot("06-cup-falling").wait(30).shot("07-cup-in-the-cart");
    s.tap(100, 730).wait(5).tap(480, 538).wait(5).tap(656, 576).wait(30).shot("08-the-cake");
    s.tap(kBuyX, kBuyY).wait(5).tap(kSureX, kSureY).wait(40).shot("09-cake-in-the-cart");
    std::ofstream(root + "/first.txt") << s.text();
    // The cup's coin report gets no reply, and the service applies it late,
    // after the cake's: it sets the service back to the balance before the
    // cake. The program must not take the cake's acknowledgement as the end.
    server->faults().landLate("/addcoins_history");
    // The program ends right after the last shot, with the market still open.
    const ProgramRun first = runProgram(data, server->baseUrl(), root + "/first.txt", s.frames());
    ASSERT_TRUE(WIFEXITED(first.status) && WEXITSTATUS(first.status) == 0) << first.output;
    EXPECT_EQ(server->coins(server->account("mia").userId), 30) << "the cup's late report landed over the cake's";
    for (const char* shot :
         {"01-chapter-list", "02-overview", "03-ride-to-the-market", "03-market", "04-daily-use", "05-buy-the-cup",
          "06-cup-falling", "07-cup-in-the-cart", "08-the-cake", "09-cake-in-the-cart"})
        EXPECT_TRUE(isPng(shots + "/" + shot + ".png")) << shot << "\n" << first.output;

    const Json::Value hub = document("ph_homeview.json");
    ASSERT_EQ(hub["temporaryThings"].size(), 1u) << first.output;
    EXPECT_EQ(hub["temporaryThings"][0]["imgName"].asString(), "ph_market_cake.png");
    EXPECT_TRUE(hub["temporaryThings"][0]["pos"].isArray());
    const Json::Value kitchen = document("ph_kitchen.json");
    bool floorCup = false;
    for (const Json::Value& e : kitchen["freeImgs"])
        floorCup = floorCup || (e["name"].asString() == "ph_thing_cup.png" && e["pos"][1].asDouble() == 60);
    EXPECT_TRUE(floorCup) << "the bought cup stands on the kitchen floor";

    // A new start: the main menu's start button opens the chapter list.
    Script again(shots);
    again.at(25).tap(0.9f * 1366, 75).wait(20).tap(929, 100).wait(60).shot("10-chapter-list-after-restart");
    again.tap(kPlayHouseX, kPlayHouseY).wait(40).shot("11-overview-with-the-cake");
    again.tap(883, 215).wait(10).shot("12-kitchen-with-the-cup");
    std::ofstream(root + "/again.txt") << again.text();
    const ProgramRun second = runProgram(data, server->baseUrl(), root + "/again.txt", again.frames());
    ASSERT_TRUE(WIFEXITED(second.status) && WEXITSTATUS(second.status) == 0) << second.output;
    for (const char* shot : {"10-chapter-list-after-restart", "11-overview-with-the-cake", "12-kitchen-with-the-cup"})
        EXPECT_TRUE(isPng(shots + "/" + shot + ".png")) << shot << "\n" << second.output;
    EXPECT_EQ(document("ph_homeview.json"), hub) << "the second visit changed nothing";
    EXPECT_EQ(countNamed(document("ph_kitchen.json"), "ph_thing_cup.png"), countNamed(kitchen, "ph_thing_cup.png"));
    const standin::Account mia = server->account("mia");
    EXPECT_EQ(server->coins(mia.userId), 5)
        << "40 coins less a cup (10) and a cake (25), reported again at the restart";
}
