// The fishing pond on the software renderer: one frame with 20 fish
// swimming and a cast under way (the rope stepped and its sprites drawn);
// and one step of a rope as long as the longest cast makes.
#include <benchmark/benchmark.h>

#include "app/Globals.h"
#include "cocos2d.h"
#include "games/ShuffleSource.h"
#include "playhouse/PH_Fishing.h"
#include "playhouse/VRope.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {

void BM_PlayHouseFishingFrameSoftware(benchmark::State& state)
{
    EngineDriver::Options options;
    options.renderer = "software";
    EngineDriver driver(options);
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    setScreenMetrics(win.width, win.height);
    deviceType = "windows";
    ShuffleSource::seed(1);
    driver.run(PH_Fishing::scene());
    PH_Fishing* game = driver.findRunning<PH_Fishing>();
    while (game->fishList->count() < 20) game->spawnFish(0);
    driver.advance(2);
    int frame = 0;
    for (auto _ : state) {
        // A new cast whenever the last one is back: the rope is always there.
        if (!game->casting) game->cast(ccp(300 + (frame * 37) % 800, 250 + (frame * 53) % 450));
        // Fish that left are replaced, so the pond keeps 20.
        while (game->fishList->count() < 20) game->spawnFish(0);
        driver.advance(1);  // fish swim and turn, the rope steps, the pond is drawn and shown
        ++frame;
    }
    state.counters["fish"] = static_cast<double>(game->fishList->count());
    state.counters["rope_points"] = game->rope ? game->rope->getPointCount() : 0;
}
BENCHMARK(BM_PlayHouseFishingFrameSoftware)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_PlayHouseRopeStep(benchmark::State& state)
{
    // The farthest touch from the bottom centre (a top corner, about 800
    // units away) makes a rope of about 400 units: 33 points.
    VRope* rope = new VRope(ccp(683, 80), ccp(683, 0), nullptr, 400);
    float t = 0;
    for (auto _ : state) {
        t += 0.02f;
        rope->stepBetween(ccp(683, 0), ccp(100 + 40 * t, 700), 0.02f);
        rope->refreshSprites();
        benchmark::DoNotOptimize(rope->getPoints().back()->x);
    }
    state.counters["points"] = rope->getPointCount();
    rope->release();
}
BENCHMARK(BM_PlayHouseRopeStep)->Unit(benchmark::kMicrosecond);

void BM_PlayHouseRopeStepWithSprites(benchmark::State& state)
{
    EngineDriver driver;
    CCSpriteBatchNode* batch = CCSpriteBatchNode::create("ph_fishing_rope.png");
    batch->retain();
    VRope* rope = new VRope(ccp(683, 80), ccp(683, 0), batch, 400);
    float t = 0;
    for (auto _ : state) {
        t += 0.02f;
        rope->stepBetween(ccp(683, 0), ccp(100 + 40 * t, 700), 0.02f);
        rope->refreshSprites();
    }
    state.counters["sprites"] = static_cast<double>(rope->getSprites().size());
    rope->release();
    batch->release();
}
BENCHMARK(BM_PlayHouseRopeStepWithSprites)->Unit(benchmark::kMicrosecond);

}  // namespace
