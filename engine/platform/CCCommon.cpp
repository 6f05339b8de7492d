#include "platform/CCCommon.h"
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

NS_CC_BEGIN

namespace {
// A sink is called outside the list's lock (a sink may log), under a lock of
// its own: its calls never overlap, and its removal waits for a call under
// way, so nothing calls a sink whose owner is gone. The lock is recursive
// for a sink that logs or removes itself from inside its call.
struct Sink {
    int id = 0;
    CCLogSink call;
    std::recursive_mutex calling;
    bool removed = false;  // under `calling`
};

std::mutex g_logMutex;
std::vector<std::shared_ptr<Sink>> g_sinks;
int g_nextSink = 1;
bool g_quiet = false;

void emit(const std::string& line)
{
    std::vector<std::shared_ptr<Sink>> sinks;
    bool quiet;
    {
        std::lock_guard<std::mutex> lock(g_logMutex);
        sinks = g_sinks;
        quiet = g_quiet;
    }
    if (!quiet) {
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
    }
    for (const std::shared_ptr<Sink>& s : sinks) {
        std::lock_guard<std::recursive_mutex> calling(s->calling);
        if (!s->removed) s->call(line);
    }
}
}  // namespace

void CCLog(const char* pszFormat, ...)
{
    if (!pszFormat) return;
    va_list ap;
    va_start(ap, pszFormat);
    va_list copy;
    va_copy(copy, ap);
    int n = std::vsnprintf(nullptr, 0, pszFormat, copy);
    va_end(copy);
    std::string line;
    if (n > 0) {
        std::vector<char> buf((size_t)n + 1);
        std::vsnprintf(buf.data(), buf.size(), pszFormat, ap);
        line.assign(buf.data(), (size_t)n);
    }
    va_end(ap);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    emit(line);
}

void CCMessageBox(const char* pszMsg, const char* pszTitle)
{
    CCLog("%s: %s", pszTitle ? pszTitle : "", pszMsg ? pszMsg : "");
}

void CCLuaLog(const char* pszMsg) { CCLog("%s", pszMsg ? pszMsg : ""); }

int CCLogAddSink(CCLogSink sink)
{
    auto added = std::make_shared<Sink>();
    added->call = std::move(sink);
    std::lock_guard<std::mutex> lock(g_logMutex);
    added->id = g_nextSink++;
    g_sinks.push_back(added);
    return added->id;
}

void CCLogRemoveSink(int id)
{
    std::shared_ptr<Sink> removed;
    {
        std::lock_guard<std::mutex> lock(g_logMutex);
        for (auto it = g_sinks.begin(); it != g_sinks.end(); ++it)
            if ((*it)->id == id) {
                removed = *it;
                g_sinks.erase(it);
                break;
            }
    }
    if (!removed) return;
    // Lines being logged on other threads may have taken the sink before it
    // left the list: their calls end first.
    std::lock_guard<std::recursive_mutex> calling(removed->calling);
    removed->removed = true;
}

void CCLogSetQuiet(bool quiet)
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_quiet = quiet;
}

NS_CC_END
