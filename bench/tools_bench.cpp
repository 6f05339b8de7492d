// Learning tools on the scratch pad: a stroke of 200 touch points (1 or 5
// units apart) stamped into the canvas, alone and with the frame that shows
// it, and the save of the drawing when the pad closes. Each measured step
// waits until the renderer has finished its work.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "app/Globals.h"
#include "app/Utils.h"
#include "cocos2d.h"
#include "render/CCRenderer.h"
#include "testing/EngineDriver.h"
#include "tools/DraftPad.h"
#include "tools/DraftTool.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {

// Reading one pixel of the current target waits for the queued drawing.
void waitForRenderer()
{
    SDL_Renderer* r = CCRenderer::sharedRenderer()->getSDLRenderer();
    Uint32 px;
    SDL_Rect one = {0, 0, 1, 1};
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
}

void prepare(EngineDriver& driver)
{
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    setScreenMetrics(win.width, win.height);
    deviceType = "windows";
    driver.run(CCScene::create());
    Utils::makeDirectory(driver.dataDir() + "DraftTool/");
    // A question page like the ones the toolbox leaves: opaque, window-sized.
    CCRenderTexture* page = CCRenderTexture::create((int)win.width, (int)win.height);
    page->clear(1, 0.97f, 0.9f, 1);
    page->saveToFile("DraftTool/TemporaryDemo.png", kCCImageFormatPNG);
}

DraftTool* openPad(EngineDriver& driver, const char* questionId)
{
    CCDirector::sharedDirector()->pushScene(
        DraftTool::scene(driver.dataDir() + "DraftTool/TemporaryDemo.png", "1", "", questionId, "", "1", "key"));
    driver.advanceSeconds(1.1f);
    return driver.findRunning<DraftTool>();
}

void stroke(EngineDriver& driver, int row, float spacing)
{
    const float y = 100.f + (row % 60) * 10.f;
    driver.touchDown(ccp(100, y));
    for (int i = 1; i < 200; ++i) driver.touchMove(ccp(100 + i * spacing, y + (i % 2)));
    driver.touchUp(ccp(100 + 199 * spacing, y));
}

void padStroke(benchmark::State& state, bool withFrame)
{
    const float spacing = static_cast<float>(state.range(0));
    EngineDriver driver;
    prepare(driver);
    DraftTool* tool = openPad(driver, "1");
    if (!tool) {
        state.SkipWithError("the scratch pad did not open");
        return;
    }
    DraftPad* pad = tool->getPad();
    const unsigned before = pad->stampCount();
    int row = 0;
    for (auto _ : state) {
        stroke(driver, row++, spacing);
        if (withFrame) {
            driver.advance();  // stamps the stroke and draws the frame that shows it
            waitForRenderer();
        } else {
            CCRenderTexture* canvas = pad->getCanvas();  // stamps the stroke
            canvas->begin();
            waitForRenderer();
            canvas->end();
            state.PauseTiming();
            driver.advance();
            waitForRenderer();
            state.ResumeTiming();
        }
    }
    state.counters["stamps"] = double(pad->stampCount() - before) / double(state.iterations());
}

void BM_ToolsPadStroke200(benchmark::State& state) { padStroke(state, false); }
BENCHMARK(BM_ToolsPadStroke200)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_ToolsPadStroke200Frame(benchmark::State& state) { padStroke(state, true); }
BENCHMARK(BM_ToolsPadStroke200Frame)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_ToolsSnapshotSave(benchmark::State& state)
{
    EngineDriver driver;
    prepare(driver);
    for (auto _ : state) {
        state.PauseTiming();
        DraftTool* tool = openPad(driver, "7");
        if (!tool) {
            state.SkipWithError("the scratch pad did not open");
            return;
        }
        driver.drag(ccp(300, 300), ccp(900, 500), 10);
        driver.advance();
        waitForRenderer();
        CCNode* close = tool->getMenu()->getChildByTag(DraftTool::TAG_CLOSE);
        state.ResumeTiming();
        tool->onMenuItem(close);  // renders the canvas at half size and writes the PNG
        state.PauseTiming();
        driver.advance(2);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ToolsSnapshotSave)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
