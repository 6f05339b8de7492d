/*
 * Moves a node along a straight line, a series of hops or a cubic Bezier curve. The By actions
 * store an offset, and their update first adds to the start point whatever else moved the node
 * since the last step. The To actions store an absolute goal and turn it into an offset in
 * startWithTarget, so they must be started before they are updated. Copies and reversed actions
 * are built from the configured values and carry no progress.
 */
#include "actions/CCActionMove.h"
#include "actions/CCActionSupport.h"

#include <cmath>

#include "nodes/CCNode.h"

NS_CC_BEGIN

using action_support::copyTarget;

namespace {

// Cubic Bezier on one axis: t = 0 gives a and t = 1 gives d, while b and c only pull the curve.
// For 0, 10, 20, 40 at t = 0.5 the terms are 0 + 3.75 + 7.5 + 5 = 16.25.
float bezierAt(float a, float b, float c, float d, float t)
{
    return std::pow(1 - t, 3) * a + 3 * t * std::pow(1 - t, 2) * b + 3 * std::pow(t, 2) * (1 - t) * c +
           std::pow(t, 3) * d;
}

}  // namespace

// ---- CCMoveBy ----

CCMoveBy* CCMoveBy::create(float duration, const CCPoint& deltaPosition)
{
    CCMoveBy* p = new CCMoveBy();
    p->initWithDuration(duration, deltaPosition);
    p->autorelease();
    return p;
}

bool CCMoveBy::initWithDuration(float duration, const CCPoint& deltaPosition)
{
    if (!CCActionInterval::initWithDuration(duration)) return false;
    m_positionDelta = deltaPosition;
    return true;
}

// Fills the object a subclass already put in the zone, or a new one. The result is not
// autoreleased, so a new copy belongs to the caller.
CCObject* CCMoveBy::copyWithZone(CCZone* pZone)
{
    CCMoveBy* copy = copyTarget<CCMoveBy>(pZone);
    copy->initWithDuration(m_fDuration, m_positionDelta);
    return copy;
}

void CCMoveBy::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    // Both points begin equal, so the first update sees only movement that happened after the
    // start.
    m_previousPosition = m_startPosition = pTarget->getPosition();
}

// A CCMoveTo inherits this, and its delta is the one worked out when it was started.
CCActionInterval* CCMoveBy::reverse()
{
    return CCMoveBy::create(m_fDuration, CCPoint(-m_positionDelta.x, -m_positionDelta.y));
}

void CCMoveBy::update(float t)
{
    if (!m_pTarget) return;
    // Whatever moved the node since our last step is kept.
    CCPoint current = m_pTarget->getPosition();
    // Say x starts at 100 with a delta of 50. At t = 0.2 the node is put at 110; if other code
    // then pushes it to 115, the start becomes 105 and t = 0.4 gives 125, with the push kept.
    m_startPosition = m_startPosition + (current - m_previousPosition);
    CCPoint next = m_startPosition + m_positionDelta * t;
    m_pTarget->setPosition(next);
    m_previousPosition = next;
}

// ---- CCMoveTo ----

CCMoveTo* CCMoveTo::create(float duration, const CCPoint& position)
{
    CCMoveTo* p = new CCMoveTo();
    p->initWithDuration(duration, position);
    p->autorelease();
    return p;
}

bool CCMoveTo::initWithDuration(float duration, const CCPoint& position)
{
    if (!CCActionInterval::initWithDuration(duration)) return false;
    m_endPosition = position;
    return true;
}

CCObject* CCMoveTo::copyWithZone(CCZone* pZone)
{
    CCMoveTo* copy = copyTarget<CCMoveTo>(pZone);
    copy->initWithDuration(m_fDuration, m_endPosition);
    return copy;
}

void CCMoveTo::startWithTarget(CCNode* pTarget)
{
    CCMoveBy::startWithTarget(pTarget);
    // Needs the current position, so it is computed at each start; the same action can run again
    // from another place.
    m_positionDelta = m_endPosition - pTarget->getPosition();
}

void CCMoveTo::update(float t)
{
    if (!m_pTarget) return;
    // Interpolates from the fixed start, so movement by others is overwritten, unlike in CCMoveBy.
    // From t = 1 on, the stored end is used directly, which avoids a rounding error in start +
    // delta.
    m_pTarget->setPosition(t >= 1.f ? m_endPosition : m_startPosition + m_positionDelta * t);
}

// ---- CCJumpBy / CCJumpTo ----

CCJumpBy* CCJumpBy::create(float duration, const CCPoint& position, float height, unsigned int jumps)
{
    CCJumpBy* p = new CCJumpBy();
    p->initWithDuration(duration, position, height, jumps);
    p->autorelease();
    return p;
}

bool CCJumpBy::initWithDuration(float duration, const CCPoint& position, float height, unsigned int jumps)
{
    if (!CCActionInterval::initWithDuration(duration)) return false;
    m_delta = position;
    m_height = height;
    m_nJumps = jumps;
    return true;
}

CCObject* CCJumpBy::copyWithZone(CCZone* pZone)
{
    CCJumpBy* copy = copyTarget<CCJumpBy>(pZone);
    copy->initWithDuration(m_fDuration, m_delta, m_height, m_nJumps);
    return copy;
}

void CCJumpBy::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    m_previousPos = m_startPosition = pTarget->getPosition();
}

void CCJumpBy::update(float t)
{
    if (!m_pTarget) return;
    // frac is the progress within the current hop, and 4 * frac * (1 - frac) rises from 0 to 1 at
    // mid-hop and falls back to 0. With 2 jumps and a height of 40, t = 0.25 gives frac 0.5 and a
    // lift of 40. At t = 1 frac is 0, so the node lands on the delta; with 0 jumps it simply
    // slides.
    float frac = std::fmod(t * m_nJumps, 1.0f);
    float y = m_height * 4 * frac * (1 - frac) + m_delta.y * t;
    float x = m_delta.x * t;
    CCPoint current = m_pTarget->getPosition();
    m_startPosition = m_startPosition + (current - m_previousPos);
    CCPoint next = m_startPosition + CCPoint(x, y);
    m_pTarget->setPosition(next);
    m_previousPos = next;
}

// The height keeps its sign, so the way back also hops upwards.
CCActionInterval* CCJumpBy::reverse()
{
    return CCJumpBy::create(m_fDuration, CCPoint(-m_delta.x, -m_delta.y), m_height, m_nJumps);
}

CCJumpTo* CCJumpTo::create(float duration, const CCPoint& position, float height, int jumps)
{
    CCJumpTo* p = new CCJumpTo();
    p->initWithDuration(duration, position, height, (unsigned int)jumps);
    // initWithDuration stores the position as m_delta, which startWithTarget replaces, so the
    // absolute goal is kept separately.
    p->m_endPosition = position;
    p->autorelease();
    return p;
}

CCObject* CCJumpTo::copyWithZone(CCZone* pZone)
{
    CCJumpTo* copy = copyTarget<CCJumpTo>(pZone);
    // Passes m_endPosition because m_delta holds an offset from this action's own start once it
    // has run.
    copy->initWithDuration(m_fDuration, m_endPosition, m_height, m_nJumps);
    copy->m_endPosition = m_endPosition;
    return copy;
}

void CCJumpTo::startWithTarget(CCNode* pTarget)
{
    CCJumpBy::startWithTarget(pTarget);
    // The base call has to come first, since it sets m_startPosition. From x = 100 to a goal of
    // 300 the delta is 200.
    m_delta = m_endPosition - m_startPosition;
}

// ---- CCBezierBy / CCBezierTo ----

CCBezierBy* CCBezierBy::create(float t, const ccBezierConfig& c)
{
    CCBezierBy* p = new CCBezierBy();
    p->initWithDuration(t, c);
    p->autorelease();
    return p;
}

bool CCBezierBy::initWithDuration(float t, const ccBezierConfig& c)
{
    if (!CCActionInterval::initWithDuration(t)) return false;
    m_sConfig = c;
    return true;
}

CCObject* CCBezierBy::copyWithZone(CCZone* pZone)
{
    CCBezierBy* copy = copyTarget<CCBezierBy>(pZone);
    copy->initWithDuration(m_fDuration, m_sConfig);
    return copy;
}

void CCBezierBy::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    m_previousPosition = m_startPosition = pTarget->getPosition();
}

void CCBezierBy::update(float t)
{
    if (!m_pTarget) return;
    const ccBezierConfig& c = m_sConfig;
    // The first point is 0 because the curve is relative; the start position is added below.
    float x = bezierAt(0, c.controlPoint_1.x, c.controlPoint_2.x, c.endPosition.x, t);
    float y = bezierAt(0, c.controlPoint_1.y, c.controlPoint_2.y, c.endPosition.y, t);
    CCPoint current = m_pTarget->getPosition();
    m_startPosition = m_startPosition + (current - m_previousPosition);
    CCPoint next = m_startPosition + CCPoint(x, y);
    m_pTarget->setPosition(next);
    m_previousPosition = next;
}

CCActionInterval* CCBezierBy::reverse()
{
    ccBezierConfig r;
    r.endPosition = -m_sConfig.endPosition;
    // Walks the same curve backwards: the control points swap places and are measured from the old
    // end. On one axis, points 10 and 30 with end 40 become -10 and -30 with end -40, which from
    // 40 lead through 30 and 10 back to 0.
    r.controlPoint_1 = m_sConfig.controlPoint_2 - m_sConfig.endPosition;
    r.controlPoint_2 = m_sConfig.controlPoint_1 - m_sConfig.endPosition;
    return CCBezierBy::create(m_fDuration, r);
}

CCBezierTo* CCBezierTo::create(float t, const ccBezierConfig& c)
{
    CCBezierTo* p = new CCBezierTo();
    p->initWithDuration(t, c);
    p->autorelease();
    return p;
}

bool CCBezierTo::initWithDuration(float t, const ccBezierConfig& c)
{
    if (!CCActionInterval::initWithDuration(t)) return false;
    // The absolute points stay in their own field, because m_sConfig is rewritten with relative
    // ones at every start.
    m_sToConfig = c;
    return true;
}

CCObject* CCBezierTo::copyWithZone(CCZone* pZone)
{
    CCBezierTo* copy = copyTarget<CCBezierTo>(pZone);
    copy->initWithDuration(m_fDuration, m_sToConfig);
    return copy;
}

void CCBezierTo::startWithTarget(CCNode* pTarget)
{
    CCBezierBy::startWithTarget(pTarget);
    // Shifts all three points by the start, as CCBezierBy::update adds the start back. From x =
    // 100, an end at 300 is stored as 200.
    m_sConfig.controlPoint_1 = m_sToConfig.controlPoint_1 - m_startPosition;
    m_sConfig.controlPoint_2 = m_sToConfig.controlPoint_2 - m_startPosition;
    m_sConfig.endPosition = m_sToConfig.endPosition - m_startPosition;
}

NS_CC_END
