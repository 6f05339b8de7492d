#include "base/CCDirector.h"
#include <SDL.h>
#include <algorithm>
#include "actions/CCActionManager.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCHeapTrim.h"
#include "base/CCScheduler.h"
#include "labels/CCLabelTTF.h"
#include "nodes/CCScene.h"
#include "platform/CCCommon.h"
#include "platform/CCEGLView.h"
#include "render/CCRenderer.h"
#include "sprites/CCAnimation.h"
#include "sprites/CCPicturePages.h"
#include "sprites/CCSpriteFrameCache.h"
#include "sprites/CCTextureCache.h"
#include "touch/CCKeypadDelegate.h"
#include "touch/CCTouchDispatcher.h"
#include "transitions/CCTransition.h"

NS_CC_BEGIN

bool CCDirector::s_bDirty = true;
unsigned int CCDirector::s_uDirtyMarks = 0;
double CCDirector::s_dFrameTimeRun = 0;
unsigned int CCDirector::s_uEveryFrameDrawers = 0;
unsigned int CCDirector::s_uDrawerGeneration = 0;
static CCDirector* s_sharedDirector = nullptr;
static bool s_purging = false;

CCDirector* CCDirector::sharedDirector()
{
    if (!s_sharedDirector) {
        s_sharedDirector = new CCDirector();
        s_sharedDirector->init();
    }
    return s_sharedDirector;
}

void CCDirector::purgeSharedDirector()
{
    if (!s_sharedDirector || s_purging) return;
    s_purging = true;
    s_sharedDirector->purgeDirector();
    CCDirector* d = s_sharedDirector;
    d->release();
    s_sharedDirector = nullptr;
    s_purging = false;
    // Nodes entered by hand and never exited must not make the next
    // director draw every frame.
    s_uEveryFrameDrawers = 0;
    ++s_uDrawerGeneration;
}

CCDirector::CCDirector() {}

bool CCDirector::init()
{
    m_pobScenesStack = new CCArray();
    m_pScheduler = new CCScheduler();
    m_pActionManager = new CCActionManager();
    m_pScheduler->scheduleUpdateForTarget(m_pActionManager, kCCPrioritySystem, false);
    m_pTouchDispatcher = new CCTouchDispatcher();
    m_pTouchDispatcher->init();
    m_pKeypadDispatcher = new CCKeypadDispatcher();
    CCPoolManager::sharedPoolManager()->push();
    return true;
}

CCDirector::~CCDirector()
{
    CC_SAFE_RELEASE(m_pRunningScene);
    CC_SAFE_RELEASE(m_pNotificationNode);
    CC_SAFE_RELEASE(m_pobScenesStack);
    CC_SAFE_RELEASE(m_pScheduler);
    CC_SAFE_RELEASE(m_pActionManager);
    CC_SAFE_RELEASE(m_pTouchDispatcher);
    CC_SAFE_RELEASE(m_pKeypadDispatcher);
}

void CCDirector::setOpenGLView(CCEGLView* view) { m_pobOpenGLView = view; }

void CCDirector::setNotificationNode(CCNode* node)
{
    CC_SAFE_RETAIN(node);
    CC_SAFE_RELEASE(m_pNotificationNode);
    m_pNotificationNode = node;
    markDirty();
}

void CCDirector::setScheduler(CCScheduler* s)
{
    if (s == m_pScheduler) return;
    CC_SAFE_RETAIN(s);
    CC_SAFE_RELEASE(m_pScheduler);
    m_pScheduler = s;
}

void CCDirector::setActionManager(CCActionManager* a)
{
    if (a == m_pActionManager) return;
    CC_SAFE_RETAIN(a);
    CC_SAFE_RELEASE(m_pActionManager);
    m_pActionManager = a;
}

void CCDirector::setTouchDispatcher(CCTouchDispatcher* t)
{
    if (t == m_pTouchDispatcher) return;
    CC_SAFE_RETAIN(t);
    CC_SAFE_RELEASE(m_pTouchDispatcher);
    m_pTouchDispatcher = t;
}

void CCDirector::setKeypadDispatcher(CCKeypadDispatcher* k)
{
    if (k == m_pKeypadDispatcher) return;
    CC_SAFE_RETAIN(k);
    CC_SAFE_RELEASE(m_pKeypadDispatcher);
    m_pKeypadDispatcher = k;
}

CCSize CCDirector::getWinSize()
{
    if (m_pobOpenGLView) return m_pobOpenGLView->getDesignResolutionSize();
    return CCSize(1024, 768);
}

CCSize CCDirector::getWinSizeInPixels() { return getWinSize(); }

CCSize CCDirector::getVisibleSize() { return m_pobOpenGLView ? m_pobOpenGLView->getVisibleSize() : getWinSize(); }

CCPoint CCDirector::getVisibleOrigin() { return m_pobOpenGLView ? m_pobOpenGLView->getVisibleOrigin() : CCPointZero; }

CCPoint CCDirector::convertToGL(const CCPoint& p) { return CCPoint(p.x, getWinSize().height - p.y); }
CCPoint CCDirector::convertToUI(const CCPoint& p) { return CCPoint(p.x, getWinSize().height - p.y); }

// ---- scenes ----

void CCDirector::runWithScene(CCScene* pScene)
{
    if (!pScene) return;
    if (m_pRunningScene) {
        CCLog("cocos2d: runWithScene: a scene is already running; replacing it");
        replaceScene(pScene);
        return;
    }
    pushScene(pScene);
    startAnimation();
}

void CCDirector::replaceScene(CCScene* pScene)
{
    if (!pScene) return;
    if (!m_pRunningScene) {
        runWithScene(pScene);
        return;
    }
    unsigned int index = m_pobScenesStack->count();
    m_bSendCleanupToScene = true;
    m_pobScenesStack->replaceObjectAtIndex(index - 1, pScene);
    m_pNextScene = pScene;
    markDirty();
}

void CCDirector::pushScene(CCScene* pScene)
{
    if (!pScene) return;
    m_bSendCleanupToScene = false;
    m_pobScenesStack->addObject(pScene);
    m_pNextScene = pScene;
    markDirty();
}

void CCDirector::popScene()
{
    if (!m_pRunningScene) return;
    m_pobScenesStack->removeLastObject();
    unsigned int c = m_pobScenesStack->count();
    if (c == 0) {
        end();
    } else {
        m_bSendCleanupToScene = true;
        m_pNextScene = static_cast<CCScene*>(m_pobScenesStack->objectAtIndex(c - 1));
    }
    markDirty();
}

void CCDirector::popToRootScene()
{
    if (!m_pRunningScene) return;
    unsigned int c = m_pobScenesStack->count();
    if (c == 1) {
        m_pobScenesStack->removeLastObject();
        end();
        return;
    }
    while (c > 1) {
        CCScene* current = static_cast<CCScene*>(m_pobScenesStack->lastObject());
        if (current->isRunning()) {
            current->onExitTransitionDidStart();
            current->onExit();
        }
        current->cleanup();
        m_pobScenesStack->removeLastObject();
        --c;
    }
    m_pNextScene = static_cast<CCScene*>(m_pobScenesStack->lastObject());
    m_bSendCleanupToScene = false;
    markDirty();
}

namespace {
// Set at a scene change (a push too); what the left scenes held is let go
// once the frame's autorelease pool has dropped the last references to their
// nodes.
bool s_bSceneLeft = false;
bool s_bHeapTrimPending = false;
// The longest wait for the next frame, in seconds, over which the scratch
// block of scaled pictures stays kept.
constexpr double kSpareKeptForWait = 0.5;

std::vector<CCDirector::ReleaseHook>& releaseHooks()
{
    static std::vector<CCDirector::ReleaseHook> hooks;
    return hooks;
}

void trimHeap()
{
    // The scratch block kept for scaling pictures on every frame serves no
    // screen that has stopped drawing (up to the size of the largest picture
    // scaled, 12 MiB for the scratch pad's canvas); the next scaled picture
    // maps a fresh one.
    picturepages::releaseSpare();
    // The pictures, labels and documents of the left scene, and the replies
    // parsed meanwhile, were freed in the middle of the heap, where the
    // allocator keeps them; their pages go back beside the frames (a trim
    // after a long reply takes far longer than a frame).
    heaptrim::request();
}

// Set at a scene change; cleared once the new screen settled and the large
// pictures only the screen before asked for were let go.
bool s_bLargePicturesPending = false;
// Pictures of at least this many bytes (a quarter of a full-screen one) go
// once the next screen settled.
constexpr size_t kLargePictureBytes = size_t(1) << 20;

void releaseWhatLeftScenesHeld()
{
    if (!s_bSceneLeft) return;
    s_bSceneLeft = false;
    s_bLargePicturesPending = true;
    CCTextureCache::sharedTextureCache()->releaseUnusedTextures();
    CCLabelTTF::releaseUnusedText();
    std::vector<CCDirector::ReleaseHook> hooks = releaseHooks();
    for (CCDirector::ReleaseHook hook : hooks) hook();
    trimHeap();
    // The new scene's first drawings free more (pictures uploaded, the
    // transition's pictures): once more when it has settled.
    s_bHeapTrimPending = true;
}
}  // namespace

void CCDirector::addReleaseHook(ReleaseHook hook)
{
    auto& hooks = releaseHooks();
    if (hook && std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

void CCDirector::removeReleaseHook(ReleaseHook hook)
{
    auto& hooks = releaseHooks();
    hooks.erase(std::remove(hooks.begin(), hooks.end(), hook), hooks.end());
}

void CCDirector::requestHeapTrim() { s_bHeapTrimPending = true; }

bool CCDirector::isHeapTrimPending() { return s_bHeapTrimPending; }

void CCDirector::trimHeapWhenIdle()
{
    if (!s_bHeapTrimPending && picturepages::spareBytes() == 0) return;
    const double wait = getIdleWait();
    if (wait == 0.0) return;
    // A screen that draws again within half a second (decorative motion a
    // dozen times a second) keeps its scratch block; one that waits longer,
    // or for the pupil, does not need it.
    if (wait < 0.0 || wait >= kSpareKeptForWait) picturepages::releaseSpare();
    if (!s_bHeapTrimPending) return;
    s_bHeapTrimPending = false;
    if (s_bLargePicturesPending) {
        s_bLargePicturesPending = false;
        CCTextureCache::sharedTextureCache()->releaseLargeUnusedTextures(kLargePictureBytes);
    }
    trimHeap();
}

void CCDirector::setNextScene()
{
    CCTransitionScene* transition = dynamic_cast<CCTransitionScene*>(m_pRunningScene);
    if (transition && transition->isRunning()) {
        // Only a transition's own hand-over at its end brings in its new
        // scene. Any other change (a screen that moves on while it is still
        // coming in) cuts the transition short first: its new scene becomes
        // the running one, and this change leaves that scene like any other.
        // Otherwise the change would never start, and the transition would
        // put its own scene back at its end.
        if (!transition->isFinished() || m_pNextScene != transition->getInScene()) {
            CCScene* arrived = transition->cutShort();
            arrived->retain();
            // A scene pushed over the transition comes back to its new
            // scene when it is popped.
            if (m_pobScenesStack->containsObject(transition))
                m_pobScenesStack->replaceObjectAtIndex(m_pobScenesStack->indexOfObject(transition), arrived);
            transition->onExitTransitionDidStart();
            transition->onExit();
            transition->cleanup();
            if (transition->leavesOutSceneForGood()) s_bSceneLeft = true;
            transition->release();
            m_pRunningScene = arrived;
            if (m_pNextScene == arrived) {
                // Asked to show the scene that was coming in: it is there.
                m_pNextScene = nullptr;
                markDirty();
                return;
            }
        }
    }
    bool runningIsTransition = m_pRunningScene && m_pRunningScene->isTransition();
    bool newIsTransition = m_pNextScene && m_pNextScene->isTransition();
    // A transition takes care of the scenes it joins: it runs the outgoing
    // scene's onExit and the incoming one's onEnter itself.
    if (!newIsTransition) {
        if (m_pRunningScene) {
            m_pRunningScene->onExitTransitionDidStart();
            m_pRunningScene->onExit();
        }
        // The scene itself gets cleanup too, or its own schedules would leak.
        if (m_bSendCleanupToScene && m_pRunningScene) m_pRunningScene->cleanup();
    }
    // A scene left by a replace or a pop is gone; one a push covers stays on
    // the stack with what it holds. Either way another screen shows now, and
    // the caches start a new period: what only the screens before the last
    // two asked for goes, also while a pushed screen (the scratch pad over a
    // question) is up. While a transition runs both scenes live until it ends.
    if (!newIsTransition) s_bSceneLeft = true;
    CC_SAFE_RELEASE(m_pRunningScene);
    m_pRunningScene = m_pNextScene;
    m_pNextScene->retain();
    m_pNextScene = nullptr;
    if (!runningIsTransition && m_pRunningScene) {
        m_pRunningScene->onEnter();
        m_pRunningScene->onEnterTransitionDidFinish();
    }
    markDirty();
}

void CCDirector::end() { m_bPurgeDirectorInNextLoop = true; }

void CCDirector::pause()
{
    if (m_bPaused) return;
    m_bPaused = true;
}

void CCDirector::resume()
{
    if (!m_bPaused) return;
    m_bPaused = false;
    m_bNextDeltaTimeZero = true;
    markDirty();
}

void CCDirector::stopAnimation() { m_bInvalid = true; }

void CCDirector::startAnimation()
{
    m_bInvalid = false;
    m_dLastUpdate = -1.0;
    m_bNextDeltaTimeZero = true;
    markDirty();
}

void CCDirector::purgeCachedData()
{
    CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    CCTextureCache::sharedTextureCache()->removeUnusedTextures();
}

void CCDirector::purgeDirector()
{
    // Stop everything and let the scenes go.
    if (m_pRunningScene) {
        m_pRunningScene->onExitTransitionDidStart();
        m_pRunningScene->onExit();
        m_pRunningScene->cleanup();
        m_pRunningScene->release();
    }
    m_pRunningScene = nullptr;
    m_pNextScene = nullptr;
    m_pobScenesStack->removeAllObjects();
    if (m_pNotificationNode) {
        m_pNotificationNode->cleanup();
        CC_SAFE_RELEASE_NULL(m_pNotificationNode);
    }
    m_pTouchDispatcher->removeAllDelegates();
    stopAnimation();
    CCPoolManager::sharedPoolManager()->finalize();
    CCAnimationCache::purgeSharedAnimationCache();
    CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    CCTextureCache::purgeSharedTextureCache();
    // Nodes retain the action manager and the scheduler, which retain the nodes
    // they run actions or selectors for. A node built but never entered (or
    // never exited) would keep that ring alive past the director: drop every
    // action and every schedule so the ring opens.
    m_pActionManager->removeAllActions();
    m_pScheduler->unscheduleAll();
    CCPoolManager::sharedPoolManager()->finalize();
    m_frameHooks.clear();
}

// ---- frame ----

void CCDirector::addFrameHook(FrameHook hook, void* userData) { m_frameHooks.emplace_back(hook, userData); }

void CCDirector::removeFrameHook(FrameHook hook, void* userData)
{
    m_frameHooks.erase(std::remove(m_frameHooks.begin(), m_frameHooks.end(), std::make_pair(hook, userData)),
                       m_frameHooks.end());
}

void CCDirector::calculateDeltaTime()
{
    double now = SDL_GetPerformanceCounter() / (double)SDL_GetPerformanceFrequency();
    if (m_bNextDeltaTimeZero || m_dLastUpdate < 0) {
        m_fDeltaTime = 0;
        m_bNextDeltaTimeZero = false;
    } else {
        m_fDeltaTime = (float)std::max(0.0, now - m_dLastUpdate);
    }
    m_dLastUpdate = now;
    if (m_fFixedDelta > 0.f) m_fDeltaTime = m_fFixedDelta;
}

void CCDirector::drawScene()
{
    s_dFrameTimeRun += m_fDeltaTime;
    // Input and replayed events for this frame.
    std::vector<std::pair<FrameHook, void*>> hooks = m_frameHooks;
    for (auto& h : hooks) h.first(h.second);

    if (!m_bPaused) m_pScheduler->update(m_fDeltaTime);

    if (m_pNextScene) setNextScene();

    if (s_bDirty || m_bAlwaysDraw || s_uEveryFrameDrawers > 0) renderFrame();
    ++m_uTotalFrames;
}

void CCDirector::renderFrame()
{
    bool draw = m_pobOpenGLView && CCRenderer::sharedRenderer()->isReady();
    if (draw) {
        s_bDirty = false;
        CCRenderer* r = CCRenderer::sharedRenderer();
        const CCSize& frame = m_pobOpenGLView->getFrameSize();
        r->beginFrame((int)frame.width, (int)frame.height, ccc4(0, 0, 0, 255));
        const CCRect& vp = m_pobOpenGLView->getViewPortRect();
        r->setFrameProjection(vp.origin.x, vp.origin.y, m_pobOpenGLView->getScaleX(), m_pobOpenGLView->getScaleY());
        r->loadIdentity();
        if (m_pRunningScene) m_pRunningScene->visit();
        if (m_pNotificationNode) m_pNotificationNode->visit();
        m_pobOpenGLView->disableScissor();
        r->endFrame(true);
        ++m_uDrawnFrames;
    }
}

double CCDirector::getIdleWait() const
{
    if (m_bPurgeDirectorInNextLoop) return 0.0;
    // Stopped animation (in the background) and a paused director tick nothing.
    if (m_bInvalid) return -1.0;
    if (s_bDirty || m_bAlwaysDraw || s_uEveryFrameDrawers > 0 || m_pNextScene || !m_frameHooks.empty()) return 0.0;
    if (m_bPaused) return -1.0;
    const double actions = m_pActionManager ? m_pActionManager->secondsUntilNextStep() : -1.0;
    if (actions == 0.0) return 0.0;
    const double timers = m_pScheduler ? m_pScheduler->secondsUntilNextRun(m_pActionManager) : -1.0;
    if (actions < 0.0) return timers;
    return timers < 0.0 ? actions : std::min(actions, timers);
}

void CCDirector::stepFrame(float dt)
{
    if (m_bPurgeDirectorInNextLoop) return;
    m_fDeltaTime = dt;
    m_dLastUpdate = -1.0;
    drawScene();
    CCPoolManager::sharedPoolManager()->pop();
    releaseWhatLeftScenesHeld();
    trimHeapWhenIdle();
}

void CCDirector::mainLoop()
{
    if (m_bPurgeDirectorInNextLoop) return;
    if (m_bInvalid) {
        CCPoolManager::sharedPoolManager()->pop();
        return;
    }
    calculateDeltaTime();
    drawScene();
    CCPoolManager::sharedPoolManager()->pop();
    releaseWhatLeftScenesHeld();
    trimHeapWhenIdle();
}

NS_CC_END
