#pragma once
#include "base/CCObject.h"

NS_CC_BEGIN

class CCNode;

// A grid that redirects a node's drawing into a texture and draws it back
// deformed (page turns, waves). Concrete grids subclass this; CCNode::visit
// calls beforeDraw/afterDraw around the node while the grid is active.
class CCGridBase : public CCObject {
 public:
  virtual bool isActive() = 0;
  virtual void setActive(bool bActive) = 0;
  virtual void beforeDraw() = 0;
  virtual void afterDraw(CCNode* pTarget) = 0;
};

NS_CC_END
