// XMLHttpRequest for scripts, over the engine's HTTP client. Requests are
// always asynchronous; the reply arrives on the main thread and fires
// onreadystatechange, then onload (or onerror when no reply came at all).
// Page scripts come from outside: they reach only the origins the program
// names (its web service and its site); a request anywhere else fails like
// a network error, without leaving the program.
#include <js/CallAndConstruct.h>
#include <js/Object.h>
#include <js/PropertyAndElement.h>
#include <js/PropertySpec.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/CCDirector.h"
#include "base/CCScheduler.h"
#include "network/HttpClient.h"
#include "network/HttpRequest.h"
#include "network/HttpResponse.h"
#include "platform/CCCommon.h"
#include "script/ScriptingCore.h"
#include "script/js_bindings_core.h"
#include "script/jsb_cocos2dx.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// The values follow the XMLHttpRequest standard. A request goes from OPENED straight to DONE,
// because the reply is handed over whole; HEADERS_RECEIVED and LOADING exist only as constants for
// scripts.
enum ReadyState { UNSENT = 0, OPENED = 1, HEADERS_RECEIVED = 2, LOADING = 3, DONE = 4 };

class MinXmlHttpRequest;

// Requests whose script object is rooted, kept so that the teardown hook can find them. Raw
// pointers are enough: an entry goes in together with m_keepAlive, and while that root holds the
// script object, its finalizer cannot release the native side.
std::set<MinXmlHttpRequest*>& inFlight()
{
    static std::set<MinXmlHttpRequest*> requests;
    return requests;
}

// The native side of one script request. It is the HTTP client's callback
// target, so the client keeps it alive until the reply is delivered; while a
// request is in flight it also keeps its script object alive.
class MinXmlHttpRequest : public CCObject {
public:
    explicit MinXmlHttpRequest(JSObject* js) : m_js(js) {}

    JSObject* m_js;  // the script object, cleared by its finalizer
    // Set by send() and dropped by stopKeepingAlive(). Without it, a script that keeps no
    // reference to its request could lose the object and its handlers to garbage collection before
    // the reply.
    std::unique_ptr<JS::PersistentRootedObject> m_keepAlive;
    // The ScriptingCore generation this request belongs to. A different number at reply time means
    // the runtime has been replaced and the reply is dropped.
    unsigned int m_generation = 0;
    unsigned int m_sendId = 0;  // a new send or an abort makes older replies stale
    // The m_sendId of the last refused send. The scheduler passes no tag to onRefused(), so the
    // number is kept here for the comparison.
    unsigned int m_refusedSendId = 0;
    std::string m_method;
    std::string m_url;
    std::vector<std::string> m_requestHeaders;
    std::vector<std::pair<std::string, std::string>> m_responseHeaders;

    void onResponse(CCHttpClient*, CCHttpResponse* response);
    // A request to an origin scripts may not reach: the same ending as a
    // request that got no reply, one frame later.
    void onRefused(float);
    // The text is the reply's bytes as they came (UTF-8).
    void finish(int status, const std::string& statusText, const char* text, size_t length);
    bool isCurrent(const std::string& sendTag) const;
    // Does nothing when no request is in flight, so open() and abort() call it without a check. It
    // can leave the script object without a root; a caller that still needs the object must hold
    // its own.
    void stopKeepingAlive()
    {
        m_keepAlive.reset();
        inFlight().erase(this);
    }
};

void finalizeXhr(JS::GCContext*, JSObject* obj);

const JSClassOps kXhrOpsWithFinalizer = {nullptr, nullptr,     nullptr, nullptr, nullptr,
                                         nullptr, finalizeXhr, nullptr, nullptr, nullptr};

// Reserved slot 0 holds the MinXmlHttpRequest pointer. Foreground finalization keeps finalizeXhr()
// off the background sweeping threads, since it changes m_js and a reference count that the main
// thread also uses.
const JSClass kXhrClass = {"XMLHttpRequest", JSCLASS_HAS_RESERVED_SLOTS(1) | JSCLASS_FOREGROUND_FINALIZE,
                           &kXhrOpsWithFinalizer};

// Gives up the reference taken in the constructor. The native object can outlive this call while
// the HTTP client holds it, so m_js is cleared first and a late reply then fails isCurrent().
void finalizeXhr(JS::GCContext*, JSObject* obj)
{
    auto* native = JS::GetMaybePtrFromReservedSlot<MinXmlHttpRequest>(obj, 0);
    if (!native) return;
    native->m_js = nullptr;
    native->release();
}

// Scripts can borrow a method and run it on a foreign object, whose slot 0 would mean something
// else, so the class is tested before the slot is read. Null is returned with an exception
// pending, and callers just return false.
MinXmlHttpRequest* nativeXhr(JSContext* cx, const JS::CallArgs& args)
{
    if (!args.thisv().isObject() || JS::GetClass(&args.thisv().toObject()) != &kXhrClass) {
        JS_ReportErrorASCII(cx, "XMLHttpRequest method called on an incompatible object");
        return nullptr;
    }
    auto* native = JS::GetMaybePtrFromReservedSlot<MinXmlHttpRequest>(&args.thisv().toObject(), 0);
    if (!native) JS_ReportErrorASCII(cx, "XMLHttpRequest method called on the prototype");
    return native;
}

bool setProp(JSContext* cx, JS::HandleObject obj, const char* name, JS::HandleValue v)
{
    return JS_DefineProperty(cx, obj, name, v, JSPROP_ENUMERATE);
}

bool setIntProp(JSContext* cx, JS::HandleObject obj, const char* name, int value)
{
    JS::RootedValue v(cx, JS::Int32Value(value));
    return setProp(cx, obj, name, v);
}

bool setStringProp(JSContext* cx, JS::HandleObject obj, const char* name, const std::string& s)
{
    JS::RootedValue v(cx);
    return jsb::setString(cx, &v, s) && setProp(cx, obj, name, v);
}

// Calls obj[name]() when it is a function; errors are logged, not passed on.
void fireEvent(JSContext* cx, JS::HandleObject obj, const char* name)
{
    JS::RootedValue handler(cx);
    if (!JS_GetProperty(cx, obj, name, &handler)) {
        ScriptingCore::getInstance()->reportPendingException(cx);
        return;
    }
    if (!handler.isObject() || !JS::IsCallable(&handler.toObject())) return;
    JS::RootedValue rval(cx);
    if (!JS_CallFunctionValue(cx, obj, handler, JS::HandleValueArray::empty(), &rval))
        ScriptingCore::getInstance()->reportPendingException(cx);
}

void setReadyState(JSContext* cx, JS::HandleObject obj, int state, bool fire)
{
    setIntProp(cx, obj, "readyState", state);
    if (fire) fireEvent(cx, obj, "onreadystatechange");
}

std::string lower(std::string s)
{
    // The unsigned char parameter matters: tolower() is undefined for negative values, which bytes
    // above 0x7f would be where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Also strips the carriage return left when header text is split at line feeds. For " ab \r" b is
// 1 and e is 2, so two characters are kept; a blank string gives npos and an empty result.
std::string trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    size_t e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Decides whether a reply may still touch the script object: the runtime must exist, the object
// must not be finalized, and generation and tag must match. After open(), send() and abort() on a
// new object m_sendId is 3, so the reply tagged 2 is dropped.
bool MinXmlHttpRequest::isCurrent(const std::string& sendTag) const
{
    ScriptingCore* core = ScriptingCore::getInstance();
    return core->getGlobalContext() && m_js && m_generation == core->generation() &&
           sendTag == std::to_string(m_sendId);
}

// Splits the raw header block into m_responseHeaders and passes the result to finish(). An HTTP
// error such as 404 comes with headers, so it ends in onload with its status, not in onerror.
void MinXmlHttpRequest::onResponse(CCHttpClient*, CCHttpResponse* response)
{
    if (!isCurrent(response->getHttpRequest()->getTag())) return;  // aborted, sent again, or its runtime is gone
    m_responseHeaders.clear();
    // No reply at all: no connection, or one refused for its length (whose
    // header and body are not handed on).
    if (!response->isSucceed() && response->getResponseHeader()->empty()) {
        finish(0, "", nullptr, 0);
        return;
    }
    std::string statusText;
    const std::vector<char>* raw = response->getResponseHeader();
    std::string headerText(raw->begin(), raw->end());
    size_t pos = 0;
    while (pos < headerText.size()) {
        size_t end = headerText.find('\n', pos);
        if (end == std::string::npos) end = headerText.size();
        std::string line = trim(headerText.substr(pos, end - pos));
        pos = end + 1;
        if (line.compare(0, 5, "HTTP/") == 0) {
            // A new status line starts the headers of the final reply (after redirects).
            m_responseHeaders.clear();
            // The reason phrase starts after the second blank: in "HTTP/1.1 404 Not Found" the
            // blanks are at 8 and 12, so the text from 13 on is kept. "HTTP/2 200" has no second
            // blank and gives an empty statusText.
            size_t sp = line.find(' ');
            size_t sp2 = sp == std::string::npos ? sp : line.find(' ', sp + 1);
            statusText = sp2 == std::string::npos ? std::string() : line.substr(sp2 + 1);
            continue;
        }
        // Splitting at the first colon keeps later ones in the value. The blank line that ends a
        // header block has no colon and is skipped.
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        m_responseHeaders.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    }
    // The script's text is made straight from the reply's bytes.
    const MappedBytes* body = response->getResponseData();
    finish(response->getResponseCode(), statusText, body->data(), body->size());
}

void MinXmlHttpRequest::onRefused(float)
{
    // Done before finish(): a handler may call send() again and schedule a new refusal, which an
    // unschedule afterwards would cancel.
    CCDirector::sharedDirector()->getScheduler()->unscheduleSelector(schedule_selector(MinXmlHttpRequest::onRefused),
                                                                     this);
    if (!isCurrent(std::to_string(m_refusedSendId))) return;
    m_responseHeaders.clear();
    finish(0, "", nullptr, 0);
}

// Common end of answered, failed and refused requests. Callers must have checked isCurrent(),
// since the context and m_js are used here without a test. Status 0 stands for no reply and
// selects onerror.
void MinXmlHttpRequest::finish(int status, const std::string& statusText, const char* text, size_t length)
{
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    // Keep this object and the script object alive through the handlers,
    // which may drop the last reference to either.
    retain();
    // This root must exist before stopKeepingAlive() drops the persistent one, or a collection
    // could take the object while its properties are being set.
    JS::RootedObject obj(cx, m_js);
    // Done before the handlers run, so that a handler calling send() on the same object sets up a
    // new root that is not torn down afterwards.
    stopKeepingAlive();
    ScriptingCore::RunScope run(core);
    if (run.allowed()) {
        setIntProp(cx, obj, "status", status);
        setStringProp(cx, obj, "statusText", statusText);
        // One script string for both: a reply of megabytes is turned into
        // script text once.
        JS::RootedValue body(cx);
        if (jsb::setString(cx, &body, text, length)) {
            setProp(cx, obj, "responseText", body);
            setProp(cx, obj, "response", body);
        }
        setReadyState(cx, obj, DONE, true);
        fireEvent(cx, obj, status == 0 ? "onerror" : "onload");
    }
    release();
}

// ---------------------------------------------------------------- allowed origins

struct Origin {
    std::string scheme;
    std::string host;
    // Filled in even when the URL names no port, so an https URL with 443 written out equals one
    // without it.
    int port = 0;
    bool operator==(const Origin& o) const { return scheme == o.scheme && host == o.host && port == o.port; }
};

// Empty until jsb_set_request_origins() fills it, and an empty list refuses every request.
std::vector<Origin>& allowedOrigins()
{
    static std::vector<Origin> origins;
    return origins;
}

// Scheme, host and port of an absolute http or https URL. Anything a URL
// parser could read in two ways is refused: user names ("@"), backslashes,
// percent signs, blanks or control characters in the host part, a port that
// is not a plain number.
bool parseOrigin(const std::string& url, Origin& out)
{
    // Covers the entire URL, not just the host part, so a blank or line break in the path is
    // refused as well.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f || c == '\\') return false;
    const size_t mark = url.find("://");
    if (mark == std::string::npos) return false;
    out.scheme = lower(url.substr(0, mark));
    if (out.scheme != "http" && out.scheme != "https") return false;
    const size_t start = mark + 3;
    // The authority ends at the first slash, question mark or hash, so a host name that appears
    // only in the path or query is not mistaken for the target.
    size_t end = url.find_first_of("/?#", start);
    if (end == std::string::npos) end = url.size();
    const std::string authority = url.substr(start, end - start);
    if (authority.empty() || authority.find_first_of("@%") != std::string::npos) return false;
    std::string host;
    std::string port;
    // A bracketed IPv6 address contains colons of its own, so the port is looked for only after
    // the closing bracket. The brackets stay part of the host.
    if (authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos) return false;
        host = authority.substr(0, close + 1);
        const std::string rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':') return false;
            port = rest.substr(1);
        }
    } else {
        const size_t colon = authority.find(':');
        // Two colons without brackets could be an IPv6 address or a host with a port, so the form
        // is refused.
        if (colon != std::string::npos && authority.find(':', colon + 1) != std::string::npos) return false;
        host = authority.substr(0, colon);
        if (colon != std::string::npos) port = authority.substr(colon + 1);
    }
    if (host.empty()) return false;
    out.host = lower(host);
    if (port.empty()) {
        out.port = out.scheme == "https" ? 443 : 80;
        return true;
    }
    // The limit of five digits keeps std::stoi from overflowing: 99999 is converted and then fails
    // the range check, while 00080 becomes 80.
    if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
    out.port = std::stoi(port);
    return out.port >= 1 && out.port <= 65535;
}

// Parses into a local, since parseOrigin() can leave its output half filled when it fails. *parsed
// is written for a URL that parsed, on the list or not, and send() words its log message by that.
bool originAllowed(const std::string& url, Origin* parsed)
{
    Origin origin;
    if (!parseOrigin(url, origin)) return false;
    if (parsed) *parsed = origin;
    const std::vector<Origin>& allowed = allowedOrigins();
    return std::find(allowed.begin(), allowed.end(), origin) != allowed.end();
}

bool xhr_constructor(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!args.isConstructing()) {
        JS_ReportErrorASCII(cx, "XMLHttpRequest must be called with new");
        return false;
    }
    JS::RootedObject obj(cx, JS_NewObjectForConstructor(cx, &kXhrClass, args));
    if (!obj) return false;
    auto* native = new MinXmlHttpRequest(obj);  // released by the finalizer
    native->m_generation = ScriptingCore::getInstance()->generation();
    // From here on the finalizer can find the native side, so the error return below needs no
    // clean-up of its own.
    JS::SetReservedSlot(obj, 0, JS::PrivateValue(native));
    JS::RootedValue nullValue(cx, JS::NullValue());
    if (!setIntProp(cx, obj, "readyState", UNSENT) || !setIntProp(cx, obj, "status", 0) ||
        !setStringProp(cx, obj, "statusText", "") || !setStringProp(cx, obj, "responseText", "") ||
        !setStringProp(cx, obj, "response", "") || !setProp(cx, obj, "onreadystatechange", nullValue) ||
        !setProp(cx, obj, "onload", nullValue) || !setProp(cx, obj, "onerror", nullValue))
        return false;
    args.rval().setObject(*obj);
    return true;
}

// Arguments are converted and checked before any request state changes, so a bad call leaves an
// earlier request running. The third argument is not read: requests are asynchronous whatever a
// script passes.
bool xhr_open(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    MinXmlHttpRequest* xhr = nativeXhr(cx, args);
    if (!xhr) return false;
    bool ok;
    std::string method = jsb::toStdString(cx, args.get(0), &ok);
    if (!ok) return false;
    std::string url = jsb::toStdString(cx, args.get(1), &ok);
    if (!ok) return false;
    std::string upper = method;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (upper != "GET" && upper != "POST" && upper != "PUT" && upper != "DELETE") {
        JS_ReportErrorASCII(cx, "XMLHttpRequest: unsupported method \"%s\"", method.c_str());
        return false;
    }
    if (url.empty()) {
        JS_ReportErrorASCII(cx, "XMLHttpRequest: empty URL");
        return false;
    }
    ++xhr->m_sendId;  // a pending reply of an earlier send is dropped
    xhr->stopKeepingAlive();
    xhr->m_method = upper;
    xhr->m_url = url;
    xhr->m_requestHeaders.clear();
    JS::RootedObject obj(cx, &args.thisv().toObject());
    setIntProp(cx, obj, "status", 0);
    setStringProp(cx, obj, "responseText", "");
    setStringProp(cx, obj, "response", "");
    setReadyState(cx, obj, OPENED, true);
    args.rval().setUndefined();
    return true;
}

bool xhr_setRequestHeader(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    MinXmlHttpRequest* xhr = nativeXhr(cx, args);
    if (!xhr) return false;
    bool ok;
    std::string name = jsb::toStdString(cx, args.get(0), &ok);
    if (!ok) return false;
    std::string value = jsb::toStdString(cx, args.get(1), &ok);
    if (!ok) return false;
    // Line breaks would let a script inject headers of its own.
    if (name.find_first_of("\r\n:") != std::string::npos || value.find_first_of("\r\n") != std::string::npos) {
        JS_ReportErrorASCII(cx, "XMLHttpRequest: invalid header");
        return false;
    }
    // Repeated names add further lines. open() empties the list, so headers must be set after it.
    xhr->m_requestHeaders.push_back(name + ": " + value);
    args.rval().setUndefined();
    return true;
}

// Starts the request, or schedules a refusal when the origin is not on the list; either way the
// outcome comes later through the handlers. A second send() supersedes the first by raising
// m_sendId.
bool xhr_send(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    MinXmlHttpRequest* xhr = nativeXhr(cx, args);
    if (!xhr) return false;
    if (xhr->m_method.empty()) {
        JS_ReportErrorASCII(cx, "XMLHttpRequest: send() before open()");
        return false;
    }
    std::string body;
    if (args.length() > 0 && !args[0].isNullOrUndefined()) {
        bool ok;
        body = jsb::toStdString(cx, args[0], &ok);
        if (!ok) return false;
    }
    JS::RootedObject obj(cx, &args.thisv().toObject());
    ++xhr->m_sendId;
    xhr->m_generation = ScriptingCore::getInstance()->generation();
    Origin origin;
    if (!originAllowed(xhr->m_url, &origin)) {
        if (origin.host.empty())
            CCLog("XMLHttpRequest: refused a request that is not to an http or https address");
        else
            CCLog("XMLHttpRequest: refused a request to %s://%s:%d: scripts reach only the web service and the site",
                  origin.scheme.c_str(), origin.host.c_str(), origin.port);
        xhr->m_refusedSendId = xhr->m_sendId;
        xhr->m_keepAlive = std::make_unique<JS::PersistentRootedObject>(cx, obj);
        inFlight().insert(xhr);
        // Going through the scheduler keeps send() from firing handlers before it returns, so a
        // script may assign them after the call, as with a real request.
        CCDirector::sharedDirector()->getScheduler()->scheduleSelector(schedule_selector(MinXmlHttpRequest::onRefused),
                                                                       xhr, 0, 0, 0, false);
        args.rval().setUndefined();
        return true;
    }
    auto* request = new CCHttpRequest();
    request->setUrl(xhr->m_url.c_str());
    if (xhr->m_method == "GET")
        request->setRequestType(CCHttpRequest::kHttpGet);
    else if (xhr->m_method == "POST")
        request->setRequestType(CCHttpRequest::kHttpPost);
    else if (xhr->m_method == "PUT")
        request->setRequestType(CCHttpRequest::kHttpPut);
    else
        request->setRequestType(CCHttpRequest::kHttpDelete);
    if (!body.empty()) request->setRequestData(body.data(), static_cast<unsigned int>(body.size()));
    request->setHeaders(xhr->m_requestHeaders);
    request->setMaxReplyBytes(kScriptReplyMaxBytes);
    // The tag carries this send's number to onResponse(), where isCurrent() compares it with the
    // latest one.
    request->setTag(std::to_string(xhr->m_sendId).c_str());
    request->setResponseCallback(xhr, httpresponse_selector(MinXmlHttpRequest::onResponse));
    xhr->m_keepAlive = std::make_unique<JS::PersistentRootedObject>(cx, obj);
    inFlight().insert(xhr);
    CCHttpClient::getInstance()->send(request);
    request->release();
    args.rval().setUndefined();
    return true;
}

// Does not stop the transfer; raising m_sendId makes its reply stale, so it is discarded on
// arrival. No event fires.
bool xhr_abort(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    MinXmlHttpRequest* xhr = nativeXhr(cx, args);
    if (!xhr) return false;
    ++xhr->m_sendId;
    xhr->stopKeepingAlive();
    JS::RootedObject obj(cx, &args.thisv().toObject());
    setReadyState(cx, obj, UNSENT, false);
    args.rval().setUndefined();
    return true;
}

// Names are compared without regard to case, so "content-type" finds "Content-Type". The first
// match wins when a name is repeated, and null tells the script that the header is absent.
bool xhr_getResponseHeader(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    MinXmlHttpRequest* xhr = nativeXhr(cx, args);
    if (!xhr) return false;
    bool ok;
    std::string name = lower(jsb::toStdString(cx, args.get(0), &ok));
    if (!ok) return false;
    for (const auto& header : xhr->m_responseHeaders)
        if (lower(header.first) == name) return jsb::setString(cx, args.rval(), header.second);
    args.rval().setNull();
    return true;
}

// Gives one "name: value" line ending in CRLF per header, in order of arrival, and an empty string
// when there are none.
bool xhr_getAllResponseHeaders(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    MinXmlHttpRequest* xhr = nativeXhr(cx, args);
    if (!xhr) return false;
    std::string all;
    for (const auto& header : xhr->m_responseHeaders) all += header.first + ": " + header.second + "\r\n";
    return jsb::setString(cx, args.rval(), all);
}

const JSFunctionSpec kXhrMethods[] = {JS_FN("open", xhr_open, 3, 0),
                                      JS_FN("setRequestHeader", xhr_setRequestHeader, 2, 0),
                                      JS_FN("send", xhr_send, 1, 0),
                                      JS_FN("abort", xhr_abort, 0, 0),
                                      JS_FN("getResponseHeader", xhr_getResponseHeader, 1, 0),
                                      JS_FN("getAllResponseHeaders", xhr_getAllResponseHeaders, 0, 0),
                                      JS_FS_END};

}  // namespace

// Replaces the whole list. Only scheme, host and port of a base count, so a path in it does not
// narrow access. A base that does not parse is skipped and allows nothing.
void jsb_set_request_origins(const std::vector<std::string>& bases)
{
    std::vector<Origin>& allowed = allowedOrigins();
    allowed.clear();
    for (const std::string& base : bases) {
        Origin origin;
        if (parseOrigin(base, origin)) allowed.push_back(origin);
    }
}

bool jsb_request_allowed(const std::string& url) { return originAllowed(url, nullptr); }

// Can run again for a new runtime, so a static flag makes sure that the teardown hook is added
// just once.
void register_jsb_xmlhttprequest(JSContext* cx, JS::HandleObject global)
{
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        // Replies that arrive after a reset find their runtime gone and are
        // dropped; the roots that kept their script objects must go first.
        ScriptingCore::getInstance()->addTeardownHook([] {
            // Works on a copy, because stopKeepingAlive() erases from the set and would invalidate
            // the iterator of a loop over the original.
            std::set<MinXmlHttpRequest*> pending = inFlight();
            for (MinXmlHttpRequest* xhr : pending) {
                ++xhr->m_sendId;
                xhr->stopKeepingAlive();
            }
        });
    }
    JS::RootedObject proto(
        cx, JS_InitClass(cx, global, nullptr, &kXhrClass, xhr_constructor, 0, nullptr, kXhrMethods, nullptr, nullptr));
    if (!proto) return;
    JS::RootedObject ctor(cx);
    JS::RootedValue ctorVal(cx);
    if (!JS_GetProperty(cx, global, "XMLHttpRequest", &ctorVal) || !ctorVal.isObject()) return;
    ctor = &ctorVal.toObject();
    const std::pair<const char*, int> constants[] = {{"UNSENT", UNSENT},
                                                     {"OPENED", OPENED},
                                                     {"HEADERS_RECEIVED", HEADERS_RECEIVED},
                                                     {"LOADING", LOADING},
                                                     {"DONE", DONE}};
    // The constants go on the constructor, so scripts read them as XMLHttpRequest.DONE and cannot
    // overwrite them there.
    for (const auto& c : constants) {
        JS::RootedValue v(cx, JS::Int32Value(c.second));
        JS_DefineProperty(cx, ctor, c.first, v, JSPROP_ENUMERATE | JSPROP_READONLY);
    }
}
