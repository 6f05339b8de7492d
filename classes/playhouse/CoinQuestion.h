// The play-house's question before coins are spent: over a dimmed screen, a
// panel with the language pack's "CoinAlert" text followed by the price,
// and a tick and a cross below it. The ride to the fishing place and the
// adoption shop ask it (and so may the supermarket).
#pragma once

#include "cocos2d.h"

namespace playhouse {

// Adds the panel to `layer` (a colour layer, usually black at 125) and the
// two buttons, tagged `confirmTag` and `cancelTag`, calling `handler` of
// `target`. False when the panel's picture is missing (the layer is then
// left with the dimming only).
bool addCoinQuestion(cocos2d::CCNode* layer, int price, cocos2d::CCObject* target, cocos2d::SEL_MenuHandler handler,
                     int confirmTag, int cancelTag);

}  // namespace playhouse
