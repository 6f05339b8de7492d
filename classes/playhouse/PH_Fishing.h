// The fishing game: three minutes in which animated fish swim across the
// pond on random curved paths. A touch casts the hook from the bottom centre
// to the touched point on a rope; a fish under the hook when it arrives is
// caught and reeled in, one point each. When the clock runs out a panel
// offers another game for 200 coins or the ride home. The score is only
// shown.
//
// Fish kinds, places and paths come from the games' shuffle source
// (games/ShuffleSource.h), which NUMIKO_SHUFFLE_SEED makes repeatable.
#pragma once

#include <random>
#include <string>

#include "cocos2d.h"

class VRope;

class FishSprite : public cocos2d::CCSprite {
public:
    static FishSprite* create();
    // Where the fish was when its heading was last set.
    cocos2d::CCPoint lastPosition;
};

class PH_Fishing : public cocos2d::CCLayer {
public:
    enum : int {
        kTagHook = 100,
        kTagRope = 101,
        kActionSwim = 102,
        kTagTimeOverPicture = 103,
        kTagTimeOverPanel = 104,
        kTagBack = 300,
        kTagGoHome = 301,
        kTagTryAgain = 302,
        kTagPayRetry = 303,
    };
    static constexpr int kGameSeconds = 180;
    static constexpr int kRetryPrice = 200;
    static constexpr float kHookSpeed = 280;  // units per second
    static constexpr int kFishKinds = 6;
    static const char* const kFishPictures[kFishKinds];

    static cocos2d::CCScene* scene();
    CREATE_FUNC(PH_Fishing);
    ~PH_Fishing() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void ccTouchesBegan(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesMoved(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesEnded(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;

    void tickClock(float dt);
    void spawnFish(float dt);
    void turnFish(float dt);
    FishSprite* makeFish(std::string image, int frames, float delay);
    void swim(FishSprite* fish);
    // Casts the hook to p (layer coordinates); false while a cast is under
    // way or after time is over.
    bool cast(cocos2d::CCPoint p);
    void checkCatch();
    void onActionDone(cocos2d::CCNode* node, void* data);
    void showTimeOver();
    void showRetryPrompt();
    void payRetry();
    void onMenu(cocos2d::CCObject* sender);

    // A fish kind: two draws, rand % 3 + rand % 4, so kinds 0..5 come with
    // weights 1, 2, 3, 3, 2, 1 of 12.
    static int drawFishKind(std::mt19937& source);
    // "m:ss".
    static std::string clockText(int secondsLeft);

    VRope* rope = nullptr;
    cocos2d::CCArray* fishList = nullptr;
    FishSprite* caughtFish = nullptr;
    cocos2d::CCLabelTTF* clockLabel = nullptr;
    cocos2d::CCLabelTTF* scoreLabel = nullptr;
    cocos2d::CCSprite* retryPanel = nullptr;
    bool casting = false;
    bool over = false;
    int secondsLeft = kGameSeconds;
    int score = 0;
    int fishSpawned = 0;  // fish spawned since the start

private:
    static int draw(int range);
};
