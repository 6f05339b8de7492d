/*
 * Sends the learning screens' GET requests, picks the text to show for a refused one and puts up
 * the waiting spinner. The helpers keep no state between calls, so each can be used alone.
 */
#include "LearningHttp.h"

#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/Utils.h"
#include "base/CCJsonText.h"
#include "learning/BookDocument.h"

using namespace cocos2d;
using namespace cocos2d::extension;

void sendLearningGet(const std::string& url, const char* tag, CCObject* target, SEL_HttpResponse selector,
                     size_t maxReplyBytes)
{
    CCHttpRequest* request = new CCHttpRequest();
    request->setUrl(url.c_str());
    request->setRequestType(CCHttpRequest::kHttpGet);
    request->setMaxReplyBytes(maxReplyBytes);
    if (target) request->setResponseCallback(target, selector);
    request->setTag(tag);
    CCHttpClient::getInstance()->send(request);
    // send() takes its own reference, so this gives up only the one from new.
    request->release();
}

std::string refusalText(const Json::Value& reply, const char* fallbackKey)
{
    const std::string message = Utils::capReplyMember(jsonMember(reply, "message"));
    return message.empty() ? LanguagePack::getStringForKey(fallbackKey) : message;
}

void showLoadingSpinner(CCNode* screen, int tag)
{
    // Whatever child already has this tag blocks the spinner, so the tag must be kept for it.
    if (screen->getChildByTag(tag)) return;
    CCSprite* loading = Utils::createLoadingSprite();
    loading->setPosition(screenCenter);
    screen->addChild(loading, 6, tag);
}
