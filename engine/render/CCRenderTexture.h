#pragma once
#include <string>
#include "nodes/CCNode.h"
#include "sprites/CCImage.h"
#include "sprites/CCTexture2D.h"

NS_CC_BEGIN

class CCSprite;
class CCTexture2D;

typedef enum {
    kCCImageFormatJPEG = 0,
    kCCImageFormatPNG = 1,
} tCCImageFormat;

// A picture that nodes can be drawn into. Between begin() and end(), whatever
// is visited lands in the texture, one design point to one pixel, with the
// texture's bottom-left corner at the world origin. As a node it shows the
// picture centred on its position.
class CCRenderTexture : public CCNode {
public:
    CCRenderTexture();
    ~CCRenderTexture() override;

    // Null when the size is not positive or the renderer cannot make it.
    static CCRenderTexture* create(int w, int h);
    static CCRenderTexture* create(int w, int h, CCTexture2DPixelFormat eFormat);
    bool initWithWidthAndHeight(int w, int h, CCTexture2DPixelFormat eFormat);

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();
    // Fills the whole texture with the colour (components 0..1).
    void clear(float r, float g, float b, float a);

    void visit() override;
    void draw() override;

    CCSprite* getSprite() { return m_pSprite; }
    void setSprite(CCSprite* sprite);
    CCTexture2D* getTexture() { return m_pTexture; }

    // The pixels as a new image (the caller releases it).
    CCImage* newCCImage(bool flipImage = true);
    // Writes a PNG or JPEG under the writable folder. Any texture the cache
    // holds for that path is dropped first, so the next load shows the new
    // picture.
    bool saveToFile(const char* name, tCCImageFormat format);
    // Writes to a full path; the format follows the file's ending.
    bool saveToFile(const char* fullPath);

    // Not in the 2.x API: the full path saveToFile(name, format) writes to.
    static std::string pathForSavedFile(const char* name);

private:
    bool writeImage(const std::string& fullPath, bool keepAlpha);

    CCSprite* m_pSprite = nullptr;
    CCTexture2D* m_pTexture = nullptr;
    bool m_bDrawing = false;
    // Cleared to transparent, nothing drawn since (a new texture is).
    bool m_bCleared = false;
    // Every pixel is (0, 0, 0, 0), as made or cleared: clearing it so again
    // changes nothing and is skipped (it would write every pixel, and on the
    // software renderer bring back the memory an empty texture does not take).
    bool m_bBlank = false;
};

NS_CC_END
