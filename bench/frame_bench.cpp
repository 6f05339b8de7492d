// Frame benchmarks of the engine core: a busy scene, an idle screen and the
// cold start of the director to its first presented frame.
#include <benchmark/benchmark.h>
#include <SDL.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "testing/EngineDriver.h"
#include "bench_window.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

// POSIX leaves it to the program to declare this; coldStart copies it for the child process.
extern char** environ;

namespace {
// Relative to the source folder, which frameOptions sets as the resource folder.
const char* kPicture = "tests/engine/fixtures/core/core_ball.png";
const char* kBackground = "tests/engine/fixtures/core/core_scene.png";

EngineDriver::Options frameOptions(bool software)
{
    EngineDriver::Options o;
    o.frameWidth = 1366;
    o.frameHeight = 768;
    o.renderer = software ? "software" : "opengl";
    o.resourceDir = NUMIKO_SOURCE_DIR;
    return o;
}

// Waits until the GPU-side work of the frame is done (llvmpipe renders in
// threads): without it an OpenGL frame only measures the queuing.
void syncRenderer()
{
    SDL_Renderer* r = CCRenderer::sharedRenderer()->getSDLRenderer();
    Uint32 px;
    SDL_Rect one = {0, 0, 1, 1};
    // The read cannot return before the drawing ahead of it is finished; a single pixel is enough
    // for that.
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
}

// One full-screen background and 200 rotated, tinted sprites.
std::vector<CCSprite*> buildBusyScene()
{
    // Needs a living EngineDriver, since the window size and the director come from it.
    CCScene* scene = CCScene::create();
    CCSize win = CCDirector::sharedDirector()->getWinSize();
    CCSprite* bg = CCSprite::create(kBackground);
    bg->setAnchorPoint(CCPointZero);
    bg->setScaleX(win.width / bg->getContentSize().width);
    // With the anchor at the lower left corner, these scales stretch the picture to exactly the
    // window's size.
    bg->setScaleY(win.height / bg->getContentSize().height);
    scene->addChild(bg);
    std::vector<CCSprite*> sprites;
    for (int i = 0; i < 200; ++i) {
        CCSprite* s = CCSprite::create(kPicture);
        // A grid of 20 columns and 10 rows: sprite 45 is in column 5, row 2, at (360, 200).
        s->setPosition(ccp(40 + (i % 20) * 64, 60 + (i / 20) * 70));
        s->setRotation((float)(i * 17 % 360));
        s->setScale(1.2f);
        // Green stays within 100 to 254 and blue within 56 to 255, so the casts to a byte never
        // wrap.
        s->setColor(ccc3(255, (GLubyte)(100 + i % 155), (GLubyte)(255 - i % 200)));
        scene->addChild(s);
        sprites.push_back(s);
    }
    CCDirector::sharedDirector()->runWithScene(scene);
    // The pointers are borrowed: the scene owns the sprites, so they are valid only while it
    // lives.
    return sprites;
}

// Args: size and window (bench_window.h). `wholeFrames`: the software
// renderer draws every frame whole instead of only where it changed, the
// measure a frame where everything moves must not exceed.
void frameWithSprites(benchmark::State& state, bool software, bool wholeFrames = false)
{
    EngineDriver::Options options = frameOptions(software);
    // Runs before the driver exists, because the options it may change are read when the driver is
    // built. On false the benchmark ends without opening an engine.
    if (!benchwindow::apply(state, state.range(0), state.range(1) != 0, options)) return;
    EngineDriver drv(options);
    CCRenderer* renderer = CCRenderer::sharedRenderer();
    renderer->setRedrawsOnlyChanges(!wholeFrames);
    std::vector<CCSprite*> sprites = buildBusyScene();
    // Loading the pictures and the first drawing happen here, outside the timing.
    drv.advance(2);
    float angle = 0;
    double drawnWhole = 0;
    for (auto _ : state) {
        angle += 1.f;
        // Turning every sprite by a degree leaves none unchanged from the frame before, the worst
        // case for a renderer that redraws only changes.
        for (CCSprite* s : sprites) s->setRotation(s->getRotation() + 1.f);
        CCDirector::sharedDirector()->stepFrame(0.02f);
        syncRenderer();
        drawnWhole += renderer->lastFrameWasWhole() ? 1 : 0;
    }
    // This is a setting of the shared renderer, so it is put back once the loop ends.
    renderer->setRedrawsOnlyChanges(true);
    const CCSize frame = CCEGLView::sharedOpenGLView()->getFrameSize();
    state.SetLabel(renderer->getName() + " " + std::to_string((int)frame.width) + "x" +
                   std::to_string((int)frame.height));
    state.counters["draw_calls"] = renderer->getDrawCalls();
    // kAvgIterations divides the sum by the iterations: 1 means every frame was drawn whole, 0.25
    // one in four.
    state.counters["whole_frames"] = benchmark::Counter(drawnWhole, benchmark::Counter::kAvgIterations);
}

void BM_FrameSprites200(benchmark::State& state) { frameWithSprites(state, false); }
void BM_FrameSprites200Software(benchmark::State& state) { frameWithSprites(state, true); }
void BM_FrameSprites200SoftwareWhole(benchmark::State& state) { frameWithSprites(state, true, true); }
// ArgsProduct runs each size with window 0 and with window 1.
BENCHMARK(BM_FrameSprites200)
    ->ArgsProduct({benchwindow::sizes(), {0, 1}})
    ->ArgNames({"size", "window"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_FrameSprites200Software)
    ->ArgsProduct({benchwindow::sizes(), {0, 1}})
    ->ArgNames({"size", "window"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_FrameSprites200SoftwareWhole)
    ->ArgsProduct({benchwindow::sizes(), {0, 1}})
    ->ArgNames({"size", "window"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// An unchanged screen: the frame ticks the scheduler and draws nothing.
void BM_FrameIdle(benchmark::State& state)
{
    EngineDriver drv(frameOptions(false));
    buildBusyScene();
    // The first frames do draw; they are run before the counters are read so that they do not
    // count.
    drv.advance(3);
    // The director's counters keep running, so the results are differences from these values.
    // frames_drawn shows whether the screen really stayed idle.
    unsigned int drawn = CCDirector::sharedDirector()->getDrawnFrames();
    unsigned int frames = CCDirector::sharedDirector()->getTotalFrames();
    for (auto _ : state) CCDirector::sharedDirector()->stepFrame(0.02f);
    state.counters["frames_drawn"] = CCDirector::sharedDirector()->getDrawnFrames() - drawn;
    state.counters["frames_run"] = CCDirector::sharedDirector()->getTotalFrames() - frames;
}
BENCHMARK(BM_FrameIdle)->Unit(benchmark::kMicrosecond);

// The real loop for 3 s on an unchanged screen: share of one core used.
// The loop is the application's own (events, frame, wait for the next one);
// paced, it runs one frame per 0.02 s as counted runs do.
void idleLoopCpu(benchmark::State& state, bool paced)
{
    EngineDriver drv(frameOptions(false));
    buildBusyScene();
    drv.advance(3);
    syncRenderer();  // the drawing of the frames above is not idle time
    CCDirector* d = CCDirector::sharedDirector();
    d->setFixedDeltaTime(0);
    double percent = 0;
    unsigned int frames = 0;
    for (auto _ : state) {
        rusage before, after;
        // RUSAGE_SELF covers all threads of the process, so renderer threads count too and the
        // share can exceed 100 percent.
        getrusage(RUSAGE_SELF, &before);
        const Uint64 start = SDL_GetPerformanceCounter();
        const double freq = (double)SDL_GetPerformanceFrequency();
        const unsigned int frames0 = d->getTotalFrames();
        while ((SDL_GetPerformanceCounter() - start) / freq < 3.0) {
            Uint64 t0 = SDL_GetPerformanceCounter();
            CCEGLView::sharedOpenGLView()->pollEvents();
            d->mainLoop();
            if (paced) {
                double spent = (SDL_GetPerformanceCounter() - t0) / freq;
                // Sleeps for the rest of the 0.02 s: a frame that took 4 ms is followed by a 16 ms
                // wait. A longer frame gets no wait, which also keeps the unsigned cast from a
                // negative value.
                if (spent < 0.02) SDL_Delay((Uint32)((0.02 - spent) * 1000));
            } else {
                CCApplication::waitForNextFrame(t0);
            }
        }
        getrusage(RUSAGE_SELF, &after);
        // The last frame may end after the 3 s mark, so the share is taken of the time that really
        // passed.
        double wall = (SDL_GetPerformanceCounter() - start) / freq;
        auto secs = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
        // User and system time together: 0.09 s of them in 3 s of wall time is 3 percent.
        double cpu = secs(after.ru_utime) - secs(before.ru_utime) + secs(after.ru_stime) - secs(before.ru_stime);
        percent = 100.0 * cpu / wall;
        frames = d->getTotalFrames() - frames0;
    }
    state.counters["cpu_percent"] = percent;
    state.counters["frames_run"] = frames;
}
void BM_FrameIdleLoopCpu(benchmark::State& state) { idleLoopCpu(state, false); }
void BM_FrameIdleLoopCpuPaced(benchmark::State& state) { idleLoopCpu(state, true); }
// One iteration already lasts 3 s, so the library must not choose a count itself.
BENCHMARK(BM_FrameIdleLoopCpu)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FrameIdleLoopCpuPaced)->Unit(benchmark::kMillisecond)->Iterations(1);

// Cold start, measured in a fresh process each time: from the start of the
// process's engine set-up to the first presented frame.
const char* kColdChildVar = "NUMIKO_BENCH_COLD_START";

double coldStartInChild(bool software)
{
    // Taken before the driver is built, so that engine set-up counts.
    Uint64 t0 = SDL_GetPerformanceCounter();
    {
        EngineDriver drv(frameOptions(software));
        CCScene* scene = CCScene::create();
        CCSprite* s = CCSprite::create(kBackground);
        scene->addChild(s);
        CCDirector::sharedDirector()->runWithScene(scene);
        CCDirector::sharedDirector()->stepFrame(0.02f);
        syncRenderer();
    }
    return (SDL_GetPerformanceCounter() - t0) * 1000.0 / (double)SDL_GetPerformanceFrequency();
}

// The global object below runs this constructor before main. Without the variable it returns at
// once and the benchmarks start as usual; in a child it measures, prints and exits, so main and
// the benchmark library never run there.
struct ColdStartChild {
    ColdStartChild()
    {
        const char* mode = std::getenv(kColdChildVar);
        if (!mode) return;
        double ms = coldStartInChild(std::string(mode) == "software");
        std::printf("%.3f\n", ms);
        // stdout is a pipe here and therefore buffered, and _exit does not flush it: without this
        // line the parent would read nothing.
        std::fflush(stdout);
        _exit(0);
    }
} g_coldStartChild;

void coldStart(benchmark::State& state, const char* mode)
{
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("pipe");
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's stdout becomes the pipe's write end, so its printf reaches the parent.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::string var = std::string(kColdChildVar) + "=" + mode;
        std::vector<char*> env;
        for (char** e = environ; *e; ++e) env.push_back(*e);
        // The entry points into var, which must live until the spawn is done.
        env.push_back(const_cast<char*>(var.c_str()));
        env.push_back(nullptr);
        char* argv[] = {const_cast<char*>("numiko-bench"), nullptr};
        pid_t pid;
        // Starts this same executable again. posix_spawn returns its error code directly, with 0
        // for success.
        int rc = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, env.data());
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop its own write end before reading; otherwise a child that dies
        // silently would leave the read waiting for ever instead of returning 0.
        close(fds[1]);
        char buf[64] = {0};
        // Reads at most 63 bytes into a zeroed buffer, so the text stays terminated for atof.
        ssize_t n = rc == 0 ? read(fds[0], buf, sizeof(buf) - 1) : -1;
        close(fds[0]);
        // Collects the ended child so that it does not remain as a zombie.
        if (rc == 0) waitpid(pid, nullptr, 0);
        if (n <= 0) {
            state.SkipWithError("the child process reported nothing");
            return;
        }
        // The child reports milliseconds and the library wants seconds: "412.500" becomes 0.4125.
        state.SetIterationTime(std::atof(buf) / 1000.0);
    }
}

void BM_FrameColdStart(benchmark::State& state) { coldStart(state, "opengl"); }
void BM_FrameColdStartSoftware(benchmark::State& state) { coldStart(state, "software"); }
// Manual time makes the child's figure the result; the usual clock would also count the spawn and
// the wait.
BENCHMARK(BM_FrameColdStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FrameColdStartSoftware)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
}  // namespace
