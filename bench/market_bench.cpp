// The supermarket: one step of the cart's world with 35 goods in it and the
// sprites following their bodies; and one drawn frame of a category page on
// the software renderer while the pupil taps from goods to goods with the
// cart full of goods.
#include <benchmark/benchmark.h>

#include "app/Globals.h"
#include "cocos2d.h"
#include "playhouse/PH_Supermarket.h"
#include "playhouse/PlayHouseDocuments.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {

const char* const kGoods[] = {"ph_thing_cup.png",  "ph_thing_apple.png", "ph_market_cake.png",  "ph_thing_ball.png",
                              "ph_thing_duck.png", "ph_market_soap.png", "ph_market_banana.png"};

PH_Supermarket* marketWith35Goods(EngineDriver& driver, int page)
{
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    setScreenMetrics(win.width, win.height);
    deviceType = "windows";
    playhouse::installIfNeeded();
    driver.run(PH_Supermarket::scene(page));
    PH_Supermarket* market = driver.findRunning<PH_Supermarket>();
    // 35 goods stacked over the cart, without the sixth-item emptying.
    for (int i = 0; i < 35; ++i)
        market->addGoodsBody(kGoods[i % 7], ccp(0.7f * screenWidth + (i % 5) * 40, 0.2f * screenHeight + (i / 5) * 20));
    return market;
}

void BM_MarketCartStepAndSync35Goods(benchmark::State& state)
{
    EngineDriver driver;
    PH_Supermarket* market = marketWith35Goods(driver, 0);
    market->unscheduleAllSelectors();
    for (int i = 0; i < 5; ++i) market->stepWorld(0);  // still tumbling, not yet asleep
    int steps = 0;
    for (auto _ : state) {
        market->stepWorld(0);
        if (++steps % 40 == 0) {
            // Wake everything again: a settled pile costs less than a falling one.
            for (b2Body* b = market->world->GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
        }
    }
    state.counters["bodies"] = static_cast<double>(market->world->GetBodyCount());
}
BENCHMARK(BM_MarketCartStepAndSync35Goods)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_MarketFrameSoftware(benchmark::State& state)
{
    EngineDriver::Options options;
    options.renderer = "software";
    EngineDriver driver(options);
    PH_Supermarket* market = marketWith35Goods(driver, 1);
    driver.advance(5);
    int tap = 0;
    for (auto _ : state) {
        market->showDetail(++tap % 2);  // a tap on another goods cell
        driver.advance(1);              // the world steps, the page is drawn and shown
    }
}
BENCHMARK(BM_MarketFrameSoftware)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
