/*
 * Turns touches into brush stamps on an off-screen canvas and shows that canvas through a clipping
 * rectangle. A touch is converted to canvas pixels, tested against the drawing area, thinned by
 * distance and expanded into stamps that wait in a queue. The queue is emptied into the canvas on
 * the next visit, or earlier when getCanvas() is called. The rectangle has to be set before the
 * canvas is built, which createWithRect() sees to.
 */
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
    pad->clipRect = rect;
    pad->buildCanvas();
    return pad;
}

DraftPad::~DraftPad()
{
    CC_SAFE_RELEASE(penBrush);
    CC_SAFE_RELEASE(eraserBrush);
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
    brush_ = 6;
    inside = false;
}

// Meant to run once, after clipRect is set. The canvas's middle goes to the rectangle's lower
// edge, so at first the window shows the canvas's upper half. The brushes are not added as
// children, hence the retain that the destructor balances.
void DraftPad::buildCanvas()
{
    CCLog("DraftPad-->  Point:(%f:%f)  Size:(%f:%f) ", clipRect.origin.x, clipRect.origin.y, clipRect.size.width,
          clipRect.size.height);
    canvas_ = CCRenderTexture::create(kCanvasWidth, kCanvasHeight);
    if (canvas_) {
        canvas_->clear(0, 0, 0, 0);
        canvas_->setPosition(ccp(kCanvasWidth / 2, clipRect.getMinY()));
        addChild(canvas_, 0);
    }
    penBrush = CCSprite::create("demo_pen.png");
    CC_SAFE_RETAIN(penBrush);
    eraserBrush = CCSprite::create("demo_eraser.png");
    if (eraserBrush) {
        // Stamping it takes away what lies under it, down to transparent.
        eraserBrush->setBlendFunc(ccBlendFunc{GL_ZERO, GL_ONE_MINUS_SRC_ALPHA});
        eraserBrush->retain();
    }
    applyBrush();
}

void DraftPad::setBrush(int index)
{
    if (index < 0 || index > 6) return;
    brush_ = index;
    applyBrush();
}

void DraftPad::applyBrush()
{
    if (brush_ >= 1 && penBrush) penBrush->setColor(kColours[brush_]);
}

bool DraftPad::isInside(float x, float y) const
{
    return x >= 0 && x <= 2 * clipRect.size.width && y >= 0 && y <= 2 * clipRect.size.height;
}

// The canvas's own origin is its middle, so half the size is added to count from the lower left
// corner. Position and scale are undone on the way: with the middle at (512, 384) and scale 0.5, a
// touch at (612, 484) is (200, 200) from the middle and becomes (1224, 968).
CCPoint DraftPad::canvasPoint(const CCPoint& location)
{
    if (!canvas_) return location;
    return ccpAdd(canvas_->convertToNodeSpace(location), ccp(kCanvasWidth / 2, kCanvasHeight / 2));
}

std::vector<DraftPad::Stamp> DraftPad::segmentStamps(int px, int py, int x, int y)
{
    std::vector<Stamp> stamps;
    // The fraction of the length is dropped, and a length below 1 gives no stamps. From (0, 0) to
    // (10, 0) the length is 10 and the stamps run from (1, 0) to (10, 0).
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
    // The brush is stored with the stamp, so a change of pen before the next flush leaves earlier
    // stamps as they were.
    pending.push_back(PendingStamp{x, y, brush_});
    ++stamps_;
}

void DraftPad::drawStroke(const CCPoint& p, bool start)
{
    // Measured from the last accepted point, so a slow drag adds up: of two steps of 0.5 the first
    // is dropped and the second passes at 1.0.
    if (ccpDistance(p, lastAccepted) < kMinimumStep) return;
    lastAccepted = p;
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    if (start) {
        queueStamp(x, y);
    } else {
        for (const Stamp& s : segmentStamps(previousX, previousY, x, y)) queueStamp(s.x, s.y);
    }
    previousX = x;
    previousY = y;
    CCDirector::markDirty();
}

CCRenderTexture* DraftPad::getCanvas()
{
    flushStamps();
    return canvas_;
}

void DraftPad::flushStamps()
{
    if (pending.empty()) return;
    std::vector<BrushStamp> stamps;
    stamps.reserve(pending.size());
    for (const PendingStamp& p : pending)
        stamps.push_back(BrushStamp{p.x, p.y, p.brush == 0, p.brush == 0 ? ccWHITE : kColours[p.brush]});
    drawBrushStamps(canvas_, penBrush, eraserBrush, stamps);
    pending.clear();
}

void DraftPad::handleTouch(CCSet* touches, bool began)
{
    CCTouch* touch = touches ? static_cast<CCTouch*>(touches->anyObject()) : nullptr;
    if (!touch) return;
    const CCPoint p = canvasPoint(touch->getLocation());
    const bool wasInside = inside;
    inside = isInside(p.x, p.y);
    // Coming back into the area begins a new stroke instead of joining the
    // point where the finger left.
    if (inside) drawStroke(p, began || !wasInside);
}

void DraftPad::ccTouchesBegan(CCSet* touches, CCEvent*) { handleTouch(touches, true); }

void DraftPad::ccTouchesMoved(CCSet* touches, CCEvent*) { handleTouch(touches, false); }

void DraftPad::ccTouchesEnded(CCSet* touches, CCEvent*)
{
    CCTouch* touch = touches ? static_cast<CCTouch*>(touches->anyObject()) : nullptr;
    if (!touch) return;
    const CCPoint p = canvasPoint(touch->getLocation());
    inside = isInside(p.x, p.y);
    if (inside) drawStroke(p, false);
}

void DraftPad::visit()
{
    // Flushed before the children are drawn, so this frame already shows the new strokes.
    flushStamps();
    CCRenderer* renderer = CCRenderer::sharedRenderer();
    renderer->pushClipRectInPoints(clipRect);
    CCLayer::visit();
    renderer->popClipRect();
}
