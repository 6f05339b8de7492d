// The physics shape cache over small property lists written by the tests:
// fixtures in file order with their material, lengths divided by the file's
// ratio, the polygon limit, double loads and the logged problems.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "gb2shapecache-x.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;
namespace fs = std::filesystem;

namespace {

// Writes a pair in the "{x,y}" form of property lists. %g keeps huge values short, so 1e30 becomes
// 1e+30 and fits the buffer.
std::string point(float x, float y)
{
    char text[64];
    std::snprintf(text, sizeof text, "<string>{%g,%g}</string>", x, y);
    return text;
}

// The corners of a regular polygon round the origin, anticlockwise from the positive x axis. The
// radius is in the file's points, not metres: polygon(4, 64) has corners at about (64,0), (0,64),
// (-64,0) and (0,-64).
std::string polygon(int n, float radius)
{
    std::string out = "<array>";
    for (int k = 0; k < n; ++k) {
        const float a = 6.2831853f * k / n;
        out += point(radius * std::cos(a), radius * std::sin(a));
    }
    return out + "</array>";
}

// One fixture entry; `type` holds the type-specific keys.
std::string fixture(const std::string& type,
                    const std::string& extra = "<key>userdataCbValue</key><integer>7</integer>", int sensor = 0)
{
    // The values differ from one another, so a key read into the wrong field shows up. The mask
    // 65533 is 65535 - 2, every category except the fixture's own, and it fits only an unsigned
    // 16-bit field.
    return "<dict><key>density</key><real>2.5</real><key>friction</key><real>0.4</real>"
           "<key>restitution</key><real>0.2</real><key>filter_categoryBits</key><integer>2</integer>"
           "<key>filter_maskBits</key><integer>65533</integer><key>filter_groupIndex</key><integer>-3</integer>"
           "<key>isSensor</key><integer>" +
           std::to_string(sensor) + "</integer>" + extra + type + "</dict>";
}

// One entry can hold several polygons. They share the entry's material, and each becomes a Box2D
// fixture of its own.
std::string polygons(const std::string& inner)
{
    return "<key>fixture_type</key><string>POLYGON</string><key>polygons</key><array>" + inner + "</array>";
}

std::string circle(float radius, float x, float y)
{
    return "<key>fixture_type</key><string>CIRCLE</string><key>circle</key><dict><key>radius</key><real>" +
           std::to_string(radius) + "</real><key>position</key>" + point(x, y) + "</dict>";
}

std::string body(const std::string& name, const std::string& fixtures, const std::string& anchor = point(0.5f, 0.5f))
{
    return "<key>" + name + "</key><dict><key>anchorpoint</key>" + anchor + "<key>fixtures</key><array>" + fixtures +
           "</array></dict>";
}

// Ratio and format are passed as text so that tests can write values the cache must refuse, such
// as a ratio of 0 or format 2.
std::string shapeFile(const std::string& bodies, const std::string& ratio = "32", const std::string& format = "1")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>bodies</key><dict>" + bodies +
           "</dict><key>metadata</key><dict><key>format</key><integer>" + format +
           "</integer><key>ptm_ratio</key><real>" + ratio + "</real></dict></dict></plist>";
}

// The cache is one object shared by the whole process, so definitions would leak from test to
// test. It is emptied before and after each test, and the files go to a folder of the test's own
// that is removed at the end.
class ShapeCacheTest : public ::testing::Test {
protected:
    ShapeCacheTest()
    {
        // The process number keeps test programs that run at the same time out of each other's
        // folder.
        folder = fs::temp_directory_path() / ("numiko-shapes-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        ShapeCache::sharedShapeCache()->reset();
    }
    ~ShapeCacheTest() override
    {
        // The world and its bodies are destroyed only after this body has run. Emptying the cache
        // first does them no harm, because Box2D clones the shape when a fixture is created.
        ShapeCache::sharedShapeCache()->reset();
        fs::remove_all(folder);
    }
    std::string file(const std::string& name, const std::string& text)
    {
        const fs::path path = folder / name;
        // The unnamed stream is closed at the end of the statement, so the text is on disk before
        // the path is handed out. Writing to a name again replaces the old content.
        std::ofstream(path) << text;
        return path.string();
    }
    // A dynamic body in the test's world with the cache's fixtures of `shape`.
    b2Body* attach(const std::string& shape)
    {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        b2Body* made = world.CreateBody(&def);
        // For a name the cache does not hold, the body simply stays without fixtures. The world
        // owns the body, so callers must not delete it.
        ShapeCache::sharedShapeCache()->addFixturesToBody(made, shape);
        return made;
    }
    // The pointers in the list belong to the body and are valid only as long as it is.
    static std::vector<b2Fixture*> fixtures(b2Body* body)
    {
        // Box2D keeps the newest fixture first; file order is the reverse.
        std::vector<b2Fixture*> list;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) list.insert(list.begin(), f);
        return list;
    }

    // Members are built in the order of declaration, so the engine is up before the cache is
    // fetched below and before the constructor's body resets it. It is also the last to go.
    EngineDriver driver;
    fs::path folder;
    // No test steps this world. It exists because Box2D creates bodies only through a world, and
    // gravity never comes into play.
    b2World world{b2Vec2(0, -10)};
    ShapeCache* cache = ShapeCache::sharedShapeCache();
};

}  // namespace

TEST_F(ShapeCacheTest, TwoPolygonsGiveTwoFixturesInFileOrderWithOneMaterial)
{
    const std::string path =
        file("two.plist", shapeFile(body("crate", fixture(polygons(polygon(4, 64) + polygon(6, 32)))), "32"));
    ASSERT_TRUE(cache->addShapesWithFile(path)) << cache->lastError();
    const std::vector<b2Fixture*> list = fixtures(attach("crate"));
    ASSERT_EQ(list.size(), 2u);
    // The corner counts differ so that a swapped order of the two fixtures is noticed.
    const int counts[2] = {4, 6};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(list[i]->GetType(), b2Shape::e_polygon) << i;
        // The cast is valid only because the type was asserted just above; a circle must not get
        // this far.
        const auto* shape = static_cast<const b2PolygonShape*>(list[i]->GetShape());
        EXPECT_EQ(shape->m_count, counts[i]) << "fixture " << i;
        EXPECT_FLOAT_EQ(list[i]->GetDensity(), 2.5f) << i;
        EXPECT_FLOAT_EQ(list[i]->GetFriction(), 0.4f) << i;
        EXPECT_FLOAT_EQ(list[i]->GetRestitution(), 0.2f) << i;
        EXPECT_EQ(list[i]->GetFilterData().categoryBits, 2) << i;
        EXPECT_EQ(list[i]->GetFilterData().maskBits, 65533) << i;
        EXPECT_EQ(list[i]->GetFilterData().groupIndex, -3) << i;
        EXPECT_FALSE(list[i]->IsSensor()) << i;
        // The value 7 from the file is not put on the Box2D fixture. It stays in the cache's
        // definition, where it is read below.
        EXPECT_EQ(list[i]->GetUserData().pointer, 0u) << "fixtures carry no user data " << i;
    }
    // 64 points at 32 per metre: the square reaches 2 m from its centre.
    const auto* square = static_cast<const b2PolygonShape*>(list[0]->GetShape());
    float reach = 0;
    // The longest distance is taken because it does not depend on the corner at which Box2D starts
    // its list.
    for (int v = 0; v < square->m_count; ++v) reach = std::max(reach, square->m_vertices[v].Length());
    EXPECT_NEAR(reach, 2.f, 1e-4f);
    // The single entry of the file became two linked definitions, each with its own copy of the
    // callback value, and the list ends after them.
    const FixtureDef* first = cache->bodyDef("crate")->fixtures;
    EXPECT_EQ(first->callbackData, 7);
    EXPECT_EQ(first->next->callbackData, 7);
    EXPECT_EQ(first->next->next, nullptr);
}

TEST_F(ShapeCacheTest, CirclesAreScaledByTheFileRatioAndSensorsAndDefaultsRead)
{
    // The empty extra text leaves the userdataCbValue key out, and the second body's isSensor of 5
    // shows that any non-zero number, not only 1, makes a sensor.
    const std::string bodies = body("ball", fixture(circle(64, 32, 0), "", 0)) +
                               body("ghost", fixture(circle(16, 0, 16), "", 5), point(0.25f, 0.75f));
    ASSERT_TRUE(cache->addShapesWithFile(file("circles.plist", shapeFile(bodies))));
    const std::vector<b2Fixture*> ball = fixtures(attach("ball"));
    ASSERT_EQ(ball.size(), 1u);
    const auto* shape = static_cast<const b2CircleShape*>(ball[0]->GetShape());
    // 64 / 32 = 2 m of radius, and the centre at 32 points comes to 1 m.
    EXPECT_FLOAT_EQ(shape->m_radius, 2.f);
    EXPECT_FLOAT_EQ(shape->m_p.x, 1.f);
    EXPECT_FLOAT_EQ(shape->m_p.y, 0.f);
    EXPECT_FALSE(ball[0]->IsSensor());
    EXPECT_EQ(cache->bodyDef("ball")->fixtures->callbackData, 0) << "no userdataCbValue reads 0";
    EXPECT_TRUE(fixtures(attach("ghost"))[0]->IsSensor()) << "isSensor 5";
    // Anchor points are fractions of the picture and not lengths, so the ratio must leave them
    // alone.
    EXPECT_FLOAT_EQ(cache->anchorPointForShape("ghost").x, 0.25f);
    EXPECT_FLOAT_EQ(cache->anchorPointForShape("ghost").y, 0.75f);
    EXPECT_FLOAT_EQ(cache->getPtmRatio(), 32.f);
}

TEST_F(ShapeCacheTest, EightPointsAreAcceptedNineAbandonTheRestOfTheFile)
{
    // Eight is Box2D's default limit of corners for a polygon, so this is the largest outline that
    // can be loaded.
    ASSERT_TRUE(
        cache->addShapesWithFile(file("eight.plist", shapeFile(body("octagon", fixture(polygons(polygon(8, 40))))))));
    EXPECT_EQ(fixtures(attach("octagon")).size(), 1u);

    // The names show that bodies are read in the order of the file. Sorted by name, "after" would
    // come first and be kept.
    const std::string bodies = body("before", fixture(polygons(polygon(3, 40)))) +
                               body("nonagon", fixture(polygons(polygon(9, 40)))) +
                               body("after", fixture(polygons(polygon(3, 40))));
    // false does not mean that nothing was loaded: the bodies in front of the bad one remain, as
    // the checks below show.
    EXPECT_FALSE(cache->addShapesWithFile(file("nine.plist", shapeFile(bodies))));
    EXPECT_TRUE(driver.logContains("Assert failed: ")) << cache->lastError();
    EXPECT_NE(cache->bodyDef("before"), nullptr) << "bodies read before the problem stay";
    EXPECT_EQ(cache->bodyDef("nonagon"), nullptr);
    EXPECT_EQ(cache->bodyDef("after"), nullptr) << "the rest of the file is abandoned";
    EXPECT_NE(cache->bodyDef("octagon"), nullptr) << "earlier files keep their bodies";
}

TEST_F(ShapeCacheTest, LoadingTwiceReplacesTheDefinitions)
{
    const std::string path = file("twice.plist", shapeFile(body("box", fixture(polygons(polygon(4, 32))))));
    ASSERT_TRUE(cache->addShapesWithFile(path));
    const BodyDef* first = cache->bodyDef("box");
    // The same path with another anchor point, the one difference by which the second load can be
    // told from the first.
    std::ofstream(path) << shapeFile(body("box", fixture(polygons(polygon(4, 32))), point(0.1f, 0.9f)));
    ASSERT_TRUE(cache->addShapesWithFile(path));
    EXPECT_NE(cache->bodyDef("box"), nullptr);
    EXPECT_FLOAT_EQ(cache->anchorPointForShape("box").x, 0.1f) << "the second load's anchor point";
    // If a second load added to the definitions instead of replacing them, the body would get two
    // fixtures here.
    EXPECT_EQ(fixtures(attach("box")).size(), 1u) << "one definition per name, not two";
    (void)first;
}

TEST_F(ShapeCacheTest, BadFilesAreLoggedAndLoseNothing)
{
    // A good body loaded first shows in each row that a refused file does not take earlier
    // definitions with it.
    ASSERT_TRUE(cache->addShapesWithFile(file("good.plist", shapeFile(body("kept", fixture(circle(10, 0, 0)))))));
    struct Case {
        const char* what;
        std::string path;
        const char* message;
    };
    // The files are written while the table is built, before the first of them is loaded. Text
    // that cannot be parsed is reported like a missing file. The three points on a line enclose an
    // area of 0, and the wide square's corners lie 3.2e7 / 32 = 1,000,000 m from its centre.
    const Case cases[] = {
        {"missing file", (folder / "nowhere.plist").string(), "Shape-file not found"},
        {"not a property list", file("junk.plist", "this is not xml"), "Shape-file not found"},
        {"empty dictionary", file("empty.plist", "<plist version=\"1.0\"><dict></dict></plist>"),
         "plist file empty or not existing"},
        {"format 2", file("format.plist", shapeFile("", "32", "2")), "Format not supported"},
        {"unknown type",
         file("type.plist", shapeFile(body("odd", fixture("<key>fixture_type</key><string>EDGE</string>")))),
         "Unknown fixtureType"},
        {"missing friction",
         file("friction.plist", shapeFile(body("odd", "<dict><key>density</key><real>1</real></dict>"))),
         "lacks \"filter_categoryBits\""},
        {"zero ratio", file("ratio.plist", shapeFile(body("odd", fixture(circle(10, 0, 0))), "0")), "ptm_ratio"},
        {"a line, not a polygon",
         file("line.plist", shapeFile(body("odd", fixture(polygons("<array>" + point(0, 0) + point(10, 0) +
                                                                   point(20, 0) + "</array>"))))),
         "has no area"},
        // Finite but huge: the area's cross product overflows to infinity and
        // passes for an area; Box2D would then give NaN positions.
        {"a polygon of huge points",
         file("huge.plist", shapeFile(body("odd", fixture(polygons("<array>" + point(0, 0) + point(1e30f, 0) +
                                                                   point(0, 1e30f) + "</array>"))))),
         "out of reach"},
        {"a square a thousand kilometres wide",
         file("wide.plist", shapeFile(body("odd", fixture(polygons(polygon(4, 3.2e7f)))))), "out of reach"},
        {"a circle far away", file("far.plist", shapeFile(body("odd", fixture(circle(10, 1e30f, 0))))), "out of reach"},
        {"circle without radius",
         file("circle.plist", shapeFile(body("odd", fixture("<key>fixture_type</key><string>CIRCLE</string>")))),
         "lacks its radius"},
    };
    for (const Case& c : cases) {
        // The log is emptied for each row, so the message found below must come from this row's
        // file.
        driver.clearLog();
        EXPECT_FALSE(cache->addShapesWithFile(c.path)) << c.what;
        // Only a part is compared, since the messages may name the body or key concerned as well.
        EXPECT_NE(cache->lastError().find(c.message), std::string::npos) << c.what << ": " << cache->lastError();
        EXPECT_TRUE(driver.logContains("Assert failed: " + cache->lastError())) << c.what;
        // Each faulty body is called "odd", so no row may leave a half-read definition under that
        // name.
        EXPECT_EQ(cache->bodyDef("odd"), nullptr) << c.what;
        EXPECT_NE(cache->bodyDef("kept"), nullptr) << c.what;
    }
}

// Materials and radii that are not numbers of 0 or more (NaN, infinite,
// negative) would spread NaN or negative mass through the games' worlds: the
// file is refused with the cache's message, as other malformed files are.
TEST_F(ShapeCacheTest, MaterialsAndRadiiMustBeNumbersOfZeroOrMore)
{
    // The numbers are passed as text, so spellings such as "nan", "-inf" or "1e39" reach the
    // parser exactly as written.
    auto material = [](const std::string& density, const std::string& friction, const std::string& restitution,
                       const std::string& type) {
        return "<dict><key>density</key><real>" + density + "</real><key>friction</key><real>" + friction +
               "</real><key>restitution</key><real>" + restitution +
               "</real><key>filter_categoryBits</key><integer>1</integer><key>filter_maskBits</key>"
               "<integer>65535</integer><key>filter_groupIndex</key><integer>0</integer><key>isSensor</key>"
               "<integer>0</integer>" +
               type + "</dict>";
    };
    auto radius = [](const std::string& r) {
        return "<key>fixture_type</key><string>CIRCLE</string><key>circle</key><dict><key>radius</key><real>" + r +
               "</real><key>position</key><string>{0,0}</string></dict>";
    };
    const std::string square = polygons(polygon(4, 20));
    // Friction, restitution and radius are all 0 here, the lowest values allowed. Loading this
    // also shows that the helpers' text is well formed, so the refusals below are due to the
    // numbers.
    ASSERT_TRUE(cache->addShapesWithText(shapeFile(body("kept", material("1", "0", "0", radius("0"))))))
        << cache->lastError();
    // Each row spoils one value and expects the message to name its key. 1e39 is beyond the range
    // of a float, about 3.4e38, while 1e38 and 3e20 still fit one and are refused only for their
    // size.
    struct Case {
        std::string fixture;
        const char* message;
    } cases[] = {
        {material("nan", "0.5", "0.1", square), "\"density\""},
        {material("-1", "0.5", "0.1", radius("10")), "\"density\""},
        {material("inf", "0.5", "0.1", radius("10")), "\"density\""},
        {material("1", "NAN", "0.1", square), "\"friction\""},
        {material("1", "-0.01", "0.1", radius("10")), "\"friction\""},
        {material("1", "0.5", "-inf", square), "\"restitution\""},
        {material("1", "0.5", "1e39", radius("10")), "\"restitution\""},
        // Finite but huge: Box2D's products of materials overflow in a step.
        {material("1", "1e38", "0.1", square), "\"friction\""},
        {material("1e38", "0.5", "0.1", radius("10")), "\"density\""},
        {material("1", "0.5", "3e20", square), "\"restitution\""},
        {material("1", "0.5", "0.1", radius("1e30")), "\"radius\""},
        {material("1", "0.5", "0.1", radius("nan")), "\"radius\""},
        {material("1", "0.5", "0.1", radius("-3")), "\"radius\""},
        {material("1", "0.5", "0.1", radius("infinity")), "\"radius\""},
    };
    for (const Case& c : cases) {
        driver.clearLog();
        // The same text goes in through a file and from memory, so neither way in can skip the
        // checks on the numbers.
        for (bool fromFile : {true, false}) {
            const std::string text = shapeFile(body("odd", c.fixture));
            const bool loaded = fromFile ? cache->addShapesWithFile(file("material.plist", text))
                                         : cache->addShapesWithText(text);
            EXPECT_FALSE(loaded) << c.fixture;
            EXPECT_NE(cache->lastError().find(c.message), std::string::npos) << c.fixture << ": " << cache->lastError();
            EXPECT_TRUE(driver.logContains("Assert failed: " + cache->lastError())) << c.fixture;
            EXPECT_EQ(cache->bodyDef("odd"), nullptr) << c.fixture;
        }
    }
    // The good body is still there after 28 refused loads, 14 rows in two ways each.
    EXPECT_NE(cache->bodyDef("kept"), nullptr);
    // The same text from memory loads as from a file.
    ASSERT_TRUE(cache->addShapesWithText(shapeFile(body("plank", material("2", "0.3", "0", square)))));
    ASSERT_NE(cache->bodyDef("plank"), nullptr);
    EXPECT_FLOAT_EQ(cache->bodyDef("plank")->fixtures->fixture.density, 2.f);
    EXPECT_FALSE(cache->addShapesWithText("this is not xml"));
    // Text from memory that cannot be parsed gets the same message as a missing file, so the
    // message alone does not tell a caller which of the two happened.
    EXPECT_EQ(cache->lastError(), "Shape-file not found");
}

TEST_F(ShapeCacheTest, UnknownNamesAndFilesWithoutBodiesAddNothing)
{
    // A file with an empty list of bodies is valid and loads, unlike the empty dictionary above,
    // which has no metadata either.
    ASSERT_TRUE(cache->addShapesWithFile(file("none.plist", shapeFile(""))));
    ASSERT_TRUE(cache->addShapesWithFile(
        file("bare.plist", shapeFile("<key>bare</key><dict><key>anchorpoint</key>" + point(0, 0) + "</dict>"))));
    // A body without a fixtures key gets a definition whose list is null, so code that walks the
    // list has to allow for that.
    EXPECT_EQ(cache->bodyDef("bare")->fixtures, nullptr);
    b2Body* b = attach("never loaded");
    EXPECT_EQ(b->GetFixtureList(), nullptr);
    // An unknown name gives (0, 0), the same as the real anchor point of "bare". Only bodyDef,
    // which is null for an unknown name, tells the two apart.
    EXPECT_TRUE(cache->anchorPointForShape("never loaded").equals(CCPointZero));
}

TEST(ShapeCacheResource, TheClearBallFileHoldsEveryBallOfTheGame)
{
    // This test has no fixture class behind it, so it starts the engine itself and empties the
    // shared cache by hand at the end.
    EngineDriver driver;
    ShapeCache* cache = ShapeCache::sharedShapeCache();
    ASSERT_TRUE(cache->addShapesWithFile("game_clearballs_box2d_zero.plist")) << cache->lastError();
    for (const char* kind : {"circle", "rectangle", "square"})
        for (const char* colour : {"blue", "green", "red", "violet", "yellow"}) {
            // Three kinds in five colours give 15 names, such as "game_clearballs_circle_blue".
            // The body and its picture share the name, which is what lets the two be compared.
            const std::string name = std::string("game_clearballs_") + kind + "_" + colour;
            const BodyDef* def = cache->bodyDef(name);
            ASSERT_NE(def, nullptr) << name;
            EXPECT_NE(def->fixtures, nullptr) << name;
            // The outline fits the picture of the same name.
            CCSprite* picture = CCSprite::create((name + ".png").c_str());
            ASSERT_NE(picture, nullptr) << name;
            b2AABB box;
            b2Transform at;
            // With the identity transform the box is in the shape's own coordinates, neither moved
            // nor turned.
            at.SetIdentity();
            // Measures the first definition of the body only; further fixtures, if it has them,
            // are not included.
            def->fixtures->fixture.shape->ComputeAABB(&box, at, 0);
            // The factor 32 turns metres back into points and has to match the file's ratio. By
            // default Box2D widens a polygon's box by 0.01 m on each side, 0.64 points in all,
            // which the + 1 leaves room for. The outline may be up to 8 points narrower than the
            // picture; heights are not compared.
            EXPECT_LE((box.upperBound.x - box.lowerBound.x) * 32, picture->getContentSize().width + 1) << name;
            EXPECT_GE((box.upperBound.x - box.lowerBound.x) * 32, picture->getContentSize().width - 8) << name;
        }
    // The cache outlives this test, so the balls would otherwise stay loaded for whatever runs
    // next in the process.
    cache->reset();
}
