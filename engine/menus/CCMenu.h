#pragma once
#include <cstdarg>
#include "menus/CCMenuItem.h"
#include "nodes/CCLayer.h"

NS_CC_BEGIN

enum {
    kCCMenuHandlerPriority = -128,
};

typedef enum {
    kCCMenuStateWaiting,
    kCCMenuStateTrackingTouch,
} tCCMenuState;

// A layer of CCMenuItems. It is a targeted touch handler (priority -128 unless
// changed) that swallows, and claims a touch only when it lands on an
// enabled, visible item while the menu and all its ancestors are visible and
// the menu is enabled. The item under the finger shows as selected; the item
// fires on release inside it.
class CCMenu : public CCLayerRGBA {
public:
    CCMenu() = default;
    ~CCMenu() override = default;

    static CCMenu* create();
    // Items ended by nullptr.
    static CCMenu* create(CCMenuItem* item, ...);
    static CCMenu* createWithArray(CCArray* pArrayOfItems);
    static CCMenu* createWithItem(CCMenuItem* item);
    static CCMenu* createWithItems(CCMenuItem* firstItem, va_list args);

    bool init() override;
    bool initWithArray(CCArray* pArrayOfItems);

    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);

    // Moves the menu's registration to another priority.
    void setHandlerPriority(int newPriority);

    void addChild(CCNode* child) override;
    void addChild(CCNode* child, int zOrder) override;
    void addChild(CCNode* child, int zOrder, int tag) override;
    void removeChild(CCNode* child, bool cleanup) override;
    using CCLayerRGBA::removeChild;

    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
    void ccTouchCancelled(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
    void onExit() override;

    virtual bool isEnabled() { return m_bEnabled; }
    virtual void setEnabled(bool value) { m_bEnabled = value; }

    // Not in the 2.x API: the item being pressed, for tests.
    CCMenuItem* getSelectedItem() { return m_pSelectedItem; }

protected:
    CCMenuItem* itemForTouch(CCTouch* touch);

    bool m_bEnabled = false;
    tCCMenuState m_eState = kCCMenuStateWaiting;
    CCMenuItem* m_pSelectedItem = nullptr;
};

NS_CC_END
