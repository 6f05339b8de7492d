// Shared set-up of the book and download tests (syllabus choice, book selection,
// downloads): the engine without a window, the stand-in web service on 127.0.0.1, and the seeded pupil signed in.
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
#include "app/Globals.h"
#include "app/Utils.h"
#include "cocos2d.h"
#include "testing/EngineDriver.h"

namespace books {

inline std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

inline std::string contentImage(const std::string& name)
{
    return readBytes(NUMIKO_SOURCE_DIR "/tools/standin/content/images/" + name);
}

// Waits on the main thread, stepping frames, until done() or the time is up.
inline bool stepUntil(numiko::testing::EngineDriver& driver, const std::function<bool()>& done, float seconds = 10.f)
{
    return driver.stepUntil(done, seconds);
}

// Waits without stepping frames (for the loader's own thread).
inline bool waitUntil(const std::function<bool()>& done, float seconds = 10.f)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class BookFixture : public ::testing::Test {
protected:
    explicit BookFixture(bool software = true) : driver(options(software))
    {
        const cocos2d::CCSize win = cocos2d::CCDirector::sharedDirector()->getWinSize();
        setScreenMetrics(win.width, win.height);
        serverDir = driver.dataDir() + "standin-data";
        server = std::make_unique<standin::Server>(serverDir);
        port = server->start(0);
        configureEndpoints(server->baseUrl(), server->baseUrl());
        deviceType = "windows";
        isTeacherEdition = false;
        currentUserId = "1";
        sessionKey = "k-mia-0001";
        currentSyllabusId = "";
        currentBookId = "";
        // The signed-in pupil's entry in the user list.
        Json::Value list(Json::arrayValue);
        Json::Value mia;
        mia["user_id"] = "1";
        mia["login_name"] = "mia";
        list.append(mia);
        Utils::base_json_encode(list, "setting");
        Utils::base_int_encode("current_user", 1);
    }
    ~BookFixture() override
    {
        server.reset();
        configureEndpointsFromEnvironment();
    }

    static numiko::testing::EngineDriver::Options options(bool software)
    {
        numiko::testing::EngineDriver::Options o;
        o.softwareRenderer = software;
        return o;
    }

    std::string imageFolder() const { return driver.dataDir() + "resource/server/exerciseImgs/"; }

    numiko::testing::EngineDriver driver;
    std::string serverDir;
    std::unique_ptr<standin::Server> server;
    int port = -1;
};

}  // namespace books

namespace books {

// The layer of class T in the running scene, or null.
template <class T>
T* runningLayer(numiko::testing::EngineDriver& driver)
{
    return driver.findRunning<T>();
}

// True when a shown label holding this text is on screen (message boxes
// put a line break before theirs).
inline bool showsText(numiko::testing::EngineDriver& driver, const std::string& text)
{
    return numiko::testing::EngineDriver::findIf(driver.scene(), [&](cocos2d::CCNode* n) {
               const std::string shown = numiko::testing::EngineDriver::labelText(n);
               return !text.empty() && shown.find(text) != std::string::npos &&
                      numiko::testing::EngineDriver::isShown(n);
           }) != nullptr;
}

// A "/get_syllabus" reply with count syllabuses named "S1".. with ids 1..
inline std::string syllabusReply(int count)
{
    Json::Value reply;
    reply["status"] = "1";
    reply["message"] = "";
    reply["syllabus"] = Json::Value(Json::arrayValue);
    for (int i = 1; i <= count; ++i) {
        Json::Value item;
        item["id"] = std::to_string(i);
        item["name"] = "S" + std::to_string(i);
        item["icon"] = "syllabus_icon_jsb.png";
        item["type"] = "user";
        reply["syllabus"].append(item);
    }
    return Json::FastWriter().write(reply);
}

}  // namespace books
