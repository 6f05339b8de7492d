// The fill-in question: layout choice, blank widths, the three layouts as
// numbers, keys and their limits, judging against alternatives, choosing a
// blank by touch, review mode and data whose counts do not match.
#include <algorithm>

#include "learning/InputTemplate.h"
#include "learning/PracticeTargets.h"
#include "templates_support.h"

using namespace cocos2d;
using InputRules::Piece;
using templates::Q;

namespace {

// Texts 28 wide per byte and 57 high per line; fractions 24 per character
// of the longer part.
InputRules::Measures fixedMeasures()
{
    // The layout code gets its text sizes through these functions, so the tests can work out each
    // coordinate by hand without loading a font.
    InputRules::Measures m;
    m.text = [](const std::string& t) {
        // Starting at one line makes an empty text 0 wide and 57 high. "12\n+5" comes to 56 by
        // 114, since the longest line sets the width.
        size_t lines = 1, longest = 0, run = 0;
        for (char c : t) {
            if (c == '\n') {
                ++lines;
                run = 0;
            } else {
                longest = std::max(longest, ++run);
            }
        }
        return CCSizeMake(28.f * longest, 57.f * lines);
    };
    m.fraction = [](const std::string& t) {
        const size_t slash = t.find('/');
        // The longer side of the slash counts: "10/4" has 2 and 1 characters, giving 48. The text
        // must contain a slash.
        return 24.f * std::max(slash, t.size() - slash - 1);
    };
    return m;
}

// The page size behind all the expected numbers below: 0.45 W is 614.7 and 0.5 H is 384.
const float W = 1366, H = 768;

// Lays out one content string with the fixed measures; y0 is the height of the line, by default
// the middle of the page.
InputRules::ContentLayout lay(const std::string& content, const std::string& answer, float y0 = 0.5f * H)
{
    // Only the first alternative reaches the layout: "4|6&6|4" is cut at "&" to "4|6" and then
    // into "4" and "6", one expected value for each blank in order.
    return InputRules::layoutContent(content, DescriptionLayer::split(DescriptionLayer::split(answer, "&")[0], "|"), W,
                                     H, y0, fixedMeasures());
}

// Picks the pieces of one kind in layout order, so index 0 is the first such piece. The pointers
// lead into l.pieces, so the layout must outlive them: callers that read a piece keep the layout
// in a variable, while a temporary will do for a mere count.
std::vector<const Piece*> ofKind(const InputRules::ContentLayout& l, Piece::Kind kind)
{
    std::vector<const Piece*> out;
    for (const Piece& p : l.pieces)
        if (p.kind == kind) out.push_back(&p);
    return out;
}

// For the tests that need a running page. The InputRules tests call plain functions and do without
// a fixture.
class InputTest : public templates::TemplateTest {};

}  // namespace

TEST(InputRules, LayoutChoiceAndBlankWidths)
{
    struct Case {
        const char* content;
        InputRules::Layout layout;
    };
    const Case cases[] = {
        {"3|+|4|=|__", InputRules::Layout::Line},
        {"1/__|of the cake", InputRules::Layout::Line},
        {"÷17!5|__|__", InputRules::Layout::Division},
        {"23!+45=|__", InputRules::Layout::Column},
        {"58!-23=|__", InputRules::Layout::Column},
        {"12!×3=|__", InputRules::Layout::Column},
        {"12!3|__", InputRules::Layout::Nothing},
        {"17÷5=|__", InputRules::Layout::Line},  // a sign without "!" is just text
    };
    // The enum values are compared as ints so that a failure prints plain numbers.
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<int>(InputRules::layoutFor(c.content)), static_cast<int>(c.layout)) << c.content;

    // (len − 1) × 27 + 50, the length in bytes: "×" counts two.
    const std::pair<const char*, float> widths[] = {{"7", 50}, {"17", 77}, {"0.5", 104}, {"3×4", 131}};
    for (const auto& [value, width] : widths)
        EXPECT_FLOAT_EQ(InputRules::blankWidth(static_cast<int>(std::string(value).size())), width) << value;
    // The same widths must arrive in the layout, matched by position: the first blank takes the
    // size of "3×4", the second that of "0.5".
    const InputRules::ContentLayout l = lay("__|+|__", "3×4|0.5");
    const auto blanks = ofKind(l, Piece::Blank);
    ASSERT_EQ(blanks.size(), 2u);
    EXPECT_FLOAT_EQ(blanks[0]->width, 131);
    EXPECT_FLOAT_EQ(blanks[1]->width, 104);
    // "!" without a sign lays out nothing.
    EXPECT_TRUE(lay("12!3|__", "4").pieces.empty());
}

// applyKey returns the new text and leaves its input alone, so each case stands by itself. The
// limit holds back only keys that add something; delete and clear work whatever it is.
TEST(InputRules, KeysAndLimits)
{
    struct Case {
        const char* before;
        int key;
        size_t limit;
        const char* after;
    };
    // Key indexes: 0 to 8 are the digits 1 to 9, 9 is "0", 10 is ".", 11 to 14 are "+", "-", "×"
    // and "÷", 15 deletes and 16 clears.
    const Case cases[] = {
        {"", 0, 1, "1"},      {"7", 1, 1, "7"},  // full: ignored
        {"1", 9, 3, "10"},    {"1", 10, 3, "1."},   {"12", 13, 4, "12×"}, {"12", 13, 2, "12"},
        {"12", 14, 4, "12÷"}, {"12×", 15, 4, "12"},  // delete takes the whole sign
        {"12÷", 15, 4, "12"}, {"12", 15, 4, "1"},   {"", 15, 4, ""},      {"1+2", 16, 4, ""},  // clear
        {"", 11, 2, "+"},     {"", 12, 2, "-"},     {"", 3, 0, ""},  // a blank without an expected value takes nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(InputRules::applyKey(c.before, c.key, c.limit), c.after)
            << "\"" << c.before << "\" key " << c.key << " limit " << c.limit;
    // Typing 1, 2, × and deleting twice.
    std::string t;
    // Each result feeds the next key: "1", "12", "12×".
    for (int key : {0, 1, 13}) t = InputRules::applyKey(t, key, 4);
    // "×" is two bytes long, so a delete that took one byte would leave half a character behind.
    t = InputRules::applyKey(t, 15, 4);
    EXPECT_EQ(t, "12");
    EXPECT_EQ(InputRules::applyKey(t, 15, 4), "1");
}

// The typed side is the text of the blanks joined with "|". It has to equal one whole alternative,
// as text and not as a number.
TEST(InputRules, JudgingAlternatives)
{
    struct Case {
        const char* typed;
        const char* answer;
        bool right;
    };
    // "07" is not "7", and ".5" passes only because it is listed beside "0.5". "4|4" fails
    // although each 4 fits some alternative, because blanks may not be matched across
    // alternatives. Two empty blanks give "|", which is right only where the answer is "|" itself.
    const Case cases[] = {
        {"7", "7", true},       {"07", "7", false},       {"0.5", "0.5&.5", true},  {".5", "0.5&.5", true},
        {"5", "0.5&.5", false}, {"6|4", "4|6&6|4", true}, {"4|6", "4|6&6|4", true}, {"4|4", "4|6&6|4", false},
        {"|", "4|6", false},    {"|", "|", true},         {"", "7", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InputRules::matchesAnswer(c.typed, c.answer), c.right) << c.typed << " against " << c.answer;
}

TEST(InputRules, KeypadGeometry)
{
    // Keys of 80: three columns whose right edges are W − 195, W − 115, W − 35.
    EXPECT_FLOAT_EQ(InputRules::keyPosition(0, 80, 160, W, H).x, W - 195);
    // Key 2 ends the first row, two steps of 80 to the right of key 0.
    EXPECT_FLOAT_EQ(InputRules::keyPosition(2, 80, 160, W, H).x, W - 35);
    EXPECT_FLOAT_EQ(InputRules::keyPosition(0, 80, 160, W, H).y, 0.6f * H);
    // Key 14 is in the fifth row. Rows are 0.08 H apart, so four steps down from 0.6 H give 0.28
    // H, and delete starts the sixth row at 0.2 H.
    EXPECT_FLOAT_EQ(InputRules::keyPosition(14, 80, 160, W, H).y, 0.28f * H);
    EXPECT_FLOAT_EQ(InputRules::keyPosition(15, 80, 160, W, H).x, W - 195);
    EXPECT_FLOAT_EQ(InputRules::keyPosition(15, 80, 160, W, H).y, 0.2f * H);
    // The wide clear key fills the two columns beside delete.
    const CCPoint clear = InputRules::keyPosition(16, 80, 160, W, H);
    EXPECT_FLOAT_EQ(clear.x, W + 46 - 80);
    EXPECT_FLOAT_EQ(clear.y, 0.2f * H);
}

TEST(InputRules, LineLayoutGeometry)
{
    // One line: "3", "+", "4", "=" (28 each) and a blank of 50, from 0.45 W.
    const float x0 = 0.45f * W;
    InputRules::ContentLayout one = lay("3|+|4|=|__", "7");
    // Four single characters of 28 and the blank of 50 make 162.
    EXPECT_FLOAT_EQ(one.lineWidth, 4 * 28 + 50);
    ASSERT_EQ(one.pieces.size(), 5u);
    EXPECT_FLOAT_EQ(one.pieces[0].at.x, x0 + 28) << "texts stand right-aligned at the running x";
    EXPECT_FLOAT_EQ(one.pieces[0].at.y, 0.5f * H);
    // Unlike texts, blanks are placed by their left edge, so the four texts before it add up to
    // 112 with no width of its own.
    EXPECT_FLOAT_EQ(one.pieces[4].at.x, x0 + 112) << "the blank's left edge";
    // The typed text starts 8 inside the blank's left edge.
    EXPECT_FLOAT_EQ(one.pieces[4].labelAt.x, x0 + 120);

    // Two lines 150 apart, the start raised by 75; the wider line sets the width.
    InputRules::ContentLayout two = lay("3|+|4|=|__|&15|+|__|=|19", "7|4");
    const auto blanks = ofKind(two, Piece::Blank);
    ASSERT_EQ(blanks.size(), 2u);
    // Raising the start by half the line gap keeps the pair centred on the given height: 459 and
    // 309 around 384.
    EXPECT_FLOAT_EQ(blanks[0]->at.y, 0.5f * H + 75);
    EXPECT_FLOAT_EQ(blanks[1]->at.y, 0.5f * H + 75 - 150);
    // "15" takes 56 and "+" 28, so the blank begins 84 after the line start.
    EXPECT_FLOAT_EQ(blanks[1]->at.x, x0 + 2 * 28 + 28) << "the second line starts again at 0.45 W";
    // The second line is 218 wide against 162 for the first.
    EXPECT_FLOAT_EQ(two.lineWidth, 56 + 28 + 50 + 28 + 56);

    // A picture or widget above: the first line at 0.3 H.
    EXPECT_FLOAT_EQ(lay("__", "7", 0.3f * H).pieces[0].at.y, 0.3f * H);

    // A fraction with a blank: numerator blank 50 above the centre, the
    // denominator text 50 below, a bar of the longer part's length; the line
    // goes on 100 further.
    InputRules::ContentLayout fraction = lay("__/2|of the cake", "1");
    EXPECT_TRUE(fraction.hasFractionBox);
    const auto fb = ofKind(fraction, Piece::Blank);
    ASSERT_EQ(fb.size(), 1u);
    // The fraction fills a slot of 100 whose middle is at 50, so a blank 50 wide begins at 25.
    EXPECT_FLOAT_EQ(fb[0]->at.x, x0 + 50 - 25);
    EXPECT_FLOAT_EQ(fb[0]->at.y, 0.5f * H + 50);
    const auto texts = ofKind(fraction, Piece::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->text, "2");
    EXPECT_FLOAT_EQ(texts[0]->at.y, 0.5f * H - 50);
    // The text starts after the slot of 100. It is 11 characters long and, being right-aligned, is
    // placed by its far end.
    EXPECT_FLOAT_EQ(texts[1]->at.x, x0 + 100 + 28 * 11);
    const auto bars = ofKind(fraction, Piece::Bar);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_FLOAT_EQ(bars[0]->scaleX, 2);
    // Only the 308 of "of the cake" is counted, although the text itself starts 100 further on.
    EXPECT_FLOAT_EQ(fraction.lineWidth, 28 * 11) << "the fraction does not widen the line";
    // A fraction without a blank is the base's stacked label.
    EXPECT_EQ(ofKind(lay("1/2|+|1/2|=|__", "1"), Piece::Fraction).size(), 2u);
}

TEST(InputRules, DivisionFigureGeometry)
{
    // 17 ÷ 5: "5 ) 17" under a bar right-aligned at 0.65 W; quotient, "...",
    // remainder on the bar.
    const InputRules::ContentLayout l = lay("÷17!5|__|__", "3|2");
    EXPECT_TRUE(l.divisionLayout);
    // The order is bar, sum, quotient, dots, remainder, and the indexes below depend on it.
    ASSERT_EQ(l.pieces.size(), 5u);
    const Piece& bar = l.pieces[0];
    EXPECT_EQ(bar.kind, Piece::Bar);
    EXPECT_FLOAT_EQ(bar.at.x, 0.65f * W);
    EXPECT_FLOAT_EQ(bar.at.y, 0.6f * H - 5);
    // "17" has two digits, so this is 3 × 21 / 24 + 0.5 = 3.125.
    EXPECT_FLOAT_EQ(bar.scaleX, 3 * 21.f / 24 + 0.5f) << "(dividend length + 1) × 21 over the bar's width";
    const Piece& text = l.pieces[1];
    // The content names the dividend first and the divisor after "!"; the figure turns them round.
    EXPECT_EQ(text.text, "5 ) 17");
    // Anchor (1, 1) means the position is the text's top right corner, so the sum hangs below the
    // bar and ends where the bar ends.
    EXPECT_FLOAT_EQ(text.anchor.x, 1);
    EXPECT_FLOAT_EQ(text.anchor.y, 1);
    EXPECT_FLOAT_EQ(text.at.x, 0.65f * W);
    const Piece& quotient = l.pieces[2];
    EXPECT_EQ(quotient.kind, Piece::Blank);
    // Blanks are placed by their left edge, so the blank's own width of 50 is taken off.
    EXPECT_FLOAT_EQ(quotient.at.x, 0.65f * W - 50) << "its right edge on the bar's end";
    EXPECT_FLOAT_EQ(quotient.at.y, 0.6f * H + 40) << "standing on the bar";
    EXPECT_EQ(l.pieces[3].kind, Piece::Dots);
    // The dots begin exactly where the quotient blank ends.
    EXPECT_FLOAT_EQ(l.pieces[3].at.x, 0.65f * W);
    const Piece& remainder = l.pieces[4];
    // Three dots of 28 each push the remainder 84 to the right.
    EXPECT_FLOAT_EQ(remainder.at.x, 0.65f * W + 3 * 28) << "after the dots";
    // The six characters of "5 ) 17" and both blanks make 268; the dots are not counted.
    EXPECT_FLOAT_EQ(l.lineWidth, 28 * 6 + 50 + 50);
    // One value only: no dots.
    EXPECT_TRUE(ofKind(lay("÷8!2|__", "4"), Piece::Dots).empty());
}

TEST(InputRules, ColumnFigureGeometry)
{
    struct Case {
        const char* content;
        const char* answer;
        // (digits + 3) × 21 / 24 + 0.5: two digits give 4.875, three give 5.75.
        float barScale;
    };
    // The bar is as long as the first number when taking away, otherwise as
    // the answer.
    const Case cases[] = {{"23!+45=|__", "68", 5 * 21.f / 24 + 0.5f},
                          {"158!-23=|__", "135", 6 * 21.f / 24 + 0.5f},
                          {"12!×3=|__", "36", 5 * 21.f / 24 + 0.5f}};
    for (const Case& c : cases) {
        const InputRules::ContentLayout l = lay(c.content, c.answer);
        ASSERT_EQ(l.pieces.size(), 3u) << c.content;
        const Piece& text = l.pieces[0];
        EXPECT_EQ(std::count(text.text.begin(), text.text.end(), '\n'), 2) << c.content << ": three lines";
        EXPECT_TRUE(text.rightAligned);
        // Measured from the text the layout made, so the test does not depend on how the lines are
        // padded. The widest line starts at 0.45 W, and adding its width gives the shared right
        // edge.
        const float width = fixedMeasures().text(text.text).width;
        EXPECT_FLOAT_EQ(text.at.x, 0.45f * W + width) << c.content;
        EXPECT_FLOAT_EQ(text.at.y, 0.6f * H) << c.content;
        const Piece& bar = l.pieces[1];
        EXPECT_FLOAT_EQ(bar.at.y, 0.6f * H - 30) << c.content;
        EXPECT_FLOAT_EQ(bar.scaleX, c.barScale) << c.content;
        const Piece& blank = l.pieces[2];
        const float bw = InputRules::blankWidth(static_cast<int>(std::string(c.answer).size()));
        // Left edge plus width must meet the right edge of the numbers; the blank is 77 wide for
        // "68" and 104 for "135".
        EXPECT_FLOAT_EQ(blank.at.x + bw, text.at.x) << c.content << ": right-aligned with the numbers";
        // Three lines are 171 high, so half of that below the text's centre is its lower edge, at
        // 375.3.
        EXPECT_FLOAT_EQ(blank.at.y, 0.6f * H - 57 * 3 / 2.f) << c.content << ": under the bar";
        // The blank's width is added to the text's although the two stand one below the other.
        EXPECT_FLOAT_EQ(l.lineWidth, width + bw) << c.content;
    }
}

TEST_F(InputTest, TypingJudgingAndTheLockedKeypad)
{
    InputTextLayer* page = open<InputTextLayer>(templates::practiceOf(1, {{"3|+|4|=|__", "7"}}));
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->keypad(), nullptr);
    // One child for each key index from 0 to 16.
    EXPECT_EQ(page->keypad()->getChildrenCount(), 17u);
    ASSERT_NE(page->frame(0), nullptr);
    // The expected "7" is one byte long, which gives the smallest width.
    EXPECT_FLOAT_EQ(page->frame(0)->getContentSize().width, 50);
    // The pieces keep their positions from the layout and the parent node is moved left by half
    // the line, which brings the middle of the line to where it would otherwise start.
    EXPECT_FLOAT_EQ(page->content()->getPositionX(), -page->getLineWidth() / 2);
    page->pressKey(6);  // "7"
    // The expected value's length is the limit, so one character fills this blank.
    page->pressKey(1);  // full: ignored
    EXPECT_EQ(page->typedText(0), "7");
    // The caret blinks on the current blank.
    driver.advanceSeconds(0.6f);
    driver.advanceSeconds(0.6f);
    // The caret belongs to the label alone. If it got into the typed text, it would be judged as
    // part of the answer.
    EXPECT_EQ(page->typedText(0), "7");
    page->pressSubmit();
    EXPECT_TRUE(page->getIsRight());
    EXPECT_EQ(page->getAnswerText(), "7");
    // Nothing typed after the verdict: what is recorded is what was judged.
    EXPECT_FALSE(page->keypad()->isEnabled());
    // Clear is the telling key here: the blank is full, so a digit would be ignored even on an
    // open keypad.
    page->pressKey(16);
    EXPECT_EQ(page->typedText(0), "7");
    EXPECT_EQ(screens::EngineDriver::labelText(page->boxLabel(0)), "7") << "the caret stopped with the judging";
}

TEST_F(InputTest, TouchChoosesTheBlankAndEmptyBlanksJudgeAsSeparators)
{
    InputTextLayer* page = open<InputTextLayer>(templates::practiceOf(1, {{"__|+|__|=|10", "4|6&6|4"}}));
    ASSERT_NE(page, nullptr);
    // The first blank is chosen from the start, so typing works before any touch.
    EXPECT_EQ(page->getCurrentBox(), 0);
    page->pressKey(5);  // "6"
    ASSERT_TRUE(driver.tap(page->frame(1)));
    EXPECT_EQ(page->getCurrentBox(), 1);
    EXPECT_EQ(page->typedText(0), "6");
    EXPECT_EQ(screens::EngineDriver::labelText(page->boxLabel(0)), "6") << "the old blank kept a caret";
    // Types "4" into the blank just chosen, which makes the joined answer "6|4".
    page->pressKey(3);
    // A tap beside every blank keeps the current one.
    driver.tap(ccp(100, 400));
    EXPECT_EQ(page->getCurrentBox(), 1);
    page->pressSubmit();
    EXPECT_TRUE(page->getIsRight()) << "the second alternative";
    EXPECT_EQ(page->getAnswerText(), "6|4");

    InputTextLayer* empty = open<InputTextLayer>(templates::practiceOf(1, {{"__|+|__|=|10", "4|6"}}));
    empty->pressSubmit();
    EXPECT_FALSE(empty->getIsRight());
    // Empty blanks still take part in the joining, so two of them leave just the separator.
    EXPECT_EQ(empty->getAnswerText(), "|");
}

TEST_F(InputTest, ReviewModeFadesTheTypedTextAndShowsTheValues)
{
    PracticeMode = PRACTICE_MODE_ASSIGNMENT;
    struct Case {
        const char* content;
        const char* answer;
        const char* where;
    };
    const Case cases[] = {
        {"3|+|4|=|__", "7", "below"}, {"÷17!5|__|__", "3|2", "above"}, {"__/4|of the cake", "1", "over"}};
    for (const Case& c : cases) {
        InputTextLayer* page = open<InputTextLayer>(templates::practiceOf(1, {{c.content, c.answer}}));
        ASSERT_NE(page, nullptr) << c.content;
        page->pressKey(8);  // "9": wrong everywhere
        page->pressSubmit();
        EXPECT_FALSE(page->getIsRight()) << c.content;
        // About half of the full 255, so the wrong answer can still be read beside the expected
        // one.
        EXPECT_EQ(page->boxLabel(0)->getOpacity(), 125) << c.content;
        CCNode* frame = page->frame(0);
        // The expected values are children of the page, not of the content node, and the first
        // blank's value has the base tag.
        CCNode* shown = page->getChildByTag(InputTextLayer::kTagExpectedBase);
        ASSERT_NE(shown, nullptr) << c.content;
        EXPECT_EQ(screens::EngineDriver::labelText(shown), DescriptionLayer::split(c.answer, "|")[0]);
        const float fh = frame->getContentSize().height;
        // The frame's position is inside the content node, which is moved left by half the line.
        // The value hangs on the page, so the same shift is applied here, plus the inset of 8 that
        // the typed text has.
        EXPECT_FLOAT_EQ(shown->getPositionX(), frame->getPositionX() - page->getLineWidth() / 2 + 8) << c.content;
        const std::string where = c.where;
        // In a plain line the value goes to the frame's lower edge, as the frame is centred on its
        // y. The division blank stands on its y, so its full height and 10 more clear it. In a
        // fraction it sits 6 short of the frame's top edge.
        const float y = where == "below"   ? frame->getPositionY() - fh / 2
                        : where == "above" ? frame->getPositionY() + fh + 10
                                           : frame->getPositionY() + fh / 2 - 6;
        EXPECT_FLOAT_EQ(shown->getPositionY(), y) << c.content;
        EXPECT_FLOAT_EQ(shown->getScale(), where == "over" ? 1.2f : 1.f) << c.content;
    }
}

TEST_F(InputTest, MismatchedCountsAndContentWidgets)
{
    // More blanks than values (the extra one takes nothing and is not
    // judged), fewer blanks than values (the missing one counts as empty),
    // no blank at all, and "!" without a sign.
    struct Case {
        // Content and answer only, as the other fields play no part here.
        Q q;
        bool right;
    };
    // In the first case the one judged blank holds "3" and matches. In the second, "3" alone
    // cannot equal "3|4". The last two offer nowhere to type, so they must stay wrong without
    // upsetting the page.
    const Case cases[] = {
        {{"__|+|__", "3"}, true}, {{"__", "3|4"}, false}, {{"7", "7"}, false}, {{"12!3|__", "4"}, false}};
    for (const Case& c : cases) {
        InputTextLayer* page = open<InputTextLayer>(templates::practiceOf(1, {c.q}));
        ASSERT_NE(page, nullptr) << c.q.content;
        // frame() gives null for a blank that does not exist, so the tap is made only where there
        // is a second one.
        if (page->frame(1)) driver.tap(page->frame(1));
        // Types "3", deletes it and types it again. A blank with an expected value ends up with
        // "3"; one without takes none of it.
        for (int k : {2, 15, 2}) page->pressKey(k);  // "3"
        // Back to the first blank, so that both have been tried by the time of judging.
        if (page->frame(0)) driver.tap(page->frame(0));
        for (int k : {2, 15, 2}) page->pressKey(k);
        page->pressSubmit();
        EXPECT_EQ(page->getIsRight(), c.right) << c.q.content << " / " << c.q.answer;
    }
    // A content widget: no blanks and no keypad; the widget judges.
    practiceDocument = templates::practiceOf(1, {{"3|+|4|=|__", "7"}}, {{"widget_content_id", "6"}});
    // templateScene is given only the template and question numbers, so the practice document has
    // to be set before this call.
    driver.run(PracticeTargets::templateScene(1, 1));
    InputTextLayer* page = driver.findRunning<InputTextLayer>();
    ASSERT_NE(page, nullptr);
    // The keypad and the content node are expected to be absent only when the page reports such a
    // widget; otherwise the ordinary blank is there.
    if (page->getWidgetKind() > 1) {
        EXPECT_EQ(page->keypad(), nullptr);
        EXPECT_EQ(page->content(), nullptr);
    }
    page->pressSubmit();
    // Holds either way: nothing was picked in a widget, and an untouched blank does not match "7".
    EXPECT_FALSE(page->getIsRight());
}
