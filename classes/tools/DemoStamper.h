// The brushes of worked demonstrations: a small round pen nib tinted in the
// line's colour and a round eraser that takes the canvas back to transparent.
// Stamps are gathered and drawn into the canvas together, once per frame:
// switching the renderer to the canvas and back for every dab costs far more
// than the dabs themselves. The player and the recorder share it.
#pragma once

#include <vector>

#include "cocos2d.h"

class DemoStamper {
public:
    DemoStamper();
    ~DemoStamper();
    DemoStamper(const DemoStamper&) = delete;
    DemoStamper& operator=(const DemoStamper&) = delete;

    // Line type 0 is the eraser, 1 to 6 the pens.
    void stamp(int x, int y, int type);
    // Draws every gathered stamp into the canvas (canvas pixels) and forgets them.
    void flush(cocos2d::CCRenderTexture* canvas);
    void discard() { pending.clear(); }
    unsigned stampCount() const { return stamps_; }

    // Index = line type; entry 0 (the eraser) has no colour of its own.
    static const cocos2d::ccColor3B kColours[7];

private:
    struct Pending {
        int x, y, type;
    };
    std::vector<Pending> pending;
    cocos2d::CCSprite* pen_ = nullptr;
    cocos2d::CCSprite* eraser_ = nullptr;
    unsigned stamps_ = 0;
};
