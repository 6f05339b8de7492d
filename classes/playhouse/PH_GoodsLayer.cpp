/*
 * Lays out the goods as one long row of pages and shows one page at a time by sliding the whole
 * layer sideways. setGoods places the cells once and sets pageCount; a swipe then changes
 * currentPage, moves the selection dot and shifts the layer by one page width, while visit clips
 * the drawing to the current band. The dots hang on the parent, so they stay put while the layer
 * slides.
 */
#include "playhouse/PH_GoodsLayer.h"

#include <cmath>

#include "app/ClipRect.h"
#include "app/Globals.h"
#include "app/Utils.h"
#include "base/CCJsonText.h"
#include "playhouse/PH_MYSprite.h"

using namespace cocos2d;

namespace {

// Gives an empty string for an entry that is no object, or a key that is missing or holds no
// string, so faulty goods data still yields a cell.
std::string textOf(const Json::Value& entry, const char* key)
{
    return entry.isObject() && entry[key].isString() ? entry[key].asString() : std::string();
}

CCLabelTTF* blackLabel(const std::string& text)
{
    CCLabelTTF* label = CCLabelTTF::create(text.c_str(), "Arial", 16);
    label->setColor(ccc3(0, 0, 0));
    return label;
}

}  // namespace

bool PH_GoodsLayer::init()
{
    if (!CCLayer::init()) return false;
    setTouchEnabled(true);
    currentPage = 1;
    return true;
}

void PH_GoodsLayer::setGoods(Json::Value goods)
{
    const Json::ArrayIndex count = goods.isArray() ? goods.size() : 0;
    for (Json::ArrayIndex i = 0; i < count; ++i) {
        const Json::Value& entry = goods[i];
        CCSprite* cell = CCSprite::create("ph_market_goodsBg.png");
        if (!cell) continue;
        const CCSize size = cell->getContentSize();
        // Goods 13 lands on page 1, column 3, row (13 / 5) % 2 = 0: the upper row of the second
        // page, one step right of the middle column, which sits at 0.48 of the screen's width.
        const int page = static_cast<int>(i) / 10;
        const int column = static_cast<int>(i) % 5;
        const int row = (static_cast<int>(i) / 5) % 2;
        cell->setPosition(ccp(page * kPageWidth + 0.48f * screenWidth + (column - 2) * size.width * 1.1f,
                              0.75f * screenHeight - row * size.height * 1.1f));
        CCSprite* picture = CCSprite::createWithTexture(playhouse::textureOrPlaceholder(textOf(entry, "imgName")));
        if (picture) {
            picture->setPosition(ccp(size.width / 2, size.height / 2));
            cell->addChild(picture, 1);
        }
        CCLabelTTF* name = blackLabel(textOf(entry, "goodsName"));
        name->setPosition(ccp(size.width / 2, 0.9f * size.height));
        cell->addChild(name, 1);
        CCLabelTTF* price = blackLabel(formatInt(entry.isObject() ? jsonNumberToInt(entry["price"]) : 0));
        price->setAnchorPoint(ccp(0, 0.5f));
        price->setPosition(ccp(size.width / 3, 0.075f * size.height));
        cell->addChild(price, 1);
        // The tag carries the index in the goods array; a cell that could not be made leaves a gap
        // and does not shift the others.
        addChild(cell, 0, kTagFirstCell + static_cast<int>(i));
    }

    // A started page counts as a whole one: 23 goods give 3 pages, none give 0. It is set before
    // the parent is looked up, so paging has its limit even without dots.
    pageCount = static_cast<int>(std::ceil(count / 10.0));
    CCNode* parent = getParent();
    if (!parent) return;
    float dotWidth = 0;
    for (int p = 0; p < pageCount; ++p) {
        CCSprite* dot = CCSprite::create("ph_market_dot_normal.png");
        if (!dot) continue;
        dotWidth = dot->getContentSize().width;
        // Dots stand three dot widths apart, centred as a row: with 3 pages the offsets are -1, 0
        // and 1 steps.
        dot->setPosition(ccp(0.48f * screenWidth + (p - (pageCount - 1) / 2.0f) * dotWidth * 3, 0.32f * screenHeight));
        parent->addChild(dot, 1, kTagFirstDot + p);
    }
    CCSprite* selection = CCSprite::create("ph_market_dot_selected.png");
    if (selection) {
        selection->setPosition(ccp(0.48f * screenWidth - (pageCount - 1) / 2.0f * dotWidth * 3, 0.32f * screenHeight));
        parent->addChild(selection, 1, kTagSelectionDot);
    }
}

// index counts from 0 while currentPage counts from 1, hence the callers' currentPage - 1. Without
// a parent or a matching dot nothing moves.
void PH_GoodsLayer::moveSelectionDot(int index)
{
    CCNode* parent = getParent();
    if (!parent) return;
    CCNode* selection = parent->getChildByTag(kTagSelectionDot);
    CCNode* dot = parent->getChildByTag(kTagFirstDot + index);
    if (selection && dot) selection->setPosition(dot->getPosition());
}

void PH_GoodsLayer::ccTouchesBegan(CCSet* touches, CCEvent*)
{
    CCTouch* touch = touches ? static_cast<CCTouch*>(touches->anyObject()) : nullptr;
    if (touch) touchStartX = touch->getLocation().x;
}

// Compares screen positions, which do not shift with the sliding layer. A finger going from 500 to
// 470 moves 30 units and turns to the next page; exactly 20 is not enough. At the first and last
// page a swipe further out does nothing, so the layer's shift stays in step with currentPage.
void PH_GoodsLayer::ccTouchesEnded(CCSet* touches, CCEvent*)
{
    CCTouch* touch = touches ? static_cast<CCTouch*>(touches->anyObject()) : nullptr;
    if (!touch) return;
    const float endX = touch->getLocation().x;
    if (touchStartX - endX > kSwipeDistance && currentPage < pageCount) {
        ++currentPage;
        moveSelectionDot(currentPage - 1);
        runAction(CCMoveBy::create(0.5f, ccp(-kPageWidth, 0)));
    } else if (endX - touchStartX > kSwipeDistance && currentPage > 1) {
        --currentPage;
        moveSelectionDot(currentPage - 1);
        runAction(CCMoveBy::create(0.5f, ccp(kPageWidth, 0)));
    }
}

void PH_GoodsLayer::visit()
{
    // Only the band of the current page shows; the pages beside it wait
    // outside, ready to slide in.
    const CCSize frame = CCEGLView::sharedOpenGLView()->getFrameSize();
    // The clip is given in frame pixels, not layout units. On a screen 1024 units wide shown in
    // 2048 pixels k is 2, so the band starts at pixel 83 and is 1800 wide.
    const float k = frame.width / screenWidth;
    ClipRect clip(static_cast<int>((0.48f * screenWidth - kPageWidth / 2) * k), 0, static_cast<int>(kPageWidth * k),
                  static_cast<int>(frame.height));
    CCLayer::visit();
}
