// Everything a dynamic page does once its elements can be built: the steps
// and the page's script, the touches and the roles they reach, the judge,
// courseware paging, links to pages and practices, the way back and the tool
// panel. The page template owns one flow and hands it its events; the flow
// calls back for what only the template knows (its element builders, its
// name map, its input boxes).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <json/json.h>

#include "cocos2d.h"
#include "learning/DynamicRoles.h"
#include "learning/DynamicScript.h"
#include "learning/DynamicSteps.h"

class DescriptionLayer;

class DynamicPageTemplate {
public:
    virtual ~DynamicPageTemplate() = default;
    // The page layer (a question template) the flow works on.
    virtual DescriptionLayer* pageLayer() = 0;
    // Builds a text, image, input or placeholder element of the current
    // step; text and image builders register the element's roles through
    // DynamicPageFlow::roles() and its names through DynamicPageFlow::script().
    virtual void buildElement(const Json::Value& element) = 0;
    virtual cocos2d::CCNode* findElementByName(const std::string& name) = 0;
    virtual int maxElementTag() const = 0;
    // (entered, expected) of every input box, in build order.
    virtual std::vector<std::pair<std::string, std::string>> inputAnswers() = 0;
    // A step back took this element away (its roles are withdrawn already).
    virtual void elementWithdrawn(cocos2d::CCNode* element) { (void)element; }
};

class DynamicPageFlow : public cocos2d::CCObject, private DynamicSteps::Page {
public:
    static constexpr int kTagPageLayer = 11223344;
    static constexpr int kZBackButton = 500100;
    static constexpr int kZCalculator = 500101;
    // The message that the page's script was stopped, above everything on
    // the page.
    static constexpr int kZScriptStopped = 700000;
    static constexpr int kTagScriptStopped = 700001;

    // `allNodes` lists the page's element nodes in build order; the flow adds
    // the step markers to it.
    DynamicPageFlow(DynamicPageTemplate& page, cocos2d::CCArray* allNodes,
                    const DynamicRoles::Arrays& roleArrays = DynamicRoles::Arrays());
    ~DynamicPageFlow() override;

    // The page's element list and the step to replay to ("classroomsequence").
    void load(const Json::Value& content);
    bool isCourseware() const;
    int pageCount() const;
    int currentStep() const { return stepEngine.currentStep(); }

    DynamicScript::Session& script() { return session; }
    DynamicRoles& roles() { return *elementRoles; }
    DynamicSteps::StepEngine& steps() { return stepEngine; }

    // Page events.
    void onEnter();
    void onEnterTransitionDidFinish();
    void update(float dt);
    void draw();
    void onExit();
    void didAccelerate(const cocos2d::CCAcceleration& acceleration);
    void touchesBegan(cocos2d::CCSet* touches);
    void touchesMoved(cocos2d::CCSet* touches);
    void touchesEnded(cocos2d::CCSet* touches);

    bool judgePage();
    void advanceStep(int direction);
    void changePage(int delta);
    void openInternalPage(cocos2d::CCNode* node);
    void openLinkedGame(cocos2d::CCNode* node);
    void onBackButton(cocos2d::CCObject* sender);
    void onToolButton(cocos2d::CCObject* sender);
    void toggleToolbox(bool shutNow);

private:
    // DynamicSteps::Page
    void buildElement(const Json::Value& element) override;
    void beginStep() override;
    void armRevealTriggers() override;
    void showSequenceHint() override;
    void withdrawElement(cocos2d::CCNode* element) override;
    int maxElementTag() const override;
    float layoutOriginX() const override;

    void keepDrawRule();
    // The page's script ran too long or needed too much memory and was
    // stopped: the page says it cannot run; its way back stays.
    void showScriptStopped();
    void removePageDots();
    std::vector<DynamicScript::TouchPoint> touchPoints(cocos2d::CCSet* touches) const;
    cocos2d::CCPoint pagePoint(cocos2d::CCTouch* touch) const;

    DynamicPageTemplate& page;
    cocos2d::CCNode* layer;
    DynamicScript::Session session;
    std::unique_ptr<DynamicRoles> elementRoles;
    DynamicSteps::StepEngine stepEngine;
    bool hintShown = false;
    bool entered = false;
};
