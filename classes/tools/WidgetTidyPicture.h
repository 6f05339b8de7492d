// One picture repeated for counting: in rows (one row per count) or in
// groups (one block per count, wrapped into short rows). The text is a
// layout flag, the picture and the counts: "1|apple.png|3|5". The page
// centres the widget; it fits itself into the page.
#pragma once

#include <string>
#include <vector>

#include "WidgetSupport.h"
#include "cocos2d.h"

class WidgetTidyPicture : public cocos2d::CCSprite {
public:
    CREATE_FUNC(WidgetTidyPicture);

    void setParameters(std::string text);

    // Texts asking for more pictures than this, or more rows or groups than
    // kMostCounts, draw nothing.
    static constexpr int kMostPictures = 200;
    static constexpr int kMostCounts = 20;

    // Pictures per row of a group, from the picture's shape: one lying
    // picture, nine standing ones, otherwise five.
    static int itemsPerRow(float width, float height) { return WidgetSupport::itemsPerRow(width, height); }

    float getLayoutWidth() const { return width_; }
    float getLayoutHeight() const { return height_; }

protected:
    void layoutRows(const std::vector<int>& counts, cocos2d::CCTexture2D* image);
    void layoutGroups(const std::vector<int>& counts, cocos2d::CCTexture2D* image);

private:
    float width_ = 0.f;
    float height_ = 0.f;
};
