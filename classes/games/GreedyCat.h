// The greedy-cat game: the pupil drags the fish carrying the right answer to
// the cat's mouth; the cat eats it and is glad or feels sick.
#pragma once

#include <string>
#include <vector>

#include <json/json.h>

#include "cocos2d.h"

class GreedyCat : public cocos2d::CCLayer {
public:
    static constexpr int kTagCat = 0;
    static constexpr int kTagBubble = 1;
    static constexpr int kTagFishBase = 2;  // + option index
    static constexpr int kTagIconBase = 400;

    static cocos2d::CCScene* scene(Json::Value questions, int unused);
    CREATE_FUNC(GreedyCat);

    ~GreedyCat() override;
    bool init() override;
    void onEnterTransitionDidFinish() override;
    virtual void onBack(cocos2d::CCObject* sender);

    void ccTouchesBegan(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesMoved(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesEnded(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;

    // Where a fish must touch to be eaten.
    static cocos2d::CCRect mouthZone();

    int getIndex() const { return index; }
    int getRightCount() const { return rightCount; }
    bool isLocked() const { return locked; }

private:
    void showQuestion();
    void eatFish(int option);
    void afterEat(cocos2d::CCNode* cat, void* data);
    void nextQuestion();

    Json::Value questions{Json::arrayValue};
    int index = 0;
    int optionCount = 0;
    int pickedFish = -1;
    int rightCount = 0;
    int toPlay = 0;
    bool locked = false;
    bool ended = false;
    cocos2d::CCPoint pickedStart;
    std::vector<std::string> options;
};
