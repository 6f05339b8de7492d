#include "tools/DraftPad.h"
#include "tools/BrushStamps.h"

#include <cmath>

USING_NS_CC;

const ccColor3B DraftPad::kColours[7] = {
    {45, 67, 66}, {189, 74, 255}, {31, 158, 255}, {4, 175, 0}, {255, 210, 0}, {255, 60, 60}, {0, 0, 0},
};

namespace {
// Closer points than this to the last one add nothing to a stroke.
const float kMinimumStep = 0.99f;
}  // namespace

DraftPad* DraftPad::create()
{
    DraftPad* pad = new DraftPad();
    if (!pad->init()) {
        delete pad;
        return nullptr;
    }
    pad->autorelease();
    return pad;
}

DraftPad* DraftPad::createWithRect(const CCRect& rect)
{
    DraftPad* pad = create();
    if (!pad) return nullptr;
    pad->m_clipRect = rect;
    pad->buildCanvas();
    return pad;
}

DraftPad::~DraftPad()
{
    CC_SAFE_RELEASE(m_penBrush);
    CC_SAFE_RELEASE(m_eraserBrush);
}

bool DraftPad::init()
{
    if (!CCLayer::init()) return false;
    setupBrushes();
    return true;
}

void DraftPad::setupBrushes()
{
    setTouchEnabled(true);
    m_brush = 6;
    m_inside = false;
}

void DraftPad::buildCanvas()
{
    CCLog("DraftPad-->  Point:(%f:%f)  Size:(%f:%f) ", m_clipRect.origin.x, m_clipRect.origin.y, m_clipRect.size.width,
          m_clipRect.size.height);
    m_canvas = CCRenderTexture::create(kCanvasWidth, kCanvasHeight);
    if (m_canvas) {
        m_canvas->clear(0, 0, 0, 0);
        m_canvas->setPosition(ccp(kCanvasWidth / 2, m_clipRect.getMinY()));
        addChild(m_canvas, 0);
    }
    m_penBrush = CCSprite::create("demo_pen.png");
    CC_SAFE_RETAIN(m_penBrush);
    m_eraserBrush = CCSprite::create("demo_eraser.png");
    if (m_eraserBrush) {
        // Stamping it takes away what lies under it, down to transparent.
        m_eraserBrush->setBlendFunc(ccBlendFunc{GL_ZERO, GL_ONE_MINUS_SRC_ALPHA});
        m_eraserBrush->retain();
    }
    applyBrush();
}

void DraftPad::setBrush(int index)
{
    if (index < 0 || index > 6) return;
    m_brush = index;
    applyBrush();
}

void DraftPad::applyBrush()
{
    if (m_brush >= 1 && m_penBrush) m_penBrush->setColor(kColours[m_brush]);
}

bool DraftPad::isInside(float x, float y) const
{
    return x >= 0 && x <= 2 * m_clipRect.size.width && y >= 0 && y <= 2 * m_clipRect.size.height;
}

CCPoint DraftPad::canvasPoint(const CCPoint& location)
{
    if (!m_canvas) return location;
    return ccpAdd(m_canvas->convertToNodeSpace(location), ccp(kCanvasWidth / 2, kCanvasHeight / 2));
}

std::vector<DraftPad::Stamp> DraftPad::segmentStamps(int px, int py, int x, int y)
{
    std::vector<Stamp> stamps;
    const int length = static_cast<int>(std::sqrt(double(x - px) * (x - px) + double(y - py) * (y - py)));
    const double angle = std::atan2(double(x - px), double(y - py));
    const double dx = std::sin(angle), dy = std::cos(angle);
    stamps.reserve(length);
    for (int i = 1; i <= length; ++i)
        stamps.push_back(Stamp{static_cast<int>(px + i * dx), static_cast<int>(py + i * dy)});
    return stamps;
}

void DraftPad::queueStamp(int x, int y)
{
    m_pending.push_back(PendingStamp{x, y, m_brush});
    ++m_stamps;
}

void DraftPad::drawStroke(const CCPoint& p, bool start)
{
    if (ccpDistance(p, m_lastAccepted) < kMinimumStep) return;
    m_lastAccepted = p;
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    if (start) {
        queueStamp(x, y);
    } else {
        for (const Stamp& s : segmentStamps(m_previousX, m_previousY, x, y)) queueStamp(s.x, s.y);
    }
    m_previousX = x;
    m_previousY = y;
    CCDirector::markDirty();
}

CCRenderTexture* DraftPad::getCanvas()
{
    flushStamps();
    return m_canvas;
}


void DraftPad::flushStamps()
{
    if (m_pending.empty()) return;
    std::vector<BrushStamp> stamps;
    stamps.reserve(m_pending.size());
    for (const PendingStamp& p : m_pending)
        stamps.push_back(BrushStamp{p.x, p.y, p.brush == 0, p.brush == 0 ? ccWHITE : kColours[p.brush]});
    drawBrushStamps(m_canvas, m_penBrush, m_eraserBrush, stamps);
    m_pending.clear();
}

void DraftPad::handleTouch(CCSet* touches, bool began)
{
    CCTouch* touch = touches ? static_cast<CCTouch*>(touches->anyObject()) : nullptr;
    if (!touch) return;
    const CCPoint p = canvasPoint(touch->getLocation());
    const bool wasInside = m_inside;
    m_inside = isInside(p.x, p.y);
    // Coming back into the area begins a new stroke instead of joining the
    // point where the finger left.
    if (m_inside) drawStroke(p, began || !wasInside);
}

void DraftPad::ccTouchesBegan(CCSet* touches, CCEvent*) { handleTouch(touches, true); }

void DraftPad::ccTouchesMoved(CCSet* touches, CCEvent*) { handleTouch(touches, false); }

void DraftPad::ccTouchesEnded(CCSet* touches, CCEvent*)
{
    CCTouch* touch = touches ? static_cast<CCTouch*>(touches->anyObject()) : nullptr;
    if (!touch) return;
    const CCPoint p = canvasPoint(touch->getLocation());
    m_inside = isInside(p.x, p.y);
    if (m_inside) drawStroke(p, false);
}

void DraftPad::visit()
{
    flushStamps();
    CCRenderer* renderer = CCRenderer::sharedRenderer();
    renderer->pushClipRectInPoints(m_clipRect);
    CCLayer::visit();
    renderer->popClipRect();
}
