/*
 * Keeps a four-cornered quad in step with a texture, a rectangle of it, the flips and the
 * displayed colour, and hands that quad to the renderer. The setters do the work when something
 * changes: setTextureRect places the corners and has setTextureCoords map them onto the texture,
 * updateColor fills their colours, and draw only submits the result. The factories make a sprite,
 * run an init method on it, and autorelease it or delete it. Files and frame names are looked up
 * in the shared caches, and the init methods lead to the three-argument initWithTexture.
 */
#include "sprites/CCSprite.h"
#include <utility>
#include "base/CCDirector.h"
#include "platform/CCCommon.h"
#include "render/CCRenderer.h"
#include "sprites/CCAnimation.h"
#include "sprites/CCSpriteFrame.h"
#include "sprites/CCSpriteFrameCache.h"
#include "sprites/CCTexture2D.h"
#include "sprites/CCTextureCache.h"

NS_CC_BEGIN

CCSprite* CCSprite::create()
{
    // The new sprite holds one reference, which autorelease hands to the pool: a caller that wants
    // to keep the sprite must retain it or add it to a parent.
    CCSprite* s = new CCSprite();
    if (s->init()) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

CCSprite* CCSprite::create(const char* file)
{
    CCSprite* s = new CCSprite();
    if (s->initWithFile(file)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

CCSprite* CCSprite::create(const char* file, const CCRect& rect)
{
    CCSprite* s = new CCSprite();
    if (s->initWithFile(file, rect)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

CCSprite* CCSprite::createWithTexture(CCTexture2D* tex)
{
    CCSprite* s = new CCSprite();
    if (s->initWithTexture(tex)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

CCSprite* CCSprite::createWithTexture(CCTexture2D* tex, const CCRect& rect)
{
    CCSprite* s = new CCSprite();
    if (s->initWithTexture(tex, rect)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

CCSprite* CCSprite::createWithSpriteFrame(CCSpriteFrame* frame)
{
    CCSprite* s = new CCSprite();
    if (frame && s->initWithSpriteFrame(frame)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

CCSprite* CCSprite::createWithSpriteFrameName(const char* name)
{
    // An unknown name is logged and gives null before a sprite is made.
    CCSpriteFrame* frame = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
    if (!frame) {
        CCLog("cocos2d: Invalid spriteFrameName: %s", name ? name : "(null)");
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

CCSprite::CCSprite()
{
    ccColor4B white = {255, 255, 255, 255};
    m_sQuad = ccV3F_C4B_T2F_Quad{};
    m_sQuad.tl.colors = m_sQuad.bl.colors = m_sQuad.tr.colors = m_sQuad.br.colors = white;
}

// Balances the retain in setTexture. The batch node is not released, since setBatchNode takes no
// reference to it.
CCSprite::~CCSprite() { CC_SAFE_RELEASE(m_pobTexture); }

// Succeeds without a texture: the quad is empty and draw skips it until a texture is set.
bool CCSprite::init() { return initWithTexture(nullptr, CCRectZero); }

bool CCSprite::initWithTexture(CCTexture2D* tex)
{
    if (!tex) return false;
    CCRect rect(0, 0, tex->getContentSize().width, tex->getContentSize().height);
    return initWithTexture(tex, rect);
}

bool CCSprite::initWithTexture(CCTexture2D* tex, const CCRect& rect) { return initWithTexture(tex, rect, false); }

// The order matters. The offset and flips are reset before setTextureRect reads them, and the
// texture is set before it because the texture coordinates are fractions of the texture's size.
bool CCSprite::initWithTexture(CCTexture2D* tex, const CCRect& rect, bool rotated)
{
    if (!CCNodeRGBA::init()) return false;
    m_pobBatchNode = nullptr;
    m_bOpacityModifyRGB = false;
    m_sBlendFunc = {CC_BLEND_SRC, CC_BLEND_DST};
    m_bFlipX = m_bFlipY = false;
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_obOffsetPosition = CCPointZero;
    m_obUnflippedOffsetPositionFromCenter = CCPointZero;
    setTexture(tex);
    setTextureRect(rect, rotated, rect.size);
    updateColor();
    return true;
}

bool CCSprite::initWithFile(const char* file)
{
    if (!file) return false;
    CCTexture2D* tex = CCTextureCache::sharedTextureCache()->addImage(file);
    if (!tex) return false;
    return initWithTexture(tex, CCRect(0, 0, tex->getContentSize().width, tex->getContentSize().height));
}

bool CCSprite::initWithFile(const char* file, const CCRect& rect)
{
    if (!file) return false;
    CCTexture2D* tex = CCTextureCache::sharedTextureCache()->addImage(file);
    if (!tex) return false;
    return initWithTexture(tex, rect);
}

bool CCSprite::initWithSpriteFrame(CCSpriteFrame* frame)
{
    if (!frame) return false;
    // This pass treats the frame as unrotated and untrimmed, and clears the offset.
    // setDisplayFrame must therefore come second, to put in the frame's own offset, rotation and
    // original size.
    bool ok = initWithTexture(frame->getTexture(), frame->getRect());
    setDisplayFrame(frame);
    return ok;
}

bool CCSprite::initWithSpriteFrameName(const char* name)
{
    CCSpriteFrame* frame = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
    return initWithSpriteFrame(frame);
}

// Marks the director, not this sprite: m_bDirty is a separate flag and stays as it was.
void CCSprite::markDirtyFrame() { CCDirector::markDirty(); }

void CCSprite::setTexture(CCTexture2D* texture)
{
    // The texture coordinates are not recomputed here. After a change to a texture of another
    // size, setTextureRect has to follow, or the old fractions pick out a different area.
    if (m_pobTexture == texture) return;
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(m_pobTexture);
    m_pobTexture = texture;
    markDirtyFrame();
}

void CCSprite::setTextureRect(const CCRect& rect) { setTextureRect(rect, false, rect.size); }

// Centres the trimmed rectangle in the untrimmed size, then shifts it by the frame's offset. With
// a size of 100x80, a rectangle of 60x40 and an offset of (5, -10), the corner is at 5 + 20 = 25
// and -10 + 20 = 10, so the quad spans 25 to 85 and 10 to 50. Flipped in x, the offset becomes -5
// and the quad spans 15 to 75.
void CCSprite::setTextureRect(const CCRect& rect, bool rotated, const CCSize& untrimmedSize)
{
    // Stored first, because setTextureCoords reads the member to choose its mapping.
    m_bRectRotated = rotated;
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);
    CCPoint relativeOffset = m_obUnflippedOffsetPositionFromCenter;
    if (m_bFlipX) relativeOffset.x = -relativeOffset.x;
    if (m_bFlipY) relativeOffset.y = -relativeOffset.y;
    m_obOffsetPosition.x = relativeOffset.x + (m_obContentSize.width - m_obRect.size.width) / 2;
    m_obOffsetPosition.y = relativeOffset.y + (m_obContentSize.height - m_obRect.size.height) / 2;
    float x1 = m_obOffsetPosition.x, y1 = m_obOffsetPosition.y;
    float x2 = x1 + m_obRect.size.width, y2 = y1 + m_obRect.size.height;
    m_sQuad.bl.vertices = vertex3(x1, y1, 0);
    m_sQuad.br.vertices = vertex3(x2, y1, 0);
    m_sQuad.tl.vertices = vertex3(x1, y2, 0);
    m_sQuad.tr.vertices = vertex3(x2, y2, 0);
    markDirtyFrame();
}

void CCSprite::setTextureCoords(const CCRect& rect)
{
    // Without a texture, or with one of no size, the former coordinates stay: there is nothing to
    // divide by.
    if (!m_pobTexture) return;
    float atlasWidth = (float)m_pobTexture->getPixelsWide();
    float atlasHeight = (float)m_pobTexture->getPixelsHigh();
    if (atlasWidth <= 0 || atlasHeight <= 0) return;
    float left, right, top, bottom;
    // A rotated frame lies on its side in the texture, so its height runs across and its width
    // runs down. A 60x40 rectangle at (10, 20) in a 200x100 texture covers 10 to 50 across (0.05
    // to 0.25) and 20 to 80 down (0.2 to 0.8).
    if (m_bRectRotated) {
        left = rect.origin.x / atlasWidth;
        right = (rect.origin.x + rect.size.height) / atlasWidth;
        top = rect.origin.y / atlasHeight;
        bottom = (rect.origin.y + rect.size.width) / atlasHeight;
        // The axes are exchanged, so a flip in x swaps the vertical coordinates and a flip in y
        // the horizontal ones.
        if (m_bFlipX) std::swap(top, bottom);
        if (m_bFlipY) std::swap(left, right);
        m_sQuad.bl.texCoords = tex2(left, top);
        m_sQuad.br.texCoords = tex2(left, bottom);
        m_sQuad.tl.texCoords = tex2(right, top);
        m_sQuad.tr.texCoords = tex2(right, bottom);
    } else {
        left = rect.origin.x / atlasWidth;
        right = (rect.origin.x + rect.size.width) / atlasWidth;
        top = rect.origin.y / atlasHeight;
        bottom = (rect.origin.y + rect.size.height) / atlasHeight;
        if (m_bFlipX) std::swap(left, right);
        if (m_bFlipY) std::swap(top, bottom);
        // Texture rows count from the top while the node's y grows upwards, so the lower corners
        // take the larger vertical coordinate.
        m_sQuad.bl.texCoords = tex2(left, bottom);
        m_sQuad.br.texCoords = tex2(right, bottom);
        m_sQuad.tl.texCoords = tex2(left, top);
        m_sQuad.tr.texCoords = tex2(right, top);
    }
}

void CCSprite::draw()
{
    if (!m_pobTexture || _displayedOpacity == 0) return;
    CCRenderer::sharedRenderer()->drawQuad(m_pobTexture, m_sQuad, m_sBlendFunc);
}

void CCSprite::updateColor()
{
    // Textures hold straight alpha, so the colour is never premultiplied.
    ccColor4B c = {_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity};
    m_sQuad.bl.colors = m_sQuad.br.colors = m_sQuad.tl.colors = m_sQuad.tr.colors = c;
    markDirtyFrame();
}

void CCSprite::setColor(const ccColor3B& color3)
{
    // The base class goes first: it refreshes the displayed colour that updateColor copies into
    // the quad. The three methods below keep the same order.
    CCNodeRGBA::setColor(color3);
    updateColor();
}

void CCSprite::updateDisplayedColor(const ccColor3B& parentColor)
{
    CCNodeRGBA::updateDisplayedColor(parentColor);
    updateColor();
}

void CCSprite::setOpacity(GLubyte opacity)
{
    CCNodeRGBA::setOpacity(opacity);
    updateColor();
}

void CCSprite::updateDisplayedOpacity(GLubyte parentOpacity)
{
    CCNodeRGBA::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void CCSprite::setDisplayFrame(CCSpriteFrame* frame)
{
    if (!frame) return;
    // The offset, like the texture, must be in place before setTextureRect, which builds the
    // corners from it.
    m_obUnflippedOffsetPositionFromCenter = frame->getOffset();
    CCTexture2D* tex = frame->getTexture();
    if (tex != m_pobTexture) setTexture(tex);
    m_bRectRotated = frame->isRotated();
    setTextureRect(frame->getRect(), m_bRectRotated, frame->getOriginalSize());
}

bool CCSprite::isFrameDisplayed(CCSpriteFrame* frame)
{
    if (!frame) return false;
    // Rotation and original size are not compared: frames that differ only in those count as the
    // same.
    return frame->getRect().equals(m_obRect) && frame->getTexture() == m_pobTexture &&
           frame->getOffset().equals(m_obUnflippedOffsetPositionFromCenter);
}

CCSpriteFrame* CCSprite::displayFrame()
{
    // Builds a new frame from the present state rather than returning the one last set. The offset
    // is the unflipped one, so giving the frame back to this sprite does not apply a flip twice.
    return CCSpriteFrame::createWithTexture(m_pobTexture, m_obRect, m_bRectRotated,
                                            m_obUnflippedOffsetPositionFromCenter, m_obContentSize);
}

void CCSprite::setDisplayFrameWithAnimationName(const char* animationName, int frameIndex)
{
    // An unknown animation leaves the picture as it is.
    CCAnimation* a = CCAnimationCache::sharedAnimationCache()->animationByName(animationName);
    if (!a) return;
    CCAnimationFrame* f = static_cast<CCAnimationFrame*>(a->getFrames()->objectAtIndex((unsigned int)frameIndex));
    if (f) setDisplayFrame(f->getSpriteFrame());
}

void CCSprite::setFlipX(bool b)
{
    if (m_bFlipX == b) return;
    m_bFlipX = b;
    // Runs the whole layout again with the current values, since a flip changes both the texture
    // coordinates and the side a trimmed picture's offset falls on. The arguments are the sprite's
    // own members, passed by reference, so setTextureRect must cope with being given the fields it
    // writes.
    setTextureRect(m_obRect, m_bRectRotated, m_obContentSize);
}

void CCSprite::setFlipY(bool b)
{
    if (m_bFlipY == b) return;
    m_bFlipY = b;
    setTextureRect(m_obRect, m_bRectRotated, m_obContentSize);
}

std::string CCSprite::getTextureFileName() const { return m_pobTexture ? m_pobTexture->getFilePath() : std::string(); }

NS_CC_END
