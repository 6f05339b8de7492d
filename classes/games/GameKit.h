// Building blocks the mini-games share: the stretched background, the back
// button at the top left, the row of ten progress icons and the two kinds of
// frame animation (numbered picture files, or equal frames cut from one
// picture).
#pragma once

#include <string>

#include "cocos2d.h"

namespace GameKit {

// A full-screen picture at the screen centre, stretched horizontally only.
cocos2d::CCSprite* addBackground(cocos2d::CCNode* layer, const char* file, int z = 0);

// The back button: `file` for normal and pressed, anchor (0, 1) at
// (20, screenHeight − 20), in a menu at (0, 0) on the layer at z-order 10.
cocos2d::CCMenuItemImage* addBackButton(cocos2d::CCNode* layer, const char* file, cocos2d::CCObject* target,
                                        cocos2d::SEL_MenuHandler selector);

// A row of `count` icons showing `file`: icon i at (x0 + i × icon width ×
// `spacing`, y), z-order 10, tag `tagBase` + i.
void addProgressIcons(cocos2d::CCNode* layer, const char* file, int count, float x0, float y, float spacing,
                      int tagBase);
// Shows `file` on the icon tagged `tag`; false when there is no such icon.
bool markProgressIcon(cocos2d::CCNode* layer, int tag, const char* file);

// Frames from the pictures prefix + "1.png" … prefix + n + ".png".
cocos2d::CCAnimate* fileSequenceAnimation(const char* prefix, int frames, float delay);
// Frames cut from one picture, loaded once: ceil(n / rows) equal frames per
// row, rows of equal height, read left to right and top row first.
cocos2d::CCAnimate* gridAnimation(const char* file, int frames, int rows, float delay);
// A sprite showing the rectangle `rect` of a picture (a strip's first frame).
cocos2d::CCSprite* frameSprite(const char* file, const cocos2d::CCRect& rect);

// The first touch of a set, in the engine's coordinates.
cocos2d::CCPoint firstTouchPoint(cocos2d::CCSet* touches);

}  // namespace GameKit
