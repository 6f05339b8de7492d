#pragma once
#include "extensions/control/CCControl.h"
#include "extensions/control/CCControlHuePicker.h"
#include "extensions/control/CCControlSaturationBrightnessPicker.h"
#include "extensions/control/CCControlUtils.h"

namespace cocos2d {
class CCSprite;
}

NS_CC_EXT_BEGIN

// A colour chooser: a hue ring around a saturation/brightness square, on a
// round panel centred on the control's position. Every change made by touch
// sends CCControlEventValueChanged; getColor gives the chosen colour.
class CCControlColourPicker : public CCControl {
public:
    CCControlColourPicker();
    ~CCControlColourPicker() override;
    static CCControlColourPicker* create();
    bool init() override;

    // Shows the colour (no event is sent).
    void setColor(const cocos2d::ccColor3B& colorValue) override;
    void setEnabled(bool bEnabled) override;

    CCControlHuePicker* getHuePicker() { return m_huePicker; }
    CCControlSaturationBrightnessPicker* getcolourPicker() { return m_colourPicker; }
    cocos2d::CCSprite* getBackground() { return m_background; }
    const HSV& getHSV() const { return m_hsv; }

    // The picker leaves touches to its ring and square.
    bool ccTouchBegan(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent) override { return false; }

    void hueSliderValueChanged(cocos2d::CCObject* sender, CCControlEvent controlEvent);
    void colourSliderValueChanged(cocos2d::CCObject* sender, CCControlEvent controlEvent);

    // Picture files of the picker (found through the search paths).
    static const char* const kBackgroundFile;
    static const char* const kHueRingFile;
    static const char* const kSquareFile;
    static const char* const kSquareShadeFile;
    static const char* const kHandleFile;

private:
    void applyHSV();
    HSV m_hsv = {0.0, 0.0, 1.0};
    CCControlHuePicker* m_huePicker = nullptr;
    CCControlSaturationBrightnessPicker* m_colourPicker = nullptr;
    cocos2d::CCSprite* m_background = nullptr;
};

NS_CC_EXT_END
