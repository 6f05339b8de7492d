/*
 * Declares a plain six-float transform and the free functions that apply, build, combine and
 * invert it. The struct has no constructor and gives its fields no defaults, so a local one holds
 * indeterminate values until it is filled.
 */
#pragma once
#include "base/CCGeometry.h"

NS_CC_BEGIN

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty
struct CCAffineTransform {
    // The order a, b, c, d, tx, ty matters, because the implementation fills the struct by
    // position.
    float a, b, c, d;
    float tx, ty;
};

CCAffineTransform __CCAffineTransformMake(float a, float b, float c, float d, float tx, float ty);
#define CCAffineTransformMake __CCAffineTransformMake
CCPoint __CCPointApplyAffineTransform(const CCPoint& point, const CCAffineTransform& t);
#define CCPointApplyAffineTransform __CCPointApplyAffineTransform
CCSize __CCSizeApplyAffineTransform(const CCSize& size, const CCAffineTransform& t);
#define CCSizeApplyAffineTransform __CCSizeApplyAffineTransform
CCAffineTransform CCAffineTransformMakeIdentity();
CCRect CCRectApplyAffineTransform(const CCRect& rect, const CCAffineTransform& anAffineTransform);
// Translate, rotate and scale take effect before t on a point, as if concatenated in front of it.
CCAffineTransform CCAffineTransformTranslate(const CCAffineTransform& t, float tx, float ty);
CCAffineTransform CCAffineTransformRotate(const CCAffineTransform& aTransform, float anAngle);
CCAffineTransform CCAffineTransformScale(const CCAffineTransform& t, float sx, float sy);
// t1 then t2.
CCAffineTransform CCAffineTransformConcat(const CCAffineTransform& t1, const CCAffineTransform& t2);
bool CCAffineTransformEqualToTransform(const CCAffineTransform& t1, const CCAffineTransform& t2);
CCAffineTransform CCAffineTransformInvert(const CCAffineTransform& t);

// Also what CCAffineTransformInvert returns for a transform that cannot be inverted.
extern const CCAffineTransform CCAffineTransformIdentity;

NS_CC_END
