// The fill-in question: "content" laid out as lines of texts and blanks, as a
// long-division figure or as a column sum, and a keypad of seventeen keys
// that types into the current blank. The typed values are judged as exact
// text against every "&" alternative of "answer".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "DescriptionLayer.h"

namespace InputRules {

enum class Layout { Line, Division, Column, Nothing };
// "÷" with "!": division; "!" with "×", "-" or "+": column; no "!": line.
Layout layoutFor(const std::string& content);

// Width of a blank whose expected value is `length` bytes long.
float blankWidth(int length);

// The text after key `key` (0..16) with at most `limit` bytes accepted.
// Keys 0..14 type "1".."9", "0", ".", "+", "-", "×", "÷"; 15 deletes the last
// symbol (a whole "×" or "÷"); 16 clears.
std::string applyKey(const std::string& text, int key, size_t limit);
const char* keySymbol(int key);

// The typed values joined by "|" equal one of the "&" alternatives.
bool matchesAnswer(const std::string& typed, const std::string& answer);

// Positions of keypad key i (anchor (1, 0.5)) for keys of width kw; key 16 is
// the wide clear key beside key 15, kw16 its width.
cocos2d::CCPoint keyPosition(int i, float kw, float kw16, float W, float H);

// One thing of the laid-out content, in the content node's coordinates.
struct Piece {
    enum Kind { Text, Fraction, Blank, Bar, Dots };
    Kind kind = Text;
    std::string text;
    cocos2d::CCPoint at;
    cocos2d::CCPoint anchor = cocos2d::CCPoint(1, 0.5f);
    float width = 0;           // blank: the frame's width
    float scaleX = 1;          // bar: its stretch
    int blank = -1;            // blank: its index
    cocos2d::CCPoint labelAt;  // blank: where its typed text stands
    bool rightAligned = false;
};

struct ContentLayout {
    Layout kind = Layout::Line;
    std::vector<Piece> pieces;
    float lineWidth = 0;  // the content node goes to x = −lineWidth / 2
    bool divisionLayout = false;
    bool hasFractionBox = false;
    int blanks = 0;
};

// How big texts are: a text label at the content's font size, the base's
// fraction label of a text, the bar picture's width, the blank's height.
struct Measures {
    std::function<cocos2d::CCSize(const std::string&)> text;
    std::function<float(const std::string&)> fraction;
    float barWidth = 24;
    float blankHeight = 80;
};

// Lays out "content" for the expected values of the first alternative.
// `y0` is the first line's height for the line layout (0.5 H, or 0.3 H under
// a picture or widget).
ContentLayout layoutContent(const std::string& content, const std::vector<std::string>& expected, float W, float H,
                            float y0, const Measures& measures);

}  // namespace InputRules

class InputTextLayer : public DescriptionLayer {
public:
    static constexpr int kTagContent = 400;
    static constexpr int kTagKeypad = 460;
    static constexpr int kTagKeyBase = 100;
    static constexpr int kTagFrameBase = 300;
    static constexpr int kTagLabelBase = 200;
    static constexpr int kTagExpectedBase = 1300;
    static constexpr int kTagPicture = 1000;
    static constexpr float kFontSize = 50;

    static InputTextLayer* create();
    static cocos2d::CCScene* scene(int questionIndex);
    ~InputTextLayer() override;

    bool init() override;
    void ccTouchesBegan(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void checkAnswer() override;
    void nextQuestion() override;

    void showQuestion();
    void showContent();
    void createKeypad();
    void showImages();
    void blinkCursor(float dt);
    void onKeypadKey(cocos2d::CCObject* sender);
    // Presses key i as a tap would (for the tests).
    void pressKey(int i);

    int getCurrentBox() const { return currentBox; }
    const std::vector<std::string>& getExpectedAnswers() const { return expectedAnswers; }
    float getLineWidth() const { return lineWidth; }
    bool getIsDivisionLayout() const { return isDivisionLayout; }
    bool getHasFractionBox() const { return hasFractionBox; }
    InputRules::Layout getLayoutKind() const { return layoutKind; }
    cocos2d::CCNode* content() { return getChildByTag(kTagContent); }
    cocos2d::CCNode* frame(int k);
    cocos2d::CCLabelTTF* boxLabel(int k);
    // The typed text of blank k without the caret.
    std::string typedText(int k);
    cocos2d::CCMenu* keypad();

private:
    void stopCaret();
    void startCaret();

    int currentBox = 0;
    std::vector<std::string> expectedAnswers;
    int boxCounter = 0;
    std::vector<cocos2d::CCLabelTTF*> boxLabels;
    float lineWidth = 0;
    float fontSize = kFontSize;
    bool isDivisionLayout = false;
    bool hasFractionBox = false;
    InputRules::Layout layoutKind = InputRules::Layout::Line;
};
