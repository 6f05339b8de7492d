/*
 * Runs the tool column, the colour board and the type boards around an editor's sheet. Button
 * presses change the Boards state, and the sprites, menus and picker are then shown or enabled to
 * match it; chosen colours and types go out through the screen's hooks. One retained action hides
 * the column after a wait: opening a board stops it, closing one by hand starts it again. A screen
 * calls resetTools first, then addBoard for the boards it has, then createBoards; cleanup gives
 * the action up.
 */
#include "painting/PaintingToolScreen.h"

#include <cstdio>

#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "painting/PH_StepDraw_Sketchpad.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using namespace editor_rules;
using painting_boards::sameColour;

namespace {

const char* const kBoardImage = "PH_StepDraw_Sketchpad_colorboard.png";
const CCPoint kBoardPlace(512, 538);

struct TypeBoardLook {
    int firstType;
    const char* prefix;
};
// Indexed by BoardIndex, so the pencil entry must stay at 0 and the brush entry at 1.
const TypeBoardLook kTypeBoardLooks[] = {
    {painting_boards::kFirstPencilType, "PH_StepDraw_Sketchpad_Brush_Type"},
    {painting_boards::kFirstBrushType, "PH_StepDraw_NewPainting_Brush_Type"},
};

}  // namespace

// After cleanup the pointer is null and this releases nothing.
PaintingToolScreen::~PaintingToolScreen() { CC_SAFE_RELEASE(autoHideAction); }

// Must run before addColourSwatch, which reads systemColours. An action kept from an earlier call
// is released before the new one takes its place.
void PaintingToolScreen::resetTools()
{
    toolsHidden = false;
    boards = Boards();
    boardTint = ccc3(255, 255, 255);
    CC_SAFE_RELEASE(autoHideAction);
    autoHideAction =
        CCSequence::create(CCDelayTime::create(kAutoHideSeconds),
                           CCCallFunc::create(this, callfunc_selector(PaintingToolScreen::toggleToolColumn)), nullptr);
    CC_SAFE_RETAIN(autoHideAction);
    systemColours = painting_boards::systemColours();
}

void PaintingToolScreen::onEnter()
{
    MEPromptBox::onEnter();
    // Lower priorities are asked first, so menus, at cocos2d's default of -128, get a touch before
    // this layer does. The last argument makes a touch claimed in ccTouchBegan stop here.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 128, true);
}

void PaintingToolScreen::onExit()
{
    // The dispatcher retains its delegates, so each onEnter needs this counterpart.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    MEPromptBox::onExit();
}

void PaintingToolScreen::cleanup()
{
    // The kept action's callback holds this layer: it goes with the screen,
    // or the two would keep each other alive.
    stopAutoHide();
    CC_SAFE_RELEASE_NULL(autoHideAction);
    MEPromptBox::cleanup();
}

// Stopping first keeps the one action from being run twice at the same time, and makes the wait
// begin anew: a tool pressed halfway through it gets the full kAutoHideSeconds again.
void PaintingToolScreen::startAutoHide()
{
    stopAutoHide();
    if (autoHideAction) runAction(autoHideAction);
}

void PaintingToolScreen::stopAutoHide()
{
    if (autoHideAction) stopAction(autoHideAction);
}

// toolMenu must already exist, since the toggle is added to it.
void PaintingToolScreen::addHideShowToggle(SEL_MenuHandler selector)
{
    hideShowToggle = painting_boards::imageToggle(this, selector, "demo_Recording_hide.png",
                                                  "demo_Recording_hide-act.png", "demo_Recording_show.png",
                                                  "demo_Recording_show-act.png");
    hideShowToggle->setTag(kTagHideShow);
    hideShowToggle->setPosition(ccp(screenWidth * 0.06f, screenHeight * 0.06f));
    toolMenu->addChild(hideShowToggle);
}

void PaintingToolScreen::addColourSwatch(float x, float y, int z)
{
    colourSwatch = CCSprite::create("PH_StepDraw_Sketchpad_color-act.png");
    if (!colourSwatch) return;
    // Index 18 needs at least 19 system colours, which resetTools has to have loaded.
    colourSwatch->setColor(systemColours[18]);
    colourSwatch->setScale(0.45f);
    colourSwatch->setPosition(ccp(x, y));
    addChild(colourSwatch, z);
}

void PaintingToolScreen::addBoard(BoardIndex index, int z)
{
    CCSprite* board = CCSprite::create(kBoardImage);
    board->setPosition(kBoardPlace);
    addChild(board, z);
    // kColourBoard is 2, past the end of the two-element typeBoards, so that board has a pointer
    // of its own.
    if (index == kColourBoard)
        colourBoard = board;
    else
        typeBoards[index] = board;
}

// The colour board must have been added before, as it is used without a null check; a type board
// may be missing. Closing comes last because it needs the colour menu and the picker made by the
// first step.
void PaintingToolScreen::createBoards(int pickerZ)
{
    createColourBoard(pickerZ);
    fillTypeBoards(ccc3(0, 0, 0));
    closeAllBoards();
}

void PaintingToolScreen::createColourBoard(int pickerZ)
{
    customLabel = painting_boards::fillColourBoard(colourBoard, this, menu_selector(PaintingToolScreen::onColourItem),
                                                   &colourMenu);
    colourPicker = CCControlColourPicker::create();
    // The pen's colour is asked for here, so the screen must have it ready before createBoards.
    colourPicker->setColor(penColour());
    colourPicker->setPosition(ccp(615, 269));
    colourPicker->setScale(2.0f);
    colourPicker->setEnabled(boards.colourBoardShown());
    colourPicker->setVisible(boards.colourBoardShown());
    colourPicker->addTargetWithActionForControlEvents(
        this, cccontrol_selector(PaintingToolScreen::onColourPickerChanged), CCControlEventValueChanged);
    addChild(colourPicker, pickerZ);
}

void PaintingToolScreen::fillTypeBoards(ccColor3B tint)
{
    for (int i = 0; i < 2; ++i) {
        if (!typeBoards[i]) continue;
        painting_boards::fillTypeBoard(typeBoards[i], kTypeBoardLooks[i].firstType, kTypeBoardLooks[i].prefix, tint,
                                       this, menu_selector(PaintingToolScreen::typeBoardCallback), &typeMenus[i]);
    }
}

// Board and menu are switched together, and a board the screen never added is passed over.
void PaintingToolScreen::showTypeBoard(int index, bool shown)
{
    if (typeBoards[index]) typeBoards[index]->setVisible(shown);
    if (typeMenus[index]) typeMenus[index]->setEnabled(shown);
}

void PaintingToolScreen::closeAllBoards()
{
    boards = Boards();
    colourBoard->setVisible(false);
    colourMenu->setEnabled(false);
    for (int i = 0; i < 2; ++i) showTypeBoard(i, false);
    colourPicker->setEnabled(false);
    colourPicker->setVisible(false);
}

// Takes kPencilBoard or kBrushBoard; another index would be recorded as the brush types. The
// colour board is closed with false, which leaves the auto-hide stopped while the type board is
// open.
void PaintingToolScreen::openTypeBoard(BoardIndex index)
{
    stopAutoHide();
    boards.openTypeBoard(index == kPencilBoard ? Boards::kPencilTypes : Boards::kBrushTypes);
    for (int i = 0; i < 2; ++i) showTypeBoard(i, i == index);
    toggleColourBoard(false);
}

void PaintingToolScreen::pressColourButton()
{
    boards.closeTypeBoards();
    for (int i = 0; i < 2; ++i) showTypeBoard(i, false);
    toggleColourBoard(true);
}

void PaintingToolScreen::hideTypeBoards()
{
    boards.closeTypeBoards();
    for (int i = 0; i < 2; ++i) showTypeBoard(i, false);
    // Needs no width test: where the column does not slide, the action ends in toggleToolColumn,
    // which returns at once.
    startAutoHide();
}

// With true this is a real toggle: a closed board opens, and an open one closes and restarts the
// auto-hide on a sliding column. With false it closes the board and never starts the auto-hide.
// Closing also hides the picker and sets the custom button's text back.
void PaintingToolScreen::toggleColourBoard(bool show)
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
    // The type boards show their pictures in the pen's colour.
    if (!sameColour(boardTint, penColour())) {
        boardTint = penColour();
        fillTypeBoards(boardTint);
    }
}

// A tag that toolPressed does not know ends here without touching the auto-hide. After a known one
// the wait starts again, unless a board is now open.
void PaintingToolScreen::onToolItem(CCObject* sender)
{
    CCNode* item = dynamic_cast<CCNode*>(sender);
    if (!item) return;
    const int tag = item->getTag();
    if (tag == kTagHideShow) {
        toggleToolColumn();
        return;
    }
    if (tag == kTagColour)
        pressColourButton();
    else if (!toolPressed(tag))
        return;
    if (!boards.anyOpen() && toolColumnSlides(screenWidth)) startAutoHide();
}

void PaintingToolScreen::onColourItem(CCObject* sender)
{
    CCNode* item = dynamic_cast<CCNode*>(sender);
    if (!item) return;
    const int tag = item->getTag();
    if (tag == painting_boards::kCustomColourTag) {
        // The first press on the custom item shows the picker and turns the label to "ok"; the
        // next one, with the picker open, closes the whole board.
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
    setPenColour(systemColours[tag]);
    if (colourSwatch) colourSwatch->setColor(systemColours[tag]);
    // The board is open at this point, so true closes it. The pen is set beforehand because
    // closing compares its colour with boardTint and refills the type boards if they differ.
    toggleColourBoard(true);
}

void PaintingToolScreen::onColourPickerChanged(CCObject*, CCControlEvent)
{
    const ccColor3B c = colourPicker->getColor();
    setPenColour(c);
    if (colourSwatch) colourSwatch->setColor(penColour());
    char text[8];
    // Exactly fills the buffer: "#", six hex digits and the ending null make 8, as in "#FF8000"
    // for 255, 128, 0.
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
    CCLog("CCControlColourPicker value = %s", text);
}

void PaintingToolScreen::typeBoardCallback(CCObject* sender)
{
    CCNode* item = dynamic_cast<CCNode*>(sender);
    if (!item) return;
    const int type = item->getTag();
    CCLog("PH_StepDraw_NewPainting::typeBoardCallback::index = %d", type);
    // The item's tag is the brush type. Without a pad for it nothing is updated, but the board
    // still closes.
    if (PH_StepDraw_Sketchpad* pad = padForType(type)) pad->updateBrush(type);
    hideTypeBoards();
}

// Called by the toggle button and by the auto-hide action. The moves are relative: hiding shifts
// each node by -kColumnSlide and showing by +kColumnSlide, so columnNodes should give the same
// nodes both times or some end up out of place.
void PaintingToolScreen::toggleToolColumn()
{
    if (!toolColumnSlides(screenWidth)) return;
    float dx = kColumnSlide;
    if (toolsHidden) {
        toolsHidden = false;
        startAutoHide();
        // Set by hand because a slide begun by the auto-hide action has no press to turn the
        // toggle.
        if (hideShowToggle) hideShowToggle->setSelectedIndex(0);
    } else {
        toggleColourBoard(false);
        toolsHidden = true;
        stopAutoHide();
        dx = -kColumnSlide;
        if (hideShowToggle) hideShowToggle->setSelectedIndex(1);
    }
    for (CCNode* node : columnNodes())
        if (node) node->runAction(CCMoveBy::create(kColumnSlideSeconds, ccp(dx, 0)));
}

// Claims the touch while a board is open, which keeps it from handlers asked later; otherwise the
// touch passes on.
bool PaintingToolScreen::ccTouchBegan(CCTouch*, CCEvent*) { return boards.anyOpen(); }

void PaintingToolScreen::ccTouchMoved(CCTouch*, CCEvent*) {}

void PaintingToolScreen::ccTouchEnded(CCTouch* touch, CCEvent*)
{
    // The picker changes the pen but leaves the board open, so a differing tint means a colour was
    // picked: lifting the finger closes the board and tints the type boards.
    if (boards.colourBoardShown() && !sameColour(boardTint, penColour())) toggleColourBoard(true);
    // The type boards share one place: outside the open one is outside them all.
    CCSprite* open = typeBoards[boards.typeBoard() == Boards::kBrushTypes ? kBrushBoard : kPencilBoard];
    // The bounding box is in this layer's coordinates and the touch in the screen's, so the test
    // relies on the layer lying unscaled at the origin.
    if (boards.typeBoardShown() && open && !open->boundingBox().containsPoint(touch->getLocation())) hideTypeBoards();
}
