/*
 * Runs the change between two scenes as a scene of its own: the base class holds both scenes,
 * drives progress from 0 to 1 in update() and makes their life cycle calls, while subclasses
 * supply the effect through setupScenes(), updateTransition(), teardown() or their own draw().
 * onEnter() starts the run, and either finish() or cutShort() ends it and sets the flags that
 * onExit() and cleanup() read to decide which scene is told what. The director's dirty marks are
 * counted so that the cross-fade can reuse its pictures while neither scene changes.
 */
#include "transitions/CCTransition.h"

#include <algorithm>
#include <cmath>

#include "base/CCDirector.h"
#include "nodes/CCLayer.h"
#include "platform/CCCommon.h"
#include "render/CCRenderTexture.h"
#include "render/CCRenderer.h"
#include "sprites/CCSprite.h"
#include "sprites/CCTexture2D.h"
#include "touch/CCTouchDispatcher.h"

NS_CC_BEGIN

namespace {
void setTouchesEnabled(bool enabled)
{
    CCTouchDispatcher* touches = CCDirector::sharedDirector()->getTouchDispatcher();
    if (touches) touches->setDispatchEvents(enabled);
}

// Called for both scenes at either kind of end, so an effect cannot leave them displaced, scaled
// or rotated; other properties are left to teardown().
void resetPlacement(CCNode* scene)
{
    scene->setPosition(CCPointZero);
    scene->setScale(1.f);
    scene->setRotation(0.f);
}

// Fast at first, settling at the end (an ease-out of rate 2).
float easeOut(float t) { return std::sqrt(std::max(0.f, t)); }
}  // namespace

// ---- CCTransitionScene ----

CCTransitionScene::CCTransitionScene() = default;

CCTransitionScene::~CCTransitionScene()
{
    CC_SAFE_RELEASE(m_pInScene);
    CC_SAFE_RELEASE(m_pOutScene);
}

CCTransitionScene* CCTransitionScene::create(float t, CCScene* scene)
{
    CCTransitionScene* transition = new CCTransitionScene();
    if (transition->initWithDuration(t, scene)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

// On failure nothing may be used but the destructor, which copes with scenes that were never set.
// A negative duration becomes 0, which makes the first update() finish the transition.
bool CCTransitionScene::initWithDuration(float t, CCScene* scene)
{
    if (!scene) {
        CCLog("CCTransitionScene: no scene to show");
        return false;
    }
    if (!CCScene::init()) return false;
    CCScene* running = CCDirector::sharedDirector()->getRunningScene();
    // Asked for while another transition runs: that one ends first (the
    // director cuts it short), so this one leaves the scene it brings in.
    if (CCTransitionScene* transition = dynamic_cast<CCTransitionScene*>(running)) running = transition->getInScene();
    if (running == scene) {
        CCLog("CCTransitionScene: the new scene is already running");
        return false;
    }
    m_fDuration = std::max(0.f, t);
    m_pInScene = scene;
    m_pInScene->retain();
    // With no running scene an empty one stands in, so the rest of the class can use m_pOutScene
    // without null checks.
    m_pOutScene = running ? running : CCScene::create();
    m_pOutScene->retain();
    // Virtual, and called here rather than in the constructor so that a subclass's override takes
    // effect.
    sceneOrder();
    return true;
}

void CCTransitionScene::draw()
{
    CCScene::draw();
    // The scene visited last covers the other.
    if (m_bIsInSceneOnTop) {
        m_pOutScene->visit();
        m_pInScene->visit();
    } else {
        m_pInScene->visit();
        m_pOutScene->visit();
    }
}

void CCTransitionScene::onEnter()
{
    CCScene::onEnter();
    setTouchesEnabled(false);
    // Whether the old scene goes for good (replaced) or stays on the stack
    // (pushed): the director's flag is this change's own only now.
    m_bIsSendCleanupToScene = CCDirector::sharedDirector()->isSendCleanupToScene();
    m_fElapsed = 0.f;
    m_fProgress = 0.f;
    m_bFinished = false;
    // The effect is placed at progress 0 before the new scene enters, so its onEnter() already
    // runs with the starting position or visibility.
    setupScenes();
    updateTransition(0.f);
    m_pOutScene->onExitTransitionDidStart();
    m_pInScene->onEnter();
    scheduleUpdate();
}

void CCTransitionScene::update(float dt)
{
    if (m_bFinished) return;
    const unsigned int marks = CCDirector::getDirtyMarks();
    m_fElapsed += dt;
    // With a duration of 2 and 0.5 elapsed, progress is 0.25. A duration of 0 gives 1 at once and
    // avoids the division.
    m_fProgress = m_fDuration > 0.f ? std::min(1.f, m_fElapsed / m_fDuration) : 1.f;
    updateTransition(m_fProgress);
    CCDirector::markDirty();
    // Counts the marks made by moving the effect and by the explicit markDirty(), so that
    // scenesChanged() can leave them out.
    m_uOwnMarks += CCDirector::getDirtyMarks() - marks;
    if (m_fProgress >= 1.f) finish();
}

// Suppose the last drawing was at mark 10 and update() made 3 marks: 13 - 10 equals the 3 own
// marks, so nothing else changed. One more mark from an action gives 4 against 3 and forces a
// redraw. The subtraction is unsigned, so it stays right when the counter wraps.
bool CCTransitionScene::scenesChanged() const
{
    return !m_bScenesDrawn || CCDirector::getEveryFrameDrawerCount() > 0 ||
           CCDirector::getDirtyMarks() - m_uMarksAtDraw != m_uOwnMarks;
}

// Must come after the scenes are drawn, so that marks made by the drawing itself fall before the
// new baseline and do not count as changes.
void CCTransitionScene::drawScenesDone()
{
    m_bScenesDrawn = true;
    m_uMarksAtDraw = CCDirector::getDirtyMarks();
    m_uOwnMarks = 0;
}

void CCTransitionScene::visitThroughLayer(CCScene* scene, CCTexture2D*& layer, bool redraw)
{
    CCRenderer* r = CCRenderer::sharedRenderer();
    bool fresh = false;
    // A hidden scene, or a renderer that cannot provide the layer, falls back to a plain visit,
    // and the layer is not drawn.
    if (!scene->isVisible() || !r->prepareFrameLayer(layer, fresh)) {
        scene->visit();
        return;
    }
    if (redraw || fresh) {
        r->pushFrameLayer(layer);
        scene->visit();
        r->popRenderTarget();
    }
    r->drawFrameLayer(layer);
}

// The flag is set first so that teardown() runs once, whether finish() is called again or
// cutShort() follows. teardown() comes before the visibility calls because an effect may show both
// scenes there, and the old one must end up hidden.
void CCTransitionScene::finish()
{
    if (m_bFinished) return;
    m_bFinished = true;
    unscheduleUpdate();
    teardown();
    m_pInScene->setVisible(true);
    resetPlacement(m_pInScene);
    m_pOutScene->setVisible(false);
    resetPlacement(m_pOutScene);
    // A scene change asked for earlier in this frame (an action of the new
    // scene runs before this update) stands: the director cuts this
    // transition short for it, as for any change that comes while it runs.
    // Asking for our own scene now would take its place, and it would be lost.
    CCDirector* director = CCDirector::sharedDirector();
    if (!director->getNextScene()) director->replaceScene(m_pInScene);
}

// May follow finish() when another scene change was already waiting; the effect is then undone
// already, and only the cut-short flag is new.
CCScene* CCTransitionScene::cutShort()
{
    if (!m_bFinished) {
        m_bFinished = true;
        unscheduleUpdate();
        teardown();
    }
    m_bCutShort = true;
    m_pInScene->setVisible(true);
    resetPlacement(m_pInScene);
    m_pOutScene->setVisible(false);
    resetPlacement(m_pOutScene);
    return m_pInScene;
}

void CCTransitionScene::hideOutShowIn()
{
    m_pInScene->setVisible(true);
    m_pOutScene->setVisible(false);
}

void CCTransitionScene::onExit()
{
    CCScene::onExit();
    setTouchesEnabled(true);
    // Keep both scenes alive through their callbacks.
    retain();
    m_pOutScene->retain();
    m_pInScene->retain();
    m_pOutScene->onExit();
    // Tested before m_bFinished because cutShort() sets both flags.
    if (m_bCutShort) {
        // The new scene stays running: the director hands it on to the scene
        // change that cut this transition short.
    } else if (m_bFinished) {
        m_pInScene->onEnterTransitionDidFinish();
    } else {
        // Something else replaced the transition before its end: the new scene
        // never became the running one, so it leaves too.
        m_pInScene->onExit();
    }
    // The end of the transition hid the old scene; a pushed one stays on the stack and has to be
    // visible when it returns.
    m_pOutScene->setVisible(true);
    m_pInScene->release();
    m_pOutScene->release();
    release();
}

void CCTransitionScene::cleanup()
{
    CCScene::cleanup();
    if (m_bIsSendCleanupToScene) m_pOutScene->cleanup();
    // The new scene is cleaned up only when the transition was removed before either kind of end,
    // the same case in which onExit() made it leave.
    if (!m_bFinished && !m_bCutShort) m_pInScene->cleanup();
}

// ---- move in ----

CCTransitionMoveInL* CCTransitionMoveInL::create(float t, CCScene* scene)
{
    CCTransitionMoveInL* transition = new CCTransitionMoveInL();
    if (transition->initWithDuration(t, scene)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

CCPoint CCTransitionMoveInL::startPosition() { return CCPoint(-CCDirector::sharedDirector()->getWinSize().width, 0); }

void CCTransitionMoveInL::setupScenes() { m_pInScene->setPosition(startPosition()); }

// With a window 480 wide and t = 0.25, easeOut gives 0.5, so the scene has come from -480 to -240.
// The R, T and B variants change only startPosition().
void CCTransitionMoveInL::updateTransition(float t) { m_pInScene->setPosition(startPosition() * (1.f - easeOut(t))); }

void CCTransitionMoveInL::teardown() { m_pInScene->setPosition(CCPointZero); }

// Each class needs its own create(), since the inherited one would construct the base class and
// lose the overrides.
#define NUMIKO_TRANSITION_CREATE(Class)               \
    Class* Class::create(float t, CCScene* scene)     \
    {                                                 \
        Class* transition = new Class();              \
        if (transition->initWithDuration(t, scene)) { \
            transition->autorelease();                \
            return transition;                        \
        }                                             \
        delete transition;                            \
        return nullptr;                               \
    }

NUMIKO_TRANSITION_CREATE(CCTransitionMoveInR)
NUMIKO_TRANSITION_CREATE(CCTransitionMoveInT)
NUMIKO_TRANSITION_CREATE(CCTransitionMoveInB)
NUMIKO_TRANSITION_CREATE(CCTransitionSlideInL)
NUMIKO_TRANSITION_CREATE(CCTransitionSlideInR)
NUMIKO_TRANSITION_CREATE(CCTransitionCrossFade)

CCPoint CCTransitionMoveInR::startPosition() { return CCPoint(CCDirector::sharedDirector()->getWinSize().width, 0); }

CCPoint CCTransitionMoveInT::startPosition() { return CCPoint(0, CCDirector::sharedDirector()->getWinSize().height); }

CCPoint CCTransitionMoveInB::startPosition() { return CCPoint(0, -CCDirector::sharedDirector()->getWinSize().height); }

// ---- slide in ----

void CCTransitionSlideInL::setupScenes() { updateTransition(0.f); }

// Both scenes move together, one window width apart. For a width of 480 and t = 0.25, the left
// variant has the new scene at -240 and the old one at 240; with direction -1 the signs swap.
void CCTransitionSlideInL::updateTransition(float t)
{
    const float w = CCDirector::sharedDirector()->getWinSize().width;
    const float moved = w * easeOut(t) * direction();
    m_pInScene->setPosition(CCPoint(-w * direction() + moved, 0));
    m_pOutScene->setPosition(CCPoint(moved, 0));
}

void CCTransitionSlideInL::teardown()
{
    m_pInScene->setPosition(CCPointZero);
    m_pOutScene->setPosition(CCPointZero);
}

// ---- fade ----

CCTransitionFade::CCTransitionFade() = default;

CCTransitionFade::~CCTransitionFade() { CC_SAFE_RELEASE(m_pLayer); }

CCTransitionFade* CCTransitionFade::create(float duration, CCScene* scene, const ccColor3B& color)
{
    CCTransitionFade* transition = new CCTransitionFade();
    if (transition->initWithDuration(duration, scene, color)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

CCTransitionFade* CCTransitionFade::create(float duration, CCScene* scene) { return create(duration, scene, ccBLACK); }

bool CCTransitionFade::initWithDuration(float t, CCScene* scene, const ccColor3B& color)
{
    // The base is named explicitly: an unqualified two-argument call would reach the override
    // below, which calls back into this method without end.
    if (!CCTransitionScene::initWithDuration(t, scene)) return false;
    m_tColor = color;
    m_pLayer = CCLayerColor::create(ccc4(color.r, color.g, color.b, 0));
    if (!m_pLayer) return false;
    m_pLayer->retain();
    return true;
}

bool CCTransitionFade::initWithDuration(float t, CCScene* scene) { return initWithDuration(t, scene, ccBLACK); }

void CCTransitionFade::updateTransition(float t)
{
    // Up to full colour over the old scene, then down over the new one.
    const bool firstHalf = t < 0.5f;
    m_pOutScene->setVisible(firstHalf);
    m_pInScene->setVisible(!firstHalf);
    // At t = 0.25 cover is 0.5 and the opacity 128; at 0.5 it is 255, and at 0.75 it is back to
    // 128. The scenes are swapped at 0.5, where the colour hides the switch.
    const float cover = firstHalf ? t * 2.f : (1.f - t) * 2.f;
    m_pLayer->setOpacity((GLubyte)std::lround(255.f * std::min(1.f, std::max(0.f, cover))));
}

void CCTransitionFade::teardown()
{
    m_pOutScene->setVisible(true);
    m_pInScene->setVisible(true);
}

void CCTransitionFade::draw()
{
    CCTransitionScene::draw();
    // The layer is not added as a child, so it is visited by hand, after both scenes, to lie over
    // them.
    m_pLayer->visit();
}

// ---- cross-fade ----

CCTransitionCrossFade::CCTransitionCrossFade() = default;

CCTransitionCrossFade::~CCTransitionCrossFade()
{
    CC_SAFE_RELEASE(m_pInTexture);
    CC_SAFE_RELEASE(m_pOutLayer);
}

void CCTransitionCrossFade::draw()
{
    // Calls CCScene::draw() and not the direct base, which would visit both scenes a second time.
    CCScene::draw();
    // While neither scene changes, both are drawn once and only blended on
    // the following frames.
    const bool changed = scenesChanged();
    visitThroughLayer(m_pOutScene, m_pOutLayer, changed);
    const bool fresh = !m_pInTexture;
    if (!m_pInTexture) {
        const CCSize win = CCDirector::sharedDirector()->getWinSize();
        m_pInTexture = CCRenderTexture::create((int)std::ceil(win.width), (int)std::ceil(win.height));
        // Without a texture the new scene is drawn directly at full opacity. Returning before
        // drawScenesDone() keeps scenesChanged() true, and creation is tried again on the next
        // draw.
        if (!m_pInTexture) {
            m_pInScene->visit();
            return;
        }
        m_pInTexture->retain();
        m_pInTexture->setPosition(CCPoint(win.width / 2, win.height / 2));
    }
    if (changed || fresh) {
        // Cleared to transparent, so the old scene shows through wherever the new one draws
        // nothing.
        m_pInTexture->beginWithClear(0, 0, 0, 0);
        m_pInScene->visit();
        m_pInTexture->end();
    }
    // Progress is applied to the finished picture, so a new blend does not need the scene drawn
    // again; 0.5 gives an opacity of 128.
    m_pInTexture->getSprite()->setOpacity((GLubyte)std::lround(255.f * m_fProgress));
    m_pInTexture->visit();
    drawScenesDone();
}

NS_CC_END
