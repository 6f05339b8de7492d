// The play-house outings through the real program, with a pupil who has
// saved 1000 coins: the adoption shop (a puppy for 300 coins, who then
// stands in the parlour), the ride to the fishing place (200 coins), three
// minutes of fishing to the time-over panel, another game paid for (200
// coins), and the free ride home. Screenshots go to the test's folder (and
// to $NUMIKO_SHOTS_DIR when set, for looking at them).
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>

#include <gtest/gtest.h>
#include <json/json.h>

#include "StandinServer.h"
#include "e2e_support.h"

using namespace e2e;

namespace {

class PlayHouseOutings : public ProgramTest {
protected:
    PlayHouseOutings() : ProgramTest("outings") { keepShotsAtEnd = true; }

    Json::Value document(const std::string& name) { return playHouseDocument(data, name); }
};

// Design points (1366 x 768, origin bottom left). The overview's fishing and
// adoption buttons; the coin question's tick (the same on the ride's fee and
// the shop's question); the shop's adopt and back buttons; the parlour's
// home icon; the fishing panel's left button (try again, then pay), and the
// pond's back button.
constexpr float kFishingX = 0.18f * 1366, kFishingY = 0.74f * 768;
constexpr float kAdoptShopX = 0.18f * 1366, kAdoptShopY = 0.59f * 768;
constexpr float kTickX = 683 - 0.25f * 520, kTickY = 384 - 0.25f * 300;
constexpr float kAdoptX = 0.71f * 1366 - 0.26f * 600, kAdoptY = 0.24f * 768 - 0.3f * 330;
constexpr float kShopBackX = 0.1f * 1366, kShopBackY = 0.95f * 768;
constexpr float kPanelLeftX = 683 - 280 + 0.29f * 560, kPanelLeftY = 768 - 340 + 0.2f * 340;

}  // namespace

TEST_F(PlayHouseOutings, AdoptAPuppyRideToThePondFishToTheEndAndRideHome)
{
    server->setCoins("1", 1000);
    setenv("NUMIKO_SHUFFLE_SEED", "5", 1);
    Script s(shots);
    s.signIn("mia", "apple1").wait(150).shot("01-chapters");
    s.tap(1206, 720).wait(40).shot("02-overview");
    s.tap(kAdoptShopX, kAdoptShopY).wait(20).shot("03-adoption-shop");
    s.tap(kAdoptX, kAdoptY).wait(10).shot("04-adopt-question");
    s.tap(kTickX, kTickY).wait(10).shot("05-adopted");
    s.tap(kShopBackX, kShopBackY).wait(50).shot("06-parlour-with-the-puppy");
    s.tap(kHomeX, kHomeY).wait(20);
    s.tap(kFishingX, kFishingY).wait(20).shot("07-fee-question");
    s.tap(kTickX, kTickY).wait(100).shot("08-ride-to-the-pond");
    s.wait(170).shot("09-pond");
    s.tap(900, 400).wait(50).shot("10-casting");
    s.wait(9000).shot("11-time-over");
    s.tap(kPanelLeftX, kPanelLeftY).wait(10).shot("12-another-game");
    s.tap(kPanelLeftX, kPanelLeftY).wait(20).shot("13-new-game");
    s.tap(70, 700).wait(100).shot("14-ride-home").wait(200).shot("15-parlour-again");
    std::ofstream(root + "/input.txt") << s.text();
    const ProgramRun run = runProgram(data, server->baseUrl(), root + "/input.txt", s.frames());
    unsetenv("NUMIKO_SHUFFLE_SEED");
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;

    expectShotsMoveOn(shots,
                      {"01-chapters", "02-overview", "03-adoption-shop", "04-adopt-question", "05-adopted",
                       "06-parlour-with-the-puppy", "07-fee-question", "08-ride-to-the-pond", "09-pond", "10-casting",
                       "11-time-over", "12-another-game", "13-new-game", "14-ride-home", "15-parlour-again"});

    // The puppy joined the parlour and is marked in the catalogue.
    const Json::Value parlour = document("ph_parlour.json");
    int puppies = 0;
    for (const Json::Value& thing : parlour["freeImgs"])
        if (thing["name"].asString() == "ph_pet_puppy_stand.png") ++puppies;
    EXPECT_EQ(puppies, 1) << parlour;
    EXPECT_EQ(document("ph_adopt.json")["childrens"][0]["adopt"].asInt(), 1);
    // 1000 − 300 (puppy) − 200 (ride) − 200 (another game); the ride home is free.
    EXPECT_EQ(server->coins("1"), 300) << run.output;
}
