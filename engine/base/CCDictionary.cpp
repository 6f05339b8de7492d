/*
 * Maps string or integer keys to retained objects while keeping insertion order. The elements sit
 * in one vector, and a hash index per key kind gives the position of a key in it, so each
 * insertion or removal must update both together. The first stored object fixes the key kind;
 * after that, calls with the other kind find nothing and store nothing. Public setters check the
 * arguments and the kind, then share one unchecked insertion routine.
 */
#include "base/CCDictionary.h"
#include <cstdlib>
#include "base/CCArray.h"
#include "base/CCPlist.h"
#include "base/CCNumbers.h"

NS_CC_BEGIN

CCDictionary::~CCDictionary() { removeAllObjects(); }

CCArray* CCDictionary::allKeys()
{
    // An empty dictionary gives null rather than an empty array.
    if (m_elements.empty()) return nullptr;
    CCArray* keys = CCArray::createWithCapacity(count());
    for (CCDictElement* e : m_elements) {
        if (m_eDictType == kCCDictInt)
            keys->addObject(CCInteger::create((int)e->m_iKey));
        else
            keys->addObject(CCString::create(e->m_strKey));
    }
    return keys;
}

CCArray* CCDictionary::allKeysForObject(CCObject* object)
{
    CCArray* keys = nullptr;
    for (CCDictElement* e : m_elements) {
        // Matches by pointer, not by isEqual; the result stays null when no key holds the object.
        if (e->m_pObject != object) continue;
        if (!keys) keys = CCArray::create();
        if (m_eDictType == kCCDictInt)
            keys->addObject(CCInteger::create((int)e->m_iKey));
        else
            keys->addObject(CCString::create(e->m_strKey));
    }
    return keys;
}

CCDictElement* CCDictionary::find(const std::string& key, intptr_t ikey)
{
    // Only the key that fits the dictionary's kind is looked at; callers pass a dummy for the
    // other. Before the first insertion the kind is unknown and the result is null.
    if (m_eDictType == kCCDictStr) {
        auto it = m_strIndex.find(key);
        return it == m_strIndex.end() ? nullptr : m_elements[it->second];
    }
    if (m_eDictType == kCCDictInt) {
        auto it = m_intIndex.find(ikey);
        return it == m_intIndex.end() ? nullptr : m_elements[it->second];
    }
    return nullptr;
}

CCObject* CCDictionary::objectForKey(const std::string& key)
{
    if (m_eDictType == kCCDictInt) return nullptr;
    CCDictElement* e = find(key, 0);
    return e ? e->m_pObject : nullptr;
}

CCObject* CCDictionary::objectForKey(intptr_t key)
{
    if (m_eDictType == kCCDictStr) return nullptr;
    CCDictElement* e = find(std::string(), key);
    return e ? e->m_pObject : nullptr;
}

static const CCString* emptyString()
{
    // Created once and shared by all misses, so callers must not release it.
    static CCString* s = new CCString("");
    return s;
}

const CCString* CCDictionary::valueForKey(const std::string& key)
{
    // Turns both a missing object and one of another class into null, which then selects the
    // shared empty string.
    CCString* s = dynamic_cast<CCString*>(objectForKey(key));
    return s ? s : emptyString();
}

const CCString* CCDictionary::valueForKey(intptr_t key)
{
    CCString* s = dynamic_cast<CCString*>(objectForKey(key));
    return s ? s : emptyString();
}

void CCDictionary::setObjectUnSafe(CCObject* pObject, const std::string& key, intptr_t ikey)
{
    CCDictElement* e = find(key, ikey);
    // Taken before the old object is released, so storing the same object again under its key
    // cannot free it.
    pObject->retain();
    if (e) {
        CCObject* old = e->m_pObject;
        // An existing key keeps its place in the iteration order; just the object changes.
        e->m_pObject = pObject;
        old->release();
        return;
    }
    e = new CCDictElement();
    e->m_strKey = key;
    e->m_iKey = ikey;
    e->m_pObject = pObject;
    // The size before push_back is the position the new element will get.
    if (m_eDictType == kCCDictStr)
        m_strIndex[key] = m_elements.size();
    else
        m_intIndex[ikey] = m_elements.size();
    m_elements.push_back(e);
}

void CCDictionary::setObject(CCObject* pObject, const std::string& key)
{
    if (!pObject) return;
    // The kind is set by the first insertion and stays set even when the dictionary is emptied
    // later.
    if (m_eDictType == kCCDictUnknown) m_eDictType = kCCDictStr;
    if (m_eDictType != kCCDictStr) return;
    setObjectUnSafe(pObject, key, 0);
}

void CCDictionary::setObject(CCObject* pObject, intptr_t key)
{
    if (!pObject) return;
    if (m_eDictType == kCCDictUnknown) m_eDictType = kCCDictInt;
    if (m_eDictType != kCCDictInt) return;
    setObjectUnSafe(pObject, std::string(), key);
}

// Removes one element and closes the gap, in time that grows with the elements behind it. With a,
// b, c at 0, 1, 2, erasing index 1 moves c to 1, and its index entry is rewritten from 2 to 1.
void CCDictionary::eraseAt(size_t index)
{
    CCDictElement* e = m_elements[index];
    m_elements.erase(m_elements.begin() + index);
    // Reindex what followed.
    if (m_eDictType == kCCDictStr) {
        m_strIndex.erase(e->m_strKey);
        for (size_t i = index; i < m_elements.size(); ++i) m_strIndex[m_elements[i]->m_strKey] = i;
    } else {
        m_intIndex.erase(e->m_iKey);
        for (size_t i = index; i < m_elements.size(); ++i) m_intIndex[m_elements[i]->m_iKey] = i;
    }
    CCObject* o = e->m_pObject;
    delete e;
    // Comes last because it may run a destructor that calls back into this dictionary; by now the
    // vector and the index agree again.
    o->release();
}

void CCDictionary::removeObjectForKey(const std::string& key)
{
    if (m_eDictType != kCCDictStr) return;
    auto it = m_strIndex.find(key);
    // The position is passed by value, so eraseAt may erase the map entry it came from.
    if (it != m_strIndex.end()) eraseAt(it->second);
}

void CCDictionary::removeObjectForKey(intptr_t key)
{
    if (m_eDictType != kCCDictInt) return;
    auto it = m_intIndex.find(key);
    if (it != m_intIndex.end()) eraseAt(it->second);
}

void CCDictionary::removeObjectsForKeys(CCArray* pKeyArray)
{
    CCObject* o = nullptr;
    CCARRAY_FOREACH(pKeyArray, o)
    {
        if (auto* s = dynamic_cast<CCString*>(o)) removeObjectForKey(s->m_sString);
    }
}

void CCDictionary::removeObjectForElememt(CCDictElement* pElement)
{
    // Compares addresses without reading pElement, so an element that is not in this dictionary is
    // simply not found.
    for (size_t i = 0; i < m_elements.size(); ++i)
        if (m_elements[i] == pElement) {
            eraseAt(i);
            return;
        }
}

void CCDictionary::removeAllObjects()
{
    std::vector<CCDictElement*> els;
    // Vector and indexes are emptied before any release, so a destructor that looks in here finds
    // an empty dictionary.
    els.swap(m_elements);
    m_strIndex.clear();
    m_intIndex.clear();
    for (CCDictElement* e : els) {
        e->m_pObject->release();
        delete e;
    }
}

CCObject* CCDictionary::randomObject()
{
    if (m_elements.empty()) return nullptr;
    return m_elements[(size_t)(std::rand() % (int)m_elements.size())]->m_pObject;
}

CCObject* CCDictionary::copyWithZone(CCZone*)
{
    CCDictionary* d = new CCDictionary();
    // Must be set before the insertions, because it decides which index setObjectUnSafe searches
    // and fills.
    d->m_eDictType = m_eDictType;
    for (CCDictElement* e : m_elements) {
        CCObject* c = e->m_pObject->copy();
        // An object that yields no copy is left out, key included.
        if (!c) continue;
        d->setObjectUnSafe(c, e->m_strKey, e->m_iKey);
        // The dictionary has retained the copy, so the reference from copy() is given back and one
        // remains.
        c->release();
    }
    return d;
}

CCDictionary* CCDictionary::create()
{
    CCDictionary* d = new CCDictionary();
    d->autorelease();
    return d;
}

CCDictionary* CCDictionary::createWithDictionary(CCDictionary* srcDict)
{
    // A null source gives an empty dictionary, not null.
    if (!srcDict) return create();
    CCDictionary* d = static_cast<CCDictionary*>(srcDict->copy());
    // Hands the reference from copy() to the pool, so the result is autoreleased like that of
    // create().
    d->autorelease();
    return d;
}

CCDictionary* CCDictionary::createWithContentsOfFile(const char* pFileName)
{
    CCDictionary* d = plist::readDictionaryFromFile(pFileName);
    if (d) d->autorelease();
    return d;
}

bool CCDictionary::writeToFile(const char* fullPath)
{
    // A null path returns false before the writer is called.
    return fullPath && plist::writeDictionaryToFile(this, fullPath);
}

NS_CC_END
