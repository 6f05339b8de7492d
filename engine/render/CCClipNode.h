#pragma once
#include "nodes/CCNode.h"

NS_CC_BEGIN

// A node whose children are cut to a rectangle of its own space (by default
// its content box). The cut is made on the current target's pixels, follows
// the show-all scale and letterbox offset, and nests: inside another clip the
// two rectangles intersect. Rotated clips cut to their bounding box.
class CCClipNode : public CCNode {
public:
    static CCClipNode* create();
    static CCClipNode* create(const CCSize& size);

    // A rectangle in the node's space; a zero size means the content box.
    void setClipRect(const CCRect& rect);
    const CCRect& getClipRect() const { return m_clipRect; }
    void setClippingEnabled(bool enabled);
    bool isClippingEnabled() const { return m_bClipping; }

    // The clip in design points (world space).
    CCRect getWorldClipRect();

    void visit() override;

private:
    CCRect m_clipRect;
    bool m_bClipping = true;
};

NS_CC_END
