#include "playhouse/RoomStillPicture.h"

#include <cmath>

#include "playhouse/PH_MYSprite.h"
#include "render/CCRenderTexture.h"
#include "render/CCRenderer.h"

using namespace cocos2d;

namespace playhouse {

bool RoomStillPicture::drawingStill = false;

RoomStillPicture::~RoomStillPicture() { release(); }

void RoomStillPicture::release()
{
    CC_SAFE_RELEASE_NULL(picture);
    pictured.clear();
    candidate.clear();
}

bool RoomStillPicture::describe(CCNode* node, bool& hasDecorative)
{
    if (node->isDecorative()) {
        // Only the room's own items know to stay out of the picture.
        if (!dynamic_cast<PH_MYSprite*>(node)) return false;
        if (!node->isVisible()) return true;
        hasDecorative = true;
        const CCSize size = node->getContentSize();
        const CCRect box =
            CCRectApplyAffineTransform(CCRect(0, 0, size.width, size.height), node->nodeToWorldTransform());
        if (!hasMoving) {
            moving = box;
            hasMoving = true;
        } else {
            const float x0 = std::min(moving.getMinX(), box.getMinX()), y0 = std::min(moving.getMinY(), box.getMinY());
            const float x1 = std::max(moving.getMaxX(), box.getMaxX()), y1 = std::max(moving.getMaxY(), box.getMaxY());
            moving = CCRect(x0, y0, x1 - x0, y1 - y0);
        }
        return true;
    }
    if (dynamic_cast<CCRenderTexture*>(node)) return false;
    const auto add = [this](float v) { description.push_back(v); };
    const auto addPointer = [&](const void* p) {
        const uintptr_t bits = reinterpret_cast<uintptr_t>(p);
        add(static_cast<float>(bits & 0xffffffu));
        add(static_cast<float>((bits >> 24) & 0xffffffu));
        add(static_cast<float>(bits >> 48));
    };
    addPointer(node);
    add(node->isVisible() ? 1.f : 0.f);
    if (!node->isVisible()) return true;
    add(static_cast<float>(node->getZOrder()));
    const CCAffineTransform t = node->nodeToWorldTransform();
    for (float v : {t.a, t.b, t.c, t.d, t.tx, t.ty}) add(v);
    add(node->getContentSize().width);
    add(node->getContentSize().height);
    if (CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(node)) {
        const ccColor3B c = rgba->getColor();
        add(static_cast<float>(c.r << 16 | c.g << 8 | c.b));
        add(static_cast<float>(rgba->getOpacity()));
    }
    if (CCSprite* sprite = dynamic_cast<CCSprite*>(node)) {
        addPointer(sprite->getTexture());
        const CCRect r = sprite->getTextureRect();
        for (float v : {r.origin.x, r.origin.y, r.size.width, r.size.height}) add(v);
        add(sprite->isFlipX() ? 1.f : 0.f);
        add(sprite->isFlipY() ? 1.f : 0.f);
        const ccBlendFunc b = sprite->getBlendFunc();
        add(static_cast<float>(b.src));
        add(static_cast<float>(b.dst));
    }
    if (CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(node)) {
        const char* text = label->getString();
        for (const char* c = text ? text : ""; *c; ++c) add(static_cast<float>(static_cast<unsigned char>(*c)));
    }
    CCArray* children = node->getChildren();
    add(static_cast<float>(children ? children->count() : 0));
    if (children)
        for (CCObject* child : children->getVector())
            if (!describe(static_cast<CCNode*>(child), hasDecorative)) return false;
    return true;
}

void RoomStillPicture::draw(CCNode* room, const std::function<void()>& visitRoom)
{
    description.clear();
    hasMoving = false;
    bool hasDecorative = false;
    CCRenderer* renderer = CCRenderer::sharedRenderer();
    bool fresh = false;
    // Without decorative nodes there is nothing to spare; inside another
    // picture (a transition) the room is drawn as it is.
    if (!room->isVisible() || !describe(room, hasDecorative) || !hasDecorative ||
        !renderer->prepareFrameLayer(picture, fresh)) {
        pictured.clear();
        ++composed;
        visitRoom();
        return;
    }
    if (fresh) pictured.clear();
    if (description != pictured) {
        if (description != candidate) {
            // Something besides the swimmers changed: this frame is composed
            // as before, and the picture waits until the room holds still.
            candidate = description;
            pictured.clear();
            ++composed;
            visitRoom();
            return;
        }
        // Still for a frame: the room is pictured without its swimmers.
        renderer->pushFrameLayer(picture);
        drawingStill = true;
        visitRoom();
        drawingStill = false;
        renderer->popRenderTarget();
        pictured = description;
        ++composed;
    } else {
        ++fromPicture;
    }
    renderer->drawFrameLayer(picture);
    if (hasMoving) {
        // The room again, only where the swimmers are: what lies behind and
        // in front of them is drawn around them as in a whole frame.
        renderer->pushClipRectInPoints(CCRect(std::floor(moving.origin.x) - 1, std::floor(moving.origin.y) - 1,
                                              std::ceil(moving.size.width) + 3, std::ceil(moving.size.height) + 3));
        visitRoom();
        renderer->popClipRect();
    }
}

}  // namespace playhouse
