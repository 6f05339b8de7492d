// Pictures of the boxes, the text field with its keypad and the year picker,
// with checks of what must (and must not) be drawn. Set NUMIKO_SHOTS_DIR to
// keep a copy of each picture.
#include <cstdlib>
#include <string>

#include "AppTestSupport.h"
#include "app/MEMessageBox.h"
#include "app/MyTextField.h"
#include "app/Tools_SelectScroll.h"

USING_NS_CC;
using numiko::testing::EngineDriver;

namespace {

class QuestionScreen : public MEPromptBox {
public:
    static QuestionScreen* create()
    {
        QuestionScreen* layer = new QuestionScreen();
        layer->init();
        layer->autorelease();
        return layer;
    }
    void onLeftButtonClicked() override {}
    void onRightButtonClicked() override {}
};

int fixedYear2014() { return 2014; }

unsigned red(unsigned rgba) { return rgba >> 24; }
unsigned green(unsigned rgba) { return (rgba >> 16) & 0xff; }
unsigned blue(unsigned rgba) { return (rgba >> 8) & 0xff; }

class Screenshots : public AppSceneTest {
protected:
    Screenshots()
    {
        scene = CCScene::create();
        // A light screen behind the widgets, so dimming shows.
        scene->addChild(CCLayerColor::create(ccc4(240, 250, 255, 255)));
        screen = QuestionScreen::create();
        scene->addChild(screen);
        driver.run(scene);
    }

    void save(const std::string& name) { ASSERT_FALSE(driver.saveShot(name).empty()) << name; }

    CCScene* scene = nullptr;
    QuestionScreen* screen = nullptr;
};

}  // namespace

TEST_F(Screenshots, MessageBoxDimsTheScreen)
{
    MEMessageBox::create("网络连不上，请检查网络后再试一次。", screen, 10, 1);
    driver.advance();
    save("app-message-box.png");
    const unsigned corner = driver.pixelAt(ccp(20, 20));
    EXPECT_LT(red(corner), 160u) << std::hex << corner;  // 240 dimmed by black at 150/255
    const unsigned card = driver.pixelAt(ccp(683 - 200, 384 + 120));
    EXPECT_GT(red(card), 230u) << std::hex << card;  // the cream card
    EXPECT_GT(green(card), 220u) << std::hex << card;
}

TEST_F(Screenshots, PromptBoxOverAMessageBox)
{
    MEMessageBox::create("课本下载失败，请再试一次。", screen, 10, 1);
    screen->showPromptBox("要把这幅画分享给大家吗？", "分享", "不分享");
    driver.advance();
    save("app-prompt-box.png");
    // Two dimming layers over each other: darker than one.
    EXPECT_LT(red(driver.pixelAt(ccp(20, 20))), 90u);
    const unsigned leftButton = driver.pixelAt(ccp(683 - 280 + 150, 384 - 165 + 75));
    EXPECT_GT(blue(leftButton), red(leftButton)) << std::hex << leftButton;  // the blue button
}

TEST_F(Screenshots, TextFieldWithKeypadAndClippedText)
{
    MyTextField* field = MyTextField::create("fixture_field.png", CCSizeMake(240, 60), "答案");
    field->setPosition(ccp(683, 620));
    field->setInputMode(2);
    screen->addChild(field);
    MyTextField* named = MyTextField::create("fixture_field.png", CCSizeMake(240, 60), "名字");
    named->setPosition(ccp(300, 620));
    screen->addChild(named);
    driver.advance();
    driver.tap(EngineDriver::worldCenter(field));
    driver.advanceSeconds(0.8f);
    field->setString("12345678901234567890×÷");
    driver.advanceSeconds(0.5f);
    save("app-text-field-keypad.png");
    // The long text is cut at the field's edges: left and right of it the
    // screen's own colour shows.
    for (float x : {683 - 120 - 12.0f, 683 + 120 + 12.0f}) {
        const unsigned outside = driver.pixelAt(ccp(x, 620));
        EXPECT_GT(red(outside), 230u) << "x " << x << std::hex << " " << outside;
        EXPECT_GT(blue(outside), 240u) << "x " << x << std::hex << " " << outside;
    }
    EXPECT_NE(screen->getChildByTag(MyTextFieldTTF::KEYPAD_TAG), nullptr);
}

TEST_F(Screenshots, YearPickerShowsThreeYears)
{
    int (*saved)() = Tools_SelectScroll::currentYear;
    Tools_SelectScroll::currentYear = fixedYear2014;
    Tools_SelectScroll* picker = Tools_SelectScroll::create("fixture_picker_bg.png", "fixture_picker_frame.png");
    Tools_SelectScroll::currentYear = saved;
    picker->setPosition(ccp(683, 384));
    screen->addChild(picker);
    driver.advance();
    save("app-year-picker.png");
    // Labels beyond the window are not drawn: 2008 would sit 240 points right
    // of the centre.
    const unsigned beyond = driver.pixelAt(ccp(683 + 240, 384));
    EXPECT_GT(red(beyond), 230u) << std::hex << beyond;
    EXPECT_EQ(picker->getValue(), 2006);
}
