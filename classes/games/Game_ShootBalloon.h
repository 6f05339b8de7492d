// The shoot-balloon game: a boy with a bow in a balloon on the left, a bad
// man in a balloon on the right whose four patches carry the options. A tapped
// patch is shot at: the right one pops the bad man's balloon, a wrong one
// sends the arrow back to pop the boy's. One scene per question, carrying the
// question index and the score.
#pragma once

#include <string>
#include <vector>

#include <json/json.h>

#include "cocos2d.h"

// Deliberate: its pictures and sounds are named "game_ballon_*", the art's own names.
class Game_ShootBalloon : public cocos2d::CCLayer {
public:
    static constexpr int kTagSkyL = 0, kTagSkyR = 1, kTagRiverL = 4, kTagRiverR = 5;
    static constexpr int kTagBoyBalloon = 8, kTagBadBalloon = 9, kTagBoy = 10, kTagAim = 11, kTagArrow = 12;
    static constexpr int kTagPartBase = 100;  // + part − 1
    static constexpr int kParts = 4;

    static cocos2d::CCScene* scene(const Json::Value& questions, int index, int score);
    CREATE_FUNC(Game_ShootBalloon);

    bool init() override;

    void showQuestion();
    void onPart(cocos2d::CCObject* sender);
    void onBack(cocos2d::CCObject* sender);

    // Where the arrow flies for part 1 to 4, given the left edge of the bad
    // man's balloon.
    static cocos2d::CCPoint aimPointFor(int part, float balloonLeft);
    // Whether a point in a patch picture's own space lies on the patch (the
    // ellipse the picture holds).
    static bool insidePatch(const cocos2d::CCSize& picture, const cocos2d::CCPoint& local);

    int getIndex() const { return index; }
    int getScore() const { return score; }
    bool canShootNow() const { return canShoot; }
    bool wasRight() const { return lastRight; }
    cocos2d::CCPoint getAimPoint() const { return aimPoint; }
    // The option label on part 1 to 4.
    cocos2d::CCLabelTTF* optionLabel(int part);

private:
    void startIdleAnimations(cocos2d::CCNode* boyBalloon, cocos2d::CCNode* badBalloon, cocos2d::CCNode* bow,
                             cocos2d::CCNode* badMan);
    void wrapTile(cocos2d::CCNode* tile);
    void judge(int part);
    void shoot();
    void resolveHit();
    void popOwnBalloon(cocos2d::CCNode* arrow);
    void nextQuestion();

    Json::Value questions{Json::arrayValue};
    int index = 0;
    cocos2d::CCPoint aimPoint;
    bool canShoot = true;
    bool lastRight = false;
    int score = 0;
    bool leaving = false;
    cocos2d::CCLabelTTF* options[kParts] = {};
};
