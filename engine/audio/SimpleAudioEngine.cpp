#include "SimpleAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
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
    X(Resume) X(PauseMusic) X(ResumeMusic) X(RewindMusic) X(PlayingMusic) X(PausedMusic) X(GetChunk) X(QuerySpec)
// clang-format on

struct Mixer {
#define NUMIKO_MIXER_POINTER(name) decltype(&::Mix_##name) name = nullptr;
    NUMIKO_MIXER_FUNCTIONS(NUMIKO_MIXER_POINTER)
#undef NUMIKO_MIXER_POINTER
};

// The library's functions, or nullptr when it cannot be loaded (logged once).
// Every call below runs only once a device could be opened, i.e. after this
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

std::atomic<double> s_quietAfter{SimpleAudioEngine::kDefaultQuietAfter};

// The format the device mixes in; decoded effects are in it.
struct DeviceFormat {
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    bool operator==(const DeviceFormat& o) const
    {
        return frequency == o.frequency && format == o.format && channels == o.channels;
    }
};

}  // namespace

// An open device has a thread of SDL's that wakes for every buffer it mixes
// (43 times a second), sounding or not, and pausing it does not stop that.
// So the device is closed once nothing has sounded for a while and opened
// again for the next sound; the decoded effects stay. The watcher thread
// that closes it sleeps without a deadline while the device is closed.
struct SimpleAudioEngine::Impl {
    // Guards every mixer call and everything below: the watcher closes the
    // device from its own thread.
    std::mutex lock;
    std::condition_variable wake;
    std::thread watcher;
    bool quit = false;

    bool usable = false;      // a device could be opened: sounds play
    bool deviceOpen = false;  // the device is open now (its thread runs)
    bool audioInitialised = false;
    bool mixerInitialised = false;
    DeviceFormat decodedFor;  // the format of the effects loaded
    std::chrono::steady_clock::time_point lastHeard;
    std::string driver;
    std::map<std::string, Mix_Chunk*> effects;      // by full path
    std::map<std::string, unsigned int> effectUse;  // the release period each was last asked for in
    unsigned int period = 0;
    std::vector<unsigned int> channelIds;  // the id playing on each channel
    unsigned int nextId = 1;
    Mix_Music* music = nullptr;
    // The track last loaded; kept while the device is closed (the track is
    // loaded again when played).
    std::string musicPath;
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;

    bool tryOpen()
    {
        if (!audioInitialised) {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
            audioInitialised = true;
        }
        if (mixer->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            audioInitialised = false;
            return false;
        }
        return true;
    }

    // Opens the device, the first time or again after a quiet spell.
    bool openDevice()
    {
        if (deviceOpen) return true;
        if (!loadMixer()) return false;
        if (!mixerInitialised) {
            mixer->Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_FLAC);
            mixerInitialised = true;
        }
        if (!tryOpen()) {
            cocos2d::CCLog("Sound: no audio device (%s); continuing silently", SDL_GetError());
            // The silent driver keeps timing, channels and callbacks real.
            SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
            if (!tryOpen()) {
                cocos2d::CCLog("Sound: the silent driver failed too (%s); sounds are ignored", SDL_GetError());
                return false;
            }
        }
        deviceOpen = true;
        usable = true;
        lastHeard = std::chrono::steady_clock::now();
        const char* name = SDL_GetCurrentAudioDriver();
        driver = name ? name : "";
        DeviceFormat now;
        mixer->QuerySpec(&now.frequency, &now.format, &now.channels);
        if (!(now == decodedFor)) {
            // Effects decoded for another format would sound wrong: they are
            // decoded again when asked for.
            for (auto& e : effects) mixer->FreeChunk(e.second);
            effects.clear();
            decodedFor = now;
        }
        mixer->AllocateChannels(kInitialChannels);
        channelIds.assign(kInitialChannels, 0);
        mixer->Volume(-1, toMixVolume(effectsVolume));
        mixer->VolumeMusic(toMixVolume(musicVolume));
        wake.notify_all();
        return true;
    }

    // Something is about to sound: the device must be open, and the quiet
    // spell starts again.
    bool hear()
    {
        if (!usable || !openDevice()) return false;
        lastHeard = std::chrono::steady_clock::now();
        return true;
    }

    // Whether any channel or the music is playing or paused (a paused sound
    // can be resumed, so it keeps the device).
    bool anythingSounding() { return deviceOpen && (mixer->Playing(-1) > 0 || mixer->PlayingMusic()); }

    // Closes the device, keeping the decoded effects; a track that is not
    // playing is freed and loaded again when played.
    void closeQuietly()
    {
        if (!deviceOpen) return;
        if (music) mixer->FreeMusic(music);
        music = nullptr;
        mixer->CloseAudio();
        std::fill(channelIds.begin(), channelIds.end(), 0u);
        deviceOpen = false;
    }

    void watch()
    {
        std::unique_lock<std::mutex> hold(lock);
        while (!quit) {
            if (!deviceOpen) {
                wake.wait(hold, [this] { return quit || deviceOpen; });
                continue;
            }
            const auto now = std::chrono::steady_clock::now();
            const auto quietFor = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(s_quietAfter.load()));
            if (anythingSounding()) lastHeard = now;
            if (now - lastHeard < quietFor) {
                wake.wait_until(hold, lastHeard + quietFor);
                continue;
            }
            closeQuietly();
        }
    }

    void startWatcher()
    {
        if (watcher.joinable()) return;
        watcher = std::thread([this] { watch(); });
    }

    void stopWatcher()
    {
        {
            std::lock_guard<std::mutex> hold(lock);
            quit = true;
        }
        wake.notify_all();
        if (watcher.joinable()) watcher.join();
    }

    void closeDevice()
    {
        if (!usable) return;
        if (deviceOpen) {
            mixer->HaltChannel(-1);
            mixer->HaltMusic();
        }
        for (auto& e : effects) mixer->FreeChunk(e.second);
        effects.clear();
        effectUse.clear();
        if (music) mixer->FreeMusic(music);
        music = nullptr;
        musicPath.clear();
        if (deviceOpen) mixer->CloseAudio();
        deviceOpen = false;
        mixer->Quit();
        if (audioInitialised) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioInitialised = false;
        mixerInitialised = false;
        usable = false;
    }

    // The decoded samples of an effect, decoded now when they are not
    // loaded yet (which needs the device open).
    Mix_Chunk* chunkFor(const char* name)
    {
        std::string path = resolvePath(name);
        if (path.empty()) return nullptr;
        effectUse[path] = period;
        auto it = effects.find(path);
        if (it != effects.end()) return it->second;
        if (!hear()) return nullptr;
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
        if (path.empty() || !hear()) return false;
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
        return true;
    }

    // Whether a channel is playing (or paused on) these samples.
    bool sounding(Mix_Chunk* chunk)
    {
        if (!deviceOpen) return false;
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
        if (id == 0 || !deviceOpen) return -1;
        for (size_t ch = 0; ch < channelIds.size(); ++ch) {
            if (channelIds[ch] == id) return mixer->Playing(static_cast<int>(ch)) ? static_cast<int>(ch) : -1;
        }
        return -1;
    }
};

namespace {
using Hold = std::lock_guard<std::mutex>;
}  // namespace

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

void SimpleAudioEngine::setQuietAfter(double seconds)
{
    s_quietAfter = seconds > 0 ? seconds : 0;
    if (s_engine) s_engine->m_impl->wake.notify_all();
}

SimpleAudioEngine::SimpleAudioEngine() : m_impl(new Impl)
{
    if (m_impl->openDevice()) m_impl->startWatcher();
    cocos2d::CCDirector::addReleaseHook(&SimpleAudioEngine::releaseAfterSceneChange);
}

SimpleAudioEngine::~SimpleAudioEngine()
{
    cocos2d::CCDirector::removeReleaseHook(&SimpleAudioEngine::releaseAfterSceneChange);
    m_impl->stopWatcher();
    m_impl->closeDevice();
    delete m_impl;
}

void SimpleAudioEngine::releaseAfterSceneChange()
{
    if (s_engine) s_engine->releaseUnusedEffects();
}

void SimpleAudioEngine::releaseUnusedEffects()
{
    Hold hold(m_impl->lock);
    if (m_impl->usable) m_impl->releaseUnused();
}

unsigned int SimpleAudioEngine::loadedEffectCount()
{
    Hold hold(m_impl->lock);
    return static_cast<unsigned int>(m_impl->effects.size());
}

const char* SimpleAudioEngine::getAudioDriverName()
{
    Hold hold(m_impl->lock);
    return m_impl->driver.c_str();
}

bool SimpleAudioEngine::isDeviceOpen()
{
    Hold hold(m_impl->lock);
    return m_impl->deviceOpen;
}

void SimpleAudioEngine::preloadBackgroundMusic(const char* pszFilePath)
{
    Hold hold(m_impl->lock);
    m_impl->loadMusic(pszFilePath);
}

void SimpleAudioEngine::playBackgroundMusic(const char* pszFilePath, bool bLoop)
{
    Hold hold(m_impl->lock);
    if (!m_impl->loadMusic(pszFilePath)) return;
    if (mixer->PlayMusic(m_impl->music, bLoop ? -1 : 0) != 0)
        cocos2d::CCLog("Sound: cannot play music \"%s\": %s", pszFilePath, SDL_GetError());
}

void SimpleAudioEngine::stopBackgroundMusic(bool bReleaseData)
{
    Hold hold(m_impl->lock);
    if (m_impl->deviceOpen) mixer->HaltMusic();
    if (bReleaseData) {
        if (m_impl->music) mixer->FreeMusic(m_impl->music);
        m_impl->music = nullptr;
        m_impl->musicPath.clear();
    }
}

void SimpleAudioEngine::pauseBackgroundMusic()
{
    Hold hold(m_impl->lock);
    if (m_impl->deviceOpen) mixer->PauseMusic();
}

void SimpleAudioEngine::resumeBackgroundMusic()
{
    Hold hold(m_impl->lock);
    // Paused music keeps the device open; closed, there is nothing to resume.
    if (m_impl->deviceOpen && mixer->PausedMusic()) {
        m_impl->hear();
        mixer->ResumeMusic();
    }
}

void SimpleAudioEngine::rewindBackgroundMusic()
{
    Hold hold(m_impl->lock);
    if (m_impl->deviceOpen && m_impl->music && mixer->PlayingMusic()) mixer->RewindMusic();
}

bool SimpleAudioEngine::willPlayBackgroundMusic()
{
    Hold hold(m_impl->lock);
    return m_impl->usable && !m_impl->musicPath.empty();
}

bool SimpleAudioEngine::isBackgroundMusicPlaying()
{
    Hold hold(m_impl->lock);
    return m_impl->deviceOpen && mixer->PlayingMusic() && !mixer->PausedMusic();
}

float SimpleAudioEngine::getBackgroundMusicVolume()
{
    Hold hold(m_impl->lock);
    return m_impl->musicVolume;
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume)
{
    Hold hold(m_impl->lock);
    m_impl->musicVolume = std::min(1.0f, std::max(0.0f, volume));
    if (m_impl->deviceOpen) mixer->VolumeMusic(toMixVolume(m_impl->musicVolume));
}

float SimpleAudioEngine::getEffectsVolume()
{
    Hold hold(m_impl->lock);
    return m_impl->effectsVolume;
}

void SimpleAudioEngine::setEffectsVolume(float volume)
{
    Hold hold(m_impl->lock);
    m_impl->effectsVolume = std::min(1.0f, std::max(0.0f, volume));
    if (m_impl->deviceOpen) mixer->Volume(-1, toMixVolume(m_impl->effectsVolume));
}

unsigned int SimpleAudioEngine::playEffect(const char* pszFilePath, bool bLoop)
{
    Hold hold(m_impl->lock);
    // Opened first: opening again may find another format and let the
    // decoded effects go.
    if (!m_impl->hear()) return 0;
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
    Hold hold(m_impl->lock);
    int ch = m_impl->channelOf(nSoundId);
    if (ch >= 0) mixer->Pause(ch);
}

void SimpleAudioEngine::pauseAllEffects()
{
    Hold hold(m_impl->lock);
    if (m_impl->deviceOpen) mixer->Pause(-1);
}

void SimpleAudioEngine::resumeEffect(unsigned int nSoundId)
{
    Hold hold(m_impl->lock);
    int ch = m_impl->channelOf(nSoundId);
    if (ch >= 0) {
        m_impl->hear();
        mixer->Resume(ch);
    }
}

void SimpleAudioEngine::resumeAllEffects()
{
    Hold hold(m_impl->lock);
    if (!m_impl->deviceOpen) return;
    m_impl->hear();
    mixer->Resume(-1);
}

void SimpleAudioEngine::stopEffect(unsigned int nSoundId)
{
    Hold hold(m_impl->lock);
    int ch = m_impl->channelOf(nSoundId);
    if (ch >= 0) {
        mixer->HaltChannel(ch);
        m_impl->channelIds[ch] = 0;
    }
}

void SimpleAudioEngine::stopAllEffects()
{
    Hold hold(m_impl->lock);
    if (!m_impl->deviceOpen) return;
    mixer->HaltChannel(-1);
    std::fill(m_impl->channelIds.begin(), m_impl->channelIds.end(), 0u);
}

bool SimpleAudioEngine::isEffectPlaying(unsigned int nSoundId)
{
    Hold hold(m_impl->lock);
    return m_impl->channelOf(nSoundId) >= 0;
}

void SimpleAudioEngine::preloadEffect(const char* pszFilePath)
{
    Hold hold(m_impl->lock);
    if (m_impl->usable) m_impl->chunkFor(pszFilePath);
}

void SimpleAudioEngine::unloadEffect(const char* pszFilePath)
{
    Hold hold(m_impl->lock);
    if (!m_impl->usable) return;
    std::string path = resolvePath(pszFilePath);
    auto it = m_impl->effects.find(path);
    if (it == m_impl->effects.end()) return;
    // Stop the channels playing it before the samples go away.
    for (size_t ch = 0; m_impl->deviceOpen && ch < m_impl->channelIds.size(); ++ch) {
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
