// The busy scene's frames (bench/busy_scene.h) for counting instructions with
// callgrind, which the benchmark's timed, repeated runs do not suit: a fixed
// number of frames after a fixed warm-up, the counted ones in
// `countedFrames` alone.
//
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='countedFrames*'
//       build/bench/numiko-frame-probe SIZE MODE WARMUP FRAMES
//
// SIZE: the benchmark's window sizes (bench_window.h: 0 1366x768, 1 1284x722,
// 2 1440x810); MODE: partial (the renderer redraws only changes, as the
// program does) or whole (every frame drawn whole). Instructions per frame:
// the total collected / FRAMES. The renderer rests from noting the busy
// frames in cycles of up to 66 frames: count a multiple of 66 after a
// warm-up of 200 to weigh a whole cycle.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench_window.h"
#include "busy_scene.h"

using namespace cocos2d;
using namespace busyscene;

struct Counted {
    int whole = 0;  // frames drawn whole
    int noted = 0;  // frames whose drawings were noted (to compare the next with)
};

// Kept out of line: callgrind collects while it runs.
extern "C" __attribute__((noinline)) Counted countedFrames(const std::vector<CCSprite*>& sprites, int frames)
{
    Counted c;
    CCRenderer* renderer = CCRenderer::sharedRenderer();
    for (int i = 0; i < frames; ++i) {
        turnAndDraw(sprites);
        c.whole += renderer->lastFrameWasWhole() ? 1 : 0;
        c.noted += renderer->getNotedDraws() > 0 ? 1 : 0;
    }
    return c;
}

int main(int argc, char** argv)
{
    if (argc != 5 || (std::strcmp(argv[2], "partial") != 0 && std::strcmp(argv[2], "whole") != 0)) {
        std::fprintf(stderr, "usage: %s SIZE partial|whole WARMUP FRAMES\n", argv[0]);
        return 2;
    }
    const benchwindow::Size size = benchwindow::sizeFor(std::atoi(argv[1]));
    const bool whole = std::strcmp(argv[2], "whole") == 0;
    const int warmUp = std::atoi(argv[3]), frames = std::atoi(argv[4]);
    numiko::testing::EngineDriver::Options options = frameOptions(true);
    options.frameWidth = size.width;
    options.frameHeight = size.height;
    numiko::testing::EngineDriver drv(options);
    CCRenderer::sharedRenderer()->setRedrawsOnlyChanges(!whole);
    const std::vector<CCSprite*> sprites = buildBusyScene();
    for (int i = 0; i < warmUp; ++i) turnAndDraw(sprites);
    const Counted c = countedFrames(sprites, frames);
    std::printf("%dx%d %s: %d frames counted after %d, %d drawn whole, %d noted\n", (int)size.width, (int)size.height,
                argv[2], frames, warmUp, c.whole, c.noted);
    return 0;
}
