/*
 * Holds the data of frame animations: frames that carry a delay counted in units, an animation
 * that turns units into seconds, and a cache that takes and returns animations by name. Time is
 * split in two: a frame stores how many units it lasts, the animation how long one unit is.
 * Playback speed can therefore change without touching the frames.
 */
#pragma once
#include "base/CCArray.h"
#include "base/CCDictionary.h"
#include "base/CCGeometry.h"

NS_CC_BEGIN

class CCSpriteFrame;
class CCTexture2D;

class CCAnimationFrame : public CCObject {
public:
    CCAnimationFrame() = default;
    ~CCAnimationFrame() override;
    bool initWithSpriteFrame(CCSpriteFrame* spriteFrame, float delayUnits, CCDictionary* userInfo);
    CCObject* copyWithZone(CCZone* pZone) override;

    CCSpriteFrame* getSpriteFrame() { return m_pSpriteFrame; }
    void setSpriteFrame(CCSpriteFrame* f);
    float getDelayUnits() const { return m_fDelayUnits; }
    void setDelayUnits(float d) { m_fDelayUnits = d; }
    CCDictionary* getUserInfo() { return m_pUserInfo; }
    void setUserInfo(CCDictionary* info);

private:
    // Null until set, and the getter passes it on unchecked, so a frame that was only constructed
    // yields null.
    CCSpriteFrame* m_pSpriteFrame = nullptr;
    float m_fDelayUnits = 0.f;
    CCDictionary* m_pUserInfo = nullptr;
};

// A sequence of frames with a delay per unit; CCAnimate plays it.
class CCAnimation : public CCObject {
public:
    CCAnimation() = default;
    ~CCAnimation() override;

    static CCAnimation* create();
    // Frames of CCSpriteFrame, each lasting delay seconds.
    static CCAnimation* createWithSpriteFrames(CCArray* arrayOfSpriteFrameNames, float delay = 0.0f);
    // Frames of CCAnimationFrame.
    static CCAnimation* create(CCArray* arrayOfAnimationFrameNames, float delayPerUnit, unsigned int loops);
    // Plays once: two arguments give the same loop count as the field's default.
    static CCAnimation* create(CCArray* arrayOfAnimationFrameNames, float delayPerUnit)
    {
        return create(arrayOfAnimationFrameNames, delayPerUnit, 1);
    }

    bool init();
    bool initWithSpriteFrames(CCArray* pFrames, float delay = 0.0f);
    bool initWithAnimationFrames(CCArray* arrayOfAnimationFrames, float delayPerUnit, unsigned int loops);

    void addSpriteFrame(CCSpriteFrame* pFrame);
    // Null frames are skipped (with a log line) when the file is missing.
    void addSpriteFrameWithFileName(const char* pszFileName);
    void addSpriteFrameWithTexture(CCTexture2D* pobTexture, const CCRect& rect);

    CCObject* copyWithZone(CCZone* pZone) override;

    float getTotalDelayUnits() const { return m_fTotalDelayUnits; }
    float getDelayPerUnit() const { return m_fDelayPerUnit; }
    // Takes effect on the next getDuration call, since the duration is computed and not stored.
    void setDelayPerUnit(float d) { m_fDelayPerUnit = d; }
    // Length of a single pass, loops not counted: 5 units at 0.2 seconds each give 1 second,
    // whatever m_uLoops holds.
    float getDuration() const { return m_fTotalDelayUnits * m_fDelayPerUnit; }
    // Hands out the array itself, so a change made through it does not pass through this class and
    // leaves m_fTotalDelayUnits as it was.
    CCArray* getFrames() { return m_pFrames; }
    void setFrames(CCArray* frames);
    bool getRestoreOriginalFrame() const { return m_bRestoreOriginalFrame; }
    void setRestoreOriginalFrame(bool v) { m_bRestoreOriginalFrame = v; }
    unsigned int getLoops() const { return m_uLoops; }
    void setLoops(unsigned int l) { m_uLoops = l; }

private:
    // A stored sum, separate from the frames: CCAnimationFrame::setDelayUnits writes only its own
    // frame and does not reach it.
    float m_fTotalDelayUnits = 0.f;
    float m_fDelayPerUnit = 0.f;
    CCArray* m_pFrames = nullptr;
    bool m_bRestoreOriginalFrame = false;
    unsigned int m_uLoops = 1;
};

class CCAnimationCache : public CCObject {
public:
    ~CCAnimationCache() override;
    static CCAnimationCache* sharedAnimationCache();
    static void purgeSharedAnimationCache();
    bool init();

    void addAnimation(CCAnimation* animation, const char* name);
    void removeAnimationByName(const char* name);
    CCAnimation* animationByName(const char* name);
    void addAnimationsWithDictionary(CCDictionary* dictionary);
    void addAnimationsWithFile(const char* plist);

private:
    // Null after construction alone; no constructor here fills it.
    CCDictionary* m_pAnimations = nullptr;
};

NS_CC_END
