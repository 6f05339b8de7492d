// The physics shape cache over any text: a load either succeeds without a
// message or fails with one, and every body it kept attaches to a Box2D
// body whose world then steps without leaving finite numbers.
#include <cmath>
#include <string>

#include <box2d/box2d.h>

#include "FuzzSupport.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDictionary.h"
#include "base/CCPlist.h"
#include "gb2shapecache-x.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::workFolder();
    const std::string text(reinterpret_cast<const char*>(data), size);
    ShapeCache* cache = ShapeCache::sharedShapeCache();
    cache->reset();
    const bool ok = cache->addShapesWithText(text);
    FUZZ_CHECK(ok == cache->lastError().empty(), "ok %d, message \"%s\"", ok, cache->lastError().c_str());

    // The names come from the same text, read again here.
    if (cocos2d::CCDictionary* dict = cocos2d::plist::readDictionaryFromText(text)) {
        cocos2d::CCDictionary* bodies = dynamic_cast<cocos2d::CCDictionary*>(dict->objectForKey("bodies"));
        b2World world(b2Vec2(0.f, -10.f));
        cocos2d::CCDictElement* element = nullptr;
        CCDICT_FOREACH(bodies, element)
        {
            const BodyDef* def = cache->bodyDef(element->getStrKey());
            if (!def) continue;
            for (const FixtureDef* node = def->fixtures; node; node = node->next) {
                FUZZ_CHECK(std::isfinite(node->fixture.density) && node->fixture.density >= 0.f, "density %g",
                           node->fixture.density);
                FUZZ_CHECK(std::isfinite(node->fixture.friction) && node->fixture.friction >= 0.f, "friction %g",
                           node->fixture.friction);
                FUZZ_CHECK(std::isfinite(node->fixture.restitution) && node->fixture.restitution >= 0.f,
                           "restitution %g", node->fixture.restitution);
                FUZZ_CHECK(std::isfinite(node->fixture.shape->m_radius) && node->fixture.shape->m_radius >= 0.f,
                           "radius %g", node->fixture.shape->m_radius);
            }
            b2BodyDef bodyDef;
            bodyDef.type = b2_dynamicBody;
            cache->addFixturesToBody(world.CreateBody(&bodyDef), element->getStrKey());
        }
        world.Step(1.f / 60.f, 4, 2);
        dict->release();
    }
    cache->reset();
    cocos2d::CCPoolManager::sharedPoolManager()->pop();
    return 0;
}
