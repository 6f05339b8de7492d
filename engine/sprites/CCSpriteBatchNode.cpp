/*
 * Creates batch nodes that hold one counted reference to a texture, given directly or loaded by
 * name through the shared texture cache. Each factory builds the object, runs an init method, then
 * autoreleases the result or deletes it. Both of these init paths end in setTexture, which swaps
 * the reference.
 */
#include "sprites/CCSpriteBatchNode.h"
#include "sprites/CCTexture2D.h"
#include "sprites/CCTextureCache.h"

NS_CC_BEGIN

CCSpriteBatchNode::~CCSpriteBatchNode() { CC_SAFE_RELEASE(m_pobTexture); }

CCSpriteBatchNode* CCSpriteBatchNode::createWithTexture(CCTexture2D* tex, unsigned int capacity)
{
    CCSpriteBatchNode* b = new CCSpriteBatchNode();
    if (b->initWithTexture(tex, capacity)) {
        b->autorelease();
        return b;
    }
    delete b;
    return nullptr;
}

CCSpriteBatchNode* CCSpriteBatchNode::create(const char* fileImage, unsigned int capacity)
{
    CCSpriteBatchNode* b = new CCSpriteBatchNode();
    if (b->initWithFile(fileImage, capacity)) {
        b->autorelease();
        return b;
    }
    delete b;
    return nullptr;
}

bool CCSpriteBatchNode::initWithTexture(CCTexture2D* tex, unsigned int)
{
    if (!tex) return false;
    setTexture(tex);
    return true;
}

bool CCSpriteBatchNode::initWithFile(const char* fileImage, unsigned int capacity)
{
    CCTexture2D* tex = CCTextureCache::sharedTextureCache()->addImage(fileImage);
    // A failed load arrives as a null texture, which initWithTexture turns into false.
    return initWithTexture(tex, capacity);
}

bool CCSpriteBatchNode::init() { return true; }

void CCSpriteBatchNode::setTexture(CCTexture2D* texture)
{
    // Retain comes before release so that passing the texture already held cannot drop its last
    // reference.
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(m_pobTexture);
    m_pobTexture = texture;
}

NS_CC_END
