// The book choice against the stand-in service: the list, a tap on a
// downloaded book, a whole download with its hand-over, and every failure
// with its record.
#include <typeinfo>

#include "app/LanguagePack.h"
#include "base/PendingWork.h"
#include "app/MEMessageBox.h"
#include "learning/BookDocument.h"
#include "learning/BookSelection.h"
#include "learning/ChapterScene.h"
#include "learning/ExerciseImageLoader.h"
#include "learning/SyllabusSelection.h"
#include "books_support.h"
#include "../support/DeliveredReply.h"

using namespace cocos2d;
using books::BookFixture;
using numiko::testing::EngineDriver;

namespace {
const char* const kSyllabus = "Numbers and counting";

bool sameColour(const ccColor3B& a, const ccColor3B& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
// The channels go through std::to_string because streaming them directly would print characters
// and not numbers.
std::string colourText(const ccColor3B& c)
{
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}
// Grey marks a book that is not on disk, green one that is downloaded, and yellow the current
// book, which wins over green.
const ccColor3B kGrey = {192, 192, 192}, kGreen = {100, 234, 41}, kYellow = {252, 202, 0};
}  // namespace

// Opens the book choice and gives the tests its menu, items and stored records. The layer belongs
// to the running scene and the fixture only points to it, so after the screen has left it may be
// used only if the test retained it.
class BookDownload : public BookFixture {
protected:
    BookDownload() { currentSyllabusId = "1"; }

    // Each call runs a new screen and moves layer to it, so items fetched earlier belong to the
    // old one. It waits for the loading indicator to go, which happens for a refused list too; the
    // pointer is returned even if that wait runs out.
    BookSelection* openBooks(const std::string& name = kSyllabus, int syllabus = 1)
    {
        driver.run(BookSelection::scene(name, syllabus));
        layer = books::runningLayer<BookSelection>(driver);
        books::stepUntil(
            driver, [&] { return layer && !layer->getChildByTag(BookSelection::kLoadingTag); }, 15.f);
        return layer;
    }
    // Gives null both when the menu was never built and when the slot has no item. Slots count
    // from 0 and are added to the first item's tag.
    CCMenuItem* item(int slot)
    {
        CCNode* menu = layer ? layer->getChildByTag(BookSelection::kBookMenuTag) : nullptr;
        return menu ? dynamic_cast<CCMenuItem*>(menu->getChildByTag(BookSelection::kFirstItemTag + slot)) : nullptr;
    }
    bool menuEnabled(int tag)
    {
        CCMenu* menu = dynamic_cast<CCMenu*>(layer->getChildByTag(tag));
        return menu && menu->isEnabled();
    }
    // A book counts as downloaded as soon as its file exists, so a book with no chapters is
    // enough. The path depends on the edition, which must be set before this call.
    void writeBook(int syllabus, int book)
    {
        ASSERT_TRUE(
            BookDocument::save("{\"status\":\"1\",\"chapters\":[]}", BookDocument::relativePath(syllabus, book)));
    }
    // The running scene is the chapter list (after the transition).
    bool reachedChapterList()
    {
        // During the move both screens are alive inside a transition scene, so finding the chapter
        // list is not enough; the transition must be over as well. Tests that go on to use the
        // list or end here would otherwise do so halfway through the move.
        const bool reached = books::stepUntil(
            driver,
            [&] {
                return books::runningLayer<ChapterScene>(driver) != nullptr &&
                       !dynamic_cast<CCTransitionScene*>(driver.scene());
            },
            30.f);
        if (!reached) {
            CCNode* scene = driver.scene();
            // On a failure the type of the running scene and of its first child show where the
            // flow stopped, for example still in a transition or on the book choice.
            CCNode* first = scene && scene->getChildrenCount() ? (CCNode*)scene->getChildren()->objectAtIndex(0)
                                                               : nullptr;
            ADD_FAILURE() << "running: " << (scene ? typeid(*scene).name() : "none") << " holding "
                          << (first ? typeid(*first).name() : "nothing");
        }
        return reached;
    }
    Json::Value userEntry() { return Utils::readUserList()[0]; }
    // The record is kept under keys ending in the user's number, here 1. The expected values are
    // those of book 101 of syllabus 1, so this fits only downloads started from slot 0. The stored
    // name is the syllabus name and the book title joined without a space.
    void expectFailureRecord(const std::string& what, const std::string& path)
    {
        EXPECT_TRUE(Utils::base_bool_decode("is_download_error_1", false)) << what;
        EXPECT_EQ(Utils::base_string_decode("download_error_path_1"), path) << what;
        EXPECT_EQ(Utils::base_int_decode("download_error_syllabus_id_1", 0), 1) << what;
        EXPECT_EQ(Utils::base_int_decode("download_error_book_id_1", 0), 101) << what;
        EXPECT_EQ(Utils::base_string_decode("download_error_book_name_id_1"), std::string(kSyllabus) + "Counting to 20")
            << what;
    }

    BookSelection* layer = nullptr;
};

TEST_F(BookDownload, ListShowsTheSyllabusBooksInSlotsWithTheirColours)
{
    // The file has to be there before the screen opens, since the colours are checked right after
    // the list is built. With the current book set to 0 no item may be yellow, which leaves grey
    // for 101 and green for 102.
    writeBook(1, 102);
    Utils::base_int_encode("book", 0);
    ASSERT_NE(openBooks(), nullptr);
    auto requests = server->requests("/get_books");
    ASSERT_EQ(requests.size(), 1u);
    // The whole query is compared, so the order of the parameters and the closing "&" matter as
    // well as the values.
    EXPECT_EQ(requests[0].query, "key=k-mia-0001&syllabus_id=1&user_id=1&");
    EXPECT_TRUE(books::showsText(driver, kSyllabus)) << "the bar does not name the syllabus";
    ASSERT_TRUE(menuEnabled(500));
    const std::pair<int, const char*> shown[] = {{0, "Counting to 20"}, {1, "Adding and taking away"}};
    for (const auto& [slot, title] : shown) {
        ASSERT_NE(item(slot), nullptr) << "slot " << slot;
        EXPECT_TRUE(EngineDriver::isShown(item(slot))) << "slot " << slot;
        EXPECT_EQ(EngineDriver::labelText(item(slot)->getChildByTag(BookSelection::kFirstLabelTag + slot)), title)
            << "slot " << slot;
        // The positions are compared with slotPosition() itself; the check after the loop makes
        // sure that it really puts slot 0 to the left of slot 1.
        EXPECT_TRUE(item(slot)->getPosition().equals(BookSelection::slotPosition(slot))) << "slot " << slot;
    }
    EXPECT_LT(item(0)->getPositionX(), item(1)->getPositionX()) << "two columns, left then right";
    EXPECT_TRUE(sameColour(item(0)->getColor(), kGrey)) << colourText(item(0)->getColor());
    EXPECT_TRUE(sameColour(item(1)->getColor(), kGreen)) << colourText(item(1)->getColor());
    // The list has two books, so the remaining slots up to 11 must show nothing.
    for (int slot = 2; slot < 12; ++slot) EXPECT_FALSE(EngineDriver::isShown(item(slot))) << "slot " << slot;

    // The current book is yellow.
    Utils::base_int_encode("book", 102);
    // The colours are chosen when the list is built, so the screen is opened again to see the new
    // current book.
    ASSERT_NE(openBooks(), nullptr);
    EXPECT_TRUE(sameColour(item(1)->getColor(), kYellow)) << colourText(item(1)->getColor());
}

TEST_F(BookDownload, DownloadSavesTheBookAndOpensTheChapterList)
{
    server->faults().loadfilesOneByteWrites(true);
    ASSERT_NE(openBooks(), nullptr);
    ASSERT_TRUE(driver.tap(item(0)));
    // Both menus are off while a download runs: 500 holds the books, 999 the back button.
    // Otherwise a second tap could start another download, or the screen could be left halfway.
    EXPECT_FALSE(menuEnabled(500));
    EXPECT_FALSE(menuEnabled(999));
    EXPECT_NE(layer->getChildByTag(BookSelection::kProgressBarTag), nullptr) << "no progress bar";
    EXPECT_NE(layer->getChildByTag(BookSelection::kProgressBackTag), nullptr) << "no progress background";

    // Wait for the save: the book file appears, the hand-over pause starts.
    const std::string path = "syllabus_1/book_101.json";
    // The book file is the sign that the download is complete. The picture is checked further down
    // without another wait, so the pictures must be on disk before the book is saved.
    ASSERT_TRUE(books::stepUntil(
        driver, [&] { return BookDocument::exists(path); }, 15.f))
        << "book never saved";
    CCProgressTimer* bar = dynamic_cast<CCProgressTimer*>(layer->getChildByTag(BookSelection::kProgressBarTag));
    ASSERT_NE(bar, nullptr) << "the bar must stay during the pause";
    // The bar is full and still on the screen at this point; after an earlier refusal it goes at
    // once, which has its own test.
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100.f);

    auto content = server->requests("/get_book_content");
    ASSERT_EQ(content.size(), 1u);
    EXPECT_EQ(content[0].query, "book_id=101&key=k-mia-0001&user_id=1&");
    ASSERT_EQ(server->requests("/loadfiles").size(), 1u);
    // The stored book is the reply exactly as received.
    Json::Value saved;
    ASSERT_EQ(BookDocument::load(path, saved), BookDocument::LoadResult::Loaded);
    EXPECT_EQ(jsonText(saved["book_name"]), "Counting to 20");
    EXPECT_TRUE(books::fileExists(imageFolder() + "1000001.bin"));

    // A tap during the pause starts nothing.
    EXPECT_FALSE(menuEnabled(500)) << "book menu usable during the hand-over";
    // The result of the tap is not checked, because the menu is off and the tap may find nothing
    // to press. What counts is that the number of content requests stays at 1.
    driver.tap(item(1));
    driver.advance(2);
    EXPECT_EQ(server->requests("/get_book_content").size(), 1u) << "a second download started during the pause";

    ASSERT_TRUE(reachedChapterList()) << "the chapter list did not open";
    // No wait is needed here: the choice was reported before the chapter list opened. A book that
    // is already on disk opens first and its report may come later.
    EXPECT_EQ(server->requests("/set_user_book").size(), 1u);
    EXPECT_EQ(currentBookId, "101");
    // The choice is stored in several places that must agree: the current book as text, the user's
    // entry and the saved settings as numbers, and the joined name in both the entry and the
    // settings. No failure mark may be left.
    EXPECT_EQ(userEntry()["book_id"].asInt(), 101);
    EXPECT_EQ(userEntry()["syllabus"].asInt(), 1);
    EXPECT_EQ(userEntry()["syllabus_name"].asString(), std::string(kSyllabus) + "Counting to 20");
    EXPECT_TRUE(Utils::base_bool_decode("is_book_selected_1", false));
    EXPECT_EQ(Utils::base_string_decode("syllabus_name"), std::string(kSyllabus) + "Counting to 20");
    EXPECT_EQ(Utils::base_int_decode("book", 0), 101);
    EXPECT_FALSE(Utils::base_bool_decode("is_download_error_1", false));
}

TEST_F(BookDownload, TapOnADownloadedBookOpensItAtOnce)
{
    writeBook(1, 102);
    ASSERT_NE(openBooks(), nullptr);
    ASSERT_TRUE(driver.tap(item(1)));
    // Checked before any further frame, while the running scene is still the transition; its type
    // tells the direction of the move.
    EXPECT_NE(dynamic_cast<CCTransitionMoveInR*>(driver.scene()), nullptr) << "not moving in from the right";
    ASSERT_TRUE(reachedChapterList());
    // The screen changes without waiting for the service, so the report can arrive after the
    // chapter list is up.
    books::stepUntil(
        driver, [&] { return !server->requests("/set_user_book").empty(); }, 15.f);
    auto report = server->requests("/set_user_book");
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].query, "book_id=102&key=k-mia-0001&user_id=1&");
    EXPECT_EQ(Utils::base_int_decode("syllabus", 0), 1);
    EXPECT_EQ(Utils::base_int_decode("book", 0), 102);
    EXPECT_EQ(Utils::base_string_decode("syllabus_name"), std::string(kSyllabus) + "Adding and taking away");
    EXPECT_EQ(currentBookId, "102");
    EXPECT_EQ(userEntry()["book_id"].asInt(), 102);
    EXPECT_EQ(userEntry()["syllabus"].asInt(), 1);
    EXPECT_EQ(userEntry()["syllabus_name"].asString(), std::string(kSyllabus) + "Adding and taking away");
    EXPECT_TRUE(Utils::base_bool_decode("is_book_selected_1", false));
    // The book was on disk, so its content must not be asked for again.
    EXPECT_TRUE(server->requests("/get_book_content").empty());
}

TEST_F(BookDownload, TeacherTapMovesInFromBelowAndLeavesTheUserListAlone)
{
    isTeacherEdition = true;
    writeBook(1, 102);  // teacherbooks/book_102.json in this edition
    ASSERT_TRUE(BookDocument::exists("teacherbooks/book_102.json"));
    ASSERT_NE(openBooks(), nullptr);
    ASSERT_TRUE(driver.tap(item(1)));
    EXPECT_NE(dynamic_cast<CCTransitionMoveInB*>(driver.scene()), nullptr) << "not moving in from below";
    EXPECT_EQ(Utils::base_int_decode("book", 0), 102);
    // A teacher's choice is kept in the settings only. The user's entry gets no book and the
    // selected mark stays unset.
    EXPECT_FALSE(userEntry().isMember("book_id"));
    EXPECT_FALSE(Utils::base_bool_decode("is_book_selected_1", false));
    // The frames of the move run while the edition is still the teacher's; only then is the flag,
    // which outlives the test, put back.
    driver.advanceSeconds(0.6f);
    isTeacherEdition = false;
}

TEST_F(BookDownload, EveryFailedDownloadIsShownAndRecorded)
{
    struct Case {
        const char* what;
        std::function<void()> fault;
        std::string text;
    };
    // The message depends on the step that failed: the service's own words for a refusal, one text
    // for content that did not arrive or cannot be read, and another for missing pictures.
    const std::vector<Case> cases = {
        {"content request fails", [&] { server->faults().http500("/get_book_content"); },
         LanguagePack::getStringForKey("TBDFC")},
        {"server refuses", [&] { server->faults().statusZero("/get_book_content", "This book is resting"); },
         "This book is resting"},
        {"images incomplete", [&] { server->faults().loadfilesCutAfter(1); }, LanguagePack::getStringForKey("TBDFR")},
        {"content is not JSON", [&] { server->faults().nonJson("/get_book_content"); },
         LanguagePack::getStringForKey("TBDFC")},
    };
    for (const Case& c : cases) {
        // Faults stay on until cleared, and the mark stays in the settings. Both are reset in each
        // round, so that a record found below was written by this round's failure.
        server->faults().clearAll();
        Utils::base_bool_encode("is_download_error_1", false);
        c.fault();
        ASSERT_NE(openBooks(), nullptr) << c.what;
        ASSERT_TRUE(driver.tap(item(0))) << c.what;
        const bool shown = books::stepUntil(
            driver, [&] { return books::showsText(driver, c.text); }, 15.f);
        EXPECT_TRUE(shown) << c.what << ": no message \"" << c.text << "\"";
        // The record must be complete in every case, while no book file may exist: a file left by
        // a failed download would make the book count as downloaded, and the next tap would open
        // it.
        expectFailureRecord(c.what, "syllabus_1/book_101.json");
        EXPECT_FALSE(BookDocument::exists("syllabus_1/book_101.json")) << c.what;
        EXPECT_EQ(layer->getChildByTag(BookSelection::kProgressBarTag), nullptr) << c.what << ": progress bar left";
        EXPECT_EQ(layer->getChildByTag(BookSelection::kProgressBackTag), nullptr)
            << c.what << ": progress background left";
        EXPECT_EQ(layer->getChildByTag(BookSelection::kLoadingTag), nullptr) << c.what << ": waiting indicator left";
        // Both menus must work again, or the user could neither try once more nor go back.
        EXPECT_TRUE(menuEnabled(500)) << c.what;
        EXPECT_TRUE(menuEnabled(999)) << c.what;
    }
    // Back after a failure returns to the syllabus list.
    layer->finishSelection(nullptr);
    driver.advance(1);
    EXPECT_NE(dynamic_cast<CCTransitionMoveInR*>(driver.scene()), nullptr);
    driver.advanceSeconds(0.6f);
    EXPECT_NE(books::runningLayer<SyllabusSelection>(driver), nullptr);
}

// A book runs to megabytes: its reply is taken from the response and read
// beside the frames; what it says shows once it has been read.
TEST_F(BookDownload, ABookReplyIsReadBesideTheFrames)
{
    ASSERT_NE(openBooks(), nullptr);
    // The notes member pads the reply with 2 << 20 characters, which is 2 MiB. The reply is a
    // refusal, so its message is enough to see when the text has been read.
    numiko_test::DeliveredReply refusal(
        R"({"status":"0","message":"This book is resting","notes":")" + std::string(2 << 20, 'b') + "\"}",
        "GET book content");
    // The reply goes straight to the handler without the network, so no frame passes between the
    // delivery and the two checks after it.
    layer->onHttpRequestCompleted(nullptr, refusal.response);
    EXPECT_TRUE(refusal.bytesTaken()) << "the book was copied";
    EXPECT_FALSE(books::showsText(driver, "This book is resting")) << "read in the reply's frame";
    EXPECT_TRUE(books::stepUntil(
        driver, [&] { return books::showsText(driver, "This book is resting"); }, 15.f));
}

TEST_F(BookDownload, TeacherFailureRecordNamesTheTeacherBookFile)
{
    isTeacherEdition = true;
    server->faults().http500("/get_book_content");
    ASSERT_NE(openBooks(), nullptr);
    ASSERT_TRUE(driver.tap(item(0)));
    // The mark is the sign to wait for, as the record is what this test reads. Only the path
    // differs from a student's record; the keys and the other values are the same.
    books::stepUntil(
        driver, [&] { return Utils::base_bool_decode("is_download_error_1", false); }, 15.f);
    expectFailureRecord("teacher", "teacherbooks/book_101.json");
    isTeacherEdition = false;
}

// A downloaded book of megabytes is written and parsed beside the frames:
// its store is work the frames go on beside, and the chapter list that opens
// shows the book as it was stored.
TEST_F(BookDownload, ADownloadedBookIsStoredBesideTheFrames)
{
    Json::Value book;
    // The served book is changed but keeps its chapters and pictures, so the whole download runs
    // as usual. The added 3 << 20 characters, 3 MiB, make storing it take long enough to be seen
    // from the frames.
    ASSERT_TRUE(parseJsonText(books::readBytes(NUMIKO_SOURCE_DIR "/tools/standin/content/books/book_101.json"), book));
    book["status"] = "1";
    book["notes"] = std::string(3 << 20, 'n');
    const std::string text = Json::FastWriter().write(book);
    server->faults().replaceReply("/get_book_content", text, 200, 1);
    ASSERT_NE(openBooks(), nullptr);
    ASSERT_TRUE(driver.tap(item(0)));
    bool storedBesideFrames = false;
    ASSERT_TRUE(books::stepUntil(
        driver,
        [&] {
            // The condition runs once per step, and the flag stays set after the store has been
            // seen pending a single time. By the time the chapter list is up the work is over, so
            // looking only then would miss it.
            storedBesideFrames |= numiko::PendingWork::describe().find("book store") != std::string::npos;
            return books::runningLayer<ChapterScene>(driver) != nullptr;
        },
        30.f))
        << "the chapter list did not open";
    EXPECT_TRUE(storedBesideFrames) << "no frame ran while the book was stored";
    // Compared inside EXPECT_TRUE, so that a mismatch does not print two texts of 3 MiB.
    EXPECT_TRUE(books::readBytes(driver.dataDir() + "syllabus_1/book_101.json") == text)
        << "the stored book is not the reply as received";
    ASSERT_TRUE(reachedChapterList());
    ChapterScene* chapters = books::runningLayer<ChapterScene>(driver);
    // The list must have one entry for each chapter of the served book, whether it was built from
    // the kept copy or from the file.
    EXPECT_EQ(chapters->getChapterEntries().size(), book["chapters"].size());
}

TEST_F(BookDownload, AfterARefusalASuccessfulDownloadDropsItsBarAtOnce)
{
    // The 1 limits the refusal to the first request, so the second tap on the same book succeeds
    // without clearing the faults.
    server->faults().statusZero("/get_book_content", "Not today", 1);
    ASSERT_NE(openBooks(), nullptr);
    ASSERT_TRUE(driver.tap(item(0)));
    ASSERT_TRUE(books::stepUntil(
        driver, [&] { return books::showsText(driver, "Not today"); }, 15.f));
    MEMessageBox* box = dynamic_cast<MEMessageBox*>(layer->getChildByTag(0));
    ASSERT_NE(box, nullptr);
    // The box has to be closed before the item is tapped again, and the frames after it let the
    // box go.
    ASSERT_TRUE(driver.tap(box->getOkButton()));
    driver.advance(2);
    ASSERT_FALSE(books::showsText(driver, "Not today")) << "the message box did not close";
    ASSERT_TRUE(driver.tap(item(0)));
    // The bar goes once the book is stored, before the pause ends and the
    // screen leaves (the layer is kept to be looked at until then).
    layer->retain();
    // The wait also ends when the layer stops running, so a bar that stayed to the end shows as a
    // failed check below and not as a wait that runs out. Without the retain before it the
    // condition could read a freed layer.
    ASSERT_TRUE(books::stepUntil(
        driver, [&] { return !layer->getChildByTag(BookSelection::kProgressBarTag) || !layer->isRunning(); }, 15.f));
    EXPECT_TRUE(BookDocument::exists("syllabus_1/book_101.json"));
    EXPECT_EQ(layer->getChildByTag(BookSelection::kProgressBarTag), nullptr)
        << "the bar stayed for the pause after a refusal";
    // Balances the retain, now that the last look at the layer is done; after this only the
    // running scene is asked.
    layer->release();
    EXPECT_TRUE(reachedChapterList());
}

TEST_F(BookDownload, ThePreviousBookIsUnhighlightedByItsSlot)
{
    writeBook(1, 101);
    writeBook(1, 102);
    // Book 102 sits in slot 1. Its colour must be taken back by that slot and not by its id, and
    // it returns to green, not grey, since its file is on disk.
    Utils::base_int_encode("book", 102);
    ASSERT_NE(openBooks(), nullptr);
    ASSERT_TRUE(sameColour(item(1)->getColor(), kYellow));
    ASSERT_TRUE(driver.tap(item(0)));
    // The colours change with the tap itself, so they are checked before any more frames run and
    // the screen leaves. Book 101 is on disk too, so no download comes in between.
    EXPECT_TRUE(sameColour(item(1)->getColor(), kGreen)) << "old book: " << colourText(item(1)->getColor());
    EXPECT_TRUE(sameColour(item(0)->getColor(), kYellow)) << "new book: " << colourText(item(0)->getColor());
    driver.advanceSeconds(0.6f);
}

TEST_F(BookDownload, BadBookListsLeaveOnlyTheBackButton)
{
    struct Case {
        const char* what;
        std::function<void()> fault;
        std::string text;
    };
    // A refusal shows the service's own words, a reply that cannot be read the general service
    // error, and a failed request the text for a failed download.
    const std::vector<Case> cases = {
        {"status 0", [&] { server->faults().statusZero("/get_books", "No books yet"); }, "No books yet"},
        // Before: an unreadable list said textbook pictures were missing.
        {"not JSON", [&] { server->faults().nonJson("/get_books"); }, LanguagePack::getStringForKey("service_error")},
        {"HTTP 500", [&] { server->faults().http500("/get_books"); }, LanguagePack::getStringForKey("TBDFC")},
    };
    for (const Case& c : cases) {
        server->faults().clearAll();
        c.fault();
        ASSERT_NE(openBooks(), nullptr) << c.what;
        EXPECT_TRUE(books::stepUntil(
            driver, [&] { return books::showsText(driver, c.text); }, 15.f))
            << c.what << ": no message \"" << c.text << "\"";
        // Without a list there is nothing to choose, so the menu must be absent and not just empty
        // or disabled, while the back button stays usable.
        EXPECT_EQ(layer->getChildByTag(BookSelection::kBookMenuTag), nullptr) << c.what << ": a book menu was built";
        EXPECT_TRUE(menuEnabled(999)) << c.what;
        // The failure mark belongs to a chosen book. If a failed list set it, the next start would
        // try to download a book nobody picked.
        EXPECT_FALSE(Utils::base_bool_decode("is_download_error_1", false)) << c.what << ": no book was chosen";
    }
    layer->finishSelection(nullptr);
    driver.advanceSeconds(0.6f);
    EXPECT_NE(books::runningLayer<SyllabusSelection>(driver), nullptr) << "back did not open the syllabus list";
}

TEST_F(BookDownload, AnEmptyUserListIsReportedInsteadOfHanging)
{
    // Empties the stored user list, so the tap finds no user whose key and id a request could
    // carry. The screen must end its wait with a message and free both menus.
    Utils::base_json_encode(Json::Value(Json::arrayValue), "setting");
    ASSERT_NE(openBooks(), nullptr);
    ASSERT_TRUE(driver.tap(item(0)));
    EXPECT_TRUE(books::stepUntil(
        driver, [&] { return books::showsText(driver, LanguagePack::getStringForKey("unknown_error")); }, 15.f));
    EXPECT_EQ(layer->getChildByTag(BookSelection::kLoadingTag), nullptr) << "waiting indicator left";
    EXPECT_TRUE(menuEnabled(500));
    EXPECT_TRUE(menuEnabled(999));
}

TEST_F(BookDownload, LeavingDuringADownloadStopsTheLoader)
{
    // A minute a picture: a leave that waited for the transfer shows even on
    // a busy machine.
    server->faults().loadfilesBytesPerSecond(50);
    ASSERT_NE(openBooks(), nullptr);
    ASSERT_TRUE(driver.tap(item(0)));
    // Leaving is only tested once the picture request has reached the service, so that a transfer
    // is really under way.
    ASSERT_TRUE(books::stepUntil(
        driver, [&] { return layer->getImageLoader()->getDoneCount() >= 0 && !server->requests("/loadfiles").empty(); },
        15.f));
    const auto start = std::chrono::steady_clock::now();
    // Running another scene drops the book screen. The time is taken around this and a few frames:
    // a leave that waited for even one picture would need about a minute, far over the 20 s
    // allowed.
    driver.run(CCScene::create());  // the book screen and its loader go away
    driver.advance(3);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    // The pictures never finished, so the book must not have been saved; otherwise it would count
    // as downloaded with pictures missing.
    EXPECT_FALSE(BookDocument::exists("syllabus_1/book_101.json"));
}

// Before: the mark of an earlier failed download stayed after another book
// was downloaded or chosen, so the next start downloaded the old book again
// and made it current behind the user's back.
TEST_F(BookDownload, ANewerBookClearsTheMarkOfAnEarlierFailedDownload)
{
    struct Case {
        const char* what;
        bool downloaded;  // the newer book is on disk already (a tap opens it)
    };
    // Both ways to a newer book are tried, since they take different paths: one ends a download of
    // its own, the other opens the file at once. Each has to clear the mark.
    for (const Case& c : {Case{"download of another book", false}, Case{"tap on a downloaded book", true}}) {
        server->faults().clearAll();
        // The first round leaves book 102 on disk, so it is removed before each round; removing a
        // file that is not there does no harm. The second round then writes it again on purpose.
        std::filesystem::remove(driver.dataDir() + "syllabus_1/book_102.json");
        if (c.downloaded) writeBook(1, 102);
        // Only the first content request fails. Book 101 leaves its mark, and the download of 102
        // in the first round goes through.
        server->faults().http500("/get_book_content", 1);
        ASSERT_NE(openBooks(), nullptr) << c.what;
        ASSERT_TRUE(driver.tap(item(0))) << c.what;
        ASSERT_TRUE(books::stepUntil(
            driver, [&] { return Utils::base_bool_decode("is_download_error_1", false); }, 15.f))
            << c.what << ": the failure was not recorded";
        // The mark can be set before the menu is free again, and a tap on a disabled menu would
        // choose nothing.
        ASSERT_TRUE(books::stepUntil(
            driver, [&] { return menuEnabled(500); }, 15.f))
            << c.what;
        // The message of the failure lies over the screen and is closed first, so that the next
        // tap reaches the book.
        MEMessageBox* box = dynamic_cast<MEMessageBox*>(layer->getChildByTag(0));
        if (box) driver.tap(box->getOkButton());
        driver.advance(2);

        ASSERT_TRUE(driver.tap(item(1))) << c.what;
        ASSERT_TRUE(reachedChapterList()) << c.what;
        // The current book and the mark are checked together: with 102 current, a mark still set
        // for 101 would bring the old book back at the next start.
        EXPECT_EQ(Utils::base_int_decode("book", 0), 102) << c.what;
        EXPECT_FALSE(Utils::base_bool_decode("is_download_error_1", false))
            << c.what << ": the next start would download book 101 again and make it current";
    }
}
