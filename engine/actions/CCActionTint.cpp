/*
 * Changes a node's opacity, colour or visibility as t goes from 0 to 1. The fades and tints look
 * up CCRGBAProtocol on the target at every update and skip targets without it. FadeTo and the
 * tints read their starting values in startWithTarget, whereas FadeIn and FadeOut run over the
 * full range whatever the node shows. CCBlink needs no colour interface and puts the visibility it
 * found back at the end.
 */
#include "actions/CCActionTint.h"
#include "actions/CCActionSupport.h"

#include <algorithm>
#include <cmath>

#include "nodes/CCNode.h"

NS_CC_BEGIN

using action_support::copyTarget;
using action_support::make;

namespace {

// Gives null for a null node as well as for one without the interface, so callers need a single
// check.
CCRGBAProtocol* rgba(CCNode* node) { return dynamic_cast<CCRGBAProtocol*>(node); }

// Clamps before the cast, since converting an out-of-range float to a byte is undefined. The
// fraction is cut off: 127.5 becomes 127.
GLubyte clampByte(float v) { return (GLubyte)std::min(255.f, std::max(0.f, v)); }

}  // namespace

// ---- fades ----

CCFadeIn* CCFadeIn::create(float d) { return make<CCFadeIn>(d); }

void CCFadeIn::update(float t)
{
    // Begins at 0 even if the node is already opaque. At t = 0.5 the value is 127.
    if (CCRGBAProtocol* p = rgba(m_pTarget)) p->setOpacity(clampByte(255 * t));
}

CCObject* CCFadeIn::copyWithZone(CCZone* pZone)
{
    CCFadeIn* copy = copyTarget<CCFadeIn>(pZone);
    copy->initWithDuration(m_fDuration);
    return copy;
}

CCActionInterval* CCFadeIn::reverse() { return CCFadeOut::create(m_fDuration); }

CCFadeOut* CCFadeOut::create(float d) { return make<CCFadeOut>(d); }

void CCFadeOut::update(float t)
{
    if (CCRGBAProtocol* p = rgba(m_pTarget)) p->setOpacity(clampByte(255 * (1 - t)));
}

CCObject* CCFadeOut::copyWithZone(CCZone* pZone)
{
    CCFadeOut* copy = copyTarget<CCFadeOut>(pZone);
    copy->initWithDuration(m_fDuration);
    return copy;
}

CCActionInterval* CCFadeOut::reverse() { return CCFadeIn::create(m_fDuration); }

CCFadeTo* CCFadeTo::create(float duration, GLubyte opacity) { return make<CCFadeTo>(duration, opacity); }

bool CCFadeTo::initWithDuration(float duration, GLubyte opacity)
{
    if (!CCActionInterval::initWithDuration(duration)) return false;
    m_toOpacity = opacity;
    return true;
}

CCObject* CCFadeTo::copyWithZone(CCZone* pZone)
{
    CCFadeTo* copy = copyTarget<CCFadeTo>(pZone);
    copy->initWithDuration(m_fDuration, m_toOpacity);
    return copy;
}

void CCFadeTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    // Read at each start, so a repeated run fades from the opacity of that moment.
    if (CCRGBAProtocol* p = rgba(pTarget)) m_fromOpacity = p->getOpacity();
}

void CCFadeTo::update(float t)
{
    if (CCRGBAProtocol* p = rgba(m_pTarget))
        p->setOpacity(clampByte(m_fromOpacity + (m_toOpacity - m_fromOpacity) * t));
}

// ---- tints ----

CCTintTo* CCTintTo::create(float duration, GLubyte r, GLubyte g, GLubyte b)
{
    return make<CCTintTo>(duration, r, g, b);
}

bool CCTintTo::initWithDuration(float duration, GLubyte r, GLubyte g, GLubyte b)
{
    if (!CCActionInterval::initWithDuration(duration)) return false;
    m_to = ccc3(r, g, b);
    return true;
}

CCObject* CCTintTo::copyWithZone(CCZone* pZone)
{
    CCTintTo* copy = copyTarget<CCTintTo>(pZone);
    copy->initWithDuration(m_fDuration, m_to.r, m_to.g, m_to.b);
    return copy;
}

void CCTintTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    // On a target without the interface m_from keeps its old value, which does no harm because
    // update skips such a target too.
    if (CCRGBAProtocol* p = rgba(pTarget)) m_from = p->getColor();
}

void CCTintTo::update(float t)
{
    if (CCRGBAProtocol* p = rgba(m_pTarget))
        p->setColor(ccc3(clampByte(m_from.r + (m_to.r - m_from.r) * t), clampByte(m_from.g + (m_to.g - m_from.g) * t),
                         clampByte(m_from.b + (m_to.b - m_from.b) * t)));
}

// Deltas are signed shorts, so a channel can be darkened as well as brightened.
CCTintBy* CCTintBy::create(float duration, GLshort r, GLshort g, GLshort b)
{
    return make<CCTintBy>(duration, r, g, b);
}

bool CCTintBy::initWithDuration(float duration, GLshort r, GLshort g, GLshort b)
{
    if (!CCActionInterval::initWithDuration(duration)) return false;
    m_deltaR = r;
    m_deltaG = g;
    m_deltaB = b;
    return true;
}

CCObject* CCTintBy::copyWithZone(CCZone* pZone)
{
    CCTintBy* copy = copyTarget<CCTintBy>(pZone);
    copy->initWithDuration(m_fDuration, m_deltaR, m_deltaG, m_deltaB);
    return copy;
}

void CCTintBy::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (CCRGBAProtocol* p = rgba(pTarget)) {
        // Kept as shorts to match the deltas; the sum is clamped only when it is applied.
        ccColor3B c = p->getColor();
        m_fromR = c.r;
        m_fromG = c.g;
        m_fromB = c.b;
    }
}

void CCTintBy::update(float t)
{
    if (CCRGBAProtocol* p = rgba(m_pTarget))
        p->setColor(ccc3(clampByte(m_fromR + m_deltaR * t), clampByte(m_fromG + m_deltaG * t),
                         clampByte(m_fromB + m_deltaB * t)));
}

// Undoes the tint only if no channel was clamped. Red 200 with a delta of 100 stops at 255, and
// the reverse then ends at 155.
CCActionInterval* CCTintBy::reverse()
{
    return CCTintBy::create(m_fDuration, (GLshort)-m_deltaR, (GLshort)-m_deltaG, (GLshort)-m_deltaB);
}

// ---- blink ----

CCBlink* CCBlink::create(float duration, unsigned int blinks) { return make<CCBlink>(duration, blinks); }

bool CCBlink::initWithDuration(float duration, unsigned int blinks)
{
    if (!CCActionInterval::initWithDuration(duration)) return false;
    m_nTimes = blinks;
    return true;
}

CCObject* CCBlink::copyWithZone(CCZone* pZone)
{
    CCBlink* copy = copyTarget<CCBlink>(pZone);
    copy->initWithDuration(m_fDuration, m_nTimes);
    return copy;
}

void CCBlink::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    m_bOriginalState = pTarget->isVisible();
}

void CCBlink::stop()
{
    // Restored while m_pTarget is still in hand, before the base class does its own stop work.
    if (m_pTarget) m_pTarget->setVisible(m_bOriginalState);
    CCActionInterval::stop();
}

void CCBlink::update(float t)
{
    // Zero blinks would make the slice below a division by zero; the node is left as it is.
    if (!m_pTarget || m_nTimes == 0) return;
    if (t >= 1.f) {
        // The last step always shows the original state, so a node that was hidden ends hidden.
        m_pTarget->setVisible(m_bOriginalState);
        return;
    }
    // Each blink takes one slice, hidden in its first half and shown in its second. With 2 blinks
    // the slice is 0.5: t = 0.1 hides the node, t = 0.3 shows it and t = 0.6 hides it again.
    float slice = 1.0f / m_nTimes;
    float m = std::fmod(t, slice);
    m_pTarget->setVisible(m > slice / 2);
}

CCActionInterval* CCBlink::reverse() { return CCBlink::create(m_fDuration, m_nTimes); }

NS_CC_END
