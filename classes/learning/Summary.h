// The practice summary: turns the answer records into stars and coins,
// stores the stars in the local results table, reports the answer history
// to the server, keeps the assignment progress in practice mode 1 and shows
// the result with falling coins and stars. It lies over the last question.
#pragma once

#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <json/json.h>

#include "cocos2d.h"
#include "cocos-ext.h"

// The answer-history document reported to the server after a practice.
using StudentHistoryBody = Json::Value;

namespace SummaryRules {

// floor(right / n × 5); 0 for an empty practice.
int starsFor(int right, int n);
// Coins of a result: the answers' coins and 5 per star.
int coinsFor(int coinSum, int stars);

// What the local result row becomes for a new result.
enum class RowAction {
    Insert,       // no row yet: insert, grant the coins
    SkipSameDay,  // five stars stored today: nothing written, nothing granted
    Update,       // better (or five) stars: rewrite the row, grant the coins
    Keep,         // equal or worse: keep the row, grant the coins
};
// `storedStar`/`storedTime` are the row's texts and `today` the date text of
// ResultDay (the game result layer reads the same rows the same way).
RowAction rowActionFor(bool rowExists, const std::string& storedStar, const std::string& storedTime, int stars,
                       const std::string& today);

}  // namespace SummaryRules

class Summary : public cocos2d::CCLayer {
public:
    static constexpr int kZOrder = 600001;
    static constexpr int kTagCoinCounter = 10;
    static constexpr int kTagCoinLabel = 11;
    static constexpr int kTagButtons = 20;
    static constexpr int kTagStarBase = 30;  // + star index
    static constexpr int kTagVerdict = 40;

    Summary();
    ~Summary() override;

    CREATE_FUNC(Summary);
    static Summary* show(cocos2d::CCNode* parent, int typeId, int practiceId, std::vector<int> indices);

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;

    // Inner steps, in the order onEnter runs them.
    void buildHistory();
    int computeStarsAndCoins();
    void finishPractice();
    void uploadHistory();
    void showResult();

    // Callbacks.
    void onHistoryUploaded(cocos2d::extension::CCHttpClient* client, cocos2d::extension::CCHttpResponse* response);
    // The upload's end: the reply's "status" once read (0 when the transfer
    // failed).
    void onHistoryAnswer(int status);
    void onCoinArrived(cocos2d::CCNode* coin);
    void showNextStar();
    void onBack(cocos2d::CCObject* sender);
    void onDoAgain(cocos2d::CCObject* sender);

    int getStars() const { return stars; }
    int getCoins() const { return coins; }
    int getAnimatedCoins() const { return animatedCoins; }
    bool getIsTest() const { return isTest; }
    const Json::Value& getHistory() const { return history; }
    cocos2d::CCMenuItemImage* getBackButton() const { return backButton; }
    cocos2d::CCMenuItemImage* getDoAgainButton() const { return doAgainButton; }
    // The request body of the history upload.
    std::string uploadBody() const;

    // Opens a practice from its first question: a game (non-zero "game_id"
    // wins) or a template; false when nothing could be opened.
    static bool openPracticeAgain(const Json::Value& practice);

protected:
    void addButtons();
    // Marks a practice row of the assignment done and checks completion.
    void completeAssignmentIfDone();

    int typeId = 0;
    int practiceId = 0;
    bool isTest = false;
    std::vector<int> practiceIndices;
    std::vector<cocos2d::CCPoint> starPositions;
    std::vector<float> starRotations;
    int animatedCoins = 0;
    int arrivedCoins = 0;
    int stars = 0;
    int starIndex = 0;
    StudentHistoryBody history;
    unsigned coinSoundId = 0;
    bool coinSoundPlaying = false;
    int coins = 0;
    std::string coinGrant;  // the grant of `coins` while the upload runs
    std::string taskIdText;
    std::map<std::string, std::string> assignmentInfo;
    std::vector<std::map<std::string, std::string>> assignmentPractices;
    bool assignmentMissing = false;
    cocos2d::CCMenuItemImage* backButton = nullptr;
    cocos2d::CCMenuItemImage* doAgainButton = nullptr;
    bool entered = false;
};
