/*
 * Shows the current book's chapters as pages of icons that turn like paper, and opens the section
 * screen for a tapped chapter. init() builds the fixed frame, onEnter() reads the stored book, and
 * onBookRead() then fills the chapter entries, the page buttons and the first sheet. Buttons and
 * sheets are found again by tag, a base plus the page number counted from 1. In the teacher
 * edition a refresh runs as a chain of fetch, worker read, picture download and store, with the
 * waiting sprite as its lock.
 */
#include "ChapterScene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>

#include "BookDocument.h"
#include "BookStore.h"
#include "ExerciseImageLoader.h"
#include "LearningHttp.h"
#include "LearningRoutes.h"
#include "PracticeState.h"
#include "PracticeTargets.h"
#include "SectionScene.h"
#include "SyllabusSelection.h"
#include "app/ForbidTouchLayer.h"
#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/MEMessageBox.h"
#include "app/ReplyReader.h"
#include "app/Utils.h"

using namespace cocos2d;
using namespace cocos2d::extension;

// The page last turned to, kept outside the layer so that it outlives the scene.
// currentChapterPage is a second name for the same int, so a write through either shows in both.
int lastChapterPage = 1;
int& currentChapterPage = lastChapterPage;

namespace {

std::string format(const char* pattern, int number)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, number);
    return text;
}

bool resourceExists(const std::string& file)
{
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    return files->isFileExist(files->fullPathForFilename(file.c_str()));
}

// A page button's picture: "page<n>.png" / "page<n>-act.png", or a blank
// page tab carrying the number for pages the pictures do not cover.
CCNode* pageImage(int page, bool active)
{
    const std::string file = format(active ? "page%d-act.png" : "page%d.png", page);
    if (resourceExists(file)) return CCSprite::create(file.c_str());
    CCSprite* blank = CCSprite::create(active ? "page_blank-act.png" : "page_blank.png");
    // An empty sprite rather than null, because buildChapterList() reads the size of the result
    // and hands it to the buttons unchecked.
    if (!blank) return CCSprite::create();
    CCLabelTTF* number = CCLabelTTF::create(format("%d", page).c_str(), "Arial", 30);
    number->setColor(ccBLACK);
    number->setPosition(ccp(blank->getContentSize().width / 2, blank->getContentSize().height / 2));
    blank->addChild(number);
    return blank;
}

}  // namespace

ChapterScene::ChapterScene() = default;

ChapterScene::~ChapterScene()
{
    // The loader joins its worker before it goes, so a refresh still running
    // when the chapter list is left ends safely.
    delete imageLoader;
}

// create() runs init() before the page is known, so the page is set afterwards. A page below 1
// becomes 1; one past the end is cut back in buildChapterList(), once the book is read. No page
// button exists yet, so showPageMark() finds nothing here and buildChapterList() marks the page
// again.
CCScene* ChapterScene::scene(int page)
{
    CCScene* scene = CCScene::create();
    ChapterScene* layer = ChapterScene::create();
    if (!layer) return scene;
    layer->currentPage = page < 1 ? 1 : page;
    layer->showPageMark(layer->currentPage);
    scene->addChild(layer);
    return scene;
}

// Rounds up, so a partly filled last page still counts. With k chapters to a page, k chapters give
// (2k - 1) / k = 1 page and k + 1 give 2k / k = 2. With no chapters there are no pages, and
// neither buttons nor a sheet are built.
int ChapterScene::pageCountFor(int chapters)
{
    if (chapters <= 0) return 0;
    return (chapters + kChaptersPerPage - 1) / kChaptersPerPage;
}

// Null before the chapter list is built and for a page outside the book, so callers check the
// result.
CCMenuItemImage* ChapterScene::pageButton(int page)
{
    CCNode* menu = getChildByTag(kTagFrameMenu);
    return menu ? dynamic_cast<CCMenuItemImage*>(menu->getChildByTag(kTagPageButtonBase + page)) : nullptr;
}

void ChapterScene::showPageMark(int page)
{
    if (CCMenuItemImage* button = pageButton(page)) button->setNormalImage(pageImage(page, true));
}

bool ChapterScene::init()
{
    if (!CCLayer::init()) return false;
    // The image loader is made when the teacher's refresh first needs it: a
    // loader stores its list of fetched names when it goes, and a chapter
    // list that never refreshed must not write that list over a newer one.
    imageLoader = nullptr;
    bookText.reset();
    const float W = screenWidth;
    const float H = screenHeight;

    if (CCSprite* background = CCSprite::create("chapter_book_bg.png")) {
        background->setPosition(screenCenter);
        background->setScaleX(wideScreenScale);
        addChild(background);
    }
    if (CCSprite* bar = CCSprite::create("section_ch_name_bar.png")) {
        bar->setAnchorPoint(ccp(0, 1));
        bar->setPosition(ccp(W * 0.13f, H));
        CCLabelTTF* name = CCLabelTTF::create(Utils::base_string_decode("syllabus_name").c_str(), "Arial", 25);
        name->setColor(ccBLACK);
        name->setPosition(ccp(bar->getContentSize().width * 0.4f, bar->getContentSize().height / 2));
        bar->addChild(name);
        addChild(bar, 0, 0);
    }
    if (CCSprite* book = CCSprite::create("chapter_book_inside.png")) {
        book->setAnchorPoint(ccp(0.5f, 0));
        // Up to an offset of 171 the book stands in the middle; beyond that it moves left by the
        // excess, so 200 gives W / 2 - 29. Both branches agree at 171. buildChapterPage() uses the
        // same limit, which keeps the sheets on the book.
        book->setPosition(ccp(designOffsetX > 171 ? W / 2 - designOffsetX + 171 : W / 2, 0));
        addChild(book);
    }

    CCMenu* menu = CCMenu::create();
    CCMenuItemImage* home = CCMenuItemImage::create("chapter_bt_home_N.png", "chapter_bt_home_S.png", this,
                                                    menu_selector(ChapterScene::onHome));
    home->setAnchorPoint(ccp(0, 1));
    home->setPosition(ccp(0, H));
    menu->addChild(home);

    if (isTeacherEdition) {
        CCMenuItemImage* refresh = CCMenuItemImage::create("teacher_updatebook_N.png", "teacher_updatebook_S.png", this,
                                                           menu_selector(ChapterScene::onUpdateBook));
        refresh->setAnchorPoint(ccp(1, 1));
        refresh->setPosition(ccp(W * 0.95f, H - 2));
        menu->addChild(refresh);
        CCMenuItemImage* manage = CCMenuItemImage::create("teacher_bt_manage.png", "teacher_bt_manage_selected.png",
                                                          this, menu_selector(ChapterScene::onManage));
        manage->setAnchorPoint(ccp(1, 1));
        manage->setPosition(ccp(W * 0.8f, H));
        menu->addChild(manage);
    } else {
        CCMenuItemImage* settings = CCMenuItemImage::create("chapter_bt_setting_N.png", "chapter_bt_setting_S.png",
                                                            this, menu_selector(ChapterScene::onSettingButton));
        settings->setAnchorPoint(ccp(1, 1));
        settings->setPosition(ccp(W * 0.98f, H));
        CCMenuItemImage* playHouse = CCMenuItemImage::create("chapter_bt_game_N.png", "chapter_bt_game_S.png", this,
                                                             menu_selector(ChapterScene::onPlayHouseButton));
        playHouse->setAnchorPoint(ccp(1, 1));
        // The row is laid out from the right, each button placed from the one before. A step of
        // 0.88 of the width lets neighbours overlap a little.
        playHouse->setPosition(ccp(settings->getPositionX() - settings->getContentSize().width * 0.88f, H));
        CCMenuItemToggle* toggle = CCMenuItemToggle::createWithTarget(
            this, menu_selector(ChapterScene::onClassToggle),
            CCMenuItemImage::create("chapter_bt_class.png", "chapter_bt_class.png"),
            CCMenuItemImage::create("chapter_bt_class_sel.png", "chapter_bt_class_sel.png"), nullptr);
        toggle->setAnchorPoint(ccp(1, 1));
        toggle->setPosition(ccp(playHouse->getPositionX() - playHouse->getContentSize().width * 0.88f, H));
        menu->addChild(toggle);
        menu->addChild(playHouse);
        menu->addChild(settings);
    }

    // With the menu at the origin, its items' positions are layer coordinates, which
    // onClassToggle() relies on to place its own menu. Order 101 keeps these buttons above a
    // turning sheet, which is raised to 100.
    menu->setPosition(CCPointZero);
    addChild(menu, 101, kTagFrameMenu);
    // The page buttons come with the chapter list, once the book's size is known.
    return true;
}

void ChapterScene::onEnter()
{
    CCLayer::onEnter();
    isCoursewarePage = false;
    setTouchEnabled(true);

    // The book just stored, or one read at once; a long book is read beside
    // the frames, and its list comes once it is there.
    bookRead = false;
    // The callback may run inside this call or in a later frame. The captured this stays valid,
    // because the store keeps its owner until then and skips the callback of a worker's read once
    // the owner is off screen.
    BookStore::readThen(BookDocument::currentRelativePath(), this,
                        [this](BookDocument::LoadResult result, Json::Value& book, const std::string& errors) {
                            bookRead = true;
                            removeWaiting();
                            onBookRead(result, book, errors);
                        });
    // Still false only when a worker has the book. The waiting sprite then also holds back a
    // teacher's refresh, as onUpdateBook() gives up while it is shown.
    if (!bookRead) showWaiting();
}

// A missing or unparsable book ends in a log line: the frame and its home button stay, but no page
// button or sheet appears.
void ChapterScene::onBookRead(BookDocument::LoadResult result, Json::Value& book, const std::string& errors)
{
    switch (result) {
    case BookDocument::LoadResult::Missing:
        CCLog("--Chapter: json error 177-----");
        return;
    case BookDocument::LoadResult::Unparsable:
        CCLog("--Chapter: json error -----\n%s", errors.c_str());
        return;
    case BookDocument::LoadResult::Loaded:
        break;
    }
    // The book that was current goes with `book`, beside the frames.
    bookDocument.swap(book);

    if (!isTeacherEdition && checkUpdatePending) {
        CCDirector* director = CCDirector::sharedDirector();
        if (CCNode* old = director->getNotificationNode()) {
            old->onExit();
            director->setNotificationNode(nullptr);
        }
        director->setNotificationNode(PracticeTargets::checkUpdateNode());
    }
    // A book without "chapters" has no chapters.
    buildChapterList(jsonMember(bookDocument, "chapters"));
}

// Keeps the name and icon of each chapter in book order, so an entry's index is also the chapter's
// index in bookDocument. onChapterItem() depends on that.
void ChapterScene::buildChapterList(const Json::Value& chapters)
{
    chapterEntries.clear();
    const int count = jsonCount(chapters);
    for (int i = 0; i < count; ++i) {
        const Json::Value& chapter = jsonElement(chapters, i);
        chapterEntries.push_back(
            {{"name", jsonText(jsonMember(chapter, "chapter_name"))}, {"icon", jsonText(jsonMember(chapter, "icon"))}});
    }
    pageCount = pageCountFor(count);

    // One page button per page, stacked down the book's edge; every chapter
    // stays reachable however long the book is.
    CCNode* menu = getChildByTag(kTagFrameMenu);
    const float H = screenHeight;
    CCPoint position = ccp(designOffsetX + 972.8f, H * 0.4f);
    if (pageCount > 3) {
        // Move the stack up so that the last button still fits on the screen.
        CCNode* probe = pageImage(1, false);
        const float h = probe->getContentSize().height;
        // The height the first button's centre needs for the last one to end 4 above the bottom.
        // Five pages of buttons 100 high need 4 * 105 + 50 + 4 = 474; on a screen 768 high the
        // usual 307.2 is too low, so 474 is taken. The raise stops at 0.78 of the height, here
        // about 599.
        const float needed = (pageCount - 1) * h * 1.05f + h / 2 + 4;
        if (position.y < needed) position.y = std::min(needed, H * 0.78f);
    }
    for (int page = 1; page <= pageCount && menu; ++page) {
        CCMenuItemImage* image = CCMenuItemImage::create();
        image->setNormalImage(pageImage(page, false));
        image->setSelectedImage(pageImage(page, true));
        image->setTarget(this, menu_selector(ChapterScene::onPageButton));
        image->setPosition(position);
        image->setEnabled(true);
        menu->addChild(image, 0, kTagPageButtonBase + page);
        position = ccp(position.x + 5, position.y - image->getContentSize().height * 1.05f);
    }
    // A page asked for beyond the end falls back to the last one: page 5 of a book with 2 pages
    // becomes 2. An empty book resets it to 1.
    if (currentPage > pageCount) currentPage = pageCount > 0 ? pageCount : 1;
    if (pageCount > 0) {
        showPageMark(currentPage);
        buildChapterPage(currentPage);
    }
}

// The chapter buttons sit in a menu that is a child of the sheet, so they turn and vanish with it.
void ChapterScene::buildChapterPage(int page)
{
    if (getChildByTag(kTagPageSheetBase + page)) return;  // already built
    const float H = screenHeight;
    CCMenu* menu = CCMenu::create();
    menu->setPosition(ccp(-10, -30));
    const int count = static_cast<int>(chapterEntries.size());
    for (int i = 0; i < kChaptersPerPage; ++i) {
        const int idx = (page - 1) * kChaptersPerPage + i;
        if (idx >= count) break;
        std::string icon = chapterEntries[idx].at("icon");
        // Downloaded icons are stored masked under another name: only the
        // sprite itself can tell whether the picture is there.
        if (icon.empty() || !CCSprite::create(icon.c_str())) icon = "chapter_icon_1.png";
        CCMenuItemImage* item =
            CCMenuItemImage::create(icon.c_str(), icon.c_str(), this, menu_selector(ChapterScene::onChapterItem));
        const CCSize size = item->getContentSize();
        // Three to a row, filled left to right and then down. For an icon of 200 by 150 on a
        // screen 768 high, i = 4 is column 1 of row 1: x = 200 + 204.8 = 404.8 and y = 537.6 - 195
        // = 342.6.
        item->setPosition(ccp((i % 3) * size.width + 204.8f, H * 0.7f - (i / 3) * 1.3f * size.height));
        // The index travels in the pointer itself, so nothing is allocated or freed;
        // onChapterItem() casts it back the same way.
        item->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(idx)));
        char text[512];
        // Numbers run through the whole book from 1, not afresh on each page. A name too long for
        // the buffer is cut.
        std::snprintf(text, sizeof text, "%s  %s", format("%d", idx + 1).c_str(),
                      chapterEntries[idx].at("name").c_str());
        CCLabelTTF* label = CCLabelTTF::create(text, "Arial", 30, CCSizeMake(260, 100), kCCTextAlignmentCenter,
                                               kCCVerticalTextAlignmentTop);
        label->setAnchorPoint(ccp(0.5f, 1));
        label->setColor(ccBLACK);
        label->setPosition(ccp(size.width * 0.5f, size.height * -0.05f));
        item->addChild(label);
        menu->addChild(item, 0, idx);
    }
    CCSprite* sheet = CCSprite::create("chapter_book_inside_page.png");
    if (!sheet) sheet = CCSprite::create();
    sheet->addChild(menu);
    sheet->setAnchorPoint(ccp(0, 0));
    sheet->setPosition(designOffsetX > 171 ? ccp(181, 30) : ccp(designOffsetX + 10, 30));
    addChild(sheet, 0, kTagPageSheetBase + page);
}

void ChapterScene::onPageButton(CCObject* sender)
{
    CCNode* node = dynamic_cast<CCNode*>(sender);
    if (!node) return;
    const int q = node->getTag() - kTagPageButtonBase;
    if (q == currentPage || q < 1 || q > pageCount) return;
    showPageMark(q);
    if (CCMenuItemImage* old = pageButton(currentPage)) old->setNormalImage(pageImage(currentPage, false));

    const int old = currentPage;
    currentPage = q;
    buildChapterPage(q);
    // Off until onPageTurned(), so that no second turn starts while two sheets are in play. This
    // stops the home button and the rest of the frame menu too.
    if (CCMenu* menu = dynamic_cast<CCMenu*>(getChildByTag(kTagFrameMenu))) menu->setEnabled(false);

    CCFiniteTimeAction* turn = CCPageTurn3D::create(0.5f, CCSizeMake(64, 120));
    CCNode* turning = nullptr;
    // Forward, the old sheet turns away and uncovers the new one. Backward, the new sheet plays
    // the same turn in reverse and comes down over the old one. Either way the moving sheet has to
    // be on top, hence the reordering below.
    if (old < q) {
        turning = getChildByTag(kTagPageSheetBase + old);
    } else {
        turning = getChildByTag(kTagPageSheetBase + q);
        turn = static_cast<CCFiniteTimeAction*>(static_cast<CCActionInterval*>(turn)->reverse());
    }
    if (turning) {
        reorderChild(turning, 100);
        turning->runAction(
            CCSequence::create(turn, CCCallFunc::create(this, callfunc_selector(ChapterScene::onPageTurned)), nullptr));
    } else {
        // Without a sheet to turn, the clean-up still has to run, or the menu would stay off.
        onPageTurned();
    }
    lastChapterPage = currentPage;
}

// Leaves just the current sheet, back at order 0. After a forward turn this drops the sheet that
// moved, after a backward one the sheet beneath it. A page visited again is therefore built anew.
void ChapterScene::onPageTurned()
{
    if (CCMenu* menu = dynamic_cast<CCMenu*>(getChildByTag(kTagFrameMenu))) menu->setEnabled(true);
    for (int page = 1; page <= pageCount; ++page) {
        if (page != currentPage) removeChildByTag(kTagPageSheetBase + page, true);
    }
    if (CCNode* shown = getChildByTag(kTagPageSheetBase + currentPage)) reorderChild(shown, 0);
}

void ChapterScene::onChapterItem(CCObject* sender)
{
    CCNode* item = dynamic_cast<CCNode*>(sender);
    if (!item) return;
    const int idx = static_cast<int>(reinterpret_cast<intptr_t>(item->getUserData()));
    // Reset before the section scene is created, so the value left by another chapter is gone by
    // then.
    Utils::base_int_encode("section_pos", 0);
    // Counts from 1, while idx and the JSON array count from 0: the third chapter has idx 2 and
    // sets 3.
    currentChapter = idx + 1;
    chapterDocument = jsonElement(jsonMember(bookDocument, "chapters"), idx);
    CCDirector::sharedDirector()->replaceScene(
        CCTransitionProgressInOut::create(0.3f, SectionScene::scene(Json::Value(chapterDocument))));
}

void ChapterScene::onHome(CCObject*)
{
    CCDirector* director = CCDirector::sharedDirector();
    if (isTeacherEdition) {
        if (CCScene* main = LearningRoutes::teacherMainScene()) director->replaceScene(main);
        return;
    }
    if (CCScene* main = LearningRoutes::mainScene())
        director->replaceScene(CCTransitionPageTurn::create(0.5f, main, true));
}

void ChapterScene::onManage(CCObject*)
{
    CCDirector::sharedDirector()->replaceScene(CCTransitionMoveInT::create(0.5f, SyllabusSelection::scene()));
}

void ChapterScene::onSettingButton(CCObject*)
{
    if (CCLayer* settings = PracticeTargets::settingLayer()) addChild(settings, 150, kTagSettings);
}

void ChapterScene::onPlayHouseButton(CCObject*)
{
    if (CCScene* house = PracticeTargets::playHouseScene())
        CCDirector::sharedDirector()->replaceScene(CCTransitionMoveInT::create(0.5f, house));
}

void ChapterScene::onClassToggle(CCObject* sender)
{
    CCMenuItemToggle* toggle = dynamic_cast<CCMenuItemToggle*>(sender);
    if (!toggle) return;
    const unsigned index = toggle->getSelectedIndex();
    CCLog("%d", index);
    if (index != 1) {
        removeChildByTag(kTagClassMenu, true);
        return;
    }
    if (getChildByTag(kTagClassMenu)) return;
    const CCSize size = toggle->getContentSize();
    // The toggle is anchored at its top right corner.
    const float x = toggle->getPositionX() - size.width / 2;
    const float y = toggle->getPositionY();
    auto button = [&](const char* normal, const char* selected, SEL_MenuHandler handler, float factor) {
        CCMenuItemImage* item = CCMenuItemImage::create(normal, selected, this, handler);
        // y is the toggle's top edge, so the factors measure down from there: a toggle 300 high
        // gets its buttons centred 120, 180 and 240 below its top.
        item->setPosition(ccp(x, y - size.height * factor));
        return item;
    };
    CCMenu* menu = CCMenu::create(
        button("chapter_bt_courseware_N.png", "chapter_bt_courseware_S.png",
               menu_selector(ChapterScene::onCoursewareButton), 0.4f),
        button("chapter_bt_task_N.png", "chapter_bt_task_S.png", menu_selector(ChapterScene::onTaskButton), 0.6f),
        button("chapter_bt_classroom_N.png", "chapter_bt_classroom_S.png",
               menu_selector(ChapterScene::onClassroomButton), 0.8f),
        nullptr);
    menu->setPosition(CCPointZero);
    addChild(menu, 102, kTagClassMenu);
}

void ChapterScene::onCoursewareButton(CCObject*)
{
    if (CCScene* list = PracticeTargets::synchronousCoursewareScene(1, true))
        CCDirector::sharedDirector()->replaceScene(CCTransitionProgressInOut::create(0.3f, list));
}

void ChapterScene::onClassroomButton(CCObject*)
{
    if (CCScene* list = PracticeTargets::synchronousCoursewareScene(0, true))
        CCDirector::sharedDirector()->replaceScene(CCTransitionProgressInOut::create(0.3f, list));
}

void ChapterScene::onTaskButton(CCObject*)
{
    CCDirector* director = CCDirector::sharedDirector();
    // The director draws the notification node over whichever scene runs, so it would otherwise
    // stay on top of the task list.
    if (CCNode* node = director->getNotificationNode()) {
        node->onExit();
        director->setNotificationNode(nullptr);
    }
    if (CCScene* list = PracticeTargets::taskSelectScene(false))
        director->replaceScene(CCTransitionMoveInT::create(0.5f, list));
}

void ChapterScene::ccTouchesBegan(CCSet*, CCEvent*) { touchFlag = true; }
void ChapterScene::ccTouchesMoved(CCSet*, CCEvent*) { touchFlag = true; }
void ChapterScene::ccTouchesEnded(CCSet*, CCEvent*) { touchFlag = false; }

// Doubles as a lock: false means that a wait is already under way and the caller must not start
// another.
bool ChapterScene::showWaiting()
{
    if (getChildByTag(kTagWaiting)) return false;
    CCSprite* waiting = Utils::createLoadingSprite();
    waiting->setPosition(screenCenter);
    addChild(waiting, 10, kTagWaiting);
    return true;
}

// Ends either kind of wait, the read begun in onEnter() or a refresh; the first has no blocker, so
// that tag may have no child.
void ChapterScene::removeWaiting()
{
    removeChildByTag(kTagWaiting, true);
    removeChildByTag(kTagBlocker, true);
}

void ChapterScene::showMessage(const char* key)
{
    MEMessageBox::create(LanguagePack::getStringForKey(key), this, 257, 0);
}

// Starts the refresh, whose reply arrives in onBookContentReply(). From here on, a way out that
// leaves the chapter list on screen has to go through removeWaiting(), or the refresh button would
// have no effect from then on.
void ChapterScene::onUpdateBook(CCObject*)
{
    if (!showWaiting()) return;  // a refresh is already running
    addChild(ForbidTouchLayer::create(), 9, kTagBlocker);
    const std::string url = Utils::buildGetUrl(
        URL_GET_BOOK_CONTENT, {{"book_id", currentBookId}, {"key", sessionKey}, {"user_id", currentUserId}});
    sendLearningGet(url, "GET book content", this, httpresponse_selector(ChapterScene::onBookContentReply),
                    reply_bounds::kBook);
}

void ChapterScene::onBookContentReply(CCHttpClient*, CCHttpResponse* response)
{
    // The teacher left the chapter list meanwhile: nothing to show the
    // result on, and no download to start for a screen that is gone.
    if (!isRunning()) return;
    // Each failure says what went wrong: the connection, an answer that
    // cannot be read, or the service turning the request down.
    if (!response || !response->isSucceed()) {
        showMessage("network_problems");
        removeWaiting();
        return;
    }
    // A book runs to megabytes: read on a worker, its text kept to be
    // stored once its pictures are in.
    ReplyReader::readThen(
        response, this, [this](ReplyReader& read) { onBookContentRead(read); }, true);
}

// Runs on the main thread once the worker has read the reply. The pictures are fetched before the
// book is stored, so a failed picture download leaves the stored book as it was.
void ChapterScene::onBookContentRead(ReplyReader& read)
{
    if (!read.isObject()) {
        removeWaiting();
        showMessage("service_error");
        return;
    }
    if (read.status() != 1) {
        removeWaiting();
        MEMessageBox::create(refusalText(read.reply(), "book_update_failed"), this, 257, 0);
        return;
    }
    // Loader and store share this one string by pointer, so a book of megabytes is not copied on
    // its way from one to the other.
    bookText = std::make_shared<const std::string>(read.takeText());
    if (!imageLoader) imageLoader = new ExerciseImageLoader();
    imageLoader->loadImagesByBook(bookText, "");
    schedule(schedule_selector(ChapterScene::pollImageDownload));
}

void ChapterScene::pollImageDownload(float)
{
    // -1 means still loading, 0 a failure, and other values done. A missing loader counts as a
    // failure.
    const int state = imageLoader ? imageLoader->getState() : 0;
    if (state == -1) return;
    // Taken off before the result is acted on, so the message or the store comes once per refresh
    // and not again in the next frame.
    unschedule(schedule_selector(ChapterScene::pollImageDownload));
    if (state == 0) {
        removeWaiting();
        showMessage("book_update_failed");
        return;
    }
    saveTeacherBook();
}

void ChapterScene::saveTeacherBook()
{
    int bookId = 0;
    if (!parseDecimalId(currentBookId, bookId)) {
        CCLog("ChapterScene: the book %s could not be written", currentBookId.c_str());
        removeWaiting();
        showMessage("book_update_success");
        return;
    }
    // Written beside the frames; the list shows the book it has until it is
    // opened again, so the parsed book is not kept.
    const std::string id = currentBookId;
    // The id is copied because currentBookId may name another book by the time the callback runs.
    // The layer is kept as the keeper, but the teacher may have left it, so a failed write is
    // logged before the isRunning() check and the screen is touched only after it.
    BookStore::storeThen(
        bookText, BookDocument::teacherRelativePath(bookId), this,
        [this, id](bool written, const Json::Value&) {
            if (!written) CCLog("ChapterScene: the book %s could not be written", id.c_str());
            if (!isRunning()) return;
            removeWaiting();
            showMessage("book_update_success");
        },
        false);
}
