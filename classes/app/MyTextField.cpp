/*
 * Draws an editable text box whose input comes from the system keyboard (input mode 1) or from a
 * drawn keypad (mode 2). The outer layer takes touches, clips and scrolls the text and forwards
 * its settings to the inner label, which keeps the entered value in text, apart from what is
 * displayed, so a password can show as stars. A touch inside starts editing with attachWithIME,
 * typed characters from both sources pass through insertText, and a touch elsewhere ends editing
 * with detachWithIME. The label reaches back through owner to hand over its keypad and to work out
 * the shift above the keyboard.
 */
#include "app/MyTextField.h"

#include "app/ClipRect.h"
#include "app/Globals.h"

USING_NS_CC;
using cocos2d::extension::CCScale9Sprite;

namespace {

// image goes into the picture's file name and differs from the key number: key 9 has image 12 and
// types "+". x and y are in the keypad picture's space.
struct KeypadKey {
    int image;
    float x;
    float y;
    const char* text;  // nullptr for the delete, clear and close keys
};

// Indexed by key number (the menu item's tag).
const KeypadKey kKeys[18] = {
    {1, 55, 230, "1"},     {2, 131, 230, "2"},     {3, 207, 230, "3"},     {4, 55, 170, "4"},   {5, 131, 170, "5"},
    {6, 207, 170, "6"},    {7, 55, 110, "7"},      {8, 131, 110, "8"},     {9, 207, 110, "9"},  {12, 283, 230, "+"},
    {13, 359, 230, "-"},   {14, 283, 170, "×"},    {15, 359, 170, "÷"},    {26, 283, 110, "0"}, {11, 359, 110, "."},
    {23, 55, 50, nullptr}, {24, 131, 50, nullptr}, {25, 245, 50, nullptr},
};
const int kKeyDelete = 15;
const int kKeyClear = 16;
const int kKeyClose = 17;

bool isContinuationByte(unsigned char c) { return c >= 0x80 && c <= 0xBF; }

void removeNodeFromParent(CCNode* node)
{
    if (node) node->removeFromParentAndCleanup(true);
}

}  // namespace

// Counts the bytes that begin a character, since UTF-8 continuation bytes lie in 0x80 to 0xBF:
// "a×" is the bytes 61 C3 97 and gives 2.
int utf8CharCount(const std::string& text)
{
    int count = 0;
    for (unsigned char c : text) {
        if (!isContinuationByte(c)) ++count;
    }
    return count;
}

// Steps back from the last byte over continuation bytes: for "a×" it goes from index 2 to index 1,
// so erasing from there removes the whole "×".
std::string::size_type utf8LastCharStart(const std::string& text)
{
    if (text.empty()) return 0;
    std::string::size_type at = text.size() - 1;
    while (at > 0 && isContinuationByte(static_cast<unsigned char>(text[at]))) --at;
    return at;
}

// Returns the keypad's centre, trying below the field, then left of it, then right, each with 50
// units to the window edge. With a 400 by 300 keypad and a window 1000 wide, a field at (500, 450)
// gives (500, 200), since 400 < 450; one at (600, 200) gives (250, 200), since 500 < 600. When
// none fits, the keypad is centred 50 above the field's position.
CCPoint keypadPosition(float fx, float fy, float kw, float kh, float windowWidth)
{
    const float margin = 100;
    if (margin + kh < fy) return ccp(windowWidth / 2, kh / 2 + 50);
    if (margin + kw < fx) return ccp(kw / 2 + 50, kh / 2 + 50);
    if (margin + kw < windowWidth - fx) return ccp(windowWidth - kw / 2 - 50, kh / 2 + 50);
    return ccp(windowWidth / 2, fy + 50);
}

// ---------------------------------------------------------------- MyTextFieldTTF

MyTextFieldTTF* MyTextFieldTTF::create(std::string placeholderText, const char* font, bool password, float blink,
                                       int limit, float size)
{
    MyTextFieldTTF* field = new MyTextFieldTTF();
    if (!field->initWithPlaceHolder(placeholderText.c_str(), font, size)) {
        delete field;
        return nullptr;
    }
    field->autorelease();
    field->fontName = font;
    field->fontSize = size;
    field->isPassword = password;
    field->cursorBlinkInterval = blink;
    field->maxLength = limit;
    field->inputMode = 1;
    field->text = "";
    field->placeholder = placeholderText;
    field->resetState();
    return field;
}

void MyTextFieldTTF::resetState()
{
    setColor(ccc3(0, 0, 0));
    editing = false;
    caretShown = false;
    movedBy = 0;
    moveDuration = 0;
}

// Built from the base class's string, which in password mode already holds stars after a refresh.
// The count still comes out right: "**" plus a typed "a" is three characters, hence "***".
std::string MyTextFieldTTF::shownText()
{
    const std::string input = CCTextFieldTTF::getString() ? CCTextFieldTTF::getString() : "";
    // One "*" per character, so a password of Chinese characters is not
    // given away by its byte length.
    return isPassword ? std::string(::utf8CharCount(input), '*') : input;
}

void MyTextFieldTTF::showEnteredText()
{
    const std::string shown = isPassword ? std::string(::utf8CharCount(text), '*') : text;
    CCTextFieldTTF::setString(shown.c_str());
}

bool MyTextFieldTTF::attachWithIME()
{
    schedule(schedule_selector(MyTextFieldTTF::updateCursor), cursorBlinkInterval);
    editing = true;
    if (inputMode == 2) {
        showKeypad();
        return true;
    }
    const bool attached = CCTextFieldTTF::attachWithIME();
    if (deviceType == "android") moveUpForKeyboard();
    return attached;
}

bool MyTextFieldTTF::detachWithIME()
{
    editing = false;
    unschedule(schedule_selector(MyTextFieldTTF::updateCursor));
    // The caret is a child of the field, not of this label, so it has to be removed through the
    // parent.
    if (getParent()) getParent()->removeChildByTag(CARET_TAG, true);
    // Back to the text field's own display: the input string, or the
    // placeholder when nothing was entered.
    const std::string input = CCTextFieldTTF::getString() ? CCTextFieldTTF::getString() : "";
    CCTextFieldTTF::setString(input.c_str());
    if (text.empty()) setPlaceHolder(placeholder.c_str());
    if (inputMode == 2) return true;
    const bool detached = CCTextFieldTTF::detachWithIME();
    if (deviceType == "android") moveDownForKeyboard();
    return detached;
}

// Runs on the blink timer, where each tick flips the caret, and is called with 0 by insertText to
// redraw at once: that path writes the base string and takes the caret away without flipping it.
void MyTextFieldTTF::updateCursor(float dt)
{
    const std::string shown = shownText();
    CCNode* parent = getParent();
    if (dt == 0) {
        CCTextFieldTTF::setString(shown.c_str());
        if (parent) parent->removeChildByTag(CARET_TAG, true);
        return;
    }
    if (caretShown) {
        // The plain label setter is used so that the base class's input string stays as it is and
        // an empty field shows nothing instead of the placeholder while the caret blinks.
        CCLabelTTF::setString(shown.c_str());
        if (parent) {
            parent->removeChildByTag(CARET_TAG, true);
            CCLabelTTF* caret = CCLabelTTF::create("|", fontName, fontSize);
            caret->setColor(ccc3(50, 200, 200));
            // The label is anchored at its left edge, so its right end is position plus width: a
            // label at 5 that is 80 wide puts the caret at 90. The width is current because the
            // string was set above.
            const float x = shown.empty() ? getPositionX() + 5 : getPositionX() + getContentSize().width + 5;
            caret->setPosition(ccp(x, getPositionY()));
            parent->addChild(caret, 1, CARET_TAG);
        }
    } else {
        CCLabelTTF::setString(shown.c_str());
        if (parent) parent->removeChildByTag(CARET_TAG, true);
    }
    caretShown = !caretShown;
}

void MyTextFieldTTF::insertText(const char* input, int length)
{
    const std::string inserted(input, length > 0 ? static_cast<size_t>(length) : 0);
    // The limit counts characters on both sides, so "×" counts as one.
    if (maxLength != -1 && maxLength < ::utf8CharCount(inserted) + getCharCount()) return;
    if (!inserted.empty()) CCTextFieldTTF::insertText(inserted.c_str(), static_cast<int>(inserted.size()));
    std::string copy = inserted;
    // Cuts bytes off the end until no line break is left, which keeps what came before the first
    // one: "12", a line break and "34" give "12", and a lone line break gives nothing.
    while (copy.find('\n') != std::string::npos) {
        if (copy.size() < 2) {
            copy.clear();
            break;
        }
        copy.pop_back();
    }
    text += copy;
    updateCursor(0);
}

void MyTextFieldTTF::deleteBackward()
{
    if (text.empty()) return;
    const std::string::size_type start = utf8LastCharStart(text);
    CCTextFieldDelegate* fieldDelegate = getDelegate();
    if (fieldDelegate &&
        fieldDelegate->onTextFieldDeleteBackward(this, text.c_str() + start, static_cast<int>(text.size() - start))) {
        return;
    }
    // Both copies lose one character: text drops its last one, two bytes for "×", and the base
    // class drops one from what it displays, a star in password mode.
    text.erase(start);
    CCTextFieldTTF::deleteBackward();
}

void MyTextFieldTTF::showKeypad()
{
    CCNode* fieldNode = getParent();
    // The keypad is added to the field's parent, so that it shares the coordinates of the field's
    // position and is not cut by the field's clipping.
    CCNode* host = fieldNode ? fieldNode->getParent() : nullptr;
    if (!host) return;

    CCSprite* keypad = CCSprite::create("tools_calculator_keyboard.png");
    if (!keypad) return;
    CCMenu* menu = CCMenu::create();
    menu->setPosition(CCPointZero);
    for (int key = 0; key < 18; ++key) {
        const std::string normal =
            CCString::createWithFormat("tools_calculator_keyboard_%d_N.png", kKeys[key].image)->getCString();
        const std::string selected =
            CCString::createWithFormat("tools_calculator_keyboard_%d_S.png", kKeys[key].image)->getCString();
        CCMenuItemImage* item =
            CCMenuItemImage::create(normal.c_str(), selected.c_str(), this, menu_selector(MyTextFieldTTF::onKeypadKey));
        if (!item) continue;
        item->setTag(key);
        item->setPosition(ccp(kKeys[key].x, kKeys[key].y));
        menu->addChild(item);
    }
    keypad->addChild(menu, 1);
    CCSprite* sign = CCSprite::create("tools_calculator_keyboard_27.png");
    if (sign) {
        sign->setPosition(ccp(359, 50));
        keypad->addChild(sign, 1);
    }

    CCNode* previous = host->getChildByTag(KEYPAD_TAG);
    if (previous) {
        // Another field's keypad is open: take its place at once; that field
        // removes its own keypad a moment later.
        keypad->setPosition(previous->getPosition());
        previous->setVisible(false);
        // Giving up the tag lets the next search for KEYPAD_TAG find the new keypad; the other
        // field still reaches its own through its retained pointer.
        previous->setTag(-1);
    } else {
        const CCSize keypadSize = keypad->getContentSize();
        keypad->setPosition(keypadPosition(fieldNode->getPositionX(), fieldNode->getPositionY(), keypadSize.width,
                                           keypadSize.height, screenWidth));
        keypad->setScale(0.01f);
        keypad->runAction(CCSpawn::create(CCScaleTo::create(0.5f, 1.0f), CCFadeIn::create(0.5f), NULL));
        CCArray* items = menu->getChildren();
        for (unsigned i = 0; items && i < items->count(); ++i) {
            static_cast<CCNode*>(items->objectAtIndex(i))->runAction(CCFadeIn::create(0.7f));
        }
    }
    host->addChild(keypad, KEYPAD_Z, KEYPAD_TAG);
    if (owner) owner->setKeypad(keypad);
}

void MyTextFieldTTF::onKeypadKey(CCObject* sender)
{
    const int key = static_cast<CCNode*>(sender)->getTag();
    if (key < 0 || key >= 18) return;
    // Keep this field alive: closing may lead its owner to drop it.
    retain();
    if (key == kKeyDelete) {
        deleteBackward();
    } else if (key == kKeyClear) {
        text.clear();
        CCTextFieldTTF::setString("");
    } else if (key == kKeyClose) {
        if (owner) owner->closeKeypad(0);
        detachWithIME();
    }
    const char* keyText = kKeys[key].text ? kKeys[key].text : "";
    // The delete, clear and close keys arrive here with empty text, which adds nothing to the
    // value but, while the field is within its limit, still redraws the label through
    // updateCursor(0).
    insertText(keyText, static_cast<int>(std::string(keyText).size()));
    release();
}

void MyTextFieldTTF::moveUpFor(float keyboardTop, float duration, bool notified)
{
    MyTextField* field = owner;
    if (!field || !(field->active || field->moveWithKeyboard)) {
        movedBy = 0;
        return;
    }
    // The field is anchored at its centre, so 0.6 of the height reaches a tenth below its lower
    // edge. At y 200 and height 50 this is 170; a keyboard top of 300 then moves the root by 130,
    // and a later top of 350 adds the missing 50, because movedBy holds the total.
    const float fieldBottom = field->getPositionY() - field->getContentSize().height * 0.6f;
    moveRoot = field;
    while (moveRoot->getParent()) moveRoot = moveRoot->getParent();
    moveDuration = duration;
    if (keyboardTop > fieldBottom) {
        if (notified) CCLog("CCEditBox::keyboardWillShow");
        if (movedBy < keyboardTop - fieldBottom) {
            moveRoot->runAction(CCMoveBy::create(duration, ccp(0, (keyboardTop - fieldBottom) - movedBy)));
            movedBy = keyboardTop - fieldBottom;
        }
    }
}

void MyTextFieldTTF::moveDown(float duration, bool notified)
{
    if (notified) CCLog("CCEditBox::keyboardWillHide");
    if (moveRoot && movedBy != 0) moveRoot->runAction(CCMoveBy::create(duration, ccp(0, -movedBy)));
    movedBy = 0;
}

void MyTextFieldTTF::keyboardWillShow(CCIMEKeyboardNotificationInfo& info)
{
    moveUpFor(info.end.origin.y + info.end.size.height, info.duration, true);
}

void MyTextFieldTTF::keyboardWillHide(CCIMEKeyboardNotificationInfo& info) { moveDown(info.duration, true); }

void MyTextFieldTTF::moveUpForKeyboard()
{
    // Takes 58% of the window height as the keyboard's top: 640 gives 371.2.
    moveUpFor(CCDirector::sharedDirector()->getWinSize().height * 0.58f, 0.25f, false);
}

void MyTextFieldTTF::moveDownForKeyboard() { moveDown(moveDuration, false); }

// ---------------------------------------------------------------- MyTextField

MyTextField* MyTextField::create(std::string file, CCSize fieldSize)
{
    // The shorter overloads differ in the defaults they fill in: no placeholder, Arial, no
    // password, a caret interval of 0.4 seconds and -1 for no length limit.
    return create(file, fieldSize, "", "Arial", false, 0.4f, -1);
}

MyTextField* MyTextField::create(std::string file, CCSize fieldSize, std::string placeholderText)
{
    return create(file, fieldSize, placeholderText, "Arial", false, 0.4f, -1);
}

MyTextField* MyTextField::create(std::string file, CCSize fieldSize, std::string placeholderText, const char* font)
{
    return create(file, fieldSize, placeholderText, font, false, 0.4f, -1);
}

MyTextField* MyTextField::create(std::string file, CCSize fieldSize, std::string placeholderText, const char* font,
                                 bool password)
{
    return create(file, fieldSize, placeholderText, font, password, 0.4f, -1);
}

MyTextField* MyTextField::create(std::string file, CCSize fieldSize, std::string placeholderText, const char* font,
                                 bool password, float blink)
{
    return create(file, fieldSize, placeholderText, font, password, blink, -1);
}

MyTextField* MyTextField::create(std::string file, CCSize fieldSize, std::string placeholderText, const char* font,
                                 bool password, float blink, int limit)
{
    MyTextField* field = new MyTextField();
    if (!field->initTextField(file, fieldSize, placeholderText, font, password, blink, limit)) {
        delete field;
        return nullptr;
    }
    field->autorelease();
    return field;
}

bool MyTextField::initTextField(const std::string& file, const CCSize& fieldSize, const std::string& placeholderText,
                                const char* font, bool password, float blink, int limit)
{
    if (!CCLayer::init()) return false;
    backgroundFile = file;
    size = fieldSize;
    width = fieldSize.width;
    height = fieldSize.height;
    winSize = CCDirector::sharedDirector()->getWinSize();
    active = false;
    enabled = true;

    background = CCScale9Sprite::create(file.c_str());
    if (!background) return false;
    background->setPreferredSize(CCSizeMake(width, height));
    setContentSize(background->getContentSize());
    // A layer ignores its anchor for positioning unless told otherwise. With this off, the field's
    // position is its centre, which moveUpFor relies on.
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(ccp(0.5f, 0.5f));
    background->setPosition(ccp(width / 2, height / 2));
    addChild(background);

    label = MyTextFieldTTF::create(placeholderText, font ? font : "Arial", password, blink, limit, height * 0.6f);
    if (!label) return false;
    label->owner = this;
    label->setAnchorPoint(ccp(0, 0.5f));
    label->setPosition(ccp(5, height * 0.5f));
    addChild(label);

    schedule(schedule_selector(MyTextField::updateTextPosition));
    return true;
}

// Runs each frame. Text that outgrows the box is shifted so that its end stays visible: with width
// 200 and a label 240 wide, x becomes 190 - 240 = -50 and the label ends at 190, 10 short of the
// right edge.
void MyTextField::updateTextPosition(float)
{
    const float labelWidth = label->getContentSize().width;
    if (labelWidth >= width - 10) {
        label->setPositionX((width - 10) - labelWidth);
    } else {
        label->setPositionX(5);
    }
}

void MyTextField::setInputMode(int mode) { label->inputMode = mode; }
void MyTextField::setCursorBlinkInterval(float seconds) { label->cursorBlinkInterval = seconds; }
void MyTextField::setPasswordMode(bool on)
{
    label->isPassword = on;
    label->showEnteredText();
}
void MyTextField::setMaxLength(int length) { label->maxLength = length; }

void MyTextField::setString(std::string value)
{
    label->text = value;
    label->showEnteredText();
}

std::string MyTextField::getString() { return label->text; }

void MyTextField::setPlaceHolder(std::string value)
{
    label->placeholder = value;
    label->setPlaceHolder(value.c_str());
}

bool MyTextField::isEditing() { return label->editing; }

void MyTextField::attachWithIME() { label->attachWithIME(); }

void MyTextField::detachWithIME() { label->detachWithIME(); }

void MyTextField::onEnter()
{
    CCLayer::onEnter();
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, TOUCH_PRIORITY, true);
}

void MyTextField::onExit()
{
    // A field that leaves the screen ends its input and takes its keypad
    // along: the keys call this field's label.
    if (keypad) closeKeypad(0);
    if (label->editing) label->detachWithIME();
    active = false;
    CCLayer::onExit();
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

void MyTextField::visit()
{
    // Text is clipped at the box's left and right edges only.
    const CCSize frameSize = CCEGLView::sharedOpenGLView()->getFrameSize();
    const CCPoint world = convertToWorldSpace(background->getPosition());
    // Converts from design units to frame pixels around the background's centre: with world x 300,
    // width 200, a window 1024 wide and a frame of 2048, x is (300 - 100) * 2 = 400 and w is 400.
    const int x = static_cast<int>((world.x - width / 2) * frameSize.width / winSize.width);
    const int w = static_cast<int>(width * frameSize.width / winSize.width);
    ClipRect clip(x, 0, w, static_cast<int>(frameSize.height));
    CCLayer::visit();
}

CCRect MyTextField::fieldRect()
{
    const CCSize s = background->getContentSize();
    return CCRect(0, 0, s.width, s.height);
}

void MyTextField::setKeypad(CCNode* node)
{
    // Retaining first keeps the node alive when the same one is passed again.
    if (node) node->retain();
    if (keypad) keypad->release();
    keypad = node;
}

void MyTextField::closeKeypad(float delay)
{
    active = false;
    moveWithKeyboard = false;
    CCNode* own = keypad;
    if (!own) return;
    // setKeypad(nullptr) gives up the field's reference, so this one holds the node until its
    // removal is arranged. The field forgets the keypad at once, even with a delay, and a second
    // call returns early.
    own->retain();
    setKeypad(nullptr);
    if (delay > 0 && own->getParent()) {
        own->runAction(CCSequence::create(CCDelayTime::create(delay), CCRemoveSelf::create(), NULL));
    } else {
        removeNodeFromParent(own);
    }
    own->release();
}

bool MyTextField::keypadContains(CCTouch* touch)
{
    if (!keypad || !keypad->getParent()) return false;
    const CCPoint point = keypad->getParent()->convertTouchToNodeSpace(touch);
    return keypad->boundingBox().containsPoint(point);
}

// Returns true just for a touch on this field's open keypad, which claims it for dragging in
// ccTouchMoved. Other touches return false even when they start editing, so they go on to further
// delegates, and another field can see the same touch and end its own input.
bool MyTextField::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    if (!enabled) return false;
    const CCPoint point = background->convertTouchToNodeSpace(touch);
    const bool inside = fieldRect().containsPoint(point);
    const int mode = label->inputMode;
    if (!inside) {
        if (mode == 2) {
            if (keypad && keypad->getParent() && active) {
                if (keypadContains(touch)) return true;
                editRequested = false;
                // The short delay leaves the keypad in place while the same touch reaches another
                // field, whose showKeypad can then take over its position.
                closeKeypad(0.01f);
                label->detachWithIME();
            }
        } else if (active) {
            editRequested = false;
            label->detachWithIME();
            active = false;
        }
        return false;
    }
    if (mode == 2) {
        if (!active) {
            active = true;
            editRequested = true;
            label->attachWithIME();
        }
    } else if (mode == 1) {
        active = true;
        editRequested = true;
        label->attachWithIME();
    }
    return false;
}

void MyTextField::ccTouchMoved(CCTouch* touch, CCEvent*)
{
    if (label->inputMode == 2 && keypad && keypad->getParent()) {
        keypad->setPosition(ccpAdd(keypad->getPosition(), touch->getDelta()));
    }
}

MyTextField::~MyTextField()
{
    // Balances the retain in setKeypad.
    if (keypad) keypad->release();
}
