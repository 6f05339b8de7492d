#pragma once
#include "base/CCObject.h"

NS_CC_BEGIN

class CCNode;

// A grid that redirects a node's drawing into a texture and draws it back
// deformed (page turns, waves). Concrete grids subclass this; CCNode::visit
// calls beforeDraw/afterDraw around the node while the grid is active (only
// afterDraw while the grid keeps its last picture).
class CCGridBase : public CCObject {
public:
    virtual bool isActive() = 0;
    virtual void setActive(bool bActive) = 0;
    virtual void beforeDraw() = 0;
    virtual void afterDraw(CCNode* pTarget) = 0;
    // Not in the 2.x API: when true, the node is not drawn again; afterDraw
    // alone draws the picture it took of the node last time.
    virtual bool keepsPicture() { return false; }
};

NS_CC_END
