/*
 * Maps the progress of an interval action to frame changes on a sprite. initWithAnimation works
 * out when each frame is due within a loop, startWithTarget rewinds and may remember the sprite's
 * frame, update shows the frames that have come due, and stop puts the remembered frame back. An
 * animation must be set before the action runs, since the running methods use it without a check.
 */
#include "actions/CCActionAnimate.h"

#include <cmath>

#include "sprites/CCAnimation.h"
#include "sprites/CCSprite.h"
#include "sprites/CCSpriteFrame.h"

NS_CC_BEGIN

CCAnimate::~CCAnimate()
{
    CC_SAFE_RELEASE(m_pAnimation);
    CC_SAFE_RELEASE(m_pOrigFrame);
}

CCAnimate* CCAnimate::create(CCAnimation* pAnimation)
{
    CCAnimate* a = new CCAnimate();
    a->initWithAnimation(pAnimation);
    a->autorelease();
    return a;
}

// Changes only the animation; the duration and m_splitTimes still come from the last
// initWithAnimation.
void CCAnimate::setAnimation(CCAnimation* pAnimation)
{
    if (pAnimation == m_pAnimation) return;
    CC_SAFE_RETAIN(pAnimation);
    CC_SAFE_RELEASE(m_pAnimation);
    m_pAnimation = pAnimation;
}

bool CCAnimate::initWithAnimation(CCAnimation* pAnimation)
{
    CCAssert(pAnimation, "CCAnimate needs an animation");
    float single = pAnimation->getDuration();
    if (!CCActionInterval::initWithDuration(single * pAnimation->getLoops())) return false;
    m_nNextFrame = 0;
    setAnimation(pAnimation);
    CC_SAFE_RELEASE_NULL(m_pOrigFrame);
    m_uExecutedLoops = 0;

    // Where each frame starts, as a fraction of one loop.
    m_splitTimes.clear();
    // Delay units of 1, 2 and 1 give a total of 4 and start times of 0, 0.25 and 0.75.
    float total = pAnimation->getTotalDelayUnits();
    float accumulated = 0;
    CCArray* frames = pAnimation->getFrames();
    if (frames)
        for (CCObject* o : frames->getVector()) {
            m_splitTimes.push_back(total > 0 ? accumulated / total : 0.f);
            accumulated += static_cast<CCAnimationFrame*>(o)->getDelayUnits();
        }
    return true;
}

CCObject* CCAnimate::copyWithZone(CCZone* pZone)
{
    CCAnimate* copy = (pZone && pZone->m_pCopyObject) ? static_cast<CCAnimate*>(pZone->m_pCopyObject) : new CCAnimate();
    CCAnimation* anim = static_cast<CCAnimation*>(m_pAnimation->copy());
    copy->initWithAnimation(anim);
    // The new action has retained the animation by now, so this drops only the reference that
    // copy() returned.
    anim->release();
    return copy;
}

void CCAnimate::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    CC_SAFE_RELEASE_NULL(m_pOrigFrame);
    if (m_pAnimation->getRestoreOriginalFrame())
        if (CCSprite* sprite = dynamic_cast<CCSprite*>(pTarget)) {
            m_pOrigFrame = sprite->displayFrame();
            // Retained so that the frame still exists when stop needs it, whatever the sprite
            // shows in between.
            CC_SAFE_RETAIN(m_pOrigFrame);
        }
    m_nNextFrame = 0;
    m_uExecutedLoops = 0;
}

void CCAnimate::stop()
{
    // The frame goes back before the base stop, which sets m_pTarget to null.
    if (m_pAnimation->getRestoreOriginalFrame() && m_pOrigFrame)
        if (CCSprite* sprite = dynamic_cast<CCSprite*>(m_pTarget)) sprite->setDisplayFrame(m_pOrigFrame);
    CCActionInterval::stop();
}

void CCAnimate::update(float t)
{
    CCSprite* sprite = dynamic_cast<CCSprite*>(m_pTarget);
    CCArray* frames = m_pAnimation->getFrames();
    if (!sprite || !frames || frames->count() == 0) return;

    unsigned int loops = m_pAnimation->getLoops();
    // With 2 loops, t = 0.6 becomes 1.2: loop 1 begins, frames restart at 0 and t is 0.2 within
    // it. A t of 1 skips this, because fmod would turn it into 0 and the last frames would not
    // come due.
    if (t < 1.0f) {
        t *= loops;
        unsigned int loopNumber = (unsigned int)t;
        if (loopNumber > m_uExecutedLoops) {
            m_nNextFrame = 0;
            m_uExecutedLoops++;
        }
        t = std::fmod(t, 1.0f);
    }

    int count = (int)frames->count();
    // Resuming at m_nNextFrame sets each frame once per loop instead of on every tick, and shows
    // all that came due since the last one.
    for (int i = m_nNextFrame; i < count && i < (int)m_splitTimes.size(); ++i) {
        if (m_splitTimes[i] > t) break;
        CCAnimationFrame* frame = static_cast<CCAnimationFrame*>(frames->objectAtIndex(i));
        // An entry without a sprite frame leaves the previous picture up for its share of the
        // time.
        if (frame->getSpriteFrame()) sprite->setDisplayFrame(frame->getSpriteFrame());
        m_nNextFrame = i + 1;
    }
}

// Builds a new animation from copied frames in opposite order; creating the action from it
// computes fresh start times.
CCActionInterval* CCAnimate::reverse()
{
    CCArray* frames = m_pAnimation->getFrames();
    CCArray* reversed = CCArray::createWithCapacity(frames ? frames->count() : 0);
    if (frames)
        for (int i = (int)frames->count() - 1; i >= 0; --i) {
            CCAnimationFrame* f = static_cast<CCAnimationFrame*>(frames->objectAtIndex(i)->copy());
            reversed->addObject(f);
            f->release();
        }
    CCAnimation* anim = CCAnimation::create(reversed, m_pAnimation->getDelayPerUnit(), m_pAnimation->getLoops());
    anim->setRestoreOriginalFrame(m_pAnimation->getRestoreOriginalFrame());
    return CCAnimate::create(anim);
}

NS_CC_END
