#pragma once
// Whether page scripts take the program over while each of their runs
// returns in time: a frame handler or timer that runs long on every call, or
// on every few, leaves the program a frame or two a second.
//
// The scripts' own CPU time (waits on storage or for the processor do not
// count) is set against the time the frames took, in windows of about a
// second of frame time: the scripts are over their share when they took more
// than half of each of the last two windows, about two seconds in all. A
// single run, however long (a page's slow start), falls into one window and
// cannot be over the share on its own; the single-run watchdog bounds it.
// Windows close only as frames go by, so runs outside the frame loop (a test
// that evaluates script after script) all fall into one window.
class ScriptTimeShare {
public:
    static constexpr double kWindowSeconds = 1.0;

    // A new page: forget the windows so far.
    void reset();
    // A run ended that took `cpuSeconds` of the scripts' own CPU time;
    // `frameTime` is the frames' time so far (CCDirector::getFrameTimeRun).
    // True when the scripts are over their share.
    bool runEnded(double cpuSeconds, double frameTime);

private:
    bool m_open = false;
    double m_windowStart = 0;
    double m_windowCpu = 0;
    bool m_lastWindowOver = false;
};
