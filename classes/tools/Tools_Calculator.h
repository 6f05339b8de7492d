// The pocket calculator a pupil can open over a question or the scratch pad:
// a panel picture with 22 keys and a close key, dragged around the screen
// and always kept inside it. The arithmetic lives in CalculatorKeys.
#pragma once

#include <string>

#include "cocos2d.h"
#include "tools/CalculatorKeys.h"

class Tools_Calculator : public cocos2d::CCLayer {
public:
    // The factory the program uses: the panel's height becomes the smaller of
    // the window height and `height`, and its position is kept on screen.
    static Tools_Calculator* createAt(const cocos2d::CCPoint& position, float height);
    static Tools_Calculator* create();
    // Half the window height, at the window centre.
    static Tools_Calculator* createDefault();
    static Tools_Calculator* createWithHeight(float height);
    static Tools_Calculator* createWithPosition(const cocos2d::CCPoint& position);

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchMoved(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchEnded(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;

    void setPanelHeight(float height);
    // Places the panel at the point, moved as little as needed to stay on
    // screen.
    bool setPanelPosition(const cocos2d::CCPoint& position);
    bool setPanelAnchorPoint(const cocos2d::CCPoint& anchor);
    std::string getDisplayText();
    void onKey(cocos2d::CCObject* sender);

    cocos2d::CCSprite* getPanel() { return panel_; }
    const CalculatorKeys& keys() const { return keys_; }

    // Layout rules of the panel, in the panel's unscaled size w x h.
    static cocos2d::CCPoint keyPosition(float w, float h, float column, float row);
    static float keyScale(float w, float keyPictureWidth);

    static constexpr int kKeyCount = 22;
    static constexpr int kCloseTag = 23;

private:
    void buildPanel();
    void updateMargins();
    void showTexts();

    cocos2d::CCSprite* panel_ = nullptr;
    cocos2d::CCLabelTTF* displayLabel = nullptr;
    cocos2d::CCLabelTTF* operatorLabel = nullptr;
    CalculatorKeys keys_;
    float dragOffsetX = 0, dragOffsetY = 0;
    float top = 0, bottom = 0, right = 0, left = 0;
};
