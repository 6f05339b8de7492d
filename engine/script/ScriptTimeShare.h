#pragma once
// Whether page scripts take the program over while each of their runs
// returns in time: a frame handler or timer that runs long on every call, or
// on every few, leaves the program a frame or two a second.
//
// The scripts' own CPU time (waits on storage or for the processor do not
// count) is set against the frames that went by, in windows of about a
// second of frame time: the scripts are over their share when, in each of
// the last two windows (about two seconds in all), they took more than
// kCpuPerFrameLimit of their own time per frame, so that they alone would
// hold the program under ten frames a second. Counting their own time per
// frame, not their part of the clock's time, keeps the verdict the same on
// an idle core and on one shared with other programs: a page that needs
// 50 ms of script a frame runs on both, one that runs 1.5 s on every fourth
// frame is stopped on both.
//
// An average hides freezes with a blink of motion between: scripts that
// take 1.5 s on every 20th frame hold the program still most of the time at
// 75 ms a frame. So the scripts are also stopped when, in each of the last
// two windows, they took more than kLongFrameSeconds of their own time in
// one frame.
//
// A window also closes once the scripts have taken kWindowSeconds of their
// own time in it. Where every frame counts a fixed step whatever it took (a
// counted run, a test), the frames' time hardly moves while the scripts
// burn seconds; the program running freely would have seen those seconds
// go by. Either way a window closes only at the first run of a frame, so the
// runs of one frame always fall into one window.
//
// A program with nothing to draw waits for input instead of drawing frames,
// so a page whose scripts only answer taps draws few frames: there the
// frames it could have drawn in the time the scripts left it (one per frame
// interval) count instead, and a tap that takes a quarter of a second once a
// second is no stop.
//
// A single run, however long (a page's slow start), falls into one window
// and cannot be over the share on its own; the single-run watchdog bounds
// it. Windows close only as frames go by, so runs outside the frame loop (a
// test that evaluates script after script) all fall into one window.
class ScriptTimeShare {
public:
    static constexpr double kWindowSeconds = 1.0;
    static constexpr double kCpuPerFrameLimit = 0.1;
    static constexpr double kLongFrameSeconds = 0.5;

    enum class Verdict {
        Fine,
        // Over kCpuPerFrameLimit a frame in two windows running.
        OverShare,
        // A frame of more than kLongFrameSeconds in two windows running.
        RecurringFreezes,
    };

    // A new page: forget the windows so far.
    void reset();
    // A run ended that took `cpuSeconds` of the scripts' own CPU time and
    // `wallSeconds` by the clock. `frameTime` is the frames' time so far
    // (CCDirector::getFrameTimeRun), `frames` the frames drawn so far
    // (CCDirector::getTotalFrames) and `frameInterval` the time the program
    // gives a frame. Anything but Fine: the scripts are to be stopped.
    Verdict runEnded(double cpuSeconds, double wallSeconds, double frameTime, unsigned frames, double frameInterval);

private:
    bool m_open = false;
    double m_windowStart = 0;
    unsigned m_windowStartFrame = 0;
    double m_windowCpu = 0;
    double m_windowWall = 0;
    bool m_windowFroze = false;
    bool m_lastWindowOver = false;
    bool m_lastWindowFroze = false;
    // The frame of the last run (its count and time) and the scripts' own
    // time in it so far.
    unsigned m_runFrame = 0;
    double m_runFrameTime = 0;
    double m_frameCpu = 0;
};
