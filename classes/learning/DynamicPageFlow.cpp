/*
 * Turns the events of a dynamic page into work for its script session, its step engine and its
 * element roles, and carries out the scene changes that follow. load must come before the first
 * onEnter, which builds the steps from what load stored. A touch goes to the script first and then
 * to the roles; at its end the roles report a pressed link, an internal page or a swipe, which is
 * acted on here. The page dots hang on the director and not on the page, so the ways out of the
 * page take them down themselves. The current practice and the return point are shared program
 * state that outlives the page.
 */
#include "DynamicPageFlow.h"

#include "BookDocument.h"
#include "DescriptionLayer.h"
#include "DynamicNavigation.h"
#include "PracticeState.h"
#include "PracticeTargets.h"
#include "SectionScene.h"
#include "Tem_Dynamic.h"
#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/MEMessageBox.h"
#include "app/Utils.h"
#include "database/DBService.h"
#include "tools/Tools_Calculator.h"

using namespace cocos2d;
using namespace DynamicNavigation;

namespace {
// User-default keys for the page and the step a link was opened from. They are stored rather than
// kept in the flow because the flow does not survive the scene change.
const char* const kReturnPageKey = "classroompage";
const char* const kReturnStepKey = "classroomsequence";

// Marks a holder made here, so that removePageDots takes only that one off the director and leaves
// a notification node set by other code in place.
const int kTagOwnDotHolder = 200240;

// The node the page dots live on: the director's notification node. When
// the program has none (no update check running), the page lends it one of
// its own for the dots and takes it back when the dots go.
CCNode* dotHolder(bool make)
{
    CCDirector* director = CCDirector::sharedDirector();
    CCNode* holder = director->getNotificationNode();
    // With make false a missing holder stays null, so clearing the dots never installs a node just
    // to empty it.
    if (!holder && make) {
        holder = CCNode::create();
        holder->setTag(kTagOwnDotHolder);
        // The director retains the node, which is what keeps the autoreleased holder alive after
        // this frame.
        director->setNotificationNode(holder);
    }
    return holder;
}

// May be called while dots are already up: updatePageDots clears the old ones before it draws.
void drawPageDots(int n, int questionIndex)
{
    DynamicNavigation::updatePageDots(dotHolder(true), false, n, questionIndex);
}

void storeReturnPoint(const char* key, int value)
{
    Utils::base_int_encode(key, value);
    // Written out at once, so the return point is not lost if the program ends before the next
    // flush.
    CCUserDefault::sharedUserDefault()->flush();
}
}  // namespace

// The template must be able to answer pageLayer() already while the flow is being constructed. The
// session is declared before the step engine in the class and therefore exists when the engine
// receives it; keep that order of members.
DynamicPageFlow::DynamicPageFlow(DynamicPageTemplate& page, CCArray* allNodes, const DynamicRoles::Arrays& roleArrays)
    : page(page),
      layer(page.pageLayer()),
      elementRoles(std::make_unique<DynamicRoles>(page.pageLayer(), roleArrays)),
      stepEngine(*this, page.pageLayer(), allNodes, session)
{
    // Capturing this is sound because the session is a member and cannot outlive the flow.
    session.setStopHandler([this] { showScriptStopped(); });
}

DynamicPageFlow::~DynamicPageFlow() = default;

void DynamicPageFlow::load(const Json::Value& content)
{
    stepEngine.setContent(content);
    // A missing key reads as 0, which means there is no step to replay to. The stored value is
    // cleared by onEnter after the replay, not here.
    stepEngine.setRestoreStep(Utils::base_int_decode(kReturnStepKey, 0));
}

// Reads the shared practiceDocument on each call, so the answer changes as soon as openLinkedGame
// puts another practice there.
bool DynamicPageFlow::isCourseware() const { return jsonText(jsonMember(practiceDocument, "is_courseware")) == "1"; }

int DynamicPageFlow::pageCount() const
{
    // A practice without a question array counts as 0 pages, and then no swipe or internal link
    // finds a target.
    const Json::Value& questions = jsonMember(practiceDocument, "questions");
    return questions.isArray() ? static_cast<int>(questions.size()) : 0;
}

// ---------------------------------------------------------------- steps

void DynamicPageFlow::buildElement(const Json::Value& element) { page.buildElement(element); }

void DynamicPageFlow::beginStep() { elementRoles->beginStep(); }

void DynamicPageFlow::armRevealTriggers()
{
    // The roles know a trigger only by the name in the hidden element's record; the map from names
    // to nodes belongs to the template, so the lookup is handed in.
    elementRoles->armRevealTriggers([this](const std::string& name) { return page.findElementByName(name); });
}

void DynamicPageFlow::showSequenceHint()
{
    if (hintShown || !layer) return;
    CCSprite* hint = CCSprite::create("pub_sequence_sign.png");
    if (!hint) return;
    // Set only once the picture has loaded, so a failed attempt does not use up the single showing
    // per page.
    hintShown = true;
    hint->setPosition(ccp(0.8f * screenWidth, 0.4f * screenHeight));
    // Waits 0.5 s, dips and rises for 0.9 s each, then sinks while fading for 1 s (the longer part
    // of the spawn). After 3.3 s in all the hint removes itself, so nobody has to keep a pointer
    // to it.
    hint->runAction(CCSequence::create(
        CCDelayTime::create(0.5f), CCMoveBy::create(0.9f, ccp(0, -100)), CCMoveBy::create(0.9f, ccp(0, 100)),
        CCSpawn::create(CCMoveBy::create(0.9f, ccp(0, -100)), CCFadeOut::create(1.f), nullptr), CCRemoveSelf::create(),
        nullptr));
    layer->addChild(hint, DynamicSteps::kSequenceHintZ);
}

void DynamicPageFlow::withdrawElement(CCNode* element)
{
    // The roles go first, because they still need the element's record to undo placements and
    // lines. By the time the template is told, that record is gone and recordOf gives null.
    elementRoles->withdraw(element);
    page.elementWithdrawn(element);
}

int DynamicPageFlow::maxElementTag() const { return page.maxElementTag(); }

float DynamicPageFlow::layoutOriginX() const { return designOffsetX; }

void DynamicPageFlow::keepDrawRule()
{
    // A running script gets "update" and "draw" on every frame, so the page
    // must be drawn on every frame from then on.
    if (layer && session.isActive()) {
        layer->setDrawsEveryFrame(true);
        layer->scheduleUpdate();
    }
}

void DynamicPageFlow::showScriptStopped()
{
    // The tag doubles as the check that the message is already up, so repeated stops show one box.
    if (!layer || layer->getChildByTag(kTagScriptStopped)) return;
    CCLog("Tem_Dynamic: page %d: its script was stopped; the page cannot run", page.pageLayer()->getQuestionIndex());
    MEMessageBox::create(LanguagePack::getStringForKey("script_stopped"), layer, kZScriptStopped, kTagScriptStopped);
}

void DynamicPageFlow::advanceStep(int direction)
{
    stepEngine.advance(direction);
    // Checked again after each step, because the session may have become active only during this
    // one.
    keepDrawRule();
}

// ---------------------------------------------------------------- events

void DynamicPageFlow::onEnter()
{
    // cocos2d calls onEnter again when a scene pushed on top of this one is popped. Running the
    // steps a second time would build the elements twice, so only the dots, which onToolButton
    // removed, are drawn again.
    if (entered) {
        // Back from a pushed tool: the page is built already.
        if (isCourseware()) drawPageDots(pageCount(), page.pageLayer()->getQuestionIndex());
        session.sendEnter();
        return;
    }
    entered = true;
    // Only a stored step above 0 is a replay; at 0 there is nothing to clear afterwards.
    const bool replaying = stepEngine.restoreTarget() > 0;
    stepEngine.run();
    // The stored step brings back one page after a linked practice; the
    // next page opens at its own start.
    if (replaying) storeReturnPoint(kReturnStepKey, 0);
    keepDrawRule();
    if (isCourseware()) {
        // Stays set while a linked practice runs; onBackButton clears it when the courseware
        // itself is left.
        isCoursewarePage = true;
        drawPageDots(pageCount(), page.pageLayer()->getQuestionIndex());
    }
    // Sent last, so the script hears of the entry when the elements of the steps already exist.
    session.sendEnter();
}

void DynamicPageFlow::onEnterTransitionDidFinish()
{
    // This event also comes again after a pushed scene is popped; the tag check keeps the page at
    // one panel.
    if (layer && !layer->getChildByTag(kTagToolPanel)) {
        if (CCSprite* panel = buildToolPanel(this, menu_selector(DynamicPageFlow::onToolButton)))
            layer->addChild(panel, kZTools, kTagToolPanel);
    }
    session.sendTransitionFinished();
}

void DynamicPageFlow::update(float dt) { session.sendUpdate(dt); }

void DynamicPageFlow::draw() { session.sendDraw(); }

void DynamicPageFlow::onExit() { session.sendExit(); }

void DynamicPageFlow::didAccelerate(const CCAcceleration& a) { session.sendAcceleration(a.x, a.y, a.z, a.timestamp); }

// Carries each touch in screen coordinates together with its id, by which a script can tell
// fingers apart. The roles instead get a single touch, converted by pagePoint.
std::vector<DynamicScript::TouchPoint> DynamicPageFlow::touchPoints(CCSet* touches) const
{
    std::vector<DynamicScript::TouchPoint> points;
    if (!touches) return points;
    for (CCSetIterator it = touches->begin(); it != touches->end(); ++it) {
        CCTouch* touch = static_cast<CCTouch*>(*it);
        const CCPoint p = touch->getLocation();
        points.push_back({p.x, p.y, touch->getID()});
    }
    return points;
}

CCPoint DynamicPageFlow::pagePoint(CCTouch* touch) const
{
    // Element bounding boxes are in the layer's space, so a screen point has to be converted
    // before it is compared with them.
    return layer ? layer->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
}

void DynamicPageFlow::touchesBegan(CCSet* touches)
{
    // With several fingers down the roles follow just the touch that anyObject returns, while the
    // script gets the whole set.
    CCTouch* first = touches ? static_cast<CCTouch*>(touches->anyObject()) : nullptr;
    if (!first) return;
    CCNode* panel = layer ? layer->getChildByTag(kTagToolPanel) : nullptr;
    // The arrow is tested before anything else and in screen coordinates. A hit is kept from the
    // script and from the elements below the arrow.
    if (panel && toolArrowHit(panel, first->getLocation())) {
        elementRoles->touchTakenByPage(pagePoint(first));
        toggleToolbox(false);
        return;
    }
    session.sendTouches(DynamicScript::TouchPhase::Began, touchPoints(touches));
    elementRoles->touchBegan(pagePoint(first));
}

void DynamicPageFlow::touchesMoved(CCSet* touches)
{
    CCTouch* first = touches ? static_cast<CCTouch*>(touches->anyObject()) : nullptr;
    if (!first) return;
    session.sendTouches(DynamicScript::TouchPhase::Moved, touchPoints(touches));
    elementRoles->touchMoved(pagePoint(first), first->getDelta());
}

void DynamicPageFlow::touchesEnded(CCSet* touches)
{
    CCTouch* first = touches ? static_cast<CCTouch*>(touches->anyObject()) : nullptr;
    if (!first) return;
    session.sendTouches(DynamicScript::TouchPhase::Ended, touchPoints(touches));
    const CCPoint L = pagePoint(first);
    // Opening another page replaces this one at the end of the frame; the
    // rest of the release still finishes here.
    retain();
    // Must come before touchEnded: it gives pressed elements their size back and says what to
    // open, while touchEnded settles lines and dropped items. Pressing a link or an internal
    // element marks the touch as not on empty ground, so the same press does not also report a
    // swipe.
    const DynamicRoles::Release let = elementRoles->releasePressed(L);
    if (let.link) openLinkedGame(let.link);
    if (let.internal) openInternalPage(let.internal);
    if (let.swipe && isCourseware()) {
        const Swipe swipe = classifySwipe(elementRoles->touchStartPoint(), L);
        if (swipe.kind == Swipe::Page) changePage(swipe.delta);
        if (swipe.kind == Swipe::Step) advanceStep(swipe.delta);
    }
    elementRoles->touchEnded(L);
    release();
}

bool DynamicPageFlow::judgePage() { return elementRoles->judge(page.inputAnswers()); }

// ---------------------------------------------------------------- paging and links

void DynamicPageFlow::removePageDots()
{
    CCNode* holder = dotHolder(false);
    updatePageDots(holder, true, 0, 0);
    // Taking the holder off the director also drops the director's reference to it.
    if (holder && holder->getTag() == kTagOwnDotHolder) CCDirector::sharedDirector()->setNotificationNode(nullptr);
}

void DynamicPageFlow::changePage(int delta)
{
    // On page 3 of 3 a delta of +1 gives 0 and nothing happens; on page 1 of 3 it gives 2.
    const int target = pageAfterSwipe(page.pageLayer()->getQuestionIndex(), delta, pageCount());
    if (target == 0) return;
    // Built before anything is changed, so when no scene comes back the page keeps its dots, its
    // panel and its return point.
    CCScene* next = Tem_Dynamic::scene(target);
    if (!next) return;
    storeReturnPoint(kReturnStepKey, 0);
    // A shut panel lies just left of the screen, and a page sliding out to the right would carry
    // it into view.
    if (layer) layer->removeChildByTag(kTagToolPanel, true);
    removePageDots();
    // The new page comes in from the side it lies on: from the right going forward, from the left
    // going back. The casts give both branches one type.
    CCScene* transition = delta > 0 ? static_cast<CCScene*>(CCTransitionSlideInR::create(0.5f, next))
                                    : static_cast<CCScene*>(CCTransitionSlideInL::create(0.5f, next));
    CCDirector::sharedDirector()->replaceScene(transition);
}

void DynamicPageFlow::openInternalPage(CCNode* node)
{
    DataObject* record = DynamicRoles::recordOf(node);
    if (!record) return;
    const int target = internalPageTarget(record->data, pageCount());
    if (target == 0) {
        CCLog("Tem_Dynamic: internal link to page \"%s\" refused: the practice has %d pages", record->data.c_str(),
              pageCount());
        return;
    }
    CCScene* next = Tem_Dynamic::scene(target);
    if (!next) return;
    removePageDots();
    // The last argument asks for a forward turn, also when the target is an earlier page.
    CCDirector::sharedDirector()->replaceScene(CCTransitionPageTurn::create(0.5f, next, false));
}

void DynamicPageFlow::openLinkedGame(CCNode* node)
{
    DataObject* record = DynamicRoles::recordOf(node);
    if (!record || record->data.empty()) return;
    int practiceId = 0;
    if (!parseDecimalId(record->data, practiceId)) {
        CCLog("Tem_Dynamic: link to practice \"%s\" refused: not a practice id", record->data.c_str());
        return;
    }
    // The lookup uses the parsed number written out again, not the text of the element.
    const LinkPlan plan = planLink(DBService::syn_practice_getData(std::to_string(practiceId)));
    if (plan.kind == LinkPlan::Refused) {
        CCLog("Tem_Dynamic: link to practice %d refused: %s", practiceId, plan.reason.c_str());
        return;
    }
    // Everything the way back needs, kept so that a target this program
    // cannot open leaves the page exactly as it was.
    const Json::Value previousSaved = savedPracticeDocument;
    const Json::Value previousPractice = practiceDocument;
    const int previousPage = Utils::base_int_decode(kReturnPageKey, 0);
    const int previousStep = Utils::base_int_decode(kReturnStepKey, 0);

    // The shared state is switched before the target is built, since templateScene gets only an id
    // and no practice content. The page number is encoded first so that the flush in
    // storeReturnPoint follows both values.
    savedPracticeDocument = practiceDocument;
    Utils::base_int_encode(kReturnPageKey, page.pageLayer()->getQuestionIndex());
    storeReturnPoint(kReturnStepKey, stepEngine.currentStep());
    practiceDocument = plan.practice;
    CCScene* target = plan.kind == LinkPlan::Game
                          ? PracticeTargets::gameScene(plan.id, jsonMember(plan.practice, "questions"))
                          : PracticeTargets::templateScene(plan.id, 1);
    // Puts back all four values saved above, so the user can go on with the page as if the link
    // had not been pressed.
    if (!target) {
        practiceDocument = previousPractice;
        savedPracticeDocument = previousSaved;
        Utils::base_int_encode(kReturnPageKey, previousPage);
        storeReturnPoint(kReturnStepKey, previousStep);
        CCLog("Tem_Dynamic: link to practice %d refused: its %s cannot be opened", practiceId,
              plan.kind == LinkPlan::Game ? "game" : "template");
        return;
    }
    // Cleared only now that the target exists; a refused link must not cost the answers and tries
    // collected so far.
    answersArray = Json::Value(Json::arrayValue);
    wrongTries = 0;
    removePageDots();
    CCDirector::sharedDirector()->replaceScene(CCTransitionFade::create(1.f, target));
}

void DynamicPageFlow::onBackButton(CCObject*)
{
    removePageDots();
    storeReturnPoint(kReturnStepKey, 0);
    CCDirector* director = CCDirector::sharedDirector();
    // The database is asked only in classroom courseware mode; in other modes the row count is
    // passed as 0.
    const BackRoute route = backRouteFor(
        PracticeMode,
        PracticeMode == PRACTICE_MODE_CLASSROOM_COURSEWARE
            ? DBService::syn_practice_getPracticesOfCourseware(currentUserId, currentCoursewareId, "classroom").size()
            : 0);
    CCScene* target = nullptr;
    switch (route) {
    case BackRoute::SectionList:
        target = SectionScene::scene(chapterDocument);
        // A transition is wrapped only around a scene that exists, so that a null target reaches
        // the check after the switch.
        if (target) target = CCTransitionMoveInL::create(0.5f, target);
        break;
    case BackRoute::SingleCourseware:
        target = PracticeTargets::synchronousCoursewareScene(0, false);
        if (target) target = CCTransitionProgressOutIn::create(0.3f, target);
        break;
    case BackRoute::CoursewarePractices:
        target = PracticeTargets::synchronousPracticeScene(
            DBService::syn_practice_getPracticesOfCourseware(currentUserId, currentCoursewareId, "classroom"));
        if (target) target = CCTransitionProgressOutIn::create(0.3f, target);
        break;
    case BackRoute::TeacherCoursewareList:
        target = PracticeTargets::teacherCoursewareListScene(Utils::base_int_decode("global_task_id", 0));
        break;
    case BackRoute::Stay:
        break;
    }
    if (!target) {
        // Nowhere to go in this build: the page stays, with its dots.
        if (isCourseware()) drawPageDots(pageCount(), page.pageLayer()->getQuestionIndex());
        return;
    }
    // Leaving the courseware: practices opened later are not its links.
    isCoursewarePage = false;
    director->replaceScene(target);
}

// ---------------------------------------------------------------- tools

void DynamicPageFlow::toggleToolbox(bool shutNow)
{
    if (layer) toggleToolPanel(layer->getChildByTag(kTagToolPanel), shutNow);
}

void DynamicPageFlow::onToolButton(CCObject* sender)
{
    CCNode* button = dynamic_cast<CCNode*>(sender);
    DescriptionLayer* owner = page.pageLayer();
    if (!button || !owner) return;
    const int tag = button->getTag();
    if (tag == kTagToolCalculator) {
        // The button works as a switch: a second press closes the calculator, found by its tag.
        if (owner->getChildByTag(kTagToolCalculator)) {
            owner->removeChildByTag(kTagToolCalculator, true);
            return;
        }
        Tools_Calculator* calculator = Tools_Calculator::createAt(ccp(400, 0.5f * screenHeight), 500);
        if (!calculator) return;
        calculator->setScale(0.5f);
        calculator->runAction(CCScaleTo::create(0.3f, 1.f));
        owner->addChild(calculator, kZCalculator, kTagToolCalculator);
        return;
    }
    if (tag != kTagToolDemo && tag != kTagToolDraft) return;
    // Shut at once rather than by animation, because the snapshot on the next line takes the page
    // as it looks at that moment.
    toggleToolbox(true);
    const std::string snapshot = owner->saveSnapshot();
    // The notification node is drawn over whatever scene is running, so the dots would also show
    // on top of the tool. onEnter draws them again on return.
    removePageDots();
    // The receivers can tell these texts apart only by position, so the order must not change.
    const std::vector<std::string> texts = {snapshot,
                                            jsonText(jsonMember(practiceDocument, "practice_id")),
                                            jsonText(jsonMember(practiceDocument, "demo")),
                                            std::to_string(owner->getQuestionId()),
                                            owner->getQuestionDemo(),
                                            currentUserId,
                                            sessionKey};
    if (tag == kTagToolDemo)
        owner->openDemonstrations(texts);
    else
        owner->openScratchPad(texts);
}
