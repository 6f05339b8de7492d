/*
 * Gives objects a count of their owners, with deletion when the last one releases, and defines the
 * member pointers through which callbacks reach them. The creator holds the first reference and
 * either releases it or hands it to the autorelease pool.
 */
#pragma once
// Reference-counted base object and the selector types used for callbacks.
#include "base/ccMacros.h"

NS_CC_BEGIN

class CCObject;
class CCNode;
class CCEvent;
class CCZone {
public:
    explicit CCZone(CCObject* object = nullptr) : m_pCopyObject(object) {}
    CCObject* m_pCopyObject;
};

class CCCopying {
public:
    virtual ~CCCopying() = default;
    // The base version asserts and returns null, so a class whose objects are copied must override
    // it.
    virtual CCObject* copyWithZone(CCZone* pZone);
};

class CCObject : public CCCopying {
public:
    unsigned int m_uID;
    int m_nLuaID = 0;

    CCObject();
    virtual ~CCObject();

    void release();
    void retain();
    CCObject* autorelease();
    CCObject* copy();
    bool isSingleReference() const { return m_uReference == 1; }
    unsigned int retainCount() const { return m_uReference; }
    virtual bool isEqual(const CCObject* pObject) { return this == pObject; }
    virtual void update(float dt) {}

    // Number of CCObjects alive right now (leak checks in tests).
    static long liveObjectCount();

protected:
    // A plain integer, not an atomic, so one object must not be retained and released on two
    // threads at once.
    unsigned int m_uReference = 1;
    unsigned int m_uAutoReleaseCount = 0;
    friend class CCAutoreleasePool;
    friend class CCPoolManager;
};

typedef void (CCObject::*SEL_SCHEDULE)(float);
typedef void (CCObject::*SEL_CallFunc)();
typedef void (CCObject::*SEL_CallFuncN)(CCNode*);
typedef void (CCObject::*SEL_CallFuncND)(CCNode*, void*);
typedef void (CCObject::*SEL_CallFuncO)(CCObject*);
typedef void (CCObject::*SEL_MenuHandler)(CCObject*);
typedef void (CCObject::*SEL_EventHandler)(CCEvent*);
typedef int (CCObject::*SEL_Compare)(CCObject*);

// The C-style cast turns a subclass's member pointer into a CCObject one and accepts a wrong
// signature without an error: the method's parameters must match the SEL_ type, and the target
// must be of that subclass.
#define schedule_selector(_SELECTOR) (cocos2d::SEL_SCHEDULE)(&_SELECTOR)
#define callfunc_selector(_SELECTOR) (cocos2d::SEL_CallFunc)(&_SELECTOR)
#define callfuncN_selector(_SELECTOR) (cocos2d::SEL_CallFuncN)(&_SELECTOR)
#define callfuncND_selector(_SELECTOR) (cocos2d::SEL_CallFuncND)(&_SELECTOR)
#define callfuncO_selector(_SELECTOR) (cocos2d::SEL_CallFuncO)(&_SELECTOR)
#define menu_selector(_SELECTOR) (cocos2d::SEL_MenuHandler)(&_SELECTOR)
#define event_selector(_SELECTOR) (cocos2d::SEL_EventHandler)(&_SELECTOR)
#define compare_selector(_SELECTOR) (cocos2d::SEL_Compare)(&_SELECTOR)

NS_CC_END
