// A small horizontal number picker (used for a pupil's birth year): a strip of
// fifteen consecutive numbers, half the picker's width apart, seen through a
// window the size of the background image. Dragging moves the strip; on
// release the number nearest the centre snaps into place and becomes the value.
#pragma once

#include <string>
#include <vector>

#include "cocos2d.h"

// The snap rule on the labels' x positions (index 0 = tag 1000 ... 14 = tag
// 1014): the index to bring to the centre, or -1 when none qualifies.
int selectScrollSnapIndex(const std::vector<float>& xs, float width);

class Tools_SelectScroll : public cocos2d::CCLayer {
public:
    static constexpr int TOUCH_PRIORITY = -128;
    static constexpr int FIRST_TAG = 1000;
    static constexpr int ROWS = 15;

    static Tools_SelectScroll* create(std::string backgroundFile, std::string frameFile);
    bool initWithFiles(const std::string& backgroundFile, const std::string& frameFile);

    void setValue(int v);
    int getValue() const { return value; }
    int getBaseValue() const { return baseValue; }

    void onExit() override;
    void visit() override;
    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchMoved(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchEnded(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;

    // The year the picker starts from; tests replace it to fix "now".
    static int (*currentYear)();

private:
    // Makes the missing labels of the strip: those near the window, or all.
    void addRows(bool far);
    void addFarRows(float dt);

    cocos2d::CCSprite* background = nullptr;
    cocos2d::CCSprite* frame = nullptr;
    int value = 0;
    int baseValue = 0;
    float width = 0;
    float height = 0;
    bool registered = false;
};
