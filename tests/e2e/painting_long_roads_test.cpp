// The painting gallery in the real program with long lists and long
// paintings, against the stand-in service: the service pages its lists
// oldest first, two paintings a page, and the newest shared and own
// paintings still come first after one opening; a painting drawn until the
// sheet is full is saved, opens again, replays and is edited; paintings of a
// million dense points open without holding the frames, and so does the
// editor on a nearly full sheet; a model and a shared
// painting that cannot be opened say so, and nothing looks as if it would
// work. Screenshots go to the test's folder (and to $NUMIKO_SHOTS_DIR when
// set).
#include <cmath>
#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>

#include <gtest/gtest.h>
#include <json/json.h>

#include "../support/LongPaintings.h"
#include "StandinServer.h"
#include "e2e_support.h"
#include "painting/PaintingData.h"

using namespace e2e;

// A namespace of its own: the roads of a folder compile together.
namespace painting_long_roads {

class PaintingLongRoad : public ProgramTest {
protected:
    PaintingLongRoad() : ProgramTest("painting-long") { keepShotsAtEnd = true; }

    ProgramRun runRoad(const Script& s)
    {
        std::ofstream(root + "/input.txt") << s.text();
        // The longest frame's main-thread time is logged, for the reader.
        ProgramRun run = runProgram(data, server->baseUrl(), root + "/input.txt", s.frames(), "NUMIKO_FRAME_CPU=1 ");
        std::smatch line;
        if (std::regex_search(run.output, line, std::regex("frame cpu: [^\n]*")))
            std::printf("    %s\n", line.str().c_str());
        return run;
    }

    std::string shot(const std::string& name) const { return shots + "/" + name + ".png"; }

    // Window points of a shot that show the colour, in the box (every
    // second point each way).
    int pixelsLike(const std::string& png, float x0, float y0, float x1, float y1, bool (*like)(unsigned)) const
    {
        cocos2d::CCImage* image = new cocos2d::CCImage();
        int n = 0;
        if (image->initWithImageFile(png.c_str())) {
            for (float y = y0; y <= y1; y += 2)
                for (float x = x0; x <= x1; x += 2)
                    if (like(image->pixelAt(static_cast<int>(x), image->getHeight() - 1 - static_cast<int>(y)))) ++n;
        }
        image->release();
        return n;
    }
};

// Design points (1366 x 768, origin bottom left).
constexpr float kPaintingX = 0.18f * 1366, kPaintingY = 0.665f * 768;
constexpr float kSharedTabX = 0.18f * 1366, kOwnTabX = 0.30f * 1366, kLearnTabX = 0.42f * 1366, kTabY = 740;
constexpr float kFirstFrameX = 0.18f * 1366, kFirstFrameY = 0.68f * 768;
constexpr float kSecondFrameX = 0.5f * 1366;
constexpr float kNewX = 956, kNewY = 730, kSaveX = 86, kSaveY = 138, kShareX = 553, kShareY = 309;
constexpr float kMessageOkX = 683, kMessageOkY = 310, kPromptOkX = 553, kPromptOkY = 310;
constexpr float kEditorBackX = 83, kEditorBackY = 718, kViewBackX = 0.06f * 1366, kViewBackY = 0.93f * 768;
constexpr float kReplayX = 367, kEditX = 577, kBarY = 40;
// The shared view's replay button hangs from the top right corner.
constexpr float kSharedReplayX = 0.97f * 1366 - 66, kSharedReplayY = 0.97f * 768 - 27;
constexpr float kSheetX = 171;

bool reddish(unsigned p) { return red(p) > 150 && green(p) < 110 && blue(p) < 110; }
bool dark(unsigned p) { return red(p) < 90 && green(p) < 90 && blue(p) < 90; }

// One pencil line across the canvas at y, in the colour.
std::string lineText(int r, int g, int b, int y = 384)
{
    PaintingData painting(false);
    painting.setWidth(1024);
    painting.setHeight(768);
    painting.newLine(1, r, g, b, 2);
    painting.addPoint(100, y);
    painting.addPoint(900, y);
    return painting.toString();
}

// Mia signs in and opens the gallery, on its shared tab, from the play-house;
// `meetTheList`: the events after it come while the list still downloads.
void signInAndOpenTheGallery(Script& s, bool meetTheList = false)
{
    s.signIn("mia", "apple1").wait(150);
    s.tap(kPlayHouseX, kPlayHouseY).wait(40);
    if (meetTheList) s.holdOff();
    s.tap(kPaintingX, kPaintingY);
}

// Two paintings a page: 61 shared paintings take 31 pages, Mia's 25 own
// ones and the one she saves 13. The gallery shows after the first pages,
// the rest come while it is open, and it lists the newest first: the newest
// shared painting (the red one) in the first frame, and the painting just
// saved first among her own, where it opens.
TEST_F(PaintingLongRoad, TheNewestComeFirstHoweverTheServicePagesThem)
{
    server->setDrawingPageSize(2);
    for (int i = 1; i < 25; ++i) server->addDrawing("1", "user_drawing", "0", lineText(0, 0, 200, 100 + 20 * i));
    for (int i = 4; i < 60; ++i) server->addDrawing("2", "user_drawing", "2", lineText(0, 0, 200, 100 + 10 * i));
    server->addDrawing("2", "user_drawing", "2", lineText(230, 20, 20));
    Script s(shots);
    signInAndOpenTheGallery(s, true);
    s.wait(45).shot("41-shared-first-pages").holdIdle().wait(60).shot("42-shared-newest-first");
    s.tap(kNewX, kNewY).wait(20);
    s.stroke(kSheetX + 300, 300, kSheetX + 700, 500, 12).wait(5);
    s.tap(kSaveX, kSaveY).wait(10).tap(kShareX, kShareY).wait(60).shot("43-saved");
    s.tap(kMessageOkX, kMessageOkY).wait(5).tap(kEditorBackX, kEditorBackY).wait(60).shot("44-own-newest-first");
    s.tap(kFirstFrameX, kFirstFrameY).wait(40).shot("45-the-new-painting").tap(kEditX, kBarY).wait(20);
    const ProgramRun run = runRoad(s);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    expectShotsMoveOn(shots, {"41-shared-first-pages", "42-shared-newest-first", "43-saved", "44-own-newest-first",
                              "45-the-new-painting"});
    const size_t shared = server->requests("/get_drawing").size() + server->requests("/get_newdrawing").size();
    EXPECT_GE(shared, 32u + 14u) << "31 pages of shared paintings, 13 of own ones, and an answer of no more for each";
    EXPECT_GT(pixelsLike(shot("42-shared-newest-first"), 150, 512, 240, 532, reddish), 10)
        << "the first frame shows the newest shared painting";
    const std::vector<std::string> own = server->drawingIds("1", "user_drawing");
    ASSERT_EQ(own.size(), 26u) << run.output;
    EXPECT_NE(run.output.find("DBG newPainting --> paintingID: " + own.back() + "\n"), std::string::npos)
        << "the first own painting is the one just saved\n"
        << run.output;
}

// A pupil draws on and on (about 72,000 touch points, as in 24 minutes of
// drawing): the sheet takes what can still be read back and then tells her
// it is full. What she saves opens again (its view is up in the frame after
// the tap, the painting read meanwhile), replays and opens in the editor.
TEST_F(PaintingLongRoad, ASheetDrawnFullIsSavedAndOpensAgain)
{
    std::vector<std::pair<float, float>> zigzag;
    for (int row = 0; zigzag.size() < 72000; ++row) {
        const float y = 120 + 2 * (row % 270);
        for (int k = 0; k <= 266; ++k) {
            const float x = row % 2 ? 900 - 3 * k : 100 + 3 * k;
            zigzag.emplace_back(kSheetX + x, y);
        }
    }
    Script s(shots);
    signInAndOpenTheGallery(s);
    s.wait(60).tap(kNewX, kNewY).wait(20);
    s.scribble(zigzag, 240).wait(10).shot("51-sheet-full");
    s.tap(kMessageOkX, kMessageOkY)
        .wait(5)
        .tap(kSaveX, kSaveY)
        .wait(10)
        .tap(kShareX, kShareY)
        .wait(90)
        .shot("52-saved");
    s.tap(kMessageOkX, kMessageOkY).wait(5).tap(kEditorBackX, kEditorBackY).wait(120).shot("53-own-paintings");
    s.holdOff().tap(kFirstFrameX, kFirstFrameY).wait(1).shot("54-opening").holdIdle().wait(58).shot("54-opened");
    s.tap(kReplayX, kBarY).wait(60).shot("55-replaying");
    s.tap(kEditX, kBarY).wait(60).shot("56-editing");
    const ProgramRun run = runRoad(s);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    expectShotsMoveOn(shots, {"51-sheet-full", "52-saved", "53-own-paintings", "54-opening", "54-opened",
                              "55-replaying", "56-editing"});
    EXPECT_NE(run.output.find("the sheet is full"), std::string::npos) << run.output;
    const auto saves = server->requests("/save_drawing");
    ASSERT_EQ(saves.size(), 1u) << run.output;
    const std::string text = saves[0].params.at("data");
    EXPECT_LE(text.size(), PaintingData::kLongestText) << "what the editor saves can be read again";
    PaintingData saved(text, true);
    ASSERT_FALSE(saved.isDamaged());
    ASSERT_EQ(saved.getLineCount(), 1);
    EXPECT_GT(saved.getPointCount(0), 60000) << "the sheet took all it could";
    EXPECT_LT(saved.getPointCount(0), 72000) << "and refused the rest";
    EXPECT_EQ(run.output.find("is longer than"), std::string::npos) << "nothing was refused as too long";
    const std::vector<std::string> own = server->drawingIds("1", "user_drawing");
    EXPECT_NE(run.output.find("DBG newPainting --> paintingID: " + own.back() + "\n"), std::string::npos)
        << "the saved painting opened in the editor\n"
        << run.output;
    EXPECT_GT(pixelsLike(shot("54-opened"), kSheetX + 300, 300, kSheetX + 700, 600, dark), 2000)
        << "the painting shows in its view";
}

// A shared painting of one line run 2,000 times along the diagonal (26 KB
// of text, a million dense points) and an own scribble of 12,300 points
// (112 KB) open in their views and are drawn a share a frame: the frame
// after a view opens shows part of the scribble, the frames after it the
// rest.
TEST_F(PaintingLongRoad, LongPaintingsAreDrawnOverSeveralFrames)
{
    PaintingData diagonal(false);
    long_paintings::diagonal(diagonal);
    PaintingData scribble(false);
    long_paintings::scribble(scribble);
    ASSERT_GT(diagonal.toString().size(), 20000u);
    ASSERT_GT(scribble.toString().size(), 90000u);
    server->addDrawing("2", "user_drawing", "2", diagonal.toString());
    server->addDrawing("1", "user_drawing", "0", scribble.toString());
    Script s(shots);
    signInAndOpenTheGallery(s);
    s.wait(80).shot("61-shared-gallery").holdOff().tap(kFirstFrameX, kFirstFrameY).shot("62-diagonal-first-frame");
    s.holdIdle().wait(40).shot("63-diagonal");
    s.tap(kViewBackX, kViewBackY).wait(60).tap(kOwnTabX, kTabY).wait(80).shot("64-own-gallery");
    s.holdOff().tap(kFirstFrameX, kFirstFrameY).shot("65-scribble-first-frame").holdIdle().wait(60).shot("66-scribble");
    const ProgramRun run = runRoad(s);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    expectShotsMoveOn(shots, {"61-shared-gallery", "62-diagonal-first-frame", "63-diagonal", "64-own-gallery",
                              "65-scribble-first-frame", "66-scribble"});
    // The diagonal crosses the sheet from its bottom left to its top right.
    for (float t : {0.2f, 0.5f, 0.8f}) {
        const float x = 171 + 1024 * t, y = 768 * t;
        EXPECT_GT(pixelsLike(shot("63-diagonal"), x - 3, y - 3, x + 3, y + 3, dark), 0) << "the diagonal at " << t;
    }
    const int first = pixelsLike(shot("65-scribble-first-frame"), kSheetX + 80, 40, kSheetX + 944, 728, dark);
    const int all = pixelsLike(shot("66-scribble"), kSheetX + 80, 40, kSheetX + 944, 728, dark);
    EXPECT_GT(all, 20000) << "the whole scribble shows";
    EXPECT_LT(first, all * 3 / 4) << "the frame after opening drew a share of it: " << first << " of " << all;
}

// A nearly full own painting (half a megabyte) opened in the editor from its
// view: the editor is up in the frame after the tap and reads and draws the
// painting under a loading sign; a stroke drawn meanwhile is not taken. Once
// it is open the pupil draws on, and the update carries the painting opened
// with her stroke.
TEST_F(PaintingLongRoad, ANearlyFullSheetOpensInTheEditorWhileTheEditorIsUp)
{
    PaintingData nearlyFull(false);
    long_paintings::nearlyFullSheet(nearlyFull);
    const std::string text = nearlyFull.toString();
    ASSERT_GT(text.size(), 500u * 1024);
    server->addDrawing("1", "user_drawing", "0", text);
    Script s(shots);
    signInAndOpenTheGallery(s);
    s.wait(60).tap(kOwnTabX, kTabY).wait(80).tap(kFirstFrameX, kFirstFrameY).wait(60).shot("81-own-view");
    s.holdOff().tap(kEditX, kBarY).shot("82-editor-opening");
    s.stroke(kSheetX + 300, 720, kSheetX + 700, 720, 3).wait(1).shot("83-stroke-while-opening");
    s.holdIdle().wait(120).shot("84-editor-open");
    s.stroke(kSheetX + 300, 700, kSheetX + 700, 700, 8).wait(5).shot("85-drawn-on");
    s.tap(kSaveX, kSaveY).wait(10).tap(kShareX, kShareY).wait(90).shot("86-updated");
    const ProgramRun run = runRoad(s);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    // The two shots while it opens may show the same: the sheet under the sign.
    expectShotsMoveOn(shots, {"81-own-view", "82-editor-opening"});
    EXPECT_EQ(shotProblem(shot("83-stroke-while-opening")), "");
    expectShotsMoveOn(shots, {"83-stroke-while-opening", "84-editor-open", "85-drawn-on", "86-updated"});
    EXPECT_EQ(run.output.find("the sheet is full"), std::string::npos) << "room for a stroke";
    const auto updates = server->requests("/update_drawing");
    ASSERT_EQ(updates.size(), 1u) << run.output;
    const PaintingData saved(updates[0].params.at("data"), true);
    ASSERT_FALSE(saved.isDamaged());
    ASSERT_EQ(saved.getLineCount(), 2) << "the painting and the stroke drawn once it was open";
    EXPECT_EQ(saved.getPointCount(0), nearlyFull.getPointCount(0)) << "all of the painting opened";
    EXPECT_EQ(saved.getPointY(1, 0), 700) << "the stroke drawn once it was open, not the one before";
    EXPECT_GT(pixelsLike(shot("84-editor-open"), kSheetX + 300, 300, kSheetX + 700, 600, dark), 2000)
        << "the painting shows in the editor";
}

// Another program keeps Mia's painting with reals (100.1, 240 KB of text).
// It opens in its view and in the editor, takes her stroke, and the update
// sends it in integers, shorter than it came; back among her paintings it
// opens again.
TEST_F(PaintingLongRoad, AnOwnPaintingWithRealsIsEditedSavedAndOpensAgain)
{
    const std::string text = long_paintings::otherProgramsText(
        240 * 1024, [](int v) { return std::to_string(v) + "." + std::to_string(v % 7 + 1); });
    const PaintingData read(text, true);
    server->addDrawing("1", "user_drawing", "0", text);
    Script s(shots);
    signInAndOpenTheGallery(s);
    s.wait(60).tap(kOwnTabX, kTabY).wait(80).tap(kFirstFrameX, kFirstFrameY).wait(60).shot("91-own-view");
    s.tap(kEditX, kBarY).wait(120).shot("92-editor-open");
    s.stroke(kSheetX + 300, 730, kSheetX + 700, 730, 8).wait(5).shot("93-drawn-on");
    s.tap(kSaveX, kSaveY).wait(10).tap(kShareX, kShareY).wait(90).shot("94-updated");
    s.tap(kMessageOkX, kMessageOkY).wait(5).tap(kEditorBackX, kEditorBackY).wait(120).shot("95-own-paintings");
    s.tap(kFirstFrameX, kFirstFrameY).wait(60).shot("96-opened-again");
    const ProgramRun run = runRoad(s);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    expectShotsMoveOn(
        shots, {"91-own-view", "92-editor-open", "93-drawn-on", "94-updated", "95-own-paintings", "96-opened-again"});
    EXPECT_EQ(run.output.find("the sheet is full"), std::string::npos) << "room for a stroke";
    EXPECT_EQ(run.output.find("is longer than"), std::string::npos) << "nothing was refused as too long";
    const auto updates = server->requests("/update_drawing");
    ASSERT_EQ(updates.size(), 1u) << run.output;
    const std::string sent = updates[0].params.at("data");
    EXPECT_LT(sent.size(), text.size()) << "100.1 is sent as 100";
    const PaintingData saved(sent, true);
    ASSERT_FALSE(saved.isDamaged());
    ASSERT_EQ(saved.getLineCount(), read.getLineCount() + 1) << "the painting and her stroke";
    EXPECT_EQ(saved.toString().substr(0, 200), sent.substr(0, 200)) << "written as it is read";
    EXPECT_EQ(saved.getPointX(0, 1), read.getPointX(0, 1)) << "the points as they were read";
    EXPECT_EQ(saved.getPointY(read.getLineCount(), 0), 730) << "her stroke";
    for (const char* name : {"91-own-view", "92-editor-open", "96-opened-again"})
        EXPECT_GT(pixelsLike(shot(name), kSheetX + 200, 200, kSheetX + 900, 600, dark), 2000)
            << "the painting shows in " << name;
}

// A model whose data is empty cannot be opened (waiting would not bring it),
// and costs nothing; a shared painting whose text is no painting opens on an
// empty sheet that says so, without a replay button.
TEST_F(PaintingLongRoad, PaintingsThatCannotOpenSaySoAndOfferNoReplay)
{
    server->setCoins("1", 600);
    server->addDrawing("0", "drawing", "0", "");
    server->addDrawing("2", "user_drawing", "2", lineText(0, 0, 200));
    server->addDrawing("2", "user_drawing", "2", "{\"drawlines\":[{\"type\":1,\"points\":[1,2,");
    Script s(shots);
    signInAndOpenTheGallery(s);
    s.wait(60).tap(kLearnTabX, kTabY).wait(60).tap(kFirstFrameX, kFirstFrameY).wait(10).shot("71-price-asked");
    s.tap(kPromptOkX, kPromptOkY).wait(10).shot("72-model-cannot-open");
    s.tap(kMessageOkX, kMessageOkY).wait(5).tap(kSharedTabX, kTabY).wait(60).shot("73-shared");
    s.tap(kFirstFrameX, kFirstFrameY).wait(20).shot("74-shared-cannot-open");
    s.tap(kMessageOkX, kMessageOkY).wait(10).shot("75-no-replay");
    s.tap(kViewBackX, kViewBackY).wait(60).tap(kSecondFrameX, kFirstFrameY).wait(20).shot("76-a-good-one-replays");
    const ProgramRun run = runRoad(s);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    expectShotsMoveOn(shots, {"71-price-asked", "72-model-cannot-open", "73-shared", "74-shared-cannot-open",
                              "75-no-replay", "76-a-good-one-replays"});
    EXPECT_EQ(server->coins("1"), 600) << "nothing charged";
    EXPECT_NE(run.output.find("has no stroke to trace"), std::string::npos) << run.output;
    // The message reads "This picture cannot be opened.": the box differs
    // from the price question before it, and the view's box from the view.
    const unsigned withButton = pixelAt(shot("76-a-good-one-replays"), kSharedReplayX, kSharedReplayY);
    const unsigned without = pixelAt(shot("75-no-replay"), kSharedReplayX, kSharedReplayY);
    EXPECT_NE(withButton, without) << "the broken painting's view has no replay button where the good one has";
}

}  // namespace painting_long_roads
