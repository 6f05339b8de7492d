// The two painting editors are one design: a white sheet with a brush pad
// (colouring, below) and a pencil pad (outlines, above) over one painting,
// a tool column (back, layer toggles, colour, clear, undo, save), a colour
// board with 19 colours and a custom picker, and one board of 21 types per
// layer. PH_StepDraw_NewPainting and PH_StepDraw_ColourPainting differ only
// where `kind` says so.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cocos-ext.h"
#include "cocos2d.h"
#include "painting/EditorRules.h"
#include "painting/PaintingBoards.h"
#include "painting/PaintingData.h"
#include "painting/PaintingReader.h"
#include "painting/PaintingToolScreen.h"

class PH_StepDraw_Sketchpad;

class PaintingEditor : public PaintingToolScreen {
public:
    enum LayerKind { K_PENCIL_TYPE = 0, K_BRUSH_TYPE = 1 };
    // Tag of the custom colour button on the colour board.
    static constexpr int kCustomColourTag = painting_boards::kCustomColourTag;
    static constexpr int kMessageZ = 257;

    ~PaintingEditor() override;
    bool init() override;
    void onLeftButtonClicked() override;
    void onRightButtonClicked() override;

    void setupScreen();
    void switchLayer(int kind);

    // Sends the painting as a new own painting / again under its id. The
    // update carries the share value only when one is given.
    void savePainting(const std::string& share);
    void updatePainting(const std::string& share = std::string());
    void onSaveCompleted(cocos2d::extension::CCHttpClient* client, cocos2d::extension::CCHttpResponse* response);
    void onUpdateCompleted(cocos2d::extension::CCHttpClient* client, cocos2d::extension::CCHttpResponse* response);

    // True while the painting holds strokes the service has not accepted.
    bool hasUnsavedStrokes() const;

    // An editor opened on a painting's text reads it on a worker and draws
    // it onto its pads a share a frame; until both are done it takes no
    // stroke and no tool that changes the painting (clear, undo, save), and
    // a loading sign shows from the frame after opening.
    bool isOpening() const { return opening; }
    // Per frame while opening.
    void waitForPainting(float dt);
    cocos2d::CCSprite* getLoadingSign() const { return loadingSign; }

    editor_rules::EditorKind getKind() const { return kind; }
    PaintingData* getPainting() const { return painting; }
    const std::string& getPaintingId() const { return paintingId; }
    bool isRequestPending() const { return requestPending; }
    PH_StepDraw_Sketchpad* getPencilPad() const { return pencilPad; }
    PH_StepDraw_Sketchpad* getBrushPad() const { return brushPad; }
    cocos2d::CCMenu* getToolMenu() const { return toolMenu; }
    cocos2d::CCMenuItem* getToolItem(int tag) const;
    cocos2d::CCLayerColor* getSheet() const { return sheet; }

protected:
    explicit PaintingEditor(editor_rules::EditorKind kind) : kind(kind) {}
    // The factories' common part: the editor takes the painting and the id,
    // joins a new scene and builds itself.
    static cocos2d::CCScene* makeScene(PaintingEditor* editor, PaintingData* painting, const std::string& id);
    // Likewise for a painting's text, read while the editor is already up
    // (the colouring editor keeps the pencil lines only).
    static cocos2d::CCScene* makeScene(PaintingEditor* editor, std::string text, const std::string& id);

    cocos2d::ccColor3B penColour() const override;
    void setPenColour(cocos2d::ccColor3B colour) override;
    PH_StepDraw_Sketchpad* padForType(int type) override;
    std::vector<cocos2d::CCNode*> columnNodes() const override;
    bool toolPressed(int tag) override;

private:
    enum class Question { None, Share, Leave };

    void resetState();
    void createCanvas();
    // The pads draw the painting read, and its lines count as baked.
    void drawOpenedPainting();
    void createToolMenu();
    void clearPainting();
    void undo();
    void pressSave();
    void pressBack();
    void leave();
    void answerShare(const std::string& share);
    // Whether the painting's text is short enough to be read again. A
    // painting drawn here always is; one opened from another program's text
    // may not be (1e5 is written 100000), and sending it would replace the
    // service's copy with one that never opens: the pupil is told the sheet
    // is full instead.
    bool opensAgainOnceSent();
    void sendRequest(const std::string& url, const std::string& body, bool isSave);
    void showMessage(const std::string& key);

    const editor_rules::EditorKind kind;
    cocos2d::CCMenuItemImage* clearItem = nullptr;
    cocos2d::CCMenuItemImage* undoItem = nullptr;
    cocos2d::CCMenuItemImage* saveItem = nullptr;
    cocos2d::CCMenuItemImage* colourItem = nullptr;
    cocos2d::CCMenuItemToggle* pencilToggle = nullptr;
    cocos2d::CCMenuItemToggle* brushToggle = nullptr;
    cocos2d::CCMenuItemImage* backItem = nullptr;
    PH_StepDraw_Sketchpad* pencilPad = nullptr;
    PH_StepDraw_Sketchpad* brushPad = nullptr;
    PaintingData* painting = nullptr;
    std::string paintingId;
    bool requestPending = false;
    // The layer chosen; its pad takes touches once the painting is open.
    int layer = K_PENCIL_TYPE;
    bool opening = false;
    std::unique_ptr<PaintingReader> reader;
    // The text of the painting read, made on the worker with it.
    std::shared_ptr<std::string> openedText;
    cocos2d::CCSprite* loadingSign = nullptr;

    cocos2d::CCLayerColor* sheet = nullptr;
    Question question = Question::None;
    // The text the service last accepted (or the text opened), and the one
    // on its way: the local row and the thumbnail take what was sent.
    std::string acceptedText;
    std::string sentText;
    std::string sentShare;
};
