#pragma once
#include <string>
#include "platform/CCApplicationProtocol.h"

NS_CC_BEGIN

// The program's application: subclass it with the delegate callbacks, make
// one instance, then call run(). run() calls applicationDidFinishLaunching
// and loops until the director ends (or NUMIKO_RUN_FRAMES frames passed).
class CCApplication : public CCApplicationProtocol {
public:
    CCApplication();
    ~CCApplication() override;

    // The process's exit status: 0 normally, non-zero when launching failed
    // or replayed input (NUMIKO_INPUT) was malformed.
    virtual int run();
    static CCApplication* sharedApplication();
    void setAnimationInterval(double interval) override;
    ccLanguageType getCurrentLanguage() override;
    // Always the Windows target: this desktop build takes the Windows paths.
    TargetPlatform getTargetPlatform() override { return kTargetWindows; }
    void setResourceRootPath(const std::string& rootResDir);
    const std::string& getResourceRootPath();
    void setStartupScriptFilename(const std::string& startupScriptFile) { m_startupScriptFilename = startupScriptFile; }
    const std::string& getStartupScriptFilename() { return m_startupScriptFilename; }
    // Not in the 2.x API: the loop's wait after a frame that began at
    // frameStart (an SDL performance counter value). Sleeps for what is left
    // of the animation interval; when the director is idle (nothing changed,
    // nothing due this frame) it blocks until input arrives or the soonest
    // timer is due, then lets the idle time pass in a tick of its own.
    static void waitForNextFrame(unsigned long long frameStart);

protected:
    static CCApplication* sm_pSharedApplication;
    std::string m_resourceRootPath;
    std::string m_startupScriptFilename;
    double m_animationInterval = 1.0 / 50.0;
};

NS_CC_END
