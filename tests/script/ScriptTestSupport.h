#pragma once
// Shared set-up of the script tests: a headless engine, the script host with
// the engine bindings and the program's two natives, written here exactly as
// the application registers them.
#include <gtest/gtest.h>

#include <string>

#include "cocos2d.h"
#include "script/ScriptingCore.h"
#include "testing/EngineDriver.h"

namespace scripttest {

// The scene whose proxy "__getCppCurrentScene" hands out (the program's
// `currentScriptScene`).
extern cocos2d::CCNode* currentScriptScene;

// "__sendDataToCpp" and "__getCppCurrentScene" on the global object.
void registerAppScriptFunctions(JSContext* cx, JS::HandleObject global);

class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Evaluates and returns the completion value as a string ("<error>" when
    // the evaluation failed).
    std::string eval(const std::string& text, const char* file = nullptr);
    bool logHas(const std::string& text) const { return driver->logContains(text); }
    std::string logText() const;
    // What the page does at a script start: reset, global.js, the map lines and
    // the widget code.
    void startPageScript(const std::string& tagLines, const std::string& imageLines, const std::string& widgetCode);
    std::string sourceFile(const std::string& relative) const;

    ScriptingCore* core = nullptr;
    numiko::testing::EngineDriver* driver = nullptr;
};

// A scene with the page layer (tag 11223344) holding named elements: each a
// 40x40 sprite-free colour layer at a given position with tags from 100001.
cocos2d::CCScene* makePageScene(cocos2d::CCLayer** pageOut = nullptr);
cocos2d::CCNode* addElement(cocos2d::CCNode* page, int tag, float x, float y);

}  // namespace scripttest
