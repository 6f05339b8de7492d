// Every sound of the program is named with ".mp3"; these helpers put the
// platform's own ending on the name and hand it to the engine's sound player.
#pragma once

#include <string>

// Drops a trailing ".mp3" (exact case) and appends the ending of
// `deviceType`: ".mp3" on "iphone"/"ipad", ".ogg" on "android", ".wav" on
// "windows", nothing otherwise. Names shorter than four bytes keep all of
// their bytes and still get the ending.
std::string platformSoundName(std::string name);

void preloadSoundHelper(std::string name, bool isMusic);
unsigned int playEffectHelper(std::string name, bool loop);
void playBackgroundMusicHelper(std::string name, bool loop);
void stopEffectHelper(unsigned int effectId);
void stopAllEffectsHelper();
void stopBackgroundMusicHelper(bool releaseData);
