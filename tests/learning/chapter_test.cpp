// The chapter book: pages per chapter count, page turns, the chapter tap,
// the update-check rule and the teacher's book refresh.
#include "screens_support.h"

#include "app/LanguagePack.h"
#include "app/MEMessageBox.h"
#include "base/PendingWork.h"
#include "learning/BookStore.h"
#include "../support/DeliveredReply.h"

using namespace cocos2d;
using screens::EngineDriver;

namespace {

// Helpers over the base fixture: they open the chapter list in the driver and look its nodes up by
// tag or by picture. The lookups answer null or -1 for a missing node instead of failing, so that
// a test can also check that something is absent.
class ChapterTest : public screens::ScreenFixture {
protected:
    // Runs the list as the current scene and returns its layer. The book must have been written
    // first, because the list reads it on opening; take a fresh pointer from each call.
    ChapterScene* open(int page = 1)
    {
        driver.run(ChapterScene::scene(page));
        return screens::runningLayer<ChapterScene>(driver);
    }

    // Page buttons are children of the frame menu, tagged with the base plus the page number
    // counted from 1. Null means that the menu or the button is missing, which tests read as
    // "there is no such page".
    CCMenuItem* pageButton(ChapterScene* chapters, int page)
    {
        CCNode* menu = chapters->getChildByTag(ChapterScene::kTagFrameMenu);
        return menu ? dynamic_cast<CCMenuItem*>(menu->getChildByTag(ChapterScene::kTagPageButtonBase + page)) : nullptr;
    }

    // Chapter items on the shown page sprite of `page`.
    int itemsOnPage(ChapterScene* chapters, int page)
    {
        // The sheet's tag is a plain number here (page 1 has tag 2), while other tests write
        // kTagPageSheetBase + page. A change to the tags has to reach both forms.
        CCNode* sheet = chapters->getChildByTag(page + 1);
        // -1 keeps "no sheet, or nothing on it" apart from a menu that holds 0 items.
        if (!sheet || !sheet->getChildren() || sheet->getChildren()->count() == 0) return -1;
        // The sheet's first child has to be the menu with the chapter items; a node added before
        // it would be counted instead.
        return static_cast<int>(static_cast<CCNode*>(sheet->getChildren()->objectAtIndex(0))->getChildrenCount());
    }

    // A language key, or "=" and the literal text.
    bool messageShown(const std::string& key)
    {
        // "=abc" looks for abc itself, without the language pack. A bare "=" would match the first
        // node searched, since an empty text is found in every string.
        const std::string text = key[0] == '=' ? key.substr(1) : LanguagePack::getStringForKey(key);
        // Searches from the scene and not from the chapter layer, so a message box put beside the
        // layer is found too. Part of a label's text is enough for a match.
        return EngineDriver::findIf(driver.scene(), [&](CCNode* n) {
                   return EngineDriver::labelText(n).find(text) != std::string::npos;
               }) != nullptr;
    }
};

}  // namespace

TEST_F(ChapterTest, PageButtonsFollowTheNumberOfChapters)
{
    struct Case {
        int chapters;
        int pages;
        int onLastPage;
    };
    // Six chapters fill a page, and the count is rounded up: 18 chapters make 3 full pages, 19
    // make a fourth with one item, and 40 make 7 pages with 40 - 36 = 4 on the last. An empty book
    // has no page at all, hence -1.
    for (const Case& c : {Case{0, 0, -1}, Case{1, 1, 1}, Case{6, 1, 6}, Case{7, 2, 1}, Case{13, 3, 1}, Case{18, 3, 6},
                          Case{19, 4, 1}, Case{40, 7, 4}}) {
        writeBook(screens::book(c.chapters));
        ChapterScene* chapters = open();
        ASSERT_NE(chapters, nullptr);
        EXPECT_EQ(chapters->getPageCount(), c.pages) << c.chapters << " chapters";
        // Goes to 8, one more than the largest page count in the table, so that a button too many
        // is noticed as well.
        for (int page = 1; page <= 8; ++page) {
            CCMenuItem* button = pageButton(chapters, page);
            EXPECT_EQ(button != nullptr, page <= c.pages) << c.chapters << " chapters, page " << page;
            if (button) {
                EXPECT_TRUE(button->isEnabled()) << c.chapters << " chapters, page " << page;
                EXPECT_GT(EngineDriver::worldCenter(button).y, 0.f) << "page button " << page << " is off the screen";
            }
        }
        // Without pages there is no sheet to count and no button to hand to onPageButton.
        if (c.pages == 0) continue;
        EXPECT_EQ(itemsOnPage(chapters, 1), std::min(6, c.chapters));
        // Calls the handler directly instead of tapping. With a single page this is the shown
        // page's own button, which leaves the page as it is, so the count below still holds.
        chapters->onPageButton(pageButton(chapters, c.pages));
        // Long enough for the turn to end and the new sheet to stand alone.
        driver.advanceSeconds(0.6f);
        EXPECT_EQ(itemsOnPage(chapters, c.pages), c.onLastPage) << c.chapters << " chapters, last page";
    }
}

TEST_F(ChapterTest, SeventhChapterIsAloneOnPageTwoAndOpensItsSections)
{
    // The document is kept so that the chapter handed on by the tap can be compared with it.
    const Json::Value doc = screens::book(7);
    writeBook(doc);
    ChapterScene* chapters = open(2);
    ASSERT_EQ(chapters->getCurrentPage(), 2);
    ASSERT_EQ(itemsOnPage(chapters, 2), 1);
    EXPECT_TRUE(EngineDriver::findIf(chapters, [](CCNode* n) { return EngineDriver::labelText(n) == "7  Chapter 7"; }))
        << "the label is the number, two blanks and the name";
    EXPECT_NE(EngineDriver::textureFile(static_cast<CCMenuItemSprite*>(pageButton(chapters, 2))->getNormalImage())
                  .find("page2-act.png"),
              std::string::npos)
        << "the shown page is not marked";

    // Plants an old scroll position of 250 that the tap must reset. Reading it back with the
    // default -1 tells a stored 0 from a missing key.
    Utils::base_int_encode("section_pos", 250);
    // The sheet holds one chapter only, so the first menu item found in it is chapter 7.
    CCNode* item = EngineDriver::findIf(chapters->getChildByTag(ChapterScene::kTagPageSheetBase + 2),
                                        [](CCNode* n) { return dynamic_cast<CCMenuItem*>(n) != nullptr; });
    ASSERT_TRUE(driver.tap(item));
    EXPECT_EQ(currentChapter, 7);
    // Chapters are numbered from 1 and the JSON array from 0: chapter 7 is index 6.
    EXPECT_EQ(chapterDocument, doc["chapters"][6]);
    EXPECT_EQ(Utils::base_int_decode("section_pos", -1), 0);
    // Gives the change of scene time to finish before the running layer is asked for.
    driver.advanceSeconds(0.5f);
    EXPECT_NE(screens::runningLayer<SectionScene>(driver), nullptr);
}

TEST_F(ChapterTest, PageTurnsForwardAndBackward)
{
    writeBook(screens::book(13));
    ChapterScene* chapters = open(1);
    CCNode* menu = chapters->getChildByTag(ChapterScene::kTagFrameMenu);

    // The shown page's button does nothing.
    chapters->onPageButton(pageButton(chapters, 1));
    EXPECT_EQ(chapters->getChildByTag(ChapterScene::kTagPageSheetBase + 1)->numberOfRunningActions(), 0u);

    // Forward 1 → 3: page 1 turns away above page 3.
    ASSERT_TRUE(driver.tap(pageButton(chapters, 3)));
    // Both sheets exist only while the turn runs, so they have to be fetched before time is
    // advanced.
    CCNode* page1 = chapters->getChildByTag(ChapterScene::kTagPageSheetBase + 1);
    CCNode* page3 = chapters->getChildByTag(ChapterScene::kTagPageSheetBase + 3);
    ASSERT_NE(page1, nullptr);
    ASSERT_NE(page3, nullptr);
    // The turning sheet needs the higher order, or the page below would cover it during the
    // animation.
    EXPECT_EQ(page1->getZOrder(), 100);
    EXPECT_GT(page1->numberOfRunningActions(), 0u) << "page 1 does not turn";
    EXPECT_EQ(page3->numberOfRunningActions(), 0u);
    EXPECT_FALSE(static_cast<CCMenu*>(menu)->isEnabled()) << "buttons stay active during the turn";
    driver.advanceSeconds(0.6f);
    // Looked up again by tag: the turned sheet is removed when the turn ends, so page1 must not be
    // used from here on.
    EXPECT_EQ(chapters->getChildByTag(ChapterScene::kTagPageSheetBase + 1), nullptr);
    EXPECT_NE(chapters->getChildByTag(ChapterScene::kTagPageSheetBase + 3), nullptr);
    EXPECT_TRUE(static_cast<CCMenu*>(menu)->isEnabled());
    EXPECT_EQ(lastChapterPage, 3);

    // Backward 3 → 1: page 1 is laid down over page 3 with the reversed turn.
    ASSERT_TRUE(driver.tap(pageButton(chapters, 1)));
    // A new lookup is needed, because the sheet from the forward turn is gone and going back puts
    // another one in its place.
    page1 = chapters->getChildByTag(ChapterScene::kTagPageSheetBase + 1);
    ASSERT_NE(page1, nullptr);
    EXPECT_EQ(page1->getZOrder(), 100);
    EXPECT_GT(page1->numberOfRunningActions(), 0u);
    // In both directions the lower-numbered page moves and the other lies still: going back, it is
    // the page arrived at that turns.
    EXPECT_EQ(chapters->getChildByTag(ChapterScene::kTagPageSheetBase + 3)->numberOfRunningActions(), 0u);
    driver.advanceSeconds(0.6f);
    EXPECT_EQ(chapters->getChildByTag(ChapterScene::kTagPageSheetBase + 3), nullptr);
    EXPECT_EQ(lastChapterPage, 1);
    EXPECT_EQ(itemsOnPage(chapters, 1), 6);
}

TEST_F(ChapterTest, BookProblemsShowTheFrameOnly)
{
    ChapterScene* chapters = open();  // no book file
    EXPECT_TRUE(driver.logContains("--Chapter: json error 177-----"));
    EXPECT_EQ(chapters->getPageCount(), 0);
    EXPECT_EQ(pageButton(chapters, 1), nullptr);

    // The array is never closed, so the file exists but does not parse. It is saved as raw text
    // because a Json::Value could not hold such a document.
    ASSERT_TRUE(BookDocument::save("{\"chapters\": [", BookDocument::currentRelativePath()));
    // Empties the log so that the next check sees only what this opening writes.
    driver.clearLog();
    chapters = open();
    EXPECT_TRUE(driver.logContains("--Chapter: json error -----"));
    EXPECT_EQ(chapters->getPageCount(), 0);

    // The third kind of problem: valid JSON that has a name and a version but no chapter list.
    Json::Value noChapters;
    noChapters["book_name"] = "Empty";
    noChapters["book_version"] = "1";
    writeBook(noChapters);
    chapters = open();
    EXPECT_EQ(chapters->getPageCount(), 0) << "a book without chapters has none";
    EXPECT_TRUE(chapters->getChapterEntries().empty());
    EXPECT_NE(chapters->getChildByTag(ChapterScene::kTagFrameMenu), nullptr);
}

// Seven chapters make two pages, so the request for page 3 has to end on page 2 with its single
// item.
TEST_F(ChapterTest, RememberedPageBeyondTheBookShowsItsLastPage)
{
    writeBook(screens::book(7));
    ChapterScene* chapters = open(3);
    EXPECT_EQ(chapters->getCurrentPage(), 2);
    EXPECT_EQ(itemsOnPage(chapters, 2), 1);
}

TEST_F(ChapterTest, UpdateCheckIsInstalledOnlyWhilePending)
{
    writeBook(screens::book(2));
    struct Case {
        bool teacher;
        bool pending;
        bool keepsOldNode;
    };
    // Only a pending check outside the teacher edition replaces the notification node; in the
    // teacher edition the pending flag changes nothing here.
    for (const Case& c : {Case{false, false, true}, Case{false, true, false}, Case{true, true, true}}) {
        isTeacherEdition = c.teacher;
        checkUpdatePending = c.pending;
        // A marker: if it is still the notification node after opening, the list installed
        // nothing. Only its address is compared, since a replaced node may already have been
        // released.
        CCNode* old = CCNode::create();
        CCDirector::sharedDirector()->setNotificationNode(old);
        open();
        EXPECT_EQ(CCDirector::sharedDirector()->getNotificationNode() == old, c.keepsOldNode)
            << "teacher " << c.teacher << " pending " << c.pending;
        // Takes the node away again so that neither the next case nor a later test inherits it.
        CCDirector::sharedDirector()->setNotificationNode(nullptr);
    }
}

TEST_F(ChapterTest, ClassToggleOpensAndClosesItsMenu)
{
    writeBook(screens::book(2));
    ChapterScene* chapters = open();
    CCMenuItemToggle* toggle = dynamic_cast<CCMenuItemToggle*>(
        EngineDriver::findIf(chapters, [](CCNode* n) { return dynamic_cast<CCMenuItemToggle*>(n) != nullptr; }));
    ASSERT_NE(toggle, nullptr);
    ASSERT_TRUE(driver.tap(toggle));
    ASSERT_NE(chapters->getChildByTag(ChapterScene::kTagClassMenu), nullptr);
    EXPECT_EQ(chapters->getChildByTag(ChapterScene::kTagClassMenu)->getChildrenCount(), 3u);
    // The open toggle is a panel under the button; its top closes it again.
    const CCPoint top = toggle->getParent()->convertToWorldSpace(toggle->getPosition());
    // Aims 48 points left of and below the toggle's position, which was first converted from its
    // parent's space to world coordinates.
    driver.tap(ccp(top.x - 48, top.y - 48));
    EXPECT_EQ(chapters->getChildByTag(ChapterScene::kTagClassMenu), nullptr);
}

TEST_F(ChapterTest, TeacherRefreshSavesTheBookOrSaysWhatWentWrong)
{
    isTeacherEdition = true;
    // The refresh runs for a signed-in teacher, so the account is made on the server first and its
    // id and key are then copied into the globals.
    server->addTeacher("mr_lee", "pear2");
    const standin::Account teacher = server->account("mr_lee");
    currentUserId = teacher.userId;
    sessionKey = teacher.key;
    writeBook(screens::book(2));
    const std::string saved = driver.dataDir() + "teacherbooks/book_101.json";

    // Before: a lost connection said pictures were missing and a refusal said
    // the password was wrong.
    struct Case {
        std::function<void()> fault;
        std::string message;
        bool saves;
    };
    // Each row sets up one fault, names the message expected for it and says whether the book file
    // may exist afterwards. A refusal with a text of its own shows that text; one with an empty
    // text falls back to book_update_failed.
    const Case cases[] = {
        {[&] { server->faults().closeConnection("/get_book_content", 1); }, "network_problems", false},
        {[&] { server->faults().nonJson("/get_book_content", 1); }, "service_error", false},
        {[&] { server->faults().statusZero("/get_book_content", "This book is being edited", 1); },
         "=This book is being edited", false},
        {[&] { server->faults().statusZero("/get_book_content", "", 1); }, "book_update_failed", false},
        // Every picture asked for is missing from a stream that ends properly.
        {[&] { server->faults().replaceReply("/loadfiles", "Total:0\n\n:-)/r/n/r/n(-:", 200, 1); },
         "book_update_failed", false},
        {[] {}, "book_update_success", true},
    };
    for (const Case& c : cases) {
        // Every case starts without the file, so its presence at the end can only come from this
        // refresh.
        std::filesystem::remove(saved);
        // The fault must be in place before the tap sends the request. Each is set for one reply
        // (the last argument), so it does not reach into the next case.
        c.fault();
        ChapterScene* chapters = open();
        // The refresh button is recognised by its picture, not by a tag.
        CCNode* refresh = EngineDriver::findIf(chapters, [](CCNode* n) {
            return EngineDriver::textureFile(n).find("teacher_updatebook_N.png") != std::string::npos;
        });
        ASSERT_TRUE(driver.tap(refresh));
        // The blocker has to be up straight after the tap, while the refresh is still running.
        EXPECT_NE(chapters->getChildByTag(ChapterScene::kTagBlocker), nullptr) << c.message;
        ASSERT_TRUE(screens::stepUntil(
            driver, [&] { return messageShown(c.message); }, 20.f))
            << c.message;
        // Both layers must be gone after failures as well as after success, or the list would stay
        // covered.
        EXPECT_EQ(chapters->getChildByTag(ChapterScene::kTagWaiting), nullptr) << c.message;
        EXPECT_EQ(chapters->getChildByTag(ChapterScene::kTagBlocker), nullptr) << c.message;
        // In the picture case the book content itself arrives, yet no file may be left: the book
        // is saved only when its pictures came too.
        EXPECT_EQ(std::filesystem::exists(saved), c.saves) << c.message;
    }
}

// The refreshed book runs to megabytes: its reply is taken from the response
// and read beside the frames; what it says shows once it has been read.
TEST_F(ChapterTest, ARefreshedBookIsReadBesideTheFrames)
{
    isTeacherEdition = true;
    writeBook(screens::book(2));
    ChapterScene* chapters = open();
    ASSERT_NE(chapters, nullptr);
    // The notes add 2 << 20 = 2,097,152 bytes, which makes a refusal as bulky as a whole book.
    numiko_test::DeliveredReply refusal(
        R"({"status":"0","message":"This book is being edited","notes":")" + std::string(2 << 20, 'b') + "\"}",
        "GET book content");
    // Hands the reply straight to the handler, with no request and no frame in between, so the
    // next two checks see the state right after the call.
    chapters->onBookContentReply(nullptr, refusal.response);
    EXPECT_TRUE(refusal.bytesTaken()) << "the book was copied";
    EXPECT_FALSE(messageShown("=This book is being edited")) << "read in the reply's frame";
    EXPECT_TRUE(screens::stepUntil(
        driver, [&] { return messageShown("=This book is being edited"); }, 20.f));
}

// A stored book too long to read at once (a service may send tens of
// megabytes) is read and parsed beside the frames: the list shows the
// waiting indicator meanwhile and its chapters once the book is there. A
// short one is read at once, as it always was.
TEST_F(ChapterTest, ALongBookIsReadBesideTheFramesAndAShortOneAtOnce)
{
    struct Case {
        const char* what;
        size_t notes;
        bool atOnce;
    };
    // The notes of the long case are already as long as the limit, and the rest of the document
    // carries the file past it.
    for (const Case& c : {Case{"short", 0, true}, Case{"long", BookStore::kReadAtOnceBytes, false}}) {
        Json::Value doc = screens::book(7);
        if (c.notes) doc["notes"] = std::string(c.notes, 'n');
        writeBook(doc);
        ChapterScene* chapters = open();
        ASSERT_NE(chapters, nullptr);
        // Asked before any frame is stepped, as the reader may be finished a few frames later.
        const bool reading = numiko::PendingWork::describe().find("book reader") != std::string::npos;
        // Seven chapters make two pages, so a count of 2 means that the book has been read.
        EXPECT_EQ(chapters->getPageCount() == 2, c.atOnce)
            << c.what << ": " << chapters->getPageCount() << " pages in the frame the list opened";
        EXPECT_EQ(reading, !c.atOnce) << c.what << ": pending " << numiko::PendingWork::describe();
        EXPECT_EQ(chapters->getChildByTag(ChapterScene::kTagWaiting) != nullptr, !c.atOnce) << c.what;
        ASSERT_TRUE(screens::stepUntil(
            driver, [&] { return chapters->getPageCount() == 2; }, 20.f))
            << c.what << ": the chapters never came";
        EXPECT_EQ(chapters->getChapterEntries().size(), 7u) << c.what;
        EXPECT_EQ(chapters->getChildByTag(ChapterScene::kTagWaiting), nullptr) << c.what;
    }
}

// Before: a downloaded icon (stored masked as ".bin") failed the screen's own
// existence check, so every chapter showed the default picture.
TEST_F(ChapterTest, DownloadedChapterIconsShowAndMissingOnesFallBack)
{
    // The picture has to be stored before the list opens, because the items choose their icons
    // when they are built.
    screens::storeDownloadedPicture(driver, "7654321.png", "practice_icon_1.png");
    Json::Value doc = screens::book(3);
    doc["chapters"][0]["icon"] = "7654321.png";
    doc["chapters"][1]["icon"] = "9999999.png";  // never downloaded
    doc["chapters"][2]["icon"] = "";
    writeBook(doc);
    ChapterScene* chapters = open();
    ASSERT_NE(chapters, nullptr);
    CCNode* sheet = chapters->getChildByTag(ChapterScene::kTagPageSheetBase + 1);
    ASSERT_TRUE(sheet && sheet->getChildrenCount() > 0);
    CCNode* menu = static_cast<CCNode*>(sheet->getChildren()->objectAtIndex(0));
    // The first name has no extension, since the downloaded file is stored as ".bin". A picture
    // that was never downloaded and an empty name both lead to the default icon.
    const char* expected[] = {"7654321", "chapter_icon_1.png", "chapter_icon_1.png"};
    for (int i = 0; i < 3; ++i) {
        // Items are tagged with the chapter's index in the book, from 0, so tag i is chapter i +
        // 1.
        CCMenuItemImage* item = dynamic_cast<CCMenuItemImage*>(menu->getChildByTag(i));
        ASSERT_NE(item, nullptr) << "chapter " << i + 1;
        const std::string shown = EngineDriver::textureFile(item->getNormalImage());
        EXPECT_NE(shown.find(expected[i]), std::string::npos)
            << "chapter " << i + 1 << " icon \"" << doc["chapters"][i]["icon"].asString() << "\" shows " << shown;
    }
}
