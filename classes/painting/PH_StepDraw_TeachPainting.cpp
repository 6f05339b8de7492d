/*
 * Runs a lesson as a loop between two sketchpads. The model pad replays stroke strokeIndex, its
 * modelStrokeReplayed call opens the tracing pad to touches, judgeStroke scores the new line, and
 * showStroke replays either the next stroke or the same one. strokeIndex counts lines of the model
 * while passedStrokes counts lines kept in the tracing, so the two can drift apart. Once the model
 * has no stroke left, finish passes the tracing on as text to the colouring screen, and the
 * finished flag turns late callbacks away.
 */
#include "painting/PH_StepDraw_TeachPainting.h"

#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "painting/PH_StepDraw_ColourPainting.h"
#include "painting/PaintingBoards.h"
#include "painting/PH_StepDraw_Gallery.h"
#include "painting/StrokeJudge.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using namespace editor_rules;

namespace {

constexpr int kTagPencilType = 402;
// Layer order of the canvas: the model sinks between the sheet and the veil
// while the pupil traces.
constexpr int kBackgroundZ = -5;
constexpr int kSheetZ = -4;
constexpr int kModelBelowZ = -3;
constexpr int kVeilZ = -2;
// Both pads start here, above the veil; only the model pad moves, down to kModelBelowZ for tracing
// and back up for each replay.
constexpr int kPadZ = -1;
constexpr int kScoreZ = 3;
constexpr int kBoardZ = 2;
constexpr int kPickerZ = 4;
constexpr int kGalleryColouringTab = 3;
constexpr float kRowBack = 714.24f;
constexpr float kRowPencilType = 599.04f;
constexpr float kRowColour = 506.88f;

}  // namespace

// Both paintings must be set before setupScreen runs, because createCanvas hands them to the pads
// and looks for the first stroke. If init fails, the caller still gets a scene, but an empty one.
CCScene* PH_StepDraw_TeachPainting::scene(std::string paintingJson, std::string paintingId)
{
    CCScene* scene = CCScene::create();
    PH_StepDraw_TeachPainting* layer = new PH_StepDraw_TeachPainting();
    if (!layer->init()) {
        delete layer;
        return scene;
    }
    layer->autorelease();
    layer->modelPainting = new PaintingData(paintingJson, false);
    // Brush lines are dropped here, before any index is taken, so strokeIndex and getLineCount
    // refer to pencil lines only.
    layer->modelPainting->keepPencilLines();
    layer->tracingPainting = new PaintingData(false);
    layer->tracingPainting->setWidth(PaintingData::kNewWidth);
    layer->tracingPainting->setHeight(PaintingData::kNewHeight);
    layer->paintingId = paintingId;
    scene->addChild(layer);
    layer->setupScreen();
    return scene;
}

PH_StepDraw_TeachPainting::~PH_StepDraw_TeachPainting()
{
    // The layer owns both paintings. They are still null when init failed in scene, and deleting
    // null does nothing.
    delete tracingPainting;
    delete modelPainting;
}

bool PH_StepDraw_TeachPainting::init()
{
    if (!CCLayer::init()) return false;
    resetTools();
    return true;
}

// The canvas comes first: penColour reads tracingPad without a null test, so the pad has to exist
// before the menu and boards can ask for the colour.
void PH_StepDraw_TeachPainting::setupScreen()
{
    createCanvas();
    createToolMenu();
    createBoards(kPickerZ);
    pencilTypeToggle->setSelectedIndex(1);
    if (toolColumnSlides(screenWidth)) startAutoHide();
}

void PH_StepDraw_TeachPainting::createCanvas()
{
    sheetX = sheetLeft(screenWidth);
    if (CCSprite* bg = CCSprite::create("chapter_book_bg.png")) {
        bg->setPosition(ccp(screenWidth * 0.5f, screenHeight * 0.5f));
        addChild(bg, kBackgroundZ);
    }
    CCLayerColor* sheet = CCLayerColor::create(ccc4(255, 255, 255, 255), kSheetWidth, kSheetHeight);
    sheet->setPosition(ccp(sheetX, 0));
    addChild(sheet, kSheetZ);
    // In the layer's coordinates, since both pads sit at (0, 0); sheetX therefore belongs in the
    // rectangle and not in the pads' positions.
    const CCRect canvas(sheetX, 0, kSheetWidth, kSheetHeight);
    tracingPad = PH_StepDraw_Sketchpad::create(tracingPainting, canvas);
    tracingPad->setPosition(ccp(0, 0));
    tracingPad->setPencilMode();
    tracingPad->scoreOnTouchEnd = true;
    // Stays closed until the model stroke has been shown; onModelStrokeShown opens it.
    tracingPad->setTouchEnabled(false);
    addChild(tracingPad, kPadZ);
    // White at 155 of 255 covers about 61 percent, so a model pad lying below it shows through at
    // about 39 percent.
    veil = CCLayerColor::create(ccc4(255, 255, 255, GLubyte(kVeilOpacity)), kSheetWidth, kSheetHeight);
    veil->setPosition(ccp(sheetX, 0));
    addChild(veil, kVeilZ);
    modelPad = PH_StepDraw_Sketchpad::create(modelPainting, canvas);
    modelPad->setPosition(ccp(0, 0));
    modelPad->setPencilMode();
    modelPad->setTouchEnabled(false);
    modelPad->isTeachMode = true;
    addChild(modelPad, kPadZ);
    // Strokes without points could never be traced: the lesson skips them.
    strokeIndex = stroke_judge::nextStrokeToLearn(*modelPainting, 0);
    // nextStrokeToLearn gives an index at or past the line count when no stroke is left, which
    // judgeStroke tests in the same way.
    if (strokeIndex < modelPainting->getLineCount()) {
        modelPad->replayLine(strokeIndex);
    } else {
        // Nothing to trace: straight on to colouring once the scene shows.
        runAction(CCCallFunc::create(this, callfunc_selector(PH_StepDraw_TeachPainting::finish)));
    }
}

void PH_StepDraw_TeachPainting::createToolMenu()
{
    const float s = toolColumnX(screenWidth);
    toolMenu = CCMenu::create();
    toolMenu->setPosition(ccp(0, 0));
    addChild(toolMenu, 1);
    const SEL_MenuHandler onTool = menu_selector(PaintingToolScreen::onToolItem);
    if (toolColumnSlides(screenWidth)) addHideShowToggle(onTool);
    backItem = CCMenuItemImage::create("back.png", "back-act.png", this, onTool);
    backItem->setTag(kTagBack);
    backItem->setPosition(ccp(s, kRowBack));
    toolMenu->addChild(backItem);
    pencilTypeToggle = painting_boards::imageToggle(
        this, onTool, "PH_StepDraw_Sketchpad_pencil.png", "PH_StepDraw_Sketchpad_pencil-focus.png",
        "PH_StepDraw_Sketchpad_pencil-focus.png", "PH_StepDraw_Sketchpad_pencil.png");
    pencilTypeToggle->setTag(kTagPencilType);
    pencilTypeToggle->setPosition(ccp(s, kRowPencilType));
    toolMenu->addChild(pencilTypeToggle);
    colourItem = CCMenuItemImage::create("PH_StepDraw_Sketchpad_color.png", "PH_StepDraw_Sketchpad_color-focus.png",
                                         this, onTool);
    colourItem->setTag(kTagColour);
    colourItem->setPosition(ccp(s, kRowColour));
    toolMenu->addChild(colourItem);
    addColourSwatch(s, kRowColour, 2);
    for (BoardIndex board : {kColourBoard, kPencilBoard}) addBoard(board, kBoardZ);
}

void PH_StepDraw_TeachPainting::modelStrokeReplayed(PH_StepDraw_Sketchpad*) { onModelStrokeShown(); }

// The pad only selects the overload: the call inside is the scoring method without arguments,
// whose result is not needed here.
void PH_StepDraw_TeachPainting::judgeStroke(PH_StepDraw_Sketchpad*) { judgeStroke(); }

void PH_StepDraw_TeachPainting::onModelStrokeShown()
{
    // After finish, strokeIndex may lie past the last line, and touches must stay off.
    if (finished) return;
    CCLog("DBG Start to learn");
    const int i = strokeIndex;
    const ccColor3B colour = modelPainting->getLineColor(i);
    // The pen takes the model stroke's colour, size and type anew for each try, replacing a colour
    // the pupil picked in between.
    tracingPad->setBrushForLine(colour, modelPainting->getLineSize(i), modelPainting->getLineType(i));
    tracingPad->brushColor = colour;
    tracingPad->brushSize = modelPainting->getLineSize(i);
    tracingPad->brushType = modelPainting->getLineType(i);
    // Sinking the model below the veil turns it into the faint guide to trace over.
    reorderChild(modelPad, kModelBelowZ);
    tracingPad->setTouchEnabled(true);
}

bool PH_StepDraw_TeachPainting::judgeStroke()
{
    if (finished) return false;
    // One traced line per stroke already passed: the line being judged is
    // the next one.
    const stroke_judge::StrokeScore s =
        stroke_judge::judgeStroke(*modelPainting, strokeIndex, *tracingPainting, passedStrokes, failedTries);
    CCLog("score1:%f(%d//%d)   score2:%f(%d//%d)   score:%f", s.score1, s.hits1, s.modelPoints, s.score2, s.hits2,
          s.tracedPoints, s.score);
    const CCPoint centre(kSheetWidth * 0.5f, kSheetHeight * 0.5f);
    if (s.passed) {
        showScoreText(LanguagePack::getStringForKey("PH_Good"), centre);
        failedTries = 0;
        ++passedStrokes;
        // Can jump over strokes without points: if stroke 1 has none, passing stroke 0 gives
        // strokeIndex 2 while passedStrokes is 1.
        strokeIndex = stroke_judge::nextStrokeToLearn(*modelPainting, strokeIndex + 1);
        // Extra lines drawn during the stroke (leaving and re-entering the
        // sheet) go: one traced line per stroke.
        stroke_judge::trimLines(*tracingPainting, passedStrokes);
        // Tested before showStroke, which would otherwise replay a line that does not exist.
        if (strokeIndex >= modelPainting->getLineCount()) {
            finish();
            return true;
        }
        showStroke(true);
        tracingPad->scheduleRefresh();
        return true;
    }
    showScoreText(LanguagePack::getStringForKey("PH_TryAgain"), centre);
    ++failedTries;
    stroke_judge::trimLines(*tracingPainting, passedStrokes);
    tracingPad->scheduleRefresh();
    // The stroke is still on the model's baked layer: the pen shows it again
    // without drawing it a second time.
    showStroke(false);
    return false;
}

// Lifts the model above the veil and shuts out touches until onModelStrokeShown runs again. With
// drawIt the previous stroke is wiped and the next one drawn; without it the baked stroke stays
// and the brush is hidden.
void PH_StepDraw_TeachPainting::showStroke(bool drawIt)
{
    reorderChild(modelPad, kPadZ);
    tracingPad->setTouchEnabled(false);
    if (drawIt && modelPad->bakedLayer) modelPad->bakedLayer->clear(0, 0, 0, 0);
    if (modelPad->getBrush()) modelPad->getBrush()->setVisible(drawIt);
    // Actions left over from an earlier replay must not run alongside the new one.
    modelPad->stopAllActions();
    modelPad->replayLine(strokeIndex);
}

void PH_StepDraw_TeachPainting::finish()
{
    if (finished) return;
    // Set before the scene change, since replaceScene only takes effect on a later frame and
    // callbacks can still arrive until then.
    finished = true;
    tracingPad->setTouchEnabled(false);
    CCDirector::sharedDirector()->replaceScene(PH_StepDraw_ColourPainting::scene(tracingPainting->toString(), ""));
}

// The position is relative to the sheet, so sheetX is added. The label rises 200 points in two
// seconds while fading, then removes itself, so repeated tries leave no labels behind.
void PH_StepDraw_TeachPainting::showScoreText(std::string text, CCPoint position)
{
    CCLabelTTF* label = CCLabelTTF::create(text.c_str(), "Arial-BoldMT", 80);
    label->setPosition(ccp(sheetX + position.x, position.y));
    label->setColor(ccc3(255, 200, 100));
    label->setOpacity(180);
    addChild(label, kScoreZ);
    label->runAction(
        CCSequence::create(CCSpawn::create(CCMoveBy::create(2, ccp(0, 200)), CCFadeOut::create(2), nullptr),
                           CCRemoveSelf::create(), nullptr));
}

// Returns false for tags it does not handle, such as the colour item's.
bool PH_StepDraw_TeachPainting::toolPressed(int tag)
{
    switch (tag) {
    case kTagBack:
        CCDirector::sharedDirector()->replaceScene(PH_StepDraw_Gallery::scene(kGalleryColouringTab));
        return true;
    case kTagPencilType:
        // A tap has already flipped the toggle by the time the handler runs; forcing state 1 keeps
        // the highlighted picture showing.
        pencilTypeToggle->setSelectedIndex(1);
        openTypeBoard(kPencilBoard);
        return true;
    default:
        return false;
    }
}

ccColor3B PH_StepDraw_TeachPainting::penColour() const { return tracingPad->brushColor; }

void PH_StepDraw_TeachPainting::setPenColour(ccColor3B colour) { tracingPad->setBrushColor(colour); }

// The type is ignored because the tracing pad is the only one the pupil draws on.
PH_StepDraw_Sketchpad* PH_StepDraw_TeachPainting::padForType(int) { return tracingPad; }

std::vector<CCNode*> PH_StepDraw_TeachPainting::columnNodes() const
{
    return {backItem, pencilTypeToggle, colourItem, colourSwatch};
}
