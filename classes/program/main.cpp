// The program's entry on the Linux desktop: names the window, sizes it from
// the screen's usable area and runs the engine's loop.
#include <SDL.h>

#include "program/AppDelegate.h"
#include "games/Coins.h"
#include "cocos2d.h"
#include "platform/NumikoConfig.h"

USING_NS_CC;

namespace {

// Room left for the window's caption bar above the usable area.
const int kCaptionHeight = 23;

// The usable display area without the caption. Without a display (headless
// runs) a 1366 × 768 frame results.
void usableArea(int& width, int& height)
{
    width = 1366;
    height = 792;
    if (numiko::Config::headless()) return;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    SDL_Rect whole;
    if (SDL_GetDisplayBounds(0, &whole) == 0) {
        width = whole.w;
        height = whole.h;
    }
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        width = usable.w;
        height = usable.h - kCaptionHeight;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

int main(int, char**)
{
    AppDelegate app;
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    view->setViewName("Numiko");
    int width = 0;
    int height = 0;
    usableArea(width, height);
    const CCSize frame = frameSizeForUsableArea(width, height);
    view->setFrameSize(frame.width, frame.height);
    CCLog("Window: usable area %d x %d, frame %.2f x %.2f", width, height, frame.width, frame.height);
    const int status = CCApplication::sharedApplication()->run();
    // A coin report still on its way gets a moment to arrive before the end.
    waitForCoinReports(5.0);
    return status;
}
