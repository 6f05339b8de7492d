// The base layer of every question template: one question of the running
// practice in a scene of its own. The base builds what all templates share
// (back button, submit/next toggle, toolbox, style frame, progress row,
// question panel, widgets), runs the submit flow (judge, feedback board or
// marks, streak, record, next question or end of practice), chooses the
// transition to the next question and routes the back button. A template
// adds its layout, its touches, checkAnswer and nextQuestion.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <json/json.h>

#include "cocos2d.h"

// Rules of the question page that do not need a window.
namespace TemplateRules {

// Answers are shown as marks and solutions instead of the feedback board:
// the teacher edition and practice modes 1 (assignment) and 2 (staying).
bool reviewModeFor(bool teacherEdition, int practiceMode);

// The transition actually used for a "transition_id": 0 after a wrong try
// (a try-again rebuild), 0 for 1 and 7..10, and 0 for any id outside 0..10
// (the question must still change).
int effectiveTransitionId(int transitionId, int wrongTries);

// Where the last question's "next" leads.
enum class PracticeEnd { WaitingRoom, Back, Summary };
PracticeEnd practiceEndFor(bool teacherEdition, bool inClass, int practiceMode);

// The summary's type id and indices for the end of a practice.
struct SummaryTarget {
    int typeId = 0;
    std::vector<int> indices;
};
SummaryTarget summaryTargetFor(int practiceMode, int chapter, int section, int practice, int globalTaskId);

// The look-up-answer button is offered from the second wrong submission of a
// question on, never on a dynamic page ("8") or with content widget 5 or 6.
bool lookUpOffered(int wrongTries, const std::string& templateIdText, int contentId);

// The coin shown for the n-th bronze coin: every tenth flips to silver, every
// hundredth on to gold.
enum class CoinAward { Copper, Silver, Gold };
CoinAward coinAwardFor(int bronzeCoins);

// Which text the question panel shows; "" means no panel.
std::string panelTextFor(const std::string& caption, const std::string& text, int widgetKind);

// The style the question pages are drawn in: the practice's when every
// picture the templates take from a style exists ("exists" answers for a
// file name), else the default style 1, so that a missing or unknown
// "style_id" never leaves a page without frame, options or boxes.
const int kDefaultStyle = 1;
int usableStyle(int styleId, const std::function<bool(const std::string&)>& exists);

}  // namespace TemplateRules

class DescriptionLayer : public cocos2d::CCLayer {
public:
    static constexpr int kTagFrameMenu = 1700;
    static constexpr int kTagToolboxToggle = 1600;
    static constexpr int kTagToolboxBackground = 1500;
    static constexpr int kTagToolMenu = 1234;
    static constexpr int kTagToolDemo = 333;
    static constexpr int kTagToolDraft = 334;
    static constexpr int kTagToolCalculator = 335;
    static constexpr int kTagCalculator = 446;
    static constexpr int kTagContentWidget = 900;
    static constexpr int kTagFeedbackBoard = 1800;
    static constexpr int kTagCounter = 1900;
    static constexpr int kTagCounterLabel = 1901;
    static constexpr int kTagSubmitToggle = 1;         // inside the frame menu
    static constexpr int kTagBack = 2;                 // inside the frame menu
    static constexpr int kTagTryAgain = 1;             // inside the board's menu
    static constexpr int kTagLookUp = 2;               // inside the board's menu
    static constexpr int kTagBoardMenu = 10;           // on the board
    static constexpr int kTagProgressStarBase = 2000;  // + index: "star-un.png"; + 100 + index: "star-right.png"
    static constexpr int kActionDraftOpening = 6789;
    static constexpr int kZFeedback = 600000;
    static constexpr int kTouchPriority = -126;

    DescriptionLayer();
    ~DescriptionLayer() override;

    // Template slots.
    // Deliberate: logs "from here" before opening a courseware's practice list, the program's own log line.
    virtual void onBack(cocos2d::CCObject* sender);
    virtual void emptyCallback(cocos2d::CCObject* sender);
    virtual void onToolboxItem(cocos2d::CCObject* sender);
    virtual void onSubmit(cocos2d::CCObject* sender);
    virtual void onToolboxToggle(cocos2d::CCObject* sender);
    virtual void onNext(cocos2d::CCObject* sender);
    virtual void onTryAgain(cocos2d::CCObject* sender);
    virtual void onLookUpAnswer(cocos2d::CCObject* sender);
    virtual void checkAnswer() = 0;
    virtual void nextQuestion() = 0;

    // Set-up and frame.
    void setupQuestion();
    void buildFrame();
    void buildStyleFrame(int styleId);
    void updateProgressStars(int index);
    void buildQuestionPanel();
    void continueAfterFeedback();
    void changeScene(cocos2d::CCScene* scene);
    // Every template's nextQuestion: when the practice has a question after
    // this page's, the page's index moves on to it and sceneOf (the
    // template's own scene function) shows it with the practice's transition.
    // On the last question nothing changes, so the index never runs past the
    // practice.
    void showNextQuestion(cocos2d::CCScene* (*sceneOf)(int questionIndex));

    // Feedback, toolbox and widgets.
    // Deliberate: the right answer's words are "question_urright.png", the art's own name.
    cocos2d::CCSprite* showFeedbackBoard(bool right);
    static void showTeacherMark(DescriptionLayer* layer, bool right);
    void showCoinAward();
    void showSilverCoin(cocos2d::CCNode* coin);
    void showGoldCoin(cocos2d::CCNode* coin);
    void removeAward(cocos2d::CCNode* coin);
    void animateToolbox(bool open);
    void createWidgets();
    bool checkWidgetAnswer();
    // The tools the toolbox opens; `snapshotPath` is where the page was saved.
    void openDemonstrations(const std::vector<std::string>& texts);
    void openScratchPad(const std::vector<std::string>& texts);
    void openCalculator();
    // Saves the page (without the calculator) as "DraftTool/TemporaryDemo.png"
    // under the writable folder and returns the path written, "" on failure.
    std::string saveSnapshot();

    static std::vector<std::string> split(std::string text, std::string separator);
    static cocos2d::CCSprite* makeFractionLabel(std::string text, float fontSize);

    // Question data of the current question and practice.
    std::string getContent() const;
    std::string getOptions() const;
    std::string getImages() const;
    std::string getAnswer() const;
    std::string getText() const;
    std::string getVoice() const;
    std::string getCaption() const;
    std::string getQuestionDemo() const;
    int getQuestionId() const;
    std::string getPracticeDemo() const;
    int getStyleId() const;
    int getTemplateId() const;
    int getTransitionId() const;
    int getPracticeId() const;
    int getQuestionCount() const;
    int getSectionNumber() const { return sectionNumber; }

    int getQuestionIndex() const { return questionIndex; }
    int getWidgetKind() const { return widgetKind; }
    const std::string& getAnswerText() const { return answerText; }
    bool getIsRight() const { return isRight; }
    bool getIsReviewMode() const { return isReviewMode; }
    float getToolFanRadius() const { return toolFanRadius; }
    cocos2d::CCMenuItemToggle* getSubmitToggle() const { return submitToggle; }
    // Presses the submit/next toggle as a tap would.
    void pressSubmit();

    // Copies the practice-state position and the question index; the
    // templates' scene functions call it before setupQuestion.
    void placeInPractice(int index);

protected:
    const Json::Value& question() const;
    std::string questionMember(const char* key) const;
    std::string practiceMember(const char* key) const;
    void earnBronzeCoin();

    int chapterNumber = 0;
    int sectionNumber = 0;
    int practiceNumber = 0;
    int questionIndex = 0;
    int widgetKind = -1;
    // The practice's style as last checked, and the style drawn for it.
    mutable int checkedStyle = -1;
    mutable int usedStyle = TemplateRules::kDefaultStyle;
    std::string answerText;
    bool isRight = false;
    bool isReviewMode = false;
    float toolFanRadius = 0.f;

private:
    // The verdict and answer of the first judging: what gets recorded, even
    // when look-up-answer judges again.
    bool judged = false;
    bool recordedRight = false;
    std::string recordedAnswer;
    cocos2d::CCMenuItemToggle* submitToggle = nullptr;
    cocos2d::CCMenuItemToggle* toolboxToggle = nullptr;
    std::vector<cocos2d::CCPoint> toolOffsets;
};
