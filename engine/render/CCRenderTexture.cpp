#include "render/CCRenderTexture.h"

#include "base/CCDirector.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "render/CCRenderer.h"
#include "sprites/CCSprite.h"
#include "sprites/CCTexture2D.h"
#include "sprites/CCTextureCache.h"

NS_CC_BEGIN

CCRenderTexture::CCRenderTexture() = default;

CCRenderTexture::~CCRenderTexture()
{
    if (m_bDrawing) end();
    CC_SAFE_RELEASE(m_pSprite);
    CC_SAFE_RELEASE(m_pTexture);
}

CCRenderTexture* CCRenderTexture::create(int w, int h) { return create(w, h, kCCTexture2DPixelFormat_RGBA8888); }

CCRenderTexture* CCRenderTexture::create(int w, int h, CCTexture2DPixelFormat eFormat)
{
    CCRenderTexture* rt = new CCRenderTexture();
    if (rt->initWithWidthAndHeight(w, h, eFormat)) {
        rt->autorelease();
        return rt;
    }
    delete rt;
    return nullptr;
}

bool CCRenderTexture::initWithWidthAndHeight(int w, int h, CCTexture2DPixelFormat eFormat)
{
    if (w <= 0 || h <= 0) {
        CCLog("CCRenderTexture: invalid size %dx%d", w, h);
        return false;
    }
    if (!CCNode::init()) return false;
    m_pTexture = new CCTexture2D();
    if (!m_pTexture->initAsRenderTarget((unsigned)w, (unsigned)h)) {
        CCLog("CCRenderTexture: could not make a %dx%d texture", w, h);
        CC_SAFE_RELEASE_NULL(m_pTexture);
        return false;
    }
    CCSprite* sprite = CCSprite::createWithTexture(m_pTexture);
    if (!sprite) return false;
    setSprite(sprite);
    m_bCleared = m_bBlank = true;
    return true;
}

void CCRenderTexture::setSprite(CCSprite* sprite)
{
    if (sprite == m_pSprite) return;
    CC_SAFE_RETAIN(sprite);
    CC_SAFE_RELEASE(m_pSprite);
    m_pSprite = sprite;
    CCDirector::markDirty();
}

void CCRenderTexture::begin()
{
    if (m_bDrawing) return;
    CCRenderer* renderer = CCRenderer::sharedRenderer();
    renderer->pushRenderTarget(m_pTexture);
    m_bDrawing = true;
    m_bCleared = m_bBlank = false;
}

void CCRenderTexture::beginWithClear(float r, float g, float b, float a)
{
    begin();
    CCRenderer::sharedRenderer()->clear(ccc4f(r, g, b, a));
}

void CCRenderTexture::end()
{
    if (!m_bDrawing) return;
    CCRenderer* renderer = CCRenderer::sharedRenderer();
    renderer->popRenderTarget();
    m_bDrawing = false;
    // The picture changed: whoever shows it must draw again, unless this is
    // the frame being drawn and it has not shown the picture yet (a canvas
    // stamped just before it is drawn): the frame shows the new picture, and
    // another frame would draw nothing new.
    if (renderer->frameMayShow(m_pTexture)) CCDirector::markDirty();
}

void CCRenderTexture::clear(float r, float g, float b, float a)
{
    const bool blank = r == 0 && g == 0 && b == 0 && a == 0;
    if (blank && m_bBlank && !m_bDrawing) return;
    beginWithClear(r, g, b, a);
    end();
    // Only a clear on its own leaves it empty: after beginWithClear the
    // caller draws before end.
    m_bCleared = a <= 0;
    m_bBlank = blank;
}

void CCRenderTexture::visit()
{
    if (!m_bVisible) return;
    CCRenderer* renderer = CCRenderer::sharedRenderer();
    renderer->pushMatrix();
    transform();
    // A texture cleared to transparent and not drawn into since shows
    // nothing when blended over what lies below: it costs no blend (painting
    // screens keep several such layers). Other blend modes still draw it.
    const bool showsNothing = m_bCleared && m_pSprite && m_pSprite->getBlendFunc().dst == GL_ONE_MINUS_SRC_ALPHA;
    if (m_pSprite && !showsNothing) m_pSprite->visit();
    draw();
    // Children drawn on top of the picture, in z order.
    if (m_pChildren) {
        sortAllChildren();
        for (CCObject* obj : m_pChildren->getVector()) static_cast<CCNode*>(obj)->visit();
    }
    renderer->popMatrix();
    m_uOrderOfArrival = 0;
}

void CCRenderTexture::draw() {}

CCImage* CCRenderTexture::newCCImage(bool flipImage)
{
    if (!m_pTexture) return nullptr;
    if (m_bDrawing) {
        // Reading while drawing into it would read the unfinished target.
        CCLog("CCRenderTexture: newCCImage called between begin and end");
        return nullptr;
    }
    return m_pTexture->newImage();
}

std::string CCRenderTexture::pathForSavedFile(const char* name)
{
    return CCFileUtils::sharedFileUtils()->getWritablePath() + (name ? name : "");
}

bool CCRenderTexture::saveToFile(const char* name, tCCImageFormat format)
{
    if (!name || !*name) return false;
    return writeImage(pathForSavedFile(name), format == kCCImageFormatPNG);
}

bool CCRenderTexture::saveToFile(const char* fullPath)
{
    if (!fullPath || !*fullPath) return false;
    return writeImage(fullPath, true);
}

namespace {
// Drawing with alpha blending into a target leaves its colours multiplied by
// their alpha; a picture file wants them plain.
void unpremultiply(CCImage* image)
{
    unsigned char* p = image->getData();
    const int n = image->getDataLen();
    for (int i = 0; i + 3 < n; i += 4) {
        const unsigned a = p[i + 3];
        if (a == 0 || a == 255) continue;
        for (int c = 0; c < 3; ++c) {
            const unsigned v = (p[i + c] * 255u + a / 2) / a;
            p[i + c] = (unsigned char)(v > 255u ? 255u : v);
        }
    }
}
}  // namespace

bool CCRenderTexture::writeImage(const std::string& fullPath, bool keepAlpha)
{
    CCImage* image = newCCImage(true);
    if (!image) return false;
    unpremultiply(image);
    CCTextureCache::sharedTextureCache()->removeTextureForKey(fullPath.c_str());
    const bool ok = image->saveToFile(fullPath.c_str(), !keepAlpha);
    image->release();
    if (!ok) CCLog("CCRenderTexture: could not write %s", fullPath.c_str());
    return ok;
}

NS_CC_END
