// The painting gallery in the real program: from the chapter list into the
// play-house overview, whose painting button opens the gallery; the shared
// paintings and the models download from the stand-in and show framed; a
// model asks its price, and a new pupil without coins is told so. Screenshots
// go to the test's folder (and to $NUMIKO_SHOTS_DIR when set).
#include <string>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "StandinServer.h"
#include "e2e_support.h"

using namespace e2e;

namespace {

class PaintingRoad : public ProgramTest {
protected:
    PaintingRoad() : ProgramTest("painting") { keepShotsAtEnd = true; }
};

// Design points (1366 x 768, origin bottom left): the chapter list's
// play-house button, the overview's painting button, the gallery's "learn to
// draw" tab and its first frame, and the price prompt's OK button.
constexpr float kPlayHouseX = 1206, kPlayHouseY = 720;
constexpr float kPaintingX = 0.18f * 1366, kPaintingY = 0.665f * 768;
constexpr float kLearnTabX = 0.18f * 1366 + 2 * 0.12f * 1366, kTabY = 740;
constexpr float kFirstFrameX = 0.18f * 1366, kFirstFrameY = 0.68f * 768;
constexpr float kPromptOkX = 553, kPromptOkY = 768 - 458;

}  // namespace

TEST_F(PaintingRoad, TheGalleryOpensFromThePlayHouseAndShowsTheDownloadedPaintings)
{
    Script s(shots);
    registerAndReachChapters(s);
    s.at(650).tap(kPlayHouseX, kPlayHouseY).wait(40).shot("01-overview");
    s.tap(kPaintingX, kPaintingY).wait(60).shot("02-gallery-shared");
    s.tap(kLearnTabX, kTabY).wait(60).shot("03-gallery-models");
    s.tap(kFirstFrameX, kFirstFrameY).wait(10).shot("04-price-asked");
    s.tap(kPromptOkX, kPromptOkY).wait(10).shot("05-not-enough-coins");
    std::ofstream(root + "/input.txt") << s.text();
    const ProgramRun run = runProgram(data, server->baseUrl(), root + "/input.txt", s.frames());
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    expectShotsMoveOn(shots, {"01-overview", "02-gallery-shared", "03-gallery-models", "04-price-asked",
                              "05-not-enough-coins"});
    EXPECT_FALSE(server->requests("/get_drawing").empty()) << run.output;
    EXPECT_NE(run.output.find("type shared SaveID"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("type drawing SaveID"), std::string::npos) << run.output;
}
