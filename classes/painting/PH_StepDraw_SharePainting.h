// One painting that pupils shared: drawn once read, replayed on request.
#pragma once

#include <string>

#include "painting/PaintingViewer.h"

class PH_StepDraw_SharePainting : public PaintingViewer {
public:
    static cocos2d::CCScene* scene(std::string paintingJson, std::string paintingId);
    void loadPainting(std::string json);
    void paintingRead() override;
    void onButton(cocos2d::CCObject* sender);

    // Returning true claims the touch, so its moves and end come here too; the empty handlers
    // below then make sure that dragging over the painting draws nothing.
    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override { return true; }
    void ccTouchMoved(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override {}
    void ccTouchEnded(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override {}

    cocos2d::CCMenuItem* getReplayButton() const { return replayButton; }

private:
    // Null until loadPainting() makes it; the menu holds the reference, this pointer does not.
    cocos2d::CCMenuItemImage* replayButton = nullptr;
};
