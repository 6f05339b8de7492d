#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>
#include "base/CCObject.h"
#include "base/CCString.h"

NS_CC_BEGIN

class CCArray;

class CCDictElement {
public:
    const char* getStrKey() const { return m_strKey.c_str(); }
    intptr_t getIntKey() const { return m_iKey; }
    CCObject* getObject() const { return m_pObject; }

private:
    friend class CCDictionary;
    std::string m_strKey;
    intptr_t m_iKey = 0;
    CCObject* m_pObject = nullptr;
};

// A map from string keys or integer keys (one kind per dictionary) to
// retained objects; iteration follows insertion order.
class CCDictionary : public CCObject {
public:
    CCDictionary() = default;
    ~CCDictionary() override;

    unsigned int count() const { return (unsigned int)m_elements.size(); }
    CCArray* allKeys();
    CCArray* allKeysForObject(CCObject* object);

    CCObject* objectForKey(const std::string& key);
    CCObject* objectForKey(intptr_t key);
    // An empty string when absent or not a string.
    const CCString* valueForKey(const std::string& key);
    const CCString* valueForKey(intptr_t key);

    void setObject(CCObject* pObject, const std::string& key);
    void setObject(CCObject* pObject, intptr_t key);
    void removeObjectForKey(const std::string& key);
    void removeObjectForKey(intptr_t key);
    void removeObjectsForKeys(CCArray* pKeyArray);
    void removeObjectForElememt(CCDictElement* pElement);
    void removeAllObjects();
    CCObject* randomObject();

    CCObject* copyWithZone(CCZone* pZone) override;

    static CCDictionary* create();
    static CCDictionary* createWithDictionary(CCDictionary* srcDict);
    // Reads an XML property list; null when the file is missing or not a dict.
    static CCDictionary* createWithContentsOfFile(const char* pFileName);
    // Writes an XML property list (atomically).
    bool writeToFile(const char* fullPath);

    // Iteration support for CCDICT_FOREACH.
    unsigned int elementCount() const { return (unsigned int)m_elements.size(); }
    CCDictElement* elementAt(unsigned int i) { return i < m_elements.size() ? m_elements[i] : nullptr; }

    enum CCDictType { kCCDictUnknown = 0, kCCDictStr, kCCDictInt };
    CCDictType m_eDictType = kCCDictUnknown;

private:
    void setObjectUnSafe(CCObject* pObject, const std::string& key, intptr_t ikey);
    CCDictElement* find(const std::string& key, intptr_t ikey);
    void eraseAt(size_t index);
    std::vector<CCDictElement*> m_elements;
    std::unordered_map<std::string, size_t> m_strIndex;
    std::unordered_map<intptr_t, size_t> m_intIndex;
};

#define CCDICT_FOREACH(__dict__, __el__) \
    if (__dict__)                        \
        for (unsigned int __cc_d = 0;    \
             __cc_d < (__dict__)->elementCount() && (((__el__) = (__dict__)->elementAt(__cc_d)) != nullptr); ++__cc_d)

NS_CC_END
