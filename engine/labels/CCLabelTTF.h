#pragma once
#include <string>

#include "labels/CCTextLayout.h"
#include "sprites/CCSprite.h"

NS_CC_BEGIN

// A sprite showing text rendered with a TrueType face. The text is white in
// its texture; the label's colour tints it. With dimensions the text wraps
// inside the width and is aligned in the box; height 0 means "as tall as the
// text". The texture is rendered when something changes, never per frame,
// and identical labels share one texture.
class CCLabelTTF : public CCSprite, public CCLabelProtocol {
public:
    CCLabelTTF();
    ~CCLabelTTF() override;
    const char* description();

    static CCLabelTTF* create();
    static CCLabelTTF* create(const char* string, const char* fontName, float fontSize);
    static CCLabelTTF* create(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                              CCTextAlignment hAlignment);
    static CCLabelTTF* create(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                              CCTextAlignment hAlignment, CCVerticalTextAlignment vAlignment);

    bool init() override;
    bool initWithString(const char* string, const char* fontName, float fontSize);
    bool initWithString(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                        CCTextAlignment hAlignment);
    bool initWithString(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                        CCTextAlignment hAlignment, CCVerticalTextAlignment vAlignment);

    // CCLabelProtocol
    void setString(const char* label) override;
    const char* getString() override { return m_string.c_str(); }

    CCTextAlignment getHorizontalAlignment() { return m_hAlignment; }
    void setHorizontalAlignment(CCTextAlignment alignment);
    CCVerticalTextAlignment getVerticalAlignment() { return m_vAlignment; }
    void setVerticalAlignment(CCVerticalTextAlignment verticalAlignment);
    CCSize getDimensions() { return m_tDimensions; }
    void setDimensions(const CCSize& dim);
    float getFontSize() { return m_fFontSize; }
    void setFontSize(float fontSize);
    const char* getFontName() { return m_pFontName.c_str(); }
    void setFontName(const char* fontName);

    // ---- Not in the 2.x API ----
    // Characters no installed face could draw at the last layout (0 when the
    // fallback face covered everything).
    int getMissingGlyphCount() const { return m_nMissingGlyphs; }
    // Number of lines at the last layout.
    int getLineCount() const { return m_nLineCount; }
    // Times this label rasterised text (tests check that unchanged labels
    // do not render again).
    unsigned int getRenderCount() const { return m_uRenderCount; }
    // Drops every cached text texture (labels keep their own).
    static void purgeTextCache();
    static unsigned int textCacheSize();
    // Rendered text is kept so that labels made again with the same text
    // skip layout and rasterising. Each call starts a new period; text no
    // label asked for in this period or the one before is dropped, and so are
    // fonts no layout used (CCFontMap::closeUnusedFonts). The director calls
    // it after each scene change that leaves a scene for good, so the screen
    // now shown and the one before keep theirs. Labels keep their own
    // pictures.
    static void releaseUnusedText();

protected:
    bool updateTexture();
    TextStyle currentStyle() const;

    CCSize m_tDimensions;
    CCTextAlignment m_hAlignment = kCCTextAlignmentCenter;
    CCVerticalTextAlignment m_vAlignment = kCCVerticalTextAlignmentTop;
    std::string m_pFontName;
    float m_fFontSize = 0.f;
    std::string m_string;
    int m_nMissingGlyphs = 0;
    int m_nLineCount = 0;
    unsigned int m_uRenderCount = 0;
};

NS_CC_END
