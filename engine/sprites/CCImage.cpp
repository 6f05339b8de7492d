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

CCImage::CCImage() {}
CCImage::~CCImage() {}

bool CCImage::initWithSDLSurface(SDL_Surface* surface) {
  if (!surface) return false;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
  if (!rgba) return false;
  m_nWidth = rgba->w;
  m_nHeight = rgba->h;
  m_data.resize((size_t)m_nWidth * m_nHeight * 4);
  SDL_LockSurface(rgba);
  for (int y = 0; y < m_nHeight; ++y)
    std::memcpy(m_data.data() + (size_t)y * m_nWidth * 4, (unsigned char*)rgba->pixels + (size_t)y * rgba->pitch,
                (size_t)m_nWidth * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  m_bHasAlpha = SDL_ISPIXELFORMAT_ALPHA(surface->format->format) || surface->format->Amask != 0 ||
                SDL_HasColorKey(surface);
  return true;
}

bool CCImage::initWithSize(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  m_nWidth = width;
  m_nHeight = height;
  m_data.assign((size_t)width * height * 4, 0);
  m_bHasAlpha = true;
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
  SDL_Surface* s = IMG_Load(fullpath);
  if (!s) return false;
  bool ok = initWithSDLSurface(s);
  SDL_FreeSurface(s);
  return ok;
}

bool CCImage::initWithImageData(void* pData, int nDataLen, EImageFormat eFmt, int nWidth, int nHeight,
                                int nBitsPerComponent) {
  if (!pData || nDataLen <= 0) return false;
  if (eFmt == kFmtRawData) {
    if (nWidth <= 0 || nHeight <= 0 || nDataLen < nWidth * nHeight * 4) return false;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_data.assign((unsigned char*)pData, (unsigned char*)pData + (size_t)nWidth * nHeight * 4);
    m_bHasAlpha = true;
    return true;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(pData, nDataLen);
  if (!rw) return false;
  SDL_Surface* s = IMG_Load_RW(rw, 1);
  if (!s) return false;
  bool ok = initWithSDLSurface(s);
  SDL_FreeSurface(s);
  return ok;
}

SDL_Surface* CCImage::createSDLSurface() const {
  if (m_data.empty()) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, m_nWidth, m_nHeight, 32, SDL_PIXELFORMAT_ABGR8888);
  if (!s) return nullptr;
  SDL_LockSurface(s);
  for (int y = 0; y < m_nHeight; ++y)
    std::memcpy((unsigned char*)s->pixels + (size_t)y * s->pitch, m_data.data() + (size_t)y * m_nWidth * 4,
                (size_t)m_nWidth * 4);
  SDL_UnlockSurface(s);
  return s;
}

unsigned int CCImage::pixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return 0;
  const unsigned char* p = m_data.data() + ((size_t)y * m_nWidth + x) * 4;
  return ((unsigned int)p[0] << 24) | ((unsigned int)p[1] << 16) | ((unsigned int)p[2] << 8) | p[3];
}

bool CCImage::saveToFile(const char* pszFilePath, bool bIsToRGB) {
  if (!pszFilePath || m_data.empty()) return false;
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
  SDL_Surface* s = createSDLSurface();
  if (!s) return false;
  if (jpeg || bIsToRGB) {
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(s);
    s = rgb;
    if (!s) return false;
  }
  size_t slash = path.rfind('/');
  if (slash != std::string::npos) CCFileUtils::sharedFileUtils()->createDirectory(path.substr(0, slash));
  // Written beside the target, then renamed: a reader never sees half a file.
  std::string tmp = path + ".tmp" + std::to_string((long)::getpid()) + (jpeg ? ".jpg" : ".png");
  int rc = jpeg ? IMG_SaveJPG(s, tmp.c_str(), 90) : IMG_SavePNG(s, tmp.c_str());
  SDL_FreeSurface(s);
  if (rc != 0 || std::rename(tmp.c_str(), path.c_str()) != 0) {
    CCLog("cocos2d: CCImage::saveToFile failed for %s: %s", pszFilePath, SDL_GetError());
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

NS_CC_END
