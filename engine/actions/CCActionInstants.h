/*
 * Declares actions that take no time and differ only in what update does. Being instant, they
 * report done from the start, and their first step performs the effect. The visibility, flip,
 * placement and removal actions work on the node they run on. The call actions work on a separate
 * object given at creation, and each subclass adds its own selector type and arguments by
 * overriding execute. Parameters are set by create or init before the action runs.
 */
#pragma once
// Instant actions: visibility, flips, placement, self-removal and calls.
#include "actions/CCActionInstant.h"
#include "base/CCGeometry.h"

NS_CC_BEGIN

class CCShow : public CCActionInstant {
public:
    static CCShow* create();
    void update(float time) override;
    CCFiniteTimeAction* reverse() override;
    CCObject* copyWithZone(CCZone* pZone) override;
};

class CCHide : public CCActionInstant {
public:
    static CCHide* create();
    void update(float time) override;
    CCFiniteTimeAction* reverse() override;
    CCObject* copyWithZone(CCZone* pZone) override;
};

// Takes no parameter, as the result depends on the node's visibility at the moment it runs.
class CCToggleVisibility : public CCActionInstant {
public:
    static CCToggleVisibility* create();
    void update(float time) override;
    CCObject* copyWithZone(CCZone* pZone) override;
};

// Removes its node from the parent (with cleanup unless asked otherwise).
class CCRemoveSelf : public CCActionInstant {
public:
    static CCRemoveSelf* create(bool isNeedCleanUp = true);
    bool init(bool isNeedCleanUp);
    void update(float time) override;
    CCFiniteTimeAction* reverse() override;
    CCObject* copyWithZone(CCZone* pZone) override;

protected:
    // Passed on to copies and to the reversed action alike.
    bool m_bIsNeedCleanUp = true;
};

// Flips a sprite; on other nodes it does nothing.
class CCFlipX : public CCActionInstant {
public:
    static CCFlipX* create(bool x);
    bool initWithFlipX(bool x);
    void update(float time) override;
    CCFiniteTimeAction* reverse() override;
    CCObject* copyWithZone(CCZone* pZone) override;

protected:
    // The state to set, not a request to toggle: running the action twice gives the same result as
    // once.
    bool m_bFlipX = false;
};

// The vertical counterpart of CCFlipX, with the same rule that only sprites are affected.
class CCFlipY : public CCActionInstant {
public:
    static CCFlipY* create(bool y);
    bool initWithFlipY(bool y);
    void update(float time) override;
    CCFiniteTimeAction* reverse() override;
    CCObject* copyWithZone(CCZone* pZone) override;

protected:
    bool m_bFlipY = false;
};

// Moves its node to a fixed point in one step.
class CCPlace : public CCActionInstant {
public:
    static CCPlace* create(const CCPoint& pos);
    bool initWithPosition(const CCPoint& pos);
    void update(float time) override;
    CCObject* copyWithZone(CCZone* pZone) override;

protected:
    // Held by value, so the point given to create need not outlive the call.
    CCPoint m_tPosition;
};

// Calls target->selector(). The selector's target is retained while the
// action lives, so it cannot disappear before the call.
class CCCallFunc : public CCActionInstant {
public:
    CCCallFunc() = default;
    ~CCCallFunc() override;

    static CCCallFunc* create(CCObject* pSelectorTarget, SEL_CallFunc selector);
    // Replaces the selector's target only and leaves the selector alone. Subclasses add overloads
    // with more arguments, which hide this one rather than override it.
    virtual bool initWithTarget(CCObject* pSelectorTarget);
    // Makes the call without protecting the action against being freed by the callback. update()
    // adds that protection, so run the action through update.
    virtual void execute();

    void update(float time) override;
    CCObject* copyWithZone(CCZone* pZone) override;

    CCObject* getTargetCallback() { return m_pSelectorTarget; }
    // Takes a reference to the new object and drops the old one. Passing nullptr lets go of the
    // target early and turns the call into a no-op.
    void setTargetCallback(CCObject* pSel);

protected:
    // The object that receives the call, distinct from m_pTarget, the node running the action.
    CCObject* m_pSelectorTarget = nullptr;
    // Of these four selectors, each class fills and reads the one matching its own signature, and
    // the others stay null.
    SEL_CallFunc m_pCallFunc = nullptr;
    SEL_CallFuncN m_pCallFuncN = nullptr;
    SEL_CallFuncND m_pCallFuncND = nullptr;
    SEL_CallFuncO m_pCallFuncO = nullptr;
};

// Calls target->selector(node), the node running the action.
class CCCallFuncN : public CCCallFunc {
public:
    static CCCallFuncN* create(CCObject* pSelectorTarget, SEL_CallFuncN selector);
    // An overload, not an override: the extra selector parameter gives it a different signature.
    virtual bool initWithTarget(CCObject* pSelectorTarget, SEL_CallFuncN selector);
    void execute() override;
    CCObject* copyWithZone(CCZone* pZone) override;
};

// Calls target->selector(node, data).
class CCCallFuncND : public CCCallFuncN {
public:
    static CCCallFuncND* create(CCObject* pSelectorTarget, SEL_CallFuncND selector, void* d);
    virtual bool initWithTarget(CCObject* pSelectorTarget, SEL_CallFuncND selector, void* d);
    void execute() override;
    CCObject* copyWithZone(CCZone* pZone) override;

protected:
    // Raw pointer that is neither retained nor freed. The caller must keep the data valid until
    // this action and its copies have run.
    void* m_pData = nullptr;
};

// Calls target->selector(object); the object is retained.
class CCCallFuncO : public CCCallFunc {
public:
    CCCallFuncO() = default;
    ~CCCallFuncO() override;
    static CCCallFuncO* create(CCObject* pSelectorTarget, SEL_CallFuncO selector, CCObject* pObject);
    virtual bool initWithTarget(CCObject* pSelectorTarget, SEL_CallFuncO selector, CCObject* pObject);
    void execute() override;
    CCObject* copyWithZone(CCZone* pZone) override;

    // Borrowed pointer; the action keeps its reference.
    CCObject* getObject() { return m_pObject; }
    void setObject(CCObject* pObj);

protected:
    // The argument of the call, null if none was given. One reference is held until it is replaced
    // or the action is destroyed.
    CCObject* m_pObject = nullptr;
};

NS_CC_END
