// How a dynamic page runs once it is built: steps, scripts and the events
// forwarded to them, interaction roles and judging, courseware navigation
// and the tool panel.
//
// This first version only shows the page: every element of the opening step
// is built, and the page judges its input boxes. The full step engine,
// scripts, roles and navigation replace these bodies.
#include "Tem_Dynamic.h"

#include "PracticeState.h"
#include "app/Globals.h"
#include "app/MyTextField.h"

using namespace cocos2d;

void Tem_Dynamic::onEnter()
{
    DescriptionLayer::onEnter();
    stepEngine();
}

void Tem_Dynamic::onEnterTransitionDidFinish() { DescriptionLayer::onEnterTransitionDidFinish(); }

void Tem_Dynamic::onExit() { DescriptionLayer::onExit(); }

void Tem_Dynamic::update(float dt) { (void)dt; }

void Tem_Dynamic::draw() { DescriptionLayer::draw(); }

void Tem_Dynamic::didAccelerate(CCAcceleration* acceleration) { DescriptionLayer::didAccelerate(acceleration); }

void Tem_Dynamic::ccTouchesBegan(CCSet* touches, CCEvent* event)
{
    (void)touches;
    (void)event;
}

void Tem_Dynamic::ccTouchesMoved(CCSet* touches, CCEvent* event)
{
    (void)touches;
    (void)event;
}

void Tem_Dynamic::ccTouchesEnded(CCSet* touches, CCEvent* event)
{
    (void)touches;
    (void)event;
}

bool Tem_Dynamic::stepEngine()
{
    hiddenNodes->removeAllObjects();
    bool built = false;
    for (const Json::Value& e : content) {
        if (DynamicPage::sequenceOf(e) != currentStep) continue;
        built = true;
        switch (DynamicPage::elementTypeFor(DynamicPage::typeOf(e))) {
        case DynamicPage::ElementType::Text: buildTextElement(e); break;
        case DynamicPage::ElementType::Image: buildImageElement(e); break;
        case DynamicPage::ElementType::Input: buildInputElement(e); break;
        case DynamicPage::ElementType::Placeholder: buildPlaceholderElement(e); break;
        default: break;
        }
    }
    if (built) {
        CCNode* marker = CCNode::create();
        marker->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(currentStep)));
        addChild(marker, 0, kTagStepMarker);
        allNodes->addObject(marker);
    }
    return built;
}

void Tem_Dynamic::advanceStep(int direction) { (void)direction; }

void Tem_Dynamic::registerRoles(CCNode* node, const Json::Value& element)
{
    (void)node;
    (void)element;
}

void Tem_Dynamic::armRevealTriggers() {}

void Tem_Dynamic::toggleRevealTarget(CCNode* node) { (void)node; }

bool Tem_Dynamic::judgePage()
{
    for (unsigned i = 0; i < inputs->count(); ++i) {
        MyTextField* box = static_cast<MyTextField*>(inputs->objectAtIndex(i));
        if (box->getString() != box->answerText) return false;
    }
    return true;
}

void Tem_Dynamic::checkAnswer() { isRight = judgePage(); }

void Tem_Dynamic::nextQuestion()
{
    ++questionIndex;
    if (questionIndex <= getQuestionCount()) changeScene(scene(questionIndex));
}

void Tem_Dynamic::addBackButton() {}

void Tem_Dynamic::onBackButton(CCObject* sender) { (void)sender; }

void Tem_Dynamic::updatePageDots(bool removeOnly) { (void)removeOnly; }

void Tem_Dynamic::changePage(int delta) { (void)delta; }

void Tem_Dynamic::openLinkedGame(CCNode* node) { (void)node; }

void Tem_Dynamic::openInternalPage(CCNode* node) { (void)node; }

void Tem_Dynamic::buildToolbox() {}

void Tem_Dynamic::toggleToolbox(bool shutNow) { (void)shutNow; }

void Tem_Dynamic::updateToolboxArrow() {}

void Tem_Dynamic::onToolButton(CCObject* sender) { (void)sender; }
