// The adoption shop: a grid of children (and pets) from the adoption
// document "ph_adopt.json", a card with the chosen one's picture, name, sex,
// age, price and introduction, and the adopt button. Adopting costs the
// price in coins, marks the entry as adopted and adds its character to the
// parlour as a free thing; the back button leads to the parlour.
#pragma once

#include <json/json.h>

#include "cocos2d.h"

class PH_Adopt : public cocos2d::CCLayer {
public:
    enum : int {
        kTagShopMenu = 0,
        kTagBack = 1,
        kTagAdopt = 2,
        kTagConfirm = 3,
        kTagCancel = 4,
        kTagCard = 5,
        kTagCoins = 6,
        kTagConfirmation = 7,
        kTagFirstChild = 100,
    };

    static cocos2d::CCScene* scene();
    CREATE_FUNC(PH_Adopt);
    ~PH_Adopt() override;
    bool init() override;

    void buildShop();
    void showCard(int buttonTag);
    void onShopButton(cocos2d::CCObject* sender);
    void askToAdopt();
    // Writes the parlour with the new character and the catalogue with the
    // entry marked, then takes the coins. Refused, costing nothing, when a
    // document could not be read, when coins are short, or when a write
    // fails (the files are then as they were). True when adopted.
    bool adoptSelected();

    // Where an entry's button stands, and its adopted badge when the shop is
    // built (row step 1.1 button heights) and right after adopting (row
    // step 0.45 H).
    static cocos2d::CCPoint buttonPosition(int index);
    static cocos2d::CCPoint badgeAfterAdoption(int index);

    Json::Value adoptDocument;
    Json::Value catalogue;
    Json::Value parlourDocument;
    int selectedChild = 0;
    // Both documents were read: only then may the shop write them.
    bool documentsRead = false;

private:
    void addBadge(cocos2d::CCPoint at);
    cocos2d::CCMenu* shopMenu();
};
