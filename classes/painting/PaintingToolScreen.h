// What the painting editors and learn-to-draw share around their sheet: the
// tool column that slides away on a narrow screen (and its hide/show toggle
// and kept auto-hide action), the colour board with its custom picker and
// the swatch on the colour button, and the type boards of pencil and brush
// kinds tinted in the pen's colour. A screen builds its own column buttons
// and pads and tells this part, through the hooks below, which pads take a
// colour or a type and which nodes slide with the column.
#pragma once

#include <vector>

#include "app/MEMessageBox.h"
#include "cocos-ext.h"
#include "cocos2d.h"
#include "painting/EditorRules.h"
#include "painting/PaintingBoards.h"

class PH_StepDraw_Sketchpad;

class PaintingToolScreen : public MEPromptBox {
public:
    ~PaintingToolScreen() override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    // A screen that asks nothing leaves these be.
    void onLeftButtonClicked() override {}
    void onRightButtonClicked() override {}
    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchMoved(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchEnded(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;

    // The column's buttons: the hide/show toggle and the colour button here,
    // the rest through toolPressed; the column hides again once no board is open.
    void onToolItem(cocos2d::CCObject* sender);
    void onColourItem(cocos2d::CCObject* sender);
    void typeBoardCallback(cocos2d::CCObject* sender);
    void onColourPickerChanged(cocos2d::CCObject* sender, cocos2d::extension::CCControlEvent event);
    void toggleColourBoard(bool show);
    void hideTypeBoards();
    void toggleToolColumn();

    bool areToolsHidden() const { return toolsHidden; }
    const editor_rules::Boards& getBoards() const { return boards; }
    cocos2d::CCSprite* getColourBoard() const { return colourBoard; }
    cocos2d::CCMenu* getColourMenu() const { return colourMenu; }
    cocos2d::extension::CCControlColourPicker* getColourPicker() const { return colourPicker; }
    cocos2d::CCSprite* getColourSwatch() const { return colourSwatch; }
    cocos2d::ccColor3B getBoardTint() const { return boardTint; }
    cocos2d::CCSprite* getPencilTypeBoard() const { return typeBoards[kPencilBoard]; }
    cocos2d::CCSprite* getBrushTypeBoard() const { return typeBoards[kBrushBoard]; }
    cocos2d::CCMenu* getPencilTypeMenu() const { return typeMenus[kPencilBoard]; }
    cocos2d::CCMenu* getBrushTypeMenu() const { return typeMenus[kBrushBoard]; }
    const std::vector<cocos2d::ccColor3B>& getSystemColours() const { return systemColours; }

protected:
    enum BoardIndex { kPencilBoard = 0, kBrushBoard = 1, kColourBoard = 2 };

    // The pen colour the boards are tinted in and the picker starts from.
    virtual cocos2d::ccColor3B penColour() const = 0;
    // A colour was chosen on the board or the picker.
    virtual void setPenColour(cocos2d::ccColor3B colour) = 0;
    // The pad a type chosen on a type board goes to.
    virtual PH_StepDraw_Sketchpad* padForType(int type) = 0;
    // The nodes that slide with the column.
    virtual std::vector<cocos2d::CCNode*> columnNodes() const = 0;
    // A button of the screen's own; false for a tag it does not know.
    virtual bool toolPressed(int tag) = 0;

    // The common part of init: nothing open, the kept auto-hide action.
    void resetTools();
    void startAutoHide();
    void stopAutoHide();
    // The hide/show toggle, on a screen narrow enough for the column to slide.
    void addHideShowToggle(cocos2d::SEL_MenuHandler selector);
    // The swatch on the colour button at (x, y), in the last fixed colour.
    void addColourSwatch(float x, float y, int z);
    // A board's sprite, in the place all boards share; a screen adds the
    // boards it has, in the order they are to be drawn.
    void addBoard(BoardIndex index, int z);
    // Fills the boards added (the type boards' pictures in black) and adds
    // the colour picker, everything closed.
    void createBoards(int pickerZ);
    // A layer toggle: that type board opens, the others and the colour board close.
    void openTypeBoard(BoardIndex index);
    // The colour button: type boards close, the colour board toggles.
    void pressColourButton();

    cocos2d::CCMenu* toolMenu = nullptr;
    cocos2d::CCMenuItemToggle* hideShowToggle = nullptr;
    cocos2d::CCSprite* colourSwatch = nullptr;
    editor_rules::Boards boards;
    bool toolsHidden = false;
    std::vector<cocos2d::ccColor3B> systemColours;

private:
    void createColourBoard(int pickerZ);
    // (Re)fills every type board, tinted.
    void fillTypeBoards(cocos2d::ccColor3B tint);
    void closeAllBoards();
    void showTypeBoard(int index, bool shown);

    // Kept (retained) while the screen holds it: the action manager lets go
    // of an action that has finished, and the screen stops and re-runs it.
    cocos2d::CCAction* autoHideAction = nullptr;
    cocos2d::ccColor3B boardTint = {255, 255, 255};
    cocos2d::CCLabelTTF* customLabel = nullptr;
    cocos2d::extension::CCControlColourPicker* colourPicker = nullptr;
    cocos2d::CCSprite* colourBoard = nullptr;
    cocos2d::CCMenu* colourMenu = nullptr;
    cocos2d::CCSprite* typeBoards[2] = {nullptr, nullptr};
    cocos2d::CCMenu* typeMenus[2] = {nullptr, nullptr};
};
