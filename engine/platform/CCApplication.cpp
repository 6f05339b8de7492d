#include "platform/CCApplication.h"
#include <SDL.h>
#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "platform/CCCommon.h"
#include "platform/CCEGLView.h"
#include "platform/CCFileUtils.h"
#include "platform/FrameCpuMeter.h"
#include "platform/InputReplay.h"
#include "platform/NumikoConfig.h"
#include "render/CCRenderer.h"
#include "sprites/CCImage.h"

NS_CC_BEGIN

CCApplication* CCApplication::sm_pSharedApplication = nullptr;

CCApplication::CCApplication() { sm_pSharedApplication = this; }

CCApplication::~CCApplication()
{
    if (sm_pSharedApplication == this) sm_pSharedApplication = nullptr;
}

CCApplication* CCApplication::sharedApplication() { return sm_pSharedApplication; }

void CCApplication::setAnimationInterval(double interval)
{
    m_animationInterval = interval > 0 ? interval : 1.0 / 50.0;
    CCDirector::sharedDirector()->setAnimationInterval(m_animationInterval);
}

ccLanguageType CCApplication::getCurrentLanguage()
{
    const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string lang;
    for (const char* v : vars) {
        const char* value = std::getenv(v);
        if (value && *value) {
            lang = value;
            break;
        }
    }
    auto starts = [&](const char* p) { return lang.compare(0, std::strlen(p), p) == 0; };
    if (starts("zh")) return kLanguageChinese;
    if (starts("fr")) return kLanguageFrench;
    if (starts("it")) return kLanguageItalian;
    if (starts("de")) return kLanguageGerman;
    if (starts("es")) return kLanguageSpanish;
    if (starts("ru")) return kLanguageRussian;
    if (starts("ko")) return kLanguageKorean;
    if (starts("ja")) return kLanguageJapanese;
    if (starts("hu")) return kLanguageHungarian;
    if (starts("pt")) return kLanguagePortuguese;
    if (starts("ar")) return kLanguageArabic;
    return kLanguageEnglish;
}

void CCApplication::setResourceRootPath(const std::string& rootResDir)
{
    m_resourceRootPath = rootResDir;
    if (!m_resourceRootPath.empty() && m_resourceRootPath.back() != '/') m_resourceRootPath += '/';
    CCFileUtils::sharedFileUtils()->setDefaultResourceRootPath(m_resourceRootPath);
}

const std::string& CCApplication::getResourceRootPath()
{
    if (m_resourceRootPath.empty()) m_resourceRootPath = CCFileUtils::sharedFileUtils()->getDefaultResourceRootPath();
    return m_resourceRootPath;
}

namespace {
// A screen on which nothing has been drawn for this long keeps no scaled
// copies of its pictures: they are for screens that move.
const double kStillSeconds = 0.25;

// Counts how long nothing has been drawn, loop turn by loop turn, and lets the
// renderer's scaled copies go once that reaches kStillSeconds. What counts is
// the drawing, not what is scheduled: between two moves of a stroke nothing is
// due, yet the next move draws again with the same pictures; and a screen
// that wakes for timers but draws nothing still holds nothing it needs.
class StillScreen {
public:
    void turn(double seconds)
    {
        CCRenderer* r = CCRenderer::sharedRenderer();
        const unsigned serial = r->getFrameSerial();
        if (serial != m_serial) {
            // Drawn during this turn: still since then, at most.
            m_serial = serial;
            m_still = 0;
            m_released = false;
        }
        m_still += seconds;
        if (!m_released && m_still >= kStillSeconds) {
            // What the moving screen drew with (copies, the passing buffers
            // of a stroke) goes back to the system with them.
            if (r->getScaledCopyCount() > 0 || r->getKeptTurnPixels() > 0) CCDirector::requestHeapTrim();
            r->releaseScaledCopies();
            // And the pages of canvases that strokes rubbed out.
            r->releaseEmptiedTargetPages();
            m_released = true;
        }
    }

private:
    unsigned m_serial = 0;
    double m_still = 0;
    bool m_released = false;
};
StillScreen g_still;
}  // namespace

void CCApplication::waitForNextFrame(unsigned long long frameStart)
{
    CCDirector* director = CCDirector::sharedDirector();
    const double freq = (double)SDL_GetPerformanceFrequency();
    double interval = director->getAnimationInterval();
    double spent = (double)(SDL_GetPerformanceCounter() - frameStart) / freq;
    double idle = director->getIdleWait();
    CCEGLView* view = director->getOpenGLView();
    if (view && (idle < 0 || idle > interval)) {
        // Nothing to draw or call before `idle` seconds (or ever): do not wake
        // 50 times a second for nothing. Waits of half a second at most keep the
        // loop's own housekeeping (the autorelease pool) going.
        const double kMaxWait = 0.5;
        double wait = idle < 0 ? kMaxWait : std::min(kMaxWait, idle - spent);
        const Uint64 before = SDL_GetPerformanceCounter();
        view->waitEvents(wait);
        g_still.turn(spent + (double)(SDL_GetPerformanceCounter() - before) / freq);
        // The time spent waiting goes to a tick of its own (due timers fire in
        // it), so that what the coming input starts begins with a short step
        // instead of the whole wait.
        if (!director->isEnded()) director->mainLoop();
        return;
    }
    if (spent < interval) SDL_Delay((Uint32)((interval - spent) * 1000.0));
    g_still.turn(std::max(spent, interval));
}

int CCApplication::run()
{
    sm_pSharedApplication = this;
    numiko::InputReplay replay;
    bool replaying = false;
    std::string inputFile = numiko::Config::inputFile();
    if (!inputFile.empty()) {
        std::string error;
        if (!replay.load(inputFile, error)) {
            CCLog("NUMIKO_INPUT %s: %s", inputFile.c_str(), error.c_str());
            CCRenderer::sharedRenderer()->sync();
            return 2;
        }
        replaying = true;
    }
    std::string dataDir = numiko::Config::dataDir();
    if (!dataDir.empty()) CCFileUtils::sharedFileUtils()->setWritablePath(dataDir);

    CCDirector* director = CCDirector::sharedDirector();
    if (!director->getOpenGLView()) director->setOpenGLView(CCEGLView::sharedOpenGLView());
    CCEGLView* view = director->getOpenGLView();
    if (view->getFrameSize().width <= 0) view->setFrameSize(1366, 768);

    if (!applicationDidFinishLaunching()) {
        CCLog("cocos2d: the application did not finish launching");
        // The renderer may still be starting on its thread: let it finish
        // before the process ends.
        CCRenderer::sharedRenderer()->sync();
        CCDirector::purgeSharedDirector();
        return 1;
    }

    long runFrames = numiko::Config::runFrames();
    // Counted runs advance the fixed step, so that they repeat exactly.
    if (runFrames > 0) director->setFixedDeltaTime(0.02f);
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const bool metering = numiko::FrameCpuMeter::enabled();
    numiko::FrameCpuMeter meter;
    long frame = 0;
    int status = 0;
    while (!director->isEnded()) {
        Uint64 start = SDL_GetPerformanceCounter();
        if (metering) meter.begin();
        view->pollEvents();
        if (replaying) {
            replay.apply(frame);
            if (!replay.failure().empty()) {
                status = 3;
                break;
            }
        }
        director->mainLoop();
        if (metering) meter.end(frame);
        if (replaying) {
            for (const std::string& shot : replay.takeShots(frame)) {
                director->renderFrame();
                CCImage* img = CCRenderer::sharedRenderer()->readFrame();
                if (!img || !img->saveToFile(shot.c_str(), false))
                    CCLog("NUMIKO_INPUT: could not save the frame to %s", shot.c_str());
                else
                    CCLog("NUMIKO_INPUT: saved the frame of frame %ld to %s", frame, shot.c_str());
                CC_SAFE_RELEASE(img);
                // The frame's copies and the encoder's buffers are freed amid the
                // heap: hand the pages back once the screen idles.
                CCDirector::requestHeapTrim();
            }
        }
        ++frame;
        // Frames the replay held for work beside the frames do not count.
        if (runFrames > 0 && frame - replay.heldFrames() >= runFrames) break;
        if (director->isEnded()) break;
        if (runFrames > 0 || replaying) {
            // Counted and replayed runs keep one frame per interval, so that they
            // repeat exactly; a still screen lets its scaled copies go after the
            // same time as in the waiting loop (counted in intervals here), so
            // that such runs hold the memory the program holds.
            double interval = director->getAnimationInterval();
            g_still.turn(interval);
            double spent = (double)(SDL_GetPerformanceCounter() - start) / (double)freq;
            if (spent < interval) SDL_Delay((Uint32)((interval - spent) * 1000.0));
        } else {
            // The tick after a long wait is timed as a frame of its own.
            if (metering) meter.begin();
            waitForNextFrame(start);
            if (metering) meter.end(frame);
        }
    }
    if (metering) meter.report();
    // A run that ended before anything was drawn may still have the renderer
    // starting on its thread; the process must not exit under it.
    CCRenderer::sharedRenderer()->sync();
    CCDirector::purgeSharedDirector();
    CCPoolManager::sharedPoolManager()->finalize();
    return status;
}

NS_CC_END
