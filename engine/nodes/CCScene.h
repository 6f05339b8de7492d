#pragma once
#include "nodes/CCNode.h"

NS_CC_BEGIN

// The root of what the director shows. Its anchor is centred and ignored for
// positioning, and it is window-sized.
class CCScene : public CCNode {
public:
    CCScene();
    bool init() override;
    static CCScene* create();

    // Scene transitions override this to return true: the director then leaves
    // the outgoing scene's onExit/cleanup and the incoming scene's onEnter to
    // the transition (see docs/engine.md).
    virtual bool isTransition() const { return false; }
};

NS_CC_END
