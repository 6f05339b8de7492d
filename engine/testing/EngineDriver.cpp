/*
 * Sets up a fresh engine for each test and lets the test move it forward frame by frame. The
 * constructor goes through start(), which resets the engine's singletons, chooses folders and
 * renderer, and fixes the time step; the destructor takes the engine down again. In between,
 * touches and keys are injected, and advance() steps the frames in which the scene reacts.
 * Lookups, log queries and captures then read the result without stepping time. The engine objects
 * are process-wide, so two drivers must not overlap.
 */
#include "testing/EngineDriver.h"
#include "base/PendingWork.h"
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include "base/CCAutoreleasePool.h"
#if __has_include("text_input/CCIMEDispatcher.h")
#include "text_input/CCIMEDispatcher.h"
// Defined when the text input header exists. Without it the typing methods still compile, but
// merely mark the director dirty.
#define NUMIKO_HAVE_IME 1
#endif

using namespace cocos2d;

namespace numiko {
namespace testing {

namespace {
// These numbers are passed to injectTouchDesign() as the touch phase, so reordering them changes
// which touches are sent.
enum { kBegan, kMoved, kEnded, kCancelled };

std::string makeTempDir()
{
    std::string base = std::filesystem::temp_directory_path().string() + "/numiko-test-XXXXXX";
    // mkdtemp() overwrites the six X characters in place, so it needs a writable, null-terminated
    // buffer. A failure gives an empty string, which start() and the destructor both check for.
    std::vector<char> buf(base.begin(), base.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) return std::string();
    return std::string(buf.data());
}

std::string defaultResourceDir()
{
    // The environment variable, read at run time, wins over the path compiled in; an empty value
    // counts as unset.
    const char* env = std::getenv("NUMIKO_SOURCE_DIR");
    if (env && *env) return std::string(env) + "/resource";
#ifdef NUMIKO_SOURCE_DIR
    return std::string(NUMIKO_SOURCE_DIR) + "/resource";
#else
    return CCFileUtils::sharedFileUtils()->getDefaultResourceRootPath();
#endif
}
}  // namespace

EngineDriver::EngineDriver() : EngineDriver(Options()) {}

EngineDriver::EngineDriver(const Options& options) : m_options(options) { start(); }

void EngineDriver::start()
{
    // The sink captures its own shared_ptr to the log, so the lines and their mutex stay valid for
    // a worker thread that is logging, independently of the driver's lifetime.
    m_logSink = CCLogAddSink([log = m_log](const std::string& line) {
        std::lock_guard<std::mutex> lock(log->mutex);
        log->lines.push_back(line);
    });
    CCLogSetQuiet(m_options.quietLog);

    // A fresh engine: whatever an earlier driver left behind goes first.
    CCDirector::purgeSharedDirector();
    CCUserDefault::purgeSharedUserDefault();

    m_dataDir = m_options.dataDir;
    if (m_dataDir.empty()) {
        m_dataDir = makeTempDir();
        // Marks the folder for deletion in the destructor. A folder passed in through the options
        // is left alone.
        m_ownsDataDir = true;
    }
    // An empty path must stay empty: after a failed makeTempDir() the added slash would name the
    // file system root, which the destructor would then try to delete.
    if (!m_dataDir.empty() && m_dataDir.back() != '/') m_dataDir += '/';
    m_resourceDir = m_options.resourceDir.empty() ? defaultResourceDir() : m_options.resourceDir;
    // Purged after m_resourceDir is settled, since the last fallback in defaultResourceDir() asks
    // the file utilities for their root.
    CCFileUtils::purgeFileUtils();
    CCFileUtils* fu = CCFileUtils::sharedFileUtils();
    fu->setDefaultResourceRootPath(m_resourceDir);
    fu->setSearchPaths({m_resourceDir});
    fu->setWritablePath(m_dataDir);

    // The view is kept between drivers unless its kind must change.
    static int s_lastKind = -1;
    static std::string s_lastRenderer;
    int kind = m_options.realWindow ? 0 : 1;
    CCRenderer::Request request = CCRenderer::Request::kAuto;
    // The softwareRenderer flag beats the renderer string. Any string other than "software" or
    // "opengl" leaves the request at kAuto.
    if (m_options.softwareRenderer || m_options.renderer == "software")
        request = CCRenderer::Request::kSoftware;
    else if (m_options.renderer == "opengl")
        request = CCRenderer::Request::kOpenGL;
    // The environment is part of the choice, so a test that changes it gets a
    // new renderer.
    auto env = [](const char* name) { return std::string(std::getenv(name) ? std::getenv(name) : ""); };
    // The key joins the request number and both variables with slashes, so with neither variable
    // set it ends in "//". Changing any of the three parts gives a different key and so a new
    // view.
    const std::string renderer = std::to_string((int)request) + "/" + env("NUMIKO_RENDERER") + "/" +
                                 env("SDL_RENDER_DRIVER");
    if (s_lastKind != -1 && (s_lastKind != kind || s_lastRenderer != renderer)) CCEGLView::purgeSharedOpenGLView();
    s_lastKind = kind;
    s_lastRenderer = renderer;
    // The mode and the request are set before sharedOpenGLView(), because that call creates the
    // view after a purge.
    CCEGLView::setHeadlessMode(m_options.realWindow ? -1 : 1);
    CCEGLView::setRendererRequest(request);
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    CCDirector::sharedDirector()->setOpenGLView(view);
    view->setFrameSize(m_options.frameWidth, m_options.frameHeight);
    // With no width given, the design area takes the frame's proportions at height 768: a 1920 x
    // 1080 frame gives about 1365.33. The 768 does not follow designHeight, so a test that changes
    // the height should set the width too.
    float dw = m_options.designWidth > 0 ? m_options.designWidth
                                         : (float)(m_options.frameWidth * 768.0 / m_options.frameHeight);
    view->setDesignResolutionSize(dw, m_options.designHeight, kResolutionShowAll);

    CCDirector* d = CCDirector::sharedDirector();
    d->setFixedDeltaTime(kFrameDt);
    d->setAnimationInterval(kFrameDt);
    CCDirector::markDirty();
}

EngineDriver::~EngineDriver()
{
    // Workers may still log while the engine goes: the capture ends first,
    // once no call into it is under way.
    if (m_logSink >= 0) CCLogRemoveSink(m_logSink);
    m_logSink = -1;
    // The OpenGL renderer may still be starting on its worker thread when a
    // test ends without drawing; a process that exits meanwhile crashes inside
    // Mesa, so wait for it here.
    CCRenderer::sharedRenderer()->sync();
    // The view is not purged here; the next driver's start() decides whether it can be kept.
    CCDirector::purgeSharedDirector();
    CCUserDefault::purgeSharedUserDefault();
    CCPoolManager::sharedPoolManager()->finalize();
    CCFileUtils::purgeFileUtils();
    CCLogSetQuiet(false);
    if (m_ownsDataDir && !m_dataDir.empty()) {
        // The error_code overload reports failure without throwing, which matters inside a
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_dataDir, ec);
    }
}

void EngineDriver::run(CCScene* scene)
{
    if (!scene) return;
    CCDirector* d = CCDirector::sharedDirector();
    // replaceScene() needs a scene already running, so the first one goes through runWithScene().
    // The frame after it lets the change take effect before the test calls find().
    if (d->getRunningScene())
        d->replaceScene(scene);
    else
        d->runWithScene(scene);
    advance(1);
}

void EngineDriver::advance(int frames)
{
    CCDirector* d = CCDirector::sharedDirector();
    // Stops early once the director has ended, so fewer frames than asked for may run.
    for (int i = 0; i < frames && !d->isEnded(); ++i) d->stepFrame(kFrameDt);
}

void EngineDriver::advanceSeconds(float seconds)
{
    // 0.5 s is 25 frames and 0.03 s (1.5 frames) becomes 2. The small subtraction keeps a quotient
    // that rounding pushed just above 25 from becoming 26. Negative times give no frames.
    int frames = (int)std::ceil(seconds / kFrameDt - 1e-4f);
    advance(frames < 0 ? 0 : frames);
}

bool EngineDriver::stepUntil(const std::function<bool()>& done, float wallSeconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(wallSeconds * 1000));
    // The condition is tested before the clock, so one that already holds steps no frame, and one
    // met by the last step still counts as success. The short sleep gives other threads time to
    // work. Each pass adds 0.02 s of engine time however little wall time it took, so engine time
    // can run ahead of the clock.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        advance(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool EngineDriver::settle(float wallSeconds)
{
    return stepUntil([] { return numiko::PendingWork::count() == 0; }, wallSeconds);
}

// The four touch methods queue no frame of their own; a test that calls them directly must
// advance() for the scene to move on. Different ids stand for different fingers.
void EngineDriver::touchDown(const CCPoint& p, int id)
{
    CCEGLView::sharedOpenGLView()->injectTouchDesign(kBegan, id, p);
}
void EngineDriver::touchMove(const CCPoint& p, int id)
{
    CCEGLView::sharedOpenGLView()->injectTouchDesign(kMoved, id, p);
}
void EngineDriver::touchUp(const CCPoint& p, int id)
{
    CCEGLView::sharedOpenGLView()->injectTouchDesign(kEnded, id, p);
}
void EngineDriver::touchCancel(const CCPoint& p, int id)
{
    CCEGLView::sharedOpenGLView()->injectTouchDesign(kCancelled, id, p);
}

void EngineDriver::tap(const CCPoint& p)
{
    touchDown(p);
    // A frame between down and up lets the scene run with the touch held before it is lifted.
    advance(1);
    touchUp(p);
    advance(1);
}

bool EngineDriver::tap(CCNode* node)
{
    if (!node) return false;
    // The touch goes to a point, not to the node, and isShown() is not consulted: something lying
    // over the centre may take it instead.
    tap(worldCenter(node));
    return true;
}

void EngineDriver::drag(const CCPoint& from, const CCPoint& to, int steps)
{
    // At least one step, which also keeps the division below from being by zero.
    if (steps < 1) steps = 1;
    touchDown(from);
    advance(1);
    for (int i = 1; i <= steps; ++i) {
        // Moving from x = 100 to 200 in 5 steps visits 120, 140, 160, 180 and 200. With the frames
        // after down and up that makes 7 frames, or 0.14 s.
        float t = (float)i / (float)steps;
        touchMove(CCPoint(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
        advance(1);
    }
    touchUp(to);
    advance(1);
}

void EngineDriver::typeText(const std::string& utf8)
{
#ifdef NUMIKO_HAVE_IME
    CCIMEDispatcher::sharedDispatcher()->dispatchInsertText(utf8.c_str(), (int)utf8.size());
#endif
    CCDirector::markDirty();
}

void EngineDriver::pressBackspace()
{
#ifdef NUMIKO_HAVE_IME
    CCIMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
#endif
    CCDirector::markDirty();
}

void EngineDriver::pressReturn()
{
#ifdef NUMIKO_HAVE_IME
    // Return travels as an inserted newline, the same route as typed text.
    CCIMEDispatcher::sharedDispatcher()->dispatchInsertText("\n", 1);
#endif
    CCDirector::markDirty();
}

void EngineDriver::pressEscape()
{
    // Sent as the keypad's back message, directly to the dispatcher and without stepping a frame.
    CCDirector::sharedDirector()->getKeypadDispatcher()->dispatchKeypadMSG(kTypeBackClicked);
}

CCScene* EngineDriver::scene() { return CCDirector::sharedDirector()->getRunningScene(); }

CCNode* EngineDriver::find(const std::string& tagPath) { return find(scene(), tagPath); }

// Takes one path component per call and recurses with the rest; an empty path ends the search at
// the current node. For "3/7" the head is "3" and the rest "7", then "7" and "". A "*" tries the
// children in turn until one leads to a match, while a number follows just the child
// getChildByTag() returns, even if a sibling has the same tag.
CCNode* EngineDriver::find(CCNode* root, const std::string& tagPath)
{
    if (!root) return nullptr;
    if (tagPath.empty()) return root;
    size_t slash = tagPath.find('/');
    std::string head = tagPath.substr(0, slash);
    std::string rest = slash == std::string::npos ? std::string() : tagPath.substr(slash + 1);
    CCArray* children = root->getChildren();
    if (!children) return nullptr;
    if (head == "*") {
        for (CCObject* o : children->getVector()) {
            CCNode* found = find(static_cast<CCNode*>(o), rest);
            if (found) return found;
        }
        return nullptr;
    }
    char* end = nullptr;
    long tag = std::strtol(head.c_str(), &end, 10);
    // strtol() must consume the whole component, so "5a" matches nothing. The empty check is
    // separate because parsing "" also stops at the terminator; a path with a leading slash
    // therefore finds nothing.
    if (head.empty() || *end != '\0') return nullptr;
    CCNode* child = root->getChildByTag((int)tag);
    return child ? find(child, rest) : nullptr;
}

bool EngineDriver::isShown(CCNode* node)
{
    if (!node) return false;
    CCNode* top = node;
    for (CCNode* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
        // Ends as the topmost ancestor. A node in a detached tree has some other top and is not
        // shown, however visible its flags are. Opacity, position and covering nodes are not
        // considered.
        top = n;
    }
    CCDirector* d = CCDirector::sharedDirector();
    return top == d->getRunningScene() || top == d->getNotificationNode();
}

std::string EngineDriver::labelText(CCNode* node)
{
    // The cast also yields null for a null node, so that case gives "" like a node that is no
    // label.
    CCLabelProtocol* label = dynamic_cast<CCLabelProtocol*>(node);
    if (!label) return std::string();
    const char* s = label->getString();
    return s ? s : "";
}

std::string EngineDriver::textureFile(CCNode* node)
{
    CCSprite* sprite = dynamic_cast<CCSprite*>(node);
    if (!sprite || !sprite->getTexture()) return std::string();
    // For textures from the cache this is the resolved full path, not the short name passed to
    // addImage(). It is empty for textures that were given no path.
    return sprite->getTexture()->getFilePath();
}

CCPoint EngineDriver::worldCenter(CCNode* node)
{
    if (!node) return CCPointZero;
    const CCSize& s = node->getContentSize();
    // The middle is taken in the node's own space, (100, 50) for a 200 x 100 node, and then
    // converted, so scale, rotation and parent transforms are included.
    return node->convertToWorldSpace(CCPoint(s.width / 2, s.height / 2));
}

std::vector<std::string> EngineDriver::log() const
{
    std::lock_guard<std::mutex> lock(m_log->mutex);
    return m_log->lines;
}

bool EngineDriver::logContains(const std::string& text) const
{
    std::lock_guard<std::mutex> lock(m_log->mutex);
    for (const std::string& line : m_log->lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

size_t EngineDriver::logCount(const std::string& line) const
{
    std::lock_guard<std::mutex> lock(m_log->mutex);
    // Compares whole lines, where logContains() accepts a match anywhere inside a line.
    return (size_t)std::count(m_log->lines.begin(), m_log->lines.end(), line);
}

void EngineDriver::clearLog()
{
    std::lock_guard<std::mutex> lock(m_log->mutex);
    m_log->lines.clear();
}

CCImage* EngineDriver::captureFrame()
{
    // Draws without stepping, so the picture shows the state as it stands and no game time passes.
    // The result can be null, which callers check.
    CCDirector::sharedDirector()->renderFrame();
    return CCRenderer::sharedRenderer()->readFrame();
}

bool EngineDriver::saveFrame(const std::string& pngPath)
{
    CCImage* img = captureFrame();
    if (!img) return false;
    bool ok = img->saveToFile(pngPath.c_str(), false);
    img->release();
    return ok;
}

std::string EngineDriver::shotsDir()
{
    const char* dir = std::getenv("NUMIKO_SHOTS_DIR");
    if (!dir || !*dir) return std::string();
    std::error_code ec;
    // A failure is not reported here; it shows up when a picture is saved into the folder.
    std::filesystem::create_directories(dir, ec);
    return dir;
}

std::string EngineDriver::saveShot(const std::string& name)
{
    std::string base = m_dataDir;
    if (!base.empty() && base.back() != '/') base += '/';
    const std::string path = base + name;
    if (!saveFrame(path)) return std::string();
    const std::string keep = shotsDir();
    // Draws and reads the frame a second time for the copy. Its outcome does not affect the
    // returned path.
    if (!keep.empty()) saveFrame(keep + "/" + name);
    return path;
}

// Returns 0 when no frame could be read, which is also the value of a fully transparent black
// pixel. Each call draws and reads a whole frame, so testing many points is cheaper on one
// captureFrame() picture.
unsigned int EngineDriver::pixelAt(const CCPoint& designPoint)
{
    CCImage* img = captureFrame();
    if (!img) return 0;
    CCPoint f = CCEGLView::sharedOpenGLView()->designToFrame(designPoint);
    // floor() sends -0.5 to -1, outside the picture, where a plain cast would give column or row
    // 0.
    unsigned int px = img->pixelAt((int)std::floor(f.x), (int)std::floor(f.y));
    img->release();
    return px;
}

double EngineDriver::differenceRatio(CCImage* a, CCImage* b, int tol)
{
    if (!a || !b || a->getWidth() != b->getWidth() || a->getHeight() != b->getHeight() || !a->getData() ||
        !b->getData())
        return 1.0;
    const unsigned char* pa = a->getData();
    const unsigned char* pb = b->getData();
    size_t n = (size_t)a->getWidth() * a->getHeight(), bad = 0;
    for (size_t i = 0; i < n; ++i) {
        for (int c = 0; c < 4; ++c) {
            // A difference equal to tol still passes, and alpha counts like the colours. The break
            // counts a pixel once however many channels differ: 4 such pixels in 100 give 0.04.
            if (std::abs((int)pa[i * 4 + c] - (int)pb[i * 4 + c]) > tol) {
                ++bad;
                break;
            }
        }
    }
    return n ? (double)bad / (double)n : 0.0;
}

}  // namespace testing
}  // namespace numiko
