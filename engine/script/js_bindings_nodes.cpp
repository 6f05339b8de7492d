// Script bindings of the scene graph: cc.Node and its kinds (layers, scenes,
// sprites, labels), node proxies with one script object per native node, and
// script timers.
#include <js/Array.h>
#include <js/Conversions.h>
#include <js/PropertyAndElement.h>
#include <js/PropertySpec.h>

#include <algorithm>
#include <vector>

#include "base/CCArray.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"
#include "actions/CCAction.h"
#include "labels/CCLabelTTF.h"
#include "nodes/CCLayer.h"
#include "nodes/CCNode.h"
#include "nodes/CCScene.h"
#include "sprites/CCSprite.h"
#include "sprites/CCTexture2D.h"
#include "sprites/CCTextureCache.h"
#include "script/ScriptingCore.h"
#include "script/js_bindings_core.h"
#include "script/jsb_cocos2dx.h"

using namespace cocos2d;

namespace jsb {

namespace {

// Turns script calls into calls on cocos2d-x nodes and hands the results back as script values. A
// native takes the node behind the script's this, converts and checks its arguments, acts on the
// node, and wraps a node it returns through proxyForNode, which uses kindOf to pick the prototype
// for a new proxy. Timers stand apart: scheduleTimer puts a ScriptTimer on a shared list and into
// the engine's scheduler, whose ticks call back into the script until stop() takes the timer off
// both. registerNodeClasses has to run before registerTimerMethods, which extends the Node
// prototype that the former creates.
ProtoKind kindOf(CCNode* node)
{
    // The order matters: CCLabelTTF derives from CCSprite and CCLayerColor from CCLayer, so the
    // derived class is tested before its base. Were CCSprite tested first, a label would get the
    // sprite prototype and lose setString. A class without a kind of its own takes that of its
    // nearest listed base.
    if (dynamic_cast<CCLabelTTF*>(node)) return ProtoKind::LabelTTF;
    if (dynamic_cast<CCSprite*>(node)) return ProtoKind::Sprite;
    if (dynamic_cast<CCLayerColor*>(node)) return ProtoKind::LayerColor;
    if (dynamic_cast<CCLayer*>(node)) return ProtoKind::Layer;
    if (dynamic_cast<CCScene*>(node)) return ProtoKind::Scene;
    return ProtoKind::Node;
}

// A null node becomes script null and counts as success, so a lookup that finds nothing is no
// error. False is returned when no proxy could be made, which the calling native passes on to the
// engine as a failure.
bool setNodeResult(JSContext* cx, const JS::CallArgs& args, CCNode* node)
{
    if (!node) {
        args.rval().setNull();
        return true;
    }
    JSObject* proxy = proxyForNode(cx, node);
    if (!proxy) return false;
    args.rval().setObject(*proxy);
    return true;
}

// Takes the outcome of newPoint, newSize, newColor or newRect directly: a null object means that
// making it failed, and the native then reports failure instead of returning a value. The raw
// pointer goes into the rooted return slot at once, before anything else can allocate.
bool setObjectResult(const JS::CallArgs& args, JSObject* obj)
{
    if (!obj) return false;
    args.rval().setObject(*obj);
    return true;
}

// ---- script timers -------------------------------------------------------

// Calls a script function on a node's behalf at an interval. Timers belong to
// the runtime that made them and stop when it is torn down or when their node
// is gone.
class ScriptTimer : public CCObject {
public:
    // Hands the function and the proxy, as its this value, to ScriptingCore and keeps only the
    // handle. The proxy is also how tick() later finds out whether the node still exists.
    ScriptTimer(JS::HandleObject nodeProxy, JS::HandleValue fn, bool once) : m_once(once)
    {
        JS::RootedValue thisVal(ScriptingCore::getInstance()->getGlobalContext(), JS::ObjectValue(*nodeProxy));
        m_handle = ScriptingCore::getInstance()->keepCallback(fn, thisVal);
        m_node = dynamic_cast<CCNode*>(nativeOf(nodeProxy.get()));
    }
    // Gives back what keepCallback took in the constructor. This runs when the last reference
    // goes, which may be some time after stop().
    ~ScriptTimer() override { ScriptingCore::getInstance()->dropCallback(m_handle); }

    void tick(float dt);
    void stop();
    bool matches(JSContext* cx, CCNode* node, JS::HandleValue fn) const;
    CCNode* node() const { return m_node; }

private:
    ScriptingCore::CallbackHandle m_handle;
    // Not retained, and only ever compared with other pointers. Don't call through it, since the
    // node may be destroyed before the timer is; tick() asks the proxy instead.
    CCNode* m_node = nullptr;
    bool m_once;
};

// The live timers of all nodes. Each entry stands for the reference that new gave the timer, and
// stop() is what removes the entry and gives that reference up.
std::vector<ScriptTimer*>& timers()
{
    static std::vector<ScriptTimer*> list;
    return list;
}

// Ends the timer for good: off the list, out of the scheduler, and its creating reference handed
// to the autorelease pool. The object therefore stays valid for callers further up the stack.
void ScriptTimer::stop()
{
    auto& list = timers();
    auto it = std::find(list.begin(), list.end(), this);
    // Makes a second stop() harmless. A one-shot timer whose callback unschedules it is stopped
    // there and again at the end of tick(), and without this test the reference would be given up
    // twice.
    if (it == list.end()) return;
    list.erase(it);
    CCDirector::sharedDirector()->getScheduler()->unscheduleAllForTarget(this);
    // Possibly inside this timer's own tick: let the frame finish with it.
    autorelease();
}

// Called by the scheduler. It first makes sure that there is still a runtime and a node to work
// for, and otherwise stops the timer without calling the script.
void ScriptTimer::tick(float dt)
{
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    if (!cx) {
        stop();
        return;
    }
    // The node is alive while its proxy (the callback's this) still points at it.
    JS::RootedValue fn(cx), self(cx);
    if (!core->callbackParts(m_handle, &fn, &self) || !nativeOf(self)) {
        stop();
        return;
    }
    // The callback may unschedule this very timer. The extra reference keeps the object alive
    // until m_once has been read and stop() has returned.
    retain();
    JS::RootedValueArray<1> argv(cx);
    argv[0].setDouble(dt);
    core->invokeCallback(m_handle, argv);
    // The scheduler dropping a finished one-shot would not take it off the list, so the timer has
    // to end itself here, after the callback has run.
    if (m_once) stop();
    release();
}

// Decides whether an unschedule call means this timer. The node has to be the same, and then
// either no function was given or it is the kept one.
bool ScriptTimer::matches(JSContext* cx, CCNode* node, JS::HandleValue fn) const
{
    if (node != m_node) return false;
    // An undefined function stands for all timers of the node, so node.unschedule() without an
    // argument stops each of them.
    if (fn.isUndefined()) return true;
    JS::RootedValue kept(cx), self(cx);
    // Compares identity, not source text: two separately written functions with the same body
    // don't match, so a script has to keep the function it scheduled in order to unschedule it.
    return ScriptingCore::getInstance()->callbackParts(m_handle, &kept, &self) && kept == fn;
}

// Stops the timers of one node, or those of all nodes when the argument is null.
void stopAllTimers(CCNode* node)
{
    // Loops over a copy because stop() erases from the real list, which would invalidate the
    // iteration. The copied pointers remain usable, as stop() defers the release to the
    // autorelease pool.
    std::vector<ScriptTimer*> copy = timers();
    for (ScriptTimer* t : copy)
        if (!node || t->node() == node) t->stop();
}

// ---- cc.Node ---------------------------------------------------------------

#define NODE_NATIVE(name, Type)                            \
    bool name(JSContext* cx, unsigned argc, JS::Value* vp) \
    {                                                      \
        JS::CallArgs args = JS::CallArgsFromVp(argc, vp);  \
        args.rval().setUndefined();                        \
        Type* node = thisAs<Type>(cx, args);               \
        if (!node) return true; /* an inert proxy does nothing */

// Closes the function body that NODE_NATIVE opens, so the two must be used as a pair. Reaching it
// means success, and the result is undefined unless the body has set another.
#define NODE_NATIVE_END \
    return true;        \
    }

NODE_NATIVE(node_getChildByTag, CCNode)
int tag;
// args.get() yields undefined for an argument that was not passed, whereas args[i] must only be
// used after a check of args.length(). The natives below keep to this.
if (!toInt(cx, args.get(0), &tag)) return false;
return setNodeResult(cx, args, node->getChildByTag(tag));
NODE_NATIVE_END

NODE_NATIVE(node_getChildren, CCNode)
JS::RootedObject array(cx, JS::NewArrayObject(cx, 0));
// The array is a fresh one for each call, so a script may sort or shorten it without touching the
// node's children.
if (!array) return false;
CCArray* children = node->getChildren();
// A node that never had a child may have no array at all, which counts as zero children and gives
// an empty script array.
unsigned int count = children ? children->count() : 0;
for (unsigned int i = 0; i < count; ++i) {
    CCNode* child = dynamic_cast<CCNode*>(children->objectAtIndex(i));
    JS::RootedValue v(cx);
    if (child) {
        JSObject* proxy = proxyForNode(cx, child);
        if (!proxy) return false;
        v.setObject(*proxy);
    }
    // An entry that is not a CCNode is stored as undefined rather than skipped, so script indexes
    // agree with the native ones.
    if (!JS_SetElement(cx, array, i, v)) return false;
}
args.rval().setObject(*array);
NODE_NATIVE_END

NODE_NATIVE(node_getChildrenCount, CCNode)
args.rval().setInt32(static_cast<int32_t>(node->getChildrenCount()));
NODE_NATIVE_END

NODE_NATIVE(node_getParent, CCNode)
return setNodeResult(cx, args, node->getParent());
NODE_NATIVE_END

NODE_NATIVE(node_addChild, CCNode)
CCNode* child = nativeAs<CCNode>(args.get(0));
if (!child) {
    JS_ReportErrorASCII(cx, "addChild needs a live node");
    return false;
}
// cocos2d-x asserts that an added child has no parent. Checking here turns the mistake into an
// exception the script can catch; to move a node, the script removes it from its old parent first.
if (child->getParent()) {
    JS_ReportErrorASCII(cx, "addChild: the node already has a parent");
    return false;
}
if (child == node) {
    JS_ReportErrorASCII(cx, "addChild: a node cannot be its own child");
    return false;
}
// Order and tag default to what the child already has: addChild(child, 5) sets the order to 5 and
// leaves the tag alone. Both are converted before the child is added, so a bad argument leaves the
// tree unchanged.
int z = child->getZOrder(), tag = child->getTag();
if (args.length() > 1 && !toInt(cx, args[1], &z)) return false;
if (args.length() > 2 && !toInt(cx, args[2], &tag)) return false;
node->addChild(child, z, tag);
NODE_NATIVE_END

NODE_NATIVE(node_removeChild, CCNode)
CCNode* child = nativeAs<CCNode>(args.get(0));
// Cleanup, which stops the child's actions and native selectors, is on when the argument is left
// out. An undefined that is passed explicitly counts as an argument and converts to false.
bool cleanup = args.length() > 1 ? JS::ToBoolean(args[1]) : true;
// Something that is not a live node, or a node under a different parent, is ignored without an
// error.
if (child && child->getParent() == node) node->removeChild(child, cleanup);
NODE_NATIVE_END

NODE_NATIVE(node_removeChildByTag, CCNode)
int tag;
if (!toInt(cx, args.get(0), &tag)) return false;
bool cleanup = args.length() > 1 ? JS::ToBoolean(args[1]) : true;
node->removeChildByTag(tag, cleanup);
NODE_NATIVE_END

NODE_NATIVE(node_removeAllChildren, CCNode)
bool cleanup = args.length() > 0 ? JS::ToBoolean(args[0]) : true;
node->removeAllChildrenWithCleanup(cleanup);
NODE_NATIVE_END

NODE_NATIVE(node_removeFromParent, CCNode)
bool cleanup = args.length() > 0 ? JS::ToBoolean(args[0]) : true;
node->removeFromParentAndCleanup(cleanup);
NODE_NATIVE_END

NODE_NATIVE(node_getPosition, CCNode)
const CCPoint& p = node->getPosition();
return setObjectResult(args, newPoint(cx, p.x, p.y));
NODE_NATIVE_END

NODE_NATIVE(node_setPosition, CCNode)
CCPoint p;
if (!pointFromArgs(cx, args, 0, &p)) return false;
node->setPosition(p);
NODE_NATIVE_END

NODE_NATIVE(node_getPositionX, CCNode)
args.rval().setDouble(node->getPositionX());
NODE_NATIVE_END

NODE_NATIVE(node_getPositionY, CCNode)
args.rval().setDouble(node->getPositionY());
NODE_NATIVE_END

NODE_NATIVE(node_setPositionX, CCNode)
double v;
if (!toNumber(cx, args.get(0), &v)) return false;
node->setPositionX(static_cast<float>(v));
NODE_NATIVE_END

NODE_NATIVE(node_setPositionY, CCNode)
double v;
if (!toNumber(cx, args.get(0), &v)) return false;
node->setPositionY(static_cast<float>(v));
NODE_NATIVE_END

NODE_NATIVE(node_getAnchorPoint, CCNode)
const CCPoint& p = node->getAnchorPoint();
return setObjectResult(args, newPoint(cx, p.x, p.y));
NODE_NATIVE_END

NODE_NATIVE(node_setAnchorPoint, CCNode)
CCPoint p;
if (!pointFromArgs(cx, args, 0, &p)) return false;
node->setAnchorPoint(p);
NODE_NATIVE_END

NODE_NATIVE(node_isVisible, CCNode)
args.rval().setBoolean(node->isVisible());
NODE_NATIVE_END

NODE_NATIVE(node_setVisible, CCNode)
node->setVisible(JS::ToBoolean(args.get(0)));
NODE_NATIVE_END

NODE_NATIVE(node_getRotation, CCNode)
args.rval().setDouble(node->getRotation());
NODE_NATIVE_END

NODE_NATIVE(node_setRotation, CCNode)
double v;
if (!toNumber(cx, args.get(0), &v)) return false;
node->setRotation(static_cast<float>(v));
NODE_NATIVE_END

NODE_NATIVE(node_getScale, CCNode)
args.rval().setDouble(node->getScale());
NODE_NATIVE_END

NODE_NATIVE(node_setScale, CCNode)
double sx, sy;
// One argument scales both axes, two scale them separately: setScale(2) gives 2 and 2, setScale(2,
// 3) gives 2 and 3. Both are converted before either is set, so a failure never leaves the node
// half scaled.
if (!toNumber(cx, args.get(0), &sx)) return false;
sy = sx;
if (args.length() > 1 && !toNumber(cx, args[1], &sy)) return false;
node->setScaleX(static_cast<float>(sx));
node->setScaleY(static_cast<float>(sy));
NODE_NATIVE_END

NODE_NATIVE(node_getScaleX, CCNode)
args.rval().setDouble(node->getScaleX());
NODE_NATIVE_END

NODE_NATIVE(node_getScaleY, CCNode)
args.rval().setDouble(node->getScaleY());
NODE_NATIVE_END

NODE_NATIVE(node_setScaleX, CCNode)
double v;
if (!toNumber(cx, args.get(0), &v)) return false;
node->setScaleX(static_cast<float>(v));
NODE_NATIVE_END

NODE_NATIVE(node_setScaleY, CCNode)
double v;
if (!toNumber(cx, args.get(0), &v)) return false;
node->setScaleY(static_cast<float>(v));
NODE_NATIVE_END

NODE_NATIVE(node_getOpacity, CCNode)
auto* rgba = dynamic_cast<CCRGBAProtocol*>(node);
// Opacity and colour belong to CCRGBAProtocol, which not every node implements. One without it
// reports 255, and white in getColor, while the setters leave it as it is.
args.rval().setInt32(rgba ? rgba->getOpacity() : 255);
NODE_NATIVE_END

NODE_NATIVE(node_setOpacity, CCNode)
double v;
if (!toNumber(cx, args.get(0), &v)) return false;
// Clamped before the cast, because converting a double outside the range of a byte is undefined in
// C++. 300 becomes 255, -5 becomes 0, and 127.9 is cut to 127. In this argument order a NaN would
// come out as 0.
v = std::min(255.0, std::max(0.0, v));
if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(node)) rgba->setOpacity(static_cast<GLubyte>(v));
NODE_NATIVE_END

NODE_NATIVE(node_getColor, CCNode)
auto* rgba = dynamic_cast<CCRGBAProtocol*>(node);
return setObjectResult(args, newColor(cx, rgba ? rgba->getColor() : ccc3(255, 255, 255)));
NODE_NATIVE_END

NODE_NATIVE(node_setColor, CCNode)
ccColor3B c;
if (!colorFromArgs(cx, args, 0, &c)) return false;
if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(node)) rgba->setColor(c);
NODE_NATIVE_END

NODE_NATIVE(node_getContentSize, CCNode)
const CCSize& s = node->getContentSize();
return setObjectResult(args, newSize(cx, s.width, s.height));
NODE_NATIVE_END

NODE_NATIVE(node_setContentSize, CCNode)
CCSize s;
// Accepts two numbers or a single size value. With fewer than two arguments the first one has to
// be something sizeFromValue can read.
if (args.length() >= 2) {
    double w, h;
    if (!toNumber(cx, args[0], &w) || !toNumber(cx, args[1], &h)) return false;
    s = CCSize(static_cast<float>(w), static_cast<float>(h));
} else if (!sizeFromValue(cx, args.get(0), &s)) {
    return false;
}
node->setContentSize(s);
NODE_NATIVE_END

NODE_NATIVE(node_boundingBox, CCNode)
return setObjectResult(args, newRect(cx, node->boundingBox()));
NODE_NATIVE_END

NODE_NATIVE(node_getTag, CCNode)
args.rval().setInt32(node->getTag());
NODE_NATIVE_END

NODE_NATIVE(node_setTag, CCNode)
int tag;
if (!toInt(cx, args.get(0), &tag)) return false;
node->setTag(tag);
NODE_NATIVE_END

NODE_NATIVE(node_getZOrder, CCNode)
args.rval().setInt32(node->getZOrder());
NODE_NATIVE_END

NODE_NATIVE(node_setZOrder, CCNode)
int z;
if (!toInt(cx, args.get(0), &z)) return false;
// The parent keeps its children in drawing order, so it has to make the change itself in order to
// sort again. A node without a parent just stores the value for later.
if (node->getParent())
    node->getParent()->reorderChild(node, z);
else
    node->setZOrder(z);
NODE_NATIVE_END

NODE_NATIVE(node_isRunning, CCNode)
args.rval().setBoolean(node->isRunning());
NODE_NATIVE_END

NODE_NATIVE(node_runAction, CCNode)
CCAction* action = nativeAs<CCAction>(args.get(0));
if (!action) {
    JS_ReportErrorASCII(cx, "runAction needs an action");
    return false;
}
// An action holds one target and one progress, so running it twice at once would mix the two up.
// One that has finished, or that has no target, may be run again.
if (action->getTarget() && !action->isDone()) {
    JS_ReportErrorASCII(cx, "runAction: the action is already running");
    return false;
}
node->runAction(action);
// Returns the script's own action object, so that a call can start an action and keep it for
// stopAction in one expression.
args.rval().set(args[0]);
NODE_NATIVE_END

NODE_NATIVE(node_stopAllActions, CCNode)
node->stopAllActions();
NODE_NATIVE_END

NODE_NATIVE(node_stopAction, CCNode)
if (CCAction* action = nativeAs<CCAction>(args.get(0))) node->stopAction(action);
NODE_NATIVE_END

NODE_NATIVE(node_getNumberOfRunningActions, CCNode)
args.rval().setInt32(static_cast<int32_t>(node->numberOfRunningActions()));
NODE_NATIVE_END

NODE_NATIVE(node_convertToNodeSpace, CCNode)
CCPoint p;
if (!pointFromArgs(cx, args, 0, &p)) return false;
CCPoint r = node->convertToNodeSpace(p);
return setObjectResult(args, newPoint(cx, r.x, r.y));
NODE_NATIVE_END

NODE_NATIVE(node_convertToWorldSpace, CCNode)
CCPoint p;
if (!pointFromArgs(cx, args, 0, &p)) return false;
CCPoint r = node->convertToWorldSpace(p);
return setObjectResult(args, newPoint(cx, r.x, r.y));
NODE_NATIVE_END

bool scheduleTimer(JSContext* cx, const JS::CallArgs& args, bool once)
{
    args.rval().setUndefined();
    CCNode* node = thisAs<CCNode>(cx, args);
    if (!node) return true;
    if (!args.get(0).isObject() || !JS::IsCallable(&args[0].toObject())) {
        JS_ReportErrorASCII(cx, "schedule needs a function");
        return false;
    }
    double interval = 0;
    // Converted before the timer is created, so that a failure here leaves nothing behind to free.
    if (args.length() > 1 && !toNumber(cx, args[1], &interval)) return false;
    JS::RootedObject self(cx, &args.thisv().toObject());
    auto* timer = new ScriptTimer(self, args[0], once);  // owned by the timer list
    // Listed before it is scheduled, since stop() does nothing for a timer that is not on the
    // list.
    timers().push_back(timer);
    // A negative interval counts as 0, with which the scheduler ticks once per frame.
    float seconds = static_cast<float>(std::max(0.0, interval));
    // An interval of 2 ticks every 2 seconds with no extra delay for schedule; for scheduleOnce it
    // means 0 repeats after a delay of 2 seconds, thus a single tick. The scheduler's target is
    // the timer and not the node, and it starts unpaused, so pausing the node's own selectors does
    // not hold it back.
    CCDirector::sharedDirector()->getScheduler()->scheduleSelector(schedule_selector(ScriptTimer::tick), timer, seconds,
                                                                   once ? 0u : kCCRepeatForever, once ? seconds : 0.f,
                                                                   false);
    return true;
}

bool node_schedule(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return scheduleTimer(cx, JS::CallArgsFromVp(argc, vp), false);
}

bool node_scheduleOnce(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return scheduleTimer(cx, JS::CallArgsFromVp(argc, vp), true);
}

NODE_NATIVE(node_unschedule, CCNode)
std::vector<ScriptTimer*> copy = timers();
for (ScriptTimer* t : copy)
    if (t->matches(cx, node, args.get(0))) t->stop();
NODE_NATIVE_END

NODE_NATIVE(node_unscheduleAllCallbacks, CCNode)
stopAllTimers(node);
NODE_NATIVE_END

const JSFunctionSpec kNodeMethods[] = {JS_FN("getChildByTag", node_getChildByTag, 1, 0),
                                       JS_FN("getChildren", node_getChildren, 0, 0),
                                       JS_FN("getChildrenCount", node_getChildrenCount, 0, 0),
                                       JS_FN("getParent", node_getParent, 0, 0),
                                       JS_FN("addChild", node_addChild, 3, 0),
                                       JS_FN("removeChild", node_removeChild, 2, 0),
                                       JS_FN("removeChildByTag", node_removeChildByTag, 2, 0),
                                       JS_FN("removeAllChildren", node_removeAllChildren, 1, 0),
                                       JS_FN("removeFromParent", node_removeFromParent, 1, 0),
                                       JS_FN("getPosition", node_getPosition, 0, 0),
                                       JS_FN("setPosition", node_setPosition, 2, 0),
                                       JS_FN("getPositionX", node_getPositionX, 0, 0),
                                       JS_FN("getPositionY", node_getPositionY, 0, 0),
                                       JS_FN("setPositionX", node_setPositionX, 1, 0),
                                       JS_FN("setPositionY", node_setPositionY, 1, 0),
                                       JS_FN("getAnchorPoint", node_getAnchorPoint, 0, 0),
                                       JS_FN("setAnchorPoint", node_setAnchorPoint, 2, 0),
                                       JS_FN("isVisible", node_isVisible, 0, 0),
                                       JS_FN("setVisible", node_setVisible, 1, 0),
                                       JS_FN("getRotation", node_getRotation, 0, 0),
                                       JS_FN("setRotation", node_setRotation, 1, 0),
                                       JS_FN("getScale", node_getScale, 0, 0),
                                       JS_FN("setScale", node_setScale, 2, 0),
                                       JS_FN("getScaleX", node_getScaleX, 0, 0),
                                       JS_FN("getScaleY", node_getScaleY, 0, 0),
                                       JS_FN("setScaleX", node_setScaleX, 1, 0),
                                       JS_FN("setScaleY", node_setScaleY, 1, 0),
                                       JS_FN("getOpacity", node_getOpacity, 0, 0),
                                       JS_FN("setOpacity", node_setOpacity, 1, 0),
                                       JS_FN("getColor", node_getColor, 0, 0),
                                       JS_FN("setColor", node_setColor, 3, 0),
                                       JS_FN("getContentSize", node_getContentSize, 0, 0),
                                       JS_FN("setContentSize", node_setContentSize, 2, 0),
                                       JS_FN("boundingBox", node_boundingBox, 0, 0),
                                       JS_FN("getBoundingBox", node_boundingBox, 0, 0),
                                       JS_FN("getTag", node_getTag, 0, 0),
                                       JS_FN("setTag", node_setTag, 1, 0),
                                       JS_FN("getZOrder", node_getZOrder, 0, 0),
                                       JS_FN("setZOrder", node_setZOrder, 1, 0),
                                       JS_FN("isRunning", node_isRunning, 0, 0),
                                       JS_FN("runAction", node_runAction, 1, 0),
                                       JS_FN("stopAllActions", node_stopAllActions, 0, 0),
                                       JS_FN("stopAction", node_stopAction, 1, 0),
                                       JS_FN("getNumberOfRunningActions", node_getNumberOfRunningActions, 0, 0),
                                       JS_FN("convertToNodeSpace", node_convertToNodeSpace, 2, 0),
                                       JS_FN("convertToWorldSpace", node_convertToWorldSpace, 2, 0),
                                       JS_FS_END};

// Kept apart from kNodeMethods because registerTimerMethods adds these in a separate registration
// step.
const JSFunctionSpec kTimerMethods[] = {JS_FN("schedule", node_schedule, 2, 0),
                                        JS_FN("scheduleOnce", node_scheduleOnce, 2, 0),
                                        JS_FN("unschedule", node_unschedule, 1, 0),
                                        JS_FN("unscheduleAllCallbacks", node_unscheduleAllCallbacks, 0, 0), JS_FS_END};

// ---- factories ----------------------------------------------------------

bool node_create(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // create() returns an autoreleased node, so something native, such as a parent, has to retain
    // it if it is to outlive the pool. The same goes for the other factories.
    return setNodeResult(cx, args, CCNode::create());
}

bool layer_create(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    return setNodeResult(cx, args, CCLayer::create());
}

bool scene_create(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    return setNodeResult(cx, args, CCScene::create());
}

// cc.LayerColor.create(color4 {r, g, b, a}, width, height)
bool layerColor_create(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // Without arguments the layer is opaque black.
    ccColor3B c = {0, 0, 0};
    double a = 255;
    if (args.length() > 0) {
        if (!colorFromArgs(cx, args, 0, &c)) return false;
        JS::RootedObject obj(cx, args[0].isObject() ? &args[0].toObject() : nullptr);
        JS::RootedValue av(cx);
        // Alpha is read separately because colorFromArgs fills only red, green and blue. An "a"
        // that is absent or not a number leaves the layer opaque at 255.
        if (obj && JS_GetProperty(cx, obj, "a", &av) && av.isNumber()) a = av.toNumber();
    }
    ccColor4B c4 = ccc4(c.r, c.g, c.b, static_cast<GLubyte>(std::min(255.0, std::max(0.0, a))));
    CCLayerColor* layer;
    // Width and height count only as a pair. With a colour and a width alone, the width is ignored
    // and the layer takes the window's size.
    if (args.length() >= 3) {
        double w, h;
        if (!toNumber(cx, args[1], &w) || !toNumber(cx, args[2], &h)) return false;
        layer = CCLayerColor::create(c4, static_cast<float>(w), static_cast<float>(h));
    } else {
        layer = CCLayerColor::create(c4);
    }
    return setNodeResult(cx, args, layer);
}

// cc.Sprite.create(file): null when the picture is missing.
bool sprite_create(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (args.length() == 0) return setNodeResult(cx, args, CCSprite::create());
    bool ok;
    std::string file = toStdString(cx, args[0], &ok);
    if (!ok) return false;
    return setNodeResult(cx, args, CCSprite::create(file.c_str()));
}

// sprite.setTexture(file): shows another picture; false when it is missing.
NODE_NATIVE(sprite_setTexture, CCSprite)
bool ok;
std::string file = toStdString(cx, args.get(0), &ok);
if (!ok) return false;
CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(file.c_str());
// When the picture cannot be loaded, the sprite keeps the one it shows and the script gets false.
if (texture) {
    node->setTexture(texture);
    CCSize size = texture->getContentSize();
    // Setting a texture does not change the part of it that is shown. Going from a 64 by 64
    // picture to one of 128 by 32 would keep the old rectangle, so it is reset to the whole new
    // picture, and the sprite's content size follows.
    node->setTextureRect(CCRect(0, 0, size.width, size.height));
}
args.rval().setBoolean(texture != nullptr);
NODE_NATIVE_END

NODE_NATIVE(sprite_setFlipX, CCSprite)
node->setFlipX(JS::ToBoolean(args.get(0)));
NODE_NATIVE_END

NODE_NATIVE(sprite_setFlipY, CCSprite)
node->setFlipY(JS::ToBoolean(args.get(0)));
NODE_NATIVE_END

const JSFunctionSpec kSpriteMethods[] = {JS_FN("setTexture", sprite_setTexture, 1, 0),
                                         JS_FN("setFlipX", sprite_setFlipX, 1, 0),
                                         JS_FN("setFlipY", sprite_setFlipY, 1, 0), JS_FS_END};

// cc.LabelTTF.create(text, font, size)
bool label_create(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // Starts as true because toStdString, which sets it, is skipped for arguments that were not
    // passed. The defaults are an empty text, Arial and size 24.
    bool ok = true;
    std::string text = args.length() > 0 ? toStdString(cx, args[0], &ok) : std::string();
    if (!ok) return false;
    std::string font = args.length() > 1 ? toStdString(cx, args[1], &ok) : std::string("Arial");
    if (!ok) return false;
    double size = 24;
    if (args.length() > 2 && !toNumber(cx, args[2], &size)) return false;
    return setNodeResult(cx, args, CCLabelTTF::create(text.c_str(), font.c_str(), static_cast<float>(size)));
}

NODE_NATIVE(label_setString, CCLabelTTF)
bool ok;
std::string text = toStdString(cx, args.get(0), &ok);
if (!ok) return false;
node->setString(text.c_str());
NODE_NATIVE_END

NODE_NATIVE(label_getString, CCLabelTTF)
return setString(cx, args.rval(), node->getString());
NODE_NATIVE_END

const JSFunctionSpec kLabelMethods[] = {JS_FN("setString", label_setString, 1, 0),
                                        JS_FN("getString", label_getString, 0, 0), JS_FS_END};

const JSFunctionSpec kNodeStatics[] = {JS_FN("create", node_create, 0, 0), JS_FS_END};
const JSFunctionSpec kLayerStatics[] = {JS_FN("create", layer_create, 0, 0), JS_FS_END};
const JSFunctionSpec kSceneStatics[] = {JS_FN("create", scene_create, 0, 0), JS_FS_END};
const JSFunctionSpec kLayerColorStatics[] = {JS_FN("create", layerColor_create, 3, 0), JS_FS_END};
const JSFunctionSpec kSpriteStatics[] = {JS_FN("create", sprite_create, 1, 0), JS_FS_END};
const JSFunctionSpec kLabelStatics[] = {JS_FN("create", label_create, 3, 0), JS_FS_END};

}  // namespace

JSObject* proxyForNode(JSContext* cx, CCNode* node)
{
    if (!node) return nullptr;
    ScriptingCore* core = ScriptingCore::getInstance();
    // Reusing the known proxy keeps identity: getParent() called twice gives objects that compare
    // equal with ===, and properties a script has put on a node are still there.
    if (JSObject* existing = core->findProxy(node)) return existing;
    JSObject* proxy = newNodeProxyObject(cx, node, kindOf(node));
    // Remembered only once it exists, so after a failed creation the next request simply tries
    // again. The kind was fixed at creation and is not worked out anew on later lookups.
    if (proxy) core->rememberProxy(node, proxy);
    return proxy;
}

void stopScriptTimers() { stopAllTimers(nullptr); }

void registerTimerMethods(JSContext* cx)
{
    // Adding to the Node prototype gives the timer methods to layers, scenes, sprites and labels
    // too, through inheritance. If there is no such prototype, nothing is defined.
    JS::RootedObject nodeProto(cx, getPrototype(ProtoKind::Node));
    if (nodeProto) JS_DefineFunctions(cx, nodeProto, kTimerMethods);
}

// Bases are defined before the classes derived from them, because each call needs its parent's
// prototype. Layer, LayerColor and Scene pass no methods of their own and rely on those inherited
// from Node.
void registerNodeClasses(JSContext* cx, JS::HandleObject cc)
{
    JS::RootedObject objectProto(cx, JS::GetRealmObjectPrototype(cx));
    JS::RootedObject nodeProto(cx,
                               defineClass(cx, cc, "Node", objectProto, kNodeMethods, kNodeStatics, ProtoKind::Node));
    // Without the Node prototype none of the other classes has anything to inherit from, so
    // registration ends here. A failed Layer costs only LayerColor, and the remaining classes are
    // still attempted.
    if (!nodeProto) return;
    JS::RootedObject layerProto(cx, defineClass(cx, cc, "Layer", nodeProto, nullptr, kLayerStatics, ProtoKind::Layer));
    if (layerProto) defineClass(cx, cc, "LayerColor", layerProto, nullptr, kLayerColorStatics, ProtoKind::LayerColor);
    defineClass(cx, cc, "Scene", nodeProto, nullptr, kSceneStatics, ProtoKind::Scene);
    defineClass(cx, cc, "Sprite", nodeProto, kSpriteMethods, kSpriteStatics, ProtoKind::Sprite);
    defineClass(cx, cc, "LabelTTF", nodeProto, kLabelMethods, kLabelStatics, ProtoKind::LabelTTF);
}

}  // namespace jsb
