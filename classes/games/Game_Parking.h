// The parking game: the question is written on a car, the four options on
// four parking bays. The pupil draws a path from the car with a finger; the
// car follows it and parks in the bay whose band it drives into. One scene
// per question, carrying the question index and the score.
#pragma once

#include <string>
#include <vector>

#include <json/json.h>

#include "cocos2d.h"

class MovableAlong;

class Game_Parking : public cocos2d::CCLayer {
public:
    static constexpr int kTagCar = 0;
    static constexpr int kTagStreak = 1;
    static constexpr int kBays = 4;

    static cocos2d::CCScene* scene(const Json::Value& questions, int index, int score);
    CREATE_FUNC(Game_Parking);

    ~Game_Parking() override;
    bool init() override;
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchMoved(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchEnded(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;

    void setupQuestion();
    void onBack(cocos2d::CCObject* sender);

    // The separator is appended, then the text is cut at every separator
    // (two separators in a row give an empty option).
    static std::vector<std::string> splitOptions(const std::string& text, const std::string& separator);
    // The bay (1 to 4) whose band holds the car at `position`, or 0 while the
    // car is short of the bay area or on a band's edge.
    static int bayAt(const cocos2d::CCPoint& position);
    // Where the car stops in bay 1 to 4, and where that bay's option stands.
    static cocos2d::CCPoint parkingTarget(int bay);
    static cocos2d::CCPoint optionPoint(int bay);
    // The car's path begins beyond this x in the bay area.
    static float bayAreaX();

    int getIndex() const { return index; }
    int getScore() const { return score; }
    bool isParking() const { return parking; }
    bool wasRight() const { return right; }
    MovableAlong* car();
    // The option labels of bays 1 to 4 (blank when the question has fewer).
    cocos2d::CCLabelTTF* optionLabel(int bay);

private:
    void checkBay(int bay);
    void parkAt(const cocos2d::CCPoint& target, int bay);
    void showBraking();
    void showResult();
    void nextQuestion();

    Json::Value questions{Json::arrayValue};
    int index = 0;
    bool parking = false;
    bool leaving = false;
    bool right = false;
    int score = 0;
    cocos2d::CCLabelTTF* options[kBays] = {};
};
