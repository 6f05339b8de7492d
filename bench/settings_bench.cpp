// The settings layer: building it to its first drawn frame (panel, fields,
// year picker, 27 medal slots), and one idle frame, whose update compares
// every field with the stored profile to decide the save button's state.
#include <benchmark/benchmark.h>

#include "accounts/Setting.h"
#include "app/Globals.h"
#include "cocos2d.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {

void setUpProfile()
{
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    setScreenMetrics(win.width, win.height);
    deviceType = "windows";
    loginName = "mia";
    loginPassword = "apple";
    firstName = "Mia";
    lastName = "Wong";
    nickName = "Lulu";
    parentEmail = "mum@example.org";
    birthYear = "2018";
    className = "Class 1A";
    bronzeCount = "234";
    coinBalance = "125";
}

CCScene* settingScene()
{
    CCScene* scene = CCScene::create();
    CCLayer* host = CCLayer::create();
    scene->addChild(host);
    host->addChild(Setting::create(), 150, 255);
    return scene;
}

void BM_SettingOpen(benchmark::State& state)
{
    EngineDriver driver;
    setUpProfile();
    for (auto _ : state) driver.run(settingScene());
}
BENCHMARK(BM_SettingOpen)->Unit(benchmark::kMillisecond);

void BM_SettingIdleFrame(benchmark::State& state)
{
    EngineDriver driver;
    setUpProfile();
    driver.run(settingScene());
    driver.advanceSeconds(1);
    for (auto _ : state) driver.advance(1);
}
BENCHMARK(BM_SettingIdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
