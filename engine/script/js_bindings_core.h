#pragma once
// Pieces shared by every binding: the proxy objects that stand for native
// engine objects, their prototypes, and argument conversions.
#include <jsapi.h>
#include <js/CallArgs.h>

#include <string>

#include "base/ccTypes.h"
#include "base/CCGeometry.h"

namespace cocos2d {
class CCObject;
class CCNode;
}  // namespace cocos2d

namespace jsb {

// The prototype kinds a proxy may get. A native object gets the most specific
// one its class has.
enum class ProtoKind { Node, Layer, Scene, Sprite, LabelTTF, LayerColor, Action, Count };

// Installs the proxy machinery for a new runtime (called by the host).
void registerCoreClasses(JSContext* cx, JS::HandleObject global);
// Drops the per-runtime prototypes (called by the host before teardown).
void forgetRuntime();

void setPrototype(ProtoKind kind, JSObject* proto);
JSObject* getPrototype(ProtoKind kind);

// The one script object of a native node in this runtime, created on first
// request; null for a null node. The proxy does not keep the node alive: once
// the node is destroyed, the proxy is inert.
JSObject* proxyForNode(JSContext* cx, cocos2d::CCNode* node);
// A new script object that owns one reference to the native object (used for
// actions, which scripts create and run later).
JSObject* newOwningProxy(JSContext* cx, cocos2d::CCObject* object, ProtoKind kind);
// A bare proxy that does not own the object (the identity map is the
// caller's business; see proxyForNode).
JSObject* newNodeProxyObject(JSContext* cx, cocos2d::CCObject* object, ProtoKind kind);
// The native object behind a value, or null (not a proxy, or inert).
cocos2d::CCObject* nativeOf(JS::HandleValue value);
cocos2d::CCObject* nativeOf(JSObject* obj);
template <class T>
T* nativeAs(JS::HandleValue value)
{
    return dynamic_cast<T*>(nativeOf(value));
}
template <class T>
T* thisAs(JSContext* cx, const JS::CallArgs& args)
{
    if (!args.thisv().isObject()) return nullptr;
    return dynamic_cast<T*>(nativeOf(&args.thisv().toObject()));
}
bool isProxy(JSObject* obj);
void clearProxyTarget(JSObject* proxy);
// True while the collector finalizes proxies: roots may not change then.
bool inFinalizer();

// Conversions. Each accepts either separate numbers or one object argument.
bool toNumber(JSContext* cx, JS::HandleValue v, double* out);
bool toInt(JSContext* cx, JS::HandleValue v, int* out);
std::string toStdString(JSContext* cx, JS::HandleValue v, bool* ok = nullptr);
// Reads (x, y) from args[i], args[i+1] or from the object args[i]; advances
// *next past what it used.
bool pointFromArgs(JSContext* cx, const JS::CallArgs& args, unsigned i, cocos2d::CCPoint* out,
                   unsigned* next = nullptr);
bool pointFromValue(JSContext* cx, JS::HandleValue v, cocos2d::CCPoint* out);
bool sizeFromValue(JSContext* cx, JS::HandleValue v, cocos2d::CCSize* out);
bool rectFromValue(JSContext* cx, JS::HandleValue v, cocos2d::CCRect* out);
bool colorFromArgs(JSContext* cx, const JS::CallArgs& args, unsigned i, cocos2d::ccColor3B* out);

JSObject* newPoint(JSContext* cx, float x, float y);
JSObject* newSize(JSContext* cx, float w, float h);
JSObject* newRect(JSContext* cx, const cocos2d::CCRect& r);
JSObject* newColor(JSContext* cx, const cocos2d::ccColor3B& c);
bool setString(JSContext* cx, JS::MutableHandleValue out, const std::string& text);
// The same for UTF-8 bytes where they lie (null when length is 0).
bool setString(JSContext* cx, JS::MutableHandleValue out, const char* text, size_t length);

// Makes a constructor-like object name on parent with the prototype proto
// (whose own prototype is parentProto), methods on the prototype and static
// functions on the constructor.
JSObject* defineClass(JSContext* cx, JS::HandleObject parent, const char* name, JS::HandleObject parentProto,
                      const JSFunctionSpec* methods, const JSFunctionSpec* statics, ProtoKind kind);

// The `cc` namespace object, created on first request.
JSObject* ccNamespace(JSContext* cx, JS::HandleObject global);

}  // namespace jsb
