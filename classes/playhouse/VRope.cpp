#include "playhouse/VRope.h"

#include <cmath>

using namespace cocos2d;

namespace {

constexpr float kRadiansToDegrees = 57.29578f;
// Below this distance two points count as one place: no direction, no pull.
constexpr float kTiny = 1e-6f;

// The unit vector from a to b; zero when they coincide (no direction).
CCPoint unitFrom(CCPoint a, CCPoint b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (!(d > kTiny)) return CCPoint(0, 0);
    return CCPoint(dx / d, dy / d);
}

float distance(CCPoint a, CCPoint b) { return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y)); }

}  // namespace

void VPoint::place(float px, float py)
{
    x = previousX = px;
    y = previousY = py;
}

void VPoint::fall(float dt) { y -= 20 * dt; }

void VPoint::integrate()
{
    const float x0 = x, y0 = y;
    x = x0 + (x0 - previousX);
    y = y0 + (y0 - previousY);
    previousX = x0;
    previousY = y0;
}

VStick::VStick(VPoint* a, VPoint* b) : first(a), second(b)
{
    const float dx = b->x - a->x, dy = b->y - a->y;
    restLength = std::sqrt(dx * dx + dy * dy);
}

void VStick::relax()
{
    const float dx = second->x - first->x, dy = second->y - first->y;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (!(d > kTiny)) return;  // coincident: no direction to push along
    const float diff = restLength - d;
    const float offx = diff * dx / d * 0.6f;
    const float offy = diff * dy / d * 0.6f;
    first->x -= offx;
    first->y -= offy;
    second->x += offx;
    second->y += offy;
}

VRope::VRope(CCPoint pointA, CCPoint pointB, CCSpriteBatchNode* batch, float length)
    : requestedLength(length), batchNode(batch)
{
    buildPoints(pointA, pointB, length);
}

VRope::~VRope()
{
    for (VPoint* p : points) p->release();
    for (VStick* s : sticks) s->release();
    for (CCSprite* s : sprites) s->removeFromParentAndCleanup(true);
}

void VRope::layAlong(CCPoint pointA, CCPoint pointB, float gap)
{
    const CCPoint unit = unitFrom(pointA, pointB);
    for (int i = 0; i < pointCount; ++i) {
        const float along = i * gap * (1 - sagFactor);
        points[i]->place(pointA.x + unit.x * along, pointA.y + unit.y * along);
    }
}

void VRope::buildPoints(CCPoint pointA, CCPoint pointB, float length)
{
    float d = distance(pointA, pointB);
    if (length != 0) d = length;
    pointCount = d > 0 ? static_cast<int>(d / 12) : 0;
    // One point has no neighbour to be spaced from; it lies at pointA.
    spacing = pointCount > 1 ? d / (pointCount - 1) : 0;
    sagFactor = 0.1f;
    points.reserve(pointCount);
    for (int i = 0; i < pointCount; ++i) points.push_back(new VPoint());
    layAlong(pointA, pointB, spacing);
    for (int i = 0; i + 1 < pointCount; ++i) sticks.push_back(new VStick(points[i], points[i + 1]));

    CCTexture2D* texture = batchNode ? batchNode->getTexture() : nullptr;
    if (!texture) return;
    // Each sprite shows a slice one spacing wide; the rope picture is drawn
    // wider than any spacing (under 36 units), and its pattern repeats along
    // its width, so every slice looks the same.
    const CCRect slice(0, 0, spacing, static_cast<float>(texture->getPixelsHigh()));
    for (size_t i = 0; i < sticks.size(); ++i) {
        CCSprite* sprite = CCSprite::createWithTexture(texture, slice);
        batchNode->addChild(sprite);
        sprites.push_back(sprite);
    }
    refreshSprites();
}

void VRope::stepBetween(CCPoint pointA, CCPoint pointB, float dt)
{
    if (pointCount == 0) return;
    points.front()->place(pointA.x, pointA.y);
    points.back()->place(pointB.x, pointB.y);
    for (int i = 1; i + 1 < pointCount; ++i) {
        points[i]->fall(dt);
        points[i]->integrate();
    }
    for (int pass = 0; pass < 4; ++pass)
        for (VStick* stick : sticks) stick->relax();
}

void VRope::refreshSprites()
{
    for (size_t i = 0; i < sprites.size() && i < sticks.size(); ++i) {
        const VPoint* p = sticks[i]->getPointA();
        const VPoint* q = sticks[i]->getPointB();
        sprites[i]->setPosition(CCPoint((p->x + q->x) / 2, (p->y + q->y) / 2));
        sprites[i]->setRotation(-(std::atan2(p->y - q->y, p->x - q->x) * kRadiansToDegrees));
    }
}

void VRope::relayBetween(CCPoint pointA, CCPoint pointB)
{
    // The sticks keep their rest lengths and the sprites their slices.
    layAlong(pointA, pointB, pointCount > 1 ? distance(pointA, pointB) / (pointCount - 1) : 0);
}
