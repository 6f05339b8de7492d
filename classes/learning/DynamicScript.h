// The text contract between a dynamic page and its scripts: the generated
// name-map lines, the start of a page's script (reset, "global.js", maps,
// widget code) and the event texts the page forwards to `Numiko` once a
// script runs. One page's script owns the runtime at a time: a page that
// starts its script first ends the previous page's (its "exit" is delivered
// then), and nothing of the previous page reaches the new script. The script host sits behind a small interface so that tests
// can record exactly what a page evaluates.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace DynamicScript {

// What a page needs of the script host.
class Host {
public:
    virtual ~Host() = default;
    // Tears the runtime down and starts it again (natives registered anew).
    virtual void reset() = 0;
    virtual void runScript(const std::string& file) = 0;
    virtual void evaluate(const std::string& text) = 0;
    // True once the host stopped the running script (it ran too long or
    // needed too much memory); it runs nothing more until the next reset.
    virtual bool stopped() const { return false; }
};

// The program's host (ScriptingCore), unless a test installed another one.
Host& host();
// Installs a host for tests; null restores the program's host.
void setHost(Host* replacement);

// A text as a double-quoted script string literal: quotes, backslashes,
// control characters and the two script line separators are escaped, so page
// data pasted into script text stays data.
std::string quoted(const std::string& text);
// Reals as the standard stream writes them (six significant digits).
std::string real(double value);

std::string tagMapLine(const std::string& name, int tag);
std::string imageMapLine(const std::string& name, const std::string& file);
std::string maxElementTagLine(int tag);
std::string originLine(float originX);
std::string updateText(float dt);
std::string accelerationText(double x, double y, double z, double timestamp);

struct TouchPoint {
    float x = 0;
    float y = 0;
    int id = 0;
};
enum class TouchPhase { Began, Moved, Ended };
std::string touchesText(TouchPhase phase, const std::vector<TouchPoint>& touches);

extern const char* const kEnterText;
extern const char* const kTransitionFinishedText;
extern const char* const kDrawText;
extern const char* const kExitText;
extern const char* const kGlobalScript;

// The script side of one page: the name-map lines written as elements are
// built, the widget code collected for the step being built, and the start
// that hands all of it to the host. Once started, the page forwards its
// events through the send functions; before that they send nothing.
class Session {
public:
    Session() = default;
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The name-map lines may live in streams the page keeps (its builders
    // write them); by default the session keeps its own.
    void bindMapLines(std::ostringstream& tags, std::ostringstream& images);
    void addNamedElement(const std::string& name, int tag);
    void addImageElement(const std::string& name, const std::string& file);
    // Widget code of an element of `step`; collected only for a step whose
    // widgets have not run yet.
    void collectWidget(int step, const std::string& code);
    bool hasWidgetCode() const { return !widgetScript.empty(); }
    // Starts the page's script for `step` when widget code was collected:
    // reset, "global.js", the tag-map lines with the highest tag and the
    // layout origin, the image-map lines, then the widget code. False when
    // there was nothing to start.
    bool start(int step, int maxElementTag, float originX);

    bool isActive() const { return scriptActive; }
    // The host stopped this page's script: no start or event reaches the
    // host any more.
    bool wasStopped() const { return scriptStopped; }
    // Called once, when the host stops this page's script.
    void setStopHandler(std::function<void()> handler) { onStopped = std::move(handler); }
    int lastScriptedStep() const { return lastStep; }

    void sendEnter();
    void sendTransitionFinished();
    void sendUpdate(float dt);
    void sendDraw();
    void sendExit();
    void sendAcceleration(double x, double y, double z, double timestamp);
    void sendTouches(TouchPhase phase, const std::vector<TouchPoint>& touches);

    std::string tagLinesText() const { return tagLines->str(); }
    std::string imageLinesText() const { return imageLines->str(); }

private:
    void send(const std::string& text);
    // Hands the runtime over to another page: this page's "exit" first when
    // it was entered, and nothing from it afterwards.
    void handOver();
    // After each evaluation: a stop ends the page's script.
    void checkStopped();

    // Kept for the page's whole life: every start replays every line so far.
    std::ostringstream ownTagLines;
    std::ostringstream ownImageLines;
    std::ostringstream* tagLines = &ownTagLines;
    std::ostringstream* imageLines = &ownImageLines;
    std::string widgetScript;
    bool scriptActive = false;
    bool scriptStopped = false;
    bool entered = false;
    int lastStep = 0;
    std::function<void()> onStopped;
};

}  // namespace DynamicScript
