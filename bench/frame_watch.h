// Steps the engine a frame at a time while long work goes on and keeps the
// longest frame and the last one: how long the screen stood still at worst,
// and what the frame that ended the work cost.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>

#include "testing/EngineDriver.h"

struct FrameWatch {
    double longestMs = 0;
    double lastMs = 0;
    int frames = 0;

    // Steps frames while `running` holds (for at most maxSeconds); false when
    // it still held then.
    bool stepWhile(numiko::testing::EngineDriver& driver, const std::function<bool()>& running, double maxSeconds = 300)
    {
        const auto begin = std::chrono::steady_clock::now();
        while (running()) {
            if (std::chrono::steady_clock::now() - begin > std::chrono::duration<double>(maxSeconds)) return false;
            const auto start = std::chrono::steady_clock::now();
            driver.advance(1);
            lastMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            longestMs = std::max(longestMs, lastMs);
            ++frames;
        }
        return true;
    }
};
