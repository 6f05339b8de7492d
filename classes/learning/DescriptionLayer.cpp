/*
 * Runs one question page of a practice: reads the question from the shared practice document,
 * builds the frame around it, judges the answer and moves on. setupQuestion builds the page; after
 * that the two-state submit toggle drives everything through onSubmit, which first judges and then
 * records and advances. After the last question the ending depends on edition, class state and
 * practice mode. Those decisions sit in TemplateRules as functions of their arguments, while the
 * layer's methods read globals such as PracticeMode and practiceDocument. Question numbers count
 * from 1, whereas JSON elements and progress stars count from 0.
 */
#include "DescriptionLayer.h"

#include <cstdio>
#include <cstdlib>

#include "AnswerRecords.h"
#include "BookDocument.h"
#include "ClassroomWayBack.h"
#include "PracticeState.h"
#include "PracticeTargets.h"
#include "Tem_Dynamic.h"
#include "SectionScene.h"
#include "Summary.h"
#include "app/Globals.h"
#include "app/SoundHelpers.h"
#include "app/Utils.h"
#include "database/DBService.h"
#include "base/CCJsonText.h"

using namespace cocos2d;

namespace TemplateRules {

// The teacher edition is in review mode whatever the practice mode; for pupils only the assignment
// and staying-courseware modes are. pupilMode is the exact opposite, so this one rule decides
// between stars with a feedback board and a plain counter.
bool reviewModeFor(bool teacherEdition, int practiceMode)
{
    return teacherEdition || practiceMode == PRACTICE_MODE_ASSIGNMENT ||
           practiceMode == PRACTICE_MODE_STAYING_COURSEWARE;
}

// Returns 0, meaning a plain scene change, for ids outside 2 to 6 and for any id once there has
// been a wrong try. Id 4 with no wrong tries stays 4; with one wrong try it becomes 0.
int effectiveTransitionId(int transitionId, int wrongTries)
{
    if (wrongTries >= 1) return 0;
    if (transitionId < 2 || transitionId > 6) return 0;
    return transitionId;
}

// The order of the tests matters: a pupil in class goes to the waiting room even in a courseware
// mode that would otherwise mean Back. The summary is what remains, for instance a pupil working
// through a book outside class.
PracticeEnd practiceEndFor(bool teacherEdition, bool inClass, int practiceMode)
{
    if (inClass && !teacherEdition) return PracticeEnd::WaitingRoom;
    if (teacherEdition || practiceMode == PRACTICE_MODE_STAYING_COURSEWARE ||
        practiceMode == PRACTICE_MODE_CLASSROOM_COURSEWARE)
        return PracticeEnd::Back;
    return PracticeEnd::Summary;
}

// Chapter and practice become 0-based in both cases, but the section does so only for a book,
// where its 1-based number also serves as the type id. Chapter 2, section 3, practice 1 gives type
// 3 and indices 1, 2, 0 in book mode; otherwise the type is the global task id and the indices are
// 1, 3, 0.
SummaryTarget summaryTargetFor(int practiceMode, int chapter, int section, int practice, int globalTaskId)
{
    SummaryTarget target;
    const bool book = practiceMode == PRACTICE_MODE_BOOK;
    target.typeId = book ? section : globalTaskId;
    target.indices = {chapter - 1, book ? section - 1 : section, practice - 1};
    return target;
}

// Needs at least two wrong tries. The template id is compared as text, so it must arrive exactly
// as "8" to be excluded.
bool lookUpOffered(int wrongTries, const std::string& templateIdText, int contentId)
{
    return wrongTries >= 2 && templateIdText != "8" && contentId != 5 && contentId != 6;
}

// Hundreds must be told apart from the other multiples of ten: 7 gives copper, 30 silver and 200
// gold. Zero passes both remainder tests and so counts as gold.
CoinAward coinAwardFor(int n)
{
    if (n % 10 != 0) return CoinAward::Copper;
    if (n % 100 == 0) return CoinAward::Gold;
    return CoinAward::Silver;
}

// A style is accepted only when all six pictures are there; a single gap sends the whole page to
// kDefaultStyle, so styles are never mixed. Style 12, for example, needs style12.png through
// style12_focus.png. The default itself is returned unchecked. The file test is passed in, which
// keeps the rule independent of the file system.
int usableStyle(int styleId, const std::function<bool(const std::string&)>& exists)
{
    if (styleId <= 0) return kDefaultStyle;
    for (const char* pattern : {"style%d.png", "style%d_bg.png", "style%d_box.png", "style%d_blank.png",
                                "style%d_none.png", "style%d_focus.png"}) {
        char name[64];
        std::snprintf(name, sizeof name, pattern, styleId);
        if (!exists(name)) return kDefaultStyle;
    }
    return styleId;
}

// A caption on its own is shown whatever the widget kind. With no widget (-1) the text wins even
// if a caption is also present. Text without a caption beside a widget gives an empty string,
// which makes buildQuestionPanel draw nothing.
std::string panelTextFor(const std::string& caption, const std::string& text, int widgetKind)
{
    if (!caption.empty() && text.empty()) return caption;
    if (!text.empty() && widgetKind == -1) return text;
    // With a widget the "text" holds its parameters, so the "caption" is the
    // instruction: for an illustration and for a widget that takes the
    // answer alike (a writing or calendar page needs one most of all).
    if (!caption.empty() && widgetKind >= 1) return caption;
    return "";
}

}  // namespace TemplateRules

namespace {

// The name is resolved through the search paths first, so pictures in any of the configured
// resource folders are found.
bool imageExists(const std::string& file)
{
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    return files->isFileExist(files->fullPathForFilename(file.c_str()));
}

// The pattern must contain exactly one %d, and names longer than 63 characters are cut to fit the
// buffer.
std::string styleImage(const char* pattern, int style)
{
    char name[64];
    std::snprintf(name, sizeof name, pattern, style);
    return name;
}

// Empty arrays and objects count as empty like null does; a number or a string does not, even an
// empty string.
bool documentIsEmpty(const Json::Value& doc)
{
    return doc.isNull() || ((doc.isArray() || doc.isObject()) && doc.empty());
}

// Evaluated afresh on each call, so it follows the globals as they are now, not the isReviewMode
// stored by setupQuestion.
bool pupilMode() { return !TemplateRules::reviewModeFor(isTeacherEdition, PracticeMode); }

}  // namespace

DescriptionLayer::DescriptionLayer() = default;

DescriptionLayer::~DescriptionLayer() = default;

// Copies the global position into the layer, so later changes to the globals do not alter where
// this page belongs. The index is 1-based, and every question lookup depends on it, so it has to
// be set before any question data is read.
void DescriptionLayer::placeInPractice(int index)
{
    chapterNumber = currentChapter;
    sectionNumber = currentSection;
    practiceNumber = currentPractice;
    questionIndex = index;
}

// ---------------------------------------------------------------- question data

const Json::Value& DescriptionLayer::question() const
{
    // questionIndex starts at 1 and the JSON array at 0, so question 3 is element 2. The returned
    // reference points into the shared document and should not be kept across a change of
    // practiceDocument.
    return jsonElement(jsonMember(practiceDocument, "questions"), questionIndex - 1);
}

std::string DescriptionLayer::questionMember(const char* key) const { return jsonText(jsonMember(question(), key)); }

std::string DescriptionLayer::practiceMember(const char* key) const
{
    return jsonText(jsonMember(practiceDocument, key));
}

std::string DescriptionLayer::getContent() const { return questionMember("content"); }
std::string DescriptionLayer::getOptions() const { return questionMember("options"); }
std::string DescriptionLayer::getImages() const { return questionMember("images"); }
std::string DescriptionLayer::getAnswer() const { return questionMember("answer"); }
std::string DescriptionLayer::getText() const { return questionMember("text"); }
std::string DescriptionLayer::getVoice() const { return questionMember("voice"); }
std::string DescriptionLayer::getCaption() const { return questionMember("caption"); }
std::string DescriptionLayer::getQuestionDemo() const { return questionMember("demo"); }
int DescriptionLayer::getQuestionId() const { return jsonInt(jsonMember(question(), "question_id")); }
std::string DescriptionLayer::getPracticeDemo() const { return practiceMember("demo"); }
// The six file checks behind usableStyle run only when the requested id differs from the one
// checked last; otherwise the remembered result is returned. This also keeps the fallback message
// from being logged on every call.
int DescriptionLayer::getStyleId() const
{
    const int asked = jsonInt(jsonMember(practiceDocument, "style_id"));
    if (asked != checkedStyle) {
        checkedStyle = asked;
        usedStyle = TemplateRules::usableStyle(asked, imageExists);
        if (usedStyle != asked)
            CCLog("DescriptionLayer: style %d has no pictures for question pages; style %d is used", asked, usedStyle);
    }
    return usedStyle;
}
int DescriptionLayer::getTemplateId() const { return jsonInt(jsonMember(practiceDocument, "template_id")); }
int DescriptionLayer::getTransitionId() const { return jsonInt(jsonMember(practiceDocument, "transition_id")); }
int DescriptionLayer::getPracticeId() const { return jsonInt(jsonMember(practiceDocument, "practice_id")); }

// A missing or malformed list counts as zero questions, so the comparisons that look for a next
// question simply find none.
int DescriptionLayer::getQuestionCount() const
{
    const Json::Value& questions = jsonMember(practiceDocument, "questions");
    return questions.isArray() ? static_cast<int>(questions.size()) : 0;
}

// ---------------------------------------------------------------- set-up

void DescriptionLayer::setupQuestion()
{
    // Reset before createWidgets runs, so a page without a widget keeps -1, the value for which
    // panelTextFor shows the question's text. buildQuestionPanel reads this field and therefore
    // belongs after the widget kind is settled.
    widgetKind = -1;
    isReviewMode = TemplateRules::reviewModeFor(isTeacherEdition, PracticeMode);
    // With no document there is nothing to show: the page stays without frame, buttons and clock.
    // submitToggle is not created here in that case, which is why pressSubmit and onSubmit test
    // it.
    if (documentIsEmpty(practiceDocument)) return;
    createWidgets();
    buildFrame();
    // Each question is timed alone: a rebuilt question (try again) starts a
    // fresh clock instead of stopping the one left running.
    resetQuestionStopwatch();
    questionStopwatch();
    buildStyleFrame(getStyleId());
    for (const char* effect :
         {"sound_answer_incorrect.mp3", "sound_answer_correct.mp3", "sound_opentoolbox.mp3", "sound_closetoolbox.mp3"})
        preloadSoundHelper(effect, false);
}

void DescriptionLayer::buildFrame()
{
    const float W = screenWidth;
    const float H = screenHeight;
    CCMenuItemImage* back =
        CCMenuItemImage::create("back.png", "back-act.png", this, menu_selector(DescriptionLayer::onBack));
    back->setAnchorPoint(ccp(0, 1));
    back->setPosition(ccp(0, H));

    // Item 0 is the submit picture and item 1 the next picture. The toggle switches item before it
    // calls its target, so onSubmit sees index 1 when submit was pressed and index 0 when next was
    // pressed.
    submitToggle = CCMenuItemToggle::createWithTarget(this, menu_selector(DescriptionLayer::onSubmit),
                                                      CCMenuItemImage::create("submit.png", "submit_sel.png"),
                                                      CCMenuItemImage::create("next.png", "next_sel.png"), nullptr);
    submitToggle->setAnchorPoint(ccp(1, 0));
    submitToggle->setPosition(ccp(W - 25, 25));

    CCMenu* menu = CCMenu::create();
    menu->setPosition(CCPointZero);
    menu->addChild(back, 0, kTagBack);
    menu->addChild(submitToggle, 0, kTagSubmitToggle);
    // Dynamic pages get only the back and submit buttons; the toolbox toggle, its background and
    // the tool menu are all left out.
    const bool dynamic = getTemplateId() == TEMPLATE_DYNAMIC;
    if (!dynamic) {
        toolboxToggle = CCMenuItemToggle::createWithTarget(
            this, menu_selector(DescriptionLayer::onToolboxToggle),
            CCMenuItemImage::create("Description_toolbox_bt_normal.png", "Description_toolbox_bt_normal.png"),
            CCMenuItemImage::create("Description_toolbox_bt_selected.png", "Description_toolbox_bt_selected.png"),
            nullptr);
        toolboxToggle->setAnchorPoint(CCPointZero);
        toolboxToggle->setPosition(CCPointZero);
        menu->addChild(toolboxToggle, 0, kTagToolboxToggle);
    }
    addChild(menu, 1, kTagFrameMenu);
    if (dynamic) return;

    CCSprite* background = CCSprite::create("Description_toolbox_bg.png");
    if (background) {
        background->setAnchorPoint(CCPointZero);
        background->setPosition(CCPointZero);
        // Scale 0 keeps the background invisible while the toolbox is closed. The fan radius comes
        // from the unscaled content size, so it is right even at this scale: a picture 400 wide
        // gives 300.
        background->setScale(0);
        addChild(background, 0, kTagToolboxBackground);
        toolFanRadius = 0.75f * background->getContentSize().width;
    }
    CCMenu* tools = CCMenu::create();
    tools->setPosition(CCPointZero);
    // The tools start stacked at the corner origin and must not take touches there, where the
    // toolbox toggle lies. The menu is therefore disabled and placed at z -1, below the frame
    // menu.
    tools->setEnabled(false);
    struct Tool {
        const char* normal;
        const char* selected;
        int tag;
    };
    for (const Tool& t : {Tool{"tool_bt_demo_N.png", "tool_bt_demo_S.png", kTagToolDemo},
                          Tool{"tool_bt_calculator_N.png", "tool_bt_calculator_S.png", kTagToolCalculator},
                          Tool{"tool_bt_draft_N.png", "tool_bt_draft_S.png", kTagToolDraft}}) {
        CCMenuItemImage* item =
            CCMenuItemImage::create(t.normal, t.selected, this, menu_selector(DescriptionLayer::onToolboxItem));
        item->setPosition(CCPointZero);
        tools->addChild(item, 0, t.tag);
    }
    addChild(tools, -1, kTagToolMenu);
}

// Fills in the practice's pictures at z -1, under the widgets and buttons, then adds the progress
// display. The main picture is expected and its absence is logged; the right and left ones are
// optional, so their files are looked for before a sprite is made.
void DescriptionLayer::buildStyleFrame(int styleId)
{
    const float W = screenWidth;
    const float H = screenHeight;
    if (getTemplateId() != TEMPLATE_DYNAMIC) {
        const std::string main = styleImage("style%d.png", styleId);
        if (CCSprite* frame = CCSprite::create(main.c_str())) {
            frame->setPosition(ccp(W / 2, H / 2));
            frame->setScaleX(wideScreenScale);
            addChild(frame, -1);
        } else {
            CCLog("DescriptionLayer: no picture %s for the practice's style", main.c_str());
        }
        const std::string right = styleImage("style%d_right.png", styleId);
        if (imageExists(right)) {
            if (CCSprite* side = CCSprite::create(right.c_str())) {
                side->setAnchorPoint(ccp(1, 0));
                side->setPosition(ccp(W, 0));
                // Only pictures at least 1355 wide are stretched with the screen; narrower ones
                // keep their proportions in the corner.
                if (side->getContentSize().width >= 1355) side->setScaleX(wideScreenScale);
                addChild(side, -1);
            }
        }
        const std::string left = styleImage("style%d_left.png", styleId);
        if (imageExists(left)) {
            if (CCSprite* side = CCSprite::create(left.c_str())) {
                side->setAnchorPoint(ccp(0, 1));
                side->setPosition(ccp(0, H));
                if (side->getContentSize().width >= 1355) side->setScaleX(wideScreenScale);
                addChild(side, -1);
            }
        }
    }
    const int count = getQuestionCount();
    if (pupilMode()) {
        for (int i = 0; i < count; ++i) {
            if (CCSprite* star = CCSprite::create("star-un.png")) {
                star->setPosition(ccp((0.25f + 0.05f * i) * W, 0.08f * H));
                addChild(star, 0, kTagProgressStarBase + i);
            }
        }
        // Each question is a new page, so the stars already reached have to be put back: on
        // question 3, stars 0 and 1 are lit.
        for (int i = 0; i < questionIndex - 1; ++i) updateProgressStars(i);
    } else {
        if (CCSprite* counter = CCSprite::create("task_gray_bg.png")) {
            counter->setPosition(ccp(0.92f * W, 0.92f * H));
            addChild(counter, 0, kTagCounter);
            const std::string text = formatInt(questionIndex - 1) + "/" + formatInt(count);
            CCLabelTTF* label = CCLabelTTF::create(text.c_str(), "Arial", 30);
            label->setColor(ccBLACK);
            const CCSize size = counter->getContentSize();
            label->setPosition(ccp(size.width / 2, size.height / 2));
            counter->addChild(label, 0, kTagCounterLabel);
        }
        updateProgressStars(questionIndex);
    }
}

// For pupils the index is the 0-based star to light. In review mode it tells two moments apart:
// questionIndex itself means the page has just opened, questionIndex - 1 means the question was
// just submitted. On question 3 of 10 the first shows 2/10 and the second 3/10.
void DescriptionLayer::updateProgressStars(int index)
{
    if (pupilMode()) {
        // Lit stars use tags 100 above the grey ones they cover, so both can be found separately.
        // The check makes a repeated call harmless instead of stacking a second star.
        if (getChildByTag(kTagProgressStarBase + 100 + index)) return;
        if (CCSprite* star = CCSprite::create("star-right.png")) {
            star->setPosition(ccp((0.25f + 0.05f * index) * screenWidth, 0.08f * screenHeight));
            addChild(star, 0, kTagProgressStarBase + 100 + index);
        }
        return;
    }
    // The counter exists only if its picture loaded, so both the node and its label are tested
    // before use.
    CCNode* counter = getChildByTag(kTagCounter);
    CCLabelTTF* label = counter ? dynamic_cast<CCLabelTTF*>(counter->getChildByTag(kTagCounterLabel)) : nullptr;
    if (!label) return;
    const int n = index == questionIndex ? index - 1 : index + 1;
    label->setString((formatInt(n) + "/" + formatInt(getQuestionCount())).c_str());
}

// The label hangs from its top left corner and wraps inside a fixed box a fifth of the screen
// high. The panel picture is anchored on its right edge at x 175, so it lies to the left of the
// text, which starts at 190.
void DescriptionLayer::buildQuestionPanel()
{
    if (getTemplateId() == TEMPLATE_DYNAMIC) return;
    const std::string text = TemplateRules::panelTextFor(getCaption(), getText(), widgetKind);
    if (text.empty()) return;
    const float W = screenWidth;
    const float H = screenHeight;
    const CCPoint panelAt = ccp(175, 0.95f * H);
    const CCSize size = getTemplateId() == TEMPLATE_INPUT_TEXT ? CCSizeMake(1.7f * designOffsetX + 625, 0.2f * H)
                                                               : CCSizeMake(0.73f * W, 0.2f * H);
    CCLabelTTF* label =
        CCLabelTTF::create(text.c_str(), "Arial", 29, size, kCCTextAlignmentLeft, kCCVerticalTextAlignmentTop);
    label->setColor(ccBLACK);
    label->setAnchorPoint(ccp(0, 1));
    label->setPosition(ccp(panelAt.x + 15, panelAt.y + 18));
    addChild(label, 1);
    if (CCSprite* panel = CCSprite::create("question.png")) {
        panel->setAnchorPoint(ccp(1, 0.5f));
        panel->setPosition(panelAt);
        addChild(panel);
    }
}

// ---------------------------------------------------------------- submit flow

void DescriptionLayer::pressSubmit()
{
    // activate flips the toggle and then calls onSubmit, exactly as a tap does. Calling onSubmit
    // directly would skip the flip and be taken for the wrong button.
    if (submitToggle) submitToggle->activate();
}

// Handles both presses of the button. Index 1 means submit was just pressed, so the answer is
// judged and feedback shown; index 0 means next was pressed, so the result is recorded and the
// page left.
void DescriptionLayer::onSubmit(CCObject*)
{
    if (!submitToggle) return;
    if (submitToggle->getSelectedIndex() == 1) {
        checkAnswer();
        // checkAnswer can run more than once on a page. Only the first result is kept for the
        // record, while isRight and answerText go on following the latest check and drive the
        // feedback.
        if (!judged) {
            judged = true;
            recordedRight = isRight;
            recordedAnswer = answerText;
        }
        const float W = screenWidth;
        const float H = screenHeight;
        if (pupilMode()) {
            if (CCSprite* board = showFeedbackBoard(isRight)) {
                board->setPosition(ccp(W / 2, H));
                addChild(board, kZFeedback, kTagFeedbackBoard);
            }
        } else if (PracticeMode == PRACTICE_MODE_ASSIGNMENT || PracticeMode == PRACTICE_MODE_STAYING_COURSEWARE) {
            showTeacherMark(this, isRight);
        }
        // Only book practice counts towards coins. Twenty right answers in a row earn one and
        // bring the streak back to 0; a wrong answer at 19 loses all 19.
        if (PracticeMode == PRACTICE_MODE_BOOK) {
            if (isRight) {
                rightStreak += 1;
                if (rightStreak >= 20) {
                    rightStreak %= 20;
                    earnBronzeCoin();
                }
            } else {
                rightStreak = 0;
            }
        }
        updateProgressStars(questionIndex - 1);
        if (isTeacherEdition && (PracticeMode == PRACTICE_MODE_BOOK ||
                                 (practiceMember("template_id") == "8" && practiceMember("is_courseware") == "0")))
            showTeacherMark(this, isRight);
    } else {
        // Has to be cleared before moving on: changeScene drops the practice's transition while
        // wrongTries is 1 or more.
        wrongTries = 0;
        continueAfterFeedback();
    }
}

// The balance is held as text, so it is converted, raised by one and written back as text, "7"
// becoming "8". The member is updated before the award is shown.
void DescriptionLayer::earnBronzeCoin()
{
    bronzeCount = formatInt(textToIntClamped(bronzeCount) + 1);
    // The balance stays in memory even when the user list has no entry to
    // hold it; the list itself is never written out of range.
    Utils::setCurrentUserMember("bronze_counts", bronzeCount);
    showCoinAward();
}

// Records the result first, because both ways on from here may replace the scene. With a question
// left it goes to nextQuestion; after the last one it clears the feedback board and ends the
// practice as practiceEndFor decides. A waiting scene that cannot be made leaves the page where it
// is.
void DescriptionLayer::continueAfterFeedback()
{
    // The first judging is the pupil's answer; look-up-answer only shows it.
    recordQuestionResult(judged ? recordedAnswer : answerText, getQuestionId(), judged ? recordedRight : isRight);
    if (questionIndex < getQuestionCount()) {
        nextQuestion();
        return;
    }
    removeChildByTag(kTagFeedbackBoard, true);
    switch (TemplateRules::practiceEndFor(isTeacherEdition, isInClass, PracticeMode)) {
    case TemplateRules::PracticeEnd::WaitingRoom:
        if (CCScene* waiting = PracticeTargets::studentWaitingScene())
            CCDirector::sharedDirector()->replaceScene(CCTransitionPageTurn::create(0.5f, waiting, true));
        break;
    case TemplateRules::PracticeEnd::Back:
        onBack(this);
        break;
    case TemplateRules::PracticeEnd::Summary: {
        const TemplateRules::SummaryTarget target =
            TemplateRules::summaryTargetFor(PracticeMode, chapterNumber, sectionNumber, practiceNumber,
                                            textToIntClamped(Utils::base_string_decode("global_task_id")));
        Summary::show(this, target.typeId, getPracticeId(), target.indices);
        break;
    }
    }
}

// Takes a function that builds the page for a given 1-based question. The index is raised before
// the call, so from question 2 it asks for page 3; on the last question nothing happens.
void DescriptionLayer::showNextQuestion(CCScene* (*sceneOf)(int questionIndex))
{
    if (questionIndex >= getQuestionCount()) return;
    ++questionIndex;
    changeScene(sceneOf(questionIndex));
}

// Wraps the new scene in the half-second transition chosen by the practice, or shows it directly
// when the effective id is 0. A null scene leaves the current page running.
void DescriptionLayer::changeScene(CCScene* scene)
{
    if (!scene) return;
    const float t = 0.5f;
    CCScene* shown = scene;
    switch (TemplateRules::effectiveTransitionId(getTransitionId(), wrongTries)) {
    case 2:
        shown = CCTransitionProgressHorizontal::create(t, scene);
        break;
    case 3:
        shown = CCTransitionProgressVertical::create(t, scene);
        break;
    case 4:
        shown = CCTransitionProgressOutIn::create(t, scene);
        break;
    case 5:
        shown = CCTransitionProgressInOut::create(t, scene);
        break;
    case 6:
        shown = CCTransitionCrossFade::create(t, scene);
        break;
    default:
        break;
    }
    CCDirector::sharedDirector()->replaceScene(shown);
}

// Picks the destination by the first matching case, so the order counts: a courseware page returns
// to its host page, a pupil in class to the waiting room whatever the mode, then book and
// classroom courseware, and finally the teacher's courseware list.
void DescriptionLayer::onBack(CCObject*)
{
    CCDirector* director = CCDirector::sharedDirector();
    if (isCoursewarePage) {
        // The question page had its own document in the shared global, so the host's document must
        // be put back before Tem_Dynamic builds its scene from it. Returning here also skips the
        // clearing below, which leaves answersArray and wrongTries untouched.
        practiceDocument = savedPracticeDocument;
        if (CCScene* page = Tem_Dynamic::scene(Utils::base_int_decode("classroompage", 0)))
            director->replaceScene(CCTransitionFade::create(0.5f, page));
        return;
    }
    // Leaving the practice drops the collected answers and the wrong tries, so neither carries
    // over into the next practice.
    answersArray = Json::Value(Json::arrayValue);
    wrongTries = 0;
    if (isInClass && !isTeacherEdition) {
        if (CCScene* waiting = PracticeTargets::studentWaitingScene())
            director->replaceScene(CCTransitionPageTurn::create(0.5f, waiting, true));
        return;
    }
    if (PracticeMode == PRACTICE_MODE_BOOK) {
        director->replaceScene(CCTransitionPageTurn::create(0.5f, SectionScene::scene(chapterDocument), true));
        return;
    }
    if (PracticeMode == PRACTICE_MODE_CLASSROOM_COURSEWARE) {
        leaveClassroomPractice();
        return;
    }
    if (CCScene* list = PracticeTargets::teacherCoursewareListScene(Utils::base_int_decode("global_task_id", 0)))
        director->replaceScene(list);
}

void DescriptionLayer::emptyCallback(CCObject*) {}

void DescriptionLayer::onNext(CCObject*) { nextQuestion(); }

// ---------------------------------------------------------------- helpers

std::vector<std::string> DescriptionLayer::split(std::string text, std::string separator)
{
    // Answers and option lists are often written with a separator after
    // every entry; that last one closes an entry, it does not open an empty one.
    return splitString(std::move(text), std::move(separator), TrailingSeparator::Ignored);
}

// Builds a fraction from text such as "3/14", split at the first slash, with the bar as parent of
// both numbers. Returns null when there is no slash or the bar picture is missing. The sprite is
// autoreleased, so the caller must add it to a node or retain it.
CCSprite* DescriptionLayer::makeFractionLabel(std::string text, float fontSize)
{
    const size_t slash = text.find('/');
    if (slash == std::string::npos) return nullptr;
    const std::string top = text.substr(0, slash);
    const std::string bottom = text.substr(slash + 1);
    CCSprite* bar = CCSprite::create("style_borderline.png");
    if (!bar) return nullptr;
    // The bar is stretched by the length of the longer part: "3/14" gives 2. An empty numerator
    // and denominator would give 0, so 1 is used to avoid dividing by zero below.
    const int n = static_cast<int>(std::max(top.size(), bottom.size()));
    const float stretch = n > 0 ? static_cast<float>(n) : 1.f;
    bar->setScaleX(stretch);
    const CCSize size = bar->getContentSize();
    const CCPoint centre = ccp(size.width / 2, size.height / 2);
    CCLabelTTF* numerator = CCLabelTTF::create(top.c_str(), "Arial", fontSize);
    numerator->setColor(ccBLACK);
    // Children inherit the bar's horizontal stretch, so each number is shrunk by the inverse, 2
    // times 0.5 in the example, and keeps its normal width.
    numerator->setScaleX(1.f / stretch);
    // Anchored at its bottom edge, the numerator stands on the bar's centre; the denominator is
    // anchored at its top edge and hangs from the same point.
    numerator->setAnchorPoint(ccp(0.5f, 0));
    numerator->setPosition(centre);
    bar->addChild(numerator);
    CCLabelTTF* denominator = CCLabelTTF::create(bottom.c_str(), "Arial", fontSize);
    denominator->setColor(ccBLACK);
    denominator->setScaleX(1.f / stretch);
    denominator->setAnchorPoint(ccp(0.5f, 1));
    denominator->setPosition(centre);
    bar->addChild(denominator);
    return bar;
}
