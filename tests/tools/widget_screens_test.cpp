// Pictures of each widget where a question page puts it, with checks of what
// must be seen. Set NUMIKO_SHOTS_DIR to keep a copy of each picture.
#include <cstdlib>
#include <functional>

#include <json/json.h>

#include "tools/FractionDiagram.h"
#include "tools/WidgetCatalogue.h"
#include "widget_support.h"

using namespace cocos2d;
using widgets::EngineDriver;

namespace {
// A pixel is packed as red, green, blue and alpha from the highest byte down. The page colour 255,
// 250, 236 reads as 0xfffaecff, and the shift by 24 leaves 0xff for red.
unsigned red(unsigned rgba) { return rgba >> 24; }
unsigned green(unsigned rgba) { return (rgba >> 16) & 0xff; }
unsigned blue(unsigned rgba) { return (rgba >> 8) & 0xff; }

// The bounds are wide because a sampled pixel may be blended or shaded. What matters is that they
// exclude the page: its blue of 236 fails the limit of 120 here.
bool isYellow(unsigned c) { return red(c) > 200 && green(c) > 160 && blue(c) < 120; }
bool isBlue(unsigned c) { return blue(c) > 180 && red(c) < 150; }
bool isGreen(unsigned c) { return green(c) > 150 && red(c) < 150 && blue(c) < 150; }
bool isRed(unsigned c) { return red(c) > 180 && green(c) < 120 && blue(c) < 120; }
// Fits the page colour 255, 250, 236 that show() paints, so the two have to change together.
bool isPaper(unsigned c) { return red(c) > 240 && green(c) > 230 && blue(c) > 200; }

EngineDriver::Options openGl()
{
    // The program's own renderer; the software one is for golden pictures.
    return EngineDriver::Options();
}
}  // namespace

class WidgetScreens : public widgets::WidgetTest {
protected:
    // TEST_F needs a constructor without arguments. It hands over to the one below, so a derived
    // fixture can pass other options.
    WidgetScreens() : WidgetScreens(openGl()) {}
    // The options must be chosen this early because the base class receives them before the body
    // runs.
    explicit WidgetScreens(const EngineDriver::Options& options) : WidgetTest(options)
    {
        // The exercise pictures a book brings (the stand-in's apple and ball).
        CCFileUtils::sharedFileUtils()->addSearchPath(NUMIKO_SOURCE_DIR "/tools/standin/content/images");
    }

    // A light page with the widget added as the question page adds it.
    CCNode* show(int id, const std::string& text, int templateId)
    {
        CCScene* scene = CCScene::create();
        CCLayerColor* page = CCLayerColor::create(ccc4(255, 250, 236, 255));
        scene->addChild(page);
        const WidgetCatalogue::DescriptionWidget made = WidgetCatalogue::createDescriptionWidget(id, text, templateId);
        // A null node is not an error here: the bare page is shown and null is returned, so the
        // caller has to assert on it before sampling.
        if (made.node) page->addChild(made.node, made.zOrder);
        // The frame has to be drawn before save() and at() can read anything from it. The page
        // holds the widget from here on, so the returned pointer is good for as long as this scene
        // lives.
        driver.run(scene);
        driver.advance(2);
        return made.node;
    }

    void save(const std::string& name)
    {
        // ASSERT in a helper leaves the helper alone; the calling test goes on to its pixel checks
        // with the failure recorded. The extra copy below is a convenience, and its result is not
        // checked.
        ASSERT_TRUE(driver.saveFrame(driver.dataDir() + name)) << name;
        if (!widgets::shotsDir().empty()) driver.saveFrame(widgets::shotsDir() + "/" + name);
    }

    // The colour at a point of the widget's own space.
    unsigned at(CCNode* widget, float x, float y) { return driver.pixelAt(widget->convertToWorldSpace(ccp(x, y))); }
};

TEST_F(WidgetScreens, EachWidgetAtItsPlaceOnThePage)
{
    struct Check {
        float x, y;  // in the widget's space
        std::function<bool(unsigned)> colour;
        const char* what;
    };
    struct Case {
        const char* shot;
        int id;
        std::string text;
        int templateId;
        std::vector<Check> checks;
    };
    // Points are aimed well inside a picture. In "23+15" the fifth unit of the lower row starts at
    // 40 + 4 * 22 = 128, and 8 more lands inside it; its column starts at 25, so x is 34. A sixth
    // unit would open a column at 50, hence paper at 59. Rows without checks just need a widget
    // and a saved frame.
    const std::vector<Case> cases = {
        {"widget_number_model_1.png",
         2,
         "352&1",
         3,
         {{214, 504, isGreen, "a hundred"},
          {550, 504, isBlue, "a ten"},
          {720, 450 + 19, isYellow, "a one"},
          {165, 500, isPaper, "left of the first hundred"}}},
        {"widget_number_model_2.png",
         2,
         "1234&2",
         3,
         {{210 + 4, 500 + 4, isRed, "a counter of a hundred"}, {590, 450 + 19, isRed, "a one"}}},
        {"widget_blocks_sum.png",
         9,
         "23+15",
         1,
         {{9, 220 + 80, isBlue, "a ten of 23"},
          {59, 229, isYellow, "a unit of 23"},
          {34, 40 + 8 + 88, isYellow, "the fifth unit of 15"},
          {59, 40 + 8 + 88, isPaper, "no sixth unit"}}},
        {"widget_blocks_thousands.png",
         9,
         "2345",
         3,
         {{88, 88, isRed, "a thousand"},
          {400 + 9, 80, isGreen, "a hundred"},
          {571 + 9, 80, isBlue, "a ten"},
          {671 + 9, 8, isYellow, "a unit"}}},
        {"widget_counting_rods.png",
         10,
         "23|widget_rod_ten.png|widget_rod_unit.png",
         1,
         {{30, 120, [](unsigned c) { return red(c) > 200 && green(c) < 100; }, "the red band of a bundle"},
          {126, 60, [](unsigned c) { return red(c) > 200 && green(c) > 170 && blue(c) > 100 && blue(c) < 200; },
           "a single stick"}}},
        {"widget_soroban.png",
         11,
         "3.14159",
         5,
         {{0, 50 + 14, [](unsigned c) { return green(c) > 150 && blue(c) < 80; }, "a bead of the ones"},
          {66 * 4, 50 + 28 * 4 + 14, [](unsigned c) { return red(c) > 150 && green(c) < 60; }, "the fifth bead"}}},
        {"widget_soroban_long.png", 11, "1234567890", 3, {}},
        {"widget_tidy_rows.png", 12, "1|1000001.png|3|5", 1, {}},
        {"widget_tidy_groups.png", 12, "0|1000004.png|7|2", 3, {}},
        {"widget_solid_graph.png",
         14,
         "123|1|1&1=16",
         1,
         {{408 - 8, 420 - 8, isBlue, "the back-right cube"}, {600, 600, isBlue, "the top view's first cell"}}},
        {"widget_solid_graph_alone.png", 14, "123|12|1&12|1&1", 3, {}},
    };
    for (const Case& c : cases) {
        // Each call runs a new scene, so the pixels have to be read before the next turn of the
        // loop.
        CCNode* widget = show(c.id, c.text, c.templateId);
        ASSERT_NE(widget, nullptr) << c.text;
        save(c.shot);
        for (const Check& check : c.checks) {
            // Printed in hexadecimal on failure, so the digits read in pairs as red, green, blue
            // and alpha.
            const unsigned colour = at(widget, check.x, check.y);
            EXPECT_TRUE(check.colour(colour)) << c.text << ": " << check.what << " is " << std::hex << colour;
        }
    }
}

// Every question of the stand-in's books that shows a maths picture draws it
// without a complaint in the log.
TEST_F(WidgetScreens, EveryStandinWidgetQuestionDraws)
{
    // Counts the questions drawn. If a key in the books were renamed, the loops below would run
    // zero times and the test would pass without looking at anything; the count at the end
    // prevents that.
    int shown = 0;
    for (const char* book : {"book_101.json", "book_102.json", "book_201.json", "book_202.json", "book_301.json"}) {
        const std::string path = std::string(NUMIKO_SOURCE_DIR) + "/tools/standin/content/books/" + book;
        CCString* text = CCString::createWithContentsOfFile(path.c_str());
        ASSERT_NE(text, nullptr) << path;
        Json::Value doc;
        ASSERT_TRUE(Json::Reader().parse(text->getCString(), doc)) << path;
        for (const Json::Value& chapter : doc["chapters"])
            for (const Json::Value& section : chapter["sections"])
                for (const Json::Value& practice : section["practices"]) {
                    // The ids are stored as strings. atoi gives 0 for text without a leading
                    // number, which is skipped just like id 1.
                    const int id = std::atoi(practice["widget_description_id"].asCString());
                    if (id < 2) continue;
                    const int templateId = std::atoi(practice["template_id"].asCString());
                    for (const Json::Value& q : practice["questions"]) {
                        const std::string where = std::string(book) + " question " + q["question_id"].asString();
                        // Cleared per question, so that a complaint found below belongs to the
                        // question named in the message.
                        driver.clearLog();
                        const auto made =
                            WidgetCatalogue::createDescriptionWidget(id, q["text"].asString(), templateId);
                        ASSERT_NE(made.node, nullptr) << where;
                        // The fraction diagram draws its shapes itself; the others are made of pictures.
                        if (auto* diagram = dynamic_cast<FractionDiagram*>(made.node))
                            EXPECT_FALSE(diagram->currentPlan().empty())
                                << where << " \"" << q["text"].asString() << "\"";
                        else
                            EXPECT_GT(made.node->getChildrenCount(), 0u)
                                << where << " \"" << q["text"].asString() << "\"";
                        for (const std::string& line : driver.log())
                            EXPECT_EQ(line.find("cannot draw"), std::string::npos) << where << ": " << line;
                        ++shown;
                    }
                }
    }
    EXPECT_GE(shown, 30) << "the books should show every widget several times";
}

// The narrowest window the program allows: wide widgets shrink to fit and
// stay readable; place names in English fit under their rods.
class WidgetScreensNarrow : public WidgetScreens {
protected:
    // Static, because it is called while the base class is still waiting for its options and no
    // object exists yet.
    static EngineDriver::Options narrow()
    {
        EngineDriver::Options o;
        o.frameWidth = 1024;
        o.frameHeight = 768;
        return o;
    }
    WidgetScreensNarrow() : WidgetScreens(narrow()) {}
};

TEST_F(WidgetScreensNarrow, WideWidgetsShrinkIntoThePage)
{
    // The expected scales are worked out from 1024, so a different width would make each of them
    // wrong; stop here instead.
    ASSERT_FLOAT_EQ(screenWidth, 1024.f);
    // Set before the widgets are made, so that their place names are created in English.
    LanguagePack::setLanguage("en");
    struct Case {
        const char* shot;
        int id;
        std::string text;
        float scale;
    };
    // The limit is 0.67 * 1024, about 686. Nine whole and four decimal rods are 13 * 66 = 858
    // wide, so the scale is about 0.8. For the blocks the row of 3456 decides, at 1003 wide. The
    // rods for 106 are 9 * 59 + 6 * 16 = 627 wide and would fit, but their two rows are 480 high
    // against 384.
    const std::vector<Case> cases = {
        {"widget_narrow_soroban.png", 11, "123456789.1234", 0.67f * 1024 / (13 * 66)},
        {"widget_narrow_blocks.png", 9, "3456+1234", 0.67f * 1024 / (3 * 200 + 4 * 57 + 5 * 25 + 2 * 25)},
        {"widget_narrow_rods.png", 10, "106|widget_rod_ten.png|widget_rod_unit.png", 0.5f * 768 / 480},
    };
    for (const Case& c : cases) {
        CCNode* widget = show(c.id, c.text, 3);
        ASSERT_NE(widget, nullptr) << c.text;
        save(c.shot);
        EXPECT_NEAR(widget->getScale(), c.scale, 1e-4) << c.text;
        // The box is in page coordinates with the scale applied. The soroban is centred at 512, so
        // it reaches from about 169 to 855.
        const CCRect box = widget->boundingBox();
        EXPECT_GE(box.getMinX(), 0.f) << c.text << " leaves the page on the left";
        EXPECT_LE(box.getMaxX(), 1024.f) << c.text << " leaves the page on the right";
        EXPECT_LE(box.getMaxY(), 768.f) << c.text << " leaves the page at the top";
    }
    // Every place name stays within its rod's width.
    CCNode* soroban = show(11, "123456789.1234", 3);
    for (CCLabelTTF* label : widgets::labels(soroban))
        if (std::string(label->getString()) != ".") {
            // Both sides are in the widget's own units, before its shrinking, so the label's own
            // scale is the one to apply. The point is left out because it stands between rods in a
            // larger font.
            EXPECT_LE(label->getContentSize().width * label->getScale(), 66.f) << label->getString();
        }
}
