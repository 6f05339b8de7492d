#include "playhouse/PH_OverView.h"

#include "app/Globals.h"
#include "learning/ChapterScene.h"
#include "playhouse/PH_Adopt.h"
#include "playhouse/PH_MYSprite.h"
#include "playhouse/PH_OnTheWay.h"
#include "playhouse/PH_RoomScenes.h"
#include "playhouse/PlayHouseDocuments.h"
#include "playhouse/PlayHouseGeometry.h"

using namespace cocos2d;

CCScene* PH_OverView::scene(Json::Value homeDocument)
{
    CCScene* scene = CCScene::create();
    PH_OverView* layer = PH_OverView::create();
    scene->addChild(layer);
    layer->showDocument(homeDocument);
    return scene;
}

bool PH_OverView::init()
{
    if (!CCLayer::init()) return false;
    // The picture is laid out for a 1366-wide screen, as the house areas of
    // the installed hub document are, and shifted by the same margin.
    CCSprite* background = CCSprite::createWithTexture(playhouse::textureOrPlaceholder("ph_homeview_bg.png"));
    if (background) {
        background->setAnchorPoint(ccp(0, 0));
        background->setPosition(ccp(-sideMarginX, 0));
        addChild(background, -1);
    }
    CCMenuItemImage* back = CCMenuItemImage::create("ph_homeview_bt_back_N.png", "ph_homeview_bt_back_S.png", this,
                                                    menu_selector(PH_OverView::onBack));
    CCMenu* menu = CCMenu::create();
    menu->setPosition(CCPointZero);
    if (back) {
        back->setPosition(ccp(screenWidth - 70, screenHeight - 70));
        menu->addChild(back, 0, 4);
    }
    const struct {
        const char *normal, *pressed;
        float y;
        int tag;
    } outings[] = {{"ph_homeview_bt_fishing_N.png", "ph_homeview_bt_fishing_S.png", 0.74f, 2},
                   {"ph_homeview_bt_adopt_N.png", "ph_homeview_bt_adopt_S.png", 0.59f, 1}};
    for (const auto& outing : outings) {
        CCMenuItemImage* item = CCMenuItemImage::create(outing.normal, outing.pressed, this,
                                                        menu_selector(PH_OverView::onMenuButton));
        if (!item) continue;
        item->setPosition(ccp(0.18f * screenWidth, outing.y * screenHeight));
        menu->addChild(item, 0, outing.tag);
    }
    addChild(menu, 10, kTagMenu);
    setTouchEnabled(true);
    return true;
}

void PH_OverView::showDocument(const Json::Value& doc)
{
    homeDocument = doc;
    const Json::Value& things = doc.isObject() ? doc["temporaryThings"] : Json::Value::nullSingleton();
    if (!things.isArray()) return;
    for (Json::ArrayIndex i = 0; i < things.size(); ++i) {
        const Json::Value& thing = things[i];
        if (!thing.isObject()) continue;
        PH_MYSprite* shown = PH_MYSprite::createWithPicture(thing["imgName"].isString() ? thing["imgName"].asString() : "");
        const playhouse::Point p = playhouse::docPoint(thing, "pos");
        shown->setPosition(ccp(p.x, p.y));
        addChild(shown, 100, kTagStoredThing + static_cast<int>(i));
    }
}

int PH_OverView::houseAt(CCPoint p) const
{
    const Json::Value& houses = homeDocument.isObject() ? homeDocument["houses"] : Json::Value::nullSingleton();
    if (!houses.isArray()) return -1;
    for (Json::ArrayIndex k = 0; k < houses.size() && k < 7; ++k) {
        const Json::Value& areas = houses[k].isObject() ? houses[k]["areas"] : Json::Value::nullSingleton();
        if (!areas.isArray()) continue;
        for (const Json::Value& quad : areas) {
            Json::Value holder;
            holder["q"] = quad;
            if (playhouse::isPointInQuad(playhouse::docQuad(holder, "q"), {p.x, p.y})) return static_cast<int>(k);
        }
    }
    return -1;
}

bool PH_OverView::openHouse(int house)
{
    const Json::Value& entry = homeDocument["houses"][house];
    const std::string fileName = entry["filePath"].isString() ? entry["filePath"].asString() : "";
    Json::Value room;
    if (fileName.empty() || !playhouse::RoomDocument::read(playhouse::documentPath(fileName), room) ||
        !room.isObject()) {
        CCLog("play-house: room file \"%s\" cannot be read", fileName.c_str());
        return false;
    }
    CCDirector::sharedDirector()->replaceScene(PH_Room::scene(house, room, fileName));
    return true;
}

void PH_OverView::ccTouchesEnded(CCSet* touches, CCEvent*)
{
    CCTouch* touch = touches ? static_cast<CCTouch*>(touches->anyObject()) : nullptr;
    if (!touch) return;
    const int house = houseAt(convertToNodeSpace(touch->getLocation()));
    if (house >= 0) openHouse(house);
}

void PH_OverView::onBack(CCObject*)
{
    CCDirector::sharedDirector()->replaceScene(CCTransitionMoveInR::create(0.5f, ChapterScene::scene(1)));
}

void PH_OverView::onMenuButton(CCObject* sender)
{
    CCNode* item = dynamic_cast<CCNode*>(sender);
    if (!item) return;
    if (item->getTag() == 1) CCDirector::sharedDirector()->replaceScene(PH_Adopt::scene());
    if (item->getTag() == 2) CCDirector::sharedDirector()->replaceScene(PH_OnTheWay::scene(PH_OnTheWay::kToFishing));
}
