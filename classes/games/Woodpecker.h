// The woodpecker game: the answers are written at four holes of a tree; the
// pupil taps one and the woodpecker flies there and knocks. A snake lives in
// the wrong holes.
#pragma once

#include <string>
#include <vector>

#include <json/json.h>

#include "cocos2d.h"

class Woodpecker : public cocos2d::CCLayer {
public:
    static constexpr int kTagBird = 0;
    static constexpr int kTagQuestion = 1;
    static constexpr int kTagSnake = 2;
    static constexpr int kTagOptionBase = 3;  // + option index
    static constexpr int kTagIconBase = 200;
    static constexpr int kHoles = 4;

    static cocos2d::CCScene* scene(Json::Value questions, int unused);
    CREATE_FUNC(Woodpecker);

    ~Woodpecker() override;
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    virtual void onBack(cocos2d::CCObject* sender);

    void ccTouchesBegan(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesEnded(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;

    // Where the label of option i (0..3) stands.
    static cocos2d::CCPoint optionPoint(int option);
    // The option whose label contains `point`, or −1.
    int optionAt(const cocos2d::CCPoint& point);

    int getIndex() const { return index; }
    int getRightCount() const { return rightCount; }
    bool isLocked() const { return locked; }
    bool isKnocking() const { return knocking; }

private:
    void showQuestion();
    void flyToHole(int option);
    void afterPeck(cocos2d::CCNode* bird, void* data);
    void snakeBite();
    void nextQuestion();
    void stopKnocking();

    Json::Value questions{Json::arrayValue};
    int index = 0;
    int rightCount = 0;
    int optionCount = 0;
    int chosen = -1;
    int toPlay = 0;
    bool locked = false;
    bool ended = false;
    bool knocking = false;
    std::vector<std::string> options;
    cocos2d::CCPoint birdTargets[kHoles];
    cocos2d::CCPoint snakePoints[kHoles];
    cocos2d::CCPoint bubblePoints[kHoles];
};
