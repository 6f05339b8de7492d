#pragma once
#include <functional>
#include <string>
#include "base/ccMacros.h"

NS_CC_BEGIN

// Writes one line to the engine log (stderr, and every installed sink).
void CCLog(const char* pszFormat, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
void CCMessageBox(const char* pszMsg, const char* pszTitle);
void CCLuaLog(const char* pszMsg);

// Receives every log line without its trailing newline, on the thread that
// logs it (workers log too), one line at a time: calls of one sink never
// overlap. Returns an id for CCLogRemoveSink. Tests use it to capture the log.
typedef std::function<void(const std::string& line)> CCLogSink;
int CCLogAddSink(CCLogSink sink);
// Once this returns, the sink is no longer called: a call another thread has
// begun is waited for (a sink may remove itself, or log, from inside its call).
void CCLogRemoveSink(int id);
// Keeps the log off stderr (sinks still receive it).
void CCLogSetQuiet(bool quiet);

#define CCLOG(...) cocos2d::CCLog(__VA_ARGS__)
#define CCLOGINFO(...) cocos2d::CCLog(__VA_ARGS__)
#define CCLOGERROR(...) cocos2d::CCLog(__VA_ARGS__)
#define CCLOGWARN(...) cocos2d::CCLog(__VA_ARGS__)

NS_CC_END
