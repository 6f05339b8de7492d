// The dynamic question page (template 8): one page of the running practice,
// laid out from the question's element list and background (see
// DynamicDocument.h), shown in numbered steps, brought to life by scripts and
// answered through the elements' interaction roles.
//
// Tem_Dynamic.cpp builds the page: the scene, the background and the element
// builders with their common finishing (tags, name maps, `allNodes`, fade-in).
// TemDynamicSteps.cpp runs it: the step engine and its scripts, event
// forwarding, the interaction roles and judging, page navigation and tools.
#pragma once

#include <map>
#include <memory>
#include <sstream>
#include <string>

#include <json/json.h>

#include "DescriptionLayer.h"
#include "DynamicDocument.h"
#include "cocos2d.h"

// The interaction record of one element, kept as the node's user data (not
// retained by the node; the page's `dataObjects` owns it).
class DataObject : public cocos2d::CCObject {
public:
    static DataObject* create();
    ~DataObject() override;

    int num = 0;                              // drop target: capacity rule
    int rightCount = 0;                       // drop target: correct items placed
    int wrongCount = 0;                       // drop target: wrong items placed
    bool isAnswer = false;                    // select: "data" is "1"
    bool isSelected = false;                  // select: currently chosen
    std::string name;                         // element "name" (lineto, lineend, drop target)
    std::string data;                         // element "data" (lineto, drag, link, internal, hidden)
    std::string linkedName;                   // lineto: name of the lineend the line reached
    cocos2d::CCSprite* lineSprite = nullptr;  // lineto: the line drawn from it
    cocos2d::CCPoint homePosition;            // drag: where it was before the first pick-up
    cocos2d::CCNode* linkedNode = nullptr;    // drag: its drop target; rotate: its handle; trigger: its hidden node
};

class TemDynamicRun;  // the running page: steps, script, roles, navigation

class Tem_Dynamic : public DescriptionLayer {
    friend class TemDynamicRun;

public:
    static constexpr int kTagPage = 11223344;        // the page layer in its scene
    static constexpr int kFirstElementTag = 100000;  // elements get 100001, 100002, ...
    static constexpr int kTagStepMarker = 123456;
    static constexpr int kTagBackgroundColour = 152;  // on an element
    static constexpr int kTagBackgroundPicture = 153;
    static constexpr int kTagHighlight = 14;
    static constexpr float kFadeIn = 0.5f;

    // Builds the scene of page `pageIndex` (1-based) of `practiceDocument`.
    // The scene is what scripts reach through "__getCppCurrentScene" from
    // this moment on.
    static cocos2d::CCScene* scene(int pageIndex);
    CREATE_FUNC(Tem_Dynamic);

    Tem_Dynamic();
    ~Tem_Dynamic() override;

    // Engine events.
    bool init() override;
    void update(float dt) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void draw() override;
    void checkAnswer() override;
    void nextQuestion() override;
    void ccTouchesBegan(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesMoved(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesEnded(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void didAccelerate(cocos2d::CCAcceleration* acceleration) override;

    // Page set-up (called by `scene`).
    void loadQuestion();
    void buildBackground();

    // Element builders, by "type", each with a copy of the element. An element
    // with a document error is left out with one log line.
    void buildTextElement(Json::Value element);
    void buildImageElement(Json::Value element);
    void buildInputElement(Json::Value element);
    void buildPlaceholderElement(Json::Value element);

    static cocos2d::ccColor3B parseColor(std::string text);
    static int hexByte(std::string two);
    // Lines the text takes at `wrapWidth` in the font; a monospaced text
    // widens `wrapWidth` to its widest line.
    static int countTextLines(std::string text, float* wrapWidth, std::string font, int size);
    // The page child whose tag the name map records for `name`, or null.
    cocos2d::CCNode* findElementByName(std::string name);

    // Step engine and scripts.
    bool stepEngine();
    void advanceStep(int direction);

    // Interaction roles and judging.
    void registerRoles(cocos2d::CCNode* node, const Json::Value& element);
    void armRevealTriggers();
    void toggleRevealTarget(cocos2d::CCNode* node);
    bool judgePage();

    // Courseware navigation and tools.
    void addBackButton();
    void onBackButton(cocos2d::CCObject* sender);
    void updatePageDots(bool removeOnly);
    void changePage(int delta);
    void openLinkedGame(cocos2d::CCNode* node);
    void openInternalPage(cocos2d::CCNode* node);
    void buildToolbox();
    void toggleToolbox(bool shutNow);
    void updateToolboxArrow();
    void onToolButton(cocos2d::CCObject* sender);

    // Read access for the page's owner and tests.
    cocos2d::CCArray* getAllNodes() const { return allNodes; }
    cocos2d::CCArray* getInputs() const { return inputs; }
    cocos2d::CCArray* getPlaceholderNodes() const { return placeholderNodes; }
    cocos2d::CCArray* getDataObjects() const { return dataObjects; }
    const Json::Value& getContentDocument() const { return content; }
    std::string getTagLines() const { return tagLines.str(); }
    std::string getImageLines() const { return imageLines.str(); }
    int getMaxElementTag() const { return maxElementTag; }
    int getCurrentStep() const { return currentStep; }
    const std::map<std::string, int>& getNameTagMap() const { return nameTagMap; }
    bool isCourseware() const;

protected:
    // After a text or image node is made and placed: rotation and skew, the
    // next element tag, name-map lines, `allNodes`, roles, fade-in.
    void finishElement(cocos2d::CCNode* node, const DynamicPage::Element& e, const Json::Value& element, bool isImage);
    // Fades a node in when the page is past its first step.
    void fadeInIfStepped(cocos2d::CCNode* node);
    // Adds the practice's style pictures (the fallback background).
    void buildStyleBackground();
    // One log line for an element left out, naming it.
    void skipElement(const Json::Value& element, const std::string& why);

    // Element nodes of the page in build order, with a step marker after each step.
    cocos2d::CCArray* allNodes = nullptr;
    cocos2d::CCArray* dataObjects = nullptr;
    cocos2d::CCArray* inputs = nullptr;
    cocos2d::CCArray* selectNodes = nullptr;
    cocos2d::CCArray* lineToNodes = nullptr;
    cocos2d::CCArray* lineEndNodes = nullptr;
    cocos2d::CCArray* dragNodes = nullptr;
    cocos2d::CCArray* placeholderNodes = nullptr;
    cocos2d::CCArray* moveNodes = nullptr;
    cocos2d::CCArray* rotateNodes = nullptr;
    cocos2d::CCArray* linkNodes = nullptr;
    cocos2d::CCArray* internalNodes = nullptr;
    cocos2d::CCArray* hiddenNodes = nullptr;
    cocos2d::CCArray* revealTriggers = nullptr;

    int answerSelectCount = 0;
    std::string practiceId;
    std::string practiceDemo;
    std::string questionDemo;
    Json::Value content;  // the page's element list, malformed elements left out
    cocos2d::CCPoint touchStart;
    bool touchMoved = false;
    bool touchOnEmpty = false;
    std::string widgetScript;
    std::ostringstream tagLines;
    std::ostringstream imageLines;
    bool scriptActive = false;
    int maxElementTag = kFirstElementTag;
    int currentStep = 0;
    int lastScriptedStep = 0;
    int restoreStep = 0;
    std::map<std::string, int> nameTagMap;
    cocos2d::CCSprite* activeLine = nullptr;
    cocos2d::CCNode* lineSource = nullptr;
    cocos2d::CCNode* dragging = nullptr;
    cocos2d::CCNode* moving = nullptr;
    cocos2d::CCNode* rotating = nullptr;
    cocos2d::CCNode* pressedLink = nullptr;
    cocos2d::CCNode* pressedInternal = nullptr;

private:
    // Made on first use, once the page's arrays exist (TemDynamicSteps.cpp).
    TemDynamicRun& runner();
    std::shared_ptr<TemDynamicRun> run;

    void createArrays();
    void releaseArrays();
};
