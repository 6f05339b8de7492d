/*
 * Puts together the class pop-up from the background picture, the scrolling rows above it and the
 * close button on top. Closing looks up the teacher's home through the shared parent, so the
 * pop-up is expected to stand beside it in the scene.
 */
#include "classroom/SelecteClassBG.h"

#include "app/Globals.h"
#include "classroom/SelecteClassLayer.h"
#include "classroom/TeacherMain.h"

using namespace cocos2d;

bool SelecteClassBG::init()
{
    if (!CCLayer::init()) return false;
    const float W = screenWidth, H = screenHeight;
    CCSprite* background = CCSprite::create("teacher_bg_selectclass.png");

    SelecteClassLayer* rows = SelecteClassLayer::create();
    rows->setPosition(screenCenter);
    addChild(rows, 1, kTagList);
    // Set before buildRows, which spaces the rows by viewHeight; the list's visit uses all three
    // for its clipping.
    rows->background = background;
    rows->viewWidth = 0.95f * background->getContentSize().width;
    rows->viewHeight = 0.95f * background->getContentSize().height;
    rows->buildRows();

    background->setPosition(screenCenter);
    addChild(background, 0);

    CCMenuItemImage* close = CCMenuItemImage::create("teacher_bt_closeselect_N.png", "teacher_bt_closeselect_S.png",
                                                     this, menu_selector(SelecteClassBG::onClose));
    close->setAnchorPoint(ccp(1, 1));
    close->setPosition(ccp(W / 2 + rows->viewWidth / 2, H / 2 + rows->viewHeight / 2));
    CCMenu* menu = CCMenu::createWithItem(close);
    menu->setPosition(CCPointZero);
    // Before the rows, which take every other touch.
    menu->setHandlerPriority(SelecteClassLayer::kTouchPriority - 1);
    addChild(menu, 2, kTagMenu);
    return true;
}

SelecteClassLayer* SelecteClassBG::list() { return dynamic_cast<SelecteClassLayer*>(getChildByTag(kTagList)); }

void SelecteClassBG::onClose(CCObject*)
{
    // A step of this lookup may come back null, and then the toggle is left alone; the pop-up
    // still goes.
    CCNode* scene = getParent();
    CCNode* home = scene ? scene->getChildByTag(TeacherMain::kTagLayer) : nullptr;
    CCNode* menu = home ? home->getChildByTag(TeacherMain::kTagMenu) : nullptr;
    if (auto* toggle =
            dynamic_cast<CCMenuItemToggle*>(menu ? menu->getChildByTag(TeacherMain::kTagClassToggle) : nullptr))
        toggle->setSelectedIndex(0);
    // Comes last, because the parent's reference may be the one keeping this object alive.
    removeFromParentAndCleanup(true);
}
