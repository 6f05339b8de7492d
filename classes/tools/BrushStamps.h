#pragma once
// Stamping a round brush picture into a drawing canvas, shared by the
// scratch pad and the demonstration recorder and player: a stroke is many
// stamps, drawn together once per frame.
#include <vector>

#include "cocos2d.h"

struct BrushStamp {
    int x = 0, y = 0;  // where the brush's centre lands, in canvas pixels
    bool erasing = false;
    cocos2d::ccColor3B colour = {255, 255, 255};
};

// Draws the stamps into the canvas, whatever transform the caller is in: one
// draw per run of pen or eraser stamps, in the order they were made. Nothing
// is drawn without a canvas or a brush picture.
void drawBrushStamps(cocos2d::CCRenderTexture* canvas, cocos2d::CCSprite* pen, cocos2d::CCSprite* eraser,
                     const std::vector<BrushStamp>& stamps);

// Draws the brush picture centred on each point, as the sprite would show
// there with its own scale, colour and blend, all in one draw; points are in
// canvas pixels. Nothing is drawn without a canvas, a picture or a point.
void drawSpriteStamps(cocos2d::CCRenderTexture* canvas, cocos2d::CCSprite* brush,
                      const std::vector<cocos2d::CCPoint>& points);
