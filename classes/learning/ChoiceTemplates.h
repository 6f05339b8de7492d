// The choice questions: the pupil taps one option (a single answer) or
// several (more than one answer) and submits. Four layouts share the data,
// the selection and the judging: text options in rows (template 3), picture
// options in a grid (5), text options in a column (6) and picture options in
// a column (7). Templates 1, 3 and 5 also show a question picture composed
// of counted copies of exercise images.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "DescriptionLayer.h"

namespace ChoiceRules {

// Columns of the picture grid for n options.
int getColumnCount(int n);

// Which options are correct: the walk over the ascending 1-based numbers of
// "answer"; numbers out of range, repeated or going back never match.
std::vector<bool> correctOptions(int optionCount, const std::vector<std::string>& answerEntries);

// Option number `option` (1-based) is tapped. `state[i]` is 10 × selected +
// correct of option i + 1; `selected` lists selected numbers in tap order.
void selectOption(std::vector<int>& state, std::vector<int>& selected, int option, bool singleChoice);

// The verdict over the option states; `stopAtFirstMismatch` is the picture
// grid's walk, which also needs one option both selected and correct.
bool judgeSelection(const std::vector<int>& state, bool stopAtFirstMismatch);

// "3|1": the selected numbers in tap order.
std::string answerTextOf(const std::vector<int>& selected);

// The composed question picture: blocks ("&") of groups ("|") of
// "name[:count]".
struct PictureGroup {
    std::string name;
    int count = 1;
};
std::vector<std::vector<PictureGroup>> parseComposedPicture(const std::string& images);

// Copies per line for a picture of w × h.
int imagesPerRow(float w, float h);

struct PlacedCopy {
    std::string name;
    float x = 0, y = 0;  // bottom-left corner in the picture
};
struct ComposedLayout {
    bool ok = false;  // false: a picture is missing, nothing is shown
    std::vector<PlacedCopy> copies;
    float width = 0, height = 0;
};
// sizeOf(name) gives a picture's size, or 0 × 0 when it cannot be loaded.
ComposedLayout layoutComposedPicture(const std::vector<std::vector<PictureGroup>>& blocks,
                                     const std::function<cocos2d::CCSize(const std::string&)>& sizeOf);
// The picture's scale so that it fits 0.67 W × 0.5 H.
float composedPictureScale(float width, float height, float W, float H);

// Option centres of the four layouts (i from 0, n options, s the style id).
cocos2d::CCPoint selectTextPosition(int i, int n, int style, bool pictureAbove, float W, float H);
cocos2d::CCPoint selectImagePosition(int i, int n, float w, float h, bool pictureAbove, float W, float H);
cocos2d::CCPoint verticalTextPosition(int i, int n, bool centred, float W, float H);
cocos2d::CCPoint verticalImagePosition(int i, int n, float h, bool hasPicture, float W, float H);

}  // namespace ChoiceRules

// The composed question picture of "images", scaled to fit the page and not
// yet placed; null (with a log line) when a part is missing or there is none.
cocos2d::CCNode* makeComposedPicture(const std::string& images);

// What the four members share: options as children tagged 1..n whose user
// data holds 10 × selected + correct, the selection list, the judging.
class ChoiceLayer : public DescriptionLayer {
public:
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void checkAnswer() override;

    void showQuestion();
    void selectOption(int option);

    int getOptionCount() const { return optionCount; }
    int getAnswerCount() const { return answerCount; }
    float getMarkX() const { return markX; }
    const std::vector<int>& getSelectedOptions() const { return selectedOptions; }
    cocos2d::CCNode* option(int number) { return getChildByTag(number); }
    // The question picture, or null when there is none.
    cocos2d::CCNode* getPicture() const { return picture; }
    static constexpr int kTagPicture = 1000;
    static constexpr int kTagRightMarkBase = 1100;  // + option number

protected:
    virtual void showImages() = 0;
    virtual void showContent() = 0;
    virtual bool picturesAfterOptions() const { return false; }
    virtual bool swallowsTouches() const { return false; }
    virtual bool stopsAtFirstMismatch() const { return false; }
    // The marker shown on a selected option.
    virtual cocos2d::CCNode* makeMarker(cocos2d::CCNode* option) = 0;
    // Where the right-answer mark of an option goes.
    virtual cocos2d::CCPoint rightMarkPosition(cocos2d::CCNode* option, cocos2d::CCSize markSize) = 0;
    // Marks every correct option (after a wrong walk) instead of only the missed ones.
    virtual bool marksEveryCorrectOption() const { return false; }

    // Shared builders.
    void markCorrectOptions();
    void buildComposedPicture(float x);
    void buildSinglePicture(float x);
    bool hasPictureAbove() const;
    std::vector<int> optionStates();
    // Moves and, where needed, shrinks the options (with their labels) so
    // that every one lies on the page above its bottom bar.
    void fitOptionsOnPage();

    int optionCount = 0;
    int answerCount = 0;
    float markX = 0.f;
    std::vector<int> selectedOptions;
    // The label drawn over option i + 1 where it is not the option's child.
    std::vector<cocos2d::CCNode*> optionLabels;
    cocos2d::CCNode* picture = nullptr;
};

class SelectTextLayer : public ChoiceLayer {
public:
    static SelectTextLayer* create();
    static cocos2d::CCScene* scene(int questionIndex);
    void nextQuestion() override;

protected:
    void showImages() override;
    void showContent() override;
    bool swallowsTouches() const override { return true; }
    cocos2d::CCNode* makeMarker(cocos2d::CCNode* option) override;
    cocos2d::CCPoint rightMarkPosition(cocos2d::CCNode* option, cocos2d::CCSize markSize) override;
};

class SelectImageLayer : public ChoiceLayer {
public:
    static SelectImageLayer* create();
    static cocos2d::CCScene* scene(int questionIndex);
    void nextQuestion() override;

protected:
    void showImages() override;
    void showContent() override;
    bool stopsAtFirstMismatch() const override { return true; }
    bool marksEveryCorrectOption() const override { return true; }
    cocos2d::CCNode* makeMarker(cocos2d::CCNode* option) override;
    cocos2d::CCPoint rightMarkPosition(cocos2d::CCNode* option, cocos2d::CCSize markSize) override;
};

class SelectVerticalTextLayer : public ChoiceLayer {
public:
    static SelectVerticalTextLayer* create();
    static cocos2d::CCScene* scene(int questionIndex);
    void nextQuestion() override;

protected:
    void showImages() override;
    void showContent() override;
    cocos2d::CCNode* makeMarker(cocos2d::CCNode* option) override;
    cocos2d::CCPoint rightMarkPosition(cocos2d::CCNode* option, cocos2d::CCSize markSize) override;
};

class SelectVerticalImageLayer : public ChoiceLayer {
public:
    static SelectVerticalImageLayer* create();
    static cocos2d::CCScene* scene(int questionIndex);
    void nextQuestion() override;

protected:
    void showImages() override;
    void showContent() override;
    bool picturesAfterOptions() const override { return true; }
    cocos2d::CCNode* makeMarker(cocos2d::CCNode* option) override;
    cocos2d::CCPoint rightMarkPosition(cocos2d::CCNode* option, cocos2d::CCSize markSize) override;
};
