#include "tools/DemoStamper.h"

#include "tools/BrushStamps.h"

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


void DemoStamper::flush(CCRenderTexture* canvas)
{
    if (m_pending.empty()) return;
    std::vector<BrushStamp> stamps;
    stamps.reserve(m_pending.size());
    for (const Pending& p : m_pending) stamps.push_back(BrushStamp{p.x, p.y, p.type == 0, kColours[p.type]});
    drawBrushStamps(canvas, m_pen, m_eraser, stamps);
    m_pending.clear();
}
