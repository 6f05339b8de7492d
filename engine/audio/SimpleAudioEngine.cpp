#include "SimpleAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "platform/CCLibraryLoader.h"

namespace CocosDenshion {

namespace {

SimpleAudioEngine* s_engine = nullptr;

// SDL2_mixer is loaded when the sound device is first opened, not linked:
// linked, it and the codec libraries it needs (FluidSynth, JACK, FLAC, ...)
// would be loaded and relocated at every start of the program, before screens
// that play no sound.
// A hand-wrapped list the formatter cannot settle on.
// clang-format off
#define NUMIKO_MIXER_FUNCTIONS(X)                                                                                \
    X(Init) X(Quit) X(OpenAudio) X(CloseAudio) X(AllocateChannels) X(Volume) X(VolumeMusic) X(HaltChannel)     \
    X(HaltMusic) X(FreeChunk) X(FreeMusic) X(LoadWAV) X(LoadMUS) X(PlayMusic) X(PlayChannel) X(Playing) X(Pause) \
    X(Resume) X(PauseMusic) X(ResumeMusic) X(RewindMusic) X(PlayingMusic) X(PausedMusic) X(GetChunk)
// clang-format on

struct Mixer {
#define NUMIKO_MIXER_POINTER(name) decltype(&::Mix_##name) name = nullptr;
    NUMIKO_MIXER_FUNCTIONS(NUMIKO_MIXER_POINTER)
#undef NUMIKO_MIXER_POINTER
};

// The library's functions, or nullptr when it cannot be loaded (logged once).
// Every call below runs only while the device is open, i.e. after this
// succeeded.
const Mixer* mixer = nullptr;

bool loadMixer()
{
    static Mixer loaded;
    static bool tried = false;
    if (mixer || tried) return mixer != nullptr;
    tried = true;
    void* library = cocos2d::openFirstLibrary({"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"});
    if (!library) {
        cocos2d::CCLog("Sound: SDL2_mixer cannot be loaded (%s); sounds are ignored", dlerror());
        return false;
    }
    bool complete = true;
#define NUMIKO_MIXER_FIND(name)                                                          \
    loaded.name = reinterpret_cast<decltype(loaded.name)>(dlsym(library, "Mix_" #name)); \
    complete = complete && loaded.name != nullptr;
    NUMIKO_MIXER_FUNCTIONS(NUMIKO_MIXER_FIND)
#undef NUMIKO_MIXER_FIND
    if (!complete) {
        cocos2d::CCLog("Sound: SDL2_mixer lacks a function the program calls; sounds are ignored");
        return false;
    }
    mixer = &loaded;
    return true;
}

const int kInitialChannels = 16;
const int kMaxChannels = 256;

// The full path of an existing sound file, or "" (logged) when there is none.
std::string resolvePath(const char* name)
{
    if (!name || !*name) return std::string();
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

}  // namespace

struct SimpleAudioEngine::Impl {
    bool open = false;
    std::string driver;
    std::map<std::string, Mix_Chunk*> effects;      // by full path
    std::map<std::string, unsigned int> effectUse;  // the release period each was last asked for in
    unsigned int period = 0;
    std::vector<unsigned int> channelIds;  // the id playing on each channel
    unsigned int nextId = 1;
    Mix_Music* music = nullptr;
    std::string musicPath;
    bool musicStarted = false;
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;

    bool tryOpen()
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        if (mixer->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        return true;
    }

    void openDevice()
    {
        if (!loadMixer()) return;
        mixer->Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_FLAC);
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
        mixer->AllocateChannels(kInitialChannels);
        channelIds.assign(kInitialChannels, 0);
        mixer->Volume(-1, toMixVolume(effectsVolume));
        mixer->VolumeMusic(toMixVolume(musicVolume));
    }

    void closeDevice()
    {
        if (!open) return;
        mixer->HaltChannel(-1);
        mixer->HaltMusic();
        for (auto& e : effects) mixer->FreeChunk(e.second);
        effects.clear();
        effectUse.clear();
        if (music) mixer->FreeMusic(music);
        music = nullptr;
        musicPath.clear();
        mixer->CloseAudio();
        mixer->Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        open = false;
    }

    Mix_Chunk* chunkFor(const char* name)
    {
        std::string path = resolvePath(name);
        if (path.empty()) return nullptr;
        effectUse[path] = period;
        auto it = effects.find(path);
        if (it != effects.end()) return it->second;
        Mix_Chunk* chunk = mixer->LoadWAV(path.c_str());
        if (!chunk) {
            cocos2d::CCLog("Sound: cannot load effect \"%s\": %s", name, SDL_GetError());
            return nullptr;
        }
        effects[path] = chunk;
        return chunk;
    }

    bool loadMusic(const char* name)
    {
        std::string path = resolvePath(name);
        if (path.empty()) return false;
        if (music && path == musicPath) return true;
        Mix_Music* loaded = mixer->LoadMUS(path.c_str());
        if (!loaded) {
            cocos2d::CCLog("Sound: cannot load music \"%s\": %s", name, SDL_GetError());
            return false;
        }
        if (music) {
            mixer->HaltMusic();
            mixer->FreeMusic(music);
        }
        music = loaded;
        musicPath = path;
        musicStarted = false;
        return true;
    }

    // Whether a channel is playing (or paused on) these samples.
    bool sounding(Mix_Chunk* chunk)
    {
        for (size_t ch = 0; ch < channelIds.size(); ++ch) {
            if (mixer->GetChunk(static_cast<int>(ch)) == chunk && mixer->Playing(static_cast<int>(ch))) return true;
        }
        return false;
    }

    void releaseUnused()
    {
        for (auto it = effects.begin(); it != effects.end();) {
            auto use = effectUse.find(it->first);
            if ((use != effectUse.end() && period - use->second < 2) || sounding(it->second)) {
                ++it;
                continue;
            }
            mixer->FreeChunk(it->second);
            if (use != effectUse.end()) effectUse.erase(use);
            it = effects.erase(it);
        }
        ++period;
    }

    // The channel still playing (or paused on) this id, or -1.
    int channelOf(unsigned int id)
    {
        if (id == 0) return -1;
        for (size_t ch = 0; ch < channelIds.size(); ++ch) {
            if (channelIds[ch] == id) return mixer->Playing(static_cast<int>(ch)) ? static_cast<int>(ch) : -1;
        }
        return -1;
    }
};

SimpleAudioEngine* SimpleAudioEngine::sharedEngine()
{
    if (!s_engine) s_engine = new SimpleAudioEngine();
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
    cocos2d::CCDirector::addReleaseHook(&SimpleAudioEngine::releaseAfterSceneChange);
}

SimpleAudioEngine::~SimpleAudioEngine()
{
    cocos2d::CCDirector::removeReleaseHook(&SimpleAudioEngine::releaseAfterSceneChange);
    m_impl->closeDevice();
    delete m_impl;
}

void SimpleAudioEngine::releaseAfterSceneChange()
{
    if (s_engine) s_engine->releaseUnusedEffects();
}

void SimpleAudioEngine::releaseUnusedEffects()
{
    if (m_impl->open) m_impl->releaseUnused();
}

unsigned int SimpleAudioEngine::loadedEffectCount() { return static_cast<unsigned int>(m_impl->effects.size()); }

const char* SimpleAudioEngine::getAudioDriverName() { return m_impl->driver.c_str(); }

void SimpleAudioEngine::preloadBackgroundMusic(const char* pszFilePath)
{
    if (m_impl->open) m_impl->loadMusic(pszFilePath);
}

void SimpleAudioEngine::playBackgroundMusic(const char* pszFilePath, bool bLoop)
{
    if (!m_impl->open || !m_impl->loadMusic(pszFilePath)) return;
    if (mixer->PlayMusic(m_impl->music, bLoop ? -1 : 0) != 0) {
        cocos2d::CCLog("Sound: cannot play music \"%s\": %s", pszFilePath, SDL_GetError());
        return;
    }
    m_impl->musicStarted = true;
}

void SimpleAudioEngine::stopBackgroundMusic(bool bReleaseData)
{
    if (!m_impl->open) return;
    mixer->HaltMusic();
    m_impl->musicStarted = false;
    if (bReleaseData && m_impl->music) {
        mixer->FreeMusic(m_impl->music);
        m_impl->music = nullptr;
        m_impl->musicPath.clear();
    }
}

void SimpleAudioEngine::pauseBackgroundMusic()
{
    if (m_impl->open) mixer->PauseMusic();
}

void SimpleAudioEngine::resumeBackgroundMusic()
{
    if (m_impl->open) mixer->ResumeMusic();
}

void SimpleAudioEngine::rewindBackgroundMusic()
{
    if (m_impl->open && m_impl->music && mixer->PlayingMusic()) mixer->RewindMusic();
}

bool SimpleAudioEngine::willPlayBackgroundMusic() { return m_impl->open && m_impl->music != nullptr; }

bool SimpleAudioEngine::isBackgroundMusicPlaying()
{
    return m_impl->open && mixer->PlayingMusic() && !mixer->PausedMusic();
}

float SimpleAudioEngine::getBackgroundMusicVolume() { return m_impl->musicVolume; }

void SimpleAudioEngine::setBackgroundMusicVolume(float volume)
{
    m_impl->musicVolume = std::min(1.0f, std::max(0.0f, volume));
    if (m_impl->open) mixer->VolumeMusic(toMixVolume(m_impl->musicVolume));
}

float SimpleAudioEngine::getEffectsVolume() { return m_impl->effectsVolume; }

void SimpleAudioEngine::setEffectsVolume(float volume)
{
    m_impl->effectsVolume = std::min(1.0f, std::max(0.0f, volume));
    if (m_impl->open) mixer->Volume(-1, toMixVolume(m_impl->effectsVolume));
}

unsigned int SimpleAudioEngine::playEffect(const char* pszFilePath, bool bLoop)
{
    if (!m_impl->open) return 0;
    Mix_Chunk* chunk = m_impl->chunkFor(pszFilePath);
    if (!chunk) return 0;
    int channel = mixer->PlayChannel(-1, chunk, bLoop ? -1 : 0);
    if (channel < 0) {
        // Every channel is busy: open more rather than drop the sound.
        int count = static_cast<int>(m_impl->channelIds.size());
        if (count < kMaxChannels) {
            count = std::min(kMaxChannels, count * 2);
            mixer->AllocateChannels(count);
            m_impl->channelIds.resize(count, 0);
            mixer->Volume(-1, toMixVolume(m_impl->effectsVolume));
            channel = mixer->PlayChannel(-1, chunk, bLoop ? -1 : 0);
        }
    }
    if (channel < 0 || channel >= static_cast<int>(m_impl->channelIds.size())) {
        cocos2d::CCLog("Sound: cannot play effect \"%s\": %s", pszFilePath, SDL_GetError());
        return 0;
    }
    unsigned int id = m_impl->nextId++;
    if (m_impl->nextId == 0) m_impl->nextId = 1;
    m_impl->channelIds[channel] = id;
    return id;
}

void SimpleAudioEngine::pauseEffect(unsigned int nSoundId)
{
    int ch = m_impl->channelOf(nSoundId);
    if (ch >= 0) mixer->Pause(ch);
}

void SimpleAudioEngine::pauseAllEffects()
{
    if (m_impl->open) mixer->Pause(-1);
}

void SimpleAudioEngine::resumeEffect(unsigned int nSoundId)
{
    int ch = m_impl->channelOf(nSoundId);
    if (ch >= 0) mixer->Resume(ch);
}

void SimpleAudioEngine::resumeAllEffects()
{
    if (m_impl->open) mixer->Resume(-1);
}

void SimpleAudioEngine::stopEffect(unsigned int nSoundId)
{
    int ch = m_impl->channelOf(nSoundId);
    if (ch >= 0) {
        mixer->HaltChannel(ch);
        m_impl->channelIds[ch] = 0;
    }
}

void SimpleAudioEngine::stopAllEffects()
{
    if (!m_impl->open) return;
    mixer->HaltChannel(-1);
    std::fill(m_impl->channelIds.begin(), m_impl->channelIds.end(), 0u);
}

bool SimpleAudioEngine::isEffectPlaying(unsigned int nSoundId)
{
    return m_impl->open && m_impl->channelOf(nSoundId) >= 0;
}

void SimpleAudioEngine::preloadEffect(const char* pszFilePath)
{
    if (m_impl->open) m_impl->chunkFor(pszFilePath);
}

void SimpleAudioEngine::unloadEffect(const char* pszFilePath)
{
    if (!m_impl->open) return;
    std::string path = resolvePath(pszFilePath);
    auto it = m_impl->effects.find(path);
    if (it == m_impl->effects.end()) return;
    // Stop the channels playing it before the samples go away.
    for (size_t ch = 0; ch < m_impl->channelIds.size(); ++ch) {
        if (mixer->GetChunk(static_cast<int>(ch)) == it->second && mixer->Playing(static_cast<int>(ch))) {
            mixer->HaltChannel(static_cast<int>(ch));
            m_impl->channelIds[ch] = 0;
        }
    }
    mixer->FreeChunk(it->second);
    m_impl->effects.erase(it);
    m_impl->effectUse.erase(path);
}

}  // namespace CocosDenshion
