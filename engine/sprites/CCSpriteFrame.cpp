/*
 * Builds sprite frames either from a texture object, which is retained at once, or from a file
 * name, which is looked up in the shared texture cache when getTexture is called. The short forms
 * of create and init fill in no rotation, a zero offset and an original size equal to the
 * rectangle's, then pass on to the full forms. Point and pixel fields receive the same numbers, as
 * no scale factor is applied.
 */
#include "sprites/CCSpriteFrame.h"
#include "sprites/CCTexture2D.h"
#include "sprites/CCTextureCache.h"

NS_CC_BEGIN

CCSpriteFrame::~CCSpriteFrame() { CC_SAFE_RELEASE(m_pobTexture); }

CCSpriteFrame* CCSpriteFrame::create(const char* filename, const CCRect& rect)
{
    CCSpriteFrame* f = new CCSpriteFrame();
    f->initWithTextureFilename(filename, rect);
    f->autorelease();
    return f;
}

CCSpriteFrame* CCSpriteFrame::create(const char* filename, const CCRect& rect, bool rotated, const CCPoint& offset,
                                     const CCSize& originalSize)
{
    CCSpriteFrame* f = new CCSpriteFrame();
    f->initWithTextureFilename(filename, rect, rotated, offset, originalSize);
    f->autorelease();
    return f;
}

CCSpriteFrame* CCSpriteFrame::createWithTexture(CCTexture2D* tex, const CCRect& rect)
{
    CCSpriteFrame* f = new CCSpriteFrame();
    f->initWithTexture(tex, rect);
    f->autorelease();
    return f;
}

CCSpriteFrame* CCSpriteFrame::createWithTexture(CCTexture2D* tex, const CCRect& rect, bool rotated,
                                                const CCPoint& offset, const CCSize& originalSize)
{
    CCSpriteFrame* f = new CCSpriteFrame();
    f->initWithTexture(tex, rect, rotated, offset, originalSize);
    f->autorelease();
    return f;
}

bool CCSpriteFrame::initWithTexture(CCTexture2D* tex, const CCRect& rect)
{
    return initWithTexture(tex, rect, false, CCPointZero, rect.size);
}

bool CCSpriteFrame::initWithTextureFilename(const char* filename, const CCRect& rect)
{
    return initWithTextureFilename(filename, rect, false, CCPointZero, rect.size);
}

bool CCSpriteFrame::initWithTexture(CCTexture2D* tex, const CCRect& rect, bool rotated, const CCPoint& offset,
                                    const CCSize& originalSize)
{
    setTexture(tex);
    // With a null texture the earlier file name stays, and getTexture can still load from it.
    if (tex) m_strTextureFilename = tex->getFilePath();
    m_obRectInPixels = m_obRect = rect;
    m_obOffsetInPixels = m_obOffset = offset;
    m_obOriginalSizeInPixels = m_obOriginalSize = originalSize;
    m_bRotated = rotated;
    return true;
}

bool CCSpriteFrame::initWithTextureFilename(const char* filename, const CCRect& rect, bool rotated,
                                            const CCPoint& offset, const CCSize& originalSize)
{
    // Any texture held is dropped so that getTexture goes by the new name instead of returning the
    // old picture.
    CC_SAFE_RELEASE_NULL(m_pobTexture);
    m_strTextureFilename = filename ? filename : "";
    m_obRectInPixels = m_obRect = rect;
    m_obOffsetInPixels = m_obOffset = offset;
    m_obOriginalSizeInPixels = m_obOriginalSize = originalSize;
    m_bRotated = rotated;
    return true;
}

CCTexture2D* CCSpriteFrame::getTexture()
{
    if (m_pobTexture) return m_pobTexture;
    // The result is not stored in m_pobTexture: the frame takes no reference of its own here, and
    // the next call asks the cache again.
    if (!m_strTextureFilename.empty())
        return CCTextureCache::sharedTextureCache()->addImage(m_strTextureFilename.c_str());
    return nullptr;
}

void CCSpriteFrame::setTexture(CCTexture2D* tex)
{
    if (m_pobTexture == tex) return;
    CC_SAFE_RETAIN(tex);
    CC_SAFE_RELEASE(m_pobTexture);
    m_pobTexture = tex;
}

CCObject* CCSpriteFrame::copyWithZone(CCZone*)
{
    CCSpriteFrame* copy = new CCSpriteFrame();
    // This has to run before setTexture, because it clears the texture. The copy shares the
    // texture with the original and is returned with the reference from new, which the caller must
    // release.
    copy->initWithTextureFilename(m_strTextureFilename.c_str(), m_obRectInPixels, m_bRotated, m_obOffsetInPixels,
                                  m_obOriginalSizeInPixels);
    copy->setTexture(m_pobTexture);
    return copy;
}

NS_CC_END
