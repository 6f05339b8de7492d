// The program's one-line input box: a stretchable background with an editable
// label inside, clipped to the box, with a blinking caret, an optional
// password mask, an optional length limit and two ways of typing: the
// platform's text input (input mode 1) or the program's own on-screen keypad
// of digits and arithmetic signs (input mode 2).
#pragma once

#include <string>

#include "cocos2d.h"
#include "cocos-ext.h"
#include "text_input/CCTextFieldTTF.h"

// UTF-8 helpers: characters in text, and where its last character starts.
int utf8CharCount(const std::string& text);
std::string::size_type utf8LastCharStart(const std::string& text);

// Where a new keypad of size (kw, kh) goes for a field at (fx, fy), in the
// field's parent: bottom centre, bottom left, bottom right or just above the
// field, the first that leaves a 100-point margin.
cocos2d::CCPoint keypadPosition(float fx, float fy, float kw, float kh, float windowWidth);

class MyTextField;

class MyTextFieldTTF : public cocos2d::CCTextFieldTTF {
public:
    static constexpr int CARET_TAG = 999;
    static constexpr int KEYPAD_TAG = 4587;
    static constexpr int KEYPAD_Z = 1000000;

    static MyTextFieldTTF* create(std::string placeholder, const char* fontName, bool isPassword,
                                  float cursorBlinkInterval, int maxLength, float fontSize);
    void resetState();

    bool attachWithIME() override;
    bool detachWithIME() override;
    void insertText(const char* text, int length) override;
    void deleteBackward() override;
    void keyboardWillShow(cocos2d::CCIMEKeyboardNotificationInfo& info) override;
    void keyboardWillHide(cocos2d::CCIMEKeyboardNotificationInfo& info) override;
    void keyboardDidShow(cocos2d::CCIMEKeyboardNotificationInfo& info) override {}
    void keyboardDidHide(cocos2d::CCIMEKeyboardNotificationInfo& info) override {}
    // Platforms whose soft keyboard sends no notification: assume it covers
    // the lower 58 % of the window and move the screen over 0.25 s.
    void moveUpForKeyboard();
    void moveDownForKeyboard();

    // Caret blink; called with 0 after an insertion to refresh the text.
    void updateCursor(float dt);
    // Builds the keypad and places it in the field's parent.
    void showKeypad();
    void onKeypadKey(cocos2d::CCObject* sender);

    // Puts the entered text (masked in password mode) into the text field.
    void showEnteredText();

    const std::string& getText() const { return text; }
    void setText(const std::string& value) { text = value; }
    bool isEditing() const { return editing; }
    bool isCaretShown() const { return caretShown; }

    bool editing = false;
    int maxLength = -1;
    float cursorBlinkInterval = 0.4f;
    bool isPassword = false;
    std::string text;
    int inputMode = 1;
    std::string placeholder;
    float fontSize = 0;
    cocos2d::CCNode* moveRoot = nullptr;
    float movedBy = 0;
    float moveDuration = 0;
    bool caretShown = false;
    const char* fontName = "Arial";

    MyTextField* owner = nullptr;

private:
    // What the label shows: the input string, masked in password mode.
    std::string shownText();
    void moveUpFor(float keyboardTop, float duration, bool notified);
    void moveDown(float duration, bool notified);
};

class MyTextField : public cocos2d::CCLayer {
public:
    static constexpr int TOUCH_PRIORITY = -128;

    static MyTextField* create(std::string backgroundFile, cocos2d::CCSize size);
    static MyTextField* create(std::string backgroundFile, cocos2d::CCSize size, std::string placeholder);
    static MyTextField* create(std::string backgroundFile, cocos2d::CCSize size, std::string placeholder,
                               const char* fontName);
    static MyTextField* create(std::string backgroundFile, cocos2d::CCSize size, std::string placeholder,
                               const char* fontName, bool isPassword);
    static MyTextField* create(std::string backgroundFile, cocos2d::CCSize size, std::string placeholder,
                               const char* fontName, bool isPassword, float cursorBlinkInterval);
    static MyTextField* create(std::string backgroundFile, cocos2d::CCSize size, std::string placeholder,
                               const char* fontName, bool isPassword, float cursorBlinkInterval, int maxLength);

    bool initTextField(const std::string& backgroundFile, const cocos2d::CCSize& size, const std::string& placeholder,
                       const char* fontName, bool isPassword, float cursorBlinkInterval, int maxLength);

    void setInputMode(int mode);
    void setCursorBlinkInterval(float seconds);
    void setPasswordMode(bool on);
    void setMaxLength(int length);
    void setString(std::string value);
    std::string getString();
    void setPlaceHolder(std::string value);
    void setEnabled(bool on) { enabled = on; }
    bool isEnabled() const { return enabled; }
    bool isEditing();
    void attachWithIME();
    void detachWithIME();

    void onEnter() override;
    void onExit() override;
    void visit() override;
    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchMoved(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchEnded(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override {}

    // Keeps the end of a long text visible.
    void updateTextPosition(float dt);

    MyTextFieldTTF* getLabel() const { return label; }
    cocos2d::extension::CCScale9Sprite* getBackground() const { return background; }
    bool isActive() const { return active; }
    // The field's own rectangle in its parent's coordinates.
    cocos2d::CCRect fieldRect();

    // Kept for the field's owner (the dynamic page stores the expected answer).
    std::string answerText;
    // Set when a tap inside opens input, cleared when a tap outside closes it;
    // the owner may set it too.
    bool editRequested = false;
    // When set, the topmost ancestor moves up while a soft keyboard would
    // cover the field. Cleared when the field's own keypad closes.
    bool moveWithKeyboard = false;

    ~MyTextField() override;

private:
    friend class MyTextFieldTTF;
    // Removes this field's keypad (after a delay when given) and ends input.
    void closeKeypad(float delay);
    void setKeypad(cocos2d::CCNode* node);
    bool keypadContains(cocos2d::CCTouch* touch);

    bool active = false;
    bool enabled = true;
    MyTextFieldTTF* label = nullptr;
    cocos2d::extension::CCScale9Sprite* background = nullptr;
    cocos2d::CCSize winSize;
    std::string backgroundFile;
    cocos2d::CCSize size;
    float width = 0;
    float height = 0;
    cocos2d::CCNode* keypad = nullptr;  // this field's open keypad (retained)
};
