// Shared set-up of the learning-tool tests: the engine without a window on a
// 1366 x 768 frame, the program's screen metrics following it, and small
// helpers to read pictures and render-texture pixels.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include <SDL.h>

#include "app/Globals.h"
#include "cocos2d.h"
#include "render/CCRenderer.h"
#include "testing/EngineDriver.h"
#include "../support/ScreenMetricsGuard.h"

namespace tools_test {

using numiko::testing::EngineDriver;

inline EngineDriver::Options driverOptions(bool software)
{
    EngineDriver::Options o;
    o.softwareRenderer = software;
    return o;
}

// The engine with the program's metrics for its design size; the desktop
// build runs as "windows".
class ToolSceneTest : public ::testing::Test {
protected:
    explicit ToolSceneTest(bool software = false) : ToolSceneTest(driverOptions(software)) {}
    explicit ToolSceneTest(const EngineDriver::Options& options) : driver(options)
    {
        const cocos2d::CCSize win = cocos2d::CCDirector::sharedDirector()->getWinSize();
        setScreenMetrics(win.width, win.height);
        deviceType = "windows";
    }
    ScreenMetricsGuard guard;
    EngineDriver driver;
};

inline unsigned alphaOf(unsigned rgba) { return rgba & 0xFF; }
inline unsigned redOf(unsigned rgba) { return rgba >> 24; }
inline unsigned greenOf(unsigned rgba) { return (rgba >> 16) & 0xFF; }
inline unsigned blueOf(unsigned rgba) { return (rgba >> 8) & 0xFF; }

// A pixel of a picture as 0xRRGGBBAA, y counted from the bottom row.
inline unsigned pixelFromBottom(cocos2d::CCImage* image, int x, int y)
{
    if (!image || x < 0 || y < 0 || x >= image->getWidth() || y >= image->getHeight()) return 0;
    return image->pixelAt(x, image->getHeight() - 1 - y);
}

inline unsigned canvasPixel(cocos2d::CCRenderTexture* canvas, int x, int y)
{
    cocos2d::CCImage* image = canvas ? canvas->newCCImage() : nullptr;
    const unsigned p = pixelFromBottom(image, x, y);
    if (image) image->release();
    return p;
}

// SDL's name of the renderer in use ("opengl", "software", ...).
inline std::string rendererName()
{
    SDL_RendererInfo info{};
    SDL_Renderer* renderer = cocos2d::CCRenderer::sharedRenderer()->getSDLRenderer();
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return "";
    return info.name;
}

// Whether the engine said that a picture could not be loaded.
inline bool missingPictureLogged(const EngineDriver& driver)
{
    return driver.logContains("couldn't add image") || driver.logContains("cannot load image");
}

inline std::string hex(unsigned v)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%08X", v);
    return buffer;
}

}  // namespace tools_test
