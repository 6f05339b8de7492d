// A reply as the web client hands it to a screen, for reply handlers called
// directly: what a handler does in the frame its reply arrives.
#pragma once

#include <string>
#include <vector>

#include "cocos-ext.h"

namespace numiko_test {

// A reply as the web client hands it to a screen: succeeded, with `body` as
// its bytes, answering a request tagged `tag`. For handlers called directly,
// to see what they do in the frame the reply arrives.
struct DeliveredReply {
    explicit DeliveredReply(const std::string& body, const char* tag = "")
    {
        request->setTag(tag);
        response = new cocos2d::extension::CCHttpResponse(request);
        response->setSucceed(true);
        response->setResponseCode(200);
        response->setResponseData(std::vector<char>(body.begin(), body.end()));
    }
    ~DeliveredReply()
    {
        response->release();
        request->release();
    }
    DeliveredReply(const DeliveredReply&) = delete;
    DeliveredReply& operator=(const DeliveredReply&) = delete;
    // The handler took the bytes rather than copying them.
    bool bytesTaken() { return response->getResponseData()->empty(); }

    cocos2d::extension::CCHttpRequest* request = new cocos2d::extension::CCHttpRequest();
    cocos2d::extension::CCHttpResponse* response = nullptr;
};

}  // namespace numiko_test
