#ifndef NUMIKO_ENGINE_AUDIO_SIMPLEAUDIOENGINE_H
#define NUMIKO_ENGINE_AUDIO_SIMPLEAUDIOENGINE_H

namespace CocosDenshion {

// Sound effects and one background music track over SDL2_mixer. File names
// go through the engine's search paths. Without a sound device the engine
// falls back to SDL's silent "dummy" driver: everything keeps working (ids,
// loops, stopping), only nothing is heard. Nothing here ever fails the
// program; a missing or unreadable file is logged and ignored. Main thread only.
//
// The device is closed once nothing has sounded (played, or paused and able
// to resume) for getQuietAfter seconds, and opened again by the next sound:
// while it is open, its thread wakes for every buffer it mixes, silence
// included. Decoded effects stay loaded meanwhile; a track that is not
// playing is loaded again when played.
class SimpleAudioEngine {
public:
    static SimpleAudioEngine* sharedEngine();
    // Stops every sound, frees what was loaded and closes the device.
    static void end();

    void preloadBackgroundMusic(const char* pszFilePath);
    void playBackgroundMusic(const char* pszFilePath, bool bLoop = false);
    void stopBackgroundMusic(bool bReleaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool willPlayBackgroundMusic();
    bool isBackgroundMusicPlaying();

    // 0.0 (silent) .. 1.0 (full).
    float getBackgroundMusicVolume();
    void setBackgroundMusicVolume(float volume);
    float getEffectsVolume();
    void setEffectsVolume(float volume);

    // Returns the id of this playing (0 when it could not be played); the
    // id stays unique, so stopping an effect that has already ended never
    // touches a later sound on the same channel.
    unsigned int playEffect(const char* pszFilePath, bool bLoop = false);
    void pauseEffect(unsigned int nSoundId);
    void pauseAllEffects();
    void resumeEffect(unsigned int nSoundId);
    void resumeAllEffects();
    void stopEffect(unsigned int nSoundId);
    void stopAllEffects();
    void preloadEffect(const char* pszFilePath);
    void unloadEffect(const char* pszFilePath);

    // Not in the 2.x API, for tests and diagnostics: whether the effect with
    // this id is still sounding (or paused), and the SDL audio driver last
    // used ("dummy" without a device, "" when even that failed).
    bool isEffectPlaying(unsigned int nSoundId);
    const char* getAudioDriverName();
    // Whether the device is open now (its thread running).
    bool isDeviceOpen();
    // Seconds without a sound after which the device is closed.
    static constexpr double kDefaultQuietAfter = 3.0;
    static void setQuietAfter(double seconds);
    // Loaded effects stay in memory (decoded samples) so that they start at
    // once. Each call starts a new period and frees the effects preloaded or
    // played neither in this period nor in the one before, unless they are
    // sounding; one asked for again loads again. The director calls it after
    // each scene change that leaves a scene for good, so the sounds of the
    // screen now shown and of the one before stay.
    void releaseUnusedEffects();
    unsigned int loadedEffectCount();

protected:
    SimpleAudioEngine();
    ~SimpleAudioEngine();
    static void releaseAfterSceneChange();

private:
    struct Impl;
    Impl* m_impl;
};

}  // namespace CocosDenshion

#endif
