/*
 * Shows one stored painting and carries out what the pupil asks of it. The scene function runs
 * init, sets the id, then loads the text, which starts the canvas and builds the bar; once the
 * painting has been read, paintingRead carries out an edit asked for meanwhile. Bar buttons report
 * to onButton, which picks the action by tag and restarts the hiding countdown. A deletion passes
 * from prompt to request to reply, and only an accepted reply removes the local traces and returns
 * to the gallery. The album picture is composed from the two pads' baked layers.
 */
#include "painting/PH_StepDraw_MyPainting.h"

#include <cstdio>

#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/PlatformHooks.h"
#include "base/CCJsonText.h"
#include "database/DBService.h"
#include "painting/PH_StepDraw_NewPainting.h"
#include "painting/PH_StepDraw_Sketchpad.h"
#include "painting/PaintingThumbnail.h"
#include "painting/EditorRules.h"
#include "painting/PaintingSaving.h"
#include "painting/PH_StepDraw_Gallery.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

constexpr int kGalleryOwnTab = 1;
constexpr float kBarSlideSeconds = 0.6f;
constexpr float kBarHideSeconds = 5;

// x is a fraction of the bar's width. The four values are the centres of equal quarters: on a bar
// 800 wide, 0.125 puts the first button at 100 and 0.375 the second at 300.
struct BarButton {
    int tag;
    float x;
    const char* caption;
    float fontSize;
};
const BarButton kBarButtons[] = {
    {PaintingViewer::kTagReplay, 0.125f, "replay", 33},
    {PH_StepDraw_MyPainting::kTagEdit, 0.375f, "edit", 33},
    {PH_StepDraw_MyPainting::kTagDelete, 0.625f, "delete", 33},
    {PH_StepDraw_MyPainting::kTagAlbum, 0.875f, "save_to_album", 22},
};

}  // namespace

CCScene* PH_StepDraw_MyPainting::scene(std::string paintingJson, std::string paintingId)
{
    CCScene* scene = CCScene::create();
    PH_StepDraw_MyPainting* view = new PH_StepDraw_MyPainting();
    if (!view->init()) {
        delete view;
        return scene;
    }
    view->autorelease();
    scene->addChild(view);
    // Set after init, which clears the id, and before anything can delete or save by it.
    view->paintingId = paintingId;
    view->loadPainting(std::move(paintingJson));
    return scene;
}

// Covers a view destroyed without cleanup having run; after cleanup the pointer is null and this
// does nothing.
PH_StepDraw_MyPainting::~PH_StepDraw_MyPainting() { CC_SAFE_RELEASE(autoHideAction); }

bool PH_StepDraw_MyPainting::init()
{
    if (!PaintingViewer::init()) return false;
    albumSaved = deletePending = barHidden = false;
    paintingId.clear();
    autoHideAction = CCSequence::create(
        CCDelayTime::create(kBarHideSeconds),
        CCCallFunc::create(this, callfunc_selector(PH_StepDraw_MyPainting::toggleBottomBar)), nullptr);
    // create returns an autoreleased action. Without this retain it would be freed once nothing
    // runs it, and startAutoHide could not run it again.
    CC_SAFE_RETAIN(autoHideAction);
    return true;
}

void PH_StepDraw_MyPainting::loadPainting(std::string json)
{
    // Copied before the text is moved into the canvas: the editor is later opened with this copy.
    paintingText = json;
    createCanvas(std::move(json));
    createButtons();
    if (!barHidden) startAutoHide();
}

void PH_StepDraw_MyPainting::createButtons()
{
    createBackButton(menu_selector(PH_StepDraw_MyPainting::onButton));
    bottomBar = CCSprite::create("PH_StepDraw_MyPainting_BottomBar.png");
    const CCSize bar = bottomBar->getContentSize();
    bottomBar->setAnchorPoint(ccp(0.5f, 1));
    // The anchor is the top edge, so a bar 100 high reaches up to 85 and its lowest 15 lie below
    // the screen. Hiding moves it down by 80, which leaves a strip of 5 in view.
    bottomBar->setPosition(ccp(screenWidth * 0.5f, 0.85f * bar.height));
    bottomBar->setOpacity(150);
    addChild(bottomBar, 1);
    buttonMenu = CCMenu::create();
    buttonMenu->setPosition(ccp(0, 0));
    bottomBar->addChild(buttonMenu);
    for (const BarButton& b : kBarButtons) {
        CCMenuItemImage* item =
            captionedButton(b.tag, b.caption, b.fontSize, menu_selector(PH_StepDraw_MyPainting::onButton));
        item->setPosition(ccp(bar.width * b.x, bar.height * 0.5f));
        buttonMenu->addChild(item);
    }
}

void PH_StepDraw_MyPainting::paintingRead()
{
    // Nothing to replay in a painting that could not be read.
    if (CCMenuItem* replay = getButton(kTagReplay); replay && painting->isDamaged()) {
        replay->setVisible(false);
        replay->setEnabled(false);
    }
    // Runs after the damage is known, so a postponed edit of an unreadable painting ends in the
    // message, not in the editor.
    if (editWhenRead) openInEditor();
    editWhenRead = false;
}

void PH_StepDraw_MyPainting::openInEditor()
{
    // Still being read: the wish is noted here and paintingRead calls this method again.
    if (!painting) {
        editWhenRead = true;
        return;
    }
    // An unread painting would be edited from an empty sheet, and its update
    // would replace the service's copy with that.
    if (painting->isDamaged()) {
        showMessage(LanguagePack::getStringForKey("painting_cannot_open"));
        return;
    }
    CCDirector::sharedDirector()->replaceScene(PH_StepDraw_NewPainting::scene(paintingText, paintingId));
}

CCMenuItem* PH_StepDraw_MyPainting::getButton(int tag) const
{
    // Searches the bottom bar's menu only; null before the bar is built or when no item there has
    // the tag.
    return buttonMenu ? dynamic_cast<CCMenuItem*>(buttonMenu->getChildByTag(tag)) : nullptr;
}

void PH_StepDraw_MyPainting::startAutoHide()
{
    if (!autoHideAction) return;
    // Stopping first makes the delay count from zero again, and an action that is still running
    // must not be run a second time.
    stopAction(autoHideAction);
    runAction(autoHideAction);
}

void PH_StepDraw_MyPainting::cleanup()
{
    // The kept action's callback holds this layer: it goes with the screen,
    // or the two would keep each other alive.
    if (autoHideAction) stopAction(autoHideAction);
    // Nulled as well as released, because startAutoHide, toggleBottomBar and the destructor test
    // the pointer.
    CC_SAFE_RELEASE_NULL(autoHideAction);
    PaintingViewer::cleanup();
}

void PH_StepDraw_MyPainting::onButton(CCObject* sender)
{
    CCNode* item = dynamic_cast<CCNode*>(sender);
    if (!item) return;
    switch (item->getTag()) {
    case kTagBack:
        CCDirector::sharedDirector()->replaceScene(PH_StepDraw_Gallery::scene(kGalleryOwnTab));
        break;
    case kTagReplay:
        startReplay();
        break;
    case kTagEdit:
        openInEditor();
        break;
    case kTagDelete:
        // Deleting cannot be undone: the pupil confirms first.
        askingDelete = true;
        showPromptBox(LanguagePack::getStringForKey("delete_painting_question"),
                      LanguagePack::getStringForKey("delete"), LanguagePack::getStringForKey("cancel"));
        break;
    case kTagAlbum:
        // Tries at once; the argument stands in for the frame time, which the method ignores.
        saveToAlbumWhenDrawn(0);
        break;
    default:
        break;
    }
    if (!barHidden) startAutoHide();
}

void PH_StepDraw_MyPainting::onLeftButtonClicked()
{
    // A left click counts as consent only while the delete question is open, and the flag is
    // cleared so that one question starts one deletion at most.
    if (!askingDelete) return;
    askingDelete = false;
    deletePainting();
}

void PH_StepDraw_MyPainting::onRightButtonClicked() { askingDelete = false; }

bool PH_StepDraw_MyPainting::ccTouchBegan(CCTouch*, CCEvent*)
{
    toggleBottomBar();
    return true;
}

// Called by a touch and by the countdown's end. Both directions move by the same relative
// distance, so one hide and one show bring the bar back to where it was.
void PH_StepDraw_MyPainting::toggleBottomBar()
{
    const float h = bottomBar->getContentSize().height * 0.8f;
    if (barHidden) {
        barHidden = false;
        startAutoHide();
        bottomBar->runAction(CCMoveBy::create(kBarSlideSeconds, ccp(0, h)));
    } else {
        barHidden = true;
        if (autoHideAction) stopAction(autoHideAction);
        bottomBar->runAction(CCMoveBy::create(kBarSlideSeconds, ccp(0, -h)));
    }
}

void PH_StepDraw_MyPainting::deletePainting()
{
    // One request at a time: further calls are ignored until onDeleteRead clears the flag, which
    // it does for a refusal too, so the pupil can try again.
    if (deletePending) return;
    deletePending = true;
    painting_request::send(URL_DELETE_DRAWING, painting_saving::deleteBody(paintingId), this,
                           httpresponse_selector(PH_StepDraw_MyPainting::onDeleteCompleted));
}

void PH_StepDraw_MyPainting::onDeleteCompleted(CCHttpClient*, CCHttpResponse* response)
{
    // Read on a worker: a reply of megabytes does not stop the frames.
    painting_request::readThen(response, this, [this](const painting_request::Reply& reply) { onDeleteRead(reply); });
}

void PH_StepDraw_MyPainting::onDeleteRead(const painting_request::Reply& answer)
{
    deletePending = false;
    const painting_saving::Reply reply = painting_saving::readReply(answer);
    if (reply.outcome == painting_saving::Outcome::Accepted) {
        // The service no longer has it: neither do the thumbnail nor the row
        // (nor a thumbnail still being drawn, which would come back).
        const std::string thumbnail = PH_StepDraw_Sketchpad::thumbnailFileName(paintingId);
        PaintingThumbnail::cancel(thumbnail);
        // An empty name would make the path the writable folder itself.
        if (!thumbnail.empty()) removeFile(thumbnail, false);
        DBService::drawing_deletePainting(paintingId);
        // The reply may come after the pupil has left this screen. The local copies are still
        // removed, but the scene now showing is not replaced.
        if (isRunning()) CCDirector::sharedDirector()->replaceScene(PH_StepDraw_Gallery::scene(kGalleryOwnTab));
        return;
    }
    if (isRunning()) showMessage(LanguagePack::getStringForKey(painting_saving::messageKey(reply.outcome, true)));
}

bool PH_StepDraw_MyPainting::removeFile(std::string path, bool absolute)
{
    // A missing file gives false, just like one that could not be removed.
    const std::string full = absolute ? path : CCFileUtils::sharedFileUtils()->getWritablePath() + path;
    return std::remove(full.c_str()) == 0;
}

void PH_StepDraw_MyPainting::saveToAlbumWhenDrawn(float)
{
    // A painting is read, then drawn over several frames: the picture waits
    // for all of it.
    if (!isPaintingRead() || pencilPad->isDrawing() || brushPad->isDrawing()) {
        schedule(schedule_selector(PH_StepDraw_MyPainting::saveToAlbumWhenDrawn));
        return;
    }
    // Ends the per-frame retry before saving, so the picture and its message come once; harmless
    // when the button's first call got here directly.
    unschedule(schedule_selector(PH_StepDraw_MyPainting::saveToAlbumWhenDrawn));
    const std::string path = saveToAlbum();
    // Only what really happened: where the picture is, or nothing.
    if (!path.empty()) showMessage(LanguagePack::getStringForKey("saved_the_album") + "\n" + path);
}

std::string PH_StepDraw_MyPainting::saveToAlbum()
{
    // A repeated tap gets the earlier path, and so the same message, without writing a second
    // picture.
    if (albumSaved) return albumPath;
    int id = 0;
    // The number itself is not used: parsing checks that the id is decimal before its text becomes
    // the file name.
    if (!parseDecimalId(paintingId, id)) return std::string();
    const float w = editor_rules::kSheetWidth, h = editor_rules::kSheetHeight;
    CCRenderTexture* picture = CCRenderTexture::create(int(w), int(h));
    if (!picture) return std::string();
    picture->setPosition(pencilPad->bakedLayer->getPosition());
    // Opaque white paper under the strokes, since JPEG keeps no transparency.
    picture->clear(1, 1, 1, 1);
    picture->begin();
    // Brush first, pencil second, so pencil lines lie over the colour.
    for (PH_StepDraw_Sketchpad* pad : {brushPad, pencilPad}) {
        CCRenderTexture* layer = pad->bakedLayer;
        const CCPoint was = layer->getPosition();
        // The layer is centred on the sheet for this one draw, as its place on screen would shift
        // it within the picture. The old position is put back at once, so the screen does not
        // change.
        layer->setPosition(ccp(w * 0.5f, h * 0.5f));
        layer->visit();
        layer->setPosition(was);
    }
    picture->end();
    const std::string name = paintingId + ".jpg";
    if (!picture->saveToFile(name.c_str(), kCCImageFormatJPEG)) return std::string();
    albumPath = CCRenderTexture::pathForSavedFile(name.c_str());
    saveImageToPhotoAlbum(albumPath.c_str());
    // Set only after the file was written; a failed attempt returns earlier and can be repeated.
    albumSaved = true;
    return albumPath;
}
