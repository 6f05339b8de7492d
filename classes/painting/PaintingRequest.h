// The one form of every painting request to the web service: a POST whose
// body starts with the user's id and key, followed by the request's own
// pairs, and a reply read in one order: a transfer failure, then a body that
// is no JSON object (the service is down for maintenance), then its status.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <json/json.h>

#include "app/ReplyBounds.h"
#include "cocos2d.h"
#include "cocos-ext.h"

namespace painting_request {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// "user_id=<currentUserId>&key=<sessionKey>" then "&name=value" for each
// pair; values are form-encoded, so a painting's JSON arrives intact.
std::string body(const Pairs& pairs);

// POSTs the body to the full url with the tag "POST test"; the reply, of at
// most maxReplyBytes (app/ReplyBounds.h: a page of the list has its own),
// goes to target's selector on the main thread.
void send(const std::string& url, const std::string& body, cocos2d::CCObject* target,
          cocos2d::extension::SEL_HttpResponse selector, size_t maxReplyBytes = reply_bounds::kShort);

enum class ReplyKind {
    NetworkProblem,     // nothing came back
    ServerMaintenance,  // empty, or does not begin with "{", or no JSON object
    Answered,           // a JSON object: see status
};

struct Reply {
    ReplyKind kind = ReplyKind::NetworkProblem;
    Json::Value json{Json::objectValue};
    // The "status" member as text ("1" is success), "" when missing.
    std::string status;
    bool succeeded() const { return kind == ReplyKind::Answered && status == "1"; }
};

// The response read here and now (its bytes where they lie).
Reply read(cocos2d::extension::CCHttpResponse* response);
// The same read on a worker thread, since a reply may run to megabytes:
// `whenRead` is called on the main thread in a later frame, or at once when
// the transfer failed. `keeper` is kept until then, and `whenRead` is called
// whether or not its screen is still shown: what a reply stores does not
// depend on the pupil staying.
void readThen(cocos2d::extension::CCHttpResponse* response, cocos2d::CCObject* keeper,
              std::function<void(const Reply&)> whenRead);
// The same for the body of a response that arrived; touches nothing of the
// engine, so a worker may read a long reply.
Reply readBody(const std::string& text);
// The same for bytes as they came (a page of the list, read where it lies).
Reply readBody(const char* begin, const char* end);

// The language-pack key of a reply that did not answer: "network_problems"
// or "server_maintenance"; null for an answered reply.
const char* failureKey(const Reply& reply);

// Shows the language-pack text of key in a message box on the running
// screen (z 257, tag 0); nothing when no screen runs.
void showMessageOnRunningScene(const char* key);

}  // namespace painting_request
