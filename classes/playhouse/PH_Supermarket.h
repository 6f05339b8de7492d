// The supermarket: the pupil opens one of six categories, browses its goods,
// sees one in detail and buys it with coins after a confirmation. Bought
// goods join the document of the room they belong to, or the storage of the
// overview; small goods fall into the shopping cart, a small Box2D world at
// the right of the screen, and every sixth one fills a cart indicator and
// empties the cart.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>
#include <json/json.h>

#include "cocos2d.h"

class PH_Supermarket : public cocos2d::CCLayer {
public:
    // The market on `page`: 0 the category list, 1 to 6 a category.
    static cocos2d::CCScene* scene(int page);
    CREATE_FUNC(PH_Supermarket);
    ~PH_Supermarket() override;
    bool init() override;

    void prepare(int page);
    void showPage(int page);
    void buildCategories();
    void showDetail(int index);
    void showBuyAlert();
    void buyGoods();
    // Writes every document that was read; a document that could not be
    // read is never written over.
    void saveDocuments();
    void onMenu(cocos2d::CCObject* sender);
    void ccTouchesBegan(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesMoved(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesEnded(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;

    // The cart's world (32 points per metre).
    void buildGround();
    cocos2d::CCSprite* addGoodsBody(const std::string& image, cocos2d::CCPoint position);
    void dropIntoCart(const std::string& image);
    void emptyCart();
    void stepWorld(float dt);

    static constexpr float kPointsPerMetre = 32.f;
    static constexpr int kCartLimit = 35;
    enum : int {
        kTagMenu = 0,
        kTagBuy = 1,
        kTagConfirm = 2,
        kTagCancel = 3,
        kTagDetail = 4,
        kTagCoinLabel = 5,
        kTagGoodsLayer = 6,
        kTagBuyAlert = 7,
        kTagCart = 1,
        kTagFirstIndicator = 50,
        kTagLeave = 100,
        kTagBack = 200,
        kTagFirstTile = 300,
        kTagInCart = 10000,
        kTagRemoved = -1,
    };

    Json::Value currentGoods;            // the goods of the open category
    std::vector<Json::Value> documents;  // by house id; null when not read
    std::vector<bool> documentRead;      // whether each document was read whole
    std::vector<std::string> documentPaths;
    int selectedIndex = 0;
    int page = 0;
    int cartCount = 0;
    std::unique_ptr<b2World> world;

private:
    void showMessage(const std::string& text);
};
