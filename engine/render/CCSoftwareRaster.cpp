#include "render/CCSoftwareRaster.h"
#include <algorithm>
#include <cmath>

namespace cocos2d {
namespace softraster {

namespace {

// x * y / 255, rounded, for x and y in 0..255 (or sums of such products up
// to 255 * 255).
inline uint32_t div255(uint32_t t) {
  t += 128;
  return (t + (t >> 8)) >> 8;
}

// A texel's red and blue in the target's places (red in bits 16..23, blue
// at the bottom) and its green (bits 8..15).
template <Order O>
inline uint32_t redBlue(uint32_t p) {
  return O == Order::ARGB ? (p & 0x00FF00FFu) : (((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu));
}

// Both bytes of a packed red-and-blue pair times f / 255, rounded, in one go.
inline uint32_t scalePair(uint32_t rb, uint32_t f) {
  uint32_t t = rb * f + 0x00800080u;
  return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

struct Span {
  uint32_t* out;
  int count;
  int64_t fx, fy, dfx, dfy;  // texel position, 16.16 fixed point
};

struct Tint {
  uint32_t r, g, b, a;
};

template <Order O, bool Tinted, Blend B>
void drawSpan(const Span& s, const Source& src, int ulo, int uhi, int vlo, int vhi, const Tint& tint,
              bool targetHasAlpha) {
  const unsigned char* base = reinterpret_cast<const unsigned char*>(src.data);
  int64_t fx = s.fx, fy = s.fy;
  uint32_t* out = s.out;
  const uint32_t opaque = B == Blend::Replace && targetHasAlpha ? 0u : 0xFF000000u;
  for (int i = 0; i < s.count; ++i, fx += s.dfx, fy += s.dfy, ++out) {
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
    if (B == Blend::Replace || a == 255u) {
      *out = opaque | (a << 24) | rb | g;
      continue;
    }
    // Straight alpha: the texel times a plus the pixel times (1 - a).
    const uint32_t d = *out, keep = 255u - a;
    const uint32_t outRB = scalePair(rb, a) + scalePair(d & 0x00FF00FFu, keep);
    const uint32_t outG = (scalePair(g >> 8, a) + scalePair((d >> 8) & 0xFFu, keep)) << 8;
    const uint32_t outA = targetHasAlpha ? a + div255((d >> 24) * keep) : 255u;
    *out = (outA << 24) | outRB | outG;
  }
}

using SpanFn = void (*)(const Span&, const Source&, int, int, int, int, const Tint&, bool);

template <Order O>
SpanFn pick(bool tinted, Blend blend) {
  if (blend == Blend::Replace) return tinted ? drawSpan<O, true, Blend::Replace> : drawSpan<O, false, Blend::Replace>;
  return tinted ? drawSpan<O, true, Blend::Alpha> : drawSpan<O, false, Blend::Alpha>;
}

// The pixels x (centres x + 0.5) where c0 + k * (x + 0.5) lies in [0, 1).
void narrow(double c0, double k, double& lo, double& hi) {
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

bool drawPicture(const Pixels& target, bool targetHasAlpha, const Clip& clip, const Source& source,
                 const Placement& p, uint8_t r, uint8_t g, uint8_t b, uint8_t a, Blend blend) {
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
  // Rows the parallelogram can reach at all.
  const float minY = std::min({p.originY, p.acrossY, p.downY, p.acrossY + p.downY - p.originY});
  const float maxY = std::max({p.originY, p.acrossY, p.downY, p.acrossY + p.downY - p.originY});
  const int rowFirst = std::max(y0, (int)std::floor(minY));
  const int rowEnd = std::min(y1, (int)std::ceil(maxY) + 1);

  const bool tinted = r != 255 || g != 255 || b != 255 || a != 255;
  const SpanFn fn = source.order == Order::ARGB ? pick<Order::ARGB>(tinted, blend) : pick<Order::ABGR>(tinted, blend);
  const Tint tint{r, g, b, a};
  const double fixed = 65536.0;
  for (int y = rowFirst; y < rowEnd; ++y) {
    const double py = y + 0.5 - p.originY;
    // At px = 0 (relative to the origin's x).
    const double s0 = sy * py - sx * p.originX, t0 = ty * py - tx * p.originX;
    double lo = x0 + 0.5, hi = x1 + 0.5;  // centres of the clip's columns: [lo, hi)
    narrow(s0, sx, lo, hi);
    narrow(t0, tx, lo, hi);
    if (!(lo < hi)) continue;
    const int first = std::max(x0, (int)std::ceil(lo - 0.5));
    const int end = std::min(x1, (int)std::ceil(hi - 0.5));
    if (first >= end) continue;
    const double cx = first + 0.5;
    const double s = s0 + sx * cx, t = t0 + tx * cx;
    Span span;
    span.out = reinterpret_cast<uint32_t*>(reinterpret_cast<unsigned char*>(target.data) +
                                           (size_t)y * (size_t)target.pitch) +
               first;
    span.count = end - first;
    span.fx = (int64_t)std::floor((p.u0 + s * du) * fixed);
    span.fy = (int64_t)std::floor((p.v0 + t * dv) * fixed);
    span.dfx = (int64_t)std::llround(sx * du * fixed);
    span.dfy = (int64_t)std::llround(tx * dv * fixed);
    fn(span, source, ulo, uhi, vlo, vhi, tint, targetHasAlpha);
  }
  return true;
}

}  // namespace softraster
}  // namespace cocos2d
