/*
 * Turns page events, element names and widget code into script text and passes that text to
 * whichever host is current. The free functions only build strings; Session decides whether and
 * when they are evaluated. Page builders add map lines and widget code first, then start() resets
 * the runtime and loads everything, and after that the send functions forward events through
 * send(). All sessions share one owner pointer, so a session that does not hold the runtime sends
 * nothing.
 */
#include "DynamicScript.h"

#include <cstdio>
#include <locale>

#include "cocos2d.h"
#include "script/ScriptingCore.h"

namespace DynamicScript {

// These const pointers have external linkage only because the included header declares them
// extern.
const char* const kEnterText = "Numiko.enter();";
const char* const kTransitionFinishedText = "Numiko.enterTransitionDidFinish();";
const char* const kDrawText = "Numiko.draw();";
const char* const kExitText = "Numiko.exit();";
const char* const kGlobalScript = "global.js";

namespace {

class EngineHost : public Host {
public:
    void reset() override
    {
        ScriptingCore* core = ScriptingCore::getInstance();
        if (core->isStarted())
            core->reset();
        else
            core->start();
    }
    // A file found under its plain name wins over the bundled copy; when neither exists, the plain
    // name is passed on unchanged.
    void runScript(const std::string& file) override
    {
        // The program's scripts are resources under "local/js"; the search
        // paths reach that folder only in the writable copy of the resources.
        cocos2d::CCFileUtils* files = cocos2d::CCFileUtils::sharedFileUtils();
        std::string name = file;
        if (!files->isFileExist(files->fullPathForFilename(name.c_str()))) {
            const std::string bundled = "local/js/" + file;
            if (files->isFileExist(files->fullPathForFilename(bundled.c_str()))) name = bundled;
        }
        ScriptingCore::getInstance()->runScript(name.c_str());
    }
    void evaluate(const std::string& text) override { ScriptingCore::getInstance()->evalString(text.c_str()); }
    bool stopped() const override { return ScriptingCore::getInstance()->isStopped(); }
};

EngineHost engineHost;
Host* installed = nullptr;
// The session whose script the runtime holds.
Session* runtimeOwner = nullptr;

}  // namespace

Host& host() { return installed ? *installed : engineHost; }

// The pointer is not owned, so a replacement must stay alive until another host or null is set.
void setHost(Host* replacement) { installed = replacement; }

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (size_t i = 0; i < text.size(); ++i) {
        // Unsigned, because a signed char would make UTF-8 bytes from 0x80 up negative and send
        // them into the control-character branch.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char buffer[8];
                // Two digits always, so byte 0x01 followed by "2" becomes \x012 and still reads as
                // two characters.
                std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
                out += buffer;
            } else if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                       (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                        static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
                // U+2028 and U+2029 end a line inside older script parsers.
                out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
                // The loop's own ++i passes the 0xE2 byte; this passes the other two bytes of the
                // sequence.
                i += 2;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += "\"";
    return out;
}

std::string real(double value)
{
    std::ostringstream out;
    // The classic locale keeps the decimal point a point; a decimal comma would break the script
    // text. 1234567 comes out as 1.23457e+06, which a script still reads as a number.
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

std::string tagMapLine(const std::string& name, int tag)
{
    return "__name_tag_map[" + quoted(name) + "] = " + std::to_string(tag) + ";";
}

std::string imageMapLine(const std::string& name, const std::string& file)
{
    return "__name_img_map[" + quoted(name) + "] = " + quoted(file) + ";";
}

std::string maxElementTagLine(int tag) { return "__max_element_tag = " + std::to_string(tag) + ";"; }

std::string originLine(float originX) { return "__originX = " + real(originX) + ";"; }

std::string updateText(float dt) { return "Numiko.update(" + real(dt) + ");"; }

std::string accelerationText(double x, double y, double z, double timestamp)
{
    return "var data = {};data.x = " + real(x) + ";data.y = " + real(y) + ";data.z = " + real(z) +
           ";data.timestamp = " + real(timestamp) + ";Numiko.didAccelerate(data);";
}

// Each touch gets a fresh object, so reusing the variable leaves those already pushed intact. One
// moved touch with id 0 at (10, 20.5) gives touch.x = 10, touch.y = 20.5 and touch.id = 0, then
// the touchesMoved call.
std::string touchesText(TouchPhase phase, const std::vector<TouchPoint>& touches)
{
    std::string text = "var touches = new Array();";
    for (const TouchPoint& t : touches)
        text += "var touch = {};touch.x = " + real(t.x) + ";touch.y = " + real(t.y) +
                ";touch.id = " + std::to_string(t.id) + ";touches.push(touch);";
    switch (phase) {
    case TouchPhase::Began:
        text += "Numiko.touchesBegan(touches);";
        break;
    case TouchPhase::Moved:
        text += "Numiko.touchesMoved(touches);";
        break;
    case TouchPhase::Ended:
        text += "Numiko.touchesEnded(touches);";
        break;
    }
    return text;
}

// Only the addresses are kept, so the streams must outlive their use here. Lines already written
// to the previous streams are not carried over.
void Session::bindMapLines(std::ostringstream& tags, std::ostringstream& images)
{
    tagLines = &tags;
    imageLines = &images;
}

void Session::addNamedElement(const std::string& name, int tag) { *tagLines << tagMapLine(name, tag); }

void Session::addImageElement(const std::string& name, const std::string& file)
{
    *imageLines << imageMapLine(name, file);
}

void Session::collectWidget(int step, const std::string& code)
{
    // Zero means no step has started a script yet. After start(2, ...), code for step 2 is dropped
    // and code for step 3 is kept.
    if (lastStep != 0 && lastStep >= step) return;
    widgetScript += code;
    widgetScript += ";";
}

Session::~Session()
{
    // Without this, the next session to start would call handOver() on a destroyed object.
    if (runtimeOwner == this) runtimeOwner = nullptr;
}

// Must run before the host is reset, while this page's script still exists to receive the exit
// text. Clearing the active flag keeps a later sendExit() from delivering it again.
void Session::handOver()
{
    if (scriptActive && entered && !scriptStopped && !host().stopped()) host().evaluate(kExitText);
    scriptActive = false;
}

void Session::checkStopped()
{
    if (scriptStopped || !host().stopped()) return;
    // The flags are set before the handler runs, so a nested call returns early and the handler
    // fires once.
    scriptStopped = true;
    scriptActive = false;
    widgetScript.clear();
    if (onStopped) onStopped();
}

bool Session::start(int step, int maxElementTag, float originX)
{
    if (widgetScript.empty()) return false;
    if (scriptStopped) {
        widgetScript.clear();
        return false;
    }
    if (runtimeOwner && runtimeOwner != this) runtimeOwner->handOver();
    runtimeOwner = this;
    lastStep = step;
    scriptActive = true;
    Host& h = host();
    h.reset();
    h.runScript(kGlobalScript);
    // The highest tag and the origin are sent only when at least one name was mapped.
    if (!tagLines->str().empty()) {
        *tagLines << maxElementTagLine(maxElementTag) << originLine(originX);
        h.evaluate(tagLines->str());
        // Resets the stream's state flags, not its text, so the lines remain for the next start.
        // Values appended by a later start come last and override the earlier ones.
        tagLines->clear();
    }
    const std::string images = imageLines->str();
    if (!images.empty()) {
        h.evaluate(images);
        imageLines->clear();
    }
    // Emptied before evaluation, so widget code collected while this runs is not wiped along with
    // it.
    const std::string code = widgetScript;
    widgetScript.clear();
    h.evaluate(code);
    checkStopped();
    return true;
}

void Session::send(const std::string& text)
{
    if (!scriptActive || runtimeOwner != this) return;
    // Catches a stop that happened since the last event, before more text is evaluated.
    checkStopped();
    if (!scriptActive) return;
    host().evaluate(text);
    checkStopped();
}

void Session::sendEnter()
{
    // Set even when no script is active, so a script started later still gets its exit on
    // hand-over.
    entered = true;
    send(kEnterText);
}
void Session::sendTransitionFinished() { send(kTransitionFinishedText); }
void Session::sendUpdate(float dt)
{
    // Skips building the text on each call while no script runs; send() makes the full check.
    if (scriptActive) send(updateText(dt));
}
void Session::sendDraw() { send(kDrawText); }
void Session::sendExit()
{
    entered = false;
    send(kExitText);
}
void Session::sendAcceleration(double x, double y, double z, double timestamp)
{
    if (scriptActive) send(accelerationText(x, y, z, timestamp));
}
void Session::sendTouches(TouchPhase phase, const std::vector<TouchPoint>& touches)
{
    if (scriptActive) send(touchesText(phase, touches));
}

}  // namespace DynamicScript
