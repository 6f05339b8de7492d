// The year picker and the text field with its keypad.
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/MyTextField.h"
#include "app/Tools_SelectScroll.h"

// Checks the year strip and the text field, first through their plain rule functions and then with
// simulated touches and typing in a running scene. The picker fixture fixes the current year, so
// the labels are known in advance. The field fixture puts one field on a page; a tap starts input,
// and in input mode 2 it also opens a keypad, which is added to the page and not to the field.
// Animations and timers move only when the driver advances, so checks that depend on them come
// after an advance.
USING_NS_CC;
using numiko::testing::EngineDriver;

// The label nearest the centre wins if it lies within a quarter of the width, here 50. With the
// first label at -630, label 7 stands at 70, which is 30 away, and label 8 at 170, which is 70
// away, so 7 is chosen.
TEST(YearPicker, SnapRule)
{
    const float width = 200;  // centre 100, neighbours 100 apart
    // Builds the x positions of the 15 labels from that of the first. From -600, label 7 lands at
    // -600 + 700 = 100, the centre.
    auto strip = [](float firstX) {
        std::vector<float> xs;
        for (int j = 0; j < 15; ++j) xs.push_back(firstX + j * 100);
        return xs;
    };
    // In the ties two labels are both exactly 50 away: from -550, label 6 is at 50 and label 7 at
    // 150, and the larger index wins. When the strip has been dragged past either end, no label is
    // near and the end label is taken.
    const struct {
        float firstX;  // x of the first label (tag 1000)
        int chosen;
        const char* what;
    } cases[] = {
        {-600, 7, "at rest the middle label"},
        {-5000, 14, "dragged far left: the last label"},
        {5000, 0, "dragged far right: the first label"},
        {-550, 7, "two labels exactly a quarter away: the larger"},
        {-650, 8, "the other tie: again the larger"},
        {-630, 7, "nearest within a quarter"},
        {-1299, 14, "the last label a hair right of the centre"},
        {100, 0, "first label exactly at the centre"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(selectScrollSnapIndex(strip(c.firstX), width), c.chosen) << c.what << " (first x " << c.firstX << ")";
    }
    // An empty strip has no label to choose, which is reported as -1 and not as index 0.
    EXPECT_EQ(selectScrollSnapIndex({}, width), -1);
}

namespace {

// Stands in for the clock, so that the expected years do not change with the date of the run.
int year2014() { return 2014; }

class YearPickerScene : public AppSceneTest {
protected:
    // The year function is replaced before create, because the picker's starting value is worked
    // out from it: 2014 - 8 = 2006.
    YearPickerScene()
    {
        Tools_SelectScroll::currentYear = year2014;
        CCScene* scene = CCScene::create();
        picker = Tools_SelectScroll::create("fixture_picker_bg.png", "fixture_picker_frame.png");
        picker->setPosition(ccp(683, 384));
        scene->addChild(picker);
        driver.run(scene);
    }
    ~YearPickerScene() override { Tools_SelectScroll::currentYear = savedYear; }

    // Labels are tagged 1000 to 1014 from the earliest year to the latest, so the starting year
    // sits in the middle at 1007.
    std::string labelAt(int tag) { return EngineDriver::labelText(picker->getChildByTag(tag)); }
    float xOf(int tag) { return picker->getChildByTag(tag)->getPositionX(); }

    // This initialiser runs before the constructor's body, so it keeps the original function and
    // not the fixed one.
    int (*savedYear)() = Tools_SelectScroll::currentYear;
    Tools_SelectScroll* picker = nullptr;
};

}  // namespace

TEST_F(YearPickerScene, StartsEightYearsBackWithNeighboursAtTheEdges)
{
    EXPECT_EQ(picker->getValue(), 2006);
    EXPECT_EQ(picker->getBaseValue(), 2006);
    const float width = picker->getContentSize().width;
    EXPECT_EQ(labelAt(1007), "2006");
    EXPECT_FLOAT_EQ(xOf(1007), width / 2);
    EXPECT_EQ(labelAt(1006), "2005");
    EXPECT_FLOAT_EQ(xOf(1006), 0);
    EXPECT_EQ(labelAt(1008), "2007");
    EXPECT_FLOAT_EQ(xOf(1008), width);
    driver.advance(2);  // the strip beyond the window comes on the ticks after the first frame
    EXPECT_EQ(labelAt(1000), "1999");
    EXPECT_EQ(labelAt(1014), "2013");
    EXPECT_EQ(picker->getChildByTag(1015), nullptr);
}

// The first two drags go far beyond the strip, so the value stops at its ends, 2013 and 1999. The
// value follows each drag, while the base stays at the year the strip was built around.
TEST_F(YearPickerScene, DraggingSnapsAndTheBaseStays)
{
    const CCPoint centre = ccp(683, 384);
    driver.drag(centre, ccp(-3000, 384), 10);
    EXPECT_EQ(picker->getValue(), 2013);
    EXPECT_NEAR(xOf(1014), picker->getContentSize().width / 2, 0.01);

    driver.drag(centre, ccp(683 + 6000, 384), 10);
    EXPECT_EQ(picker->getValue(), 1999);

    driver.drag(centre, ccp(683 - 7 * 120, 384), 10);  // seven back, to 2006
    EXPECT_EQ(picker->getValue(), 2006);
    // 70 is more than half of the 120 per year used in the drag before, so the strip snaps on to
    // the next year and does not fall back.
    driver.drag(centre, ccp(683 - 70, 384), 5);
    EXPECT_EQ(picker->getValue(), 2007);
    EXPECT_NEAR(xOf(1008), picker->getContentSize().width / 2, 0.01);
    EXPECT_EQ(picker->getBaseValue(), 2006);

    // A touch that starts outside the picker moves nothing.
    driver.drag(ccp(100, 100), ccp(900, 100), 5);
    EXPECT_EQ(picker->getValue(), 2007);

    // Setting a value, unlike dragging, moves the base as well: the strip is relabelled with 2010
    // on the middle tag.
    picker->setValue(2010);
    EXPECT_EQ(picker->getBaseValue(), 2010);
    EXPECT_EQ(labelAt(1007), "2010");
    EXPECT_FLOAT_EQ(xOf(1007), picker->getContentSize().width / 2);
}

// The position is worked out with half the margin, 50, at the window's edge: y is 280 / 2 + 50 =
// 190, x at the left is 414 / 2 + 50 = 257, and at the right 1366 - 257 = 1109. A field at y 381
// has room below and one at 380 has not, so the comparison is strict. With no room at all, y is
// the field's own plus 50.
TEST(Keypad, PlacementRules)
{
    const float kw = 414, kh = 280;  // margin 100: 380 below, 514 beside
    const struct {
        float fx, fy, window;
        float x, y;
        const char* rule;
    } cases[] = {
        {683, 600, 1366, 683, 190, "room below the field: bottom centre"},
        {683, 381, 1366, 683, 190, "just enough room below"},
        {683, 380, 1366, 257, 190, "no room below, room on the left: bottom left"},
        {500, 380, 1366, 1109, 190, "room only on the right: bottom right"},
        {512, 300, 1024, 512, 350, "no room anywhere: just above the field"},
    };
    for (const auto& c : cases) {
        const CCPoint p = keypadPosition(c.fx, c.fy, kw, kh, c.window);
        EXPECT_FLOAT_EQ(p.x, c.x) << c.rule;
        EXPECT_FLOAT_EQ(p.y, c.y) << c.rule;
    }
}

// The count is in characters but the start is a byte offset: "a×" takes three bytes, and its last
// character starts at byte 1.
TEST(Utf8, CountsAndLastCharacter)
{
    EXPECT_EQ(utf8CharCount(""), 0);
    EXPECT_EQ(utf8CharCount("ab"), 2);
    EXPECT_EQ(utf8CharCount("数学"), 2);
    EXPECT_EQ(utf8CharCount("1×2"), 3);
    EXPECT_EQ(utf8LastCharStart("a×"), 1u);
    EXPECT_EQ(utf8LastCharStart("数"), 0u);
    EXPECT_EQ(utf8LastCharStart("ab"), 1u);
}

namespace {

class TextFieldScene : public AppSceneTest {
protected:
    TextFieldScene()
    {
        CCScene* scene = CCScene::create();
        page = CCLayer::create();
        scene->addChild(page);
        field = MyTextField::create("fixture_field.png", CCSizeMake(300, 60), "答案");
        field->setPosition(ccp(683, 600));
        page->addChild(field);
        driver.run(scene);
    }

    // Null when no keypad is open. It is looked up afresh on each call, since a keypad can be
    // closed or replaced in the middle of a test.
    CCNode* keypad() { return page->getChildByTag(MyTextFieldTTF::KEYPAD_TAG); }
    // Takes the key's tag, not the digit on it: tag 0 types "1" and tag 4 types "5". The menu is
    // found by its type, so the lookup does not depend on how deep it sits in the keypad.
    CCNode* key(int number)
    {
        CCNode* pad = keypad();
        if (!pad) return nullptr;
        CCNode* menu = EngineDriver::findIf(pad, [](CCNode* n) { return dynamic_cast<CCMenu*>(n) != nullptr; });
        return menu ? menu->getChildByTag(number) : nullptr;
    }
    // What the label draws (the text field reports the entered text instead).
    std::string shown() { return field->getLabel()->CCLabelTTF::getString(); }
    // The mode must be set before the tap, which is what opens the keypad. The 0.6 s let the
    // opening animation finish, so that the keys are at full size when tapped.
    void openKeypad()
    {
        field->setInputMode(2);
        driver.tap(EngineDriver::worldCenter(field));
        driver.advanceSeconds(0.6f);
    }

    CCLayer* page = nullptr;
    MyTextField* field = nullptr;
};

}  // namespace

TEST_F(TextFieldScene, TypingRespectsTheLimitInCharacters)
{
    field->setMaxLength(4);
    driver.tap(EngineDriver::worldCenter(field));
    EXPECT_TRUE(field->isEditing());
    EXPECT_TRUE(field->editRequested);
    for (const char* digit : {"1", "2", "3", "4", "5"}) driver.typeText(digit);
    EXPECT_EQ(field->getString(), "1234") << "the fifth digit is refused";

    field->setString("12");
    driver.typeText("×");  // one character: 2 + 1 fits
    driver.typeText("×");  // 3 + 1 fits
    driver.typeText("×");  // 4 + 1 does not
    EXPECT_EQ(field->getString(), "12××");

    field->setString("");
    // The limit counts characters, not bytes. "数学" is two, so "好玩" would make four and is refused
    // as a whole instead of being cut to fit; the single "好" then makes exactly three.
    field->setMaxLength(3);
    driver.typeText("数学");
    driver.typeText("好玩");  // two more would make four
    driver.typeText("好");
    EXPECT_EQ(field->getString(), "数学好");
}

// The mask affects only the label, and getString gives the real text throughout. "数" takes three
// bytes but adds one star.
TEST_F(TextFieldScene, PasswordShowsOneStarPerCharacter)
{
    field->setPasswordMode(true);
    driver.tap(EngineDriver::worldCenter(field));
    driver.typeText("abc");
    driver.advanceSeconds(0.9f);
    EXPECT_EQ(shown(), "***");
    EXPECT_EQ(field->getString(), "abc");
    driver.typeText("数");
    driver.advanceSeconds(0.9f);
    EXPECT_EQ(shown(), "****");
    EXPECT_EQ(field->getString(), "abc数");

    // Text set by the screen is masked at once, and unmasked when the mode ends.
    field->setString("pw12");
    EXPECT_EQ(shown(), "****");
    EXPECT_EQ(field->getString(), "pw12");
    field->setPasswordMode(false);
    EXPECT_EQ(shown(), "pw12");
}

// "×" takes two bytes and "数" three, so removing one byte at a time would leave a broken character
// behind.
TEST_F(TextFieldScene, DeletingRemovesAWholeCharacter)
{
    driver.tap(EngineDriver::worldCenter(field));
    driver.typeText("a×");
    driver.pressBackspace();
    EXPECT_EQ(field->getString(), "a");
    driver.typeText("数学");
    driver.pressBackspace();
    EXPECT_EQ(field->getString(), "a数");
    driver.pressBackspace();
    driver.pressBackspace();
    driver.pressBackspace();  // nothing left to delete
    EXPECT_EQ(field->getString(), "");
}

TEST_F(TextFieldScene, TapOutsideClosesInput)
{
    driver.tap(EngineDriver::worldCenter(field));
    EXPECT_TRUE(field->isEditing());
    driver.tap(ccp(100, 100));
    EXPECT_FALSE(field->isEditing());
    EXPECT_FALSE(field->editRequested);
    // A disabled field ignores the same tap that started input above.
    field->setEnabled(false);
    driver.tap(EngineDriver::worldCenter(field));
    EXPECT_FALSE(field->isEditing());
}

TEST_F(TextFieldScene, KeypadTypesClearsAndCloses)
{
    openKeypad();
    ASSERT_NE(keypad(), nullptr);
    EXPECT_FLOAT_EQ(keypad()->getScale(), 1.0f);
    // These tags type 1, 2, ×, 0, ., +, ÷ and - in that order, which together give the text
    // expected below.
    for (int k : {0, 1, 11, 13, 14, 9, 12, 10}) ASSERT_TRUE(driver.tap(key(k))) << "key " << k;
    EXPECT_EQ(field->getString(), "12×0.+÷-");
    driver.tap(key(15));  // delete
    EXPECT_EQ(field->getString(), "12×0.+÷");
    driver.tap(key(16));  // clear
    EXPECT_EQ(field->getString(), "");
    driver.advanceSeconds(0.9f);
    EXPECT_EQ(shown(), "") << "while editing only the caret shows";
    driver.tap(key(17));  // close
    driver.advance();
    EXPECT_EQ(keypad(), nullptr);
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(page->getChildByTag(MyTextFieldTTF::CARET_TAG), nullptr);
}

// A touch on the keypad must not count as a tap outside the field, which would end input. The
// keypad follows the finger by the distance moved, here 30 and 20, and remains the same node.
TEST_F(TextFieldScene, KeypadBackgroundIsClaimedAndDraggable)
{
    openKeypad();
    CCNode* pad = keypad();
    ASSERT_NE(pad, nullptr);
    const CCPoint before = pad->getPosition();
    // The keypad's left edge, between the keys.
    const CCPoint grip = ccp(before.x - pad->getContentSize().width / 2 + 8, before.y);
    driver.touchDown(grip);
    driver.advance();
    driver.touchMove(ccp(grip.x + 30, grip.y + 20));
    driver.advance();
    driver.touchUp(ccp(grip.x + 30, grip.y + 20));
    driver.advance();
    EXPECT_EQ(keypad(), pad) << "a tap on the keypad keeps it open";
    EXPECT_NEAR(pad->getPositionX(), before.x + 30, 0.01);
    EXPECT_NEAR(pad->getPositionY(), before.y + 20, 0.01);
    EXPECT_TRUE(field->isEditing());
}

// Covers going straight from one field to another: the new keypad opens at full size where the
// user left the old one, and not where the placement rule would put it.
TEST_F(TextFieldScene, SecondFieldTakesTheOpenKeypadsPlace)
{
    MyTextField* second = MyTextField::create("fixture_field.png", CCSizeMake(300, 60), "second");
    second->setPosition(ccp(683, 450));
    second->setInputMode(2);
    page->addChild(second);
    openKeypad();
    CCNode* first = keypad();
    ASSERT_NE(first, nullptr);
    first->setPosition(ccp(300, 200));  // dragged aside
    driver.tap(EngineDriver::worldCenter(second));
    CCNode* now = keypad();
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, first);
    EXPECT_EQ(now->getPosition().x, 300);
    EXPECT_EQ(now->getPosition().y, 200);
    EXPECT_FLOAT_EQ(now->getScale(), 1.0f) << "no opening animation";
    driver.advance(3);
    // Counted by the menus they hold, since a lookup by tag returns a single child and would not
    // reveal a second keypad left on the page.
    int keypads = 0;
    CCArray* children = page->getChildren();
    for (unsigned i = 0; i < children->count(); ++i) {
        CCNode* child = static_cast<CCNode*>(children->objectAtIndex(i));
        if (EngineDriver::findIf(child, [](CCNode* n) { return dynamic_cast<CCMenu*>(n) != nullptr; })) ++keypads;
    }
    EXPECT_EQ(keypads, 1) << "the first keypad is gone a moment later";
    EXPECT_FALSE(field->isEditing());
    EXPECT_TRUE(second->isEditing());
    driver.tap(key(4));
    EXPECT_EQ(second->getString(), "5");
    EXPECT_EQ(field->getString(), "");
}

TEST_F(TextFieldScene, CaretBlinksWhileEditingAndGoesWithInput)
{
    driver.tap(EngineDriver::worldCenter(field));
    // Six samples 0.2 s apart cover 1.2 s. Only one sighting of each state is asked for, so the
    // test does not depend on where in the blink it begins. A hidden caret is one that is no
    // longer a child of the field.
    int shownTicks = 0, hiddenTicks = 0;
    for (int i = 0; i < 6; ++i) {
        driver.advanceSeconds(0.2f);
        CCNode* caret = field->getChildByTag(MyTextFieldTTF::CARET_TAG);
        if (caret) {
            ++shownTicks;
            EXPECT_EQ(EngineDriver::labelText(caret), "|");
        } else {
            ++hiddenTicks;
        }
    }
    EXPECT_GT(shownTicks, 0);
    EXPECT_GT(hiddenTicks, 0);
    driver.tap(ccp(100, 100));
    // Waits long enough for a blink that was still due to bring the caret back, which must not
    // happen once input has closed.
    driver.advanceSeconds(1.0f);
    EXPECT_EQ(field->getChildByTag(MyTextFieldTTF::CARET_TAG), nullptr);
    EXPECT_EQ(shown(), "答案") << "the placeholder returns when input closes";
}

TEST_F(TextFieldScene, FieldLeavingTheScreenTakesItsKeypadAndInput)
{
    openKeypad();
    ASSERT_NE(keypad(), nullptr);
    // Keeps the field alive after its parent lets go of it, so that isEditing can still be asked;
    // the release below balances it.
    field->retain();
    field->removeFromParentAndCleanup(true);
    driver.advance();
    EXPECT_EQ(keypad(), nullptr);
    EXPECT_FALSE(field->isEditing());
    field->release();

    MyTextField* typed = MyTextField::create("fixture_field.png", CCSizeMake(300, 60));
    typed->setPosition(ccp(683, 300));
    page->addChild(typed);
    driver.tap(EngineDriver::worldCenter(typed));
    driver.typeText("ab");
    // This field is not retained, so the pointer is not used from here on. The text typed next
    // must find no receiver, which is why the dispatcher is asked and not the field.
    typed->removeFromParentAndCleanup(true);
    driver.typeText("cd");  // goes nowhere
    driver.advance();
    EXPECT_FALSE(CCIMEDispatcher::sharedDispatcher()->hasAttachedDelegate());
}

// The screen rises by just the part that is covered: the field's bottom is at 600 - 36 = 564 and
// the keyboard's top at 700, which gives 136. A second notice must not add another 136, and hiding
// brings the screen back to 0.
TEST_F(TextFieldScene, ScreenMovesUpWhileAKeyboardWouldCoverTheField)
{
    CCNode* root = driver.scene();
    CCIMEKeyboardNotificationInfo info;
    info.end = CCRect(0, 0, 1366, 700);  // top at 700, above the field's bottom (600 − 36)
    // Shorter than the 0.3 s advanced after each notice, so the move is complete when the position
    // is checked.
    info.duration = 0.2f;

    // Not editing: nothing moves.
    CCIMEDispatcher::sharedDispatcher()->dispatchKeyboardWillShow(info);
    driver.advanceSeconds(0.3f);
    EXPECT_FLOAT_EQ(root->getPositionY(), 0);

    driver.tap(EngineDriver::worldCenter(field));
    CCIMEDispatcher::sharedDispatcher()->dispatchKeyboardWillShow(info);
    driver.advanceSeconds(0.3f);
    EXPECT_NEAR(root->getPositionY(), 136, 0.01);
    CCIMEDispatcher::sharedDispatcher()->dispatchKeyboardWillShow(info);  // already moved far enough
    driver.advanceSeconds(0.3f);
    EXPECT_NEAR(root->getPositionY(), 136, 0.01);
    CCIMEDispatcher::sharedDispatcher()->dispatchKeyboardWillHide(info);
    driver.advanceSeconds(0.3f);
    EXPECT_NEAR(root->getPositionY(), 0, 0.01);
    EXPECT_TRUE(driver.logContains("CCEditBox::keyboardWillShow"));
    EXPECT_TRUE(driver.logContains("CCEditBox::keyboardWillHide"));
}

TEST_F(TextFieldScene, OnAndroidTheScreenMovesForAnAssumedKeyboard)
{
    // No keyboard notification there: the keyboard is taken to cover the
    // lower 58 % of the window, and the screen moves over 0.25 s.
    const std::string savedDevice = deviceType;
    deviceType = "android";
    field->setPosition(ccp(683, 300));
    CCNode* root = driver.scene();
    const float keyboardTop = CCDirector::sharedDirector()->getWinSize().height * 0.58f;
    // Same rule as with a notification, with the field's bottom at 300 - 36 = 264. In a window 768
    // high the assumed top is 445.44, so the screen rises by 181.44.
    const float expected = keyboardTop - (300 - 60 * 0.6f);

    // The tap alone starts the move here, with no keyboard notice sent.
    driver.tap(EngineDriver::worldCenter(field));
    driver.advanceSeconds(0.3f);
    EXPECT_NEAR(root->getPositionY(), expected, 0.01) << "keyboard top " << keyboardTop;

    driver.tap(ccp(100, 100));  // outside: input closes, the screen comes back
    driver.advanceSeconds(0.3f);
    EXPECT_NEAR(root->getPositionY(), 0, 0.01);
    EXPECT_FALSE(driver.logContains("CCEditBox::keyboardWillShow")) << "only the notification path logs";
    deviceType = savedDevice;
}
