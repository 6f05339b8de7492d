// A bead frame showing a decimal number: one rod per digit (at most nine
// whole-number places and four decimal places), each with its place name
// and as many beads as the digit. The page centres the widget; it fits
// itself into the page.
#pragma once

#include <string>
#include <vector>

#include "cocos2d.h"

class WidgetSoroban : public cocos2d::CCSprite {
public:
    CREATE_FUNC(WidgetSoroban);

    // Digits with at most one "." ("3.14159", "1234567890", ".5").
    void setParameters(std::string text);

    // The digits the text keeps and how many of them stand before the point.
    struct Digits {
        std::vector<int> digits;
        int integerCount = 0;
    };
    static Digits readDigits(const std::string& text);

    // Rod place 0 is the hundred millions, 8 the ones, 12 the ten-thousandths.
    static const char* placeKey(int place);
    static cocos2d::ccColor3B placeColour(int place);

    static constexpr float kRodWidth = 66.f;
    static constexpr float kHeight = 344.f;

    float getLayoutWidth() const { return width_; }
    float getLayoutHeight() const { return height_; }

protected:
    void buildBoard(const std::vector<int>& digits, int integerCount);

private:
    float width_ = 0.f;
    float height_ = 0.f;
};
