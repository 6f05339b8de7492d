/*
 * Draws a picture in nine slices, so that it can be stretched to any size while its corners keep
 * theirs. The create and init variants lead to initWithTexture, which stores the texture, the part
 * of it to use and the cap insets; setCapInsets turns those insets into four side widths. On each
 * draw, sliceEdges lays the widths out in the node's current size, and draw pairs them with
 * texture coordinates to make a 4 by 4 grid of vertices. Size, colour and inset changes only store
 * values and mark the director dirty, as the geometry is rebuilt on each draw.
 */
#include "extensions/scale9/CCScale9Sprite.h"

#include <algorithm>

#include "base/CCDirector.h"
#include "platform/CCCommon.h"
#include "render/CCRenderer.h"
#include "sprites/CCSpriteFrame.h"
#include "sprites/CCSpriteFrameCache.h"
#include "sprites/CCTexture2D.h"
#include "sprites/CCTextureCache.h"

namespace cocos2d {
namespace extension {

namespace {

// Shared by the create functions: runs the given init on a new sprite, then returns it
// autoreleased, or deletes it and returns null if init fails.
template <class F>
CCScale9Sprite* build(F init)
{
    CCScale9Sprite* s = new CCScale9Sprite();
    if (init(s)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

bool isEmpty(const CCRect& r) { return r.size.width <= 0 || r.size.height <= 0; }

}  // namespace

CCScale9Sprite::~CCScale9Sprite() { CC_SAFE_RELEASE(m_pTexture); }

CCScale9Sprite* CCScale9Sprite::create()
{
    return build([](CCScale9Sprite* s) { return s->init(); });
}

CCScale9Sprite* CCScale9Sprite::create(const char* file)
{
    return build([&](CCScale9Sprite* s) { return s->initWithFile(file); });
}

CCScale9Sprite* CCScale9Sprite::create(const char* file, CCRect rect)
{
    return build([&](CCScale9Sprite* s) { return s->initWithFile(file, rect, CCRect()); });
}

CCScale9Sprite* CCScale9Sprite::create(const char* file, CCRect rect, CCRect capInsets)
{
    return build([&](CCScale9Sprite* s) { return s->initWithFile(file, rect, capInsets); });
}

CCScale9Sprite* CCScale9Sprite::create(CCRect capInsets, const char* file)
{
    return build([&](CCScale9Sprite* s) { return s->initWithFile(file, CCRect(), capInsets); });
}

CCScale9Sprite* CCScale9Sprite::createWithSpriteFrame(CCSpriteFrame* frame)
{
    return build([&](CCScale9Sprite* s) { return s->initWithSpriteFrame(frame, CCRect()); });
}

CCScale9Sprite* CCScale9Sprite::createWithSpriteFrame(CCSpriteFrame* frame, CCRect capInsets)
{
    return build([&](CCScale9Sprite* s) { return s->initWithSpriteFrame(frame, capInsets); });
}

CCScale9Sprite* CCScale9Sprite::createWithSpriteFrameName(const char* name)
{
    return createWithSpriteFrameName(name, CCRect());
}

// An unknown name is logged and gives null, so callers must check the result.
CCScale9Sprite* CCScale9Sprite::createWithSpriteFrameName(const char* name, CCRect capInsets)
{
    CCSpriteFrame* frame = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
    if (!frame) {
        CCLog("CCScale9Sprite: no sprite frame named \"%s\"", name ? name : "");
        return nullptr;
    }
    return createWithSpriteFrame(frame, capInsets);
}

// Succeeds without a texture; draw then returns at once until a later init or setSpriteFrame
// supplies one.
bool CCScale9Sprite::init() { return initWithTexture(nullptr, CCRect(), CCRect()); }

bool CCScale9Sprite::initWithFile(const char* file) { return initWithFile(file, CCRect(), CCRect()); }

bool CCScale9Sprite::initWithFile(const char* file, CCRect rect, CCRect capInsets)
{
    // A null or empty name never reaches the texture cache and fails like an image that cannot be
    // loaded.
    CCTexture2D* texture = file && *file ? CCTextureCache::sharedTextureCache()->addImage(file) : nullptr;
    if (!texture) {
        CCLog("CCScale9Sprite: cannot load image \"%s\"", file ? file : "");
        return false;
    }
    return initWithTexture(texture, rect, capInsets);
}

bool CCScale9Sprite::initWithSpriteFrame(CCSpriteFrame* frame, CCRect capInsets)
{
    if (!frame || !frame->getTexture()) return false;
    return initWithTexture(frame->getTexture(), frame->getRect(), capInsets);
}

bool CCScale9Sprite::initWithTexture(CCTexture2D* texture, CCRect rect, CCRect capInsets)
{
    if (!CCNodeRGBA::init()) return false;
    // Retain comes before release because the new texture may be the one already held, as when two
    // frames share a sheet; the other order could destroy it.
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(m_pTexture);
    m_pTexture = texture;
    // An empty rect stands for the whole texture.
    if (isEmpty(rect) && texture) rect = CCRect(0, 0, (float)texture->getPixelsWide(), (float)texture->getPixelsHigh());
    m_spriteRect = rect;
    m_originalSize = rect.size;
    m_preferredSize = m_originalSize;
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    // Must follow m_originalSize, from which the right and bottom insets are worked out.
    setCapInsets(capInsets);
    setContentSize(m_originalSize);
    return true;
}

// The rect is the stretchable centre, measured from the top left of the picture. For a 90 by 90
// picture, (10, 20, 50, 40) gives left 10, top 20, right 30 and bottom 30. An empty rect means
// equal thirds, 30 on each side. m_capInsets keeps the rect as it was asked for, so an empty one
// is worked out afresh for a new frame.
void CCScale9Sprite::setCapInsets(CCRect capInsets)
{
    m_capInsets = capInsets;
    float w = m_originalSize.width, h = m_originalSize.height;
    if (isEmpty(capInsets))
        m_capInsetsInternal = CCRect(w / 3, h / 3, w / 3, h / 3);
    else
        m_capInsetsInternal = capInsets;
    const CCRect& c = m_capInsetsInternal;
    m_insetLeft = c.origin.x;
    m_insetTop = c.origin.y;
    m_insetRight = w - c.origin.x - c.size.width;
    m_insetBottom = h - c.origin.y - c.size.height;
    CCDirector::markDirty();
}

// Rebuilds the centre rect from the four sides after one of them changes. With thirds of a 90 by
// 90 picture, setting left to 10 gives (10, 30, 50, 30). All four at zero means no insets were
// chosen, which brings the thirds back.
void CCScale9Sprite::updateInsetsFromSides()
{
    float w = m_originalSize.width, h = m_originalSize.height;
    if (m_insetLeft == 0 && m_insetTop == 0 && m_insetRight == 0 && m_insetBottom == 0) {
        setCapInsets(CCRect());
    } else {
        setCapInsets(CCRect(m_insetLeft, m_insetTop, w - m_insetLeft - m_insetRight, h - m_insetTop - m_insetBottom));
    }
}

void CCScale9Sprite::setInsetLeft(float v)
{
    m_insetLeft = v;
    updateInsetsFromSides();
}
void CCScale9Sprite::setInsetTop(float v)
{
    m_insetTop = v;
    updateInsetsFromSides();
}
void CCScale9Sprite::setInsetRight(float v)
{
    m_insetRight = v;
    updateInsetsFromSides();
}
void CCScale9Sprite::setInsetBottom(float v)
{
    m_insetBottom = v;
    updateInsetsFromSides();
}

void CCScale9Sprite::setSpriteFrame(CCSpriteFrame* frame)
{
    if (!frame || !frame->getTexture()) return;
    // initWithTexture resets the size to that of the new frame, so the size in use is saved first
    // and put back afterwards.
    CCSize keep = m_preferredSize;
    initWithTexture(frame->getTexture(), frame->getRect(), m_capInsets);
    setPreferredSize(keep);
}

void CCScale9Sprite::setPreferredSize(CCSize size)
{
    setContentSize(size);
    m_preferredSize = size;
}

// Records the size as the preferred one too, so the two agree whichever setter is used.
void CCScale9Sprite::setContentSize(const CCSize& size)
{
    CCNodeRGBA::setContentSize(size);
    m_preferredSize = size;
    CCDirector::markDirty();
}

void CCScale9Sprite::setColor(const ccColor3B& color)
{
    CCNodeRGBA::setColor(color);
    CCDirector::markDirty();
}

void CCScale9Sprite::setCentreDrawn(bool drawn)
{
    if (m_bCentreDrawn == drawn) return;
    m_bCentreDrawn = drawn;
    CCDirector::markDirty();
}

void CCScale9Sprite::setOpacity(GLubyte opacity)
{
    CCNodeRGBA::setOpacity(opacity);
    CCDirector::markDirty();
}

// Gives the x and y positions of the four grid lines in node space, from left to right and from
// bottom to top.
void CCScale9Sprite::sliceEdges(float xs[4], float ys[4])
{
    const CCSize& size = getContentSize();
    float left = m_insetLeft, right = m_insetRight, bottom = m_insetBottom, top = m_insetTop;
    // Smaller than its corners: the corners shrink together, nothing overlaps.
    if (left + right > size.width && left + right > 0) {
        // Both sides shrink by the same factor: insets of 30 and 30 in a width of 40 get k = 2/3
        // and become 20 and 20, leaving a middle of zero width.
        float k = size.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > size.height && bottom + top > 0) {
        float k = size.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    xs[0] = 0;
    xs[1] = left;
    xs[2] = size.width - right;
    xs[3] = size.width;
    ys[0] = 0;
    ys[1] = bottom;
    ys[2] = size.height - top;
    ys[3] = size.height;
}

void CCScale9Sprite::draw()
{
    if (!m_pTexture) return;
    float xs[4], ys[4];
    sliceEdges(xs, ys);
    const CCRect& r = m_spriteRect;
    float pw = (float)std::max(1u, m_pTexture->getPixelsWide());
    float ph = (float)std::max(1u, m_pTexture->getPixelsHigh());
    // Texture coordinates of the slice edges (v grows downwards).
    float us[4] = {r.origin.x / pw, (r.origin.x + m_insetLeft) / pw, (r.origin.x + r.size.width - m_insetRight) / pw,
                   (r.origin.x + r.size.width) / pw};
    // Listed from the bottom edge up to match ys, so the values fall as j rises.
    float vs[4] = {(r.origin.y + r.size.height) / ph, (r.origin.y + r.size.height - m_insetBottom) / ph,
                   (r.origin.y + m_insetTop) / ph, r.origin.y / ph};
    ccColor3B c = getDisplayedColor();
    ccColor4B color = {c.r, c.g, c.b, getDisplayedOpacity()};

    // Neighbouring slices share vertices, so 16 are enough for all nine.
    ccV2F_C4B_T2F verts[16];
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) verts[j * 4 + i] = ccV2F_C4B_T2F{vertex2(xs[i], ys[j]), color, tex2(us[i], vs[j])};
    // Room for nine slices of two triangles, 9 * 6 = 54; without the centre only 48 are used,
    // which is why n is passed on.
    int indices[54];
    int n = 0;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !m_bCentreDrawn) continue;
            // Rows are four vertices apart, so the top corners are 4 further on: slice i = 1, j =
            // 0 uses 1, 2, 5 and 6. Both triangles run counter-clockwise.
            int bl = j * 4 + i, br = bl + 1, tl = bl + 4, tr = tl + 1;
            int quad[6] = {bl, br, tl, br, tr, tl};
            for (int k : quad) indices[n++] = k;
        }
    CCRenderer::sharedRenderer()->drawTriangles(m_pTexture, verts, 16, indices, n, m_blendFunc);
}

}  // namespace extension
}  // namespace cocos2d
