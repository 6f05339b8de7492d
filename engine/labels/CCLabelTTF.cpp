/*
 * Shows text as a sprite: the text is laid out and drawn to an SDL surface, from which the label's
 * texture is made. The create functions and initWithString set the fields and then call
 * updateTexture; the setters call it again only when their value differs. updateTexture first
 * looks in a process-wide cache of drawn pixels, keyed by text and style, and runs layoutText and
 * renderTextLayout only on a miss. releaseUnusedText ages this cache together with the opened
 * fonts.
 */
#include "labels/CCLabelTTF.h"

#include <cmath>
#include <cstdio>
#include <list>
#include <unordered_map>

#include "labels/CCFontMap.h"
#include "platform/CCFileUtils.h"
#include "sprites/CCTexture2D.h"

NS_CC_BEGIN

namespace {

// Rendered text kept by its full description, so a screen rebuilt with the
// same texts (or many labels showing the same text) skips layout and
// rasterising. Pixels are kept rather than textures: they outlive renderers.
class TextCache {
public:
    struct Entry {
        SDL_Surface* surface = nullptr;  // null for an empty box
        int width = 0, height = 0;
        int missing = 0, lines = 0;
        unsigned int lastUse = 0;  // the release period it was last asked for in
    };

    static TextCache& shared()
    {
        static TextCache cache;
        return cache;
    }

    const Entry* find(const std::string& key)
    {
        auto it = m_index.find(key);
        if (it == m_index.end()) return nullptr;
        m_lru.splice(m_lru.begin(), m_lru, it->second);
        it->second->second.lastUse = m_period;
        return &it->second->second;
    }

    // Takes over the entry's surface. The key must not be in the cache yet, since m_index holds
    // one place per key. Eviction starts at the least recently used end and stops at one entry, so
    // the new one survives even if it alone exceeds kMaxBytes. The returned pointer is good until
    // its entry is dropped.
    const Entry* insert(const std::string& key, Entry entry)
    {
        entry.lastUse = m_period;
        m_bytes += bytesOf(entry);
        m_lru.emplace_front(key, entry);
        m_index[key] = m_lru.begin();
        while ((m_lru.size() > kMaxEntries || m_bytes > kMaxBytes) && m_lru.size() > 1) erase(std::prev(m_lru.end()));
        return &m_lru.front().second;
    }

    // Drops the entries asked for neither in this period nor in the one
    // before, and starts a new period. The most recently used come first.
    void releaseUnused()
    {
        while (!m_lru.empty() && m_period - m_lru.back().second.lastUse >= 2) erase(std::prev(m_lru.end()));
        // Entries are in order of last use, so the loop can stop at the first one young enough.
        // Text last asked for in period 3 survives the calls of periods 3 and 4 and goes in that
        // of period 5.
        ++m_period;
    }

    void clear()
    {
        for (auto& kv : m_lru)
            if (kv.second.surface) SDL_FreeSurface(kv.second.surface);
        m_lru.clear();
        m_index.clear();
        m_bytes = 0;
    }

    unsigned int size() const { return (unsigned int)m_lru.size(); }

    ~TextCache() { clear(); }

private:
    using List = std::list<std::pair<std::string, Entry>>;

    void erase(List::iterator it)
    {
        // The size is read from the surface, so it is subtracted before the surface is freed. The
        // key lives in the list node, so the index entry goes before the node.
        m_bytes -= bytesOf(it->second);
        if (it->second.surface) SDL_FreeSurface(it->second.surface);
        m_index.erase(it->first);
        m_lru.erase(it);
    }

    // A 200 by 50 pixel RGBA surface has a pitch of 800 bytes and counts 40000; a null surface
    // counts 0, so only kMaxEntries limits those.
    static size_t bytesOf(const Entry& e) { return e.surface ? (size_t)e.surface->pitch * e.surface->h : 0; }
    static constexpr size_t kMaxEntries = 512;
    static constexpr size_t kMaxBytes = 48u * 1024 * 1024;
    List m_lru;
    std::unordered_map<std::string, List::iterator> m_index;
    size_t m_bytes = 0;
    unsigned int m_period = 0;
};

void installFontResolver()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    CCFontMap::sharedFontMap()->setFileResolver([](const std::string& name) -> std::string {
        CCFileUtils* files = CCFileUtils::sharedFileUtils();
        std::string path = files->fullPathForFilename(name.c_str());
        return files->isFileExist(path) ? path : std::string();
    });
}

TextHAlign toH(CCTextAlignment a)
{
    return a == kCCTextAlignmentLeft ? TextHAlign::Left
                                     : (a == kCCTextAlignmentRight ? TextHAlign::Right : TextHAlign::Center);
}

TextVAlign toV(CCVerticalTextAlignment a)
{
    return a == kCCVerticalTextAlignmentTop
               ? TextVAlign::Top
               : (a == kCCVerticalTextAlignmentBottom ? TextVAlign::Bottom : TextVAlign::Center);
}

}  // namespace

CCLabelTTF::CCLabelTTF() = default;
CCLabelTTF::~CCLabelTTF() = default;

const char* CCLabelTTF::description()
{
    // One static string serves all labels, so the returned pointer is good only until the next
    // call on any of them.
    static std::string d;
    d = "<CCLabelTTF | FontName = " + m_pFontName + ", FontSize = " + std::to_string(m_fFontSize) + ">";
    return d.c_str();
}

void CCLabelTTF::purgeTextCache() { TextCache::shared().clear(); }

void CCLabelTTF::releaseUnusedText()
{
    TextCache::shared().releaseUnused();
    // Does not make a font map just to close fonts. Text found in the cache does not ask for its
    // font, so a font can close while text drawn with it is still cached.
    if (CCFontMap* fonts = CCFontMap::sharedFontMapIfMade()) fonts->closeUnusedFonts();
}

unsigned int CCLabelTTF::textCacheSize() { return TextCache::shared().size(); }

CCLabelTTF* CCLabelTTF::create()
{
    CCLabelTTF* l = new CCLabelTTF();
    if (l->init()) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

CCLabelTTF* CCLabelTTF::create(const char* string, const char* fontName, float fontSize)
{
    return create(string, fontName, fontSize, CCSize(0, 0), kCCTextAlignmentCenter, kCCVerticalTextAlignmentTop);
}

CCLabelTTF* CCLabelTTF::create(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                               CCTextAlignment hAlignment)
{
    return create(string, fontName, fontSize, dimensions, hAlignment, kCCVerticalTextAlignmentTop);
}

CCLabelTTF* CCLabelTTF::create(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                               CCTextAlignment hAlignment, CCVerticalTextAlignment vAlignment)
{
    CCLabelTTF* l = new CCLabelTTF();
    if (l->initWithString(string, fontName, fontSize, dimensions, hAlignment, vAlignment)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

bool CCLabelTTF::init() { return initWithString("", "Helvetica", 12); }

bool CCLabelTTF::initWithString(const char* string, const char* fontName, float fontSize)
{
    return initWithString(string, fontName, fontSize, CCSize(0, 0), kCCTextAlignmentCenter,
                          kCCVerticalTextAlignmentTop);
}

bool CCLabelTTF::initWithString(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                                CCTextAlignment hAlignment)
{
    return initWithString(string, fontName, fontSize, dimensions, hAlignment, kCCVerticalTextAlignmentTop);
}

bool CCLabelTTF::initWithString(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                                CCTextAlignment hAlignment, CCVerticalTextAlignment vAlignment)
{
    if (!CCSprite::init()) return false;
    // Has to come before updateTexture, whose layout looks up the font name.
    installFontResolver();
    m_tDimensions = CCSize(std::max(0.f, dimensions.width), std::max(0.f, dimensions.height));
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    m_pFontName = fontName ? fontName : "";
    m_fFontSize = fontSize;
    m_string = string ? string : "";
    // The result is ignored: an empty text has no texture yet makes a valid label.
    updateTexture();
    return true;
}

void CCLabelTTF::setString(const char* label)
{
    std::string s = label ? label : "";
    if (s == m_string) return;
    m_string = s;
    updateTexture();
}

void CCLabelTTF::setHorizontalAlignment(CCTextAlignment alignment)
{
    if (alignment == m_hAlignment) return;
    m_hAlignment = alignment;
    updateTexture();
}

void CCLabelTTF::setVerticalAlignment(CCVerticalTextAlignment alignment)
{
    if (alignment == m_vAlignment) return;
    m_vAlignment = alignment;
    updateTexture();
}

void CCLabelTTF::setDimensions(const CCSize& dim)
{
    if (dim.equals(m_tDimensions)) return;
    m_tDimensions = dim;
    updateTexture();
}

void CCLabelTTF::setFontSize(float fontSize)
{
    if (fontSize == m_fFontSize) return;
    m_fFontSize = fontSize;
    updateTexture();
}

void CCLabelTTF::setFontName(const char* fontName)
{
    std::string f = fontName ? fontName : "";
    if (f == m_pFontName) return;
    m_pFontName = f;
    updateTexture();
}

TextStyle CCLabelTTF::currentStyle() const
{
    TextStyle style;
    style.fontName = m_pFontName;
    // Rounded to whole pixels and at least 1: size 12 at a scale factor of 1.5 gives 18, size 0.3
    // at factor 1 gives 1.
    style.pixelSize = std::max(1, (int)std::lround(m_fFontSize * CC_CONTENT_SCALE_FACTOR()));
    style.boxWidth = (int)std::lround(m_tDimensions.width * CC_CONTENT_SCALE_FACTOR());
    style.boxHeight = (int)std::lround(m_tDimensions.height * CC_CONTENT_SCALE_FACTOR());
    style.hAlign = toH(m_hAlignment);
    style.vAlign = toV(m_vAlignment);
    return style;
}

bool CCLabelTTF::updateTexture()
{
    TextStyle style = currentStyle();
    char params[96];
    snprintf(params, sizeof params, "|%d|%d|%d|%d|%d", style.pixelSize, style.boxWidth, style.boxHeight,
             (int)style.hAlign, (int)style.vAlign);
    std::string key;
    key.reserve(m_string.size() + m_pFontName.size() + 40);
    // m_string comes from a C string and holds no zero byte, so the separator keeps text "ab" with
    // font "c" apart from text "a" with font "bc".
    key.append(m_string).push_back('\0');
    key.append(m_pFontName).append(params);

    TextCache& cache = TextCache::shared();
    const TextCache::Entry* entry = cache.find(key);
    if (!entry) {
        TextLayout layout = layoutText(m_string, style);
        TextCache::Entry e;
        // The layout's runs hold TTF_Font pointers that closeUnusedFonts may invalidate, so it is
        // drawn at once and only the pixels are kept. A null surface is cached too, which saves
        // the layout next time.
        e.surface = layout.lines.empty() && style.boxWidth == 0 ? nullptr : renderTextLayout(layout);
        e.width = layout.width;
        e.height = layout.height;
        e.missing = layout.missingGlyphs;
        e.lines = (int)layout.lines.size();
        entry = cache.insert(key, e);
        // Counts cache misses, not updates: text still cached from another label leaves it
        // unchanged.
        ++m_uRenderCount;
    }
    m_nMissingGlyphs = entry->missing;
    m_nLineCount = entry->lines;

    CCTexture2D* texture = nullptr;
    if (entry->surface) {
        // A hit saves layout and drawing only; a texture object is made for this label each time.
        texture = new CCTexture2D();
        if (!texture->initWithSDLSurface(entry->surface)) {
            texture->release();
            texture = nullptr;
        } else {
            texture->autorelease();
        }
    }
    // Back from pixels to points: 101 pixels at a scale factor of 2 are 50.5. A label without a
    // texture gets its size as well: empty text in a box 100 wide with height 0 becomes 100 by 0.
    CCSize size(entry->width / CC_CONTENT_SCALE_FACTOR(), entry->height / CC_CONTENT_SCALE_FACTOR());
    setTexture(texture);
    setTextureRect(CCRect(0, 0, size.width, size.height));
    setContentSize(size);
    return texture != nullptr;
}

NS_CC_END
