// The rows of the class picker: a column of class rows that scrolls with a
// drag, glides on after a fling and bounces back into range. A tap (a touch
// that did not move) on a row starts the class: a new teacher's class link
// is installed and the gathering screen opens. It takes every touch while
// it is shown, so the home beneath does not react.
#pragma once

#include "cocos2d.h"

class SelecteClassLayer : public cocos2d::CCLayer {
public:
    static constexpr int kTagFirstRow = 4621;
    static constexpr int kRows = 20;
    // Below the picker's close button, above every other menu.
    static constexpr int kTouchPriority = -129;

    CREATE_FUNC(SelecteClassLayer);

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void visit() override;

    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchMoved(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchEnded(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchCancelled(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;

    void buildRows();
    // Moves the rows back into the scroll range.
    void bounceBack();
    // The upper end of the scroll range.
    float scrollLimit() const;

    // Starts the class: installs a new teacher's service and opens the
    // gathering screen. False (with a message on the screen) when the
    // class link cannot start.
    bool startClass();

    cocos2d::CCSprite* background = nullptr;
    float viewWidth = 0;
    float viewHeight = 0;
    float nextY = 0;
    float touchPrevY = 0;
    float touchCurY = 0;
    cocos2d::CCLayer* content = nullptr;
    cocos2d::CCSprite* pressedRow = nullptr;
};
