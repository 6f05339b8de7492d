// An interval action that, spread evenly over its duration, calls its
// target's update once per step with the step's number: 0, 1, ... count − 1,
// each exactly once and in order, several in one frame when a frame spans
// more than one step. Used to replay recorded drawing steps.
#pragma once

#include "cocos2d.h"

class CCActionCustom : public cocos2d::CCActionInterval {
public:
    static CCActionCustom* create(float interval, int count);
    bool initWithDuration(float duration, int count);

    cocos2d::CCObject* copyWithZone(cocos2d::CCZone* zone) override;
    void startWithTarget(cocos2d::CCNode* target) override;
    void update(float t) override;

    int getDone() const { return done; }
    int getCount() const { return count; }

private:
    int done = 0;       // steps already delivered, kept across runs
    int count = 0;      // number of steps
    int remaining = 0;  // steps to deliver in the current run
};
