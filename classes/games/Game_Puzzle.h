// The puzzle game: a picture cut into 3 × 3 pieces. The board shows nine
// sums; the pieces, each carrying an answer, fall one at a time and the
// pupil drags each onto its sum. When all lie right, the picture is whole.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>
#include <json/json.h>

#include "cocos2d.h"

// Board cell k shows the content of question puzzleCellOrder[k]; piece n
// carries the answer of question puzzlePieceOrder[n]. Reshuffled every game.
extern int puzzleCellOrder[9];
extern int puzzlePieceOrder[9];

class Game_Puzzle : public cocos2d::CCLayer {
public:
    static constexpr int kTagLabelBase = 50;   // + cell
    static constexpr int kTagPieceBase = 100;  // + piece
    static constexpr int kPieces = 9;
    static constexpr float kPointsPerMetre = 32.f;

    static cocos2d::CCScene* scene(Json::Value questions, int unused = 0);
    CREATE_FUNC(Game_Puzzle);
    ~Game_Puzzle() override;

    bool init() override;
    void onExit() override;
    void ccTouchesBegan(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesMoved(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesEnded(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;

    void setupPhysics();
    void loadQuestions();
    void placeLabels();
    void dropNextPiece();
    void stepWorld(float dt);
    void checkSolved();
    void endGame();
    void onBack(cocos2d::CCObject* sender);

    // Reshuffles both orders from their current state and draws the
    // picture's number (1 to 20), all from the games' shuffle source.
    static int dealOrders();

    // The board cell of piece n (the cell showing its question's content).
    static int cellOfPiece(int n);
    // Where the label of cell k stands.
    static cocos2d::CCPoint cellPoint(int k);
    // The part of a picture of `size` that cell d shows (rows counted from
    // the top of the picture, cells from the bottom of the board).
    static cocos2d::CCRect cellRect(int d, const cocos2d::CCSize& size);

    b2World* getWorld() const { return world.get(); }
    b2Body* bodyOf(cocos2d::CCNode* piece) const;
    int getPiecesDropped() const { return piecesDropped; }
    const std::string& getPicture() const { return picture; }
    const std::vector<std::string>& getContents() const { return contents; }
    const std::vector<std::string>& getAnswers() const { return answers; }
    bool isFinished() const { return finished; }
    cocos2d::CCNode* getDragged() const { return dragged; }

private:
    std::unique_ptr<b2World> world;
    cocos2d::CCNode* dragged = nullptr;
    int piecesDropped = 0;
    std::string picture;
    Json::Value questions{Json::arrayValue};
    std::vector<std::string> contents;
    std::vector<std::string> answers;
    bool finished = false;
};
