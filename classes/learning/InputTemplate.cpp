/*
 * Lays out a fill-in question, lets a keypad type into its blanks and judges the result.
 * layoutContent turns the "|"-separated content into a list of pieces without making nodes for
 * them; showContent makes the nodes and tags blank k so that frame and boxLabel find it again.
 * Blank k belongs to expectedAnswers[k], which fixes its width and how much can be typed. The
 * typed text lives in the labels themselves, where the blinking caret is a trailing "|", so code
 * that reads a label must strip it first. checkAnswer joins the blanks, compares them and locks
 * touches and keypad.
 */
#include "InputTemplate.h"

#include <algorithm>
#include <cstdio>

#include "ChoiceTemplates.h"
#include "TemplateScenes.h"
#include "app/Globals.h"
#include "app/Utils.h"
#include "cocos-ext.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace InputRules {

namespace {
// Indexed by key number, so key 9 types "0". The last two signs take two bytes each in UTF-8,
// which applyKey relies on when deleting.
const char* const kSymbols[15] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", ".", "+", "-", "×", "÷"};
const std::string kTimes = "×";
const std::string kDivide = "÷";

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Removes the first sign of the item; the division sign and the equals sign
// may come as a wide character too.
void removeFirst(std::string& item, std::initializer_list<const char*> signs)
{
    size_t best = std::string::npos, length = 0;
    for (const char* sign : signs) {
        const size_t at = item.find(sign);
        if (at != std::string::npos && at < best) {
            best = at;
            length = std::char_traits<char>::length(sign);
        }
    }
    if (best != std::string::npos) item.erase(best, length);
}

void replaceFirst(std::string& item, const std::string& what, const std::string& with)
{
    const size_t at = item.find(what);
    if (at != std::string::npos) item.replace(at, what.size(), with);
}
}  // namespace

Layout layoutFor(const std::string& content)
{
    // Without "!" the content is a plain line, even when it holds signs. Division is tested before
    // the other signs, so content with "!" and both "÷" and "-" is laid out as a division.
    const bool bang = content.find('!') != std::string::npos;
    if (!bang) return Layout::Line;
    if (content.find(kDivide) != std::string::npos) return Layout::Division;
    if (content.find(kTimes) != std::string::npos || content.find('-') != std::string::npos ||
        content.find('+') != std::string::npos)
        return Layout::Column;
    return Layout::Nothing;
}

// A value of one byte gets a width of 50 and each further byte adds 27, so a three-digit value
// gets 2 * 27 + 50 = 104.
float blankWidth(int length) { return (length - 1) * 27.f + 50.f; }

const char* keySymbol(int key) { return key >= 0 && key < 15 ? kSymbols[key] : ""; }

std::string applyKey(const std::string& text, int key, size_t limit)
{
    // Keys 0 to 14 append, 15 deletes the last symbol and 16 clears; another key leaves the text
    // as it was. The limit counts bytes and is tested before appending, so a limit of 0 blocks
    // typing but not deleting.
    std::string edited = text;
    if (key >= 0 && key < 15) {
        if (edited.size() < limit) edited += kSymbols[key];
    } else if (key == 15) {
        // Both signs are two bytes long; removing one byte would leave half a character in the
        // label.
        if (endsWith(edited, kTimes) || endsWith(edited, kDivide))
            edited.erase(edited.size() - 2);
        else if (!edited.empty())
            edited.pop_back();
    } else if (key == 16) {
        edited.clear();
    }
    return edited;
}

bool matchesAnswer(const std::string& typed, const std::string& answer)
{
    // An alternative covers all blanks at once: for the answer "3|4&4|3" the typed "4|3" is right
    // and "3|3" is not.
    for (const std::string& alternative : splitString(answer, "&"))
        if (alternative == typed) return true;
    return false;
}

CCPoint keyPosition(int i, float kw, float kw16, float W, float H)
{
    if (i == 16) return ccp(W + 46 - kw16 / 2, 0.2f * H);
    // Three columns are counted back from W + 45, with rows 0.08 H apart. Key 15 has i / 3 = 5 and
    // lands at 0.6 - 0.4 = 0.2 H, the row that key 16 shares.
    return ccp(W + 45 - (3 - i % 3) * kw, H * (0.6f - 0.08f * (i / 3)));
}

namespace {

struct Builder {
    const std::vector<std::string>& expected;
    const Measures& m;
    ContentLayout out;

    float widthOfBlank(int index) const
    {
        const int length = index < static_cast<int>(expected.size()) ? static_cast<int>(expected[index].size()) : 0;
        return blankWidth(std::max(length, 1));
    }
    // A blank with its left edge at x, centred on y; returns its width.
    float blank(float x, float y)
    {
        // Blanks are numbered in order of creation, so they must be built in the order of the
        // expected values. The typed text starts 8 inside the left edge.
        Piece p;
        p.kind = Piece::Blank;
        p.blank = out.blanks++;
        p.width = widthOfBlank(p.blank);
        p.at = ccp(x, y);
        p.anchor = ccp(0, 0.5f);
        p.labelAt = ccp(x + 8, y);
        out.pieces.push_back(p);
        return p.width;
    }
    void text(const std::string& t, CCPoint at, CCPoint anchor, Piece::Kind kind = Piece::Text, bool right = false)
    {
        Piece p;
        p.kind = kind;
        p.text = t;
        p.at = at;
        p.anchor = anchor;
        p.rightAligned = right;
        out.pieces.push_back(p);
    }
    void bar(CCPoint at, CCPoint anchor, float scaleX)
    {
        Piece p;
        p.kind = Piece::Bar;
        p.at = at;
        p.anchor = anchor;
        p.scaleX = scaleX;
        out.pieces.push_back(p);
    }
    void fractionInput(const std::string& item, CCPoint centre)
    {
        // The caller has checked that a slash is there. For "3/__" the text "3" goes 50 above the
        // centre, a blank 50 below it, and the bar is stretched by 2, the longer part's length.
        const size_t slash = item.find('/');
        const std::string parts[2] = {item.substr(0, slash), item.substr(slash + 1)};
        out.hasFractionBox = true;
        for (int k = 0; k < 2; ++k) {
            const float y = centre.y + (k == 0 ? 50.f : -50.f);
            // widthOfBlank is asked about the number the next blank will get, so that it can be
            // centred before blank() uses that number up.
            if (parts[k] == "__")
                blank(centre.x - widthOfBlank(out.blanks) / 2, y);
            else
                text(parts[k], ccp(centre.x, y), ccp(0.5f, 0.5f));
        }
        bar(centre, ccp(0.5f, 0.5f), static_cast<float>(std::max(parts[0].size(), parts[1].size())));
    }
};

}  // namespace

ContentLayout layoutContent(const std::string& content, const std::vector<std::string>& expected, float W, float H,
                            float y0, const Measures& measures)
{
    Builder b{expected, measures, {}};
    b.out.kind = layoutFor(content);
    const std::vector<std::string> items = DescriptionLayer::split(content, "|");
    const int n = static_cast<int>(expected.size());
    float x = 0.45f * W;
    float lineWidth = 0;
    switch (b.out.kind) {
    case Layout::Line: {
        for (const std::string& item : items)
            if (!item.empty() && item[0] == '&') y0 += 75;
        int line = 0;
        float widest = 0;
        for (std::string item : items) {
            if (!item.empty() && item[0] == '&') {
                widest = std::max(widest, lineWidth);
                lineWidth = 0;
                item.erase(0, 1);
                ++line;
                x = 0.45f * W;
            }
            // Every item of a wrapped line moves by the same 150.
            const float y = y0 - 150.f * line;
            if (item.find('/') != std::string::npos && item.find("__") != std::string::npos) {
                b.fractionInput(item, ccp(x + 50, y));
                x += 100;
            } else if (item == "__") {
                const float w = b.blank(x, y);
                lineWidth += w;
                x += w;
            } else {
                const bool fraction = item.find('/') != std::string::npos;
                const float w = fraction ? measures.fraction(item) : measures.text(item).width;
                if (x > W) {
                    ++line;
                    x = 0.45f * W;
                }
                // Text is anchored at its right edge, so x moves on first; a blank is anchored at
                // its left edge and moves x afterwards.
                lineWidth += w;
                x += w;
                // The height is worked out anew because the wrap above may have raised line after
                // y was set.
                b.text(item, ccp(x, y0 - 150.f * line), ccp(1, 0.5f), fraction ? Piece::Fraction : Piece::Text);
            }
        }
        lineWidth = std::max(lineWidth, widest);
        break;
    }
    case Layout::Division: {
        y0 = 0.6f * H;
        CCPoint P = ccp(0.65f * W, y0);
        bool first = true;
        bool firstBlankDone = false;
        for (std::string item : items) {
            // For "84!7÷" the sign is dropped, "!" is found at 2, and the item becomes "7 ) 84"
            // with L = 2. The signs go first so that they are neither shown nor counted in L.
            if (item.find(kDivide) != std::string::npos) {
                removeFirst(item, {"÷"});
                b.out.divisionLayout = true;
            }
            if (item.find('=') != std::string::npos || item.find("＝") != std::string::npos)
                removeFirst(item, {"=", "＝"});
            size_t L = 0;
            const size_t bang = item.find('!');
            if (bang != std::string::npos) {
                item = item.substr(bang + 1) + " ) " + item.substr(0, bang);
                L = bang;
            }
            if (first) {
                // The bar covers the L bytes before "!" and one more at 21 each: L = 2 and a
                // picture 24 wide give 3 * 21 / 24 + 0.5 = 3.125.
                b.bar(ccp(0.65f * W, y0 - 5), ccp(1, 0.5f), (L + 1) * 21.f / measures.barWidth + 0.5f);
                P = ccp(0.65f * W, y0);
                first = false;
            }
            if (item == "__") {
                const float w = b.widthOfBlank(b.out.blanks);
                const float y = P.y + measures.blankHeight / 2;
                b.blank(P.x - w, y);
                // With more than one expected value, dots follow the first blank. P.x then moves
                // by the dots and the blank, so a second blank of the same width starts right
                // behind the dots.
                if (!firstBlankDone && n > 1) {
                    b.text("...", ccp(P.x, y), ccp(0, 0.5f), Piece::Dots);
                    P.x += measures.text("...").width;
                }
                firstBlankDone = true;
                P.x += w;
                lineWidth += w;
            } else {
                b.text(item, P, ccp(1, 1), Piece::Text, true);
                lineWidth += measures.text(item).width;
            }
        }
        break;
    }
    case Layout::Column: {
        y0 = 0.6f * H;
        int line = 0;
        const size_t bang = content.find('!');
        // With a "-" the bar is sized by the text before "!", otherwise by the first expected
        // value, or by 0 if there is none. Column layout is chosen only when "!" exists, so bang
        // is a real position here.
        const size_t barLength = content.find('-') != std::string::npos ? bang
                                                                        : (expected.empty() ? 0 : expected[0].size());
        for (std::string item : items) {
            // Line breaks stack the operands in one label: "52!-17=" becomes "52", "-17" and an
            // empty line.
            replaceFirst(item, "!", "\n");
            replaceFirst(item, "=", "\n");
            if (item == "__") {
                // After a text item x is its right edge; the blank ends there and x stays, which
                // puts the result under the column.
                const float w = b.widthOfBlank(b.out.blanks);
                // The blank and its text move alike on a wrapped line.
                b.blank(x - w, y0 - 70.f * line);
                lineWidth += w;
            } else {
                const CCSize size = measures.text(item);
                if (x > W) {
                    x = 0.45f * W;
                    ++line;
                }
                x += size.width;
                b.text(item, ccp(x, y0 - 70.f * line), ccp(1, 0.5f), Piece::Text, true);
                lineWidth += size.width;
                // For "52!-17=" barLength is 2, so a picture 24 wide is stretched by 5 * 21 / 24 +
                // 0.5 = 4.875.
                b.bar(ccp(x, y0 - 30), ccp(1, 0.5f), (barLength + 3) * 21.f / measures.barWidth + 0.5f);
                // The label is centred on y0, so going down half its height leads to its lower
                // edge, the height at which a following blank is centred.
                y0 -= size.height / 2;
            }
        }
        break;
    }
    case Layout::Nothing:
        break;
    }
    b.out.lineWidth = lineWidth;
    return b.out;
}

}  // namespace InputRules

namespace {
// The caret's phase, one for every input question.
bool caretShown = false;

void stripCaret(CCLabelTTF* label)
{
    if (!label) return;
    std::string text = label->getString();
    // The keypad has no "|" key, so a trailing "|" can only be the caret.
    if (!text.empty() && text.back() == '|') {
        text.pop_back();
        label->setString(text.c_str());
    }
}
}  // namespace

InputTextLayer* InputTextLayer::create() { return TemplateScenes::createLayer<InputTextLayer>(); }
CCScene* InputTextLayer::scene(int questionIndex) { return TemplateScenes::sceneOf<InputTextLayer>(questionIndex); }

InputTextLayer::~InputTextLayer() = default;

bool InputTextLayer::init()
{
    if (!CCLayer::init()) return false;
    setTouchEnabled(true);
    currentBox = 0;
    isDivisionLayout = false;
    hasFractionBox = false;
    return true;
}

void InputTextLayer::nextQuestion() { showNextQuestion(&InputTextLayer::scene); }

void InputTextLayer::showQuestion()
{
    lineWidth = 0;
    if (widgetKind >= 2) return;
    // The content must exist before the caret starts, because blinkCursor looks up the current box
    // in it. Calling blinkCursor directly takes the first caret step without waiting half a
    // second.
    showContent();
    createKeypad();
    blinkCursor(0);
    startCaret();
    if (widgetKind < 1) showImages();
}

void InputTextLayer::showImages()
{
    const std::string images = getImages();
    if (images.empty()) return;
    if (CCNode* picture = makeComposedPicture(images)) {
        picture->setPosition(ccp(0.45f * screenWidth, 0.65f * screenHeight));
        addChild(picture, 0, kTagPicture);
    }
}

void InputTextLayer::showContent()
{
    if (widgetKind > 1) return;
    CCNode* node = CCNode::create();
    const std::string text = getContent();
    // The first alternative alone sets the number and widths of the blanks: "3|4&4|3" gives "3"
    // and "4".
    expectedAnswers = split(split(getAnswer(), "&")[0], "|");
    const float W = screenWidth, H = screenHeight;
    const float y0 = getImages().empty() && widgetKind < 1 ? 0.5f * H : 0.3f * H;
    CCSprite* barPicture = CCSprite::create("style_borderline.png");
    InputRules::Measures measures;
    measures.barWidth = barPicture && barPicture->getContentSize().width > 0 ? barPicture->getContentSize().width : 24;
    measures.text = [this](const std::string& t) {
        return CCLabelTTF::create(t.c_str(), "Arial", fontSize)->getContentSize();
    };
    measures.fraction = [this](const std::string& t) {
        CCSprite* f = makeFractionLabel(t, fontSize);
        return f ? f->getContentSize().width * f->getScaleX() : 0.f;
    };
    const InputRules::ContentLayout layout = InputRules::layoutContent(text, expectedAnswers, W, H, y0, measures);
    layoutKind = layout.kind;
    if (layout.kind == InputRules::Layout::Nothing)
        CCLog("InputTextLayer: \"%s\" has \"!\" without a sign; nothing is laid out", text.c_str());
    char boxName[64];
    std::snprintf(boxName, sizeof boxName, "style%d_box.png", getStyleId());
    const bool lineLayout = layout.kind == InputRules::Layout::Line;
    for (const InputRules::Piece& p : layout.pieces) {
        CCNode* made = nullptr;
        switch (p.kind) {
        case InputRules::Piece::Text:
        case InputRules::Piece::Dots: {
            CCLabelTTF* label = p.rightAligned ? CCLabelTTF::create(p.text.c_str(), "Arial", fontSize, CCSizeZero,
                                                                    kCCTextAlignmentRight)
                                               : CCLabelTTF::create(p.text.c_str(), "Arial", fontSize);
            label->setColor(ccBLACK);
            made = label;
            break;
        }
        case InputRules::Piece::Fraction:
            made = makeFractionLabel(p.text, fontSize);
            break;
        case InputRules::Piece::Bar: {
            CCSprite* bar = CCSprite::create("style_borderline.png");
            if (bar) bar->setScaleX(p.scaleX);
            made = bar;
            break;
        }
        case InputRules::Piece::Blank: {
            CCScale9Sprite* box =
                CCScale9Sprite::create(boxName, CCRectMake(0, 0, 96, 96),
                                       lineLayout ? CCRectMake(10, 10, 70, 70) : CCRectMake(10, 10, 76, 76));
            if (box) {
                box->setContentSize(CCSizeMake(p.width, 80));
                box->setAnchorPoint(p.anchor);
                box->setPosition(p.at);
                node->addChild(box, 0, kTagFrameBase + p.blank);
            }
            // The label is made even when the box picture is missing, so boxLabel still finds the
            // text of this blank.
            CCLabelTTF* label = CCLabelTTF::create("", "Arial", fontSize);
            label->setAnchorPoint(ccp(0, 0.5f));
            label->setPosition(p.labelAt);
            label->setColor(ccBLACK);
            node->addChild(label, 1, kTagLabelBase + p.blank);
            boxLabels.push_back(label);
            ++boxCounter;
            continue;
        }
        }
        if (!made) continue;
        made->setAnchorPoint(p.anchor);
        made->setPosition(p.at);
        node->addChild(made, 1);
    }
    lineWidth = layout.lineWidth;
    isDivisionLayout = layout.divisionLayout;
    hasFractionBox = layout.hasFractionBox;
    if (layout.blanks != static_cast<int>(expectedAnswers.size()))
        CCLog("InputTextLayer: %d blanks for %d expected values", layout.blanks,
              static_cast<int>(expectedAnswers.size()));
    // Moving left by half the width centres the content about its starting x. Touches and the
    // labels with expected values have to reckon with this shift.
    node->setPositionX(-lineWidth / 2);
    addChild(node, 1, kTagContent);
}

void InputTextLayer::createKeypad()
{
    CCMenu* menu = CCMenu::create();
    menu->setPosition(CCPointZero);
    std::vector<CCMenuItemImage*> keys;
    for (int i = 0; i < 17; ++i) {
        char normal[48], selected[48];
        std::snprintf(normal, sizeof normal, "Input_keyboard_%d_N.png", i + 1);
        std::snprintf(selected, sizeof selected, "Input_keyboard_%d_S.png", i + 1);
        CCMenuItemImage* key =
            CCMenuItemImage::create(normal, selected, this, menu_selector(InputTextLayer::onKeypadKey));
        if (!key) continue;
        key->setAnchorPoint(ccp(1, 0.5f));
        menu->addChild(key, 0, kTagKeyBase + i);
        keys.push_back(key);
    }
    // keys[i] is key i only when no picture failed to load, and both widths are read from fixed
    // places in the list.
    if (keys.size() == 17) {
        const float kw = keys[0]->getContentSize().width;
        const float kw16 = keys[16]->getContentSize().width;
        for (int i = 0; i < 17; ++i)
            keys[i]->setPosition(InputRules::keyPosition(i, kw, kw16, screenWidth, screenHeight));
    }
    addChild(menu, 1, kTagKeypad);
}

CCMenu* InputTextLayer::keypad() { return dynamic_cast<CCMenu*>(getChildByTag(kTagKeypad)); }

CCNode* InputTextLayer::frame(int k)
{
    CCNode* node = content();
    return node ? node->getChildByTag(kTagFrameBase + k) : nullptr;
}

CCLabelTTF* InputTextLayer::boxLabel(int k)
{
    CCNode* node = content();
    return node ? dynamic_cast<CCLabelTTF*>(node->getChildByTag(kTagLabelBase + k)) : nullptr;
}

std::string InputTextLayer::typedText(int k)
{
    CCLabelTTF* label = boxLabel(k);
    if (!label) return "";
    std::string text = label->getString();
    if (!text.empty() && text.back() == '|') text.pop_back();
    return text;
}

void InputTextLayer::blinkCursor(float)
{
    CCLabelTTF* label = boxLabel(currentBox);
    if (!label) return;
    std::string text = label->getString();
    // caretShown says what this call does, not what is on the screen: true adds the caret, false
    // takes it away, and then the phase turns.
    if (caretShown) {
        text += "|";
    } else if (!text.empty() && text.back() == '|') {
        text.pop_back();
    }
    label->setString(text.c_str());
    caretShown = !caretShown;
}

void InputTextLayer::stopCaret() { unschedule(schedule_selector(InputTextLayer::blinkCursor)); }

void InputTextLayer::startCaret() { schedule(schedule_selector(InputTextLayer::blinkCursor), 0.5f); }

void InputTextLayer::pressKey(int i)
{
    // Goes through the menu item's own activation, so a disabled keypad, as after judging, types
    // nothing.
    if (CCMenu* menu = keypad())
        if (CCMenuItem* key = dynamic_cast<CCMenuItem*>(menu->getChildByTag(kTagKeyBase + i)))
            if (menu->isEnabled() && key->isEnabled()) key->activate();
}

void InputTextLayer::onKeypadKey(CCObject* sender)
{
    CCNode* key = dynamic_cast<CCNode*>(sender);
    if (!key) return;
    const int index = key->getTag() - kTagKeyBase;
    CCLabelTTF* label = boxLabel(currentBox);
    if (!label) return;
    std::string text = label->getString();
    if (!text.empty() && text.back() == '|') text.pop_back();
    // Must run between reading and writing the label: it turns the caret phase, and whatever it
    // does to the text is overwritten by the edited one.
    blinkCursor(0);
    const size_t limit = currentBox < static_cast<int>(expectedAnswers.size()) ? expectedAnswers[currentBox].size() : 0;
    label->setString(InputRules::applyKey(text, index, limit).c_str());
}

void InputTextLayer::ccTouchesBegan(CCSet* touches, CCEvent*)
{
    if (widgetKind > 1 || !touches || touches->count() == 0) return;
    CCNode* node = content();
    if (!node) return;
    CCTouch* touch = static_cast<CCTouch*>(touches->anyObject());
    // The boxes are placed inside the shifted content node, so the touch is converted to that
    // node's space before the test.
    const CCPoint at = node->convertTouchToNodeSpace(touch);
    const int n = static_cast<int>(expectedAnswers.size());
    for (int i = 0; i < n; ++i) {
        CCNode* box = frame(i);
        if (!box) break;
        if (!box->boundingBox().containsPoint(at)) continue;
        stopCaret();
        stripCaret(boxLabel(currentBox));
        currentBox = i;
        blinkCursor(0);
        startCaret();
        return;
    }
    // A touch beside the blanks hides the caret but keeps currentBox, so the keypad still edits
    // that blank.
    stopCaret();
    stripCaret(boxLabel(currentBox));
}

void InputTextLayer::checkAnswer()
{
    if (widgetKind > 1) {
        isRight = checkWidgetAnswer();
        return;
    }
    stopCaret();
    stripCaret(boxLabel(currentBox));
    const int n = static_cast<int>(expectedAnswers.size());
    std::string typed;
    for (int i = 0; i < n; ++i) {
        // The separator goes in before the label is looked up, so a missing or empty blank keeps
        // its place: "3" and nothing give "3|".
        if (i) typed += "|";
        CCLabelTTF* label = boxLabel(i);
        if (!label) continue;  // fewer blanks than values: the missing ones are empty
        if (isReviewMode) label->setOpacity(125);
        typed += label->getString();
    }
    const bool right = n > 0 && InputRules::matchesAnswer(typed, getAnswer());
    if (!right) {
        CCNode* node = content();
        const float shift = node ? node->getPositionX() : 0.f;
        for (int i = 0; i < n; ++i) {
            CCNode* box = frame(i);
            if (!box) continue;
            CCLabelTTF* shown = CCLabelTTF::create(expectedAnswers[i].c_str(), "Arial", fontSize);
            shown->setColor(ccBLACK);
            shown->setAnchorPoint(ccp(0, 1));
            const float fh = box->getContentSize().height;
            // The label is added to the layer, not to the content node, so the node's shift is
            // added here; 8 matches the indent of the typed text.
            const float x = box->getPositionX() + shift + 8;
            // By default the top of the label touches the box's lower edge. In a division it lies
            // fh / 2 + 10 above the upper edge, and in a fraction 6 below the upper edge, over the
            // typed text.
            float y = box->getPositionY() - fh / 2;
            if (isDivisionLayout) {
                y = box->getPositionY() + fh + 10;
            } else if (hasFractionBox) {
                y = box->getPositionY() + fh / 2 - 6;
                shown->setScale(1.2f);
                shown->setColor(ccRED);
            }
            shown->setPosition(ccp(x, y));
            if (isReviewMode) {
                removeChildByTag(kTagExpectedBase + i, true);  // a second judging shows it once
                addChild(shown, 2, kTagExpectedBase + i);
            }
        }
    }
    answerText = typed;
    isRight = right;
    setTouchEnabled(false);
    // What was judged is what gets recorded: no typing after the verdict.
    if (CCMenu* menu = keypad()) {
        menu->setEnabled(false);
        // Faded, so the keys do not look as if they still typed.
        menu->setCascadeOpacityEnabled(true);
        menu->setOpacity(110);
    }
}
