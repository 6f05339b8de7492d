/*
 * Declares timed actions that change a node's scale, rotation or skew. The "To" classes take the
 * values to end at, the "By" classes a change relative to the node's state at the start. An action
 * is set up by create or initWithDuration, meets its node in startWithTarget, and is then driven
 * by update. CCScaleBy and CCSkewBy inherit update from their "To" class, so they differ in what
 * is set up before it runs.
 */
#pragma once
// Scale, rotation and skew actions.
#include "actions/CCActionInterval.h"

NS_CC_BEGIN

class CCScaleTo : public CCActionInterval {
public:
    static CCScaleTo* create(float duration, float s);
    static CCScaleTo* create(float duration, float sx, float sy);
    bool initWithDuration(float duration, float s);
    bool initWithDuration(float duration, float sx, float sy);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    // The argument is progress, not seconds: half a second into a 2-second action gives 0.25.
    void update(float time) override;

protected:
    float m_fScaleX = 1.f, m_fScaleY = 1.f;
    float m_fStartScaleX = 1.f, m_fStartScaleY = 1.f;
    float m_fEndScaleX = 1.f, m_fEndScaleY = 1.f;
    float m_fDeltaX = 0.f, m_fDeltaY = 0.f;
};

// Multiplies the scale the node has when the action starts.
class CCScaleBy : public CCScaleTo {
public:
    static CCScaleBy* create(float duration, float s);
    static CCScaleBy* create(float duration, float sx, float sy);

    // Overridden again so that a copy stays relative; the inherited one knows only CCScaleTo.
    CCObject* copyWithZone(CCZone* pZone) override;
    // A factor of 2 on a node at scale 1.5 ends at 3, so the end is unknown until the target is.
    void startWithTarget(CCNode* pTarget) override;
    CCActionInterval* reverse() override;
};

// Turns to an angle (degrees, clockwise) the short way round.
class CCRotateTo : public CCActionInterval {
public:
    // Despite its name, fDeltaAngle is the angle to end at.
    static CCRotateTo* create(float duration, float fDeltaAngle);
    static CCRotateTo* create(float duration, float fDeltaAngleX, float fDeltaAngleY);
    bool initWithDuration(float duration, float fDeltaAngle);
    bool initWithDuration(float duration, float fDeltaAngleX, float fDeltaAngleY);

    CCObject* copyWithZone(CCZone* pZone) override;
    // The way round depends on the node's angle now: from 350 to 10 is a turn of 20, not -340.
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    float m_fDstAngleX = 0.f, m_fStartAngleX = 0.f, m_fDiffAngleX = 0.f;
    float m_fDstAngleY = 0.f, m_fStartAngleY = 0.f, m_fDiffAngleY = 0.f;
    bool m_bSameAxes = true;
};

// Turns by an angle (degrees, clockwise).
class CCRotateBy : public CCActionInterval {
public:
    // Not built on CCRotateTo, whose short way would reduce a turn of 720 to nothing.
    static CCRotateBy* create(float fDuration, float fDeltaAngle);
    static CCRotateBy* create(float fDuration, float fDeltaAngleX, float fDeltaAngleY);
    bool initWithDuration(float fDuration, float fDeltaAngle);
    bool initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;
    CCActionInterval* reverse() override;

protected:
    float m_fAngleX = 0.f, m_fStartAngleX = 0.f;
    float m_fAngleY = 0.f, m_fStartAngleY = 0.f;
    bool m_bSameAxes = true;
};

// Brings the skew to given angles; these alone don't tell where the node began, so no reverse() is
// declared here.
class CCSkewTo : public CCActionInterval {
public:
    static CCSkewTo* create(float t, float sx, float sy);
    bool initWithDuration(float t, float sx, float sy);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    float m_fSkewX = 0.f, m_fSkewY = 0.f;
    float m_fStartSkewX = 0.f, m_fStartSkewY = 0.f;
    float m_fEndSkewX = 0.f, m_fEndSkewY = 0.f;
    float m_fDeltaX = 0.f, m_fDeltaY = 0.f;
};

class CCSkewBy : public CCSkewTo {
public:
    static CCSkewBy* create(float t, float deltaSkewX, float deltaSkewY);
    // Hides the base version rather than overriding it, so the static type picks which one runs.
    bool initWithDuration(float t, float sx, float sy);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    CCActionInterval* reverse() override;
};

NS_CC_END
