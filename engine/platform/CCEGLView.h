#pragma once
#include <map>
#include <string>
#include "base/CCGeometry.h"
#include "base/ccTypes.h"
#include "render/CCRenderer.h"

struct SDL_Window;

NS_CC_BEGIN

class CCSet;
class CCTouch;
class CCEGLViewProtocol;

// The window (or, headless, an offscreen frame) and the mapping between frame
// pixels and design points. Show-all keeps the whole design visible with the
// largest uniform scale and centres it (letterboxing).
class CCEGLView {
public:
    static CCEGLView* sharedOpenGLView();
    // Closes the window and forgets the view (tests).
    static void purgeSharedOpenGLView();
    virtual ~CCEGLView();

    virtual bool isOpenGLReady();
    virtual void end();
    virtual void swapBuffers();
    virtual void setIMEKeyboardState(bool bOpen);

    // Window title.
    void setViewName(const char* pszViewName);
    const char* getViewName() { return m_szViewName.c_str(); }
    // Frame (window) size in pixels.
    virtual void setFrameSize(float width, float height);
    virtual const CCSize& getFrameSize() const { return m_obScreenSize; }
    virtual void setFrameZoomFactor(float fZoomFactor) {}
    float getFrameZoomFactor() { return 1.f; }
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy);
    virtual const CCSize& getDesignResolutionSize() const { return m_obDesignResolutionSize; }
    virtual CCSize getVisibleSize() const;
    virtual CCPoint getVisibleOrigin() const;
    // Viewport in frame pixels, origin bottom-left.
    virtual void setViewPortInPoints(float x, float y, float w, float h);
    // Clip rectangle in design points; applies to everything drawn until
    // scissoring is turned off (CCRenderer clip stack underneath).
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorEnabled();
    virtual CCRect getScissorRect();
    // Not in the 2.x API: the glDisable(GL_SCISSOR_TEST) of the engine.
    virtual void disableScissor();
    const CCRect& getViewPortRect() const { return m_obViewPortRect; }
    float getScaleX() const { return m_fScaleX; }
    float getScaleY() const { return m_fScaleY; }
    ResolutionPolicy getResolutionPolicy() const { return m_eResolutionPolicy; }

    // Frame pixel coordinates, top-left origin.
    virtual void handleTouchesBegin(int num, int ids[], float xs[], float ys[]);
    virtual void handleTouchesMove(int num, int ids[], float xs[], float ys[]);
    virtual void handleTouchesEnd(int num, int ids[], float xs[], float ys[]);
    virtual void handleTouchesCancel(int num, int ids[], float xs[], float ys[]);

    // ---- Not in the 2.x API ----
    // Touches in design points with a bottom-left origin (input replay, tests).
    void injectTouchDesign(int type, int id, const CCPoint& designPoint);
    // Design points (bottom-left) to frame pixels (top-left) and back.
    CCPoint designToFrame(const CCPoint& designPoint) const;
    CCPoint frameToDesign(const CCPoint& framePoint) const;
    // Waits for a renderer still being made (it may be recreating the window).
    SDL_Window* getSDLWindow() const;
    bool isHeadless() const { return m_bHeadless; }
    // Chosen before the first sharedOpenGLView(): -1 follows the environment
    // (NUMIKO_HEADLESS, or no display), 0 asks for a window, 1 for headless.
    static void setHeadlessMode(int mode);
    // Chosen before the first setFrameSize(): SDL's software renderer (true)
    // or the renderer the machine suits (false, see CCRenderer::pickRenderer).
    static void setPreferSoftwareRenderer(bool v);
    static void setRendererRequest(CCRenderer::Request request);
    // Reads SDL events: mouse as touch 0, text input and keys to the IME and
    // keypad dispatchers, minimise/restore to the application, quit to the
    // director. Returns false once the window was closed.
    bool pollEvents();
    // Blocks until an event is waiting or the seconds have passed (without a
    // window there is no input: it just sleeps, at most a quarter second so
    // that a quit signal is seen soon). The event stays for pollEvents.
    void waitEvents(double seconds);

protected:
    CCEGLView();
    void updateDesignResolutionSize();
    void handleTouches(int type, int num, int ids[], float xs[], float ys[]);

    CCSize m_obScreenSize;
    CCSize m_obDesignResolutionSize;
    CCRect m_obViewPortRect;
    std::string m_szViewName = "Numiko";
    float m_fScaleX = 1.f;
    float m_fScaleY = 1.f;
    ResolutionPolicy m_eResolutionPolicy = kResolutionUnKnown;
    bool m_bScissor = false;
    CCRect m_obScissorPoints;
    SDL_Window* m_pWindow = nullptr;
    bool m_bHeadless = true;
    bool m_bMouseDown = false;
    bool m_bMinimised = false;
    std::map<int, CCTouch*> m_touches;
};

NS_CC_END
