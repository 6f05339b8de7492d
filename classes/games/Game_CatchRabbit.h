// The catch-the-rabbit game: a wolf chases a rabbit over an endless
// landscape; right answers make the rabbit faster, wrong ones slower. After
// ten answers a cave scrolls in, and the rabbit wins when the wolf reaches
// the cave before it reaches the rabbit. The race runs frame by frame in
// `draw`, so the layer asks the engine to draw it on every frame.
#pragma once

#include <string>
#include <vector>

#include <json/json.h>

#include "cocos2d.h"

class Game_CatchRabbit : public cocos2d::CCLayer {
public:
    static constexpr int kTagBackgroundBase = 0;  // 0-3
    static constexpr int kTagGroundBase = 4;      // 4-7
    static constexpr int kTagScore = 8;
    static constexpr int kTagCaveBack = 9;
    static constexpr int kTagCaveFront = 10;
    static constexpr int kTagWolf = 11;
    static constexpr int kTagRabbit = 12;
    static constexpr int kTagBoard = 15;
    static constexpr int kTagQuestionText = 16;
    static constexpr int kTagAnswerMenu = 17;
    static constexpr int kTagOptionBase = 100;
    static constexpr float kTileWidth = 1280.f;

    static cocos2d::CCScene* scene(Json::Value questions);
    CREATE_FUNC(Game_CatchRabbit);

    bool init() override;
    void draw() override;
    void onExit() override;

    void showQuestion();
    void onAnswer(cocos2d::CCObject* sender);
    // The answer with option `option` (0-based), as a tap on its button.
    void answer(int option);
    void onBack(cocos2d::CCObject* sender);

    float getRabbitSpeed() const { return rabbitSpeed; }
    float getWolfSpeed() const { return wolfSpeed; }
    float getScrollSpeed() const { return scrollSpeed; }
    int getAnsweredCount() const { return answeredCount; }
    int getRightCount() const { return rightCount; }
    bool isFinished() const { return finished; }
    bool isScrolling() const { return scrolling; }
    bool hasWon() const { return won; }
    bool isAnswerLocked() const { return answerLocked; }
    // Sets the speeds, as a race would have reached them (for tests).
    void setSpeeds(float rabbit, float wolf, float scroll);

private:
    void setupScene();
    void finishGame(bool hasWon);
    void showResult();
    // Answers after which the cave comes: ten, or all the practice holds.
    int answersForCave() const;

    Json::Value questions{Json::arrayValue};
    float rabbitSpeed = 5.f;
    float wolfSpeed = 5.f;
    float scrollSpeed = 5.f;
    bool answerLocked = false;
    bool finished = false;
    bool scrolling = true;
    bool won = false;
    int answeredCount = 0;
    int rightCount = 0;
    std::vector<std::string> options;
};
