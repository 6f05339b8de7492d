/*
 * Adds up the CPU and clock time of script runs, by frame and by window, and turns the sums into a
 * verdict. Each ended run enters through runEnded, which first settles the previous run's frame if
 * a new one has begun: frameEnded looks for freezes, then closeWindow may weigh the window's
 * share. Only afterwards is the new run's time added, so a verdict speaks of earlier frames, not
 * of the run just reported.
 */
#include "script/ScriptTimeShare.h"

#include <algorithm>

constexpr double ScriptTimeShare::kWindowSeconds;
constexpr double ScriptTimeShare::kCpuPerFrameLimit;
constexpr double ScriptTimeShare::kLongFrameSeconds;
constexpr double ScriptTimeShare::kFreezeJoinSeconds;
constexpr int ScriptTimeShare::kRecurringFreezes;

// Window starts and frame numbers may keep old values: with m_open false the next run sets them
// before they are read, and m_lastLongFrame counts only while m_freezeCount is above zero. The
// longest freeze is a setting and survives.
void ScriptTimeShare::reset()
{
    m_open = false;
    m_windowCpu = 0;
    m_windowWall = 0;
    m_lastWindowOver = false;
    m_frameCpu = 0;
    m_frameWall = 0;
    m_freezeCount = 0;
    m_freeSinceFreeze = 0;
    m_cpuSinceFreeze = 0;
    m_freezeCoreShare = 1.0;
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
    } else if (newFrame) {
        // The frames' time from the last run's frame to this one is that
        // frame's time and the time of frames without runs after it.
        const Verdict frame = frameEnded(std::max(0.0, frameTime - m_runFrameTime - m_frameWall));
        const double waited = std::max(0.0, m_windowWall - m_windowCpu);
        if (frameTime - m_windowStart - waited >= kWindowSeconds || m_windowCpu >= kWindowSeconds)
            verdict = closeWindow(frameTime, frames, frameInterval);
        // The freeze records are up to date either way; an over-share window only takes precedence
        // in the answer.
        if (verdict == Verdict::Fine) verdict = frame;
    }
    // Must follow frameEnded, which still reads the ended frame's number and totals.
    if (newFrame) {
        m_runFrame = frames;
        m_runFrameTime = frameTime;
        m_frameCpu = 0;
        m_frameWall = 0;
    }
    m_frameCpu += cpuSeconds;
    m_frameWall += wallSeconds;
    m_windowCpu += cpuSeconds;
    m_windowWall += wallSeconds;
    return verdict;
}

ScriptTimeShare::Verdict ScriptTimeShare::closeWindow(double frameTime, unsigned frames, double frameInterval)
{
    // The window ends where this run's frame began: its runs' time is in the
    // frames up to here.
    const double drawn = frames - m_windowStartFrame;
    const double leftToTheProgram = std::max(0.0, frameTime - m_windowStart - m_windowWall);
    const double couldHaveDrawn = frameInterval > 0 ? leftToTheProgram / frameInterval : 0;
    // With 1.2 s gone, 1.1 s of it in scripts, 4 frames drawn and a 1/60 s interval, 0.1 s was
    // left, enough for 6 frames: the limit is 0.6 s.
    const bool windowOver = m_windowCpu > kCpuPerFrameLimit * std::max({1.0, drawn, couldHaveDrawn});
    const bool overShare = windowOver && m_lastWindowOver;
    m_lastWindowOver = windowOver;
    m_windowStart = frameTime;
    m_windowStartFrame = frames;
    m_windowCpu = 0;
    m_windowWall = 0;
    return overShare ? Verdict::OverShare : Verdict::Fine;
}

ScriptTimeShare::Verdict ScriptTimeShare::frameEnded(double freeAfter)
{
    Verdict verdict = Verdict::Fine;
    if (m_frameCpu > kLongFrameSeconds) {
        // The gap is scaled by the last long frame's core share: 0.6 s of CPU in 1.2 s gives 0.5,
        // so a gap of 0.15 s counts as 0.075 s and joins.
        const bool joins = m_freezeCount > 0 && m_runFrame == m_lastLongFrame + 1 &&
                           m_freeSinceFreeze * m_freezeCoreShare < kFreezeJoinSeconds;
        if (joins) {
            m_freezes[m_freezeCount - 1].cpu += m_cpuSinceFreeze + m_frameCpu;
        } else {
            if (m_freezeCount == kRecurringFreezes) {
                std::copy(m_freezes + 1, m_freezes + kRecurringFreezes, m_freezes);
                --m_freezeCount;
            }
            m_freezes[m_freezeCount++] = Freeze{m_frameCpu, m_freeSinceFreeze};
        }
        m_lastLongFrame = m_runFrame;
        m_freezeCoreShare = m_frameWall > 0 ? std::min(1.0, m_frameCpu / m_frameWall) : 1.0;
        m_freeSinceFreeze = 0;
        m_cpuSinceFreeze = 0;
        if (m_freezes[m_freezeCount - 1].cpu > m_longestFreeze) {
            verdict = Verdict::LongFreeze;
        } else if (m_freezeCount == kRecurringFreezes) {
            // The first freeze (a slow start, a first slow tap) only opens
            // the count: the freezes that came back are set against the
            // motion before them.
            double held = 0, moved = 0;
            // Three 0.6 s freezes with 0.4 s before each of the later two give held 1.2 against
            // moved 0.8: recurring.
            for (int i = 1; i < kRecurringFreezes; ++i) {
                held += m_freezes[i].cpu;
                moved += m_freezes[i].freeBefore;
            }
            if (held > moved) verdict = Verdict::RecurringFreezes;
        }
    } else if (m_freezeCount > 0) {
        m_cpuSinceFreeze += m_frameCpu;
    }
    // Comes after the reset above, so the time following a long frame counts towards the next
    // freeze's freeBefore.
    m_freeSinceFreeze += freeAfter;
    return verdict;
}
