/*
 * Runs timed selectors and per-frame updates for any CCObject. Each scheduled target has a
 * heap-allocated entry that holds one reference to it, and timers live inside their target's
 * entry. A tick calls update() on the update entries first, then walks the timers, each of which
 * decides from its own elapsed time whether to fire. Callbacks may schedule or unschedule during
 * the tick, so while m_bUpdateLocked is set removals only null timer slots or mark entries.
 * purge() then frees the marked entries and gives up the target references, at the end of the tick
 * or at once when no tick is running.
 */
#include "base/CCScheduler.h"
#include <algorithm>
#include "base/ccMacros.h"

NS_CC_BEGIN

CCTimer* CCTimer::timerWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector)
{
    CCTimer* t = new CCTimer();
    // An interval of 0 makes the timer fire on every tick. The result is autoreleased, so a caller
    // that wants to keep it must retain it.
    t->initWithTarget(pTarget, pfnSelector, 0.f, kCCRepeatForever, 0.f);
    t->autorelease();
    return t;
}

CCTimer* CCTimer::timerWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds)
{
    CCTimer* t = new CCTimer();
    t->initWithTarget(pTarget, pfnSelector, fSeconds, kCCRepeatForever, 0.f);
    t->autorelease();
    return t;
}

bool CCTimer::initWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector)
{
    return initWithTarget(pTarget, pfnSelector, 0, kCCRepeatForever, 0.0f);
}

bool CCTimer::initWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds, unsigned int nRepeat,
                             float fDelay)
{
    // A plain pointer without a retain: for scheduled timers, the scheduler's entry keeps the
    // target alive.
    m_pTarget = pTarget;
    m_pfnSelector = pfnSelector;
    // -1 marks a clock that has not started; update() and secondsUntilNextRun() both test for
    // exactly this value.
    m_fElapsed = -1;
    m_fInterval = fSeconds;
    m_fDelay = fDelay;
    m_bUseDelay = fDelay > 0.0f;
    m_uRepeat = nRepeat;
    m_bRunForever = nRepeat == kCCRepeatForever;
    return true;
}

void CCTimer::update(float dt)
{
    // The first tick after scheduling only starts the clock.
    if (m_fElapsed == -1) {
        m_fElapsed = 0;
        m_uTimesExecuted = 0;
        return;
    }
    m_fElapsed += dt;
    if (m_bUseDelay) {
        // The tolerance lets a delay that float sums miss by a hair still count as reached.
        if (m_fElapsed + 1e-4f < m_fDelay) return;
        float fired = m_fElapsed;
        // Time beyond the delay carries over to the first interval. With delay 0.5, interval 0.2
        // and 0.75 elapsed, the selector gets 0.75, then 0.25 remains, the loop below fires once
        // more and 0.05 is left.
        m_fElapsed = m_fElapsed > m_fDelay ? m_fElapsed - m_fDelay : 0.f;
        m_bUseDelay = false;
        ++m_uTimesExecuted;
        if (m_pTarget && m_pfnSelector) (m_pTarget->*m_pfnSelector)(fired);
        // With repeat 0 the delayed call was the only one: the count is now 1, which is above 0.
        if (!m_bRunForever && m_uTimesExecuted > m_uRepeat) return;
    }
    if (m_fInterval <= 0.f) {
        // Every frame: once per tick with the frame's time.
        if (m_bUseDelay) return;
        float fired = m_fElapsed;
        m_fElapsed = 0;
        ++m_uTimesExecuted;
        if (m_pTarget && m_pfnSelector) (m_pTarget->*m_pfnSelector)(fired);
        return;
    }
    // Catch up: a tick that spans several intervals fires once per interval.
    // The small tolerance keeps sums of float frame times (5 x 0.02) from
    // missing an interval (0.1) by a rounding error.
    const float kTolerance = 1e-4f;
    // Interval 0.1 and 0.25 elapsed fire twice and leave 0.05. The count is tested before each
    // call, so repeat 2 allows calls at counts 0, 1 and 2, three in all.
    while (m_fElapsed + kTolerance >= m_fInterval && (m_bRunForever || m_uTimesExecuted <= m_uRepeat)) {
        m_fElapsed -= m_fInterval;
        // The tolerance can let a call through slightly early, which would leave a tiny negative
        // remainder.
        if (m_fElapsed < 0) m_fElapsed = 0;
        ++m_uTimesExecuted;
        // The selector receives the nominal interval, not the measured time, since one tick may
        // hold several calls.
        if (m_pTarget && m_pfnSelector) (m_pTarget->*m_pfnSelector)(m_fInterval);
    }
}

CCScheduler::CCScheduler() {}

CCScheduler::~CCScheduler()
{
    unscheduleAll();
    // Target destructors run by the purge may unschedule again; with the lock off, those calls
    // take effect at once.
    m_bUpdateLocked = false;
    purge();
}

// Entries marked for deletion are passed over, so a target scheduled again during a tick gets a
// fresh entry while the old one waits for purge().
CCScheduler::TimerEntry* CCScheduler::findTimers(CCObject* target)
{
    for (TimerEntry* e : m_timerTargets)
        if (e->target == target && !e->markedForDeletion) return e;
    return nullptr;
}

CCScheduler::UpdateEntry* CCScheduler::findUpdate(const CCObject* target)
{
    for (UpdateEntry* e : m_updates)
        if (e->target == target && !e->markedForDeletion) return e;
    return nullptr;
}

// A null slot stands for a timer that finished or was unscheduled during a tick.
static bool isDone(const CCTimer* t) { return t == nullptr; }

void CCScheduler::scheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget, float fInterval, bool bPaused)
{
    scheduleSelector(pfnSelector, pTarget, fInterval, kCCRepeatForever, 0.0f, bPaused);
}

void CCScheduler::scheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget, float fInterval, unsigned int repeat,
                                   float delay, bool bPaused)
{
    if (!pfnSelector || !pTarget) return;
    TimerEntry* e = findTimers(pTarget);
    if (!e) {
        // Entries are allocated one by one, so pointers to them stay valid when the vector grows
        // under a running tick. bPaused takes effect here, when the target's entry is created.
        e = new TimerEntry{pTarget, {}, bPaused, false};
        pTarget->retain();
        m_timerTargets.push_back(e);
    }
    for (CCTimer* t : e->timers) {
        if (t && t->m_pfnSelector == pfnSelector) {
            // Elapsed time, delay and repeat count stay as they were: a timer at 0.3 whose
            // interval goes from 1.0 to 0.5 is due 0.2 later.
            t->setInterval(fInterval);
            return;
        }
    }
    CCTimer* timer = new CCTimer();
    timer->initWithTarget(pTarget, pfnSelector, fInterval, repeat, delay);
    e->timers.push_back(timer);
}

void CCScheduler::unscheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget)
{
    if (!pfnSelector || !pTarget) return;
    TimerEntry* e = findTimers(pTarget);
    if (!e) return;
    for (size_t i = 0; i < e->timers.size(); ++i) {
        CCTimer* t = e->timers[i];
        if (t && t->m_pfnSelector == pfnSelector) {
            if (m_bUpdateLocked) {
                // The slot is nulled rather than erased because update() may be walking this
                // vector by index.
                e->timers[i] = nullptr;
                t->autorelease();  // may be running right now
            } else {
                e->timers.erase(e->timers.begin() + i);
                t->release();
            }
            break;
        }
    }
    // A target without timers loses its entry and the reference it held. Outside a tick this
    // happens at once and may destroy pTarget if that was the last reference.
    if (std::all_of(e->timers.begin(), e->timers.end(), isDone)) {
        e->markedForDeletion = true;
        if (!m_bUpdateLocked) purge();
    }
}

void CCScheduler::scheduleUpdateForTarget(CCObject* pTarget, int nPriority, bool bPaused)
{
    if (!pTarget) return;
    for (UpdateEntry* e : m_updates) {
        if (e->target == pTarget) {
            // Scheduled again before its removal took effect: keep it.
            e->markedForDeletion = false;
            return;
        }
    }
    UpdateEntry* entry = new UpdateEntry{pTarget, nPriority, ++m_uArrival, bPaused, false};
    pTarget->retain();
    // upper_bound places the entry behind those of equal priority, which keeps arrival order: a
    // new 0 in -1, 0, 5 goes just before the 5.
    auto pos = std::upper_bound(m_updates.begin(), m_updates.end(), entry,
                                [](const UpdateEntry* a, const UpdateEntry* b) { return a->priority < b->priority; });
    m_updates.insert(pos, entry);
}

void CCScheduler::unscheduleUpdateForTarget(const CCObject* pTarget)
{
    if (!pTarget) return;
    UpdateEntry* e = findUpdate(pTarget);
    if (!e) return;
    // During a tick the entry stays allocated, because update() works on a copied list of pointers
    // and checks this mark before each call.
    e->markedForDeletion = true;
    if (!m_bUpdateLocked) purge();
}

void CCScheduler::unscheduleAllForTarget(CCObject* pTarget)
{
    if (!pTarget) return;
    TimerEntry* e = findTimers(pTarget);
    if (e) {
        // Taken by reference so that the slot itself becomes null and the timer is not released a
        // second time by purge().
        for (CCTimer*& t : e->timers) {
            if (!t) continue;
            if (m_bUpdateLocked)
                t->autorelease();
            else
                t->release();
            t = nullptr;
        }
        e->markedForDeletion = true;
    }
    UpdateEntry* u = findUpdate(pTarget);
    if (u) u->markedForDeletion = true;
    if (!m_bUpdateLocked) purge();
}

// kCCPrioritySystem is INT_MIN, so every update priority passes the comparison.
void CCScheduler::unscheduleAll() { unscheduleAllWithMinPriority(kCCPrioritySystem); }

// Timers carry no priority and are all dropped; the minimum applies to per-frame updates. A
// minimum of 1 keeps updates at 0 and below.
void CCScheduler::unscheduleAllWithMinPriority(int nMinPriority)
{
    std::vector<CCObject*> targets;
    for (TimerEntry* e : m_timerTargets)
        if (!e->markedForDeletion) targets.push_back(e->target);
    for (CCObject* t : targets) {
        TimerEntry* e = findTimers(t);
        if (!e) continue;
        for (CCTimer*& timer : e->timers) {
            if (!timer) continue;
            if (m_bUpdateLocked)
                timer->autorelease();
            else
                timer->release();
            timer = nullptr;
        }
        e->markedForDeletion = true;
    }
    for (UpdateEntry* u : m_updates)
        if (u->priority >= nMinPriority) u->markedForDeletion = true;
    if (!m_bUpdateLocked) purge();
}

bool CCScheduler::isScheduled(SEL_SCHEDULE pfnSelector, CCObject* pTarget)
{
    TimerEntry* e = findTimers(pTarget);
    if (!e) return false;
    for (CCTimer* t : e->timers)
        if (t && t->m_pfnSelector == pfnSelector) return true;
    return false;
}

void CCScheduler::pauseTarget(CCObject* pTarget)
{
    // Pausing acts on existing entries, so it has no effect on a target with nothing scheduled.
    if (TimerEntry* e = findTimers(pTarget)) e->paused = true;
    if (UpdateEntry* u = findUpdate(pTarget)) u->paused = true;
}

void CCScheduler::resumeTarget(CCObject* pTarget)
{
    if (TimerEntry* e = findTimers(pTarget)) e->paused = false;
    if (UpdateEntry* u = findUpdate(pTarget)) u->paused = false;
}

bool CCScheduler::isTargetPaused(CCObject* pTarget)
{
    // The timer entry answers first; the update entry is asked when the target has no timers.
    if (TimerEntry* e = findTimers(pTarget)) return e->paused;
    if (UpdateEntry* u = findUpdate(pTarget)) return u->paused;
    return false;
}

unsigned int CCScheduler::timerCount() const
{
    unsigned int n = 0;
    for (TimerEntry* e : m_timerTargets)
        if (!e->markedForDeletion)
            for (CCTimer* t : e->timers)
                if (t) ++n;
    return n;
}

double CCScheduler::secondsUntilNextRun(const CCObject* ignoredUpdate) const
{
    for (const UpdateEntry* u : m_updates)
        if (!u->paused && !u->markedForDeletion && u->target != ignoredUpdate) return 0.0;
    // A negative value means no running timer has been found yet, and is also the answer if none
    // is.
    double soonest = -1.0;
    for (const TimerEntry* e : m_timerTargets) {
        if (e->paused || e->markedForDeletion) continue;
        for (const CCTimer* t : e->timers) {
            if (!t) continue;
            // A new timer starts its clock on the next tick.
            if (t->m_fElapsed == -1.f) return 0.0;
            // While a start delay is pending it decides the first call; afterwards the interval
            // does.
            float due = t->m_bUseDelay ? t->m_fDelay : t->m_fInterval;
            if (due <= 0.f) return 0.0;
            double left = std::max(0.0, (double)due - (double)t->m_fElapsed);
            if (soonest < 0 || left < soonest) soonest = left;
        }
    }
    // Timers count scaled time and the caller wants frame time: 0.75 left at scale 2 is due in
    // 0.375, at scale 0.5 in 1.5.
    if (soonest > 0 && m_fTimeScale > 0.f && m_fTimeScale != 1.f) soonest /= m_fTimeScale;
    // A time scale of zero freezes the timers: nothing will come due.
    if (soonest > 0 && m_fTimeScale <= 0.f) soonest = -1.0;
    return soonest;
}

void CCScheduler::purge()
{
    // References are given up last, once both lists are consistent again, because a release can
    // re-enter the scheduler.
    std::vector<CCObject*> toRelease;
    for (auto it = m_updates.begin(); it != m_updates.end();) {
        if ((*it)->markedForDeletion) {
            toRelease.push_back((*it)->target);
            delete *it;
            it = m_updates.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_timerTargets.begin(); it != m_timerTargets.end();) {
        TimerEntry* e = *it;
        e->timers.erase(std::remove(e->timers.begin(), e->timers.end(), nullptr), e->timers.end());
        if (e->markedForDeletion || e->timers.empty()) {
            for (CCTimer* t : e->timers) t->release();
            toRelease.push_back(e->target);
            delete e;
            it = m_timerTargets.erase(it);
        } else {
            ++it;
        }
    }
    // Releasing may destroy targets whose destructors unschedule again.
    for (CCObject* o : toRelease) o->release();
}

void CCScheduler::update(float dt)
{
    // From here until the flag is cleared, unschedule calls leave entries and slots in place for
    // the loops below.
    m_bUpdateLocked = true;
    if (m_fTimeScale != 1.0f) dt *= m_fTimeScale;

    // A callback may insert into m_updates and invalidate its iterators, so the loop runs over a
    // copy. Updates added during the loop are first called on the next tick.
    std::vector<UpdateEntry*> updates = m_updates;
    for (UpdateEntry* e : updates) {
        if (!e->paused && !e->markedForDeletion) e->target->update(dt);
    }

    // Indexing with a fresh size() tolerates entries appended by callbacks. They are reached in
    // this same tick, where a new timer only starts its clock.
    for (size_t i = 0; i < m_timerTargets.size(); ++i) {
        TimerEntry* e = m_timerTargets[i];
        if (e->paused || e->markedForDeletion) continue;
        for (size_t j = 0; j < e->timers.size() && !e->markedForDeletion; ++j) {
            CCTimer* t = e->timers[j];
            if (!t) continue;
            // Keeps the timer alive through its own callback, so that its counters can still be
            // read afterwards.
            t->retain();
            t->update(dt);
            bool finished = !t->m_bRunForever && t->m_uTimesExecuted > t->m_uRepeat;
            t->release();
            // The callback may have unscheduled this timer already, which nulled the slot and
            // dropped the entry's reference; the comparison prevents dropping it twice.
            if (finished && j < e->timers.size() && e->timers[j] == t) {
                e->timers[j] = nullptr;
                t->autorelease();
            }
            // A callback that pauses its own target also stops that target's remaining timers for
            // this tick.
            if (e->paused) break;
        }
        if (!e->markedForDeletion && std::all_of(e->timers.begin(), e->timers.end(), isDone))
            e->markedForDeletion = true;
    }

    m_bUpdateLocked = false;
    purge();
}

NS_CC_END
