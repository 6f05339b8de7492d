#pragma once
#include <vector>
#include "base/CCArray.h"
#include "base/CCGeometry.h"
#include "base/ccTypes.h"
#include "nodes/CCProtocols.h"

NS_CC_BEGIN

class CCScene;
class CCNode;
class CCScheduler;
class CCActionManager;
class CCTouchDispatcher;
class CCKeypadDispatcher;
class CCAccelerometer;
class CCEGLView;

typedef enum {
    kCCDirectorProjection2D,
    kCCDirectorProjection3D,
    kCCDirectorProjectionCustom,
    kCCDirectorProjectionDefault = kCCDirectorProjection2D,
} ccDirectorProjection;

// Runs scenes. One frame (mainLoop): scheduler tick with the frame's dt,
// pending scene switch, draw the running scene then the notification node
// (skipped when nothing changed), drain the autorelease pool.
class CCDirector : public CCObject {
public:
    static CCDirector* sharedDirector();
    // Releases the director and every scene (used between tests).
    static void purgeSharedDirector();

    CCDirector();
    ~CCDirector() override;
    virtual bool init();

    CCScene* getRunningScene() { return m_pRunningScene; }
    // Not in the 2.x API: the scene a change asked for in this frame shows
    // next (null when none was asked for).
    CCScene* getNextScene() { return m_pNextScene; }
    double getAnimationInterval() const { return m_dAnimationInterval; }
    void setAnimationInterval(double dValue) { m_dAnimationInterval = dValue; }
    bool isDisplayStats() const { return m_bDisplayStats; }
    void setDisplayStats(bool bDisplayStats) { m_bDisplayStats = bDisplayStats; }
    float getSecondsPerFrame() const { return (float)m_dAnimationInterval; }
    CCEGLView* getOpenGLView() { return m_pobOpenGLView; }
    void setOpenGLView(CCEGLView* pobOpenGLView);
    bool isNextDeltaTimeZero() const { return m_bNextDeltaTimeZero; }
    void setNextDeltaTimeZero(bool bNextDeltaTimeZero) { m_bNextDeltaTimeZero = bNextDeltaTimeZero; }
    bool isPaused() const { return m_bPaused; }
    unsigned int getTotalFrames() const { return m_uTotalFrames; }
    ccDirectorProjection getProjection() const { return m_eProjection; }
    void setProjection(ccDirectorProjection kProjection) { m_eProjection = kProjection; }
    void setViewport() {}
    // True when the scene being replaced must get cleanup (replaceScene,
    // popScene) and false when it stays on the stack (pushScene).
    bool isSendCleanupToScene() const { return m_bSendCleanupToScene; }

    // Drawn after the running scene and scheduled like other nodes, retained;
    // the director never calls its onEnter/onExit.
    CCNode* getNotificationNode() { return m_pNotificationNode; }
    void setNotificationNode(CCNode* node);

    CCDirectorDelegate* getDelegate() const { return m_pProjectionDelegate; }
    void setDelegate(CCDirectorDelegate* pDelegate) { m_pProjectionDelegate = pDelegate; }

    // Design size (points).
    CCSize getWinSize();
    CCSize getWinSizeInPixels();
    CCSize getVisibleSize();
    CCPoint getVisibleOrigin();
    // View (top-left origin) to GL (bottom-left origin), design points.
    CCPoint convertToGL(const CCPoint& obPoint);
    CCPoint convertToUI(const CCPoint& obPoint);
    float getZEye() { return 0.f; }

    void runWithScene(CCScene* pScene);
    void pushScene(CCScene* pScene);
    // Ends the program when the stack becomes empty.
    void popScene();
    void popToRootScene();
    void replaceScene(CCScene* pScene);
    // Stops the loop after this frame (the application returns from run).
    void end();
    void pause();
    void resume();
    virtual void stopAnimation();
    virtual void startAnimation();
    bool isAnimating() const { return !m_bInvalid; }
    void drawScene();
    void purgeCachedData();
    void setDefaultValues() {}
    void setGLDefaultValues() {}
    void setAlphaBlending(bool bOn) {}
    void setDepthTest(bool bOn) {}
    virtual void mainLoop();
    void setContentScaleFactor(float scaleFactor) {}
    float getContentScaleFactor() { return 1.f; }

    CCScheduler* getScheduler() { return m_pScheduler; }
    void setScheduler(CCScheduler* pScheduler);
    CCActionManager* getActionManager() { return m_pActionManager; }
    void setActionManager(CCActionManager* pActionManager);
    CCTouchDispatcher* getTouchDispatcher() { return m_pTouchDispatcher; }
    void setTouchDispatcher(CCTouchDispatcher* pTouchDispatcher);
    CCKeypadDispatcher* getKeypadDispatcher() { return m_pKeypadDispatcher; }
    void setKeypadDispatcher(CCKeypadDispatcher* pKeypadDispatcher);
    CCAccelerometer* getAccelerometer() { return nullptr; }

    // ---- Not in the 2.x API ----
    // Something visible changed: draw the next frame. Node setters, actions,
    // input and scene switches call it; a node that changes what draw()
    // shows by other means calls it too.
    static void markDirty()
    {
        s_bDirty = true;
        ++s_uDirtyMarks;
    }
    static bool isDirty() { return s_bDirty; }
    // How many times markDirty was called so far (wraps around). A drawing
    // that keeps pictures of parts of the scene (transitions) compares it to
    // know whether anything changed since it drew them.
    static unsigned int getDirtyMarks() { return s_uDirtyMarks; }
    // Seconds the frames run so far took by their dt (the clock's in a free
    // run, the fixed step in tests and counted runs), by any director of this
    // process, read without making one: the script host sets its scripts' time
    // against it. Work outside the frame loop adds nothing.
    static double getFrameTimeRun() { return s_dFrameTimeRun; }
    // When set, the director uses this fixed dt for every frame instead of
    // the measured time (the test driver and NUMIKO_RUN_FRAMES use it).
    void setFixedDeltaTime(float dt) { m_fFixedDelta = dt; }
    float getFixedDeltaTime() const { return m_fFixedDelta; }
    float getDeltaTime() const { return m_fDeltaTime; }
    // True once end() was called or the scene stack ran empty.
    bool isEnded() const { return m_bPurgeDirectorInNextLoop; }
    // Frames actually drawn and presented (the idle rule skips the rest).
    unsigned int getDrawnFrames() const { return m_uDrawnFrames; }
    // Draw every frame even when nothing changed.
    void setAlwaysDraw(bool v) { m_bAlwaysDraw = v; }
    // Seconds between the steps of decorative nodes' actions
    // (CCNode::setDecorative): 0.08, twelve and a half steps a second.
    double getDecorativeInterval() const { return m_dDecorativeInterval; }
    void setDecorativeInterval(double seconds) { m_dDecorativeInterval = seconds > 0 ? seconds : 0.0; }
    // Running nodes that asked for a draw on every frame
    // (CCNode::setDrawsEveryFrame); while there is one, every frame is drawn.
    // add returns a token for remove: a node counted by an earlier director
    // (purged meanwhile) does not uncount a node of the current one.
    static unsigned int addEveryFrameDrawer()
    {
        ++s_uEveryFrameDrawers;
        return s_uDrawerGeneration;
    }
    static void removeEveryFrameDrawer(unsigned int token)
    {
        if (token == s_uDrawerGeneration && s_uEveryFrameDrawers > 0) --s_uEveryFrameDrawers;
    }
    static unsigned int getEveryFrameDrawerCount() { return s_uEveryFrameDrawers; }
    // Scenes on the stack, bottom first.
    unsigned int getSceneCount() const { return m_pobScenesStack ? m_pobScenesStack->count() : 0; }
    // Draws and presents the current scene now, changed or not (screenshots).
    void renderFrame();
    // Runs one frame with the given dt (headless drivers).
    void stepFrame(float dt);
    // Seconds until the loop must run a frame again (real time): 0 when the
    // next frame has work (something changed, actions run, a per-frame update
    // or timer is scheduled, a scene switch or frame hooks are pending), the
    // time until the soonest timer is due otherwise, and -1 when nothing is
    // scheduled at all. The application loop blocks on input while it is idle.
    double getIdleWait() const;
    // Hooks called at the start of every frame, before the scheduler (input
    // replay, event polling). Not retained.
    typedef void (*FrameHook)(void* userData);
    void addFrameHook(FrameHook hook, void* userData);
    void removeFrameHook(FrameHook hook, void* userData);
    // Called after each scene change that leaves a scene for good, once the
    // frame's autorelease pool is drained, so that caches outside the core
    // (sound) let go of what no screen asked for since the change before.
    // Process-wide: they outlive a purged director. Not retained.
    typedef void (*ReleaseHook)();
    static void addReleaseHook(ReleaseHook hook);
    static void removeReleaseHook(ReleaseHook hook);
    // Freed heap pages go back to the system from the end of the next frame
    // after which the screen is idle (getIdleWait() is not 0), on a thread of
    // their own (base/CCHeapTrim.h), never on the main thread's time;
    // screenshots and other large passing work ask for it. Scene changes that
    // leave a scene for good ask for it too. The scratch block kept for scaled pictures
    // (sprites/CCPicturePages.h) goes at each scene change, and at the end of
    // any frame after which nothing is due for half a second.
    static void requestHeapTrim();
    static bool isHeapTrimPending();

protected:
    void setNextScene();
    void calculateDeltaTime();
    void purgeDirector();
    void trimHeapWhenIdle();
    void showStats() {}

    CCEGLView* m_pobOpenGLView = nullptr;
    double m_dAnimationInterval = 1.0 / 50.0;
    double m_dDecorativeInterval = 0.08;
    bool m_bDisplayStats = false;
    bool m_bPurgeDirectorInNextLoop = false;
    bool m_bPaused = false;
    bool m_bInvalid = false;
    bool m_bNextDeltaTimeZero = false;
    bool m_bSendCleanupToScene = false;
    bool m_bAlwaysDraw = false;
    unsigned int m_uTotalFrames = 0;
    unsigned int m_uDrawnFrames = 0;
    float m_fDeltaTime = 0.f;
    float m_fFixedDelta = 0.f;
    double m_dLastUpdate = -1.0;
    CCScene* m_pRunningScene = nullptr;
    CCScene* m_pNextScene = nullptr;
    CCArray* m_pobScenesStack = nullptr;
    CCNode* m_pNotificationNode = nullptr;
    CCDirectorDelegate* m_pProjectionDelegate = nullptr;
    ccDirectorProjection m_eProjection = kCCDirectorProjection2D;
    CCScheduler* m_pScheduler = nullptr;
    CCActionManager* m_pActionManager = nullptr;
    CCTouchDispatcher* m_pTouchDispatcher = nullptr;
    CCKeypadDispatcher* m_pKeypadDispatcher = nullptr;
    std::vector<std::pair<FrameHook, void*>> m_frameHooks;
    static bool s_bDirty;
    static unsigned int s_uDirtyMarks;
    static double s_dFrameTimeRun;
    static unsigned int s_uEveryFrameDrawers;
    static unsigned int s_uDrawerGeneration;
};

NS_CC_END
