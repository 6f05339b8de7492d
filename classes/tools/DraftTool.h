// The scratch pad: scratch paper laid over a question. The pupil draws on a
// large canvas (DraftPad) with six pens and an eraser, over a faded picture
// of the question page, with a sliding tool bar (close and keep, clear,
// write/move, zoom, calculator, worked demonstrations) and an opacity slider
// for the question picture. Closing keeps the drawing as
// "DraftTool/<question id>.png" in the writable folder; opening the pad for
// the same question again puts it back.
#pragma once

#include <string>

#include "cocos2d.h"

class DraftPad;

class DraftTool : public cocos2d::CCLayer {
public:
    // Pushed by the question page; the pad pops itself when closed.
    static cocos2d::CCScene* scene(std::string snapshotPath, std::string practiceId, std::string practiceDemo,
                                   std::string questionId, std::string questionDemo, std::string userId,
                                   std::string loginKey);
    static DraftTool* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchMoved(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchEnded(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;

    void onMenuItem(cocos2d::CCObject* sender);
    void onPenSelected(cocos2d::CCObject* sender);

    // Deliberate: the move button is "Draft_draging.png" / "Draft_draging_focus.png", the art's own names.
    void buildUI();
    void hideBar();
    void showBar();

    enum Tag {
        TAG_HANDLE_TOP = 400,
        TAG_HANDLE_BOTTOM = 401,
        TAG_HANDLE_RIGHT = 402,
        TAG_HANDLE_LEFT = 403,
        TAG_ERASER = 500,
        TAG_PEN_FIRST = 501,
        TAG_PEN_LAST = 506,
        TAG_CLOSE = 600,
        TAG_BAR = 601,
        TAG_CLEAR = 602,
        TAG_MOVE = 603,
        TAG_ZOOM = 604,
        TAG_CALCULATOR = 605,
        TAG_DEMOS = 606,
        TAG_SLIDER = 707,
        TAG_CALCULATOR_PANEL = 8888,
        TAG_MENU = 1,
    };

    // The saved drawing of a question, relative to the writable folder; empty
    // when the id is not a plain number (it becomes part of a file name).
    static std::string drawingFile(const std::string& questionId);
    // Opacity of the question picture for a knob at x on the slider line.
    static int opacityForKnob(float x);
    // The part of a kept drawing that holds strokes (pixels, y down, ends
    // excluded), with two transparent texels around them; the whole picture
    // when it has no alpha. False when nothing is drawn.
    static bool strokesArea(const cocos2d::CCImage& picture, int& x0, int& y0, int& x1, int& y1);

    DraftPad* getPad() { return pad_; }
    cocos2d::CCSprite* getSnapshot() { return snapshot; }
    cocos2d::CCMenu* getMenu() { return menu; }
    int getCurrentPen() const { return currentPen; }
    bool isBarHidden() const { return barHidden; }
    bool isMoveMode() const { return moveMode; }
    bool isZoomedOut() const { return zoomedOut; }

private:
    void prepareFolder();
    void buildPens();
    void reloadDrawing();
    void closeAndSave();
    void showToast(const char* key);
    void removeToast(cocos2d::CCNode* toast);
    void returnToFullSize();
    void setToggle(int tag, unsigned index);
    void checkEdge(const cocos2d::CCPoint& at);
    void followTouch(const cocos2d::CCPoint& at);
    void setKnobPicture(const char* picture);
    cocos2d::CCRenderTexture* canvas();

    std::string snapshotPath_, practiceId_, practiceDemo_, questionId_, questionDemo_, userId_, loginKey_;
    cocos2d::CCSprite* snapshot = nullptr;
    DraftPad* pad_ = nullptr;
    cocos2d::CCMenu* menu = nullptr;
    cocos2d::CCSprite* sliderLine = nullptr;
    cocos2d::CCSprite* sliderKnob = nullptr;
    int currentPen = -1;
    bool barHidden = false;
    bool moveMode = false;
    bool zoomedOut = false;
    bool onSlider = false;
    bool awayFromEdges = false;
    cocos2d::CCPoint touchStart, canvasStart, savedCanvasPosition;
};
