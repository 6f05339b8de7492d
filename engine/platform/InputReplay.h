#pragma once
// Replay of timed input events for the real executable (NUMIKO_INPUT), one
// per line: "<frame> down|move|up <x> <y>" (design points, origin
// bottom-left), "<frame> text <utf-8>", "<frame> key backspace|return|escape",
// "<frame> shot <file.png>", "<frame> minimise", "<frame> restore".
// Blank lines and lines starting with "#" are skipped.
#include <string>
#include <vector>

namespace numiko {

struct InputEvent {
    enum Kind { kDown, kMove, kUp, kText, kKey, kShot, kMinimise, kRestore } kind;
    long frame = 0;
    float x = 0, y = 0;
    std::string text;  // text, key name or file name
};

class InputReplay {
public:
    // Parses the whole text; on a malformed line returns false and sets error
    // to "line N: reason".
    static bool parse(const std::string& text, std::vector<InputEvent>& events, std::string& error);
    bool load(const std::string& path, std::string& error);
    void setEvents(std::vector<InputEvent> events)
    {
        m_events = std::move(events);
        m_next = 0;
    }
    // Delivers the events due by this frame, before it runs (touches to the
    // view, text to the IME dispatcher, minimise/restore to the application);
    // stops at a shot, which takeShots hands out after the frame is drawn.
    // Frame 0 is the first frame the program runs.
    void apply(long frame);
    std::vector<std::string> takeShots(long frame);
    bool finished() const { return m_next >= m_events.size(); }

private:
    std::vector<InputEvent> m_events;
    size_t m_next = 0;
};

}  // namespace numiko
