/*
 * Builds screen pieces out of cocos2d nodes and hands them to the caller's layer, which owns them
 * once they are added as children. Pictures are fetched by file name, in most helpers through the
 * shared texture cache, so a repeated name reuses the loaded texture. The animation builders
 * attach nothing: they return an autoreleased action that the caller has to run on a sprite. No
 * state is kept between calls.
 */
#include "GameKit.h"

#include <cstdio>

#include "app/Globals.h"

using namespace cocos2d;

namespace GameKit {

CCSprite* addBackground(CCNode* layer, const char* file, int z)
{
    CCSprite* background = CCSprite::create(file);
    if (!background) return nullptr;
    background->setPosition(ccp(screenWidth / 2, screenHeight / 2));
    background->setScaleX(wideScreenScale);
    layer->addChild(background, z);
    return background;
}

CCMenuItemImage* addBackButton(CCNode* layer, const char* file, CCObject* target, SEL_MenuHandler selector)
{
    CCMenuItemImage* back = CCMenuItemImage::create(file, file, target, selector);
    if (!back) return nullptr;
    // Anchoring at the top left corner keeps the 20-point margins the same whatever the size of
    // the picture.
    back->setAnchorPoint(ccp(0, 1));
    back->setPosition(ccp(20, screenHeight - 20));
    CCMenu* menu = CCMenu::create(back, nullptr);
    // A CCMenu starts at the centre of the window; at zero its items use the layer's own
    // coordinates.
    menu->setPosition(CCPointZero);
    layer->addChild(menu, 10);
    return back;
}

void addProgressIcons(CCNode* layer, const char* file, int count, float x0, float y, float spacing, int tagBase)
{
    for (int i = 0; i < count; ++i) {
        CCSprite* icon = CCSprite::create(file);
        if (!icon) return;
        // With x0 = 100, an icon 40 wide and spacing 1.5, icon 2 stands at 100 + 2 × 40 × 1.5 =
        // 220.
        icon->setPosition(ccp(x0 + i * icon->getContentSize().width * spacing, y));
        layer->addChild(icon, 10, tagBase + i);
    }
}

bool markProgressIcon(CCNode* layer, int tag, const char* file)
{
    // The cast gives null both for an unknown tag and for a tagged node that is not a sprite.
    CCSprite* icon = dynamic_cast<CCSprite*>(layer->getChildByTag(tag));
    if (!icon) return false;
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(file);
    if (!texture) return false;
    icon->setTexture(texture);
    // setTexture() leaves the old rectangle in place, which would crop or overrun a picture of
    // another size.
    icon->setTextureRect(CCRect(0, 0, texture->getContentSize().width, texture->getContentSize().height));
    return true;
}

CCAnimate* fileSequenceAnimation(const char* prefix, int frames, float delay)
{
    CCAnimation* animation = CCAnimation::create();
    animation->setDelayPerUnit(delay);
    char name[256];
    for (int i = 1; i <= frames; ++i) {
        std::snprintf(name, sizeof name, "%s%d.png", prefix, i);
        CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(name);
        // A picture that fails to load is left out, so the animation gets shorter instead of
        // failing.
        if (!texture) continue;
        const CCSize size = texture->getContentSize();
        animation->addSpriteFrame(CCSpriteFrame::createWithTexture(texture, CCRect(0, 0, size.width, size.height)));
    }
    return CCAnimate::create(animation);
}

CCAnimate* gridAnimation(const char* file, int frames, int rows, float delay)
{
    CCAnimation* animation = CCAnimation::create();
    animation->setDelayPerUnit(delay);
    // Both counts are raised to at least 1 because they lead to the divisors below.
    if (frames < 1) frames = 1;
    if (rows < 1) rows = 1;
    // Loaded once through a batch node, as the strip's texture.
    CCSpriteBatchNode* sheet = CCSpriteBatchNode::create(file, static_cast<unsigned>(frames));
    CCTexture2D* texture = sheet ? sheet->getTexture() : nullptr;
    if (texture) {
        // Rounds up: 10 frames in 3 rows give 12 / 3 = 4 per row, so frame 9 is cut from row 2,
        // column 1.
        const int perRow = (frames + rows - 1) / rows;
        const CCSize size = texture->getContentSize();
        const float w = size.width / perRow;
        const float h = size.height / rows;
        for (int k = 0; k < frames; ++k) {
            const int row = k / perRow;
            const int column = k % perRow;
            animation->addSpriteFrame(CCSpriteFrame::createWithTexture(texture, CCRect(column * w, row * h, w, h)));
        }
    }
    return CCAnimate::create(animation);
}

CCSprite* frameSprite(const char* file, const CCRect& rect)
{
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(file);
    // Without a texture there is nothing to cut from, so the result is whatever CCSprite::create()
    // makes of the file.
    if (!texture) return CCSprite::create(file);
    return CCSprite::createWithTexture(texture, rect);
}

CCPoint firstTouchPoint(CCSet* touches)
{
    if (!touches || touches->count() == 0) return CCPointZero;
    CCTouch* touch = static_cast<CCTouch*>(*touches->begin());
    return touch->getLocation();
}

}  // namespace GameKit
