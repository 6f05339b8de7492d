/*
 * Shows the boxes of a writing exercise, records the finger's strokes and judges them against the
 * template digit. setParameters comes first, since it makes the canvas and the template points;
 * the touch handlers then fill written_, and checkWriting reads both lists without changing them.
 * Template and written points can be compared because a fifth of the window's height is subtracted
 * from both. The flag for a pending clear is shared by all widgets of this class, while strokes
 * and canvas belong to one.
 */
#include "WriteNumbersWidgetContect.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/Globals.h"
#include "base/CCJsonText.h"

using namespace cocos2d;

namespace {

// Points 1 to 10 of each digit, in units of the template picture before its
// 1.5 scale, from its lower-left corner.
const int kDigitPoints[10][10][2] = {
    {{88, 25}, {120, 41}, {128, 69}, {130, 99}, {115, 128}, {92, 149}, {64, 134}, {53, 106}, {52, 72}, {60, 42}},
    {{84, 147}, {103, 147}, {103, 132}, {103, 117}, {103, 102}, {103, 87}, {103, 72}, {103, 57}, {103, 42}, {103, 27}},
    {{67, 136}, {124, 25}, {56, 117}, {58, 21}, {113, 139}, {99, 74}, {75, 50}, {88, 26}, {118, 109}, {87, 145}},
    {{54, 46}, {99, 99}, {58, 129}, {107, 142}, {115, 37}, {81, 29}, {119, 67}, {118, 117}, {79, 146}, {100, 82}},
    {{114, 25}, {115, 47}, {113, 58}, {107, 145}, {55, 63}, {114, 81}, {89, 58}, {117, 112}, {66, 91}, {83, 121}},
    {{124, 146}, {99, 148}, {76, 145}, {71, 125}, {71, 102}, {101, 98}, {125, 71}, {113, 38}, {84, 27}, {57, 37}},
    {{103, 147}, {86, 126}, {66, 97}, {54, 70}, {61, 41}, {91, 24}, {118, 36}, {128, 60}, {119, 86}, {92, 94}},
    {{68, 28}, {80, 49}, {87, 68}, {100, 83}, {108, 101}, {119, 125}, {126, 148}, {102, 146}, {77, 146}, {49, 147}},
    {{62, 111}, {72, 141}, {111, 141}, {118, 111}, {88, 92}, {61, 75}, {59, 45}, {89, 28}, {124, 43}, {121, 75}},
    {{78, 26}, {98, 48}, {124, 81}, {126, 110}, {113, 142}, {80, 143}, {59, 130}, {58, 103}, {76, 81}, {100, 80}},
};

// Shared by every writing widget: a touch outside the template asks the
// next touch inside it to start on a clean canvas.
bool s_clearPending = false;

}  // namespace

namespace WritingRules {

// The added comma closes the last field, so "5,-3" is read as "5,-3," and gives 5 and -3.
std::vector<int> parseValues(const std::string& text)
{
    std::vector<int> values;
    if (text.empty()) return values;
    const std::string input = text + ",";
    std::string collected;
    for (char ch : input) {
        if (values.size() >= 4) break;
        if (ch == ',') {
            values.push_back(textToIntClamped(collected));
            collected.clear();
        } else {
            collected += ch;
            // An overlong field is dropped, not cut: the loop ends before it is pushed, so
            // "12,1234567890" gives only 12.
            if (collected.size() >= 10) break;
        }
    }
    return values;
}

// Boxes are 230 apart: with an offset of 0, box 1 is centred at 180 and box 2 at 410.
float boxX(int k, float offsetX) { return 230.f * k + offsetX - 50; }

// For digit 1 at (0, 100) in a window 600 high, the first point (84, 147) becomes x = 126 and y =
// 220.5 + 100 - 120 = 200.5. A digit out of range gives no points, which score counts as wrong.
std::vector<CCPoint> templatePoints(int digit, int ox, int oy, float windowHeight)
{
    std::vector<CCPoint> points;
    if (digit < 0 || digit > 9) return points;
    for (const auto& p : kDigitPoints[digit])
        points.push_back(ccp(1.5f * p[0] + ox, 1.5f * p[1] + oy - 0.2f * windowHeight));
    return points;
}

// Both shares are needed: scribbling over everything covers the template but fails score2, and a
// single dot on a template point passes score2 but fails score1.
Scores score(const std::vector<CCPoint>& templ, const std::vector<CCPoint>& written)
{
    Scores s;
    if (templ.empty() || written.empty()) return s;
    auto near = [](const CCPoint& p, const std::vector<CCPoint>& set, float limit) {
        for (const CCPoint& q : set)
            if (ccpDistance(p, q) < limit) return true;
        return false;
    };
    int covered = 0;
    for (const CCPoint& t : templ) covered += near(t, written, 20) ? 1 : 0;
    int onTemplate = 0;
    for (const CCPoint& w : written) onTemplate += near(w, templ, 25) ? 1 : 0;
    s.score1 = static_cast<float>(covered) / templ.size();
    s.score2 = static_cast<float>(onTemplate) / written.size();
    // With ten template points at least nine must be covered, as 8 of 10 is only 0.8. Of 100
    // written points at least 71 must lie near the template.
    s.right = s.score1 > 0.85f && s.score2 > 0.7f;
    return s;
}

}  // namespace WritingRules

// brush_ carries a retain taken in drawSegment. canvas_ is not released here, because the layer
// owns it as a child.
WriteNumbersWidgetContect::~WriteNumbersWidgetContect() { CC_SAFE_RELEASE(brush_); }

// The flag outlives any one widget: left true, it makes the next touch inside a template wipe that
// widget's canvas first.
bool WriteNumbersWidgetContect::clearPending() { return s_clearPending; }
void WriteNumbersWidgetContect::resetClearPending() { s_clearPending = false; }

void WriteNumbersWidgetContect::setParameters(std::string text, CCLayer*)
{
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    // Three fifths of the window, centred, spans from one fifth to four fifths of its height: 120
    // to 480 in a window 600 high. The shifts in templatePoints and drawSegment rely on this lower
    // edge.
    canvas_ = CCRenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height * 3 / 5));
    if (canvas_) {
        canvas_->clear(0, 0, 0, 0);
        canvas_->setPosition(ccp(win.width / 2, win.height / 2));
        addChild(canvas_);
    }
    written_.clear();
    template_.clear();

    const std::vector<int> values = WritingRules::parseValues(text);
    const float y = win.height / 2;
    int ox = 0, oy = 0;
    // A box the text gives no number for stays empty: a row such as "7000"
    // under "write a seven" would read as another number.
    for (int k = 1; k <= static_cast<int>(values.size()); ++k) {
        const int v = values[k - 1];
        const float x = WritingRules::boxX(k, designOffsetX);
        // The sign chooses the box: 7 is printed as a number, -7 shows the template to write over.
        // Since 0 has no negative, -10 stands for the digit 0.
        if (v < 0) {
            // Templates exist for 1 to 9 and for 0, written as 10.
            if (v < -10) continue;
            char name[64];
            std::snprintf(name, sizeof name, "widget_writenum_number_%d.png", -v);
            // Taking the tag from an earlier template leaves the touch test only the latest one,
            // the same box that digit_, ox and oy describe.
            if (CCNode* old = getChildByTag(kTagTemplate)) old->setTag(-1);
            CCSprite* templ = CCSprite::create(name);
            if (templ) {
                templ->setPosition(ccp(x, y));
                addChild(templ, 10, kTagTemplate);
            }
            digit_ = -v == 10 ? 0 : -v;
            // Moves from the box's centre to the template's lower-left corner, from which
            // kDigitPoints is measured.
            ox = static_cast<int>(x - 135);
            oy = static_cast<int>(y - 129);
        } else {
            char number[32];
            std::snprintf(number, sizeof number, "%d", v);
            CCLabelTTF* label = CCLabelTTF::create(number, "Arial", 300);
            if (!label) continue;
            label->setColor(ccc3(240, 119, 11));
            label->setPosition(ccp(x, y));
            addChild(label);
        }
    }
    if (digit_ >= 0) template_ = WritingRules::templatePoints(digit_, ox, oy, win.height);
}

void WriteNumbersWidgetContect::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
}

void WriteNumbersWidgetContect::clearCanvas()
{
    if (canvas_) canvas_->clear(0, 0, 0, 0);
    // What was wiped off no longer counts as written.
    written_.clear();
    CCDirector::markDirty();
}

// A touch outside wipes at once and also sets the flag. Moves are drawn wherever they start, so
// the next touch inside wipes again to remove what that outside stroke left.
void WriteNumbersWidgetContect::ccTouchesBegan(CCSet* touches, CCEvent*)
{
    CCTouch* touch = touches ? static_cast<CCTouch*>(touches->anyObject()) : nullptr;
    if (!touch) return;
    const CCPoint p = touch->getLocation();
    CCNode* templ = getChildByTag(kTagTemplate);
    const bool inside = templ && templ->boundingBox().containsPoint(p);
    if (inside) {
        if (s_clearPending) {
            s_clearPending = false;
            clearCanvas();
        }
    } else {
        s_clearPending = true;
        clearCanvas();
    }
}

void WriteNumbersWidgetContect::ccTouchesMoved(CCSet* touches, CCEvent*)
{
    CCTouch* touch = touches ? static_cast<CCTouch*>(touches->anyObject()) : nullptr;
    if (!touch) return;
    drawSegment(touch->getPreviousLocation(), touch->getLocation());
}

void WriteNumbersWidgetContect::ccTouchesEnded(CCSet*, CCEvent*) {}

void WriteNumbersWidgetContect::drawSegment(const CCPoint& from, const CCPoint& to)
{
    if (!canvas_) return;
    const float d = ccpDistance(from, to);
    // Moves of one unit or less leave no mark and no written point.
    if (d <= 1) return;
    if (!brush_) {
        brush_ = CCSprite::create("widget_writenum_bruch.png");
        if (!brush_) return;
        // The brush is created autoreleased and never becomes a child, so this retain alone keeps
        // it for later strokes.
        brush_->retain();
        brush_->setOpacity(200);
    }
    // Lowers window points to canvas coordinates, where the template points already are.
    const float band = CCDirector::sharedDirector()->getWinSize().height / 5;
    // Between begin and end, visit draws into the canvas instead of the screen.
    canvas_->begin();
    // One stamp per unit of length: d = 4 gives t = 0, 0.25, 0.5 and 0.75. The end point is left
    // out because the next segment starts there.
    for (int i = 0; i < d; ++i) {
        const float t = i / d;
        const CCPoint point = ccp(from.x + t * (to.x - from.x), from.y + t * (to.y - from.y) - band);
        brush_->setPosition(point);
        brush_->visit();
        written_.push_back(point);
    }
    canvas_->end();
    CCDirector::markDirty();
}

bool WriteNumbersWidgetContect::checkWriting()
{
    const WritingRules::Scores s = WritingRules::score(template_, written_);
    // The logged mean is information only; the verdict needs each share to pass its own limit.
    CCLog("score = %f  ,(score1 = %f  ,   score2 = %f)", (s.score1 + s.score2) / 2, s.score1, s.score2);
    return s.right;
}
