// The class picker: a pop-up over the teacher's home holding the rows of
// SelecteClassLayer and a close button, which puts the home's class toggle
// back to "no class".
#pragma once

#include "cocos2d.h"

class SelecteClassLayer;

class SelecteClassBG : public cocos2d::CCLayer {
public:
    static constexpr int kTagList = 1;
    static constexpr int kTagMenu = 2;

    CREATE_FUNC(SelecteClassBG);

    bool init() override;
    void onClose(cocos2d::CCObject* sender);

    SelecteClassLayer* list();
};
