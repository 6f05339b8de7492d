/*
 * Shows the last three digits of a number as groups of pictures for hundreds, tens and ones.
 * setNumber clears the old pictures, works out the digits, loads a picture for each digit that is
 * not 0 and places the copies; the position methods move each group right by the room the groups
 * before it take.
 */
#include "NumberModelWidget.h"

#include <string>

#include "WidgetSupport.h"

using namespace cocos2d;

namespace {
const char* const kWidget = "NumberModelWidget";

std::string pictureName(const char* place, int style)
{
    return std::string("widget_numModel_") + place + "_" + std::to_string(style) + ".png";
}
}  // namespace

CCPoint NumberModelWidget::hundredPosition(int j) { return ccp(210 + 90 * j, 500); }

CCPoint NumberModelWidget::tenPosition(int hundreds, int k) { return ccp(280 + 90 * hundreds + 20 * k, 500); }

CCPoint NumberModelWidget::onePosition(int hundreds, int tens, int l, float onesHeight)
{
    // Ones share one x and stack upwards by the picture height. For 234 that x is 350 + 180 + 60 =
    // 590.
    return ccp(350 + 90 * hundreds + 20 * tens, 450 + onesHeight * (l + 1));
}

void NumberModelWidget::setNumber(int number, int style)
{
    number_ = number;
    removeAllChildren();
    if (number < 0) {
        CCLog("%s: nothing to show for %d", kWidget, number);
        return;
    }

    // Digits from the right, stopping after three or when the rest is 0.
    int digits[3] = {0, 0, 0};
    // Higher digits are dropped: 1234 gives 4, 3 and 2, so it looks like 234, and 1000 shows
    // nothing.
    int rest = number;
    for (int place = 0; place < 3; ++place) {
        digits[place] = rest % 10;
        rest /= 10;
        if (rest == 0) break;
    }
    const int ones = digits[0], tens = digits[1], hundreds = digits[2];
    if (ones + tens + hundreds == 0) return;

    // A digit of 0 loads nothing, and its null picture makes the loop below skip that group while
    // the others still appear.
    CCTexture2D* hundredPicture = hundreds ? WidgetSupport::loadPicture(pictureName("hundred", style), kWidget)
                                           : nullptr;
    CCTexture2D* tenPicture = tens ? WidgetSupport::loadPicture(pictureName("tens", style), kWidget) : nullptr;
    CCTexture2D* onePicture = ones ? WidgetSupport::loadPicture(pictureName("ones", style), kWidget) : nullptr;

    for (int j = 0; hundredPicture && j < hundreds; ++j) {
        const CCPoint p = hundredPosition(j);
        WidgetSupport::addPicture(this, hundredPicture, p.x, p.y, 0.5f, 0.5f)->setScale(0.5f);
    }
    for (int k = 0; tenPicture && k < tens; ++k) {
        const CCPoint p = tenPosition(hundreds, k);
        WidgetSupport::addPicture(this, tenPicture, p.x, p.y, 0.5f, 0.5f)->setScale(0.5f);
    }
    for (int l = 0; onePicture && l < ones; ++l) {
        const CCPoint p = onePosition(hundreds, tens, l, onePicture->getContentSize().height);
        WidgetSupport::addPicture(this, onePicture, p.x, p.y, 0.5f, 0.5f)->setScale(0.5f);
    }
}
