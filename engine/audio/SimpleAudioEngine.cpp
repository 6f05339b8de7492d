#include "SimpleAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "cocos2d.h"

namespace CocosDenshion {

namespace {

SimpleAudioEngine* s_engine = nullptr;

const int kInitialChannels = 16;
const int kMaxChannels = 256;

// The full path of an existing sound file, or "" (logged) when there is none.
std::string resolvePath(const char* name)
{
    if (!name || !*name)
        return std::string();
    cocos2d::CCFileUtils* files = cocos2d::CCFileUtils::sharedFileUtils();
    std::string path = files->fullPathForFilename(name);
    if (!files->isFileExist(path)) {
        cocos2d::CCLog("Sound: file not found: \"%s\"", name);
        return std::string();
    }
    return path;
}

int toMixVolume(float volume)
{
    volume = std::min(1.0f, std::max(0.0f, volume));
    return static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f);
}

} // namespace

struct SimpleAudioEngine::Impl {
    bool open = false;
    std::string driver;
    std::map<std::string, Mix_Chunk*> effects;   // by full path
    std::vector<unsigned int> channelIds;        // the id playing on each channel
    unsigned int nextId = 1;
    Mix_Music* music = nullptr;
    std::string musicPath;
    bool musicStarted = false;
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;

    bool tryOpen()
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        return true;
    }

    void openDevice()
    {
        Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_FLAC);
        if (!tryOpen()) {
            cocos2d::CCLog("Sound: no audio device (%s); continuing silently", SDL_GetError());
            // The silent driver keeps timing, channels and callbacks real.
            SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
            if (!tryOpen()) {
                cocos2d::CCLog("Sound: the silent driver failed too (%s); sounds are ignored", SDL_GetError());
                return;
            }
        }
        open = true;
        const char* name = SDL_GetCurrentAudioDriver();
        driver = name ? name : "";
        Mix_AllocateChannels(kInitialChannels);
        channelIds.assign(kInitialChannels, 0);
        Mix_Volume(-1, toMixVolume(effectsVolume));
        Mix_VolumeMusic(toMixVolume(musicVolume));
    }

    void closeDevice()
    {
        if (!open)
            return;
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& e : effects)
            Mix_FreeChunk(e.second);
        effects.clear();
        if (music)
            Mix_FreeMusic(music);
        music = nullptr;
        musicPath.clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        open = false;
    }

    Mix_Chunk* chunkFor(const char* name)
    {
        std::string path = resolvePath(name);
        if (path.empty())
            return nullptr;
        auto it = effects.find(path);
        if (it != effects.end())
            return it->second;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) {
            cocos2d::CCLog("Sound: cannot load effect \"%s\": %s", name, Mix_GetError());
            return nullptr;
        }
        effects[path] = chunk;
        return chunk;
    }

    bool loadMusic(const char* name)
    {
        std::string path = resolvePath(name);
        if (path.empty())
            return false;
        if (music && path == musicPath)
            return true;
        Mix_Music* loaded = Mix_LoadMUS(path.c_str());
        if (!loaded) {
            cocos2d::CCLog("Sound: cannot load music \"%s\": %s", name, Mix_GetError());
            return false;
        }
        if (music) {
            Mix_HaltMusic();
            Mix_FreeMusic(music);
        }
        music = loaded;
        musicPath = path;
        musicStarted = false;
        return true;
    }

    // The channel still playing (or paused on) this id, or -1.
    int channelOf(unsigned int id)
    {
        if (id == 0)
            return -1;
        for (size_t ch = 0; ch < channelIds.size(); ++ch) {
            if (channelIds[ch] == id)
                return Mix_Playing(static_cast<int>(ch)) ? static_cast<int>(ch) : -1;
        }
        return -1;
    }
};

SimpleAudioEngine* SimpleAudioEngine::sharedEngine()
{
    if (!s_engine)
        s_engine = new SimpleAudioEngine();
    return s_engine;
}

void SimpleAudioEngine::end()
{
    delete s_engine;
    s_engine = nullptr;
}

SimpleAudioEngine::SimpleAudioEngine() : m_impl(new Impl)
{
    m_impl->openDevice();
}

SimpleAudioEngine::~SimpleAudioEngine()
{
    m_impl->closeDevice();
    delete m_impl;
}

const char* SimpleAudioEngine::getAudioDriverName()
{
    return m_impl->driver.c_str();
}

void SimpleAudioEngine::preloadBackgroundMusic(const char* pszFilePath)
{
    if (m_impl->open)
        m_impl->loadMusic(pszFilePath);
}

void SimpleAudioEngine::playBackgroundMusic(const char* pszFilePath, bool bLoop)
{
    if (!m_impl->open || !m_impl->loadMusic(pszFilePath))
        return;
    if (Mix_PlayMusic(m_impl->music, bLoop ? -1 : 0) != 0) {
        cocos2d::CCLog("Sound: cannot play music \"%s\": %s", pszFilePath, Mix_GetError());
        return;
    }
    m_impl->musicStarted = true;
}

void SimpleAudioEngine::stopBackgroundMusic(bool bReleaseData)
{
    if (!m_impl->open)
        return;
    Mix_HaltMusic();
    m_impl->musicStarted = false;
    if (bReleaseData && m_impl->music) {
        Mix_FreeMusic(m_impl->music);
        m_impl->music = nullptr;
        m_impl->musicPath.clear();
    }
}

void SimpleAudioEngine::pauseBackgroundMusic()
{
    if (m_impl->open)
        Mix_PauseMusic();
}

void SimpleAudioEngine::resumeBackgroundMusic()
{
    if (m_impl->open)
        Mix_ResumeMusic();
}

void SimpleAudioEngine::rewindBackgroundMusic()
{
    if (m_impl->open && m_impl->music && Mix_PlayingMusic())
        Mix_RewindMusic();
}

bool SimpleAudioEngine::willPlayBackgroundMusic()
{
    return m_impl->open && m_impl->music != nullptr;
}

bool SimpleAudioEngine::isBackgroundMusicPlaying()
{
    return m_impl->open && Mix_PlayingMusic() && !Mix_PausedMusic();
}

float SimpleAudioEngine::getBackgroundMusicVolume()
{
    return m_impl->musicVolume;
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume)
{
    m_impl->musicVolume = std::min(1.0f, std::max(0.0f, volume));
    if (m_impl->open)
        Mix_VolumeMusic(toMixVolume(m_impl->musicVolume));
}

float SimpleAudioEngine::getEffectsVolume()
{
    return m_impl->effectsVolume;
}

void SimpleAudioEngine::setEffectsVolume(float volume)
{
    m_impl->effectsVolume = std::min(1.0f, std::max(0.0f, volume));
    if (m_impl->open)
        Mix_Volume(-1, toMixVolume(m_impl->effectsVolume));
}

unsigned int SimpleAudioEngine::playEffect(const char* pszFilePath, bool bLoop)
{
    if (!m_impl->open)
        return 0;
    Mix_Chunk* chunk = m_impl->chunkFor(pszFilePath);
    if (!chunk)
        return 0;
    int channel = Mix_PlayChannel(-1, chunk, bLoop ? -1 : 0);
    if (channel < 0) {
        // Every channel is busy: open more rather than drop the sound.
        int count = static_cast<int>(m_impl->channelIds.size());
        if (count < kMaxChannels) {
            count = std::min(kMaxChannels, count * 2);
            Mix_AllocateChannels(count);
            m_impl->channelIds.resize(count, 0);
            Mix_Volume(-1, toMixVolume(m_impl->effectsVolume));
            channel = Mix_PlayChannel(-1, chunk, bLoop ? -1 : 0);
        }
    }
    if (channel < 0 || channel >= static_cast<int>(m_impl->channelIds.size())) {
        cocos2d::CCLog("Sound: cannot play effect \"%s\": %s", pszFilePath, Mix_GetError());
        return 0;
    }
    unsigned int id = m_impl->nextId++;
    if (m_impl->nextId == 0)
        m_impl->nextId = 1;
    m_impl->channelIds[channel] = id;
    return id;
}

void SimpleAudioEngine::pauseEffect(unsigned int nSoundId)
{
    int ch = m_impl->channelOf(nSoundId);
    if (ch >= 0)
        Mix_Pause(ch);
}

void SimpleAudioEngine::pauseAllEffects()
{
    if (m_impl->open)
        Mix_Pause(-1);
}

void SimpleAudioEngine::resumeEffect(unsigned int nSoundId)
{
    int ch = m_impl->channelOf(nSoundId);
    if (ch >= 0)
        Mix_Resume(ch);
}

void SimpleAudioEngine::resumeAllEffects()
{
    if (m_impl->open)
        Mix_Resume(-1);
}

void SimpleAudioEngine::stopEffect(unsigned int nSoundId)
{
    int ch = m_impl->channelOf(nSoundId);
    if (ch >= 0) {
        Mix_HaltChannel(ch);
        m_impl->channelIds[ch] = 0;
    }
}

void SimpleAudioEngine::stopAllEffects()
{
    if (!m_impl->open)
        return;
    Mix_HaltChannel(-1);
    std::fill(m_impl->channelIds.begin(), m_impl->channelIds.end(), 0u);
}

bool SimpleAudioEngine::isEffectPlaying(unsigned int nSoundId)
{
    return m_impl->open && m_impl->channelOf(nSoundId) >= 0;
}

void SimpleAudioEngine::preloadEffect(const char* pszFilePath)
{
    if (m_impl->open)
        m_impl->chunkFor(pszFilePath);
}

void SimpleAudioEngine::unloadEffect(const char* pszFilePath)
{
    if (!m_impl->open)
        return;
    std::string path = resolvePath(pszFilePath);
    auto it = m_impl->effects.find(path);
    if (it == m_impl->effects.end())
        return;
    // Stop the channels playing it before the samples go away.
    for (size_t ch = 0; ch < m_impl->channelIds.size(); ++ch) {
        if (Mix_GetChunk(static_cast<int>(ch)) == it->second && Mix_Playing(static_cast<int>(ch))) {
            Mix_HaltChannel(static_cast<int>(ch));
            m_impl->channelIds[ch] = 0;
        }
    }
    Mix_FreeChunk(it->second);
    m_impl->effects.erase(it);
}

} // namespace CocosDenshion
