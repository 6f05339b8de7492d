// Work whose cost grows with the size of what a service sends: cutting one
// over-long word into label lines, and finding picture names in a book.
// Both should grow in proportion to the input (compare the Arg rows).
#include <benchmark/benchmark.h>

#include <string>

#include "labels/CCTextLayout.h"
#include "learning/ExerciseImageLoader.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;

namespace {

void BM_LabelWrapLongWord(benchmark::State& state)
{
    numiko::testing::EngineDriver driver;
    const std::string text(static_cast<size_t>(state.range(0)), 'W');
    TextStyle style;
    style.fontName = "Arial";
    style.pixelSize = 28;
    style.boxWidth = 370;
    style.boxHeight = 130;
    for (auto _ : state) benchmark::DoNotOptimize(layoutText(text, style));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LabelWrapLongWord)->Arg(10000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_PictureNameScanDigitRun(benchmark::State& state)
{
    const std::string text = "{\"c\":\"s" + std::string(static_cast<size_t>(state.range(0)), '7') + "_1_2.png\"}";
    for (auto _ : state) benchmark::DoNotOptimize(ExerciseImageLoader::scanImageNames(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PictureNameScanDigitRun)->Arg(50000)->Arg(500000)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace
