// Outside bytes the engine reads on the program's behalf: JSON text (replies,
// books, stored documents), numbers inside it, property lists and labels that
// show very long text. Every input here once crashed, hung or misbehaved; the
// ones small enough are kept under fixtures/hostile/.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <string>

#include "base/CCJsonText.h"
#include "base/CCPlist.h"
#include "labels/CCLabelTTF.h"
#include "labels/CCTextLayout.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;

namespace {

// Builds the path from the source directory, so the tests do not depend on the working directory.
std::string hostileFixture(const std::string& name)
{
    return std::string(NUMIKO_SOURCE_DIR) + "/tests/engine/fixtures/hostile/" + name;
}

// Reads the whole file byte for byte. A file that cannot be opened gives an empty string and no
// error, so callers check for that themselves.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// Whatever is wrong with the text, parseJsonText must return false without throwing, set the
// output to null and give a reason.
TEST(HostileJson, TextThatMakesTheParserGiveUpIsAFailedRead)
{
    struct Case {
        std::string name;
        std::string text;
    };
    // The row with zero bytes passes its length of 8, because a string built from the bare literal
    // would end at the first zero.
    const Case cases[] = {
        {"1200 nested arrays", readText(hostileFixture("nested-1200-arrays.json"))},
        {"1200 nested objects", readText(hostileFixture("nested-1200-objects.json"))},
        {"not JSON", "<html>502 Bad Gateway</html>"},
        {"cut short", "{\"status\":\"1\",\"books\":["},
        {"zero bytes", std::string("{\"a\":\0\0}", 8)},
        {"lone surrogate escape", "{\"a\":\"\\ud800\"}"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        // A missing fixture reads as empty text, which fails to parse as well, so the row would
        // pass without testing any nesting.
        ASSERT_FALSE(c.text.empty() && c.name != "empty") << "fixture missing: " << c.name;
        Json::Value out(Json::objectValue);
        // An old member in the output shows whether a failed read really clears it, and not merely
        // leaves it alone.
        out["stale"] = 1;
        std::string errors;
        // Starts as true so that a call that throws also fails the check below.
        bool parsed = true;
        EXPECT_NO_THROW(parsed = parseJsonText(c.text, out, &errors)) << c.name;
        EXPECT_FALSE(parsed) << c.name;
        EXPECT_TRUE(out.isNull()) << c.name << ": a failed read leaves no half document";
        EXPECT_FALSE(errors.empty()) << c.name << ": the reason is reported";
    }
    // The nesting the parser still allows reads normally.
    const std::string deepButAllowed = std::string(900, '[') + std::string(900, ']');
    Json::Value out;
    // 900 levels pass and 1200 fail, so the parser's limit lies in between. The error argument may
    // be left out.
    EXPECT_TRUE(parseJsonText(deepButAllowed, out));
    EXPECT_TRUE(out.isArray());
}

// Parsed, a value takes 90 to 160 bytes however short it is in the text: 24 MB
// of "[0,0,0,..." took 1.2 GB. A text holding more values than allowed is
// refused before anything is parsed; strings and comments hold no values,
// whatever brackets, commas or quotes they carry.
TEST(HostileJson, TextWithMoreValuesThanAllowedIsRefusedBeforeItIsParsed)
{
    // Joins count copies of the item with commas between the brackets: "[", "0", 3 and "]" give
    // [0,0,0].
    const auto repeated = [](const std::string& open, const std::string& item, size_t count, const std::string& close) {
        std::string text = open;
        for (size_t i = 0; i < count; ++i) text += (i ? "," : "") + item;
        return text + close;
    };
    // Each row sets its own limit in mostValues. The count includes the outer container, so ten
    // zeros in an array make 11. It may come out too high, since an empty array counts twice: six
    // of them give 6 x 2 + 1 = 13 although the text holds 7 values. In the comment rows, taking
    // the quote for the start of a string would hide the ten zeros and let the text through.
    struct Case {
        const char* name;
        std::string text;
        size_t mostValues;
        bool parsed;
    };
    const Case cases[] = {
        {"ten zeros and their array, allowed eleven", repeated("[", "0", 10, "]"), 11, true},
        {"ten zeros and their array, allowed ten", repeated("[", "0", 10, "]"), 10, false},
        {"five empty arrays (each counted twice)", repeated("[", "[]", 5, "]"), 11, true},
        {"six empty arrays", repeated("[", "[]", 6, "]"), 11, false},
        {"members of an object", repeated("{", "\"k\":{}", 6, "}"), 11, false},
        {"commas and brackets in a string", "[\"" + std::string(100, ',') + std::string(50, '[') + "\"]", 3, true},
        {"escaped quotes in a string", "[\"\\\",,,,,,,,\\\"\",1]", 3, true},
        {"a quote in a block comment hides no values", "[/* \" */" + repeated("", "0", 10, "") + "/* \" */]", 10,
         false},
        {"a quote in a line comment hides no values", "[// \"\n" + repeated("", "0", 10, "") + "\n// \"\n]", 10, false},
        {"the same values after the comments are allowed", "[/* \" */" + repeated("", "0", 10, "") + "/* \" */]", 11,
         true},
    };
    for (const Case& c : cases) {
        Json::Value out(Json::objectValue);
        out["stale"] = 1;
        std::string errors;
        EXPECT_EQ(parseJsonText(c.text, out, &errors, c.mostValues), c.parsed) << c.name << ": " << errors;
        if (!c.parsed) {
            EXPECT_TRUE(out.isNull()) << c.name;
            // The reason must speak of values, which tells a refusal by count from an ordinary
            // syntax error.
            EXPECT_NE(errors.find("values"), std::string::npos) << c.name << ": " << errors;
        }
    }
    // The program's allowance, with no allowance given: a text just past it
    // is refused at once, as text of megabytes; one of a school's lists is
    // far below it.
    const std::string pastTheAllowance = repeated("[", "0", kMostJsonValues, "]");
    Json::Value out;
    std::string errors;
    // Without a limit argument kMostJsonValues applies. That many zeros plus their array is one
    // value too many.
    EXPECT_FALSE(parseJsonText(pastTheAllowance, out, &errors));
    EXPECT_NE(errors.find("values"), std::string::npos) << errors;
    // The count ends at one past the limit, 101 for a limit of 100, so the work depends on the
    // limit and not on the length of the text.
    EXPECT_EQ(jsonValuesAtMost(pastTheAllowance.data(), pastTheAllowance.data() + pastTheAllowance.size(), 100), 101u)
        << "counting stops past what is allowed";
}

// jsonNumberToInt cuts the fraction off towards zero and returns the fallback, here -7, for
// anything that is not a number or does not fit an int. It does not clamp.
TEST(HostileJson, NumbersBecomeIntWithoutOverflow)
{
    Json::Value doc;
    ASSERT_TRUE(parseJsonText(readText(hostileFixture("huge-numbers.json")), doc));
    struct Case {
        const char* key;
        int expected;
    };
    const Case cases[] = {
        {"status", -7},   {"id", -7},       {"neg", -7}, {"big", -7},   {"small", -7},
        {"max", INT_MAX}, {"min", INT_MIN}, {"half", 2}, {"nhalf", -2}, {"missing", -7},
    };
    // A member that is absent is read as null, so it takes the fallback like any other value that
    // is not a number.
    for (const Case& c : cases)
        EXPECT_EQ(jsonNumberToInt(doc.get(c.key, Json::Value()), -7), c.expected) << "member " << c.key;
    EXPECT_EQ(jsonNumberToInt(Json::Value("12"), -7), -7) << "text is not a number here";
    EXPECT_EQ(jsonNumberToInt(Json::Value(true), -7), -7);
    // The fraction is dropped before the range matters: 2147483647.9 still becomes INT_MAX, while
    // 2147483648.0 is out of range and gives the fallback. The negative side works the same way
    // around INT_MIN.
    EXPECT_EQ(jsonNumberToInt(Json::Value(2147483647.9), -7), INT_MAX);
    EXPECT_EQ(jsonNumberToInt(Json::Value(2147483648.0), -7), -7);
    EXPECT_EQ(jsonNumberToInt(Json::Value(-2147483648.9), -7), INT_MIN);
    EXPECT_EQ(jsonNumberToInt(Json::Value(-2147483649.0), -7), -7);
}

// Unlike jsonNumberToInt, this reader clamps to INT_MIN or INT_MAX. It skips leading blanks, takes
// one sign, and stops at the first character that is not a digit, so "1e300" is 1 and text without
// leading digits is 0.
TEST(HostileJson, TextToIntReadsLikeAtoiButStopsAtTheEdges)
{
    struct Case {
        std::string text;
        int expected;
    };
    // The 50,000 nines would overflow any integer type if they were simply added up, so the reader
    // must notice the edge along the way. In the last row the literal is split because "\034"
    // would be read as a single octal escape.
    const Case cases[] = {
        {"42", 42},
        {"  -17abc", -17},
        {"+8", 8},
        {"abc", 0},
        {"", 0},
        {"1e300", 1},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {std::string(50000, '9'), INT_MAX},
        {"-" + std::string(50000, '9'), INT_MIN},
        {std::string("12\0"
                     "34",
                     5),
         12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textToIntClamped(c.text), c.expected) << "text \"" << c.text.substr(0, 40) << "\"";
}

// An id is one or more digits that fit an int, with nothing before, between or after them. Signs,
// blanks, path pieces and zero bytes are all refused. Leading zeros are allowed, so "007" and "7"
// are the same id.
TEST(HostileJson, OnlyPlainDigitsAreIds)
{
    struct Case {
        std::string text;
        bool valid;
        int id;
    };
    // Rows with a zero byte give their length, so that the bytes behind the zero belong to the
    // text and a reader that stops at the zero is caught.
    const Case cases[] = {
        {"101", true, 101},
        {"0", true, 0},
        {"007", true, 7},
        {"2147483647", true, INT_MAX},
        {"2147483648", false, 0},
        {"99999999999", false, 0},
        {"", false, 0},
        {"-3", false, 0},
        {"+3", false, 0},
        {" 3", false, 0},
        {"3 ", false, 0},
        {"1.5", false, 0},
        {"../../etc", false, 0},
        {"1/../../x", false, 0},
        {"/tmp/x", false, 0},
        {std::string("101\0.json", 9), false, 0},
        {std::string("\0", 1), false, 0},
    };
    for (const Case& c : cases) {
        int id = -1;
        EXPECT_EQ(parseDecimalId(c.text, id), c.valid) << "text \"" << c.text << "\"";
        // The id is compared after a success alone; what it holds after a refusal is not settled
        // here, so callers should go by the return value.
        if (c.valid) {
            EXPECT_EQ(id, c.id) << "text \"" << c.text << "\"";
        }
    }
}

// The limit is 64 levels, counting the outer dictionary. Files on both sides of it are read once
// from disk and once as text, because both ways in must apply the same cap.
TEST(HostilePlist, NestingIsCappedAndEverythingShallowerStillReads)
{
    numiko::testing::EngineDriver driver;
    struct Case {
        const char* file;
        bool read;
    };
    for (const Case& c : {Case{"plist-64-levels.plist", true}, Case{"plist-65-levels.plist", false}}) {
        const std::string path = hostileFixture(c.file);
        ASSERT_FALSE(readText(path).empty()) << path;
        CCDictionary* fromFile = plist::readDictionaryFromFile(path.c_str());
        EXPECT_EQ(fromFile != nullptr, c.read) << c.file;
        if (fromFile) {
            // The bottom of the nesting is really there.
            CCObject* level = fromFile->objectForKey("deep");
            // The dictionary is level 1 and each array inside adds one, so 63 nested arrays bring
            // the count to 64.
            int depth = 1;
            while (CCArray* array = dynamic_cast<CCArray*>(level)) {
                ASSERT_EQ(array->count(), 1u) << "at level " << depth;
                level = array->objectAtIndex(0);
                ++depth;
            }
            auto* bottom = dynamic_cast<CCString*>(level);
            ASSERT_NE(bottom, nullptr);
            EXPECT_STREQ(bottom->getCString(), "bottom");
            EXPECT_EQ(depth, 64);
            // The readers hand over a reference that the caller must release.
            fromFile->release();
        }
        CCDictionary* fromText = plist::readDictionaryFromText(readText(path));
        EXPECT_EQ(fromText != nullptr, c.read) << c.file << " (as text)";
        if (fromText) fromText->release();
    }
    // Deep enough to exhaust the stack of a reader that recurses per level.
    const int levels = 200000;
    // The text is well formed, with every array closed again, so its depth is the one reason to
    // refuse it.
    std::string deep = "<plist version=\"1.0\"><dict><key>deep</key>";
    for (int i = 0; i < levels; ++i) deep += "<array>";
    for (int i = 0; i < levels; ++i) deep += "</array>";
    deep += "</dict></plist>";
    EXPECT_EQ(plist::readDictionaryFromText(deep), nullptr);
    EXPECT_TRUE(driver.logContains("nests deeper than")) << "the refusal is logged";
    // Wide is not deep: many siblings at one level read normally.
    std::string wide = "<plist version=\"1.0\"><dict><key>wide</key><array>";
    // Each small array closes before the next opens. A reader that counted opened arrays without
    // counting down again would pass 64 here and refuse the text.
    for (int i = 0; i < 5000; ++i) wide += "<array><string>x</string></array>";
    wide += "</array></dict></plist>";
    CCDictionary* dict = plist::readDictionaryFromText(wide);
    ASSERT_NE(dict, nullptr);
    EXPECT_EQ(static_cast<CCArray*>(dict->objectForKey("wide"))->count(), 5000u);
    dict->release();
}

TEST(HostileLabelText, AnOverLongWordIsCutIntoLinesThatEachFit)
{
    numiko::testing::EngineDriver driver;
    // A refusal text of one 200,000-character "word": cutting it used to
    // measure the whole rest of the word for every line.
    struct Case {
        std::string name;
        std::string text;
        int box;
    };
    std::string mixed;
    // Every seventh character is a wide W, and of the others every fifth is a Chinese character
    // and the rest a narrow i. The Chinese character takes three bytes in UTF-8, so a cut in the
    // middle of one would show up.
    for (int i = 0; i < 40000; ++i) mixed += (i % 7 == 0) ? "W" : (i % 5 == 0 ? "数" : "i");
    const Case cases[] = {
        {"200,000 x W", std::string(200000, 'W'), 370},
        {"mixed widths and faces", mixed, 370},
        {"narrow box", std::string(3000, 'm'), 40},
        {"short word", "Wonderful", 370},
    };
    for (const Case& c : cases) {
        TextStyle style;
        style.fontName = "Arial";
        style.pixelSize = 28;
        style.boxWidth = c.box;
        // A height of 130 holds just a few lines at this size, yet the check on the joined text
        // expects all of them: the layout does not drop lines that fall below the box.
        style.boxHeight = 130;
        style.hAlign = TextHAlign::Left;
        const TextLayout layout = layoutText(c.text, style);
        ASSERT_FALSE(layout.lines.empty()) << c.name;
        // Collects the text of all lines in order, to compare with the input once the loop is
        // done.
        std::string joined;
        for (size_t i = 0; i < layout.lines.size(); ++i) {
            const TextLine& line = layout.lines[i];
            std::string lineText;
            for (const TextRun& run : line.runs) lineText += run.utf8;
            joined += lineText;
            EXPECT_LE(line.width, c.box) << c.name << ": line " << i << " is wider than the box";
            // The last line is left out, since it simply holds whatever remains.
            if (i + 1 < layout.lines.size()) {
                // The line is as long as it can be: one more character would not fit.
                const TextRun& next = layout.lines[i + 1].runs.front();
                // Takes the first character of the next line and adds it to this one. If the
                // result still fits the box, the line was cut too soon.
                std::string grown = lineText;
                const std::vector<char32_t> nextChars = decodeUtf8(next.utf8);
                appendUtf8(grown, nextChars.front());
                int w = 0, h = 0;
                // The widened line is measured with a single font, which is right only when the
                // line is one run and the next character uses that same font. Lines with mixed
                // faces skip this check. TTF_SizeUTF8 returns 0 on success.
                const bool oneFace = line.runs.size() == 1 && next.font == line.runs.back().font;
                if (oneFace && TTF_SizeUTF8(next.font, grown.c_str(), &w, &h) == 0) {
                    EXPECT_GT(w, c.box) << c.name << ": line " << i << " was cut early";
                }
            }
            // Stops at the first bad line, as the long rows have thousands. After that, joined
            // holds just the lines read so far, so the first failure is the one to look at.
            if (::testing::Test::HasFailure()) break;
        }
        EXPECT_EQ(joined, c.text) << c.name << ": characters lost or repeated";
    }
}

TEST(HostileLabelText, ALineTooLongForAnyTextureIsMeasuredButNotDrawn)
{
    numiko::testing::EngineDriver driver;
    // A name of 100,000 characters in a label without a box: one line about
    // three million pixels wide.
    CCLabelTTF* label = CCLabelTTF::create(std::string(100000, 'W').c_str(), "Arial", 30);
    ASSERT_NE(label, nullptr);
    // The label is still created and knows its size, but it has no texture, so code that asks a
    // label for its texture must be ready for null.
    EXPECT_GT(label->getContentSize().width, float(kMaxTextSurfaceSide)) << "the size is still reported";
    EXPECT_EQ(label->getTexture(), nullptr) << "a texture larger than any renderer takes was made";
    // Ordinary names still get their picture.
    CCLabelTTF* name = CCLabelTTF::create("Counting to 20", "Arial", 30);
    ASSERT_NE(name, nullptr);
    EXPECT_NE(name->getTexture(), nullptr);
}

// The readers take a value of any kind and answer with an empty text, 0 or false where it does not
// suit them, so callers need not check the type first.
TEST(HostileJson, MemberReadersAcceptAnyShapeAndNeverGrowTheDocument)
{
    Json::Value doc;
    parseJsonText(R"({"s":"7 apples","i":-3,"r":2.5,"whole":4.0,"t":true,"f":false,"n":null,"a":[1],"o":{}})", doc);
    // A copy to compare with at the end: the plain operator[] of a Json::Value adds a null member
    // when the key is absent, and the readers must not do that.
    const Json::Value before = doc;
    struct Case {
        const char* key;
        const char* text;        // jsonText
        const char* stringText;  // jsonStringText
        int number;              // jsonInt
        bool truthy;             // jsonTruthy
    };
    // jsonText writes out numbers and booleans too, with 4.0 as "4" and true as "1", while
    // jsonStringText answers for strings alone. jsonInt reads the digits at the start of a text,
    // so "7 apples" is 7, yet jsonTruthy takes the same text as false.
    const Case cases[] = {
        {"s", "7 apples", "7 apples", 7, false},
        {"i", "-3", "", -3, true},
        {"r", "2.5", "", 2, true},
        {"whole", "4", "", 4, true},
        {"t", "1", "", 1, true},
        {"f", "0", "", 0, false},
        {"n", "", "", 0, false},
        {"a", "", "", 0, false},
        {"o", "", "", 0, false},
        {"missing", "", "", 0, false},
    };
    for (const Case& c : cases) {
        const Json::Value& v = jsonMember(doc, c.key);
        EXPECT_EQ(jsonText(v), c.text) << "member " << c.key;
        EXPECT_EQ(jsonStringText(v), c.stringText) << "member " << c.key;
        EXPECT_EQ(jsonInt(v), c.number) << "member " << c.key;
        EXPECT_EQ(jsonTruthy(v), c.truthy) << "member " << c.key;
    }
    // Asking an array for a member, a text for an element or an index past the end gives null.
    EXPECT_TRUE(jsonMember(doc["a"], "x").isNull());
    // The keys used with doc[] here all exist, so these lookups leave the document as it was for
    // the comparison below.
    EXPECT_TRUE(jsonElement(doc["s"], 0).isNull());
    EXPECT_TRUE(jsonElement(doc["a"], 1).isNull());
    // A negative index gives null just like one past the end.
    EXPECT_TRUE(jsonElement(doc["a"], -1).isNull());
    EXPECT_EQ(jsonCount(doc["a"]), 1);
    EXPECT_EQ(jsonCount(doc["o"]), 0);
    EXPECT_EQ(doc, before) << "a reader added members";
}
