// Labels: font mapping, wrapping and alignment boxes, Chinese with English,
// stable metrics and the rendered-text cache.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "labels/CCFontMap.h"
#include "labels/CCTextLayout.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {

// A path without a slash comes back whole: find_last_of returns npos, and npos + 1 wraps to 0.
std::string fileOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// A line may be split into several runs, so its text has to be joined before it can be printed or
// checked for what it starts with.
std::string lineText(const TextLine& line)
{
    std::string s;
    for (const TextRun& r : line.runs) s += r.utf8;
    return s;
}

// Alpha coverage of a rendered layout, as a string key (to compare glyphs).
std::string coverage(SDL_Surface* s)
{
    // Reads the fourth byte of each four-byte pixel, so the surface must be 32-bit with alpha
    // stored last. Rows are stepped by pitch, not by 4 * w, because SDL may pad them: with a pitch
    // of 64, pixel (2, 1) has its alpha at 64 + 8 + 3 = 75.
    std::string out;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) out += (char)((Uint8*)s->pixels)[y * s->pitch + 4 * x + 3];
    return out;
}

// Counts only pixels more than half opaque, so faint antialiased edges don't pass for ink. The
// surface needs the same byte layout as in coverage.
int inkedPixels(SDL_Surface* s)
{
    int n = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) n += ((Uint8*)s->pixels)[y * s->pitch + 4 * x + 3] > 128;
    return n;
}

}  // namespace

TEST(InteractionFonts, NamesMapToInstalledFaces)
{
    // The last row is a name that no font has: it must still give a usable face, the same one as
    // Arial, and not an empty path.
    struct Case {
        const char* name;
        const char* file;
    } cases[] = {
        {"Arial", "LiberationSans-Regular.ttf"},
        {"Arial-BoldMT", "LiberationSans-Bold.ttf"},
        {"Verdana", "DejaVuSans.ttf"},
        {"Verdana-Bold", "DejaVuSans-Bold.ttf"},
        {"Andale Mono.ttf", "DejaVuSansMono.ttf"},
        {"Helvetica", "LiberationSans-Regular.ttf"},
        {"No Such Font", "LiberationSans-Regular.ttf"},
    };
    for (const Case& c : cases) {
        CCFontFace face = CCFontMap::sharedFontMap()->faceForName(c.name);
        EXPECT_EQ(fileOf(face.path), c.file) << "font name \"" << c.name << "\" -> " << face.path;
    }
    // Either face is accepted, so the test holds whichever of the two the map finds for this name.
    std::string digital = fileOf(CCFontMap::sharedFontMap()->faceForName("DS-Digital").path);
    EXPECT_TRUE(digital == "DSEG7Classic-Regular.ttf" || digital == "DejaVuSansMono.ttf") << digital;
    EXPECT_EQ(fileOf(CCFontMap::sharedFontMap()->fallbackFace().path), "wqy-microhei.ttc");
}

TEST(InteractionTextLayout, WrapsInsideTheWidthAndBreaksAtNewlines)
{
    // With width 0 only newlines break the text, so the line count is exact, and the empty line in
    // "a\n\nc" counts as one. Wrapped rows give a range, because the break points depend on glyph
    // widths.
    struct Case {
        const char* text;
        int width;
        int minLines, maxLines;
    } cases[] = {
        {"one line", 0, 1, 1},
        {"a\nb\nc", 0, 3, 3},
        {"a\n\nc", 0, 3, 3},
        {"The quick brown fox jumps over the lazy dog again and again", 200, 3, 5},
        {"Supercalifragilisticexpialidocious", 120, 2, 4},  // one word wider than the box
        {"小明有三个苹果，小红又给了他五个苹果。他现在一共有几个苹果？", 200, 4, 6},
        {"Score 分数: 12 + 7 = 19，很好！", 150, 2, 3},
    };
    for (const Case& c : cases) {
        TextStyle style;
        style.fontName = "Arial";
        style.pixelSize = 24;
        style.boxWidth = c.width;
        style.hAlign = TextHAlign::Left;
        TextLayout layout = layoutText(c.text, style);
        EXPECT_GE((int)layout.lines.size(), c.minLines) << c.text;
        EXPECT_LE((int)layout.lines.size(), c.maxLines) << c.text;
        EXPECT_EQ(layout.missingGlyphs, 0) << c.text;
        // No boxHeight is set, so the height comes from the lines alone.
        EXPECT_EQ(layout.height, (int)layout.lines.size() * layout.lineHeight) << c.text;
        // A boxed layout reports the full box width even if its text is narrower. Width 0 means no
        // box, so there is nothing to compare with.
        if (c.width > 0) {
            EXPECT_EQ(layout.width, c.width) << c.text;
            for (const TextLine& l : layout.lines)
                EXPECT_LE(l.width, c.width) << c.text << " line \"" << lineText(l) << "\"";
        }
    }
    // Chinese punctuation never starts a line.
    TextStyle narrow;
    narrow.fontName = "Arial";
    narrow.pixelSize = 24;
    // Tries 21 widths, 60, 67 and so on up to 200, so that the break falls at different places in
    // the sentence and a mark would be pushed to a line start at some of them.
    for (int w = 60; w <= 200; w += 7) {
        narrow.boxWidth = w;
        TextLayout layout = layoutText("苹果，香蕉。西瓜！", narrow);
        for (const TextLine& l : layout.lines) {
            std::string t = lineText(l);
            // rfind with position 0 can match only at the very start, which makes it a starts-with
            // test on the whole multi-byte mark.
            EXPECT_TRUE(t.rfind("，", 0) != 0 && t.rfind("。", 0) != 0 && t.rfind("！", 0) != 0)
                << "width " << w << " line \"" << t << "\"";
        }
    }
}

TEST(InteractionTextLayout, AlignsLinesInTheBox)
{
    // Pairs the alignments so that each horizontal and each vertical value occurs at least once,
    // without running all nine combinations.
    struct Case {
        TextHAlign h;
        TextVAlign v;
    } cases[] = {{TextHAlign::Left, TextVAlign::Top},
                 {TextHAlign::Center, TextVAlign::Center},
                 {TextHAlign::Right, TextVAlign::Bottom},
                 {TextHAlign::Center, TextVAlign::Top}};
    for (const Case& c : cases) {
        TextStyle style;
        style.fontName = "Arial";
        style.pixelSize = 28;
        style.boxWidth = 400;
        style.boxHeight = 200;
        style.hAlign = c.h;
        style.vAlign = c.v;
        TextLayout layout = layoutText("short\na much longer second line", style);
        // Must stop the test on failure, since lines[0] is read below.
        ASSERT_EQ(layout.lines.size(), 2u);
        EXPECT_EQ(layout.width, 400);
        EXPECT_EQ(layout.height, 200);
        for (const TextLine& l : layout.lines) {
            int expectedX = c.h == TextHAlign::Left     ? 0
                            : c.h == TextHAlign::Center ? (400 - l.width) / 2
                                                        : 400 - l.width;
            EXPECT_EQ(l.x, expectedX) << "h=" << (int)c.h << " line \"" << lineText(l) << "\"";
        }
        // textHeight is the height of the block of lines, while layout.height is that of the box.
        // A block 64 high would start at 68 when centred and at 136 when aligned to the bottom.
        int expectedTop = c.v == TextVAlign::Top      ? 0
                          : c.v == TextVAlign::Center ? (200 - layout.textHeight) / 2
                                                      : 200 - layout.textHeight;
        EXPECT_EQ(layout.lines[0].top, expectedTop) << "v=" << (int)c.v;
    }
}

TEST(InteractionTextLayout, ChineseWithEnglishRendersRealGlyphs)
{
    TextStyle style;
    style.fontName = "Arial";
    style.pixelSize = 32;
    // Liberation Sans, the face Arial maps to, has no Chinese glyphs, so a count of 0 shows that
    // another face supplied them.
    TextLayout mixed = layoutText("Score 数学练习 12+7=19", style);
    EXPECT_EQ(mixed.missingGlyphs, 0);
    // Each Chinese character draws its own glyph: a missing-glyph box would
    // look the same for all of them.
    std::set<std::string> shapes;
    for (const char* ch : {"数", "学", "练", "习"}) {
        TextLayout one = layoutText(ch, style);
        EXPECT_EQ(one.missingGlyphs, 0) << ch;
        SDL_Surface* s = renderTextLayout(one);
        // Stops here on null, because the helpers below read the surface without checking it.
        ASSERT_NE(s, nullptr) << ch;
        EXPECT_GT(inkedPixels(s), 40) << ch << " has no ink";
        // coverage copies the alpha bytes into a string, so the surface can be freed in the same
        // pass. Identical drawings collapse into one set entry, which the size check after the
        // loop detects.
        shapes.insert(coverage(s));
        SDL_FreeSurface(s);
    }
    EXPECT_EQ(shapes.size(), 4u) << "Chinese characters rendered as identical boxes";
    // Invalid UTF-8 is replaced, not fatal.
    TextLayout bad = layoutText(std::string("ok \xff\xfe end \xe4\xb8", 11), style);
    // The bytes \xff and \xfe never occur in UTF-8, and the text ends inside a three-byte
    // sequence. Neither may add a line or stop the layout.
    EXPECT_EQ(bad.lines.size(), 1u);
}

namespace {

// Starts an engine with an empty running scene for each test. The scene pointer is borrowed:
// create returns an autoreleased object, and nothing here retains it.
class InteractionLabel : public ::testing::Test {
protected:
    EngineDriver driver;
    CCScene* scene = nullptr;
    void SetUp() override
    {
        scene = CCScene::create();
        driver.run(scene);
    }
};

}  // namespace

TEST_F(InteractionLabel, ContentSizeFollowsTextAndDimensions)
{
    CCLabelTTF* line = CCLabelTTF::create("Hello", "Arial", 30);
    ASSERT_NE(line, nullptr);
    CCSize one = line->getContentSize();
    EXPECT_GT(one.width, 40);
    EXPECT_GT(one.height, 30);
    EXPECT_LT(one.height, 45);

    // Height 0 leaves the box open downwards: it wraps at 200 and grows by one line height per
    // line. The font and size match the first label, so one.height serves as the unit, and three
    // lines must measure 3 * one.height.
    CCLabelTTF* box = CCLabelTTF::create("The quick brown fox jumps over the lazy dog", "Arial", 30, CCSizeMake(200, 0),
                                         kCCTextAlignmentLeft);
    EXPECT_EQ(box->getContentSize().width, 200);
    EXPECT_GE(box->getLineCount(), 3);
    EXPECT_FLOAT_EQ(box->getContentSize().height, box->getLineCount() * one.height);

    // With both dimensions given, the text no longer affects the size, even for a single "x".
    CCLabelTTF* fixed = CCLabelTTF::create("x", "Arial", 30, CCSizeMake(300, 120), kCCTextAlignmentRight,
                                           kCCVerticalTextAlignmentBottom);
    EXPECT_EQ(fixed->getContentSize().width, 300);
    EXPECT_EQ(fixed->getContentSize().height, 120);

    CCLabelTTF* empty = CCLabelTTF::create("", "Arial", 30);
    EXPECT_EQ(empty->getContentSize().width, 0);
    empty->setString("H");
    EXPECT_GT(empty->getContentSize().height, 0) << "the height of \"H\" is used to lay out rows";
}

TEST_F(InteractionLabel, MetricsAreStableAndUnchangedLabelsDoNotRenderAgain)
{
    // The cache is shared between labels, so text left by an earlier label could make the first
    // count 0 instead of 1.
    CCLabelTTF::purgeTextCache();
    CCLabelTTF* a = CCLabelTTF::create("数学 Maths 123", "Arial", 28);
    CCSize first = a->getContentSize();
    unsigned int renders = a->getRenderCount();
    EXPECT_EQ(renders, 1u);
    a->setString("数学 Maths 123");
    EXPECT_EQ(a->getRenderCount(), renders) << "same text rendered again";
    // The change to "other" renders a second time, but going back is served from the cache. The
    // count therefore stays at 2 through the five frames drawn below.
    a->setString("other");
    a->setString("数学 Maths 123");
    EXPECT_EQ(a->getContentSize(), first);

    CCLabelTTF* b = CCLabelTTF::create("数学 Maths 123", "Arial", 28);
    EXPECT_EQ(b->getContentSize(), first);
    EXPECT_EQ(b->getRenderCount(), 0u) << "an identical label reuses the rendered text";

    scene->addChild(a);
    driver.advance(5);
    EXPECT_EQ(a->getRenderCount(), 2u) << "drawing frames must not re-render a label";
    EXPECT_STREQ(a->getString(), "数学 Maths 123");
    EXPECT_EQ(EngineDriver::labelText(a), "数学 Maths 123");
}

TEST_F(InteractionLabel, ColourTintsTheDrawnText)
{
    CCLayerColor* bg = CCLayerColor::create(ccc4(255, 255, 255, 255));
    scene->addChild(bg);
    // The filled square has ink at its middle, so the pixel at the label's position lies inside
    // the glyph and not in a gap between strokes.
    CCLabelTTF* label = CCLabelTTF::create("■", "Arial", 80);
    label->setColor(ccc3(200, 0, 0));
    label->setPosition(ccp(400, 400));
    scene->addChild(label);
    driver.advance();
    unsigned int px = driver.pixelAt(ccp(400, 400));
    // The pixel is packed as RGBA with red in the top byte: 0xc80000ff gives r = 200, g = 0, b =
    // 0. The limits leave room for blending with the white background.
    unsigned int r = px >> 24, g = (px >> 16) & 255, b = (px >> 8) & 255;
    EXPECT_GT(r, 150u) << std::hex << px;
    EXPECT_LT(g, 80u) << std::hex << px;
    EXPECT_LT(b, 80u) << std::hex << px;
    label->setOpacity(0);
    driver.advance();
    // Shifting by 8 drops alpha and leaves the three colour bytes, which must be the white of the
    // background again.
    EXPECT_EQ(driver.pixelAt(ccp(400, 400)) >> 8, 0xffffffu) << "opacity 0 hides the text";
}
