// Games that open one scene per question: opening a question's scene to its
// first drawn frame (paid again for every question), and building the
// biggest property-list sheet animation (the boy's balloon popping).
#include <benchmark/benchmark.h>

#include <json/json.h>

#include "app/Globals.h"
#include "cocos2d.h"
#include "database/DBService.h"
#include "games/MiniGameFrame.h"
#include "games/SheetAnimation.h"
#include "learning/PracticeState.h"
#include "testing/EngineDriver.h"
#include "games_bench_support.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {

// The fields follow the id that is to read them: 13 and 4 have their own shapes, and other ids,
// here 1 and 2, get a sum with four options. Values are strings, and a vertical bar separates the
// items of a list.
Json::Value chainQuestions(int id)
{
    Json::Value list(Json::arrayValue);
    for (int i = 0; i < 5; ++i) {
        Json::Value q;
        if (id == 13) {
            // Two blanks need two answers. Counted from 1, they pick 3 and 5 out of content, which
            // completes 1 2 3 4 5.
            q["text"] = "1|2|__|4|__";
            q["content"] = "3|5|6";
            q["answer"] = "1|2";
        } else if (id == 4) {
            q["text"] = "Here is 100 jiao, please.";
            q["content"] = "100|35";
            q["images"] = "";
        } else {
            q["text"] = std::to_string(i) + " + 3 = ?";
            q["content"] = "1|2|3|4";
            q["answer"] = "2";
        }
        list.append(q);
    }
    return list;
}

// The same id picks the game and the shape of its questions, so the two cannot drift apart. The
// questions are built before the shared helper's timed loop begins.
void openChainGame(benchmark::State& state, int id) { gamebench::openGame(state, id, chainQuestions(id)); }

void BM_GameOpenParking(benchmark::State& state) { openChainGame(state, 1); }
void BM_GameOpenShootBalloon(benchmark::State& state) { openChainGame(state, 2); }
void BM_GameOpenSupermarket(benchmark::State& state) { openChainGame(state, 4); }
void BM_GameOpenTrain(benchmark::State& state) { openChainGame(state, 13); }

void BM_GameSheetAnimationBalloonPop(benchmark::State& state)
{
    EngineDriver driver;
    for (auto _ : state) {
        // No frame is stepped in the loop, so the figure covers building the animation and not
        // playing it.
        CCSprite* pop =
            SheetAnimation::createSprite(19, "game_ballon_ballon1_plist.plist", SheetAnimation::Play::Once, 0.13f);
        benchmark::DoNotOptimize(pop);
    }
}

}  // namespace

BENCHMARK(BM_GameOpenParking)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_GameOpenShootBalloon)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_GameOpenSupermarket)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_GameOpenTrain)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_GameSheetAnimationBalloonPop)->Unit(benchmark::kMicrosecond)->Iterations(200);
