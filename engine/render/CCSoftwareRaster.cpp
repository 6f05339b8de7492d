#include "render/CCSoftwareRaster.h"
#include <algorithm>
#include <vector>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace cocos2d {
namespace softraster {

namespace {

// x * y / 255, rounded, for x and y in 0..255 (or sums of such products up
// to 255 * 255).
inline uint32_t div255(uint32_t t)
{
    t += 128;
    return (t + (t >> 8)) >> 8;
}

// A texel's red and blue in the target's places (red in bits 16..23, blue
// at the bottom) and its green (bits 8..15).
template <Order O>
inline uint32_t redBlue(uint32_t p)
{
    return O == Order::ARGB ? (p & 0x00FF00FFu) : (((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu));
}

// Both bytes of two packed pairs mixed, (x * f + y * k) / 255 rounded, for
// f + k = 255: one rounding, as the four-pixel path below does it.
inline uint32_t mixPair(uint32_t x, uint32_t f, uint32_t y, uint32_t k)
{
    uint32_t t = x * f + y * k + 0x00800080u;
    return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// Writes a colour (red and blue packed, green in bits 8..15) at alpha a.
template <Blend B>
inline void put(uint32_t* out, uint32_t rb, uint32_t g, uint32_t a, uint32_t opaque, bool targetHasAlpha)
{
    if (B == Blend::Replace || a == 255u) {
        *out = opaque | (a << 24) | rb | g;
        return;
    }
    // Straight alpha: the colour times a plus the pixel times (1 - a).
    const uint32_t d = *out, keep = 255u - a;
    const uint32_t outRB = mixPair(rb, a, d & 0x00FF00FFu, keep);
    const uint32_t outG = mixPair(g >> 8, a, (d >> 8) & 0xFFu, keep) << 8;
    const uint32_t outA = targetHasAlpha ? mixPair(255u, a, d >> 24, keep) : 255u;
    *out = (outA << 24) | outRB | outG;
}

struct Span {
    uint32_t* out;
    int count;
    int64_t fx, fy, dfx, dfy;  // texel position, 16.16 fixed point
};

struct Tint {
    uint32_t r, g, b, a;
};

#if defined(__SSE2__)
// (x + 128) / 255 per 16-bit lane, rounded, for x up to 255 * 255.
inline __m128i div255x8(__m128i x)
{
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Four pixels of a straight-alpha span at a time: the same sums as put(),
// two pixels to a register, sixteen bits a channel. Returns how many
// pixels it drew (a multiple of four); the rest is left to the caller.
template <Order O, bool Tinted>
int drawSpanAlpha4(const Span& s, const Source& src, int ulo, int uhi, int vlo, int vhi, const Tint& tint,
                   bool targetHasAlpha, int64_t& fx, int64_t& fy)
{
    const unsigned char* base = reinterpret_cast<const unsigned char*>(src.data);
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    // Lanes in the target's byte order: blue, green, red, alpha.
    const __m128i tints = _mm_set_epi16((short)tint.a, (short)tint.r, (short)tint.g, (short)tint.b, (short)tint.a,
                                        (short)tint.r, (short)tint.g, (short)tint.b);
    // The colour's alpha lane is taken as 255 so that the pixel's alpha
    // comes out as a + alpha * (1 - a).
    const __m128i alphaLane = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i setAlpha = _mm_set1_epi32(targetHasAlpha ? 0 : (int)0xFF000000u);
    auto widen = [&](__m128i px, bool high) {
        __m128i v = high ? _mm_unpackhi_epi8(px, zero) : _mm_unpacklo_epi8(px, zero);
        if (O == Order::ABGR) {  // red and blue trade lanes
            v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 0, 1, 2));
            v = _mm_shufflehi_epi16(v, _MM_SHUFFLE(3, 0, 1, 2));
        }
        if (Tinted) v = div255x8(_mm_mullo_epi16(v, tints));
        return v;
    };
    auto mix = [&](__m128i c, __m128i d) {
        __m128i a = _mm_shufflelo_epi16(c, _MM_SHUFFLE(3, 3, 3, 3));
        a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
        c = _mm_or_si128(_mm_andnot_si128(alphaLane, c), _mm_and_si128(alphaLane, full));
        const __m128i keep = _mm_sub_epi16(full, a);
        return div255x8(_mm_add_epi16(_mm_mullo_epi16(c, a), _mm_mullo_epi16(d, keep)));
    };
    int done = 0;
    uint32_t* out = s.out;
    for (; done + 4 <= s.count; done += 4, out += 4) {
        // Gathered in registers: a vector read of four scalar stores would
        // wait for them to reach memory.
        auto fetch = [&]() {
            const int tx = std::min(uhi, std::max(ulo, (int)(fx >> 16)));
            const int ty = std::min(vhi, std::max(vlo, (int)(fy >> 16)));
            fx += s.dfx;
            fy += s.dfy;
            return _mm_cvtsi32_si128((int)reinterpret_cast<const uint32_t*>(base + (size_t)ty * (size_t)src.pitch)[tx]);
        };
        const __m128i t0 = fetch(), t1 = fetch(), t2 = fetch(), t3 = fetch();
        const __m128i texels = _mm_unpacklo_epi64(_mm_unpacklo_epi32(t0, t1), _mm_unpacklo_epi32(t2, t3));
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
        const __m128i lo = mix(widen(texels, false), _mm_unpacklo_epi8(pixels, zero));
        const __m128i hi = mix(widen(texels, true), _mm_unpackhi_epi8(pixels, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(_mm_packus_epi16(lo, hi), setAlpha));
    }
    return done;
}
#endif

template <Order O, bool Tinted, Blend B>
void drawSpan(const Span& s, const Source& src, int ulo, int uhi, int vlo, int vhi, const Tint& tint,
              bool targetHasAlpha)
{
    const unsigned char* base = reinterpret_cast<const unsigned char*>(src.data);
    int64_t fx = s.fx, fy = s.fy;
    uint32_t* out = s.out;
    const uint32_t opaque = B == Blend::Replace && targetHasAlpha ? 0u : 0xFF000000u;
    int i = 0;
#if defined(__SSE2__)
    if (B == Blend::Alpha) {
        i = drawSpanAlpha4<O, Tinted>(s, src, ulo, uhi, vlo, vhi, tint, targetHasAlpha, fx, fy);
        out += i;
    }
#endif
    if (B == Blend::Replace && !Tinted && s.count > 0) {
        // The texel steps linearly along the span: when both ends sample
        // inside the picture's texels, every pixel between does, and the
        // texels are copied without clamping (the same texels as below).
        const int64_t lastX = fx + (int64_t)(s.count - 1) * s.dfx, lastY = fy + (int64_t)(s.count - 1) * s.dfy;
        auto within = [](int64_t f, int lo, int hi) { return (f >> 16) >= lo && (f >> 16) <= hi; };
        if (within(fx, ulo, uhi) && within(lastX, ulo, uhi) && within(fy, vlo, vhi) && within(lastY, vlo, vhi)) {
            const size_t pitch = (size_t)src.pitch;
            const int64_t dfx = s.dfx, dfy = s.dfy;
            const int count = s.count;
            for (; i < count; ++i, fx += dfx, fy += dfy) {
                const uint32_t p =
                    reinterpret_cast<const uint32_t*>(base + (size_t)(fy >> 16) * pitch)[(size_t)(fx >> 16)];
                out[i] = opaque |
                         (O == Order::ARGB ? p : (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu));
            }
            return;
        }
    }
    for (; i < s.count; ++i, fx += s.dfx, fy += s.dfy, ++out) {
        const int tx = std::min(uhi, std::max(ulo, (int)(fx >> 16)));
        const int ty = std::min(vhi, std::max(vlo, (int)(fy >> 16)));
        const uint32_t p = reinterpret_cast<const uint32_t*>(base + (size_t)ty * (size_t)src.pitch)[tx];
        uint32_t a = p >> 24;
        if (Tinted) a = div255(a * tint.a);
        if (B == Blend::Alpha && a == 0u) continue;
        uint32_t rb = redBlue<O>(p), g = p & 0xFF00u;
        if (Tinted) {
            rb = (div255((rb >> 16) * tint.r) << 16) | div255((rb & 0xFFu) * tint.b);
            g = div255((g >> 8) * tint.g) << 8;
        }
        put<B>(out, rb, g, a, opaque, targetHasAlpha);
    }
}

using SpanFn = void (*)(const Span&, const Source&, int, int, int, int, const Tint&, bool);

template <Order O>
SpanFn pick(bool tinted, Blend blend)
{
    if (blend == Blend::Replace) return tinted ? drawSpan<O, true, Blend::Replace> : drawSpan<O, false, Blend::Replace>;
    return tinted ? drawSpan<O, true, Blend::Alpha> : drawSpan<O, false, Blend::Alpha>;
}

// The pixels x (centres x + 0.5) where c0 + k * (x + 0.5) lies in [0, 1).
void narrow(double c0, double k, double& lo, double& hi)
{
    if (std::fabs(k) < 1e-12) {
        if (c0 < 0.0 || c0 >= 1.0) hi = lo;  // the whole row is outside
        return;
    }
    double a = -c0 / k, b = (1.0 - c0) / k;
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
}

}  // namespace

bool drawPicture(const Pixels& target, bool targetHasAlpha, const Clip& clip, const Source& source, const Placement& p,
                 uint8_t r, uint8_t g, uint8_t b, uint8_t a, Blend blend, std::vector<int>* rows, size_t* written,
                 const Clip* spanClip)
{
    if (!target.data || !source.data || source.width <= 0 || source.height <= 0) return false;
    const double ax = (double)p.acrossX - p.originX, ay = (double)p.acrossY - p.originY;
    const double dx = (double)p.downX - p.originX, dy = (double)p.downY - p.originY;
    const double det = ax * dy - ay * dx;
    if (!std::isfinite(det) || std::fabs(det) < 1e-6) return false;
    // The texels the picture shows; a pixel never samples outside them, so
    // neighbours in a sprite sheet do not bleed in at the edges.
    auto texelRange = [](float t0, float t1, int size, int& lo, int& hi) {
        lo = (int)std::lround(std::min(t0, t1));
        hi = (int)std::lround(std::max(t0, t1)) - 1;
        lo = std::max(0, std::min(size - 1, lo));
        hi = std::max(lo, std::min(size - 1, hi));
    };
    int ulo, uhi, vlo, vhi;
    texelRange(p.u0, p.u1, source.width, ulo, uhi);
    texelRange(p.v0, p.v1, source.height, vlo, vhi);

    // Across and down the picture (0..1) at a target point, both linear in x:
    // s = sRow + sx * px, t = tRow + tx * px.
    const double sx = dy / det, sy = -dx / det;
    const double tx = -ay / det, ty = ax / det;
    const double du = (double)p.u1 - p.u0, dv = (double)p.v1 - p.v0;

    const int x0 = std::max(0, clip.x), x1 = std::min(target.width, clip.x + clip.w);
    const int y0 = std::max(0, clip.y), y1 = std::min(target.height, clip.y + clip.h);
    if (x0 >= x1 || y0 >= y1) return true;
    // Where each row's span starts stepping: the columns of `spanClip`.
    const Clip& from = spanClip ? *spanClip : clip;
    const int sx0 = std::max(0, from.x), sx1 = std::min(target.width, from.x + from.w);
    // Rows the parallelogram can reach at all.
    const float minY = std::min({p.originY, p.acrossY, p.downY, p.acrossY + p.downY - p.originY});
    const float maxY = std::max({p.originY, p.acrossY, p.downY, p.acrossY + p.downY - p.originY});
    const int rowFirst = std::max(y0, (int)std::floor(minY));
    const int rowEnd = std::min(y1, (int)std::ceil(maxY) + 1);

    const bool tinted = r != 255 || g != 255 || b != 255 || a != 255;
    const SpanFn fn = source.order == Order::ARGB ? pick<Order::ARGB>(tinted, blend) : pick<Order::ABGR>(tinted, blend);
    const Tint tint{r, g, b, a};
    const double fixed = 65536.0;
    // The texel steps along a row are the same on every row.
    const int64_t stepX = (int64_t)std::llround(sx * du * fixed), stepY = (int64_t)std::llround(tx * dv * fixed);
    for (int y = rowFirst; y < rowEnd; ++y) {
        const double py = y + 0.5 - p.originY;
        // At px = 0 (relative to the origin's x).
        const double s0 = sy * py - sx * p.originX, t0 = ty * py - tx * p.originX;
        double lo = sx0 + 0.5, hi = sx1 + 0.5;  // centres of the clip's columns: [lo, hi)
        narrow(s0, sx, lo, hi);
        narrow(t0, tx, lo, hi);
        if (!(lo < hi)) continue;
        const int spanFirst = std::max(sx0, (int)std::ceil(lo - 0.5));
        const int first = std::max(x0, spanFirst);
        const int end = std::min(x1, std::min(sx1, (int)std::ceil(hi - 0.5)));
        if (first >= end) continue;
        if (rows) rows->insert(rows->end(), {y, first, end});
        if (written) *written += (size_t)(end - first);
        const double cx = spanFirst + 0.5;
        const double s = s0 + sx * cx, t = t0 + tx * cx;
#if defined(__SSE2__)
        // The next row's pixels are far from these: ask for them early.
        if (y + 1 < rowEnd)
            _mm_prefetch(
                reinterpret_cast<const char*>(target.data) + (size_t)(y + 1) * (size_t)target.pitch + (size_t)first * 4,
                _MM_HINT_T0);
#endif
        Span span;
        span.out = reinterpret_cast<uint32_t*>(reinterpret_cast<unsigned char*>(target.data) +
                                               (size_t)y * (size_t)target.pitch) +
                   first;
        span.count = end - first;
        span.dfx = stepX;
        span.dfy = stepY;
        span.fx = (int64_t)std::floor((p.u0 + s * du) * fixed) + (int64_t)(first - spanFirst) * span.dfx;
        span.fy = (int64_t)std::floor((p.v0 + t * dv) * fixed) + (int64_t)(first - spanFirst) * span.dfy;
        fn(span, source, ulo, uhi, vlo, vhi, tint, targetHasAlpha);
    }
    return true;
}

namespace {

// Rounds half away from zero, inline (the library's llround is a call).
inline int64_t roundToInt(double v) { return (int64_t)(v >= 0.0 ? v + 0.5 : v - 0.5); }

// Positions are snapped to sixteenths of a pixel, so that edge tests are
// exact integers and two triangles sharing an edge agree on every pixel.
constexpr int kSub = 16;

struct Plane {  // f(px, py) = f0 + fx * px + fy * py, px and py in pixels
    double f0, fx, fy;
};

template <Order O, Blend B>
void fillTriangle(const Pixels& target, bool targetHasAlpha, const Clip& clip, const Source* source, const Vertex& v0,
                  const Vertex& v1, const Vertex& v2)
{
    const double lim = 1e6;
    for (const Vertex* v : {&v0, &v1, &v2})
        if (!(std::fabs(v->x) < lim && std::fabs(v->y) < lim) || !std::isfinite(v->u) || !std::isfinite(v->v)) return;
    const Vertex* p[3] = {&v0, &v1, &v2};
    int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
        X[i] = roundToInt(p[i]->x * kSub);
        Y[i] = roundToInt(p[i]->y * kSub);
    }
    int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
    if (area == 0) return;
    if (area < 0) {  // one winding for all, so shared edges run opposite ways
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        std::swap(p[1], p[2]);
        area = -area;
    }
    // Edge i runs from corner i to corner i + 1; it is positive inside. An
    // edge owns the pixels exactly on it when it runs down, or left along a
    // row: of two opposite edges exactly one does.
    int64_t A[3], Bc[3], C[3];
    bool owns[3];
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const int64_t dx = X[j] - X[i], dy = Y[j] - Y[i];
        A[i] = -dy;
        Bc[i] = dx;
        C[i] = dy * X[i] - dx * Y[i];
        owns[i] = dy > 0 || (dy == 0 && dx < 0);
    }
    const int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
    const int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
    const int x0 = (int)std::max<int64_t>({0, clip.x, minX / kSub - 1});
    const int x1 = (int)std::min<int64_t>({target.width, (int64_t)clip.x + clip.w, maxX / kSub + 2});
    const int y0 = (int)std::max<int64_t>({0, clip.y, minY / kSub - 1});
    const int y1 = (int)std::min<int64_t>({target.height, (int64_t)clip.y + clip.h, maxY / kSub + 2});
    if (x0 >= x1 || y0 >= y1) return;

    // Interpolation planes over pixel positions, from the snapped corners.
    auto plane = [&](double f0, double f1, double f2) {
        const double inv = (double)kSub * kSub / (double)area;
        Plane pl;
        // Weight of corner k is edge (k + 1)'s value over the area.
        pl.fx = (f0 * A[1] + f1 * A[2] + f2 * A[0]) * inv / kSub;
        pl.fy = (f0 * Bc[1] + f1 * Bc[2] + f2 * Bc[0]) * inv / kSub;
        pl.f0 = (f0 * C[1] + f1 * C[2] + f2 * C[0]) * inv / ((double)kSub * kSub);
        return pl;
    };
    const bool flat = p[0]->r == p[1]->r && p[0]->r == p[2]->r && p[0]->g == p[1]->g && p[0]->g == p[2]->g &&
                      p[0]->b == p[1]->b && p[0]->b == p[2]->b && p[0]->a == p[1]->a && p[0]->a == p[2]->a;
    const Plane pu = plane(p[0]->u, p[1]->u, p[2]->u), pv = plane(p[0]->v, p[1]->v, p[2]->v);
    const Plane pr = plane(p[0]->r, p[1]->r, p[2]->r), pg = plane(p[0]->g, p[1]->g, p[2]->g);
    const Plane pb = plane(p[0]->b, p[1]->b, p[2]->b), pa = plane(p[0]->a, p[1]->a, p[2]->a);
    const unsigned char* texels = source ? reinterpret_cast<const unsigned char*>(source->data) : nullptr;
    const int texW = source ? source->width : 1, texH = source ? source->height : 1;
    const uint32_t opaque = B == Blend::Replace && targetHasAlpha ? 0u : 0xFF000000u;
    const double fixed = 65536.0;
    auto floorDiv = [](int64_t a, int64_t b) {  // b > 0
        return a >= 0 ? a / b : -((-a + b - 1) / b);
    };
    // Steps per pixel along a row, 16.16 fixed point.
    const int64_t su = roundToInt(pu.fx * fixed), sv = roundToInt(pv.fx * fixed);
    const int64_t sr = roundToInt(pr.fx * fixed), sg = roundToInt(pg.fx * fixed);
    const int64_t sb = roundToInt(pb.fx * fixed), sa = roundToInt(pa.fx * fixed);
    auto level = [](int64_t f) { return (uint32_t)std::min<int64_t>(255, std::max<int64_t>(0, (f + 0x8000) >> 16)); };

    for (int y = y0; y < y1; ++y) {
        // The row's run: each edge bounds it on one side (or keeps or drops
        // the whole row), solved exactly in integers.
        const int64_t py = (int64_t)y * kSub + kSub / 2, px0 = (int64_t)x0 * kSub + kSub / 2;
        int64_t first = 0, last = x1 - 1 - x0;  // columns from x0
        for (int i = 0; i < 3 && first <= last; ++i) {
            const int64_t e0 = A[i] * px0 + Bc[i] * py + C[i], step = A[i] * kSub;
            const int64_t need = owns[i] ? 0 : 1;  // e0 + step * k >= need
            if (step == 0) {
                if (e0 < need) first = last + 1;
            } else if (step > 0) {
                first = std::max(first, -floorDiv(-(need - e0), step));  // ceil((need - e0) / step)
            } else {
                last = std::min(last, floorDiv(e0 - need, -step));
            }
        }
        if (first > last) continue;
        const double cx = x0 + (double)first + 0.5, cy = y + 0.5;
        int64_t u = roundToInt((pu.f0 + pu.fx * cx + pu.fy * cy) * fixed);
        int64_t v = roundToInt((pv.f0 + pv.fx * cx + pv.fy * cy) * fixed);
        int64_t r = roundToInt((pr.f0 + pr.fx * cx + pr.fy * cy) * fixed);
        int64_t g = roundToInt((pg.f0 + pg.fx * cx + pg.fy * cy) * fixed);
        int64_t b = roundToInt((pb.f0 + pb.fx * cx + pb.fy * cy) * fixed);
        int64_t a = roundToInt((pa.f0 + pa.fx * cx + pa.fy * cy) * fixed);
        uint32_t* out = reinterpret_cast<uint32_t*>(reinterpret_cast<unsigned char*>(target.data) +
                                                    (size_t)y * (size_t)target.pitch) +
                        x0 + first;
        for (int64_t k = first; k <= last; ++k, ++out, u += su, v += sv, r += sr, g += sg, b += sb, a += sa) {
            uint32_t cr, cg, cb, ca;
            if (flat) {
                cr = p[0]->r, cg = p[0]->g, cb = p[0]->b, ca = p[0]->a;
            } else {
                cr = level(r), cg = level(g), cb = level(b), ca = level(a);
            }
            uint32_t rb, gg, alpha;
            if (texels) {
                const int tx = (int)std::min<int64_t>(texW - 1, std::max<int64_t>(0, u >> 16));
                const int ty = (int)std::min<int64_t>(texH - 1, std::max<int64_t>(0, v >> 16));
                const uint32_t t = reinterpret_cast<const uint32_t*>(texels + (size_t)ty * (size_t)source->pitch)[tx];
                alpha = div255((t >> 24) * ca);
                if (B == Blend::Alpha && alpha == 0u) continue;
                const uint32_t trb = redBlue<O>(t);
                rb = (div255((trb >> 16) * cr) << 16) | div255((trb & 0xFFu) * cb);
                gg = div255(((t >> 8) & 0xFFu) * cg) << 8;
            } else {
                alpha = ca;
                if (B == Blend::Alpha && alpha == 0u) continue;
                rb = (cr << 16) | cb;
                gg = cg << 8;
            }
            put<B>(out, rb, gg, alpha, opaque, targetHasAlpha);
        }
    }
}

}  // namespace

void drawTriangles(const Pixels& target, bool targetHasAlpha, const Clip& clip, const Source* source,
                   const Vertex* vertices, int vertexCount, const int* indices, int indexCount, Blend blend)
{
    if (!target.data || !vertices || vertexCount <= 0) return;
    if (source && (!source->data || source->width <= 0 || source->height <= 0)) source = nullptr;
    const bool argb = !source || source->order == Order::ARGB;
    auto fn = argb ? (blend == Blend::Replace ? fillTriangle<Order::ARGB, Blend::Replace>
                                              : fillTriangle<Order::ARGB, Blend::Alpha>)
                   : (blend == Blend::Replace ? fillTriangle<Order::ABGR, Blend::Replace>
                                              : fillTriangle<Order::ABGR, Blend::Alpha>);
    const int count = indices ? indexCount : vertexCount;
    for (int i = 0; i + 2 < count; i += 3) {
        const int a = indices ? indices[i] : i, b = indices ? indices[i + 1] : i + 1,
                  c = indices ? indices[i + 2] : i + 2;
        if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
        fn(target, targetHasAlpha, clip, source, vertices[a], vertices[b], vertices[c]);
    }
}

void blitCopy(const Pixels& target, bool targetHasAlpha, const Clip& clip, const Source& source, int x, int y,
              uint8_t r, uint8_t g, uint8_t b, uint8_t a, CopyBlend blend)
{
    if (!target.data || !source.data || (targetHasAlpha && blend != CopyBlend::Replace)) return;
    const int x0 = std::max({x, clip.x, 0}), y0 = std::max({y, clip.y, 0});
    const int x1 = std::min({x + source.width, clip.x + clip.w, target.width});
    const int y1 = std::min({y + source.height, clip.y + clip.h, target.height});
    if (x0 >= x1 || y0 >= y1) return;
    const int n = x1 - x0;
    auto targetRow = [&](int row) {
        return reinterpret_cast<uint32_t*>(reinterpret_cast<unsigned char*>(target.data) + (size_t)row * target.pitch) +
               x0;
    };
    auto sourceRow = [&](int row) {
        return reinterpret_cast<const uint32_t*>(reinterpret_cast<const unsigned char*>(source.data) +
                                                 (size_t)(row - y) * source.pitch) +
               (x0 - x);
    };
    if (blend == CopyBlend::Replace) {
        for (int row = y0; row < y1; ++row) std::copy(sourceRow(row), sourceRow(row) + n, targetRow(row));
        return;
    }
    // SDL's own sums for a 32-bit ABGR picture on a target without alpha.
    const bool modColour = (r & g & b) != 255, modAlpha = a != 255;
    for (int row = y0; row < y1; ++row) {
        const uint32_t* in = sourceRow(row);
        uint32_t* out = targetRow(row);
        if (blend == CopyBlend::PerPixel) {
            // Red and blue of two channels at once, shifted rather than
            // divided: SDL's per-pixel alpha blitter, bit for bit (the top
            // byte included).
            auto blendOne = [](uint32_t p, uint32_t& dst) {
                const uint32_t alpha = p >> 24;
                if (alpha == 0u) return;
                const uint32_t sp = (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
                if (alpha == 255u) {
                    dst = sp;
                    return;
                }
                const uint32_t d = dst;
                const uint32_t s1 = sp & 0xFF00FFu, d1 = d & 0xFF00FFu;
                const uint32_t rb = (d1 + ((s1 - d1) * alpha >> 8)) & 0xFF00FFu;
                const uint32_t s2 = sp & 0xFF00u, d2 = d & 0xFF00u;
                const uint32_t gg = (d2 + ((s2 - d2) * alpha >> 8)) & 0xFF00u;
                const uint32_t da = alpha + ((d >> 24) * (alpha ^ 0xFFu) >> 8);
                dst = rb | gg | (da << 24);
            };
            int i = 0;
#if defined(__SSE2__)
            // Four pixels at a time where they are all opaque (stored with
            // red and blue swapped) or all clear (left alone): most of a
            // picture is one or the other.
            const __m128i alphaMask = _mm_set1_epi32((int)0xFF000000u), rbMask = _mm_set1_epi32(0xFF),
                          keepMask = _mm_set1_epi32((int)0xFF00FF00u);
            for (; i + 4 <= n; i += 4) {
                const __m128i p4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
                const __m128i alpha4 = _mm_and_si128(p4, alphaMask);
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha4, alphaMask)) == 0xFFFF) {
                    const __m128i swapped = _mm_or_si128(_mm_and_si128(p4, keepMask),
                                                         _mm_or_si128(_mm_slli_epi32(_mm_and_si128(p4, rbMask), 16),
                                                                      _mm_and_si128(_mm_srli_epi32(p4, 16), rbMask)));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), swapped);
                } else if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha4, _mm_setzero_si128())) != 0xFFFF) {
                    for (int k = 0; k < 4; ++k) blendOne(in[i + k], out[i + k]);
                }
            }
#endif
            for (; i < n; ++i) blendOne(in[i], out[i]);
            continue;
        }
        // Modulated: every division by 255 truncates; the top byte is 0.
        for (int i = 0; i < n; ++i) {
            const uint32_t p = in[i];
            uint32_t sR = p & 0xFFu, sG = (p >> 8) & 0xFFu, sB = (p >> 16) & 0xFFu, sA = p >> 24;
            const uint32_t d = out[i];
            if (modColour) {
                sR = sR * r / 255;
                sG = sG * g / 255;
                sB = sB * b / 255;
            }
            if (modAlpha) sA = sA * a / 255;
            if (sA < 255u) {
                sR = sR * sA / 255;
                sG = sG * sA / 255;
                sB = sB * sA / 255;
            }
            const uint32_t keep = 255u - sA;
            const uint32_t dR = sR + keep * ((d >> 16) & 0xFFu) / 255, dG = sG + keep * ((d >> 8) & 0xFFu) / 255,
                           dB = sB + keep * (d & 0xFFu) / 255;
            out[i] = (dR << 16) | (dG << 8) | dB;
        }
    }
}

namespace {

// SDL's stretch steps through the source in 16.16 fixed point, starting half
// a step in (rounded as pixman does), less half a pixel; fractions keep 7 bits.
constexpr int kFracBits = 7;
constexpr int kFracOne = 1 << kFracBits;

struct Axis {
    int start, step;
};

Axis stretchAxis(int src, int dst)
{
    const int step = (int)(((uint32_t)src << 16) / (uint32_t)dst);
    const int64_t half = 1 << 15;
    int start = (int)((int64_t)step * (half >> 16) + (((int64_t)step * (half & 0xFFFF) + 0x8000) >> 16));
    start -= 1 << 15;
    return Axis{start, step};
}

// The source pixel and the weight of the next one for destination pixel i:
// before the first source pixel's centre the first is taken whole, past the
// next-to-last the last.
void stretchSample(const Axis& a, int src, int i, int& index, int& frac)
{
    const int fp = a.start + i * a.step;
    if (fp < 0) {
        index = 0;
        frac = 0;
        return;
    }
    index = (int)((uint32_t)fp >> 16);
    if (index > src - 2) {
        index = src - 2;
        frac = kFracOne;
        return;
    }
    frac = (int)(((uint32_t)fp >> (16 - kFracBits)) & (kFracOne - 1));
}

}  // namespace

void stretchLinearSource(int srcW, int srcH, int dstW, int dstH, int x0, int y0, int x1, int y1, int& sx0, int& sy0,
                         int& sx1, int& sy1)
{
    const Axis ax = stretchAxis(srcW, dstW), ay = stretchAxis(srcH, dstH);
    int i0, f0, i1, f1;
    stretchSample(ax, srcW, x0, i0, f0);
    stretchSample(ax, srcW, x1 - 1, i1, f1);
    sx0 = std::max(0, i0);
    sx1 = std::min(srcW, i1 + 2);
    stretchSample(ay, srcH, y0, i0, f0);
    stretchSample(ay, srcH, y1 - 1, i1, f1);
    sy0 = std::max(0, i0);
    sy1 = std::min(srcH, i1 + 2);
}

void stretchLinearPart(const uint32_t* src, int srcPitch, int srcX, int srcY, int srcW, int srcH, uint32_t* dst,
                       int dstPitch, int dstW, int dstH, int x0, int y0, int x1, int y1)
{
    if (srcW < 2 || srcH < 2 || dstW <= 0 || dstH <= 0) return;
    x0 = std::max(0, x0), y0 = std::max(0, y0), x1 = std::min(dstW, x1), y1 = std::min(dstH, y1);
    if (x0 >= x1 || y0 >= y1) return;
    const Axis ax = stretchAxis(srcW, dstW), ay = stretchAxis(srcH, dstH);
    std::vector<int> columns((size_t)(x1 - x0) * 2);
    for (int x = x0; x < x1; ++x) {
        int index, frac;
        stretchSample(ax, srcW, x, index, frac);
        columns[(size_t)(x - x0) * 2] = index - srcX;
        columns[(size_t)(x - x0) * 2 + 1] = frac;
    }
    auto row = [&](int y) {
        return reinterpret_cast<const uint8_t*>(reinterpret_cast<const unsigned char*>(src) +
                                                (ptrdiff_t)(y - srcY) * srcPitch);
    };
    for (int y = y0; y < y1; ++y) {
        // Above the first row's centre or below the last's, one row is used.
        const int fp = ay.start + y * ay.step;
        int index, fracDown;
        const uint8_t *top, *bottom;
        if (fp < 0 || (int)((uint32_t)fp >> 16) > srcH - 2) {
            index = fp < 0 ? 0 : srcH - 1;
            fracDown = 0;
            top = bottom = row(index);
        } else {
            index = (int)((uint32_t)fp >> 16);
            fracDown = (int)(((uint32_t)fp >> (16 - kFracBits)) & (kFracOne - 1));
            top = row(index);
            bottom = row(index + 1);
        }
        const int fracUp = kFracOne - fracDown;
        uint8_t* out = reinterpret_cast<uint8_t*>(reinterpret_cast<unsigned char*>(dst) + (ptrdiff_t)y * dstPitch) +
                       (ptrdiff_t)x0 * 4;
        for (int x = x0; x < x1; ++x, out += 4) {
            const int column = columns[(size_t)(x - x0) * 2], fracRight = columns[(size_t)(x - x0) * 2 + 1];
            const int fracLeft = kFracOne - fracRight;
            const uint8_t *a = top + column * 4, *b = bottom + column * 4;
            for (int c = 0; c < 4; ++c) {
                // Down first, kept whole (16 bits); then across, 14 bits shed.
                const int left = a[c] * fracUp + b[c] * fracDown, right = a[c + 4] * fracUp + b[c + 4] * fracDown;
                out[c] = (uint8_t)((left * fracLeft + right * fracRight) >> (2 * kFracBits));
            }
        }
    }
}

}  // namespace softraster
}  // namespace cocos2d
