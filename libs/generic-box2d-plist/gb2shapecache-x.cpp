#include "gb2shapecache-x.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "base/CCPlist.h"

using namespace cocos2d;

FixtureDef::~FixtureDef()
{
    delete fixture.shape;
    // The rest of the list goes with it, without deep recursion on long lists.
    FixtureDef* rest = next;
    next = nullptr;
    while (rest) {
        FixtureDef* after = rest->next;
        rest->next = nullptr;
        delete rest;
        rest = after;
    }
}

BodyDef::~BodyDef() { delete fixtures; }

namespace {

// A value read from a property list, which the reader keeps as text.
const CCString* text(CCDictionary* dict, const char* key)
{
    return dict ? dynamic_cast<const CCString*>(dict->objectForKey(key)) : nullptr;
}
CCDictionary* dictionary(CCDictionary* dict, const char* key)
{
    return dict ? dynamic_cast<CCDictionary*>(dict->objectForKey(key)) : nullptr;
}
CCArray* array(CCDictionary* dict, const char* key)
{
    return dict ? dynamic_cast<CCArray*>(dict->objectForKey(key)) : nullptr;
}

// A point string "{x, y}" whose two numbers are both present.
bool readPoint(const CCString* value, CCPoint& point)
{
    if (!value) return false;
    const std::string s = value->getCString();
    const size_t comma = s.find(',');
    if (comma == std::string::npos) return false;
    const char* start = s.c_str();
    while (*start == '{' || *start == ' ') ++start;
    char* end = nullptr;
    std::strtod(start, &end);
    if (end == start) return false;
    const char* second = s.c_str() + comma + 1;
    while (*second == ' ') ++second;
    std::strtod(second, &end);
    if (end == second) return false;
    point = CCPointFromString(s.c_str());
    return std::isfinite(point.x) && std::isfinite(point.y);
}

// The largest material value (friction, density, restitution) a file may
// give. Box2D multiplies materials with each other, with areas and impulses:
// a huge finite one (1e38) overflows to infinity inside a step and every
// position turns NaN. Real materials stay far below (friction about 0 to 1).
constexpr float kMaxMaterial = 1.0e4f;

// The farthest a point or a radius may lie from its body's origin, in
// metres. Box2D is tuned for objects of centimetres to tens of metres; the
// cross products of points a thousand times farther still fit a float, so
// neither the area check nor a step overflows.
constexpr float kMaxMetres = 1.0e4f;

// A material value or a radius: a number, finite, not negative and at most
// `limit`. Box2D divides by and integrates with them; NaN or a negative mass
// would spread through the whole world.
bool usableAmount(float value, float limit) { return std::isfinite(value) && value >= 0.f && value <= limit; }

// A point in metres within reach of its body's origin.
bool withinReach(float x, float y) { return std::fabs(x) <= kMaxMetres && std::fabs(y) <= kMaxMetres; }

// Whether Box2D can make a convex polygon of the points: at least three of
// them apart by more than its welding distance and not all on one line.
bool usablePolygon(const std::vector<b2Vec2>& points)
{
    if (points.size() < 3) return false;
    const float weld = 0.5f * b2_linearSlop;
    for (size_t i = 0; i < points.size(); ++i)
        for (size_t j = i + 1; j < points.size(); ++j)
            for (size_t k = j + 1; k < points.size(); ++k) {
                const b2Vec2 a = points[j] - points[i];
                const b2Vec2 b = points[k] - points[i];
                if (a.Length() > weld && b.Length() > weld && (points[k] - points[j]).Length() > weld &&
                    std::fabs(b2Cross(a, b)) > weld * weld)
                    return true;
            }
    return false;
}

}  // namespace

ShapeCache* ShapeCache::sharedShapeCache()
{
    static ShapeCache* cache = new ShapeCache();
    return cache;
}

bool ShapeCache::fail(const std::string& message)
{
    error = message;
    CCLog("Assert failed: %s", message.c_str());
    return false;
}

bool ShapeCache::addShapesWithFile(const std::string& plist)
{
    error.clear();
    const std::string path = CCFileUtils::sharedFileUtils()->fullPathForFilename(plist.c_str());
    return addShapes(CCDictionary::createWithContentsOfFile(path.c_str()));
}

bool ShapeCache::addShapesWithText(const std::string& plistText)
{
    error.clear();
    CCDictionary* dict = plist::readDictionaryFromText(plistText);
    if (dict) dict->autorelease();
    return addShapes(dict);
}

bool ShapeCache::addShapes(CCDictionary* dict)
{
    if (!dict) return fail("Shape-file not found");
    if (dict->count() == 0) return fail("plist file empty or not existing");

    CCDictionary* metadata = dictionary(dict, "metadata");
    const CCString* format = text(metadata, "format");
    const CCString* ratio = text(metadata, "ptm_ratio");
    if (!metadata || !format || format->intValue() != 1) return fail("Format not supported");
    // Every length is divided by the ratio: a missing, zero or negative one
    // would make infinite or mirrored shapes.
    if (!ratio || !(ratio->floatValue() > 0.f) || !std::isfinite(ratio->floatValue()))
        return fail("Malformed shape file: \"ptm_ratio\" must be a positive number");
    ptmRatio = ratio->floatValue();

    CCDictionary* bodies = dictionary(dict, "bodies");
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(bodies, element)
    {
        const std::string name = element->getStrKey();
        CCDictionary* bodyData = dynamic_cast<CCDictionary*>(element->getObject());
        if (!bodyData) return fail("Malformed shape file: body \"" + name + "\" is not a dictionary");
        auto body = std::make_unique<BodyDef>();
        if (!readPoint(text(bodyData, "anchorpoint"), body->anchorPoint))
            return fail("Malformed shape file: body \"" + name + "\" lacks \"anchorpoint\"");

        FixtureDef** tail = &body->fixtures;
        auto append = [&tail](FixtureDef* node) {
            *tail = node;
            tail = &node->next;
        };
        CCArray* fixtures = array(bodyData, "fixtures");
        const unsigned fixtureCount = fixtures ? fixtures->count() : 0;
        for (unsigned f = 0; f < fixtureCount; ++f) {
            CCDictionary* fixtureData = dynamic_cast<CCDictionary*>(fixtures->objectAtIndex(f));
            static const char* const required[] = {
                "filter_categoryBits", "filter_maskBits", "filter_groupIndex", "friction", "density",
                "restitution",         "isSensor",        "fixture_type"};
            for (const char* key : required)
                if (!text(fixtureData, key))
                    return fail("Malformed shape file: a fixture of \"" + name + "\" lacks \"" + key + "\"");

            b2FixtureDef base;
            base.filter.categoryBits = static_cast<uint16>(text(fixtureData, "filter_categoryBits")->intValue());
            base.filter.maskBits = static_cast<uint16>(text(fixtureData, "filter_maskBits")->intValue());
            base.filter.groupIndex = static_cast<int16>(text(fixtureData, "filter_groupIndex")->intValue());
            base.friction = text(fixtureData, "friction")->floatValue();
            base.density = text(fixtureData, "density")->floatValue();
            base.restitution = text(fixtureData, "restitution")->floatValue();
            base.isSensor = text(fixtureData, "isSensor")->intValue() != 0;
            const struct {
                const char* key;
                float value;
            } amounts[] = {{"friction", base.friction}, {"density", base.density}, {"restitution", base.restitution}};
            for (const auto& amount : amounts)
                if (!usableAmount(amount.value, kMaxMaterial))
                    return fail("Malformed shape file: a fixture of \"" + name + "\" has a \"" + amount.key +
                                "\" that is not a number from 0 to 10000");
            const CCString* cb = text(fixtureData, "userdataCbValue");
            const int callbackData = cb ? cb->intValue() : 0;

            const std::string type = text(fixtureData, "fixture_type")->getCString();
            if (type == "POLYGON") {
                CCArray* polygons = array(fixtureData, "polygons");
                if (!polygons) return fail("Malformed shape file: a polygon of \"" + name + "\" lacks \"polygons\"");
                for (unsigned p = 0; p < polygons->count(); ++p) {
                    CCArray* points = dynamic_cast<CCArray*>(polygons->objectAtIndex(p));
                    if (!points) return fail("Malformed shape file: a polygon of \"" + name + "\" is not a list");
                    if (points->count() > static_cast<unsigned>(b2_maxPolygonVertices))
                        return fail("Too many vertices in a polygon of \"" + name + "\" (at most 8)");
                    std::vector<b2Vec2> vertices;
                    for (unsigned v = 0; v < points->count(); ++v) {
                        CCPoint point;
                        if (!readPoint(dynamic_cast<CCString*>(points->objectAtIndex(v)), point))
                            return fail("Malformed shape file: a point of \"" + name + "\" is not \"{x,y}\"");
                        vertices.emplace_back(point.x / ptmRatio, point.y / ptmRatio);
                        if (!withinReach(vertices.back().x, vertices.back().y))
                            return fail("Malformed shape file: a polygon of \"" + name + "\" lies out of reach");
                    }
                    if (!usablePolygon(vertices))
                        return fail("Malformed shape file: a polygon of \"" + name + "\" has no area");
                    auto* shape = new b2PolygonShape();
                    shape->Set(vertices.data(), static_cast<int32>(vertices.size()));
                    auto* node = new FixtureDef();
                    node->fixture = base;
                    node->fixture.shape = shape;
                    node->callbackData = callbackData;
                    append(node);
                }
            } else if (type == "CIRCLE") {
                CCDictionary* circle = dictionary(fixtureData, "circle");
                const CCString* radius = text(circle, "radius");
                CCPoint centre;
                if (!radius || !readPoint(text(circle, "position"), centre))
                    return fail("Malformed shape file: a circle of \"" + name + "\" lacks its radius or position");
                const float metres = radius->floatValue() / ptmRatio;
                if (!usableAmount(radius->floatValue(), std::numeric_limits<float>::max()) ||
                    !usableAmount(metres, kMaxMetres))
                    return fail("Malformed shape file: a circle of \"" + name +
                                "\" has a \"radius\" that is not a number of 0 or more within reach");
                if (!withinReach(centre.x / ptmRatio, centre.y / ptmRatio))
                    return fail("Malformed shape file: a circle of \"" + name + "\" lies out of reach");
                auto* shape = new b2CircleShape();
                shape->m_radius = metres;
                shape->m_p.Set(centre.x / ptmRatio, centre.y / ptmRatio);
                auto* node = new FixtureDef();
                node->fixture = base;
                node->fixture.shape = shape;
                node->callbackData = callbackData;
                append(node);
            } else {
                return fail("Unknown fixtureType");
            }
        }
        shapeObjects[name] = std::move(body);
    }
    return true;
}

void ShapeCache::addFixturesToBody(b2Body* body, const std::string& shape)
{
    const BodyDef* def = bodyDef(shape);
    if (!body || !def) return;
    for (const FixtureDef* node = def->fixtures; node; node = node->next) body->CreateFixture(&node->fixture);
}

CCPoint ShapeCache::anchorPointForShape(const std::string& shape)
{
    const BodyDef* def = bodyDef(shape);
    return def ? def->anchorPoint : CCPointZero;
}

const BodyDef* ShapeCache::bodyDef(const std::string& shape) const
{
    auto it = shapeObjects.find(shape);
    return it == shapeObjects.end() ? nullptr : it->second.get();
}

void ShapeCache::reset() { shapeObjects.clear(); }
