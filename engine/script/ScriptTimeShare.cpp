#include "script/ScriptTimeShare.h"

#include <algorithm>

constexpr double ScriptTimeShare::kWindowSeconds;
constexpr double ScriptTimeShare::kCpuPerFrameLimit;
constexpr double ScriptTimeShare::kLongFrameSeconds;

void ScriptTimeShare::reset()
{
    m_open = false;
    m_windowCpu = 0;
    m_windowWall = 0;
    m_windowFroze = false;
    m_lastWindowOver = false;
    m_lastWindowFroze = false;
    m_frameCpu = 0;
}

ScriptTimeShare::Verdict ScriptTimeShare::runEnded(double cpuSeconds, double wallSeconds, double frameTime,
                                                   unsigned frames, double frameInterval)
{
    Verdict verdict = Verdict::Fine;
    const bool newFrame = !m_open || frames != m_runFrame || frameTime != m_runFrameTime;
    if (!m_open) {
        m_open = true;
        m_windowStart = frameTime;
        m_windowStartFrame = frames;
    } else if (newFrame && (frameTime - m_windowStart >= kWindowSeconds || m_windowCpu >= kWindowSeconds)) {
        // The window ends where this run's frame began: its runs' time is in
        // the frames up to here.
        const double drawn = frames - m_windowStartFrame;
        const double leftToTheProgram = std::max(0.0, frameTime - m_windowStart - m_windowWall);
        const double couldHaveDrawn = frameInterval > 0 ? leftToTheProgram / frameInterval : 0;
        const bool windowOver = m_windowCpu > kCpuPerFrameLimit * std::max({1.0, drawn, couldHaveDrawn});
        if (windowOver && m_lastWindowOver)
            verdict = Verdict::OverShare;
        else if (m_windowFroze && m_lastWindowFroze)
            verdict = Verdict::RecurringFreezes;
        m_lastWindowOver = windowOver;
        m_lastWindowFroze = m_windowFroze;
        m_windowStart = frameTime;
        m_windowStartFrame = frames;
        m_windowCpu = 0;
        m_windowWall = 0;
        m_windowFroze = false;
    }
    if (newFrame) {
        m_runFrame = frames;
        m_runFrameTime = frameTime;
        m_frameCpu = 0;
    }
    m_frameCpu += cpuSeconds;
    if (m_frameCpu > kLongFrameSeconds) m_windowFroze = true;
    m_windowCpu += cpuSeconds;
    m_windowWall += wallSeconds;
    return verdict;
}
