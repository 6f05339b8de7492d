// The memory game: sixteen cards face down, a sum and its answer for each of
// eight questions (or two cards of one picture). The pupil turns two at a
// time; cards that belong together blink and vanish.
#pragma once

#include <string>
#include <vector>

#include <json/json.h>

#include "cocos2d.h"

// Card k carries memoryCardOrder[k]: below 10 the content side of that
// question, from 10 the answer side of question value − 10.
extern int memoryCardOrder[16];

class Game_Memory : public cocos2d::CCLayer {
public:
    static constexpr int kTagCardBase = 50;  // + 4 × row + column
    static constexpr int kCards = 16;

    static cocos2d::CCScene* scene(Json::Value questions, int unused = 0);
    CREATE_FUNC(Game_Memory);

    bool init() override;
    void onExit() override;
    void ccTouchesBegan(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesEnded(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void onBack(cocos2d::CCObject* sender);

    void loadQuestions();
    void layoutCards();
    void flipCard(cocos2d::CCNode* card);
    void toggleFace(cocos2d::CCNode* card);
    void compareOpenCards();
    void flipBack(cocos2d::CCNode* card);
    void turnedBack();
    void removeCard(cocos2d::CCNode* card);
    void clearBusy();

    // Reshuffles the cards from their current order, from the games'
    // shuffle source.
    static void deal();

    static bool isFaceUp(cocos2d::CCNode* card) { return card && card->getUserData() != nullptr; }
    // What card k shows when face up ("" for a question the practice lacks).
    std::string faceText(int k) const;
    bool isBusy() const { return busy; }
    bool isPictureMode() const { return pictureMode != 0; }
    int getCardsLeft() const { return cardsLeft; }
    int getCurrentCard() const { return currentCard; }

private:
    void endBusy();
    std::string entry(const std::vector<std::string>& list, int index) const;

    bool busy = false;
    std::vector<std::string> firstList;
    std::vector<std::string> secondList;
    Json::Value questions{Json::arrayValue};
    int currentCard = 0;
    int pictureMode = 0;
    int cardsLeft = kCards;
    // Cards of a matched pair not yet removed: taps wait for them.
    int removing = 0;
    // Cards of an unmatched pair still turning back: taps wait for them.
    int turningBack = 0;
    bool ended = false;
};
