#include "effects/CCPageTurnMesh.h"

#include <algorithm>
#include <cmath>

NS_CC_BEGIN

namespace {
const float kPi = 3.14159265358979f;
}

CCPageTurnMesh::CCPageTurnMesh(const CCSize& size) : m_size(size)
{
    m_corner = CCPoint(size.width, 0.f);
    // Tilted so that the lower edge lifts before the upper one, as a hand
    // lifting the corner of a page would do.
    m_dir = CCPoint(-size.width, size.height * 0.45f).normalize();
    m_radius = std::max(4.f, std::min(size.width, size.height) * 0.09f);
    m_sweepLength = (CCPoint(0.f, size.height) - m_corner).dot(m_dir);
    m_eye = std::max(size.width, size.height) * 2.5f;
}

CCPageTurnMesh::Point CCPageTurnMesh::deform(const CCPoint& p, float progress) const
{
    progress = std::min(1.f, std::max(0.f, progress));
    Point out;
    // The roll line starts just outside the corner, so progress 0 is flat, and
    // ends far enough out that the turned-over paper has left the box.
    const float roll = progress * (m_sweepLength + kPi * m_radius);
    const float s = (p - m_corner).dot(m_dir);
    const float u = roll - s;  // how far behind the roll line the point lies
    if (u <= 0.f) {
        out.pos = p;
        return out;
    }
    const CCPoint across = p - m_dir * s;  // the point's place along the roll line
    float along;
    const float arc = kPi * m_radius;
    if (u < arc) {
        const float phi = u / m_radius;
        along = roll - m_radius * std::sin(phi);
        out.z = m_radius * (1.f - std::cos(phi));
        out.kind = phi <= kPi / 2 ? kCurlFront : kCurlBack;
        // The paper darkens as it turns away from the light, and brightens again
        // as its back comes up.
        out.shade = 0.55f + 0.45f * std::fabs(std::cos(phi));
    } else {
        along = roll + (u - arc);
        out.z = 2.f * m_radius;
        out.kind = kTurned;
        out.shade = 1.f;
    }
    CCPoint flat = across + m_dir * along;
    // Lifted paper is nearer the viewer and looks a little larger.
    const CCPoint centre(m_size.width / 2, m_size.height / 2);
    const float grow = m_eye / (m_eye - out.z);
    out.pos = centre + (flat - centre) * grow;
    return out;
}

NS_CC_END
