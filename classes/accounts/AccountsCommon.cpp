/*
 * Shared helpers for the start screens, with no state kept between calls. The list functions work
 * out positions and avatar layouts from plain values, relying on user_id 0 to mark a free entry.
 * The reply functions turn an untyped JSON member into a string that is either acceptable or
 * empty, so callers test for emptiness instead of handling types. signInAccount builds on two of
 * them and gives an all-or-nothing result. Log output takes its own route: a bounded preview is
 * built first, then written out and masked.
 */
#include "accounts/AccountsCommon.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/MEMessageBox.h"
#include "app/Utils.h"
#include "base/CCJsonText.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace accounts {

Json::Value placeholderUserEntry()
{
    Json::Value entry(Json::objectValue);
    entry["id"] = 1;
    // The zero marks the entry as free: loginListPosition hands out its place, and
    // registerListPosition does not count it as occupied.
    entry["user_id"] = 0;
    entry["name"] = "";
    entry["password"] = "";
    entry["key"] = "";
    entry["book_id"] = 0;
    entry["syllabus"] = 1;
    entry["syllabus_name"] = "";
    entry["first_name"] = "";
    entry["last_name"] = "";
    entry["image_id"] = 1;
    for (const char* key :
         {"e-mail", "nick_name", "class_uid", "birth_year", "bronze_counts", "coins_counts", "class_name"})
        entry[key] = "";
    return entry;
}

std::vector<AvatarPlace> avatarPlaces(int userCount, int current, float width, float height)
{
    std::vector<AvatarPlace> places;
    // The neighbour arithmetic below relies on current lying in 1..userCount, so any other value
    // gives an empty list.
    if (userCount <= 0 || current < 1 || current > userCount) return places;
    const float y = height / 2;
    if (userCount == 1) {
        AvatarPlace p;
        p.listIndex = 0;
        p.x = width / 2;
        p.y = y;
        // A lone avatar counts as slot 1, the middle one, so avatarRestingScale gives it full size
        // as well.
        p.tag = 1001;
        places.push_back(p);
    } else if (userCount == 2) {
        for (int i = 0; i < 2; ++i) {
            AvatarPlace p;
            p.listIndex = i;
            p.x = i == 0 ? 0.4f * width : 0.6f * width;
            p.y = y;
            p.tag = 1000 + i;
            p.selectedPicture = (i + 1 == current);
            places.push_back(p);
        }
    } else {
        // The neighbours wrap round the ends: with 5 users and current 1 the positions are 5, 1,
        // 2, which become list indexes 4, 0, 1. Three users are the fewest for which the three
        // positions differ.
        const int before = current == 1 ? userCount : current - 1;
        const int after = current == userCount ? 1 : current + 1;
        const int positions[3] = {before, current, after};
        for (int slot = 0; slot < 3; ++slot) {
            AvatarPlace p;
            p.listIndex = positions[slot] - 1;
            p.x = width / 2 + (slot - 1) * 150.f;
            p.y = y;
            p.tag = 1000 + slot;
            // The middle avatar lies one level above its neighbours, so it covers them where they
            // overlap.
            p.z = slot == 1 ? 3 : 2;
            p.scale = slot == 1 ? 1.f : 0.75f;
            places.push_back(p);
        }
    }
    return places;
}

float avatarRestingScale(int slot, int avatarCount)
{
    // Has to agree with the scales avatarPlaces sets, or an avatar returning to rest would end at
    // a different size than it started with.
    return ((slot == 0 || slot == 2) && avatarCount != 2) ? 0.75f : 1.f;
}

int loginListPosition(const Json::Value& list, int userId)
{
    if (!list.isArray()) return 0;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        // The fallback of -1 keeps an entry without a user_id from passing as a placeholder. The
        // first match in list order wins, whether it is a placeholder or the user's own entry.
        const int stored = entryInt(list[i], "user_id", -1);
        if (stored == 0 || stored == userId) return static_cast<int>(i);
    }
    return static_cast<int>(list.size());
}

int registerListPosition(const Json::Value& list)
{
    if (!list.isArray()) return 0;
    int index = 0;
    // The loop runs to the end on purpose: user_ids 5, 0, 7, 0 give position 3, so a gap between
    // occupied entries is not filled. A list of placeholders gives 0.
    for (Json::ArrayIndex i = 0; i < list.size(); ++i)
        if (entryInt(list[i], "user_id", 0) != 0) index = static_cast<int>(i) + 1;
    return index;
}

float barPercentageAfter(float shown, float progress)
{
    // With 30 shown, a progress of 0.25 leaves 30, while 0.5 gives 50.
    const float p = 100.f * progress;
    return shown < p ? p : shown;
}

std::string replyText(const Json::Value& reply, const char* key)
{
    return cocos2d::jsonText(cocos2d::jsonMember(reply, key));
}

std::string cappedReplyText(const Json::Value& reply, const char* key)
{
    return Utils::capReplyMember(cocos2d::jsonMember(reply, key));
}

// Reads one character more than an id can have: cut to ten, a longer text could pass as a
// different id.
std::string replyId(const Json::Value& reply, const char* key)
{
    // An id has ten digits at most: a longer text is no id, whatever it holds.
    const std::string text = cocos2d::jsonTextPrefix(cocos2d::jsonMember(reply, key), 11);
    int id = 0;
    // The result is written from the parsed integer, not copied from the reply, because it may end
    // up in a file name or a statement.
    if (cocos2d::parseDecimalId(text, id)) return std::to_string(id);
    if (!text.empty()) CCLog("accounts: the reply's \"%s\" is no id; it is not kept", key);
    return "";
}

bool isPlausibleToken(const std::string& text)
{
    if (text.empty() || text.size() > kMaxTokenLength) return false;
    for (unsigned char c : text)
        if (c <= ' ' || c > '~') return false;
    return true;
}

std::string replyToken(const Json::Value& reply, const char* key)
{
    // Its length first: a key of megabytes is refused without a copy of it.
    const Json::Value& member = cocos2d::jsonMember(reply, key);
    // A number has no string length and counts as 0 here; replyText then gives its decimal text,
    // which can pass as a token.
    const size_t length = member.isString() ? cocos2d::jsonStringLength(member) : 0;
    const std::string text = length > kMaxTokenLength ? std::string() : replyText(reply, key);
    if (isPlausibleToken(text)) return text;
    // Logs only the size: the member's own length when it was too long to copy, otherwise that of
    // the text examined.
    CCLog("accounts: the reply's \"%s\" (%zu bytes) is no key; it is not kept", key,
          length > kMaxTokenLength ? length : text.size());
    return "";
}

SignInAccount signInAccount(const Json::Value& reply, const char* idKey)
{
    SignInAccount account{replyId(reply, idKey), replyToken(reply, "key")};
    // One bad half discards the other too, so no caller can store an id without its key.
    if (!account.plausible()) return SignInAccount();
    return account;
}

int textToInt(const std::string& text) { return cocos2d::textToIntClamped(text); }

int entryInt(const Json::Value& entry, const char* key, int fallback)
{
    // The object test comes first because jsoncpp raises an error when isMember is asked of an
    // array, a number or a text.
    if (!entry.isObject() || !entry.isMember(key)) return fallback;
    const Json::Value& v = entry[key];
    // Text does not reach the fallback: if it holds no number it reads as 0.
    if (v.isString()) return cocos2d::textToIntClamped(v.asString());
    return cocos2d::jsonNumberToInt(v, fallback);
}

std::string entryText(const Json::Value& entry, const char* key)
{
    return cocos2d::jsonStringText(cocos2d::jsonMember(entry, key));
}

void sendGet(const std::string& url, const char* tag, CCObject* target, SEL_HttpResponse selector, size_t maxReplyBytes)
{
    CCHttpRequest* request = new CCHttpRequest();
    request->setUrl(url.c_str());
    request->setRequestType(CCHttpRequest::kHttpGet);
    request->setMaxReplyBytes(maxReplyBytes);
    if (target) request->setResponseCallback(target, selector);
    if (tag) request->setTag(tag);
    CCHttpClient::getInstance()->send(request);
    // The client holds its own reference while the request is queued, so this drops only the one
    // from new.
    request->release();
}

std::string urlForLog(const std::string& url) { return Utils::maskSecrets(url); }

namespace {
// What a reply's log line shows of it: texts (member names too) cut to this
// many characters, this many members or elements of any one array or object,
// and this many values in all.
const size_t kLoggedCharacters = 60;
const Json::ArrayIndex kLoggedEntries = 12;
const int kLoggedValues = 48;

std::string cutForLog(const char* begin, const char* end)
{
    if (!begin || end <= begin) return "";
    // A character takes four bytes at most: this many hold more characters
    // than are shown, so a longer text is always marked as cut.
    const size_t bytes = std::min(static_cast<size_t>(end - begin), 4 * kLoggedCharacters + 4);
    // The slice is at most 244 bytes, which is at least 61 characters and so one more than the 60
    // shown.
    return Utils::capReplyText(std::string(begin, bytes), kLoggedCharacters);
}

Json::Value previewForLog(const Json::Value& value, int& valuesLeft)
{
    // The budget is passed by reference through the whole recursion, and containers cost one as
    // well. Since the loops stop at zero, nesting cannot multiply the work beyond kLoggedValues
    // visits.
    --valuesLeft;
    switch (value.type()) {
    case Json::stringValue: {
        const char* begin = nullptr;
        const char* end = nullptr;
        // Borrows pointers into the value, so a huge text is not copied before it is cut.
        value.getString(&begin, &end);
        return cutForLog(begin, end);
    }
    case Json::arrayValue: {
        Json::Value out(Json::arrayValue);
        Json::ArrayIndex shown = 0;
        for (; shown < value.size() && shown < kLoggedEntries && valuesLeft > 0; ++shown)
            out.append(previewForLog(value[shown], valuesLeft));
        // An array of 20 numbers shows 12 of them, budget permitting, and then a note of 8 more.
        if (shown < value.size()) out.append("\u2026 " + std::to_string(value.size() - shown) + " more");
        return out;
    }
    case Json::objectValue: {
        Json::Value out(Json::objectValue);
        Json::ArrayIndex shown = 0;
        for (auto it = value.begin(); it != value.end() && shown < kLoggedEntries && valuesLeft > 0; ++it, ++shown) {
            const char* end = nullptr;
            const char* name = it.memberName(&end);
            out[cutForLog(name, end)] = previewForLog(*it, valuesLeft);
        }
        if (shown < value.size()) out["\u2026"] = std::to_string(value.size() - shown) + " more";
        return out;
    }
    default:
        return value;
    }
}
}  // namespace

std::string replyForLog(const Json::Value& reply)
{
    int valuesLeft = kLoggedValues;
    // Masking comes last, over the short written preview, so its cost does not grow with the
    // reply.
    return Utils::maskSecrets(Json::StyledWriter().write(previewForLog(reply, valuesLeft)));
}

Json::Value parseObject(const std::string& body)
{
    Json::Value root;
    // Returns a fresh object instead of root, which may be half filled after a failed parse.
    // Callers can look up members without a check of their own.
    if (!cocos2d::parseJsonText(body, root) || !root.isObject()) return Json::Value(Json::objectValue);
    return root;
}

void showMessageKey(const std::string& key, CCNode* parent)
{
    MEMessageBox::create(LanguagePack::getStringForKey(key), parent, 257, 0);
}

void showMessageText(const std::string& text, CCNode* parent)
{
    MEMessageBox::create(Utils::capReplyText(text), parent, 257, 0);
}

CCProgressTimer* addDownloadBar(CCNode* parent, int backgroundTag, int timerTag)
{
    CCSprite* background = CCSprite::create("Check_download_progress_bg.png");
    background->setPosition(ccp(0.5f * screenWidth, 0.4f * screenHeight));
    parent->addChild(background, 7, backgroundTag);

    CCProgressTimer* bar = CCProgressTimer::create(CCSprite::create("Check_download_progressing.png"));
    bar->setType(kCCProgressTimerTypeBar);
    bar->setMidpoint(ccp(0, 0));
    // Growth along x only, from a midpoint at the left edge, makes the bar fill left to right.
    bar->setBarChangeRate(ccp(1, 0));
    bar->setPercentage(0);
    bar->setPosition(background->getPosition());
    // Same z as the background, so being added later is what draws the bar on top.
    parent->addChild(bar, 7, timerTag);
    // The creep shows life before real progress arrives: 0.3 % a second, ending at 90 so that it
    // never claims completion.
    bar->runAction(CCProgressTo::create(300, 90));
    return bar;
}

void applyBarProgress(CCProgressTimer* bar, float progress)
{
    if (!bar) return;
    const float shown = bar->getPercentage();
    const float next = barPercentageAfter(shown, progress);
    if (next > shown) {
        // The creep has to stop first, since it sets the percentage every frame from its own start
        // and would pull the bar back. While the creep is ahead of the real progress it is left
        // running.
        bar->stopAllActions();
        bar->setPercentage(next);
    }
}

void setSpritePicture(CCSprite* sprite, const std::string& file)
{
    if (!sprite) return;
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(file.c_str());
    // If the picture cannot be loaded, the sprite keeps the one it has.
    if (!texture) return;
    sprite->setTexture(texture);
    const CCSize size = texture->getContentSize();
    // setTexture leaves the old rectangle in place, so a picture of another size would show
    // cropped without this.
    sprite->setTextureRect(CCRect(0, 0, size.width, size.height));
}

}  // namespace accounts
