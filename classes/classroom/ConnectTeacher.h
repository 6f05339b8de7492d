// The pupil's screen while the class link looks for the teacher: a turning
// magnifier over the class picture until the teacher's "joined" arrives,
// then the waiting screen. Its exit button ends the class.
#pragma once

#include "cocos2d.h"

class ClassModeService;

class ConnectTeacher : public cocos2d::CCLayer {
public:
    static cocos2d::CCScene* scene();
    // The settings' class-mode button: installs a new pupil's class link as
    // the notification node and gives this screen's scene; null, with the
    // reason in a message box on messageParent, when the link cannot start.
    static cocos2d::CCScene* startClass(cocos2d::CCNode* messageParent);
    CREATE_FUNC(ConnectTeacher);

    bool init() override;
    void onEnterTransitionDidFinish() override;

    // Every frame after the enter transition: opens the waiting screen once
    // the teacher has answered the join.
    void poll(float dt);
    void onExitButton(cocos2d::CCObject* sender);

    ClassModeService* service = nullptr;
};
