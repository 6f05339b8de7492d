// Objects, containers, strings and geometry of the engine core.
#include <gtest/gtest.h>
#include "cocos2d.h"

using namespace cocos2d;

namespace {
// The constructor and destructor move one shared counter, so a test can see that an object was
// deleted without touching its freed pointer. The counter carries over between tests, so each must
// let go of what it made or later exact counts shift.
struct Tracked : CCObject {
    static int alive;
    Tracked() { ++alive; }
    ~Tracked() override { --alive; }
};
int Tracked::alive = 0;
}  // namespace

TEST(CoreObjects, AutoreleasedObjectDiesWhenThePoolDrainsUnlessRetained)
{
    // A pool of the test's own makes the matching pop the moment when objects autoreleased in
    // between get their pending release.
    CCPoolManager::sharedPoolManager()->push();
    Tracked* kept = new Tracked();
    kept->autorelease();
    // The count goes from 1 to 2 here, and the pop takes it back to 1. The other object has only
    // its first reference, so the pop brings it to 0 and deletes it.
    kept->retain();
    Tracked* dropped = new Tracked();
    dropped->autorelease();
    EXPECT_EQ(Tracked::alive, 2);
    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(Tracked::alive, 1) << "the unretained object should be gone";
    EXPECT_EQ(kept->retainCount(), 1u);
    kept->release();
    EXPECT_EQ(Tracked::alive, 0);
}

TEST(CoreObjects, ArrayRetainsItsObjectsAndReleasesThemOnRemoval)
{
    CCPoolManager::sharedPoolManager()->push();
    CCArray* a = new CCArray();
    Tracked* t = new Tracked();
    a->addObject(t);
    EXPECT_EQ(t->retainCount(), 2u);
    // Gives up the reference from new, leaving the array as sole owner. The later removal
    // therefore deletes the object, and after it only the counter may be read, not t.
    t->release();
    EXPECT_TRUE(a->containsObject(t));
    EXPECT_EQ(a->indexOfObject(t), 0u);
    EXPECT_EQ(a->objectAtIndex(5), nullptr) << "out of range gives null";
    a->removeObject(t);
    EXPECT_EQ(Tracked::alive, 0);
    EXPECT_EQ(a->count(), 0u);

    // Removing inside CCARRAY_FOREACH must not skip past the end or crash.
    for (int i = 0; i < 4; ++i) a->addObject(CCInteger::create(i));
    int seen = 0;
    CCObject* o = nullptr;
    CCARRAY_FOREACH(a, o)
    {
        ++seen;
        // Removing value 1 at index 1 moves 2 into its slot while the loop goes on to index 2, so
        // the values visited are 0, 1 and 3.
        if (static_cast<CCInteger*>(o)->getValue() == 1) a->removeObject(o);
    }
    EXPECT_EQ(a->count(), 3u);
    EXPECT_EQ(seen, 3) << "the element after the removed one is skipped, none is read twice";
    // The array came from new and was not autoreleased, so the pool will not free it.
    a->release();
    CCPoolManager::sharedPoolManager()->pop();
}

TEST(CoreObjects, DictionaryKeepsInsertionOrderAndGivesEmptyStringsForMissingKeys)
{
    CCPoolManager::sharedPoolManager()->push();
    CCDictionary* d = CCDictionary::create();
    d->setObject(CCString::create("1"), "b");
    d->setObject(CCString::create("2"), "a");
    d->setObject(CCString::create("3"), "b");  // replaces, keeps place
    EXPECT_EQ(d->count(), 2u);
    std::string order;
    CCDictElement* el = nullptr;
    // Joining the keys exposes the order: "b" went in first, so a dictionary sorted by key would
    // give "ab" and fail.
    CCDICT_FOREACH(d, el) { order += el->getStrKey(); }
    EXPECT_EQ(order, "ba");
    EXPECT_STREQ(d->valueForKey("b")->getCString(), "3");
    // A missing key still yields a string object here, so the call can be chained, whereas
    // objectForKey gives null and must be checked.
    EXPECT_STREQ(d->valueForKey("missing")->getCString(), "");
    d->removeObjectForKey("b");
    EXPECT_EQ(d->objectForKey("b"), nullptr);
    EXPECT_EQ(d->count(), 1u);
    CCPoolManager::sharedPoolManager()->pop();
}

TEST(CoreObjects, StringConversions)
{
    CCPoolManager::sharedPoolManager()->push();
    // Integers are cut towards zero, so -7.5 gives -7. The boolean does not follow the number:
    // "abc" reads as 0 yet is true, while "", "0" and "false" are false.
    struct Case {
        const char* text;
        int i;
        float f;
        bool b;
    } cases[] = {
        {"42", 42, 42.f, true},   {"-7.5", -7, -7.5f, true}, {"", 0, 0.f, false},   {"0", 0, 0.f, false},
        {"false", 0, 0.f, false}, {"true", 0, 0.f, true},    {"abc", 0, 0.f, true},
    };
    for (const Case& c : cases) {
        CCString* s = CCString::create(c.text);
        EXPECT_EQ(s->intValue(), c.i) << "\"" << c.text << "\"";
        EXPECT_FLOAT_EQ(s->floatValue(), c.f) << "\"" << c.text << "\"";
        EXPECT_EQ(s->boolValue(), c.b) << "\"" << c.text << "\"";
    }
    EXPECT_STREQ(CCString::createWithFormat("%s-%03d", "id", 7)->getCString(), "id-007");
    std::string longText(5000, 'x');
    EXPECT_EQ(CCString::createWithFormat("%s", longText.c_str())->length(), 5000u) << "no fixed-size buffer";
    CCPoolManager::sharedPoolManager()->pop();
}

TEST(CoreGeometry, StringsToPointsSizesAndRects)
{
    // Spaces around numbers are accepted, but a missing height or closing brace gives the zero
    // rect, not a partly filled one.
    struct Case {
        const char* text;
        CCRect rect;
    } rects[] = {
        {"{{1,2},{3,4}}", CCRect(1, 2, 3, 4)},
        {"{{ -1.5 , 2 }, { 30 , 40.25 }}", CCRect(-1.5f, 2, 30, 40.25f)},
        {"{{1,2},{3}}", CCRectZero},
        {"garbage", CCRectZero},
        {"", CCRectZero},
        {"{{1,2},{3,4}", CCRectZero},
    };
    for (const Case& c : rects) {
        CCRect r = CCRectFromString(c.text);
        EXPECT_TRUE(r.equals(c.rect)) << "\"" << c.text << "\" gave " << r.origin.x << "," << r.origin.y << ","
                                      << r.size.width << "," << r.size.height;
    }
    EXPECT_TRUE(CCPointFromString("{12,-3}").equals(ccp(12, -3)));
    EXPECT_TRUE(CCPointFromString("{12}").equals(CCPointZero));
    EXPECT_TRUE(CCSizeFromString("{64,32}").equals(CCSizeMake(64, 32)));
    EXPECT_TRUE(CCPointFromString(nullptr).equals(CCPointZero));
}

TEST(CoreGeometry, RectTestsIncludeEdgesAndAffineMathInverts)
{
    CCRect r(0, 0, 10, 10);
    EXPECT_TRUE(r.containsPoint(ccp(10, 10)));
    EXPECT_FALSE(r.containsPoint(ccp(10.01f, 5)));
    // The two rects share only the corner (10, 10), which counts as meeting. The next one starts
    // at x = 11, leaving a gap of 1.
    EXPECT_TRUE(r.intersectsRect(CCRect(10, 10, 5, 5)));
    EXPECT_FALSE(r.intersectsRect(CCRect(11, 0, 5, 5)));

    // Each call puts its step in front of the earlier ones, so a point is rotated, then scaled,
    // then moved. The determinant is 2 * 3 = 6, not zero, so an inverse exists.
    CCAffineTransform t = CCAffineTransformRotate(
        CCAffineTransformScale(CCAffineTransformTranslate(CCAffineTransformIdentity, 5, 7), 2, 3), 0.7f);
    CCPoint p = CCPointApplyAffineTransform(ccp(3, -4), t);
    CCPoint back = CCPointApplyAffineTransform(p, CCAffineTransformInvert(t));
    // The tolerance absorbs float rounding from the sine, cosine and inversion.
    EXPECT_NEAR(back.x, 3, 1e-4);
    EXPECT_NEAR(back.y, -4, 1e-4);
    EXPECT_NEAR(ccpDistance(ccp(0, 0), ccp(3, 4)), 5.f, 1e-6);
    EXPECT_TRUE(ccpAdd(ccp(1, 2), ccpMult(ccp(1, 1), 3)).equals(ccp(4, 5)));
}
