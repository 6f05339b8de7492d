#pragma once
#include "extensions/control/CCControl.h"

namespace cocos2d {
class CCSprite;
}

NS_CC_EXT_BEGIN

// A ring of every hue with a handle on it; dragging along the ring picks the
// hue. Centred on its own origin. Sends CCControlEventValueChanged.
class CCControlHuePicker : public CCControl {
public:
    static CCControlHuePicker* create();
    bool init() override;

    // Degrees, [0, 360): 0 red, 120 green, 240 blue, counter-clockwise from
    // the right.
    float getHue() const { return m_hue; }
    void setHue(float hueDegrees);
    // Radii of the ring in the control's space.
    static float outerRadius();
    static float innerRadius();

    bool ccTouchBegan(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent) override;
    void ccTouchMoved(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent) override;
    void ccTouchEnded(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent) override;
    void ccTouchCancelled(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent) override;

    cocos2d::CCSprite* getBackground() { return m_background; }
    cocos2d::CCSprite* getSlider() { return m_slider; }

private:
    void pickAt(const cocos2d::CCPoint& local);
    float m_hue = 0.f;
    cocos2d::CCSprite* m_background = nullptr;
    cocos2d::CCSprite* m_slider = nullptr;
};

NS_CC_EXT_END
