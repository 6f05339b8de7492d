/*
 * Flips a node by changing its scale. Each update turns the progress into two angles, squeeze
 * turns those into x and y factors, and these multiply the base scale found at the start. A map
 * shared by all these actions remembers, per node, that base and the scale last set, so a
 * following flip can carry on from it. The radius values pass through copies and reverse but do
 * not change the scale.
 */
#include "effects/CCOrbitCamera.h"

#include <cmath>
#include <map>

#include "nodes/CCNode.h"

NS_CC_BEGIN

namespace {
// A node's scale before its flips, and the scale the last flip left on it.
struct FlipRecord {
    CCPoint base;
    CCPoint last;
};
// The keys are bare pointers that hold no reference to the node. An entry goes when a flip ends
// face-on or forgetTarget is called.
std::map<CCNode*, FlipRecord>& flipRecords()
{
    static std::map<CCNode*, FlipRecord> records;
    return records;
}
const float kDegToRad = 0.01745329252f;
}  // namespace

CCOrbitCamera* CCOrbitCamera::create(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                     float angleX, float deltaAngleX)
{
    CCOrbitCamera* action = new CCOrbitCamera();
    if (action->initWithDuration(t, radius, deltaRadius, angleZ, deltaAngleZ, angleX, deltaAngleX)) {
        action->autorelease();
        return action;
    }
    delete action;
    return nullptr;
}

bool CCOrbitCamera::initWithDuration(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                     float angleX, float deltaAngleX)
{
    if (!CCActionInterval::initWithDuration(t)) return false;
    m_fRadius = radius;
    m_fDeltaRadius = deltaRadius;
    m_fAngleZ = angleZ;
    m_fDeltaAngleZ = deltaAngleZ;
    m_fAngleX = angleX;
    m_fDeltaAngleX = deltaAngleX;
    return true;
}

// With angleX = 0, an angleZ of 60 gives (0.5, 1), and 120 gives (-0.5, 1), the mirrored back.
// With angleX = 90 the squeeze falls on y instead.
CCPoint CCOrbitCamera::squeeze(float angleZDegrees, float angleXDegrees)
{
    const float c = std::cos(angleZDegrees * kDegToRad);
    const float cx = std::cos(angleXDegrees * kDegToRad), sx = std::sin(angleXDegrees * kDegToRad);
    // The node shrinks by cos(angleZ) along the lean direction (cx, sx) and
    // keeps its size across it; split onto the node's own axes.
    const float sign = c < 0.f ? -1.f : 1.f;
    const float fx = std::sqrt(cx * cx * c * c + sx * sx);
    const float fy = std::sqrt(sx * sx * c * c + cx * cx);
    // The mirrored back shows on the axis the view leans along.
    return std::fabs(cx) >= std::fabs(sx) ? CCPoint(sign * fx, fy) : CCPoint(fx, sign * fy);
}

void CCOrbitCamera::forgetTarget(CCNode* pTarget) { flipRecords().erase(pTarget); }

void CCOrbitCamera::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    const CCPoint now(pTarget->getScaleX(), pTarget->getScaleY());
    auto& records = flipRecords();
    auto it = records.find(pTarget);
    // Say a card of scale 2 was left edge-on at 0: taking 0 as the base would keep it invisible,
    // while the record gives back 2. If the scale was changed in between, the present one becomes
    // the new base.
    if (it != records.end() && it->second.last.equals(now)) {
        m_baseScale = it->second.base;  // the node still shows our last flip
    } else {
        m_baseScale = now;
        records[pTarget] = FlipRecord{now, now};
    }
}

void CCOrbitCamera::update(float time)
{
    if (!m_pTarget) return;
    const float z = m_fAngleZ + m_fDeltaAngleZ * time;
    const float x = m_fAngleX + m_fDeltaAngleX * time;
    const CCPoint f = squeeze(z, x);
    const CCPoint scale(m_baseScale.x * f.x, m_baseScale.y * f.y);
    m_pTarget->setScaleX(scale.x);
    m_pTarget->setScaleY(scale.y);
    if (time >= 1.f && std::fabs(f.x - 1.f) < 1e-5f && std::fabs(f.y - 1.f) < 1e-5f) {
        // Face-on again with its own scale: nothing left to remember.
        flipRecords().erase(m_pTarget);
    } else {
        // The scale is read back from the node, since startWithTarget compares the record with
        // those same getters.
        flipRecords()[m_pTarget] = FlipRecord{m_baseScale, CCPoint(m_pTarget->getScaleX(), m_pTarget->getScaleY())};
    }
}

CCObject* CCOrbitCamera::copyWithZone(CCZone* pZone)
{
    CCOrbitCamera* copy = (pZone && pZone->m_pCopyObject) ? static_cast<CCOrbitCamera*>(pZone->m_pCopyObject)
                                                          : new CCOrbitCamera();
    copy->initWithDuration(m_fDuration, m_fRadius, m_fDeltaRadius, m_fAngleZ, m_fDeltaAngleZ, m_fAngleX,
                           m_fDeltaAngleX);
    return copy;
}

// Starts at this action's end values and negates the changes: 0 by +90 becomes 90 by -90.
CCActionInterval* CCOrbitCamera::reverse()
{
    return CCOrbitCamera::create(m_fDuration, m_fRadius + m_fDeltaRadius, -m_fDeltaRadius, m_fAngleZ + m_fDeltaAngleZ,
                                 -m_fDeltaAngleZ, m_fAngleX + m_fDeltaAngleX, -m_fDeltaAngleX);
}

NS_CC_END
