/*
 * Animates scale, rotation and skew of a node. startWithTarget records the start value and the
 * change per axis, and update sets start + change * t, so the actions overwrite changes made to
 * the same property meanwhile. The To variants work out the change from an absolute goal, for
 * angles by the short way round; the By variants use a factor or an angle relative to the start.
 * Nothing is valid for update until startWithTarget has run.
 */
#include "actions/CCActionTransform.h"
#include "actions/CCActionSupport.h"

#include <cmath>

#include "nodes/CCNode.h"

NS_CC_BEGIN

using action_support::copyTarget;
using action_support::make;

namespace {

// An angle brought into (-360, 360) keeping its sign.
float wrapAngle(float a) { return a > 0 ? std::fmod(a, 360.f) : std::fmod(a, -360.f); }

// The short way from `from` to `to`, in (-180, 180].
float shortestDelta(float from, float to)
{
    // From 350 to 10 the raw difference is -340, which becomes 20, a short turn forward. One
    // correction is enough while the raw difference stays within 540 either way.
    float d = to - from;
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

}  // namespace

// ---- CCScaleTo / CCScaleBy ----

CCScaleTo* CCScaleTo::create(float duration, float s) { return make<CCScaleTo>(duration, s); }
CCScaleTo* CCScaleTo::create(float duration, float sx, float sy) { return make<CCScaleTo>(duration, sx, sy); }

// One factor for both axes; copies go through the two-axis form, which holds the same data.
bool CCScaleTo::initWithDuration(float duration, float s) { return initWithDuration(duration, s, s); }

bool CCScaleTo::initWithDuration(float duration, float sx, float sy)
{
    if (!CCActionInterval::initWithDuration(duration)) return false;
    m_fEndScaleX = sx;
    m_fEndScaleY = sy;
    return true;
}

CCObject* CCScaleTo::copyWithZone(CCZone* pZone)
{
    CCScaleTo* copy = copyTarget<CCScaleTo>(pZone);
    copy->initWithDuration(m_fDuration, m_fEndScaleX, m_fEndScaleY);
    return copy;
}

void CCScaleTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    m_fStartScaleX = pTarget->getScaleX();
    m_fStartScaleY = pTarget->getScaleY();
    // Recomputed at each start: going from 0.5 to 2 gives a change of 1.5, and a second run from 2
    // gives 0.
    m_fDeltaX = m_fEndScaleX - m_fStartScaleX;
    m_fDeltaY = m_fEndScaleY - m_fStartScaleY;
}

void CCScaleTo::update(float t)
{
    if (!m_pTarget) return;
    m_pTarget->setScaleX(m_fStartScaleX + m_fDeltaX * t);
    m_pTarget->setScaleY(m_fStartScaleY + m_fDeltaY * t);
}

CCScaleBy* CCScaleBy::create(float duration, float s) { return make<CCScaleBy>(duration, s); }
CCScaleBy* CCScaleBy::create(float duration, float sx, float sy) { return make<CCScaleBy>(duration, sx, sy); }

CCObject* CCScaleBy::copyWithZone(CCZone* pZone)
{
    CCScaleBy* copy = copyTarget<CCScaleBy>(pZone);
    // For a CCScaleBy the end fields hold factors, and starting does not alter them, so a copy
    // made in mid-run is still correct.
    copy->initWithDuration(m_fDuration, m_fEndScaleX, m_fEndScaleY);
    return copy;
}

void CCScaleBy::startWithTarget(CCNode* pTarget)
{
    CCScaleTo::startWithTarget(pTarget);
    // The base call computed the change as if the factor were an absolute scale, so it is replaced
    // here. A start of 2 with a factor of 1.5 gives a change of 1 and ends at 3.
    m_fDeltaX = m_fStartScaleX * m_fEndScaleX - m_fStartScaleX;
    m_fDeltaY = m_fStartScaleY * m_fEndScaleY - m_fStartScaleY;
}

CCActionInterval* CCScaleBy::reverse()
{
    // The inverse of a factor is its reciprocal, so 2 is undone by 0.5. A factor of 0 has no
    // inverse and falls back to 0 instead of dividing by zero.
    float rx = m_fEndScaleX != 0 ? 1 / m_fEndScaleX : 0.f;
    float ry = m_fEndScaleY != 0 ? 1 / m_fEndScaleY : 0.f;
    return CCScaleBy::create(m_fDuration, rx, ry);
}

// ---- CCRotateTo ----

CCRotateTo* CCRotateTo::create(float duration, float a) { return make<CCRotateTo>(duration, a); }
CCRotateTo* CCRotateTo::create(float duration, float ax, float ay) { return make<CCRotateTo>(duration, ax, ay); }

bool CCRotateTo::initWithDuration(float duration, float a)
{
    if (!initWithDuration(duration, a, a)) return false;
    m_bSameAxes = true;
    return true;
}

bool CCRotateTo::initWithDuration(float duration, float ax, float ay)
{
    if (!CCActionInterval::initWithDuration(duration)) return false;
    m_fDstAngleX = ax;
    m_fDstAngleY = ay;
    // Copies come through this overload, so the flag is derived from the angles and need not be
    // copied.
    m_bSameAxes = ax == ay;
    return true;
}

CCObject* CCRotateTo::copyWithZone(CCZone* pZone)
{
    CCRotateTo* copy = copyTarget<CCRotateTo>(pZone);
    copy->initWithDuration(m_fDuration, m_fDstAngleX, m_fDstAngleY);
    return copy;
}

void CCRotateTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    // Wrapping keeps shortestDelta's input small: a node at 370 counts as 10, so a goal of 20
    // turns it by 10 and not by -350.
    m_fStartAngleX = wrapAngle(pTarget->getRotationX());
    m_fStartAngleY = wrapAngle(pTarget->getRotationY());
    m_fDiffAngleX = shortestDelta(m_fStartAngleX, m_fDstAngleX);
    m_fDiffAngleY = shortestDelta(m_fStartAngleY, m_fDstAngleY);
}

void CCRotateTo::update(float t)
{
    if (!m_pTarget) return;
    float x = m_fStartAngleX + m_fDiffAngleX * t;
    // With equal starts and equal goals both axes share one angle, so a single setRotation covers
    // them. If the node's axes differ at the start, each must be set on its own even when the goal
    // is the same.
    if (m_bSameAxes && m_fStartAngleX == m_fStartAngleY) {
        m_pTarget->setRotation(x);
    } else {
        m_pTarget->setRotationX(x);
        m_pTarget->setRotationY(m_fStartAngleY + m_fDiffAngleY * t);
    }
}

// ---- CCRotateBy ----

CCRotateBy* CCRotateBy::create(float duration, float a) { return make<CCRotateBy>(duration, a); }
CCRotateBy* CCRotateBy::create(float duration, float ax, float ay) { return make<CCRotateBy>(duration, ax, ay); }

bool CCRotateBy::initWithDuration(float duration, float a)
{
    if (!initWithDuration(duration, a, a)) return false;
    m_bSameAxes = true;
    return true;
}

bool CCRotateBy::initWithDuration(float duration, float ax, float ay)
{
    if (!CCActionInterval::initWithDuration(duration)) return false;
    m_fAngleX = ax;
    m_fAngleY = ay;
    // Equal deltas alone do not settle how update writes the angle; it also compares the start
    // angles.
    m_bSameAxes = ax == ay;
    return true;
}

CCObject* CCRotateBy::copyWithZone(CCZone* pZone)
{
    CCRotateBy* copy = copyTarget<CCRotateBy>(pZone);
    copy->initWithDuration(m_fDuration, m_fAngleX, m_fAngleY);
    return copy;
}

void CCRotateBy::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    // Not wrapped and not shortened, unlike CCRotateTo: a turn of 720 from 90 runs to 810, two
    // full circles.
    m_fStartAngleX = pTarget->getRotationX();
    m_fStartAngleY = pTarget->getRotationY();
}

void CCRotateBy::update(float t)
{
    if (!m_pTarget) return;
    if (m_bSameAxes && m_fStartAngleX == m_fStartAngleY) {
        m_pTarget->setRotation(m_fStartAngleX + m_fAngleX * t);
    } else {
        m_pTarget->setRotationX(m_fStartAngleX + m_fAngleX * t);
        m_pTarget->setRotationY(m_fStartAngleY + m_fAngleY * t);
    }
}

// Uses the two-axis form so that different angles per axis are both negated.
CCActionInterval* CCRotateBy::reverse() { return CCRotateBy::create(m_fDuration, -m_fAngleX, -m_fAngleY); }

// ---- CCSkewTo / CCSkewBy ----

CCSkewTo* CCSkewTo::create(float t, float sx, float sy) { return make<CCSkewTo>(t, sx, sy); }

bool CCSkewTo::initWithDuration(float t, float sx, float sy)
{
    if (!CCActionInterval::initWithDuration(t)) return false;
    m_fEndSkewX = sx;
    m_fEndSkewY = sy;
    return true;
}

CCObject* CCSkewTo::copyWithZone(CCZone* pZone)
{
    CCSkewTo* copy = copyTarget<CCSkewTo>(pZone);
    copy->initWithDuration(m_fDuration, m_fEndSkewX, m_fEndSkewY);
    return copy;
}

void CCSkewTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    // Skew is treated like rotation: the start is wrapped and the short way is taken, so from 350
    // to 10 it changes by 20.
    m_fStartSkewX = wrapAngle(pTarget->getSkewX());
    m_fStartSkewY = wrapAngle(pTarget->getSkewY());
    m_fDeltaX = shortestDelta(m_fStartSkewX, m_fEndSkewX);
    m_fDeltaY = shortestDelta(m_fStartSkewY, m_fEndSkewY);
}

void CCSkewTo::update(float t)
{
    if (!m_pTarget) return;
    m_pTarget->setSkewX(m_fStartSkewX + m_fDeltaX * t);
    m_pTarget->setSkewY(m_fStartSkewY + m_fDeltaY * t);
}

CCSkewBy* CCSkewBy::create(float t, float sx, float sy) { return make<CCSkewBy>(t, sx, sy); }

bool CCSkewBy::initWithDuration(float t, float sx, float sy)
{
    if (!CCSkewTo::initWithDuration(t, sx, sy)) return false;
    // Kept apart from the end skew, which startWithTarget overwrites with an absolute value;
    // copies and reverse() read these fields.
    m_fSkewX = sx;
    m_fSkewY = sy;
    return true;
}

CCObject* CCSkewBy::copyWithZone(CCZone* pZone)
{
    CCSkewBy* copy = copyTarget<CCSkewBy>(pZone);
    copy->initWithDuration(m_fDuration, m_fSkewX, m_fSkewY);
    return copy;
}

void CCSkewBy::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    // Replaces the wrapped start and shortened change from CCSkewTo with the node's real skew and
    // the full delta. Starting at 30 with a delta of 200 therefore runs to 230 and does not take
    // the short way back.
    m_fStartSkewX = pTarget->getSkewX();
    m_fStartSkewY = pTarget->getSkewY();
    m_fDeltaX = m_fSkewX;
    m_fDeltaY = m_fSkewY;
    m_fEndSkewX = m_fStartSkewX + m_fDeltaX;
    m_fEndSkewY = m_fStartSkewY + m_fDeltaY;
}

// Negates the configured delta, so it gives the same result before, during and after a run.
CCActionInterval* CCSkewBy::reverse() { return CCSkewBy::create(m_fDuration, -m_fSkewX, -m_fSkewY); }

NS_CC_END
