// Frame animations from property-list sprite sheets. Every sheet of the games
// names its frames alike ("1.png", "2.png", …), so a sheet's frames stay in
// the shared frame cache only while its animation is being built.
#pragma once

#include "cocos2d.h"

namespace SheetAnimation {

enum class Play { Forever, Once };

// The animation of the frames "1.png" … frames + ".png" of the sheet `plist`,
// `delay` seconds each. Frames the sheet lacks are left out. The sheet's
// frames are dropped from the cache again before returning.
cocos2d::CCAnimation* build(int frames, const char* plist, float delay);

// A sprite on the sheet's frame "1.png" that plays the animation once or for
// ever. Null when the sheet has no frame "1.png" (the sheet is missing).
cocos2d::CCSprite* createSprite(int frames, const char* plist, Play mode, float delay);

}  // namespace SheetAnimation
