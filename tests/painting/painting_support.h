// Shared set-up of the painting tests that talk to the web service: the
// engine on the software renderer, the stand-in service on 127.0.0.1, the
// seeded pupil mia signed in with her coins, and a fresh local database.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/json.h>

#include "StandinServer.h"
#include "app/Globals.h"
#include "app/Utils.h"
#include "cocos2d.h"
#include "cocos-ext.h"
#include "database/DBService.h"
#include "painting/PH_StepDraw_Sketchpad.h"
#include "painting/PaintingData.h"
#include "../support/LongPaintings.h"
#include "testing/EngineDriver.h"

namespace painting_test {

using numiko::testing::EngineDriver;

inline EngineDriver::Options softwareOptions(float frameWidth = 1366.f)
{
    EngineDriver::Options o;
    o.softwareRenderer = true;
    o.frameWidth = frameWidth;
    return o;
}

// A small painting: one pencil line of the colour across the canvas at y.
inline std::string paintingText(int r, int g, int b, int y = 384)
{
    PaintingData painting(false);
    painting.newLine(1, r, g, b, 2);
    painting.addPoint(100, y);
    painting.addPoint(900, y);
    return painting.toString();
}

// A painting of pencil lines given by their end points (an empty list is a
// line without points).
inline std::string modelText(const std::vector<std::vector<int>>& lines, int type = 1)
{
    PaintingData p(false);
    p.setWidth(1024);
    p.setHeight(768);
    for (const auto& points : lines) {
        p.newLine(type, 0, 0, 0, 0);
        for (size_t k = 0; k + 1 < points.size(); k += 2) p.addPoint(points[k], points[k + 1]);
    }
    return p.toString();
}

// A painting as long as the editor lets it grow, as its text.
inline std::string fullSheetText()
{
    PaintingData full(false);
    long_paintings::nearlyFullSheet(full);
    return full.toString();
}

class PaintingWebTest : public ::testing::Test {
protected:
    explicit PaintingWebTest(float frameWidth = 1366.f) : driver(softwareOptions(frameWidth))
    {
        const cocos2d::CCSize win = cocos2d::CCDirector::sharedDirector()->getWinSize();
        setScreenMetrics(win.width, win.height);
        server = std::make_unique<standin::Server>(driver.dataDir() + "standin-data");
        server->start(0);
        configureEndpoints(server->baseUrl(), server->baseUrl());
        DBService::resetTableChecks();
        deviceType = "windows";
        currentUserId = "1";
        sessionKey = "k-mia-0001";
        setCoins(40);
    }
    ~PaintingWebTest() override
    {
        driver.stepUntil([] { return cocos2d::extension::CCHttpClient::getInstance()->pendingCount() == 0; }, 5.f);
        server.reset();
        configureEndpointsFromEnvironment();
    }

    // The balance the program and the user list agree on.
    void setCoins(int coins)
    {
        coinBalance = std::to_string(coins);
        Json::Value list(Json::arrayValue);
        Json::Value mia;
        mia["user_id"] = "1";
        mia["login_name"] = "mia";
        mia["coins_counts"] = coinBalance;
        list.append(mia);
        Utils::base_json_encode(list, "setting");
        Utils::base_int_encode("current_user", 1);
    }

    void storePainting(const std::string& id, const std::string& type, const std::string& data)
    {
        DBService::drawing_addPainting({{"id", id}, {"type", type}, {"shared", "0"}, {"data", data}, {"updated", ""}});
    }

    // The thumbnail written at `path` has the pixels of one of the painting
    // `text` drawn at once.
    void expectThumbnailAsDrawnAtOnce(const std::string& text, const std::string& path)
    {
        ASSERT_TRUE(PH_StepDraw_Sketchpad::saveThumbnail(260, 195, text, "StepDraw/at-once.png"));
        cocos2d::CCImage* atOnce = new cocos2d::CCImage();
        cocos2d::CCImage* written = new cocos2d::CCImage();
        ASSERT_TRUE(atOnce->initWithImageFile((driver.dataDir() + "StepDraw/at-once.png").c_str()));
        ASSERT_TRUE(written->initWithImageFile(path.c_str()));
        EXPECT_EQ(EngineDriver::differenceRatio(written, atOnce, 0), 0.0);
        atOnce->release();
        written->release();
    }

    EngineDriver driver;
    std::unique_ptr<standin::Server> server;
};

}  // namespace painting_test
