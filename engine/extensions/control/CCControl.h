#pragma once
#include <vector>
#include "nodes/CCLayer.h"

#define NS_CC_EXT_BEGIN \
    namespace cocos2d { \
    namespace extension {
#define NS_CC_EXT_END \
    }                 \
    }
#define USING_NS_CC_EXT using namespace cocos2d::extension

NS_CC_EXT_BEGIN

// Kinds of event a control sends; several may be or-ed together.
enum {
    CCControlEventTouchDown = 1 << 0,
    CCControlEventTouchDragInside = 1 << 1,
    CCControlEventTouchDragOutside = 1 << 2,
    CCControlEventTouchDragEnter = 1 << 3,
    CCControlEventTouchDragExit = 1 << 4,
    CCControlEventTouchUpInside = 1 << 5,
    CCControlEventTouchUpOutside = 1 << 6,
    CCControlEventTouchCancel = 1 << 7,
    CCControlEventValueChanged = 1 << 8,
};
typedef unsigned int CCControlEvent;

enum {
    CCControlStateNormal = 1 << 0,
    CCControlStateHighlighted = 1 << 1,
    CCControlStateDisabled = 1 << 2,
    CCControlStateSelected = 1 << 3,
};
typedef unsigned int CCControlState;

typedef void (cocos2d::CCObject::*SEL_CCControlHandler)(cocos2d::CCObject*, CCControlEvent);
#define cccontrol_selector(_SELECTOR) (cocos2d::extension::SEL_CCControlHandler)(&_SELECTOR)

// A user-interface control: it takes touches through the dispatcher (as a
// swallowing targeted handler while it runs) and tells its targets about
// events. Targets are not retained; a target must remove itself (or the
// control) before it goes away.
class CCControl : public cocos2d::CCLayerRGBA {
public:
    CCControl();
    ~CCControl() override;
    bool init() override;
    static CCControl* create();

    virtual void setEnabled(bool bEnabled);
    virtual bool isEnabled() { return m_bEnabled; }
    virtual void setSelected(bool bSelected);
    virtual bool isSelected() { return m_bSelected; }
    virtual void setHighlighted(bool bHighlighted);
    virtual bool isHighlighted() { return m_bHighlighted; }
    CCControlState getState() const { return m_eState; }
    // True when the control and every ancestor are visible.
    bool hasVisibleParents();
    virtual void needsLayout() {}

    virtual void sendActionsForControlEvents(CCControlEvent controlEvents);
    virtual void addTargetWithActionForControlEvents(cocos2d::CCObject* target, SEL_CCControlHandler action,
                                                     CCControlEvent controlEvents);
    virtual void removeTargetWithActionForControlEvents(cocos2d::CCObject* target, SEL_CCControlHandler action,
                                                        CCControlEvent controlEvents);

    // The touch in the control's own space.
    virtual cocos2d::CCPoint getTouchLocation(cocos2d::CCTouch* touch);
    virtual bool isTouchInside(cocos2d::CCTouch* touch);

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    // Whether a touch may start here at all: running, enabled and shown.
    bool canTakeTouches();

    int getDefaultTouchPriority() const { return m_nDefaultTouchPriority; }
    void setDefaultTouchPriority(int priority) { m_nDefaultTouchPriority = priority; }

protected:
    void updateState();

    struct Invocation {
        cocos2d::CCObject* target;
        SEL_CCControlHandler action;
        CCControlEvent events;
    };
    std::vector<Invocation> m_invocations;
    bool m_bEnabled = true;
    bool m_bSelected = false;
    bool m_bHighlighted = false;
    CCControlState m_eState = CCControlStateNormal;
    int m_nDefaultTouchPriority = 1;
    bool m_bRegistered = false;
};

NS_CC_EXT_END
