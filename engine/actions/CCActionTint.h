/*
 * Declares interval actions that recompute their value from the progress t rather than adding to
 * the last one. Starting values are captured in startWithTarget and the goals in initWithDuration,
 * so one object can be started again. CCBlink only switches visibility and therefore works on any
 * node.
 */
#pragma once
// Opacity, colour and visibility-over-time actions. Their targets implement
// CCRGBAProtocol (sprites, labels, colour layers, menu items); on other
// nodes they do nothing.
#include "actions/CCActionInterval.h"
#include "base/ccTypes.h"

NS_CC_BEGIN

class CCFadeIn : public CCActionInterval {
public:
    static CCFadeIn* create(float d);
    void update(float time) override;
    CCObject* copyWithZone(CCZone* pZone) override;
    CCActionInterval* reverse() override;
};

// Always begins at full opacity, so a half-transparent node jumps to 255 first. Its reverse is a
// CCFadeIn.
class CCFadeOut : public CCActionInterval {
public:
    static CCFadeOut* create(float d);
    void update(float time) override;
    CCObject* copyWithZone(CCZone* pZone) override;
    CCActionInterval* reverse() override;
};

// Fades from the opacity the node has at the start, which avoids the jump of the fixed-range
// fades.
class CCFadeTo : public CCActionInterval {
public:
    static CCFadeTo* create(float duration, GLubyte opacity);
    bool initWithDuration(float duration, GLubyte opacity);
    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    GLubyte m_toOpacity = 255;
    GLubyte m_fromOpacity = 255;
};

// Goes to an absolute colour, with each channel interpolated on its own.
class CCTintTo : public CCActionInterval {
public:
    static CCTintTo* create(float duration, GLubyte red, GLubyte green, GLubyte blue);
    bool initWithDuration(float duration, GLubyte red, GLubyte green, GLubyte blue);
    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    ccColor3B m_to = {255, 255, 255};
    ccColor3B m_from = {255, 255, 255};
};

// Shifts the colour by signed amounts relative to the one found at the start.
class CCTintBy : public CCActionInterval {
public:
    static CCTintBy* create(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue);
    bool initWithDuration(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue);
    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;
    CCActionInterval* reverse() override;

protected:
    GLshort m_deltaR = 0, m_deltaG = 0, m_deltaB = 0;
    // Start colour, wider than a byte so that it has the same signed type as the deltas.
    GLshort m_fromR = 0, m_fromG = 0, m_fromB = 0;
};

// Toggles visibility `times` times over the duration; the node's own
// visibility comes back when the action stops.
class CCBlink : public CCActionInterval {
public:
    static CCBlink* create(float duration, unsigned int uBlinks);
    bool initWithDuration(float duration, unsigned int uBlinks);
    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void update(float time) override;
    CCActionInterval* reverse() override;

protected:
    unsigned int m_nTimes = 0;
    // Visibility found by startWithTarget; stop() and the final update put it back.
    bool m_bOriginalState = true;
};

NS_CC_END
