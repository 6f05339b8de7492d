// The painting editor: one frame of a brush stroke while the finger moves
// (the stroke runs to 200 points, then starts again), and a save's work on
// the main thread (the document's text, the request's body, the thumbnail
// and handing the request to the client).
#include <benchmark/benchmark.h>

#include <cmath>

#include "app/Globals.h"
#include "cocos-ext.h"
#include "cocos2d.h"
#include "painting/EditorRules.h"
#include "painting/PH_StepDraw_NewPainting.h"
#include "painting/PH_StepDraw_Sketchpad.h"
#include "painting/PaintingEditor.h"
#include "painting/PaintingRequest.h"
#include "painting/PaintingSaving.h"
#include "painting/PaintingThumbnail.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {

PaintingEditor* openEditor(EngineDriver& driver)
{
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    setScreenMetrics(win.width, win.height);
    deviceType = "windows";
    driver.run(PH_StepDraw_NewPainting::scene());
    driver.advance(2);
    return driver.findRunning<PaintingEditor>();
}

// The finger's place at step k of a wavy stroke across the sheet.
CCPoint fingerAt(int k) { return ccp(300 + k * 4.0f, 384 + 150 * std::sin(k * 0.08f)); }

void BM_PaintingBrushStrokeFrame(benchmark::State& state)
{
    EngineDriver::Options options;
    options.renderer = state.range(0) ? "software" : "";
    EngineDriver driver(options);
    PaintingEditor* editor = openEditor(driver);
    driver.tap(editor->getToolItem(editor_rules::kTagBrushLayer));
    driver.tap(editor->getBrushTypeMenu()->getChildByTag(110));  // a large soft brush
    driver.advance(2);
    int k = 0;
    driver.touchDown(fingerAt(0));
    for (auto _ : state) {
        if (++k == 200) {
            state.PauseTiming();
            driver.touchUp(fingerAt(199));
            driver.advance(2);
            k = 0;
            driver.touchDown(fingerAt(0));
            state.ResumeTiming();
        }
        driver.touchMove(fingerAt(k));
        driver.advance(1);  // the stamps are drawn and the frame shown
    }
    driver.touchUp(fingerAt(k));
    state.counters["lines"] = editor->getPainting()->getLineCount();
}
// 0: the renderer the program picks here; 1: SDL's software renderer.
BENCHMARK(BM_PaintingBrushStrokeFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(600);

void BM_PaintingSaveMainThread(benchmark::State& state)
{
    EngineDriver driver;
    PaintingEditor* editor = openEditor(driver);
    // A full painting: 40 strokes of 60 points each, pencil and brush.
    PaintingData* painting = editor->getPainting();
    for (int line = 0; line < 40; ++line) {
        painting->newLine(line % 2 ? 1 : 110, 200, 40, line * 5, 3);
        for (int k = 0; k < 60; ++k) painting->addPoint(100 + k * 12, 50 + line * 16 + (k % 7));
    }
    painting->rebuildDense(true);
    // Nobody listens here: the request fails at once on its worker thread.
    const std::string url = "http://127.0.0.1:9/save_drawing";
    for (auto _ : state) {
        const std::string text = painting->toString();
        const std::string body = painting_saving::saveBody(text, painting_saving::kShared);
        // The save's own frame starts the thumbnail; it is drawn in the
        // frames after, untimed.
        PaintingThumbnail::write(text, PH_StepDraw_Sketchpad::thumbnailFileName("57"));
        painting_request::send(url, body, editor, httpresponse_selector(PaintingEditor::onUpdateCompleted));
        state.PauseTiming();
        driver.stepUntil(
            [] {
                return extension::CCHttpClient::getInstance()->pendingCount() == 0 &&
                       PaintingThumbnail::writingCount() == 0;
            },
            5.f);
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(painting->toString().size());
}
BENCHMARK(BM_PaintingSaveMainThread)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_PaintingSaveThumbnailOnly(benchmark::State& state)
{
    EngineDriver driver;
    PaintingEditor* editor = openEditor(driver);
    PaintingData* painting = editor->getPainting();
    for (int line = 0; line < 40; ++line) {
        painting->newLine(line % 2 ? 1 : 110, 200, 40, line * 5, 3);
        for (int k = 0; k < 60; ++k) painting->addPoint(100 + k * 12, 50 + line * 16 + (k % 7));
    }
    const std::string text = painting->toString();
    for (auto _ : state)
        PH_StepDraw_Sketchpad::saveThumbnail(260, 195, text, PH_StepDraw_Sketchpad::thumbnailFileName("57"));
}
BENCHMARK(BM_PaintingSaveThumbnailOnly)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
