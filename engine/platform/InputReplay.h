#pragma once
// Replay of timed input events for the real executable (NUMIKO_INPUT), one
// per line: "<frame> down|move|up <x> <y>" (design points, origin
// bottom-left), "<frame> text <utf-8>", "<frame> key backspace|return|escape",
// "<frame> shot <file.png>", "<frame> minimise", "<frame> restore".
// Blank lines and lines starting with "#" are skipped.
//
// Work beside the frames (replies, workers, stores committed within a time
// budget) takes more frames on a slow machine than on a fast one, so a file
// may hold its own clock while such work runs:
//   "<frame> hold idle [<seconds>]"  from here on, frames in which work is
//                                    pending do not count: every later event
//                                    comes that many frames later;
//   "<frame> hold off"               frames count as they come again;
//   "<frame> until <text>"           the events after it wait until the
//                                    program has logged a line holding text
//                                    (the n-th "until" of a text waits for
//                                    the n-th such line since the start).
// A hold longer than its seconds (default 120) ends the run with a message
// naming the line and what it waited for.
#include <memory>
#include <string>
#include <vector>

namespace numiko {

struct InputEvent {
    enum Kind { kDown, kMove, kUp, kText, kKey, kShot, kMinimise, kRestore, kHold, kUntil } kind;
    long frame = 0;
    float x = 0, y = 0;  // kHold: the seconds a hold may last (0: off); kUntil: the lines awaited
    std::string text;    // text, key name, file name or the awaited log text
    int line = 0;        // in the file, for messages
};

class InputReplay {
public:
    static constexpr double kDefaultHoldSeconds = 120;

    InputReplay();
    ~InputReplay();

    // Parses the whole text; on a malformed line returns false and sets error
    // to "line N: reason".
    static bool parse(const std::string& text, std::vector<InputEvent>& events, std::string& error);
    bool load(const std::string& path, std::string& error);
    void setEvents(std::vector<InputEvent> events);
    // Delivers the events due by this frame, before it runs (touches to the
    // view, text to the IME dispatcher, minimise/restore to the application);
    // stops at a shot, which takeShots hands out after the frame is drawn.
    // Frame 0 is the first frame the program runs; a frame the replay holds
    // delivers nothing and moves every later event on by one.
    void apply(long frame);
    std::vector<std::string> takeShots(long frame);
    bool finished() const { return m_next >= m_events.size(); }
    // Frames held so far: a counted run ends that many frames later.
    long heldFrames() const { return m_held; }
    // Why a hold ended the run ("" while it goes on).
    const std::string& failure() const { return m_failure; }

private:
    bool untilReached(const InputEvent& ev) const;
    // Why the replay holds before `frame` ("" when it does not).
    std::string holdReason(long frame);

    std::vector<InputEvent> m_events;
    size_t m_next = 0;
    bool m_holdIdle = false;
    double m_holdSeconds = kDefaultHoldSeconds;
    long m_held = 0;
    long m_heldNow = 0;       // frames of the hold going on
    double m_holdStart = 0;   // its start, in seconds of a steady clock
    long m_lastCounted = -1;  // the frame whose events apply delivered last
    std::string m_failure;
    struct LogWatch;
    std::shared_ptr<LogWatch> m_watch;
};

}  // namespace numiko
