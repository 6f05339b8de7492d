// Turned, mirrored and slanted pictures drawn straight into the frame's
// pixels: which pixels they cover, which texel each shows, how they blend,
// and that the engine's software frames agree with OpenGL's.
#include <SDL.h>
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>
#include "render/CCSoftwareRaster.h"
#include "rendering_test_util.h"
#include "testing/EngineDriver.h"
#include "transitions/CCTransitionPageTurn.h"

using namespace cocos2d;
using namespace cocos2d::softraster;
using numiko::testing::EngineDriver;

namespace {

struct Canvas {
    int w, h;
    std::vector<uint32_t> px;
    Canvas(int w_, int h_, uint32_t fill) : w(w_), h(h_), px((size_t)w_ * h_, fill) {}
    Pixels pixels() { return Pixels{px.data(), w * 4, w, h}; }
    uint32_t at(int x, int y) const { return px[(size_t)y * w + x]; }
};

// A picture whose every texel is distinct: ARGB with red = x, green = y.
struct Picture {
    int w, h;
    std::vector<uint32_t> px;
    Picture(int w_, int h_, uint8_t alpha = 255) : w(w_), h(h_), px((size_t)w_ * h_)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[(size_t)y * w + x] = ((uint32_t)alpha << 24) | (x << 16) | (y << 8) | 7u;
    }
    Source source() const { return Source{px.data(), w * 4, w, h, Order::ARGB}; }
};

const Clip kAll{0, 0, 1 << 20, 1 << 20};

uint32_t texel(int x, int y) { return 0xFF000000u | (uint32_t)(x << 16) | (uint32_t)(y << 8) | 7u; }

// The picture's corners (origin, across, down) for each way of placing a
// 4x3 picture whose top-left lands at (10, 10), and which texel the pixel
// (10 + i, 10 + j) must show for the pixels it covers.
struct Turn {
    const char* name;
    Placement placement;
    int coveredW, coveredH;  // the covered block of pixels from (10, 10)
    int (*tx)(int i, int j);
    int (*ty)(int i, int j);
};

TEST(SoftwareRaster, EachPixelShowsItsTexelWhateverTheTurnOrMirror)
{
    const Turn turns[] = {
        {"upright",
         {10, 10, 14, 10, 10, 13, 0, 0, 4, 3},
         4,
         3,
         [](int i, int) { return i; },
         [](int, int j) { return j; }},
        {"mirrored across",
         {10, 10, 14, 10, 10, 13, 4, 0, 0, 3},
         4,
         3,
         [](int i, int) { return 3 - i; },
         [](int, int j) { return j; }},
        {"mirrored down",
         {10, 10, 14, 10, 10, 13, 0, 3, 4, 0},
         4,
         3,
         [](int i, int) { return i; },
         [](int, int j) { return 2 - j; }},
        // A quarter turn clockwise on screen (y down): the picture's top row
        // runs down the right-hand column.
        {"quarter turn",
         {13, 10, 13, 14, 10, 10, 0, 0, 4, 3},
         3,
         4,
         [](int, int j) { return j; },
         [](int i, int) { return 2 - i; }},
        {"half turn",
         {14, 13, 10, 13, 14, 10, 0, 0, 4, 3},
         4,
         3,
         [](int i, int) { return 3 - i; },
         [](int, int j) { return 2 - j; }},
    };
    for (const Turn& t : turns) {
        Canvas c(24, 24, 0xFF000000u);
        Picture pic(4, 3);
        ASSERT_TRUE(drawPicture(c.pixels(), false, kAll, pic.source(), t.placement, 255, 255, 255, 255, Blend::Alpha))
            << t.name;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const int i = x - 10, j = y - 10;
                const bool inside = i >= 0 && j >= 0 && i < t.coveredW && j < t.coveredH;
                const uint32_t want = inside ? texel(t.tx(i, j), t.ty(i, j)) : 0xFF000000u;
                EXPECT_EQ(c.at(x, y), want) << t.name << " at pixel " << x << "," << y;
            }
    }
}

// Two halves of a turned picture share an edge: every pixel is covered by
// exactly one of them (a half-transparent picture would show a doubly
// blended line or a gap otherwise).
TEST(SoftwareRaster, HalvesSharingAnEdgeTileWithoutGapOrOverlap)
{
    const float angles[] = {0.f, 17.f, 33.f, 90.f, 133.f, 271.f};
    for (float deg : angles) {
        const float rad = deg * 3.14159265f / 180.f, ca = std::cos(rad), sa = std::sin(rad);
        // A 40x30 picture turned about (50, 50); "across" is its 40-texel side.
        auto at = [&](float u, float v, float& x, float& y) {
            x = 50.f + (u - 20.f) * ca - (v - 15.f) * sa;
            y = 50.f + (u - 20.f) * sa + (v - 15.f) * ca;
        };
        Placement whole{}, left{}, right{};
        at(0, 0, whole.originX, whole.originY);
        at(40, 0, whole.acrossX, whole.acrossY);
        at(0, 30, whole.downX, whole.downY);
        left = whole;
        at(20, 0, left.acrossX, left.acrossY);
        right = whole;
        at(20, 0, right.originX, right.originY);
        at(20, 30, right.downX, right.downY);
        whole.u0 = left.u0 = whole.v0 = left.v0 = right.v0 = 0;
        whole.u1 = right.u1 = 40;
        left.u1 = right.u0 = 20;
        whole.v1 = left.v1 = right.v1 = 30;

        Picture pic(40, 30, 128);
        Canvas once(100, 100, 0xFF000000u), halves(100, 100, 0xFF000000u);
        drawPicture(once.pixels(), false, kAll, pic.source(), whole, 255, 255, 255, 255, Blend::Alpha);
        drawPicture(halves.pixels(), false, kAll, pic.source(), left, 255, 255, 255, 255, Blend::Alpha);
        drawPicture(halves.pixels(), false, kAll, pic.source(), right, 255, 255, 255, 255, Blend::Alpha);
        int differ = 0, covered = 0;
        for (size_t i = 0; i < once.px.size(); ++i) {
            covered += once.px[i] != 0xFF000000u;
            if (once.px[i] != halves.px[i] && ++differ <= 3)
                ADD_FAILURE() << deg << " degrees: pixel " << i % 100 << "," << i / 100 << " is " << std::hex
                              << halves.px[i] << " in halves, " << once.px[i] << " at once";
        }
        EXPECT_EQ(differ, 0) << deg << " degrees";
        // About the picture's area: nothing lost, nothing smeared.
        EXPECT_NEAR(covered, 40 * 30, 40 + 30) << deg << " degrees";
    }
}

TEST(SoftwareRaster, BlendsTintsAndClips)
{
    // One texel of colour (200, 100, 50) at alpha a, tinted, over a grey pixel.
    struct Case {
        const char* name;
        uint8_t texelAlpha;
        uint8_t tr, tg, tb, ta;
        Blend blend;
        bool targetAlpha;
        uint32_t want;  // target pixel ARGB (alpha checked only with targetAlpha)
    } cases[] = {
        {"opaque", 255, 255, 255, 255, 255, Blend::Alpha, false, 0xFFC86432u},
        {"transparent texel leaves the pixel", 0, 255, 255, 255, 255, Blend::Alpha, false, 0xFF404040u},
        {"half alpha", 128, 255, 255, 255, 255, Blend::Alpha, false, 0xFF845239u},
        {"tint halves red", 255, 128, 255, 255, 255, Blend::Alpha, false, 0xFF646432u},
        {"tint alpha zero", 255, 255, 255, 255, 0, Blend::Alpha, false, 0xFF404040u},
        {"replace keeps the texel's alpha", 128, 255, 255, 255, 255, Blend::Replace, true, 0x80C86432u},
        {"blend onto see-through", 128, 255, 255, 255, 255, Blend::Alpha, true, 0xA0845239u},
    };
    for (const Case& c : cases) {
        const uint32_t grey = c.targetAlpha ? 0x40404040u : 0xFF404040u;
        Canvas canvas(4, 4, grey);
        const uint32_t t = ((uint32_t)c.texelAlpha << 24) | 0xC86432u;
        const Source src{&t, 4, 1, 1, Order::ARGB};
        const Placement p{0, 0, 4, 0, 0, 4, 0, 0, 1, 1};
        drawPicture(canvas.pixels(), c.targetAlpha, kAll, src, p, c.tr, c.tg, c.tb, c.ta, c.blend);
        const uint32_t got = canvas.at(2, 2), mask = c.targetAlpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
        EXPECT_TRUE(rendering_test::near(got & mask, c.want & mask, 1))
            << c.name << ": " << std::hex << got << " instead of " << c.want;
    }
    // Only the clip's pixels change; a clip off the target draws nothing.
    Canvas canvas(8, 8, 0xFF000000u);
    const uint32_t white = 0xFFFFFFFFu;
    const Source src{&white, 4, 1, 1, Order::ABGR};
    const Placement p{-20, 4, 4, -20, 4, 28, 0, 0, 1, 1};  // a diamond about (4, 4), larger than the target
    ASSERT_TRUE(drawPicture(canvas.pixels(), false, Clip{2, 3, 4, 2}, src, p, 255, 255, 255, 255, Blend::Alpha));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(canvas.at(x, y), (x >= 2 && x < 6 && y >= 3 && y < 5) ? white : 0xFF000000u) << x << "," << y;
    EXPECT_TRUE(drawPicture(canvas.pixels(), false, Clip{40, 40, 5, 5}, src, p, 255, 255, 255, 255, Blend::Alpha));
}

// The texels a picture shows are all it samples: a sprite sheet's
// neighbours never bleed in at the edges, whatever the turn.
TEST(SoftwareRaster, NeverSamplesOutsideThePicturesTexels)
{
    Picture sheet(12, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (x < 4 || x >= 8 || y < 4 || y >= 8) sheet.px[(size_t)y * 12 + x] = 0xFFFF0000u;  // red border
    for (float deg = 0.f; deg < 360.f; deg += 7.f) {
        const float rad = deg * 3.14159265f / 180.f, ca = std::cos(rad), sa = std::sin(rad), k = 9.f;
        Placement p{};
        p.originX = 40.f + (-0.5f * ca + 0.5f * sa) * 4 * k;
        p.originY = 40.f + (-0.5f * sa - 0.5f * ca) * 4 * k;
        p.acrossX = p.originX + 4 * k * ca;
        p.acrossY = p.originY + 4 * k * sa;
        p.downX = p.originX - 4 * k * sa;
        p.downY = p.originY + 4 * k * ca;
        p.u0 = 4, p.v0 = 4, p.u1 = 8, p.v1 = 8;
        Canvas c(80, 80, 0xFF000000u);
        drawPicture(c.pixels(), false, kAll, sheet.source(), p, 255, 255, 255, 255, Blend::Alpha);
        int red = 0;
        for (uint32_t v : c.px) red += v == 0xFFFF0000u;
        EXPECT_EQ(red, 0) << deg << " degrees";
    }
}

// An opaque picture replacing the pixels (the summary's rays) shows, pixel
// for pixel, what blending it shows, at any turn, size and clip, in either
// byte order, and never a texel outside its part of a sheet.
TEST(SoftwareRaster, ReplacingShowsTheTexelsBlendingShows)
{
    for (Order order : {Order::ARGB, Order::ABGR}) {
        Picture sheet(40, 30);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                if (x < 5 || x >= 35 || y < 5 || y >= 25) sheet.px[(size_t)y * 40 + x] = 0xFFFF0000u;
        Source source = sheet.source();
        source.order = order;
        for (float deg = 0.f; deg < 360.f; deg += 11.f)
            for (float k : {0.7f, 1.f, 3.4f})
                for (const Clip& clip : {kAll, Clip{13, 9, 51, 60}}) {
                    const float rad = deg * 3.14159265f / 180.f, ca = std::cos(rad), sa = std::sin(rad);
                    const float w = 30 * k, h = 20 * k;
                    Placement p{};
                    p.originX = 50.f + (-0.5f * w * ca + 0.5f * h * sa);
                    p.originY = 50.f + (-0.5f * w * sa - 0.5f * h * ca);
                    p.acrossX = p.originX + w * ca;
                    p.acrossY = p.originY + w * sa;
                    p.downX = p.originX - h * sa;
                    p.downY = p.originY + h * ca;
                    p.u0 = 5, p.v0 = 5, p.u1 = 35, p.v1 = 25;
                    Canvas replaced(100, 100, 0xFF102030u), blended(100, 100, 0xFF102030u);
                    drawPicture(replaced.pixels(), false, clip, source, p, 255, 255, 255, 255, Blend::Replace);
                    drawPicture(blended.pixels(), false, clip, source, p, 255, 255, 255, 255, Blend::Alpha);
                    int differ = 0, red = 0;
                    for (size_t i = 0; i < replaced.px.size(); ++i) {
                        differ += replaced.px[i] != blended.px[i];
                        red += replaced.px[i] == 0xFFFF0000u || replaced.px[i] == 0xFF0000FFu;
                    }
                    EXPECT_EQ(differ, 0) << deg << " degrees at " << k << " times, clip " << clip.w << ", order "
                                         << (int)order;
                    EXPECT_EQ(red, 0) << deg << " degrees at " << k << " times, clip " << clip.w << ", order "
                                      << (int)order;
                }
    }
}

// Drawn again within a part of its clip (a frame redrawing only what
// changed), a turned picture shows there exactly what drawing it within the
// whole clip shows: each row steps through the texels from where it starts
// in the whole clip, whatever part is drawn.
TEST(SoftwareRaster, APartOfTheClipShowsWhatTheWholeClipShows)
{
    Picture pic(37, 23, 200);
    const Clip whole{3, 2, 150, 140};
    const Clip parts[] = {{40, 30, 17, 9}, {3, 2, 150, 1}, {61, 50, 1, 40}, {100, 70, 53, 72}, {4, 5, 91, 33}};
    int steppedOtherwise = 0;
    for (Blend blend : {Blend::Replace, Blend::Alpha})
        for (float deg = 1.f; deg < 360.f; deg += 13.f) {
            const float rad = deg * 3.14159265f / 180.f, ca = std::cos(rad), sa = std::sin(rad);
            const float w = 37 * 2.7f, h = 23 * 2.7f;
            Placement p{};
            p.originX = 80.f + (-0.5f * w * ca + 0.5f * h * sa);
            p.originY = 70.f + (-0.5f * w * sa - 0.5f * h * ca);
            p.acrossX = p.originX + w * ca;
            p.acrossY = p.originY + w * sa;
            p.downX = p.originX - h * sa;
            p.downY = p.originY + h * ca;
            p.u0 = 0, p.v0 = 0, p.u1 = 37, p.v1 = 23;
            Canvas full(160, 150, 0xFF203040u);
            drawPicture(full.pixels(), false, whole, pic.source(), p, 255, 255, 255, 255, blend);
            for (const Clip& part : parts) {
                Canvas again(160, 150, 0xFF203040u), plain(160, 150, 0xFF203040u);
                drawPicture(again.pixels(), false, part, pic.source(), p, 255, 255, 255, 255, blend, nullptr, nullptr,
                            &whole);
                drawPicture(plain.pixels(), false, part, pic.source(), p, 255, 255, 255, 255, blend);
                int differ = 0, plainDiffers = 0;
                for (int y = part.y; y < part.y + part.h; ++y)
                    for (int x = part.x; x < part.x + part.w; ++x) {
                        differ += again.at(x, y) != full.at(x, y);
                        plainDiffers += plain.at(x, y) != full.at(x, y);
                    }
                EXPECT_EQ(differ, 0) << deg << " degrees, part at " << part.x << "," << part.y << " " << part.w << "x"
                                     << part.h << (blend == Blend::Replace ? ", replacing" : "");
                steppedOtherwise += plainDiffers > 0;
            }
        }
    // Without it, some rows would step differently (what this guards).
    EXPECT_GT(steppedOtherwise, 0);
}

TEST(SoftwareRaster, RefusesDegenerateAndEmptyInput)
{
    Canvas c(4, 4, 0xFF000000u);
    Picture pic(2, 2);
    const Placement flat{0, 0, 4, 0, 8, 0, 0, 0, 2, 2};  // all three corners on a line
    EXPECT_FALSE(drawPicture(c.pixels(), false, kAll, pic.source(), flat, 255, 255, 255, 255, Blend::Alpha));
    const Placement nan{std::nanf(""), 0, 4, 0, 0, 4, 0, 0, 2, 2};
    EXPECT_FALSE(drawPicture(c.pixels(), false, kAll, pic.source(), nan, 255, 255, 255, 255, Blend::Alpha));
    const Source none{nullptr, 0, 0, 0, Order::ARGB};
    EXPECT_FALSE(drawPicture(c.pixels(), false, kAll, none, Placement{0, 0, 4, 0, 0, 4, 0, 0, 1, 1}, 255, 255, 255, 255,
                             Blend::Alpha));
    for (uint32_t v : c.px) EXPECT_EQ(v, 0xFF000000u);
}

// A mesh of triangles at odd angles, half transparent: every pixel inside
// is blended exactly once (no seam left open, none blended twice), and the
// mesh covers what one quad of the same outline covers.
TEST(SoftwareRaster, AMeshCoversEachPixelOnce)
{
    const int n = 7;  // 7 x 7 cells on a turned, slightly sheared grid
    std::vector<Vertex> verts;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            const float gx = i * 9.37f, gy = j * 8.11f;
            verts.push_back(Vertex{20.f + gx * 0.93f - gy * 0.37f + 0.013f * i * j, 30.f + gx * 0.37f + gy * 0.93f, 0,
                                   0, 200, 100, 50, 128});
        }
    std::vector<int> idx;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const int a = i * (n + 1) + j, b = (i + 1) * (n + 1) + j, c = b + 1, d = a + 1;
            // Alternate the diagonal, as meshes do.
            if ((i + j) % 2)
                idx.insert(idx.end(), {a, b, c, a, c, d});
            else
                idx.insert(idx.end(), {a, b, d, b, c, d});
        }
    Canvas c(120, 120, 0xFF000000u);
    drawTriangles(c.pixels(), false, kAll, nullptr, verts.data(), (int)verts.size(), idx.data(), (int)idx.size(),
                  Blend::Alpha);
    const uint32_t once = 0xFF643219u;  // (200, 100, 50) at 128/255 over black
    int covered = 0, other = 0;
    for (uint32_t v : c.px) {
        if (v == once)
            ++covered;
        else if (v != 0xFF000000u && ++other <= 5)
            ADD_FAILURE() << "a pixel blended twice or partly: " << std::hex << v;
    }
    EXPECT_EQ(other, 0);
    EXPECT_GT(covered, 3300);
}

// Colours are interpolated across a triangle, and texels are picked as the
// picture placement picks them: two triangles making a turned rectangle
// draw what the picture itself draws, but for pixels on its outline.
TEST(SoftwareRaster, TrianglesInterpolateColourAndMapTexels)
{
    Canvas c(40, 40, 0xFF000000u);
    const Vertex tri[3] = {{0, 0, 0, 0, 255, 0, 0, 255}, {40, 0, 0, 0, 0, 255, 0, 255}, {0, 40, 0, 0, 0, 0, 255, 255}};
    drawTriangles(c.pixels(), false, kAll, nullptr, tri, 3, nullptr, 3, Blend::Replace);
    // Near each corner, that corner's colour; on the long edge's middle, an
    // even mix of green and blue.
    EXPECT_TRUE(rendering_test::near(c.at(0, 0), 0xFFF90303u, 8)) << std::hex << c.at(0, 0);
    EXPECT_TRUE(rendering_test::near(c.at(38, 0), 0xFF03F903u, 12)) << std::hex << c.at(38, 0);
    EXPECT_TRUE(rendering_test::near(c.at(0, 38), 0xFF0303F9u, 12)) << std::hex << c.at(0, 38);
    EXPECT_TRUE(rendering_test::near(c.at(19, 19), 0xFF027C7Cu, 8)) << std::hex << c.at(19, 19);
    EXPECT_EQ(c.at(30, 30), 0xFF000000u) << "beyond the long edge";

    Picture pic(10, 6);
    const float rad = 0.6f, ca = std::cos(rad), sa = std::sin(rad), k = 5.f;
    auto at = [&](float u, float v) {
        return std::pair<float, float>{30.f + (u - 5) * k * ca - (v - 3) * k * sa,
                                       30.f + (u - 5) * k * sa + (v - 3) * k * ca};
    };
    Placement p{};
    std::tie(p.originX, p.originY) = at(0, 0);
    std::tie(p.acrossX, p.acrossY) = at(10, 0);
    std::tie(p.downX, p.downY) = at(0, 6);
    p.u0 = 0, p.v0 = 0, p.u1 = 10, p.v1 = 6;
    Canvas byPicture(60, 60, 0xFF000000u), byTriangles(60, 60, 0xFF000000u);
    drawPicture(byPicture.pixels(), false, kAll, pic.source(), p, 255, 255, 255, 255, Blend::Alpha);
    Vertex quad[4];
    const float uv[4][2] = {{0, 0}, {10, 0}, {0, 6}, {10, 6}};
    for (int i = 0; i < 4; ++i) {
        auto xy = at(uv[i][0], uv[i][1]);
        quad[i] = Vertex{xy.first, xy.second, uv[i][0], uv[i][1], 255, 255, 255, 255};
    }
    const int idx[6] = {0, 1, 2, 1, 3, 2};
    const Source src = pic.source();
    drawTriangles(byTriangles.pixels(), false, kAll, &src, quad, 4, idx, 6, Blend::Alpha);
    int inner = 0, differ = 0;
    for (int y = 1; y < 59; ++y)
        for (int x = 1; x < 59; ++x) {
            // Only pixels whose neighbours are all covered (not on the outline).
            bool interior = true;
            for (int dy = -1; dy <= 1 && interior; ++dy)
                for (int dx = -1; dx <= 1 && interior; ++dx) interior = byPicture.at(x + dx, y + dy) != 0xFF000000u;
            if (!interior) continue;
            ++inner;
            differ += byPicture.at(x, y) != byTriangles.at(x, y);
        }
    EXPECT_GT(inner, 900);
    EXPECT_LE(differ, inner / 50) << "texels picked differently inside the picture";
}

TEST(SoftwareRaster, TrianglesWithBadCornersAreSkipped)
{
    Canvas c(8, 8, 0xFF000000u);
    const Vertex v[4] = {{0, 0, 0, 0, 255, 255, 255, 255},
                         {8, 0, 0, 0, 255, 255, 255, 255},
                         {0, 8, 0, 0, 255, 255, 255, 255},
                         {std::nanf(""), 4, 0, 0, 255, 255, 255, 255}};
    const int badIndex[3] = {0, 1, 9}, nanCorner[3] = {0, 1, 3}, flat[3] = {0, 0, 1};
    for (const int* idx : {badIndex, nanCorner, flat})
        drawTriangles(c.pixels(), false, kAll, nullptr, v, 4, idx, 3, Blend::Replace);
    const Vertex huge[3] = {
        {-3e9f, 0, 0, 0, 255, 255, 255, 255}, {8, 0, 0, 0, 255, 255, 255, 255}, {0, 8, 0, 0, 255, 255, 255, 255}};
    drawTriangles(c.pixels(), false, kAll, nullptr, huge, 3, nullptr, 3, Blend::Replace);
    for (uint32_t p : c.px) EXPECT_EQ(p, 0xFF000000u);
}

// The engine's own frames: turned, mirrored, slanted, tinted and faded
// sprites (see-through and opaque pictures) land where OpenGL puts them.
CCImage* frameOf(bool software)
{
    EngineDriver::Options o;
    o.frameWidth = 800;
    o.frameHeight = 600;
    o.designWidth = 800;
    o.designHeight = 600;
    o.renderer = software ? "software" : "opengl";
    EngineDriver drv(o);
    CCScene* scene = rendering_test::colourScene(ccc3(30, 40, 50));
    struct Placed {
        float x, y, rotation, scaleX, scaleY, skewX;
        ccColor3B colour;
        GLubyte opacity;
        bool opaque;
    } placed[] = {
        {150, 450, 30, 2.f, 2.f, 0, ccc3(255, 255, 255), 255, false},
        {400, 450, 200, -1.5f, 2.5f, 0, ccc3(255, 120, 60), 255, true},
        {650, 450, 90, 3.f, 1.f, 0, ccc3(255, 255, 255), 160, true},
        {150, 150, 0, 2.f, -2.f, 0, ccc3(255, 255, 255), 255, false},  // mirrored at another size: SDL's own copy
        {400, 150, 0, 2.f, 2.f, 25, ccc3(100, 255, 255), 255, true},   // slanted
        {650, 150, 300, 4.f, 4.f, 0, ccc3(255, 255, 255), 200, false},
    };
    for (const Placed& p : placed) {
        // Quarters of four colours, and (see-through kind) a clear middle.
        const int n = 40;
        std::vector<unsigned char> px((size_t)n * n * 4);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                unsigned char* d = &px[((size_t)y * n + x) * 4];
                const int q = (x < n / 2 ? 0 : 1) + (y < n / 2 ? 0 : 2);
                const unsigned char colours[4][3] = {{230, 30, 30}, {30, 220, 30}, {40, 40, 230}, {240, 230, 40}};
                d[0] = colours[q][0], d[1] = colours[q][1], d[2] = colours[q][2];
                const bool hole = !p.opaque && std::abs(x - n / 2) < 6 && std::abs(y - n / 2) < 6;
                d[3] = hole ? 0 : 255;
            }
        CCTexture2D* tex = new CCTexture2D();
        tex->initWithData(px.data(), kCCTexture2DPixelFormat_RGBA8888, n, n, CCSize((float)n, (float)n));
        tex->autorelease();
        CCSprite* s = CCSprite::createWithTexture(tex);
        s->setPosition(ccp(p.x, p.y));
        s->setRotation(p.rotation);
        s->setScaleX(p.scaleX);
        s->setScaleY(p.scaleY);
        s->setSkewX(p.skewX);
        s->setColor(p.colour);
        s->setOpacity(p.opacity);
        scene->addChild(s);
    }
    drv.run(scene);
    return drv.captureFrame();
}

// Compares the software frame with OpenGL's at every other pixel whose
// neighbourhood (radius pixels around) is one colour on OpenGL's frame:
// away from edges, where the two may differ by a pixel's sampling. Returns
// how many were compared; reports the first few that differ.
struct Agreement {
    int compared = 0, differing = 0;
};
Agreement compareFlatAreas(CCImage* soft, CCImage* gl, int radius, int flatTolerance, int tolerance)
{
    Agreement a;
    for (int y = radius; y < gl->getHeight() - radius; y += 2)
        for (int x = radius; x < gl->getWidth() - radius; x += 2) {
            const unsigned int g = gl->pixelAt(x, y);
            bool flat = true;
            for (int dy = -radius; dy <= radius && flat; ++dy)
                for (int dx = -radius; dx <= radius && flat; ++dx)
                    flat = rendering_test::near(gl->pixelAt(x + dx, y + dy), g, flatTolerance);
            if (!flat) continue;
            ++a.compared;
            const unsigned int s = soft->pixelAt(x, y);
            if (!rendering_test::near(s, g, tolerance) && ++a.differing <= 8)
                ADD_FAILURE() << "pixel " << x << "," << y << ": software " << rendering_test::hex(s) << ", opengl "
                              << rendering_test::hex(g);
        }
    return a;
}

// Half-way through a page turn (the page drawn from its readable copy as
// triangles): software and OpenGL agree away from edges.
CCImage* pageTurnHalfWay(bool software)
{
    EngineDriver::Options o;
    o.frameWidth = 640;
    o.frameHeight = 480;
    o.designWidth = 640;
    o.designHeight = 480;
    o.renderer = software ? "software" : "opengl";
    EngineDriver drv(o);
    CCScene* from = rendering_test::colourScene(ccc3(230, 200, 60));
    for (int i = 0; i < 6; ++i) {
        CCLayerColor* bar = CCLayerColor::create(ccc4((GLubyte)(40 * i), 90, (GLubyte)(250 - 40 * i), 255), 640, 30);
        bar->setPosition(ccp(0, 40 + 70 * i));
        from->addChild(bar);
    }
    drv.run(from);
    CCDirector::sharedDirector()->replaceScene(
        CCTransitionPageTurn::create(1.0f, rendering_test::colourScene(ccc3(40, 60, 200)), false));
    drv.advance(26);
    CCImage* f = drv.captureFrame();
    drv.advanceSeconds(1.1f);
    return f;
}

TEST(SoftwareRaster, PageTurnMatchesOpenGL)
{
    CCImage* soft = pageTurnHalfWay(true);
    CCImage* gl = pageTurnHalfWay(false);
    ASSERT_NE(soft, nullptr);
    ASSERT_NE(gl, nullptr);
    const Agreement a = compareFlatAreas(soft, gl, 2, 6, 8);
    EXPECT_GT(a.compared, 30000);
    EXPECT_EQ(a.differing, 0);
    soft->release();
    gl->release();
}

TEST(SoftwareRaster, EngineFramesMatchOpenGL)
{
    CCImage* soft = frameOf(true);
    CCImage* gl = frameOf(false);
    ASSERT_NE(soft, nullptr);
    ASSERT_NE(gl, nullptr);
    const Agreement a = compareFlatAreas(soft, gl, 1, 2, 4);
    EXPECT_GT(a.compared, 50000);
    EXPECT_EQ(a.differing, 0);
    soft->release();
    gl->release();
}

}  // namespace

// A copy of a canvas scaled to the window is brought up to date only where
// the canvas changed: those pixels must be the ones SDL's bilinear stretch
// of the whole picture gives, for shrinking and growing, odd sizes, and
// parts at the edges (where SDL repeats the outer texels) and inside.
TEST(SoftwareRaster, APartOfAStretchIsThePartOfSDLsWholeStretch)
{
    std::mt19937 random(7);
    const struct {
        int srcW, srcH, dstW, dstH;
    } sizes[] = {{1024, 768, 962, 722}, {2048, 1536, 1925, 1444}, {320, 200, 301, 188},
                 {97, 61, 140, 90},     {64, 64, 60, 60},         {5, 3, 17, 11}};
    for (const auto& z : sizes) {
        std::vector<uint32_t> src((size_t)z.srcW * z.srcH), whole((size_t)z.dstW * z.dstH, 0);
        for (uint32_t& p : src) p = random();
        SDL_Surface* a =
            SDL_CreateRGBSurfaceWithFormatFrom(src.data(), z.srcW, z.srcH, 32, z.srcW * 4, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* b =
            SDL_CreateRGBSurfaceWithFormatFrom(whole.data(), z.dstW, z.dstH, 32, z.dstW * 4, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_EQ(SDL_SoftStretchLinear(a, nullptr, b, nullptr), 0) << SDL_GetError();
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
        const int parts[][4] = {{0, 0, z.dstW, z.dstH},
                                {0, 0, 3, 2},
                                {z.dstW - 3, z.dstH - 2, z.dstW, z.dstH},
                                {z.dstW / 3, z.dstH / 4, z.dstW / 3 + 7, z.dstH / 4 + 5},
                                {1, z.dstH / 2, z.dstW - 1, z.dstH / 2 + 1}};
        for (const auto& part : parts) {
            // Only the texels the part reads, as they are read out of a target.
            int sx0, sy0, sx1, sy1;
            stretchLinearSource(z.srcW, z.srcH, z.dstW, z.dstH, part[0], part[1], part[2], part[3], sx0, sy0, sx1, sy1);
            ASSERT_TRUE(sx0 >= 0 && sy0 >= 0 && sx1 <= z.srcW && sy1 <= z.srcH && sx0 < sx1 && sy0 < sy1);
            std::vector<uint32_t> texels;
            for (int y = sy0; y < sy1; ++y)
                texels.insert(texels.end(), src.begin() + (long)y * z.srcW + sx0, src.begin() + (long)y * z.srcW + sx1);
            const uint32_t kUntouched = 0x12345678u;
            std::vector<uint32_t> dst((size_t)z.dstW * z.dstH, kUntouched);
            stretchLinearPart(texels.data(), (sx1 - sx0) * 4, sx0, sy0, z.srcW, z.srcH, dst.data(), z.dstW * 4, z.dstW,
                              z.dstH, part[0], part[1], part[2], part[3]);
            size_t wrong = 0, outside = 0;
            for (int y = 0; y < z.dstH; ++y)
                for (int x = 0; x < z.dstW; ++x) {
                    const bool in = x >= part[0] && x < part[2] && y >= part[1] && y < part[3];
                    const uint32_t got = dst[(size_t)y * z.dstW + x];
                    if (in && got != whole[(size_t)y * z.dstW + x]) ++wrong;
                    if (!in && got != kUntouched) ++outside;
                }
            EXPECT_EQ(wrong, 0u) << z.srcW << "x" << z.srcH << " -> " << z.dstW << "x" << z.dstH << ", part " << part[0]
                                 << "," << part[1] << " to " << part[2] << "," << part[3];
            EXPECT_EQ(outside, 0u) << "pixels written outside the part";
        }
    }
}
