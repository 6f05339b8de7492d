// Element roles of dynamic pages: selection, lines, drops with each capacity
// rule, moves, rotation, links and reveals, withdrawal, and the judge.
#include <gtest/gtest.h>

#include "learning/DynamicRoles.h"
#include "learning/Tem_Dynamic.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;

namespace {

// Makes an element description with just the fields that roles are read from. What "data" means
// depends on the operation: "1" marks a correct choice, while for a dragged item or a line it is
// the name of the target.
Json::Value role(const std::string& operation, const std::string& data = "", const std::string& name = "")
{
    Json::Value e;
    e["operation"] = operation;
    e["data"] = data;
    e["name"] = name;
    return e;
}

// Runs the roles on a bare layer, without a page or a question. Touches are passed in directly,
// and elements are empty nodes whose content size alone decides what a touch hits.
class RolesTest : public ::testing::Test {
protected:
    RolesTest()
    {
        driver.run(CCScene::create());
        page = CCLayer::create();
        driver.scene()->addChild(page);
        roles = std::make_unique<DynamicRoles>(page);
    }

    // An element node centred at (x, y) with a w x h box.
    CCNode* element(float x, float y, float w = 100, float h = 100)
    {
        CCNode* n = CCNode::create();
        n->setContentSize(CCSize(w, h));
        // With the anchor in the middle the position is the centre, so an element at (100, 100)
        // with the default size covers 50 to 150 on both axes. The layer lies at the origin, which
        // makes these screen coordinates as well.
        n->setAnchorPoint(ccp(0.5f, 0.5f));
        n->setPosition(ccp(x, y));
        page->addChild(n);
        return n;
    }
    CCNode* with(const Json::Value& e, float x, float y, float w = 100, float h = 100)
    {
        CCNode* n = element(x, y, w, h);
        roles->registerElement(n, e);
        return n;
    }
    // A whole touch without movement. releasePressed answers what was pressed and comes before
    // touchEnded; drag keeps the same order.
    void tap(CCPoint p)
    {
        roles->touchBegan(p);
        roles->releasePressed(p);
        roles->touchEnded(p);
    }
    void drag(CCPoint from, CCPoint to)
    {
        roles->touchBegan(from);
        // One single move carries the whole way, so the second argument must be the full
        // difference. It is far above the 4 units below which movement is ignored.
        roles->touchMoved(to, ccpSub(to, from));
        roles->releasePressed(to);
        roles->touchEnded(to);
    }
    bool judge(std::vector<std::pair<std::string, std::string>> inputs = {}) { return roles->judge(inputs); }

    // Members are destroyed in reverse order: roles goes first, while the driver and the scene
    // that holds the layer still exist. page is a plain pointer, kept alive by that scene.
    numiko::testing::EngineDriver driver;
    CCLayer* page = nullptr;
    std::unique_ptr<DynamicRoles> roles;
};

}  // namespace

// The number of correct elements decides the mode. With one, choosing an element deselects the
// other; with two, choices add up and the judge wants exactly the correct set.
TEST_F(RolesTest, SingleChoiceDeselectsMultipleChoiceKeeps)
{
    CCNode* right = with(role("select", "1"), 100, 100);
    CCNode* wrong1 = with(role("select", "0"), 300, 100);
    with(role("select", "x"), 500, 100);
    // Only the data "1" counts as correct. "0" and "x" can be chosen but are wrong.
    EXPECT_EQ(roles->answerSelectCount(), 1);
    EXPECT_FALSE(judge()) << "nothing chosen";
    tap(ccp(300, 100));
    tap(ccp(100, 100));
    EXPECT_FALSE(DynamicRoles::recordOf(wrong1)->isSelected) << "single choice: the first is deselected";
    EXPECT_EQ(wrong1->getChildByTag(DynamicRolesTags::kHighlight), nullptr);
    ASSERT_NE(right->getChildByTag(DynamicRolesTags::kHighlight), nullptr);
    EXPECT_TRUE(judge());
    tap(ccp(100, 100));
    EXPECT_FALSE(DynamicRoles::recordOf(right)->isSelected) << "a second tap deselects";

    // Two correct elements: any number can be chosen; right only when
    // exactly the correct ones are.
    RolesTest::roles = std::make_unique<DynamicRoles>(page);
    // The new roles know none of the three earlier elements, although those are still on the
    // layer. The new ones sit at y 400, well away from them.
    with(role("select", "1"), 100, 400);
    with(role("select", "1"), 300, 400);
    with(role("select", "0"), 500, 400);
    tap(ccp(100, 400));
    tap(ccp(300, 400));
    EXPECT_TRUE(judge());
    tap(ccp(500, 400));
    EXPECT_FALSE(judge()) << "a wrong one chosen as well";
}

TEST_F(RolesTest, SmallMovesMoveNothingAndAreNoSwipe)
{
    CCNode* mover = with(role("move"), 100, 100);
    roles->touchBegan(ccp(100, 100));
    roles->touchMoved(ccp(103, 100), ccp(3, 0));
    EXPECT_FLOAT_EQ(mover->getPositionX(), 100) << "3 units: nothing moves";
    roles->touchMoved(ccp(104, 100), ccp(1, 0));
    // The first 3 units are not made up for: only the step that reaches the limit is applied, 100
    // + 1 = 101, so the element stays 3 units behind the finger.
    EXPECT_FLOAT_EQ(mover->getPositionX(), 101) << "from 4 units on the movement applies";
    roles->touchEnded(ccp(104, 100));

    roles->touchBegan(ccp(600, 600));
    roles->touchMoved(ccp(603, 600), ccp(3, 0));
    EXPECT_FALSE(roles->releasePressed(ccp(603, 600)).swipe);
    roles->touchBegan(ccp(600, 600));
    roles->touchMoved(ccp(700, 600), ccp(100, 0));
    EXPECT_TRUE(roles->releasePressed(ccp(700, 600)).swipe) << "began on no element and moved";
    // The element now covers 51 to 151, so this touch begins on it. The distance is the same as in
    // the swipe above; just the starting point differs.
    roles->touchBegan(ccp(100, 100));
    roles->touchMoved(ccp(200, 100), ccp(100, 0));
    EXPECT_FALSE(roles->releasePressed(ccp(200, 100)).swipe) << "began on an element";
}

// A target with a positive num keeps items where they fall and counts them. It takes an item only
// if the item lies wholly inside, and it is right when it holds as many matching items as num
// says.
TEST_F(RolesTest, DropsFollowEachCapacityRule)
{
    CCNode* two = element(300, 300, 300, 200);
    roles->registerPlaceholder(two, "pair", 2);
    CCNode* item = with(role("drag", "pair"), 800, 100, 60, 60);

    // Half outside: home again. Wholly inside: stays where dropped.
    drag(ccp(800, 100), ccp(440, 300));
    // The target spans 150 to 450. Dropped at 440 the item covers 410 to 470 and sticks out on the
    // right; at 260 in the next drop it covers 230 to 290 and fits.
    EXPECT_FLOAT_EQ(item->getPositionX(), 800) << "half outside returns home";
    drag(ccp(800, 100), ccp(260, 320));
    EXPECT_FLOAT_EQ(item->getPositionX(), 260);
    EXPECT_FLOAT_EQ(item->getPositionY(), 320);
    EXPECT_EQ(DynamicRoles::recordOf(two)->rightCount, 1);
    EXPECT_FALSE(judge()) << "num 2 needs two";
    // Its drop at (350, 280) covers 320 to 380, clear of the first item, which ends at 290.
    CCNode* second = with(role("drag", "pair"), 900, 100, 60, 60);
    drag(ccp(900, 100), ccp(350, 280));
    EXPECT_TRUE(judge());

    // Picking up takes the count back.
    drag(ccp(350, 280), ccp(900, 600));
    EXPECT_EQ(DynamicRoles::recordOf(two)->rightCount, 1);
    // Home is where the item was registered, not where it last lay: it returns to 900 and not to
    // 350.
    EXPECT_FLOAT_EQ(second->getPositionX(), 900) << "dropped on nothing: back to its first home";
    EXPECT_FALSE(judge());
}

// The three special values of num follow in turn: 0 is a slot for one item, -1 a slot that must
// stay empty, and -2 an area without snapping.
TEST_F(RolesTest, SnappingSlotsTakeOneItem)
{
    CCNode* slot = element(300, 300, 120, 120);
    roles->registerPlaceholder(slot, "five", 0);
    CCNode* empty = element(700, 300, 120, 120);
    roles->registerPlaceholder(empty, "nothing", -1);
    CCNode* five = with(role("drag", "five"), 100, 100, 60, 60);
    CCNode* other = with(role("drag", "elsewhere"), 100, 600, 60, 60);

    drag(ccp(100, 100), ccp(340, 340));  // overlapping is enough: it snaps
    // The slot covers 240 to 360 and the item came down on 310 to 370. Overlapping is enough here,
    // and the item is moved to the slot's centre.
    EXPECT_FLOAT_EQ(five->getPositionX(), 300);
    EXPECT_FLOAT_EQ(five->getPositionY(), 300);
    drag(ccp(100, 600), ccp(300, 300));
    EXPECT_FLOAT_EQ(other->getPositionX(), 100) << "an occupied num 0 slot sends the second item home";
    EXPECT_FLOAT_EQ(five->getPositionX(), 300) << "the first stays";
    // The second item is back home and lies in no target. It does not count against the page,
    // since the judge looks at what the targets hold.
    EXPECT_TRUE(judge());

    drag(ccp(100, 600), ccp(690, 310));
    EXPECT_FLOAT_EQ(other->getPositionX(), 700) << "num -1 snaps too";
    EXPECT_FALSE(judge()) << "but must stay empty";
    drag(ccp(700, 300), ccp(1000, 700));
    EXPECT_TRUE(judge()) << "picked up again, the page is right";

    CCNode* area = element(400, 600, 200, 100);
    roles->registerPlaceholder(area, "free", -2);
    drag(ccp(100, 600), ccp(400, 600));
    EXPECT_FLOAT_EQ(other->getPositionX(), 400) << "a free area keeps the drop where it fell";
    // The item's data is "elsewhere", which is not the area's name, so it is kept but counted as
    // wrong.
    EXPECT_EQ(DynamicRoles::recordOf(area)->wrongCount, 1);
    EXPECT_FALSE(judge());
}

// A line starts at a "lineto" element, whose data is the name of the right end. An end is accepted
// whether right or wrong, and the record remembers which one, so the judge only has to compare
// names.
TEST_F(RolesTest, LinesAreReplacedOrRemoved)
{
    CCNode* from = with(role("lineto", "three", "q1"), 100, 100);
    with(role("lineend", "", "three"), 600, 100);
    with(role("lineend", "", "four"), 600, 400);
    drag(ccp(100, 100), ccp(600, 400));
    DataObject* r = DynamicRoles::recordOf(from);
    EXPECT_EQ(r->linkedName, "four");
    ASSERT_NE(r->lineSprite, nullptr);
    CCSprite* first = r->lineSprite;
    EXPECT_FALSE(judge());
    drag(ccp(100, 100), ccp(600, 100));
    EXPECT_NE(r->lineSprite, first);
    EXPECT_EQ(r->linkedName, "three");
    EXPECT_TRUE(judge());
    // Lines are children of the layer and share one z order with no other node, so counting that z
    // order shows whether a replaced line was really taken off.
    int lines = 0;
    for (unsigned i = 0; i < page->getChildrenCount(); ++i)
        if (static_cast<CCNode*>(page->getChildren()->objectAtIndex(i))->getZOrder() == DynamicRolesTags::kZLine)
            ++lines;
    EXPECT_EQ(lines, 1) << "a second line replaces the first";
    drag(ccp(100, 100), ccp(300, 600));
    EXPECT_EQ(r->lineSprite, nullptr) << "released outside every end";
    EXPECT_EQ(r->linkedName, "");
    EXPECT_FALSE(judge());
}

// No element is registered, so the inputs alone decide. The texts are compared as they stand: a
// leading zero or a trailing blank is wrong, and one wrong pair makes the whole page wrong.
TEST_F(RolesTest, InputsAreComparedExactly)
{
    EXPECT_TRUE(judge({{"12", "12"}}));
    EXPECT_FALSE(judge({{"012", "12"}}));
    EXPECT_FALSE(judge({{"12 ", "12"}}));
    EXPECT_FALSE(judge({{"12", "12"}, {"", "3"}}));
}

TEST_F(RolesTest, LinksArePressedOnTheirBackground)
{
    CCNode* link = with(role("link", "20201"), 300, 300, 100, 40);
    CCLayerColor* background = CCLayerColor::create(ccc4(255, 240, 0, 255), 180, 120);
    // The link's text box covers 250 to 350 by 280 to 320. Set off by -40 from its lower left
    // corner, the 180 by 120 background reaches from 210 to 390 and from 240 to 360, so the point
    // (215, 250) lies on it alone.
    background->setPosition(ccp(-40, -40));
    link->addChild(background, -1, DynamicRolesTags::kBackgroundColour);

    roles->touchBegan(ccp(215, 250));  // outside the text box, inside the padded background
    EXPECT_FLOAT_EQ(link->getScaleX(), 1.05f) << "pressed";
    DynamicRoles::Release away = roles->releasePressed(ccp(700, 700));
    EXPECT_EQ(away.link, nullptr) << "released outside: opens nothing";
    EXPECT_FLOAT_EQ(link->getScaleX(), 1.f) << "and its size is restored";

    roles->touchBegan(ccp(215, 250));
    EXPECT_EQ(roles->releasePressed(ccp(220, 255)).link, link);
    roles->touchBegan(ccp(500, 500));
    EXPECT_EQ(roles->releasePressed(ccp(500, 500)).link, nullptr);

    CCNode* internal = with(role("internal", "2"), 700, 300, 100, 40);
    // This element has no background child, so its own box takes the touch. It is reported in a
    // field separate from link.
    roles->touchBegan(ccp(700, 300));
    EXPECT_EQ(roles->releasePressed(ccp(700, 300)).internal, internal);
}

// A hidden element names its trigger in "data". Arming joins the pair once the elements of a step
// are built, and looks only at hidden elements of that step.
TEST_F(RolesTest, RevealTriggersAcrossStepsAndWithTheirOwnRole)
{
    // Step 0: the trigger (which also is a correct choice) and its target.
    roles->beginStep();
    CCNode* trigger = with(role("select", "1", "sun"), 100, 100);
    CCNode* hidden = with(role("hidden", "sun"), 400, 100);
    CCNode* orphan = with(role("hidden", "moon"), 400, 400);
    EXPECT_FALSE(hidden->isVisible());
    std::map<std::string, CCNode*> names = {{"sun", trigger}};
    // The name is counted first because the index operator would add an empty entry for an unknown
    // one. The map is captured by reference, so "moon", added later, is found as well.
    auto find = [&](const std::string& n) { return names.count(n) ? names[n] : nullptr; };
    roles->armRevealTriggers(find);
    EXPECT_EQ(roles->revealTargetOf(trigger), hidden);
    EXPECT_GT(trigger->numberOfRunningActions(), 0u) << "the trigger pulses";

    // Step 1 builds "moon": a hidden element of an earlier step is never armed.
    roles->beginStep();
    CCNode* moon = with(role("", "", "moon"), 700, 700);
    names["moon"] = moon;
    roles->armRevealTriggers(find);
    EXPECT_EQ(roles->revealTargetOf(moon), nullptr);
    tap(ccp(700, 700));
    EXPECT_FALSE(orphan->isVisible());

    tap(ccp(100, 100));
    EXPECT_TRUE(hidden->isVisible()) << "first tap shows";
    // The same tap did two things: it showed the target and chose the trigger. That choice is the
    // one correct answer, which is why the judge agrees next.
    EXPECT_TRUE(DynamicRoles::recordOf(trigger)->isSelected) << "the trigger keeps its own role";
    EXPECT_TRUE(judge());
    tap(ccp(100, 100));
    EXPECT_FALSE(hidden->isVisible()) << "second tap hides";
}

// Withdrawal has to undo everything an element added: its place in the lists, its share in the
// count of correct choices, and for a dropped item the count of the target it lies in.
TEST_F(RolesTest, WithdrawnElementsLeaveRolesAndCounts)
{
    CCNode* right = with(role("select", "1"), 100, 100);
    with(role("select", "0"), 300, 100);
    CCNode* slot = element(600, 500, 200, 200);
    roles->registerPlaceholder(slot, "box", 1);
    CCNode* item = with(role("drag", "box"), 100, 600, 60, 60);
    drag(ccp(100, 600), ccp(600, 500));
    EXPECT_EQ(DynamicRoles::recordOf(slot)->rightCount, 1);

    roles->withdraw(item);
    EXPECT_EQ(DynamicRoles::recordOf(slot)->rightCount, 0) << "a withdrawn item takes its count back";
    // The record is detached from the node too, so recordOf cannot hand out an old one for a node
    // that may stay on the layer.
    EXPECT_EQ(item->getUserData(), nullptr);
    roles->withdraw(right);
    EXPECT_EQ(roles->answerSelectCount(), 0);
    EXPECT_FALSE(roles->nodesOf("select")->containsObject(right));
    // The same step built anew: one correct choice, counted once.
    CCNode* again = with(role("select", "1"), 100, 100);
    EXPECT_EQ(roles->answerSelectCount(), 1);
    roles->registerPlaceholder(slot, "box", 1);  // unchanged slot still needs one
    tap(ccp(100, 100));
    EXPECT_TRUE(DynamicRoles::recordOf(again)->isSelected);
}

TEST_F(RolesTest, RotationHandleAndTurning)
{
    CCNode* wheel = with(role("rotate"), 400, 400, 100, 100);
    tap(ccp(400, 400));
    DataObject* r = DynamicRoles::recordOf(wheel);
    ASSERT_NE(r->linkedNode, nullptr) << "a tap adds the handle";
    // The handle's position depends on how it is attached to the wheel, so its centre is worked
    // out in its own coordinates and converted to the screen, where touches are given.
    const CCPoint handle = r->linkedNode->convertToWorldSpace(
        ccp(r->linkedNode->getContentSize().width / 2, r->linkedNode->getContentSize().height / 2));
    roles->touchBegan(handle);
    roles->touchMoved(ccp(400, 600), ccp(0, 100));
    // The finger is straight above the centre (400, 400). Positive rotation turns clockwise, so
    // -90 is a quarter turn to the left, which brings the wheel's right side to the top.
    EXPECT_FLOAT_EQ(wheel->getRotation(), -90.f) << "turned toward the finger above it";
    roles->touchEnded(ccp(400, 600));
    // Turned back so that the next tap meets the wheel as it was at the start. It goes to the
    // centre, because a touch on the handle would begin another turn.
    wheel->setRotation(0);
    tap(ccp(400, 400));
    EXPECT_EQ(r->linkedNode, nullptr) << "a second tap removes the handle";
}
