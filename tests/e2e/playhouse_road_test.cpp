// The play-house through the real program: from the chapter list into the
// overview (the documents installed on this first visit), into the parlour,
// a ball carried onto the sofa and the teddy carried onto the home icon into
// storage; back in the parlour, and after a restart, both are where they were
// left; a thing that an ended run left in two places is there once after the
// next start. Screenshots go to the test's folder (and to $NUMIKO_SHOTS_DIR when
// set, for looking at them).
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

class PlayHouseRoad : public ProgramTest {
protected:
    PlayHouseRoad() : ProgramTest("playhouse") { keepShotsAtEnd = true; }

    Json::Value document(const std::string& name) { return playHouseDocument(data, name); }
};

// Design points (1366 x 768, origin bottom left): the chapter list's
// play-house button at (1206, 720); on the overview the parlour at (488, 215)
// and the back button at (1296, 698); in the parlour the home icon at
// (1306, 55), the ball at (700, 40) and the teddy at (480, 50), both standing
// on the floor by their bottom centre, and the sofa's seat at y 215-250. The
// overview's back button is in the top left corner.
constexpr float kParlourX = 488, kParlourY = 215;

}  // namespace

TEST_F(PlayHouseRoad, ThingsStayWhereThePupilLeftThem)
{
    Script s(shots);
    registerAndReachChapters(s);
    s.at(650).shot("01-chapter-list");
    s.tap(kPlayHouseX, kPlayHouseY).wait(40).shot("02-overview");
    s.tap(kParlourX, kParlourY).wait(10).shot("03-parlour");
    s.drag(700, 60, 620, 255, 8).wait(30).shot("04-ball-on-the-sofa");
    s.drag(480, 90, kHomeX, kHomeY, 10).wait(10).shot("05-teddy-in-storage");
    s.tap(kParlourX, kParlourY).wait(10).shot("06-parlour-again");
    s.tap(kHomeX, kHomeY).wait(10).tap(kBackX, kBackY).wait(40).shot("07-back-on-the-chapter-list");
    std::ofstream(root + "/first.txt") << s.text();
    const ProgramRun first = runProgram(data, server->baseUrl(), root + "/first.txt", s.frames());
    ASSERT_TRUE(WIFEXITED(first.status) && WEXITSTATUS(first.status) == 0) << first.output;
    for (const char* shot : {"01-chapter-list", "02-overview", "03-parlour", "04-ball-on-the-sofa",
                             "05-teddy-in-storage", "06-parlour-again", "07-back-on-the-chapter-list"})
        EXPECT_TRUE(isPng(shots + "/" + shot + ".png")) << shot << "\n" << first.output;

    const Json::Value hub = document("ph_homeview.json");
    ASSERT_EQ(hub["temporaryThings"].size(), 1u) << first.output;
    EXPECT_EQ(hub["temporaryThings"][0]["imgName"].asString(), "ph_thing_teddy.png");
    const Json::Value parlour = document("ph_parlour.json");
    bool teddy = false;
    Json::Value ball;
    for (const Json::Value& thing : parlour["freeImgs"]) {
        teddy = teddy || thing["name"].asString() == "ph_thing_teddy.png";
        if (thing["name"].asString() == "ph_thing_ball.png") ball = thing;
    }
    EXPECT_FALSE(teddy) << "the teddy left the parlour";
    EXPECT_NEAR(ball["pos"][0].asDouble(), 620, 1) << ball;
    EXPECT_NEAR(ball["pos"][1].asDouble(), 235, 1) << "on the sofa's seat: " << ball;

    // A new start: the main menu's start button opens the chapter list.
    Script again(shots);
    again.at(25).tap(0.9f * 1366, 75).wait(20).tap(929, 100).wait(60).shot("08-chapter-list-after-restart");
    again.tap(kPlayHouseX, kPlayHouseY).wait(40).shot("09-overview-after-restart");
    again.tap(kParlourX, kParlourY).wait(10).shot("10-parlour-after-restart");
    std::ofstream(root + "/again.txt") << again.text();
    const ProgramRun second = runProgram(data, server->baseUrl(), root + "/again.txt", again.frames());
    ASSERT_TRUE(WIFEXITED(second.status) && WEXITSTATUS(second.status) == 0) << second.output;
    for (const char* shot : {"09-overview-after-restart", "10-parlour-after-restart"})
        EXPECT_TRUE(isPng(shots + "/" + shot + ".png")) << shot << "\n" << second.output;
    EXPECT_EQ(document("ph_homeview.json"), hub) << "the second visit changed nothing";
    EXPECT_EQ(document("ph_parlour.json"), parlour);
}

// Every house opens from the overview and answers once: the puppy takes the
// teddy, a lamp lights the upstairs room, the cat eats the apple, the weather
// shows behind a drawn curtain, the microwave runs behind its shut door while
// the tap runs, the cat bathes behind the curtain under the shower, and the
// garage's market button says the trip is still being built. The weather is
// drawn from the seeded source, so the run repeats.
TEST_F(PlayHouseRoad, EveryRoomOpensFromTheOverviewAndAnswers)
{
    setenv("NUMIKO_SHUFFLE_SEED", "3", 1);
    Script s(shots);
    registerAndReachChapters(s);
    s.at(650).tap(kPlayHouseX, kPlayHouseY).wait(40).shot("r00-overview");
    const auto room = [&](float x, float y) -> Script& { return s.tap(x, y).wait(15); };
    const auto home = [&] { s.tap(kHomeX, kHomeY).wait(15); };
    room(423, 425).drag(900, 100, 770, 100, 10).wait(40).shot("r01-bedroom-puppy-plays");
    home();
    room(683, 590).tap(1150, 300).wait(20).shot("r02-upstairs-lamp-on");
    home();
    room(488, 215).drag(925, 225, 900, 80, 10).wait(60).shot("r03-parlour-cat-eats");
    home();
    room(688, 425).drag(600, 600, 520, 600, 10).wait(20).shot("r04-computer-room-weather");
    home();
    // The door opens to the left, mirrored at half width: it is shut again
    // where it now shows.
    room(883, 215).tap(940, 450).wait(30).tap(868, 450).wait(30).tap(815, 500).wait(30).shot(
        "r05-kitchen-microwave-and-tap");
    home();
    room(948, 425).drag(570, 90, 1000, 260, 12).wait(60).shot("r06-bathroom-bath");
    home();
    room(1203, 195).tap(1000, 0.9f * 768).wait(20).shot("r07-garage-market-not-ready");
    std::ofstream(root + "/rooms.txt") << s.text();
    const ProgramRun run = runProgram(data, server->baseUrl(), root + "/rooms.txt", s.frames());
    unsetenv("NUMIKO_SHUFFLE_SEED");
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    expectShotsMoveOn(shots, {"r00-overview", "r01-bedroom-puppy-plays", "r02-upstairs-lamp-on", "r03-parlour-cat-eats",
                              "r04-computer-room-weather", "r05-kitchen-microwave-and-tap", "r06-bathroom-bath",
                              "r07-garage-market-not-ready"});
    bool apple = false;
    for (const Json::Value& thing : document("ph_parlour.json")["freeImgs"])
        apple = apple || thing["name"].asString() == "ph_thing_apple.png";
    EXPECT_FALSE(apple) << "the eaten apple left the saved parlour";
}

// A run that ended between the writes of a move left the teddy in both
// documents: in the storage, arrived by the move, and still in the parlour,
// marked as leaving by it. The next start keeps the stored one only; the
// overview shows it and the parlour no longer does.
TEST_F(PlayHouseRoad, AThingAnEndLeftInTwoPlacesIsThereOnceAfterTheNextStart)
{
    Script s(shots);
    registerAndReachChapters(s);
    s.at(650).tap(kPlayHouseX, kPlayHouseY).wait(40);
    s.tap(kParlourX, kParlourY).wait(10);
    s.drag(480, 90, kHomeX, kHomeY, 10).wait(10).shot("m01-teddy-in-storage");
    std::ofstream(root + "/first.txt") << s.text();
    const ProgramRun first = runProgram(data, server->baseUrl(), root + "/first.txt", s.frames());
    ASSERT_TRUE(WIFEXITED(first.status) && WEXITSTATUS(first.status) == 0) << first.output;
    const Json::Value hub = document("ph_homeview.json");
    ASSERT_EQ(hub["temporaryThings"].size(), 1u) << first.output;
    const Json::Value& stored = hub["temporaryThings"][0];
    ASSERT_TRUE(stored["movedIn"].isString()) << "the storage holds the move: " << stored;

    const auto teddies = [](const Json::Value& things) {
        int n = 0;
        for (const Json::Value& thing : things) n += thing["name"].asString() == "ph_thing_teddy.png";
        return n;
    };
    Json::Value parlour = document("ph_parlour.json");
    ASSERT_EQ(teddies(parlour["freeImgs"]), 0);
    Json::Value leaving = stored["freeImgs"][0];
    leaving.removeMember("movedIn");
    leaving["movingOut"] = stored["movedIn"];
    parlour["freeImgs"].append(leaving);
    std::ofstream(data + "/playhouseJSON/ph_parlour.json") << Json::StyledWriter().write(parlour);

    Script again(shots);
    again.at(25).tap(0.9f * 1366, 75).wait(20).tap(929, 100).wait(60);
    again.tap(kPlayHouseX, kPlayHouseY).wait(40).shot("m02-overview-after-restart");
    again.tap(kParlourX, kParlourY).wait(10).shot("m03-parlour-after-restart");
    std::ofstream(root + "/again.txt") << again.text();
    const ProgramRun second = runProgram(data, server->baseUrl(), root + "/again.txt", again.frames());
    ASSERT_TRUE(WIFEXITED(second.status) && WEXITSTATUS(second.status) == 0) << second.output;
    // The overview shows the storage as the move left it, the parlour then
    // opens.
    EXPECT_EQ(shotProblem(shots + "/m01-teddy-in-storage.png"), "");
    const std::string sameOverview =
        shotProblem(shots + "/m02-overview-after-restart.png", shots + "/m01-teddy-in-storage.png");
    EXPECT_EQ(sameOverview.rfind("the same screen as", 0), 0u) << sameOverview;
    expectShotsMoveOn(shots, {"m02-overview-after-restart", "m03-parlour-after-restart"});
    const Json::Value parlourAfter = document("ph_parlour.json");
    EXPECT_EQ(teddies(parlourAfter["freeImgs"]), 0) << "the parlour's copy went: " << parlourAfter["freeImgs"];
    const Json::Value hubAfter = document("ph_homeview.json");
    ASSERT_EQ(hubAfter["temporaryThings"].size(), 1u) << second.output;
    EXPECT_EQ(teddies(hubAfter["temporaryThings"][0]["freeImgs"]), 1) << "the stored teddy stays";
}
