#pragma once
#include <map>
#include <string>
#include "base/CCObject.h"
#include "base/CCDictionary.h"

NS_CC_BEGIN

class CCTexture2D;
class CCImage;

// Textures by full path. addImage loads once and returns the same texture
// until it is removed; a missing or broken file gives null.
//
// The cache hands out textures without retaining them for the caller: code
// that keeps one (a member, a picture to show later) retains it while it
// keeps it and releases it after.
class CCTextureCache : public CCObject {
public:
    static CCTextureCache* sharedTextureCache();
    static void purgeSharedTextureCache();
    static void reloadAllTextures() {}

    CCTextureCache();
    ~CCTextureCache() override;
    const char* description();
    CCDictionary* snapshotTextures();

    CCTexture2D* addImage(const char* fileimage);
    // Loads now and calls the selector with the texture on the next frame.
    void addImageAsync(const char* path, CCObject* target, SEL_CallFuncO selector);
    CCTexture2D* addUIImage(CCImage* image, const char* key);
    CCTexture2D* textureForKey(const char* key);
    void removeAllTextures();
    // Removes every texture no one but the cache holds (the memory warning).
    void removeUnusedTextures();
    void removeTexture(CCTexture2D* texture);
    void removeTextureForKey(const char* textureKeyName);
    void dumpCachedTextureInfo();

    // Not in the 2.x API.
    unsigned int count() const { return (unsigned int)m_textures.size(); }
    // Whether the key is cached, without counting as asking for it (for
    // diagnostics and tests).
    bool hasTexture(const char* key) const;
    // The director calls this after each scene change that leaves a scene for
    // good. Each call starts a new period, and removes the textures no one but
    // the cache holds that were asked for (addImage, addUIImage, textureForKey)
    // neither in the period just ended nor in the one before: the pictures the
    // screen now shown and the one before asked for stay, even those no node
    // shows yet (a pressed button's picture), as rendered text and fonts do.
    void releaseUnusedTextures();
    // The director calls this once the screen shown after such a change has
    // settled: large pictures (at least minBytes of pixels, full-screen
    // backgrounds and book pages) that no one but the cache holds and that
    // nothing asked for since the change go, though the screen before asked
    // for them. Going back decodes them again; small ones stay for it.
    void releaseLargeUnusedTextures(size_t minBytes);

private:
    void deliverAsync(float dt);
    void noteAsked(const std::string& fullPath) { m_lastAsked[fullPath] = m_period; }
    std::map<std::string, CCTexture2D*> m_textures;
    std::map<std::string, unsigned int> m_lastAsked;  // the period each key was last asked for in
    unsigned int m_period = 0;
    struct AsyncItem {
        CCTexture2D* texture;
        CCObject* target;
        SEL_CallFuncO selector;
    };
    std::vector<AsyncItem> m_async;
};

NS_CC_END
