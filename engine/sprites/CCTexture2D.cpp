/*
 * Backs a texture object with pixels waiting for upload or with an SDL texture, and keeps the size
 * and drawn-area records that go with it. Images, surfaces and raw data stay pending until
 * getSDLTexture finds a ready renderer, while PNG files on the software renderer and render
 * targets get their SDL texture at once. An SDL texture is stamped with the renderer's generation,
 * and a stamp that no longer matches means that the pointer must be neither used nor destroyed.
 * noteDrawn and its companions track which blocks of each row have been drawn.
 */
#include "sprites/CCTexture2D.h"
#include <SDL.h>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>
#include "platform/CCCommon.h"
#include "render/CCRenderer.h"
#include "sprites/CCImage.h"
#include "sprites/CCPicturePages.h"

NS_CC_BEGIN

static GLuint s_nextTextureName = 1;

// Each object takes the next number, starting at 1, and keeps it when its picture is replaced.
CCTexture2D::CCTexture2D() : m_uName(s_nextTextureName++) {}

CCTexture2D::~CCTexture2D()
{
    if (m_pPendingPixels) SDL_FreeSurface(m_pPendingPixels);
    // Textures of a renderer that has gone were destroyed with it.
    if (m_pTexture && m_uGeneration == CCRenderer::sharedRenderer()->getGeneration())
        CCRenderer::sharedRenderer()->destroyTexture(m_pTexture);
}

const char* CCTexture2D::description()
{
    // One buffer serves all textures, so the next call overwrites the text. Long paths are cut to
    // fit.
    static char buf[256];
    std::snprintf(buf, sizeof(buf), "<CCTexture2D | Name = %u | Dimensions = %u x %u | File = %s>", m_uName,
                  m_uPixelsWide, m_uPixelsHigh, m_sFilePath.c_str());
    return buf;
}

SDL_Texture* CCTexture2D::getSDLTexture() const
{
    // The upload comes first because it also refreshes the generation tested next. Null can mean
    // that the renderer is not ready, that the upload failed or that the renderer has been
    // replaced since.
    if (m_pPendingPixels) upload();
    if (m_uGeneration != CCRenderer::sharedRenderer()->getGeneration()) return nullptr;
    return m_pTexture;
}

void CCTexture2D::upload() const
{
    CCRenderer* r = CCRenderer::sharedRenderer();
    if (!r->isReady()) return;  // kept until there is a renderer
    SDL_Surface* pixels = m_pPendingPixels;
    // Taken off the object before the attempt, so a failed upload is not tried again at each draw.
    // The surface reference now belongs to this function, which frees it on both paths.
    m_pPendingPixels = nullptr;
    SDL_Texture* t = r->createPictureTexture(pixels);
    if (!t) {
        CCLog("cocos2d: cannot create a texture %dx%d: %s", pixels->w, pixels->h, SDL_GetError());
        SDL_FreeSurface(pixels);
        return;
    }
    SDL_FreeSurface(pixels);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // The old texture goes only once the new one exists, so a failed upload leaves it in place.
    if (m_pTexture && m_uGeneration == r->getGeneration()) r->destroyTexture(m_pTexture);
    m_pTexture = t;
    m_uGeneration = r->getGeneration();
}

bool CCTexture2D::adoptSurface(SDL_Surface* surface)
{
    if (!surface) return false;
    m_uPixelsWide = (unsigned int)surface->w;
    m_uPixelsHigh = (unsigned int)surface->h;
    m_tContentSize = CCSize((float)surface->w, (float)surface->h);
    // Not uploaded yet: the renderer may still be starting on its thread, and
    // waiting for it here would hold up the whole launch. The pixels are shared
    // with the image they came from, never copied.
    if (m_pPendingPixels) SDL_FreeSurface(m_pPendingPixels);
    // SDL_FreeSurface lowers this count and frees the pixels when it reaches zero. Raising it
    // makes the texture a further owner, so the image may go away before the upload.
    ++surface->refcount;
    m_pPendingPixels = surface;
    m_bRenderTarget = false;
    return true;
}

bool CCTexture2D::initWithSDLSurface(SDL_Surface* surface)
{
    if (!surface) return false;
    // Converted (or copied) once: the caller may change or reuse its surface
    // before this texture is first drawn.
    CCImage image;
    if (!image.initWithSDLSurface(surface)) return false;
    // The pixels outlive the local image through the reference that adoptSurface takes.
    return adoptSurface(image.getSDLSurface());
}

bool CCTexture2D::initWithImage(CCImage* image)
{
    if (!image || !image->getSDLSurface()) return false;
    // Uploaded straight from the image's pixels: no copy on the way.
    return adoptSurface(image->getSDLSurface());
}

bool CCTexture2D::initWithData(const void* data, CCTexture2DPixelFormat fmt, unsigned int w, unsigned int h,
                               const CCSize& contentSize)
{
    if (!data || w == 0 || h == 0) return false;
    CCImage image;
    const unsigned char* src = static_cast<const unsigned char*>(data);
    const size_t n = (size_t)w * h;
    // Stays zero for formats that are not packed into 16 bits, and so also serves as the test for
    // the SDL conversion below.
    Uint32 packed16 = 0;
    if (fmt == kCCTexture2DPixelFormat_RGB565) packed16 = SDL_PIXELFORMAT_RGB565;
    if (fmt == kCCTexture2DPixelFormat_RGBA4444) packed16 = SDL_PIXELFORMAT_RGBA4444;
    if (fmt == kCCTexture2DPixelFormat_RGB5A1) packed16 = SDL_PIXELFORMAT_RGBA5551;
    if (fmt == kCCTexture2DPixelFormat_RGBA8888) {
        // Four bytes a pixel, eight bits a channel: 64 x 32 pixels make 8192 bytes.
        if (!image.initWithImageData(const_cast<void*>(data), (int)(n * 4), CCImage::kFmtRawData, (int)w, (int)h, 8))
            return false;
    } else if (packed16 || fmt == kCCTexture2DPixelFormat_RGB888 || fmt == kCCTexture2DPixelFormat_A8 ||
               fmt == kCCTexture2DPixelFormat_I8 || fmt == kCCTexture2DPixelFormat_AI88) {
        if (!image.initWithSize((int)w, (int)h)) return false;
        // Filled as R, G, B, A bytes with rows w * 4 bytes apart. SDL calls this byte order
        // ABGR8888 on little-endian machines, because its name runs from the highest bits down.
        unsigned char* rgba = image.getData();
        if (packed16) {
            // Two bytes a pixel: read as such, never four.
            if (SDL_ConvertPixels((int)w, (int)h, packed16, data, (int)w * 2, SDL_PIXELFORMAT_ABGR8888, rgba,
                                  (int)w * 4))
                return false;
        } else {
            for (size_t i = 0; i < n; ++i) {
                unsigned char* d = &rgba[i * 4];
                switch (fmt) {
                case kCCTexture2DPixelFormat_RGB888:
                    d[0] = src[i * 3];
                    d[1] = src[i * 3 + 1];
                    d[2] = src[i * 3 + 2];
                    d[3] = 255;
                    break;
                case kCCTexture2DPixelFormat_A8:
                    // With alpha alone in the data, the colour becomes white: 128 gives 255, 255,
                    // 255, 128.
                    d[0] = d[1] = d[2] = 255;
                    d[3] = src[i];
                    break;
                case kCCTexture2DPixelFormat_I8:
                    d[0] = d[1] = d[2] = src[i];
                    d[3] = 255;
                    break;
                default:  // AI88
                    // Grey comes first, then alpha: the bytes 200, 50 give 200, 200, 200, 50.
                    d[0] = d[1] = d[2] = src[i * 2];
                    d[3] = src[i * 2 + 1];
                    break;
                }
            }
        }
    } else {
        CCLog("cocos2d: CCTexture2D: unsupported pixel format %d", (int)fmt);
        return false;
    }
    bool ok = adoptSurface(image.getSDLSurface());
    // Has to follow adoptSurface, which sets the content size to the full pixel size. The content
    // may be smaller than the texture, such as 100 x 60 within 128 x 64.
    if (ok) m_tContentSize = contentSize;
    return ok;
}

namespace {
// A streaming texture of the software renderer as the place a PNG is decoded
// into: kept without alpha, in the frame's layout, when the file says the
// picture is opaque; with alpha (RGBA bytes) otherwise.
struct TextureSink : CCImage::PixelSink {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    unsigned char* pixels = nullptr;
    int pitch = 0, width = 0, height = 0;
    bool opaque = false;
    bool open(int w, int h, bool knownOpaque, unsigned char*& out, int& outPitch, bool& bgr) override
    {
        opaque = knownOpaque;
        {
            // The decoder writes every pixel.
            picturepages::DenseScope dense;
            // Both formats take four bytes a pixel; in SDL's RGB888 one of them is unused.
            texture = SDL_CreateTexture(renderer, opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ABGR8888,
                                        SDL_TEXTUREACCESS_STREAMING, w, h);
        }
        void* locked = nullptr;
        // The lock is held while the decoder writes through out, and ends in finish. SDL chooses
        // the pitch, which may exceed w * 4, so rows must be stepped by it.
        if (!texture || SDL_LockTexture(texture, nullptr, &locked, &pitch) != 0) {
            abandon();
            return false;
        }
        pixels = static_cast<unsigned char*>(locked);
        width = w;
        height = h;
        out = pixels;
        outPitch = pitch;
        // In the opaque layout blue is the first byte on little-endian machines, so the decoder is
        // told to write B, G, R.
        bgr = opaque;
        return true;
    }
    void abandon() override
    {
        if (texture) SDL_DestroyTexture(texture);
        // A cleared pointer makes a later finish return null and a second abandon do nothing.
        texture = nullptr;
        pixels = nullptr;
    }
    // The finished texture. A picture with an alpha channel that turns out
    // opaque everywhere becomes the opaque kind, as it would from a decoded
    // image (copied and drawn without blending).
    SDL_Texture* finish()
    {
        if (!texture) return nullptr;
        // A picture already known to be opaque needs no scan and goes straight to the unlock at
        // the end.
        bool allOpaque = !opaque;
        for (int y = 0; y < height && allOpaque; ++y) {
            const unsigned char* row = pixels + (size_t)y * pitch;
            for (int x = 0; x < width; ++x)
                if (row[x * 4 + 3] != 0xFF) {
                    allOpaque = false;
                    break;
                }
        }
        if (allOpaque) {
            // The surface only wraps the locked pixels, so it has to be used and freed before the
            // texture is unlocked.
            SDL_Surface* view =
                SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch, SDL_PIXELFORMAT_ABGR8888);
            SDL_Texture* copy = nullptr;
            if (view) {
                picturepages::DenseScope dense;  // a copy of the whole picture
                copy = CCRenderer::sharedRenderer()->createPictureTexture(view);
            }
            if (view) SDL_FreeSurface(view);
            SDL_UnlockTexture(texture);
            SDL_DestroyTexture(texture);
            // Null when the copy failed, in which case initWithPictureFile returns false.
            texture = copy;
            return copy;
        }
        SDL_UnlockTexture(texture);
        return texture;
    }
};
}  // namespace

bool CCTexture2D::initWithPictureFile(const std::string& fullPath)
{
    CCRenderer* r = CCRenderer::sharedRenderer();
    // With any other renderer the result is false and the texture keeps its earlier state, as it
    // does when decoding fails.
    if (!r->isSoftwareReady()) return false;
    TextureSink sink;
    sink.renderer = r->getSDLRenderer();
    if (!CCImage::decodePngFile(fullPath.c_str(), sink)) return false;
    SDL_Texture* t = sink.finish();
    if (!t) return false;
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // Passes ownership of the SDL texture to this object, along with the size that the decoder
    // reported to the sink.
    adoptSDLTexture(t, (unsigned)sink.width, (unsigned)sink.height);
    return true;
}

bool CCTexture2D::initAsRenderTarget(unsigned int w, unsigned int h)
{
    CCRenderer* r = CCRenderer::sharedRenderer();
    if (w == 0 || h == 0 || !r->isReady()) return false;
    SDL_Texture* t = r->createRenderTarget((int)w, (int)h);
    if (!t) {
        CCLog("cocos2d: cannot create a render target %ux%u: %s", w, h, SDL_GetError());
        return false;
    }
    adoptSDLTexture(t, w, h);
    // Set after adoptSDLTexture, which clears the flag. The drawn records are then reset, since
    // rows laid out for an earlier width would be indexed wrongly.
    m_bRenderTarget = true;
    forgetDrawn();
    return true;
}

// Marks a rectangle as drawn, both as bits for blocks of kDrawnBlock pixels in each row and as one
// bounding box. x1 and y1 are exclusive; parts outside the texture are cut off, and an empty
// remainder is ignored.
void CCTexture2D::noteDrawn(int x0, int y0, int x1, int y1)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, (int)m_uPixelsWide);
    y1 = std::min(y1, (int)m_uPixelsHigh);
    if (x0 >= x1 || y0 >= y1) return;
    if (m_drawnBlocks.empty()) {
        // Rounded up so that a partly used last word exists. If a block were 8 pixels, a word
        // would cover 512, and a width of 600 would need (600 + 511) / 512 = 2 words a row.
        m_drawnWords = ((int)m_uPixelsWide + kDrawnBlock * 64 - 1) / (kDrawnBlock * 64);
        m_drawnBlocks.assign((size_t)m_drawnWords * m_uPixelsHigh, 0);
    }
    // The last block is taken from x1 - 1 because x1 is exclusive. With blocks of 8 pixels, 10 to
    // 24 covers blocks 1 and 2; dividing x1 itself would mark block 3 as well. A block touched in
    // part counts as drawn.
    const int first = x0 / kDrawnBlock, last = (x1 - 1) / kDrawnBlock;
    for (int y = y0; y < y1; ++y) {
        uint64_t* row = &m_drawnBlocks[(size_t)y * m_drawnWords];
        // Block 70, for example, is bit 6 of word 1.
        for (int b = first; b <= last; ++b) row[b / 64] |= uint64_t(1) << (b % 64);
    }
    // An empty box is replaced rather than merged, as its zero corner would stretch the union to
    // the texture's origin.
    if (m_drawnX0 >= m_drawnX1 || m_drawnY0 >= m_drawnY1) {
        m_drawnX0 = x0;
        m_drawnY0 = y0;
        m_drawnX1 = x1;
        m_drawnY1 = y1;
        return;
    }
    m_drawnX0 = std::min(m_drawnX0, x0);
    m_drawnY0 = std::min(m_drawnY0, y0);
    m_drawnX1 = std::max(m_drawnX1, x1);
    m_drawnY1 = std::max(m_drawnY1, y1);
}

void CCTexture2D::forgetDrawn()
{
    m_drawnX0 = m_drawnY0 = m_drawnX1 = m_drawnY1 = 0;
    // Swapping with a new vector gives the memory back, which clear would not do. The empty vector
    // also tells noteDrawn to allocate again.
    std::vector<uint64_t>().swap(m_drawnBlocks);
    m_drawnWords = 0;
}

bool CCTexture2D::isBlockDrawn(int block, int y) const
{
    // Anything out of range counts as not drawn. The block limit is in whole words, so it can lie
    // beyond the right edge, where noteDrawn sets no bits.
    if (block < 0 || y < 0 || y >= (int)m_uPixelsHigh || block >= m_drawnWords * 64 || m_drawnBlocks.empty())
        return false;
    return (m_drawnBlocks[(size_t)y * m_drawnWords + block / 64] >> (block % 64)) & 1;
}

// Clears the bit of one block in one row. The bounding box does not shrink, so drawnArea may still
// cover blocks that isBlockDrawn reports as clear.
void CCTexture2D::forgetDrawnBlock(int block, int y)
{
    if (block < 0 || y < 0 || y >= (int)m_uPixelsHigh || block >= m_drawnWords * 64 || m_drawnBlocks.empty()) return;
    m_drawnBlocks[(size_t)y * m_drawnWords + block / 64] &= ~(uint64_t(1) << (block % 64));
}

// The outputs are written even when the result is false, which means that the box is empty.
bool CCTexture2D::drawnArea(int& x0, int& y0, int& x1, int& y1) const
{
    x0 = m_drawnX0;
    y0 = m_drawnY0;
    x1 = m_drawnX1;
    y1 = m_drawnY1;
    return x0 < x1 && y0 < y1;
}

void CCTexture2D::adoptSDLTexture(SDL_Texture* texture, unsigned int w, unsigned int h)
{
    CCRenderer* r = CCRenderer::sharedRenderer();
    // Pending pixels have to go, or the next getSDLTexture would upload them and replace the
    // texture adopted here.
    if (m_pPendingPixels) SDL_FreeSurface(m_pPendingPixels);
    m_pPendingPixels = nullptr;
    if (m_pTexture && m_uGeneration == r->getGeneration()) r->destroyTexture(m_pTexture);
    m_pTexture = texture;
    m_uGeneration = r->getGeneration();
    m_uPixelsWide = w;
    m_uPixelsHigh = h;
    m_tContentSize = CCSize((float)w, (float)h);
    m_bRenderTarget = false;
}

void CCTexture2D::setAntiAliasTexParameters()
{
    SDL_Texture* t = getSDLTexture();
    if (!t) return;
    SDL_ScaleMode mode = SDL_ScaleModeLinear;
    // Returning early when the mode is unchanged keeps the renderer's scaled copies, which would
    // otherwise be thrown away for nothing.
    if (SDL_GetTextureScaleMode(t, &mode) == 0 && mode == SDL_ScaleModeLinear) return;
    // Scaled, it shows other pixels now.
    CCRenderer::sharedRenderer()->forgetScaledCopies(t);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
}

void CCTexture2D::setAliasTexParameters()
{
    SDL_Texture* t = getSDLTexture();
    if (!t) return;
    SDL_ScaleMode mode = SDL_ScaleModeLinear;
    if (SDL_GetTextureScaleMode(t, &mode) == 0 && mode == SDL_ScaleModeNearest) return;
    // Copies scaled with the former filter no longer match what nearest-pixel scaling shows.
    CCRenderer::sharedRenderer()->forgetScaledCopies(t);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
}

CCImage* CCTexture2D::newImage()
{
    CCRenderer* r = CCRenderer::sharedRenderer();
    SDL_Texture* tex = getSDLTexture();
    if (!tex || !r->isReady()) return nullptr;
    SDL_Renderer* sr = r->getSDLRenderer();
    SDL_Texture* target = tex;
    SDL_Texture* temp = nullptr;
    if (!m_bRenderTarget) {
        // Only targets can be read back: copy into one first.
        temp = SDL_CreateTexture(sr, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, (int)m_uPixelsWide,
                                 (int)m_uPixelsHigh);
        if (!temp) return nullptr;
        SDL_SetRenderTarget(sr, temp);
        SDL_SetRenderDrawColor(sr, 0, 0, 0, 0);
        SDL_RenderClear(sr);
        SDL_BlendMode old;
        SDL_GetTextureBlendMode(tex, &old);
        // Blending is off for the copy so that colour and alpha arrive unchanged, half-transparent
        // pixels included. The former mode is put back because the texture goes on being drawn
        // with it.
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(sr, tex, nullptr, nullptr);
        SDL_SetTextureBlendMode(tex, old);
        target = temp;
    }
    std::vector<unsigned char> pixels((size_t)m_uPixelsWide * m_uPixelsHigh * 4);
    SDL_SetRenderTarget(sr, target);
    // Rows are packed at width * 4 bytes without padding, matching the buffer size and the raw
    // data handed to the image below.
    int rc = SDL_RenderReadPixels(sr, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(), (int)m_uPixelsWide * 4);
    // Runs whether or not the read worked, as the calls above changed the render target directly
    // through SDL. The temporary texture is destroyed after this.
    r->restoreState();
    if (temp) SDL_DestroyTexture(temp);
    if (rc != 0) return nullptr;
    // The image is returned without autorelease, so the caller owns it.
    CCImage* img = new CCImage();
    img->initWithImageData(pixels.data(), (int)pixels.size(), CCImage::kFmtRawData, (int)m_uPixelsWide,
                           (int)m_uPixelsHigh, 8);
    return img;
}

NS_CC_END
