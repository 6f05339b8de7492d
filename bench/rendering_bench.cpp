// Frame time during scene transitions at 1366x768 on the headless renderer
// (OpenGL through the offscreen driver when there is one), and saving a
// 1024x768 render texture as PNG. Wall time is the figure: the GL work runs on
// the driver's own threads.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <functional>
#include <vector>

#include "cocos2d.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {

// A busy page: a background and a grid of tinted, rotated tiles.
CCScene* busyScene(ccColor3B background, ccColor3B tiles)
{
    CCScene* scene = CCScene::create();
    scene->addChild(CCLayerColor::create(ccc4(background.r, background.g, background.b, 255)));
    std::vector<unsigned char> px(48 * 48 * 4, 255);
    CCTexture2D* tex = new CCTexture2D();
    tex->initWithData(px.data(), kCCTexture2DPixelFormat_RGBA8888, 48, 48, CCSize(48, 48));
    tex->autorelease();
    for (int i = 0; i < 60; ++i) {
        CCSprite* s = CCSprite::createWithTexture(tex);
        s->setColor(tiles);
        s->setRotation((float)(i * 17 % 90));
        s->setPosition(CCPoint(70.f + (i % 12) * 110.f, 90.f + (i / 12) * 150.f));
        scene->addChild(s);
    }
    return scene;
}

// The GL renderer queues work; reading one pixel waits for the frame.
void syncRenderer()
{
    SDL_Renderer* r = CCRenderer::sharedRenderer()->getSDLRenderer();
    if (!r) return;
    SDL_Rect one{0, 0, 1, 1};
    Uint32 pixel;
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA8888, &pixel, 4);
}

// Argument 0: OpenGL, 1: the software renderer (what machines without a
// graphics card draw with).
EngineDriver::Options rendererOptions(const benchmark::State& state)
{
    EngineDriver::Options o;
    o.renderer = state.range(0) == 1 ? "software" : "opengl";
    return o;
}

void runTransitionFrames(benchmark::State& state, const std::function<CCScene*(CCScene*)>& make)
{
    EngineDriver driver(rendererOptions(state));
    CCDirector::sharedDirector()->setAlwaysDraw(true);
    bool toA = false;
    auto start = [&]() {
        CCScene* next = toA ? busyScene(ccc3(250, 230, 140), ccc3(220, 90, 60))
                            : busyScene(ccc3(120, 190, 250), ccc3(40, 80, 160));
        toA = !toA;
        CCDirector::sharedDirector()->replaceScene(make(next));
        driver.advance(1);
    };
    driver.run(busyScene(ccc3(250, 230, 140), ccc3(220, 90, 60)));
    start();
    for (auto _ : state) {
        if (!driver.scene()->isTransition()) {
            state.PauseTiming();
            start();
            state.ResumeTiming();
        }
        driver.advance(1);
        syncRenderer();
    }
    state.SetLabel(CCRenderer::sharedRenderer()->getName());
    CCDirector::sharedDirector()->setAlwaysDraw(false);
}

void BM_FramePageTurnTransition(benchmark::State& state)
{
    runTransitionFrames(state, [](CCScene* s) { return CCTransitionPageTurn::create(0.5f, s, false); });
}
BENCHMARK(BM_FramePageTurnTransition)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FrameCrossFadeTransition(benchmark::State& state)
{
    runTransitionFrames(state, [](CCScene* s) { return CCTransitionCrossFade::create(0.5f, s); });
}
BENCHMARK(BM_FrameCrossFadeTransition)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FrameProgressInOutTransition(benchmark::State& state)
{
    runTransitionFrames(state, [](CCScene* s) { return CCTransitionProgressInOut::create(0.5f, s); });
}
BENCHMARK(BM_FrameProgressInOutTransition)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RenderTexturePngSave(benchmark::State& state)
{
    EngineDriver driver;
    driver.run(busyScene(ccc3(250, 230, 140), ccc3(220, 90, 60)));
    CCRenderTexture* rt = CCRenderTexture::create(1024, 768);
    rt->retain();
    rt->beginWithClear(1, 1, 1, 1);
    driver.scene()->visit();
    rt->end();
    for (auto _ : state) {
        if (!rt->saveToFile("bench.png", kCCImageFormatPNG)) state.SkipWithError("saving failed");
    }
    rt->release();
}
BENCHMARK(BM_RenderTexturePngSave)->Unit(benchmark::kMillisecond);

}  // namespace
