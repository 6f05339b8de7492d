/*
 * Declares a reference-counted set of object pointers, in which membership goes by address, not by
 * content.
 */
#pragma once
#include <set>
#include "base/CCObject.h"

NS_CC_BEGIN

typedef std::set<CCObject*>::iterator CCSetIterator;

// Unordered set of retained objects (the touches of one event).
class CCSet : public CCObject {
public:
    CCSet() = default;
    CCSet(const CCSet& rSetObject);
    ~CCSet() override;

    static CCSet* create();
    CCSet* copy();
    CCSet* mutableCopy();
    // Null is never stored, so this counts real objects.
    int count() const { return (int)m_set.size(); }
    void addObject(CCObject* pObject);
    void removeObject(CCObject* pObject);
    void removeAllObjects();
    bool containsObject(CCObject* pObject) const { return m_set.count(pObject) != 0; }
    CCSetIterator begin() { return m_set.begin(); }
    CCSetIterator end() { return m_set.end(); }
    // Gives the first element in pointer order, without adding a reference for the caller.
    CCObject* anyObject() { return m_set.empty() ? nullptr : *m_set.begin(); }

private:
    std::set<CCObject*> m_set;
};

NS_CC_END
