// Scripts acting on a dynamic page through "global.js": the texts the page
// evaluates, named elements, actions, timers and the sample widget scripts.
#include <cmath>
#include <sstream>

#include "ScriptTestSupport.h"

using namespace cocos2d;
using scripttest::ScriptTest;

namespace {

// These tags must match the numbers written into __name_tag_map by startWith(), because scripts
// find an element by looking up its name there and then its tag on the page.
const int kBall = 100001;
const int kStar = 100002;
const int kWheel = 100003;
const int kHint = 100004;

// The touch text the page writes for one touch.
std::string touchText(const char* phase, float x, float y, int id = 0)
{
    // For example, touchesBegan at (300, 400) with id 3 gives a touch with x = 300, y = 400 and id
    // = 3, followed by Numiko.touchesBegan(touches). The stream prints floats with its default of
    // six significant digits.
    std::ostringstream s;
    s << "var touches = new Array();var touch = {};touch.x = " << x << ";touch.y = " << y << ";touch.id = " << id
      << ";touches.push(touch);Numiko." << phase << "(touches);";
    return s.str();
}

// Puts four named elements on a running page. SetUp prepares the native side only, so a test calls
// startWith() before it uses anything from global.js. Running the scene is what lets the driver's
// advance calls step the actions and timers of its nodes.
class PageScriptTest : public ScriptTest {
protected:
    void SetUp() override
    {
        // Must run first: it creates the driver used below and sets currentScriptScene to nullptr,
        // which would undo the assignment at the end.
        ScriptTest::SetUp();
        scene = scripttest::makePageScene(&page);
        ball = scripttest::addElement(page, kBall, 300, 400);
        star = scripttest::addElement(page, kStar, 600, 300);
        wheel = scripttest::addElement(page, kWheel, 800, 500);
        hint = scripttest::addElement(page, kHint, 800, 420);
        driver->run(scene);
        scripttest::currentScriptScene = scene;
    }

    // Resets the runtime, then loads global.js, the maps and the widget code. An empty widgetCode
    // gives just the helpers and maps. Variables of an earlier script are gone afterwards, while
    // the native nodes keep their state.
    void startWith(const std::string& widgetCode)
    {
        startPageScript(
            "__name_tag_map[\"ball\"] = 100001;__name_tag_map[\"star\"] = 100002;"
            "__name_tag_map[\"wheel\"] = 100003;__name_tag_map[\"hint\"] = 100004;"
            "__max_element_tag = 100004;__originX = 171;",
            "__name_img_map[\"ball\"] = \"ball.png\";", widgetCode);
    }

    // True means that no error left the text; use eval() when its value matters.
    bool evalOk(const std::string& text) { return core->evalString(text.c_str()); }

    // Plain pointers without a reference of their own: the scene tree keeps the layer and elements
    // alive, so they are valid while the nodes stay in it.
    CCScene* scene = nullptr;
    CCLayer* page = nullptr;
    CCNode* ball = nullptr;
    CCNode* star = nullptr;
    CCNode* wheel = nullptr;
    CCNode* hint = nullptr;
};

TEST_F(PageScriptTest, GlobalScriptFindsAndMovesNamedElements)
{
    startWith("moveElementTo(\"ball\", 100, 200);hideElement(\"star\");");
    // Layout (100, 200) becomes screen x 171 + 100 = 271 and y 768 - 200 = 568, since layout y is
    // measured from the top.
    EXPECT_EQ(ball->getPositionX(), 271.f) << "screen x = __originX + layout x\n" << logText();
    EXPECT_EQ(ball->getPositionY(), 568.f) << "screen y = 768 - layout y";
    EXPECT_FALSE(star->isVisible());
    // The image map has an entry for the ball alone, so the star's picture reads as null.
    EXPECT_EQ(eval("getElementImage('ball') + ',' + getElementImage('star')"), "ball.png,null");
    EXPECT_EQ(eval("getElement('nobody')"), "null");
    // elementAt works in screen coordinates, so the point is the ball's converted centre and not
    // the layout position given to moveElementTo.
    EXPECT_EQ(eval("elementAt({x: 271, y: 568, id: 0})"), "ball");
    EXPECT_EQ(eval("elementAt({x: 5, y: 5, id: 0})"), "null");

    // Moves over time run as actions on the native node.
    ASSERT_TRUE(evalOk("moveElementBy('ball', 50, 100, 0.5);"));
    // 0.6 s is longer than the 0.5 s move, so the action has finished: x is 271 + 50 = 321 and y
    // is 568 - 100 = 468.
    driver->advanceSeconds(0.6f);
    EXPECT_NEAR(ball->getPositionX(), 321.f, 0.01f);
    EXPECT_NEAR(ball->getPositionY(), 468.f, 0.01f) << "layout y grows downwards";
}

TEST_F(PageScriptTest, LifeCycleTextsReachWidgetHandlersAndAFailingHandlerIsContained)
{
    // The throwing update handler is registered before the working one, so the dt line can appear
    // only if the failure does not end the round of handlers.
    startWith(
        "Numiko.on('enter', function () { sendToProgram('entered'); });"
        "Numiko.on('update', function (dt) { throw new Error('broken handler'); });"
        "Numiko.on('update', function (dt) { sendToProgram('dt=' + dt); });"
        "Numiko.on('accelerate', function (d) { sendToProgram([d.x, d.y, d.z, d.timestamp].join(' ')); });"
        "Numiko.on('exit', function () { sendToProgram('left'); });");
    const char* texts[] = {
        "Numiko.enter();",
        "Numiko.enterTransitionDidFinish();",
        "Numiko.update(0.0166667);",
        "Numiko.draw();",
        "var data = {};data.x = 0.5;data.y = -0.25;data.z = 0.125;data.timestamp = 3;Numiko.didAccelerate(data);",
        "Numiko.exit();"};
    // The update text must succeed as well: the handler's error is caught and logged on the script
    // side and does not reach the caller of evalString.
    for (const char* text : texts) EXPECT_TRUE(evalOk(text)) << text << "\n" << logText();
    EXPECT_TRUE(logHas("Data from js: entered")) << logText();
    EXPECT_TRUE(logHas("broken handler")) << logText();
    EXPECT_TRUE(logHas("Data from js: dt=0.0166667")) << "the next handler still ran\n" << logText();
    EXPECT_TRUE(logHas("Data from js: 0.5 -0.25 0.125 3")) << logText();
    EXPECT_TRUE(logHas("Data from js: left")) << logText();
}

TEST_F(PageScriptTest, DragSampleMovesTheBallWithTheFinger)
{
    std::string code = sourceFile("tools/standin/content/scripts/drag_follow.js");
    ASSERT_FALSE(code.empty());
    startWith(code + ";");
    // Finger 3 goes down on the ball's centre, and from here on the drag belongs to that id.
    ASSERT_TRUE(evalOk(touchText("touchesBegan", 300, 400, 3))) << logText();
    EXPECT_FLOAT_EQ(ball->getScaleX(), 1.1f) << "picked up";
    ASSERT_TRUE(evalOk(touchText("touchesMoved", 420, 380, 2)));
    EXPECT_EQ(ball->getPositionX(), 300.f) << "another finger does not move it";
    ASSERT_TRUE(evalOk(touchText("touchesMoved", 500, 300, 3)));
    EXPECT_EQ(ball->getPositionX(), 500.f);
    EXPECT_EQ(ball->getPositionY(), 300.f);
    ASSERT_TRUE(evalOk(touchText("touchesEnded", 500, 300, 3)));
    EXPECT_FLOAT_EQ(ball->getScaleX(), 1.f);
    // The sample reports layout coordinates: x is 500 - 171 = 329 and y is 768 - 300 = 468.
    EXPECT_TRUE(logHas("Data from js: ball 329,468")) << logText();

    // A touch that starts beside the ball does not drag it.
    ASSERT_TRUE(evalOk(touchText("touchesBegan", 100, 100, 4)));
    ASSERT_TRUE(evalOk(touchText("touchesMoved", 200, 200, 4)));
    // Still the x where the first drag ended; finger 4 went down far from the ball.
    EXPECT_EQ(ball->getPositionX(), 500.f);
}

TEST_F(PageScriptTest, TapSampleAnimatesTheStarAndIgnoresTapsWhileMoving)
{
    std::string code = sourceFile("tools/standin/content/scripts/tap_bounce.js");
    ASSERT_FALSE(code.empty());
    startWith(code + ";");
    ASSERT_TRUE(evalOk(touchText("touchesBegan", 600, 300))) << logText();
    driver->advanceSeconds(0.2f);
    float midY = star->getPositionY();
    // The star rests at y 300, so 0.2 s into the jump it has to be more than 30 above its place.
    EXPECT_GT(midY, 330.f) << "jumping up";
    // The tap is aimed at the star's present height. At the resting height it might miss the star,
    // and the busy flag would not be what stops it.
    ASSERT_TRUE(evalOk(touchText("touchesBegan", 600, midY)));  // ignored while busy
    // 0.6 s have now passed since the first tap, enough for the whole jump. Had the second tap
    // started another one, the star would not be back at rest.
    driver->advanceSeconds(0.4f);
    EXPECT_NEAR(star->getPositionY(), 300.f, 0.01f) << "landed";
    // A completed turn may read as 360 instead of 0; the remainder treats both as upright.
    EXPECT_NEAR(std::fmod(star->getRotation(), 360.f), 0.f, 0.01f);
    EXPECT_NEAR(star->getScaleX(), 1.f, 0.01f);
    // The callback at the end cleared the busy flag: a new tap animates again.
    ASSERT_TRUE(evalOk(touchText("touchesBegan", 600, 300)));
    driver->advanceSeconds(0.1f);
    EXPECT_GT(star->getPositionY(), 305.f) << logText();
}

TEST_F(PageScriptTest, WheelSampleTurnsOnUpdateAndStopsWhenTouched)
{
    std::string code = sourceFile("tools/standin/content/scripts/spinning_wheel.js");
    ASSERT_FALSE(code.empty());
    startWith(code + ";");
    ASSERT_TRUE(evalOk("Numiko.enter();")) << logText();
    ASSERT_TRUE(evalOk("Numiko.update(0.5);"));
    // 45 degrees for an update of 0.5 s means a speed of 90 degrees per second.
    EXPECT_NEAR(wheel->getRotation(), 45.f, 0.01f);
    EXPECT_GT(hint->numberOfRunningActions(), 0u) << "the hint blinks";
    ASSERT_TRUE(evalOk(touchText("touchesBegan", 800, 500)));
    EXPECT_FALSE(hint->isVisible());
    EXPECT_EQ(hint->numberOfRunningActions(), 0u);
    ASSERT_TRUE(evalOk("Numiko.update(0.5);"));
    // A wheel that was still turning would have reached 90 after this second update.
    EXPECT_NEAR(wheel->getRotation(), 45.f, 0.01f) << "stopped";
}

TEST_F(PageScriptTest, ActionsAndTimersOfAnEarlierRuntimeNeverCallIntoTheNewOne)
{
    startWith(
        "var layer = getPageLayer();"
        "layer.schedule(function (dt) { sendToProgram('tick'); }, 0);"
        "getElement('ball').runAction(cc.Sequence.create(cc.DelayTime.create(0.3),"
        "  cc.CallFunc.create(function (node) { sendToProgram('called ' + node.getTag()); })));");
    // Two frames are enough for the timer with interval 0 to fire, but far too short for the 0.3 s
    // delay, so the call-function action is still waiting when the runtime is replaced.
    driver->advance(2);
    EXPECT_TRUE(logHas("Data from js: tick")) << logText();
    EXPECT_FALSE(logHas("called")) << "not yet";
    // The page starts its next script: the old runtime's callbacks are gone.
    startWith("");
    // Removes the ticks logged by the old runtime, so that whatever is found below was written
    // after the new start.
    driver->clearLog();
    // Long enough for the old sequence to pass its 0.3 s delay and reach the call-function step
    // while the new runtime is active.
    driver->advanceSeconds(0.5f);
    EXPECT_FALSE(logHas("tick")) << logText();
    EXPECT_FALSE(logHas("called")) << logText();
    EXPECT_EQ(ball->numberOfRunningActions(), 0u) << "the sequence finished harmlessly";

    // In one runtime the call-function action reaches its script function.
    ASSERT_TRUE(
        evalOk("getElement('ball').runAction(cc.Sequence.create([cc.DelayTime.create(0.1),"
               "cc.CallFunc.create(function (node) { sendToProgram('called ' + node.getTag()); })]));"));
    driver->advanceSeconds(0.2f);
    // The callback receives the node the action runs on, here the ball with tag 100001.
    EXPECT_TRUE(logHas("Data from js: called 100001")) << logText();
}

TEST_F(PageScriptTest, ScriptTimersRunOnceOrRepeatAndStop)
{
    startWith(
        "var ticks = 0, once = 0; var layer = getPageLayer();"
        "function tick() { ticks++; }"
        "layer.schedule(tick, 0);"
        "layer.scheduleOnce(function () { once++; }, 0.1);");
    driver->advanceSeconds(0.3f);
    EXPECT_EQ(eval("once"), "1");
    int ticks = std::stoi(eval("ticks"));
    // Interval 0 means once per frame. At 60 frames per second 0.3 s would give about 18 ticks, so
    // a bound of 10 leaves room for slower steps.
    EXPECT_GE(ticks, 10);
    // The timer is found by the function object given to schedule, which is why tick has a name
    // while the one-shot function needs none.
    ASSERT_TRUE(evalOk("layer.unschedule(tick);"));
    driver->advanceSeconds(0.1f);
    EXPECT_EQ(std::stoi(eval("ticks")), ticks);
}

TEST_F(PageScriptTest, NodeBindingsReadAndWriteTheNativeNode)
{
    startWith("");
    // The cases run in order in one runtime and build on each other: b comes from the first and
    // keeps its state. The box case relies on the scale being back at 1, giving 300 - 20 = 280 and
    // 400 - 20 = 380 for a 40x40 layer, and it precedes the rotation, which would enlarge the box.
    // An opacity of 300 is held to 255.
    struct Case {
        const char* script;
        const char* expected;
    } cases[] = {
        {"var b = getElement('ball'); b.setScale(2, 3); b.getScaleX() + ',' + b.getScaleY()", "2,3"},
        {"b.setScale(1); b.setOpacity(300); b.getOpacity()", "255"},
        {"b.setColor(cc.c3b(10, 20, 30)); var c = b.getColor(); [c.r, c.g, c.b].join()", "10,20,30"},
        {"b.setPosition(cc.p(300, 400)); var r = b.boundingBox(); [r.x, r.y, r.width, r.height].join()",
         "280,380,40,40"},
        {"cc.rectContainsPoint(b.boundingBox(), cc.p(300, 400))", "true"},
        {"cc.rectContainsPoint(cc.rect(0, 0, 10, 10), {x: 11, y: 5})", "false"},
        {"var s = b.getContentSize(); s.width + 'x' + s.height", "40x40"},
        {"b.getParent().getTag()", "11223344"},
        {"getPageLayer().getChildren().length", "4"},
        {"b.setVisible(false); b.isVisible()", "false"},
        {"b.setRotation(30); b.getRotation()", "30"},
    };
    for (const Case& c : cases) EXPECT_EQ(eval(c.script), c.expected) << c.script << "\n" << logText();
    // These native reads see what the cases left behind: the last rotation, the scale from the
    // second case and the hidden state.
    EXPECT_EQ(ball->getRotation(), 30.f);
    EXPECT_EQ(ball->getScaleX(), 1.f);
    EXPECT_FALSE(ball->isVisible());
    // Colour access sits in a separate interface that CCNode does not declare, so the pointer is
    // cast across to it and checked before use.
    auto* rgba = dynamic_cast<CCRGBAProtocol*>(ball);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->getColor().g, 20);
}

}  // namespace

namespace {

TEST_F(PageScriptTest, ActionFactoriesDriveTheNativeNode)
{
    startWith("");
    // No action lasts longer than 0.2 s, so the probe at 0.3 s reads a final value; the Repeat
    // case, for instance, makes 4 moves of 5 in 0.2 s and ends at 20. In the RemoveSelf case the
    // page is back to its 4 elements, and the proxy of the removed node answers undefined.
    struct Case {
        const char* action;  // run on a fresh 40x40 colour layer at (0, 0)
        const char* probe;   // read after 0.3 s
        const char* expected;
    } cases[] = {
        {"cc.MoveTo.create(0.2, 50, 60)", "[n.getPositionX(), n.getPositionY()].join()", "50,60"},
        {"cc.MoveBy.create(0.2, cc.p(10, -5))", "[n.getPositionX(), n.getPositionY()].join()", "10,-5"},
        {"cc.MoveBy.create(0.2, cc.p(10, 0)).reverse()", "n.getPositionX()", "-10"},
        {"cc.RotateTo.create(0.2, 90)", "n.getRotation()", "90"},
        {"cc.RotateBy.create(0.2, 45)", "n.getRotation()", "45"},
        {"cc.ScaleTo.create(0.2, 2)", "n.getScale()", "2"},
        {"cc.ScaleBy.create(0.2, 3, 2)", "[n.getScaleX(), n.getScaleY()].join()", "3,2"},
        {"cc.FadeOut.create(0.2)", "n.getOpacity()", "0"},
        {"cc.FadeTo.create(0.2, 100)", "n.getOpacity()", "100"},
        {"cc.Sequence.create([cc.MoveBy.create(0.1, 10, 0), cc.MoveBy.create(0.1, 0, 10)])",
         "[n.getPositionX(), n.getPositionY()].join()", "10,10"},
        {"cc.Spawn.create(cc.MoveBy.create(0.2, 10, 0), cc.RotateBy.create(0.1, 30), null)",
         "[n.getPositionX(), n.getRotation()].join()", "10,30"},
        {"cc.Repeat.create(cc.MoveBy.create(0.05, 5, 0), 4)", "n.getPositionX()", "20"},
        {"cc.Sequence.create(cc.DelayTime.create(0.1), cc.RemoveSelf.create())",
         "getPageLayer().getChildrenCount() + ',' + n.getParent()", "4,undefined"},
    };
    for (const Case& c : cases) {
        std::string setup = std::string(
                                "var n = cc.LayerColor.create(cc.c3b(1, 2, 3), 40, 40);"
                                "getPageLayer().addChild(n); n.runAction(") +
                            c.action + "); 'ok'";
        ASSERT_EQ(eval(setup), "ok") << c.action << "\n" << logText();
        driver->advanceSeconds(0.3f);
        // The raw reading serves the failure message only. The comparison uses the rounded text,
        // where 49.99999 becomes 50 and a part that is not a number, such as undefined, passes
        // through unchanged.
        std::string got = eval(c.probe);
        // Round away float noise before comparing.
        std::string rounded = eval(std::string("(") + c.probe +
                                   ").toString().split(',').map("
                                   "function (v) { var f = parseFloat(v); return isNaN(f) ? v : "
                                   "String(Math.round(f * 1000) / 1000); }).join()");
        EXPECT_EQ(rounded, c.expected) << c.action << " then " << c.probe << " gave " << got;
        // Takes the node off the page so that the child count in the last case starts from the 4
        // elements. After RemoveSelf getParent() gives undefined and nothing is left to remove.
        eval("if (n.getParent()) n.removeFromParent();");
    }
}

TEST_F(PageScriptTest, SpritesComeFromPicturesAndMissingPicturesGiveNull)
{
    startWith("");
    EXPECT_EQ(eval("var s = cc.Sprite.create('pub_loading.png'); s instanceof cc.Sprite"), "true") << logText();
    // Tag 555 lets the native check below find this sprite again.
    EXPECT_EQ(eval("getPageLayer().addChild(s, 2, 555); s.getContentSize().width > 0"), "true");
    EXPECT_EQ(eval("s.setTexture('no_such_picture.png')"), "false");
    EXPECT_EQ(eval("s.setTexture('pub_loading_bg.png')"), "true");
    // Looks for the file name inside the reported text, so a directory in front of it does not
    // matter. The name also shows that the failed setTexture before it did not block the later
    // change.
    EXPECT_EQ(numiko::testing::EngineDriver::textureFile(page->getChildByTag(555)).find("pub_loading_bg.png") !=
                  std::string::npos,
              true);
    EXPECT_EQ(eval("cc.Sprite.create('no_such_picture.png')"), "null");
}

}  // namespace
