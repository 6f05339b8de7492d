#pragma once
// The main thread's CPU time per frame, for measuring the real program as a
// child runs it: with NUMIKO_FRAME_CPU set, the application loop times each
// frame's work on the main thread's own CPU clock (time spent waiting or
// sleeping, and work on other threads, does not count) and logs the longest
// frame when the run ends:
//   "frame cpu: longest 12.3 ms at frame 456 of 789 timed (mean 1.2 ms, 0 over 250 ms)"
// (a frame over kLongFrameMs is one a child sees as the program stopping).
// NUMIKO_FRAME_CPU=N times the frames from N on (1: all but the first),
// N-M the frames N to M; unset or 0 times nothing. Screenshots of a
// replayed run are not counted.

namespace numiko {

class FrameCpuMeter {
public:
    // NUMIKO_FRAME_CPU asks for timing; read once.
    static bool enabled();
    // The frames NUMIKO_FRAME_CPU names (a value that is no number: none).
    static bool parseRange(const char* value, long& first, long& last);
    // The calling thread's CPU time in seconds.
    static double threadCpuSeconds();

    static constexpr double kLongFrameMs = 250;

    FrameCpuMeter();

    // Around one frame's work; `frame` is the loop's frame number.
    void begin();
    void end(long frame);
    // The log line above; nothing when no frame was timed.
    void report() const;

    double longestMilliseconds() const { return m_longest * 1000; }
    long longestFrame() const { return m_longestFrame; }

private:
    long m_first = 0, m_last = -1;
    double m_start = -1;
    double m_longest = 0;
    double m_total = 0;
    long m_longestFrame = -1;
    long m_frames = 0;
    long m_long = 0;
};

}  // namespace numiko
