/*
 * Wraps native engine objects in script proxies and converts values between script and C++. A
 * proxy keeps its native pointer and an ownership flag in two reserved slots: an owning proxy
 * releases its reference when finalized, while a node proxy only points and must be cleared when
 * its node dies. defineClass builds prototypes and records them by kind, and the proxy makers look
 * them up there. The prototypes and the cc namespace are rooted globals of one runtime, so
 * forgetRuntime has to run before that runtime ends and before another registers its classes.
 * Conversions return false on failure, generally with a script exception pending.
 */
#include "script/js_bindings_core.h"

#include <js/CharacterEncoding.h>
#include <js/Conversions.h>
#include <js/Object.h>
#include <js/PropertyAndElement.h>
#include <js/PropertySpec.h>
#include <js/String.h>

#include <array>
#include <cmath>
#include <memory>

#include "base/CCObject.h"
#include "platform/CCCommon.h"
#include "script/ScriptingCore.h"

using namespace cocos2d;

namespace jsb {
namespace {

// Set only around the release in finalizeProxy. A plain bool is enough because the proxy class is
// finalized in the foreground.
bool g_inFinalizer = false;

// kSlotNative holds a CCObject pointer, or undefined once the proxy is inert. kSlotOwns is true
// only while the proxy holds a reference to that object.
enum Slot { kSlotNative = 0, kSlotOwns = 1, kSlotCount = 2 };

// Runs during collection, so it may not allocate or call into script. A non-owning proxy returns
// before its pointer is read, since its node may be destroyed already.
void finalizeProxy(JS::GCContext*, JSObject* obj)
{
    JS::Value owns = JS::GetReservedSlot(obj, kSlotOwns);
    if (!owns.isTrue()) return;
    auto* native = JS::GetMaybePtrFromReservedSlot<CCObject>(obj, kSlotNative);
    if (!native) return;
    // release() may destroy the native object and whatever that object owns. The flag lets code
    // reached that way see that roots may not be changed now.
    g_inFinalizer = true;
    native->release();
    g_inFinalizer = false;
}

// The entries are positional, and the finalizer must stay in the seventh place. No trace hook is
// needed, as the native slot holds a plain pointer the collector does not follow.
const JSClassOps kProxyOps = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, finalizeProxy, nullptr, nullptr, nullptr,
};

// Node and action proxies share this class, and isProxy recognises them by its address. Foreground
// finalization keeps release() on the script thread; CCObject's reference count is not atomic.
const JSClass kProxyClass = {"NativeObject", JSCLASS_HAS_RESERVED_SLOTS(kSlotCount) | JSCLASS_FOREGROUND_FINALIZE,
                             &kProxyOps};

// Indexed by ProtoKind. An empty entry means that no class of that kind was registered. The
// unique_ptr allows a root to be dropped at a chosen moment instead of at static destruction, when
// the runtime would be gone.
std::array<std::unique_ptr<JS::PersistentRootedObject>, static_cast<size_t>(ProtoKind::Count)> g_prototypes;
std::unique_ptr<JS::PersistentRootedObject> g_cc;

// The body of every constructor defineClass makes, so both new cc.Action() and cc.Action() throw.
bool notConstructible(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS_ReportErrorASCII(cx, "engine objects are made with their create() function");
    return false;
}

// Joins the arguments with single spaces: log("hp", 3) prints "hp 3". If one conversion throws,
// nothing is printed.
bool js_cc_log(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string line;
    for (unsigned i = 0; i < args.length(); ++i) {
        bool ok = true;
        std::string part = toStdString(cx, args[i], &ok);
        if (!ok) return false;
        if (i) line += ' ';
        line += part;
    }
    // The text goes in as an argument, not as the format, so a percent sign from a script is
    // printed literally.
    CCLog("%s", line.c_str());
    args.rval().setUndefined();
    return true;
}

// No arguments give the point (0, 0). A lone number such as cc.p(3) is an error, since
// pointFromArgs then expects an object.
bool js_cc_p(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    CCPoint p;
    if (args.length() >= 1 && !pointFromArgs(cx, args, 0, &p)) return false;
    JSObject* obj = newPoint(cx, p.x, p.y);
    if (!obj) return false;
    args.rval().setObject(*obj);
    return true;
}

// One argument must be a size object, which is copied; two or more are read as width and height,
// and the extra ones are ignored.
bool js_cc_size(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    CCSize s;
    if (args.length() == 1) {
        if (!sizeFromValue(cx, args[0], &s)) return false;
    } else if (args.length() >= 2) {
        double w, h;
        if (!toNumber(cx, args[0], &w) || !toNumber(cx, args[1], &h)) return false;
        s = CCSize(static_cast<float>(w), static_cast<float>(h));
    }
    JSObject* obj = newSize(cx, s.width, s.height);
    if (!obj) return false;
    args.rval().setObject(*obj);
    return true;
}

// Accepts none, one rectangle object, or at least four numbers. Two or three arguments are
// refused, not filled up with zeros.
bool js_cc_rect(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    CCRect r;
    if (args.length() == 1) {
        if (!rectFromValue(cx, args[0], &r)) return false;
    } else if (args.length() >= 4) {
        double v[4];
        for (int i = 0; i < 4; ++i)
            if (!toNumber(cx, args[i], &v[i])) return false;
        r = CCRect(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
                   static_cast<float>(v[3]));
    } else if (args.length() != 0) {
        JS_ReportErrorASCII(cx, "cc.rect needs x, y, width and height");
        return false;
    }
    JSObject* obj = newRect(cx, r);
    if (!obj) return false;
    args.rval().setObject(*obj);
    return true;
}

// Without arguments the colour is black. Components are clamped on the way in, so c3b(300, -1, 0)
// gives 255, 0, 0.
bool js_cc_c3b(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    ccColor3B c = {0, 0, 0};
    if (args.length() > 0 && !colorFromArgs(cx, args, 0, &c)) return false;
    JSObject* obj = newColor(cx, c);
    if (!obj) return false;
    args.rval().setObject(*obj);
    return true;
}

bool js_cc_rectContainsPoint(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    CCRect r;
    CCPoint p;
    if (args.length() < 2 || !rectFromValue(cx, args[0], &r) || !pointFromValue(cx, args[1], &p)) {
        // Reports only when arguments are missing; a failed conversion has set a more precise
        // message already.
        if (!JS_IsExceptionPending(cx)) JS_ReportErrorASCII(cx, "cc.rectContainsPoint needs a rectangle and a point");
        return false;
    }
    args.rval().setBoolean(r.containsPoint(p));
    return true;
}

// For (0, 0) and (3, 4) the differences are -3 and -4, and the result is 5.
bool js_cc_pDistance(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    CCPoint a, b;
    if (args.length() < 2 || !pointFromValue(cx, args[0], &a) || !pointFromValue(cx, args[1], &b)) {
        if (!JS_IsExceptionPending(cx)) JS_ReportErrorASCII(cx, "cc.pDistance needs two points");
        return false;
    }
    args.rval().setDouble(std::hypot(a.x - b.x, a.y - b.y));
    return true;
}

const JSFunctionSpec kCcFunctions[] = {JS_FN("log", js_cc_log, 1, JSPROP_ENUMERATE),
                                       JS_FN("p", js_cc_p, 2, JSPROP_ENUMERATE),
                                       JS_FN("size", js_cc_size, 2, JSPROP_ENUMERATE),
                                       JS_FN("rect", js_cc_rect, 4, JSPROP_ENUMERATE),
                                       JS_FN("c3b", js_cc_c3b, 3, JSPROP_ENUMERATE),
                                       JS_FN("rectContainsPoint", js_cc_rectContainsPoint, 2, JSPROP_ENUMERATE),
                                       JS_FN("pDistance", js_cc_pDistance, 2, JSPROP_ENUMERATE),
                                       JS_FS_END};

// An absent property is an error here, because undefined would otherwise convert to NaN and spread
// silently: {x: 1} used as a point reports a missing "y". Inherited properties and getters count
// as present.
bool getNumberProperty(JSContext* cx, JS::HandleObject obj, const char* name, double* out)
{
    JS::RootedValue v(cx);
    if (!JS_GetProperty(cx, obj, name, &v)) return false;
    if (v.isUndefined()) {
        JS_ReportErrorASCII(cx, "missing property \"%s\"", name);
        return false;
    }
    return toNumber(cx, v, out);
}

// Defines an own, enumerable property that scripts may still overwrite.
bool setNumberProperty(JSContext* cx, JS::HandleObject obj, const char* name, double value)
{
    JS::RootedValue v(cx, JS::NumberValue(value));
    return JS_DefineProperty(cx, obj, name, v, JSPROP_ENUMERATE);
}

}  // namespace

void registerCoreClasses(JSContext* cx, JS::HandleObject global)
{
    JS::RootedObject cc(cx, ccNamespace(cx, global));
    if (cc) JS_DefineFunctions(cx, cc, kCcFunctions);
}

// Every root must be gone before the context is destroyed. Emptying g_cc also makes the next
// ccNamespace call build a new object instead of returning one from the old runtime.
void forgetRuntime()
{
    for (auto& proto : g_prototypes) proto.reset();
    g_cc.reset();
}

// Replaces any earlier prototype of that kind. ScriptingCore must already report its context when
// classes are registered, or nothing is recorded. The kind must not be Count, which lies one past
// the end of the array.
void setPrototype(ProtoKind kind, JSObject* proto)
{
    JSContext* cx = ScriptingCore::getInstance()->getGlobalContext();
    if (!cx) return;
    g_prototypes[static_cast<size_t>(kind)] = std::make_unique<JS::PersistentRootedObject>(cx, proto);
}

JSObject* getPrototype(ProtoKind kind)
{
    auto& slot = g_prototypes[static_cast<size_t>(kind)];
    if (slot) return slot->get();
    // A layer or scene without its own bindings still gets the node methods.
    if (kind != ProtoKind::Node && kind != ProtoKind::Action) return getPrototype(ProtoKind::Node);
    return nullptr;
}

// Once created, the same object is returned whatever global is passed.
JSObject* ccNamespace(JSContext* cx, JS::HandleObject global)
{
    if (g_cc) return g_cc->get();
    JS::RootedObject cc(cx, JS_NewPlainObject(cx));
    if (!cc) return nullptr;
    JS::RootedValue v(cx, JS::ObjectValue(*cc));
    if (!JS_DefineProperty(cx, global, "cc", v, JSPROP_ENUMERATE)) return nullptr;
    // Stored only after the property exists on the global, so a failed attempt leaves g_cc empty
    // and a later call tries again.
    g_cc = std::make_unique<JS::PersistentRootedObject>(cx, cc);
    return cc;
}

// Each call makes a separate proxy with its own reference, so two proxies of one action are not
// equal in script. A null object gives null without raising an exception.
JSObject* newOwningProxy(JSContext* cx, CCObject* object, ProtoKind kind)
{
    if (!object) return nullptr;
    JS::RootedObject proto(cx, getPrototype(kind));
    JSObject* obj = JS_NewObjectWithGivenProto(cx, &kProxyClass, proto);
    if (!obj) return nullptr;
    // Retaining after the allocation means a failure leaves no stray reference. Here obj is
    // unrooted, so nothing that can trigger a collection may be placed between its creation and
    // the return.
    object->retain();
    // The slot must hold the pointer as CCObject*, the type nativeOf reads it back as; a derived
    // pointer could have a different address.
    JS::SetReservedSlot(obj, kSlotNative, JS::PrivateValue(object));
    JS::SetReservedSlot(obj, kSlotOwns, JS::TrueValue());
    return obj;
}

// Takes no reference, so whoever destroys the object must call clearProxyTarget first. Otherwise
// nativeOf would return a dangling pointer.
JSObject* newNodeProxyObject(JSContext* cx, CCObject* object, ProtoKind kind)
{
    JS::RootedObject proto(cx, getPrototype(kind));
    JSObject* obj = JS_NewObjectWithGivenProto(cx, &kProxyClass, proto);
    if (!obj) return nullptr;
    JS::SetReservedSlot(obj, kSlotNative, JS::PrivateValue(object));
    JS::SetReservedSlot(obj, kSlotOwns, JS::FalseValue());
    return obj;
}

bool isProxy(JSObject* obj) { return obj && JS::GetClass(obj) == &kProxyClass; }

// The class is checked before the slot is read, as other objects may have no such slot. An
// undefined slot, left by clearProxyTarget, reads as null.
CCObject* nativeOf(JSObject* obj)
{
    if (!isProxy(obj)) return nullptr;
    return JS::GetMaybePtrFromReservedSlot<CCObject>(obj, kSlotNative);
}

CCObject* nativeOf(JS::HandleValue value) { return value.isObject() ? nativeOf(&value.toObject()) : nullptr; }

// Makes the proxy inert without releasing anything. On an owning proxy the reference would pass to
// the caller, because the finalizer no longer sees the flag.
void clearProxyTarget(JSObject* proxy)
{
    if (!isProxy(proxy)) return;
    JS::SetReservedSlot(proxy, kSlotNative, JS::UndefinedValue());
    JS::SetReservedSlot(proxy, kSlotOwns, JS::FalseValue());
}

bool inFinalizer() { return g_inFinalizer; }

// Anything but a number goes through the script conversion, which can run a valueOf, throw or
// trigger a collection; callers must keep their objects rooted across it. Undefined succeeds and
// gives NaN.
bool toNumber(JSContext* cx, JS::HandleValue v, double* out)
{
    if (v.isNumber()) {
        *out = v.toNumber();
        return true;
    }
    return JS::ToNumber(cx, v, out);
}

// Truncates toward zero: 3.9 gives 3 and -3.9 gives -3. NaN and the infinities become 0, because
// casting them to int is undefined.
bool toInt(JSContext* cx, JS::HandleValue v, int* out)
{
    double d;
    if (!toNumber(cx, v, &d)) return false;
    *out = std::isfinite(d) ? static_cast<int>(d) : 0;
    return true;
}

// A failure returns an empty string with the exception pending, so a caller that must tell it from
// a real "" has to pass ok. The copy ends at the first zero character.
std::string toStdString(JSContext* cx, JS::HandleValue v, bool* ok)
{
    if (ok) *ok = true;
    JS::RootedString str(cx, JS::ToString(cx, v));
    JS::UniqueChars chars = str ? JS_EncodeStringToUTF8(cx, str) : nullptr;
    if (!chars) {
        if (ok) *ok = false;
        return std::string();
    }
    return std::string(chars.get());
}

bool pointFromValue(JSContext* cx, JS::HandleValue v, CCPoint* out)
{
    if (!v.isObject()) {
        JS_ReportErrorASCII(cx, "a point {x, y} was expected");
        return false;
    }
    JS::RootedObject obj(cx, &v.toObject());
    double x, y;
    if (!getNumberProperty(cx, obj, "x", &x) || !getNumberProperty(cx, obj, "y", &y)) return false;
    *out = CCPoint(static_cast<float>(x), static_cast<float>(y));
    return true;
}

// Two numbers are read only if args[i] is no object and another argument follows. With i = 1, (1,
// 100, 50) sets *next to 3 and (1, {x, y}) sets it to 2. A lone number goes on to pointFromValue,
// which reports the error. *next means something only when the result is true.
bool pointFromArgs(JSContext* cx, const JS::CallArgs& args, unsigned i, CCPoint* out, unsigned* next)
{
    if (args.length() > i + 1 && !args[i].isObject()) {
        double x, y;
        if (!toNumber(cx, args[i], &x) || !toNumber(cx, args[i + 1], &y)) return false;
        *out = CCPoint(static_cast<float>(x), static_cast<float>(y));
        if (next) *next = i + 2;
        return true;
    }
    if (args.length() <= i) {
        JS_ReportErrorASCII(cx, "a point was expected");
        return false;
    }
    if (next) *next = i + 1;
    return pointFromValue(cx, args[i], out);
}

bool sizeFromValue(JSContext* cx, JS::HandleValue v, CCSize* out)
{
    if (!v.isObject()) {
        JS_ReportErrorASCII(cx, "a size {width, height} was expected");
        return false;
    }
    JS::RootedObject obj(cx, &v.toObject());
    double w, h;
    if (!getNumberProperty(cx, obj, "width", &w) || !getNumberProperty(cx, obj, "height", &h)) return false;
    *out = CCSize(static_cast<float>(w), static_cast<float>(h));
    return true;
}

// All four properties are required, and *out is written only after each has been read.
bool rectFromValue(JSContext* cx, JS::HandleValue v, CCRect* out)
{
    if (!v.isObject()) {
        JS_ReportErrorASCII(cx, "a rectangle {x, y, width, height} was expected");
        return false;
    }
    JS::RootedObject obj(cx, &v.toObject());
    double x, y, w, h;
    if (!getNumberProperty(cx, obj, "x", &x) || !getNumberProperty(cx, obj, "y", &y) ||
        !getNumberProperty(cx, obj, "width", &w) || !getNumberProperty(cx, obj, "height", &h))
        return false;
    *out = CCRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
    return true;
}

namespace {
GLubyte clampByte(double v)
{
    // Written as a negated comparison so that NaN takes this branch too and never reaches the
    // cast.
    if (!(v > 0)) return 0;
    if (v > 255) return 255;
    return static_cast<GLubyte>(v);
}
}  // namespace

// The object form looks at args[i] alone; the number form needs three arguments from i on, so two
// numbers are an error. Both fill rgb first, which leaves *out untouched on failure.
bool colorFromArgs(JSContext* cx, const JS::CallArgs& args, unsigned i, ccColor3B* out)
{
    double rgb[3];
    if (args.length() > i && args[i].isObject()) {
        JS::RootedObject obj(cx, &args[i].toObject());
        if (!getNumberProperty(cx, obj, "r", &rgb[0]) || !getNumberProperty(cx, obj, "g", &rgb[1]) ||
            !getNumberProperty(cx, obj, "b", &rgb[2]))
            return false;
    } else if (args.length() >= i + 3) {
        for (int k = 0; k < 3; ++k)
            if (!toNumber(cx, args[i + k], &rgb[k])) return false;
    } else {
        JS_ReportErrorASCII(cx, "a colour {r, g, b} or three numbers was expected");
        return false;
    }
    *out = ccc3(clampByte(rgb[0]), clampByte(rgb[1]), clampByte(rgb[2]));
    return true;
}

// Makes a fresh plain object, so a script that edits it does not change the engine's point. The
// floats are widened to double: a point made from 0.1 reads back as 0.10000000149011612.
JSObject* newPoint(JSContext* cx, float x, float y)
{
    JS::RootedObject obj(cx, JS_NewPlainObject(cx));
    if (!obj || !setNumberProperty(cx, obj, "x", x) || !setNumberProperty(cx, obj, "y", y)) return nullptr;
    return obj;
}

JSObject* newSize(JSContext* cx, float w, float h)
{
    JS::RootedObject obj(cx, JS_NewPlainObject(cx));
    if (!obj || !setNumberProperty(cx, obj, "width", w) || !setNumberProperty(cx, obj, "height", h)) return nullptr;
    return obj;
}

// Flattens origin and size into the four properties rectFromValue reads, so the result can be
// passed straight back in.
JSObject* newRect(JSContext* cx, const CCRect& r)
{
    JS::RootedObject obj(cx, JS_NewPlainObject(cx));
    if (!obj || !setNumberProperty(cx, obj, "x", r.origin.x) || !setNumberProperty(cx, obj, "y", r.origin.y) ||
        !setNumberProperty(cx, obj, "width", r.size.width) || !setNumberProperty(cx, obj, "height", r.size.height))
        return nullptr;
    return obj;
}

JSObject* newColor(JSContext* cx, const ccColor3B& c)
{
    JS::RootedObject obj(cx, JS_NewPlainObject(cx));
    if (!obj || !setNumberProperty(cx, obj, "r", c.r) || !setNumberProperty(cx, obj, "g", c.g) ||
        !setNumberProperty(cx, obj, "b", c.b))
        return nullptr;
    return obj;
}

bool setString(JSContext* cx, JS::MutableHandleValue out, const std::string& text)
{
    return setString(cx, out, text.data(), text.size());
}

// The length counts bytes, not characters, and the text needs no terminator. A null pointer is
// replaced by "" when the length is 0. On failure out keeps its old value.
bool setString(JSContext* cx, JS::MutableHandleValue out, const char* text, size_t length)
{
    JSString* str = JS_NewStringCopyUTF8N(cx, JS::UTF8Chars(length ? text : "", length));
    if (!str) return false;
    out.setString(str);
    return true;
}

// Returns an unrooted prototype that the caller must root before its next engine call. Passing
// ProtoKind::Count defines the class without recording its prototype for proxies.
JSObject* defineClass(JSContext* cx, JS::HandleObject parent, const char* name, JS::HandleObject parentProto,
                      const JSFunctionSpec* methods, const JSFunctionSpec* statics, ProtoKind kind)
{
    JS::RootedObject proto(cx, JS_NewObjectWithGivenProto(cx, nullptr, parentProto));
    if (!proto) return nullptr;
    if (methods && !JS_DefineFunctions(cx, proto, methods)) return nullptr;
    // The constructor flag lets `new` reach notConstructible and its message; without it the
    // engine would raise its own error.
    JSFunction* fn = JS_NewFunction(cx, notConstructible, 0, JSFUN_CONSTRUCTOR, name);
    if (!fn) return nullptr;
    JS::RootedObject ctor(cx, JS_GetFunctionObject(fn));
    if (statics && !JS_DefineFunctions(cx, ctor, statics)) return nullptr;
    if (!JS_LinkConstructorAndPrototype(cx, ctor, proto)) return nullptr;
    JS::RootedValue ctorVal(cx, JS::ObjectValue(*ctor));
    // The class is published on parent only after its methods, statics and prototype link are in
    // place, so an earlier failure leaves no half-built class visible to scripts.
    if (!JS_DefineProperty(cx, parent, name, ctorVal, JSPROP_ENUMERATE)) return nullptr;
    if (kind != ProtoKind::Count) setPrototype(kind, proto);
    return proto;
}

}  // namespace jsb
