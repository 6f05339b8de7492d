/*
 * Runs one update check in a layer that lives as the director's notification node, above whichever
 * scene is showing. init starts the run with an auto-login request; the reply is read on a worker,
 * its versions are compared, and the run either stops at a version dialog or goes on to the
 * assigned book. Each reply step first asks isCurrentRun, so answers to a superseded run are
 * dropped. Dialogs share one slot and one touch barrier, which are opened and closed together.
 */
#include "accounts/CheckUpdate.h"

#include <map>

#include "accounts/AccountsCommon.h"
#include "accounts/Main.h"
#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/PlatformHooks.h"
#include "app/ReplyReader.h"
#include "app/Utils.h"
#include "base/CCJsonText.h"
#include "learning/ExerciseImageLoader.h"
#include "learning/SlicedStore.h"

using namespace cocos2d;
using namespace cocos2d::extension;

AppVersionVerdict appVersionVerdict(int running, int serverVersion, int minVersion)
{
    // The minimum is tested first, as it is the stricter verdict: running 5 with server 9 and
    // minimum 7 is Overdue, with minimum 4 it is NewVersion, and running 9 is Current.
    if (running < minVersion) return AppVersionVerdict::Overdue;
    if (running < serverVersion) return AppVersionVerdict::NewVersion;
    return AppVersionVerdict::Current;
}

std::string downloadPageFor(const std::string& device)
{
    if (device == "android") return URL_DOWNLOAD_ANDROID;
    if (device == "windows") return URL_DOWNLOAD_PC;
    // Any device name other than the two above gets this page.
    return URL_DOWNLOAD_IOS;
}

CheckUpdate* CheckUpdate::create()
{
    CheckUpdate* checker = new CheckUpdate();
    // init also fails when no check is pending, so callers must expect a null result in normal
    // use.
    if (!checker->init()) {
        delete checker;
        return nullptr;
    }
    checker->autorelease();
    return checker;
}

CheckUpdate::~CheckUpdate()
{
    // Stops a download still running and waits for its worker before the
    // loader goes; the loader stores the names of the pictures it fetched.
    delete imageLoader;
    // A store under way goes on without the checker.
    if (assignmentsStore) assignmentsStore->release();
}

bool CheckUpdate::init()
{
    if (!CCLayer::init() || !checkUpdatePending) return false;
    // Clearing the flag uses up the request, so one setting starts one run. Setting it again later
    // makes isCurrentRun false for this run.
    checkUpdatePending = false;
    updatingBook = false;
    // The director never enters its notification node; schedules, actions
    // and the dialogs' menus need a running node.
    CCLayer::onEnter();
    requestAutoLogin();
    return true;
}

void CheckUpdate::onExit()
{
    unscheduleAllSelectors();
    // Both pointers refer to nodes that the removal below may destroy, so they are cleared first.
    dialog = nullptr;
    progressBar = nullptr;
    removeAllChildrenWithCleanup(true);
    removeBarrier();
    // init entered the layer by hand, so this guard keeps the base class from being left twice.
    if (isRunning()) CCLayer::onExit();
}

// Claims every touch; with swallowing switched on in registerBarrier, nothing behind a dialog
// reacts.
bool CheckUpdate::ccTouchBegan(CCTouch*, CCEvent*) { return true; }

bool CheckUpdate::isCurrentRun() const
{
    // The creator must install the layer as the notification node before a reply arrives,
    // otherwise the reply is ignored.
    return !checkUpdatePending && CCDirector::sharedDirector()->getNotificationNode() == this;
}

ExerciseImageLoader* CheckUpdate::loader()
{
    if (!imageLoader) imageLoader = new ExerciseImageLoader();
    return imageLoader;
}

void CheckUpdate::registerBarrier()
{
    // The flag pairs each registration with one removal, however often dialogs are opened and
    // closed.
    if (barrierRegistered) return;
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
    barrierRegistered = true;
}

void CheckUpdate::removeBarrier()
{
    if (!barrierRegistered) return;
    // The dispatcher retains its delegates, so a barrier left registered would keep this layer
    // alive as well as block touches.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    barrierRegistered = false;
}

CCLayerColor* CheckUpdate::openDialog(const char* background, int zOrder, int tag)
{
    // Closing also takes down the old barrier, so the new one is registered afresh, ahead of the
    // new dialog's menu.
    closeDialog();
    // The barrier first: the dialog's menu registers after it at the same
    // priority and is therefore asked first.
    registerBarrier();
    dialog = CCLayerColor::create(ccc4(0, 0, 0, 150));
    dialog->setContentSize(CCSize(screenWidth, screenHeight));
    CCSprite* picture = CCSprite::create(background);
    // Without its picture the dialog still opens as a dimmed layer, and its buttons remain usable.
    if (picture) {
        picture->setPosition(screenCenter);
        dialog->addChild(picture);
    }
    addChild(dialog, zOrder, tag);
    return dialog;
}

CCMenuItemImage* CheckUpdate::addButton(CCMenu* menu, const char* normal, const char* pressed, const CCPoint& at,
                                        const char* captionKey, float captionSize, SEL_MenuHandler handler)
{
    CCMenuItemImage* item = CCMenuItemImage::create(normal, pressed, this, handler);
    // Nothing is added to the menu in this case, and the caller gets null.
    if (!item) return nullptr;
    item->setPosition(at);
    if (captionKey) {
        CCLabelTTF* caption =
            CCLabelTTF::create(LanguagePack::getStringForKey(captionKey).c_str(), "Arial", captionSize);
        caption->setColor(ccc3(0, 0, 0));
        const CCSize size = item->getContentSize();
        caption->setPosition(ccp(size.width / 2, size.height / 2));
        item->addChild(caption);
    }
    menu->addChild(item);
    return item;
}

void CheckUpdate::closeDialog()
{
    if (dialog) {
        dialog->removeFromParentAndCleanup(true);
        dialog = nullptr;
    }
    // The bar is forgotten with the dialog, so later progress cannot touch a removed node.
    progressBar = nullptr;
    removeBarrier();
}

// ---- 1-2: auto-login ----

void CheckUpdate::requestAutoLogin()
{
    if (loginName.empty()) return;  // nobody signed in: the checker stays idle
    loader();
    std::map<std::string, std::string> params;
    params["key"] = sessionKey;
    params["user_id"] = currentUserId;
    accounts::sendGet(Utils::buildGetUrl(URL_USER_AUTOLOGIN, params), "Login", this,
                      httpresponse_selector(CheckUpdate::autoLoginOnFinished), reply_bounds::kSignIn);
}

void CheckUpdate::autoLoginOnFinished(CCHttpClient*, CCHttpResponse* response)
{
    // The reply can arrive after a new check was requested or another node installed; it then ends
    // here without a message.
    if (!isCurrentRun()) return;
    if (!(response && response->isSucceed())) {
        accounts::showMessageKey("NCFCATA", this);
        return;
    }
    // Read on a worker: an answer of megabytes does not stop the screen.
    ReplyReader::readThen(response, this, [this](ReplyReader& read) { onAutoLoginRead(read); });
}

void CheckUpdate::onAutoLoginRead(ReplyReader& read)
{
    if (!isCurrentRun()) return;
    // Anything but a JSON object whose status is 1 (no JSON, an array) is
    // refused alike.
    if (read.status() != 1) {
        accounts::showMessageKey("URPE", this);
        return;
    }
    const Json::Value& reply = read.reply();
    dataVersion = accounts::cappedReplyText(reply, "data_version");
    // A missing or non-numeric version reads as 0, which cannot make a non-negative running
    // version look old.
    serverAppVersion = accounts::textToInt(accounts::cappedReplyText(reply, "app_version"));
    minAppVersion = accounts::textToInt(accounts::cappedReplyText(reply, "min_app_version"));
    // The ids name the book's file: only plain numbers are taken.
    serverBookId = accounts::replyId(reply, "book_id");
    // An unusable id becomes an empty string and does not end the run here.
    serverSyllabusId = accounts::replyId(reply, "syllabus_id");
    serverBookTitle = accounts::cappedReplyText(reply, "syllabus_name") + accounts::cappedReplyText(reply, "book_name");
    checkAppVersion();
}

// ---- 3: versions ----

void CheckUpdate::checkAppVersion()
{
    // Only Current leads on to the book. The other two verdicts end the run at a dialog whose
    // buttons open the download page or return to the main scene.
    switch (appVersionVerdict(textToIntClamped(appVersionCode), serverAppVersion, minAppVersion)) {
    case AppVersionVerdict::Overdue:
        showVersionOverdueDialog();
        return;
    case AppVersionVerdict::NewVersion:
        showNewVersionDialog();
        return;
    case AppVersionVerdict::Current:
        break;
    }
    checkAssignedBook();
}

void CheckUpdate::showNewVersionDialog() { showVersionDialog("new_version", 0.f, "update"); }

void CheckUpdate::showVersionOverdueDialog() { showVersionDialog("version_overdue", 500.f, "install_url"); }

// A wrapWidth of 0 keeps the text on one line. A positive one wraps it at that width, with height
// 0 letting the label grow as tall as needed.
void CheckUpdate::showVersionDialog(const char* textKey, float wrapWidth, const char* downloadKey)
{
    const float w = screenWidth, h = screenHeight;
    CCLayerColor* layer = openDialog("MEMessageBox_bg.png", 0, kTagVersionDialog);
    const std::string text = LanguagePack::getStringForKey(textKey);
    CCLabelTTF* label =
        wrapWidth > 0.f ? CCLabelTTF::create(text.c_str(), "Arial", 32, CCSize(wrapWidth, 0), kCCTextAlignmentCenter)
                        : CCLabelTTF::create(text.c_str(), "Arial", 32);
    label->setColor(ccc3(0, 0, 0));
    label->setPosition(ccp(w / 2, h / 2 + 60));
    layer->addChild(label);
    CCMenu* menu = CCMenu::create();
    menu->setPosition(ccp(0, 0));
    // The menu needs the barrier's own priority: asked after the barrier, its buttons would never
    // see a touch.
    menu->setHandlerPriority(kTouchPriority);
    addButton(menu, "MEMessageBox_Button.png", "MEMessageBox_Button-act.png", ccp(w / 2 - 120, h / 2 - 60), downloadKey,
              25, menu_selector(CheckUpdate::openDownloadPage));
    addButton(menu, "MEMessageBox_Button.png", "MEMessageBox_Button-act.png", ccp(w / 2 + 120, h / 2 - 60), "back", 25,
              menu_selector(CheckUpdate::backToMain));
    layer->addChild(menu);
}

void CheckUpdate::openDownloadPage(CCObject*)
{
    // The run ends here; the checker stays installed and idle.
    closeDialog();
    openUrl(downloadPageFor(deviceType).c_str());
}

void CheckUpdate::backToMain(CCObject*)
{
    // The dialog hangs on the notification node, not on the scene, so replacing the scene alone
    // would leave it and its barrier in place.
    closeDialog();
    CCDirector::sharedDirector()->replaceScene(Main::scene());
}
