#pragma once
#include "actions/CCAction.h"

NS_CC_BEGIN

// An action that runs over a duration. step() accumulates the elapsed time
// and calls update(elapsed / duration), clamped to 0..1; a zero duration
// completes on its first step with update(1).
class CCActionInterval : public CCFiniteTimeAction {
public:
    float getElapsed() const { return m_elapsed; }
    bool initWithDuration(float d);
    bool isDone() override;
    CCObject* copyWithZone(CCZone* pZone) override;
    void step(float dt) override;
    void startWithTarget(CCNode* pTarget) override;
    CCActionInterval* reverse() override;

    static CCActionInterval* create(float d);

    // Used by easing actions that need an amplitude (elastic).
    void setAmplitudeRate(float amp) {}
    float getAmplitudeRate() { return 0.f; }

protected:
    float m_elapsed = 0.f;
    bool m_bFirstTick = true;
};

NS_CC_END
