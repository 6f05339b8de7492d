// Grey layers that keep touches away from a screen while something is
// pending. A tap closes the panel the screen marked with tag 6666, if any,
// and then the blocker itself.
#pragma once

#include "cocos2d.h"

// Shared behaviour of the two blockers.
class TouchBlockerLayer : public cocos2d::CCLayerColor {
public:
    static constexpr int TOUCH_PRIORITY = -133;
    static constexpr int PANEL_TAG = 6666;

    // Blocks from the moment the layer is on screen until it leaves it, so a
    // blocker that is never added cannot swallow touches for ever.
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchMoved(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override {}
    void ccTouchEnded(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override {}

protected:
    bool initWithOpacity(GLubyte opacity);
};

// Almost transparent (opacity 10).
class ForbidTouchLayer : public TouchBlockerLayer {
public:
    static ForbidTouchLayer* create();
    bool init() override;
};

// A visible grey mask (opacity 100).
class ForbidMaskLayer : public TouchBlockerLayer {
public:
    static ForbidMaskLayer* create();
    bool init() override;
};
