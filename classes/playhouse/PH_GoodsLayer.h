// The supermarket's goods grid: cells of ten to a page (two rows of five),
// each further page 900 units to the right of the one before, paged by
// sideways swipes and clipped to a band 900 units wide around 0.48 of the
// screen's width. The page dots and the selection dot go on the parent (the
// supermarket), which also handles taps on the cells.
#pragma once

#include <json/json.h>

#include "cocos2d.h"

class PH_GoodsLayer : public cocos2d::CCLayer {
public:
    CREATE_FUNC(PH_GoodsLayer);
    bool init() override;

    // Builds the cells and the dots for an array of goods entries. Call it
    // once, after the layer was added to its parent (the dots go there).
    void setGoods(Json::Value goods);
    void moveSelectionDot(int index);

    void ccTouchesBegan(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesEnded(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void visit() override;

    int getCurrentPage() const { return currentPage; }
    int getPageCount() const { return pageCount; }

    enum : int { kTagFirstCell = 1000, kTagFirstDot = 100, kTagSelectionDot = 0 };
    static constexpr float kPageWidth = 900.f;
    static constexpr float kSwipeDistance = 20.f;

private:
    float touchStartX = 0;
    int currentPage = 1;
    int pageCount = 0;
};
