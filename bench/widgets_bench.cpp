// Maths widgets: setting up the largest picture each widget draws, as a
// question page does once per question, and drawing a page that carries it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/Globals.h"
#include "cocos2d.h"
#include "testing/EngineDriver.h"
#include "tools/WidgetCatalogue.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {

// The id picks the kind of widget and the text is its content, in a notation that differs from id
// to id.
struct WidgetCase {
    int id;
    const char* text;
};
// Blocks 9999+9999 (72 pictures), 106 sticks, 13 bead rods, 200 tidy
// pictures, 27 cubes with eight views.
const std::vector<WidgetCase> kLargest = {
    {9, "9999+9999"},
    {10, "106|widget_rod_ten.png|widget_rod_unit.png"},
    {11, "123456789.9999"},
    {12, "0|widget_graph_unit2D.png|20|20|20|20|20|20|20|20|20|20"},
    {14, "123|123|123&123|123|123&123|123|123=12345612"},
    {2, "999&1"},
};

void BM_WidgetsSetUp(benchmark::State& state)
{
    EngineDriver driver;
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    setScreenMetrics(win.width, win.height);
    const WidgetCase& c = kLargest[state.range(0)];
    state.SetLabel(std::string("id ") + std::to_string(c.id) + " \"" + c.text + "\"");
    for (auto _ : state) {
        const auto made = WidgetCatalogue::createDescriptionWidget(c.id, c.text, 3);
        benchmark::DoNotOptimize(made.node);
        // No frame runs inside this loop, so objects autoreleased during set-up would pile up from
        // pass to pass without this clear. It is timed too, so the result includes freeing them.
        CCPoolManager::sharedPoolManager()->getCurReleasePool()->clear();
    }
}
// The range is used unchecked as an index into kLargest: 0 to 5 covers its six entries, and must
// change with the list.
BENCHMARK(BM_WidgetsSetUp)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

void BM_WidgetsDrawPage(benchmark::State& state)
{
    EngineDriver driver;
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    setScreenMetrics(win.width, win.height);
    const WidgetCase& c = kLargest[state.range(0)];
    state.SetLabel(std::string("id ") + std::to_string(c.id));
    CCScene* scene = CCScene::create();
    const auto made = WidgetCatalogue::createDescriptionWidget(c.id, c.text, 3);
    // The scene retains the node, which keeps it alive once the autorelease pool is drained.
    scene->addChild(made.node, made.zOrder);
    driver.run(scene);
    for (auto _ : state) {
        CCImage* frame = driver.captureFrame();
        benchmark::DoNotOptimize(frame);
        // The captured image is released on every pass, within the timed part, so frames do not
        // accumulate.
        if (frame) frame->release();
    }
}
// Positions in kLargest, not widget ids: 0, 2 and 3 draw ids 9, 11 and 12.
BENCHMARK(BM_WidgetsDrawPage)->Arg(0)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
