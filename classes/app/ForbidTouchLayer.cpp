#include "app/ForbidTouchLayer.h"

USING_NS_CC;

bool TouchBlockerLayer::initWithOpacity(GLubyte opacity)
{
    return CCLayerColor::initWithColor(ccc4(125, 125, 125, opacity));
}

void TouchBlockerLayer::onEnter()
{
    // Register before the children enter, as any layer does: a menu on the
    // blocker at the same priority then registers later and is asked first,
    // so the blocker's own buttons stay usable.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, TOUCH_PRIORITY, true);
    CCLayerColor::onEnter();
}

void TouchBlockerLayer::onExit()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    CCLayerColor::onExit();
}

bool TouchBlockerLayer::ccTouchBegan(CCTouch*, CCEvent*)
{
    CCNode* parent = getParent();
    if (parent && parent->getChildByTag(PANEL_TAG)) {
        retain();
        parent->removeChildByTag(PANEL_TAG, true);
        removeFromParentAndCleanup(true);
        release();
    }
    return true;
}

ForbidTouchLayer* ForbidTouchLayer::create()
{
    ForbidTouchLayer* layer = new ForbidTouchLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ForbidTouchLayer::init() { return initWithOpacity(10); }

ForbidMaskLayer* ForbidMaskLayer::create()
{
    ForbidMaskLayer* layer = new ForbidMaskLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ForbidMaskLayer::init() { return initWithOpacity(100); }
