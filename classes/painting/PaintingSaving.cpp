/*
 * Turns a painting into the form body of a save, an update or a delete, and the service's answer
 * into an outcome and a message key. The bodies are lists of pairs handed to painting_request,
 * which puts the user's own in front. An answer passes through readReply first, and its outcome
 * then through messageKey.
 */
#include "painting/PaintingSaving.h"

#include "accounts/AccountsCommon.h"

namespace painting_saving {

std::string saveBody(const std::string& paintingText, const std::string& share)
{
    return painting_request::body({{"data", paintingText}, {"type", kOwnPaintingType}, {"shared", share}});
}

std::string updateBody(const std::string& id, const std::string& paintingText)
{
    return painting_request::body({{"id", id}, {"data", paintingText}});
}

std::string updateBody(const std::string& id, const std::string& share, const std::string& paintingText)
{
    return painting_request::body({{"id", id}, {"shared", share}, {"data", paintingText}});
}

std::string deleteBody(const std::string& id) { return painting_request::body({{"id", id}}); }

Reply readReply(const painting_request::Reply& answer)
{
    Reply reply;
    switch (answer.kind) {
    case painting_request::ReplyKind::NetworkProblem:
        return reply;
    case painting_request::ReplyKind::ServerMaintenance:
        reply.outcome = Outcome::ServerMaintenance;
        return reply;
    case painting_request::ReplyKind::Answered:
        break;
    }
    // Refused stands until status and id have passed: status "1" without an id is accepted with an
    // empty id, while an id that replyId turns into "" leaves the reply refused.
    reply.outcome = Outcome::Refused;
    if (!answer.succeeded()) return reply;
    if (answer.json.isMember("id")) {
        reply.id = accounts::replyId(answer.json, "id");
        if (reply.id.empty()) return reply;
    }
    reply.outcome = Outcome::Accepted;
    return reply;
}

// isSave matters just for an accepted reply; a refused update gives "save_failed" as well.
const char* messageKey(Outcome outcome, bool isSave)
{
    switch (outcome) {
    case Outcome::NetworkProblem:
        return "network_problems";
    case Outcome::ServerMaintenance:
        return "server_maintenance";
    case Outcome::Accepted:
        return isSave ? "data_save_Server" : "update_pic";
    case Outcome::Refused:
        break;
    }
    return "save_failed";
}

}  // namespace painting_saving
