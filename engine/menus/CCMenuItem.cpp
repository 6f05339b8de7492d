/*
 * Implements the items a menu presses: a plain item that calls a target, one that swaps up to
 * three images, one that loads those images from files or sprite frames, and one that cycles
 * through sub-items. Pressing shows through selected and unselected, and activate delivers the
 * callback. Each subclass extends these steps by calling the base version, which keeps the flags
 * and the target. The image items keep one child per state and choose which is visible, while the
 * toggle keeps its sub-items in a retained array and has just the current one as a child.
 */
#include "menus/CCMenuItem.h"

#include <cstdarg>

#include "platform/CCCommon.h"
#include "sprites/CCSprite.h"
#include "sprites/CCSpriteFrame.h"

NS_CC_BEGIN

namespace {
// Tags given to child nodes. The toggle finds its shown sub-item again through kCurrentItem; the
// image items keep pointers to their children instead. The cast is needed because that literal
// doesn't fit in a signed int.
const int kNormalTag = 0x1;
const int kSelectedTag = 0x2;
const int kDisableTag = 0x3;
const int kCurrentItem = (int)0xc0c05001;
}  // namespace

// ---- CCMenuItem ----

CCMenuItem::~CCMenuItem() = default;

CCMenuItem* CCMenuItem::create() { return CCMenuItem::create(nullptr, nullptr); }

CCMenuItem* CCMenuItem::create(CCObject* rec, SEL_MenuHandler selector)
{
    CCMenuItem* item = new CCMenuItem();
    item->initWithTarget(rec, selector);
    item->autorelease();
    return item;
}

// Stores the target without retaining it, so the target has to outlive the item or be replaced
// through setTarget. m_bEnabled is written directly, which avoids running a subclass's setEnabled
// before its images or sub-items exist.
bool CCMenuItem::initWithTarget(CCObject* rec, SEL_MenuHandler selector)
{
    CCNodeRGBA::init();
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_pListener = rec;
    m_pfnSelector = selector;
    m_bEnabled = true;
    m_bSelected = false;
    return true;
}

void CCMenuItem::setTarget(CCObject* rec, SEL_MenuHandler selector)
{
    m_pListener = rec;
    m_pfnSelector = selector;
}

// The item's box in its parent's space, ignoring scale. At position (100, 50) with size 40x20 and
// anchor (0.5, 0.5) it is (80, 40, 40, 20).
CCRect CCMenuItem::rect()
{
    const CCSize& size = getContentSize();
    const CCPoint& pos = getPosition();
    const CCPoint& anchor = getAnchorPoint();
    return CCRect(pos.x - size.width * anchor.x, pos.y - size.height * anchor.y, size.width, size.height);
}

void CCMenuItem::selected() { m_bSelected = true; }

void CCMenuItem::unselected() { m_bSelected = false; }

// Does nothing when disabled or when either target or selector is missing. The callback gets this
// item as sender, and no member is read after it returns, so it may change the target.
void CCMenuItem::activate()
{
    if (!m_bEnabled) return;
    CCObject* listener = m_pListener;
    SEL_MenuHandler selector = m_pfnSelector;
    if (listener && selector) (listener->*selector)(this);
}

// ---- CCMenuItemSprite ----

CCMenuItemSprite* CCMenuItemSprite::create(CCNode* normal, CCNode* selected, CCNode* disabled)
{
    return CCMenuItemSprite::create(normal, selected, disabled, nullptr, nullptr);
}

CCMenuItemSprite* CCMenuItemSprite::create(CCNode* normal, CCNode* selected, CCObject* target, SEL_MenuHandler selector)
{
    return CCMenuItemSprite::create(normal, selected, nullptr, target, selector);
}

CCMenuItemSprite* CCMenuItemSprite::create(CCNode* normal, CCNode* selected, CCNode* disabled, CCObject* target,
                                           SEL_MenuHandler selector)
{
    CCMenuItemSprite* item = new CCMenuItemSprite();
    item->initWithNormalSprite(normal, selected, disabled, target, selector);
    item->autorelease();
    return item;
}

bool CCMenuItemSprite::initWithNormalSprite(CCNode* normal, CCNode* selected, CCNode* disabled, CCObject* target,
                                            SEL_MenuHandler selector)
{
    // The base init comes first because it sets m_bEnabled, which the image setters read to decide
    // what is visible.
    CCMenuItem::initWithTarget(target, selector);
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    if (m_pNormalImage) setContentSize(m_pNormalImage->getContentSize());
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// Puts image in the given slot member and removes the previous child with cleanup; a null image
// just empties the slot. The old pointer must not be used after the removal, which may free it.
// Visibility is left to the caller, so each setter follows with updateImagesVisibility.
void CCMenuItemSprite::replaceImage(CCNode*& slot, CCNode* image, int tag)
{
    if (image == slot) return;
    if (image) {
        addChild(image, 0, tag);
        // With the anchor at its lower-left corner, an unmoved image starts at the item's origin
        // and covers the content box from there.
        image->setAnchorPoint(CCPoint(0, 0));
    }
    if (slot) removeChild(slot, true);
    slot = image;
}

void CCMenuItemSprite::setNormalImage(CCNode* image)
{
    if (image == m_pNormalImage) return;
    replaceImage(m_pNormalImage, image, kNormalTag);
    // The normal image sets the content size, and with it the area CCMenu tests for touches.
    // Clearing the image keeps the last size.
    if (image) setContentSize(image->getContentSize());
    updateImagesVisibility();
}

void CCMenuItemSprite::setSelectedImage(CCNode* image)
{
    if (image == m_pSelectedImage) return;
    replaceImage(m_pSelectedImage, image, kSelectedTag);
    updateImagesVisibility();
}

void CCMenuItemSprite::setDisabledImage(CCNode* image)
{
    if (image == m_pDisabledImage) return;
    replaceImage(m_pDisabledImage, image, kDisableTag);
    updateImagesVisibility();
}

void CCMenuItemSprite::selected()
{
    CCMenuItem::selected();
    // Without a normal image the pressed flag is set but no child changes. Without a selected
    // image the normal one stays up, so the press isn't visible.
    if (!m_pNormalImage) return;
    if (m_pDisabledImage) m_pDisabledImage->setVisible(false);
    if (m_pSelectedImage) {
        m_pNormalImage->setVisible(false);
        m_pSelectedImage->setVisible(true);
    } else {
        m_pNormalImage->setVisible(true);
    }
}

void CCMenuItemSprite::unselected()
{
    CCMenuItem::unselected();
    if (m_pNormalImage) m_pNormalImage->setVisible(true);
    if (m_pSelectedImage) m_pSelectedImage->setVisible(false);
    if (m_pDisabledImage) m_pDisabledImage->setVisible(false);
}

void CCMenuItemSprite::setEnabled(bool bEnabled)
{
    // An unchanged value returns early, which keeps a pressed look from being reset for nothing.
    if (m_bEnabled == bEnabled) return;
    CCMenuItem::setEnabled(bEnabled);
    updateImagesVisibility();
}

// Picks the resting look: the disabled image if the item is disabled and has one, otherwise the
// normal image. The selected image is hidden in both cases, so swapping an image during a press
// drops the pressed look until selected runs again.
void CCMenuItemSprite::updateImagesVisibility()
{
    bool showDisabled = !m_bEnabled && m_pDisabledImage;
    if (m_pNormalImage) m_pNormalImage->setVisible(!showDisabled);
    if (m_pSelectedImage) m_pSelectedImage->setVisible(false);
    if (m_pDisabledImage) m_pDisabledImage->setVisible(showDisabled);
}

// ---- CCMenuItemImage ----

CCMenuItemImage* CCMenuItemImage::create()
{
    CCMenuItemImage* item = new CCMenuItemImage();
    if (item->init()) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool CCMenuItemImage::init() { return initWithNormalImage(nullptr, nullptr, nullptr, nullptr, nullptr); }

CCMenuItemImage* CCMenuItemImage::create(const char* normal, const char* selected)
{
    return CCMenuItemImage::create(normal, selected, nullptr, nullptr, nullptr);
}

CCMenuItemImage* CCMenuItemImage::create(const char* normal, const char* selected, const char* disabled)
{
    return CCMenuItemImage::create(normal, selected, disabled, nullptr, nullptr);
}

CCMenuItemImage* CCMenuItemImage::create(const char* normal, const char* selected, CCObject* target,
                                         SEL_MenuHandler selector)
{
    return CCMenuItemImage::create(normal, selected, nullptr, target, selector);
}

CCMenuItemImage* CCMenuItemImage::create(const char* normal, const char* selected, const char* disabled,
                                         CCObject* target, SEL_MenuHandler selector)
{
    CCMenuItemImage* item = new CCMenuItemImage();
    item->initWithNormalImage(normal, selected, disabled, target, selector);
    item->autorelease();
    return item;
}

bool CCMenuItemImage::initWithNormalImage(const char* normal, const char* selected, const char* disabled,
                                          CCObject* target, SEL_MenuHandler selector)
{
    auto load = [](const char* file) -> CCNode* {
        // A null or empty path means the slot is left empty on purpose and isn't logged. A failed
        // load is logged and also gives an empty slot, so the item is still created.
        if (!file || !*file) return nullptr;
        CCSprite* s = CCSprite::create(file);
        if (!s) CCLog("CCMenuItemImage: cannot load image \"%s\"", file);
        return s;
    };
    return initWithNormalSprite(load(normal), load(selected), load(disabled), target, selector);
}

void CCMenuItemImage::setNormalSpriteFrame(CCSpriteFrame* frame)
{
    // A null frame clears the slot. Otherwise a new sprite is made on each call, so passing the
    // same frame again still replaces the child.
    setNormalImage(frame ? CCSprite::createWithSpriteFrame(frame) : nullptr);
}

void CCMenuItemImage::setSelectedSpriteFrame(CCSpriteFrame* frame)
{
    setSelectedImage(frame ? CCSprite::createWithSpriteFrame(frame) : nullptr);
}

void CCMenuItemImage::setDisabledSpriteFrame(CCSpriteFrame* frame)
{
    setDisabledImage(frame ? CCSprite::createWithSpriteFrame(frame) : nullptr);
}

// ---- CCMenuItemToggle ----

CCMenuItemToggle::~CCMenuItemToggle() { CC_SAFE_RELEASE(m_pSubItems); }

// The list must end with nullptr; a null first item gives an empty toggle.
CCMenuItemToggle* CCMenuItemToggle::createWithTarget(CCObject* target, SEL_MenuHandler selector, CCMenuItem* item, ...)
{
    CCArray* items = CCArray::create();
    va_list args;
    va_start(args, item);
    for (CCMenuItem* i = item; i; i = va_arg(args, CCMenuItem*)) items->addObject(i);
    va_end(args);
    return createWithTarget(target, selector, items);
}

CCMenuItemToggle* CCMenuItemToggle::createWithTarget(CCObject* target, SEL_MenuHandler selector, CCArray* menuItems)
{
    CCMenuItemToggle* t = new CCMenuItemToggle();
    t->initWithTarget(target, selector, menuItems);
    t->autorelease();
    return t;
}

CCMenuItemToggle* CCMenuItemToggle::create() { return createWithTarget(nullptr, nullptr, CCArray::create()); }

CCMenuItemToggle* CCMenuItemToggle::create(CCMenuItem* item)
{
    CCMenuItemToggle* t = new CCMenuItemToggle();
    t->initWithItem(item);
    t->autorelease();
    return t;
}

bool CCMenuItemToggle::initWithItem(CCMenuItem* item)
{
    CCArray* items = CCArray::create();
    if (item) items->addObject(item);
    return initWithTarget(nullptr, nullptr, items);
}

bool CCMenuItemToggle::initWithTarget(CCObject* target, SEL_MenuHandler selector, CCArray* menuItems)
{
    CCMenuItem::initWithTarget(target, selector);
    // Works on a copy of the caller's array, so a later addSubItem doesn't alter the caller's
    // list.
    setSubItems(menuItems ? CCArray::createWithArray(menuItems) : CCArray::create());
    // UINT32_MAX stands for no selection. It makes the next call see index 0 as a change, and it
    // stays in place when the array is empty.
    m_uSelectedIndex = UINT32_MAX;
    setSelectedIndex(0);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// Takes a reference to the new array and gives up the one on the old, matching the release in the
// destructor. The shown child and the index aren't touched here; initWithTarget resets them itself
// afterwards.
void CCMenuItemToggle::setSubItems(CCArray* items)
{
    if (items == m_pSubItems) return;
    CC_SAFE_RETAIN(items);
    CC_SAFE_RELEASE(m_pSubItems);
    m_pSubItems = items;
}

void CCMenuItemToggle::addSubItem(CCMenuItem* item)
{
    if (!item) return;
    m_pSubItems->addObject(item);
    // The first item added to an empty toggle becomes the shown one; later additions leave the
    // selection alone.
    if (m_uSelectedIndex == UINT32_MAX) setSelectedIndex(0);
}

CCMenuItem* CCMenuItemToggle::selectedItem()
{
    return static_cast<CCMenuItem*>(m_pSubItems ? m_pSubItems->objectAtIndex(m_uSelectedIndex) : nullptr);
}

// Swaps the shown child. The current index, or one past the end, is ignored, so callers get no
// error for a bad value.
void CCMenuItemToggle::setSelectedIndex(unsigned int index)
{
    if (index == m_uSelectedIndex || !m_pSubItems || index >= m_pSubItems->count()) return;
    m_uSelectedIndex = index;
    // Removed without cleanup because the sub-item will be shown again later; the array's
    // reference keeps it alive meanwhile. This runs before the new child is added, so the tag
    // finds the old one.
    if (CCNode* current = getChildByTag(kCurrentItem)) current->removeFromParentAndCleanup(false);
    CCMenuItem* item = static_cast<CCMenuItem*>(m_pSubItems->objectAtIndex(index));
    addChild(item, 0, kCurrentItem);
    const CCSize& s = item->getContentSize();
    setContentSize(s);
    // The toggle takes the sub-item's size and centres it: an 80x30 item goes to (40, 15), which
    // fills the toggle exactly with the default centred anchor.
    item->setPosition(CCPoint(s.width / 2, s.height / 2));
}

void CCMenuItemToggle::activate()
{
    if (m_bEnabled && m_pSubItems && m_pSubItems->count() > 0) {
        // The new state is in place before the target hears of the tap.
        setSelectedIndex((m_uSelectedIndex + 1) % m_pSubItems->count());
    }
    // The base call tells the toggle's own target; the sub-items' activate isn't called. When
    // disabled, neither the index nor the target is touched.
    CCMenuItem::activate();
}

void CCMenuItemToggle::selected()
{
    CCMenuItem::selected();
    if (CCMenuItem* item = selectedItem()) item->selected();
}

void CCMenuItemToggle::unselected()
{
    CCMenuItem::unselected();
    // CCMenu calls unselected before activate, so the press is undone on the sub-item that was
    // showing, before activate moves to the next one.
    if (CCMenuItem* item = selectedItem()) item->unselected();
}

void CCMenuItemToggle::setEnabled(bool enabled)
{
    if (m_bEnabled == enabled) return;
    CCMenuItem::setEnabled(enabled);
    // Hidden sub-items are updated along with the shown one, so whichever is shown next already
    // has the matching state.
    if (m_pSubItems)
        for (CCObject* o : m_pSubItems->getVector()) static_cast<CCMenuItem*>(o)->setEnabled(enabled);
}

NS_CC_END
