/*
 * Works on JSON values and text alone, with no screen and no shared state, so each function
 * depends only on its arguments. A save first passes its pending profile through the checks, then
 * has the same object turned into request text, and finally has the reply's status judged. Medal
 * counts and text cutting stand apart from that path.
 */
#include "accounts/SettingRules.h"

#include <algorithm>
#include <cstdlib>

#include "base/CCJsonText.h"
#include "network/UrlEncode.h"

using cocos2d::jsonMember;
using cocos2d::jsonStringText;

namespace settings {

namespace {
bool hasBlank(const std::string& text) { return text.find_first_of(" \t") != std::string::npos; }

std::string member(const Json::Value& object, const char* key) { return jsonStringText(jsonMember(object, key)); }
}  // namespace

// The order of the tests decides which message shows when several fields are wrong. For a guest,
// "nickname" carries the parent's e-mail, hence the extra test.
std::string profileCheckFailure(const Json::Value& pending, bool guest)
{
    const std::string first = member(pending, "firstname");
    const std::string last = member(pending, "lastname");
    const std::string login = member(pending, "loginname");
    if (guest && member(pending, "nickname").empty()) return "emailNull";
    if (first.empty() || last.empty()) return "name_empty";
    if (hasBlank(first) || hasBlank(last)) return "name_space";
    if (login.empty()) return "WUsername";
    if (hasBlank(login)) return "username_space";
    if (member(pending, "password").empty()) return "WPassword";
    return "";
}

std::string profileRequestText(const Json::Value& pending, bool guest, const std::string& userId,
                               const std::string& key)
{
    return formBody({{"user_id", userId},
                     {"key", key},
                     {guest ? "parent_email" : "nickname", member(pending, "nickname")},
                     {"firstname", member(pending, "firstname")},
                     {"lastname", member(pending, "lastname")},
                     {"year", member(pending, "birthyear")},
                     {"username", member(pending, "loginname")},
                     {"password", member(pending, "password")},
                     {"avatar_id", member(pending, "userphoto")}},
                    ValueEncoding::Query);
}

bool replyStatusTrue(const Json::Value& reply)
{
    if (!reply.isObject() || !reply.isMember("status")) return false;
    const Json::Value& s = reply["status"];
    if (s.isBool()) return s.asBool();
    if (s.isIntegral()) return s.asLargestInt() != 0;
    if (s.isDouble()) return s.asDouble() != 0;
    if (s.isString()) {
        const std::string t = s.asString();
        char* end = nullptr;
        const long long n = std::strtoll(t.c_str(), &end, 10);
        // Text must begin with a number: "1" and "2abc" are true, "0" is false, and "true" is
        // false because no digits are read.
        return end != t.c_str() && n != 0;
    }
    return false;
}

MedalCounts medalCounts(const std::string& count)
{
    MedalCounts m;
    char* end = nullptr;
    const long long n = std::strtoll(count.c_str(), &end, 10);
    if (end == count.c_str() || n <= 0) return m;
    // Only the hundreds can exceed nine, so only they are capped: 257 gives 2, 5 and 7, while 1234
    // gives 9, 3 and 4.
    m.gold = static_cast<int>(std::min<long long>(n / 100, 9));
    m.silver = static_cast<int>((n / 10) % 10);
    m.copper = static_cast<int>(n % 10);
    return m;
}

std::string capText(const std::string& text, int maxChars)
{
    int chars = 0;
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        // UTF-8 continuation bytes (10xxxxxx) are not counted, so a cut falls only where a
        // character starts. With maxChars 2, "aéb" is cut at byte 3 and gives "aé".
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (chars == maxChars) return text.substr(0, i);
            ++chars;
        }
    }
    return text;
}

}  // namespace settings
