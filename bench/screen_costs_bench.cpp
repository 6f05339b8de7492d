// What screens cost while a child looks at them.
//
// Screens that move on their own: the practice
// summary (its turning sunburst) and a mini-game's result layer (its rays),
// each opened over a scene as the program opens them, its opening show (coins,
// stars, the count) played out, then 10 s of the program's own loop (events,
// frame, wait for the next one). Reported: the process's CPU time over those
// 10 s as a share of one core (user + system, every thread: llvmpipe draws on
// threads of its own), and the frames run and drawn.
//
// Args: renderer (0 software, 1 OpenGL), window (0 headless, 1 a window on
// $DISPLAY, e.g. under `xvfb-run -a -s "-screen 0 1920x1080x24"`; skipped
// without one), size (bench_window.h: 0 the design size 1366x768, 1 the
// 1284x722 window a 1366x768 screen leaves, 2 1440x810). Repeat with
// --benchmark_repetitions: the machine is shared.
#include <benchmark/benchmark.h>

#include "bench_memory.h"
#include "bench_window.h"

#include <SDL.h>
#include <malloc.h>
#include <sys/resource.h>

#include <fstream>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <json/json.h>

#include "StandinServer.h"
#include "app/Globals.h"
#include "app/Utils.h"
#include "cocos2d.h"
#include "database/DBService.h"
#include "games/Game_Gameover.h"
#include "learning/PracticeState.h"
#include "learning/AnswerRecords.h"
#include "learning/Summary.h"
#include "testing/EngineDriver.h"
#include "tools/DraftPad.h"
#include "tools/DraftTool.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto secs = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return secs(usage.ru_utime) + secs(usage.ru_stime);
}

struct LoopFigures {
    double cpuPercent = 0;
    unsigned framesRun = 0, framesDrawn = 0;
};

// The application's loop (CCApplication::run without a frame count) for the
// given wall time.
LoopFigures runLoop(double seconds)
{
    CCDirector* d = CCDirector::sharedDirector();
    d->setFixedDeltaTime(0);
    d->setNextDeltaTimeZero(true);
    const double freq = (double)SDL_GetPerformanceFrequency();
    const unsigned run0 = d->getTotalFrames(), drawn0 = d->getDrawnFrames();
    const double cpu0 = cpuSeconds();
    const Uint64 start = SDL_GetPerformanceCounter();
    while ((SDL_GetPerformanceCounter() - start) / freq < seconds) {
        const Uint64 t0 = SDL_GetPerformanceCounter();
        CCEGLView::sharedOpenGLView()->pollEvents();
        d->mainLoop();
        CCApplication::waitForNextFrame(t0);
    }
    LoopFigures f;
    const double wall = (SDL_GetPerformanceCounter() - start) / freq;
    f.cpuPercent = 100.0 * (cpuSeconds() - cpu0) / wall;
    f.framesRun = d->getTotalFrames() - run0;
    f.framesDrawn = d->getDrawnFrames() - drawn0;
    d->setFixedDeltaTime(EngineDriver::kFrameDt);
    return f;
}

// A signed-in pupil at the end of a practice of the learning path, with the
// stand-in service taking the summary's report.
struct ScreenSetUp {
    explicit ScreenSetUp(EngineDriver& driver)
    {
        const CCSize win = CCDirector::sharedDirector()->getWinSize();
        setScreenMetrics(win.width, win.height);
        server = std::make_unique<standin::Server>(driver.dataDir() + "standin-data");
        server->start(0);
        configureEndpoints(server->baseUrl(), server->baseUrl());
        DBService::resetTableChecks();
        deviceType = "windows";
        isTeacherEdition = false;
        isInClass = false;
        isCoursewarePage = false;
        checkUpdatePending = false;
        currentUserId = "1";
        sessionKey = "k-mia-0001";
        currentSyllabusId = "1";
        currentBookId = "101";
        coinBalance = "40";
        bronzeCount = "3";
        PracticeMode = 0;
        currentChapter = 1;
        currentSection = 1;
        currentPractice = 1;
        Json::Value list(Json::arrayValue);
        Json::Value mia;
        mia["user_id"] = "1";
        mia["login_name"] = "mia";
        mia["coins_counts"] = "40";
        list.append(mia);
        Utils::base_json_encode(list, "setting");
        Utils::base_int_encode("current_user", 1);
        Utils::base_int_encode("global_task_id", 0);
    }
    ~ScreenSetUp()
    {
        CCDirector::sharedDirector()->setNotificationNode(nullptr);
        server.reset();
        configureEndpointsFromEnvironment();
    }
    std::unique_ptr<standin::Server> server;
};

// Nine of ten answers right, five seconds each.
Json::Value nineOfTen()
{
    Json::Value records(Json::arrayValue);
    for (int i = 0; i < 10; ++i) {
        const bool ok = i < 9;
        Json::Value r;
        r["question_id"] = std::to_string(100 + i);
        r["answer"] = ok ? "7" : "8";
        r["score"] = ok ? "1" : "0";
        r["time"] = "5";
        r["coin"] = std::to_string(coinsForAnswer(ok, 5));
        records.append(r);
    }
    return records;
}

// Opens the screen with `open` over a plain scene, plays its opening for
// `openingSeconds` of fixed frames (none: the opening is measured too), then
// measures the loop for 10 s.
void animatedScreenCpu(benchmark::State& state, float openingSeconds, const std::function<void(CCLayer*)>& open)
{
    const bool opengl = state.range(0) != 0;
    const bool window = state.range(1) != 0;
    EngineDriver::Options options;
    options.renderer = opengl ? "opengl" : "software";
    if (!benchwindow::apply(state, state.range(2), window, options)) return;
    EngineDriver driver(options);
    ScreenSetUp setUp(driver);
    LoopFigures figures;
    for (auto _ : state) {
        state.PauseTiming();
        CCScene* scene = CCScene::create();
        CCLayer* layer = CCLayer::create();
        scene->addChild(layer);
        driver.run(scene);
        open(layer);
        driver.advanceSeconds(openingSeconds);
        state.ResumeTiming();
        figures = runLoop(10.0);
    }
    state.counters["cpu_percent"] = figures.cpuPercent;
    state.counters["frames_run"] = figures.framesRun;
    state.counters["frames_drawn"] = figures.framesDrawn;
    const CCSize frame = CCEGLView::sharedOpenGLView()->getFrameSize();
    state.SetLabel(CCRenderer::sharedRenderer()->getName() + (window ? " window " : " headless ") +
                   std::to_string((int)frame.width) + "x" + std::to_string((int)frame.height));
}

void BM_AnimatedSummaryCpu(benchmark::State& state)
{
    // 155 coins fall and fly to the counter, then four stars: about 8 s.
    animatedScreenCpu(state, 9.f, [](CCLayer* layer) {
        answersArray = nineOfTen();
        Summary::show(layer, 1, 10101, {0, 0, 0});
    });
}

void BM_AnimatedGameResultCpu(benchmark::State& state)
{
    // The count to 90 and its nine coin showers: about 4 s.
    animatedScreenCpu(state, 6.f, [](CCLayer* layer) {
        if (Game_Gameover* result = Game_Gameover::create(9, true)) layer->addChild(result, 100);
    });
}

// The same summary from the moment it opens: its coins, stars and count
// played in the real loop (the first 10 s a child sees).
void BM_AnimatedSummaryOpeningCpu(benchmark::State& state)
{
    animatedScreenCpu(state, 0.f, [](CCLayer* layer) {
        answersArray = nineOfTen();
        Summary::show(layer, 1, 10101, {0, 0, 0});
    });
}

BENCHMARK(BM_AnimatedSummaryCpu)
    ->ArgsProduct({{0, 1}, {0, 1}, benchwindow::sizes()})
    ->ArgNames({"opengl", "window", "size"})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK(BM_AnimatedSummaryOpeningCpu)
    ->ArgsProduct({{0, 1}, {0, 1}, benchwindow::sizes()})
    ->ArgNames({"opengl", "window", "size"})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK(BM_AnimatedGameResultCpu)
    ->ArgsProduct({{0, 1}, {0, 1}, benchwindow::sizes()})
    ->ArgNames({"opengl", "window", "size"})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
