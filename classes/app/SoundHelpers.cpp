/*
 * Passes sound requests to the shared SimpleAudioEngine, running each file name through
 * platformSoundName first, so that preloading and playing ask for the same file. An effect is
 * stopped by the id playEffectHelper returned; background music has no id and is stopped as a
 * whole.
 */
#include "app/SoundHelpers.h"

#include "SimpleAudioEngine.h"
#include "app/Globals.h"

using CocosDenshion::SimpleAudioEngine;

std::string platformSoundName(std::string name)
{
    static const std::string mp3 = ".mp3";
    // The length test must come first: the sizes are unsigned, so the subtraction would wrap round
    // for a shorter name. "click.mp3" has 9 bytes, so the compare starts at byte 5 and the erase
    // leaves "click".
    if (name.size() >= mp3.size() && name.compare(name.size() - mp3.size(), mp3.size(), mp3) == 0) {
        name.erase(name.size() - mp3.size());
    }
    if (deviceType == "iphone" || deviceType == "ipad") {
        name += ".mp3";
    } else if (deviceType == "android") {
        name += ".ogg";
    } else if (deviceType == "windows") {
        name += ".wav";
    }
    return name;
}

void preloadSoundHelper(std::string name, bool isMusic)
{
    const std::string file = platformSoundName(name);
    if (isMusic) {
        SimpleAudioEngine::sharedEngine()->preloadBackgroundMusic(file.c_str());
    } else {
        SimpleAudioEngine::sharedEngine()->preloadEffect(file.c_str());
    }
}

unsigned int playEffectHelper(std::string name, bool loop)
{
    const std::string file = platformSoundName(name);
    return SimpleAudioEngine::sharedEngine()->playEffect(file.c_str(), loop);
}

void playBackgroundMusicHelper(std::string name, bool loop)
{
    const std::string file = platformSoundName(name);
    SimpleAudioEngine::sharedEngine()->playBackgroundMusic(file.c_str(), loop);
}

void stopEffectHelper(unsigned int effectId) { SimpleAudioEngine::sharedEngine()->stopEffect(effectId); }

void stopAllEffectsHelper() { SimpleAudioEngine::sharedEngine()->stopAllEffects(); }

void stopBackgroundMusicHelper(bool releaseData)
{
    SimpleAudioEngine::sharedEngine()->stopBackgroundMusic(releaseData);
}
