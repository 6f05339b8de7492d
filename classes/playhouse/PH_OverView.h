// The hub of the play-house: the picture of the whole house, whose rooms open
// when tapped, the things in storage, and the way back to the chapter list.
#pragma once

#include <json/json.h>

#include "cocos2d.h"

class PH_OverView : public cocos2d::CCLayer {
public:
    // The hub with the hub document (a copy).
    static cocos2d::CCScene* scene(Json::Value homeDocument);
    CREATE_FUNC(PH_OverView);
    bool init() override;
    void ccTouchesEnded(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;

    void showDocument(const Json::Value& homeDocument);
    // The house (room) whose areas hold the point, the lowest index first;
    // -1 for none.
    int houseAt(cocos2d::CCPoint p) const;
    // Opens room `house` from its installed file; false when it cannot be read.
    bool openHouse(int house);
    void onBack(cocos2d::CCObject* sender);
    // The outings' buttons: 1 the adoption shop, 2 the trip to the fishing place.
    void onMenuButton(cocos2d::CCObject* sender);

    Json::Value homeDocument;
    enum : int { kTagStoredThing = 1000, kTagMenu = 10 };
};
