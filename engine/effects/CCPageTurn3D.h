#pragma once
#include "effects/CCActionGrid.h"
#include "effects/CCPageTurnMesh.h"

NS_CC_BEGIN

// Turns the target over like the page of a book: the bottom-right corner
// lifts, the page rolls towards the top-left and leaves, showing what lies
// under it. The reverse lays a page down the same way backwards.
class CCPageTurn3D : public CCGridAction {
public:
    static CCPageTurn3D* create(float duration, const CCSize& gridSize);
    void updateGrid(float t) override;
    CCObject* copyWithZone(CCZone* pZone) override;

protected:
    CCGridAction* cloneForward() override;
};

NS_CC_END
