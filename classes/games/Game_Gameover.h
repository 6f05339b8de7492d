// The result layer of every mini-game: a success or failure title, the coins
// counted up from 0 to score × 10 with a shower of flying coins, and the back
// and again buttons. The first press stores the practice's stars and adds
// the coins (ordinary learning-path practices only), then leaves or replays.
#pragma once

#include <vector>

#include "cocos2d.h"

class Game_Gameover : public cocos2d::CCLayer {
public:
    static constexpr int kTagPanel = 0;
    static constexpr int kTagCoinIcon = 1;
    static constexpr int kTagDigitBase = 100;  // hundreds, tens, ones
    static constexpr int kTagDigitLabel = 1;
    static constexpr int kTagBack = 0;
    static constexpr int kTagAgain = 1;

    CREATE_FUNC(Game_Gameover);
    static Game_Gameover* create(int score, bool success);

    ~Game_Gameover() override;
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;

    void onButton(cocos2d::CCObject* sender);
    void countCoins(float dt);
    void showCoinShower();
    void removeCoin(cocos2d::CCNode* coin);

    int getScore() const { return score; }
    int getCounted() const { return counted; }
    int getShowers() const { return showers; }
    bool isSaved() const { return saved; }
    cocos2d::CCMenuItemImage* getBackButton() const { return backButton; }
    cocos2d::CCMenuItemImage* getAgainButton() const { return againButton; }

    // Stars of a score: half of it, at most five.
    static int starsFor(int score);

private:
    void setUp();
    void buildNodes();
    // The turning rays are an opaque picture that reaches past every corner
    // of the screen at any angle: whatever was drawn before the layer (the
    // game's field, in a window scaled on every frame) never shows while it is
    // up, so it is hidden until the layer goes, and shown again then.
    bool raysCoverTheScreen() const;
    void hideCovered();
    void showCovered();
    // Stores the stars and adds the coins, once per result.
    void saveResult();

    int score = 0;
    bool success = false;
    int counted = 0;
    int showers = 0;
    bool saved = false;
    cocos2d::CCMenuItemImage* backButton = nullptr;
    cocos2d::CCMenuItemImage* againButton = nullptr;
    cocos2d::CCSprite* rays = nullptr;
    // The nodes hidden under the rays, retained until shown again.
    std::vector<cocos2d::CCNode*> covered;
};
