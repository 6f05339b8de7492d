// Turned, mirrored or slanted pictures drawn straight into 32-bit pixels.
//
// SDL's software renderer turns a picture by first making a turned copy of
// the whole picture in a scratch surface (scaled, then rotated, each a new
// allocation), then blending that copy onto the target: three passes and
// two allocations for every sprite on every frame. Here each target pixel
// whose centre falls inside the picture's parallelogram is mapped back to
// its texel once and blended in the same pass, and pixels outside the
// target's clip are never visited, so a turned picture larger than the
// screen costs no more than the screen.
#ifndef __CC_SOFTWARE_RASTER_H__
#define __CC_SOFTWARE_RASTER_H__

#include <cstdint>
#include <cstddef>
#include <vector>

namespace cocos2d {
namespace softraster {

// Packed 32-bit pixels, `pitch` bytes a row.
struct Pixels {
    uint32_t* data;
    int pitch;
    int width, height;
};

// The order of the four bytes of a source pixel, read as a 32-bit number
// (alpha is the top byte of both).
enum class Order { ARGB, ABGR };

struct Source {
    const uint32_t* data;
    int pitch;
    int width, height;
    Order order;
};

// Where the picture lands: the target positions (pixels, y down) of three
// corners of the picture, and the texel coordinates each corner shows (in
// texels, x right and y down from the picture's top-left). The texel x is
// the same at `origin` and `down`, the texel y the same at `origin` and
// `across`, so the picture is an upright rectangle of texels and the
// target shape a parallelogram.
struct Placement {
    float originX, originY;  // the corner showing texel (u0, v0)
    float acrossX, acrossY;  // the corner showing texel (u1, v0)
    float downX, downY;      // the corner showing texel (u0, v1)
    float u0, v0, u1, v1;
};

enum class Blend {
    Replace,  // the texel (times the colour) replaces the pixel
    Alpha,    // straight alpha: pixel = texel * a + pixel * (1 - a)
};

// Clip rectangle in target pixels (x, y down, width, height).
struct Clip {
    int x, y, w, h;
};

// Draws the picture, sampled at the nearest texel, tinted by the colour
// (each channel times colour / 255), into every pixel whose centre lies
// inside the parallelogram and the clip; the target's alpha byte becomes
// what SDL's blend would make of it when `targetHasAlpha`, else 255.
// Returns false, drawing nothing, when the placement is degenerate. With
// `rows`, every row written adds its y, first column and end column to it;
// with `written`, it adds the number of pixels written. With `spanClip` (a
// clip holding `clip`), each row steps through the texels from where it
// would start within `spanClip`: the pixels within `clip` are exactly those
// drawing within `spanClip` makes there.
bool drawPicture(const Pixels& target, bool targetHasAlpha, const Clip& clip, const Source& source,
                 const Placement& placement, uint8_t r, uint8_t g, uint8_t b, uint8_t a, Blend blend,
                 std::vector<int>* rows = nullptr, size_t* written = nullptr, const Clip* spanClip = nullptr);

// A corner of a triangle: target position (pixels, y down), texel position
// (texels, y down) and colour.
struct Vertex {
    float x, y;
    float u, v;
    uint8_t r, g, b, a;
};

// Triangles, three indices each: the colour is interpolated across each
// triangle and, with a source, multiplies the nearest texel at the
// interpolated texel position. A pixel belongs to a triangle when its
// centre lies inside it, or on an edge the triangle owns: of two triangles
// sharing an edge exactly one owns it, so a mesh covers each pixel once.
// Triangles with indices out of range, no area or positions beyond a
// million pixels are skipped.
void drawTriangles(const Pixels& target, bool targetHasAlpha, const Clip& clip, const Source* source,
                   const Vertex* vertices, int vertexCount, const int* indices, int indexCount, Blend blend);

// How SDL's software blitters draw a 32-bit picture copied at its own size
// (for copies drawn in place of SDL's: the same sums, the same pixels).
enum class CopyBlend {
    Replace,    // the pixels as they are (same layout as the target)
    PerPixel,   // alpha blend without modulation
    Modulated,  // colour and alpha modulated, then alpha blended
};

// Copies the whole source with its top-left corner at (x, y) of the
// target, within the clip. The source is ABGR for the blends, which are
// done only on a target without alpha (as SDL's blitters for that pair do
// them), or in the target's own layout for Replace; r, g, b, a modulate it
// for Modulated.
void blitCopy(const Pixels& target, bool targetHasAlpha, const Clip& clip, const Source& source, int x, int y,
              uint8_t r, uint8_t g, uint8_t b, uint8_t a, CopyBlend blend);

// SDL's bilinear stretch (SDL_SoftStretchLinear, as its SSE2 path computes
// it) of a whole picture of srcW x srcH pixels to dstW x dstH, but only the
// destination pixels within [x0, x1) x [y0, y1): the same pixels as the whole
// stretch gives there, for a copy brought up to date where its source
// changed. `src` holds the part of the picture whose top-left pixel is
// (srcX, srcY) with `srcPitch` bytes a row; it must cover what those pixels
// read (stretchLinearSource). `dst` points at the destination's pixel (0, 0).
// The four bytes of a pixel are treated alike, whatever their order.
void stretchLinearPart(const uint32_t* src, int srcPitch, int srcX, int srcY, int srcW, int srcH, uint32_t* dst,
                       int dstPitch, int dstW, int dstH, int x0, int y0, int x1, int y1);
// The source rectangle [sx0, sx1) x [sy0, sy1) those destination pixels read.
void stretchLinearSource(int srcW, int srcH, int dstW, int dstH, int x0, int y0, int x1, int y1, int& sx0, int& sy0,
                         int& sx1, int& sy1);

}  // namespace softraster
}  // namespace cocos2d

#endif
