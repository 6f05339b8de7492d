/*
 * Moves a progress timer's percentage in a straight line over the action's duration. Each update
 * turns the elapsed fraction t into a value between a start and an end and hands it to the target;
 * a target of another type is left alone.
 */
#include "misc_nodes/CCActionProgressTimer.h"
#include "actions/CCActionSupport.h"

#include "misc_nodes/CCProgressTimer.h"

NS_CC_BEGIN

using action_support::copyTarget;

CCProgressTo* CCProgressTo::create(float duration, float fPercent)
{
    CCProgressTo* a = new CCProgressTo();
    a->initWithDuration(duration, fPercent);
    a->autorelease();
    return a;
}

bool CCProgressTo::initWithDuration(float duration, float fPercent)
{
    if (!CCActionInterval::initWithDuration(duration)) return false;
    m_fTo = fPercent;
    return true;
}

CCObject* CCProgressTo::copyWithZone(CCZone* pZone)
{
    CCProgressTo* copy = copyTarget<CCProgressTo>(pZone);
    // The start value is left out of the copy, because startWithTarget reads a fresh one when the
    // copy runs.
    copy->initWithDuration(m_fDuration, m_fTo);
    return copy;
}

void CCProgressTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    CCProgressTimer* timer = dynamic_cast<CCProgressTimer*>(pTarget);
    // Read at start rather than at creation, so the movement continues from whatever the timer
    // shows at that moment.
    m_fFrom = timer ? timer->getPercentage() : 0.f;
}

void CCProgressTo::update(float t)
{
    // Going from 20 to 80, t = 0.5 gives 20 + 60 * 0.5 = 50.
    if (CCProgressTimer* timer = dynamic_cast<CCProgressTimer*>(m_pTarget))
        timer->setPercentage(m_fFrom + (m_fTo - m_fFrom) * t);
}

CCProgressFromTo* CCProgressFromTo::create(float duration, float fFrom, float fTo)
{
    CCProgressFromTo* a = new CCProgressFromTo();
    a->initWithDuration(duration, fFrom, fTo);
    a->autorelease();
    return a;
}

bool CCProgressFromTo::initWithDuration(float duration, float fFrom, float fTo)
{
    if (!CCActionInterval::initWithDuration(duration)) return false;
    m_fFrom = fFrom;
    m_fTo = fTo;
    return true;
}

CCObject* CCProgressFromTo::copyWithZone(CCZone* pZone)
{
    CCProgressFromTo* copy = copyTarget<CCProgressFromTo>(pZone);
    copy->initWithDuration(m_fDuration, m_fFrom, m_fTo);
    return copy;
}

// Both ends are known up front, so swapping them is enough, even before the action has run.
CCActionInterval* CCProgressFromTo::reverse() { return CCProgressFromTo::create(m_fDuration, m_fTo, m_fFrom); }

void CCProgressFromTo::update(float t)
{
    if (CCProgressTimer* timer = dynamic_cast<CCProgressTimer*>(m_pTarget))
        timer->setPercentage(m_fFrom + (m_fTo - m_fFrom) * t);
}

NS_CC_END
