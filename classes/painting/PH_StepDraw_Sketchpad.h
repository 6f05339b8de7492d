// The drawing surface of every painting scene, and the gallery's picture.
//
// PH_StepDraw_Sketchpad turns finger drags into brush stamps on two render
// textures and, at the same time, into lines of a PaintingData: the lower
// (baked) texture keeps lines older than the last five and replays, the upper
// (recent) one the last five lines and the stroke being drawn, so redrawing
// after a stroke costs at most five lines. A pad works in one layer of the
// painting at a time: pencil lines (mode 0) or brush lines (mode 1). It also
// replays a painting line by line with a moving pen, and writes the
// 260 x 195 thumbnail of a painting.
//
// ShowArce redraws a whole painting quickly into its own pair of textures,
// brush colour under the pencil lines, one line per frame.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "painting/PaintingData.h"
#include "painting/PaintingReader.h"
#include "painting/SketchpadMaths.h"

class PH_StepDraw_Sketchpad;

// What a scene holding a sketchpad hears from it. The pad asks its parent;
// a parent that is not one of these is told nothing.
class PH_StepDraw_SketchpadParent {
public:
    virtual ~PH_StepDraw_SketchpadParent() = default;
    // A touch ended on a pad whose scoreOnTouchEnd is set.
    virtual void judgeStroke(PH_StepDraw_Sketchpad* pad) = 0;
    // A replayed line ended on a pad whose isTeachMode is set.
    virtual void modelStrokeReplayed(PH_StepDraw_Sketchpad* pad) = 0;
};

class PH_StepDraw_Sketchpad : public cocos2d::CCLayer {
public:
    // Thumbnails of the gallery and the save step.
    static constexpr int kThumbnailWidth = 260;
    static constexpr int kThumbnailHeight = 195;
    // The canvas accepts points in this range, whatever its rectangle.
    static constexpr float kCanvasWidth = 1024;
    static constexpr float kCanvasHeight = 768;

    // The painting must outlive the pad; null draws and records nothing.
    static PH_StepDraw_Sketchpad* create(PaintingData* painting, cocos2d::CCRect canvasRect);
    ~PH_StepDraw_Sketchpad() override;
    bool init() override;
    void initCanvas();

    void setPencilMode();
    void setBrushMode();
    void setBrushColor(cocos2d::ccColor3B color);
    void updateBrush(int type);
    int changeBrushSize(int delta);
    void setBrushForLine(cocos2d::ccColor3B color, int size, int type);

    // One step of live drawing from (prevX, prevY) to (x, y) in canvas
    // units; a start opens a new line. Returns what the painting's addPoint
    // returned (false on a read-only painting).
    bool strokeTo(float x, float y, bool isStart, float prevX = 0, float prevY = 0);
    // Bakes lines older than the last five and redraws the rest.
    void refreshCanvas();
    // refreshCanvas a moment later, after the touch that ended has gone.
    void scheduleRefresh();
    // Every line of the layer `mode` (-1 draws nothing) into the baked layer.
    void drawAllLines(int mode, bool clear);
    // Clears both layers and drops the lines still to be drawn.
    void clearCanvas();

    // Lines are drawn in order, a share a frame: so many stamps, so many
    // pixels under them (what a stamp costs grows with its size) and so
    // many dense points looked at. A painting of a million points is drawn
    // over several frames, and a frame never waits for all of it. What a
    // frame cannot draw waits for the next; drawAllLines starts in the
    // frame after the one that makes the screen.
    static constexpr int kMostStampsPerFrame = 6000;
    static constexpr long kMostStampPixelsPerFrame = 400000;
    static constexpr int kMostPointsPerFrame = 100000;
    // Lines wait to be drawn.
    bool isDrawing() const { return !drawJobs.empty(); }
    // Draws every line still waiting, now (a picture about to be saved).
    void finishDrawing();
    // Drops the lines still waiting (the layers are about to be cleared).
    void cancelDrawing();
    // Per frame while lines wait.
    void drawSome(float dt);
    // Stamps drawn by every pad and picture since the program started (for
    // tests of what a frame costs).
    static long stampsDrawn();
    // Replays one line with the pen: 0.002 s per dense point, then a 0.5 s
    // pause; replayLineDone is set and replayLineIndex moves on at the end.
    void replayLine(int line);
    // One replay step: dense point `step` of the line being replayed.
    void update(float step) override;
    void onLineReplayed();

    // Writes the thumbnail of the painting text `data`, width x height, as a
    // PNG under the writable folder, all in this frame (PaintingThumbnail
    // writes one over several). True only when the file was written.
    static bool saveThumbnail(int width, int height, std::string data, std::string fileName);
    // "StepDraw/<id>.png", or empty when the id is not a plain number (it
    // comes from the network and must not name any other file).
    static std::string thumbnailFileName(const std::string& paintingId);

    bool isInCanvas(const cocos2d::CCPoint& p) const;
    // A touch location in canvas units.
    cocos2d::CCPoint canvasPoint(const cocos2d::CCPoint& location);

    void visit() override;
    // Draws the stamps made since the last frame; the pad does it itself
    // before drawing and before its brush changes.
    void flushStamps();
    void ccTouchesBegan(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesMoved(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesEnded(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesCancelled(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;

    PaintingData* getPainting() const { return painting; }
    // A pad made before its painting was read gets it here (it must outlive
    // the pad, and nothing of another painting may be waiting to be drawn).
    void setPainting(PaintingData* read) { painting = read; }
    cocos2d::CCSprite* getPen() const { return pen; }
    cocos2d::CCSprite* getBrush() const { return brush; }

    cocos2d::CCRect canvasRect;
    int mode = -1;
    bool isTeachMode = false;
    bool scoreOnTouchEnd = false;
    cocos2d::CCRenderTexture* bakedLayer = nullptr;
    // Made with the first stroke (null until then).
    cocos2d::CCRenderTexture* recentLayer = nullptr;
    int bakedLineCount = 0;
    int replayLineIndex = 0;
    bool replayLineDone = true;
    cocos2d::ccColor3B brushColor = {0, 0, 0};
    int brushType = 1;
    int brushSize = 0;

private:
    friend class PaintingThumbnail;

    // A pad never shown that makes a thumbnail: the white sheet, the brush,
    // and the painting's lines waiting to be drawn into it, brush colour
    // first, pencil lines over it. Null when the sheet cannot be made.
    static PH_StepDraw_Sketchpad* thumbnailPad(int width, int height, PaintingData* painting);
    // Writes what the thumbnail pad drew as the PNG `fileName`, once every
    // line is drawn; the pad lets its painting go.
    static bool writeThumbnail(PH_StepDraw_Sketchpad* pad, const std::string& fileName);

    // A line to be drawn into a layer from its dense point `next` on, or a
    // layer to be cleared (line -1).
    struct DrawJob {
        cocos2d::CCRenderTexture* into;
        int line;
        int next;
    };

    cocos2d::CCRenderTexture* ensureRecentLayer();
    void drawLine(int line, cocos2d::CCRenderTexture* into);
    void clearLater(cocos2d::CCRenderTexture* layer);
    // Draws waiting lines until the frame's share (or, unbounded, all) is spent.
    void drawJobsNow(bool bounded);
    void useLineBrush(int line);
    void stampAt(const std::vector<cocos2d::CCPoint>& points, cocos2d::CCRenderTexture* into);
    void resetBrush();
    bool typeSuitsMode(int type) const;
    void onRefreshDue();

    cocos2d::CCSprite* pen = nullptr;
    cocos2d::CCSprite* penTip = nullptr;
    float scaleX = 1, scaleY = 1;
    bool isTouching = false;
    PaintingData* painting = nullptr;
    bool inCanvas = false;
    // The painting had no room for this touch's next point.
    bool sheetFull = false;
    cocos2d::CCSprite* brush = nullptr;
    // Stamps not yet drawn, all with the brush as it is now, into one layer.
    std::vector<cocos2d::CCPoint> pending;
    cocos2d::CCRenderTexture* pendingInto = nullptr;
    std::deque<DrawJob> drawJobs;
    sketchpad::StampFilter stampFilter;
    // The frame whose share drawJobsNow last spent, and what it spent.
    unsigned int shareFrame = 0;
    int stampsThisFrame = 0;
    long pixelsThisFrame = 0;
    int pointsThisFrame = 0;
};

class ShowArce : public cocos2d::CCNode {
public:
    enum State { kNew = 0, kTexturesMade = 1, kPaintingLoaded = 2, kReplayFinished = 3 };
    // Told the painting once it is read (it may keep it).
    using WhenRead = std::function<void(const std::shared_ptr<PaintingData>&)>;

    static ShowArce* create(int width, int height);
    ~ShowArce() override;

    // The painting's text is read on a worker (a full sheet takes longer
    // than a frame may last); the picture holds state kPaintingLoaded from
    // now on and draws the painting from the frame after it is read.
    void showPainting(std::string json, WhenRead whenRead = nullptr);
    void loadPainting(std::string json, WhenRead whenRead = nullptr);
    void restart();
    void setPaused(bool paused);
    bool isPaused() const { return paused; }
    int getState() const { return state; }
    // Null while the painting is being read.
    const PaintingData* getPainting() const { return painting.get(); }
    cocos2d::CCRenderTexture* getLowerLayer() const { return lowerLayer; }
    cocos2d::CCRenderTexture* getUpperLayer() const { return upperLayer; }

private:
    bool initWithSize(int width, int height);
    void tick(float dt);
    // Takes the painting once the worker has read it; false until then.
    bool takeRead();
    // This frame's share of the line being drawn.
    void drawLineShare(float dt);
    void onLineDone();

    int state = kNew;
    int width = 0, height = 0;
    float scaleX = 1, scaleY = 1;
    cocos2d::CCRenderTexture* lowerLayer = nullptr;
    cocos2d::CCRenderTexture* upperLayer = nullptr;
    std::shared_ptr<PaintingData> painting;
    std::unique_ptr<PaintingReader> reader;
    WhenRead whenRead;
    cocos2d::CCSprite* brush = nullptr;
    cocos2d::ccColor3B brushColor = {0, 0, 0};
    int lineIndex = 0;
    bool lineReady = false;
    bool paused = true;
    // The line being drawn: its layer, the spacing of its stamps, its dense
    // points, the next to stamp and the last stamped.
    cocos2d::CCRenderTexture* lineLayer = nullptr;
    float spacing = 1;
    int linePointCount = 0;
    int nextPoint = 0;
    cocos2d::CCPoint lastStamp;
};
