/*
 * Builds menus, turns a touch into a press on one of their items, and lays the items out in a
 * column or row. The static creators all end in createWithArray, which runs initWithArray. A touch
 * goes from ccTouchBegan through ccTouchMoved to ccTouchEnded or ccTouchCancelled, and these share
 * m_eState and m_pSelectedItem. Removing the pressed item or leaving the scene resets the same two
 * fields, so no press outlives its item.
 */
#include "menus/CCMenu.h"

#include <algorithm>

#include "base/CCDirector.h"
#include "touch/CCTouch.h"
#include "touch/CCTouchDispatcher.h"

NS_CC_BEGIN

CCMenu* CCMenu::create() { return CCMenu::createWithArray(nullptr); }

CCMenu* CCMenu::create(CCMenuItem* item, ...)
{
    va_list args;
    va_start(args, item);
    CCMenu* menu = createWithItems(item, args);
    va_end(args);
    return menu;
}

// Reads items until the first nullptr, so a list without that terminator would read past its
// arguments. A null first item gives an empty menu. The caller keeps ownership of args and calls
// va_end.
CCMenu* CCMenu::createWithItems(CCMenuItem* item, va_list args)
{
    CCArray* items = CCArray::create();
    for (CCMenuItem* i = item; i; i = va_arg(args, CCMenuItem*)) items->addObject(i);
    return createWithArray(items);
}

CCMenu* CCMenu::createWithItem(CCMenuItem* item) { return CCMenu::create(item, nullptr); }

CCMenu* CCMenu::createWithArray(CCArray* pArrayOfItems)
{
    CCMenu* menu = new CCMenu();
    if (menu->initWithArray(pArrayOfItems)) {
        menu->autorelease();
        return menu;
    }
    delete menu;
    return nullptr;
}

bool CCMenu::init() { return initWithArray(nullptr); }

bool CCMenu::initWithArray(CCArray* pArrayOfItems)
{
    if (!CCLayerRGBA::init()) return false;
    // Priority and mode are set before touch is enabled, so touch handling starts with both in
    // place.
    setTouchPriority(kCCMenuHandlerPriority);
    setTouchMode(kCCTouchesOneByOne);
    setTouchEnabled(true);
    m_bEnabled = true;

    // The menu covers the window, centred, and its origin is its position.
    CCSize winSize = CCDirector::sharedDirector()->getWinSize();
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    setContentSize(winSize);
    // In a 960x640 window the menu sits at (480, 320), so an item at (0, 0) appears in the middle
    // of the window.
    setPosition(CCPoint(winSize.width / 2, winSize.height / 2));

    if (pArrayOfItems) {
        int z = 0;
        for (CCObject* o : pArrayOfItems->getVector()) {
            // z grows for skipped entries too: an item, a non-item and an item get orders 0 and 2.
            if (CCMenuItem* item = dynamic_cast<CCMenuItem*>(o)) addChild(item, z);
            ++z;
        }
    }
    m_pSelectedItem = nullptr;
    m_eState = kCCMenuStateWaiting;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void CCMenu::addChild(CCNode* child) { CCLayerRGBA::addChild(child); }

void CCMenu::addChild(CCNode* child, int zOrder) { CCLayerRGBA::addChild(child, zOrder); }

void CCMenu::addChild(CCNode* child, int zOrder, int tag)
{
    // A null child fails this check as well, since the cast of null gives null.
    CCAssert(dynamic_cast<CCMenuItem*>(child) != nullptr, "a menu only holds CCMenuItem objects");
    CCLayerRGBA::addChild(child, zOrder, tag);
}

void CCMenu::removeChild(CCNode* child, bool cleanup)
{
    // The selection is dropped before the base class removes the child, because the removal may
    // free the item and leave m_pSelectedItem dangling.
    if (child == m_pSelectedItem) {
        m_pSelectedItem = nullptr;
        m_eState = kCCMenuStateWaiting;
    }
    CCLayerRGBA::removeChild(child, cleanup);
}

void CCMenu::onExit()
{
    // A press still in progress is undone without activating the item, so it doesn't come back
    // highlighted and the menu can claim touches again.
    if (m_eState == kCCMenuStateTrackingTouch) {
        if (m_pSelectedItem) {
            m_pSelectedItem->unselected();
            m_pSelectedItem = nullptr;
        }
        m_eState = kCCMenuStateWaiting;
    }
    CCLayerRGBA::onExit();
}

void CCMenu::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(), true);
}

void CCMenu::setHandlerPriority(int newPriority)
{
    m_nTouchPriority = newPriority;
    CCDirector::sharedDirector()->getTouchDispatcher()->setPriority(newPriority, this);
}

// Returns the first hit in child order, so where items overlap the earlier child wins. The touch
// is converted into the item's own space, hence the rectangle's origin is zeroed and just its size
// counts.
CCMenuItem* CCMenu::itemForTouch(CCTouch* touch)
{
    CCPoint location = touch->getLocation();
    if (!m_pChildren) return nullptr;
    for (CCObject* o : m_pChildren->getVector()) {
        CCMenuItem* item = dynamic_cast<CCMenuItem*>(o);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        CCPoint local = item->convertToNodeSpace(location);
        CCRect r = item->rect();
        r.origin = CCPoint(0, 0);
        if (r.containsPoint(local)) return item;
    }
    return nullptr;
}

bool CCMenu::ccTouchBegan(CCTouch* touch, CCEvent* event)
{
    // While one touch is tracked the state isn't waiting, so a second finger is refused.
    if (m_eState != kCCMenuStateWaiting || !m_bVisible || !m_bEnabled) return false;
    for (CCNode* c = m_pParent; c; c = c->getParent())
        if (!c->isVisible()) return false;
    m_pSelectedItem = itemForTouch(touch);
    if (!m_pSelectedItem) return false;
    m_eState = kCCMenuStateTrackingTouch;
    m_pSelectedItem->selected();
    return true;
}

void CCMenu::ccTouchEnded(CCTouch* touch, CCEvent* event)
{
    // Selection and state are cleared before the callback runs, so an onExit it triggers finds no
    // press to undo. A finger lifted off the items leaves item null and nothing fires.
    CCMenuItem* item = m_pSelectedItem;
    m_pSelectedItem = nullptr;
    m_eState = kCCMenuStateWaiting;
    if (!item) return;
    // The callback may remove the menu or the item (a screen closing itself).
    retain();
    item->retain();
    item->unselected();
    item->activate();
    item->release();
    release();
}

void CCMenu::ccTouchCancelled(CCTouch* touch, CCEvent* event)
{
    if (m_pSelectedItem) m_pSelectedItem->unselected();
    m_pSelectedItem = nullptr;
    m_eState = kCCMenuStateWaiting;
}

void CCMenu::ccTouchMoved(CCTouch* touch, CCEvent* event)
{
    // Tracking continues with a null selection when the finger slides off, so sliding back, or
    // onto another item, selects again. The item under the last move is the one that fires.
    if (m_eState != kCCMenuStateTrackingTouch) return;
    CCMenuItem* current = itemForTouch(touch);
    if (current == m_pSelectedItem) return;
    if (m_pSelectedItem) m_pSelectedItem->unselected();
    m_pSelectedItem = current;
    if (m_pSelectedItem) m_pSelectedItem->selected();
}

void CCMenu::alignItemsVertically() { alignItemsVerticallyWithPadding(5); }

void CCMenu::alignItemsVerticallyWithPadding(float padding)
{
    if (!m_pChildren) return;
    // Starting at -padding cancels the gap added after the last item. Two items 40 high with
    // padding 5 give 85, so y starts at 42.5 and the centres land at 22.5 and -22.5, balanced
    // about the menu's origin.
    float height = -padding;
    for (CCObject* o : m_pChildren->getVector()) {
        CCNode* n = static_cast<CCNode*>(o);
        height += n->getContentSize().height * n->getScaleY() + padding;
    }
    float y = height / 2.0f;
    for (CCObject* o : m_pChildren->getVector()) {
        CCNode* n = static_cast<CCNode*>(o);
        float h = n->getContentSize().height * n->getScaleY();
        n->setPosition(CCPoint(0, y - h / 2.0f));
        y -= h + padding;
    }
}

void CCMenu::alignItemsHorizontally() { alignItemsHorizontallyWithPadding(5); }

void CCMenu::alignItemsHorizontallyWithPadding(float padding)
{
    if (!m_pChildren) return;
    // Widths 100 and 50 with padding 10 total 160, so x starts at -80 and the centres land at -30
    // and 55. Scale counts towards the width; hidden children take up room too.
    float width = -padding;
    for (CCObject* o : m_pChildren->getVector()) {
        CCNode* n = static_cast<CCNode*>(o);
        width += n->getContentSize().width * n->getScaleX() + padding;
    }
    float x = -width / 2.0f;
    for (CCObject* o : m_pChildren->getVector()) {
        CCNode* n = static_cast<CCNode*>(o);
        float w = n->getContentSize().width * n->getScaleX();
        n->setPosition(CCPoint(x + w / 2.0f, 0));
        x += w + padding;
    }
}

NS_CC_END
