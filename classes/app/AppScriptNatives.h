// The program's own script natives, available to the scripts of dynamic
// question pages: "__sendDataToCpp" (logs the text it is given) and
// "__getCppCurrentScene" (the open dynamic page's node, or null).
#pragma once

#include <jsapi.h>

void registerAppScriptFunctions(JSContext* cx, JS::HandleObject global);

bool js_sendDataToCpp(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_getCppCurrentScene(JSContext* cx, unsigned argc, JS::Value* vp);
