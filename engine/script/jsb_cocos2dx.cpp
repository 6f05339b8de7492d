#include "script/jsb_cocos2dx.h"

#include "script/ScriptingCore.h"
#include "script/js_bindings_core.h"

void register_all_cocos2dx(JSContext* cx, JS::HandleObject global)
{
    JS::RootedObject cc(cx, jsb::ccNamespace(cx, global));
    if (!cc) return;
    jsb::registerNodeClasses(cx, cc);
    jsb::registerActionClasses(cx, cc);
}

void register_cocos2dx_js_extensions(JSContext* cx, JS::HandleObject global)
{
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        // Timers call into the runtime that made them: stop them before it goes.
        ScriptingCore::getInstance()->addTeardownHook([] { jsb::stopScriptTimers(); });
    }
    jsb::registerTimerMethods(cx);
}
