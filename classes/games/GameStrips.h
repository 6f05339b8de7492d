// Frame animations the garden games cut from their pictures: a run of frames
// of a strip (frames may have fractional widths), or a list of picture files.
#pragma once

#include <string>
#include <vector>

#include "cocos2d.h"

namespace GameStrips {

// Frames first .. first + count − 1 of a one-row strip whose frames are
// frameWidth × frameHeight, left edges at frameWidth × k. With `restore` the
// sprite shows its earlier frame again when the animation ends.
cocos2d::CCAnimate* stripFrames(const char* file, float frameWidth, float frameHeight, int first, int count,
                                float delay, bool restore = false);
// One frame per picture file, each shown whole.
cocos2d::CCAnimate* fileFrames(const std::vector<std::string>& files, float delay, bool restore = false);
// Gives a sprite the whole of a picture (texture and rectangle).
void showPicture(cocos2d::CCSprite* sprite, const char* file);

}  // namespace GameStrips
