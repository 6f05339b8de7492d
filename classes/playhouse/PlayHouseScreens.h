// The screens the overview and the garage open for trips and shopping. Each
// is made in one place here, so the buttons that lead to them stay plain.
#pragma once

#include "cocos2d.h"

namespace playhouse {
// The drive to the market, the adoption shop and the drive to the fishing
// place; null while that screen is not part of the program yet.
cocos2d::CCScene* marketTripScene();
cocos2d::CCScene* adoptionScene();
cocos2d::CCScene* fishingTripScene();
// Replaces the running scene by `scene` at once, or, when there is none,
// tells the pupil over `layer` that this part is still being built.
void openOrSayNotReady(cocos2d::CCNode* layer, cocos2d::CCScene* scene);
// The buttons of the overview and the garage: 0 the market, 1 the adoption
// shop, 2 the fishing place; other numbers do nothing.
void openTrip(cocos2d::CCNode* layer, int destination);
}  // namespace playhouse
