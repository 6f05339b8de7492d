// Frames that redraw only what changed since the frame before (software
// renderer, drawing into the window's own pixels) must be exactly the frames
// drawn whole: a screen like the practice summary (turning rays over the
// whole window with a scene beneath them, a frame picture, falling coins, a
// counter whose text changes, stars turned and scaling in, a clipped part,
// plain colour) is played twice, once drawn whole on every frame and once
// redrawing only changes, and every frame is compared.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "render/CCClipNode.h"
#include "rendering_test_util.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;
using rendering_test::patternTexture;

namespace {

// The software renderer drawing into a window of the given size.
EngineDriver::Options damageTestWindow(int width, int height)
{
    EngineDriver::Options o;
    o.frameWidth = (float)width;
    o.frameHeight = (float)height;
    o.renderer = "software";
    return o;
}

// An opaque picture over the whole design-size window.
CCSprite* addWindowPicture(CCNode* parent)
{
    CCSprite* background = CCSprite::createWithTexture(patternTexture(1366, 768, false, 4));
    background->setPosition(ccp(683, 384));
    parent->addChild(background);
    return background;
}

struct Screen {
    CCScene* scene = nullptr;
    CCSprite* rays = nullptr;
    CCLabelTTF* counter = nullptr;
};

// `withRays`: the turning opaque picture over the whole window, hiding what
// lies beneath.
Screen summaryLike(bool withRays)
{
    Screen s;
    if (withRays) {
        s.scene = rendering_test::colourScene(ccc3(30, 90, 160));
        // Beneath the rays: a picture that moves, hidden by them.
        CCSprite* beneath = CCSprite::createWithTexture(patternTexture(200, 120, true, 8));
        beneath->setPosition(ccp(300, 300));
        beneath->runAction(CCMoveBy::create(2.f, ccp(400, 100)));
        s.scene->addChild(beneath);
    } else {
        // A picture over the window, see-through at its edges.
        s.scene = CCScene::create();
        CCSprite* background = CCSprite::createWithTexture(patternTexture(1366, 768, true, 9));
        background->setPosition(ccp(683, 384));
        s.scene->addChild(background);
    }
    if (withRays) {
        s.rays = CCSprite::create("Summary_BG.png");
        s.rays->setPosition(ccp(683, 384));
        s.rays->setScale(1366.f * 1.4f / s.rays->getContentSize().width);
        s.rays->setRotation(10.f);
        s.rays->setDecorative(true);
        s.rays->runAction(CCRepeatForever::create(CCRotateBy::create(10.f, 360.f)));
        s.scene->addChild(s.rays);
    }
    CCSprite* frame = CCSprite::createWithTexture(patternTexture(720, 560, true, 1));
    frame->setPosition(ccp(683, 384));
    s.scene->addChild(frame);
    s.counter = CCLabelTTF::create("0", "Arial", 50);
    s.counter->setColor(ccBLACK);
    s.counter->setPosition(ccp(600, 360));
    s.scene->addChild(s.counter);
    // Coins falling and rising across the frame and the window's edge.
    CCTexture2D* coin = patternTexture(48, 48, true, 3);
    for (int i = 0; i < 12; ++i) {
        CCSprite* c = CCSprite::createWithTexture(coin);
        const float x = 40.f + 110.f * (float)i;
        c->setPosition(ccp(x, -20.f));
        c->runAction(CCSequence::create(CCMoveBy::create(0.4f + 0.05f * (float)i, ccp(0, 150.f + 13.f * (float)i)),
                                        CCMoveTo::create(0.6f, ccp(620, 360)), nullptr));
        s.scene->addChild(c, 3);
    }
    // A star turned and scaling in, late.
    CCSprite* star = CCSprite::createWithTexture(patternTexture(80, 80, true, 5));
    star->setPosition(ccp(560, 600));
    star->setRotation(-8.f);
    star->setVisible(false);
    star->runAction(
        CCSequence::create(CCDelayTime::create(1.1f), CCShow::create(), CCScaleTo::create(0.3f, 2.f), nullptr));
    s.scene->addChild(star, 4);
    // Turned pictures the coins pass over, one within a clip.
    CCSprite* tilted = CCSprite::createWithTexture(patternTexture(90, 90, true, 7));
    tilted->setPosition(ccp(480, 150));
    tilted->setRotation(8.f);
    s.scene->addChild(tilted, 2);
    CCClipNode* tiltClip = CCClipNode::create();
    tiltClip->setClipRect(CCRect(245, 90, 70, 120));
    CCSprite* clippedTilt = CCSprite::createWithTexture(patternTexture(100, 100, true, 2));
    clippedTilt->setPosition(ccp(260, 150));
    clippedTilt->setRotation(-21.f);
    tiltClip->addChild(clippedTilt);
    s.scene->addChild(tiltClip, 2);
    // A clipped part with a picture sliding past its edge.
    CCClipNode* clip = CCClipNode::create();
    clip->setClipRect(CCRect(1000, 500, 200, 150));
    CCSprite* slider = CCSprite::createWithTexture(patternTexture(120, 90, true, 6));
    slider->setPosition(ccp(960, 560));
    slider->runAction(CCMoveBy::create(1.5f, ccp(300, 40)));
    clip->addChild(slider);
    s.scene->addChild(clip);
    // Plain colour where coins pass.
    CCLayerColor* band = CCLayerColor::create(ccc4(250, 200, 40, 160), 300, 40);
    band->setPosition(ccp(100, 60));
    s.scene->addChild(band);
    return s;
}

// A play-house room: a picture over the window, a picture turned a little,
// fish that swim to and fro, mirrored on their way back, a picture changing
// among four, under the room's translucent shade over the whole window.
Screen roomLike()
{
    Screen s;
    s.scene = CCScene::create();
    addWindowPicture(s.scene);
    CCSprite* tilted = CCSprite::createWithTexture(patternTexture(90, 90, true, 7));
    tilted->setPosition(ccp(480, 420));
    tilted->setRotation(8.f);
    s.scene->addChild(tilted, 2);
    CCTexture2D* fish = patternTexture(64, 40, true, 5);
    for (int i = 0; i < 3; ++i) {
        CCSprite* f = CCSprite::createWithTexture(fish);
        f->setPosition(ccp(380.f, 380.f + 30.f * (float)i));
        const float seconds = 0.5f + 0.2f * (float)i;
        CCMoveBy* swim = CCMoveBy::create(seconds, ccp(200.f, 0));
        f->runAction(CCRepeatForever::create(
            CCSequence::create(swim, CCFlipX::create(true), swim->reverse(), CCFlipX::create(false), nullptr)));
        s.scene->addChild(f, 1);
    }
    // A picture that beckons: four pictures in turn, each shown 0.3 s, so
    // none is drawn on two frames running.
    CCArray* frames = CCArray::create();
    for (int i = 0; i < 4; ++i)
        frames->addObject(
            CCSpriteFrame::createWithTexture(patternTexture(140, 200, true, 10 + i), CCRect(0, 0, 140, 200)));
    CCSprite* pad = CCSprite::createWithSpriteFrame(static_cast<CCSpriteFrame*>(frames->objectAtIndex(0)));
    pad->setPosition(ccp(1100, 330));
    pad->runAction(CCRepeatForever::create(CCAnimate::create(CCAnimation::createWithSpriteFrames(frames, 0.3f))));
    s.scene->addChild(pad, 1);
    CCLayerColor* shade = CCLayerColor::create(ccc4(0, 0, 0, 20), 1366, 768);
    s.scene->addChild(shade, 3000);
    return s;
}

struct Played {
    std::vector<std::vector<unsigned char>> frames;
    int partFrames = 0;
    size_t largestPart = 0;
    int leftDirty = 0;  // frames after which another was asked for
};

// Keeps the frame just drawn (empty when it cannot be read).
void keepFrame(CCRenderer* r, Played& out)
{
    out.frames.emplace_back();
    if (CCImage* img = r->readFrame()) {
        out.frames.back().assign(img->getData(), img->getData() + img->getDataLen());
        img->release();
    }
}

// `warmUp` frames are played first, unrecorded.
Played play(bool onlyChanges, const std::function<Screen()>& build, int warmUp = 0, int width = 1284, int height = 722)
{
    EngineDriver driver(damageTestWindow(width, height));
    CCRenderer* r = CCRenderer::sharedRenderer();
    r->setRedrawsOnlyChanges(onlyChanges);
    Screen s = build();
    driver.run(s.scene);
    driver.advance(warmUp);
    Played out;
    for (int i = 0; i < 90; ++i) {
        if (s.counter && i % 9 == 4) s.counter->setString(std::to_string(i).c_str());
        driver.advance(1);
        if (!r->lastFrameWasWhole()) {
            ++out.partFrames;
            out.largestPart = std::max(out.largestPart, r->getRedrawnPixels());
        }
        keepFrame(r, out);
    }
    r->setRedrawsOnlyChanges(true);
    return out;
}

size_t differingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    if (a.size() != b.size()) return (size_t)-1;
    // Nearly every compared frame is equal: one memcmp says so, where the
    // loop below, unoptimised in the sanitizer build, takes seconds a run.
    if (a == b) return 0;
    size_t n = 0;
    for (size_t i = 0; i + 3 < a.size(); i += 4)
        n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] || a[i + 3] != b[i + 3];
    return n;
}

}  // namespace

TEST(FrameDamage, FramesRedrawingOnlyChangesAreTheFramesDrawnWhole)
{
    for (bool withRays : {true, false}) {
        const Played whole = play(false, [&] { return summaryLike(withRays); });
        const Played changes = play(true, [&] { return summaryLike(withRays); });
        ASSERT_EQ(whole.frames.size(), changes.frames.size());
        EXPECT_EQ(whole.partFrames, 0);
        EXPECT_GT(changes.partFrames, 20) << "coins moving between the rays' steps redraw only their places"
                                          << (withRays ? ", with rays" : ", without rays");
        EXPECT_LT(changes.largestPart, (size_t)(1284 * 722 / 2));
        for (size_t i = 0; i < whole.frames.size(); ++i) {
            ASSERT_FALSE(whole.frames[i].empty());
            EXPECT_EQ(differingPixels(whole.frames[i], changes.frames[i]), 0u)
                << "frame " << i << (withRays ? " with rays" : " without rays");
        }
    }
}

namespace {

// A drawing pad like the painting screens': a canvas picture shown over a
// background, into which the node stamps its brush during its visit, placed at
// the next point of a stroke before each frame (then an eraser, then a clear).
class StrokePad : public CCNode {
public:
    static StrokePad* make(CCTexture2D* brushPicture)
    {
        StrokePad* pad = new StrokePad();
        pad->init();
        pad->autorelease();
        pad->canvas = CCRenderTexture::create(1024, 768);
        pad->canvas->clear(0, 0, 0, 0);
        pad->canvas->setPosition(ccp(171 + 512, 384));
        pad->addChild(pad->canvas);
        pad->brush = CCSprite::createWithTexture(brushPicture);
        pad->brush->retain();
        return pad;
    }
    ~StrokePad() override { CC_SAFE_RELEASE(brush); }
    void visit() override
    {
        if (step >= 0) {
            const int k = step;
            if (k == 70) {
                canvas->clear(0, 0, 0, 0);
            } else {
                canvas->begin();
                brush->visit();
                canvas->end();
            }
            step = -1;
        }
        CCNode::visit();
    }
    CCRenderTexture* canvas = nullptr;
    CCSprite* brush = nullptr;
    int step = -1;
};

// `growing`: the canvas starts empty, so the part it shows of itself (its
// drawn part, in blocks) grows as the stroke runs; otherwise two dots at the
// ends of the stroke's reach fix that part first.
Played playStroke(bool onlyChanges, int width, int height, bool growing = false)
{
    EngineDriver driver(damageTestWindow(width, height));
    CCRenderer* r = CCRenderer::sharedRenderer();
    r->setRedrawsOnlyChanges(onlyChanges);
    CCScene* scene = rendering_test::colourScene(ccc3(120, 200, 250));
    addWindowPicture(scene);
    CCSprite* sheet = CCSprite::createWithTexture(patternTexture(1024, 768, false, 11));
    sheet->setPosition(ccp(171 + 512, 384));
    scene->addChild(sheet);
    StrokePad* pad = StrokePad::make(patternTexture(24, 24, true, 5));
    scene->addChild(pad);
    driver.run(scene);
    // Two dots at the ends of the stroke's reach: what the canvas shows of
    // itself (its drawn part, in blocks) stays the same while the stroke runs.
    for (const CCPoint& p : {ccp(110, 190), ccp(830, 470)}) {
        if (growing) break;
        pad->brush->setPosition(p);
        pad->canvas->begin();
        pad->brush->visit();
        pad->canvas->end();
    }
    driver.advance(3);
    Played out;
    for (int k = 0; k < 75; ++k) {
        // Along a line, then back over it with the eraser.
        const bool erasing = k >= 45;
        const float t = erasing ? (float)(k - 45) / 25.f : (float)k / 45.f;
        pad->brush->setPosition(ccp(120.f + 700.f * t, 200.f + 260.f * t));
        pad->brush->setBlendFunc(erasing ? ccBlendFunc{GL_ZERO, GL_ONE_MINUS_SRC_ALPHA}
                                         : ccBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
        pad->step = k;
        CCDirector::markDirty();
        driver.advance(1);
        out.leftDirty += CCDirector::isDirty();
        // The clear at the end shows the canvas anew.
        if (!r->lastFrameWasWhole() && k < 70) {
            ++out.partFrames;
            out.largestPart = std::max(out.largestPart, r->getRedrawnPixels());
        }
        keepFrame(r, out);
    }
    r->setRedrawsOnlyChanges(true);
    return out;
}

}  // namespace

// A stroke stamped into a canvas costs what it draws, not a window: each
// frame of it redraws only the pixels around the new stamp, in a window at
// the design size and in the smaller one a 1366x768 screen leaves (where the
// canvas is shown scaled), every frame is the frame drawn whole, and a move
// asks for no frame after its own.
TEST(FrameDamage, AStrokeOnACanvasRedrawsOnlyWhereItDraws)
{
    const int sizes[][2] = {{1366, 768}, {1284, 722}};
    for (const auto& size : sizes) {
        const Played whole = playStroke(false, size[0], size[1]);
        const Played changes = playStroke(true, size[0], size[1]);
        ASSERT_EQ(whole.frames.size(), changes.frames.size());
        EXPECT_GE(changes.partFrames, 60)
            << "pen and eraser frames redraw only their stamps' places, window " << size[0] << "x" << size[1];
        EXPECT_LT(changes.largestPart, (size_t)(size[0] * size[1] / 8)) << size[0] << "x" << size[1];
        // Stamped before the frame shows the canvas, the frame shows the new
        // picture: no second frame (a wake-up for nothing) after each move.
        EXPECT_EQ(changes.leftDirty, 0) << size[0] << "x" << size[1];
        for (size_t i = 0; i < whole.frames.size(); ++i) {
            ASSERT_FALSE(whole.frames[i].empty());
            EXPECT_EQ(differingPixels(whole.frames[i], changes.frames[i]), 0u)
                << "frame " << i << ", window " << size[0] << "x" << size[1];
        }
    }
}

// Before: the mirrored, scaled fish and a scaled picture shown for the first
// time could not be drawn again within a changed area, so swim steps drew the
// whole window.
TEST(FrameDamage, ARoomUnderItsShadeRedrawsOnlyWhereTheFishSwim)
{
    // Every picture has been shown once: its pixels are in place.
    const Played whole = play(false, roomLike, 60);
    const Played changes = play(true, roomLike, 60);
    ASSERT_EQ(whole.frames.size(), changes.frames.size());
    EXPECT_EQ(changes.partFrames, 90) << "frames drew the whole window";
    EXPECT_LT(changes.largestPart, (size_t)(1284 * 722 / 8));
    for (size_t i = 0; i < whole.frames.size(); ++i) {
        ASSERT_FALSE(whole.frames[i].empty());
        EXPECT_EQ(differingPixels(whole.frames[i], changes.frames[i]), 0u) << "frame " << i;
    }
}

// A canvas shown scaled (the scratch pad in the window a 1366x768 screen
// leaves, or in a larger one) whose drawn part grows as the stroke goes on:
// each time it grows by a block the canvas is another scaled picture over all
// of it, not only where the stroke drew. Before, frames redrew only the new
// stamp's place and kept the rest of the old picture, darker along every
// stroke's edge.
TEST(FrameDamage, ACanvasWhoseDrawnPartGrowsIsShownAsAWholeFrameShowsIt)
{
    const int sizes[][2] = {{1284, 722}, {1440, 810}, {1366, 768}};
    for (const auto& size : sizes) {
        const Played whole = playStroke(false, size[0], size[1], true);
        const Played changes = playStroke(true, size[0], size[1], true);
        ASSERT_EQ(whole.frames.size(), changes.frames.size());
        EXPECT_GE(changes.partFrames, 40)
            << "most stamps still redraw only their places, window " << size[0] << "x" << size[1];
        for (size_t i = 0; i < whole.frames.size(); ++i) {
            ASSERT_FALSE(whole.frames[i].empty());
            EXPECT_EQ(differingPixels(whole.frames[i], changes.frames[i]), 0u)
                << "frame " << i << ", window " << size[0] << "x" << size[1];
        }
    }
}

namespace {

// Buttons at their own size whose places are not whole pixels (like the
// painting editor's tools: 80 x 80 at x 85.5), in two rows, with a coin moving
// beside them and across the second. Corners in floats make them 79.99997
// pixels high.
const ccColor3B kButtonsBackground = {195, 232, 255};

Screen buttonsLike()
{
    Screen s;
    s.scene = rendering_test::colourScene(kButtonsBackground);
    CCTexture2D* button = patternTexture(80, 80, true, 12);
    for (int i = 0; i < 6; ++i) {
        CCSprite* b = CCSprite::createWithTexture(button);
        b->setPosition(i < 3 ? ccp(85.5f + 100.f * (float)i, 216.4f) : ccp(135.5f + 100.f * (float)i, 293.f));
        s.scene->addChild(b);
    }
    CCSprite* coin = CCSprite::createWithTexture(patternTexture(48, 48, true, 3));
    coin->setPosition(ccp(400, 100));
    coin->runAction(CCMoveBy::create(2.f, ccp(500, 400)));
    s.scene->addChild(coin);
    return s;
}

// Rows of the frame (RGBA, `width` pixels a row) where column x is not the
// background.
int rowsShown(const std::vector<unsigned char>& frame, int width, int x)
{
    int rows = 0;
    for (size_t p = (size_t)x * 4; p + 3 < frame.size(); p += (size_t)width * 4)
        rows += frame[p] != kButtonsBackground.r || frame[p + 1] != kButtonsBackground.g ||
                frame[p + 2] != kButtonsBackground.b;
    return rows;
}

}  // namespace

// Before: such a button was cut to 79 rows and scaled, by SDL on the first
// frame and from a kept copy, filtered, on the next ones, so the frames that
// redrew only the coin's places kept the first frame's buttons while a whole
// frame showed others.
TEST(FrameDamage, PicturesAtTheirOwnSizeBetweenPixelsStayAsAWholeFrameShowsThem)
{
    for (const auto& size : {std::make_pair(1366, 768), std::make_pair(1440, 810)}) {
        const Played whole = play(false, buttonsLike, 0, size.first, size.second);
        const Played changes = play(true, buttonsLike, 0, size.first, size.second);
        ASSERT_EQ(whole.frames.size(), changes.frames.size());
        EXPECT_GT(changes.partFrames, 80) << "the coin's steps redraw only its places, window " << size.first;
        for (size_t i = 0; i < whole.frames.size(); ++i) {
            ASSERT_FALSE(whole.frames[i].empty());
            EXPECT_EQ(differingPixels(whole.frames[i], changes.frames[i]), 0u)
                << "frame " << i << ", window " << size.first << "x" << size.second;
        }
        if (size.first == 1366)
            EXPECT_EQ(rowsShown(whole.frames.back(), size.first, 85), 80) << "a button through x = 85 at its own size";
    }
}

namespace {

// A screen where everything moves for a while and then little does: a picture
// over the window, 200 turned pictures over most of it, and a coin that
// starts moving once the rest stops.
enum class Busy {
    Turning,  // the 200 pictures turn (hundreds of the scene's changes a frame)
    Sliding,  // the picture over the window slides (one change a frame)
};

struct BusyThenCalm {
    std::vector<unsigned long long> frames;  // a digest of each frame's pixels
    std::vector<size_t> noted;               // drawings each frame noted
    std::vector<bool> part;                  // drawn in part
    std::vector<size_t> redrawn;             // pixels drawn again
};

unsigned long long frameDigest(CCRenderer* r)
{
    unsigned long long h = 1469598103934665603ull;
    if (CCImage* img = r->readFrame()) {
        const unsigned char* p = img->getData();
        for (size_t i = 0, n = (size_t)img->getDataLen(); i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
        img->release();
    }
    return h;
}

BusyThenCalm playBusyThenCalm(bool onlyChanges, Busy busy, int width, int height, int busyFrames, int calmFrames)
{
    EngineDriver driver(damageTestWindow(width, height));
    CCRenderer* r = CCRenderer::sharedRenderer();
    r->setRedrawsOnlyChanges(onlyChanges);
    CCScene* scene = rendering_test::colourScene(ccc3(60, 40, 90));
    CCSprite* background = addWindowPicture(scene);
    std::vector<CCSprite*> turning;
    CCTexture2D* picture = patternTexture(56, 56, true, 6);
    for (int i = 0; i < 200; ++i) {
        CCSprite* s = CCSprite::createWithTexture(picture);
        s->setPosition(ccp(40.f + (float)(i % 20) * 68.f, 50.f + (float)(i / 20) * 74.f));
        s->setRotation((float)(i * 17 % 360));
        s->setColor(ccc3(255, (GLubyte)(100 + i % 155), (GLubyte)(255 - i % 200)));
        if (busy == Busy::Turning) s->runAction(CCRepeatForever::create(CCRotateBy::create(1.f, 50.f)));
        scene->addChild(s);
        turning.push_back(s);
    }
    if (busy == Busy::Sliding) background->runAction(CCMoveBy::create(10.f, ccp(500, 0)));
    CCSprite* coin = CCSprite::createWithTexture(patternTexture(48, 48, true, 3));
    coin->setPosition(ccp(300, 200));
    scene->addChild(coin, 1);
    driver.run(scene);
    driver.advance(1);  // the actions' first step moves nothing yet
    BusyThenCalm out;
    for (int i = 0; i < busyFrames + calmFrames; ++i) {
        if (i == busyFrames) {
            for (CCSprite* s : turning) s->stopAllActions();
            background->stopAllActions();
            coin->runAction(CCMoveBy::create(5.f, ccp(600, 300)));
        }
        driver.advance(1);
        out.frames.push_back(frameDigest(r));
        out.noted.push_back(r->getNotedDraws());
        out.part.push_back(!r->lastFrameWasWhole());
        out.redrawn.push_back(r->getRedrawnPixels());
    }
    r->setRedrawsOnlyChanges(true);
    return out;
}

}  // namespace

// Frames where most of the window changes are drawn whole anyway: after a few
// of them the renderer stops noting and comparing their drawings (they cost
// what whole frames cost), and once little moves (the scene changes far less,
// or a rest of some frames runs out) the frames redraw only what changed
// again, with the pixels of whole frames. Before, every busy frame noted its
// 200 and more drawings and compared them with the last frame's.
TEST(FrameDamage, FramesWhereEverythingMovesStopNotingUntilLittleMoves)
{
    const int busyFrames = 25, calmFrames = 20;
    struct Case {
        Busy busy;
        const char* name;
        // The calm frame (from 0) by which frames redraw only changes again.
        int partialBy;
    };
    // The coin's first frame ends the rest when the scene's changes drop
    // (the frame is noted and drawn whole, the next one in part); the sliding
    // picture's changes are as few as the coin's, so the rest runs out first.
    const Case cases[] = {{Busy::Turning, "200 pictures turning", 1},
                          {Busy::Sliding, "the window's picture sliding", 16}};
    const int sizes[][2] = {{1284, 722}, {1366, 768}, {1440, 810}};
    for (const Case& c : cases)
        for (const auto& size : sizes) {
            const std::string where = std::string(c.name) + ", window " + std::to_string(size[0]) + "x" +
                                      std::to_string(size[1]);
            const BusyThenCalm whole = playBusyThenCalm(false, c.busy, size[0], size[1], busyFrames, calmFrames);
            const BusyThenCalm changes = playBusyThenCalm(true, c.busy, size[0], size[1], busyFrames, calmFrames);
            ASSERT_EQ(whole.frames.size(), changes.frames.size()) << where;
            int notedBusy = 0;
            for (int i = 0; i < busyFrames; ++i) {
                EXPECT_FALSE(changes.part[(size_t)i]) << "busy frame " << i << ", " << where;
                notedBusy += changes.noted[(size_t)i] > 0;
            }
            EXPECT_LE(notedBusy, busyFrames / 4) << "busy frames that noted their drawings, " << where;
            int firstPart = -1;
            for (int k = 0; k < calmFrames; ++k) {
                const size_t i = (size_t)(busyFrames + k);
                if (firstPart < 0 && changes.part[i]) firstPart = k;
                if (firstPart >= 0) {
                    EXPECT_TRUE(changes.part[i]) << "calm frame " << k << " after the first drawn in part, " << where;
                    EXPECT_LT(changes.redrawn[i], (size_t)(size[0] * size[1] / 8))
                        << "calm frame " << k << ", " << where;
                }
            }
            EXPECT_GE(firstPart, 0) << "no calm frame was drawn in part, " << where;
            EXPECT_LE(firstPart, c.partialBy) << where;
            for (size_t i = 0; i < whole.frames.size(); ++i)
                EXPECT_EQ(whole.frames[i], changes.frames[i])
                    << "frame " << i << " differs from the frame drawn whole, " << where;
        }
}
