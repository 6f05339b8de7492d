// The drawing surface of the scratch pad: a canvas twice the window's size in
// each direction, into which touches stamp a pen brush (six colours) or an
// eraser brush, one stamp per unit of length. The scratch pad pans, zooms,
// clears and saves the canvas; the pad clips what it shows to its rectangle.
#pragma once

#include <vector>

#include "cocos2d.h"

class DraftPad : public cocos2d::CCLayer {
public:
    static DraftPad* createWithRect(const cocos2d::CCRect& rect);
    static DraftPad* create();

    bool init() override;
    void visit() override;
    void ccTouchesBegan(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesMoved(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesEnded(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;

    void buildCanvas();
    // 0 selects the eraser, 1..6 a pen colour.
    void setBrush(int index);
    int getBrush() const { return brush_; }
    // Whether a point in canvas pixels lies in the area the pad draws in.
    bool isInside(float x, float y) const;
    // Stamps the brush at p (canvas pixels): once when a stroke starts,
    // otherwise along the line from the previous stamp.
    void drawStroke(const cocos2d::CCPoint& p, bool start);

    // The canvas, with every stamp made so far drawn into it.
    cocos2d::CCRenderTexture* getCanvas();
    // Draws the stamps made since the last frame into the canvas. Stamps are
    // gathered and drawn together, once per frame: switching the renderer
    // to the canvas and back for every touch event costs far more than the
    // stamps themselves.
    void flushStamps();
    const cocos2d::CCRect& getClipRect() const { return clipRect; }
    // A touch location (design points) in canvas pixels.
    cocos2d::CCPoint canvasPoint(const cocos2d::CCPoint& location);

    struct Stamp {
        int x, y;
        bool operator==(const Stamp& o) const { return x == o.x && y == o.y; }
    };
    // The stamps of a stroke segment from the previous stamp (px, py) to
    // (x, y): one per whole unit of its length, the start excluded.
    static std::vector<Stamp> segmentStamps(int px, int py, int x, int y);
    // Number of brush stamps drawn since the pad was made.
    unsigned stampCount() const { return stamps_; }

    static constexpr int kCanvasWidth = 2048;
    static constexpr int kCanvasHeight = 1536;
    static const cocos2d::ccColor3B kColours[7];

private:
    void setupBrushes();
    void applyBrush();
    void handleTouch(cocos2d::CCSet* touches, bool began);
    void queueStamp(int x, int y);

    struct PendingStamp {
        int x, y, brush;
    };
    std::vector<PendingStamp> pending;

    cocos2d::CCRect clipRect;
    cocos2d::CCRenderTexture* canvas_ = nullptr;
    cocos2d::CCSprite* penBrush = nullptr;
    cocos2d::CCSprite* eraserBrush = nullptr;
    int brush_ = 6;
    bool inside = false;
    // Where the last stamp went and the last point that was not dropped as
    // too close to the one before.
    int previousX = 0, previousY = 0;
    cocos2d::CCPoint lastAccepted = cocos2d::CCPointZero;
    unsigned stamps_ = 0;

public:
    ~DraftPad() override;
};
