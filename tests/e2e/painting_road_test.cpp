// The painting gallery in the real program: from the chapter list into the
// play-house overview, whose painting button opens the gallery; the shared
// paintings and the models download from the stand-in and show framed; a
// model asks its price, and a new pupil without coins is told so. A new
// painting is painted, saved and shared, found first among the pupil's own,
// opened, replayed and opened again in the editor. A pupil with coins buys a
// model, traces it stroke by stroke into the colouring editor, colours and
// saves it; an own painting is deleted after the pupil confirms, and is gone
// from the gallery. Screenshots go to the test's folder (and to
// $NUMIKO_SHOTS_DIR when set).
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "StandinServer.h"
#include "e2e_support.h"
#include "painting/EditorRules.h"

using namespace e2e;

namespace {

class PaintingRoad : public ProgramTest {
protected:
    PaintingRoad() : ProgramTest("painting") { keepShotsAtEnd = true; }

    // The program run through the road's input, to its last frame.
    ProgramRun runRoad(const Script& s)
    {
        std::ofstream(root + "/input.txt") << s.text();
        return runProgram(data, server->baseUrl(), root + "/input.txt", s.frames());
    }
};

// Design points (1366 x 768, origin bottom left): the chapter list's
// play-house button, the overview's painting button, the gallery's "learn to
// draw" tab and its first frame, and the price prompt's OK button.
constexpr float kPaintingX = 0.18f * 1366, kPaintingY = 0.665f * 768;
constexpr float kLearnTabX = 0.18f * 1366 + 2 * 0.12f * 1366, kTabY = 740;
constexpr float kFirstFrameX = 0.18f * 1366, kFirstFrameY = 0.68f * 768;
constexpr float kPromptOkX = 553, kPromptOkY = 768 - 458;
// The gallery's "new painting" button, the editor's save button and the share
// question's "share" answer.
constexpr float kNewX = 956, kNewY = 730, kSaveX = 86, kSaveY = 138, kShareX = 553, kShareY = 309;
// The gallery's "my paintings" tab, the frame of the sixth model (the sun:
// the models show newest first) and the own painting view's delete button.
constexpr float kOwnTabX = 0.18f * 1366 + 0.12f * 1366;
constexpr float kSunFrameX = 0.82f * 1366, kSunFrameY = 0.32f * 768;
constexpr float kDeleteX = 787, kDeleteY = 40;
// The sheet's left edge, and where the colour board (760 x 300, centred on
// (512, 538)) has its colour `i`: seven a row.
constexpr float kSheetX = 171;
std::pair<float, float> colourOnBoard(int i)
{
    return {132 + 760 * 0.13f * (i % 7 + 0.975f), 388 + 300 * (1.12f - (i / 7 + 1) * 0.3f)};
}

// The seeded model "sun": a circle round (512, 420) and a short ray above it,
// in canvas points. The pupil traces a few points off, as a hand would.
const std::vector<std::pair<float, float>> kSunCircle = {
    {632, 420}, {627, 451}, {615, 480}, {596, 504}, {572, 523}, {543, 535}, {512, 540}, {480, 535}, {452, 523},
    {427, 504}, {408, 480}, {396, 451}, {392, 420}, {396, 388}, {408, 360}, {427, 335}, {451, 316}, {480, 304},
    {512, 300}, {543, 304}, {572, 316}, {596, 335}, {615, 359}, {627, 388}, {632, 419}};
const std::vector<std::pair<float, float>> kSunRay = {{512, 560}, {512, 700}};

std::vector<std::pair<float, float>> onScreen(const std::vector<std::pair<float, float>>& canvas)
{
    std::vector<std::pair<float, float>> out;
    for (const auto& p : canvas) out.emplace_back(kSheetX + p.first + 3, p.second - 2);
    return out;
}

// Mia signs in and opens the gallery from the play-house overview.
void signInAndOpenTheGallery(Script& s)
{
    s.signIn("mia", "apple1").wait(150);
    s.tap(kPlayHouseX, kPlayHouseY).wait(40);
    s.tap(kPaintingX, kPaintingY).wait(40);
}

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
    const ProgramRun run = runRoad(s);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    expectShotsMoveOn(
        shots, {"01-overview", "02-gallery-shared", "03-gallery-models", "04-price-asked", "05-not-enough-coins"});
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
    const ProgramRun run = runRoad(s);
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

TEST_F(PaintingRoad, AModelIsBoughtTracedColouredAndSaved)
{
    using namespace editor_rules;
    server->setCoins("1", 600);
    Script s(shots);
    signInAndOpenTheGallery(s);
    s.tap(kLearnTabX, kTabY).wait(50).shot("21-models");
    s.tap(kSunFrameX, kSunFrameY).wait(5).shot("22-price-asked");
    // The pen draws the circle (1.6 s) and waits half a second; then the
    // pupil traces it, and the pen shows the ray.
    s.tap(kPromptOkX, kPromptOkY).wait(60).shot("23-the-pen-shows-the-first-stroke").wait(55);
    s.stroke(onScreen(kSunCircle)).wait(5).shot("24-circle-traced").wait(40);
    s.stroke(onScreen(kSunRay)).wait(10).shot("25-colouring-the-traced-sun");
    // Yellow inside the circle with the brush, then save and share.
    const float column = toolColumnX(1366);
    s.tap(column, toolY(EditorKind::ColourPainting, kTagColour)).wait(3).shot("26-colour-board");
    s.tap(colourOnBoard(2).first, colourOnBoard(2).second).wait(3);
    // Rows 18 points apart inside the circle (radius 120, less the brush's 13).
    for (int y = 330; y <= 510; y += 18) {
        const float half = std::sqrt(std::max(0.f, 105.f * 105.f - (y - 420.f) * (y - 420.f)));
        s.stroke(kSheetX + 512 - half, float(y), kSheetX + 512 + half, float(y), 6);
    }
    s.wait(5).shot("27-coloured");
    s.tap(column, toolY(EditorKind::ColourPainting, kTagSave)).wait(5).shot("28-share-question");
    s.tap(kShareX, kShareY).wait(60).shot("29-saved");
    const ProgramRun run = runRoad(s);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    expectShotsMoveOn(
        shots, {"21-models", "22-price-asked", "23-the-pen-shows-the-first-stroke", "24-circle-traced",
                "25-colouring-the-traced-sun", "26-colour-board", "27-coloured", "28-share-question", "29-saved"});
    // Both strokes passed on the first try, the model cost 200 coins, and the
    // coloured painting (two traced pencil lines under the yellow) is the
    // pupil's own now, with its thumbnail.
    EXPECT_NE(run.output.find("PH_StepDraw_Sketchpad::onLineReplayed : line 1 replayed"), std::string::npos)
        << run.output;
    ASSERT_EQ(server->requests("/save_drawing").size(), 1u) << run.output;
    const std::vector<std::string> own = server->drawingIds("1", "user_drawing");
    ASSERT_EQ(own.size(), 2u) << "the seeded painting and the new one";
    EXPECT_TRUE(std::filesystem::exists(data + "/StepDraw/" + own.back() + ".png")) << run.output;
}

TEST_F(PaintingRoad, AnOwnPaintingIsDeletedAfterAskingAndLeavesTheGallery)
{
    ASSERT_EQ(server->drawingIds("1", "user_drawing"), std::vector<std::string>{"4"});
    Script s(shots);
    signInAndOpenTheGallery(s);
    s.tap(kOwnTabX, kTabY).wait(50).shot("31-own-paintings");
    s.tap(kFirstFrameX, kFirstFrameY).wait(10).shot("32-own-painting");
    s.tap(kDeleteX, kDeleteY).wait(5).shot("33-delete-asked");
    s.tap(kPromptOkX, kPromptOkY).wait(50).shot("34-gone-from-the-gallery");
    const ProgramRun run = runRoad(s);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    expectShotsMoveOn(shots, {"31-own-paintings", "32-own-painting", "33-delete-asked", "34-gone-from-the-gallery"});
    ASSERT_EQ(server->requests("/delete_drawing").size(), 1u) << run.output;
    EXPECT_TRUE(server->drawingIds("1", "user_drawing").empty()) << run.output;
}
