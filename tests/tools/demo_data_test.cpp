// The worked-demonstration document: step renumbering, the display points a
// replay stamps, the stored compact text, and refusals when read-only.
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/DemoData.h"

namespace {

// Each line is stored with step 5, a number no expected list below contains, so a step that
// survives loading unchanged shows up as a mismatch.
std::string lineOfType(int type)
{
    return "{\"type\":" + std::to_string(type) + ",\"step\":5,\"offsetX\":0,\"offsetY\":0,\"text\":\"\"}";
}

// The stored countSteps of 9 likewise matches none of the expected counts. An empty list of types
// gives an empty drawlines array, not a missing one.
std::string documentOfTypes(const std::vector<int>& types)
{
    std::string lines;
    for (size_t i = 0; i < types.size(); ++i) lines += (i ? "," : "") + lineOfType(types[i]);
    return "{\"width\":1366,\"height\":768,\"countSteps\":9,\"drawlines\":[" + lines + "]}";
}

// Flattens the points into x, y, x, y, so five display points come back as ten numbers and one
// comparison covers count, order and both coordinates.
std::vector<int> displayPoints(const DemoData& d, int line)
{
    std::vector<int> out;
    for (int k = 0; k < d.getDisplayPointCount(line); ++k) {
        out.push_back(d.getDisplayPointX(line, k));
        out.push_back(d.getDisplayPointY(line, k));
    }
    return out;
}

}  // namespace

TEST(DemoData, StepsAreRenumberedOnLoad)
{
    // A line of type 7 opens a new step unless it is the first line. In {6, 6, 7, 1, 7, 7} the
    // steps run 0, 0, 1, 1, 2, 3 and the count is the last step plus one, 4. In {7, 6, 7} the
    // leading 7 stays in step 0, so the count is 2. No lines at all count 0 steps.
    struct Case {
        std::vector<int> types, steps;
        int count;
    } cases[] = {
        {{6, 6, 7, 1, 7, 7}, {0, 0, 1, 1, 2, 3}, 4},
        {{7, 6, 7}, {0, 0, 1}, 2},
        {{0}, {0}, 1},
        {{}, {}, 0},
    };
    for (const Case& c : cases) {
        // Renumbering happens during construction, so it applies even to a document that is
        // read-only afterwards.
        DemoData d(documentOfTypes(c.types), true);
        std::string label;
        for (int t : c.types) label += std::to_string(t) + " ";
        // Stops here on a wrong count, because the loop below asks for each line by index.
        ASSERT_EQ(d.getLineCount(), static_cast<int>(c.types.size())) << label;
        for (size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ(d.getLineStep(int(i)), c.steps[i]) << label << "line " << i;
        EXPECT_EQ(d.getCountSteps(), c.count) << label;
        EXPECT_EQ(d.getMaxOffsetX(), 0) << label;
    }
}

TEST(DemoData, MaximaStartAtZeroAndFollowTheLargestOffset)
{
    // The stored maxOffsetX of 999 is discarded on load and worked out again from the lines. Each
    // axis is taken separately: 300 comes from the second line and 700 from the third.
    DemoData d(
        "{\"width\":1024,\"height\":768,\"maxOffsetX\":999,\"drawlines\":["
        "{\"type\":6,\"offsetX\":-40,\"offsetY\":-5},{\"type\":6,\"offsetX\":300,\"offsetY\":12},"
        "{\"type\":6,\"offsetX\":200,\"offsetY\":700}]}",
        true);
    EXPECT_EQ(d.getMaxOffsetX(), 300);
    EXPECT_EQ(d.getMaxOffsetY(), 700);
    // The total is the document's size plus the largest offset: 1024 + 300 = 1324 across and 768 +
    // 700 = 1468 up.
    EXPECT_EQ(d.getTotalWidth(), 1324);
    EXPECT_EQ(d.getTotalHeight(), 1468);
}

TEST(DemoData, TotalSizesOfHugeDocumentsStayWithinRange)
{
    // Sizes and offsets as large as an int holds add up past its range: the
    // totals stop at its ends instead of overflowing.
    struct Case {
        // In the second case 2147483000 + 1000 passes INT_MAX by 353, so the width stops there
        // while the height is still a plain 768 + 5 = 773. The height of -5 has no offset to add
        // and stays negative: only the int range limits a total, not zero.
        const char* document;
        bool readOnly;
        int width, height;
    } cases[] = {
        {"{\"width\":2147483647,\"height\":2147483647,\"drawlines\":[{\"type\":1,\"offsetX\":2147483647,"
         "\"offsetY\":2147483647,\"points\":[1,1,2,2]}]}",
         true, INT_MAX, INT_MAX},
        {"{\"width\":2147483000,\"height\":768,\"drawlines\":[{\"type\":1,\"offsetX\":1000,\"offsetY\":5}]}", false,
         INT_MAX, 773},
        // Text beyond int's range reads as its end.
        {"{\"width\":\"99999999999\",\"height\":-5,\"drawlines\":[{\"type\":1,\"offsetX\":\"99999999999\"}]}", true,
         INT_MAX, -5},
        {"{\"width\":1366,\"height\":768,\"drawlines\":[{\"type\":1,\"offsetX\":682,\"offsetY\":768}]}", true, 2048,
         1536},
    };
    for (const Case& c : cases) {
        DemoData d(c.document, c.readOnly);
        EXPECT_EQ(d.getTotalWidth(), c.width) << c.document;
        EXPECT_EQ(d.getTotalHeight(), c.height) << c.document;
    }
    // A read-only document handed new text keeps its members as they came,
    // negative maxima included.
    DemoData player(true);
    player.setJson("{\"width\":-2147483648,\"maxOffsetX\":-2147483648,\"height\":-2147483647,\"maxOffsetY\":-9}");
    // The lower end holds as well: -2147483648 twice for the width, and -2147483647 - 9 for the
    // height, both fall below INT_MIN.
    EXPECT_EQ(player.getTotalWidth(), INT_MIN);
    EXPECT_EQ(player.getTotalHeight(), INT_MIN);
}

TEST(DemoData, DisplayPointsAreSpacedThreeUnitsApart)
{
    // A segment gives its start and then a point every 3 units. At a corner the next segment
    // starts again from the recorded point, which is why (10, 0) appears in the second case but
    // not in the first. A segment shorter than 3 units, such as (0, 0) to (2, 2), leaves the start
    // twice; one of no length leaves it once; a single point gives nothing.
    struct Case {
        const char* points;
        std::vector<int> expected;
    } cases[] = {
        // The first point twice, then every 3 units; the end (10, 0) is not a multiple of 3.
        {"[0,0,10,0]", {0, 0, 0, 0, 3, 0, 6, 0, 9, 0}},
        {"[0,0,10,0,10,6]", {0, 0, 0, 0, 3, 0, 6, 0, 9, 0, 10, 0, 10, 3, 10, 6}},
        {"[0,0,2,2]", {0, 0, 0, 0}},
        {"[5,5,5,5]", {5, 5, 5, 5}},
        {"[10,0,0,0]", {10, 0, 10, 0, 7, 0, 4, 0, 1, 0}},
        {"[7,8]", {}},
        {"[]", {}},
    };
    for (const Case& c : cases) {
        DemoData d(
            std::string("{\"width\":1366,\"height\":768,\"drawlines\":[{\"type\":6,\"points\":") + c.points + "}]}",
            true);
        EXPECT_EQ(displayPoints(d, 0), c.expected) << c.points;
    }
}

TEST(DemoData, CompactTextIsExactlyWhatIsStored)
{
    DemoData d(false);
    d.setHeight(768);
    d.setWidth(1366);
    // Before any line is touched the text holds just the members that were set. Keys come out in
    // alphabetical order and the text ends with a newline.
    EXPECT_EQ(d.toCompactString(), "{\"height\":768,\"width\":1366}\n");
    d.addLine(6, "", 0, 0);
    // Points go to whichever line is last, so they have to be added before the title line is. The
    // title gets no points member at all.
    d.addPointToLastLine(100, 200);
    d.addPointToLastLine(104, 203);
    d.addLine(7, "Step 2", 0, 0);
    EXPECT_EQ(d.toCompactString(),
              "{\"countSteps\":2,\"drawlines\":[{\"offsetX\":0,\"offsetY\":0,\"points\":[100,200,104,203],\"step\":0,"
              "\"text\":\"\",\"type\":6},{\"offsetX\":0,\"offsetY\":0,\"step\":1,\"text\":\"Step 2\",\"type\":7}],"
              "\"height\":768,\"maxOffsetX\":0,\"maxOffsetY\":0,\"width\":1366}\n");
    // The text reads back to the same document.
    DemoData again(d.toCompactString(), true);
    // Loading renumbers steps and recomputes maxima, so equal text also means that the stored
    // values were already up to date.
    EXPECT_EQ(again.toCompactString(), d.toCompactString());
}

TEST(DemoData, RemovingTheLastLineLeavesNullLines)
{
    DemoData d(false);
    d.setHeight(768);
    d.setWidth(1024);
    // Succeeds although there is no line to remove, and writes the computed members as zeros with
    // drawlines as null.
    EXPECT_TRUE(d.removeLastLine());
    EXPECT_EQ(
        d.toCompactString(),
        "{\"countSteps\":0,\"drawlines\":null,\"height\":768,\"maxOffsetX\":0,\"maxOffsetY\":0,\"width\":1024}\n");
    d.addLine(3, "", 10, 20);
    d.addLine(7, "two", 0, 0);
    d.addLine(5, "", 30, 0);
    // Taking out the title moves the line of type 5 from index 2 to index 1 and renumbers the
    // steps straight away.
    EXPECT_TRUE(d.removeLine(1));
    ASSERT_EQ(d.getLineCount(), 2);
    EXPECT_EQ(d.getLineType(1), 5);
    EXPECT_EQ(d.getCountSteps(), 1) << "without its title the last line joins step 0";
    EXPECT_EQ(d.getMaxOffsetX(), 30);
    // Index 0 twice: the first call shifts the remaining line down, and the second takes that one
    // and turns the empty array into null.
    d.removeLine(0);
    d.removeLine(0);
    EXPECT_TRUE(d.document()["drawlines"].isNull());
    EXPECT_EQ(d.getCountSteps(), 0);
    d.addLine(1, "", 0, 0);
    EXPECT_EQ(d.getLineCount(), 1) << "the next line makes the lines an array again";

    d.clearLines();
    EXPECT_EQ(d.getLineCount(), 0);
    EXPECT_EQ(d.getCountSteps(), 0);
    EXPECT_FALSE(d.addPointToLastLine(1, 2)) << "no line to add to";
    EXPECT_FALSE(d.addDisplayPointToLastLine(1, 2));
}

TEST(DemoData, ReadOnlyDocumentsRefuseEveryChange)
{
    const std::string text = "{\"width\":1366,\"height\":768,\"drawlines\":[{\"type\":6,\"points\":[0,0,9,0]}]}";
    DemoData d(text, true);
    // Taken after loading, since loading adds computed members such as countSteps that the source
    // text lacks.
    const std::string before = d.toCompactString();
    EXPECT_FALSE(d.setWidth(1));
    EXPECT_FALSE(d.setHeight(1));
    EXPECT_FALSE(d.addLine(6, "", 0, 0));
    EXPECT_FALSE(d.setLineText(0, "x"));
    EXPECT_FALSE(d.setLineStep(0, 3));
    EXPECT_FALSE(d.removeLine(0));
    EXPECT_FALSE(d.removeLastLine());
    EXPECT_FALSE(d.addPoint(0, 1, 1));
    EXPECT_FALSE(d.addPointToLastLine(1, 1));
    EXPECT_FALSE(d.addDisplayPoint(0, 1, 1));
    EXPECT_FALSE(d.addDisplayPointToLastLine(1, 1));
    EXPECT_FALSE(d.recompute());
    EXPECT_FALSE(d.rebuildDisplayCopy());
    EXPECT_EQ(d.toCompactString(), before);
    // From (0, 0) to (9, 0) the points are the start twice, then x = 3, 6 and 9, which makes 5.
    EXPECT_EQ(d.getDisplayPointCount(0), 5) << "the display copy was made before the document turned read-only";
    // Clearing is allowed even so.
    EXPECT_TRUE(d.clearLines());
    EXPECT_EQ(d.getLineCount(), 0);
}

TEST(DemoData, BadDocumentsReadAsEmptyOrConvertedAndNeverThrow)
{
    const char* texts[] = {
        "",
        "not json",
        "[1,2,3]",
        "42",
        "{\"drawlines\":7}",
        "{\"drawlines\":[1,\"x\",null,[]]}",
        "{\"width\":\"wide\",\"height\":{},\"drawlines\":[{\"type\":\"6\",\"offsetX\":\"12\",\"offsetY\":true,"
        "\"text\":5,\"points\":[\"a\",{},1e300,-1e300,3.7,2]}]}",
        "{\"drawlines\":[{\"type\":6,\"points\":[0,0,2000000000,2000000000,-2000000000,0]}]}",
        "/* a comment */ {\"width\":1024}",
    };
    // The values read are dropped: what counts here is that no getter throws, whatever the shape
    // of the root, the lines or the points.
    for (const char* text : texts) {
        DemoData d(text, true);
        for (int i = 0; i < d.getLineCount(); ++i) {
            d.getLineType(i);
            d.getLineText(i);
            d.getLineOffsetX(i);
            for (int k = 0; k < d.getPointCount(i); ++k) d.getPointX(i, k);
            for (int k = 0; k < d.getDisplayPointCount(i); ++k) d.getDisplayPointY(i, k);
        }
        d.toCompactString();
        d.toStyledString();
        // The same text must also accept edits, so drawlines holding a number or junk has to give
        // way to a usable array. The check is for at least one line, since a text may bring lines
        // of its own.
        DemoData writable(text, false);
        writable.addLine(6, "", 0, 0);
        writable.addPointToLastLine(1, 1);
        EXPECT_GE(writable.getLineCount(), 1) << text;
    }
    DemoData typed("{\"width\":\"1366\",\"drawlines\":[{\"type\":\"7\",\"offsetX\":\"12\",\"text\":5}]}", true);
    EXPECT_EQ(typed.getWidth(), 1366) << "numbers as text are read as numbers";
    EXPECT_EQ(typed.getLineType(0), 7);
    EXPECT_EQ(typed.getLineOffsetX(0), 12);
    EXPECT_EQ(typed.getLineText(0), "") << "a number is no title";
    DemoData far("{\"drawlines\":[{\"type\":6,\"points\":[0,0,2000000000,0]}]}", true);
    // At 3 units apart the full segment would need about 667 million points.
    EXPECT_LT(far.getDisplayPointCount(0), 2000) << "a segment far off every canvas is cut";
    DemoData comment("/* a comment */ {\"width\":1024}", true);
    EXPECT_EQ(comment.getWidth(), 1024) << "comments are allowed";
}

TEST(DemoData, SetJsonOnReadOnlyReplacesWithoutNormalising)
{
    DemoData d("{\"width\":1,\"drawlines\":[{\"type\":6,\"points\":[0,0,6,0]}]}", true);
    // The new line has no points, yet the 4 display points of the old one, x = 0, 0, 3 and 6,
    // remain. After this call the display copy no longer follows the document.
    EXPECT_TRUE(d.setJson(std::string("{\"width\":2,\"countSteps\":9,\"drawlines\":[{\"type\":6,\"step\":4}]}")));
    EXPECT_EQ(d.getWidth(), 2);
    EXPECT_EQ(d.getCountSteps(), 9) << "not renumbered";
    EXPECT_EQ(d.getDisplayPointCount(0), 4) << "the display copy keeps its old content";
    // The same text given to a writable document is normalised: step 4 becomes 0 and the count of
    // 9 becomes 1.
    DemoData w(false);
    w.setJson(std::string("{\"width\":2,\"countSteps\":9,\"drawlines\":[{\"type\":6,\"step\":4}]}"));
    EXPECT_EQ(w.getCountSteps(), 1);
    EXPECT_EQ(w.getLineStep(0), 0);
}
