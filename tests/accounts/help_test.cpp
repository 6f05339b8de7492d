// The help pages and the teacher cover: paging bounds, swipes against taps,
// the next-page button and the marker, leaving for the main menu, and the
// cover's routing.
#include "accounts/HelpScene.h"
#include "accounts_support.h"
#include "classroom/TeacherLogin.h"
#include "classroom/TeacherMain.h"

using namespace cocos2d;
using namespace startscreens;

class Help : public StartTest {
protected:
    HelpScene* open(const std::string& kind = "")
    {
        driver.run(HelpScene::scene(kind));
        driver.advance(2);
        return runningLayer<HelpScene>(driver);
    }
    void swipe(float dx)
    {
        driver.touchDown(ccp(683, 384));
        driver.touchMove(ccp(683 + dx / 2, 384));
        driver.touchUp(ccp(683 + dx, 384));
        driver.advanceSeconds(0.6f);
    }
};

TEST_F(Help, PupilPagesAreFiveWithDots)
{
    HelpScene* help = open();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->getPageCount(), 5);
    EXPECT_EQ(help->getChildrenCount(), 5u);
    for (int j = 0; j < 5; ++j) ASSERT_NE(driver.scene()->getChildByTag(HelpScene::kTagDotBase + j), nullptr) << j;
    EXPECT_EQ(driver.scene()->getChildByTag(HelpScene::kTagDotBase + 5), nullptr);
    EXPECT_TRUE(help->getSelectedDot()->getPosition().equals(help->getDotPositions()[0]));
}

// Each page is a full-screen picture: the first shows at once, the next is
// ready before the first swipe, and the far ones are decoded only as the
// pupil pages towards them, each showing its own picture when in view.
TEST_F(Help, PagesGetTheirPicturesAsTheyComeNearView)
{
    HelpScene* help = open();
    ASSERT_NE(help, nullptr);
    ASSERT_EQ(help->getChildrenCount(), 5u);
    const std::vector<CCNode*> pages = childrenOf(help);
    auto picture = [&](int page) { return EngineDriver::textureFile(pages[page - 1]); };
    EXPECT_NE(picture(1).find("helpscene_info_1.png"), std::string::npos) << picture(1);
    EXPECT_NE(picture(2).find("helpscene_info_2.png"), std::string::npos) << picture(2);
    for (int far = 3; far <= 5; ++far) EXPECT_EQ(picture(far), "") << "page " << far << " decoded at the start";
    // Every page keeps the first page's size while it waits for its picture,
    // so the go-on button on the last one sits where it will stay.
    for (int page = 1; page <= 5; ++page) {
        EXPECT_FLOAT_EQ(pages[page - 1]->getContentSize().width, 1366) << "page " << page;
        EXPECT_FLOAT_EQ(pages[page - 1]->getContentSize().height, 768) << "page " << page;
    }

    // Paging quickly with the button, without waiting for a move to end:
    // the page coming into view always has its picture.
    for (int page = 2; page <= 5; ++page) {
        help->onNextPage(nullptr);
        driver.advance(1);
        EXPECT_NE(picture(page).find("helpscene_info_" + std::to_string(page) + ".png"), std::string::npos)
            << "page " << page << ": " << picture(page);
    }
    driver.advanceSeconds(2.5f);
    EXPECT_EQ(help->getCurrentPage(), 5);
    EXPECT_NEAR(help->getPositionX(), -4 * 1366 * wideScreenScale, 0.5f);
}

TEST_F(Help, TeacherEditionHasFourPages)
{
    isTeacherEdition = true;
    HelpScene* help = open();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->getPageCount(), 4);
    EXPECT_NE(EngineDriver::textureFile(childrenOf(help)[0]).find("teacher_help_1.png"), std::string::npos);
    for (int page = 2; page <= 4; ++page) {
        help->onNextPage(nullptr);
        driver.advanceSeconds(0.6f);
        EXPECT_NE(
            EngineDriver::textureFile(childrenOf(help)[page - 1]).find("teacher_help_" + std::to_string(page) + ".png"),
            std::string::npos)
            << "page " << page;
    }
    EXPECT_EQ(driver.scene()->getChildByTag(HelpScene::kTagDotBase + 4), nullptr);
}

TEST_F(Help, PagingBoundsSwipesAndTheNextButton)
{
    HelpScene* help = open();
    ASSERT_NE(help, nullptr);
    const float step = 1366 * wideScreenScale;
    CCNode* next = driver.scene()->getChildByTag(HelpScene::kTagNextMenu);
    ASSERT_NE(next, nullptr);

    struct Step {
        const char* what;
        float dx;  // 0: the next-page button
        int page;
    };
    const Step steps[] = {
        {"swipe back on the first page", 120, 1},
        {"exactly 5 units is a tap", -5, 1},
        {"6 units forward", -6, 2},
        {"next button", 0, 3},
        {"swipe forward", -200, 4},
        {"next to the last", 0, 5},
        {"swipe forward on the last page", -200, 5},
        {"swipe back", 200, 4},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.dx == 0) {
            help->onNextPage(nullptr);
            driver.advanceSeconds(0.6f);
        } else {
            swipe(s.dx);
        }
        EXPECT_EQ(help->getCurrentPage(), s.page);
        EXPECT_NEAR(help->getPositionX(), -(s.page - 1) * step, 0.5f);
        EXPECT_EQ(next->isVisible(), s.page != 5);
        EXPECT_TRUE(help->getSelectedDot()->getPosition().equals(help->getDotPositions()[s.page - 1]));
        EXPECT_NE(EngineDriver::textureFile(childrenOf(help)[s.page - 1])
                      .find("helpscene_info_" + std::to_string(s.page) + ".png"),
                  std::string::npos);
    }
}

TEST_F(Help, GoOnStoresThatTheHelpWasReadAndOpensTheMenu)
{
    HelpScene* help = open();
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(Utils::base_bool_decode("IS_READED_HELPINFO", false));
    help->onFinish(nullptr);
    EXPECT_TRUE(Utils::base_bool_decode("IS_READED_HELPINFO", false));
    EXPECT_NE(waitFor<Main>(), nullptr);
}

TEST_F(Help, TeacherCoverRouting)
{
    isTeacherEdition = true;
    HelpScene* cover = open("teacherCover");
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(driver.scene()->getChildByTag(HelpScene::kTagNextMenu), nullptr);
    EXPECT_EQ(driver.scene()->getChildByTag(HelpScene::kTagDotBase), nullptr);
    EXPECT_NE(EngineDriver::textureFile(childrenOf(cover)[0]).find("teacher_help_1.png"), std::string::npos);

    // No remembered sign-in (absent, or any value but 1): no sign-in request;
    // the way leads to the teacher sign-in screen instead.
    for (int stored : {0, 2}) {
        SCOPED_TRACE(testing::Message() << "teacher_autologin " << stored);
        Utils::base_int_encode("teacher_autologin", stored);
        Utils::base_string_encode("teacher_usr", "mslin");
        driver.clearLog();
        cover->onTeacherGoOn(nullptr);
        driver.advanceSeconds(0.3f);
        EXPECT_TRUE(server->requests("/user_login").empty());
        EXPECT_EQ(currentUserId, "");
        EXPECT_NE(runningLayer<TeacherLogin>(driver), nullptr);
        cover = open("teacherCover");
        ASSERT_NE(cover, nullptr);
    }

    // Remembered sign-in: the ids are restored and the sign-in request goes out at once.
    Utils::base_int_encode("teacher_autologin", 1);
    Utils::base_string_encode("teacher_user_id", "10");
    Utils::base_string_encode("teacher_key", "k-lin-0010");
    Utils::base_string_encode("book", "301");
    Utils::base_string_encode("teacher_pwd", "teach 1&");
    Utils::base_string_encode("teacher_usr", "mslin");
    cover->onTeacherGoOn(nullptr);
    EXPECT_EQ(currentUserId, "10");
    EXPECT_EQ(sessionKey, "k-lin-0010");
    EXPECT_EQ(currentBookId, "301");
    ASSERT_TRUE(stepUntil(
        driver, [&] { return !server->requests("/user_login").empty(); }, 5));
    EXPECT_EQ(server->requests("/user_login")[0].query,
              "device_type=windows&password=teach%201%26&type=3&username=mslin&");
    // The home opens at once, without waiting for the answer.
    driver.advanceSeconds(1);
    EXPECT_NE(runningLayer<TeacherMain>(driver), nullptr);
    // The service no longer takes the remembered password: the next start
    // asks for the sign-in again.
    EXPECT_TRUE(stepUntil(
        driver, [] { return Utils::base_int_decode("teacher_autologin", 1) == 0; }, 5));
}

TEST_F(Help, TheRememberedSignInsReplyIsReadBesideTheFramesAfterTheCoverHasGone)
{
    isTeacherEdition = true;
    HelpScene* cover = open("teacherCover");
    ASSERT_NE(cover, nullptr);
    cover->retain();
    sessionKey = "k-lin-0010";
    Utils::base_string_encode("teacher_key", sessionKey);
    Utils::base_int_encode("teacher_autologin", 1);
    driver.run(CCScene::create());  // the home replaces the cover at once
    driver.advance(2);
    DeliveredReply renewal(R"({"status":"1","key":"k:lin-0011"})");
    cover->onTeacherLoginFinished(nullptr, renewal.response);
    cover->release();  // the cover is gone before the reply is read
    EXPECT_TRUE(renewal.bytesTaken()) << "the reply was copied";
    EXPECT_EQ(sessionKey, "k-lin-0010") << "read in the reply's frame";
    ASSERT_TRUE(stepUntil(driver, [] { return sessionKey == "k:lin-0011"; }));
    EXPECT_EQ(Utils::base_string_decode("teacher_key"), "k:lin-0011");
    EXPECT_EQ(Utils::base_int_decode("teacher_autologin", 0), 1);
}
