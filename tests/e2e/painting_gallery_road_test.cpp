// The painting gallery with the program's own screens against the stand-in
// service: opened the way the play-house opens it (the practice-target
// table's paintingGallery, which the parlour's sketchpad and the overview's
// painting button call), it downloads the shared paintings and the models,
// shows them framed, sells a model for 200 coins and opens it, tells of a
// failed download, and goes back to the parlour. Screenshots go to the
// test's folder (and to $NUMIKO_SHOTS_DIR when set, for looking at them).
#include <algorithm>
#include <filesystem>

#include "../painting/painting_support.h"
#include "app/MEMessageBox.h"
#include "e2e_support.h"
#include "learning/PracticeTargets.h"
#include "painting/PH_StepDraw_Gallery.h"
#include "painting/PH_StepDraw_Sketchpad.h"
#include "painting/PH_StepDraw_TeachPainting.h"
#include "playhouse/PH_RoomScenes.h"
#include "playhouse/PlayHouseDocuments.h"

namespace fs = std::filesystem;
using namespace cocos2d;
using namespace painting_test;

namespace {

class PaintingGalleryRoad : public PaintingWebTest {
protected:
    void SetUp() override
    {
        shots = driver.dataDir() + "shots";
        fs::create_directories(shots);
    }
    void TearDown() override { e2e::keepShots(shots); }

    void shot(const std::string& name)
    {
        driver.advance();
        const std::string path = shots + "/" + name + ".png";
        ASSERT_TRUE(driver.saveFrame(path)) << path;
        EXPECT_EQ(e2e::shotProblem(path), "") << name;
    }

    // The gallery on screen with its first page drawn.
    PH_StepDraw_Gallery* galleryShown(int pictures)
    {
        PH_StepDraw_Gallery* gallery = nullptr;
        EXPECT_TRUE(driver.stepUntil(
            [&] {
                gallery = driver.findRunning<PH_StepDraw_Gallery>();
                return gallery && gallery->isReady();
            },
            10.f));
        if (!gallery) return nullptr;
        const int last = std::min(pictures, PH_StepDraw_Gallery::kPerPage) - 1;
        if (last >= 0) {
            EXPECT_TRUE(driver.stepUntil(
                [&] {
                    auto* p = dynamic_cast<ShowArce*>(
                        gallery->frameLayer->getChildByTag(PH_StepDraw_Gallery::kFirstPictureTag + last));
                    return p && p->getState() == ShowArce::kReplayFinished;
                },
                10.f));
        }
        return gallery;
    }

    std::string shots;
};

TEST_F(PaintingGalleryRoad, PaintingsDownloadShowAndAModelIsBought)
{
    setCoins(600);
    ASSERT_TRUE(playhouse::installIfNeeded());
    driver.run(PracticeTargets::paintingGalleryScene());

    // The shared tab: leo's four shared paintings come from the service.
    PH_StepDraw_Gallery* gallery = galleryShown(4);
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->getTab(), 0);
    EXPECT_EQ(gallery->getIds().size(), 4u);
    EXPECT_FALSE(server->requests("/get_drawing").empty());
    EXPECT_EQ(EngineDriver::labelText(gallery->getChildByTag(PH_StepDraw_Gallery::kCoinLabelTag)), "600");
    shot("01-shared-paintings");

    // The tab of models to learn from: six models, one page.
    ASSERT_TRUE(driver.tap(gallery->getMenu()->getChildByTag(PH_StepDraw_Gallery::kFirstTabTag + 2)));
    gallery = galleryShown(6);
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->getTab(), 2);
    ASSERT_EQ(gallery->getIds().size(), 6u);
    shot("02-models");

    // A tap on the first frame asks the price; OK buys the model and opens it.
    const std::string first = gallery->getIds()[0];
    driver.tap(PH_StepDraw_Gallery::getPosition(0));
    driver.advance(2);
    PromptBox* prompt = driver.findRunning<PromptBox>();
    ASSERT_NE(prompt, nullptr);
    shot("03-price-asked");
    ASSERT_TRUE(driver.tap(prompt->getLeftButton()));
    driver.advance(3);
    PH_StepDraw_TeachPainting* model = driver.findRunning<PH_StepDraw_TeachPainting>();
    ASSERT_NE(model, nullptr);
    PaintingData outline(DBService::drawing_getPaintingDataFromID(first), false);
    outline.keepPencilLines();
    EXPECT_GT(outline.getLineCount(), 0);
    EXPECT_EQ(model->getModelPainting()->toString(), outline.toString());
    EXPECT_EQ(coinBalance, "400");
    shot("04-model-opened");

    // Leaving the lesson opens the colouring pages, then the parlour.
    ASSERT_TRUE(driver.tap(model->getToolMenu()->getChildByTag(editor_rules::kTagBack)));
    gallery = galleryShown(0);
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->getTab(), 3);
    shot("05-back-at-the-colouring-pages");

    // My own paintings while the service fails: the message, and what is stored.
    server->faults().closeConnection("/get_newdrawing");
    server->faults().closeConnection("/get_drawing");
    driver.run(PH_StepDraw_Gallery::scene(1));
    gallery = galleryShown(0);
    ASSERT_NE(gallery, nullptr);
    EXPECT_NE(driver.findRunning<MEMessageBox>(), nullptr);
    shot("06-download-failed");
    server->faults().clearAll();

    driver.run(PH_StepDraw_Gallery::scene(2));
    gallery = galleryShown(6);
    ASSERT_NE(gallery, nullptr);
    gallery->backToParlour();
    driver.advance(3);
    PH_Parlour* parlour = driver.findRunning<PH_Parlour>();
    ASSERT_NE(parlour, nullptr);
    EXPECT_EQ(parlour->roomId, 2);
    shot("07-parlour");
}

}  // namespace
