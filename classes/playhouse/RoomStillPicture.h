// Shows a room whose only motion is decorative (the parlour's fish swimming
// in their tank) without composing the whole room at every swim step.
//
// Drawn into the window's own pixels, the renderer already draws again only
// where a frame differs from the one before (the fish's places), so the room
// is left to it, also when it is told to draw whole frames: a picture would
// be copied over the whole window at every step. Otherwise (another
// renderer, a room drawn into a texture):
//
// The room without its decorative nodes is drawn once into a picture at the
// frame's size. While nothing else in the room changes, a frame is that
// picture copied over the whole frame, then the room drawn again only within
// the rectangles where the decorative nodes now are, so that whatever lies in
// front of them still covers them. Anything else that changes (a thing
// moved, a door swinging, a message) shows as a change of the room's
// description, and that frame is composed whole as before; the picture is
// made again once the room holds still.
#pragma once

#include <functional>
#include <vector>

#include "cocos2d.h"

namespace playhouse {

class RoomStillPicture {
public:
    RoomStillPicture() = default;
    ~RoomStillPicture();
    RoomStillPicture(const RoomStillPicture&) = delete;
    RoomStillPicture& operator=(const RoomStillPicture&) = delete;

    // Draws `room` for this frame; `visitRoom` is the room's own full visit.
    void draw(cocos2d::CCNode* room, const std::function<void()>& visitRoom);
    // Lets the picture go (the room leaves the screen).
    void release();

    // How many frames composed the whole room (into the frame or the
    // picture), how many were shown from the picture, and how many were left
    // to the renderer, which draws again only what changed.
    unsigned composedFrames() const { return composed; }
    unsigned pictureFrames() const { return fromPicture; }
    unsigned changedOnlyFrames() const { return changedOnly; }

    // True while the picture is drawn: decorative nodes of the room then
    // draw nothing.
    static bool drawingPicture() { return drawingStill; }

private:
    // Appends what the room shows, except its decorative nodes, to
    // `description`; false when the room holds a node whose look cannot be
    // described (a picture drawn into at run time).
    // `top`: the room itself.
    bool describe(cocos2d::CCNode* node, bool& hasDecorative, bool top);
    // Whether `node` or any of its children draws within `within` (world points).
    static bool reaches(cocos2d::CCNode* node, const cocos2d::CCRect& within);
    // Draws colour layer `layer` (without children) only around `within`.
    static void fillWithin(cocos2d::CCLayerColor* layer, const cocos2d::CCRect& within);

    cocos2d::CCTexture2D* picture = nullptr;
    std::vector<float> description;  // this frame's
    std::vector<float> candidate;    // the last composed frame's
    std::vector<float> pictured;     // the one the picture shows; empty: none
    // Where the decorative nodes are, in world points, none overlapping.
    std::vector<cocos2d::CCRect> moving;
    unsigned composed = 0;
    unsigned fromPicture = 0;
    unsigned changedOnly = 0;
    static bool drawingStill;
};

}  // namespace playhouse
