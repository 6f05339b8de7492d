#include "sprites/CCImage.h"
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <png.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "sprites/CCPicturePages.h"
#include "sprites/CCPngWhole.h"

NS_CC_BEGIN

namespace {
// A packed ABGR8888 surface of SDL's own making. (Surfaces wrapped around a
// buffer of ours made SDL's software renderer read past its frame, so the
// pixels are always SDL's.)
SDL_Surface* newRGBA(int w, int h)
{
    if (w <= 0 || h <= 0 || (size_t)w * (size_t)h > (size_t)0x7fffffff / 4) return nullptr;
    return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
}

bool isPackedRGBA(const SDL_Surface* s)
{
    return s->format->format == SDL_PIXELFORMAT_ABGR8888 && s->pitch == s->w * 4 && !SDL_MUSTLOCK(s);
}

// Direct-colour formats that convert pixel by pixel with no palette or key.
bool convertsDirectly(SDL_Surface* s)
{
    if (SDL_HasColorKey(s) || SDL_MUSTLOCK(s) || s->format->palette) return false;
    switch (s->format->format) {
    case SDL_PIXELFORMAT_RGB24:
    case SDL_PIXELFORMAT_BGR24:
    case SDL_PIXELFORMAT_RGB888:
    case SDL_PIXELFORMAT_BGR888:
    case SDL_PIXELFORMAT_ARGB8888:
    case SDL_PIXELFORMAT_RGBA8888:
    case SDL_PIXELFORMAT_BGRA8888:
    case SDL_PIXELFORMAT_ABGR8888:
        return true;
    default:
        return false;
    }
}

bool surfaceHasAlpha(SDL_Surface* s)
{
    return SDL_ISPIXELFORMAT_ALPHA(s->format->format) || s->format->Amask != 0 || SDL_HasColorKey(s);
}

// A packed RGBA copy of any surface, made with one pass over the pixels.
SDL_Surface* toPackedRGBA(SDL_Surface* src)
{
    if (convertsDirectly(src)) {
        SDL_Surface* dst = newRGBA(src->w, src->h);
        if (!dst) return nullptr;
        if (SDL_ConvertPixels(src->w, src->h, src->format->format, src->pixels, src->pitch, SDL_PIXELFORMAT_ABGR8888,
                              dst->pixels, dst->pitch) == 0)
            return dst;
        SDL_FreeSurface(dst);
    }
    // Palettes, colour keys and unusual formats: SDL's own conversion.
    SDL_Surface* dst = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ABGR8888, 0);
    if (dst && !isPackedRGBA(dst)) {
        SDL_Surface* packed = newRGBA(dst->w, dst->h);
        if (packed) {
            SDL_LockSurface(dst);
            for (int y = 0; y < dst->h; ++y)
                std::memcpy((unsigned char*)packed->pixels + (size_t)y * packed->pitch,
                            (unsigned char*)dst->pixels + (size_t)y * dst->pitch, (size_t)dst->w * 4);
            SDL_UnlockSurface(dst);
        }
        SDL_FreeSurface(dst);
        dst = packed;
    }
    return dst;
}
// PNG files are decoded here, straight into the packed RGBA surface the image
// keeps: SDL_image would decode an RGB picture (every full-screen background)
// into a surface of its own first, and the image would then convert it into a
// second one, touching a third more fresh memory and making one more pass.
// The pixels are the ones SDL_image and the conversion gave: palettes, grey
// and transparency chunks expand to RGBA, 16-bit samples are cut to 8 bits,
// pictures without alpha get an opaque one; no gamma is applied.
void readPngBytes(png_structp png, png_bytep out, png_size_t count)
{
    SDL_RWops* src = static_cast<SDL_RWops*>(png_get_io_ptr(png));
    if (SDL_RWread(src, out, 1, count) != count) png_error(png, "the file ends early");
}

void failPng(png_structp png, png_const_charp) { std::longjmp(png_jmpbuf(png), 1); }
void ignorePngWarning(png_structp, png_const_charp) {}

// Whether the decoded picture counts as having alpha, as SDL_image's surface
// did: an alpha channel, or a transparency chunk that makes some pixel less
// than opaque.
bool pngHasAlpha(png_structp png, png_infop info)
{
    const int type = png_get_color_type(png, info);
    if (type & PNG_COLOR_MASK_ALPHA) return true;
    if (!png_get_valid(png, info, PNG_INFO_tRNS)) return false;
    if (type != PNG_COLOR_TYPE_PALETTE) return true;
    png_bytep alpha = nullptr;
    int count = 0;
    png_color_16p colour = nullptr;
    png_get_tRNS(png, info, &alpha, &count, &colour);
    for (int i = 0; i < count; ++i)
        if (alpha[i] != 255) return true;
    return false;
}

// Decodes into the pixels `into` hands out once the size is known (rows of
// width * 4 bytes, `pitch` apart): RGBA bytes, or B, G, R, 0xFF when `into`
// asks for that order for a picture known to be opaque. False when the bytes
// are no PNG (*isPng false, the stream back where it was), a broken one, or
// `into` gave no pixels. Written without C++ objects whose destructors a
// longjmp would skip.
bool decodePngWithLibpng(SDL_RWops* src, bool* isPng, bool* hasAlpha, CCImage::PixelSink& into)
{
    const Sint64 start = SDL_RWtell(src);
    png_byte signature[8];
    *isPng = SDL_RWread(src, signature, 1, sizeof signature) == sizeof signature &&
             png_sig_cmp(signature, 0, sizeof signature) == 0;
    if (!*isPng) {
        SDL_RWseek(src, start, RW_SEEK_SET);
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failPng, ignorePngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    volatile bool opened = false;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (opened) into.abandon();
        return false;
    }
    png_set_read_fn(png, src, readPngBytes);
    png_set_sig_bytes(png, sizeof signature);
    png_read_info(png, info);
    *hasAlpha = pngHasAlpha(png, info);
    // Opaque for certain: no alpha channel, no transparency chunk.
    const bool opaque = !(png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) &&
                        !png_get_valid(png, info, PNG_INFO_tRNS);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (width > 0x7fffffff || height > 0x7fffffff || png_get_rowbytes(png, info) != (png_size_t)width * 4)
        png_error(png, "unexpected layout");
    if (!CCImage::isDecodableSize(width, height)) {
        CCLog("cocos2d: CCImage: a picture of %u x %u pixels is larger than any shown; not decoded", (unsigned)width,
              (unsigned)height);
        png_error(png, "too many pixels");
    }
    unsigned char* pixels = nullptr;
    int pitch = 0;
    bool bgr = false;
    if (!into.open((int)width, (int)height, opaque, pixels, pitch, bgr) || !pixels) png_error(png, "no room");
    opened = true;
    if (bgr) png_set_bgr(png);
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, pixels + (size_t)y * pitch, nullptr);
    // What follows the pixels (text, time, the end marker) is not read: a file
    // whose tail is damaged still gives its picture, as it did through SDL_image.
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// The rest of a seekable stream from start, when it is a PNG file of a size
// worth holding whole; the stream is left anywhere.
bool readWholePng(SDL_RWops* src, Sint64 start, std::vector<unsigned char>& bytes)
{
    const Sint64 size = SDL_RWsize(src);
    if (start < 0 || size < start + 8 || size - start > (Sint64)(64 << 20)) return false;
    png_byte signature[8];
    if (SDL_RWread(src, signature, 1, 8) != 8 || png_sig_cmp(signature, 0, 8) != 0) return false;
    bytes.assign(signature, signature + 8);
    bytes.resize((size_t)(size - start));
    return SDL_RWread(src, bytes.data() + 8, 1, bytes.size() - 8) == bytes.size() - 8;
}

// The common kind of PNG (8-bit RGB or RGBA, not interlaced) is held whole
// and decoded much faster (sprites/CCPngWhole.h); libpng decodes the rest,
// and judges every file that is not plainly sound.
bool decodePngInto(SDL_RWops* src, bool* isPng, bool* hasAlpha, CCImage::PixelSink& into)
{
    const Sint64 start = SDL_RWtell(src);
    std::vector<unsigned char> bytes;
    if (readWholePng(src, start, bytes)) {
        bool alpha = false;
        switch (pngwhole::decode(bytes.data(), bytes.size(), alpha, into)) {
        case pngwhole::Outcome::Decoded:
            *isPng = true;
            *hasAlpha = alpha;
            return true;
        case pngwhole::Outcome::NoRoom:
            *isPng = true;
            return false;
        case pngwhole::Outcome::Left:
            break;
        }
        // Left to libpng: from the bytes in hand, not from the file again.
        if (SDL_RWops* held = SDL_RWFromConstMem(bytes.data(), (int)bytes.size())) {
            const bool ok = decodePngWithLibpng(held, isPng, hasAlpha, into);
            SDL_RWclose(held);
            return ok;
        }
    }
    if (start >= 0 && SDL_RWseek(src, start, RW_SEEK_SET) != start) {
        *isPng = false;
        return false;
    }
    return decodePngWithLibpng(src, isPng, hasAlpha, into);
}

// The image's own surface as the place to decode into.
struct SurfaceSink : CCImage::PixelSink {
    SDL_Surface* surface = nullptr;
    bool open(int w, int h, bool, unsigned char*& pixels, int& pitch, bool& bgr) override
    {
        // The decoder writes every pixel.
        picturepages::install();
        picturepages::DenseScope dense;
        surface = newRGBA(w, h);
        if (!surface) return false;
        pixels = static_cast<unsigned char*>(surface->pixels);
        pitch = surface->pitch;
        bgr = false;
        return true;
    }
    void abandon() override
    {
        if (surface) SDL_FreeSurface(surface);
        surface = nullptr;
    }
};

// The size a JPEG's frame header gives, read from the markers before it
// (nothing decoded); false when the bytes are no JPEG or end before a frame
// header. The stream is left anywhere.
bool jpegSize(SDL_RWops* src, int& width, int& height)
{
    unsigned char bytes[5];
    if (SDL_RWread(src, bytes, 1, 2) != 2 || bytes[0] != 0xFF || bytes[1] != 0xD8) return false;
    for (;;) {
        // A marker: 0xFF, any fill bytes 0xFF, its code.
        unsigned char code = 0;
        if (SDL_RWread(src, &code, 1, 1) != 1 || code != 0xFF) return false;
        while (code == 0xFF)
            if (SDL_RWread(src, &code, 1, 1) != 1) return false;
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD7)) continue;    // no length
        if (code == 0xD8 || code == 0xD9 || code == 0xDA) return false;  // no frame before the scan
        if (SDL_RWread(src, bytes, 1, 2) != 2) return false;
        const int length = bytes[0] << 8 | bytes[1];
        if (length < 2) return false;
        // Frame headers: every start-of-frame code but the tables' (C4, C8, CC).
        if (code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC) {
            if (length < 7 || SDL_RWread(src, bytes, 1, 5) != 5) return false;
            height = bytes[1] << 8 | bytes[2];
            width = bytes[3] << 8 | bytes[4];
            return true;
        }
        if (SDL_RWseek(src, length - 2, RW_SEEK_CUR) < 0) return false;
    }
}

SDL_Surface* decodePng(SDL_RWops* src, bool* isPng, bool* hasAlpha)
{
    SurfaceSink sink;
    if (!decodePngInto(src, isPng, hasAlpha, sink)) return nullptr;
    return sink.surface;
}
}  // namespace

CCImage::CCImage() {}
CCImage::~CCImage()
{
    if (m_pSurface) SDL_FreeSurface(m_pSurface);
}

unsigned char* CCImage::getData()
{
    if (!m_pSurface) return nullptr;
    if (m_pSurface->refcount > 1) {
        // A texture still shares these pixels (it uploads them at its first
        // draw): the caller may write through this pointer, so the image takes a
        // copy of its own first.
        SDL_Surface* own = newRGBA(m_nWidth, m_nHeight);
        if (!own) return nullptr;
        std::memcpy(own->pixels, m_pSurface->pixels, (size_t)m_nWidth * m_nHeight * 4);
        SDL_FreeSurface(m_pSurface);
        m_pSurface = own;
    }
    return (unsigned char*)m_pSurface->pixels;
}

int CCImage::getDataLen() const { return m_pSurface ? m_nWidth * m_nHeight * 4 : 0; }

void CCImage::adopt(SDL_Surface* rgba, bool hasAlpha)
{
    if (m_pSurface) SDL_FreeSurface(m_pSurface);
    m_pSurface = rgba;
    m_nWidth = rgba->w;
    m_nHeight = rgba->h;
    m_bHasAlpha = hasAlpha;
}

bool CCImage::initWithDecodedSurface(SDL_Surface* decoded)
{
    if (!decoded) return false;
    bool alpha = surfaceHasAlpha(decoded);
    if (isPackedRGBA(decoded)) {
        // The decoder's own buffer is already what the image holds: keep it.
        adopt(decoded, alpha);
        return true;
    }
    SDL_Surface* rgba = toPackedRGBA(decoded);
    SDL_FreeSurface(decoded);
    if (!rgba) return false;
    adopt(rgba, alpha);
    return true;
}

bool CCImage::initWithSDLSurface(SDL_Surface* surface)
{
    if (!surface) return false;
    SDL_Surface* rgba = toPackedRGBA(surface);
    if (!rgba) return false;
    adopt(rgba, surfaceHasAlpha(surface));
    return true;
}

bool CCImage::initWithSize(int width, int height)
{
    if (width <= 0 || height <= 0) return false;
    SDL_Surface* s = newRGBA(width, height);  // cleared by SDL
    if (!s) return false;
    adopt(s, true);
    return true;
}

namespace {
std::string s_binMask;
const size_t kMaskedBytes = 40;
}  // namespace

void CCImage::setBinImageMask(const std::string& mask) { s_binMask = mask; }
const std::string& CCImage::getBinImageMask() { return s_binMask; }

bool CCImage::initWithImageFile(const char* strPath, EImageFormat imageType)
{
    if (!strPath || !*strPath) return false;
    CCFileUtils* fu = CCFileUtils::sharedFileUtils();
    std::string full = fu->fullPathForFilename(strPath);
    if (initWithImageFileThreadSafe(full.c_str(), imageType)) return true;
    std::string name(strPath);
    if (s_binMask.empty() || name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0) return false;
    std::string binFull = fu->fullPathForFilename((name.substr(0, name.size() - 4) + ".bin").c_str());
    std::string bytes;
    if (!fu->isAbsolutePath(binFull) || !fu->readFile(binFull, bytes)) return false;
    size_t n = std::min(std::min(kMaskedBytes, s_binMask.size()), bytes.size());
    for (size_t i = 0; i < n; ++i) bytes[i] = (char)(bytes[i] ^ s_binMask[i]);
    return initWithImageData(&bytes[0], (int)bytes.size(), kFmtUnKnown);
}

bool CCImage::initWithImageFileThreadSafe(const char* fullpath, EImageFormat)
{
    if (!fullpath) return false;
    SDL_RWops* rw = SDL_RWFromFile(fullpath, "rb");
    if (!rw) return false;
    return initWithStream(rw);
}

bool CCImage::initWithStream(SDL_RWops* rw)
{
    bool isPng = false;
    bool alpha = false;
    SDL_Surface* png = decodePng(rw, &isPng, &alpha);
    if (!isPng) {
        // PNG and JPEG are the pictures the program shows and saves; a JPEG
        // is sized from its frame header before it is decoded.
        int width = 0, height = 0;
        const Sint64 start = SDL_RWtell(rw);
        const bool jpeg = jpegSize(rw, width, height);
        if (!jpeg || !isDecodableSize(width, height) || SDL_RWseek(rw, start, RW_SEEK_SET) != start) {
            if (jpeg)
                CCLog("cocos2d: CCImage: a picture of %d x %d pixels is larger than any shown; not decoded", width,
                      height);
            else
                CCLog("cocos2d: CCImage: the picture is neither PNG nor JPEG; not decoded");
            SDL_RWclose(rw);
            return false;
        }
        return initWithDecodedSurface(IMG_Load_RW(rw, 1));
    }
    SDL_RWclose(rw);
    if (!png) return false;
    adopt(png, alpha);
    return true;
}

bool CCImage::decodePngFile(const char* fullPath, PixelSink& into)
{
    if (!fullPath) return false;
    SDL_RWops* rw = SDL_RWFromFile(fullPath, "rb");
    if (!rw) return false;
    bool isPng = false, alpha = false;
    const bool ok = decodePngInto(rw, &isPng, &alpha, into);
    SDL_RWclose(rw);
    return ok;
}

bool CCImage::initWithImageData(void* pData, int nDataLen, EImageFormat eFmt, int nWidth, int nHeight,
                                int nBitsPerComponent)
{
    if (!pData || nDataLen <= 0) return false;
    if (eFmt == kFmtRawData) {
        if (nWidth <= 0 || nHeight <= 0 || nDataLen < nWidth * nHeight * 4) return false;
        SDL_Surface* s = newRGBA(nWidth, nHeight);
        if (!s) return false;
        std::memcpy(s->pixels, pData, (size_t)nWidth * nHeight * 4);
        adopt(s, true);
        return true;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(pData, nDataLen);
    if (!rw) return false;
    return initWithStream(rw);
}

SDL_Surface* CCImage::createSDLSurface() const
{
    if (!m_pSurface) return nullptr;
    SDL_Surface* s = newRGBA(m_nWidth, m_nHeight);
    if (!s) return nullptr;
    std::memcpy(s->pixels, m_pSurface->pixels, (size_t)m_nWidth * m_nHeight * 4);
    return s;
}

unsigned int CCImage::pixelAt(int x, int y) const
{
    if (!m_pSurface || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return 0;
    const unsigned char* p = (const unsigned char*)m_pSurface->pixels + ((size_t)y * m_nWidth + x) * 4;
    return ((unsigned int)p[0] << 24) | ((unsigned int)p[1] << 16) | ((unsigned int)p[2] << 8) | p[3];
}

bool CCImage::saveToFile(const char* pszFilePath, bool bIsToRGB)
{
    if (!pszFilePath || !m_pSurface) return false;
    std::string path(pszFilePath);
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    bool jpeg = lower.size() > 4 && (lower.compare(lower.size() - 4, 4, ".jpg") == 0 ||
                                     (lower.size() > 5 && lower.compare(lower.size() - 5, 5, ".jpeg") == 0));
    bool png = lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".png") == 0;
    if (!jpeg && !png) {
        CCLog("cocos2d: CCImage::saveToFile: only .png and .jpg are supported: %s", pszFilePath);
        return false;
    }
    // Saved straight from the image's pixels; only dropping alpha makes a copy.
    SDL_Surface* s = m_pSurface;
    SDL_Surface* rgb = nullptr;
    if (jpeg || bIsToRGB) {
        rgb = SDL_ConvertSurfaceFormat(m_pSurface, SDL_PIXELFORMAT_RGB24, 0);
        if (!rgb) return false;
        s = rgb;
    }
    size_t slash = path.rfind('/');
    if (slash != std::string::npos) CCFileUtils::sharedFileUtils()->createDirectory(path.substr(0, slash));
    // Written beside the target, then renamed: a reader never sees half a file.
    std::string tmp = path + ".tmp" + std::to_string((long)::getpid()) + (jpeg ? ".jpg" : ".png");
    int rc = jpeg ? IMG_SaveJPG(s, tmp.c_str(), 90) : IMG_SavePNG(s, tmp.c_str());
    if (rgb) SDL_FreeSurface(rgb);
    // On the disk before it takes the name: after a crash or a power cut the
    // name holds the whole picture or the one before, never an empty file.
    if (rc == 0) {
        const int fd = ::open(tmp.c_str(), O_RDONLY);
        if (fd < 0 || ::fsync(fd) != 0) rc = -1;
        if (fd >= 0) ::close(fd);
    }
    if (rc != 0 || std::rename(tmp.c_str(), path.c_str()) != 0) {
        CCLog("cocos2d: CCImage::saveToFile failed for %s: %s", pszFilePath, SDL_GetError());
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

NS_CC_END
