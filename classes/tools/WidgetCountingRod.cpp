/*
 * Draws a number as pictures of tens with pictures of ones to their right, both named by the
 * question text. setParameters empties the widget, cuts the text at its first two bars and hands
 * the parts to buildRods, which adds the sprites and records the covered area in width_ and
 * height_. The content size and scale are then taken from that area, so they must follow
 * buildRods.
 */
#include "WidgetCountingRod.h"

#include <algorithm>
#include <cmath>

#include "WidgetSupport.h"

using namespace cocos2d;

namespace {
const char* const kWidget = "WidgetCountingRod";
}

void WidgetCountingRod::setParameters(std::string text)
{
    removeAllChildren();
    width_ = 0.f;
    height_ = 0.f;
    // Zeroed before the checks, so that a text refused below leaves an empty widget without the
    // size of an earlier drawing.
    setContentSize(CCSizeZero);
    if (text.size() > WidgetSupport::kMaxTextLength) {
        CCLog("%s: the text is too long (%zu characters), nothing is drawn", kWidget, text.size());
        return;
    }
    const std::size_t first = text.find('|');
    // Without a first bar the second search is skipped, because npos + 1 wraps to 0 and would
    // search from the start.
    const std::size_t second = first == std::string::npos ? first : text.find('|', first + 1);
    if (second == std::string::npos) {
        CCLog("%s: \"%s\" does not name the number and both pictures, nothing is drawn", kWidget, text.c_str());
        return;
    }
    const int n = WidgetSupport::toInt(text.substr(0, first));
    buildRods(n, text.substr(first + 1, second - first - 1), text.substr(second + 1));

    setContentSize(CCSize(width_, height_));
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    const float widthLimit = 0.67f * win.width, heightLimit = 0.5f * win.height;
    const float widthScale = WidgetSupport::fitRatio(width_, widthLimit);
    const float heightScale = WidgetSupport::fitRatio(height_, heightLimit);
    // The smaller ratio satisfies both limits and keeps the pictures' proportions.
    setScale(std::min(widthScale, heightScale));
    CCLog(
        "content_width = %f\ncontent_height = %f\nwidth_size = %f\nheight_size = %f\nwidth_scale = %f\n"
        "height_scale = %f",
        width_, height_, widthLimit, heightLimit, widthScale, heightScale);
}

void WidgetCountingRod::buildRods(int n, const std::string& tenImage, const std::string& unitImage)
{
    if (n < 0 || n > kLargestNumber) {
        CCLog("%s: %d is outside 0 to %d, nothing is drawn", kWidget, n, kLargestNumber);
        return;
    }
    const int tens = n / 10, units = n % 10;
    // Both pictures must load before anything is drawn: sticks without
    // their bundles would show a different number.
    auto load = [](const std::string& name, CCTexture2D*& texture) {
        if (!WidgetSupport::isPlainPictureName(name)) {
            CCLog("%s: \"%s\" is not a picture name, nothing is drawn", kWidget, name.c_str());
            return false;
        }
        texture = WidgetSupport::loadPicture(name, kWidget);
        return texture != nullptr;
    };
    CCTexture2D* ten = nullptr;
    CCTexture2D* unit = nullptr;
    // A picture is needed only when its count is above zero: 20 draws without a usable unit
    // picture, and 0 loads nothing and keeps the size at zero.
    if (tens > 0 && !load(tenImage, ten)) return;
    if (units > 0 && !load(unitImage, unit)) return;

    float xOff = 0.f;
    // Example for 23 with a 100 x 20 ten and a 10 x 50 unit: tens go one per row, at y 0 and 20,
    // so xOff is 100 and the height 40. The three units stand at x 100, 110 and 120, giving a
    // width of 130 and a height of 50.
    if (ten) {
        const float w = ten->getContentSize().width, h = ten->getContentSize().height;
        const int per = itemsPerRow(w, h);
        for (int i = 0; i < tens; ++i) WidgetSupport::addPicture(this, ten, (i % per) * w, (i / per) * h, 0.f, 0.f);
        xOff = w * std::min(tens, per);
        // The cast keeps the fraction that ceil needs: 7 pictures at 5 per row take 2 rows, where
        // integer division would give 1.
        height_ = std::ceil(static_cast<float>(tens) / per) * h;
    }
    width_ = xOff;
    if (unit) {
        const float w2 = unit->getContentSize().width, h2 = unit->getContentSize().height;
        const int per2 = itemsPerRow(w2, h2);
        for (int j = 0; j < units; ++j)
            WidgetSupport::addPicture(this, unit, xOff + (j % per2) * w2, (j / per2) * h2, 0.f, 0.f);
        width_ = xOff + w2 * std::min(units, per2);
        height_ = std::max(height_, std::ceil(static_cast<float>(units) / per2) * h2);
    }
}
