/*
 * Turns an interval's progress into whole steps and calls the target's update for those not yet
 * delivered. The duration is the step interval times the count, and the done counter carries over
 * from frame to frame.
 */
#include "app/CCActionCustom.h"

USING_NS_CC;

CCActionCustom* CCActionCustom::create(float interval, int count)
{
    CCActionCustom* action = new CCActionCustom();
    if (!action->initWithDuration(static_cast<float>(count * interval), count)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool CCActionCustom::initWithDuration(float duration, int stepCount)
{
    if (!CCActionInterval::initWithDuration(duration)) return false;
    count = stepCount;
    done = 0;
    return true;
}

CCObject* CCActionCustom::copyWithZone(CCZone* zone)
{
    CCActionCustom* copy = nullptr;
    if (zone && zone->m_pCopyObject) {
        copy = static_cast<CCActionCustom*>(zone->m_pCopyObject);
    } else {
        copy = new CCActionCustom();
    }
    // Initialising resets done, so a copy has the same duration and count but starts at step 0.
    copy->initWithDuration(getDuration(), count);
    return copy;
}

void CCActionCustom::startWithTarget(CCNode* target)
{
    CCActionInterval::startWithTarget(target);
    remaining = count - done;
}

void CCActionCustom::update(float t)
{
    CCNode* target = getTarget();
    if (!target) return;
    // Rounds down: in a first run of 4 steps, t = 0.5 gives 2, so steps 0 and 1 have been
    // delivered by then.
    const int reached = static_cast<int>(remaining * t);
    // The target may stop this action from its update; keep it alive.
    retain();
    while (done < reached) {
        target->update(static_cast<float>(done));
        ++done;
    }
    release();
}
