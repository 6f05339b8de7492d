// Layout of the maths widgets: which pictures each parameter text draws,
// where, the widget's content size and the scale that fits it into the page.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "tools/NumberModelWidget.h"
#include "tools/SolidGraph.h"
#include "tools/WidgetBlock.h"
#include "tools/WidgetCatalogue.h"
#include "tools/WidgetCountingRod.h"
#include "tools/WidgetSoroban.h"
#include "tools/WidgetSupport.h"
#include "tools/WidgetTidyPicture.h"
#include "widget_support.h"

using namespace cocos2d;
using widgets::At;
using widgets::expectPictures;
using widgets::pictures;
using widgets::WidgetTest;

namespace {
// The tests compare these names with the picture's file name without its folder. The block
// pictures step 200 (thousand), 57 (hundred), 25 (ten) and 25 (a column of units) to the right, so
// an expected x is a running sum: after two thousands the first hundred stands at 400.
const char* const kUnit = "widget_block_unit.png";
const char* const kTen = "widget_block_ten.png";
const char* const kHundred = "widget_block_hundred.png";
const char* const kThousand = "widget_block_thousand.png";
const char* const kRodTen = "widget_rod_ten.png";               // 59 x 240: nine to a row
const char* const kRodUnit = "widget_rod_unit.png";             // 16 x 240: nine to a row
const char* const kRodTenLying = "widget_rod_ten_lying.png";    // 240 x 59: one to a row
const char* const kRodUnitLying = "widget_rod_unit_lying.png";  // 240 x 16: one to a row
const char* const kSquare = "widget_graph_unit2D.png";          // 30 x 30
// A cube steps 64 to the right per column and 64 up per layer. A row nearer to the viewer shifts
// it 16 left and 16 down, so the first cube of the third row stands at 380 - 32, 420 - 32 = 348,
// 388.
const char* const kCube = "widget_graph_unit3D.png";
}  // namespace

class WidgetLayout : public WidgetTest {};

TEST_F(WidgetLayout, CataloguePlacesEachWidgetForItsTemplate)
{
    struct Case {
        int id;
        int templateId;
        std::string text;
        // The class check is kept as a predicate because the rows expect different C++ types, and
        // one struct cannot hold a type as a value.
        std::function<bool(CCNode*)> isRightClass;
        CCPoint position;
        int z;
    };
    const float W = screenWidth, H = screenHeight;
    // The null pointer passed in only carries the type: it is not read, and remove_pointer_t turns
    // its static type into the target of the dynamic_cast.
    auto is = [](auto* sample) {
        using T = std::remove_pointer_t<decltype(sample)>;
        return [](CCNode* n) { return dynamic_cast<T*>(n) != nullptr; };
    };
    // For ids 9 to 12, template 1 puts the widget at 0.45 of the width and the other templates
    // listed put it at the middle. Ids 2 and 14 stay at 0, 0 because they lay out their pictures
    // in page coordinates themselves. Id 14 also asks for z 5.
    const std::vector<Case> cases = {
        {2, 3, "1234&2", is((NumberModelWidget*)nullptr), ccp(0, 0), 0},
        {2, 1, "57", is((NumberModelWidget*)nullptr), ccp(0, 0), 0},
        {9, 1, "23+15", is((WidgetBlock*)nullptr), ccp(0.45f * W, 0.65f * H), 0},
        {9, 3, "23+15", is((WidgetBlock*)nullptr), ccp(0.5f * W, 0.65f * H), 0},
        {9, 6, "7", is((WidgetBlock*)nullptr), ccp(0.5f * W, 0.65f * H), 0},
        {10, 1, "23|widget_rod_ten.png|widget_rod_unit.png", is((WidgetCountingRod*)nullptr), ccp(0.45f * W, 0.65f * H),
         0},
        {10, 5, "23|widget_rod_ten.png|widget_rod_unit.png", is((WidgetCountingRod*)nullptr), ccp(0.5f * W, 0.65f * H),
         0},
        {11, 1, "3.14159", is((WidgetSoroban*)nullptr), ccp(0.45f * W, 0.65f * H), 0},
        {11, 2, ".5", is((WidgetSoroban*)nullptr), ccp(0.5f * W, 0.65f * H), 0},
        {12, 1, "1|widget_graph_unit2D.png|3|5", is((WidgetTidyPicture*)nullptr), ccp(0.45f * W, 0.65f * H), 0},
        {12, 7, "0|widget_graph_unit2D.png|7|2", is((WidgetTidyPicture*)nullptr), ccp(0.5f * W, 0.65f * H), 0},
        {14, 1, "123|1|1&1", is((SolidGraph*)nullptr), ccp(0, 0), 5},
        {14, 5, "123|1|1&1=16", is((SolidGraph*)nullptr), ccp(0, 0), 5},
    };
    for (const Case& c : cases) {
        // The factory takes the text before the template, while Case holds the template before the
        // text; the compiler would reject a swap here.
        const WidgetCatalogue::DescriptionWidget made =
            WidgetCatalogue::createDescriptionWidget(c.id, c.text, c.templateId);
        const std::string what = "id " + std::to_string(c.id) + " template " + std::to_string(c.templateId) +
                                 " text \"" + c.text + "\"";
        // ASSERT, not EXPECT, because the next lines use the node. It leaves the whole test, so
        // later rows are not tried once one row gives null.
        ASSERT_NE(made.node, nullptr) << what;
        EXPECT_TRUE(c.isRightClass(made.node)) << what;
        EXPECT_FLOAT_EQ(made.node->getPositionX(), c.position.x) << what;
        EXPECT_FLOAT_EQ(made.node->getPositionY(), c.position.y) << what;
        EXPECT_EQ(made.zOrder, c.z) << what;
        // A widget that could not read its text can still have the right class and place, so the
        // row must also show that something was added to it.
        EXPECT_GT(made.node->getChildrenCount(), 0u) << what << " drew nothing";
        // These widgets are placed by their middle, so the position above is the centre of the
        // content size. A different anchor would move the drawing although the position still
        // matched.
        if (c.id >= 9 && c.id <= 12) {
            EXPECT_FLOAT_EQ(made.node->getAnchorPoint().x, 0.5f) << what;
            EXPECT_FLOAT_EQ(made.node->getAnchorPoint().y, 0.5f) << what;
        }
    }
}

TEST_F(WidgetLayout, CatalogueMakesNoDescriptionWidgetForOtherIds)
{
    // The text is one that id 9 draws, so a null node here comes from the id and not from the
    // text. Ids 3, 4 and 13 are neither in this list nor in the table above.
    for (int id : {-1, 0, 1, 5, 6, 7, 8, 15, 900}) {
        const WidgetCatalogue::DescriptionWidget made = WidgetCatalogue::createDescriptionWidget(id, "23+15", 1);
        EXPECT_EQ(made.node, nullptr) << "description id " << id;
    }
}

TEST_F(WidgetLayout, NumberModelShowsTheLastThreeDigits)
{
    struct Case {
        // The style becomes the number at the end of the picture's file name, so style 2 expects
        // names that end in _2.png.
        int number, style;
        std::vector<At> expected;
    };
    // The first one already stands a step above 450, at 469, and the fourth at 450 + 76 = 526.
    const float h = 19;  // the ones picture's height, the step of the stack
    // The x values follow a running position: start at 210, add 90 per hundred and 20 per ten, and
    // add 70 between groups even when a group is empty. For 1234 the tens start at 210 + 180 + 70
    // = 460 and the ones at 460 + 60 + 70 = 590. For 105 the empty tens still cost their gap: 210
    // + 90 + 70 + 70 = 440.
    const std::vector<Case> cases = {
        {1234,
         2,
         {{"widget_numModel_hundred_2.png", 210, 500},
          {"widget_numModel_hundred_2.png", 300, 500},
          {"widget_numModel_tens_2.png", 460, 500},
          {"widget_numModel_tens_2.png", 480, 500},
          {"widget_numModel_tens_2.png", 500, 500},
          {"widget_numModel_ones_2.png", 590, 450 + h},
          {"widget_numModel_ones_2.png", 590, 450 + 2 * h},
          {"widget_numModel_ones_2.png", 590, 450 + 3 * h},
          {"widget_numModel_ones_2.png", 590, 450 + 4 * h}}},
        {105,
         1,
         {{"widget_numModel_hundred_1.png", 210, 500},
          {"widget_numModel_ones_1.png", 440, 450 + h},
          {"widget_numModel_ones_1.png", 440, 450 + 2 * h},
          {"widget_numModel_ones_1.png", 440, 450 + 3 * h},
          {"widget_numModel_ones_1.png", 440, 450 + 4 * h},
          {"widget_numModel_ones_1.png", 440, 450 + 5 * h}}},
        {20, 1, {{"widget_numModel_tens_1.png", 280, 500}, {"widget_numModel_tens_1.png", 300, 500}}},
        {0, 1, {}},
        {1000, 1, {}},  // only the last three digits, all 0
        {-35, 1, {}},
        {35, 9, {}},  // a picture set that does not exist
    };
    for (const Case& c : cases) {
        NumberModelWidget* widget = NumberModelWidget::create();
        widget->setNumber(c.number, c.style);
        const std::string input = std::to_string(c.number) + " style " + std::to_string(c.style);
        const auto got = pictures(widget);
        expectPictures(got, c.expected, input);
        // The pictures are drawn at half size, whichever digit they stand for. The positions above
        // are not halved, because the scale belongs to the picture and not to the widget.
        for (const auto& p : got) EXPECT_FLOAT_EQ(p.scale, 0.5f) << input << " " << p.file;
    }
    // This rests on the row 35 with style 9: its three tens ask for the picture named here. Change
    // that row and this line must change too.
    EXPECT_TRUE(driver.logContains("widget_numModel_tens_9.png")) << "a missing picture set is named in the log";
}

TEST_F(WidgetLayout, NumberModelTextWithoutStyleUsesTheFirstSet)
{
    // The text is the number, then "&", then the style. With the style absent, empty, or followed
    // by one more separator, the result must be the same as for style 1.
    for (const std::string text : {"3", "3&", "3&&"}) {
        const auto made = WidgetCatalogue::createDescriptionWidget(2, text, 1);
        ASSERT_NE(made.node, nullptr) << text;
        const auto got = pictures(made.node);
        // The number 3 gives three ones, and the count must hold before got[0] is read, since
        // indexing an empty vector is undefined.
        ASSERT_EQ(got.size(), 3u) << text << ": " << widgets::describe(got);
        EXPECT_EQ(got[0].file, "widget_numModel_ones_1.png") << text;
    }
}

TEST_F(WidgetLayout, BlocksDrawOneRowPerOperand)
{
    // Width is that of the widest row, height 200 per operand. In "23+15" the rows are 2 * 25 + 25
    // = 75 and 25 + 25 = 50 wide, so the content is 75 x 400.
    struct Case {
        std::string text;
        std::vector<At> expected;
        float width, height;
    };
    // 2345 is built apart because its units come from a loop. They start at 2 * 200 + 3 * 57 + 4 *
    // 25 = 671, and one column of 25 brings the width to 696.
    std::vector<At> twoThreeFourFive = {{kThousand, 0, 0},  {kThousand, 200, 0}, {kHundred, 400, 0},
                                        {kHundred, 457, 0}, {kHundred, 514, 0},  {kTen, 571, 0},
                                        {kTen, 596, 0},     {kTen, 621, 0},      {kTen, 646, 0}};
    for (int l = 0; l < 5; ++l) twoThreeFourFive.push_back({kUnit, 671, 22.f * l});
    // A single operand stands at y 0. With two, the first is the upper row at 220 and the second
    // the lower at 40. An operand that draws nothing keeps its row: "-5" has an empty first
    // operand and puts its five units at 40 in a height of 400, and "3+99999999999" still draws
    // the 3 at 220.
    const std::vector<Case> cases = {
        {"23+15",
         {{kTen, 0, 220},
          {kTen, 25, 220},
          {kUnit, 50, 220},
          {kUnit, 50, 242},
          {kUnit, 50, 264},
          {kTen, 0, 40},
          {kUnit, 25, 40},
          {kUnit, 25, 62},
          {kUnit, 25, 84},
          {kUnit, 25, 106},
          {kUnit, 25, 128}},
         75,
         400},
        // Seven units: a column of five and a column of two.
        {"7",
         {{kUnit, 0, 0},
          {kUnit, 0, 22},
          {kUnit, 0, 44},
          {kUnit, 0, 66},
          {kUnit, 0, 88},
          {kUnit, 25, 0},
          {kUnit, 25, 22}},
         50,
         200},
        // No "+": the "-" parts the operands.
        {"12-5",
         {{kTen, 0, 220},
          {kUnit, 25, 220},
          {kUnit, 25, 242},
          {kUnit, 0, 40},
          {kUnit, 0, 62},
          {kUnit, 0, 84},
          {kUnit, 0, 106},
          {kUnit, 0, 128}},
         50,
         400},
        {"2345", twoThreeFourFive, 696, 200},
        {"30", {{kTen, 0, 0}, {kTen, 25, 0}, {kTen, 50, 0}}, 75, 200},
        {"0", {}, 0, 200},
        {"", {}, 0, 200},
        {"apples", {}, 0, 200},
        {"-5", {{kUnit, 0, 40}, {kUnit, 0, 62}, {kUnit, 0, 84}, {kUnit, 0, 106}, {kUnit, 0, 128}}, 25, 400},
        {"12345", {}, 0, 200},  // beyond the blocks a row can hold
        {"3+99999999999", {{kUnit, 0, 220}, {kUnit, 0, 242}, {kUnit, 0, 264}}, 25, 400},
        {std::string(300, '1'), {}, 0, 200},
    };
    for (const Case& c : cases) {
        WidgetBlock* widget = WidgetBlock::create();
        widget->setParameters(c.text);
        // Shortened for the messages, because one row has a text of 300 digits.
        const std::string input = c.text.substr(0, 40);
        expectPictures(pictures(widget), c.expected, input);
        // Anchor 0, 0 makes the expected points the lower left corners of the pictures. With a
        // centred anchor the same numbers would describe a different drawing.
        for (const auto& p : pictures(widget)) {
            EXPECT_FLOAT_EQ(p.anchorX, 0.f) << input;
            EXPECT_FLOAT_EQ(p.anchorY, 0.f) << input;
        }
        EXPECT_FLOAT_EQ(widget->getContentSize().width, c.width) << input;
        EXPECT_FLOAT_EQ(widget->getContentSize().height, c.height) << input;
        // Two rows are 400 high and still keep scale 1, so the limit of half the page height that
        // the counting rods obey does not shrink blocks.
        EXPECT_FLOAT_EQ(widget->getScale(), 1.f) << input;
    }
    // The message comes from the row "12345" above, so the check depends on that row staying in
    // the table.
    EXPECT_TRUE(driver.logContains("12345 is outside 0 to 9999")) << "an operand too large says so in the log";
}

TEST_F(WidgetLayout, BlocksShrinkToFitThePage)
{
    WidgetBlock* widget = WidgetBlock::create();
    widget->setParameters("9999+9999");
    // 9 thousands, 9 hundreds, 9 tens and two columns of units.
    const float width = 9 * 200 + 9 * 57 + 9 * 25 + 2 * 25;
    // Each 9999 takes nine pictures of each of the four kinds, 36 in a row of blocks. The nine
    // units fill a column of five and a column of four.
    EXPECT_EQ(pictures(widget).size(), 2u * 36);
    EXPECT_FLOAT_EQ(widget->getContentSize().width, width);
    // The row is 1800 + 513 + 225 + 50 = 2588 wide, and the widget may take 0.67 of the window's
    // width. The content size stays unscaled; the shrinking is in the node's scale alone.
    EXPECT_FLOAT_EQ(widget->getScale(), 0.67f * win.width / width);
}

TEST_F(WidgetLayout, FitRatioShrinksOnlyWhatIsTooLarge)
{
    struct Case {
        float size, limit, ratio;
    };
    // The ratio is the limit divided by the size, capped at 1: 400 within 200 gives 0.5, while 100
    // within 200 stays at 1 and is not enlarged. Size 0 must also give 1, so that an empty widget
    // does not lead to a division by zero.
    for (const Case& c : std::vector<Case>{{100, 200, 1}, {200, 200, 1}, {400, 200, 0.5f}, {0, 200, 1}}) {
        EXPECT_FLOAT_EQ(WidgetSupport::fitRatio(c.size, c.limit), c.ratio) << c.size << " within " << c.limit;
    }
}

TEST_F(WidgetLayout, NumbersReadAsWholeNumbersThatNeverOverflow)
{
    struct Case {
        std::string text;
        int value;
    };
    // Leading blanks and a sign are accepted, reading stops at the first character that is no
    // digit, and a text without a number gives 0. Values beyond int stop at its ends. The lowest
    // is written as -2147483647 - 1 because 2147483648 itself does not fit into an int.
    for (const Case& c : std::vector<Case>{{"23", 23},
                                           {" 7x", 7},
                                           {"-12", -12},
                                           {"+4", 4},
                                           {"", 0},
                                           {"abc", 0},
                                           {"99999999999", 2147483647},
                                           {"-99999999999", -2147483647 - 1}}) {
        EXPECT_EQ(WidgetSupport::toInt(c.text), c.value) << "\"" << c.text << "\"";
    }
}

TEST_F(WidgetLayout, CountingRodsLayBundlesAndRodsInRows)
{
    // The text is the number, the picture for tens and the picture for units, parted by "|". Tens
    // form a block on the left and units start where it ends: 23 standing is 2 * 59 = 118, then 3
    // * 16 more, 166 in all.
    struct Case {
        std::string text;
        std::vector<At> expected;
        float width, height, scale;
    };
    const std::string standing = std::string("|") + kRodTen + "|" + kRodUnit;
    // With lying pictures the two stacks are 240 wide each, 480 together, and the height is that
    // of the taller stack: two bundles of 59 make 118, three rods of 16 only 48.
    const std::string lying = std::string("|") + kRodTenLying + "|" + kRodUnitLying;
    std::vector<At> hundred;
    // 100 has no picture of its own: it is ten bundles. Integer division picks the row, so bundles
    // 0 to 8 lie at y 0 and the tenth at 0, 240.
    for (int i = 0; i < 10; ++i) hundred.push_back({kRodTen, 59.f * (i % 9), 240.f * (i / 9)});
    // Ten bundles are 480 high against a limit of half of 768, so the scale is 384 / 480 = 0.8.
    // Where a row expects no pictures, size and scale must be 0, 0 and 1. A tens picture that
    // cannot be used drops the units as well, although their picture exists.
    const std::vector<Case> cases = {
        // Standing pictures: nine to a row, tens and units side by side.
        {"23" + standing,
         {{kRodTen, 0, 0}, {kRodTen, 59, 0}, {kRodUnit, 118, 0}, {kRodUnit, 134, 0}, {kRodUnit, 150, 0}},
         166,
         240,
         1},
        // Lying pictures: one to a row, stacked upwards.
        {"23" + lying,
         {{kRodTenLying, 0, 0},
          {kRodTenLying, 0, 59},
          {kRodUnitLying, 240, 0},
          {kRodUnitLying, 240, 16},
          {kRodUnitLying, 240, 32}},
         480,
         118,
         1},
        {"6" + standing,
         {{kRodUnit, 0, 0},
          {kRodUnit, 16, 0},
          {kRodUnit, 32, 0},
          {kRodUnit, 48, 0},
          {kRodUnit, 64, 0},
          {kRodUnit, 80, 0}},
         96,
         240,
         1},
        // Two rows of bundles are taller than half the page: the smaller ratio.
        {"100" + standing, hundred, 9 * 59, 480, 0.5f * 768 / 480},
        {"0" + standing, {}, 0, 0, 1},
        {"23|" + std::string(kRodTen), {}, 0, 0, 1},
        {"23", {}, 0, 0, 1},
        {"23|../../etc/secret.png|widget_rod_unit.png", {}, 0, 0, 1},
        {"23|no_such_picture.png|widget_rod_unit.png", {}, 0, 0, 1},
        {"1000" + standing, {}, 0, 0, 1},
        {"-3" + standing, {}, 0, 0, 1},
    };
    for (const Case& c : cases) {
        WidgetCountingRod* widget = WidgetCountingRod::create();
        widget->setParameters(c.text);
        expectPictures(pictures(widget), c.expected, c.text);
        EXPECT_FLOAT_EQ(widget->getContentSize().width, c.width) << c.text;
        EXPECT_FLOAT_EQ(widget->getContentSize().height, c.height) << c.text;
        EXPECT_FLOAT_EQ(widget->getScale(), c.scale) << c.text;
    }
    // 531 is 9 * 59, the full row of bundles in the case for 100, the only row in the table with
    // that width.
    EXPECT_TRUE(driver.logContains("content_width = 531")) << "the fit is logged";
}

TEST_F(WidgetLayout, ItemsPerRowFollowsThePictureShape)
{
    struct Case {
        float w, h;
        int per;
    };
    // A side has to be more than four times the other to count as lying or standing: 240 x 59 is
    // about 4.07 and gives 1, while 100 x 25 is exactly 4 and gives 5. A size of 0 x 0 must fall
    // to 5 too, without a division by zero.
    for (const Case& c :
         std::vector<Case>{{240, 59, 1}, {59, 240, 9}, {30, 30, 5}, {100, 25, 5}, {25, 100, 5}, {0, 0, 5}}) {
        EXPECT_EQ(WidgetCountingRod::itemsPerRow(c.w, c.h), c.per) << c.w << " x " << c.h;
        // The two widgets must agree, because the expected rows for both are written from the same
        // picture sizes.
        EXPECT_EQ(WidgetTidyPicture::itemsPerRow(c.w, c.h), c.per) << c.w << " x " << c.h;
    }
}

TEST_F(WidgetLayout, SorobanKeepsNineWholeAndFourDecimalPlaces)
{
    struct Case {
        std::string text;
        std::vector<int> digits;
        // Tells how many of the digits stand before the point. The digits form one list from left
        // to right, so this count is what separates whole places from decimal ones.
        int integerCount;
    };
    // Whole digits are cut from the left and decimals from the right: 12345678901.25 keeps
    // 345678901 and 25. Decimals are dropped, not rounded, so 3.14159 ends in 5 and not 6. A
    // character that is no digit holds its place as 0, which makes "1x2" three digits long.
    const std::vector<Case> cases = {
        {"3.14159", {3, 1, 4, 1, 5}, 1},
        {"1234567890", {2, 3, 4, 5, 6, 7, 8, 9, 0}, 9},
        {".5", {5}, 0},
        {"7", {7}, 1},
        {"12345678901.25", {3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 5}, 9},
        {"4.", {4}, 1},
        {"1x2", {1, 0, 2}, 3},
        {"", {}, 0},
    };
    for (const Case& c : cases) {
        const WidgetSoroban::Digits d = WidgetSoroban::readDigits(c.text);
        EXPECT_EQ(d.digits, c.digits) << "\"" << c.text << "\"";
        EXPECT_EQ(d.integerCount, c.integerCount) << "\"" << c.text << "\"";
    }
}

TEST_F(WidgetLayout, SorobanDrawsOneRodPerDigitWithItsPlace)
{
    struct Case {
        std::string text;
        std::vector<std::string> keys;  // place names left to right
        std::vector<int> beads;
        // Number of the rod, from 0, that has the point on its left. It is 0 for ".5", where the
        // point stands before the first rod.
        int pointBeforeRod;  // -1: no point
    };
    // A key belongs to the place and not to the rod's position: "gg" names the first rod of
    // 3.14159 but the last of the nine rods kept from 1234567890.
    const std::vector<Case> cases = {
        {"3.14159", {"gg", "sf", "bf", "qf", "wf"}, {3, 1, 4, 1, 5}, 1},
        {"1234567890", {"yy", "qw", "bw", "sw", "ww", "qq", "bb", "ss", "gg"}, {2, 3, 4, 5, 6, 7, 8, 9, 0}, -1},
        {".5", {"sf"}, {5}, 0},
    };
    for (const Case& c : cases) {
        WidgetSoroban* widget = WidgetSoroban::create();
        widget->setParameters(c.text);
        const auto pics = pictures(widget);
        const auto texts = widgets::labels(widget);
        std::size_t boards = 0;
        // Beads met so far on each rod. The count doubles as the height of the next bead expected
        // there, and at the end it must equal the digit.
        std::vector<int> beads(c.keys.size(), 0);
        for (const auto& p : pics) {
            // Rods stand 66 apart, so rounding x / 66 finds the nearest one. The exact position is
            // checked after the range, which must hold before the number is used as an index.
            const int rod = static_cast<int>(std::lround((p.x) / 66.f));
            ASSERT_GE(rod, 0) << c.text;
            ASSERT_LT(rod, static_cast<int>(c.keys.size())) << c.text << " " << p.file << " at " << p.x;
            EXPECT_FLOAT_EQ(p.x, 66.f * rod) << c.text;
            EXPECT_FLOAT_EQ(p.anchorX, 0.5f) << c.text;
            EXPECT_FLOAT_EQ(p.anchorY, 0.f) << c.text;
            if (p.file == "widget_soroban_board.png") {
                ++boards;
                EXPECT_FLOAT_EQ(p.y, 0.f) << c.text;
            } else {
                ASSERT_EQ(p.file, "widget_soroban_stone.png") << c.text;
                // Beads rise from 50 in steps of 28, and the pictures must come in that order,
                // bottom first. The fifth bead, with four counted, is due at 50 + 112 = 162. A
                // digit of 9 is nine beads, not a five and four.
                EXPECT_FLOAT_EQ(p.y, 50.f + 28.f * beads[rod]) << c.text << " rod " << rod;
                ++beads[rod];
            }
        }
        EXPECT_EQ(boards, c.keys.size()) << c.text;
        EXPECT_EQ(beads, c.beads) << c.text;
        EXPECT_FLOAT_EQ(widget->getContentSize().width, 66.f * c.keys.size()) << c.text;
        EXPECT_FLOAT_EQ(widget->getContentSize().height, 344.f) << c.text;
        EXPECT_FLOAT_EQ(widget->getScale(), 1.f) << c.text;

        // Place names under the rods, then the point between the ones and the tenths.
        std::size_t names = 0;
        bool point = false;
        for (CCLabelTTF* label : texts) {
            // The point is a label like the place names, so its text and its font size of 80
            // together tell it apart from them.
            if (std::string(label->getString()) == "." && label->getFontSize() == 80) {
                point = true;
                // Half a step left of its rod, so midway between two rods: 66 * 1 - 33 = 33 for
                // 3.14159. For ".5" it is -33, outside the content size to the left.
                EXPECT_FLOAT_EQ(label->getPositionX(), 66.f * c.pointBeforeRod - 33.f) << c.text;
                EXPECT_FLOAT_EQ(label->getPositionY(), -25.f) << c.text;
                continue;
            }
            ASSERT_LT(names, c.keys.size()) << c.text;
            // The name is looked up in the language pack rather than written here, so the test
            // holds in whichever language is set.
            EXPECT_EQ(label->getString(), LanguagePack::getStringForKey(c.keys[names])) << c.text << " rod " << names;
            EXPECT_FLOAT_EQ(label->getPositionX(), 66.f * names) << c.text;
            ++names;
        }
        EXPECT_EQ(names, c.keys.size()) << c.text;
        EXPECT_EQ(point, c.pointBeforeRod >= 0) << c.text;
    }
}

TEST_F(WidgetLayout, SorobanBeadsTakeTheirPlaceColour)
{
    WidgetSoroban* widget = WidgetSoroban::create();
    // Digits 2, 1 and 3 differ, so the six beads show which rod a colour came from, and the order
    // of the children gives the rods from left to right.
    widget->setParameters("21.3");
    std::vector<ccColor3B> colours;
    CCArray* children = widget->getChildren();
    for (unsigned i = 0; i < children->count(); ++i) {
        auto* sprite = dynamic_cast<CCSprite*>(static_cast<CCNode*>(children->objectAtIndex(i)));
        // In cocos2d-x 2 a CCLabelTTF is a CCSprite too, so the cast lets the place names through
        // as well as the boards. The file name keeps the beads alone.
        if (sprite && widgets::baseName(widgets::EngineDriver::textureFile(sprite)) == "widget_soroban_stone.png")
            colours.push_back(sprite->getColor());
    }
    // Tens (20, 156, 23) twice, ones (73, 204, 22), tenths (240, 243, 0) three times.
    const std::vector<std::array<int, 3>> expected = {{20, 156, 23}, {20, 156, 23}, {73, 204, 22},
                                                      {240, 243, 0}, {240, 243, 0}, {240, 243, 0}};
    ASSERT_EQ(colours.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(colours[i].r, expected[i][0]) << "bead " << i;
        EXPECT_EQ(colours[i].g, expected[i][1]) << "bead " << i;
        EXPECT_EQ(colours[i].b, expected[i][2]) << "bead " << i;
    }
}

TEST_F(WidgetLayout, SorobanWithoutDigitsDrawsNothing)
{
    // A text of 500 digits is refused as a whole and not cut to its last nine, unlike the shorter
    // texts read above. The lone point shows that a separator without digits makes no rod.
    for (const std::string& text : {std::string(""), std::string("."), std::string(500, '5')}) {
        WidgetSoroban* widget = WidgetSoroban::create();
        widget->setParameters(text);
        EXPECT_EQ(widget->getChildrenCount(), 0u) << "\"" << text.substr(0, 20) << "\"";
        EXPECT_FLOAT_EQ(widget->getContentSize().width, 0.f) << "\"" << text.substr(0, 20) << "\"";
    }
}

TEST_F(WidgetLayout, TidyPictureInRowsAndInGroups)
{
    // The text is the mode, the picture, then the counts. Mode 1 gives a row to each count, mode 0
    // sets the counts side by side as groups.
    struct Case {
        std::string text;
        std::vector<At> expected;
        float width, height, scale;
    };
    const std::string sq = std::string("|") + kSquare + "|";
    std::vector<At> twelveRods;
    // Mode 0 wraps by the picture's shape: twelve rods of 16 x 240 make a row of nine and a row of
    // three, 144 x 480.
    for (int c = 0; c < 12; ++c) twelveRods.push_back({kRodUnit, 16.f * (c % 9), 240.f * (c / 9)});
    // In mode 1 a row starts 1.3 * 30 = 39 above the one before, but the height counts 30 per row.
    // A negative count draws nothing yet keeps its row, so in "3|-2|1" the last picture stands at
    // 78 and the height is 90. In mode 0 the second group starts at 5.5 * 30 = 165, and its two
    // pictures end at 225.
    const std::vector<Case> cases = {
        // Rows of 3 and 5, the second 1.3 picture heights up; the gap is not counted.
        {"1" + sq + "3|5",
         {{kSquare, 0, 0},
          {kSquare, 30, 0},
          {kSquare, 60, 0},
          {kSquare, 0, 39},
          {kSquare, 30, 39},
          {kSquare, 60, 39},
          {kSquare, 90, 39},
          {kSquare, 120, 39}},
         150,
         60,
         1},
        // Groups of 7 and 2: five to a row, the second group 5.5 pictures to the right.
        {"0" + sq + "7|2",
         {{kSquare, 0, 0},
          {kSquare, 30, 0},
          {kSquare, 60, 0},
          {kSquare, 90, 0},
          {kSquare, 120, 0},
          {kSquare, 0, 30},
          {kSquare, 30, 30},
          {kSquare, 165, 0},
          {kSquare, 195, 0}},
         225,
         60,
         1},
        {"1" + sq + "3|-2|1", {{kSquare, 0, 0}, {kSquare, 30, 0}, {kSquare, 60, 0}, {kSquare, 0, 78}}, 90, 90, 1},
        // Standing pictures: nine to a row; two rows are taller than half the page.
        {"0|" + std::string(kRodUnit) + "|12", twelveRods, 144, 480, 0.5f * 768 / 480},
        {"1|" + std::string(kSquare), {}, 0, 0, 1},
        {"1" + sq + "300", {}, 0, 0, 1},
        {"0|../resource/x.png|3", {}, 0, 0, 1},
        {"0|missing_picture.png|3", {}, 0, 0, 1},
    };
    for (const Case& c : cases) {
        WidgetTidyPicture* widget = WidgetTidyPicture::create();
        widget->setParameters(c.text);
        expectPictures(pictures(widget), c.expected, c.text);
        EXPECT_FLOAT_EQ(widget->getContentSize().width, c.width) << c.text;
        EXPECT_FLOAT_EQ(widget->getContentSize().height, c.height) << c.text;
        EXPECT_FLOAT_EQ(widget->getScale(), c.scale) << c.text;
    }
}

TEST_F(WidgetLayout, TidyPictureShrinksWideLayouts)
{
    WidgetTidyPicture* widget = WidgetTidyPicture::create();
    // Rows of mode 1 are not wrapped by shape: itemsPerRow gives 1 for a picture of 240 x 59, yet
    // the five stay side by side at 5 * 240 = 1200.
    widget->setParameters("1|widget_rod_ten_lying.png|5|5");  // 5 lying bundles, 1200 wide
    EXPECT_FLOAT_EQ(widget->getContentSize().width, 1200.f);
    EXPECT_FLOAT_EQ(widget->getScale(), 0.67f * win.width / 1200.f);
}

TEST_F(WidgetLayout, SolidGraphStacksCubesInLayersAndRows)
{
    // Layers are parted by "&" from the bottom up, rows by "|" from the back to the front, and
    // each digit names a column from 1. A "=" starts the list of views and moves the solid 100 to
    // the left to make room, from 380 to 280.
    struct Case {
        std::string text;
        std::vector<At> expected;
    };
    const std::vector<Case> cases = {
        // Three cubes in the back row, one at the left of rows 1 and 2, one on top at the back left.
        {"123|1|1&1",
         {{kCube, 380, 420},
          {kCube, 444, 420},
          {kCube, 508, 420},
          {kCube, 364, 404},
          {kCube, 348, 388},
          {kCube, 380, 484}}},
        {"123|1|1&1=16",
         {{kCube, 280, 420},
          {kCube, 344, 420},
          {kCube, 408, 420},
          {kCube, 264, 404},
          {kCube, 248, 388},
          {kCube, 280, 484}}},
        {"13", {{kCube, 380, 420}, {kCube, 508, 420}}},
        // Beyond 3 x 3 x 3: the fourth layer, a fourth row and column 9 are left out.
        {"1&1&1&1", {{kCube, 380, 420}, {kCube, 380, 484}, {kCube, 380, 548}}},
        {"19|||2", {{kCube, 380, 420}}},
        {"", {}},
        {"abc", {}},
    };
    for (const Case& c : cases) {
        SolidGraph* graph = SolidGraph::create();
        graph->setParameters(c.text);
        std::vector<widgets::Picture> cubes;
        // The graph draws the squares of its views as pictures too, so they are filtered out
        // before the cubes are compared.
        for (const auto& p : pictures(graph))
            if (p.file == kCube) cubes.push_back(p);
        expectPictures(cubes, c.expected, c.text);
    }
    EXPECT_TRUE(driver.logContains("beyond 3 x 3 x 3")) << "cubes left out are logged";
}

TEST_F(WidgetLayout, SolidGraphViewsProjectTheSolid)
{
    struct Case {
        std::string text;
        // Offsets run on a grid of 3 x 3 cells, 30 apart, from 0, 0 at the upper left to 60, -60
        // at the lower right. In the top view y is the row; in the front view it is the layer,
        // with the bottom one at -60.
        std::vector<std::vector<CCPoint>> cells;  // per view, offsets from its origin
    };
    // One cube in the middle row's right column, bottom layer.
    const std::vector<Case> cases = {
        {"|3=123456", {{ccp(60, -30)}, {ccp(30, -60)}, {ccp(0, -60)}, {ccp(60, -30)}, {ccp(30, -60)}, {ccp(60, -60)}}},
        // The solid: top view (1) and front view (6, columns left to right).
        {"123|1|1&1=16",
         {{ccp(0, 0), ccp(30, 0), ccp(60, 0), ccp(0, -30), ccp(0, -60)},
          {ccp(0, -30), ccp(0, -60), ccp(30, -60), ccp(60, -60)}}},
        // Views 0 and 7 draw their caption only.
        {"1=07", {{}, {}}},
    };
    for (const Case& c : cases) {
        SolidGraph* graph = SolidGraph::create();
        graph->setParameters(c.text);
        std::vector<At> expected;
        for (std::size_t v = 0; v < c.cells.size(); ++v)
            for (const CCPoint& cell : c.cells[v]) {
                // The origin follows the view's place in the list and not its digit: for "=16"
                // view 6 is drawn at viewOrigin(1).
                const CCPoint o = SolidGraph::viewOrigin(static_cast<int>(v));
                expected.push_back({kSquare, o.x + cell.x, o.y + cell.y});
            }
        std::vector<widgets::Picture> squares;
        for (const auto& p : pictures(graph))
            if (p.file == kSquare) squares.push_back(p);
        // Order within a view does not matter; sort both by view, then line, then cell.
        auto key = [](float x, float y) { return std::make_pair(-y, x); };
        // The key sorts by falling y, then rising x, over the whole drawing, so views at the same
        // height are mixed line by line. Both lists use the same key, which is what makes them
        // comparable.
        std::sort(squares.begin(), squares.end(),
                  [&](const auto& a, const auto& b) { return key(a.x, a.y) < key(b.x, b.y); });
        std::sort(expected.begin(), expected.end(),
                  [&](const At& a, const At& b) { return key(a.x, a.y) < key(b.x, b.y); });
        expectPictures(squares, expected, c.text);

        const auto captions = widgets::labels(graph);
        ASSERT_EQ(captions.size(), c.cells.size()) << c.text;
        for (std::size_t v = 0; v < captions.size(); ++v) {
            const CCPoint o = SolidGraph::viewOrigin(static_cast<int>(v));
            // Captions count the views from 1 in the order drawn, so "=07" is captioned 1 and 2
            // and not with the digits asked for.
            EXPECT_EQ(std::string(captions[v]->getString()), std::to_string(v + 1)) << c.text;
            EXPECT_FLOAT_EQ(captions[v]->getPositionX(), o.x - 40) << c.text;
            EXPECT_FLOAT_EQ(captions[v]->getPositionY(), o.y - 30) << c.text;
            const ccColor3B red = captions[v]->getColor();
            EXPECT_TRUE(red.r == 255 && red.g == 0 && red.b == 0) << c.text << " caption " << v;
        }
    }
    // The expectations above take their origins from viewOrigin itself and would move along with
    // it. These fixed numbers are what notices a change to the origins.
    EXPECT_EQ(SolidGraph::viewOrigin(0).x, 600);
    EXPECT_EQ(SolidGraph::viewOrigin(1).x, 760);
    EXPECT_EQ(SolidGraph::viewOrigin(2).y, 440);
}

TEST_F(WidgetLayout, SolidGraphDrawsAtMostEightViews)
{
    SolidGraph* graph = SolidGraph::create();
    // Thirteen views are asked for and each drawn view has one caption, so eight labels mean eight
    // views. The solid's text is the part before "=", untouched by the cut.
    graph->setParameters("1=1111111111111");
    EXPECT_EQ(widgets::labels(graph).size(), 8u);
    EXPECT_EQ(graph->getSolidText(), "1");
    EXPECT_TRUE(driver.logContains("only the first 8 of 13 views"));
}
