#include "script/ScriptTimeShare.h"

constexpr double ScriptTimeShare::kWindowSeconds;

void ScriptTimeShare::reset()
{
    m_open = false;
    m_windowCpu = 0;
    m_lastWindowOver = false;
}

bool ScriptTimeShare::runEnded(double cpuSeconds, double frameTime)
{
    bool over = false;
    if (!m_open) {
        m_open = true;
        m_windowStart = frameTime;
    } else if (frameTime - m_windowStart >= kWindowSeconds) {
        // The window ends where this run's frame began: its runs' time is in
        // the frames up to here. A window that went by without runs ends
        // here too, with a share of the whole stretch.
        const bool windowOver = m_windowCpu > (frameTime - m_windowStart) / 2;
        over = windowOver && m_lastWindowOver;
        m_lastWindowOver = windowOver;
        m_windowStart = frameTime;
        m_windowCpu = 0;
    }
    m_windowCpu += cpuSeconds;
    return over;
}
