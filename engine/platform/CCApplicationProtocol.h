#pragma once
#include "base/ccTypes.h"

NS_CC_BEGIN

class CCApplicationProtocol {
public:
    virtual ~CCApplicationProtocol() = default;
    // Set up the director and the first scene; false ends the program.
    virtual bool applicationDidFinishLaunching() = 0;
    // The window was minimised.
    virtual void applicationDidEnterBackground() = 0;
    // The window was restored.
    virtual void applicationWillEnterForeground() = 0;
    virtual void setAnimationInterval(double interval) = 0;
    virtual ccLanguageType getCurrentLanguage() = 0;
    virtual TargetPlatform getTargetPlatform() = 0;
};

NS_CC_END
