/*
 * Builds the price question from a panel with its text and a separate menu with the two buttons,
 * both placed around the screen centre and added to the caller's layer.
 */
#include "playhouse/CoinQuestion.h"

#include <cstdio>

#include "app/Globals.h"
#include "app/LanguagePack.h"

using namespace cocos2d;

namespace playhouse {

bool addCoinQuestion(CCNode* layer, int price, CCObject* target, SEL_MenuHandler handler, int confirmTag, int cancelTag)
{
    const float W = screenWidth, H = screenHeight;
    CCSprite* panel = CCSprite::create("ph_market_alert_bg.png");
    // This test comes before the layer is touched, so a false result means that nothing was added
    // to it.
    if (!panel) return false;
    panel->setPosition(screenCenter);
    layer->addChild(panel);
    const CCSize size = panel->getContentSize();
    char text[256];
    std::snprintf(text, sizeof text, "%s%d", LanguagePack::getStringForKey("CoinAlert").c_str(), price);
    CCLabelTTF* label = CCLabelTTF::create(text, "Arial", 32, CCSize(0.9f * size.width, 0.7f * size.height),
                                           kCCTextAlignmentLeft, kCCVerticalTextAlignmentTop);
    label->setColor(ccc3(0, 0, 0));
    label->setAnchorPoint(ccp(0, 1));
    label->setPosition(ccp(0.05f * size.width, 0.9f * size.height));
    panel->addChild(label);
    CCMenu* menu = CCMenu::create();
    menu->setPosition(CCPointZero);
    // The side factor puts confirm to the left and cancel to the right: on a panel 400 wide they
    // stand 100 either side of the screen's middle.
    const struct {
        const char *normal, *pressed;
        float side;
        int tag;
    } buttons[] = {{"ph_market_bt_sure_N.png", "ph_market_bt_sure_S.png", -1, confirmTag},
                   {"ph_market_bt_cancel_N.png", "ph_market_bt_cancel_S.png", 1, cancelTag}};
    for (const auto& b : buttons) {
        CCMenuItemImage* item = CCMenuItemImage::create(b.normal, b.pressed, target, handler);
        // A missing button picture drops only that button; the other is still added and the result
        // stays true.
        if (!item) continue;
        item->setPosition(ccp(W / 2 + b.side * 0.25f * size.width, H / 2 - 0.25f * size.height));
        menu->addChild(item, 0, b.tag);
    }
    layer->addChild(menu, 1);
    return true;
}

}  // namespace playhouse
