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
#include "painting/PaintingToolScreen.h"

class PH_StepDraw_TeachPainting : public PaintingToolScreen, public PH_StepDraw_SketchpadParent {
public:
    static constexpr float kVeilOpacity = 155;

    static cocos2d::CCScene* scene(std::string paintingJson, std::string paintingId);
    ~PH_StepDraw_TeachPainting() override;
    bool init() override;

    void setupScreen();
    void onModelStrokeShown();
    // Scores the trace of the current stroke; true when it passed.
    bool judgeStroke();
    void showScoreText(std::string text, cocos2d::CCPoint position);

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

protected:
    cocos2d::ccColor3B penColour() const override;
    void setPenColour(cocos2d::ccColor3B colour) override;
    PH_StepDraw_Sketchpad* padForType(int type) override;
    std::vector<cocos2d::CCNode*> columnNodes() const override;
    bool toolPressed(int tag) override;

private:
    void createCanvas();
    void createToolMenu();
    void showStroke(bool drawIt);
    void finish();

    int strokeIndex = 0;
    cocos2d::CCMenuItemImage* colourItem = nullptr;
    cocos2d::CCMenuItemToggle* pencilTypeToggle = nullptr;
    cocos2d::CCMenuItemImage* backItem = nullptr;
    PH_StepDraw_Sketchpad* modelPad = nullptr;
    PH_StepDraw_Sketchpad* tracingPad = nullptr;
    cocos2d::CCLayerColor* veil = nullptr;
    PaintingData* tracingPainting = nullptr;
    PaintingData* modelPainting = nullptr;
    std::string paintingId;
    int failedTries = 0;
    // Strokes passed so far: the tracing holds one line for each.
    int passedStrokes = 0;
    float sheetX = 0;
    bool finished = false;
};
