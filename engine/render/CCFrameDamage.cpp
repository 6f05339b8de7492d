// Redrawing only what changed: a frame's drawings are noted while the scene
// is visited and done at endFrame, compared with the previous frame's notes
// (see CCRenderer::setRedrawsOnlyChanges).
#include <SDL.h>
#include <algorithm>
#include <cmath>
#include "render/CCRenderer.h"
#include "sprites/CCTexture2D.h"

NS_CC_BEGIN

namespace {

// Over this many rectangles the closest ones are joined.
constexpr size_t kMaxAreas = 48;
// Changes over more than this share of the frame draw it whole.
constexpr double kMostOfFrame = 0.6;
// Textures whose pixels changed are remembered by address; past this many
// the list starts afresh (and the next frame is drawn whole).
constexpr size_t kMaxSerials = 4096;
constexpr size_t kNone = (size_t)-1;

bool sameColor(const ccColor4B& a, const ccColor4B& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

bool sameCorner(const ccV3F_C4B_T2F& a, const ccV3F_C4B_T2F& b)
{
    return a.vertices.x == b.vertices.x && a.vertices.y == b.vertices.y && a.vertices.z == b.vertices.z &&
           sameColor(a.colors, b.colors) && a.texCoords.u == b.texCoords.u && a.texCoords.v == b.texCoords.v;
}

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b)
{
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
}

long long areaOf(const SDL_Rect& r) { return (long long)r.w * (long long)r.h; }

// Adds the rectangle to the list, joined with one it overlaps where their
// joint rectangle is no larger than the two (a coin's place before and after
// a step); rectangles may overlap, each is drawn on its own.
void addArea(std::vector<SDL_Rect>& areas, SDL_Rect r)
{
    if (r.w <= 0 || r.h <= 0) return;
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < areas.size(); ++i) {
            const SDL_Rect u = unite(r, areas[i]);
            if (areaOf(u) <= areaOf(r) + areaOf(areas[i])) {
                r = u;
                areas.erase(areas.begin() + (long)i);
                joined = true;
                break;
            }
        }
    }
    areas.push_back(r);
    while (areas.size() > kMaxAreas) {
        // The two whose joining adds the least.
        size_t bi = 0, bj = 1;
        long long best = -1;
        for (size_t i = 0; i < areas.size(); ++i)
            for (size_t j = i + 1; j < areas.size(); ++j) {
                const long long extra = areaOf(unite(areas[i], areas[j])) - areaOf(areas[i]) - areaOf(areas[j]);
                if (best < 0 || extra < best) {
                    best = extra;
                    bi = i;
                    bj = j;
                }
            }
        const SDL_Rect u = unite(areas[bi], areas[bj]);
        areas.erase(areas.begin() + (long)bj);
        areas.erase(areas.begin() + (long)bi);
        areas.push_back(u);
    }
}

// Tiles of this many pixels a side: the pixels surely covered by a set of
// rectangles are counted by the tiles wholly inside one of them.
constexpr int kCoverTile = 16;

// The rectangles where a frame changed, before they are joined, and the
// tiles of surelyCoverMore; kept between frames (one renderer, one thread).
std::vector<SDL_Rect> g_changed;
std::vector<unsigned char> g_coverTiles;

// Whether the rectangles together surely cover more than `most` pixels of
// the frame (counted by the tiles wholly inside one of them, a lower bound).
bool surelyCoverMore(const std::vector<SDL_Rect>& rects, int width, int height, double most)
{
    const int cols = (width + kCoverTile - 1) / kCoverTile, rows = (height + kCoverTile - 1) / kCoverTile;
    if (cols <= 0 || rows <= 0) return false;
    std::vector<unsigned char>& tiles = g_coverTiles;
    tiles.assign((size_t)cols * (size_t)rows, 0);
    long long covered = 0;
    for (const SDL_Rect& r : rects) {
        // The tiles whose pixels within the frame all lie inside r.
        const int x1 = std::min(width, r.x + r.w), y1 = std::min(height, r.y + r.h);
        const int c0 = (std::max(0, r.x) + kCoverTile - 1) / kCoverTile;
        const int r0 = (std::max(0, r.y) + kCoverTile - 1) / kCoverTile;
        const int c1 = x1 >= width ? cols : x1 / kCoverTile, r1 = y1 >= height ? rows : y1 / kCoverTile;
        for (int row = r0; row < r1; ++row) {
            const long long tall = std::min(height, (row + 1) * kCoverTile) - row * kCoverTile;
            unsigned char* tile = &tiles[(size_t)row * (size_t)cols];
            for (int col = c0; col < c1; ++col)
                if (!tile[col]) {
                    tile[col] = 1;
                    covered += tall * (std::min(width, (col + 1) * kCoverTile) - col * kCoverTile);
                }
        }
        if ((double)covered > most) return true;
    }
    return false;
}

}  // namespace

unsigned long long CCRenderer::pixelsSerialOf(SDL_Texture* tex) const
{
    const auto it = m_pixelsSerials.find(tex);
    return it == m_pixelsSerials.end() ? 0 : it->second;
}

void CCRenderer::notePixelsChanged(SDL_Texture* tex, bool followed)
{
    if (!tex) return;
    auto it = m_targetChanges.find(tex);
    if (it == m_targetChanges.end()) {
        TargetChange c;
        c.serialBefore = pixelsSerialOf(tex);
        it = m_targetChanges.emplace(tex, c).first;
    }
    if (!followed) it->second.whole = true;
    // A drawing of it noted before the change would show the new pixels.
    if (noting() && notedUses(tex)) stopNoting();
    ++m_uPixelsSerial;
    if (m_pixelsSerials.size() >= kMaxSerials && m_pixelsSerials.find(tex) == m_pixelsSerials.end()) {
        m_pixelsSerials.clear();
        m_lastNotes.complete = false;
    }
    m_pixelsSerials[tex] = m_uPixelsSerial;
}

void CCRenderer::noteChangedInTarget(SDL_Texture* tex, int texW, int texH, SDL_Rect area)
{
    SDL_Rect bounds{0, 0, texW, texH};
    if (!tex || !SDL_IntersectRect(&area, &bounds, &area)) return;
    auto it = m_targetChanges.find(tex);
    // Drawn into without being pushed as a target: not followed.
    if (it == m_targetChanges.end()) return;
    TargetChange& c = it->second;
    if (c.x1 <= c.x0 || c.y1 <= c.y0) {
        c.x0 = area.x, c.y0 = area.y, c.x1 = area.x + area.w, c.y1 = area.y + area.h;
    } else {
        c.x0 = std::min(c.x0, area.x), c.y0 = std::min(c.y0, area.y);
        c.x1 = std::max(c.x1, area.x + area.w), c.y1 = std::max(c.y1, area.y + area.h);
    }
}

bool CCRenderer::changedPart(const FrameDraw& now, const FrameDraw& before, SDL_Rect& out) const
{
    if (now.kind != FrameDraw::Kind::Quad || !now.texture || !now.texture->isRenderTarget() ||
        !sameDraw(now, before, false))
        return false;
    const auto it = m_targetChanges.find(now.sdl);
    if (it == m_targetChanges.end() || it->second.whole || it->second.serialBefore != before.pixelsSerial) return false;
    const TargetChange& c = it->second;
    if (c.x1 <= c.x0 || c.y1 <= c.y0) {
        out = SDL_Rect{0, 0, 0, 0};
        return true;
    }
    const SDL_Rect r{c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0};
    // The quad's corners on the frame, and where its texture coordinates put
    // the changed texels between them.
    const Target& t = m_frame;
    const CCAffineTransform& m = now.matrix;
    const ccV3F_C4B_T2F_Quad& q = now.quad;
    auto onFrame = [&](const ccVertex3F& v, float& x, float& y) {
        x = t.vx + (m.a * v.x + m.c * v.y + m.tx) * t.sx;
        y = (float)t.height - (t.vy + (m.b * v.x + m.d * v.y + m.ty) * t.sy);
    };
    float tlx, tly, trx, try_, blx, bly, brx, bry;
    onFrame(q.tl.vertices, tlx, tly);
    onFrame(q.tr.vertices, trx, try_);
    onFrame(q.bl.vertices, blx, bly);
    onFrame(q.br.vertices, brx, bry);
    if (std::fabs(tlx + (trx - tlx) + (blx - tlx) - brx) > 0.01f ||
        std::fabs(tly + (try_ - tly) + (bly - tly) - bry) > 0.01f)
        return false;
    const float du = q.tr.texCoords.u - q.tl.texCoords.u, dv = q.bl.texCoords.v - q.tl.texCoords.v;
    if (q.bl.texCoords.u != q.tl.texCoords.u || q.tr.texCoords.v != q.tl.texCoords.v || std::fabs(du) < 1e-6f ||
        std::fabs(dv) < 1e-6f)
        return false;
    const float texW = (float)now.texture->getPixelsWide(), texH = (float)now.texture->getPixelsHigh();
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    const float xs[2] = {(float)r.x, (float)(r.x + r.w)}, ys[2] = {(float)r.y, (float)(r.y + r.h)};
    for (float px : xs)
        for (float py : ys) {
            const float s = (px / texW - q.tl.texCoords.u) / du, u = (py / texH - q.tl.texCoords.v) / dv;
            const float x = tlx + s * (trx - tlx) + u * (blx - tlx), y = tly + s * (try_ - tly) + u * (bly - tly);
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    // A filtered picture spreads a texel over the pixels around it: as far as
    // a texel is wide on the frame, and a pixel more.
    const float texel = std::max(std::hypot(trx - tlx, try_ - tly) / (std::fabs(du) * texW),
                                 std::hypot(blx - tlx, bly - tly) / (std::fabs(dv) * texH));
    const float pad = 2.f + std::ceil(texel);
    const int x0 = std::max(now.x0, (int)std::floor(minX - pad)), y0 = std::max(now.y0, (int)std::floor(minY - pad));
    const int x1 = std::min(now.x1, (int)std::ceil(maxX + pad)), y1 = std::min(now.y1, (int)std::ceil(maxY + pad));
    out = x1 > x0 && y1 > y0 ? SDL_Rect{x0, y0, x1 - x0, y1 - y0} : SDL_Rect{0, 0, 0, 0};
    return true;
}

bool CCRenderer::frameMayShow(CCTexture2D* texture) const
{
    if (!m_bInFrame || !m_bNoting || !texture) return true;
    for (const FrameDraw& d : m_notes.draws)
        if (d.texture == texture) return true;
    return false;
}

bool CCRenderer::notedUses(SDL_Texture* tex) const
{
    for (const FrameDraw& d : m_notes.draws)
        if (d.sdl == tex) return true;
    return false;
}

CCRenderer::FrameDraw* CCRenderer::note(FrameDraw::Kind kind, CCTexture2D* texture)
{
    // Asking for the texture may upload its pixels, which stops the noting.
    SDL_Texture* sdl = texture ? texture->getSDLTexture() : nullptr;
    if (!noting()) return nullptr;
    m_notes.draws.emplace_back();
    FrameDraw& d = m_notes.draws.back();
    d.kind = kind;
    if (texture) {
        texture->retain();
        d.texture = texture;
        d.sdl = sdl;
        d.pixelsSerial = pixelsSerialOf(sdl);
    }
    d.matrix = m_matrix;
    d.clipped = !m_frame.clips.empty();
    if (d.clipped) d.clip = m_frame.clips.back();
    return &d;
}

void CCRenderer::noteBounds(FrameDraw& d, const float* xs, const float* ys, int n, float pad)
{
    const Target& t = m_frame;
    const CCAffineTransform& m = d.matrix;
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (int i = 0; i < n; ++i) {
        const float x = t.vx + (m.a * xs[i] + m.c * ys[i] + m.tx) * t.sx;
        const float y = (float)t.height - (t.vy + (m.b * xs[i] + m.d * ys[i] + m.ty) * t.sy);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    int x0 = 0, y0 = 0, x1 = t.width, y1 = t.height;
    if (d.clipped) {
        const CCRect& c = d.clip;
        x0 = (int)std::floor(c.origin.x + 0.5f);
        x1 = (int)std::floor(c.getMaxX() + 0.5f);
        y0 = t.height - (int)std::floor(c.getMaxY() + 0.5f);
        y1 = t.height - (int)std::floor(c.origin.y + 0.5f);
    }
    const float lim = 1e7f;
    if (n <= 0 || !(minX > -lim && maxX < lim && minY > -lim && maxY < lim)) {
        // Nowhere sensible: anywhere in its clip.
        d.x0 = std::max(0, x0), d.y0 = std::max(0, y0), d.x1 = std::min(t.width, x1), d.y1 = std::min(t.height, y1);
    } else {
        d.x0 = std::max({0, x0, (int)std::floor(minX - pad)});
        d.y0 = std::max({0, y0, (int)std::floor(minY - pad)});
        d.x1 = std::min({t.width, x1, (int)std::ceil(maxX + pad)});
        d.y1 = std::min({t.height, y1, (int)std::ceil(maxY + pad)});
    }
    if (d.x1 <= d.x0 || d.y1 <= d.y0) d.x0 = d.y0 = d.x1 = d.y1 = 0;
}

bool CCRenderer::sameDraw(const FrameDraw& a, const FrameDraw& b, bool samePixels)
{
    using Kind = FrameDraw::Kind;
    if (a.kind != b.kind || a.sdl != b.sdl || (samePixels && a.pixelsSerial != b.pixelsSerial) ||
        a.blend.src != b.blend.src || a.blend.dst != b.blend.dst || a.clipped != b.clipped ||
        (a.clipped && !a.clip.equals(b.clip)))
        return false;
    const CCAffineTransform &m = a.matrix, &n = b.matrix;
    if (m.a != n.a || m.b != n.b || m.c != n.c || m.d != n.d || m.tx != n.tx || m.ty != n.ty) return false;
    // Textures of an older renderer are not drawn; a new one at the same
    // address is another picture.
    if (a.x0 != b.x0 || a.y0 != b.y0 || a.x1 != b.x1 || a.y1 != b.y1) return false;
    switch (a.kind) {
    case Kind::Quad:
        return sameCorner(a.quad.tl, b.quad.tl) && sameCorner(a.quad.tr, b.quad.tr) &&
               sameCorner(a.quad.bl, b.quad.bl) && sameCorner(a.quad.br, b.quad.br);
    case Kind::TextureRect:
        return a.a.equals(b.a) && a.b.equals(b.b);
    case Kind::Triangles:
    case Kind::Polygon:
        if (a.vertices.size() != b.vertices.size() || a.indices != b.indices || a.width != b.width) return false;
        for (size_t i = 0; i < a.vertices.size(); ++i) {
            const ccV2F_C4B_T2F &p = a.vertices[i], &q = b.vertices[i];
            if (p.vertices.x != q.vertices.x || p.vertices.y != q.vertices.y || !sameColor(p.colors, q.colors) ||
                p.texCoords.u != q.texCoords.u || p.texCoords.v != q.texCoords.v)
                return false;
        }
        return a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a;
    case Kind::Line:
    case Kind::Point:
        return a.from.equals(b.from) && a.to.equals(b.to) && a.width == b.width && a.color.r == b.color.r &&
               a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a;
    }
    return false;
}

void CCRenderer::drawNoted(const FrameDraw& d, const CCRect* within)
{
    m_matrix = d.matrix;
    m_bOwnClipped = d.clipped;
    m_ownClip = d.clip;
    m_frame.clips.clear();
    if (d.clipped || within) {
        CCRect r = d.clipped ? d.clip : *within;
        if (d.clipped && within) {
            const CCRect& o = *within;
            const float x0 = std::max(r.getMinX(), o.getMinX()), y0 = std::max(r.getMinY(), o.getMinY());
            const float x1 = std::min(r.getMaxX(), o.getMaxX()), y1 = std::min(r.getMaxY(), o.getMaxY());
            r = CCRect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
        }
        m_frame.clips.push_back(r);
    }
    // Drawings without a clip in a row leave SDL's clip off: it is set again
    // only when it changes (whatever switches SDL's target in between sets
    // the clip back from the frame's, which stays empty).
    const bool unclipped = m_frame.clips.empty();
    if (!unclipped || !m_bNotedUnclipped) applyClip();
    m_bNotedUnclipped = unclipped;
    using Kind = FrameDraw::Kind;
    switch (d.kind) {
    case Kind::Quad:
        // A canvas's quad was noted as the part it showed then.
        drawShownQuad(d.texture, d.quad, d.blend);
        break;
    case Kind::Triangles:
        drawTriangles(d.texture, d.vertices.data(), (int)d.vertices.size(), d.width > 0.f ? d.indices.data() : nullptr,
                      (int)d.indices.size(), d.blend);
        break;
    case Kind::TextureRect:
        drawTextureRect(d.texture, d.a, d.b, d.blend);
        break;
    case Kind::Polygon: {
        std::vector<CCPoint> points;
        points.reserve(d.vertices.size());
        for (const ccV2F_C4B_T2F& v : d.vertices) points.emplace_back(v.vertices.x, v.vertices.y);
        drawSolidPolygon(points.data(), (int)points.size(), d.color);
        break;
    }
    case Kind::Line:
        drawLine(d.from, d.to, d.width, d.color);
        break;
    case Kind::Point:
        drawPoint(d.from, d.width, d.color);
        break;
    }
}

void CCRenderer::stopNoting()
{
    if (!m_bNoting) return;
    m_bNoting = false;
    const CCAffineTransform matrix = m_matrix;
    const std::vector<CCRect> clips = m_frame.clips;
    const std::vector<Target> targets = m_targets;
    m_targets.clear();
    SDL_SetRenderTarget(m_pRenderer, m_pFrameTexture);
    drawNotes(nullptr, false);
    m_targets = targets;
    m_matrix = matrix;
    m_frame.clips = clips;
    restoreState();
}

size_t CCRenderer::coveringDraw(const std::vector<FrameDraw>& draws) const
{
    const Target& t = m_frame;
    for (size_t i = draws.size(); i-- > 0;) {
        const FrameDraw& d = draws[i];
        if (d.kind != FrameDraw::Kind::Quad || !d.texture || !d.sdl || d.clipped || d.texture->isRenderTarget())
            continue;
        const ccV3F_C4B_T2F_Quad& q = d.quad;
        if (!sameColor(q.tl.colors, q.tr.colors) || !sameColor(q.tl.colors, q.bl.colors) ||
            !sameColor(q.tl.colors, q.br.colors) || q.tl.colors.a != 255 || d.blend.src == GL_ZERO)
            continue;
        const int mode = const_cast<CCRenderer*>(this)->sdlBlendFor(d.blend);
        if (mode != SDL_BLENDMODE_BLEND && mode != SDL_BLENDMODE_NONE) continue;
        Uint32 format = 0;
        if (SDL_QueryTexture(d.sdl, &format, nullptr, nullptr, nullptr) != 0 || format != SDL_PIXELFORMAT_RGB888)
            continue;
        // Its corners on the frame, in order around it.
        float px[4], py[4];
        const ccV3F_C4B_T2F* corners[4] = {&q.tl, &q.tr, &q.br, &q.bl};
        const CCAffineTransform& m = d.matrix;
        for (int k = 0; k < 4; ++k) {
            const float x = corners[k]->vertices.x, y = corners[k]->vertices.y;
            px[k] = t.vx + (m.a * x + m.c * y + m.tx) * t.sx;
            py[k] = (float)t.height - (t.vy + (m.b * x + m.d * y + m.ty) * t.sy);
        }
        // Far larger pictures are refused; these stay well within.
        const float spanX = std::max({px[0], px[1], px[2], px[3]}) - std::min({px[0], px[1], px[2], px[3]});
        const float spanY = std::max({py[0], py[1], py[2], py[3]}) - std::min({py[0], py[1], py[2], py[3]});
        if (spanX > 4.f * (float)t.width || spanY > 4.f * (float)t.height) continue;
        // Every corner of the frame (a pixel beyond) inside it.
        const float fx[4] = {-1.f, (float)t.width + 1.f, (float)t.width + 1.f, -1.f};
        const float fy[4] = {-1.f, -1.f, (float)t.height + 1.f, (float)t.height + 1.f};
        int sign = 0;
        bool inside = true;
        for (int c = 0; c < 4 && inside; ++c)
            for (int k = 0; k < 4 && inside; ++k) {
                const int j = (k + 1) % 4;
                const double cross = (double)(px[j] - px[k]) * (fy[c] - py[k]) -
                                     (double)(py[j] - py[k]) * (fx[c] - px[k]);
                const int s = cross > 0 ? 1 : cross < 0 ? -1 : 0;
                if (s == 0 || (sign != 0 && s != sign)) inside = false;
                sign = s;
            }
        if (inside) return i;
    }
    return kNone;
}

bool CCRenderer::drawNotes(const SDL_Rect* area, bool skipCovered)
{
    m_bNotedUnclipped = false;
    const std::vector<FrameDraw>& draws = m_notes.draws;
    const Target& t = m_frame;
    // The last opaque picture over the whole frame hides everything before it.
    const size_t cover = skipCovered ? m_notes.cover : kNone;
    const bool covering = cover != kNone;
    const size_t first = covering ? cover : 0;
    CCRect within;
    if (area) within = CCRect((float)area->x, (float)(t.height - area->y - area->h), (float)area->w, (float)area->h);
    if (!covering) {
        SDL_RenderSetClipRect(m_pRenderer, nullptr);
        SDL_SetRenderDrawBlendMode(m_pRenderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(m_pRenderer, m_frameClear.r, m_frameClear.g, m_frameClear.b, m_frameClear.a);
        if (area)
            SDL_RenderFillRect(m_pRenderer, area);
        else
            SDL_RenderClear(m_pRenderer);
    }
    for (size_t i = first; i < draws.size(); ++i) {
        const FrameDraw& d = draws[i];
        if (area && (d.x1 <= area->x || d.x0 >= area->x + area->w || d.y1 <= area->y || d.y0 >= area->y + area->h))
            continue;
        m_bCoveredClip = false;
        drawNoted(d, area ? &within : nullptr);
        if (covering && i == first && !m_bCoveredClip) return false;
        if (m_bInexact) return false;
    }
    return !m_bInexact;
}

void CCRenderer::releaseNotes(FrameNotes& notes)
{
    for (FrameDraw& d : notes.draws)
        if (d.texture) {
            CCTexture2D* texture = d.texture;
            d.texture = nullptr;
            texture->release();
        }
}

void CCRenderer::finishNotedFrame()
{
    m_bKeepCopies = false;
    m_bLastFrameWhole = true;
    m_uRedrawnPixels = (size_t)m_frame.width * (size_t)m_frame.height;
    if (m_bNoting) {
        m_bNoting = false;
        FrameNotes& n = m_notes;
        const FrameNotes& last = m_lastNotes;
        n.width = m_frame.width;
        n.height = m_frame.height;
        n.vx = m_frame.vx;
        n.vy = m_frame.vy;
        n.sx = m_frame.sx;
        n.sy = m_frame.sy;
        n.clear = m_frameClear;
        const bool comparable = last.complete && n.width == last.width && n.height == last.height && n.vx == last.vx &&
                                n.vy == last.vy && n.sx == last.sx && n.sy == last.sy &&
                                sameColor(n.clear, last.clear) && n.surface == last.surface;
        bool whole = !comparable;
        std::vector<SDL_Rect> areas;
        n.cover = coveringDraw(n.draws);
        if (comparable) {
            // Behind the same picture over the whole frame, nothing shows:
            // compared from there on.
            size_t from = 0, lastFrom = 0;
            if (n.cover != kNone && last.cover != kNone && sameDraw(n.draws[n.cover], last.draws[last.cover])) {
                from = n.cover;
                lastFrom = last.cover;
            }
            const size_t count = std::max(n.draws.size() - from, last.draws.size() - lastFrom);
            std::vector<SDL_Rect>& changed = g_changed;
            changed.clear();
            for (size_t k = 0; k < count; ++k) {
                const size_t i = from + k, j = lastFrom + k;
                const bool here = i < n.draws.size(), before = j < last.draws.size();
                if (here && before && sameDraw(n.draws[i], last.draws[j])) continue;
                // A canvas drawn into since: only where it changed.
                SDL_Rect part;
                if (here && before && changedPart(n.draws[i], last.draws[j], part)) {
                    changed.push_back(part);
                    continue;
                }
                const FrameDraw* both[2] = {here ? &n.draws[i] : nullptr, before ? &last.draws[j] : nullptr};
                for (const FrameDraw* d : both)
                    if (d) changed.push_back(SDL_Rect{d->x0, d->y0, d->x1 - d->x0, d->y1 - d->y0});
            }
            const double most = kMostOfFrame * (double)n.width * (double)n.height;
            // Joined areas cover at least what the rectangles cover together:
            // where that is already most of the frame (everything moves), the
            // frame is drawn whole without joining hundreds of them first.
            whole = changed.size() > kMaxAreas && surelyCoverMore(changed, n.width, n.height, most);
            if (!whole) {
                for (const SDL_Rect& r : changed) addArea(areas, r);
                long long total = 0;
                for (const SDL_Rect& r : areas) total += areaOf(r);
                whole = (double)total > most;
            }
        }
        SDL_SetRenderTarget(m_pRenderer, m_pFrameTexture);
        if (!whole) {
            m_bKeepCopies = true;
            m_bLastFrameWhole = false;
            m_uRedrawnPixels = 0;
            m_bDamagePass = true;
            m_bInexact = false;
            for (const SDL_Rect& r : areas) {
                if (!drawNotes(&r, true)) {
                    whole = true;
                    break;
                }
                m_uRedrawnPixels += (size_t)areaOf(r);
            }
            m_bDamagePass = false;
            m_bInexact = false;
        }
        if (whole) {
            m_bKeepCopies = false;
            m_bLastFrameWhole = true;
            m_uRedrawnPixels = (size_t)m_frame.width * (size_t)m_frame.height;
            if (!drawNotes(nullptr, true)) drawNotes(nullptr, false);
        }
        n.complete = true;
        m_matrix = CCAffineTransformIdentity;
        m_frame.clips.clear();
        applyClip();
    } else {
        m_notes.complete = false;
    }
    m_targetChanges.clear();
    releaseNotes(m_notes);
    std::swap(m_notes, m_lastNotes);
    m_notes.draws.clear();
    m_notes.complete = false;
}

NS_CC_END
