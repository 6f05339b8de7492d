// Painting on the software renderer: stamping a live stroke of 200 touch
// points, writing a 260 x 195 thumbnail, and the gallery with 60 paintings
// from its creation to the first frame with its pictures, with resident
// memory before it opened, with its first page drawn and after leaving it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "StandinServer.h"
#include "app/Globals.h"
#include "bench_memory.h"
#include "cocos2d.h"
#include "cocos-ext.h"
#include "database/DBService.h"
#include "painting/PH_StepDraw_Gallery.h"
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
    auto server = std::make_unique<standin::Server>(driver.dataDir() + "standin-data");
    server->start(0);
    configureEndpoints(server->baseUrl(), server->baseUrl());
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
    driver.stepUntil([] { return cocos2d::extension::CCHttpClient::getInstance()->pendingCount() == 0; }, 5.f);
    server.reset();
    configureEndpointsFromEnvironment();
}
BENCHMARK(BM_PaintingGallery60ToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
