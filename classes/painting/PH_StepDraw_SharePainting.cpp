/*
 * Shows one painting without letting it be edited: scene() makes the view, loadPainting() hands
 * the text to the canvas and adds the buttons, and paintingRead() withdraws replay if the text
 * proves damaged. Both buttons report to onButton(), which tells them apart by tag.
 */
#include "painting/PH_StepDraw_SharePainting.h"

#include "app/Globals.h"
#include "painting/PH_StepDraw_Gallery.h"

using namespace cocos2d;

namespace {
constexpr int kGallerySharedTab = 0;
}

CCScene* PH_StepDraw_SharePainting::scene(std::string paintingJson, std::string)
{
    CCScene* scene = CCScene::create();
    PH_StepDraw_SharePainting* view = new PH_StepDraw_SharePainting();
    if (!view->init()) {
        delete view;
        return scene;
    }
    // Only a view whose init() succeeded enters the autorelease pool; the pool would release a
    // deleted one again. addChild() then keeps it alive.
    view->autorelease();
    scene->addChild(view);
    view->loadPainting(std::move(paintingJson));
    return scene;
}

void PH_StepDraw_SharePainting::loadPainting(std::string json)
{
    createCanvas(std::move(json));
    createBackButton(menu_selector(PH_StepDraw_SharePainting::onButton));
    CCMenu* menu = CCMenu::create();
    menu->setPosition(ccp(0, 0));
    addChild(menu, 1);
    replayButton = captionedButton(kTagReplay, "replay", 33, menu_selector(PH_StepDraw_SharePainting::onButton));
    // Anchored at its top right corner, the button keeps a 3% margin from both screen edges
    // whatever its image size.
    replayButton->setAnchorPoint(ccp(1, 1));
    replayButton->setPosition(ccp(screenWidth * 0.97f, screenHeight * 0.97f));
    menu->addChild(replayButton);
}

void PH_StepDraw_SharePainting::paintingRead()
{
    // A painting that could not be read has nothing to replay: no button
    // that looks as if it would.
    if (replayButton && painting->isDamaged()) {
        replayButton->setVisible(false);
        replayButton->setEnabled(false);
    }
}

void PH_StepDraw_SharePainting::onButton(CCObject* sender)
{
    CCNode* item = dynamic_cast<CCNode*>(sender);
    if (!item) return;
    if (item->getTag() == kTagBack)
        CCDirector::sharedDirector()->replaceScene(PH_StepDraw_Gallery::scene(kGallerySharedTab));
    if (item->getTag() == kTagReplay) startReplay();
}
