// The drag questions: the pupil completes a row by dragging options into its
// blanks ("__" pieces of "content"). Template 4 shows pictures on one tray,
// template 2 text chips; both share the drop rule, the answer record and the
// flow, and differ in looks and in how "answer" is read (template 2 accepts
// "&" alternatives).
#pragma once

#include <string>
#include <vector>

#include "DescriptionLayer.h"

namespace DragRules {

// The first option (lowest index) whose box holds the point; -1 none.
int firstHit(const std::vector<cocos2d::CCRect>& optionBoxes, const cocos2d::CCPoint& at);

// Where a released option goes: into blank k (≥ 0), or home (-1). The first
// blank whose box meets the option's decides; an occupied one sends the
// option home and keeps its occupant. `blankContents` holds the option index
// of every blank (-1 empty) and is updated.
int drop(std::vector<int>& blankContents, int option, const cocos2d::CCRect& optionBox,
         const std::vector<cocos2d::CCRect>& blankBoxes);

// Takes the option out of every blank that holds it.
void lift(std::vector<int>& blankContents, int option);

// "2|0|1": the 1-based option in every blank, 0 for an empty one.
std::string answerTextOf(const std::vector<int>& blankContents);

// One comparison of the blanks with an alternative's option numbers. A blank
// without an entry, or an entry that names no option, never matches. The
// blanks that do not match are listed in `missed` with their expected
// option (1-based, 0 when it names none).
struct Comparison {
    bool right = true;
    std::vector<std::pair<int, int>> missed;  // (blank, expected option)
};
Comparison compare(const std::vector<int>& blankContents, const std::vector<std::string>& expected, int optionCount);

// Template 2: the alternatives of "answer" ("&") in order; the first match is
// right; in review mode only the first alternative is compared. Returns the
// last comparison made.
Comparison judgeAlternatives(const std::vector<int>& blankContents, const std::string& answer, int optionCount,
                             bool reviewMode);

// Layout numbers. Template 4: the row piece i of n in slots of the blank's
// width bw, 30 apart; option i of m in equal slots across a tray of width tw.
float imageRowX(int i, int n, float bw, float W);
float trayOptionX(int i, int m, float tw, float W);
// Template 2: the centres of a row of items of the given widths, each
// followed by a gap of 10, the whole centred on W / 2; chip i of m (chip
// width cw).
std::vector<float> textRowX(const std::vector<float>& widths, float W);
float chipX(int i, int m, float cw, float W);
// Where chip i of m (cw × ch) stands on a page W wide with the chips' row at
// y: the row of `chipX` while it fits the page; otherwise rows of as many
// chips as fit, centred, the second below the first; and when more than two
// such rows would be needed, two rows of smaller chips.
struct ChipPlace {
    float x = 0, y = 0, scale = 1;
};
ChipPlace chipPlace(int i, int m, float cw, float ch, float W, float y);

}  // namespace DragRules

// What the two drag templates share: options and blanks as tagged children,
// the drag, the drop rule and the judging frame.
class DragLayer : public DescriptionLayer {
public:
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchMoved(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchEnded(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void checkAnswer() override;

    void showQuestion();
    int countBlanks() const;
    int countOptions() const;

    cocos2d::CCNode* option(int i) { return getChildByTag(optionTagBase() + i); }
    cocos2d::CCNode* blank(int k) { return getChildByTag(blankTagBase() + k); }
    // Corrections shown in review mode, one per missed blank.
    cocos2d::CCNode* correction(int k) { return getChildByTag(kTagCorrectionBase + k); }
    const std::vector<int>& getBlankContents() const { return blankContents; }
    const std::vector<cocos2d::CCPoint>& getOptionHomes() const { return optionHomes; }
    const std::vector<cocos2d::CCPoint>& getBlankPositions() const { return blankPositions; }
    int getSelectedOption() const { return selectedOption; }
    bool takesTouches() const { return touchRegistered; }

    static constexpr int kTagCorrectionBase = 1400;

protected:
    virtual int optionTagBase() const = 0;
    virtual int blankTagBase() const = 0;
    virtual int dragZOrder() const = 0;
    virtual void showContent() = 0;
    virtual void showOptions() = 0;
    // Judges the blanks; lists the missed blanks with their expected option.
    virtual DragRules::Comparison judge(int optionCount) = 0;
    // The correction of one blank: the expected option's look.
    virtual cocos2d::CCNode* makeCorrection(const std::string& optionText) = 0;
    virtual float correctionRise() const = 0;
    // Template 2 with a content widget ignores touches at once.
    virtual bool ignoresTouchesWithWidget() const { return false; }

    void addBlank(cocos2d::CCNode* node, const cocos2d::CCPoint& at);
    void markAsCorrection(cocos2d::CCNode* shown);
    void addOption(cocos2d::CCNode* node, const cocos2d::CCPoint& at);
    std::string styleFile(const char* pattern) const;

    int selectedOption = -1;
    int savedZOrder = 0;
    bool blankFilledFlag = false;
    std::vector<cocos2d::CCPoint> optionHomes;
    std::vector<cocos2d::CCPoint> blankPositions;
    std::vector<int> blankContents;

private:
    void stopTouches();
    bool touchRegistered = false;
    bool judgedOnce = false;
    bool dragStarted = false;
};

class DragImageLayer : public DragLayer {
public:
    static DragImageLayer* create();
    static cocos2d::CCScene* scene(int questionIndex);
    void nextQuestion() override;
    void showCorrectOption(int blankIndex, const std::string& option);

protected:
    int optionTagBase() const override { return 333; }
    int blankTagBase() const override { return 222; }
    int dragZOrder() const override { return 5; }
    void showContent() override;
    void showOptions() override;
    DragRules::Comparison judge(int optionCount) override;
    cocos2d::CCNode* makeCorrection(const std::string& optionText) override;
    float correctionRise() const override { return 100; }
};

class DragTextLayer : public DragLayer {
public:
    static DragTextLayer* create();
    static cocos2d::CCScene* scene(int questionIndex);
    void nextQuestion() override;
    void showCorrectOption(int blankIndex, const std::string& option);

protected:
    int optionTagBase() const override { return 111; }
    int blankTagBase() const override { return 11; }
    int dragZOrder() const override { return 4; }
    void showContent() override;
    void showOptions() override;
    DragRules::Comparison judge(int optionCount) override;
    cocos2d::CCNode* makeCorrection(const std::string& optionText) override;
    float correctionRise() const override { return 90; }
    bool ignoresTouchesWithWidget() const override { return true; }
};
