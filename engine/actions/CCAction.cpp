/*
 * Turns frame times into progress for actions. Starting an interval action resets its clock, each
 * step then adds dt and passes the elapsed fraction to the virtual update, and isDone compares the
 * clock with the duration. Instant actions have no clock and get update(1) on every step.
 */
#include "actions/CCAction.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "base/CCDirector.h"
#include <algorithm>
#include <cstdio>

NS_CC_BEGIN

const char* CCAction::description()
{
    // One buffer serves all actions, so the next call overwrites the text returned here.
    static char buf[64];
    std::snprintf(buf, sizeof(buf), "<CCAction | Tag = %d>", m_nTag);
    return buf;
}

CCAction* CCAction::create()
{
    CCAction* a = new CCAction();
    a->autorelease();
    return a;
}

CCObject* CCAction::copyWithZone(CCZone* pZone)
{
    // A subclass passes its own new object in the zone to have the base fields filled in; without
    // one, a plain action is made. The target is not copied.
    CCAction* copy = (pZone && pZone->m_pCopyObject) ? static_cast<CCAction*>(pZone->m_pCopyObject) : new CCAction();
    copy->m_nTag = m_nTag;
    return copy;
}

bool CCAction::isDone() { return true; }

void CCAction::startWithTarget(CCNode* aTarget)
{
    m_pOriginalTarget = m_pTarget = aTarget;
    CCDirector::markDirty();
}

void CCAction::stop() { m_pTarget = nullptr; }

void CCAction::step(float dt) {}

void CCAction::update(float time) {}

// There is no general reverse. Containers such as CCSequence pass the result on as a part, so
// their parts must override this.
CCFiniteTimeAction* CCFiniteTimeAction::reverse() { return nullptr; }

CCActionInterval* CCActionInterval::create(float d)
{
    CCActionInterval* a = new CCActionInterval();
    a->initWithDuration(d);
    a->autorelease();
    return a;
}

bool CCActionInterval::initWithDuration(float d)
{
    m_fDuration = d;
    // Avoid a division by zero in step; such an action completes at once.
    if (m_fDuration == 0) m_fDuration = 1.192092896e-07F;
    m_elapsed = 0;
    m_bFirstTick = true;
    return true;
}

CCObject* CCActionInterval::copyWithZone(CCZone* pZone)
{
    CCActionInterval* copy = (pZone && pZone->m_pCopyObject) ? static_cast<CCActionInterval*>(pZone->m_pCopyObject)
                                                             : new CCActionInterval();
    CCZone zone(copy);
    CCFiniteTimeAction::copyWithZone(&zone);
    // Resets the clock too, so the copy of a half-finished action starts from the beginning.
    copy->initWithDuration(m_fDuration);
    return copy;
}

bool CCActionInterval::isDone() { return m_elapsed >= m_fDuration; }

void CCActionInterval::step(float dt)
{
    // The first step ignores dt and reports progress 0. With a duration of 2 and steps of 0.5,
    // update receives 0, 0.25, 0.5 and so on.
    if (m_bFirstTick) {
        m_bFirstTick = false;
        m_elapsed = 0;
    } else {
        m_elapsed += dt;
    }
    float t = m_elapsed / (m_fDuration > 1.192092896e-07F ? m_fDuration : 1.192092896e-07F);
    // Clamping makes an overshoot end on exactly 1: 2.5 elapsed of 2 gives 1, not 1.25.
    this->update(std::max(0.0f, std::min(1.0f, t)));
}

void CCActionInterval::startWithTarget(CCNode* pTarget)
{
    CCFiniteTimeAction::startWithTarget(pTarget);
    m_elapsed = 0.0f;
    m_bFirstTick = true;
}

CCActionInterval* CCActionInterval::reverse() { return nullptr; }

CCActionInstant::CCActionInstant() {}

CCObject* CCActionInstant::copyWithZone(CCZone* pZone)
{
    CCActionInstant* copy = (pZone && pZone->m_pCopyObject) ? static_cast<CCActionInstant*>(pZone->m_pCopyObject)
                                                            : new CCActionInstant();
    CCZone zone(copy);
    CCFiniteTimeAction::copyWithZone(&zone);
    return copy;
}

void CCActionInstant::step(float dt) { update(1); }

// An instant has no direction, so its reverse is a copy of itself.
CCFiniteTimeAction* CCActionInstant::reverse() { return static_cast<CCFiniteTimeAction*>(copy()->autorelease()); }

NS_CC_END
