/*
 * Turns one text into a block of repeated child sprites and sizes the widget around them.
 * setParameters checks the whole text before it loads the picture, so a refused text leaves no
 * children and a content size of zero. The layout methods add the sprites and leave their extent
 * in width_ and height_, which setParameters reads afterwards for the content size and the scale.
 */
#include "WidgetTidyPicture.h"

#include <algorithm>

#include "WidgetSupport.h"

using namespace cocos2d;

namespace {
const char* const kWidget = "WidgetTidyPicture";
}

void WidgetTidyPicture::setParameters(std::string text)
{
    // Starting from nothing lets the widget be set again: layoutGroups only ever raises height_,
    // so a stale height would survive.
    removeAllChildren();
    width_ = 0.f;
    height_ = 0.f;
    setContentSize(CCSizeZero);
    if (text.size() > WidgetSupport::kMaxTextLength) {
        CCLog("%s: the text is too long (%zu characters), nothing is drawn", kWidget, text.size());
        return;
    }
    const std::size_t first = text.find('|');
    // Both separators must be there: "1|apple.png" is refused, while "1|apple.png|" passes with
    // one empty count field.
    const std::size_t second = first == std::string::npos ? first : text.find('|', first + 1);
    if (second == std::string::npos) {
        CCLog("%s: \"%s\" has no counts, nothing is drawn", kWidget, text.c_str());
        return;
    }
    const bool rows = WidgetSupport::toInt(text.substr(0, first)) != 0;
    const std::string image = text.substr(first + 1, second - first - 1);

    std::vector<int> counts;
    long total = 0;
    for (std::size_t start = second + 1;;) {
        // On the last field end is npos, and end - start is still at least what is left, so substr
        // takes the rest of the text.
        const std::size_t end = text.find('|', start);
        // A negative count has nothing to show.
        const int count = std::max(0, WidgetSupport::toInt(text.substr(start, end - start)));
        counts.push_back(count);
        total += count;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // The limit is on the sum: "1|apple.png|150|51" asks for 201 pictures and is refused, though
    // each count alone would pass.
    if (static_cast<int>(counts.size()) > kMostCounts || total > kMostPictures) {
        CCLog("%s: \"%s\" asks for more than %d pictures or %d counts, nothing is drawn", kWidget, text.c_str(),
              kMostPictures, kMostCounts);
        return;
    }
    if (!WidgetSupport::isPlainPictureName(image)) {
        CCLog("%s: \"%s\" is not a picture name, nothing is drawn", kWidget, image.c_str());
        return;
    }
    CCTexture2D* texture = WidgetSupport::loadPicture(image, kWidget);
    if (!texture) return;

    if (rows)
        layoutRows(counts, texture);
    else
        layoutGroups(counts, texture);

    setContentSize(CCSize(width_, height_));
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    // The single scale is the product of one factor for each direction, both taken from the
    // unscaled extent.
    setScale(WidgetSupport::fitRatio(width_, 0.67f * win.width) * WidgetSupport::fitRatio(height_, 0.5f * win.height));
}

// Row r starts at 1.3 * r * h, so pictures 100 high put the third row at 260. A count of 0 keeps
// its row as a gap.
void WidgetTidyPicture::layoutRows(const std::vector<int>& counts, CCTexture2D* image)
{
    const float w = image->getContentSize().width, h = image->getContentSize().height;
    int longest = 0;
    for (std::size_t r = 0; r < counts.size(); ++r) {
        for (int c = 0; c < counts[r]; ++c) WidgetSupport::addPicture(this, image, c * w, 1.3f * r * h, 0.f, 0.f);
        longest = std::max(longest, counts[r]);
    }
    width_ = longest * w;
    height_ = counts.size() * h;
}

// With five per row, a count of 7 puts five pictures at y = 0 and two at y = h. The next block
// starts 5.5 widths further on, half a width being the gap.
void WidgetTidyPicture::layoutGroups(const std::vector<int>& counts, CCTexture2D* image)
{
    const float w = image->getContentSize().width, h = image->getContentSize().height;
    const int per = itemsPerRow(w, h);
    float xOff = 0.f;
    for (int count : counts) {
        for (int c = 0; c < count; ++c) {
            const float y = (c / per) * h;
            WidgetSupport::addPicture(this, image, (c % per) * w + xOff, y, 0.f, 0.f);
            height_ = std::max(height_, y + h);
        }
        xOff += std::min(per, count) * w + 0.5f * w;
    }
    // The last block added a gap with nothing after it, which is taken off again.
    width_ = std::max(0.f, xOff - 0.5f * w);
}
