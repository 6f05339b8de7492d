/*
 * Shows a decimal text as a row of rods with coloured beads. setParameters clears the widget, lets
 * readDigits cut the text down to the places the frame has, and passes the digits with the
 * position of the point to buildBoard. There each digit's index is turned into a fixed place
 * number, which selects the rod's name and bead colour from kPlaces. The size depends only on the
 * number of digits kept.
 */
#include "WidgetSoroban.h"

#include <algorithm>

#include "WidgetSupport.h"
#include "app/LanguagePack.h"

using namespace cocos2d;

namespace {
const char* const kWidget = "WidgetSoroban";

struct Place {
    const char* key;
    ccColor3B colour;
};
// Indexed by place number, highest place first, so reordering the entries would give rods the
// wrong names and colours.
const Place kPlaces[13] = {
    {"yy", {160, 28, 134}}, {"qw", {97, 35, 133}},  {"bw", {41, 41, 125}},  {"sw", {26, 63, 156}},
    {"ww", {26, 115, 156}}, {"qq", {26, 156, 148}}, {"bb", {26, 172, 105}}, {"ss", {20, 156, 23}},
    {"gg", {73, 204, 22}},  {"sf", {240, 243, 0}},  {"bf", {235, 144, 0}},  {"qf", {243, 69, 0}},
    {"wf", {209, 16, 16}},
};
// A place name wider than this would run into its neighbours' names.
const float kLabelRoom = WidgetSoroban::kRodWidth - 4.f;
}  // namespace

const char* WidgetSoroban::placeKey(int place) { return place >= 0 && place < 13 ? kPlaces[place].key : ""; }

ccColor3B WidgetSoroban::placeColour(int place)
{
    return place >= 0 && place < 13 ? kPlaces[place].colour : ccc3(255, 255, 255);
}

WidgetSoroban::Digits WidgetSoroban::readDigits(const std::string& text)
{
    Digits out;
    std::string kept;
    const std::size_t point = text.find('.');
    if (point == std::string::npos) {
        // Without a point the last nine characters are kept, so "1234567890" loses its leading 1.
        kept = text.size() > 9 ? text.substr(text.size() - 9) : text;
        out.integerCount = static_cast<int>(kept.size());
    } else {
        std::string rest = text;
        rest.erase(point, 1);
        const std::size_t p = point;
        // With the point removed, p is the number of characters before it. "3.14159" has p = 1 and
        // keeps "31415"; when p is above 9 the cut starts at p - 9, leaving nine whole-number
        // places and up to four decimals.
        kept = p <= 9 ? rest.substr(0, p + 4) : rest.substr(p - 9, 13);
        out.integerCount = static_cast<int>(std::min<std::size_t>(p, 9));
    }
    // Any other character, such as a sign or a second point, still takes a rod and counts as 0.
    for (char c : kept) out.digits.push_back(c >= '0' && c <= '9' ? c - '0' : 0);
    // A text shorter than its point position leaves fewer digits than places.
    out.integerCount = std::min<int>(out.integerCount, static_cast<int>(out.digits.size()));
    return out;
}

void WidgetSoroban::setParameters(std::string text)
{
    removeAllChildren();
    width_ = 0.f;
    height_ = 0.f;
    setContentSize(CCSizeZero);
    if (text.size() > WidgetSupport::kMaxTextLength) {
        CCLog("%s: the text is too long (%zu characters), nothing is drawn", kWidget, text.size());
        return;
    }
    const Digits d = readDigits(text);
    if (d.digits.empty()) {
        CCLog("%s: \"%s\" has no digits, nothing is drawn", kWidget, text.c_str());
        return;
    }
    buildBoard(d.digits, d.integerCount);
    width_ = kRodWidth * d.digits.size();
    height_ = kHeight;
    setContentSize(CCSize(width_, height_));
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    setScale(WidgetSupport::fitRatio(width_, 0.67f * win.width) * WidgetSupport::fitRatio(height_, 0.6f * win.height));
}

void WidgetSoroban::buildBoard(const std::vector<int>& digits, int integerCount)
{
    CCTexture2D* board = WidgetSupport::loadPicture("widget_soroban_board.png", kWidget);
    CCTexture2D* stone = WidgetSupport::loadPicture("widget_soroban_stone.png", kWidget);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Aligns the ones with place 8 whatever the length: for "3.14159" integerCount is 1, so
        // the digits take places 8 to 12. The limits in readDigits keep the result within 0 to 12.
        const int place = 9 - integerCount + static_cast<int>(i);
        // x is the centre line of the rod: board, name and beads are all anchored at or near their
        // horizontal middle.
        const float x = kRodWidth * i, y = 0.f;
        if (board) WidgetSupport::addPicture(this, board, x, y, 0.5f, 0.f);

        CCLabelTTF* name = CCLabelTTF::create(LanguagePack::getStringForKey(placeKey(place)).c_str(), "Arial", 25);
        name->setColor(ccc3(0, 0, 0));
        name->setAnchorPoint(ccp(0.5f, -0.2f));
        name->setPosition(ccp(x, y));
        if (name->getContentSize().width > kLabelRoom) name->setScale(kLabelRoom / name->getContentSize().width);
        addChild(name);

        // Without the bead picture the loop does not run, but names and point are still drawn.
        for (int j = 0; stone && j < digits[i]; ++j)
            WidgetSupport::addPicture(this, stone, x, y + 50.f + 28.f * j, 0.5f, 0.f)->setColor(placeColour(place));

        // The point belongs to the first decimal rod and is shifted left by 33, half a rod width,
        // to stand between the rods. With no decimals, as in "5.", no index matches and no point
        // appears.
        if (static_cast<int>(i) == integerCount) {
            CCLabelTTF* point = CCLabelTTF::create(".", "Arial", 80);
            point->setColor(ccc3(0, 0, 0));
            point->setAnchorPoint(ccp(0.6f, -0.25f));
            point->setPosition(ccp(x - 33.f, y - 25.f));
            addChild(point);
        }
    }
}
