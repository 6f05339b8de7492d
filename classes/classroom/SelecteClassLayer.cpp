/*
 * Shows a column of class rows that scrolls inside the pop-up and starts a class when one is
 * tapped. A touch marks the row under it, a move drops the mark and drags the content instead, and
 * a release either starts the class or lets the rows settle. The owner has to set background,
 * viewWidth and viewHeight before calling buildRows.
 */
#include "classroom/SelecteClassLayer.h"

#include "app/Globals.h"
#include "classroom/ClassModeService.h"
#include "classroom/ClassScreenRules.h"
#include "classroom/ConnectStudent.h"
#include "classroom/SelecteClassBG.h"
#include "classroom/TeacherMain.h"
#include "learning/PracticeState.h"

using namespace cocos2d;

bool SelecteClassLayer::init()
{
    if (!CCLayer::init()) return false;
    pressedRow = nullptr;
    // A layer ignores its anchor by default. With these two calls its centre goes to its position,
    // so a layer placed at the screen's centre has the same coordinates as the screen.
    setAnchorPoint(ccp(0.5f, 0.5f));
    ignoreAnchorPointForPosition(false);
    return true;
}

void SelecteClassLayer::onEnter()
{
    CCLayer::onEnter();
    // Swallows the touches it claims, and ccTouchBegan claims each one, so delegates after it in
    // priority get none. onExit has to undo this, as the dispatcher holds on to its delegate.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

void SelecteClassLayer::onExit()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    CCLayer::onExit();
}

void SelecteClassLayer::buildRows()
{
    const float W = screenWidth, H = screenHeight;
    removeAllChildrenWithCleanup(true);
    pressedRow = nullptr;
    content = CCLayer::create();
    content->setPosition(CCPointZero);
    addChild(content);
    // With viewHeight 500 and a screen 800 high the first row's centre lies at 560 and the next at
    // 490.
    nextY = 0.32f * viewHeight + H / 2;
    for (int i = 0; i < kRows; ++i) {
        CCSprite* row = CCSprite::create("teacher_bt_selectclass_N.png");
        row->setPosition(ccp(W / 2, nextY));
        CCLabelTTF* label = CCLabelTTF::create("class 1", "Arial", 32);
        label->setColor(ccBLACK);
        label->setPosition(ccp(row->getContentSize().width / 2, row->getContentSize().height / 2));
        row->addChild(label);
        nextY -= 0.14f * viewHeight;
        // The tags run on without a gap, because ccTouchBegan takes the first missing tag as the
        // end of the rows.
        content->addChild(row, 1, kTagFirstRow + i);
    }
    nextY -= 0.1f * viewHeight;
}

float SelecteClassLayer::scrollLimit() const { return classscreens::scrollLimit(nextY); }

void SelecteClassLayer::visit()
{
    if (!isVisible()) return;
    const float W = screenWidth, H = screenHeight;
    // The view is the background's middle, wherever the pop-up stands.
    CCPoint centre = ccp(W / 2, H / 2);
    if (background && background->getParent())
        centre = background->getParent()->convertToWorldSpace(background->getPosition());
    CCEGLView* view = CCDirector::sharedDirector()->getOpenGLView();
    // The clipping stops 0.08 of viewHeight short of the top: with viewHeight 500 around a centre
    // at 400, rows show from 150 to 610.
    view->setScissorInPoints(centre.x - viewWidth / 2, centre.y - viewHeight / 2, viewWidth, 0.92f * viewHeight);
    CCLayer::visit();
    view->disableScissor();
}

bool SelecteClassLayer::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    touchPrevY = touchCurY = touch->getLocation().y;
    pressedRow = nullptr;
    if (!content) return true;
    // Rows are compared in the content's coordinates, so a scrolled list still finds the row under
    // the finger.
    const CCPoint p = content->convertTouchToNodeSpace(touch);
    for (int tag = kTagFirstRow;; ++tag) {
        CCSprite* row = dynamic_cast<CCSprite*>(content->getChildByTag(tag));
        if (!row) break;
        if (row->boundingBox().containsPoint(p)) {
            row->setTexture(CCTextureCache::sharedTextureCache()->addImage("teacher_bt_selectclass_S.png"));
            pressedRow = row;
            break;
        }
    }
    return true;
}

void SelecteClassLayer::ccTouchMoved(CCTouch* touch, CCEvent*)
{
    touchPrevY = touchCurY;
    touchCurY = touch->getLocation().y;
    if (pressedRow) {
        pressedRow->setTexture(CCTextureCache::sharedTextureCache()->addImage("teacher_bt_selectclass_N.png"));
        pressedRow = nullptr;
    }
    if (content)
        content->setPositionY(content->getPositionY() + touch->getLocation().y - touch->getPreviousLocation().y);
}

void SelecteClassLayer::ccTouchEnded(CCTouch*, CCEvent*)
{
    if (pressedRow) {
        pressedRow->setTexture(CCTextureCache::sharedTextureCache()->addImage("teacher_bt_selectclass_N.png"));
        // Cleared first, since startClass can take the picker and this list off the scene.
        pressedRow = nullptr;
        startClass();
        return;
    }
    classscreens::endDrag(content, scrollLimit(), touchCurY - touchPrevY);
}

void SelecteClassLayer::ccTouchCancelled(CCTouch* touch, CCEvent* event)
{
    // A cancelled touch starts nothing; the rows settle as after a drag.
    if (pressedRow) {
        pressedRow->setTexture(CCTextureCache::sharedTextureCache()->addImage("teacher_bt_selectclass_N.png"));
        pressedRow = nullptr;
    }
    // With pressedRow null this goes to the settling branch and cannot reach startClass.
    ccTouchEnded(touch, event);
}

void SelecteClassLayer::bounceBack() { classscreens::bounceBack(content, scrollLimit()); }

bool SelecteClassLayer::startClass()
{
    CCDirector* director = CCDirector::sharedDirector();
    // The class that may still run ends first: its link holds the port.
    if (director->getNotificationNode()) director->setNotificationNode(nullptr);
    SelecteClassBG* picker = dynamic_cast<SelecteClassBG*>(getParent());
    CCNode* scene = picker ? picker->getParent() : nullptr;
    CCNode* home = scene ? scene->getChildByTag(TeacherMain::kTagLayer) : nullptr;
    ClassModeService* service = ClassModeService::createOrExplain(home ? home : scene);
    if (!service) {
        isInClass = false;
        // The picker goes so that the message beneath it shows; this list
        // goes with it, kept alive until the frame ends.
        retain();
        autorelease();
        if (picker) picker->onClose(nullptr);
        return false;
    }
    isInClass = true;
    // The director keeps the notification node across scenes, so the service outlives the scene
    // replaced next. Setting the node to null, as at the top, lets go of it.
    director->setNotificationNode(service);
    director->replaceScene(CCTransitionProgressInOut::create(0.3f, ConnectStudent::scene("")));
    return true;
}
