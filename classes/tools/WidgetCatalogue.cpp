#include "WidgetCatalogue.h"

#include "cocos2d.h"

using namespace cocos2d;

namespace WidgetCatalogue {

DescriptionWidget createDescriptionWidget(int descriptionId, const std::string& text, int templateId)
{
    (void)text;
    (void)templateId;
    switch (descriptionId) {
    // Each widget's case creates it here as it lands (ids 2-4 and 9-14).
    default: break;
    }
    if (descriptionId >= 2 && descriptionId <= 14 && (descriptionId < 5 || descriptionId > 8))
        CCLog("WidgetCatalogue: description widget %d is not part of this build", descriptionId);
    return {};
}

CCNode* createContentWidget(int contentId, const std::string& text, CCLayer* page)
{
    (void)text;
    (void)page;
    switch (contentId) {
    // Each widget's case creates it here as it lands (ids 5-7).
    default: break;
    }
    if (contentId >= 5 && contentId <= 7)
        CCLog("WidgetCatalogue: content widget %d is not part of this build", contentId);
    return nullptr;
}

bool checkContentWidget(int contentId, CCNode* widget, const std::vector<std::string>& answerPieces)
{
    (void)answerPieces;
    if (!widget) return false;
    switch (contentId) {
    // 5 checks the writing, 6 the clock's hands; the calendar (7) and any
    // other kind are never judged right.
    default: return false;
    }
}

}  // namespace WidgetCatalogue
