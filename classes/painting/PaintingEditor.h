// The two painting editors are one design: a white sheet with a brush pad
// (colouring, below) and a pencil pad (outlines, above) over one painting,
// a tool column (back, layer toggles, colour, clear, undo, save), a colour
// board with 19 colours and a custom picker, and one board of 21 types per
// layer. PH_StepDraw_NewPainting and PH_StepDraw_ColourPainting differ only
// where `kind` says so.
#pragma once

#include <string>
#include <vector>

#include "app/MEMessageBox.h"
#include "cocos-ext.h"
#include "cocos2d.h"
#include "painting/EditorRules.h"
#include "painting/PaintingBoards.h"
#include "painting/PaintingData.h"

class PH_StepDraw_Sketchpad;

class PaintingEditor : public MEPromptBox {
public:
    enum LayerKind { K_PENCIL_TYPE = 0, K_BRUSH_TYPE = 1 };
    // Tag of the custom colour button on the colour board.
    static constexpr int kCustomColourTag = painting_boards::kCustomColourTag;
    static constexpr int kMessageZ = 257;

    ~PaintingEditor() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void onLeftButtonClicked() override;
    void onRightButtonClicked() override;
    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchMoved(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchEnded(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;

    void setupScreen();
    void switchLayer(int kind);
    void onToolItem(cocos2d::CCObject* sender);
    void onColourItem(cocos2d::CCObject* sender);
    void typeBoardCallback(cocos2d::CCObject* sender);
    void onColourPickerChanged(cocos2d::CCObject* sender, cocos2d::extension::CCControlEvent event);
    void toggleColourBoard(bool show);
    void hideTypeBoards();
    void toggleToolColumn();

    // Sends the painting as a new own painting / again under its id. The
    // update carries the share value only when one is given.
    void savePainting(const std::string& share);
    void updatePainting(const std::string& share = std::string());
    void onSaveCompleted(cocos2d::extension::CCHttpClient* client, cocos2d::extension::CCHttpResponse* response);
    void onUpdateCompleted(cocos2d::extension::CCHttpClient* client, cocos2d::extension::CCHttpResponse* response);

    // True while the painting holds strokes the service has not accepted.
    bool hasUnsavedStrokes() const;

    editor_rules::EditorKind getKind() const { return kind; }
    PaintingData* getPainting() const { return painting; }
    const std::string& getPaintingId() const { return paintingId; }
    bool isRequestPending() const { return requestPending; }
    bool areToolsHidden() const { return toolsHidden; }
    const editor_rules::Boards& getBoards() const { return boards; }
    PH_StepDraw_Sketchpad* getPencilPad() const { return pencilPad; }
    PH_StepDraw_Sketchpad* getBrushPad() const { return brushPad; }
    cocos2d::CCMenu* getToolMenu() const { return toolMenu; }
    cocos2d::CCMenuItem* getToolItem(int tag) const;
    cocos2d::CCSprite* getColourBoard() const { return colourBoard; }
    cocos2d::CCSprite* getPencilTypeBoard() const { return pencilTypeBoard; }
    cocos2d::CCSprite* getBrushTypeBoard() const { return brushTypeBoard; }
    cocos2d::CCMenu* getColourMenu() const { return colourMenu; }
    cocos2d::CCMenu* getPencilTypeMenu() const { return pencilTypeMenu; }
    cocos2d::CCMenu* getBrushTypeMenu() const { return brushTypeMenu; }
    cocos2d::extension::CCControlColourPicker* getColourPicker() const { return colourPicker; }
    cocos2d::CCSprite* getColourSwatch() const { return colourSwatch; }
    cocos2d::ccColor3B getBoardTint() const { return boardTint; }
    cocos2d::CCLayerColor* getSheet() const { return sheet; }
    const std::vector<cocos2d::ccColor3B>& getSystemColours() const { return systemColours; }

protected:
    explicit PaintingEditor(editor_rules::EditorKind kind) : kind(kind) {}
    // The factories' common part: the editor takes the painting and the id,
    // joins a new scene and builds itself.
    static cocos2d::CCScene* makeScene(PaintingEditor* editor, PaintingData* painting, const std::string& id);

private:
    enum class Question { None, Share, Leave };

    void resetState();
    void createCanvas();
    void createToolMenu();
    void createColourBoard();
    void createTypeBoards(cocos2d::ccColor3B tint);
    void closeAllBoards();
    void startAutoHide();
    void stopAutoHide();
    void clearPainting();
    void undo();
    void pressSave();
    void pressBack();
    void leave();
    void answerShare(const std::string& share);
    void sendRequest(const std::string& url, const std::string& body, bool isSave);
    void showMessage(const std::string& key);
    void slideColumn(float dx);

    const editor_rules::EditorKind kind;
    cocos2d::CCMenuItemImage* clearItem = nullptr;
    cocos2d::CCMenuItemImage* undoItem = nullptr;
    cocos2d::CCMenuItemImage* saveItem = nullptr;
    cocos2d::CCMenuItemImage* colourItem = nullptr;
    cocos2d::CCMenuItemToggle* pencilToggle = nullptr;
    cocos2d::CCMenuItemToggle* brushToggle = nullptr;
    cocos2d::CCMenuItemToggle* hideShowToggle = nullptr;
    cocos2d::CCMenuItemImage* backItem = nullptr;
    cocos2d::CCLabelTTF* customLabel = nullptr;
    cocos2d::CCSprite* colourSwatch = nullptr;
    PH_StepDraw_Sketchpad* pencilPad = nullptr;
    PH_StepDraw_Sketchpad* brushPad = nullptr;
    PaintingData* painting = nullptr;
    std::string paintingId;
    bool toolsHidden = false;
    cocos2d::CCMenu* toolMenu = nullptr;
    // Kept (retained) while the editor holds it: the action manager lets go
    // of an action that has finished, and the editor stops and re-runs it.
    cocos2d::CCAction* autoHideAction = nullptr;
    editor_rules::Boards boards;
    cocos2d::ccColor3B boardTint = {255, 255, 255};
    cocos2d::extension::CCControlColourPicker* colourPicker = nullptr;
    cocos2d::CCSprite* colourBoard = nullptr;
    cocos2d::CCSprite* pencilTypeBoard = nullptr;
    cocos2d::CCSprite* brushTypeBoard = nullptr;
    cocos2d::CCMenu* colourMenu = nullptr;
    cocos2d::CCMenu* pencilTypeMenu = nullptr;
    cocos2d::CCMenu* brushTypeMenu = nullptr;
    std::vector<cocos2d::ccColor3B> systemColours;
    bool requestPending = false;

    cocos2d::CCLayerColor* sheet = nullptr;
    Question question = Question::None;
    // The text the service last accepted (or the text opened), and the one
    // on its way: the local row and the thumbnail take what was sent.
    std::string acceptedText;
    std::string sentText;
    std::string sentShare;
};
