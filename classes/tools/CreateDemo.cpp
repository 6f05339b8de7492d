/*
 * Builds the recorder's page in two steps: `scene` makes the layer, stores its ids, then has
 * `buildUi` create the pictures, the menu and the `Recording` surface. Menu items report to
 * `onMenu` or `onPen`, while `ccTouchBegan` claims only touches that pan the canvas or move the
 * opacity slider and lets the others pass to later handlers. An upload runs from `postSave` to
 * `onSaveReply`, with `saving` blocking a second one in between. `leaving` is set once a scene
 * change is requested; from then on menu presses, new uploads and late replies are ignored.
 */
#include "tools/CreateDemo.h"

#include <algorithm>
#include <cstdio>

#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/MEMessageBox.h"
#include "app/Utils.h"
#include "base/CCJsonText.h"
#include "network/UrlEncode.h"
#include "tools/Demo.h"
#include "tools/Recording.h"

USING_NS_CC;
USING_NS_CC_EXT;

namespace {
const float kSlideSeconds = 1.f;
// Width of the strip along each side of the screen where a touch pans the canvas even outside move
// mode.
const float kEdge = 20.f;
// The handle's travel. `slide` and `opacityForHandle` clamp to the same two ends, so the handle's
// place and the picture's opacity agree.
const float kHandleMinX = 640.f, kHandleMaxX = 780.f, kSliderY = 56.f;
const ccColor3B kHandleTouched = {130, 100, 30};

// Index 0 shows the first pair of pictures and index 1 the second. The two items carry no handler
// of their own, since the toggle calls `handler`. Null when either item can't be made, and callers
// then leave that button out.
CCMenuItemToggle* toggleOf(CCObject* target, SEL_MenuHandler handler, const char* first, const char* firstPressed,
                           const char* second, const char* secondPressed)
{
    CCMenuItemImage* a = CCMenuItemImage::create(first, firstPressed);
    CCMenuItemImage* b = CCMenuItemImage::create(second, secondPressed);
    if (!a || !b) return nullptr;
    return CCMenuItemToggle::createWithTarget(target, handler, a, b, NULL);
}

// Some callers name the page's picture with an "e" after ".png", as saved
// pictures are named on another platform; the file is always read from the
// path it was saved to.
std::string existingPicturePath(const std::string& path)
{
    // For example "a.pnge" becomes "a.png", but only when no file exists under the longer name. A
    // path that is nothing but the suffix is left alone.
    const std::string odd = ".pnge";
    if (path.size() > odd.size() && path.compare(path.size() - odd.size(), odd.size(), odd) == 0 &&
        !CCFileUtils::sharedFileUtils()->isFileExist(path))
        return path.substr(0, path.size() - 1);
    return path;
}
}  // namespace

// The fields are filled before `buildUi`, and the layer joins the scene last. If the layer can't
// be made the caller still gets an empty scene; if the scene can't be made it gets null.
CCScene* CreateDemo::scene(std::string snapshotPath, std::string questionId, std::string userId)
{
    CCScene* scene = CCScene::create();
    CreateDemo* layer = CreateDemo::create();
    if (!scene || !layer) return scene;
    layer->snapshotPath_ = snapshotPath;
    layer->questionId_ = questionId;
    layer->userId_ = userId;
    layer->buildUi(snapshotPath);
    scene->addChild(layer, 0);
    return scene;
}

CreateDemo* CreateDemo::create()
{
    CreateDemo* layer = new CreateDemo();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Resets flags only. A layer that comes straight from `create` has no menu, surface or slider
// until `buildUi` has run.
bool CreateDemo::init()
{
    if (!CCLayer::init()) return false;
    moveMode = false;
    toolbarHidden = false;
    sliderDragging = false;
    atEdge = false;
    saving = false;
    return true;
}

// Priority 0 comes after the menu's own handler, so buttons get a touch first. With swallowing on,
// a touch that `ccTouchBegan` accepts goes no further, while a refused one is offered to the
// handlers behind this layer.
void CreateDemo::onEnter()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
    CCLayer::onEnter();
}

void CreateDemo::onExit()
{
    // The dispatcher holds a reference to its delegates, so without this the layer would stay
    // alive and keep receiving touches after it left the screen.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    CCLayer::onExit();
}

// Linear from 0 at x = 640 to 255 at x = 780, with the fraction cut off: x = 710 gives 70 / 140 ·
// 255 = 127.5, so 127. Positions beyond either end count as that end.
int CreateDemo::opacityForHandle(float x)
{
    const int clamped =
        std::max(static_cast<int>(kHandleMinX), std::min(static_cast<int>(kHandleMaxX), static_cast<int>(x)));
    return static_cast<int>((clamped - kHandleMinX) / (kHandleMaxX - kHandleMinX) * 255);
}

void CreateDemo::buildUi(const std::string& snapshotPath)
{
    const float W = screenWidth, H = screenHeight;
    CCLog("DBG:->%s", snapshotPath.c_str());

    // Drops any cached texture first, so that a picture saved again under the same path is read
    // from disk and not shown in its earlier state.
    CCTextureCache::sharedTextureCache()->removeTextureForKey(existingPicturePath(snapshotPath).c_str());
    snapshot = snapshotPath.empty() ? nullptr : CCSprite::create(existingPicturePath(snapshotPath).c_str());
    if (snapshot) {
        snapshot->setPosition(ccp(W / 2, H / 2));
        snapshot->setOpacity(50);
        // Depth order from the back: background -3, drawing surface -2, picture -1, controls 0.
        // The picture lies in front of the strokes, which show through it because it is nearly
        // transparent.
        addChild(snapshot, -1);
    } else {
        // The pupil still draws on the plain board.
        CCLog("CreateDemo: no picture of the question at %s", snapshotPath.c_str());
    }
    opacity = 50;

    if (CCLayerColor* background = CCLayerColor::create(ccc4(33, 51, 50, 255), 1366, 768)) {
        background->setPosition(CCPointZero);
        addChild(background, -3);
    }

    // One handle for each screen side. The anchor at the middle of the picture's bottom edge sits
    // on the screen's border, and the rotation turns the picture's top inwards, e.g. 180 at the
    // top makes it point down. They stay invisible until `hideToolbar` shows them.
    struct Handle {
        int tag;
        float rotation, x, y;
    } handles[] = {{TAG_HANDLE_TOP, 180, W / 2, 768},
                   {TAG_HANDLE_BOTTOM, 0, W / 2, 0},
                   {TAG_HANDLE_RIGHT, -90, W, 384},
                   {TAG_HANDLE_LEFT, 90, 0, 384}};
    for (const Handle& h : handles) {
        CCSprite* handle = CCSprite::create("demo-Recording_handle.png");
        if (!handle) continue;
        handle->setAnchorPoint(ccp(0.5f, 0));
        handle->setRotation(h.rotation);
        handle->setPosition(ccp(h.x, h.y));
        handle->setVisible(false);
        addChild(handle, 0, h.tag);
    }

    menu = CCMenu::create();
    // With the menu at the origin, the item positions below are plain screen coordinates.
    menu->setPosition(CCPointZero);
    addChild(menu, 0);
    const SEL_MenuHandler onItem = menu_selector(CreateDemo::onMenu);
    if (CCMenuItemImage* clear =
            CCMenuItemImage::create("demo_Recording_del.png", "demo_Recording_del-focus.png", this, onItem)) {
        clear->setPosition(ccp(490, 56));
        menu->addChild(clear, 0, TAG_CLEAR);
    }
    if (CCMenuItemImage* upload =
            CCMenuItemImage::create("demo_Recording_save.png", "demo_Recording_save-focus.png", this, onItem)) {
        upload->setPosition(ccp(290, 56));
        menu->addChild(upload, 0, TAG_UPLOAD);
    }
    if (CCMenuItemToggle* move = toggleOf(this, onItem, "demo_Recording_move.png", "demo_Recording_move-focus.png",
                                          "demo_Recording_move-focus.png", "demo_Recording_move.png")) {
        move->setPosition(ccp(390, 56));
        menu->addChild(move, 0, TAG_MOVE);
    }
    if (CCMenuItemImage* back = CCMenuItemImage::create("back.png", "back-act.png", this, onItem)) {
        back->setAnchorPoint(ccp(0, 1));
        back->setPosition(ccp(0, 768));
        menu->addChild(back, 0, TAG_BACK);
    }
    if (CCMenuItemToggle* hide = toggleOf(this, onItem, "demo_Recording_hide.png", "demo_Recording_hide-act.png",
                                          "demo_Recording_show.png", "demo_Recording_show-act.png")) {
        hide->setAnchorPoint(ccp(0, 1));
        hide->setPosition(ccp(0, 92.16f));
        menu->addChild(hide, 0, TAG_HIDE);
    }

    surface = Recording::create(this, 1024, 768, 0, 0);
    if (surface) addChild(surface, -2);

    sliderLine = CCSprite::create("demo_Recording_opacity-line.png");
    if (sliderLine) {
        sliderLine->setPosition(ccp(680, kSliderY));
        addChild(sliderLine, 0);
    }
    sliderHandle = CCSprite::create("demo_Recording_opacity.png");
    if (sliderHandle) {
        sliderHandle->setPosition(ccp(695, kSliderY));
        addChild(sliderHandle, 0);
    }
    buildColourButtons();
}

// Needs `menu`, so `buildUi` calls it after creating that. A button's tag is `TAG_ERASER` plus its
// type: 0 for the eraser, 1 to 6 for the pens. `currentType` starts at -1, so at first no button
// is shown as selected.
void CreateDemo::buildColourButtons()
{
    const SEL_MenuHandler onPen = menu_selector(CreateDemo::onPen);
    if (CCMenuItemToggle* eraser = toggleOf(this, onPen, "Draft_eraser.png", "Draft_eraser_focus.png",
                                            "Draft_eraser_focus.png", "Draft_eraser.png")) {
        eraser->setAnchorPoint(ccp(0, 1));
        eraser->setPosition(ccp(0, 652.8f));
        eraser->setSelectedIndex(currentType == 0 ? 1 : 0);
        menu->addChild(eraser, 0, TAG_ERASER);
    }
    for (int i = 1; i <= 6; ++i) {
        char rest[48], pressed[48];
        std::snprintf(rest, sizeof rest, "Draft_color%d.png", i);
        std::snprintf(pressed, sizeof pressed, "Draft_color%d_focus.png", i);
        // The mirroring below is applied to the toggle's items, not to the toggle: a node scales
        // about its anchor, and the toggle's is at its left edge on x = 0, so flipping the whole
        // would throw it off the screen.
        CCMenuItemToggle* pen = toggleOf(this, onPen, rest, pressed, pressed, rest);
        if (!pen) continue;
        // The pictures point left; mirrored, the crayons point into the page.
        if (CCArray* items = pen->getSubItems())
            for (unsigned k = 0; k < items->count(); ++k) static_cast<CCNode*>(items->objectAtIndex(k))->setScaleX(-1);
        const float h = pen->getContentSize().height;
        pen->setAnchorPoint(ccp(0, 0.5f));
        // Pens stack upwards, 1.4 picture heights apart. With a height of 50, pen 1 sits at y =
        // 138.24 and pen 3 at 138.24 + 2 · 70 = 278.24.
        pen->setPosition(ccp(0, 138.24f + (i - 1) * 1.4f * h));
        pen->setSelectedIndex(i == currentType ? 1 : 0);
        menu->addChild(pen, 0, TAG_ERASER + i);
    }
}

// Changes only the picture shown; selecting an index from code doesn't call the item's handler, so
// `onPen` and `onMenu` can use it without calling themselves again. An absent button is skipped.
void CreateDemo::setToggle(int tag, unsigned index)
{
    if (!menu) return;
    if (CCMenuItemToggle* item = dynamic_cast<CCMenuItemToggle*>(menu->getChildByTag(tag)))
        item->setSelectedIndex(index);
}

void CreateDemo::onPen(CCObject* sender)
{
    CCNode* item = dynamic_cast<CCNode*>(sender);
    if (!item) return;
    moveMode = false;
    currentType = item->getTag() - TAG_ERASER;
    // A toggle flips itself before its handler runs, so a press on the pen already in use would
    // unselect it. Setting all seven from `currentType` keeps exactly the chosen one selected.
    for (int tag = TAG_ERASER; tag <= TAG_ERASER + 6; ++tag) setToggle(tag, tag - TAG_ERASER == currentType ? 1 : 0);
    if (surface) surface->setType(currentType);
}

void CreateDemo::onMenu(CCObject* sender)
{
    CCNode* item = dynamic_cast<CCNode*>(sender);
    if (!item || leaving) return;
    switch (item->getTag()) {
    case TAG_CLEAR:
        // Both must go: the document is what an upload sends, and the canvas is cleared separately
        // from it.
        if (surface) {
            surface->getDocument()->clearLines();
            surface->clearCanvas();
        }
        flashText(LanguagePack::getStringForKey("clear"));
        break;
    case TAG_UPLOAD:
        if (surface) postSave(buildSaveBody(surface->getDocument()->toCompactString()));
        break;
    case TAG_MOVE:
        // The toggle has already flipped by now, so its index is set outright to make the picture
        // follow `moveMode`.
        if (moveMode) {
            moveMode = false;
            setToggle(TAG_MOVE, 0);
            flashText(LanguagePack::getStringForKey("write"));
        } else {
            moveMode = true;
            setToggle(TAG_MOVE, 1);
            flashText(LanguagePack::getStringForKey("move"));
        }
        break;
    case TAG_BACK:
        // Set before the pop, because the scene changes only on a later frame; a second press
        // before then would pop the page below as well.
        leaving = true;
        CCDirector::sharedDirector()->popScene();
        break;
    case TAG_HIDE:
        if (toolbarHidden)
            showToolbar();
        else
            hideToolbar();
        break;
    default:
        break;
    }
}

void CreateDemo::flashText(const std::string& text)
{
    // A flash still on screen gives up its tag but finishes its own animation and removal, so
    // quick presses can show several labels while the tag belongs to the newest.
    if (CCNode* old = getChildByTag(TAG_FLASH)) old->setTag(-1);
    CCLabelTTF* label = CCLabelTTF::create(text.c_str(), "Arial-BoldMT", 80);
    if (!label) return;
    label->setPosition(ccp(512, 384));
    label->setColor(ccc3(255, 200, 100));
    label->setOpacity(180);
    addChild(label, 3, TAG_FLASH);
    label->runAction(CCSequence::create(CCSpawn::create(CCMoveBy::create(2, ccp(0, 200)), CCFadeOut::create(2), NULL),
                                        CCCallFuncN::create(this, callfuncN_selector(CreateDemo::removeFlash)), NULL));
}

void CreateDemo::removeFlash(CCNode* label)
{
    if (label) label->removeFromParentAndCleanup(true);
}

// Slides the controls by relative moves, which `showToolbar` undoes with the opposite ones, so the
// distances and the lists of tags in the two must match. The loops rely on the handle tags and the
// pen tags being consecutive. The hide button itself stays put, as it is the way back.
void CreateDemo::hideToolbar()
{
    toolbarHidden = true;
    for (int tag = TAG_HANDLE_TOP; tag <= TAG_HANDLE_LEFT; ++tag)
        if (CCNode* handle = getChildByTag(tag)) handle->setVisible(true);
    const CCPoint down = ccp(0, -100), aside = ccp(-100, 0);
    for (int tag : {TAG_UPLOAD, TAG_MOVE, TAG_CLEAR})
        if (CCNode* n = menu->getChildByTag(tag)) n->runAction(CCMoveBy::create(kSlideSeconds, down));
    if (sliderLine) sliderLine->runAction(CCMoveBy::create(kSlideSeconds, down));
    if (sliderHandle) sliderHandle->runAction(CCMoveBy::create(kSlideSeconds, down));
    for (int tag = TAG_ERASER; tag <= TAG_ERASER + 6; ++tag)
        if (CCNode* n = menu->getChildByTag(tag)) n->runAction(CCMoveBy::create(kSlideSeconds, aside));
    if (CCNode* back = menu->getChildByTag(TAG_BACK)) back->runAction(CCMoveBy::create(kSlideSeconds, aside));
    setToggle(TAG_HIDE, 1);
}

void CreateDemo::showToolbar()
{
    toolbarHidden = false;
    for (int tag = TAG_HANDLE_TOP; tag <= TAG_HANDLE_LEFT; ++tag)
        if (CCNode* handle = getChildByTag(tag)) handle->setVisible(false);
    const CCPoint up = ccp(0, 100), back = ccp(100, 0);
    for (int tag : {TAG_UPLOAD, TAG_MOVE, TAG_CLEAR})
        if (CCNode* n = menu->getChildByTag(tag)) n->runAction(CCMoveBy::create(kSlideSeconds, up));
    if (sliderLine) sliderLine->runAction(CCMoveBy::create(kSlideSeconds, up));
    if (sliderHandle) sliderHandle->runAction(CCMoveBy::create(kSlideSeconds, up));
    for (int tag = TAG_ERASER; tag <= TAG_ERASER + 6; ++tag)
        if (CCNode* n = menu->getChildByTag(tag)) n->runAction(CCMoveBy::create(kSlideSeconds, back));
    if (CCNode* b = menu->getChildByTag(TAG_BACK)) b->runAction(CCMoveBy::create(kSlideSeconds, back));
    setToggle(TAG_HIDE, 0);
}

// ---------------------------------------------------------------- touches

bool CreateDemo::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    const CCPoint at = touch->getLocation();
    touchStart = at;
    // The start of the touch and of the canvas are kept together, so `pan` can work from the total
    // movement and not add up small steps.
    canvasStart = (surface && surface->getCanvas()) ? surface->getCanvas()->getPosition() : CCPointZero;
    int edge = 0;
    // The sides are tested before bottom and top, so a touch in a corner, say (5, 5), counts as
    // left. The strips work whether or not the handles are visible.
    if (at.x < kEdge)
        edge = TAG_HANDLE_LEFT;
    else if (at.x > screenWidth - kEdge)
        edge = TAG_HANDLE_RIGHT;
    else if (at.y < kEdge)
        edge = TAG_HANDLE_BOTTOM;
    else if (at.y > 768 - kEdge)
        edge = TAG_HANDLE_TOP;
    atEdge = edge != 0;
    if (edge)
        if (CCSprite* handle = dynamic_cast<CCSprite*>(getChildByTag(edge))) handle->setColor(kHandleTouched);
    // Uses the line's current box, so the slider can't be caught at its old place after the
    // toolbar has slid away.
    if (sliderLine && sliderLine->boundingBox().containsPoint(at)) {
        sliderDragging = true;
        if (sliderHandle)
            if (CCTexture2D* t = CCTextureCache::sharedTextureCache()->addImage("demo_Recording_opacity.png"))
                sliderHandle->setTexture(t);
        return true;
    }
    // False leaves the touch to other handlers, and this layer then gets no move or end events for
    // it.
    return moveMode || atEdge;
}

// Cuts x to a whole number within the handle's travel, then sets picture and handle from that one
// value: a finger at 900 puts the handle at 780 and the opacity at 255. The handle's height is
// kept.
void CreateDemo::slide(const CCPoint& location)
{
    const int x = static_cast<int>(
        std::max(kHandleMinX, std::min(kHandleMaxX, static_cast<float>(static_cast<int>(location.x)))));
    opacity = opacityForHandle(static_cast<float>(x));
    if (snapshot) snapshot->setOpacity(static_cast<GLubyte>(opacity));
    if (sliderHandle) sliderHandle->setPosition(ccp(x, sliderHandle->getPositionY()));
}

// Canvas position = its start + finger movement: from (500, 200), a drag of (60, 30) gives (560,
// 230) and the offset (464, 230). The clamp keeps x between `screenWidth` - 1024 and 1024 and y
// between 0 and 768. Position and offset must change together, since the surface is told the shift
// separately.
void CreateDemo::pan(const CCPoint& location)
{
    if (!surface || !surface->getCanvas()) return;
    CCPoint p = ccpAdd(ccpSub(location, touchStart), canvasStart);
    p.x = std::max(screenWidth - 1024, std::min(1024.f, p.x));
    p.y = std::max(0.f, std::min(768.f, p.y));
    surface->getCanvas()->setPosition(p);
    surface->setOffset(1024 - static_cast<int>(p.x), static_cast<int>(p.y));
}

void CreateDemo::ccTouchMoved(CCTouch* touch, CCEvent*)
{
    // `sliderDragging` is decided when the touch begins, so a finger that strays off the line
    // keeps moving the slider and doesn't start to pan.
    if (sliderDragging)
        slide(touch->getLocation());
    else
        pan(touch->getLocation());
}

void CreateDemo::ccTouchEnded(CCTouch* touch, CCEvent*)
{
    if (sliderDragging) {
        slide(touch->getLocation());
        if (sliderHandle)
            if (CCTexture2D* t = CCTextureCache::sharedTextureCache()->addImage("demo_Recording_opacity-focus.png"))
                sliderHandle->setTexture(t);
        sliderDragging = false;
        return;
    }
    // Applies the final position, which may differ from that of the last move event. All four
    // handles then go back to white, as the one that was tinted isn't remembered.
    pan(touch->getLocation());
    for (int tag = TAG_HANDLE_TOP; tag <= TAG_HANDLE_LEFT; ++tag)
        if (CCSprite* handle = dynamic_cast<CCSprite*>(getChildByTag(tag))) handle->setColor(ccWHITE);
}

// ---------------------------------------------------------------- upload

std::string CreateDemo::buildSaveBody(const std::string& text) const
{
    // The ids as every other request sends them; the document travels nearly as written.
    return formBody({{"user_id", currentUserId}, {"key", sessionKey}, {"question_id", questionId_}},
                    ValueEncoding::Query) +
           "&" + formBody("demo", text);
}

// Does nothing while an upload is under way or the page is being left. A document without lines is
// refused with a message before `saving` is set, so the pupil can draw and try again.
void CreateDemo::postSave(const std::string& body)
{
    if (saving || leaving) return;
    if (!surface || surface->getDocument()->getLineCount() == 0) {
        MEMessageBox::create(LanguagePack::getStringForKey("no_data"), this, 257, 0);
        return;
    }
    saving = true;
    CCHttpRequest* request = new CCHttpRequest();
    request->setUrl(URL_SAVE_DEMOS.c_str());
    request->setRequestType(CCHttpRequest::kHttpPost);
    request->setRequestData(body.data(), static_cast<unsigned>(body.size()));
    request->setTag("POST test");
    // The request retains its target, so this layer outlives a press on back and `onSaveReply` can
    // still run on it.
    request->setResponseCallback(this, httpresponse_selector(CreateDemo::onSaveReply));
    CCHttpClient::getInstance()->send(request);
    // Gives up the reference from `new`; the client holds its own while the request is under way.
    request->release();
    if (CCSprite* loading = Utils::createLoadingSprite()) {
        loading->setPosition(ccp(screenWidth / 2, screenHeight / 2));
        addChild(loading, 5, TAG_SAVING);
    }
}

// `leaving` covers the time between asking for a scene change and the change itself; `isRunning`
// covers a layer that has left the stage in any other way.
bool CreateDemo::gone() { return leaving || !isRunning(); }

void CreateDemo::onSaveReply(CCHttpClient*, CCHttpResponse* response)
{
    // Done before any check, so each outcome takes the loading picture away and a failed upload
    // can be tried again.
    removeChildByTag(TAG_SAVING, true);
    saving = false;
    CCLog("The Response Code : %d .", response ? response->getResponseCode() : 0);
    if (gone()) {
        // The pupil went back meanwhile: the page below must stay.
        CCLog("CreateDemo: the upload reply came after the recorder was left; dropped");
        return;
    }
    if (!response || !response->isSucceed()) {
        MEMessageBox::create(LanguagePack::getStringForKey("network_problems"), this, 257, 0);
        return;
    }
    std::string body;
    if (const MappedBytes* data = response->getResponseData()) body.assign(data->begin(), data->end());
    // A reply that doesn't start with a brace, such as an HTML error page, is reported as
    // maintenance and never reaches the parser.
    if (body.empty() || body[0] != '{') {
        MEMessageBox::create(LanguagePack::getStringForKey("server_maintenance"), this, 257, 0);
        return;
    }
    CCLog("Server ritght");
    Json::Value reply;
    std::string status;
    if (parseJsonText(body, reply) && reply.isObject()) {
        // The status may come as the text "1" or the number 1; both end as "1". Unreadable JSON, a
        // missing status or one of another type leaves the string empty and so counts as a failed
        // save.
        const Json::Value& s = reply["status"];
        if (s.isString())
            status = s.asString();
        else if (s.isNumeric())
            status = std::to_string(jsonNumberToInt(s, 0));
    }
    if (status != "1") {
        MEMessageBox::create(LanguagePack::getStringForKey("save_failed"), this, 257, 0);
        return;
    }
    // Blocks the buttons until the new scene appears. Replacing, not pushing, keeps the depth of
    // the scene stack, so going back from the list leads to the page that was below the recorder.
    leaving = true;
    // A fresh list in the recorder's place lists what the server now keeps.
    CCDirector::sharedDirector()->replaceScene(
        Demo::scene(snapshotPath_, "", "", questionId_, "", userId_, sessionKey));
}
