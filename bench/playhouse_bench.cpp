// A play-house room with 80 things (the shipped parlour and 70 more things on
// its floor): building it up to its first drawn frame, one frame of dragging
// a thing on the software renderer, and saving its document. And what an
// idle room costs while a child looks at it (the parlour's fish swim on).
#include <benchmark/benchmark.h>
#include <SDL.h>
#include <sys/resource.h>

#include <cstdlib>

#include <json/json.h>

#include "app/Globals.h"
#include "cocos2d.h"
#include "playhouse/PH_Base.h"
#include "playhouse/PH_OverView.h"
#include "playhouse/PH_RoomScenes.h"
#include "playhouse/PlayHouseDocuments.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {

const char* const kPictures[] = {"ph_thing_teddy.png", "ph_thing_ball.png",  "ph_thing_apple.png", "ph_thing_cup.png",
                                 "ph_thing_books.png", "ph_thing_plant.png", "ph_thing_duck.png",  "ph_thing_box.png"};

Json::Value roomWith80Things()
{
    Json::Value room;
    playhouse::readDocument(std::string(NUMIKO_SOURCE_DIR) + "/resource/ph_parlour.json", room);
    int things = 0;
    for (const char* list : playhouse::RoomDocument::kPictureLists)
        if (room[list].isArray()) things += static_cast<int>(room[list].size());
    for (int i = 0; things < 80; ++i, ++things) {
        Json::Value thing;
        thing["name"] = kPictures[i % 8];
        thing["anchor"].append(0.5);
        thing["anchor"].append(0.0);
        thing["pos"].append(120 + (i % 14) * 80);
        thing["pos"].append(30 + (i / 14) * 45);
        thing["zorder"] = 1;
        room["freeImgs"].append(thing);
    }
    return room;
}

void prepare()
{
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    setScreenMetrics(win.width, win.height);
    deviceType = "windows";
    playhouse::installIfNeeded();
}

void BM_PlayHouseRoomBuildToFirstFrame(benchmark::State& state)
{
    EngineDriver::Options options;
    options.renderer = "software";
    EngineDriver driver(options);
    prepare();
    const Json::Value room = roomWith80Things();
    driver.run(PH_Room::scene(2, room, "ph_parlour.json"));  // pictures loaded once
    for (auto _ : state) {
        driver.run(PH_Room::scene(2, room, "ph_parlour.json"));  // build, enter, draw one frame
    }
    state.counters["items"] = static_cast<double>(driver.findRunning<PH_Base>()->getChildrenCount());
}
BENCHMARK(BM_PlayHouseRoomBuildToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_PlayHouseDragFrameSoftware(benchmark::State& state)
{
    EngineDriver::Options options;
    options.renderer = "software";
    EngineDriver driver(options);
    prepare();
    driver.run(PH_Room::scene(2, roomWith80Things(), "ph_parlour.json"));
    driver.advance(2);
    CCPoint finger(700, 60);  // the ball
    driver.touchDown(finger);
    driver.advance(1);
    int step = 0;
    for (auto _ : state) {
        finger.x += (step++ / 20) % 2 ? -6 : 6;
        driver.touchMove(finger);
        driver.advance(1);  // the thing follows; the room is drawn and shown
    }
    driver.touchUp(finger);
}
BENCHMARK(BM_PlayHouseDragFrameSoftware)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_PlayHouseSaveRoom(benchmark::State& state)
{
    EngineDriver driver;
    prepare();
    driver.run(PH_Room::scene(2, roomWith80Things(), "ph_parlour.json"));
    PH_Base* room = driver.findRunning<PH_Base>();
    for (auto _ : state) room->saveRoom();
}
BENCHMARK(BM_PlayHouseSaveRoom)->Unit(benchmark::kMillisecond)->Iterations(100);

// The busiest room as a pupil leaves it running: the shipped parlour with its
// fish darting (tapped), the lamp on, the weather behind a drawn curtain, the
// cat eating and the cupboard door swinging, on the software renderer.
void BM_PlayHouseBusiestRoomFrameSoftware(benchmark::State& state)
{
    EngineDriver::Options options;
    options.renderer = "software";
    EngineDriver driver(options);
    prepare();
    Json::Value parlour;
    playhouse::readDocument(playhouse::documentPath("ph_parlour.json"), parlour);
    driver.run(PH_Room::scene(2, parlour, "ph_parlour.json"));
    PH_Base* room = driver.findRunning<PH_Base>();
    const auto tap = [&](CCPoint p) {
        driver.tap(p);
        driver.advance(2);
    };
    tap(ccp(840 - sideMarginX, 250));                                          // the lamp
    driver.drag(ccp(700 - sideMarginX, 600), ccp(640 - sideMarginX, 600), 4);  // a curtain: the weather
    driver.advance(2);
    driver.drag(ccp(925 - sideMarginX, 225), ccp(900 - sideMarginX, 80), 6);  // the apple to the cat
    int frames = 0;
    for (auto _ : state) {
        if (frames % 50 == 0) tap(ccp(420 - sideMarginX, 560));   // the fish tank: the fish dart
        if (frames % 50 == 25) tap(ccp(250 - sideMarginX, 300));  // the cupboard door swings
        ++frames;
        driver.advance(1);
    }
    state.counters["items"] = static_cast<double>(room->getChildrenCount());
}
BENCHMARK(BM_PlayHouseBusiestRoomFrameSoftware)->Unit(benchmark::kMillisecond)->Iterations(300);

// An idle room as the program shows it: the installed room opened, two
// seconds to settle, then 10 s of the program's own loop (events, frame,
// wait for the next one). Reported: the process's CPU time over those 10 s
// as a share of one core, and the frames run and drawn.
// Args: room (2 the parlour with its fish tank, 4 the kitchen), window (0
// headless, 1 a window on $DISPLAY, e.g. under
// `xvfb-run -a -s "-screen 0 1366x768x24"`; skipped without one). Software
// renderer. Repeat with --benchmark_repetitions: the machine is shared.
void BM_PlayHouseIdleRoomCpu(benchmark::State& state)
{
    const int house = static_cast<int>(state.range(0));
    const bool window = state.range(1) != 0;
    if (window && !std::getenv("DISPLAY")) {
        state.SkipWithError("no DISPLAY for the window run (start it under xvfb-run)");
        return;
    }
    EngineDriver::Options options;
    options.renderer = "software";
    options.realWindow = window;
    EngineDriver driver(options);
    prepare();
    Json::Value hub;
    playhouse::HomeViewDocument::read(hub);
    const std::string file = hub["houses"][house]["filePath"].asString();
    Json::Value room;
    playhouse::readDocument(playhouse::documentPath(file), room);
    const auto cpuSeconds = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        auto secs = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
        return secs(usage.ru_utime) + secs(usage.ru_stime);
    };
    double percent = 0;
    unsigned run = 0, drawn = 0;
    for (auto _ : state) {
        driver.run(PH_Room::scene(house, room, file));
        driver.advanceSeconds(2.0f);
        CCDirector* d = CCDirector::sharedDirector();
        d->setFixedDeltaTime(0);
        d->setNextDeltaTimeZero(true);
        const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        const unsigned run0 = d->getTotalFrames(), drawn0 = d->getDrawnFrames();
        const double cpu0 = cpuSeconds();
        const Uint64 start = SDL_GetPerformanceCounter();
        while ((SDL_GetPerformanceCounter() - start) / freq < 10.0) {
            const Uint64 t0 = SDL_GetPerformanceCounter();
            CCEGLView::sharedOpenGLView()->pollEvents();
            d->mainLoop();
            CCApplication::waitForNextFrame(t0);
        }
        const double wall = (SDL_GetPerformanceCounter() - start) / freq;
        percent = 100.0 * (cpuSeconds() - cpu0) / wall;
        run = d->getTotalFrames() - run0;
        drawn = d->getDrawnFrames() - drawn0;
        d->setFixedDeltaTime(EngineDriver::kFrameDt);
    }
    state.counters["cpu_percent"] = percent;
    state.counters["frames_run"] = run;
    state.counters["frames_drawn"] = drawn;
    state.SetLabel(file + (window ? " window" : " headless"));
}
BENCHMARK(BM_PlayHouseIdleRoomCpu)
    ->Args({2, 0})
    ->Args({4, 0})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// From a tap on the parlour in the overview to the parlour's first frame:
// reading the room file, building the room, entering and drawing it.
void BM_PlayHouseOverviewToRoom(benchmark::State& state)
{
    EngineDriver::Options options;
    options.renderer = "software";
    EngineDriver driver(options);
    prepare();
    Json::Value hub;
    playhouse::HomeViewDocument::read(hub);
    for (auto _ : state) {
        state.PauseTiming();
        driver.run(PH_OverView::scene(hub));
        PH_OverView* overview = driver.findRunning<PH_OverView>();
        state.ResumeTiming();
        overview->openHouse(2);
        driver.advance(2);  // the scene switch, then the room's first drawn frame
    }
}
BENCHMARK(BM_PlayHouseOverviewToRoom)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
