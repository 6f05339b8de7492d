// The pirate-ship game: ships carrying the answers sail across the sea; the
// pupil taps one, the cannon turns, its fuse burns and it fires. The right
// ship sinks, a wrong one gets a splash; then the other ships sail off.
#pragma once

#include <string>
#include <vector>

#include <json/json.h>

#include "cocos2d.h"

class PirateShip : public cocos2d::CCLayer {
public:
    static constexpr int kTagCannon = 1;
    static constexpr int kTagFuse = 2;
    static constexpr int kTagQuestion = 3;
    static constexpr int kTagSmoke = 4;
    static constexpr int kTagCloudBase = 5;
    static constexpr int kTagBirdBase = 100;  // + bird of the question (one each 2 s)
    static constexpr int kTagSunk = 90;       // a sinking ship: shares no tag with a bird or cloud
    static constexpr int kTagShipBase = 200;
    static constexpr int kTagShipLabelBase = 300;
    static constexpr int kTagIconBase = 400;
    static constexpr int kMaxShips = 4;
    static constexpr int kStartShipTime = 30;
    static constexpr int kFastestShipTime = 10;

    static cocos2d::CCScene* scene(Json::Value questions, int unused);
    CREATE_FUNC(PirateShip);

    ~PirateShip() override;
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    virtual void onBack(cocos2d::CCObject* sender);

    void ccTouchesBegan(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesEnded(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;

    static cocos2d::CCAnimate* createAnimation(bool fromStrip, const char* name, int frames, float delay);

    int getIndex() const { return index; }
    int getShipTime() const { return shipTime; }
    int getShipsSailing() const { return shipsSailing; }
    int getShipsCreated() const { return shipsCreated; }
    int getSunk() const { return sunk; }
    bool isShooting() const { return shooting; }

private:
    void showQuestion();
    void createShips();
    void spawnCloud(float dt);
    void spawnBird(float dt);
    // The shot's steps; the ship aimed at is `target`.
    void aimCannon(int option);
    void lightFuse();
    void fireCannon();
    void afterFire();
    void judgeShot();
    void shipGone(cocos2d::CCNode* ship);
    // Marks the question's icon for `option` (an option no ship has counts as
    // wrong) unless a right shot already marked it.
    void judgeIcon(int option);
    // Ends the question once no ship sails and no shot runs.
    void finishQuestionIfClear();
    void removeNode(cocos2d::CCNode* node);

    Json::Value questions{Json::arrayValue};
    int index = 0;
    int shipTime = kStartShipTime;
    int shipsCreated = 0;
    int shipsSailing = 0;
    int clouds = 0;
    int birds = 0;
    int sunk = 0;
    int toPlay = 0;
    int target = -1;
    bool shooting = false;
    bool shotThisQuestion = false;
    bool ended = false;
    std::vector<std::string> options;
};
