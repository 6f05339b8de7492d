/*
 * Connects the database code to the engine's writable folder, its log and standard output. Each
 * line or statement goes to an observer first, if one is set.
 */
#include "database/DatabaseEnvironment.h"

#include <cstdio>

#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"

namespace db {
namespace {
// The static inside the function is built on first use, so setting an observer does not depend on
// initialization order. Storing an empty function turns observing off.
LogObserver& logObserverSlot()
{
    static LogObserver observer;
    return observer;
}
StatementObserver& observerSlot()
{
    static StatementObserver observer;
    return observer;
}
}  // namespace

std::string writableFolder() { return cocos2d::CCFileUtils::sharedFileUtils()->getWritablePath(); }

void setLogObserver(LogObserver observer) { logObserverSlot() = std::move(observer); }

void writeLogLine(const std::string& line)
{
    if (logObserverSlot()) logObserverSlot()(line);
    cocos2d::CCLog("%s", line.c_str());
}

void writeOutputLine(const std::string& line)
{
    if (logObserverSlot()) logObserverSlot()(line);
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
}

void setStatementObserver(StatementObserver observer) { observerSlot() = std::move(observer); }

void notifyStatement(const std::string& sql)
{
    if (observerSlot()) observerSlot()(sql);
}

}  // namespace db
