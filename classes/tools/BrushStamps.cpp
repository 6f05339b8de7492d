/*
 * Turns brush stamps into textured quads and draws them into a render texture in as few draws as
 * the order allows. Both entry points collect corners and indices in plain arrays, then hand them
 * to the shared renderer between the canvas's begin and end. The first splits the stamps into pen
 * and eraser runs, the second sends one batch for a single sprite.
 */
#include "tools/BrushStamps.h"

#include "render/CCRenderer.h"

#include <cmath>

USING_NS_CC;

namespace {
// Appends the brush's quad, moved so its centre is at (x, y), in the colour.
void appendQuad(std::vector<ccV2F_C4B_T2F>& vertices, std::vector<int>& indices, const ccV3F_C4B_T2F_Quad& quad,
                float halfWidth, float halfHeight, int x, int y, const ccColor4B& colour)
{
    // Indices count from the corners already collected: with 8 in the list, the new quad uses 8,
    // 9, 10 and 9, 11, 10, two triangles sharing the bottom-left to top-right edge.
    const int base = static_cast<int>(vertices.size());
    const float left = x - halfWidth, right = x + halfWidth, bottom = y - halfHeight, top = y + halfHeight;
    vertices.push_back({{left, top}, colour, quad.tl.texCoords});
    vertices.push_back({{left, bottom}, colour, quad.bl.texCoords});
    vertices.push_back({{right, top}, colour, quad.tr.texCoords});
    vertices.push_back({{right, bottom}, colour, quad.br.texCoords});
    for (int i : {0, 1, 2, 1, 3, 2}) indices.push_back(base + i);
}
}  // namespace

void drawBrushStamps(CCRenderTexture* canvas, CCSprite* pen, CCSprite* eraser, const std::vector<BrushStamp>& stamps)
{
    // Both brushes must have a texture, even when the stamps use just one of them.
    if (stamps.empty() || !canvas || !pen || !eraser || !pen->getTexture() || !eraser->getTexture()) return;
    CCRenderer* renderer = CCRenderer::sharedRenderer();
    // The identity matrix keeps the caller's transform off the stamps; the pop after the canvas
    // ends gives it back.
    renderer->pushMatrix();
    renderer->loadIdentity();
    canvas->begin();
    std::vector<ccV2F_C4B_T2F> vertices;
    std::vector<int> indices;
    size_t i = 0;
    // Each pass draws one run, and the inner loop moves i on by at least one stamp. Pen, pen,
    // eraser, pen makes three draws, so a later pen stamp still lands on an erased spot.
    while (i < stamps.size()) {
        const bool erasing = stamps[i].erasing;
        CCSprite* brush = erasing ? eraser : pen;
        const ccV3F_C4B_T2F_Quad quad = brush->getQuad();
        const CCSize size = brush->getContentSize();
        vertices.clear();
        indices.clear();
        for (; i < stamps.size() && stamps[i].erasing == erasing; ++i) {
            const ccColor3B c = stamps[i].colour;
            appendQuad(vertices, indices, quad, size.width / 2, size.height / 2, stamps[i].x, stamps[i].y,
                       ccc4(c.r, c.g, c.b, 255));
        }
        renderer->drawTriangles(brush->getTexture(), vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                                static_cast<int>(indices.size()), brush->getBlendFunc());
    }
    canvas->end();
    renderer->popMatrix();
}

void drawSpriteStamps(CCRenderTexture* canvas, CCSprite* brush, const std::vector<CCPoint>& points)
{
    if (points.empty() || !canvas || !brush || !brush->getTexture()) return;
    const ccV3F_C4B_T2F_Quad quad = brush->getQuad();
    const CCSize size = brush->getContentSize();
    // A mirrored sprite has a negative scale, which would swap the edges: width 40 at scale -0.5
    // gives a half width of 10.
    const float halfWidth = size.width * std::fabs(brush->getScaleX()) / 2;
    const float halfHeight = size.height * std::fabs(brush->getScaleY()) / 2;
    const ccColor3B c = brush->getColor();
    const ccColor4B colour = ccc4(c.r, c.g, c.b, brush->getOpacity());
    std::vector<ccV2F_C4B_T2F> vertices;
    std::vector<int> indices;
    vertices.reserve(points.size() * 4);
    indices.reserve(points.size() * 6);
    for (const CCPoint& p : points) {
        const int base = static_cast<int>(vertices.size());
        const float left = p.x - halfWidth, right = p.x + halfWidth, bottom = p.y - halfHeight, top = p.y + halfHeight;
        vertices.push_back({{left, top}, colour, quad.tl.texCoords});
        vertices.push_back({{left, bottom}, colour, quad.bl.texCoords});
        vertices.push_back({{right, top}, colour, quad.tr.texCoords});
        vertices.push_back({{right, bottom}, colour, quad.br.texCoords});
        for (int i : {0, 1, 2, 1, 3, 2}) indices.push_back(base + i);
    }
    CCRenderer* renderer = CCRenderer::sharedRenderer();
    renderer->pushMatrix();
    renderer->loadIdentity();
    canvas->begin();
    renderer->drawTriangles(brush->getTexture(), vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                            static_cast<int>(indices.size()), brush->getBlendFunc());
    canvas->end();
    renderer->popMatrix();
}
