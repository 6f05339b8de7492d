/*
 * Builds and judges four kinds of multiple-choice question, whose options are texts or pictures
 * set in rows or in one column. ChoiceRules does the arithmetic of layout, selection and judging
 * without touching a scene node; ChoiceLayer runs the shared flow, and its subclasses supply the
 * option nodes, the selection marker and the place of the right mark. showQuestion builds the
 * page, taps pass through selectOption, and checkAnswer judges the result. These steps share one
 * number per option, kept in the node's user data: the units digit is 1 for a correct option and
 * the tens digit is 1 for a chosen one, so 11 is both. Options count from 1, and that number is
 * also the node's tag.
 */
#include "ChoiceTemplates.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "PracticeState.h"
#include "TemplateScenes.h"
#include "app/Globals.h"
#include "base/CCJsonText.h"

using namespace cocos2d;

namespace ChoiceRules {

// Tries to split n into 2, 3 or 4 rows and takes the first split whose last row is full or more
// than half full, with n / d below 7. So 6 gives 3 columns, 7 gives 4 (rows of 4 and 3), and 14
// gives 5, because two rows of 7 are too wide. Below 6 everything stays in one row, and 0 returns
// 0.
int getColumnCount(int n)
{
    if (n < 6) return n;
    for (int d = 2; d <= 4; ++d) {
        if (n % d == 0) {
            if (n / d < 7) return n / d;
        } else {
            const int c = static_cast<int>(std::ceil(static_cast<double>(n) / d));
            if (n % c > c / 2 && n / d < 7) return c;
        }
    }
    return 5;
}

// Walks the options with a single cursor into the answers, so the entries must be in ascending
// order: "1", "3" over four options gives true, false, true, false. An entry that matches no later
// option stops the cursor, and nothing after it is marked.
std::vector<bool> correctOptions(int optionCount, const std::vector<std::string>& answerEntries)
{
    std::vector<bool> correct(optionCount > 0 ? optionCount : 0, false);
    const int answerCount = static_cast<int>(answerEntries.size());
    for (int j = 0, k = 0; j < optionCount && k < answerCount; ++j) {
        if (textToIntClamped(answerEntries[k]) == j + 1) {
            correct[j] = true;
            ++k;
        }
    }
    return correct;
}

// Toggles one option in both records: the tens digit in state, and the list of numbers in the
// order they were tapped. An option outside 1..size is ignored.
void selectOption(std::vector<int>& state, std::vector<int>& selected, int option, bool singleChoice)
{
    if (option < 1 || option > static_cast<int>(state.size())) return;
    if (singleChoice) {
        // Clearing every tens digit first, the tapped option's included, means that a second tap
        // on the chosen option of a single-choice question chooses it again instead of switching
        // it off.
        for (int& v : state) v %= 10;
        selected.clear();
    }
    int& v = state[option - 1];
    if (v / 10 != 0) {
        v %= 10;
        selected.erase(std::remove(selected.begin(), selected.end(), option), selected.end());
    } else {
        v += 10;
        selected.push_back(option);
    }
}

// An option is a mismatch when it is chosen but not correct, or correct but not chosen. The strict
// form also needs at least one correct choice, so an untouched question without any correct option
// fails there, while the plain form passes it; checkAnswer rejects the empty answer itself.
bool judgeSelection(const std::vector<int>& state, bool stopAtFirstMismatch)
{
    bool right = true;
    bool anyHit = false;
    for (int v : state) {
        const bool chosen = v / 10 != 0;
        const bool correct = v % 10 == 1;
        if (chosen != correct) {
            right = false;
            if (stopAtFirstMismatch) break;
        }
        if (chosen && correct) anyHit = true;
    }
    return stopAtFirstMismatch ? right && anyHit : right;
}

// Keeps the order of the taps: choosing 3 and then 1 gives "3|1". No choice gives an empty text,
// which checkAnswer relies on.
std::string answerTextOf(const std::vector<int>& selected)
{
    std::string text;
    for (size_t i = 0; i < selected.size(); ++i) {
        if (i) text += "|";
        text += std::to_string(selected[i]);
    }
    return text;
}

// Reads blocks split by "&", each a list of groups split by "|", each a name and a count.
// "a.png:3|b.png:2&c.png:1" gives two blocks, the first with two groups.
std::vector<std::vector<PictureGroup>> parseComposedPicture(const std::string& images)
{
    std::vector<std::vector<PictureGroup>> blocks;
    if (images.empty()) return blocks;
    for (const std::string& blockText : DescriptionLayer::split(images, "&")) {
        std::vector<PictureGroup> block;
        for (const std::string& groupText : DescriptionLayer::split(blockText, "|")) {
            PictureGroup group;
            // The name ends at the first colon and the count starts after the last one, so "a:2:3"
            // is a with count 3. Without a colon the group keeps its default count.
            const size_t first = groupText.find(':');
            if (first == std::string::npos) {
                group.name = groupText;
            } else {
                group.name = groupText.substr(0, first);
                group.count = textToIntClamped(groupText.substr(groupText.rfind(':') + 1));
            }
            block.push_back(group);
        }
        blocks.push_back(block);
    }
    return blocks;
}

// Chooses the wrap limit from the picture's shape: 500 x 100 has a ratio of 5 and gives 1, 100 x
// 500 gives 9, and anything between gives 5. The zero checks keep the divisions valid.
int imagesPerRow(float w, float h)
{
    if (h > 0 && w / h > 4) return 1;
    if (w > 0 && h / w > 4) return 9;
    return 5;
}

// Places copies by their lower left corner, with y growing upwards: blocks go left to right, and
// the groups of a block stack from the bottom. Seven copies of a 100 x 80 picture take five places
// at y 0 and two at y 80, for a total of 500 x 160.
ComposedLayout layoutComposedPicture(const std::vector<std::vector<PictureGroup>>& blocks,
                                     const std::function<CCSize(const std::string&)>& sizeOf)
{
    ComposedLayout layout;
    float maxRight = 0;
    float maxHeight = 0;
    for (size_t b = 0; b < blocks.size(); ++b) {
        // maxRight covers all blocks so far, so a new block starts 50 to the right of the widest
        // row before it.
        const float startX = b == 0 ? 0 : maxRight + 50;
        float y = 0;
        for (const PictureGroup& group : blocks[b]) {
            float x = startX;
            float lastHeight = 0;
            for (int k = 0; k < group.count; ++k) {
                const CCSize size = sizeOf(group.name);
                // One picture without a size drops the whole layout, so a question is never shown
                // with a partial count of objects.
                if (size.width <= 0 || size.height <= 0) return ComposedLayout{};
                const int limit = imagesPerRow(size.width, size.height);
                layout.copies.push_back({group.name, x, y});
                x += size.width;
                maxRight = std::max(maxRight, x);
                lastHeight = size.height;
                // The last copy must not wrap: the row it ends is added below through lastHeight,
                // and wrapping here as well would count that height twice.
                if (k >= 1 && (k + 1) % limit == 0 && k != group.count - 1) {
                    y += size.height;
                    x = startX;
                }
            }
            if (group.count >= 1) y += lastHeight;
        }
        maxHeight = std::max(maxHeight, y);
    }
    layout.ok = true;
    layout.width = maxRight;
    layout.height = maxHeight;
    return layout;
}

// Shrinks but never enlarges, to at most 67% of the width and half the height. On a 1000 x 600
// screen a 1340 x 300 picture gets min(0.5, 1) = 0.5.
float composedPictureScale(float width, float height, float W, float H)
{
    const float sx = width > 0.67f * W ? 0.67f * W / width : 1.f;
    const float sy = height > 0.5f * H ? 0.5f * H / height : 1.f;
    return std::min(sx, sy);
}

// Styles divisible by 3 use two columns, at 0.35 W and 0.7 W. The others put up to four options in
// a row, spread evenly: three options stand at W/4, W/2 and 3W/4. Beyond four, the rows sit at
// 2H/3, then H/3, whether or not there is a picture above.
CCPoint selectTextPosition(int i, int n, int style, bool pictureAbove, float W, float H)
{
    const bool twoColumns = style % 3 == 0;
    const float d = n < 4 ? n + 1.f : 5.f;
    const float x = twoColumns ? ((i % 2) + 1) * 0.35f * W : ((i % 4) + 1) * W / d;
    float y;
    if (pictureAbove)
        y = twoColumns ? 0.33f * H - 100.f * (i / 2) : (n <= 4 ? 0.3f * H : (2 - i / 4) * H / 3);
    else
        y = twoColumns ? 0.65f * H - 150.f * (i / 2) : (n <= 4 ? 0.5f * H : (2 - i / 4) * H / 3);
    return ccp(x, y);
}

// Lays out a grid with gaps of 30. Six 100 x 100 pictures on a 1000 x 600 screen with no picture
// above make three columns at x 370, 500 and 630, in rows at y 400 and 270.
CCPoint selectImagePosition(int i, int n, float w, float h, bool pictureAbove, float W, float H)
{
    const float y0 = pictureAbove ? 0.25f * H : H / 2;
    // At least one column, because c divides below and getColumnCount returns 0 for no options.
    const int c = std::max(1, std::min(getColumnCount(n), n));
    const float r = std::ceil(static_cast<float>(n) / c);
    const float x0 = W / 2 - (std::ceil(c / 2.f) - 1) * 30;
    const int col = i % c;
    const int row = i / c;
    return ccp(x0 + w * (col - (c - 1) / 2.f) + 30 * col, y0 + h * (r / 2 - row) - 30 * row);
}

// The first option is at the top, with steps of 100: four options on a height of 600 run from y
// 460 down to 160.
CCPoint verticalTextPosition(int i, int n, bool centred, float W, float H)
{
    const float y0 = 0.6f * H - 100.f * n / 2;
    return ccp(centred ? 0.5f * W : 0.8f * W, y0 + 100.f * (n - 1 - i));
}

// Stacks around the middle of the screen: three pictures 100 high on a height of 600 stand at y
// 400, 300 and 200. The step is the height of the picture passed in, so the column is only even
// when the pictures are equally high.
CCPoint verticalImagePosition(int i, int n, float h, bool hasPicture, float W, float H)
{
    return ccp(hasPicture ? 0.75f * W : W / 2, h * (n - 1) / 2 + H / 2 - h * i);
}

}  // namespace ChoiceRules

namespace {

// The number is stored in the pointer itself, so there is nothing to allocate or free, and the
// value must never be dereferenced. A null node reads as 0, neither correct nor chosen.
intptr_t stateOf(CCNode* node) { return node ? reinterpret_cast<intptr_t>(node->getUserData()) : 0; }

void setState(CCNode* node, intptr_t v)
{
    if (node) node->setUserData(reinterpret_cast<void*>(v));
}

std::string styleFile(const char* pattern, int style)
{
    char name[64];
    std::snprintf(name, sizeof name, pattern, style);
    return name;
}

// The option text: a fraction when it holds "/", otherwise black Arial.
CCNode* optionLabel(const std::string& text, float fontSize)
{
    if (CCSprite* fraction = DescriptionLayer::makeFractionLabel(text, fontSize)) return fraction;
    CCLabelTTF* label = CCLabelTTF::create(text.c_str(), "Arial", fontSize);
    label->setColor(ccBLACK);
    return label;
}

// The content size leaves out the node's own scale, so it is multiplied in here; fabs keeps a
// mirrored label's width positive.
float labelWidth(CCNode* label) { return label->getContentSize().width * std::fabs(label->getScaleX()); }

}  // namespace

// ---------------------------------------------------------------- shared

bool ChoiceLayer::init() { return CCLayer::init(); }

void ChoiceLayer::onEnter()
{
    CCLayer::onEnter();
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, swallowsTouches());
}

// Undoes the registration made in onEnter. The dispatcher retains its delegates, so without this
// the layer would stay alive and go on receiving touches.
void ChoiceLayer::onExit()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    CCLayer::onExit();
}

// Fitting has to come after showContent, which sets optionCount and creates the nodes that are
// measured and moved.
void ChoiceLayer::showQuestion()
{
    if (picturesAfterOptions()) {
        showContent();
        fitOptionsOnPage();
        showImages();
    } else {
        showImages();
        showContent();
        fitOptionsOnPage();
    }
}

// Joins the boxes of all options and, if the result leaves the page area, shrinks and shifts the
// options as one group about its centre. On a 1000 x 600 screen the area is 980 wide, so options
// 1960 wide centred at 500 get scale 0.5, and a node at x 1400 moves to 950.
void ChoiceLayer::fitOptionsOnPage()
{
    if (optionCount <= 0) return;
    CCRect box;
    bool first = true;
    for (int i = 1; i <= optionCount; ++i) {
        CCNode* node = option(i);
        if (!node) continue;
        const CCRect own = node->boundingBox();
        if (first) {
            box = own;
            first = false;
            continue;
        }
        const float minX = std::min(box.getMinX(), own.getMinX()), minY = std::min(box.getMinY(), own.getMinY());
        const float maxX = std::max(box.getMaxX(), own.getMaxX()), maxY = std::max(box.getMaxY(), own.getMaxY());
        box = CCRect(minX, minY, maxX - minX, maxY - minY);
    }
    // With no option node or an empty box there is nothing to fit, and the divisions below would
    // be by zero.
    if (first || box.size.width <= 0 || box.size.height <= 0) return;
    // The page's frame: above the progress row and the tool and submit
    // buttons, below the question's instruction.
    const CCRect page(10, 0.13f * screenHeight, screenWidth - 20, 0.67f * screenHeight);
    if (box.getMinX() >= page.getMinX() && box.getMaxX() <= page.getMaxX() && box.getMinY() >= page.getMinY() &&
        box.getMaxY() <= page.getMaxY())
        return;
    // The cap of 1 means that a group which is small enough but hangs over an edge is only moved.
    const float scale = std::min({1.f, page.size.width / box.size.width, page.size.height / box.size.height});
    const float halfW = box.size.width * scale / 2, halfH = box.size.height * scale / 2;
    const CCPoint from = ccp(box.getMidX(), box.getMidY());
    // Half the scaled size is kept clear of each edge. The scale has already made the group fit,
    // so the lower bound does not pass the upper one.
    const CCPoint to = ccp(std::min(std::max(from.x, page.getMinX() + halfW), page.getMaxX() - halfW),
                           std::min(std::max(from.y, page.getMinY() + halfH), page.getMaxY() - halfH));
    CCLog("ChoiceLayer: %d options do not fit the page; they are drawn at %.2f of their size", optionCount, scale);
    auto refit = [&](CCNode* node) {
        if (!node) return;
        node->setPosition(ccpAdd(to, ccpMult(ccpSub(node->getPosition(), from), scale)));
        node->setScaleX(node->getScaleX() * scale);
        node->setScaleY(node->getScaleY() * scale);
    };
    for (int i = 1; i <= optionCount; ++i) refit(option(i));
    // The labels are siblings of the option nodes, not children, so they need the same shift and
    // scale or the texts would leave their backgrounds.
    for (CCNode* label : optionLabels) refit(label);
    // Only SelectVerticalTextLayer sets markX; its column of right marks must follow the moved
    // options.
    if (markX > 0) markX = to.x + (markX - from.x) * scale;
}

// A widget of kind 1 or more also pushes the options down, but only kinds above 1 replace the
// options and take over the answer.
bool ChoiceLayer::hasPictureAbove() const { return !getImages().empty() || widgetKind >= 1; }

// Needs optionCount and the tagged nodes, so each showContent calls it last. It writes a plain 1
// and would wipe a choice already made. The number of answer entries also decides whether
// selectOption treats the question as single choice.
void ChoiceLayer::markCorrectOptions()
{
    const std::vector<std::string> answers = split(getAnswer(), "|");
    answerCount = static_cast<int>(answers.size());
    const std::vector<bool> correct = ChoiceRules::correctOptions(optionCount, answers);
    for (int i = 0; i < optionCount; ++i)
        if (correct[i]) setState(option(i + 1), 1);
}

// Entry i - 1 belongs to option i; a missing node still adds a 0, which keeps the numbering
// aligned.
std::vector<int> ChoiceLayer::optionStates()
{
    std::vector<int> states;
    for (int i = 1; i <= optionCount; ++i) states.push_back(static_cast<int>(stateOf(option(i))));
    return states;
}

// Compares the touch's screen position with boxes in the layer's own coordinates, so the layer has
// to stay at the origin, unscaled. The touch is claimed even when it hits no option; with a widget
// of kind above 1 it is declined.
bool ChoiceLayer::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    if (widgetKind > 1) return false;
    const CCPoint at = touch->getLocation();
    for (int i = 1; i <= optionCount; ++i) {
        CCNode* node = option(i);
        if (node && node->boundingBox().containsPoint(at)) selectOption(i);
    }
    return true;
}

// Lets ChoiceRules change a copy of the states, then writes all of them back, since a single
// choice also changes the options that were not tapped. The marker, a child with tag 0, is added
// or removed only where it disagrees with the state.
void ChoiceLayer::selectOption(int number)
{
    std::vector<int> states = optionStates();
    ChoiceRules::selectOption(states, selectedOptions, number, answerCount == 1);
    for (int i = 1; i <= optionCount; ++i) {
        CCNode* node = option(i);
        if (!node) continue;
        setState(node, states[i - 1]);
        const bool chosen = states[i - 1] / 10 != 0;
        CCNode* marker = node->getChildByTag(0);
        if (chosen && !marker) {
            // makeMarker sets the z order, in front of a text background or behind a picture, and
            // it is passed on because addChild would otherwise replace it.
            if (CCNode* made = makeMarker(node)) node->addChild(made, made->getZOrder(), 0);
        } else if (!chosen && marker) {
            node->removeChild(marker, true);
        }
    }
}

// Sets isRight and answerText from the selection; in review mode it also draws marks at the
// correct options.
void ChoiceLayer::checkAnswer()
{
    if (widgetKind > 1) {
        // A content widget takes the answer, in every member alike.
        isRight = checkWidgetAnswer();
        return;
    }
    const std::vector<int> states = optionStates();
    bool right = ChoiceRules::judgeSelection(states, stopsAtFirstMismatch());
    answerText = ChoiceRules::answerTextOf(selectedOptions);
    if (answerText.empty()) right = false;
    isRight = right;
    if (!isReviewMode) return;
    const bool walkWrong = !ChoiceRules::judgeSelection(states, stopsAtFirstMismatch()) || selectedOptions.empty();
    for (int i = 1; i <= optionCount; ++i) {
        const int v = states[i - 1];
        const bool correct = v % 10 == 1;
        const bool chosen = v / 10 != 0;
        // With options 1 and 3 correct and 1 and 2 chosen, the first form marks 1 and 3, the
        // second only the missed 3. A right answer gets no marks in either form.
        const bool mark = marksEveryCorrectOption() ? (walkWrong && correct) : (correct && !chosen);
        if (!mark) continue;
        CCSprite* sprite = CCSprite::create("right-answer.png");
        if (!sprite) continue;
        // The option node exists here: a missing one reads as state 0 and was skipped as not
        // correct.
        sprite->setPosition(rightMarkPosition(option(i), sprite->getContentSize()));
        addChild(sprite, 0, kTagRightMarkBase + i);
    }
}

// Measures every picture through the texture cache before creating any sprite, then places the
// copies in one container that can be positioned and scaled as a whole. Returns null for an empty
// text or a missing picture.
CCNode* makeComposedPicture(const std::string& images)
{
    if (images.empty()) return nullptr;
    const auto blocks = ChoiceRules::parseComposedPicture(images);
    const ChoiceRules::ComposedLayout layout = ChoiceRules::layoutComposedPicture(blocks, [](const std::string& name) {
        CCTexture2D* texture = name.empty() ? nullptr : CCTextureCache::sharedTextureCache()->addImage(name.c_str());
        return texture ? texture->getContentSize() : CCSizeMake(0, 0);
    });
    if (!layout.ok) {
        CCLog("ChoiceLayer: a picture of \"%s\" is missing; the question picture is left out", images.c_str());
        return nullptr;
    }
    CCSprite* container = CCSprite::create();
    for (const ChoiceRules::PlacedCopy& copy : layout.copies) {
        CCSprite* sprite = CCSprite::create(copy.name.c_str());
        if (!sprite) return nullptr;
        // The layout gives lower left corners, while a sprite is placed by its centre unless told
        // otherwise.
        sprite->setAnchorPoint(CCPointZero);
        sprite->setPosition(ccp(copy.x, copy.y));
        container->addChild(sprite);
    }
    // A node does not take its size from its children; without this the container would hang from
    // its lower left corner instead of being centred.
    container->setContentSize(CCSizeMake(layout.width, layout.height));
    container->setScale(ChoiceRules::composedPictureScale(layout.width, layout.height, screenWidth, screenHeight));
    return container;
}

void ChoiceLayer::buildComposedPicture(float x)
{
    if (widgetKind > 1) return;
    CCNode* container = makeComposedPicture(getImages());
    if (!container) return;
    container->setPosition(ccp(x, 0.65f * screenHeight));
    addChild(container, 0, kTagPicture);
    picture = container;
}

// Takes the whole text as one file name, without the block, group and count marks that
// buildComposedPicture reads.
void ChoiceLayer::buildSinglePicture(float x)
{
    if (widgetKind > 1) return;
    const std::string images = getImages();
    CCLog("ChoiceLayer: picture %s", images.c_str());
    if (images.empty()) return;
    CCSprite* sprite = CCSprite::create(images.c_str());
    if (!sprite) return;
    sprite->setPosition(ccp(x, screenHeight / 2));
    addChild(sprite, 0, kTagPicture);
    picture = sprite;
}

// ---------------------------------------------------------------- template 3

SelectTextLayer* SelectTextLayer::create() { return TemplateScenes::createLayer<SelectTextLayer>(); }
CCScene* SelectTextLayer::scene(int questionIndex) { return TemplateScenes::sceneOf<SelectTextLayer>(questionIndex); }

void SelectTextLayer::nextQuestion() { showNextQuestion(&SelectTextLayer::scene); }

void SelectTextLayer::showImages()
{
    const std::string images = getImages();
    CCLog("SelectTextLayer: images %s", images.c_str());
    const std::vector<std::string> blocks = split(images, "&");
    for (size_t i = 0; i < blocks.size() && !images.empty(); ++i)
        CCLog("%d=%s==123", static_cast<int>(i), blocks[i].c_str());
    buildComposedPicture(0.5f * screenWidth);
}

void SelectTextLayer::showContent()
{
    if (widgetKind > 1) return;
    const std::vector<std::string> options = split(getContent(), "|");
    const int n = static_cast<int>(options.size());
    const int style = getStyleId();
    const std::string background = styleFile("style%d_bg.png", style);
    const bool above = hasPictureAbove();
    int built = 0;
    for (int i = 0; i < n; ++i) {
        CCSprite* bg = CCSprite::create(background.c_str());
        // Stops instead of skipping, so that tags run from 1 to built without a gap and still
        // match the numbers in the answer.
        if (!bg) break;
        const CCPoint at = ChoiceRules::selectTextPosition(i, n, style, above, screenWidth, screenHeight);
        bg->setPosition(at);
        setState(bg, 0);
        addChild(bg, 0, i + 1);
        CCNode* label = optionLabel(options[i], 40);
        const float bgWidth = bg->getContentSize().width;
        // A text as wide as its background or wider is shrunk to leave a margin: 380 on a
        // background of 300 gets 300 / 400 = 0.75 and is drawn 285 wide.
        if (labelWidth(label) >= bgWidth) label->setScale(bgWidth / (labelWidth(label) + 20));
        label->setPosition(at);
        // Added after the background at the same z order, so the text is drawn over both the
        // background and the marker inside it.
        addChild(label);
        optionLabels.push_back(label);
        ++built;
    }
    optionCount = built;
    markCorrectOptions();
}

CCNode* SelectTextLayer::makeMarker(CCNode* node)
{
    CCLog("mark:%d", node->getTag());
    CCSprite* marker = CCSprite::create(styleFile("style%d_focus.png", getStyleId()).c_str());
    if (!marker) return nullptr;
    const CCSize size = node->getContentSize();
    marker->setPosition(ccp(size.width / 2, size.height / 2));
    marker->setZOrder(1);
    return marker;
}

// Uses the same style test as selectTextPosition: in two columns the mark goes to the left of the
// option, otherwise below it.
CCPoint SelectTextLayer::rightMarkPosition(CCNode* node, CCSize)
{
    const CCPoint at = node->getPosition();
    const CCSize size = node->getContentSize();
    if (getStyleId() % 3 == 0) return ccp(at.x - 0.65f * size.width, at.y);
    return ccp(at.x, at.y - 0.7f * size.height);
}

// ---------------------------------------------------------------- template 5

SelectImageLayer* SelectImageLayer::create() { return TemplateScenes::createLayer<SelectImageLayer>(); }
CCScene* SelectImageLayer::scene(int questionIndex) { return TemplateScenes::sceneOf<SelectImageLayer>(questionIndex); }

void SelectImageLayer::nextQuestion() { showNextQuestion(&SelectImageLayer::scene); }

void SelectImageLayer::showImages() { buildComposedPicture(0.5f * screenWidth); }

void SelectImageLayer::showContent()
{
    if (widgetKind > 1) return;
    const std::vector<std::string> options = split(getContent(), "|");
    const int n = static_cast<int>(options.size());
    const bool above = hasPictureAbove();
    int built = 0;
    for (int i = 0; i < n; ++i) {
        CCSprite* sprite = options[i].empty() ? nullptr : CCSprite::create(options[i].c_str());
        // A missing picture ends the list, since leaving out just one would shift the later
        // options away from their answer numbers.
        if (!sprite) {
            CCLog("SelectImageLayer: option picture \"%s\" is missing; %d options are shown", options[i].c_str(),
                  built);
            break;
        }
        const CCSize size = sprite->getContentSize();
        sprite->setPosition(
            ChoiceRules::selectImagePosition(i, n, size.width, size.height, above, screenWidth, screenHeight));
        setState(sprite, 0);
        addChild(sprite, 0, i + 1);
        ++built;
    }
    optionCount = built;
    markCorrectOptions();
}

namespace {

// Stretches the marker to the option's size plus a tenth of its own: over a 200 wide picture a 100
// wide marker gets scale 2.1 and shows 5 on each side. The z order of -1 draws it behind its
// parent, so only this rim is seen around an opaque picture.
CCNode* pictureMarker(CCNode* node)
{
    CCSprite* marker = CCSprite::create("answer_sel.png");
    if (!marker) return nullptr;
    const CCSize size = node->getContentSize();
    const CCSize own = marker->getContentSize();
    marker->setPosition(ccp(size.width / 2, size.height / 2));
    if (own.width > 0 && own.height > 0) {
        marker->setScaleX(size.width / own.width + 0.1f);
        marker->setScaleY(size.height / own.height + 0.1f);
    }
    marker->setZOrder(-1);
    return marker;
}

}  // namespace

CCNode* SelectImageLayer::makeMarker(CCNode* node) { return pictureMarker(node); }

CCPoint SelectImageLayer::rightMarkPosition(CCNode* node, CCSize mark)
{
    const CCPoint at = node->getPosition();
    return ccp(at.x, at.y - node->getContentSize().height / 2 - mark.height / 2 - 5);
}

// ---------------------------------------------------------------- template 6

SelectVerticalTextLayer* SelectVerticalTextLayer::create()
{
    return TemplateScenes::createLayer<SelectVerticalTextLayer>();
}
CCScene* SelectVerticalTextLayer::scene(int questionIndex)
{
    return TemplateScenes::sceneOf<SelectVerticalTextLayer>(questionIndex);
}

void SelectVerticalTextLayer::nextQuestion() { showNextQuestion(&SelectVerticalTextLayer::scene); }

void SelectVerticalTextLayer::showImages() { buildSinglePicture(0.45f * screenWidth); }

void SelectVerticalTextLayer::showContent()
{
    if (widgetKind > 1) return;
    const std::vector<std::string> options = split(getContent(), "|");
    const int n = static_cast<int>(options.size());
    // Without a picture or widget the column moves to the middle, and the marks move with it from
    // 0.93 to 0.65 of the width.
    const bool centred = getImages().empty() && widgetKind == -1;
    markX = (centred ? 0.65f : 0.93f) * screenWidth;
    const std::string background = styleFile("style%d_bg.png", getStyleId());
    std::vector<CCSprite*> backgrounds;
    float xScale = 0.5f;
    for (int i = 0; i < n; ++i) {
        CCSprite* bg = CCSprite::create(background.c_str());
        if (!bg) break;
        const CCPoint at = ChoiceRules::verticalTextPosition(i, n, centred, screenWidth, screenHeight);
        bg->setPosition(at);
        bg->setScaleY(0.8f);
        setState(bg, 0);
        addChild(bg, 2, i + 1);
        CCNode* label = optionLabel(options[i], 40);
        label->setPosition(at);
        addChild(label, 3);
        optionLabels.push_back(label);
        const float bgWidth = bg->getContentSize().width;
        // Finds one stretch for all backgrounds, at least 0.5: a 300 wide text on a 400 wide
        // background asks for 0.75 + 0.1 = 0.85. It is applied after the loop, once the widest
        // text is known, so that all options are equally wide.
        if (bgWidth > 0) xScale = std::max(xScale, labelWidth(label) / bgWidth + 0.1f);
        backgrounds.push_back(bg);
    }
    for (CCSprite* bg : backgrounds) bg->setScaleX(xScale);
    optionCount = static_cast<int>(backgrounds.size());
    markCorrectOptions();
}

// As a child, the marker takes on the background's stretch and needs no scale of its own.
CCNode* SelectVerticalTextLayer::makeMarker(CCNode* node)
{
    CCSprite* marker = CCSprite::create(styleFile("style%d_focus.png", getStyleId()).c_str());
    if (!marker) return nullptr;
    const CCSize size = node->getContentSize();
    marker->setPosition(ccp(size.width / 2, size.height / 2));
    marker->setZOrder(1);
    return marker;
}

// Every mark shares one x, so they form a straight column beside the options.
CCPoint SelectVerticalTextLayer::rightMarkPosition(CCNode* node, CCSize) { return ccp(markX, node->getPositionY()); }

// ---------------------------------------------------------------- template 7

SelectVerticalImageLayer* SelectVerticalImageLayer::create()
{
    return TemplateScenes::createLayer<SelectVerticalImageLayer>();
}
CCScene* SelectVerticalImageLayer::scene(int questionIndex)
{
    return TemplateScenes::sceneOf<SelectVerticalImageLayer>(questionIndex);
}

void SelectVerticalImageLayer::nextQuestion() { showNextQuestion(&SelectVerticalImageLayer::scene); }

void SelectVerticalImageLayer::showImages() { buildSinglePicture(screenWidth / 4); }

void SelectVerticalImageLayer::showContent()
{
    if (widgetKind > 1) return;
    const std::vector<std::string> options = split(getContent(), "|");
    const int n = static_cast<int>(options.size());
    const bool hasPicture = !getImages().empty();
    int built = 0;
    for (int i = 0; i < n; ++i) {
        CCSprite* sprite = options[i].empty() ? nullptr : CCSprite::create(options[i].c_str());
        if (!sprite) {
            CCLog("SelectVerticalImageLayer: option picture \"%s\" is missing; %d options are shown",
                  options[i].c_str(), built);
            break;
        }
        const float h = sprite->getContentSize().height;
        sprite->setPosition(ChoiceRules::verticalImagePosition(i, n, h, hasPicture, screenWidth, screenHeight));
        setState(sprite, 0);
        addChild(sprite, 0, i + 1);
        ++built;
    }
    optionCount = built;
    markCorrectOptions();
}

CCNode* SelectVerticalImageLayer::makeMarker(CCNode* node) { return pictureMarker(node); }

// Puts the mark to the right of the picture with a gap of 5, level with its centre, as the space
// above and below belongs to the neighbouring options.
CCPoint SelectVerticalImageLayer::rightMarkPosition(CCNode* node, CCSize mark)
{
    const CCPoint at = node->getPosition();
    return ccp(at.x + node->getContentSize().width / 2 + mark.width / 2 + 5, at.y);
}
