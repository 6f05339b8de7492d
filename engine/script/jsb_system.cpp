// localStorage for scripts: string keys and values kept in one JSON document
// in the writable folder, so they survive a reset of the runtime and a
// restart of the program. Like a browser's, the store has a quota: keys and
// values together hold at most kLocalStorageQuotaBytes.
#include <json/json.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <js/PropertyAndElement.h>
#include <js/Exception.h>
#include <js/PropertySpec.h>

#include "base/CCJsonText.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "script/js_bindings_core.h"
#include "script/jsb_cocos2dx.h"
#include "script/jsb_local_storage.h"

using namespace cocos2d;

namespace {

struct Store {
    std::string path;  // the file the items were read from
    std::map<std::string, std::string> items;
    size_t bytes = 0;  // keys and values together
};

Store& store()
{
    static Store s;
    return s;
}

std::string storagePath() { return CCFileUtils::sharedFileUtils()->getWritablePath() + "localStorage.json"; }

// Reads the document when the writable folder changed (first use, or a test
// that points the engine at a new folder).
Store& loadedStore()
{
    Store& s = store();
    std::string path = storagePath();
    if (s.path == path) return s;
    s.path = path;
    s.items.clear();
    s.bytes = 0;
    std::string text;
    if (!CCFileUtils::sharedFileUtils()->readFile(path, text)) return s;
    Json::Value root;
    if (!parseJsonText(text, root) || !root.isObject()) {
        // Keep the damaged file for inspection rather than overwrite it blindly.
        CCLog("localStorage: \"%s\" is not a valid document; starting empty", path.c_str());
        std::rename(path.c_str(), (path + ".bad").c_str());
        return s;
    }
    for (const std::string& key : root.getMemberNames()) {
        const Json::Value& v = root[key];
        if (v.isString()) {
            s.items[key] = v.asString();
            s.bytes += key.size() + s.items[key].size();
        }
    }
    return s;
}

bool save(const Store& s)
{
    Json::Value root(Json::objectValue);
    for (const auto& item : s.items) root[item.first] = item.second;
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    std::string text = Json::writeString(writer, root);
    if (!CCFileUtils::sharedFileUtils()->writeFileAtomically(s.path, text)) {
        CCLog("localStorage: cannot write \"%s\"", s.path.c_str());
        return false;
    }
    return true;
}

bool ls_getItem(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    bool ok;
    std::string key = jsb::toStdString(cx, args.get(0), &ok);
    if (!ok) return false;
    Store& s = loadedStore();
    auto it = s.items.find(key);
    if (it == s.items.end()) {
        args.rval().setNull();
        return true;
    }
    return jsb::setString(cx, args.rval(), it->second);
}

bool ls_setItem(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    bool ok;
    std::string key = jsb::toStdString(cx, args.get(0), &ok);
    if (!ok) return false;
    std::string value = jsb::toStdString(cx, args.get(1), &ok);
    if (!ok) return false;
    Store& s = loadedStore();
    auto previous = s.items.find(key);
    bool existed = previous != s.items.end();
    std::string old = existed ? previous->second : std::string();
    const size_t without = s.bytes - (existed ? key.size() + old.size() : 0);
    if (key.size() + value.size() > kLocalStorageQuotaBytes - std::min(without, kLocalStorageQuotaBytes)) {
        // A browser's answer: the store stays as it was and the script gets a
        // QuotaExceededError.
        JS_ReportErrorASCII(cx, "localStorage: the item does not fit in the %zu MiB the page may keep",
                            kLocalStorageQuotaBytes >> 20);
        JS::RootedValue error(cx);
        if (JS_GetPendingException(cx, &error) && error.isObject()) {
            JS::RootedObject errorObject(cx, &error.toObject());
            JS::RootedValue name(cx);
            if (jsb::setString(cx, &name, "QuotaExceededError")) JS_DefineProperty(cx, errorObject, "name", name, 0);
        }
        return false;
    }
    s.items[key] = value;
    s.bytes = without + key.size() + value.size();
    if (!save(s)) {
        // Keep memory and disk in agreement: what could not be stored is not kept.
        if (existed)
            s.items[key] = old;
        else
            s.items.erase(key);
        s.bytes = without + (existed ? key.size() + old.size() : 0);
        JS_ReportErrorASCII(cx, "localStorage: the item could not be stored");
        return false;
    }
    args.rval().setUndefined();
    return true;
}

bool ls_removeItem(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    bool ok;
    std::string key = jsb::toStdString(cx, args.get(0), &ok);
    if (!ok) return false;
    Store& s = loadedStore();
    auto it = s.items.find(key);
    if (it != s.items.end()) {
        s.bytes -= key.size() + it->second.size();
        s.items.erase(it);
        save(s);
    }
    args.rval().setUndefined();
    return true;
}

bool ls_clear(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Store& s = loadedStore();
    if (!s.items.empty()) {
        s.items.clear();
        s.bytes = 0;
        save(s);
    }
    args.rval().setUndefined();
    return true;
}

const JSFunctionSpec kLocalStorageMethods[] = {JS_FN("getItem", ls_getItem, 1, 0), JS_FN("setItem", ls_setItem, 2, 0),
                                               JS_FN("removeItem", ls_removeItem, 1, 0), JS_FN("clear", ls_clear, 0, 0),
                                               JS_FS_END};

}  // namespace

void localStorageForget()
{
    store().path.clear();
    store().items.clear();
    store().bytes = 0;
}

void jsb_register_system(JSContext* cx, JS::HandleObject global)
{
    JS::RootedObject storage(cx, JS_NewPlainObject(cx));
    if (!storage || !JS_DefineFunctions(cx, storage, kLocalStorageMethods)) return;
    JS::RootedValue v(cx, JS::ObjectValue(*storage));
    JS_DefineProperty(cx, global, "localStorage", v, JSPROP_ENUMERATE | JSPROP_READONLY);
}
