// The scratch pad pushed over a question page: its tool bar sliding in and
// out, the move/zoom/pen state machine, the opacity slider, panning from the
// edges, the calculator toggle, and the drawing kept per question across
// closing and reopening.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/LanguagePack.h"
#include "app/Utils.h"
#include "tools/DraftPad.h"
#include "tools/DraftTool.h"
#include "tools/Tools_Calculator.h"
#include "tools_support.h"

using namespace cocos2d;
using namespace tools_test;

namespace {

// The fixture runs an empty page scene, saves a picture for it and pushes the scratch pad on top,
// then tests tap and drag through the driver and read back the tool's state, canvas pixels and
// window pixels. Opening starts a slide of the tool bar out of view, so tests that press its
// buttons first wait and bring it back with showBar. Persistence tests close with the close
// button, reopen by question id and look at the canvas or the file between. The paper test stands
// apart: it builds its own engine, twice per window size, and compares whole frames.
class DraftToolTest : public ToolSceneTest {
protected:
    void SetUp() override
    {
        driver.run(CCScene::create());
        // Kept so tests can check that closing the pad returns to this very scene.
        page = CCDirector::sharedDirector()->getRunningScene();
        snapshotPath = writeSnapshot();
    }

    // What the question page leaves for the pad: a picture of itself.
    std::string writeSnapshot()
    {
        // The folder has to exist before the picture is saved into it.
        Utils::makeDirectory(driver.dataDir() + "DraftTool/");
        CCRenderTexture* rt = CCRenderTexture::create((int)screenWidth, (int)screenHeight);
        rt->beginWithClear(0.9f, 0.95f, 1.f, 1.f);
        // An opaque blue box over x 500 to 800 and y 300 to 500; the slider test draws a red
        // stroke across it.
        CCLayerColor* box = CCLayerColor::create(ccc4(40, 90, 200, 255), 300, 200);
        box->setPosition(ccp(500, 300));
        box->visit();
        rt->end();
        EXPECT_TRUE(rt->saveToFile("DraftTool/TemporaryDemo.png", kCCImageFormatPNG));
        return driver.dataDir() + "DraftTool/TemporaryDemo.png";
    }

    // Pushes the pad over the page, so the page stays on the stack below it. The question id is
    // the one argument that varies between calls. The result can be null, which callers check
    // before using it.
    DraftTool* open(const std::string& questionId)
    {
        CCScene* scene = DraftTool::scene(snapshotPath, "12", "", questionId, "", "5", "key");
        CCDirector::sharedDirector()->pushScene(scene);
        driver.advance(2);
        return driver.findRunning<DraftTool>();
    }

    CCNode* item(DraftTool* tool, int tag) { return tool->getMenu()->getChildByTag(tag); }
    unsigned toggleIndex(DraftTool* tool, int tag)
    {
        CCMenuItemToggle* t = dynamic_cast<CCMenuItemToggle*>(item(tool, tag));
        // 99 is no valid index for these two-state toggles, so a missing item or one of another
        // type fails the comparison instead of crashing.
        return t ? t->getSelectedIndex() : 99;
    }
    // Returns void because googletest's ASSERT macros require it. A failure here ends this helper,
    // not the test that called it.
    void tapItem(DraftTool* tool, int tag) { ASSERT_TRUE(driver.tap(item(tool, tag))) << "no item " << tag; }
    // Expects a pad whose bar is hidden or still on its first slide out: the button toggles, so a
    // bar already in view would be sent away. Each slide takes one second, and 1.1 leaves a
    // margin.
    void showBar(DraftTool* tool)
    {
        driver.advanceSeconds(1.1f);  // the opening slide
        tapItem(tool, DraftTool::TAG_BAR);
        driver.advanceSeconds(1.1f);
        ASSERT_FALSE(tool->isBarHidden());
    }
    // The text of the message label, tagged 9, or an empty string when no message is showing.
    std::string toast()
    {
        CCNode* label = driver.find("*/9");
        return label ? EngineDriver::labelText(label) : "";
    }
    CCRenderTexture* canvas(DraftTool* tool) { return tool->getPad()->getCanvas(); }

    CCScene* page = nullptr;
    std::string snapshotPath;
};

TEST_F(DraftToolTest, OpensWithTheBarOutOfViewAndThePenInUseShown)
{
    DraftTool* tool = open("77");
    ASSERT_NE(tool, nullptr);
    EXPECT_FALSE(missingPictureLogged(driver)) << "a picture of the scratch pad is missing";
    driver.advanceSeconds(1.1f);
    EXPECT_TRUE(tool->isBarHidden());
    EXPECT_EQ(toggleIndex(tool, DraftTool::TAG_BAR), 1u) << "the bar toggle offers to show the bar";
    // The edge handles show while the bar is hidden; the sliding test checks that they go when it
    // is shown.
    for (int tag = DraftTool::TAG_HANDLE_TOP; tag <= DraftTool::TAG_HANDLE_LEFT; ++tag)
        EXPECT_TRUE(EngineDriver::isShown(tool->getChildByTag(tag))) << "edge handle " << tag;
    // Pens leave to the left, to x -150, while the top buttons and the slider leave upward to y
    // 880, above the 768 high window.
    for (int tag = DraftTool::TAG_ERASER; tag <= DraftTool::TAG_PEN_LAST; ++tag)
        EXPECT_FLOAT_EQ(item(tool, tag)->getPositionX(), -150) << "pen " << tag << " slid out";
    EXPECT_FLOAT_EQ(item(tool, DraftTool::TAG_CLOSE)->getPositionX(), -150);
    for (int tag = DraftTool::TAG_CLEAR; tag <= DraftTool::TAG_DEMOS; ++tag)
        EXPECT_FLOAT_EQ(item(tool, tag)->getPositionY(), 880) << "button " << tag << " slid up";
    EXPECT_FLOAT_EQ(tool->getChildByTag(DraftTool::TAG_SLIDER)->getPositionY(), 880);

    // The pad draws with pen 6 from the start, and pen 6 shows as the one in use.
    EXPECT_EQ(tool->getPad()->getBrush(), 6);
    EXPECT_EQ(tool->getCurrentPen(), 6);
    // Pen tags are 500 plus the pen number, with 500 itself the eraser, so 506 is pen 6 and the
    // other toggles must be at 0.
    for (int tag = DraftTool::TAG_ERASER; tag <= DraftTool::TAG_PEN_LAST; ++tag)
        EXPECT_EQ(toggleIndex(tool, tag), tag == 506 ? 1u : 0u) << "pen toggle " << tag;

    ASSERT_NE(tool->getSnapshot(), nullptr);
    // The question picture starts faint, at 100 of 255, so that it does not hide the paper.
    EXPECT_EQ(tool->getSnapshot()->getOpacity(), 100);
    EXPECT_EQ(EngineDriver::textureFile(tool->getSnapshot()), snapshotPath);
}

// The page was just drawn into a picture, read back and encoded for the pad:
// a pushed scene is no scene change that hands the freed heap back, so the pad
// asks for it, and it is done once the pad settles.
TEST_F(DraftToolTest, OpeningHandsTheFreedHeapBackOnceThePadSettles)
{
    // A trim still pending from the fixture's own scene would satisfy the check after the push, so
    // it has to be over first.
    driver.advanceSeconds(1.f);
    ASSERT_FALSE(CCDirector::isHeapTrimPending()) << "the page settled";
    // Pushed by hand because open() advances two frames, and the request is to be seen after one.
    CCDirector::sharedDirector()->pushScene(DraftTool::scene(snapshotPath, "12", "", "77", "", "5", "key"));
    driver.advance(1);
    EXPECT_TRUE(CCDirector::isHeapTrimPending()) << "asked for while the tool bar slides out";
    // Longer than the one-second slide, so the pad is at rest by the end.
    driver.advanceSeconds(1.5f);
    EXPECT_FALSE(CCDirector::isHeapTrimPending()) << "done once the pad rests";
}

// The file names of the pictures of at least `pixels` texels that sprites
// under the node hold, render targets aside (those take memory only where
// something is drawn).
void collectLargePictures(CCNode* node, size_t pixels, std::vector<std::string>& out)
{
    // Lets a caller pass a missing node, which then adds nothing.
    if (!node) return;
    if (CCSprite* sprite = dynamic_cast<CCSprite*>(node)) {
        CCTexture2D* texture = sprite->getTexture();
        // A sprite may have no texture yet, and a render target's size says nothing about the
        // memory it really takes.
        if (texture && !texture->isRenderTarget() &&
            (size_t)texture->getPixelsWide() * (size_t)texture->getPixelsHigh() >= pixels)
            out.push_back(EngineDriver::textureFile(sprite));
    }
    // A node without children may return null instead of an empty array. The recursion visits the
    // whole tree, so pictures nested at any depth are found.
    if (CCArray* children = node->getChildren())
        for (unsigned i = 0; i < children->count(); ++i)
            collectLargePictures(static_cast<CCNode*>(children->objectAtIndex(i)), pixels, out);
}

// The scratch pad over a plain question picture, in a window of the given
// size on the software renderer (the same pixels on every machine), its
// question picture faded out so that the paper shows; then a pen stroke
// across it. Each frame is kept, and the pictures of at least a quarter of
// the window's texels the pad holds.
struct PaperRun {
    // File names as found, duplicates included, so that one picture held by two sprites shows up
    // twice.
    std::vector<std::string> largePictures;
    std::string snapshot;
    std::vector<std::vector<unsigned char>> frames;  // RGBA, rows from the top
    int width = 0, height = 0;
    // Frames after the first that the renderer did not redraw whole.
    int partFrames = 0;
};

// Makes one complete run in its own engine. If the picture cannot be saved or the pad does not
// open, it returns early with no frames, which the caller tests for.
PaperRun runPaper(int width, int height, bool onlyChanges)
{
    EngineDriver::Options o;
    o.renderer = "software";
    o.frameWidth = (float)width;
    o.frameHeight = (float)height;
    EngineDriver driver(o);
    ScreenMetricsGuard guard;
    // The metrics are taken from the director, since a window of another size need not have the
    // design size as its logical size.
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    setScreenMetrics(win.width, win.height);
    deviceType = "windows";
    CCRenderer* renderer = CCRenderer::sharedRenderer();
    // Set before the first scene runs, so the whole run is drawn in one mode.
    renderer->setRedrawsOnlyChanges(onlyChanges);
    driver.run(CCScene::create());
    Utils::makeDirectory(driver.dataDir() + "DraftTool/");
    CCRenderTexture* page = CCRenderTexture::create((int)screenWidth, (int)screenHeight);
    page->clear(0.2f, 0.3f, 0.8f, 1);
    PaperRun run;
    if (!page->saveToFile("DraftTool/TemporaryDemo.png", kCCImageFormatPNG)) return run;
    run.snapshot = driver.dataDir() + "DraftTool/TemporaryDemo.png";
    CCDirector::sharedDirector()->pushScene(DraftTool::scene(run.snapshot, "12", "", "77", "", "5", "key"));
    driver.advanceSeconds(1.2f);  // the tool bar slides out of view
    DraftTool* tool = driver.findRunning<DraftTool>();
    if (!tool || !tool->getSnapshot()) return run;
    // At 1366 x 768 the limit is 262272 texels, which leaves out buttons and handles but catches a
    // background picture even at half the window's width and height.
    collectLargePictures(tool, (size_t)(screenWidth * screenHeight / 4), run.largePictures);
    tool->getSnapshot()->setOpacity(0);
    // Draws one frame and stores its pixels. An entry is added even if the frame cannot be read,
    // so the same index means the same moment in both runs.
    auto keepFrame = [&]() {
        driver.advance();
        run.frames.emplace_back();
        if (CCImage* frame = renderer->readFrame()) {
            // The bytes are copied because the image is released right after.
            run.frames.back().assign(frame->getData(), frame->getData() + frame->getDataLen());
            run.width = frame->getWidth();
            run.height = frame->getHeight();
            frame->release();
        }
        // The first frame is not counted: the picture's opacity has just changed, so a large
        // redraw there says nothing about the stroke.
        if (run.frames.size() > 1 && !renderer->lastFrameWasWhole()) ++run.partFrames;
    };
    // This frame holds the paper alone and must come before the touch, as the caller compares
    // frame 0 with the art.
    keepFrame();
    driver.touchDown(ccp(300, 300));
    // Twenty moves of (30, 8) end at (900, 460), where the finger lifts. With the frame before and
    // the one after, a run has 22 frames.
    for (int i = 1; i <= 20; ++i) {
        driver.touchMove(ccp(300 + 30.f * i, 300 + 8.f * i));
        keepFrame();
    }
    driver.touchUp(ccp(900, 460));
    keepFrame();
    // The renderer is shared, so the setting is switched back on after a run that had it off.
    renderer->setRedrawsOnlyChanges(true);
    return run;
}

// The squared paper under the drawing looks as the pad's art draws it, but no
// picture of the window's size beside the question's is held for it: while
// the pad shows, that would be 4 MiB more (and a scaled copy as large again
// in a window while the pupil draws). At the design size its pixels are the
// art's; in the window a 1366x768 screen leaves, where every picture is
// scaled, the paper has no seam; and at both, the frames of a stroke that
// redraw only what changed are the frames drawn whole.
TEST(ScratchPadPaper, LooksAsTheArtWithoutAPictureOfTheWindow)
{
    const int sizes[][2] = {{1366, 768}, {1284, 722}};
    for (const auto& size : sizes) {
        const std::string window = std::to_string(size[0]) + "x" + std::to_string(size[1]);
        // Two runs with the same input, differing only in whether unchanged parts are redrawn, so
        // any difference in pixels comes from partial redrawing.
        const PaperRun changes = runPaper(size[0], size[1], true);
        const PaperRun whole = runPaper(size[0], size[1], false);
        ASSERT_FALSE(changes.frames.empty()) << "the pad did not open, window " << window;
        std::string names;
        for (const std::string& name : changes.largePictures) names += " " + name;
        // Comparing whole lists also fails when the question's picture was not found at all, which
        // would mean the search itself does not work.
        EXPECT_EQ(changes.largePictures, std::vector<std::string>{changes.snapshot})
            << "window-sized pictures held by the pad:" << names << ", window " << window;

        // The paper alone, before the stroke. Away from the edge handles and
        // the tool bar's toggle, each pixel within a step of the art's at the
        // design size; in the smaller window, no seam between the bands of
        // squares lets the frame's dark clear colour through.
        ASSERT_EQ(changes.width, size[0]);
        ASSERT_EQ(changes.height, size[1]);
        const std::vector<unsigned char>& paper = changes.frames.front();
        CCImage art;
        const std::string artPath = CCFileUtils::sharedFileUtils()->fullPathForFilename("Draft_bg.png");
        // Only at the design size does one art pixel land on one window pixel; scaled, there is no
        // exact pixel to compare with.
        const bool designSize = size[0] == 1366;
        if (designSize) ASSERT_TRUE(art.initWithImageFile(artPath.c_str())) << artPath;
        int unlike = 0;
        std::string first;
        for (int y = 80; y < size[1] - 80; ++y)
            for (int x = 80; x < size[0] - 80; ++x) {
                // Four bytes per pixel, rows from the top, so pixel (x, y) starts at (y * width +
                // x) * 4.
                const unsigned char* p = &paper[((size_t)y * size[0] + x) * 4];
                // Packed with red in the highest byte, the order the colour helpers and the art's
                // pixelAt use.
                const unsigned got = (unsigned)p[0] << 24 | (unsigned)p[1] << 16 | (unsigned)p[2] << 8 | p[3];
                bool fine;
                std::string expected;
                if (designSize) {
                    const unsigned want = art.pixelAt(x, y);
                    // The larger value comes first because unsigned subtraction would wrap: 3
                    // against 4 gives 1, not a huge number.
                    const auto near = [](unsigned a, unsigned b) { return (a > b ? a - b : b - a) <= 1; };
                    fine = near(redOf(got), redOf(want)) && near(greenOf(got), greenOf(want)) &&
                           near(blueOf(got), blueOf(want));
                    expected = "the art's " + hex(want);
                } else {
                    // A lower limit for each channel: scaling may blend the paper's pale colours,
                    // but a dark seam pulls a channel below its limit.
                    fine = p[0] >= 205 && p[1] >= 225 && p[2] >= 240;
                    expected = "the paper's pale colours";
                }
                // The counter goes up for each bad pixel, since && reaches it only for those, and
                // the text is built just for the first one.
                if (!fine && unlike++ == 0)
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") from the top: " + hex(got) +
                            ", not " + expected;
            }
        EXPECT_EQ(unlike, 0) << "pixels unlike the paper, window " << window << ", the first at " << first;

        // Equal lengths are required before the loop indexes both lists together.
        ASSERT_EQ(whole.frames.size(), changes.frames.size()) << window;
        // Of the 22 frames 21 can count, so 15 leaves room for a few whole redraws. Without this
        // check the comparison below could pass with partial redrawing never used.
        EXPECT_GE(changes.partFrames, 15) << "stroke frames redraw only around the pen, window " << window;
        for (size_t i = 0; i < whole.frames.size(); ++i)
            EXPECT_TRUE(whole.frames[i] == changes.frames[i])
                << "frame " << i << " unlike the frame drawn whole, window " << window;
    }
}

TEST_F(DraftToolTest, ThePagePictureIsReadFromThePathItWasSavedTo)
{
    // The second path has one letter too many, ending in \"pnge\", and must still lead to the
    // saved picture.
    for (const std::string& given : {snapshotPath, snapshotPath + "e"}) {
        CCDirector::sharedDirector()->pushScene(DraftTool::scene(given, "12", "", "77", "", "5", "key"));
        driver.advance(2);
        DraftTool* tool = driver.findRunning<DraftTool>();
        ASSERT_NE(tool, nullptr);
        ASSERT_NE(tool->getSnapshot(), nullptr) << "given " << given;
        EXPECT_EQ(EngineDriver::textureFile(tool->getSnapshot()), snapshotPath) << "given " << given;
        // Popped before the next round so that findRunning finds the newly pushed pad.
        CCDirector::sharedDirector()->popScene();
        driver.advance(2);
    }
}

TEST_F(DraftToolTest, TheBarSlidesInAndOutInOneSecond)
{
    DraftTool* tool = open("77");
    ASSERT_NE(tool, nullptr);
    showBar(tool);
    EXPECT_EQ(toggleIndex(tool, DraftTool::TAG_BAR), 0u);
    for (int tag = DraftTool::TAG_HANDLE_TOP; tag <= DraftTool::TAG_HANDLE_LEFT; ++tag)
        EXPECT_FALSE(tool->getChildByTag(tag)->isVisible()) << "edge handle " << tag;
    const float W = screenWidth;
    // At W = 1366 the five top buttons stand 90 apart, from x 686 to 1046. The pen column's 500
    // sits at 652.8, which is 0.85 of the height 768.
    struct Place {
        int tag;
        float x, y;
    } places[] = {{600, 0, 768},       {602, W - 680, 730}, {603, W - 590, 730}, {604, W - 500, 730},
                  {605, W - 410, 730}, {606, W - 320, 730}, {500, 0, 652.8f}};
    for (const Place& p : places) {
        EXPECT_FLOAT_EQ(item(tool, p.tag)->getPositionX(), p.x) << "item " << p.tag;
        EXPECT_FLOAT_EQ(item(tool, p.tag)->getPositionY(), p.y) << "item " << p.tag;
    }
    // The pens are spaced by their own picture height, so the expected places are computed from
    // it: pen 1 at 138.24, pen 3 at 138.24 plus 2.8 heights.
    const float penHeight = item(tool, 501)->getContentSize().height;
    for (int i = 1; i <= 6; ++i)
        EXPECT_FLOAT_EQ(item(tool, 500 + i)->getPositionY(), 138.24f + 1.4f * penHeight * (i - 1)) << "pen " << i;
    EXPECT_FLOAT_EQ(tool->getChildByTag(DraftTool::TAG_SLIDER)->getPositionX(), W - 130);

    tapItem(tool, DraftTool::TAG_BAR);
    // Strictly between the two resting places, which shows that the bar slides and does not jump.
    driver.advanceSeconds(0.5f);
    EXPECT_GT(item(tool, 603)->getPositionY(), 730) << "half way up";
    EXPECT_LT(item(tool, 603)->getPositionY(), 880) << "half way up";
    // Together with the half second before, this passes the full second of the slide.
    driver.advanceSeconds(0.6f);
    EXPECT_TRUE(tool->isBarHidden());
    EXPECT_FLOAT_EQ(item(tool, 603)->getPositionY(), 880);
    EXPECT_FLOAT_EQ(item(tool, 503)->getPositionX(), -150);
}

TEST_F(DraftToolTest, MoveZoomAndPensFollowTheirRules)
{
    // Move mode and zoom exclude each other: \"zm\" leaves the zoom and enters move mode. Choosing
    // a pen ends move mode but not the zoom, as \"m3\" and \"z2\" show, and the last message stays
    // that of the m or z key.
    struct Case {
        const char* taps;  // m = write/move, z = zoom, digits = pens
        bool move, zoomed;
        int pen;
        const char* lastToast;
    } cases[] = {
        {"m", true, false, 6, "move"},      {"mm", false, false, 6, "write"},    {"z", false, true, 6, "narrow"},
        {"zz", false, false, 6, "enlarge"}, {"mz", false, true, 6, "narrow"},    {"zm", true, false, 6, "move"},
        {"m3", false, false, 3, "move"},    {"z2", false, true, 2, "narrow"},    {"m0", false, false, 0, "move"},
        {"zmm", false, false, 6, "write"},  {"mzz", false, false, 6, "enlarge"},
    };
    for (const Case& c : cases) {
        // Each case gets a newly opened pad, so no mode or pen is left over from the case before.
        DraftTool* tool = open("77");
        ASSERT_NE(tool, nullptr);
        showBar(tool);
        // The canvas position before any tap, to which it must return when the zoom ends.
        const CCPoint home = canvas(tool)->getPosition();
        for (const char* t = c.taps; *t; ++t) {
            if (*t == 'm') tapItem(tool, DraftTool::TAG_MOVE);
            if (*t == 'z') tapItem(tool, DraftTool::TAG_ZOOM);
            // A digit is turned into a tag by its offset from '0': '3' gives 500 + 3 = 503.
            if (*t >= '0' && *t <= '6') tapItem(tool, DraftTool::TAG_ERASER + (*t - '0'));
        }
        EXPECT_EQ(tool->isMoveMode(), c.move) << "taps " << c.taps;
        EXPECT_EQ(tool->isZoomedOut(), c.zoomed) << "taps " << c.taps;
        EXPECT_FALSE(tool->isMoveMode() && tool->isZoomedOut()) << "taps " << c.taps;
        EXPECT_EQ(toggleIndex(tool, DraftTool::TAG_MOVE), c.move ? 1u : 0u) << "taps " << c.taps;
        EXPECT_EQ(toggleIndex(tool, DraftTool::TAG_ZOOM), c.zoomed ? 1u : 0u) << "taps " << c.taps;
        EXPECT_EQ(tool->getCurrentPen(), c.pen) << "taps " << c.taps;
        EXPECT_EQ(tool->getPad()->getBrush(), c.pen) << "taps " << c.taps;
        // The toggles act as one group: the pen in use is at 1 and the others, eraser included, at
        // 0.
        for (int tag = DraftTool::TAG_ERASER; tag <= DraftTool::TAG_PEN_LAST; ++tag)
            EXPECT_EQ(toggleIndex(tool, tag), tag - 500 == c.pen ? 1u : 0u) << "taps " << c.taps << " pen " << tag;
        if (c.zoomed) {
            EXPECT_FLOAT_EQ(canvas(tool)->getScale(), 0.5f) << "taps " << c.taps;
            EXPECT_FLOAT_EQ(canvas(tool)->getPositionX(), screenWidth / 2) << "taps " << c.taps;
            EXPECT_FLOAT_EQ(canvas(tool)->getPositionY(), screenHeight / 2) << "taps " << c.taps;
        } else {
            EXPECT_FLOAT_EQ(canvas(tool)->getScale(), 1.f) << "taps " << c.taps;
            EXPECT_TRUE(canvas(tool)->getPosition().equals(home)) << "taps " << c.taps << ": back where it was";
        }
        EXPECT_EQ(toast(), LanguagePack::getStringForKey(c.lastToast)) << "taps " << c.taps;
        // Takes the pad off the stack so the next case again opens over the page.
        CCDirector::sharedDirector()->popScene();
        driver.advance(2);
    }
}

TEST_F(DraftToolTest, TheSliderSetsTheQuestionPicturesOpacity)
{
    DraftTool* tool = open("77");
    ASSERT_NE(tool, nullptr);
    showBar(tool);
    CCNode* line = tool->getChildByTag(DraftTool::TAG_SLIDER);
    CCNode* knob = EngineDriver::find(line, "*");
    ASSERT_NE(knob, nullptr);
    const unsigned stampsBefore = tool->getPad()->stampCount();
    // The knob travels between x 90 and 230, and opacity is the share of those 140 units times
    // 255, cut to a whole number: x 160 gives 70 / 140 * 255 = 127.5, so 127. Drags past either
    // end stop there, as 400 and -100 do.
    struct Drag {
        float toX;  // in the line's space
        int opacity;
        float knobX;
    } drags[] = {{400, 255, 230}, {-100, 0, 90}, {160, 127, 160}, {230, 255, 230}, {90, 0, 90}};
    for (const Drag& d : drags) {
        // Worked out anew for each drag, because the previous one left the knob somewhere else.
        const CCPoint from = EngineDriver::worldCenter(knob);
        const CCPoint to = line->convertToWorldSpace(ccp(d.toX, 40));
        driver.drag(from, to, 4);
        driver.advance();
        EXPECT_EQ(tool->getSnapshot()->getOpacity(), d.opacity) << "knob dragged to " << d.toX;
        EXPECT_FLOAT_EQ(knob->getPositionX(), d.knobX) << "knob dragged to " << d.toX;
        EXPECT_NE(EngineDriver::textureFile(knob).find("demo_Recording_opacity-focus.png"), std::string::npos)
            << "the knob at rest after the drag";
    }
    // The slider must keep its touches to itself, although the pad lies under it.
    EXPECT_EQ(tool->getPad()->stampCount(), stampsBefore) << "dragging the slider drew on the pad";

    // With the question picture fully shown, what the pupil draws still shows.
    driver.drag(EngineDriver::worldCenter(knob), line->convertToWorldSpace(ccp(400, 40)), 4);
    // Needed for what follows: only over a fully opaque picture does the check show that strokes
    // are drawn above it.
    ASSERT_EQ(tool->getSnapshot()->getOpacity(), 255);
    tapItem(tool, 505);                            // red
    driver.drag(ccp(560, 300), ccp(760, 300), 4);  // across the page's blue box
    driver.advance();
    // The middle of the stroke, over the blue box. The box's own blue is 200, so a blue value
    // below 100 cannot come from it.
    const unsigned shown = driver.pixelAt(ccp(660, 300));
    EXPECT_GT(redOf(shown), 200u) << "a red stroke over the opaque picture: " << hex(shown);
    EXPECT_LT(blueOf(shown), 100u) << "a red stroke over the opaque picture: " << hex(shown);
    struct Rule {
        float x;
        int opacity;
    } rules[] = {{90, 0}, {230, 255}, {140, 91}, {0, 0}, {500, 255}};
    // The same conversion without a touch: x 140 gives 50 / 140 * 255 = 91.07, so 91, and x values
    // off the line give 0 or 255.
    for (const Rule& r : rules) EXPECT_EQ(DraftTool::opacityForKnob(r.x), r.opacity) << "x " << r.x;
}

TEST_F(DraftToolTest, EdgesAndMoveModePanTheCanvasWithinItsLimits)
{
    DraftTool* tool = open("77");
    ASSERT_NE(tool, nullptr);
    driver.advanceSeconds(1.1f);
    const float W = screenWidth, H = screenHeight;
    // The canvas position is its centre. At x 1024 the 2048 wide canvas has its left edge on the
    // window's left edge, and at y 0 its lower half is below the window.
    ASSERT_TRUE(canvas(tool)->getPosition().equals(ccp(1024, 0)));
    // The drags build on each other. From 924 the third asks for -1360 but stops at 342, where the
    // canvas's right edge meets the window's. The fourth goes from 300 by +740 to 1040 and stops
    // at 768, and the fifth would reach 1632 and stops at 1024.
    struct Pan {
        CCPoint from, to;
        CCPoint expected;
        bool draws;
        const char* what;
    } pans[] = {
        {ccp(1360, 300), ccp(1260, 300), ccp(924, 0), false, "from the right edge"},
        {ccp(683, 5), ccp(683, 305), ccp(924, 300), false, "from the bottom edge"},
        {ccp(1360, 300), ccp(0, 300), ccp(W - 1024, 300), false, "left as far as it goes"},
        {ccp(683, 760), ccp(683, 1500), ccp(W - 1024, H), false, "up as far as it goes"},
        {ccp(10, 300), ccp(1300, 300), ccp(1024, H), false, "right as far as it goes"},
        {ccp(600, 400), ccp(500, 300), ccp(1024, H), true, "away from the edges it draws"},
    };
    for (const Pan& p : pans) {
        // Taken anew for each drag, since the last one does add stamps.
        const unsigned stamps = tool->getPad()->stampCount();
        driver.drag(p.from, p.to, 5);
        driver.advance();
        EXPECT_FLOAT_EQ(canvas(tool)->getPositionX(), p.expected.x) << p.what;
        EXPECT_FLOAT_EQ(canvas(tool)->getPositionY(), p.expected.y) << p.what;
        EXPECT_EQ(tool->getPad()->stampCount() > stamps, p.draws) << p.what;
        // Checked after each release, so a handle left dark by any of the drags is noticed.
        for (int tag = DraftTool::TAG_HANDLE_TOP; tag <= DraftTool::TAG_HANDLE_LEFT; ++tag) {
            const ccColor3B c = static_cast<CCSprite*>(tool->getChildByTag(tag))->getColor();
            EXPECT_TRUE(c.r == 194 && c.g == 174 && c.b == 97) << p.what << ": handle " << tag << " colour back";
        }
    }
    // While an edge is held its handle darkens.
    driver.touchDown(ccp(5, 300));
    driver.advance();
    // Read while the finger is still down, as the colour goes back on release.
    const ccColor3B held = static_cast<CCSprite*>(tool->getChildByTag(DraftTool::TAG_HANDLE_LEFT))->getColor();
    EXPECT_TRUE(held.r == 130 && held.g == 100 && held.b == 30) << "left handle while held";
    driver.touchUp(ccp(5, 300));
    driver.advance();

    // Move mode pans from anywhere and draws nothing.
    showBar(tool);
    tapItem(tool, DraftTool::TAG_MOVE);
    unsigned stamps = tool->getPad()->stampCount();
    // The same drag that drew in the table above; in move mode it shifts the canvas by (-100,
    // -100) instead.
    driver.drag(ccp(600, 400), ccp(500, 300), 5);
    driver.advance();
    EXPECT_FLOAT_EQ(canvas(tool)->getPositionX(), 924) << "move mode";
    EXPECT_FLOAT_EQ(canvas(tool)->getPositionY(), H - 100) << "move mode";
    EXPECT_EQ(tool->getPad()->stampCount(), stamps) << "move mode drew";

    // Zoomed out, an edge drag does not move the canvas; the move key then
    // returns to full size and enters move mode.
    tapItem(tool, DraftTool::TAG_ZOOM);
    // Zoomed out, the canvas sits in the middle of the window, so this differs from the place it
    // had in move mode.
    const CCPoint zoomed = canvas(tool)->getPosition();
    driver.drag(ccp(5, 300), ccp(300, 300), 5);
    driver.advance();
    EXPECT_TRUE(canvas(tool)->getPosition().equals(zoomed)) << "zoomed out, the edge drag moved the canvas";
    tapItem(tool, DraftTool::TAG_MOVE);
    EXPECT_TRUE(tool->isMoveMode());
    EXPECT_FALSE(tool->isZoomedOut());
    EXPECT_FLOAT_EQ(canvas(tool)->getScale(), 1.f);
    // The position from before the zoom, 924, is restored, not the starting 1024.
    EXPECT_FLOAT_EQ(canvas(tool)->getPositionX(), 924) << "back where it was before zooming";
}

TEST_F(DraftToolTest, TheCalculatorKeyOpensAndClosesTheCalculator)
{
    DraftTool* tool = open("77");
    ASSERT_NE(tool, nullptr);
    showBar(tool);
    tapItem(tool, DraftTool::TAG_CALCULATOR);
    Tools_Calculator* calc = dynamic_cast<Tools_Calculator*>(tool->getChildByTag(DraftTool::TAG_CALCULATOR_PANEL));
    ASSERT_NE(calc, nullptr) << "the first press opens it";
    EXPECT_EQ(calc->getZOrder(), 2);
    EXPECT_NEAR(calc->getPanel()->boundingBox().size.height, 500, 0.01);
    EXPECT_TRUE(calc->getPanel()->getPosition().equals(ccp(300, 384)));
    // Its keys work over the pad and draw nothing.
    const unsigned stamps = tool->getPad()->stampCount();
    // The digit key is found by its tag, 7. It must reach the calculator and not the pad
    // underneath.
    ASSERT_TRUE(driver.tap(EngineDriver::find(calc, "*/*/7")));
    EXPECT_EQ(calc->getDisplayText(), "7");
    EXPECT_EQ(tool->getPad()->stampCount(), stamps) << "a calculator key drew on the pad";
    tapItem(tool, DraftTool::TAG_CALCULATOR);
    // The button removes the panel at once, so calc must not be used from here until it is fetched
    // again.
    EXPECT_EQ(tool->getChildByTag(DraftTool::TAG_CALCULATOR_PANEL), nullptr) << "the second press closes it";
    tapItem(tool, DraftTool::TAG_CALCULATOR);
    ASSERT_NE(tool->getChildByTag(DraftTool::TAG_CALCULATOR_PANEL), nullptr) << "the third opens it again";
    // The third press puts up a panel again, so the pointer is looked up anew.
    calc = dynamic_cast<Tools_Calculator*>(tool->getChildByTag(DraftTool::TAG_CALCULATOR_PANEL));
    ASSERT_TRUE(driver.tap(EngineDriver::find(calc, "*/*/23")));
    // The panel's own key gets a frame to take effect before the tool is searched.
    driver.advance();
    EXPECT_EQ(tool->getChildByTag(DraftTool::TAG_CALCULATOR_PANEL), nullptr) << "its own close key";
}

TEST_F(DraftToolTest, ClearEmptiesTheCanvas)
{
    DraftTool* tool = open("77");
    ASSERT_NE(tool, nullptr);
    showBar(tool);
    driver.drag(ccp(300, 300), ccp(600, 350), 5);
    driver.advance();
    // The middle of the stroke from (300, 300) to (600, 350).
    const CCPoint c = tool->getPad()->canvasPoint(ccp(450, 325));
    // Proves there is something to clear; otherwise the zero below would pass on a canvas that was
    // never drawn on.
    ASSERT_GT(alphaOf(canvasPixel(canvas(tool), (int)c.x, (int)c.y)), 0u);
    tapItem(tool, DraftTool::TAG_CLEAR);
    EXPECT_EQ(alphaOf(canvasPixel(canvas(tool), (int)c.x, (int)c.y)), 0u);
    EXPECT_EQ(toast(), LanguagePack::getStringForKey("clear"));
    // Long enough for the message to fade out and be removed from the scene.
    driver.advanceSeconds(2.1f);
    EXPECT_EQ(driver.find("*/9"), nullptr) << "the message fades and goes";
}

TEST_F(DraftToolTest, TheDrawingIsKeptPerQuestion)
{
    DraftTool* tool = open("77");
    ASSERT_NE(tool, nullptr);
    showBar(tool);
    tapItem(tool, 505);  // red
    driver.drag(ccp(400, 400), ccp(700, 450), 6);
    driver.advance();
    // The middle of the red stroke. The same canvas point c is read again after each reopening
    // below.
    const CCPoint at = ccp(550, 425);
    const CCPoint c = tool->getPad()->canvasPoint(at);
    const unsigned drawn = canvasPixel(canvas(tool), (int)c.x, (int)c.y);
    ASSERT_GT(alphaOf(drawn), 200u) << hex(drawn);

    // Leaves through the close button, which is what writes the drawing to its file.
    tapItem(tool, DraftTool::TAG_CLOSE);
    driver.advance(2);
    EXPECT_EQ(CCDirector::sharedDirector()->getRunningScene(), page) << "closing pops back to the question";
    const std::string saved = driver.dataDir() + "DraftTool/77.png";
    // Created with new, so it is released by hand once its pixels have been checked.
    CCImage* picture = new CCImage();
    ASSERT_TRUE(picture->initWithImageFile(saved.c_str())) << saved;
    // Half the 2048 x 1536 canvas in each direction.
    EXPECT_EQ(picture->getWidth(), 1024);
    EXPECT_EQ(picture->getHeight(), 768);
    // The whole canvas at half size: canvas pixel (x, y) is picture (x/2, y/2).
    const unsigned inFile = pixelFromBottom(picture, (int)c.x / 2, (int)c.y / 2);
    EXPECT_GT(alphaOf(inFile), 150u) << "the stroke in the file: " << hex(inFile);
    EXPECT_GT(redOf(inFile), 200u) << "red in the file: " << hex(inFile);
    picture->release();

    // The same question: the drawing is back where it was.
    tool = open("77");
    ASSERT_NE(tool, nullptr);
    const unsigned back = canvasPixel(canvas(tool), (int)c.x, (int)c.y);
    // A looser limit than the 200 before saving, because the stroke has been scaled to half size
    // and back.
    EXPECT_GT(alphaOf(back), 150u) << "reopened: " << hex(back);
    EXPECT_GT(redOf(back), 200u) << "reopened: " << hex(back);
    EXPECT_LT(greenOf(back), 120u) << "reopened: " << hex(back);
    // In the window the stroke is blended with what lies below it, so red is compared with green
    // and not with a fixed value.
    const unsigned shown = driver.pixelAt(at);
    EXPECT_GT(redOf(shown), greenOf(shown) + 60) << "the drawing shows on screen: " << hex(shown);
    CCDirector::sharedDirector()->popScene();
    driver.advance(2);

    // Another question starts empty, and keeps its own file.
    tool = open("78");
    ASSERT_NE(tool, nullptr);
    const unsigned other = canvasPixel(canvas(tool), (int)c.x, (int)c.y);
    EXPECT_EQ(alphaOf(other), 0u) << "question 78 shows 77's drawing: " << hex(other);
    // The steps of showBar, written out. Nothing is drawn on this pad, and closing it must still
    // write a file.
    driver.advanceSeconds(1.1f);
    tapItem(tool, DraftTool::TAG_BAR);
    driver.advanceSeconds(1.1f);
    tapItem(tool, DraftTool::TAG_CLOSE);
    driver.advance(2);
    EXPECT_TRUE(isFileInWritablePath("DraftTool/78.png"));

    // Drawing again over 77 and closing replaces its file; the reopened pad
    // shows the new drawing, not a remembered copy of the old one.
    tool = open("77");
    ASSERT_NE(tool, nullptr);
    showBar(tool);
    // The old drawing has come back into the canvas, so it is cleared before the new one is made.
    tapItem(tool, DraftTool::TAG_CLEAR);
    tapItem(tool, 502);  // blue
    driver.drag(ccp(400, 200), ccp(700, 250), 6);
    driver.advance();
    tapItem(tool, DraftTool::TAG_CLOSE);
    driver.advance(2);
    tool = open("77");
    ASSERT_NE(tool, nullptr);
    // Read where the red stroke was. The blue one runs 200 lower, so paint here could only be the
    // old picture.
    const unsigned cleared = canvasPixel(canvas(tool), (int)c.x, (int)c.y);
    EXPECT_EQ(alphaOf(cleared), 0u) << "the old red stroke came back: " << hex(cleared);
    // The middle of the blue stroke from (400, 200) to (700, 250).
    const CCPoint blue = tool->getPad()->canvasPoint(ccp(550, 225));
    const unsigned now = canvasPixel(canvas(tool), (int)blue.x, (int)blue.y);
    EXPECT_GT(blueOf(now), 200u) << "the new blue stroke: " << hex(now);
}

// Reopened, the kept drawing goes back into the canvas only where its strokes
// are (the rest of the 2048 x 1536 canvas stays unwritten, and the pad shows
// and scales only that part), with the pixels the whole picture drawn at
// twice its size gives.
TEST_F(DraftToolTest, AReopenedDrawingWritesOnlyWhereItsStrokesAre)
{
    DraftTool* tool = open("81");
    ASSERT_NE(tool, nullptr);
    showBar(tool);
    tapItem(tool, 505);  // red
    driver.drag(ccp(400, 400), ccp(700, 450), 6);
    tapItem(tool, 502);  // blue
    // The two strokes together span x 400 to 700 and y 300 to 450, the box the written area is
    // measured against.
    driver.drag(ccp(420, 300), ccp(600, 350), 6);
    driver.advance();
    tapItem(tool, DraftTool::TAG_CLOSE);
    driver.advance(2);

    tool = open("81");
    ASSERT_NE(tool, nullptr);
    CCRenderTexture* reopened = canvas(tool);
    int x0, y0, x1, y1;
    // Fills in the bounds of what was written into the texture and returns false if nothing was.
    ASSERT_TRUE(reopened->getSprite()->getTexture()->drawnArea(x0, y0, x1, y1)) << "nothing came back";
    const CCPoint from = tool->getPad()->canvasPoint(ccp(400, 300)), to = tool->getPad()->canvasPoint(ccp(700, 450));
    EXPECT_LE(x0, (int)from.x) << "the strokes start at " << from.x;
    EXPECT_GE(x1, (int)to.x) << "the strokes end at " << to.x;
    // An eighth of the canvas is 393216 pixels. The strokes' box is 300 x 150 = 45000, so there is
    // ample room for the brush width, yet writing the whole canvas fails.
    EXPECT_LT((x1 - x0) * (y1 - y0), DraftPad::kCanvasWidth * DraftPad::kCanvasHeight / 8)
        << "written: " << x0 << "," << y0 << " to " << x1 << "," << y1;

    // The whole kept picture at twice its size, as it used to go back.
    CCRenderTexture* whole = CCRenderTexture::create(DraftPad::kCanvasWidth, DraftPad::kCanvasHeight);
    ASSERT_NE(whole, nullptr);
    const std::string saved = driver.dataDir() + "DraftTool/81.png";
    // Drops any cached texture under this name, so the comparison picture is read from the file
    // itself.
    CCTextureCache::sharedTextureCache()->removeTextureForKey(saved.c_str());
    CCSprite* picture = CCSprite::create(saved.c_str());
    ASSERT_NE(picture, nullptr) << saved;
    // The 1024 x 768 picture at twice its size fills the target exactly when its centre is at
    // (1024, 768).
    picture->setScale(2);
    picture->setPosition(ccp(1024, screenHeight));
    // Transparent to begin with, like the unwritten part of the reopened canvas, so pixels without
    // strokes match.
    whole->beginWithClear(0, 0, 0, 0);
    picture->visit();
    whole->end();
    CCImage* expected = whole->newCCImage();
    CCImage* actual = reopened->newCCImage();
    ASSERT_TRUE(expected && actual);
    size_t differing = 0, strokes = 0;
    std::string first;
    for (int y = 0; y < DraftPad::kCanvasHeight; ++y)
        for (int x = 0; x < DraftPad::kCanvasWidth; ++x) {
            const unsigned e = expected->pixelAt(x, y), a = actual->pixelAt(x, y);
            // Counts painted pixels in the expected image, since two empty images would also
            // match.
            strokes += alphaOf(e) != 0;
            if (e == a) continue;
            // Only the first difference is written down; the rest are just counted.
            if (first.empty()) first = std::to_string(x) + "," + std::to_string(y) + ": " + hex(e) + " / " + hex(a);
            ++differing;
        }
    EXPECT_GT(strokes, 1000u) << "the kept picture holds no strokes";
    EXPECT_EQ(differing, 0u) << "pixels unlike the whole picture's, the first at " << first;
    // Both images came from newCCImage, which hands them to the caller to release.
    expected->release();
    actual->release();
}

TEST_F(DraftToolTest, AFailedSaveKeepsTheEarlierDrawing)
{
    DraftTool* tool = open("77");
    ASSERT_NE(tool, nullptr);
    showBar(tool);
    driver.drag(ccp(400, 400), ccp(700, 450), 6);
    tapItem(tool, DraftTool::TAG_CLOSE);
    driver.advance(2);
    const std::string saved = driver.dataDir() + "DraftTool/77.png";
    // File facts from the first save, compared after the failed one.
    struct stat before;
    ASSERT_EQ(stat(saved.c_str(), &before), 0);

    // Something in the way of the new picture: the write cannot happen.
    ASSERT_EQ(mkdir((driver.dataDir() + "DraftTool/77.part.png").c_str(), 0755), 0);
    tool = open("77");
    ASSERT_NE(tool, nullptr);
    showBar(tool);
    // The canvas is emptied first, so a save that went through after all would replace the stroke
    // with nothing and be noticed.
    tapItem(tool, DraftTool::TAG_CLEAR);
    tapItem(tool, DraftTool::TAG_CLOSE);
    driver.advance(2);
    EXPECT_EQ(CCDirector::sharedDirector()->getRunningScene(), page) << "the pad still closes";
    EXPECT_TRUE(driver.logContains("DraftTool: could not keep the drawing as DraftTool/77.png"));
    struct stat after;
    ASSERT_EQ(stat(saved.c_str(), &after), 0) << "the earlier drawing is gone";
    // An empty picture would compress to another size than one with a stroke, so an equal size
    // speaks for the old file.
    EXPECT_EQ(after.st_size, before.st_size) << "the earlier drawing was overwritten";
    tool = open("77");
    ASSERT_NE(tool, nullptr);
    // The middle of the first stroke, which must be loaded again although the pad was cleared
    // before the failed save.
    const CCPoint c = tool->getPad()->canvasPoint(ccp(550, 425));
    EXPECT_GT(alphaOf(canvasPixel(canvas(tool), (int)c.x, (int)c.y)), 0u) << "the earlier drawing is shown";
}

TEST_F(DraftToolTest, QuestionIdsThatAreNoNumbersNameNoFile)
{
    // An id must consist of digits and not be too long. Signs, dots and slashes give an empty
    // name, and so does the 20 digit number, although it is all digits.
    struct Case {
        const char* id;
        const char* file;
    } cases[] = {{"77", "DraftTool/77.png"},
                 {"0", "DraftTool/0.png"},
                 {"", ""},
                 {"../77", ""},
                 {"7/7", ""},
                 {"77.png", ""},
                 {"-3", ""},
                 {"12345678901234567890", ""}};
    for (const Case& c : cases) EXPECT_EQ(DraftTool::drawingFile(c.id), c.file) << "id \"" << c.id << "\"";

    // Joined to the folder name without a check, this id would lead to escape.png one level above
    // DraftTool/, which is where the test looks at the end.
    DraftTool* tool = open("../escape");
    ASSERT_NE(tool, nullptr);
    showBar(tool);
    driver.drag(ccp(400, 400), ccp(700, 450), 6);
    tapItem(tool, DraftTool::TAG_CLOSE);
    driver.advance(2);
    // Having no file to write to must not keep the pad from closing.
    EXPECT_EQ(CCDirector::sharedDirector()->getRunningScene(), page) << "the pad still closes";
    struct stat st;
    EXPECT_NE(stat((driver.dataDir() + "escape.png").c_str(), &st), 0) << "a file was written outside DraftTool/";
}

TEST_F(DraftToolTest, TheFolderIsMadeWhenMissingAndAMissingPictureIsNoCrash)
{
    // A first start: no folder yet, and a page whose picture could not be saved.
    rmdir((driver.dataDir() + "DraftTool/").c_str());
    // rmdir removes only empty folders, so the picture has to go before the folder can; the call
    // after this one then succeeds.
    remove(snapshotPath.c_str());
    rmdir((driver.dataDir() + "DraftTool/").c_str());
    DraftTool* tool = open("90");
    ASSERT_NE(tool, nullptr);
    // Opening the pad is enough to create the folder, before anything is saved.
    EXPECT_TRUE(isFileInWritablePath("DraftTool/"));
    // Without a picture there is no sprite at all, so code that uses getSnapshot has to allow for
    // null.
    EXPECT_EQ(tool->getSnapshot(), nullptr);
    showBar(tool);
    driver.drag(ccp(400, 400), ccp(700, 450), 6);
    tapItem(tool, DraftTool::TAG_CLOSE);
    driver.advance(2);
    // Drawing and saving work as usual without the question's picture.
    EXPECT_TRUE(isFileInWritablePath("DraftTool/90.png"));
}

}  // namespace
