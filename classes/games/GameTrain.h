// The train game: an engine pulls cars that carry a sequence with blanks; the
// pupil drags loose option cars into the blanks. A full train is judged once:
// right, it leaves with a whistle; wrong, the placed cars shake. One scene per
// question, carrying the turn and the score.
#pragma once

#include <string>
#include <vector>

#include <json/json.h>

#include "cocos2d.h"

class GameTrain : public cocos2d::CCLayer {
public:
    static constexpr int kTagEngine = 1000;
    static constexpr float kSnapDistance = 40.f;

    static cocos2d::CCScene* scene(const Json::Value& questions, int turn, int score);
    CREATE_FUNC(GameTrain);

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchMoved(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchEnded(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void onBack(cocos2d::CCObject* sender);

    void setupTrain();
    // The separator is appended; every piece that ends at a separator is an
    // entry, empty ones included.
    static std::vector<std::string> splitText(const std::string& text, const std::string& separator);
    // Places of `count` train cars behind an engine of width `engineWidth`,
    // and of `count` option cars in a row centred in `windowWidth`; every x
    // is cut to a whole number after each step.
    static std::vector<cocos2d::CCPoint> trainPlaces(int count, float engineWidth, float carWidth);
    static std::vector<cocos2d::CCPoint> optionPlaces(int count, float carWidth, float windowWidth);
    // `placed`: per blank in train order, the 0-based option in it (−1 none);
    // `answers`: the 1-based option numbers per blank. A blank without an
    // answer entry is wrong.
    static bool solved(const std::vector<int>& placed, const std::vector<std::string>& answers);
    bool isSolved();
    // A question the pupil can finish: its train has a blank and there is a
    // car to put in it.
    static bool playable(const Json::Value& question);

    int getTurn() const { return turn; }
    int getScore() const { return score; }
    bool isDecided() const { return decided; }
    size_t optionCount() const { return optionCars.size(); }
    cocos2d::CCSprite* optionCar(int option);
    cocos2d::CCPoint trainPlace(int slot) const;
    cocos2d::CCPoint optionPlace(int option) const;
    // The option car standing in train slot `slot`, −1 for none or a fixed car.
    int optionInSlot(int slot) const;

private:
    void checkTrain();
    void nextTurn();

    std::vector<std::string> trainTexts;
    std::vector<std::string> optionTexts;
    std::vector<std::string> answers;
    std::vector<cocos2d::CCPoint> trainPlacesList;
    std::vector<cocos2d::CCPoint> optionPlacesList;
    std::vector<cocos2d::CCSprite*> trainSlots;  // owned by the scene graph
    std::vector<cocos2d::CCSprite*> optionCars;  // owned by the scene graph
    std::vector<cocos2d::CCSprite*> gapMarks;    // owned by the scene graph
    Json::Value questions{Json::arrayValue};
    int turn = 0;
    int score = 0;
    int dragged = -1;
    bool decided = false;
    bool leaving = false;
    bool nothingToPlay = false;  // no playable question from `turn` on
};
