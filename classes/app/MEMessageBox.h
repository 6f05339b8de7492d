// Modal boxes over the current screen: MEMessageBox shows a message with one
// OK button; PromptBox shows a message with two captioned buttons and reports
// the choice to its MEPromptBox delegate. Both dim the whole window and take
// every touch while shown; the prompt box lies above the message box.
#pragma once

#include <string>

#include "cocos2d.h"

// A message shorter than 40 bytes starts on the label's second line.
std::string boxMessageText(const std::string& message);

class MEMessageBox : public cocos2d::CCLayerColor {
public:
    static constexpr int TOUCH_PRIORITY = -228;
    // Where a screen puts its own message box: above everything on it, tag 0.
    static constexpr int kScreenZOrder = 257;
    static constexpr int kScreenTag = 0;

    static MEMessageBox* create(std::string message, cocos2d::CCNode* parent, int zOrder, int tag);
    ~MEMessageBox() override;
    bool init() override;
    void setBackgroundOpacity(float opacity);

    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchMoved(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchEnded(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;

    cocos2d::CCSprite* getOkButton() const { return okButton; }
    cocos2d::CCSprite* getBackground() const { return background; }

private:
    void build(const std::string& message);
    bool isOnButton(cocos2d::CCTouch* touch);
    void showPressed(cocos2d::CCTouch* touch);

    cocos2d::CCNode* parent = nullptr;
    cocos2d::CCSprite* okButton = nullptr;
    cocos2d::CCSprite* background = nullptr;
    // The button's pictures, retained while the box lives: the pressed one is
    // shown by no node until a touch, and the texture cache lets go of
    // pictures nothing holds at scene changes.
    cocos2d::CCTexture2D* okTexture = nullptr;
    cocos2d::CCTexture2D* okPressedTexture = nullptr;
};

// Base of screens that ask a two-button question.
class MEPromptBox : public cocos2d::CCLayer {
public:
    virtual void onLeftButtonClicked() = 0;
    virtual void onRightButtonClicked() = 0;
    static constexpr int kTagPromptBox = 0;

    // Adds a PromptBox with these texts to this layer at z-order 257, tag kTagPromptBox.
    void showPromptBox(std::string message, std::string leftText, std::string rightText);
};

class PromptBox : public cocos2d::CCLayerColor {
public:
    static constexpr int TOUCH_PRIORITY = -257;

    static PromptBox* create(std::string message, MEPromptBox* delegate, std::string leftText, std::string rightText,
                             int zOrder, int tag);
    ~PromptBox() override;
    bool init() override;

    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchMoved(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchEnded(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;

    cocos2d::CCSprite* getLeftButton() const { return leftButton; }
    cocos2d::CCSprite* getRightButton() const { return rightButton; }
    cocos2d::CCSprite* getBackground() const { return background; }

private:
    void build(const std::string& message, const std::string& leftText, const std::string& rightText);
    cocos2d::CCPoint touchInBackground(cocos2d::CCTouch* touch);
    void showPressed(cocos2d::CCTouch* touch);

    MEPromptBox* delegate = nullptr;
    cocos2d::CCSprite* leftButton = nullptr;
    cocos2d::CCSprite* rightButton = nullptr;
    cocos2d::CCSprite* background = nullptr;
    // Retained while the box lives, as in MEMessageBox.
    cocos2d::CCTexture2D* leftTexture = nullptr;
    cocos2d::CCTexture2D* leftPressedTexture = nullptr;
    cocos2d::CCTexture2D* rightTexture = nullptr;
    cocos2d::CCTexture2D* rightPressedTexture = nullptr;
};
