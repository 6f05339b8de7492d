/*
 * Draws one scene whole and the other on top, clipped to a rectangle. The shared draw asks
 * wipesInScene which scene is clipped and wipeRect for the rectangle at the current progress, so
 * the subclasses differ just in these two answers.
 */
#include "transitions/CCTransitionProgress.h"

#include <algorithm>

#include "base/CCDirector.h"
#include "render/CCRenderer.h"

NS_CC_BEGIN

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

NUMIKO_TRANSITION_CREATE(CCTransitionProgress)
NUMIKO_TRANSITION_CREATE(CCTransitionProgressInOut)
NUMIKO_TRANSITION_CREATE(CCTransitionProgressOutIn)
NUMIKO_TRANSITION_CREATE(CCTransitionProgressHorizontal)
NUMIKO_TRANSITION_CREATE(CCTransitionProgressVertical)

void CCTransitionProgress::draw()
{
    CCScene::draw();
    CCScene* under = wipesInScene() ? m_pOutScene : m_pInScene;
    CCScene* wiped = wipesInScene() ? m_pInScene : m_pOutScene;
    under->visit();
    const CCRect r = wipeRect(m_fProgress);
    // An empty rectangle, as at the end of a shrinking wipe, returns before the clip is pushed, so
    // push and pop stay paired.
    if (r.size.width <= 0.f || r.size.height <= 0.f) return;
    CCRenderer* renderer = CCRenderer::sharedRenderer();
    renderer->pushClipRectInPoints(r);
    wiped->visit();
    renderer->popClipRect();
}

namespace {
CCRect centredBox(float share)
{
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    // Clamped so that progress outside 0..1 can't give a negative size or a box larger than the
    // window. In an 800x600 window, share 0.5 gives 400x300 at (200, 150).
    share = std::min(1.f, std::max(0.f, share));
    const float w = win.width * share, h = win.height * share;
    return CCRect((win.width - w) / 2, (win.height - h) / 2, w, h);
}
}  // namespace

CCRect CCTransitionProgressInOut::wipeRect(float t) { return centredBox(t); }

CCRect CCTransitionProgressOutIn::wipeRect(float t) { return centredBox(1.f - t); }

CCRect CCTransitionProgressHorizontal::wipeRect(float t)
{
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    t = std::min(1.f, std::max(0.f, t));
    // The old scene keeps the part right of the moving edge: at t = 0.25 in a window 800 wide,
    // from x = 200, 600 wide.
    return CCRect(win.width * t, 0, win.width * (1.f - t), win.height);
}

CCRect CCTransitionProgressVertical::wipeRect(float t)
{
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    t = std::min(1.f, std::max(0.f, t));
    // y = 0 is the bottom edge, so shrinking the height uncovers the top first.
    return CCRect(0, 0, win.width, win.height * (1.f - t));
}

NS_CC_END
