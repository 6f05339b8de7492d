// Shared pieces of the application-frame tests.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "app/Globals.h"
#include "cocos2d.h"
#include "testing/EngineDriver.h"
#include "../support/ScreenMetricsGuard.h"

// The engine on a 1366 × 768 frame with a temporary writable folder and the
// repository's resources; the screen metrics follow the design size.
class AppSceneTest : public ::testing::Test {
protected:
    AppSceneTest() : driver(options())
    {
        const cocos2d::CCSize win = cocos2d::CCDirector::sharedDirector()->getWinSize();
        setScreenMetrics(win.width, win.height);
        // Backgrounds for the text field and the picker, which screens bring.
        cocos2d::CCFileUtils::sharedFileUtils()->addSearchPath(NUMIKO_SOURCE_DIR "/tests/app/fixtures");
    }

    static numiko::testing::EngineDriver::Options options()
    {
        numiko::testing::EngineDriver::Options o;
        o.softwareRenderer = true;
        return o;
    }

    ScreenMetricsGuard metricsGuard;
    numiko::testing::EngineDriver driver;
};

// Writes text to a file, creating nothing else.
void writeTextFile(const std::string& path, const std::string& text);
// A fresh empty folder under the system's temporary folder.
std::string makeTempDir(const std::string& prefix);

// A temporary folder removed with everything in it when the test ends.
class TempDir {
public:
    explicit TempDir(const std::string& prefix) : path(makeTempDir(prefix)) {}
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string path;
};
