// The painting gallery in the real program: from the chapter list into the
// play-house overview, whose painting button opens the gallery; the shared
// paintings and the models download from the stand-in and show framed; a
// model asks its price, and a new pupil without coins is told so. A new
// painting is painted, saved and shared, found first among the pupil's own,
// opened, replayed and opened again in the editor. Screenshots
// go to the test's folder (and to $NUMIKO_SHOTS_DIR when set).
#include <filesystem>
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
// The gallery's "new painting" button, the editor's save button and the share
// question's "share" answer.
constexpr float kNewX = 956, kNewY = 730, kSaveX = 86, kSaveY = 138, kShareX = 553, kShareY = 309;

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

TEST_F(PaintingRoad, ANewPaintingIsPaintedSavedAndShared)
{
    Script s(shots);
    registerAndReachChapters(s);
    s.at(650).tap(kPlayHouseX, kPlayHouseY).wait(40);
    s.tap(kPaintingX, kPaintingY).wait(60).shot("11-gallery");
    s.tap(kNewX, kNewY).wait(20).shot("12-new-painting");
    s.stroke(471, 150, 741, 330, 12).wait(3).stroke(741, 330, 1011, 150, 12).wait(3).stroke(471, 150, 1011, 150, 12);
    s.wait(10).shot("13-painted");
    s.tap(kSaveX, kSaveY).wait(10).shot("14-share-question");
    s.tap(kShareX, kShareY).wait(90).shot("15-saved");
    // The message's OK, the editor's back button: the gallery shows the pupil's
    // paintings with the new one first, which opens in the painting's own view.
    s.tap(683, 310).wait(5).tap(83, 718).wait(90).shot("16-gallery-with-it");
    s.tap(kFirstFrameX, kFirstFrameY).wait(60).shot("17-own-painting");
    // Its bar: replay, then edit, which opens the editor on the painting.
    s.tap(367, 40).wait(20).shot("18-replaying").wait(150);
    s.tap(577, 40).wait(30).shot("19-editing");
    std::ofstream(root + "/input.txt") << s.text();
    const ProgramRun run = runProgram(data, server->baseUrl(), root + "/input.txt", s.frames());
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    expectShotsMoveOn(shots, {"11-gallery", "12-new-painting", "13-painted", "14-share-question", "15-saved",
                              "16-gallery-with-it", "17-own-painting", "18-replaying", "19-editing"});
    const auto saves = server->requests("/save_drawing");
    ASSERT_EQ(saves.size(), 1u) << run.output;
    // Three strokes went to the service, shared, and the accepted painting's
    // thumbnail was written.
    int thumbnails = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data))
        if (entry.path().parent_path().filename() == "StepDraw" && entry.path().extension() == ".png") ++thumbnails;
    EXPECT_EQ(thumbnails, 1) << run.output;
}
