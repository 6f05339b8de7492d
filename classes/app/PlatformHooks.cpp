#include "app/PlatformHooks.h"

#include <SDL.h>

#include "cocos2d.h"

USING_NS_CC;

void openUrl(const char* url)
{
    if (!url || !*url) return;
    CCLog("openUrl: %s", url);
    // SDL hands the address to the desktop's opener (xdg-open) as one
    // argument, without a shell in between.
    SDL_OpenURL(url);
}

std::string getPushToken() { return ""; }

void saveImageToPhotoAlbum(const char*) {}

void showPlatformOverlay(int, int) {}

void hidePlatformOverlay() {}
