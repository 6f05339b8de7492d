#include "WidgetCatalogue.h"

#include <cstdlib>

#include "CalenderWidget.h"
#include "ClockWidgets.h"
#include "FractionDiagram.h"
#include "NumberModelWidget.h"
#include "SolidGraph.h"
#include "WidgetBlock.h"
#include "WidgetCountingRod.h"
#include "WidgetSoroban.h"
#include "WidgetSupport.h"
#include "WidgetTidyPicture.h"
#include "WriteNumbersWidgetContect.h"
#include "app/Globals.h"
#include "app/Utils.h"
#include "cocos2d.h"
#include "base/CCJsonText.h"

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
    case 2:
        return numberModel(text);
    case 9:
        return centredSpriteWidget<WidgetBlock>(text, templateId);
    case 10:
        return centredSpriteWidget<WidgetCountingRod>(text, templateId);
    case 11:
        return centredSpriteWidget<WidgetSoroban>(text, templateId);
    case 12:
        return centredSpriteWidget<WidgetTidyPicture>(text, templateId);
    case 14: {
        SolidGraph* graph = SolidGraph::create();
        if (!graph) return {};
        graph->setParameters(text);
        graph->setPosition(CCPointZero);
        return {graph, 5};
    }
    case 3: {
        DigitalClockWidget* clock = DigitalClockWidget::create();
        if (!clock) break;
        clock->setParameters(text);
        if (templateId == 1) clock->setPositionX(-0.05f * screenWidth);
        return {clock, 0};
    }
    case 4: {
        Widget_AnalogClock* clock = Widget_AnalogClock::createWithParameters(text);
        if (!clock) break;
        clock->setPosition(templateId == 6 ? ccp(-0.05f * screenWidth, -0.05f * screenHeight) : CCPointZero);
        return {clock, 0};
    }
    case 13: {
        FractionDiagram* diagram = FractionDiagram::create();
        if (!diagram) break;
        diagram->setParameters(text);
        return {diagram, 0};
    }
    default:
        break;
    }
    if (descriptionId >= 2 && descriptionId <= 14 && (descriptionId < 5 || descriptionId > 8))
        CCLog("WidgetCatalogue: description widget %d is not part of this build", descriptionId);
    return {};
}

CCNode* createContentWidget(int contentId, const std::string& text, CCLayer* page)
{
    switch (contentId) {
    // Each widget's case creates it here as it lands (ids 5-7).
    case 5: {
        WriteNumbersWidgetContect* writing = WriteNumbersWidgetContect::create();
        if (!writing) break;
        writing->setParameters(text, page);
        return writing;
    }
    case 6: {
        WidgetContent_AnalogClock* clock = WidgetContent_AnalogClock::create();
        if (!clock) break;
        clock->startClock();
        return clock;
    }
    case 7: {
        CalenderWidget* calendar = CalenderWidget::create();
        if (!calendar) break;
        const std::vector<std::string> f = splitString(text, "&");
        // Missing fields count as 0, like fields that are not numbers.
        auto field = [&](size_t i) { return i < f.size() ? textToIntClamped(f[i]) : 0; };
        calendar->setMonth(field(0), field(1), field(2), field(3));
        // Centred on the page above the bottom bar: at the page's corner the
        // sheet would run under the toolbox and the progress stars.
        const CCSize size = calendar->getContentSize();
        calendar->setPosition(ccp((screenWidth - size.width) / 2, 0.11f * screenHeight));
        return calendar;
    }
    default:
        break;
    }
    if (contentId >= 5 && contentId <= 7)
        CCLog("WidgetCatalogue: content widget %d is not part of this build", contentId);
    return nullptr;
}

bool checkContentWidget(int contentId, CCNode* widget, const std::vector<std::string>& answerPieces)
{
    if (!widget) return false;
    switch (contentId) {
    // 5 checks the writing, 6 the clock's hands, 7 the calendar's pick
    // against the number the answer names; any other kind is never right.
    case 5: {
        auto* writing = dynamic_cast<WriteNumbersWidgetContect*>(widget);
        return writing && writing->checkWriting();
    }
    case 6: {
        auto* clock = dynamic_cast<WidgetContent_AnalogClock*>(widget);
        return clock && clock->checkTime(answerPieces);
    }
    case 7: {
        auto* calendar = dynamic_cast<CalenderWidget*>(widget);
        // Untouched is wrong: the sheet opens with the question's own day or
        // weekday marked (a missing weekday reads as Sunday), which may be
        // the answer itself.
        if (!calendar || answerPieces.empty() || !calendar->hasPupilPick()) return false;
        const int value = CalendarRules::answerValue(calendar->mode(), answerPieces[0]);
        return value > 0 && calendar->isRightAnswer(value);
    }
    default:
        return false;
    }
}

bool showContentAnswer(int contentId, CCNode* widget, const std::vector<std::string>& answerPieces)
{
    if (contentId != 7 || answerPieces.empty()) return false;
    auto* calendar = dynamic_cast<CalenderWidget*>(widget);
    if (!calendar) return false;
    const int value = CalendarRules::answerValue(calendar->mode(), answerPieces[0]);
    return value > 0 && calendar->showAnswer(value);
}

}  // namespace WidgetCatalogue
