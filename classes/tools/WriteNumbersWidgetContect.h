// A content widget in which the pupil writes a digit with the finger over a
// faint picture of it. Up to four boxes stand in a row; each shows a given
// number or the template of the digit to write. Strokes are stamped into an
// off-screen canvas, the written points are kept, and `checkWriting` compares
// them with ten points of the digit's template.
#pragma once

#include <string>
#include <vector>

#include "cocos2d.h"

namespace WritingRules {

// Up to four integers separated by ","; a field that is not a number is 0,
// and ten characters without a "," end the reading. Only the numbers read
// are returned: boxes beyond them stay empty.
std::vector<int> parseValues(const std::string& text);

// The centre x of box k (1 to 4).
float boxX(int k, float designOffsetX);

// The ten points of a digit (0 to 9) for a template whose picture's
// lower-left corner is at (ox, oy) in window coordinates, in canvas
// coordinates (the canvas starts at a fifth of the window's height).
std::vector<cocos2d::CCPoint> templatePoints(int digit, int ox, int oy, float windowHeight);

struct Scores {
    float score1 = 0;  // share of template points with a written point closer than 20
    float score2 = 0;  // share of written points with a template point closer than 25
    bool right = false;
};
// Nothing written, or no template, is wrong.
Scores score(const std::vector<cocos2d::CCPoint>& templatePoints, const std::vector<cocos2d::CCPoint>& written);

}  // namespace WritingRules

// Deliberate: `WriteNumbersWidgetContect`, so spelt, is the name the rest of the system uses.
class WriteNumbersWidgetContect : public cocos2d::CCLayer {
public:
    static constexpr int kTagTemplate = 100;

    CREATE_FUNC(WriteNumbersWidgetContect);
    ~WriteNumbersWidgetContect() override;
    // The page is not used.
    void setParameters(std::string text, cocos2d::CCLayer* page);
    bool checkWriting();

    void onEnter() override;
    void ccTouchesBegan(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesMoved(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesEnded(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;

    // Stamps the brush along the segment (window points) and records the points.
    // Deliberate: the brush picture is "widget_writenum_bruch.png", the art's own name.
    void drawSegment(const cocos2d::CCPoint& from, const cocos2d::CCPoint& to);
    // Empties the canvas and forgets what was written on it.
    void clearCanvas();

    const std::vector<cocos2d::CCPoint>& writtenPoints() const { return written_; }
    const std::vector<cocos2d::CCPoint>& templatePoints() const { return template_; }
    int templateDigit() const { return digit_; }
    cocos2d::CCRenderTexture* canvas() const { return canvas_; }
    static bool clearPending();
    static void resetClearPending();

private:
    std::vector<cocos2d::CCPoint> written_;
    std::vector<cocos2d::CCPoint> template_;
    cocos2d::CCRenderTexture* canvas_ = nullptr;
    cocos2d::CCSprite* brush_ = nullptr;
    int digit_ = -1;
};
