// The scratch pad's memory: resident memory (VmRSS, after the heap is trimmed)
// that the pad adds to a question page when it opens, after three strokes (two
// pens and the eraser), after it closed and kept the drawing, and when it
// opens again with that drawing (and closes again). Each is taken at rest, as
// the program holds it while the child looks at the screen: once the screen is
// still, the program's own loop runs for over half a second, waits and gives
// back what only moving screens keep (the scaled copies of its pictures in a
// window).
// drawing_mib is strokes_mib taken straight after the strokes, before the
// screen rests: what a screen being drawn on holds.
//
// Args: renderer (0 software, 1 OpenGL), window (0 headless at the design
// size 1366x768, 1 a 1284x722 window on $DISPLAY, the window a 1366x768
// screen leaves, where every picture is scaled on its way to the window;
// skipped without a display: run under `xvfb-run -a -s "-screen 0
// 1366x768x24"`). Repeat with --benchmark_repetitions: the machine is shared.
#include <benchmark/benchmark.h>

#include "bench_memory.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "app/Globals.h"
#include "app/Utils.h"
#include "cocos2d.h"
#include "testing/EngineDriver.h"
#include "tools/DraftPad.h"
#include "tools/DraftTool.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {

void BM_ScratchPadMemory(benchmark::State& state)
{
    const bool window = state.range(1) != 0;
    if (window && !std::getenv("DISPLAY")) {
        state.SkipWithError("no DISPLAY for the window run (start it under xvfb-run)");
        return;
    }
    EngineDriver::Options o;
    o.renderer = state.range(0) != 0 ? "opengl" : "software";
    o.realWindow = window;
    if (window) {
        o.frameWidth = 1284.f;
        o.frameHeight = 722.f;
    }
    EngineDriver driver(o);
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    setScreenMetrics(win.width, win.height);
    deviceType = "windows";
    Utils::makeDirectory(driver.dataDir() + "DraftTool/");
    // The question page (its frame, as the templates show it) and the
    // picture of it the toolbox leaves for the pad. The page holds none of
    // the pad's own pictures, so the pad pays for all of them.
    CCScene* question = CCScene::create();
    if (CCSprite* pageBackground = CCSprite::create("style1.png")) {
        pageBackground->setPosition(ccp(win.width / 2, win.height / 2));
        question->addChild(pageBackground);
    }
    driver.run(question);
    {
        CCRenderTexture* page = CCRenderTexture::create((int)win.width, (int)win.height);
        page->clear(1, 0.97f, 0.9f, 1);
        page->saveToFile("DraftTool/TemporaryDemo.png", kCCImageFormatPNG);
    }
    const std::string snapshot = driver.dataDir() + "DraftTool/TemporaryDemo.png";
    // Opens the pad for question 7 and plays its opening; null when it did
    // not open.
    auto openPad = [&]() -> DraftTool* {
        CCDirector::sharedDirector()->pushScene(DraftTool::scene(snapshot, "1", "", "7", "", "1", "key"));
        driver.advanceSeconds(1.2f);
        return driver.findRunning<DraftTool>();
    };
    auto closePad = [&](DraftTool* tool) {
        if (CCNode* close = tool->getMenu()->getChildByTag(DraftTool::TAG_CLOSE)) tool->onMenuItem(close);
        driver.advanceSeconds(1.f);
    };
    // The resident memory once the screen rests: the program's own loop on a
    // still screen for a while (its waits for the pupil), the window's
    // events taken as the program takes them.
    auto atRest = [&]() {
        CCDirector* director = CCDirector::sharedDirector();
        director->setFixedDeltaTime(0);
        director->setNextDeltaTimeZero(true);
        const Uint64 until = SDL_GetPerformanceCounter() + SDL_GetPerformanceFrequency() * 6 / 10;
        while (SDL_GetPerformanceCounter() < until) {
            const Uint64 start = SDL_GetPerformanceCounter();
            CCEGLView::sharedOpenGLView()->pollEvents();
            director->mainLoop();
            CCApplication::waitForNextFrame(start);
        }
        director->setFixedDeltaTime(EngineDriver::kFrameDt);
        return residentMiB();
    };
    double onPage = 0, opened = 0, drawing = 0, drawn = 0, closed = 0, reopened = 0, reclosed = 0;
    for (auto _ : state) {
        driver.advance(5);
        onPage = atRest();
        DraftTool* tool = openPad();
        if (!tool) {
            state.SkipWithError("the scratch pad did not open");
            return;
        }
        opened = atRest();
        // Three strokes across the pad: a pen, another pen, the eraser.
        driver.drag(ccp(300, 300), ccp(900, 400), 20);
        tool->getPad()->setBrush(2);
        driver.drag(ccp(350, 500), ccp(1000, 250), 20);
        tool->getPad()->setBrush(0);
        driver.drag(ccp(300, 300), ccp(900, 400), 20);
        driver.advance(5);
        drawing = residentMiB();
        drawn = atRest();
        closePad(tool);
        closed = atRest();
        tool = openPad();
        if (!tool) {
            state.SkipWithError("the scratch pad did not open again");
            return;
        }
        reopened = atRest();
        closePad(tool);
        reclosed = atRest();
    }
    state.counters["page_mib"] = onPage;
    state.counters["open_mib"] = opened - onPage;
    state.counters["drawing_mib"] = drawing - onPage;
    state.counters["strokes_mib"] = drawn - onPage;
    state.counters["closed_mib"] = closed - onPage;
    state.counters["reopen_mib"] = reopened - onPage;
    state.counters["reclosed_mib"] = reclosed - onPage;
    state.SetLabel(CCRenderer::sharedRenderer()->getName() + (window ? " window 1284x722" : " headless 1366x768"));
}
BENCHMARK(BM_ScratchPadMemory)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"opengl", "window"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
