// The settings screen's rules without a screen: the profile checks, the save
// request's text, the reading of a reply's status, the medal counts and the
// cutting of reply texts.
#pragma once

#include <string>

#include <json/json.h>

namespace settings {

// Reply texts and typed class ids the screen keeps are cut to this many
// characters.
constexpr int kMaxReplyText = 64;

// The message key of the first profile check that fails, "" when all pass.
// pending holds "nickname", "firstname", "lastname", "loginname", "password".
std::string profileCheckFailure(const Json::Value& pending, bool guest);

// The save request's text: user id, key, the first row (parent_email for a
// guest, nickname otherwise), names, year, login name, password and avatar,
// values percent-encoded, no trailing "&".
std::string profileRequestText(const Json::Value& pending, bool guest, const std::string& userId,
                               const std::string& key);

// A reply's "status" as a truth value whatever its JSON type: true, a
// non-zero number or a text holding a non-zero integer. Missing is false.
bool replyStatusTrue(const Json::Value& reply);

// The medals a count shows: its hundreds, tens and units, each at most the
// nine slots of a row; a count that is empty or not a number shows none.
struct MedalCounts {
    int gold = 0, silver = 0, copper = 0;
};
MedalCounts medalCounts(const std::string& count);

// A reply text cut to at most maxChars characters (never inside a character).
std::string capText(const std::string& text, int maxChars);

}  // namespace settings
