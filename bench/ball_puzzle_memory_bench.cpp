// Clear-ball physics: forty bodies (ten answer balls and thirty number balls
// of token mode) falling into the box and piling up. One world step with the
// sprite sync, and one whole frame (step, sync, drawing), over the first
// twelve seconds of play, while the pile still moves.
#include <benchmark/benchmark.h>

#include <json/json.h>

#include "app/Globals.h"
#include "cocos2d.h"
#include "games/Game_Clearball.h"
#include "learning/PracticeState.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {

// Token mode, three pieces a question: 10 + 30 bodies.
Json::Value fortyBodies()
{
    Json::Value list(Json::arrayValue);
    for (int i = 0; i < 10; ++i) {
        Json::Value q;
        q["content"] = std::to_string(i % 4 + 1) + "+" + std::to_string(i % 3 + 2) + "+1";
        q["answer"] = std::to_string(i % 4 + 1 + i % 3 + 2 + 1);
        if (i == 0) q["text"] = "1";
        list.append(q);
    }
    return list;
}

Game_Clearball* startGame(EngineDriver& driver)
{
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    setScreenMetrics(win.width, win.height);
    isTeacherEdition = false;
    isInClass = false;
    driver.run(Game_Clearball::scene(fortyBodies(), 0));
    driver.advance(40);  // every ball dropped
    return driver.findRunning<Game_Clearball>();
}

int dynamicBodies(Game_Clearball* game)
{
    int n = 0;
    for (b2Body* b = game->getWorld()->GetBodyList(); b; b = b->GetNext()) n += b->GetType() == b2_dynamicBody;
    return n;
}

void BM_GameClearballStep40Bodies(benchmark::State& state)
{
    EngineDriver driver;
    Game_Clearball* game = startGame(driver);
    int steps = 0;
    for (auto _ : state) {
        if (steps == 180) {  // twelve simulated seconds: start a fresh pile
            state.PauseTiming();
            driver.run(CCScene::create());
            driver.advance(2);
            game = startGame(driver);
            steps = 0;
            state.ResumeTiming();
        }
        game->stepWorld(0.02f);
        ++steps;
    }
    state.counters["bodies"] = dynamicBodies(game);
}
BENCHMARK(BM_GameClearballStep40Bodies)->Unit(benchmark::kMicrosecond)->Iterations(720);

void BM_GameClearballFrame40Bodies(benchmark::State& state)
{
    EngineDriver driver;
    Game_Clearball* game = startGame(driver);
    int steps = 0;
    for (auto _ : state) {
        if (steps == 180) {
            state.PauseTiming();
            driver.run(CCScene::create());
            driver.advance(2);
            game = startGame(driver);
            steps = 0;
            state.ResumeTiming();
        }
        driver.advance(1);  // step, sync, draw and present
        ++steps;
    }
    state.counters["bodies"] = dynamicBodies(game);
}
BENCHMARK(BM_GameClearballFrame40Bodies)->Unit(benchmark::kMillisecond)->Iterations(360);

}  // namespace
