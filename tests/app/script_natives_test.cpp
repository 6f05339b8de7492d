// The two natives the scripts of dynamic question pages call.
#include <string>

#include "AppTestSupport.h"
#include "app/AppScriptNatives.h"
#include "script/ScriptingCore.h"

USING_NS_CC;

namespace {

class ScriptNatives : public AppSceneTest {
protected:
    ScriptNatives()
    {
        scripts = ScriptingCore::getInstance();
        scripts->addRegisterCallback(registerAppScriptFunctions);
        if (scripts->isStarted()) {
            scripts->reset();
        } else {
            scripts->start();
        }
    }
    ~ScriptNatives() override
    {
        currentScriptScene = nullptr;
        scripts->cleanup();
    }

    std::string eval(const std::string& code, bool* ok = nullptr)
    {
        std::string out;
        const bool done = scripts->evalString(code.c_str(), &out);
        if (ok) *ok = done;
        return out;
    }

    ScriptingCore* scripts = nullptr;
};

}  // namespace

TEST_F(ScriptNatives, SendDataToCppLogsTheText)
{
    bool ok = false;
    EXPECT_EQ(eval("typeof __sendDataToCpp(\"hello 数学\")", &ok), "undefined");
    EXPECT_TRUE(ok);
    EXPECT_TRUE(driver.logContains("Data from js: hello 数学"));
    eval("__sendDataToCpp(42)", &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(driver.logContains("Data from js: 42"));
    EXPECT_EQ(eval("__sendDataToCpp.length"), "0");
    // A value that cannot become text raises an exception in the script.
    EXPECT_EQ(eval("try { __sendDataToCpp(Symbol('s')); 'no error' } catch (e) { 'thrown' }"), "thrown");
    // The text is required, as the script engine's "S" conversion demands.
    EXPECT_EQ(eval("try { __sendDataToCpp(); 'no error' } catch (e) { 'thrown' }"), "thrown");
    EXPECT_FALSE(driver.logContains("Data from js: undefined"));
}

TEST_F(ScriptNatives, CurrentSceneIsNullUntilAPageIsOpen)
{
    EXPECT_EQ(eval("__getCppCurrentScene() === null"), "true");
    EXPECT_EQ(eval("__getCppCurrentScene.length"), "0");
    const std::string message =
        eval("try { __getCppCurrentScene(1); 'no error' } catch (e) { String(e.message || e) }");
    EXPECT_NE(message.find("wrong number of arguments: 1, was expecting 0"), std::string::npos) << message;
}

TEST_F(ScriptNatives, CurrentSceneIsThePageWhileItIsShownAndNeverDangles)
{
    CCScene* scene = CCScene::create();
    CCLayer* page = CCLayer::create();
    page->setTag(11223344);
    scene->addChild(page);
    driver.run(scene);
    // The scene running is not yet a page: scripts get null until one opens.
    EXPECT_EQ(eval("__getCppCurrentScene() === null"), "true");
    currentScriptScene = page;
    EXPECT_EQ(eval("var shownPage = __getCppCurrentScene(); typeof shownPage"), "object");
    EXPECT_EQ(eval("__getCppCurrentScene() === shownPage"), "true");

    // Scripts see that very page, not merely something: the next page of the
    // same scene is another object, and the first page is the same one again.
    CCLayer* next = CCLayer::create();
    next->setTag(55667788);
    scene->addChild(next);
    currentScriptScene = next;
    EXPECT_EQ(eval("var nextPage = __getCppCurrentScene(); nextPage !== null && nextPage !== shownPage"), "true");
    currentScriptScene = page;
    EXPECT_EQ(eval("__getCppCurrentScene() === shownPage"), "true");
    currentScriptScene = next;
    EXPECT_EQ(eval("__getCppCurrentScene() === nextPage"), "true");
    currentScriptScene = page;

    // The page goes away with its scene: scripts get null, not a dead node.
    driver.run(CCScene::create());
    driver.advance(3);
    EXPECT_EQ(currentScriptScene.get(), nullptr);
    EXPECT_EQ(eval("__getCppCurrentScene() === null"), "true");
    currentScriptScene = nullptr;
    EXPECT_EQ(currentScriptScene.held(), nullptr);
}

TEST_F(ScriptNatives, CurrentSceneIsReachableBeforeItRunsAndNullOnceNothingHoldsIt)
{
    // A page's first scripts run inside its onEnter, before it counts as
    // running: the scene must already be there for them.
    CCScene* scene = CCScene::create();
    currentScriptScene = scene;
    EXPECT_FALSE(scene->isRunning());
    EXPECT_EQ(eval("var early = __getCppCurrentScene(); early !== null && typeof early"), "object");
    driver.run(scene);
    driver.advance(1);
    EXPECT_EQ(eval("__getCppCurrentScene() === early"), "true") << "the running scene is the same object";

    // A scene made but never shown is gone once its frame ends.
    CCScene* unused = CCScene::create();
    currentScriptScene = unused;
    EXPECT_EQ(eval("__getCppCurrentScene() !== null"), "true");
    driver.advance(2);
    EXPECT_EQ(currentScriptScene.get(), nullptr);
    EXPECT_EQ(eval("__getCppCurrentScene() === null"), "true");
    EXPECT_EQ(currentScriptScene.held(), unused) << "held, so it never dangles";
}
