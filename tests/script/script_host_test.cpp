// The script host: natives, reset, error reports, proxies, localStorage.
#include <dirent.h>

#include <cstdio>
#include <fstream>
#include <js/GCAPI.h>

#include "ScriptTestSupport.h"
#include "script/jsb_local_storage.h"

using namespace cocos2d;
using scripttest::ScriptTest;

TEST_F(ScriptTest, GetCurrentSceneRejectsArgumentsWithCountInMessage)
{
    // The native counts what was passed, not what is useful: an explicit undefined is an argument
    // too, so the third call reports 3.
    struct Case {
        const char* call;
        const char* message;
    } cases[] = {
        {"__getCppCurrentScene(1)", "wrong number of arguments: 1, was expecting 0"},
        {"__getCppCurrentScene(1, 2)", "wrong number of arguments: 2, was expecting 0"},
        {"__getCppCurrentScene(undefined, null, 'x')", "wrong number of arguments: 3, was expecting 0"},
    };
    for (const Case& c : cases) {
        // Without this, a message left by an earlier case could satisfy the log checks of the next
        // one.
        driver->clearLog();
        EXPECT_EQ(eval(c.call, "natives.js"), "<error>") << c.call;
        EXPECT_TRUE(logHas(c.message)) << c.call << "\nlog:\n" << logText();
        // The error is raised in C++ but reported at the script line that made the call.
        EXPECT_TRUE(logHas("natives.js:1:")) << c.call << "\nlog:\n" << logText();
    }
    // The failure is a script exception the script can catch.
    EXPECT_EQ(eval("try { __getCppCurrentScene(7); 'no' } catch (e) { String(e.message) }"),
              "wrong number of arguments: 1, was expecting 0");
}

TEST_F(ScriptTest, GetCurrentSceneIsNullBeforeAnyPageThenTheSceneProxy)
{
    // SetUp leaves currentScriptScene at nullptr, which reaches the script as null rather than
    // undefined.
    EXPECT_EQ(eval("__getCppCurrentScene() === null"), "true");

    CCLayer* page = nullptr;
    CCScene* scene = scripttest::makePageScene(&page);
    scripttest::currentScriptScene = scene;
    // Strict equality between two separate calls holds only when both return the same object, so a
    // script can compare nodes or keep properties on them.
    EXPECT_EQ(eval("__getCppCurrentScene() === __getCppCurrentScene()"), "true") << "one script object per native node";
    EXPECT_EQ(eval("__getCppCurrentScene().getChildByTag(11223344).getTag()"), "11223344");
    EXPECT_EQ(eval("__getCppCurrentScene() instanceof cc.Scene"), "true");
    EXPECT_EQ(eval("__getCppCurrentScene().getChildByTag(11223344) instanceof cc.Layer"), "true");
    EXPECT_EQ(eval("__getCppCurrentScene().getChildByTag(5)"), "null");
}

TEST_F(ScriptTest, SendDataLogsTheTextAndReturnsUndefined)
{
    EXPECT_EQ(eval("__sendDataToCpp('score 3/4')"), "undefined");
    EXPECT_TRUE(logHas("Data from js: score 3/4")) << logText();
    // A number takes the same path as a string, because the native converts its argument before
    // encoding it.
    EXPECT_EQ(eval("__sendDataToCpp(42)"), "undefined");
    EXPECT_TRUE(logHas("Data from js: 42")) << logText();
    EXPECT_EQ(eval("__sendDataToCpp('\\u6570\\u5b66')"), "undefined");
    EXPECT_TRUE(logHas("Data from js: \xe6\x95\xb0\xe5\xad\xa6")) << "UTF-8 kept\n" << logText();
    // A value that cannot become a string fails as a script error.
    EXPECT_EQ(eval("__sendDataToCpp({toString: function () { throw new Error('no text'); }})"), "<error>");
    EXPECT_TRUE(logHas("no text")) << logText();
}

TEST_F(ScriptTest, ResetKeepsNativesAndBindingsAndDropsScriptState)
{
    // One global is declared with var and the other is set as a property of globalThis, so both
    // ways of leaving state behind are covered.
    ASSERT_EQ(eval("var kept = 5; globalThis.other = {a: 1}; kept"), "5");
    // The check asks for a larger generation after the reset, not for a step of exactly one.
    unsigned int before = core->generation();
    core->reset();
    EXPECT_GT(core->generation(), before);
    EXPECT_EQ(eval("typeof kept + ',' + typeof other"), "undefined,undefined");
    for (const char* name : {"__sendDataToCpp", "__getCppCurrentScene", "cc.Node", "cc.Sprite", "cc.MoveTo.create",
                             "cc.p", "localStorage.getItem", "XMLHttpRequest"}) {
        EXPECT_EQ(eval(std::string("typeof ") + name), "function") << name << " after reset";
    }
    // Several resets in a row stay usable.
    for (int i = 0; i < 5; ++i) core->reset();
    EXPECT_EQ(eval("__getCppCurrentScene() === null"), "true");
}

TEST_F(ScriptTest, ResetDropsProxiesAndMakesOldOnesInert)
{
    CCScene* scene = scripttest::makePageScene();
    // The scene was created autoreleased and is not run by the driver, so the test holds its own
    // reference until the release() at the end.
    scene->retain();
    scripttest::currentScriptScene = scene;
    // makePageScene tags the layer but not the scene, which therefore reports the engine's default
    // tag of -1.
    ASSERT_EQ(eval("__getCppCurrentScene().getTag()"), "-1");
    // Proxies are made on demand: the scene has been handed to the script, the page layer has not,
    // so the count is one.
    EXPECT_EQ(core->proxyCount(), 1u);
    core->reset();
    EXPECT_EQ(core->proxyCount(), 0u);
    // The native scene outlives the reset, and fresh proxies for it and its layer are built in the
    // new runtime.
    EXPECT_EQ(eval("__getCppCurrentScene().getChildByTag(11223344).getTag()"), "11223344");
    scene->release();
}

TEST_F(ScriptTest, ErrorsAreLoggedWithFileAndLineAndTheNextEvaluationWorks)
{
    struct Case {
        const char* text;
        const char* where;
        const char* what;
    } cases[] = {
        {"var a = 1;\nvar b = 2;\nundefinedFunction();", "widget.js:3:", "ReferenceError"},
        {"var ok = 1;\nfunction (", "widget.js:2:", "SyntaxError"},
        {"\n\n\n\nthrow 'plain string';", "widget.js:5:", "plain string"},
        {"cc.Node.create().runAction(5);", "widget.js:1:", "runAction needs an action"},
        {"cc.p('x')", "widget.js:1:", "a point"},
        {"var f = cc.RepeatForever.create(cc.RotateBy.create(1, 90));\ncc.Sequence.create(f, cc.DelayTime.create(1));",
         "widget.js:2:", "RepeatForever cannot be part of another action"},
        {"cc.Sequence.create()", "widget.js:1:", "at least one action"},
    };
    for (const Case& c : cases) {
        driver->clearLog();
        EXPECT_EQ(eval(c.text, "widget.js"), "<error>") << c.text;
        EXPECT_TRUE(logHas(c.where)) << c.text << "\nlog:\n" << logText();
        EXPECT_TRUE(logHas(c.what)) << c.text << "\nlog:\n" << logText();
        // An exception left pending on the context would spoil this evaluation, so it shows that
        // the failure was fully reported and cleared.
        EXPECT_EQ(eval("6 * 7"), "42") << "after " << c.text;
    }
}

TEST_F(ScriptTest, RunScriptUsesSearchPathsAndReportsMissingFiles)
{
    EXPECT_FALSE(core->runScript("no_such_script.js"));
    EXPECT_TRUE(logHas("no_such_script.js")) << logText();

    std::string path = driver->dataDir() + "/broken.js";
    ASSERT_TRUE(CCFileUtils::sharedFileUtils()->writeFileAtomically(path, "var x = 1;\nx.y.z = 2;\n"));
    driver->clearLog();
    EXPECT_FALSE(core->runScript(path.c_str()));
    EXPECT_TRUE(logHas("broken.js:2:")) << logText();
    EXPECT_TRUE(logHas("TypeError")) << logText();

    EXPECT_TRUE(core->runScript("global.js")) << logText();
    // typeof binds tighter than +, so three type names are joined without separators: function,
    // object and object.
    EXPECT_EQ(eval("typeof Numiko.touchesBegan + typeof __name_tag_map + typeof __name_img_map"),
              "functionobjectobject");
}

TEST_F(ScriptTest, MissingGlobalScriptMakesMapLinesFailButThePageGoesOn)
{
    // The bindings return after a reset, but what global.js defines does not. The text below
    // throws at its first statement, so the assignment to __max_element_tag is not reached either.
    core->reset();
    // No global.js run: the maps do not exist.
    EXPECT_FALSE(core->evalString("__name_tag_map[\"ball\"] = 100001;__max_element_tag = 100001;"));
    EXPECT_TRUE(logHas("__name_tag_map")) << logText();
    EXPECT_EQ(eval("1 + 1"), "2");
}

TEST_F(ScriptTest, ProxyOfADestroyedNodeIsInert)
{
    // Three references build up here: the pool's from create(), the test's from retain() and the
    // parent's from addChild(). The node can go away only when removeFromParent(), release() and
    // the pool drain have taken back all three.
    CCNode* node = CCNode::create();
    node->retain();
    CCScene* scene = scripttest::makePageScene();
    scene->retain();
    scene->addChild(node, 0, 77);
    scripttest::currentScriptScene = scene;
    ASSERT_EQ(eval("var n = __getCppCurrentScene().getChildByTag(77); n.setPosition(3, 4); n.getPositionX()"), "3");
    // Read on the native side, to show that the script's setPosition changed the node itself and
    // not just a copy in the proxy.
    EXPECT_EQ(node->getPositionX(), 3.f);

    node->removeFromParent();
    node->release();     // the last reference: the node is destroyed
    driver->advance(1);  // drains the autorelease pool

    // The variable n still holds the proxy after its node is gone. Setters and runAction do
    // nothing, and getters return undefined instead of throwing.
    EXPECT_EQ(eval("n.setPosition(50, 50); n.runAction(cc.MoveBy.create(1, cc.p(1, 1))); "
                   "n.getChildByTag(1) === undefined && n.getPositionX() === undefined"),
              "true")
        << logText();
    EXPECT_EQ(eval("__getCppCurrentScene().getChildByTag(77)"), "null");
    // Cleared before the release so that the global does not point at a destroyed scene.
    scripttest::currentScriptScene = nullptr;
    scene->release();
}

TEST_F(ScriptTest, ScriptCreatedNodesAndBadArgumentsAreChecked)
{
    CCScene* scene = scripttest::makePageScene();
    scripttest::currentScriptScene = scene;
    // layer and label are script globals and stay available to the evaluations further down.
    EXPECT_EQ(eval("var layer = __getCppCurrentScene().getChildByTag(11223344);"
                   "var label = cc.LabelTTF.create('7 + 5', 'Arial', 30);"
                   "layer.addChild(label, 3, 42); label.setString('12');"
                   "layer.getChildByTag(42).getString()"),
              "12");
    // Fetching the label through the native tree confirms that the script's arguments 3 and 42
    // arrived as z order and tag.
    CCNode* label = scene->getChildByTag(11223344)->getChildByTag(42);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getZOrder(), 3);
    // A missing picture gives null, as the engine does.
    EXPECT_EQ(eval("cc.Sprite.create('no_such_picture.png')"), "null");
    // A node cannot be added twice or to itself.
    EXPECT_EQ(eval("layer.addChild(label)"), "<error>");
    EXPECT_TRUE(logHas("already has a parent")) << logText();
    EXPECT_EQ(eval("layer.addChild(layer)"), "<error>");
    EXPECT_EQ(eval("layer.addChild({})"), "<error>");
    // The refused calls must leave the child list untouched, so the label is still the single
    // child.
    EXPECT_EQ(eval("layer.getChildrenCount()"), "1");
}

TEST_F(ScriptTest, LocalStorageSurvivesResetAndRestart)
{
    EXPECT_EQ(eval("localStorage.getItem('best')"), "null");
    // The number 17 is stored as text, as Web Storage does with its values, so reading it back
    // gives a string.
    EXPECT_EQ(eval("localStorage.setItem('best', 17); localStorage.setItem('name', '\\u5c0f\\u660e');"
                   "localStorage.setItem('gone', 'x'); localStorage.removeItem('gone');"
                   "typeof localStorage.getItem('best')"),
              "string");
    core->reset();
    EXPECT_EQ(eval("localStorage.getItem('best') + ',' + localStorage.getItem('gone')"), "17,null");

    // A restart: the runtime and the in-memory copy are gone, the file stays.
    core->cleanup();
    // Forgetting the copy in memory forces the next read to come from the file; otherwise the
    // value could survive without ever having been written.
    localStorageForget();
    core->start();
    EXPECT_EQ(eval("localStorage.getItem('best')"), "17");
    EXPECT_EQ(eval("localStorage.getItem('name') === '\\u5c0f\\u660e'"), "true");
    std::ifstream file(CCFileUtils::sharedFileUtils()->getWritablePath() + "localStorage.json");
    EXPECT_TRUE(file.good()) << "kept in the writable folder";

    EXPECT_EQ(eval("localStorage.clear(); localStorage.getItem('best')"), "null");
    // The same step after clear(), so that the null below is the state of the file and not of
    // memory.
    localStorageForget();
    EXPECT_EQ(eval("localStorage.getItem('best')"), "null") << "clear() is persisted";
}

TEST_F(ScriptTest, DamagedLocalStorageFileStartsEmptyAndIsKeptAside)
{
    std::string path = CCFileUtils::sharedFileUtils()->getWritablePath() + "localStorage.json";
    // The closing brace is left out, which makes the text invalid JSON.
    ASSERT_TRUE(CCFileUtils::sharedFileUtils()->writeFileAtomically(path, "{\"best\": \"3\""));
    // Drops the copy in memory so that the next getItem really meets the damaged file.
    localStorageForget();
    EXPECT_EQ(eval("localStorage.getItem('best')"), "null");
    EXPECT_TRUE(logHas("not a valid document")) << logText();
    std::ifstream bad(path + ".bad");
    EXPECT_TRUE(bad.good()) << "the damaged file is kept";
    EXPECT_EQ(eval("localStorage.setItem('best', '4'); localStorage.getItem('best')"), "4");
    // Reading the 4 back after this shows that a valid new file took the place of the damaged one.
    localStorageForget();
    EXPECT_EQ(eval("localStorage.getItem('best')"), "4");
}

namespace {
// Returns the resident memory of this process in kB, the unit of the VmRSS line. The label is six
// characters long, and stol skips the blanks after it and stops at the unit. Without such a line
// the result is 0.
long residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}
}  // namespace

TEST_F(ScriptTest, RepeatedScriptStartsDoNotAccumulateMemory)
{
    CCScene* scene = scripttest::makePageScene();
    scripttest::currentScriptScene = scene;
    auto start = [&] {
        core->reset();
        core->runScript("global.js");
        core->evalString(
            "__name_tag_map[\"a\"] = 100001;var big = [];"
            "for (var i = 0; i < 2000; i++) big.push({i: i, s: 'x' + i});"
            "var layer = getPageLayer(); var a = cc.MoveBy.create(1, cc.p(1, 1));");
    };
    // The first 50 starts let the heap and the allocator settle, so the measurement that follows
    // sees growth per start and not the cost of warming up.
    for (int i = 0; i < 50; ++i) start();
    long before = residentKb();
    for (int i = 0; i < 250; ++i) start();
    // The expectation below is compiled out under the address sanitizer, which would leave this
    // value unused.
    [[maybe_unused]] const long grown = residentKb() - before;
#ifndef __SANITIZE_ADDRESS__  // the address sanitizer keeps freed memory aside
    // The bound is 30720 kB over 250 starts, or about 123 kB for one start.
    EXPECT_LT(grown, 30 * 1024) << "resident memory grew by " << grown << " kB over 250 script starts";
#endif
    EXPECT_FALSE(logHas("cannot create the global object")) << "script heap exhausted by dropped globals";
    // The lambda ignores the results of its calls, so this confirms that the last start really ran
    // its script.
    EXPECT_EQ(eval("typeof big"), "object");
}

namespace {
// Counts the threads of this process whose whole name matches, using the Linux task directory,
// where each thread has an entry with its name in comm. A thread that ends during the scan leaves
// an empty line and is not counted. Returns -1 when the directory cannot be opened.
int threadsNamed(const std::string& name)
{
    int count = 0;
    DIR* dir = opendir("/proc/self/task");
    if (!dir) return -1;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string line;
        std::getline(comm, line);
        if (line == name) ++count;
    }
    closedir(dir);
    return count;
}
}  // namespace

// The engine's background work runs on a small pool instead of a thread per
// core; collections that hand work to it must still finish (a lost task would
// hang here) and free what the dropped globals held.
TEST_F(ScriptTest, BackgroundWorkRunsOnAFewHelperThreads)
{
    ASSERT_NE(core->getGlobalContext(), nullptr);
    for (int round = 0; round < 20; ++round) {
        // Setting junk to null turns the 20000 objects into garbage before the global that held
        // them is dropped.
        core->evalString(
            "var junk = []; for (var i = 0; i < 20000; i++) junk.push({i: i, s: 'y' + i});"
            "junk = null;");
        core->reset();
        // The context is asked for again after the reset instead of being kept in a variable
        // across it.
        JS_GC(core->getGlobalContext());
    }
    EXPECT_EQ(eval("1 + 1"), "2");
    // The bound is 12 MiB, or 12582912 bytes, for what is left after twenty rounds of dropped
    // objects and globals.
    EXPECT_LT(JS_GetGCParameter(core->getGlobalContext(), JSGC_BYTES), 12u << 20)
        << "dropped globals were not collected";
    const int helpers = threadsNamed("JS Helper");
    EXPECT_LE(helpers, 2) << helpers << " script helper threads";
}
