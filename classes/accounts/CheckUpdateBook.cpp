// The start-up check's book steps: the book the teacher assigned against the
// pupil's own, then the stored book's version against the server's, with the
// download of a newer one and its pictures.
#include "accounts/CheckUpdate.h"

#include <cstdlib>
#include <map>

#include "accounts/AccountsCommon.h"
#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/ReplyReader.h"
#include "app/Utils.h"
#include "base/CCJsonText.h"
#include "learning/BookStore.h"
#include "learning/ChapterScene.h"
#include "learning/ExerciseImageLoader.h"

using namespace cocos2d;
using namespace cocos2d::extension;

bool isBookOlder(const std::string& storedVersion, const std::string& serverVersion)
{
    const float stored = static_cast<float>(std::atof(storedVersion.c_str()));
    const float server = static_cast<float>(std::atof(serverVersion.c_str()));
    return stored < server;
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
    addButton(menu, "Check_current_book_bt.png", "Check_current_book_bt_sel.png", ccp(w / 2 - 130, h / 2 - 70), nullptr,
              0, menu_selector(CheckUpdate::keepCurrentBook));
    addButton(menu, "Check_assign_book_bt.png", "Check_assign_book_bt_sel.png", ccp(w / 2 + 130, h / 2 - 70), nullptr,
              0, menu_selector(CheckUpdate::downloadBook));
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
    if (!(response && response->isSucceed())) {
        accounts::showMessageKey("NCFCATA", this);
        updatingBook = false;
        requestAssignments();
        return;
    }
    // Read on a worker, "status" with it: a reply of megabytes does not stop
    // the frames.
    ReplyReader::readThen(response, this, [this](ReplyReader& read) { onDefaultBookRead(read); });
}

void CheckUpdate::onDefaultBookRead(ReplyReader& read)
{
    if (!isCurrentRun()) return;
    if (read.status() != 1) {
        CCLog("CheckUpdate::%s(), line:%d, deallocing 0x%X", "changeDefaultBookOnFinished", __LINE__,
              static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
        return;
    }
    dataVersion = accounts::cappedReplyText(read.reply(), "book_version");
    checkBookVersion();
}

// ---- 6-10: the book's version and its download ----

void CheckUpdate::checkBookVersion()
{
    const std::string path = "syllabus_" + currentSyllabusId + "/book_" + currentBookId + ".json";
    if (!Utils::isSafeRelativePath(path) || !isFileInWritablePath(path)) {
        compareBookVersion(path, Json::Value());
        return;
    }
    // A long book is read beside the frames; a book just stored is looked
    // at where it is, left for the chapter list.
    BookStore::readThen(
        path, this,
        [this, path](BookDocument::LoadResult, Json::Value& book, const std::string&) {
            if (isCurrentRun()) compareBookVersion(path, book);
        },
        BookStore::Use::Look);
}

void CheckUpdate::compareBookVersion(const std::string& path, const Json::Value& book)
{
    if (!book.isObject()) {
        CCLog("CheckUpdate: no readable book file %s; the check ends", path.c_str());
        return;
    }
    if (!isBookOlder(accounts::cappedReplyText(book, "book_version"), dataVersion)) {
        requestAssignments();
        return;
    }
    updatingBook = true;
    const float w = screenWidth, h = screenHeight;
    CCLayerColor* layer = openDialog("Check_dialog_bg.png", 0, kTagBookUpdateDialog);
    CCLabelTTF* text = CCLabelTTF::create(LanguagePack::getStringForKey("update_syllabus_remind").c_str(), "Arial", 30,
                                          CCSize(520, 0), kCCTextAlignmentCenter);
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
    accounts::sendGet(url, nullptr, this, httpresponse_selector(CheckUpdate::downloadBookOnFinished),
                      reply_bounds::kBook);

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
    if (!(response && response->isSucceed())) {
        closeDialog();
        // A failed update of the current book is not worth a message: the
        // pupil keeps the book they have.
        if (!updatingBook) accounts::showMessageKey("TBDFC", this);
        updatingBook = false;
        requestAssignments();
        return;
    }
    // A book runs to megabytes: read on a worker, its text kept to be stored
    // once its pictures are in.
    ReplyReader::readThen(
        response, this, [this](ReplyReader& read) { onBookRead(read); }, true);
}

void CheckUpdate::onBookRead(ReplyReader& read)
{
    if (!isCurrentRun()) {
        if (CCDirector::sharedDirector()->getNotificationNode() == this) closeDialog();
        return;
    }
    if (read.status() != 1) {
        closeDialog();
        accounts::showMessageKey("TBDFC", this);
        return;
    }
    downloadedBook = std::make_shared<const std::string>(read.takeText());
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
    CCLog("BookSelection: saveFile()\n%s", file.c_str());
    // Written and parsed beside the frames (a book may run to megabytes); the
    // dialog stays until it is stored. The chapter list opens on a new book
    // (and takes the parsed one), not after an update of the book shown.
    BookStore::storeThen(
        downloadedBook, folder + file, this,
        [this, folder, file, syllabus, book](bool written, const Json::Value& stored) {
            if (!written) CCLog("CheckUpdate: the book file %s%s could not be written", folder.c_str(), file.c_str());
            if (!isCurrentRun()) {
                if (CCDirector::sharedDirector()->getNotificationNode() == this) closeDialog();
                return;
            }
            onBookStored(syllabus, book, stored);
        },
        !updatingBook);
}

void CheckUpdate::onBookStored(int syllabus, int book, const Json::Value& stored)
{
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
    // The book just stored, as it was parsed: the chapter list takes it next.
    compareBookVersion(BookDocument::pupilRelativePath(syllabus, book), stored);
}
