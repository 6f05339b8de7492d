// The loading indicator, and the built program run from start to end.
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>

#include "AppTestSupport.h"
#include "app/PlatformHooks.h"
#include "app/Utils.h"

#include <unistd.h>

USING_NS_CC;

class LoadingSprite : public AppSceneTest {};

TEST_F(LoadingSprite, TransparentBackgroundWithASteppingSpinner)
{
    CCSprite* loading = Utils::createLoadingSprite();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->getOpacity(), 0);
    EXPECT_EQ(loading->getColor().r, 0);
    CCArray* children = loading->getChildren();
    ASSERT_TRUE(children && children->count() == 1);
    CCNode* spinner = static_cast<CCNode*>(children->objectAtIndex(0));
    EXPECT_FLOAT_EQ(spinner->getPositionX(), loading->getContentSize().width / 2);

    CCScene* scene = CCScene::create();
    loading->setPosition(screenCenter);
    scene->addChild(loading, 1, 4444);
    driver.run(scene);
    // The first eighth comes as soon as the action runs, then one every 0.3 s.
    for (int frame = 0; frame < 3 && spinner->getRotation() == 0; ++frame) driver.advance();
    EXPECT_FLOAT_EQ(spinner->getRotation(), 45);
    driver.advanceSeconds(0.28f);
    EXPECT_FLOAT_EQ(spinner->getRotation(), 45);
    driver.advanceSeconds(0.04f);
    EXPECT_FLOAT_EQ(spinner->getRotation(), 90);
    driver.advanceSeconds(0.3f);
    EXPECT_FLOAT_EQ(spinner->getRotation(), 135);
    CCSprite* faint = Utils::createLoadingSpriteWithOpacity(300);
    EXPECT_EQ(faint->getOpacity(), 44);
    faint->cleanup();  // never shown: its spinner's action would hold it for good
}

namespace {

// The program run headless for `frames` frames on the data folder `data`:
// false when it is not built; otherwise its log in `text` and whether it
// ended cleanly in `clean` (a failure message in `text` when not).
bool runProgram(const std::string& data, int frames, std::string& text, bool& clean)
{
    const std::string program = std::string(NUMIKO_BINARY_DIR) + "/classes/numiko";
    struct stat st;
    if (stat(program.c_str(), &st) != 0) {
        text = "the program is not built: " + program;
        return false;
    }
    const std::string command = "NUMIKO_HEADLESS=1 NUMIKO_RUN_FRAMES=" + std::to_string(frames) +
                                " SDL_AUDIODRIVER=dummy NUMIKO_DATA_DIR='" + data + "' '" + program + "' 2>&1";
    text.clear();
    FILE* out = popen(command.c_str(), "r");
    if (!out) {
        clean = false;
        text = "the program could not be started";
        return true;
    }
    char buffer[512];
    while (fgets(buffer, sizeof buffer, out)) text += buffer;
    const int status = pclose(out);
    clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!clean) text = "status " + std::to_string(status) + "\n" + text;
    return true;
}

}  // namespace

TEST(Program, StartsOpensTheHelpPagesAndEndsCleanly)
{
    TempDir data("numiko-app-run");
    std::string text;
    bool clean = false;
    if (!runProgram(data.path, 25, text, clean)) GTEST_SKIP() << text;
    EXPECT_TRUE(clean) << text;
    EXPECT_NE(text.find("First scene: help pages"), std::string::npos) << text;
    EXPECT_NE(text.find("frame 1366.00 x 768.00"), std::string::npos) << text;
}

// Before: a kill during a download left its temporary files for good.
TEST(Program, StartRemovesWhatAKilledDownloadLeftBehind)
{
    TempDir data("numiko-app-leftovers");
    const std::string book = data.path + "/syllabus_1/book_101.json";
    const std::string picture = data.path + "/resource/server/exerciseImgs/1000001.bin";
    std::filesystem::create_directories(data.path + "/syllabus_1");
    std::filesystem::create_directories(data.path + "/resource/server/exerciseImgs");
    for (const std::string& file : {book, book + ".tmp4242", picture, picture + ".part"}) std::ofstream(file) << "x";

    std::string text;
    bool clean = false;
    if (!runProgram(data.path, 3, text, clean)) GTEST_SKIP() << text;
    EXPECT_TRUE(clean) << text;
    EXPECT_FALSE(std::filesystem::exists(book + ".tmp4242")) << text;
    EXPECT_FALSE(std::filesystem::exists(picture + ".part")) << text;
    EXPECT_TRUE(std::filesystem::exists(book)) << "a finished book was removed";
    EXPECT_TRUE(std::filesystem::exists(picture)) << "a finished picture was removed";
}

// Before: the temporary of a play-house document whose write a kill cut
// short stayed in "playhouseJSON/" for good.
TEST(Program, StartRemovesWhatAKilledPlayHouseWriteLeftBehind)
{
    TempDir data("numiko-app-playhouse-leftovers");
    const std::string folder = data.path + "/playhouseJSON";
    std::filesystem::create_directories(folder);
    const std::string adopt = folder + "/ph_adopt.json", parlour = folder + "/ph_parlour.json";
    for (const std::string& file : {adopt, adopt + ".tmp4242", parlour, parlour + ".tmp77"})
        std::ofstream(file) << "{}";

    std::string text;
    bool clean = false;
    if (!runProgram(data.path, 3, text, clean)) GTEST_SKIP() << text;
    EXPECT_TRUE(clean) << text;
    EXPECT_FALSE(std::filesystem::exists(adopt + ".tmp4242")) << text;
    EXPECT_FALSE(std::filesystem::exists(parlour + ".tmp77")) << text;
    EXPECT_TRUE(std::filesystem::exists(adopt)) << "a document was removed";
    EXPECT_TRUE(std::filesystem::exists(parlour)) << "a document was removed";
}

TEST(Program, OpenUrlHandsTheAddressToTheDesktopOpenerAsOneArgument)
{
    // A stand-in "xdg-open" first on the PATH records what it was given.
    TempDir folder("numiko-app-opener");
    const std::string& bin = folder.path;
    const std::string record = bin + "/opened.txt";
    writeTextFile(bin + "/xdg-open", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + record + "'\n");
    chmod((bin + "/xdg-open").c_str(), 0755);
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    setenv("PATH", (bin + ":" + savedPath).c_str(), 1);

    const std::string url = "http://127.0.0.1:9/login/?a=1&b=x y;echo hi";
    openUrl(url.c_str());
    std::string opened;
    for (int i = 0; i < 100 && opened.empty(); ++i) {
        usleep(50 * 1000);
        FILE* in = fopen(record.c_str(), "r");
        if (in) {
            char buffer[256] = {0};
            if (fgets(buffer, sizeof buffer, in)) opened = buffer;
            fclose(in);
        }
    }
    setenv("PATH", savedPath.c_str(), 1);
    EXPECT_EQ(opened, "1|" + url);
}
