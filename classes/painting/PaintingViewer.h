// What the own and the shared painting views have in common: a read-only
// painting drawn at once on a centred sheet (brush pad under pencil pad,
// neither taking touches), a back button, and the replay that draws the
// painting again line by line in document order.
#pragma once

#include <string>

#include "app/MEMessageBox.h"
#include "cocos2d.h"
#include "painting/PaintingData.h"

class PH_StepDraw_Sketchpad;

class PaintingViewer : public MEPromptBox {
public:
    static constexpr int kTagBack = 400;
    static constexpr int kTagReplay = 401;
    static constexpr int kMessageZ = 257;

    ~PaintingViewer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void onLeftButtonClicked() override {}
    void onRightButtonClicked() override {}

    void startReplay();
    // Per frame: the next line once both pads finished the previous one.
    void replayStep(float dt);
    void stopReplay();
    bool isReplaying() const { return replaying; }
    int getReplayIndex() const { return replayIndex; }

    PaintingData* getPainting() const { return painting; }
    PH_StepDraw_Sketchpad* getPencilPad() const { return pencilPad; }
    PH_StepDraw_Sketchpad* getBrushPad() const { return brushPad; }

protected:
    PaintingViewer() = default;
    // Reads the painting and draws it on a new canvas.
    void createCanvas(const std::string& json);
    // The back button, top left, in its own menu calling `selector`.
    void createBackButton(cocos2d::SEL_MenuHandler selector);
    // A captioned bar button calling `selector`.
    cocos2d::CCMenuItemImage* captionedButton(int tag, const char* captionKey, float fontSize,
                                              cocos2d::SEL_MenuHandler selector);
    void showMessage(const std::string& text);

    PH_StepDraw_Sketchpad* pencilPad = nullptr;
    PH_StepDraw_Sketchpad* brushPad = nullptr;
    PaintingData* painting = nullptr;
    int replayIndex = 0;

private:
    bool replaying = false;
};
