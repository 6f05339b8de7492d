// The maths widgets a question page can carry, chosen by the practice's
// "widget_description_id" (an illustration of the question) and
// "widget_content_id" (an area in which the pupil answers, judged by the
// widget instead of the template).
//
// The question page (DescriptionLayer) asks this catalogue for its widgets,
// adds what comes back and keeps `widgetKind`; each widget's inside lives in
// its own class beside this file. An id whose widget this build does not make
// yields no node, and the page then carries no widget (kind -1).
#pragma once

#include <string>
#include <vector>

namespace cocos2d {
class CCLayer;
class CCNode;
}  // namespace cocos2d

namespace WidgetCatalogue {

struct DescriptionWidget {
    cocos2d::CCNode* node = nullptr;  // autoreleased, already positioned; null: no widget
    int zOrder = 0;                   // the z-order the page adds it at
};

// d = atoi("widget_description_id"), text = the question's "text",
// templateId = the practice's "template_id" (some placements depend on it).
DescriptionWidget createDescriptionWidget(int descriptionId, const std::string& text, int templateId);

// c = atoi("widget_content_id"); page = the question layer. The caller tags
// the node 900 and sets `widgetKind` = c. Null when c makes no widget.
cocos2d::CCNode* createContentWidget(int contentId, const std::string& text, cocos2d::CCLayer* page);

// Judges the content widget of kind c (the node tagged 900) against the
// question's "answer" split at "|".
bool checkContentWidget(int contentId, cocos2d::CCNode* widget, const std::vector<std::string>& answerPieces);

// "Show" (look up the answer): the content widget shows the question's right
// answer where it can (the calendar marks the right cell); false when it
// cannot.
bool showContentAnswer(int contentId, cocos2d::CCNode* widget, const std::vector<std::string>& answerPieces);

}  // namespace WidgetCatalogue
