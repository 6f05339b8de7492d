// Painting from the gallery on, with the program's own screens against the
// stand-in service: a pupil paints a new picture (outline and colour), saves
// and shares it, finds it among her own paintings, opens it, replays and
// edits it; she looks at a shared painting; she buys a model, traces it
// stroke by stroke and colours it. Screenshots go to the test's folder (and
// to $NUMIKO_SHOTS_DIR when set, for looking at them).
#include <filesystem>

#include "../painting/painting_support.h"
#include "app/MEMessageBox.h"
#include "e2e_support.h"
#include "painting/PH_StepDraw_Gallery.h"
#include "painting/PH_StepDraw_MyPainting.h"
#include "painting/PH_StepDraw_SharePainting.h"
#include "painting/PH_StepDraw_Sketchpad.h"
#include "painting/PH_StepDraw_TeachPainting.h"
#include "painting/PaintingEditor.h"

namespace fs = std::filesystem;
using namespace cocos2d;
using namespace painting_test;
using namespace editor_rules;

namespace {

// Drives the screens through the driver and looks each one up again after a change of screen: a
// pointer from driver.findRunning belongs to the screen running at that moment, so the tests fetch
// gallery and editor anew after every way in or back.
class PaintingEditorsRoad : public PaintingWebTest {
protected:
    void SetUp() override
    {
        shots = driver.dataDir() + "shots";
        fs::create_directories(shots);
    }
    // GoogleTest calls this after a failed assertion too, so the pictures taken up to the failure
    // are kept as well.
    void TearDown() override { e2e::keepShots(shots); }

    // Steps the program first, so that the saved frame shows the effect of the last input. A
    // failed ASSERT in a helper leaves the helper, not the test: the test is marked as failed but
    // runs on.
    void shot(const std::string& name)
    {
        driver.advance();
        const std::string path = shots + "/" + name + ".png";
        ASSERT_TRUE(driver.saveFrame(path)) << path;
        EXPECT_EQ(e2e::shotProblem(path), "") << name;
    }

    // Waits up to ten seconds for a gallery that reports itself ready, then lets another 1.5
    // seconds pass before anyone taps or takes a picture. Gives null when no gallery is running,
    // so callers check the result before using it.
    PH_StepDraw_Gallery* galleryShown()
    {
        PH_StepDraw_Gallery* gallery = nullptr;
        EXPECT_TRUE(driver.stepUntil(
            [&] {
                gallery = driver.findRunning<PH_StepDraw_Gallery>();
                return gallery && gallery->isReady();
            },
            10.f));
        driver.advanceSeconds(1.5f);
        return gallery;
    }

    // A button of the gallery's menu.
    CCNode* galleryButton(PH_StepDraw_Gallery* gallery, int tag)
    {
        // The menu is not known by a tag of its own, so every CCMenu among the children is asked
        // for the button. The children array may be null in a node that was never given a child,
        // hence the test in the loop.
        CCArray* children = gallery->getChildren();
        for (unsigned i = 0; children && i < children->count(); ++i)
            if (auto* menu = dynamic_cast<CCMenu*>(children->objectAtIndex(i)))
                if (CCNode* item = menu->getChildByTag(tag)) return item;
        return nullptr;
    }

    // One finger stroke through screen points.
    void stroke(const std::vector<CCPoint>& points)
    {
        // Needs at least one point. With a single point the finger goes down and up on the spot.
        driver.touchDown(points.front());
        for (size_t i = 1; i < points.size(); ++i) {
            const CCPoint a = points[i - 1], b = points[i];
            // Three moves per segment, the last exactly on its end: from y 150 to y 400 the finger
            // passes 233.3 and 316.7 and arrives at 400.
            for (int k = 1; k <= 3; ++k) driver.touchMove(ccp(a.x + (b.x - a.x) * k / 3, a.y + (b.y - a.y) * k / 3));
        }
        driver.touchUp(points.back());
        driver.advance(2);
    }

    // Waits for the message, because it may come some frames after the action that causes it.
    void closeMessage()
    {
        ASSERT_TRUE(driver.stepUntil([this] { return driver.findRunning<MEMessageBox>() != nullptr; }, 5.f));
        driver.tap(driver.findRunning<MEMessageBox>()->getOkButton());
        driver.advance(2);
    }

    // Unlike closeMessage this does not wait: the prompt must already be on screen, so callers
    // advance a few frames after the tap that opens it. Left is the button that agrees, to sharing
    // or to buying.
    void answerPrompt(bool left)
    {
        PromptBox* prompt = driver.findRunning<PromptBox>();
        ASSERT_NE(prompt, nullptr);
        driver.tap(left ? prompt->getLeftButton() : prompt->getRightButton());
        driver.advance(2);
    }

    std::string shots;
};

// Sheet corner on a 1366-wide screen.
constexpr float X0 = 171;

TEST_F(PaintingEditorsRoad, PaintSaveShareFindReplayAndEdit)
{
    driver.run(PH_StepDraw_Gallery::scene(1));
    PH_StepDraw_Gallery* gallery = galleryShown();
    ASSERT_NE(gallery, nullptr);
    ASSERT_TRUE(driver.tap(galleryButton(gallery, PH_StepDraw_Gallery::kAddTag)));
    driver.advance(3);
    PaintingEditor* editor = driver.findRunning<PaintingEditor>();
    ASSERT_NE(editor, nullptr);
    shot("01-new-painting");

    // A house in pencil: walls and roof.
    stroke({ccp(X0 + 300, 150), ccp(X0 + 300, 400), ccp(X0 + 650, 400), ccp(X0 + 650, 150), ccp(X0 + 300, 150)});
    stroke({ccp(X0 + 270, 400), ccp(X0 + 475, 600), ccp(X0 + 680, 400)});
    // Red colouring on the brush layer, a big soft brush.
    driver.tap(editor->getToolItem(kTagColour));
    driver.advance();
    shot("02-colour-board");
    driver.tap(editor->getColourMenu()->getChildByTag(0));
    driver.tap(editor->getToolItem(kTagBrushLayer));
    driver.advance();
    shot("03-brush-types");
    driver.tap(editor->getBrushTypeMenu()->getChildByTag(110));
    // Seven strokes, at y 180, 210 and so on up to 360.
    for (int y = 180; y <= 370; y += 30) stroke({ccp(X0 + 330, float(y)), ccp(X0 + 620, float(y))});
    // A yellow sun in pencil.
    driver.tap(editor->getToolItem(kTagColour));
    driver.tap(editor->getColourMenu()->getChildByTag(2));
    driver.tap(editor->getToolItem(kTagPencilLayer));
    driver.tap(editor->getPencilTypeMenu()->getChildByTag(21));
    stroke({ccp(X0 + 850, 650), ccp(X0 + 900, 600), ccp(X0 + 850, 550), ccp(X0 + 800, 600), ccp(X0 + 850, 650)});
    // Two pencil strokes for the house, seven with the brush and one for the sun make ten; with a
    // line for each stroke, a lost one shows here.
    ASSERT_GE(editor->getPainting()->getLineCount(), 10);
    shot("04-painted");

    driver.tap(editor->getToolItem(kTagSave));
    driver.advance(2);
    shot("05-share-question");
    answerPrompt(true);
    // The id stays empty until the new painting has been saved, so a filled id is the sign to go
    // on.
    ASSERT_TRUE(driver.stepUntil([&] { return !editor->getPaintingId().empty(); }, 5.f));
    // Copied now, since the editor is left before the id is compared with the gallery's and the
    // viewer's.
    const std::string id = editor->getPaintingId();
    shot("06-saved");
    closeMessage();
    EXPECT_EQ(server->requests("/save_drawing").size(), 1u);

    // Back in the gallery: the painting is the first of the own paintings.
    driver.tap(editor->getToolItem(kTagBack));
    driver.advance(2);
    gallery = galleryShown();
    ASSERT_NE(gallery, nullptr);
    ASSERT_FALSE(gallery->getIds().empty());
    EXPECT_EQ(gallery->getIds().front(), id);
    shot("07-gallery-with-the-painting");

    driver.tap(PH_StepDraw_Gallery::getPosition(0));
    driver.advance(3);
    PH_StepDraw_MyPainting* view = driver.findRunning<PH_StepDraw_MyPainting>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getPaintingId(), id);
    shot("08-own-painting");
    driver.tap(view->getButton(PaintingViewer::kTagReplay));
    driver.advanceSeconds(4);
    shot("09-replaying");
    // The picture before this was taken four seconds into the replay; this one needs the finished
    // painting, however long the strokes take.
    ASSERT_TRUE(driver.stepUntil([&] { return !view->isReplaying(); }, 30.f));
    shot("10-replayed");

    driver.tap(view->getButton(PH_StepDraw_MyPainting::kTagEdit));
    driver.advance(3);
    editor = driver.findRunning<PaintingEditor>();
    ASSERT_NE(editor, nullptr);
    // The stored painting has to be open before the next stroke is added to it.
    ASSERT_TRUE(driver.stepUntil([editor] { return !editor->isOpening(); }, 10.f));
    EXPECT_EQ(editor->getPaintingId(), id);
    // A green garden line under the house.
    driver.tap(editor->getToolItem(kTagColour));
    driver.tap(editor->getColourMenu()->getChildByTag(8));
    stroke({ccp(X0 + 100, 140), ccp(X0 + 900, 140)});
    shot("11-edited");
    driver.tap(editor->getToolItem(kTagSave));
    driver.advance(2);
    answerPrompt(true);
    closeMessage();
    // The painting kept its id, so saving again updates it on the service instead of adding a
    // second one.
    ASSERT_EQ(server->requests("/update_drawing").size(), 1u);
    // Compared before the back button is tapped, while the editor and its painting still exist.
    EXPECT_EQ(DBService::drawing_getPaintingDataFromID(id), editor->getPainting()->toString());
    driver.tap(editor->getToolItem(kTagBack));
    driver.advance(2);
    gallery = galleryShown();
    ASSERT_NE(gallery, nullptr);
    shot("12-gallery-after-the-edit");
}

TEST_F(PaintingEditorsRoad, ASharedPaintingIsReplayed)
{
    driver.run(PH_StepDraw_Gallery::scene(0));
    PH_StepDraw_Gallery* gallery = galleryShown();
    ASSERT_NE(gallery, nullptr);
    // A tap on the first frame opens something only if the list holds a painting.
    ASSERT_FALSE(gallery->getIds().empty());
    driver.tap(PH_StepDraw_Gallery::getPosition(0));
    driver.advance(3);
    PH_StepDraw_SharePainting* view = driver.findRunning<PH_StepDraw_SharePainting>();
    ASSERT_NE(view, nullptr);
    shot("21-shared-painting");
    driver.tap(view->getReplayButton());
    driver.advanceSeconds(1);
    shot("22-shared-replaying");
}

TEST_F(PaintingEditorsRoad, AModelIsTracedIntoTheColouringEditor)
{
    setCoins(600);
    driver.run(PH_StepDraw_Gallery::scene(2));
    PH_StepDraw_Gallery* gallery = galleryShown();
    ASSERT_NE(gallery, nullptr);
    ASSERT_FALSE(gallery->getIds().empty());
    driver.tap(PH_StepDraw_Gallery::getPosition(0));
    driver.advance(2);
    answerPrompt(true);
    driver.advance(3);
    PH_StepDraw_TeachPainting* teach = driver.findRunning<PH_StepDraw_TeachPainting>();
    ASSERT_NE(teach, nullptr);
    driver.advanceSeconds(0.3f);
    shot("31-the-pen-shows-a-stroke");
    const PaintingData* model = teach->getModelPainting();
    const int strokes = model->getLineCount();
    ASSERT_GT(strokes, 0);
    // The screen changes by itself after the last stroke, which ends the loop. The guard allows
    // three rounds per stroke, so tracing that makes no progress ends in a failed check below
    // instead of running for ever.
    for (int guard = 0; guard < 3 * strokes && driver.findRunning<PH_StepDraw_TeachPainting>() == teach; ++guard) {
        // The pad takes no touches for a while, as when the pen shows the stroke; tracing starts
        // once it is enabled.
        ASSERT_TRUE(driver.stepUntil([&] { return teach->getTracingPad()->isTouchEnabled(); }, 20.f)) << guard;
        // Read afresh in each round, so a stroke that was not accepted is traced again.
        const int i = teach->getStrokeIndex();
        std::vector<CCPoint> points;
        // Model points count from the sheet's corner, so X0 moves them onto the screen. The finger
        // runs 3 right of and 2 below the model, as a hand would not hit it exactly: point (100,
        // 200) is touched at (274, 198).
        for (int k = 0; k < model->getPointCount(i); ++k)
            points.push_back(ccp(X0 + model->getPointX(i, k) + 3, float(model->getPointY(i, k)) - 2));
        if (i == 0 && guard == 0) {
            shot("32-ready-to-trace");
        }
        stroke(points);
        // Uses the index read before the stroke, since teach may already have moved on to the next
        // one.
        if (i == 0) shot("33-first-stroke-traced");
        driver.advance(2);
    }
    driver.advance(3);
    PaintingEditor* colouring = driver.findRunning<PaintingEditor>();
    ASSERT_NE(colouring, nullptr) << "every stroke traced";
    ASSERT_TRUE(driver.stepUntil([colouring] { return !colouring->isOpening(); }, 10.f));
    EXPECT_EQ(colouring->getKind(), EditorKind::ColourPainting);
    // The colouring editor starts with one line for each stroke of the model.
    EXPECT_EQ(colouring->getPainting()->getLineCount(), strokes);
    shot("34-colouring-the-traced-model");
    // Some colour inside it.
    driver.tap(colouring->getToolItem(kTagColour));
    driver.tap(colouring->getColourMenu()->getChildByTag(11));
    for (int y = 250; y <= 500; y += 40) stroke({ccp(X0 + 350, float(y)), ccp(X0 + 650, float(y))});
    shot("35-coloured");
}

}  // namespace
