// A picture of a room: a thing, a character, a door, a curtain, a piece of
// furniture, a switch, a group (a fish tank) or fixed decoration, with what
// the room needs to know to move it and make it answer.
#pragma once

#include <string>
#include <vector>

#include "cocos2d.h"

class PH_MYSprite : public cocos2d::CCSprite {
public:
    ~PH_MYSprite() override;
    // An empty item, autoreleased; the caller gives it its picture.
    static PH_MYSprite* create();
    // An item showing `picture`; a picture that cannot be loaded shows the
    // play-house placeholder instead, so a missing file never leaves a room
    // without the item (or the program without the room).
    static PH_MYSprite* createWithPicture(const std::string& picture);
    // Puts `picture` (or the placeholder) on the sprite, with its size.
    void showPicture(const std::string& picture);
    // A decorative item (a fish) stays out of the room's still picture.
    void visit() override;

    // Limiting and replaceable items: 0 closed, 1 open; transformable items:
    // 0 fully drawn, 1 partly drawn; characters: 0 standing, 4 lying, 5 seated.
    int state = 0;
    // 1 free, 2 limiting, 3 and 4 transformable, 5 group, 6 stable,
    // 7 replaceable; 0 decoration.
    int kind = 0;
    unsigned int soundId = 0;  // the effect of the item that is playing
    bool active = false;       // a looping sound or animation is on; group member: flipped
    bool hang = false;
    bool movable = false;
    cocos2d::CCPoint animationPos;  // fractions of the item's size
    std::string response;
    std::string type;
    std::vector<std::string> voices;
    std::vector<std::string> imgNames;
};

namespace playhouse {
// The picture shown for a picture file that cannot be loaded.
extern const char* const kPlaceholderPicture;  // "ph_placeholder.png"
// The texture of `picture`, or of the placeholder when it cannot be loaded;
// null only when neither can.
cocos2d::CCTexture2D* textureOrPlaceholder(const std::string& picture);
}  // namespace playhouse
