/*
 * Runs the drag questions in two halves: DragRules holds the rules and the layout as plain
 * functions on boxes and numbers, and the layers turn them into nodes and touches. showQuestion
 * fills the page through addBlank and addOption, which number the nodes by tag; a touch then lifts
 * an option out of blankContents, moves its node and drops it into a blank or back home.
 * checkAnswer judges blankContents, not node positions, so the two must change together. Option
 * indices count from 0 with -1 for an empty blank, while the answer text counts from 1 with 0 for
 * empty.
 */
#include "DragTemplates.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdlib>

#include "TemplateScenes.h"
#include "app/Globals.h"
#include "base/CCJsonText.h"

using namespace cocos2d;

namespace DragRules {

int firstHit(const std::vector<CCRect>& optionBoxes, const CCPoint& at)
{
    for (size_t i = 0; i < optionBoxes.size(); ++i)
        if (optionBoxes[i].containsPoint(at)) return static_cast<int>(i);
    return -1;
}

void lift(std::vector<int>& blankContents, int option)
{
    for (int& held : blankContents)
        if (held == option) held = -1;
}

int drop(std::vector<int>& blankContents, int option, const CCRect& optionBox, const std::vector<CCRect>& blankBoxes)
{
    const size_t n = std::min(blankContents.size(), blankBoxes.size());
    for (size_t k = 0; k < n; ++k) {
        if (!blankBoxes[k].intersectsRect(optionBox)) continue;
        // The search ends at the first blank touched, even if a later one is free: with contents
        // {2, -1} and option 0 over both blanks, option 0 goes home.
        if (blankContents[k] != -1 && blankContents[k] != option) break;  // occupied: back to the tray
        // Lifting first keeps an option in at most one blank, also when it was still recorded in
        // another.
        lift(blankContents, option);
        blankContents[k] = option;
        return static_cast<int>(k);
    }
    lift(blankContents, option);
    return -1;
}

std::string answerTextOf(const std::vector<int>& blankContents)
{
    std::string text;
    for (size_t k = 0; k < blankContents.size(); ++k) {
        if (k) text += "|";
        // Adding 1 turns -1 into 0, so contents {1, -1, 0} give "2|0|1".
        text += std::to_string(blankContents[k] + 1);
    }
    return text;
}

// Walks the blanks, so surplus entries of the answer are ignored. With contents {1, -1}, expected
// "2" and "3" and three options, blank 0 matches and blank 1 is missed with option 3.
Comparison compare(const std::vector<int>& blankContents, const std::vector<std::string>& expected, int optionCount)
{
    Comparison c;
    // A row without blanks has nothing the pupil could have got right.
    c.right = !blankContents.empty();
    for (size_t k = 0; k < blankContents.size(); ++k) {
        const int e = k < expected.size() ? textToIntClamped(expected[k]) : 0;
        const bool named = e >= 1 && e <= optionCount;
        // Without the range test an empty blank (-1 + 1 = 0) would match an entry of 0.
        if (named && e == blankContents[k] + 1) continue;
        c.right = false;
        c.missed.emplace_back(static_cast<int>(k), named ? e : 0);
    }
    return c;
}

// With contents {1, 0} and the answer "1|2&2|1" the first alternative fails and the second
// matches. In review mode the loop stops after "1|2", so the missed blanks, and the corrections
// made from them, belong to the first alternative.
Comparison judgeAlternatives(const std::vector<int>& blankContents, const std::string& answer, int optionCount,
                             bool reviewMode)
{
    Comparison last;
    last.right = false;
    for (const std::string& alternative : DescriptionLayer::split(answer, "&")) {
        last = compare(blankContents, DescriptionLayer::split(alternative, "|"), optionCount);
        if (last.right || reviewMode) break;
    }
    return last;
}

// Neighbours stand bw + 30 apart: with n = 3, bw = 140 and W = 1000 the pieces are at 290, 460 and
// 630.
float imageRowX(int i, int n, float bw, float W) { return W / 2 - n * bw / 2 + i * bw + 30.f * i; }

// The half puts an option in the middle of its slot: m = 4, tw = 800 and W = 1000 give 200, 400,
// 600 and 800. m must not be 0.
float trayOptionX(int i, int m, float tw, float W) { return W / 2 - tw / 2 + (i + 0.5f) * tw / m; }

// Widths 100 and 50 on W = 1000 make a total of 170 with both gaps, so the row starts at 415 and
// the centres are 465 and 550.
std::vector<float> textRowX(const std::vector<float>& widths, float W)
{
    float total = 0;
    for (float w : widths) total += w + 10;
    std::vector<float> centres;
    float x = W / 2 - total / 2;
    for (float w : widths) {
        centres.push_back(x + w / 2);
        x += w + 10;
    }
    return centres;
}

float chipX(int i, int m, float cw, float W) { return W / 2 - m * cw / 2 + 1.4f * cw * i; }

// Tries the single row of chipX, then rows at full size, then two rows of smaller chips. With W =
// 1000 and cw = 200, five chips overflow one row and become rows of three and two at full size.
// Eight would need three such rows, so they become two rows of four at a scale of 960 / 1040,
// about 0.92.
ChipPlace chipPlace(int i, int m, float cw, float ch, float W, float y)
{
    ChipPlace place;
    place.y = y;
    // A width of 0 would also keep the loop in fitting from ending.
    if (m <= 0 || cw <= 0) return place;
    const float left = chipX(0, m, cw, W) - cw / 2, right = chipX(m - 1, m, cw, W) + cw / 2;
    if (left >= 0 && right <= W) {
        place.x = chipX(i, m, cw, W);
        return place;
    }
    const float margin = 20;
    // Chips in a centred row, 1.4 chip widths apart, that fit the page.
    auto fitting = [&](float width) {
        // k chips take (1.4 * (k - 1) + 1) widths, so the condition asks whether one more than k
        // still fits. The result is at least 1, which keeps the divisions by perRow valid.
        int k = 1;
        while ((1.4f * k + 1) * width <= W - 2 * margin) ++k;
        return k;
    };
    int perRow = fitting(cw);
    float scale = 1;
    if ((m + perRow - 1) / perRow > 2) {
        perRow = (m + 1) / 2;
        // Makes a full row span the page between the margins. It is below 1 here, because perRow
        // now exceeds the number that fits at full size.
        scale = (W - 2 * margin) / ((1.4f * (perRow - 1) + 1) * cw);
    }
    const int row = i / perRow, column = i % perRow;
    // The last row may be shorter and is centred by its own count: two chips left over stand half
    // a step to either side of W / 2.
    const int inRow = std::min(perRow, m - row * perRow);
    const float step = 1.4f * cw * scale;
    place.scale = scale;
    place.x = W / 2 + (column - (inRow - 1) / 2.f) * step;
    place.y = y - row * 1.2f * ch * scale;
    return place;
}

}  // namespace DragRules

namespace {

CCLabelTTF* blackLabel(const std::string& text, float size)
{
    CCLabelTTF* label = CCLabelTTF::create(text.c_str(), "Arial", size);
    label->setColor(ccBLACK);
    return label;
}

}  // namespace

// ---------------------------------------------------------------- shared

bool DragLayer::init()
{
    if (!CCLayer::init()) return false;
    selectedOption = -1;
    blankFilledFlag = false;
    return true;
}

// A page entered again after judging stays without touches, because judgedOnce outlives onExit.
void DragLayer::onEnter()
{
    CCLayer::onEnter();
    // Not swallowing: the frame's buttons below still get their taps.
    if (!judgedOnce) {
        CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, false);
        touchRegistered = true;
    }
}

void DragLayer::onExit()
{
    stopTouches();
    CCLayer::onExit();
}

// Called from both checkAnswer and onExit; the flag makes the second call do nothing. Clearing
// selectedOption also ends a drag in progress, since later move and end events return at once.
void DragLayer::stopTouches()
{
    if (!touchRegistered) return;
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    touchRegistered = false;
    selectedOption = -1;
}

// The pattern must hold exactly one %d: "style%d_bg.png" with style 3 gives "style3_bg.png". A
// result over 63 characters would be cut off.
std::string DragLayer::styleFile(const char* pattern) const
{
    char name[64];
    std::snprintf(name, sizeof name, pattern, getStyleId());
    return name;
}

int DragLayer::countBlanks() const
{
    int n = 0;
    for (const std::string& piece : split(getContent(), "|"))
        if (piece == "__") ++n;
    return n;
}

int DragLayer::countOptions() const { return static_cast<int>(split(getOptions(), "|").size()); }

void DragLayer::showQuestion()
{
    if (widgetKind > 1) return;
    // A question without a row or options (a widget page whose widget this
    // build lacks) shows neither an empty label nor an empty chip.
    if (!getContent().empty()) showContent();
    if (!getOptions().empty()) showOptions();
}

void DragLayer::addBlank(CCNode* node, const CCPoint& at)
{
    node->setPosition(at);
    // The tag is taken from the size before the push, so blank k has tag base + k and the same k
    // indexes blankPositions and blankContents. The three must grow together.
    addChild(node, 0, blankTagBase() + static_cast<int>(blankPositions.size()));
    blankPositions.push_back(at);
    blankContents.push_back(-1);
}

void DragLayer::addOption(CCNode* node, const CCPoint& at)
{
    node->setPosition(at);
    // Numbered like the blanks, so options must be added in the order the answer counts them.
    // Z-order 1 keeps them above the blanks at 0.
    addChild(node, 1, optionTagBase() + static_cast<int>(optionHomes.size()));
    optionHomes.push_back(at);
}

// Returning true claims the touch, and the move and end events follow only then.
bool DragLayer::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    if (ignoresTouchesWithWidget() && widgetKind > 1) return false;
    std::vector<CCRect> boxes;
    for (size_t i = 0; i < optionHomes.size(); ++i) {
        CCNode* node = option(static_cast<int>(i));
        // A missing node still gets an entry, so that a box's position in the list stays the
        // option's index.
        boxes.push_back(node ? node->boundingBox() : CCRect());
    }
    const int hit = DragRules::firstHit(boxes, touch->getLocation());
    if (hit < 0) return false;
    selectedOption = hit;
    dragStarted = false;
    // The blank is freed on touch-down, before any move. After a mere tap the option still lies
    // over its blank, and the drop in ccTouchEnded records it there again.
    DragRules::lift(blankContents, hit);
    return true;
}

void DragLayer::ccTouchMoved(CCTouch* touch, CCEvent*)
{
    if (selectedOption < 0) return;
    CCNode* node = option(selectedOption);
    if (!node) return;
    // The z-order is saved on the first move only; later moves would save the raised value, and
    // the option would stay on top after its release.
    if (!dragStarted) {
        savedZOrder = node->getZOrder();
        dragStarted = true;
    }
    reorderChild(node, dragZOrder());
    node->setPosition(touch->getLocation());
}

void DragLayer::ccTouchEnded(CCTouch*, CCEvent*)
{
    if (selectedOption < 0) return;
    CCNode* node = option(selectedOption);
    if (!node) {
        selectedOption = -1;
        return;
    }
    std::vector<CCRect> blankBoxes;
    for (size_t k = 0; k < blankPositions.size(); ++k) {
        CCNode* b = blank(static_cast<int>(k));
        blankBoxes.push_back(b ? b->boundingBox() : CCRect());
    }
    // The option's own box decides, not the finger's position, so an option whose edge overlaps a
    // blank is taken.
    const int k = DragRules::drop(blankContents, selectedOption, node->boundingBox(), blankBoxes);
    // Without a move savedZOrder may date from an earlier drag, so it is not restored.
    if (dragStarted) reorderChild(node, savedZOrder);
    if (k >= 0) {
        blankFilledFlag = true;
        node->setPosition(blankPositions[k]);
    } else if (!node->getPosition().equals(optionHomes[selectedOption])) {
        node->setPosition(optionHomes[selectedOption]);
    }
    selectedOption = -1;
    dragStarted = false;
    blankFilledFlag = false;
}

// Judges the blanks, shows the corrections in review mode, then freezes the page and records the
// answer. An option still held at that moment counts as in no blank, because ccTouchBegan has
// lifted it.
void DragLayer::checkAnswer()
{
    if (widgetKind > 1) {
        // The widget takes the answer in both members alike.
        isRight = checkWidgetAnswer();
        return;
    }
    const std::vector<std::string> options = split(getOptions(), "|");
    const int optionCount = static_cast<int>(options.size());
    const DragRules::Comparison result = judge(optionCount);
    if (isReviewMode) {
        for (const auto& [k, expected] : result.missed) {
            // An expected option of 0 means that the answer names none for this blank, so there is
            // nothing to show.
            if (expected < 1 || expected > optionCount || k >= static_cast<int>(blankPositions.size())) continue;
            removeChildByTag(kTagCorrectionBase + k, true);  // a second judging shows it once
            if (CCNode* shown = makeCorrection(options[expected - 1])) {
                shown->setPosition(ccpAdd(blankPositions[k], ccp(0, correctionRise())));
                markAsCorrection(shown);
                addChild(shown, 2, kTagCorrectionBase + k);
            }
        }
    }
    // Set along with stopTouches, so that onEnter does not register the layer again and the judged
    // blanks stay as they are.
    judgedOnce = true;
    stopTouches();
    answerText = DragRules::answerTextOf(blankContents);
    isRight = result.right;
}

void DragLayer::markAsCorrection(CCNode* shown)
{
    // A small tick beside it, so that it does not read as part of the row.
    CCSprite* tick = CCSprite::create("right-answer.png");
    if (!tick) return;
    const CCSize size = shown->getContentSize();
    // The tick is a child and inherits the correction's scale; dividing by it keeps the tick at
    // 0.6 on the page. For a picture at 0.7 the tick gets about 0.86, and 0.86 * 0.7 is 0.6. The
    // lower bound of 0.1 avoids a division by zero.
    const float scale = 0.6f / std::max(0.1f, std::fabs(shown->getScaleX()));
    tick->setScale(scale);
    tick->setPosition(ccp(size.width + tick->getContentSize().width * scale / 2 + 4 * scale, size.height / 2));
    shown->addChild(tick);
}

// ---------------------------------------------------------------- template 4

DragImageLayer* DragImageLayer::create() { return TemplateScenes::createLayer<DragImageLayer>(); }
CCScene* DragImageLayer::scene(int questionIndex) { return TemplateScenes::sceneOf<DragImageLayer>(questionIndex); }

void DragImageLayer::nextQuestion() { showNextQuestion(&DragImageLayer::scene); }

// Each piece takes the slot of its own index, while blanks are numbered among themselves: in
// "a.png|__|b.png" the blank stands in slot 1 but is blank 0. A missing picture leaves its slot
// empty and moves nothing else.
void DragImageLayer::showContent()
{
    if (widgetKind > 1) return;
    const std::vector<std::string> pieces = split(getContent(), "|");
    const int n = static_cast<int>(pieces.size());
    const std::string blankName = styleFile("style%d_blank.png");
    CCSprite* probe = CCSprite::create(blankName.c_str());
    // The probe only measures the slot; it is never added to the layer.
    const float bw = probe ? probe->getContentSize().width : 140.f;
    for (int i = 0; i < n; ++i) {
        const CCPoint at = ccp(DragRules::imageRowX(i, n, bw, screenWidth), 0.6f * screenHeight);
        if (pieces[i] == "__") {
            if (CCSprite* b = CCSprite::create(blankName.c_str())) addBlank(b, at);
            continue;
        }
        CCSprite* picture = pieces[i].empty() ? nullptr : CCSprite::create(pieces[i].c_str());
        if (!picture) {
            CCLog("DragImageLayer: row picture \"%s\" is missing", pieces[i].c_str());
            continue;
        }
        picture->setPosition(at);
        addChild(picture);
    }
}

// Loads the pictures first, because the tray and its slots depend on the widest, the tallest and
// the number loaded.
void DragImageLayer::showOptions()
{
    if (widgetKind > 1) return;
    const std::vector<std::string> options = split(getOptions(), "|");
    const int m = static_cast<int>(options.size());
    std::vector<CCSprite*> pictures;
    float widest = 0, tallest = 0;
    for (const std::string& name : options) {
        CCSprite* picture = name.empty() ? nullptr : CCSprite::create(name.c_str());
        if (!picture) {
            CCLog("DragImageLayer: option picture \"%s\" is missing; %d options are shown", name.c_str(),
                  static_cast<int>(pictures.size()));
            // Stops instead of skipping: addOption numbers by arrival, so a skipped picture would
            // shift every later option against the numbers in the answer.
            break;
        }
        widest = std::max(widest, picture->getContentSize().width);
        tallest = std::max(tallest, picture->getContentSize().height);
        pictures.push_back(picture);
    }
    const float y = 0.4f * screenHeight;
    float tw = 0;
    if (CCSprite* tray = CCSprite::create(styleFile("style%d_bg.png").c_str())) {
        // The tray grows to hold every option in a slot of its own.
        const CCSize size = tray->getContentSize();
        // Four options with a widest picture of 180 need 4 * 220 = 880, so a tray 600 wide is
        // stretched to 880 and each slot is 220. A tray that is already wide enough keeps its
        // width.
        const float wantWidth = std::max(size.width, static_cast<float>(pictures.size()) * (widest + 40));
        const float wantHeight = std::max(size.height, tallest + 30);
        if (size.width > 0 && size.height > 0) {
            tray->setScaleX(wantWidth / size.width);
            tray->setScaleY(wantHeight / size.height);
        }
        tray->setPosition(ccp(screenWidth / 2, y));
        addChild(tray, 0);
        tw = wantWidth;
    } else {
        // Without a tray picture the options keep the same slot width of widest + 40.
        tw = static_cast<float>(pictures.size()) * (widest + 40);
    }
    const int shown = static_cast<int>(pictures.size());
    for (int i = 0; i < shown; ++i) addOption(pictures[i], ccp(DragRules::trayOptionX(i, shown, tw, screenWidth), y));
    (void)m;
}

// The whole answer is one list of option numbers here; "&" has no meaning in this template.
DragRules::Comparison DragImageLayer::judge(int optionCount)
{
    return DragRules::compare(blankContents, split(getAnswer(), "|"), optionCount);
}

// Returns null for an empty name or a picture that does not load; both callers then show no
// correction for that blank.
CCNode* DragImageLayer::makeCorrection(const std::string& optionText)
{
    CCSprite* shown = optionText.empty() ? nullptr : CCSprite::create(optionText.c_str());
    // Smaller than the option, so that the blank below it stays in sight.
    if (shown) shown->setScale(0.7f);
    return shown;
}

void DragImageLayer::showCorrectOption(int blankIndex, const std::string& optionName)
{
    if (blankIndex < 0 || blankIndex >= static_cast<int>(blankPositions.size())) return;
    if (CCNode* shown = makeCorrection(optionName)) {
        shown->setPosition(ccpAdd(blankPositions[blankIndex], ccp(0, correctionRise())));
        markAsCorrection(shown);
        addChild(shown, 2, kTagCorrectionBase + blankIndex);
    }
}

// ---------------------------------------------------------------- template 2

DragTextLayer* DragTextLayer::create() { return TemplateScenes::createLayer<DragTextLayer>(); }
CCScene* DragTextLayer::scene(int questionIndex) { return TemplateScenes::sceneOf<DragTextLayer>(questionIndex); }

void DragTextLayer::nextQuestion() { showNextQuestion(&DragTextLayer::scene); }

// Works in two passes, since no centre is known until every width has been measured.
void DragTextLayer::showContent()
{
    if (widgetKind > 1) return;
    const std::vector<std::string> pieces = split(getContent(), "|");
    const std::string blankName = styleFile("style%d_none.png");
    std::vector<CCNode*> items;
    std::vector<float> widths;
    std::vector<bool> isBlank;
    for (const std::string& piece : pieces) {
        CCNode* item = nullptr;
        if (piece == "__") item = CCSprite::create(blankName.c_str());
        // A blank whose picture fails to load becomes a "____" label. It still goes through
        // addBlank, so it takes options and is judged like the others.
        if (!item) item = blackLabel(piece == "__" ? "____" : piece, 45);
        items.push_back(item);
        widths.push_back(item->getContentSize().width * item->getScaleX());
        isBlank.push_back(piece == "__");
    }
    const std::vector<float> centres = DragRules::textRowX(widths, screenWidth);
    for (size_t i = 0; i < items.size(); ++i) {
        const CCPoint at = ccp(centres[i], 0.6f * screenHeight);
        if (isBlank[i]) {
            addBlank(items[i], at);
        } else {
            items[i]->setPosition(at);
            addChild(items[i]);
        }
    }
}

void DragTextLayer::showOptions()
{
    if (widgetKind > 1) return;
    const std::vector<std::string> options = split(getOptions(), "|");
    const int m = static_cast<int>(options.size());
    const std::string chipName = styleFile("style%d_bg.png");
    for (int i = 0; i < m; ++i) {
        CCSprite* chip = CCSprite::create(chipName.c_str());
        if (!chip) break;
        const CCSize size = chip->getContentSize();
        CCLabelTTF* label = blackLabel(options[i], 45);
        const float lw = label->getContentSize().width;
        // Shrinks a text that is too wide to the chip's width: 300 on a chip of 150 gets a scale
        // of 0.5. Shorter texts keep their size.
        if (lw >= size.width && lw > 0) label->setScale(size.width / lw);
        label->setPosition(ccp(size.width / 2, size.height / 2));
        // As a child the label moves and shrinks with its chip, so the drag handles a single node.
        chip->addChild(label);
        // Every chip must be on the page to be dragged: many wrap or shrink.
        const DragRules::ChipPlace place =
            DragRules::chipPlace(i, m, size.width, size.height, screenWidth, 0.4f * screenHeight);
        // boundingBox includes the scale, so the touch and drop tests follow the smaller chip
        // without further change.
        chip->setScale(place.scale);
        addOption(chip, ccp(place.x, place.y));
    }
}

DragRules::Comparison DragTextLayer::judge(int optionCount)
{
    return DragRules::judgeAlternatives(blankContents, getAnswer(), optionCount, isReviewMode);
}

CCNode* DragTextLayer::makeCorrection(const std::string& optionText) { return blackLabel(optionText, 45); }

// Takes the option's text, not its number, and ignores a blank index out of range.
void DragTextLayer::showCorrectOption(int blankIndex, const std::string& optionText)
{
    if (blankIndex < 0 || blankIndex >= static_cast<int>(blankPositions.size())) return;
    CCNode* shown = makeCorrection(optionText);
    shown->setPosition(ccpAdd(blankPositions[blankIndex], ccp(0, correctionRise())));
    markAsCorrection(shown);
    addChild(shown, 2, kTagCorrectionBase + blankIndex);
}
