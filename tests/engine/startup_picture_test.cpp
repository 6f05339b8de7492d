// Pictures from file to texture: every decoded layout ends as straight RGBA
// (every PNG colour type, depth and interlacing exactly), broken files fail
// cleanly, textures share the image's pixels until their first draw without
// seeing later changes to the image, and raw pixel formats convert exactly.
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_image.h>
#include <png.h>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <functional>
#include <memory>
#include "cocos2d.h"
#include "testing/EngineDriver.h"
#include "rendering_test_util.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;
using rendering_test::hex;
using rendering_test::near;

namespace {
// Each test below starts its driver with these options. The small frame is enough, since the
// pixels are read back from images and textures and not from the frame.
EngineDriver::Options smallSoftwareOptions()
{
    EngineDriver::Options o;
    o.softwareRenderer = true;
    o.frameWidth = 64;
    o.frameHeight = 48;
    return o;
}

// A 3x2 picture: red, green, blue on top; white, half-transparent yellow
// (where the layout has alpha), black below.
SDL_Surface* sample(Uint32 format)
{
    // The caller owns the surface and frees it with SDL_FreeSurface.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, SDL_BITSPERPIXEL(format), format);
    const Uint8 rgba[6][4] = {{255, 0, 0, 255},     {0, 255, 0, 255},   {0, 0, 255, 255},
                              {255, 255, 255, 255}, {255, 255, 0, 128}, {0, 0, 0, 255}};
    // An indexed surface gets the six colours as its palette, in pixel order, so pixel i is simply
    // index i. All entries are opaque, so the yellow loses its half alpha here.
    if (s->format->palette) {
        SDL_Color colours[6];
        for (int i = 0; i < 6; ++i) colours[i] = {rgba[i][0], rgba[i][1], rgba[i][2], 255};
        SDL_SetPaletteColors(s->format->palette, colours, 0, 6);
    }
    SDL_LockSurface(s);
    for (int i = 0; i < 6; ++i) {
        // Rows are stepped by pitch, which may be longer than three pixels. In RGB24, pixel 4 (row
        // 1, column 1) starts at pitch + 3 bytes.
        Uint8* p = (Uint8*)s->pixels + (i / 3) * s->pitch + (i % 3) * s->format->BytesPerPixel;
        // SDL_MapRGBA drops the alpha for a format that has none, so yellow comes back opaque from
        // RGB24 as well.
        Uint32 v = s->format->palette ? (Uint32)i
                                      : SDL_MapRGBA(s->format, rgba[i][0], rgba[i][1], rgba[i][2], rgba[i][3]);
        // Copies the first BytesPerPixel bytes of v. On a little-endian host these are its low
        // bytes, which is what 1-byte and 3-byte pixels need.
        std::memcpy(p, &v, s->format->BytesPerPixel);
    }
    SDL_UnlockSurface(s);
    return s;
}
}  // namespace

TEST(StartupPicture, EveryDecodedLayoutBecomesStraightRGBA)
{
    EngineDriver drv(smallSoftwareOptions());
    struct Case {
        const char* name;
        Uint32 format;
        bool jpeg;
        bool alpha;
        // Depends on the layout: alpha 0x80 survives where the file stores alpha, and becomes 0xFF
        // where it doesn't.
        unsigned int yellow;  // the pixel at (1, 1)
        int tolerance;
    };
    // SDL names the packed 32-bit formats from the high bits down, so ABGR8888 lies in memory as
    // R, G, B, A on a little-endian host, while ARGB8888 lies as B, G, R, A and needs its channels
    // reordered.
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
        // Four bytes per pixel whatever the file held: 24 bytes even for the RGB and palette
        // files.
        EXPECT_EQ(image.getDataLen(), 3 * 2 * 4) << c.name;
        if (!c.jpeg) {
            EXPECT_EQ(image.hasAlpha(), c.alpha) << c.name;
        }
        // pixelAt() packs a pixel as 0xRRGGBBAA and row 0 is the top one, so opaque red at the top
        // left reads 0xFF0000FF.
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

// Changes and then destroys the source of a texture, first an image and then an SDL surface, and
// reads the texture back through newImage(). The pixels must be those from the moment the texture
// was made.
TEST(StartupPicture, ATextureKeepsThePixelsItWasMadeFrom)
{
    EngineDriver drv(smallSoftwareOptions());
    const unsigned char pixels[] = {10, 20, 30, 255, 40, 50, 60, 128};
    CCTexture2D* tex = new CCTexture2D();
    {
        CCImage image;
        // Raw data carries no header, so the size (2 x 1) and the 8 bits per channel are passed
        // in.
        ASSERT_TRUE(image.initWithImageData((void*)pixels, sizeof pixels, CCImage::kFmtRawData, 2, 1, 8));
        ASSERT_TRUE(tex->initWithImage(&image));
        // Written after the texture was made, before its first draw.
        unsigned char* data = image.getData();
        // Red of the first pixel goes from 10 to 200. The image must now read 0xC8141EFF while the
        // texture still gives 0x0A141EFF, so this write has to part the two if they share pixels.
        data[0] = 200;
        EXPECT_EQ(image.pixelAt(0, 0), 0xC8141EFFu) << "the image sees its own change";
    }  // the image is gone before the texture is first used
    EXPECT_EQ(tex->getPixelsWide(), 2u);
    // newImage() hands over an image that the caller must delete, which the unique_ptr does.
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
    // Clears colour and alpha alike, so a texture still looking at the caller's surface would read
    // back as 0 and not as red.
    SDL_FillRect(s, nullptr, 0);
    SDL_FreeSurface(s);
    std::unique_ptr<CCImage> drawn(fromSurface->newImage());
    ASSERT_TRUE(drawn);
    EXPECT_EQ(hex(drawn->pixelAt(0, 0)), hex(0xFF0000FFu));
    // Half-transparent yellow also shows that alpha stays straight: premultiplied, it would read
    // 0x80800080.
    EXPECT_EQ(hex(drawn->pixelAt(1, 1)), hex(0xFFFF0080u));
    fromSurface->release();
}

TEST(StartupPicture, RawPixelFormatsConvertExactly)
{
    EngineDriver drv(smallSoftwareOptions());
    struct Case {
        const char* name;
        CCTexture2DPixelFormat format;
        // In memory order. The 16-bit formats store the low byte first, so {0x00, 0xF8} is the
        // value 0xF800.
        std::vector<unsigned char> bytes;  // two pixels
        unsigned int first, second;
        int tolerance;  // widening 5 or 6 bits may round by one
    };
    // Formats that lack a channel have it filled in. The byte 200 (0xC8) is white with alpha 0xC8
    // in A8, but opaque grey 0xC8C8C8 in I8. AI88 holds the grey first and its alpha second. In
    // RGB5A1 the lowest bit is the alpha, so 0x07C1 has all five green bits set and is opaque.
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
        // The length isn't passed, so each case's bytes must cover exactly the 2 x 1 pixels given
        // here.
        ASSERT_TRUE(tex->initWithData(c.bytes.data(), c.format, 2, 1, CCSizeMake(2, 1))) << c.name;
        std::unique_ptr<CCImage> back(tex->newImage());
        ASSERT_TRUE(back) << c.name;
        EXPECT_PRED3(near, back->pixelAt(0, 0), c.first, c.tolerance) << c.name << " " << hex(back->pixelAt(0, 0));
        EXPECT_PRED3(near, back->pixelAt(1, 0), c.second, c.tolerance) << c.name << " " << hex(back->pixelAt(1, 0));
        tex->release();
    }
}

namespace {
// A PNG of the given layout, written with libpng: `rows` holds the samples
// as the layout stores them (8 or 16 bits, big-endian, packed below 8 bits).
struct PngLayout {
    int colourType;
    int depth;
    // The defaults from here on let a case name just its colour type and depth, as in
    // {PNG_COLOR_TYPE_GRAY, 8}.
    bool interlaced = false;
    std::vector<png_color> palette;
    // One alpha per palette entry, from entry 0 on. It may be shorter than the palette: entries
    // past its end are opaque.
    std::vector<png_byte> paletteAlpha;  // a tRNS chunk for the palette
    bool keyColour = false;              // a tRNS chunk keying out keyValue
    // Grey layouts use the gray field, RGB layouts use red, green and blue.
    png_color_16 keyValue{};
};

// The write callback for libpng: the io pointer is the std::string that writePng() registered, and
// each call appends its n bytes to it.
void appendPngBytes(png_structp png, png_bytep data, png_size_t n)
{
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), n);
}
// A string has nothing to flush, but the callback must be given: with a null one libpng falls back
// to its own, which treats the io pointer as a FILE*.
void flushPng(png_structp) {}

// Returns the whole file as bytes, or an empty string when libpng reports an error. There must be
// `height` rows, each long enough for `width` pixels at the layout's depth, because libpng reads
// them through bare pointers.
std::string writePng(const PngLayout& layout, int width, int height, const std::vector<std::vector<png_byte>>& rows)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, so it is set before the calls that
    // write.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return std::string();
    }
    png_set_write_fn(png, &out, appendPngBytes, flushPng);
    png_set_IHDR(png, info, width, height, layout.depth, layout.colourType,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!layout.palette.empty())
        png_set_PLTE(png, info, const_cast<png_colorp>(layout.palette.data()), (int)layout.palette.size());
    if (!layout.paletteAlpha.empty())
        png_set_tRNS(png, info, const_cast<png_bytep>(layout.paletteAlpha.data()), (int)layout.paletteAlpha.size(),
                     nullptr);
    if (layout.keyColour) png_set_tRNS(png, info, nullptr, 0, const_cast<png_color_16p>(&layout.keyValue));
    // Writes the header chunks, so the palette and tRNS must be set by now.
    png_write_info(png, info);
    std::vector<png_bytep> pointers;
    for (const auto& row : rows) pointers.push_back(const_cast<png_bytep>(row.data()));
    // png_write_image() makes the Adam7 passes itself, so interlaced pictures are given as
    // ordinary full rows too.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Goes row by row from the top, the same order as the expected lists.
std::vector<unsigned int> pixelsOf(CCImage& image)
{
    std::vector<unsigned int> out;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) out.push_back(image.pixelAt(x, y));
    return out;
}

// Lets whole pictures be compared as one string, so a mismatch prints all their pixels in hex.
std::string hexList(const std::vector<unsigned int>& pixels)
{
    std::string out;
    for (unsigned int p : pixels) out += hex(p) + " ";
    return out;
}
}  // namespace

// Writes each layout with libpng and decodes it four ways: from memory, from a file, straight into
// a texture, and through SDL_image as an independent reference. The first two and the reference
// are held against the expected pixels, the direct texture against one made from the decoded
// image.
TEST(StartupPicture, EveryPngLayoutDecodesToItsExactPixels)
{
    EngineDriver drv(smallSoftwareOptions());
    const png_color red{255, 0, 0}, green{0, 200, 0}, blue{0, 0, 255}, grey{90, 90, 90};
    struct Case {
        const char* name;
        PngLayout layout;
        int width, height;
        std::vector<std::vector<png_byte>> rows;
        std::vector<unsigned int> expected;  // 0xRRGGBBAA, row by row
        bool alpha;
        bool sdlImageAgrees = true;  // SDL_image gives grey pictures with a key colour wrong colours
    };
    // The base for the two palettes after it, which copy it and replace just the alphas.
    PngLayout paletteKeyed{PNG_COLOR_TYPE_PALETTE, 8};
    paletteKeyed.palette = {red, green, blue};
    paletteKeyed.paletteAlpha = {255, 0};  // green is the one see-through entry
    PngLayout paletteHalf = paletteKeyed;
    paletteHalf.paletteAlpha = {128, 255, 0};
    // Has a tRNS chunk, yet no entry is see-through. The case expects hasAlpha() to be false, so
    // the values decide and not the presence of the chunk.
    PngLayout paletteOpaque = paletteKeyed;
    paletteOpaque.paletteAlpha = {255, 255, 255};
    PngLayout palette4{PNG_COLOR_TYPE_PALETTE, 4};
    palette4.palette = {red, green, blue, grey};
    PngLayout rgbKeyed{PNG_COLOR_TYPE_RGB, 8};
    // A pixel is keyed out only when all three channels match: (0, 200, 0) becomes 0x00C80000,
    // keeping its colour under alpha 0, while (0, 201, 0) stays opaque.
    rgbKeyed.keyColour = true;
    rgbKeyed.keyValue.red = 0;
    rgbKeyed.keyValue.green = 200;
    rgbKeyed.keyValue.blue = 0;
    PngLayout greyKeyed{PNG_COLOR_TYPE_GRAY, 8};
    greyKeyed.keyColour = true;
    greyKeyed.keyValue.gray = 90;
    // At 9 x 2 the Adam7 passes 3 and 5, which start at rows 4 and 2, hold no pixels, so the
    // decoder has to cope with empty passes.
    PngLayout interlacedRgb{PNG_COLOR_TYPE_RGB, 8, true};
    std::vector<png_byte> wideRow, wideRow2;
    std::vector<unsigned int> wideExpected;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 9; ++x) {
            // No channel leaves the byte range: the last pixel, x = 8 and y = 1, is 200, 108, 95,
            // or 0xC86C5FFF.
            const png_byte r = (png_byte)(x * 25), g = (png_byte)(y * 100 + x), b = (png_byte)(255 - x * 20);
            (y == 0 ? wideRow : wideRow2).insert((y == 0 ? wideRow : wideRow2).end(), {r, g, b});
            wideExpected.push_back((unsigned)r << 24 | (unsigned)g << 16 | (unsigned)b << 8 | 0xFF);
        }

    // Samples below 8 bits are packed from the high bit down: 0xA0 starts 1, 0, 1 (white, black,
    // white), and 0x1B is 0, 1, 2, 3, each times 85. In the 4-bit palette 0x31, 0x20 gives entries
    // 3, 1, 2 and a padding nibble. Of 16-bit samples the high byte is kept: 0xFF00 becomes 0xFF,
    // where scaling with rounding would give 0xFE.
    const Case cases[] = {
        {"grey 8", {PNG_COLOR_TYPE_GRAY, 8}, 3, 1, {{0, 90, 255}}, {0x000000FFu, 0x5A5A5AFFu, 0xFFFFFFFFu}, false},
        {"grey 1", {PNG_COLOR_TYPE_GRAY, 1}, 3, 1, {{0xA0}}, {0xFFFFFFFFu, 0x000000FFu, 0xFFFFFFFFu}, false},
        {"grey 2",
         {PNG_COLOR_TYPE_GRAY, 2},
         4,
         1,
         {{0x1B}},
         {0x000000FFu, 0x555555FFu, 0xAAAAAAFFu, 0xFFFFFFFFu},
         false},
        {"grey 16", {PNG_COLOR_TYPE_GRAY, 16}, 2, 1, {{0x12, 0x34, 0xFF, 0xFF}}, {0x121212FFu, 0xFFFFFFFFu}, false},
        {"grey and alpha",
         {PNG_COLOR_TYPE_GRAY_ALPHA, 8},
         2,
         1,
         {{90, 255, 200, 10}},
         {0x5A5A5AFFu, 0xC8C8C80Au},
         true},
        {"grey keyed", greyKeyed, 2, 1, {{90, 91}}, {0x5A5A5A00u, 0x5B5B5BFFu}, true, false},
        {"RGB 16", {PNG_COLOR_TYPE_RGB, 16}, 1, 1, {{0xAB, 0xCD, 0x01, 0x02, 0xFF, 0x00}}, {0xAB01FFFFu}, false},
        {"RGBA 16", {PNG_COLOR_TYPE_RGB_ALPHA, 16}, 1, 1, {{1, 0, 2, 0, 3, 0, 0x80, 0x80}}, {0x01020380u}, true},
        {"RGB keyed", rgbKeyed, 2, 1, {{0, 200, 0, 0, 201, 0}}, {0x00C80000u, 0x00C900FFu}, true},
        {"palette, one entry keyed", paletteKeyed, 3, 1, {{0, 1, 2}}, {0xFF0000FFu, 0x00C80000u, 0x0000FFFFu}, true},
        {"palette, half alpha", paletteHalf, 3, 1, {{0, 1, 2}}, {0xFF000080u, 0x00C800FFu, 0x0000FF00u}, true},
        {"palette, opaque tRNS", paletteOpaque, 2, 1, {{2, 0}}, {0x0000FFFFu, 0xFF0000FFu}, false},
        {"palette 4 bits", palette4, 3, 1, {{0x31, 0x20}}, {0x5A5A5AFFu, 0x00C800FFu, 0x0000FFFFu}, false},
        {"RGB interlaced", interlacedRgb, 9, 2, {wideRow, wideRow2}, wideExpected, false},
    };
    for (const Case& c : cases) {
        const std::string bytes = writePng(c.layout, c.width, c.height, c.rows);
        // Empty means that libpng refused the layout, so the case itself is wrong and not the
        // decoder.
        ASSERT_FALSE(bytes.empty()) << c.name;
        CCImage fromMemory;
        ASSERT_TRUE(fromMemory.initWithImageData((void*)bytes.data(), (int)bytes.size())) << c.name;
        EXPECT_EQ(hexList(pixelsOf(fromMemory)), hexList(c.expected)) << c.name;
        EXPECT_EQ(fromMemory.hasAlpha(), c.alpha) << c.name;
        EXPECT_EQ(fromMemory.getDataLen(), c.width * c.height * 4) << c.name;

        // From a file, and the same as SDL_image's own decoding converted to RGBA
        // (what pictures looked like before they were decoded here).
        const std::string path = drv.dataDir() + "layout.png";
        ASSERT_TRUE(CCFileUtils::sharedFileUtils()->writeFileAtomically(path, bytes)) << c.name;
        CCImage fromFile;
        ASSERT_TRUE(fromFile.initWithImageFile(path.c_str())) << c.name;
        EXPECT_EQ(hexList(pixelsOf(fromFile)), hexList(c.expected)) << c.name;

        // Decoded straight into a texture: the very texture the decoded picture
        // gives, pixels and kind (opaque pictures are kept without alpha).
        CCTexture2D* uploaded = new CCTexture2D();
        ASSERT_TRUE(uploaded->initWithImage(&fromFile)) << c.name;
        CCTexture2D* direct = new CCTexture2D();
        ASSERT_TRUE(direct->initWithPictureFile(path)) << c.name;
        std::unique_ptr<CCImage> viaImage(uploaded->newImage()), viaDirect(direct->newImage());
        ASSERT_TRUE(viaImage && viaDirect) << c.name;
        EXPECT_EQ(hexList(pixelsOf(*viaDirect)), hexList(pixelsOf(*viaImage)))
            << c.name << " (straight into a texture)";
        Uint32 formatViaImage = 0, formatDirect = 0;
        SDL_QueryTexture(uploaded->getSDLTexture(), &formatViaImage, nullptr, nullptr, nullptr);
        SDL_QueryTexture(direct->getSDLTexture(), &formatDirect, nullptr, nullptr, nullptr);
        // EXPECT_EQ compares the two char pointers here, not the text. That works because SDL
        // returns the same constant string for the same format.
        EXPECT_EQ(SDL_GetPixelFormatName(formatDirect), SDL_GetPixelFormatName(formatViaImage)) << c.name;
        uploaded->release();
        direct->release();
        if (!c.sdlImageAgrees) continue;
        SDL_Surface* sdl = IMG_Load(path.c_str());
        ASSERT_NE(sdl, nullptr) << c.name;
        CCImage reference;
        ASSERT_TRUE(reference.initWithSDLSurface(sdl)) << c.name;
        // Freed before the pixels are compared, so the image must not lean on the surface any
        // more.
        SDL_FreeSurface(sdl);
        EXPECT_EQ(hexList(pixelsOf(reference)), hexList(c.expected)) << c.name << " (SDL_image)";
    }
}

TEST(StartupPicture, BrokenPngsFailAndADamagedTailIsForgiven)
{
    EngineDriver drv(smallSoftwareOptions());
    // 120 bytes a row make 40 RGB pixels. The irregular pattern keeps the compressed data long, so
    // that the middle of the file falls inside it.
    std::vector<std::vector<png_byte>> rows(40, std::vector<png_byte>(120));
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x) rows[y][x] = (png_byte)((x * 7 + y * 13) ^ (x * y));
    const std::string whole = writePng({PNG_COLOR_TYPE_RGB, 8}, 40, 40, rows);
    // Keeps the offsets below meaningful: the cuts at 8 bytes, at half the length and at 12 from
    // the end must be well apart.
    ASSERT_GT(whole.size(), 100u);
    CCImage intact;
    ASSERT_TRUE(intact.initWithImageData((void*)whole.data(), (int)whole.size()));
    // The bottom right pixel comes last in the data, so a right value there means that decoding
    // reached the end.
    const unsigned int corner = intact.pixelAt(39, 39);

    // The end marker (the last 12 bytes) cut off or damaged: the pixels are all
    // there, and the picture shows.
    for (const std::string& tail : {whole.substr(0, whole.size() - 12), whole.substr(0, whole.size() - 3) + "xyz"}) {
        CCImage image;
        // The end marker is an empty chunk of length, type and checksum, 4 bytes each. The first
        // variant lacks all 12 bytes, the second has the last three of the checksum overwritten.
        ASSERT_TRUE(image.initWithImageData((void*)tail.data(), (int)tail.size())) << tail.size() << " bytes";
        EXPECT_EQ(image.pixelAt(39, 39), corner);
    }

    std::string flipped = whole;
    // XOR with a nonzero value is sure to change the byte, so the chunk no longer matches its
    // checksum.
    flipped[whole.size() / 2] = (char)(flipped[whole.size() / 2] ^ 0x55);  // inside the pixel data
    // All but the last entry keep the 8-byte PNG signature, so they are recognised as PNG and must
    // fail later, while being decoded.
    const struct {
        const char* name;
        std::string bytes;
    } broken[] = {
        {"cut in the pixel data", whole.substr(0, whole.size() / 2)},
        {"only the signature", whole.substr(0, 8)},
        {"a damaged pixel chunk", flipped},
        {"a signature and nonsense", whole.substr(0, 8) + std::string(64, '\x7f')},
        {"no picture at all", std::string(200, 'a')},
    };
    for (const auto& b : broken) {
        CCImage image;
        EXPECT_FALSE(image.initWithImageData((void*)b.bytes.data(), (int)b.bytes.size())) << b.name;
        // A failed load leaves no half-decoded pixels behind.
        EXPECT_EQ(image.getData(), nullptr) << b.name;
        const std::string path = drv.dataDir() + "broken.png";
        ASSERT_TRUE(CCFileUtils::sharedFileUtils()->writeFileAtomically(path, b.bytes));
        CCImage fromFile;
        EXPECT_FALSE(fromFile.initWithImageFile(path.c_str())) << b.name;
        // Straight into a texture: refused, and the texture stays empty (the
        // cache then tries the usual way, which fails the same).
        CCTexture2D* direct = new CCTexture2D();
        EXPECT_FALSE(direct->initWithPictureFile(path)) << b.name;
        EXPECT_EQ(direct->getSDLTexture(), nullptr) << b.name;
        // A refused load doesn't give up the texture: whoever created it still releases it.
        direct->release();
    }
}
