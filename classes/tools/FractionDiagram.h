// A description widget that draws measured shapes: one or two fraction
// circles, a square, a rectangle, a triangle, a cuboid, a cone and a
// cylinder, each with its measures as labels.
//
// The drawing is worked out once from the question's text into a list of
// drawing commands and labels (`FractionDiagram::plan`), and `draw` only
// replays the commands, so the geometry can be read without a window.
#pragma once

#include <string>
#include <vector>

#include "cocos2d.h"

struct FractionDrawCommand {
    unsigned int mode = 0;  // GL_LINES, GL_LINE_LOOP, GL_LINE_STRIP, GL_TRIANGLE_FAN or GL_TRIANGLES
    std::vector<cocos2d::CCPoint> vertices;
    cocos2d::ccColor4F colour = {0, 0, 0, 1};
    float lineWidth = 1.f;
    bool solidPolygon = false;  // a filled convex polygon (drawn as a fan from its first corner)
};

struct FractionLabel {
    std::string text;
    cocos2d::CCPoint position;
};

struct FractionPlan {
    std::vector<FractionDrawCommand> commands;
    std::vector<FractionLabel> labels;
    bool empty() const { return commands.empty() && labels.empty(); }
};

class FractionDiagram : public cocos2d::CCLayer {
public:
    CREATE_FUNC(FractionDiagram);

    // "shape|type"; without "|" the whole text is the shape|"shape|type"; without "|" the whole text is the shape|"shape|type"; without "|" the whole text is the shape and the type is 100.
    void setParameters(std::string text);
    void draw() override;

    // The drawing for a shape text and type in a window of the given size. Values
    // that cannot be drawn (a zero denominator, a zero largest measure, sides
    // that make no triangle, the wrong number of values) give an empty plan.
    static FractionPlan plan(const std::string& shapeText, int type, const cocos2d::CCSize& window);

    // The values of a shape text, split at any of the separators; empty fields vanish.
    static bool splitValues(const std::string& text, const std::string& separators, std::vector<std::string>& out);
    // 150 divided by the largest value (read as a decimal number); 0 when
    // there is no positive largest value.
    static float fitScale(const std::vector<std::string>& values);

    const FractionPlan& currentPlan() const { return plan_; }
    const std::string& shapeText() const { return shapeText_; }
    int type() const { return type_; }

private:
    std::string shapeText_;
    int type_ = 100;
    FractionPlan plan_;
};
