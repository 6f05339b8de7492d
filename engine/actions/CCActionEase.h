/*
 * Layers the eases in three steps. The base class forwards progress unchanged and owns the inner
 * action, a middle class adds one curve parameter, and the classes below it supply the curve in
 * update. A new curve also needs its own create, copyWithZone and reverse, since the inherited
 * ones build the parent class.
 */
#pragma once
// Easing: wraps an interval action and bends its progress curve.
#include "actions/CCActionInterval.h"

NS_CC_BEGIN

class CCActionEase : public CCActionInterval {
public:
    ~CCActionEase() override;
    static CCActionEase* create(CCActionInterval* pAction);
    bool initWithAction(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void update(float time) override;
    CCActionInterval* reverse() override;
    // Borrowed pointer: the ease keeps the reference, so a caller who needs it longer must retain
    // it.
    virtual CCActionInterval* getInnerAction() { return m_pInner; }

protected:
    // Retained from initWithAction until it is replaced or the ease is destroyed.
    CCActionInterval* m_pInner = nullptr;
};

// Has no update of its own, so used directly it plays linearly whatever the rate.
class CCEaseRateAction : public CCActionEase {
public:
    static CCEaseRateAction* create(CCActionInterval* pAction, float fRate);
    bool initWithAction(CCActionInterval* pAction, float fRate);
    CCObject* copyWithZone(CCZone* pZone) override;
    CCActionInterval* reverse() override;
    // The rate is read at every update, so a change during a run takes effect at once and can make
    // the motion jump.
    void setRate(float rate) { m_fRate = rate; }
    float getRate() const { return m_fRate; }

protected:
    // Exponent of the curve; 1 leaves progress linear. Keep it above 0, since some curves and
    // reversals divide by it.
    float m_fRate = 1.f;
};

// Starts slowly: t^rate.
class CCEaseIn : public CCEaseRateAction {
public:
    // The slow start holds for rates above 1. Below 1 the same formula starts fast.
    static CCEaseIn* create(CCActionInterval* pAction, float fRate);
    void update(float time) override;
    CCObject* copyWithZone(CCZone* pZone) override;
    CCActionInterval* reverse() override;
};

// Ends slowly: t^(1/rate).
class CCEaseOut : public CCEaseRateAction {
public:
    static CCEaseOut* create(CCActionInterval* pAction, float fRate);
    void update(float time) override;
    CCObject* copyWithZone(CCZone* pZone) override;
    CCActionInterval* reverse() override;
};

// Slow at both ends for rates above 1, and fastest in the middle.
class CCEaseInOut : public CCEaseRateAction {
public:
    static CCEaseInOut* create(CCActionInterval* pAction, float fRate);
    void update(float time) override;
    CCObject* copyWithZone(CCZone* pZone) override;
    CCActionInterval* reverse() override;
};

// Stores the period only; without a subclass's update the motion is linear.
class CCEaseElastic : public CCActionEase {
public:
    static CCEaseElastic* create(CCActionInterval* pAction, float fPeriod = 0.3f);
    bool initWithAction(CCActionInterval* pAction, float fPeriod = 0.3f);
    CCObject* copyWithZone(CCZone* pZone) override;
    CCActionInterval* reverse() override;
    float getPeriod() const { return m_fPeriod; }
    void setPeriod(float fPeriod) { m_fPeriod = fPeriod; }

protected:
    // Length of one full swing, measured in progress: 0.3 means a swing takes 0.3 of the run. In
    // the in-out curve it applies to each half, so a swing takes 0.15 of the whole run.
    float m_fPeriod = 0.3f;
};

// Winds up with growing swings around the start value before moving to the end.
class CCEaseElasticIn : public CCEaseElastic {
public:
    static CCEaseElasticIn* create(CCActionInterval* pAction, float fPeriod = 0.3f);
    void update(float time) override;
    CCObject* copyWithZone(CCZone* pZone) override;
    CCActionInterval* reverse() override;
};

// Overshoots and settles on the end value with a springy wobble.
class CCEaseElasticOut : public CCEaseElastic {
public:
    static CCEaseElasticOut* create(CCActionInterval* pAction, float fPeriod = 0.3f);
    void update(float time) override;
    CCObject* copyWithZone(CCZone* pZone) override;
    CCActionInterval* reverse() override;
};

// Swings at the start and again at the end, with the jump between them in the middle.
class CCEaseElasticInOut : public CCEaseElastic {
public:
    static CCEaseElasticInOut* create(CCActionInterval* pAction, float fPeriod = 0.3f);
    void update(float time) override;
    CCObject* copyWithZone(CCZone* pZone) override;
    CCActionInterval* reverse() override;
};

NS_CC_END
