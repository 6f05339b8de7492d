#pragma once
// Text layout and rasterising for labels: word wrap inside a box, "\n" breaks,
// horizontal and vertical alignment, and per-glyph fallback to a CJK face.
// Works on pixels; the label converts to points.
#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <vector>

namespace cocos2d {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

struct TextStyle {
    std::string fontName;
    int pixelSize = 12;
    int boxWidth = 0;   // 0: no wrapping, the width of the longest line
    int boxHeight = 0;  // 0: the height of the text
    TextHAlign hAlign = TextHAlign::Center;
    TextVAlign vAlign = TextVAlign::Top;
};

// Consecutive characters drawn with one face.
struct TextRun {
    TTF_Font* font = nullptr;
    std::string utf8;
    int x = 0;  // from the left of its line
    int width = 0;
};

struct TextLine {
    std::vector<TextRun> runs;
    int width = 0;
    int x = 0;    // left edge inside the box, after alignment
    int top = 0;  // top edge inside the box (may be negative when the text overflows)
};

struct TextLayout {
    std::vector<TextLine> lines;
    int lineHeight = 0;
    int ascent = 0;      // baseline offset from a line's top
    int textWidth = 0;   // the longest line
    int textHeight = 0;  // all lines
    int width = 0;       // the box: the label's content size in pixels
    int height = 0;
    int missingGlyphs = 0;  // characters no installed face covers
};

// Lays out UTF-8 text (invalid bytes become U+FFFD) in the style's box.
TextLayout layoutText(const std::string& text, const TextStyle& style);

// The largest side a rendered text may have (the OpenGL renderer's texture
// limit); larger layouts are not rendered.
constexpr int kMaxTextSurfaceSide = 16384;

// White text whose alpha is the glyph coverage, layout.width x layout.height,
// SDL_PIXELFORMAT_RGBA32. nullptr for an empty box or one with a side over
// kMaxTextSurfaceSide. The caller frees it.
SDL_Surface* renderTextLayout(const TextLayout& layout);

// Decodes UTF-8 into code points (U+FFFD for malformed sequences).
std::vector<char32_t> decodeUtf8(const std::string& text);
void appendUtf8(std::string& out, char32_t cp);

}  // namespace cocos2d
