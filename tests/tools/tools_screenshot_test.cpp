// Pictures of the tools as a pupil sees them: the scratch pad with a drawing
// over a question, and the calculator in the middle of a sum. Saved in the
// writable folder, and kept in NUMIKO_SHOTS_DIR when it is set.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/Utils.h"
#include "tools/DraftPad.h"
#include "tools/DraftTool.h"
#include "tools/Tools_Calculator.h"
#include "tools_support.h"

using namespace cocos2d;
using namespace tools_test;

namespace {

class ToolScreenshots : public ToolSceneTest {
protected:
    void SetUp() override
    {
        driver.run(CCScene::create());
        Utils::makeDirectory(driver.dataDir() + "DraftTool/");
        // A question page: a sum and a row of apples.
        CCRenderTexture* rt = CCRenderTexture::create((int)screenWidth, (int)screenHeight);
        rt->beginWithClear(1, 0.97f, 0.88f, 1);
        CCLabelTTF* question = CCLabelTTF::create("12 + 7 = ?", "Arial", 90);
        question->setColor(ccc3(40, 60, 120));
        question->setPosition(ccp(screenWidth / 2, 560));
        question->visit();
        for (int i = 0; i < 7; ++i) {
            CCLayerColor* apple = CCLayerColor::create(ccc4(230, 60, 50, 255), 60, 60);
            apple->setPosition(ccp(380 + i * 90.f, 300));
            apple->visit();
        }
        rt->end();
        rt->saveToFile("DraftTool/TemporaryDemo.png", kCCImageFormatPNG);
        tool = nullptr;
        CCDirector::sharedDirector()->pushScene(
            DraftTool::scene(driver.dataDir() + "DraftTool/TemporaryDemo.png", "12", "", "77", "", "5", "key"));
        driver.advanceSeconds(1.2f);
        tool = driver.findRunning<DraftTool>();
        ASSERT_NE(tool, nullptr);
        ASSERT_TRUE(driver.tap(tool->getMenu()->getChildByTag(DraftTool::TAG_BAR)));
        driver.advanceSeconds(1.1f);
    }

    void save(const std::string& name) { ASSERT_FALSE(driver.saveShot(name).empty()) << name; }

    void pen(int n) { ASSERT_TRUE(driver.tap(tool->getMenu()->getChildByTag(500 + n))); }

    // A stroke through the points, one frame per point.
    void stroke(std::initializer_list<CCPoint> points)
    {
        bool first = true;
        CCPoint last;
        for (const CCPoint& p : points) {
            if (first)
                driver.touchDown(p);
            else
                driver.touchMove(p);
            driver.advance();
            first = false;
            last = p;
        }
        driver.touchUp(last);
        driver.advance();
    }

    DraftTool* tool = nullptr;
};

TEST_F(ToolScreenshots, ScratchPadWithADrawing)
{
    // Working out the sum: ring the apples, write 12 + 7 = 19, tick it.
    pen(2);
    stroke({ccp(360, 290), ccp(700, 270), ccp(1020, 300), ccp(1030, 390), ccp(700, 410), ccp(360, 380), ccp(355, 295)});
    pen(5);
    stroke({ccp(300, 180), ccp(310, 120)});                                               // 1
    stroke({ccp(330, 170), ccp(360, 185), ccp(375, 160), ccp(330, 120), ccp(380, 120)});  // 2
    stroke({ccp(430, 150), ccp(470, 150)});                                               // +
    stroke({ccp(450, 170), ccp(450, 130)});
    stroke({ccp(510, 180), ccp(550, 180), ccp(525, 120)});  // 7
    stroke({ccp(590, 160), ccp(630, 160)});                 // =
    stroke({ccp(590, 140), ccp(630, 140)});
    pen(3);
    stroke({ccp(680, 180), ccp(690, 120)});                                                              // 1
    stroke({ccp(750, 160), ccp(730, 180), ccp(710, 160), ccp(730, 145), ccp(750, 160), ccp(745, 120)});  // 9
    pen(4);
    stroke({ccp(800, 150), ccp(820, 125), ccp(870, 190)});
    save("tools_scratch_pad.png");

    const unsigned ring = driver.pixelAt(ccp(700, 270));
    EXPECT_GT(blueOf(ring), redOf(ring) + 40) << "the blue ring shows: " << hex(ring);
    const unsigned two = driver.pixelAt(ccp(355, 120));
    EXPECT_GT(redOf(two), greenOf(two) + 40) << "the red 2 shows: " << hex(two);
    EXPECT_EQ(tool->getCurrentPen(), 4);
}

TEST_F(ToolScreenshots, ZoomedOutWithTheBarHidden)
{
    pen(5);
    stroke({ccp(400, 500), ccp(700, 600), ccp(1000, 500)});
    ASSERT_TRUE(driver.tap(tool->getMenu()->getChildByTag(DraftTool::TAG_ZOOM)));
    ASSERT_TRUE(driver.tap(tool->getMenu()->getChildByTag(DraftTool::TAG_BAR)));
    driver.advanceSeconds(2.2f);  // the bar slides away and the message fades
    save("tools_scratch_pad_zoomed.png");
    // At half size around the window centre: screen (550, 550) was canvas
    // pixel (550, 1318), now 0.5 * (550 - 1024, 1318 - 768) from the centre.
    const unsigned mid = driver.pixelAt(ccp(683 - 237, 384 + 275));
    EXPECT_GT(redOf(mid), greenOf(mid) + 60) << "the red stroke at half size: " << hex(mid);
}

TEST_F(ToolScreenshots, CalculatorInTheMiddleOfASum)
{
    ASSERT_TRUE(driver.tap(tool->getMenu()->getChildByTag(DraftTool::TAG_CALCULATOR)));
    Tools_Calculator* calc = dynamic_cast<Tools_Calculator*>(tool->getChildByTag(DraftTool::TAG_CALCULATOR_PANEL));
    ASSERT_NE(calc, nullptr);
    for (int key : {1, 2, 12, 7}) ASSERT_TRUE(driver.tap(EngineDriver::find(calc, "*/*/" + std::to_string(key))));
    // The 7 key held down shows its pressed look.
    driver.touchDown(EngineDriver::worldCenter(EngineDriver::find(calc, "*/*/17")));
    driver.advance();
    save("tools_calculator.png");
    driver.touchUp(EngineDriver::worldCenter(EngineDriver::find(calc, "*/*/17")));
    driver.advance();
    EXPECT_EQ(calc->getDisplayText(), "19");
}

}  // namespace
