// The painting document: its stored text, the dense points replays stamp
// along, read-only refusals, and readers that survive any downloaded text.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/CCJsonText.h"
#include "painting/PaintingData.h"

namespace {
using Points = std::vector<std::pair<int, int>>;

// Reads through the count and the indexed getters, as a caller stepping along a stroke would. A
// line the painting does not have reports a count of 0, so the result is then an empty list.
Points densePoints(const PaintingData& p, int line)
{
    Points out;
    for (int k = 0; k < p.getDensePointCount(line); ++k)
        out.emplace_back(p.getDensePointX(line, k), p.getDensePointY(line, k));
    return out;
}

// The members are in the sorted order that toString writes, so a painting read from this text
// writes it back unchanged except for the added line feed. Tests compare against it on that
// ground. An empty argument gives "points":[], which is a line with an empty list rather than one
// without the member.
std::string lineText(const std::string& points)
{
    return "{\"drawlines\":[{\"B\":0,\"G\":0,\"R\":0,\"points\":[" + points +
           "],\"size\":0,\"type\":1}],\"height\":768,\"width\":1024}";
}
}  // namespace

TEST(PaintingData, NewPaintingTextIsSortedCompactWithLineFeed)
{
    PaintingData p(false);
    EXPECT_TRUE(p.setWidth(1024));
    EXPECT_TRUE(p.setHeight(768));
    EXPECT_EQ(p.toString(), "{\"height\":768,\"width\":1024}\n");

    // The arguments are type, colour and size. The colour is split into three members, so red 255
    // and blue 16 come out as "R":255 and "B":16. Sorting puts capitals before small letters,
    // hence B, G, R ahead of "size" and "type".
    EXPECT_TRUE(p.newLine(5, cocos2d::ccc3(255, 0, 16), 3));
    EXPECT_EQ(p.toString(),
              "{\"drawlines\":[{\"B\":16,\"G\":0,\"R\":255,\"size\":3,\"type\":5}],\"height\":768,\"width\":1024}\n")
        << "a line without points is written without \"points\"";
    EXPECT_TRUE(p.addPoint(10, 20));
    EXPECT_TRUE(p.addPoint(0, 13, 24));
    EXPECT_EQ(p.toString(),
              "{\"drawlines\":[{\"B\":16,\"G\":0,\"R\":255,\"points\":[10,20,13,24],\"size\":3,\"type\":5}],"
              "\"height\":768,\"width\":1024}\n");

    // The text reads back to the same document.
    PaintingData back(p.toString(), true);
    EXPECT_EQ(back.toString(), p.toString());
    EXPECT_EQ(back.getLineCount(), 1);
    EXPECT_EQ(back.getPointCount(0), 2);
    EXPECT_EQ(back.getPoint(0, 1).x, 13);
    EXPECT_EQ(back.getPoint(0, 1).y, 24);
    EXPECT_EQ(back.getLineType(0), 5);
    EXPECT_EQ(back.getLineSize(0), 3);
}

TEST(PaintingData, DensePointsFromText)
{
    // The first point is stamped once, then each segment is stepped from s = 0 up to its length,
    // which repeats its start. For 0,0 to 3,4 the length is 5, so x is 3*s/5 and y is 4*s/5: s = 1
    // gives 0.6,0.8, cut to 0,0, s = 2 gives 1.2,1.6, cut to 1,1, and s = 5 gives 3,4. With the
    // leading point that makes seven entries.
    struct Case {
        const char* points;
        Points dense;
    } cases[] = {
        {"7,9", {{7, 9}}},              // one point, once
        {"4,4,4,4", {{4, 4}, {4, 4}}},  // the first point, then s = 0 of a zero segment
        {"0,0,3,0", {{0, 0}, {0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {"0,0,0,-2", {{0, 0}, {0, 0}, {0, -1}, {0, -2}}},                           // truncation toward zero
        {"0,0,2,0,2,2", {{0, 0}, {0, 0}, {1, 0}, {2, 0}, {2, 0}, {2, 1}, {2, 2}}},  // each segment restarts
        {"0,0,3,4", {{0, 0}, {0, 0}, {0, 0}, {1, 1}, {1, 2}, {2, 3}, {3, 4}}},
        {"5,5,6", {{5, 5}}},  // a stray last value has no partner
        {"", {}},
    };
    for (const Case& c : cases) {
        PaintingData p(lineText(c.points), true);
        EXPECT_EQ(densePoints(p, 0), c.dense) << "points [" << c.points << "]";
        // The one-pass reader gives the same points.
        Points together;
        // CCPoint holds floats, so the coordinates are cast back to int before they are compared
        // with the expected pairs.
        for (const cocos2d::CCPoint& q : p.getDensePoints(0)) together.emplace_back(int(q.x), int(q.y));
        EXPECT_EQ(together, c.dense) << "points [" << c.points << "] read in one pass";
        EXPECT_TRUE(p.getDensePoints(1).empty()) << "points [" << c.points << "]: no second line";
    }
}

TEST(PaintingData, ReadOnlyRefusesEditsButKeepsItsLoaders)
{
    PaintingData p(lineText("1,2,3,4"), true);
    // Taken before the refused calls, so that the later comparison shows a refusal changes nothing
    // as well as returning false.
    const std::string before = p.toString();
    EXPECT_FALSE(p.setWidth(5));
    EXPECT_FALSE(p.setHeight(5));
    EXPECT_FALSE(p.newLine(1, 0, 0, 0, 0));
    EXPECT_FALSE(p.addPoint(1, 1));
    EXPECT_FALSE(p.addPoint(0, 1, 1));
    EXPECT_FALSE(p.addDensePoint(1, 1));
    EXPECT_FALSE(p.removeLine(0));
    EXPECT_FALSE(p.removeLastLine());
    EXPECT_FALSE(p.rebuildDense(false));
    EXPECT_EQ(p.toString(), before);
    // The same call with false was refused just above; the argument alone decides whether a
    // read-only painting accepts it.
    EXPECT_TRUE(p.rebuildDense(true));

    EXPECT_TRUE(
        p.loadFromString("{\"drawlines\":[{\"type\":101},{\"type\":3,\"points\":[1,1]},{\"type\":100}],\"width\":9}"));
    // Of the types 101, 3 and 100 only 3 stays, and it moves from index 1 to index 0. Its dense
    // points must move too, or index 0 would show the empty stroke of the removed first line.
    EXPECT_TRUE(p.keepPencilLines()) << "kept lines are not refused on a read-only painting";
    EXPECT_EQ(p.getLineCount(), 1);
    EXPECT_EQ(p.getLineType(0), 3);
    EXPECT_EQ(densePoints(p, 0), (Points{{1, 1}})) << "the dense entry moves with its line";
    // Clearing takes the "drawlines" member away altogether, whereas removing the last remaining
    // line leaves it in the text as null.
    EXPECT_TRUE(p.clearLines());
    EXPECT_EQ(p.toString(), "{\"width\":9}\n");
}

TEST(PaintingData, RemovingLinesKeepsBothCopiesInStep)
{
    PaintingData p(false);
    for (int i = 0; i < 3; ++i) {
        p.newLine(i + 1, 0, 0, 0, 0);
        p.addPoint(i, i);
        p.addDensePoint(i * 10, i * 10);
    }
    EXPECT_TRUE(p.removeLine(1));
    ASSERT_EQ(p.getLineCount(), 2);
    EXPECT_EQ(p.getLineType(1), 3);
    EXPECT_EQ(densePoints(p, 1), (Points{{20, 20}}));
    // The call still returns true, so the result does not tell a caller whether a line was
    // removed; only the line count does.
    EXPECT_TRUE(p.removeLine(7));
    EXPECT_EQ(p.getLineCount(), 2) << "an index that names no line keeps every line";

    PaintingData single(lineText("1,1"), false);
    EXPECT_TRUE(single.removeLastLine());
    EXPECT_EQ(single.getLineCount(), 0);
    EXPECT_EQ(single.toString(), "{\"drawlines\":null,\"height\":768,\"width\":1024}\n");
    EXPECT_FALSE(single.addPoint(1, 1)) << "no line to add to";
    EXPECT_EQ(single.toString(), "{\"drawlines\":null,\"height\":768,\"width\":1024}\n");
    // The null left by the last removal has to become a list again here. The refused addPoint
    // before it must not have started that list itself.
    EXPECT_TRUE(single.newLine(2, 0, 0, 0, 0)) << "a new line after the null list";
    EXPECT_EQ(single.getLineCount(), 1);
}

TEST(PaintingData, MalformedMembersReadAsZero)
{
    const char* text =
        "{\"width\":\"1024\",\"height\":1e300,\"drawlines\":["
        "{\"type\":true,\"R\":-1,\"G\":300,\"B\":[],\"size\":2.9,\"points\":[\"5\",null,{},7.8,-7.8,9]},"
        "{\"type\":-4.5,\"R\":null,\"points\":{\"0\":1}},"
        "7]}";
    // The six entries of the first line's points make three pairs. Text, null and object each
    // count as 0 but keep their place, so the pairs are 0,0 then 0,7 then -7,9. Dropping the bad
    // entries instead would shift every later x and y.
    PaintingData p(text, true);
    EXPECT_EQ(p.getWidth(), 0) << "a number written as text";
    EXPECT_EQ(p.getHeight(), 0) << "a number beyond int";
    // The bare 7 is an entry of the array, so it counts as a line, and its readers then give
    // zeros.
    ASSERT_EQ(p.getLineCount(), 3);
    EXPECT_EQ(p.getLineType(0), 0);
    EXPECT_EQ(p.getLineSize(0), 2);
    // Each colour part is narrowed to one byte after it is read: -1 wraps to 255, and 300 becomes
    // 300 - 256 = 44. It is not clamped to the range.
    const cocos2d::ccColor3B c = p.getLineColor(0);
    EXPECT_EQ(int(c.r), 255);
    EXPECT_EQ(int(c.g), 44);
    EXPECT_EQ(int(c.b), 0);
    EXPECT_EQ(p.getPointCount(0), 3);
    EXPECT_EQ(p.getPointX(0, 0), 0);
    EXPECT_EQ(p.getPointY(0, 0), 0);
    EXPECT_EQ(p.getPointY(0, 1), 7);
    EXPECT_EQ(p.getPointX(0, 2), -7);
    EXPECT_EQ(p.getLineType(1), -4);
    EXPECT_EQ(p.getPointCount(1), 0) << "points that are not an array";
    EXPECT_EQ(p.getLineType(2), 0) << "a line that is not an object";
    EXPECT_EQ(densePoints(p, 2), Points{});

    // Whatever is not a painting at all reads as an empty one.
    for (const char* junk : {"", "{", "[1,2]", "42", "\"drawlines\"", "{\"drawlines\":{\"a\":1}}", "null"}) {
        PaintingData q(junk, true);
        EXPECT_EQ(q.getLineCount(), 0) << junk;
        EXPECT_EQ(q.getWidth(), 0) << junk;
        EXPECT_EQ(q.getPointX(0, 0), 0) << junk;
        // The writable half checks that such a start can still be built on. The first new line
        // gets index 0 and accepts a point, even where the text was an array, a number or had an
        // object as "drawlines".
        PaintingData w(junk, false);
        EXPECT_TRUE(w.setWidth(3)) << junk;
        EXPECT_TRUE(w.newLine(1, 0, 0, 0, 0)) << junk;
        EXPECT_TRUE(w.addPoint(4, 5)) << junk;
        EXPECT_EQ(w.getPointY(0, 0), 5) << junk;
    }
}

TEST(PaintingData, ReadersOutsideTheCountsNeverGrowTheDocument)
{
    PaintingData p(lineText("1,2,3,4"), true);
    // With JsonCpp, indexing a value that is not const inserts a null for a missing member or
    // element. Both copies are therefore recorded first and compared after the out-of-range reads.
    const std::string doc = p.toString();
    const std::string dense = p.denseToString();
    // There is one line, so index 1 is the first one past the end. The large index would make an
    // array of about a billion entries if a read ever grew it.
    for (int i : {-1, 1, 5, 1 << 30}) {
        EXPECT_EQ(p.getLineType(i), 0) << i;
        EXPECT_EQ(p.getLineSize(i), 0) << i;
        EXPECT_EQ(int(p.getLineColor(i).r), 0) << i;
        EXPECT_EQ(p.getPointCount(i), 0) << i;
        EXPECT_EQ(p.getDensePointCount(i), 0) << i;
        EXPECT_EQ(p.getPointX(i, 0), 0) << i;
        EXPECT_EQ(p.getDensePointY(i, 0), 0) << i;
    }
    // Point k starts at entry 2*k of the flat list, so 1 << 30 doubled is already beyond int. Two
    // points are stored, which makes 2 the first bad index.
    for (int k : {-1, 2, 9, 1 << 30}) {
        EXPECT_EQ(p.getPointX(0, k), 0) << k;
        EXPECT_EQ(p.getPointY(0, k), 0) << k;
        // The dense list is longer than the two stored points, so the index is moved up by 4 to
        // lie past its end as well, while -1 stays negative.
        EXPECT_EQ(p.getDensePointX(0, k < 0 ? k : k + 4), 0) << k;
    }
    EXPECT_EQ(p.getPointX(0, 0x7fffffff), 0);
    EXPECT_EQ(p.toString(), doc);
    EXPECT_EQ(p.denseToString(), dense);

    PaintingData w(lineText("1,2"), false);
    EXPECT_FALSE(w.addPoint(3, 1, 1)) << "a writer's index that names no line adds nothing";
    EXPECT_FALSE(w.addDensePoint(-1, 1, 1));
    EXPECT_EQ(w.toString(), lineText("1,2") + "\n");
}

TEST(PaintingData, LoadingReplacesBothCopies)
{
    PaintingData p(lineText("0,0,3,0"), false);
    // Loading returns true even when the text cannot be parsed. The old document is gone by then,
    // and what remains is a null value, written as "null".
    EXPECT_TRUE(p.loadFromString("not json"));
    EXPECT_EQ(p.getLineCount(), 0);
    EXPECT_EQ(p.getDensePointCount(0), 0) << "no strokes left from the previous painting";
    EXPECT_EQ(p.toString(), "null\n");

    Json::Value doc;
    doc["width"] = 10;
    doc["drawlines"][0]["points"].append(2);
    doc["drawlines"][0]["points"].append(3);
    // A value handed over directly gets its dense points built just as a text does: the single
    // point 2,3 is stamped once.
    EXPECT_TRUE(p.loadFromValue(doc));
    EXPECT_EQ(densePoints(p, 0), (Points{{2, 3}}));
}

TEST(PaintingData, HostileSizesStayBounded)
{
    // A stroke across int's range: stamping is cut, never exhausting memory.
    PaintingData p(lineText("-2147483648,-2147483648,2147483647,2147483647"), true);
    // The 2 allows for the stroke's first point and for the step s = 0, both of which come on top
    // of the steps that are limited.
    EXPECT_LE(p.getDensePointCount(0), PaintingData::kLongestSegment + 2);
    std::string many;
    // Even entries are 4000,4000 and odd ones 0,0, so each of the 399 segments is a diagonal about
    // 5657 long. Uncut, that would be over 2.2 million points, which tests the limit on the whole
    // line rather than on one segment.
    for (int i = 0; i < 400; ++i) many += std::string(i ? "," : "") + (i % 2 ? "0,0" : "4000,4000");
    PaintingData q(lineText(many), true);
    EXPECT_LE(q.getDensePointCount(0), PaintingData::kMostDensePoints);
}

TEST(PaintingData, CanvasSizeNeverZero)
{
    // A usable size such as 200 by 100 is kept. Zero, negative or unreadable sizes give 1024 by
    // 768, so the result can serve as a divisor or a texture size.
    struct Case {
        const char* text;
        float width, height;
    } cases[] = {
        {"{\"height\":768,\"width\":1024}", 1024, 768},
        {"{\"height\":100,\"width\":200}", 200, 100},
        {"garbage", 1024, 768},
        {"{\"height\":0,\"width\":1024}", 1024, 768},
        {"{\"height\":-5,\"width\":\"x\"}", 1024, 768},
    };
    for (const Case& c : cases) {
        const cocos2d::CCSize size = paintingCanvasSize(PaintingData(c.text, true));
        EXPECT_EQ(size.width, c.width) << c.text;
        EXPECT_EQ(size.height, c.height) << c.text;
    }
}

// A text longer than any real painting (one line of a million points, or
// 100,000 short lines) is refused before it is parsed: parsing it held
// hundreds of megabytes and stopped the frames for seconds.
TEST(PaintingData, ATextLongerThanAnyPaintingIsRefusedUnread)
{
    // Many short lines; `lines` of them give a text of about lines * 62 bytes.
    auto manyLines = [](size_t bytes) {
        std::string points = "1,2,3,4";
        std::string text = "{\"drawlines\":[";
        const std::string line = "{\"B\":0,\"G\":0,\"R\":0,\"points\":[" + points + "],\"size\":0,\"type\":1}";
        // The closing part is kept apart so the loop can count it, plus one byte for a comma,
        // before adding a line. The text therefore never passes the wanted size, and the unsigned
        // subtraction for the padding cannot wrap.
        std::string end = "],\"height\":768,\"width\":1024}";
        while (text.size() + line.size() + 1 + end.size() <= bytes) text += (text.back() == '[' ? "" : ",") + line;
        text += end;
        text.append(bytes - text.size(), ' ');  // blanks after the object: still valid JSON
        return text;
    };
    // The limit is inclusive: a text of exactly kLongestText bytes is read, and one byte more is
    // refused.
    struct Case {
        size_t bytes;
        bool read;
    } cases[] = {
        {PaintingData::kLongestText - 1, true},
        {PaintingData::kLongestText, true},
        {PaintingData::kLongestText + 1, false},
        {8 * 1024 * 1024, false},
    };
    for (const Case& c : cases) {
        const std::string text = manyLines(c.bytes);
        ASSERT_EQ(text.size(), c.bytes);
        // Way 0 checks the constructor and way 1 loadFromString on an empty painting, since both
        // must apply the same limit. A refused text leaves the mark set, no lines and a width of
        // 0.
        for (int way = 0; way < 2; ++way) {
            PaintingData p(true);
            PaintingData built(text, true);
            if (way == 1) p.loadFromString(text);
            const PaintingData& painting = way == 0 ? built : p;
            EXPECT_EQ(painting.isDamaged(), !c.read) << c.bytes << " bytes, way " << way;
            EXPECT_EQ(painting.getLineCount() > 0, c.read) << c.bytes << " bytes, way " << way;
            EXPECT_EQ(painting.getWidth(), c.read ? 1024 : 0) << c.bytes << " bytes, way " << way;
        }
    }
    // A later text that is read clears the mark.
    PaintingData p(manyLines(PaintingData::kLongestText + 1), false);
    ASSERT_TRUE(p.isDamaged());
    p.loadFromString(lineText("1,2,3,4"));
    EXPECT_FALSE(p.isDamaged());
    EXPECT_EQ(p.getLineCount(), 1);
}

// The length of the text a writable painting would write is followed through
// every line and point, never below the real one and close to it, whatever
// came before; it is measured again after any other change.
TEST(PaintingData, TheTextLengthIsFollowedThroughLinesAndPoints)
{
    PaintingData p(false);
    // The bound may exceed the real length by up to 40 bytes but must never fall below it, because
    // the room checks rely on it.
    auto check = [&p](const char* what) {
        const size_t real = p.toString().size();
        EXPECT_GE(p.textLengthAtMost(), real) << what;
        EXPECT_LE(p.textLengthAtMost(), real + 40) << what;
    };
    check("empty");
    p.setWidth(1024);
    p.setHeight(768);
    check("sized");
    p.newLine(1, 255, 0, 0, -6);
    check("a line without points");
    p.addPoint(0, 0);
    check("its first point");
    // The remainders keep x within 0 to 1024 and y within 0 to 768, so numbers of one to four
    // digits are all counted.
    for (int k = 0; k < 500; ++k) p.addPoint(k * 7 % 1025, k * 13 % 769);
    check("500 points");
    EXPECT_LE(p.textLengthAtMost() - p.toString().size(), 1u) << "points are counted to the byte";
    p.newLine(121, 12, 34, 56, 15);
    // The minus sign and the six-digit number must be counted as well.
    p.addPoint(-5, 100000);
    check("a second line");
    p.removeLastLine();
    check("undone");
    p.removeLastLine();
    check("no line left (null)");
    p.newLine(3, 0, 0, 0, 0);
    p.addPoint(1, 2);
    check("a line after null");
    p.keepPencilLines();
    p.clearLines();
    check("cleared");

    // Room: the bound itself still fits, a byte more does not.
    PaintingData q(false);
    q.newLine(1, 0, 0, 0, 0);
    q.addPoint(100, 200);
    ASSERT_EQ(q.textLengthAtMost(), q.toString().size());
    while (q.textLengthAtMost() + 8 <= PaintingData::kLongestText) q.addPoint(100, 200);
    ASSERT_EQ(q.textLengthAtMost(), q.toString().size());
    // A further "100,200" costs 8 bytes with its comma, so the loop stops with 0 to 7 bytes left.
    // The point 1,2 needs 4 bytes and may fit; 1000,700 needs 9 and cannot.
    const size_t left = PaintingData::kLongestText - q.toString().size();
    ASSERT_LT(left, 8u);
    EXPECT_EQ(q.hasRoomForPoint(1, 2), left >= 4) << left << " bytes left";
    EXPECT_FALSE(q.hasRoomForPoint(1000, 700)) << left << " bytes left";
    EXPECT_FALSE(q.hasRoomForLine(1, ccc3(0, 0, 0), 0, 1, 1));
    EXPECT_TRUE(PaintingData(q.toString(), true).hasRoomForPoint(1000, 700)) << "a painting only read is never full";
}

// Other programs write their paintings with reals and exponents. Read, every
// number is the integer the readers give (cut toward zero, 0 beyond int),
// and the text written is made of those integers: 100.1 is written 100, never
// 100.09999999999999, so a painting does not grow by being opened and saved.
TEST(PaintingData, NumbersAreWrittenAsTheIntegersTheyAreRead)
{
    // Head and tail are already in written form, so any difference in a case comes from its
    // numbers alone.
    const std::string head = R"({"drawlines":[{"B":0,"G":0,"R":0,"points":[)";
    const std::string tail = R"(],"size":0,"type":1}],"height":768,"width":1024})";
    // The exponent forms work out as 2.5E1 = 25, -3e+1 = -30 and 4000e-1 = 400. The numbers beyond
    // int include the nearest ones on either side of its range. The last case shows that the whole
    // tree is converted, including nested members the painting does not use.
    struct Case {
        const char* what;
        std::string text;
        std::string written;
    } cases[] = {
        {"reals", head + "100.1,200.9,0.5,-0.5,-7.8" + tail, head + "100,200,0,0,-7" + tail},
        {"exponents", head + "1e2,2.5E1,-3e+1,4000e-1,1E0" + tail, head + "100,25,-30,400,1" + tail},
        {"long reals", head + "100.12345678901234567890123,699.99999999" + tail, head + "100,699" + tail},
        {"whole reals", head + "100.0,0.0,-0.0" + tail, head + "100,0,0" + tail},
        {"beyond int", head + "1e300,2147483648,-2147483649,18446744073709551615" + tail, head + "0,0,0,0" + tail},
        {"members",
         R"({"drawlines":[{"B":2.5,"G":1e1,"R":255.99,"points":[1,2],"size":-6.5,"type":101.7}],)"
         R"("height":7.68e2,"width":1024.5})",
         R"({"drawlines":[{"B":2,"G":10,"R":255,"points":[1,2],"size":-6,"type":101}],"height":768,"width":1024})"},
        {"members no painting has", R"({"height":768,"note":{"v":[0.1,1e1]},"width":1024})",
         R"({"height":768,"note":{"v":[0,10]},"width":1024})"},
    };
    for (const Case& c : cases) {
        for (bool readOnly : {false, true}) {
            PaintingData p(c.text, readOnly);
            EXPECT_EQ(p.toString(), c.written + "\n") << c.what << " read from " << c.text;
            EXPECT_EQ(p.textLengthAtMost(), p.toString().size()) << c.what;
            PaintingData loaded(true);
            loaded.loadFromString(c.text);
            EXPECT_EQ(loaded.toString(), c.written + "\n") << c.what << " loaded from " << c.text;
        }
        // The same numbers must come out whether the painting parses the text itself or is given a
        // value parsed elsewhere, both on construction and on loading.
        Json::Value value;
        ASSERT_TRUE(cocos2d::parseJsonText(c.text, value)) << c.what;
        EXPECT_EQ(PaintingData(value, false).toString(), c.written + "\n") << c.what << " given as a value";
        PaintingData fromValue(true);
        fromValue.loadFromValue(value);
        EXPECT_EQ(fromValue.toString(), c.written + "\n") << c.what << " loaded as a value";
    }
    // The points drawn are the points written.
    PaintingData p(head + "0.9,0.9,3.7,0.2" + tail, true);
    // The coordinates are cut before the stroke is stepped, so this is the segment 0,0 to 3,0 with
    // length 3. Uncut, its length would be about 2.89 and the steps would fall elsewhere.
    EXPECT_EQ(densePoints(p, 0), (Points{{0, 0}, {0, 0}, {1, 0}, {2, 0}, {3, 0}}));
}
