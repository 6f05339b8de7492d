// Maths widgets: working out a fraction diagram, judging a written digit,
// and drawing a frame of a page with two fraction circles.
#include <benchmark/benchmark.h>

#include <vector>

#include "cocos2d.h"
#include "testing/EngineDriver.h"
#include "tools/FractionDiagram.h"
#include "tools/WriteNumbersWidgetContect.h"

using namespace cocos2d;

static void BM_WidgetFractionPlan(benchmark::State& state)
{
    const CCSize window(1366, 768);
    for (auto _ : state) benchmark::DoNotOptimize(FractionDiagram::plan("1,2&3,4", 4, window));
}
BENCHMARK(BM_WidgetFractionPlan);

// A traced digit: a few hundred written points against the ten template points.
static void BM_WidgetWritingScore(benchmark::State& state)
{
    const std::vector<CCPoint> templ = WritingRules::templatePoints(8, 216, 255, 768);
    std::vector<CCPoint> written;
    for (size_t i = 1; i < templ.size(); ++i)
        for (int k = 0; k < 40; ++k) written.push_back(ccpLerp(templ[i - 1], templ[i], k / 40.f));
    for (auto _ : state) benchmark::DoNotOptimize(WritingRules::score(templ, written));
    state.counters["points"] = static_cast<double>(written.size());
}
BENCHMARK(BM_WidgetWritingScore);

static void BM_WidgetFractionFrame(benchmark::State& state)
{
    numiko::testing::EngineDriver driver;
    CCScene* scene = CCScene::create();
    FractionDiagram* diagram = FractionDiagram::create();
    diagram->setParameters("1,2&3,4|4");
    scene->addChild(diagram);
    driver.run(scene);
    driver.advance(2);
    for (auto _ : state) {
        CCImage* frame = driver.captureFrame();
        benchmark::DoNotOptimize(frame);
        if (frame) frame->release();
    }
}
BENCHMARK(BM_WidgetFractionFrame)->Unit(benchmark::kMillisecond);
