// Shared set-up of the mini-game benchmarks: the program's globals as a
// signed-in pupil on this screen, ten three-option sums, and opening a game
// from the game table to its first drawn frame.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include <json/json.h>

#include "app/Globals.h"
#include "cocos2d.h"
#include "database/DBService.h"
#include "games/MiniGameFrame.h"
#include "learning/PracticeState.h"
#include "testing/EngineDriver.h"

namespace gamebench {

inline Json::Value sums()
{
    Json::Value list(Json::arrayValue);
    for (int i = 0; i < 10; ++i) {
        Json::Value q;
        q["text"] = std::to_string(i) + " + 3 = ?";
        q["content"] = std::to_string(i + 2) + "|" + std::to_string(i + 3) + "|" + std::to_string(i + 4);
        q["answer"] = "2";
        list.append(q);
    }
    return list;
}

inline void setUpGlobals()
{
    const cocos2d::CCSize win = cocos2d::CCDirector::sharedDirector()->getWinSize();
    setScreenMetrics(win.width, win.height);
    DBService::resetTableChecks();
    deviceType = "windows";
    isTeacherEdition = false;
    isInClass = false;
    isCoursewarePage = false;
    PracticeMode = 0;
    currentUserId = "1";
    currentBookId = "102";
}

// From the game table to the game's first drawn frame (its first question
// appears as the scene enters); leaving it is not timed.
inline void openGame(benchmark::State& state, int id, const Json::Value& questions)
{
    numiko::testing::EngineDriver driver;
    setUpGlobals();
    for (auto _ : state) {
        driver.run(createMiniGameScene(id, questions));  // enters and draws one frame
        state.PauseTiming();
        driver.run(cocos2d::CCScene::create());
        driver.advance(1);
        state.ResumeTiming();
    }
}

}  // namespace gamebench
