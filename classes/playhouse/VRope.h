// A small rope simulation: a chain of points moved by Verlet integration with
// a constant downward pull, held together by sticks (distance constraints)
// relaxed four times a step, and drawn as one sprite per stick from a sprite
// batch node. The rope knows nothing of its user: the caller gives both end
// positions every step and owns the batch node.
//
// The rope lays one point per 12 units of its length. A rope under 24 units
// has fewer than two points and no sticks: it is drawn with nothing, and a
// rope without points is not stepped at all. Coincident points never divide
// by zero, so positions stay finite whatever the caller gives.
#pragma once

#include <vector>

#include "cocos2d.h"

class VPoint : public cocos2d::CCObject {
public:
    // Sets the position and the previous position (no velocity).
    void place(float x, float y);
    // The downward pull of one step: y decreases by 20 × dt.
    void fall(float dt);
    // One Verlet step: moves on by the distance from the previous position.
    void integrate();
    float getX() const { return x; }
    float getY() const { return y; }
    float getPreviousX() const { return previousX; }
    float getPreviousY() const { return previousY; }

    float x = 0, y = 0;
    float previousX = 0, previousY = 0;
};

class VStick : public cocos2d::CCObject {
public:
    // Joins two points (not owned); the rest length is their distance now.
    VStick(VPoint* first, VPoint* second);
    // Moves both points towards the rest length, 0.6 of the error each.
    void relax();
    VPoint* getPointA() const { return first; }
    VPoint* getPointB() const { return second; }
    float getRestLength() const { return restLength; }

private:
    VPoint* first;
    VPoint* second;
    float restLength;
};

class VRope : public cocos2d::CCObject {
public:
    // Lays a rope of `length` (the distance from pointA to pointB when 0)
    // from pointA towards pointB. `batch` may be null (no sprites); it is not
    // retained and must outlive the rope.
    VRope(cocos2d::CCPoint pointA, cocos2d::CCPoint pointB, cocos2d::CCSpriteBatchNode* batch, float length);
    ~VRope() override;

    void buildPoints(cocos2d::CCPoint pointA, cocos2d::CCPoint pointB, float length);
    // One step with point 0 pinned to pointA and the last point to pointB.
    void stepBetween(cocos2d::CCPoint pointA, cocos2d::CCPoint pointB, float dt);
    // Moves and turns each stick's sprite onto its stick.
    void refreshSprites();
    // Lays the existing points again on the line from pointA to pointB.
    void relayBetween(cocos2d::CCPoint pointA, cocos2d::CCPoint pointB);

    int getPointCount() const { return pointCount; }
    float getSpacing() const { return spacing; }
    float getRequestedLength() const { return requestedLength; }
    const std::vector<VPoint*>& getPoints() const { return points; }
    const std::vector<VStick*>& getSticks() const { return sticks; }
    const std::vector<cocos2d::CCSprite*>& getSprites() const { return sprites; }

private:
    void layAlong(cocos2d::CCPoint pointA, cocos2d::CCPoint pointB, float gap);

    int pointCount = 0;
    float spacing = 0;
    float sagFactor = 0.1f;
    float requestedLength = 0;
    std::vector<VPoint*> points;
    std::vector<VStick*> sticks;
    std::vector<cocos2d::CCSprite*> sprites;
    cocos2d::CCSpriteBatchNode* batchNode = nullptr;
};
