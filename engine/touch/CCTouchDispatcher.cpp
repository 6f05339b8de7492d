/*
 * Keeps touch registrations in two lists sorted by priority and delivers each set of touches first
 * to the targeted handlers, one touch at a time, then to the standard handlers as one set of
 * whatever was not swallowed. The entry points for the four phases all lead to touches(), which
 * locks the dispatcher while callbacks run. Calls that change registrations go straight to a force
 * method or, under the lock, are queued in m_pending and replayed in order when the outermost
 * dispatch ends. Each list entry owns one reference to its handler.
 */
#include "touch/CCTouchDispatcher.h"
#include <algorithm>
#include "base/CCDirector.h"
#include "platform/CCCommon.h"
#include "touch/CCTouch.h"
#include "touch/CCTouchDelegateProtocol.h"

NS_CC_BEGIN

CCTouchHandler::~CCTouchHandler()
{
    CC_SAFE_RELEASE(m_pClaimedTouches);
    CC_SAFE_RELEASE(m_pDelegateObject);
}

CCTouchDispatcher::CCTouchDispatcher() {}

// Queued adds own a handler that no list holds yet, so they are released as well; other kinds of
// entry carry a null handler.
CCTouchDispatcher::~CCTouchDispatcher()
{
    for (Pending& p : m_pending)
        if (p.handler) p.handler->release();
    m_pending.clear();
    for (CCTouchHandler* h : m_targeted) h->release();
    for (CCTouchHandler* h : m_standard) h->release();
}

bool CCTouchDispatcher::init() { return true; }

// The returned reference belongs to the caller, which passes it to m_pending or forceAdd. A
// delegate that is not a CCObject makes the cast yield null and is not retained, so its owner has
// to keep it alive until it is removed.
CCTouchHandler* CCTouchDispatcher::makeHandler(CCTouchDelegate* d, int priority, bool targeted, bool swallows)
{
    CCTouchHandler* h = new CCTouchHandler();
    h->m_pDelegate = d;
    // Registrations keep their delegate alive, as the engine always did.
    h->m_pDelegateObject = dynamic_cast<CCObject*>(d);
    CC_SAFE_RETAIN(h->m_pDelegateObject);
    h->m_nPriority = priority;
    h->m_bTargeted = targeted;
    h->m_bSwallowsTouches = swallows;
    if (targeted) h->m_pClaimedTouches = new CCSet();
    return h;
}

void CCTouchDispatcher::addStandardDelegate(CCTouchDelegate* pDelegate, int nPriority)
{
    if (!pDelegate) return;
    CCTouchHandler* h = makeHandler(pDelegate, nPriority, false, false);
    if (m_bLocked)
        m_pending.push_back({Pending::kAdd, pDelegate, h, nPriority});
    else
        forceAdd(h);
}

void CCTouchDispatcher::addTargetedDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallowsTouches)
{
    if (!pDelegate) return;
    CCTouchHandler* h = makeHandler(pDelegate, nPriority, true, bSwallowsTouches);
    if (m_bLocked)
        m_pending.push_back({Pending::kAdd, pDelegate, h, nPriority});
    else
        forceAdd(h);
}

// Takes over the caller's reference: the list keeps it, or it is released when the delegate is a
// duplicate. Only the list of the handler's own kind is searched, so a delegate can be registered
// once as targeted and once as standard.
void CCTouchDispatcher::forceAdd(CCTouchHandler* handler)
{
    std::vector<CCTouchHandler*>& list = handler->m_bTargeted ? m_targeted : m_standard;
    for (CCTouchHandler* h : list) {
        if (h->m_pDelegate == handler->m_pDelegate) {
            CCLog("cocos2d: CCTouchDispatcher: the delegate is already registered");
            handler->release();
            return;
        }
    }
    handler->m_uOrder = m_uNextOrder++;
    // Before every handler of the same or a higher number: among equal
    // priorities the newest registration is asked first.
    size_t pos = 0;
    while (pos < list.size() && list[pos]->m_nPriority < handler->m_nPriority) ++pos;
    // With priorities -1, 0, 5 in the list, a new 0 stops at index 1 and goes in front of the old
    // 0.
    list.insert(list.begin() + pos, handler);
}

// Under the lock the handlers stay in their lists and are only marked, since touches() tests the
// mark before each callback; the queued entry does the erasing. An add of the same delegate queued
// after this call survives, because the replay keeps the order of calls.
void CCTouchDispatcher::removeDelegate(CCTouchDelegate* pDelegate)
{
    if (!pDelegate) return;
    if (!m_bLocked) {
        forceRemove(pDelegate);
        return;
    }
    // Skip it for the rest of this dispatch, and drop any add still pending.
    for (CCTouchHandler* h : m_targeted)
        if (h->m_pDelegate == pDelegate) h->m_bRemoved = true;
    for (CCTouchHandler* h : m_standard)
        if (h->m_pDelegate == pDelegate) h->m_bRemoved = true;
    m_pending.push_back({Pending::kRemove, pDelegate, nullptr, 0});
}

void CCTouchDispatcher::forceRemove(CCTouchDelegate* pDelegate)
{
    for (auto* list : {&m_targeted, &m_standard}) {
        for (auto it = list->begin(); it != list->end();) {
            if ((*it)->m_pDelegate == pDelegate) {
                CCTouchHandler* h = *it;
                it = list->erase(it);
                h->release();
            } else {
                ++it;
            }
        }
    }
}

void CCTouchDispatcher::removeAllDelegates()
{
    if (!m_bLocked) {
        forceRemoveAll();
        return;
    }
    for (CCTouchHandler* h : m_targeted) h->m_bRemoved = true;
    for (CCTouchHandler* h : m_standard) h->m_bRemoved = true;
    m_pending.push_back({Pending::kRemoveAll, nullptr, nullptr, 0});
}

void CCTouchDispatcher::forceRemoveAll()
{
    std::vector<CCTouchHandler*> all;
    // Both lists are emptied before the first release, so a delegate destroyed by it that calls
    // back finds no released handler in them.
    all.swap(m_targeted);
    all.insert(all.end(), m_standard.begin(), m_standard.end());
    m_standard.clear();
    for (CCTouchHandler* h : all) h->release();
}

// A delegate registered both ways yields its targeted handler. The result is null for one that is
// marked removed or known only through a queued add, and it is not retained for the caller.
CCTouchHandler* CCTouchDispatcher::findHandler(CCTouchDelegate* pDelegate)
{
    for (CCTouchHandler* h : m_targeted)
        if (h->m_pDelegate == pDelegate && !h->m_bRemoved) return h;
    for (CCTouchHandler* h : m_standard)
        if (h->m_pDelegate == pDelegate && !h->m_bRemoved) return h;
    return nullptr;
}

// Restores the order that forceAdd builds. Handlers with order numbers 3, 4 and 5 that share a
// priority end up as 5, 4, 3, even if number 4 has only just been given that priority.
void CCTouchDispatcher::rearrange(std::vector<CCTouchHandler*>& list)
{
    std::stable_sort(list.begin(), list.end(), [](const CCTouchHandler* a, const CCTouchHandler* b) {
        if (a->m_nPriority != b->m_nPriority) return a->m_nPriority < b->m_nPriority;
        return a->m_uOrder > b->m_uOrder;
    });
}

void CCTouchDispatcher::setPriority(int nPriority, CCTouchDelegate* pDelegate)
{
    if (m_bLocked) {
        m_pending.push_back({Pending::kPriority, pDelegate, nullptr, nPriority});
        return;
    }
    forceSetPriority(nPriority, pDelegate);
}

void CCTouchDispatcher::forceSetPriority(int nPriority, CCTouchDelegate* pDelegate)
{
    for (auto* list : {&m_targeted, &m_standard}) {
        bool changed = false;
        for (CCTouchHandler* h : *list) {
            if (h->m_pDelegate == pDelegate && h->m_nPriority != nPriority) {
                h->m_nPriority = nPriority;
                changed = true;
            }
        }
        if (changed) rearrange(*list);
    }
}

// A callback may dispatch touches again. The nested call finds the lock already set, leaves it set
// and returns before the replay, so the lists do not change under the outer call.
void CCTouchDispatcher::touches(CCSet* pTouches, CCEvent* pEvent, unsigned int uIndex)
{
    if (!pTouches || pTouches->count() == 0) return;
    bool wasLocked = m_bLocked;
    m_bLocked = true;
    CCDirector::markDirty();

    // Handlers as registered now; each kept alive through the dispatch.
    std::vector<CCTouchHandler*> targeted = m_targeted, standard = m_standard;
    for (CCTouchHandler* h : targeted) h->retain();
    for (CCTouchHandler* h : standard) h->retain();

    // Swallowed touches are taken out of this copy, so the caller's set keeps them.
    CCSet* remaining = pTouches->mutableCopy();
    std::vector<CCObject*> touchList(pTouches->begin(), pTouches->end());

    for (CCObject* o : touchList) {
        CCTouch* touch = static_cast<CCTouch*>(o);
        for (CCTouchHandler* h : targeted) {
            if (h->m_bRemoved) continue;
            bool claimed = false;
            // Only the began phase asks handlers whether they want the touch; later phases reach
            // just those that claimed it then.
            if (uIndex == CCTOUCHBEGAN) {
                claimed = h->m_pDelegate->ccTouchBegan(touch, pEvent);
                if (claimed && !h->m_bRemoved) h->m_pClaimedTouches->addObject(touch);
            } else if (h->m_pClaimedTouches->containsObject(touch)) {
                claimed = true;
                switch (uIndex) {
                case CCTOUCHMOVED:
                    h->m_pDelegate->ccTouchMoved(touch, pEvent);
                    break;
                case CCTOUCHENDED:
                    h->m_pClaimedTouches->removeObject(touch);
                    h->m_pDelegate->ccTouchEnded(touch, pEvent);
                    break;
                case CCTOUCHCANCELLED:
                    h->m_pClaimedTouches->removeObject(touch);
                    h->m_pDelegate->ccTouchCancelled(touch, pEvent);
                    break;
                }
            }
            if (claimed && h->m_bSwallowsTouches) {
                // With touches A and B and a handler that swallows A, the targeted handlers after
                // it never see A, and the standard ones get a single call with B alone. A claim
                // without swallowing leaves the touch for later handlers.
                remaining->removeObject(touch);
                break;
            }
        }
    }

    if (remaining->count() > 0) {
        for (CCTouchHandler* h : standard) {
            if (h->m_bRemoved) continue;
            switch (uIndex) {
            case CCTOUCHBEGAN:
                h->m_pDelegate->ccTouchesBegan(remaining, pEvent);
                break;
            case CCTOUCHMOVED:
                h->m_pDelegate->ccTouchesMoved(remaining, pEvent);
                break;
            case CCTOUCHENDED:
                h->m_pDelegate->ccTouchesEnded(remaining, pEvent);
                break;
            case CCTOUCHCANCELLED:
                h->m_pDelegate->ccTouchesCancelled(remaining, pEvent);
                break;
            }
        }
    }
    remaining->release();
    for (CCTouchHandler* h : targeted) h->release();
    for (CCTouchHandler* h : standard) h->release();

    m_bLocked = wasLocked;
    if (m_bLocked) return;
    // Registrations changed during the dispatch take effect now, in order.
    while (!m_pending.empty()) {
        // Swapped out so that entries queued while this batch is applied land in an empty
        // m_pending and are handled by the next pass.
        std::vector<Pending> pending;
        pending.swap(m_pending);
        for (Pending& p : pending) {
            switch (p.kind) {
            case Pending::kAdd:
                forceAdd(p.handler);
                break;
            case Pending::kRemove:
                forceRemove(p.delegate);
                break;
            case Pending::kRemoveAll:
                forceRemoveAll();
                break;
            case Pending::kPriority:
                forceSetPriority(p.priority, p.delegate);
                break;
            }
        }
    }
}

// The flag is tested in these four entry points and not in touches(), so a direct call to
// touches() delivers even while the flag is off.
void CCTouchDispatcher::touchesBegan(CCSet* touches, CCEvent* pEvent)
{
    if (m_bDispatchEvents) this->touches(touches, pEvent, CCTOUCHBEGAN);
}
void CCTouchDispatcher::touchesMoved(CCSet* touches, CCEvent* pEvent)
{
    if (m_bDispatchEvents) this->touches(touches, pEvent, CCTOUCHMOVED);
}
void CCTouchDispatcher::touchesEnded(CCSet* touches, CCEvent* pEvent)
{
    if (m_bDispatchEvents) this->touches(touches, pEvent, CCTOUCHENDED);
}
void CCTouchDispatcher::touchesCancelled(CCSet* touches, CCEvent* pEvent)
{
    if (m_bDispatchEvents) this->touches(touches, pEvent, CCTOUCHCANCELLED);
}

NS_CC_END
