#pragma once
#include "transitions/CCTransition.h"

NS_CC_BEGIN

// Wipes: one scene is shown through a rectangle that grows or shrinks.
class CCTransitionProgress : public CCTransitionScene {
public:
    static CCTransitionProgress* create(float t, CCScene* scene);
    void draw() override;

    // Not in the 2.x API: the part of the window (design points) through which
    // the wiped scene shows at progress t.
    virtual CCRect wipeRect(float t) { return CCRect(); }

protected:
    // The scene drawn whole underneath, and the wiped one above it.
    virtual bool wipesInScene() { return true; }
};

// The new scene grows from the middle of the window.
class CCTransitionProgressInOut : public CCTransitionProgress {
public:
    static CCTransitionProgressInOut* create(float t, CCScene* scene);
    CCRect wipeRect(float t) override;

protected:
    bool wipesInScene() override { return true; }
};

// The old scene shrinks into the middle of the window.
class CCTransitionProgressOutIn : public CCTransitionProgress {
public:
    static CCTransitionProgressOutIn* create(float t, CCScene* scene);
    CCRect wipeRect(float t) override;

protected:
    bool wipesInScene() override { return false; }
};

// The new scene is uncovered from the left edge to the right.
class CCTransitionProgressHorizontal : public CCTransitionProgress {
public:
    static CCTransitionProgressHorizontal* create(float t, CCScene* scene);
    CCRect wipeRect(float t) override;

protected:
    bool wipesInScene() override { return false; }
};

// The new scene is uncovered from the top edge downwards.
class CCTransitionProgressVertical : public CCTransitionProgress {
public:
    static CCTransitionProgressVertical* create(float t, CCScene* scene);
    CCRect wipeRect(float t) override;

protected:
    bool wipesInScene() override { return false; }
};

NS_CC_END
