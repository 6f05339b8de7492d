/*
 * Plays an inner action along a curve. The ease takes the inner action's duration, and its update
 * turns linear progress t into a new value that it hands to the inner update. Start and stop are
 * passed on too, so the inner action goes through the same run on the same node. An ease holds one
 * reference to its inner action and gives a copy an inner of its own. initWithAction has to come
 * before start, update, copy or reverse, because those use m_pInner without a null check.
 */
#include "actions/CCActionEase.h"
#include "actions/CCActionSupport.h"

#include <cmath>

NS_CC_BEGIN

using action_support::copyTarget;
using action_support::make;

namespace {

const float kPi2 = 6.28318530718f;

// copy() hands its caller a reference. Autorelease gives that one up later, so the retain in the
// new ease's initWithAction is the one that keeps the inner copy alive.
CCActionInterval* copyInner(CCActionInterval* inner)
{
    CCActionInterval* c = static_cast<CCActionInterval*>(inner->copy());
    c->autorelease();
    return c;
}

// initWithAction is not virtual, so T decides which one runs: the nearest declaration up from T,
// with args as the curve parameter. The result is autoreleased, and a caller who keeps it must
// retain it.
template <class T, class... A>
T* make(CCActionInterval* inner, A... args)
{
    T* p = new T();
    p->initWithAction(inner, args...);
    p->autorelease();
    return p;
}

}  // namespace

// ---- CCActionEase ----

CCActionEase::~CCActionEase() { CC_SAFE_RELEASE(m_pInner); }

CCActionEase* CCActionEase::create(CCActionInterval* pAction) { return make<CCActionEase>(pAction); }

bool CCActionEase::initWithAction(CCActionInterval* pAction)
{
    CCAssert(pAction, "an ease needs an action");
    // The duration is read once, here. Changing the inner action's duration afterwards does not
    // change the ease's.
    if (!CCActionInterval::initWithDuration(pAction->getDuration())) return false;
    // Retain before release, so that passing the current inner action again cannot free it in
    // between.
    pAction->retain();
    CC_SAFE_RELEASE(m_pInner);
    m_pInner = pAction;
    return true;
}

CCObject* CCActionEase::copyWithZone(CCZone* pZone)
{
    CCActionEase* copy = copyTarget<CCActionEase>(pZone);
    // The inner action holds the target of its own run, so two eases sharing one would overwrite
    // each other's state when run on different nodes.
    copy->initWithAction(copyInner(m_pInner));
    return copy;
}

void CCActionEase::startWithTarget(CCNode* pTarget)
{
    // The base call comes first because it sets the m_pTarget that the next line reads.
    CCActionInterval::startWithTarget(pTarget);
    m_pInner->startWithTarget(m_pTarget);
}

void CCActionEase::stop()
{
    // An inner action without a target is not running, so only the ease itself is stopped then.
    if (m_pInner->getTarget()) m_pInner->stop();
    CCActionInterval::stop();
}

void CCActionEase::update(float time) { m_pInner->update(time); }

CCActionInterval* CCActionEase::reverse() { return CCActionEase::create(m_pInner->reverse()); }

// ---- rate eases ----

CCEaseRateAction* CCEaseRateAction::create(CCActionInterval* pAction, float fRate)
{
    return make<CCEaseRateAction>(pAction, fRate);
}

bool CCEaseRateAction::initWithAction(CCActionInterval* pAction, float fRate)
{
    if (!CCActionEase::initWithAction(pAction)) return false;
    m_fRate = fRate;
    return true;
}

CCObject* CCEaseRateAction::copyWithZone(CCZone* pZone)
{
    CCEaseRateAction* copy = copyTarget<CCEaseRateAction>(pZone);
    copy->initWithAction(copyInner(m_pInner), m_fRate);
    return copy;
}

CCActionInterval* CCEaseRateAction::reverse() { return CCEaseRateAction::create(m_pInner->reverse(), 1 / m_fRate); }

CCEaseIn* CCEaseIn::create(CCActionInterval* pAction, float fRate) { return make<CCEaseIn>(pAction, fRate); }
// With rate 2, a quarter of the time gives 0.25^2 = 0.0625 of the motion.
void CCEaseIn::update(float t) { m_pInner->update(std::pow(t, m_fRate)); }
// Every curve class overrides this so that the copy has its own type. An inherited version would
// build the parent class and lose the curve.
CCObject* CCEaseIn::copyWithZone(CCZone* pZone)
{
    CCEaseIn* copy = copyTarget<CCEaseIn>(pZone);
    copy->initWithAction(copyInner(m_pInner), m_fRate);
    return copy;
}
// Keeps the class and inverts the exponent: rate 2 becomes 0.5, so the reversed action is at
// 0.25^0.5 = 0.5 after a quarter of the time. The rate must not be 0.
CCActionInterval* CCEaseIn::reverse() { return CCEaseIn::create(m_pInner->reverse(), 1 / m_fRate); }

CCEaseOut* CCEaseOut::create(CCActionInterval* pAction, float fRate) { return make<CCEaseOut>(pAction, fRate); }
void CCEaseOut::update(float t) { m_pInner->update(std::pow(t, 1 / m_fRate)); }
CCObject* CCEaseOut::copyWithZone(CCZone* pZone)
{
    CCEaseOut* copy = copyTarget<CCEaseOut>(pZone);
    copy->initWithAction(copyInner(m_pInner), m_fRate);
    return copy;
}
CCActionInterval* CCEaseOut::reverse() { return CCEaseOut::create(m_pInner->reverse(), 1 / m_fRate); }

CCEaseInOut* CCEaseInOut::create(CCActionInterval* pAction, float fRate) { return make<CCEaseInOut>(pAction, fRate); }
// Each half of the run gets half of the motion, and the second mirrors the first. With rate 2, t =
// 0.25 doubles to 0.5 and gives 0.5 * 0.25 = 0.125, while t = 0.75 doubles to 1.5 and gives 1 -
// 0.125 = 0.875. Both branches reach 0.5 in the middle, so there is no jump.
void CCEaseInOut::update(float t)
{
    t *= 2;
    if (t < 1)
        m_pInner->update(0.5f * std::pow(t, m_fRate));
    else
        m_pInner->update(1.0f - 0.5f * std::pow(2 - t, m_fRate));
}
CCObject* CCEaseInOut::copyWithZone(CCZone* pZone)
{
    CCEaseInOut* copy = copyTarget<CCEaseInOut>(pZone);
    copy->initWithAction(copyInner(m_pInner), m_fRate);
    return copy;
}
// The curve is symmetric about its middle, so the rate stays as it is.
CCActionInterval* CCEaseInOut::reverse() { return CCEaseInOut::create(m_pInner->reverse(), m_fRate); }

// ---- elastic eases ----

CCEaseElastic* CCEaseElastic::create(CCActionInterval* pAction, float fPeriod)
{
    return make<CCEaseElastic>(pAction, fPeriod);
}

bool CCEaseElastic::initWithAction(CCActionInterval* pAction, float fPeriod)
{
    if (!CCActionEase::initWithAction(pAction)) return false;
    m_fPeriod = fPeriod;
    return true;
}

CCObject* CCEaseElastic::copyWithZone(CCZone* pZone)
{
    CCEaseElastic* copy = copyTarget<CCEaseElastic>(pZone);
    copy->initWithAction(copyInner(m_pInner), m_fPeriod);
    return copy;
}

CCActionInterval* CCEaseElastic::reverse() { return CCEaseElastic::create(m_pInner->reverse(), m_fPeriod); }

CCEaseElasticIn* CCEaseElasticIn::create(CCActionInterval* pAction, float fPeriod)
{
    return make<CCEaseElasticIn>(pAction, fPeriod);
}
// A sine wave whose height grows as 2^(10(t-1)), so the swings start tiny and are widest near the
// end. With period 0.3, t = 0.7 gives 0.125 and t = 0.85 gives about -0.354, so the inner action
// must accept progress below 0. The period must not be 0.
void CCEaseElasticIn::update(float t)
{
    float v = t;
    // The ends are passed through exactly. At t = 0 the formula could leave a remainder of up to
    // 2^-10.
    if (t != 0 && t != 1) {
        float s = m_fPeriod / 4;
        t = t - 1;
        v = -std::pow(2.f, 10 * t) * std::sin((t - s) * kPi2 / m_fPeriod);
    }
    m_pInner->update(v);
}
CCObject* CCEaseElasticIn::copyWithZone(CCZone* pZone)
{
    CCEaseElasticIn* copy = copyTarget<CCEaseElasticIn>(pZone);
    copy->initWithAction(copyInner(m_pInner), m_fPeriod);
    return copy;
}

CCEaseElasticOut* CCEaseElasticOut::create(CCActionInterval* pAction, float fPeriod)
{
    return make<CCEaseElasticOut>(pAction, fPeriod);
}
void CCEaseElasticOut::update(float t)
{
    float v = t;
    if (t != 0 && t != 1) {
        float s = m_fPeriod / 4;
        v = std::pow(2.f, -10 * t) * std::sin((t - s) * kPi2 / m_fPeriod) + 1;
    }
    m_pInner->update(v);
}
CCObject* CCEaseElasticOut::copyWithZone(CCZone* pZone)
{
    CCEaseElasticOut* copy = copyTarget<CCEaseElasticOut>(pZone);
    copy->initWithAction(copyInner(m_pInner), m_fPeriod);
    return copy;
}

// In and out swap places on reversal because they mirror each other: in(0.85) is -0.354 and
// out(0.15) is 1 + 0.354.
CCActionInterval* CCEaseElasticIn::reverse() { return CCEaseElasticOut::create(m_pInner->reverse(), m_fPeriod); }
CCActionInterval* CCEaseElasticOut::reverse() { return CCEaseElasticIn::create(m_pInner->reverse(), m_fPeriod); }

CCEaseElasticInOut* CCEaseElasticInOut::create(CCActionInterval* pAction, float fPeriod)
{
    return make<CCEaseElasticInOut>(pAction, fPeriod);
}
// Runs the in curve over the first half and the out curve over the second, each at half height.
// They meet at t = 0.5, where the sine is -1 and the result is 1 - 0.5 = 0.5.
void CCEaseElasticInOut::update(float t)
{
    float v = t;
    if (t != 0 && t != 1) {
        t = t * 2;
        // A period of 0 would divide by zero below, so 0.45 stands in for it. m_fPeriod itself
        // stays 0 and passes on to copies and reversed actions.
        float period = m_fPeriod != 0 ? m_fPeriod : 0.3f * 1.5f;
        float s = period / 4;
        t = t - 1;
        if (t < 0)
            v = -0.5f * std::pow(2.f, 10 * t) * std::sin((t - s) * kPi2 / period);
        else
            v = std::pow(2.f, -10 * t) * std::sin((t - s) * kPi2 / period) * 0.5f + 1;
    }
    m_pInner->update(v);
}
CCObject* CCEaseElasticInOut::copyWithZone(CCZone* pZone)
{
    CCEaseElasticInOut* copy = copyTarget<CCEaseElasticInOut>(pZone);
    copy->initWithAction(copyInner(m_pInner), m_fPeriod);
    return copy;
}
CCActionInterval* CCEaseElasticInOut::reverse() { return CCEaseElasticInOut::create(m_pInner->reverse(), m_fPeriod); }

NS_CC_END
