// A dynamic page as it runs: what reaches its script and when, the draw rule,
// courseware paging with dots and steps, internal and practice links with
// the way back and its replay, the back button, and the tool panel.
#include <algorithm>
#include <atomic>
#include <chrono>

#include <js/Conversions.h>

#include "app/MEMessageBox.h"
#include "classroom/TeacherCoursewareList.h"
#include "database/DBService.h"
#include "dynamic_support.h"
#include "learning/DynamicNavigation.h"
#include "learning/DynamicPageFlow.h"
#include "learning/PracticeTargets.h"
#include "learning/SectionScene.h"
#include "learning/Tem_Dynamic.h"
#include "app/AppScriptNatives.h"
#include "script/ScriptingCore.h"
#include "script/jsb_cocos2dx.h"
#include "templates_support.h"
#include "tools/Tools_Calculator.h"

using namespace cocos2d;
using dynamic::joined;
using dynamic::RecordingHost;

namespace {

// Builds a practice document of template 8 with one question per string in contents. Question ids
// follow the practice id: the first is 2025101, the second 2025102. courseware goes in as the
// string "1" or "0", and the paging tests pass "1".
Json::Value pagesPractice(const std::vector<std::string>& contents, const std::string& courseware)
{
    Json::Value p;
    p["practice_id"] = "20251";
    p["practice_name"] = "Fraction pages";
    p["template_id"] = "8";
    p["game_id"] = "0";
    p["style_id"] = "1";
    p["transition_id"] = "0";
    p["demo"] = "";
    p["is_courseware"] = courseware;
    p["widget_description_id"] = "0";
    p["widget_content_id"] = "0";
    // Set to an array up front, so a call with no contents still gives an empty list and not a
    // null value.
    p["questions"] = Json::Value(Json::arrayValue);
    int n = 0;
    for (const std::string& c : contents) {
        Json::Value q;
        q["question_id"] = std::to_string(2025100 + ++n);
        q["content"] = c;
        q["images"] = "";
        q["demo"] = "";
        p["questions"].append(q);
    }
    return p;
}

// Writes one text element as JSON by joining strings. Nothing is escaped, so name must hold no
// quotes or backslashes. name is also the shown value, which lets the tests find an element by it.
// sequence is the step at which the element appears, and extra is put in before the closing brace,
// so it must start with a comma, as in ,"operation":"link".
std::string text(const std::string& sequence, const std::string& name, int left, int top, const std::string& extra = "")
{
    return "{\"type\":\"text\",\"sequence\":\"" + sequence + "\",\"name\":\"" + name + "\",\"value\":\"" + name +
           "\",\"color\":\"000000\",\"size\":30,\"width\":\"160\",\"left\":" + std::to_string(left) +
           ",\"top\":" + std::to_string(top) + extra + "}";
}

class FlowTest : public templates::TemplateTest {
protected:
    // Gives each test a new notification layer, so dots drawn by an earlier test cannot be
    // counted. The two stored numbers are the return point of a practice link. They outlive a
    // page, and a step left over from another test would be replayed on the next page opened.
    FlowTest()
    {
        notification = CCLayer::create();
        CCDirector::sharedDirector()->setNotificationNode(notification);
        Utils::base_int_encode("classroomsequence", 0);
        Utils::base_int_encode("classroompage", 0);
    }
    // index counts from 1, as the page numbers in internal links do.
    Tem_Dynamic* openPage(const Json::Value& practice, int index = 1) { return open<Tem_Dynamic>(practice, index); }
    // Waits for the page scene to settle and returns its page.
    Tem_Dynamic* settle(float seconds = 1.5f)
    {
        driver.advanceSeconds(seconds);
        return driver.findRunning<Tem_Dynamic>();
    }
    // Counts only direct children of the notification layer. The dots hang there and not on the
    // page, so a page that goes away has to remove them itself.
    int dotCount(int tag) const
    {
        int n = 0;
        for (unsigned i = 0; i < notification->getChildrenCount(); ++i)
            if (static_cast<CCNode*>(notification->getChildren()->objectAtIndex(i))->getTag() == tag) ++n;
        return n;
    }
    // Gives the node's center in the coordinates the driver's touches use, so the result can be
    // passed straight to tap or drag.
    CCPoint screenOf(CCNode* node) { return driver.worldCenter(node); }

    // Plain pointer: the director holds the layer from setNotificationNode on.
    CCLayer* notification = nullptr;
};

// The program's script host, as the application sets it up.
void useProgramScriptHost()
{
    // Lives as long as the process, since several tests call this function and the three callbacks
    // should be added to the shared ScriptingCore once.
    static bool registered = false;
    ScriptingCore* scripts = ScriptingCore::getInstance();
    if (!registered) {
        for (sc_register_sth callback :
             {register_all_cocos2dx, register_cocos2dx_js_extensions, registerAppScriptFunctions})
            scripts->addRegisterCallback(callback);
        registered = true;
    }
    CCFileUtils::sharedFileUtils()->addSearchPath(NUMIKO_SOURCE_DIR "/resource/local/js");
}

// Page one has an element at each of the steps 0, 1 and 2, so it can be stepped through. The other
// two have step 0 only and serve as targets for page turns.
const std::string kThreePages[] = {
    "[" + text("0", "one", 100, 100) + "," + text("1", "one-b", 100, 300) + "," + text("2", "one-c", 100, 500) + "]",
    "[" + text("0", "two", 100, 100) + "]",
    "[" + text("0", "three", 100, 100) + "]",
};

}  // namespace

TEST_F(FlowTest, ScriptGetsItsTextsAndThePageDrawsEveryFrame)
{
    // Has to exist before the page opens, because the first calls are made while the page is being
    // built.
    RecordingHost host;
    // The two widgets give their sequence differently, one as the number 0 and one not at all.
    // Both count as step 0, and their code is joined in document order into the single call
    // start();go();.
    const std::string content =
        "[" + text("0", "ball", 300, 300) +
        ",{\"type\":\"widget\",\"sequence\":0,\"value\":\"start()\"},{\"type\":\"widget\",\"value\":\"go()\"}]";
    Tem_Dynamic* page = openPage(pagesPractice({content}, "0"));
    ASSERT_NE(page, nullptr);
    // An assertion and not an expectation, as the lines below index the first five calls.
    ASSERT_GE(host.calls.size(), 5u) << joined(host.calls);
    EXPECT_EQ(host.calls[0], "reset");
    EXPECT_EQ(host.calls[1], "run global.js");
    // The name map has to reach the script before the widgets' code, which may look elements up by
    // name. The first element gets tag 100001, and the highest tag in use is sent along with it.
    EXPECT_EQ(host.calls[2], "__name_tag_map[\"ball\"] = 100001;__max_element_tag = 100001;__originX = " +
                                 DynamicScript::real(designOffsetX) + ";");
    EXPECT_EQ(host.calls[3], "start();go();");
    // enter comes after the page's own code, so handlers which that code sets are in place by
    // then.
    EXPECT_EQ(host.calls[4], "Numiko.enter();");
    EXPECT_TRUE(page->drawsEveryFrame()) << "a running script gets draw every frame";

    // Drops the calls made while opening, so that the two counts below belong to the two frames
    // advanced here.
    host.calls.clear();
    driver.advance(2);
    int updates = 0, draws = 0;
    for (const std::string& c : host.calls) {
        // The update call carries an argument that varies, so only its beginning is compared,
        // while the draw call is compared whole.
        updates += c.rfind("Numiko.update(", 0) == 0;
        draws += c == "Numiko.draw();";
    }
    EXPECT_GE(updates, 2) << joined(host.calls);
    EXPECT_GE(draws, 2) << joined(host.calls);

    // A touch on the tool panel's arrow opens the panel and is not forwarded.
    driver.advanceSeconds(1.f);
    CCNode* panel = page->getChildByTag(DynamicNavigation::kTagToolPanel);
    ASSERT_NE(panel, nullptr);
    host.calls.clear();
    driver.tap(screenOf(panel->getChildByTag(DynamicNavigation::kTagToolArrow)));
    for (const std::string& c : host.calls) EXPECT_EQ(c.find("touchesBegan"), std::string::npos) << c;
    // Waits out the slide, since the panel's state is asked for once it has come to rest.
    driver.advanceSeconds(0.7f);
    EXPECT_TRUE(DynamicNavigation::toolPanelOpen(panel));

    host.calls.clear();
    driver.touchDown(ccp(600, 100), 0);
    bool began = false;
    // Update and draw calls may stand around the touch in the record, so the whole list is
    // searched. The text must match exactly: the touch arrives as an array of one, with the same x
    // and y the driver sent and id 0.
    for (const std::string& c : host.calls)
        began |= c ==
                 "var touches = new Array();var touch = {};touch.x = 600;touch.y = 100;touch.id = 0;"
                 "touches.push(touch);Numiko.touchesBegan(touches);";
    EXPECT_TRUE(began) << joined(host.calls);
    driver.touchUp(ccp(600, 100), 0);
}

// With no widget on the page the host hears nothing at all, not even the reset or global.js, and
// neither touches nor frames change that.
TEST_F(FlowTest, APageWithoutWidgetsSendsNothing)
{
    RecordingHost host;
    Tem_Dynamic* page = openPage(pagesPractice({kThreePages[0]}, "0"));
    ASSERT_NE(page, nullptr);
    driver.tap(ccp(300, 300));
    driver.advance(3);
    EXPECT_TRUE(host.calls.empty()) << joined(host.calls);
    EXPECT_FALSE(page->drawsEveryFrame());
}

// A question page with nothing moving lets the loop sleep; a running script
// gets its update on every frame.
TEST_F(FlowTest, OnlyAPageWithARunningScriptKeepsTheLoopAwake)
{
    RecordingHost host;
    const std::string scripted = "[" + text("0", "ball", 300, 300) + ",{\"type\":\"widget\",\"value\":\"go()\"}]";
    // Both cases are plain text pages that differ only in the widget, so a difference in idle wait
    // comes from the script.
    struct Case {
        const char* name;
        std::string content;
        bool awake;
    };
    for (const Case& c : {Case{"without a script", kThreePages[1], false}, Case{"with a script", scripted, true}}) {
        Tem_Dynamic* page = openPage(pagesPractice({c.content}, "0"));
        ASSERT_NE(page, nullptr) << c.name;
        page = settle(3.f);  // the page's opening moves are over
        ASSERT_NE(page, nullptr) << c.name;
        // An idle wait of 0 means the next frame is due at once. Any other value lets the loop
        // sleep.
        const double wait = CCDirector::sharedDirector()->getIdleWait();
        if (c.awake)
            EXPECT_EQ(wait, 0.0) << "a page " << c.name << " should run every frame, idle wait " << wait;
        else
            EXPECT_NE(wait, 0.0) << "a page " << c.name << " should let the loop sleep, idle wait " << wait;
    }
}

TEST_F(FlowTest, CoursewareSwipesPagesAndSteps)
{
    RecordingHost host;
    const Json::Value practice = pagesPractice({kThreePages[0], kThreePages[1], kThreePages[2]}, "1");
    Tem_Dynamic* page = openPage(practice, 1);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(isCoursewarePage);
    // The selected dot is a node of its own beside the ordinary ones, so three pages give three
    // dots plus one, four children in all.
    EXPECT_EQ(dotCount(DynamicNavigation::kTagPageDot), 3);
    EXPECT_EQ(dotCount(DynamicNavigation::kTagPageDotSelected), 1);

    driver.drag(ccp(600, 600), ccp(700, 600));  // finger right on page 1: nothing before it
    page = settle();
    EXPECT_EQ(page->getQuestionIndex(), 1);

    // The longer axis decides. Here 70 down beats 65 left, so this is a step and not a page turn,
    // and down means forward.
    driver.drag(ccp(700, 600), ccp(635, 530));  // 65 left, 70 down: a step
    // A short wait is enough, as the step is counted at once and the page is not replaced.
    page = settle(0.2f);
    EXPECT_EQ(page->getCurrentStep(), 1);
    EXPECT_NE(page->findElementByName("one-b"), nullptr);
    driver.drag(ccp(700, 600), ccp(700, 680));  // up: the step back
    // The element of the step left behind fades first and is removed afterwards, so looking for it
    // right after the drag would still find it.
    driver.advanceSeconds(0.7f);
    EXPECT_EQ(page->getCurrentStep(), 0);
    EXPECT_EQ(page->findElementByName("one-b"), nullptr) << "faded out and removed";

    // The mirror of the first diagonal swipe: 70 left beats 65 down. The delta is the finger's
    // movement with its sign turned, +70, which leads from page 1 to page 2.
    driver.drag(ccp(700, 600), ccp(630, 535));  // 70 left, 65 down: the next page
    page = settle();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getQuestionIndex(), 2);
    EXPECT_EQ(dotCount(DynamicNavigation::kTagPageDot), 3) << "one set of dots";
    // The selected dot sits over the dot of the current page. For page 2 of 3 that is the middle
    // one, at half the screen width.
    CCNode* selected = notification->getChildByTag(DynamicNavigation::kTagPageDotSelected);
    ASSERT_NE(selected, nullptr);
    EXPECT_FLOAT_EQ(selected->getPositionX(), screenWidth / 2) << "the second dot is selected";

    driver.drag(ccp(600, 600), ccp(550, 550));  // 50 and 50: nothing
    page = settle();
    EXPECT_EQ(page->getQuestionIndex(), 2);
}

TEST_F(FlowTest, TheToolArrowAfterASwipeOpensTheToolsAndKeepsThePage)
{
    const Json::Value practice = pagesPractice({kThreePages[0], kThreePages[1], kThreePages[2]}, "1");
    // Opened on the middle page, so a wrong page turn shows in either direction. On the first or
    // last page one of them would be refused and go unnoticed.
    Tem_Dynamic* page = openPage(practice, 2);
    ASSERT_NE(page, nullptr);
    page = settle();
    CCNode* panel = page->getChildByTag(DynamicNavigation::kTagToolPanel);
    ASSERT_NE(panel, nullptr);
    // Measured once, while the panel is shut. The arrow moves with the panel, so the point holds
    // for the next swipe only because each round ends by shutting the panel again.
    const CCPoint arrow = screenOf(panel->getChildByTag(DynamicNavigation::kTagToolArrow));
    struct Swipe {
        CCPoint from, to;
        const char* what;
    };
    // A swipe that changes nothing (too short) and one up (a step back at
    // step 0 does nothing): each leaves a swipe's start and move behind.
    for (const Swipe& s :
         {Swipe{ccp(600, 600), ccp(650, 640), "a short swipe"}, Swipe{ccp(700, 500), ccp(700, 640), "a swipe up"}}) {
        driver.drag(s.from, s.to);
        // The page and its panel are looked up again after each wait, since a page turn would put
        // a new page in place of the old one.
        page = settle(0.3f);
        ASSERT_EQ(page->getQuestionIndex(), 2) << s.what;
        panel = page->getChildByTag(DynamicNavigation::kTagToolPanel);
        ASSERT_NE(panel, nullptr) << s.what;
        // Remembered so that the check asks for a change of state and does not depend on how the
        // panel stood before.
        const bool wasOpen = DynamicNavigation::toolPanelOpen(panel);
        driver.tap(arrow);
        page = settle(0.7f);
        ASSERT_NE(page, nullptr) << s.what;
        EXPECT_EQ(page->getQuestionIndex(), 2) << "the arrow turned the page after " << s.what;
        panel = page->getChildByTag(DynamicNavigation::kTagToolPanel);
        ASSERT_NE(panel, nullptr) << s.what;
        EXPECT_NE(DynamicNavigation::toolPanelOpen(panel), wasOpen)
            << "the arrow did not move the tools after " << s.what;
        // Shuts the panel for the next round. The arrow's place is worked out anew here because
        // the open panel has carried it along.
        if (DynamicNavigation::toolPanelOpen(panel)) {
            driver.tap(screenOf(panel->getChildByTag(DynamicNavigation::kTagToolArrow)));
            page = settle(0.7f);
        }
    }
}

TEST_F(FlowTest, InternalLinksOpenValidPagesOnly)
{
    // Both links stand on step 0, so they can be tapped without stepping. Their data is the page
    // number as a string: 9 lies beyond the three pages, 3 is the last valid one.
    const std::string first = "[" + text("0", "to3", 100, 100, ",\"operation\":\"internal\",\"data\":\"3\"") + "," +
                              text("0", "to9", 100, 400, ",\"operation\":\"internal\",\"data\":\"9\"") + "]";
    const Json::Value practice = pagesPractice({first, kThreePages[1], kThreePages[2]}, "1");
    Tem_Dynamic* page = openPage(practice, 1);
    ASSERT_NE(page, nullptr);
    driver.tap(screenOf(page->findElementByName("to9")));
    page = settle();
    EXPECT_EQ(page->getQuestionIndex(), 1) << "page 9 of 3 is refused";
    // The refusal is also logged, which tells a refused link from a tap that missed its element.
    EXPECT_TRUE(driver.logContains("refused"));
    driver.tap(screenOf(page->findElementByName("to3")));
    page = settle();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getQuestionIndex(), 3);
}

// Follows a link out of page 2 at step 2 and comes back. On the way out the courseware document is
// set aside and page and step are stored. On the way back they are used to rebuild the page as it
// was left.
TEST_F(FlowTest, PracticeLinkAndTheWayBackReplaysTheStep)
{
    Json::Value linked = templates::practiceOf(3, {{"1|2|3", "2"}});
    linked["practice_id"] = "20290";
    // The linked practice is stored as JSON text under its id, which is where a link's data
    // points.
    DBService::syn_practice_insert(
        {{"practice_id", "20290"}, {"practice_name", "Linked"}, {"data", Json::FastWriter().write(linked)}});
    Json::Value unknownGame = linked;
    // The document now has both template 3 and game 3 set, a combination the link plan refuses.
    unknownGame["game_id"] = "3";
    DBService::syn_practice_insert(
        {{"practice_id", "20291"}, {"practice_name", "No game"}, {"data", Json::FastWriter().write(unknownGame)}});

    // The links appear only at step 2, so the way back can show them only if the steps were
    // replayed. Id 77777 is not stored by this test and stands for a link to nothing.
    const std::string first = "[" + text("0", "one", 100, 100) + "," + text("1", "one-b", 100, 250) + "," +
                              text("2", "go", 100, 400, ",\"operation\":\"link\",\"data\":\"20290\"") + "," +
                              text("2", "nogame", 500, 400, ",\"operation\":\"link\",\"data\":\"20291\"") + "," +
                              text("2", "missing", 500, 600, ",\"operation\":\"link\",\"data\":\"77777\"") + "]";
    // The page with the links is the second one, so the stored page 2 cannot be mistaken for the
    // cleared value 0.
    const Json::Value practice = pagesPractice({kThreePages[1], first}, "1");
    Tem_Dynamic* page = openPage(practice, 2);
    ASSERT_NE(page, nullptr);
    page->advanceStep(1);
    page->advanceStep(1);
    ASSERT_EQ(page->getCurrentStep(), 2);
    // Lets the elements of the new steps finish appearing before their places on screen are used
    // for taps.
    driver.advanceSeconds(0.6f);

    // Each string is both the element's name and the label in a failure message. A refused link
    // must leave everything alone: the same page object, the same document, no return point.
    for (const char* refused : {"nogame", "missing"}) {
        driver.tap(screenOf(page->findElementByName(refused)));
        driver.advanceSeconds(1.5f);
        EXPECT_EQ(driver.findRunning<Tem_Dynamic>(), page) << refused << " leaves the page in place";
        EXPECT_EQ(practiceDocument["practice_id"].asString(), "20251") << refused;
        EXPECT_EQ(Utils::base_int_decode("classroompage", 0), 0) << refused << ": no return point stored";
    }

    driver.tap(screenOf(page->findElementByName("go")));
    driver.advanceSeconds(1.5f);
    SelectTextLayer* choice = driver.findRunning<SelectTextLayer>();
    ASSERT_NE(choice, nullptr) << "the linked template opened";
    EXPECT_EQ(practiceDocument["practice_id"].asString(), "20290");
    // The document in use is now the linked one, and the courseware waits in the saved one until
    // the way back.
    EXPECT_EQ(savedPracticeDocument["practice_id"].asString(), "20251");
    EXPECT_EQ(Utils::base_int_decode("classroompage", 0), 2);
    // Step 2 was current when the link was tapped, and it is stored beside the page number.
    EXPECT_EQ(Utils::base_int_decode("classroomsequence", 0), 2);
    EXPECT_EQ(notification->getChildrenCount(), 0u) << "the dots left with the page";

    choice->onBack(nullptr);  // the template's way back to the courseware page
    page = settle();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getQuestionIndex(), 2);
    EXPECT_EQ(page->getCurrentStep(), 2) << "steps 0 to 2 rebuilt";
    EXPECT_NE(page->findElementByName("go"), nullptr);
    // The stored step is cleared by the replay. Otherwise the next page opened would also start at
    // step 2.
    EXPECT_EQ(Utils::base_int_decode("classroomsequence", 0), 0) << "the replay is used once";
}

// Three ways the back button can end: in the section list for a book, on the same page when no
// target screen is installed, and in the teacher's courseware list.
TEST_F(FlowTest, BackButtonOfABookCoursewareGoesToTheSectionList)
{
    chapterDocument = screens::chapter("Numbers", {1});
    PracticeMode = PRACTICE_MODE_BOOK;
    Tem_Dynamic* page = openPage(pagesPractice({kThreePages[0], kThreePages[1]}, "1"), 2);
    ASSERT_NE(page, nullptr);
    // Stands for a step left by an earlier link. Leaving the courseware must set it back to 0.
    Utils::base_int_encode("classroomsequence", 4);
    page->onBackButton(nullptr);
    driver.advanceSeconds(1.f);
    EXPECT_NE(driver.findRunning<SectionScene>(), nullptr);
    EXPECT_EQ(Utils::base_int_decode("classroomsequence", 9), 0);
    EXPECT_EQ(notification->getChildrenCount(), 0u);
    EXPECT_FALSE(isCoursewarePage) << "left the courseware";

    // Other modes lead to their practice list; where the program has none,
    // the page stays.
    PracticeMode = PRACTICE_MODE_OWN_COURSEWARE;
    // A copy of the installed table, kept so that it can be put back. Only the teacher's list is
    // taken out of the second copy, so that one route has nowhere to go.
    const PracticeTargets::Table whole = PracticeTargets::table();
    PracticeTargets::Table without = whole;
    without.screens.teacherCoursewareList = nullptr;
    PracticeTargets::install(without);
    page = openPage(pagesPractice({kThreePages[0]}, "1"), 1);
    page->onBackButton(nullptr);
    driver.advanceSeconds(1.f);
    // Put back before the last part, which needs the same route to work again.
    PracticeTargets::install(whole);
    EXPECT_EQ(driver.findRunning<Tem_Dynamic>(), page);
    EXPECT_EQ(notification->getChildrenCount(), 2u) << "the page keeps its dot and its selected dot";

    page = openPage(pagesPractice({kThreePages[0]}, "1"), 1);
    page->onBackButton(nullptr);
    driver.advanceSeconds(1.f);
    EXPECT_NE(driver.findRunning<TeacherCoursewareList>(), nullptr);
    EXPECT_EQ(notification->getChildrenCount(), 0u) << "the dots left with the page";
}

TEST_F(FlowTest, CalculatorButtonShowsAndRemoves)
{
    Tem_Dynamic* page = openPage(pagesPractice({kThreePages[0]}, "0"));
    ASSERT_NE(page, nullptr);
    driver.advanceSeconds(1.f);
    CCNode* panel = page->getChildByTag(DynamicNavigation::kTagToolPanel);
    ASSERT_NE(panel, nullptr);
    // The menu with the tool buttons is the panel's first child, so the button has to be looked up
    // there and not on the panel.
    CCNode* menu = static_cast<CCNode*>(panel->getChildren()->objectAtIndex(0));
    CCNode* button = menu->getChildByTag(DynamicNavigation::kTagToolCalculator);
    // Called directly with the button as sender, as a menu item would do. The button and the
    // calculator share one tag but have different parents, so the lookup on the page finds only
    // the calculator.
    page->onToolButton(button);
    CCNode* calculator = page->getChildByTag(DynamicNavigation::kTagToolCalculator);
    ASSERT_NE(calculator, nullptr);
    EXPECT_EQ(calculator->getZOrder(), 500101);
    // A second press removes the calculator at once, and no frame has to pass before the check.
    page->onToolButton(button);
    EXPECT_EQ(page->getChildByTag(DynamicNavigation::kTagToolCalculator), nullptr);
}

TEST_F(FlowTest, RealScriptMovesAnElementWhenDragged)
{
    // The script keeps held in its closure: a touch has to begin on the ball before moves place
    // it, and the end of the touch lets it go.
    const std::string widget =
        "(function(){var held=false;"
        "Numiko.on('touchesBegan',function(t){held=hitElement('ball',t[0]);});"
        "Numiko.on('touchesMoved',function(t){if(held)placeElementAtScreen('ball',t[0].x,t[0].y);});"
        "Numiko.on('touchesEnded',function(t){held=false;});})()";
    // Written by the JSON writer and not by hand, since script code is free to contain characters
    // that need escaping.
    Json::Value widgetElement;
    widgetElement["type"] = "widget";
    widgetElement["value"] = widget;
    const std::string content = "[" + text("0", "ball", 300, 300) + "," + Json::FastWriter().write(widgetElement) + "]";
    useProgramScriptHost();
    dynamic::RuntimeShutdown shutdown;
    Tem_Dynamic* page = openPage(pagesPractice({content}, "0"));
    ASSERT_NE(page, nullptr);
    CCNode* ball = page->findElementByName("ball");
    ASSERT_NE(ball, nullptr);
    // The drag starts at the ball's center, so placing the ball at the finger must move that
    // center by the finger's own way, 200 right and 100 down.
    const CCPoint from = screenOf(ball);
    driver.drag(from, ccp(from.x + 200, from.y - 100), 6);
    driver.advance(2);
    // Collected for the failure message, where an error raised in the script would otherwise not
    // be seen.
    std::string log;
    for (const std::string& line : driver.log()) log += line + "\n";
    EXPECT_NEAR(screenOf(ball).x, from.x + 200, 1.f) << log;
    EXPECT_NEAR(screenOf(ball).y, from.y - 100, 1.f);
}

TEST_F(FlowTest, AScriptThatNeverReturnsEndsItsPageAndTheNextPageRuns)
{
    useProgramScriptHost();
    dynamic::RuntimeShutdown shutdown;
    ScriptingCore* scripts = ScriptingCore::getInstance();
    // One second keeps the three endless loops short. The message checked below names this number,
    // so the two must change together.
    scripts->setRunTimeLimit(std::chrono::milliseconds(1000));
    auto widget = [](const std::string& code) {
        Json::Value w;
        w["type"] = "widget";
        w["value"] = code;
        return Json::FastWriter().write(w);
    };
    // The loop starts at three different moments: while the page is set up, on the tap, and on the
    // third update. Each script first sends a line to the log, which proves that it ran before it
    // was stopped.
    struct Case {
        const char* where;
        std::string code;
    } cases[] = {
        {"at step 0", "sendToProgram('first page'); while (true) {}"},
        {"in a touch handler",
         "sendToProgram('first page'); Numiko.on('touchesBegan', function () { while (true) {} });"},
        {"in a frame handler",
         "sendToProgram('first page'); var n = 0; Numiko.on('update', function () { if (++n == 3) while (true) {} });"},
    };
    for (const Case& c : cases) {
        const std::string first = "[" + text("0", "ball", 300, 300) + "," + widget(c.code) + "]";
        // The second page's script asks for its own element, so the logged "second page true"
        // shows that both the script and the new page's name map work.
        const std::string second = "[" + text("0", "two", 300, 300) + "," +
                                   widget("sendToProgram('second page ' + (getElement('two') != null));") + "]";
        Tem_Dynamic* page = openPage(pagesPractice({first, second}, "1"));
        ASSERT_NE(page, nullptr) << c.where;
        driver.advance(3);
        // The tap sets off the touch case. In the other cases it lands on a page whose script may
        // already be stopped, which must do no harm.
        driver.tap(screenOf(page->findElementByName("ball")));
        driver.advance(3);
        EXPECT_TRUE(driver.logContains("Data from js: first page")) << c.where;
        EXPECT_TRUE(driver.logContains("JS: a script ran longer than 1000 ms and was stopped")) << c.where;
        CCNode* box = page->getChildByTag(DynamicPageFlow::kTagScriptStopped);
        ASSERT_NE(dynamic_cast<MEMessageBox*>(box), nullptr) << c.where << ": the page says it cannot run";
        EXPECT_EQ(driver.findRunning<Tem_Dynamic>(), page) << c.where << ": the page stays, with its way back";

        // OK closes the message; nothing of the stopped script runs again.
        MEMessageBox* message = static_cast<MEMessageBox*>(box);
        driver.tap(driver.worldCenter(message->getOkButton()));
        driver.advance(3);
        EXPECT_EQ(page->getChildByTag(DynamicPageFlow::kTagScriptStopped), nullptr) << c.where;
        // Exactly one stop is logged, so neither the frames after the tap nor those after OK
        // entered the script again.
        EXPECT_EQ(driver.logCount("JS: a script ran longer than 1000 ms and was stopped"), 1u) << c.where;

        // The next page's script runs as any other.
        Tem_Dynamic* next = openPage(pagesPractice({first, second}, "1"), 2);
        ASSERT_NE(next, nullptr) << c.where;
        driver.advance(3);
        EXPECT_TRUE(driver.logContains("Data from js: second page true")) << c.where;
        // Opening the next page clears the stopped state, which belongs to the page and not to the
        // script host.
        EXPECT_FALSE(scripts->isStopped()) << c.where;
        // The next case looks for the same messages and counts one of them, so it must start with
        // an empty log.
        driver.clearLog();
    }
    scripts->setRunTimeLimit(ScriptingCore::kDefaultRunTimeLimit);
}

namespace {
// The scripts' CPU clock, driven by the page's own script: __spendCpu(ms)
// takes ms of it, so the page's frames cost the same on any machine.
std::atomic<long long> gPageCpuNs{0};

// Adds the given milliseconds to the counter as nanoseconds: 250 becomes 250000000. No real time
// passes. When the argument cannot be turned into a number, false tells the engine that an
// exception is pending.
bool js_pageSpendCpu(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    double ms = 0;
    if (!JS::ToNumber(cx, args.get(0), &ms)) return false;
    gPageCpuNs += static_cast<long long>(ms * 1e6);
    args.rval().setUndefined();
    return true;
}

// Has the form addRegisterCallback takes, so the function is defined on the global object handed
// in.
void registerPageSpendCpu(JSContext* cx, JS::HandleObject global)
{
    ScriptingCore::defineNativeFunction(cx, global, "__spendCpu", js_pageSpendCpu, 1);
}
}  // namespace

TEST_F(FlowTest, HandlersThatEachReturnInTimeButTakeMostOfTheTimeEndTheirPage)
{
    // Every call returns well before the run-time limit, yet together they
    // hold the program under ten frames a second: 250 ms calls on every
    // frame, or on every other one, stop the script within about two seconds
    // of its own time, though the driver's frames each count 20 ms whatever
    // the calls took. A slow start alone does not.
    useProgramScriptHost();
    ScriptingCore* scripts = ScriptingCore::getInstance();
    // Must come before the first page opens, as one of the scripts calls __spendCpu while it
    // loads.
    scripts->addRegisterCallback(registerPageSpendCpu);
    scripts->setCpuClock([] { return std::chrono::nanoseconds(gPageCpuNs.load()); });
    // Gives back the normal clock however the test ends, also when an assertion returns early.
    // Locals are destroyed in reverse order, so shutdown, declared later, goes before this one.
    struct ThreadClock {
        ~ThreadClock() { ScriptingCore::getInstance()->setCpuClock(nullptr); }
    } threadClock;
    dynamic::RuntimeShutdown shutdown;
    auto widget = [](const std::string& code) {
        Json::Value w;
        w["type"] = "widget";
        w["value"] = code;
        return Json::FastWriter().write(w);
    };
    // Logs before it spends, so the number of log lines is the number of calls. On every frame it
    // costs 250 ms a frame, on every other frame 125 ms, and both are over the 100 ms the stop
    // message names.
    const std::string busy = "function busy() { sendToProgram('busy call'); __spendCpu(250); }";
    struct Case {
        const char* where;
        std::string code;
        bool tapping;
        bool stopped;
    } cases[] = {
        {"a frame handler", busy + "Numiko.on('update', busy);", false, true},
        {"a node timer", busy + "getElement('ball').schedule(busy, 0);", false, true},
        {"a touch handler", busy + "Numiko.on('touchesBegan', busy);", true, true},
        // One slow start fills a single window: the page goes on.
        {"a slow start only", "__spendCpu(1500); var n = 0; Numiko.on('update', function () { n++; });", false, false},
    };
    for (const Case& c : cases) {
        driver.clearLog();
        const std::string first = "[" + text("0", "ball", 300, 300) + "," + widget(c.code) + "]";
        Tem_Dynamic* page = openPage(pagesPractice({first}, "1"));
        ASSERT_NE(page, nullptr) << c.where;
        int frames = 0;
        // Ends at the stop or after about 150 frames. The bound is what lets the case that must
        // not be stopped come to an end.
        while (frames < 150 && !scripts->isStopped()) {
            if (c.tapping && page->findElementByName("ball")) {
                driver.tap(screenOf(page->findElementByName("ball")));
                // A tap is counted as two frames, so the touch handler runs on every other one.
                frames += 2;
            } else {
                driver.advance(1);
                ++frames;
            }
        }
        const auto calls = driver.logCount("Data from js: busy call");
        if (!c.stopped) {
            EXPECT_FALSE(scripts->isStopped()) << c.where;
            EXPECT_EQ(page->getChildByTag(DynamicPageFlow::kTagScriptStopped), nullptr) << c.where;
            continue;
        }
        // Tells this stop from the one for a single call that runs too long, which calls of 250 ms
        // must not set off.
        EXPECT_EQ(scripts->stopReason(), ScriptingCore::StopReason::TimeShare) << c.where << " after " << calls;
        EXPECT_TRUE(driver.logContains("JS: scripts took more than 100 ms a frame for two seconds and were stopped"))
            << c.where;
        EXPECT_LE(frames, 110) << c.where << ": the script went on after it took the program over";
        // Two seconds at 250 ms a call make 8 calls, so 12 leaves a little room for where the
        // measuring starts.
        EXPECT_LE(calls, 12u) << c.where << ": more than about two seconds of busy calls before the stop";
        CCNode* box = page->getChildByTag(DynamicPageFlow::kTagScriptStopped);
        ASSERT_NE(dynamic_cast<MEMessageBox*>(box), nullptr) << c.where << ": the page says it cannot run";
        EXPECT_EQ(driver.findRunning<Tem_Dynamic>(), page) << c.where << ": the page stays, with its way back";
        // Nothing of the stopped script runs again.
        driver.advance(5);
        // The count taken at the stop must not grow over five more frames.
        EXPECT_EQ(driver.logCount("Data from js: busy call"), calls) << c.where;
    }
}
