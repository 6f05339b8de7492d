// The colour picker: touches on the ring and the square, events, setColor,
// and that it takes touches before the painting editors' own handler.
#include <gtest/gtest.h>

#include <cmath>

#include "rendering_test_util.h"
#include "effects/CCOrbitCamera.h"
#include "extensions/control/CCControlColourPicker.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using namespace rendering_test;

namespace {

// Stands for a painting editor: a swallowing handler at priority 128 that
// records the picker's events.
class Editor : public CCLayer {
public:
    static Editor* create()
    {
        Editor* e = new Editor();
        e->init();
        e->autorelease();
        // Makes the layer register through the override below, which sets its priority and
        // swallowing.
        e->setTouchEnabled(true);
        return e;
    }
    void registerWithTouchDispatcher() override
    {
        CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 128, true);
    }
    // Claiming the touch makes the counter a record of what the picker let through.
    bool ccTouchBegan(CCTouch*, CCEvent*) override
    {
        ++touches;
        return true;
    }
    void onColourPickerChanged(CCObject* sender, CCControlEvent event)
    {
        ++changes;
        // The cast is unchecked and relies on this handler being registered with the picker alone.
        // Reading the colour during the event shows whether the picker was up to date before it
        // notified.
        lastColour = static_cast<CCControlColourPicker*>(sender)->getColor();
    }
    int touches = 0;
    int changes = 0;
    ccColor3B lastColour = {0, 0, 0};
};

class ColourPickerTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each starts with a fresh engine, and
    // counters at 0. The driver is a member so that it exists before SetUp creates any node.
    numiko::testing::EngineDriver driver;
    Editor* editor = nullptr;
    CCControlColourPicker* picker = nullptr;
    const CCPoint centre{615, 269};
    // A scale other than 1 makes the tests cover the conversion from window to picker coordinates.
    const float scale = 2.f;

    void SetUp() override
    {
        CCScene* scene = colourScene(ccc3(230, 240, 250));
        editor = Editor::create();
        scene->addChild(editor);
        picker = CCControlColourPicker::create();
        // A fatal failure in SetUp keeps the test body from running with a null picker.
        ASSERT_NE(picker, nullptr);
        picker->setPosition(centre);
        picker->setScale(scale);
        // Must come before any touch is sent, or the change counts would miss events.
        picker->addTargetWithActionForControlEvents(editor, cccontrol_selector(Editor::onColourPickerChanged),
                                                    CCControlEventValueChanged);
        editor->addChild(picker);
        driver.run(scene);
    }
    // A point of the picker given in its own points from its centre.
    CCPoint at(float dx, float dy) const { return CCPoint(centre.x + dx * scale, centre.y + dy * scale); }
};

// The tolerance is per channel, out of 255, and allows for touch positions and HSV rounding. The
// bytes are promoted to int before subtraction, so a negative difference does not wrap.
bool sameColour(ccColor3B a, ccColor3B b, int tol = 2)
{
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}
std::string text(ccColor3B c) { return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b); }
}  // namespace

TEST_F(ColourPickerTest, TouchesOnTheRingAndTheSquarePickHueSaturationAndBrightness)
{
    // The middle of the ring's band, so that a tap is well clear of both rims.
    const float mid = (CCControlHuePicker::outerRadius() + CCControlHuePicker::innerRadius()) / 2;
    const float half = CCControlSaturationBrightnessPicker::side() / 2;
    // The steps build on each other: a ring tap changes only the hue and a square tap only
    // saturation and brightness. Halfway from the centre to the top-right corner is (0.5 + 1)/2 =
    // 0.75 on both axes, and the next ring tap keeps those values.
    struct Step {
        CCPoint where;
        ccColor3B expected;
        const char* what;
    } steps[] = {
        {at(0, mid), CCControlUtils::colorFromHSV(HSV{90, 0, 1}), "ring, top (hue 90) on white"},
        {at(half * 0.5f, half * 0.5f), CCControlUtils::colorFromHSV(HSV{90, 0.75, 0.75}), "square, upper right"},
        {at(-mid, 0), CCControlUtils::colorFromHSV(HSV{180, 0.75, 0.75}), "ring, left (hue 180)"},
        {at(half, half), CCControlUtils::colorFromHSV(HSV{180, 1, 1}), "square, top-right corner"},
        {at(-half, -half), CCControlUtils::colorFromHSV(HSV{180, 0, 0}), "square, bottom-left corner"},
    };
    int expectedChanges = 0;
    for (const Step& s : steps) {
        driver.tap(s.where);
        ++expectedChanges;
        // Each tap must send exactly one event, even the first, which sets the hue but leaves the
        // colour white.
        EXPECT_EQ(editor->changes, expectedChanges) << s.what;
        EXPECT_TRUE(sameColour(picker->getColor(), s.expected))
            << s.what << ": got " << text(picker->getColor()) << " expected " << text(s.expected);
        EXPECT_TRUE(sameColour(editor->lastColour, s.expected)) << s.what;
    }
    EXPECT_EQ(editor->touches, 0) << "the picker's touches must not reach the editor";
}

TEST_F(ColourPickerTest, DraggingAlongTheRingKeepsChangingTheHue)
{
    const float mid = (CCControlHuePicker::outerRadius() + CCControlHuePicker::innerRadius()) / 2;
    // Starts from full saturation and brightness; on the initial white a new hue would not show in
    // the colour.
    picker->setColor(ccc3(255, 0, 0));
    driver.touchDown(at(mid, 0));
    driver.advance();
    driver.touchMove(at(0, -mid));  // round to the bottom: hue 270
    driver.advance();
    driver.touchMove(at(0, -3 * mid));  // far outside the ring: the angle still counts
    driver.advance();
    driver.touchUp(at(0, -3 * mid));
    driver.advance();
    EXPECT_NEAR(picker->getHSV().h, 270, 1) << "hue after the drag";
    EXPECT_TRUE(sameColour(picker->getColor(), CCControlUtils::colorFromHSV(HSV{270, 1, 1})))
        << text(picker->getColor());
    // One event for each of the two moves and one for press and release together, as with a tap.
    // The second move counts although the angle is still 270.
    EXPECT_EQ(editor->changes, 3);
}

TEST_F(ColourPickerTest, SetColorShowsTheColourWithoutAnEvent)
{
    const ccColor3B colours[] = {{255, 0, 0}, {12, 200, 90}, {128, 128, 128}, {0, 0, 0}};
    for (const ccColor3B& c : colours) {
        picker->setColor(c);
        // Compared exactly, without the tolerance used elsewhere: the given colour must come back
        // unchanged, though a trip through HSV may be off by one. Grey and black are included
        // because they have no hue.
        EXPECT_EQ(picker->getColor(), c) << text(c);
    }
    EXPECT_EQ(editor->changes, 0);
}

TEST_F(ColourPickerTest, HiddenOrDisabledItLeavesTouchesToTheEditor)
{
    const CCPoint onSquare = at(0, 0);
    picker->setVisible(false);
    driver.tap(onSquare);
    EXPECT_EQ(editor->touches, 1) << "hidden";
    // Shown again before being disabled, so that each condition is tested alone.
    picker->setVisible(true);
    picker->setEnabled(false);
    driver.tap(onSquare);
    EXPECT_EQ(editor->touches, 2) << "disabled";
    EXPECT_EQ(editor->changes, 0);
    picker->setEnabled(true);
    driver.tap(onSquare);
    EXPECT_EQ(editor->touches, 2) << "shown and enabled: the picker takes it";
    EXPECT_EQ(editor->changes, 1);
    // At scale 2 this is 400 design points right of the centre, so even an active picker must let
    // the touch pass.
    driver.tap(at(200, 0));  // beside the picker
    EXPECT_EQ(editor->touches, 3);
}

TEST_F(ColourPickerTest, ItLooksLikeAColourPicker)
{
    picker->setColor(ccc3(230, 60, 40));
    // Draws a frame with the new colour before it is saved and read.
    driver.advance();
    EXPECT_TRUE(driver.saveFrame(lookFolder() + "/colour_picker.png"));
    // The square shows the chosen colour where the handle is not: its top-right
    // region is the pure hue.
    const float half = CCControlSaturationBrightnessPicker::side() / 2;
    // The colour (230, 60, 40) has a hue of about 6 degrees, which is near (255, 27, 0) at full
    // strength. The corner should therefore be strongly red with little green, and the limits
    // leave room for the point not being quite in the corner.
    const unsigned hue = driver.pixelAt(at(half - 3, half - 12));
    EXPECT_GT(R(hue), 200) << hex(hue);
    EXPECT_LT(G(hue), 80) << hex(hue);
}

TEST(RenderingOrbitCamera, FlipsRestoreTheScaleTheNodeHadBefore)
{
    numiko::testing::EngineDriver driver;
    CCScene* scene = CCScene::create();
    CCSprite* card = solidSprite(50, 80, ccc4(200, 100, 50, 255));
    // A scale other than 1 shows whether the action multiplies the node's own scale or replaces
    // it.
    card->setScale(0.8f);
    scene->addChild(card);
    driver.run(scene);
    // The memory card: edge-on, then face-on again.
    card->runAction(CCOrbitCamera::create(0.5f, 1, 0, 0, 90, 0, 0));
    driver.advance(13);
    // 0.26 s of 0.5 s: about 47 degrees round, seen narrower.
    EXPECT_NEAR(card->getScaleX(), 0.8f * std::cos(47.f * 3.14159265f / 180.f), 0.1f);
    // Brings the total to 0.56 s, past the action's 0.5 s, so the end state is what gets checked.
    driver.advanceSeconds(0.3f);
    EXPECT_NEAR(card->getScaleX(), 0.f, 1e-3) << "edge-on after the first half";
    // Starts while the horizontal scale is 0. Taking that as the base would keep the card
    // invisible, so the 0.8 from before the first flip must be remembered. The turn from 270 to
    // 360 degrees ends at cos 360 = 1.
    card->runAction(CCOrbitCamera::create(0.5f, 1, 0, 270, 90, 0, 0));
    driver.advanceSeconds(0.6f);
    EXPECT_NEAR(card->getScaleX(), 0.8f, 1e-3) << "face-on again with its own scale";
    EXPECT_NEAR(card->getScaleY(), 0.8f, 1e-3);
    // The coin: two whole turns end where they began, mirrored half-way.
    card->runAction(CCOrbitCamera::create(1.0f, 1, 0, 0, 720, 0, 0));
    // 720 degrees x 0.26 is about 187, whose cosine is close to -1, so the horizontal scale is
    // negative.
    driver.advance(13);  // 0.26 s: a little past a half turn of the first
    EXPECT_LT(card->getScaleX(), 0.f) << "the back shows mirrored";
    driver.advanceSeconds(1.0f);
    EXPECT_NEAR(card->getScaleX(), 0.8f, 1e-3);
}
