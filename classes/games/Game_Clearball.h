// The clear-ball game: balls carrying numbers and sums fall into an open box
// and pile up under physics. The pupil selects balls; when the first one's
// value equals the sum of the others, they all vanish. Ten matches win.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>
#include <json/json.h>

#include "cocos2d.h"

// The ball pictures; each name is also the ball's body in the shape file.
extern const char* const clearBallImageNames[15];

class Game_Clearball : public cocos2d::CCLayer {
public:
    static constexpr int kTagScorePanel = 1234;
    static constexpr int kTagScoreLabel = 1100;
    static constexpr int kTagAnswerBase = 500;      // usual mode, + question
    static constexpr int kTagExpressionBase = 600;  // usual mode, + question
    static constexpr int kTagPieceBase = 700;       // token mode, + piece
    static constexpr int kTagTokenAnswerBase = 1000;
    static constexpr float kPointsPerMetre = 32.f;

    static cocos2d::CCScene* scene(Json::Value questions, int unused = 0);
    CREATE_FUNC(Game_Clearball);
    ~Game_Clearball() override;

    void onEnter() override;
    void onExit() override;
    void ccTouchesBegan(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesEnded(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;

    void dropQuestionBalls(float dt);
    void dropTokenBalls(float dt);
    void stepWorld(float dt);
    void removeBall(int tag);
    void onBack(cocos2d::CCObject* sender);

    // The value of a ball's text: a sum, a difference, a product, a quotient
    // or a plain number (0 when there is none).
    static double evaluateExpression(const std::string& text);
    // A question's "content" cut at "+", "=", "_" and "|", empty pieces dropped.
    static std::vector<std::string> tokenPieces(const std::string& content);

    // The ball under `point` whose centre is nearest, or null.
    cocos2d::CCSprite* ballAt(const cocos2d::CCPoint& point);
    b2World* getWorld() const { return world.get(); }
    int getRightCount() const { return rightCount; }
    int getDropCount() const { return dropCount; }
    bool isTokenMode() const { return tokenMode; }
    const std::vector<std::string>& getSelection() const { return selection; }
    bool isSelected(cocos2d::CCNode* ball) const;
    // Where the box's floor and walls stand, in points.
    float floorY() const;
    float leftWallX() const;
    float rightWallX() const;

private:
    void build();
    cocos2d::CCSprite* addBall(const char* image, int tag, int labelTag, const std::string& text, float x, float y);
    void select(cocos2d::CCSprite* ball, const std::string& value, const char* mask);
    void judge();

    std::unique_ptr<b2World> world;
    Json::Value questions{Json::arrayValue};
    std::vector<std::string> selection;  // pairs: tag ("%d"), value text
    int rightCount = 0;
    int dropCount = 0;
    int toPlay = 0;
    bool tokenMode = false;
    bool built = false;
    bool ended = false;
};
