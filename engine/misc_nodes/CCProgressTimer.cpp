/*
 * Draws the part of a sprite that matches a percentage, as a bar or as a sweep round a midpoint.
 * The setters store clamped or plain values and mark the director dirty; no geometry is kept. On
 * each draw, visiblePolygon works out the shown area in unit coordinates, and draw scales it to
 * the content size, maps it onto the sprite's texture rectangle and submits it as a triangle fan.
 * The sprite is retained and serves as the source of texture, colour and blending; its own draw is
 * not called here.
 */
#include "misc_nodes/CCProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "base/CCDirector.h"
#include "render/CCRenderer.h"
#include "sprites/CCSprite.h"
#include "sprites/CCTexture2D.h"

NS_CC_BEGIN

namespace {

const float kTwoPi = 6.28318530718f;

// Where a ray from m in direction d leaves the unit square.
CCPoint exitPoint(const CCPoint& m, const CCPoint& d)
{
    // The nearest edge in the ray's direction wins: from (0.5, 0.5) towards (1, 0), t is 0.5 and
    // the exit (1, 0.5). Components close to zero are skipped to avoid a huge or undefined
    // quotient; if both are, the result is m itself.
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (1 - m.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -m.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1 - m.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -m.y / d.y);
    if (t > 1e8f) t = 0;
    return CCPoint(m.x + d.x * t, m.y + d.y * t);
}

}  // namespace

CCProgressTimer::~CCProgressTimer() { CC_SAFE_RELEASE(m_pSprite); }

CCProgressTimer* CCProgressTimer::create(CCSprite* sp)
{
    CCProgressTimer* p = new CCProgressTimer();
    if (p->initWithSprite(sp)) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

bool CCProgressTimer::initWithSprite(CCSprite* sp)
{
    if (!CCNodeRGBA::init()) return false;
    setPercentage(0.0f);
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_eType = kCCProgressTimerTypeRadial;
    m_bReverseDirection = false;
    setMidpoint(CCPoint(0.5f, 0.5f));
    setBarChangeRate(CCPoint(1, 1));
    // A null sprite is accepted: the size becomes zero and draw does nothing until a sprite is
    // set.
    setSprite(sp);
    return true;
}

void CCProgressTimer::changed() { CCDirector::markDirty(); }

void CCProgressTimer::setType(CCProgressTimerType type)
{
    m_eType = type;
    changed();
}

void CCProgressTimer::setPercentage(float fPercentage)
{
    float p = std::max(0.f, std::min(100.f, fPercentage));
    // Setting the same value again, as an action may do every frame, causes no redraw.
    if (p == m_fPercentage) return;
    m_fPercentage = p;
    changed();
}

void CCProgressTimer::setSprite(CCSprite* pSprite)
{
    if (pSprite == m_pSprite) return;
    CC_SAFE_RETAIN(pSprite);
    CC_SAFE_RELEASE(m_pSprite);
    m_pSprite = pSprite;
    // The size is taken once, here. If the sprite's size changes later, the timer keeps the old
    // one until another sprite is set.
    setContentSize(m_pSprite ? m_pSprite->getContentSize() : CCSize(0, 0));
    changed();
}

void CCProgressTimer::setReverseDirection(bool reverse)
{
    m_bReverseDirection = reverse;
    changed();
}

void CCProgressTimer::setMidpoint(const CCPoint& point)
{
    m_tMidpoint = CCPoint(std::max(0.f, std::min(1.f, point.x)), std::max(0.f, std::min(1.f, point.y)));
    changed();
}

void CCProgressTimer::setColor(const ccColor3B& color)
{
    if (m_pSprite) m_pSprite->setColor(color);
    CCNodeRGBA::setColor(color);
    changed();
}

// The sprite's value comes first, so a colour set directly on the sprite is reported too.
const ccColor3B& CCProgressTimer::getColor() { return m_pSprite ? m_pSprite->getColor() : CCNodeRGBA::getColor(); }

GLubyte CCProgressTimer::getOpacity() { return m_pSprite ? m_pSprite->getOpacity() : CCNodeRGBA::getOpacity(); }

void CCProgressTimer::setOpacity(GLubyte opacity)
{
    if (m_pSprite) m_pSprite->setOpacity(opacity);
    CCNodeRGBA::setOpacity(opacity);
    changed();
}

void CCProgressTimer::setAnchorPoint(const CCPoint& anchorPoint) { CCNode::setAnchorPoint(anchorPoint); }

std::vector<CCPoint> CCProgressTimer::visiblePolygon()
{
    std::vector<CCPoint> out;
    float alpha = m_fPercentage / 100.f;
    if (alpha <= 0) return out;

    if (m_eType == kCCProgressTimerTypeBar) {
        CCPoint rate = m_tBarChangeRate;
        // Half the bar's size per axis. At 25 percent with rate (1, 0) this is (0.125, 0.5): a
        // quarter of the width, the full height.
        CCPoint offset((1 - rate.x + alpha * rate.x) * 0.5f, (1 - rate.y + alpha * rate.y) * 0.5f);
        CCPoint lo = m_tMidpoint - offset, hi = m_tMidpoint + offset;
        // A bar that would stick out on one side grows on the other instead.
        if (lo.x < 0) {
            // With midpoint x = 0, that bar spans -0.125 to 0.125 and is moved to 0 to 0.25,
            // keeping its width.
            hi.x += -lo.x;
            lo.x = 0;
        }
        if (hi.x > 1) {
            lo.x -= hi.x - 1;
            hi.x = 1;
        }
        if (lo.y < 0) {
            hi.y += -lo.y;
            lo.y = 0;
        }
        if (hi.y > 1) {
            lo.y -= hi.y - 1;
            hi.y = 1;
        }
        // Moving the bar back from the far edge can leave the low side slightly below 0 through
        // rounding.
        lo.x = std::max(0.f, lo.x);
        lo.y = std::max(0.f, lo.y);
        if (hi.x - lo.x <= 0 || hi.y - lo.y <= 0) return out;
        out = {lo, CCPoint(hi.x, lo.y), hi, CCPoint(lo.x, hi.y)};
        return out;
    }

    // A full sweep is the whole square, whatever the midpoint or direction.
    if (alpha >= 1) {
        out = {CCPoint(0, 0), CCPoint(1, 0), CCPoint(1, 1), CCPoint(0, 1)};
        return out;
    }
    // Clockwise from twelve o'clock (anticlockwise when reversed).
    const CCPoint m = m_tMidpoint;
    const float sweep = alpha * kTwoPi;
    const float sign = m_bReverseDirection ? -1.f : 1.f;
    // Sine for x and cosine for y make angle 0 point up and growing angles turn clockwise; the
    // sign mirrors x for the reverse.
    auto dir = [&](float a) { return CCPoint(sign * std::sin(a), std::cos(a)); };
    std::vector<float> angles = {0.f, sweep};
    const CCPoint corners[4] = {CCPoint(0, 0), CCPoint(1, 0), CCPoint(1, 1), CCPoint(0, 1)};
    for (const CCPoint& c : corners) {
        // The inverse of dir, brought into 0 to two pi. Corners inside the sweep must become
        // vertices, or the outline would cut straight across them. At 25 percent from the centre
        // only (1, 1) qualifies, giving the midpoint, (0.5, 1), (1, 1) and (1, 0.5).
        float a = std::atan2(sign * (c.x - m.x), c.y - m.y);
        if (a < 0) a += kTwoPi;
        if (a > 0 && a < sweep) angles.push_back(a);
    }
    // Corners were added in a fixed order, but a fan needs its rim points in order of angle.
    std::sort(angles.begin(), angles.end());
    out.push_back(m);
    for (float a : angles) out.push_back(exitPoint(m, dir(a)));
    return out;
}

void CCProgressTimer::draw()
{
    if (!m_pSprite || !m_pSprite->getTexture()) return;
    std::vector<CCPoint> poly = visiblePolygon();
    if (poly.size() < 3) return;

    CCTexture2D* tex = m_pSprite->getTexture();
    const CCRect& r = m_pSprite->getTextureRect();
    // At least 1, so an empty texture cannot cause a division by zero.
    float pw = (float)std::max(1u, tex->getPixelsWide()), ph = (float)std::max(1u, tex->getPixelsHigh());
    const CCSize& size = getContentSize();
    ccColor3B c = m_pSprite->getDisplayedColor();
    ccColor3B own = getDisplayedColor();
    GLubyte opacity = (GLubyte)(m_pSprite->getDisplayedOpacity() * getDisplayedOpacity() / 255);
    ccColor4B color = {(GLubyte)(c.r * own.r / 255), (GLubyte)(c.g * own.g / 255), (GLubyte)(c.b * own.b / 255),
                       opacity};

    std::vector<ccV2F_C4B_T2F> verts;
    verts.reserve(poly.size());
    for (const CCPoint& p : poly) {
        // Flipping mirrors only the texture lookup, so the shown area stays on the same side of
        // the node.
        float fx = m_pSprite->isFlipX() ? 1 - p.x : p.x;
        float fy = m_pSprite->isFlipY() ? 1 - p.y : p.y;
        ccV2F_C4B_T2F v;
        v.vertices = vertex2(p.x * size.width, p.y * size.height);
        v.colors = color;
        // Texture rows count downwards while p.y counts upwards, hence 1 - fy.
        v.texCoords = tex2((r.origin.x + fx * r.size.width) / pw, (r.origin.y + (1 - fy) * r.size.height) / ph);
        verts.push_back(v);
    }
    std::vector<int> indices;
    for (size_t i = 1; i + 1 < verts.size(); ++i) {
        // Every triangle starts at the first vertex: four vertices give 0 1 2 and 0 2 3.
        indices.push_back(0);
        indices.push_back((int)i);
        indices.push_back((int)i + 1);
    }
    CCRenderer::sharedRenderer()->drawTriangles(tex, verts.data(), (int)verts.size(), indices.data(),
                                                (int)indices.size(), m_pSprite->getBlendFunc());
}

NS_CC_END
