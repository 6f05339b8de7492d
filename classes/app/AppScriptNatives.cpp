/*
 * Registers two native functions on a script global and implements them. One turns its argument
 * into UTF-8 and logs it; the other hands back the script object of the node in
 * currentScriptScene. Both report failure by returning false with a script exception pending.
 */
#include "app/AppScriptNatives.h"

#include <js/CallArgs.h>
#include <js/Conversions.h>
#include <js/ErrorReport.h>

#include "script/ScriptingCore.h"
#include "app/Globals.h"
#include "cocos2d.h"
#include "script/js_bindings_core.h"

USING_NS_CC;

void registerAppScriptFunctions(JSContext* cx, JS::HandleObject global)
{
    ScriptingCore::defineNativeFunction(cx, global, "__sendDataToCpp", js_sendDataToCpp, 0, 0);
    ScriptingCore::defineNativeFunction(cx, global, "__getCppCurrentScene", js_getCppCurrentScene, 0, 0);
}

bool js_sendDataToCpp(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // The text is required: a call without it is a script error, not "undefined".
    if (args.length() < 1) {
        JS_ReportErrorUTF8(cx, "__sendDataToCpp requires more than 0 arguments");
        return false;
    }
    // Conversion can run the argument's own toString and throw; a null result means the exception
    // is already set. The string is rooted because the encoding below may trigger garbage
    // collection.
    JS::RootedString text(cx, JS::ToString(cx, args[0]));
    if (!text) return false;
    JS::UniqueChars bytes = JS_EncodeStringToUTF8(cx, text);
    if (!bytes) return false;
    CCLog("Data from js: %s", bytes.get());
    args.rval().setUndefined();
    return true;
}

bool js_getCppCurrentScene(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 0) {
        JS_ReportErrorUTF8(cx, "wrong number of arguments: %d, was expecting %d", static_cast<int>(argc), 0);
        return false;
    }
    CCNode* scene = currentScriptScene.get();
    if (!scene) {
        // Having no open page is a normal answer, not a script error.
        args.rval().setNull();
        return true;
    }
    JSObject* proxy = jsb::proxyForNode(cx, scene);
    if (!proxy) return false;
    args.rval().setObject(*proxy);
    return true;
}
