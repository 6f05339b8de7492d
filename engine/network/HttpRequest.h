#ifndef NUMIKO_ENGINE_NETWORK_HTTPREQUEST_H
#define NUMIKO_ENGINE_NETWORK_HTTPREQUEST_H

#include <cstddef>
#include <string>
#include <vector>

#include "base/CCObject.h"

namespace cocos2d {
namespace extension {

class CCHttpClient;
class CCHttpResponse;

// Called on the main thread with the finished reply.
typedef void (cocos2d::CCObject::*SEL_HttpResponse)(CCHttpClient* client, CCHttpResponse* response);
#define httpresponse_selector(_SELECTOR) (cocos2d::extension::SEL_HttpResponse)(&_SELECTOR)

// One web request: where, how, what to send and whom to tell. Fill it in,
// hand it to CCHttpClient::send and release your own reference; the client
// keeps it (and its target) alive until the reply has been delivered.
class CCHttpRequest : public cocos2d::CCObject {
public:
    typedef enum {
        kHttpGet,
        kHttpPost,
        kHttpPut,
        kHttpDelete,
        kHttpUnkown,
    } HttpRequestType;

    CCHttpRequest();
    virtual ~CCHttpRequest();

    void setRequestType(HttpRequestType type) { _requestType = type; }
    HttpRequestType getRequestType() const { return _requestType; }

    void setUrl(const char* url) { _url = url ? url : ""; }
    const char* getUrl() const { return _url.c_str(); }

    // The body of a POST or PUT; copied.
    void setRequestData(const char* buffer, unsigned int len);
    char* getRequestData() { return _requestData.empty() ? nullptr : _requestData.data(); }
    int getRequestDataSize() const { return static_cast<int>(_requestData.size()); }

    // A free text naming the request, read back from the reply.
    void setTag(const char* tag) { _tag = tag ? tag : ""; }
    const char* getTag() const { return _tag.c_str(); }

    void setUserData(void* userData) { _userData = userData; }
    void* getUserData() const { return _userData; }

    // Target and selector called with the reply; the target is retained
    // until this request dies, so a scene that has already left the screen
    // still gets its reply safely. Both may be null: nobody is told.
    void setResponseCallback(cocos2d::CCObject* target, SEL_HttpResponse selector);

    cocos2d::CCObject* getTarget() const { return _target; }
    SEL_HttpResponse getSelector() const { return _selector; }

    // Extra header lines such as "Content-Type: application/json".
    void setHeaders(const std::vector<std::string>& headers) { _headers = headers; }
    std::vector<std::string> getHeaders() const { return _headers; }

    // Not in the 2.x API: the longest reply body taken, in bytes. A reply
    // that says it is longer (its Content-Length) is refused before its body
    // comes, and one that grows past it while it arrives (whatever its header
    // said, or without one) is cut off there; either is a failed transfer,
    // so a hostile service can neither take the machine's memory nor hand a
    // screen more than it can read. Each kind of request sets a bound far
    // above its real replies; the default is far above a reply of a status
    // and a message.
    static constexpr size_t kDefaultMaxReplyBytes = size_t(32) << 20;
    void setMaxReplyBytes(size_t bytes) { _maxReplyBytes = bytes; }
    size_t getMaxReplyBytes() const { return _maxReplyBytes; }

protected:
    HttpRequestType _requestType = kHttpUnkown;
    std::string _url;
    std::vector<char> _requestData;
    std::string _tag;
    cocos2d::CCObject* _target = nullptr;
    SEL_HttpResponse _selector = nullptr;
    void* _userData = nullptr;
    std::vector<std::string> _headers;
    size_t _maxReplyBytes = kDefaultMaxReplyBytes;
};

}  // namespace extension
}  // namespace cocos2d

#endif
