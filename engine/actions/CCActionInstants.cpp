/*
 * Carries out one-shot effects on a node or calls back into game code. The work sits in update,
 * which ignores its time argument, so every call to update repeats the effect. Node actions act on
 * m_pTarget and skip a null one. The call actions share one update that guards the action's
 * lifetime and leaves the actual call to the virtual execute. Objects from create are
 * autoreleased, and copies are given the same parameters through the init methods.
 */
#include "actions/CCActionInstants.h"
#include "actions/CCActionSupport.h"

#include "nodes/CCNode.h"
#include "sprites/CCSprite.h"

NS_CC_BEGIN

using action_support::copyTarget;

namespace {

// Gives up the reference that came with new, so a caller who wants to keep the action must retain
// it.
template <class T>
T* autoreleased(T* p)
{
    p->autorelease();
    return p;
}

}  // namespace

// ---- visibility ----

CCShow* CCShow::create() { return autoreleased(new CCShow()); }
void CCShow::update(float)
{
    if (m_pTarget) m_pTarget->setVisible(true);
}
// Hides the node whatever its state was before the show, as no earlier visibility is recorded.
CCFiniteTimeAction* CCShow::reverse() { return CCHide::create(); }
CCObject* CCShow::copyWithZone(CCZone* pZone) { return copyTarget<CCShow>(pZone); }

CCHide* CCHide::create() { return autoreleased(new CCHide()); }
void CCHide::update(float)
{
    if (m_pTarget) m_pTarget->setVisible(false);
}
CCFiniteTimeAction* CCHide::reverse() { return CCShow::create(); }
CCObject* CCHide::copyWithZone(CCZone* pZone) { return copyTarget<CCHide>(pZone); }

CCToggleVisibility* CCToggleVisibility::create() { return autoreleased(new CCToggleVisibility()); }
// Depends on the current state, unlike show and hide: a second update in the same run would undo
// the first.
void CCToggleVisibility::update(float)
{
    if (m_pTarget) m_pTarget->setVisible(!m_pTarget->isVisible());
}
CCObject* CCToggleVisibility::copyWithZone(CCZone* pZone) { return copyTarget<CCToggleVisibility>(pZone); }

// ---- CCRemoveSelf ----

CCRemoveSelf* CCRemoveSelf::create(bool isNeedCleanUp)
{
    CCRemoveSelf* p = new CCRemoveSelf();
    p->init(isNeedCleanUp);
    return autoreleased(p);
}

bool CCRemoveSelf::init(bool isNeedCleanUp)
{
    m_bIsNeedCleanUp = isNeedCleanUp;
    return true;
}

void CCRemoveSelf::update(float)
{
    // With cleanup, the removal also stops the node's actions, this one among them. The flag is
    // read before the call begins and no member is touched after it.
    if (m_pTarget) m_pTarget->removeFromParentAndCleanup(m_bIsNeedCleanUp);
}

// Removes the node as well. The former parent is not remembered, so the node cannot be put back.
CCFiniteTimeAction* CCRemoveSelf::reverse() { return CCRemoveSelf::create(m_bIsNeedCleanUp); }

CCObject* CCRemoveSelf::copyWithZone(CCZone* pZone)
{
    CCRemoveSelf* copy = copyTarget<CCRemoveSelf>(pZone);
    copy->init(m_bIsNeedCleanUp);
    return copy;
}

// ---- flips and placement ----

CCFlipX* CCFlipX::create(bool x)
{
    CCFlipX* p = new CCFlipX();
    p->initWithFlipX(x);
    return autoreleased(p);
}
bool CCFlipX::initWithFlipX(bool x)
{
    m_bFlipX = x;
    return true;
}
void CCFlipX::update(float)
{
    // The cast yields null both for a node that is no sprite and for a null target, so one test
    // covers both.
    if (CCSprite* s = dynamic_cast<CCSprite*>(m_pTarget)) s->setFlipX(m_bFlipX);
}
// The flip is an absolute setting, so this sets the opposite value and does not restore the old
// one. If create(true) runs on a sprite already flipped, the reverse still leaves it unflipped.
CCFiniteTimeAction* CCFlipX::reverse() { return CCFlipX::create(!m_bFlipX); }
CCObject* CCFlipX::copyWithZone(CCZone* pZone)
{
    CCFlipX* copy = copyTarget<CCFlipX>(pZone);
    copy->initWithFlipX(m_bFlipX);
    return copy;
}

CCFlipY* CCFlipY::create(bool y)
{
    CCFlipY* p = new CCFlipY();
    p->initWithFlipY(y);
    return autoreleased(p);
}
bool CCFlipY::initWithFlipY(bool y)
{
    m_bFlipY = y;
    return true;
}
void CCFlipY::update(float)
{
    if (CCSprite* s = dynamic_cast<CCSprite*>(m_pTarget)) s->setFlipY(m_bFlipY);
}
CCFiniteTimeAction* CCFlipY::reverse() { return CCFlipY::create(!m_bFlipY); }
CCObject* CCFlipY::copyWithZone(CCZone* pZone)
{
    CCFlipY* copy = copyTarget<CCFlipY>(pZone);
    copy->initWithFlipY(m_bFlipY);
    return copy;
}

CCPlace* CCPlace::create(const CCPoint& pos)
{
    CCPlace* p = new CCPlace();
    p->initWithPosition(pos);
    return autoreleased(p);
}
bool CCPlace::initWithPosition(const CCPoint& pos)
{
    m_tPosition = pos;
    return true;
}
void CCPlace::update(float)
{
    // Sets an absolute position in the parent's coordinates; the previous one is not kept.
    if (m_pTarget) m_pTarget->setPosition(m_tPosition);
}
CCObject* CCPlace::copyWithZone(CCZone* pZone)
{
    CCPlace* copy = copyTarget<CCPlace>(pZone);
    copy->initWithPosition(m_tPosition);
    return copy;
}

// ---- calls ----

CCCallFunc::~CCCallFunc() { CC_SAFE_RELEASE(m_pSelectorTarget); }

CCCallFunc* CCCallFunc::create(CCObject* pSelectorTarget, SEL_CallFunc selector)
{
    CCCallFunc* p = new CCCallFunc();
    // initWithTarget stores only the target, so the selector is set separately here and again in
    // copyWithZone.
    p->initWithTarget(pSelectorTarget);
    p->m_pCallFunc = selector;
    return autoreleased(p);
}

bool CCCallFunc::initWithTarget(CCObject* pSelectorTarget)
{
    setTargetCallback(pSelectorTarget);
    return true;
}

void CCCallFunc::setTargetCallback(CCObject* pSel)
{
    // Without this test, setting the same object would only retain and release it for nothing.
    if (pSel == m_pSelectorTarget) return;
    // The new target is retained before the old one is released, because the old one may hold the
    // last other reference to it. Null is accepted and leaves the action with nothing to call.
    CC_SAFE_RETAIN(pSel);
    CC_SAFE_RELEASE(m_pSelectorTarget);
    m_pSelectorTarget = pSel;
}

void CCCallFunc::update(float)
{
    // The callback may drop the last other reference to this action.
    retain();
    // Virtual, so subclasses change only the call itself and keep the retain and release around
    // it.
    execute();
    // May destroy this action, so nothing may follow that touches a member.
    release();
}

void CCCallFunc::execute()
{
    CCObject* target = m_pSelectorTarget;
    SEL_CallFunc selector = m_pCallFunc;
    // Without a target or a selector the call is skipped, and the action still counts as done.
    if (target && selector) (target->*selector)();
}

CCObject* CCCallFunc::copyWithZone(CCZone* pZone)
{
    CCCallFunc* copy = copyTarget<CCCallFunc>(pZone);
    // The copy calls the same object and holds its own reference to it; the target is not
    // duplicated.
    copy->initWithTarget(m_pSelectorTarget);
    copy->m_pCallFunc = m_pCallFunc;
    return copy;
}

CCCallFuncN* CCCallFuncN::create(CCObject* pSelectorTarget, SEL_CallFuncN selector)
{
    CCCallFuncN* p = new CCCallFuncN();
    p->initWithTarget(pSelectorTarget, selector);
    return autoreleased(p);
}

bool CCCallFuncN::initWithTarget(CCObject* pSelectorTarget, SEL_CallFuncN selector)
{
    // Qualified because the three-argument-free base version is hidden by this overload. It
    // retains the target, and m_pCallFunc stays null.
    CCCallFunc::initWithTarget(pSelectorTarget);
    m_pCallFuncN = selector;
    return true;
}

void CCCallFuncN::execute()
{
    CCObject* target = m_pSelectorTarget;
    SEL_CallFuncN selector = m_pCallFuncN;
    // Two targets meet here: m_pSelectorTarget receives the call, and m_pTarget, the node running
    // the action, is its argument.
    if (target && selector) (target->*selector)(m_pTarget);
}

CCObject* CCCallFuncN::copyWithZone(CCZone* pZone)
{
    CCCallFuncN* copy = copyTarget<CCCallFuncN>(pZone);
    copy->initWithTarget(m_pSelectorTarget, m_pCallFuncN);
    return copy;
}

CCCallFuncND* CCCallFuncND::create(CCObject* pSelectorTarget, SEL_CallFuncND selector, void* d)
{
    CCCallFuncND* p = new CCCallFuncND();
    p->initWithTarget(pSelectorTarget, selector, d);
    return autoreleased(p);
}

bool CCCallFuncND::initWithTarget(CCObject* pSelectorTarget, SEL_CallFuncND selector, void* d)
{
    // Goes past CCCallFuncN's init, so m_pCallFuncN stays null and only m_pCallFuncND is used.
    CCCallFunc::initWithTarget(pSelectorTarget);
    m_pCallFuncND = selector;
    m_pData = d;
    return true;
}

void CCCallFuncND::execute()
{
    CCObject* target = m_pSelectorTarget;
    SEL_CallFuncND selector = m_pCallFuncND;
    if (target && selector) (target->*selector)(m_pTarget, m_pData);
}

CCObject* CCCallFuncND::copyWithZone(CCZone* pZone)
{
    CCCallFuncND* copy = copyTarget<CCCallFuncND>(pZone);
    // The copy gets the same data pointer, so the data has to outlive both actions.
    copy->initWithTarget(m_pSelectorTarget, m_pCallFuncND, m_pData);
    return copy;
}

// Releases only the argument; the base destructor then releases the selector's target.
CCCallFuncO::~CCCallFuncO() { CC_SAFE_RELEASE(m_pObject); }

CCCallFuncO* CCCallFuncO::create(CCObject* pSelectorTarget, SEL_CallFuncO selector, CCObject* pObject)
{
    CCCallFuncO* p = new CCCallFuncO();
    p->initWithTarget(pSelectorTarget, selector, pObject);
    return autoreleased(p);
}

bool CCCallFuncO::initWithTarget(CCObject* pSelectorTarget, SEL_CallFuncO selector, CCObject* pObject)
{
    CCCallFunc::initWithTarget(pSelectorTarget);
    m_pCallFuncO = selector;
    // Goes through the setter so that the argument is retained, which also gives each copy its own
    // reference.
    setObject(pObject);
    return true;
}

void CCCallFuncO::setObject(CCObject* pObj)
{
    if (pObj == m_pObject) return;
    // Same order as in setTargetCallback: releasing the old object first could destroy the new
    // one.
    CC_SAFE_RETAIN(pObj);
    CC_SAFE_RELEASE(m_pObject);
    m_pObject = pObj;
}

void CCCallFuncO::execute()
{
    CCObject* target = m_pSelectorTarget;
    SEL_CallFuncO selector = m_pCallFuncO;
    // Passes the stored object, which may be null, and not the node running the action.
    if (target && selector) (target->*selector)(m_pObject);
}

CCObject* CCCallFuncO::copyWithZone(CCZone* pZone)
{
    CCCallFuncO* copy = copyTarget<CCCallFuncO>(pZone);
    copy->initWithTarget(m_pSelectorTarget, m_pCallFuncO, m_pObject);
    return copy;
}

NS_CC_END
