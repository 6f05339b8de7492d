#include "tools/BrushStamps.h"

#include "render/CCRenderer.h"

USING_NS_CC;

namespace {
// Appends the brush's quad, moved so its centre is at (x, y), in the colour.
void appendQuad(std::vector<ccV2F_C4B_T2F>& vertices, std::vector<int>& indices, const ccV3F_C4B_T2F_Quad& quad,
                float halfWidth, float halfHeight, int x, int y, const ccColor4B& colour)
{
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
    if (stamps.empty() || !canvas || !pen || !eraser || !pen->getTexture() || !eraser->getTexture()) return;
    CCRenderer* renderer = CCRenderer::sharedRenderer();
    renderer->pushMatrix();
    renderer->loadIdentity();
    canvas->begin();
    std::vector<ccV2F_C4B_T2F> vertices;
    std::vector<int> indices;
    size_t i = 0;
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
        renderer->drawTriangles(brush->getTexture(), vertices.data(), static_cast<int>(vertices.size()),
                                indices.data(), static_cast<int>(indices.size()), brush->getBlendFunc());
    }
    canvas->end();
    renderer->popMatrix();
}
