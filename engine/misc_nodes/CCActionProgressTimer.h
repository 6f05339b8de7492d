/*
 * Two interval actions that drive a progress timer's percentage: one reads its start value from
 * the target, the other is given both ends.
 */
#pragma once
#include "actions/CCActionInterval.h"

NS_CC_BEGIN

// Moves a CCProgressTimer's percentage from where it is to a value.
class CCProgressTo : public CCActionInterval {
public:
    static CCProgressTo* create(float duration, float fPercent);
    bool initWithDuration(float duration, float fPercent);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    float m_fTo = 0.f;
    // Set by startWithTarget; it means nothing before the action has started on a target.
    float m_fFrom = 0.f;
};

class CCProgressFromTo : public CCActionInterval {
public:
    static CCProgressFromTo* create(float duration, float fFromPercentage, float fToPercentage);
    bool initWithDuration(float duration, float fFromPercentage, float fToPercentage);

    CCObject* copyWithZone(CCZone* pZone) override;
    CCActionInterval* reverse() override;
    void update(float time) override;

protected:
    float m_fTo = 0.f;
    float m_fFrom = 0.f;
};

NS_CC_END
