#pragma once
#include <string>
#include <vector>
#include "base/CCObject.h"

struct SDL_Surface;
struct SDL_RWops;

NS_CC_BEGIN

// Pixels in memory, always 8-bit RGBA (rows top to bottom, straight alpha,
// rows packed: width * 4 bytes each). The pixels live in one SDL surface, so
// a decoded picture is kept as the decoder made it when it is already RGBA
// and textures upload straight from it.
class CCImage : public CCObject {
public:
    CCImage();
    ~CCImage() override;
    CCImage(const CCImage&) = delete;
    CCImage& operator=(const CCImage&) = delete;

    typedef enum {
        kFmtJpg = 0,
        kFmtPng,
        kFmtTiff,
        kFmtWebp,
        kFmtRawData,
        kFmtUnKnown,
    } EImageFormat;

    typedef enum {
        kAlignCenter = 0x33,
        kAlignTop = 0x13,
        kAlignTopRight = 0x12,
        kAlignRight = 0x32,
        kAlignBottomRight = 0x22,
        kAlignBottom = 0x23,
        kAlignBottomLeft = 0x21,
        kAlignLeft = 0x31,
        kAlignTopLeft = 0x11,
    } ETextAlign;

    // Looks the path up through CCFileUtils; false when missing or undecodable.
    bool initWithImageFile(const char* strPath, EImageFormat imageType = kFmtPng);
    bool initWithImageFileThreadSafe(const char* fullpath, EImageFormat imageType = kFmtPng);
    // Encoded bytes (PNG, JPEG...), or raw RGBA when eFmt is kFmtRawData.
    bool initWithImageData(void* pData, int nDataLen, EImageFormat eFmt = kFmtUnKnown, int nWidth = 0, int nHeight = 0,
                           int nBitsPerComponent = 8);
    // Not in the 2.x API: copies an SDL surface of any format.
    bool initWithSDLSurface(SDL_Surface* surface);
    // Not in the 2.x API: a blank (transparent) image.
    bool initWithSize(int width, int height);

    unsigned char* getData();
    int getDataLen() const;
    bool hasAlpha() const { return m_bHasAlpha; }
    bool isPremultipliedAlpha() const { return false; }
    unsigned short getWidth() const { return (unsigned short)m_nWidth; }
    unsigned short getHeight() const { return (unsigned short)m_nHeight; }
    int getBitsPerComponent() const { return 8; }

    // PNG or JPEG chosen by the file's ending (".png", ".jpg", ".jpeg"); bIsToRGB
    // drops alpha from PNGs. Written atomically (temporary file, then rename).
    bool saveToFile(const char* pszFilePath, bool bIsToRGB = true);

    // Not in the 2.x API: masked pictures. When a ".png" name is not found
    // through the search paths but the same name ending in ".bin" is, that file
    // is read with its first bytes XORed with the mask (byte i with mask[i], for
    // i < min(40, mask length, file length)) and decoded. An empty mask turns
    // the lookup off.
    static void setBinImageMask(const std::string& mask);
    static const std::string& getBinImageMask();

    // Not in the 2.x API: a new SDL surface (ABGR8888 = RGBA bytes) owning a copy.
    SDL_Surface* createSDLSurface() const;
    // Not in the 2.x API: the image's own pixels as an ABGR8888 surface (no
    // copy), or null when empty; read-only (write through getData, which
    // unshares them first). A texture made from the image keeps a reference
    // (SDL's surface refcount) until its first draw uploads it.
    SDL_Surface* getSDLSurface() const { return m_pSurface; }
    // Not in the 2.x API: where decodePngFile puts a picture's pixels. Once
    // the size is known, open hands out rows of width * 4 bytes, pitch apart,
    // and says their byte order: R, G, B, A, or (bgr, for a picture known to
    // be opaque) B, G, R, 0xFF. abandon is called when decoding fails after.
    // Not in the 2.x API: the most pixels a picture may have to be decoded,
    // 4096 x 4096 (64 MiB as RGBA pixels). The program's largest picture has
    // 2.5 million; a PNG of 400 KB can describe 20000 x 20000 pixels (1.6 GB
    // decoded) and a JPEG of a few megabytes as many. A larger picture is
    // refused from its header, before anything is made for its pixels.
    static constexpr long long kMostPixels = 4096LL * 4096;
    static bool isDecodableSize(long long width, long long height)
    {
        return width > 0 && height > 0 && width <= kMostPixels && height <= kMostPixels &&
               width * height <= kMostPixels;
    }
    struct PixelSink {
        virtual ~PixelSink() = default;
        virtual bool open(int width, int height, bool opaque, unsigned char*& pixels, int& pitch, bool& bgr) = 0;
        virtual void abandon() = 0;
    };
    // Not in the 2.x API: decodes a PNG file straight into the sink's pixels
    // (as initWithImageFile would decode them), with no buffer of its own.
    // False when the file is missing, no PNG or broken.
    static bool decodePngFile(const char* fullPath, PixelSink& into);
    // Not in the 2.x API: the pixel at (x, y), y from the top, as 0xRRGGBBAA.
    unsigned int pixelAt(int x, int y) const;

private:
    // Takes ownership of an ABGR8888 surface with packed rows.
    void adopt(SDL_Surface* rgba, bool hasAlpha);
    // Decodes a surface of any format into the image (adopted when it already
    // is packed RGBA, converted once otherwise). Takes ownership of decoded.
    bool initWithDecodedSurface(SDL_Surface* decoded);
    // Decodes the stream and closes it.
    bool initWithStream(SDL_RWops* rw);
    SDL_Surface* m_pSurface = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
    bool m_bHasAlpha = true;
};

NS_CC_END
