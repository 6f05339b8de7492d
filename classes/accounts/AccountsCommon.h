// Rules and small helpers the start screens share: the user list's entries,
// where the avatars stand, which list slot a login or a registration takes,
// the download bar's polling rule, reply values and web requests.
#pragma once

#include <string>
#include <vector>

#include <json/json.h>

#include "app/ReplyBounds.h"
#include "cocos2d.h"
#include "cocos-ext.h"

namespace accounts {

// The entry the first run writes as the only element of "setting".
Json::Value placeholderUserEntry();

// One avatar shown on the main menu.
struct AvatarPlace {
    int listIndex = 0;  // 0-based place in the avatar list
    float x = 0, y = 0;
    int tag = 0;  // 1000 + slot
    int z = 3;
    float scale = 1.f;
    bool selectedPicture = false;  // shows "main_image%d_select.png"
};

// Where the avatars of userCount users stand with user current (1-based)
// in the middle: one at the centre; two side by side, the current one
// marked; three or more as the current user flanked by its cyclic
// neighbours at three quarters size. Empty when current is not in 1..count.
std::vector<AvatarPlace> avatarPlaces(int userCount, int current, float width, float height);

// The avatar's resting scale in a slot: neighbours (slots 0 and 2) are
// smaller unless exactly two avatars are shown.
float avatarRestingScale(int slot, int avatarCount);

// The 0-based list position a login of server user userId takes: the first
// placeholder (user_id 0) or the user's own entry, else a new one at the end.
int loginListPosition(const Json::Value& list, int userId);
// The 0-based list position a new registration takes: the one after the
// last occupied entry.
int registerListPosition(const Json::Value& list);

// The bar's next percentage: the real progress (0..1) overtakes the shown
// value but never moves it back. Returns shown when nothing changes.
float barPercentageAfter(float shown, float progress);

// A reply member as text: text as it is, numbers in decimal, else "".
std::string replyText(const Json::Value& reply, const char* key);
// replyText cut to the length a reply's text may have on screen or in the
// database (Utils::capReplyText).
std::string cappedReplyText(const Json::Value& reply, const char* key);
// A reply member that names an id (it may become part of a file name or a
// statement): its decimal text when it is a plain non-negative integer,
// else "" (with a log line).
std::string replyId(const Json::Value& reply, const char* key);
// Whether text can be a session key or similar token the service hands out:
// 1 to kMaxTokenLength characters, each a printable ASCII character other
// than a blank (every request encodes the key, so ":" or "%" travel safely).
constexpr size_t kMaxTokenLength = 256;
bool isPlausibleToken(const std::string& text);
// A reply member that is such a token: its text, else "" (with a log line
// that does not show the value).
std::string replyToken(const Json::Value& reply, const char* key);
// The account a sign-in reply names, as the sign-ins (the pupil's login and
// registration, the teacher's sign-in) check it before anything is kept:
// its id a plain number (it names files and rows), its key a token. Both
// empty when either is implausible: the sign-in then fails and stores
// nothing. Every other text of the reply is kept cut (cappedReplyText).
struct SignInAccount {
    std::string id;
    std::string key;
    bool plausible() const { return !id.empty() && !key.empty(); }
};
SignInAccount signInAccount(const Json::Value& reply, const char* idKey);

// The integer value of a text (0 for anything that does not start with digits).
int textToInt(const std::string& text);
// An entry member as an integer (integers, or text holding one), else fallback.
int entryInt(const Json::Value& entry, const char* key, int fallback = 0);
// An entry member as text; missing or non-text members read as "".
std::string entryText(const Json::Value& entry, const char* key);

// Sends a GET through the engine's client with the reply going to target,
// taking a reply of at most maxReplyBytes (app/ReplyBounds.h).
void sendGet(const std::string& url, const char* tag, cocos2d::CCObject* target,
             cocos2d::extension::SEL_HttpResponse selector, size_t maxReplyBytes = reply_bounds::kShort);
// The URL for log lines: session keys and passwords masked (Utils::maskSecrets).
std::string urlForLog(const std::string& url);
// A reply for a log line: its styled JSON with long texts cut, only its first
// members and elements, and secrets masked (Utils::maskSecrets): a few
// kilobytes at most, and as quick to make, however long the reply.
std::string replyForLog(const Json::Value& reply);
// A JSON object parsed from body; an empty object when it is not one.
Json::Value parseObject(const std::string& body);

// A message box with the language-pack text of key on parent (z 257, tag 0).
void showMessageKey(const std::string& key, cocos2d::CCNode* parent);
// A message box with text itself.
void showMessageText(const std::string& text, cocos2d::CCNode* parent);

// The download bar: background at (0.5 W, 0.4 H), z 7, and over it a bar
// timer filling left to right that creeps to 90 % over 300 s. Returns the timer.
cocos2d::CCProgressTimer* addDownloadBar(cocos2d::CCNode* parent, int backgroundTag, int timerTag);
// Applies the polling rule to the bar; returns the loader's state.
void applyBarProgress(cocos2d::CCProgressTimer* bar, float progress);

// The texture of a picture from the engine's cache, applied to sprite with
// its full size.
void setSpritePicture(cocos2d::CCSprite* sprite, const std::string& file);

}  // namespace accounts
