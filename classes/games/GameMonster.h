// The monster game: monsters walk from the right towards a child who throws
// stones. A tap on the plate with the right answer hits the front monster; a
// wrong plate misses. A new monster sets out every 6 s; the game is lost when
// the front monster reaches the child and won after the last question.
#pragma once

#include <string>
#include <vector>

#include <json/json.h>

#include "cocos2d.h"

class GameMonster : public cocos2d::CCLayer {
public:
    static constexpr int kTagThrower = 0;
    static constexpr int kTagBoard = 1;
    static constexpr int kTagStone = 2;
    static constexpr int kTagSignBase = 100;  // 100-109
    static constexpr int kSigns = 10;

    static cocos2d::CCScene* scene(Json::Value questions);
    CREATE_FUNC(GameMonster);

    ~GameMonster() override;
    void update(float dt) override;
    bool init() override;
    void onExit() override;
    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;

    // The x of plate i (0-based) of n plates of width w on a window w wide.
    static int plateX(int i, int n, float plateWidth, float windowWidth);
    // Where every monster walks to; reaching it loses the game.
    static cocos2d::CCPoint goalPoint();
    // The kind the next scheduled monster will be; it lives as long as the
    // program (a new game does not reset it).
    static int nextKind();
    static void setNextKind(int kind);

    int getQuestionIndex() const { return questionIndex; }
    int getScore() const { return score; }
    const std::vector<cocos2d::CCSprite*>& getMonsters() const { return monsters; }
    const std::vector<cocos2d::CCSprite*>& getSelectors() const { return selectors; }
    bool isTouchRegistered() const { return touchRegistered; }
    bool isOver() const { return over; }

private:
    void startGame();
    void showQuestion();
    void spawnFirstMonster();
    void spawnMonster(float dt);
    void addMonster(int kind, float seconds);
    static cocos2d::CCAnimate* createFrameAnimation(int frames, const char* file, const cocos2d::CCSize& frameSize,
                                                    float delay);
    void startThrow();
    void throwStone();
    void hitMonster();
    void removeMonster(cocos2d::CCNode* sender);
    void removeStone();
    void afterMiss();
    void nextQuestion();
    void onBack(cocos2d::CCObject* sender);
    void registerTouch();
    void unregisterTouch();
    void stopPlay();

    std::vector<std::string> options;
    std::vector<std::string> answers;
    std::vector<cocos2d::CCSprite*> selectors;
    std::vector<cocos2d::CCSprite*> monsters;  // retained, oldest first
    int selectedOption = 0;
    Json::Value questions{Json::arrayValue};
    int questionIndex = 0;
    int score = 0;
    bool touchRegistered = false;
    bool over = false;
};
