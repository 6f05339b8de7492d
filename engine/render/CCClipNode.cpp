/*
 * Cuts everything a node and its children draw to a rectangle, by pushing a clip on the renderer,
 * running the normal node visit and popping the clip again.
 */
#include "render/CCClipNode.h"

#include "base/CCDirector.h"
#include "render/CCRenderer.h"

NS_CC_BEGIN

CCClipNode* CCClipNode::create()
{
    CCClipNode* node = new CCClipNode();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

CCClipNode* CCClipNode::create(const CCSize& size)
{
    CCClipNode* node = create();
    if (node) node->setContentSize(size);
    return node;
}

void CCClipNode::setClipRect(const CCRect& rect)
{
    m_clipRect = rect;
    CCDirector::markDirty();
}

void CCClipNode::setClippingEnabled(bool enabled)
{
    m_bClipping = enabled;
    CCDirector::markDirty();
}

CCRect CCClipNode::getWorldClipRect()
{
    CCRect local = m_clipRect;
    // One side at or below zero is enough to select the content box, so a 100 by 0 rectangle does
    // not hide the children.
    if (local.size.width <= 0.f || local.size.height <= 0.f)
        local = CCRect(0, 0, m_obContentSize.width, m_obContentSize.height);
    return CCRectApplyAffineTransform(local, nodeToWorldTransform());
}

void CCClipNode::visit()
{
    if (!m_bVisible) return;
    // Nothing is pushed on this path, so it must return before the pop below.
    if (!m_bClipping) {
        CCNode::visit();
        return;
    }
    CCRenderer* renderer = CCRenderer::sharedRenderer();
    // The renderer's current matrix already holds our ancestors' transforms
    // (inside a render texture the world is offset differently from
    // nodeToWorldTransform), so project the box with it.
    CCRect local = m_clipRect;
    if (local.size.width <= 0.f || local.size.height <= 0.f)
        local = CCRect(0, 0, m_obContentSize.width, m_obContentSize.height);
    // The node's own transform has to be joined in, because the matrix so far covers only the
    // ancestors.
    const CCAffineTransform toTarget = CCAffineTransformConcat(nodeToParentTransform(), renderer->getMatrix());
    renderer->pushClipRectInPoints(CCRectApplyAffineTransform(local, toTarget));
    CCNode::visit();
    // Balances the push; otherwise nodes visited later would stay cut to this box.
    renderer->popClipRect();
}

NS_CC_END
