#pragma once
#include "actions/CCActionInterval.h"

NS_CC_BEGIN

// An action done at once: its first step calls update(1).
class CCActionInstant : public CCFiniteTimeAction {
public:
    CCActionInstant();
    CCObject* copyWithZone(CCZone* pZone) override;
    bool isDone() override { return true; }
    void step(float dt) override;
    void update(float time) override {}
    CCFiniteTimeAction* reverse() override;
};

NS_CC_END
