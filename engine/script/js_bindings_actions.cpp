// Script bindings of the common actions. Each action a script creates is a
// proxy that owns one reference to the native action, so a script may keep an
// action and run it later; the reference goes when the proxy is collected or
// the runtime is torn down.
#include <js/Array.h>
#include <js/PropertyAndElement.h>
#include <js/PropertySpec.h>

#include <algorithm>
#include <memory>

#include "actions/CCActionComposite.h"
#include "actions/CCActionInstants.h"
#include "actions/CCActionMove.h"
#include "actions/CCActionTint.h"
#include "actions/CCActionTransform.h"
#include "base/CCArray.h"
#include "nodes/CCNode.h"
#include "script/ScriptingCore.h"
#include "script/js_bindings_core.h"
#include "script/jsb_cocos2dx.h"

using namespace cocos2d;

namespace jsb {

namespace {

// Common exit of the create functions and of reverse. A null native action is an ordinary result
// and reaches the script as null, not as an exception. Otherwise the new proxy takes a reference
// of its own, which keeps an autoreleased action alive after the pool drains. False means the
// proxy could not be made.
bool setActionResult(JSContext* cx, const JS::CallArgs& args, CCAction* action)
{
    if (!action) {
        args.rval().setNull();
        return true;
    }
    JSObject* proxy = newOwningProxy(cx, action, ProtoKind::Action);
    if (!proxy) return false;
    args.rval().setObject(*proxy);
    return true;
}

// Reads args[0] as seconds. A negative value becomes 0, so -2 gives 0. NaN also ends as 0, because
// std::max(0.0, d) keeps its first operand when the comparison is false; swapping the operands
// would let NaN through.
bool durationArg(JSContext* cx, const JS::CallArgs& args, float* out)
{
    double d;
    if (args.length() < 1 || !toNumber(cx, args[0], &d)) {
        // A missing argument leaves no exception pending, so one is raised here. A failed
        // conversion has already raised its own, which must not be replaced.
        if (!JS_IsExceptionPending(cx)) JS_ReportErrorASCII(cx, "a duration in seconds was expected");
        return false;
    }
    *out = static_cast<float>(std::max(0.0, d));
    return true;
}

// Resolves a script value to an action that may be nested in another. Plain objects and nodes fail
// the dynamic_cast and get the same error as null. The pointer is borrowed: it stays valid through
// the proxy's reference, so v must stay rooted until the caller has stored the action.
CCFiniteTimeAction* finiteAction(JSContext* cx, JS::HandleValue v)
{
    CCFiniteTimeAction* action = nativeAs<CCFiniteTimeAction>(v);
    if (!action) {
        JS_ReportErrorASCII(cx, "an action with a duration was expected");
        return nullptr;
    }
    // An endless action inside another would never let it finish.
    if (dynamic_cast<CCRepeatForever*>(action)) {
        JS_ReportErrorASCII(cx, "RepeatForever cannot be part of another action");
        return nullptr;
    }
    return action;
}

// Collects the actions of Sequence.create(a, b, ...) or Sequence.create([a, b]).
bool collectActions(JSContext* cx, const JS::CallArgs& args, CCArray* out)
{
    // A single object may be an array or just one action. If it is no array, control falls through
    // to the argument loop, so Sequence.create(a) works like a list of one.
    if (args.length() == 1 && args[0].isObject()) {
        JS::RootedObject obj(cx, &args[0].toObject());
        bool isArray = false;
        if (!JS::IsArrayObject(cx, obj, &isArray)) return false;
        if (isArray) {
            uint32_t length = 0;
            if (!JS::GetArrayLength(cx, obj, &length)) return false;
            for (uint32_t i = 0; i < length; ++i) {
                // The rooted item keeps the element's proxy, and so its action, alive until
                // addObject takes a reference. Reading an element can run a script getter, so the
                // array itself may not be relied on for that.
                JS::RootedValue item(cx);
                if (!JS_GetElement(cx, obj, i, &item)) return false;
                // Empty entries are skipped wherever they stand: [a, null, b] collects a and b.
                if (item.isNullOrUndefined()) continue;
                CCFiniteTimeAction* action = finiteAction(cx, item);
                if (!action) return false;
                out->addObject(action);
            }
            return true;
        }
    }
    for (unsigned i = 0; i < args.length(); ++i) {
        // A trailing null ends the list, as older scripts write it.
        if (args[i].isNullOrUndefined()) continue;
        CCFiniteTimeAction* action = finiteAction(cx, args[i]);
        if (!action) return false;
        out->addObject(action);
    }
    if (out->count() == 0) {
        JS_ReportErrorASCII(cx, "at least one action was expected");
        return false;
    }
    return true;
}

// The target starts at args[1] and may be two numbers or one object: create(1, 100, 50) and
// create(1, {x: 100, y: 50}) give the same action. The duration is checked first, so its error is
// the one reported when both are bad.
bool moveTo_create(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    float d;
    CCPoint p;
    if (!durationArg(cx, args, &d) || !pointFromArgs(cx, args, 1, &p)) return false;
    return setActionResult(cx, args, CCMoveTo::create(d, p));
}

// Takes the same arguments as moveTo_create, but the point is an offset from where the node
// stands, not a destination.
bool moveBy_create(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    float d;
    CCPoint p;
    if (!durationArg(cx, args, &d) || !pointFromArgs(cx, args, 1, &p)) return false;
    return setActionResult(cx, args, CCMoveBy::create(d, p));
}

// Shared by the two rotations. args.get(1) yields undefined when the argument is absent, where
// args[1] would index past the end.
bool angleArgs(JSContext* cx, const JS::CallArgs& args, float* d, float* angle)
{
    double a;
    if (!durationArg(cx, args, d) || !toNumber(cx, args.get(1), &a)) return false;
    *angle = static_cast<float>(a);
    return true;
}

bool rotateTo_create(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    float d, a;
    if (!angleArgs(cx, args, &d, &a)) return false;
    return setActionResult(cx, args, CCRotateTo::create(d, a));
}

bool rotateBy_create(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    float d, a;
    if (!angleArgs(cx, args, &d, &a)) return false;
    return setActionResult(cx, args, CCRotateBy::create(d, a));
}

// Shared by the two scalings. One factor serves both axes: create(1, 2) scales by 2 and 2, while
// create(1, 2, 3) scales by 2 and 3. The outputs sx and sy are written only after every conversion
// has succeeded.
bool scaleArgs(JSContext* cx, const JS::CallArgs& args, float* d, float* sx, float* sy)
{
    double x, y;
    if (!durationArg(cx, args, d) || !toNumber(cx, args.get(1), &x)) return false;
    // Must come before the optional third argument is read, since y has no other default.
    y = x;
    if (args.length() > 2 && !toNumber(cx, args[2], &y)) return false;
    *sx = static_cast<float>(x);
    *sy = static_cast<float>(y);
    return true;
}

bool scaleTo_create(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    float d, sx, sy;
    if (!scaleArgs(cx, args, &d, &sx, &sy)) return false;
    return setActionResult(cx, args, CCScaleTo::create(d, sx, sy));
}

bool scaleBy_create(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    float d, sx, sy;
    if (!scaleArgs(cx, args, &d, &sx, &sy)) return false;
    return setActionResult(cx, args, CCScaleBy::create(d, sx, sy));
}

bool fadeIn_create(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    float d;
    if (!durationArg(cx, args, &d)) return false;
    return setActionResult(cx, args, CCFadeIn::create(d));
}

bool fadeOut_create(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    float d;
    if (!durationArg(cx, args, &d)) return false;
    return setActionResult(cx, args, CCFadeOut::create(d));
}

// Opacity is clamped to 0..255 before the cast, because converting an out-of-range double to a
// byte is undefined. So 300 gives 255, -5 gives 0, and 127.9 is cut to 127.
bool fadeTo_create(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    float d;
    double o;
    if (!durationArg(cx, args, &d) || !toNumber(cx, args.get(1), &o)) return false;
    // The inner max also turns NaN into 0, as its first operand wins a false comparison.
    o = std::min(255.0, std::max(0.0, o));
    return setActionResult(cx, args, CCFadeTo::create(d, static_cast<GLubyte>(o)));
}

bool delayTime_create(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    float d;
    if (!durationArg(cx, args, &d)) return false;
    return setActionResult(cx, args, CCDelayTime::create(d));
}

// The order of the collected actions is the order in which they run. The array is autoreleased, so
// the early return needs no cleanup.
bool sequence_create(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    CCArray* actions = CCArray::create();
    if (!collectActions(cx, args, actions)) return false;
    return setActionResult(cx, args, CCSequence::create(actions));
}

// Collects its arguments as sequence_create does, but the actions run side by side.
bool spawn_create(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    CCArray* actions = CCArray::create();
    if (!collectActions(cx, args, actions)) return false;
    return setActionResult(cx, args, CCSpawn::create(actions));
}

// If the inner action is refused, the count is not converted, so the first exception stands. NaN
// and infinite counts arrive as 0 from toInt.
bool repeat_create(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    CCFiniteTimeAction* inner = finiteAction(cx, args.get(0));
    int times;
    if (!inner || !toInt(cx, args.get(1), &times)) return false;
    // Negative counts are raised to 0 before the cast; -1 would otherwise become 4294967295
    // repeats.
    return setActionResult(cx, args, CCRepeat::create(inner, static_cast<unsigned>(std::max(0, times))));
}

// Asks for CCActionInterval, which is narrower than what finiteAction accepts. Instant actions
// such as ScriptCallFunc have no length to repeat over and are refused, as is another
// RepeatForever.
bool repeatForever_create(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* inner = nativeAs<CCActionInterval>(args.get(0));
    if (!inner || dynamic_cast<CCRepeatForever*>(inner)) {
        JS_ReportErrorASCII(cx, "RepeatForever needs an action with a duration");
        return false;
    }
    return setActionResult(cx, args, CCRepeatForever::create(inner));
}

// A call to a script function as an instant action. The function gets the
// node the action runs on; `this` is the object given to create, if any.
class ScriptCallFunc : public CCActionInstant {
public:
    // Registers the function and its this value with ScriptingCore and returns an autoreleased
    // action, so the caller must retain it or wrap it in an owning proxy to keep it.
    static ScriptCallFunc* create(JS::HandleValue fn, JS::HandleValue thisObj)
    {
        auto* action = new ScriptCallFunc();
        ScriptingCore* core = ScriptingCore::getInstance();
        ScriptingCore::CallbackHandle handle = core->keepCallback(fn, thisObj);
        // The handle is shared between an action and its copies, and the deleter drops the
        // callback once, when the last of them dies. That last release can come from a proxy's
        // finalizer, so dropCallback may be called while inFinalizer() is true.
        action->m_callback = std::shared_ptr<ScriptingCore::CallbackHandle>(
            new ScriptingCore::CallbackHandle(handle), [](ScriptingCore::CallbackHandle* h) {
                ScriptingCore::getInstance()->dropCallback(*h);
                delete h;
            });
        action->autorelease();
        return action;
    }

    // Performs the call. The progress argument is ignored, since an instant action has no
    // intermediate states.
    void update(float) override
    {
        ScriptingCore* core = ScriptingCore::getInstance();
        JSContext* cx = core->getGlobalContext();
        if (!cx || !m_callback) return;
        // A callback of an earlier runtime is gone: nothing to call.
        JS::RootedValue fn(cx), self(cx);
        // The two parts are fetched only to test that the callback still exists; the call itself
        // goes through the handle.
        if (!core->callbackParts(*m_callback, &fn, &self)) return;
        JS::RootedValueArray<1> argv(cx);
        // Without a target or a proxy for it, argv[0] keeps its initial undefined and the function
        // is still called.
        if (m_pTarget) {
            JSObject* proxy = proxyForNode(cx, m_pTarget);
            if (proxy) argv[0].setObject(*proxy);
        }
        // The callback may stop this action (or remove its node): stay alive.
        retain();
        core->invokeCallback(*m_callback, argv);
        release();
    }

    // Returns a new object whose one reference belongs to the caller. Sharing m_callback avoids a
    // second registration, and the copy stays callable after the original is gone.
    CCObject* copyWithZone(CCZone*) override
    {
        auto* copy = new ScriptCallFunc();
        copy->m_callback = m_callback;
        return copy;
    }

    // A function call has no backward form, so the reverse makes the same call again. This lets a
    // sequence that contains a CallFunc be reversed. The autorelease balances the reference that
    // copy() returns.
    CCFiniteTimeAction* reverse() override { return static_cast<CCFiniteTimeAction*>(copy()->autorelease()); }

private:
    std::shared_ptr<ScriptingCore::CallbackHandle> m_callback;
};

bool callFunc_create(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // isObject must be tested first, because toObject is valid only on an object value.
    if (!args.get(0).isObject() || !JS::IsCallable(&args[0].toObject())) {
        JS_ReportErrorASCII(cx, "CallFunc needs a function");
        return false;
    }
    // Undefined when the script gave no second argument.
    JS::RootedValue thisObj(cx, args.get(1));
    return setActionResult(cx, args, ScriptCallFunc::create(args[0], thisObj));
}

bool removeSelf_create(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    return setActionResult(cx, args, CCRemoveSelf::create());
}

// Gives the script a separate action with its own proxy; the receiver is unchanged. Null comes
// back when `this` is not a finite action, or when the native reverse() yields null.
bool action_reverse(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* action = thisAs<CCFiniteTimeAction>(cx, args);
    if (!action) {
        args.rval().setNull();
        return true;
    }
    return setActionResult(cx, args, action->reverse());
}

bool action_getDuration(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* action = thisAs<CCFiniteTimeAction>(cx, args);
    args.rval().setDouble(action ? action->getDuration() : 0.0);
    return true;
}

// A receiver that is no action counts as done, so a script that polls until completion does not
// wait forever.
bool action_isDone(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* action = thisAs<CCAction>(cx, args);
    args.rval().setBoolean(!action || action->isDone());
    return true;
}

bool action_getTag(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* action = thisAs<CCAction>(cx, args);
    args.rval().setInt32(action ? action->getTag() : kCCActionTagInvalid);
    return true;
}

// The argument is converted before the receiver is looked at, so a value that cannot be converted
// throws even when `this` is no action. Calling it without an argument sets tag 0, as undefined
// becomes NaN and toInt maps that to 0.
bool action_setTag(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* action = thisAs<CCAction>(cx, args);
    int tag;
    if (!toInt(cx, args.get(0), &tag)) return false;
    if (action) action->setTag(tag);
    args.rval().setUndefined();
    return true;
}

// These sit on the prototype shared by all action proxies, and a script can also borrow them for
// other objects. Each function therefore casts `this` itself and has an answer for a failed cast.
const JSFunctionSpec kActionMethods[] = {
    JS_FN("reverse", action_reverse, 0, 0), JS_FN("getDuration", action_getDuration, 0, 0),
    JS_FN("isDone", action_isDone, 0, 0),   JS_FN("getTag", action_getTag, 0, 0),
    JS_FN("setTag", action_setTag, 1, 0),   JS_FS_END};

struct ActionFactory {
    const char* name;
    JSNative create;
    // Becomes the script function's length property only; the create functions check their
    // arguments themselves.
    uint16_t nargs;
};

// Each row becomes a cc.<name> object with a create function. Sequence and Spawn list 2 but take
// any number of actions.
const ActionFactory kFactories[] = {
    {"MoveTo", moveTo_create, 2},     {"MoveBy", moveBy_create, 2},
    {"RotateTo", rotateTo_create, 2}, {"RotateBy", rotateBy_create, 2},
    {"ScaleTo", scaleTo_create, 3},   {"ScaleBy", scaleBy_create, 3},
    {"FadeIn", fadeIn_create, 1},     {"FadeOut", fadeOut_create, 1},
    {"FadeTo", fadeTo_create, 2},     {"DelayTime", delayTime_create, 1},
    {"Sequence", sequence_create, 2}, {"Spawn", spawn_create, 2},
    {"Repeat", repeat_create, 2},     {"RepeatForever", repeatForever_create, 1},
    {"CallFunc", callFunc_create, 2}, {"RemoveSelf", removeSelf_create, 0},
};

}  // namespace

// The base class comes first, since its prototype is the parent of all the others and is recorded
// under ProtoKind::Action for setActionResult. On a failure the rest is left undefined and the
// classes already made stay.
void registerActionClasses(JSContext* cx, JS::HandleObject cc)
{
    JS::RootedObject objectProto(cx, JS::GetRealmObjectPrototype(cx));
    JS::RootedObject actionProto(
        cx, defineClass(cx, cc, "Action", objectProto, kActionMethods, nullptr, ProtoKind::Action));
    if (!actionProto) return;
    // Proxies get the Action prototype directly, so the result of cc.MoveTo.create is an
    // instanceof cc.Action but not of cc.MoveTo. ProtoKind::Count tells defineClass not to record
    // the per-class prototype.
    for (const ActionFactory& f : kFactories) {
        const JSFunctionSpec statics[] = {JS_FN("create", f.create, f.nargs, 0), JS_FS_END};
        // Every action shares the one action prototype, so proxies need no
        // per-class prototype of their own.
        JS::RootedObject proto(cx, defineClass(cx, cc, f.name, actionProto, nullptr, statics, ProtoKind::Count));
        if (!proto) return;
    }
}

}  // namespace jsb
