/*
 * Generates four reference-counted boxes, for int, float, double and bool, from one macro, so that
 * plain values can go where a CCObject is wanted.
 */
#pragma once
#include "base/CCObject.h"

/* A box from create is autoreleased, so whoever keeps it must retain it. copyWithZone ignores the
   zone and returns a separate box with a retain count of 1, which the caller must release. The
   macro is undefined after its last use to keep it out of the files that include this one. */
NS_CC_BEGIN

#define NUMIKO_BOX_CLASS(Name, Type)                                           \
    class Name : public CCObject {                                             \
    public:                                                                    \
        explicit Name(Type v) : m_value(v) {}                                  \
        Type getValue() const { return m_value; }                              \
        void setValue(Type v) { m_value = v; }                                 \
        static Name* create(Type v)                                            \
        {                                                                      \
            Name* p = new Name(v);                                             \
            p->autorelease();                                                  \
            return p;                                                          \
        }                                                                      \
        CCObject* copyWithZone(CCZone*) override { return new Name(m_value); } \
                                                                               \
    private:                                                                   \
        Type m_value;                                                          \
    };

NUMIKO_BOX_CLASS(CCInteger, int)
NUMIKO_BOX_CLASS(CCFloat, float)
NUMIKO_BOX_CLASS(CCDouble, double)
NUMIKO_BOX_CLASS(CCBool, bool)
#undef NUMIKO_BOX_CLASS

NS_CC_END
