/*
 * Supplies what the script tests share: two native functions for scripts, a SetUp/TearDown pair
 * that brings the script engine up and down around a test, and builders for a small page scene.
 * SetUp creates the engine driver first because the search paths come from it, then registers the
 * bindings and starts the singleton core. Tests evaluate text through that core and read the
 * outcome from the returned string or from the driver's log. currentScriptScene is the link
 * between the two sides: C++ sets it, and __getCppCurrentScene turns it into a script object.
 */
#include "ScriptTestSupport.h"

#include <js/CharacterEncoding.h>
#include <js/Conversions.h>

#include "script/jsb_cocos2dx.h"

using namespace cocos2d;

namespace scripttest {

CCNode* currentScriptScene = nullptr;

namespace {

bool js_sendDataToCpp(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // A call without arguments reads undefined here and logs that word. The conversion can run
    // script code, such as a toString method, and may throw; returning false passes the pending
    // exception on to the calling script.
    JS::RootedString str(cx, JS::ToString(cx, args.get(0)));
    if (!str) return false;
    JS::UniqueChars text = JS_EncodeStringToUTF8(cx, str);
    if (!text) return false;
    CCLog("Data from js: %s", text.get());
    args.rval().setUndefined();
    return true;
}

bool js_getCppCurrentScene(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 0) {
        JS_ReportErrorUTF8(cx, "wrong number of arguments: %d, was expecting %d", static_cast<int>(argc), 0);
        return false;
    }
    JSObject* proxy = jsb::proxyForNode(cx, currentScriptScene);
    if (proxy)
        args.rval().setObject(*proxy);
    else
        args.rval().setNull();
    return true;
}

void registerOnce()
{
    // The flag lasts as long as the process, so the callbacks are added to the singleton core once
    // and later SetUp calls rely on it still holding them.
    static bool done = false;
    if (done) return;
    done = true;
    ScriptingCore* core = ScriptingCore::getInstance();
    core->addRegisterCallback(register_all_cocos2dx);
    core->addRegisterCallback(register_cocos2dx_js_extensions);
    core->addRegisterCallback(jsb_register_system);
    core->addRegisterCallback(register_jsb_xmlhttprequest);
    core->addRegisterCallback(registerAppScriptFunctions);
}

}  // namespace

void registerAppScriptFunctions(JSContext* cx, JS::HandleObject global)
{
    ScriptingCore::defineNativeFunction(cx, global, "__sendDataToCpp", js_sendDataToCpp, 0, 0);
    ScriptingCore::defineNativeFunction(cx, global, "__getCppCurrentScene", js_getCppCurrentScene, 0, 0);
}

void ScriptTest::SetUp()
{
    driver = new numiko::testing::EngineDriver();
    std::vector<std::string> paths = {driver->resourceDir(), driver->resourceDir() + "/local",
                                      driver->resourceDir() + "/local/js"};
    CCFileUtils::sharedFileUtils()->setSearchPaths(paths);
    // Comes before start() so that the callbacks are in place when the core starts.
    registerOnce();
    core = ScriptingCore::getInstance();
    core->start();
    CCScriptEngineManager::sharedManager()->setScriptEngine(core);
    currentScriptScene = nullptr;
}

void ScriptTest::TearDown()
{
    currentScriptScene = nullptr;
    // Each test starts from a fresh runtime.
    core->cleanup();
    delete driver;
    driver = nullptr;
    CCScriptEngineManager::sharedManager()->removeScriptEngine();
}

std::string ScriptTest::eval(const std::string& text, const char* file)
{
    std::string out;
    if (!core->evalString(text.c_str(), &out, file)) return "<error>";
    return out;
}

std::string ScriptTest::logText() const
{
    std::string all;
    for (const std::string& line : driver->log()) all += line + "\n";
    return all;
}

void ScriptTest::startPageScript(const std::string& tagLines, const std::string& imageLines,
                                 const std::string& widgetCode)
{
    // The order matters: reset() drops the previous script's globals, global.js creates the maps,
    // and the tag and image lines fill them before the widget code looks up elements. Results are
    // not checked, so a failed step shows up in the log or in later expectations.
    core->reset();
    core->runScript("global.js");
    if (!tagLines.empty()) core->evalString(tagLines.c_str());
    if (!imageLines.empty()) core->evalString(imageLines.c_str());
    core->evalString(widgetCode.c_str());
}

std::string ScriptTest::sourceFile(const std::string& relative) const
{
    std::string text;
    CCFileUtils::sharedFileUtils()->readFile(std::string(NUMIKO_SOURCE_DIR) + "/" + relative, text);
    return text;
}

CCScene* makePageScene(CCLayer** pageOut)
{
    // The scene is autoreleased, so a caller that lets the engine advance has to run or retain it
    // first.
    CCScene* scene = CCScene::create();
    CCLayer* page = CCLayer::create();
    scene->addChild(page, 0, 11223344);
    if (pageOut) *pageOut = page;
    return scene;
}

CCNode* addElement(CCNode* page, int tag, float x, float y)
{
    CCLayerColor* element = CCLayerColor::create(ccc4(200, 120, 40, 255), 40, 40);
    // Elements are placed by their centre, as the page builds them.
    element->ignoreAnchorPointForPosition(false);
    element->setAnchorPoint(ccp(0.5f, 0.5f));
    // With a 40x40 layer, an element at (300, 400) covers x 280 to 320 and y 380 to 420.
    element->setPosition(ccp(x, y));
    page->addChild(element, 1, tag);
    return element;
}

}  // namespace scripttest
