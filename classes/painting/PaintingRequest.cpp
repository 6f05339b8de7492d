/*
 * Builds form posts for the signed-in user, queues them, and sorts what comes back into no
 * connection, no usable answer, or a JSON object with its status. A caller joins body and send,
 * then hands the response to read, which parses at once, or to readThen, which calls back later.
 * Either Reply can go through failureKey to the message box.
 */
#include "painting/PaintingRequest.h"

#include "accounts/AccountsCommon.h"
#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/MEMessageBox.h"
#include "app/ReplyReader.h"
#include "base/CCJsonText.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using accounts::replyText;

namespace painting_request {

std::string body(const Pairs& pairs)
{
    // These two fields come first, so each pair can be put behind an "&" without a test for the
    // first one.
    std::string text = formBody("user_id", currentUserId) + "&" + formBody("key", sessionKey);
    for (const auto& pair : pairs) text += "&" + formBody(pair.first, pair.second);
    return text;
}

void send(const std::string& url, const std::string& text, CCObject* target, SEL_HttpResponse selector,
          size_t maxReplyBytes)
{
    CCHttpRequest* request = new CCHttpRequest();
    request->setUrl(url.c_str());
    request->setRequestType(CCHttpRequest::kHttpPost);
    request->setMaxReplyBytes(maxReplyBytes);
    request->setRequestData(text.data(), static_cast<unsigned>(text.size()));
    request->setTag("POST test");
    request->setResponseCallback(target, selector);
    CCHttpClient::getInstance()->send(request);
    // Gives up the reference from new; the client holds its own while the request is under way.
    request->release();
}

Reply read(CCHttpResponse* response)
{
    if (!response || !response->isSucceed()) return Reply();
    const MappedBytes* bytes = response->getResponseData();
    return readBody(bytes->data(), bytes->data() + bytes->size());
}

// The Reply passed to whenRead is good only during that call: its JSON is swapped back afterwards,
// so copy out whatever must last.
void readThen(CCHttpResponse* response, CCObject* keeper, std::function<void(const Reply&)> whenRead)
{
    ReplyReader::readThenKeeping(response, keeper, [whenRead = std::move(whenRead)](ReplyReader* read) {
        Reply reply;
        if (!read) {
            whenRead(reply);
            return;
        }
        reply.kind = ReplyKind::ServerMaintenance;
        if (read->beginsWithBrace() && read->isObject()) {
            reply.kind = ReplyKind::Answered;
            reply.json.swap(read->reply());
            reply.status = replyText(reply.json, "status");
        }
        whenRead(reply);
        // The reader lets a large reply go on a worker.
        reply.json.swap(read->reply());
    });
}

Reply readBody(const std::string& text) { return readBody(text.data(), text.data() + text.size()); }

Reply readBody(const char* begin, const char* end)
{
    Reply reply;
    reply.kind = ReplyKind::ServerMaintenance;
    // The first byte must be the brace: "[1]" or even " {}" counts as maintenance without being
    // parsed.
    if (!begin || end <= begin || *begin != '{') return reply;
    Json::Value parsed;
    if (!parseJsonText(begin, end, parsed) || !parsed.isObject()) return reply;
    reply.json.swap(parsed);
    reply.kind = ReplyKind::Answered;
    reply.status = replyText(reply.json, "status");
    return reply;
}

// Null means an answer arrived, whatever its status says, so callers still have to check status.
// showMessageOnRunningScene ignores null.
const char* failureKey(const Reply& reply)
{
    switch (reply.kind) {
    case ReplyKind::NetworkProblem:
        return "network_problems";
    case ReplyKind::ServerMaintenance:
        return "server_maintenance";
    case ReplyKind::Answered:
        break;
    }
    return nullptr;
}

void showMessageOnRunningScene(const char* key)
{
    CCScene* scene = CCDirector::sharedDirector()->getRunningScene();
    if (!scene || !key) return;
    MEMessageBox::create(LanguagePack::getStringForKey(key), scene, 257, 0);
}

}  // namespace painting_request
