#include "painting/PH_StepDraw_Sketchpad.h"

#include <algorithm>
#include <cmath>

#include "app/CCActionCustom.h"
#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/MEMessageBox.h"
#include "app/Utils.h"
#include "base/CCJsonText.h"
#include "painting/SketchpadMaths.h"
#include "render/CCRenderer.h"
#include "tools/BrushStamps.h"

using namespace cocos2d;

namespace {

const char* const kPenImage = "PH_StepDraw_Sketchpad_pen.png";
const char* const kPenTipImage = "PH_StepDraw_Sketchpad_pen0.png";
const char* const kTypeError = "type Error in PH_StepDraw_Sketchpad::updateBrush !!!!!!!!!!!!!!!!!!";
// The refresh after a touch runs once the touch has gone.
const float kRefreshDelay = 0.001f;
// Messages stand over the screen's own layers.
const int kMessageZ = 257;
// Stamps every pad and picture has drawn.
long g_stampsDrawn = 0;
// ShowArce's pace: a million dense points a second, within a frame's share.
const float kShowStepSeconds = 1e-6f;

std::string brushImage(int type) { return "PH_StepDraw_Sketchpad_Brush_Type" + std::to_string(type) + ".png"; }

// Gives the sprite the picture of a brush type; an unknown type keeps the
// picture it had, so a stroke is never drawn with nothing.
void setBrushImage(CCSprite* brush, int type)
{
    if (!brush) return;
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(brushImage(type).c_str());
    if (!texture) return;
    brush->setTexture(texture);
    const CCSize size = texture->getContentSize();
    brush->setTextureRect(CCRect(0, 0, size.width, size.height));
}

// A stamp of the brush as it is set, and the pixels it covers.
struct Stamp {
    float width = 1, height = 1;
    long pixels = 1;
};

Stamp stampOf(CCSprite* brush)
{
    Stamp stamp;
    if (brush) {
        stamp.width = brush->getContentSize().width * std::fabs(brush->getScaleX());
        stamp.height = brush->getContentSize().height * std::fabs(brush->getScaleY());
    }
    stamp.pixels = std::max(1L, static_cast<long>(stamp.width * stamp.height));
    return stamp;
}

// How many more such stamps a frame may draw after those it has drawn.
long stampsLeftInFrame(const Stamp& stamp, long stampsDrawn, long pixelsDrawn)
{
    return std::min<long>(
        PH_StepDraw_Sketchpad::kMostStampsPerFrame - stampsDrawn,
        (PH_StepDraw_Sketchpad::kMostStampPixelsPerFrame - pixelsDrawn + stamp.pixels - 1) / stamp.pixels);
}

CCRenderTexture* makeLayer(int width, int height)
{
    CCRenderTexture* layer = CCRenderTexture::create(width, height);
    if (layer) layer->clear(0, 0, 0, 0);
    return layer;
}

}  // namespace

// ---------------------------------------------------------------- sketchpad

PH_StepDraw_Sketchpad* PH_StepDraw_Sketchpad::create(PaintingData* painting, CCRect canvasRect)
{
    PH_StepDraw_Sketchpad* pad = new PH_StepDraw_Sketchpad();
    if (!pad->init()) {
        delete pad;
        return nullptr;
    }
    pad->autorelease();
    pad->canvasRect = canvasRect;
    pad->painting = painting;
    pad->initCanvas();
    return pad;
}

PH_StepDraw_Sketchpad::~PH_StepDraw_Sketchpad() { CC_SAFE_RELEASE(brush); }

bool PH_StepDraw_Sketchpad::init()
{
    if (!CCLayer::init()) return false;
    setTouchEnabled(true);
    return true;
}

void PH_StepDraw_Sketchpad::initCanvas()
{
    const int width = static_cast<int>(canvasRect.size.width), height = static_cast<int>(canvasRect.size.height);
    const CCPoint centre(canvasRect.origin.x + canvasRect.size.width / 2,
                         canvasRect.origin.y + canvasRect.size.height / 2);
    bakedLayer = makeLayer(width, height);
    if (bakedLayer) {
        bakedLayer->setPosition(centre);
        addChild(bakedLayer, 0);
    }
    // The recent layer is made with the first stroke: a pad that only shows
    // a painting (the views, the model of learn-to-draw) never needs it.
    pen = CCSprite::create(kPenImage);
    if (pen) {
        pen->setAnchorPoint(ccp(0.2f, 0.1f));
        pen->setVisible(false);
        addChild(pen, 4);
        penTip = CCSprite::create(kPenTipImage);
        if (penTip) {
            penTip->setAnchorPoint(ccp(0, 0));
            penTip->setPosition(ccp(0, 0));
            pen->addChild(penTip);
        }
    }
    brush = CCSprite::create(brushImage(1).c_str());
    if (brush) {
        brush->retain();
        brush->setScale(0.5f * scaleX + 0.5f * scaleY);
        brush->setColor(brushColor);
    }
}

CCRenderTexture* PH_StepDraw_Sketchpad::ensureRecentLayer()
{
    if (recentLayer) return recentLayer;
    recentLayer = makeLayer(static_cast<int>(canvasRect.size.width), static_cast<int>(canvasRect.size.height));
    if (!recentLayer) return nullptr;
    recentLayer->setPosition(
        ccp(canvasRect.origin.x + canvasRect.size.width / 2, canvasRect.origin.y + canvasRect.size.height / 2));
    // Over the baked layer, under the pen.
    addChild(recentLayer, 0);
    return recentLayer;
}

bool PH_StepDraw_Sketchpad::typeSuitsMode(int type) const
{
    return !((mode == 1 && type < PaintingData::kBrushTypeBase) || (mode == 0 && type > PaintingData::kBrushTypeBase));
}

void PH_StepDraw_Sketchpad::setPencilMode()
{
    if (brushType > PaintingData::kBrushTypeBase) brushType = 1;
    mode = 0;
}

void PH_StepDraw_Sketchpad::setBrushMode()
{
    if (brushType < PaintingData::kBrushTypeBase) brushType = 101;
    mode = 1;
}

void PH_StepDraw_Sketchpad::setBrushColor(ccColor3B color)
{
    flushStamps();
    if (brush) brush->setColor(color);
    brushColor = color;
}

void PH_StepDraw_Sketchpad::updateBrush(int type)
{
    flushStamps();
    if (!typeSuitsMode(brushType)) CCLog("%s", kTypeError);
    brushType = type;
    setBrushImage(brush, type);
}

int PH_StepDraw_Sketchpad::changeBrushSize(int delta)
{
    flushStamps();
    brushSize = sketchpad::nextBrushSize(brushSize, delta);
    if (brush) brush->setScale(sketchpad::brushScale(brushSize));
    return brushSize;
}

void PH_StepDraw_Sketchpad::setBrushForLine(ccColor3B color, int size, int type)
{
    if (!typeSuitsMode(type)) CCLog("%s", kTypeError);
    flushStamps();
    if (!brush) return;
    brush->setColor(color);
    setBrushImage(brush, type);
    brush->setScaleX(sketchpad::brushScale(size) * scaleX);
    brush->setScaleY(sketchpad::brushScale(size) * scaleY);
}

// Stamps are gathered and drawn together, once a frame: one draw for a
// whole stroke step or line instead of one per point.
void PH_StepDraw_Sketchpad::stampAt(const std::vector<CCPoint>& points, CCRenderTexture* into)
{
    if (points.empty() || !into) return;
    if (into != pendingInto) flushStamps();
    pendingInto = into;
    pending.insert(pending.end(), points.begin(), points.end());
}

void PH_StepDraw_Sketchpad::flushStamps()
{
    if (!pending.empty()) {
        drawSpriteStamps(pendingInto, brush, pending);
        g_stampsDrawn += static_cast<long>(pending.size());
    }
    pending.clear();
}

bool PH_StepDraw_Sketchpad::strokeTo(float x, float y, bool isStart, float prevX, float prevY)
{
    if (!painting || sheetFull) return false;
    // A painting that would grow past what can be read again takes nothing
    // more: the pupil is told, once a touch, and the rest of it draws nothing.
    const int px = static_cast<int>(x), py = static_cast<int>(y);
    if (isStart ? !painting->hasRoomForLine(brushType, brushColor, brushSize, px, py)
                : !painting->hasRoomForPoint(px, py)) {
        sheetFull = true;
        CCLog("PH_StepDraw_Sketchpad: the sheet is full (%zu bytes)", painting->textLengthAtMost());
        if (CCNode* parent = getParent())
            MEMessageBox::create(LanguagePack::getStringForKey("painting_sheet_full"), parent, kMessageZ, 0);
        return false;
    }
    std::vector<CCPoint> stamps;
    if (isStart) {
        painting->newLine(brushType, brushColor, brushSize);
        painting->addDensePoint(static_cast<int>(x), static_cast<int>(y));
        stamps.emplace_back(static_cast<int>(x), static_cast<int>(y));
    } else {
        for (const auto& q : sketchpad::strokeSteps(prevX, prevY, x, y)) {
            painting->addDensePoint(q.first, q.second);
            stamps.emplace_back(q.first, q.second);
        }
    }
    stampAt(stamps, ensureRecentLayer());
    return painting->addPoint(static_cast<int>(x), static_cast<int>(y));
}

long PH_StepDraw_Sketchpad::stampsDrawn() { return g_stampsDrawn; }

void PH_StepDraw_Sketchpad::drawLine(int line, CCRenderTexture* into)
{
    if (into) drawJobs.push_back({into, line, 0});
}

void PH_StepDraw_Sketchpad::clearLater(CCRenderTexture* layer)
{
    if (!layer) return;
    // Nothing waits: the layer is cleared now, as it always was.
    if (drawJobs.empty()) {
        layer->clear(0, 0, 0, 0);
        return;
    }
    drawJobs.push_back({layer, -1, 0});
}

void PH_StepDraw_Sketchpad::useLineBrush(int line)
{
    flushStamps();
    if (!brush) return;
    const int size = painting->getLineSize(line);
    brush->setColor(painting->getLineColor(line));
    setBrushImage(brush, painting->getLineType(line));
    brush->setScaleX(sketchpad::brushScale(size) * scaleX);
    brush->setScaleY(sketchpad::brushScale(size) * scaleY);
}

void PH_StepDraw_Sketchpad::drawJobsNow(bool bounded)
{
    if (drawJobs.empty()) return;
    const unsigned int frame = CCDirector::sharedDirector()->getTotalFrames();
    if (frame != shareFrame) {
        shareFrame = frame;
        stampsThisFrame = 0;
        pixelsThisFrame = 0;
        pointsThisFrame = 0;
    }
    auto spent = [&] {
        return bounded && (stampsThisFrame >= kMostStampsPerFrame || pixelsThisFrame >= kMostStampPixelsPerFrame ||
                           pointsThisFrame >= kMostPointsPerFrame);
    };
    flushStamps();
    bool drew = false;
    while (!drawJobs.empty() && !spent()) {
        DrawJob& job = drawJobs.front();
        if (job.line < 0) {
            job.into->clear(0, 0, 0, 0);
            drawJobs.pop_front();
            continue;
        }
        if (!painting) {
            drawJobs.pop_front();
            continue;
        }
        useLineBrush(job.line);
        drew = true;
        const Stamp stamp = stampOf(brush);
        if (job.next == 0) {
            // Both layers are the canvas's size.
            stampFilter.startLine(canvasRect.size.width, canvasRect.size.height,
                                  std::max(stamp.width, stamp.height) / 2,
                                  sketchpad::stampSpacing(stamp.width, std::min(scaleX, scaleY)));
        }
        // A slice of the line's points, as many as the frame's share allows.
        const int count = painting->getDensePointCount(job.line);
        const int points = bounded ? std::min(count - job.next, kMostPointsPerFrame - pointsThisFrame)
                                   : count - job.next;
        const long stampsLeft = stampsLeftInFrame(stamp, stampsThisFrame, pixelsThisFrame);
        std::vector<CCPoint> stamps;
        int k = job.next;
        for (const CCPoint& d : painting->getDensePoints(job.line, job.next, points)) {
            ++k;
            const CCPoint p(d.x * scaleX, d.y * scaleY);
            if (!stampFilter.keep(p.x, p.y)) continue;
            stamps.push_back(p);
            if (bounded && static_cast<long>(stamps.size()) >= stampsLeft) break;
        }
        pointsThisFrame += k - job.next;
        stampsThisFrame += static_cast<int>(stamps.size());
        pixelsThisFrame += static_cast<long>(stamps.size()) * stamp.pixels;
        job.next = k;
        stampAt(stamps, job.into);
        flushStamps();
        if (job.next >= count) drawJobs.pop_front();
    }
    if (drawJobs.empty()) {
        stampFilter.release();
        unschedule(schedule_selector(PH_StepDraw_Sketchpad::drawSome));
    } else {
        schedule(schedule_selector(PH_StepDraw_Sketchpad::drawSome));
    }
    // Live strokes go on with the pad's own brush.
    if (drew) resetBrush();
}

void PH_StepDraw_Sketchpad::drawSome(float) { drawJobsNow(true); }

void PH_StepDraw_Sketchpad::finishDrawing() { drawJobsNow(false); }

void PH_StepDraw_Sketchpad::cancelDrawing()
{
    drawJobs.clear();
    stampFilter.release();
    unschedule(schedule_selector(PH_StepDraw_Sketchpad::drawSome));
}

void PH_StepDraw_Sketchpad::resetBrush()
{
    setBrushColor(brushColor);
    changeBrushSize(0);
    updateBrush(brushType);
}

void PH_StepDraw_Sketchpad::refreshCanvas()
{
    if (!painting) return;
    // The live stroke's stamps are drawn again from the painting below.
    if (recentLayer && pendingInto == recentLayer) pending.clear();
    const int n = painting->getLineCount();
    const int baked = sketchpad::bakedLineCountAfterRefresh(bakedLineCount, n);
    for (int i = bakedLineCount; i < baked; ++i)
        if (sketchpad::lineSuitsMode(painting->getLineType(i), mode)) drawLine(i, bakedLayer);
    bakedLineCount = baked;
    flushStamps();
    bool recentLines = false;
    for (int i = bakedLineCount; i < n; ++i) recentLines |= sketchpad::lineSuitsMode(painting->getLineType(i), mode);
    if (recentLines) ensureRecentLayer();
    clearLater(recentLayer);
    for (int i = bakedLineCount; i < n; ++i)
        if (sketchpad::lineSuitsMode(painting->getLineType(i), mode)) drawLine(i, recentLayer);
    // A stroke's refresh is drawn in the frame it ends (what is left of a
    // very long line, in the frames after).
    drawJobsNow(true);
    resetBrush();
}

void PH_StepDraw_Sketchpad::onRefreshDue() { refreshCanvas(); }

void PH_StepDraw_Sketchpad::scheduleRefresh()
{
    runAction(CCSequence::create(CCDelayTime::create(kRefreshDelay),
                                 CCCallFunc::create(this, callfunc_selector(PH_StepDraw_Sketchpad::onRefreshDue)),
                                 nullptr));
}

void PH_StepDraw_Sketchpad::drawAllLines(int lineMode, bool clear)
{
    if (lineMode == -1 || !painting) return;
    flushStamps();
    if (clear) {
        // Lines still waiting would be drawn over the cleared layer.
        cancelDrawing();
        if (bakedLayer) bakedLayer->clear(0, 0, 0, 0);
    }
    // The lines of the given layer, whatever this pad's own mode, from the
    // next frame on: the frame that makes the screen has enough to do.
    for (int i = 0; i < painting->getLineCount(); ++i)
        if (sketchpad::lineSuitsMode(painting->getLineType(i), lineMode)) drawLine(i, bakedLayer);
    if (!drawJobs.empty()) schedule(schedule_selector(PH_StepDraw_Sketchpad::drawSome));
    resetBrush();
}

void PH_StepDraw_Sketchpad::clearCanvas()
{
    cancelDrawing();
    pending.clear();
    bakedLineCount = 0;
    if (bakedLayer) bakedLayer->clear(0, 0, 0, 0);
    if (recentLayer) recentLayer->clear(0, 0, 0, 0);
}

void PH_StepDraw_Sketchpad::replayLine(int line)
{
    replayLineIndex = line;
    replayLineDone = false;
    if (pen) pen->setVisible(true);
    if (painting && line >= 0 && line < painting->getLineCount() &&
        sketchpad::lineSuitsMode(painting->getLineType(line), mode)) {
        const ccColor3B color = painting->getLineColor(line);
        setBrushForLine(color, painting->getLineSize(line), painting->getLineType(line));
        if (penTip) penTip->setColor(color);
        runAction(CCSequence::create(
            CCActionCustom::create(sketchpad::kReplayStepSeconds, painting->getDensePointCount(line)),
            CCDelayTime::create(sketchpad::kReplayPauseSeconds),
            CCCallFunc::create(this, callfunc_selector(PH_StepDraw_Sketchpad::onLineReplayed)), nullptr));
    } else {
        onLineReplayed();
    }
}

void PH_StepDraw_Sketchpad::update(float step)
{
    if (!painting) return;
    const int k = static_cast<int>(step);
    const int line = replayLineIndex;
    if (k < 0 || k >= painting->getDensePointCount(line)) return;
    const float x = painting->getDensePointX(line, k), y = painting->getDensePointY(line, k);
    if (pen) pen->setPosition(ccp(canvasRect.origin.x + x, y));
    stampAt({CCPoint(x, y)}, bakedLayer);
}

void PH_StepDraw_Sketchpad::onLineReplayed()
{
    ++replayLineIndex;
    replayLineDone = true;
    if (pen) pen->setVisible(false);
    if (isTeachMode) {
        CCLog("DBG-> PH_StepDraw_Sketchpad::onLineReplayed : line %d replayed", replayLineIndex - 1);
        if (auto* parent = dynamic_cast<PH_StepDraw_SketchpadParent*>(getParent())) parent->modelStrokeReplayed(this);
    }
}

std::string PH_StepDraw_Sketchpad::thumbnailFileName(const std::string& paintingId)
{
    int id = 0;
    return parseDecimalId(paintingId, id) ? "StepDraw/" + paintingId + ".png" : std::string();
}

PH_StepDraw_Sketchpad* PH_StepDraw_Sketchpad::thumbnailPad(int width, int height, PaintingData* painting)
{
    if (width <= 0 || height <= 0 || !painting) return nullptr;
    PH_StepDraw_Sketchpad* pad = new PH_StepDraw_Sketchpad();
    if (!pad->init()) {
        delete pad;
        return nullptr;
    }
    pad->autorelease();
    pad->canvasRect = CCRect(0, 0, width, height);
    pad->painting = painting;
    // An unreadable painting has no size; it is drawn as a new one would be.
    const auto scale = sketchpad::pictureScale(width, height, *painting);
    pad->scaleX = scale.first;
    pad->scaleY = scale.second;
    // Only the layer the lines are drawn into and the brush: no second layer
    // and no pen, which a picture that is never shown does not need.
    pad->bakedLayer = makeLayer(width, height);
    if (!pad->bakedLayer) return nullptr;
    // Held by the pad: a thumbnail drawn over several frames outlives the
    // frame's autorelease pool.
    pad->addChild(pad->bakedLayer);
    pad->brush = CCSprite::create(brushImage(1).c_str());
    CC_SAFE_RETAIN(pad->brush);
    pad->bakedLayer->clear(1, 1, 1, 1);
    // Brush colour first, pencil lines over it.
    pad->drawAllLines(1, false);
    pad->drawAllLines(0, false);
    return pad;
}

bool PH_StepDraw_Sketchpad::writeThumbnail(PH_StepDraw_Sketchpad* pad, const std::string& fileName)
{
    if (!pad || !pad->bakedLayer || fileName.empty()) return false;
    pad->flushStamps();
    pad->painting = nullptr;
    const std::string folder = CCFileUtils::sharedFileUtils()->getWritablePath() + "StepDraw/";
    if (!CCFileUtils::sharedFileUtils()->isFileExist(folder)) Utils::makeDirectory(folder);
    // The sheet is opaque white: the picture is written without an alpha
    // channel, a quarter less to compress.
    CCImage* image = pad->bakedLayer->newCCImage(true);
    if (!image) return false;
    const std::string path = CCRenderTexture::pathForSavedFile(fileName.c_str());
    CCTextureCache::sharedTextureCache()->removeTextureForKey(path.c_str());
    const bool saved = image->saveToFile(path.c_str(), true);
    image->release();
    return saved;
}

bool PH_StepDraw_Sketchpad::saveThumbnail(int width, int height, std::string data, std::string fileName)
{
    if (fileName.empty()) return false;
    PaintingData painting(data, true);
    PH_StepDraw_Sketchpad* pad = thumbnailPad(width, height, &painting);
    if (!pad) return false;
    // All of it now: the picture is written at once.
    pad->finishDrawing();
    return writeThumbnail(pad, fileName);
}

bool PH_StepDraw_Sketchpad::isInCanvas(const CCPoint& p) const
{
    return p.x >= 0 && p.x <= kCanvasWidth && p.y >= 0 && p.y <= kCanvasHeight;
}

CCPoint PH_StepDraw_Sketchpad::canvasPoint(const CCPoint& location)
{
    if (!bakedLayer) return location;
    const CCPoint local = bakedLayer->convertToNodeSpace(location);
    return ccp(local.x + canvasRect.size.width / 2, local.y + canvasRect.size.height / 2);
}

void PH_StepDraw_Sketchpad::visit()
{
    flushStamps();
    if (!isVisible()) return;
    // The canvas rectangle in window points: the pad's own origin moves it.
    const CCPoint origin = convertToWorldSpace(canvasRect.origin);
    const CCPoint corner =
        convertToWorldSpace(ccpAdd(canvasRect.origin, ccp(canvasRect.size.width, canvasRect.size.height)));
    CCRenderer* renderer = CCRenderer::sharedRenderer();
    renderer->pushClipRectInPoints(CCRect(std::floor(origin.x), std::floor(origin.y), std::ceil(corner.x - origin.x),
                                          std::ceil(corner.y - origin.y)));
    CCLayer::visit();
    renderer->popClipRect();
}

void PH_StepDraw_Sketchpad::ccTouchesBegan(CCSet* touches, CCEvent*)
{
    CCTouch* touch = touches ? static_cast<CCTouch*>(touches->anyObject()) : nullptr;
    if (!touch) return;
    isTouching = true;
    sheetFull = false;
    const CCPoint p = canvasPoint(touch->getLocation());
    inCanvas = isInCanvas(p);
    if (inCanvas) strokeTo(p.x, p.y, true);
}

void PH_StepDraw_Sketchpad::ccTouchesMoved(CCSet* touches, CCEvent*)
{
    CCTouch* touch = touches ? static_cast<CCTouch*>(touches->anyObject()) : nullptr;
    if (!touch || !isTouching) return;
    const CCPoint p = canvasPoint(touch->getLocation());
    const bool wasInside = inCanvas;
    inCanvas = isInCanvas(p);
    if (!inCanvas) return;
    if (wasInside) {
        const CCPoint prev = canvasPoint(touch->getPreviousLocation());
        strokeTo(p.x, p.y, false, prev.x, prev.y);
    } else {
        // Coming back into the canvas opens exactly one new line.
        strokeTo(p.x, p.y, true);
    }
}

void PH_StepDraw_Sketchpad::ccTouchesEnded(CCSet* touches, CCEvent*)
{
    CCTouch* touch = touches ? static_cast<CCTouch*>(touches->anyObject()) : nullptr;
    if (!touch || !isTouching) return;
    inCanvas = isInCanvas(canvasPoint(touch->getLocation()));
    scheduleRefresh();
    if (scoreOnTouchEnd)
        if (auto* parent = dynamic_cast<PH_StepDraw_SketchpadParent*>(getParent())) parent->judgeStroke(this);
    isTouching = false;
}

void PH_StepDraw_Sketchpad::ccTouchesCancelled(CCSet* touches, CCEvent* event) { ccTouchesEnded(touches, event); }

// ---------------------------------------------------------------- ShowArce

ShowArce* ShowArce::create(int width, int height)
{
    ShowArce* node = new ShowArce();
    if (!node->initWithSize(width, height)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

ShowArce::~ShowArce() { CC_SAFE_RELEASE(brush); }

bool ShowArce::initWithSize(int w, int h)
{
    if (!CCNode::init()) return false;
    width = w;
    height = h;
    lineReady = false;
    lowerLayer = makeLayer(w, h);
    upperLayer = makeLayer(w, h);
    if (!lowerLayer || !upperLayer) return false;
    addChild(lowerLayer, 1);
    addChild(upperLayer, 2);
    brush = CCSprite::create(brushImage(1).c_str());
    CC_SAFE_RETAIN(brush);
    state = kTexturesMade;
    return true;
}

void ShowArce::showPainting(std::string json, WhenRead told)
{
    loadPainting(std::move(json), std::move(told));
    restart();
}

void ShowArce::loadPainting(std::string json, WhenRead told)
{
    stopAllActions();
    linePointCount = 0;
    nextPoint = 0;
    painting.reset();
    whenRead = std::move(told);
    reader.reset(new PaintingReader(std::move(json)));
    state = kPaintingLoaded;
}

bool ShowArce::takeRead()
{
    if (!reader) return true;
    std::unique_ptr<PaintingData> read = reader->take();
    if (!read) return false;
    reader.reset();
    painting = std::move(read);
    const auto scale = sketchpad::pictureScale(width, height, *painting);
    scaleX = scale.first;
    scaleY = scale.second;
    if (whenRead) {
        WhenRead told = std::move(whenRead);
        whenRead = nullptr;
        told(painting);
    }
    return true;
}

void ShowArce::restart()
{
    unschedule(schedule_selector(ShowArce::tick));
    stopAllActions();
    lineIndex = 0;
    lineReady = true;
    lowerLayer->clear(1, 1, 1, 1);
    upperLayer->clear(0, 0, 0, 0);
    schedule(schedule_selector(ShowArce::tick));
}

void ShowArce::setPaused(bool value) { paused = value; }

void ShowArce::tick(float dt)
{
    // Taken when read, also while held: the page shows at once when released.
    if (!takeRead()) return;
    if (!lineReady) {
        drawLineShare(dt);
        return;
    }
    if (!painting || lineIndex >= painting->getLineCount()) {
        state = kReplayFinished;
        unschedule(schedule_selector(ShowArce::tick));
        return;
    }
    if (paused) return;
    lineReady = false;
    const int line = lineIndex;
    brushColor = painting->getLineColor(line);
    if (brush) {
        brush->setColor(brushColor);
        setBrushImage(brush, painting->getLineType(line));
        brush->setScaleX(sketchpad::brushScale(painting->getLineSize(line)) * scaleX);
        brush->setScaleY(sketchpad::brushScale(painting->getLineSize(line)) * scaleY);
    }
    lineLayer = painting->getLineType(line) < PaintingData::kBrushTypeBase ? upperLayer : lowerLayer;
    linePointCount = painting->getDensePointCount(line);
    nextPoint = 0;
    spacing = brush ? sketchpad::stampSpacing(brush->getContentSize().width * std::fabs(brush->getScaleX()),
                                              std::min(scaleX, scaleY))
                    : 1;
}

void ShowArce::drawLineShare(float dt)
{
    // The line's points at the replay's pace, but never more than a frame's
    // share of points, stamps and stamped pixels, however long the frame
    // before took: a machine that stalled the program for a second must not
    // get a million points to draw in the next frame.
    if (!painting || lineIndex >= painting->getLineCount()) {
        lineReady = true;
        return;
    }
    const double due = std::max(1.0, std::floor(static_cast<double>(dt) / kShowStepSeconds));
    const int points = static_cast<int>(std::min<double>(
        {due, double(PH_StepDraw_Sketchpad::kMostPointsPerFrame), double(linePointCount - nextPoint)}));
    const size_t mostStamps = static_cast<size_t>(stampsLeftInFrame(stampOf(brush), 0, 0));
    std::vector<CCPoint> stamps;
    for (const CCPoint& d : painting->getDensePoints(lineIndex, nextPoint, points)) {
        ++nextPoint;
        const CCPoint p(d.x * scaleX, d.y * scaleY);
        // Close stamps on a small picture change nothing (also across frames).
        if (nextPoint > 1 && std::fabs(p.x - lastStamp.x) < spacing && std::fabs(p.y - lastStamp.y) < spacing) continue;
        lastStamp = p;
        stamps.push_back(p);
        if (stamps.size() >= mostStamps) break;
    }
    // Drawn now, not when the picture is next visited: a frame the window
    // does not redraw must not leave its stamps to the next.
    if (!stamps.empty()) {
        drawSpriteStamps(lineLayer, brush, stamps);
        g_stampsDrawn += static_cast<long>(stamps.size());
    }
    if (nextPoint >= linePointCount) onLineDone();
}

void ShowArce::onLineDone()
{
    ++lineIndex;
    lineReady = true;
}
