// The syllabus choice against the stand-in service: grid, paging, choosing,
// failures and the back button.
#include "accounts/Main.h"
#include "app/LanguagePack.h"
#include "classroom/TeacherMain.h"
#include "learning/ChapterScene.h"
#include "learning/BookSelection.h"
#include "learning/SyllabusSelection.h"
#include "books_support.h"

using namespace cocos2d;
using books::BookFixture;
using numiko::testing::EngineDriver;

class SyllabusChoice : public BookFixture {
protected:
    SyllabusMenuLayer* openGrid()
    {
        // A null result means that the wait ended without a grid, so callers check it before going
        // on. The lambda looks the layer up again on each poll, because the grid comes only after
        // the reply.
        driver.run(SyllabusSelection::scene());
        SyllabusMenuLayer* grid = nullptr;
        books::stepUntil(driver, [&] {
            grid = books::runningLayer<SyllabusMenuLayer>(driver);
            return grid != nullptr;
        });
        return grid;
    }
    // Looked up afresh on each call and not kept, because the running layer changes once a
    // syllabus is chosen or the screen is left.
    CCNode* screen() { return books::runningLayer<SyllabusSelection>(driver); }
};

TEST_F(SyllabusChoice, SeededSyllabusesStandInTheGrid)
{
    SyllabusMenuLayer* grid = openGrid();
    ASSERT_NE(grid, nullptr) << "no grid after the syllabus reply";
    auto requests = server->requests("/get_syllabus");
    ASSERT_EQ(requests.size(), 1u);
    // The comparison is exact, so the order of the parameters and the trailing ampersand count
    // too.
    EXPECT_EQ(requests[0].query, "key=k-mia-0001&user_id=1&");
    EXPECT_EQ(screen()->getChildByTag(SyllabusSelection::kLoadingTag), nullptr) << "waiting indicator left behind";

    struct Expected {
        int id;
        float x, y;
        const char* texture;
    };
    // Positions are fractions of the screen. From left to right the columns 0.24, 0.52 and 0.80
    // hold syllabuses 2, 1 and 3, so the id alone does not decide the place.
    const Expected expected[] = {
        {1, 0.52f, 0.75f, "syllabus_icon_xxb.png"},
        {2, 0.24f, 0.75f, "syllabus_icon_xxb.png"},
        {3, 0.80f, 0.75f, "syllabus_icon_jsb.png"},
    };
    for (const Expected& e : expected) {
        CCNode* icon = grid->getChildByTag(SyllabusSelection::kIconTagBase + e.id);
        ASSERT_NE(icon, nullptr) << "syllabus " << e.id;
        EXPECT_NEAR(icon->getPositionX(), e.x * screenWidth, 0.5f) << "syllabus " << e.id;
        EXPECT_NEAR(icon->getPositionY(), e.y * screenHeight, 0.5f) << "syllabus " << e.id;
        // The file name is searched for inside the texture path, so the folder in front of it does
        // not matter.
        EXPECT_NE(EngineDriver::textureFile(icon).find(e.texture), std::string::npos)
            << "syllabus " << e.id << " shows " << EngineDriver::textureFile(icon);
    }
    EXPECT_TRUE(books::showsText(driver, "Numbers and counting"));
    EXPECT_EQ(grid->getPageCount(), 1);
    ASSERT_NE(screen()->getChildByTag(SyllabusSelection::kFirstDotTag), nullptr);
    // Dots have consecutive tags, one for each page. With one page the tag after the first must be
    // free, and the current-page dot lies exactly on the first.
    EXPECT_EQ(screen()->getChildByTag(SyllabusSelection::kFirstDotTag + 1), nullptr);
    ASSERT_NE(screen()->getChildByTag(SyllabusSelection::kCurrentDotTag), nullptr);
    EXPECT_TRUE(screen()
                    ->getChildByTag(SyllabusSelection::kCurrentDotTag)
                    ->getPosition()
                    .equals(screen()->getChildByTag(SyllabusSelection::kFirstDotTag)->getPosition()));
}

TEST_F(SyllabusChoice, IconsThatCannotLoadFallBackToTheirTypeIcon)
{
    // Covers an empty icon name, a file that does not exist and a type that is not known. The last
    // entry has a number as its id where the others have strings, and both forms must give a
    // usable icon tag.
    server->faults().replaceReply("/get_syllabus", R"({"status":"1","syllabus":[
        {"id":"4","name":"Empty school","icon":"","type":"school"},
        {"id":"5","name":"Missing file","icon":"no_such_icon.png","type":"user"},
        {"id":"6","name":"Unknown type","icon":"","type":"club"},
        {"id":7,"name":"Number id","icon":"","type":"user"}]})");
    SyllabusMenuLayer* grid = openGrid();
    ASSERT_NE(grid, nullptr);
    // The type picks the fallback: "user" gets the jsb picture, "school" the xxb one, and the
    // unknown "club" gets the same as "school".
    const std::pair<int, const char*> expected[] = {{4, "syllabus_icon_xxb.png"},
                                                    {5, "syllabus_icon_jsb.png"},
                                                    {6, "syllabus_icon_xxb.png"},
                                                    {7, "syllabus_icon_jsb.png"}};
    for (const auto& [id, texture] : expected) {
        CCNode* icon = grid->getChildByTag(SyllabusSelection::kIconTagBase + id);
        ASSERT_NE(icon, nullptr) << "syllabus " << id << " has no icon";
        EXPECT_NE(EngineDriver::textureFile(icon).find(texture), std::string::npos)
            << "syllabus " << id << " shows " << EngineDriver::textureFile(icon);
    }
}

TEST_F(SyllabusChoice, SevenSyllabusesPageByDragging)
{
    server->faults().replaceReply("/get_syllabus", books::syllabusReply(7));
    SyllabusMenuLayer* grid = openGrid();
    ASSERT_NE(grid, nullptr);
    // A page holds three columns and two rows, so six syllabuses fit and the seventh needs a
    // second page.
    EXPECT_EQ(grid->getPageCount(), 2);
    CCNode* seventh = grid->getChildByTag(SyllabusSelection::kIconTagBase + 7);
    ASSERT_NE(seventh, nullptr);
    // The position is relative to the grid: first column plus one full screen width. When the grid
    // later moves to minus one width, the icon shows at 0.24 of the screen.
    EXPECT_NEAR(seventh->getPositionX(), 0.24f * screenWidth + screenWidth, 0.5f);
    EXPECT_NEAR(seventh->getPositionY(), 0.75f * screenHeight, 0.5f);

    // A drag of 30 units to the left, starting beside the icons.
    const CCPoint from = ccp(0.5f * screenWidth, 0.55f * screenHeight);
    driver.drag(from, ccp(from.x - 30, from.y));
    // Gives the slide time to end before the resting position is compared.
    driver.advanceSeconds(0.6f);
    EXPECT_EQ(grid->getCurrentPage(), 2);
    EXPECT_NEAR(grid->getPositionX(), -screenWidth, 0.5f);
    EXPECT_TRUE(screen()
                    ->getChildByTag(SyllabusSelection::kCurrentDotTag)
                    ->getPosition()
                    .equals(screen()->getChildByTag(SyllabusSelection::kFirstDotTag + 1)->getPosition()))
        << "the current-page dot did not move to the second dot";

    // On the last page a further leftward drag that began on an icon chooses it.
    const CCPoint icon = ccp(0.24f * screenWidth, 0.75f * screenHeight);
    // Syllabus 7 is now under this point because the grid has moved by one width. There is no
    // third page to turn to, so the same 30 units that paged before count as a choice.
    driver.drag(icon, ccp(icon.x - 30, icon.y));
    driver.advance(2);
    BookSelection* books = books::runningLayer<BookSelection>(driver);
    ASSERT_NE(books, nullptr) << "the drag on the last page did not choose syllabus 7";
    // A choice is kept twice, as a number in the settings and as a string in the global, and the
    // two have to agree.
    EXPECT_EQ(Utils::base_int_decode("temp_syllabus", 0), 7);
    EXPECT_EQ(currentSyllabusId, "7");
}

TEST_F(SyllabusChoice, ADragOfExactlyTwentyIsATap)
{
    server->faults().replaceReply("/get_syllabus", books::syllabusReply(7));
    ASSERT_NE(openGrid(), nullptr);
    // Syllabus 4 stands at the first column of the second row.
    const CCPoint at = ccp(0.24f * screenWidth, 0.35f * screenHeight);
    // The boundary case: 20 units still choose, while the 30 units of the paging test turn the
    // page.
    driver.drag(at, ccp(at.x - 20, at.y));
    driver.advance(2);
    ASSERT_NE(books::runningLayer<BookSelection>(driver), nullptr) << "a drag of 20 units paged instead of choosing";
    EXPECT_EQ(Utils::base_int_decode("temp_syllabus", 0), 4);
    EXPECT_EQ(currentSyllabusId, "4");
    // The book screen asks for the books of syllabus 4.
    books::stepUntil(
        driver, [&] { return !server->requests("/get_books").empty(); }, 15.f);
    auto requests = server->requests("/get_books");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].query, "key=k-mia-0001&syllabus_id=4&user_id=1&");
}

TEST_F(SyllabusChoice, FailedRepliesExplainThemselves)
{
    struct Case {
        const char* what;
        // Kept as a function so that the fault is set inside the loop, after the faults of the
        // case before have been cleared.
        std::function<void()> fault;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"HTTP 500", [&] { server->faults().http500("/get_syllabus"); }, LanguagePack::getStringForKey("NCFCATA")},
        {"status 0", [&] { server->faults().statusZero("/get_syllabus", "No syllabus for you"); },
         "No syllabus for you"},
        {"not JSON", [&] { server->faults().nonJson("/get_syllabus"); }, LanguagePack::getStringForKey("NCFCATA")},
    };
    for (const Case& c : cases) {
        server->faults().clearAll();
        c.fault();
        driver.run(SyllabusSelection::scene());
        // Waits for the message and not through openGrid, because no grid is expected in these
        // cases.
        const bool shown = books::stepUntil(
            driver, [&] { return books::showsText(driver, c.text); }, 15.f);
        EXPECT_TRUE(shown) << c.what << ": no message \"" << c.text << "\"";
        EXPECT_EQ(books::runningLayer<SyllabusMenuLayer>(driver), nullptr) << c.what;
        EXPECT_EQ(screen()->getChildByTag(SyllabusSelection::kLoadingTag), nullptr)
            << c.what << ": waiting indicator left behind";
    }
}

TEST_F(SyllabusChoice, BackIsRefusedUntilAFirstBookIsChosen)
{
    Utils::base_bool_encode("first_login", true);
    ASSERT_NE(openGrid(), nullptr);
    SyllabusSelection* layer = books::runningLayer<SyllabusSelection>(driver);
    // The scene pointer is kept because an unchanged pointer shows that nothing replaced the
    // screen, not even by a scene of the same kind.
    CCScene* before = driver.scene();
    layer->onBack(nullptr);
    driver.advance(2);
    EXPECT_EQ(driver.scene(), before) << "the screen was left";
    EXPECT_TRUE(books::showsText(driver, LanguagePack::getStringForKey("SelTB")));
}

TEST_F(SyllabusChoice, BackGoesToTheChapterListOrTheMainMenu)
{
    struct Case {
        const char* what;
        bool teacher;
        bool bookSelected;
        bool teacherBookFile;
        const char* expected;  // "chapter", "main" or "teacher home"
    };
    // The edition decides what is looked at: for a pupil the stored book flag, for a teacher the
    // book file. The third row has the flag off and still reaches the chapters.
    const Case cases[] = {
        {"pupil with a book", false, true, false, "chapter"},
        {"pupil without a book", false, false, false, "main"},
        {"teacher with the book file", true, false, true, "chapter"},
        {"teacher without it", true, false, false, "teacher home"},
    };
    for (const Case& c : cases) {
        isTeacherEdition = c.teacher;
        // Has to match the number in book_101.json below, or the file would belong to another
        // book.
        currentBookId = "101";
        Utils::base_bool_encode("is_book_selected_1", c.bookSelected);
        // Clears the file of an earlier case. Without this the last row would still find the book
        // and open the chapters.
        std::filesystem::remove_all(driver.dataDir() + "teacherbooks");
        if (c.teacherBookFile) {
            std::filesystem::create_directories(driver.dataDir() + "teacherbooks");
            // The temporary stream closes at the end of the statement, so the file is complete
            // before the screen looks for it.
            std::ofstream(driver.dataDir() + "teacherbooks/book_101.json") << "{\"chapters\":[]}";
        }
        ASSERT_NE(openGrid(), nullptr) << c.what;
        CCScene* before = driver.scene();
        books::runningLayer<SyllabusSelection>(driver)->onBack(nullptr);
        driver.advance(1);
        EXPECT_NE(driver.scene(), before) << c.what << ": stayed";
        // Must be checked while the transition itself is the running scene. After the 0.6 seconds
        // below, the target scene has taken its place.
        EXPECT_NE(dynamic_cast<CCTransitionMoveInB*>(driver.scene()), nullptr)
            << c.what << ": not moving in from below";
        driver.advanceSeconds(0.6f);
        if (std::string(c.expected) == "chapter")
            EXPECT_NE(books::runningLayer<ChapterScene>(driver), nullptr) << c.what;
        else if (std::string(c.expected) == "teacher home")
            EXPECT_NE(books::runningLayer<TeacherMain>(driver), nullptr) << c.what;
        else
            EXPECT_NE(books::runningLayer<Main>(driver), nullptr) << c.what;
    }
    // A global that outlives this test, so it is put back for the tests that follow.
    isTeacherEdition = false;
}
