/*
 * Keeps a list of recent head positions, oldest first, and draws them as a textured strip of
 * triangles. setPosition only records where the head is; update ages the stored points, drops the
 * dead ones and adds the head if it has moved far enough; draw rebuilds the whole mesh from what
 * is left. Nothing is added until a first position has been given.
 */
#include "misc_nodes/CCMotionStreak.h"

#include <algorithm>
#include <cmath>

#include "base/CCDirector.h"
#include "base/CCPointExtension.h"
#include "render/CCRenderer.h"
#include "sprites/CCTexture2D.h"
#include "sprites/CCTextureCache.h"

NS_CC_BEGIN

CCMotionStreak::~CCMotionStreak() { CC_SAFE_RELEASE(m_pTexture); }

CCMotionStreak* CCMotionStreak::create(float fade, float minSeg, float stroke, const ccColor3B& color, const char* path)
{
    CCMotionStreak* s = new CCMotionStreak();
    if (s->initWithFade(fade, minSeg, stroke, color, path)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

CCMotionStreak* CCMotionStreak::create(float fade, float minSeg, float stroke, const ccColor3B& color,
                                       CCTexture2D* texture)
{
    CCMotionStreak* s = new CCMotionStreak();
    if (s->initWithFade(fade, minSeg, stroke, color, texture)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

bool CCMotionStreak::initWithFade(float fade, float minSeg, float stroke, const ccColor3B& color, const char* path)
{
    // A null or empty path gives a ribbon without a texture, and initialisation still succeeds.
    CCTexture2D* texture = path && *path ? CCTextureCache::sharedTextureCache()->addImage(path) : nullptr;
    return initWithFade(fade, minSeg, stroke, color, texture);
}

bool CCMotionStreak::initWithFade(float fade, float minSeg, float stroke, const ccColor3B& color, CCTexture2D* texture)
{
    if (!CCNodeRGBA::init()) return false;
    // The base version is named because the override would move the ribbon's head instead of the
    // node. The node stays at the origin so that points given in the parent's space can be used as
    // vertices unchanged.
    CCNode::setPosition(CCPoint(0, 0));
    setAnchorPoint(CCPoint(0, 0));
    ignoreAnchorPointForPosition(true);
    m_bStartingPositionInitialized = false;
    m_tPositionR = CCPoint(0, 0);
    m_bFastMode = true;
    // A minSeg of -1 means a fifth of the stroke. The value is then squared to compare with
    // squared distances: a stroke of 10 gives 2, stored as 4.
    m_fMinSeg = (minSeg == -1.0f) ? stroke / 5.0f : minSeg;
    m_fMinSeg *= m_fMinSeg;
    m_fStroke = stroke;
    // Life lost per second. Without a fade time the rate is so high that a point dies at the next
    // ordinary update.
    m_fFadeDelta = fade > 0 ? 1.0f / fade : 1e6f;
    // Room for one point per frame at 60 frames a second, plus two: a fade of 0.5 gives 32.
    m_uMaxPoints = (unsigned int)(fade * 60.0f) + 2;
    m_points.clear();
    m_points.reserve(m_uMaxPoints);
    setTexture(texture);
    setColor(color);
    scheduleUpdate();
    return true;
}

void CCMotionStreak::setTexture(CCTexture2D* texture)
{
    if (texture == m_pTexture) return;
    // Retain before release, so the new texture cannot be lost if the old one held the last
    // reference to it.
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(m_pTexture);
    m_pTexture = texture;
}

void CCMotionStreak::setPosition(const CCPoint& position)
{
    m_bStartingPositionInitialized = true;
    m_tPositionR = position;
}

void CCMotionStreak::tintWithColor(const ccColor3B& colors) { setColor(colors); }

void CCMotionStreak::reset()
{
    m_points.clear();
    CCDirector::markDirty();
}

void CCMotionStreak::update(float delta)
{
    if (!m_bStartingPositionInitialized) return;
    // Taken before the dead points go, so the frame that removes the last of them is still
    // redrawn.
    bool changed = !m_points.empty();
    float fade = delta * m_fFadeDelta;
    for (Point& p : m_points) p.life -= fade;
    m_points.erase(std::remove_if(m_points.begin(), m_points.end(), [](const Point& p) { return p.life <= 0; }),
                   m_points.end());

    // A full list takes no new point until an old one has faded; nothing is evicted early.
    bool append = m_points.size() < m_uMaxPoints;
    if (append && !m_points.empty()) {
        size_t n = m_points.size();
        bool nearLast = ccpDistanceSQ(m_points[n - 1].position, m_tPositionR) < m_fMinSeg;
        // The point before the last is checked too, with twice the squared distance, to skip a
        // head that doubles back. With 4 as the squared minimum and points at (0, 0) and (2, 0), a
        // head at (0, 1) is far enough from the last (5) but too near the first (1 < 8).
        bool nearPrev = n >= 2 && ccpDistanceSQ(m_points[n - 2].position, m_tPositionR) < m_fMinSeg * 2.0f;
        if (nearLast || nearPrev) append = false;
    }
    if (append) {
        m_points.push_back(Point{m_tPositionR, 1.0f});
        changed = true;
    }
    if (changed) CCDirector::markDirty();
}

void CCMotionStreak::draw()
{
    size_t n = m_points.size();
    // One point has no direction, and v below would divide by zero.
    if (n < 2) return;
    ccColor3B c = getDisplayedColor();
    float opacity = getDisplayedOpacity() / 255.f;
    float half = m_fStroke / 2;

    std::vector<ccV2F_C4B_T2F> verts(n * 2);
    for (size_t i = 0; i < n; ++i) {
        // The ribbon's side at a point is perpendicular to the path through it.
        CCPoint a = m_points[i == 0 ? 0 : i - 1].position;
        CCPoint b = m_points[i + 1 < n ? i + 1 : i].position;
        CCPoint d = b - a;
        float len = d.getLength();
        // The path direction turned a quarter to the left: (3, 4) gives (-0.8, 0.6). Neighbours at
        // the same place give no direction, so straight up stands in.
        CCPoint perp = len > 0 ? CCPoint(-d.y / len, d.x / len) : CCPoint(0, 1);
        const CCPoint& p = m_points[i].position;
        GLubyte alpha = (GLubyte)std::max(0.f, std::min(255.f, m_points[i].life * 255.f * opacity));
        ccColor4B col = {c.r, c.g, c.b, alpha};
        // Runs from 0 at the oldest point to 1 at the newest, by count and not by distance, so the
        // texture shifts as points come and go.
        float v = (float)i / (float)(n - 1);
        verts[2 * i] = ccV2F_C4B_T2F{vertex2(p.x + perp.x * half, p.y + perp.y * half), col, tex2(0, v)};
        verts[2 * i + 1] = ccV2F_C4B_T2F{vertex2(p.x - perp.x * half, p.y - perp.y * half), col, tex2(1, v)};
    }
    std::vector<int> indices;
    indices.reserve((n - 1) * 6);
    for (size_t i = 0; i + 1 < n; ++i) {
        int k = (int)(2 * i);
        // Two triangles join each pair of neighbouring points and share an edge: 0 1 2 and 1 3 2
        // for the first pair.
        indices.insert(indices.end(), {k, k + 1, k + 2, k + 1, k + 3, k + 2});
    }
    CCRenderer::sharedRenderer()->drawTriangles(m_pTexture, verts.data(), (int)verts.size(), indices.data(),
                                                (int)indices.size(), m_tBlendFunc);
}

NS_CC_END
