// How a dynamic page runs once it is built: steps, scripts and the events
// forwarded to them, interaction roles and judging, courseware navigation
// and the tool panel. The work is done by DynamicPageFlow; this file hands
// the page's events to it and gives it the page's builders.
#include "Tem_Dynamic.h"

#include "DynamicNavigation.h"
#include "DynamicPageFlow.h"
#include "app/Globals.h"
#include "app/MyTextField.h"

using namespace cocos2d;

// Stands between a page and its DynamicPageFlow: the flow asks for nodes, names and answers
// through the DynamicPageTemplate methods, and these pass the call to the page's builders and
// fields. The page holds this object, which in turn holds the flow; `page` is a plain back
// pointer.
class TemDynamicRun : public DynamicPageTemplate {
public:
    // Takes the array pointers, the content and the restore step as they stand now, so
    // Tem_Dynamic::loadQuestion must have run first. Arrays created after this point would not
    // reach the flow.
    explicit TemDynamicRun(Tem_Dynamic* owner) : page(owner)
    {
        DynamicRoles::Arrays arrays;
        arrays.dataObjects = page->dataObjects;
        arrays.selectNodes = page->selectNodes;
        arrays.lineToNodes = page->lineToNodes;
        arrays.lineEndNodes = page->lineEndNodes;
        arrays.dragNodes = page->dragNodes;
        arrays.placeholderNodes = page->placeholderNodes;
        arrays.moveNodes = page->moveNodes;
        arrays.rotateNodes = page->rotateNodes;
        arrays.linkNodes = page->linkNodes;
        arrays.internalNodes = page->internalNodes;
        arrays.revealTriggers = page->revealTriggers;
        flow = new DynamicPageFlow(*this, page->allNodes, arrays);
        // finishElement adds a line to these streams for each named element it builds.
        flow->script().bindMapLines(page->tagLines, page->imageLines);
        flow->load(page->content);
        flow->steps().setRestoreStep(page->restoreStep);
    }
    // Gives up the reference that came with new in the constructor.
    ~TemDynamicRun() override { flow->release(); }

    DescriptionLayer* pageLayer() override { return page; }
    void buildElement(const Json::Value& element) override
    {
        // The builders fade elements in once the page is past its first step.
        page->currentStep = flow->currentStep();
        // An element of any other type falls to the default and builds nothing.
        switch (DynamicPage::elementTypeFor(DynamicPage::typeOf(element))) {
        case DynamicPage::ElementType::Text:
            page->buildTextElement(element);
            break;
        case DynamicPage::ElementType::Image:
            page->buildImageElement(element);
            break;
        case DynamicPage::ElementType::Input:
            page->buildInputElement(element);
            break;
        case DynamicPage::ElementType::Placeholder:
            page->buildPlaceholderElement(element);
            break;
        default:
            break;
        }
    }
    CCNode* findElementByName(const std::string& name) override { return page->findElementByName(name); }
    int maxElementTag() const override { return page->maxElementTag; }
    // Pairs what was typed with the expected text, in the order the boxes were built. A page
    // without an input array gives an empty list.
    std::vector<std::pair<std::string, std::string>> inputAnswers() override
    {
        std::vector<std::pair<std::string, std::string>> answers;
        CCArray* boxes = page->inputs;
        for (unsigned i = 0; boxes && i < boxes->count(); ++i) {
            MyTextField* box = static_cast<MyTextField*>(boxes->objectAtIndex(i));
            answers.emplace_back(box->getString(), box->answerText);
        }
        return answers;
    }
    void elementWithdrawn(CCNode* element) override
    {
        // A box taken away with its step is no longer part of the answer.
        if (page->inputs) page->inputs->removeObject(element);
    }
    // The page's own fields that tests and the builders read.
    void syncPage()
    {
        // The flow holds the current values and the page only copies of them, so every handler
        // that may change the flow's state calls syncPage afterwards. Leaving it out would let the
        // builders and tests read old values.
        page->currentStep = flow->currentStep();
        page->scriptActive = flow->script().isActive();
        // Tem_Dynamic::init does not schedule update(), so the frames a running script needs are
        // asked for here.
        if (page->scriptActive) page->scheduleUpdate();
        page->lastScriptedStep = flow->script().lastScriptedStep();
        page->restoreStep = flow->steps().restoreTarget();
        page->answerSelectCount = flow->roles().answerSelectCount();
    }

    Tem_Dynamic* page;
    DynamicPageFlow* flow = nullptr;
};

// Makes the runner on first use and keeps it for the life of the page. onExit, update and draw
// test `run` themselves instead, so they do not create a flow just to end it or draw with it.
TemDynamicRun& Tem_Dynamic::runner()
{
    if (!run) run = std::make_shared<TemDynamicRun>(this);
    return *run;
}

void Tem_Dynamic::onEnter()
{
    DescriptionLayer::onEnter();
    // The base class enters first, then the flow; the copies are taken last, once the flow has
    // done its part.
    runner().flow->onEnter();
    runner().syncPage();
}

void Tem_Dynamic::onEnterTransitionDidFinish()
{
    DescriptionLayer::onEnterTransitionDidFinish();
    runner().flow->onEnterTransitionDidFinish();
}

void Tem_Dynamic::onExit()
{
    // The flow ends while the page is still in the scene, before the base class leaves it.
    if (run) run->flow->onExit();
    DescriptionLayer::onExit();
}

void Tem_Dynamic::update(float dt)
{
    if (run) run->flow->update(dt);
}

void Tem_Dynamic::draw()
{
    DescriptionLayer::draw();
    if (run) run->flow->draw();
}

void Tem_Dynamic::didAccelerate(CCAcceleration* acceleration)
{
    DescriptionLayer::didAccelerate(acceleration);
    // The flow takes the acceleration by reference, so a null one has to be stopped here.
    if (acceleration) runner().flow->didAccelerate(*acceleration);
}

void Tem_Dynamic::ccTouchesBegan(CCSet* touches, CCEvent*)
{
    runner().flow->touchesBegan(touches);
    runner().syncPage();
}

void Tem_Dynamic::ccTouchesMoved(CCSet* touches, CCEvent*) { runner().flow->touchesMoved(touches); }

void Tem_Dynamic::ccTouchesEnded(CCSet* touches, CCEvent*)
{
    // A release can replace the scene and the page with it.
    retain();
    runner().flow->touchesEnded(touches);
    runner().syncPage();
    // Comes after syncPage, which still writes to this page; releasing earlier could destroy the
    // page in the middle of the method.
    release();
}

// Runs the step engine and returns what it reports. The result is kept in a local so that the
// page's copies are fresh before the caller goes on.
bool Tem_Dynamic::stepEngine()
{
    const bool shown = runner().flow->steps().run();
    runner().syncPage();
    return shown;
}

void Tem_Dynamic::advanceStep(int direction)
{
    runner().flow->advanceStep(direction);
    runner().syncPage();
}

// finishElement calls this for text and image elements. Input boxes and drop targets do not pass
// through it; their builders enter them in the arrays directly.
void Tem_Dynamic::registerRoles(CCNode* node, const Json::Value& element)
{
    runner().flow->roles().registerElement(node, element);
}

void Tem_Dynamic::armRevealTriggers()
{
    // Names are resolved through the page's own name map, so a target has to be built and named
    // before it can be found.
    runner().flow->roles().armRevealTriggers([this](const std::string& name) { return findElementByName(name); });
}

void Tem_Dynamic::toggleRevealTarget(CCNode* node) { runner().flow->roles().toggleRevealTarget(node); }

bool Tem_Dynamic::judgePage() { return runner().flow->judgePage(); }

// Keeps the flow's verdict in isRight.
void Tem_Dynamic::checkAnswer() { isRight = judgePage(); }

void Tem_Dynamic::nextQuestion() { showNextQuestion(&Tem_Dynamic::scene); }

// init calls this for courseware only. If the button picture cannot be loaded, the page simply has
// no back button.
void Tem_Dynamic::addBackButton()
{
    CCMenuItemImage* back =
        CCMenuItemImage::create("back.png", "back-act.png", this, menu_selector(Tem_Dynamic::onBackButton));
    if (!back) return;
    // Anchored by its top left corner, so it sits in the screen corner whatever the picture's
    // size.
    back->setAnchorPoint(ccp(0, 1));
    back->setPosition(ccp(0, screenHeight));
    CCMenu* menu = CCMenu::create(back, nullptr);
    menu->setPosition(CCPointZero);
    addChild(menu, DynamicPageFlow::kZBackButton);
}

void Tem_Dynamic::onBackButton(CCObject* sender) { runner().flow->onBackButton(sender); }

void Tem_Dynamic::updatePageDots(bool removeOnly)
{
    // The dots hang on the director's notification node, which is not part of the scene. They
    // outlast a scene change and have to be taken away explicitly, which is what removeOnly is
    // for.
    DynamicNavigation::updatePageDots(CCDirector::sharedDirector()->getNotificationNode(), removeOnly,
                                      getQuestionCount(), questionIndex);
}

void Tem_Dynamic::changePage(int delta) { runner().flow->changePage(delta); }

void Tem_Dynamic::openLinkedGame(CCNode* node) { runner().flow->openLinkedGame(node); }

void Tem_Dynamic::openInternalPage(CCNode* node) { runner().flow->openInternalPage(node); }

void Tem_Dynamic::buildToolbox()
{
    // The tag tells whether a panel already exists, so repeated calls do not stack a second one.
    if (getChildByTag(DynamicNavigation::kTagToolPanel)) return;
    if (CCSprite* panel = DynamicNavigation::buildToolPanel(this, menu_selector(Tem_Dynamic::onToolButton)))
        addChild(panel, DynamicNavigation::kZTools, DynamicNavigation::kTagToolPanel);
}

void Tem_Dynamic::toggleToolbox(bool shutNow) { runner().flow->toggleToolbox(shutNow); }

void Tem_Dynamic::updateToolboxArrow()
{
    DynamicNavigation::updateToolPanelArrow(getChildByTag(DynamicNavigation::kTagToolPanel));
}

void Tem_Dynamic::onToolButton(CCObject* sender) { runner().flow->onToolButton(sender); }
