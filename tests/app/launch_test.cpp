// Window sizing, screen metrics, the first scene, the launch itself and the
// minimise / restore handlers.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include "AppTestSupport.h"
#include "program/AppDelegate.h"
#include "app/Utils.h"
#include "classroom/ClassModeService.h"
#include "database/DBService.h"
#include "learning/PracticeState.h"
#include "../support/PortLease.h"
#include "../support/OlderDatabase.h"

USING_NS_CC;

TEST(FrameSize, FromTheUsableScreenArea)
{
    const struct {
        int width, height;     // usable area without the caption
        float frameW, frameH;  // expected frame
        float designW;         // expected design width (height 768)
    } cases[] = {
        {1920, 1000, 1725.2864f, 970, 1366.0f},  // wider than 1366:768: width from the height
        {1024, 740, 1024, 717, 1096.8368f},      // 717.8 truncated; ratio 1.43 kept
        {1000, 1000, 1000, 750, 1024.0f},        // narrower than 4:3: height from the width
        {1366, 792, 1366, 768, 1366.0f},         // 1366:768 exactly: kept
        {1024, 792, 1024, 768, 1024.0f},         // 4:3 exactly: kept
    };
    for (const auto& c : cases) {
        const CCSize frame = frameSizeForUsableArea(c.width, c.height);
        EXPECT_NEAR(frame.width, c.frameW, 0.01) << c.width << " x " << c.height;
        EXPECT_NEAR(frame.height, c.frameH, 0.01) << c.width << " x " << c.height;
        EXPECT_NEAR(designWidthForFrame(frame), c.designW, 0.01) << c.width << " x " << c.height;
    }
}

TEST(FrameSize, RatioThresholdsAreTheSinglePrecisionValues)
{
    // h = 1000 (1031 × 0.97 = 1000.07): 1333 × 1000 is below 4:3 and is
    // reshaped, 1334 × 1000 is not.
    EXPECT_NEAR(frameSizeForUsableArea(1333, 1031).height, 1333 * 768.0f / 1024.0f, 0.01);
    EXPECT_FLOAT_EQ(frameSizeForUsableArea(1334, 1031).height, 1000.0f);
    // 1366/768 as a float is 1.7786458730697632: a ratio of 1.77864583...
    // (1366 × 768) is not above it, 1779 × 1000 is.
    EXPECT_FLOAT_EQ(frameSizeForUsableArea(1778, 1031).width, 1778.0f);
    EXPECT_NEAR(frameSizeForUsableArea(1779, 1031).width, 1000 * 1366.0f / 768.0f, 0.01);
    // Every start-up frame gives a design width from 1024 to 1366.
    for (int w = 600; w <= 4000; w += 37) {
        for (int h = 500; h <= 2500; h += 41) {
            const float design = designWidthForFrame(frameSizeForUsableArea(w, h));
            EXPECT_GE(design, 1023.99f) << w << " x " << h;
            EXPECT_LE(design, 1366.01f) << w << " x " << h;
        }
    }
}

TEST(ScreenMetrics, ForDesignWidths)
{
    ScreenMetricsGuard guard;
    const struct {
        float width;
        float offset, margin, scale;
    } cases[] = {
        {1024, 0, 171, 1},
        {1096.8368f, 36.4184f, 134.5816f, 1},
        {1366, 171, 0, 1},
        {1725.2864f, 350.6432f, -179.6432f, 1725.2864f / 1366},
    };
    for (const auto& c : cases) {
        wideScreenScale = 1.0f;
        setScreenMetrics(c.width, 768);
        EXPECT_FLOAT_EQ(screenWidth, c.width);
        EXPECT_FLOAT_EQ(screenHeight, 768);
        EXPECT_NEAR(designOffsetX, c.offset, 1e-3) << c.width;
        EXPECT_NEAR(sideMarginX, c.margin, 1e-3) << c.width;
        EXPECT_NEAR(wideScreenScale, c.scale, 1e-6) << c.width;
        EXPECT_NEAR(screenCenter.x, c.width / 2, 1e-3) << c.width;
        EXPECT_FLOAT_EQ(screenCenter.y, 384);
        EXPECT_FLOAT_EQ(topLeftCorner.x, 40);
        EXPECT_FLOAT_EQ(topLeftCorner.y, 758);
        EXPECT_NEAR(topRightCorner.x, c.width - 40, 1e-3) << c.width;
        EXPECT_FLOAT_EQ(topRightCorner.y, 758);
    }
}

TEST(Globals, InitialValuesAndEndpoints)
{
    EXPECT_EQ(appVersionCode, "120");
    EXPECT_EQ(minCompatibleVersionCode, "1");
    EXPECT_EQ(currentUserIndex, -1);
    EXPECT_EQ(currentAvatarId, 1);
    EXPECT_EQ(ANCHOR_TOP_RIGHT.x, 1);
    EXPECT_EQ(ANCHOR_MIDDLE_BOTTOM.x, 0.5f);
    EXPECT_EQ(ANCHOR_MIDDLE_BOTTOM.y, 0);

    configureEndpoints("http://127.0.0.1:4567/", "http://127.0.0.1:4568");
    EXPECT_EQ(API_BASE_URL, "http://127.0.0.1:4567");
    EXPECT_EQ(URL_USER_LOGIN, "http://127.0.0.1:4567/user_login");
    EXPECT_EQ(URL_GET_BOOK_CONTENT, "http://127.0.0.1:4567/get_book_content");
    EXPECT_EQ(URL_UPDATEFAVORITE, "http://127.0.0.1:4567/updatefavorite");
    EXPECT_EQ(URL_SITE_LOGIN, "http://127.0.0.1:4568/login/");
    EXPECT_EQ(URL_SITE_LOGIN_PASSWORD, "http://127.0.0.1:4568/login/password");
    configureEndpointsFromEnvironment();
}

TEST(FirstScene, EditionAndHelpState)
{
    const std::string teacher = "teacher";
    const std::string teacherLine = "teacher\n";
    const std::string teacherBlank = "teacher ";
    const std::string empty = "";
    const std::string pupil = "pupil";
    const struct {
        const std::string* version;
        bool helpRead;
        FirstScene expected;
    } cases[] = {
        {&teacher, false, FirstScene::TeacherCover},  {&teacher, true, FirstScene::TeacherCover},
        {&teacherLine, false, FirstScene::HelpPages}, {&teacherLine, true, FirstScene::MainMenu},
        {&teacherBlank, true, FirstScene::MainMenu},  {&empty, false, FirstScene::HelpPages},
        {&empty, true, FirstScene::MainMenu},         {&pupil, true, FirstScene::MainMenu},
        {nullptr, false, FirstScene::HelpPages},      {nullptr, true, FirstScene::MainMenu},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chooseFirstScene(c.version, c.helpRead), c.expected)
            << "version.json " << (c.version ? "\"" + *c.version + "\"" : std::string("missing")) << ", help read "
            << c.helpRead;
    }
}

namespace {

FirstScene openedScene;
int scenesOpened = 0;

CCScene* recordingSceneFactory(FirstScene which)
{
    openedScene = which;
    ++scenesOpened;
    return CCScene::create();
}

// A launch against a resource folder of the test's own, with or without a
// "version.json".
class Launch : public ::testing::Test {
protected:
    // beforeStart: runs once the writable folder is the test's, before the
    // program starts.
    void launch(const std::string* versionText, bool helpRead, const std::function<void()>& beforeStart = {})
    {
        resourceDir.reset(new TempDir("numiko-app-res"));
        if (versionText) writeTextFile(resourceDir->path + "/version.json", *versionText);
        numiko::testing::EngineDriver::Options options;
        options.softwareRenderer = true;
        options.resourceDir = resourceDir->path;
        driver.reset(new numiko::testing::EngineDriver(options));
        if (beforeStart) beforeStart();
        Utils::base_bool_encode("IS_READED_HELPINFO", helpRead);
        AppDelegate::firstSceneFactory = recordingSceneFactory;
        scenesOpened = 0;
        isTeacherEdition = false;
        app.reset(new AppDelegate());
        ASSERT_TRUE(app->applicationDidFinishLaunching());
        driver->advance();
    }
    ~Launch() override
    {
        app.reset();
        driver.reset();
        isTeacherEdition = false;
    }

    ScreenMetricsGuard guard;
    std::unique_ptr<TempDir> resourceDir;
    std::unique_ptr<numiko::testing::EngineDriver> driver;
    std::unique_ptr<AppDelegate> app;
};

}  // namespace

TEST_F(Launch, TeacherFileOpensTheTeacherCoverEvenWhenHelpWasRead)
{
    const std::string teacher = "teacher";
    launch(&teacher, true);
    EXPECT_EQ(scenesOpened, 1);
    EXPECT_EQ(openedScene, FirstScene::TeacherCover);
    EXPECT_TRUE(isTeacherEdition);
    EXPECT_TRUE(driver->logContains("First scene: teacher cover"));

    EXPECT_EQ(deviceType, "windows");
    const std::string base = CCFileUtils::sharedFileUtils()->getWritablePath() + "resource/";
    const std::vector<std::string>& paths = CCFileUtils::sharedFileUtils()->getSearchPaths();
    auto position = [&](const std::string& p) {
        for (size_t i = 0; i < paths.size(); ++i) {
            if (paths[i] == p || paths[i] == p + "/") return static_cast<int>(i);
        }
        return -1;
    };
    const int images = position(base + "server/exerciseImgs");
    const int local = position(base + "local");
    const int scripts = position(base + "local/js");
    EXPECT_GE(images, 0);
    EXPECT_GT(local, images);
    EXPECT_GT(scripts, local);

    // The 1366 × 768 frame gives the 1366 × 768 design and its metrics.
    EXPECT_FLOAT_EQ(screenWidth, 1366);
    EXPECT_FLOAT_EQ(screenHeight, 768);
    EXPECT_FLOAT_EQ(designOffsetX, 171);
    EXPECT_FLOAT_EQ(sideMarginX, 0);
    EXPECT_EQ(pushToken, "");
    EXPECT_NEAR(CCDirector::sharedDirector()->getAnimationInterval(), 0.02, 1e-9);
}

TEST_F(Launch, PupilPaths)
{
    const std::string teacherLine = "teacher\n";
    launch(&teacherLine, false);
    EXPECT_EQ(openedScene, FirstScene::HelpPages);
    EXPECT_FALSE(isTeacherEdition);
    EXPECT_TRUE(driver->logContains("First scene: help pages"));
}

TEST_F(Launch, MissingVersionFileMeansThePupilEdition)
{
    launch(nullptr, true);
    EXPECT_EQ(openedScene, FirstScene::MainMenu);
    EXPECT_FALSE(isTeacherEdition);
    const std::string database = CCFileUtils::sharedFileUtils()->getWritablePath() + "sys.db";
    EXPECT_FALSE(std::filesystem::exists(database)) << "the start made " << database << " before anything is stored";
}

namespace {
// The names of the database's tables and indices.
std::set<std::string> launchSchemaNames()
{
    DBService service;
    service.open();
    db::RecordSet rs(service.getHandle(), db::FieldSet(std::vector<db::Field>{db::Field("name", db::TYPE_TEXT)}));
    rs.query("select name from sqlite_master");
    std::set<std::string> names;
    for (int i = 0; i < rs.count(); ++i) names.insert(rs.getRecord(i)->getValue(0)->asString());
    service.close();
    return names;
}
}  // namespace

// A database an older version wrote lacks the indices its lists have been
// given since: the start makes them, before the first frame and before any
// screen uses the tables, since with a school's lists that takes longer than
// a frame may. Tables the file lacks are still made when first used.
TEST_F(Launch, AnOlderDatabaseGetsItsNewIndicesAsTheProgramStarts)
{
    DBService::resetTableChecks();
    launch(nullptr, true, [] {
        DBService service;
        service.open();
        db::RecordSet rs(service.getHandle());
        ASSERT_TRUE(rs.query(
            std::string(test_support::kListTablesBeforeTheirIndices) +
            "INSERT INTO syn_assignment(user_id, assignment_id, assignment_submitted, overdue) VALUES (5, 1, '0', "
            "0);"));
        service.close();
    });
    const std::set<std::string> names = launchSchemaNames();
    for (const char* index : {"courseware_list_idx", "courseware_key_idx", "assignment_list_idx",
                              "assignment_updated_idx", "assignment_open_idx"})
        EXPECT_EQ(names.count(index), 1u) << index << " was not made as the program started";
    EXPECT_EQ(names.count("drawing"), 0u) << "a table the file lacked was made at the start";
    EXPECT_TRUE(driver->logContains("the indices of 2 table(s) of an older sys.db made in"));
    EXPECT_TRUE(DBService::syn_assignment_hasOpen("5")) << "the file's rows are kept";
}

namespace {

int checkersMade = 0;

// Stands for the update checker: creating it clears the flag and starts the
// check, as the real one does.
CCNode* fakeChecker()
{
    ++checkersMade;
    checkUpdatePending = false;
    CCNode* node = CCNode::create();
    node->setTag(500 + checkersMade);
    return node;
}

class Restore : public AppSceneTest {
protected:
    Restore()
    {
        AppDelegate::updateCheckerFactory = fakeChecker;
        checkersMade = 0;
        driver.run(CCScene::create());
    }
    ~Restore() override { checkUpdatePending = false; }

    int notificationTag()
    {
        CCNode* node = CCDirector::sharedDirector()->getNotificationNode();
        return node ? node->getTag() : 0;
    }

    AppDelegate app;
};

}  // namespace

TEST_F(Restore, MinimiseAndRestoreFollowTheFlag)
{
    // A check has started (flag clear): minimise sets it, restore makes a new
    // checker, which clears it.
    checkUpdatePending = false;
    CCDirector::sharedDirector()->setNotificationNode(CCLayer::create());
    app.applicationDidEnterBackground();
    EXPECT_TRUE(checkUpdatePending);
    EXPECT_TRUE(CCDirector::sharedDirector()->isPaused());
    app.applicationWillEnterForeground();
    EXPECT_FALSE(CCDirector::sharedDirector()->isPaused());
    EXPECT_FALSE(checkUpdatePending);
    EXPECT_EQ(checkersMade, 1);
    EXPECT_EQ(notificationTag(), 501);

    // A check is waiting (flag set): minimise clears it, restore sets it
    // again and drops the old node without installing a new one.
    checkUpdatePending = true;
    app.applicationDidEnterBackground();
    EXPECT_FALSE(checkUpdatePending);
    app.applicationWillEnterForeground();
    EXPECT_TRUE(checkUpdatePending);
    EXPECT_EQ(checkersMade, 1);
    EXPECT_EQ(CCDirector::sharedDirector()->getNotificationNode(), nullptr);
}

TEST_F(Restore, TwoRestoresInARowAlternate)
{
    checkUpdatePending = false;
    app.applicationWillEnterForeground();  // only sets the flag
    EXPECT_TRUE(checkUpdatePending);
    EXPECT_EQ(checkersMade, 0);
    app.applicationWillEnterForeground();  // installs a checker
    EXPECT_FALSE(checkUpdatePending);
    EXPECT_EQ(notificationTag(), 501);

    checkUpdatePending = true;
    app.applicationWillEnterForeground();  // installs a checker
    EXPECT_EQ(notificationTag(), 502);
    app.applicationWillEnterForeground();  // drops it and only sets the flag
    EXPECT_TRUE(checkUpdatePending);
    EXPECT_EQ(CCDirector::sharedDirector()->getNotificationNode(), nullptr);
    EXPECT_EQ(checkersMade, 2);
}

TEST_F(Restore, RestoringDuringAClassKeepsTheClassService)
{
    // The class screens poll the installed service every frame; a restore
    // must not release it under them, nor put an update checker in its place.
    const bool edition = isTeacherEdition;
    isTeacherEdition = true;
    const char* oldPort = std::getenv("NUMIKO_CLASS_PORT");
    const std::string savedPort = oldPort ? oldPort : "";
    // A leased port, never the class's own.
    const unsigned short port = test_support::leasePort();
    setenv("NUMIKO_CLASS_PORT", std::to_string(port).c_str(), 1);
    ClassModeService* service = ClassModeService::create();
    if (oldPort) {
        setenv("NUMIKO_CLASS_PORT", savedPort.c_str(), 1);
    } else {
        unsetenv("NUMIKO_CLASS_PORT");
    }
    isTeacherEdition = edition;
    ASSERT_NE(service, nullptr) << ClassModeService::lastError();
    CCDirector::sharedDirector()->setNotificationNode(service);
    isInClass = true;
    driver.advance(2);

    for (bool pending : {true, false}) {
        checkUpdatePending = pending;
        app.applicationDidEnterBackground();
        app.applicationWillEnterForeground();
        EXPECT_EQ(CCDirector::sharedDirector()->getNotificationNode(), service) << "update check pending " << pending;
        EXPECT_NE(service->teacher, nullptr);
        EXPECT_EQ(checkersMade, 0) << "update check pending " << pending;
        EXPECT_FALSE(CCDirector::sharedDirector()->isPaused());
    }

    ClassModeService::endClass();
    EXPECT_EQ(CCDirector::sharedDirector()->getNotificationNode(), nullptr);
    EXPECT_FALSE(isInClass);
}
