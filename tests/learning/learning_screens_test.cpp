// Whole-screen pictures of the chapter book mid-turn, a section list and a
// summary with stars. The frames are compared with each other (the turn must
// show); with NUMIKO_SHOTS_DIR set they are also saved there for a look.
#include "screens_support.h"

using namespace cocos2d;
using screens::EngineDriver;

namespace {

// Builds three learning screens in a windowless engine with real drawing and looks at them as a
// pupil would, through captured frames, single pixels and labels. The tests share one path: put
// the data in place, run the scene, step time, then capture or inspect. The checks work on frames
// in memory or on nodes, so they also hold when no picture folder is set and save() does nothing.
class ScreensTest : public screens::ScreenFixture {
protected:
    // Passing false picks the OpenGL renderer; the fixture's default constructor would pick the
    // software one.
    ScreensTest() : screens::ScreenFixture(false) {}

    void save(const char* name)
    {
        const std::string dir = screens::shotsDir();
        if (dir.empty()) return;
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(driver.saveFrame(dir + "/" + name));
    }
};

}  // namespace

TEST_F(ScreensTest, ChapterPageMidTurnShowsBothPages)
{
    Utils::base_string_encode("syllabus_name", "Maths for Year 1");
    Json::Value doc = screens::book(13);
    const char* names[] = {"Numbers to 10", "Shapes", "Adding",   "Taking away", "Measuring", "Time",  "Money",
                           "Numbers to 20", "Halves", "Patterns", "Position",    "Data",      "Review"};
    // The loop indexes names by chapter, so the array needs at least as many entries as book()
    // makes chapters, here 13.
    for (int i = 0; i < 13; ++i) doc["chapters"][i]["chapter_name"] = names[i];
    writeBook(doc);
    driver.run(ChapterScene::scene(1));
    ChapterScene* chapters = screens::runningLayer<ChapterScene>(driver);
    driver.advance(2);
    CCImage* before = driver.captureFrame();
    save("screens_chapter_page1.png");
    CCNode* menu = chapters->getChildByTag(ChapterScene::kTagFrameMenu);
    chapters->onPageButton(menu->getChildByTag(ChapterScene::kTagPageButtonBase + 2));
    // The captures fall at 0.24 s and 0.74 s after the button call, so a turn of another length
    // needs other times here.
    driver.advanceSeconds(0.24f);
    CCImage* middle = driver.captureFrame();
    save("screens_chapter_midturn.png");
    driver.advanceSeconds(0.5f);
    CCImage* after = driver.captureFrame();
    save("screens_chapter_page2.png");
    // The middle frame must differ from both ends: matching the first would mean the turn had not
    // begun, matching the last that it was already over.
    EXPECT_GT(EngineDriver::differenceRatio(before, middle, 8), 0.02) << "the turn does not show";
    EXPECT_GT(EngineDriver::differenceRatio(middle, after, 8), 0.02) << "the turn does not show";
    EXPECT_GT(EngineDriver::differenceRatio(before, after, 8), 0.01) << "page 2 looks like page 1";
    before->release();
    middle->release();
    after->release();
}

TEST_F(ScreensTest, SectionListWithStars)
{
    // Must equal the first argument of the storeStars calls below, because the list shows only the
    // stars of the current chapter.
    currentChapter = 1;
    storeStars(1, 1, 1, 5);
    storeStars(1, 1, 2, 3);
    storeStars(1, 2, 1, 1);
    coinBalance = "128";
    bronzeCount = "12";
    Json::Value chapter = screens::chapter("Numbers to 10", {3, 2}, 2);
    const char* names[] = {"Count the apples", "Fill in the missing number", "Which is more?", "Add two groups",
                           "Make ten"};
    // Runs on across both sections, 3 + 2 = 5 practices for the 5 names.
    int k = 0;
    for (auto& section : chapter["sections"])
        for (auto& p : section["practices"]) p["practice_name"] = names[k++];
    chapter["sections"][0]["section_name"] = "Counting";
    chapter["sections"][1]["section_name"] = "First sums";
    chapterDocument = chapter;
    driver.run(SectionScene::scene(chapter));
    driver.advance(2);
    save("screens_section_list.png");

    // The clip keeps the list out of the header band (the top 15 %), where
    // the frame shows. A bright strip added to the list, reaching from below
    // the band into it, shows only below the band.
    SectionScene* list = screens::runningLayer<SectionScene>(driver);
    ASSERT_NE(list, nullptr);
    const float W = screenWidth, H = screenHeight;
    // Red, green, blue, alpha from the high byte down, the same opaque colour as the strip's
    // ccc4(255, 0, 255, 255). The probes compare for equality, so the strip must not be
    // translucent.
    const unsigned int magenta = 0xFF00FFFF;
    // Spans 0.68 H to 0.98 H and 30 units either side of the centre column, so all four probes
    // below lie on it. Only the clip, which starts at 0.85 H, can hide it at 0.90 and 0.96.
    CCLayerColor* strip = CCLayerColor::create(ccc4(255, 0, 255, 255), 60, H * 0.3f);
    strip->setPosition(ccp(W * 0.5f - 30, H * 0.68f));
    list->addChild(strip, 100);
    driver.advance(1);
    struct Probe {
        float y;
        bool strip;
    };
    for (const Probe& p : {Probe{0.70f, true}, Probe{0.80f, true}, Probe{0.90f, false}, Probe{0.96f, false}}) {
        const unsigned int pixel = driver.pixelAt(ccp(W * 0.5f, H * p.y));
        EXPECT_EQ(pixel == magenta, p.strip) << "at " << p.y << " of the height: pixel " << std::hex << pixel;
    }
    // Scrolled up, rows pass under the band and vanish there too.
    strip->removeFromParent();
    list->setPosition(ccp(0, H * 0.5f));
    driver.advance(1);
    CCImage* scrolled = driver.captureFrame();
    // With the list hidden the same frame is drawn without rows, so a difference inside the band
    // can only come from the list.
    list->setVisible(false);
    driver.advance(1);
    CCImage* without = driver.captureFrame();
    ASSERT_TRUE(scrolled && without);
    // Compares the header band only: the rows must leave it unchanged.
    const int width = scrolled->getWidth(), band = int(scrolled->getHeight() * 0.14f);
    int differing = 0;
    const unsigned char* a = scrolled->getData();
    const unsigned char* b = without->getData();
    // Walks bytes, four to a pixel, from the start of the image, which is taken to be its top row.
    // A byte may differ by up to 8: 20 against 28 passes, 29 counts.
    for (int i = 0; i < width * band * 4; ++i)
        if (std::abs(int(a[i]) - int(b[i])) > 8) ++differing;
    EXPECT_EQ(differing, 0) << "the scrolled list draws into the header band";
    scrolled->release();
    without->release();
}

TEST_F(ScreensTest, SummaryWithStars)
{
    // Ten answers, the first nine right, each taking 12 seconds.
    answersArray = screens::answers(10, 9, 12);
    CCScene* question = CCScene::create();
    CCLayerColor* layer = CCLayerColor::create(ccc4(240, 248, 255, 255));
    question->addChild(layer);
    driver.run(question);
    Summary* summary = Summary::show(layer, 1, 10101, {0, 0, 0});
    driver.advanceSeconds(0.9f);
    save("screens_summary_rain.png");
    driver.advanceSeconds(6.f);
    save("screens_summary_stars.png");
    // Read 6.9 s after the summary opened, when the label must have reached the total. Comparing
    // with getCoins() keeps the coin rules out of this test.
    EXPECT_EQ(EngineDriver::labelText(summary->getChildByTag(Summary::kTagCoinLabel)),
              std::to_string(summary->getCoins()));
    EXPECT_NE(summary->getChildByTag(Summary::kTagStarBase + 3), nullptr);
}
