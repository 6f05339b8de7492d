// The teacher's gathering screen: while it is open the class's discovery
// goes out every frame and each pupil that joins gets a card (name and a
// "connected" mark, six a row, in the order of the pupils' ids), followed
// by a turning spinner in the next free place. The cards scroll when there
// are more than the screen holds. Start returns to the home with the class
// running; quit ends the class.
#pragma once

#include <map>
#include <string>

#include "cocos2d.h"
#include "classroom/link/ClassModeTeacher.h"

class ClassModeService;

class ConnectStudent : public cocos2d::CCLayer {
public:
    static constexpr int kTagQuit = 0;
    static constexpr int kTagStart = 1;
    static constexpr int kTagMenu = 10;
    static constexpr int kTagCards = 11;    // the clip holding the cards
    static constexpr int kTagSpinner = 12;  // in the cards' layer

    // The class name is not shown.
    static cocos2d::CCScene* scene(const std::string& className);
    CREATE_FUNC(ConnectStudent);

    bool init() override;

    // Lays the cards out from `pupils`: one card per pupil, reused from the
    // previous refresh, and the one spinner after them.
    void refreshCards();
    void poll(float dt);
    void onButton(cocos2d::CCObject* sender);

    void ccTouchesBegan(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesMoved(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesEnded(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;

    // The layer the cards and the spinner stand on (moved to scroll).
    cocos2d::CCNode* cardLayer() const { return cards; }
    // The upper end of the cards' scroll range.
    float scrollLimit() const;
    // The lower edge of the area the cards are drawn in (design points).
    float cardsBottom() const { return cardAreaBottom; }
    void bounceBack();

    ClassModeTeacher::PupilMap pupils;
    ClassModeService* service = nullptr;

private:
    cocos2d::CCNode* cards = nullptr;
    std::map<int, cocos2d::CCSprite*> cardOf;  // by user id; owned by `cards`
    float lowestCardY = 0;                     // lower edge of the lowest cell
    float cardAreaBottom = 0;                  // the floor line of the background
    float touchPrevY = 0;
    float touchCurY = 0;
};
