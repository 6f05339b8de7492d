/*
 * Builds actions out of other actions: one after another, side by side, repeated, or at a
 * different speed. A container turns its own progress or frame time into that of its inner actions
 * and starts and stops them as they come due. It retains them, and copying a container copies them
 * as well. Longer lists become nested pairs, so sequence and spawn only ever handle two parts. An
 * inner update can stop the container, which is why m_pTarget is tested again after such calls.
 */
#include "actions/CCActionComposite.h"
#include "actions/CCActionSupport.h"

#include <algorithm>
#include <vector>

#include "nodes/CCNode.h"

NS_CC_BEGIN

using action_support::copyTarget;

namespace {

// copy() hands over a reference; autoreleasing it leaves the new container's own retain as the one
// that lasts.
template <class T>
T* copyOf(T* action)
{
    T* c = static_cast<T*>(action->copy());
    c->autorelease();
    return c;
}

// The argument list must end with a null pointer, or va_arg reads past the arguments. A null in
// the middle cuts the list short there.
std::vector<CCFiniteTimeAction*> collect(CCFiniteTimeAction* first, va_list args)
{
    std::vector<CCFiniteTimeAction*> out;
    for (CCFiniteTimeAction* a = first; a; a = va_arg(args, CCFiniteTimeAction*)) out.push_back(a);
    return out;
}

// Objects in the array that are not finite-time actions are skipped.
std::vector<CCFiniteTimeAction*> collect(CCArray* array)
{
    std::vector<CCFiniteTimeAction*> out;
    if (array)
        for (CCObject* o : array->getVector())
            if (auto* a = dynamic_cast<CCFiniteTimeAction*>(o)) out.push_back(a);
    return out;
}

// Pairs a list into a left-leaning tree of two-action nodes; one action is
// paired with an empty delay so the result is always of type T.
template <class T>
T* chain(const std::vector<CCFiniteTimeAction*>& list)
{
    // No actions give no container, so the create methods can return null.
    if (list.empty()) return nullptr;
    if (list.size() == 1) return T::createWithTwoActions(list[0], CCDelayTime::create(0));
    T* acc = T::createWithTwoActions(list[0], list[1]);
    // Four actions A, B, C, D end up as (((A, B), C), D).
    for (size_t i = 2; i < list.size(); ++i) acc = T::createWithTwoActions(acc, list[i]);
    return acc;
}

}  // namespace

// ---- CCSequence ----

CCSequence::~CCSequence()
{
    CC_SAFE_RELEASE(m_pActions[0]);
    CC_SAFE_RELEASE(m_pActions[1]);
}

CCSequence* CCSequence::create(CCFiniteTimeAction* pAction1, ...)
{
    va_list args;
    va_start(args, pAction1);
    CCSequence* s = createWithVariableList(pAction1, args);
    va_end(args);
    return s;
}

CCSequence* CCSequence::createWithVariableList(CCFiniteTimeAction* pAction1, va_list args)
{
    return chain<CCSequence>(collect(pAction1, args));
}

CCSequence* CCSequence::create(CCArray* arrayOfActions) { return chain<CCSequence>(collect(arrayOfActions)); }

CCSequence* CCSequence::createWithTwoActions(CCFiniteTimeAction* one, CCFiniteTimeAction* two)
{
    CCSequence* s = new CCSequence();
    s->initWithTwoActions(one, two);
    s->autorelease();
    return s;
}

bool CCSequence::initWithTwoActions(CCFiniteTimeAction* one, CCFiniteTimeAction* two)
{
    CCAssert(one && two, "CCSequence needs two actions");
    if (!CCActionInterval::initWithDuration(one->getDuration() + two->getDuration())) return false;
    // Retaining the new parts before releasing the old ones keeps an action alive that appears in
    // both pairs.
    one->retain();
    two->retain();
    CC_SAFE_RELEASE(m_pActions[0]);
    CC_SAFE_RELEASE(m_pActions[1]);
    m_pActions[0] = one;
    m_pActions[1] = two;
    return true;
}

CCObject* CCSequence::copyWithZone(CCZone* pZone)
{
    CCSequence* copy = copyTarget<CCSequence>(pZone);
    copy->initWithTwoActions(copyOf(m_pActions[0]), copyOf(m_pActions[1]));
    return copy;
}

void CCSequence::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    float total = m_pActions[0]->getDuration() + m_pActions[1]->getDuration();
    // The split is the first part's share of the time: 1 second followed by 3 gives 0.25. Two
    // parts without duration give 0, so the first update goes straight to the second part and runs
    // the first on the way.
    m_split = total > 0 ? m_pActions[0]->getDuration() / total : 0.f;
    // -1 means that no part has started yet; update starts each part when its time comes.
    m_last = -1;
}

void CCSequence::stop()
{
    // The running part stops too, unless it already has.
    if (m_last != -1 && m_pActions[m_last]->getTarget()) m_pActions[m_last]->stop();
    CCActionInterval::stop();
}

void CCSequence::update(float t)
{
    int found;
    float newT;
    if (t < m_split) {
        found = 0;
        newT = m_split != 0 ? t / m_split : 1.f;
    } else {
        found = 1;
        // With a split of 0.25, t = 0.5 is a third of the way through the second part: 0.25 /
        // 0.75. A split of 1 means the second part takes no time, and the division would be by
        // zero.
        newT = m_split == 1 ? 1.f : (t - m_split) / (1 - m_split);
    }

    // A callback inside may stop this sequence (its node removed with
    // cleanup); nothing runs after that.
    CCNode* target = m_pTarget;
    if (!target) return;
    if (found == 1) {
        if (m_last == -1) {
            // The first part was skipped over in one frame: it still runs to its end.
            m_pActions[0]->startWithTarget(target);
            m_pActions[0]->update(1.0f);
            m_pActions[0]->stop();
        } else if (m_last == 0) {
            // The last frame of the first part usually fell short of its end, so it gets its final
            // state before the second part starts.
            m_pActions[0]->update(1.0f);
            m_pActions[0]->stop();
        }
        if (!m_pTarget) return;
    } else if (m_last == 1) {
        // Played backwards (under a reversing ease).
        m_pActions[1]->update(0);
        m_pActions[1]->stop();
        if (!m_pTarget) return;
    }

    // A part that is already done, such as an instant, must not run again on every frame. A plain
    // interval part is not caught by this, as update does not advance its clock.
    if (found == m_last && m_pActions[found]->isDone()) return;
    if (found != m_last) m_pActions[found]->startWithTarget(target);
    // Set before the update, so that a stop called from inside it finds the running part and stops
    // that too.
    m_last = found;
    m_pActions[found]->update(newT);
}

CCActionInterval* CCSequence::reverse()
{
    // A then B becomes reversed B then reversed A. Both parts must have a reverse, since a null
    // one fails the assertion in initWithTwoActions.
    return CCSequence::createWithTwoActions(m_pActions[1]->reverse(), m_pActions[0]->reverse());
}

// ---- CCSpawn ----

CCSpawn::~CCSpawn()
{
    CC_SAFE_RELEASE(m_pOne);
    CC_SAFE_RELEASE(m_pTwo);
}

CCSpawn* CCSpawn::create(CCFiniteTimeAction* pAction1, ...)
{
    va_list args;
    va_start(args, pAction1);
    CCSpawn* s = createWithVariableList(pAction1, args);
    va_end(args);
    return s;
}

CCSpawn* CCSpawn::createWithVariableList(CCFiniteTimeAction* pAction1, va_list args)
{
    return chain<CCSpawn>(collect(pAction1, args));
}

CCSpawn* CCSpawn::create(CCArray* arrayOfActions) { return chain<CCSpawn>(collect(arrayOfActions)); }

CCSpawn* CCSpawn::createWithTwoActions(CCFiniteTimeAction* a1, CCFiniteTimeAction* a2)
{
    CCSpawn* s = new CCSpawn();
    s->initWithTwoActions(a1, a2);
    s->autorelease();
    return s;
}

bool CCSpawn::initWithTwoActions(CCFiniteTimeAction* a1, CCFiniteTimeAction* a2)
{
    CCAssert(a1 && a2, "CCSpawn needs two actions");
    float d1 = a1->getDuration(), d2 = a2->getDuration();
    if (!CCActionInterval::initWithDuration(std::max(d1, d2))) return false;
    CCFiniteTimeAction* one = a1;
    CCFiniteTimeAction* two = a2;
    // Both parts are driven with the same t, so they must last equally long. For 1 and 3 seconds
    // the shorter one is followed by a delay of 2; without it, it would be stretched to 3.
    if (d1 > d2)
        two = CCSequence::createWithTwoActions(a2, CCDelayTime::create(d1 - d2));
    else if (d1 < d2)
        one = CCSequence::createWithTwoActions(a1, CCDelayTime::create(d2 - d1));
    one->retain();
    two->retain();
    CC_SAFE_RELEASE(m_pOne);
    CC_SAFE_RELEASE(m_pTwo);
    m_pOne = one;
    m_pTwo = two;
    return true;
}

CCObject* CCSpawn::copyWithZone(CCZone* pZone)
{
    CCSpawn* copy = copyTarget<CCSpawn>(pZone);
    copy->initWithTwoActions(copyOf(m_pOne), copyOf(m_pTwo));
    return copy;
}

void CCSpawn::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    m_pOne->startWithTarget(pTarget);
    m_pTwo->startWithTarget(pTarget);
}

void CCSpawn::stop()
{
    // A part without a target has already been stopped and is not stopped twice.
    if (m_pOne->getTarget()) m_pOne->stop();
    if (m_pTwo->getTarget()) m_pTwo->stop();
    CCActionInterval::stop();
}

void CCSpawn::update(float t)
{
    if (!m_pTarget) return;
    m_pOne->update(t);
    // The first part's callback may have stopped the spawn; the second part must then not run.
    if (!m_pTarget) return;
    m_pTwo->update(t);
}

// The padding is reversed as well, so its delay comes first: a 1-second part beside a 3-second one
// plays backwards during the last second.
CCActionInterval* CCSpawn::reverse() { return CCSpawn::createWithTwoActions(m_pOne->reverse(), m_pTwo->reverse()); }

// ---- CCRepeat ----

CCRepeat::~CCRepeat() { CC_SAFE_RELEASE(m_pInnerAction); }

CCRepeat* CCRepeat::create(CCFiniteTimeAction* pAction, unsigned int times)
{
    CCRepeat* r = new CCRepeat();
    r->initWithAction(pAction, times);
    r->autorelease();
    return r;
}

bool CCRepeat::initWithAction(CCFiniteTimeAction* pAction, unsigned int times)
{
    CCAssert(pAction, "CCRepeat needs an action");
    // With times = 0 the action counts as done at once, and the inner action is never started.
    if (!CCActionInterval::initWithDuration(pAction->getDuration() * times)) return false;
    m_uTimes = times;
    setInnerAction(pAction);
    m_uTotal = 0;
    return true;
}

void CCRepeat::setInnerAction(CCFiniteTimeAction* pAction)
{
    if (pAction == m_pInnerAction) return;
    // The new action is retained before the old one is released, in case only the old one was
    // keeping it alive.
    CC_SAFE_RETAIN(pAction);
    CC_SAFE_RELEASE(m_pInnerAction);
    m_pInnerAction = pAction;
}

CCObject* CCRepeat::copyWithZone(CCZone* pZone)
{
    CCRepeat* copy = copyTarget<CCRepeat>(pZone);
    copy->initWithAction(copyOf(m_pInnerAction), m_uTimes);
    return copy;
}

void CCRepeat::startWithTarget(CCNode* pTarget)
{
    m_uTotal = 0;
    m_bInnerRunning = false;
    CCActionInterval::startWithTarget(pTarget);
    if (m_uTimes > 0) {
        m_pInnerAction->startWithTarget(pTarget);
        m_bInnerRunning = true;
    }
}

void CCRepeat::stop()
{
    // Between rounds the inner action is already stopped, which m_bInnerRunning records.
    if (m_bInnerRunning && m_pInnerAction->getTarget()) m_pInnerAction->stop();
    m_bInnerRunning = false;
    CCActionInterval::stop();
}

void CCRepeat::update(float t)
{
    if (m_uTimes == 0 || !m_pTarget) return;
    // Progress counted in rounds: every round completed by now gets its end.
    float rounds = t >= 1.f ? (float)m_uTimes : std::max(0.f, t) * m_uTimes;
    // With 3 rounds, t = 0.5 gives 1.5: the first round is ended and the second is set to 0.5. A
    // jump to t = 0.9 gives 2.7, and both completed rounds still get their update(1).
    unsigned int finished = std::min(m_uTimes, (unsigned int)rounds);
    while (m_uTotal < finished) {
        if (!m_bInnerRunning) {
            m_pInnerAction->startWithTarget(m_pTarget);
            m_bInnerRunning = true;
        }
        m_pInnerAction->update(1.0f);
        // Once the callback has stopped this action, the inner one has been stopped too, and no
        // further round may start.
        if (!m_pTarget) return;
        m_pInnerAction->stop();
        m_bInnerRunning = false;
        ++m_uTotal;
    }
    // Part-way progress only means something to an action that takes time;
    // an instant inside runs once per round, when the round ends.
    if (m_uTotal < m_uTimes && m_pInnerAction->getDuration() > 1e-6f) {
        if (!m_bInnerRunning) {
            m_pInnerAction->startWithTarget(m_pTarget);
            m_bInnerRunning = true;
        }
        m_pInnerAction->update(rounds - m_uTotal);
    }
}

// Counts rounds rather than elapsed time, so the answer also holds inside a container that only
// calls update.
bool CCRepeat::isDone() { return m_uTotal >= m_uTimes; }

CCActionInterval* CCRepeat::reverse() { return CCRepeat::create(m_pInnerAction->reverse(), m_uTimes); }

// ---- CCRepeatForever ----

CCRepeatForever::~CCRepeatForever() { CC_SAFE_RELEASE(m_pInnerAction); }

CCRepeatForever* CCRepeatForever::create(CCActionInterval* pAction)
{
    CCRepeatForever* r = new CCRepeatForever();
    r->initWithAction(pAction);
    r->autorelease();
    return r;
}

bool CCRepeatForever::initWithAction(CCActionInterval* pAction)
{
    CCAssert(pAction, "CCRepeatForever needs an action");
    setInnerAction(pAction);
    return true;
}

void CCRepeatForever::setInnerAction(CCActionInterval* pAction)
{
    if (pAction == m_pInnerAction) return;
    CC_SAFE_RETAIN(pAction);
    CC_SAFE_RELEASE(m_pInnerAction);
    m_pInnerAction = pAction;
}

CCObject* CCRepeatForever::copyWithZone(CCZone* pZone)
{
    CCRepeatForever* copy = copyTarget<CCRepeatForever>(pZone);
    copy->initWithAction(copyOf(m_pInnerAction));
    return copy;
}

void CCRepeatForever::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    m_pInnerAction->startWithTarget(pTarget);
}

// Passes frame time straight to the inner action, whose own clock decides when a round ends; the
// outer clock is not advanced here.
void CCRepeatForever::step(float dt)
{
    m_pInnerAction->step(dt);
    // A long frame may finish several rounds; the guard stops a runaway loop.
    for (int guard = 0; m_pTarget && m_pInnerAction->isDone() && guard < 10000; ++guard) {
        // Time beyond the end belongs to the next round: 1.25 elapsed of 1 leaves 0.25. It is read
        // before the restart, which sets the clock to 0.
        float left = m_pInnerAction->getElapsed() - m_pInnerAction->getDuration();
        m_pInnerAction->startWithTarget(m_pTarget);
        if (m_pInnerAction->getDuration() <= 0) break;  // runs again next frame
        // An interval action ignores the dt of its first step. This empty step uses that up, so
        // that the remaining time counts.
        m_pInnerAction->step(0.0f);
        if (left <= 0) break;
        m_pInnerAction->step(left);
    }
}

CCActionInterval* CCRepeatForever::reverse() { return CCRepeatForever::create(m_pInnerAction->reverse()); }

// ---- CCDelayTime ----

CCDelayTime* CCDelayTime::create(float d)
{
    CCDelayTime* a = new CCDelayTime();
    a->initWithDuration(d);
    a->autorelease();
    return a;
}

CCObject* CCDelayTime::copyWithZone(CCZone* pZone)
{
    CCDelayTime* copy = copyTarget<CCDelayTime>(pZone);
    copy->initWithDuration(m_fDuration);
    return copy;
}

// Waiting is the same in both directions, so the reverse is a new delay of equal length.
CCActionInterval* CCDelayTime::reverse() { return CCDelayTime::create(m_fDuration); }

// ---- CCSpeed ----

CCSpeed::~CCSpeed() { CC_SAFE_RELEASE(m_pInnerAction); }

CCSpeed* CCSpeed::create(CCActionInterval* pAction, float fSpeed)
{
    CCSpeed* s = new CCSpeed();
    s->initWithAction(pAction, fSpeed);
    s->autorelease();
    return s;
}

bool CCSpeed::initWithAction(CCActionInterval* pAction, float fSpeed)
{
    CCAssert(pAction, "CCSpeed needs an action");
    setInnerAction(pAction);
    m_fSpeed = fSpeed;
    return true;
}

void CCSpeed::setInnerAction(CCActionInterval* pAction)
{
    if (pAction == m_pInnerAction) return;
    CC_SAFE_RETAIN(pAction);
    CC_SAFE_RELEASE(m_pInnerAction);
    m_pInnerAction = pAction;
}

CCObject* CCSpeed::copyWithZone(CCZone* pZone)
{
    CCSpeed* copy = copyTarget<CCSpeed>(pZone);
    copy->initWithAction(copyOf(m_pInnerAction), m_fSpeed);
    return copy;
}

void CCSpeed::startWithTarget(CCNode* pTarget)
{
    CCAction::startWithTarget(pTarget);
    m_pInnerAction->startWithTarget(pTarget);
}

void CCSpeed::stop()
{
    // Stops the inner action only while it still has a target, then clears the outer one.
    if (m_pInnerAction->getTarget()) m_pInnerAction->stop();
    CCAction::stop();
}

// Only the time is scaled: at speed 2 a frame of 0.1 counts as 0.2, so a 4-second action ends
// after about 2 seconds.
void CCSpeed::step(float dt) { m_pInnerAction->step(dt * m_fSpeed); }

// The inner clock is the one that advances, so it alone knows when the action is over.
bool CCSpeed::isDone() { return m_pInnerAction->isDone(); }

// Reverses the inner action and keeps the speed factor as it is.
CCSpeed* CCSpeed::reverse() { return CCSpeed::create(m_pInnerAction->reverse(), m_fSpeed); }

NS_CC_END
