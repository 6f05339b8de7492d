/*
 * Keeps a set of distinct objects and holds one reference to each, taken on insertion and given
 * back on removal or destruction.
 */
#include "base/CCSet.h"

NS_CC_BEGIN

CCSet::CCSet(const CCSet& other) : CCObject()
{
    m_set = other.m_set;
    for (CCObject* o : m_set) o->retain();
}

CCSet::~CCSet() { removeAllObjects(); }

CCSet* CCSet::create()
{
    CCSet* s = new CCSet();
    s->autorelease();
    return s;
}

// The copy is not autoreleased: the caller owns it.
CCSet* CCSet::copy() { return new CCSet(*this); }
CCSet* CCSet::mutableCopy() { return copy(); }

void CCSet::addObject(CCObject* pObject)
{
    if (pObject && m_set.insert(pObject).second) pObject->retain();
}

void CCSet::removeObject(CCObject* pObject)
{
    if (pObject && m_set.erase(pObject)) pObject->release();
}

void CCSet::removeAllObjects()
{
    std::set<CCObject*> s;
    // Emptying the member first means a destructor that reaches back into this set finds it empty.
    s.swap(m_set);
    for (CCObject* o : s) o->release();
}

NS_CC_END
