#include "platform/CCCommon.h"
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

NS_CC_BEGIN

namespace {
std::mutex g_logMutex;
std::vector<std::pair<int, CCLogSink>> g_sinks;
int g_nextSink = 1;
bool g_quiet = false;

void emit(const std::string& line)
{
    std::vector<std::pair<int, CCLogSink>> sinks;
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
    for (auto& s : sinks) s.second(line);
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
    std::lock_guard<std::mutex> lock(g_logMutex);
    int id = g_nextSink++;
    g_sinks.emplace_back(id, std::move(sink));
    return id;
}

void CCLogRemoveSink(int id)
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    for (auto it = g_sinks.begin(); it != g_sinks.end(); ++it)
        if (it->first == id) {
            g_sinks.erase(it);
            return;
        }
}

void CCLogSetQuiet(bool quiet)
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_quiet = quiet;
}

NS_CC_END
