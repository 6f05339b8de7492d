// The application loop with the program's environment variables, and the
// replay of timed input.
#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>
#include "base/PendingWork.h"
#include "platform/InputReplay.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::InputEvent;
using numiko::InputReplay;
using numiko::testing::EngineDriver;

TEST(CoreReplay, ParsesEveryKindOfLine)
{
    std::vector<InputEvent> events;
    std::string error;
    const char* text =
        "# a comment\n"
        "\n"
        "3 down 10 20.5\n"
        "4 move 11 21\n"
        "5 up 11 21\n"
        "6 text Hello 你好 world\n"
        "7 key backspace\n"
        "7 key return\r\n"
        "8 key escape\n"
        "9 shot out.png\n"
        "10 minimise\n"
        "12 restore\n"
        "1 down 0 0\n"
        "13 hold idle\n"
        "14 hold idle 2.5\n"
        "15 until Class link: the pupil 42 joined\n"
        "16 hold off\n";
    ASSERT_TRUE(InputReplay::parse(text, events, error)) << error;
    ASSERT_EQ(events.size(), 15u);
    EXPECT_EQ(events[0].frame, 1) << "events are ordered by frame";
    EXPECT_EQ(events[1].kind, InputEvent::kDown);
    EXPECT_FLOAT_EQ(events[1].y, 20.5f);
    EXPECT_EQ(events[4].kind, InputEvent::kText);
    EXPECT_EQ(events[4].text, "Hello 你好 world") << "the text keeps its spaces";
    EXPECT_EQ(events[6].text, "return");
    EXPECT_EQ(events[8].text, "out.png");
    EXPECT_EQ(events[10].kind, InputEvent::kRestore);
    EXPECT_EQ(events[11].kind, InputEvent::kHold);
    EXPECT_FLOAT_EQ(events[11].x, InputReplay::kDefaultHoldSeconds) << "a hold's default limit";
    EXPECT_FLOAT_EQ(events[12].x, 2.5f);
    EXPECT_EQ(events[13].kind, InputEvent::kUntil);
    EXPECT_EQ(events[13].text, "Class link: the pupil 42 joined") << "the awaited text keeps its spaces";
    EXPECT_EQ(events[14].kind, InputEvent::kHold);
    EXPECT_EQ(events[14].x, 0.f) << "hold off";
    EXPECT_EQ(events[14].line, 17) << "each event knows its line";
}

TEST(CoreReplay, MalformedLinesAreReportedWithTheirNumber)
{
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"1 down 10\n", "line 1: expected \"down <x> <y>\""},
        {"1 up 1 2\nx move 1 2\n", "line 2: the frame number is missing or invalid"},
        {"-1 up 1 2\n", "line 1: the frame number is missing or invalid"},
        {"\n\n2 jump 1 2\n", "line 3: unknown event \"jump\""},
        {"2 key tab\n", "line 1: expected \"key backspace|return|escape\""},
        {"2 text\n", "line 1: expected \"text <utf-8 text>\""},
        {"2 shot\n", "line 1: expected \"shot <file.png>\""},
        {"2 minimise now\n", "line 1: unexpected text after \"minimise\""},
        {"5\n", "line 1: the event is missing"},
        {"1 down 1 2 3\n", "line 1: expected \"down <x> <y>\""},
        {"1 move a 2\n", "line 1: expected \"move <x> <y>\""},
        {"1 hold\n", "line 1: expected \"hold idle [<seconds>]\" or \"hold off\""},
        {"1 hold on\n", "line 1: expected \"hold idle [<seconds>]\" or \"hold off\""},
        {"1 hold idle 0\n", "line 1: expected \"hold idle [<seconds>]\" or \"hold off\""},
        {"1 hold idle -3\n", "line 1: expected \"hold idle [<seconds>]\" or \"hold off\""},
        {"1 hold idle 5 more\n", "line 1: expected \"hold idle [<seconds>]\" or \"hold off\""},
        {"1 hold off 5\n", "line 1: expected \"hold idle [<seconds>]\" or \"hold off\""},
        {"1 until\n", "line 1: expected \"until <log text>\""},
        {"1 until   \n", "line 1: expected \"until <log text>\""},
    };
    for (const Case& c : cases) {
        std::vector<InputEvent> events;
        std::string error;
        EXPECT_FALSE(InputReplay::parse(c.text, events, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_TRUE(events.empty());
    }
}

namespace {
class TapCounter : public CCLayer {
public:
    CREATE_FUNC(TapCounter);
    bool init() override
    {
        CCLayer::init();
        setTouchEnabled(true);
        setTouchMode(kCCTouchesOneByOne);
        return true;
    }
    bool ccTouchBegan(CCTouch* t, CCEvent*) override
    {
        at = t->getLocation();
        return true;
    }
    void ccTouchEnded(CCTouch*, CCEvent*) override { ++taps; }
    static int taps;
    static CCPoint at;
};
int TapCounter::taps = 0;
CCPoint TapCounter::at;

class TestApp : public CCApplication {
public:
    bool applicationDidFinishLaunching() override
    {
        CCEGLView::sharedOpenGLView()->setDesignResolutionSize(1024, 768, kResolutionShowAll);
        CCScene* scene = CCScene::create();
        scene->addChild(CCLayerColor::create(ccc4(40, 120, 200, 255)));
        scene->addChild(TapCounter::create());
        CCDirector::sharedDirector()->runWithScene(scene);
        launched = true;
        return true;
    }
    void applicationDidEnterBackground() override { log += "background "; }
    void applicationWillEnterForeground() override { log += "foreground "; }
    bool launched = false;
    std::string log;
};

// Sets the program's variables for one run and clears them afterwards.
struct Env {
    explicit Env(const std::vector<std::pair<const char*, std::string>>& vars) : names()
    {
        for (auto& v : vars) {
            setenv(v.first, v.second.c_str(), 1);
            names.push_back(v.first);
        }
        numiko::Config::reload();
    }
    ~Env()
    {
        for (const char* n : names) unsetenv(n);
        numiko::Config::reload();
    }
    std::vector<const char*> names;
};
}  // namespace

TEST(CoreApp, RunsCountedFramesReplaysInputAndSavesShots)
{
    std::string dir;
    {
        EngineDriver drv;  // for its temporary folder and a clean engine
        dir = drv.dataDir();
        std::ofstream(dir + "input.txt") << "2 down 100 50\n3 up 100 50\n4 minimise\n5 restore\n6 shot " << dir
                                         << "shot.png\n";
        Env env({{"NUMIKO_HEADLESS", "1"},
                 {"NUMIKO_RUN_FRAMES", "10"},
                 {"NUMIKO_INPUT", dir + "input.txt"},
                 {"NUMIKO_DATA_DIR", dir + "data"},
                 {"NUMIKO_API_BASE", "http://127.0.0.1:9/"}});
        EXPECT_EQ(numiko::Config::apiBase("https://default"), "http://127.0.0.1:9") << "no trailing slash";
        EXPECT_TRUE(numiko::Config::headless());
        TestApp app;
        TapCounter::taps = 0;
        EXPECT_EQ(app.run(), 0);
        EXPECT_TRUE(app.launched);
        EXPECT_EQ(CCDirector::sharedDirector()->getTotalFrames(), 0u) << "the director was released at the end";
        EXPECT_EQ(TapCounter::taps, 1);
        EXPECT_NEAR(TapCounter::at.x, 100, 1e-3);
        EXPECT_NEAR(TapCounter::at.y, 50, 1e-3);
        EXPECT_EQ(app.log, "background foreground ");
        EXPECT_EQ(CCFileUtils::sharedFileUtils()->getWritablePath(), dir + "data/");
        CCImage shot;
        ASSERT_TRUE(shot.initWithImageFile((dir + "shot.png").c_str()));
        EXPECT_EQ(shot.getWidth(), 1366);
        EXPECT_EQ(shot.pixelAt(683, 384), 0x2878C8FFu);
        EXPECT_TRUE(drv.logContains("NUMIKO_INPUT: saved the frame"));
    }
}

// A data folder given relative to the folder the program starts in is used
// as an absolute one: files are looked for in the resource folder first when
// their path does not start with "/", so what the program wrote there (a
// painting's thumbnail) would never be found again and be written anew.
TEST(CoreApp, ARelativeDataFolderIsTakenFromTheStartingFolder)
{
    EngineDriver drv;
    struct BackToStartingFolder {
        BackToStartingFolder() { started = getcwd(folder, sizeof folder) != nullptr; }
        ~BackToStartingFolder()
        {
            if (started) EXPECT_EQ(chdir(folder), 0);
        }
        char folder[PATH_MAX];
        bool started;
    } back;
    ASSERT_TRUE(back.started);
    ASSERT_EQ(chdir(drv.dataDir().c_str()), 0);
    char here[PATH_MAX];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    for (const char* relative : {"relative-data", "./dot-data", "nested/data/"}) {
        SCOPED_TRACE(relative);
        Env env({{"NUMIKO_HEADLESS", "1"}, {"NUMIKO_RUN_FRAMES", "3"}, {"NUMIKO_DATA_DIR", relative}});
        TestApp app;
        EXPECT_EQ(app.run(), 0);
        const std::string writable = CCFileUtils::sharedFileUtils()->getWritablePath();
        EXPECT_EQ(writable.rfind(std::string(here) + "/", 0), 0u) << writable << " is not under " << here;
        ASSERT_TRUE(CCFileUtils::sharedFileUtils()->createDirectory(writable + "StepDraw"));
        std::ofstream(writable + "StepDraw/100.png") << "a thumbnail";
        EXPECT_TRUE(CCFileUtils::sharedFileUtils()->isFileExist(writable + "StepDraw/100.png"))
            << "what was written to " << writable << " is not found there";
    }
}

TEST(CoreApp, AMalformedInputFileStopsTheRunWithAnError)
{
    EngineDriver drv;
    std::ofstream(drv.dataDir() + "bad.txt") << "1 down 1 1\n2 wiggle\n";
    Env env({{"NUMIKO_HEADLESS", "1"}, {"NUMIKO_RUN_FRAMES", "5"}, {"NUMIKO_INPUT", drv.dataDir() + "bad.txt"}});
    TestApp app;
    EXPECT_NE(app.run(), 0);
    EXPECT_FALSE(app.launched);
    EXPECT_TRUE(drv.logContains("line 2: unknown event \"wiggle\"")) << "the log names the line";
}

namespace {
// Notes the renderer's kept scaled copies at 0.2 s, 0.6 s and 1.2 s.
class CopyNotes : public CCNode {
public:
    CREATE_FUNC(CopyNotes);
    void onEnter() override
    {
        CCNode::onEnter();
        scheduleOnce(schedule_selector(CopyNotes::noteOnce), 0.2f);
        schedule(schedule_selector(CopyNotes::note), 0.6f);
    }
    void noteOnce(float dt) { note(dt); }
    void note(float) { copies.push_back(CCRenderer::sharedRenderer()->getScaledCopyCount()); }
    static std::vector<unsigned> copies;
};
std::vector<unsigned> CopyNotes::copies;

// A picture that slides for 0.3 s in the window a 1366x768 screen leaves
// (drawn scaled, so the renderer keeps a scaled copy of it while it moves),
// then stays.
class SlidingPictureApp : public TestApp {
public:
    bool applicationDidFinishLaunching() override
    {
        CCEGLView::sharedOpenGLView()->setDesignResolutionSize(1366, 768, kResolutionShowAll);
        CCScene* scene = CCScene::create();
        scene->addChild(CCLayerColor::create(ccc4(40, 120, 200, 255)));
        std::vector<unsigned char> pixels(400 * 300 * 4, 200);
        CCTexture2D* texture = new CCTexture2D();
        texture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, 400, 300, CCSize(400, 300));
        texture->autorelease();
        CCSprite* picture = CCSprite::createWithTexture(texture);
        picture->setPosition(ccp(400, 400));
        picture->runAction(CCMoveBy::create(0.3f, ccp(200, 0)));
        scene->addChild(picture);
        scene->addChild(CopyNotes::create());
        CCDirector::sharedDirector()->runWithScene(scene);
        return true;
    }
};
}  // namespace

// Counted runs keep one frame per interval instead of waiting while nothing
// moves, but a still screen must let its scaled copies go as the waiting loop
// does, or such runs (the end-to-end roads, the probes of the program's
// memory) hold memory the program does not.
TEST(CoreApp, ACountedRunLetsAStillScreensScaledCopiesGo)
{
    EngineDriver::Options o;
    o.frameWidth = 1284;
    o.frameHeight = 722;
    o.renderer = "software";
    EngineDriver drv(o);
    Env env({{"NUMIKO_HEADLESS", "1"}, {"NUMIKO_RUN_FRAMES", "70"}, {"NUMIKO_DATA_DIR", drv.dataDir() + "data"}});
    CopyNotes::copies.clear();
    SlidingPictureApp app;
    ASSERT_EQ(app.run(), 0);
    ASSERT_EQ(CopyNotes::copies.size(), 3u) << "noted at 0.2 s, 0.6 s and 1.2 s";
    EXPECT_EQ(CopyNotes::copies[0], 1u) << "a copy of the picture while it moves";
    EXPECT_EQ(CopyNotes::copies[1], 0u) << "copies kept 0.3 s after the picture stopped";
    EXPECT_EQ(CopyNotes::copies[2], 0u) << "copies kept 0.9 s after the picture stopped";
}

namespace {
// A stroke: each move of the finger moves a dot, and notes the scaled copies
// kept when the move comes (what the loop turns since the last move left).
class StrokeDot : public CCLayer {
public:
    CREATE_FUNC(StrokeDot);
    bool init() override
    {
        CCLayer::init();
        setTouchEnabled(true);
        setTouchMode(kCCTouchesOneByOne);
        dot = CCLayerColor::create(ccc4(250, 40, 40, 255), 12, 12);
        addChild(dot);
        return true;
    }
    bool ccTouchBegan(CCTouch*, CCEvent*) override { return true; }
    void ccTouchMoved(CCTouch* t, CCEvent*) override
    {
        copiesAtMoves.push_back(CCRenderer::sharedRenderer()->getScaledCopyCount());
        dot->setPosition(t->getLocation());
    }
    CCLayerColor* dot = nullptr;
    static std::vector<unsigned> copiesAtMoves;
};
std::vector<unsigned> StrokeDot::copiesAtMoves;

// A still picture drawn scaled (the window a 1366x768 screen leaves), a stroke
// over it (0.1 s to 0.8 s), and notes of the copies kept.
class StrokeApp : public TestApp {
public:
    bool applicationDidFinishLaunching() override
    {
        CCEGLView::sharedOpenGLView()->setDesignResolutionSize(1366, 768, kResolutionShowAll);
        CCScene* scene = CCScene::create();
        std::vector<unsigned char> pixels(600 * 400 * 4, 180);
        CCTexture2D* texture = new CCTexture2D();
        texture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, 600, 400, CCSize(600, 400));
        texture->autorelease();
        CCSprite* picture = CCSprite::createWithTexture(texture);
        picture->setPosition(ccp(683, 384));
        scene->addChild(picture);
        scene->addChild(StrokeDot::create());
        CopyNotes* notes = CopyNotes::create();
        scene->addChild(notes);
        CCDirector::sharedDirector()->runWithScene(scene);
        return true;
    }
};
}  // namespace

// Between two moves of a stroke nothing is due, yet the next move draws the
// same pictures again: their scaled copies must stay (each move remade them,
// a window's worth of fresh memory filled and scaled per move); once nothing
// has been drawn for a while they go.
TEST(CoreApp, ScaledCopiesStayBetweenTheMovesOfAStrokeAndGoWhenStill)
{
    EngineDriver::Options o;
    o.frameWidth = 1284;
    o.frameHeight = 722;
    o.renderer = "software";
    EngineDriver drv(o);
    std::ofstream input(drv.dataDir() + "stroke.txt");
    // Across the picture: each move redraws it where the dot was and goes.
    input << "5 down 450 300\n";
    for (int k = 1; k <= 10; ++k) input << 5 + 3 * k << " move " << 450 + 30 * k << " 300\n";
    input << "40 up 750 300\n";
    input.close();
    Env env({{"NUMIKO_HEADLESS", "1"},
             {"NUMIKO_RUN_FRAMES", "70"},
             {"NUMIKO_INPUT", drv.dataDir() + "stroke.txt"},
             {"NUMIKO_DATA_DIR", drv.dataDir() + "data"}});
    StrokeDot::copiesAtMoves.clear();
    CopyNotes::copies.clear();
    StrokeApp app;
    ASSERT_EQ(app.run(), 0);
    ASSERT_EQ(StrokeDot::copiesAtMoves.size(), 10u);
    for (size_t k = 2; k < StrokeDot::copiesAtMoves.size(); ++k)
        EXPECT_EQ(StrokeDot::copiesAtMoves[k], 1u) << "the picture's copy at move " << k;
    ASSERT_EQ(CopyNotes::copies.size(), 3u) << "noted at 0.2 s, 0.6 s and 1.2 s";
    EXPECT_EQ(CopyNotes::copies[2], 0u) << "copies kept 0.5 s after the stroke's last move";
}

namespace {
// Taps start work beside the frames on a worker, which ends it after
// `workSeconds` of wall time (a slow machine's reply); every tap notes the
// frame it came in and how much work was pending then.
class WorkOnTap : public CCLayer {
public:
    CREATE_FUNC(WorkOnTap);
    bool init() override
    {
        CCLayer::init();
        setTouchEnabled(true);
        setTouchMode(kCCTouchesOneByOne);
        scheduleUpdate();
        return true;
    }
    void update(float) override { ++frames; }
    bool ccTouchBegan(CCTouch*, CCEvent*) override { return true; }
    void ccTouchEnded(CCTouch*, CCEvent*) override
    {
        taps.push_back({frames, numiko::PendingWork::count()});
        if (taps.size() > 1 || workSeconds <= 0) return;
        numiko::PendingWork::Job job("test reply");
        const double seconds = workSeconds;
        worker = std::thread([job = std::move(job), seconds]() mutable {
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
            job.end();
            CCLog("the work is done");
        });
    }
    static int frames;
    static double workSeconds;
    static std::vector<std::pair<int, int>> taps;  // frame, pending work
    static std::thread worker;
};
int WorkOnTap::frames = 0;
double WorkOnTap::workSeconds = 0;
std::vector<std::pair<int, int>> WorkOnTap::taps;
std::thread WorkOnTap::worker;

class WorkApp : public TestApp {
public:
    bool applicationDidFinishLaunching() override
    {
        CCEGLView::sharedOpenGLView()->setDesignResolutionSize(1024, 768, kResolutionShowAll);
        CCScene* scene = CCScene::create();
        scene->addChild(WorkOnTap::create());
        CCDirector::sharedDirector()->runWithScene(scene);
        return true;
    }
};

// Runs the input through WorkApp; the run's status.
int runWork(EngineDriver& drv, const std::string& input, int frames, double workSeconds)
{
    std::ofstream(drv.dataDir() + "work.txt") << input;
    Env env({{"NUMIKO_HEADLESS", "1"},
             {"NUMIKO_RUN_FRAMES", std::to_string(frames)},
             {"NUMIKO_INPUT", drv.dataDir() + "work.txt"},
             {"NUMIKO_DATA_DIR", drv.dataDir() + "data"}});
    WorkOnTap::frames = 0;
    WorkOnTap::taps.clear();
    WorkOnTap::workSeconds = workSeconds;
    WorkApp app;
    const int status = app.run();
    if (WorkOnTap::worker.joinable()) WorkOnTap::worker.join();
    return status;
}
}  // namespace

// A held replay's clock stands still while work runs beside the frames: the
// second tap comes once the work has ended, however long it took, and the
// counted run ends as many frames later as were held. Without a hold the tap
// comes at its frame, the work still on its way.
TEST(CoreApp, AHeldReplayWaitsForWorkBesideTheFrames)
{
    EngineDriver drv;
    const std::string taps = "2 down 100 50\n3 up 100 50\n11 down 100 50\n12 up 100 50\n";
    ASSERT_EQ(runWork(drv, "0 hold idle\n" + taps, 20, 0.5), 0);
    ASSERT_EQ(WorkOnTap::taps.size(), 2u);
    EXPECT_EQ(WorkOnTap::taps[1].second, 0) << "the second tap came while the work ran";
    EXPECT_GE(WorkOnTap::taps[1].first - WorkOnTap::taps[0].first, 9 + 10)
        << "half a second of work holds the replay for more than 10 frames of 0.02 s";
    EXPECT_GE(WorkOnTap::frames, 20 + 10) << "held frames do not count towards NUMIKO_RUN_FRAMES";

    ASSERT_EQ(runWork(drv, taps, 20, 0.5), 0);
    ASSERT_EQ(WorkOnTap::taps.size(), 2u);
    EXPECT_EQ(WorkOnTap::taps[1].first - WorkOnTap::taps[0].first, 9) << "without a hold every frame counts";
    EXPECT_EQ(WorkOnTap::taps[1].second, 1) << "the work was still on its way";

    // "hold off" before the tap that starts the work lets the next tap meet it.
    ASSERT_EQ(runWork(drv, "0 hold idle\n2 hold off\n" + taps, 20, 0.5), 0);
    ASSERT_EQ(WorkOnTap::taps.size(), 2u);
    EXPECT_EQ(WorkOnTap::taps[1].second, 1);
}

// Work that never ends stops a held run with status 3 and a line that names
// the input line and what it waited for, instead of a road that times out.
TEST(CoreApp, AHoldLongerThanItsLimitEndsTheRunAndSaysWhy)
{
    EngineDriver drv;
    ASSERT_EQ(runWork(drv, "0 hold idle 0.3\n2 down 100 50\n3 up 100 50\n\n11 down 100 50\n12 up 100 50\n", 40, 5), 3);
    EXPECT_EQ(WorkOnTap::taps.size(), 1u) << "the tap after the hold never came";
    EXPECT_TRUE(
        drv.logContains("NUMIKO_INPUT: line 5: still waiting after 0.3 s for work beside the frames "
                        "(test reply)"))
        << "the log names the line held and the work";
}

// "until" holds the events after it until the program logs the text, from
// the replay's start on: a line logged before the run does not count.
TEST(CoreApp, AnUntilLineWaitsForTheProgramsLogLine)
{
    EngineDriver drv;
    CCLog("the work is done (a line before the run)");
    ASSERT_EQ(
        runWork(drv, "2 down 100 50\n3 up 100 50\n4 until the work is done\n5 down 100 50\n6 up 100 50\n", 20, 0.4), 0);
    ASSERT_EQ(WorkOnTap::taps.size(), 2u);
    EXPECT_GE(WorkOnTap::taps[1].first - WorkOnTap::taps[0].first, 3 + 10)
        << "the second tap waited for the line the work logs 0.4 s after the first";
    EXPECT_EQ(WorkOnTap::taps[1].second, 0);
}
