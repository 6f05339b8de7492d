/*
 * Builds a colour chooser from three controls: a panel that owns the current HSV value, a hue
 * ring, and a saturation/brightness square inside the ring. A touch lands on the ring or the
 * square, which turns the position into a value, moves its own handle and sends a value-changed
 * event. The panel listens to both, copies the new part into m_hsv, recolours itself and sends the
 * event on to its own targets. In the other direction, setColor pushes a colour down through
 * setters that send nothing, so the two directions cannot feed each other.
 */
#include "extensions/control/CCControlColourPicker.h"

#include <algorithm>
#include <cmath>

#include "base/CCDirector.h"
#include "platform/CCCommon.h"
#include "sprites/CCSprite.h"
#include "touch/CCTouch.h"

NS_CC_EXT_BEGIN

using namespace cocos2d;

const char* const CCControlColourPicker::kBackgroundFile = "engine/colour_picker_panel.png";
const char* const CCControlColourPicker::kHueRingFile = "engine/colour_picker_hue_ring.png";
const char* const CCControlColourPicker::kSquareFile = "engine/colour_picker_square.png";
const char* const CCControlColourPicker::kSquareShadeFile = "engine/colour_picker_square_shade.png";
const char* const CCControlColourPicker::kHandleFile = "engine/colour_picker_handle.png";

namespace {
// Layout in the picker's own points; the pictures are drawn at twice this
// size so that the picker stays sharp when scaled up.
const float kPanelSize = 150.f;
const float kOuterRadius = 72.f;
const float kInnerRadius = 56.f;
// The half diagonal is 37 * 1.414, about 52.3, which is less than the inner radius of 56, so the
// corners of the square stay inside the hole of the ring. Keep that relation when changing any of
// these sizes.
const float kSquareSide = 74.f;
const float kPictureScale = 0.5f;
const float kPi = 3.14159265358979f;

// A missing picture is logged and replaced by an empty sprite, so the init methods can place and
// tint the result without a null check.
CCSprite* pickerSprite(const char* file)
{
    CCSprite* sprite = CCSprite::create(file);
    if (!sprite) {
        CCLog("CCControlColourPicker: missing picture %s", file);
        sprite = CCSprite::create();
    }
    sprite->setScale(kPictureScale);
    return sprite;
}

// A cocos2d layer ignores its anchor when positioned unless told otherwise. Turning that off and
// anchoring at the middle makes setPosition place the centre of the control, while children still
// count from its lower left corner.
void setUpCentred(CCControl* control, float size)
{
    control->setContentSize(CCSize(size, size));
    control->ignoreAnchorPointForPosition(false);
    control->setAnchorPoint(CCPoint(0.5f, 0.5f));
}

float clamp01(float x) { return std::min(1.f, std::max(0.f, x)); }
}  // namespace

// ---- hue ring ----

CCControlHuePicker* CCControlHuePicker::create()
{
    // The new object starts with one reference. On success autorelease takes charge of it, so the
    // caller must retain it or add it to a parent; on failure it is deleted here and null is
    // returned.
    CCControlHuePicker* picker = new CCControlHuePicker();
    if (picker->init()) {
        picker->autorelease();
        return picker;
    }
    delete picker;
    return nullptr;
}

float CCControlHuePicker::outerRadius() { return kOuterRadius; }
float CCControlHuePicker::innerRadius() { return kInnerRadius; }

bool CCControlHuePicker::init()
{
    if (!CCControl::init()) return false;
    const float size = kOuterRadius * 2.f;
    setUpCentred(this, size);
    m_background = pickerSprite(CCControlColourPicker::kHueRingFile);
    m_background->setPosition(CCPoint(size / 2, size / 2));
    addChild(m_background, 0);
    m_slider = pickerSprite(CCControlColourPicker::kHandleFile);
    addChild(m_slider, 1);
    // Needs m_slider to exist, since setHue moves the handle as well as storing the value.
    setHue(0.f);
    return true;
}

void CCControlHuePicker::setHue(float hueDegrees)
{
    // Whole turns are dropped and negative angles brought round: 450 becomes 90, and -90 stays -90
    // after fmod and then becomes 270.
    float h = std::fmod(hueDegrees, 360.f);
    if (h < 0.f) h += 360.f;
    m_hue = h;
    // The handle runs along the middle of the band, at radius (72 + 56) / 2 = 64 around the centre
    // (72, 72). Hue 90 puts it at (72, 136), straight above the centre.
    const float mid = (kOuterRadius + kInnerRadius) / 2.f;
    const float a = h * kPi / 180.f;
    m_slider->setPosition(CCPoint(kOuterRadius + mid * std::cos(a), kOuterRadius + mid * std::sin(a)));
}

// Only the direction from the centre counts, not the distance, so a drag that leaves the band
// still turns the hue. The event goes out from here and not from setHue, which keeps changes made
// by code silent.
void CCControlHuePicker::pickAt(const CCPoint& local)
{
    const CCPoint d = local - CCPoint(kOuterRadius, kOuterRadius);
    // The exact centre has no direction, so the hue stays as it was and no event is sent.
    if (d.x == 0.f && d.y == 0.f) return;
    setHue(std::atan2(d.y, d.x) * 180.f / kPi);
    sendActionsForControlEvents(CCControlEventValueChanged);
}

// Returning true claims the touch, so its later moves and its end come to this control. The hue is
// picked at once, which makes a plain tap enough to choose one.
bool CCControlHuePicker::ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
{
    if (!canTakeTouches()) return false;
    const CCPoint local = getTouchLocation(pTouch);
    const float dist = (local - CCPoint(kOuterRadius, kOuterRadius)).getLength();
    // A little slack outside the ring (small fingers miss); none inside, where
    // the square is.
    if (dist < kInnerRadius || dist > kOuterRadius + 4.f) return false;
    setHighlighted(true);
    pickAt(local);
    return true;
}

void CCControlHuePicker::ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent) { pickAt(getTouchLocation(pTouch)); }

void CCControlHuePicker::ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) { setHighlighted(false); }

void CCControlHuePicker::ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent) { setHighlighted(false); }

// ---- saturation / brightness square ----

CCControlSaturationBrightnessPicker* CCControlSaturationBrightnessPicker::create()
{
    CCControlSaturationBrightnessPicker* picker = new CCControlSaturationBrightnessPicker();
    if (picker->init()) {
        picker->autorelease();
        return picker;
    }
    delete picker;
    return nullptr;
}

float CCControlSaturationBrightnessPicker::side() { return kSquareSide; }

bool CCControlSaturationBrightnessPicker::init()
{
    if (!CCControl::init()) return false;
    setUpCentred(this, kSquareSide);
    const CCPoint centre(kSquareSide / 2, kSquareSide / 2);
    m_background = pickerSprite(CCControlColourPicker::kSquareFile);
    m_background->setPosition(centre);
    addChild(m_background, 0);
    m_overlay = pickerSprite(CCControlColourPicker::kSquareShadeFile);
    m_overlay->setPosition(centre);
    addChild(m_overlay, 1);
    m_slider = pickerSprite(CCControlColourPicker::kHandleFile);
    addChild(m_slider, 2);
    updateWithHue(0.f);
    placeSlider();
    return true;
}

// Only the bottom picture is tinted, with the hue at full saturation and brightness: 120 gives (0,
// 255, 0). The shade picture above it and the handle keep their look, and the stored saturation
// and brightness do not change.
void CCControlSaturationBrightnessPicker::updateWithHue(float hueDegrees)
{
    m_background->setColor(CCControlUtils::colorFromHSV(HSV{hueDegrees, 1.0, 1.0}));
}

void CCControlSaturationBrightnessPicker::setSaturationBrightness(float saturation, float brightness)
{
    // Clamping keeps the handle on the square when a touch starts in the slack or a drag leaves
    // the edge: x = -3 gives about -0.04, stored as 0.
    m_saturation = clamp01(saturation);
    m_brightness = clamp01(brightness);
    placeSlider();
}

void CCControlSaturationBrightnessPicker::placeSlider()
{
    m_slider->setPosition(CCPoint(m_saturation * kSquareSide, m_brightness * kSquareSide));
}

// The position is divided by the side, so x = 37 of 74 means a saturation of 0.5. As in the ring,
// the event is sent here and not by the setter.
void CCControlSaturationBrightnessPicker::pickAt(const CCPoint& local)
{
    setSaturationBrightness(local.x / kSquareSide, local.y / kSquareSide);
    sendActionsForControlEvents(CCControlEventValueChanged);
}

bool CCControlSaturationBrightnessPicker::ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
{
    if (!canTakeTouches()) return false;
    const CCPoint local = getTouchLocation(pTouch);
    const float slack = 4.f;
    // The slack is allowed on all four sides; pickAt then pulls such a touch back to the nearest
    // edge.
    if (local.x < -slack || local.y < -slack || local.x > kSquareSide + slack || local.y > kSquareSide + slack)
        return false;
    setHighlighted(true);
    pickAt(local);
    return true;
}

void CCControlSaturationBrightnessPicker::ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent)
{
    pickAt(getTouchLocation(pTouch));
}

void CCControlSaturationBrightnessPicker::ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) { setHighlighted(false); }

void CCControlSaturationBrightnessPicker::ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent) { setHighlighted(false); }

// ---- the picker ----

CCControlColourPicker::CCControlColourPicker() = default;

// The sub-pickers and the background are children of this node, which holds the references to
// them; the raw pointers here own nothing.
CCControlColourPicker::~CCControlColourPicker() = default;

CCControlColourPicker* CCControlColourPicker::create()
{
    CCControlColourPicker* picker = new CCControlColourPicker();
    if (picker->init()) {
        picker->autorelease();
        return picker;
    }
    delete picker;
    return nullptr;
}

bool CCControlColourPicker::init()
{
    if (!CCControl::init()) return false;
    setUpCentred(this, kPanelSize);
    const CCPoint centre(kPanelSize / 2, kPanelSize / 2);
    m_background = pickerSprite(kBackgroundFile);
    m_background->setPosition(centre);
    addChild(m_background, 0);
    m_huePicker = CCControlHuePicker::create();
    m_huePicker->setPosition(centre);
    addChild(m_huePicker, 1);
    m_colourPicker = CCControlSaturationBrightnessPicker::create();
    m_colourPicker->setPosition(centre);
    addChild(m_colourPicker, 1);
    // The picker is the target of its own children. Targets are not retained, so this makes no
    // reference cycle.
    m_huePicker->addTargetWithActionForControlEvents(
        this, cccontrol_selector(CCControlColourPicker::hueSliderValueChanged), CCControlEventValueChanged);
    m_colourPicker->addTargetWithActionForControlEvents(
        this, cccontrol_selector(CCControlColourPicker::colourSliderValueChanged), CCControlEventValueChanged);
    // Starts at white: the ring handle sits at the right (hue 0) and the square's handle at its
    // top left corner, saturation 0 and brightness 1.
    m_hsv = HSV{0.0, 0.0, 1.0};
    applyHSV();
    return true;
}

// Pushes m_hsv into both children and the node's colour. It calls the base setColor because the
// override would turn the colour, already rounded to bytes, back into HSV and overwrite m_hsv.
void CCControlColourPicker::applyHSV()
{
    m_huePicker->setHue((float)m_hsv.h);
    m_colourPicker->updateWithHue((float)m_hsv.h);
    m_colourPicker->setSaturationBrightness((float)m_hsv.s, (float)m_hsv.v);
    CCControl::setColor(CCControlUtils::colorFromHSV(m_hsv));
}

void CCControlColourPicker::setColor(const ccColor3B& colorValue)
{
    HSV hsv = CCControlUtils::HSVfromColor(colorValue);
    // Greys have no hue of their own: keep the ring where it is.
    if (hsv.s <= 0.0) hsv.h = m_hsv.h;
    m_hsv = hsv;
    m_huePicker->setHue((float)m_hsv.h);
    m_colourPicker->updateWithHue((float)m_hsv.h);
    m_colourPicker->setSaturationBrightness((float)m_hsv.s, (float)m_hsv.v);
    // Exactly the colour asked for, not its rounded HSV form.
    CCControl::setColor(colorValue);
}

// The children take touches on their own, so each must be switched too. The null checks let this
// run before init has created them.
void CCControlColourPicker::setEnabled(bool bEnabled)
{
    CCControl::setEnabled(bEnabled);
    if (m_huePicker) m_huePicker->setEnabled(bEnabled);
    if (m_colourPicker) m_colourPicker->setEnabled(bEnabled);
    const GLubyte opacity = bEnabled ? 255 : 128;
    // Sets the opacity of each picture directly, so the whole picker dims to about half when
    // disabled.
    for (CCSprite* s :
         {m_background, m_huePicker ? m_huePicker->getBackground() : nullptr,
          m_huePicker ? m_huePicker->getSlider() : nullptr, m_colourPicker ? m_colourPicker->getBackground() : nullptr,
          m_colourPicker ? m_colourPicker->getOverlay() : nullptr,
          m_colourPicker ? m_colourPicker->getSlider() : nullptr}) {
        if (s) s->setOpacity(opacity);
    }
}

// The square is retinted before the event goes out, so targets see a picker that already agrees
// with itself. At saturation 0 the colour does not change with the hue, but the hue is kept and
// the event is still sent.
void CCControlColourPicker::hueSliderValueChanged(CCObject* sender, CCControlEvent controlEvent)
{
    m_hsv.h = m_huePicker->getHue();
    m_colourPicker->updateWithHue((float)m_hsv.h);
    CCControl::setColor(CCControlUtils::colorFromHSV(m_hsv));
    sendActionsForControlEvents(CCControlEventValueChanged);
}

// The hue is left alone, so dragging to black or grey and back returns to the same hue.
void CCControlColourPicker::colourSliderValueChanged(CCObject* sender, CCControlEvent controlEvent)
{
    m_hsv.s = m_colourPicker->getSaturation();
    m_hsv.v = m_colourPicker->getBrightness();
    CCControl::setColor(CCControlUtils::colorFromHSV(m_hsv));
    sendActionsForControlEvents(CCControlEventValueChanged);
}

NS_CC_EXT_END
