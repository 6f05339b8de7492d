// The question page's feedback (board, marks, coin award), its toolbox and
// its maths widgets.
#include <cmath>
#include <cstdlib>

#include "BookDocument.h"
#include "DescriptionLayer.h"
#include "PracticeState.h"
#include "PracticeTargets.h"
#include "app/Globals.h"
#include "app/SoundHelpers.h"
#include "app/Utils.h"
#include "tools/Demo.h"
#include "tools/DraftTool.h"
#include "tools/Tools_Calculator.h"
#include "tools/WidgetCatalogue.h"
#include "base/CCJsonText.h"

using namespace cocos2d;

namespace {

CCAnimation* animationOf(const char* first, const char* second)
{
    CCAnimation* animation = CCAnimation::create();
    animation->addSpriteFrameWithFileName(first);
    animation->addSpriteFrameWithFileName(second);
    animation->setDelayPerUnit(0.3f);
    return animation;
}

}  // namespace

// ---------------------------------------------------------------- feedback

CCSprite* DescriptionLayer::showFeedbackBoard(bool right)
{
    // This branch returns before wrongTries is touched, so answers given in class do not count
    // towards the look-up button.
    if (isInClass && !isTeacherEdition) {
        // The answer belongs to the teacher's screen, not to a board; the
        // pupil goes on with "next". Without a class service on this machine
        // there is nobody to tell.
        CCNode* service = CCDirector::sharedDirector()->getNotificationNode();
        if (!PracticeTargets::reportClassAnswer(service, questionIndex, right ? 1 : 0))
            CCLog("DescriptionLayer: answer %d of question %d not reported: no class service", right ? 1 : 0,
                  questionIndex);
        return nullptr;
    }
    const int contentId = jsonInt(jsonMember(practiceDocument, "widget_content_id"));
    // Counted before the verdict is looked at: a right answer sets it back to 0 below, and a wrong
    // one passes on a count that includes this try. With wrongTries at 2, a further wrong answer
    // hands 3 to lookUpOffered.
    wrongTries += 1;
    CCMenu* menu = CCMenu::create();
    // A menu is created at the centre of the window; at zero, the positions of its items are plain
    // coordinates of the board.
    menu->setPosition(CCPointZero);

    CCSprite* board = nullptr;
    if (right) {
        wrongTries = 0;
        playEffectHelper("sound_answer_correct.mp3", false);
        board = CCSprite::create("question_right_board.png");
        if (!board) return nullptr;
        const float bw = board->getContentSize().width;
        if (CCSprite* words = CCSprite::create("question_urright.png")) {
            words->setPosition(ccp(0.65f * bw, 150));
            board->addChild(words);
        }
        if (CCSprite* animal = CCSprite::create("question_animation_right1.png")) {
            animal->setPosition(ccp(130, 165));
            animal->runAction(CCRepeatForever::create(
                CCAnimate::create(animationOf("question_animation_right1.png", "question_animation_right2.png"))));
            board->addChild(animal);
        }
    } else {
        playEffectHelper("sound_answer_incorrect.mp3", false);
        board = CCSprite::create("question_wrong_board.png");
        if (!board) return nullptr;
        const float bw = board->getContentSize().width;
        CCMenuItemImage* tryAgain = CCMenuItemImage::create("question_bt_try_again.png",
                                                            "question_bt_try_again_sel.png", this,
                                                            menu_selector(DescriptionLayer::onTryAgain));
        tryAgain->setPosition(ccp(0.6f * bw, 100));
        menu->addChild(tryAgain, 0, kTagTryAgain);
        // With the second button the first one moves left to make room. On a board 1000 wide, "try
        // again" goes from x = 600 to 550 and "look up" stands at 800.
        if (TemplateRules::lookUpOffered(wrongTries, jsonText(jsonMember(practiceDocument, "template_id")),
                                         contentId)) {
            CCMenuItemImage* lookUp = CCMenuItemImage::create("question_bt_lookup_answer.png",
                                                              "question_bt_lookup_answer_sel.png", this,
                                                              menu_selector(DescriptionLayer::onLookUpAnswer));
            lookUp->setPosition(ccp(0.8f * bw, 100));
            menu->addChild(lookUp, 0, kTagLookUp);
            tryAgain->setPosition(ccp(0.55f * bw, 100));
        }
        // Picks one of three pictures: the remainder is 0 to 2, so a random 7 gives 1 + 1 and
        // "question_wrong2.png".
        const std::string words = "question_wrong" + formatInt(1 + std::rand() % 3) + ".png";
        if (CCSprite* picture = CCSprite::create(words.c_str())) {
            picture->setPosition(ccp(0.65f * bw, 190));
            board->addChild(picture);
        }
        if (CCSprite* animal = CCSprite::create("question_animation_wrong1.png")) {
            animal->setPosition(ccp(130, 165));
            animal->runAction(CCRepeat::create(
                CCAnimate::create(animationOf("question_animation_wrong1.png", "question_animation_wrong2.png")), 2));
            board->addChild(animal);
        }
    }
    board->addChild(menu, 1, kTagBoardMenu);
    const float bh = board->getContentSize().height;
    // The board starts just above the page and drops by half its height, so only its lower half
    // shows. With a page 768 high and a board of 400, the centre goes from 968 to 768 and the part
    // from 568 up is seen, which is why the items sit low on the board.
    board->setPosition(ccp(screenWidth / 2, screenHeight + bh / 2));
    board->runAction(CCEaseElasticOut::create(CCMoveBy::create(1.f, ccp(0, -bh / 2))));
    // The board has no parent yet and its move waits until it is on a running page. The caller
    // must add it to this layer, under kTagFeedbackBoard if onLookUpAnswer is to find it.
    return board;
}

void DescriptionLayer::showTeacherMark(DescriptionLayer* layer, bool right)
{
    if (!layer) return;
    CCSprite* mark = CCSprite::create(right ? "Summary_rightMark.png" : "Summary_wrongMark.png");
    if (!mark) return;
    mark->setPosition(ccp(0.8f * screenWidth, 0.8f * screenHeight));
    layer->addChild(mark, kZFeedback);
}

// The step back makes up for the step forward that nextQuestion is relied on to take: from
// question index 4 it goes to 3 and then to 4 again.
void DescriptionLayer::onTryAgain(CCObject*)
{
    questionIndex -= 1;
    nextQuestion();
}

void DescriptionLayer::onLookUpAnswer(CCObject*)
{
    // Must be set before checkAnswer runs, because checkWidgetAnswer reads it to decide whether a
    // wrong widget shows its answer.
    isReviewMode = true;
    if (CCNode* board = getChildByTag(kTagFeedbackBoard)) {
        const float bh = board->getContentSize().height;
        // The reverse of a move by -bh is a move up by bh, which takes the resting board wholly
        // off the page. It stays a child of the layer under its tag.
        board->runAction(CCEaseElasticInOut::create(CCMoveBy::create(1.f, ccp(0, -bh))->reverse()));
    }
    checkAnswer();
}

// One sprite plays the whole award: the callbacks in the sequence swap its texture from copper to
// silver to gold, and the last step removes it. The copper award takes 2.5 s, the silver one 4 s
// and the gold one 5.5 s.
void DescriptionLayer::showCoinAward()
{
    CCSprite* coin = CCSprite::create("award_copper.png");
    if (!coin) return;
    coin->setPosition(screenCenter);
    addChild(coin, 100);
    // These are functions and not ready actions because an action object keeps its own progress
    // and target. One object cannot stand at two places of a sequence, as flip and shrink do in
    // the gold award.
    auto grow = [] { return CCScaleTo::create(0.5f, 2.f); };
    auto shrink = [] { return CCScaleTo::create(0.5f, 1.f); };
    // A spawn lasts as long as its longest part, so the coin is back at normal size after 0.5 s
    // and goes on fading until 2 s.
    auto vanish = [&] { return CCSpawn::create(shrink(), CCFadeOut::create(2.f), nullptr); };
    auto remove = [this] { return CCCallFuncN::create(this, callfuncN_selector(DescriptionLayer::removeAward)); };
    // The camera turns by 720 degrees in one second at an unchanged radius, so the coin spins
    // twice.
    auto flip = [] { return CCOrbitCamera::create(1.f, 1.f, 0.f, 0.f, 720.f, 0.f, 0.f); };
    auto silver = [this] { return CCCallFuncN::create(this, callfuncN_selector(DescriptionLayer::showSilverCoin)); };
    auto gold = [this] { return CCCallFuncN::create(this, callfuncN_selector(DescriptionLayer::showGoldCoin)); };
    switch (TemplateRules::coinAwardFor(textToIntClamped(bronzeCount))) {
    case TemplateRules::CoinAward::Copper:
        coin->runAction(CCSequence::create(grow(), vanish(), remove(), nullptr));
        break;
    case TemplateRules::CoinAward::Silver:
        coin->runAction(CCSequence::create(flip(), silver(), grow(), shrink(), vanish(), remove(), nullptr));
        break;
    case TemplateRules::CoinAward::Gold:
        coin->runAction(CCSequence::create(flip(), silver(), CCDelayTime::create(0.5f), flip(), gold(), grow(),
                                           shrink(), vanish(), remove(), nullptr));
        break;
    }
}

// Called with the node that runs the sequence. Only the texture is replaced and the sprite keeps
// its texture rectangle, so the award pictures need the same size to show whole.
void DescriptionLayer::showSilverCoin(CCNode* coin)
{
    CCSprite* sprite = dynamic_cast<CCSprite*>(coin);
    if (CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage("award_silver.png"); sprite && texture)
        sprite->setTexture(texture);
}

void DescriptionLayer::showGoldCoin(CCNode* coin)
{
    CCSprite* sprite = dynamic_cast<CCSprite*>(coin);
    if (CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage("award_gold.png"); sprite && texture)
        sprite->setTexture(texture);
}

void DescriptionLayer::removeAward(CCNode* coin)
{
    // Removing with cleanup also stops whatever the coin still runs.
    if (coin) removeChild(coin, true);
}

// ---------------------------------------------------------------- toolbox

void DescriptionLayer::onToolboxToggle(CCObject*)
{
    if (!toolboxToggle) return;
    CCNode* tools = getChildByTag(kTagToolMenu);
    CCNode* draft = tools ? tools->getChildByTag(kTagToolDraft) : nullptr;
    // The toggle has already changed its index when this is called, so setting 1 again undoes a
    // tap made while the fan is still opening. The draft button is the one to ask because its
    // move, 0.3 s, is the longest.
    if (draft && draft->getActionByTag(kActionDraftOpening)) {
        toolboxToggle->setSelectedIndex(1);
        return;
    }
    const bool open = toolboxToggle->getSelectedIndex() == 1;
    // Open tools are drawn in front at order 1; closed ones go behind the page's children of
    // higher order at -3.
    if (tools) reorderChild(tools, open ? 1 : -3);
    playEffectHelper(open ? "sound_opentoolbox.mp3" : "sound_closetoolbox.mp3", false);
    animateToolbox(open);
}

// The buttons move by offsets and not to fixed places, so opening and closing must alternate: a
// second opening in a row would carry them a further radius out.
void DescriptionLayer::animateToolbox(bool open)
{
    CCMenu* tools = dynamic_cast<CCMenu*>(getChildByTag(kTagToolMenu));
    if (!tools) return;
    const float r = toolFanRadius;
    struct Fan {
        int tag;
        float angle;
        float seconds;
    };
    // A closed menu takes no taps, so onToolboxItem cannot be reached from it and close the fan a
    // second time.
    tools->setEnabled(open);
    if (CCNode* background = getChildByTag(kTagToolboxBackground))
        background->runAction(CCScaleTo::create(0.1f, open ? 1.f : 0.f));
    // The angles are radians for 75, 45 and 15 degrees. With a radius of 100 the demo button moves
    // by about (26, 97), the calculator by (71, 71) and the draft by (97, 26), one after another
    // in arrival.
    for (const Fan& f : {Fan{kTagToolDemo, 1.309f, 0.1f}, Fan{kTagToolCalculator, 0.785398f, 0.2f},
                         Fan{kTagToolDraft, 0.261799f, 0.3f}}) {
        CCNode* button = tools->getChildByTag(f.tag);
        if (!button) continue;
        CCActionInterval* move = CCMoveBy::create(f.seconds, ccp(r * std::cos(f.angle), r * std::sin(f.angle)));
        CCAction* action = open ? static_cast<CCAction*>(move) : static_cast<CCAction*>(move->reverse());
        // This tag is what onToolboxToggle looks for; the closing move goes without it, so the
        // toolbox can be opened again at once.
        if (open && f.tag == kTagToolDraft) action->setTag(kActionDraftOpening);
        button->runAction(action);
    }
}

void DescriptionLayer::onToolboxItem(CCObject* sender)
{
    CCNode* item = dynamic_cast<CCNode*>(sender);
    const int tag = item ? item->getTag() : 0;
    // Setting the index does not call the toggle's callback, so the reordering and the closing
    // move are done here by hand.
    if (toolboxToggle) toolboxToggle->setSelectedIndex(0);
    if (CCNode* tools = getChildByTag(kTagToolMenu)) reorderChild(tools, -3);
    animateToolbox(false);

    // The calculator opens on this page and needs no picture of it, so it leaves before the
    // snapshot is made.
    if (tag == kTagToolCalculator) {
        openCalculator();
        return;
    }
    if (tag != kTagToolDemo && tag != kTagToolDraft) return;
    const std::string snapshot = saveSnapshot();
    // The order is fixed: both openers pass these seven texts on by position. The first is empty
    // when the page could not be saved, and the tool opens all the same.
    const std::vector<std::string> texts = {snapshot,          formatInt(getPracticeId()),
                                            getPracticeDemo(), formatInt(getQuestionId()),
                                            getQuestionDemo(), currentUserId,
                                            sessionKey};
    if (tag == kTagToolDemo)
        openDemonstrations(texts);
    else
        openScratchPad(texts);
}

std::string DescriptionLayer::saveSnapshot()
{
    const int w = static_cast<int>(screenWidth);
    const int h = static_cast<int>(screenHeight);
    CCRenderTexture* texture = CCRenderTexture::create(w, h);
    if (!texture) return "";
    texture->begin();
    // The children are drawn one by one, not the layer as a whole, so that an open calculator can
    // be left out of the picture.
    if (CCArray* children = getChildren()) {
        for (unsigned i = 0; i < children->count(); ++i) {
            CCNode* child = static_cast<CCNode*>(children->objectAtIndex(i));
            if (child->getTag() != kTagCalculator) child->visit();
        }
    }
    texture->end();
    const std::string folder = CCFileUtils::sharedFileUtils()->getWritablePath() + "DraftTool/";
    Utils::makeDirectory(folder);
    const char* name = "DraftTool/TemporaryDemo.png";
    const std::string path = CCRenderTexture::pathForSavedFile(name);
    // Each snapshot goes to the same path. Without dropping the cached texture, loading that path
    // again would give the picture of an earlier page.
    CCTextureCache::sharedTextureCache()->removeTextureForKey(path.c_str());
    if (!texture->saveToFile(name, kCCImageFormatPNG)) {
        CCLog("DescriptionLayer: the page could not be saved to %s", path.c_str());
        return "";
    }
    return path;
}

void DescriptionLayer::openDemonstrations(const std::vector<std::string>& texts)
{
    // Guards the indexing up to texts[6] below.
    if (texts.size() != 7) return;
    CCDirector::sharedDirector()->pushScene(
        Demo::scene(texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6]));
}

void DescriptionLayer::openScratchPad(const std::vector<std::string>& texts)
{
    if (texts.size() != 7) return;
    CCDirector::sharedDirector()->pushScene(
        DraftTool::scene(texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6]));
}

void DescriptionLayer::openCalculator()
{
    // Works as a switch: choosing the calculator while it is open closes it.
    if (getChildByTag(kTagCalculator)) {
        removeChildByTag(kTagCalculator, true);
        return;
    }
    Tools_Calculator* calculator = Tools_Calculator::createAt(ccp(400, screenHeight / 2), 500);
    if (!calculator) return;
    calculator->setScale(0.5f);
    calculator->runAction(CCScaleTo::create(0.5f, 1.f));
    addChild(calculator, 5, kTagCalculator);
}

// ---------------------------------------------------------------- widgets

void DescriptionLayer::createWidgets()
{
    const int d = jsonInt(jsonMember(practiceDocument, "widget_description_id"));
    const int c = jsonInt(jsonMember(practiceDocument, "widget_content_id"));
    const std::string text = getText();
    const WidgetCatalogue::DescriptionWidget description =
        WidgetCatalogue::createDescriptionWidget(d, text, getTemplateId());
    if (description.node) {
        // The content widget below overwrites this, so with both on the page widgetKind is the
        // content's id, the kind checkWidgetAnswer needs for judging.
        widgetKind = 1;
        addChild(description.node, description.zOrder);
    }
    if (CCNode* content = WidgetCatalogue::createContentWidget(c, text, this)) {
        widgetKind = c;
        // The interactive clock has no place of its own on the page.
        if (c == 6) content->setPosition(ccp(0.25f * screenWidth, 0.3f * screenHeight));
        // The builder is given this layer and may have added the widget itself; adding a node that
        // already has a parent is an error. The tag is set in either case, since checkWidgetAnswer
        // finds the widget by it.
        if (!content->getParent()) addChild(content, 0, kTagContentWidget);
        content->setTag(kTagContentWidget);
    }
    buildQuestionPanel();
}

bool DescriptionLayer::checkWidgetAnswer()
{
    CCNode* widget = getChildByTag(kTagContentWidget);
    // A page without a content widget counts as not right.
    if (!widget) return false;
    const std::vector<std::string> pieces = splitString(getAnswer(), "|");
    // The verdict is taken before any answer is shown, so the result still tells what the pupil
    // had set. An answer "3|15" is judged as the two pieces "3" and "15".
    const bool right = WidgetCatalogue::checkContentWidget(widgetKind, widget, pieces);
    // "Show" judges again in review mode; a widget that can shows the answer.
    if (isReviewMode && !right) WidgetCatalogue::showContentAnswer(widgetKind, widget, pieces);
    return right;
}
