// Keeping memory small: which renderer is made (OpenGL only on a graphics
// card, unless asked for), pictures of scenes that were left let go, and the
// empty pages under render targets given back.
#include "testing/EngineDriver.h"
#include "base/CCHeapTrim.h"
#include "labels/CCFontMap.h"
#include "render/CCTargetPages.h"
#include "sprites/CCPicturePages.h"
#include <SDL.h>
#include <malloc.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include "../support/ScopedEnv.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {
const std::string kFixtures = std::string(NUMIKO_SOURCE_DIR) + "/tests/engine/fixtures/core";
using Request = CCRenderer::Request;

}  // namespace

TEST(RendererChoice, RequestThenNumikoRendererThenSdlRenderDriverThenTheMachine)
{
    struct Case {
        Request request;
        const char* numiko;
        const char* sdl;
        bool device;
        const char* driver;
        bool checkHardware;
    } cases[] = {
        {Request::kAuto, nullptr, nullptr, false, "software", false},
        {Request::kAuto, nullptr, nullptr, true, "opengl", true},
        {Request::kAuto, "", "", true, "opengl", true},
        {Request::kAuto, "opengl", nullptr, false, "opengl", false},
        {Request::kAuto, " OpenGL ", nullptr, false, "opengl", false},
        {Request::kAuto, "software", nullptr, true, "software", false},
        {Request::kAuto, "software", "opengl", true, "software", false},
        {Request::kAuto, "opengl", "software", false, "opengl", false},
        {Request::kAuto, "vulkan", nullptr, false, "software", false},  // unknown: ignored
        {Request::kAuto, "vulkan", "opengl", false, "opengl", false},
        {Request::kAuto, nullptr, "software", true, "software", false},
        {Request::kAuto, nullptr, "opengles2", false, "opengles2", false},
        {Request::kSoftware, "opengl", "opengl", true, "software", false},
        {Request::kOpenGL, "software", "software", false, "opengl", false},
    };
    for (const Case& c : cases) {
        const CCRenderer::Pick pick = CCRenderer::pickRenderer(c.request, c.numiko, c.sdl, c.device);
        const std::string input = "request " + std::to_string((int)c.request) +
                                  ", NUMIKO_RENDERER=" + (c.numiko ? c.numiko : "(unset)") +
                                  ", SDL_RENDER_DRIVER=" + (c.sdl ? c.sdl : "(unset)") +
                                  (c.device ? ", a graphics device" : ", no graphics device");
        EXPECT_EQ(pick.driver, c.driver) << input;
        EXPECT_EQ(pick.checkHardware, c.checkHardware) << input;
        EXPECT_FALSE(pick.reason.empty()) << input;
    }
}

TEST(RendererChoice, RasterisersOnTheProcessorAreRecognised)
{
    struct Case {
        const char* name;
        bool software;
    } cases[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
                 {"softpipe", true},
                 {"Software Rasterizer", true},
                 {"Mesa DRI swrast", true},
                 {"", true},
                 {nullptr, true},
                 {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                 {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
                 {"NVIDIA GeForce GTX 1050/PCIe/SSE2", false}};
    for (const Case& c : cases)
        EXPECT_EQ(CCRenderer::isSoftwareRasteriser(c.name), c.software) << (c.name ? c.name : "(null)");
}

// The renderer actually made follows the overrides users and tests can set.
TEST(RendererChoice, TheMadeRendererFollowsTheOverrides)
{
    struct Case {
        const char* numiko;
        const char* sdl;
        const char* expected;  // null: whatever this machine suits
    } cases[] = {{"opengl", nullptr, "opengl"}, {"software", nullptr, "software"},  {nullptr, "software", "software"},
                 {nullptr, "opengl", "opengl"}, {"software", "opengl", "software"}, {nullptr, nullptr, nullptr}};
    for (const Case& c : cases) {
        ScopedEnv numiko("NUMIKO_RENDERER", c.numiko);
        ScopedEnv sdl("SDL_RENDER_DRIVER", c.sdl);
        EngineDriver drv;
        drv.run(CCScene::create());
        const std::string name = CCRenderer::sharedRenderer()->getName();
        const std::string input = std::string("NUMIKO_RENDERER=") + (c.numiko ? c.numiko : "(unset)") +
                                  ", SDL_RENDER_DRIVER=" + (c.sdl ? c.sdl : "(unset)");
        if (c.expected) {
            EXPECT_EQ(name, c.expected) << input;
        } else if (!CCRenderer::hasGraphicsDevice()) {
            EXPECT_EQ(name, "software") << input << " on a machine without a graphics device";
        } else {
            EXPECT_TRUE(name == "opengl" || name == "software") << input << ": " << name;
        }
        EXPECT_TRUE(drv.logContains(std::string("renderer ") + name)) << input << ": the log names the choice";
    }
}

// Pictures of a scene that was replaced are let go once neither the screen
// shown nor the one before asked for them; those a scene still shows (the
// new one, or one kept below a pushed one) or code retains stay.
TEST(TextureRelease, PicturesOfALeftSceneLeaveTheCache)
{
    enum How { kReplace, kPush, kTransition };
    struct Case {
        How how;
        const char* name;
        bool leftPictureStays;
    } cases[] = {
        {kReplace, "replaced", false}, {kTransition, "replaced through a fade", false}, {kPush, "pushed over", true}};
    for (const Case& c : cases) {
        EngineDriver::Options o;
        o.resourceDir = kFixtures;
        EngineDriver drv(o);
        CCTextureCache* cache = CCTextureCache::sharedTextureCache();
        CCScene* first = CCScene::create();
        first->addChild(CCSprite::create("core_ball.png"));
        first->addChild(CCSprite::create("core_scene.png"));
        drv.run(first);
        ASSERT_TRUE(cache->hasTexture("core_ball.png")) << c.name;

        CCScene* second = CCScene::create();
        second->addChild(CCSprite::create("core_scene.png"));
        CCDirector* d = CCDirector::sharedDirector();
        if (c.how == kReplace) d->replaceScene(second);
        if (c.how == kPush) d->pushScene(second);
        if (c.how == kTransition) {
            d->replaceScene(CCTransitionFade::create(0.5f, second));
            drv.advance(5);
            EXPECT_TRUE(cache->hasTexture("core_ball.png")) << c.name << ": still shown during the fade";
        }
        drv.advanceSeconds(1.f);
        ASSERT_EQ(d->getRunningScene(), second) << c.name;
        EXPECT_TRUE(cache->hasTexture("core_ball.png")) << c.name << ": asked for by the screen before";
        EXPECT_TRUE(cache->hasTexture("core_scene.png")) << c.name << ": the new scene shows it";
        // Two more screens that ask for nothing: the first screen's picture goes
        // unless a scene still shows it.
        for (int i = 0; i < 2; ++i) {
            if (c.how == kPush) {
                d->pushScene(CCScene::create());
                drv.advance(2);
                d->popScene();
            } else {
                d->replaceScene(CCScene::create());
            }
            drv.advance(2);
        }
        EXPECT_EQ(cache->hasTexture("core_ball.png"), c.leftPictureStays) << c.name;
        EXPECT_EQ(cache->hasTexture("core_scene.png"), c.how == kPush) << c.name << ": shown by the pushed scene";
        // A picture taken from the cache for later use (retained) stays however
        // many screens go by.
        if (c.how == kReplace) {
            CCTexture2D* kept = cache->addImage("core_ball.png");
            kept->retain();
            for (int i = 0; i < 3; ++i) {
                d->replaceScene(CCScene::create());
                drv.advance(2);
            }
            EXPECT_EQ(cache->textureForKey("core_ball.png"), kept) << c.name << ": retained by its user";
            kept->release();
        }
    }
}

// A push is a scene change like any other for what screens further back
// left: a pushed screen (the scratch pad over a question) does not keep the
// pictures of the screen before the question, while the covered question
// keeps its own and shows them again when the pushed one goes.
TEST(TextureRelease, APushedScreenLetsGoWhatTheScreensBeforeTheCoveredOneLeft)
{
    EngineDriver::Options o;
    o.resourceDir = kFixtures;
    EngineDriver drv(o);
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    CCDirector* d = CCDirector::sharedDirector();
    CCScene* sections = CCScene::create();
    sections->addChild(CCSprite::create("core_ball.png"));
    drv.run(sections);
    drv.advance(2);
    CCScene* question = CCScene::create();
    question->addChild(CCSprite::create("core_scene.png"));
    d->replaceScene(question);
    drv.advance(2);
    ASSERT_TRUE(cache->hasTexture("core_ball.png")) << "the screen before went at the replace";

    d->pushScene(CCScene::create());
    drv.advance(2);
    EXPECT_FALSE(cache->hasTexture("core_ball.png")) << "the pushed screen keeps the picture of two screens back";
    EXPECT_TRUE(cache->hasTexture("core_scene.png")) << "the covered screen's picture went";
    d->popScene();
    drv.advance(2);
    ASSERT_EQ(d->getRunningScene(), question);
    EXPECT_TRUE(cache->hasTexture("core_scene.png")) << "the question's picture went with the pushed screen";
}

// Large pictures (backgrounds, book pages) that only the screen before asked
// for go once the new screen has settled; small ones stay for going back, and
// a large one asked for again comes back the same.
TEST(TextureRelease, LargePicturesOfTheScreenBeforeGoOnceTheNewOneSettles)
{
    EngineDriver::Options o;
    o.resourceDir = kFixtures;
    EngineDriver drv(o);
    const std::string large = drv.dataDir() + "large_page.png";
    {
        CCImage image;
        ASSERT_TRUE(image.initWithSize(1024, 512));
        ASSERT_TRUE(image.saveToFile(large.c_str(), false)) << large;
    }
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    CCScene* first = CCScene::create();
    first->addChild(CCSprite::create(large.c_str()));
    first->addChild(CCSprite::create("core_ball.png"));
    drv.run(first);
    drv.advance(2);
    ASSERT_TRUE(cache->hasTexture(large.c_str()));

    CCScene* second = CCScene::create();
    CCSprite* moving = CCSprite::create("core_scene.png");
    second->addChild(moving);
    moving->runAction(CCMoveBy::create(0.5f, ccp(40, 0)));
    CCDirector::sharedDirector()->replaceScene(second);
    drv.advance(3);
    EXPECT_TRUE(cache->hasTexture(large.c_str())) << "gone while the new screen still moves";
    drv.advanceSeconds(0.6f);
    EXPECT_FALSE(cache->hasTexture(large.c_str())) << "the 2 MiB picture of the screen before is kept";
    EXPECT_TRUE(cache->hasTexture("core_ball.png")) << "a small picture of the screen before went";
    EXPECT_TRUE(cache->hasTexture("core_scene.png")) << "the shown screen's picture went";
    CCTexture2D* again = cache->addImage(large.c_str());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getPixelsWide(), 1024u);
    EXPECT_EQ(again->getPixelsHigh(), 512u);
}

// The cache's own rule, period by period: a picture no one holds stays while
// it was asked for (addImage, textureForKey) in the period just ended or the
// one before, the same as rendered text; probing with hasTexture is not
// asking. The memory warning's removeUnusedTextures still takes every
// picture no one holds.
TEST(TextureRelease, PicturesAskedForInTheLastTwoPeriodsStay)
{
    EngineDriver::Options o;
    o.resourceDir = kFixtures;
    EngineDriver drv(o);
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    ASSERT_NE(cache->addImage("core_ball.png"), nullptr);
    const bool staysAfterRelease[] = {true, true, false};
    for (size_t i = 0; i < 3; ++i) {
        cache->releaseUnusedTextures();
        EXPECT_EQ(cache->hasTexture("core_ball.png"), staysAfterRelease[i]) << "release " << i + 1;
    }
    ASSERT_NE(cache->addImage("core_ball.png"), nullptr);
    cache->releaseUnusedTextures();
    ASSERT_NE(cache->textureForKey("core_ball.png"), nullptr) << "asked for again in the next period";
    cache->releaseUnusedTextures();
    cache->releaseUnusedTextures();
    EXPECT_TRUE(cache->hasTexture("core_ball.png")) << "textureForKey counts as asking";
    cache->releaseUnusedTextures();
    EXPECT_FALSE(cache->hasTexture("core_ball.png"));

    ASSERT_NE(cache->addImage("core_ball.png"), nullptr);
    cache->removeUnusedTextures();
    EXPECT_FALSE(cache->hasTexture("core_ball.png")) << "the memory warning takes what no one holds";
}

// Rendered text is kept for labels made again with the same text, but only
// while labels ask for it: a text no label asked for in the period a release
// ends nor in the one before goes, and comes back the same when asked for.
TEST(TextRelease, RenderedTextNotAskedForInTwoPeriodsIsDropped)
{
    EngineDriver drv;
    CCLabelTTF::purgeTextCache();
    CCLabelTTF* first = CCLabelTTF::create("Kept while asked for 7", "Arial", 43);
    const CCSize size = first->getContentSize();
    first->retain();
    ASSERT_EQ(CCLabelTTF::textCacheSize(), 1u);

    CCLabelTTF::releaseUnusedText();
    CCLabelTTF::releaseUnusedText();
    EXPECT_EQ(CCLabelTTF::textCacheSize(), 1u) << "asked for in the period before the one just ended";
    CCLabelTTF* again = CCLabelTTF::create("Kept while asked for 7", "Arial", 43);
    EXPECT_EQ(again->getRenderCount(), 0u) << "still cached";
    CCLabelTTF::releaseUnusedText();
    EXPECT_EQ(CCLabelTTF::textCacheSize(), 1u);

    CCLabelTTF::create("Made and left 8", "Arial", 43);
    CCLabelTTF::releaseUnusedText();
    EXPECT_EQ(CCLabelTTF::textCacheSize(), 2u);
    CCLabelTTF::releaseUnusedText();
    EXPECT_EQ(CCLabelTTF::textCacheSize(), 1u) << "only the text asked for in the last two periods stays";
    CCLabelTTF::releaseUnusedText();
    EXPECT_EQ(CCLabelTTF::textCacheSize(), 0u);

    CCLabelTTF* later = CCLabelTTF::create("Kept while asked for 7", "Arial", 43);
    EXPECT_EQ(later->getRenderCount(), 1u) << "rendered again once dropped";
    EXPECT_EQ(later->getContentSize(), size);
    // The label that was made first still shows its own picture.
    CCScene* scene = CCScene::create();
    first->setPosition(ccp(300, 300));
    scene->addChild(first);
    drv.run(scene);
    EXPECT_NE(first->getTexture(), nullptr);
    CCImage* frame = drv.captureFrame();
    ASSERT_NE(frame, nullptr);
    int light = 0;
    const unsigned char* px = frame->getData();
    for (int i = 0; i < frame->getWidth() * frame->getHeight(); ++i)
        if (px[4 * i] > 200 && px[4 * i + 1] > 200 && px[4 * i + 2] > 200) ++light;
    frame->release();
    EXPECT_GT(light, 100) << "the kept label still draws its text";
    first->release();
}

// A font stays open while the screen now shown or the one before used it,
// and closes after two releases without a request; reopened, it lays text
// out exactly as before. Text its own face covers never opens the fallback.
TEST(TextRelease, FontsUnusedForTwoReleasesCloseAndOpenAgainTheSame)
{
    EngineDriver drv;
    CCFontMap* fonts = CCFontMap::sharedFontMap();
    TextStyle style;
    style.fontName = "Arial";
    style.pixelSize = 47;
    const unsigned int before = fonts->openFontCount();
    TextLayout latin = layoutText("Numbers 12 + 7", style);
    EXPECT_EQ(fonts->openFontCount(), before + 1) << "Latin text opened only its own face";
    TextLayout mixed = layoutText("数学 12 + 7", style);
    EXPECT_EQ(fonts->openFontCount(), before + 2) << "Chinese text opened the fallback face at its size";

    for (int i = 0; i < 3; ++i) fonts->closeUnusedFonts();  // the fonts of other tests go
    const unsigned int base = fonts->openFontCount();
    layoutText("数学 12 + 7", style);
    EXPECT_EQ(fonts->openFontCount(), base + 2);
    fonts->closeUnusedFonts();
    EXPECT_EQ(fonts->openFontCount(), base + 2) << "used in the period that just ended";
    fonts->closeUnusedFonts();
    EXPECT_EQ(fonts->openFontCount(), base + 2) << "used in the period before";
    fonts->closeUnusedFonts();
    EXPECT_EQ(fonts->openFontCount(), base) << "two periods without a request";

    TextLayout reopened = layoutText("数学 12 + 7", style);
    EXPECT_EQ(fonts->openFontCount(), base + 2);
    EXPECT_EQ(reopened.width, mixed.width);
    EXPECT_EQ(reopened.height, mixed.height);
    EXPECT_EQ(reopened.missingGlyphs, 0);
    ASSERT_EQ(reopened.lines.size(), 1u);
    EXPECT_EQ(reopened.lines[0].runs.size(), mixed.lines[0].runs.size());
}

// A font file is read from memory, once for all the sizes open of it, and
// let go with the last of them; the face read so measures text exactly as
// the file opened by its path does.
TEST(TextRelease, FontFilesAreHeldOnceAndGoWithTheirLastFont)
{
    EngineDriver drv;
    CCFontMap* fonts = CCFontMap::sharedFontMap();
    for (int i = 0; i < 3; ++i) fonts->closeUnusedFonts();  // the fonts of other tests go
    const unsigned int files = fonts->mappedFileCount();
    TTF_Font* small = fonts->fontForName("Arial", 21);
    TTF_Font* large = fonts->fontForName("Arial", 43);
    ASSERT_TRUE(small && large);
    EXPECT_EQ(fonts->mappedFileCount(), files + 1) << "two sizes of one file";
    const CCFontFace face = fonts->faceForName("Arial");
    TTF_Font* byPath = TTF_OpenFontIndex(face.path.c_str(), 43, face.index);
    ASSERT_NE(byPath, nullptr) << face.path;
    TTF_SetFontHinting(byPath, TTF_HINTING_LIGHT);
    for (const char* text : {"Numbers 12 + 7", "Wg|"}) {
        int w = 0, h = 0, pathW = 0, pathH = 0;
        TTF_SizeUTF8(large, text, &w, &h);
        TTF_SizeUTF8(byPath, text, &pathW, &pathH);
        EXPECT_EQ(w, pathW) << text;
        EXPECT_EQ(h, pathH) << text;
    }
    TTF_CloseFont(byPath);
    fonts->closeUnusedFonts();
    fonts->closeUnusedFonts();
    EXPECT_EQ(fonts->mappedFileCount(), files + 1) << "its fonts are still open";
    fonts->closeUnusedFonts();
    EXPECT_EQ(fonts->mappedFileCount(), files) << "the file outlived its fonts";
}

// Through the director: the text of a screen that was left stays while the
// screen after it is shown (going back is quick) and goes with the next
// change that leaves a screen for good.
TEST(TextRelease, SceneChangesReleaseTheTextOfLeftScenes)
{
    EngineDriver drv;
    CCLabelTTF::purgeTextCache();
    auto sceneWith = [](const char* text) {
        CCScene* scene = CCScene::create();
        scene->addChild(CCLabelTTF::create(text, "Arial", 39));
        return scene;
    };
    drv.run(CCScene::create());
    drv.run(sceneWith("The first screen"));
    drv.run(sceneWith("The second screen"));
    drv.advance(2);
    EXPECT_EQ(CCLabelTTF::textCacheSize(), 2u) << "the screen shown and the one before keep their text";
    drv.run(sceneWith("The third screen"));
    drv.advance(2);
    EXPECT_EQ(CCLabelTTF::textCacheSize(), 2u) << "the first screen's text went with the third change";
    EXPECT_EQ(CCLabelTTF::create("The second screen", "Arial", 39)->getRenderCount(), 0u);
    EXPECT_EQ(CCLabelTTF::create("The third screen", "Arial", 39)->getRenderCount(), 0u);
    EXPECT_EQ(CCLabelTTF::create("The first screen", "Arial", 39)->getRenderCount(), 1u)
        << "the left screen's text is rendered again when asked for";
}

// A pending trim of the heap waits while the screen is busy and happens on
// the first frame after which it idles.
TEST(HeapTrim, WaitsForTheScreenToIdle)
{
    EngineDriver drv;
    CCScene* scene = CCScene::create();
    CCSprite* moving = CCSprite::create();
    scene->addChild(moving);
    drv.run(scene);
    drv.advance(2);
    ASSERT_FALSE(CCDirector::isHeapTrimPending());
    moving->runAction(CCMoveBy::create(0.2f, ccp(50, 0)));
    CCDirector::requestHeapTrim();
    drv.advance(3);
    EXPECT_TRUE(CCDirector::isHeapTrimPending()) << "the screen is still moving";
    drv.advanceSeconds(0.3f);
    EXPECT_FALSE(CCDirector::isHeapTrimPending()) << "done once the action ended";
    drv.run(CCScene::create());
    drv.advance(2);
    EXPECT_FALSE(CCDirector::isHeapTrimPending()) << "a scene change trims again once the new screen idles";
}

// The scratch block kept for scaling pictures on every frame stays while the
// screen moves and goes back to the system once it idles, or at a scene
// change.
TEST(HeapTrim, TheKeptScratchBlockGoesWhenTheScreenIdles)
{
    EngineDriver::Options options;
    options.softwareRenderer = true;
    EngineDriver drv(options);
    picturepages::install();
    auto keepScratch = [] {
        picturepages::ScratchScope scope;
        SDL_free(SDL_malloc(4u << 20));  // a full screen's scaled copy
    };
    CCScene* scene = CCScene::create();
    CCSprite* moving = CCSprite::create();
    scene->addChild(moving);
    drv.run(scene);
    drv.advance(2);
    moving->runAction(CCMoveBy::create(0.3f, ccp(50, 0)));
    keepScratch();
    ASSERT_GE(picturepages::spareBytes(), 4u << 20) << "no scratch block was kept";
    drv.advance(3);
    EXPECT_GE(picturepages::spareBytes(), 4u << 20) << "the screen is still moving";
    drv.advanceSeconds(0.4f);
    EXPECT_EQ(picturepages::spareBytes(), 0u) << "the screen idles";

    // Decorative motion a dozen times a second keeps it between its frames.
    moving->setDecorative(true);
    moving->runAction(CCRepeatForever::create(CCRotateBy::create(1.f, 90.f)));
    keepScratch();
    drv.advanceSeconds(0.5f);
    EXPECT_GE(picturepages::spareBytes(), 4u << 20) << "the screen draws again within 0.08 s";
    drv.run(CCScene::create());
    drv.advance(1);
    EXPECT_EQ(picturepages::spareBytes(), 0u) << "a scene change";
}

namespace {
// A trim standing in for the C library's: notes the thread it runs on and,
// while held, waits for the test to let it go (at most a few seconds, so a
// trim on the main thread shows as a failure, not as a test that hangs).
struct HeldTrim {
    static std::thread::id mainThread;
    static std::atomic<int> onMain, beside;
    static std::atomic<bool> held, started;
    static void work()
    {
        (std::this_thread::get_id() == mainThread ? onMain : beside)++;
        started = true;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (held && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};
std::thread::id HeldTrim::mainThread;
std::atomic<int> HeldTrim::onMain{0}, HeldTrim::beside{0};
std::atomic<bool> HeldTrim::held{false}, HeldTrim::started{false};
}  // namespace

// The trim itself runs beside the frames: however long it takes (a heap full
// of a long reply's blocks), the frames go on meanwhile, and what is asked for
// during it is one more trim after it.
TEST(HeapTrim, RunsBesideTheFramesAndFoldsRequestsMadeMeanwhile)
{
    EngineDriver drv;
    drv.run(CCScene::create());
    drv.advance(2);
    ASSERT_TRUE(drv.stepUntil([] { return !heaptrim::busy(); })) << "the start's own trims did not end";
    HeldTrim::mainThread = std::this_thread::get_id();
    HeldTrim::onMain = 0;
    HeldTrim::beside = 0;
    HeldTrim::held = true;
    HeldTrim::started = false;
    const heaptrim::Work before = heaptrim::setWork(&HeldTrim::work);
    const unsigned long finishedBefore = heaptrim::finished();

    CCDirector::requestHeapTrim();
    drv.advance(1);
    EXPECT_FALSE(CCDirector::isHeapTrimPending()) << "the idle screen handed the trim on";
    EXPECT_TRUE(drv.stepUntil([] { return HeldTrim::started.load(); })) << "no trim started";
    EXPECT_EQ(HeldTrim::onMain, 0) << "the trim ran on the main thread";
    drv.advance(5);
    EXPECT_TRUE(heaptrim::busy()) << "frames went on while the trim runs";
    CCDirector::requestHeapTrim();
    drv.advance(1);

    HeldTrim::held = false;
    EXPECT_TRUE(drv.stepUntil([] { return !heaptrim::busy(); }));
    heaptrim::setWork(before);
    EXPECT_EQ(heaptrim::finished() - finishedBefore, 2u) << "the request made during the trim was not one more trim";
    EXPECT_EQ(HeldTrim::onMain, 0) << "a trim ran on the main thread";
    EXPECT_EQ(HeldTrim::beside, 2);
}

// Pages of a block that hold only zeros go back; what the block holds reads
// the same after, whatever lies where (a page with one byte set, a byte set
// at either end, pages that only start or end inside the block).
TEST(TargetPages, OnlyPagesOfZerosGoBackAndTheBytesStayTheSame)
{
    const size_t page = (size_t)sysconf(_SC_PAGESIZE);
    struct Case {
        const char* name;
        size_t offset, size;        // the block inside the buffer
        std::vector<size_t> setAt;  // bytes of the block set to 7
        size_t expectedPagesGivenBackAtLeast;
    } cases[] = {
        {"all zeros, page-aligned", 0, 64 * page, {}, 64},
        {"all zeros, starting mid-page", 100, 64 * page, {}, 63},
        {"one byte in the middle", 0, 64 * page, {20 * page + 5}, 63},
        {"first and last bytes", 100, 64 * page, {0, 64 * page - 1}, 62},
        {"smaller than a page", 10, page / 2, {}, 0},
    };
    for (const Case& c : cases) {
        void* buffer = nullptr;
        ASSERT_EQ(posix_memalign(&buffer, page, 70 * page), 0);
        std::memset(buffer, 0, 70 * page);
        unsigned char* block = static_cast<unsigned char*>(buffer) + c.offset;
        for (size_t at : c.setAt) block[at] = 7;
        std::vector<unsigned char> before(block, block + c.size);
        const size_t released = targetpages::releaseZeroPages(targetpages::Block{block, c.size});
        EXPECT_GE(released, c.expectedPagesGivenBackAtLeast * page) << c.name;
        EXPECT_LE(released, c.size) << c.name;
        EXPECT_EQ(std::memcmp(before.data(), block, c.size), 0) << c.name << ": the bytes changed";
        std::free(buffer);
    }
    EXPECT_EQ(targetpages::releaseZeroPages(targetpages::Block{}), 0u) << "no block";
}

namespace {

// The residency the system is said to report: one entry a page of the
// buffer, true for a page in memory.
unsigned char* g_residencyBuffer = nullptr;
std::vector<bool> g_residentPages;

int toldResidency(void* start, size_t length, unsigned char* resident)
{
    const size_t page = (size_t)sysconf(_SC_PAGESIZE);
    const size_t first = (size_t)(static_cast<unsigned char*>(start) - g_residencyBuffer) / page;
    for (size_t i = 0; i < (length + page - 1) / page; ++i)
        resident[i] = first + i < g_residentPages.size() && g_residentPages[first + i] ? 1 : 0;
    return 0;
}

}  // namespace

// Only pages in memory that read as zeros go back. A page the system reports
// as not in memory is left alone whatever it holds: on a machine with swap it
// is a page of drawing written out to make room, and giving it back would
// turn the drawing into zeros. (This machine has no swap: the residency is
// told, and the "swapped" pages really hold their bytes.)
TEST(TargetPages, PagesNotInMemoryAreNeverGivenBack)
{
    const size_t page = (size_t)sysconf(_SC_PAGESIZE);
    struct Case {
        const char* name;
        bool resident, drawn;
        bool givenBack;
    } cases[] = {
        {"in memory, zeros", true, false, true},
        {"in memory, drawn", true, true, false},
        {"not in memory, drawn (swapped out)", false, true, false},
        {"not in memory, zeros", false, false, false},
    };
    const size_t pages = 48;
    for (const Case& c : cases) {
        void* buffer = nullptr;
        ASSERT_EQ(posix_memalign(&buffer, page, pages * page), 0);
        unsigned char* bytes = static_cast<unsigned char*>(buffer);
        std::memset(bytes, 0, pages * page);
        // Pages 8 to 39 are the case's; the rest are zeros in memory.
        g_residencyBuffer = bytes;
        g_residentPages.assign(pages, true);
        for (size_t p = 8; p < 40; ++p) {
            g_residentPages[p] = c.resident;
            if (c.drawn) bytes[p * page + (p * 97) % page] = static_cast<unsigned char>(p);
        }
        std::vector<unsigned char> before(bytes, bytes + pages * page);
        const targetpages::ResidencyQuery system = targetpages::setResidencyQuery(&toldResidency);
        const size_t released = targetpages::releaseZeroPages(targetpages::Block{bytes, pages * page});
        targetpages::setResidencyQuery(system);
        const size_t expected = (c.givenBack ? pages : pages - 32) * page;
        EXPECT_EQ(released, expected) << c.name << ": " << released / page << " page(s) given back, expected "
                                      << expected / page;
        EXPECT_EQ(std::memcmp(before.data(), bytes, pages * page), 0) << c.name << ": the bytes changed";
        std::free(buffer);
    }
    g_residencyBuffer = nullptr;
}

// The watch notes the largest block SDL allocates while it lives, forgets
// one freed meanwhile, and notes nothing outside its life or on another
// thread.
TEST(TargetPages, TheWatchNotesTheLargestBlockSdlAllocates)
{
    targetpages::install();
    targetpages::install();  // once is enough; twice changes nothing
    void* before = SDL_malloc(1 << 20);
    targetpages::Block noted;
    {
        targetpages::Watch watch;
        void* small = SDL_malloc(100);
        void* passing = SDL_malloc(200000);
        SDL_free(passing);
        void* large = SDL_calloc(1, 300000);
        noted = watch.largest();
        EXPECT_EQ(noted.start, large);
        EXPECT_EQ(noted.size, 300000u);
        // The noted block freed: forgotten, never given back by mistake.
        SDL_free(large);
        EXPECT_EQ(watch.largest().start, nullptr);
        SDL_free(small);
    }
    SDL_free(before);
    targetpages::Watch idle;
    EXPECT_EQ(idle.largest().start, nullptr);
}

namespace {

// Resident memory in KiB once freed heap pages and the kept scratch block went
// back to the system.
long canvasTestResidentKiB()
{
    picturepages::releaseSpare();
    malloc_trim(0);
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    const int read = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// A picture of w x h, transparent but for an opaque diagonal line 3 texels
// wide from corner to corner.
CCTexture2D* diagonalLine(int w, int h)
{
    std::vector<unsigned char> px((size_t)w * (size_t)h * 4, 0);
    for (int y = 0; y < h; ++y) {
        const int x = y * (w - 1) / (h - 1);
        for (int dx = -1; dx <= 1; ++dx)
            if (x + dx >= 0 && x + dx < w) {
                unsigned char* p = &px[((size_t)y * w + x + dx) * 4];
                p[0] = 200, p[1] = 30, p[2] = 60, p[3] = 255;
            }
    }
    CCTexture2D* tex = new CCTexture2D();
    tex->initWithData(px.data(), kCCTexture2DPixelFormat_RGBA8888, (unsigned)w, (unsigned)h,
                      CCSize((float)w, (float)h));
    tex->autorelease();
    return tex;
}

// A canvas shown scaled (the scratch pad's in the window a 1366x768 screen
// leaves) is read only where something was drawn into it: reading its
// untouched pages would bring their memory back, which the drawn part's
// bounds (two marks far apart) hold most of.
TEST(CanvasMemory, ACanvasShownScaledReadsOnlyTheBlocksDrawnInto)
{
    EngineDriver::Options options;
    options.renderer = "software";
    options.frameWidth = 1284;
    options.frameHeight = 722;
    EngineDriver drv(options);
    CCRenderer* r = CCRenderer::sharedRenderer();
    CCScene* scene = CCScene::create();
    scene->addChild(CCLayerColor::create(ccc4(250, 250, 240, 255)));
    drv.run(scene);
    CCRenderTexture* canvas = CCRenderTexture::create(2048, 1536);
    ASSERT_NE(canvas, nullptr);
    canvas->setPosition(ccp(1024 + 30, 30));
    scene->addChild(canvas, 1);
    drv.advance(2);
    const long before = canvasTestResidentKiB();
    CCSprite* mark = CCSprite::createWithTexture(diagonalLine(8, 8));
    // Marks 1200 texels apart across and 680 rows apart: the part shown
    // spans some 7 MiB of the canvas's rows.
    for (const CCPoint& at : {ccp(30, 800), ccp(1230, 1480)}) {
        mark->setPosition(at);
        canvas->begin();
        mark->visit();
        canvas->end();
    }
    for (int i = 0; i < 3; ++i) {
        CCDirector::markDirty();
        drv.advance();
    }
    r->releaseScaledCopies();
    [[maybe_unused]] const long grown = canvasTestResidentKiB() - before;
#ifndef __SANITIZE_ADDRESS__  // the address sanitizer keeps the copy's freed buffers aside
    EXPECT_LT(grown, 2048) << "resident memory grew by " << grown << " KiB showing two 8 x 8 marks of a canvas";
#endif
}

// Pages that a clear to transparent or the eraser left holding only zeros go
// back to the system once the screen is still.
TEST(CanvasMemory, PagesEmptiedByAClearOrTheEraserGoBackOnceTheScreenIsStill)
{
    EngineDriver::Options options;
    options.renderer = "software";
    EngineDriver drv(options);
    CCScene* scene = CCScene::create();
    drv.run(scene);
    struct Case {
        const char* name;
        std::function<void(CCRenderTexture*)> empty;
    };
    const Case cases[] = {
        {"a clear to transparent", [](CCRenderTexture* canvas) { canvas->clear(0, 0, 0, 0); }},
        {"the eraser over all of it",
         [](CCRenderTexture* canvas) {
             CCSprite* eraser = CCSprite::createWithTexture(diagonalLine(4, 4));
             eraser->setColor(ccc3(255, 255, 255));
             eraser->setTextureRect(CCRect(1, 1, 1, 1));  // an opaque texel
             eraser->setScaleX(2048);
             eraser->setScaleY(1536);
             eraser->setPosition(ccp(1024, 768));
             eraser->setBlendFunc(ccBlendFunc{GL_ZERO, GL_ONE_MINUS_SRC_ALPHA});
             canvas->begin();
             eraser->visit();
             canvas->end();
         }},
    };
    for (const Case& c : cases) {
        CCRenderTexture* canvas = CCRenderTexture::create(2048, 1536);
        ASSERT_NE(canvas, nullptr) << c.name;
        scene->addChild(canvas);
        const long made = canvasTestResidentKiB();
        canvas->clear(0.2f, 0.4f, 0.6f, 1.f);  // every page written
        drv.advance();
        const long filled = canvasTestResidentKiB();
        ASSERT_GT(filled - made, 10 * 1024) << c.name << ": filling the canvas took " << filled - made << " KiB";
        c.empty(canvas);
        CCImage* emptied = canvas->newCCImage();
        ASSERT_NE(emptied, nullptr);
        EXPECT_EQ(emptied->pixelAt(1024, 768), 0u) << c.name << " left the canvas holding something";
        emptied->release();
        drv.advance();
        // The loop's wait for the pupil, long enough for the screen to count
        // as still.
        for (int i = 0; i < 3; ++i) CCApplication::waitForNextFrame(SDL_GetPerformanceCounter());
        [[maybe_unused]] const long still = canvasTestResidentKiB();
#ifndef __SANITIZE_ADDRESS__  // the address sanitizer keeps the read-back pixels' freed buffer aside
        EXPECT_LT(still - made, 2048) << c.name << ": the canvas still holds " << still - made << " KiB";
#endif
        canvas->removeFromParent();
        drv.advance();
    }
}

// A picture drawn into a canvas is noted where its texels that are not
// transparent land (a kept drawing put back), not over its whole rectangle:
// every pixel it changed lies in a block noted, and most of the rectangle
// stays unnoted, at any scale, mirrored or not.
TEST(CanvasMemory, APictureDrawnIntoACanvasIsNotedWhereItsTexelsLand)
{
    EngineDriver::Options options;
    options.renderer = "software";
    EngineDriver drv(options);
    drv.run(CCScene::create());
    struct Case {
        const char* name;
        float scaleX, scaleY;
    } cases[] = {{"twice its size", 2, 2}, {"mirrored", -2, 2}, {"at its size", 1, 1}, {"half its size", 0.5f, 0.5f}};
    for (const Case& c : cases) {
        CCRenderTexture* canvas = CCRenderTexture::create(2048, 1536);
        ASSERT_NE(canvas, nullptr) << c.name;
        CCSprite* line = CCSprite::createWithTexture(diagonalLine(600, 500));
        line->setScaleX(c.scaleX);
        line->setScaleY(c.scaleY);
        line->setPosition(ccp(1024, 768));
        canvas->begin();
        line->visit();
        canvas->end();
        CCTexture2D* texture = canvas->getSprite()->getTexture();
        int x0, y0, x1, y1;
        ASSERT_TRUE(texture->drawnArea(x0, y0, x1, y1)) << c.name << ": nothing noted";
        const int block = CCTexture2D::kDrawnBlock;
        size_t noted = 0, blocks = 0;
        for (int y = y0; y < y1; ++y)
            for (int b = x0 / block; b * block < x1; ++b, ++blocks) noted += texture->isBlockDrawn(b, y);
        EXPECT_LT(noted * 3, blocks) << c.name << ": " << noted << " of the rectangle's " << blocks << " blocks noted";
        CCImage* pixels = canvas->newCCImage();
        ASSERT_NE(pixels, nullptr);
        size_t changed = 0, outside = 0;
        std::string first;
        for (int y = 0; y < pixels->getHeight(); ++y)
            for (int x = 0; x < pixels->getWidth(); ++x) {
                if (pixels->pixelAt(x, y) == 0) continue;
                ++changed;
                if (texture->isBlockDrawn(x / block, y)) continue;
                if (outside++ == 0) first = std::to_string(x) + "," + std::to_string(y);
            }
        pixels->release();
        EXPECT_GT(changed, 500u) << c.name << ": the line was not drawn";
        EXPECT_EQ(outside, 0u) << c.name << ": pixels drawn outside the blocks noted, the first at " << first;
    }
}

}  // namespace
