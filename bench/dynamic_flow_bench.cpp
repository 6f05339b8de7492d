// Dynamic pages that run a script: opening a page of 40 elements whose
// widget code starts the script (reset, "global.js", the name maps, the
// widget code) up to its first frame, and the script forwarding of one
// frame (the update and draw texts).
#include <benchmark/benchmark.h>

#include <string>

#include <json/json.h>

#include "app/AppScriptNatives.h"
#include "app/Globals.h"
#include "cocos2d.h"
#include "learning/DynamicScript.h"
#include "learning/PracticeState.h"
#include "learning/Tem_Dynamic.h"
#include "script/ScriptingCore.h"
#include "script/jsb_cocos2dx.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;

namespace {

// 40 named elements (texts and pictures) and a widget that animates one of
// them every frame and follows a finger with another.
Json::Value fortyElementPractice()
{
    Json::Value list(Json::arrayValue);
    for (int i = 0; i < 40; ++i) {
        Json::Value e;
        e["sequence"] = "0";
        e["name"] = "e" + std::to_string(i);
        e["left"] = 20 + (i % 8) * 120;
        e["top"] = 60 + (i / 8) * 130;
        e["width"] = "100";
        e["height"] = "100";
        if (i % 2) {
            e["type"] = "image";
            e["value"] = "1000041.png";
        } else {
            e["type"] = "text";
            e["value"] = std::to_string(i) + "/4";
            e["color"] = "1b5e20";
            e["size"] = 28;
        }
        list.append(e);
    }
    Json::Value widget;
    widget["type"] = "widget";
    widget["value"] =
        "Numiko.on('update', function (dt) { var w = getElement('e1');"
        " if (w) w.setRotation((w.getRotation() + 90 * dt) % 360); });"
        "Numiko.on('touchesMoved', function (t) { placeElementAtScreen('e3', t[0].x, t[0].y); });";
    list.append(widget);
    Json::Value q;
    q["question_id"] = "1";
    q["content"] = Json::FastWriter().write(list);
    q["images"] = "";
    Json::Value p;
    p["practice_id"] = "1";
    p["template_id"] = "8";
    p["is_courseware"] = "1";
    p["style_id"] = "1";
    p["questions"].append(q);
    return p;
}

struct ScriptedProgram {
    ScriptedProgram()
    {
        const CCSize win = CCDirector::sharedDirector()->getWinSize();
        setScreenMetrics(win.width, win.height);
        CCFileUtils::sharedFileUtils()->addSearchPath(NUMIKO_SOURCE_DIR "/tools/standin/content/images");
        static bool registered = false;
        ScriptingCore* core = ScriptingCore::getInstance();
        if (!registered) {
            registered = true;
            core->addRegisterCallback(register_all_cocos2dx);
            core->addRegisterCallback(register_cocos2dx_js_extensions);
            core->addRegisterCallback(registerAppScriptFunctions);
        }
        deviceType = "windows";
        PracticeMode = 0;
        practiceDocument = fortyElementPractice();
        driver.run(CCScene::create());
        driver.advance(1);
    }
    ~ScriptedProgram() { currentScriptScene = nullptr; }
    numiko::testing::EngineDriver driver;
};

void BM_DynamicPageOpenWithScript(benchmark::State& state)
{
    ScriptedProgram program;
    for (auto _ : state) {
        program.driver.run(Tem_Dynamic::scene(1));
        program.driver.advance(1);  // the switch, the page's onEnter (elements and script start), its first frame
    }
    Tem_Dynamic* page = program.driver.findRunning<Tem_Dynamic>();
    if (!page || page->getAllNodes()->count() < 40) state.SkipWithError("the page was not built");
}
BENCHMARK(BM_DynamicPageOpenWithScript)->Unit(benchmark::kMillisecond);

void BM_DynamicPageScriptFrame(benchmark::State& state)
{
    ScriptedProgram program;
    program.driver.run(Tem_Dynamic::scene(1));
    program.driver.advance(2);
    Tem_Dynamic* page = program.driver.findRunning<Tem_Dynamic>();
    if (!page || !page->drawsEveryFrame()) {
        state.SkipWithError("the page's script is not running");
        return;
    }
    for (auto _ : state) {
        page->update(1.f / 60);  // "Numiko.update(0.0166667);"
        page->draw();            // the page's own draw, then "Numiko.draw();"
    }
}
BENCHMARK(BM_DynamicPageScriptFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
