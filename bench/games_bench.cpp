// Mini-games: opening a game to its first drawn frame, and the busiest
// frames of play (the ship's shot with ships, clouds and birds about; the
// cat eating; the woodpecker flying; the result layer's coin shower).
#include <benchmark/benchmark.h>

#include <json/json.h>

#include "app/Globals.h"
#include "cocos2d.h"
#include "database/DBService.h"
#include "games/Game_Gameover.h"
#include "games/GreedyCat.h"
#include "games/MiniGameFrame.h"
#include "games/PirateShip.h"
#include "games/Woodpecker.h"
#include "learning/PracticeState.h"
#include "testing/EngineDriver.h"
#include "games_bench_support.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {

void openGame(benchmark::State& state, int id) { gamebench::openGame(state, id, gamebench::sums()); }
void BM_GameOpenPirateShip(benchmark::State& state) { openGame(state, 5); }
void BM_GameOpenGreedyCat(benchmark::State& state) { openGame(state, 6); }
void BM_GameOpenWoodpecker(benchmark::State& state) { openGame(state, 7); }
BENCHMARK(BM_GameOpenPirateShip)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_GameOpenGreedyCat)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_GameOpenWoodpecker)->Unit(benchmark::kMillisecond)->Iterations(20);

// One frame in the middle of play, repeated over the busy stretch.
template <class Setup>
void busyFrames(benchmark::State& state, Setup setup)
{
    EngineDriver driver;
    gamebench::setUpGlobals();
    setup(driver);
    int frames = 0;
    for (auto _ : state) {
        driver.advance(1);  // moving nodes: the frame is drawn and presented
        ++frames;
    }
    state.counters["frames"] = frames;
}

void BM_GameBusiestFramePirateShip(benchmark::State& state)
{
    busyFrames(state, [](EngineDriver& driver) {
        driver.run(PirateShip::scene(gamebench::sums(), 0));
        driver.advanceSeconds(8.f);  // ships on the sea, clouds and birds about
        PirateShip* game = driver.findRunning<PirateShip>();
        driver.tap(EngineDriver::worldCenter(game->getChildByTag(PirateShip::kTagShipBase)));
        driver.advanceSeconds(1.2f);  // fuse and fire
    });
}
void BM_GameBusiestFrameGreedyCat(benchmark::State& state)
{
    busyFrames(state, [](EngineDriver& driver) {
        driver.run(GreedyCat::scene(gamebench::sums(), 0));
        driver.advance(2);
        GreedyCat* cat = driver.findRunning<GreedyCat>();
        CCNode* fish = cat->getChildByTag(GreedyCat::kTagFishBase + 1);
        const CCRect mouth = GreedyCat::mouthZone();
        driver.drag(fish->getPosition(), ccp(mouth.getMidX(), mouth.getMidY()));
    });
}
void BM_GameBusiestFrameWoodpecker(benchmark::State& state)
{
    busyFrames(state, [](EngineDriver& driver) {
        driver.run(Woodpecker::scene(gamebench::sums(), 0));
        driver.advance(2);
        driver.tap(Woodpecker::optionPoint(1));
    });
}
void BM_GameBusiestFrameResultLayer(benchmark::State& state)
{
    busyFrames(state, [](EngineDriver& driver) {
        driver.run(GreedyCat::scene(gamebench::sums(), 0));
        driver.advance(2);
        endMiniGame(driver.findRunning<GreedyCat>(), 10, true);
        driver.advanceSeconds(0.5f);  // the coin showers are flying
    });
}
BENCHMARK(BM_GameBusiestFramePirateShip)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_GameBusiestFrameGreedyCat)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_GameBusiestFrameWoodpecker)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_GameBusiestFrameResultLayer)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
