// Shared set-up of the mini-game tests: the learning road's fixture (engine
// driver, stand-in service, a signed-in pupil with 40 coins, a frozen today)
// and question sets for the games that offer options.
#pragma once

#include <string>

#include <json/json.h>

#include "../learning/screens_support.h"
#include "learning/Coins.h"
#include "games/GameTrain.h"
#include "games/Game_Parking.h"
#include "games/Game_ShootBalloon.h"
#include "games/Game_Supermarket.h"
#include "games/GameMonster.h"
#include "games/Game_CatchRabbit.h"
#include "games/Game_CrossRiver.h"
#include "games/Game_Digcarrots.h"
#include "games/Game_Gameover.h"
#include "games/Game_LotusLeaf.h"
#include "games/GreedyCat.h"
#include "games/MiniGameFrame.h"
#include "games/PirateShip.h"
#include "games/Woodpecker.h"

namespace games {

// n questions "a + b = ?" whose options are "5|7|9" and whose answer is the
// second option (7), unless `answer` says otherwise.
inline Json::Value questions(int n, const std::string& answer = "2", const std::string& content = "5|7|9")
{
    Json::Value list(Json::arrayValue);
    for (int i = 0; i < n; ++i) {
        Json::Value q;
        q["text"] = std::to_string(i + 1) + " + " + std::to_string(6 - i) + " = ?";
        q["content"] = content;
        q["answer"] = answer;
        list.append(q);
    }
    return list;
}

class GamesTest : public screens::ScreenFixture {
protected:
    GamesTest() : ScreenFixture(false) {}
    ~GamesTest() override { waitForCoinReports(5.0); }

    // Runs a scene and lets its first question appear.
    template <class T>
    T* play(cocos2d::CCScene* scene)
    {
        driver.run(scene);
        driver.advance(2);
        return driver.findRunning<T>();
    }

    Game_Gameover* resultLayer() { return driver.findRunning<Game_Gameover>(); }

    std::string storedCoins()
    {
        const Json::Value list = Utils::readUserList();
        return list.size() > 0 ? list[0u]["coins_counts"].asString() : "";
    }
};

}  // namespace games
