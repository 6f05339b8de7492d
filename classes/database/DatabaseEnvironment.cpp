#include "database/DatabaseEnvironment.h"

#include <cstdio>

#if __has_include("platform/CCFileUtils.h") && __has_include("platform/CCFileUtils.cpp")
#include "platform/CCFileUtils.h"
#define NUMIKO_DB_HAS_FILEUTILS 1
#endif
#if __has_include("platform/CCCommon.h") && __has_include("platform/CCCommon.cpp")
#include "platform/CCCommon.h"
#define NUMIKO_DB_HAS_LOG 1
#endif

namespace db {
namespace {
std::string& folderOverride() {
  static std::string folder;
  return folder;
}
LogObserver& logObserverSlot() {
  static LogObserver observer;
  return observer;
}
StatementObserver& observerSlot() {
  static StatementObserver observer;
  return observer;
}
}  // namespace

std::string writableFolder() {
  if (!folderOverride().empty()) return folderOverride();
#ifdef NUMIKO_DB_HAS_FILEUTILS
  return cocos2d::CCFileUtils::sharedFileUtils()->getWritablePath();
#else
  return std::string();
#endif
}

void setWritableFolderOverride(const std::string& folder) { folderOverride() = folder; }

void setLogObserver(LogObserver observer) { logObserverSlot() = std::move(observer); }

void writeLogLine(const std::string& line) {
  if (logObserverSlot()) logObserverSlot()(line);
#ifdef NUMIKO_DB_HAS_LOG
  cocos2d::CCLog("%s", line.c_str());
#else
  std::fputs(line.c_str(), stdout);
  std::fflush(stdout);
#endif
}

void setStatementObserver(StatementObserver observer) { observerSlot() = std::move(observer); }

void notifyStatement(const std::string& sql) {
  if (observerSlot()) observerSlot()(sql);
}

}  // namespace db
