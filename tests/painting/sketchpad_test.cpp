// The sketchpad on the software renderer: thumbnails written as PNG files,
// live strokes from touches, baking after a stroke, replay timing, and the
// gallery's picture node drawing brush colour under pencil lines.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "app/Globals.h"
#include "painting/PH_StepDraw_Sketchpad.h"
#include "painting/PaintingData.h"
#include "painting/PaintingThumbnail.h"
#include "painting_support.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {

EngineDriver::Options softwareOptions()
{
    EngineDriver::Options o;
    o.softwareRenderer = true;
    return o;
}

unsigned R(unsigned p) { return p >> 24; }
unsigned G(unsigned p) { return (p >> 16) & 0xFF; }
unsigned B(unsigned p) { return (p >> 8) & 0xFF; }
unsigned A(unsigned p) { return p & 0xFF; }
bool isWhite(unsigned p) { return R(p) > 245 && G(p) > 245 && B(p) > 245 && A(p) == 255; }
bool isRed(unsigned p) { return R(p) > 200 && G(p) < 80 && B(p) < 80 && A(p) > 200; }
std::string hex(unsigned p)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", p);
    return text;
}

// A pixel of an image, y counted from the bottom row.
unsigned pixelAt(CCImage* image, int x, int y) { return image->pixelAt(x, image->getHeight() - 1 - y); }

unsigned layerPixel(CCRenderTexture* layer, int x, int y)
{
    CCImage* image = layer ? layer->newCCImage() : nullptr;
    if (!image) return 0;
    const unsigned p = pixelAt(image, x, y);
    image->release();
    return p;
}

// A painting of 1024 x 768 with one line through the given points.
std::string oneLine(int type, int r, int g, int b, std::initializer_list<int> points)
{
    PaintingData painting(false);
    painting.newLine(type, r, g, b, 0);
    auto it = points.begin();
    while (it != points.end()) {
        const int x = *it++;
        const int y = *it++;
        painting.addPoint(x, y);
    }
    painting.rebuildDense(true);
    return painting.toString();
}

// A blue brush line down the middle under a red pencil line across it.
std::string brushUnderPencil()
{
    PaintingData both(false);
    both.newLine(101, 0, 0, 255, 0);
    both.addPoint(512, 100);
    both.addPoint(512, 700);
    both.newLine(1, 255, 0, 0, 0);
    both.addPoint(100, 384);
    both.addPoint(900, 384);
    return both.toString();
}

class SketchpadTest : public ::testing::Test {
protected:
    EngineDriver driver{softwareOptions()};
    std::string writable() { return CCFileUtils::sharedFileUtils()->getWritablePath(); }

    CCImage* loadPng(const std::string& relative)
    {
        CCImage* image = new CCImage();
        if (!image->initWithImageFile((writable() + relative).c_str())) {
            image->release();
            return nullptr;
        }
        return image;
    }
};

TEST_F(SketchpadTest, ThumbnailsAreWhite260By195WithTheLinesScaledOntoThem)
{
    driver.run(CCScene::create());
    // A painting without lines, and texts that are no painting at all (drawn
    // as an empty 1024 x 768 sheet, never divided by a zero width).
    for (const char* data : {"{\"height\":768,\"width\":1024}\n", "", "not json", "{\"width\":0,\"height\":0}"}) {
        ASSERT_TRUE(PH_StepDraw_Sketchpad::saveThumbnail(260, 195, data, "StepDraw/1.png")) << data;
        CCImage* image = loadPng("StepDraw/1.png");
        ASSERT_NE(image, nullptr) << data;
        EXPECT_EQ(image->getWidth(), 260) << data;
        EXPECT_EQ(image->getHeight(), 195) << data;
        int notWhite = 0;
        for (int y = 0; y < 195; ++y)
            for (int x = 0; x < 260; ++x) notWhite += isWhite(pixelAt(image, x, y)) ? 0 : 1;
        EXPECT_EQ(notWhite, 0) << "pixels that are not white in the thumbnail of \"" << data << "\"";
        image->release();
    }

    // A red pencil line across the middle of the canvas, from (100, 384) to
    // (900, 384): a quarter of that in the thumbnail, y 96.
    const std::string red = oneLine(1, 255, 0, 0, {100, 384, 900, 384});
    ASSERT_TRUE(PH_StepDraw_Sketchpad::saveThumbnail(260, 195, red, "StepDraw/2.png"));
    CCImage* image = loadPng("StepDraw/2.png");
    ASSERT_NE(image, nullptr);
    for (int x : {30, 100, 200, 225}) {
        const unsigned on = pixelAt(image, x, 97);
        EXPECT_TRUE(isRed(on)) << "on the line at x " << x << ": " << hex(on);
    }
    for (auto xy :
         {std::make_pair(10, 97), std::make_pair(250, 97), std::make_pair(130, 150), std::make_pair(130, 40)}) {
        const unsigned off = pixelAt(image, xy.first, xy.second);
        EXPECT_TRUE(isWhite(off)) << "off the line at " << xy.first << "," << xy.second << ": " << hex(off);
    }
    image->release();

    // A brush line under a pencil line: the pencil shows where they cross.
    ASSERT_TRUE(PH_StepDraw_Sketchpad::saveThumbnail(260, 195, brushUnderPencil(), "StepDraw/3.png"));
    image = loadPng("StepDraw/3.png");
    ASSERT_NE(image, nullptr);
    const unsigned crossing = pixelAt(image, 130, 96), brushOnly = pixelAt(image, 130, 150);
    EXPECT_TRUE(isRed(crossing)) << "pencil over brush: " << hex(crossing);
    EXPECT_GT(B(brushOnly), 150u) << "the brush line alone: " << hex(brushOnly);
    EXPECT_LT(R(brushOnly), 150u) << "the brush line alone: " << hex(brushOnly);
    image->release();
}

// A full sheet's thumbnail is drawn a share a frame, also while another
// screen shows, and written once whole, with the pixels of one drawn at
// once; a newer painting for the same file is the one written.
TEST_F(SketchpadTest, AThumbnailMadeOverSeveralFramesHasThePixelsOfOneMadeAtOnce)
{
    driver.run(CCScene::create());
    const std::string full = painting_test::fullSheetText();
    ASSERT_TRUE(PH_StepDraw_Sketchpad::saveThumbnail(260, 195, full, "StepDraw/1.png"));
    const long before = PH_StepDraw_Sketchpad::stampsDrawn();
    PaintingThumbnail::write(std::make_shared<PaintingData>(full, true), "StepDraw/2.png");
    EXPECT_EQ(PH_StepDraw_Sketchpad::stampsDrawn(), before) << "nothing is drawn in the frame that asks";
    EXPECT_TRUE(PaintingThumbnail::isWriting("StepDraw/2.png"));
    driver.run(CCScene::create());
    long drawn = PH_StepDraw_Sketchpad::stampsDrawn(), most = 0;
    int frames = 0;
    ASSERT_TRUE(driver.stepUntil([&] {
        most = std::max(most, PH_StepDraw_Sketchpad::stampsDrawn() - drawn);
        drawn = PH_StepDraw_Sketchpad::stampsDrawn();
        ++frames;
        return !PaintingThumbnail::isWriting("StepDraw/2.png");
    }));
    EXPECT_LE(most, PH_StepDraw_Sketchpad::kMostStampsPerFrame) << "stamps in one frame";
    EXPECT_GT(frames, 2) << "a full sheet takes several frames";
    CCImage* atOnce = loadPng("StepDraw/1.png");
    CCImage* overFrames = loadPng("StepDraw/2.png");
    ASSERT_TRUE(atOnce && overFrames);
    EXPECT_EQ(EngineDriver::differenceRatio(overFrames, atOnce, 0), 0.0);
    atOnce->release();
    overFrames->release();

    // From text, read on a worker: the red painting given up for the blue.
    PaintingThumbnail::write(oneLine(1, 255, 0, 0, {100, 384, 900, 384}), "StepDraw/3.png");
    PaintingThumbnail::write(oneLine(1, 0, 0, 255, {100, 384, 900, 384}), "StepDraw/3.png");
    EXPECT_EQ(PaintingThumbnail::writingCount(), 1);
    ASSERT_TRUE(driver.stepUntil([] { return PaintingThumbnail::writingCount() == 0; }));
    CCImage* image = loadPng("StepDraw/3.png");
    ASSERT_NE(image, nullptr);
    const unsigned on = pixelAt(image, 100, 97);
    EXPECT_TRUE(B(on) > 200 && R(on) < 80) << "the newer painting: " << hex(on);
    image->release();

    // A painting deleted while its thumbnail is drawn gets no file.
    PaintingThumbnail::write(std::make_shared<PaintingData>(full, true), "StepDraw/4.png");
    driver.advance(1);
    PaintingThumbnail::cancel("StepDraw/4.png");
    EXPECT_FALSE(PaintingThumbnail::isWriting("StepDraw/4.png"));
    driver.advance(30);
    EXPECT_FALSE(CCFileUtils::sharedFileUtils()->isFileExist(writable() + "StepDraw/4.png"));
}

TEST_F(SketchpadTest, AThumbnailThatCannotBeWrittenIsReportedAsNotWritten)
{
    driver.run(CCScene::create());
    // A file where the folder should be: neither the folder nor the picture can be made.
    std::ofstream(writable() + "Blocked") << "a file, not a folder";
    EXPECT_FALSE(PH_StepDraw_Sketchpad::saveThumbnail(260, 195, "", "Blocked/1.png"));
    EXPECT_FALSE(PH_StepDraw_Sketchpad::saveThumbnail(0, 195, "", "StepDraw/1.png"));
    EXPECT_FALSE(PH_StepDraw_Sketchpad::saveThumbnail(260, 195, "", ""));
}

TEST(SketchpadThumbnailName, OnlyPlainNumbersNameAFile)
{
    struct Case {
        const char* id;
        const char* name;
    } cases[] = {
        {"7", "StepDraw/7.png"},
        {"120034", "StepDraw/120034.png"},
        {"", ""},
        {"../7", ""},
        {"7/../../x", ""},
        {"-1", ""},
        {"1e5", ""},
        {"7 ", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(PH_StepDraw_Sketchpad::thumbnailFileName(c.id), c.name) << "id " << c.id;
}

class SketchpadTouchTest : public SketchpadTest {
protected:
    void SetUp() override
    {
        CCScene* scene = CCScene::create();
        pad = PH_StepDraw_Sketchpad::create(&painting, CCRect(0, 0, 1024, 768));
        ASSERT_NE(pad, nullptr);
        pad->setPencilMode();
        pad->setBrushColor(ccc3(255, 0, 0));
        scene->addChild(pad);
        driver.run(scene);
    }
    PaintingData painting{false};
    PH_StepDraw_Sketchpad* pad = nullptr;
};

TEST_F(SketchpadTouchTest, TouchesBecomeLinesAndStamps)
{
    driver.touchDown(ccp(100, 100));
    driver.touchMove(ccp(140, 130));
    driver.touchMove(ccp(180, 130));
    driver.touchUp(ccp(200, 130));
    driver.advance(2);
    ASSERT_EQ(painting.getLineCount(), 1);
    EXPECT_EQ(painting.getPointCount(0), 3) << "the end point is not recorded: " << painting.toString();
    EXPECT_EQ(painting.getPointX(0, 2), 180);
    EXPECT_EQ(painting.getDensePointCount(0), 1 + 50 + 40) << "one dense point per unit of length";
    EXPECT_EQ(painting.getLineType(0), 1);
    EXPECT_EQ(painting.getLineColor(0).r, 255);
    const unsigned mid = layerPixel(pad->recentLayer, 120, 115);
    EXPECT_TRUE(isRed(mid)) << "the stroke in the recent layer: " << hex(mid);
    EXPECT_EQ(A(layerPixel(pad->recentLayer, 120, 200)), 0u) << "beside the stroke";

    // Leaving the canvas (x above 1024) ends the line; coming back opens one
    // new line whose first point is where the finger came back.
    driver.touchDown(ccp(900, 400));
    driver.touchMove(ccp(1000, 400));
    driver.touchMove(ccp(1100, 400));
    driver.touchMove(ccp(1200, 420));
    driver.touchMove(ccp(1010, 450));
    driver.touchMove(ccp(950, 450));
    driver.touchUp(ccp(950, 450));
    driver.advance(2);
    ASSERT_EQ(painting.getLineCount(), 3) << painting.toString();
    EXPECT_EQ(painting.getPointCount(1), 2);
    EXPECT_EQ(painting.getPointX(2, 0), 1010);
    EXPECT_EQ(painting.getPointY(2, 0), 450);

    // A touch that starts outside draws nothing until it enters.
    driver.touchDown(ccp(1300, 100));
    driver.touchMove(ccp(1250, 100));
    driver.touchUp(ccp(1250, 100));
    driver.advance(2);
    EXPECT_EQ(painting.getLineCount(), 3) << painting.toString();
}

TEST_F(SketchpadTouchTest, AfterSevenStrokesTwoAreBakedAndFiveRecent)
{
    for (int i = 0; i < 7; ++i) {
        driver.touchDown(ccp(100, 50 + 100 * i));
        driver.touchMove(ccp(300, 50 + 100 * i));
        driver.touchUp(ccp(300, 50 + 100 * i));
        driver.advance(2);
    }
    ASSERT_EQ(painting.getLineCount(), 7);
    EXPECT_EQ(pad->bakedLineCount, 2);
    for (int i = 0; i < 7; ++i) {
        const bool baked = i < 2;
        const int y = 50 + 100 * i;
        EXPECT_EQ(isRed(layerPixel(pad->bakedLayer, 200, y)), baked) << "line " << i << " in the baked layer";
        EXPECT_EQ(isRed(layerPixel(pad->recentLayer, 200, y)), !baked) << "line " << i << " in the recent layer";
    }
}

TEST_F(SketchpadTouchTest, AReplayedLineTakesTwoMillisecondsAPointAndAPause)
{
    // One line of 100 dense points (0,300) .. (98,300) plus the repeated first.
    painting.newLine(1, ccc3(0, 0, 255), 0);
    painting.addPoint(0, 300);
    painting.addPoint(98, 300);
    painting.rebuildDense(true);
    ASSERT_EQ(painting.getDensePointCount(0), 100);
    pad->replayLine(0);
    EXPECT_FALSE(pad->replayLineDone);
    EXPECT_TRUE(pad->getPen()->isVisible());
    driver.advanceSeconds(0.2f);
    EXPECT_GT(B(layerPixel(pad->bakedLayer, 90, 300)), 150u) << "the whole line is stamped after 0.2 s";
    driver.advanceSeconds(0.44f);
    EXPECT_FALSE(pad->replayLineDone) << "still in the 0.5 s pause";
    EXPECT_EQ(pad->replayLineIndex, 0);
    driver.advanceSeconds(0.1f);
    EXPECT_TRUE(pad->replayLineDone);
    EXPECT_EQ(pad->replayLineIndex, 1);
    EXPECT_FALSE(pad->getPen()->isVisible());

    // A line of the other layer is passed over at once.
    painting.newLine(101, ccc3(0, 0, 255), 0);
    painting.addPoint(0, 0);
    pad->replayLine(1);
    EXPECT_TRUE(pad->replayLineDone);
    EXPECT_EQ(pad->replayLineIndex, 2);
}

TEST_F(SketchpadTest, ThePictureNodeDrawsBrushColourUnderPencilLinesWhenReleased)
{
    CCScene* scene = CCScene::create();
    ShowArce* picture = ShowArce::create(260, 195);
    ASSERT_NE(picture, nullptr);
    picture->setPosition(ccp(400, 300));
    scene->addChild(picture);
    driver.run(scene);
    picture->showPainting(brushUnderPencil());
    EXPECT_EQ(picture->getState(), ShowArce::kPaintingLoaded);
    driver.advance(5);
    EXPECT_EQ(picture->getState(), ShowArce::kPaintingLoaded) << "held until the gallery releases it";
    EXPECT_TRUE(isWhite(layerPixel(picture->getLowerLayer(), 130, 150)));
    picture->setPaused(false);
    EXPECT_TRUE(driver.stepUntil([&] { return picture->getState() == ShowArce::kReplayFinished; }));
    const unsigned pencil = layerPixel(picture->getUpperLayer(), 60, 97);
    const unsigned brush = layerPixel(picture->getLowerLayer(), 130, 150);
    EXPECT_TRUE(isRed(pencil)) << hex(pencil);
    EXPECT_GT(B(brush), 150u) << hex(brush);
    EXPECT_EQ(A(layerPixel(picture->getUpperLayer(), 130, 150)), 0u) << "brush lines stay in the lower layer";

    // A broken text shows a white sheet and finishes.
    picture->showPainting("{broken");
    EXPECT_TRUE(driver.stepUntil([&] { return picture->getState() == ShowArce::kReplayFinished; }));
    EXPECT_TRUE(isWhite(layerPixel(picture->getLowerLayer(), 130, 150)));
}

}  // namespace

// A picture draws a frame's share of a long line however long the frame
// before it took: after a stall of a second it does not take a million points
// at once.
TEST_F(SketchpadTest, ThePictureNodeDrawsAShareAFrameAfterLongFrames)
{
    CCScene* scene = CCScene::create();
    ShowArce* picture = ShowArce::create(260, 195);
    ASSERT_NE(picture, nullptr);
    scene->addChild(picture);
    driver.run(scene);
    PaintingData diagonal(false);
    long_paintings::diagonal(diagonal);
    picture->showPainting(diagonal.toString());
    picture->setPaused(false);
    long drawn = PH_StepDraw_Sketchpad::stampsDrawn(), most = 0;
    int frames = 0;
    // Frames of a second each, as after a stall.
    for (int tries = 0; tries < 3000 && picture->getState() != ShowArce::kReplayFinished; ++tries) {
        CCDirector::sharedDirector()->stepFrame(1.f);
        most = std::max(most, PH_StepDraw_Sketchpad::stampsDrawn() - drawn);
        drawn = PH_StepDraw_Sketchpad::stampsDrawn();
        frames += picture->getPainting() != nullptr;
        if (!picture->getPainting()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(picture->getState(), ShowArce::kReplayFinished);
    EXPECT_LE(most, PH_StepDraw_Sketchpad::kMostStampsPerFrame) << "stamps in one frame";
    EXPECT_GE(frames, 4 + 2) << "a million points take several frames once read";
    EXPECT_GT(A(layerPixel(picture->getUpperLayer(), 130, 97)), 0u) << "the diagonal is drawn through the middle";
}
