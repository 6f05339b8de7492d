#pragma once
#include <vector>
#include "base/CCObject.h"
#include "base/CCSet.h"

NS_CC_BEGIN

class CCTouchDelegate;
class CCTouch;
class CCEvent;

enum ccTouchType {
    CCTOUCHBEGAN,
    CCTOUCHMOVED,
    CCTOUCHENDED,
    CCTOUCHCANCELLED,
    ccTouchMax,
};

// The delegate of a dispatcher registration: the CCObject behind it is
// retained while registered.
class CCTouchHandler : public CCObject {
public:
    ~CCTouchHandler() override;
    CCTouchDelegate* getDelegate() { return m_pDelegate; }
    int getPriority() const { return m_nPriority; }
    void setPriority(int p) { m_nPriority = p; }
    bool isTargeted() const { return m_bTargeted; }
    bool isSwallowsTouches() const { return m_bSwallowsTouches; }
    void setSwallowsTouches(bool v) { m_bSwallowsTouches = v; }
    // Touches this targeted handler has claimed.
    CCSet* getClaimedTouches() { return m_pClaimedTouches; }
    unsigned int getRegistrationOrder() const { return m_uOrder; }

private:
    friend class CCTouchDispatcher;
    CCTouchDelegate* m_pDelegate = nullptr;
    CCObject* m_pDelegateObject = nullptr;
    int m_nPriority = 0;
    bool m_bTargeted = false;
    bool m_bSwallowsTouches = false;
    CCSet* m_pClaimedTouches = nullptr;
    unsigned int m_uOrder = 0;
    bool m_bRemoved = false;
};

// Hands touches to delegates. Targeted handlers are asked before standard
// ones; lower priority numbers first; among equal priorities the handler
// registered later first. A claiming handler that swallows removes the touch
// from what later handlers see. Registrations changed during a dispatch take
// effect after it.
class CCTouchDispatcher : public CCObject {
public:
    CCTouchDispatcher();
    ~CCTouchDispatcher() override;
    bool init();

    bool isDispatchEvents() const { return m_bDispatchEvents; }
    // While false, touches are dropped (the director turns it off during
    // scene transitions).
    void setDispatchEvents(bool bDispatchEvents) { m_bDispatchEvents = bDispatchEvents; }

    void addStandardDelegate(CCTouchDelegate* pDelegate, int nPriority);
    void addTargetedDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallowsTouches);
    void removeDelegate(CCTouchDelegate* pDelegate);
    void removeAllDelegates();
    void setPriority(int nPriority, CCTouchDelegate* pDelegate);
    CCTouchHandler* findHandler(CCTouchDelegate* pDelegate);

    void touches(CCSet* pTouches, CCEvent* pEvent, unsigned int uIndex);
    void touchesBegan(CCSet* touches, CCEvent* pEvent);
    void touchesMoved(CCSet* touches, CCEvent* pEvent);
    void touchesEnded(CCSet* touches, CCEvent* pEvent);
    void touchesCancelled(CCSet* touches, CCEvent* pEvent);

    // Not in the 2.x API: registrations for inspection by tests.
    unsigned int targetedHandlerCount() const { return (unsigned int)m_targeted.size(); }
    unsigned int standardHandlerCount() const { return (unsigned int)m_standard.size(); }

private:
    struct Pending {
        enum Kind { kAdd, kRemove, kRemoveAll, kPriority } kind;
        CCTouchDelegate* delegate;
        CCTouchHandler* handler;  // for kAdd (retained)
        int priority;
    };
    void forceAdd(CCTouchHandler* handler);
    void forceRemove(CCTouchDelegate* pDelegate);
    void forceRemoveAll();
    void forceSetPriority(int nPriority, CCTouchDelegate* pDelegate);
    void rearrange(std::vector<CCTouchHandler*>& list);
    CCTouchHandler* makeHandler(CCTouchDelegate* d, int priority, bool targeted, bool swallows);

    std::vector<CCTouchHandler*> m_targeted;
    std::vector<CCTouchHandler*> m_standard;
    std::vector<Pending> m_pending;
    bool m_bDispatchEvents = true;
    bool m_bLocked = false;
    unsigned int m_uNextOrder = 1;
};

NS_CC_END
