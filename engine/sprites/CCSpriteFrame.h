/*
 * Describes one picture inside a texture by rectangle, rotation flag, offset and original size,
 * together with a texture or the name of the file to get it from. Rectangle and offset are stored
 * twice, in points and in pixels, and their setters write both copies so that each pair stays
 * equal. A frame is filled by one of the init methods, which the static create methods call before
 * they autorelease it.
 */
#pragma once
#include <string>
#include "base/CCGeometry.h"
#include "base/CCObject.h"

NS_CC_BEGIN

class CCTexture2D;

// A rectangle of a texture, possibly rotated and trimmed (sprite sheets).
class CCSpriteFrame : public CCObject {
public:
    ~CCSpriteFrame() override;

    // The frame comes back autoreleased, so a caller that keeps it must retain it.
    static CCSpriteFrame* create(const char* filename, const CCRect& rect);
    static CCSpriteFrame* create(const char* filename, const CCRect& rect, bool rotated, const CCPoint& offset,
                                 const CCSize& originalSize);
    static CCSpriteFrame* createWithTexture(CCTexture2D* pobTexture, const CCRect& rect);
    static CCSpriteFrame* createWithTexture(CCTexture2D* pobTexture, const CCRect& rect, bool rotated,
                                            const CCPoint& offset, const CCSize& originalSize);

    // A null texture is accepted too, and the result is true either way.
    bool initWithTexture(CCTexture2D* pobTexture, const CCRect& rect);
    bool initWithTextureFilename(const char* filename, const CCRect& rect);
    bool initWithTexture(CCTexture2D* pobTexture, const CCRect& rect, bool rotated, const CCPoint& offset,
                         const CCSize& originalSize);
    bool initWithTextureFilename(const char* filename, const CCRect& rect, bool rotated, const CCPoint& offset,
                                 const CCSize& originalSize);

    const CCRect& getRectInPixels() const { return m_obRectInPixels; }
    void setRectInPixels(const CCRect& r)
    {
        m_obRectInPixels = r;
        m_obRect = r;
    }
    bool isRotated() const { return m_bRotated; }
    void setRotated(bool bRotated) { m_bRotated = bRotated; }
    const CCRect& getRect() const { return m_obRect; }
    void setRect(const CCRect& rect)
    {
        m_obRect = rect;
        m_obRectInPixels = rect;
    }
    const CCPoint& getOffsetInPixels() const { return m_obOffsetInPixels; }
    void setOffsetInPixels(const CCPoint& o)
    {
        m_obOffsetInPixels = o;
        m_obOffset = o;
    }
    const CCSize& getOriginalSizeInPixels() const { return m_obOriginalSizeInPixels; }
    // Writes the pixel size alone; setOriginalSize writes the point size.
    void setOriginalSizeInPixels(const CCSize& s) { m_obOriginalSizeInPixels = s; }
    const CCSize& getOriginalSize() const { return m_obOriginalSize; }
    void setOriginalSize(const CCSize& s) { m_obOriginalSize = s; }
    const CCPoint& getOffset() const { return m_obOffset; }
    void setOffset(const CCPoint& o)
    {
        m_obOffset = o;
        m_obOffsetInPixels = o;
    }
    // Loads the texture from its file the first time when built from a name.
    CCTexture2D* getTexture();
    // Retains the new texture and releases the old one. The stored file name does not change.
    void setTexture(CCTexture2D* pobTexture);
    // Not in the 2.x API: the file the frame's texture came from, if known.
    const std::string& getTextureFilename() const { return m_strTextureFilename; }

    // The copy is not autoreleased: the caller owns it.
    CCObject* copyWithZone(CCZone* pZone) override;

protected:
    CCPoint m_obOffset;
    CCSize m_obOriginalSize;
    CCRect m_obRectInPixels;
    bool m_bRotated = false;
    CCRect m_obRect;
    CCPoint m_obOffsetInPixels;
    CCSize m_obOriginalSizeInPixels;
    // A counted reference, released in the destructor. It is null in a frame built from a name
    // until setTexture supplies a texture.
    CCTexture2D* m_pobTexture = nullptr;
    // Set from the name given at init, or from the path of the texture given there.
    std::string m_strTextureFilename;
};

NS_CC_END
