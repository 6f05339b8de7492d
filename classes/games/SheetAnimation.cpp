/*
 * Turns numbered frames of a sprite sheet into an animation, or into a sprite already playing it.
 * Both builders load the sheet into the shared cache, let framesOf look the frames up by name,
 * then unload it. The lookup has to sit between these two steps, because sheets share their frame
 * names.
 */
#include "SheetAnimation.h"

#include <string>

using namespace cocos2d;

namespace SheetAnimation {
namespace {

// Sets `first` only when "1.png" itself is found: a sheet holding just 2.png and 3.png gives a
// two-frame animation but leaves `first` untouched.
CCAnimation* framesOf(int frames, float delay, CCSpriteFrame** first)
{
    CCSpriteFrameCache* cache = CCSpriteFrameCache::sharedSpriteFrameCache();
    CCAnimation* animation = CCAnimation::create();
    animation->setDelayPerUnit(delay);
    for (int i = 1; i <= frames; ++i) {
        CCSpriteFrame* frame = cache->spriteFrameByName((std::to_string(i) + ".png").c_str());
        if (!frame) continue;
        if (i == 1 && first) *first = frame;
        animation->addSpriteFrame(frame);
    }
    return animation;
}

}  // namespace

CCAnimation* build(int frames, const char* plist, float delay)
{
    CCSpriteFrameCache* cache = CCSpriteFrameCache::sharedSpriteFrameCache();
    cache->addSpriteFramesWithFile(plist);
    CCAnimation* animation = framesOf(frames, delay, nullptr);
    cache->removeSpriteFramesFromFile(plist);
    return animation;
}

CCSprite* createSprite(int frames, const char* plist, Play mode, float delay)
{
    CCSpriteFrameCache* cache = CCSpriteFrameCache::sharedSpriteFrameCache();
    cache->addSpriteFramesWithFile(plist);
    CCSpriteFrame* first = nullptr;
    CCAnimation* animation = framesOf(frames, delay, &first);
    CCSprite* sprite = first ? CCSprite::createWithSpriteFrame(first) : nullptr;
    // The animation holds its frames; the names are free for the next sheet.
    cache->removeSpriteFramesFromFile(plist);
    // Checked after the unloading above, so the cache is cleared on this path too.
    if (!sprite) {
        CCLog("SheetAnimation: %s has no frame 1.png", plist);
        return nullptr;
    }
    CCAnimate* animate = CCAnimate::create(animation);
    if (mode == Play::Forever)
        sprite->runAction(CCRepeatForever::create(animate));
    else
        sprite->runAction(animate);
    return sprite;
}

}  // namespace SheetAnimation
