// Decoded pictures in huge-page blocks: which sizes get them, what SDL's
// allocations inside and outside a dense scope become, and large pictures
// decoded into such blocks keep their exact pixels.
#include <gtest/gtest.h>
#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cocos2d.h"
#include "sprites/CCPicturePages.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {
constexpr size_t kMiB = size_t(1) << 20;
constexpr size_t kHuge = picturepages::kHugePage;

// The colour the test pictures have at (x, y): every channel varies, alpha
// (where there is one) too.
void patternAt(int x, int y, unsigned char out[4])
{
    out[0] = (unsigned char)(x * 7 + y);
    out[1] = (unsigned char)(y * 3);
    out[2] = (unsigned char)(x ^ y);
    out[3] = (unsigned char)(255 - (x + y) % 200);
}

// The pattern as a PNG file, written by the engine's own encoder (RGB when
// the picture has no alpha).
bool writePattern(const std::string& path, int width, int height, bool alpha)
{
    std::vector<unsigned char> pixels((size_t)width * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &pixels[((size_t)y * width + x) * 4];
            patternAt(x, y, p);
            if (!alpha) p[3] = 0xFF;
        }
    CCImage image;
    return image.initWithImageData(pixels.data(), (int)pixels.size(), CCImage::kFmtRawData, width, height, 8) &&
           image.saveToFile(path.c_str(), !alpha);
}

// The pixels that differ from the pattern, counted; the first one named.
size_t mismatches(CCImage& image, bool alpha, std::string& first)
{
    size_t count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) {
            unsigned char c[4];
            patternAt(x, y, c);
            const unsigned expected = (unsigned)c[0] << 24 | (unsigned)c[1] << 16 | (unsigned)c[2] << 8 |
                                      (alpha ? c[3] : 0xFFu);
            if (image.pixelAt(x, y) == expected) continue;
            if (count++ == 0) first = std::to_string(x) + "," + std::to_string(y);
        }
    return count;
}
}  // namespace

TEST(HugePagePictures, HugePagesGoToBlocksThatFillThemNearlyWhole)
{
    struct Case {
        size_t size;
        size_t huge;
    };
    const Case cases[] = {
        {0, 0},
        {4096, 0},
        {kMiB, 0},                            // rounding up would double it
        {kHuge * 8 / 9 - 4096, 0},            // just more than an eighth short of a huge page
        {1935200, kHuge},                     // a 820 x 590 picture: an eighth short at most
        {kHuge, kHuge},                       // exactly one
        {1366 * 768 * 4, 2 * kHuge},          // a full-screen picture: its whole pieces
        {3 * kHuge - 100 * 1024, 3 * kHuge},  // nearly three
        {2 * kHuge + kHuge / 2, 2 * kHuge},   // the half piece stays in small pages
    };
    for (const Case& c : cases) EXPECT_EQ(picturepages::hugeBytesFor(c.size), c.huge) << "size " << c.size;
}

TEST(HugePagePictures, OnlyLargeAllocationsInsideAScopeBecomeHugePageBlocks)
{
    picturepages::install();
    picturepages::install();  // once is enough; twice changes nothing
    const size_t before = picturepages::liveBlocks();
    const size_t picture = 1366 * 768 * 4;

    void* outside = SDL_malloc(picture);
    EXPECT_EQ(picturepages::hugeBytesOf(outside), 0u) << "made outside a scope";
    void* small = nullptr;
    void* large = nullptr;
    void* zeroed = nullptr;
    void* otherThread = nullptr;
    {
        picturepages::DenseScope dense;
        small = SDL_malloc(100000);
        large = SDL_malloc(picture);
        zeroed = SDL_calloc(picture / 4, 4);
        std::thread([&] { otherThread = SDL_malloc(picture); }).join();
    }
    EXPECT_EQ(picturepages::hugeBytesOf(small), 0u) << "a small block";
    EXPECT_EQ(picturepages::hugeBytesOf(otherThread), 0u) << "made on a thread without a scope";
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(large) % kHuge, 0u) << "not on a huge-page boundary";
    EXPECT_EQ(picturepages::hugeBytesOf(large), 2 * kHuge);
    ASSERT_NE(zeroed, nullptr);
    EXPECT_EQ(picturepages::hugeBytesOf(zeroed), 2 * kHuge);
    const unsigned char* z = static_cast<const unsigned char*>(zeroed);
    size_t nonZero = 0;
    for (size_t i = 0; i < picture; i += 509) nonZero += z[i] != 0;
    EXPECT_EQ(nonZero, 0u) << "calloc's block holds other bytes than zeros";
    EXPECT_EQ(picturepages::liveBlocks(), before + 2);

    // Every byte is usable; a block grown outside a scope keeps its bytes and
    // the huge-page block goes.
    std::memset(large, 0x5A, picture);
    unsigned char* grown = static_cast<unsigned char*>(SDL_realloc(large, picture + kMiB));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown[0], 0x5A);
    EXPECT_EQ(grown[picture - 1], 0x5A);
    EXPECT_EQ(picturepages::hugeBytesOf(grown), 0u);
    EXPECT_EQ(picturepages::liveBlocks(), before + 1);

    SDL_free(zeroed);
    EXPECT_EQ(picturepages::hugeBytesOf(zeroed), 0u) << "still listed after it was freed";
    EXPECT_EQ(picturepages::liveBlocks(), before);
    for (void* p : {outside, small, static_cast<void*>(grown), otherThread}) SDL_free(p);
}

// Scratch pictures (SDL's scaled copy of a picture it then blends) live for
// one call: a block a quarter of a huge page short of whole or less is
// rounded up, where a dense scope would leave it in small pages.
TEST(HugePagePictures, ScratchBlocksRoundUpMoreFreely)
{
    struct Case {
        size_t size;
        size_t huge;
    };
    const Case cases[] = {
        {0, 0},
        {100000, 0},                         // too small to gain
        {kHuge / 4 - 1, 0},                  // just under a quarter
        {kHuge / 4, kHuge},                  // a quarter
        {800 * 560 * 4, kHuge},              // a scaled 820 x 590 panel
        {kHuge, kHuge},                      // exactly one
        {1366 * 768 * 4, 2 * kHuge},         // a full-screen picture: the 2 KiB over stays small
        {2 * kHuge + kHuge / 2, 3 * kHuge},  // the half piece too
    };
    for (const Case& c : cases) EXPECT_EQ(picturepages::scratchHugeBytesFor(c.size), c.huge) << "size " << c.size;

    picturepages::install();
    const size_t before = picturepages::liveBlocks();
    const size_t panel = 800 * 560 * 4;
    void* dense = nullptr;
    void* scratch = nullptr;
    void* small = nullptr;
    {
        picturepages::DenseScope scope;
        dense = SDL_malloc(panel);
    }
    {
        picturepages::ScratchScope scope;
        scratch = SDL_malloc(panel);
        small = SDL_malloc(100000);
    }
    void* transient = nullptr;
    {
        // Rounded as freely as a scratch block, but its own: never the spare.
        picturepages::TransientScope scope;
        transient = SDL_malloc(panel);
    }
    void* after = SDL_malloc(panel);
    EXPECT_EQ(picturepages::hugeBytesOf(transient), kHuge) << "a transient block of " << panel;
    EXPECT_NE(transient, scratch);
    SDL_free(transient);
    EXPECT_EQ(picturepages::hugeBytesOf(dense), 0u) << "a dense block of " << panel;
    ASSERT_NE(scratch, nullptr);
    EXPECT_EQ(picturepages::hugeBytesOf(scratch), kHuge) << "a scratch block of " << panel;
    std::memset(scratch, 0x3C, panel);
    EXPECT_EQ(static_cast<unsigned char*>(scratch)[panel - 1], 0x3C);
    EXPECT_EQ(picturepages::hugeBytesOf(small), 0u) << "a small scratch block";
    EXPECT_EQ(picturepages::hugeBytesOf(after), 0u) << "made after the scope";
    for (void* p : {dense, small, after}) SDL_free(p);

    // A scratch block freed serves the next one that fits, its pages already
    // in place; one asked for zeroed still reads as zeros.
    SDL_free(scratch);
    void* again = nullptr;
    void* zeroed = nullptr;
    void* larger = nullptr;
    {
        picturepages::ScratchScope scope;
        again = SDL_malloc(panel / 2);
        EXPECT_EQ(again, scratch) << "the freed scratch block was not reused";
        SDL_free(again);
        zeroed = SDL_calloc(panel / 4, 4);
        larger = SDL_malloc(kHuge + kHuge / 2);
    }
    ASSERT_NE(zeroed, nullptr);
    EXPECT_EQ(zeroed, scratch) << "the freed scratch block was not reused for calloc";
    const unsigned char* z = static_cast<const unsigned char*>(zeroed);
    size_t nonZero = 0;
    for (size_t i = 0; i < panel; ++i) nonZero += z[i] != 0;
    EXPECT_EQ(nonZero, 0u) << "a reused block given for calloc holds other bytes than zeros";
    EXPECT_EQ(picturepages::hugeBytesOf(larger), 2 * kHuge) << "a block larger than the spare";
    SDL_free(zeroed);
    SDL_free(larger);
    EXPECT_EQ(picturepages::liveBlocks(), before);
}

// Large pictures go through the huge-page blocks, straight into a texture
// and into an image, and come out with exactly the file's pixels; the blocks
// go with the pictures.
TEST(HugePagePictures, LargePicturesDecodeExactly)
{
    EngineDriver::Options options;
    options.softwareRenderer = true;
    options.frameWidth = 64;
    options.frameHeight = 48;
    EngineDriver drv(options);
    struct Case {
        const char* name;
        int width, height;
        bool alpha;
    };
    const Case cases[] = {{"full-screen, opaque", 1366, 768, false}, {"a panel with alpha", 820, 590, true}};
    for (const Case& c : cases) {
        const std::string path = drv.dataDir() + "large.png";
        ASSERT_TRUE(writePattern(path, c.width, c.height, c.alpha)) << c.name;
        const size_t before = picturepages::liveBlocks();
        CCTexture2D* direct = new CCTexture2D();
        ASSERT_TRUE(direct->initWithPictureFile(path)) << c.name;
        EXPECT_EQ(picturepages::liveBlocks(), before + 1) << c.name << ": not decoded into a huge-page block";
        std::unique_ptr<CCImage> back(direct->newImage());
        ASSERT_TRUE(back) << c.name;
        std::string first;
        EXPECT_EQ(mismatches(*back, c.alpha, first), 0u) << c.name << " (texture), first at " << first;
        direct->release();
        EXPECT_EQ(picturepages::liveBlocks(), before) << c.name << ": the block outlived its texture";

        {
            CCImage image;
            ASSERT_TRUE(image.initWithImageFile(path.c_str())) << c.name;
            EXPECT_EQ(picturepages::liveBlocks(), before + 1) << c.name << ": the image's pixels";
            EXPECT_EQ(mismatches(image, c.alpha, first), 0u) << c.name << " (image), first at " << first;
        }
        EXPECT_EQ(picturepages::liveBlocks(), before) << c.name << ": the block outlived its image";
    }
}
