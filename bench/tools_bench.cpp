// Learning tools: a stroke of 200 touch points stamped into the scratch pad
// within one frame (points 1 or 5 units apart), and the save of the drawing
// when the pad closes.
#include <benchmark/benchmark.h>

#include "app/Globals.h"
#include "app/Utils.h"
#include "cocos2d.h"
#include "testing/EngineDriver.h"
#include "tools/DraftPad.h"
#include "tools/DraftTool.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {

DraftTool* openPad(EngineDriver& driver, const char* questionId)
{
    CCDirector::sharedDirector()->pushScene(DraftTool::scene(driver.dataDir() + "DraftTool/TemporaryDemo.png", "1", "",
                                                             questionId, "", "1", "key"));
    driver.advanceSeconds(1.1f);
    return driver.findRunning<DraftTool>();
}

void prepare(EngineDriver& driver)
{
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    setScreenMetrics(win.width, win.height);
    deviceType = "windows";
    driver.run(CCScene::create());
    Utils::makeDirectory(driver.dataDir() + "DraftTool/");
    CCRenderTexture* page = CCRenderTexture::create((int)win.width, (int)win.height);
    page->clear(1, 0.97f, 0.9f, 1);
    page->saveToFile("DraftTool/TemporaryDemo.png", kCCImageFormatPNG);
}

void BM_ToolsPadStroke200(benchmark::State& state)
{
    const float spacing = static_cast<float>(state.range(0));
    EngineDriver driver;
    prepare(driver);
    DraftTool* tool = openPad(driver, "1");
    if (!tool) {
        state.SkipWithError("the scratch pad did not open");
        return;
    }
    const unsigned before = tool->getPad()->stampCount();
    int row = 0;
    for (auto _ : state) {
        // A new line each time, zig-zagging so it stays on screen.
        const float y = 100.f + (row++ % 60) * 10.f;
        driver.touchDown(ccp(100, y));
        for (int i = 1; i < 200; ++i) driver.touchMove(ccp(100 + (i * spacing), y + (i % 2)));
        driver.touchUp(ccp(100 + 199 * spacing, y));
        driver.advance();  // the frame that shows it
    }
    state.counters["stamps/frame"] = double(tool->getPad()->stampCount() - before) / double(state.iterations());
}
BENCHMARK(BM_ToolsPadStroke200)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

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
