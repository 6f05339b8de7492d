/*
 * Small inline vector functions on CCPoint, most built from the few before them: lengths from the
 * dot product, angles from normalized vectors. They return new values and leave their arguments
 * alone. Angles are in radians, and turns are described here with y pointing up.
 */
#pragma once
#include <cmath>
#include "base/CCGeometry.h"

NS_CC_BEGIN

#define ccp(__X__, __Y__) cocos2d::CCPoint((float)(__X__), (float)(__Y__))

inline CCPoint ccpNeg(const CCPoint& v) { return CCPoint(-v.x, -v.y); }
inline CCPoint ccpAdd(const CCPoint& a, const CCPoint& b) { return CCPoint(a.x + b.x, a.y + b.y); }
inline CCPoint ccpSub(const CCPoint& a, const CCPoint& b) { return CCPoint(a.x - b.x, a.y - b.y); }
inline CCPoint ccpMult(const CCPoint& v, float s) { return CCPoint(v.x * s, v.y * s); }
inline CCPoint ccpMidpoint(const CCPoint& a, const CCPoint& b) { return ccpMult(ccpAdd(a, b), 0.5f); }
inline float ccpDot(const CCPoint& a, const CCPoint& b) { return a.x * b.x + a.y * b.y; }
// Positive when b lies counterclockwise of a: (1,0) and (0,1) give 1, and swapped they give -1.
inline float ccpCross(const CCPoint& a, const CCPoint& b) { return a.x * b.y - a.y * b.x; }
inline CCPoint ccpPerp(const CCPoint& v) { return CCPoint(-v.y, v.x); }
inline CCPoint ccpRPerp(const CCPoint& v) { return CCPoint(v.y, -v.x); }
// Divides by b's squared length, so b must not be zero. (3,4) onto (2,0) scales b by 6/4 and gives
// (3,0).
inline CCPoint ccpProject(const CCPoint& a, const CCPoint& b) { return ccpMult(b, ccpDot(a, b) / ccpDot(b, b)); }
// Multiplies the points as complex numbers: angles add and lengths multiply, so b must have length
// 1 for a pure turn.
inline CCPoint ccpRotate(const CCPoint& a, const CCPoint& b)
{
    return CCPoint(a.x * b.x - a.y * b.y, a.x * b.y + a.y * b.x);
}
// Turns by b's angle the other way. It undoes ccpRotate exactly only for a b of length 1;
// otherwise the result is scaled by b's squared length.
inline CCPoint ccpUnrotate(const CCPoint& a, const CCPoint& b)
{
    return CCPoint(a.x * b.x + a.y * b.y, a.y * b.x - a.x * b.y);
}
inline float ccpLengthSQ(const CCPoint& v) { return ccpDot(v, v); }
inline float ccpLength(const CCPoint& v) { return std::sqrt(ccpLengthSQ(v)); }
inline float ccpDistance(const CCPoint& a, const CCPoint& b) { return ccpLength(ccpSub(a, b)); }
inline float ccpDistanceSQ(const CCPoint& a, const CCPoint& b) { return ccpLengthSQ(ccpSub(a, b)); }
inline CCPoint ccpNormalize(const CCPoint& v) { return v.normalize(); }
inline CCPoint ccpForAngle(float a) { return CCPoint(std::cos(a), std::sin(a)); }
inline float ccpToAngle(const CCPoint& v) { return std::atan2(v.y, v.x); }
// Bounds may come in either order: clampf(5, 10, 0) gives 5.
inline float clampf(float value, float lo, float hi)
{
    if (lo > hi) {
        float t = lo;
        lo = hi;
        hi = t;
    }
    return value < lo ? lo : (value < hi ? value : hi);
}
inline CCPoint ccpClamp(const CCPoint& p, const CCPoint& lo, const CCPoint& hi)
{
    return CCPoint(clampf(p.x, lo.x, hi.x), clampf(p.y, lo.y, hi.y));
}
inline CCPoint ccpFromSize(const CCSize& s) { return CCPoint(s.width, s.height); }
// Alpha is not clamped, so 1.5 goes past b by half the distance.
inline CCPoint ccpLerp(const CCPoint& a, const CCPoint& b, float alpha)
{
    return ccpAdd(ccpMult(a, 1.f - alpha), ccpMult(b, alpha));
}
inline bool ccpFuzzyEqual(const CCPoint& a, const CCPoint& b, float variance) { return a.fuzzyEquals(b, variance); }
inline CCPoint ccpCompMult(const CCPoint& a, const CCPoint& b) { return CCPoint(a.x * b.x, a.y * b.y); }
inline float ccpAngle(const CCPoint& a, const CCPoint& b)
{
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN;
    // hence the clamp.
    float angle = std::acos(clampf(ccpDot(ccpNormalize(a), ccpNormalize(b)), -1.f, 1.f));
    return std::fabs(angle) < 1e-6f ? 0.f : angle;
}
// Unlike ccpAngle, keeps the direction of the turn from a to b: (1,0) to (0,-1) gives minus half
// pi.
inline float ccpAngleSigned(const CCPoint& a, const CCPoint& b)
{
    CCPoint a2 = ccpNormalize(a), b2 = ccpNormalize(b);
    float angle = std::atan2(a2.x * b2.y - a2.y * b2.x, ccpDot(a2, b2));
    return std::fabs(angle) < 1e-6f ? 0.f : angle;
}
inline CCPoint ccpRotateByAngle(const CCPoint& v, const CCPoint& pivot, float angle)
{
    // Moves the pivot to the origin for the turn and back afterwards: (2,1) about (1,1) by a
    // quarter turn goes through (1,0) and (0,1) to (1,2).
    CCPoint r = ccpSub(v, pivot);
    float c = std::cos(angle), s = std::sin(angle);
    return ccpAdd(CCPoint(r.x * c - r.y * s, r.x * s + r.y * c), pivot);
}
// Segment intersection; S and T are the parameters along AB and CD.
bool ccpLineIntersect(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D, float* S, float* T);
bool ccpSegmentIntersect(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D);
CCPoint ccpIntersectPoint(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D);

NS_CC_END
