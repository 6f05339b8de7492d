// Clips everything drawn while it lives to a rectangle in frame pixels
// (bottom-left origin), the way the boxes and the picker cut their contents.
#pragma once

#include "cocos2d.h"
#include "render/CCRenderer.h"

class ClipRect {
public:
    ClipRect(int x, int y, int width, int height)
    {
        cocos2d::CCRenderer::sharedRenderer()->pushClipRect(cocos2d::CCRect(
            static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), static_cast<float>(height)));
    }
    ~ClipRect() { cocos2d::CCRenderer::sharedRenderer()->popClipRect(); }
    ClipRect(const ClipRect&) = delete;
    ClipRect& operator=(const ClipRect&) = delete;
};
