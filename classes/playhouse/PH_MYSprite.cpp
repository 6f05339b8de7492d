/*
 * Gives room items their pictures and draws them, falling back to a placeholder when a file cannot
 * be loaded. Both the factory and later picture changes go through showPicture, which gets its
 * texture from textureOrPlaceholder.
 */
#include "playhouse/PH_MYSprite.h"

#include "playhouse/RoomStillPicture.h"

using namespace cocos2d;

namespace playhouse {
const char* const kPlaceholderPicture = "ph_placeholder.png";

CCTexture2D* textureOrPlaceholder(const std::string& picture)
{
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    CCTexture2D* texture = picture.empty() ? nullptr : cache->addImage(picture.c_str());
    if (!texture) {
        CCLog("play-house: picture \"%s\" is missing; showing the placeholder", picture.c_str());
        texture = cache->addImage(kPlaceholderPicture);
    }
    return texture;
}
}  // namespace playhouse

PH_MYSprite::~PH_MYSprite() = default;

PH_MYSprite* PH_MYSprite::create()
{
    PH_MYSprite* item = new PH_MYSprite();
    if (item->init()) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

PH_MYSprite* PH_MYSprite::createWithPicture(const std::string& picture)
{
    PH_MYSprite* item = create();
    if (item) item->showPicture(picture);
    return item;
}

void PH_MYSprite::showPicture(const std::string& picture)
{
    // The sprite retains its texture for as long as it shows it.
    CCTexture2D* texture = playhouse::textureOrPlaceholder(picture);
    // With no texture at all the sprite keeps what it showed before.
    if (!texture) return;
    setTexture(texture);
    const CCSize size = texture->getContentSize();
    // setTexture leaves the visible rectangle alone; without this a new item would keep its empty
    // size and an old one the previous picture's.
    setTextureRect(CCRect(0, 0, size.width, size.height));
}

void PH_MYSprite::visit()
{
    // Returning here also skips the item's children, which CCSprite::visit would draw.
    if (isDecorative() && playhouse::RoomStillPicture::drawingPicture()) return;
    CCSprite::visit();
}
