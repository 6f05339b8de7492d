// The choice questions: selection, judging, layouts of the four members,
// the composed question picture and the marks of the review modes.
#include <cmath>
#include <sstream>
#include <typeinfo>

#include "learning/PracticeTargets.h"
#include "templates_support.h"
#include "tools/CalenderWidget.h"

using namespace cocos2d;
using templates::Q;

namespace {

// Turns a list of taps into text such as "1,3,3" for the failure messages. The comma goes in front
// of each element but the first, so an empty list gives an empty string.
std::string join(const std::vector<int>& v)
{
    std::ostringstream out;
    for (size_t i = 0; i < v.size(); ++i) out << (i ? "," : "") << v[i];
    return out.str();
}

// Runs taps through the pure selection rule and returns (selected, answerText, verdict).
struct Played {
    std::vector<int> selected;
    std::string answerText;
    bool right = false;
};
// Replays a question without a page. The answer is split at "|", correctOptions turns the entries
// into one flag per option, and each tap then updates both the state list and the selection. Each
// call builds its own state, so calling it twice with the same taps compares the two judging walks
// from the same start.
Played play(int options, const std::string& answer, const std::vector<int>& taps, bool stopAtFirst)
{
    const std::vector<std::string> entries = DescriptionLayer::split(answer, "|");
    const std::vector<bool> correct = ChoiceRules::correctOptions(options, entries);
    std::vector<int> state;
    // The starting state is 1 for a correct option and 0 for the others. Choosing an option adds
    // 10, so 11 is a chosen correct option, 10 a chosen wrong one and 1 a correct one not chosen.
    for (bool c : correct) state.push_back(c ? 1 : 0);
    Played p;
    // Single or multiple choice depends on the number of entries in the answer, not on how many
    // options matched. "3|1" has two entries, so its taps toggle even though only option 3 counts
    // as correct.
    for (int t : taps) ChoiceRules::selectOption(state, p.selected, t, entries.size() == 1);
    p.answerText = ChoiceRules::answerTextOf(p.selected);
    // The text check is needed because the plain walk accepts a list in which nothing is correct
    // and nothing is chosen. Without it, submitting an untouched question with an out-of-range
    // answer would come out as right.
    p.right = ChoiceRules::judgeSelection(state, stopAtFirst) && !p.answerText.empty();
    return p;
}

// An empty fixture that gives the page tests their own suite. GoogleTest does not allow TEST and
// TEST_F in one suite, so the tests of the pure rules use the name ChoiceRules instead.
class ChoiceTest : public templates::TemplateTest {};

}  // namespace

TEST(ChoiceRules, ColumnCounts)
{
    // Up to 5 options stay in one row. From 6 to 13 they take two rows, half the count rounded up:
    // 7 gives 4 and 13 gives 7. From 14 to 17 they take three rows, a third rounded up: 16 gives
    // 6. At 21 the expected count drops back to 5 columns.
    const std::pair<int, int> table[] = {{1, 1},  {5, 5},  {6, 3},  {7, 4},  {8, 4},  {9, 5},  {10, 5}, {11, 6},
                                         {12, 6}, {13, 7}, {14, 5}, {15, 5}, {16, 6}, {17, 6}, {21, 5}};
    for (const auto& [n, columns] : table) EXPECT_EQ(ChoiceRules::getColumnCount(n), columns) << "n = " << n;
}

TEST(ChoiceRules, CorrectOptionsWalkAscendingAnswersOnly)
{
    struct Case {
        int options;
        const char* answer;
        // One flag per option, with option n at index n - 1: answer "2" sets index 1. The length
        // must equal the option count, so zero options expect an empty list.
        std::vector<bool> correct;
    };
    // The walk goes up through the options while waiting for one answer entry at a time. For
    // "2|2|4", option 2 meets the first entry, then the walk waits for another 2 that it has
    // already passed, so option 4 is never matched. "3|1" gets stuck in the same way after option
    // 3.
    const Case cases[] = {
        {4, "2", {false, true, false, false}},
        {4, "1|3", {true, false, true, false}},
        {4, "3|1", {false, false, true, false}},    // going back never matches
        {4, "2|2|4", {false, true, false, false}},  // a repeat blocks the walk
        {3, "5", {false, false, false}},            // out of range
        {3, "", {false, false, false}},
        {0, "1", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChoiceRules::correctOptions(c.options, DescriptionLayer::split(c.answer, "|")), c.correct)
            << c.options << " options, answer \"" << c.answer << "\"";
}

TEST(ChoiceRules, SelectionAndJudging)
{
    struct Case {
        int options;
        const char* answer;
        std::vector<int> taps;
        // The chosen options in the order they were tapped, not sorted. A second tap in a multiple
        // choice question removes the entry, so taps 2, 2, 1, 3 leave 1, 3.
        std::vector<int> selected;
        const char* answerText;
        bool right;      // templates 3, 6, 7
        bool rightGrid;  // template 5
    };
    // Each row is played from an untouched question. In the row with answer "3|1" and taps 3, 1,
    // option 1 carries no correct flag because the answer runs backwards, so choosing it gives
    // state 10 and the verdict is wrong, although the answer text equals the stored answer.
    const Case cases[] = {
        // Single choice: a tap moves the selection, the selected option stays selected.
        {4, "2", {1, 3, 3}, {3}, "3", false, false},
        {4, "2", {1, 2}, {2}, "2", true, true},
        // Multiple choice: every tap toggles; the text keeps the tap order.
        {4, "1|3", {3, 1}, {3, 1}, "3|1", true, true},
        {4, "1|3", {1, 3, 2}, {1, 3, 2}, "1|3|2", false, false},
        {4, "1|3", {2, 2, 1, 3}, {1, 3}, "1|3", true, true},
        {4, "1|3", {1}, {1}, "1", false, false},
        // Nothing selected is wrong, with an empty answer.
        {4, "1|3", {}, {}, "", false, false},
        // An answer listed backwards: only 3 counts, and the question is still multiple choice.
        {4, "3|1", {3}, {3}, "3", true, true},
        {4, "3|1", {3, 1}, {3, 1}, "3|1", false, false},
        // No correct option at all: nothing can be right.
        {3, "7", {1}, {1}, "1", false, false},
    };
    for (const Case& c : cases) {
        const std::string what = std::string("answer ") + c.answer + ", taps " + join(c.taps);
        const Played p = play(c.options, c.answer, c.taps, false);
        EXPECT_EQ(p.selected, c.selected) << what;
        EXPECT_EQ(p.answerText, c.answerText) << what;
        EXPECT_EQ(p.right, c.right) << what;
        // The same taps are played again from the start with the stopping walk. The two verdicts
        // agree in each row of this table; the lists on which the walks differ are tested
        // separately below.
        EXPECT_EQ(play(c.options, c.answer, c.taps, true).right, c.rightGrid) << what << " (grid)";
    }
}

TEST(ChoiceRules, GridNeedsOneHitAndStopsAtTheFirstMismatch)
{
    // States: 10 × selected + correct.
    EXPECT_FALSE(ChoiceRules::judgeSelection({0, 0, 0}, true)) << "no option correct, none chosen";
    // Nothing chosen and nothing correct means no option disagrees, so this walk accepts the list.
    // A caller that wants an empty submission to be wrong has to check for it, as play does with
    // the answer text.
    EXPECT_TRUE(ChoiceRules::judgeSelection({0, 0, 0}, false)) << "the other walk has no hit rule";
    // State 10 is a chosen wrong option, so the walk ends there and the hit behind it, state 11,
    // cannot save the verdict.
    EXPECT_FALSE(ChoiceRules::judgeSelection({10, 11}, true));
    // State 0 in the middle is no mismatch: that option is neither correct nor chosen, so the walk
    // passes over it to the second hit.
    EXPECT_TRUE(ChoiceRules::judgeSelection({11, 0, 11}, true));
}

TEST(ChoiceRules, ComposedPictureGeometry)
{
    // Apples and pears 100 × 100, a tree 100 × 100, a long bar 500 × 50, a tall pole 20 × 100.
    auto sizeOf = [](const std::string& name) {
        // The layout asks this function for sizes instead of loading textures, so the geometry can
        // be tested without picture files.
        if (name == "bar.png") return CCSizeMake(500, 50);
        if (name == "pole.png") return CCSizeMake(20, 100);
        // A zero size stands for a picture that cannot be found, and the layout must then report
        // ok as false.
        if (name == "missing.png") return CCSizeMake(0, 0);
        return CCSizeMake(100, 100);
    };
    // In the picture text, "&" starts a new block to the right, "|" stacks the next picture above
    // within the block, and ":7" repeats a picture seven times.
    const auto layout =
        ChoiceRules::layoutComposedPicture(ChoiceRules::parseComposedPicture("apple.png:7|pear.png&tree.png"), sizeOf);
    ASSERT_TRUE(layout.ok);
    // Seven apples, one pear and one tree. This check has to stop the test on failure, because the
    // lines below index up to copy 8.
    ASSERT_EQ(layout.copies.size(), 9u);
    // Five apples at the bottom, two above them, the pear above those.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(layout.copies[k].y, 0) << "apple " << k;
    EXPECT_EQ(layout.copies[4].x, 400);
    EXPECT_EQ(layout.copies[5].x, 0);
    EXPECT_EQ(layout.copies[5].y, 100);
    EXPECT_EQ(layout.copies[6].y, 100);
    EXPECT_EQ(layout.copies[7].name, "pear.png");
    EXPECT_EQ(layout.copies[7].y, 200);
    // The tree starts a second block 50 to the right of the five-apple line.
    EXPECT_EQ(layout.copies[8].name, "tree.png");
    // The first block is as wide as its longest line, 5 × 100, and the gap of 50 puts the tree at
    // 550. Its own 100 then makes the total width 650.
    EXPECT_EQ(layout.copies[8].x, 550);
    EXPECT_EQ(layout.copies[8].y, 0);
    EXPECT_EQ(layout.width, 650);
    // The taller block sets the height: two lines of apples and one of pears, each 100 high. The
    // tree's single line does not count.
    EXPECT_EQ(layout.height, 300);

    // Per-line limits: a wide picture one per line, a tall one nine.
    EXPECT_EQ(ChoiceRules::imagesPerRow(500, 50), 1);
    EXPECT_EQ(ChoiceRules::imagesPerRow(20, 100), 9);
    EXPECT_EQ(ChoiceRules::imagesPerRow(100, 100), 5);
    const auto bars = ChoiceRules::layoutComposedPicture(ChoiceRules::parseComposedPicture("bar.png:3"), sizeOf);
    // Wrapping needs k ≥ 1, so the first two bars share a line.
    EXPECT_EQ(bars.copies[1].y, 0);
    // The third bar is the first to wrap. It sits one bar height, 50, above the other two, so the
    // two lines together are 100 high.
    EXPECT_EQ(bars.copies[2].y, 50);
    EXPECT_EQ(bars.height, 100);
    const auto poles = ChoiceRules::layoutComposedPicture(ChoiceRules::parseComposedPicture("pole.png:10"), sizeOf);
    // With nine poles to a line, index 8 is the last on the bottom line and index 9 opens the
    // second one, 100 higher.
    EXPECT_EQ(poles.copies[8].y, 0);
    EXPECT_EQ(poles.copies[9].y, 100);

    // Counts: "a:b:3" counts 3 copies of "a"; one missing picture drops it all.
    const auto parsed = ChoiceRules::parseComposedPicture("a.png:x:3|b.png");
    // "|" does not start a new block, so both names land in block 0. The check stops the test
    // before parsed[0] is read from an empty list.
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed[0][0].name, "a.png");
    EXPECT_EQ(parsed[0][0].count, 3);
    // A name without a number counts as one copy.
    EXPECT_EQ(parsed[0][1].count, 1);
    EXPECT_FALSE(
        ChoiceRules::layoutComposedPicture(ChoiceRules::parseComposedPicture("apple.png|missing.png"), sizeOf).ok);

    // Fit into 0.67 W × 0.5 H.
    EXPECT_FLOAT_EQ(ChoiceRules::composedPictureScale(500, 300, 1366, 768), 1.f);
    // Twice the allowed width halves the picture. The 500 × 300 picture above already fits into
    // about 915 × 384 and keeps scale 1 instead of being enlarged.
    EXPECT_FLOAT_EQ(ChoiceRules::composedPictureScale(2 * 0.67f * 1366, 100, 1366, 768), 0.5f);
    // Here the height decides: 768 against a limit of 384 gives 0.5, although a width of 400 would
    // fit unscaled.
    EXPECT_FLOAT_EQ(ChoiceRules::composedPictureScale(400, 768, 1366, 768), 0.5f);
}

TEST(ChoiceRules, LayoutNumbersPerMember)
{
    const float W = 1366, H = 768;
    struct Case {
        const char* what;
        CCPoint got;
        CCPoint want;
    };
    // Option indexes count from 0. For six text options, index 4 is the first in the second row:
    // that row holds two options, but x stays at W / 5, the spacing of a full row of four, and y
    // drops from 2H / 3 to H / 3. In the column of three the middle card sits at 0.6 H - 50, so
    // the top one is at 0.6 H + 50 and the bottom one at 0.6 H - 150. In the picture grid the rows
    // are 158 apart, the picture's 128 plus 30.
    const Case cases[] = {
        // Template 3: rows of four, or two columns at 0.35 W and 0.7 W for styles that are multiples of 3.
        {"text, 3 options, first", ChoiceRules::selectTextPosition(0, 3, 1, false, W, H), ccp(W / 4, H / 2)},
        {"text, 6 options, fifth", ChoiceRules::selectTextPosition(4, 6, 1, false, W, H), ccp(W / 5, H / 3)},
        {"text, 6 options, first", ChoiceRules::selectTextPosition(0, 6, 1, false, W, H), ccp(W / 5, 2 * H / 3)},
        {"text, 10 options, ninth", ChoiceRules::selectTextPosition(8, 10, 1, true, W, H), ccp(W / 5, 0)},
        {"text, picture, 2 options", ChoiceRules::selectTextPosition(1, 2, 1, true, W, H), ccp(2 * W / 3, 0.3f * H)},
        {"text, style 3, second", ChoiceRules::selectTextPosition(1, 4, 3, false, W, H), ccp(0.7f * W, 0.65f * H)},
        {"text, style 3, third", ChoiceRules::selectTextPosition(2, 4, 3, true, W, H), ccp(0.35f * W, 0.33f * H - 100)},
        // Template 6: one column 100 apart, centred on 0.6 H − 50.
        {"column, 3 options, top", ChoiceRules::verticalTextPosition(0, 3, false, W, H), ccp(0.8f * W, 0.6f * H + 50)},
        {"column, 3 options, bottom", ChoiceRules::verticalTextPosition(2, 3, true, W, H),
         ccp(0.5f * W, 0.6f * H - 150)},
        // Template 7: a gapless column centred on H / 2.
        {"pictures, 3 of 128, top", ChoiceRules::verticalImagePosition(0, 3, 128, true, W, H),
         ccp(0.75f * W, H / 2 + 128)},
        {"pictures, no picture", ChoiceRules::verticalImagePosition(1, 3, 128, false, W, H), ccp(W / 2, H / 2)},
        // Template 5: seven options as four and three.
        {"grid, 7, first", ChoiceRules::selectImagePosition(0, 7, 128, 128, false, W, H),
         ccp(W / 2 - 30 - 128 * 1.5f, H / 2 + 128)},
        {"grid, 7, fifth", ChoiceRules::selectImagePosition(4, 7, 128, 128, false, W, H),
         ccp(W / 2 - 30 - 128 * 1.5f, H / 2 - 30)},
        {"grid, 5, in one row", ChoiceRules::selectImagePosition(4, 5, 128, 128, true, W, H),
         ccp(W / 2 - 60 + 128 * 2 + 120, 0.25f * H + 64)},
    };
    for (const Case& c : cases) {
        // Both sides reach the point through different floating point expressions, so they are
        // compared with a small tolerance instead of for equality.
        EXPECT_NEAR(c.got.x, c.want.x, 0.01) << c.what;
        EXPECT_NEAR(c.got.y, c.want.y, 0.01) << c.what;
    }
}

TEST_F(ChoiceTest, TapsSelectAndMarkOptionsOnThePage)
{
    SelectTextLayer* page = open<SelectTextLayer>(templates::practiceOf(3, {{"2|3|4|7", "1|3"}}));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->getOptionCount(), 4);
    // The count comes from the answer "1|3". With two entries the page treats the question as
    // multiple choice, which is why the second tap on option 2 below takes it back.
    EXPECT_EQ(page->getAnswerCount(), 2);
    ASSERT_TRUE(driver.tap(page->option(3)));
    ASSERT_TRUE(driver.tap(page->option(1)));
    ASSERT_TRUE(driver.tap(page->option(2)));
    ASSERT_TRUE(driver.tap(page->option(2)));
    // Option 2 was tapped twice and is gone; 3 stays before 1 because it was tapped first.
    EXPECT_EQ(page->getSelectedOptions(), (std::vector<int>{3, 1}));
    for (int i = 1; i <= 4; ++i) {
        const bool chosen = i == 1 || i == 3;
        // The marker of a chosen option is its child with tag 0, so its presence shows the
        // selection on screen.
        EXPECT_EQ(page->option(i)->getChildByTag(0) != nullptr, chosen) << "marker of option " << i;
        // The option's user data holds the state number itself, not a pointer to it. Options 1 and
        // 3 are correct and chosen, so 11; option 2 must be back at 0 after its second tap.
        EXPECT_EQ(reinterpret_cast<intptr_t>(page->option(i)->getUserData()), chosen ? 11 : 0) << "option " << i;
    }
    EXPECT_TRUE(driver.logContains("mark:3"));
    page->pressSubmit();
    EXPECT_TRUE(page->getIsRight());
    // The text keeps the tap order and so differs from the stored "1|3", yet the verdict is right:
    // judging compares the states, not the strings.
    EXPECT_EQ(page->getAnswerText(), "3|1");
}

TEST_F(ChoiceTest, MissingOptionPicturesLeaveOnlyTheBuiltOptions)
{
    for (int templateId : {5, 7}) {
        SCOPED_TRACE(templateId);
        // The second picture does not exist. Building ends there, so the third is not shown
        // although its file is named, and the answer 3 points past the options that were built.
        const Json::Value p = templates::practiceOf(templateId, {{"1000004.png|nothing.png|1000003.png", "3"}});
        // The two page classes are cast to their common base because both branches of the
        // conditional expression need one type.
        ChoiceLayer* page = templateId == 5 ? static_cast<ChoiceLayer*>(open<SelectImageLayer>(p))
                                            : static_cast<ChoiceLayer*>(open<SelectVerticalImageLayer>(p));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->getOptionCount(), 1) << "options counted beyond the missing picture";
        // Tapping anywhere and judging visit only options that exist.
        driver.tap(ccp(683, 384));
        // The answer has a single entry, so choosing an option again leaves it chosen. Option 1 is
        // therefore selected whether or not the tap above had already hit it.
        page->selectOption(1);
        page->pressSubmit();
        EXPECT_FALSE(page->getIsRight());
        EXPECT_EQ(page->getAnswerText(), "1");
    }
}

TEST_F(ChoiceTest, ReviewMarksPerMember)
{
    // Assignment mode shows marks instead of the board: every member is in
    // review mode from the start.
    PracticeMode = PRACTICE_MODE_ASSIGNMENT;
    struct Case {
        int templateId;
        const char* content;
        // The option numbers that must carry a right mark after submitting. Options not listed
        // must have none.
        std::vector<int> marked;
    };
    // Answer 1|3, pupil picks only option 1 (wrong): 3, 6 and 7 mark the
    // missed option, 5 marks every correct option.
    const Case cases[] = {{3, "4|7|10", {3}},
                          {6, "4|7|10", {3}},
                          {5, "1000001.png|1000004.png|1000054.png", {1, 3}},
                          {7, "1000001.png|1000004.png|1000054.png", {3}}};
    for (const Case& c : cases) {
        const Json::Value p = templates::practiceOf(c.templateId, {{c.content, "1|3"}});
        ChoiceLayer* page = nullptr;
        // The page class is a template argument of open and must be fixed at compile time, so the
        // template number is mapped to a class here. The default branch serves template 7.
        switch (c.templateId) {
        case 3:
            page = open<SelectTextLayer>(p);
            break;
        case 5:
            page = open<SelectImageLayer>(p);
            break;
        case 6:
            page = open<SelectVerticalTextLayer>(p);
            break;
        default:
            page = open<SelectVerticalImageLayer>(p);
            break;
        }
        ASSERT_NE(page, nullptr) << c.templateId;
        EXPECT_TRUE(page->getIsReviewMode()) << c.templateId;
        // Option 1 is correct but option 3 stays unchosen, so each member must judge the question
        // wrong and then show its marks.
        page->selectOption(1);
        page->pressSubmit();
        EXPECT_FALSE(page->getIsRight()) << c.templateId;
        for (int i = 1; i <= 3; ++i) {
            const bool want = std::find(c.marked.begin(), c.marked.end(), i) != c.marked.end();
            // Right marks are children of the page, not of the option, and their tag is the base
            // plus the option number. The comparison fails for a missing mark as well as for one
            // too many.
            EXPECT_EQ(page->getChildByTag(ChoiceLayer::kTagRightMarkBase + i) != nullptr, want)
                << "template " << c.templateId << " option " << i;
        }
        // The wrong mark is looked for by its texture file anywhere below the page, so this check
        // does not depend on a tag or a position.
        EXPECT_NE(driver.findIf(page,
                                [](CCNode* n) {
                                    return screens::EngineDriver::textureFile(n).find("Summary_wrongMark.png") !=
                                           std::string::npos;
                                }),
                  nullptr)
            << "no wrong mark on template " << c.templateId;
    }
}

TEST_F(ChoiceTest, ColumnTextWidensEveryCardAlike)
{
    SelectVerticalTextLayer* page =
        open<SelectVerticalTextLayer>(templates::practiceOf(6, {{"4|a very long answer that needs room|10", "1"}}));
    ASSERT_NE(page, nullptr);
    // The first card holds only "4". Its width serves as the measure for the others, so the long
    // text on card 2 must have widened this one too.
    const float scale = page->option(1)->getScaleX();
    EXPECT_GT(scale, 0.5f);
    for (int i = 2; i <= 3; ++i) EXPECT_FLOAT_EQ(page->option(i)->getScaleX(), scale) << "card " << i;
    // Only the width follows the text; the vertical scale stays at 0.8.
    EXPECT_FLOAT_EQ(page->option(1)->getScaleY(), 0.8f);
    EXPECT_FLOAT_EQ(page->getMarkX(), 0.65f * screenWidth) << "no picture: the column is centred";
}

TEST_F(ChoiceTest, ComposedPictureOnThePage)
{
    SelectTextLayer* page =
        open<SelectTextLayer>(templates::practiceOf(3, {{"4|5|6", "2", "1000001.png:3|1000002.png:2&1000005.png"}}));
    ASSERT_NE(page, nullptr);
    CCNode* picture = page->getPicture();
    ASSERT_NE(picture, nullptr);
    // One child per copy: three, two and one.
    EXPECT_EQ(picture->getChildrenCount(), 6u);
    // Three apples (384 wide) then the fish 50 further: 562 × 256.
    EXPECT_FLOAT_EQ(picture->getContentSize().width, 3 * 128 + 50 + 128);
    // The first block has two lines, each 128 high.
    EXPECT_FLOAT_EQ(picture->getContentSize().height, 256);
    EXPECT_FLOAT_EQ(picture->getPositionY(), 0.65f * screenHeight);

    // One missing part drops the whole composed picture, but the question keeps its three options
    // and can still be answered.
    SelectTextLayer* broken =
        open<SelectTextLayer>(templates::practiceOf(3, {{"4|5|6", "2", "1000001.png:3|nothing.png"}}));
    EXPECT_EQ(broken->getPicture(), nullptr) << "a picture with a missing part was shown";
    EXPECT_EQ(broken->getOptionCount(), 3);
}

TEST_F(ChoiceTest, EveryOptionOfAManyOptionQuestionIsOnThePageAndCanBeChosen)
{
    // Many options in each member (picture and widget above or not, both
    // text styles): each lies on the page above the bottom bar, and a tap
    // on its centre chooses it.
    struct Case {
        int templateId;
        // Both values are passed on as the practice's text fields. An empty images string means a
        // page without a picture.
        std::string style, images;
        int options;
    };
    const Case cases[] = {{3, "1", "", 12},           {3, "3", "", 12}, {3, "3", "1000021.png", 10},
                          {3, "1", "1000021.png", 9}, {6, "1", "", 12}, {6, "2", "1000021.png", 11},
                          {5, "1", "", 12},           {7, "1", "", 9},  {7, "1", "1000021.png", 12}};
    for (const Case& c : cases) {
        const bool picturesAsOptions = c.templateId == 5 || c.templateId == 7;
        std::string content;
        for (int i = 1; i <= c.options; ++i) {
            if (i > 1) content += "|";
            // Picture options repeat four files in turn: i = 4 gives 1000024.png and i = 5 starts
            // again at 1000021.png. Text options simply show their own number.
            content += picturesAsOptions ? "100002" + std::to_string(1 + (i - 1) % 4) + ".png" : std::to_string(i);
        }
        // The practice has to be stored before templateScene is called, since that call receives
        // only the template number and a 1, not the document.
        practiceDocument = templates::practiceOf(c.templateId, {{content, "1", c.images}}, {{"style_id", c.style}});
        driver.run(PracticeTargets::templateScene(c.templateId, 1));
        // Searching for the common base class finds the page of each of the four templates with
        // the same line.
        ChoiceLayer* page = driver.findRunning<ChoiceLayer>();
        ASSERT_NE(page, nullptr) << c.templateId;
        ASSERT_EQ(page->getOptionCount(), c.options) << "template " << c.templateId << ", style " << c.style;
        for (int i = 1; i <= c.options; ++i) {
            const CCRect box = page->option(i)->boundingBox();
            const std::string where = "option " + std::to_string(i) + " of " + std::to_string(c.options) +
                                      " on template " + std::to_string(c.templateId) + ", style " + c.style +
                                      (c.images.empty() ? "" : " with a picture");
            EXPECT_GE(box.getMinX(), 0) << where;
            EXPECT_LE(box.getMaxX(), screenWidth) << where;
            // The lower limit is about 100 of 768 and the upper one about 614. The extra 1 on each
            // side allows for rounding in the scaled boxes.
            EXPECT_GE(box.getMinY(), 0.13f * screenHeight - 1) << where;
            EXPECT_LE(box.getMaxY(), 0.8f * screenHeight + 1) << where;
        }
        // The tap goes to the last option, although the answer is 1: this test is about whether
        // the option can be reached, not about the verdict.
        driver.tap(screens::EngineDriver::worldCenter(page->option(c.options)));
        // Pictures are saved only if a folder is set, and only for the cases with 12 options.
        // Template, style and the picture suffix make each file name different, so no case
        // overwrites another.
        if (!screens::shotsDir().empty() && c.options == 12) {
            std::filesystem::create_directories(screens::shotsDir());
            driver.saveFrame(screens::shotsDir() + "/choice_many_t" + std::to_string(c.templateId) + "_s" + c.style +
                             (c.images.empty() ? "" : "_picture") + ".png");
        }
        EXPECT_NE(page->option(c.options)->getChildByTag(0), nullptr)
            << "the last option of template " << c.templateId << ", style " << c.style << " cannot be chosen";
    }
}

TEST_F(ChoiceTest, APracticeWithoutAStyleShowsTheDefaultStyle)
{
    // The empty entry stands for a practice without the style_id field, which is removed below.
    // The other values are written into the field, and each must fall back to style 1.
    for (const char* style : {"", "0", "42", "5"}) {
        Json::Value p = templates::practiceOf(3, {{"4|5|6", "2"}});
        if (*style)
            p["style_id"] = style;
        else
            p.removeMember("style_id");
        SelectTextLayer* page = open<SelectTextLayer>(p);
        ASSERT_NE(page, nullptr) << "style \"" << style << "\"";
        EXPECT_EQ(page->getStyleId(), 1) << "style \"" << style << "\"";
        ASSERT_EQ(page->getOptionCount(), 3) << "style \"" << style << "\"";
        EXPECT_NE(screens::EngineDriver::textureFile(page->option(1)).find("style1_bg.png"), std::string::npos);
        // The frame has no tag to ask for here, so the page's direct children are searched by
        // texture file. The slash in the pattern makes the whole file name match, not just its
        // end.
        bool frame = false;
        for (unsigned i = 0; i < page->getChildrenCount(); ++i)
            frame |= screens::EngineDriver::textureFile(static_cast<CCNode*>(page->getChildren()->objectAtIndex(i)))
                         .find("/style1.png") != std::string::npos;
        EXPECT_TRUE(frame) << "no style frame for style \"" << style << "\"";
        driver.tap(screens::EngineDriver::worldCenter(page->option(2)));
        page->pressSubmit();
        EXPECT_TRUE(page->getIsRight()) << "style \"" << style << "\"";
    }
}

TEST_F(ChoiceTest, ContentWidgetPagesJudgeThroughTheWidget)
{
    // Every member hands the verdict to the content widget: a calendar on
    // which the pupil picked the 14th is right for the answer 14 and wrong
    // for 15, and the options under it play no part.
    for (int templateId : {3, 5, 6, 7}) {
        for (const char* answer : {"14", "15"}) {
            // The content widget number goes into an extra field of the practice, while the
            // widget's own setting is the fourth text of the question. Options 1 and 2 are still
            // given but must not affect the verdict.
            const Json::Value p =
                templates::practiceOf(templateId, {{"1|2", answer, "", "2&2&0&14"}}, {{"widget_content_id", "7"}});
            practiceDocument = p;
            CCScene* scene = PracticeTargets::templateScene(templateId, 1);
            ASSERT_NE(scene, nullptr) << templateId;
            driver.run(scene);
            ChoiceLayer* page = driver.findRunning<ChoiceLayer>();
            ASSERT_NE(page, nullptr) << templateId;
            ASSERT_EQ(page->getWidgetKind(), 7) << templateId;
            // The cast gives null if the child is missing or of another class, so the check below
            // covers both.
            auto* calendar = dynamic_cast<CalenderWidget*>(page->getChildByTag(DescriptionLayer::kTagContentWidget));
            ASSERT_NE(calendar, nullptr) << templateId;
            // Each day on the sheet is found by its tag, the base plus the day number, so the tap
            // lands on the 14th wherever the month layout puts it.
            driver.tap(numiko::testing::EngineDriver::worldCenter(
                calendar->sheet()->getChildByTag(CalenderWidget::kTagDayBase + 14)));
            driver.advance(1);
            page->pressSubmit();
            // The answer is wrapped in a std::string so that the text is compared; two char
            // pointers would compare addresses.
            EXPECT_EQ(page->getIsRight(), std::string(answer) == "14")
                << "template " << templateId << ", answer " << answer;
        }
    }
}

TEST_F(ChoiceTest, LauncherOpensEveryChoiceTemplate)
{
    // The choice templates open from the section list and from "do again";
    // so do all the others.
    for (int id = 1; id <= 8; ++id) {
        const bool choice = id == 3 || id == 5 || id == 6 || id == 7;
        const bool built = true;
        const bool pictures = id == 5 || id == 7;
        // The templates that show pictures as options need file names in the content, the others
        // take plain text. Both forms give three options, which the count below relies on.
        practiceDocument =
            templates::practiceOf(id, {{pictures ? "1000021.png|1000022.png|1000023.png" : "4|5|6", "2"}});
        driver.clearLog();
        CCScene* scene = PracticeTargets::templateScene(id, 1);
        EXPECT_EQ(scene != nullptr, built) << "template " << id;
        if (!built) {
            EXPECT_TRUE(driver.logContains("is not part of this build")) << "template " << id;
        }
        // For the other templates it is enough that a scene was created; only the choice pages are
        // run and checked for their options.
        if (scene && choice) {
            driver.run(scene);
            ChoiceLayer* page = driver.findRunning<ChoiceLayer>();
            ASSERT_NE(page, nullptr) << "template " << id;
            EXPECT_EQ(page->getOptionCount(), 3) << "template " << id;
        }
    }
    EXPECT_TRUE(Summary::openPracticeAgain(templates::practiceOf(7, {{"1000021.png|1000022.png", "1"}})));
}

// A question page on which nothing moves lets the loop sleep, as every
// other still screen does: no per-frame callback, timer or action keeps it
// awake once the page has opened.
TEST_F(ChoiceTest, AStillQuestionPageLetsTheLoopSleep)
{
    SelectTextLayer* page = open<SelectTextLayer>(templates::practiceOf(3, {{"4|9|2", "2"}}));
    ASSERT_NE(page, nullptr);
    driver.advanceSeconds(3.f);  // the page's opening moves are over
    CCDirector* d = CCDirector::sharedDirector();
    // A wait of 0 means that the loop goes straight on to the next frame. Any other value means
    // that it may sleep.
    const double wait = d->getIdleWait();
    // Gathers the names of nodes with running actions, so that a failure says what kept the page
    // awake.
    std::string busy;
    // The search serves as a walk over the scene: the callback returns false each time, so no node
    // counts as found and the walk does not end early.
    numiko::testing::EngineDriver::findIf(d->getRunningScene(), [&](CCNode* n) {
        if (n->numberOfRunningActions() > 0) busy += std::string(" ") + typeid(*n).name() + " runs actions;";
        return false;
    });
    EXPECT_NE(wait, 0.0) << "the page keeps the loop awake:" << busy << " every-frame drawers "
                         << CCDirector::getEveryFrameDrawerCount();
}
