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
// A window also closes once the scripts have taken kWindowSeconds of their
// own time in it. Where every frame counts a fixed step whatever it took (a
// counted run, a test), the frames' time hardly moves while the scripts
// burn seconds; the program running freely would have seen those seconds
// go by. The time the scripts waited (for the processor, on storage) does
// not make a window longer either, so that on a shared core a window holds
// the frames it would on an idle one and a slow start falls into as many
// windows. Either way a window closes only at the first run of a frame, so
// the runs of one frame always fall into one window.
//
// A program with nothing to draw waits for input instead of drawing frames,
// so a page whose scripts only answer taps draws few frames: there the
// frames it could have drawn in the time the scripts left it (one per frame
// interval) count instead, and a tap that takes a quarter of a second once a
// second is no stop.
//
// An average hides freezes with a blink of motion between: scripts that
// take 1.5 s on every 20th frame hold the program still most of the time at
// 75 ms a frame. So freezes are looked at one by one. A frame in which the
// scripts took more than kLongFrameSeconds of their own time is a long
// frame; long frames in adjacent frames with less than kFreezeJoinSeconds
// left to the program between them are one freeze, so that a start spread over adjacent frames
// is one slow start, however many frames it takes. The time left between two
// long frames is the frames' time less the scripts' time by the clock,
// scaled to the share of the core the scripts had (on a busy core the
// program's own work between two frames takes longer by the clock too). The
// scripts are stopped when
// - one freeze took more of their own time than a single run may (the
//   run-time limit, setLongestFreeze): a start of three frames of 0.6 s is
//   as slow as a start of one run of 1.8 s and goes on, a fourth frame of it
//   does not; or
// - of kRecurringFreezes freezes in a row, the ones after the first took
//   more of their own time than the time left to the program before them,
//   so that after a first freeze the page stood still more than it moved.
//   The first may be a slow start or a first slow tap: two slow taps, or a
//   slow start and two slow taps a second or two apart, are no stop; 0.6 s
//   taps once a second are stopped at the third. Freezes with seconds of
//   motion between (a second's work every three seconds) never add up.
// The time between freezes is the frames' time, so a counted run, whose
// frames each count a fixed step, sees freezes recur as the program running
// freely does; and a program that waits for input between two slow taps has
// that wait left to it.
//
// Windows and freezes close only as frames go by, so runs outside the frame
// loop (a test that evaluates script after script) are never judged.
class ScriptTimeShare {
public:
    static constexpr double kWindowSeconds = 1.0;
    static constexpr double kCpuPerFrameLimit = 0.1;
    static constexpr double kLongFrameSeconds = 0.5;
    static constexpr double kFreezeJoinSeconds = 0.1;
    static constexpr int kRecurringFreezes = 3;

    enum class Verdict {
        Fine,
        // Over kCpuPerFrameLimit a frame in two windows running.
        OverShare,
        // kRecurringFreezes freezes in a row, the later ones longer than the
        // time left to the program before them.
        RecurringFreezes,
        // One freeze longer than a single run may take.
        LongFreeze,
    };

    // A new page: forget the windows and freezes so far.
    void reset();
    // The most of the scripts' own time, in seconds, that one freeze may
    // take: the single-run limit.
    void setLongestFreeze(double seconds) { m_longestFreeze = seconds; }
    // A run ended that took `cpuSeconds` of the scripts' own CPU time and
    // `wallSeconds` by the clock. `frameTime` is the frames' time so far
    // (CCDirector::getFrameTimeRun), `frames` the frames drawn so far
    // (CCDirector::getTotalFrames) and `frameInterval` the time the program
    // gives a frame. Anything but Fine: the scripts are to be stopped.
    Verdict runEnded(double cpuSeconds, double wallSeconds, double frameTime, unsigned frames, double frameInterval);

private:
    struct Freeze {
        // The scripts' own time from its first long frame to its last.
        double cpu = 0;
        // The time left to the program between the freeze before and this.
        double freeBefore = 0;
    };
    Verdict closeWindow(double frameTime, unsigned frames, double frameInterval);
    // The frame of the last run is over; `freeAfter` is the time the program
    // had from the end of its scripts to the frame that began now.
    Verdict frameEnded(double freeAfter);

    double m_longestFreeze = 2.0;
    bool m_open = false;
    double m_windowStart = 0;
    unsigned m_windowStartFrame = 0;
    double m_windowCpu = 0;
    double m_windowWall = 0;
    bool m_lastWindowOver = false;
    // The frame of the last run (its count and time) and the scripts' own
    // time and clock time in it so far.
    unsigned m_runFrame = 0;
    double m_runFrameTime = 0;
    double m_frameCpu = 0;
    double m_frameWall = 0;
    // The last freezes, oldest first, and what came after the newest: the
    // time left to the program, the scripts' own time in short frames and
    // the share of the core the scripts had in its last long frame.
    Freeze m_freezes[kRecurringFreezes];
    int m_freezeCount = 0;
    double m_freeSinceFreeze = 0;
    double m_cpuSinceFreeze = 0;
    double m_freezeCoreShare = 1.0;
    unsigned m_lastLongFrame = 0;
};
