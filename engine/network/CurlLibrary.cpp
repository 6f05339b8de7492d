// libcurl, loaded when the program first goes on the web.
//
// Linked at build time, libcurl and the two dozen libraries it needs (TLS,
// Kerberos, LDAP, SSH, ...) are mapped, relocated and initialised before
// main() runs: a good part of the start-up, spent before screens that never
// touch the network. The libcurl functions the program calls are therefore
// defined here, and the first call loads the library and forwards to it.
// Once nothing uses it any more, the web client lets it go
// (releaseWebLibraryIfUnused), and the next call loads it again.
//
// The definitions are hidden: they serve this program's own calls and are
// never exported, so libcurl's internal calls can never land back here.
#include <dlfcn.h>

#include <atomic>
#include <cstdarg>
#include <mutex>
#include <string>

#pragma GCC visibility push(hidden)
#include <curl/curl.h>
#pragma GCC visibility pop

#include "platform/CCCommon.h"
#include "platform/CCLibraryLoader.h"
#include "network/CurlLibrary.h"

namespace {

struct Curl {
    CURLcode (*globalInit)(long) = nullptr;
    void (*globalCleanup)() = nullptr;
    CURL* (*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    const char* (*easyStrerror)(CURLcode) = nullptr;
    void (*easyReset)(CURL*) = nullptr;
    curl_slist* (*slistAppend)(curl_slist*, const char*) = nullptr;
    void (*slistFreeAll)(curl_slist*) = nullptr;
    void* library = nullptr;
};

// The loaded library. It is written only under s_lock while nothing of the
// library is alive (no easy handle, no header list), so a caller holding a
// handle or a list reads it without the lock: whoever made that handle took
// the lock after the library was loaded.
std::mutex s_lock;
Curl s_curl;
// Easy handles and header lists alive (under s_lock).
int s_users = 0;
// Set once a transfer ended before its host name was resolved: libcurl may
// have left its resolver thread running on its own, inside the library, so
// the library must stay mapped until the program ends.
std::atomic<bool> s_keepLoaded{false};
bool s_loadFailedLogged = false;

// Loads the library if needed; false when it is missing. Under s_lock.
bool loadLocked()
{
    if (s_curl.library) return true;
    void* library = cocos2d::openFirstLibrary({"libcurl.so.4", "libcurl.so"});
    if (!library) {
        if (!s_loadFailedLogged) cocos2d::CCLog("Web: libcurl cannot be loaded (%s); transfers fail", dlerror());
        s_loadFailedLogged = true;
        return false;
    }
    Curl c;
    const bool complete = cocos2d::findSymbol(library, "curl_global_init", c.globalInit) &&
                          cocos2d::findSymbol(library, "curl_global_cleanup", c.globalCleanup) &&
                          cocos2d::findSymbol(library, "curl_easy_init", c.easyInit) &&
                          cocos2d::findSymbol(library, "curl_easy_setopt", c.easySetopt) &&
                          cocos2d::findSymbol(library, "curl_easy_perform", c.easyPerform) &&
                          cocos2d::findSymbol(library, "curl_easy_cleanup", c.easyCleanup) &&
                          cocos2d::findSymbol(library, "curl_easy_getinfo", c.easyGetinfo) &&
                          cocos2d::findSymbol(library, "curl_easy_strerror", c.easyStrerror) &&
                          cocos2d::findSymbol(library, "curl_easy_reset", c.easyReset) &&
                          cocos2d::findSymbol(library, "curl_slist_append", c.slistAppend) &&
                          cocos2d::findSymbol(library, "curl_slist_free_all", c.slistFreeAll);
    if (!complete) {
        if (!s_loadFailedLogged) cocos2d::CCLog("Web: libcurl lacks a function the program calls; transfers fail");
        s_loadFailedLogged = true;
        dlclose(library);
        return false;
    }
    // Global set-up is not thread-safe in older libcurl; here it runs under
    // the lock, once per loading.
    c.globalInit(CURL_GLOBAL_DEFAULT);
    c.library = library;
    s_curl = c;
    return true;
}

}  // namespace

namespace cocos2d {
namespace extension {

WebLibraryRelease releaseWebLibraryIfUnused()
{
    std::lock_guard<std::mutex> lock(s_lock);
    if (!s_curl.library) return WebLibraryRelease::NotLoaded;
    if (s_keepLoaded) return WebLibraryRelease::KeptForGood;
    if (s_users > 0) return WebLibraryRelease::InUse;
    s_curl.globalCleanup();
    void* library = s_curl.library;
    s_curl = Curl();
    dlclose(library);
    return WebLibraryRelease::Released;
}

bool isWebLibraryLoaded()
{
    std::lock_guard<std::mutex> lock(s_lock);
    return s_curl.library != nullptr;
}

}  // namespace extension
}  // namespace cocos2d

// The two variadic functions read their last named argument as the int it
// travels as: va_start on a parameter of enumeration type (CURLoption,
// CURLINFO) is undefined behaviour, since an enumeration is promoted when
// passed. So they are defined under other names taking an int, bound to
// libcurl's symbol names; callers pass an enumeration without negative
// values, which arrives exactly as that int.
extern "C" {
__attribute__((visibility("hidden"))) CURLcode numikoCurlEasySetopt(CURL* handle, int option,
                                                                    ...) __asm__("curl_easy_setopt");
__attribute__((visibility("hidden"))) CURLcode numikoCurlEasyGetinfo(CURL* handle, int info,
                                                                     ...) __asm__("curl_easy_getinfo");

CURLcode(curl_global_init)(long)
{
    // The library is set up each time it is loaded.
    std::lock_guard<std::mutex> lock(s_lock);
    return loadLocked() ? CURLE_OK : CURLE_FAILED_INIT;
}

CURL*(curl_easy_init)(void)
{
    std::lock_guard<std::mutex> lock(s_lock);
    if (!loadLocked()) return nullptr;
    CURL* handle = s_curl.easyInit();
    if (handle) ++s_users;
    return handle;
}

CURLcode numikoCurlEasySetopt(CURL* handle, int option, ...)
{
    if (!handle) return CURLE_BAD_FUNCTION_ARGUMENT;
    const Curl& c = s_curl;
    const CURLoption which = static_cast<CURLoption>(option);
    // The option's number says the type of its one argument.
    va_list args;
    va_start(args, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        result = c.easySetopt(handle, which, va_arg(args, long));
    } else if (option < CURLOPTTYPE_OFF_T) {
        // Object and function pointers alike.
        result = c.easySetopt(handle, which, va_arg(args, void*));
    } else if (option < CURLOPTTYPE_BLOB) {
        result = c.easySetopt(handle, which, va_arg(args, curl_off_t));
    } else {
        result = c.easySetopt(handle, which, va_arg(args, void*));
    }
    va_end(args);
    return result;
}

CURLcode(curl_easy_perform)(CURL* handle)
{
    if (!handle) return CURLE_BAD_FUNCTION_ARGUMENT;
    const Curl& c = s_curl;
    const CURLcode code = c.easyPerform(handle);
    if (code != CURLE_OK) {
        // A transfer given up while its host name was still being looked up
        // (a time limit, an abort) leaves libcurl's resolver thread to finish
        // on its own, running library code.
        curl_off_t lookup = 0;
        if (c.easyGetinfo(handle, CURLINFO_NAMELOOKUP_TIME_T, &lookup) != CURLE_OK || lookup <= 0) s_keepLoaded = true;
    }
    return code;
}

void(curl_easy_cleanup)(CURL* handle)
{
    if (!handle) return;
    std::lock_guard<std::mutex> lock(s_lock);
    s_curl.easyCleanup(handle);
    --s_users;
}

CURLcode numikoCurlEasyGetinfo(CURL* handle, int info, ...)
{
    if (!handle) return CURLE_BAD_FUNCTION_ARGUMENT;
    // Every kind of information is read through a pointer.
    va_list args;
    va_start(args, info);
    void* out = va_arg(args, void*);
    va_end(args);
    return s_curl.easyGetinfo(handle, static_cast<CURLINFO>(info), out);
}

const char*(curl_easy_strerror)(CURLcode code)
{
    // libcurl's texts live in the library, which may be unloaded before the
    // caller is done with the text: each thread keeps a copy.
    thread_local std::string text;
    std::lock_guard<std::mutex> lock(s_lock);
    if (s_curl.library)
        text = s_curl.easyStrerror(code);
    else
        text = "web transfer failed (libcurl code " + std::to_string(static_cast<int>(code)) + ")";
    return text.c_str();
}

void(curl_easy_reset)(CURL* handle)
{
    if (handle) s_curl.easyReset(handle);
}

curl_slist*(curl_slist_append)(curl_slist* list, const char* text)
{
    std::lock_guard<std::mutex> lock(s_lock);
    if (!loadLocked()) return nullptr;
    curl_slist* result = s_curl.slistAppend(list, text);
    // A new list keeps the library loaded until it is freed.
    if (!list && result) ++s_users;
    return result;
}

void(curl_slist_free_all)(curl_slist* list)
{
    if (!list) return;
    std::lock_guard<std::mutex> lock(s_lock);
    s_curl.slistFreeAll(list);
    --s_users;
}

}  // extern "C"
