// The window sizes the benchmarks of animated screens and frames run at.
//
// The design size is 1366x768, but few children see it: on a 1366x768
// screen the taskbar and the title bar leave a 1284x722 window, and every
// picture is then scaled on its way to the window. A benchmark run only at
// the design size misses that work.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>
#include <cstdlib>
#include <string>

#include "testing/EngineDriver.h"

namespace benchwindow {

struct Size {
    float width, height;
};

// Arg "size": 0 the design size, 1 the window a 1366x768 screen leaves
// (pictures scaled down), 2 a window on a larger 16:9 screen (scaled up).
inline Size sizeFor(int64_t arg)
{
    switch (arg) {
    case 1:
        return {1284.f, 722.f};
    case 2:
        return {1440.f, 810.f};
    default:
        return {1366.f, 768.f};
    }
}

inline const std::vector<int64_t>& sizes()
{
    static const std::vector<int64_t> all = {0, 1, 2};
    return all;
}

// Frame size and window of the driver's options; false (the run skipped)
// for a window without a display.
inline bool apply(benchmark::State& state, int64_t sizeArg, bool window, numiko::testing::EngineDriver::Options& o)
{
    if (window && !std::getenv("DISPLAY")) {
        state.SkipWithError("no DISPLAY for the window run (start it under xvfb-run -s \"-screen 0 1920x1080x24\")");
        return false;
    }
    const Size s = sizeFor(sizeArg);
    o.frameWidth = s.width;
    o.frameHeight = s.height;
    o.realWindow = window;
    return true;
}

}  // namespace benchwindow
