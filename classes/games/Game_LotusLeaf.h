// The lotus-leaf game: a squirrel crosses a pond by jumping from leaf to leaf.
// Ten leaves lie in five neighbouring pairs; at every step one leaf of the
// next pair is right and the other sinks. In answer mode the leaves carry
// the questions' answers and the questions are asked in turn; in sequence
// mode (the first question has no answer) each question lists ten items to
// step on in order.
#pragma once

#include <random>
#include <string>
#include <vector>

#include <json/json.h>

#include "cocos2d.h"

class Game_LotusLeaf : public cocos2d::CCLayer {
public:
    static constexpr int kTagSquirrel = 0;
    static constexpr int kTagLeafBase = 0;  // leaves 1-10
    static constexpr int kTagLeafLabel = 0;
    static constexpr int kTagQuestion = 21;
    static constexpr int kLeaves = 10;

    static cocos2d::CCScene* scene(Json::Value questions);
    CREATE_FUNC(Game_LotusLeaf);

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchEnded(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;

    // The jump strip for a jump between two points; "" when the target is
    // too close in both directions or out of reach.
    static std::string jumpImageFor(const cocos2d::CCPoint& from, const cocos2d::CCPoint& to);
    // The label index each leaf position carries: 0-9 with the two entries
    // of each pair swapped or not, by a shuffled pattern of five and five.
    static std::vector<int> shuffledOrder(std::mt19937& random);
    // Where leaf `tag` (1-10) lies, the squirrel's start and the far bank.
    static cocos2d::CCPoint leafPosition(int tag);
    static cocos2d::CCPoint startPosition();
    static cocos2d::CCPoint bankPosition();

    // Seeds the pair shuffle (the game seeds it from the clock).
    void seedShuffle(unsigned seed) { random.seed(seed); }
    bool isSequenceMode() const { return sequenceMode; }
    int getSelectedLeaf() const { return selectedLeaf; }
    int getStep() const { return step; }
    int getQuestionIndex() const { return questionIndex; }
    int getScore() const { return score; }
    const std::vector<int>& getLeafOrder() const { return leafOrder; }
    // The leaf (tag) carrying label index `label`, or −1.
    int leafCarrying(int label) const;

private:
    void startGame();
    void setupLeaves(bool again);
    void buildLeaves(const std::vector<std::string>& labels, bool again);
    void showQuestionText();
    void jumpToLeaf(bool right);
    void landRight();
    void fallIntoWater();
    void nextStep();
    void finishGame();
    void addDecorations();
    void onBack(cocos2d::CCObject* sender);
    // The last question the game asks: the tenth, or the practice's last.
    int lastQuestion() const;

    Json::Value questions{Json::arrayValue};
    bool sequenceMode = false;
    int selectedLeaf = -1;
    int step = 0;
    int questionIndex = 0;
    int score = 0;
    bool started = false;
    bool ended = false;
    std::vector<std::string> texts;
    std::vector<int> leafOrder;
    std::mt19937 random;
};
