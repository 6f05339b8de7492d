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

    float getLayoutWidth() const { return m_width; }
    float getLayoutHeight() const { return m_height; }

protected:
    // One operand's blocks, left-aligned at x 0, their bottom at y.
    void drawNumber(int n, float y);

private:
    float m_width = 0.f;
    float m_height = 0.f;
};
