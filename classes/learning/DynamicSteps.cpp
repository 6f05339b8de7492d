/*
 * Shows a page's elements step by step and takes steps back, leaving the building itself to the
 * Page interface. Both run and advance go through buildStep, which puts a marker node behind the
 * step's elements in allNodes; its caller then starts the widget code it collected. takeStepBack
 * reads the same list from its end, so the list must stay in build order with the marker last in
 * its step.
 */
#include "DynamicSteps.h"

#include <cstdint>
#include <cstdlib>
#include "base/CCJsonText.h"

using namespace cocos2d;

namespace DynamicSteps {

namespace {
const float kFadeSeconds = 0.5f;

// A node that leaves the page with a fade: a plain sprite fades itself; a
// node with children (a label with its background) fades its children.
void fadeAway(CCNode* node)
{
    CCArray* children = node->getChildren();
    if (!children || children->count() == 0) {
        node->runAction(CCSequence::create(CCFadeOut::create(kFadeSeconds), CCRemoveSelf::create(), nullptr));
        return;
    }
    for (unsigned i = 0; i < children->count(); ++i) {
        CCNode* child = static_cast<CCNode*>(children->objectAtIndex(i));
        child->runAction(CCSequence::create(CCFadeOut::create(kFadeSeconds), CCRemoveSelf::create(), nullptr));
    }
    node->runAction(CCSequence::create(CCFadeOut::create(kFadeSeconds), CCRemoveSelf::create(), nullptr));
}
}  // namespace

std::string textOf(const Json::Value& element, const char* key)
{
    // A const lookup by key needs an object, so any other element gives empty text; a missing key
    // yields null and reaches the last return.
    if (!element.isObject()) return "";
    const Json::Value& v = element[key];
    if (v.isString()) return v.asString();
    if (v.isBool()) return v.asBool() ? "true" : "false";
    // Asked before isDouble, so 2.0 reads "2"; a negative number fails isUInt64 and takes the
    // signed branch.
    if (v.isIntegral()) return v.isUInt64() ? std::to_string(v.asUInt64()) : std::to_string(v.asInt64());
    if (v.isDouble()) return DynamicScript::real(v.asDouble());
    return "";
}

int integerOf(const Json::Value& element, const char* key) { return textToIntClamped(textOf(element, key)); }

StepEngine::StepEngine(Page& page, CCNode* layer, CCArray* allNodes, DynamicScript::Session& script)
    : page(page), layer(layer), allNodes(allNodes), script(script)
{}

bool StepEngine::run()
{
    const bool shown = buildStep();
    if (shown && script.hasWidgetCode()) script.start(step, page.maxElementTag(), page.layoutOriginX());
    // Replaying to the stored step stops at the page's last step.
    while (step < restoreStep) {
        // buildStep may carry step past restoreStep: with steps 0, 1 and 5 and a target of 3, the
        // page ends on 5. When it fails it has left step alone, so undoing the one increment is
        // enough.
        step += 1;
        if (!buildStep()) {
            step -= 1;
            break;
        }
        if (script.hasWidgetCode()) script.start(step, page.maxElementTag(), page.layoutOriginX());
    }
    restoreStep = 0;
    return shown;
}

bool StepEngine::buildStep()
{
    page.beginStep();
    bool built = false;
    bool other = false;
    // The start value doubles as "none found", so an element numbered 1000000 or more is never
    // jumped to.
    int next = kNoNextStep;
    const Json::ArrayIndex n = content.isArray() ? content.size() : 0;
    for (Json::ArrayIndex i = 0; i < n; ++i) {
        const Json::Value& e = content[i];
        const int s = integerOf(e, "sequence");
        if (s != step) {
            other = true;
            if (s > step && s < next) next = s;
            continue;
        }
        built = true;
        if (textOf(e, "type") == "widget")
            script.collectWidget(step, textOf(e, "value"));
        else
            page.buildElement(e);
    }
    if (other && step == 0) page.showSequenceHint();
    if (built) {
        addMarker();
        page.armRevealTriggers();
        return true;
    }
    if (next == kNoNextStep) return false;
    // A gap: the next step that has elements is shown, and the page stands
    // on it.
    step = next;
    // Goes one level deep at most: next was taken from an existing element, so that step is sure
    // to build.
    return buildStep();
}

void StepEngine::addMarker()
{
    CCNode* marker = CCNode::create();
    marker->setTag(kStepMarkerTag);
    marker->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(step)));
    if (layer) layer->addChild(marker, 0);
    if (allNodes) allNodes->addObject(marker);
}

void StepEngine::advance(int direction)
{
    if (direction > 0) {
        const int before = step;
        step += 1;
        if (!buildStep()) {
            step = before;
            return;
        }
        if (script.hasWidgetCode()) script.start(step, page.maxElementTag(), page.layoutOriginX());
        return;
    }
    takeStepBack();
}

void StepEngine::takeStepBack()
{
    if (step < 1 || !allNodes || allNodes->count() < 2) return;
    // The first step shown has no earlier marker to return to: it stays.
    bool hasEarlierMarker = false;
    // Begins at the last index but one, so the current step's own marker does not count.
    for (unsigned i = allNodes->count() - 1; i-- > 0 && !hasEarlierMarker;)
        hasEarlierMarker = static_cast<CCNode*>(allNodes->objectAtIndex(i))->getTag() == kStepMarkerTag;
    if (!hasEarlierMarker) return;
    // The current step's own marker leaves at once.
    CCNode* last = static_cast<CCNode*>(allNodes->lastObject());
    if (last->getTag() == kStepMarkerTag) {
        last->retain();
        allNodes->removeLastObject();
        last->removeFromParentAndCleanup(true);
        last->release();
    }
    // With the list a, marker 0, b, c (marker 2 already taken off), the loop withdraws c and b,
    // then meets marker 0 and sets step to 0. That marker stays as the end of the step now shown.
    for (int i = static_cast<int>(allNodes->count()) - 1; i >= 0; --i) {
        CCNode* node = static_cast<CCNode*>(allNodes->objectAtIndex(i));
        if (node->getTag() == kStepMarkerTag) {
            step = static_cast<int>(reinterpret_cast<intptr_t>(node->getUserData()));
            return;
        }
        // Keeps the node alive through its removal from the list and the page's withdrawal; after
        // that its parent holds it until the fade ends.
        node->retain();
        allNodes->removeObjectAtIndex(i);
        page.withdrawElement(node);
        if (node->getParent()) fadeAway(node);
        node->release();
    }
}

}  // namespace DynamicSteps
