// Reading the play-house's JSON in tests: text and files.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <json/json.h>

#include "base/CCJsonText.h"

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

}  // namespace playhouse_test
