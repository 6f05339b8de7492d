#include "painting/PaintingSaving.h"

#include "base/CCJsonText.h"
#include "network/UrlEncode.h"

namespace painting_saving {

namespace {

std::string credentials(const std::string& userId, const std::string& key)
{
    return formBody("user_id", userId) + "&" + formBody("key", key);
}

// Status and id come as strings; a number is read the same way, anything
// else is not a reply of this service.
bool textOf(const Json::Value& value, std::string& out)
{
    if (value.isString()) {
        out = value.asString();
        return true;
    }
    if (value.isIntegral()) {
        out = std::to_string(cocos2d::jsonNumberToInt(value, -1));
        return true;
    }
    return false;
}

}  // namespace

std::string saveBody(const std::string& userId, const std::string& key, const std::string& paintingText,
                     const std::string& share)
{
    return credentials(userId, key) + "&" + formBody("data", paintingText) + "&" +
           formBody("type", kOwnPaintingType) + "&" + formBody("shared", share);
}

std::string updateBody(const std::string& userId, const std::string& key, const std::string& id,
                       const std::string& paintingText)
{
    return credentials(userId, key) + "&" + formBody("id", id) + "&" + formBody("data", paintingText);
}

std::string updateBody(const std::string& userId, const std::string& key, const std::string& id,
                       const std::string& share, const std::string& paintingText)
{
    return credentials(userId, key) + "&" + formBody("id", id) + "&" + formBody("shared", share) + "&" +
           formBody("data", paintingText);
}

std::string deleteBody(const std::string& userId, const std::string& key, const std::string& id)
{
    return credentials(userId, key) + "&" + formBody("id", id);
}

Reply readReply(bool transferSucceeded, const std::string& body)
{
    Reply reply;
    if (!transferSucceeded) return reply;
    if (body.empty() || body[0] != '{') {
        reply.outcome = Outcome::ServerMaintenance;
        return reply;
    }
    reply.outcome = Outcome::Refused;
    Json::Value doc;
    if (!cocos2d::parseJsonText(body, doc) || !doc.isObject()) return reply;
    std::string status;
    if (!textOf(doc["status"], status) || status != "1") return reply;
    if (doc.isMember("id")) {
        std::string id;
        int number = 0;
        // The id names the thumbnail file: only a plain number may.
        if (!textOf(doc["id"], id) || !cocos2d::parseDecimalId(id, number)) return reply;
        reply.id = id;
    }
    reply.outcome = Outcome::Accepted;
    return reply;
}

const char* messageKey(Outcome outcome, bool isSave)
{
    switch (outcome) {
    case Outcome::NetworkProblem: return "network_problems";
    case Outcome::ServerMaintenance: return "server_maintenance";
    case Outcome::Accepted: return isSave ? "data_save_Server" : "update_pic";
    case Outcome::Refused: break;
    }
    return "save_failed";
}

std::string thumbnailPath(const std::string& id) { return "StepDraw/" + id + ".png"; }

}  // namespace painting_saving
