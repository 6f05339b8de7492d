// Reading the play-house's JSON in tests: text and files; and what the next
// start of the program does for the play-house and the pupil's coins.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <json/json.h>

#include "app/Globals.h"
#include "app/Utils.h"
#include "base/CCJsonText.h"
#include "learning/Coins.h"
#include "playhouse/PlayHouseDocuments.h"

namespace playhouse_test {

inline Json::Value parse(const std::string& text)
{
    Json::Value v;
    EXPECT_TRUE(cocos2d::parseJsonText(text, v)) << text;
    return v;
}

inline std::string fileText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Null for a file that is missing or not JSON.
inline Json::Value readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str());
}

// The coins the signed-in pupil has stored.
inline std::string storedCoins()
{
    const Json::Value list = Utils::readUserList();
    return list.size() > 0 ? list[0u]["coins_counts"].asString() : "";
}

// What the next start does: the play-house's documents first, then the
// signed-in pupil's coins.
inline void nextStart()
{
    playhouse::settleHouseAtStart();
    CoinGrants::forgetRun();
    coinBalance = storedCoins();
    CoinGrants::settle();
    ASSERT_TRUE(waitForCoinReports(5.0));
}

}  // namespace playhouse_test
