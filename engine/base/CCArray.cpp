/*
 * Keeps an ordered list of object pointers and balances a retain on entry with a release on exit.
 * The factories build on create(), which hands back an autoreleased array, and then fill it
 * through the same adding methods that instances use. Removal takes the pointer out of the list
 * before releasing it, so code run by a destructor sees a consistent array. Searches compare
 * pointers, while whole-array equality asks the objects themselves.
 */
#include "base/CCArray.h"
#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include "base/CCPlist.h"

NS_CC_BEGIN

CCArray::~CCArray() { removeAllObjects(); }

CCArray* CCArray::create()
{
    CCArray* a = new CCArray();
    // The caller gets no reference of its own and must retain the array to keep it beyond the
    // pool's drain.
    a->autorelease();
    return a;
}

CCArray* CCArray::create(CCObject* pObject, ...)
{
    CCArray* a = create();
    if (pObject) {
        a->addObject(pObject);
        va_list args;
        va_start(args, pObject);
        // Reads until a null pointer, so a call without the closing nullptr would run past its
        // arguments.
        for (CCObject* o = va_arg(args, CCObject*); o; o = va_arg(args, CCObject*)) a->addObject(o);
        va_end(args);
    }
    return a;
}

CCArray* CCArray::createWithObject(CCObject* pObject)
{
    CCArray* a = create();
    a->addObject(pObject);
    return a;
}

CCArray* CCArray::createWithArray(CCArray* otherArray)
{
    CCArray* a = create();
    a->addObjectsFromArray(otherArray);
    return a;
}

CCArray* CCArray::createWithCapacity(unsigned int capacity)
{
    CCArray* a = create();
    a->m_items.reserve(capacity);
    return a;
}

CCArray* CCArray::createWithContentsOfFile(const char* pFileName)
{
    CCArray* a = plist::readArrayFromFile(pFileName);
    // The reader's result is taken as an owned reference, which the pool then gives up; null
    // passes straight through.
    if (a) a->autorelease();
    return a;
}

bool CCArray::init() { return true; }
bool CCArray::initWithObject(CCObject* pObject)
{
    addObject(pObject);
    return true;
}
bool CCArray::initWithCapacity(unsigned int capacity)
{
    m_items.reserve(capacity);
    return true;
}
bool CCArray::initWithArray(CCArray* otherArray)
{
    addObjectsFromArray(otherArray);
    return true;
}

unsigned int CCArray::indexOfObject(CCObject* object) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i] == object) return (unsigned int)i;
    // UINT_MAX serves as "not found", and the callers here test for it before indexing.
    return UINT_MAX;
}

CCObject* CCArray::objectAtIndex(unsigned int index) const { return index < m_items.size() ? m_items[index] : nullptr; }

CCObject* CCArray::lastObject() const { return m_items.empty() ? nullptr : m_items.back(); }

CCObject* CCArray::randomObject() const
{
    // Also keeps the modulo below from dividing by zero.
    if (m_items.empty()) return nullptr;
    return m_items[(size_t)(std::rand() % (int)m_items.size())];
}

bool CCArray::containsObject(CCObject* object) const { return indexOfObject(object) != UINT_MAX; }

bool CCArray::isEqualToArray(CCArray* other)
{
    if (!other || other->count() != count()) return false;
    // Order counts: the pairs at equal positions are compared with isEqual, after the counts have
    // matched.
    for (size_t i = 0; i < m_items.size(); ++i)
        if (!m_items[i]->isEqual(other->m_items[i])) return false;
    return true;
}

void CCArray::addObject(CCObject* object)
{
    if (!object) return;
    object->retain();
    m_items.push_back(object);
}

void CCArray::addObjectsFromArray(CCArray* otherArray)
{
    if (!otherArray) return;
    // Copied first because otherArray may be this array, and push_back could invalidate the
    // iterators of the loop.
    std::vector<CCObject*> copy = otherArray->m_items;
    for (CCObject* o : copy) addObject(o);
}

void CCArray::insertObject(CCObject* object, unsigned int index)
{
    if (!object) return;
    // An index past the end becomes an append: inserting at 9 into three items puts the object at
    // 3.
    if (index > m_items.size()) index = (unsigned int)m_items.size();
    object->retain();
    m_items.insert(m_items.begin() + index, object);
}

void CCArray::removeLastObject(bool bReleaseObj)
{
    if (m_items.empty()) return;
    CCObject* o = m_items.back();
    m_items.pop_back();
    // Without the release, the reference the array held passes to the caller.
    if (bReleaseObj) o->release();
}

void CCArray::removeObject(CCObject* object, bool bReleaseObj)
{
    unsigned int i = indexOfObject(object);
    if (i != UINT_MAX) removeObjectAtIndex(i, bReleaseObj);
}

void CCArray::removeObjectAtIndex(unsigned int index, bool bReleaseObj)
{
    if (index >= m_items.size()) return;
    CCObject* o = m_items[index];
    m_items.erase(m_items.begin() + index);
    if (bReleaseObj) o->release();
}

void CCArray::removeObjectsInArray(CCArray* otherArray)
{
    if (!otherArray) return;
    std::vector<CCObject*> copy = otherArray->m_items;
    // One occurrence goes per listed entry: taking [A] from [A, A, B] leaves [A, B].
    for (CCObject* o : copy) removeObject(o);
}

void CCArray::removeAllObjects()
{
    std::vector<CCObject*> items;
    // The member list is already empty when the releases run, so a destructor that reaches back
    // here cannot disturb the loop.
    items.swap(m_items);
    for (CCObject* o : items) o->release();
}

// Same cost as removeObject: the order is kept and later items move down.
void CCArray::fastRemoveObject(CCObject* object) { removeObject(object); }

void CCArray::fastRemoveObjectAtIndex(unsigned int index) { removeObjectAtIndex(index); }

void CCArray::exchangeObject(CCObject* object1, CCObject* object2)
{
    unsigned int i1 = indexOfObject(object1), i2 = indexOfObject(object2);
    // Nothing changes unless both are found; with duplicates the first occurrences trade places.
    if (i1 != UINT_MAX && i2 != UINT_MAX) std::swap(m_items[i1], m_items[i2]);
}

void CCArray::exchangeObjectAtIndex(unsigned int index1, unsigned int index2)
{
    if (index1 < m_items.size() && index2 < m_items.size()) std::swap(m_items[index1], m_items[index2]);
}

void CCArray::replaceObjectAtIndex(unsigned int uIndex, CCObject* pObject, bool bReleaseObject)
{
    if (uIndex >= m_items.size() || !pObject) return;
    // Retained before the old one is released, so putting an object into the slot it already fills
    // does not free it.
    pObject->retain();
    CCObject* old = m_items[uIndex];
    m_items[uIndex] = pObject;
    if (bReleaseObject) old->release();
}

void CCArray::reverseObjects() { std::reverse(m_items.begin(), m_items.end()); }

CCObject* CCArray::copyWithZone(CCZone*)
{
    CCArray* a = new CCArray();
    for (CCObject* o : m_items) {
        CCObject* c = o->copy();
        // The copy already carries the reference the new array needs, so it is pushed directly;
        // addObject would retain it a second time.
        a->m_items.push_back(c);
    }
    return a;
}

NS_CC_END
