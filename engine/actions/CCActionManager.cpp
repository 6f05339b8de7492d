/*
 * Steps the actions running on nodes and drops each one as it finishes. An Element per target
 * holds a reference on the target and on each of its actions. A step may add or remove actions
 * while update walks the list, so during the walk emptied elements are only marked dead, and
 * purgeDead frees them once the lock is off. Targets that report isDecorative share one clock,
 * m_dDecorativeElapsed, and save up their time between its steps.
 */
#include "actions/CCActionManager.h"
#include <algorithm>
#include "actions/CCAction.h"
#include "base/CCDirector.h"
#include "base/CCSet.h"
#include "nodes/CCNode.h"

NS_CC_BEGIN

CCActionManager::CCActionManager() {}

CCActionManager::~CCActionManager()
{
    removeAllActions();
    purgeDead();
}

// Dead elements are skipped, so a target whose old element still awaits purging gets a new one
// from addAction. A null target matches nothing, because addAction refuses null.
CCActionManager::Element* CCActionManager::find(CCObject* target)
{
    for (Element* e : m_elements)
        if (e->target == target && !e->dead) return e;
    return nullptr;
}

// With the lock off, the element is freed before this returns, so callers must not touch e
// afterwards. Under the lock it stays allocated, which keeps update's pointer valid.
void CCActionManager::deleteElement(Element* e)
{
    for (CCAction* a : e->actions)
        if (a) a->release();
    e->actions.clear();
    e->dead = true;
    if (!m_bLocked) purgeDead();
}

void CCActionManager::purgeDead()
{
    // Targets are released after the loop, because a release can destroy a node and code run by
    // its destructor could change m_elements under the iterator.
    std::vector<CCObject*> toRelease;
    for (auto it = m_elements.begin(); it != m_elements.end();) {
        if ((*it)->dead) {
            toRelease.push_back((*it)->target);
            delete *it;
            it = m_elements.erase(it);
        } else {
            ++it;
        }
    }
    for (CCObject* o : toRelease) o->release();
}

void CCActionManager::removeActionAtIndex(unsigned int index, Element* e)
{
    CCAction* action = e->actions[index];
    if (action == e->currentAction && !e->currentActionSalvaged) {
        // The action is stepping right now: keep it alive until its step ends.
        e->currentAction->retain();
        e->currentActionSalvaged = true;
    }
    e->actions.erase(e->actions.begin() + index);
    action->release();
    // Keeps update's loop in place when the list shifts down. While index 2 steps, removing index
    // 0 moves the stepping action to 1; actionIndex becomes 1, and the loop's increment goes on to
    // 2, the action that was at 3.
    if (e->actionIndex >= (int)index) e->actionIndex--;
    if (e->actions.empty()) {
        if (m_pCurrentTarget == e) {
            // Removed once the update has finished with it.
        } else {
            deleteElement(e);
        }
    }
}

void CCActionManager::addAction(CCAction* pAction, CCNode* pTarget, bool paused)
{
    if (!pAction || !pTarget) return;
    // The paused argument counts only when a new element is made; an existing element keeps its
    // own state.
    Element* e = find(pTarget);
    if (!e) {
        e = new Element{pTarget, {}, 0, nullptr, false, paused, false, 0.f, true};
        pTarget->retain();
        m_elements.push_back(e);
    }
    for (CCAction* a : e->actions)
        if (a == pAction) return;  // already running
    pAction->retain();
    e->actions.push_back(pAction);
    // Lets a decorative target step on its next unpaused update instead of waiting for the shared
    // clock.
    e->fresh = true;
    pAction->startWithTarget(pTarget);
    CCDirector::markDirty();
}

void CCActionManager::removeAllActions()
{
    // Walks a copy, because removing a target's actions can erase its element from m_elements.
    std::vector<Element*> els = m_elements;
    for (Element* e : els)
        if (!e->dead) removeAllActionsFromTarget(e->target);
}

void CCActionManager::removeAllActionsFromTarget(CCObject* pTarget)
{
    if (!pTarget) return;
    Element* e = find(pTarget);
    if (!e) return;
    if (e->currentAction) {
        bool inList = false;
        for (CCAction* a : e->actions) inList = inList || a == e->currentAction;
        // The extra reference lasts until update finishes the step and gives it back; the flag
        // prevents a second retain for the same step.
        if (inList && !e->currentActionSalvaged) {
            e->currentAction->retain();
            e->currentActionSalvaged = true;
        }
    }
    std::vector<CCAction*> actions;
    // Emptied before the releases, so code run by an action's destructor does not find
    // half-released entries.
    actions.swap(e->actions);
    for (CCAction* a : actions) a->release();
    // The loop's increment turns this into 0, so actions added later in the same step are reached
    // from the start of the list.
    e->actionIndex = -1;
    if (m_pCurrentTarget != e) deleteElement(e);
}

void CCActionManager::removeAction(CCAction* pAction)
{
    if (!pAction) return;
    CCObject* target = pAction->getOriginalTarget();
    Element* e = find(target);
    if (!e) return;
    for (unsigned int i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] == pAction) {
            removeActionAtIndex(i, e);
            return;
        }
    }
}

// Removes the first match only; further actions with the same tag keep running.
void CCActionManager::removeActionByTag(unsigned int tag, CCObject* pTarget)
{
    Element* e = find(pTarget);
    if (!e) return;
    for (unsigned int i = 0; i < e->actions.size(); ++i) {
        CCAction* a = e->actions[i];
        if (a->getTag() == (int)tag && a->getOriginalTarget() == pTarget) {
            removeActionAtIndex(i, e);
            return;
        }
    }
}

// Returns the earliest added match without retaining it for the caller.
CCAction* CCActionManager::getActionByTag(unsigned int tag, CCObject* pTarget)
{
    Element* e = find(pTarget);
    if (!e) return nullptr;
    for (CCAction* a : e->actions)
        if (a->getTag() == (int)tag) return a;
    return nullptr;
}

unsigned int CCActionManager::numberOfRunningActionsInTarget(CCObject* pTarget)
{
    Element* e = find(pTarget);
    return e ? (unsigned int)e->actions.size() : 0;
}

void CCActionManager::pauseTarget(CCObject* pTarget)
{
    if (Element* e = find(pTarget)) e->paused = true;
}

void CCActionManager::resumeTarget(CCObject* pTarget)
{
    if (Element* e = find(pTarget)) e->paused = false;
}

// The set holds just the targets paused by this call, so handing it to resumeTargets leaves alone
// those that were paused before. It is autoreleased: retain it to keep it.
CCSet* CCActionManager::pauseAllRunningActions()
{
    CCSet* set = new CCSet();
    for (Element* e : m_elements) {
        if (!e->dead && !e->paused) {
            e->paused = true;
            set->addObject(e->target);
        }
    }
    set->autorelease();
    return set;
}

void CCActionManager::resumeTargets(CCSet* targetsToResume)
{
    if (!targetsToResume) return;
    for (CCSetIterator it = targetsToResume->begin(); it != targetsToResume->end(); ++it) resumeTarget(*it);
}

unsigned int CCActionManager::totalActionCount() const
{
    unsigned int n = 0;
    for (Element* e : m_elements)
        if (!e->dead && !e->paused) n += (unsigned int)e->actions.size();
    return n;
}

namespace {
bool isDecorativeTarget(CCObject* target)
{
    // Targets are nodes (addAction takes a CCNode).
    return static_cast<CCNode*>(target)->isDecorative();
}
}  // namespace

double CCActionManager::secondsUntilNextStep() const
{
    bool decorative = false;
    for (Element* e : m_elements) {
        if (e->dead || e->paused || e->actions.empty()) continue;
        if (e->fresh || !isDecorativeTarget(e->target)) return 0.0;
        decorative = true;
    }
    if (!decorative) return -1.0;
    // With an interval of 0.1 and 0.04 already elapsed, the answer is 0.06.
    const double interval = CCDirector::sharedDirector()->getDecorativeInterval();
    return std::max(0.0, interval - m_dDecorativeElapsed);
}

void CCActionManager::update(float dt)
{
    // Restoring the old value lets a nested update leave the purge to the outer one.
    bool wasLocked = m_bLocked;
    m_bLocked = true;
    // Decorative actions all step on the same frames, so that one drawing
    // shows every decorative change; a small tolerance keeps frames of a
    // fixed dt from drifting past the step by rounding.
    const double interval = CCDirector::sharedDirector()->getDecorativeInterval();
    m_dDecorativeElapsed += dt;
    const bool decorativeStep = m_dDecorativeElapsed + 1e-4 >= interval;
    // Carries the remainder over, held within 0..interval. With an interval of 0.1, 0.13 leaves
    // 0.03, while a long frame of 0.35 leaves 0.1 and not 0.25, so at most one catch-up step
    // follows.
    if (decorativeStep) m_dDecorativeElapsed = std::min(interval, std::max(0.0, m_dDecorativeElapsed - interval));
    // Goes by index because a step may append elements, which would invalidate iterators; appended
    // ones are visited in this same pass.
    for (size_t i = 0; i < m_elements.size(); ++i) {
        Element* e = m_elements[i];
        if (e->dead) continue;
        m_pCurrentTarget = e;
        if (!e->paused && !e->actions.empty()) {
            float stepDt = dt;
            if (isDecorativeTarget(e->target)) {
                // Skipped frames are not lost: three frames of 0.016 that end on a decorative step
                // give one step of 0.048.
                e->pendingDt += dt;
                if (!decorativeStep && !e->fresh) {
                    m_pCurrentTarget = nullptr;
                    continue;
                }
                stepDt = e->pendingDt;
            }
            e->pendingDt = 0.f;
            e->fresh = false;
            // Running actions change what is shown; paused ones do not.
            CCDirector::markDirty();
            for (e->actionIndex = 0; e->actionIndex < (int)e->actions.size(); e->actionIndex++) {
                e->currentAction = e->actions[(size_t)e->actionIndex];
                if (!e->currentAction) continue;
                e->currentActionSalvaged = false;
                e->currentAction->step(stepDt);
                if (e->currentActionSalvaged) {
                    // Removed during its own step: release the keep-alive reference.
                    e->currentAction->release();
                } else if (e->currentAction->isDone()) {
                    // Only actions that finish get stop(); those removed earlier are released
                    // without it.
                    e->currentAction->stop();
                    CCAction* a = e->currentAction;
                    // Cleared first, so that removeActionAtIndex does not take the action for one
                    // in mid-step and retain it again.
                    e->currentAction = nullptr;
                    removeAction(a);
                }
                e->currentAction = nullptr;
                if (e->dead) break;
            }
        }
        m_pCurrentTarget = nullptr;
        // Removals leave the current element alone even when its list runs empty, so it is retired
        // here, after its last use in the loop.
        if (!e->dead && e->actions.empty()) e->dead = true, e->actions.clear();
    }
    m_bLocked = wasLocked;
    if (!m_bLocked) purgeDead();
}

NS_CC_END
