// Painting on the software renderer: stamping a live stroke of 200 touch
// points, writing a 260 x 195 thumbnail, and the gallery with 60 paintings
// from its creation to the first frame with its pictures, with resident
// memory before it opened, with its first page drawn and after leaving it;
// a huge painting from the service opened in the shared view, and a list of
// 2,000 shared paintings stored, each with its longest frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "StandinServer.h"
#include "app/Globals.h"
#include "bench_memory.h"
#include "cocos2d.h"
#include "cocos-ext.h"
#include "database/DBService.h"
#include "painting/PH_StepDraw_Gallery.h"
#include "painting/PH_StepDraw_SharePainting.h"
#include "painting/StepDraw_ListData.h"
#include "painting/PH_StepDraw_Sketchpad.h"
#include "painting/PaintingData.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {

EngineDriver::Options software()
{
    EngineDriver::Options options;
    options.renderer = "software";
    return options;
}

void prepare()
{
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    setScreenMetrics(win.width, win.height);
    deviceType = "windows";
}

// The stand-in service for one benchmark, with the program's requests pointed
// at it; when the benchmark ends, the requests under way are let finish and
// the program's own service comes back.
struct StandinForBench {
    explicit StandinForBench(EngineDriver& driver)
        : driver(driver), server(std::make_unique<standin::Server>(driver.dataDir() + "standin-data"))
    {
        server->start(0);
        configureEndpoints(server->baseUrl(), server->baseUrl());
    }
    ~StandinForBench()
    {
        driver.stepUntil([] { return cocos2d::extension::CCHttpClient::getInstance()->pendingCount() == 0; }, 5.f);
        server.reset();
        configureEndpointsFromEnvironment();
    }
    EngineDriver& driver;
    std::unique_ptr<standin::Server> server;
};

// A painting of `lines` wavy pencil and brush lines of 40 points each.
std::string painting(int lines)
{
    PaintingData doc(false);
    for (int i = 0; i < lines; ++i) {
        doc.newLine(i % 2 ? 3 : 103, (i * 40) % 256, 120, 200, i % 2 ? 2 : 8);
        for (int k = 0; k < 40; ++k) doc.addPoint(80 + k * 22, 100 + i * 50 + (k % 4) * 12);
    }
    return doc.toString();
}

void BM_PaintingStampStroke200Points(benchmark::State& state)
{
    EngineDriver driver(software());
    prepare();
    PaintingData doc(false);
    CCScene* scene = CCScene::create();
    PH_StepDraw_Sketchpad* pad = PH_StepDraw_Sketchpad::create(&doc, CCRect(171, 0, 1024, 768));
    pad->setPencilMode();
    pad->updateBrush(5);
    scene->addChild(pad);
    driver.run(scene);
    long dense = 0;
    for (auto _ : state) {
        // 200 touch points 3 units apart, as a finger moving at a steady pace.
        float x = 100, y = 200;
        pad->strokeTo(x, y, true);
        for (int k = 1; k < 200; ++k) {
            const float nx = 100 + k * 2.4f, ny = 200 + (k % 40 < 20 ? k % 20 : 20 - k % 20) * 1.8f;
            pad->strokeTo(nx, ny, false, x, y);
            x = nx;
            y = ny;
        }
        CCRenderer::sharedRenderer()->sync();
        state.PauseTiming();
        dense = doc.getDensePointCount(doc.getLineCount() - 1);
        doc.clearLines();
        pad->clearCanvas();
        state.ResumeTiming();
    }
    state.counters["stamps"] = static_cast<double>(dense);
}
BENCHMARK(BM_PaintingStampStroke200Points)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_PaintingThumbnailWritten(benchmark::State& state)
{
    EngineDriver driver(software());
    prepare();
    driver.run(CCScene::create());
    const std::string data = painting(static_cast<int>(state.range(0)));
    bool written = true;
    for (auto _ : state) written = PH_StepDraw_Sketchpad::saveThumbnail(260, 195, data, "StepDraw/42.png") && written;
    if (!written) state.SkipWithError("the thumbnail was not written");
}
BENCHMARK(BM_PaintingThumbnailWritten)
    ->Arg(0)
    ->Arg(12)
    ->ArgName("lines")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

void BM_PaintingGallery60ToFirstFrame(benchmark::State& state)
{
    EngineDriver driver(software());
    prepare();
    StandinForBench service(driver);
    auto& server = service.server;
    DBService::resetTableChecks();
    currentUserId = "1";
    sessionKey = "k-mia-0001";
    coinBalance = "40";
    server->faults().statusZero("/get_drawing", "no more");
    server->faults().statusZero("/get_newdrawing", "no more");
    for (int i = 1; i <= 60; ++i)
        DBService::drawing_addPainting(
            {{"id", std::to_string(i)}, {"type", "shared"}, {"shared", "2"}, {"data", painting(6)}, {"updated", ""}});
    driver.run(CCScene::create());
    driver.advance(5);
    double before = 0, open = 0, after = 0;
    for (auto _ : state) {
        state.PauseTiming();
        before = residentMiB();
        state.ResumeTiming();
        driver.run(PH_StepDraw_Gallery::scene(0));
        PH_StepDraw_Gallery* gallery = driver.findRunning<PH_StepDraw_Gallery>();
        driver.stepUntil([&] { return gallery->isReady(); }, 10.f);
        driver.advance();
        state.PauseTiming();
        // The first page drawn whole, then leaving for an empty screen.
        driver.stepUntil(
            [&] {
                auto* last = dynamic_cast<ShowArce*>(
                    gallery->frameLayer->getChildByTag(PH_StepDraw_Gallery::kFirstPictureTag + 5));
                return last && last->getState() == ShowArce::kReplayFinished;
            },
            10.f);
        open = residentMiB();
        driver.run(CCScene::create());
        driver.advance(5);
        after = residentMiB();
        state.ResumeTiming();
    }
    state.counters["before_mib"] = before;
    state.counters["growth_mib"] = open - before;
    state.counters["after_leaving_mib"] = after - before;
}
BENCHMARK(BM_PaintingGallery60ToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Steps frames, as the program does at 50 a second, until done() or the wall
// time is up; the longest of them in milliseconds.
double longestFrameUntil(EngineDriver& driver, const std::function<bool()>& done, float wallSeconds)
{
    double longest = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(wallSeconds * 1000));
    while (!done() && std::chrono::steady_clock::now() < end) {
        const auto start = std::chrono::steady_clock::now();
        driver.advance();
        longest = std::max(longest, millisecondsSince(start));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return longest;
}

// The two huge paintings a hostile or broken service can send: one line of
// a million points (7.7 MB), or 100,000 lines of four points (6.7 MB).
std::string hugePainting(bool oneLine)
{
    std::string text = "{\"drawlines\":[";
    unsigned seed = 7;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(range));
    };
    if (oneLine) {
        text += "{\"B\":0,\"G\":0,\"R\":0,\"points\":[";
        for (int k = 0; k < 1000000; ++k) {
            if (k) text += ',';
            text += std::to_string(next(1024)) + "," + std::to_string(next(768));
        }
        text += "],\"size\":0,\"type\":1}";
    } else {
        for (int i = 0; i < 100000; ++i) {
            if (i) text += ',';
            text += "{\"B\":0,\"G\":0,\"R\":0,\"points\":[";
            for (int k = 0; k < 4; ++k) {
                if (k) text += ',';
                text += std::to_string(next(1024)) + "," + std::to_string(next(768));
            }
            text += "],\"size\":0,\"type\":1}";
        }
    }
    return text + "],\"height\":768,\"width\":1024}\n";
}

// A huge painting downloaded from the service, then opened in the shared
// view: the tap's frame (reading the row, building the view), the frame
// that shows it, those until its painting is read, and the ten after; the
// peak and the held resident memory.
void BM_PaintingHugeSharedViewOpened(benchmark::State& state)
{
    EngineDriver driver(software());
    prepare();
    StandinForBench service(driver);
    auto& server = service.server;
    DBService::resetTableChecks();
    currentUserId = "1";
    sessionKey = "k-mia-0001";
    const std::string data = hugePainting(state.range(0) == 1);
    {
        Json::Value reply(Json::objectValue);
        reply["status"] = "1";
        Json::Value d(Json::objectValue);
        d["id"] = "77";
        d["type"] = "shared";
        d["shared"] = "2";
        d["data"] = data;
        reply["drawings"].append(d);
        server->faults().replaceReply("/get_drawing", Json::FastWriter().write(reply), 200, 1);
        server->faults().statusZero("/get_newdrawing", "no more");
    }
    driver.run(CCScene::create());
    StepDraw_ListData::getInstance()->getPaintingFromNetForType(0);
    driver.stepUntil([] { return StepDraw_ListData::getInstance()->hasDownloadEnded("shared"); }, 60.f);
    driver.advance(5);
    double longest = 0, peak = 0, held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        driver.run(CCScene::create());
        driver.advance(2);
        const double before = residentMiB();
        resetPeakResident();
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        CCScene* view = PH_StepDraw_SharePainting::scene(DBService::drawing_getPaintingDataFromID("77"), "77");
        longest = millisecondsSince(start);
        start = std::chrono::steady_clock::now();
        driver.run(view);
        longest = std::max(longest, millisecondsSince(start));
        const PaintingViewer* viewer = driver.findRunning<PaintingViewer>();
        for (int waited = 0; viewer && !viewer->isPaintingRead() && waited < 2000; ++waited) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            start = std::chrono::steady_clock::now();
            driver.advance();
            longest = std::max(longest, millisecondsSince(start));
        }
        for (int i = 0; i < 10; ++i) {
            start = std::chrono::steady_clock::now();
            driver.advance();
            longest = std::max(longest, millisecondsSince(start));
        }
        state.PauseTiming();
        peak = peakResidentMiB() - before;
        held = residentMiB() - before;
        state.ResumeTiming();
    }
    state.counters["longest_frame_ms"] = longest;
    state.counters["peak_growth_mib"] = peak;
    state.counters["held_mib"] = held;
    state.counters["text_mb"] = data.size() / 1e6;
}
BENCHMARK(BM_PaintingHugeSharedViewOpened)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("one_line")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// The service lists 2,000 shared paintings in one reply (a school's worth):
// the longest frame from the request to the end of the download.
void BM_PaintingSharedList2000Stored(benchmark::State& state)
{
    EngineDriver driver(software());
    prepare();
    StandinForBench service(driver);
    auto& server = service.server;
    currentUserId = "1";
    sessionKey = "k-mia-0001";
    Json::Value reply(Json::objectValue);
    reply["status"] = "1";
    Json::Value& drawings = reply["drawings"];
    drawings = Json::Value(Json::arrayValue);
    for (int i = 1; i <= 2000; ++i) {
        Json::Value d(Json::objectValue);
        d["id"] = std::to_string(1000 + i);
        d["type"] = "shared";
        d["shared"] = "2";
        d["data"] = painting(6);
        d["updated"] = "2026-12-01 10:00:00";
        drawings.append(d);
    }
    const std::string body = Json::FastWriter().write(reply);
    driver.run(CCScene::create());
    double longest = 0;
    int stored = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DBService::resetTableChecks();
        DBService::drawing_dropTable();
        DBService::resetTableChecks();
        server->faults().clearAll();
        server->faults().replaceReply("/get_drawing", body, 200, 1);
        server->faults().statusZero("/get_newdrawing", "no more");
        driver.advance(2);
        state.ResumeTiming();
        StepDraw_ListData* list = StepDraw_ListData::getInstance();
        list->getPaintingFromNetForType(0);
        longest = longestFrameUntil(
            driver, [&] { return list->hasDownloadEnded("shared"); }, 60.f);
        state.PauseTiming();
        stored = DBService::drawing_countOfType("shared");
        state.ResumeTiming();
    }
    state.counters["longest_frame_ms"] = longest;
    state.counters["stored"] = stored;
    state.counters["reply_mb"] = body.size() / 1e6;
}
BENCHMARK(BM_PaintingSharedList2000Stored)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
