#ifndef NUMIKO_ENGINE_NETWORK_HTTPRESPONSE_H
#define NUMIKO_ENGINE_NETWORK_HTTPRESPONSE_H

#include <string>
#include <vector>

#include "base/CCMappedBytes.h"
#include "network/HttpRequest.h"

namespace cocos2d {
namespace extension {

// The outcome of one CCHttpRequest. It keeps its request alive, so
// getHttpRequest()->getTag() and the target are valid in the callback.
class CCHttpResponse : public cocos2d::CCObject {
public:
    explicit CCHttpResponse(CCHttpRequest* request);
    virtual ~CCHttpResponse();

    CCHttpRequest* getHttpRequest() { return _pHttpRequest; }

    // True only when the transfer completed and the server answered 200.
    // Any other status (404, 500, a redirect), a refused connection, a
    // time-out or a cut transfer counts as a failure.
    bool isSucceed() const { return _succeed; }

    // The body bytes, exactly as received (not terminated). Not in the 2.x
    // API's type: a body of a quarter of a megabyte or more is a mapping of
    // its own (base/CCMappedBytes.h), given back to the system when freed.
    // Readers of long replies take the bytes (swap them out) instead of
    // copying them, so the response frees nothing large on the main thread.
    MappedBytes* getResponseData() { return &_responseData; }
    // The raw header lines of the reply.
    std::vector<char>* getResponseHeader() { return &_responseHeader; }

    // The HTTP status; 0 when no reply arrived at all.
    int getResponseCode() const { return _responseCode; }

    // Why it failed ("" on success), e.g. "Couldn't connect to server".
    const char* getErrorBuffer() const { return _errorBuffer.c_str(); }

    // Filled in by the client's worker.
    void setSucceed(bool value) { _succeed = value; }
    void setResponseData(const std::vector<char>& data) { _responseData.assign(data.begin(), data.end()); }
    void setResponseHeader(const std::vector<char>& data) { _responseHeader = data; }
    void setResponseCode(int value) { _responseCode = value; }
    void setErrorBuffer(const char* value) { _errorBuffer = value ? value : ""; }

protected:
    CCHttpRequest* _pHttpRequest;
    bool _succeed = false;
    MappedBytes _responseData;
    std::vector<char> _responseHeader;
    int _responseCode = 0;
    std::string _errorBuffer;

    friend class CCHttpClient;
};

}  // namespace extension
}  // namespace cocos2d

#endif
