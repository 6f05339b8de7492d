#pragma once
#include <map>
#include <set>
#include <string>
#include "base/CCObject.h"

NS_CC_BEGIN

class CCSpriteFrame;
class CCTexture2D;

// Sprite frames by name, loaded from XML property lists (sprite sheets of
// formats 0-3 as texture packers write them).
class CCSpriteFrameCache : public CCObject {
public:
    static CCSpriteFrameCache* sharedSpriteFrameCache();
    static void purgeSharedSpriteFrameCache();
    ~CCSpriteFrameCache() override;

    bool init() { return true; }
    // The texture is the plist's metadata textureFileName, else the plist's
    // name with ".png".
    void addSpriteFramesWithFile(const char* pszPlist);
    void addSpriteFramesWithFile(const char* plist, const char* textureFileName);
    void addSpriteFramesWithFile(const char* pszPlist, CCTexture2D* pobTexture);
    void addSpriteFrame(CCSpriteFrame* pobFrame, const char* pszFrameName);
    void removeSpriteFrames();
    void removeUnusedSpriteFrames();
    void removeSpriteFrameByName(const char* pszName);
    void removeSpriteFramesFromFile(const char* plist);
    void removeSpriteFramesFromTexture(CCTexture2D* texture);
    // Null (with a log line) when unknown.
    CCSpriteFrame* spriteFrameByName(const char* pszName);

private:
    bool addFramesFromFile(const std::string& fullPlist, CCTexture2D* texture, const std::string& textureName);
    std::map<std::string, CCSpriteFrame*> m_frames;
    std::map<std::string, std::string> m_aliases;
    std::map<std::string, std::set<std::string>> m_framesByFile;
    std::set<std::string> m_loadedFiles;
};

NS_CC_END
