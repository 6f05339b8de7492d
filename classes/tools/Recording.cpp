#include "tools/Recording.h"

#include <cmath>

#include "app/Globals.h"

USING_NS_CC;

namespace {
// Shared by every surface for the whole run, as the stamps of one recording
// continue where the last accepted touch left off.
CCPoint g_lastAccepted = CCPointZero;
int g_lastStampedX = 0, g_lastStampedY = 0;
// Touch points closer than this to the last accepted one add nothing.
const float kMinimumStep = 2.f;
}  // namespace

void Recording::resetPointFilter()
{
    g_lastAccepted = CCPointZero;
    g_lastStampedX = 0;
    g_lastStampedY = 0;
}

Recording* Recording::create(CreateDemo* owner, int halfWidth, int halfHeight, int marginX, int marginY)
{
    Recording* surface = new Recording();
    if (!surface->init()) {
        delete surface;
        return nullptr;
    }
    surface->autorelease();
    surface->m_owner = owner;
    surface->m_halfWidth = halfWidth;
    surface->m_halfHeight = halfHeight;
    surface->m_marginX = marginX;
    surface->m_marginY = marginY;
    surface->initCanvas();
    return surface;
}

bool Recording::init()
{
    if (!CCLayer::init()) return false;
    m_offsetX = 0;
    m_offsetY = 0;
    setTouchEnabled(true);
    m_type = 6;
    m_inside = false;
    // The first stroke starts its line when it touches down; a pending line
    // here would add a stray one-point line to every recording.
    m_newLinePending = false;
    m_stamper.reset(new DemoStamper());
    return true;
}

void Recording::initCanvas()
{
    m_canvas = CCRenderTexture::create(2048, 1536);
    if (m_canvas) {
        m_canvas->setPosition(ccp(1024, 0));
        m_canvas->clear(0, 0, 0, 0);
        addChild(m_canvas, 0);
    }
    m_document.reset(new DemoData(false));
    m_document->setHeight(static_cast<int>(screenHeight));
    m_document->setWidth(static_cast<int>(screenWidth));
}

void Recording::onEnter() { CCLayer::onEnter(); }

void Recording::onExit() { CCLayer::onExit(); }

void Recording::visit()
{
    if (m_stamper) m_stamper->flush(m_canvas);
    CCLayer::visit();
}

void Recording::setType(int type)
{
    if (type < 0 || type > 6) return;
    m_type = type;
}

CCPoint Recording::canvasPoint(const CCPoint& location)
{
    if (!m_canvas) return location;
    return ccpAdd(m_canvas->convertToNodeSpace(location), ccp(m_halfWidth - m_marginX, m_halfHeight - m_marginY));
}

bool Recording::isInside(const CCPoint& p) const
{
    return p.x >= 0 && p.x <= 2 * (m_halfWidth - m_marginX) && p.y >= 0 && p.y <= 2 * (m_halfHeight - m_marginY);
}

void Recording::clearCanvas()
{
    if (m_stamper) m_stamper->discard();
    if (m_canvas) m_canvas->clear(0, 0, 0, 0);
    CCDirector::markDirty();
}

void Recording::startLine(const CCPoint& p)
{
    m_document->addLine(m_type, "", m_offsetX, m_offsetY);
    addPoint(p, true);
}

void Recording::addPoint(const CCPoint& p, bool first)
{
    if (ccpDistance(g_lastAccepted, p) < kMinimumStep) return;
    g_lastAccepted = p;
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    if (first) {
        m_document->addDisplayPointToLastLine(x, y);
        m_stamper->stamp(x, y, m_type);
    } else {
        const int lx = g_lastStampedX, ly = g_lastStampedY;
        const int d = static_cast<int>(std::sqrt(double(x - lx) * (x - lx) + double(y - ly) * (y - ly)));
        const double theta = std::atan2(double(x - lx), double(y - ly));
        const double sx = std::sin(theta), sy = std::cos(theta);
        for (int i = 0; i <= d; ++i) {
            const int px = static_cast<int>(lx + sx * i), py = static_cast<int>(ly + sy * i);
            m_document->addDisplayPointToLastLine(px, py);
            m_stamper->stamp(px, py, m_type);
        }
    }
    g_lastStampedX = x;
    g_lastStampedY = y;
    // The stored line keeps only the accepted points.
    m_document->addPointToLastLine(x, y);
}

void Recording::ccTouchesBegan(CCSet* touches, CCEvent*)
{
    CCTouch* touch = touches ? static_cast<CCTouch*>(touches->anyObject()) : nullptr;
    if (!touch) return;
    const CCPoint p = canvasPoint(touch->getLocation());
    CCLog("%f:%f", p.x, p.y);
    m_inside = isInside(p);
    if (m_inside) startLine(p);
}

void Recording::ccTouchesMoved(CCSet* touches, CCEvent*)
{
    CCTouch* touch = touches ? static_cast<CCTouch*>(touches->anyObject()) : nullptr;
    if (!touch) return;
    const CCPoint p = canvasPoint(touch->getLocation());
    if (m_newLinePending) {
        if (m_inside) startLine(p);
        m_newLinePending = false;
    } else if (m_inside) {
        // A point off the canvas ends the line.
        m_inside = isInside(p);
        if (m_inside) addPoint(p, false);
    } else {
        // Coming back onto the canvas starts a new line.
        m_inside = isInside(p);
        if (m_inside) startLine(p);
    }
}

void Recording::ccTouchesEnded(CCSet* touches, CCEvent*)
{
    if (m_newLinePending) {
        m_newLinePending = false;
        return;
    }
    CCTouch* touch = touches ? static_cast<CCTouch*>(touches->anyObject()) : nullptr;
    if (!touch) return;
    const CCPoint p = canvasPoint(touch->getLocation());
    m_inside = isInside(p);
    if (m_inside) addPoint(p, false);
}
