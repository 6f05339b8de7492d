// The loading indicator, and the built program run from start to end.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>

#include "AppTestSupport.h"
#include "app/Utils.h"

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
    driver.advance();
    const float first = spinner->getRotation();
    EXPECT_FLOAT_EQ(first, 45);  // the first eighth at once
    driver.advanceSeconds(0.33f);
    EXPECT_FLOAT_EQ(spinner->getRotation(), 90);
    driver.advanceSeconds(0.3f);
    EXPECT_FLOAT_EQ(spinner->getRotation(), 135);
    EXPECT_EQ(Utils::createLoadingSpriteWithOpacity(300)->getOpacity(), 44);
}

TEST(Program, StartsOpensTheHelpPagesAndEndsCleanly)
{
    const std::string program = std::string(NUMIKO_BINARY_DIR) + "/classes/numiko";
    struct stat st;
    if (stat(program.c_str(), &st) != 0) GTEST_SKIP() << "the program is not built: " << program;
    const std::string data = makeTempDir("numiko-app-run");
    const std::string command = "NUMIKO_HEADLESS=1 NUMIKO_RUN_FRAMES=25 SDL_AUDIODRIVER=dummy NUMIKO_DATA_DIR='" + data +
                                "' '" + program + "' 2>&1";
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, out)) text += buffer;
    const int status = pclose(out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << text;
    EXPECT_NE(text.find("First scene: help pages"), std::string::npos) << text;
    EXPECT_NE(text.find("frame 1366.00 x 768.00"), std::string::npos) << text;
}
