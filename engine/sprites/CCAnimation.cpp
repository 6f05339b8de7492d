/*
 * Builds frame animations and keeps them by name. An animation holds a list of frames, each a
 * sprite frame with a length in delay units; the seconds per unit belong to the animation, which
 * also carries the sum of the units. The shared cache can be filled from a property list: it loads
 * the sprite sheets named there, looks up the frames by name and stores the finished animations.
 * Ownership is by reference count.
 */
#include "sprites/CCAnimation.h"
#include "platform/CCCommon.h"
#include "sprites/CCSpriteFrame.h"
#include "sprites/CCSpriteFrameCache.h"
#include "sprites/CCTexture2D.h"
#include "sprites/CCTextureCache.h"

NS_CC_BEGIN

CCAnimationFrame::~CCAnimationFrame()
{
    CC_SAFE_RELEASE(m_pSpriteFrame);
    CC_SAFE_RELEASE(m_pUserInfo);
}

bool CCAnimationFrame::initWithSpriteFrame(CCSpriteFrame* spriteFrame, float delayUnits, CCDictionary* userInfo)
{
    setSpriteFrame(spriteFrame);
    setUserInfo(userInfo);
    m_fDelayUnits = delayUnits;
    return true;
}

// Retaining first matters when f is the object already held: releasing it first could destroy it
// before it is stored again.
void CCAnimationFrame::setSpriteFrame(CCSpriteFrame* f)
{
    CC_SAFE_RETAIN(f);
    CC_SAFE_RELEASE(m_pSpriteFrame);
    m_pSpriteFrame = f;
}

void CCAnimationFrame::setUserInfo(CCDictionary* info)
{
    CC_SAFE_RETAIN(info);
    CC_SAFE_RELEASE(m_pUserInfo);
    m_pUserInfo = info;
}

// The sprite frame and user info are copied too. copy() returns an owned reference and
// initWithSpriteFrame() takes its own, so the local ones are released afterwards. The caller owns
// the result.
CCObject* CCAnimationFrame::copyWithZone(CCZone*)
{
    CCAnimationFrame* copy = new CCAnimationFrame();
    CCSpriteFrame* frame = m_pSpriteFrame ? static_cast<CCSpriteFrame*>(m_pSpriteFrame->copy()) : nullptr;
    CCDictionary* info = m_pUserInfo ? static_cast<CCDictionary*>(m_pUserInfo->copy()) : nullptr;
    copy->initWithSpriteFrame(frame, m_fDelayUnits, info);
    CC_SAFE_RELEASE(frame);
    CC_SAFE_RELEASE(info);
    return copy;
}

CCAnimation::~CCAnimation() { CC_SAFE_RELEASE(m_pFrames); }

CCAnimation* CCAnimation::create()
{
    CCAnimation* a = new CCAnimation();
    a->init();
    a->autorelease();
    return a;
}

CCAnimation* CCAnimation::createWithSpriteFrames(CCArray* frames, float delay)
{
    CCAnimation* a = new CCAnimation();
    a->initWithSpriteFrames(frames, delay);
    a->autorelease();
    return a;
}

CCAnimation* CCAnimation::create(CCArray* frames, float delayPerUnit, unsigned int loops)
{
    CCAnimation* a = new CCAnimation();
    a->initWithAnimationFrames(frames, delayPerUnit, loops);
    a->autorelease();
    return a;
}

bool CCAnimation::init() { return initWithSpriteFrames(nullptr, 0.0f); }

// Each sprite frame lasts one unit, so delay is the seconds per frame: 8 frames at 0.1 give 8
// units and 0.8 seconds a pass. A null array, as init() passes, leaves an empty list, and entries
// that are not sprite frames are skipped.
bool CCAnimation::initWithSpriteFrames(CCArray* frames, float delay)
{
    m_uLoops = 1;
    m_fDelayPerUnit = delay;
    CCArray* list = new CCArray();
    setFrames(list);
    list->release();
    m_fTotalDelayUnits = 0;
    CCObject* o = nullptr;
    CCARRAY_FOREACH(frames, o)
    {
        CCSpriteFrame* f = dynamic_cast<CCSpriteFrame*>(o);
        if (!f) continue;
        CCAnimationFrame* af = new CCAnimationFrame();
        af->initWithSpriteFrame(f, 1, nullptr);
        m_pFrames->addObject(af);
        af->release();
        m_fTotalDelayUnits++;
    }
    return true;
}

// Takes frames with lengths of their own, so the total is a sum: units of 1, 2.5 and 1 give 4.5.
// The animation gets its own array, so later additions to the caller's array do not reach it.
bool CCAnimation::initWithAnimationFrames(CCArray* frames, float delayPerUnit, unsigned int loops)
{
    m_fDelayPerUnit = delayPerUnit;
    m_uLoops = loops;
    CCArray* list = CCArray::createWithArray(frames);
    setFrames(list);
    m_fTotalDelayUnits = 0;
    CCObject* o = nullptr;
    CCARRAY_FOREACH(m_pFrames, o)
    {
        if (auto* af = dynamic_cast<CCAnimationFrame*>(o)) m_fTotalDelayUnits += af->getDelayUnits();
    }
    return true;
}

// Leaves m_fTotalDelayUnits alone; whoever swaps the list must bring the total in line, as both
// longer init methods do.
void CCAnimation::setFrames(CCArray* frames)
{
    CC_SAFE_RETAIN(frames);
    CC_SAFE_RELEASE(m_pFrames);
    m_pFrames = frames;
}

void CCAnimation::addSpriteFrame(CCSpriteFrame* frame)
{
    if (!frame) return;
    if (!m_pFrames) setFrames(CCArray::create());
    CCAnimationFrame* af = new CCAnimationFrame();
    af->initWithSpriteFrame(frame, 1.0f, nullptr);
    m_pFrames->addObject(af);
    af->release();
    m_fTotalDelayUnits++;
}

// The frame covers the entire texture. A file that cannot be loaded is logged and leaves the
// animation unchanged.
void CCAnimation::addSpriteFrameWithFileName(const char* file)
{
    CCTexture2D* tex = CCTextureCache::sharedTextureCache()->addImage(file);
    if (!tex) {
        CCLog("cocos2d: CCAnimation: frame file not found: %s", file ? file : "(null)");
        return;
    }
    CCRect rect(0, 0, tex->getContentSize().width, tex->getContentSize().height);
    addSpriteFrame(CCSpriteFrame::createWithTexture(tex, rect));
}

void CCAnimation::addSpriteFrameWithTexture(CCTexture2D* tex, const CCRect& rect)
{
    if (!tex) return;
    addSpriteFrame(CCSpriteFrame::createWithTexture(tex, rect));
}

// The initializer recomputes the total from the frames; the restore flag is not one of its
// arguments and is carried over separately. The caller owns the result.
CCObject* CCAnimation::copyWithZone(CCZone*)
{
    CCAnimation* copy = new CCAnimation();
    copy->initWithAnimationFrames(m_pFrames, m_fDelayPerUnit, m_uLoops);
    copy->setRestoreOriginalFrame(m_bRestoreOriginalFrame);
    return copy;
}

// ---- cache ----

static CCAnimationCache* s_sharedAnimationCache = nullptr;

// Created on first use and kept until purgeSharedAnimationCache(), which also nulls the pointer so
// that a later call builds a new, empty cache.
CCAnimationCache* CCAnimationCache::sharedAnimationCache()
{
    if (!s_sharedAnimationCache) {
        s_sharedAnimationCache = new CCAnimationCache();
        s_sharedAnimationCache->init();
    }
    return s_sharedAnimationCache;
}

void CCAnimationCache::purgeSharedAnimationCache() { CC_SAFE_RELEASE_NULL(s_sharedAnimationCache); }

CCAnimationCache::~CCAnimationCache() { CC_SAFE_RELEASE(m_pAnimations); }

bool CCAnimationCache::init()
{
    m_pAnimations = new CCDictionary();
    return true;
}

// The dictionary keeps the animation alive, and a name already in use gets the new animation in
// place of the old. A null argument is ignored.
void CCAnimationCache::addAnimation(CCAnimation* animation, const char* name)
{
    if (animation && name) m_pAnimations->setObject(animation, std::string(name));
}

void CCAnimationCache::removeAnimationByName(const char* name)
{
    if (name) m_pAnimations->removeObjectForKey(std::string(name));
}

CCAnimation* CCAnimationCache::animationByName(const char* name)
{
    return name ? dynamic_cast<CCAnimation*>(m_pAnimations->objectForKey(std::string(name))) : nullptr;
}

// Reads two layouts. Up to format 1 an animation has one delay and a list of frame names; later
// formats give each frame a dictionary with its own units and an optional notification. Unusable
// entries are skipped one by one, so the rest still loads.
void CCAnimationCache::addAnimationsWithDictionary(CCDictionary* dictionary)
{
    if (!dictionary) return;
    CCDictionary* animations = dynamic_cast<CCDictionary*>(dictionary->objectForKey(std::string("animations")));
    if (!animations) {
        CCLog("cocos2d: CCAnimationCache: No animations were found in provided dictionary.");
        return;
    }
    int version = 1;
    CCDictionary* properties = dynamic_cast<CCDictionary*>(dictionary->objectForKey(std::string("properties")));
    if (properties) {
        version = properties->valueForKey("format")->intValue();
        CCArray* sheets = dynamic_cast<CCArray*>(properties->objectForKey(std::string("spritesheets")));
        CCObject* o = nullptr;
        // The sheets must be loaded before the loop over the animations, because
        // spriteFrameByName() finds only frames already in the cache.
        CCARRAY_FOREACH(sheets, o)
        {
            if (auto* s = dynamic_cast<CCString*>(o))
                CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(s->getCString());
        }
    }
    CCSpriteFrameCache* frameCache = CCSpriteFrameCache::sharedSpriteFrameCache();
    CCDictElement* el = nullptr;
    CCDICT_FOREACH(animations, el)
    {
        CCDictionary* ad = dynamic_cast<CCDictionary*>(el->getObject());
        if (!ad) continue;
        CCArray* frameNames = dynamic_cast<CCArray*>(ad->objectForKey(std::string("frames")));
        if (!frameNames) continue;
        CCArray* frames = CCArray::create();
        CCObject* o = nullptr;
        if (version <= 1) {
            float delay = ad->valueForKey("delay")->floatValue();
            CCARRAY_FOREACH(frameNames, o)
            {
                auto* name = dynamic_cast<CCString*>(o);
                CCSpriteFrame* f = name ? frameCache->spriteFrameByName(name->getCString()) : nullptr;
                if (!f) continue;
                CCAnimationFrame* af = new CCAnimationFrame();
                af->initWithSpriteFrame(f, 1, nullptr);
                frames->addObject(af);
                af->release();
            }
            // An animation with no known frame is not stored, so one already cached under that
            // name stays.
            if (frames->count() == 0) continue;
            CCAnimation* a = CCAnimation::create(frames, delay, 1);
            addAnimation(a, el->getStrKey());
        } else {
            float delayPerUnit = ad->valueForKey("delayPerUnit")->floatValue();
            bool restore = ad->valueForKey("restoreOriginalFrame")->boolValue();
            const CCString* loopsStr = ad->valueForKey("loops");
            // A missing loops entry means one pass, while a written 0 is kept as 0.
            unsigned int loops = loopsStr->length() ? (unsigned int)loopsStr->intValue() : 1;
            CCARRAY_FOREACH(frameNames, o)
            {
                auto* fd = dynamic_cast<CCDictionary*>(o);
                if (!fd) continue;
                CCSpriteFrame* f = frameCache->spriteFrameByName(fd->valueForKey("spriteframe")->getCString());
                if (!f) continue;
                float units = fd->valueForKey("delayUnits")->floatValue();
                // Becomes the frame's user info; null is accepted when the entry has no
                // notification.
                CCDictionary* info = dynamic_cast<CCDictionary*>(fd->objectForKey(std::string("notification")));
                CCAnimationFrame* af = new CCAnimationFrame();
                af->initWithSpriteFrame(f, units, info);
                frames->addObject(af);
                af->release();
            }
            if (frames->count() == 0) continue;
            CCAnimation* a = CCAnimation::create(frames, delayPerUnit, loops);
            a->setRestoreOriginalFrame(restore);
            addAnimation(a, el->getStrKey());
        }
    }
}

// A file that cannot be read is logged and changes nothing in the cache.
void CCAnimationCache::addAnimationsWithFile(const char* plist)
{
    CCDictionary* dict = CCDictionary::createWithContentsOfFile(plist);
    if (!dict) {
        CCLog("cocos2d: CCAnimationCache: cannot read %s", plist ? plist : "(null)");
        return;
    }
    addAnimationsWithDictionary(dict);
}

NS_CC_END
