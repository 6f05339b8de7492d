// libcurl, loaded when the program first goes on the web.
//
// Linked at build time, libcurl and the two dozen libraries it needs (TLS,
// Kerberos, LDAP, SSH, ...) are mapped, relocated and initialised before
// main() runs: a good part of the start-up, spent before screens that never
// touch the network. The libcurl functions the program calls are therefore
// defined here, and the first call loads the library and forwards to it.
//
// The definitions are hidden: they serve this program's own calls and are
// never exported, so libcurl's internal calls can never land back here.
#include <dlfcn.h>

#include <cstdarg>
#include <mutex>

#pragma GCC visibility push(hidden)
#include <curl/curl.h>
#pragma GCC visibility pop

#include "platform/CCCommon.h"
#include "platform/CCLibraryLoader.h"

namespace {

struct Curl {
    CURLcode (*globalInit)(long) = nullptr;
    CURL* (*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    const char* (*easyStrerror)(CURLcode) = nullptr;
    void (*easyReset)(CURL*) = nullptr;
    curl_slist* (*slistAppend)(curl_slist*, const char*) = nullptr;
    void (*slistFreeAll)(curl_slist*) = nullptr;
    bool loaded = false;
};

// The library, loaded on the first call from any thread; `loaded` is false
// when it is missing, and every call then fails as libcurl fails without
// memory.
const Curl& curl()
{
    static Curl c;
    static std::once_flag once;
    std::call_once(once, [] {
        void* library = cocos2d::openFirstLibrary({"libcurl.so.4", "libcurl.so"});
        if (!library) {
            cocos2d::CCLog("Web: libcurl cannot be loaded (%s); transfers fail", dlerror());
            return;
        }
        c.loaded = cocos2d::findSymbol(library, "curl_global_init", c.globalInit) &&
                   cocos2d::findSymbol(library, "curl_easy_init", c.easyInit) &&
                   cocos2d::findSymbol(library, "curl_easy_setopt", c.easySetopt) &&
                   cocos2d::findSymbol(library, "curl_easy_perform", c.easyPerform) &&
                   cocos2d::findSymbol(library, "curl_easy_cleanup", c.easyCleanup) &&
                   cocos2d::findSymbol(library, "curl_easy_getinfo", c.easyGetinfo) &&
                   cocos2d::findSymbol(library, "curl_easy_strerror", c.easyStrerror) &&
                   cocos2d::findSymbol(library, "curl_easy_reset", c.easyReset) &&
                   cocos2d::findSymbol(library, "curl_slist_append", c.slistAppend) &&
                   cocos2d::findSymbol(library, "curl_slist_free_all", c.slistFreeAll);
        if (!c.loaded) cocos2d::CCLog("Web: libcurl lacks a function the program calls; transfers fail");
    });
    return c;
}

}  // namespace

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

CURLcode(curl_global_init)(long flags)
{
    const Curl& c = curl();
    return c.loaded ? c.globalInit(flags) : CURLE_FAILED_INIT;
}

CURL*(curl_easy_init)(void)
{
    const Curl& c = curl();
    return c.loaded ? c.easyInit() : nullptr;
}

CURLcode numikoCurlEasySetopt(CURL* handle, int option, ...)
{
    const Curl& c = curl();
    if (!c.loaded || !handle) return CURLE_BAD_FUNCTION_ARGUMENT;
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
    const Curl& c = curl();
    return c.loaded ? c.easyPerform(handle) : CURLE_FAILED_INIT;
}

void(curl_easy_cleanup)(CURL* handle)
{
    const Curl& c = curl();
    if (c.loaded) c.easyCleanup(handle);
}

CURLcode numikoCurlEasyGetinfo(CURL* handle, int info, ...)
{
    const Curl& c = curl();
    if (!c.loaded || !handle) return CURLE_BAD_FUNCTION_ARGUMENT;
    // Every kind of information is read through a pointer.
    va_list args;
    va_start(args, info);
    void* out = va_arg(args, void*);
    va_end(args);
    return c.easyGetinfo(handle, static_cast<CURLINFO>(info), out);
}

const char*(curl_easy_strerror)(CURLcode code)
{
    const Curl& c = curl();
    return c.loaded ? c.easyStrerror(code) : "libcurl is not available";
}

void(curl_easy_reset)(CURL* handle)
{
    const Curl& c = curl();
    if (c.loaded) c.easyReset(handle);
}

curl_slist*(curl_slist_append)(curl_slist* list, const char* text)
{
    const Curl& c = curl();
    return c.loaded ? c.slistAppend(list, text) : nullptr;
}

void(curl_slist_free_all)(curl_slist* list)
{
    const Curl& c = curl();
    if (c.loaded) c.slistFreeAll(list);
}

}  // extern "C"
