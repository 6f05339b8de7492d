#pragma once
// The registration callbacks of the engine's script bindings, to hand to
// ScriptingCore::addRegisterCallback in this order before start(). Each runs
// again at every reset. docs/script-bindings.md lists what they define.
#include <jsapi.h>

#include <string>
#include <vector>

namespace cocos2d {
class CCNode;
}

// cc.Node, cc.Layer, cc.LayerColor, cc.Scene, cc.Sprite, cc.LabelTTF and the
// common actions.
void register_all_cocos2dx(JSContext* cx, JS::HandleObject global);
// Script timers on nodes (node.schedule / scheduleOnce / unschedule).
void register_cocos2dx_js_extensions(JSContext* cx, JS::HandleObject global);
// localStorage, kept in the writable folder.
void jsb_register_system(JSContext* cx, JS::HandleObject global);
// XMLHttpRequest over the engine's HTTP client.
void register_jsb_xmlhttprequest(JSContext* cx, JS::HandleObject global);
// The longest reply a script's request takes. A reply becomes one script
// string on the main thread, inside the scripts' bounded heap: a page's data
// is kilobytes, and 4 MiB is made into text within a frame. A longer reply
// fails like a request that got no reply.
constexpr size_t kScriptReplyMaxBytes = size_t(4) << 20;
// The origins (scheme, host and port of each base address) scripts'
// requests may reach; any other fails like a network error. None until set.
void jsb_set_request_origins(const std::vector<std::string>& bases);
bool jsb_request_allowed(const std::string& url);

namespace jsb {
// The one script object of a native node in the current runtime, created on
// first request (null for a null node). It does not keep the node alive and
// turns inert when the node is destroyed. For natives that hand nodes to
// scripts, e.g. the current scene.
JSObject* proxyForNode(JSContext* cx, cocos2d::CCNode* node);

void registerNodeClasses(JSContext* cx, JS::HandleObject cc);
void registerActionClasses(JSContext* cx, JS::HandleObject cc);
void stopScriptTimers();
void registerTimerMethods(JSContext* cx);
}  // namespace jsb
