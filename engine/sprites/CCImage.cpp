#include "sprites/CCImage.h"
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"

NS_CC_BEGIN

namespace {
// A packed ABGR8888 surface of SDL's own making. (Surfaces wrapped around a
// buffer of ours made SDL's software renderer read past its frame, so the
// pixels are always SDL's.)
SDL_Surface* newRGBA(int w, int h) {
  if (w <= 0 || h <= 0 || (size_t)w * (size_t)h > (size_t)0x7fffffff / 4) return nullptr;
  return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
}

bool isPackedRGBA(const SDL_Surface* s) {
  return s->format->format == SDL_PIXELFORMAT_ABGR8888 && s->pitch == s->w * 4 && !SDL_MUSTLOCK(s);
}

// Direct-colour formats that convert pixel by pixel with no palette or key.
bool convertsDirectly(SDL_Surface* s) {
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

bool surfaceHasAlpha(SDL_Surface* s) {
  return SDL_ISPIXELFORMAT_ALPHA(s->format->format) || s->format->Amask != 0 || SDL_HasColorKey(s);
}

// A packed RGBA copy of any surface, made with one pass over the pixels.
SDL_Surface* toPackedRGBA(SDL_Surface* src) {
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
}  // namespace

CCImage::CCImage() {}
CCImage::~CCImage() {
  if (m_pSurface) SDL_FreeSurface(m_pSurface);
}

unsigned char* CCImage::getData() {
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

void CCImage::adopt(SDL_Surface* rgba, bool hasAlpha) {
  if (m_pSurface) SDL_FreeSurface(m_pSurface);
  m_pSurface = rgba;
  m_nWidth = rgba->w;
  m_nHeight = rgba->h;
  m_bHasAlpha = hasAlpha;
}

bool CCImage::initWithDecodedSurface(SDL_Surface* decoded) {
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

bool CCImage::initWithSDLSurface(SDL_Surface* surface) {
  if (!surface) return false;
  SDL_Surface* rgba = toPackedRGBA(surface);
  if (!rgba) return false;
  adopt(rgba, surfaceHasAlpha(surface));
  return true;
}

bool CCImage::initWithSize(int width, int height) {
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

bool CCImage::initWithImageFile(const char* strPath, EImageFormat imageType) {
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

bool CCImage::initWithImageFileThreadSafe(const char* fullpath, EImageFormat) {
  if (!fullpath) return false;
  return initWithDecodedSurface(IMG_Load(fullpath));
}

bool CCImage::initWithImageData(void* pData, int nDataLen, EImageFormat eFmt, int nWidth, int nHeight,
                                int nBitsPerComponent) {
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
  return initWithDecodedSurface(IMG_Load_RW(rw, 1));
}

SDL_Surface* CCImage::createSDLSurface() const {
  if (!m_pSurface) return nullptr;
  SDL_Surface* s = newRGBA(m_nWidth, m_nHeight);
  if (!s) return nullptr;
  std::memcpy(s->pixels, m_pSurface->pixels, (size_t)m_nWidth * m_nHeight * 4);
  return s;
}

unsigned int CCImage::pixelAt(int x, int y) const {
  if (!m_pSurface || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return 0;
  const unsigned char* p = (const unsigned char*)m_pSurface->pixels + ((size_t)y * m_nWidth + x) * 4;
  return ((unsigned int)p[0] << 24) | ((unsigned int)p[1] << 16) | ((unsigned int)p[2] << 8) | p[3];
}

bool CCImage::saveToFile(const char* pszFilePath, bool bIsToRGB) {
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
  if (rc != 0 || std::rename(tmp.c_str(), path.c_str()) != 0) {
    CCLog("cocos2d: CCImage::saveToFile failed for %s: %s", pszFilePath, SDL_GetError());
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

NS_CC_END
