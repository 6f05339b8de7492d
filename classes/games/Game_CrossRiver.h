// The cross-river game: the options float on two to four stepping stones; the
// figure walks along the far bank to the tapped stone and jumps onto it. On
// the right stone it jumps on to the near bank, on a wrong one it sinks. Ten
// turns, each marked right or wrong.
#pragma once

#include <string>
#include <vector>

#include <json/json.h>

#include "cocos2d.h"

class Game_CrossRiver : public cocos2d::CCLayer {
public:
    static constexpr int kTagFigure = 0;
    static constexpr int kTagStoneBase = 0;  // stones 1-4
    static constexpr int kTagMarkBase = 11;  // + turn
    static constexpr int kTagBoard = 30;
    static constexpr int kTagBoardLabel = 0;
    static constexpr int kTurns = 10;

    static cocos2d::CCScene* scene(Json::Value questions);
    CREATE_FUNC(Game_CrossRiver);

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchEnded(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;

    // Where stone k (1-based) of a question with `count` options stands, as
    // fractions of the screen; (0, 0) when the count has no layout.
    static cocos2d::CCPoint stoneLayout(int count, int k);
    // How long the figure walks to stone k (1-4).
    static float walkSeconds(int k);
    // The home position of the figure on the far bank.
    static cocos2d::CCPoint homePosition();

    int getTurn() const { return turn; }
    int getOptionCount() const { return optionCount; }
    int getSelection() const { return selection; }
    int getRightCount() const { return rightCount; }
    bool isTouchRegistered() const { return touchRegistered; }

private:
    void startGame();
    void nextQuestion();
    // Shows the turn's question; false when the game left or ended instead.
    bool setUpTurn();
    void showText(const std::string& text);
    // False (after leaving the game) when the option count has no layout.
    // Deliberate: logs "2-4 options is fine ,the others amount of options would be out of control" as it stands.
    bool buildStones(const std::vector<std::string>& options, int answer);
    void jumpToStone();
    void crossToBank();
    void fallIntoRiver();
    void markAnswer(bool right);
    void nextTurn();
    void onBack(cocos2d::CCObject* sender);
    void registerTouch();
    void unregisterTouch();

    Json::Value questions{Json::arrayValue};
    int turn = 0;
    int optionCount = 0;
    int selection = 0;
    int rightCount = 0;
    bool touchRegistered = false;
    bool ended = false;
    cocos2d::CCPoint stonePoint;
};
