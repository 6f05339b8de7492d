#pragma once

#include <SDL_ttf.h>

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>

namespace cocos2d {

// One face inside a font file (.ttc files hold several).
struct CCFontFace {
    std::string path;
    long index = 0;
    bool valid() const { return !path.empty(); }
};

// Maps the font names the program asks for ("Arial", "Arial-BoldMT",
// "Verdana-Bold", "DS-Digital", "Andale Mono.ttf", ...) to faces installed on
// this machine, and keeps opened TTF_Font handles per face and pixel size.
// A CJK face that also covers Latin is the per-glyph fallback, so Chinese text
// renders whatever face a label names.
class CCFontMap {
public:
    static CCFontMap* sharedFontMap();
    // The shared map, or nullptr while none was made.
    static CCFontMap* sharedFontMapIfMade();
    // Closes every font; the next request opens them again.
    static void purgeSharedFontMap();

    // The face a label's font name stands for. A name ending in .ttf/.ttc/.otf
    // is first looked up as a file through the resolver (the program's
    // resources), then by its base name in the table.
    CCFontFace faceForName(const std::string& fontName);
    // The face that covers Chinese and Latin; invalid when none is installed.
    const CCFontFace& fallbackFace() const { return m_fallback; }

    // An opened font for a face at a pixel size; nullptr when it cannot open.
    TTF_Font* fontFor(const CCFontFace& face, int pixelSize);
    TTF_Font* fontForName(const std::string& fontName, int pixelSize);
    TTF_Font* fallbackFont(int pixelSize);

    // Resolves a font file name through the program's search paths; returns
    // "" when there is no such file. Installed by the label layer.
    void setFileResolver(std::function<std::string(const std::string&)> resolver);

    // An open font costs a few hundred kilobytes (the face's tables, the
    // shaper's plans, cached glyphs) and opening it again a millisecond or
    // three. Each call starts a new period and closes the fonts no request
    // asked for in this period or the one before, so the fonts of the screen
    // now shown and of the one before stay open. Labels call it after each
    // scene change that leaves a scene for good; a font asked for again opens
    // again. Pointers handed out earlier are invalid once their font closed.
    void closeUnusedFonts();
    unsigned int openFontCount() const { return (unsigned int)m_open.size(); }
    // Font files held in memory for the fonts open.
    unsigned int mappedFileCount() const { return (unsigned int)m_files.size(); }

private:
    CCFontMap();
    ~CCFontMap();
    static CCFontFace firstExisting(std::initializer_list<const char*> paths, long index = 0);

    std::map<std::string, CCFontFace> m_table;  // lower-case name -> face
    CCFontFace m_default;
    CCFontFace m_fallback;
    struct OpenFont {
        TTF_Font* font = nullptr;
        unsigned int lastUse = 0;  // the period it was last asked for in
        bool mapped = false;       // reads its file through m_files
    };
    std::map<std::tuple<std::string, long, int>, OpenFont> m_open;
    // Font files mapped into memory, shared by the sizes open of each: the
    // font engine then reads them without a system call per table or glyph
    // (a CJK face made thousands of them for its first line of text).
    struct MappedFile {
        void* data = nullptr;
        size_t size = 0;
        unsigned int users = 0;
    };
    std::map<std::string, MappedFile> m_files;
    TTF_Font* openMapped(const CCFontFace& face, int pixelSize);
    void closeFont(const std::string& path, OpenFont& open);
    unsigned int m_period = 0;
    std::map<std::string, CCFontFace> m_resolved;  // per requested name
    std::function<std::string(const std::string&)> m_resolver;
};

}  // namespace cocos2d
