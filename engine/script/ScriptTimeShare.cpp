#include "script/ScriptTimeShare.h"

#include <algorithm>

constexpr double ScriptTimeShare::kWindowSeconds;
constexpr double ScriptTimeShare::kCpuPerFrameLimit;

void ScriptTimeShare::reset()
{
    m_open = false;
    m_windowCpu = 0;
    m_windowWall = 0;
    m_lastWindowOver = false;
}

bool ScriptTimeShare::runEnded(double cpuSeconds, double wallSeconds, double frameTime, unsigned frames,
                               double frameInterval)
{
    bool over = false;
    if (!m_open) {
        m_open = true;
        m_windowStart = frameTime;
        m_windowStartFrame = frames;
    } else if (frameTime - m_windowStart >= kWindowSeconds) {
        // The window ends where this run's frame began: its runs' time is in
        // the frames up to here.
        const double drawn = frames - m_windowStartFrame;
        const double leftToTheProgram = std::max(0.0, frameTime - m_windowStart - m_windowWall);
        const double couldHaveDrawn = frameInterval > 0 ? leftToTheProgram / frameInterval : 0;
        const bool windowOver = m_windowCpu > kCpuPerFrameLimit * std::max({1.0, drawn, couldHaveDrawn});
        over = windowOver && m_lastWindowOver;
        m_lastWindowOver = windowOver;
        m_windowStart = frameTime;
        m_windowStartFrame = frames;
        m_windowCpu = 0;
        m_windowWall = 0;
    }
    m_windowCpu += cpuSeconds;
    m_windowWall += wallSeconds;
    return over;
}
