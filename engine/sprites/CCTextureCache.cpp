/*
 * Keeps one texture per resolved file path and shares it among callers, holding a single reference
 * to each entry. Names go through CCFileUtils first, so spellings that resolve to the same path
 * share one entry. Requests that count as use are stamped in m_lastAsked with the current
 * m_period, and the sweeps weigh that stamp together with retainCount() to decide what may go.
 * Asynchronous requests load at once as well; the callback alone waits, queued in m_async until
 * the scheduler runs deliverAsync().
 */
#include "sprites/CCTextureCache.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "sprites/CCImage.h"
#include "sprites/CCTexture2D.h"

NS_CC_BEGIN

static CCTextureCache* s_sharedTextureCache = nullptr;

CCTextureCache* CCTextureCache::sharedTextureCache()
{
    if (!s_sharedTextureCache) s_sharedTextureCache = new CCTextureCache();
    return s_sharedTextureCache;
}

// The pointer is cleared as well as released, so the next sharedTextureCache() call builds a new,
// empty cache.
void CCTextureCache::purgeSharedTextureCache() { CC_SAFE_RELEASE_NULL(s_sharedTextureCache); }

CCTextureCache::CCTextureCache() {}

CCTextureCache::~CCTextureCache()
{
    for (auto& kv : m_textures) kv.second->release();
    // Undelivered items still own the two references taken in addImageAsync(). They are given back
    // here without calling the selectors.
    for (AsyncItem& a : m_async) {
        a.texture->release();
        a.target->release();
    }
    CCDirector::sharedDirector()->getScheduler()->unscheduleAllForTarget(this);
}

const char* CCTextureCache::description() { return "<CCTextureCache>"; }

CCDictionary* CCTextureCache::snapshotTextures()
{
    CCDictionary* d = CCDictionary::create();
    for (auto& kv : m_textures) d->setObject(kv.second, kv.first);
    return d;
}

CCTexture2D* CCTextureCache::addImage(const char* path)
{
    if (!path || !*path) return nullptr;
    std::string full = CCFileUtils::sharedFileUtils()->fullPathForFilename(path);
    // Stamped before the lookup, so a cache hit also counts as recent use and protects the texture
    // from the next sweep.
    noteAsked(full);
    auto it = m_textures.find(full);
    if (it != m_textures.end()) return it->second;
    CCTexture2D* tex = new CCTexture2D();
    // Straight into the texture where the renderer allows it; otherwise
    // decoded first and uploaded at the first draw.
    if (!tex->initWithPictureFile(full)) {
        CCImage image;
        if (!image.initWithImageFile(full.c_str())) {
            tex->release();
            CCLog("cocos2d: CCTextureCache: couldn't add image:%s in CCTextureCache", path);
            return nullptr;
        }
        if (!tex->initWithImage(&image)) {
            tex->release();
            CCLog("cocos2d: CCTextureCache: couldn't create texture for file:%s in CCTextureCache", path);
            return nullptr;
        }
    }
    tex->setFilePath(full);
    m_textures[full] = tex;  // the cache's reference
    return tex;
}

void CCTextureCache::addImageAsync(const char* path, CCObject* target, SEL_CallFuncO selector)
{
    // The load happens even without a target or selector, which makes such a call a plain preload.
    // When loading fails the selector is not called, so the target hears nothing.
    CCTexture2D* tex = addImage(path);
    if (!target || !selector) return;
    if (tex)
        tex->retain();
    else
        return;
    target->retain();
    // The queue's own references keep texture and target alive until delivery, even if the cache
    // drops the texture in between.
    m_async.push_back({tex, target, selector});
    CCDirector::sharedDirector()->getScheduler()->scheduleSelector(schedule_selector(CCTextureCache::deliverAsync),
                                                                   this, 0, false);
}

void CCTextureCache::deliverAsync(float)
{
    std::vector<AsyncItem> items;
    // The queue is emptied and the selector unscheduled before any callback runs. A callback may
    // call addImageAsync() again: its item then lands in the fresh m_async instead of growing the
    // vector being walked, and its scheduling is not undone here.
    items.swap(m_async);
    CCDirector::sharedDirector()->getScheduler()->unscheduleSelector(schedule_selector(CCTextureCache::deliverAsync),
                                                                     this);
    for (AsyncItem& a : items) {
        (a.target->*a.selector)(a.texture);
        a.texture->release();
        a.target->release();
    }
}

// A key that is already cached wins: the existing texture comes back and the image is ignored.
// Without a key nothing is cached, and the caller must retain the autoreleased result to keep it.
CCTexture2D* CCTextureCache::addUIImage(CCImage* image, const char* key)
{
    if (!image) return nullptr;
    std::string k;
    if (key) {
        k = CCFileUtils::sharedFileUtils()->fullPathForFilename(key);
        noteAsked(k);
        auto it = m_textures.find(k);
        if (it != m_textures.end()) return it->second;
    }
    CCTexture2D* tex = new CCTexture2D();
    if (!tex->initWithImage(image)) {
        tex->release();
        return nullptr;
    }
    if (key) {
        tex->setFilePath(k);
        m_textures[k] = tex;
    } else {
        tex->autorelease();
    }
    return tex;
}

CCTexture2D* CCTextureCache::textureForKey(const char* key)
{
    if (!key) return nullptr;
    std::string full = CCFileUtils::sharedFileUtils()->fullPathForFilename(key);
    auto it = m_textures.find(full);
    if (it == m_textures.end()) return nullptr;
    // Stamped on a hit only, unlike addImage(), which also records paths that then fail to load.
    noteAsked(full);
    return it->second;
}

bool CCTextureCache::hasTexture(const char* key) const
{
    return key && m_textures.count(CCFileUtils::sharedFileUtils()->fullPathForFilename(key)) != 0;
}

void CCTextureCache::removeAllTextures()
{
    std::map<std::string, CCTexture2D*> textures;
    // The map is emptied before the first release, so code reached from a texture's destruction
    // finds no half-removed entries. Textures held elsewhere live on, and a later addImage() of
    // the same path makes a second one.
    textures.swap(m_textures);
    for (auto& kv : textures) kv.second->release();
}

void CCTextureCache::removeUnusedTextures()
{
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // A count of 1 is the cache's own reference. Textures waiting in m_async have a further
        // one and stay.
        if (it->second->retainCount() == 1) {
            it->second->release();
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void CCTextureCache::releaseUnusedTextures()
{
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        auto asked = m_lastAsked.find(it->first);
        // With m_period at 5, a key stamped 4 or 5 is recent (age 1 or 0), while one stamped 3 has
        // age 2 and may go. A key without a record counts as old.
        const bool recent = asked != m_lastAsked.end() && m_period - asked->second < 2;
        if (it->second->retainCount() == 1 && !recent) {
            it->second->release();
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
    // Keys asked for long ago (kept or not) need no record any more.
    for (auto it = m_lastAsked.begin(); it != m_lastAsked.end();)
        it = m_period - it->second >= 2 ? m_lastAsked.erase(it) : std::next(it);
    // Advanced last, because both loops measure age against the period now ending. Advancing first
    // would turn the age of 1 above into 2 and drop pictures one call early.
    ++m_period;
}

void CCTextureCache::releaseLargeUnusedTextures(size_t minBytes)
{
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        CCTexture2D* t = it->second;
        auto asked = m_lastAsked.find(it->first);
        const bool sinceChange = asked != m_lastAsked.end() && asked->second == m_period;
        // The cast comes first so the whole product is computed in size_t. At 4 bytes a pixel,
        // 1024 x 1024 gives 4194304 bytes, and a texture of exactly minBytes goes too.
        if (t->retainCount() == 1 && !sinceChange && (size_t)t->getPixelsWide() * t->getPixelsHigh() * 4 >= minBytes) {
            t->release();
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void CCTextureCache::removeTexture(CCTexture2D* texture)
{
    if (!texture) return;
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // The release may destroy the texture, so the rest of the loop just compares the address
        // and does not use the object.
        if (it->second == texture) {
            it->second->release();
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void CCTextureCache::removeTextureForKey(const char* key)
{
    if (!key) return;
    std::string full = CCFileUtils::sharedFileUtils()->fullPathForFilename(key);
    auto it = m_textures.find(full);
    // The second lookup takes the key as given, for a caller passing a stored full path that now
    // resolves differently.
    if (it == m_textures.end()) it = m_textures.find(key);
    if (it == m_textures.end()) return;
    it->second->release();
    m_textures.erase(it);
}

void CCTextureCache::dumpCachedTextureInfo()
{
    unsigned long bytes = 0;
    for (auto& kv : m_textures) {
        CCTexture2D* t = kv.second;
        // Counts 4 bytes a pixel from the dimensions, whether or not the pixels have been
        // uploaded: 1024 x 768 adds 3145728 bytes, shown as 3072 KB.
        bytes += t->getPixelsWide() * t->getPixelsHigh() * 4;
        CCLog("cocos2d: \"%s\" rc=%u id=%u %u x %u", kv.first.c_str(), t->retainCount(), t->getName(),
              t->getPixelsWide(), t->getPixelsHigh());
    }
    CCLog("cocos2d: CCTextureCache dumpDebugInfo: %u textures, for %lu KB", (unsigned)m_textures.size(), bytes / 1024);
}

NS_CC_END
