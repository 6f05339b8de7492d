// What the own and the shared painting views have in common: a read-only
// painting drawn on a centred sheet (brush pad under pencil pad, neither
// taking touches), a back button, and the replay that draws the painting
// again line by line in document order. The painting's text is read on a
// worker while the screen is already up (a loading sign shows when that
// takes more than a frame); it is drawn once read.
#pragma once

#include <memory>
#include <string>

#include "app/MEMessageBox.h"
#include "cocos2d.h"
#include "painting/PaintingData.h"
#include "painting/PaintingReader.h"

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

    // A replay asked for while the painting is still being read starts once
    // it is read.
    void startReplay();
    // Per frame: the next line once both pads finished the previous one.
    void replayStep(float dt);
    void stopReplay();
    bool isReplaying() const { return replaying; }
    int getReplayIndex() const { return replayIndex; }

    // Null, and so are the pads, until the painting is read.
    PaintingData* getPainting() const { return painting; }
    bool isPaintingRead() const { return painting != nullptr; }
    // Per frame while the painting is being read.
    void waitForPainting(float dt);
    // Shown from the frame after opening until the painting is read.
    cocos2d::CCSprite* getLoadingSign() const { return loadingSign; }
    PH_StepDraw_Sketchpad* getPencilPad() const { return pencilPad; }
    PH_StepDraw_Sketchpad* getBrushPad() const { return brushPad; }

protected:
    PaintingViewer() = default;
    // The sheet at once; the painting is read on a worker and drawn on it
    // once read.
    void createCanvas(std::string json);
    // Called once the painting is read and its drawing has begun (the pads
    // exist then): a view shows what depends on the painting.
    virtual void paintingRead() {}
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
    void drawPainting();

    bool replaying = false;
    bool replayWhenRead = false;
    std::unique_ptr<PaintingReader> reader;
    cocos2d::CCSprite* loadingSign = nullptr;
};
