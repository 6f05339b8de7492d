// Courseware navigation rules: swipes, page bounds, internal page numbers,
// page dots, back routing, link plans and the tool panel.
#include <gtest/gtest.h>

#include "learning/DynamicNavigation.h"
#include "learning/PracticeState.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;
using namespace DynamicNavigation;

// Checks that the longer axis picks the kind and that the delta is the movement along it with its
// sign turned: 70 right gives -70, 70 down gives +70. A positive delta means forward, for pages
// and steps alike.
TEST(DynamicNavigationRules, SwipeClassification)
{
    // Movement of the finger (end - start), screen coordinates with y up.
    struct Case {
        float fingerX, fingerY;
        Swipe::Kind kind;
        int delta;
    } cases[] = {
        {70, -65, Swipe::Page, -70},                             // right and down: |dy| < |dx|, previous page
        {65, -70, Swipe::Step, 70},                              // down more than right: next step
        {50, 50, Swipe::None, 0},    {-61, 0, Swipe::Page, 61},  // left: next page
        {0, 61, Swipe::Step, -61},                               // up: step back
        {60, 60, Swipe::None, 0},                                // exactly 60 is not beyond the threshold
        {-80, 80, Swipe::Step, -80},                             // equal: a step
    };
    for (const Case& c : cases) {
        // Any start will do, as only the difference between the two points counts.
        const CCPoint start(500, 400);
        const Swipe s = classifySwipe(start, ccp(start.x + c.fingerX, start.y + c.fingerY));
        EXPECT_EQ(s.kind, c.kind) << "finger moved " << c.fingerX << "," << c.fingerY;
        EXPECT_EQ(s.delta, c.delta) << "finger moved " << c.fingerX << "," << c.fingerY;
    }
}

// Page numbers count from 1, which leaves 0 free to mean that there is no page to go to.
TEST(DynamicNavigationRules, PageBoundsAndInternalTargets)
{
    EXPECT_EQ(pageAfterSwipe(1, -70, 3), 0) << "no page before the first";
    EXPECT_EQ(pageAfterSwipe(1, 70, 3), 2);
    EXPECT_EQ(pageAfterSwipe(3, 200, 3), 0) << "no page after the last";
    // Only the sign of the delta matters here. The threshold of 60 belongs to classifySwipe, so
    // even -1 turns back a page.
    EXPECT_EQ(pageAfterSwipe(3, -1, 3), 2);
    // Leading digits are enough, so "2abc" gives page 2, while text without them gives 0. A number
    // too large for an int is refused like any page outside 1 to count.
    struct Case {
        std::string data;
        int count, page;
    } cases[] = {{"2", 3, 2}, {"3", 3, 3},   {"0", 3, 0},    {"4", 3, 0},          {"-1", 3, 0},
                 {"", 3, 0},  {"two", 3, 0}, {"2abc", 3, 2}, {"99999999999", 3, 0}};
    for (const Case& c : cases) EXPECT_EQ(internalPageTarget(c.data, c.count), c.page) << "data \"" << c.data << "\"";
}

TEST(DynamicNavigationRules, BackRoutesPerPracticeMode)
{
    EXPECT_EQ(backRouteFor(PRACTICE_MODE_BOOK, 0), BackRoute::SectionList);
    EXPECT_EQ(backRouteFor(PRACTICE_MODE_CLASSROOM_COURSEWARE, 1), BackRoute::SingleCourseware);
    EXPECT_EQ(backRouteFor(PRACTICE_MODE_CLASSROOM_COURSEWARE, 2), BackRoute::CoursewarePractices);
    // In classroom mode the second argument picks the route, and 0 names none, so the page stays
    // where it is.
    EXPECT_EQ(backRouteFor(PRACTICE_MODE_CLASSROOM_COURSEWARE, 0), BackRoute::Stay);
    // These modes share one route.
    for (int mode : {1, 2, 3, 4, 6})
        EXPECT_EQ(backRouteFor(mode, 1), BackRoute::TeacherCoursewareList) << "mode " << mode;
}

// A link is followed when exactly one of template and game is set, its number is known and there
// is at least one question. Both set, as in 3 and 3, is refused, and so are game 17 and template
// 9.
TEST(DynamicNavigationRules, LinkPlans)
{
    const std::string questions = ",\"questions\":[{\"content\":\"1|2\"}]";
    struct Case {
        std::string text;
        LinkPlan::Kind kind;
        int id;
    } cases[] = {
        {"", LinkPlan::Refused, 0},
        {"not json", LinkPlan::Refused, 0},
        {"[1]", LinkPlan::Refused, 0},
        {"{\"template_id\":\"3\",\"game_id\":\"0\"" + questions + "}", LinkPlan::Template, 3},
        {"{\"template_id\":\"8\",\"game_id\":\"0\"" + questions + "}", LinkPlan::Template, 8},
        {"{\"template_id\":\"0\",\"game_id\":\"6\"" + questions + "}", LinkPlan::Game, 6},
        {"{\"template_id\":\"3\",\"game_id\":\"3\"" + questions + "}", LinkPlan::Refused, 0},
        {"{\"template_id\":\"0\",\"game_id\":\"17\"" + questions + "}", LinkPlan::Refused, 0},
        {"{\"template_id\":\"9\",\"game_id\":\"0\"" + questions + "}", LinkPlan::Refused, 0},
        {"{\"template_id\":\"3\",\"game_id\":\"0\",\"questions\":[]}", LinkPlan::Refused, 0},
    };
    for (const Case& c : cases) {
        const LinkPlan plan = planLink(c.text);
        EXPECT_EQ(plan.kind, c.kind) << "stored text " << c.text;
        // The id means something only for an accepted plan. A refused one must give a reason
        // instead.
        if (plan.kind != LinkPlan::Refused) {
            EXPECT_EQ(plan.id, c.id) << "stored text " << c.text;
        } else {
            EXPECT_FALSE(plan.reason.empty()) << c.text;
        }
    }
}

// Dots stand three dot widths apart, 3 * 22 = 66, and the row is centered on 1366 / 2 = 683. Three
// dots put the middle one on the center, while two stand 33 to each side of it.
TEST(DynamicNavigationRules, PageDotPositions)
{
    EXPECT_FLOAT_EQ(pageDotX(0, 3, 22, 1366), 683 - 66);
    EXPECT_FLOAT_EQ(pageDotX(1, 3, 22, 1366), 683);
    EXPECT_FLOAT_EQ(pageDotX(2, 3, 22, 1366), 683 + 66);
    EXPECT_FLOAT_EQ(pageDotX(0, 2, 22, 1366), 683 - 33);
}

TEST(DynamicNavigationScene, PageDotsAreReplacedAndRemoved)
{
    // Comes before any node is made, so the engine is running when the scene and the dots are
    // built.
    numiko::testing::EngineDriver driver;
    driver.run(CCScene::create());
    CCNode* holder = CCNode::create();
    driver.scene()->addChild(holder);
    updatePageDots(holder, false, 3, 2);
    // A second call with the same values must replace the first set. If it only added, six
    // ordinary dots and two selected ones would be counted below.
    updatePageDots(holder, false, 3, 2);  // drawn again: still one set
    int normal = 0, selected = 0;
    CCNode* chosen = nullptr;
    for (unsigned i = 0; i < holder->getChildrenCount(); ++i) {
        CCNode* c = static_cast<CCNode*>(holder->getChildren()->objectAtIndex(i));
        if (c->getTag() == kTagPageDot) ++normal;
        if (c->getTag() == kTagPageDotSelected) {
            ++selected;
            chosen = c;
        }
    }
    EXPECT_EQ(normal, 3);
    ASSERT_EQ(selected, 1);
    const float width = CCDirector::sharedDirector()->getWinSize().width;
    EXPECT_FLOAT_EQ(chosen->getPositionX(), width / 2) << "page 2 of 3 selects the middle dot";
    EXPECT_FLOAT_EQ(chosen->getPositionY(), 20);
    // With the flag set, the dots are taken away and none are drawn, whatever the count and page
    // say.
    updatePageDots(holder, true, 3, 2);
    EXPECT_EQ(holder->getChildrenCount(), 0u);
    updatePageDots(nullptr, false, 3, 1);  // no notification node: nothing to do
}

TEST(DynamicNavigationScene, ToolPanelSlidesOpenAndShut)
{
    numiko::testing::EngineDriver driver;
    driver.run(CCScene::create());
    CCLayer* page = CCLayer::create();
    driver.scene()->addChild(page);
    // No target and no handler are needed, as no button is pressed here.
    CCSprite* panel = buildToolPanel(nullptr, nullptr);
    ASSERT_NE(panel, nullptr) << "dynamic_toolbox_bg.png must load";
    page->addChild(panel, kZTools);
    // The panel's width is also the length of its slide: shut it lies at -w, open at 0.
    const float w = panel->getContentSize().width;
    EXPECT_FLOAT_EQ(panel->getPositionX(), -w) << "built shut";
    EXPECT_FALSE(toolPanelOpen(panel));
    for (int tag : {kTagToolDemo, kTagToolCalculator, kTagToolDraft}) {
        CCNode* menu = static_cast<CCNode*>(panel->getChildren()->objectAtIndex(0));
        EXPECT_NE(menu->getChildByTag(tag), nullptr) << "button " << tag;
    }
    CCNode* arrow = panel->getChildByTag(kTagToolArrow);
    ASSERT_NE(arrow, nullptr);
    EXPECT_NE(numiko::testing::EngineDriver::textureFile(arrow).find("/dynamic_toolbox_right.png"), std::string::npos);

    // The hit test takes a point on the screen, so the arrow's place is needed in world
    // coordinates and not inside the panel.
    const CCPoint arrowPoint = numiko::testing::EngineDriver::worldCenter(arrow);
    EXPECT_TRUE(toolArrowHit(panel, arrowPoint));
    EXPECT_FALSE(toolArrowHit(panel, ccp(arrowPoint.x + 200, arrowPoint.y)));

    // With false the panel slides, so its place is checked only after 0.7 seconds.
    toggleToolPanel(panel, false);
    driver.advanceSeconds(0.7f);
    EXPECT_FLOAT_EQ(panel->getPositionX(), 0);
    EXPECT_TRUE(toolPanelOpen(panel));
    // The arrow's picture points the way the panel will go next: left while open, right while
    // shut.
    EXPECT_NE(numiko::testing::EngineDriver::textureFile(arrow).find("/dynamic_toolbox_left.png"), std::string::npos);

    toggleToolPanel(panel, false);
    driver.advanceSeconds(0.7f);
    EXPECT_FLOAT_EQ(panel->getPositionX(), -w);
    EXPECT_NE(numiko::testing::EngineDriver::textureFile(arrow).find("/dynamic_toolbox_right.png"), std::string::npos);

    toggleToolPanel(panel, false);
    // Stops the clock in the middle of the slide, so the next call meets a panel that is neither
    // shut nor open.
    driver.advanceSeconds(0.2f);
    toggleToolPanel(panel, true);
    EXPECT_FLOAT_EQ(panel->getPositionX(), -w) << "shut at once, also mid-slide";
    // Time for the interrupted slide to have finished. Were it still running, it would have
    // carried the panel back to 0.
    driver.advanceSeconds(0.7f);
    EXPECT_FLOAT_EQ(panel->getPositionX(), -w);
}
