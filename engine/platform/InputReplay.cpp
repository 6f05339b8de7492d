/*
 * Plays scripted input into the running program by frame number. load() reads a script, parse()
 * turns it into events sorted by frame, and setEvents() starts a replay from them. For each frame
 * apply() has to run before drawing and takeShots() after it, as both move the same index m_next
 * through the list. While holdReason() names something to wait for, frames pass without advancing
 * the replay, and m_held keeps their number. A wait beyond its time limit sets m_failure, which
 * stops the replay until setEvents() is called again.
 */
#include "platform/InputReplay.h"
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include "base/CCDirector.h"
#include "base/PendingWork.h"
#include "platform/CCApplication.h"
#include "platform/CCCommon.h"
#include "platform/CCEGLView.h"
#include "platform/CCFileUtils.h"
#include "touch/CCKeypadDelegate.h"
#if __has_include("text_input/CCIMEDispatcher.h")
#include "text_input/CCIMEDispatcher.h"
// Without the header, text events and the backspace and return keys are still parsed and consumed,
// but do nothing.
#define NUMIKO_HAVE_IME 1
#endif

namespace numiko {

namespace {
bool parseLong(const std::string& s, long& out)
{
    if (s.empty()) return false;
    char* end = nullptr;
    // strtol reports overflow only through errno and never resets it, so an old error would
    // otherwise reject a good number.
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0' || errno != 0) return false;
    out = v;
    return true;
}

bool parseFloat(const std::string& s, float& out)
{
    if (s.empty()) return false;
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    // Refuses trailing characters as well as "nan", "inf" and numbers too large for a float.
    if (*end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}
}  // namespace

bool InputReplay::parse(const std::string& text, std::vector<InputEvent>& events, std::string& error)
{
    events.clear();
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    // Parsing is all or nothing: one bad line drops the events already read.
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        events.clear();
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // Scripts with Windows line ends would otherwise carry the carriage return into texts.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream words(line);
        std::string frameText, kind;
        words >> frameText >> kind;
        InputEvent ev;
        if (!parseLong(frameText, ev.frame) || ev.frame < 0) return fail("the frame number is missing or invalid");
        if (kind == "down" || kind == "move" || kind == "up") {
            std::string xs, ys, extra;
            words >> xs >> ys >> extra;
            if (!parseFloat(xs, ev.x) || !parseFloat(ys, ev.y) || !extra.empty())
                return fail("expected \"" + kind + " <x> <y>\"");
            ev.kind = kind == "down" ? InputEvent::kDown : (kind == "move" ? InputEvent::kMove : InputEvent::kUp);
        } else if (kind == "text") {
            // Everything after "text " is the text, spaces included.
            size_t pos = line.find("text", line.find(frameText) + frameText.size());
            // The search starts behind the frame number, and one separator is skipped. For "12
            // text a b", pos is 3 and substr(8) gives "a b"; a further leading space would belong
            // to the text.
            std::string rest = pos + 4 < line.size() ? line.substr(pos + 5) : std::string();
            if (rest.empty()) return fail("expected \"text <utf-8 text>\"");
            ev.kind = InputEvent::kText;
            ev.text = rest;
        } else if (kind == "key") {
            std::string name, extra;
            words >> name >> extra;
            if ((name != "backspace" && name != "return" && name != "escape") || !extra.empty())
                return fail("expected \"key backspace|return|escape\"");
            ev.kind = InputEvent::kKey;
            ev.text = name;
        } else if (kind == "shot") {
            std::string name, extra;
            words >> name >> extra;
            if (name.empty() || !extra.empty()) return fail("expected \"shot <file.png>\"");
            ev.kind = InputEvent::kShot;
            ev.text = name;
        } else if (kind == "hold") {
            std::string mode, seconds, extra;
            words >> mode >> seconds >> extra;
            ev.kind = InputEvent::kHold;
            if (mode == "off" && seconds.empty()) {
                // Zero stands for "off" in apply(), which is why "idle" accepts only seconds above
                // 0.
                ev.x = 0;
            } else if (mode == "idle" && extra.empty() &&
                       (seconds.empty() || (parseFloat(seconds, ev.x) && ev.x > 0))) {
                if (seconds.empty()) ev.x = static_cast<float>(kDefaultHoldSeconds);
            } else {
                return fail("expected \"hold idle [<seconds>]\" or \"hold off\"");
            }
        } else if (kind == "until") {
            size_t pos = line.find("until", line.find(frameText) + frameText.size());
            // Taken whole like the text above, so trailing spaces are part of what a log line must
            // contain.
            std::string rest = pos + 5 < line.size() ? line.substr(pos + 6) : std::string();
            if (rest.find_first_not_of(" \t") == std::string::npos) return fail("expected \"until <log text>\"");
            ev.kind = InputEvent::kUntil;
            ev.text = rest;
        } else if (kind == "minimise" || kind == "restore") {
            std::string extra;
            words >> extra;
            if (!extra.empty()) return fail("unexpected text after \"" + kind + "\"");
            ev.kind = kind == "minimise" ? InputEvent::kMinimise : InputEvent::kRestore;
        } else {
            return fail(kind.empty() ? "the event is missing" : "unknown event \"" + kind + "\"");
        }
        ev.line = lineNo;
        events.push_back(ev);
    }
    // Lines may stand in any frame order. The sort must be stable so that events of one frame,
    // such as a down and its up, keep their order in the script.
    std::stable_sort(events.begin(), events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    return true;
}

bool InputReplay::load(const std::string& path, std::string& error)
{
    std::string text;
    if (!cocos2d::CCFileUtils::sharedFileUtils()->readFile(path, text)) {
        error = "cannot read " + path;
        return false;
    }
    std::vector<InputEvent> events;
    if (!parse(text, events, error)) return false;
    // Reached only after a successful parse, so a bad script leaves the current replay as it was.
    setEvents(std::move(events));
    return true;
}

namespace {
double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
// Holds at least this long are logged, so that a road's log tells where it
// waited for the machine.
const long kLoggedHoldFrames = 50;
}  // namespace

// Counts the log lines holding each text the file's "until" lines wait for,
// from the start of the replay on. Lines may be logged on any thread.
struct InputReplay::LogWatch {
    std::mutex mutex;
    std::vector<std::pair<std::string, int>> seen;  // text, lines holding it
    int sink = 0;

    int count(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto& [awaited, lines] : seen)
            if (awaited == text) return lines;
        return 0;
    }
    void look(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A line counts once for each awaited text it contains, however often the text occurs in
        // it.
        for (auto& [awaited, lines] : seen)
            if (line.find(awaited) != std::string::npos) ++lines;
    }
};

InputReplay::InputReplay() = default;

InputReplay::~InputReplay()
{
    if (m_watch) cocos2d::CCLogRemoveSink(m_watch->sink);
}

void InputReplay::setEvents(std::vector<InputEvent> events)
{
    // The events must be sorted by frame, as parse() leaves them: apply() stops at the first one
    // not yet due.
    m_events = std::move(events);
    m_next = 0;
    m_holdIdle = false;
    m_holdSeconds = kDefaultHoldSeconds;
    m_held = m_heldNow = 0;
    m_lastCounted = -1;
    m_failure.clear();
    // Only a file that waits for log lines reads the log. The n-th "until"
    // of a text waits for the n-th line holding it, so that a line logged
    // before its "until" was reached still counts, and a text that comes
    // back can be waited for again.
    std::vector<std::pair<std::string, int>> awaited;
    // x, otherwise a coordinate or seconds, holds the number of matching lines an "until" needs.
    // Two waits for "ready" at frames 10 and 50 get 1 and 2.
    for (InputEvent& ev : m_events) {
        if (ev.kind != InputEvent::kUntil) continue;
        auto it = std::find_if(awaited.begin(), awaited.end(), [&](const auto& a) { return a.first == ev.text; });
        if (it == awaited.end()) it = awaited.insert(awaited.end(), {ev.text, 0});
        ev.x = static_cast<float>(++it->second);
    }
    if (m_watch) {
        cocos2d::CCLogRemoveSink(m_watch->sink);
        m_watch.reset();
    }
    if (!awaited.empty()) {
        m_watch = std::make_shared<LogWatch>();
        // The list is filled before the sink is added, since from then on other threads may be
        // logging into it.
        for (const auto& a : awaited) m_watch->seen.emplace_back(a.first, 0);
        // The sink holds only a weak pointer, so a call that comes after the watch is released
        // does nothing.
        std::weak_ptr<LogWatch> watch = m_watch;
        m_watch->sink = cocos2d::CCLogAddSink([watch](const std::string& line) {
            if (auto w = watch.lock()) w->look(line);
        });
    }
}

bool InputReplay::untilReached(const InputEvent& ev) const
{
    return m_watch && m_watch->count(ev.text) >= static_cast<int>(ev.x);
}

// Says what this frame must wait for, or gives an empty string when the replay may go on. Pending
// work counts only after "hold idle"; an "until" counts once it is the next event and due.
std::string InputReplay::holdReason(long frame)
{
    if (m_holdIdle && PendingWork::count() > 0) return "work beside the frames (" + PendingWork::describe() + ")";
    if (m_next < m_events.size() && m_events[m_next].kind == InputEvent::kUntil &&
        m_events[m_next].frame <= frame - m_held && !untilReached(m_events[m_next]))
        return "a log line with \"" + m_events[m_next].text + "\"";
    return std::string();
}

void InputReplay::apply(long frame)
{
    using namespace cocos2d;
    if (!m_failure.empty()) return;
    // A held frame keeps the replay's clock where it is.
    const std::string reason = holdReason(frame);
    if (!reason.empty()) {
        const double now = steadySeconds();
        // The limit runs over consecutive held frames, even if the reason changes between them.
        if (m_heldNow == 0) m_holdStart = now;
        ++m_held;
        ++m_heldNow;
        // Measured in real time, not frames, so the limit does not depend on the frame rate.
        if (now - m_holdStart > m_holdSeconds) {
            // Names the next event in the script, also when the wait is for pending work.
            const std::string where = m_next < m_events.size() ? "line " + std::to_string(m_events[m_next].line)
                                                               : std::string("after the last line");
            std::ostringstream limit;
            limit << m_holdSeconds;
            m_failure = where + ": still waiting after " + limit.str() + " s for " + reason;
            CCLog("NUMIKO_INPUT: %s", m_failure.c_str());
        }
        return;
    }
    if (m_heldNow >= kLoggedHoldFrames)
        CCLog("NUMIKO_INPUT: the replay waited %ld frames (%.1f s) before frame %ld", m_heldNow,
              steadySeconds() - m_holdStart, frame);
    m_heldNow = 0;
    // Held frames return before this point, which is how takeShots() recognises them.
    m_lastCounted = frame;
    // The replay's own frame number. If an "until" holds frames 101 and 102 and is met at 103,
    // m_held is 2 and the replay goes on at 101, so later events shift by the same two frames.
    const long due = frame - m_held;
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    while (m_next < m_events.size() && m_events[m_next].frame <= due) {
        const InputEvent& ev = m_events[m_next];
        if (ev.kind == InputEvent::kShot) break;                        // taken after the frame is drawn
        if (ev.kind == InputEvent::kUntil && !untilReached(ev)) break;  // held from the next frame on
        // Advances before the event is handled, so the branches that continue below consume it
        // too.
        ++m_next;
        if (ev.kind == InputEvent::kUntil) continue;
        if (ev.kind == InputEvent::kHold) {
            m_holdIdle = ev.x > 0;
            // The limit applies to "until" waits as well, and "hold off" leaves it at its last
            // value.
            if (m_holdIdle) m_holdSeconds = ev.x;
            continue;
        }
        CCDirector::markDirty();
        switch (ev.kind) {
        case InputEvent::kDown:
            // The first argument tells down (0), move (1) and up (2) apart; the coordinates are
            // passed on as the script gives them.
            view->injectTouchDesign(0, 0, CCPoint(ev.x, ev.y));
            break;
        case InputEvent::kMove:
            view->injectTouchDesign(1, 0, CCPoint(ev.x, ev.y));
            break;
        case InputEvent::kUp:
            view->injectTouchDesign(2, 0, CCPoint(ev.x, ev.y));
            break;
        case InputEvent::kText:
#ifdef NUMIKO_HAVE_IME
            CCIMEDispatcher::sharedDispatcher()->dispatchInsertText(ev.text.c_str(), (int)ev.text.size());
#endif
            break;
        case InputEvent::kKey:
            // Escape goes to the keypad dispatcher as the back key; the other two keys edit text
            // through the input method dispatcher.
            if (ev.text == "escape") {
                CCDirector::sharedDirector()->getKeypadDispatcher()->dispatchKeypadMSG(kTypeBackClicked);
            } else {
#ifdef NUMIKO_HAVE_IME
                if (ev.text == "backspace")
                    CCIMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
                else
                    CCIMEDispatcher::sharedDispatcher()->dispatchInsertText("\n", 1);
#endif
            }
            break;
        case InputEvent::kMinimise:
            // Calls only the application's handler, and only if an application exists.
            if (CCApplication::sharedApplication()) CCApplication::sharedApplication()->applicationDidEnterBackground();
            break;
        case InputEvent::kRestore:
            if (CCApplication::sharedApplication())
                CCApplication::sharedApplication()->applicationWillEnterForeground();
            break;
        default:
            break;
        }
    }
}

// Returns the names of the shots due in the frame just drawn and steps past them. It must follow
// each apply(): a shot left in place blocks the events behind it. An event listed after a shot of
// the same frame runs in the next apply() that is not held.
std::vector<std::string> InputReplay::takeShots(long frame)
{
    std::vector<std::string> shots;
    if (frame != m_lastCounted) return shots;  // a held frame
    const long due = frame - m_held;
    while (m_next < m_events.size() && m_events[m_next].frame <= due && m_events[m_next].kind == InputEvent::kShot) {
        shots.push_back(m_events[m_next].text);
        ++m_next;
    }
    return shots;
}

}  // namespace numiko
