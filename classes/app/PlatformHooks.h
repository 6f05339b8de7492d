// Small platform services other screens call.
#pragma once

#include <string>

// Opens a web page in the desktop's browser; the outcome is not reported.
void openUrl(const char* url);
// Push-notification token; the desktop has none.
std::string getPushToken();
// Hands a saved picture to the device's photo album; nothing on the desktop.
void saveImageToPhotoAlbum(const char* path);
// Show and hide a platform overlay; nothing on the desktop.
void showPlatformOverlay(int x, int y);
void hidePlatformOverlay();
