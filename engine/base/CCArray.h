/*
 * Declares a retained, ordered object list with index-based access, plus two macros that walk it.
 * The macros fetch through count() and objectAtIndex() on each pass, so they follow changes made
 * by the loop body, and a null array skips the loop. Accessors return borrowed pointers: a caller
 * that needs an object after it leaves the array must retain it.
 */
#pragma once
#include <vector>
#include "base/CCObject.h"

NS_CC_BEGIN

// Ordered list of objects; it retains what it holds.
class CCArray : public CCObject {
public:
    ~CCArray() override;

    static CCArray* create();
    // Variadic list ended by nullptr.
    static CCArray* create(CCObject* pObject, ...);
    static CCArray* createWithObject(CCObject* pObject);
    static CCArray* createWithArray(CCArray* otherArray);
    // Reserves room only; the count stays 0 until objects are added.
    static CCArray* createWithCapacity(unsigned int capacity);
    static CCArray* createWithContentsOfFile(const char* pFileName);

    bool init();
    // The init methods append to or reserve in the current list without clearing it, and return
    // true.
    bool initWithObject(CCObject* pObject);
    bool initWithCapacity(unsigned int capacity);
    bool initWithArray(CCArray* otherArray);

    unsigned int count() const { return (unsigned int)m_items.size(); }
    // Slots allocated, which can exceed count().
    unsigned int capacity() const { return (unsigned int)m_items.capacity(); }
    // UINT_MAX when absent.
    unsigned int indexOfObject(CCObject* object) const;
    // Null when out of range.
    CCObject* objectAtIndex(unsigned int index) const;
    // Null when the array is empty, as with randomObject().
    CCObject* lastObject() const;
    CCObject* randomObject() const;
    bool containsObject(CCObject* object) const;
    bool isEqualToArray(CCArray* pOtherArray);

    // Null is ignored, so the adding methods put no null entry into the list, which the loop
    // macros would take as the end.
    void addObject(CCObject* object);
    void addObjectsFromArray(CCArray* otherArray);
    void insertObject(CCObject* object, unsigned int index);
    // Passing false for bReleaseObj leaves the array's reference outstanding, and the caller must
    // release it later.
    void removeLastObject(bool bReleaseObj = true);
    // Removes the first occurrence.
    void removeObject(CCObject* object, bool bReleaseObj = true);
    void removeObjectAtIndex(unsigned int index, bool bReleaseObj = true);
    void removeObjectsInArray(CCArray* otherArray);
    void removeAllObjects();
    void fastRemoveObject(CCObject* object);
    void fastRemoveObjectAtIndex(unsigned int index);
    void exchangeObject(CCObject* object1, CCObject* object2);
    void exchangeObjectAtIndex(unsigned int index1, unsigned int index2);
    // An index out of range or a null object leaves the array as it was.
    void replaceObjectAtIndex(unsigned int uIndex, CCObject* pObject, bool bReleaseObject = true);
    void reverseObjects();
    void reduceMemoryFootprint() { m_items.shrink_to_fit(); }

    CCObject* copyWithZone(CCZone* pZone) override;

    // Raw access for iteration.
    std::vector<CCObject*>& getVector() { return m_items; }
    // Read-only view. Through the non-const overload above, a caller can change the list without
    // any retain or release, and must itself keep one reference per entry.
    const std::vector<CCObject*>& getVector() const { return m_items; }

private:
    // Each entry stands for one reference, so an object added twice is retained twice.
    std::vector<CCObject*> m_items;
};

// Index-based, so an object removed from the array inside the loop does not
// leave a dangling iterator behind.
#define CCARRAY_FOREACH(__array__, __object__)                                                                  \
    if (__array__)                                                                                              \
        for (unsigned int __cc_i = 0;                                                                           \
             __cc_i < (__array__)->count() && (((__object__) = (__array__)->objectAtIndex(__cc_i)) != nullptr); \
             ++__cc_i)

// The index is signed so that an empty array starts at -1 and ends at once. Removing the current
// object shifts only entries already visited, so none is skipped; in the forward loop the next
// object would slide into the current index and be passed over. The upper check ends the loop if
// the array shrank below the index.
#define CCARRAY_FOREACH_REVERSE(__array__, __object__)                                       \
    if (__array__)                                                                           \
        for (int __cc_i = (int)(__array__)->count() - 1;                                     \
             __cc_i >= 0 && __cc_i < (int)(__array__)->count() &&                            \
             (((__object__) = (__array__)->objectAtIndex((unsigned int)__cc_i)) != nullptr); \
             --__cc_i)

NS_CC_END
