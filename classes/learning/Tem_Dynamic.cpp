/*
 * Turns one question of the practice document into a page: a background, then one node per
 * element. scene() fixes the order of the set-up, in which the question is loaded before the page
 * is entered; the elements come later, when the flow calls the builders. Each builder reads its
 * JSON into an Element, makes and places a node, and enters it in the arrays that the flow works
 * on. Text and images share finishElement, which numbers them from maxElementTag and records their
 * names. An element that cannot be made is left out and the rest of the page goes on.
 */
#include "Tem_Dynamic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "DynamicScript.h"
#include "PracticeState.h"
#include "app/Globals.h"
#include "app/MyTextField.h"
#include "app/Utils.h"
#include "cocos-ext.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using DynamicPage::Element;
using DynamicPage::ElementType;

namespace {

// Reads one top-level field of the practice document as text; a document that is not an object
// gives an empty text.
std::string practiceText(const char* key)
{
    // Read through a const reference: looking a key up must not add it.
    const Json::Value& doc = practiceDocument;
    std::string out;
    if (doc.isObject()) DynamicPage::readText(doc[key], out);
    return out;
}

// Pages count from 1, so page 1 is questions[0]. Anything out of range gets a shared null value,
// which lives on after the call and makes the returned reference usable in every case.
const Json::Value& pageQuestion(int pageIndex)
{
    static const Json::Value none;
    const Json::Value& doc = practiceDocument;
    if (!doc.isObject()) return none;
    const Json::Value& questions = doc["questions"];
    if (!questions.isArray() || pageIndex < 1 || pageIndex > static_cast<int>(questions.size())) return none;
    return questions[pageIndex - 1];
}

std::string questionText(int pageIndex, const char* key)
{
    std::string out;
    const Json::Value& q = pageQuestion(pageIndex);
    if (q.isObject()) DynamicPage::readText(q[key], out);
    return out;
}

CCArray* newArray()
{
    CCArray* array = CCArray::create();
    // create() returns an autoreleased array; this reference keeps it beyond the current frame and
    // is given back by emptyAndRelease.
    array->retain();
    return array;
}

// Takes the pointer by reference and nulls it, so a second call on the same member does nothing.
// releaseArrays relies on this, as it runs both from createArrays and from the destructor.
void emptyAndRelease(CCArray*& array)
{
    if (!array) return;
    array->removeAllObjects();
    array->release();
    array = nullptr;
}

// `pattern` must hold exactly one %d. Names longer than 63 characters are cut off.
std::string styleName(const char* pattern, int style)
{
    char name[64];
    std::snprintf(name, sizeof name, pattern, style);
    return name;
}

// Size of a one-line label of `text`.
CCSize oneLineSize(const std::string& text, const std::string& font, int size)
{
    CCLabelTTF* label = CCLabelTTF::create(text.c_str(), font.c_str(), static_cast<float>(size));
    return label ? label->getContentSize() : CCSizeZero;
}

}  // namespace

// ---------------------------------------------------------------- DataObject

DataObject* DataObject::create()
{
    DataObject* record = new DataObject();
    // The caller owns nothing: the record lasts only if something retains it, such as the
    // dataObjects array.
    record->autorelease();
    return record;
}

DataObject::~DataObject() = default;

// ---------------------------------------------------------------- scene and set-up

CCScene* Tem_Dynamic::scene(int pageIndex)
{
    CCScene* scene = CCScene::create();
    // Scripts of the page's first step run inside its onEnter, before the
    // scene is running: they must already reach it.
    currentScriptScene = scene;
    Tem_Dynamic* layer = Tem_Dynamic::create();
    // The caller still gets a scene to show, only without a page in it.
    if (!layer) return scene;
    scene->addChild(layer, 1, kTagPage);
    // Has to come before the load and the background, which both pick their question by
    // questionIndex.
    layer->placeInPractice(pageIndex);
    // Only an exact "0" sets up a question, and isCourseware() wants an exact "1", so any other
    // text gets neither the set-up nor the back button.
    if (practiceText("is_courseware") == "0") layer->setupQuestion();
    layer->loadQuestion();
    layer->buildBackground();
    return scene;
}

Tem_Dynamic::Tem_Dynamic() = default;

Tem_Dynamic::~Tem_Dynamic() { releaseArrays(); }

bool Tem_Dynamic::isCourseware() const { return practiceText("is_courseware") == "1"; }

bool Tem_Dynamic::init()
{
    if (!CCLayer::init()) return false;
    setTouchEnabled(true);
    setAccelerometerEnabled(true);
    // The per-frame update only feeds a running script: it is scheduled when
    // one starts, so a page without a script lets the loop sleep.
    scriptActive = false;
    widgetScript.clear();
    // The background takes this first tag. finishElement counts up before it uses the number, so
    // the first element gets kFirstElementTag + 1.
    maxElementTag = kFirstElementTag;
    if (isCourseware()) addBackButton();
    return true;
}

// Old arrays are let go first, so loading a question again does not leak them. A new array member
// must be added to the list here and to the one in releaseArrays: missing here it stays null,
// missing there it is never released.
void Tem_Dynamic::createArrays()
{
    releaseArrays();
    for (CCArray** array :
         {&allNodes, &dataObjects, &inputs, &selectNodes, &lineToNodes, &lineEndNodes, &dragNodes, &placeholderNodes,
          &moveNodes, &rotateNodes, &linkNodes, &internalNodes, &hiddenNodes, &revealTriggers})
        *array = newArray();
}

void Tem_Dynamic::releaseArrays()
{
    for (CCArray** array :
         {&allNodes, &dataObjects, &inputs, &selectNodes, &lineToNodes, &lineEndNodes, &dragNodes, &placeholderNodes,
          &moveNodes, &rotateNodes, &linkNodes, &internalNodes, &hiddenNodes, &revealTriggers})
        emptyAndRelease(*array);
}

// Reads the question and puts the page back to its state before the first step. It must run before
// anything calls runner(), which takes over content, restoreStep and the arrays.
void Tem_Dynamic::loadQuestion()
{
    std::vector<std::string> errors;
    content = DynamicPage::parseContent(questionText(questionIndex, "content"), &errors);
    // Errors are logged and the page goes on with whatever parseContent returned.
    for (const std::string& error : errors) CCLog("Tem_Dynamic: page %d: %s", questionIndex, error.c_str());
    practiceId = practiceText("practice_id");
    practiceDemo = practiceText("demo");
    questionDemo = questionText(questionIndex, "demo");
    currentStep = 0;
    lastScriptedStep = 0;
    answerSelectCount = 0;
    // Without a stored value this is 0.
    restoreStep = Utils::base_int_decode("classroomsequence", 0);
    activeLine = nullptr;
    // These only point at nodes and hold no reference, so clearing them is enough.
    lineSource = dragging = moving = rotating = pressedLink = pressedInternal = nullptr;
    createArrays();
}

// Chooses between three layouts from one picture: a middle strip repeated across the screen (unit
// > 0), pieces of the left and right edge laid over the background (side > 0), or the whole
// picture centred. Strip and edges can be combined. A description that is not usable falls back to
// the pictures of the page's style.
void Tem_Dynamic::buildBackground()
{
    const float W = screenWidth;
    const float H = screenHeight;
    std::string error;
    const DynamicPage::Background b = DynamicPage::parseBackground(questionText(questionIndex, "images"), &error);
    if (!error.empty()) CCLog("Tem_Dynamic: page %d: %s", questionIndex, error.c_str());
    if (!b.usable()) {
        buildStyleBackground();
        return;
    }
    CCSprite* whole = CCSprite::create(b.picture.c_str());
    if (!whole) {
        CCLog("Tem_Dynamic: page %d: no background picture %s", questionIndex, b.picture.c_str());
        return;
    }
    CCTexture2D* texture = whole->getTexture();
    const float tw = whole->getContentSize().width;
    const float th = whole->getContentSize().height;
    if (b.unit > 0) {
        // A band narrower than one unit would ask for more tiles than any
        // screen shows; one design unit is the narrowest that makes sense.
        const float unit = static_cast<float>(std::max(1.0, std::min(b.unit, static_cast<double>(tw))));
        // Rounded up so that no gap stays on the right: a width of 1024 with a unit of 100 gives
        // 11 tiles, the last one running past the edge.
        const int n = static_cast<int>(std::ceil(W / unit));
        CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(texture, static_cast<unsigned>(n));
        batch->setPosition(CCPointZero);
        for (int i = 0; i < n; ++i) {
            // The tile is cut from the middle of the picture: 200 wide with a unit of 40, it
            // covers 80 to 120.
            CCSprite* tile = CCSprite::createWithTexture(texture, CCRectMake(tw / 2 - unit / 2, 0, unit, th));
            tile->setAnchorPoint(CCPointZero);
            tile->setPosition(ccp(i * unit, 0));
            batch->addChild(tile);
        }
        // The batch takes the background's tag when tiling; otherwise the whole picture does. The
        // edge pieces go in without one.
        addChild(batch, -1, maxElementTag);
    }
    if (b.side > 0) {
        if (b.unit == 0) {
            whole->setPosition(ccp(W / 2, H / 2));
            addChild(whole, -1, maxElementTag);
        }
        // An edge piece cannot be wider than the picture it is cut from.
        const float side = static_cast<float>(std::min(b.side, static_cast<double>(tw)));
        CCSprite* left = CCSprite::createWithTexture(texture, CCRectMake(0, 0, side, th));
        left->setAnchorPoint(CCPointZero);
        left->setPosition(CCPointZero);
        addChild(left, -1);
        CCSprite* right = CCSprite::createWithTexture(texture, CCRectMake(tw - side, 0, side, th));
        // Anchored at its bottom right corner, so the piece ends exactly at the screen's right
        // edge.
        right->setAnchorPoint(ccp(1, 0));
        right->setPosition(ccp(W, 0));
        addChild(right, -1);
    } else if (b.unit == 0) {
        whole->setPosition(ccp(W / 2, H / 2));
        addChild(whole, -1, maxElementTag);
    }
}

// Uses the pictures of the practice's style. If the main one is missing, `style` itself becomes 5,
// so the two side pictures below follow the replacement. Each side picture is optional: the left
// one hangs from the top corner, the right one stands in the bottom corner.
void Tem_Dynamic::buildStyleBackground()
{
    const float W = screenWidth;
    const float H = screenHeight;
    int style = DynamicPage::textToInt(practiceText("style_id"));
    CCSprite* picture = CCSprite::create(styleName("style%d.png", style).c_str());
    if (!picture) {
        style = 5;
        picture = CCSprite::create(styleName("style%d.png", style).c_str());
    }
    if (picture) {
        picture->setPosition(ccp(W / 2, H / 2));
        addChild(picture, -1, maxElementTag);
    }
    if (CCSprite* left = CCSprite::create(styleName("style%d_left.png", style).c_str())) {
        left->setAnchorPoint(ccp(0, 1));
        left->setPosition(ccp(0, H));
        addChild(left, -1);
    }
    if (CCSprite* right = CCSprite::create(styleName("style%d_right.png", style).c_str())) {
        right->setAnchorPoint(ccp(1, 0));
        right->setPosition(ccp(W, 0));
        addChild(right, -1);
    }
}

// ---------------------------------------------------------------- helpers

ccColor3B Tem_Dynamic::parseColor(std::string text) { return DynamicPage::parseColor(text); }

int Tem_Dynamic::hexByte(std::string two) { return DynamicPage::hexByte(two); }

// Counts the lines of a wrapped text by measuring pieces with real labels. wrapWidth goes both
// ways: it gives the width to start from and receives the width that countLines ends with. It may
// be null, and then the count starts from 0.
int Tem_Dynamic::countTextLines(std::string text, float* wrapWidth, std::string font, int size)
{
    float w = wrapWidth ? *wrapWidth : 0.f;
    const int lines = DynamicPage::countLines(text, w, font == DynamicPage::kMonoFont, [&](const std::string& piece) {
        return oneLineSize(piece, font, size).width;
    });
    if (wrapWidth) *wrapWidth = w;
    return lines;
}

CCNode* Tem_Dynamic::findElementByName(std::string name)
{
    // Asking for a name records it (with tag 0, which no element has).
    const int tag = nameTagMap[name];
    if (tag == 0) return nullptr;
    // Null if the name was recorded but its element is no longer a child of the page.
    return getChildByTag(tag);
}

void Tem_Dynamic::skipElement(const Json::Value& element, const std::string& why)
{
    // Finds the element's place for the log, counting from 1. The comparison is by value, so of
    // two identical elements the first one is named.
    int position = 0;
    for (const Json::Value& item : content) {
        ++position;
        if (item == element) break;
    }
    CCLog("Tem_Dynamic: page %d: %s left out: %s", questionIndex,
          DynamicPage::describeElement(element, position).c_str(), why.c_str());
}

void Tem_Dynamic::fadeInIfStepped(CCNode* node)
{
    // TemDynamicRun::buildElement refreshes currentStep before each build, so elements of step 0
    // appear at once and later ones fade in.
    if (currentStep >= 1) node->runAction(CCFadeIn::create(kFadeIn));
}

// The common end of the text and image builders: turns the node, adds it under a new tag, records
// its name for lookups and scripts, and registers its roles.
void Tem_Dynamic::finishElement(CCNode* node, const Element& e, const Json::Value& element, bool isImage)
{
    node->setRotation(static_cast<float>(e.rotate));
    node->setSkewX(static_cast<float>(-e.skewX));
    node->setSkewY(static_cast<float>(-e.skewY));
    // Raised before use, so no two elements share a tag and none shares the background's.
    maxElementTag += 1;
    addChild(node, e.z, maxElementTag);
    if (!e.name.empty()) {
        // If two elements have the same name, the later one takes over the lookup. An element
        // without a name gets no entry and no script line.
        nameTagMap[e.name] = maxElementTag;
        if (isImage) imageLines << DynamicScript::imageMapLine(e.name, e.value);
        tagLines << DynamicScript::tagMapLine(e.name, maxElementTag);
    }
    allNodes->addObject(node);
    registerRoles(node, element);
    fadeInIfStepped(node);
}

// ---------------------------------------------------------------- builders

void Tem_Dynamic::buildTextElement(Json::Value element)
{
    Element e;
    std::string error;
    if (!DynamicPage::readElement(element, e, error)) return skipElement(element, error);

    // Centre and top are the defaults; an unknown alignment word keeps them.
    CCTextAlignment align = kCCTextAlignmentCenter;
    if (e.align == "left")
        align = kCCTextAlignmentLeft;
    else if (e.align == "right")
        align = kCCTextAlignmentRight;
    CCVerticalTextAlignment valign = kCCVerticalTextAlignmentTop;
    if (e.valign == "center")
        valign = kCCVerticalTextAlignmentCenter;
    else if (e.valign == "bottom")
        valign = kCCVerticalTextAlignmentBottom;

    const std::string font = DynamicPage::fontFor(e.value, e.weight);
    const float p = static_cast<float>(e.padding);
    const int size = e.size;
    // One line's height is measured with a single letter, then multiplied by the line count below.
    const float lineHeight = oneLineSize("H", font, size).height;
    float w = DynamicPage::wrapWidthFor(e.width, size);
    // May change w, so the height, the label and its backgrounds must all be worked out after this
    // call.
    const int lines = countTextLines(e.value, &w, font, size);
    const float h = lines * lineHeight;

    CCLabelTTF* label =
        CCLabelTTF::create(e.value.c_str(), font.c_str(), static_cast<float>(size), CCSizeMake(w, h), align, valign);
    if (!label) return skipElement(element, "the text could not be made");
    label->setColor(parseColor(e.color));
    label->setPosition(DynamicPage::textCentre(e.left, e.top, p, w, h));
    // The label is not scaled otherwise, so -1 mirrors it without changing its size.
    if (e.flip == "H")
        label->setScaleX(-1);
    else if (e.flip == "V")
        label->setScaleY(-1);
    if (DynamicPage::isExactColour(e.bgcolor)) {
        const ccColor3B c = parseColor(e.bgcolor);
        // Padding is added on both sides: a text 200 wide with padding 10 gets a back 220 wide,
        // starting at -10. As a child with a negative order it lies behind the letters and turns
        // with them.
        CCLayerColor* back = CCLayerColor::create(ccc4(c.r, c.g, c.b, 255), w + 2 * p, h + 2 * p);
        back->setPosition(ccp(-p, -p));
        label->addChild(back, -1, kTagBackgroundColour);
    }
    if (!e.bgimage.empty()) {
        if (CCSprite* back = CCSprite::create(e.bgimage.c_str())) {
            const CCSize s = back->getContentSize();
            back->setPosition(ccp(w / 2, h / 2));
            // A picture without a size cannot be scaled to the text; the test avoids a division by
            // zero.
            if (s.width > 0 && s.height > 0) {
                back->setScaleX((w + 2 * p) / s.width);
                back->setScaleY((h + 2 * p) / s.height);
            }
            label->addChild(back, -1, kTagBackgroundPicture);
        } else {
            CCLog("Tem_Dynamic: page %d: no background picture %s for a text", questionIndex, e.bgimage.c_str());
        }
    }
    finishElement(label, e, element, false);
}

void Tem_Dynamic::buildImageElement(Json::Value element)
{
    Element e;
    std::string error;
    if (!DynamicPage::readElement(element, e, error)) return skipElement(element, error);
    // An image without a file name is left out without a log line.
    if (e.value.empty()) return;
    CCSprite* picture = CCSprite::create(e.value.c_str());
    if (!picture) {
        CCLog("Tem_Dynamic: page %d: no picture %s", questionIndex, e.value.c_str());
        return;
    }
    const float sw = picture->getContentSize().width;
    const float sh = picture->getContentSize().height;
    const float W = static_cast<float>(e.width);
    const float H = static_cast<float>(e.height);
    const bool colour = DynamicPage::isExactColour(e.color);
    CCNode* node = nullptr;
    // Rounded images are cut into nine slices so that the corners keep their shape while the
    // middle stretches. With a picture 60 wide and corners of 30, 2 × 30 < 60 fails, no slices are
    // made and the element is left out.
    if (e.round >= 1) {
        const float r = static_cast<float>(e.round);
        // Corners that meet or overlap leave no middle to stretch.
        CCScale9Sprite* slices = 2 * r < sw && 2 * r < sh
                                     ? CCScale9Sprite::create(e.value.c_str(), CCRectMake(0, 0, sw, sh),
                                                              CCRectMake(r, r, sw - 2 * r, sh - 2 * r))
                                     : nullptr;
        if (!slices) {
            CCLog("Tem_Dynamic: page %d: %s cannot keep corners of %d", questionIndex, e.value.c_str(), e.round);
            return;
        }
        // Sets a size instead of a scale, because a scale would stretch the corners too.
        slices->setPreferredSize(CCSizeMake(W, H));
        slices->setPosition(DynamicPage::boxCentre(e.left, e.top, W, H));
        if (colour) slices->setColor(parseColor(e.color));
        if (e.flip == "H")
            slices->setScaleX(-1);
        else if (e.flip == "V")
            slices->setScaleY(-1);
        node = slices;
    } else {
        // A picture 150 wide in a box of 300 gets a scale of 2; one without a size gets 0 instead
        // of a division by zero.
        float sx = sw > 0 ? W / sw : 0.f;
        float sy = sh > 0 ? H / sh : 0.f;
        picture->setScaleX(sx);
        picture->setScaleY(sy);
        picture->setPosition(DynamicPage::boxCentre(e.left, e.top, W, H));
        if (colour) picture->setColor(parseColor(e.color));
        // Here the sign goes on the computed scale, because a plain -1 would lose the fit to the
        // box.
        if (e.flip == "H")
            picture->setScaleX(-sx);
        else if (e.flip == "V")
            picture->setScaleY(-sy);
        node = picture;
    }
    if (DynamicPage::isExactColour(e.bgcolor)) {
        const ccColor3B c = parseColor(e.bgcolor);
        CCLayerColor* back = CCLayerColor::create(ccc4(c.r, c.g, c.b, 200), sw, sh);
        back->setPosition(CCPointZero);
        node->addChild(back, -1, kTagBackgroundColour);
    }
    finishElement(node, e, element, true);
}

void Tem_Dynamic::buildInputElement(Json::Value element)
{
    Element e;
    std::string error;
    if (!DynamicPage::readElement(element, e, error)) return skipElement(element, error);
    // A background name shorter than five characters counts as none and gives the standard box.
    const std::string background = e.bgimage.size() >= 5 ? e.bgimage : "setting_textBG.png";
    const CCSize size = CCSizeMake(static_cast<float>(e.width), static_cast<float>(e.height));
    MyTextField* box = MyTextField::create(background, size);
    if (!box) return skipElement(element, "the input box could not be made");
    box->setPosition(DynamicPage::boxCentre(e.left, e.top, size.width, size.height));
    // The element's value is the expected answer, kept for judging and not put into the box as
    // text.
    box->answerText = e.value;
    // Boxes skip finishElement: they get no element tag and no entry in the name map, so
    // findElementByName does not find them. The flow reaches them through `inputs`.
    addChild(box, e.z);
    box->setInputMode(2);
    inputs->addObject(box);
    allNodes->addObject(box);
    if (currentStep >= 1) {
        CCArray* children = box->getChildren();
        for (unsigned i = 0; children && i < children->count(); ++i)
            static_cast<CCNode*>(children->objectAtIndex(i))->runAction(CCFadeIn::create(kFadeIn));
    }
}

// Builds a drop target and its record. It does not go through finishElement, so the element's
// rotation and skew are not applied, and its name is kept in the record instead of the name map.
void Tem_Dynamic::buildPlaceholderElement(Json::Value element)
{
    Element e;
    std::string error;
    if (!DynamicPage::readElement(element, e, error)) return skipElement(element, error);
    const std::string file = e.bgimage.empty() ? "style5_none.png" : e.bgimage;
    CCSprite* target = CCSprite::create(file.c_str());
    if (!target) {
        // Like an image element whose picture is missing: nothing to drop on.
        CCLog("Tem_Dynamic: page %d: no picture %s for a drop target", questionIndex, file.c_str());
        return;
    }
    const float sw = target->getContentSize().width;
    const float sh = target->getContentSize().height;
    const float W = static_cast<float>(e.width);
    const float H = static_cast<float>(e.height);
    target->setScaleX(sw > 0 ? W / sw : 0.f);
    target->setScaleY(sh > 0 ? H / sh : 0.f);
    target->setPosition(DynamicPage::boxCentre(e.left, e.top, W, H));
    addChild(target, e.z);
    placeholderNodes->addObject(target);
    DataObject* record = DataObject::create();
    record->name = e.name;
    record->num = e.num;
    record->rightCount = 0;
    record->wrongCount = 0;
    // The array's reference is what keeps the record alive, since setUserData below stores a bare
    // pointer. The record must stay in the array as long as the target is used.
    dataObjects->addObject(record);
    target->setUserData(record);
    allNodes->addObject(target);
    fadeInIfStepped(target);
}
