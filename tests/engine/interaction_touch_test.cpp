// Touch dispatch through layers and menus: modal stacks, equal priorities,
// handlers that remove themselves, menu press/move/release and toggles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cocos2d.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {

typedef std::vector<std::string> Log;

// Each entry is followed by a space, so expected strings in the tests end with one too. An empty
// log gives an empty string.
std::string join(const Log& log)
{
    std::string s;
    for (const auto& e : log) s += e + " ";
    return s;
}

// A layer that writes what it receives. Targeted when priority is given.
class TouchRecorder : public CCLayer {
public:
    // What ccTouchBegan does after logging. kIgnore and the two that act on began refuse the
    // touch; kClaim and kRemoveSelfOnEnded take it, and the latter leaves when the touch ends.
    enum Behaviour { kClaim, kIgnore, kRemoveSelfOnBegan, kRemoveSelfOnEnded, kOpenBoxOnBegan };

    static TouchRecorder* create(Log* log, const std::string& name, bool targeted, int priority, bool swallows,
                                 Behaviour behaviour = kClaim)
    {
        TouchRecorder* r = new TouchRecorder();
        r->init();
        r->m_log = log;
        r->m_name = name;
        r->m_targeted = targeted;
        r->m_priority = priority;
        r->m_swallows = swallows;
        r->m_behaviour = behaviour;
        // Must come after the fields are set, because registerWithTouchDispatcher reads the kind,
        // priority and swallow flag from them.
        r->setTouchEnabled(true);
        // Gives up the reference from new, so the layer lives on only if a parent retains it. Add
        // it to a node straight away.
        r->autorelease();
        return r;
    }

    // Lower priority numbers are asked first. Only a targeted delegate can swallow, so m_swallows
    // has no effect on a standard one.
    void registerWithTouchDispatcher() override
    {
        CCTouchDispatcher* d = CCDirector::sharedDirector()->getTouchDispatcher();
        if (m_targeted)
            d->addTargetedDelegate(this, m_priority, m_swallows);
        else
            d->addStandardDelegate(this, m_priority);
    }

    // Returning true claims the touch, and only then do moved and ended follow. A log that shows
    // "began" without "ended" therefore means the touch was refused.
    bool ccTouchBegan(CCTouch* touch, CCEvent*) override
    {
        // Logged before anything else, since removing the layer can drop its last reference and no
        // member may be used after that.
        m_log->push_back(m_name + ":began");
        if (m_behaviour == kRemoveSelfOnBegan) {
            removeFromParentAndCleanup(true);
            return false;
        }
        // The new box shares this log and swallows at -228. The opener stays in place, so it opens
        // another box on each touch it is offered.
        if (m_behaviour == kOpenBoxOnBegan) {
            // A message box opening above while this touch is being handed out.
            getParent()->addChild(TouchRecorder::create(m_log, "box", true, -228, true));
            return false;
        }
        return m_behaviour != kIgnore;
    }
    void ccTouchMoved(CCTouch*, CCEvent*) override { m_log->push_back(m_name + ":moved"); }
    void ccTouchEnded(CCTouch*, CCEvent*) override
    {
        m_log->push_back(m_name + ":ended");
        // Has to stay the last statement: the layer may be destroyed by it.
        if (m_behaviour == kRemoveSelfOnEnded) removeFromParentAndCleanup(true);
    }
    // Standard delegates get touches as sets, so they log under other names, and a test can tell
    // from the log which route a touch took.
    void ccTouchesBegan(CCSet*, CCEvent*) override { m_log->push_back(m_name + ":touchesBegan"); }
    void ccTouchesEnded(CCSet*, CCEvent*) override { m_log->push_back(m_name + ":touchesEnded"); }

private:
    // Borrowed from the test, which must keep it alive as long as the layer can receive touches.
    Log* m_log = nullptr;
    std::string m_name;
    bool m_targeted = true;
    int m_priority = 0;
    bool m_swallows = true;
    Behaviour m_behaviour = kClaim;
};

// Stands in for a screen that owns buttons: it is the target of the menu callbacks and notes what
// they were given. It derives from CCObject because menu_selector needs that.
class Buttons : public CCObject {
public:
    Log* log = nullptr;
    CCObject* lastSender = nullptr;
    // Starts at a value that isn't an index of the two-item toggle, so a callback that never ran
    // can't be mistaken for one that saw 0 or 1.
    unsigned int indexSeen = 99;
    // Set by a test that wants the tap to close a screen; null leaves the tree alone. The node
    // isn't retained here.
    CCNode* toRemoveOnTap = nullptr;

    void pressed(CCObject* sender)
    {
        lastSender = sender;
        log->push_back("pressed");
        // Runs while the menu is still handling the release, so the menu is taken out of the tree
        // in the middle of its own callback.
        if (toRemoveOnTap) toRemoveOnTap->removeFromParentAndCleanup(true);
    }
    void toggled(CCObject* sender)
    {
        lastSender = sender;
        // The cast requires that this method is connected only to a CCMenuItemToggle. The index is
        // read during the callback, because reading it afterwards wouldn't show whether the switch
        // came first.
        indexSeen = static_cast<CCMenuItemToggle*>(sender)->getSelectedIndex();
        log->push_back("toggled");
    }
};

std::string touchFixture(const char* name)
{
    return std::string(NUMIKO_SOURCE_DIR) + "/tests/engine/fixtures/interaction/" + name;
}

class InteractionTouch : public ::testing::Test {
protected:
    EngineDriver driver;
    CCScene* scene = nullptr;
    Log log;
    Buttons* buttons = nullptr;

    void SetUp() override
    {
        scene = CCScene::create();
        driver.run(scene);
        // Holds the one reference from new, which TearDown gives back. Menu items are handed this
        // pointer as their target, so no tap may be sent after TearDown.
        buttons = new Buttons();
        buttons->log = &log;
    }
    void TearDown() override { buttons->release(); }

    // A menu with one 160 x 64 button centred on p.
    CCMenu* addMenu(CCNode* parent, const CCPoint& p, CCMenuItemImage** itemOut = nullptr)
    {
        CCMenuItemImage* item = CCMenuItemImage::create(touchFixture("button.png").c_str(),
                                                        touchFixture("button_pressed.png").c_str(), buttons,
                                                        menu_selector(Buttons::pressed));
        item->setPosition(p);
        // The null ends the variable argument list of items and can't be left out.
        CCMenu* menu = CCMenu::create(item, nullptr);
        // Cancels the menu's default place in the middle of the window, so that p is in the
        // parent's coordinates.
        menu->setPosition(ccp(0, 0));
        parent->addChild(menu);
        if (itemOut) *itemOut = item;
        return menu;
    }
};

}  // namespace

TEST_F(InteractionTouch, ModalStackOnlyTheTopClaimerSeesTheTap)
{
    // Added bottom-up, as screens open them.
    scene->addChild(TouchRecorder::create(&log, "standard", false, 0, false));
    scene->addChild(TouchRecorder::create(&log, "template", true, -126, true));
    TouchRecorder* blocker = TouchRecorder::create(&log, "blocker", true, -133, true);
    scene->addChild(blocker);
    TouchRecorder* message = TouchRecorder::create(&log, "message", true, -228, true);
    scene->addChild(message);
    TouchRecorder* prompt = TouchRecorder::create(&log, "prompt", true, -257, true);
    scene->addChild(prompt);
    driver.advance();

    // All five layers cover the point. The prompt has the lowest number, -257, so it is asked
    // first, and because it claims and swallows, the other four log nothing.
    driver.tap(ccp(300, 300));
    EXPECT_EQ(join(log), "prompt:began prompt:ended ");

    // Closes the layers from the top down, and each time the next lowest priority must take over:
    // -228, then -133, then -126. The standard layer stays silent to the end, as the template
    // still swallows.
    struct Step {
        CCNode* close;
        const char* expected;
    } steps[] = {
        {prompt, "message:began message:ended "},
        {message, "blocker:began blocker:ended "},
        {blocker, "template:began template:ended "},
    };
    for (const Step& s : steps) {
        s.close->removeFromParentAndCleanup(true);
        driver.advance();
        // Clears the previous tap, so that each step compares only its own events.
        log.clear();
        driver.tap(ccp(300, 300));
        EXPECT_EQ(join(log), s.expected);
    }
}

TEST_F(InteractionTouch, NonClaimingAndNonSwallowingHandlersPassTheTouchOn)
{
    scene->addChild(TouchRecorder::create(&log, "standard", false, 0, false));
    scene->addChild(TouchRecorder::create(&log, "drag", true, -126, false));  // claims, does not swallow
    scene->addChild(TouchRecorder::create(&log, "field", true, -128, true, TouchRecorder::kIgnore));  // never claims
    driver.advance();
    driver.tap(ccp(10, 10));
    // The field at -128 is asked first and refuses, so it gets no "ended". The drag at -126 claims
    // without swallowing, so the standard layer receives the touch as well. The release then goes
    // to the drag and the standard layer in that order.
    EXPECT_EQ(join(log), "field:began drag:began standard:touchesBegan drag:ended standard:touchesEnded ");
}

TEST_F(InteractionTouch, EqualPriorityAsksTheNewestFirst)
{
    scene->addChild(TouchRecorder::create(&log, "older", true, -128, true));
    scene->addChild(TouchRecorder::create(&log, "newer", true, -128, true));
    driver.advance();
    driver.tap(ccp(10, 10));
    // The newer layer swallows the touch, so the older one isn't even asked.
    EXPECT_EQ(join(log), "newer:began newer:ended ");
}

TEST_F(InteractionTouch, AHandlerMayRemoveItselfInsideItsCallback)
{
    scene->addChild(TouchRecorder::create(&log, "below", true, -100, true));
    TouchRecorder* leaving =
        TouchRecorder::create(&log, "leaving", true, -200, true, TouchRecorder::kRemoveSelfOnBegan);
    scene->addChild(leaving);
    TouchRecorder* closing =
        TouchRecorder::create(&log, "closing", true, -300, true, TouchRecorder::kRemoveSelfOnEnded);
    scene->addChild(closing);
    driver.advance();

    driver.tap(ccp(10, 10));
    // The layer at -300 claims the first tap and leaves on its release. "leaving" is not reached,
    // so it is still there for the second tap.
    EXPECT_EQ(join(log), "closing:began closing:ended ");
    log.clear();
    driver.tap(ccp(10, 10));
    // "leaving" removes itself and refuses, and the same touch must still go on to the layer
    // below. An unregistered handler may not end or upset the round that is under way.
    EXPECT_EQ(join(log), "leaving:began below:began below:ended ");
    log.clear();
    driver.tap(ccp(10, 10));
    EXPECT_EQ(join(log), "below:began below:ended ");
}

TEST_F(InteractionTouch, AHandlerAddedDuringADispatchWaitsForTheNextTouch)
{
    scene->addChild(TouchRecorder::create(&log, "below", true, -100, true));
    scene->addChild(TouchRecorder::create(&log, "opener", true, -300, true, TouchRecorder::kOpenBoxOnBegan));
    driver.advance();
    driver.touchDown(ccp(10, 10));
    driver.touchUp(ccp(10, 10));
    driver.advance();
    // The box registers at -228, ahead of "below" at -100, yet it must not be asked, because it
    // was added after this touch began its round.
    EXPECT_EQ(join(log), "opener:began below:began below:ended ");
    log.clear();
    driver.touchDown(ccp(10, 10));
    driver.touchUp(ccp(10, 10));
    driver.advance();
    // The opener is asked first again and opens a second box, which has to wait in its turn. The
    // first box then claims and swallows, so "below" logs nothing.
    EXPECT_EQ(join(log), "opener:began box:began box:ended ") << "the box opened by the first touch takes the next";
}

TEST_F(InteractionTouch, MenuFiresOnReleaseInsideOnlyAndShowsTheSelectedImage)
{
    CCMenuItemImage* item = nullptr;
    addMenu(scene, ccp(400, 300), &item);
    driver.advance();

    driver.touchDown(ccp(400, 300));
    driver.advance();
    EXPECT_TRUE(item->isSelected());
    // Just one of the two images is visible at a time, and pressing swaps them before any callback
    // runs.
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    EXPECT_TRUE(log.empty()) << "fired on press: " << join(log);
    driver.touchUp(ccp(400, 300));
    driver.advance();
    EXPECT_EQ(join(log), "pressed ");
    EXPECT_EQ(buttons->lastSender, item) << "the callback receives the item";
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    EXPECT_FALSE(item->getSelectedImage()->isVisible());

    log.clear();
    driver.touchDown(ccp(400, 300));
    // The button is 160 wide, so it reaches 80 from its centre. This point is 200 away.
    driver.touchMove(ccp(600, 300));  // off the button
    driver.advance();
    EXPECT_FALSE(item->isSelected());
    driver.touchUp(ccp(600, 300));
    driver.advance();
    EXPECT_TRUE(log.empty()) << "press, move off, release must not fire: " << join(log);

    driver.touchDown(ccp(400, 300));
    driver.touchMove(ccp(600, 300));
    // Only 10 and 5 from the centre, so inside again. The menu has to keep following the touch
    // after it left the item, and the place of the release decides.
    driver.touchMove(ccp(410, 305));  // back on
    driver.touchUp(ccp(410, 305));
    driver.advance();
    EXPECT_EQ(join(log), "pressed ");
}

TEST_F(InteractionTouch, MenuClaimsOnlyEnabledVisibleItemsUnderVisibleParents)
{
    // Receives whatever the menu doesn't claim, so its two entries show that the touch passed
    // through, which an empty log could not.
    scene->addChild(TouchRecorder::create(&log, "standard", false, 0, false));
    CCLayer* panel = CCLayer::create();
    scene->addChild(panel);
    CCMenuItemImage* item = nullptr;
    CCMenu* menu = addMenu(panel, ccp(400, 300), &item);
    driver.advance();

    // The lambdas capture the nodes by reference, and each undo reverts its own change. Every case
    // thus has a single reason for the menu to refuse.
    struct Case {
        const char* name;
        std::function<void()> apply, undo;
    } cases[] = {
        {"item disabled", [&] { item->setEnabled(false); }, [&] { item->setEnabled(true); }},
        {"item hidden", [&] { item->setVisible(false); }, [&] { item->setVisible(true); }},
        {"menu disabled", [&] { menu->setEnabled(false); }, [&] { menu->setEnabled(true); }},
        {"menu hidden", [&] { menu->setVisible(false); }, [&] { menu->setVisible(true); }},
        {"parent hidden", [&] { panel->setVisible(false); }, [&] { panel->setVisible(true); }},
    };
    for (const Case& c : cases) {
        c.apply();
        log.clear();
        driver.tap(ccp(400, 300));
        EXPECT_EQ(join(log), "standard:touchesBegan standard:touchesEnded ") << c.name;
        c.undo();
    }
    log.clear();
    // The same tap now fires, which shows that the refusals above came from the changed states and
    // not from a missed position.
    driver.tap(ccp(400, 300));
    EXPECT_EQ(join(log), "pressed ");
    log.clear();
    driver.tap(ccp(50, 50));  // not on an item: the menu lets it through
    EXPECT_EQ(join(log), "standard:touchesBegan standard:touchesEnded ");
}

TEST_F(InteractionTouch, BlockerAboveMenuAndHandlerPriorityChanges)
{
    // The menu registers at its default priority of -128, so the blocker at -133 is asked before
    // it.
    CCMenu* menu = addMenu(scene, ccp(400, 300));
    TouchRecorder* blocker = TouchRecorder::create(&log, "blocker", true, -133, true);
    scene->addChild(blocker);
    driver.advance();
    driver.tap(ccp(400, 300));
    EXPECT_EQ(join(log), "blocker:began blocker:ended ");

    log.clear();
    // -278 is below the blocker's -133, so the registered menu has to move ahead of it without
    // being added again.
    menu->setHandlerPriority(-278);
    driver.advance();
    driver.tap(ccp(400, 300));
    EXPECT_EQ(join(log), "pressed ");

    // A priority set before the menu enters is the one it registers with.
    log.clear();
    CCLayer* later = CCLayer::create();
    CCMenu* popup = addMenu(later, ccp(800, 300));
    // The layer isn't in the scene yet, so the value has to be kept until the menu registers on
    // entering. -300 puts it ahead of the blocker. The first menu doesn't interfere, since its
    // button is 400 away from this tap.
    popup->setTouchPriority(-300);
    scene->addChild(later);
    driver.advance();
    driver.tap(ccp(800, 300));
    EXPECT_EQ(join(log), "pressed ");
}

TEST_F(InteractionTouch, NewerMenuAtTheSamePriorityWins)
{
    Buttons* other = new Buttons();
    Log otherLog;
    other->log = &otherLog;
    addMenu(scene, ccp(400, 300));
    // The buttons span 340 to 500 here and 320 to 480 for the older one, so the tap at 410 hits
    // both. Separate logs show which target was called, as both would write "pressed".
    CCMenuItemImage* top =
        CCMenuItemImage::create(touchFixture("button.png").c_str(), nullptr, other, menu_selector(Buttons::pressed));
    top->setPosition(ccp(420, 300));
    CCMenu* newer = CCMenu::create(top, nullptr);
    newer->setPosition(ccp(0, 0));
    scene->addChild(newer);
    driver.advance();
    driver.tap(ccp(410, 300));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(join(otherLog), "pressed ");
    // The test owns this reference from new; the fixture releases only its own target.
    other->release();
}

TEST_F(InteractionTouch, ACallbackMayCloseTheScreenHoldingTheMenu)
{
    CCLayer* screen = CCLayer::create();
    // Removing the screen drops the scene's reference. This extra one keeps the pointer valid for
    // the getParent check and is given back at the end.
    screen->retain();
    scene->addChild(screen);
    addMenu(screen, ccp(400, 300));
    buttons->toRemoveOnTap = screen;
    driver.advance();
    driver.tap(ccp(400, 300));
    EXPECT_EQ(join(log), "pressed ");
    EXPECT_EQ(screen->getParent(), nullptr);
    // The log isn't cleared before this tap, so a second call would show as "pressed pressed ".
    driver.tap(ccp(400, 300));
    EXPECT_EQ(join(log), "pressed ") << "a closed screen's menu must not fire";
    screen->release();
}

TEST_F(InteractionTouch, ToggleSwitchesBeforeTheCallbackAndSetSelectedIndexIsSilent)
{
    // The two items use the same pair of images the other way round. Neither has a target of its
    // own, since the toggle makes the call.
    CCMenuItemImage* off =
        CCMenuItemImage::create(touchFixture("button.png").c_str(), touchFixture("button_pressed.png").c_str());
    CCMenuItemImage* on =
        CCMenuItemImage::create(touchFixture("button_pressed.png").c_str(), touchFixture("button.png").c_str());
    CCMenuItemToggle* toggle =
        CCMenuItemToggle::createWithTarget(buttons, menu_selector(Buttons::toggled), off, on, nullptr);
    toggle->setPosition(ccp(300, 200));
    CCMenu* menu = CCMenu::create(toggle, nullptr);
    menu->setPosition(ccp(0, 0));
    scene->addChild(menu);
    driver.advance();
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(toggle->getContentSize().width, 160);

    // The tap moves the index from 0 to 1, and the next one wraps it back to 0, as there are two
    // items.
    driver.tap(ccp(300, 200));
    EXPECT_EQ(buttons->indexSeen, 1u) << "the callback must see the new index";
    EXPECT_EQ(toggle->selectedItem(), on);
    driver.tap(ccp(300, 200));
    EXPECT_EQ(buttons->indexSeen, 0u);

    log.clear();
    toggle->setSelectedIndex(1);
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    EXPECT_TRUE(log.empty()) << "setSelectedIndex must not call the target";
    // The index keeps its former value, 1, and isn't clamped to the last item or reset.
    toggle->setSelectedIndex(7);  // out of range: ignored
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
}

TEST_F(InteractionTouch, EmptyItemAndMissingImagesDoNotCrash)
{
    // An item with no image and no target, whose empty size gives a tap nothing to hit.
    CCMenuItem* placeholder = CCMenuItem::create();
    CCMenuItemImage* broken = CCMenuItemImage::create("no-such-file.png", "no-such-file-either.png", buttons,
                                                      menu_selector(Buttons::pressed));
    // Missing images must still give an item, only without a normal image, so that building the
    // menu from it doesn't fail.
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->getNormalImage(), nullptr);
    CCMenu* menu = CCMenu::create(placeholder, broken, nullptr);
    scene->addChild(menu);
    driver.advance();
    // The menu is left at its default place in the middle of the window, and the tap goes to (683,
    // 384), the middle of a 1366 x 768 one. It lands where the items are and still must not fire.
    driver.tap(ccp(683, 384));
    EXPECT_TRUE(log.empty()) << "zero-sized items take no taps: " << join(log);
}
