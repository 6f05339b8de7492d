/*
 * Common ground for touch controls: it derives one state from three flags, tells registered
 * targets about events, and listens for touches between onEnter and onExit. The setters update the
 * state before needsLayout, so a layout that reads it sees the new one.
 */
#include "extensions/control/CCControl.h"

#include <algorithm>

#include "base/CCDirector.h"
#include "touch/CCTouch.h"
#include "touch/CCTouchDispatcher.h"

NS_CC_EXT_BEGIN

using namespace cocos2d;

CCControl::CCControl() = default;

CCControl::~CCControl() = default;

bool CCControl::init()
{
    if (!CCLayerRGBA::init()) return false;
    m_bEnabled = true;
    m_bSelected = false;
    m_bHighlighted = false;
    updateState();
    return true;
}

CCControl* CCControl::create()
{
    CCControl* control = new CCControl();
    if (control->init()) {
        control->autorelease();
        return control;
    }
    delete control;
    return nullptr;
}

// Disabled wins over highlighted, and highlighted over selected. A selected control that is
// pressed shows as highlighted and falls back to selected once the highlight ends.
void CCControl::updateState()
{
    if (!m_bEnabled)
        m_eState = CCControlStateDisabled;
    else if (m_bHighlighted)
        m_eState = CCControlStateHighlighted;
    else if (m_bSelected)
        m_eState = CCControlStateSelected;
    else
        m_eState = CCControlStateNormal;
}

void CCControl::setEnabled(bool bEnabled)
{
    m_bEnabled = bEnabled;
    updateState();
    needsLayout();
}

void CCControl::setSelected(bool bSelected)
{
    m_bSelected = bSelected;
    updateState();
    needsLayout();
}

void CCControl::setHighlighted(bool bHighlighted)
{
    m_bHighlighted = bHighlighted;
    updateState();
    needsLayout();
}

bool CCControl::hasVisibleParents()
{
    // Starts at the parent; canTakeTouches checks the control's own visibility separately.
    for (CCNode* n = getParent(); n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

bool CCControl::canTakeTouches() { return isRunning() && m_bEnabled && isVisible() && hasVisibleParents(); }

void CCControl::sendActionsForControlEvents(CCControlEvent controlEvents)
{
    // A target may remove itself or the control while being told.
    retain();
    // Handlers may add or remove entries, which would upset a loop over the live list. Entries
    // added meanwhile wait for the next event.
    const std::vector<Invocation> copy = m_invocations;
    for (const Invocation& inv : copy) {
        if (!(inv.events & controlEvents)) continue;
        // An entry that an earlier handler took off is no longer in the live list and must not be
        // called.
        const bool stillThere = std::any_of(m_invocations.begin(), m_invocations.end(), [&](const Invocation& i) {
            return i.target == inv.target && i.action == inv.action && i.events == inv.events;
        });
        if (!stillThere || !inv.target || !inv.action) continue;
        // One call per shared bit: sending binary 101 to a target registered for 110 calls it
        // once, with 100.
        for (unsigned bit = 1; bit <= CCControlEventValueChanged; bit <<= 1) {
            if (bit & controlEvents & inv.events) (inv.target->*inv.action)(this, bit);
        }
    }
    release();
}

void CCControl::addTargetWithActionForControlEvents(CCObject* target, SEL_CCControlHandler action,
                                                    CCControlEvent controlEvents)
{
    // The target is not retained here, so it has to be removed before it is destroyed. Adding the
    // same pair twice makes two entries and two calls.
    m_invocations.push_back(Invocation{target, action, controlEvents});
}

void CCControl::removeTargetWithActionForControlEvents(CCObject* target, SEL_CCControlHandler action,
                                                       CCControlEvent controlEvents)
{
    // A null target or action matches every entry. Only the given bits are cleared: 11 without 01
    // leaves 10, and the entry stays until no bit is left.
    for (Invocation& inv : m_invocations) {
        if ((target == nullptr || inv.target == target) && (action == nullptr || inv.action == action)) {
            inv.events &= ~controlEvents;
        }
    }
    m_invocations.erase(std::remove_if(m_invocations.begin(), m_invocations.end(),
                                       [](const Invocation& inv) { return inv.events == 0; }),
                        m_invocations.end());
}

CCPoint CCControl::getTouchLocation(CCTouch* touch) { return convertToNodeSpace(touch->getLocation()); }

bool CCControl::isTouchInside(CCTouch* touch)
{
    // boundingBox is in the parent's space, so the touch is converted to that space rather than
    // the control's own.
    const CCPoint p = getParent() ? getParent()->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    return boundingBox().containsPoint(p);
}

void CCControl::onEnter()
{
    CCLayerRGBA::onEnter();
    // The flag pairs each registration with one removal in onExit, so the dispatcher is not given
    // this control twice.
    if (!m_bRegistered) {
        registerWithTouchDispatcher();
        m_bRegistered = true;
    }
}

void CCControl::onExit()
{
    if (m_bRegistered) {
        CCTouchDispatcher* touches = CCDirector::sharedDirector()->getTouchDispatcher();
        if (touches) touches->removeDelegate(this);
        m_bRegistered = false;
    }
    CCLayerRGBA::onExit();
}

void CCControl::registerWithTouchDispatcher()
{
    CCTouchDispatcher* touches = CCDirector::sharedDirector()->getTouchDispatcher();
    if (touches) touches->addTargetedDelegate(this, m_nDefaultTouchPriority, true);
}

NS_CC_EXT_END
