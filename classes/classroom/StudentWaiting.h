// The pupil's home during a live class: an orange dot walks along five
// white ones while the screen waits for the teacher to start a practice,
// then the practice opens in its question template or mini-game. The
// templates and games come back here after a class practice. A start this
// pupil's book cannot open leaves the pupil waiting, with a short message,
// ready for the teacher's next start. The exit button ends the class.
#pragma once

#include "cocos2d.h"

class ClassModeService;

class StudentWaiting : public cocos2d::CCLayer {
public:
    static constexpr int kTagFirstDot = 2456;  // .. 2460, the white dots
    static constexpr int kTagOrangeDot = 2461;
    static constexpr int kDots = 5;

    static cocos2d::CCScene* scene();
    CREATE_FUNC(StudentWaiting);

    bool init() override;

    // Every 0.2 s: the orange dot steps to the next white dot.
    void animateDots(float dt);
    // Every frame: opens the practice the teacher started.
    void poll(float dt);
    // Opens the template or game of practiceDocument.
    void launchPractice();
    void launchGame(int gameId);
    void onExitButton(cocos2d::CCObject* sender);

    // The white dot the orange one covers (0 to 4).
    int orangeDotIndex();
    bool isPolling() const { return polling; }

    ClassModeService* service = nullptr;

private:
    // The started practice cannot open here: say so, forget that start and
    // wait for the next one.
    void keepWaiting();
    void startPolling();
    void stopPolling();

    bool polling = false;
};
