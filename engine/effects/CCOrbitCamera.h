#pragma once
#include "actions/CCActionInterval.h"
#include "base/CCGeometry.h"

NS_CC_BEGIN

// Looks at the target from a point moving on a sphere around it: angleZ is
// the angle from straight in front (degrees), angleX the direction in the
// screen's plane in which the view leans. Seen from the side the node is
// squeezed along that direction; past 90° its back shows, mirrored. Cards
// and coins flip with it (z angle 0 to 90 turns a card edge-on).
//
// The node is drawn flat (no perspective): the squeeze is applied to its
// scale, on top of the scale it had when the first orbit began, so flips
// that follow each other keep that scale.
class CCOrbitCamera : public CCActionInterval {
public:
    static CCOrbitCamera* create(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                 float angleX, float deltaAngleX);
    bool initWithDuration(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ, float angleX,
                          float deltaAngleX);

    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;
    CCObject* copyWithZone(CCZone* pZone) override;
    CCActionInterval* reverse() override;

    // Scale factors (x, y) that the view from (angleZ, angleX) gives a flat
    // node whose own scale is 1.
    static CCPoint squeeze(float angleZDegrees, float angleXDegrees);

    // Forgets what is known about a node's scale before its flips (called when
    // the node is replaced by another at the same address, e.g. in tests).
    static void forgetTarget(CCNode* pTarget);

private:
    float m_fRadius = 1.f;
    float m_fDeltaRadius = 0.f;
    float m_fAngleZ = 0.f;
    float m_fDeltaAngleZ = 0.f;
    float m_fAngleX = 0.f;
    float m_fDeltaAngleX = 0.f;
    CCPoint m_baseScale;
};

NS_CC_END
