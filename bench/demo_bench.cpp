// Worked demonstrations: reading a stored demonstration (parse, renumbering
// and the display points a replay stamps), writing the upload text, a
// recorder stroke of 200 touch points, and a replay frame at quick speed
// (about twenty dabs) with the frame that shows it.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <string>

#include "app/Globals.h"
#include "cocos2d.h"
#include "render/CCRenderer.h"
#include "testing/EngineDriver.h"
#include "tools/CreateDemo.h"
#include "tools/DemoData.h"
#include "tools/Player.h"
#include "tools/Recording.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {

// SDL may queue drawing, so a frame can return before its work is done. Reading a pixel back
// forces the queue out and waits for it. One pixel is enough: the pitch of 4 is one ARGB8888
// pixel.
void waitForRenderer()
{
    SDL_Renderer* r = CCRenderer::sharedRenderer()->getSDLRenderer();
    Uint32 px;
    SDL_Rect one = {0, 0, 1, 1};
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
}

// lines × 40 accepted points, 5 units apart, with a step title every 5 lines.
std::string demonstration(int lines)
{
    std::string out = "{\"width\":1366,\"height\":768,\"drawlines\":[";
    for (int i = 0; i < lines; ++i) {
        if (i) out += ",";
        // The title brings its own trailing comma, since a line always follows it. 200 lines thus
        // give 240 entries.
        if (i % 5 == 0) out += "{\"type\":7,\"offsetX\":0,\"offsetY\":0,\"text\":\"Step\"},";
        // Types cycle through 1 to 6, which keeps 7 for the titles.
        out += "{\"type\":" + std::to_string(1 + i % 6) + ",\"offsetX\":" + std::to_string(i % 3 * 100) +
               ",\"offsetY\":0,\"text\":\"\",\"points\":[";
        for (int k = 0; k < 40; ++k)
            out += (k ? "," : "") + std::to_string(200 + 5 * k) + "," + std::to_string(800 + 7 * i % 600);
        out += "]}";
    }
    return out + "]}";
}

void prepare(EngineDriver& driver)
{
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    setScreenMetrics(win.width, win.height);
    deviceType = "windows";
    driver.run(CCScene::create());
}

}  // namespace

void BM_DemoDataLoad(benchmark::State& state)
{
    const std::string text = demonstration(static_cast<int>(state.range(0)));
    int points = 0;
    for (auto _ : state) {
        // Built inside the loop, so the parse is timed together with the point count asked for
        // below.
        DemoData d(text, true);
        points = d.getDisplayPointCount(1);
        benchmark::DoNotOptimize(points);
    }
    state.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_DemoDataLoad)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_DemoDataCompactText(benchmark::State& state)
{
    // Parsed once outside the loop; only the writing is timed.
    DemoData d(demonstration(static_cast<int>(state.range(0))), false);
    for (auto _ : state) benchmark::DoNotOptimize(d.toCompactString());
}
BENCHMARK(BM_DemoDataCompactText)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_DemoRecorderStroke200(benchmark::State& state)
{
    EngineDriver driver;
    prepare(driver);
    CCDirector::sharedDirector()->pushScene(CreateDemo::scene("", "1", "1"));
    // The pushed scene needs frames to become the running one before findRunning can look in it.
    driver.advance(3);
    CreateDemo* recorder = driver.findRunning<CreateDemo>();
    if (!recorder) {
        state.SkipWithError("the recorder did not open");
        return;
    }
    int row = 0;
    for (auto _ : state) {
        // Strokes start 10 units apart, from 150 to 640, and the start repeats after 50, the
        // number of iterations.
        const float y = 150.f + (row++ % 50) * 10.f;
        driver.touchDown(ccp(100, y));
        // The touch down and these 199 moves make the 200 points. The y offset alternates between
        // 0 and 3, so the stroke is a slight zigzag and not a straight line.
        for (int i = 1; i < 200; ++i) driver.touchMove(ccp(100 + i * 5.f, y + (i % 2) * 3));
        driver.touchUp(ccp(1100, y));
        driver.advance();  // stamps the stroke and draws the frame that shows it
        waitForRenderer();
        state.PauseTiming();
        // Clearing after every tenth stroke, outside the timing, keeps the document from growing
        // through the run.
        if (row % 10 == 0) recorder->getSurface()->getDocument()->clearLines();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DemoRecorderStroke200)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_DemoReplayFrameQuick(benchmark::State& state)
{
    EngineDriver driver;
    prepare(driver);
    Player* player = Player::layer(nullptr, 1366, 768, 0, 0, demonstration(200));
    CCScene* scene = CCScene::create();
    scene->addChild(player);
    driver.run(scene);
    player->setSpeed(1);
    for (auto _ : state) {
        // A replay that has ended would leave nothing to stamp, so it is restarted, with the clock
        // stopped.
        if (player->isFinished()) {
            state.PauseTiming();
            player->replay();
            state.ResumeTiming();
        }
        driver.advance();
        waitForRenderer();
    }
    state.counters["dabs/frame"] = double(player->dabCount()) / double(state.iterations());
}
BENCHMARK(BM_DemoReplayFrameQuick)->Unit(benchmark::kMillisecond)->Iterations(300);
