#include "LearningHttp.h"

#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/Utils.h"
#include "base/CCJsonText.h"
#include "learning/BookDocument.h"

using namespace cocos2d;
using namespace cocos2d::extension;

void sendLearningGet(const std::string& url, const char* tag, CCObject* target, SEL_HttpResponse selector)
{
    CCHttpRequest* request = new CCHttpRequest();
    request->setUrl(url.c_str());
    request->setRequestType(CCHttpRequest::kHttpGet);
    if (target) request->setResponseCallback(target, selector);
    request->setTag(tag);
    CCHttpClient::getInstance()->send(request);
    request->release();
}

std::string responseBody(CCHttpResponse* response)
{
    const MappedBytes* data = response ? response->getResponseData() : nullptr;
    if (!data || data->empty()) return "";
    return std::string(data->begin(), data->end());
}

bool parseReply(const std::string& body, Json::Value& reply)
{
    Json::Value parsed;
    if (!cocos2d::parseJsonText(body, parsed) || !parsed.isObject()) {
        reply = Json::Value(Json::objectValue);
        return false;
    }
    reply = parsed;
    return true;
}

std::string refusalText(const Json::Value& reply, const char* fallbackKey)
{
    const std::string message = jsonText(jsonMember(reply, "message"));
    return message.empty() ? LanguagePack::getStringForKey(fallbackKey) : Utils::capReplyText(message);
}

void showLoadingSpinner(CCNode* screen, int tag)
{
    if (screen->getChildByTag(tag)) return;
    CCSprite* loading = Utils::createLoadingSprite();
    loading->setPosition(screenCenter);
    screen->addChild(loading, 6, tag);
}
