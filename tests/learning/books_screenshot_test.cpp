// Pictures of the syllabus grid and of the book list during a download, with
// checks of what must be drawn. Set NUMIKO_SHOTS_DIR to keep a copy of each.
#include <cstdlib>

#include "learning/BookSelection.h"
#include "learning/ExerciseImageLoader.h"
#include "learning/SyllabusSelection.h"
#include "books_support.h"

using namespace cocos2d;
using books::BookFixture;

namespace {
unsigned red(unsigned rgba) { return rgba >> 24; }
unsigned green(unsigned rgba) { return (rgba >> 16) & 0xff; }
unsigned blue(unsigned rgba) { return (rgba >> 8) & 0xff; }
}  // namespace

class BookScreenshots : public BookFixture {
protected:
    // The driver's usual renderer (OpenGL where available): the software
    // renderer draws textures wider than 1024 pixels wrongly.
    BookScreenshots() : BookFixture(false) {}
    void save(const std::string& name) { ASSERT_FALSE(driver.saveShot(name).empty()) << name; }
};

TEST_F(BookScreenshots, SyllabusGrid)
{
    server->faults().replaceReply("/get_syllabus", R"({"status":"1","syllabus":[
        {"id":"1","name":"Numbers and counting","icon":"","type":"school"},
        {"id":"2","name":"Time, shapes and fractions","icon":"","type":"school"},
        {"id":"3","name":"Ms Lin's class","icon":"","type":"user"},
        {"id":"4","name":"Adding up","icon":"","type":"school"},
        {"id":"5","name":"Holiday fun","icon":"","type":"user"},
        {"id":"6","name":"Measuring","icon":"","type":"school"},
        {"id":"7","name":"Money","icon":"","type":"school"}]})");
    driver.run(SyllabusSelection::scene());
    ASSERT_TRUE(books::stepUntil(driver, [&] { return books::runningLayer<SyllabusMenuLayer>(driver) != nullptr; }));
    driver.advanceSeconds(0.5f);  // the waiting indicator is gone
    save("books_syllabus_grid.png");

    // The first icon (blue school book) stands at the top middle, the user
    // syllabus (orange) at the top right, the current-page dot is orange.
    const unsigned school = driver.pixelAt(ccp(0.52f * screenWidth + 70, 0.75f * screenHeight));
    EXPECT_GT(blue(school), red(school) + 40) << std::hex << school;
    const unsigned user = driver.pixelAt(ccp(0.80f * screenWidth + 70, 0.75f * screenHeight));
    EXPECT_GT(red(user), blue(user) + 60) << std::hex << user;
    CCNode* dot = books::runningLayer<SyllabusSelection>(driver)->getChildByTag(SyllabusSelection::kCurrentDotTag);
    ASSERT_NE(dot, nullptr);
    const unsigned current = driver.pixelAt(dot->getPosition());
    EXPECT_GT(red(current), 200u) << std::hex << current;
    EXPECT_LT(blue(current), 120u) << std::hex << current;
}

TEST_F(BookScreenshots, BookListWithADownloadInProgress)
{
    // A slow stream keeps the download running while the picture is taken.
    server->faults().loadfilesBytesPerSecond(6000);
    {
        std::string text = "{\"status\":\"1\",\"chapters\":[]}";
        const std::string path = driver.dataDir() + "syllabus_1/";
        std::filesystem::create_directories(path);
        std::ofstream(path + "book_102.json") << text;
    }
    Utils::base_int_encode("book", 102);
    driver.run(BookSelection::scene("Numbers and counting", 1));
    BookSelection* layer = books::runningLayer<BookSelection>(driver);
    ASSERT_TRUE(books::stepUntil(driver, [&] { return layer->getChildByTag(BookSelection::kBookMenuTag) != nullptr; }));
    driver.advanceSeconds(0.3f);
    CCNode* slot = layer->getChildByTag(BookSelection::kBookMenuTag)->getChildByTag(BookSelection::kFirstItemTag);
    ASSERT_TRUE(driver.tap(slot));
    ASSERT_TRUE(books::stepUntil(
        driver, [&] { return layer->getImageLoader()->getDoneCount() >= 4; }, 20.f))
        << "the download did not get going";
    driver.advance(2);
    ASSERT_EQ(layer->getImageLoader()->getState(), -1) << "finished before the picture";
    save("books_book_download.png");

    // The bar's left end is filled green, its right end still white.
    CCNode* bar = layer->getChildByTag(BookSelection::kProgressBarTag);
    ASSERT_NE(bar, nullptr);
    const CCRect box = bar->boundingBox();
    const unsigned filled = driver.pixelAt(ccp(box.getMinX() + 12, box.getMidY()));
    EXPECT_GT(green(filled), red(filled) + 40) << std::hex << filled;
    const unsigned empty = driver.pixelAt(ccp(box.getMaxX() - 12, box.getMidY()));
    EXPECT_GT(blue(empty), 200u) << std::hex << empty;
    // The current book (slot 1) is yellow.
    CCNode* current =
        layer->getChildByTag(BookSelection::kBookMenuTag)->getChildByTag(BookSelection::kFirstItemTag + 1);
    const unsigned yellow = driver.pixelAt(ccp(current->getPositionX() + 120, current->getPositionY() + 30));
    EXPECT_GT(red(yellow), 200u) << std::hex << yellow;
    EXPECT_LT(blue(yellow), 80u) << std::hex << yellow;
}
