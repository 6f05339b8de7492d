// Small rules the drawing widgets share: reading numbers out of a question's
// "text", fitting a widget into the page, and loading the pictures that the
// question data names.
#pragma once

#include <string>

namespace cocos2d {
class CCNode;
class CCSprite;
class CCTexture2D;
}  // namespace cocos2d

namespace WidgetSupport {

// A question text longer than this is not a widget's parameter list; the
// widget draws nothing and says so in the log.
constexpr std::size_t kMaxTextLength = 200;

// Reads a number as atoi does (leading blanks, a sign, digits up to the
// first other character, 0 when there are none), but a number too large
// for an int saturates instead of overflowing.
int toInt(const std::string& text);

// How many pictures of this shape stand side by side in a row: one lying
// picture, nine standing ones, otherwise five.
int itemsPerRow(float width, float height);

// limit / size when size exceeds the limit, otherwise 1.
float fitRatio(float size, float limit);

// A picture file named by question data: a plain name ending in ".png",
// without folders, so that nothing outside the search paths is read.
bool isPlainPictureName(const std::string& name);

// The picture's texture, or null with one log line naming the widget.
cocos2d::CCTexture2D* loadPicture(const std::string& file, const char* widget);

// A sprite of the texture at pos with the given anchor, added to parent.
cocos2d::CCSprite* addPicture(cocos2d::CCNode* parent, cocos2d::CCTexture2D* texture, float x, float y, float anchorX,
                              float anchorY);

}  // namespace WidgetSupport
