// Small helpers shared by the action classes' factories and copies.
#pragma once

#include "base/CCObject.h"

NS_CC_BEGIN

namespace action_support {

// The object a copy fills in: the one a subclass's copyWithZone already made,
// or a new one.
template <class T>
T* copyTarget(CCZone* zone)
{
    if (zone && zone->m_pCopyObject) return static_cast<T*>(zone->m_pCopyObject);
    return new T();
}

// create(): construct, initWithDuration(args...), autorelease.
template <class T, class... A>
T* make(A... args)
{
    T* p = new T();
    p->initWithDuration(args...);
    p->autorelease();
    return p;
}

}  // namespace action_support

NS_CC_END
