// The step engine over a page that records what it is asked to build:
// sequencing with gaps, the markers, stepping back, replay to a stored step
// and when the script starts.
#include <gtest/gtest.h>

#include "dynamic_support.h"
#include "learning/DynamicSteps.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;
using dynamic::element;
using dynamic::joined;
using dynamic::RecordingHost;

namespace {

// Stands in for a real page: each element becomes one empty node with the next tag, placed in the
// layer and in the list as the engine expects. Tests then recognise elements by name or tag
// without any drawing.
class RecordingPage : public DynamicSteps::Page {
public:
    RecordingPage(CCNode* layer, CCArray* all) : layer(layer), all(all) {}
    void buildElement(const Json::Value& e) override
    {
        // The tag is raised before use, so the first element built gets 100001 and the fifth
        // 100005.
        CCNode* node = CCNode::create();
        node->setTag(++tag);
        layer->addChild(node);
        all->addObject(node);
        built.push_back(e["name"].asString());
        // Only named elements reach the script's tag map. The session pointer is used unchecked,
        // so it has to be set before the engine builds a named element.
        if (!e["name"].asString().empty()) session->addNamedElement(e["name"].asString(), tag);
    }
    void beginStep() override {}
    void armRevealTriggers() override { ++armings; }
    void showSequenceHint() override { ++hints; }
    void withdrawElement(CCNode* node) override { withdrawn.push_back(node->getTag()); }
    // Tags only grow, so the last one given out is also the highest.
    int maxElementTag() const override { return tag; }
    float layoutOriginX() const override { return 171.f; }

    // Layer and list are borrowed: the page takes no reference, and the fixture keeps both alive.
    CCNode* layer;
    CCArray* all;
    // The constructor leaves this null. Each test that assigns a new page must set it again, as
    // the assignment overwrites the earlier pointer.
    DynamicScript::Session* session = nullptr;
    int tag = 100000;
    int armings = 0;
    int hints = 0;
    std::vector<std::string> built;
    std::vector<int> withdrawn;
};

// Members are destroyed in reverse order: the page goes before the session it points to, the
// session before the recording host, and the driver last.
class StepsTest : public ::testing::Test {
protected:
    StepsTest()
    {
        layer = CCLayer::create();
        // create() returns autoreleased objects, which would be gone once the pool is drained. The
        // fixture holds its own reference to both and gives it back in the destructor.
        layer->retain();
        all = CCArray::create();
        all->retain();
        driver.run(CCScene::create());
        driver.scene()->addChild(layer);
        page.session = &session;
    }
    ~StepsTest() override
    {
        all->release();
        layer->release();
    }

    // Each name is followed by a blank, the last one too, so a and b give "a b ".
    std::string builtNames() const
    {
        std::string s;
        for (const std::string& n : page.built) s += n + " ";
        return s;
    }

    numiko::testing::EngineDriver driver;
    CCLayer* layer = nullptr;
    CCArray* all = nullptr;
    RecordingHost host;
    DynamicScript::Session session;
    // Starts with null pointers because layer and list are created only in the constructor body.
    // The tests replace it before running the engine.
    RecordingPage page{nullptr, nullptr};
};

// Gives steps 0, 2 and 5 with nothing at 1, 3 and 4, mixes numbers with text and lists "e" ahead
// of earlier steps. A correct run builds "a b", then "c d", then "e"; the element at -1 belongs to
// no step that is ever opened.
Json::Value gapPage()
{
    Json::Value list(Json::arrayValue);
    list.append(element("text", "0", "a"));
    list.append(element("image", 5, "e"));
    list.append(element("text", Json::Value(), "b"));  // no "sequence": step 0
    list.append(element("text", 2, "c"));
    list.append(element("image", "2", "d"));
    list.append(element("text", -1, "never"));
    return list;
}

}  // namespace

TEST_F(StepsTest, StepsWithGapsOpenAdvanceAndGoBack)
{
    page = RecordingPage(layer, all);
    page.session = &session;
    DynamicSteps::StepEngine steps(page, layer, all, session);
    steps.setContent(gapPage());
    ASSERT_TRUE(steps.run());
    EXPECT_EQ(builtNames(), "a b ");
    EXPECT_EQ(page.hints, 1) << "elements of other steps: the hint shows at step 0";
    EXPECT_EQ(steps.currentStep(), 0);
    // Two elements and one marker. The marker is appended after the elements of its step, which is
    // how the list shows where each step ends.
    ASSERT_EQ(all->count(), 3u);
    CCNode* marker = static_cast<CCNode*>(all->lastObject());
    EXPECT_EQ(marker->getTag(), DynamicSteps::kStepMarkerTag);
    EXPECT_EQ(marker->getParent(), layer);

    steps.advance(1);
    EXPECT_EQ(builtNames(), "a b c d ") << "the gap at 1 is skipped";
    EXPECT_EQ(steps.currentStep(), 2);
    steps.advance(1);
    EXPECT_EQ(builtNames(), "a b c d e ");
    EXPECT_EQ(steps.currentStep(), 5);
    steps.advance(1);
    EXPECT_EQ(steps.currentStep(), 5) << "nothing after the last step";
    EXPECT_EQ(page.built.size(), 5u);
    // Triggers are armed once per step shown: at the opening, at 2 and at 5. The advance past the
    // end shows nothing and so arms nothing.
    EXPECT_EQ(page.armings, 3);

    // Eight children at this point: five elements and three markers.
    const unsigned before = layer->getChildrenCount();
    steps.advance(-1);
    EXPECT_EQ(steps.currentStep(), 2);
    // "e" was the fifth element built, hence tag 100005. Element and marker leave the list
    // together, taking it from 8 to 6, while the layer loses the element only after its fade.
    EXPECT_EQ(page.withdrawn, std::vector<int>({100005})) << "the step-5 element loses its roles";
    EXPECT_EQ(all->count(), 6u) << "a b m0 c d m2 remain";
    EXPECT_EQ(layer->getChildrenCount(), before - 1) << "the marker leaves at once, the element fades";
    driver.advanceSeconds(0.7f);
    EXPECT_EQ(layer->getChildrenCount(), before - 2) << "after the fade the element is gone";

    steps.advance(-1);
    EXPECT_EQ(steps.currentStep(), 0);
    steps.advance(-1);
    EXPECT_EQ(steps.currentStep(), 0) << "a step back at step 0 does nothing";
    EXPECT_EQ(all->count(), 3u);
}

TEST_F(StepsTest, SequenceGivenAsNumberOrTextMeansTheSame)
{
    EXPECT_EQ(DynamicSteps::integerOf(element("text", 3), "sequence"), 3);
    EXPECT_EQ(DynamicSteps::integerOf(element("text", "3"), "sequence"), 3);
    EXPECT_EQ(DynamicSteps::integerOf(element("text", "3abc"), "sequence"), 3);
    EXPECT_EQ(DynamicSteps::integerOf(element("text", 2.9), "sequence"), 2);
    EXPECT_EQ(DynamicSteps::integerOf(element("text", Json::Value()), "sequence"), 0);
}

// The next step is found by number and not by place in the list: 4 stands before 3 here, yet the
// advance from 2 must show 3.
TEST_F(StepsTest, OpeningOverAGapEndsOnTheBuiltStepAndBackKeepsTheFirstStep)
{
    page = RecordingPage(layer, all);
    page.session = &session;
    DynamicSteps::StepEngine steps(page, layer, all, session);
    Json::Value list(Json::arrayValue);
    list.append(element("text", 2, "c"));
    list.append(element("text", 4, "e"));
    list.append(element("text", 3, "d"));
    steps.setContent(list);
    ASSERT_TRUE(steps.run());
    EXPECT_EQ(steps.currentStep(), 2) << "opening onto an empty step 0 ends on step 2";
    // The engine must not go back to the empty step 0 it passed over while opening, as that would
    // leave the page blank.
    steps.advance(-1);
    EXPECT_EQ(steps.currentStep(), 2) << "the first shown step has no earlier step";
    EXPECT_EQ(builtNames(), "c ");
    steps.advance(1);
    EXPECT_EQ(steps.currentStep(), 3) << "an advance right after the opening shows step 3";
    EXPECT_EQ(builtNames(), "c d ");
}

TEST_F(StepsTest, ReplayReachesTheStoredStepAndStopsAtTheLast)
{
    struct Case {
        int restore;
        int expectedStep;
        std::string expectedBuilt;
    } cases[] = {
        {2, 2, "a b c d "}, {5, 5, "a b c d e "}, {9, 5, "a b c d e "},  // beyond the last step: stops there
    };
    for (const Case& c : cases) {
        // All rows share one layer and one list, so nodes and markers of the row before have to go
        // first. The new page also restarts tags and records.
        all->removeAllObjects();
        layer->removeAllChildren();
        page = RecordingPage(layer, all);
        page.session = &session;
        DynamicSteps::StepEngine steps(page, layer, all, session);
        steps.setContent(gapPage());
        steps.setRestoreStep(c.restore);
        steps.run();
        EXPECT_EQ(steps.currentStep(), c.expectedStep) << "restore " << c.restore;
        EXPECT_EQ(builtNames(), c.expectedBuilt) << "restore " << c.restore;
        // The target returns to 0 once the replay is over, so that later advances count as
        // ordinary ones.
        EXPECT_EQ(steps.restoreTarget(), 0);
        steps.advance(-1);
        EXPECT_LT(steps.currentStep(), c.expectedStep) << "a step back after replay, restore " << c.restore;
    }
}

// The first widget stands ahead of "ball" in the document, but its code may refer to it. The
// script therefore starts only when the whole step is built; the map already holds "ball", while
// "late" of step 1 is absent.
TEST_F(StepsTest, WidgetCodeOfAStepStartsTheScriptAfterItsElements)
{
    page = RecordingPage(layer, all);
    page.session = &session;
    DynamicSteps::StepEngine steps(page, layer, all, session);
    Json::Value list(Json::arrayValue);
    list.append(element("widget", 0, "", "a()"));
    list.append(element("image", 0, "ball"));
    list.append(element("widget", 0, "", "b()"));
    list.append(element("text", 1, "late"));
    steps.setContent(list);
    steps.run();
    // The tag 100001 for "ball" also shows that widgets are not built as elements, since the one
    // before it would otherwise have used up that number.
    EXPECT_EQ(joined(host.calls),
              "[reset][run global.js][__name_tag_map[\"ball\"] = 100001;__max_element_tag = 100001;__originX = 171;]"
              "[a();b();]");
    host.calls.clear();
    steps.advance(1);
    EXPECT_TRUE(host.calls.empty()) << "a step without widgets starts nothing: " << joined(host.calls);
}

// The named elements of all three steps are registered with the session, yet the host must see no
// call, not even a reset.
TEST_F(StepsTest, APageWithoutWidgetsNeverEvaluates)
{
    page = RecordingPage(layer, all);
    page.session = &session;
    DynamicSteps::StepEngine steps(page, layer, all, session);
    steps.setContent(gapPage());
    steps.run();
    steps.advance(1);
    steps.advance(1);
    EXPECT_TRUE(host.calls.empty()) << joined(host.calls);
    EXPECT_FALSE(session.isActive());
}
