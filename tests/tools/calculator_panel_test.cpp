// The calculator panel on screen: its size and place from createAt, the keys
// as pictures and labels, dragging kept inside the window, keys taking their
// touches before the drag, touches outside reaching what lies below, and the
// close key.
#include <gtest/gtest.h>

#include "tools/Tools_Calculator.h"
#include "tools_support.h"

using namespace cocos2d;
using namespace tools_test;

namespace {

// Counts the touches that reach it: what lies under the calculator.
class TouchCounter : public CCLayer {
public:
    // The returned layer is autoreleased, so it has to be added to a parent before the pool is
    // drained. The scene then keeps it alive.
    static TouchCounter* create()
    {
        TouchCounter* layer = new TouchCounter();
        layer->init();
        layer->autorelease();
        return layer;
    }
    void onEnter() override
    {
        // The layer registers itself because touch was never enabled on it, in which case the base
        // class does not register. Delegates with a lower priority number are asked first, and one
        // that swallows its touch keeps it from the rest, so this layer counts only what those
        // left alone.
        CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
        CCLayer::onEnter();
    }
    void onExit() override
    {
        // The dispatcher holds its own reference to a delegate, so without this the layer would go
        // on receiving touches after leaving the scene.
        CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
        CCLayer::onExit();
    }
    bool ccTouchBegan(CCTouch*, CCEvent*) override
    {
        // Only the start of a touch is counted, so a whole drag adds one at most. Returning true
        // claims it wherever it lands, with no check of position.
        ++touches;
        return true;
    }
    int touches = 0;
};

// The calculator is always opened on top of a layer that accepts any touch, so that layer's
// counter tells who got it: 0 means the panel took the touches, 1 that a single one passed
// through.
class CalculatorPanelTest : public ToolSceneTest {
protected:
    // The counter registers for touches on entering, so its scene must be running before a test
    // taps anything.
    void SetUp() override
    {
        below = TouchCounter::create();
        CCScene* scene = CCScene::create();
        scene->addChild(below);
        driver.run(scene);
    }
    // One frame passes so that the panel is in place before it is measured or touched. A null
    // calculator is handed back for the caller to assert on. The tag 8888 is what the close test
    // later looks for.
    Tools_Calculator* open(const CCPoint& at, float height)
    {
        Tools_Calculator* calc = Tools_Calculator::createAt(at, height);
        if (calc) below->addChild(calc, 2, 8888);
        driver.advance();
        return calc;
    }
    CCNode* key(Tools_Calculator* calc, int tag) { return EngineDriver::find(calc, "*/*/" + std::to_string(tag)); }
    void press(Tools_Calculator* calc, std::initializer_list<int> tags)
    {
        // A failed assertion leaves this helper only; the calling test runs on and reports its own
        // checks too.
        for (int tag : tags) ASSERT_TRUE(driver.tap(key(calc, tag))) << "no key " << tag;
    }
    // The panel's edges in screen points.
    static CCRect edges(Tools_Calculator* calc) { return calc->getPanel()->boundingBox(); }

    TouchCounter* below = nullptr;
};

// An expected position of -1 marks a case where only touching the edges is checked. The panel is
// placed by its middle: at height 500 a centre at y 0 would put the bottom edge at -250, so it is
// pushed up to 250. At full height 768 the centre can only be 384, whatever y was asked for.
TEST_F(CalculatorPanelTest, CreateAtScalesToTheHeightAndKeepsThePanelOnScreen)
{
    struct Case {
        float x, y, height;
        float expectX, expectY, expectHeight;
    } cases[] = {
        {300, 384, 500, 300, 384, 500},   // the scratch pad's call: fits as asked
        {0, 0, 500, -1, -1, 500},         // corner: pushed in until the edges touch
        {2000, 2000, 500, -1, -1, 500},   // beyond the top right
        {683, 384, 2000, 683, 384, 768},  // never taller than the window
        {683, 100, 768, 683, 384, 768},   // full height: centred vertically
    };
    for (const Case& c : cases) {
        Tools_Calculator* calc = open(ccp(c.x, c.y), c.height);
        ASSERT_NE(calc, nullptr);
        const CCRect r = edges(calc);
        EXPECT_NEAR(r.size.height, c.expectHeight, 0.01) << "createAt(" << c.x << "," << c.y << "," << c.height << ")";
        EXPECT_GE(r.getMinX(), -0.01) << "left edge for (" << c.x << "," << c.y << ")";
        EXPECT_GE(r.getMinY(), -0.01) << "bottom edge for (" << c.x << "," << c.y << ")";
        EXPECT_LE(r.getMaxX(), screenWidth + 0.01) << "right edge for (" << c.x << "," << c.y << ")";
        EXPECT_LE(r.getMaxY(), screenHeight + 0.01) << "top edge for (" << c.x << "," << c.y << ")";
        if (c.expectX >= 0) {
            EXPECT_NEAR(calc->getPanel()->getPositionX(), c.expectX, 0.01) << "x for (" << c.x << "," << c.y << ")";
            EXPECT_NEAR(calc->getPanel()->getPositionY(), c.expectY, 0.01) << "y for (" << c.x << "," << c.y << ")";
        } else {
            // Clamped: an edge lies exactly on the screen's edge.
            const bool touchesX = std::abs(r.getMinX()) < 0.01 || std::abs(r.getMaxX() - screenWidth) < 0.01;
            // Either edge is accepted, so the same check serves the bottom left and the top right
            // corner.
            const bool touchesY = std::abs(r.getMinY()) < 0.01 || std::abs(r.getMaxY() - screenHeight) < 0.01;
            EXPECT_TRUE(touchesX && touchesY) << "(" << c.x << "," << c.y << ") gives " << r.getMinX() << ","
                                              << r.getMinY() << " .. " << r.getMaxX() << "," << r.getMaxY();
        }
        // Leaves a single calculator with tag 8888 on the layer for the next case.
        calc->removeFromParentAndCleanup(true);
    }
}

// Columns lie 2/9 of the width apart and rows 4/31 of the height. Key 10 at 2.5/9 is midway
// between the first two columns, and key 17 at 5/31 is midway between the two lowest rows.
TEST_F(CalculatorPanelTest, KeysSitOnTheirGridPlaces)
{
    Tools_Calculator* calc = open(ccp(300, 384), 500);
    ASSERT_NE(calc, nullptr);
    // The content size is the unscaled one. Positions inside the panel are not changed by its
    // scale, so the requested height of 500 plays no part in these numbers.
    const CCSize size = calc->getPanel()->getContentSize();
    const float w = size.width, h = size.height;
    struct Place {
        int tag;
        float x, y;  // fractions of the panel
    } places[] = {
        {1, 1.5f / 9, 7.f / 31},  {5, 3.5f / 9, 11.f / 31},  {9, 5.5f / 9, 15.f / 31},  {10, 2.5f / 9, 3.f / 31},
        {11, 5.5f / 9, 3.f / 31}, {12, 7.5f / 9, 11.f / 31}, {15, 5.5f / 9, 19.f / 31}, {16, 3.5f / 9, 19.f / 31},
        {17, 7.5f / 9, 5.f / 31}, {18, 1.5f / 9, 19.f / 31}, {22, 7.5f / 9, 23.f / 31}, {23, 0.98f, 0.98f},
    };
    for (const Place& p : places) {
        CCNode* k = key(calc, p.tag);
        ASSERT_NE(k, nullptr) << "key " << p.tag;
        EXPECT_NEAR(k->getPositionX(), p.x * w, 0.01) << "key " << p.tag;
        EXPECT_NEAR(k->getPositionY(), p.y * h, 0.01) << "key " << p.tag;
    }
    // Outside the grid the rule falls back to the middle; the screen row.
    EXPECT_EQ(Tools_Calculator::keyPosition(w, h, 5, 0).x, w / 2);
    EXPECT_EQ(Tools_Calculator::keyPosition(w, h, 5, 0).y, h / 2);
    EXPECT_NEAR(Tools_Calculator::keyPosition(w, h, 2.5f, 7.5f).y, h * 27.5f / 31, 0.01);
    EXPECT_NEAR(Tools_Calculator::keyScale(372, 68), 69.f / 68, 1e-6);
}

TEST_F(CalculatorPanelTest, TappedKeysShowTheSumAndItsOperator)
{
    Tools_Calculator* calc = open(ccp(300, 384), 500);
    ASSERT_NE(calc, nullptr);
    // Tags 1 to 9 are the digits, 10 is zero, 12 plus, 15 divide, 17 equals and 18 all clear.
    // After this the display holds only the second number, 7, and the plus has to be found in a
    // label.
    press(calc, {1, 2, 12, 7});  // 12 + 7
    EXPECT_EQ(calc->getDisplayText(), "7");
    CCNode* operatorLabel = EngineDriver::findIf(calc->getPanel(), [&](CCNode* n) {
        return dynamic_cast<CCLabelTTF*>(n) && n != calc->getPanel() && EngineDriver::labelText(n) == "+";
    });
    EXPECT_NE(operatorLabel, nullptr) << "the operator label shows +";
    press(calc, {17});
    EXPECT_EQ(calc->getDisplayText(), "19");
    // Carries on from the result, so this is 19 divided by 0, which locks the calculator until all
    // clear is pressed.
    press(calc, {15, 10, 17});  // ÷ 0 =
    EXPECT_EQ(calc->getDisplayText(), "ERROR");
    press(calc, {3});
    EXPECT_EQ(calc->getDisplayText(), "ERROR") << "digits do nothing while locked";
    press(calc, {18});
    EXPECT_EQ(calc->getDisplayText(), "");
    EXPECT_EQ(below->touches, 0) << "key taps reached the layer below";
}

// The drags run one after another without a reset, each starting where the last one stopped. After
// right, top, left and bottom the panel sits in the bottom left corner, which leaves room for the
// final free drag of 40 by 30.
TEST_F(CalculatorPanelTest, DraggingStopsAtEveryScreenEdge)
{
    Tools_Calculator* calc = open(ccp(300, 384), 500);
    ASSERT_NE(calc, nullptr);
    // The screen picture is no key: a touch there drags the panel.
    CCNode* screen = EngineDriver::findIf(calc->getPanel(), [](CCNode* n) {
        return EngineDriver::textureFile(n).find("tools_calculator_screen.png") != std::string::npos;
    });
    ASSERT_NE(screen, nullptr);
    struct Drag {
        float dx, dy;
        const char* edge;
    } drags[] = {{2000, 0, "right"}, {0, 2000, "top"}, {-3000, 0, "left"}, {0, -3000, "bottom"}, {40, 30, "none"}};
    for (const Drag& d : drags) {
        // Read again for each drag, because the previous one moved the panel and a touch at the
        // old place could miss it.
        const CCPoint from = EngineDriver::worldCenter(screen);
        const CCPoint before = calc->getPanel()->getPosition();
        driver.touchDown(from);
        driver.advance();
        // In steps, so every move is clamped on its way.
        for (int i = 1; i <= 4; ++i) {
            // A drag of 2000 goes in steps of 500, so the finger soon passes the window's edge
            // while the panel has to stay inside at each step.
            driver.touchMove(ccp(from.x + d.dx * i / 4, from.y + d.dy * i / 4));
            driver.advance();
            const CCRect r = edges(calc);
            ASSERT_TRUE(r.getMinX() >= -0.01 && r.getMaxX() <= screenWidth + 0.01 && r.getMinY() >= -0.01 &&
                        r.getMaxY() <= screenHeight + 0.01)
                << "dragging toward " << d.edge << " step " << i << ": " << r.getMinX() << "," << r.getMinY();
        }
        driver.touchUp(ccp(from.x + d.dx, from.y + d.dy));
        driver.advance();
        const CCRect r = edges(calc);
        // Converted to a string so that the comparisons below look at the text and not at
        // pointers.
        const std::string edge = d.edge;
        if (edge == "right") {
            EXPECT_NEAR(r.getMaxX(), screenWidth, 0.01);
        }
        if (edge == "top") {
            EXPECT_NEAR(r.getMaxY(), screenHeight, 0.01);
        }
        if (edge == "left") {
            EXPECT_NEAR(r.getMinX(), 0, 0.01);
        }
        if (edge == "bottom") {
            EXPECT_NEAR(r.getMinY(), 0, 0.01);
        }
        if (edge == "none") {
            EXPECT_NEAR(calc->getPanel()->getPositionX(), before.x + 40, 0.01) << "a free drag follows the finger";
            EXPECT_NEAR(calc->getPanel()->getPositionY(), before.y + 30, 0.01);
        }
    }
    EXPECT_EQ(below->touches, 0) << "drags on the panel reached the layer below";
}

// Pressing a key and dragging the panel start with the same kind of touch. The key has to claim it
// first, or a slight movement of the finger would shift the panel and lose the key press.
TEST_F(CalculatorPanelTest, KeysWinOverTheDragAndOutsideTouchesPassThrough)
{
    Tools_Calculator* calc = open(ccp(300, 384), 500);
    ASSERT_NE(calc, nullptr);
    const CCPoint before = calc->getPanel()->getPosition();
    CCNode* five = key(calc, 5);
    const CCPoint at = EngineDriver::worldCenter(five);
    driver.touchDown(at);
    driver.advance();
    driver.touchMove(ccp(at.x + 6, at.y + 4));  // a finger that wobbles on the key
    driver.advance();
    driver.touchUp(ccp(at.x + 6, at.y + 4));
    driver.advance();
    EXPECT_EQ(calc->getDisplayText(), "5") << "the key was pressed";
    // Compared exactly, without a tolerance: the panel must not have moved at all.
    EXPECT_EQ(calc->getPanel()->getPositionX(), before.x) << "a key touch moved the panel";
    EXPECT_EQ(calc->getPanel()->getPositionY(), before.y) << "a key touch moved the panel";

    // With its centre at y 384 and a height of 500 the panel spans 134 to 634, so this point is
    // beside it and not above it.
    driver.tap(ccp(1200, 600));
    EXPECT_EQ(below->touches, 1) << "a touch beside the panel is left to the layer below";
    EXPECT_EQ(calc->getDisplayText(), "5");
}

TEST_F(CalculatorPanelTest, TheCloseKeyRemovesTheCalculatorFromItsParent)
{
    Tools_Calculator* calc = open(ccp(300, 384), 500);
    ASSERT_NE(calc, nullptr);
    ASSERT_TRUE(driver.tap(key(calc, Tools_Calculator::kCloseTag)));
    driver.advance();
    EXPECT_EQ(below->getChildByTag(8888), nullptr);
    // Taps where the middle of the panel was. The count of 1 shows that the calculator's touch
    // handling went away together with its picture.
    driver.tap(ccp(300, 384));
    EXPECT_EQ(below->touches, 1) << "the closed calculator still takes touches";
}

TEST_F(CalculatorPanelTest, EveryKeyPictureExists)
{
    Tools_Calculator* calc = open(ccp(300, 384), 500);
    ASSERT_NE(calc, nullptr);
    for (int tag = 1; tag <= 23; ++tag) EXPECT_NE(key(calc, tag), nullptr) << "key " << tag << " has no picture";
    // A key can be in the tree although its picture failed to load, so the log is checked as well
    // as the nodes.
    EXPECT_FALSE(missingPictureLogged(driver)) << "a picture of the calculator is missing";
}

// The anchor may range from 0 to 1 on each axis, ends included. A refused value returns false and
// leaves the anchor in the middle.
TEST_F(CalculatorPanelTest, AnchorPointsOutsideTheUnitSquareAreRefused)
{
    Tools_Calculator* calc = open(ccp(300, 384), 500);
    ASSERT_NE(calc, nullptr);
    EXPECT_FALSE(calc->setPanelAnchorPoint(ccp(-0.1f, 0.5f)));
    EXPECT_FALSE(calc->setPanelAnchorPoint(ccp(0.5f, 1.1f)));
    EXPECT_EQ(calc->getPanel()->getAnchorPoint().x, 0.5f);
    ASSERT_TRUE(calc->setPanelAnchorPoint(ccp(0, 0)));
    // The room needed on each side follows from the anchor. At (0,0) the panel extends only right
    // and up, so -50 is clamped to 0, while 5000 is clamped to the window's size less the panel's.
    calc->setPanelPosition(ccp(-50, -50));
    EXPECT_NEAR(calc->getPanel()->getPositionX(), 0, 0.01) << "with anchor (0,0) the left margin is 0";
    calc->setPanelPosition(ccp(5000, 5000));
    const CCRect r = edges(calc);
    EXPECT_NEAR(r.getMaxX(), screenWidth, 0.01);
    EXPECT_NEAR(r.getMaxY(), screenHeight, 0.01);
}

}  // namespace
