// A solid of up to 3 x 3 x 3 unit cubes in an oblique view and, on request,
// numbered flat views of it from above, the side and the front. Drawn in the
// page's own coordinates (the page adds the layer at its origin).
//
// Text: layers bottom first joined by "&", rows back first joined by "|",
// each row the digits of its filled columns; then optionally "=" and one
// digit per view to draw: "123|1|1&1=16".
#pragma once

#include <string>

#include "cocos2d.h"

class SolidGraph : public cocos2d::CCLayer {
public:
    CREATE_FUNC(SolidGraph);

    void setParameters(std::string text);

    bool hasCube(int layer, int row, int column) const;
    const std::string& getSolidText() const { return solidText_; }
    float getSolidX() const { return solidX; }

    // Where a cube's picture and a view's cell stand.
    cocos2d::CCPoint cubePosition(int layer, int row, int column) const;
    static cocos2d::CCPoint viewOrigin(int view);

    // Views beyond this many would leave the page; they are not drawn.
    static constexpr int kMostViews = 8;

protected:
    void parseSolid(const std::string& solidText);
    void drawSolid();
    void drawViews();

private:
    std::string solidText_;
    std::string views_;
    float solidX = 380.f;
    int cubeStep = 64;
    int depthStep = 16;
    int viewCell = 30;
    int cells[3][3][3] = {};
};
