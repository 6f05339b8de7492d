// The step engine of a dynamic page: a page opens at step 0 and each advance
// shows the elements of the next larger "sequence". After the elements of a
// step, a marker node records the step so that it can be taken back; the
// step's widget code then starts the page's script.
#pragma once

#include <string>

#include <json/json.h>

#include "cocos2d.h"
#include "learning/DynamicScript.h"

namespace DynamicSteps {

constexpr int kStepMarkerTag = 123456;
constexpr int kNoNextStep = 1000000;
constexpr int kSequenceHintZ = 600000;

// The element's value in the document's text form, as an integer.
int integerOf(const Json::Value& element, const char* key);
std::string textOf(const Json::Value& element, const char* key);

// What the engine needs of its page.
class Page {
public:
    virtual ~Page() = default;
    // Builds one text, input, image or placeholder element (never a widget).
    virtual void buildElement(const Json::Value& element) = 0;
    // The "hidden" elements of the step about to be built are collected anew.
    virtual void beginStep() = 0;
    // After a step with elements was built and marked.
    virtual void armRevealTriggers() = 0;
    virtual void showSequenceHint() = 0;
    // A step back removed this element: its roles and records go with it.
    virtual void withdrawElement(cocos2d::CCNode* element) = 0;
    virtual int maxElementTag() const = 0;
    virtual float layoutOriginX() const = 0;
};

class StepEngine {
public:
    // `layer` receives the step markers; `allNodes` lists the page's element
    // nodes in build order with a marker after each step.
    StepEngine(Page& page, cocos2d::CCNode* layer, cocos2d::CCArray* allNodes, DynamicScript::Session& script);

    void setContent(const Json::Value& elements) { content = elements; }
    // The step to replay to when the page is rebuilt ("classroomsequence").
    void setRestoreStep(int step) { restoreStep = step; }

    // Builds the current step; true when it (or, over a gap, the next step
    // that has elements) showed anything. Over a gap the page ends on the
    // step it built, also when it opens or replays there.
    bool run();
    // direction > 0 shows the next step; otherwise takes the current step
    // back (nothing at step 0).
    void advance(int direction);

    int currentStep() const { return step; }
    int restoreTarget() const { return restoreStep; }

private:
    bool buildStep();
    void takeStepBack();
    void addMarker();

    Page& page;
    cocos2d::CCNode* layer;
    cocos2d::CCArray* allNodes;
    DynamicScript::Session& script;
    Json::Value content{Json::arrayValue};
    int step = 0;
    int restoreStep = 0;
};

}  // namespace DynamicSteps
