#pragma once
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "effects/CCGrid3D.h"

NS_CC_BEGIN

class CCNode;

// An action that deforms its target through a grid (the node is drawn into a
// texture and drawn back as a moved mesh). The grid stays on the node after
// the action ends, showing its last shape, until CCStopGrid runs, except
// that a grid left flat is taken off at once.
class CCGridAction : public CCActionInterval {
public:
    bool initWithDuration(float duration, const CCSize& gridSize);
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void update(float time) override;
    // The same effect played backwards.
    CCActionInterval* reverse() override;

    const CCSize& getGridSize() const { return m_sGridSize; }
    bool isReversed() const { return m_bReversed; }
    CCGrid3D* getGrid() { return m_pGrid; }

protected:
    // Shape of the grid at progress t (0..1) of the forward effect.
    virtual void updateGrid(float t) = 0;
    // A fresh action of the same kind and settings.
    virtual CCGridAction* cloneForward() = 0;

    CCSize m_sGridSize;
    bool m_bReversed = false;
    float m_fLastProgress = 0.f;
    CCGrid3D* m_pGrid = nullptr;  // the target's grid while running (not retained)
};

// Turns the grid of the target off.
class CCStopGrid : public CCActionInstant {
public:
    static CCStopGrid* create();
    void startWithTarget(CCNode* pTarget) override;
    CCObject* copyWithZone(CCZone* pZone) override;
};

NS_CC_END
