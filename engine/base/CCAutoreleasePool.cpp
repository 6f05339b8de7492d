/*
 * Defers releases: an object added to a pool gets one release per entry when that pool is cleared.
 * The manager keeps a stack of pools and sends new objects to the top one, creating a pool if
 * there is none.
 */
#include "base/CCAutoreleasePool.h"
#include <algorithm>

NS_CC_BEGIN

void CCAutoreleasePool::addObject(CCObject* pObject)
{
    m_objects.push_back(pObject);
    // Counts pool entries for the object; removeObject and clear lower it again.
    ++pObject->m_uAutoReleaseCount;
}

void CCAutoreleasePool::removeObject(CCObject* pObject)
{
    for (auto it = m_objects.begin(); it != m_objects.end();) {
        if (*it == pObject) {
            // Drops the entry without releasing, so the pending release is cancelled.
            it = m_objects.erase(it);
            --pObject->m_uAutoReleaseCount;
        } else {
            ++it;
        }
    }
}

void CCAutoreleasePool::clear()
{
    // Releasing may autorelease further objects into this pool; take the list.
    while (!m_objects.empty()) {
        std::vector<CCObject*> objects;
        objects.swap(m_objects);
        for (CCObject* o : objects) {
            // Must come before release(), which may delete the object.
            --o->m_uAutoReleaseCount;
            o->release();
        }
    }
}

static CCPoolManager* s_poolManager = nullptr;

CCPoolManager* CCPoolManager::sharedPoolManager()
{
    if (!s_poolManager) s_poolManager = new CCPoolManager();
    return s_poolManager;
}

void CCPoolManager::purgePoolManager()
{
    delete s_poolManager;
    s_poolManager = nullptr;
}

CCPoolManager::CCPoolManager() {}

CCPoolManager::~CCPoolManager()
{
    finalize();
    // Pools are CCObjects but owned here; they hold nothing now.
    std::vector<CCAutoreleasePool*> pools;
    pools.swap(m_pools);
    for (auto* p : pools) {
        p->m_uAutoReleaseCount = 0;
        delete p;
    }
}

void CCPoolManager::finalize()
{
    // Drains the pools but leaves them on the stack.
    for (auto* p : m_pools) p->clear();
}

void CCPoolManager::push() { m_pools.push_back(new CCAutoreleasePool()); }

void CCPoolManager::pop()
{
    if (m_pools.empty()) return;
    CCAutoreleasePool* top = m_pools.back();
    top->clear();
    // The last pool is drained but kept, so popping once per frame works without a matching push.
    if (m_pools.size() > 1) {
        m_pools.pop_back();
        delete top;
    }
}

void CCPoolManager::removeObject(CCObject* pObject)
{
    for (auto* p : m_pools) p->removeObject(pObject);
}

void CCPoolManager::addObject(CCObject* pObject) { getCurReleasePool()->addObject(pObject); }

CCAutoreleasePool* CCPoolManager::getCurReleasePool()
{
    if (m_pools.empty()) push();
    return m_pools.back();
}

NS_CC_END
