/*
 * Implements the ownership chain behind a reply: a response retains its request, which retains its
 * target, so releasing the last response can free all three.
 */
#include "network/HttpRequest.h"
#include "network/HttpResponse.h"

namespace cocos2d {
namespace extension {

CCHttpRequest::CCHttpRequest() {}

CCHttpRequest::~CCHttpRequest() { CC_SAFE_RELEASE(_target); }

void CCHttpRequest::setRequestData(const char* buffer, unsigned int len)
{
    if (buffer && len > 0)
        _requestData.assign(buffer, buffer + len);
    else
        _requestData.clear();
}

void CCHttpRequest::setResponseCallback(cocos2d::CCObject* target, SEL_HttpResponse selector)
{
    if (target != _target) {
        // Retain comes first because releasing the old target may destroy whatever else kept the
        // new one alive; null is accepted on either side.
        CC_SAFE_RETAIN(target);
        CC_SAFE_RELEASE(_target);
        _target = target;
    }
    _selector = selector;
}

CCHttpResponse::CCHttpResponse(CCHttpRequest* request) : _pHttpRequest(request) { CC_SAFE_RETAIN(_pHttpRequest); }

CCHttpResponse::~CCHttpResponse() { CC_SAFE_RELEASE(_pHttpRequest); }

}  // namespace extension
}  // namespace cocos2d
