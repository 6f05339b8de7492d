// The practices of one classroom courseware as a column of numbered tabs
// under the courseware's name. A tap opens the practice in the dynamic
// template: a plain practice over this screen, a courseware page in its place.
#pragma once

#include <string>

#include "cocos2d.h"
#include "database/DBService.h"

class Synchronous_Practice : public cocos2d::CCLayer {
public:
    static constexpr int kTagBack = 123654;
    static constexpr int kTagFirstTab = 0;  // + the practice's index in rows

    // rows: the practices as DBService::syn_practice_getPracticesOfCourseware gives them.
    static cocos2d::CCScene* scene(const DBService::Rows& rows);
    CREATE_FUNC(Synchronous_Practice);

    bool init() override;
    void buildTabs();
    void onBack(cocos2d::CCObject* sender);
    void clampTabs();
    // Opens the practice of tab index (0-based); false when its stored
    // document cannot be read (a message tells so).
    bool openPractice(size_t index);

    void ccTouchesBegan(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesMoved(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesEnded(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;

    float getListY() const { return listY; }
    const std::string& getTitle() const { return title; }
    cocos2d::CCNode* pressed() const { return pressedTab; }

private:
    DBService::Rows rows;
    std::string title;
    float listY = 0;
    bool moved = false;
    float previousY = 0;
    float currentY = 0;
    cocos2d::CCNode* pressedTab = nullptr;  // a child of this screen while set
};
