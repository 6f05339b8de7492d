// Mini-games III: opening the rabbit, river, carrots, monster and lotus
// games to their first drawn frame, and frames of their busiest play (the
// race with its scrolling landscape, the monsters walking while a stone
// flies).
#include <benchmark/benchmark.h>

#include <json/json.h>

#include "app/Globals.h"
#include "cocos2d.h"
#include "database/DBService.h"
#include "games/GameMonster.h"
#include "games/Game_CatchRabbit.h"
#include "games/MiniGameFrame.h"
#include "learning/PracticeState.h"
#include "testing/EngineDriver.h"
#include "games_bench_support.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {

void openGame(benchmark::State& state, int id) { gamebench::openGame(state, id, gamebench::sums()); }
void BM_Game3OpenCatchRabbit(benchmark::State& state) { openGame(state, 8); }
void BM_Game3OpenCrossRiver(benchmark::State& state) { openGame(state, 9); }
void BM_Game3OpenDigcarrots(benchmark::State& state) { openGame(state, 10); }
void BM_Game3OpenMonster(benchmark::State& state) { openGame(state, 12); }
void BM_Game3OpenLotusLeaf(benchmark::State& state) { openGame(state, 14); }
BENCHMARK(BM_Game3OpenCatchRabbit)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Game3OpenCrossRiver)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Game3OpenDigcarrots)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Game3OpenMonster)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Game3OpenLotusLeaf)->Unit(benchmark::kMillisecond)->Iterations(20);

// The race: eight landscape tiles scroll and both animals run; the logic
// runs in the layer's draw on every frame.
void BM_Game3FrameRabbitRace(benchmark::State& state)
{
    EngineDriver driver;
    gamebench::setUpGlobals();
    driver.run(Game_CatchRabbit::scene(gamebench::sums()));
    driver.advance(2);
    Game_CatchRabbit* game = driver.findRunning<Game_CatchRabbit>();
    int frames = 0;
    for (auto _ : state) {
        // Keep the race undecided: equal speeds hold the animals apart.
        game->setSpeeds(5.f, 5.f, 6.f);
        driver.advance(1);
        ++frames;
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_Game3FrameRabbitRace)->Unit(benchmark::kMillisecond)->Iterations(200);

// Four monsters walking and a stone in flight.
void BM_Game3FrameMonsters(benchmark::State& state)
{
    EngineDriver driver;
    gamebench::setUpGlobals();
    driver.run(GameMonster::scene(gamebench::sums()));
    driver.advanceSeconds(18.5f);
    GameMonster* game = driver.findRunning<GameMonster>();
    driver.tap(EngineDriver::worldCenter(game->getSelectors()[0]));
    driver.advanceSeconds(0.25f);
    int frames = 0;
    for (auto _ : state) {
        driver.advance(1);
        ++frames;
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_Game3FrameMonsters)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
