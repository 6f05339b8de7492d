// The drawing surface of the demonstration recorder: touches become lines of
// a writable demonstration document and brush dabs on a 2048 x 1536 canvas.
// The recorder's screen pans the canvas and writes the pan into the surface,
// which stores it with every line it starts.
#pragma once

#include <memory>

#include "cocos2d.h"
#include "tools/DemoData.h"
#include "tools/DemoStamper.h"

class CreateDemo;

class Recording : public cocos2d::CCLayer {
public:
    static Recording* create(CreateDemo* owner, int halfWidth, int halfHeight, int marginX, int marginY);

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void visit() override;
    void ccTouchesBegan(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesMoved(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesEnded(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;

    // 0 the eraser, 1 to 6 a pen colour.
    void setType(int type);
    int getType() const { return type_; }
    void setOffset(int x, int y)
    {
        offsetX = x;
        offsetY = y;
    }
    int getOffsetX() const { return offsetX; }
    int getOffsetY() const { return offsetY; }

    // A touch location (design points) on the canvas, in canvas units.
    cocos2d::CCPoint canvasPoint(const cocos2d::CCPoint& location);
    bool isInside(const cocos2d::CCPoint& p) const;
    void addPoint(const cocos2d::CCPoint& p, bool first);
    // Empties the canvas (the document is cleared by the screen).
    void clearCanvas();

    DemoData* getDocument() { return document_.get(); }
    cocos2d::CCRenderTexture* getCanvas() { return canvas_; }
    unsigned dabCount() const { return stamper ? stamper->stampCount() : 0; }

    // The point filter is shared by every surface for the whole run; tests
    // start from a known state with this.
    static void resetPointFilter();

private:
    void initCanvas();
    void startLine(const cocos2d::CCPoint& p);

    std::unique_ptr<DemoData> document_;
    std::unique_ptr<DemoStamper> stamper;
    cocos2d::CCRenderTexture* canvas_ = nullptr;
    CreateDemo* owner_ = nullptr;
    int offsetX = 0, offsetY = 0;
    int halfWidth_ = 1024, halfHeight_ = 768, marginX_ = 0, marginY_ = 0;
    int type_ = 6;
    bool inside = false;
    bool newLinePending = false;
};
