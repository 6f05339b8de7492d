#include "painting/PaintingEditor.h"

#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/Utils.h"
#include "database/DBService.h"
#include "painting/PH_StepDraw_Sketchpad.h"
#include "painting/PaintingBoards.h"
#include "painting/PaintingSaving.h"
#include "painting/PaintingThumbnail.h"
#include "painting/PH_StepDraw_Gallery.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using namespace editor_rules;

namespace {

constexpr int kSwatchZ = 1;
constexpr int kBoardZ = 2;
constexpr int kPickerZ = 4;
constexpr int kLoadingZ = 5;

// A document without a readable size is drawn on a new painting's sheet,
// and saved with that size, as a new painting is.
void giveSheetSize(PaintingData& painting)
{
    if (painting.getWidth() <= 0 || painting.getHeight() <= 0) {
        painting.setWidth(PaintingData::kNewWidth);
        painting.setHeight(PaintingData::kNewHeight);
    }
}

}  // namespace

PaintingEditor::~PaintingEditor() { delete painting; }

bool PaintingEditor::init()
{
    if (!CCLayer::init()) return false;
    resetState();
    return true;
}

void PaintingEditor::resetState()
{
    paintingId.clear();
    requestPending = false;
    resetTools();
}

CCScene* PaintingEditor::makeScene(PaintingEditor* editor, PaintingData* painting, const std::string& id)
{
    CCScene* scene = CCScene::create();
    if (!editor || !editor->init()) {
        delete editor;
        delete painting;
        return scene;
    }
    editor->autorelease();
    editor->painting = painting;
    editor->paintingId = id;
    giveSheetSize(*painting);
    editor->acceptedText = painting->toString();
    scene->addChild(editor);
    editor->setupScreen();
    return scene;
}

CCScene* PaintingEditor::makeScene(PaintingEditor* editor, std::string text, const std::string& id)
{
    CCScene* scene = CCScene::create();
    if (!editor || !editor->init()) {
        delete editor;
        return scene;
    }
    editor->autorelease();
    editor->paintingId = id;
    // Everything that walks the whole painting happens on the worker: the
    // parse, the colouring's outline, and the text it is saved as when
    // nothing is added (a painting opened from the service is saved as it
    // stands), which also gives the sheet's fill its starting length.
    const bool outlineOnly = editor->kind == EditorKind::ColourPainting;
    auto opened = std::make_shared<std::string>();
    editor->openedText = opened;
    editor->opening = true;
    editor->reader.reset(new PaintingReader(std::move(text), false, [opened, outlineOnly](PaintingData& painting) {
        if (outlineOnly) painting.keepPencilLines();
        giveSheetSize(painting);
        *opened = painting.toString();
        painting.textLengthAtMost();
    }));
    scene->addChild(editor);
    editor->setupScreen();
    editor->schedule(schedule_selector(PaintingEditor::waitForPainting));
    return scene;
}

void PaintingEditor::waitForPainting(float)
{
    if (reader) {
        std::unique_ptr<PaintingData> read = reader->take();
        if (read) {
            reader.reset();
            painting = read.release();
            acceptedText = std::move(*openedText);
            openedText.reset();
            drawOpenedPainting();
            // This frame's share already: a short painting is open at once.
            brushPad->drawSome(0);
            pencilPad->drawSome(0);
        }
    }
    if (reader || brushPad->isDrawing() || pencilPad->isDrawing()) {
        if (!loadingSign && (loadingSign = Utils::createLoadingSprite())) {
            loadingSign->setPosition(ccp(screenWidth * 0.5f, screenHeight * 0.5f));
            addChild(loadingSign, kLoadingZ);
        }
        return;
    }
    unschedule(schedule_selector(PaintingEditor::waitForPainting));
    if (loadingSign) {
        loadingSign->removeFromParent();
        loadingSign = nullptr;
    }
    opening = false;
    switchLayer(layer);
}

void PaintingEditor::setupScreen()
{
    createCanvas();
    createToolMenu();
    createBoards(kPickerZ);
    if (kind == EditorKind::NewPainting) {
        switchLayer(K_PENCIL_TYPE);
        pencilToggle->setSelectedIndex(1);
        brushToggle->setSelectedIndex(0);
    } else {
        switchLayer(K_BRUSH_TYPE);
        brushToggle->setSelectedIndex(1);
    }
    if (toolColumnSlides(screenWidth)) startAutoHide();
}

void PaintingEditor::createCanvas()
{
    if (CCSprite* bg = CCSprite::create("chapter_book_bg.png")) {
        bg->setPosition(ccp(screenWidth * 0.5f, screenHeight * 0.5f));
        addChild(bg, -2);
    }
    const float x0 = sheetLeft(screenWidth);
    sheet = CCLayerColor::create(ccc4(255, 255, 255, 255), kSheetWidth, kSheetHeight);
    sheet->setPosition(ccp(x0, 0));
    addChild(sheet, -1);
    const CCRect canvas(x0, 0, kSheetWidth, kSheetHeight);
    // Without their painting until it is read.
    brushPad = PH_StepDraw_Sketchpad::create(painting, canvas);
    brushPad->setPosition(ccp(0, 0));
    brushPad->setBrushMode();
    addChild(brushPad);
    pencilPad = PH_StepDraw_Sketchpad::create(painting, canvas);
    pencilPad->setPosition(ccp(0, 0));
    pencilPad->setPencilMode();
    addChild(pencilPad);
    if (painting) drawOpenedPainting();
    switchLayer(K_PENCIL_TYPE);
}

void PaintingEditor::drawOpenedPainting()
{
    brushPad->setPainting(painting);
    brushPad->drawAllLines(1, true);
    brushPad->bakedLineCount = painting->getLineCount();
    pencilPad->setPainting(painting);
    pencilPad->drawAllLines(0, true);
    pencilPad->bakedLineCount = painting->getLineCount();
}

void PaintingEditor::createToolMenu()
{
    const float s = toolColumnX(screenWidth);
    toolMenu = CCMenu::create();
    toolMenu->setPosition(ccp(0, 0));
    addChild(toolMenu, kSwatchZ);
    const SEL_MenuHandler onTool = menu_selector(PaintingToolScreen::onToolItem);
    auto place = [&](CCMenuItem* item, int tag) {
        item->setTag(tag);
        item->setPosition(ccp(s, toolY(kind, tag)));
        toolMenu->addChild(item);
    };
    if (toolColumnSlides(screenWidth)) addHideShowToggle(onTool);
    backItem = CCMenuItemImage::create("back.png", "back-act.png", this, onTool);
    place(backItem, kTagBack);
    if (kind == EditorKind::NewPainting) {
        pencilToggle = painting_boards::imageToggle(
            this, onTool, "PH_StepDraw_Sketchpad_pencil.png", "PH_StepDraw_Sketchpad_pencil-focus.png",
            "PH_StepDraw_Sketchpad_pencil-focus.png", "PH_StepDraw_Sketchpad_pencil.png");
    } else {
        // No pencil layer to switch to: a hidden, disabled toggle keeps the tag.
        pencilToggle = painting_boards::imageToggle(
            this, onTool, "PH_StepDraw_Sketchpad_color.png", "PH_StepDraw_Sketchpad_color-focus.png",
            "PH_StepDraw_Sketchpad_color-focus.png", "PH_StepDraw_Sketchpad_color.png");
        pencilToggle->setVisible(false);
        pencilToggle->setEnabled(false);
    }
    place(pencilToggle, kTagPencilLayer);
    brushToggle = painting_boards::imageToggle(
        this, onTool, "PH_StepDraw_Sketchpad_brush.png", "PH_StepDraw_Sketchpad_brush-focus.png",
        "PH_StepDraw_Sketchpad_brush-focus.png", "PH_StepDraw_Sketchpad_brush.png");
    place(brushToggle, kTagBrushLayer);
    colourItem = CCMenuItemImage::create("PH_StepDraw_Sketchpad_color.png", "PH_StepDraw_Sketchpad_color-focus.png",
                                         this, onTool);
    place(colourItem, kTagColour);
    addColourSwatch(s, toolY(kind, kTagColour), kSwatchZ + 1);
    clearItem = CCMenuItemImage::create("PH_StepDraw_Sketchpad_clear.png", "PH_StepDraw_Sketchpad_clear-focus.png",
                                        this, onTool);
    place(clearItem, kTagClear);
    undoItem =
        CCMenuItemImage::create("PH_StepDraw_Sketchpad_undo.png", "PH_StepDraw_Sketchpad_undo-focus.png", this, onTool);
    place(undoItem, kTagUndo);
    saveItem =
        CCMenuItemImage::create("PH_StepDraw_Sketchpad_save.png", "PH_StepDraw_Sketchpad_save-focus.png", this, onTool);
    place(saveItem, kTagSave);

    for (BoardIndex board : {kPencilBoard, kColourBoard, kBrushBoard}) addBoard(board, kBoardZ);
}

void PaintingEditor::switchLayer(int layerKind)
{
    const bool pencil = layerKind == K_PENCIL_TYPE;
    CCLog(pencil ? "K_PENCIL_TYPE" : "K_BRUSH_TYPE");
    layer = layerKind;
    if (brushPad) brushPad->setTouchEnabled(!pencil && !opening);
    if (pencilPad) pencilPad->setTouchEnabled(pencil && !opening);
}

CCMenuItem* PaintingEditor::getToolItem(int tag) const
{
    return toolMenu ? dynamic_cast<CCMenuItem*>(toolMenu->getChildByTag(tag)) : nullptr;
}

bool PaintingEditor::toolPressed(int tag)
{
    switch (tag) {
    case kTagBack:
        pressBack();
        return true;
    case kTagPencilLayer:
    case kTagBrushLayer: {
        const bool pencil = tag == kTagPencilLayer;
        switchLayer(pencil ? K_PENCIL_TYPE : K_BRUSH_TYPE);
        pencilToggle->setSelectedIndex(pencil ? 1 : 0);
        brushToggle->setSelectedIndex(pencil ? 0 : 1);
        openTypeBoard(pencil ? kPencilBoard : kBrushBoard);
        return true;
    }
    // Nothing changes a painting that is still being opened.
    case kTagClear:
        if (!opening) clearPainting();
        return true;
    case kTagUndo:
        if (!opening) undo();
        return true;
    case kTagSave:
        if (!opening) pressSave();
        return true;
    default:
        return false;
    }
}

void PaintingEditor::clearPainting()
{
    if (kind == EditorKind::NewPainting) {
        painting->clearLines();
        brushPad->clearCanvas();
        pencilPad->clearCanvas();
    } else {
        // The model's outline stays; only the pupil's colouring goes.
        painting->keepPencilLines();
        brushPad->clearCanvas();
    }
}

void PaintingEditor::undo()
{
    const int n = painting->getLineCount();
    if (undoAllowed(n, brushPad->bakedLineCount, pencilPad->bakedLineCount)) {
        painting->removeLastLine();
        brushPad->scheduleRefresh();
        pencilPad->scheduleRefresh();
        return;
    }
    CCLog("colourpad:%d#sketchpad:%d#getPaintingCountLines:%d", brushPad->bakedLineCount, pencilPad->bakedLineCount, n);
}

void PaintingEditor::pressSave()
{
    if (painting->getLineCount() == 0) {
        showMessage("no_draw_andthing");
        return;
    }
    if (!opensAgainOnceSent()) return;
    if (kind == EditorKind::ColourPainting && !paintingId.empty()) {
        updatePainting();
        return;
    }
    question = Question::Share;
    showPromptBox(LanguagePack::getStringForKey("is_shared"), LanguagePack::getStringForKey("shared"),
                  LanguagePack::getStringForKey("no_shared"));
}

bool PaintingEditor::hasUnsavedStrokes() const { return painting && painting->toString() != acceptedText; }

void PaintingEditor::pressBack()
{
    if (!hasUnsavedStrokes()) {
        leave();
        return;
    }
    question = Question::Leave;
    showPromptBox(LanguagePack::getStringForKey("leave_unsaved_painting"), LanguagePack::getStringForKey("leave"),
                  LanguagePack::getStringForKey("cancel"));
}

void PaintingEditor::leave() { CCDirector::sharedDirector()->replaceScene(PH_StepDraw_Gallery::scene(1)); }

void PaintingEditor::onLeftButtonClicked()
{
    const Question asked = question;
    question = Question::None;
    if (asked == Question::Share) answerShare(painting_saving::kShared);
    if (asked == Question::Leave) leave();
}

void PaintingEditor::onRightButtonClicked()
{
    const Question asked = question;
    question = Question::None;
    if (asked == Question::Share) answerShare(painting_saving::kNotShared);
}

void PaintingEditor::answerShare(const std::string& share)
{
    if (kind == EditorKind::NewPainting && !paintingId.empty())
        updatePainting(share);
    else
        savePainting(share);
}

bool PaintingEditor::opensAgainOnceSent()
{
    // The followed length is never below the real one, so the text is
    // written out only when that says the sheet may be over.
    if (painting->textLengthAtMost() <= PaintingData::kLongestText ||
        painting->toString().size() <= PaintingData::kLongestText)
        return true;
    showMessage("painting_sheet_full");
    return false;
}

void PaintingEditor::savePainting(const std::string& share)
{
    if (requestPending || !opensAgainOnceSent()) return;
    sentText = painting->toString();
    sentShare = share;
    sendRequest(URL_SAVE_DRAWING, painting_saving::saveBody(sentText, share), true);
}

void PaintingEditor::updatePainting(const std::string& share)
{
    if (requestPending || !opensAgainOnceSent()) return;
    sentText = painting->toString();
    sentShare = share;
    const std::string body = share.empty() ? painting_saving::updateBody(paintingId, sentText)
                                           : painting_saving::updateBody(paintingId, share, sentText);
    sendRequest(URL_UPDATE_DRAWING, body, false);
}

void PaintingEditor::sendRequest(const std::string& url, const std::string& body, bool isSave)
{
    requestPending = true;
    painting_request::send(url, body, this,
                           isSave ? httpresponse_selector(PaintingEditor::onSaveCompleted)
                                  : httpresponse_selector(PaintingEditor::onUpdateCompleted));
}

void PaintingEditor::onSaveCompleted(CCHttpClient*, CCHttpResponse* response)
{
    requestPending = false;
    const painting_saving::Reply reply = painting_saving::readReply(painting_request::read(response));
    if (reply.outcome == painting_saving::Outcome::Accepted) {
        paintingId = reply.id;
        if (!paintingId.empty()) {
            // The thumbnail shows exactly what was sent (read again on a
            // worker and drawn over the next frames). The drawing table
            // gets the painting from the next list download, with any older
            // painting the service holds: a row stored here would put the
            // download's start above those.
            PaintingThumbnail::write(sentText, PH_StepDraw_Sketchpad::thumbnailFileName(paintingId));
            acceptedText = sentText;
        }
    }
    showMessage(painting_saving::messageKey(reply.outcome, true));
}

void PaintingEditor::onUpdateCompleted(CCHttpClient*, CCHttpResponse* response)
{
    requestPending = false;
    const painting_saving::Reply reply = painting_saving::readReply(painting_request::read(response));
    if (reply.outcome == painting_saving::Outcome::Accepted) {
        DBService::Row row = {{"id", paintingId}, {"type", painting_saving::kOwnPaintingType}, {"data", sentText}};
        if (!sentShare.empty()) row["shared"] = sentShare;
        // A painting saved in this visit is not stored yet; the download
        // brings it with this data.
        DBService::drawing_updatePainting(row);
        PaintingThumbnail::write(sentText, PH_StepDraw_Sketchpad::thumbnailFileName(paintingId));
        acceptedText = sentText;
    }
    showMessage(painting_saving::messageKey(reply.outcome, false));
}

void PaintingEditor::showMessage(const std::string& key)
{
    // A reply that comes after the pupil left is not shown on another screen.
    if (!isRunning()) return;
    MEMessageBox::create(LanguagePack::getStringForKey(key), this, kMessageZ, 0);
}

ccColor3B PaintingEditor::penColour() const { return pencilPad->brushColor; }

void PaintingEditor::setPenColour(ccColor3B colour)
{
    pencilPad->setBrushColor(colour);
    brushPad->setBrushColor(colour);
}

PH_StepDraw_Sketchpad* PaintingEditor::padForType(int type)
{
    return type >= PaintingData::kBrushTypeBase ? brushPad : pencilPad;
}

std::vector<CCNode*> PaintingEditor::columnNodes() const
{
    return {backItem, pencilToggle, brushToggle, colourItem, colourSwatch, clearItem, undoItem, saveItem};
}
