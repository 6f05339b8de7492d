/*
 * Keeps the scene tree and carries everything that runs through it: entering and leaving, drawing,
 * coordinate conversion, actions and schedules. Changes to place, size or order mark cached state
 * stale and ask the director for a redraw; matrices are rebuilt when next read and children sorted
 * when next visited. Walks that call into children work on a retained snapshot, so callbacks may
 * add or remove nodes. A parent owns its children through the array, while a child's parent
 * pointer owns nothing and is cleared on removal. The rgba_cascade helpers at the end push colour
 * and opacity down the tree.
 */
#include "nodes/CCNode.h"
#include <cmath>
#include <cstdio>
#include "actions/CCAction.h"
#include "actions/CCActionManager.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"
#include "nodes/CCGridBase.h"
#include "platform/CCCommon.h"
#include "render/CCRenderer.h"
#include "touch/CCTouch.h"

NS_CC_BEGIN

namespace {
// One counter for all nodes, advanced on each add and reorder. It settles the order of siblings
// with equal z: the larger number is drawn later and so on top.
unsigned int s_globalOrderOfArrival = 1;

// Children as they are now, retained, so callbacks may change the list.
struct ChildSnapshot {
    std::vector<CCNode*> nodes;
    // A null array gives an empty list, so callers need no check for nodes without children.
    explicit ChildSnapshot(CCArray* children)
    {
        if (!children) return;
        nodes.reserve(children->count());
        for (CCObject* o : children->getVector()) {
            // Keeps the child alive if a callback removes it. It may then no longer belong to the
            // node, which is why most callers compare m_pParent before they call it.
            o->retain();
            nodes.push_back(static_cast<CCNode*>(o));
        }
    }
    ~ChildSnapshot()
    {
        // May be the last release of a child that was removed meanwhile; it is then destroyed
        // here, after the walk.
        for (CCNode* n : nodes) n->release();
    }
};
}  // namespace

// Lets other code draw numbers from the same counter, so they stay comparable with those given out
// by addChild and reorderChild.
unsigned int CCNode::nextOrderOfArrival() { return s_globalOrderOfArrival++; }

// Takes over the director's action manager and scheduler as they are now and retains them, so both
// remain valid until the destructor has released them.
CCNode::CCNode()
{
    m_sTransform = CCAffineTransformIdentity;
    m_sInverse = CCAffineTransformIdentity;
    m_sAdditionalTransform = CCAffineTransformIdentity;
    CCDirector* director = CCDirector::sharedDirector();
    m_pActionManager = director->getActionManager();
    CC_SAFE_RETAIN(m_pActionManager);
    m_pScheduler = director->getScheduler();
    CC_SAFE_RETAIN(m_pScheduler);
}

CCNode::~CCNode()
{
    // A node freed while still entered must not keep the director drawing.
    if (m_bRunning && m_bDrawsEveryFrame) CCDirector::removeEveryFrameDrawer(m_uEveryFrameToken);
    CC_SAFE_RELEASE(m_pActionManager);
    CC_SAFE_RELEASE(m_pScheduler);
    CC_SAFE_RELEASE(m_pGrid);
    CC_SAFE_RELEASE(m_pUserObject);
    if (m_pChildren) {
        // A child retained elsewhere outlives this node, so its parent pointer must be cleared or
        // it would dangle. Neither onExit nor cleanup is called from here.
        for (CCObject* o : m_pChildren->getVector()) static_cast<CCNode*>(o)->m_pParent = nullptr;
        m_pChildren->release();
    }
}

bool CCNode::init() { return true; }

CCNode* CCNode::create()
{
    CCNode* n = new CCNode();
    if (n->init()) {
        n->autorelease();
        return n;
    }
    delete n;
    return nullptr;
}

const char* CCNode::description()
{
    // One buffer shared by all nodes: the next call overwrites the text, so copy it if it has to
    // last.
    static char buf[64];
    std::snprintf(buf, sizeof(buf), "<CCNode | Tag = %d>", m_nTag);
    return buf;
}

// Both cached matrices become stale together, but nothing is computed yet, so several setters in a
// row cost one rebuild.
void CCNode::setDirtyTransform()
{
    m_bTransformDirty = m_bInverseDirty = true;
    CCDirector::markDirty();
}

// Through reorderChild the node also gets a new arrival number. Setting the same z again therefore
// still brings it in front of its siblings with that z.
void CCNode::setZOrder(int z)
{
    _setZOrder(z);
    if (m_pParent) m_pParent->reorderChild(this, z);
}

void CCNode::setScaleX(float v)
{
    if (v == m_fScaleX) return;
    m_fScaleX = v;
    setDirtyTransform();
}
void CCNode::setScaleY(float v)
{
    if (v == m_fScaleY) return;
    m_fScaleY = v;
    setDirtyTransform();
}
void CCNode::setScale(float scale) { setScale(scale, scale); }
void CCNode::setScale(float sx, float sy)
{
    if (sx == m_fScaleX && sy == m_fScaleY) return;
    m_fScaleX = sx;
    m_fScaleY = sy;
    setDirtyTransform();
}
// With unequal factors this gives the horizontal one.
float CCNode::getScale() { return m_fScaleX; }
// Setters that change nothing leave the frame clean: screens that re-apply
// the same layout every frame must not cost a redraw at 50 fps.
void CCNode::setPosition(const CCPoint& p)
{
    if (p.x == m_obPosition.x && p.y == m_obPosition.y) return;
    m_obPosition = p;
    setDirtyTransform();
}
void CCNode::setPosition(float x, float y) { setPosition(CCPoint(x, y)); }
// Either pointer may be null when that coordinate is not wanted.
void CCNode::getPosition(float* x, float* y)
{
    if (x) *x = m_obPosition.x;
    if (y) *y = m_obPosition.y;
}
void CCNode::setPositionX(float x) { setPosition(CCPoint(x, m_obPosition.y)); }
void CCNode::setPositionY(float y) { setPosition(CCPoint(m_obPosition.x, y)); }
void CCNode::setSkewX(float v)
{
    if (v == m_fSkewX) return;
    m_fSkewX = v;
    setDirtyTransform();
}
void CCNode::setSkewY(float v)
{
    if (v == m_fSkewY) return;
    m_fSkewY = v;
    setDirtyTransform();
}

void CCNode::setAnchorPoint(const CCPoint& point)
{
    if (point.equals(m_obAnchorPoint)) return;
    m_obAnchorPoint = point;
    // The anchor is kept as a fraction and in points: a 200 x 100 node with anchor (0.5, 0.5) has
    // (100, 50). Size and anchor both feed it, so setContentSize has to recompute it as well.
    m_obAnchorPointInPoints = CCPoint(m_obContentSize.width * point.x, m_obContentSize.height * point.y);
    setDirtyTransform();
}

void CCNode::setContentSize(const CCSize& size)
{
    if (size.equals(m_obContentSize)) return;
    m_obContentSize = size;
    m_obAnchorPointInPoints = CCPoint(size.width * m_obAnchorPoint.x, size.height * m_obAnchorPoint.y);
    setDirtyTransform();
}

void CCNode::setVisible(bool visible)
{
    // Compares before storing, so that setting the same visibility again causes no redraw.
    if (visible != m_bVisible) CCDirector::markDirty();
    m_bVisible = visible;
}

void CCNode::setRotation(float r)
{
    if (r == m_fRotationX && r == m_fRotationY) return;
    // Equal angles give a plain rotation; differing ones, set through the two setters below, slant
    // the node.
    m_fRotationX = m_fRotationY = r;
    setDirtyTransform();
}
void CCNode::setRotationX(float r)
{
    if (r == m_fRotationX) return;
    m_fRotationX = r;
    setDirtyTransform();
}
void CCNode::setRotationY(float r)
{
    if (r == m_fRotationY) return;
    m_fRotationY = r;
    setDirtyTransform();
}

void CCNode::ignoreAnchorPointForPosition(bool ignore)
{
    if (ignore != m_bIgnoreAnchorPointForPosition) {
        m_bIgnoreAnchorPointForPosition = ignore;
        setDirtyTransform();
    }
}

void CCNode::setGrid(CCGridBase* pGrid)
{
    // Retaining before releasing matters when the same grid is set again: the other order could
    // free it in between.
    CC_SAFE_RETAIN(pGrid);
    CC_SAFE_RELEASE(m_pGrid);
    m_pGrid = pGrid;
    CCDirector::markDirty();
}

void CCNode::setUserObject(CCObject* o)
{
    // Retained first for the same reason as in setGrid. The object has no part in drawing, so no
    // redraw is asked for.
    CC_SAFE_RETAIN(o);
    CC_SAFE_RELEASE(m_pUserObject);
    m_pUserObject = o;
}

// ---- children ----

void CCNode::childrenAlloc() { m_pChildren = new CCArray(); }

// The shorter overloads fill in what is missing from the child itself and pass on to the
// three-argument one. The null check comes first because they read the child's fields.
void CCNode::addChild(CCNode* child)
{
    if (child) addChild(child, child->m_nZOrder, child->m_nTag);
}

void CCNode::addChild(CCNode* child, int zOrder)
{
    if (child) addChild(child, zOrder, child->m_nTag);
}

void CCNode::addChild(CCNode* child, int zOrder, int tag)
{
    if (!child) {
        CCLog("cocos2d: addChild: the child is null");
        return;
    }
    if (child->m_pParent) {
        CCLog("cocos2d: addChild: the child already has a parent; not added again");
        return;
    }
    // A node within itself would make visit() and the other walks recurse without end.
    if (child == this) return;
    if (!m_pChildren) childrenAlloc();
    // The child is fully linked, with z, tag, parent and arrival number, before its callbacks run,
    // so onEnter can already use its parent.
    insertChild(child, zOrder);
    child->m_nTag = tag;
    child->setParent(this);
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    CCDirector::markDirty();
    // A child added to a running node has missed the parent's own callbacks, so it gets both at
    // once. Otherwise they follow when this node enters.
    if (m_bRunning) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// Appends without looking for the right place; the flag makes sortAllChildren put the child in
// order before the next drawing.
void CCNode::insertChild(CCNode* child, int z)
{
    m_bReorderChildDirty = true;
    m_pChildren->addObject(child);
    child->_setZOrder(z);
}

// Searches direct children alone. If several share a tag, the first in the current list order is
// returned, and that order can change with sorting.
CCNode* CCNode::getChildByTag(int tag)
{
    if (!m_pChildren) return nullptr;
    for (CCObject* o : m_pChildren->getVector()) {
        CCNode* n = static_cast<CCNode*>(o);
        if (n->m_nTag == tag) return n;
    }
    return nullptr;
}

unsigned int CCNode::getChildrenCount() const { return m_pChildren ? m_pChildren->count() : 0; }

void CCNode::removeFromParent() { removeFromParentAndCleanup(true); }

void CCNode::removeFromParentAndCleanup(bool cleanup)
{
    // The parent may hold the last reference, so this node can be destroyed by the call; do not
    // touch it afterwards without a retain of your own.
    if (m_pParent) m_pParent->removeChild(this, cleanup);
}

void CCNode::removeChild(CCNode* child) { removeChild(child, true); }

// A node that is not in the list is ignored. With cleanup false, actions and schedules are kept,
// paused by onExit if this node runs, so the child can be added again and go on.
void CCNode::removeChild(CCNode* child, bool cleanup)
{
    if (!m_pChildren || !child) return;
    if (m_pChildren->containsObject(child)) detachChild(child, cleanup);
}

void CCNode::removeChildByTag(int tag) { removeChildByTag(tag, true); }

void CCNode::removeChildByTag(int tag, bool cleanup)
{
    CCNode* child = getChildByTag(tag);
    if (!child)
        CCLog("cocos2d: removeChildByTag(tag = %d): child not found!", tag);
    else
        removeChild(child, cleanup);
}

void CCNode::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void CCNode::removeAllChildrenWithCleanup(bool cleanup)
{
    if (!m_pChildren || m_pChildren->count() == 0) return;
    ChildSnapshot snap(m_pChildren);
    for (CCNode* child : snap.nodes) {
        // An earlier child's callback may already have removed or moved this one, and it must not
        // be taken through leaving twice.
        if (child->m_pParent != this) continue;
        if (m_bRunning) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->setParent(nullptr);
    }
    m_pChildren->removeAllObjects();
    CCDirector::markDirty();
}

void CCNode::detachChild(CCNode* child, bool doCleanup)
{
    // The callbacks and removeObject can drop the other references; this one keeps the child valid
    // until the last step.
    child->retain();
    if (m_bRunning) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (doCleanup) child->cleanup();
    // Cleared after the callbacks, so that onExit and cleanup can still reach the parent.
    child->setParent(nullptr);
    m_pChildren->removeObject(child);
    child->release();
    CCDirector::markDirty();
}

// Only records the new order; the list itself is rearranged at the next visit. The fresh arrival
// number puts the child after siblings of equal z. The child is expected to be one of this node's
// own.
void CCNode::reorderChild(CCNode* child, int zOrder)
{
    if (!child) return;
    m_bReorderChildDirty = true;
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    child->_setZOrder(zOrder);
    CCDirector::markDirty();
}

void CCNode::sortAllChildren()
{
    if (!m_bReorderChildDirty || !m_pChildren) return;
    std::vector<CCObject*>& v = m_pChildren->getVector();
    // Insertion sort: stable, and fast on the nearly sorted lists seen here.
    for (size_t i = 1; i < v.size(); ++i) {
        // The part before i is already in order. Larger entries shift right until temp fits: z
        // values 0, 2, 1 become 0, 1, 2 by one shift. Pointers merely change places, so no retain
        // or release is needed.
        CCNode* temp = static_cast<CCNode*>(v[i]);
        size_t j = i;
        while (j > 0) {
            CCNode* prev = static_cast<CCNode*>(v[j - 1]);
            if (temp->m_nZOrder < prev->m_nZOrder ||
                (temp->m_nZOrder == prev->m_nZOrder && temp->m_uOrderOfArrival < prev->m_uOrderOfArrival)) {
                v[j] = v[j - 1];
                --j;
            } else {
                break;
            }
        }
        v[j] = temp;
    }
    m_bReorderChildDirty = false;
}

// ---- running state ----

void CCNode::onEnter()
{
    {
        // Children enter before this node counts as running. The inner block ends the snapshot,
        // and with it the extra references, before the node itself goes on.
        ChildSnapshot snap(m_pChildren);
        for (CCNode* c : snap.nodes)
            if (c->m_pParent == this) c->onEnter();
    }
    // Actions and schedules started on a node that is not running are added paused; this sets them
    // going.
    resumeSchedulerAndActions();
    // Checking m_bRunning keeps a repeated onEnter from taking a second token, which would
    // overwrite the first and leave it with the director.
    if (!m_bRunning && m_bDrawsEveryFrame) m_uEveryFrameToken = CCDirector::addEveryFrameDrawer();
    m_bRunning = true;
    CCDirector::markDirty();
}

void CCNode::onEnterTransitionDidFinish()
{
    ChildSnapshot snap(m_pChildren);
    for (CCNode* c : snap.nodes)
        if (c->m_pParent == this) c->onEnterTransitionDidFinish();
}

void CCNode::onExitTransitionDidStart()
{
    ChildSnapshot snap(m_pChildren);
    for (CCNode* c : snap.nodes)
        if (c->m_pParent == this) c->onExitTransitionDidStart();
}

void CCNode::onExit()
{
    // Leaving goes the other way round from entering: this node pauses and stops counting as
    // running before its children are told.
    pauseSchedulerAndActions();
    // Has to come before m_bRunning is cleared, as the condition shows whether a token is held.
    if (m_bRunning && m_bDrawsEveryFrame) CCDirector::removeEveryFrameDrawer(m_uEveryFrameToken);
    m_bRunning = false;
    ChildSnapshot snap(m_pChildren);
    for (CCNode* c : snap.nodes)
        if (c->m_pParent == this) c->onExit();
}

// Ends the actions and schedules of the whole subtree for good, whereas onExit just pauses them;
// entering again does not bring them back.
void CCNode::cleanup()
{
    stopAllActions();
    unscheduleAllSelectors();
    ChildSnapshot snap(m_pChildren);
    for (CCNode* c : snap.nodes)
        if (c->m_pParent == this) c->cleanup();
}

// ---- drawing ----

void CCNode::draw() {}

void CCNode::setDrawsEveryFrame(bool drawsEveryFrame)
{
    if (drawsEveryFrame == m_bDrawsEveryFrame) return;
    m_bDrawsEveryFrame = drawsEveryFrame;
    // A token is held only while the node runs. Outside that time the flag is enough, because
    // onEnter reads it.
    if (m_bRunning) {
        if (drawsEveryFrame)
            m_uEveryFrameToken = CCDirector::addEveryFrameDrawer();
        else
            CCDirector::removeEveryFrameDrawer(m_uEveryFrameToken);
    }
    CCDirector::markDirty();
}

void CCNode::visit()
{
    // Skips the whole subtree, not just this node's own drawing.
    if (!m_bVisible) return;
    CCRenderer* r = CCRenderer::sharedRenderer();
    r->pushMatrix();
    bool grid = m_pGrid && m_pGrid->isActive();
    // The grid draws its stored picture, so neither this node nor its children are visited. This
    // early way out needs its own popMatrix to keep the matrix stack balanced.
    if (grid && m_pGrid->keepsPicture()) {
        m_pGrid->afterDraw(this);
        r->popMatrix();
        return;
    }
    // Called before the node's transform is applied; the matching afterDraw follows once the
    // subtree has been drawn.
    if (grid) m_pGrid->beforeDraw();
    transform();
    if (m_pChildren && m_pChildren->count() > 0) {
        sortAllChildren();
        // Taken after sorting, so it is in drawing order, and draw() or a child's visit may change
        // the list without upsetting the loops.
        ChildSnapshot snap(m_pChildren);
        size_t i = 0;
        for (; i < snap.nodes.size(); ++i) {
            CCNode* n = snap.nodes[i];
            // Children with negative z are drawn behind this node's own content, the rest in
            // front. With z values -1, 0, 2 the order is -1, the node itself, 0, 2. Sorting lets
            // the loop stop at the first child that is not negative.
            if (n->m_nZOrder < 0)
                n->visit();
            else
                break;
        }
        draw();
        for (; i < snap.nodes.size(); ++i) snap.nodes[i]->visit();
    } else {
        draw();
    }
    if (grid) m_pGrid->afterDraw(this);
    r->popMatrix();
}

// The recursion reaches the root first, so the matrices are multiplied from the outside in. This
// node's own transform is left out and is up to the caller.
void CCNode::transformAncestors()
{
    if (m_pParent) {
        m_pParent->transformAncestors();
        m_pParent->transform();
    }
}

void CCNode::transform() { CCRenderer::sharedRenderer()->multMatrix(nodeToParentTransform()); }

// Given in the parent's coordinates: the upright rectangle around the transformed content size.
// Children that stick out are not counted.
CCRect CCNode::boundingBox()
{
    CCRect rect(0, 0, m_obContentSize.width, m_obContentSize.height);
    return CCRectApplyAffineTransform(rect, nodeToParentTransform());
}

// ---- actions ----

void CCNode::setActionManager(CCActionManager* am)
{
    if (am == m_pActionManager) return;
    // Must come while the old manager is still set, since the running actions are known there.
    // They are stopped, not moved to the new one.
    stopAllActions();
    CC_SAFE_RETAIN(am);
    CC_SAFE_RELEASE(m_pActionManager);
    m_pActionManager = am;
}

CCAction* CCNode::runAction(CCAction* action)
{
    if (!action || !m_pActionManager) return action;
    // The last argument adds the action paused while this node is not running; onEnter resumes it.
    // The action comes back to the caller for further use.
    m_pActionManager->addAction(action, this, !m_bRunning);
    return action;
}

void CCNode::stopAllActions()
{
    if (m_pActionManager) m_pActionManager->removeAllActionsFromTarget(this);
}
void CCNode::stopAction(CCAction* action)
{
    if (m_pActionManager) m_pActionManager->removeAction(action);
}
void CCNode::stopActionByTag(int tag)
{
    // The manager takes unsigned tags, so a negative tag wraps round: -1 becomes 4294967295.
    if (m_pActionManager) m_pActionManager->removeActionByTag((unsigned int)tag, this);
}
CCAction* CCNode::getActionByTag(int tag)
{
    return m_pActionManager ? m_pActionManager->getActionByTag((unsigned int)tag, this) : nullptr;
}
unsigned int CCNode::numberOfRunningActions()
{
    return m_pActionManager ? m_pActionManager->numberOfRunningActionsInTarget(this) : 0;
}

// ---- schedules ----

void CCNode::setScheduler(CCScheduler* s)
{
    if (s == m_pScheduler) return;
    // As with actions, the schedules belong to the old scheduler and are dropped there before the
    // change.
    unscheduleAllSelectors();
    CC_SAFE_RETAIN(s);
    CC_SAFE_RELEASE(m_pScheduler);
    m_pScheduler = s;
}

bool CCNode::isScheduled(SEL_SCHEDULE selector) { return m_pScheduler && m_pScheduler->isScheduled(selector, this); }
void CCNode::scheduleUpdate() { scheduleUpdateWithPriority(0); }
void CCNode::scheduleUpdateWithPriority(int priority)
{
    // Like actions, updates asked for before the node runs wait in a paused state.
    if (m_pScheduler) m_pScheduler->scheduleUpdateForTarget(this, priority, !m_bRunning);
}
void CCNode::unscheduleUpdate()
{
    if (m_pScheduler) m_pScheduler->unscheduleUpdateForTarget(this);
}
void CCNode::schedule(SEL_SCHEDULE selector) { schedule(selector, 0.0f, kCCRepeatForever, 0.0f); }
void CCNode::schedule(SEL_SCHEDULE selector, float interval) { schedule(selector, interval, kCCRepeatForever, 0.0f); }
void CCNode::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay)
{
    // A null selector or a negative interval is ignored without a message; an interval of 0 means
    // each frame.
    if (!selector || interval < 0) return;
    if (m_pScheduler) m_pScheduler->scheduleSelector(selector, this, interval, repeat, delay, !m_bRunning);
}
// The repeat count names the runs after the first, so 0 gives a single call once the delay has
// passed.
void CCNode::scheduleOnce(SEL_SCHEDULE selector, float delay) { schedule(selector, 0.0f, 0, delay); }
void CCNode::unschedule(SEL_SCHEDULE selector)
{
    if (selector && m_pScheduler) m_pScheduler->unscheduleSelector(selector, this);
}
void CCNode::unscheduleAllSelectors()
{
    if (m_pScheduler) m_pScheduler->unscheduleAllForTarget(this);
}
// Schedules and actions are held by separate managers, so both must be told, here and in
// pauseSchedulerAndActions.
void CCNode::resumeSchedulerAndActions()
{
    if (m_pScheduler) m_pScheduler->resumeTarget(this);
    if (m_pActionManager) m_pActionManager->resumeTarget(this);
}
void CCNode::pauseSchedulerAndActions()
{
    if (m_pScheduler) m_pScheduler->pauseTarget(this);
    if (m_pActionManager) m_pActionManager->pauseTarget(this);
}

// ---- transforms ----

CCAffineTransform CCNode::nodeToParentTransform()
{
    if (m_bTransformDirty) {
        float x = m_obPosition.x, y = m_obPosition.y;
        // Here the position means the lower-left corner, so the anchor offset is added to find
        // where the anchor lies. Position (10, 20) with anchor offset (50, 25) puts the anchor at
        // (60, 45).
        if (m_bIgnoreAnchorPointForPosition) {
            x += m_obAnchorPointInPoints.x;
            y += m_obAnchorPointInPoints.y;
        }
        // Values for no rotation, so that unrotated nodes need no sine or cosine.
        float cx = 1, sx = 0, cy = 1, sy = 0;
        if (m_fRotationX || m_fRotationY) {
            // Node angles grow clockwise while the mathematical ones grow counter-clockwise, hence
            // the minus.
            float radiansX = -CC_DEGREES_TO_RADIANS(m_fRotationX);
            float radiansY = -CC_DEGREES_TO_RADIANS(m_fRotationY);
            cx = std::cos(radiansX);
            sx = std::sin(radiansX);
            cy = std::cos(radiansY);
            sy = std::sin(radiansY);
        }
        bool needsSkewMatrix = m_fSkewX || m_fSkewY;
        // Moves the origin so that the anchor lands on the position. With position (100, 100),
        // scale 2 and anchor offset (50, 25) the shift is (0, 50), and the point (50, 25) maps to
        // (100, 100). With skew this would be too early, as the skew moves the anchor as well.
        if (!needsSkewMatrix && !m_obAnchorPointInPoints.equals(CCPointZero)) {
            x += cy * -m_obAnchorPointInPoints.x * m_fScaleX + -sx * -m_obAnchorPointInPoints.y * m_fScaleY;
            y += sy * -m_obAnchorPointInPoints.x * m_fScaleX + cx * -m_obAnchorPointInPoints.y * m_fScaleY;
        }
        // The Y angle turns the node's x axis and the X angle its y axis, which is why cosine and
        // sine are paired this way.
        m_sTransform = CCAffineTransformMake(cy * m_fScaleX, sy * m_fScaleX, -sx * m_fScaleY, cx * m_fScaleY, x, y);
        if (needsSkewMatrix) {
            // A skewX of 45 degrees has a tangent of 1, so a point moves right by its own height.
            CCAffineTransform skew = CCAffineTransformMake(1.0f, std::tan(CC_DEGREES_TO_RADIANS(m_fSkewY)),
                                                           std::tan(CC_DEGREES_TO_RADIANS(m_fSkewX)), 1.0f, 0.0f, 0.0f);
            // The skew comes first in the concatenation and so acts on the node's points before
            // scale, rotation and position. The anchor shift is then applied in front of both.
            m_sTransform = CCAffineTransformConcat(skew, m_sTransform);
            if (!m_obAnchorPointInPoints.equals(CCPointZero))
                m_sTransform =
                    CCAffineTransformTranslate(m_sTransform, -m_obAnchorPointInPoints.x, -m_obAnchorPointInPoints.y);
        }
        m_bTransformDirty = false;
    }
    return m_sTransform;
}

CCAffineTransform CCNode::parentToNodeTransform()
{
    // The inverse has a flag of its own, since reading nodeToParentTransform clears just the other
    // one and the cached inverse would look current.
    if (m_bInverseDirty || m_bTransformDirty) {
        m_sInverse = CCAffineTransformInvert(nodeToParentTransform());
        m_bInverseDirty = false;
    }
    return m_sInverse;
}

// Applies the node's own matrix first, then those of its parents up to the root. The product is
// not cached, so the cost grows with the depth of the tree.
CCAffineTransform CCNode::nodeToWorldTransform()
{
    CCAffineTransform t = nodeToParentTransform();
    for (CCNode* p = m_pParent; p; p = p->getParent()) t = CCAffineTransformConcat(t, p->nodeToParentTransform());
    return t;
}

// Inverted anew on each call. A scale of 0 on the node or an ancestor has no inverse, so
// conversions into node space need non-zero scales along the way.
CCAffineTransform CCNode::worldToNodeTransform() { return CCAffineTransformInvert(nodeToWorldTransform()); }

CCPoint CCNode::convertToNodeSpace(const CCPoint& worldPoint)
{
    return CCPointApplyAffineTransform(worldPoint, worldToNodeTransform());
}

CCPoint CCNode::convertToWorldSpace(const CCPoint& nodePoint)
{
    return CCPointApplyAffineTransform(nodePoint, nodeToWorldTransform());
}

// Measures from the anchor instead of the lower-left corner: node point (70, 30) with anchor
// offset (50, 25) gives (20, 5).
CCPoint CCNode::convertToNodeSpaceAR(const CCPoint& worldPoint)
{
    return convertToNodeSpace(worldPoint) - m_obAnchorPointInPoints;
}

// The offset is added before converting, because it is in node units and must be scaled and
// rotated with the point.
CCPoint CCNode::convertToWorldSpaceAR(const CCPoint& nodePoint)
{
    return convertToWorldSpace(nodePoint + m_obAnchorPointInPoints);
}

CCPoint CCNode::convertTouchToNodeSpace(CCTouch* touch)
{
    // A null touch gives (0, 0).
    return touch ? convertToNodeSpace(touch->getLocation()) : CCPointZero;
}

CCPoint CCNode::convertTouchToNodeSpaceAR(CCTouch* touch)
{
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : CCPointZero;
}

// ---- CCNodeRGBA ----

CCNodeRGBA::CCNodeRGBA() {}

namespace rgba_cascade {

// Without cascading, the displayed value equals the requested one and the children are left alone.
// With it, a cascading parent's displayed opacity is looked up, or 255 taken, and the update goes
// through the node's virtual method, so that a subclass override takes part.
void setOpacity(CCNode* node, GLubyte& real, GLubyte& displayed, bool cascade, GLubyte opacity)
{
    displayed = real = opacity;
    CCDirector::markDirty();
    if (!cascade) return;
    GLubyte parentOpacity = 255;
    CCRGBAProtocol* parent = dynamic_cast<CCRGBAProtocol*>(node->getParent());
    if (parent && parent->isCascadeOpacityEnabled()) parentOpacity = parent->getDisplayedOpacity();
    if (auto* self = dynamic_cast<CCRGBAProtocol*>(node)) self->updateDisplayedOpacity(parentOpacity);
}

void updateDisplayedOpacity(CCNode* node, GLubyte real, GLubyte& displayed, bool cascade, GLubyte parentOpacity)
{
    // Scales by the parent's share and drops the fraction: 200 under a parent at 128 gives 100.
    // The node's own value is updated even when cascading is off; the flag decides whether it is
    // passed on.
    displayed = (GLubyte)(real * parentOpacity / 255.0);
    CCDirector::markDirty();
    CCArray* children = node->getChildren();
    if (!cascade || !children) return;
    // Walks the live list, so an updateDisplayedOpacity override must not add or remove children.
    // A child without the colour protocol is passed over, and its subtree with it.
    for (CCObject* o : children->getVector())
        if (auto* item = dynamic_cast<CCRGBAProtocol*>(o)) item->updateDisplayedOpacity(displayed);
}

// Works like setOpacity, with white as the neutral value when the parent does not cascade.
void setColor(CCNode* node, ccColor3B& real, ccColor3B& displayed, bool cascade, const ccColor3B& color)
{
    displayed = real = color;
    CCDirector::markDirty();
    if (!cascade) return;
    ccColor3B parentColor = ccWHITE;
    CCRGBAProtocol* parent = dynamic_cast<CCRGBAProtocol*>(node->getParent());
    if (parent && parent->isCascadeColorEnabled()) parentColor = parent->getDisplayedColor();
    if (auto* self = dynamic_cast<CCRGBAProtocol*>(node)) self->updateDisplayedColor(parentColor);
}

void updateDisplayedColor(CCNode* node, const ccColor3B& real, ccColor3B& displayed, bool cascade,
                          const ccColor3B& parentColor)
{
    // Each channel is scaled by itself: (255, 128, 0) under a parent of (128, 255, 255) shows as
    // (128, 128, 0).
    displayed.r = (GLubyte)(real.r * parentColor.r / 255.0);
    displayed.g = (GLubyte)(real.g * parentColor.g / 255.0);
    displayed.b = (GLubyte)(real.b * parentColor.b / 255.0);
    CCDirector::markDirty();
    CCArray* children = node->getChildren();
    if (!cascade || !children) return;
    for (CCObject* o : children->getVector())
        if (auto* item = dynamic_cast<CCRGBAProtocol*>(o)) item->updateDisplayedColor(displayed);
}

}  // namespace rgba_cascade

// The fields are set directly, without going through the cascade, so children keep what they
// display.
bool CCNodeRGBA::init()
{
    if (!CCNode::init()) return false;
    _displayedOpacity = _realOpacity = 255;
    _displayedColor = _realColor = ccWHITE;
    _cascadeOpacityEnabled = _cascadeColorEnabled = false;
    return true;
}

CCNodeRGBA* CCNodeRGBA::create()
{
    CCNodeRGBA* n = new CCNodeRGBA();
    if (n->init()) {
        n->autorelease();
        return n;
    }
    delete n;
    return nullptr;
}

// Storage lives in this class and the logic in the helper, which CCLayerRGBA shares although it
// does not derive from this class.
void CCNodeRGBA::setOpacity(GLubyte opacity)
{
    rgba_cascade::setOpacity(this, _realOpacity, _displayedOpacity, _cascadeOpacityEnabled, opacity);
}

void CCNodeRGBA::updateDisplayedOpacity(GLubyte parentOpacity)
{
    rgba_cascade::updateDisplayedOpacity(this, _realOpacity, _displayedOpacity, _cascadeOpacityEnabled, parentOpacity);
}

void CCNodeRGBA::setColor(const ccColor3B& color)
{
    rgba_cascade::setColor(this, _realColor, _displayedColor, _cascadeColorEnabled, color);
}

// Called by a cascading parent; _realColor stays untouched, so repeated updates do not darken the
// node step by step.
void CCNodeRGBA::updateDisplayedColor(const ccColor3B& parentColor)
{
    rgba_cascade::updateDisplayedColor(this, _realColor, _displayedColor, _cascadeColorEnabled, parentColor);
}

NS_CC_END
