#pragma once
// Drives the engine without a window for tests: a fixed 0.02 s frame step,
// touches at design coordinates, nodes found by tag path, the log captured,
// frames saved as PNG. One driver at a time per process.
//
//   numiko::testing::EngineDriver drv;          // 1366x768 frame, temp data dir
//   drv.run(MyScene::scene());
//   drv.tap(drv.find("1/5"));                   // the OK button
//   drv.advanceSeconds(0.5f);
//   EXPECT_EQ(drv.find("1/9"), nullptr);        // the box is gone
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include "cocos2d.h"

namespace numiko {
namespace testing {

class EngineDriver {
public:
    struct Options {
        // Frame (window) size in pixels.
        float frameWidth = 1366.f;
        float frameHeight = 768.f;
        // Design size; width 0 means frameWidth * 768 / frameHeight, as the
        // program sets it.
        float designWidth = 0.f;
        float designHeight = 768.f;
        // Use SDL's software renderer (deterministic pixels).
        bool softwareRenderer = false;
        // Otherwise: "opengl", "software", or empty for the renderer the program
        // would pick on this machine (NUMIKO_RENDERER and SDL_RENDER_DRIVER count).
        std::string renderer;
        // Open a real window when a display is present.
        bool realWindow = false;
        // Resource root; default: the source tree's "resource" folder.
        std::string resourceDir;
        // Writable folder; default: a new temporary folder removed afterwards.
        std::string dataDir;
        // Keep engine log lines off stderr (they are still captured).
        bool quietLog = true;
    };

    EngineDriver();
    explicit EngineDriver(const Options& options);
    ~EngineDriver();
    EngineDriver(const EngineDriver&) = delete;
    EngineDriver& operator=(const EngineDriver&) = delete;

    static constexpr float kFrameDt = 0.02f;

    // Runs the scene (replaces the running one) and advances one frame so it
    // has entered.
    void run(cocos2d::CCScene* scene);
    void advance(int frames = 1);
    // Rounds up to whole frames.
    void advanceSeconds(float seconds);
    // Steps frames until done() or, on the wall clock, the time is up; for work
    // finished by other threads (HTTP replies, downloads) that arrives on frames.
    bool stepUntil(const std::function<bool()>& done, float wallSeconds = 10.f);
    // Steps frames until no work runs beside them (numiko::PendingWork: web
    // requests, replies and paintings read on workers, lists stored a slice a
    // frame) or the time is up; false then.
    bool settle(float wallSeconds = 60.f);

    // Touches in design points, origin bottom-left.
    void touchDown(const cocos2d::CCPoint& p, int id = 0);
    void touchMove(const cocos2d::CCPoint& p, int id = 0);
    void touchUp(const cocos2d::CCPoint& p, int id = 0);
    void touchCancel(const cocos2d::CCPoint& p, int id = 0);
    // Down and up at the point, with one frame after each.
    void tap(const cocos2d::CCPoint& p);
    // Taps the centre of the node's bounding box in world space; false (and no
    // tap) for a null node.
    bool tap(cocos2d::CCNode* node);
    // Down at from, moves in steps, up at to; one frame per step.
    void drag(const cocos2d::CCPoint& from, const cocos2d::CCPoint& to, int steps = 5);

    // Text typed into the focused text field, and keys.
    void typeText(const std::string& utf8);
    void pressBackspace();
    void pressReturn();
    void pressEscape();

    // The running scene, or null.
    cocos2d::CCScene* scene();
    // Tag path from the running scene: "3/7" is the child tagged 7 of the
    // child tagged 3. "*" matches any one child (the first that leads to a
    // match). Null when no node matches.
    cocos2d::CCNode* find(const std::string& tagPath);
    static cocos2d::CCNode* find(cocos2d::CCNode* root, const std::string& tagPath);
    // Depth-first: the first node (root included) for which pred is true.
    template <class Pred>
    static cocos2d::CCNode* findIf(cocos2d::CCNode* root, Pred pred)
    {
        if (!root) return nullptr;
        if (pred(root)) return root;
        cocos2d::CCArray* children = root->getChildren();
        if (!children) return nullptr;
        for (unsigned i = 0; i < children->count(); ++i) {
            cocos2d::CCNode* found = findIf(static_cast<cocos2d::CCNode*>(children->objectAtIndex(i)), pred);
            if (found) return found;
        }
        return nullptr;
    }
    // The first node of class T in the running scene, or null.
    template <class T>
    T* findRunning()
    {
        return dynamic_cast<T*>(findIf(scene(), [](cocos2d::CCNode* n) { return dynamic_cast<T*>(n) != nullptr; }));
    }
    // Whether the node and all its ancestors are visible and it is in the
    // running scene (or the notification node).
    static bool isShown(cocos2d::CCNode* node);
    // A label's text (any node with CCLabelProtocol), or "".
    static std::string labelText(cocos2d::CCNode* node);
    // The file of a sprite's texture, or "".
    static std::string textureFile(cocos2d::CCNode* node);
    // World-space centre of the node's bounding box.
    static cocos2d::CCPoint worldCenter(cocos2d::CCNode* node);

    // Captured log lines since the driver started or clearLog(): a copy, as
    // workers may log while the test reads.
    std::vector<std::string> log() const;
    bool logContains(const std::string& text) const;
    // How many captured lines are exactly `line`.
    size_t logCount(const std::string& line) const;
    void clearLog();

    // Draws the current frame now and returns it (RGBA, frame pixels, rows top
    // first); caller releases.
    cocos2d::CCImage* captureFrame();
    bool saveFrame(const std::string& pngPath);
    // The tests' one way to keep a screenshot: saves the frame as `name` in the
    // test's data folder and, with NUMIKO_SHOTS_DIR set, a copy there for a
    // look. Returns the path in the data folder, "" when nothing was saved.
    std::string saveShot(const std::string& name);
    // NUMIKO_SHOTS_DIR (created when missing), or "" when it is not set.
    static std::string shotsDir();
    // A pixel of the frame at design point p, as 0xRRGGBBAA.
    unsigned int pixelAt(const cocos2d::CCPoint& designPoint);

    const std::string& dataDir() const { return m_dataDir; }
    const std::string& resourceDir() const { return m_resourceDir; }
    const Options& options() const { return m_options; }

    // Compares two pictures: the share of pixels whose channels differ by more
    // than channelTolerance (0..1). 1 when sizes differ or either is null.
    static double differenceRatio(cocos2d::CCImage* a, cocos2d::CCImage* b, int channelTolerance);

private:
    void start();
    Options m_options;
    std::string m_dataDir;
    std::string m_resourceDir;
    bool m_ownsDataDir = false;
    int m_logSink = -1;
    // Written by whichever thread logs, read by the test's.
    struct CapturedLog {
        mutable std::mutex mutex;
        std::vector<std::string> lines;
    };
    std::shared_ptr<CapturedLog> m_log = std::make_shared<CapturedLog>();
};

}  // namespace testing
}  // namespace numiko
