/*
 * Turns a question text into one or two rows of place-value pictures, added as child sprites.
 * setParameters clears the previous drawing, splits the text at its operator and calls drawNumber
 * for each operand; drawNumber adds the pictures and widens width_ to the longer row. Content size
 * and scale come last because they depend on the finished width_.
 */
#include "WidgetBlock.h"

#include <algorithm>

#include "WidgetSupport.h"

using namespace cocos2d;

namespace {
const char* const kWidget = "WidgetBlock";
}

void WidgetBlock::setParameters(std::string text)
{
    removeAllChildren();
    width_ = 0.f;
    height_ = 0.f;
    if (text.size() > WidgetSupport::kMaxTextLength) {
        CCLog("%s: the text is too long (%zu characters), nothing is drawn", kWidget, text.size());
        text.clear();
    }

    // A plus sign is looked for before a minus sign, and the first match splits the text: "23+15"
    // gives 23 and 15. A leading minus also counts as the operator, so "-5" becomes the rows 0 and
    // 5.
    std::size_t op = text.find('+');
    if (op == std::string::npos) op = text.find('-');
    const bool twoOperands = op != std::string::npos;
    const int first = WidgetSupport::toInt(twoOperands ? text.substr(0, op) : text);
    const int second = twoOperands ? WidgetSupport::toInt(text.substr(op + 1)) : 0;

    if (twoOperands) {
        drawNumber(first, 220.f);
        drawNumber(second, 40.f);
    } else {
        drawNumber(first, 0.f);
    }
    height_ = twoOperands ? 400.f : 200.f;

    setContentSize(CCSize(width_, height_));
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    setScale(WidgetSupport::fitRatio(width_, 0.67f * win.width) * WidgetSupport::fitRatio(height_, 0.6f * win.height));
}

void WidgetBlock::drawNumber(int n, float y)
{
    if (n < 0 || n > kLargestOperand) {
        CCLog("%s: %d is outside 0 to %d, its row is left empty", kWidget, n, kLargestOperand);
        return;
    }
    const int thousands = n / 1000;
    const int hundreds = (n % 1000) / 100;
    const int tens = (n % 100) / 10;
    const int units = n % 10;

    float x = 0.f;
    if (thousands > 0) {
        if (CCTexture2D* t = WidgetSupport::loadPicture("widget_block_thousand.png", kWidget))
            for (int i = 0; i < thousands; ++i) WidgetSupport::addPicture(this, t, x + 200.f * i, y, 0.f, 0.f);
    }
    // x moves on even when the picture could not be loaded, so the smaller places keep their
    // positions.
    x += 200.f * thousands;
    if (hundreds > 0) {
        if (CCTexture2D* t = WidgetSupport::loadPicture("widget_block_hundred.png", kWidget))
            for (int j = 0; j < hundreds; ++j) WidgetSupport::addPicture(this, t, x + 57.f * j, y, 0.f, 0.f);
    }
    x += 57.f * hundreds;
    if (tens > 0) {
        if (CCTexture2D* t = WidgetSupport::loadPicture("widget_block_ten.png", kWidget))
            for (int k = 0; k < tens; ++k) WidgetSupport::addPicture(this, t, x + 25.f * k, y, 0.f, 0.f);
    }
    // The 25 taken off here is added back for the units and the width. For 23, x goes from 50 to
    // 25, the three units stand at x 50 and the row is 75 wide; for 0 the width is 0.
    x += 25.f * tens - 25.f;
    if (units > 0) {
        if (CCTexture2D* t = WidgetSupport::loadPicture("widget_block_unit.png", kWidget))
            for (int l = 0; l < units; ++l)
                WidgetSupport::addPicture(this, t, x + 25.f * (l / 5) + 25.f, y + 22.f * (l % 5), 0.f, 0.f);
    }
    // The row ends at the right edge of its last column of units (or of its
    // last ten when there are no units).
    const int unitColumns = (units + 4) / 5;
    width_ = std::max(width_, x + 25.f * unitColumns + 25.f);
}
