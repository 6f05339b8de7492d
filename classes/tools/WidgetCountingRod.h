// Counting rods: bundles of ten and single rods, drawn with the two pictures
// that the question names ("23|ten.png|unit.png"). The page centres the
// widget; it fits itself into the page.
#pragma once

#include <string>

#include "WidgetSupport.h"
#include "cocos2d.h"

class WidgetCountingRod : public cocos2d::CCSprite {
public:
    CREATE_FUNC(WidgetCountingRod);

    void setParameters(std::string text);

    // Numbers from 0 to this are drawn; others draw nothing.
    static constexpr int kLargestNumber = 999;

    // How many pictures of this shape stand side by side in a row: one lying
    // bundle, nine standing rods, otherwise five.
    static int itemsPerRow(float width, float height) { return WidgetSupport::itemsPerRow(width, height); }

    float getLayoutWidth() const { return width_; }
    float getLayoutHeight() const { return height_; }

protected:
    void buildRods(int n, const std::string& tenImage, const std::string& unitImage);

private:
    float width_ = 0.f;
    float height_ = 0.f;
};
