// Script host costs on a dynamic page: the work of every script start (reset
// and "global.js", plus the map lines and widget code) and the two texts the
// page evaluates every frame.
#include <benchmark/benchmark.h>

#include <string>

#include "app/AppScriptNatives.h"
#include "app/Globals.h"
#include "cocos2d.h"
#include "script/ScriptingCore.h"
#include "script/jsb_cocos2dx.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;

namespace {

// The numbers must match the tags ScriptPage gives its two layers: "ball" is 100001 and "wheel"
// 100002, and __max_element_tag repeats the higher one. Change them together, or the names point
// at no layer.
const char* kTagLines =
    "__name_tag_map[\"ball\"] = 100001;__name_tag_map[\"wheel\"] = 100002;"
    "__max_element_tag = 100002;__originX = 171;";
const char* kImageLines = "__name_img_map[\"ball\"] = \"ball.png\";";
// The two handlers give the per-frame and touch texts work to do. With the dt of 0.02 used below,
// the wheel turns 90 * 0.02 = 1.8 degrees, and the remainder by 360 keeps its angle from growing
// without end.
const char* kWidgetCode =
    "Numiko.on('update', function (dt) { var w = getElement('wheel');"
    " if (w) w.setRotation((w.getRotation() + 90 * dt) % 360); });"
    "Numiko.on('touchesMoved', function (t) { placeElementAtScreen('ball', t[0].x, t[0].y); });";

// A running dynamic page with two named elements and the host registered as
// the program registers it.
struct ScriptPage {
    ScriptPage()
    {
        CCFileUtils::sharedFileUtils()->setSearchPaths(
            {driver.resourceDir(), driver.resourceDir() + "/local", driver.resourceDir() + "/local/js"});
        // The core is shared and outlives a page, while the benchmark library may call a benchmark
        // function several times, building a page each time. The static flag keeps the callbacks
        // from being added again.
        static bool registered = false;
        ScriptingCore* core = ScriptingCore::getInstance();
        if (!registered) {
            registered = true;
            core->addRegisterCallback(register_all_cocos2dx);
            core->addRegisterCallback(register_cocos2dx_js_extensions);
            core->addRegisterCallback(jsb_register_system);
            core->addRegisterCallback(register_jsb_xmlhttprequest);
            core->addRegisterCallback(registerAppScriptFunctions);
        }
        core->start();
        CCScriptEngineManager::sharedManager()->setScriptEngine(core);
        CCScene* scene = CCScene::create();
        CCLayer* page = CCLayer::create();
        scene->addChild(page, 0, 11223344);
        for (int tag : {100001, 100002}) {
            CCLayerColor* element = CCLayerColor::create(ccc4(250, 180, 40, 255), 60, 60);
            element->setPosition(ccp(300, 300));
            page->addChild(element, 1, tag);
        }
        driver.run(scene);
        currentScriptScene = scene;
    }
    // This body runs before the driver member is destroyed, so the script side is taken down while
    // the engine still exists. The global scene pointer is cleared first, so that it doesn't
    // outlast the scene.
    ~ScriptPage()
    {
        currentScriptScene = nullptr;
        ScriptingCore::getInstance()->cleanup();
        CCScriptEngineManager::sharedManager()->removeScriptEngine();
    }
    // The order matters: the reset comes first, and the later texts use names they don't declare
    // themselves, such as __name_tag_map and Numiko.
    void startScript()
    {
        ScriptingCore* core = ScriptingCore::getInstance();
        core->reset();
        core->runScript("global.js");
        core->evalString(kTagLines);
        core->evalString(kImageLines);
        core->evalString(kWidgetCode);
    }
    // As a member it is built before the constructor body, which already asks it for the resource
    // directory.
    numiko::testing::EngineDriver driver;
};

// Leaves out the map lines and widget code, so the gap to BM_ScriptStepStart is roughly their
// cost.
void BM_ScriptResetAndGlobalJs(benchmark::State& state)
{
    ScriptPage page;
    ScriptingCore* core = ScriptingCore::getInstance();
    for (auto _ : state) {
        core->reset();
        benchmark::DoNotOptimize(core->runScript("global.js"));
    }
}
BENCHMARK(BM_ScriptResetAndGlobalJs)->Unit(benchmark::kMillisecond);

void BM_ScriptStepStart(benchmark::State& state)
{
    ScriptPage page;
    for (auto _ : state) page.startScript();
}
BENCHMARK(BM_ScriptStepStart)->Unit(benchmark::kMillisecond);

void BM_ScriptFrameEvaluations(benchmark::State& state)
{
    ScriptPage page;
    // Started once, outside the timed loop; the wheel's angle therefore carries over from one
    // iteration to the next.
    page.startScript();
    ScriptingCore* core = ScriptingCore::getInstance();
    for (auto _ : state) {
        core->evalString("Numiko.update(0.02);");
        core->evalString("Numiko.draw();");
    }
}
BENCHMARK(BM_ScriptFrameEvaluations)->Unit(benchmark::kMicrosecond);

void BM_ScriptTouchText(benchmark::State& state)
{
    ScriptPage page;
    page.startScript();
    ScriptingCore* core = ScriptingCore::getInstance();
    // Builds a fresh one-touch array on each evaluation; the touchesMoved handler reads its t[0].
    const char* text =
        "var touches = new Array();var touch = {};touch.x = 512;touch.y = 384;touch.id = 0;"
        "touches.push(touch);Numiko.touchesMoved(touches);";
    for (auto _ : state) core->evalString(text);
}
BENCHMARK(BM_ScriptTouchText)->Unit(benchmark::kMicrosecond);

}  // namespace
