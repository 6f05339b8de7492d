/*
 * Turns a short text of measures into GL drawing commands and labels, then replays the commands
 * each frame. setParameters splits off the type, calls plan once and makes the labels into child
 * nodes; draw reads the stored commands. plan splits the text into values, picks a branch by type
 * and scales measured shapes so that the largest value becomes 150 units. In every branch the
 * checks come before the first command, so refused values leave no half picture.
 */
#include "FractionDiagram.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/LanguagePack.h"
#include "base/CCJsonText.h"

using namespace cocos2d;

namespace {

const float kPi = 3.14159265358979f;
const ccColor4F kSpokes = {1, 1, 0, 1};
const ccColor4F kOutline = {0, 1, 0, 1};
const ccColor4F kSector = {0, 1, 0, 0.5f};
const ccColor4F kSquare = {1, 1, 0, 1};
const ccColor4F kCuboidFront = {1, 0, 0, 1};
const ccColor4F kCuboidTop = {0, 1, 0, 1};
const ccColor4F kCuboidSide = {0, 0, 1, 1};
const ccColor4F kSolidLines = {0, 0, 1, 1};
const ccColor4F kTriangle = {0, 1, 100.f / 255.f, 1};

FractionDrawCommand command(unsigned int mode, std::vector<CCPoint> vertices, ccColor4F colour, float width)
{
    FractionDrawCommand c;
    c.mode = mode;
    c.vertices = std::move(vertices);
    c.colour = colour;
    c.lineWidth = width;
    return c;
}

FractionDrawCommand solidPolygon(std::vector<CCPoint> corners, ccColor4F colour)
{
    FractionDrawCommand c = command(GL_TRIANGLE_FAN, std::move(corners), colour, 1.f);
    c.solidPolygon = true;
    return c;
}

// d spokes from the rim to the centre: vertex i is the centre for odd i and
// a rim point for even i, drawn as line pairs.
void drawSpokes(FractionPlan& plan, CCPoint c, float r, float a0, int n)
{
    // n is twice the number of sectors and must be even, or the last rim point has no partner. For
    // quarters n is 8: i = 0, 2, 4 and 6 give rim points 0, 90, 180 and 270 degrees past a0, which
    // is in radians.
    std::vector<CCPoint> v;
    v.reserve(n);
    for (int i = 0; i < n; ++i) {
        if (i % 2) {
            v.push_back(c);
        } else {
            const float a = i * 2 * kPi / n + a0;
            v.push_back(ccp(c.x + r * std::cos(a), c.y + r * std::sin(a)));
        }
    }
    plan.commands.push_back(command(GL_LINES, std::move(v), kSpokes, 2.f));
}

// A circle of `parts` / 2 equal sectors with `filled` / 2 of them filled.
void drawcirclefan(FractionPlan& plan, CCPoint c, float r, float a0, int parts, int filled)
{
    // parts divides below and must be above zero, which drawableFraction ensures. Spokes, rim and
    // fill share a0 so that they line up.
    drawSpokes(plan, c, r, a0, parts);
    std::vector<CCPoint> rim;
    rim.reserve(200);
    for (int k = 0; k < 200; ++k) {
        const float a = a0 + k * 2 * kPi / 200;
        rim.push_back(ccp(c.x + r * std::cos(a), c.y + r * std::sin(a)));
    }
    // Copied, not moved, because the fan below still takes its points from rim.
    plan.commands.push_back(command(GL_LINE_LOOP, rim, kOutline, 2.f));
    // Steps of 1/200 turn, rounded up so that the fill reaches its spoke. For 3/4 the arguments
    // are 6 and 8, giving 150 steps; for 1/3 they are 2 and 6, and 66.67 becomes 67.
    const int last = static_cast<int>(std::ceil(200.0 * filled / parts));
    std::vector<CCPoint> fan{c};
    // Both ends of the arc are included. A full circle has last = 200, which wraps to point 0 and
    // closes the fan; with nothing filled, one rim point makes no triangle.
    for (int k = 0; k <= last; ++k) fan.push_back(rim[k % 200]);
    plan.commands.push_back(command(GL_TRIANGLE_FAN, std::move(fan), kSector, 2.f));
}

// A proper fraction n/d that a circle can show.
bool drawableFraction(int n, int d) { return d > 0 && n >= 0 && n <= d; }

std::string measureText(const std::string& value)
{
    // Values travel as text; show them as the question wrote them.
    return value;
}

std::vector<CCPoint> ellipse(CCPoint c, float rx, float ry)
{
    // The points start at the right end and stop one step short of a full turn, so the user of the
    // list has to close the curve.
    std::vector<CCPoint> v;
    v.reserve(100);
    for (int k = 0; k < 100; ++k) {
        const float a = k * 2 * kPi / 100;
        v.push_back(ccp(c.x + rx * std::cos(a), c.y + ry * std::sin(a)));
    }
    return v;
}

}  // namespace

bool FractionDiagram::splitValues(const std::string& text, const std::string& separators, std::vector<std::string>& out)
{
    out.clear();
    std::string field;
    for (char ch : text) {
        if (separators.find(ch) != std::string::npos) {
            if (!field.empty()) out.push_back(field);
            field.clear();
        } else {
            field += ch;
        }
    }
    if (!field.empty()) out.push_back(field);
    return true;
}

float FractionDiagram::fitScale(const std::vector<std::string>& values)
{
    // Starting from 0 ignores negative values, and text that is no number reads as 0. For 3, 4 and
    // 5 the scale is 30.
    double largest = 0;
    for (const std::string& v : values) largest = std::max(largest, std::atof(v.c_str()));
    if (!(largest > 0)) return 0.f;
    return static_cast<float>(150.0 / largest);
}

FractionPlan FractionDiagram::plan(const std::string& shapeText, int type, const CCSize& window)
{
    FractionPlan plan;
    const float w = window.width, h = window.height;
    // Single flat shapes and the cuboid are placed from C0, pairs of circles on C1 and C2. Cone
    // and cylinder stand on C3, 100 lower, because they rise by up to 150.
    const CCPoint C0 = ccp(w / 2 - 50, h / 2 + 100), C1 = ccp(w / 2 - 200, h / 2 + 100),
                  C2 = ccp(w / 2 + 200, h / 2 + 100), C3 = ccp(w / 2 - 50, h / 2);
    std::vector<std::string> values;
    // For these types an & stays inside its field. For the others it separates like a comma, so
    // type 4 reads "1,2&3,4" as four values.
    const bool commaOnly = type == 1 || type == 2 || type == 3 || type == 11;
    splitValues(shapeText, commaOnly ? "," : ",&", values);
    const size_t n = values.size();
    auto num = [&](size_t i) { return static_cast<float>(std::atof(values[i].c_str())); };

    if (type == 1) {
        const float s = fitScale(values);
        if (s <= 0) return plan;
        // Half the side. A single value such as 5 has scale 30 and comes out at 150, so the square
        // is 300 wide and the label alone tells the size.
        const float a = static_cast<float>(std::atof(shapeText.c_str())) * s;
        if (!(a > 0)) return plan;
        const float x = C0.x, y = C0.y;
        plan.commands.push_back(
            solidPolygon({ccp(x - a, y - a), ccp(x + a, y - a), ccp(x + a, y + a), ccp(x - a, y + a)}, kSquare));
        for (CCPoint p : {ccp(x, y + a + 16), ccp(x - a - 16, y), ccp(x, y - a - 16), ccp(x + a + 16, y)})
            plan.labels.push_back({shapeText, p});
    } else if (type == 2) {
        if (n != 2) return plan;
        const float s = fitScale(values);
        if (s <= 0) return plan;
        const float a = num(0) * s, b = num(1) * s;
        if (!(a > 0 && b > 0)) return plan;
        const float x = C0.x, y = C0.y;
        plan.commands.push_back(
            solidPolygon({ccp(x - a, y - b), ccp(x + a, y - b), ccp(x + a, y + b), ccp(x - a, y + b)}, kSquare));
        plan.labels.push_back({values[0], ccp(x, y + b + 16)});
        plan.labels.push_back({values[0], ccp(x, y - b - 16)});
        plan.labels.push_back({values[1], ccp(x - a - 16, y)});
        plan.labels.push_back({values[1], ccp(x + a + 16, y)});
    } else if (type == 3) {
        if (n != 3) return plan;
        const float s = fitScale(values);
        if (s <= 0) return plan;
        const float h0 = num(0) * s / 2, B = num(1) * s, C = num(2) * s;
        if (!(h0 > 0 && B > 0 && C > 0)) return plan;
        // Law of cosines for the angle at the right corner, between the base 2 * h0 and side C,
        // with B opposite. For 3, 4, 5 the scale is 30, so h0 = 45, B = 120, C = 150 and cosT =
        // 16200 / 27000 = 0.6.
        const float cosT = (4 * h0 * h0 + C * C - B * B) / (4 * h0 * C);
        // Sides that cannot meet (one longer than the other two together,
        // or exactly as long: a flat triangle) draw nothing.
        if (!(cosT > -1.f && cosT < 1.f)) return plan;
        const float sinT = std::sqrt(1 - cosT * cosT);
        // Apex measured from the middle of the base. For 3, 4, 5 dx = 45 - 90 = -45 and dy = 120,
        // straight above the left corner.
        const float dx = h0 - C * cosT, dy = C * sinT;
        const float x = C0.x, y = C0.y;
        const CCPoint L = ccp(x - h0, y), R = ccp(x + h0, y), apex = ccp(x + dx, y + dy);
        plan.commands.push_back(command(GL_LINE_STRIP, {C0, L, apex, R, C0}, kTriangle, 5.f));
        plan.labels.push_back({values[0], ccp(x, y - 36)});
        plan.labels.push_back({values[1], ccp(x + (dx - h0) / 2 - 36, y + dy / 2)});
        plan.labels.push_back({values[2], ccp(x + (dx + h0) / 2 + 36, y + dy / 2)});
    } else if (type == 4) {
        if (n != 4) return plan;
        const int a = textToIntClamped(values[0]), b = textToIntClamped(values[1]);
        const int c = textToIntClamped(values[2]), e = textToIntClamped(values[3]);
        if (!drawableFraction(a, b) || !drawableFraction(c, e)) return plan;
        drawcirclefan(plan, C1, 100, -50, 2 * b, 2 * a);
        drawcirclefan(plan, C2, 100, -50, 2 * e, 2 * c);
    } else if (type == 11) {
        if (n != 3) return plan;
        const float s = fitScale(values);
        if (s <= 0) return plan;
        // d shifts the back edges right and up from the front face to show depth: a scaled D of 85
        // gives 50 each way.
        const float L = num(0) * s, D = num(1) * s, H = num(2) * s, d = D / 1.7f;
        if (!(L > 0 && D > 0 && H > 0)) return plan;
        const float x0 = C0.x, y0 = C0.y;
        plan.commands.push_back(solidPolygon(
            {ccp(x0 - d, y0 - d), ccp(x0 - d, y0 - d + H), ccp(x0 + L - d, y0 - d + H), ccp(x0 + L - d, y0 - d)},
            kCuboidFront));
        plan.commands.push_back(solidPolygon(
            {ccp(x0 - d, y0 - d + H), ccp(x0 + L - d, y0 - d + H), ccp(x0 + L, y0 + H), ccp(x0, y0 + H)}, kCuboidTop));
        plan.commands.push_back(solidPolygon(
            {ccp(x0 + L - d, y0 - d + H), ccp(x0 + L - d, y0 - d), ccp(x0 + L, y0), ccp(x0 + L, y0 + H)}, kCuboidSide));
        plan.labels.push_back({values[0], ccp(x0 - d + L / 2, y0 - d - 36)});
        plan.labels.push_back({values[1], ccp(x0 + L - D / 3.4f + 56, y0 - D / 3.4f)});
        plan.labels.push_back({values[2], ccp(x0 - d - 36, y0 - d + H / 2)});
    } else if (type == 12 || type == 13) {
        if (n != 3) return plan;
        const int flag = textToIntClamped(values[2]);
        // Kept before the value may be doubled, so that the label shows the number as the question
        // gave it.
        const std::string given = values[0];
        // The flag must go before fitScale runs, or a flag larger than both measures would set the
        // scale.
        values.pop_back();
        if (type == 12 && flag == 0) {
            // A radius: the cone is drawn from the diameter.
            char doubled[64];
            std::snprintf(doubled, sizeof doubled, "%f", 2 * std::atof(values[0].c_str()));
            values[0] = doubled;
        }
        if (type == 13)
            for (const std::string& v : values) CCLog("FractionDiagram: cylinder value %s", v.c_str());
        const float s = fitScale(values);
        if (s <= 0) return plan;
        const float r = num(0) * s, H = num(1) * s;
        if (!(r > 0 && H > 0)) return plan;
        const float cx = C3.x, cy = C3.y;
        // Flattening of the ellipse. A cone with H = 100 and r = 150 is lower than r, so it gets
        // 0.15 and a base 22.5 high on either side of its centre line.
        const float e = type == 12 ? (H / r >= 1 ? 0.3f : 0.15f) : 0.75f;
        if (type == 12) {
            // One strip draws the whole cone: round the base, back to the right end to close it,
            // up to the tip and down to the left end.
            std::vector<CCPoint> v{ccp(cx + r, cy)};
            for (const CCPoint& p : ellipse(C3, r, e * r)) v.push_back(p);
            v.push_back(ccp(cx + r, cy));
            v.push_back(ccp(cx, cy + H));
            v.push_back(ccp(cx - r, cy));
            plan.commands.push_back(command(GL_LINE_STRIP, std::move(v), kSolidLines, 5.f));
        } else {
            plan.commands.push_back(command(GL_LINE_LOOP, ellipse(C3, r, e * r), kSolidLines, 5.f));
            plan.commands.push_back(command(GL_LINE_LOOP, ellipse(ccp(cx, cy + H), r, e * r), kSolidLines, 5.f));
            plan.commands.push_back(
                command(GL_LINES, {ccp(cx - r, cy), ccp(cx - r, cy + H), ccp(cx + r, cy), ccp(cx + r, cy + H)},
                        kSolidLines, 5.f));
        }
        const std::string measure = LanguagePack::getStringForKey(flag != 0 ? "Diameter" : "Radius");
        plan.labels.push_back({measure + measureText(given), ccp(cx, cy - e * r - 56)});
        plan.labels.push_back(
            {LanguagePack::getStringForKey("Height") + measureText(values[1]), ccp(cx - r - 56, cy + H / 2)});
    } else {
        if (n != 2) return plan;
        const int num0 = textToIntClamped(values[0]), den = textToIntClamped(values[1]);
        if (!drawableFraction(num0, den)) return plan;
        // drawcirclefan counts in half sectors, hence the doubling: 3/4 is passed as 8 parts with
        // 6 filled.
        drawcirclefan(plan, C0, 150, -50, 2 * den, 2 * num0);
    }
    return plan;
}

void FractionDiagram::setParameters(std::string text)
{
    const size_t bar = text.find('|');
    if (bar == std::string::npos) {
        shapeText_ = text;
        type_ = 100;
    } else {
        shapeText_ = text.substr(0, bar);
        type_ = textToIntClamped(text.substr(bar + 1));
    }
    // The window size is read now and fixes all positions, so a later change of size shows only
    // after another call.
    plan_ = plan(shapeText_, type_, CCDirector::sharedDirector()->getWinSize());
    // The labels never change, so they are made once here rather than on
    // every frame.
    removeAllChildren();
    for (const FractionLabel& l : plan_.labels) {
        CCLabelTTF* label = CCLabelTTF::create(l.text.c_str(), "Arial", 32);
        if (!label) continue;
        label->setColor(ccc3(0, 0, 0));
        label->setPosition(l.position);
        addChild(label);
    }
    CCDirector::markDirty();
}

void FractionDiagram::draw()
{
    CCLayer::draw();
    CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_Position_uColor);
    if (!program) return;
    const GLint colourLocation = program->getUniformLocationForName(kCCUniformColor_s);
    program->use();
    for (const FractionDrawCommand& c : plan_.commands) {
        if (c.vertices.empty()) continue;
        program->setUniformLocationWith4f(colourLocation, c.colour.r, c.colour.g, c.colour.b, c.colour.a);
        ccGLLineWidth(c.lineWidth);
        ccGLDrawArrays(c.mode, c.vertices.data(), static_cast<GLsizei>(c.vertices.size()));
        CC_INCREMENT_GL_DRAWS(1);
        const GLenum error = ccGLGetError();
        if (error != GL_NO_ERROR)
            CCLog("OpenGL error 0x%04X in %s %s %d\n", error, __FILE__, "FractionDiagram::draw", __LINE__);
    }
    // Line width is GL state shared with other nodes, so it goes back to 1 after the last shape.
    ccGLLineWidth(1.f);
}
