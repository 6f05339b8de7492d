// Shared set-up of the start-screen tests: the engine without a window, a
// fresh writable folder, the stand-in web service on 127.0.0.1 and the
// program's globals back at their start values.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <json/json.h>

#include "StandinServer.h"
#include "accounts/Main.h"
#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/Utils.h"
#include "cocos2d.h"
#include "cocos-ext.h"
#include "learning/ChapterScene.h"
#include "testing/EngineDriver.h"
#include "../support/DeliveredReply.h"

namespace startscreens {

using numiko::testing::EngineDriver;

inline bool stepUntil(EngineDriver& driver, const std::function<bool()>& done, float seconds = 10.f)
{
    return driver.stepUntil(done, seconds);
}

template <class T>
T* runningLayer(EngineDriver& driver)
{
    return driver.findRunning<T>();
}

template <class T>
T* childOfType(cocos2d::CCNode* root)
{
    return dynamic_cast<T*>(
        EngineDriver::findIf(root, [](cocos2d::CCNode* n) { return dynamic_cast<T*>(n) != nullptr; }));
}

// True when a shown label holding this text is on screen.
inline bool showsText(EngineDriver& driver, const std::string& text)
{
    return EngineDriver::findIf(driver.scene(), [&](cocos2d::CCNode* n) {
               const std::string shown = EngineDriver::labelText(n);
               return !text.empty() && shown.find(text) != std::string::npos && EngineDriver::isShown(n);
           }) != nullptr;
}

inline bool showsMessage(EngineDriver& driver, const std::string& key)
{
    return showsText(driver, LanguagePack::getStringForKey(key));
}

inline std::vector<cocos2d::CCNode*> childrenOf(cocos2d::CCNode* node)
{
    std::vector<cocos2d::CCNode*> out;
    cocos2d::CCArray* children = node ? node->getChildren() : nullptr;
    for (unsigned i = 0; children && i < children->count(); ++i)
        out.push_back(static_cast<cocos2d::CCNode*>(children->objectAtIndex(i)));
    return out;
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A reply as the web client hands it to a screen (tests/support).
using numiko_test::DeliveredReply;

inline void resetGlobals()
{
    for (std::string* g : {&loginName, &loginPassword, &currentUserId, &sessionKey, &myUid, &firstName, &lastName,
                           &nickName, &parentEmail, &classUid, &className, &birthYear, &bronzeCount, &coinBalance,
                           &currentBookId, &currentSyllabusId})
        g->clear();
    currentUserIndex = -1;
    currentAvatarId = 1;
    isTeacherEdition = false;
    checkUpdatePending = false;
    startHintPending = true;
    localUserCount = 0;
    pushToken = "";
}

// A stored user-list entry as the login or the registration writes it.
inline Json::Value userEntry(int id, int userId, const std::string& name, int imageId, const std::string& nick = "")
{
    Json::Value e(Json::objectValue);
    e["id"] = id;
    e["user_id"] = userId;
    e["name"] = name;
    e["password"] = "pw";
    e["key"] = "k-" + name;
    e["book_id"] = 101;
    e["syllabus"] = 1;
    e["syllabus_name"] = "Numbers";
    e["first_name"] = name;
    e["last_name"] = "L";
    e["image_id"] = imageId;
    e["nick_name"] = nick;
    return e;
}

class StartTest : public ::testing::Test {
protected:
    explicit StartTest(bool software = true) : driver(options(software))
    {
        const cocos2d::CCSize win = cocos2d::CCDirector::sharedDirector()->getWinSize();
        setScreenMetrics(win.width, win.height);
        resetGlobals();
        server = std::make_unique<standin::Server>(driver.dataDir() + "standin-data");
        server->start(0);
        configureEndpoints(server->baseUrl(), server->baseUrl());
        deviceType = "windows";
    }
    ~StartTest() override
    {
        server.reset();
        configureEndpointsFromEnvironment();
    }
    static EngineDriver::Options options(bool software)
    {
        EngineDriver::Options o;
        o.softwareRenderer = software;
        return o;
    }

    // Stores a list of users with current user `current`, as an earlier
    // run of the program leaves them.
    void storeUsers(const Json::Value& list, int current)
    {
        Utils::base_bool_encode("IS_FILE_EXISTED", true);
        Utils::base_bool_encode("first_login", false);
        Utils::base_int_encode("app_version", 120);
        Utils::base_json_encode(list, "setting");
        Utils::base_int_encode("default_user_index", current);
        cocos2d::CCUserDefault::sharedUserDefault()->flush();
    }

    Main* openMenu()
    {
        driver.run(Main::scene());
        driver.advance(2);
        return runningLayer<Main>(driver);
    }

    // Waits for the running scene to hold a layer of class T.
    template <class T>
    T* waitFor(float seconds = 10.f)
    {
        T* found = nullptr;
        stepUntil(
            driver, [&] { return (found = runningLayer<T>(driver)) != nullptr; }, seconds);
        return found;
    }

    EngineDriver driver;
    std::unique_ptr<standin::Server> server;
};

}  // namespace startscreens
