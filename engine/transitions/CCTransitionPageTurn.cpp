/*
 * Shows a scene change as a page curling over a still scene. setupScenes starts the page-turn
 * action on the moving scene, updateTransition feeds it the progress, and draw paints the lower
 * scene first and the curling one above it. m_bBack picks which scene moves, so it must be set
 * before setupScenes runs. m_pTurn stays retained from setupScenes until teardown or the
 * destructor.
 */
#include "transitions/CCTransitionPageTurn.h"

#include "effects/CCGrid3D.h"
#include "effects/CCPageTurn3D.h"
#include "sprites/CCTexture2D.h"

NS_CC_BEGIN

CCTransitionPageTurn::CCTransitionPageTurn() = default;

CCTransitionPageTurn::~CCTransitionPageTurn()
{
    CC_SAFE_RELEASE(m_pTurn);
    CC_SAFE_RELEASE(m_pUnderLayer);
}

CCTransitionPageTurn* CCTransitionPageTurn::create(float t, CCScene* scene, bool backwards)
{
    CCTransitionPageTurn* transition = new CCTransitionPageTurn();
    if (transition->initWithDuration(t, scene, backwards)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

bool CCTransitionPageTurn::initWithDuration(float t, CCScene* scene, bool backwards)
{
    // The direction decides the drawing order, which the base sets up.
    m_bBack = backwards;
    return CCTransitionScene::initWithDuration(t, scene);
}

CCSize CCTransitionPageTurn::gridSize() { return CCSize(64, 40); }

void CCTransitionPageTurn::setupScenes()
{
    CC_SAFE_RELEASE_NULL(m_pTurn);
    CCPageTurn3D* forward = CCPageTurn3D::create(m_fDuration, gridSize());
    // Backwards plays the same turn in reverse, so the new scene starts rolled away and ends flat.
    m_pTurn = m_bBack ? static_cast<CCPageTurn3D*>(forward->reverse()) : forward;
    m_pTurn->retain();
    m_pTurn->startWithTarget(m_bBack ? m_pInScene : m_pOutScene);
}

void CCTransitionPageTurn::updateTransition(float t)
{
    if (m_pTurn) m_pTurn->update(t);
}

void CCTransitionPageTurn::draw()
{
    CCScene::draw();
    // While neither scene changes, the scene under the page and the picture
    // of the page are drawn once; later frames only bend the page further.
    const bool changed = scenesChanged();
    CCScene* page = m_bBack ? m_pInScene : m_pOutScene;
    CCScene* under = m_bBack ? m_pOutScene : m_pInScene;
    visitThroughLayer(under, m_pUnderLayer, changed);
    CCGrid3D* grid = dynamic_cast<CCGrid3D*>(page->getGrid());
    // A page without a CCGrid3D is simply drawn; the flag covers this one visit and is cleared
    // after it.
    if (grid) grid->setKeepPicture(!changed);
    page->visit();
    if (grid) grid->setKeepPicture(false);
    drawScenesDone();
}

void CCTransitionPageTurn::teardown()
{
    // A second call returns here, since m_pTurn is null after the first.
    if (!m_pTurn) return;
    m_pTurn->stop();
    m_pInScene->setGrid(nullptr);
    m_pOutScene->setGrid(nullptr);
    CC_SAFE_RELEASE_NULL(m_pTurn);
}

NS_CC_END
