/*
 * Runs the scratch pad screen: a DraftPad over a faded picture of the question, with sliding
 * controls around it. scene() hands over ids and paths before buildUI() creates the nodes,
 * restores the kept drawing and slides the controls away. Menu handlers switch between writing,
 * moving and a half-size view. The touch handlers claim touches at the edges, on the slider and,
 * in move mode, everywhere; what they leave goes to the pad. Code here reaches the canvas through
 * canvas(), which first draws the waiting stamps. The close button writes the drawing to a file
 * named by the question's id.
 */
#include "tools/DraftTool.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/Utils.h"
#include "tools/Demo.h"
#include "tools/DraftPad.h"
#include "tools/SquaredPaper.h"
#include "tools/Tools_Calculator.h"

USING_NS_CC;

namespace {
const float kBarSlide = 150.f;
const float kSlideSeconds = 1.f;
const float kEdge = 25.f;
// The knob's travel in the slider line's own coordinates; the left end makes the picture
// transparent, the right end opaque.
const float kKnobMinX = 90.f, kKnobMaxX = 230.f;
const ccColor3B kHandleColour = {194, 174, 97};
const ccColor3B kHandleTouched = {130, 100, 30};
const int kToastTag = 9;

// The page hands over the full path of its picture. Some callers add an "e"
// after ".png", as saved pictures are named on another platform; the file
// itself is always read from the path it was saved to.
std::string existingPicturePath(const std::string& path)
{
    // Only a missing file loses the extra letter: "a.pnge" becomes "a.png" when no "a.pnge"
    // exists. The bare suffix with nothing before it is left alone.
    const std::string odd = ".pnge";
    if (path.size() > odd.size() && path.compare(path.size() - odd.size(), odd.size(), odd) == 0 &&
        !CCFileUtils::sharedFileUtils()->isFileExist(path))
        return path.substr(0, path.size() - 1);
    return path;
}
}  // namespace

CCScene* DraftTool::scene(std::string snapshotPath, std::string practiceId, std::string practiceDemo,
                          std::string questionId, std::string questionDemo, std::string userId, std::string loginKey)
{
    CCScene* scene = CCScene::create();
    DraftTool* layer = DraftTool::create();
    // Without a layer the caller still gets an empty scene; without a scene it gets null.
    if (!scene || !layer) return scene;
    // buildUI() reads these fields for the picture and the name of the drawing's file, so they are
    // filled first. init() runs inside create(), too early for them, which is why the nodes are
    // not made there.
    layer->snapshotPath_ = snapshotPath;
    layer->practiceId_ = practiceId;
    layer->practiceDemo_ = practiceDemo;
    layer->questionId_ = questionId;
    layer->questionDemo_ = questionDemo;
    layer->userId_ = userId;
    layer->loginKey_ = loginKey;
    layer->buildUI();
    scene->addChild(layer);
    return scene;
}

DraftTool* DraftTool::create()
{
    DraftTool* layer = new DraftTool();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool DraftTool::init()
{
    if (!CCLayer::init()) return false;
    prepareFolder();
    return true;
}

void DraftTool::prepareFolder()
{
    // The folder has to be there before closeAndSave() writes into it.
    if (!isFileInWritablePath("DraftTool/"))
        Utils::makeDirectory(CCFileUtils::sharedFileUtils()->getWritablePath() + "DraftTool/");
    barHidden = false;
    moveMode = false;
    zoomedOut = false;
    onSlider = false;
    awayFromEdges = false;
}

// Names the question's drawing relative to the writable path, or returns an empty string when the
// id is unsuitable: "42" gives "DraftTool/42.png", while an empty id, "4a" or 19 digits give
// nothing. Allowing digits alone keeps slashes and dots out of the path. Callers take the empty
// result to mean that no drawing is kept.
std::string DraftTool::drawingFile(const std::string& questionId)
{
    if (questionId.empty() || questionId.size() > 18 || questionId.find_first_not_of("0123456789") != std::string::npos)
        return std::string();
    return "DraftTool/" + questionId + ".png";
}

// Maps the knob's place linearly to 0..255 and drops the fraction: 90 gives 0, 160 gives 70 / 140
// * 255 = 127, and 230 gives 255. Places outside the travel count as its nearer end, so the result
// fits a GLubyte.
int DraftTool::opacityForKnob(float x)
{
    x = std::max(kKnobMinX, std::min(kKnobMaxX, x));
    return static_cast<int>((x - kKnobMinX) / (kKnobMaxX - kKnobMinX) * 255);
}

void DraftTool::onEnter()
{
    // Swallowing is on, so a touch that ccTouchBegan() claims does not go on to the pad, which
    // listens for the plain ccTouches calls. The menu's own priority comes before this one, so
    // buttons are asked first.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
    CCLayer::onEnter();
    // The question page was just drawn into a picture, read back and encoded
    // for the pad, and the pad's own pictures decoded: those passing buffers
    // were freed amid the heap. A pushed scene is no scene change that hands
    // freed pages back, so the pad asks for it once it settles.
    CCDirector::requestHeapTrim();
}

void DraftTool::onExit()
{
    // Pairs with onEnter(). Pushing the demonstrations' scene also passes through here, and coming
    // back registers the layer again; while it is registered the dispatcher holds a reference to
    // it.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    CCLayer::onExit();
}

// Null when the pad or its canvas could not be made, so callers check it. Each call also flushes
// the pad's waiting stamps, so whatever is done to the canvas next comes after the strokes already
// made.
CCRenderTexture* DraftTool::canvas() { return pad_ ? pad_->getCanvas() : nullptr; }

namespace {
// These items get no target of their own, because the toggle that holds them reports the press.
CCMenuItemImage* imageItem(const char* normal, const char* selected)
{
    return CCMenuItemImage::create(normal, selected);
}

CCMenuItemToggle* toggle(CCObject* target, SEL_MenuHandler handler, CCMenuItem* first, CCMenuItem* second)
{
    // One missing picture means no toggle at all; buildUI() and buildPens() then leave that button
    // out.
    if (!first || !second) return nullptr;
    return CCMenuItemToggle::createWithTarget(target, handler, first, second, NULL);
}
}  // namespace

void DraftTool::buildUI()
{
    const float W = screenWidth, H = screenHeight;

    snapshot = CCSprite::create(existingPicturePath(snapshotPath_).c_str());
    if (snapshot) {
        snapshot->setPosition(ccp(W / 2, H / 2));
        snapshot->setOpacity(100);
        addChild(snapshot, -1);
    } else {
        CCLog("DraftTool: no picture of the question at %s", snapshotPath_.c_str());
    }

    if (SquaredPaper* paper = SquaredPaper::create()) {
        paper->setPosition(ccp(W / 2, H / 2));
        paper->setScaleX(wideScreenScale);
        addChild(paper, -2);
    }

    // Each handle is anchored at the middle of its base and turned so that it points into the
    // window from its edge. Other methods loop from TAG_HANDLE_TOP to TAG_HANDLE_LEFT, so all four
    // tags must stay within that range.
    struct Handle {
        int tag;
        float rotation, x, y;
    } handles[] = {{TAG_HANDLE_TOP, 180, W / 2, H},
                   {TAG_HANDLE_BOTTOM, 0, W / 2, 0},
                   {TAG_HANDLE_RIGHT, -90, W, H / 2},
                   {TAG_HANDLE_LEFT, 90, 0, H / 2}};
    for (const Handle& h : handles) {
        CCSprite* handle = CCSprite::create("demo-Recording_handle.png");
        if (!handle) continue;
        handle->setAnchorPoint(ccp(0.5f, 0));
        handle->setVisible(false);
        handle->setColor(kHandleColour);
        handle->setRotation(h.rotation);
        handle->setPosition(ccp(h.x, h.y));
        addChild(handle, 0, h.tag);
    }

    menu = CCMenu::create();
    // A menu starts out in the middle of the window; at zero, the items' positions are the layer's
    // own coordinates.
    menu->setPosition(CCPointZero);
    addChild(menu, 0, TAG_MENU);
    const SEL_MenuHandler onItem = menu_selector(DraftTool::onMenuItem);

    CCMenuItemImage* close = CCMenuItemImage::create("Draft_close.png", "Draft_close_focus.png", this, onItem);
    if (close) {
        close->setAnchorPoint(ccp(0, 1));
        close->setPosition(ccp(0, 768));
        menu->addChild(close, 0, TAG_CLOSE);
    }
    CCMenuItemToggle* bar = toggle(this, onItem, imageItem("demo_Recording_hide.png", "demo_Recording_hide-act.png"),
                                   imageItem("demo_Recording_show.png", "demo_Recording_show-act.png"));
    if (bar) {
        bar->setAnchorPoint(ccp(0, 0));
        bar->setPosition(ccp(0, 0));
        menu->addChild(bar, 0, TAG_BAR);
    }
    CCMenuItemImage* clear = CCMenuItemImage::create("Draft_clear.png", "Draft_clear_focus.png", this, onItem);
    if (clear) {
        clear->setPosition(ccp(W - 680, 730));
        menu->addChild(clear, 0, TAG_CLEAR);
    }
    CCMenuItemToggle* move = toggle(this, onItem, imageItem("Draft_drag.png", "Draft_drag_focus.png"),
                                    imageItem("Draft_draging.png", "Draft_draging_focus.png"));
    if (move) {
        move->setPosition(ccp(W - 590, 730));
        menu->addChild(move, 0, TAG_MOVE);
    }
    CCMenuItemToggle* zoom = toggle(this, onItem, imageItem("Draft_scale_off_focus.png", "Draft_scale_off_focus.png"),
                                    imageItem("Draft_scale_on.png", "Draft_scale_on_focus.png"));
    if (zoom) {
        zoom->setPosition(ccp(W - 500, 730));
        menu->addChild(zoom, 0, TAG_ZOOM);
    }
    CCMenuItemImage* calculator =
        CCMenuItemImage::create("tool_bt_calculator_N.png", "tool_bt_calculator_S.png", this, onItem);
    if (calculator) {
        calculator->setPosition(ccp(W - 410, 730));
        menu->addChild(calculator, 0, TAG_CALCULATOR);
    }
    CCMenuItemImage* demos = CCMenuItemImage::create("tool_bt_demo_N.png", "tool_bt_demo_S.png", this, onItem);
    if (demos) {
        demos->setPosition(ccp(W - 320, 730));
        menu->addChild(demos, 0, TAG_DEMOS);
    }

    sliderLine = CCSprite::create("demo_Recording_opacity-line.png");
    if (sliderLine) {
        sliderLine->setPosition(ccp(W - 130, 730));
        addChild(sliderLine, 0, TAG_SLIDER);
        sliderKnob = CCSprite::create("demo_Recording_opacity.png");
        if (sliderKnob) {
            sliderKnob->setPosition(ccp(140, 40));
            sliderLine->addChild(sliderKnob);
        }
    }

    // The pad draws with its own pen from the start; that pen shows as the
    // one in use.
    // The drawing lies over the question's picture, at the picture's level
    // but added after it: strokes keep their full colour whatever the
    // slider says, and the picture fades in and out underneath them.
    pad_ = DraftPad::createWithRect(CCRect(0, 0, W, H));
    if (pad_) {
        // Taken from the pad before buildPens(), which marks the button of this pen as chosen.
        currentPen = pad_->getBrush();
        addChild(pad_, -1);
    }
    // The order matters: reloadDrawing() needs the pad's canvas, and hideBar() moves the controls
    // relative to where they now stand, so it comes after all of them are placed.
    buildPens();
    reloadDrawing();
    hideBar();
}

void DraftTool::buildPens()
{
    const SEL_MenuHandler onPen = menu_selector(DraftTool::onPenSelected);
    CCMenuItemToggle* eraser = toggle(this, onPen, imageItem("Draft_eraser.png", "Draft_eraser_focus.png"),
                                      imageItem("Draft_eraser_focus.png", "Draft_eraser.png"));
    if (eraser) {
        eraser->setAnchorPoint(ccp(0, 1));
        eraser->setPosition(ccp(0, 652.8f));
        // In the eraser and pen toggles, index 1 is the look of the one in use.
        eraser->setSelectedIndex(currentPen == 0 ? 1 : 0);
        menu->addChild(eraser, 0, TAG_ERASER);
    }
    for (int i = 1; i <= 6; ++i) {
        char rest[32], active[32];
        std::snprintf(rest, sizeof rest, "Draft_pen%d-act.png", i);
        std::snprintf(active, sizeof active, "Draft_pen%d.png", i);
        CCMenuItemToggle* pen = toggle(this, onPen, imageItem(rest, active), imageItem(active, rest));
        if (!pen) continue;
        const float h = pen->getContentSize().height;
        pen->setAnchorPoint(ccp(0, 0.5f));
        // Pens stack upwards with a gap of 0.4 of their height: at a height of 50, pen 1 sits at
        // 138.24, pen 2 at 208.24 and pen 6 at 488.24.
        pen->setPosition(ccp(0, 138.24f + 1.4f * h * (i - 1)));
        pen->setSelectedIndex(i == currentPen ? 1 : 0);
        // The tag carries the brush number, which onPenSelected() gets back by subtracting
        // TAG_ERASER.
        menu->addChild(pen, 0, TAG_ERASER + i);
    }
}

// Finds the smallest rectangle holding all pixels that are not fully transparent, widened by a
// margin. x1 and y1 lie one past the end, and y counts down from the picture's top row. Returns
// false when there is nothing to draw: no pixels, or all of them transparent. A picture without
// alpha counts as strokes throughout and yields its full size.
bool DraftTool::strokesArea(const CCImage& picture, int& x0, int& y0, int& x1, int& y1)
{
    const int w = picture.getWidth(), h = picture.getHeight();
    x0 = 0;
    y0 = 0;
    x1 = w;
    y1 = h;
    SDL_Surface* pixels = picture.getSDLSurface();
    if (!pixels || w == 0 || h == 0) return false;
    if (!picture.hasAlpha()) return true;
    // Started inside out, so the first row with a stroke sets all four sides, and right stays at
    // -1 if no such row turns up.
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; y < h; ++y) {
        // RGBA bytes: the alpha of pixel x is byte 4x + 3.
        const unsigned char* row = static_cast<const unsigned char*>(pixels->pixels) + (size_t)y * pixels->pitch;
        int first = -1, last = -1;
        for (int x = 0; x < w; ++x)
            if (row[4 * x + 3] != 0) {
                if (first < 0) first = x;
                last = x;
            }
        if (first < 0) continue;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    if (right < 0) return false;
    // Two transparent texels around it, so that a filtered copy at twice the
    // size blends the strokes' edges with what the whole picture would.
    const int margin = 2;
    // Cut off at the picture's borders. Strokes over columns 100 to 199 and rows 50 to 59 of a
    // 1024 x 768 picture give x 98 to 202 and y 48 to 62.
    x0 = std::max(0, left - margin);
    y0 = std::max(0, top - margin);
    x1 = std::min(w, right + 1 + margin);
    y1 = std::min(h, bottom + 1 + margin);
    return true;
}

// Puts the drawing saved by closeAndSave() back into the canvas. The file holds the canvas at half
// size, so it is drawn at twice its size. A missing, unreadable or empty drawing leaves the canvas
// as it is, and the pad still works.
void DraftTool::reloadDrawing()
{
    const std::string file = drawingFile(questionId_);
    if (file.empty()) {
        CCLog("DraftTool: question id \"%s\" names no drawing", questionId_.c_str());
        return;
    }
    if (!isFileInWritablePath(file) || !canvas()) return;
    const std::string full = CCFileUtils::sharedFileUtils()->getWritablePath() + file;
    // The file is rewritten on every close; never show an older copy.
    CCTextureCache::sharedTextureCache()->removeTextureForKey(full.c_str());
    CCImage picture;
    if (!picture.initWithImageFile(full.c_str())) {
        CCLog("DraftTool: could not read %s", full.c_str());
        return;
    }
    // Only the part of the picture that holds strokes goes back into the
    // canvas: the rest is transparent, and drawing it too at twice its size
    // would write every page of the canvas (12 MiB) and have the pad show and
    // scale the whole canvas.
    int x0, y0, x1, y1;
    if (!strokesArea(picture, x0, y0, x1, y1)) return;
    CCTexture2D* texture = new CCTexture2D();
    if (!texture->initWithImage(&picture)) {
        texture->release();
        CCLog("DraftTool: could not read %s", full.c_str());
        return;
    }
    // The sprite takes its own reference. Neither is added to the scene, so both go away with the
    // autorelease pool after the drawing below.
    texture->autorelease();
    CCSprite* drawing =
        CCSprite::createWithTexture(texture, CCRect((float)x0, (float)y0, (float)(x1 - x0), (float)(y1 - y0)));
    if (!drawing) return;
    // The whole picture at twice its size, its middle at (1024, screenHeight),
    // fills the canvas: the part goes where it lies in the whole.
    const float dx = (x0 + x1) / 2.f - picture.getWidth() / 2.f, dy = picture.getHeight() / 2.f - (y0 + y1) / 2.f;
    // Rows count downwards but the canvas's y counts upwards, hence the swapped difference in dy.
    // For x 98 to 202 and y 48 to 62 in a 1024 x 768 picture, dx is 150 - 512 = -362 and dy is 384
    // - 55 = 329, so the part's middle goes to (300, screenHeight + 658).
    drawing->setScale(2);
    drawing->setPosition(ccp(1024 + 2 * dx, screenHeight + 2 * dy));
    // This call flushes any waiting stamps before drawing is redirected, so the canvas() call
    // after the visit finds none to draw.
    canvas()->begin();
    drawing->visit();
    canvas()->end();
}

// Slides pens and close button to the left, the upper buttons and slider upwards, and shows the
// edge handles instead. The moves are relative, so hideBar() and showBar() have to alternate: two
// hides in a row would carry the controls 300 away and one show would bring them only halfway
// back. The bar's own button stays put, as it is the way back.
void DraftTool::hideBar()
{
    barHidden = true;
    for (int tag = TAG_HANDLE_TOP; tag <= TAG_HANDLE_LEFT; ++tag)
        if (CCNode* handle = getChildByTag(tag)) handle->setVisible(true);
    for (int tag = TAG_ERASER; tag <= TAG_PEN_LAST; ++tag)
        if (CCNode* pen = menu->getChildByTag(tag)) pen->runAction(CCMoveBy::create(kSlideSeconds, ccp(-kBarSlide, 0)));
    if (CCNode* close = menu->getChildByTag(TAG_CLOSE))
        close->runAction(CCMoveBy::create(kSlideSeconds, ccp(-kBarSlide, 0)));
    for (int tag = TAG_CLEAR; tag <= TAG_DEMOS; ++tag)
        if (CCNode* button = menu->getChildByTag(tag))
            button->runAction(CCMoveBy::create(kSlideSeconds, ccp(0, kBarSlide)));
    if (sliderLine) sliderLine->runAction(CCMoveBy::create(kSlideSeconds, ccp(0, kBarSlide)));
    setToggle(TAG_BAR, 1);
}

void DraftTool::showBar()
{
    barHidden = false;
    for (int tag = TAG_HANDLE_TOP; tag <= TAG_HANDLE_LEFT; ++tag)
        if (CCNode* handle = getChildByTag(tag)) handle->setVisible(false);
    for (int tag = TAG_ERASER; tag <= TAG_PEN_LAST; ++tag)
        if (CCNode* pen = menu->getChildByTag(tag)) pen->runAction(CCMoveBy::create(kSlideSeconds, ccp(kBarSlide, 0)));
    if (CCNode* close = menu->getChildByTag(TAG_CLOSE))
        close->runAction(CCMoveBy::create(kSlideSeconds, ccp(kBarSlide, 0)));
    for (int tag = TAG_CLEAR; tag <= TAG_DEMOS; ++tag)
        if (CCNode* button = menu->getChildByTag(tag))
            button->runAction(CCMoveBy::create(kSlideSeconds, ccp(0, -kBarSlide)));
    if (sliderLine) sliderLine->runAction(CCMoveBy::create(kSlideSeconds, ccp(0, -kBarSlide)));
    setToggle(TAG_BAR, 0);
}

// Sets the look only; no handler is called. A press has already advanced the toggle by itself, so
// the handlers use this to make the picture agree with the state. A tag whose button was not made
// is ignored.
void DraftTool::setToggle(int tag, unsigned index)
{
    if (CCMenuItemToggle* item = dynamic_cast<CCMenuItemToggle*>(menu->getChildByTag(tag)))
        item->setSelectedIndex(index);
}

// Valid only while zoomedOut is set, since savedCanvasPosition is filled on entering the half-size
// view. Both callers test that first.
void DraftTool::returnToFullSize()
{
    if (CCRenderTexture* c = canvas()) {
        c->setScale(1);
        c->setPosition(savedCanvasPosition);
    }
    zoomedOut = false;
    setToggle(TAG_ZOOM, 0);
}

void DraftTool::onMenuItem(CCObject* sender)
{
    CCNode* item = dynamic_cast<CCNode*>(sender);
    if (!item) return;
    switch (item->getTag()) {
    case TAG_CLOSE:
        closeAndSave();
        break;
    case TAG_BAR:
        if (barHidden)
            showBar();
        else
            hideBar();
        break;
    case TAG_CLEAR:
        // Stamps still waiting are drawn by canvas() first and so wiped as well; otherwise they
        // would turn up on the cleared canvas in the next frame.
        if (canvas()) canvas()->clear(0, 0, 0, 0);
        showToast("clear");
        break;
    case TAG_MOVE:
        if (moveMode) {
            moveMode = false;
            setToggle(TAG_MOVE, 0);
            showToast("write");
        } else {
            // Move mode and the half-size view exclude each other: followTouch() does not move a
            // canvas that is zoomed out, so each mode ends the other on entry.
            if (zoomedOut) returnToFullSize();
            moveMode = true;
            setToggle(TAG_MOVE, 1);
            showToast("move");
        }
        break;
    case TAG_ZOOM:
        if (zoomedOut) {
            returnToFullSize();
            showToast("enlarge");
        } else {
            if (moveMode) {
                moveMode = false;
                setToggle(TAG_MOVE, 0);
            }
            if (CCRenderTexture* c = canvas()) {
                // Kept for returnToFullSize(), so that the view comes back to the part of the
                // canvas it showed before.
                savedCanvasPosition = c->getPosition();
                c->setScale(0.5f);
                c->setPosition(ccp(screenWidth / 2, screenHeight / 2));
            }
            zoomedOut = true;
            setToggle(TAG_ZOOM, 1);
            showToast("narrow");
        }
        break;
    case TAG_CALCULATOR:
        // The panel's presence is the state: the button removes an open calculator and otherwise
        // adds one above the pad and the menu.
        if (getChildByTag(TAG_CALCULATOR_PANEL)) {
            removeChildByTag(TAG_CALCULATOR_PANEL, true);
        } else if (Tools_Calculator* calculator = Tools_Calculator::createAt(ccp(300, 384), 500)) {
            addChild(calculator, 2, TAG_CALCULATOR_PANEL);
        }
        break;
    case TAG_DEMOS:
        // This scene stays on the stack below, with its strokes unsaved but intact, and continues
        // when the demonstrations are popped.
        CCDirector::sharedDirector()->pushScene(
            Demo::scene(snapshotPath_, practiceId_, practiceDemo_, questionId_, questionDemo_, userId_, loginKey_));
        break;
    default:
        break;
    }
}

// Draws the canvas into a 1024 x 768 picture, saves it and leaves the screen. An empty canvas is
// saved too, so a cleared page replaces the old drawing. The scene is popped whether or not the
// saving worked; a failed write shows only in the log.
void DraftTool::closeAndSave()
{
    const std::string file = drawingFile(questionId_);
    CCRenderTexture* c = canvas();
    if (!file.empty() && c) {
        CCRenderTexture* picture = CCRenderTexture::create(1024, 768);
        if (picture) {
            picture->setPosition(ccp(screenWidth / 2, screenHeight / 2));
            // The canvas may be moved or zoomed out at this moment. Its scale and position are set
            // for the picture and put back afterwards, so neither affects what is saved.
            const float scale = c->getScale();
            const CCPoint position = c->getPosition();
            // The whole canvas at half size fills the picture exactly.
            c->setScale(0.5f);
            c->setPosition(ccp(screenWidth / 2 - designOffsetX, screenHeight / 2));
            picture->begin();
            c->visit();
            picture->end();
            c->setScale(scale);
            c->setPosition(position);
            // Written beside the old drawing first, so a failed write never
            // leaves the question with half a picture.
            const std::string partial = "DraftTool/" + questionId_ + ".part.png";
            // saveToFile() puts the writable path in front by itself, while rename() and remove()
            // need the full path. The rename is tried only after a successful save, and on either
            // failure the partial file is removed and the earlier drawing stays.
            const std::string folder = CCFileUtils::sharedFileUtils()->getWritablePath();
            if (!picture->saveToFile(partial.c_str(), kCCImageFormatPNG) ||
                std::rename((folder + partial).c_str(), (folder + file).c_str()) != 0) {
                CCLog("DraftTool: could not keep the drawing as %s", file.c_str());
                std::remove((folder + partial).c_str());
            }
        }
    }
    CCDirector::sharedDirector()->popScene();
}

void DraftTool::showToast(const char* key)
{
    // A toast still on its way gives up the tag but plays on, and its own sequence removes it at
    // the end; quick presses can therefore show several at once.
    if (CCNode* old = getChildByTag(kToastTag)) old->setTag(-1);
    CCLabelTTF* toast = CCLabelTTF::create(LanguagePack::getStringForKey(key).c_str(), "Arial-BoldMT", 80);
    if (!toast) return;
    toast->setPosition(ccp(screenWidth / 2, screenHeight / 2));
    toast->setColor(ccc3(255, 200, 100));
    toast->setOpacity(180);
    addChild(toast, 3, kToastTag);
    toast->runAction(CCSequence::create(CCSpawn::create(CCMoveBy::create(2, ccp(0, 200)), CCFadeOut::create(2), NULL),
                                        CCCallFuncN::create(this, callfuncN_selector(DraftTool::removeToast)), NULL));
}

void DraftTool::removeToast(CCNode* toast)
{
    if (toast) toast->removeFromParentAndCleanup(true);
}

void DraftTool::onPenSelected(CCObject* sender)
{
    CCNode* item = dynamic_cast<CCNode*>(sender);
    if (!item) return;
    // In move mode the layer claims the touches, so the chosen pen could not draw until that mode
    // ends.
    if (moveMode) {
        moveMode = false;
        setToggle(TAG_MOVE, 0);
    }
    currentPen = item->getTag() - TAG_ERASER;
    // All seven are set afresh. The press has flipped the chosen toggle, and pressing the pen
    // already in use would otherwise leave it looking unused.
    for (int tag = TAG_ERASER; tag <= TAG_PEN_LAST; ++tag) setToggle(tag, tag - TAG_ERASER == currentPen ? 1 : 0);
    if (pad_) pad_->setBrush(currentPen);
}

void DraftTool::setKnobPicture(const char* picture)
{
    if (!sliderKnob) return;
    // Only the texture is exchanged; the sprite keeps the rectangle it was made with, so the
    // knob's pictures need the same size.
    if (CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(picture)) sliderKnob->setTexture(texture);
}

// Notes whether a touch starts within 25 of an edge and darkens that edge's handle. The sides are
// tested before bottom and top, so a corner touch at (10, 10) counts as left. A touch at exactly
// 25 is already away from the edge.
void DraftTool::checkEdge(const CCPoint& at)
{
    const float W = screenWidth, H = screenHeight;
    int handle = 0;
    if (at.x < kEdge)
        handle = TAG_HANDLE_LEFT;
    else if (at.x > W - kEdge)
        handle = TAG_HANDLE_RIGHT;
    else if (at.y < kEdge)
        handle = TAG_HANDLE_BOTTOM;
    else if (at.y > H - kEdge)
        handle = TAG_HANDLE_TOP;
    awayFromEdges = handle == 0;
    if (handle)
        if (CCSprite* sprite = dynamic_cast<CCSprite*>(getChildByTag(handle))) sprite->setColor(kHandleTouched);
}

bool DraftTool::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    const CCPoint at = touch->getLocation();
    touchStart = at;
    // followTouch() adds the finger's whole way since touchStart to this position rather than
    // small steps, so running into a limit and coming back builds up no drift.
    canvasStart = canvas() ? canvas()->getPosition() : CCPointZero;
    checkEdge(at);
    // The bounding box is in the layer's coordinates and moves along with the line as the bar
    // slides.
    onSlider = sliderLine && sliderLine->boundingBox().containsPoint(convertToNodeSpace(at));
    if (onSlider) setKnobPicture("demo_Recording_opacity.png");
    // Returning false leaves the touch to the pad, which then draws with it. In writing mode that
    // is the case away from the edges and the slider.
    return moveMode || !awayFromEdges || onSlider;
}

void DraftTool::followTouch(const CCPoint& at)
{
    if (onSlider) {
        const float x = std::max(kKnobMinX, std::min(kKnobMaxX, sliderLine->convertToNodeSpace(at).x));
        if (snapshot) snapshot->setOpacity(static_cast<GLubyte>(opacityForKnob(x)));
        if (sliderKnob) sliderKnob->setPosition(ccp(x, 40));
        return;
    }
    // Outside move mode, only a touch that began at an edge moves the canvas. The half-size view
    // shows the canvas whole, so it stays where it is.
    if (zoomedOut || (awayFromEdges && !moveMode) || !canvas()) return;
    const CCPoint moved = ccpAdd(canvasStart, ccpSub(at, touchStart));
    const float W = screenWidth, H = screenHeight;
    // The limits keep the 2048 x 1536 canvas over the window. With its middle at x = 1024 its left
    // edge is at 0, and at W - 1024 its right edge is at W. At y = 0 the upper half shows, at y =
    // H the lower. From (1024, 0), a drag by (-100, 50) in a 1024 x 768 window gives (924, 50).
    canvas()->setPosition(ccp(std::max(W - 1024, std::min(1024.f, moved.x)), std::max(0.f, std::min(H, moved.y))));
}

void DraftTool::ccTouchMoved(CCTouch* touch, CCEvent*) { followTouch(touch->getLocation()); }

void DraftTool::ccTouchEnded(CCTouch* touch, CCEvent*)
{
    for (int tag = TAG_HANDLE_TOP; tag <= TAG_HANDLE_LEFT; ++tag)
        if (CCSprite* handle = dynamic_cast<CCSprite*>(getChildByTag(tag))) handle->setColor(kHandleColour);
    setKnobPicture("demo_Recording_opacity-focus.png");
    // The last place is followed before onSlider is cleared; the other way round, the end of a
    // slider drag would be taken for a move of the canvas or dropped.
    followTouch(touch->getLocation());
    onSlider = false;
}
