/*
 * Reads sprite sheet property lists into a map of named frames and hands the frames out by name or
 * alias. The public file loaders all run through addFramesFromFile, which finds the texture,
 * parses the entries by the sheet's format number and records the names that the file brought in.
 * The map holds one reference to each frame, and removal releases it. The set of loaded files lets
 * the loader that takes just a list name skip work, and is cleared when frames are removed by name
 * so that a list can be read again.
 */
#include "sprites/CCSpriteFrameCache.h"
#include "base/CCDictionary.h"
#include "base/CCPlist.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "sprites/CCSpriteFrame.h"
#include "sprites/CCTexture2D.h"
#include "sprites/CCTextureCache.h"

NS_CC_BEGIN

static CCSpriteFrameCache* s_sharedSpriteFrameCache = nullptr;

// Built on first use, and again after a purge has released the earlier one. The static pointer
// owns the reference, so callers do not release it.
CCSpriteFrameCache* CCSpriteFrameCache::sharedSpriteFrameCache()
{
    if (!s_sharedSpriteFrameCache) {
        s_sharedSpriteFrameCache = new CCSpriteFrameCache();
        s_sharedSpriteFrameCache->init();
    }
    return s_sharedSpriteFrameCache;
}

void CCSpriteFrameCache::purgeSharedSpriteFrameCache() { CC_SAFE_RELEASE_NULL(s_sharedSpriteFrameCache); }

CCSpriteFrameCache::~CCSpriteFrameCache() { removeSpriteFrames(); }

namespace {
std::string str(CCDictionary* d, const char* key) { return d->valueForKey(key)->m_sString; }
float num(CCDictionary* d, const char* key) { return d->valueForKey(key)->floatValue(); }

std::string directoryOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    // The slash is kept so that a file name can be appended directly: "art/ui/sheet.plist" gives
    // "art/ui/", and a bare file name gives an empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
}  // namespace

bool CCSpriteFrameCache::addFramesFromFile(const std::string& plistName, CCTexture2D* texture,
                                           const std::string& textureName)
{
    CCDictionary* dict = plist::readDictionaryFromFile(plistName.c_str());
    // The dictionary is owned from here on, so each later exit has to release it.
    if (!dict) return false;
    std::string fullPlist = CCFileUtils::sharedFileUtils()->fullPathForFilename(plistName.c_str());
    CCDictionary* metadata = dynamic_cast<CCDictionary*>(dict->objectForKey(std::string("metadata")));
    // The cast also yields null for an entry of another type, so such a list is refused like one
    // without frames.
    CCDictionary* frames = dynamic_cast<CCDictionary*>(dict->objectForKey(std::string("frames")));
    if (!frames) {
        CCLog("cocos2d: CCSpriteFrameCache: %s has no frames", plistName.c_str());
        dict->release();
        return false;
    }
    // A list without metadata is read as format 0.
    int format = metadata ? metadata->valueForKey("format")->intValue() : 0;

    std::string texturePath = textureName;
    // A texture object wins over a texture name, and either wins over the metadata. The metadata
    // name is taken relative to the folder of the list.
    if (!texture && texturePath.empty()) {
        std::string fromMeta = metadata ? str(metadata, "textureFileName") : std::string();
        if (!fromMeta.empty()) {
            texturePath = directoryOf(fullPlist) + fromMeta;
        } else {
            // With no name to go by, the extension is swapped: "ui/hero.plist" becomes
            // "ui/hero.png".
            texturePath = fullPlist;
            size_t dot = texturePath.rfind('.');
            if (dot != std::string::npos) texturePath = texturePath.substr(0, dot);
            texturePath += ".png";
        }
    }
    if (!texture) texture = CCTextureCache::sharedTextureCache()->addImage(texturePath.c_str());
    if (!texture) {
        CCLog("cocos2d: CCSpriteFrameCache: Couldn't load texture %s", texturePath.c_str());
        dict->release();
        return false;
    }

    // Keyed by the full path because removeSpriteFramesFromFile looks it up that way. References
    // into a std::map stay valid while other entries are added.
    std::set<std::string>& names = m_framesByFile[fullPlist];
    CCDictElement* el = nullptr;
    CCDICT_FOREACH(frames, el)
    {
        CCDictionary* fd = dynamic_cast<CCDictionary*>(el->getObject());
        std::string name = el->getStrKey();
        if (!fd) continue;
        // A skipped entry is not added to names, and its aliases are not registered.
        if (m_frames.count(name)) continue;  // the first definition stays
        CCSpriteFrame* frame = new CCSpriteFrame();
        if (format == 0) {
            float x = num(fd, "x"), y = num(fd, "y"), w = num(fd, "width"), h = num(fd, "height");
            float ox = num(fd, "offsetX"), oy = num(fd, "offsetY");
            int ow = (int)num(fd, "originalWidth"), oh = (int)num(fd, "originalHeight");
            if (!ow || !oh)
                CCLog(
                    "cocos2d: WARNING: originalWidth/Height not found on the CCSpriteFrame. AnchorPoint won't work as "
                    "expected. Regenrate the .plist");
            // Sizes are cut to whole numbers and made positive: -64.5 becomes -64, then 64. A zero
            // size is logged, but the frame is still added.
            ow = ow < 0 ? -ow : ow;
            oh = oh < 0 ? -oh : oh;
            frame->initWithTexture(texture, CCRect(x, y, w, h), false, CCPoint(ox, oy), CCSize((float)ow, (float)oh));
        } else if (format == 1 || format == 2) {
            CCRect rect = CCRectFromString(str(fd, "frame").c_str());
            // The rotation key is read for format 2 alone; the other keys are the same in both
            // formats.
            bool rotated = format == 2 && fd->valueForKey("rotated")->boolValue();
            CCPoint offset = CCPointFromString(str(fd, "offset").c_str());
            CCSize source = CCSizeFromString(str(fd, "sourceSize").c_str());
            frame->initWithTexture(texture, rect, rotated, offset, source);
        } else if (format == 3) {
            CCSize spriteSize = CCSizeFromString(str(fd, "spriteSize").c_str());
            CCPoint offset = CCPointFromString(str(fd, "spriteOffset").c_str());
            CCSize source = CCSizeFromString(str(fd, "spriteSourceSize").c_str());
            CCRect textureRect = CCRectFromString(str(fd, "textureRect").c_str());
            bool rotated = fd->valueForKey("textureRotated")->boolValue();
            CCArray* aliases = dynamic_cast<CCArray*>(fd->objectForKey(std::string("aliases")));
            CCObject* o = nullptr;
            CCARRAY_FOREACH(aliases, o)
            {
                // An alias maps to the frame's name rather than to the frame, so it holds no
                // reference. A repeated alias takes the latest name.
                if (auto* a = dynamic_cast<CCString*>(o)) m_aliases[a->m_sString] = name;
            }
            // Position comes from textureRect and extent from spriteSize: {{10,20},{40,30}} with
            // {30,40} is stored as 10, 20, 30, 40.
            frame->initWithTexture(
                texture, CCRect(textureRect.origin.x, textureRect.origin.y, spriteSize.width, spriteSize.height),
                rotated, offset, source);
        } else {
            CCLog("cocos2d: CCSpriteFrameCache: unsupported sprite sheet format %d in %s", format, plistName.c_str());
            frame->release();
            // The format number applies to the whole list, so the remaining entries are given up
            // as well.
            break;
        }
        // The reference from new passes to the map, which is why there is no retain or release.
        m_frames[name] = frame;
        names.insert(name);
    }
    m_loadedFiles.insert(fullPlist);
    dict->release();
    return true;
}

void CCSpriteFrameCache::addSpriteFramesWithFile(const char* pszPlist)
{
    if (!pszPlist) return;
    std::string full = CCFileUtils::sharedFileUtils()->fullPathForFilename(pszPlist);
    // A list that is already loaded costs one path lookup and no parsing. The other two overloads
    // skip this test and read the file each time, though names already present keep their frames.
    if (m_loadedFiles.count(full)) return;
    addFramesFromFile(pszPlist, nullptr, "");
}

void CCSpriteFrameCache::addSpriteFramesWithFile(const char* plist, const char* textureFileName)
{
    if (!plist) return;
    addFramesFromFile(plist, nullptr, textureFileName ? textureFileName : "");
}

void CCSpriteFrameCache::addSpriteFramesWithFile(const char* pszPlist, CCTexture2D* pobTexture)
{
    if (!pszPlist) return;
    addFramesFromFile(pszPlist, pobTexture, "");
}

void CCSpriteFrameCache::addSpriteFrame(CCSpriteFrame* frame, const char* name)
{
    if (!frame || !name) return;
    // Retained before the old frame is released, so adding a frame again under its own name leaves
    // it alive with its count unchanged.
    frame->retain();
    auto it = m_frames.find(name);
    if (it != m_frames.end()) it->second->release();
    m_frames[name] = frame;
}

void CCSpriteFrameCache::removeSpriteFrames()
{
    // Frames in use elsewhere live on through the references held there.
    for (auto& kv : m_frames) kv.second->release();
    m_frames.clear();
    m_aliases.clear();
    m_framesByFile.clear();
    m_loadedFiles.clear();
}

void CCSpriteFrameCache::removeUnusedSpriteFrames()
{
    bool removed = false;
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        // A count of one means that the map is the sole owner. The iterator returned by erase
        // keeps the walk valid.
        if (it->second->retainCount() == 1) {
            it->second->release();
            it = m_frames.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    // Which lists lost frames is not worked out here, so all are forgotten. Loading one again by
    // its name alone adds back the missing frames and leaves the others as they are.
    if (removed) m_loadedFiles.clear();
}

void CCSpriteFrameCache::removeSpriteFrameByName(const char* name)
{
    if (!name) return;
    std::string key = name;
    auto alias = m_aliases.find(key);
    // Removing an alias removes the frame behind it: if "ok_old" stands for "ok", the frame "ok"
    // goes too. Other aliases of that frame stay in the map and find nothing until a frame of that
    // name is added again.
    if (alias != m_aliases.end()) {
        key = alias->second;
        m_aliases.erase(alias);
    }
    auto it = m_frames.find(key);
    if (it != m_frames.end()) {
        it->second->release();
        m_frames.erase(it);
    }
    m_loadedFiles.clear();
}

void CCSpriteFrameCache::removeSpriteFramesFromFile(const char* plist)
{
    if (!plist) return;
    std::string full = CCFileUtils::sharedFileUtils()->fullPathForFilename(plist);
    auto it = m_framesByFile.find(full);
    if (it == m_framesByFile.end()) return;
    // The call changes the frame, alias and loaded-file records but not this set of names, so the
    // loop's iterators stay valid.
    for (const std::string& name : it->second) removeSpriteFrameByName(name.c_str());
    m_framesByFile.erase(it);
    m_loadedFiles.erase(full);
}

void CCSpriteFrameCache::removeSpriteFramesFromTexture(CCTexture2D* texture)
{
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        // For a frame built from a file name, getTexture asks the texture cache, so this
        // comparison can load a texture.
        if (it->second->getTexture() == texture) {
            it->second->release();
            it = m_frames.erase(it);
        } else {
            ++it;
        }
    }
}

CCSpriteFrame* CCSpriteFrameCache::spriteFrameByName(const char* pszName)
{
    if (!pszName) return nullptr;
    auto it = m_frames.find(pszName);
    // Real names take precedence over aliases. An alias whose frame is gone ends in the not-found
    // branch as well.
    if (it == m_frames.end()) {
        auto alias = m_aliases.find(pszName);
        if (alias != m_aliases.end()) it = m_frames.find(alias->second);
    }
    if (it == m_frames.end()) {
        CCLog("cocos2d: CCSpriteFrameCache: Frame '%s' not found", pszName);
        return nullptr;
    }
    // The frame is lent without a retain; a caller that needs it beyond its removal from the cache
    // must retain it.
    return it->second;
}

NS_CC_END
