/*
 * Declares a string wrapped in a reference-counted object, so that text can be used where the
 * engine expects a CCObject. The text sits in one public std::string that the methods read or
 * replace.
 */
#pragma once
#include <string>
#include "base/CCObject.h"

NS_CC_BEGIN

class CCString : public CCObject {
public:
    CCString() = default;
    // A null pointer becomes the empty string, since std::string cannot be built from null.
    CCString(const char* str) : m_sString(str ? str : "") {}
    CCString(const std::string& str) : m_sString(str) {}
    // The base is default-constructed, so the copy does not take over the source's reference
    // count.
    CCString(const CCString& str) : CCObject(), m_sString(str.m_sString) {}

    bool initWithFormat(const char* format, ...);
    int intValue() const;
    unsigned int uintValue() const;
    float floatValue() const;
    double doubleValue() const;
    // False for "", "0" and "false"; true otherwise.
    bool boolValue() const;
    // The pointer is valid until the string changes or is destroyed.
    const char* getCString() const { return m_sString.c_str(); }
    unsigned int length() const { return (unsigned int)m_sString.length(); }
    int compare(const char* s) const { return m_sString.compare(s ? s : ""); }

    CCObject* copyWithZone(CCZone* pZone) override;
    bool isEqual(const CCObject* pObject) override;

    static CCString* create(const std::string& str);
    static CCString* createWithFormat(const char* format, ...);
    static CCString* createWithData(const unsigned char* pData, unsigned long nLen);
    // Null when the file cannot be read.
    static CCString* createWithContentsOfFile(const char* pszFileName);

    std::string m_sString;
};

#define CCStringMake(str) cocos2d::CCString::create(str)
#define ccs CCStringMake

NS_CC_END
