// Learning to draw a model stroke by stroke, and the own and shared
// painting views: replay, delete (asked first, removed only when the
// service agreed), the album picture, the bottom bar.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "../support/LongPaintings.h"
#include "app/LanguagePack.h"
#include "app/MEMessageBox.h"
#include "painting/PH_StepDraw_ColourPainting.h"
#include "painting/PH_StepDraw_Gallery.h"
#include "painting/PH_StepDraw_MyPainting.h"
#include "painting/PH_StepDraw_NewPainting.h"
#include "painting/PH_StepDraw_SharePainting.h"
#include "painting/PH_StepDraw_Sketchpad.h"
#include "painting/PH_StepDraw_TeachPainting.h"
#include "painting/PaintingFiles.h"
#include "painting/StepDraw_ListData.h"
#include "painting_support.h"

using namespace cocos2d;
using namespace painting_test;

namespace {

// Asks the system directly, and is true for a folder as well as for a file.
bool pathExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Joins the text of each CCLabelTTF in the tree, a node before its children, with nothing between
// them. Button captions come along with the message, so callers search the result for a part
// instead of comparing the whole, except where two results of the same box are compared.
std::string labelTextsUnder(CCNode* node)
{
    std::string text;
    if (auto* label = dynamic_cast<CCLabelTTF*>(node)) text += label->getString();
    // A node that never had a child returns null here, not an empty array.
    if (CCArray* children = node->getChildren())
        for (unsigned i = 0; i < children->count(); ++i)
            text += labelTextsUnder(static_cast<CCNode*>(children->objectAtIndex(i)));
    return text;
}

// The helpers work on whatever scene is running: open() puts a screen up and finds it, stroke()
// sends touches to it, and takeMessage() reads and clears a message box. The pointers that open()
// returns belong to the running scene, so treat them as gone once another screen has been run.
class ViewsTest : public PaintingWebTest {
protected:
    // The screen, up; a painting view once its painting is read.
    template <class Screen>
    Screen* open(CCScene* scene)
    {
        driver.run(scene);
        driver.advance(2);
        Screen* screen = driver.findRunning<Screen>();
        // The check has to be made at compile time, because isPaintingRead() is asked only of
        // screens derived from PaintingViewer; a plain if would need each Screen type to have it.
        // Null means that the screen is not there or that its painting was not read in time, so
        // callers assert on the result.
        if constexpr (std::is_base_of_v<PaintingViewer, Screen>)
            if (screen && !driver.stepUntil([screen] { return screen->isPaintingRead(); }, 10.f)) return nullptr;
        return screen;
    }

    // A stroke on the screen from (x0, y) to (x1, y).
    void stroke(float x0, float x1, float y)
    {
        driver.touchDown(ccp(x0, y));
        // The eighth move already lands on x1. That matters because the pad does not record the
        // point where the finger lifts. From 271 to 571 the moves are 37.5 units apart.
        for (int k = 1; k <= 8; ++k) driver.touchMove(ccp(x0 + (x1 - x0) * k / 8, y));
        driver.touchUp(ccp(x1, y));
        driver.advance(2);
    }

    // Waits for a box, returns its text and takes the box away, so that the next call can only
    // find a newer one. An empty result means that no box came, which makes a search for an
    // expected message fail.
    std::string takeMessage()
    {
        if (!driver.stepUntil([this] { return driver.findRunning<MEMessageBox>() != nullptr; }, 5.f)) return "";
        MEMessageBox* box = driver.findRunning<MEMessageBox>();
        // The text has to be copied before the box is removed, since removal may free the labels.
        std::string shown = labelTextsUnder(box);
        box->removeFromParent();
        driver.advance();
        return shown;
    }
};

TEST_F(ViewsTest, AModelIsTracedStrokeByStrokeIntoTheColouringEditor)
{
    // The middle stroke has no points: the lesson skips it instead of
    // waiting for a trace that could never pass.
    const std::string model = modelText({{100, 300, 400, 300}, {}, {100, 500, 400, 500}});
    PH_StepDraw_TeachPainting* teach = open<PH_StepDraw_TeachPainting>(PH_StepDraw_TeachPainting::scene(model, ""));
    ASSERT_NE(teach, nullptr);
    // (1366 - 1024) / 2 = 171. Adding it to a sheet position gives the screen position, so x0 +
    // 100 touches the sheet at 100.
    const float x0 = 171;  // the sheet's left edge on a 1366-wide screen
    EXPECT_EQ(teach->getStrokeIndex(), 0);
    EXPECT_FALSE(teach->getTracingPad()->isTouchEnabled()) << "the pen shows the stroke first";
    // Touches are off while the pen is drawing, so each trace has to wait for this first.
    ASSERT_TRUE(driver.stepUntil([&] { return teach->getTracingPad()->isTouchEnabled(); }, 5.f));
    EXPECT_EQ(teach->getModelPad()->getZOrder(), -3) << "the model lies faint under the veil";

    // Far off the stroke: tried again, the attempt removed.
    stroke(x0 + 100, x0 + 400, 650);
    // The trace at y 650 is 350 units from the model at y 300, so no sample of it is hit.
    EXPECT_EQ(teach->getFailedTries(), 1);
    EXPECT_EQ(teach->getStrokeIndex(), 0);
    EXPECT_FALSE(teach->getTracingPad()->isTouchEnabled()) << "the stroke is shown again";
    driver.advance(2);
    EXPECT_EQ(teach->getTracingPainting()->getLineCount(), 0);

    ASSERT_TRUE(driver.stepUntil([&] { return teach->getTracingPad()->isTouchEnabled(); }, 5.f));
    // Three units off the model line, well inside the 15 within which a sample counts as hit.
    stroke(x0 + 100, x0 + 400, 303);
    // The count starts again with each stroke, so help earned on one stroke does not lower the
    // mark of the next.
    EXPECT_EQ(teach->getFailedTries(), 0);
    EXPECT_EQ(teach->getStrokeIndex(), 2) << "the stroke without points is skipped";
    EXPECT_EQ(teach->getTracingPainting()->getLineCount(), 1);

    ASSERT_TRUE(driver.stepUntil([&] { return teach->getTracingPad()->isTouchEnabled(); }, 5.f));
    stroke(x0 + 100, x0 + 400, 497);
    driver.advance(3);
    PaintingEditor* colouring = driver.findRunning<PaintingEditor>();
    ASSERT_NE(colouring, nullptr) << "the last good stroke opens the colouring editor";
    // The editor is on the screen before its painting is ready, so its contents may only be looked
    // at once it has stopped opening.
    ASSERT_TRUE(driver.stepUntil([colouring] { return !colouring->isOpening(); }, 10.f));
    EXPECT_EQ(colouring->getKind(), editor_rules::EditorKind::ColourPainting);
    EXPECT_EQ(colouring->getPaintingId(), "");
    ASSERT_EQ(colouring->getPainting()->getLineCount(), 2) << "the traced lines only";
    EXPECT_NEAR(colouring->getPainting()->getPointY(1, 0), 497, 1);
}

// The touches run from x 20 to 150 and the sheet starts at 171, so the judge finds no line. A
// missing line fails at any mark, yet it has to count as a try: after three of them the mark is
// 0.8 - 3 * 0.1 = 0.5.
TEST_F(ViewsTest, AStrokeOutsideTheSheetFailsAndLowersTheMark)
{
    PH_StepDraw_TeachPainting* teach =
        open<PH_StepDraw_TeachPainting>(PH_StepDraw_TeachPainting::scene(modelText({{100, 300, 400, 300}}), ""));
    ASSERT_NE(teach, nullptr);
    for (int tries = 1; tries <= 3; ++tries) {
        // Each failure shows the stroke again with touches off, so the wait belongs inside the
        // loop.
        ASSERT_TRUE(driver.stepUntil([&] { return teach->getTracingPad()->isTouchEnabled(); }, 5.f)) << tries;
        stroke(20, 150, 300);  // left of the sheet: no line at all
        EXPECT_EQ(teach->getFailedTries(), tries);
    }
}

// Adds a stored painting of the pupil's own. The row, the thumbnail and the view share one id, so
// a test can check after an action which of them are left.
class OwnPaintingTest : public ViewsTest {
protected:
    // The row and the thumbnail are made before the view, so that a delete has both to remove.
    // EXPECT is used because ASSERT does not compile in a function that returns a value.
    PH_StepDraw_MyPainting* openOwn(const std::string& id = "57")
    {
        data = paintingText(0, 0, 255);
        storePainting(id, "user_drawing", data);
        EXPECT_TRUE(PH_StepDraw_Sketchpad::saveThumbnail(260, 195, data, PH_StepDraw_Sketchpad::thumbnailFileName(id)));
        return open<PH_StepDraw_MyPainting>(PH_StepDraw_MyPainting::scene(data, id));
    }
    // The id has to be plain digits. Any other gives an empty file name, and the path would then
    // be the data folder itself, which exists.
    std::string thumbnail(const std::string& id = "57")
    {
        return driver.dataDir() + PH_StepDraw_Sketchpad::thumbnailFileName(id);
    }
    // Goes through the question as a pupil would: the left button confirms, the right one
    // declines. A failed ASSERT leaves only this helper, and the calling test carries on.
    void pressDelete(PH_StepDraw_MyPainting* view, bool confirm)
    {
        driver.tap(view->getButton(PH_StepDraw_MyPainting::kTagDelete));
        PromptBox* prompt = driver.findRunning<PromptBox>();
        ASSERT_NE(prompt, nullptr) << "deleting is asked first";
        driver.tap(confirm ? prompt->getLeftButton() : prompt->getRightButton());
        driver.advance(2);
    }
    // The text last stored by openOwn(), kept so that tests can check that the row is unchanged or
    // open another view on it.
    std::string data;
};

// One view goes through a refusal, three failures and a success in turn. Each failure therefore
// has to leave it fit for another delete, and the success comes last because it replaces the
// screen.
TEST_F(OwnPaintingTest, DeleteRemovesFileAndRowOnlyWhenTheServiceAgreed)
{
    PH_StepDraw_MyPainting* view = openOwn();
    ASSERT_NE(view, nullptr);
    pressDelete(view, false);
    EXPECT_TRUE(server->requests("/delete_drawing").empty()) << "a pupil who says no deletes nothing";

    // message is a language key, looked up when the case runs, so the test holds in whatever
    // language is set. fault is a plain function pointer, which works because the lambdas capture
    // nothing.
    struct Case {
        const char* what;
        void (*fault)(standin::Faults&);
        const char* message;
    } failures[] = {
        {"connection closed", [](standin::Faults& f) { f.closeConnection("/delete_drawing", 1); }, "network_problems"},
        {"an error page", [](standin::Faults& f) { f.nonJson("/delete_drawing", 1); }, "server_maintenance"},
        {"not the pupil's", [](standin::Faults&) {}, "save_failed"},  // the stand-in has no painting 57 for mia
    };
    for (const Case& c : failures) {
        c.fault(server->faults());
        pressDelete(view, true);
        const std::string shown = takeMessage();
        EXPECT_NE(shown.find(LanguagePack::getStringForKey(c.message)), std::string::npos) << c.what << ": " << shown;
        // Nothing may stay pending after a failure, because the next case deletes from the same
        // view.
        EXPECT_FALSE(view->isDeletePending()) << c.what;
        EXPECT_TRUE(pathExists(thumbnail())) << c.what;
        EXPECT_EQ(DBService::drawing_getPaintingDataFromID("57"), data) << c.what;
        EXPECT_EQ(driver.findRunning<PH_StepDraw_MyPainting>(), view) << c.what;
        // Clears what a case set up, so that a fault that was not used up cannot reach the next
        // one.
        server->faults().clearAll();
    }

    // Two quick deletes send one request.
    server->faults().slow("/delete_drawing", 500, 1);
    server->faults().replaceReply("/delete_drawing", "{\"status\":\"1\"}", 200, 1);
    // The failed attempts above sent requests to the same address, and without this they would be
    // counted below.
    server->clearRequests();
    // Called directly, past the question, so that both deletes fall in the same frame before any
    // reply can arrive.
    view->deletePainting();
    view->deletePainting();
    // From here the gallery has replaced the view, so the view pointer must not be used again.
    ASSERT_TRUE(driver.stepUntil([this] { return driver.findRunning<PH_StepDraw_Gallery>() != nullptr; }, 5.f));
    EXPECT_EQ(server->requests("/delete_drawing").size(), 1u);
    EXPECT_FALSE(pathExists(thumbnail()));
    EXPECT_EQ(DBService::drawing_countOfType("user_drawing"), 0);
}

// The picture is named after the painting's id, here 57.jpg in the data folder.
TEST_F(OwnPaintingTest, AlbumPictureWrittenOnceAndItsPlaceShown)
{
    PH_StepDraw_MyPainting* view = openOwn();
    ASSERT_NE(view, nullptr);
    const std::string path = driver.dataDir() + "57.jpg";
    driver.tap(view->getButton(PH_StepDraw_MyPainting::kTagAlbum));
    const std::string first = takeMessage();
    ASSERT_TRUE(pathExists(path));
    EXPECT_NE(first.find("57.jpg"), std::string::npos) << first;
    struct stat before;
    stat(path.c_str(), &before);
    // With the file gone, a second write would show itself by bringing it back. The second tap
    // still has to give the same message, so the pupil learns where the picture is.
    std::remove(path.c_str());
    driver.tap(view->getButton(PH_StepDraw_MyPainting::kTagAlbum));
    EXPECT_EQ(takeMessage(), first);
    EXPECT_FALSE(pathExists(path)) << "written once a visit";
    EXPECT_TRUE(view->isAlbumSaved());

    // A painting without a usable id has no picture name: nothing is said.
    PH_StepDraw_MyPainting* odd = open<PH_StepDraw_MyPainting>(PH_StepDraw_MyPainting::scene(data, "../x"));
    ASSERT_NE(odd, nullptr);
    driver.tap(odd->getButton(PH_StepDraw_MyPainting::kTagAlbum));
    driver.advance(2);
    // The absence of a box cannot be waited for, so two frames are given for one to appear before
    // this looks.
    EXPECT_EQ(driver.findRunning<MEMessageBox>(), nullptr);
    EXPECT_FALSE(odd->isAlbumSaved());
}

TEST_F(OwnPaintingTest, ReplayDrawsOneLineAtATimeAndTheBarSlides)
{
    PaintingData p(false);
    p.setWidth(1024);
    p.setHeight(768);
    p.newLine(105, 255, 0, 0, 4);  // colour first
    p.addPoint(100, 100);
    p.addPoint(300, 100);
    p.newLine(1, 0, 0, 0, 0);  // then the outline over it
    p.addPoint(100, 120);
    p.addPoint(300, 120);
    PH_StepDraw_MyPainting* view = open<PH_StepDraw_MyPainting>(PH_StepDraw_MyPainting::scene(p.toString(), "58"));
    ASSERT_NE(view, nullptr);
    driver.tap(view->getButton(PaintingViewer::kTagReplay));
    ASSERT_TRUE(view->isReplaying());
    int busyFrames = 0;
    // Each line is 200 units long, about 200 points at 2 ms plus the 0.5 s pause, so both take
    // some 1.8 s. The limit of 400 frames only stops a replay that never ends.
    for (int frame = 0; frame < 400 && view->isReplaying(); ++frame) {
        // Both flags are read before the frame is advanced, so they describe the same moment.
        const bool brushBusy = !view->getBrushPad()->replayLineDone, pencilBusy = !view->getPencilPad()->replayLineDone;
        ASSERT_FALSE(brushBusy && pencilBusy) << "two lines animating together at frame " << frame;
        busyFrames += brushBusy || pencilBusy;
        driver.advance();
    }
    EXPECT_FALSE(view->isReplaying());
    // The index counts the lines of both pads together, and 2 is one past the last line.
    EXPECT_EQ(view->getReplayIndex(), 2);
    EXPECT_GT(busyFrames, 30) << "each line is drawn over time";

    // A touch on the painting slides the bar down, another brings it back.
    const float y = view->getBottomBar()->getPositionY();
    // The middle of a 1366-wide screen, on the painting and clear of the bar.
    driver.tap(ccp(683, 400));
    // The bar moves over time, so its position is compared only after a second.
    driver.advanceSeconds(1);
    EXPECT_TRUE(view->isBarHidden());
    EXPECT_LT(view->getBottomBar()->getPositionY(), y - 50);
    driver.tap(ccp(683, 400));
    driver.advanceSeconds(1);
    EXPECT_FALSE(view->isBarHidden());
    EXPECT_NEAR(view->getBottomBar()->getPositionY(), y, 0.5f);
    driver.advanceSeconds(5);
    EXPECT_TRUE(view->isBarHidden()) << "it slides away by itself 5 s later";

    // The bar has just slid away by itself and has to be brought back, or the tap on edit would
    // miss its button.
    driver.tap(ccp(683, 400));
    driver.advanceSeconds(1);
    driver.tap(view->getButton(PH_StepDraw_MyPainting::kTagEdit));
    driver.advance(2);
    PaintingEditor* editor = driver.findRunning<PaintingEditor>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(driver.stepUntil([editor] { return !editor->isOpening(); }, 10.f));
    EXPECT_EQ(editor->getKind(), editor_rules::EditorKind::NewPainting);
    EXPECT_EQ(editor->getPaintingId(), "58");
    // Comparing the texts covers each line, colour and size at once: the view passes the painting
    // on as it got it.
    EXPECT_EQ(editor->getPainting()->toString(), p.toString());
}

// A painting of a million dense points (a line run 2,000 times along the
// diagonal, 26 KB of text) or a long scribble does not stop the frames: a
// view draws its lines a share a frame, each place of a line a few times at
// most, and the picture it ends with is the one drawn at once.
TEST_F(ViewsTest, ALongPaintingIsDrawnAShareAFrame)
{
    PaintingData diagonal(false);
    long_paintings::diagonal(diagonal);
    PaintingData scribble(false);
    long_paintings::scribble(scribble);
    // The view has a brush pad and a pencil pad, and each may use up a full share in the same
    // frame.
    const long share = 2 * PH_StepDraw_Sketchpad::kMostStampsPerFrame;
    struct Case {
        const char* what;
        std::string text;
        bool own;
    } cases[] = {
        {"the diagonal in the shared view", diagonal.toString(), false},
        {"the scribble in the own view", scribble.toString(), true},
    };
    for (const Case& c : cases) {
        // Guards the point of the test: the text is short, so the load lies in the points it
        // expands to and not in its length.
        ASSERT_LT(c.text.size(), 120000u) << c.what;
        // Read before the scene is made, because making it may already stamp.
        long drawn = PH_StepDraw_Sketchpad::stampsDrawn();
        CCScene* scene = c.own ? PH_StepDraw_MyPainting::scene(c.text, "9")
                               : PH_StepDraw_SharePainting::scene(c.text, "9");
        long most = PH_StepDraw_Sketchpad::stampsDrawn() - drawn;
        EXPECT_LE(most, share) << c.what << ": the screen is made with a share of the stamps";
        driver.run(scene);
        auto* view = driver.findRunning<PaintingViewer>();
        ASSERT_NE(view, nullptr) << c.what;
        ASSERT_TRUE(driver.stepUntil([view] { return view->isPaintingRead(); }, 10.f)) << c.what;
        // The counter was last read before the scene was made, so everything stamped while opening
        // and reading is held to a single share.
        most = std::max(most, PH_StepDraw_Sketchpad::stampsDrawn() - drawn);
        drawn = PH_StepDraw_Sketchpad::stampsDrawn();
        int frames = 1;
        // Each round measures what the last frame drew and then advances, so the final frame is
        // measured after the loop.
        while (view->getPencilPad()->isDrawing() || view->getBrushPad()->isDrawing()) {
            most = std::max(most, PH_StepDraw_Sketchpad::stampsDrawn() - drawn);
            drawn = PH_StepDraw_Sketchpad::stampsDrawn();
            driver.advance();
            ASSERT_LT(++frames, 500) << c.what;
        }
        most = std::max(most, PH_StepDraw_Sketchpad::stampsDrawn() - drawn);
        EXPECT_LE(most, share) << c.what << ": stamps in one frame";
        // The diagonal has far more points but needs fewer frames, because it keeps running over
        // the same places and each is stamped only a few times.
        EXPECT_GT(frames, c.own ? 3 : 1) << c.what << ": drawn over several frames";

        // The same picture as the painting drawn at once.
        PaintingData painting(c.text, true);
        // The reference has to be set up like the pad it is compared with: the same sheet size and
        // the pencil mode. finishDrawing() then completes at once what would otherwise be spread
        // over frames.
        PH_StepDraw_Sketchpad* atOnce = PH_StepDraw_Sketchpad::create(&painting, CCRect(0, 0, 1024, 768));
        atOnce->setPencilMode();
        atOnce->drawAllLines(0, true);
        atOnce->finishDrawing();
        // newCCImage() hands over an image that the caller owns, so both are released below.
        CCImage* expected = atOnce->bakedLayer->newCCImage();
        CCImage* shown = view->getPencilPad()->bakedLayer->newCCImage();
        ASSERT_TRUE(expected && shown);
        EXPECT_EQ(EngineDriver::differenceRatio(shown, expected, 0), 0.0) << c.what;
        expected->release();
        shown->release();
    }
}

// A sheet drawn full in the editor (some 65,000 points, over half a
// megabyte of text) takes longer to read than a frame may last: the view is
// up at once, with its bar, and reads the painting on a worker, showing a
// loading sign from the next frame until it is read. Replay and edit pressed
// meanwhile happen once it is read.
TEST_F(OwnPaintingTest, AFullSheetIsReadWhileItsViewIsAlreadyUp)
{
    PaintingData full(false);
    long_paintings::fullSheet(full);
    const std::string text = full.toString();
    // If the sheet came out smaller, it might be read within a frame and the checks on waiting
    // would prove nothing.
    ASSERT_GT(text.size(), 500u * 1024) << "as long as the editor lets a painting grow";
    storePainting("59", "user_drawing", text);

    // Replay comes first because it stays on the view. Edit moves on to another screen and ends
    // the loop.
    for (const bool edit : {false, true}) {
        const char* what = edit ? "edit pressed while reading" : "replay pressed while reading";
        CCScene* scene = PH_StepDraw_MyPainting::scene(text, "59");
        ASSERT_EQ(scene->getChildrenCount(), 1u) << what;
        // The view is taken out of the scene before it runs, since the checks below concern the
        // moment before the first frame.
        auto* view = dynamic_cast<PH_StepDraw_MyPainting*>(scene->getChildren()->objectAtIndex(0));
        ASSERT_NE(view, nullptr) << what;
        // Until the text is read, the painting and the pads are null, and the bar's buttons have
        // to cope with that.
        EXPECT_EQ(view->getPainting(), nullptr) << what << ": the text is not read in the frame that opens the view";
        EXPECT_EQ(view->getPencilPad(), nullptr) << what;
        ASSERT_NE(view->getButton(PH_StepDraw_MyPainting::kTagEdit), nullptr) << what << ": the bar is up";
        driver.run(scene);
        // The tap comes while there is nothing to replay or edit yet, so the view has to remember
        // it and act on it after reading.
        driver.tap(view->getButton(edit ? PH_StepDraw_MyPainting::kTagEdit : PaintingViewer::kTagReplay));
        if (edit) {
            ASSERT_TRUE(driver.stepUntil([this] { return driver.findRunning<PaintingEditor>() != nullptr; }, 10.f))
                << what;
            PaintingEditor* editor = driver.findRunning<PaintingEditor>();
            ASSERT_TRUE(driver.stepUntil([editor] { return !editor->isOpening(); }, 10.f)) << what;
            EXPECT_EQ(editor->getPaintingId(), "59");
            EXPECT_EQ(editor->getPainting()->toString(), text) << what << ": the whole painting is edited";
            // The editor has replaced the view, and the checks below would use a pointer that is
            // no longer good.
            break;
        }
        int frames = 0;
        ASSERT_TRUE(driver.stepUntil(
            [&] {
                if (view->isPaintingRead()) return true;
                // The sign is due from the frame after the opening one, so the first look does not
                // ask for it.
                if (++frames > 1) {
                    EXPECT_NE(view->getLoadingSign(), nullptr) << what << ": frame " << frames;
                }
                return false;
            },
            10.f))
            << what;
        EXPECT_EQ(view->getLoadingSign(), nullptr) << what << ": the sign goes once the painting is read";
        EXPECT_FALSE(view->getPainting()->isDamaged()) << what;
        EXPECT_EQ(view->getPainting()->getPointCount(0), full.getPointCount(0)) << what;
        // Nothing was tapped since the reading ended, so this is the earlier tap taking effect.
        EXPECT_TRUE(view->isReplaying()) << what;
        EXPECT_TRUE(view->getButton(PaintingViewer::kTagReplay)->isVisible()) << what;
        driver.advance(3);
        EXPECT_EQ(driver.findRunning<MEMessageBox>(), nullptr) << what << ": nothing to complain about";
    }
}

TEST_F(ViewsTest, SharedViewReplaysAnEmptyPaintingAtOnceAndGoesBack)
{
    // A painting without lines is still a valid text, so the replay button stays, unlike for a
    // damaged one.
    PH_StepDraw_SharePainting* view =
        open<PH_StepDraw_SharePainting>(PH_StepDraw_SharePainting::scene(PaintingData(false).toString(), "9"));
    ASSERT_NE(view, nullptr);
    driver.tap(view->getReplayButton());
    driver.advance(2);
    EXPECT_FALSE(view->isReplaying()) << "nothing to replay: it stops at the first step";
    EXPECT_EQ(view->getReplayIndex(), 0);
    driver.tap(ccp(683, 300));
    EXPECT_EQ(driver.findRunning<PH_StepDraw_SharePainting>(), view) << "a touch beside the buttons changes nothing";
    // Set before going back, because the gallery may ask the service as soon as it is up.
    server->faults().statusZero("/get_drawing", "no more");
    // The back button in the upper left corner; y counts from the bottom of the screen.
    driver.tap(ccp(screenWidth * 0.06f, screenHeight * 0.93f));
    driver.advance(2);
    PH_StepDraw_Gallery* gallery = driver.findRunning<PH_StepDraw_Gallery>();
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->getTab(), 0) << "back to the shared tab";
}

// A painting far too long to be one (here 600 KB of a single line) comes
// from the service: the download keeps its row without the data, the views
// show on an empty sheet that it cannot be opened, and the own view will
// not edit it. Nor will it edit one whose text does not parse (here a member
// nested 50,000 deep), whose update would replace the service's copy with
// the empty sheet; neither view offers to replay either.
TEST_F(OwnPaintingTest, APaintingTooLongToReadIsShownAsDamaged)
{
    // Written by hand as one line of type 1. Each round adds two whole points, so the coordinates
    // stay in pairs and only the length of the text is wrong.
    std::string huge = "{\"drawlines\":[{\"B\":0,\"G\":0,\"R\":0,\"points\":[1,1";
    while (huge.size() < 600 * 1024) huge += ",1000,700,10,10";
    huge += "],\"size\":0,\"type\":1}],\"height\":768,\"width\":1024}";
    Json::Value reply(Json::objectValue);
    reply["status"] = "1";
    // One page carries the bad painting 71 ahead of the good 72, to show that the first does not
    // cost the pupil the second.
    for (const char* id : {"71", "72"}) {
        Json::Value d(Json::objectValue);
        d["id"] = id;
        d["type"] = "user_drawing";
        d["data"] = std::string(id) == "71" ? huge : paintingText(0, 0, 0);
        reply["drawings"].append(d);
    }
    server->faults().replaceReply("/get_drawing", Json::FastWriter().write(reply), 200, 1);
    server->faults().statusZero("/get_newdrawing", "no more");
    StepDraw_ListData* list = StepDraw_ListData::getInstance();
    list->getPaintingFromNetForType(1);
    ASSERT_TRUE(driver.stepUntil([&] { return list->hasDownloadEnded("user_drawing"); }, 10.f));
    EXPECT_EQ(DBService::drawing_getPaintingDataFromID("71"), "") << "kept without its data";
    EXPECT_EQ(DBService::drawing_getIdsOfTypeExcept("user_drawing", {}), (std::vector<std::string>{"72", "71"}))
        << "the row moves the download on";
    EXPECT_TRUE(
        driver.logContains("painting 71 has " + std::to_string(huge.size()) + " bytes of data; not a painting"));
    EXPECT_EQ(DBService::drawing_getPaintingDataFromID("72"), paintingText(0, 0, 0)) << "the rest of the page is kept";

    std::string deep = "{\"drawlines\":[],\"x\":";
    // About 100 KB, far less than a full sheet may take, so it is the depth and not the length
    // that gets this text turned down.
    deep += std::string(50000, '[') + std::string(50000, ']') + "}";
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"the row of a painting too long", DBService::drawing_getPaintingDataFromID("71")},
        {"a text too long", huge},
        {"a member nested 50,000 deep", deep},
        {"a text that is no JSON object", "[1,2]"},
    };
    for (const Case& c : cases) {
        PH_StepDraw_SharePainting* shared =
            open<PH_StepDraw_SharePainting>(PH_StepDraw_SharePainting::scene(c.text, "71"));
        ASSERT_NE(shared, nullptr) << c.what;
        // A damaged text still gives a painting object, only one without lines, so the view has
        // something to show.
        EXPECT_EQ(shared->getPainting()->getLineCount(), 0) << c.what;
        // Taking the message also closes the box, so the one looked for after pressing edit has to
        // be new.
        EXPECT_NE(takeMessage().find(LanguagePack::getStringForKey("painting_cannot_open")), std::string::npos)
            << c.what;
        EXPECT_FALSE(shared->getReplayButton()->isVisible()) << c.what << ": nothing to replay";
        EXPECT_FALSE(shared->getReplayButton()->isEnabled()) << c.what;

        PH_StepDraw_MyPainting* own = open<PH_StepDraw_MyPainting>(PH_StepDraw_MyPainting::scene(c.text, "71"));
        ASSERT_NE(own, nullptr) << c.what;
        EXPECT_NE(takeMessage().find(LanguagePack::getStringForKey("painting_cannot_open")), std::string::npos)
            << c.what;
        EXPECT_FALSE(own->getButton(PaintingViewer::kTagReplay)->isVisible()) << c.what << ": nothing to replay";
        // Calls the handler without a touch, so the refusal has to come from the handler and not
        // from a button that cannot be reached.
        own->onButton(own->getButton(PH_StepDraw_MyPainting::kTagEdit));
        driver.advance(2);
        EXPECT_EQ(driver.findRunning<PH_StepDraw_MyPainting>(), own) << c.what << ": no editor over an empty sheet";
        EXPECT_NE(takeMessage().find(LanguagePack::getStringForKey("painting_cannot_open")), std::string::npos)
            << c.what;
        // An update sent from here would overwrite the service's copy with an empty sheet.
        EXPECT_TRUE(server->requests("/update_drawing").empty()) << c.what;
    }
    EXPECT_TRUE(driver.logContains("is longer than"));
}

// The gallery shows an own painting whose thumbnail a kill during its save
// never let be written: the thumbnail is written then.
TEST_F(OwnPaintingTest, TheGalleryWritesAMissingThumbnailOfAnOwnPainting)
{
    server->faults().statusZero("/get_drawing", "no more");
    server->faults().statusZero("/get_newdrawing", "no more");
    storePainting("57", "user_drawing", paintingText(0, 0, 255));
    storePainting("58", "shared", paintingText(0, 255, 0));
    // Storing a row writes no picture, which gives the state that the interrupted save would have
    // left.
    ASSERT_FALSE(pathExists(thumbnail("57")));
    // Tab 0 holds the shared paintings and tab 1 the pupil's own, so each tab shows one of the two
    // rows.
    for (int tab : {0, 1}) {
        driver.run(PH_StepDraw_Gallery::scene(tab));
        PH_StepDraw_Gallery* gallery = driver.findRunning<PH_StepDraw_Gallery>();
        ASSERT_NE(gallery, nullptr);
        ASSERT_TRUE(driver.stepUntil(
            [&] {
                // The picture is looked for only once the gallery is ready. Until then the result
                // is null and the wait goes on.
                auto* picture = gallery->isReady() ? dynamic_cast<ShowArce*>(gallery->frameLayer->getChildByTag(
                                                         PH_StepDraw_Gallery::kFirstPictureTag))
                                                   : nullptr;
                return picture && picture->getState() == ShowArce::kReplayFinished;
            },
            10.f))
            << "tab " << tab;
    }
    // Drawn over the frames after the picture's painting was read.
    EXPECT_TRUE(driver.stepUntil([&] { return pathExists(thumbnail("57")); }, 10.f)) << thumbnail("57");
    // The shared tab was shown first and its picture had finished, so a thumbnail for 58 would
    // have had time to appear.
    EXPECT_FALSE(pathExists(thumbnail("58"))) << "shared paintings have no thumbnails";
}

// A full sheet of her own in the first frame, its thumbnail missing: the
// gallery reads it on a worker and draws the picture and the thumbnail a
// share a frame, and the thumbnail has the pixels of one drawn at once.
TEST_F(OwnPaintingTest, AFullSheetInTheGalleryIsReadAndItsThumbnailDrawnOverSeveralFrames)
{
    server->faults().statusZero("/get_drawing", "no more");
    server->faults().statusZero("/get_newdrawing", "no more");
    const std::string full = fullSheetText();
    storePainting("57", "user_drawing", full);
    driver.run(PH_StepDraw_Gallery::scene(1));
    PH_StepDraw_Gallery* gallery = driver.findRunning<PH_StepDraw_Gallery>();
    ASSERT_NE(gallery, nullptr);
    // The picture and the thumbnail are drawn side by side, each with a share of its own.
    const long share = 2 * PH_StepDraw_Sketchpad::kMostStampsPerFrame;
    long drawn = PH_StepDraw_Sketchpad::stampsDrawn(), most = 0;
    ShowArce* picture = nullptr;
    bool readAfterAsked = false;
    ASSERT_TRUE(driver.stepUntil(
        [&] {
            // Measured at the top of each step, before anything can return, so no frame is missed.
            most = std::max(most, PH_StepDraw_Sketchpad::stampsDrawn() - drawn);
            drawn = PH_StepDraw_Sketchpad::stampsDrawn();
            if (!picture && gallery->isReady())
                picture =
                    dynamic_cast<ShowArce*>(gallery->frameLayer->getChildByTag(PH_StepDraw_Gallery::kFirstPictureTag));
            // Loaded without a painting means that the text is still being read. This state has to
            // be seen at least once, or the reading took place in the frame that asked.
            if (picture && picture->getState() == ShowArce::kPaintingLoaded && !picture->getPainting())
                readAfterAsked = true;
            // Either of the two may finish first, so the wait ends only when both have.
            return picture && picture->getState() == ShowArce::kReplayFinished && pathExists(thumbnail("57"));
        },
        20.f));
    EXPECT_TRUE(readAfterAsked) << "the picture's painting is not read in the frame that asks for it";
    EXPECT_LE(most, share) << "stamps in one frame";
    expectThumbnailAsDrawnAtOnce(full, thumbnail("57"));
}

// A kill while a picture was being written leaves the engine's temporary
// file beside it; the next start removes it and nothing else.
TEST(PaintingFiles, LeftoversOfInterruptedPictureWritesGoAtStart)
{
    // A leftover is a name, .png or .jpg, .tmp with digits, and the same ending again. The others
    // each break one part: no digits, letters for digits, no name in front, two different endings,
    // not a picture, or something after the end.
    struct Name {
        const char* name;
        bool leftover;
    } names[] = {
        {"57.png.tmp4242.png", true}, {"57.jpg.tmp1.jpg", true},    {"57.png", false},
        {"57.png.tmp.png", false},    {"57.png.tmpab.png", false},  {".png.tmp1.png", false},
        {"57.png.tmp12.jpg", false},  {"book_1.json.tmp12", false}, {"57.png.tmp12.png.x", false},
    };
    for (const Name& n : names) EXPECT_EQ(painting_files::isInterruptedPictureWrite(n.name), n.leftover) << n.name;

    EngineDriver driver;
    const std::string root = driver.dataDir();
    // The folder has to be there before the files are made: fopen would return null without it,
    // and fclose must not be given null.
    mkdir((root + "StepDraw").c_str(), 0755);
    auto touch = [](const std::string& path) { std::fclose(std::fopen(path.c_str(), "w")); };
    for (const char* file : {"StepDraw/57.png.tmp4242.png", "StepDraw/57.png", "StepDraw/58.png.tmp12.jpg",
                             "9.jpg.tmp31.jpg", "notes.txt"})
        touch(root + file);
    // One leftover lies in StepDraw and one in the data folder itself, so the count of 2 shows
    // that both places are searched.
    EXPECT_EQ(painting_files::removeInterruptedPictureWrites(root), 2);
    EXPECT_FALSE(pathExists(root + "StepDraw/57.png.tmp4242.png"));
    EXPECT_FALSE(pathExists(root + "9.jpg.tmp31.jpg"));
    for (const char* kept : {"StepDraw/57.png", "StepDraw/58.png.tmp12.jpg", "notes.txt"})
        EXPECT_TRUE(pathExists(root + kept)) << kept;
    EXPECT_EQ(painting_files::removeInterruptedPictureWrites(""), 0);
}

}  // namespace
