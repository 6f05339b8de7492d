/*
 * Decides where a swipe, a page link or the back action leads on a dynamic page, and draws the
 * page dots and the sliding tool panel. Page numbers are 1-based, and the functions that choose
 * one return 0 when there is nowhere to go. The panel stores no open flag: buildToolPanel places
 * it off the left edge, toggleToolPanel moves it, and its x position tells whether it is open. Its
 * arrow is found by tag, both to swap the picture and to test a touch.
 */
#include "DynamicNavigation.h"

#include <cmath>

#include "BookDocument.h"
#include "PracticeState.h"
#include "PracticeTargets.h"
#include "base/CCJsonText.h"

using namespace cocos2d;

namespace DynamicNavigation {

// Differences are start minus end, so a drag to the left is positive: x 300 to 100 gives 200. The
// larger axis wins, and a tie beyond the threshold counts as a Step.
Swipe classifySwipe(CCPoint start, CCPoint end)
{
    const float dx = start.x - end.x;
    const float dy = start.y - end.y;
    Swipe swipe;
    if (std::fabs(dx) <= kSwipeThreshold && std::fabs(dy) <= kSwipeThreshold) return swipe;
    if (std::fabs(dy) < std::fabs(dx)) {
        swipe.kind = Swipe::Page;
        swipe.delta = static_cast<int>(dx);
    } else {
        swipe.kind = Swipe::Step;
        swipe.delta = static_cast<int>(dy);
    }
    return swipe;
}

int pageAfterSwipe(int questionIndex, int delta, int count)
{
    if (delta == 0) return 0;
    // Just the sign of delta counts, so a long swipe still moves one page. On page 5 of 5 a
    // positive delta gives 6, which is out of range and becomes 0.
    const int candidate = questionIndex + (delta > 0 ? 1 : -1);
    return candidate >= 1 && candidate <= count ? candidate : 0;
}

int internalPageTarget(const std::string& data, int count)
{
    const int page = textToIntClamped(data);
    return page >= 1 && page <= count ? page : 0;
}

float pageDotX(int i, int n, float dotWidth, float screenWidth)
{
    // Centres lie three dot widths apart around the middle of the screen: 3 dots of width 10 on a
    // 640 screen land at 290, 320 and 350.
    return 0.5f * screenWidth + (static_cast<float>(i) - static_cast<float>(n - 1) / 2.f) * dotWidth * 3.f;
}

// Old dots are cleared in a loop because the plain ones share one tag and each removal takes a
// single child.
void updatePageDots(CCNode* holder, bool removeOnly, int n, int questionIndex)
{
    if (!holder) return;
    while (holder->getChildByTag(kTagPageDot)) holder->removeChildByTag(kTagPageDot, true);
    while (holder->getChildByTag(kTagPageDotSelected)) holder->removeChildByTag(kTagPageDotSelected, true);
    if (removeOnly || n < 1) return;
    const float width = CCDirector::sharedDirector()->getWinSize().width;
    for (int i = 0; i < n; ++i) {
        CCSprite* dot = CCSprite::create("ph_market_dot_normal.png");
        if (!dot) break;
        dot->setPosition(ccp(pageDotX(i, n, dot->getContentSize().width, width), 20));
        holder->addChild(dot, 1, kTagPageDot);
    }
    // Maps the 1-based index into 0 to n - 1; adding n repairs the negative remainder C++ can
    // give. With n = 5, index 0 yields 4 and index 6 yields 0.
    const int k = ((questionIndex - 1) % n + n) % n;
    if (CCSprite* selected = CCSprite::create("ph_market_dot_selected.png")) {
        selected->setPosition(ccp(pageDotX(k, n, selected->getContentSize().width, width), 20));
        holder->addChild(selected, 1, kTagPageDotSelected);
    }
}

BackRoute backRouteFor(int practiceMode, size_t coursewarePracticeRows)
{
    switch (practiceMode) {
    case PRACTICE_MODE_BOOK:
        return BackRoute::SectionList;
    case PRACTICE_MODE_CLASSROOM_COURSEWARE:
        if (coursewarePracticeRows == 1) return BackRoute::SingleCourseware;
        if (coursewarePracticeRows >= 2) return BackRoute::CoursewarePractices;
        return BackRoute::Stay;
    default:
        return BackRoute::TeacherCoursewareList;
    }
}

LinkPlan planLink(const std::string& storedPracticeText)
{
    LinkPlan plan;
    if (storedPracticeText.empty()) {
        plan.reason = "the practice is not stored";
        return plan;
    }
    Json::Value practice;
    if (!parseJsonText(storedPracticeText, practice) || !practice.isObject()) {
        plan.reason = "the stored practice is not a JSON object";
        return plan;
    }
    const int game = textToIntClamped(jsonText(jsonMember(practice, "game_id")));
    const int templateId = textToIntClamped(jsonText(jsonMember(practice, "template_id")));
    // A game id of 1 or more takes precedence: an unknown one ends the plan without trying
    // template_id.
    if (game >= 1) {
        if (!PracticeTargets::isKnownGame(game)) {
            plan.reason = "unknown game " + std::to_string(game);
            return plan;
        }
        plan.kind = LinkPlan::Game;
        plan.id = game;
    } else if (PracticeTargets::isKnownTemplate(templateId)) {
        plan.kind = LinkPlan::Template;
        plan.id = templateId;
    } else {
        plan.reason = "unknown template " + std::to_string(templateId);
        return plan;
    }
    if (!jsonMember(practice, "questions").isArray() || jsonMember(practice, "questions").empty()) {
        // kind was already set above and has to be taken back. id keeps its value, so a caller
        // must go by kind.
        plan.kind = LinkPlan::Refused;
        plan.reason = "the practice has no questions";
        return plan;
    }
    plan.practice = practice;
    return plan;
}

// ---------------------------------------------------------------- tool panel

namespace {

const float kPanelY = 150.f;
const float kSlideSeconds = 0.5f;

// Gives the CCCallFuncN action in toggleToolPanel an object with a fitting method to call when the
// slide ends.
class ToolPanel : public CCSprite {
public:
    static ToolPanel* create()
    {
        ToolPanel* panel = new ToolPanel();
        if (panel->initWithFile("dynamic_toolbox_bg.png")) {
            panel->autorelease();
            return panel;
        }
        delete panel;
        return nullptr;
    }
    void arrowAfterMove(CCNode*) { updateToolPanelArrow(this); }
};

CCMenuItemImage* toolButton(const char* normal, const char* selected, CCObject* target, SEL_MenuHandler onButton,
                            float x, float y, int tag, CCMenu* menu)
{
    CCMenuItemImage* item = CCMenuItemImage::create(normal, selected, target, onButton);
    if (!item) return nullptr;
    item->setPosition(ccp(x, y));
    menu->addChild(item, 0, tag);
    return item;
}

}  // namespace

CCSprite* buildToolPanel(CCObject* target, SEL_MenuHandler onButton)
{
    ToolPanel* panel = ToolPanel::create();
    if (!panel) return nullptr;
    const CCSize size = panel->getContentSize();
    panel->setAnchorPoint(ccp(0, 0.5f));
    panel->setPosition(ccp(-size.width, kPanelY));
    CCMenu* menu = CCMenu::create();
    // A new CCMenu sits at the centre of the window; at zero, the button positions below are the
    // panel's own coordinates.
    menu->setPosition(CCPointZero);
    const float y = size.height / 2;
    toolButton("tool_bt_demo_N.png", "tool_bt_demo_S.png", target, onButton, 40, y, kTagToolDemo, menu);
    toolButton("tool_bt_calculator_N.png", "tool_bt_calculator_S.png", target, onButton, 120, y, kTagToolCalculator,
               menu);
    toolButton("tool_bt_draft_N.png", "tool_bt_draft_S.png", target, onButton, 205, y, kTagToolDraft, menu);
    panel->addChild(menu);
    if (CCSprite* arrow = CCSprite::create("dynamic_toolbox_right.png")) {
        arrow->setAnchorPoint(ccp(0, 0.5f));
        // With its left anchor near the right edge, the arrow sticks out and stays in view when
        // the panel is shut. For a width of 400 it starts at 396, which is -4 once the panel sits
        // at -400.
        arrow->setPosition(ccp(0.99f * size.width, size.height / 2));
        panel->addChild(arrow, 1, kTagToolArrow);
    }
    panel->setTag(kTagToolPanel);
    return panel;
}

bool toolPanelOpen(CCNode* panel) { return panel && panel->getPositionX() > -5.f; }

void toggleToolPanel(CCNode* panel, bool shutNow)
{
    if (!panel) return;
    const float width = panel->getContentSize().width;
    const CCPoint shut = ccp(-width, kPanelY);
    if (shutNow) {
        // A running slide would move the panel on after it is placed. Its end callback is dropped
        // with it, so the arrow is updated here directly.
        panel->stopAllActions();
        panel->setPosition(shut);
        updateToolPanelArrow(panel);
        return;
    }
    const CCPoint goal = toolPanelOpen(panel) ? shut : ccp(0, kPanelY);
    ToolPanel* own = dynamic_cast<ToolPanel*>(panel);
    CCFiniteTimeAction* move = CCMoveTo::create(kSlideSeconds, goal);
    if (own)
        panel->runAction(
            CCSequence::create(move, CCCallFuncN::create(own, callfuncN_selector(ToolPanel::arrowAfterMove)), nullptr));
    else
        panel->runAction(move);
}

void updateToolPanelArrow(CCNode* panel)
{
    if (!panel) return;
    CCSprite* arrow = dynamic_cast<CCSprite*>(panel->getChildByTag(kTagToolArrow));
    if (!arrow) return;
    const CCPoint world = arrow->convertToWorldSpace(CCPointZero);
    const char* file = world.x > 5.f ? "dynamic_toolbox_left.png" : "dynamic_toolbox_right.png";
    // setTexture keeps the sprite's old rectangle, so both arrow pictures need the same size. If
    // loading fails, the old picture stays.
    if (CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(file)) arrow->setTexture(texture);
}

bool toolArrowHit(CCNode* panel, CCPoint screenPoint)
{
    if (!panel) return false;
    CCNode* arrow = panel->getChildByTag(kTagToolArrow);
    if (!arrow) return false;
    // boundingBox is in the parent's coordinates, so the touch is converted into the panel's
    // space; the test then holds wherever the panel has slid.
    return arrow->boundingBox().containsPoint(panel->convertToNodeSpace(screenPoint));
}

}  // namespace DynamicNavigation
