/*
 * Gathers brush dabs as plain records and turns them into BrushStamp values for one
 * drawBrushStamps call. stamp() settles the type before queueing, so flush() can index kColours
 * without a further check. A dab reaches a canvas only when flush() runs; discard() drops what is
 * still queued.
 */
#include "tools/DemoStamper.h"

#include "tools/BrushStamps.h"

USING_NS_CC;

const ccColor3B DemoStamper::kColours[7] = {
    {255, 255, 255}, {189, 74, 255}, {31, 158, 255}, {4, 175, 0}, {255, 210, 0}, {255, 60, 60}, {255, 255, 255},
};

DemoStamper::DemoStamper()
{
    // Both brushes stay outside the scene graph, kept alive here.
    pen_ = CCSprite::create("demo_pen.png");
    if (pen_) {
        pen_->setColor(ccWHITE);
        pen_->retain();
    }
    eraser_ = CCSprite::create("demo_eraser.png");
    if (eraser_) {
        // Stamping it takes away the canvas's alpha under the picture.
        eraser_->setBlendFunc(ccBlendFunc{GL_ZERO, GL_ONE_MINUS_SRC_ALPHA});
        eraser_->retain();
    }
}

DemoStamper::~DemoStamper()
{
    CC_SAFE_RELEASE(pen_);
    CC_SAFE_RELEASE(eraser_);
}

void DemoStamper::stamp(int x, int y, int type)
{
    // An unknown type draws as pen 6, white here: 9 becomes 6, which stays within the seven
    // colours.
    if (type < 0 || type > 6) type = 6;
    pending.push_back(Pending{x, y, type});
    ++stamps_;
    CCDirector::markDirty();
}

void DemoStamper::flush(CCRenderTexture* canvas)
{
    if (pending.empty()) return;
    std::vector<BrushStamp> stamps;
    stamps.reserve(pending.size());
    for (const Pending& p : pending) stamps.push_back(BrushStamp{p.x, p.y, p.type == 0, kColours[p.type]});
    drawBrushStamps(canvas, pen_, eraser_, stamps);
    pending.clear();
}
