/*
 * Passes a back or menu key to the delegates registered when the dispatch starts. While it runs,
 * m_bLocked sends additions and removals to m_pending, and they are applied in order once the loop
 * ends.
 */
#include "touch/CCKeypadDelegate.h"
#include <algorithm>
#include "base/CCDirector.h"

NS_CC_BEGIN

void CCKeypadDispatcher::addDelegate(CCKeypadDelegate* d)
{
    if (!d) return;
    if (m_bLocked) {
        m_pending.emplace_back(true, d);
        return;
    }
    if (std::find(m_delegates.begin(), m_delegates.end(), d) == m_delegates.end()) m_delegates.push_back(d);
}

void CCKeypadDispatcher::removeDelegate(CCKeypadDelegate* d)
{
    if (!d) return;
    if (m_bLocked) {
        m_pending.emplace_back(false, d);
        return;
    }
    m_delegates.erase(std::remove(m_delegates.begin(), m_delegates.end(), d), m_delegates.end());
}

bool CCKeypadDispatcher::dispatchKeypadMSG(ccKeypadMSGType msg)
{
    if (m_delegates.empty()) return false;
    m_bLocked = true;
    CCDirector::markDirty();
    std::vector<CCKeypadDelegate*> delegates = m_delegates;
    for (CCKeypadDelegate* d : delegates) {
        bool removed = false;
        // A delegate removed earlier in this round may already be destroyed, so its pointer is
        // compared but not called.
        for (auto& p : m_pending)
            if (!p.first && p.second == d) removed = true;
        if (removed) continue;
        if (msg == kTypeBackClicked)
            d->keyBackClicked();
        else if (msg == kTypeMenuClicked)
            d->keyMenuClicked();
    }
    // Unlocked before the queue is applied, or the calls below would queue their changes again.
    m_bLocked = false;
    std::vector<std::pair<bool, CCKeypadDelegate*>> pending;
    pending.swap(m_pending);
    for (auto& p : pending) {
        if (p.first)
            addDelegate(p.second);
        else
            removeDelegate(p.second);
    }
    return true;
}

NS_CC_END
