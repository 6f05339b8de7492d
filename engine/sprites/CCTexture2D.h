#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/CCObject.h"
#include "base/ccTypes.h"

struct SDL_Texture;
struct SDL_Surface;

NS_CC_BEGIN

class CCImage;

typedef enum {
    kCCTexture2DPixelFormat_RGBA8888,
    kCCTexture2DPixelFormat_RGB888,
    kCCTexture2DPixelFormat_RGB565,
    kCCTexture2DPixelFormat_A8,
    kCCTexture2DPixelFormat_I8,
    kCCTexture2DPixelFormat_AI88,
    kCCTexture2DPixelFormat_RGBA4444,
    kCCTexture2DPixelFormat_RGB5A1,
    kCCTexture2DPixelFormat_PVRTC4,
    kCCTexture2DPixelFormat_PVRTC2,
    kCCTexture2DPixelFormat_Default = kCCTexture2DPixelFormat_RGBA8888,
} CCTexture2DPixelFormat;

// A picture on the renderer. Straight (non-premultiplied) alpha; rows top to
// bottom, so texture coordinate v = 0 is the picture's top edge.
class CCTexture2D : public CCObject {
public:
    CCTexture2D();
    ~CCTexture2D() override;

    const char* description();

    // data is RGBA8888 (other formats are converted where they are simple).
    bool initWithData(const void* data, CCTexture2DPixelFormat pixelFormat, unsigned int pixelsWide,
                      unsigned int pixelsHigh, const CCSize& contentSize);
    bool initWithImage(CCImage* uiImage);
    // Not in the 2.x API.
    bool initWithSDLSurface(SDL_Surface* surface);
    // Not in the 2.x API: a PNG file decoded straight into the texture, when
    // the software renderer is already there: no decoded copy is made first
    // (a full-screen picture is 4 MiB of fresh memory less, and one pass over
    // it). The texture is the one the decoded picture would have given. False,
    // and nothing changed, otherwise (another renderer, not a PNG, broken).
    bool initWithPictureFile(const std::string& fullPath);
    // Not in the 2.x API: a render target of the given size (transparent).
    bool initAsRenderTarget(unsigned int pixelsWide, unsigned int pixelsHigh);

    CCTexture2DPixelFormat getPixelFormat() const { return kCCTexture2DPixelFormat_RGBA8888; }
    unsigned int getPixelsWide() const { return m_uPixelsWide; }
    unsigned int getPixelsHigh() const { return m_uPixelsHigh; }
    // An id unique to this texture (there is no GL name).
    GLuint getName() const { return m_uName; }
    float getMaxS() const { return 1.f; }
    float getMaxT() const { return 1.f; }
    CCSize getContentSize() const { return m_tContentSize; }
    const CCSize& getContentSizeInPixels() const { return m_tContentSize; }
    bool hasPremultipliedAlpha() const { return false; }
    bool hasMipmaps() const { return false; }
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    void generateMipmap() {}
    unsigned int bitsPerPixelForFormat() const { return 32; }
    static void setDefaultAlphaPixelFormat(CCTexture2DPixelFormat format) {}
    static CCTexture2DPixelFormat defaultAlphaPixelFormat() { return kCCTexture2DPixelFormat_RGBA8888; }

    // ---- Not in the 2.x API ----
    // Null when there is no renderer (or it was created again since). Pictures
    // are uploaded here, at their first use, so that scenes can be built while
    // the renderer is still starting.
    SDL_Texture* getSDLTexture() const;
    bool isRenderTarget() const { return m_bRenderTarget; }
    // The file this texture was loaded from (the cache key), or "".
    const std::string& getFilePath() const { return m_sFilePath; }
    void setFilePath(const std::string& path) { m_sFilePath = path; }
    // Render targets: the part drawn into since the last clear to
    // transparent, in pixels from the top-left, [x0, x1) x [y0, y1); empty
    // when nothing was. The renderer notes every drawing into the target.
    void noteDrawn(int x0, int y0, int x1, int y1);
    void forgetDrawn();
    bool drawnArea(int& x0, int& y0, int& x1, int& y1) const;
    // The same, row by row: whether any drawing noted reached the block of
    // kDrawnBlock texels [block * kDrawnBlock, (block + 1) * kDrawnBlock) of
    // row y. The texels of the other blocks are transparent, so a reader can
    // leave them unread (reading a target's untouched pages brings their
    // memory back).
    static constexpr int kDrawnBlock = 64;
    bool isBlockDrawn(int block, int y) const;
    // The block's texels were found transparent again (rubbed out).
    void forgetDrawnBlock(int block, int y);
    // Reads the pixels back (render targets and ordinary textures).
    CCImage* newImage();
    // Takes over an SDL texture of the current renderer (w x h pixels).
    void adoptSDLTexture(SDL_Texture* texture, unsigned int w, unsigned int h);

private:
    // Keeps a reference to a packed RGBA surface until the first use uploads it.
    bool adoptSurface(SDL_Surface* surface);
    void upload() const;
    mutable SDL_Surface* m_pPendingPixels = nullptr;
    mutable SDL_Texture* m_pTexture = nullptr;
    unsigned int m_uPixelsWide = 0;
    unsigned int m_uPixelsHigh = 0;
    GLuint m_uName = 0;
    CCSize m_tContentSize;
    bool m_bRenderTarget = false;
    mutable unsigned int m_uGeneration = 0;
    int m_drawnX0 = 0, m_drawnY0 = 0, m_drawnX1 = 0, m_drawnY1 = 0;
    // One bit per block of each row, m_drawnWords words a row.
    std::vector<uint64_t> m_drawnBlocks;
    int m_drawnWords = 0;
    std::string m_sFilePath;
};

NS_CC_END
