// The chapter list of the current book, drawn as the pages of a book: six
// chapters a page, page buttons that turn the pages in 3D, and the frame
// buttons of the running edition. Tapping a chapter opens its section list.
#pragma once

#include <memory>
#include <map>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "cocos-ext.h"

#include <json/json.h>

#include "learning/BookDocument.h"

class ExerciseImageLoader;
class ReplyReader;

// The chapter page last turned to; 1 at program start. The settings screen
// returns to it, the main menu resets it when the user changes.
extern int lastChapterPage;
// The same page under the name the start and settings screens use.
extern int& currentChapterPage;

class ChapterScene : public cocos2d::CCLayer {
public:
    // Chapters shown on one page.
    static constexpr int kChaptersPerPage = 6;
    // Node tags.
    static constexpr int kTagFrameMenu = 100;
    static constexpr int kTagPageButtonBase = 110;  // + page number (111 ..)
    static constexpr int kTagPageSheetBase = 1;     // + page number: the sheet of chapters (2 ..)
    static constexpr int kTagSettings = 255;
    static constexpr int kTagWaiting = 256;
    static constexpr int kTagBlocker = 257;
    static constexpr int kTagClassMenu = 258;

    ChapterScene();
    ~ChapterScene() override;

    static cocos2d::CCScene* scene(int page);
    CREATE_FUNC(ChapterScene);

    bool init() override;
    // Deliberate: a missing book logs "--Chapter: json error 177-----", the program's own log line.
    void onEnter() override;
    void ccTouchesBegan(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesMoved(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesEnded(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;

    // Number of pages that hold `chapters` chapters (six a page; 0 for none).
    static int pageCountFor(int chapters);

    void showPageMark(int page);

    // Menu callbacks.
    void onChapterItem(cocos2d::CCObject* sender);
    void onPageButton(cocos2d::CCObject* sender);
    void onHome(cocos2d::CCObject* sender);
    void onSettingButton(cocos2d::CCObject* sender);
    void onClassToggle(cocos2d::CCObject* sender);
    void onCoursewareButton(cocos2d::CCObject* sender);
    void onClassroomButton(cocos2d::CCObject* sender);
    void onTaskButton(cocos2d::CCObject* sender);
    void onManage(cocos2d::CCObject* sender);
    void onUpdateBook(cocos2d::CCObject* sender);
    void onPlayHouseButton(cocos2d::CCObject* sender);

    // Inner steps.
    void buildChapterList(const Json::Value& chapters);
    void buildChapterPage(int page);
    void onPageTurned();
    void onBookContentReply(cocos2d::extension::CCHttpClient* client, cocos2d::extension::CCHttpResponse* response);
    // The book, once a worker has read it.
    void onBookContentRead(ReplyReader& read);
    void pollImageDownload(float dt);
    void saveTeacherBook();
    // The current book, once read: its list, and the start-up check over it.
    void onBookRead(BookDocument::LoadResult result, Json::Value& book, const std::string& errors);

    int getCurrentPage() const { return currentPage; }
    int getPageCount() const { return pageCount; }
    const std::vector<std::map<std::string, std::string>>& getChapterEntries() const { return chapterEntries; }

protected:
    // The waiting indicator; false when it is already shown.
    bool showWaiting();
    void removeWaiting();
    void showMessage(const char* key);
    cocos2d::CCMenuItemImage* pageButton(int page);

    std::vector<std::map<std::string, std::string>> chapterEntries;
    int currentPage = 1;
    int pageCount = 0;
    ExerciseImageLoader* imageLoader = nullptr;
    std::shared_ptr<const std::string> bookText;  // shared with the picture loader
    bool touchFlag = false;
    bool bookRead = false;  // the book asked for in onEnter has come
};
