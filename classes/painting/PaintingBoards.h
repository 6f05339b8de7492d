// The boards of the painting screens' tool columns, built the same way in
// the editors and in learn-to-draw: the colour board with its 19 colours and
// custom button, and a type board of 21 pencil or brush types.
#pragma once

#include <vector>

#include "cocos2d.h"

namespace painting_boards {

constexpr int kCustomColourTag = 19;
constexpr int kTypesPerBoard = 21;
constexpr int kFirstPencilType = 1;
constexpr int kFirstBrushType = 101;
constexpr int kTypeMenuZ = 3;

// The 19 fixed colours, in board order.
const std::vector<cocos2d::ccColor3B>& systemColours();

// Fills the colour board: a menu of the colours (tags 0-18) and the custom
// button (tag 19) calling `selector`, and the custom button's caption, which
// is returned.
cocos2d::CCLabelTTF* fillColourBoard(cocos2d::CCSprite* board, cocos2d::CCObject* target,
                                     cocos2d::SEL_MenuHandler selector, cocos2d::CCMenu** menu);

// Rebuilds a type board: its children go, a new menu of the 21 types from
// `firstType` (pictures `prefix` + type + ".png" tinted `tint`) takes their
// place, enabled while the board is visible.
void fillTypeBoard(cocos2d::CCSprite* board, int firstType, const char* prefix, cocos2d::ccColor3B tint,
                   cocos2d::CCObject* target, cocos2d::SEL_MenuHandler selector, cocos2d::CCMenu** menu);

// A two-state toggle of image items: (a, b) is the first state's normal and
// pressed picture, (c, d) the second's.
cocos2d::CCMenuItemToggle* imageToggle(cocos2d::CCObject* target, cocos2d::SEL_MenuHandler selector, const char* a,
                                       const char* b, const char* c, const char* d);

bool sameColour(cocos2d::ccColor3B a, cocos2d::ccColor3B b);

}  // namespace painting_boards
