#pragma once
#include <list>
#include <map>
#include <vector>
#include "base/CCObject.h"

NS_CC_BEGIN

enum {
    kCCPrioritySystem = INT_MIN,
    kCCPriorityNonSystemMin = kCCPrioritySystem + 1,
};

// A selector called every interval; with catch-up, one tick that spans
// several intervals fires it once per elapsed interval.
class CCTimer : public CCObject {
public:
    CCTimer() = default;
    static CCTimer* timerWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector);
    static CCTimer* timerWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds);
    bool initWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector);
    bool initWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds, unsigned int nRepeat,
                        float fDelay);
    float getInterval() const { return m_fInterval; }
    void setInterval(float fInterval) { m_fInterval = fInterval; }
    SEL_SCHEDULE getSelector() const { return m_pfnSelector; }
    void update(float dt) override;

protected:
    CCObject* m_pTarget = nullptr;
    friend class CCScheduler;
    float m_fElapsed = -1.f;
    bool m_bRunForever = true;
    bool m_bUseDelay = false;
    unsigned int m_uTimesExecuted = 0;
    unsigned int m_uRepeat = 0;
    float m_fDelay = 0.f;
    float m_fInterval = 0.f;
    SEL_SCHEDULE m_pfnSelector = nullptr;
};

// Calls timers and per-frame updates. Targets need not be nodes (any
// CCObject works); a target is retained while it has something scheduled.
// Order of one tick: updates by priority (negative, zero, positive; equal
// priorities in arrival order), then timers by target arrival.
class CCScheduler : public CCObject {
public:
    CCScheduler();
    ~CCScheduler() override;

    float getTimeScale() const { return m_fTimeScale; }
    void setTimeScale(float fTimeScale) { m_fTimeScale = fTimeScale; }

    void update(float dt) override;

    // repeat kCCRepeatForever = for ever; the selector runs repeat + 1 times
    // otherwise. A target's selector scheduled twice only changes its interval.
    void scheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget, float fInterval, unsigned int repeat,
                          float delay, bool bPaused);
    void scheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget, float fInterval, bool bPaused);
    // Calls pTarget->update(dt) every frame; lower priorities first.
    void scheduleUpdateForTarget(CCObject* pTarget, int nPriority, bool bPaused);
    void unscheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget);
    void unscheduleUpdateForTarget(const CCObject* pTarget);
    void unscheduleAllForTarget(CCObject* pTarget);
    void unscheduleAll();
    void unscheduleAllWithMinPriority(int nMinPriority);

    bool isScheduled(SEL_SCHEDULE pfnSelector, CCObject* pTarget);
    void pauseTarget(CCObject* pTarget);
    void resumeTarget(CCObject* pTarget);
    bool isTargetPaused(CCObject* pTarget);

    // Not in the 2.x API: whether anything other than the listed targets is
    // scheduled (the idle rule looks at it) and counts for tests.
    unsigned int timerCount() const;
    unsigned int updateCount() const { return (unsigned int)m_updates.size(); }
    // Not in the 2.x API: seconds of frame time until the next tick has
    // something to call. 0 when a per-frame update (other than ignoredUpdate's)
    // or a per-frame timer is scheduled, or a timer has not started its clock;
    // the time left until the soonest timer fires otherwise; -1 when nothing
    // is scheduled. Paused targets do not count. The idle loop sleeps on it.
    double secondsUntilNextRun(const CCObject* ignoredUpdate = nullptr) const;

private:
    struct TimerEntry {
        CCObject* target;
        std::vector<CCTimer*> timers;
        bool paused;
        bool markedForDeletion;
    };
    struct UpdateEntry {
        CCObject* target;
        int priority;
        unsigned int arrival;
        bool paused;
        bool markedForDeletion;
    };
    TimerEntry* findTimers(CCObject* target);
    UpdateEntry* findUpdate(const CCObject* target);
    void purge();

    float m_fTimeScale = 1.f;
    std::vector<UpdateEntry*> m_updates;      // sorted by priority, then arrival
    std::vector<TimerEntry*> m_timerTargets;  // arrival order
    bool m_bUpdateLocked = false;
    unsigned int m_uArrival = 0;
};

NS_CC_END
