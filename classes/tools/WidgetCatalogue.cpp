#include "WidgetCatalogue.h"

#include "NumberModelWidget.h"
#include "SolidGraph.h"
#include "WidgetBlock.h"
#include "WidgetCountingRod.h"
#include "WidgetSoroban.h"
#include "WidgetSupport.h"
#include "WidgetTidyPicture.h"
#include "app/Globals.h"
#include "app/Utils.h"
#include "cocos2d.h"

using namespace cocos2d;

namespace WidgetCatalogue {

namespace {
// The sprite widgets stand centred a little left of the middle on the input
// page (its answer boxes take the right), in the middle elsewhere.
CCPoint spriteWidgetCentre(int templateId)
{
    return ccp((templateId == 1 ? 0.45f : 0.5f) * screenWidth, 0.65f * screenHeight);
}

template <class Widget>
DescriptionWidget centredSpriteWidget(const std::string& text, int templateId)
{
    Widget* widget = Widget::create();
    if (!widget) return {};
    widget->setParameters(text);
    widget->setPosition(spriteWidgetCentre(templateId));
    return {widget, 0};
}

DescriptionWidget numberModel(const std::string& text)
{
    NumberModelWidget* widget = NumberModelWidget::create();
    if (!widget) return {};
    if (text.size() > WidgetSupport::kMaxTextLength) {
        CCLog("WidgetCatalogue: number model text is too long (%zu characters), nothing is drawn", text.size());
        return {widget, 0};
    }
    const std::vector<std::string> fields = splitString(text, "&");
    // A text without its style field shows the first picture set.
    int style = 1;
    if (fields.size() >= 2 && !fields[1].empty())
        style = WidgetSupport::toInt(fields[1]);
    else
        CCLog("WidgetCatalogue: number model text \"%s\" has no style, the first picture set is used",
              text.substr(0, 40).c_str());
    widget->setNumber(WidgetSupport::toInt(fields[0]), style);
    widget->setPosition(CCPointZero);
    return {widget, 0};
}
}  // namespace

DescriptionWidget createDescriptionWidget(int descriptionId, const std::string& text, int templateId)
{
    switch (descriptionId) {
    case 2: return numberModel(text);
    case 9: return centredSpriteWidget<WidgetBlock>(text, templateId);
    case 10: return centredSpriteWidget<WidgetCountingRod>(text, templateId);
    case 11: return centredSpriteWidget<WidgetSoroban>(text, templateId);
    case 12: return centredSpriteWidget<WidgetTidyPicture>(text, templateId);
    case 14: {
        SolidGraph* graph = SolidGraph::create();
        if (!graph) return {};
        graph->setParameters(text);
        graph->setPosition(CCPointZero);
        return {graph, 5};
    }
    // Ids 3, 4 and 13 create their widgets here as they land.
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
