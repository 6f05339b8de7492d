#include "painting/PH_StepDraw_TeachPainting.h"

#include <cstdio>

#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "painting/PH_StepDraw_ColourPainting.h"
#include "painting/PaintingBoards.h"
#include "painting/PH_StepDraw_Gallery.h"
#include "painting/StrokeJudge.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using namespace editor_rules;
using painting_boards::sameColour;

namespace {

constexpr int kTagPencilType = 402;
// Layer order of the canvas: the model sinks between the sheet and the veil
// while the pupil traces.
constexpr int kBackgroundZ = -5;
constexpr int kSheetZ = -4;
constexpr int kModelBelowZ = -3;
constexpr int kVeilZ = -2;
constexpr int kPadZ = -1;
constexpr int kScoreZ = 3;
constexpr int kBoardZ = 2;
constexpr int kPickerZ = 4;
constexpr int kGalleryColouringTab = 3;
constexpr float kRowBack = 714.24f;
constexpr float kRowPencilType = 599.04f;
constexpr float kRowColour = 506.88f;

}  // namespace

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
    CC_SAFE_RELEASE(autoHideAction);
    delete tracingPainting;
    delete modelPainting;
}

bool PH_StepDraw_TeachPainting::init()
{
    if (!CCLayer::init()) return false;
    autoHideAction = CCSequence::create(
        CCDelayTime::create(kAutoHideSeconds),
        CCCallFunc::create(this, callfunc_selector(PH_StepDraw_TeachPainting::toggleToolColumn)), nullptr);
    CC_SAFE_RETAIN(autoHideAction);
    systemColours = painting_boards::systemColours();
    return true;
}

void PH_StepDraw_TeachPainting::onEnter()
{
    CCLayer::onEnter();
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 128, true);
}

void PH_StepDraw_TeachPainting::onExit()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    CCLayer::onExit();
}

void PH_StepDraw_TeachPainting::setupScreen()
{
    createCanvas();
    createToolMenu();
    createColourBoard();
    createTypeBoards();
    for (CCSprite* b : {colourBoard, pencilTypeBoard}) b->setVisible(false);
    for (CCMenu* m : {colourMenu, pencilTypeMenu}) m->setEnabled(false);
    colourPicker->setEnabled(false);
    colourPicker->setVisible(false);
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
    const CCRect canvas(sheetX, 0, kSheetWidth, kSheetHeight);
    tracingPad = PH_StepDraw_Sketchpad::create(tracingPainting, canvas);
    tracingPad->setPosition(ccp(0, 0));
    tracingPad->setPencilMode();
    tracingPad->scoreOnTouchEnd = true;
    tracingPad->setTouchEnabled(false);
    addChild(tracingPad, kPadZ);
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
    const SEL_MenuHandler onTool = menu_selector(PH_StepDraw_TeachPainting::onToolItem);
    if (toolColumnSlides(screenWidth)) {
        hideShowToggle = painting_boards::imageToggle(this, onTool, "demo_Recording_hide.png", "demo_Recording_hide-act.png",
                                                      "demo_Recording_show.png", "demo_Recording_show-act.png");
        hideShowToggle->setTag(kTagHideShow);
        hideShowToggle->setPosition(ccp(screenWidth * 0.06f, screenHeight * 0.06f));
        toolMenu->addChild(hideShowToggle);
    }
    backItem = CCMenuItemImage::create("back.png", "back-act.png", this, onTool);
    backItem->setTag(kTagBack);
    backItem->setPosition(ccp(s, kRowBack));
    toolMenu->addChild(backItem);
    pencilTypeToggle =
        painting_boards::imageToggle(this, onTool, "PH_StepDraw_Sketchpad_pencil.png", "PH_StepDraw_Sketchpad_pencil-focus.png",
                                     "PH_StepDraw_Sketchpad_pencil-focus.png", "PH_StepDraw_Sketchpad_pencil.png");
    pencilTypeToggle->setTag(kTagPencilType);
    pencilTypeToggle->setPosition(ccp(s, kRowPencilType));
    toolMenu->addChild(pencilTypeToggle);
    colourItem = CCMenuItemImage::create("PH_StepDraw_Sketchpad_color.png", "PH_StepDraw_Sketchpad_color-focus.png", this,
                                         onTool);
    colourItem->setTag(kTagColour);
    colourItem->setPosition(ccp(s, kRowColour));
    toolMenu->addChild(colourItem);
    colourSwatch = CCSprite::create("PH_StepDraw_Sketchpad_color-act.png");
    if (colourSwatch) {
        colourSwatch->setColor(systemColours[18]);
        colourSwatch->setScale(0.45f);
        colourSwatch->setPosition(ccp(s, kRowColour));
        addChild(colourSwatch, 2);
    }
    for (CCSprite** board : {&colourBoard, &pencilTypeBoard}) {
        *board = CCSprite::create("PH_StepDraw_Sketchpad_colorboard.png");
        (*board)->setPosition(ccp(512, 538));
        addChild(*board, kBoardZ);
    }
}

void PH_StepDraw_TeachPainting::createColourBoard()
{
    customLabel = painting_boards::fillColourBoard(colourBoard, this,
                                                   menu_selector(PH_StepDraw_TeachPainting::onColourItem), &colourMenu);
    colourPicker = CCControlColourPicker::create();
    colourPicker->setColor(tracingPad->brushColor);
    colourPicker->setPosition(ccp(615, 269));
    colourPicker->setScale(2.0f);
    colourPicker->addTargetWithActionForControlEvents(
        this, cccontrol_selector(PH_StepDraw_TeachPainting::onColourPickerChanged), CCControlEventValueChanged);
    addChild(colourPicker, kPickerZ);
}

void PH_StepDraw_TeachPainting::createTypeBoards()
{
    painting_boards::fillTypeBoard(pencilTypeBoard, painting_boards::kFirstPencilType, "PH_StepDraw_Sketchpad_Brush_Type",
                                   ccc3(0, 0, 0), this,
                                   menu_selector(PH_StepDraw_TeachPainting::typeBoardCallback), &pencilTypeMenu);
}

void PH_StepDraw_TeachPainting::startAutoHide()
{
    stopAutoHide();
    if (autoHideAction) runAction(autoHideAction);
}

void PH_StepDraw_TeachPainting::cleanup()
{
    // The kept action's callback holds this layer: it goes with the screen,
    // or the two would keep each other alive.
    stopAutoHide();
    CC_SAFE_RELEASE_NULL(autoHideAction);
    CCLayer::cleanup();
}

void PH_StepDraw_TeachPainting::stopAutoHide()
{
    if (autoHideAction) stopAction(autoHideAction);
}

void PH_StepDraw_TeachPainting::modelStrokeReplayed(PH_StepDraw_Sketchpad*) { onModelStrokeShown(); }

void PH_StepDraw_TeachPainting::judgeStroke(PH_StepDraw_Sketchpad*) { judgeStroke(); }

void PH_StepDraw_TeachPainting::onModelStrokeShown()
{
    if (finished) return;
    CCLog("DBG Start to learn");
    const int i = strokeIndex;
    const ccColor3B colour = modelPainting->getLineColor(i);
    tracingPad->setBrushForLine(colour, modelPainting->getLineSize(i), modelPainting->getLineType(i));
    tracingPad->brushColor = colour;
    tracingPad->brushSize = modelPainting->getLineSize(i);
    tracingPad->brushType = modelPainting->getLineType(i);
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
        strokeIndex = stroke_judge::nextStrokeToLearn(*modelPainting, strokeIndex + 1);
        // Extra lines drawn during the stroke (leaving and re-entering the
        // sheet) go: one traced line per stroke.
        stroke_judge::trimLines(*tracingPainting, passedStrokes);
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

void PH_StepDraw_TeachPainting::showStroke(bool drawIt)
{
    reorderChild(modelPad, kPadZ);
    tracingPad->setTouchEnabled(false);
    if (drawIt && modelPad->bakedLayer) modelPad->bakedLayer->clear(0, 0, 0, 0);
    if (modelPad->getBrush()) modelPad->getBrush()->setVisible(drawIt);
    modelPad->stopAllActions();
    modelPad->replayLine(strokeIndex);
}

void PH_StepDraw_TeachPainting::finish()
{
    if (finished) return;
    finished = true;
    tracingPad->setTouchEnabled(false);
    CCDirector::sharedDirector()->replaceScene(PH_StepDraw_ColourPainting::scene(tracingPainting->toString(), ""));
}

void PH_StepDraw_TeachPainting::showScoreText(std::string text, CCPoint position)
{
    CCLabelTTF* label = CCLabelTTF::create(text.c_str(), "Arial-BoldMT", 80);
    label->setPosition(ccp(sheetX + position.x, position.y));
    label->setColor(ccc3(255, 200, 100));
    label->setOpacity(180);
    addChild(label, kScoreZ);
    label->runAction(CCSequence::create(CCSpawn::create(CCMoveBy::create(2, ccp(0, 200)), CCFadeOut::create(2), nullptr),
                                        CCRemoveSelf::create(), nullptr));
}

void PH_StepDraw_TeachPainting::onToolItem(CCObject* sender)
{
    CCNode* item = dynamic_cast<CCNode*>(sender);
    if (!item) return;
    switch (item->getTag()) {
    case kTagHideShow:
        toggleToolColumn();
        return;
    case kTagBack:
        CCDirector::sharedDirector()->replaceScene(PH_StepDraw_Gallery::scene(kGalleryColouringTab));
        break;
    case kTagPencilType:
        stopAutoHide();
        pencilTypeToggle->setSelectedIndex(1);
        boards.openTypeBoard(Boards::kPencilTypes);
        pencilTypeBoard->setVisible(true);
        pencilTypeMenu->setEnabled(true);
        toggleColourBoard(false);
        break;
    case kTagColour:
        boards.closeTypeBoards();
        pencilTypeBoard->setVisible(false);
        pencilTypeMenu->setEnabled(false);
        toggleColourBoard(true);
        break;
    default:
        return;
    }
    if (!boards.anyOpen() && toolColumnSlides(screenWidth)) startAutoHide();
}

void PH_StepDraw_TeachPainting::toggleToolColumn()
{
    if (!toolColumnSlides(screenWidth)) return;
    const float dx = toolsHidden ? kColumnSlide : -kColumnSlide;
    if (toolsHidden) {
        toolsHidden = false;
        startAutoHide();
        if (hideShowToggle) hideShowToggle->setSelectedIndex(0);
    } else {
        toggleColourBoard(false);
        toolsHidden = true;
        stopAutoHide();
        if (hideShowToggle) hideShowToggle->setSelectedIndex(1);
    }
    for (CCNode* node : std::initializer_list<CCNode*>{backItem, pencilTypeToggle, colourItem, colourSwatch})
        if (node) node->runAction(CCMoveBy::create(kColumnSlideSeconds, ccp(dx, 0)));
}

void PH_StepDraw_TeachPainting::toggleColourBoard(bool show)
{
    if (show && !boards.colourBoardShown()) {
        stopAutoHide();
        boards.toggleColourBoard();
        colourBoard->setVisible(true);
        colourMenu->setEnabled(true);
    } else {
        if (show && toolColumnSlides(screenWidth)) startAutoHide();
        boards.closeColourBoard();
        colourBoard->setVisible(false);
        colourMenu->setEnabled(false);
        colourPicker->setVisible(false);
        colourPicker->setEnabled(false);
        customLabel->setString(LanguagePack::getStringForKey("custom").c_str());
    }
    if (!sameColour(boardTint, tracingPad->brushColor)) {
        boardTint = tracingPad->brushColor;
        const bool open = pencilTypeBoard->isVisible();
        painting_boards::fillTypeBoard(pencilTypeBoard, painting_boards::kFirstPencilType,
                                       "PH_StepDraw_Sketchpad_Brush_Type", boardTint, this,
                                       menu_selector(PH_StepDraw_TeachPainting::typeBoardCallback), &pencilTypeMenu);
        pencilTypeMenu->setEnabled(open);
    }
}

void PH_StepDraw_TeachPainting::hideTypeBoards()
{
    boards.closeTypeBoards();
    pencilTypeBoard->setVisible(false);
    pencilTypeMenu->setEnabled(false);
    startAutoHide();
}

void PH_StepDraw_TeachPainting::onColourItem(CCObject* sender)
{
    CCNode* item = dynamic_cast<CCNode*>(sender);
    if (!item) return;
    const int tag = item->getTag();
    if (tag == painting_boards::kCustomColourTag) {
        if (boards.pressCustom()) {
            colourPicker->setEnabled(true);
            colourPicker->setVisible(true);
            customLabel->setString(LanguagePack::getStringForKey("ok").c_str());
        } else {
            toggleColourBoard(true);
        }
        return;
    }
    if (tag < 0 || tag >= int(systemColours.size())) return;
    tracingPad->setBrushColor(systemColours[tag]);
    if (colourSwatch) colourSwatch->setColor(systemColours[tag]);
    toggleColourBoard(true);
}

void PH_StepDraw_TeachPainting::onColourPickerChanged(CCObject*, CCControlEvent)
{
    const ccColor3B c = colourPicker->getColor();
    tracingPad->setBrushColor(c);
    if (colourSwatch) colourSwatch->setColor(tracingPad->brushColor);
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
    CCLog("CCControlColourPicker value = %s", text);
}

void PH_StepDraw_TeachPainting::typeBoardCallback(CCObject* sender)
{
    CCNode* item = dynamic_cast<CCNode*>(sender);
    if (!item) return;
    CCLog("PH_StepDraw_NewPainting::typeBoardCallback::index = %d", item->getTag());
    tracingPad->updateBrush(item->getTag());
    hideTypeBoards();
}

bool PH_StepDraw_TeachPainting::ccTouchBegan(CCTouch*, CCEvent*) { return boards.anyOpen(); }

void PH_StepDraw_TeachPainting::ccTouchMoved(CCTouch*, CCEvent*) {}

void PH_StepDraw_TeachPainting::ccTouchEnded(CCTouch* touch, CCEvent*)
{
    if (boards.colourBoardShown() && !sameColour(boardTint, tracingPad->brushColor)) toggleColourBoard(true);
    if (boards.typeBoardShown() && !pencilTypeBoard->boundingBox().containsPoint(touch->getLocation())) hideTypeBoards();
}
