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

bool RoomStillPicture::describe(CCNode* node, bool& hasDecorative, bool top)
{
    if (node->isDecorative()) {
        // Only the room's own items know to stay out of the picture.
        if (!dynamic_cast<PH_MYSprite*>(node)) return false;
        if (!node->isVisible()) return true;
        hasDecorative = true;
        const CCSize size = node->getContentSize();
        const CCRect box =
            CCRectApplyAffineTransform(CCRect(0, 0, size.width, size.height), node->nodeToWorldTransform());
        // Whole points around it, a little wider: the edges' pixels too.
        CCRect around(std::floor(box.origin.x) - 1, std::floor(box.origin.y) - 1, std::ceil(box.size.width) + 3,
                      std::ceil(box.size.height) + 3);
        // Overlapping rectangles become one, so that no pixel is drawn twice.
        for (size_t i = 0; i < moving.size();) {
            if (!moving[i].intersectsRect(around)) {
                ++i;
                continue;
            }
            const float x0 = std::min(moving[i].getMinX(), around.getMinX());
            const float y0 = std::min(moving[i].getMinY(), around.getMinY());
            const float x1 = std::max(moving[i].getMaxX(), around.getMaxX());
            const float y1 = std::max(moving[i].getMaxY(), around.getMaxY());
            around = CCRect(x0, y0, x1 - x0, y1 - y0);
            moving.erase(moving.begin() + static_cast<long>(i));
            i = 0;
        }
        moving.push_back(around);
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
    // The walk passes every parent, so each node's place within its parent
    // describes the whole room (and the room's own, where it stands).
    const CCAffineTransform t = top ? node->nodeToWorldTransform() : node->nodeToParentTransform();
    for (float v : {t.a, t.b, t.c, t.d, t.tx, t.ty}) add(v);
    add(node->getContentSize().width);
    add(node->getContentSize().height);
    CCSprite* sprite = dynamic_cast<CCSprite*>(node);
    CCRGBAProtocol* rgba = sprite ? static_cast<CCRGBAProtocol*>(sprite) : dynamic_cast<CCRGBAProtocol*>(node);
    if (rgba) {
        const ccColor3B c = rgba->getColor();
        add(static_cast<float>(c.r << 16 | c.g << 8 | c.b));
        add(static_cast<float>(rgba->getOpacity()));
    }
    if (sprite) {
        addPointer(sprite->getTexture());
        const CCRect r = sprite->getTextureRect();
        for (float v : {r.origin.x, r.origin.y, r.size.width, r.size.height}) add(v);
        add(sprite->isFlipX() ? 1.f : 0.f);
        add(sprite->isFlipY() ? 1.f : 0.f);
        const ccBlendFunc b = sprite->getBlendFunc();
        add(static_cast<float>(b.src));
        add(static_cast<float>(b.dst));
    }
    if (CCLabelTTF* label = sprite ? dynamic_cast<CCLabelTTF*>(sprite) : nullptr) {
        const char* text = label->getString();
        for (const char* c = text ? text : ""; *c; ++c) add(static_cast<float>(static_cast<unsigned char>(*c)));
    }
    CCArray* children = node->getChildren();
    add(static_cast<float>(children ? children->count() : 0));
    if (children)
        for (CCObject* child : children->getVector())
            if (!describe(static_cast<CCNode*>(child), hasDecorative, false)) return false;
    return true;
}

void RoomStillPicture::draw(CCNode* room, const std::function<void()>& visitRoom)
{
    description.clear();
    moving.clear();
    bool hasDecorative = false;
    CCRenderer* renderer = CCRenderer::sharedRenderer();
    // Straight into the window's pixels the renderer itself draws again only
    // where the fish swam, and a frame it draws whole is composed whole: a
    // picture (drawn by SDL into a texture of its own) would show turned and
    // scaled things a little otherwise.
    if (renderer->drawsIntoWindowPixels()) {
        release();
        ++changedOnly;
        visitRoom();
        return;
    }
    bool fresh = false;
    // Without decorative nodes there is nothing to spare; inside another
    // picture (a transition) the room is drawn as it is.
    if (!room->isVisible() || !describe(room, hasDecorative, true) || !hasDecorative ||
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
    // The room again, only where the swimmers are: what lies behind and in
    // front of them is drawn around them as in a whole frame.
    for (const CCRect& within : moving) {
        renderer->pushClipRectInPoints(within);
        if (room->getGrid()) {
            visitRoom();
        } else {
            // Only the room's items that reach into the rectangle: the others
            // would draw nothing within it.
            renderer->pushMatrix();
            room->transform();
            room->sortAllChildren();
            if (CCArray* children = room->getChildren()) {
                // Drawing changes no child list; nothing is copied per frame.
                for (CCObject* item : children->getVector()) {
                    CCNode* node = static_cast<CCNode*>(item);
                    CCLayerColor* colour = dynamic_cast<CCLayerColor*>(node);
                    if (colour && colour->getChildrenCount() == 0 && !colour->getGrid())
                        fillWithin(colour, within);
                    else if (reaches(node, within))
                        node->visit();
                }
            }
            renderer->popMatrix();
        }
        renderer->popClipRect();
    }
}

void RoomStillPicture::fillWithin(CCLayerColor* layer, const CCRect& within)
{
    // The room's shade covers the whole screen: filled whole, even cut to
    // the rectangle, it would cost as much as the rest of the frame. The
    // same colour over a slightly larger rectangle, cut the same way, gives
    // the same pixels.
    if (!layer->isVisible()) return;
    const ccBlendFunc blend = layer->getBlendFunc();
    const GLubyte opacity = layer->getDisplayedOpacity();
    if (opacity == 0 && blend.src == GL_SRC_ALPHA) return;
    const CCSize size = layer->getContentSize();
    const CCPoint a = layer->convertToNodeSpace(ccp(within.getMinX() - 2, within.getMinY() - 2));
    const CCPoint b = layer->convertToNodeSpace(ccp(within.getMaxX() + 2, within.getMaxY() + 2));
    const float x0 = std::max(0.f, std::min(a.x, b.x)), x1 = std::min(size.width, std::max(a.x, b.x));
    const float y0 = std::max(0.f, std::min(a.y, b.y)), y1 = std::min(size.height, std::max(a.y, b.y));
    if (x1 <= x0 || y1 <= y0) return;
    const ccColor3B rgb = layer->getDisplayedColor();
    const ccColor4B c = {rgb.r, rgb.g, rgb.b, opacity};
    const ccV2F_C4B_T2F v[4] = {
        {{x0, y0}, c, {0, 0}}, {{x1, y0}, c, {0, 0}}, {{x0, y1}, c, {0, 0}}, {{x1, y1}, c, {0, 0}}};
    static const int corners[6] = {0, 1, 2, 1, 3, 2};
    CCRenderer* renderer = CCRenderer::sharedRenderer();
    renderer->pushMatrix();
    layer->transform();
    renderer->drawTriangles(nullptr, v, 4, corners, 6, blend);
    renderer->popMatrix();
}

bool RoomStillPicture::reaches(CCNode* node, const CCRect& within)
{
    if (!node->isVisible()) return false;
    const CCSize size = node->getContentSize();
    // A node without a size of its own (a menu, a plain node) is followed
    // into its children.
    if (size.width > 0 && size.height > 0 &&
        CCRectApplyAffineTransform(CCRect(0, 0, size.width, size.height), node->nodeToWorldTransform())
            .intersectsRect(within))
        return true;
    if (CCArray* children = node->getChildren())
        for (CCObject* child : children->getVector())
            if (reaches(static_cast<CCNode*>(child), within)) return true;
    return false;
}

}  // namespace playhouse
