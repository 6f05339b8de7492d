#include "tools/DemoStamper.h"

#include "render/CCRenderer.h"

USING_NS_CC;

const ccColor3B DemoStamper::kColours[7] = {
    {255, 255, 255}, {189, 74, 255}, {31, 158, 255}, {4, 175, 0}, {255, 210, 0}, {255, 60, 60}, {255, 255, 255},
};

DemoStamper::DemoStamper()
{
    // Both brushes stay outside the scene graph, kept alive here.
    m_pen = CCSprite::create("demo_pen.png");
    if (m_pen) {
        m_pen->setColor(ccWHITE);
        m_pen->retain();
    }
    m_eraser = CCSprite::create("demo_eraser.png");
    if (m_eraser) {
        // Stamping it takes away the canvas's alpha under the picture.
        m_eraser->setBlendFunc(ccBlendFunc{GL_ZERO, GL_ONE_MINUS_SRC_ALPHA});
        m_eraser->retain();
    }
}

DemoStamper::~DemoStamper()
{
    CC_SAFE_RELEASE(m_pen);
    CC_SAFE_RELEASE(m_eraser);
}

void DemoStamper::stamp(int x, int y, int type)
{
    if (type < 0 || type > 6) type = 6;
    m_pending.push_back(Pending{x, y, type});
    ++m_stamps;
    CCDirector::markDirty();
}

namespace {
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

void DemoStamper::flush(CCRenderTexture* canvas)
{
    if (m_pending.empty()) return;
    if (!canvas || !m_pen || !m_eraser || !m_pen->getTexture() || !m_eraser->getTexture()) {
        m_pending.clear();
        return;
    }
    CCRenderer* renderer = CCRenderer::sharedRenderer();
    // Stamps land at canvas pixels, whatever transform the caller is in.
    renderer->pushMatrix();
    renderer->loadIdentity();
    canvas->begin();
    std::vector<ccV2F_C4B_T2F> vertices;
    std::vector<int> indices;
    size_t i = 0;
    // One draw per run of pen or eraser stamps, in the order they were made.
    while (i < m_pending.size()) {
        const bool erasing = m_pending[i].type == 0;
        CCSprite* brush = erasing ? m_eraser : m_pen;
        const ccV3F_C4B_T2F_Quad quad = brush->getQuad();
        const CCSize size = brush->getContentSize();
        vertices.clear();
        indices.clear();
        for (; i < m_pending.size() && (m_pending[i].type == 0) == erasing; ++i) {
            const Pending& s = m_pending[i];
            const ccColor3B c = kColours[s.type];
            appendQuad(vertices, indices, quad, size.width / 2, size.height / 2, s.x, s.y, ccc4(c.r, c.g, c.b, 255));
        }
        renderer->drawTriangles(brush->getTexture(), vertices.data(), static_cast<int>(vertices.size()),
                                indices.data(), static_cast<int>(indices.size()), brush->getBlendFunc());
    }
    canvas->end();
    renderer->popMatrix();
    m_pending.clear();
}
