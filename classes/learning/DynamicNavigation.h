// Paging through a dynamic courseware, linking to other pages and practices,
// the way back out of a page, and the sliding tool panel every dynamic page
// offers. Rules that need no window are plain functions.
#pragma once

#include <cstddef>
#include <string>

#include <json/json.h>

#include "cocos2d.h"

namespace DynamicNavigation {

constexpr int kTagPageDot = 200;
constexpr int kTagPageDotSelected = 240;
constexpr int kTagToolPanel = 145;
constexpr int kTagToolArrow = 146;
constexpr int kTagToolDemo = 147;
constexpr int kTagToolCalculator = 148;
constexpr int kTagToolDraft = 149;
constexpr int kZTools = 500100;
constexpr float kSwipeThreshold = 60.f;

// A finished touch that began on no element: nothing, a page turn (delta's
// sign is the direction: +1 next page) or a step (delta > 0 next step).
struct Swipe {
    enum Kind { None, Page, Step } kind = None;
    int delta = 0;
};
Swipe classifySwipe(cocos2d::CCPoint start, cocos2d::CCPoint end);

// The page a horizontal swipe opens, or 0 when it would leave 1...count.
int pageAfterSwipe(int questionIndex, int delta, int count);
// An "internal" link's page when it names one of the practice's pages, else 0.
int internalPageTarget(const std::string& data, int count);

// x of page dot i of n whose picture is `dotWidth` wide.
float pageDotX(int i, int n, float dotWidth, float screenWidth);
// Removes the page dots from `holder` (the notification node) and, unless
// removeOnly, draws n dots with page `questionIndex` selected.
void updatePageDots(cocos2d::CCNode* holder, bool removeOnly, int n, int questionIndex);

// Where the back button of a courseware page leads.
enum class BackRoute { SectionList, SingleCourseware, CoursewarePractices, Stay, TeacherCoursewareList };
BackRoute backRouteFor(int practiceMode, size_t coursewarePracticeRows);

// What a "link" element opens: a stored practice read as a game or a
// template. Anything the program cannot open is refused before the page
// changes any state.
struct LinkPlan {
    enum Kind { Refused, Game, Template } kind = Refused;
    int id = 0;
    Json::Value practice;
    std::string reason;  // for the log when refused
};
LinkPlan planLink(const std::string& storedPracticeText);

// The tool panel: shut left of the screen, open against its left edge.
cocos2d::CCSprite* buildToolPanel(cocos2d::CCObject* target, cocos2d::SEL_MenuHandler onButton);
// Moves the panel open or shut (at once when shutNow) and updates its arrow.
void toggleToolPanel(cocos2d::CCNode* panel, bool shutNow);
void updateToolPanelArrow(cocos2d::CCNode* panel);
// Whether a screen point lies on the panel's arrow.
bool toolArrowHit(cocos2d::CCNode* panel, cocos2d::CCPoint screenPoint);
bool toolPanelOpen(cocos2d::CCNode* panel);

}  // namespace DynamicNavigation
