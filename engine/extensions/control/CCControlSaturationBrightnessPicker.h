#pragma once
#include "extensions/control/CCControl.h"

namespace cocos2d {
class CCSprite;
}

NS_CC_EXT_BEGIN

// A square of one hue: saturation grows to the right, brightness upwards.
// Centred on its own origin. Sends CCControlEventValueChanged.
class CCControlSaturationBrightnessPicker : public CCControl {
public:
    static CCControlSaturationBrightnessPicker* create();
    bool init() override;

    float getSaturation() const { return m_saturation; }
    float getBrightness() const { return m_brightness; }
    void setSaturationBrightness(float saturation, float brightness);
    // Tints the square with the pure colour of the hue.
    void updateWithHue(float hueDegrees);
    // Side of the square in the control's space.
    static float side();

    bool ccTouchBegan(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent) override;
    void ccTouchMoved(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent) override;
    void ccTouchEnded(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent) override;
    void ccTouchCancelled(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent) override;

    cocos2d::CCSprite* getBackground() { return m_background; }
    cocos2d::CCSprite* getOverlay() { return m_overlay; }
    cocos2d::CCSprite* getSlider() { return m_slider; }

private:
    void pickAt(const cocos2d::CCPoint& local);
    void placeSlider();
    float m_saturation = 1.f;
    float m_brightness = 1.f;
    cocos2d::CCSprite* m_background = nullptr;
    cocos2d::CCSprite* m_overlay = nullptr;
    cocos2d::CCSprite* m_slider = nullptr;
};

NS_CC_EXT_END
