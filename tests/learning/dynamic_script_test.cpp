// The texts a dynamic page hands its script, byte for byte, and the order of
// a script start, through a recording host; the escaping of page data
// through the real script host.
#include <gtest/gtest.h>

#include "dynamic_support.h"
#include "script/ScriptingCore.h"

using namespace DynamicScript;
using dynamic::joined;
using dynamic::RecordingHost;

// Every row pairs one text builder's result with the literal it must equal to the last character,
// since the script side parses these texts. Floats come out with six significant digits and no
// trailing zeros: 1.f / 60 gives 0.0166667, 1234.5678f gives 1234.57 and 171.f gives plain 171.
TEST(DynamicScriptText, EventTextsAreTheContractsLiterals)
{
    // The builders run while the table is being filled, so the loop below only compares finished
    // strings. An empty touch list still declares the array and makes the call, and each further
    // touch declares "touch" afresh, so two fingers cannot share one object.
    struct Case {
        std::string got;
        std::string expected;
    } cases[] = {
        {tagMapLine("apple1", 100001), "__name_tag_map[\"apple1\"] = 100001;"},
        {imageMapLine("star", "1000003.png"), "__name_img_map[\"star\"] = \"1000003.png\";"},
        {maxElementTagLine(100007), "__max_element_tag = 100007;"},
        {originLine(171.f), "__originX = 171;"},
        {originLine(85.5f), "__originX = 85.5;"},
        {updateText(1.f / 60), "Numiko.update(0.0166667);"},
        {updateText(1234.5678f), "Numiko.update(1234.57);"},
        {kEnterText, "Numiko.enter();"},
        {kTransitionFinishedText, "Numiko.enterTransitionDidFinish();"},
        {kDrawText, "Numiko.draw();"},
        {kExitText, "Numiko.exit();"},
        {accelerationText(0.5, -0.25, 0.125, 3),
         "var data = {};data.x = 0.5;data.y = -0.25;data.z = 0.125;data.timestamp = 3;Numiko.didAccelerate(data);"},
        {touchesText(TouchPhase::Began, {{100.f, 200.5f, 0}}),
         "var touches = new Array();var touch = {};touch.x = 100;touch.y = 200.5;touch.id = 0;touches.push(touch);"
         "Numiko.touchesBegan(touches);"},
        {touchesText(TouchPhase::Moved, {{1.f, 2.f, 0}, {3.f, 4.f, 7}}),
         "var touches = new Array();var touch = {};touch.x = 1;touch.y = 2;touch.id = 0;touches.push(touch);"
         "var touch = {};touch.x = 3;touch.y = 4;touch.id = 7;touches.push(touch);Numiko.touchesMoved(touches);"},
        {touchesText(TouchPhase::Ended, {}), "var touches = new Array();Numiko.touchesEnded(touches);"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << "expected " << c.expected;
}

// Names come from page data and may hold any character, so both the map index and the map value go
// through the same quoting.
TEST(DynamicScriptText, NamesAreQuotedAsStringLiterals)
{
    EXPECT_EQ(tagMapLine("say \"hi\"", 5), "__name_tag_map[\"say \\\"hi\\\"\"] = 5;");
    EXPECT_EQ(imageMapLine("a\\b", "x\".png"), "__name_img_map[\"a\\\\b\"] = \"x\\\".png\";");
    // A raw line break would end a JavaScript string literal early, so it becomes backslash and n.
    // Control characters without a short form take the \x form, here \x01.
    EXPECT_EQ(quoted("line\nbreak\x01"), "\"line\\nbreak\\x01\"");
    // These three bytes are U+2028 in UTF-8, a line separator that older JavaScript engines treat
    // as a line end inside a literal. It is the exception to the rule below that characters
    // outside ASCII stay as they are.
    EXPECT_EQ(quoted("\xE2\x80\xA8"), "\"\\u2028\"");
    EXPECT_EQ(quoted("五个苹果"), "\"五个苹果\"") << "other characters pass unchanged";
}

// Runs the built lines in the real engine, because comparing texts alone would not show how the
// engine reads the escapes. The variable "injected" stays 0 as long as every name is taken as
// data.
TEST(DynamicScriptText, PageDataCannotInjectCode)
{
    ScriptingCore* core = ScriptingCore::getInstance();
    // A runtime still alive at exit is a leak report under the sanitizers.
    dynamic::RuntimeShutdown shutdown;
    // The runtime is shared by the whole process, so an earlier test may have left it running.
    // Both branches lead to a started runtime before the first evaluation.
    if (core->isStarted())
        core->reset();
    else
        core->start();
    // No global.js is loaded here, so the two maps that the lines assign into have to be declared
    // by hand.
    ASSERT_TRUE(core->evalString("var __name_tag_map = {}; var __name_img_map = {}; var injected = 0;"));
    // Unescaped, the quote and bracket would close the index, the assignment would run and the
    // slashes would hide the rest of the line. The final backslash tests the other escape: left
    // alone it would swallow the closing quote of the literal.
    const std::string evil = "x\"] = 1; injected = 1; //\\";
    // The picture name attacks the value side: unescaped, it would close the string and run
    // injected=2 inside the expression. Both lines go in as one text, so a syntax error in either
    // fails the assertion.
    ASSERT_TRUE(core->evalString((tagMapLine(evil, 100001) + imageMapLine(evil, "\"+(injected=2)+\"")).c_str()));
    std::string out;
    core->evalString("String(injected)", &out);
    EXPECT_EQ(out, "0") << "the name " << evil << " ran as code";
    // Reading back with a key escaped by hand shows that the entry is stored under the whole name,
    // quote, slashes and backslash included, and not under a shortened "x".
    core->evalString("__name_tag_map[\"x\\\"] = 1; injected = 1; //\\\\\"]", &out);
    EXPECT_EQ(out, "100001");
    core->evalString("__name_img_map[\"x\\\"] = 1; injected = 1; //\\\\\"]", &out);
    EXPECT_EQ(out, "\"+(injected=2)+\"");
}

// Each bracket in the joined text is one host call, so the expectation fixes the batching as well
// as the order: tag lines, highest tag and origin share one evaluation, image lines form the next,
// and widget code comes last because it may use both maps.
TEST(DynamicScriptSession, StartRunsGlobalThenMapsThenWidgetCode)
{
    RecordingHost host;
    Session session;
    session.addNamedElement("title", 100001);
    session.addNamedElement("ball", 100002);
    session.addImageElement("ball", "1000004.png");
    // Two widgets of one step are gathered into a single evaluation, each followed by a semicolon,
    // which gives "a();b();".
    session.collectWidget(0, "a()");
    session.collectWidget(0, "b()");
    ASSERT_TRUE(session.start(0, 100002, 171.f));
    EXPECT_EQ(joined(host.calls),
              "[reset][run global.js]"
              "[__name_tag_map[\"title\"] = 100001;__name_tag_map[\"ball\"] = 100002;__max_element_tag = 100002;"
              "__originX = 171;]"
              "[__name_img_map[\"ball\"] = \"1000004.png\";]"
              "[a();b();]");
    EXPECT_TRUE(session.isActive());

    // A later start replays every line so far, with the earlier highest-tag
    // and origin texts still in place (the last assignment wins).
    host.calls.clear();
    // Names added after a start are appended behind the tag, highest-tag and origin lines already
    // kept. That is why 100002 and then 100003 are assigned in the text expected below.
    session.addNamedElement("later", 100003);
    session.collectWidget(2, "c()");
    ASSERT_TRUE(session.start(2, 100003, 171.f));
    // Only the map lines are replayed. The widget code of step 0 does not come back, and the reset
    // before it gives c() a fresh global state to run in.
    EXPECT_EQ(joined(host.calls),
              "[reset][run global.js]"
              "[__name_tag_map[\"title\"] = 100001;__name_tag_map[\"ball\"] = 100002;__max_element_tag = 100002;"
              "__originX = 171;__name_tag_map[\"later\"] = 100003;__max_element_tag = 100003;__originX = 171;]"
              "[__name_img_map[\"ball\"] = \"1000004.png\";]"
              "[c();]");
}

// Named elements and images alone are no reason to start a script. Without widget code start()
// returns false before touching the host, and every later event is dropped because the session
// never became active.
TEST(DynamicScriptSession, WithoutWidgetsNothingIsEvaluatedOrForwarded)
{
    RecordingHost host;
    Session session;
    session.addNamedElement("title", 100001);
    session.addImageElement("star", "1000003.png");
    EXPECT_FALSE(session.start(0, 100002, 171.f));
    session.sendEnter();
    session.sendTransitionFinished();
    session.sendUpdate(0.016f);
    session.sendDraw();
    session.sendAcceleration(1, 2, 3, 4);
    session.sendTouches(TouchPhase::Began, {{1, 2, 0}});
    session.sendExit();
    EXPECT_TRUE(host.calls.empty()) << joined(host.calls);
    EXPECT_FALSE(session.isActive());
}

TEST(DynamicScriptSession, OnlyMapLinesWhenThereAreNamesAndEventsAfterStart)
{
    RecordingHost host;
    Session session;
    // No element is named here, so the whole tag batch is left out, including the highest tag and
    // the origin, although start() is given both values.
    session.collectWidget(0, "go()");
    ASSERT_TRUE(session.start(0, 100000, 0.f));
    EXPECT_EQ(joined(host.calls), "[reset][run global.js][go();]") << "no map texts without named elements";
    // Clearing the record after the start leaves only the events, each of which must arrive as a
    // call of its own.
    host.calls.clear();
    session.sendEnter();
    session.sendUpdate(0.5f);
    session.sendDraw();
    session.sendExit();
    EXPECT_EQ(joined(host.calls), "[Numiko.enter();][Numiko.update(0.5);][Numiko.draw();][Numiko.exit();]");
}

// After start() the session remembers the step it ran for and accepts widget code only for higher
// steps. With step 2 started, code for 2 and 1 is refused and code for 3 is taken.
TEST(DynamicScriptSession, AStepsWidgetCodeRunsOnlyOnce)
{
    RecordingHost host;
    Session session;
    session.collectWidget(2, "two()");
    ASSERT_TRUE(session.start(2, 100000, 0.f));
    // Back to step 1 and forward to step 2 again: the step's widgets ran.
    session.collectWidget(2, "two()");
    // False here shows two things at once: start() used up the code it ran, and the second "two()"
    // was not queued.
    EXPECT_FALSE(session.hasWidgetCode());
    session.collectWidget(1, "one()");
    EXPECT_FALSE(session.hasWidgetCode()) << "a step below the last scripted one is not collected";
    session.collectWidget(3, "three()");
    EXPECT_TRUE(session.hasWidgetCode());
}

// There is one script runtime for all pages, so starting a page takes it away from the page
// before. That page must get its exit before the reset, since the reset discards the state its
// exit code would need.
TEST(DynamicScriptSession, ThePreviousPagesExitComesBeforeTheNextStartAndNothingOfItAfter)
{
    RecordingHost host;
    Session previous;
    previous.collectWidget(0, "first()");
    ASSERT_TRUE(previous.start(0, 100000, 0.f));
    previous.sendEnter();
    // The previous page's own start and enter are dropped from the record, so the exit caused by
    // the next page's start must be the first entry.
    host.calls.clear();

    // The next page is built and started while the previous one is still
    // on screen (a transition shows both).
    Session next;
    next.collectWidget(0, "second()");
    ASSERT_TRUE(next.start(0, 100000, 0.f));
    next.sendEnter();
    // The old page keeps sending while it is still visible. These five calls, its own exit
    // included, must leave no trace, or the new page's script would receive them.
    previous.sendUpdate(0.02f);
    previous.sendDraw();
    previous.sendTouches(TouchPhase::Ended, {{1, 2, 0}});
    previous.sendAcceleration(1, 2, 3, 4);
    previous.sendExit();
    next.sendUpdate(0.02f);
    EXPECT_EQ(joined(host.calls),
              "[Numiko.exit();][reset][run global.js][second();][Numiko.enter();][Numiko.update(0.02);]");
    EXPECT_FALSE(previous.isActive());
    EXPECT_TRUE(next.isActive());

    // A page that was never entered, or already left, gets no second exit.
    host.calls.clear();
    // This call sends the single exit in the record. Starting the third page afterwards must not
    // send another one for the same page.
    next.sendExit();
    Session third;
    third.collectWidget(0, "third()");
    ASSERT_TRUE(third.start(0, 100000, 0.f));
    EXPECT_EQ(joined(host.calls), "[Numiko.exit();][reset][run global.js][third();]");
}

// The host can stop a script during the start, a touch or a frame update. Whichever it is, the
// handler runs once and the session is finished for good.
TEST(DynamicScriptSession, AStoppedScriptEndsThePagesScriptOnce)
{
    struct Case {
        const char* stopOn;  // the text during which the host stops the script
        // Counts host calls up to and including the one that stopped: reset, global.js and spin()
        // make 3, enter is the 4th, touchesBegan the 5th and update the 6th.
        int stopsAfterCalls;
    } cases[] = {{"spin()", 3}, {"Numiko.touchesBegan", 5}, {"Numiko.update", 6}};
    for (const Case& c : cases) {
        RecordingHost host;
        host.stopWhen = c.stopOn;
        Session session;
        int stops = 0;
        session.setStopHandler([&] { ++stops; });
        session.collectWidget(0, "spin()");
        // The result is not checked, because in the first case the stop happens inside this very
        // call.
        session.start(0, 100000, 0.f);
        session.sendEnter();
        session.sendTouches(TouchPhase::Began, {{1, 2, 0}});
        session.sendUpdate(0.02f);
        session.sendDraw();
        session.sendTouches(TouchPhase::Ended, {{1, 2, 0}});
        session.collectWidget(1, "later()");
        // The recording host clears its stopped flag on reset, so the refusal has to come from the
        // session's own memory of the stop.
        EXPECT_FALSE(session.start(1, 100000, 0.f)) << c.stopOn << ": a stopped page starts no script";
        session.sendExit();
        EXPECT_EQ(stops, 1) << c.stopOn;
        EXPECT_TRUE(session.wasStopped()) << c.stopOn;
        EXPECT_FALSE(session.isActive()) << c.stopOn;
        EXPECT_EQ(static_cast<int>(host.calls.size()), c.stopsAfterCalls)
            << c.stopOn << ": nothing reaches the host after the stop: " << joined(host.calls);
    }
}
