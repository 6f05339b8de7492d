// Reading the documents of a dynamic page: the element list, the background,
// colours, the choice of face and the layout-to-screen rule. No window.
#include <gtest/gtest.h>

#include "app/Globals.h"
#include "learning/DynamicDocument.h"

using namespace DynamicPage;

namespace {

// The result of the parse is not checked, so a test has to pass well-formed JSON.
Json::Value json(const std::string& text)
{
    Json::Value v;
    Json::Reader().parse(text, v);
    return v;
}

// Sets the global screen size for one scope. The destructor puts back 1024 x 768 and not the
// earlier values, so two of these must not be nested.
struct ScreenMetrics {
    explicit ScreenMetrics(float width) { setScreenMetrics(width, 768); }
    ~ScreenMetrics() { setScreenMetrics(1024, 768); }
};

}  // namespace

TEST(DynamicDocument, TextAndNumberForms)
{
    struct Case {
        const char* value;
        bool ok;
        const char* text;
    };
    for (const Case& c :
         {Case{"\"3\"", true, "3"}, Case{"3", true, "3"}, Case{"-7", true, "-7"}, Case{"2.5", true, "2.5"},
          Case{"0.1", true, "0.1"}, Case{"true", true, "true"}, Case{"false", true, "false"}, Case{"null", true, ""},
          Case{"\"数学\"", true, "数学"}, Case{"[1]", false, ""}, Case{"{\"a\":1}", false, ""}}) {
        // Starts with old text to show that a refused value empties the string instead of leaving
        // it as it was.
        std::string out = "stale";
        // The value is wrapped in an array and taken out again, so every form, null included, is
        // read as a member of a document.
        const Json::Value v = json(std::string("[") + c.value + "]")[0];
        EXPECT_EQ(readText(v, out), c.ok) << c.value;
        EXPECT_EQ(out, c.text) << c.value;
    }
    // The text is read like atoi / atof.
    struct Num {
        const char* text;
        int i;
        double r;
    };
    // Reading stops at the first character that does not fit, and whole numbers drop the fraction:
    // "-2.5" gives -2. "1e999" gives 1 as an integer, because that reading ends at the e, and 0 as
    // a real, because the value is not finite; "nan" gives 0 too.
    for (const Num& n : {Num{"42", 42, 42}, Num{" 12px", 12, 12}, Num{"3.9", 3, 3.9}, Num{"-2.5", -2, -2.5},
                         Num{"abc", 0, 0}, Num{"", 0, 0}, Num{"nan", 0, 0}, Num{"1e999", 1, 0}, Num{"true", 0, 0}}) {
        EXPECT_EQ(textToInt(n.text), n.i) << n.text;
        EXPECT_DOUBLE_EQ(textToReal(n.text), n.r) << n.text;
    }
    // Number form: numbers and booleans, missing is 0; text is an error.
    struct NumberForm {
        const char* value;
        bool ok;
        double out;
    };
    for (const NumberForm& n : {NumberForm{"3", true, 3}, NumberForm{"2.75", true, 2.75}, NumberForm{"true", true, 1},
                                NumberForm{"null", true, 0}, NumberForm{"\"3\"", false, 0}, NumberForm{"[3]", false, 0},
                                NumberForm{"{}", false, 0}}) {
        // Starts at -1 so that the 0 expected for a refused value must have been written by the
        // call.
        double out = -1;
        EXPECT_EQ(readNumber(json(std::string("[") + n.value + "]")[0], out), n.ok) << n.value;
        EXPECT_DOUBLE_EQ(out, n.out) << n.value;
    }
}

TEST(DynamicDocument, StepsOfElements)
{
    // "3" and 3 are the same step; a missing sequence is step 0.
    struct Case {
        const char* element;
        int step;
    };
    // A step that cannot be read is 0 and not an error. The fraction is dropped, so 3.9 is step 3,
    // and true goes the way of any text that is no number.
    for (const Case& c : {Case{R"({"sequence":"3"})", 3}, Case{R"({"sequence":3})", 3}, Case{R"({"sequence":3.9})", 3},
                          Case{R"({"sequence":"-1"})", -1}, Case{R"({})", 0}, Case{R"({"sequence":"two"})", 0},
                          Case{R"({"sequence":true})", 0}, Case{R"({"sequence":[2]})", 0}, Case{"5", 0}}) {
        EXPECT_EQ(sequenceOf(json(c.element)), c.step) << c.element;
    }
}

TEST(DynamicDocument, ElementKeysByType)
{
    // One Element serves all the reads below, so each group checks only fields that its own JSON
    // sets.
    Element e;
    std::string error;
    // Text and input boxes keep real positions; images and drop targets whole ones.
    ASSERT_TRUE(readElement(json(R"({"type":"text","left":10.75,"top":20.5,"size":20.9,"color":"00ff00",
        "width":"120.5","height":"7","padding":"4.5","z":"3","rotate":"15","skewX":"-8","flip":"H"})"),
                            e, error))
        << error;
    EXPECT_EQ(e.kind, ElementType::Text);
    EXPECT_DOUBLE_EQ(e.left, 10.75);
    EXPECT_DOUBLE_EQ(e.top, 20.5);
    // The font size is a whole number even where positions are real: 20.9 becomes 20.
    EXPECT_EQ(e.size, 20);
    EXPECT_DOUBLE_EQ(e.width, 120.5);
    EXPECT_DOUBLE_EQ(e.padding, 4.5);
    EXPECT_EQ(e.z, 3);
    EXPECT_EQ(e.rotate, 15);
    EXPECT_EQ(e.skewX, -8);
    ASSERT_TRUE(readElement(json(R"({"type":"image","left":10.75,"top":-20.5,"value":"a.png","round":"8"})"), e, error))
        << error;
    EXPECT_DOUBLE_EQ(e.left, 10);
    // The fraction is cut towards zero: -20.5 becomes -20, not -21.
    EXPECT_DOUBLE_EQ(e.top, -20);
    EXPECT_EQ(e.round, 8);
    ASSERT_TRUE(readElement(json(R"({"type":"placeholder","left":7.9,"num":"-2","name":"box"})"), e, error));
    EXPECT_DOUBLE_EQ(e.left, 7);
    EXPECT_EQ(e.num, -2);
    EXPECT_EQ(e.name, "box");
    ASSERT_TRUE(readElement(json(R"({"type":"input","left":1.5,"width":100,"height":80,"value":12})"), e, error));
    EXPECT_DOUBLE_EQ(e.left, 1.5);
    EXPECT_DOUBLE_EQ(e.width, 100);
    // A value given as a number arrives as text.
    EXPECT_EQ(e.value, "12");
    // A widget reads only its step, type and code: its other keys are not checked.
    ASSERT_TRUE(readElement(json(R"J({"type":"widget","value":"a()","left":"x","size":"big"})J"), e, error));
    EXPECT_EQ(e.value, "a()");

    // Document errors: each names the key.
    struct Bad {
        const char* element;
        const char* mentions;
    };
    // The position and the font size must be JSON numbers, so "12" in quotes is refused, although
    // a text's width may be quoted. An input box needs a real number for its width too. The last
    // row is no object and has no key to name.
    for (const Bad& b :
         {Bad{R"({"type":"text","left":"12","color":"000000"})", "\"left\""},
          Bad{R"({"type":"image","top":"5","value":"a.png"})", "\"top\""},
          Bad{R"({"type":"text","size":"20","color":"000000"})", "\"size\""},
          Bad{R"({"type":"input","width":"100"})", "\"width\""}, Bad{R"({"type":"text","color":"00ff0"})", "\"color\""},
          Bad{R"({"type":"text"})", "\"color\""}, Bad{R"({"type":"image","value":{"file":"a.png"}})", "\"value\""},
          Bad{R"({"type":"text","color":"000000","name":["a"]})", "\"name\""}, Bad{R"({"type":["text"]})", "\"type\""},
          Bad{R"("text")", "object"}}) {
        EXPECT_FALSE(readElement(json(b.element), e, error)) << b.element;
        EXPECT_NE(error.find(b.mentions), std::string::npos) << b.element << " gave: " << error;
    }
}

// Sizes far beyond any page are brought back to a sane range when read: a
// 100000-point picture would ask the renderer for gigabytes, and a font size
// at int's limit overflowed the wrap-width sum (size + 5).
TEST(DynamicDocument, HugeSizesAreClampedWhenRead)
{
    struct Case {
        const char* element;
        double width, height, left, padding;
        int size;
    };
    // Widths and heights stay within 4096 either way and keep their sign, positions within 16384,
    // padding goes up to 4096 and the font size runs from 0 to 512. The last row shows that
    // ordinary values pass unchanged.
    for (const Case& c : {
             Case{R"({"type":"image","value":"a.png","width":"100000","height":"100000"})", 4096, 4096, 0, 0, 0},
             Case{R"({"type":"image","value":"a.png","width":"-1e300","height":"1e300","left":1e12})", -4096, 4096,
                  16384, 0, 0},
             Case{R"({"type":"text","color":"000000","size":2147483647,"width":"300","padding":"1e9"})", 300, 0, 0,
                  4096, 512},
             Case{R"({"type":"text","color":"000000","size":-2147483648,"left":-1e15})", 0, 0, -16384, 0, 0},
             Case{R"({"type":"input","width":1e18,"height":80})", 4096, 80, 0, 0, 0},
             Case{R"({"type":"text","color":"000000","size":36,"width":"800","height":"120"})", 800, 120, 0, 0, 36},
         }) {
        // A new Element for each row, so that keys missing from the JSON show their default of 0.
        Element e;
        std::string error;
        ASSERT_TRUE(readElement(json(c.element), e, error)) << c.element << ": " << error;
        EXPECT_DOUBLE_EQ(e.width, c.width) << c.element;
        EXPECT_DOUBLE_EQ(e.height, c.height) << c.element;
        EXPECT_DOUBLE_EQ(e.left, c.left) << c.element;
        EXPECT_DOUBLE_EQ(e.padding, c.padding) << c.element;
        EXPECT_EQ(e.size, c.size) << c.element;
        // The wrap width must be positive and bounded whatever was read: a width of 300 at size
        // 512 wraps at 512 + 5 = 517, and a width of -4096 at size 0 wraps at 5.
        const float wrap = wrapWidthFor(e.width, e.size);
        EXPECT_TRUE(wrap > 0 && wrap <= 4096) << c.element << " wraps at " << wrap;
    }
}

TEST(DynamicDocument, ContentListLeavesOutBrokenElements)
{
    std::vector<std::string> errors;
    const Json::Value list = parseContent(
        R"([{"type":"text","color":"000000","value":"ok"},
            {"type":"text","left":"abc","color":"000000","name":"broken"},
            {"type":"video","value":"film"},
            {"type":"image","value":"a.png","sequence":"2"}])",
        &errors);
    ASSERT_EQ(list.size(), 3u) << "the broken text is left out, the unknown type stays for its step";
    // The list closes up when an element is left out, so the third element of the text is now at
    // index 1.
    EXPECT_EQ(list[1]["type"].asString(), "video");
    ASSERT_EQ(errors.size(), 2u);
    // Messages count from 1 in the list as it was written, not in the shortened result, so page
    // makers can find the element.
    EXPECT_NE(errors[0].find("element 2 (text) \"broken\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("element 3 (video)"), std::string::npos) << errors[1];

    // Page makers may comment their lists.
    errors.clear();
    EXPECT_EQ(parseContent("[ // the title\n {\"type\":\"widget\",\"value\":\"a()\"} /* done */ ]", &errors).size(),
              1u);
    EXPECT_TRUE(errors.empty());

    struct Whole {
        const char* text;
        size_t errors;
    };
    // Empty text, an empty list and null are all an empty page without complaint. An object, a
    // list that is cut off and a bare number give one error each.
    for (const Whole& w : {Whole{"", 0}, Whole{"[]", 0}, Whole{"null", 0}, Whole{R"({"type":"text"})", 1},
                           Whole{"[{", 1}, Whole{"42", 1}}) {
        errors.clear();
        EXPECT_EQ(parseContent(w.text, &errors).size(), 0u) << w.text;
        EXPECT_EQ(errors.size(), w.errors) << w.text;
    }
}

TEST(DynamicDocument, SizeCapsApplyPerElementTextPerScriptAndPerDocument)
{
    using namespace DynamicPage;
    auto widget = [](const std::string& code) {
        Json::Value w;
        w["type"] = "widget";
        w["sequence"] = "0";
        w["value"] = code;
        return w;
    };
    // The colour is needed: a text element without one would be left out before its length
    // mattered.
    auto text = [](const std::string& value) {
        Json::Value t;
        t["type"] = "text";
        t["color"] = "000000";
        t["value"] = value;
        return t;
    };
    // Far longer than a text may be, yet within the 1 MiB for scripts, which shows that the two
    // caps are separate.
    const std::string longScript = "var x = 1;" + std::string(300 * 1024, ' ') + "x;";
    // One byte over the cap, the smallest script that has to go.
    const std::string tooLongScript = std::string(kMaxWidgetScript + 1, ' ');
    // Two-byte characters put the cut inside a character.
    std::string twoByte = "a";
    while (twoByte.size() < kMaxElementText + 10) twoByte += "\u00e9";
    Json::Value list(Json::arrayValue);
    list.append(widget(longScript));
    list.append(widget(tooLongScript));
    list.append(text(twoByte));
    list.append(text(std::string(kMaxElementText, 'a')));
    std::vector<std::string> errors;
    // The four elements together stay below the cap for the whole page, so only the caps for
    // single elements are at work here.
    const Json::Value kept = parseContent(Json::FastWriter().write(list), &errors);
    ASSERT_EQ(kept.size(), 3u) << "the widget whose script is too long is left out";
    EXPECT_EQ(kept[0]["value"].asString(), longScript) << "a long script stays whole";
    // One letter and then two-byte characters make every length odd, so the loop ends at 65547
    // bytes. The cap of 65536 falls between the two bytes of a character, and the text is cut to
    // 65535 so that it stays valid UTF-8.
    EXPECT_EQ(kept[1]["value"].asString(), twoByte.substr(0, kMaxElementText - 1)) << "cut before the split character";
    EXPECT_EQ(kept[2]["value"].asString().size(), kMaxElementText) << "a text of exactly the cap stays";
    // Two errors for four elements: neither the long script nor the text of exactly the cap is
    // reported.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0],
              "element 2 (widget) left out: its script has 1048577 bytes, more than the 1 MiB a widget may have");
    EXPECT_EQ(errors[1], "element 3 (text): \"value\" cut from 65547 to 65535 bytes");

    // A document past the whole cap: one error that says so.
    errors.clear();
    // The brackets count as well: 4194304 blanks and 2 brackets make the 4194306 bytes in the
    // message.
    const std::string tooLong = "[" + std::string(kMaxContentBytes, ' ') + "]";
    EXPECT_EQ(parseContent(tooLong, &errors).size(), 0u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "the element list has 4194306 bytes, more than the 4 MiB a page may have: the page is left empty");
    EXPECT_GE(kMaxContentBytes, size_t(2) << 20) << "a few MiB for a whole page";
}

TEST(DynamicDocument, Background)
{
    struct Case {
        const char* text;
        bool usable;
        const char* picture;
        double unit;
        double side;
    };
    // Text that is no JSON object gives an empty background, without an error. The unit and the
    // side may be a number or a number in quotes, and words read as 0. "abcd" is kept as the
    // picture's name but does not make the background usable.
    for (const Case& c : {Case{"", false, "", 0, 0}, Case{"{}", false, "", 0, 0}, Case{"not json", false, "", 0, 0},
                          Case{"[1]", false, "", 0, 0}, Case{R"({"background":"a.png"})", true, "a.png", 0, 0},
                          Case{R"({"background":"abcd"})", false, "abcd", 0, 0},
                          Case{R"({"background":"b.png","unit":"64.5","side":120})", true, "b.png", 64.5, 120},
                          Case{R"({"background":"b.png","unit":"wide"})", true, "b.png", 0, 0}}) {
        const Background b = parseBackground(c.text);
        EXPECT_EQ(b.usable(), c.usable) << c.text;
        EXPECT_EQ(b.picture, c.picture) << c.text;
        EXPECT_DOUBLE_EQ(b.unit, c.unit) << c.text;
        EXPECT_DOUBLE_EQ(b.side, c.side) << c.text;
    }
}

TEST(DynamicDocument, Colours)
{
    struct Case {
        const char* text;
        int r, g, b;
    };
    // The last six characters are the colour, in either case, so a leading "#" or any other prefix
    // is skipped.
    for (const Case& c : {Case{"00ff00", 0, 255, 0}, Case{"00FF00", 0, 255, 0}, Case{"#FF0000", 255, 0, 0},
                          Case{"1a2B3c", 0x1a, 0x2b, 0x3c}, Case{"ignored-123456", 0x12, 0x34, 0x56}}) {
        const cocos2d::ccColor3B col = parseColor(c.text);
        EXPECT_EQ(col.r, c.r) << c.text;
        EXPECT_EQ(col.g, c.g) << c.text;
        EXPECT_EQ(col.b, c.b) << c.text;
    }
    EXPECT_EQ(hexByte("ff"), 255);
    EXPECT_EQ(hexByte("A0"), 160);
    // A background colour needs exactly six characters, a text's colour six or more.
    EXPECT_TRUE(isExactColour("FF0000"));
    // Seven characters are one too many for the exact form, while a text's colour may have them
    // because only its last six are read.
    EXPECT_FALSE(isExactColour("#FF0000"));
    EXPECT_FALSE(isExactColour("F00"));
    EXPECT_TRUE(isTextColour("#FF0000"));
    EXPECT_FALSE(isTextColour("F0000"));
}

TEST(DynamicDocument, FaceByBytes)
{
    struct Case {
        const char* text;
        const char* weight;
        const char* font;
    };
    // Plain ASCII and the signs ×, − and ÷ take the fixed-width face, where bold makes no
    // difference; other characters such as ½, ° or Chinese take Arial or its bold face. In a mixed
    // text the first character beyond ASCII decides: "3× 数" is fixed-width, "数 3×" is Arial.
    for (const Case& c :
         {Case{"3\u00d74=12", "", "Andale Mono.ttf"}, Case{"7\u22122=5", "bold", "Andale Mono.ttf"},
          Case{"12\u00f73", "", "Andale Mono.ttf"}, Case{"How many?", "bold", "Andale Mono.ttf"},
          Case{"数一数", "", "Arial"}, Case{"数一数", "bold", "Arial-BoldMT"}, Case{"\u00bd apple", "", "Arial"},
          Case{"90\u00b0", "", "Arial"}, Case{"3\u00d7 数", "", "Andale Mono.ttf"}, Case{"数 3\u00d7", "", "Arial"},
          Case{"", "", "Andale Mono.ttf"}}) {
        EXPECT_EQ(fontFor(c.text, c.weight), c.font) << c.text << " / " << c.weight;
    }
}

TEST(DynamicDocument, WrapWidthAndLines)
{
    // A width too narrow for the font is raised to size + 5, here 25. A width of 24 is still
    // raised, while 24.5 is kept as it is.
    EXPECT_FLOAT_EQ(wrapWidthFor(10, 20), 25);
    EXPECT_FLOAT_EQ(wrapWidthFor(24, 20), 25);
    EXPECT_FLOAT_EQ(wrapWidthFor(24.5, 20), 24.5f);
    EXPECT_FLOAT_EQ(wrapWidthFor(300, 20), 300);

    // Ten units a byte.
    auto measure = [](const std::string& piece) { return 10.f * piece.size(); };
    struct Case {
        const char* text;
        float width;
        bool mono;
        int lines;
        float widthAfter;
    };
    // With mono set, only line breaks make new lines, and the width grows to the longest one: 12
    // bytes need 120. Otherwise the width stays, and each piece takes its length divided by the
    // width, rounded down, plus one: 90 units give 1 line, exactly 100 give 2, and 200 give 3.
    for (const Case& c : {Case{"abc", 100, true, 1, 100}, Case{"abcdefghijkl", 100, true, 1, 120},
                          Case{"ab\ncd\nef", 100, true, 3, 100}, Case{"ab\n", 100, true, 2, 100},
                          Case{"abcdefghijklmnopqrst", 100, false, 3, 100}, Case{"abcdefghij", 100, false, 2, 100},
                          Case{"abcdefghi", 100, false, 1, 100}, Case{"abcdefghijkl\nab", 100, false, 3, 100}}) {
        // A copy, because countLines may widen the value it is given.
        float w = c.width;
        EXPECT_EQ(countLines(c.text, w, c.mono, measure), c.lines) << c.text;
        EXPECT_FLOAT_EQ(w, c.widthAfter) << c.text;
    }
}

TEST(DynamicDocument, LayoutToScreen)
{
    {
        ScreenMetrics wide(1366);  // the layout sits 171 units in from the left
        const cocos2d::CCPoint text = textCentre(100, 50, 10, 200, 60);
        // The centre is the side margin, the left position, the padding on one side and half the
        // width: 381.
        EXPECT_FLOAT_EQ(text.x, 171 + 100 + 10 + 100);
        // The layout measures from the top and the screen from the bottom, so the distances are
        // subtracted from 768: the centre is at 678.
        EXPECT_FLOAT_EQ(text.y, 768 - 50 - 10 - 30);
        const cocos2d::CCPoint box = boxCentre(0, 0, 110, 80);
        EXPECT_FLOAT_EQ(box.x, 171 + 55);
        EXPECT_FLOAT_EQ(box.y, 768 - 40);
    }
    // Made only after the block above has closed, so the two settings never overlap. At 1024 there
    // is no side margin, and a box of 100 at (924, 668) sits exactly in the lower right corner:
    // its centre is 50 from both edges.
    ScreenMetrics narrow(1024);
    EXPECT_FLOAT_EQ(boxCentre(924, 668, 100, 100).x, 974);
    EXPECT_FLOAT_EQ(boxCentre(924, 668, 100, 100).y, 50);
}
