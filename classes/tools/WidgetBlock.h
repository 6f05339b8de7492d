// Base-ten blocks (thousands, hundreds, tens and units) for one number, a
// sum "a+b" or a difference "a-b", one row per operand. The page centres
// the widget; it fits itself into the page.
#pragma once

#include <string>

#include "cocos2d.h"

class WidgetBlock : public cocos2d::CCSprite {
public:
    CREATE_FUNC(WidgetBlock);

    // A sum ("23+15"), a difference ("12-5") or one whole number ("7").
    void setParameters(std::string text);

    // Operands from 0 to this are drawn; larger or negative ones draw nothing.
    static constexpr int kLargestOperand = 9999;

    float getLayoutWidth() const { return width_; }
    float getLayoutHeight() const { return height_; }

protected:
    // One operand's blocks, left-aligned at x 0, their bottom at y.
    void drawNumber(int n, float y);

private:
    float width_ = 0.f;
    float height_ = 0.f;
};
