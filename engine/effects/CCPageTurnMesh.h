#pragma once
#include <vector>
#include "base/CCGeometry.h"

NS_CC_BEGIN

// The shape of a page being turned: a flat sheet of size W×H that rolls up
// from its bottom-right corner around a cylinder lying on it. The roll line
// sweeps towards the top-left corner; paper behind it wraps over the cylinder
// and lies face down on top of the sheet beyond it, until at progress 1 the
// whole sheet has turned over and lies outside the W×H box.
//
// Pure geometry, kept apart from drawing so that it can be checked alone.
class CCPageTurnMesh {
public:
    // Which side of the paper a point shows and how it is stacked: later kinds
    // lie on top of earlier ones.
    enum Kind { kFlat = 0, kCurlFront = 1, kCurlBack = 2, kTurned = 3 };

    struct Point {
        CCPoint pos;      // where the point is seen, in the sheet's space
        float z = 0.f;    // height above the sheet
        float shade = 1;  // light falling on the paper, 0..1
        Kind kind = kFlat;
    };

    CCPageTurnMesh(const CCSize& size);

    // `progress` 0 is the flat sheet, 1 the sheet turned away.
    Point deform(const CCPoint& p, float progress) const;

    float radius() const { return m_radius; }
    // Distance along the sweep direction from the starting corner to the
    // farthest corner.
    float sweepLength() const { return m_sweepLength; }

private:
    CCSize m_size;
    CCPoint m_corner;  // the corner that lifts first
    CCPoint m_dir;     // unit direction in which the roll line travels
    float m_radius = 0.f;
    float m_sweepLength = 0.f;
    float m_eye = 0.f;  // viewer distance for the perspective of lifted paper
};

NS_CC_END
