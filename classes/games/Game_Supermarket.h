// The supermarket game: a child brings goods to the checkout and pays with a
// note; the pupil lays the change on the counter from the cash drawer and
// confirms with the drawer's OK strip. Amounts are whole jiao. One scene per
// question, carrying the turn and the score.
#pragma once

#include <string>
#include <vector>

#include <json/json.h>

#include "cocos2d.h"

class Game_Supermarket : public cocos2d::CCLayer {
public:
    static constexpr int kTagCounter = 1;
    static constexpr int kTagDrawer = 2;
    static constexpr int kTagChild = 3;
    static constexpr int kTagAccounts = 4;
    static constexpr int kTagPaymentNote = 0;  // in the child
    static constexpr int kPlaces = 15;
    static constexpr int kMoneyKinds = 10;
    static constexpr int kAreaOk = 10;

    static cocos2d::CCScene* scene(const Json::Value& questions, int turn, int score);
    CREATE_FUNC(Game_Supermarket);

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchEnded(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void onBack(cocos2d::CCObject* sender);

    // `add`: money of kind `index` (0 to 9) onto the first free place;
    // otherwise the piece at place `index` back into the drawer.
    void addOrRemoveMoney(int index, bool add);
    // With −1: the first free place, now taken, or −1 when all 15 are taken.
    // With a place: that place when it was free, now taken, else −1.
    int takeSlot(int place);
    void submitChange();

    // "10" + yuan + "0" + jiao for 100: both parts always, joined directly.
    // A question the shop can play: "content" names the payment and the
    // bill (whole jiao), and the payment covers the bill.
    static bool playable(const Json::Value& question);
    static std::string formatMoney(int jiao);
    // The goods picture's scale: it fits 202 × 111 and is never enlarged.
    static float goodsScale(const cocos2d::CCSize& size);
    // Jiao given by money kind 0 to 9, and the touch areas 0 to 10 in the
    // drawer's coordinates (10 is the OK strip).
    static int moneyValue(int kind);
    static cocos2d::CCRect moneyArea(int area);
    // Where the piece on place 0 to 14 lies, in the counter's coordinates.
    static cocos2d::CCPoint placePoint(int place);

    int getTurn() const { return turn; }
    int getScore() const { return score; }
    int getPayment() const { return payment; }
    int getBill() const { return bill; }
    int getChange() const { return change; }
    bool isPlaceTaken(int place) const { return place >= 0 && place < kPlaces && taken[place]; }
    bool isPaying() const { return paying; }

private:
    void setupTurn();
    void initMoneyAreas();
    void showGoods();
    void showDialog();
    void walkIn();
    cocos2d::CCFiniteTimeAction* walkAwayAction();
    void showPayment();
    void showLocker();
    void updateAccounts();
    void playRight();
    void playWrong();
    void clearTray();
    void nextTurn();
    cocos2d::CCSpriteFrame* childFrame(int sheet, float x);
    cocos2d::CCAnimate* childFrames(const std::vector<std::pair<int, float>>& frames, float delay);

    Json::Value questions{Json::arrayValue};
    cocos2d::CCRect areas[kAreaOk + 1];
    int turn = 0;
    int payment = 0;
    int bill = 0;
    int change = 0;
    int score = 0;
    bool taken[kPlaces] = {};
    bool started = false;
    bool paying = false;
    bool leaving = false;
    std::vector<std::string> images;
    std::string line;
};
