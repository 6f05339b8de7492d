// Sound over SDL2_mixer on a machine without a sound card: the engine must
// fall back to the silent driver and keep ids, loops and stops working.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "SimpleAudioEngine.h"
#include "cocos2d.h"
#include "testing/EngineDriver.h"

using CocosDenshion::SimpleAudioEngine;

namespace {

std::string makeTempDir()
{
    char pattern[] = "/tmp/numiko-audio-XXXXXX";
    const char* dir = mkdtemp(pattern);
    // Never fall back to a shared folder: it is removed after the tests.
    if (!dir) throw std::runtime_error("cannot make a temporary folder");
    return dir;
}

void put16(std::string& out, uint16_t v)
{
    out += char(v & 0xFF);
    out += char(v >> 8);
}
void put32(std::string& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Writes a 16-bit mono 22.05 kHz sine tone of the given length.
std::string writeTone(const std::string& dir, const std::string& name, int ms, double hz)
{
    const int rate = 22050;
    const int samples = rate * ms / 1000;
    std::string data;
    for (int i = 0; i < samples; ++i)
        put16(data, static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(2 * M_PI * hz * i / rate))));
    std::string wav = "RIFF";
    put32(wav, 36 + data.size());
    wav += "WAVEfmt ";
    put32(wav, 16);
    put16(wav, 1);
    put16(wav, 1);
    put32(wav, rate);
    put32(wav, rate * 2);
    put16(wav, 2);
    put16(wav, 16);
    wav += "data";
    put32(wav, data.size());
    wav += data;
    std::string path = dir + "/" + name;
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(wav.data(), 1, wav.size(), f);
    fclose(f);
    return path;
}

bool waitFor(const std::function<bool()>& done, int ms)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class AudioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = makeTempDir();
        shortTone_ = writeTone(dir_, "sound_short.wav", 120, 660);
        longTone_ = writeTone(dir_, "sound_long.wav", 400, 440);
    }
    static void TearDownTestSuite()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    void TearDown() override
    {
        SimpleAudioEngine::end();
        SimpleAudioEngine::setQuietAfter(SimpleAudioEngine::kDefaultQuietAfter);
    }

    static std::string dir_, shortTone_, longTone_;
};
std::string AudioTest::dir_, AudioTest::shortTone_, AudioTest::longTone_;

TEST_F(AudioTest, FallsBackToTheSilentDriverWhenNoDeviceOpens)
{
    // A driver that cannot exist stands for "no sound card here".
    setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
    SimpleAudioEngine* engine = SimpleAudioEngine::sharedEngine();
    EXPECT_STREQ(engine->getAudioDriverName(), "dummy");
    unsigned int id = engine->playEffect(shortTone_.c_str());
    EXPECT_NE(id, 0u) << "sounds still play (silently)";
    unsetenv("SDL_AUDIODRIVER");
}

// Peak absolute sample of SDL's "disk" driver output (raw signed 16-bit).
int peakOf(const std::string& rawPath)
{
    FILE* f = fopen(rawPath.c_str(), "rb");
    if (!f) return -1;
    int peak = 0;
    int16_t sample;
    while (fread(&sample, sizeof sample, 1, f) == 1) peak = std::max(peak, std::abs(static_cast<int>(sample)));
    fclose(f);
    return peak;
}

TEST_F(AudioTest, EffectsAreReallyMixedAtTheirVolume)
{
    // The disk driver writes what would have been heard to a file.
    struct Case {
        float volume;
        bool audible;
    };
    for (const Case& c : {Case{1.0f, true}, Case{0.0f, false}}) {
        const std::string raw = dir_ + "/out-" + std::to_string(c.volume) + ".raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
        SimpleAudioEngine* engine = SimpleAudioEngine::sharedEngine();
        ASSERT_STREQ(engine->getAudioDriverName(), "disk");
        engine->setEffectsVolume(c.volume);
        unsigned int id = engine->playEffect(longTone_.c_str());
        ASSERT_NE(id, 0u);
        EXPECT_TRUE(waitFor([&] { return !engine->isEffectPlaying(id); }, 3000));
        SimpleAudioEngine::end();
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_AUDIODRIVER");
        const int peak = peakOf(raw);
        if (c.audible)
            EXPECT_GT(peak, 2000) << "volume " << c.volume;
        else
            EXPECT_EQ(peak, 0) << "volume " << c.volume;
    }
}

TEST_F(AudioTest, EffectIdsLoopsAndStops)
{
    SimpleAudioEngine* engine = SimpleAudioEngine::sharedEngine();
    engine->preloadEffect(longTone_.c_str());
    unsigned int once = engine->playEffect(shortTone_.c_str(), false);
    unsigned int looped = engine->playEffect(shortTone_.c_str(), true);
    unsigned int other = engine->playEffect(longTone_.c_str(), true);
    ASSERT_NE(once, 0u);
    ASSERT_NE(looped, 0u);
    ASSERT_NE(other, 0u);
    EXPECT_NE(once, looped);
    EXPECT_NE(looped, other);

    // The single play ends by itself; the looped one goes on past its length.
    EXPECT_TRUE(waitFor([&] { return !engine->isEffectPlaying(once); }, 3000));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(engine->isEffectPlaying(looped));

    // Stopping one id leaves the others alone.
    engine->stopEffect(looped);
    EXPECT_FALSE(engine->isEffectPlaying(looped));
    EXPECT_TRUE(engine->isEffectPlaying(other));

    // A stale id never stops a later sound that took its channel.
    unsigned int next = engine->playEffect(shortTone_.c_str(), true);
    engine->stopEffect(looped);
    engine->stopEffect(once);
    EXPECT_TRUE(engine->isEffectPlaying(next));

    engine->pauseEffect(other);
    EXPECT_TRUE(engine->isEffectPlaying(other)) << "a paused effect can still be resumed or stopped";
    engine->resumeEffect(other);

    engine->stopAllEffects();
    EXPECT_FALSE(engine->isEffectPlaying(other));
    EXPECT_FALSE(engine->isEffectPlaying(next));
}

TEST_F(AudioTest, ManySimultaneousEffectsAllGetIds)
{
    SimpleAudioEngine* engine = SimpleAudioEngine::sharedEngine();
    std::vector<unsigned int> ids;
    for (int i = 0; i < 40; ++i) ids.push_back(engine->playEffect(longTone_.c_str(), true));
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_NE(ids[i], 0u) << "effect " << i;
        EXPECT_TRUE(engine->isEffectPlaying(ids[i])) << "effect " << i;
    }
    engine->stopAllEffects();
}

TEST_F(AudioTest, MissingOrBrokenFilesAreIgnored)
{
    SimpleAudioEngine* engine = SimpleAudioEngine::sharedEngine();
    const std::string broken = dir_ + "/broken.wav";
    FILE* f = fopen(broken.c_str(), "wb");
    fputs("not a sound", f);
    fclose(f);
    for (const std::string& name : {dir_ + "/missing.wav", broken, std::string()}) {
        EXPECT_EQ(engine->playEffect(name.c_str()), 0u) << name;
        engine->preloadEffect(name.c_str());
        engine->playBackgroundMusic(name.c_str(), true);
        EXPECT_FALSE(engine->isBackgroundMusicPlaying()) << name;
    }
    engine->stopEffect(0);
    engine->stopEffect(12345);
    engine->unloadEffect(broken.c_str());
}

TEST_F(AudioTest, BackgroundMusicPlaysLoopsAndReleases)
{
    SimpleAudioEngine* engine = SimpleAudioEngine::sharedEngine();
    engine->preloadBackgroundMusic(shortTone_.c_str());
    EXPECT_TRUE(engine->willPlayBackgroundMusic());
    engine->playBackgroundMusic(shortTone_.c_str(), true);
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(engine->isBackgroundMusicPlaying()) << "a looped track goes on past its length";

    engine->stopBackgroundMusic(false);
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    EXPECT_TRUE(engine->willPlayBackgroundMusic()) << "kept loaded";
    engine->stopBackgroundMusic(true);
    EXPECT_FALSE(engine->willPlayBackgroundMusic()) << "released";

    engine->playBackgroundMusic(shortTone_.c_str(), false);
    EXPECT_TRUE(waitFor([&] { return !engine->isBackgroundMusicPlaying(); }, 3000)) << "a single play ends by itself";
}

TEST_F(AudioTest, VolumesAreClampedAndKept)
{
    SimpleAudioEngine* engine = SimpleAudioEngine::sharedEngine();
    const float cases[][2] = {{0.5f, 0.5f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        engine->setEffectsVolume(c[0]);
        engine->setBackgroundMusicVolume(c[0]);
        EXPECT_FLOAT_EQ(engine->getEffectsVolume(), c[1]) << "set " << c[0];
        EXPECT_FLOAT_EQ(engine->getBackgroundMusicVolume(), c[1]) << "set " << c[0];
    }
}

TEST_F(AudioTest, UnloadingAPlayingEffectStopsItSafely)
{
    SimpleAudioEngine* engine = SimpleAudioEngine::sharedEngine();
    unsigned int id = engine->playEffect(longTone_.c_str(), true);
    ASSERT_TRUE(engine->isEffectPlaying(id));
    engine->unloadEffect(longTone_.c_str());
    EXPECT_FALSE(engine->isEffectPlaying(id));
    // Loaded again on demand.
    EXPECT_NE(engine->playEffect(longTone_.c_str(), false), 0u);
}

// Decoded effects stay for the screen now shown and the one before; those
// asked for in neither period go, unless they are sounding, and load again
// when asked for.
TEST_F(AudioTest, EffectsNotAskedForInTwoPeriodsAreFreedUnlessSounding)
{
    SimpleAudioEngine* engine = SimpleAudioEngine::sharedEngine();
    engine->preloadEffect(shortTone_.c_str());
    unsigned int looping = engine->playEffect(longTone_.c_str(), true);
    ASSERT_NE(looping, 0u);
    ASSERT_EQ(engine->loadedEffectCount(), 2u);

    engine->releaseUnusedEffects();
    engine->releaseUnusedEffects();
    EXPECT_EQ(engine->loadedEffectCount(), 2u) << "asked for in the period before the one just ended";
    engine->releaseUnusedEffects();
    EXPECT_EQ(engine->loadedEffectCount(), 1u) << "the preloaded effect went; the looping one still sounds";
    EXPECT_TRUE(engine->isEffectPlaying(looping));

    unsigned int again = engine->playEffect(shortTone_.c_str());
    EXPECT_NE(again, 0u) << "a freed effect loads again when played";
    EXPECT_TRUE(engine->isEffectPlaying(again));
    EXPECT_EQ(engine->loadedEffectCount(), 2u);

    engine->stopEffect(looping);
    engine->stopEffect(again);
    engine->releaseUnusedEffects();
    EXPECT_EQ(engine->loadedEffectCount(), 1u) << "the stopped looping effect went";
    engine->releaseUnusedEffects();
    engine->releaseUnusedEffects();
    EXPECT_EQ(engine->loadedEffectCount(), 0u) << "nothing asked for or sounding";
}

// The director releases them after a scene change that leaves a scene for
// good; a pushed scene keeps the sounds of the one below.
TEST_F(AudioTest, SceneChangesReleaseTheSoundsOfLeftScenes)
{
    numiko::testing::EngineDriver drv;
    SimpleAudioEngine* engine = SimpleAudioEngine::sharedEngine();
    drv.run(cocos2d::CCScene::create());
    engine->preloadEffect(shortTone_.c_str());
    drv.run(cocos2d::CCScene::create());
    // A push is a scene change like a replace.
    cocos2d::CCDirector::sharedDirector()->pushScene(cocos2d::CCScene::create());
    drv.advance(2);
    EXPECT_EQ(engine->loadedEffectCount(), 1u) << "kept for the screen shown and the one before";
    drv.run(cocos2d::CCScene::create());
    EXPECT_EQ(engine->loadedEffectCount(), 0u) << "asked for by neither";
}

// Whether SDL's thread of an open playback device runs in this process: it
// wakes for every buffer it mixes, silence included.
bool deviceThreadRunning()
{
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name.rfind("SDLAudioP", 0) == 0) return true;
    }
    return false;
}

// Nothing sounding for a while closes the device (its thread ends); the next
// sound opens it again and is heard, its effect still decoded, its id new.
TEST_F(AudioTest, TheDeviceClosesWhenQuietAndOpensAgainForTheNextSound)
{
    SimpleAudioEngine::setQuietAfter(0.2);
    const std::string raw = dir_ + "/after-quiet.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    SimpleAudioEngine* engine = SimpleAudioEngine::sharedEngine();
    ASSERT_STREQ(engine->getAudioDriverName(), "disk");
    unsigned int first = engine->playEffect(longTone_.c_str());
    ASSERT_NE(first, 0u);
    // SDL names the thread once it runs.
    EXPECT_TRUE(waitFor(deviceThreadRunning, 3000)) << "no device thread plays the first sound";
    EXPECT_TRUE(waitFor([&] { return !deviceThreadRunning(); }, 5000))
        << "the device's thread still runs 5 s after its only sound (0.4 s) with a quiet spell of 0.2 s";
    EXPECT_FALSE(engine->isDeviceOpen());
    EXPECT_FALSE(engine->isEffectPlaying(first));
    EXPECT_EQ(engine->loadedEffectCount(), 1u) << "the decoded effect stays through the quiet spell";

    unsigned int second = engine->playEffect(longTone_.c_str());
    EXPECT_NE(second, 0u) << "the next sound opens the device again";
    EXPECT_NE(second, first);
    EXPECT_TRUE(engine->isEffectPlaying(second));
    EXPECT_TRUE(waitFor(deviceThreadRunning, 3000)) << "no device thread plays the second sound";
    EXPECT_TRUE(waitFor([&] { return !engine->isEffectPlaying(second); }, 3000));
    SimpleAudioEngine::end();
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_AUDIODRIVER");
    // The disk driver starts its file anew when the device opens: what it
    // holds was mixed after the quiet spell.
    EXPECT_GT(peakOf(raw), 2000) << "the sound played after the device opened again was not heard";
}

// A sound that still plays, or waits paused to be resumed, keeps the device
// open however long it lasts; once it stops, the device closes.
TEST_F(AudioTest, ASoundingOrPausedSoundKeepsTheDeviceOpen)
{
    SimpleAudioEngine::setQuietAfter(0.1);
    struct Case {
        const char* what;
        std::function<void(SimpleAudioEngine*)> start, stop;
        std::function<bool(SimpleAudioEngine*)> stillThere;
    };
    unsigned int id = 0;
    const std::string tone = longTone_;
    const std::vector<Case> cases = {
        {"a looping effect", [&](SimpleAudioEngine* e) { id = e->playEffect(tone.c_str(), true); },
         [&](SimpleAudioEngine* e) { e->stopEffect(id); },
         [&](SimpleAudioEngine* e) { return e->isEffectPlaying(id); }},
        {"a paused effect",
         [&](SimpleAudioEngine* e) {
             id = e->playEffect(tone.c_str(), true);
             e->pauseEffect(id);
         },
         [&](SimpleAudioEngine* e) { e->stopAllEffects(); },
         [&](SimpleAudioEngine* e) {
             e->resumeEffect(id);
             return e->isEffectPlaying(id);
         }},
        {"looping music", [&](SimpleAudioEngine* e) { e->playBackgroundMusic(tone.c_str(), true); },
         [&](SimpleAudioEngine* e) { e->stopBackgroundMusic(false); },
         [&](SimpleAudioEngine* e) { return e->isBackgroundMusicPlaying(); }},
        {"paused music",
         [&](SimpleAudioEngine* e) {
             e->playBackgroundMusic(tone.c_str(), true);
             e->pauseBackgroundMusic();
         },
         [&](SimpleAudioEngine* e) { e->stopBackgroundMusic(false); },
         [&](SimpleAudioEngine* e) {
             e->resumeBackgroundMusic();
             return e->isBackgroundMusicPlaying();
         }},
    };
    for (const Case& c : cases) {
        SimpleAudioEngine* engine = SimpleAudioEngine::sharedEngine();
        c.start(engine);
        // Ten quiet spells, and the tone's length twice over.
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        EXPECT_TRUE(engine->isDeviceOpen()) << c.what << ": the device closed under it";
        EXPECT_TRUE(c.stillThere(engine)) << c.what << " did not go on after 1 s";
        c.stop(engine);
        EXPECT_TRUE(waitFor([&] { return !deviceThreadRunning(); }, 5000))
            << c.what << ": the device stays open after it stopped";
        SimpleAudioEngine::end();
    }
}

// A track loaded and not playing is let go with the device and comes back
// when played.
TEST_F(AudioTest, AStoppedTrackPlaysAgainAfterAQuietSpell)
{
    SimpleAudioEngine::setQuietAfter(0.1);
    SimpleAudioEngine* engine = SimpleAudioEngine::sharedEngine();
    engine->preloadBackgroundMusic(shortTone_.c_str());
    EXPECT_TRUE(waitFor([&] { return !engine->isDeviceOpen(); }, 5000)) << "the device stays open for a stopped track";
    EXPECT_TRUE(engine->willPlayBackgroundMusic()) << "the track is still the one to play";
    engine->playBackgroundMusic(shortTone_.c_str(), true);
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
    engine->stopBackgroundMusic(true);
    EXPECT_FALSE(engine->willPlayBackgroundMusic()) << "released";
}

}  // namespace
