// The car ride between the play-house and its outings: a car drives across a
// scrolling road for 5 seconds with engine music, then the destination opens.
// Kinds: 0 to the supermarket, 1 home from the supermarket, 2 to the fishing
// place (200 coins, asked first), 3 home from fishing.
#pragma once

#include "cocos2d.h"

class PH_OnTheWay : public cocos2d::CCLayer {
public:
    enum : int { kToMarket = 0, kHomeFromMarket = 1, kToFishing = 2, kHomeFromFishing = 3 };
    enum : int { kTagConfirm = 1, kTagCancel = 2 };
    static constexpr int kFishingFee = 200;
    static constexpr float kRideSeconds = 5.0f;

    static cocos2d::CCScene* scene(int kind);
    CREATE_FUNC(PH_OnTheWay);
    ~PH_OnTheWay() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Kind 2 asks for the fee first; every other kind drives at once.
    void begin(int kind);
    void onFeePrompt(cocos2d::CCObject* sender);
    void startRide(int kind);
    void onArrival(cocos2d::CCNode* car);

    // The scene a ride of `kind` ends in; null when a destination cannot be
    // built (then the ride's own fall-back applies).
    static cocos2d::CCScene* destinationScene(int kind);

    int tripKind = 0;
    cocos2d::CCSprite* car = nullptr;  // the ride's car, tagged with the kind
};
