/*
 * Turns font names into font files on disk and hands out opened TTF_Font handles, one per file,
 * face index and pixel size. A request goes from fontForName through faceForName, which picks the
 * face, to fontFor, which finds the handle or opens it. Opening maps the font file into memory and
 * shares that mapping between the handles that read it, so a handle must be closed before its
 * mapping goes. A period counter, raised by closeUnusedFonts, decides which handles are old enough
 * to close.
 */
#include "labels/CCFontMap.h"

#include "platform/CCCommon.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cocos2d {

namespace {

CCFontMap* s_sharedFontMap = nullptr;

bool fileExists(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string lower(std::string s)
{
    // tolower is undefined for negative values, so the bytes go in as unsigned char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    return s;
}

bool hasFontExtension(const std::string& name)
{
    std::string l = lower(name);
    auto ends = [&](const char* e) {
        size_t n = strlen(e);
        return l.size() >= n && l.compare(l.size() - n, n, e) == 0;
    };
    return ends(".ttf") || ends(".ttc") || ends(".otf");
}

const char* const kSansRegular[] = {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                                    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"};
const char* const kSansBold[] = {"/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
                                 "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"};

}  // namespace

CCFontMap* CCFontMap::sharedFontMap()
{
    if (!s_sharedFontMap) s_sharedFontMap = new CCFontMap();
    return s_sharedFontMap;
}

CCFontMap* CCFontMap::sharedFontMapIfMade() { return s_sharedFontMap; }

void CCFontMap::purgeSharedFontMap()
{
    delete s_sharedFontMap;
    s_sharedFontMap = nullptr;
}

CCFontFace CCFontMap::firstExisting(std::initializer_list<const char*> paths, long index)
{
    for (const char* p : paths)
        if (fileExists(p)) return CCFontFace{p, index};
    return CCFontFace{};
}

CCFontMap::CCFontMap()
{
    if (!TTF_WasInit()) TTF_Init();

    CCFontFace sans = firstExisting({kSansRegular[0], kSansRegular[1]});
    CCFontFace sansBold = firstExisting({kSansBold[0], kSansBold[1]});
    CCFontFace verdana = firstExisting({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
    CCFontFace verdanaBold = firstExisting({"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"});
    CCFontFace digital = firstExisting({"/usr/share/fonts/truetype/dseg/DSEG7Classic-Regular.ttf",
                                        "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"});
    CCFontFace mono = firstExisting({"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
                                     "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf",
                                     "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf"});
    m_fallback = firstExisting(
        {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"});
    // The index picks one face inside the collection, counted from 0, so this is the file's third
    // face; the files above use their first.
    if (!m_fallback.valid()) m_fallback = firstExisting({"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"}, 2);

    m_default = sans.valid() ? sans : (verdana.valid() ? verdana : m_fallback);
    auto put = [this](const char* name, const CCFontFace& face) {
        // A face that is not installed gets no table entry, so its names fall through to m_default
        // in faceForName rather than to an invalid face.
        if (face.valid()) m_table[lower(name)] = face;
    };
    for (const char* n : {"Arial", "ArialMT", "Helvetica", "Marker Felt", "Thonburi"}) put(n, sans);
    for (const char* n : {"Arial-BoldMT", "Arial Bold", "Arial-Bold", "Helvetica-Bold"}) put(n, sansBold);
    put("Verdana", verdana);
    put("Verdana-Bold", verdanaBold);
    put("DS-Digital", digital);
    put("Andale Mono", mono);
}

CCFontMap::~CCFontMap()
{
    for (auto& kv : m_open) closeFont(std::get<0>(kv.first), kv.second);
}

void CCFontMap::closeFont(const std::string& path, OpenFont& open)
{
    // An open font reads from the mapping, so it is closed before munmap. A null font, kept for a
    // failed open, has nothing to close.
    if (open.font) TTF_CloseFont(open.font);
    open.font = nullptr;
    if (!open.mapped) return;
    open.mapped = false;
    auto file = m_files.find(path);
    // Two sizes of one file give users 2: closing the first leaves 1 and keeps the mapping,
    // closing the second reaches 0 and unmaps it.
    if (file == m_files.end() || --file->second.users > 0) return;
    munmap(file->second.data, file->second.size);
    m_files.erase(file);
}

TTF_Font* CCFontMap::openMapped(const CCFontFace& face, int pixelSize)
{
    auto file = m_files.find(face.path);
    if (file == m_files.end()) {
        const int fd = ::open(face.path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return nullptr;
        struct stat st;
        void* data = MAP_FAILED;
        if (::fstat(fd, &st) == 0 && st.st_size > 0)
            data = mmap(nullptr, (size_t)st.st_size, PROT_READ, MAP_PRIVATE, fd, 0);
        ::close(fd);
        if (data == MAP_FAILED) return nullptr;
        file = m_files.emplace(face.path, MappedFile{data, (size_t)st.st_size, 0}).first;
    }
    SDL_RWops* bytes = SDL_RWFromConstMem(file->second.data, (int)file->second.size);
    // The 1 makes SDL_ttf close the SDL_RWops itself, on failure too; the mapped bytes stay ours
    // to unmap.
    TTF_Font* font = bytes ? TTF_OpenFontIndexRW(bytes, 1, pixelSize, face.index) : nullptr;
    if (font) {
        ++file->second.users;
    } else if (file->second.users == 0) {
        // No open font reads this file, so the mapping is dropped; one that other sizes use has
        // users above 0 and stays.
        munmap(file->second.data, file->second.size);
        m_files.erase(file);
    }
    return font;
}

void CCFontMap::closeUnusedFonts()
{
    for (auto it = m_open.begin(); it != m_open.end();) {
        // A font last used in period 5 survives the calls made in periods 5 and 6 and is closed by
        // the one in period 7.
        if (m_period - it->second.lastUse >= 2) {
            closeFont(std::get<0>(it->first), it->second);
            it = m_open.erase(it);
        } else {
            ++it;
        }
    }
    ++m_period;
}

void CCFontMap::setFileResolver(std::function<std::string(const std::string&)> resolver)
{
    m_resolver = std::move(resolver);
    // Cached answers may come from the old resolver. Open fonts can stay, as they are keyed by
    // path and not by name.
    m_resolved.clear();
}

CCFontFace CCFontMap::faceForName(const std::string& fontName)
{
    auto cached = m_resolved.find(fontName);
    if (cached != m_resolved.end()) return cached->second;

    CCFontFace face;
    std::string key = fontName;
    if (hasFontExtension(fontName)) {
        std::string path = m_resolver ? m_resolver(fontName) : std::string();
        if (path.empty() && fileExists(fontName)) path = fontName;
        if (!path.empty()) face = CCFontFace{path, 0};
        // "Andale Mono.ttf" -> "Andale Mono", "fonts/DS-Digital.ttf" -> "DS-Digital"
        size_t slash = key.find_last_of("/\\");
        if (slash != std::string::npos) key = key.substr(slash + 1);
        // The three accepted extensions are each four characters long, dot included.
        key = key.substr(0, key.size() - 4);
    }
    if (!face.valid()) {
        auto it = m_table.find(lower(key));
        if (it != m_table.end()) face = it->second;
    }
    if (!face.valid()) {
        if (!fontName.empty()) CCLog("CCFontMap: no font named \"%s\"; using the default face", fontName.c_str());
        face = m_default;
    }
    // Stored under the exact name asked for, the default face included, so the message above is
    // logged once per unknown name until the resolver changes.
    m_resolved[fontName] = face;
    return face;
}

TTF_Font* CCFontMap::fontFor(const CCFontFace& face, int pixelSize)
{
    if (!face.valid()) return nullptr;
    pixelSize = std::max(1, pixelSize);
    auto key = std::make_tuple(face.path, face.index, pixelSize);
    auto it = m_open.find(key);
    if (it != m_open.end()) {
        it->second.lastUse = m_period;
        return it->second.font;
    }
    if (!TTF_WasInit()) TTF_Init();
    TTF_Font* font = openMapped(face, pixelSize);
    const bool mapped = font != nullptr;
    // Second way in when the mapped open fails: SDL_ttf opens the path itself, and the entry then
    // holds no share of m_files.
    if (!font) font = TTF_OpenFontIndex(face.path.c_str(), pixelSize, face.index);
    if (!font)
        CCLog("CCFontMap: cannot open %s: %s", face.path.c_str(), TTF_GetError());
    else
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    // A failed open is stored too, so repeated requests get nullptr without trying the disk or
    // logging again until closeUnusedFonts drops the entry.
    m_open[key] = OpenFont{font, m_period, mapped};
    return font;
}

TTF_Font* CCFontMap::fontForName(const std::string& fontName, int pixelSize)
{
    return fontFor(faceForName(fontName), pixelSize);
}

TTF_Font* CCFontMap::fallbackFont(int pixelSize) { return fontFor(m_fallback, pixelSize); }

}  // namespace cocos2d
