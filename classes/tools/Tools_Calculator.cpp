/*
 * Shows a calculator panel that can be dragged and keeps within the screen. Setup builds the panel
 * and its two labels first, because the key, screen and label places are all fractions of the
 * panel's size. A pressed key passes its tag to the key logic, and the labels are refreshed when
 * that reports a change to show. Dragging goes through the same positioning method as outside
 * callers, which clamps with margins kept in step with the panel's scale and anchor.
 */
#include "tools/Tools_Calculator.h"

#include <algorithm>

#include "app/Globals.h"

USING_NS_CC;

namespace {
const char* const kPanelPicture = "tools_calculator_bg.png";
const float kLabelHeight = 34.f;
const float kFontSize = 32.f;

// Columns count from the left and rows from the bottom, both from 1. A half means midway between
// two places: key 10 sits between columns 1 and 2 of the lowest row.
struct KeyPlace {
    float column, row;
};
// Grid places of keys 1..22 (index = tag - 1).
const KeyPlace kKeyPlaces[Tools_Calculator::kKeyCount] = {
    {1, 2}, {2, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3},    {1, 4}, {2, 4}, {3, 4}, {1.5f, 1}, {3, 1},
    {4, 3}, {4, 4}, {4, 5}, {3, 5}, {2, 5}, {4, 1.5f}, {1, 5}, {1, 6}, {2, 6}, {3, 6},    {4, 6},
};

std::string keyPicture(int n, const char* state)
{
    return "tools_calculator_keyboard_" + std::to_string(n) + "_" + state + ".png";
}
}  // namespace

// Places become half steps, so 1.5 is a whole index: column 1.5 gives c = 2 and x = 2.5 w / 9, and
// row 1 gives r = 1 and y = 3 h / 31. Row 7.5 gives r = 14, which has its own height just above
// that of row 7. Other values fall back to the middle of the panel.
CCPoint Tools_Calculator::keyPosition(float w, float h, float column, float row)
{
    const int c = static_cast<int>(column * 2 - 1);
    const int r = static_cast<int>(row * 2 - 1);
    const float x = (c >= 1 && c <= 7) ? w * (c + 0.5f) / 9.f : w / 2.f;
    float y = h / 2.f;
    if (r >= 1 && r <= 13)
        y = h * (2 * r + 1) / 31.f;
    else if (r == 14)
        y = h * 27.5f / 31.f;
    return ccp(x, y);
}

// Makes a key 69/372 of the panel's width: a picture 138 wide on a panel 372 wide gets 69 / 138 =
// 0.5. Without a usable width the scale stays 1.
float Tools_Calculator::keyScale(float w, float keyPictureWidth)
{
    return keyPictureWidth > 0 ? w * 69.f / 372.f / keyPictureWidth : 1.f;
}

Tools_Calculator* Tools_Calculator::create()
{
    Tools_Calculator* calculator = new Tools_Calculator();
    if (!calculator->init()) {
        delete calculator;
        return nullptr;
    }
    calculator->autorelease();
    return calculator;
}

Tools_Calculator* Tools_Calculator::createAt(const CCPoint& position, float height)
{
    Tools_Calculator* calculator = create();
    if (!calculator) return nullptr;
    // The height comes first, as it renews the margins that setPanelPosition clamps with.
    calculator->setPanelHeight(height);
    calculator->setPanelPosition(position);
    return calculator;
}

Tools_Calculator* Tools_Calculator::createDefault() { return createAt(screenCenter, screenHeight / 2); }

Tools_Calculator* Tools_Calculator::createWithHeight(float height) { return createAt(screenCenter, height); }

Tools_Calculator* Tools_Calculator::createWithPosition(const CCPoint& position)
{
    return createAt(position, screenHeight / 2);
}

bool Tools_Calculator::init()
{
    if (!CCLayer::init()) return false;
    buildPanel();
    if (!panel_) return false;
    const CCSize size = panel_->getContentSize();
    const float w = size.width, h = size.height;

    // Loaded only to measure it; the scale found here serves the whole keyboard, the close button
    // and the screen.
    CCSprite* keyOne = CCSprite::create(keyPicture(1, "N").c_str());
    const float s = keyScale(w, keyOne ? keyOne->getContentSize().width : 0);

    CCMenu* menu = CCMenu::create();
    menu->setPosition(CCPointZero);
    for (int n = 1; n <= kKeyCount; ++n) {
        CCMenuItemImage* key = CCMenuItemImage::create(keyPicture(n, "N").c_str(), keyPicture(n, "S").c_str(), this,
                                                       menu_selector(Tools_Calculator::onKey));
        // A key that cannot be created is left out, and the others keep their tags and places.
        if (!key) continue;
        key->setTag(n);
        key->setScale(s);
        key->setPosition(keyPosition(w, h, kKeyPlaces[n - 1].column, kKeyPlaces[n - 1].row));
        menu->addChild(key);
    }
    CCMenuItemImage* close = CCMenuItemImage::create("tools_calculator_close.png", "tools_cal_close_act.png", this,
                                                     menu_selector(Tools_Calculator::onKey));
    if (close) {
        close->setScale(s * 0.8f);
        close->setPosition(ccp(0.98f * w, 0.98f * h));
        menu->addChild(close, 2, kCloseTag);
    }
    panel_->addChild(menu);

    CCSprite* screen = CCSprite::create("tools_calculator_screen.png");
    if (screen) {
        screen->setScale(s);
        screen->setPosition(keyPosition(w, h, 2.5f, 7.5f));
        panel_->addChild(screen);
    }
    // Both labels share one box and position: the number is aligned right and the operator left,
    // so they stand at opposite ends of the same line.
    const CCPoint labelAt = ccpAdd(keyPosition(w, h, 2.5f, 7), ccp(0, 5));
    displayLabel->setPosition(labelAt);
    operatorLabel->setPosition(labelAt);
    panel_->addChild(displayLabel);
    panel_->addChild(operatorLabel);

    keys_.log = [](const std::string& line) { CCLog("%s", line.c_str()); };
    addChild(panel_);
    return true;
}

void Tools_Calculator::buildPanel()
{
    panel_ = CCSprite::create(kPanelPicture);
    if (!panel_) return;
    const CCSize size = panel_->getContentSize();
    const CCSize box(size.width * 3 / 4, kLabelHeight);
    displayLabel =
        CCLabelTTF::create("", "Arial", kFontSize, box, kCCTextAlignmentRight, kCCVerticalTextAlignmentBottom);
    operatorLabel =
        CCLabelTTF::create("", "Arial", kFontSize, box, kCCTextAlignmentLeft, kCCVerticalTextAlignmentBottom);
    displayLabel->setColor(ccBLACK);
    operatorLabel->setColor(ccBLACK);
    top = bottom = size.height / 2;
    left = right = size.width / 2;
}

void Tools_Calculator::onEnter()
{
    // Lower priorities are asked first. Menus register at -128, so a key gets its touch before the
    // panel at -127 can take it for a drag. The last argument swallows claimed touches, keeping
    // them from targeted delegates behind.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, -127, true);
    CCLayer::onEnter();
}

void Tools_Calculator::onExit()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    CCLayer::onExit();
}

void Tools_Calculator::setPanelHeight(float height)
{
    if (!panel_) return;
    const float unscaled = panel_->getContentSize().height;
    if (unscaled <= 0) return;
    // The height is capped at the screen's: asking for 384 with a picture 512 high gives 0.75. The
    // position is not clamped again here.
    panel_->setScale(std::min(screenHeight, height) / unscaled);
    updateMargins();
}

// The margins are the distances from the anchor to the panel's edges on screen: a scaled width of
// 200 with anchor x 0.25 gives left 50 and right 150. They must be renewed after a change of scale
// or anchor.
void Tools_Calculator::updateMargins()
{
    const CCPoint anchor = panel_->getAnchorPoint();
    const CCSize size = panel_->getContentSize();
    const float scale = panel_->getScale();
    top = (1 - anchor.y) * size.height * scale;
    bottom = anchor.y * size.height * scale;
    right = (1 - anchor.x) * size.width * scale;
    left = anchor.x * size.width * scale;
}

bool Tools_Calculator::setPanelPosition(const CCPoint& position)
{
    if (!panel_) return false;
    float x = position.x, y = position.y;
    // With a screen 1024 wide and right 150, x = 1000 becomes 874. The left and bottom checks come
    // second, so a panel too large for the screen keeps its left and bottom edges visible.
    if (x + right > screenWidth) x = screenWidth - right;
    if (x - left < 0) x = left;
    if (y + top > screenHeight) y = screenHeight - top;
    if (y - bottom < 0) y = bottom;
    panel_->setPosition(ccp(x, y));
    return true;
}

bool Tools_Calculator::setPanelAnchorPoint(const CCPoint& anchor)
{
    if (!panel_ || anchor.x < 0 || anchor.x > 1 || anchor.y < 0 || anchor.y > 1) return false;
    // Only the anchor changes, not the position, so the panel shifts on screen until it is placed
    // again.
    panel_->setAnchorPoint(anchor);
    updateMargins();
    return true;
}

std::string Tools_Calculator::getDisplayText() { return displayLabel ? displayLabel->getString() : std::string(); }

bool Tools_Calculator::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    if (!panel_ || !isVisible()) return false;
    const CCPoint at = convertTouchToNodeSpace(touch);
    if (!panel_->boundingBox().containsPoint(at)) return false;
    const CCPoint position = panel_->getPosition();
    // Remembering the distance from the finger to the panel's position keeps the panel from
    // jumping to the finger: touched at 200 with the panel at 500 the offset is 300, and a move to
    // 250 puts it at 550.
    dragOffsetX = position.x - at.x;
    dragOffsetY = position.y - at.y;
    return true;
}

void Tools_Calculator::ccTouchMoved(CCTouch* touch, CCEvent*)
{
    const CCPoint at = convertTouchToNodeSpace(touch);
    setPanelPosition(ccp(at.x + dragOffsetX, at.y + dragOffsetY));
}

void Tools_Calculator::ccTouchEnded(CCTouch*, CCEvent*) {}

void Tools_Calculator::onKey(CCObject* sender)
{
    CCNode* key = dynamic_cast<CCNode*>(sender);
    if (!key) return;
    // The close button shares this callback and is told apart by its tag, so closing never reaches
    // the key logic.
    if (key->getTag() == kCloseTag) {
        // The menu is still handling the touch that pressed the key: keep the
        // panel alive until the frame's pool drains.
        retain();
        removeFromParentAndCleanup(true);
        autorelease();
        return;
    }
    if (keys_.press(key->getTag())) showTexts();
}

void Tools_Calculator::showTexts()
{
    displayLabel->setString(keys_.display().c_str());
    operatorLabel->setString(keys_.operatorSign().c_str());
}
