// The book choice of one syllabus: lists up to twelve books, marks those
// already downloaded, opens a downloaded book at once and downloads any
// other (its content, then its exercise images) before opening it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <json/json.h>

#include "cocos2d.h"
#include "cocos-ext.h"

class ExerciseImageLoader;
class ReplyReader;

class BookSelection : public cocos2d::CCLayer {
public:
    // Tags of the screen's children.
    static constexpr int kLoadingTag = 4444;
    static constexpr int kBackMenuTag = 999;
    static constexpr int kBookMenuTag = 500;
    static constexpr int kFirstItemTag = 333;   // + slot, inside the book menu
    static constexpr int kFirstLabelTag = 444;  // + slot, inside its item
    static constexpr int kProgressBackTag = 556;
    static constexpr int kProgressBarTag = 555;

    static cocos2d::CCScene* scene(std::string syllabusName, int syllabusId);
    CREATE_FUNC(BookSelection);
    ~BookSelection() override;

    bool init() override;
    void onEnter() override;

    void requestBooks();
    void onHttpRequestCompleted(cocos2d::extension::CCHttpClient* client, cocos2d::extension::CCHttpResponse* response);
    // A reply of the request tagged `tag`, once a worker has read it.
    void onReplyRead(const std::string& tag, ReplyReader& read);
    // Deliberate: "book_undownload.png" and "book_unprogress.png" are the art's own names.
    void buildBookList(const Json::Value& reply);
    void markDownloadedBooks(const Json::Value& reply);
    void showBooks(const Json::Value& reply);
    void onBookTapped(cocos2d::CCObject* sender);
    void showDownloadProgress(int slot);
    void requestBookContent();
    void reportUserBook();
    void pollDownload(float dt);
    // Stores the downloaded book beside the frames, then hands over.
    void saveFile();
    void restoreControls();
    // Deliberate: logs "BookSelection: to SyllabusSeletion", the program's own log line.
    void finishSelection(cocos2d::CCObject* sender = nullptr);
    void recordDownloadError();

    // Remembers, for the current user, a failed download of a book so that
    // the start screens can retry it: "is_download_error_" + uid and the
    // book's path, syllabus id, book id and display name; flushes.
    static void markDownloadError(int syllabusId, int bookId, const std::string& bookName);
    // Forgets the current user's failed download: another book has become
    // current since.
    static void clearDownloadError();

    // Where slot i (0..11) stands: two columns, six rows.
    static cocos2d::CCPoint slotPosition(int slot);

    ExerciseImageLoader* getImageLoader() { return imageLoader; }

    // Test access.
    int getSelectedSlot() const { return selectedSlot; }
    bool hasDownloadFailed() const { return downloadFailed; }
    const std::vector<std::string>& getBookTitles() const { return bookTitles; }

private:
    void handOver();
    void showMessage(const std::string& text);
    void removeLoading();
    void setMenuEnabled(int tag, bool enabled);
    bool leaveTo(cocos2d::CCScene* next, bool fromBottom);
    bool updateUserEntry(bool withName);

    std::string syllabusName;
    std::vector<std::string> bookTitles;
    int selectedBookId = 0;
    std::vector<bool> downloadedSlots;
    int syllabusId = 0;
    int selectedSlot = 0;
    bool tapInProgress = false;
    bool downloadFailed = false;
    bool serverRefused = false;
    std::shared_ptr<const std::string> bookText;  // shared with the picture loader
    ExerciseImageLoader* imageLoader = nullptr;
    bool handOverPending = false;  // the book is saved; menus stay off until the scene changes
    bool leaving = false;          // the screen has chosen where to go; no second hand-over
};
