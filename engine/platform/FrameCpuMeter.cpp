/*
 * Measures the CPU time a thread spends between begin() and end(), and gathers the total, the
 * count and the longest frame for report(). Both calls must come from the same thread, since each
 * reads the calling thread's own clock.
 */
#include "platform/FrameCpuMeter.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/CCCommon.h"

namespace numiko {

bool FrameCpuMeter::parseRange(const char* value, long& first, long& last)
{
    if (!value || !*value) return false;
    char* end = nullptr;
    first = std::strtol(value, &end, 10);
    if (end == value || first <= 0) return false;
    // -1 stands for an open end: "5" gives 5 and -1, "5-9" gives 5 and 9, while "0", "5-" and
    // "9-5" are refused.
    last = -1;
    if (*end == '-') {
        const char* from = end + 1;
        last = std::strtol(from, &end, 10);
        if (end == from || last < first) return false;
    }
    return *end == '\0';
}

bool FrameCpuMeter::enabled()
{
    static const bool on = [] {
        long first = 0, last = 0;
        return parseRange(std::getenv("NUMIKO_FRAME_CPU"), first, last);
    }();
    return on;
}

FrameCpuMeter::FrameCpuMeter()
{
    if (parseRange(std::getenv("NUMIKO_FRAME_CPU"), m_first, m_last)) return;
    // A refused value such as "9-5" has already written both fields, so they are put back.
    m_first = 0;
    m_last = -1;
}

double FrameCpuMeter::threadCpuSeconds()
{
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) return 0;
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void FrameCpuMeter::begin() { m_start = threadCpuSeconds(); }

void FrameCpuMeter::end(long frame)
{
    if (m_start < 0) return;
    const double spent = threadCpuSeconds() - m_start;
    // Marks that no frame is begun, so an end() without its begin() counts nothing.
    m_start = -1;
    if (frame < m_first || (m_last >= 0 && frame > m_last)) return;
    ++m_frames;
    m_total += spent;
    if (spent * 1000 > kLongFrameMs) ++m_long;
    if (spent > m_longest) {
        m_longest = spent;
        m_longestFrame = frame;
    }
}

void FrameCpuMeter::report() const
{
    if (m_frames == 0) return;
    cocos2d::CCLog("frame cpu: longest %.1f ms at frame %ld of %ld timed (mean %.2f ms, %ld over %.0f ms)",
                   m_longest * 1000, m_longestFrame, m_frames, m_total * 1000 / static_cast<double>(m_frames), m_long,
                   kLongFrameMs);
}

}  // namespace numiko
