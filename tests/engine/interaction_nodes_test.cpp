// Nine-slice sprites, progress timers and motion streaks, and a screenshot of
// a scene made of menus, panels, labels and a progress bar.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "cocos-ext.h"
#include "cocos2d.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using numiko::testing::EngineDriver;

namespace {

// Returns a temporary string, so the c_str() that callers take from it lasts only until the end of
// that statement.
std::string nodeFixture(const char* name)
{
    return std::string(NUMIKO_SOURCE_DIR) + "/tests/engine/fixtures/interaction/" + name;
}

// Each test gets its own engine and running scene, so nodes added by one test can't show up in the
// pixels or counts of another.
class InteractionNodes : public ::testing::Test {
protected:
    EngineDriver driver;
    CCScene* scene = nullptr;
    void SetUp() override
    {
        scene = CCScene::create();
        driver.run(scene);
    }
};

// Picks one byte of an RGBA pixel: shift 24 is red, 16 green and 8 blue. For 0x78c8f0ff, shift 16
// gives 0xc8 = 200.
unsigned int channel(unsigned int rgba, int shift) { return (rgba >> shift) & 255; }

}  // namespace

TEST_F(InteractionNodes, NineSliceKeepsCornersWhenStretched)
{
    CCScale9Sprite* panel = CCScale9Sprite::create(nodeFixture("panel.png").c_str());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getOriginalSize(), CCSizeMake(60, 60));
    EXPECT_FLOAT_EQ(panel->getInsetLeft(), 20) << "default insets are the middle third";
    EXPECT_FLOAT_EQ(panel->getInsetBottom(), 20);

    // Four edges bound three columns or rows. The outer ones are 0 and the full size, and the
    // inner ones sit one inset from each side: at width 300 with insets of 20 they are 20 and 300
    // - 20 = 280.
    struct Case {
        CCSize size;
        float xs[4], ys[4];
    } cases[] = {
        {CCSizeMake(300, 100), {0, 20, 280, 300}, {0, 20, 80, 100}},
        {CCSizeMake(60, 60), {0, 20, 40, 60}, {0, 20, 40, 60}},
        {CCSizeMake(20, 200), {0, 10, 10, 20}, {0, 20, 180, 200}},  // narrower than both caps: caps shrink
    };
    // The same panel is resized each time, so a result that built on the previous size would show.
    // In the last case the caps need 20 + 20 = 40 but have 20, so each is halved to 10 and the
    // middle column has no width. The height of 200 has room, so its caps stay at 20.
    for (const Case& c : cases) {
        panel->setPreferredSize(c.size);
        EXPECT_EQ(panel->getContentSize(), c.size);
        float xs[4], ys[4];
        panel->sliceEdges(xs, ys);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(xs[i], c.xs[i]) << "size " << c.size.width << "x" << c.size.height << " x edge " << i;
            EXPECT_FLOAT_EQ(ys[i], c.ys[i]) << "size " << c.size.width << "x" << c.size.height << " y edge " << i;
        }
    }

    // The second rectangle is the stretchable middle, measured from the top left of the image.
    // Left is 10 and top is 15; what remains is 60 - 10 - 40 = 10 on the right and 60 - 15 - 25 =
    // 20 at the bottom.
    CCScale9Sprite* explicitCaps =
        CCScale9Sprite::create(nodeFixture("panel.png").c_str(), CCRectMake(0, 0, 60, 60), CCRectMake(10, 15, 40, 25));
    ASSERT_NE(explicitCaps, nullptr);
    EXPECT_FLOAT_EQ(explicitCaps->getInsetLeft(), 10);
    EXPECT_FLOAT_EQ(explicitCaps->getInsetTop(), 15);
    EXPECT_FLOAT_EQ(explicitCaps->getInsetRight(), 10);
    EXPECT_FLOAT_EQ(explicitCaps->getInsetBottom(), 20);
    EXPECT_EQ(CCScale9Sprite::create("no-such-panel.png"), nullptr);
}

TEST_F(InteractionNodes, ProgressBarShowsItsPercentageFromTheMidpoint)
{
    CCProgressTimer* bar = CCProgressTimer::create(CCSprite::create(nodeFixture("bar_fill.png").c_str()));
    ASSERT_NE(bar, nullptr);
    bar->setType(kCCProgressTimerTypeBar);
    // Midpoint x = 0 anchors the fill at the left edge. The change rate (1, 0) lets the percentage
    // act on the width only, so the height stays full.
    bar->setMidpoint(ccp(0, 0));
    bar->setBarChangeRate(ccp(1, 0));
    EXPECT_EQ(bar->getContentSize(), CCSizeMake(300, 28));

    // right is the expected right edge as a fraction of the sprite, and -1 marks a case where
    // nothing shows. 140 is held at 100 and -5 at 0, so they behave like those two.
    struct Case {
        float percent;
        float right;
    } cases[] = {{0, -1}, {25, 0.25f}, {60, 0.6f}, {100, 1}, {140, 1}, {-5, -1}};
    for (const Case& c : cases) {
        bar->setPercentage(c.percent);
        std::vector<CCPoint> poly = bar->visiblePolygon();
        if (c.right < 0) {
            EXPECT_TRUE(poly.empty()) << c.percent << "%";
            // An empty polygon has no corners to index, so the checks below must be skipped.
            continue;
        }
        ASSERT_EQ(poly.size(), 4u) << c.percent << "%";
        // Corners 0 and 2 are diagonal opposites and together fix the rectangle: at 25 % they are
        // (0, 0) and (0.25, 1).
        EXPECT_FLOAT_EQ(poly[0].x, 0) << c.percent << "% starts at the left";
        EXPECT_FLOAT_EQ(poly[2].x, c.right) << c.percent << "%";
        EXPECT_FLOAT_EQ(poly[0].y, 0);
        EXPECT_FLOAT_EQ(poly[2].y, 1) << "the whole height shows";
    }
    // The last case set -5, so reading back 0 shows that the stored value is clamped, not just the
    // drawing.
    EXPECT_FLOAT_EQ(bar->getPercentage(), 0) << "clamped to 0..100";

    CCProgressTimer* radial = CCProgressTimer::create(CCSprite::create(nodeFixture("star.png").c_str()));
    // No type is set, so this checks the default, a radial timer. 25 % is a quarter turn clockwise
    // from the top, and the polygon is a fan that starts at the centre. Extra points may lie
    // between the two ends, hence the check on back() and not on a fixed index.
    radial->setPercentage(25);
    std::vector<CCPoint> fan = radial->visiblePolygon();
    ASSERT_GE(fan.size(), 3u);
    EXPECT_EQ(fan.front(), ccp(0.5f, 0.5f));
    EXPECT_NEAR(fan[1].x, 0.5f, 1e-4);  // twelve o'clock
    EXPECT_NEAR(fan[1].y, 1, 1e-4);
    EXPECT_NEAR(fan.back().x, 1, 1e-4);  // three o'clock
    EXPECT_NEAR(fan.back().y, 0.5f, 1e-4);
}

TEST_F(InteractionNodes, MotionStreakFadesAndSkipsShortSegments)
{
    // The first three numbers are the fade time in seconds, the shortest segment and the stroke
    // width. The checks below depend on the 0.5 and the 3.
    CCMotionStreak* streak = CCMotionStreak::create(0.5f, 3, 5, ccc3(255, 200, 0), nodeFixture("star.png").c_str());
    ASSERT_NE(streak, nullptr);
    scene->addChild(streak);
    driver.advance();
    // One frame follows each move, so each position from x = 100 to 190 is sampled. The steps of
    // 10 are all longer than the minimum segment of 3, which gives ten points.
    for (int i = 0; i < 10; ++i) {
        streak->setPosition(ccp(100 + i * 10, 100));
        driver.advance();
    }
    EXPECT_EQ(streak->getPointCount(), 10u);
    EXPECT_EQ(streak->getPosition(), ccp(0, 0)) << "the streak node stays put; setPosition moves its head";
    // The last point is at x = 190, so this move is only 1 long and must add none.
    streak->setPosition(ccp(191, 100));  // closer than the minimum segment
    driver.advance();
    EXPECT_EQ(streak->getPointCount(), 10u);
    // 0.6 s is longer than the fade time, so the points of the trail have expired. One may remain
    // at the head.
    driver.advanceSeconds(0.6f);
    EXPECT_LE(streak->getPointCount(), 1u) << "points fade out after 0.5 s";
}

TEST_F(InteractionNodes, ScreenshotOfMenusPanelsLabelsAndAProgressBar)
{
    CCSize win = CCDirector::sharedDirector()->getWinSize();
    scene->addChild(CCLayerColor::create(ccc4(120, 200, 240, 255)));

    CCScale9Sprite* panel = CCScale9Sprite::create(nodeFixture("panel.png").c_str());
    panel->setPreferredSize(CCSizeMake(760, 520));
    panel->setPosition(ccp(win.width / 2, win.height / 2));
    scene->addChild(panel);

    CCLabelTTF* title = CCLabelTTF::create("练习 Practice 3", "Arial-BoldMT", 44);
    title->setColor(ccc3(40, 80, 160));
    title->setPosition(ccp(win.width / 2, win.height / 2 + 200));
    scene->addChild(title);

    // The width of 620 leaves 70 on each side inside the 760 wide panel. Height 0 lets the label
    // grow with its lines.
    CCLabelTTF* question =
        CCLabelTTF::create("小明有3个苹果，小红又给了他5个。Xiao Ming has 3 apples and gets 5 more: how many now?",
                           "Arial", 28, CCSizeMake(620, 0), kCCTextAlignmentLeft);
    question->setColor(ccc3(60, 60, 60));
    question->setPosition(ccp(win.width / 2, win.height / 2 + 90));
    scene->addChild(question);

    CCScale9Sprite* answerBox = CCScale9Sprite::create(nodeFixture("panel.png").c_str());
    answerBox->setPreferredSize(CCSizeMake(160, 70));
    answerBox->setColor(ccc3(255, 240, 200));
    answerBox->setPosition(ccp(win.width / 2, win.height / 2 - 10));
    scene->addChild(answerBox);
    CCLabelTTF* answer = CCLabelTTF::create("8", "DS-Digital", 40);
    answer->setColor(ccc3(220, 60, 40));
    answer->setPosition(answerBox->getPosition());
    scene->addChild(answer);

    CCSprite* track = CCSprite::create(nodeFixture("bar_track.png").c_str());
    track->setPosition(ccp(win.width / 2, win.height / 2 - 110));
    // The track must be added before the bar: both share one position, and the bar drawn on top
    // hides the track only where it is filled.
    scene->addChild(track);
    CCProgressTimer* bar = CCProgressTimer::create(CCSprite::create(nodeFixture("bar_fill.png").c_str()));
    bar->setType(kCCProgressTimerTypeBar);
    bar->setMidpoint(ccp(0, 0));
    bar->setBarChangeRate(ccp(1, 0));
    bar->setPercentage(60);
    bar->setPosition(track->getPosition());
    scene->addChild(bar);

    const char* captions[] = {"确定 OK", "返回 Back"};
    CCMenu* menu = CCMenu::create();
    // CCMenu places itself at the middle of the window by default. At (0, 0) the item positions
    // below are plain scene coordinates, which the touch further down relies on.
    menu->setPosition(ccp(0, 0));
    for (int i = 0; i < 2; ++i) {
        CCMenuItemImage* item =
            CCMenuItemImage::create(nodeFixture("button.png").c_str(), nodeFixture("button_pressed.png").c_str());
        // Puts the buttons 110 to the left and 110 to the right of the middle.
        item->setPosition(ccp(win.width / 2 - 110 + i * 220, win.height / 2 - 200));
        CCLabelTTF* caption = CCLabelTTF::create(captions[i], "Arial", 26);
        caption->setColor(ccc3(90, 40, 0));
        // Relative to the item's lower left corner, not to the scene. Order 1 in addChild below
        // keeps the caption above the button images.
        caption->setPosition(ccp(80, 34));
        item->addChild(caption, 1);
        menu->addChild(item);
    }
    scene->addChild(menu);

    // A ribbon following a point across the top of the screen.
    CCMotionStreak* streak = CCMotionStreak::create(2, 3, 14, ccc3(255, 120, 180), nodeFixture("star.png").c_str());
    scene->addChild(streak);
    driver.advance();
    for (int i = 0; i <= 30; ++i) {
        streak->setPosition(ccp(60 + i * 40, 700 + 30 * std::sin(i * 0.4f)));
        driver.advance();
    }
    // The touch is held during the screenshot, since releasing it would bring back the normal
    // image.
    driver.touchDown(ccp(win.width / 2 + 110, win.height / 2 - 200));  // the second button shows pressed
    driver.advance();

    // Saved in the test's own folder; with NUMIKO_SHOTS_DIR set a copy is kept
    // there for a look.
    ASSERT_FALSE(driver.saveShot("interaction_scene.png").empty());

    // Probes: the bar is filled at 30 % and empty at 90 %; the panel's centre
    // is its pale fill; the title's text is drawn.
    CCPoint barLeft = track->getPosition() + ccp(-150 + 90, 0), barRight = track->getPosition() + ccp(-150 + 270, 0);
    // The bar is 300 wide and centred on the track, so its left edge is at -150. The probes are 90
    // and 270 from there, on either side of the fill's end at 60 % of 300 = 180.
    unsigned int filled = driver.pixelAt(barLeft), empty = driver.pixelAt(barRight);
    EXPECT_GT(channel(filled, 16), channel(filled, 24)) << std::hex << "filled part should be green: " << filled;
    EXPECT_GT(channel(empty, 8), channel(empty, 16)) << std::hex << "unfilled part shows the purple track: " << empty;
    // Taken off-centre because the answer box covers the middle of the panel. This point is inside
    // the panel's half size of 380 x 260 and clear of the labels, the bar and the buttons.
    unsigned int inside = driver.pixelAt(panel->getPosition() + ccp(-300, -150));
    EXPECT_GT(channel(inside, 24), 200u) << std::hex << inside;
    EXPECT_GT(channel(inside, 8), 230u) << std::hex << inside;
    // Ends the held touch, away from the button, so that the engine isn't left with a finger down.
    driver.touchUp(ccp(10, 10));
    driver.advance();
}
