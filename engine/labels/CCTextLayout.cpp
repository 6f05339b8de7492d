#include "labels/CCTextLayout.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "labels/CCFontMap.h"

namespace cocos2d {

std::vector<char32_t> decodeUtf8(const std::string& text)
{
    std::vector<char32_t> out;
    out.reserve(text.size());
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size(), i = 0;
    while (i < n) {
        unsigned char c = s[i];
        char32_t cp;
        int extra;
        if (c < 0x80) {
            cp = c;
            extra = 0;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        static const char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += (char)cp;
    } else if (cp < 0x800) {
        out += (char)(0xC0 | (cp >> 6));
        out += (char)(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += (char)(0xE0 | (cp >> 12));
        out += (char)(0x80 | ((cp >> 6) & 0x3F));
        out += (char)(0x80 | (cp & 0x3F));
    } else {
        out += (char)(0xF0 | (cp >> 18));
        out += (char)(0x80 | ((cp >> 12) & 0x3F));
        out += (char)(0x80 | ((cp >> 6) & 0x3F));
        out += (char)(0x80 | (cp & 0x3F));
    }
}

namespace {

bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// Scripts written without spaces: a line may break between any two characters.
bool isIdeographic(char32_t c)
{
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x303F && c != 0x3000) ||
           (c >= 0x3040 && c <= 0x31FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Punctuation that must not start a line / must not end one.
bool noBreakBefore(char32_t c)
{
    static const char32_t k[] = {U'，', U'。', U'！', U'？', U'、', U'；', U'：', U'）', U'」',
                                 U'』', U'”',  U'’',  U'》', U'〉', U'】', U'…',  ',',   '.',
                                 '!',   '?',   ';',   ':',   ')',   ']',   '}',   '%'};
    return std::find(std::begin(k), std::end(k), c) != std::end(k);
}
bool noBreakAfter(char32_t c)
{
    static const char32_t k[] = {U'（', U'「', U'『', U'“', U'‘', U'《', U'〈', U'【', '(', '[', '{'};
    return std::find(std::begin(k), std::end(k), c) != std::end(k);
}

struct Shaper {
    TTF_Font* primary = nullptr;
    TTF_Font* fallback = nullptr;
    bool usedFallback = false;
    int missing = 0;
    // The fallback face at the label's size is opened only when a character
    // needs it: text its own face covers never pays for the large CJK face.
    int pixelSize = 0;
    bool fallbackOpened = false;

    TTF_Font* fallbackFont()
    {
        if (!fallbackOpened) {
            fallbackOpened = true;
            fallback = CCFontMap::sharedFontMap()->fallbackFont(pixelSize);
            if (fallback == primary) fallback = nullptr;
        }
        return fallback;
    }

    TTF_Font* fontFor(char32_t c)
    {
        if (c == '\t') c = ' ';
        if (primary && TTF_GlyphIsProvided32(primary, c)) return primary;
        if (fallbackFont() && TTF_GlyphIsProvided32(fallback, c)) {
            usedFallback = true;
            return fallback;
        }
        ++missing;
        return primary ? primary : fallback;
    }

    // Groups [b, e) into runs of one face and measures each.
    std::vector<TextRun> runs(const std::vector<char32_t>& cps, const std::vector<TTF_Font*>& faces, size_t b, size_t e)
    {
        std::vector<TextRun> out;
        int x = 0;
        size_t i = b;
        while (i < e) {
            TextRun run;
            run.font = faces[i];
            while (i < e && faces[i] == run.font) appendUtf8(run.utf8, cps[i] == '\t' ? U' ' : cps[i]), ++i;
            int w = 0, h = 0;
            if (run.font && !run.utf8.empty()) TTF_SizeUTF8(run.font, run.utf8.c_str(), &w, &h);
            run.x = x;
            run.width = w;
            x += w;
            out.push_back(std::move(run));
        }
        return out;
    }

    int width(const std::vector<char32_t>& cps, const std::vector<TTF_Font*>& faces, size_t b, size_t e)
    {
        int w = 0;
        for (const TextRun& r : runs(cps, faces, b, e)) w += r.width;
        return w;
    }

    // One character's advance in its face, without kerning: a cheap estimate
    // of where a line will end, which a real measurement then confirms.
    int advance(char32_t c, TTF_Font* font)
    {
        if (!font) return 0;
        if (c == '\t') c = ' ';
        auto key = std::make_pair(font, c);
        auto found = advances.find(key);
        if (found != advances.end()) return found->second;
        int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
        if (TTF_GlyphMetrics32(font, c, &minx, &maxx, &miny, &maxy, &adv) != 0) adv = 0;
        advances.emplace(key, adv);
        return adv;
    }

    std::map<std::pair<TTF_Font*, char32_t>, int> advances;
};

// Cuts the word [b, end) of p into lines no wider than box, between
// characters, and returns where its last piece starts. Each line is found from
// the characters' advances and confirmed by measuring that line alone, so the
// work grows with the word's length (measuring the rest of the word for every
// line made a long word take quadratic time).
size_t cutLongWord(Shaper& shaper, const std::vector<char32_t>& p, const std::vector<TTF_Font*>& faces, size_t b,
                   size_t end, int box, std::vector<std::pair<size_t, size_t>>& ranges)
{
    long long rest = 0;  // estimated width of [b, end)
    for (size_t i = b; i < end; ++i) rest += shaper.advance(p[i], faces[i]);
    while (end - b > 1) {
        // The rest is measured for real only when the estimate says it may fit.
        if (rest <= box + box / 4 + 8 && shaper.width(p, faces, b, end) <= box) break;
        size_t e = b + 1;
        long long estimate = shaper.advance(p[b], faces[b]);
        while (e < end) {
            const int next = shaper.advance(p[e], faces[e]);
            if (estimate + next > box) break;
            estimate += next;
            ++e;
        }
        while (e > b + 1 && shaper.width(p, faces, b, e) > box) --e;
        while (e < end && shaper.width(p, faces, b, e + 1) <= box) ++e;
        ranges.emplace_back(b, e);
        for (size_t i = b; i < e; ++i) rest -= shaper.advance(p[i], faces[i]);
        b = e;
    }
    return b;
}

struct Unit {
    size_t begin = 0, bodyEnd = 0, end = 0;  // [begin, bodyEnd) text, [bodyEnd, end) trailing spaces
};

// Break opportunities of one paragraph: words with their trailing spaces,
// single ideographs, punctuation kept with its neighbour.
std::vector<Unit> splitUnits(const std::vector<char32_t>& p)
{
    std::vector<Unit> units;
    size_t i = 0, n = p.size();
    while (i < n) {
        Unit u;
        u.begin = i;
        while (i < n && !isSpace(p[i])) {
            if (i > u.begin) {
                char32_t prev = p[i - 1], c = p[i];
                bool keepTogether = noBreakBefore(c) || noBreakAfter(prev) ||
                                    (!isIdeographic(c) && !isIdeographic(prev));
                if (!keepTogether) break;
            }
            ++i;
        }
        u.bodyEnd = i;
        while (i < n && isSpace(p[i])) ++i;
        u.end = i;
        units.push_back(u);
    }
    return units;
}

}  // namespace

TextLayout layoutText(const std::string& text, const TextStyle& style)
{
    TextLayout layout;
    CCFontMap* fonts = CCFontMap::sharedFontMap();
    Shaper shaper;
    shaper.primary = fonts->fontForName(style.fontName, style.pixelSize);
    shaper.pixelSize = style.pixelSize;

    std::vector<char32_t> all = decodeUtf8(text);
    // Paragraphs split at "\n" ("\r\n" too).
    std::vector<std::vector<char32_t>> paragraphs(1);
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i] == '\r' && i + 1 < all.size() && all[i + 1] == '\n') continue;
        if (all[i] == '\n' || all[i] == '\r')
            paragraphs.emplace_back();
        else if (all[i] >= 0x20 || all[i] == '\t')
            paragraphs.back().push_back(all[i]);
    }
    if (all.empty()) paragraphs.clear();

    const int box = std::max(0, style.boxWidth);
    for (const auto& p : paragraphs) {
        std::vector<TTF_Font*> faces(p.size());
        for (size_t i = 0; i < p.size(); ++i) faces[i] = shaper.fontFor(p[i]);

        std::vector<std::pair<size_t, size_t>> ranges;  // lines as [b, e) of p
        if (box == 0 || p.empty()) {
            ranges.emplace_back(0, p.size());
        } else {
            std::vector<Unit> units = splitUnits(p);
            size_t lineBegin = 0, lineEnd = 0;
            int lineWidth = 0;  // the line so far, trailing spaces included
            bool lineOpen = false;
            for (const Unit& u : units) {
                int bodyWidth = shaper.width(p, faces, u.begin, u.bodyEnd);
                int fullWidth = u.end > u.bodyEnd ? shaper.width(p, faces, u.begin, u.end) : bodyWidth;
                if (lineOpen) {
                    // Widths of separately measured pieces differ from the whole line
                    // only by kerning: measure the line itself when it is close.
                    int estimate = lineWidth + bodyWidth;
                    bool fits = estimate <= box - 4 ||
                                (estimate <= box + 4 && shaper.width(p, faces, lineBegin, u.bodyEnd) <= box);
                    if (fits) {
                        lineEnd = u.end;
                        lineWidth += fullWidth;
                        continue;
                    }
                    ranges.emplace_back(lineBegin, lineEnd);
                    lineOpen = false;
                }
                // A unit wider than the box is cut between characters.
                size_t b = u.begin;
                if (bodyWidth > box) {
                    b = cutLongWord(shaper, p, faces, b, u.bodyEnd, box, ranges);
                    fullWidth = shaper.width(p, faces, b, u.end);
                }
                lineBegin = b;
                lineEnd = u.end;
                lineWidth = fullWidth;
                lineOpen = true;
            }
            if (lineOpen) ranges.emplace_back(lineBegin, lineEnd);
            if (ranges.empty()) ranges.emplace_back(0, p.size());
        }

        for (auto [b, e] : ranges) {
            // Spaces where a line wraps take no room.
            if (box > 0)
                while (e > b && isSpace(p[e - 1])) --e;
            TextLine line;
            line.runs = shaper.runs(p, faces, b, e);
            for (const TextRun& r : line.runs) line.width += r.width;
            layout.lines.push_back(std::move(line));
        }
    }

    std::vector<TTF_Font*> used;
    if (shaper.primary) used.push_back(shaper.primary);
    if (shaper.usedFallback && shaper.fallback) used.push_back(shaper.fallback);
    int ascent = 0, descent = 0, skip = 0;
    for (TTF_Font* f : used) {
        ascent = std::max(ascent, TTF_FontAscent(f));
        descent = std::max(descent, -TTF_FontDescent(f));
        skip = std::max(skip, TTF_FontLineSkip(f));
    }
    layout.ascent = ascent;
    layout.lineHeight = std::max(skip, ascent + descent);
    layout.missingGlyphs = shaper.missing;
    for (const TextLine& l : layout.lines) layout.textWidth = std::max(layout.textWidth, l.width);
    layout.textHeight = (int)layout.lines.size() * layout.lineHeight;
    layout.width = box > 0 ? box : layout.textWidth;
    layout.height = style.boxHeight > 0 ? style.boxHeight : layout.textHeight;

    int top = 0;
    if (style.vAlign == TextVAlign::Center)
        top = (layout.height - layout.textHeight) / 2;
    else if (style.vAlign == TextVAlign::Bottom)
        top = layout.height - layout.textHeight;
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        TextLine& l = layout.lines[i];
        l.top = top + (int)i * layout.lineHeight;
        if (style.hAlign == TextHAlign::Center)
            l.x = (layout.width - l.width) / 2;
        else if (style.hAlign == TextHAlign::Right)
            l.x = layout.width - l.width;
    }
    return layout;
}

SDL_Surface* renderTextLayout(const TextLayout& layout)
{
    if (layout.width <= 0 || layout.height <= 0) return nullptr;
    // No renderer takes a texture this large; a line of tens of thousands of
    // characters would otherwise cost hundreds of megabytes for nothing.
    if (layout.width > kMaxTextSurfaceSide || layout.height > kMaxTextSurfaceSide) return nullptr;
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, layout.width, layout.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!dst) return nullptr;
    // White everywhere, coverage in alpha: the label's colour tints it.
    for (int y = 0; y < dst->h; ++y) {
        Uint8* row = (Uint8*)dst->pixels + y * dst->pitch;
        for (int x = 0; x < dst->w; ++x) {
            row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = 255;
            row[4 * x + 3] = 0;
        }
    }
    const SDL_Color white{255, 255, 255, 255};
    for (const TextLine& line : layout.lines) {
        if (line.top >= layout.height || line.top + layout.lineHeight <= 0) continue;
        for (const TextRun& run : line.runs) {
            if (!run.font || run.utf8.find_first_not_of(" \t") == std::string::npos) continue;
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(run.font, run.utf8.c_str(), white);
            if (!glyphs) continue;
            SDL_Surface* src = glyphs;
            if (glyphs->format->format != SDL_PIXELFORMAT_ARGB8888)
                src = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
            if (src) {
                SDL_LockSurface(src);
                int ox = line.x + run.x;
                int oy = line.top + (layout.ascent - TTF_FontAscent(run.font));
                for (int y = 0; y < src->h; ++y) {
                    int dy = oy + y;
                    if (dy < 0 || dy >= dst->h) continue;
                    const Uint32* srow = (const Uint32*)((const Uint8*)src->pixels + y * src->pitch);
                    Uint8* drow = (Uint8*)dst->pixels + dy * dst->pitch;
                    for (int x = 0; x < src->w; ++x) {
                        int dx = ox + x;
                        if (dx < 0 || dx >= dst->w) continue;
                        Uint8 a = (Uint8)(srow[x] >> 24);
                        Uint8& d = drow[4 * dx + 3];
                        if (a > d) d = a;
                    }
                }
                SDL_UnlockSurface(src);
                if (src != glyphs) SDL_FreeSurface(src);
            }
            SDL_FreeSurface(glyphs);
        }
    }
    return dst;
}

}  // namespace cocos2d
