/*
 * Lets the user pick a book of one syllabus, downloads it with its pictures when it is not stored
 * yet, makes it the current book and moves on to the chapter screen. Entering the screen requests
 * the list, and its reply builds and fills the grid. A tap on a stored book leaves at once; any
 * other accepted tap runs requestBookContent, the image loader, pollDownload, saveFile, handOver
 * and finishSelection in that order. The flags leaving, handOverPending, tapInProgress and
 * downloadFailed tie these callbacks together. selectedSlot counts from 1, with 0 for no choice,
 * while downloadedSlots and bookTitles are indexed from 0.
 */
#include "BookSelection.h"

#include <cstdint>
#include <cstdio>

#include "BookDocument.h"
#include "BookStore.h"
#include "ExerciseImageLoader.h"
#include "LearningHttp.h"
#include "LearningRoutes.h"
#include "SyllabusSelection.h"
#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/MEMessageBox.h"
#include "app/ReplyReader.h"
#include "app/Utils.h"
#include "base/CCJsonText.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {
// Two columns of six rows: slotPosition puts the last row at 0.8 - 5 * 0.14 = 0.10 of the screen
// height, so more slots would need a new layout.
const int kSlots = 12;

const ccColor3B kNotDownloaded = {192, 192, 192};
const ccColor3B kDownloaded = {100, 234, 41};
const ccColor3B kCurrentBook = {252, 202, 0};

// Both replies that are handled arrive at the same callback, and onReplyRead tells them apart by
// these tags.
const char* const kTagBooksInfo = "GET books info";
const char* const kTagBookContent = "GET book content";
const char* const kTagSetBook = "set book id";

// The id itself is kept in the item's user data pointer by buildBookList; it is a number in
// disguise and must not be dereferenced or freed.
int itemBookId(CCNode* item) { return int(reinterpret_cast<intptr_t>(item->getUserData())); }
}  // namespace

// The name and id are set after create() has already run init, so init must not use them. They are
// first needed when onEnter sends the list request.
CCScene* BookSelection::scene(std::string syllabusName, int syllabusId)
{
    CCScene* scene = CCScene::create();
    BookSelection* layer = BookSelection::create();
    if (layer) {
        layer->syllabusName = syllabusName;
        layer->syllabusId = syllabusId;
        scene->addChild(layer);
    }
    return scene;
}

BookSelection::~BookSelection()
{
    // Stops and waits for a download still running.
    delete imageLoader;
}

bool BookSelection::init()
{
    if (!CCLayer::init()) return false;
    // Owned by this layer through a raw pointer. finishSelection may delete it earlier and sets it
    // to null, which makes the delete in the destructor a no-op.
    imageLoader = new ExerciseImageLoader();

    CCSprite* background = CCSprite::create("syllabus_bg.png");
    if (background) {
        background->setScaleX(wideScreenScale);
        background->setPosition(ccp(screenWidth / 2, screenHeight / 2));
        addChild(background);
    }

    CCMenuItemImage* back =
        CCMenuItemImage::create("back.png", "back-act.png", this, menu_selector(BookSelection::finishSelection));
    CCMenu* backMenu = CCMenu::create();
    if (back) {
        back->setAnchorPoint(ANCHOR_TOP_LEFT);
        back->setPosition(ccp(0, screenHeight));
        backMenu->addChild(back);
    }
    backMenu->setPosition(CCPointZero);
    addChild(backMenu, 0, kBackMenuTag);

    tapInProgress = downloadFailed = serverRefused = false;
    // Slot 0 means that no book was tapped; finishSelection then goes back to the syllabus list,
    // and recordDownloadError records nothing.
    selectedSlot = 0;
    bookText.reset();
    return true;
}

void BookSelection::onEnter()
{
    CCLayer::onEnter();
    requestBooks();
}

void BookSelection::requestBooks()
{
    std::map<std::string, std::string> params;
    params["key"] = sessionKey;
    params["syllabus_id"] = formatInt(syllabusId);
    params["user_id"] = currentUserId;
    sendLearningGet(Utils::buildGetUrl(URL_GET_BOOKS, params), kTagBooksInfo, this,
                    httpresponse_selector(BookSelection::onHttpRequestCompleted));
    showLoadingSpinner(this, kLoadingTag);
}

void BookSelection::removeLoading()
{
    if (getChildByTag(kLoadingTag)) removeChildByTag(kLoadingTag, true);
}

void BookSelection::showMessage(const std::string& text) { MEMessageBox::create(text, this, 257, 0); }

void BookSelection::setMenuEnabled(int tag, bool enabled)
{
    // Before the list reply has built the book menu the lookup gives null and the call does
    // nothing, so callers need not know which menus exist.
    CCMenu* menu = dynamic_cast<CCMenu*>(getChildByTag(tag));
    if (menu) menu->setEnabled(enabled);
}

// Handles a failed transfer of either the list or a book, and passes a completed one to
// onReplyRead with its tag. The tag is copied into the callback because the reply is read later,
// on a worker.
void BookSelection::onHttpRequestCompleted(CCHttpClient*, CCHttpResponse* response)
{
    // A reply that arrives after the screen was left changes nothing.
    if (leaving || !isRunning()) return;

    if (!response || !response->isSucceed()) {
        removeLoading();
        downloadFailed = true;
        // Cleared before restoreControls, which would otherwise leave the progress bar of the
        // failed download on the screen.
        tapInProgress = false;
        restoreControls();
        showMessage(LanguagePack::getStringForKey("TBDFC"));
        recordDownloadError();
        return;
    }

    const std::string tag = response->getHttpRequest() ? response->getHttpRequest()->getTag() : "";
    // Read on a worker (a book runs to megabytes); the book's text is kept
    // to be stored once its pictures are in.
    ReplyReader::readThen(
        response, this, [this, tag](ReplyReader& read) { onReplyRead(tag, read); }, tag == kTagBookContent);
}

// Continues by request. A good book reply starts the picture download and the polling; its text is
// not written to disk until the pictures are in. A good list reply fills the grid. The failures
// that reach the end are recorded there, provided a book had been chosen.
void BookSelection::onReplyRead(const std::string& tag, ReplyReader& read)
{
    if (leaving) return;
    const Json::Value& reply = read.reply();
    if (tag == kTagBookContent) {
        if (read.status() == 1) {
            // Shared and read-only, so the image loader and later the store can use the same
            // megabytes without copying them.
            bookText = std::make_shared<const std::string>(read.takeText());
            // Kept cut, as every text of a reply.
            Utils::base_string_encode("syllabus_name",
                                      syllabusName + Utils::capReplyMember(jsonMember(reply, "book_name")));
            CCUserDefault::sharedUserDefault()->flush();
            if (!isTeacherEdition) {
                if (!Utils::setCurrentUserMember("syllabus_name",
                                                 Json::Value(Utils::base_string_decode("syllabus_name")))) {
                    // Without a user entry the book cannot be recorded for
                    // anyone: say so instead of leaving the screen blocked.
                    removeLoading();
                    downloadFailed = true;
                    tapInProgress = false;
                    restoreControls();
                    showMessage(LanguagePack::getStringForKey("unknown_error"));
                    return;
                }
            }
            // The loader works on its own from here; pollDownload looks at its state once per
            // frame until it ends.
            imageLoader->loadImagesByBook(bookText, jsonText(jsonMember(reply, "images_url")));
            schedule(schedule_selector(BookSelection::pollDownload));
        } else {
            downloadFailed = true;
            // Makes restoreControls take the progress bar away although tapInProgress is still
            // set.
            serverRefused = true;
            removeLoading();
            restoreControls();
            showMessage(refusalText(reply, "TBDFC"));
        }
    } else if (tag == kTagBooksInfo) {
        removeLoading();
        if (!read.isObject()) {
            // The list itself is unreadable; no picture was asked for yet.
            downloadFailed = true;
            showMessage(LanguagePack::getStringForKey("service_error"));
        } else if (read.status() == 1) {
            // The grid has to exist first: showBooks and markDownloadedBooks find the items and
            // labels by the tags given here.
            buildBookList(reply);
            showBooks(reply);
        } else {
            downloadFailed = true;
            showMessage(refusalText(reply, "TBDFR"));
        }
    }
    recordDownloadError();
}

// slot counts from 0, left to right and then down. Slot 5 has column 1 and row 2, which gives x =
// 0.29 + 0.45 = 0.74 of the width and y = 0.8 - 0.28 = 0.52 of the height.
CCPoint BookSelection::slotPosition(int slot)
{
    return ccp(0.29f * screenWidth + (slot % 2) * 0.45f * screenWidth, screenHeight * (0.8f - (slot / 2) * 0.14f));
}

void BookSelection::buildBookList(const Json::Value& reply)
{
    if (getChildByTag(kBookMenuTag)) return;  // built once per screen

    CCSprite* bar = CCSprite::create("book_bar.png");
    if (bar) {
        bar->setPosition(ccp(0.52f * screenWidth, 0.9f * screenHeight));
        CCLabelTTF* title = CCLabelTTF::create(syllabusName.c_str(), "Arial", 30);
        title->setColor(ccc3(0, 0, 0));
        title->setPosition(ccp(bar->getContentSize().width / 2, bar->getContentSize().height / 2));
        bar->addChild(title);
        addChild(bar);
    }

    const Json::Value& books = jsonMember(reply, "books");
    if (jsonCount(books) > kSlots)
        CCLog("BookSelection: %d books listed, the first %d are shown", jsonCount(books), kSlots);

    CCMenu* menu = CCMenu::create();
    menu->setPosition(CCPointZero);
    // Items are made for the whole grid even when the list is shorter; showBooks hides the ones
    // past its end.
    for (int i = 0; i < kSlots; ++i) {
        CCMenuItemImage* item = CCMenuItemImage::create("book_undownload.png", "book_undownload.png", this,
                                                        menu_selector(BookSelection::onBookTapped));
        if (!item) continue;
        item->setPosition(slotPosition(i));
        item->setColor(kNotDownloaded);
        item->setTag(kFirstItemTag + i);
        const int bookId = jsonInt(jsonMember(jsonElement(books, i), "book_id"));
        item->setUserData(reinterpret_cast<void*>(intptr_t(bookId)));
        CCLabelTTF* label = CCLabelTTF::create("", "Arial", 25);
        label->setColor(ccc3(0, 0, 0));
        label->setPosition(ccp(item->getContentSize().width / 2, item->getContentSize().height / 2));
        item->addChild(label, 1, kFirstLabelTag + i);
        menu->addChild(item);
    }
    // Off until showBooks has the titles under way, since a tap needs downloadedSlots and
    // bookTitles to be filled.
    menu->setEnabled(false);
    addChild(menu, 0, kBookMenuTag);
}

// A book counts as downloaded when its file opens. downloadedSlots gets one entry per grid slot,
// false past the end of the list, so onBookTapped and its recolouring loop can index it by slot.
void BookSelection::markDownloadedBooks(const Json::Value& reply)
{
    const Json::Value& books = jsonMember(reply, "books");
    const int current = Utils::base_int_decode("book", 0);
    CCNode* menu = getChildByTag(kBookMenuTag);
    downloadedSlots.clear();
    for (int i = 0; i < kSlots; ++i) {
        const int bookId = jsonInt(jsonMember(jsonElement(books, i), "book_id"));
        // The count is tested first, so no file is looked for on behalf of a slot without a book.
        const bool present = i < jsonCount(books) &&
                             BookDocument::exists(BookDocument::relativePath(syllabusId, bookId));
        CCMenuItem* item = menu ? dynamic_cast<CCMenuItem*>(menu->getChildByTag(kFirstItemTag + i)) : nullptr;
        if (present && item) item->setColor(bookId == current ? kCurrentBook : kDownloaded);
        downloadedSlots.push_back(present);
    }
}

// Fills bookTitles with one entry per listed book, at most kSlots. With five books listed it holds
// five titles and slots 5 to 11, counted from 0, are hidden; onBookTapped also turns down a slot
// that has no title.
void BookSelection::showBooks(const Json::Value& reply)
{
    markDownloadedBooks(reply);
    if (!reply.isObject() || reply.empty()) return;
    setMenuEnabled(kBookMenuTag, true);
    CCNode* menu = getChildByTag(kBookMenuTag);
    const Json::Value& books = jsonMember(reply, "books");
    int n = jsonCount(books);
    if (n > kSlots) n = kSlots;
    bookTitles.clear();
    for (int i = 0; i < n; ++i) {
        const std::string name = jsonText(jsonMember(jsonElement(books, i), "book_name"));
        CCNode* item = menu ? menu->getChildByTag(kFirstItemTag + i) : nullptr;
        CCLabelTTF* label = item ? dynamic_cast<CCLabelTTF*>(item->getChildByTag(kFirstLabelTag + i)) : nullptr;
        if (label) label->setString(name.c_str());
        bookTitles.push_back(syllabusName + name);
    }
    for (int i = n; i < kSlots; ++i) {
        CCNode* item = menu ? menu->getChildByTag(kFirstItemTag + i) : nullptr;
        if (item) item->setVisible(false);
    }
}

// Once leaving is set, late replies, taps and a second finishSelection return early, so the scene
// is replaced once. A null scene takes the other path: the flags are cleared and the menus come
// back, and the caller gets false.
bool BookSelection::leaveTo(CCScene* next, bool fromBottom)
{
    if (!next) {
        // The target screen is not part of this build: stay usable.
        leaving = false;
        tapInProgress = false;
        restoreControls();
        return false;
    }
    leaving = true;
    CCScene* transition = fromBottom ? static_cast<CCScene*>(CCTransitionMoveInB::create(0.5f, next))
                                     : static_cast<CCScene*>(CCTransitionMoveInR::create(0.5f, next));
    CCDirector::sharedDirector()->replaceScene(transition);
    return true;
}

// Writes the chosen book into the current user's entry and marks that this user has a book. False
// means the user list is empty or the book could not be set, and the marker is then not written.
// withName needs a selectedSlot that has a title; the download path passes false because
// onReplyRead has already stored the name.
bool BookSelection::updateUserEntry(bool withName)
{
    if (Utils::readUserList().size() == 0) return false;
    if (!Utils::setCurrentUserMember("book_id", Json::Value(selectedBookId))) return false;
    Utils::setCurrentUserMember("syllabus", Json::Value(textToIntClamped(currentSyllabusId)));
    if (withName) Utils::setCurrentUserMember("syllabus_name", Json::Value(bookTitles[selectedSlot - 1]));
    const std::string key = "is_book_selected_" + currentUserId;
    Utils::base_bool_encode(key.c_str(), true);
    CCUserDefault::sharedUserDefault()->flush();
    return true;
}

void BookSelection::onBookTapped(CCObject* sender)
{
    CCNode* item = dynamic_cast<CCNode*>(sender);
    if (!item || leaving || handOverPending) return;
    // Turns the item's tag into a slot counted from 1, which requires the item tags to start at
    // 333. The range check below then guards the [slot - 1] lookups.
    const int slot = item->getTag() - 332;
    if (slot < 1 || slot > int(downloadedSlots.size()) || slot > int(bookTitles.size())) return;

    setMenuEnabled(kBackMenuTag, false);
    tapInProgress = true;
    // Read before "book" is overwritten below, or the previous book could no longer be found to
    // lose its highlight.
    const int oldBook = Utils::base_int_decode("book", 0);
    selectedSlot = slot;
    selectedBookId = itemBookId(item);

    if (downloadedSlots[selectedSlot - 1]) {
        // Sent without a callback: the screen moves on whatever the service answers.
        reportUserBook();
        currentBookId = formatInt(selectedBookId);
        Utils::base_int_encode("syllabus", syllabusId);
        Utils::base_int_encode("book", selectedBookId);
        Utils::base_string_encode("syllabus_name", bookTitles[selectedSlot - 1]);
        clearDownloadError();
        CCLog("oldBook=%d", oldBook);

        // The previous book is found by its slot, whatever its id.
        CCNode* menu = getChildByTag(kBookMenuTag);
        for (int i = 0; menu && i < kSlots; ++i) {
            CCMenuItem* other = dynamic_cast<CCMenuItem*>(menu->getChildByTag(kFirstItemTag + i));
            if (other && downloadedSlots[i] && itemBookId(other) == oldBook) other->setColor(kDownloaded);
        }
        // Comes after the loop on purpose. When the current book is tapped again, the loop first
        // gives it the downloaded colour and this line restores the highlight.
        if (CCMenuItem* chosen = dynamic_cast<CCMenuItem*>(item)) chosen->setColor(kCurrentBook);

        // The teacher edition keeps no book in a user entry, so it leaves before updateUserEntry.
        if (isTeacherEdition) {
            leaveTo(LearningRoutes::chapterScene(1), true);
            return;
        }
        if (!updateUserEntry(true)) {
            tapInProgress = false;
            restoreControls();
            showMessage(LanguagePack::getStringForKey("unknown_error"));
            return;
        }
        leaveTo(LearningRoutes::chapterScene(1), false);
        return;
    }

    // With the back menu already off, this leaves no menu active during the download, so one book
    // is fetched at a time.
    setMenuEnabled(kBookMenuTag, false);
    showDownloadProgress(selectedSlot);
    requestBookContent();
}

// slot counts from 1 here. The bar sits 0.07 of the screen height below its book: slot 3 gives a =
// 2, so y = 0.73 - 0.14 = 0.59, under the item at 0.66.
void BookSelection::showDownloadProgress(int slot)
{
    const int a = slot - 1;
    const CCPoint at =
        ccp(0.29f * screenWidth + (a % 2) * 0.45f * screenWidth, screenHeight * (0.73f - (a / 2) * 0.14f));
    // Bars of an earlier attempt go first, because getChildByTag returns a single node and
    // pollDownload could otherwise move the old one.
    if (getChildByTag(kProgressBackTag)) removeChildByTag(kProgressBackTag, true);
    if (getChildByTag(kProgressBarTag)) removeChildByTag(kProgressBarTag, true);
    CCSprite* track = CCSprite::create("book_unprogress.png");
    if (track) {
        track->setPosition(at);
        addChild(track, 0, kProgressBackTag);
    }
    CCSprite* fill = CCSprite::create("book_progressing.png");
    if (!fill) return;
    CCProgressTimer* bar = CCProgressTimer::create(fill);
    bar->setType(kCCProgressTimerTypeBar);
    // Midpoint at the left edge and change along x alone make the bar grow from left to right.
    bar->setMidpoint(ccp(0, 0));
    bar->setBarChangeRate(ccp(1, 0));
    bar->setPosition(at);
    addChild(bar, 0, kProgressBarTag);
    // Moves before real progress is known.
    bar->runAction(CCProgressTo::create(300.f, 90.f));
}

void BookSelection::requestBookContent()
{
    // Forgets an earlier failure; if it stayed set, finishSelection would return to the syllabus
    // list even after this attempt succeeds.
    downloadFailed = false;
    std::map<std::string, std::string> params;
    params["book_id"] = formatInt(selectedBookId);
    params["key"] = sessionKey;
    params["user_id"] = currentUserId;
    const std::string url = Utils::buildGetUrl(URL_GET_BOOK_CONTENT, params);
    // The address carries the session key, so it is masked before it reaches the log.
    CCLog("BookSelection: \n%s", Utils::maskSecrets(url).c_str());
    sendLearningGet(url, kTagBookContent, this, httpresponse_selector(BookSelection::onHttpRequestCompleted),
                    reply_bounds::kBook);
    if (!getChildByTag(kLoadingTag)) {
        CCSprite* loading = Utils::createLoadingSprite();
        loading->setPosition(screenCenter);
        addChild(loading, 6, kLoadingTag);
    }
}

void BookSelection::reportUserBook()
{
    std::map<std::string, std::string> params;
    params["book_id"] = formatInt(selectedBookId);
    params["key"] = sessionKey;
    params["user_id"] = currentUserId;
    sendLearningGet(Utils::buildGetUrl(URL_SET_USER_BOOK, params), kTagSetBook, nullptr, nullptr);
}

// Runs once per frame while pictures load. The loader's state is -1 while it works and 0 when it
// failed; any other value goes on to saveFile.
void BookSelection::pollDownload(float)
{
    if (!imageLoader) {
        unschedule(schedule_selector(BookSelection::pollDownload));
        return;
    }
    const int state = imageLoader->getState();
    CCProgressTimer* bar = dynamic_cast<CCProgressTimer*>(getChildByTag(kProgressBarTag));
    const float percent = imageLoader->getProgress() * 100.f;
    // The bar moves forward only. After 60 seconds the creep stands at 18 percent: real progress
    // of 0.10 changes nothing, while 0.25 stops the creep and sets 25.
    if (bar && bar->getPercentage() < percent) {
        bar->stopAllActions();
        bar->setPercentage(percent);
    }
    if (state == -1) return;

    removeLoading();
    // Stopped before the result is handled, so neither the failure message nor saveFile is run
    // again on the next frame.
    unschedule(schedule_selector(BookSelection::pollDownload));
    if (state == 0) {
        tapInProgress = false;
        // Set before recordDownloadError, which does nothing without it.
        downloadFailed = true;
        recordDownloadError();
        showMessage(LanguagePack::getStringForKey("TBDFR"));
        restoreControls();
        return;
    }
    saveFile();
}

void BookSelection::saveFile()
{
    // The menus stay off while the book is written and during the pause
    // after it, so no tap can start a second hand-over or another download.
    handOverPending = true;
    const std::string relative = BookDocument::relativePath(syllabusId, selectedBookId);
    // Written and parsed beside the frames (a book may run to megabytes);
    // the chapter list then takes the parsed book.
    BookStore::storeThen(bookText, relative, this, [this, relative](bool written, const Json::Value&) {
        if (!written) CCLog("BookSelection: cannot write %s", relative.c_str());
        if (leaving || !isRunning()) return;
        // The download also makes this the user's current book, as a tap on
        // a downloaded book does.
        Utils::base_int_encode("syllabus", syllabusId);
        Utils::base_int_encode("book", selectedBookId);
        clearDownloadError();
        // handOverPending is still true here, so restoreControls leaves the menus off. It also
        // keeps the full bar in view for the one-second pause and just clears tapInProgress,
        // unless an earlier refusal set serverRefused, in which case the bar goes.
        runAction(CCSequence::create(CCCallFunc::create(this, callfunc_selector(BookSelection::restoreControls)),
                                     CCDelayTime::create(1.0f),
                                     CCCallFunc::create(this, callfunc_selector(BookSelection::handOver)), nullptr));
    });
}

// Turns the menus on unless a hand-over or a scene change is under way, then deals with the
// progress bar. With tapInProgress set and no refusal the bar stays and the flag is cleared, so a
// second call would remove it; with the flag already clear the bar goes at once. Callers that want
// it gone clear tapInProgress first.
void BookSelection::restoreControls()
{
    if (!handOverPending && !leaving) {
        setMenuEnabled(kBackMenuTag, true);
        setMenuEnabled(kBookMenuTag, true);
    }
    if (getChildByTag(kProgressBarTag) && getChildByTag(kProgressBackTag)) {
        if (tapInProgress) {
            if (serverRefused) {
                removeChildByTag(kProgressBarTag, true);
                removeChildByTag(kProgressBackTag, true);
            }
            tapInProgress = false;
        } else {
            removeChildByTag(kProgressBarTag, true);
            removeChildByTag(kProgressBackTag, true);
        }
    }
}

void BookSelection::handOver()
{
    // Cleared first, so that restoreControls can turn the menus on again if finishSelection ends
    // up staying on this screen.
    handOverPending = false;
    finishSelection(nullptr);
}

// Reached from the back button and from handOver. Without a usable choice, meaning no slot or a
// failed download, it returns to the syllabus list; otherwise it makes the chosen book current and
// opens the chapters.
void BookSelection::finishSelection(CCObject*)
{
    if (leaving) return;
    if (imageLoader) {
        // The loader is stopped and freed before any scene change. pollDownload checks for the
        // null pointer and unschedules itself.
        imageLoader->stop();
        delete imageLoader;
        imageLoader = nullptr;
    }
    if (downloadFailed || selectedSlot == 0) {
        CCLog("BookSelection: to SyllabusSeletion");
        leaving = true;
        CCDirector::sharedDirector()->replaceScene(CCTransitionMoveInR::create(0.5f, SyllabusSelection::scene()));
        return;
    }
    // The tap on a stored book sets this global itself; a downloaded book gets it here, before the
    // chapter screen is created.
    currentBookId = formatInt(selectedBookId);
    if (isTeacherEdition) {
        leaveTo(LearningRoutes::chapterScene(1), true);
        return;
    }
    if (Utils::readUserList().size() == 0) {
        showMessage(LanguagePack::getStringForKey("unknown_error"));
        restoreControls();
        return;
    }
    reportUserBook();
    updateUserEntry(false);
    leaveTo(LearningRoutes::chapterScene(1), false);
}

// Stores under keys ending in the current user's id, so accounts on one device keep separate
// records. The path follows the running edition, and the ids and name are kept beside it.
void BookSelection::markDownloadError(int syllabusId, int bookId, const std::string& bookName)
{
    const std::string uid = currentUserId;
    Utils::base_bool_encode(("is_download_error_" + uid).c_str(), true);
    CCUserDefault::sharedUserDefault()->flush();
    Utils::base_string_encode(("download_error_path_" + uid).c_str(), BookDocument::relativePath(syllabusId, bookId));
    Utils::base_int_encode(("download_error_syllabus_id_" + uid).c_str(), syllabusId);
    Utils::base_int_encode(("download_error_book_id_" + uid).c_str(), bookId);
    Utils::base_string_encode(("download_error_book_name_id_" + uid).c_str(), bookName);
    CCUserDefault::sharedUserDefault()->flush();
}

void BookSelection::clearDownloadError()
{
    // A failed download of an earlier choice must not come back at the next
    // start and replace the book the user has just made current.
    Utils::base_bool_encode(("is_download_error_" + currentUserId).c_str(), false);
    CCUserDefault::sharedUserDefault()->flush();
}

// Can be called after any reply: without a failure, or before a book was tapped, there is nothing
// to record. A failed list request therefore leaves no record, and a slot without a title is
// recorded with an empty name.
void BookSelection::recordDownloadError()
{
    if (!downloadFailed || selectedSlot < 1) return;
    const std::string name = selectedSlot <= int(bookTitles.size()) ? bookTitles[selectedSlot - 1] : std::string();
    markDownloadError(syllabusId, selectedBookId, name);
}
