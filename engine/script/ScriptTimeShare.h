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

    // A new page: forget the windows so far.
    void reset();
    // A run ended that took `cpuSeconds` of the scripts' own CPU time and
    // `wallSeconds` by the clock. `frameTime` is the frames' time so far
    // (CCDirector::getFrameTimeRun), `frames` the frames drawn so far
    // (CCDirector::getTotalFrames) and `frameInterval` the time the program
    // gives a frame. True when the scripts are over their share.
    bool runEnded(double cpuSeconds, double wallSeconds, double frameTime, unsigned frames, double frameInterval);

private:
    bool m_open = false;
    double m_windowStart = 0;
    unsigned m_windowStartFrame = 0;
    double m_windowCpu = 0;
    double m_windowWall = 0;
    bool m_lastWindowOver = false;
};
