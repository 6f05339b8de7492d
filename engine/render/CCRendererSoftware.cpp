// The software renderer's own ways of drawing: pictures and triangles
// written straight into the frame's pixels, sprite quads drawn as SDL copies
// instead of triangles, the eraser's blend done by hand, and large triangles
// cut into pieces SDL's rasteriser handles. Everything else CCRenderer does
// is in CCRenderer.cpp.
#include "render/CCRenderer.h"
#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include "render/CCRendererInternal.h"
#include "render/CCSoftwareRaster.h"
#include "sprites/CCPicturePages.h"
#include "sprites/CCTexture2D.h"

NS_CC_BEGIN

using rendererinternal::g_vertices;

namespace {
std::vector<SDL_Vertex> g_split;
std::vector<int> g_splitIndices;
std::vector<softraster::Vertex> g_corners;

// SDL's software rasteriser keeps its texture stepping in 32-bit fixed
// point, which overflows for a textured triangle that is large both on the
// target and in the texture: a 1366x768 background came out shifted by a
// quarter of its width and wrapped around, and the stepping could run past
// the end of a row. Pieces no larger than this (in pixels and in texels)
// stay well inside the range it handles.
constexpr float kMaxPieceSide = 256.f;

struct TexelSize {
    float w, h;
};

TexelSize texelSize(SDL_Texture* tex)
{
    int w = 0, h = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
    return TexelSize{(float)w, (float)h};
}

bool pieceTooLarge(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, const TexelSize& ts)
{
    auto span = [](float p, float q, float r) { return std::max(p, std::max(q, r)) - std::min(p, std::min(q, r)); };
    float w = span(a.position.x, b.position.x, c.position.x), h = span(a.position.y, b.position.y, c.position.y);
    float tw = span(a.tex_coord.x, b.tex_coord.x, c.tex_coord.x) * ts.w;
    float th = span(a.tex_coord.y, b.tex_coord.y, c.tex_coord.y) * ts.h;
    return w > kMaxPieceSide || h > kMaxPieceSide || tw > kMaxPieceSide || th > kMaxPieceSide;
}

SDL_Vertex midpoint(const SDL_Vertex& a, const SDL_Vertex& b)
{
    SDL_Vertex m;
    m.position.x = (a.position.x + b.position.x) * 0.5f;
    m.position.y = (a.position.y + b.position.y) * 0.5f;
    m.tex_coord.x = (a.tex_coord.x + b.tex_coord.x) * 0.5f;
    m.tex_coord.y = (a.tex_coord.y + b.tex_coord.y) * 0.5f;
    m.color.r = (Uint8)((a.color.r + b.color.r + 1) / 2);
    m.color.g = (Uint8)((a.color.g + b.color.g + 1) / 2);
    m.color.b = (Uint8)((a.color.b + b.color.b + 1) / 2);
    m.color.a = (Uint8)((a.color.a + b.color.a + 1) / 2);
    return m;
}

bool needsSplitting(SDL_Texture* tex, const std::vector<SDL_Vertex>& v, const int* indices, int indexCount)
{
    TexelSize ts = texelSize(tex);
    int count = indices ? indexCount : (int)v.size();
    for (int i = 0; i + 2 < count; i += 3) {
        int i0 = indices ? indices[i] : i, i1 = indices ? indices[i + 1] : i + 1, i2 = indices ? indices[i + 2] : i + 2;
        if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= (int)v.size() || i1 >= (int)v.size() || i2 >= (int)v.size()) continue;
        if (pieceTooLarge(v[(size_t)i0], v[(size_t)i1], v[(size_t)i2], ts)) return true;
    }
    return false;
}

// Halves a triangle across its longest side until every piece is small
// enough. Positions, texture coordinates and colours are interpolated
// linearly, so the pieces cover exactly what the triangle covered.
void splitInto(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, const TexelSize& ts, int depth,
               std::vector<SDL_Vertex>& out, std::vector<int>& outIdx)
{
    if (depth >= 16 || !pieceTooLarge(a, b, c, ts)) {
        int base = (int)out.size();
        out.push_back(a);
        out.push_back(b);
        out.push_back(c);
        outIdx.push_back(base);
        outIdx.push_back(base + 1);
        outIdx.push_back(base + 2);
        return;
    }
    // Longest side measured in the larger of pixels and texels.
    auto len = [&](const SDL_Vertex& p, const SDL_Vertex& q) {
        float dx = p.position.x - q.position.x, dy = p.position.y - q.position.y;
        float du = (p.tex_coord.x - q.tex_coord.x) * ts.w, dv = (p.tex_coord.y - q.tex_coord.y) * ts.h;
        return std::max(dx * dx + dy * dy, du * du + dv * dv);
    };
    float ab = len(a, b), bc = len(b, c), ca = len(c, a);
    if (ab >= bc && ab >= ca) {
        SDL_Vertex m = midpoint(a, b);
        splitInto(a, m, c, ts, depth + 1, out, outIdx);
        splitInto(m, b, c, ts, depth + 1, out, outIdx);
    } else if (bc >= ca) {
        SDL_Vertex m = midpoint(b, c);
        splitInto(a, b, m, ts, depth + 1, out, outIdx);
        splitInto(a, m, c, ts, depth + 1, out, outIdx);
    } else {
        SDL_Vertex m = midpoint(c, a);
        splitInto(a, b, m, ts, depth + 1, out, outIdx);
        splitInto(m, b, c, ts, depth + 1, out, outIdx);
    }
}

void splitLargeTriangles(SDL_Texture* tex, const std::vector<SDL_Vertex>& v, const int* indices, int indexCount,
                         std::vector<SDL_Vertex>& out, std::vector<int>& outIdx)
{
    out.clear();
    outIdx.clear();
    TexelSize ts = texelSize(tex);
    int count = indices ? indexCount : (int)v.size();
    for (int i = 0; i + 2 < count; i += 3) {
        int i0 = indices ? indices[i] : i, i1 = indices ? indices[i + 1] : i + 1, i2 = indices ? indices[i + 2] : i + 2;
        if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= (int)v.size() || i1 >= (int)v.size() || i2 >= (int)v.size()) continue;
        splitInto(v[(size_t)i0], v[(size_t)i1], v[(size_t)i2], ts, 0, out, outIdx);
    }
}
// Destroys the kept scaled copies that `gone` picks and takes their pixels
// off the count of kept pixels.
template <class Copies, class Pick>
void destroyScaledCopiesWhere(Copies& copies, size_t& keptPixels, Pick gone)
{
    for (auto it = copies.begin(); it != copies.end();) {
        if (!gone(*it)) {
            ++it;
            continue;
        }
        if (it->copy) {
            SDL_DestroyTexture(it->copy);
            keptPixels -= (size_t)it->width * (size_t)it->height;
        }
        it = copies.erase(it);
    }
}

}  // namespace

void CCRenderer::renderGeometry(SDL_Texture* tex, int n, const int* indices, int indexCount)
{
    // SDL's rasteriser steps texture coordinates and colours from where the
    // clip starts; which pixels a triangle covers, and one colour over all of
    // them (a plain colour layer under a canvas), come out the same at any clip.
    if (m_bDamagePass) {
        bool uniform = !tex;
        for (int i = 1; i < n && uniform; ++i) {
            const SDL_Color& a = g_vertices[0].color;
            const SDL_Color& b = g_vertices[(size_t)i].color;
            uniform = a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
        }
        if (!uniform) m_bInexact = true;
    }
    if (tex && m_bSoftware && needsSplitting(tex, g_vertices, indices, indexCount)) {
        splitLargeTriangles(tex, g_vertices, indices, indexCount, g_split, g_splitIndices);
        SDL_RenderGeometry(m_pRenderer, tex, g_split.data(), (int)g_split.size(), g_splitIndices.data(),
                           (int)g_splitIndices.size());
    } else {
        SDL_RenderGeometry(m_pRenderer, tex, g_vertices.data(), n, indices, indexCount);
    }
}

void CCRenderer::eraseInSoftware(SDL_Texture* tex, int n, const int* indices, int indexCount)
{
    if (m_bDamagePass) m_bInexact = true;
    const Target& t = current();
    if (!t.sdl) return;
    // The pixels the shape can touch: its bounds within the target and clip.
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (int i = 0; i < n; ++i) {
        const SDL_FPoint& p = g_vertices[(size_t)i].position;
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    SDL_Rect box{(int)std::floor(minX), (int)std::floor(minY), 0, 0};
    box.w = (int)std::ceil(maxX) - box.x;
    box.h = (int)std::ceil(maxY) - box.y;
    SDL_Rect bounds{0, 0, t.width, t.height};
    if (!t.clips.empty()) SDL_RenderGetClipRect(m_pRenderer, &bounds);
    if (!SDL_IntersectRect(&box, &bounds, &box)) return;
    Uint32 format = 0;
    if (SDL_QueryTexture(t.sdl, &format, nullptr, nullptr, nullptr) != 0 || SDL_BYTESPERPIXEL(format) != 4) return;
    if (!m_pScratch || m_scratchW < box.w || m_scratchH < box.h) {
        if (m_pScratch) SDL_DestroyTexture(m_pScratch);
        m_scratchW = std::max(m_scratchW, box.w);
        m_scratchH = std::max(m_scratchH, box.h);
        m_pScratch =
            SDL_CreateTexture(m_pRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, m_scratchW, m_scratchH);
        if (!m_pScratch) {
            m_scratchW = m_scratchH = 0;
            return;
        }
    }
    // Coverage: the shape drawn over transparent black keeps its alpha.
    SDL_SetRenderTarget(m_pRenderer, m_pScratch);
    SDL_RenderSetClipRect(m_pRenderer, nullptr);
    SDL_Rect area{0, 0, box.w, box.h};
    SDL_SetRenderDrawBlendMode(m_pRenderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_pRenderer, 0, 0, 0, 0);
    SDL_RenderFillRect(m_pRenderer, &area);
    for (int i = 0; i < n; ++i) {
        g_vertices[(size_t)i].position.x -= (float)box.x;
        g_vertices[(size_t)i].position.y -= (float)box.y;
    }
    if (tex)
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    else
        SDL_SetRenderDrawBlendMode(m_pRenderer, SDL_BLENDMODE_BLEND);
    renderGeometry(tex, n, indices, indexCount);
    std::vector<Uint32> coverage((size_t)box.w * box.h), pixels((size_t)box.w * box.h);
    const bool read = SDL_RenderReadPixels(m_pRenderer, &area, SDL_PIXELFORMAT_ARGB8888, coverage.data(), box.w * 4) ==
                      0;
    SDL_SetRenderTarget(m_pRenderer, t.sdl);
    if (read && SDL_RenderReadPixels(m_pRenderer, &box, format, pixels.data(), box.w * 4) == 0) {
        // Every channel times (1 - coverage): the same whatever the byte order.
        for (size_t i = 0; i < pixels.size(); ++i) {
            const Uint32 keep = 255u - (coverage[i] >> 24);
            if (keep == 255u) continue;
            Uint32 p = pixels[i], out = 0;
            for (int shift = 0; shift < 32; shift += 8) out |= (((p >> shift) & 0xFFu) * keep + 127u) / 255u << shift;
            pixels[i] = out;
        }
        SDL_UpdateTexture(t.sdl, &box, pixels.data(), box.w * 4);
        noteChangedInTarget(t.sdl, t.width, t.height, box);
        noteEmptiedInTarget(t, box.y, box.y + box.h);
    }
    applyClip();
}

bool CCRenderer::copyQuadInSoftware(CCTexture2D* texture, SDL_Texture* tex, const ccV3F_C4B_T2F_Quad& q,
                                    const ccBlendFunc& blend)
{
    // One colour, and texture coordinates of a plain (possibly flipped) rectangle
    // of the picture.
    auto same = [](const ccColor4B& a, const ccColor4B& b) {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    };
    if (!same(q.tl.colors, q.bl.colors) || !same(q.tl.colors, q.tr.colors) || !same(q.tl.colors, q.br.colors))
        return false;
    if (q.tl.texCoords.u != q.bl.texCoords.u || q.tr.texCoords.u != q.br.texCoords.u ||
        q.tl.texCoords.v != q.tr.texCoords.v || q.bl.texCoords.v != q.br.texCoords.v)
        return false;
    if (blend.src == GL_ZERO) return false;
    const int mode = sdlBlendFor(blend);
    if (mode != SDL_BLENDMODE_BLEND && mode != SDL_BLENDMODE_NONE && mode != SDL_BLENDMODE_ADD &&
        mode != SDL_BLENDMODE_MOD)
        return false;
    // The corners on the target, SDL's way up (y down).
    const Target& t = current();
    auto project = [&](const ccVertex3F& v, float& ox, float& oy) { projectPoint(v.x, v.y, ox, oy); };
    float tlx, tly, trx, try_, blx, bly, brx, bry;
    project(q.tl.vertices, tlx, tly);
    project(q.tr.vertices, trx, try_);
    project(q.bl.vertices, blx, bly);
    project(q.br.vertices, brx, bry);
    const float xx = trx - tlx, xy = try_ - tly;  // the picture's left-to-right
    const float yx = blx - tlx, yy = bly - tly;   // and its top-to-bottom
    const float w = std::sqrt(xx * xx + xy * xy), h = std::sqrt(yx * yx + yy * yy);
    if (w < 0.5f || h < 0.5f) return false;
    // A parallelogram: the fourth corner where the others say.
    if (std::fabs(tlx + xx + yx - brx) > 0.01f || std::fabs(tly + xy + yy - bry) > 0.01f) return false;
    int texW = 0, texH = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &texW, &texH);
    // Turned, slanted or mirrored pictures go straight into the frame's
    // pixels when they are at hand. Upright ones stay with SDL (a plain blit,
    // or a filtered one when scaled), and so do mirrored ones at another size,
    // which SDL filters too.
    {
        const float uw = std::fabs(q.tr.texCoords.u - q.tl.texCoords.u) * (float)texW;
        const float vh = std::fabs(q.bl.texCoords.v - q.tl.texCoords.v) * (float)texH;
        const bool axisAligned = std::fabs(xy) < 1e-3f && std::fabs(yx) < 1e-3f;
        const bool mirrored = (xx > 0.f) != (q.tr.texCoords.u > q.tl.texCoords.u) ||
                              (yy > 0.f) != (q.bl.texCoords.v > q.tl.texCoords.v);
        const bool ownSize = std::fabs(w - uw) < 0.01f && std::fabs(h - vh) < 0.01f;
        const bool toSDL = axisAligned && (!mirrored || !ownSize);
        if ((mode == SDL_BLENDMODE_BLEND || mode == SDL_BLENDMODE_NONE) && !toSDL &&
            drawQuadDirect(tex, q, tlx, tly, trx, try_, blx, bly,
                           blendForTexture(tex, mode, q.tl.colors.a) == SDL_BLENDMODE_NONE))
            return true;
    }
    // SDL copies rectangles only: square corners.
    if (std::fabs(xx * yx + xy * yy) > 1e-3f * w * h) return false;
    float u0 = q.tl.texCoords.u, u1 = q.tr.texCoords.u, v0 = q.tl.texCoords.v, v1 = q.bl.texCoords.v;
    int flip = SDL_FLIP_NONE;
    if (u0 > u1) {
        std::swap(u0, u1);
        flip ^= SDL_FLIP_HORIZONTAL;
    }
    if (v0 > v1) {
        std::swap(v0, v1);
        flip ^= SDL_FLIP_VERTICAL;
    }
    SDL_Rect src{(int)std::lround(u0 * texW), (int)std::lround(v0 * texH), 0, 0};
    src.w = (int)std::lround(u1 * texW) - src.x;
    src.h = (int)std::lround(v1 * texH) - src.y;
    if (src.w <= 0 || src.h <= 0) return false;
    // Mirrored: SDL flips first, then turns the picture so that its
    // left-to-right runs along the quad's.
    double angle;
    if (xx * yy - xy * yx < 0) {
        flip ^= SDL_FLIP_HORIZONTAL;
        angle = std::atan2(-xy, -xx) * 180.0 / M_PI;
    } else {
        angle = std::atan2(xy, xx) * 180.0 / M_PI;
    }
    const float cx = (tlx + brx) * 0.5f, cy = (tly + bry) * 0.5f;
    // A picture at its own size lands at exactly that size: its corners in
    // floats can make it 79.99997 pixels high, which SDL cuts to 79 and
    // scales to, a row short (and a kept copy would filter it otherwise).
    const bool ownSize = std::fabs(w - (float)src.w) < 0.01f && std::fabs(h - (float)src.h) < 0.01f;
    const float dw = ownSize ? (float)src.w : w, dh = ownSize ? (float)src.h : h;
    SDL_FRect dst{cx - dw * 0.5f, cy - dh * 0.5f, dw, dh};
    // Within a hundredth of a degree of square: a plain blit, without the
    // rotation's resampling.
    const double quarter = std::round(angle / 90.0) * 90.0;
    if (std::fabs(angle - quarter) < 0.01) angle = quarter;
    // SDL turns a picture into a scratch picture of the turned bounds before
    // it clips: for a turned picture larger than the target (the result
    // layer's rays, 1.4 times the window's width) that is tens of megabytes
    // filled on every frame. The triangles only touch the pixels on the target.
    if (std::fmod(std::fabs(angle), 90.0) != 0.0) {
        const float span = std::fabs(xx) + std::fabs(yx), rise = std::fabs(xy) + std::fabs(yy);
        if (span * rise > (float)t.width * (float)t.height) return false;
    }
    // A mirrored or turned copy at another size is scaled into a scratch
    // picture of the whole destination first, however little of it lands on
    // the target: past the target's size, the triangles do it instead.
    if ((angle != 0.0 || flip != SDL_FLIP_NONE) && !ownSize && w * h > (float)t.width * (float)t.height) return false;
    const int sdlBlend = blendForTexture(tex, mode, q.tl.colors.a);
    if (angle == 0.0 && flip == SDL_FLIP_NONE && drawScaledCopy(texture, tex, src, dst, sdlBlend, q.tl.colors))
        return true;
    SDL_SetTextureBlendMode(tex, (SDL_BlendMode)sdlBlend);
    // Upright scaled pictures are filtered, or text frays. Turned ones are
    // sampled at the nearest texel, as the triangle rasteriser always did:
    // filtered turning costs three times as much (19 ms instead of 9 for 200
    // turned sprites). A copy at its own size is exact either way.
    SDL_SetTextureScaleMode(tex, angle == 0.0 && !ownSize ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_SetTextureColorMod(tex, q.tl.colors.r, q.tl.colors.g, q.tl.colors.b);
    SDL_SetTextureAlphaMod(tex, q.tl.colors.a);
    // A canvas at its own size, on whole pixels, is copied block run by block
    // run: SDL would read all of its part shown, the pages of texels never
    // drawn into too, and at its own size the parts give the same pixels.
    if (angle == 0.0 && flip == SDL_FLIP_NONE && ownSize && texture && texture->isRenderTarget() &&
        dst.x == std::floor(dst.x) && dst.y == std::floor(dst.y)) {
        bool copied = true;
        forEachDrawnRun(texture, src, [&](const SDL_Rect& part) {
            const SDL_FRect to{dst.x + (float)(part.x - src.x), dst.y + (float)(part.y - src.y), (float)part.w,
                               (float)part.h};
            copied = SDL_RenderCopyF(m_pRenderer, tex, &part, &to) == 0;
            ++m_uDrawCalls;
            m_uVertices += 4;
            return copied;
        });
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        return copied;
    }
    // SDL scales only the part within the clip, its own way. A turned or
    // mirrored picture it scales and turns whole, then copies within the clip.
    if (m_bDamagePass && angle == 0.0 && flip == SDL_FLIP_NONE && !ownSize) m_bInexact = true;
    int rc;
    {
        // A scaled, blended, tinted, turned or mirrored copy goes through a
        // scratch picture of the destination's size that SDL fills and frees
        // within the call: in huge pages it costs a few page faults instead
        // of one per 4 KiB (a large panel's took some 400).
        picturepages::ScratchScope scratch;
        rc = (angle == 0.0 && flip == SDL_FLIP_NONE)
                 ? SDL_RenderCopyF(m_pRenderer, tex, &src, &dst)
                 : SDL_RenderCopyExF(m_pRenderer, tex, &src, &dst, angle, nullptr, (SDL_RendererFlip)flip);
    }
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    if (rc != 0) return false;
    ++m_uDrawCalls;
    m_uVertices += 4;
    return true;
}

bool CCRenderer::drawScaledCopy(CCTexture2D* texture, SDL_Texture* tex, const SDL_Rect& src, const SDL_FRect& dst,
                                int sdlBlend, const ccColor4B& color)
{
    // The rectangle SDL's software renderer makes of the destination: its
    // corner and size cut to whole pixels.
    const SDL_Rect cut{(int)dst.x, (int)dst.y, (int)dst.w, (int)dst.h};
    if (cut.w <= 0 || cut.h <= 0 || (cut.w == src.w && cut.h == src.h)) return false;
    const Target& t = current();
    // A copy larger than the target is not kept (SDL scales only the part
    // that shows then).
    if ((size_t)cut.w * (size_t)cut.h > (size_t)t.width * (size_t)t.height) return false;
    // Within the target, SDL scales only the part inside the clip, with a
    // slightly different filter than for the whole picture: there a copy
    // would not give its pixels, so partly clipped pictures stay with SDL.
    // Reaching past the target, SDL scales the whole picture and then clips,
    // as the copy does.
    const bool inside = cut.x >= 0 && cut.y >= 0 && cut.x + cut.w <= t.width && cut.y + cut.h <= t.height;
    // Drawn again within a changed area, the clip that counts is the one the
    // picture had in the whole frame; the copy's pixels are the same at
    // whatever clip.
    const bool clipped = m_bDamagePass ? m_bOwnClipped : !t.clips.empty();
    if (inside && clipped) {
        SDL_Rect clip;
        if (m_bDamagePass) {
            const CCRect& c = m_ownClip;
            const int x0 = (int)std::floor(c.origin.x + 0.5f), x1 = (int)std::floor(c.getMaxX() + 0.5f);
            const int y0 = (int)std::floor(c.origin.y + 0.5f), y1 = (int)std::floor(c.getMaxY() + 0.5f);
            clip = SDL_Rect{x0, t.height - y1, std::max(0, x1 - x0), std::max(0, y1 - y0)};
            if (clip.w == 0 || clip.h == 0) clip = SDL_Rect{-10, -10, 1, 1};
        } else {
            SDL_RenderGetClipRect(m_pRenderer, &clip);
        }
        if (cut.x < clip.x || cut.y < clip.y || cut.x + cut.w > clip.x + clip.w || cut.y + cut.h > clip.y + clip.h)
            return false;
    }
    // A render target is copied at once: SDL would read every texel of the
    // part shown, and reading a canvas's untouched pages brings their memory
    // back, where the copy reads only the blocks drawn into.
    const bool canvas = texture && texture->isRenderTarget();
    ScaledCopy* entry = nullptr;
    for (ScaledCopy& c : m_scaledCopies) {
        if (c.source == tex && c.srcX == src.x && c.srcY == src.y && c.srcW == src.w && c.srcH == src.h &&
            c.width == cut.w && c.height == cut.h) {
            entry = &c;
            break;
        }
    }
    if (!entry) {
        // A canvas shown at another part or size (its drawing grew) leaves
        // its earlier copies behind: they go now, not at the frame's end,
        // so that the new one is within the copies' allowance.
        if (canvas)
            destroyScaledCopiesWhere(m_scaledCopies, m_scaledCopyPixels, [&](const ScaledCopy& c) {
                return c.source == tex && c.lastFrame != m_uFrameSerial;
            });
        // Drawn at this size for the first time: noted, scaled by SDL (but
        // see below for a changed area and a canvas).
        m_scaledCopies.push_back(ScaledCopy{tex, src.x, src.y, src.w, src.h, cut.w, cut.h, nullptr, m_uFrameSerial});
        if (!m_bDamagePass && !canvas) return false;
        entry = &m_scaledCopies.back();
    }
    Uint32 format = 0;
    int access = 0, texW = 0, texH = 0;
    if (SDL_QueryTexture(tex, &format, &access, &texW, &texH) != 0) return false;
    const bool target = access == SDL_TEXTUREACCESS_TARGET;
    if (entry->copy && target) {
        // A canvas drawn into since its copy was made: the copy is scaled
        // anew where the canvas changed, when that is known, else whole.
        const unsigned long long serial = pixelsSerialOf(tex);
        if (entry->pixelsSerial != serial) {
            const auto change = m_targetChanges.find(tex);
            bool redone = false;
            if (change != m_targetChanges.end() && !change->second.whole &&
                change->second.serialBefore == entry->pixelsSerial) {
                const TargetChange& c = change->second;
                // The copy's pixels that read the changed texels.
                const double sx = (double)cut.w / src.w, sy = (double)cut.h / src.h;
                const int x0 = (int)std::floor((c.x0 - src.x - 1) * sx) - 1,
                          x1 = (int)std::ceil((c.x1 - src.x + 1) * sx) + 1;
                const int y0 = (int)std::floor((c.y0 - src.y - 1) * sy) - 1,
                          y1 = (int)std::ceil((c.y1 - src.y + 1) * sy) + 1;
                redone = c.x1 <= c.x0 || c.y1 <= c.y0 || x1 <= 0 || y1 <= 0 || x0 >= cut.w || y0 >= cut.h ||
                         scaleTargetIntoCopy(texture, *entry, x0, y0, x1, y1);
            } else {
                redone = scaleTargetIntoCopy(texture, *entry, 0, 0, cut.w, cut.h);
            }
            if (!redone) {
                SDL_DestroyTexture(entry->copy);
                entry->copy = nullptr;
                m_scaledCopyPixels -= (size_t)cut.w * (size_t)cut.h;
                entry->lastFrame = m_uFrameSerial;
                return false;
            }
            entry->pixelsSerial = serial;
        }
    }
    if (!entry->copy) {
        const bool again = entry->lastFrame + 1 == m_uFrameSerial;
        entry->lastFrame = m_uFrameSerial;
        // Only a picture drawn on two frames running is worth a copy, or one
        // drawn again within a changed area: scaled by SDL within that clip,
        // it would make the whole frame be drawn. The copies together stay
        // within three frames' worth of pixels (a painting screen: its
        // background, the sheet and the canvas drawn on).
        const size_t pixels = (size_t)cut.w * (size_t)cut.h;
        if ((!again && !m_bDamagePass && !canvas) ||
            m_scaledCopyPixels + pixels > 3 * (size_t)t.width * (size_t)t.height)
            return false;
        if ((access != SDL_TEXTUREACCESS_STREAMING && !target) || SDL_BYTESPERPIXEL(format) != 4 ||
            format == SDL_PIXELFORMAT_ARGB2101010)
            return false;
        if (src.x < 0 || src.y < 0 || src.x + src.w > texW || src.y + src.h > texH) return false;
        SDL_Texture* copy = nullptr;
        {
            picturepages::DenseScope dense;  // the filter writes every pixel
            copy = SDL_CreateTexture(m_pRenderer, format, SDL_TEXTUREACCESS_STREAMING, cut.w, cut.h);
        }
        if (!copy) return false;
        bool made = false;
        if (target) {
            // A render target keeps its pixels to itself: they are read out.
            entry->copy = copy;
            entry->pixelsSerial = pixelsSerialOf(tex);
            made = scaleTargetIntoCopy(texture, *entry, 0, 0, cut.w, cut.h);
            entry->copy = nullptr;
        } else {
            void *from = nullptr, *to = nullptr;
            int fromPitch = 0, toPitch = 0;
            if (SDL_LockTexture(tex, nullptr, &from, &fromPitch) == 0) {
                if (SDL_LockTexture(copy, nullptr, &to, &toPitch) == 0) {
                    SDL_Surface* a = SDL_CreateRGBSurfaceWithFormatFrom(from, texW, texH, 32, fromPitch, format);
                    SDL_Surface* b = SDL_CreateRGBSurfaceWithFormatFrom(to, cut.w, cut.h, 32, toPitch, format);
                    // SDL's own bilinear filter, as its renderer applies it to a
                    // scaled copy: the same pixels.
                    made = a && b && SDL_SoftStretchLinear(a, &src, b, nullptr) == 0;
                    if (a) SDL_FreeSurface(a);
                    if (b) SDL_FreeSurface(b);
                    SDL_UnlockTexture(copy);
                }
                SDL_UnlockTexture(tex);
            }
        }
        if (!made) {
            SDL_DestroyTexture(copy);
            return false;
        }
        entry->copy = copy;
        m_scaledCopyPixels += pixels;
    }
    entry->lastFrame = m_uFrameSerial;
    if (blendCopyDirect(entry->copy, cut.x, cut.y, sdlBlend, color)) return true;
    SDL_SetTextureBlendMode(entry->copy, (SDL_BlendMode)sdlBlend);
    SDL_SetTextureColorMod(entry->copy, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(entry->copy, color.a);
    const SDL_FRect place{dst.x, dst.y, (float)cut.w, (float)cut.h};
    if (SDL_RenderCopyF(m_pRenderer, entry->copy, nullptr, &place) != 0) return false;
    ++m_uDrawCalls;
    m_uVertices += 4;
    return true;
}

bool CCRenderer::forEachDrawnRun(const CCTexture2D* target, const SDL_Rect& area,
                                 const std::function<bool(const SDL_Rect&)>& run)
{
    if (area.w <= 0 || area.h <= 0) return true;
    const int block = CCTexture2D::kDrawnBlock;
    const int first = std::max(0, area.x) / block, last = (area.x + area.w - 1) / block;
    if (last < first) return true;
    std::vector<char>& above = m_drawnRowAbove;
    std::vector<char>& row = m_drawnRow;
    above.assign((size_t)(last - first + 1), 0);
    row.assign(above.size(), 0);
    // Rows whose drawn blocks are the same go together, a rectangle for each
    // run of drawn blocks.
    auto runsOf = [&](int y0, int y1) {
        for (size_t b = 0; b < above.size();) {
            if (!above[b]) {
                ++b;
                continue;
            }
            size_t e = b;
            while (e < above.size() && above[e]) ++e;
            const int x0 = std::max(area.x, (first + (int)b) * block);
            const int x1 = std::min(area.x + area.w, (first + (int)e) * block);
            if (!run(SDL_Rect{x0, y0, x1 - x0, y1 - y0})) return false;
            b = e;
        }
        return true;
    };
    int start = area.y;
    for (int y = area.y; y <= area.y + area.h; ++y) {
        if (y < area.y + area.h)
            for (int b = first; b <= last; ++b) row[(size_t)(b - first)] = target->isBlockDrawn(b, y);
        if (y == area.y) {
            above.swap(row);
            continue;
        }
        if (y == area.y + area.h || row != above) {
            if (!runsOf(start, y)) return false;
            start = y;
            above.swap(row);
        }
    }
    return true;
}

bool CCRenderer::readDrawnTexels(const CCTexture2D* target, const SDL_Rect& area, uint32_t format, uint32_t* out)
{
    if (!target) return SDL_RenderReadPixels(m_pRenderer, &area, format, out, area.w * 4) == 0;
    // Undrawn texels are as the target was made: zero bytes.
    std::fill(out, out + (size_t)area.w * (size_t)area.h, 0u);
    return forEachDrawnRun(target, area, [&](const SDL_Rect& part) {
        uint32_t* to = out + (size_t)(part.y - area.y) * (size_t)area.w + (size_t)(part.x - area.x);
        return SDL_RenderReadPixels(m_pRenderer, &part, format, to, area.w * 4) == 0;
    });
}

bool CCRenderer::scaleTargetIntoCopy(const CCTexture2D* target, const ScaledCopy& c, int x0, int y0, int x1, int y1)
{
    x0 = std::max(0, x0), y0 = std::max(0, y0), x1 = std::min(c.width, x1), y1 = std::min(c.height, y1);
    if (x0 >= x1 || y0 >= y1) return true;
    Uint32 format = 0;
    if (SDL_QueryTexture(c.copy, &format, nullptr, nullptr, nullptr) != 0) return false;
    const bool whole = x0 == 0 && y0 == 0 && x1 == c.width && y1 == c.height;
    // The texels those pixels read, read out of the target.
    int sx0 = 0, sy0 = 0, sx1 = c.srcW, sy1 = c.srcH;
    if (!whole) softraster::stretchLinearSource(c.srcW, c.srcH, c.width, c.height, x0, y0, x1, y1, sx0, sy0, sx1, sy1);
    const SDL_Rect area{c.srcX + sx0, c.srcY + sy0, sx1 - sx0, sy1 - sy0};
    std::vector<uint32_t>& texels = m_targetTexels;
    texels.resize((size_t)area.w * (size_t)area.h);
    SDL_SetRenderTarget(m_pRenderer, c.source);
    const bool read = readDrawnTexels(target, area, format, texels.data());
    restoreState();
    if (!read) return false;
    void* to = nullptr;
    int toPitch = 0;
    if (SDL_LockTexture(c.copy, nullptr, &to, &toPitch) != 0) return false;
    bool made = true;
    if (whole) {
        // SDL's own filter over the whole picture, as its renderer scales it.
        SDL_Surface* a = SDL_CreateRGBSurfaceWithFormatFrom(texels.data(), area.w, area.h, 32, area.w * 4, format);
        SDL_Surface* b = SDL_CreateRGBSurfaceWithFormatFrom(to, c.width, c.height, 32, toPitch, format);
        made = a && b && SDL_SoftStretchLinear(a, nullptr, b, nullptr) == 0;
        if (a) SDL_FreeSurface(a);
        if (b) SDL_FreeSurface(b);
    } else {
        softraster::stretchLinearPart(texels.data(), area.w * 4, sx0, sy0, c.srcW, c.srcH, static_cast<uint32_t*>(to),
                                      toPitch, c.width, c.height, x0, y0, x1, y1);
    }
    SDL_UnlockTexture(c.copy);
    // A picture's worth of texels is not kept for the next time.
    if (texels.capacity() > (size_t)256 * 256) std::vector<uint32_t>().swap(texels);
    return made;
}

bool CCRenderer::blendCopyDirect(SDL_Texture* copy, int x, int y, int sdlBlend, const ccColor4B& color)
{
    Uint32 format = 0;
    int w = 0, h = 0;
    if (SDL_QueryTexture(copy, &format, nullptr, &w, &h) != 0) return false;
    softraster::Pixels frame{};
    bool hasAlpha = false;
    if (!directFramePixels(frame, hasAlpha)) return false;
    const Uint32 frameFormat = hasAlpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888;
    const bool modulated = (color.r & color.g & color.b) != 255 || color.a != 255;
    softraster::CopyBlend blend;
    if (sdlBlend == SDL_BLENDMODE_NONE && !modulated && format == frameFormat)
        blend = softraster::CopyBlend::Replace;
    else if (sdlBlend == SDL_BLENDMODE_BLEND && format == SDL_PIXELFORMAT_ABGR8888 && !hasAlpha)
        blend = modulated ? softraster::CopyBlend::Modulated : softraster::CopyBlend::PerPixel;
    else
        return false;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(copy, nullptr, &pixels, &pitch) != 0) return false;
    softraster::Clip clip{0, 0, frame.width, frame.height};
    if (!current().clips.empty()) {
        SDL_Rect r;
        SDL_RenderGetClipRect(m_pRenderer, &r);
        clip = softraster::Clip{r.x, r.y, r.w, r.h};
    }
    const softraster::Source source{static_cast<const uint32_t*>(pixels), pitch, w, h, softraster::Order::ABGR};
    softraster::blitCopy(frame, hasAlpha, clip, source, x, y, color.r, color.g, color.b, color.a, blend);
    SDL_UnlockTexture(copy);
    {
        // An opaque copy over all of the clip hides what was there.
        const int cx0 = std::max(0, clip.x), cx1 = std::min(frame.width, clip.x + clip.w);
        const int cy0 = std::max(0, clip.y), cy1 = std::min(frame.height, clip.y + clip.h);
        m_bCoveredClip = blend == softraster::CopyBlend::Replace && cx0 < cx1 && cy0 < cy1 && x <= cx0 && y <= cy0 &&
                         x + w >= cx1 && y + h >= cy1;
    }
    ++m_uDrawCalls;
    m_uVertices += 4;
    return true;
}

void CCRenderer::forgetScaledCopies(SDL_Texture* source)
{
    notePixelsChanged(source);
    if (m_keptTurn.source == source) forgetKeptTurn();
    if (m_scaledCopies.empty()) return;
    destroyScaledCopiesWhere(m_scaledCopies, m_scaledCopyPixels,
                             [source](const auto& c) { return c.source == source; });
}

void CCRenderer::releaseScaledCopies()
{
    forgetKeptTurn();
    m_bTurnsRepeat = false;
    for (ScaledCopy& c : m_scaledCopies)
        if (c.copy && m_pRenderer) SDL_DestroyTexture(c.copy);
    m_scaledCopies.clear();
    m_scaledCopyPixels = 0;
}

void CCRenderer::dropUnusedScaledCopies()
{
    if (m_keptTurn.source && m_keptTurn.lastFrame != m_uFrameSerial) {
        forgetKeptTurn();
        m_bTurnsRepeat = false;
    }
    destroyScaledCopiesWhere(m_scaledCopies, m_scaledCopyPixels,
                             [this](const auto& c) { return c.lastFrame != m_uFrameSerial; });
}

unsigned int CCRenderer::getScaledCopyCount() const
{
    unsigned int n = 0;
    for (const ScaledCopy& c : m_scaledCopies) n += c.copy ? 1 : 0;
    return n;
}

size_t CCRenderer::getScaledCopyPixels() const { return m_scaledCopyPixels; }

bool CCRenderer::directFramePixels(softraster::Pixels& out, bool& hasAlpha)
{
    if (!m_bSoftware || !m_bDirect || !m_bInFrame || !m_targets.empty() || !m_pWindow) return false;
    SDL_Surface* s = SDL_GetWindowSurface(m_pWindow);
    if (!s || s->w != m_frame.width || s->h != m_frame.height || SDL_MUSTLOCK(s)) return false;
    const Uint32 f = s->format->format;
    if (f != SDL_PIXELFORMAT_RGB888 && f != SDL_PIXELFORMAT_ARGB8888) return false;
    // What SDL still has queued lands first.
    SDL_RenderFlush(m_pRenderer);
    out = softraster::Pixels{static_cast<uint32_t*>(s->pixels), s->pitch, s->w, s->h};
    hasAlpha = f == SDL_PIXELFORMAT_ARGB8888;
    return true;
}

bool CCRenderer::drawQuadDirect(SDL_Texture* tex, const ccV3F_C4B_T2F_Quad& q, float tlx, float tly, float trx,
                                float try_, float blx, float bly, bool replace)
{
    Uint32 format = 0;
    int access = 0, texW = 0, texH = 0;
    if (SDL_QueryTexture(tex, &format, &access, &texW, &texH) != 0 || access != SDL_TEXTUREACCESS_STREAMING)
        return false;
    // Only formats the software renderer keeps as they are: locking any
    // other hands out a conversion buffer, not the texture's pixels.
    if (format != SDL_PIXELFORMAT_ABGR8888 && format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888)
        return false;
    softraster::Pixels frame{};
    bool hasAlpha = false;
    if (!directFramePixels(frame, hasAlpha)) return false;
    softraster::Clip clip{0, 0, frame.width, frame.height};
    if (!current().clips.empty()) {
        SDL_Rect r;
        SDL_RenderGetClipRect(m_pRenderer, &r);
        clip = softraster::Clip{r.x, r.y, r.w, r.h};
    }
    const softraster::Placement placement{tlx,
                                          tly,
                                          trx,
                                          try_,
                                          blx,
                                          bly,
                                          q.tl.texCoords.u * (float)texW,
                                          q.tl.texCoords.v * (float)texH,
                                          q.tr.texCoords.u * (float)texW,
                                          q.bl.texCoords.v * (float)texH};
    const ccColor4B& c = q.tl.colors;
    bool keep = false;
    if (replace) {
        KeptTurn& k = m_keptTurn;
        const softraster::Placement& p = k.placement;
        const bool sameClip = k.clip.x == clip.x && k.clip.y == clip.y && k.clip.w == clip.w && k.clip.h == clip.h;
        // Drawing again only part of the frame: within the clip it was kept for.
        const bool withinClip = m_bDamagePass && clip.x >= k.clip.x && clip.y >= k.clip.y &&
                                clip.x + clip.w <= k.clip.x + k.clip.w && clip.y + clip.h <= k.clip.y + k.clip.h;
        const bool sameElse = k.source == tex && k.frameWidth == frame.width && k.frameHeight == frame.height &&
                              k.frameHasAlpha == hasAlpha && k.color.r == c.r && k.color.g == c.g && k.color.b == c.b &&
                              k.color.a == c.a && p.originX == placement.originX && p.originY == placement.originY &&
                              p.acrossX == placement.acrossX && p.acrossY == placement.acrossY &&
                              p.downX == placement.downX && p.downY == placement.downY && p.u0 == placement.u0 &&
                              p.v0 == placement.v0 && p.u1 == placement.u1 && p.v1 == placement.v1;
        const bool same = sameElse && sameClip;
        if (sameElse && (sameClip || withinClip) && k.held) {
            // The rows it wrote last time, copied back (those within the clip).
            const uint32_t* from = k.pixels.data();
            const int cx0 = std::max(0, clip.x), cx1 = std::min(frame.width, clip.x + clip.w);
            const int cy0 = std::max(0, clip.y), cy1 = std::min(frame.height, clip.y + clip.h);
            size_t written = 0;
            for (size_t i = 0; i + 2 < k.rows.size(); i += 3) {
                const int y = k.rows[i], first = k.rows[i + 1], count = k.rows[i + 2] - first;
                const int x0 = std::max(first, cx0), x1 = std::min(first + count, cx1);
                if (y >= cy0 && y < cy1 && x0 < x1) {
                    uint32_t* to = reinterpret_cast<uint32_t*>(reinterpret_cast<unsigned char*>(frame.data) +
                                                               (size_t)y * (size_t)frame.pitch) +
                                   x0;
                    std::memcpy(to, from + (x0 - first), (size_t)(x1 - x0) * 4);
                    written += (size_t)(x1 - x0);
                }
                from += count;
            }
            m_bCoveredClip = cx0 < cx1 && cy0 < cy1 && written == (size_t)(cx1 - cx0) * (size_t)(cy1 - cy0);
            k.lastFrame = m_uFrameSerial;
            k.reused = true;
            m_bTurnsRepeat = true;
            ++m_uDrawCalls;
            m_uVertices += 4;
            return true;
        }
        if (m_bDamagePass) {
            // Drawn again within a changed area only (below), as the whole
            // frame would draw it there; what is kept stays as it is.
        } else if (same) {
            // Drawn again on the next frame: kept from now on.
            keep = k.lastFrame + 1 == m_uFrameSerial;
        } else {
            // Another picture or a step of the same one. Where the last one
            // came back unchanged, this one is likely to as well.
            if (k.source) m_bTurnsRepeat = k.reused;
            // The next step of a picture kept between its steps is kept too:
            // its rows go into the same blocks, not fresh ones filled anew.
            std::vector<int> rowsBefore;
            std::vector<uint32_t> pixelsBefore;
            if (k.source == tex && k.reused) {
                rowsBefore.swap(k.rows);
                pixelsBefore.swap(k.pixels);
            }
            forgetKeptTurn();
            k.rows.swap(rowsBefore);
            k.pixels.swap(pixelsBefore);
            k.source = tex;
            k.placement = placement;
            k.clip = clip;
            k.color = c;
            k.frameWidth = frame.width;
            k.frameHeight = frame.height;
            k.frameHasAlpha = hasAlpha;
            keep = m_bTurnsRepeat;
        }
        if (!m_bDamagePass) k.lastFrame = m_uFrameSerial;
    }
    // Drawn again within a changed area, each row steps through the texels
    // from where it starts within the clip it had in the whole frame.
    softraster::Clip spanClip{0, 0, frame.width, frame.height};
    if (m_bDamagePass && m_bOwnClipped) {
        const CCRect& o = m_ownClip;
        const int x0 = (int)std::floor(o.origin.x + 0.5f), x1 = (int)std::floor(o.getMaxX() + 0.5f);
        const int y0 = (int)std::floor(o.origin.y + 0.5f), y1 = (int)std::floor(o.getMaxY() + 0.5f);
        spanClip = softraster::Clip{x0, frame.height - y1, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) return false;
    const softraster::Source source{
        static_cast<const uint32_t*>(pixels), pitch, texW, texH,
        format == SDL_PIXELFORMAT_ABGR8888 ? softraster::Order::ABGR : softraster::Order::ARGB};
    std::vector<int>& rows = m_keptTurn.rows;
    if (keep) rows.clear();
    size_t written = 0;
    const bool drawn = softraster::drawPicture(frame, hasAlpha, clip, source, placement, c.r, c.g, c.b, c.a,
                                               replace ? softraster::Blend::Replace : softraster::Blend::Alpha,
                                               keep ? &rows : nullptr, &written, m_bDamagePass ? &spanClip : nullptr);
    {
        const int cx0 = std::max(0, clip.x), cx1 = std::min(frame.width, clip.x + clip.w);
        const int cy0 = std::max(0, clip.y), cy1 = std::min(frame.height, clip.y + clip.h);
        m_bCoveredClip = drawn && replace && cx0 < cx1 && cy0 < cy1 &&
                         written == (size_t)(cx1 - cx0) * (size_t)(cy1 - cy0);
    }
    SDL_UnlockTexture(tex);
    if (!drawn) {
        if (keep) forgetKeptTurn();
        return false;
    }
    if (keep) {
        // What it wrote, row by row, for the frames to come.
        size_t count = 0;
        for (size_t i = 0; i + 2 < rows.size(); i += 3) count += (size_t)(rows[i + 2] - rows[i + 1]);
        std::vector<uint32_t>& kept = m_keptTurn.pixels;
        kept.resize(count);
        uint32_t* to = kept.data();
        for (size_t i = 0; i + 2 < rows.size(); i += 3) {
            const int y = rows[i], first = rows[i + 1], n = rows[i + 2] - first;
            const uint32_t* from =
                reinterpret_cast<const uint32_t*>(reinterpret_cast<const unsigned char*>(frame.data) +
                                                  (size_t)y * (size_t)frame.pitch) +
                first;
            std::memcpy(to, from, (size_t)n * 4);
            to += n;
        }
        if (count == 0) rows.clear();
        m_keptTurn.held = count > 0;
    }
    ++m_uDrawCalls;
    m_uVertices += 4;
    return true;
}

void CCRenderer::forgetKeptTurn()
{
    // Swapped with empty ones: the frame's worth of pixels goes back now.
    std::vector<int>().swap(m_keptTurn.rows);
    std::vector<uint32_t>().swap(m_keptTurn.pixels);
    m_keptTurn = KeptTurn{};
}

bool CCRenderer::drawTrianglesDirect(SDL_Texture* tex, int n, const int* indices, int indexCount, bool replace)
{
    // One colour without a picture is a fill, which SDL does well itself.
    if (!tex) {
        bool uniform = true;
        for (int i = 1; i < n && uniform; ++i) {
            const SDL_Color& a = g_vertices[0].color;
            const SDL_Color& b = g_vertices[(size_t)i].color;
            uniform = a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
        }
        if (uniform) return false;
    }
    // Each row's stepping starts where the clip lets it.
    if (m_bDamagePass) m_bInexact = true;
    Uint32 format = 0;
    int access = 0, texW = 1, texH = 1;
    if (tex) {
        if (SDL_QueryTexture(tex, &format, &access, &texW, &texH) != 0 || access != SDL_TEXTUREACCESS_STREAMING)
            return false;
        if (format != SDL_PIXELFORMAT_ABGR8888 && format != SDL_PIXELFORMAT_ARGB8888 &&
            format != SDL_PIXELFORMAT_RGB888)
            return false;
    }
    softraster::Pixels frame{};
    bool hasAlpha = false;
    if (!directFramePixels(frame, hasAlpha)) return false;
    softraster::Source source{};
    if (tex) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) return false;
        source =
            softraster::Source{static_cast<const uint32_t*>(pixels), pitch, texW, texH,
                               format == SDL_PIXELFORMAT_ABGR8888 ? softraster::Order::ABGR : softraster::Order::ARGB};
    }
    g_corners.resize((size_t)n);
    for (int i = 0; i < n; ++i) {
        const SDL_Vertex& v = g_vertices[(size_t)i];
        g_corners[(size_t)i] = softraster::Vertex{
            v.position.x, v.position.y, v.tex_coord.x * (float)texW, v.tex_coord.y * (float)texH, v.color.r, v.color.g,
            v.color.b,    v.color.a};
    }
    softraster::Clip clip{0, 0, frame.width, frame.height};
    if (!current().clips.empty()) {
        SDL_Rect r;
        SDL_RenderGetClipRect(m_pRenderer, &r);
        clip = softraster::Clip{r.x, r.y, r.w, r.h};
    }
    softraster::drawTriangles(frame, hasAlpha, clip, tex ? &source : nullptr, g_corners.data(), n, indices, indexCount,
                              replace ? softraster::Blend::Replace : softraster::Blend::Alpha);
    if (tex) SDL_UnlockTexture(tex);
    return true;
}

NS_CC_END
