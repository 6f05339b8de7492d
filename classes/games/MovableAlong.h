// A sprite that follows a list of points at a constant speed, turning towards
// each point before it drives there.
#pragma once

#include <deque>

#include "cocos2d.h"

class MovableAlong : public cocos2d::CCSprite {
public:
    static MovableAlong* create(const char* file);

    // Appends a point (in the parent's coordinates) to the path.
    void addPoint(const cocos2d::CCPoint& point);
    // Turns towards the path's first point and drives there; with an empty
    // path the sprite stands idle.
    void moveToNextPoint();
    // The first point is reached: drop it and drive on.
    void onPointReached();
    // Forgets the path. A move under way ends, then finds the path empty.
    void clearPoints();
    bool isMoving() const { return moving; }

    size_t pointCount() const { return path.size(); }
    float getSpeed() const { return speed; }

    // The rotation that faces `to` from `from` (0 faces right, the engine
    // turns clockwise for positive angles).
    static float headingTowards(const cocos2d::CCPoint& from, const cocos2d::CCPoint& to);

private:
    bool moving = false;
    float speed = 200.f;  // points per second
    std::deque<cocos2d::CCPoint> path;
};
