// Pictures from file to texture: every decoded layout ends as straight RGBA,
// textures share the image's pixels until their first draw without seeing
// later changes to the image, and raw pixel formats convert exactly.
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_image.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <functional>
#include <memory>
#include "cocos2d.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {
EngineDriver::Options softwareOptions() {
  EngineDriver::Options o;
  o.softwareRenderer = true;
  o.frameWidth = 64;
  o.frameHeight = 48;
  return o;
}

std::string hex(unsigned int v) {
  char b[16];
  std::snprintf(b, sizeof b, "%08X", v);
  return b;
}

bool near(unsigned int a, unsigned int b, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    int x = (int)((a >> shift) & 0xff), y = (int)((b >> shift) & 0xff);
    if (std::abs(x - y) > tolerance) return false;
  }
  return true;
}

// A 3x2 picture: red, green, blue on top; white, half-transparent yellow
// (where the layout has alpha), black below.
SDL_Surface* sample(Uint32 format) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, SDL_BITSPERPIXEL(format), format);
  const Uint8 rgba[6][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
                            {255, 255, 255, 255}, {255, 255, 0, 128}, {0, 0, 0, 255}};
  if (s->format->palette) {
    SDL_Color colours[6];
    for (int i = 0; i < 6; ++i) colours[i] = {rgba[i][0], rgba[i][1], rgba[i][2], 255};
    SDL_SetPaletteColors(s->format->palette, colours, 0, 6);
  }
  SDL_LockSurface(s);
  for (int i = 0; i < 6; ++i) {
    Uint8* p = (Uint8*)s->pixels + (i / 3) * s->pitch + (i % 3) * s->format->BytesPerPixel;
    Uint32 v = s->format->palette ? (Uint32)i : SDL_MapRGBA(s->format, rgba[i][0], rgba[i][1], rgba[i][2], rgba[i][3]);
    std::memcpy(p, &v, s->format->BytesPerPixel);
  }
  SDL_UnlockSurface(s);
  return s;
}
}  // namespace

TEST(StartupPicture, EveryDecodedLayoutBecomesStraightRGBA) {
  EngineDriver drv(softwareOptions());
  struct Case {
    const char* name;
    Uint32 format;
    bool jpeg;
    bool alpha;
    unsigned int yellow;  // the pixel at (1, 1)
    int tolerance;
  };
  const Case cases[] = {
      {"rgba.png", SDL_PIXELFORMAT_ABGR8888, false, true, 0xFFFF0080u, 0},
      {"argb.png", SDL_PIXELFORMAT_ARGB8888, false, true, 0xFFFF0080u, 0},
      {"rgb.png", SDL_PIXELFORMAT_RGB24, false, false, 0xFFFF00FFu, 0},
      {"palette.png", SDL_PIXELFORMAT_INDEX8, false, false, 0xFFFF00FFu, 0},
  };
  for (const Case& c : cases) {
    SDL_Surface* s = sample(c.format);
    std::string path = drv.dataDir() + c.name;
    ASSERT_EQ(c.jpeg ? IMG_SaveJPG(s, path.c_str(), 100) : IMG_SavePNG(s, path.c_str()), 0) << c.name;
    SDL_FreeSurface(s);

    CCImage image;
    ASSERT_TRUE(image.initWithImageFile(path.c_str())) << c.name;
    EXPECT_EQ(image.getWidth(), 3) << c.name;
    EXPECT_EQ(image.getHeight(), 2) << c.name;
    EXPECT_EQ(image.getDataLen(), 3 * 2 * 4) << c.name;
    if (!c.jpeg) {
      EXPECT_EQ(image.hasAlpha(), c.alpha) << c.name;
    }
    EXPECT_PRED3(near, image.pixelAt(0, 0), 0xFF0000FFu, c.tolerance) << c.name << " " << hex(image.pixelAt(0, 0));
    EXPECT_PRED3(near, image.pixelAt(2, 0), 0x0000FFFFu, c.tolerance) << c.name << " " << hex(image.pixelAt(2, 0));
    EXPECT_PRED3(near, image.pixelAt(1, 1), c.yellow, c.tolerance) << c.name << " " << hex(image.pixelAt(1, 1));
    // Rows are packed: the last pixel is the last four bytes.
    const unsigned char* last = image.getData() + image.getDataLen() - 4;
    EXPECT_EQ(last[3], 255) << c.name;

    // The same bytes through memory give the same pixels.
    std::string bytes;
    ASSERT_TRUE(CCFileUtils::sharedFileUtils()->readFile(path, bytes));
    CCImage fromMemory;
    ASSERT_TRUE(fromMemory.initWithImageData(&bytes[0], (int)bytes.size())) << c.name;
    EXPECT_EQ(fromMemory.pixelAt(1, 1), image.pixelAt(1, 1)) << c.name;
  }
}

TEST(StartupPicture, ATextureKeepsThePixelsItWasMadeFrom) {
  EngineDriver drv(softwareOptions());
  const unsigned char pixels[] = {10, 20, 30, 255, 40, 50, 60, 128};
  CCTexture2D* tex = new CCTexture2D();
  {
    CCImage image;
    ASSERT_TRUE(image.initWithImageData((void*)pixels, sizeof pixels, CCImage::kFmtRawData, 2, 1, 8));
    ASSERT_TRUE(tex->initWithImage(&image));
    // Written after the texture was made, before its first draw.
    unsigned char* data = image.getData();
    data[0] = 200;
    EXPECT_EQ(image.pixelAt(0, 0), 0xC8141EFFu) << "the image sees its own change";
  }  // the image is gone before the texture is first used
  EXPECT_EQ(tex->getPixelsWide(), 2u);
  std::unique_ptr<CCImage> back(tex->newImage());
  ASSERT_TRUE(back);
  EXPECT_EQ(hex(back->pixelAt(0, 0)), hex(0x0A141EFFu));
  EXPECT_EQ(hex(back->pixelAt(1, 0)), hex(0x28323C80u));
  tex->release();

  // A label-style surface of another layout is converted, and later changes
  // to the caller's surface do not reach the texture.
  SDL_Surface* s = sample(SDL_PIXELFORMAT_ARGB8888);
  CCTexture2D* fromSurface = new CCTexture2D();
  ASSERT_TRUE(fromSurface->initWithSDLSurface(s));
  SDL_FillRect(s, nullptr, 0);
  SDL_FreeSurface(s);
  std::unique_ptr<CCImage> drawn(fromSurface->newImage());
  ASSERT_TRUE(drawn);
  EXPECT_EQ(hex(drawn->pixelAt(0, 0)), hex(0xFF0000FFu));
  EXPECT_EQ(hex(drawn->pixelAt(1, 1)), hex(0xFFFF0080u));
  fromSurface->release();
}

TEST(StartupPicture, RawPixelFormatsConvertExactly) {
  EngineDriver drv(softwareOptions());
  struct Case {
    const char* name;
    CCTexture2DPixelFormat format;
    std::vector<unsigned char> bytes;  // two pixels
    unsigned int first, second;
    int tolerance;  // widening 5 or 6 bits may round by one
  };
  const Case cases[] = {
      {"RGBA8888", kCCTexture2DPixelFormat_RGBA8888, {1, 2, 3, 4, 250, 251, 252, 253}, 0x01020304u, 0xFAFBFCFDu, 0},
      {"RGB888", kCCTexture2DPixelFormat_RGB888, {1, 2, 3, 250, 251, 252}, 0x010203FFu, 0xFAFBFCFFu, 0},
      {"A8", kCCTexture2DPixelFormat_A8, {0, 200}, 0xFFFFFF00u, 0xFFFFFFC8u, 0},
      {"I8", kCCTexture2DPixelFormat_I8, {0, 200}, 0x000000FFu, 0xC8C8C8FFu, 0},
      {"AI88", kCCTexture2DPixelFormat_AI88, {100, 255, 200, 50}, 0x646464FFu, 0xC8C8C832u, 0},
      // 0xF800 is pure red, 0x07E0 pure green.
      {"RGB565", kCCTexture2DPixelFormat_RGB565, {0x00, 0xF8, 0xE0, 0x07}, 0xFF0000FFu, 0x00FF00FFu, 1},
      // 0xF00F: red, opaque; 0x00F0: blue, transparent.
      {"RGBA4444", kCCTexture2DPixelFormat_RGBA4444, {0x0F, 0xF0, 0xF0, 0x00}, 0xFF0000FFu, 0x0000FF00u, 1},
      // 0x07C1: green, opaque.
      {"RGB5A1", kCCTexture2DPixelFormat_RGB5A1, {0xC1, 0x07, 0xC1, 0x07}, 0x00FF00FFu, 0x00FF00FFu, 1},
  };
  for (const Case& c : cases) {
    CCTexture2D* tex = new CCTexture2D();
    ASSERT_TRUE(tex->initWithData(c.bytes.data(), c.format, 2, 1, CCSizeMake(2, 1))) << c.name;
    std::unique_ptr<CCImage> back(tex->newImage());
    ASSERT_TRUE(back) << c.name;
    EXPECT_PRED3(near, back->pixelAt(0, 0), c.first, c.tolerance) << c.name << " " << hex(back->pixelAt(0, 0));
    EXPECT_PRED3(near, back->pixelAt(1, 0), c.second, c.tolerance) << c.name << " " << hex(back->pixelAt(1, 0));
    tex->release();
  }
}
