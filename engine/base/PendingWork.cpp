/*
 * Counts running jobs by kind under one mutex, so that any thread can start, end or query them.
 * Job objects and the begin/end pair both go through add(), which keeps the per-kind counts and
 * the total in step.
 */
#include "base/PendingWork.h"

#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace numiko {

namespace {
std::mutex g_mutex;
// Kinds of work and how many of each run; a handful of kinds at most.
std::vector<std::pair<const char*, int>> g_kinds;
int g_count = 0;

void add(const char* what, int delta)
{
    // Covers the kind's count and the total together, so a reader sees both or neither change.
    std::lock_guard<std::mutex> lock(g_mutex);
    for (auto& kind : g_kinds)
        if (kind.first == what || std::strcmp(kind.first, what) == 0) {
            kind.second += delta;
            g_count += delta;
            return;
        }
    g_kinds.emplace_back(what, delta);
    g_count += delta;
}
}  // namespace

PendingWork::Job::Job(const char* what) : m_what(what)
{
    if (m_what) add(m_what, 1);
}

PendingWork::Job& PendingWork::Job::operator=(Job&& other) noexcept
{
    if (this != &other) {
        // A job already held here is ended first, otherwise its count would never come down.
        end();
        m_what = other.m_what;
        other.m_what = nullptr;
    }
    return *this;
}

void PendingWork::Job::end()
{
    if (!m_what) return;
    add(m_what, -1);
    m_what = nullptr;
}

void PendingWork::begin(const char* what) { add(what, 1); }

void PendingWork::end(const char* what) { add(what, -1); }

int PendingWork::count()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_count;
}

std::string PendingWork::describe()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    std::string text;
    for (const auto& kind : g_kinds) {
        // A kind stays in the list after its last job ends, with a count of 0.
        if (kind.second == 0) continue;
        if (!text.empty()) text += ", ";
        text += kind.first;
        if (kind.second != 1) text += " x" + std::to_string(kind.second);
    }
    return text;
}

}  // namespace numiko
