/*
 * Declares a node that holds both what its user chooses (texture, rectangle, rotation, offset,
 * flips, blend function) and what is worked out from it (the quad and the offset position). The
 * public setters store a choice and rebuild the part of the quad that depends on it, so the
 * derived members are not meant to be written alone. A subclass that changes the inputs directly
 * has to call setTextureRect or updateColor afterwards.
 */
#pragma once
#include <string>
#include "base/ccTypes.h"
#include "nodes/CCNode.h"
#include "nodes/CCProtocols.h"

NS_CC_BEGIN

class CCTexture2D;
class CCSpriteFrame;
class CCSpriteBatchNode;

// A textured quad: a rectangle of a texture, tinted, with opacity, flips and
// a blend function.
class CCSprite : public CCNodeRGBA, public CCTextureProtocol {
public:
    static CCSprite* create();
    // Null when the file is missing or not a picture.
    static CCSprite* create(const char* pszFileName);
    static CCSprite* create(const char* pszFileName, const CCRect& rect);
    static CCSprite* createWithTexture(CCTexture2D* pTexture);
    // Unlike the form without a rectangle, this one accepts a null texture and gives a sprite that
    // draws nothing yet.
    static CCSprite* createWithTexture(CCTexture2D* pTexture, const CCRect& rect);
    static CCSprite* createWithSpriteFrame(CCSpriteFrame* pSpriteFrame);
    static CCSprite* createWithSpriteFrameName(const char* pszSpriteFrameName);

    CCSprite();
    ~CCSprite() override;

    bool init() override;
    virtual bool initWithTexture(CCTexture2D* pTexture);
    virtual bool initWithTexture(CCTexture2D* pTexture, const CCRect& rect);
    virtual bool initWithTexture(CCTexture2D* pTexture, const CCRect& rect, bool rotated);
    virtual bool initWithSpriteFrame(CCSpriteFrame* pSpriteFrame);
    virtual bool initWithSpriteFrameName(const char* pszSpriteFrameName);
    virtual bool initWithFile(const char* pszFilename);
    virtual bool initWithFile(const char* pszFilename, const CCRect& rect);

    void draw() override;

    // CCTextureProtocol
    void setTexture(CCTexture2D* texture) override;
    // The sprite keeps its own reference; the caller gets none and must retain the texture to hold
    // it longer.
    CCTexture2D* getTexture() override { return m_pobTexture; }
    // The quad does not depend on the blend function, which draw passes along, so marking the
    // frame is enough.
    void setBlendFunc(ccBlendFunc blendFunc) override
    {
        m_sBlendFunc = blendFunc;
        markDirtyFrame();
    }
    ccBlendFunc getBlendFunc() override { return m_sBlendFunc; }

    // CCRGBAProtocol
    void setColor(const ccColor3B& color3) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    void setOpacity(GLubyte opacity) override;
    void setOpacityModifyRGB(bool modify) override { m_bOpacityModifyRGB = modify; }
    bool isOpacityModifyRGB() override { return m_bOpacityModifyRGB; }
    void updateDisplayedOpacity(GLubyte parentOpacity) override;

    virtual void setTextureRect(const CCRect& rect);
    virtual void setTextureRect(const CCRect& rect, bool rotated, const CCSize& untrimmedSize);
    // Only stores the rectangle; the corners move in setTextureRect, which calls this and then
    // reads m_obRect. An override can thus change the size the quad is given.
    virtual void setVertexRect(const CCRect& rect) { m_obRect = rect; }
    const CCRect& getTextureRect() { return m_obRect; }
    bool isTextureRectRotated() const { return m_bRectRotated; }

    virtual void setDisplayFrame(CCSpriteFrame* pNewFrame);
    virtual bool isFrameDisplayed(CCSpriteFrame* pFrame);
    virtual CCSpriteFrame* displayFrame();
    virtual void setDisplayFrameWithAnimationName(const char* animationName, int frameIndex);

    void setFlipX(bool bFlipX);
    bool isFlipX() const { return m_bFlipX; }
    void setFlipY(bool bFlipY);
    bool isFlipY() const { return m_bFlipY; }

    const CCPoint& getOffsetPosition() const { return m_obOffsetPosition; }
    ccV3F_C4B_T2F_Quad getQuad() const { return m_sQuad; }
    virtual CCSpriteBatchNode* getBatchNode() { return m_pobBatchNode; }
    virtual void setBatchNode(CCSpriteBatchNode* pobSpriteBatchNode) { m_pobBatchNode = pobSpriteBatchNode; }
    virtual bool isDirty() { return m_bDirty; }
    virtual void setDirty(bool bDirty) { m_bDirty = bDirty; }
    virtual void updateTransform() {}

    // Not in the 2.x API: the file of the texture shown (test driver), or "".
    std::string getTextureFileName() const;

protected:
    void updateColor();
    void setTextureCoords(const CCRect& rect);
    void markDirtyFrame();

    CCSpriteBatchNode* m_pobBatchNode = nullptr;
    bool m_bDirty = false;
    ccBlendFunc m_sBlendFunc = {CC_BLEND_SRC, CC_BLEND_DST};
    CCTexture2D* m_pobTexture = nullptr;
    // In texture pixels, with the size of the upright picture even when it is stored rotated.
    CCRect m_obRect;
    bool m_bRectRotated = false;
    // The lower left corner of the trimmed picture within the content size, derived in
    // setTextureRect.
    CCPoint m_obOffsetPosition;
    // From the centre of the untrimmed picture to that of the trimmed one. Flips negate a copy, so
    // this value survives them.
    CCPoint m_obUnflippedOffsetPositionFromCenter;
    // Corner positions are in the sprite's own space, and all four corners share one colour.
    ccV3F_C4B_T2F_Quad m_sQuad;
    bool m_bOpacityModifyRGB = false;
    bool m_bFlipX = false;
    bool m_bFlipY = false;
};

NS_CC_END
