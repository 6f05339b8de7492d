/*
 * Turns pictures into frame animations, or swaps the picture of an existing sprite, with textures
 * taken from the shared cache. The animation functions return an autoreleased action for the
 * caller to run.
 */
#include "GameStrips.h"

#include "app/Utils.h"

using namespace cocos2d;

namespace GameStrips {

// With frameWidth 100.5, first 2 and count 3, the left edges are 201, 301.5 and 402. If the
// picture can't be loaded, the action comes back without frames.
CCAnimate* stripFrames(const char* file, float frameWidth, float frameHeight, int first, int count, float delay,
                       bool restore)
{
    CCAnimation* animation = CCAnimation::create();
    animation->setDelayPerUnit(delay);
    animation->setRestoreOriginalFrame(restore);
    if (CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(file)) {
        for (int k = first; k < first + count; ++k)
            animation->addSpriteFrame(
                CCSpriteFrame::createWithTexture(texture, CCRect(frameWidth * k, 0, frameWidth, frameHeight)));
    }
    return CCAnimate::create(animation);
}

CCAnimate* fileFrames(const std::vector<std::string>& files, float delay, bool restore)
{
    CCAnimation* animation = CCAnimation::create();
    animation->setDelayPerUnit(delay);
    animation->setRestoreOriginalFrame(restore);
    for (const std::string& file : files) {
        CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(file.c_str());
        // A file that can't be loaded is left out; the others keep their order.
        if (!texture) continue;
        const CCSize size = texture->getContentSize();
        animation->addSpriteFrame(CCSpriteFrame::createWithTexture(texture, CCRect(0, 0, size.width, size.height)));
    }
    return CCAnimate::create(animation);
}

void showPicture(CCSprite* sprite, const char* file)
{
    if (!sprite) return;
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(file);
    if (!texture) return;
    sprite->setTexture(texture);
    // The rectangle has to follow the texture, or the sprite would keep showing an area of the old
    // picture's size.
    sprite->setTextureRect(CCRect(0, 0, texture->getContentSize().width, texture->getContentSize().height));
}

}  // namespace GameStrips
