/*
 * Helpers without state of their own that turn question text into numbers and picture files into
 * child sprites. A widget gets a texture from loadPicture, which yields null on failure, and
 * passes it to addPicture for each copy it draws. File names taken from question data go through
 * isPlainPictureName before loadPicture, which does not check them itself.
 */
#include "WidgetSupport.h"

#include <cctype>
#include <climits>

#include "cocos2d.h"

using namespace cocos2d;

namespace WidgetSupport {

int toInt(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Stopping just past INT_MAX keeps the long long from overflowing on long digit runs; the
        // returns below turn this marker into INT_MAX or INT_MIN.
        if (value > INT_MAX) {
            value = static_cast<long long>(INT_MAX) + 1;
            break;
        }
    }
    if (negative) return value > INT_MAX ? INT_MIN : static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

int itemsPerRow(float width, float height)
{
    // Tested first because the ratios below divide by both sides. A ratio of exactly 4 still gives
    // 5.
    if (width <= 0.f || height <= 0.f) return 5;
    if (width / height > 4.f) return 1;
    if (height / width > 4.f) return 9;
    return 5;
}

float fitRatio(float size, float limit) { return size > limit ? limit / size : 1.f; }

bool isPlainPictureName(const std::string& name)
{
    // Five characters are the shortest name, as in "a.png"; this also keeps size() - 4 below from
    // wrapping.
    if (name.size() < 5 || name.size() > 64) return false;
    if (name.compare(name.size() - 4, 4, ".png") != 0) return false;
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
    if (name.find("..") != std::string::npos || name[0] == '.') return false;
    // Unsigned, so that UTF-8 bytes above 0x7F are not taken for control characters.
    for (unsigned char c : name)
        if (c < 0x20) return false;
    return true;
}

CCTexture2D* loadPicture(const std::string& file, const char* widget)
{
    // The texture cache holds the texture, so callers do not release it.
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(file.c_str());
    if (!texture || texture->getContentSize().width <= 0 || texture->getContentSize().height <= 0) {
        CCLog("%s: cannot draw the picture \"%s\"", widget, file.c_str());
        return nullptr;
    }
    return texture;
}

CCSprite* addPicture(CCNode* parent, CCTexture2D* texture, float x, float y, float anchorX, float anchorY)
{
    CCSprite* sprite = CCSprite::createWithTexture(texture);
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(ccp(anchorX, anchorY));
    sprite->setPosition(ccp(x, y));
    parent->addChild(sprite);
    return sprite;
}

}  // namespace WidgetSupport
