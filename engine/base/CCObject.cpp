#include "base/CCObject.h"
#include <atomic>
#include "base/CCAutoreleasePool.h"
#include "script/CCScriptSupport.h"

NS_CC_BEGIN

namespace {
std::atomic<long> g_liveObjects{0};
unsigned int g_nextId = 0;
}  // namespace

CCObject* CCCopying::copyWithZone(CCZone*)
{
    CCAssert(false, "copyWithZone not implemented");
    return nullptr;
}

CCObject::CCObject() : m_uID(++g_nextId) { ++g_liveObjects; }

CCObject::~CCObject()
{
    // Deleted directly while still in a pool (the engine allows it for objects
    // owned by the stack of a test, for example): drop the pool's pointer.
    if (m_uAutoReleaseCount > 0) CCPoolManager::sharedPoolManager()->removeObject(this);
    // A script object standing for this one must not outlive it.
    if (CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine())
        engine->removeScriptObjectByCCObject(this);
    --g_liveObjects;
}

long CCObject::liveObjectCount() { return g_liveObjects.load(); }

void CCObject::release()
{
    CCAssert(m_uReference > 0, "reference count should be greater than 0");
    --m_uReference;
    if (m_uReference == 0) delete this;
}

void CCObject::retain()
{
    CCAssert(m_uReference > 0, "reference count should be greater than 0");
    ++m_uReference;
}

CCObject* CCObject::autorelease()
{
    CCPoolManager::sharedPoolManager()->addObject(this);
    return this;
}

CCObject* CCObject::copy() { return copyWithZone(nullptr); }

NS_CC_END
