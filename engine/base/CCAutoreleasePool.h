#pragma once
#include <vector>
#include "base/CCObject.h"

NS_CC_BEGIN

// Objects handed to autorelease() are released when the pool drains
// (the director drains the current pool at the end of every frame).
class CCAutoreleasePool : public CCObject {
public:
    void addObject(CCObject* pObject);
    void removeObject(CCObject* pObject);
    void clear();
    unsigned int count() const { return (unsigned int)m_objects.size(); }

private:
    std::vector<CCObject*> m_objects;
};

class CCPoolManager {
public:
    static CCPoolManager* sharedPoolManager();
    static void purgePoolManager();

    void finalize();
    void push();
    void pop();
    void removeObject(CCObject* pObject);
    void addObject(CCObject* pObject);
    CCAutoreleasePool* getCurReleasePool();

private:
    CCPoolManager();
    ~CCPoolManager();
    std::vector<CCAutoreleasePool*> m_pools;
};

NS_CC_END
