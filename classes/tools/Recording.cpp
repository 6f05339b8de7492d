/*
 * Turns touches into recorded lines and brush dabs. Each touch is converted to canvas units and
 * tested against the canvas bounds; entering the canvas opens a line carrying the current type and
 * pan, and moves inside extend it. Accepted points go to the document and the stamper together, so
 * the record and the picture match, and the dabs reach the canvas at the next visit. The last
 * accepted point is static state that outlives a single surface.
 */
#include "tools/Recording.h"

#include <cmath>

#include "app/Globals.h"

USING_NS_CC;

namespace {
// Shared by every surface for the whole run, as the stamps of one recording
// continue where the last accepted touch left off.
CCPoint g_lastAccepted = CCPointZero;
// The accepted point keeps its fractions for the distance test, while these hold the whole-number
// position from which the next segment is filled in.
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
    surface->owner_ = owner;
    surface->halfWidth_ = halfWidth;
    surface->halfHeight_ = halfHeight;
    surface->marginX_ = marginX;
    surface->marginY_ = marginY;
    surface->initCanvas();
    return surface;
}

bool Recording::init()
{
    if (!CCLayer::init()) return false;
    offsetX = 0;
    offsetY = 0;
    setTouchEnabled(true);
    type_ = 6;
    inside = false;
    // The first stroke starts its line when it touches down; a pending line
    // here would add a stray one-point line to every recording.
    newLinePending = false;
    stamper.reset(new DemoStamper());
    return true;
}

void Recording::initCanvas()
{
    canvas_ = CCRenderTexture::create(2048, 1536);
    if (canvas_) {
        canvas_->setPosition(ccp(1024, 0));
        canvas_->clear(0, 0, 0, 0);
        addChild(canvas_, 0);
    }
    document_.reset(new DemoData(false));
    // The document records the screen size, not the 2048 x 1536 of the canvas.
    document_->setHeight(static_cast<int>(screenHeight));
    document_->setWidth(static_cast<int>(screenWidth));
}

void Recording::onEnter() { CCLayer::onEnter(); }

void Recording::onExit() { CCLayer::onExit(); }

void Recording::visit()
{
    if (stamper) stamper->flush(canvas_);
    CCLayer::visit();
}

void Recording::setType(int type)
{
    if (type < 0 || type > 6) return;
    type_ = type;
}

// Converting through the canvas node takes its current pan into account. The node's origin is the
// middle of its picture, so half the size less the margin is added to count from the lower left:
// with half width 1024 and margin 100, a touch on the origin gives x = 924, in a valid range of 0
// to 1848.
CCPoint Recording::canvasPoint(const CCPoint& location)
{
    if (!canvas_) return location;
    return ccpAdd(canvas_->convertToNodeSpace(location), ccp(halfWidth_ - marginX_, halfHeight_ - marginY_));
}

bool Recording::isInside(const CCPoint& p) const
{
    return p.x >= 0 && p.x <= 2 * (halfWidth_ - marginX_) && p.y >= 0 && p.y <= 2 * (halfHeight_ - marginY_);
}

void Recording::clearCanvas()
{
    // Queued dabs are dropped first, or the next flush would draw them on the emptied canvas.
    if (stamper) stamper->discard();
    if (canvas_) canvas_->clear(0, 0, 0, 0);
    CCDirector::markDirty();
}

void Recording::startLine(const CCPoint& p)
{
    document_->addLine(type_, "", offsetX, offsetY);
    addPoint(p, true);
}

void Recording::addPoint(const CCPoint& p, bool first)
{
    if (ccpDistance(g_lastAccepted, p) < kMinimumStep) return;
    g_lastAccepted = p;
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    if (first) {
        document_->addDisplayPointToLastLine(x, y);
        stamper->stamp(x, y, type_);
    } else {
        const int lx = g_lastStampedX, ly = g_lastStampedY;
        const int d = static_cast<int>(std::sqrt(double(x - lx) * (x - lx) + double(y - ly) * (y - ly)));
        // The arguments are dx, dy, so the sine is the share of x and the cosine that of y. From
        // (10, 20) to (13, 24) the distance is 5 and the shares are 0.6 and 0.8; step 2 gives
        // (11.2, 21.6), cut to (11, 21). The steps are one unit long and leave no gaps in a fast
        // stroke; step 0 repeats the previous point.
        const double theta = std::atan2(double(x - lx), double(y - ly));
        const double sx = std::sin(theta), sy = std::cos(theta);
        for (int i = 0; i <= d; ++i) {
            const int px = static_cast<int>(lx + sx * i), py = static_cast<int>(ly + sy * i);
            document_->addDisplayPointToLastLine(px, py);
            stamper->stamp(px, py, type_);
        }
    }
    g_lastStampedX = x;
    g_lastStampedY = y;
    // The stored line keeps only the accepted points.
    document_->addPointToLastLine(x, y);
}

void Recording::ccTouchesBegan(CCSet* touches, CCEvent*)
{
    CCTouch* touch = touches ? static_cast<CCTouch*>(touches->anyObject()) : nullptr;
    if (!touch) return;
    const CCPoint p = canvasPoint(touch->getLocation());
    CCLog("%f:%f", p.x, p.y);
    inside = isInside(p);
    if (inside) startLine(p);
}

void Recording::ccTouchesMoved(CCSet* touches, CCEvent*)
{
    CCTouch* touch = touches ? static_cast<CCTouch*>(touches->anyObject()) : nullptr;
    if (!touch) return;
    const CCPoint p = canvasPoint(touch->getLocation());
    if (newLinePending) {
        if (inside) startLine(p);
        newLinePending = false;
    } else if (inside) {
        // A point off the canvas ends the line.
        inside = isInside(p);
        // The point that left the canvas is not recorded; the line ends at its last point inside.
        if (inside) addPoint(p, false);
    } else {
        // Coming back onto the canvas starts a new line.
        inside = isInside(p);
        if (inside) startLine(p);
    }
}

void Recording::ccTouchesEnded(CCSet* touches, CCEvent*)
{
    if (newLinePending) {
        newLinePending = false;
        return;
    }
    CCTouch* touch = touches ? static_cast<CCTouch*>(touches->anyObject()) : nullptr;
    if (!touch) return;
    const CCPoint p = canvasPoint(touch->getLocation());
    inside = isInside(p);
    // The lifting point passes the same distance filter, so a finger lifted where it last moved
    // adds nothing.
    if (inside) addPoint(p, false);
}
