#pragma once
#include "nodes/CCNode.h"

#ifndef USING_NS_CC_EXT
#define USING_NS_CC_EXT using namespace cocos2d::extension
#endif

NS_CC_BEGIN
class CCTexture2D;
class CCSpriteFrame;
NS_CC_END

namespace cocos2d {
namespace extension {

// A picture stretched by nine slices: the corners keep their size, the edges
// stretch along one axis and the centre along both. Cap insets give the
// centre slice in the picture's points (origin top-left); an empty rect
// means the middle third each way.
class CCScale9Sprite : public CCNodeRGBA {
public:
    CCScale9Sprite() = default;
    ~CCScale9Sprite() override;

    static CCScale9Sprite* create();
    // Null when the file cannot be loaded.
    static CCScale9Sprite* create(const char* file);
    static CCScale9Sprite* create(const char* file, CCRect rect);
    static CCScale9Sprite* create(const char* file, CCRect rect, CCRect capInsets);
    static CCScale9Sprite* create(CCRect capInsets, const char* file);
    static CCScale9Sprite* createWithSpriteFrame(CCSpriteFrame* spriteFrame);
    static CCScale9Sprite* createWithSpriteFrame(CCSpriteFrame* spriteFrame, CCRect capInsets);
    static CCScale9Sprite* createWithSpriteFrameName(const char* spriteFrameName);
    static CCScale9Sprite* createWithSpriteFrameName(const char* spriteFrameName, CCRect capInsets);

    bool init() override;
    virtual bool initWithFile(const char* file, CCRect rect, CCRect capInsets);
    virtual bool initWithFile(const char* file);
    virtual bool initWithSpriteFrame(CCSpriteFrame* spriteFrame, CCRect capInsets);
    // rect: the part of the texture to use (empty: all of it).
    virtual bool initWithTexture(CCTexture2D* texture, CCRect rect, CCRect capInsets);

    CCSize getOriginalSize() const { return m_originalSize; }
    CCSize getPreferredSize() const { return m_preferredSize; }
    void setPreferredSize(CCSize size);
    void setContentSize(const CCSize& size) override;
    CCRect getCapInsets() const { return m_capInsets; }
    void setCapInsets(CCRect capInsets);
    float getInsetLeft() const { return m_insetLeft; }
    float getInsetTop() const { return m_insetTop; }
    float getInsetRight() const { return m_insetRight; }
    float getInsetBottom() const { return m_insetBottom; }
    void setInsetLeft(float v);
    void setInsetTop(float v);
    void setInsetRight(float v);
    void setInsetBottom(float v);
    void setSpriteFrame(CCSpriteFrame* spriteFrame);
    CCTexture2D* getTexture() { return m_pTexture; }
    void setBlendFunc(ccBlendFunc blendFunc) { m_blendFunc = blendFunc; }
    ccBlendFunc getBlendFunc() { return m_blendFunc; }

    // Not in the 2.x API: a frame picture whose middle is clear need not draw
    // its middle, which over a whole screen is most of a software frame.
    void setCentreDrawn(bool drawn);
    bool isCentreDrawn() const { return m_bCentreDrawn; }
    void setColor(const ccColor3B& color) override;
    void setOpacity(GLubyte opacity) override;
    void draw() override;

    // ---- Not in the 2.x API ----
    // The slice edges in node points (x: left, centre-left, centre-right,
    // right; y: bottom, centre-bottom, centre-top, top) for the current size.
    void sliceEdges(float xs[4], float ys[4]);

protected:
    void updateInsetsFromSides();

    CCTexture2D* m_pTexture = nullptr;
    bool m_bCentreDrawn = true;
    CCRect m_spriteRect;         // in the texture, points, origin top-left
    CCRect m_capInsets;          // as given
    CCRect m_capInsetsInternal;  // resolved: never empty
    CCSize m_originalSize;
    CCSize m_preferredSize;
    float m_insetLeft = 0, m_insetTop = 0, m_insetRight = 0, m_insetBottom = 0;
    ccBlendFunc m_blendFunc = {CC_BLEND_SRC, CC_BLEND_DST};
};

}  // namespace extension
}  // namespace cocos2d
