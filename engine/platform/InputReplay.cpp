#include "platform/InputReplay.h"
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include "base/CCDirector.h"
#include "platform/CCApplication.h"
#include "platform/CCCommon.h"
#include "platform/CCEGLView.h"
#include "platform/CCFileUtils.h"
#include "touch/CCKeypadDelegate.h"
#if __has_include("text_input/CCIMEDispatcher.h")
#include "text_input/CCIMEDispatcher.h"
#define NUMIKO_HAVE_IME 1
#endif

namespace numiko {

namespace {
bool parseLong(const std::string& s, long& out)
{
    if (s.empty()) return false;
    char* end = nullptr;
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
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        events.clear();
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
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
        } else if (kind == "minimise" || kind == "restore") {
            std::string extra;
            words >> extra;
            if (!extra.empty()) return fail("unexpected text after \"" + kind + "\"");
            ev.kind = kind == "minimise" ? InputEvent::kMinimise : InputEvent::kRestore;
        } else {
            return fail(kind.empty() ? "the event is missing" : "unknown event \"" + kind + "\"");
        }
        events.push_back(ev);
    }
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
    setEvents(std::move(events));
    return true;
}

void InputReplay::apply(long frame)
{
    using namespace cocos2d;
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    while (m_next < m_events.size() && m_events[m_next].frame <= frame) {
        const InputEvent& ev = m_events[m_next];
        if (ev.kind == InputEvent::kShot) break;  // taken after the frame is drawn
        ++m_next;
        CCDirector::markDirty();
        switch (ev.kind) {
        case InputEvent::kDown:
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

std::vector<std::string> InputReplay::takeShots(long frame)
{
    std::vector<std::string> shots;
    while (m_next < m_events.size() && m_events[m_next].frame <= frame && m_events[m_next].kind == InputEvent::kShot) {
        shots.push_back(m_events[m_next].text);
        ++m_next;
    }
    return shots;
}

}  // namespace numiko
