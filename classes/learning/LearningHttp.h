// Small helpers the learning screens share for their web requests.
#pragma once

#include <string>

#include <json/json.h>

#include "app/ReplyBounds.h"
#include "cocos2d.h"
#include "cocos-ext.h"

// Sends a GET through the engine's client; a null target sends it without a
// reply callback (fire-and-forget). The reply is taken up to maxReplyBytes
// (app/ReplyBounds.h).
void sendLearningGet(const std::string& url, const char* tag, cocos2d::CCObject* target,
                     cocos2d::extension::SEL_HttpResponse selector, size_t maxReplyBytes = reply_bounds::kShort);

// The server's refusal text, or the language pack's text for fallbackKey when
// it sent none (or no JSON at all).
std::string refusalText(const Json::Value& reply, const char* fallbackKey);

// Shows the waiting spinner at the centre of the screen under the tag, once.
void showLoadingSpinner(cocos2d::CCNode* screen, int tag);
