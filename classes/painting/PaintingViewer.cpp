/*
 * Shows a painting that cannot be edited: createCanvas puts up the sheet and starts a reader,
 * waitForPainting polls that reader each frame, and once the data is handed over, two pads are
 * created and filled. startReplay then wipes both pads, and replayStep feeds them the same line
 * index until the lines run out. The painting belongs to this layer from the moment the reader
 * gives it up. Until then the pads are null, so startReplay only notes a request that comes early.
 */
#include "painting/PaintingViewer.h"

#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/Utils.h"
#include "painting/EditorRules.h"
#include "painting/PH_StepDraw_Sketchpad.h"

using namespace cocos2d;

PaintingViewer::~PaintingViewer() { delete painting; }

bool PaintingViewer::init()
{
    if (!CCLayer::init()) return false;
    replayIndex = 0;
    return true;
}

void PaintingViewer::onEnter()
{
    CCLayer::onEnter();
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
}

void PaintingViewer::onExit()
{
    // The touch dispatcher retains its delegates, so a layer left registered here would not be
    // freed.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    CCLayer::onExit();
}

void PaintingViewer::createCanvas(std::string json)
{
    if (CCSprite* bg = CCSprite::create("chapter_book_bg.png")) {
        bg->setPosition(ccp(screenWidth * 0.5f, screenHeight * 0.5f));
        addChild(bg, -2);
    }
    const float w = editor_rules::kSheetWidth, h = editor_rules::kSheetHeight;
    CCLayerColor* sheet = CCLayerColor::create(ccc4(255, 255, 255, 255), w, h);
    sheet->setPosition(ccp((screenWidth - w) * 0.5f, 0));
    addChild(sheet, -1);
    reader.reset(new PaintingReader(std::move(json)));
    schedule(schedule_selector(PaintingViewer::waitForPainting));
}

void PaintingViewer::waitForPainting(float)
{
    // Null means not read yet, and a missing reader counts the same.
    std::unique_ptr<PaintingData> read = reader ? reader->take() : nullptr;
    if (!read) {
        // Longer than the frame that opened the screen: the pupil sees that
        // something is on its way.
        if (!loadingSign && (loadingSign = Utils::createLoadingSprite())) {
            loadingSign->setPosition(ccp(screenWidth * 0.5f, screenHeight * 0.5f));
            addChild(loadingSign, 1);
        }
        return;
    }
    // Polling ends before the reader goes: one more call would find no reader and put the loading
    // sign up again.
    unschedule(schedule_selector(PaintingViewer::waitForPainting));
    reader.reset();
    if (loadingSign) {
        loadingSign->removeFromParent();
        loadingSign = nullptr;
    }
    delete painting;
    // Ownership passes to the raw pointer, which the destructor deletes.
    painting = read.release();
    drawPainting();
    // Refused unread (it has logged why): an empty sheet and the reason.
    if (painting->isDamaged()) showMessage(LanguagePack::getStringForKey("painting_cannot_open"));
    paintingRead();
    if (replayWhenRead && !painting->isDamaged()) startReplay();
    replayWhenRead = false;
}

// Both pads are added at the same z, so the order of the addChild calls decides: the pencil pad
// comes second and lies on top.
void PaintingViewer::drawPainting()
{
    const float w = editor_rules::kSheetWidth, h = editor_rules::kSheetHeight;
    const CCRect canvas(designOffsetX, 0, w, h);
    brushPad = PH_StepDraw_Sketchpad::create(painting, canvas);
    brushPad->setPosition(ccp(0, 0));
    brushPad->setBrushMode();
    brushPad->setTouchEnabled(false);
    brushPad->drawAllLines(1, true);
    addChild(brushPad);
    pencilPad = PH_StepDraw_Sketchpad::create(painting, canvas);
    pencilPad->setPosition(ccp(0, 0));
    pencilPad->setPencilMode();
    pencilPad->setTouchEnabled(false);
    pencilPad->drawAllLines(0, true);
    addChild(pencilPad);
}

void PaintingViewer::createBackButton(SEL_MenuHandler selector)
{
    CCMenu* menu = CCMenu::create();
    menu->setPosition(ccp(0, 0));
    // Above the sheet at -1 and the pads at 0, so the painting cannot cover the button.
    addChild(menu, 1);
    CCMenuItemImage* back = CCMenuItemImage::create("back.png", "back-act.png", this, selector);
    back->setTag(kTagBack);
    back->setPosition(ccp(screenWidth * 0.06f, screenHeight * 0.93f));
    menu->addChild(back);
}

CCMenuItemImage* PaintingViewer::captionedButton(int tag, const char* captionKey, float fontSize,
                                                 SEL_MenuHandler selector)
{
    CCMenuItemImage* item = CCMenuItemImage::create("PH_StepDraw_MyPainting_Button.png",
                                                    "PH_StepDraw_MyPainting_Button-focus.png", this, selector);
    item->setTag(tag);
    CCLabelTTF* caption = CCLabelTTF::create(LanguagePack::getStringForKey(captionKey).c_str(), "Arial", fontSize);
    // Measured from the button's lower left corner, since the caption is its child.
    caption->setPosition(ccp(66, 27));
    item->addChild(caption);
    return item;
}

void PaintingViewer::startReplay()
{
    if (!painting) {
        replayWhenRead = true;
        return;
    }
    replayIndex = 0;
    for (PH_StepDraw_Sketchpad* pad : {brushPad, pencilPad}) {
        // A replay pressed again starts over: the line being drawn stops.
        pad->stopAllActions();
        // Lines of the first drawing still waiting would mix into the replay.
        pad->cancelDrawing();
        // replayStep goes on only when both flags are true, so a line stopped midway has to count
        // as finished.
        pad->replayLineDone = true;
        if (pad->getPen()) pad->getPen()->setVisible(false);
        if (pad->bakedLayer) pad->bakedLayer->clear(0, 0, 0, 0);
        if (pad->recentLayer) pad->recentLayer->clear(0, 0, 0, 0);
    }
    replaying = true;
    schedule(schedule_selector(PaintingViewer::replayStep));
}

// The end is tested only after both pads are done, so the last line is drawn out in full. With 3
// lines, indices 0, 1 and 2 are replayed, and index 3 stops the replay.
void PaintingViewer::replayStep(float)
{
    if (!brushPad->replayLineDone || !pencilPad->replayLineDone) return;
    if (replayIndex >= painting->getLineCount()) {
        stopReplay();
        return;
    }
    brushPad->replayLine(replayIndex);
    pencilPad->replayLine(replayIndex);
    ++replayIndex;
}

// Stops the asking for further lines only: a line already given to the pads is not cancelled here,
// and replayIndex keeps its value until startReplay resets it.
void PaintingViewer::stopReplay()
{
    replaying = false;
    unschedule(schedule_selector(PaintingViewer::replayStep));
}

void PaintingViewer::showMessage(const std::string& text) { MEMessageBox::create(text, this, kMessageZ, 0); }
