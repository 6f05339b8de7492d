// The dig-carrots game: a field of 10 × 10 carrot beds addressed by a row
// letter and a column digit. A sign with the question and the rabbit mark
// the answer's row; the pupil taps the bed, the rabbit hops there, digs and
// hops back. Ten questions, each recorded by a right or wrong carrot.
#pragma once

#include <json/json.h>

#include "cocos2d.h"

class Game_Digcarrots : public cocos2d::CCLayer {
public:
    static constexpr int kTagSign = 100;
    static constexpr int kTagIconBase = 500;  // + question index
    static constexpr int kTagCarrotBase = 0;  // + question index
    static constexpr int kQuestions = 10;
    static constexpr int kBeds = 10;

    static cocos2d::CCScene* scene(Json::Value questions);
    CREATE_FUNC(Game_Digcarrots);

    void onEnter() override;
    void ccTouchesBegan(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;

    // The bed (column i, row j) and where the rabbit stands on it.
    static cocos2d::CCRect bedRect(int column, int row);
    static cocos2d::CCPoint standPoint(int column, int row);
    // The first bed (columns first, then rows) holding the point; false when
    // the point is outside the field.
    static bool bedAt(const cocos2d::CCPoint& point, int& column, int& row);
    // Hops the rabbit makes from one point to another.
    static int hopsBetween(const cocos2d::CCPoint& from, const cocos2d::CCPoint& to);
    // The row and column an answer names; −1 for each that cannot be read
    // (an answer shorter than two characters names neither).
    static int answerRow(const std::string& answer);
    static int answerColumn(const std::string& answer);
    // The row the sign and rabbit stand at: the letter's row, 0 when the
    // answer is too short to carry one.
    static int signRow(const std::string& answer);
    // Whether bed (i, j) is the answer's bed.
    static bool isRightBed(const std::string& answer, int column, int row);

    int getIndex() const { return index; }
    int getRightCount() const { return rightCount; }
    bool isDigging() const { return digging; }
    cocos2d::CCSprite* getRabbit() const { return rabbit; }

private:
    void showQuestion();
    void dig(int column, int row);
    bool judge(int column, int row);
    void markCarrot(cocos2d::CCNode* sender, void* right);
    void switchTouch(cocos2d::CCNode* sender, void* on);
    void onBack(cocos2d::CCObject* sender);

    Json::Value questions{Json::arrayValue};
    cocos2d::CCSprite* rabbit = nullptr;
    int index = 0;
    int rightCount = 0;
    bool built = false;
    bool ended = false;
    bool digging = false;  // from the tap until the rabbit is back
};
