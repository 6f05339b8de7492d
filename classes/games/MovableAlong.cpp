/*
 * Drives a sprite through a queue of points. moveToNextPoint heads for the front point, and
 * onPointReached drops it and calls moveToNextPoint again until the queue is empty. Adding points
 * does not start the drive.
 */
#include "MovableAlong.h"

#include <cmath>

using namespace cocos2d;

MovableAlong* MovableAlong::create(const char* file)
{
    MovableAlong* sprite = new MovableAlong();
    if (sprite->initWithFile(file)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

void MovableAlong::addPoint(const CCPoint& point) { path.push_back(point); }

// The reversed difference plus 180 degrees gives the direction, negated for clockwise angles:
// straight up yields -(-90 + 180) = -90.
float MovableAlong::headingTowards(const CCPoint& from, const CCPoint& to)
{
    return -(std::atan2(from.y - to.y, from.x - to.x) * 57.29578f + 180.f);
}

void MovableAlong::moveToNextPoint()
{
    if (path.empty()) {
        moving = false;
        return;
    }
    moving = true;
    const CCPoint target = path.front();
    const CCPoint here = getPosition();
    setRotation(headingTowards(here, target));
    const float distance = ccpDistance(here, target);
    runAction(CCSequence::create(CCMoveTo::create(distance / speed, target),
                                 CCCallFunc::create(this, callfunc_selector(MovableAlong::onPointReached)), nullptr));
}

void MovableAlong::onPointReached()
{
    // clearPoints may have emptied the path during the move, and popping an empty deque is
    // undefined.
    if (!path.empty()) {
        moving = false;
        path.pop_front();
    }
    moveToNextPoint();
}

void MovableAlong::clearPoints() { path.clear(); }
