/*
 * Captures a node in a window-sized texture and draws that picture back as a mesh whose corners
 * effects have moved. beforeDraw turns drawing towards the texture; afterDraw restores the earlier
 * target and matrix, then draws the cells. All corner arrays share one index order, and texture
 * coordinates come from the original corners, so moving a vertex drags its piece of the picture
 * along. With a kept picture, afterDraw also works without a new capture.
 */
#include "effects/CCGrid3D.h"

#include <algorithm>
#include <cmath>

#include "base/CCDirector.h"
#include "platform/CCCommon.h"
#include "render/CCRenderer.h"
#include "sprites/CCTexture2D.h"

NS_CC_BEGIN

namespace {
// Colour of the back of the paper and how much of the picture shows through.
const ccColor3B kPaper = {246, 243, 236};
const GLubyte kShowThrough = 70;
}  // namespace

CCGrid3D* CCGrid3D::create(const CCSize& gridSize)
{
    CCGrid3D* grid = new CCGrid3D();
    if (grid->initWithSize(gridSize)) {
        grid->autorelease();
        return grid;
    }
    delete grid;
    return nullptr;
}

CCGrid3D* CCGrid3D::initWithSize(const CCSize& gridSize)
{
    // At least one cell each way, so the step below never divides by zero: a size of 0 x 5 becomes
    // 1 x 5.
    const int gx = std::max(1, (int)gridSize.width);
    const int gy = std::max(1, (int)gridSize.height);
    m_sGridSize = CCSize((float)gx, (float)gy);
    m_obWinSize = CCDirector::sharedDirector()->getWinSize();
    m_obStep = CCPoint(m_obWinSize.width / gx, m_obWinSize.height / gy);
    // There is one more corner than cells in each direction: a 4 x 3 grid has 5 * 4 = 20.
    const size_t n = (size_t)(gx + 1) * (size_t)(gy + 1);
    m_original.resize(n);
    for (int x = 0; x <= gx; ++x) {
        for (int y = 0; y <= gy; ++y) {
            // Corners are stored column by column. With gy = 3, corner (2, 1) is at 2 * 4 + 1 = 9;
            // indexOf and afterDraw rely on the same formula.
            m_original[(size_t)(x * (gy + 1) + y)] = vertex3(x * m_obStep.x, y * m_obStep.y, 0.f);
        }
    }
    m_vertices = m_original;
    m_shade.assign(n, 1.f);
    m_back.assign(n, 0);
    m_layer.assign(n, 0);
    return this;
}

CCGrid3D::~CCGrid3D()
{
    CC_SAFE_RELEASE(m_pTexture);
    CC_SAFE_RELEASE(m_pReadable);
}

void CCGrid3D::setActive(bool bActive)
{
    m_bActive = bActive;
    CCDirector::markDirty();
}

// Fractions are cut off and positions outside the grid move to its edge, so they still land inside
// the arrays: on a 4 x 3 grid, (9, -1) becomes (4, 0), index 16.
int CCGrid3D::indexOf(const CCPoint& pos) const
{
    const int gx = (int)m_sGridSize.width, gy = (int)m_sGridSize.height;
    const int x = std::min(gx, std::max(0, (int)pos.x));
    const int y = std::min(gy, std::max(0, (int)pos.y));
    return x * (gy + 1) + y;
}

ccVertex3F CCGrid3D::vertex(const CCPoint& pos) { return m_vertices[(size_t)indexOf(pos)]; }

ccVertex3F CCGrid3D::originalVertex(const CCPoint& pos) { return m_original[(size_t)indexOf(pos)]; }

void CCGrid3D::setVertex(const CCPoint& pos, const ccVertex3F& v) { m_vertices[(size_t)indexOf(pos)] = v; }

void CCGrid3D::setShade(const CCPoint& pos, float shade, bool backSide)
{
    const size_t i = (size_t)indexOf(pos);
    m_shade[i] = std::min(1.f, std::max(0.f, shade));
    m_back[i] = backSide ? 1 : 0;
}

void CCGrid3D::setLayer(const CCPoint& pos, int layer) { m_layer[(size_t)indexOf(pos)] = layer; }

// Flattens the mesh only; the texture, the captured picture and the active flag stay as they are.
void CCGrid3D::reset()
{
    m_vertices = m_original;
    std::fill(m_shade.begin(), m_shade.end(), 1.f);
    std::fill(m_back.begin(), m_back.end(), 0);
    std::fill(m_layer.begin(), m_layer.end(), 0);
}

bool CCGrid3D::ensureTexture()
{
    // Made on first use and then kept. After a failure the pointer is null again, so the next draw
    // makes another attempt.
    if (m_pTexture) return true;
    m_pTexture = new CCTexture2D();
    if (!m_pTexture->initAsRenderTarget((unsigned)std::ceil(m_obWinSize.width),
                                        (unsigned)std::ceil(m_obWinSize.height))) {
        CCLog("CCGrid3D: could not make the grid texture");
        CC_SAFE_RELEASE_NULL(m_pTexture);
        return false;
    }
    return true;
}

void CCGrid3D::beforeDraw()
{
    CCRenderer* r = CCRenderer::sharedRenderer();
    // Leaving here keeps m_bGrabbing false, so afterDraw does not pop a target that was never
    // pushed.
    if (!r->isReady() || !ensureTexture()) return;
    // The node keeps drawing where it would on screen, only into the texture.
    m_savedMatrix = r->getMatrix();
    r->pushRenderTarget(m_pTexture);
    r->setMatrix(m_savedMatrix);
    // Cleared to transparent, or the last frame's picture would remain wherever the node now draws
    // nothing.
    r->clear(ccc4f(0, 0, 0, 0));
    m_bGrabbing = true;
}

bool CCGrid3D::keepsPicture() { return m_bKeepPicture && m_bHasPicture && m_pTexture && m_pTexture->getSDLTexture(); }

void CCGrid3D::afterDraw(CCNode* pTarget)
{
    CCRenderer* r = CCRenderer::sharedRenderer();
    if (m_bGrabbing) {
        m_bGrabbing = false;
        r->popRenderTarget();
        r->setMatrix(m_savedMatrix);
        m_bHasPicture = true;
        // The software renderer draws the bent page itself, from pixels it can
        // read; SDL keeps a render target's to itself.
        if (!r->makeReadableCopy(m_pTexture, m_pReadable)) CC_SAFE_RELEASE_NULL(m_pReadable);
    } else if (!keepsPicture()) {
        // Nothing was captured and no picture is kept, so there is no image to bend.
        return;
    }
    CCTexture2D* picture = m_pReadable ? m_pReadable : m_pTexture;

    const int gx = (int)m_sGridSize.width, gy = (int)m_sGridSize.height;
    const size_t n = m_vertices.size();
    m_drawVerts.resize(n);
    const float W = m_obWinSize.width, H = m_obWinSize.height;
    for (size_t i = 0; i < n; ++i) {
        const ccVertex3F& o = m_original[i];
        const ccVertex3F& v = m_vertices[i];
        // The shade becomes a grey vertex colour: 0.55 gives 255 * 0.55 = 140.25, rounded to 140.
        const GLubyte s = (GLubyte)std::lround(255.f * m_shade[i]);
        // Texture rows run top to bottom; the grid's y runs upwards.
        m_drawVerts[i] = {vertex2(v.x, v.y), ccc4(s, s, s, 255), tex2(o.x / W, 1.f - o.y / H)};
    }
    // Cells left in place are drawn first, merged into upright rectangles
    // (one per run of such cells along a row, runs of the same columns in
    // neighbouring rows merged): a renderer copies an upright rectangle far
    // faster than it fills many small triangles. Then the moved front cells by
    // layer; then the back of the paper on top.
    for (auto& list : m_indices) list.clear();
    // Exact comparison works because reset copies the original values. Height is not looked at,
    // since the mesh is drawn from x and y alone.
    auto plainCorner = [&](int i) {
        const ccVertex3F& o = m_original[(size_t)i];
        const ccVertex3F& v = m_vertices[(size_t)i];
        return v.x == o.x && v.y == o.y && m_shade[(size_t)i] >= 1.f && !m_back[(size_t)i] && m_layer[(size_t)i] == 0;
    };
    auto plainCell = [&](int x, int y) {
        return plainCorner(x * (gy + 1) + y) && plainCorner((x + 1) * (gy + 1) + y) &&
               plainCorner((x + 1) * (gy + 1) + y + 1) && plainCorner(x * (gy + 1) + y + 1);
    };
    struct Run {
        int x0, x1, y0, y1;  // cells [x0, x1) x [y0, y1)
    };
    std::vector<Run> open, rects;
    // The extra turn at y == gy finds no new runs; it only moves those still open into rects.
    for (int y = 0; y <= gy; ++y) {
        std::vector<Run> next;
        for (int x = 0; y < gy && x < gx;) {
            if (!plainCell(x, y)) {
                ++x;
                continue;
            }
            int end = x;
            while (end < gx && plainCell(end, y)) ++end;
            Run run{x, end, y, y + 1};
            // A run with the same columns as an open one takes over its y0, and the old one is
            // emptied so that it is not stored as well. Columns 0 to 3 plain in rows 0, 1 and 2
            // end as one rectangle with y0 = 0 and y1 = 3.
            for (Run& o : open) {
                if (o.x0 == x && o.x1 == end) {
                    run.y0 = o.y0;
                    o.x1 = o.x0;  // continued: not closed below
                }
            }
            next.push_back(run);
            x = end;
        }
        for (const Run& o : open)
            if (o.x1 > o.x0) rects.push_back(o);
        open.swap(next);
    }
    const ccBlendFunc blend = {CC_BLEND_SRC, CC_BLEND_DST};
    r->pushMatrix();
    // The corners are already in window points and the node's own matrix went into the capture, so
    // applying it again would move the picture twice.
    r->loadIdentity();
    for (const Run& run : rects) {
        const float x0 = run.x0 * m_obStep.x, x1 = run.x1 * m_obStep.x;
        const float y0 = run.y0 * m_obStep.y, y1 = run.y1 * m_obStep.y;
        // The texture's top is at v = 0, so the rectangle starts at its upper edge y1. With H =
        // 320, y0 = 80 and y1 = 160, v starts at 1 - 160/320 = 0.5 and spans 0.25.
        r->drawTextureRect(picture, CCRect(x0 / W, 1.f - y1 / H, (x1 - x0) / W, (y1 - y0) / H),
                           CCRect(x0, y0, x1 - x0, y1 - y0), blend);
    }
    int maxLayer = 0;
    for (int l : m_layer) maxLayer = std::max(maxLayer, l);
    // Indices are added lowest layer first, and their order in the list is the order of painting.
    // Layers count from 0.
    for (int layer = 0; layer <= maxLayer; ++layer) {
        for (int x = 0; x < gx; ++x) {
            for (int y = 0; y < gy; ++y) {
                const int a = x * (gy + 1) + y, b = (x + 1) * (gy + 1) + y, c = (x + 1) * (gy + 1) + y + 1,
                          d = x * (gy + 1) + y + 1;
                // A cell takes the highest layer among its corners, so one that straddles a fold
                // is drawn with the upper part.
                const int cellLayer = std::max(std::max(m_layer[(size_t)a], m_layer[(size_t)b]),
                                               std::max(m_layer[(size_t)c], m_layer[(size_t)d]));
                if (cellLayer != layer) continue;
                if (plainCorner(a) && plainCorner(b) && plainCorner(c) && plainCorner(d)) continue;  // in a rectangle
                // Two back corners are enough, so an evenly split cell counts as back.
                const bool back = m_back[(size_t)a] + m_back[(size_t)b] + m_back[(size_t)c] + m_back[(size_t)d] >= 2;
                std::vector<int>& list = back ? m_indices[1] : m_indices[0];
                list.insert(list.end(), {a, b, c, a, c, d});
            }
        }
    }
    if (!m_indices[0].empty())
        r->drawTriangles(picture, m_drawVerts.data(), (int)n, m_indices[0].data(), (int)m_indices[0].size(), blend);
    if (!m_indices[1].empty()) {
        // The back is drawn twice over the same triangles: first opaque shaded paper without a
        // texture, then the picture at low alpha. The copy leaves the front's colours in
        // m_drawVerts alone.
        std::vector<ccV2F_C4B_T2F> paper = m_drawVerts;
        for (size_t i = 0; i < n; ++i) {
            const float s = m_shade[i];
            paper[i].colors = ccc4((GLubyte)(kPaper.r * s), (GLubyte)(kPaper.g * s), (GLubyte)(kPaper.b * s), 255);
        }
        r->drawTriangles(nullptr, paper.data(), (int)n, m_indices[1].data(), (int)m_indices[1].size(), blend);
        for (size_t i = 0; i < n; ++i) paper[i].colors = ccc4(255, 255, 255, kShowThrough);
        r->drawTriangles(picture, paper.data(), (int)n, m_indices[1].data(), (int)m_indices[1].size(), blend);
    }
    r->popMatrix();
}

NS_CC_END
