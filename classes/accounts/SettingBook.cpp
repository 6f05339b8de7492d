// The settings screen's book row: the current book downloaded again with its
// pictures and stored in place of the old one.
#include "accounts/Setting.h"

#include "accounts/AccountsCommon.h"
#include "app/ForbidTouchLayer.h"
#include "app/Globals.h"
#include "app/ReplyReader.h"
#include "app/Utils.h"
#include "base/CCJsonText.h"
#include "learning/BookStore.h"
#include "learning/ExerciseImageLoader.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {
bool isPositiveNumber(const std::string& text)
{
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return textToIntClamped(text) > 0;
}
}  // namespace

void Setting::onUpdateBook(CCObject*)
{
    if (getChildByTag(kTagBookWaiting)) return;  // one update at a time
    CCSprite* waiting = Utils::createLoadingSprite();
    waiting->setPosition(screenCenter);
    addChild(waiting, 6, kTagBookWaiting);
    addChild(ForbidTouchLayer::create(), 5, kTagBookBlocker);
    std::map<std::string, std::string> params;
    params["book_id"] = currentBookId;
    params["key"] = sessionKey;
    params["user_id"] = currentUserId;
    accounts::sendGet(Utils::buildGetUrl(URL_GET_BOOK_CONTENT, params), "GET book content", this,
                      httpresponse_selector(Setting::onBookContentReply), reply_bounds::kBook);
}

void Setting::endBookWait()
{
    if (getChildByTag(kTagBookWaiting)) {
        removeChildByTag(kTagBookWaiting, true);
        if (getChildByTag(kTagBookBlocker)) removeChildByTag(kTagBookBlocker, true);
    }
}

void Setting::onBookContentReply(CCHttpClient*, CCHttpResponse* response)
{
    if (!getParent()) return;
    if (!response || !response->isSucceed()) {
        accounts::showMessageKey("TBDFR", this);
        endBookWait();
        return;
    }
    // A book runs to megabytes: read on a worker, its text kept to be
    // stored once its pictures are in.
    ReplyReader::readThen(
        response, this, [this](ReplyReader& read) { onBookContentRead(read); }, true);
}

void Setting::onBookContentRead(ReplyReader& read)
{
    if (!getParent()) return;
    if (read.status() == 1) {
        bookText = std::make_shared<const std::string>(read.takeText());
        imageLoader->loadImagesByBook(bookText, "");
        if (!polling) {
            schedule(schedule_selector(Setting::pollImageDownload));
            polling = true;
        }
        return;
    }
    endBookWait();
    accounts::showMessageKey("URPE", this);
}

void Setting::pollImageDownload(float)
{
    const int state = imageLoader ? imageLoader->getState() : 0;
    if (state == -1) return;
    unschedule(schedule_selector(Setting::pollImageDownload));
    polling = false;
    if (state == 1) {
        saveBookFile();
        return;
    }
    endBookWait();
    accounts::showMessageKey("book_update_failed", this);
}

void Setting::saveBookFile()
{
    // The ids become a path: only plain positive numbers qualify.
    if (!isPositiveNumber(currentSyllabusId) || !isPositiveNumber(currentBookId)) {
        CCLog("Setting: no book file for syllabus %s book %s", currentSyllabusId.c_str(), currentBookId.c_str());
        endBookWait();
        accounts::showMessageKey("book_update_failed", this);
        return;
    }
    // Written beside the frames (a book may run to megabytes) and renamed
    // over the old file once whole, so a failed write never leaves half a
    // book; the waiting indicator stays until then.
    const std::string relative = "syllabus_" + currentSyllabusId + "/book_" + currentBookId + ".json";
    // No chapter list opens after it: the parsed book is not kept.
    BookStore::storeThen(
        bookText, relative, this,
        [this](bool written, const Json::Value&) {
            if (!getParent()) return;
            if (!written) {
                endBookWait();
                accounts::showMessageKey("book_update_failed", this);
                return;
            }
            if (getChildByTag(kTagBookWaiting)) {
                endBookWait();
                accounts::showMessageKey("book_update_success", this);
            }
        },
        false);
}
