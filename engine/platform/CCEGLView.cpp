/*
 * Owns the single SDL window, or a tiny hidden one when headless, and sits between SDL, the
 * renderer and the director. The constructor starts SDL and registers the view; the first
 * setFrameSize then makes the window and hands it to the renderer, so the headless mode and
 * renderer request have to be chosen before those points. Frame size, design size and policy feed
 * updateDesignResolutionSize, whose scales and viewport the touch and coordinate conversions
 * share. pollEvents drains SDL's queue and turns mouse input into touches, which handleTouches
 * tracks by id and passes to the touch dispatcher. Code that touches the window first syncs with
 * the renderer, which may still be remaking it.
 */
#include "platform/CCEGLView.h"
#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "base/CCDirector.h"
#include "base/CCSet.h"
#include "platform/CCApplication.h"
#include "platform/CCCommon.h"
#include "platform/NumikoConfig.h"
#include "render/CCRenderer.h"
#include "touch/CCKeypadDelegate.h"
#include "touch/CCTouch.h"
#include "touch/CCTouchDispatcher.h"
#if __has_include("text_input/CCIMEDispatcher.h")
#include "text_input/CCIMEDispatcher.h"
#define NUMIKO_HAVE_IME 1
#endif

NS_CC_BEGIN

namespace {
CCEGLView* s_view = nullptr;
// Read in the constructor, so a change has no effect on a view that already exists; purging and
// asking for the view again applies it.
int s_headlessMode = -1;
CCRenderer::Request s_rendererRequest = CCRenderer::Request::kAuto;
// These are the values of `type` in injectTouchDesign. The enum is local to this file, so callers
// elsewhere pass the plain numbers: 0 began, 1 moved, 2 ended, 3 cancelled.
enum { kBegan, kMoved, kEnded, kCancelled };
}  // namespace

void CCEGLView::setHeadlessMode(int mode) { s_headlessMode = mode; }
void CCEGLView::setPreferSoftwareRenderer(bool v)
{
    s_rendererRequest = v ? CCRenderer::Request::kSoftware : CCRenderer::Request::kAuto;
}
void CCEGLView::setRendererRequest(CCRenderer::Request request) { s_rendererRequest = request; }

CCEGLView* CCEGLView::sharedOpenGLView()
{
    if (!s_view) s_view = new CCEGLView();
    return s_view;
}

void CCEGLView::purgeSharedOpenGLView()
{
    if (!s_view) return;
    // Detached before the delete so that the director does not keep a dangling pointer. If the
    // director has been given another view, that one is left in place.
    if (CCDirector::sharedDirector()->getOpenGLView() == s_view) CCDirector::sharedDirector()->setOpenGLView(nullptr);
    delete s_view;
    s_view = nullptr;
}

CCEGLView::CCEGLView()
{
    // Tests that a variable is present, not that the display works; a display that cannot be
    // reached is dealt with by the driver check below.
    bool haveDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    // A missing display wins over the requested mode: with mode 0 and neither variable set, the
    // first two terms are false but the view is still headless.
    m_bHeadless = s_headlessMode == 1 || (s_headlessMode == -1 && numiko::Config::headless()) || !haveDisplay;
    if (m_bHeadless) {
        // Offscreen rendering (OpenGL through EGL when Mesa is there) and silent
        // audio, so that nothing needs a display or a sound card.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        // The last argument 0 keeps a value already in the environment, so a chosen audio driver
        // is not overridden.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    } else {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
        CCLog("cocos2d: SDL video could not start: %s", SDL_GetError());
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!m_bHeadless && driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        // The display could not be reached: carry on without a window.
        CCLog("cocos2d: no usable display; running without a window");
        m_bHeadless = true;
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    // s_view is still null here, because sharedOpenGLView assigns it after the constructor
    // returns. Anything run by this call must use the pointer passed to it: asking for the shared
    // view would construct a second one.
    CCDirector::sharedDirector()->setOpenGLView(this);
}

CCEGLView::~CCEGLView()
{
    // Touches still down hold the reference they were created with, which the map owns.
    for (auto& kv : m_touches) kv.second->release();
    m_touches.clear();
    // The renderer goes first because what it made for the window must not outlive it.
    CCRenderer::sharedRenderer()->shutdown();
    if (m_pWindow) SDL_DestroyWindow(m_pWindow);
    m_pWindow = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS);
}

bool CCEGLView::isOpenGLReady() { return CCRenderer::sharedRenderer()->isReady(); }

void CCEGLView::end() { CCDirector::sharedDirector()->end(); }

void CCEGLView::swapBuffers() {}

SDL_Window* CCEGLView::getSDLWindow() const
{
    CCRenderer::sharedRenderer()->sync();
    return m_pWindow;
}

void CCEGLView::setIMEKeyboardState(bool bOpen)
{
    CCRenderer::sharedRenderer()->sync();
    if (bOpen)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void CCEGLView::setViewName(const char* name)
{
    // Kept even without a window: setFrameSize uses it as the title when it creates one.
    m_szViewName = name ? name : "";
    CCRenderer::sharedRenderer()->sync();
    if (m_pWindow) SDL_SetWindowTitle(m_pWindow, m_szViewName.c_str());
}

// The first successful call creates the window and starts the renderer; later calls resize it. If
// creation fails, m_pWindow stays null and the next call tries again. Sizes below one pixel are
// ignored.
void CCEGLView::setFrameSize(float width, float height)
{
    if (width < 1 || height < 1) return;
    m_obScreenSize = CCSize(width, height);
    if (!m_pWindow) {
        Uint32 flags = m_bHeadless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
        // Headless frames are drawn into a texture; the window stays tiny.
        int w = m_bHeadless ? 64 : (int)width, h = m_bHeadless ? 64 : (int)height;
        m_pWindow = SDL_CreateWindow(m_szViewName.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (!m_pWindow) {
            CCLog("cocos2d: cannot open the window: %s", SDL_GetError());
        } else {
            CCRenderer::sharedRenderer()->init(m_pWindow, s_rendererRequest);
            CCRenderer::sharedRenderer()->setPresentToWindow(!m_bHeadless);
        }
    } else if (!m_bHeadless) {
        CCRenderer::sharedRenderer()->sync();
        SDL_SetWindowSize(m_pWindow, (int)width, (int)height);
    }
    // Until a design size is set, the first frame size stands in for it, which gives a scale of 1.
    // Later resizes keep that design size and change the scale instead.
    if (m_obDesignResolutionSize.width <= 0) m_obDesignResolutionSize = m_obScreenSize;
    updateDesignResolutionSize();
}

void CCEGLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy)
{
    if (width <= 0 || height <= 0) return;
    m_obDesignResolutionSize = CCSize(width, height);
    m_eResolutionPolicy = policy;
    updateDesignResolutionSize();
}

void CCEGLView::updateDesignResolutionSize()
{
    // Does nothing until both sizes are known, so frame size and design size can be set in either
    // order.
    if (m_obScreenSize.width <= 0 || m_obDesignResolutionSize.width <= 0) return;
    m_fScaleX = m_obScreenSize.width / m_obDesignResolutionSize.width;
    m_fScaleY = m_obScreenSize.height / m_obDesignResolutionSize.height;
    // For a 1280x720 frame and a 960x640 design the scales are 1.333 and 1.125. Show-all takes
    // 1.125: the viewport is 1080x720 at x = 100, with bars at the sides. No-border takes 1.333:
    // the viewport is 1280x853.3 at y = -66.7, so top and bottom are cut off. Other policies keep
    // both scales and fill the frame exactly, stretching the picture when they differ.
    if (m_eResolutionPolicy == kResolutionShowAll) {
        m_fScaleX = m_fScaleY = std::min(m_fScaleX, m_fScaleY);
    } else if (m_eResolutionPolicy == kResolutionNoBorder) {
        m_fScaleX = m_fScaleY = std::max(m_fScaleX, m_fScaleY);
    }
    float vw = m_obDesignResolutionSize.width * m_fScaleX;
    float vh = m_obDesignResolutionSize.height * m_fScaleY;
    m_obViewPortRect = CCRect((m_obScreenSize.width - vw) / 2, (m_obScreenSize.height - vh) / 2, vw, vh);
    CCDirector::markDirty();
}

CCSize CCEGLView::getVisibleSize() const
{
    // No-border is the case where part of the design lies outside the frame. A 960x640 design in a
    // 1280x720 frame shows 960 by 720 / 1.333 = 540 points, and getVisibleOrigin gives (0, 50),
    // half of the hidden 100.
    if (m_eResolutionPolicy == kResolutionNoBorder)
        return CCSize(m_obScreenSize.width / m_fScaleX, m_obScreenSize.height / m_fScaleY);
    return m_obDesignResolutionSize;
}

CCPoint CCEGLView::getVisibleOrigin() const
{
    if (m_eResolutionPolicy == kResolutionNoBorder)
        return CCPoint((m_obDesignResolutionSize.width - m_obScreenSize.width / m_fScaleX) / 2,
                       (m_obDesignResolutionSize.height - m_obScreenSize.height / m_fScaleY) / 2);
    return CCPointZero;
}

void CCEGLView::setViewPortInPoints(float x, float y, float w, float h)
{
    // Everything is drawn through the renderer's projection; nothing to do.
}

void CCEGLView::setScissorInPoints(float x, float y, float w, float h)
{
    CCRenderer* r = CCRenderer::sharedRenderer();
    // Replaces the rectangle set before, as glScissor does.
    if (m_bScissor) r->popClipRect();
    m_obScissorPoints = CCRect(x, y, w, h);
    r->pushClipRectInPoints(m_obScissorPoints);
    m_bScissor = true;
}

bool CCEGLView::isScissorEnabled() { return m_bScissor; }

// Still returns the last rectangle after disableScissor, so isScissorEnabled tells whether it
// applies.
CCRect CCEGLView::getScissorRect() { return m_obScissorPoints; }

void CCEGLView::disableScissor()
{
    // Without this check a second call would pop a clip rectangle that this view did not push.
    if (!m_bScissor) return;
    CCRenderer::sharedRenderer()->popClipRect();
    m_bScissor = false;
}

CCPoint CCEGLView::designToFrame(const CCPoint& p) const
{
    // Flips y as well as scaling. With a 960x640 design shown whole in 1280x720 (scale 1.125,
    // viewport x = 100), design (0, 0) becomes frame (100, 720), the bottom edge, and (960, 640)
    // becomes (1180, 0).
    return CCPoint(m_obViewPortRect.origin.x + p.x * m_fScaleX,
                   m_obScreenSize.height - (m_obViewPortRect.origin.y + p.y * m_fScaleY));
}

CCPoint CCEGLView::frameToDesign(const CCPoint& q) const
{
    // Points in the letterbox bars are not clamped: in the same setup, frame x = 0 gives (0 - 100)
    // / 1.125 = -88.9.
    return CCPoint((q.x - m_obViewPortRect.origin.x) / m_fScaleX,
                   ((m_obScreenSize.height - q.y) - m_obViewPortRect.origin.y) / m_fScaleY);
}

// Turns one batch of frame coordinates into CCTouch objects and dispatches them together. A touch
// is created when it begins, and the same object is reused for its moves until it ends or is
// cancelled, so delegates can recognise it by pointer. Ids that break that order are dropped, and
// nothing is dispatched if none remain.
void CCEGLView::handleTouches(int type, int num, int ids[], float xs[], float ys[])
{
    CCSet* set = new CCSet();
    std::vector<CCTouch*> ended;
    for (int i = 0; i < num; ++i) {
        int id = ids[i];
        // Location in view: design points, top-left origin.
        float vx = (xs[i] - m_obViewPortRect.origin.x) / m_fScaleX;
        // The subtracted part is the height of the bar above the viewport. A 960x640 design in a
        // 960x800 frame has its viewport from y = 80 to 720, so the bar is 800 - 720 = 80 and
        // frame y 80 gives 0.
        float vy = (ys[i] - (m_obScreenSize.height - m_obViewPortRect.getMaxY())) / m_fScaleY;
        auto it = m_touches.find(id);
        CCTouch* touch = nullptr;
        if (type == kBegan) {
            if (it != m_touches.end()) continue;  // already down
            touch = new CCTouch();
            m_touches[id] = touch;
        } else {
            if (it == m_touches.end()) continue;  // never began
            touch = it->second;
            if (type == kEnded || type == kCancelled) {
                // Leaves the map before the dispatch, so the id is free again if a delegate begins
                // a new touch with it. The map's reference moves to `ended` and is released after
                // the dispatch, when the delegates are done with the object.
                m_touches.erase(it);
                ended.push_back(touch);
            }
        }
        touch->setTouchInfo(id, vx, vy);
        set->addObject(touch);
    }
    if (set->count() > 0) {
        CCTouchDispatcher* d = CCDirector::sharedDirector()->getTouchDispatcher();
        CCEvent* event = new CCEvent();
        switch (type) {
        case kBegan:
            d->touchesBegan(set, event);
            break;
        case kMoved:
            d->touchesMoved(set, event);
            break;
        case kEnded:
            d->touchesEnded(set, event);
            break;
        default:
            d->touchesCancelled(set, event);
            break;
        }
        event->release();
    }
    set->release();
    for (CCTouch* t : ended) t->release();
}

void CCEGLView::handleTouchesBegin(int num, int ids[], float xs[], float ys[])
{
    handleTouches(kBegan, num, ids, xs, ys);
}
void CCEGLView::handleTouchesMove(int num, int ids[], float xs[], float ys[])
{
    handleTouches(kMoved, num, ids, xs, ys);
}
void CCEGLView::handleTouchesEnd(int num, int ids[], float xs[], float ys[])
{
    handleTouches(kEnded, num, ids, xs, ys);
}
void CCEGLView::handleTouchesCancel(int num, int ids[], float xs[], float ys[])
{
    handleTouches(kCancelled, num, ids, xs, ys);
}

void CCEGLView::injectTouchDesign(int type, int id, const CCPoint& designPoint)
{
    // Goes through frame pixels so that injected touches take the same path, with the same checks,
    // as the mouse.
    CCPoint f = designToFrame(designPoint);
    int ids[1] = {id};
    float xs[1] = {f.x}, ys[1] = {f.y};
    handleTouches(type, 1, ids, xs, ys);
}

void CCEGLView::waitEvents(double seconds)
{
    if (seconds <= 0) return;
    CCRenderer::sharedRenderer()->sync();
    // Rounded up so that a short wait does not become zero: 0.0004 s waits 1 ms rather than
    // returning at once and making the caller spin.
    int ms = (int)std::ceil(seconds * 1000.0);
    if (m_bHeadless || !m_pWindow) {
        SDL_Delay((Uint32)std::min(ms, 250));
    } else {
        // Sleeps in the display connection's poll; SDL_PushEvent from any
        // thread wakes it.
        SDL_WaitEventTimeout(nullptr, ms);
    }
}

bool CCEGLView::pollEvents()
{
    // The window may be in the middle of being made again for OpenGL.
    CCRenderer::sharedRenderer()->sync();
    SDL_Event e;
    bool open = true;
    // Drains the whole queue even after a quit or close event, so `open` has to remember it until
    // the end.
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            CCDirector::sharedDirector()->end();
            open = false;
            break;
        case SDL_MOUSEBUTTONDOWN:
            // m_bMouseDown pairs presses with releases and lets motion through only during a drag,
            // so hovering makes no touches. The mouse uses id 0, which an injected touch with id 0
            // would share.
            if (e.button.button == SDL_BUTTON_LEFT && !m_bMouseDown) {
                m_bMouseDown = true;
                int id = 0;
                float x = (float)e.button.x, y = (float)e.button.y;
                handleTouchesBegin(1, &id, &x, &y);
            }
            break;
        case SDL_MOUSEMOTION:
            if (m_bMouseDown) {
                int id = 0;
                float x = (float)e.motion.x, y = (float)e.motion.y;
                handleTouchesMove(1, &id, &x, &y);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && m_bMouseDown) {
                m_bMouseDown = false;
                int id = 0;
                float x = (float)e.button.x, y = (float)e.button.y;
                handleTouchesEnd(1, &id, &x, &y);
            }
            break;
#ifdef NUMIKO_HAVE_IME
        case SDL_TEXTINPUT:
            // The length is in bytes of UTF-8, not in characters.
            CCIMEDispatcher::sharedDispatcher()->dispatchInsertText(e.text.text, (int)SDL_strlen(e.text.text));
            CCDirector::markDirty();
            break;
#endif
        case SDL_KEYDOWN:
            switch (e.key.keysym.sym) {
#ifdef NUMIKO_HAVE_IME
            // SDL reports these keys as key presses rather than as text input, so they are
            // forwarded to the IME by hand.
            case SDLK_BACKSPACE:
                CCIMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
                break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
                CCIMEDispatcher::sharedDispatcher()->dispatchInsertText("\n", 1);
                break;
#endif
            case SDLK_ESCAPE:
                CCDirector::sharedDirector()->getKeypadDispatcher()->dispatchKeypadMSG(kTypeBackClicked);
                break;
            case SDLK_MENU:
                CCDirector::sharedDirector()->getKeypadDispatcher()->dispatchKeypadMSG(kTypeMenuClicked);
                break;
            default:
                break;
            }
            CCDirector::markDirty();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_MINIMIZED:
                // The flag keeps the two application callbacks paired. SDL also sends RESTORED
                // when a maximised window returns to normal size, which must not count as coming
                // to the foreground.
                if (!m_bMinimised) {
                    m_bMinimised = true;
                    if (CCApplication::sharedApplication())
                        CCApplication::sharedApplication()->applicationDidEnterBackground();
                }
                break;
            case SDL_WINDOWEVENT_RESTORED:
                if (m_bMinimised) {
                    m_bMinimised = false;
                    if (CCApplication::sharedApplication())
                        CCApplication::sharedApplication()->applicationWillEnterForeground();
                }
                CCDirector::markDirty();
                break;
            // The window's content may be lost or out of date although the scene has not changed,
            // so a redraw has to be asked for.
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                CCDirector::markDirty();
                break;
            // SDL normally adds SDL_QUIT after the last window is closed, so the director's end()
            // can be reached twice.
            case SDL_WINDOWEVENT_CLOSE:
                CCDirector::sharedDirector()->end();
                open = false;
                break;
            }
            break;
        default:
            break;
        }
    }
    return open;
}

NS_CC_END
