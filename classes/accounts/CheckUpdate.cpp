#include "accounts/CheckUpdate.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "accounts/AccountsCommon.h"
#include "accounts/Main.h"
#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/PlatformHooks.h"
#include "app/Utils.h"
#include "base/CCJsonText.h"
#include "database/DBService.h"
#include "learning/AssignmentStore.h"
#include "learning/ChapterScene.h"
#include "learning/ExerciseImageLoader.h"
#include "learning/PracticeTargets.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// Texts of a reply that end up on screen or in the database.
std::string cappedText(const Json::Value& object, const char* key)
{
    return Utils::capReplyText(accounts::replyText(object, key));
}

bool transferSucceeded(CCHttpResponse* response)
{
    return response && response->isSucceed();
}

std::string readWritableFile(const std::string& relativePath)
{
    std::ifstream in(CCFileUtils::sharedFileUtils()->getWritablePath() + relativePath, std::ios::binary);
    if (!in) return std::string();
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

AppVersionVerdict appVersionVerdict(int running, int serverVersion, int minVersion)
{
    if (running < minVersion) return AppVersionVerdict::Overdue;
    if (running < serverVersion) return AppVersionVerdict::NewVersion;
    return AppVersionVerdict::Current;
}

bool isBookOlder(const std::string& storedVersion, const std::string& serverVersion)
{
    const float stored = static_cast<float>(std::atof(storedVersion.c_str()));
    const float server = static_cast<float>(std::atof(serverVersion.c_str()));
    return stored < server;
}

std::string downloadPageFor(const std::string& device)
{
    if (device == "android") return URL_DOWNLOAD_ANDROID;
    if (device == "windows") return URL_DOWNLOAD_PC;
    return URL_DOWNLOAD_IOS;
}

CheckUpdate* CheckUpdate::create()
{
    CheckUpdate* checker = new CheckUpdate();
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
}

bool CheckUpdate::init()
{
    if (!CCLayer::init() || !checkUpdatePending) return false;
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
    dialog = nullptr;
    progressBar = nullptr;
    removeAllChildrenWithCleanup(true);
    removeBarrier();
    if (isRunning()) CCLayer::onExit();
}

bool CheckUpdate::ccTouchBegan(CCTouch*, CCEvent*) { return true; }

bool CheckUpdate::isCurrentRun() const
{
    return !checkUpdatePending && CCDirector::sharedDirector()->getNotificationNode() == this;
}

ExerciseImageLoader* CheckUpdate::loader()
{
    if (!imageLoader) imageLoader = new ExerciseImageLoader();
    return imageLoader;
}

void CheckUpdate::registerBarrier()
{
    if (barrierRegistered) return;
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
    barrierRegistered = true;
}

void CheckUpdate::removeBarrier()
{
    if (!barrierRegistered) return;
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    barrierRegistered = false;
}

CCLayerColor* CheckUpdate::openDialog(const char* background, int zOrder, int tag)
{
    closeDialog();
    // The barrier first: the dialog's menu registers after it at the same
    // priority and is therefore asked first.
    registerBarrier();
    dialog = CCLayerColor::create(ccc4(0, 0, 0, 150));
    dialog->setContentSize(CCSize(screenWidth, screenHeight));
    CCSprite* picture = CCSprite::create(background);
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
                      httpresponse_selector(CheckUpdate::autoLoginOnFinished));
}

void CheckUpdate::autoLoginOnFinished(CCHttpClient*, CCHttpResponse* response)
{
    if (!isCurrentRun()) return;
    if (!transferSucceeded(response)) {
        accounts::showMessageKey("NCFCATA", this);
        return;
    }
    const std::string body = accounts::responseText(response);
    if (!Utils::isJsonValid(body) || Utils::getReplyStatus(body) != 1) {
        accounts::showMessageKey("URPE", this);
        return;
    }
    const Json::Value reply = accounts::parseObject(body);
    dataVersion = cappedText(reply, "data_version");
    serverAppVersion = accounts::textToInt(accounts::replyText(reply, "app_version"));
    minAppVersion = accounts::textToInt(accounts::replyText(reply, "min_app_version"));
    // The ids name the book's file: only plain numbers are taken.
    serverBookId = accounts::replyId(reply, "book_id");
    serverSyllabusId = accounts::replyId(reply, "syllabus_id");
    serverBookTitle = cappedText(reply, "syllabus_name") + cappedText(reply, "book_name");
    checkAppVersion();
}

// ---- 3: versions ----

void CheckUpdate::checkAppVersion()
{
    switch (appVersionVerdict(textToIntClamped(appVersionCode), serverAppVersion, minAppVersion)) {
    case AppVersionVerdict::Overdue: showVersionOverdueDialog(); return;
    case AppVersionVerdict::NewVersion: showNewVersionDialog(); return;
    case AppVersionVerdict::Current: break;
    }
    checkAssignedBook();
}

void CheckUpdate::showNewVersionDialog()
{
    showVersionDialog("new_version", 0.f, "update");
}

void CheckUpdate::showVersionOverdueDialog()
{
    showVersionDialog("version_overdue", 500.f, "install_url");
}

void CheckUpdate::showVersionDialog(const char* textKey, float wrapWidth, const char* downloadKey)
{
    const float w = screenWidth, h = screenHeight;
    CCLayerColor* layer = openDialog("MEMessageBox_bg.png", 0, kTagVersionDialog);
    const std::string text = LanguagePack::getStringForKey(textKey);
    CCLabelTTF* label = wrapWidth > 0.f ? CCLabelTTF::create(text.c_str(), "Arial", 32, CCSize(wrapWidth, 0),
                                                             kCCTextAlignmentCenter)
                                        : CCLabelTTF::create(text.c_str(), "Arial", 32);
    label->setColor(ccc3(0, 0, 0));
    label->setPosition(ccp(w / 2, h / 2 + 60));
    layer->addChild(label);
    CCMenu* menu = CCMenu::create();
    menu->setPosition(ccp(0, 0));
    menu->setHandlerPriority(kTouchPriority);
    addButton(menu, "MEMessageBox_Button.png", "MEMessageBox_Button-act.png", ccp(w / 2 - 120, h / 2 - 60),
              downloadKey, 25, menu_selector(CheckUpdate::openDownloadPage));
    addButton(menu, "MEMessageBox_Button.png", "MEMessageBox_Button-act.png", ccp(w / 2 + 120, h / 2 - 60), "back",
              25, menu_selector(CheckUpdate::backToMain));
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
    closeDialog();
    CCDirector::sharedDirector()->replaceScene(Main::scene());
}

// ---- 4-5: the assigned book ----

void CheckUpdate::checkAssignedBook()
{
    // A reply without usable ids assigns nothing.
    const bool sameBook = serverBookId.empty() ||
                          (textToIntClamped(currentBookId) == textToIntClamped(serverBookId) &&
                           textToIntClamped(currentSyllabusId) == textToIntClamped(serverSyllabusId));
    if (sameBook) {
        checkBookVersion();
        return;
    }
    const float w = screenWidth, h = screenHeight;
    CCLayerColor* layer = openDialog("Check_dialog_bg.png", 5, kTagAssignedBookDialog);
    const std::string message = LanguagePack::getStringForKey("specified_syllabus") + serverBookTitle +
                                LanguagePack::getStringForKey("syllabus");
    CCLabelTTF* text = CCLabelTTF::create(message.c_str(), "Arial", 25, CCSize(520, 0), kCCTextAlignmentCenter);
    text->setColor(ccc3(0, 0, 0));
    // A long book title wraps upwards, clear of the download bar that comes
    // at the centre.
    text->setAnchorPoint(ccp(0.5f, 0));
    text->setPosition(ccp(w / 2, h / 2 + 28));
    layer->addChild(text);
    CCMenu* menu = CCMenu::create();
    menu->setPosition(ccp(0, 0));
    menu->setHandlerPriority(kTouchPriority);
    addButton(menu, "Check_current_book_bt.png", "Check_current_book_bt_sel.png", ccp(w / 2 - 130, h / 2 - 70),
              nullptr, 0, menu_selector(CheckUpdate::keepCurrentBook));
    addButton(menu, "Check_assign_book_bt.png", "Check_assign_book_bt_sel.png", ccp(w / 2 + 130, h / 2 - 70),
              nullptr, 0, menu_selector(CheckUpdate::downloadBook));
    layer->addChild(menu);
}

void CheckUpdate::keepCurrentBook(CCObject* sender)
{
    if (CCMenuItem* item = dynamic_cast<CCMenuItem*>(sender))
        if (CCMenu* menu = dynamic_cast<CCMenu*>(item->getParent())) menu->setEnabled(false);
    std::map<std::string, std::string> params;
    params["book_id"] = formatInt(textToIntClamped(currentBookId));
    params["key"] = sessionKey;
    params["user_id"] = currentUserId;
    accounts::sendGet(Utils::buildGetUrl(URL_SET_USER_BOOK, params), nullptr, this,
                      httpresponse_selector(CheckUpdate::changeDefaultBookOnFinished));
    closeDialog();
}

void CheckUpdate::changeDefaultBookOnFinished(CCHttpClient*, CCHttpResponse* response)
{
    if (!isCurrentRun()) return;
    if (!transferSucceeded(response)) {
        accounts::showMessageKey("NCFCATA", this);
        updatingBook = false;
        requestAssignments();
        return;
    }
    const std::string body = accounts::responseText(response);
    if (Utils::getReplyStatus(body) != 1) {
        CCLog("CheckUpdate::%s(), line:%d, deallocing 0x%X", "changeDefaultBookOnFinished", __LINE__,
              static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
        return;
    }
    dataVersion = cappedText(accounts::parseObject(body), "book_version");
    checkBookVersion();
}

// ---- 6-10: the book's version and its download ----

void CheckUpdate::checkBookVersion()
{
    const std::string path = "syllabus_" + currentSyllabusId + "/book_" + currentBookId + ".json";
    Json::Value book;
    if (!isFileInWritablePath(path) || !parseJsonText(readWritableFile(path), book) || !book.isObject()) {
        CCLog("CheckUpdate: no readable book file %s; the check ends", path.c_str());
        return;
    }
    if (!isBookOlder(accounts::replyText(book, "book_version"), dataVersion)) {
        requestAssignments();
        return;
    }
    updatingBook = true;
    const float w = screenWidth, h = screenHeight;
    CCLayerColor* layer = openDialog("Check_dialog_bg.png", 0, kTagBookUpdateDialog);
    CCLabelTTF* text = CCLabelTTF::create(LanguagePack::getStringForKey("update_syllabus_remind").c_str(), "Arial",
                                          30, CCSize(520, 0), kCCTextAlignmentCenter);
    text->setColor(ccc3(0, 0, 0));
    text->setPosition(ccp(w / 2, h / 2 + 50));
    layer->addChild(text, 0, kTagBookUpdateMessage);
    CCMenu* menu = CCMenu::create();
    menu->setPosition(ccp(0, 0));
    menu->setHandlerPriority(kTouchPriority);
    addButton(menu, "MEMessageBox_Button.png", "MEMessageBox_Button-act.png", ccp(w / 2, h / 2 - 70), "update", 20,
              menu_selector(CheckUpdate::onUpdateBook));
    layer->addChild(menu);
}

void CheckUpdate::onUpdateBook(CCObject* sender)
{
    if (dialog)
        if (CCLabelTTF* text = dynamic_cast<CCLabelTTF*>(dialog->getChildByTag(kTagBookUpdateMessage)))
            text->setString(LanguagePack::getStringForKey("update_syllabus").c_str());
    downloadBook(sender);
}

void CheckUpdate::downloadBook(CCObject* sender)
{
    if (CCMenuItem* item = dynamic_cast<CCMenuItem*>(sender))
        if (CCMenu* menu = dynamic_cast<CCMenu*>(item->getParent())) menu->setEnabled(false);
    const int bookId = textToIntClamped((updatingBook ? currentBookId : serverBookId));
    std::map<std::string, std::string> params;
    params["book_id"] = formatInt(bookId);
    params["key"] = sessionKey;
    params["user_id"] = currentUserId;
    const std::string url = Utils::buildGetUrl(URL_GET_BOOK_CONTENT, params);
    CCLog("**  **\n%s", accounts::urlForLog(url).c_str());
    accounts::sendGet(url, nullptr, this, httpresponse_selector(CheckUpdate::downloadBookOnFinished));

    if (!dialog) return;
    CCSprite* background = CCSprite::create("Check_download_progress_bg.png");
    background->setPosition(screenCenter);
    dialog->addChild(background, 0, kTagProgressBackground);
    progressBar = CCProgressTimer::create(CCSprite::create("Check_download_progressing.png"));
    progressBar->setType(kCCProgressTimerTypeBar);
    progressBar->setMidpoint(ccp(0, 0));
    progressBar->setBarChangeRate(ccp(1, 0));
    progressBar->setPercentage(0);
    progressBar->setPosition(background->getPosition());
    dialog->addChild(progressBar, 0, kTagProgressBar);
    // The bar creeps while the server answers; the real progress overtakes it.
    progressBar->runAction(CCProgressTo::create(300, 90));
}

void CheckUpdate::downloadBookOnFinished(CCHttpClient*, CCHttpResponse* response)
{
    if (!isCurrentRun()) {
        if (CCDirector::sharedDirector()->getNotificationNode() == this) closeDialog();
        return;
    }
    if (!transferSucceeded(response)) {
        closeDialog();
        // A failed update of the current book is not worth a message: the
        // pupil keeps the book they have.
        if (!updatingBook) accounts::showMessageKey("TBDFC", this);
        updatingBook = false;
        requestAssignments();
        return;
    }
    const std::string body = accounts::responseText(response);
    if (Utils::getReplyStatus(body) != 1) {
        closeDialog();
        accounts::showMessageKey("TBDFC", this);
        return;
    }
    downloadedBook = body;
    loader()->loadImagesByBook(downloadedBook, "");
    schedule(schedule_selector(CheckUpdate::updateBookDownload));
}

void CheckUpdate::updateBookDownload(float)
{
    ExerciseImageLoader* images = loader();
    accounts::applyBarProgress(progressBar, images->getProgress());
    const int state = images->getState();
    if (state == -1) return;
    unschedule(schedule_selector(CheckUpdate::updateBookDownload));
    if (state == 0) {
        accounts::showMessageKey("TBDFR", this);
        closeDialog();
        return;
    }
    saveFile();
}

void CheckUpdate::saveFile()
{
    if (!updatingBook) {
        // Kept in their plain decimal form: they name the book's file.
        currentBookId = serverBookId;
        currentSyllabusId = serverSyllabusId;
    }
    const int syllabus = textToIntClamped(currentSyllabusId);
    const int book = textToIntClamped(currentBookId);
    const std::string folder = CCString::createWithFormat("syllabus_%d/", syllabus)->getCString();
    const std::string file = CCString::createWithFormat("book_%d.json", book)->getCString();
    Utils::makeDirectory(CCFileUtils::sharedFileUtils()->getWritablePath() + folder);
    CCLog("BookSelection: saveFile()\n%s", file.c_str());
    if (!Utils::saveToWritablePath(downloadedBook, folder + file))
        CCLog("CheckUpdate: the book file %s%s could not be written", folder.c_str(), file.c_str());

    if (updatingBook) {
        closeDialog();
        updatingBook = false;
        requestAssignments();
        return;
    }

    Utils::base_bool_encode(("is_book_selected_" + currentUserId).c_str(), true);
    Utils::base_int_encode("book", book);
    Utils::base_int_encode("syllabus", syllabus);
    Utils::base_string_encode("syllabus_name", serverBookTitle);
    CCUserDefault::sharedUserDefault()->flush();
    Json::Value list = Utils::readUserList();
    if (currentUserIndex >= 1 && currentUserIndex <= static_cast<int>(list.size())) {
        Json::Value& entry = list[currentUserIndex - 1];
        entry["book_id"] = book;
        entry["syllabus"] = syllabus;
        entry["syllabus_name"] = serverBookTitle;
        Utils::base_json_encode(list, "setting");
    }
    closeDialog();
    CCDirector::sharedDirector()->replaceScene(ChapterScene::scene(1));
    checkBookVersion();
}

// ---- assignment synchronisation ----

void CheckUpdate::requestAssignments()
{
    assignmentsRequested = true;
    const std::string url = AssignmentStore::requestUrl(currentUserId, sessionKey);
    CCLog("task=%s", accounts::urlForLog(url).c_str());
    accounts::sendGet(url, "GET Task data", this, httpresponse_selector(CheckUpdate::getAssignmentsOnFinished));
}

void CheckUpdate::getAssignmentsOnFinished(CCHttpClient*, CCHttpResponse* response)
{
    if (!isCurrentRun()) return;
    const std::string body = transferSucceeded(response) ? accounts::responseText(response) : std::string();
    if (body.empty() || Utils::getReplyStatus(body) != 1) {
        remindAssignments();
        return;
    }
    assignmentsReply = body;
    loader()->loadImagesByBook(assignmentsReply, "");
    schedule(schedule_selector(CheckUpdate::waitAssignmentImages));
}

void CheckUpdate::waitAssignmentImages(float)
{
    const int state = loader()->getState();
    if (state == -1) return;
    unschedule(schedule_selector(CheckUpdate::waitAssignmentImages));
    if (state == 1) {
        parseAssignments();
        return;
    }
    CCLog("CheckUpdate: the assignments' pictures did not all arrive; the reply is not stored");
    remindAssignments();
}

void CheckUpdate::parseAssignments()
{
    // Hundreds of small writes: one transaction keeps the screen from
    // stalling on a write of the file per row.
    DBService::Batch batch;
    const Json::Value reply = accounts::parseObject(assignmentsReply);
    const std::string timenow = AssignmentStore::timeNow(reply);
    removeOverdueAssignments(timenow);
    AssignmentStore::storeAssignments(currentUserId, reply, timenow);
    remindAssignments();
}

void CheckUpdate::removeOverdueAssignments(const std::string& timenow)
{
    for (int removed = AssignmentStore::removeEnded(currentUserId, timenow); removed > 0; --removed)
        CCLog("aaaaaaaa");
}

void CheckUpdate::remindAssignments()
{
    reminderChecked = true;
    for (DBService::Row& row : DBService::syn_assignment_getAssignments(currentUserId, "0", "")) {
        if (row["overdue"] == "0") {
            showTaskReminder();
            return;
        }
    }
}

void CheckUpdate::showTaskReminder()
{
    if (CCDirector::sharedDirector()->getNotificationNode() != this) return;
    CCLayerColor* layer = openDialog("TaskRemind_BG.png", 0, kTagReminder);
    // The picture of openDialog is the reminder's board; its text and button
    // sit on it.
    CCSprite* board = nullptr;
    if (layer->getChildren() && layer->getChildren()->count() > 0)
        board = dynamic_cast<CCSprite*>(layer->getChildren()->objectAtIndex(0));
    if (!board) return;
    board->setPosition(ccp(screenWidth / 2, screenHeight / 2));
    const CCSize size = board->getContentSize();
    CCLabelTTF* text = CCLabelTTF::create(LanguagePack::getStringForKey("TaskAlert").c_str(), "Arial", 25,
                                          CCSize(0.6f * size.width, 0), kCCTextAlignmentCenter);
    text->setColor(ccc3(0, 0, 0));
    text->setPosition(ccp(size.width * 0.6f, size.height * 0.7f));
    board->addChild(text);
    CCMenu* menu = CCMenu::create();
    menu->setPosition(ccp(0, 0));
    menu->setHandlerPriority(kTouchPriority);
    addButton(menu, "TaskRemind_opentaskN.png", "TaskRemind_opentaskS.png", ccp(size.width * 0.5f, size.height * 0.4f),
              nullptr, 0, menu_selector(CheckUpdate::openTaskList));
    board->addChild(menu);
}

void CheckUpdate::openTaskList(CCObject*)
{
    // Dropping the notification node may release this checker.
    retain();
    CCDirector* director = CCDirector::sharedDirector();
    if (CCNode* node = director->getNotificationNode()) {
        node->onExit();
        director->setNotificationNode(nullptr);
    }
    if (CCScene* list = PracticeTargets::taskSelectScene(true)) director->replaceScene(list);
    release();
}
