// Learn to draw: the model's pencil lines are shown one at a time with a
// moving pen; the pupil traces each over a faint copy of the model, the
// trace is scored, and a good trace moves on to the next stroke. After the
// last stroke the pupil's drawing opens in the colouring editor.
#pragma once

#include <string>
#include <vector>

#include "cocos-ext.h"
#include "cocos2d.h"
#include "painting/EditorRules.h"
#include "painting/PH_StepDraw_Sketchpad.h"
#include "painting/PaintingData.h"

class PH_StepDraw_TeachPainting : public cocos2d::CCLayer, public PH_StepDraw_SketchpadParent {
public:
    static constexpr float kVeilOpacity = 155;

    static cocos2d::CCScene* scene(std::string paintingJson, std::string paintingId);
    ~PH_StepDraw_TeachPainting() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchMoved(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchEnded(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;

    void setupScreen();
    void onModelStrokeShown();
    // Scores the trace of the current stroke; true when it passed.
    bool judgeStroke();
    void showScoreText(std::string text, cocos2d::CCPoint position);
    void onToolItem(cocos2d::CCObject* sender);
    void onColourItem(cocos2d::CCObject* sender);
    void typeBoardCallback(cocos2d::CCObject* sender);
    void onColourPickerChanged(cocos2d::CCObject* sender, cocos2d::extension::CCControlEvent event);
    void toggleToolColumn();
    void toggleColourBoard(bool show);
    void hideTypeBoards();

    // The sketchpads' calls.
    void judgeStroke(PH_StepDraw_Sketchpad* pad) override;
    void modelStrokeReplayed(PH_StepDraw_Sketchpad* pad) override;

    int getStrokeIndex() const { return strokeIndex; }
    int getFailedTries() const { return failedTries; }
    int getPassedStrokes() const { return passedStrokes; }
    const std::string& getPaintingId() const { return paintingId; }
    PaintingData* getModelPainting() const { return modelPainting; }
    PaintingData* getTracingPainting() const { return tracingPainting; }
    PH_StepDraw_Sketchpad* getModelPad() const { return modelPad; }
    PH_StepDraw_Sketchpad* getTracingPad() const { return tracingPad; }
    cocos2d::CCMenu* getToolMenu() const { return toolMenu; }
    const editor_rules::Boards& getBoards() const { return boards; }
    bool areToolsHidden() const { return toolsHidden; }

private:
    void createCanvas();
    void createToolMenu();
    void createColourBoard();
    void createTypeBoards();
    void startAutoHide();
    void stopAutoHide();
    void showStroke(bool drawIt);
    void finish();

    int strokeIndex = 0;
    cocos2d::CCMenuItemImage* colourItem = nullptr;
    cocos2d::CCMenuItemToggle* pencilTypeToggle = nullptr;
    cocos2d::CCMenuItemToggle* hideShowToggle = nullptr;
    cocos2d::CCMenuItemImage* backItem = nullptr;
    cocos2d::CCLabelTTF* customLabel = nullptr;
    cocos2d::CCSprite* colourSwatch = nullptr;
    PH_StepDraw_Sketchpad* modelPad = nullptr;
    PH_StepDraw_Sketchpad* tracingPad = nullptr;
    cocos2d::CCLayerColor* veil = nullptr;
    PaintingData* tracingPainting = nullptr;
    PaintingData* modelPainting = nullptr;
    std::string paintingId;
    bool toolsHidden = false;
    cocos2d::CCMenu* toolMenu = nullptr;
    // Retained while kept, as in the editors.
    cocos2d::CCAction* autoHideAction = nullptr;
    editor_rules::Boards boards;
    cocos2d::ccColor3B boardTint = {255, 255, 255};
    cocos2d::extension::CCControlColourPicker* colourPicker = nullptr;
    cocos2d::CCSprite* colourBoard = nullptr;
    cocos2d::CCSprite* pencilTypeBoard = nullptr;
    cocos2d::CCMenu* colourMenu = nullptr;
    cocos2d::CCMenu* pencilTypeMenu = nullptr;
    int failedTries = 0;
    // Strokes passed so far: the tracing holds one line for each.
    int passedStrokes = 0;
    std::vector<cocos2d::ccColor3B> systemColours;
    float sheetX = 0;
    bool finished = false;
};
